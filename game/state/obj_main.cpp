// obj_main: the per-room controller. Its Create resets the per-room globals, derives the room's
// level number and mission flag from its name, and makes the room's menu manager and simple light
// controller; its alarms end the level, end a hit pause, go to the next room and put the camera
// on the player in the room's first step.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(targetting, dim, dim_alpha, pause, cursor_show, sound_volume, sound_volume_def, sound_volume_scalar,
           sound_em, dim_sound, room_num, in_mission, previous_state);
KW_INSTANCE_VARS(health_energy_flag, state);
KW_BUILTIN_VARS(x, y, depth, alarm, room, cursor_sprite);
KW_FUNCTIONS(window_set_cursor, instance_create_layer, instance_exists, audio_emitter_gain, room_get_name,
             string_char_at, string);
KW_SCRIPTS(scr_next_level, scr_next_room, string_contains);
KW_OBJECTS(obj_menu_manager, obj_light_controller, obj_player_parent, obj_player_camera);
KW_CONSTANTS(cr_none);

KW_EVENT(obj_main, PreCreate_0) { event_inherited(); }

KW_EVENT(obj_main, Create_0) {
  cursor_sprite = 993;
  window_set_cursor(cr_none);  // only the sprite cursor is drawn
  depth = -9999;
  health_energy_flag = 0;  // the next room restores health and energy
  // These run their own Create events at once, before the resets below.
  instance_create_layer(x, y, "controllers", obj_menu_manager);
  instance_create_layer(x, y, "controllers", obj_light_controller);
  alarm[3] = 1;
  global::targetting = 0;
  global::dim = 0;
  global::dim_alpha = 0;
  global::pause = 0;
  global::cursor_show = 1;
  global::sound_volume = global::sound_volume_def * global::sound_volume_scalar;
  audio_emitter_gain(global::sound_em, global::sound_volume);
  global::dim_sound = 0;

  // "rm_<level>_...": the level number as text; other rooms give two letters of their name.
  const Value name = room_get_name(room);
  Value number = string_char_at(name, 4);
  const Value next = string_char_at(name, 5);
  if (next != Value("_")) number = string(number) + string(next);
  global::room_num = number;

  // Level 10's two mission rooms are the only names with a "0" that still count as missions.
  if ((string_contains(name, "0") > Value(0.5) || string_contains(name, "epilogue") > Value(0.5)) &&
      name != Value("rm_10_1") && name != Value("rm_10_2")) {
    global::in_mission = 0;
  } else {
    global::in_mission = 1;
  }
}

KW_EVENT(obj_main, Step_0) { depth = -9999; }

// The end of the level.
KW_EVENT(obj_main, Alarm_0) {
  global::dim = 0;
  scr_next_level();
}

// The end of a hit pause: the player resumes the state it had when the pause began.
KW_EVENT(obj_main, Alarm_1) {
  global::pause = 0;
  if (instance_exists(obj_player_parent)) {
    with (obj_player_parent) state = global::previous_state;
  }
}

// The next room; this controller's health_energy_flag (0) applies.
KW_EVENT(obj_main, Alarm_2) { scr_next_room(); }

// The room's first step: every player camera on the player.
KW_EVENT(obj_main, Alarm_3) {
  if (instance_exists(obj_player_camera) && instance_exists(obj_player_parent)) {
    const Value px = x.of(obj_player_parent);
    const Value py = y.of(obj_player_parent);
    with (obj_player_camera) {
      x = px;
      y = py;
    }
  }
}

}  // namespace xyl

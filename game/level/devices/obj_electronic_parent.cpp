// obj_electronic_parent, the base of the switchable devices (cameras, alarm panels): the power and
// alarm flags the player and the checkpoints share, an emitter that repeats the alarm beep while
// the device is raised and powered, and the gold outline when the player can switch it off.
#include "game/framework/GameCode.h"
#include "game/util/OwnEmitter.h"

namespace xyl {

KW_GLOBALS(sound_volume);
KW_INSTANCE_VARS(on, active, checked, clickable, enemy_em, sound_volume, sound_alarm, sound_length,
                 sound_count_index, pickup_range, shoot_height);
KW_BUILTIN_VARS(x, y, id, room_speed, mouse_x, mouse_y);
KW_FUNCTIONS(audio_emitter_create, audio_falloff_set_model, audio_emitter_falloff, audio_emitter_gain,
             audio_emitter_position, audio_sound_length, audio_play_sound_on, instance_exists,
             distance_to_object, point_direction, make_colour_rgb, draw_self);
KW_SCRIPTS(outline_init, outline_start, outline_end, scr_range_finder);
KW_OBJECTS(obj_player_parent, obj_camera_follow);

namespace {

constexpr int kAlarmSound = 175;
constexpr int kFalloffLinearDistanceClamped = 4;

}  // namespace

KW_EVENT(obj_electronic_parent, Create_0) {
  outline_init();
  on = true;
  active = false;
  checked = false;
  clickable = true;
  enemy_em = audio_emitter_create();
  audio_falloff_set_model(kFalloffLinearDistanceClamped);
  audio_emitter_falloff(enemy_em, 250, 500, 1);
  sound_volume = global::sound_volume;
  audio_emitter_gain(enemy_em, sound_volume);
  sound_alarm = kAlarmSound;
  sound_length = audio_sound_length(sound_alarm) * room_speed;
  sound_count_index = 0;
}

KW_EVENT(obj_electronic_parent, Step_0) {
  audio_emitter_gain(enemy_em, global::sound_volume);
  audio_emitter_position(enemy_em, x, y, 0);
  if (active && on && sound_count_index >= sound_length) {
    audio_play_sound_on(enemy_em, kAlarmSound, false, 10);
    sound_count_index = 0;
  }
  sound_count_index += 1;
}

KW_EVENT(obj_electronic_parent, Alarm_0) { on = true; }

KW_EVENT(obj_electronic_parent, Destroy_0) { own_emitter_free(); }

// A room that ends runs no Destroy: without this every restart of a room would leave each camera's
// and panel's emitter behind.
KW_EVENT(obj_electronic_parent, CleanUp_0) { own_emitter_free(); }

KW_EVENT(obj_electronic_parent, Draw_0) {
  // The player's own variables are read only while there is a player.
  const bool inFront = instance_exists(obj_player_parent) && distance_to_object(obj_player_parent) < pickup_range &&
                       on && y.of(obj_player_parent).get() - shoot_height.of(obj_player_parent).get() > y;
  if (inFront) {
    outline_start(1, make_colour_rgb(250, 189, 47));
  } else if (instance_exists(obj_camera_follow)) {
    const Value dir = point_direction(mouse_x, mouse_y, x, y);
    const Value d = scr_range_finder(mouse_x, mouse_y, dir, 20, id, false, false);
    if (d < 20 && d != -1) outline_start(1, make_colour_rgb(250, 189, 47));
  }
  draw_self();
  outline_end();
}

}  // namespace xyl

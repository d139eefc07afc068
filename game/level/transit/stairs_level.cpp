// obj_stairs_level, the exit of a level: the first contact the story allows sends the character up
// the stairs behind a fade to black and then on to the next level; while a speech trigger waits
// the stairs refuse with a message box and push the character back.
#include "game/level/transit/StairsSteps.h"

#include "game/dialogue/MessageBox.h"
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(dim_sound, dim_music);
KW_INSTANCE_VARS(player_collide, spawn_dim, dim_audio, dim_music_flag, dim_sound_flag, dim_ambience_flag, alarm_time,
                 dim_alpha, dim_speed, state, message_list, message_item, messages_to_write, message, message_length,
                 q_draw, e_draw, f_draw, p_draw, gun_draw, menu_draw);
KW_BUILTIN_VARS(x, y, depth, alarm, room, room_speed, cursor_sprite);
KW_FUNCTIONS(instance_exists, instance_create_layer, ds_list_add, ds_list_size, string_length, room_get_name,
             string_char_at, draw_self);
KW_SCRIPTS(scr_next_level);
KW_OBJECTS(obj_player_parent, obj_dim, obj_dialogue, o_speech_trigger);

namespace {

constexpr int kStairsState = 9;
constexpr int kBlankCursor = 999;

// The reminder goes by the fourth character of the room's name, not by the chapter.
Value reminder() {
  const Value digit = string_char_at(room_get_name(room), 4);
  if (digit == Value("1")) return "Answer your terminal before leaving the apartment.";
  if (digit == Value("2") || digit == Value("3")) return "Call Zudez before leaving the apartment.";
  return "";
}

}  // namespace

namespace stairs_steps {

void climb() { state.of(obj_player_parent) = kStairsState; }

void step_back() { y.of(obj_player_parent) = y.of(obj_player_parent) + Value(2); }

void new_box_list() { message_list = message_box_room_code_list(); }

void fill_box() {
  ds_list_add(message_list, message_item[0]);
  messages_to_write = ds_list_size(message_list);
  message = message_item[0];
  message_length = string_length(message);
  q_draw = 0;
  e_draw = 0;
  f_draw = 0;
  p_draw = 0;
  gun_draw = 0;
  menu_draw = 0;
}

Value start_fade() {
  const Value fade = instance_create_layer(x, y, "Instances", obj_dim);
  dim_alpha.of(fade) = 0;
  dim_speed.of(fade) = -0.01;
  dim_music_flag.of(fade) = dim_music_flag;
  dim_sound_flag.of(fade) = dim_sound_flag;
  dim_ambience_flag.of(fade) = dim_ambience_flag;
  alarm_time.of(fade) = alarm_time;
  return fade;
}

void keep_on_top() { depth = -9999; }

void hide_cursor_while_leaving() {
  if (player_collide) cursor_sprite = kBlankCursor;
}

}  // namespace stairs_steps

KW_EVENT(obj_stairs_level, Create_0) {
  player_collide = 0;
  spawn_dim = 1;
  dim_audio = 1;
  dim_music_flag = 1;
  dim_sound_flag = 1;
  dim_ambience_flag = 1;
  alarm_time = room_speed;
}

KW_EVENT(obj_stairs_level, Step_0) { stairs_steps::keep_on_top(); }

KW_EVENT(obj_stairs_level, Step_2) { stairs_steps::hide_cursor_while_leaving(); }

KW_EVENT(obj_stairs_level, Collision_e0e95724_74ce_45b9_b194_08049127678d) {
  const bool waiting = instance_exists(o_speech_trigger) > Value(0.5);
  if (!player_collide && !waiting) {
    if (spawn_dim) {
      stairs_steps::start_fade();
    } else {
      alarm[0] = alarm_time;
    }
    stairs_steps::climb();
    player_collide = 1;
    if (dim_audio) {
      global::dim_sound = 1;
      global::dim_music = 1;
    }
  } else if (waiting) {
    const Value box = instance_create_layer(x.of(obj_player_parent), y.of(obj_player_parent), "Instances", obj_dialogue);
    with (box) {
      stairs_steps::new_box_list();
      message_item[0] = reminder();
      stairs_steps::fill_box();
    }
    stairs_steps::step_back();
  }
}

KW_EVENT(obj_stairs_level, Alarm_0) { scr_next_level(); }

KW_EVENT(obj_stairs_level, Draw_0) { draw_self(); }

KW_EVENT(obj_stairs_level, Draw_64) {}

}  // namespace xyl

// o_speech_trigger, the conversation other objects open: when it goes it shows a follow-up
// message box (asked for, or switched on by choice slot 2 for a Malik conversation), or gives
// control back, or hands over to a fade to black.
#include "game/dialogue/MessageBox.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(choices_list, pause);
KW_INSTANCE_VARS(malik_flag, spawn_dialogue, dialogue, message_list, message, message_item,
                 portrait_name, portrait_sprite, spawn_dim, restart_game, dim_speed, dim_music_flag, dim_sound_flag,
                 dim_ambience_flag, dim_alpha, dialogue_flag, state);
KW_BUILTIN_VARS(x, y, id);
KW_FUNCTIONS(ds_list_find_value, ds_list_size, ds_list_destroy, ds_exists, variable_instance_exists, real,
             instance_create_layer, instance_exists, is_array, array_length_1d);
KW_CONSTANTS(ds_type_list);
KW_OBJECTS(obj_player_parent, obj_player_camera, obj_dialogue, obj_dim);

namespace {

constexpr int kMoveState = 0;
constexpr int kNothingState = 178;

void show_follow_up_box() {
  // With no player character the box stands where the trigger stood instead of reading a missing
  // instance's position.
  const bool player = static_cast<bool>(instance_exists(obj_player_parent));
  const Value bx = player ? Value(x.of(obj_player_parent).get()) : Value(x.get());
  const Value by = player ? Value(y.of(obj_player_parent).get()) : Value(y.get());
  dialogue = instance_create_layer(bx, by, "Instances", obj_dialogue);
  const Value box = dialogue;
  const Value lines = message_list;
  // The box takes the trigger's list over: the empty list its Create made is released now, and
  // the handed-over list goes with the box instead of being left behind with nobody to free it.
  message_box_take_over(box, lines);
  message_list.of(box) = lines;
  message.of(box) = message_item[0];
  portrait_name.of(box) = portrait_name;
  portrait_sprite.of(box) = portrait_sprite;
  for (Value i = 0; i < ds_list_size(lines); i += 1) {
    message_item.of(box)[i] = message_item[i];
  }
  // The box owns the lines now.
  message_list = -1;
}

}  // namespace

KW_EVENT(o_speech_trigger, PreCreate_0) { event_inherited(); }

// Lines that room code gave the trigger for a follow-up box that never came go with it, after the
// conversation or with the room's end.
KW_EVENT(o_speech_trigger, CleanUp_0) {
  event_inherited();
  if (variable_instance_exists(id, "message_list") && ds_exists(message_list, ds_type_list)) {
    ds_list_destroy(message_list);
  }
}

KW_EVENT(o_speech_trigger, Destroy_0) {
  if (real(ds_list_find_value(global::choices_list, 2)) == 2) {
    if (malik_flag == 1) spawn_dialogue = 1;
  }
  if (spawn_dialogue == 1) {
    show_follow_up_box();
    return;
  }
  global::pause = 0;
  if (instance_exists(obj_player_camera)) dialogue_flag.of(obj_player_camera) = 0;
  if (instance_exists(obj_player_parent)) {
    const Value next = spawn_dim == 0 ? kMoveState : kNothingState;
    with (obj_player_parent) state = next;
  }
  if (spawn_dim == 1) {
    const Value fade = instance_create_layer(x, y, "Instances", obj_dim);
    restart_game.of(fade) = restart_game;
    dim_alpha.of(fade) = 0;
    dim_speed.of(fade) = dim_speed;
    dim_music_flag.of(fade) = dim_music_flag;
    dim_sound_flag.of(fade) = dim_sound_flag;
    dim_ambience_flag.of(fade) = dim_ambience_flag;
  }
}

}  // namespace xyl

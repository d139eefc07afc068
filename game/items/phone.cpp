// The phones. obj_phone rings every two seconds from its own positional sound source until the
// player takes it, which answers the call: the waiting conversation starts (a phone given
// `dialogue` 1 first shows its own lines in a box at the player; for the epilogue's phones, the
// open message box comes to the player) and the phone goes. Menus hold the ringing.
// obj_phone_static is the silent phone before the call; obj_phone_doodad a prop drawn over the room.
#include "game/dialogue/MessageBox.h"
#include "game/util/OwnEmitter.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(sound_volume, targetting, pause);
KW_INSTANCE_VARS(start_animation, enemy_em, sound_volume, picked_up, dialogue_teleport, active, flag_active,
                 message_list, dialogue, dialogue_trigger, message, message_item, portrait_name, portrait_sprite);
KW_BUILTIN_VARS(x, y, depth, image_index, image_speed, image_alpha, alarm, room_speed);
KW_CONSTANTS(ds_type_list);
KW_FUNCTIONS(instance_exists, instance_destroy, instance_create_layer, array_length_1d, audio_emitter_create,
             audio_falloff_set_model, audio_emitter_falloff, audio_emitter_gain, audio_emitter_position,
             audio_emitter_free, audio_play_sound_on, ds_exists, ds_list_destroy);
KW_OBJECTS(obj_menu_parent, obj_info_menu, obj_objective_menu, o_speech_trigger, obj_dialogue, obj_player_parent);

namespace {

constexpr int kRingSound = 163;
// Full level up to the reference distance, silent from the maximum distance on.
constexpr int kClampedLinearFalloff = 4;

// The phone's own lines in a box at the player; the box takes the list over, so it goes with the
// box and not with the phone. A call key hands the waiting conversation on when the box closes;
// without one the conversation is not wanted.
void ShowOwnLines() {
  const Value box = instance_create_layer(x.of(obj_player_parent), y.of(obj_player_parent), "Instances", obj_dialogue);
  dialogue = box;
  const Value list = message_list;
  message_list.of(box) = list;
  message_box_take_over(box, list);
  message_list = -1;
  message.of(box) = message_item[0];
  portrait_name.of(box) = portrait_name;
  portrait_sprite.of(box) = portrait_sprite;
  dialogue_trigger.of(box) = dialogue_trigger;
  const Value n = array_length_1d(message_item);
  for (Value i = 0; i < n; i += 1) message_item.of(box)[i] = message_item[i];
  if (instance_exists(o_speech_trigger) && dialogue_trigger == 0) instance_destroy(o_speech_trigger);
}

}  // namespace

KW_EVENT(obj_phone, PreCreate_0) { event_inherited(); }

KW_EVENT(obj_phone, Create_0) {
  event_inherited();
  start_animation = 0;
  image_index = 1;
  image_speed = 0;
  alarm[0] = room_speed * Value(2);
  dialogue = 0;
  dialogue_trigger = 0;
  enemy_em = audio_emitter_create();
  sound_volume = global::sound_volume;
  audio_falloff_set_model(kClampedLinearFalloff);
  audio_emitter_falloff(enemy_em, 250, 500, 1);
  audio_emitter_gain(enemy_em, sound_volume);
}

KW_EVENT(obj_phone, Alarm_0) {
  image_index = 0;
  image_speed = 1;
  alarm[0] = room_speed * Value(2);
  if (global::targetting == 0 && global::pause == 0) audio_play_sound_on(enemy_em, kRingSound, false, 10);
}

KW_EVENT(obj_phone, Step_0) {
  event_inherited();
  const Value menu = instance_exists(obj_menu_parent) ? active.of(obj_menu_parent).get() : Value(0);
  if (menu == 1 || instance_exists(obj_info_menu) || instance_exists(obj_objective_menu)) {
    if (alarm[0] != -1) alarm[0] = alarm[0] + Value(1);
    return;
  }
  if (menu != 0) return;
  if (picked_up == 1) {
    if (dialogue == 1) {
      ShowOwnLines();
    } else if (instance_exists(o_speech_trigger)) {
      with (o_speech_trigger) flag_active = 1;
    } else if (dialogue_teleport.is_set() && dialogue_teleport == 1) {
      if (instance_exists(obj_dialogue)) {
        const Value px = x.of(obj_player_parent);
        const Value py = y.of(obj_player_parent);
        with (obj_dialogue) {
          x = px;
          y = py;
        }
      }
      dialogue_teleport = 0;
    }
    // The emitter went with the phone: nothing below has anything left to keep.
    instance_destroy();
    return;
  }
  if (start_animation == 1) {
    image_index = 0;
    image_speed = 1;
    alarm[0] = room_speed * Value(2);
    start_animation = 0;
  }
  audio_emitter_gain(enemy_em, global::sound_volume);
  audio_emitter_position(enemy_em, x, y, 0);
}

KW_EVENT(obj_phone, Other_7) {
  image_index = 1;
  image_speed = 0;
}

KW_EVENT(obj_phone, Destroy_0) {
  event_inherited();
  own_emitter_free();
}

// A phone left ringing when its room ends gets no Destroy: its emitter goes then too, or every
// restart of the room would leave one behind. So do the lines a room's code gives it, which
// nothing reads once the phone is gone.
KW_EVENT(obj_phone, CleanUp_0) {
  own_emitter_free();
  if (message_list.is_set() && ds_exists(message_list, ds_type_list)) {
    ds_list_destroy(message_list);
    message_list = -1;
  }
}

KW_EVENT(obj_phone_static, PreCreate_0) { event_inherited(); }

KW_EVENT(obj_phone_doodad, PreCreate_0) { event_inherited(); }

KW_EVENT(obj_phone_doodad, Create_0) {
  image_alpha = 1;
  depth = -15998;
}

}  // namespace xyl

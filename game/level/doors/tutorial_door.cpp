// obj_door_tutorial, the sliding door of the tutorial: a request without a keycard explains keycards
// in three messages and, when the room holds none, puts one on the box beside the door; once open
// and its halves gone, the door removes itself a second later.
#include "game/dialogue/MessageBox.h"
#include "game/level/doors/DoorSteps.h"
#include "game/util/OwnEmitter.h"

#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(bullet_top, spawn_bullet_flag, door_left, door_right, _visible, interact, open, message_list,
                 message_item, messages_to_write, message, message_length, gun_draw, replace_text,
                 replace_text_length, message_replace_item);
KW_BUILTIN_VARS(x, y, depth, alarm, room_speed, sprite_height);
KW_FUNCTIONS(instance_exists, instance_create_layer, instance_destroy, ds_list_add, ds_list_size, string_length,
             draw_self);
KW_SCRIPTS(outline_end);
KW_OBJECTS(obj_door_left_tutorial, obj_door_right_tutorial, obj_key, obj_player_parent, obj_dialogue);

namespace {

constexpr int kOther = -2;
constexpr int kKeyX = 906;
constexpr int kKeyY = 2170;

constexpr const char* kLines[3] = {
    "Since the door is locked, you will need to find a keycard to open it.",
    "Keycards are single-use items and are consumed upon use.",
    "Pick up the keycard from on top of the box using SPACE, then open the door.",
};
constexpr const char* kGamepadLast = "Pick up the keycard from on top of the box using A, then open the door.";

// The door keeps none of the boxes it opens: each box's line list is its own and goes with it.
void tutorial_message() {
  message_list = message_box_room_code_list();
  for (int i = 0; i < 3; ++i) message_item[i] = kLines[i];
  ds_list_add(message_list, message_item[0], message_item[1], message_item[2]);
  messages_to_write = ds_list_size(message_list);
  message = message_item[0];
  message_length = string_length(message);
  gun_draw = 1;
  replace_text = 1;
  replace_text_length = 3;
  message_replace_item[0] = kLines[0];
  message_replace_item[1] = kLines[1];
  message_replace_item[2] = kGamepadLast;
}

}  // namespace

KW_EVENT(obj_door_tutorial, Create_0) {
  event_inherited();
  bullet_top = 0;
  spawn_bullet_flag = 0;
  door_steps::create_halves(obj_door_left_tutorial, obj_door_right_tutorial);
  _visible = 1;
  door_steps::create_emitter();
}

KW_EVENT(obj_door_tutorial, Destroy_0) { own_emitter_free(); }

// The Destroy event does not run when the room ends: the emitter goes then too.
KW_EVENT(obj_door_tutorial, Other_5) { own_emitter_free(); }

KW_EVENT(obj_door_tutorial, Alarm_0) { instance_destroy(); }

KW_EVENT(obj_door_tutorial, Step_0) {
  door_steps::bullet_blocker();
  door_steps::emitter_follows();
  if (!door_steps::open_if_asked()) {
    if (door_steps::locked_request()) {
      if (!instance_exists(obj_key)) instance_create_layer(kKeyX, kKeyY, "Instances", obj_key);
      if (instance_exists(obj_player_parent)) {
        const Value box = instance_create_layer(x.of(obj_player_parent), y.of(obj_player_parent), "Instances", obj_dialogue);
        with (box) tutorial_message();
      }
    } else {
      interact = 0;
    }
  }
  if (door_steps::full_opening()) alarm[0] = room_speed * Value(1);
  interact = 0;
}

KW_EVENT(obj_door_tutorial, Collision_ee11a9c8_cde4_4cb1_bd7b_f860a3aba6ee) {
  if (depth.of(kOther) > (-y) - sprite_height && instance_exists(door_left) && instance_exists(door_right) && open == 0) {
    depth.of(door_left) = depth.of(kOther) - Value(100);
    depth.of(door_right) = depth.of(kOther) - Value(100);
  }
}

KW_EVENT(obj_door_tutorial, Draw_0) {
  if (_visible) draw_self();
  outline_end();
}

}  // namespace xyl

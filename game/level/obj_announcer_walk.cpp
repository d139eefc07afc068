// obj_announcer_walk: the announcer as a small scene. It waits while a conversation trigger is in
// the room, then walks the path its room gave it, tells the player its one line in a message box,
// and once no box is left walks back along path 78.
// Last: it defines the `with` block of game code.
#include <initializer_list>

#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(walk_back, spawned_dialogue, sprite_list_idle, sprite_list, state, move_speed_def, move_angle,
                 patrol_path, return_x, return_y, message_item, message_list, q_draw, e_draw, f_draw, p_draw,
                 gun_draw, menu_draw, flag_active, spawn_dim, portrait_name, portrait_sprite);
KW_BUILTIN_VARS(x, y, path_position);
KW_FUNCTIONS(instance_exists, instance_create_layer, ds_list_create, ds_list_add, ds_list_destroy, path_start);
KW_OBJECTS(o_speech_collide, obj_dialogue);

namespace {

constexpr int kWalking = 58;   // the NPC parent moves it along its path
constexpr int kStanding = 59;
constexpr int kPathBack = 78;
constexpr int kPortrait = 890;
constexpr int kStopAtEnd = 0;  // path end action

Value sprites(std::initializer_list<int> four) {
  const Value list = ds_list_create();
  for (int sprite : four) ds_list_add(list, sprite);
  return list;
}

void tell_line() {
  const Value d = instance_create_layer(100, 100, "Instances", obj_dialogue);
  with (d) {
    message_item[0] = "\"Lockjaw, the boss wants to see you in the back.\"";
    ds_list_add(message_list, message_item[0]);
    q_draw = 0;
    e_draw = 0;
    f_draw = 0;
    p_draw = 0;
    gun_draw = 0;
    menu_draw = 0;
    flag_active = 1;
    spawn_dim = 0;
    portrait_name = "Announcer";
    portrait_sprite = kPortrait;
  }
  spawned_dialogue = true;
}

void walk_back_start() {
  path_start(kPathBack, move_speed_def / Value(3), kStopAtEnd, true);
  move_angle = 0;
  patrol_path = kPathBack;
  path_position = 0;
  return_x = x;
  return_y = y;
  walk_back = true;
}

}  // namespace

KW_EVENT(obj_announcer_walk, Create_0) {
  event_inherited();
  walk_back = false;
  spawned_dialogue = false;
  sprite_list_idle = sprites({768, 767, 766, 765});
  sprite_list = sprites({772, 771, 770, 769});
}

KW_EVENT(obj_announcer_walk, Step_0) {
  event_inherited();
  if (!instance_exists(o_speech_collide) && spawned_dialogue == false && state == kStanding) state = kWalking;
  if (path_position == 1 && spawned_dialogue == false) {
    tell_line();
  } else if (path_position == 1 && walk_back == false && !instance_exists(obj_dialogue)) {
    walk_back_start();
  }
}

// Its two sprite lists are its own; nothing else frees them.
KW_EVENT(obj_announcer_walk, CleanUp_0) {
  event_inherited();
  ds_list_destroy(sprite_list_idle);
  ds_list_destroy(sprite_list);
}

}  // namespace xyl

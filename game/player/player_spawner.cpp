// The player spawners: markers that make the played character where they stand and live for one
// step. The general one always makes it; each per-character one only when its character is played.
// The room's creation code may ask for a facing (or, the general one, the cinematic start), which
// the first Step carries out.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(character);
KW_INSTANCE_VARS(character, set_direction, move_angle, sprite_list_index, cinematic, sprite_list_idle, q_draw,
                 e_draw, f_draw, p_draw, gun_draw, menu_draw, state, ammo_clip);
KW_BUILTIN_VARS(x, y, room, sprite_index);
KW_FUNCTIONS(instance_create_layer, instance_exists, instance_destroy, room_get_name, ds_list_find_value);
KW_SCRIPTS(achievement_set);
KW_OBJECTS(obj_dodor, obj_ziv, obj_spider);

namespace {

void spawner_defaults() {
  cinematic = 0;
  set_direction = 0;
  move_angle = 0;
  sprite_list_index = 0;
}

// Makes the played character here when it is the spawner's own (the object index `own`).
void character_spawner_create(const Asset& own) {
  spawner_defaults();
  character = -1;
  if (global::character == own) character = instance_create_layer(x, y, "Instances", global::character);
}

void spawner_turn() {
  const Value facing = move_angle;
  const Value sprite = ds_list_find_value(sprite_list_idle.of(character), sprite_list_index);
  sprite_index.of(character) = sprite;
  move_angle.of(character) = facing;
  set_direction = 0;
}

void character_spawner_step() {
  if (set_direction == 1 && character != -1) spawner_turn();
}

}  // namespace

KW_EVENT(obj_player_spawner, Create_0) {
  spawner_defaults();
  character = instance_create_layer(x, y, "Instances", global::character);
  if (room_get_name(room) == "rm_16_4") {
    if (instance_exists(obj_dodor)) achievement_set("case_closed");
    else if (instance_exists(obj_ziv)) achievement_set("closure");
    else if (instance_exists(obj_spider)) achievement_set("untangle_the_web");
  }
}

KW_EVENT(obj_player_spawner, Step_0) {
  if (set_direction == 1) spawner_turn();
  if (cinematic == 1) {
    with (character) {
      q_draw = 0;
      e_draw = 0;
      f_draw = 0;
      p_draw = 0;
      gun_draw = 0;
      menu_draw = 0;
      state = 10;
      ammo_clip = 99;
    }
  }
}

KW_EVENT(obj_player_spawner_dodor, Create_0) { character_spawner_create(obj_dodor); }
KW_EVENT(obj_player_spawner_ziv, Create_0) { character_spawner_create(obj_ziv); }
KW_EVENT(obj_player_spawner_spider, Create_0) { character_spawner_create(obj_spider); }

KW_EVENT(obj_player_spawner_dodor, Step_0) { character_spawner_step(); }
KW_EVENT(obj_player_spawner_ziv, Step_0) { character_spawner_step(); }
KW_EVENT(obj_player_spawner_spider, Step_0) { character_spawner_step(); }

KW_EVENT(obj_player_spawner, Step_2) { instance_destroy(); }
KW_EVENT(obj_player_spawner_dodor, Step_2) { instance_destroy(); }
KW_EVENT(obj_player_spawner_ziv, Step_2) { instance_destroy(); }
KW_EVENT(obj_player_spawner_spider, Step_2) { instance_destroy(); }

}  // namespace xyl

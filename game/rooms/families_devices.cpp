// The level set-up families of devices and set pieces: path followers, turrets, traps and
// doodads, uplink nodes, diagonal blocks, player spawners, single-sprite bosses and objective
// checkpoints.
#include "game/rooms/Families.h"
#include "game/framework/GameCode.h"

namespace xyl {

// Writes the variables of one placed instance, running as self on top of what its Create left
// there. Most calls are plain assignments, but the path follower reads move_speed_def and the boss
// set-up replaces lists that may already exist, so those values have to be settled first. The
// objective checkpoint is different: it writes to global state.
KW_GLOBALS(objective_grid_checkpoint_temp, character);
KW_INSTANCE_VARS(move_speed_def, rotate_index, sprite_turret_floor, sprite_turret_floor_open,
                 sprite_turret_floor_close, sprite_turret_body_floor, activate_index, activate_trigger,
                 blinking_sprite, uplink_node_on, diagonal, set_direction, move_angle, sprite_list_index,
                 sprite_list_idle, sprite_list, sprite_body, sprite_death);
KW_BUILTIN_VARS(id, sprite_index, path_position);
KW_FUNCTIONS(path_start, ds_list_create, ds_list_add, ds_list_destroy, ds_exists, ds_grid_set,
             variable_instance_exists);
KW_CONSTANTS(ds_type_list);

void path_follower_setup(const Value& path, const std::optional<Value>& position, const Value& endAction,
                         const Value& absolute) {
  path_start(path, move_speed_def, endAction, absolute);
  // path_start puts the instance at the start of the path, so a position written before it would
  // be lost.
  if (position) path_position = *position;
}

void turret_sprite_setup(const Value& first, const std::optional<Value>& rotateIndex) {
  if (rotateIndex) rotate_index = *rotateIndex;
  sprite_turret_floor = first;
  // The sprite ids must be consecutive: first = 100 gives 101 for open, 102 for close and 103 for
  // the body.
  sprite_turret_floor_open = first + 1;
  sprite_turret_floor_close = first + 2;
  sprite_turret_body_floor = first + 3;
}

void trap_activation_setup(const Value& activateIndex) { activate_index = activateIndex; }

void trap_activation_setup(const TrapDoodad& doodad) {
  if (doodad.sprite) sprite_index = *doodad.sprite;
  activate_trigger = 0;
}

void uplink_node_setup() {
  blinking_sprite = 753;
  uplink_node_on = 751;
  sprite_index = 752;
}

void collision_diagonal_setup() { diagonal = 1; }

void player_spawner_setup(const Value& angle) {
  set_direction = 1;
  move_angle = angle;
  // Turns degrees into a quarter-turn index, so 270 gives 3; an angle that is no multiple of 90
  // would give a fraction.
  sprite_list_index = angle / 90;
}

void boss_sprite_list_setup(const Value& sprite, const Value& body, const Value& death, const Value& shown) {
  // The lists its Create dressed it in were its alone: they go now instead of outliving the room.
  if (variable_instance_exists(id, "sprite_list_idle") && ds_exists(sprite_list_idle, ds_type_list)) {
    ds_list_destroy(sprite_list_idle);
  }
  // The && keeps an unset variable from being read, and ds_exists skips an id whose list is
  // already gone, such as one shared with sprite_list_idle.
  if (variable_instance_exists(id, "sprite_list") && ds_exists(sprite_list, ds_type_list)) ds_list_destroy(sprite_list);
  sprite_list_idle = ds_list_create();
  for (int i = 0; i < 4; ++i) ds_list_add(sprite_list_idle, sprite);
  sprite_list = ds_list_create();
  for (int i = 0; i < 4; ++i) ds_list_add(sprite_list, sprite);
  sprite_body = body;
  sprite_death = death;
  sprite_index = shown;
}

void objective_checkpoint_setup(const Value& row, bool ziv) {
  ds_grid_set(global::objective_grid_checkpoint_temp, 2, row, 1);
  if (ziv) global::character = 55;
}

}  // namespace xyl

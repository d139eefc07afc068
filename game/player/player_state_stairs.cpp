// State 9, scr_stairs_state, and its engine scr_movement_engine_stairs: the character leaves by
// the stairs. It walks straight up at sneaking pace, silently, every guard is stopped and frozen,
// and no damage volume or bullet survives the step, so nothing can land while the room fades.
#include "game/player/PlayerMovement.h"
#include "game/player/PlayerStateShared.h"

#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(state, move_speed, move_speed_stealth, stim_speed, speed_mult, image_speed_stealth, image_speed_def,
                 noise_level, xaxis, yaxis, dir, len, stim, sprite_list_walk, sprite_list_run, sprite_list_idle,
                 sprite_list_idle_sneak, sprite_list_stim, sprite_list_base_shoot, sprite_list_run_shoot,
                 sprite_list_base_melee, sprite_list_walk_melee);
KW_BUILTIN_VARS(hspeed, vspeed, image_speed, sprite_index);
KW_FUNCTIONS(point_direction, lengthdir_x, lengthdir_y, path_end, instance_destroy, ds_list_find_value);
KW_SCRIPTS(scr_check_collisions, scr_movement_engine_stairs);
KW_OBJECTS(obj_enemy_parent, obj_damage, obj_bullet);

namespace {

constexpr int kStealthState = 3;        // scr_stealth_state
constexpr int kEnemyNothingState = 39;  // scr_nothing_state_enemy

}  // namespace

KW_SCRIPT(scr_stairs_state) {
  move_speed = move_speed_stealth * stim_speed * speed_mult;
  image_speed = image_speed_stealth;
  noise_level = 0;
  xaxis = 0;
  yaxis = -1;
  dir = point_direction(0, 0, xaxis, yaxis);
  scr_movement_engine_stairs();
  with (obj_enemy_parent) {
    path_end();
    state = kEnemyNothingState;
  }
  with (obj_damage) instance_destroy();
  with (obj_bullet) instance_destroy();
  return 0;
}

KW_SCRIPT(scr_movement_engine_stairs) {
  if (xaxis == 0 && yaxis == 0) {
    len = 0;
  } else {
    len = move_speed;
  }
  // Nothing holds this walk: neither a conversation kill nor the boxing scene.
  hspeed = lengthdir_x(len, dir);
  vspeed = lengthdir_y(len, dir);
  scr_check_collisions();
  if (player_medkit_holds()) return 0;
  if (stim == 0 && vspeed == 0 && hspeed == 0) {
    image_speed = image_speed_def / 1.5;
    sprite_index = player_state_standing_sprite(
        sprite_index,
        {sprite_list_walk, sprite_list_run, sprite_list_base_shoot, sprite_list_run_shoot, sprite_list_base_melee,
         sprite_list_walk_melee, sprite_list_stim, sprite_list_idle, sprite_list_idle_sneak},
        state == kStealthState ? Value(sprite_list_idle_sneak) : Value(sprite_list_idle), true);
  }
  player_state_stim_standing();
  if (hspeed > 0) sprite_index = ds_list_find_value(sprite_list_run, 0);
  if (hspeed < 0) sprite_index = ds_list_find_value(sprite_list_run, 2);
  if (vspeed < 0) sprite_index = ds_list_find_value(sprite_list_run, 1);
  if (vspeed > 0) sprite_index = ds_list_find_value(sprite_list_run, 3);
  return 0;
}

}  // namespace xyl

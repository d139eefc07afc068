// State 7, scr_pickup_state, and its engine scr_movement_engine_pickup: carrying a body. Half
// speed, silent, untinted, no attack animation, and a walking sprite that faces away from the way
// the character goes (it walks backwards, dragging the body).
#include "game/player/PlayerMovement.h"
#include "game/player/PlayerStateShared.h"

#include "game/framework/GameCode.h"

namespace xyl {

// The state script sets the pace and turns the held direction into dir, and the engine then works
// from those instance variables, so it has to run after them. The engine converts len and dir into
// hspeed and vspeed, hands them to the collision script, and chooses the sprite last from the
// speeds that remain. A medkit hold returns before that choice and leaves the sprite alone.
KW_INSTANCE_VARS(move_speed, move_speed_def, image_speed_stealth, image_speed_def, noise_level, xaxis, yaxis, dir, len,
                 has_shot, has_melee, has_grenade, dialogue_kill, stim, sprite_list_walk, sprite_list_run,
                 sprite_list_idle, sprite_list_idle_sneak, sprite_list_stim, sprite_list_base_shoot,
                 sprite_list_base_sneak_shoot, sprite_list_run_shoot, sprite_list_base_melee,
                 sprite_list_base_sneak_melee, sprite_list_walk_melee, sprite_list_pickup_idle,
                 sprite_list_pickup_move);
KW_BUILTIN_VARS(hspeed, vspeed, image_speed, image_blend, sprite_index);
KW_FUNCTIONS(point_direction, lengthdir_x, lengthdir_y, instance_exists, ds_list_find_value);
KW_SCRIPTS(scr_check_collisions, scr_movement_engine_pickup);
KW_OBJECTS(obj_ziv_boxing_timer);

KW_SCRIPT(scr_pickup_state) {
  // Unlike the walking state, stim_speed and speed_mult do not enter here.
  move_speed = move_speed_def / 2;
  image_speed = image_speed_stealth;
  noise_level = 0;
  image_blend = -1;
  player_read_axes();
  dir = point_direction(0, 0, xaxis, yaxis);
  scr_movement_engine_pickup();
  return 0;
}

KW_SCRIPT(scr_movement_engine_pickup) {
  // A zero direction still yields an angle, so only a zero length makes the character stand.
  if (xaxis == 0 && yaxis == 0) {
    len = 0;
  } else {
    len = move_speed;
  }
  // Cleared on every run, since scr_move_state picks the attack engine while has_shot or has_melee
  // is set.
  has_shot = 0;
  has_melee = 0;
  has_grenade = 0;
  if (dialogue_kill != 0 || instance_exists(obj_ziv_boxing_timer)) {
    hspeed = 0;
    vspeed = 0;
  } else {
    hspeed = lengthdir_x(len, dir);
    vspeed = lengthdir_y(len, dir);
  }
  scr_check_collisions();
  if (player_medkit_holds()) return 0;
  if (stim == 0 && vspeed == 0 && hspeed == 0) {
    image_speed = image_speed_def;
    // The entry number carries over: walking right shows entry 2 of the move list, so stopping
    // shows entry 2 of the idle list.
    sprite_index = player_state_standing_sprite(
        sprite_index,
        {sprite_list_walk, sprite_list_run, sprite_list_base_shoot, sprite_list_base_sneak_shoot,
         sprite_list_run_shoot, sprite_list_base_melee, sprite_list_base_sneak_melee, sprite_list_walk_melee,
         sprite_list_stim, sprite_list_idle, sprite_list_idle_sneak, sprite_list_pickup_move},
        sprite_list_pickup_idle, true);
  }
  player_state_stim_standing();
  // Facing against the motion; the vertical test wins on a diagonal.
  if (hspeed > 0) sprite_index = ds_list_find_value(sprite_list_pickup_move, 2);
  if (hspeed < 0) sprite_index = ds_list_find_value(sprite_list_pickup_move, 0);
  if (vspeed < 0) sprite_index = ds_list_find_value(sprite_list_pickup_move, 3);
  if (vspeed > 0) sprite_index = ds_list_find_value(sprite_list_pickup_move, 1);
  return 0;
}

}  // namespace xyl

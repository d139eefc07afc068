// The movement engines of the player characters. `scr_movement_engine` turns the held direction
// and the step's speed into hspeed and vspeed, holds the character still while a scene holds it,
// stops it at walls and picks the sprite of its facing: standing, running or sneaking.
// `scr_movement_engine_attack` moves the character while an attack animation plays and leaves the
// sprite to the animation.
#include "game/player/PlayerMovement.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(xaxis, yaxis, dir, move_speed, len, dialogue_kill, state, stim, image_speed_def, noise_level,
                 stored_state, sprite_list_walk, sprite_list_run, sprite_list_idle, sprite_list_idle_sneak,
                 sprite_list_stim, sprite_list_base_shoot, sprite_list_base_sneak_shoot, sprite_list_run_shoot,
                 sprite_list_base_melee, sprite_list_base_sneak_melee, sprite_list_run_melee, sprite_list_walk_melee,
                 sprite_list_pickup_idle, sprite_list_pickup_move);
KW_BUILTIN_VARS(hspeed, vspeed, image_speed, image_blend, sprite_index, alarm);
KW_FUNCTIONS(lengthdir_x, lengthdir_y, point_direction, instance_exists, ds_list_find_value);
KW_SCRIPTS(scr_check_collisions);
KW_OBJECTS(obj_dodor, obj_ziv_boxing_timer);

namespace {

constexpr int kSneaking = 3;               // scr_stealth_state
constexpr int kMedkitSprite = 80;          // Dodor's medkit start, facing down
constexpr double kMedkitImageSpeed = 0.75;
constexpr double kAttackNoise = 100;

// The fourteen lists whose entries tell a facing.
bool shows_facing(const Value& sprite, int k) {
  for (const InstanceVariable* list :
       {&sprite_list_walk, &sprite_list_run, &sprite_list_base_shoot, &sprite_list_base_sneak_shoot,
        &sprite_list_run_shoot, &sprite_list_base_melee, &sprite_list_base_sneak_melee, &sprite_list_run_melee,
        &sprite_list_walk_melee, &sprite_list_stim, &sprite_list_idle, &sprite_list_idle_sneak,
        &sprite_list_pickup_idle, &sprite_list_pickup_move}) {
    if (sprite == ds_list_find_value(*list, k)) return true;
  }
  return k == 3 && sprite == kMedkitSprite;
}

// The step's motion along `dir`, none while a scene holds the character.
void set_velocity() {
  len = (xaxis != 0 || yaxis != 0) ? Value(move_speed) : Value(0);
  if (dialogue_kill != 0 || instance_exists(obj_ziv_boxing_timer)) {
    hspeed = 0;
    vspeed = 0;
  } else {
    hspeed = lengthdir_x(len, dir);
    vspeed = lengthdir_y(len, dir);
  }
}

}  // namespace

void player_movement_velocity() { set_velocity(); }

bool player_medkit_holds() {
  if (!(instance_exists(obj_dodor) && alarm[1] != -1)) return false;
  image_speed = kMedkitImageSpeed;
  return true;
}

void player_standing_sprite() {
  image_speed = image_speed_def / Value(1.25);
  // Each test sees the sprite as the one before it left it.
  for (int k = 0; k < 4; ++k) {
    if (!shows_facing(sprite_index, k)) continue;
    Value standing = sprite_list_idle;
    if (state == kSneaking) {
      standing = sprite_list_idle_sneak;
    } else if (stim == 1) {
      standing = sprite_list_stim;
    }
    sprite_index = ds_list_find_value(standing, k);
  }
}

void player_moving_sprite() {
  const Value list = state == kSneaking ? Value(sprite_list_walk) : Value(sprite_list_run);
  if (hspeed > 0) sprite_index = ds_list_find_value(list, 0);
  if (hspeed < 0) sprite_index = ds_list_find_value(list, 2);
  if (vspeed < 0) sprite_index = ds_list_find_value(list, 1);
  if (vspeed > 0) sprite_index = ds_list_find_value(list, 3);
}

KW_SCRIPT(scr_movement_engine) {
  set_velocity();
  scr_check_collisions();
  if (player_medkit_holds()) return 0;
  if (vspeed == 0 && hspeed == 0) player_standing_sprite();
  player_moving_sprite();
  return 0;
}

KW_SCRIPT(scr_movement_engine_attack) {
  move_speed = argument[0];
  image_speed = argument[1];
  noise_level = argument[2];
  image_blend = -1;
  player_read_axes();
  dir = point_direction(0, 0, xaxis, yaxis);
  // The noise follows the held direction, even against a wall.
  if (xaxis != 0 || yaxis != 0) noise_level = stored_state == kSneaking ? Value(0) : Value(kAttackNoise);
  set_velocity();
  scr_check_collisions();
  return 0;
}

KW_SCRIPT(scr_set_sprite_shoot) { return 0; }

}  // namespace xyl

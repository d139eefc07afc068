// State 35, aggro: full alert, a chase on the room's grid rebuilt every step, and for the shooting
// kinds the hand-over to the attack once the player is in range with a clear line of fire.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(alert_flag_temp);
KW_INSTANCE_VARS(see_time, alarmed, swish_sound_flag, attack_desig, grid, path, move_speed_def, aggroed,
                 bullet_cooldown, bullet_cooldown_aggro, cy, shoot_range, center_y, px, py, attack_x, attack_y, state,
                 hitbox);
KW_BUILTIN_VARS(x, y, sprite_index, sprite_height, image_speed);
KW_FUNCTIONS(point_distance, mp_grid_path, path_start, path_set_kind, path_end, collision_line, sprite_get_yoffset);
KW_SCRIPTS(scr_find_player_hitbox);
KW_OBJECTS(obj_player_parent, obj_bullet_collision_block);

namespace {

constexpr int kAttack = 36;  // scr_enemy_attack_state_list

// The top edge of the sprite plus half its height.
Value middle(const Value& feet, const Value& sprite, const Value& height) {
  return feet - sprite_get_yoffset(sprite) + height / 2;
}

void walk_path() {
  path_start(path, move_speed_def, 0, false);
}

}  // namespace

KW_SCRIPT(scr_aggro_state) {
  see_time = 0;
  alarmed = 1;
  image_speed = 0.5;
  swish_sound_flag = 1;
  global::alert_flag_temp = 1;

  const Value player_x = x.of(obj_player_parent);
  const Value player_y = y.of(obj_player_parent);
  const Value player_middle =
      middle(player_y, sprite_index.of(obj_player_parent), sprite_height.of(obj_player_parent));
  const Value own_middle = middle(y, sprite_index, sprite_height);

  if (attack_desig != "mine") {
    if (point_distance(x, own_middle, player_x, player_middle) > 15) {
      // Whether a route was found is not asked: the path is walked as the search left it.
      mp_grid_path(grid, path, x, y, player_x, player_y, true);
      walk_path();
      path_set_kind(path, 0);
    } else {
      path_end();
    }
  } else {
    if (point_distance(x, y, player_x, player_y) > 0) {
      const Value player_hitbox = hitbox.of(obj_player_parent);
      if (mp_grid_path(grid, path, x, y, x.of(player_hitbox), y.of(player_hitbox), true)) {
        walk_path();
      } else {
        mp_grid_path(grid, path, x, y, player_x, player_y, true);
        walk_path();
      }
      path_set_kind(path, 0);
    } else {
      path_end();
    }
  }

  if (attack_desig == "ranged" || attack_desig == "spiderbot_melee" || attack_desig == "spiderbot_ranged") {
    aggroed = 1;
    bullet_cooldown = bullet_cooldown_aggro;
    scr_find_player_hitbox();
    if (point_distance(x, cy, player_x, player_y) < shoot_range &&
        collision_line(x, y - center_y, px, py, obj_bullet_collision_block, false, true) == noone) {
      attack_x = px;
      attack_y = py;
      state = kAttack;
    }
  }
  return 0;
}

}  // namespace xyl

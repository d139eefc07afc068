// obj_guard_m_range: a melee guard's reach. It rides on the guard's body centre; when the player's
// hitbox comes within it while the guard hunts, it turns the guard towards the player, starts the
// swing of that facing and puts the guard into the attack state, which makes the damage volume.
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(creator, xscale, yscale, attack_x, attack_y, attack_angle, center_y, state, sprite_list_melee);
KW_BUILTIN_VARS(x, y, image_xscale, image_yscale, image_index, image_speed, sprite_index, sprite_height);
KW_FUNCTIONS(instance_exists, instance_destroy, path_end, point_direction, sprite_get_yoffset, ds_list_find_value);

namespace {

constexpr int kOther = -2;
constexpr int kAggro = 35;   // scr_aggro_state
constexpr int kAttack = 36;  // scr_enemy_attack_state_list

// The top of the instance's current sprite plus half its height.
Value middle_of(const Value& who) {
  return y.of(who) - sprite_get_yoffset(sprite_index.of(who)) + sprite_height.of(who) / 2;
}

// The swing of the way the strike goes: right, up, left, down, each range from its lower bound.
int swing_facing(const Value& angle) {
  if (angle >= 50 && angle < 130) return 1;
  if (angle >= 130 && angle < 230) return 2;
  if (angle >= 230 && angle < 310) return 3;
  return 0;
}

}  // namespace

KW_EVENT(obj_guard_m_range, Create_0) {
  creator = -4;
  xscale = 1;
  yscale = 1;
  image_xscale = xscale;
  image_yscale = yscale;
}

KW_EVENT(obj_guard_m_range, Step_0) {
  if (instance_exists(creator)) {
    x = x.of(creator);
    y = y.of(creator) - center_y.of(creator);
  } else {
    instance_destroy();
  }
}

// The player's hitbox is within reach. A guard gone since this step's Step, or a hitbox whose
// character is gone, starts nothing.
KW_EVENT(obj_guard_m_range, Collision_cf81c632_612c_4784_a667_d7bc58b9222f) {
  const Value guard = creator;
  const Value player = creator.of(kOther);
  if (!instance_exists(guard) || !instance_exists(player)) return;
  if (state.of(guard) != kAggro) return;
  const Value player_middle = middle_of(player);
  const Value guard_middle = middle_of(guard);
  image_index.of(guard) = 0;
  image_speed.of(guard) = 1.2;
  attack_x = x.of(player);
  attack_y = player_middle;
  attack_angle = point_direction(x, guard_middle, attack_x, attack_y);
  sprite_index.of(guard) = ds_list_find_value(sprite_list_melee.of(guard), swing_facing(attack_angle));
  with (guard) {
    path_end();
    state = kAttack;
  }
}

}  // namespace xyl

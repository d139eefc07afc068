// obj_damage: the hit volume of every melee strike, explosion, trap and armour pulse. Its maker
// fills in creator, damage and shape right after creating it; the volume then lives out alarm 0.
// Enemy hitboxes it touches are only gathered here (with their distance from the attacker's shoot
// point); the End Step hits the nearest of them (damage_hit_enemy.cpp).
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(damage, energy_damage, creator, follow_creator, enemy_hit, grid_y, enemy_grid, stun_enemy,
                 sneak_attack_flag, spawn_blood, enemy_dist, designation, shoot_height, center_y);
KW_BUILTIN_VARS(x, y, id, alarm, room_speed);
KW_FUNCTIONS(instance_exists, instance_destroy, ds_grid_create, ds_grid_destroy, ds_grid_resize, ds_grid_set,
             point_distance);

namespace {

constexpr int kOther = -2;

}  // namespace

KW_EVENT(obj_damage, Create_0) {
  damage = 1;
  energy_damage = 0;
  creator = noone;
  alarm[0] = room_speed;
  follow_creator = 0;
  enemy_hit = 0;
  grid_y = 0;
  enemy_grid = ds_grid_create(2, grid_y);
  stun_enemy = 1;
  sneak_attack_flag = 1;
  spawn_blood = 1;
}

KW_EVENT(obj_damage, Step_0) {
  if (follow_creator && instance_exists(creator)) {
    x = x.of(creator);
    y = y.of(creator) - center_y.of(creator);
  }
}

// One row per touching hitbox per step: a hitbox that stays in contact is listed again.
KW_EVENT(obj_damage, Collision_9c16b8bd_40e1_4fbf_be79_935e41619590) {
  if (!instance_exists(creator)) return;
  if (designation.of(creator) == "enemy") return;
  enemy_hit = 1;
  grid_y = grid_y + 1;
  ds_grid_resize(enemy_grid, 2, grid_y);
  ds_grid_set(enemy_grid, 0, grid_y - 1, id.of(kOther));
  enemy_dist = point_distance(x.of(creator), y.of(creator) - shoot_height.of(creator), x.of(kOther), y.of(kOther));
  ds_grid_set(enemy_grid, 1, grid_y - 1, enemy_dist);
}

KW_EVENT(obj_damage, Alarm_0) { instance_destroy(); }

KW_EVENT(obj_damage, CleanUp_0) { ds_grid_destroy(enemy_grid); }

}  // namespace xyl

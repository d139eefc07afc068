// The robots' attacks. All three aim at the first of five points of the player's hitbox (centre,
// then the corners) that a bullet could reach, and give up the attack when none can be reached.
// The two shooting robots fire volleys from a clip with the guards' muzzle flash, smoke scatter,
// lead and spread; the big robot fires missiles and never sidesteps; the melee robot sets a slow,
// stunning bolt down on the aim point itself and sidesteps instead of striking when it is due.
#include "game/enemies/EnemyAttackSections.h"
#include "game/enemies/Gunfire.h"
#include "game/enemies/RobotParts.h"
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(sound_em);
KW_INSTANCE_VARS(state, has_shot, draw_shock, reloading, ammo_clip, ammo_capacity, reload_time, bullet_cooldown,
                 bullet_cooldown_def, bullet_amount, bullet_loudness, center_y, move_speed_def, attack_steps,
                 attack_rand, shoot_range, px, py, px_br, py_br, px_tl, py_tl, px_tr, py_tr, px_bl, py_bl, attack_x,
                 attack_y, attack_angle, shoot_light, bullet_shake, lethal);
KW_BUILTIN_VARS(x, y, id, alarm, room_speed);
KW_FUNCTIONS(instance_exists, instance_create_layer, collision_line, point_direction, audio_play_sound_on);
KW_SCRIPTS(scr_find_player_hitbox, scr_create_sound);
KW_OBJECTS(obj_player_parent, obj_bullet, obj_missile, obj_bullet_collision_block);

namespace {

constexpr int kAggro = 35;  // scr_aggro_state
constexpr double kRobotShotSound = 121;
constexpr double kGuardChaseDistance = 250;

// Back to the chase with nothing fired: the rest of the step is left out.
bool lose_sight() {
  state = kAggro;
  has_shot = 0;
  return false;
}

bool line_blocked(const Value& tx, const Value& ty, const Value& object) {
  return collision_line(x, y - center_y, tx, ty, object, 0, 1) != noone;
}

// The first of the hitbox's centre and four inset corners in the line of fire becomes the aim;
// false when all five are behind cover.
bool five_point_aim() {
  const Value points[5][2] = {{px, py}, {px_br, py_br}, {px_tl, py_tl}, {px_tr, py_tr}, {px_bl, py_bl}};
  for (const auto& point : points) {
    if (!line_blocked(point[0], point[1], obj_bullet_collision_block)) {
      attack_x = point[0];
      attack_y = point[1];
      return true;
    }
  }
  return false;
}

// One shot of a shooting robot's volley; false when it lost sight and the step ends.
bool robot_shot(bool big) {
  // With the player gone there is nothing left to aim at: as when every point is behind cover.
  if (!instance_exists(obj_player_parent)) return lose_sight();
  scr_find_player_hitbox();
  if (big) {
    if (gunfire_player_distance() > shoot_range) gunfire_chase(move_speed_def / 1.5);
  } else {
    gunfire_chase_or_sidestep(kGuardChaseDistance);
  }
  if (!five_point_aim()) return lose_sight();
  gunfire_flash(shoot_light);
  has_shot = 1;
  gunfire_smoke_scatter();
  if (big) {
    gunfire_shot_sound_from_list();
  } else {
    audio_play_sound_on(global::sound_em, kRobotShotSound, 0, 100);
  }
  gunfire_lead_and_spread();
  gunfire_release(big ? obj_missile : obj_bullet);
  return true;
}

void count_down() {
  bullet_cooldown = bullet_cooldown - 1;
  if (bullet_cooldown < 1) bullet_cooldown = 0;
}

// The two shooting robots: the reload is decided before the volley, then a volley costs one charge.
bool shooting_robot_attack(bool big, const Value& reload_steps) {
  if (ammo_clip < 1 && reloading == 0 && ammo_capacity > 0) {
    reloading = 1;
    alarm[3] = reload_steps;
  }
  if (bullet_cooldown < 1 && reloading == 0 && ammo_clip > 0) {
    for (Value i = 0; i < bullet_amount; i += 1) {
      if (!robot_shot(big)) return false;
    }
    ammo_clip = ammo_clip - 1;
  }
  count_down();
  return true;
}

}  // namespace

bool enemy_attack_bigbot_missile() { return !shooting_robot_attack(true, room_speed / 1.5); }

bool enemy_attack_spiderbot_ranged() { return !shooting_robot_attack(false, reload_time); }

bool enemy_attack_spiderbot_melee() {
  draw_shock = 1;
  if (bullet_cooldown < 1) {
    if (!instance_exists(obj_player_parent)) { lose_sight(); return true; }
    scr_find_player_hitbox();
    if (gunfire_player_distance() > shoot_range + 10) {
      gunfire_chase(move_speed_def);
      draw_shock = 0;
    } else if (attack_steps > attack_rand) {
      gunfire_sidestep();
    } else {
      if (!five_point_aim()) { lose_sight(); return true; }
      has_shot = 1;
      attack_angle = point_direction(x, y - center_y, attack_x, attack_y);
      const Value bolt = instance_create_layer(attack_x, attack_y, "Instances", obj_bullet);
      gunfire_set_projectile(bolt, 1);
      bullet_shake.of(bolt) = 1;
      lethal.of(bolt) = 0;
      scr_create_sound(bullet_loudness, x, y, 2, id, 1, 1);
      bullet_cooldown = bullet_cooldown_def;
    }
  }
  count_down();
  return false;
}

}  // namespace xyl

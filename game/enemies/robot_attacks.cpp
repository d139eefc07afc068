// The robots' attacks. All three aim at the first of five points of the player's hitbox (centre,
// then the corners) that a bullet could reach, and give up the attack when none can be reached.
// The two shooting robots fire volleys from a clip with the guards' muzzle flash, smoke scatter,
// lead and spread; the big robot fires missiles and never sidesteps; the melee robot sets a slow,
// stunning bolt down on the aim point itself and sidesteps instead of striking when it is due.
#include "game/enemies/EnemyAttackSections.h"
#include "game/enemies/RobotParts.h"
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(sound_em);
KW_INSTANCE_VARS(state, has_shot, draw_shock, reloading, ammo_clip, ammo_capacity, reload_time, bullet_cooldown,
                 bullet_cooldown_def, bullet_amount, bullet_spread, smoke_spread, angle_spread, bullet_loudness,
                 attack_speed, damage, center_y, move_speed_def, grid, path, attack_steps, attack_rand, shoot_range, px,
                 py, px_br, py_br, px_tl, py_tl, px_tr, py_tr, px_bl, py_bl, attack_x, attack_y, attack_distance,
                 attack_time, attack_angle, shoot_light, sound_list_shoot, move_speed, creator, creator_id,
                 bullet_shake, lethal);
KW_BUILTIN_VARS(x, y, id, alarm, room_speed, hspeed, vspeed, direction, speed);
KW_FUNCTIONS(instance_exists, instance_create_layer, collision_line, point_distance, point_direction, random_range,
             irandom_range, choose, ds_list_size, ds_list_find_value, audio_play_sound_on, mp_grid_path, path_start,
             path_end, path_set_kind, path_set_precision);
KW_SCRIPTS(scr_find_player_hitbox, scr_create_sound);
KW_OBJECTS(obj_player_parent, obj_bullet, obj_missile, obj_bullet_collision_block, obj_smoke_new);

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

Value player_distance() { return point_distance(x, y - center_y, x.of(obj_player_parent), y.of(obj_player_parent)); }

void chase(const Value& walk_speed) {
  path_end();
  mp_grid_path(grid, path, x, y, x.of(obj_player_parent), y.of(obj_player_parent), 1);
  path_start(path, walk_speed, 0, 0);
  path_set_kind(path, 0);
  path_set_precision(path, 8);
  attack_steps = attack_rand / 2;
}

// A short hop to a random diagonal neighbourhood; the next one is due after a new random while.
void sidestep() {
  path_end();
  const Value dx = random_range(15, 30) * choose(-1, 1);
  const Value dy = random_range(15, 30) * choose(-1, 1);
  mp_grid_path(grid, path, x, y, x + dx, y + dy, 1);
  path_start(path, move_speed_def / 1.5, 0, 0);
  attack_steps = 0;
  attack_rand = room_speed * random_range(0.5, 1);
}

// Smoke on the line of fire scatters the aim.
void smoke_scatter() {
  smoke_spread = line_blocked(attack_x, attack_y, obj_smoke_new) ? random_range(-20, 20) : Value(0);
}

// The moving player is led by half the flight time, then the aim takes its random spread.
void lead_and_spread() {
  attack_distance = point_distance(x, y - center_y, attack_x, attack_y);
  attack_time = attack_distance / attack_speed;
  attack_x = attack_x + attack_time * hspeed.of(obj_player_parent) / 2;
  attack_y = attack_y + attack_time * vspeed.of(obj_player_parent) / 2;
  attack_angle = point_direction(x, y - center_y, attack_x, attack_y);
  angle_spread = random_range(-bullet_spread, bullet_spread) + smoke_spread;
}

void set_projectile(const Value& shot, const Value& shot_speed) {
  direction.of(shot) = attack_angle;
  move_speed.of(shot) = attack_speed;
  speed.of(shot) = shot_speed;
  damage.of(shot) = damage;
  creator.of(shot) = id;
  creator_id.of(shot) = id;
}

// One shot of a shooting robot's volley; false when it lost sight and the step ends.
bool robot_shot(bool big) {
  // With the player gone there is nothing left to aim at: as when every point is behind cover.
  if (!instance_exists(obj_player_parent)) return lose_sight();
  scr_find_player_hitbox();
  if (big) {
    if (player_distance() > shoot_range) chase(move_speed_def / 1.5);
  } else if (player_distance() > kGuardChaseDistance) {
    chase(move_speed_def / 1.5);
  } else if (attack_steps > attack_rand) {
    sidestep();
  }
  if (!five_point_aim()) return lose_sight();
  robot_flash(shoot_light);
  has_shot = 1;
  smoke_scatter();
  if (big) {
    const Value k = irandom_range(0, ds_list_size(sound_list_shoot) - 1);
    audio_play_sound_on(global::sound_em, ds_list_find_value(sound_list_shoot, k), 0, 100);
  } else {
    audio_play_sound_on(global::sound_em, kRobotShotSound, 0, 100);
  }
  lead_and_spread();
  const Value shot = instance_create_layer(x, y - center_y, "Instances", big ? obj_missile : obj_bullet);
  attack_angle = attack_angle + angle_spread;
  set_projectile(shot, attack_speed);
  scr_create_sound(bullet_loudness, x, y, 2, id, 1, 1);
  bullet_cooldown = bullet_cooldown_def;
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
    if (player_distance() > shoot_range + 10) {
      chase(move_speed_def);
      draw_shock = 0;
    } else if (attack_steps > attack_rand) {
      sidestep();
    } else {
      if (!five_point_aim()) { lose_sight(); return true; }
      has_shot = 1;
      attack_angle = point_direction(x, y - center_y, attack_x, attack_y);
      const Value bolt = instance_create_layer(attack_x, attack_y, "Instances", obj_bullet);
      set_projectile(bolt, 1);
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

// The shot steps the ranged guards and the robots share (see Gunfire.h).
#include "game/enemies/Gunfire.h"
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(sound_em);
KW_INSTANCE_VARS(bullet_cooldown, bullet_cooldown_def, bullet_spread, smoke_spread, angle_spread, bullet_loudness,
                 attack_speed, damage, center_y, move_speed_def, grid, path, attack_steps, attack_rand, attack_x,
                 attack_y, attack_distance, attack_time, attack_angle, sound_list_shoot, move_speed, creator,
                 creator_id, aura_light_alpha, aura_light_update, duration);
KW_BUILTIN_VARS(x, y, id, alarm, room_speed, hspeed, vspeed, direction, speed);
KW_FUNCTIONS(instance_exists, instance_create_layer, collision_line, point_distance, point_direction, random_range,
             irandom_range, choose, ds_list_size, ds_list_find_value, audio_play_sound_on, mp_grid_path, path_start,
             path_end, path_set_kind, path_set_precision);
KW_SCRIPTS(scr_create_sound);
KW_OBJECTS(obj_player_parent, obj_smoke_new);

namespace {

constexpr int kHostileNoise = 2;

}  // namespace

// Measured from the raised point that shots also leave from, not from the feet. A player instance
// must exist, since its position is read unchecked.
Value gunfire_player_distance() {
  return point_distance(x, y - center_y, x.of(obj_player_parent), y.of(obj_player_parent));
}

// Rebuilds the path from the current position on each call. Setting the step count to half of
// attack_rand means a sidestep has to wait for the other half: with attack_rand at 40 the count
// restarts at 20 and must pass 40.
void gunfire_chase(const Value& walk_speed) {
  path_end();
  mp_grid_path(grid, path, x, y, x.of(obj_player_parent), y.of(obj_player_parent), 1);
  path_start(path, walk_speed, 0, 0);
  path_set_kind(path, 0);
  path_set_precision(path, 8);
  attack_steps = attack_rand / 2;
}

// Each axis moves at least 15 and at most 30 pixels, so the goal is never the present spot. The
// wait before the next sidestep is drawn anew, 30 to 60 steps at a room_speed of 60.
void gunfire_sidestep() {
  path_end();
  // Each distance is drawn before its sign: the operands of * could go either way.
  const Value distance_x = random_range(15, 30);
  const Value dx = distance_x * choose(-1, 1);
  const Value distance_y = random_range(15, 30);
  const Value dy = distance_y * choose(-1, 1);
  mp_grid_path(grid, path, x, y, x + dx, y + dy, 1);
  path_start(path, move_speed_def / 1.5, 0, 0);
  attack_steps = 0;
  attack_rand = room_speed * random_range(0.5, 1);
}

// At exactly chase_beyond the chase no longer applies. In range with the count not yet past
// attack_rand, the current path simply runs on.
void gunfire_chase_or_sidestep(const Value& chase_beyond) {
  if (gunfire_player_distance() > chase_beyond) {
    gunfire_chase(move_speed_def / 1.5);
  } else if (attack_steps > attack_rand) {
    gunfire_sidestep();
  }
}

void gunfire_flash(const Value& light) {
  if (!instance_exists(light)) return;
  // Inside this block alarm and duration are the light's own, so a repeated call restarts its
  // countdown.
  with (light) {
    aura_light_alpha = 1;
    alarm[0] = duration;
    aura_light_update = 1;
  }
}

// Call before gunfire_lead_and_spread, which moves the aim point tested here and adds smoke_spread
// to the shot's error.
void gunfire_smoke_scatter() {
  const bool throughSmoke = collision_line(x, y - center_y, attack_x, attack_y, obj_smoke_new, 0, 1) != noone;
  smoke_spread = throughSmoke ? random_range(-20, 20) : Value(0);
}

void gunfire_shot_sound_from_list() {
  const Value k = irandom_range(0, ds_list_size(sound_list_shoot) - 1);
  audio_play_sound_on(global::sound_em, ds_list_find_value(sound_list_shoot, k), 0, 100);
}

// Leads by half the player's travel during the flight: 200 pixels at attack_speed 10 take 20
// steps, so an hspeed of 4 shifts the aim by 40. The shift is written back to attack_x and
// attack_y, so set them afresh before each call.
void gunfire_lead_and_spread() {
  attack_distance = point_distance(x, y - center_y, attack_x, attack_y);
  attack_time = attack_distance / attack_speed;
  attack_x = attack_x + attack_time * hspeed.of(obj_player_parent) / 2;
  attack_y = attack_y + attack_time * vspeed.of(obj_player_parent) / 2;
  attack_angle = point_direction(x, y - center_y, attack_x, attack_y);
  angle_spread = random_range(-bullet_spread, bullet_spread) + smoke_spread;
}

void gunfire_set_projectile(const Value& shot, const Value& shot_speed) {
  direction.of(shot) = attack_angle;
  move_speed.of(shot) = attack_speed;
  speed.of(shot) = shot_speed;
  damage.of(shot) = damage;
  creator.of(shot) = id;
  creator_id.of(shot) = id;
}

void gunfire_release(const Value& object) {
  const Value shot = instance_create_layer(x, y - center_y, "Instances", object);
  // The spread goes in before the angle is copied to the shot. It stays in attack_angle, so a
  // second release without a new aim would add it again.
  attack_angle = attack_angle + angle_spread;
  gunfire_set_projectile(shot, attack_speed);
  scr_create_sound(bullet_loudness, x, y, kHostileNoise, id, 1, 1);
  bullet_cooldown = bullet_cooldown_def;
}

}  // namespace xyl

// The gunfire of the human ranged guards, one step of the attack state for an `attack_desig` of
// "ranged": a volley when the cooldown is over, else a reload when the clip is empty, then the
// cooldown's countdown. Before each bullet the guard decides again whether to chase, sidestep or
// hold its path and checks its line of fire; a blocked line sends it back to the chase at once,
// which ends the step early.
#include "game/enemies/EnemyAttackSections.h"
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(sound_em);
KW_INSTANCE_VARS(bullet_cooldown, bullet_cooldown_def, reloading, ammo_clip, ammo_capacity, reload_speed,
                 bullet_amount, bullet_spread, smoke_spread, angle_spread, bullet_loudness, attack_speed, damage,
                 center_y, move_speed_def, grid, path, attack_steps, attack_rand, px, py, attack_x, attack_y,
                 attack_distance, attack_time, attack_angle, shoot_sprite_index, shoot_sprite_speed,
                 shoot_sprite_flag, shoot_light, aura_light_alpha, duration, aura_light_update, sound_list_shoot,
                 has_shot, state, move_speed, creator, creator_id);
KW_BUILTIN_VARS(x, y, id, alarm, image_speed, room_speed, hspeed, vspeed, direction, speed);
KW_FUNCTIONS(point_distance, point_direction, collision_line, instance_create_layer, instance_exists, mp_grid_path,
             path_start, path_end, path_set_kind, path_set_precision, random_range, irandom_range, choose,
             ds_list_size, ds_list_find_value, audio_play_sound_on);
KW_SCRIPTS(scr_find_player_hitbox, scr_create_sound);
KW_OBJECTS(obj_player_parent, obj_bullet, obj_bullet_collision_block, obj_smoke_new);

namespace {

constexpr int kAggro = 35;           // scr_aggro_state
constexpr double kChaseBeyond = 250;  // whatever the guard's shoot_range
constexpr int kHostileNoise = 2;

// Chase a player who is far off, else step aside now and then; the path in hand goes on otherwise.
void move_for_shot() {
  const Value muzzleY = y - center_y;
  const Value playerX = x.of(obj_player_parent);
  const Value playerY = y.of(obj_player_parent);
  if (point_distance(x, muzzleY, playerX, playerY) > kChaseBeyond) {
    path_end();
    mp_grid_path(grid, path, x, y, playerX, playerY, true);
    path_start(path, move_speed_def / 1.5, 0, false);
    path_set_kind(path, 0);
    path_set_precision(path, 8);
    attack_steps = attack_rand / 2;
  } else if (attack_steps > attack_rand) {
    path_end();
    const Value dx = random_range(15, 30) * choose(-1, 1);
    const Value dy = random_range(15, 30) * choose(-1, 1);
    mp_grid_path(grid, path, x, y, x + dx, y + dy, true);
    path_start(path, move_speed_def / 1.5, 0, false);
    attack_steps = 0;
    attack_rand = room_speed * random_range(0.5, 1);
  }
}

void flash_muzzle() {
  if (!instance_exists(shoot_light)) return;
  aura_light_alpha.of(shoot_light) = 1;
  alarm.of(shoot_light)[0] = duration.of(shoot_light);
  aura_light_update.of(shoot_light) = 1;
}

// One bullet of a volley; false when the line of fire is blocked and the guard gives up.
bool shoot() {
  shoot_sprite_index = shoot_sprite_speed;
  shoot_sprite_flag = 1;
  scr_find_player_hitbox();
  move_for_shot();
  const Value muzzleY = y - center_y;
  if (collision_line(x, muzzleY, px, py, obj_bullet_collision_block, false, true) != noone) {
    state = kAggro;
    has_shot = 0;
    return false;
  }
  attack_x = px;
  attack_y = py;
  flash_muzzle();
  image_speed = 0;
  has_shot = 1;
  const bool throughSmoke = collision_line(x, muzzleY, attack_x, attack_y, obj_smoke_new, false, true) != noone;
  smoke_spread = throughSmoke ? random_range(-20, 20) : Value(0);
  const Value k = irandom_range(0, ds_list_size(sound_list_shoot) - 1);
  audio_play_sound_on(global::sound_em, ds_list_find_value(sound_list_shoot, k), false, 100);
  // Lead a moving player by half the bullet's flight.
  attack_distance = point_distance(x, muzzleY, attack_x, attack_y);
  attack_time = attack_distance / attack_speed;
  attack_x = attack_x + attack_time * hspeed.of(obj_player_parent) / 2;
  attack_y = attack_y + attack_time * vspeed.of(obj_player_parent) / 2;
  attack_angle = point_direction(x, muzzleY, attack_x, attack_y);
  angle_spread = random_range(-bullet_spread, bullet_spread) + smoke_spread;
  const Value bullet = instance_create_layer(x, muzzleY, "Instances", obj_bullet);
  attack_angle = attack_angle + angle_spread;
  direction.of(bullet) = attack_angle;
  move_speed.of(bullet) = attack_speed;
  speed.of(bullet) = attack_speed;
  damage.of(bullet) = damage;
  creator.of(bullet) = id;
  creator_id.of(bullet) = id;
  scr_create_sound(bullet_loudness, x, y, kHostileNoise, id, 1, 1);
  bullet_cooldown = bullet_cooldown_def;
  return true;
}

}  // namespace

bool enemy_attack_ranged() {
  if (bullet_cooldown < 1 && reloading == 0 && ammo_clip > 0) {
    // One charge of the clip per volley, however many bullets it has.
    for (Value i = 0; i < bullet_amount; i = i + 1) {
      if (!shoot()) return true;
    }
    ammo_clip = ammo_clip - 1;
  } else if (ammo_clip < 1 && reloading == 0 && ammo_capacity > 0) {
    reloading = 1;
    alarm[3] = reload_speed;
  }
  bullet_cooldown = bullet_cooldown - 1;
  if (bullet_cooldown < 1) bullet_cooldown = 0;
  return false;
}

}  // namespace xyl

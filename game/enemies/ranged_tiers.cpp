// The three ranged tier parents: the tier's hit points, gun, clip, cooldowns, speeds and sight on
// top of the enemy parent's defaults, the muzzle-flash light each guard carries, the shooting
// animation's counter, the end of a reload, and the drawing of the shooting stance. Tiers 2 and 3
// also build a default look that their guards replace.
#include <array>

#include "game/enemies/RangedGuard.h"
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(targetting, pause);
KW_INSTANCE_VARS(hp_max, hp, melee_stun_duration_enemy, damage, impact_sound_index, attack_desig, aggroed, has_shot,
                 attack_speed, move_speed_def, image_speed_def, shoot_light, aura_light_alpha, creator, ammo_clip,
                 ammo_clip_size, ammo_capacity, reloading, ammo_diff, bullet_cooldown_def, bullet_cooldown_aggro,
                 bullet_cooldown, bullet_spread, angle_spread, bullet_amount, bullet_loudness, center_y, height,
                 shoot_sprite_frames, shoot_sprite_speed, shoot_sprite_index, shoot_sprite_flag, sight_angle_def,
                 sight_angle_investigate, sight_angle, state, sprite_list_idle, sprite_list, sprite_list_arm_shoot,
                 sprite_list_gun_shoot, sprite_list_walk_shoot, sprite_list_base_shoot, sprite_body, sprite_death,
                 sound_list_shoot);
KW_BUILTIN_VARS(id, image_speed, room_speed);
KW_FUNCTIONS(instance_create_layer, round, power, min, ds_list_create, ds_list_add);
KW_SCRIPTS(scr_shoot_sprite_enemy, scr_shoot_sprite_enemy_rifle);
KW_OBJECTS(obj_Aura_Bullet_Light);

namespace {

constexpr int kAttack = 36;  // scr_enemy_attack_state_list

using Facings = std::array<int, 4>;  // right, up, left, down

constexpr Facings kIdle = {405, 406, 407, 408};
constexpr Facings kWalking = {401, 402, 403, 404};
constexpr Facings kTier2Arm = {395, 395, 396, 396};
constexpr Facings kTier3Arm = {447, 447, 448, 448};
constexpr Facings kGun = {397, 398, 399, 400};
constexpr Facings kWalkShoot = {391, 392, 393, 394};
constexpr Facings kBaseShoot = {387, 388, 389, 390};
constexpr int kDefaultBody = 409;
constexpr int kTier2Death = 410;
constexpr Facings kRifleShots = {106, 107, 108, 109};

Value list_of(const Facings& items) {
  const Value list = ds_list_create();
  for (int item : items) ds_list_add(list, item);
  return list;
}

// Fewer stun steps for sturdier guards; the exponent is the fifteen-threes double, not a third.
void set_hit_points(int most) {
  hp_max = most;
  hp = hp_max;
  melee_stun_duration_enemy = round(Value(88.26) / power(hp_max, 0.333333333333333));
}

void set_gun(int bulletDamage, int impactFrame) {
  damage = bulletDamage;
  impact_sound_index = impactFrame;
  attack_desig = "ranged";
  aggroed = 0;
  has_shot = 0;
  attack_speed = 10;
}

void set_clip(int clip, int spare) {
  ammo_clip = clip;
  ammo_clip_size = 5;
  ammo_capacity = spare;
  reloading = 0;
}

void set_cooldowns(const Value& between) {
  bullet_cooldown_def = between;
  bullet_cooldown_aggro = room_speed / 6;
  bullet_cooldown = bullet_cooldown_def;
}

void set_volley(int spread, int bullets, int bodyHeight) {
  bullet_spread = spread;
  angle_spread = 0;
  bullet_amount = bullets;
  bullet_loudness = 225;
  center_y = 28;
  height = bodyHeight;
}

// The flash starts dark at a corner of the room; it follows the guard from its own first step.
void make_shoot_light() {
  shoot_light = instance_create_layer(100, 100, "lights_point", obj_Aura_Bullet_Light);
  aura_light_alpha.of(shoot_light) = 0;
  creator.of(shoot_light) = id;
}

// Sized so that the animation ends before the next volley is due.
void set_shooting_animation(int frames) {
  shoot_sprite_frames = frames;
  shoot_sprite_speed = round(bullet_cooldown_def / (shoot_sprite_frames + 1));
  shoot_sprite_index = 0;
  shoot_sprite_flag = 0;
}

void set_sight(int calm, int investigating) {
  sight_angle_def = calm;
  sight_angle_investigate = investigating;
  sight_angle = sight_angle_def;
}

void build_default_look(const Facings& arm) {
  sprite_list_idle = list_of(kIdle);
  sprite_list = list_of(kWalking);
  sprite_list_arm_shoot = list_of(arm);
  sprite_list_gun_shoot = list_of(kGun);
  sprite_list_walk_shoot = list_of(kWalkShoot);
  sprite_list_base_shoot = list_of(kBaseShoot);
}

// Tiers 2 and 3 show the rifle exactly while attacking, fired or not.
void rifle_guard_draw() {
  if (state == kAttack) {
    scr_shoot_sprite_enemy_rifle(sprite_list_base_shoot, sprite_list_walk_shoot, sprite_list_walk_shoot,
                                 sprite_list_arm_shoot, sprite_list_gun_shoot);
  } else {
    event_inherited();
  }
}

}  // namespace

// The shooting animation runs from a volley until its counter has passed the last frame, held
// while the world stands still; the state script, run last, may restart it.
void ranged_guard_step() {
  if (shoot_sprite_index > shoot_sprite_speed * shoot_sprite_frames) {
    shoot_sprite_flag = 0;
    shoot_sprite_index = 0;
  }
  if (shoot_sprite_flag && global::targetting != 1 && global::pause != 1) shoot_sprite_index = shoot_sprite_index + 1;
  event_inherited();
}

// The reload is over: the clip is topped up as far as the spare shots reach.
void ranged_guard_reloaded() {
  reloading = 0;
  ammo_diff = ammo_clip_size - ammo_clip;
  const Value refill = min(ammo_diff, ammo_capacity);
  ammo_clip = ammo_clip + refill;
  ammo_capacity = ammo_capacity - refill;
}

// Tier 1 holds its stance for as long as its last shot had a clear line.
void pistol_guard_draw() {
  if (has_shot) {
    scr_shoot_sprite_enemy(sprite_list_base_shoot, sprite_list_walk_shoot, sprite_list_walk_shoot,
                           sprite_list_arm_shoot);
  } else {
    event_inherited();
  }
}

KW_EVENT(obj_enemy_ranged_t1_parent, Create_0) {
  event_inherited();
  set_hit_points(25);
  set_gun(10, 5);
  make_shoot_light();
  set_clip(5000, 100);
  set_cooldowns(room_speed / 1.5);
  set_volley(0, 1, 45);
  set_shooting_animation(6);
  set_sight(60, 80);
}

KW_EVENT(obj_enemy_ranged_t2_parent, Create_0) {
  event_inherited();
  move_speed_def = 2.5;
  set_hit_points(40);
  set_gun(18, 3);
  set_clip(5000, 100);
  set_cooldowns(room_speed / 1.5);
  set_volley(3, 5, 48);
  make_shoot_light();
  set_shooting_animation(12);
  build_default_look(kTier2Arm);
  sprite_body = kDefaultBody;
  sprite_death = kTier2Death;
  sound_list_shoot = list_of(kRifleShots);
}

KW_EVENT(obj_enemy_ranged_t3_parent, Create_0) {
  event_inherited();
  set_hit_points(55);
  set_gun(5, 5);
  move_speed_def = 3;
  image_speed_def = move_speed_def / (move_speed_def * 1.75);
  image_speed = image_speed_def / move_speed_def;
  set_clip(5, 1000000);
  set_cooldowns(room_speed / 8);
  set_volley(3, 5, 50);
  make_shoot_light();
  set_shooting_animation(6);
  set_sight(80, 100);
  build_default_look(kTier3Arm);
  sprite_body = kDefaultBody;
  sound_list_shoot = list_of(kRifleShots);
}

KW_EVENT(obj_enemy_ranged_t1_parent, Step_0) { ranged_guard_step(); }
KW_EVENT(obj_enemy_ranged_t2_parent, Step_0) { ranged_guard_step(); }
KW_EVENT(obj_enemy_ranged_t3_parent, Step_0) { ranged_guard_step(); }

KW_EVENT(obj_enemy_ranged_t1_parent, Alarm_3) { ranged_guard_reloaded(); }
KW_EVENT(obj_enemy_ranged_t2_parent, Alarm_3) { ranged_guard_reloaded(); }
KW_EVENT(obj_enemy_ranged_t3_parent, Alarm_3) { ranged_guard_reloaded(); }

KW_EVENT(obj_enemy_ranged_t1_parent, Draw_0) { pistol_guard_draw(); }

KW_EVENT(obj_enemy_ranged_t2_parent, Draw_0) { rifle_guard_draw(); }
KW_EVENT(obj_enemy_ranged_t3_parent, Draw_0) { rifle_guard_draw(); }

}  // namespace xyl

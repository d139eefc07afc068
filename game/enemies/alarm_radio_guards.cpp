// The alarm-runner and the radio guard: two single-shot ranged guards with a tint of their own and
// their own reload. The alarm-runner can be sent to an alarm panel; arrived, it stands while a
// small bar under it empties, then sets off every panel paired with it and turns on the player.
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(hp_max, hp, damage, attack_desig, designation, enemy_type, aggroed, ammo_clip, ammo_clip_size,
                 ammo_capacity, ammo_diff, reloading, bullet_cooldown_def, bullet_cooldown_aggro, bullet_cooldown,
                 bullet_spread, angle_spread, bullet_amount, bullet_loudness, center_y, height, alarm_press_time,
                 sprite_list_idle, sprite_list, sprite_body, alarm_id, on, active, checked, state, attack_speed,
                 has_shot, shoot_light, aura_light_alpha, creator, shoot_sprite_frames, shoot_sprite_speed,
                 shoot_sprite_index, shoot_sprite_flag, sound_list_shoot);
KW_BUILTIN_VARS(x, y, id, room_speed, image_blend, alarm);
KW_FUNCTIONS(ds_list_create, ds_list_add, ds_list_destroy, min, round, draw_healthbar, make_colour_rgb,
             instance_create_layer);
KW_OBJECTS(obj_alarm, obj_Aura_Bullet_Light);

namespace {

constexpr int kAggro = 35;   // scr_aggro_state
constexpr int kStunned = 177;  // scr_stunned_state
constexpr int kFuchsia = 16711935;
constexpr int kTeal = 8421376;
constexpr int kBodySprite = 70;
constexpr int kFirstShotSound = 106;
constexpr int kLastShotSound = 109;

Value facing_list(int right, int up, int left, int down) {
  const Value list = ds_list_create();
  for (int sprite : {right, up, left, down}) ds_list_add(list, sprite);
  return list;
}

void set_guard(int most, int bullet_damage) {
  hp_max = most;
  hp = hp_max;
  damage = bullet_damage;
  attack_desig = "ranged";
  designation = "enemy";
}

void set_gun_and_looks() {
  aggroed = 0;
  ammo_clip = 500;  // far past the clip size: 500 volleys before the first reload
  ammo_clip_size = 5;
  ammo_capacity = 100;
  reloading = 0;
  bullet_cooldown_def = 30;
  bullet_cooldown_aggro = 10;
  bullet_cooldown = bullet_cooldown_def;
  bullet_spread = 2;
  angle_spread = 0;
  bullet_amount = 1;
  bullet_loudness = 225;
  center_y = 28;
  height = 40;
}

void set_look() {
  sprite_list_idle = facing_list(68, 70, 69, 71);
  sprite_body = kBodySprite;
}

// What the ranged attack reads and these two guards are not given: the first ranged tier's bullet
// speed, gunshots, muzzle light and shooting animation. They have no walking sprites of their own,
// so they walk showing their standing ones.
void set_shooting_values() {
  sprite_list = facing_list(68, 70, 69, 71);
  attack_speed = 10;
  has_shot = 0;
  shoot_light = instance_create_layer(100, 100, "lights_point", obj_Aura_Bullet_Light);
  aura_light_alpha.of(shoot_light) = 0;
  creator.of(shoot_light) = id;
  shoot_sprite_frames = 6;
  shoot_sprite_speed = round(bullet_cooldown_def / (shoot_sprite_frames + 1));
  shoot_sprite_index = 0;
  shoot_sprite_flag = 0;
  sound_list_shoot = ds_list_create();
  for (int sound = kFirstShotSound; sound <= kLastShotSound; ++sound) ds_list_add(sound_list_shoot, sound);
}

void reload() {
  reloading = 0;
  ammo_diff = ammo_clip_size - ammo_clip;
  ammo_clip = ammo_clip + min(ammo_diff, ammo_capacity);
  ammo_capacity = ammo_capacity - min(ammo_diff, ammo_capacity);
}

void free_lists() {
  ds_list_destroy(sprite_list_idle);
  ds_list_destroy(sprite_list);
  ds_list_destroy(sound_list_shoot);
}

}  // namespace

KW_EVENT(obj_enemy_alarm, Create_0) {
  event_inherited();
  set_guard(25, 18);
  enemy_type = "alarm";
  set_gun_and_looks();
  alarm_press_time = room_speed * Value(1);
  set_look();
  // Panels start with alarm_id 0, so a runner starts paired with them; a room may pair it otherwise.
  alarm_id = 0;
  set_shooting_values();
}

KW_EVENT(obj_enemy_radio, Create_0) {
  event_inherited();
  set_guard(30, 20);
  set_gun_and_looks();
  set_look();
  set_shooting_values();
}

KW_EVENT(obj_enemy_alarm, Alarm_3) { reload(); }
KW_EVENT(obj_enemy_radio, Alarm_3) { reload(); }

KW_EVENT(obj_enemy_alarm, Step_2) {
  event_inherited();
  image_blend = kFuchsia;
}

KW_EVENT(obj_enemy_radio, Step_2) {
  event_inherited();
  image_blend = kTeal;
}

// The guards have no shooting pose of their own: in the attack state too they are drawn as at any
// other time.
KW_EVENT(obj_enemy_alarm, Draw_0) {
  event_inherited();
  if (alarm[1] != -1) {
    const Value amber = make_colour_rgb(250, 189, 47);
    draw_healthbar(x - Value(10), y + Value(10), x + Value(10), y + Value(12), Value(100) / alarm_press_time * alarm[1],
                   0, amber, amber, 0, 1, 1);
  }
}

KW_EVENT(obj_enemy_radio, Draw_0) { event_inherited(); }

// The press: every panel paired with this guard goes off, or is spent when unpowered.
KW_EVENT(obj_enemy_alarm, Alarm_1) {
  // A stun calls the press off in its stunned steps, but alarms run before the Step: one that lands
  // with two steps of the press left would otherwise ring the alarm and end the stun at once.
  if (state == kStunned) return;
  const Value pairing = alarm_id;
  with (obj_alarm) {
    if (alarm_id == pairing) {
      if (on) active = 1;
      else checked = 1;
    }
  }
  state = kAggro;
}

KW_EVENT(obj_enemy_alarm, CleanUp_0) {
  event_inherited();
  free_lists();
}

KW_EVENT(obj_enemy_radio, CleanUp_0) {
  event_inherited();
  free_lists();
}

}  // namespace xyl

// State 5, scr_shoot_state: the gun. Each run makes at most one trigger pull (or Dodor's electro
// shot, or the start of a reload), moves the character through the attack engine, and hands back
// to the state it interrupted once neither the shoot input nor a conversation's shooting holds it.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(controller, sound_em);
KW_INSTANCE_VARS(state, stored_state, shoot_key, target_key, dialogue_kill_shoot, dialogue_shoot_target_x,
                 dialogue_shoot_target_y, dialogue_kill_shoot_index, dialogue_kill_shoot_threshold, bullet_cooldown,
                 bullet_cooldown_def, ammo_clip, ammo_capacity, reloading, reload_time, reload_sound, bullet_amount,
                 bullet_spread, angle_spread, attack_angle, stick_angle, shoot_height, attack_speed, ranged_damage,
                 target_damage, bullet_loudness, bullet_shake, shoot_light, shoot_sprite_index, shoot_sprite_flag,
                 shoot_sprite_speed, sound_list_shoot, sound_list_electro_shoot, blast_kill_list, invisible,
                 shadow_strike, invisibility_cooldown, speed_mult, move_speed_def, move_speed_stealth, image_speed_def,
                 image_speed_stealth, noise_level_def, stim_speed, shot_duration, shake, aura_light_alpha,
                 aura_light_update, duration, move_speed, damage, creator, lethal, create_sound);
KW_BUILTIN_VARS(image_speed, x, y, id, mouse_x, mouse_y, room_speed, alarm, direction, speed, sprite_index);
KW_FUNCTIONS(instance_exists, instance_create_layer, random_range, irandom_range, point_direction, ds_list_create,
             ds_list_destroy, ds_list_size, ds_list_find_value, ds_exists, audio_play_sound_on);
KW_SCRIPTS(scr_movement_engine_attack, scr_create_sound);
KW_OBJECTS(obj_spider, obj_ziv, obj_bullet, obj_player_camera);
KW_CONSTANTS(ds_type_list);

namespace {

constexpr int kMoveState = 0;       // scr_move_state
constexpr int kStealthState = 3;    // scr_stealth_state
constexpr int kShootState = 5;      // scr_shoot_state
constexpr int kElectroSprite = 706;

// A uniformly chosen sound of the list, played once on the effects emitter.
void play_one_of(const Value& list) {
  const Value sound = ds_list_find_value(list, irandom_range(0, ds_list_size(list) - 1));
  audio_play_sound_on(global::sound_em, sound, 0, 100);
}

void shake_cameras() {
  const Value strength = bullet_shake;
  with (obj_player_camera) shake = strength;
}

// The direction from the muzzle to a point.
Value aim_at(const Value& px, const Value& py) { return point_direction(x, y - shoot_height, px, py); }

// A bullet at the muzzle, its aim turned by this bullet's spread.
Value make_bullet() {
  angle_spread = random_range(-bullet_spread, bullet_spread);
  const Value bullet = instance_create_layer(x, y - shoot_height, "Instances", obj_bullet);
  attack_angle = attack_angle + angle_spread;
  return bullet;
}

void trigger_pull() {
  if (instance_exists(obj_spider) && invisible && !shadow_strike) {
    invisible = 0;
    alarm[4] = -1;
    alarm[5] = invisibility_cooldown;
    speed_mult = 1;
  }
  play_one_of(sound_list_shoot);
  if (instance_exists(obj_ziv)) {
    // The list of the previous shot has served its achievement test: it is released here rather
    // than left behind for every shot of the level.
    if (blast_kill_list.is_set() && ds_exists(blast_kill_list, ds_type_list)) ds_list_destroy(blast_kill_list);
    blast_kill_list = ds_list_create();
  }
  for (Value i = 0; i < bullet_amount; i += 1) {
    shoot_sprite_index = shoot_sprite_speed;
    shoot_sprite_flag = 1;
    scr_create_sound(bullet_loudness, x, y, 2, id, 1, 1);
    shake_cameras();
    if (global::controller == 1 && dialogue_kill_shoot == 0) {
      attack_angle = stick_angle;
    } else if (dialogue_kill_shoot == 1) {
      attack_angle = aim_at(dialogue_shoot_target_x, dialogue_shoot_target_y);
    } else {
      attack_angle = aim_at(mouse_x, mouse_y);
    }
    if (instance_exists(shoot_light)) {
      with (shoot_light) {
        aura_light_alpha = 1;
        alarm[0] = duration;
        aura_light_update = 1;
      }
    }
    const Value bullet = make_bullet();
    const Value angle = attack_angle;
    const Value bullet_speed = attack_speed;
    const Value bullet_damage = ranged_damage;
    const Value shooter = id;
    with (bullet) {
      direction = angle;
      move_speed = bullet_speed;
      speed = bullet_speed;
      damage = bullet_damage;
      creator = shooter;
    }
  }
  ammo_clip = ammo_clip - 1;
  bullet_cooldown = bullet_cooldown_def;
  if (dialogue_kill_shoot_index >= dialogue_kill_shoot_threshold) dialogue_kill_shoot = 0;
  dialogue_kill_shoot_index = dialogue_kill_shoot_index + 1;
}

// Dodor's electro shot: one stunning bullet, no noise, no clip, no cooldown.
void electro_shot() {
  play_one_of(sound_list_electro_shoot);
  shoot_sprite_index = shoot_sprite_speed;
  shoot_sprite_flag = 1;
  shake_cameras();
  if (global::controller == 1) {
    attack_angle = stick_angle;
  } else {
    attack_angle = aim_at(mouse_x, mouse_y);
  }
  const Value bullet = make_bullet();
  const Value angle = attack_angle;
  const Value bullet_speed = attack_speed;
  const Value bullet_damage = target_damage;
  const Value shooter = id;
  with (bullet) {
    direction = angle;
    sprite_index = kElectroSprite;
    move_speed = bullet_speed;
    speed = bullet_speed;
    create_sound = 0;
    lethal = 0;
    damage = bullet_damage;
    creator = shooter;
  }
}

void reload_check() {
  if (ammo_clip < 1 && reloading == 0 && ammo_capacity > 0) {
    audio_play_sound_on(global::sound_em, reload_sound, 0, 10);
    reloading = 1;
    alarm[3] = room_speed * reload_time;
  }
}

}  // namespace

KW_SCRIPT(scr_shoot_state) {
  image_speed = 2;
  if (shoot_key || dialogue_kill_shoot) {
    if (bullet_cooldown < 1 && reloading == 0 && ammo_clip > 0) trigger_pull();
  } else if (target_key) {
    electro_shot();
  } else {
    reload_check();
  }
  if (stored_state != kStealthState) {
    scr_movement_engine_attack(move_speed_def * stim_speed * speed_mult, image_speed_def, noise_level_def);
  } else {
    scr_movement_engine_attack(move_speed_stealth * stim_speed * speed_mult, image_speed_stealth, 0);
  }
  if (shoot_key == 0 && dialogue_kill_shoot == 0) {
    alarm[11] = room_speed * shot_duration;
    // A shot whose state to go back to is this one would hold the character in it for good: that
    // shot ends in the walk.
    state = stored_state == kShootState ? Value(kMoveState) : Value(stored_state);
  }
  return 0;
}

}  // namespace xyl

// State 1, scr_charge_state: Ziv's dash to his charge mark, carrying its hit volume and leaving
// afterimages, ended by a closing swing once the mark is reached or gone.
#include "game/player/ChargeState.h"

#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(ziv_e2_flag);
KW_INSTANCE_VARS(state, move_speed_def, noise_level, charge_shake, shoot_height, move_angle, dash, speed_mult,
                 momentum_duration, has_shot, has_melee, can_melee, melee_cooldown, reloading, reload_sound, attacked,
                 attack_x, attack_y, charge_start_x, charge_start_y, attack_angle, melee_right_switch,
                 melee_up_switch, melee_left_switch, melee_down_switch, boxing, shake, creator);
KW_BUILTIN_VARS(image_speed, sprite_index, image_index, x, y, xprevious, yprevious, id, alarm);
KW_FUNCTIONS(mp_potential_settings, mp_potential_step, instance_exists, instance_create_layer, instance_create_depth,
             instance_destroy, point_direction, point_distance, audio_stop_sound);
KW_OBJECTS(obj_charge_target, obj_charge_hitbox, obj_blur_effect, obj_player_camera);

namespace {

constexpr int kAttackState = 4;  // scr_attack_state

// The dash pose of the direction moved: up, left, down, right.
void dash_sprite() {
  // Angles run counterclockwise with 90 pointing up. Up and down get 40 degrees each, left and
  // right 140, so 45 still shows the right pose and 70 the up pose. The right sector spans 0 and
  // needs two ranges.
  if (move_angle >= 70 && move_angle < 110) sprite_index = 263;
  if (move_angle >= 110 && move_angle < 250) sprite_index = 264;
  if (move_angle >= 250 && move_angle < 290) sprite_index = 265;
  if ((move_angle >= 290 && move_angle < 360) || (move_angle >= 0 && move_angle < 70)) sprite_index = 262;
}

void dash_step(const Value& dash_speed) {
  // Made once, on the first step of the dash; later steps find it and skip this.
  if (!instance_exists(obj_charge_hitbox)) {
    const Value hitbox = instance_create_layer(x, y - shoot_height, "Instances", obj_charge_hitbox);
    creator.of(hitbox) = id;
  }
  // A charge cut short before its end leaves its mark behind; this charge's own mark is the
  // newest one.
  Value mark = noone;
  with (obj_charge_target) {
    if (mark == noone || id > mark) mark = id;
  }
  // The caller has checked that a mark exists, so mark is a real instance here.
  const Value target_x = x.of(mark);
  const Value target_y = y.of(mark);
  mp_potential_step(target_x, target_y, dash_speed, 0);
  // Taken from the movement actually made, since the steering may bend around obstacles.
  move_angle = point_direction(xprevious, yprevious, x, y);
  dash_sprite();
  dash = instance_create_depth(x, y, 0, obj_blur_effect);
  sprite_index.of(dash) = sprite_index;
  image_index.of(dash) = image_index;
  // Destroying every mark, leftovers included, is what ends the dash: the next step finds none and
  // runs charge_state_end.
  if (point_distance(x, y, target_x, target_y) < 1) {
    instance_destroy(obj_charge_target);
    instance_destroy(obj_charge_hitbox);
    alarm[1] = 1;
    if (global::ziv_e2_flag) {
      speed_mult = 1.15;
      alarm[2] = momentum_duration;
    }
  }
}

}  // namespace

void charge_state_end() {
  if (instance_exists(obj_charge_hitbox)) instance_destroy(obj_charge_hitbox);
  if (global::ziv_e2_flag) {
    speed_mult = 1.25;
    alarm[2] = momentum_duration;
  }
  has_shot = 0;
  can_melee = 0;
  alarm[9] = melee_cooldown;
  // An alarm of -1 is off, so the interrupted reload's alarm does not fire later.
  if (reloading == 1) {
    audio_stop_sound(reload_sound);
    reloading = 0;
    alarm[3] = -1;
  }
  attacked = 0;
  attack_x = x;
  attack_y = y;
  // The swing follows the whole charge, not its last step. A start at (100, 130) is taken as (100,
  // 100), so an end at (200, 100) gives 0.
  attack_angle = point_direction(charge_start_x, charge_start_y - 30, x, y);
  melee_right_switch = 0;
  melee_up_switch = 1;
  melee_left_switch = 1;
  melee_down_switch = 1;
  has_melee = 1;
  // Outside boxing this overrides the 0 set above; while boxing, attacked stays 0.
  if (boxing == 0) attacked = 1;
  state = kAttackState;
}

KW_SCRIPT(scr_charge_state) {
  // These settings are shared by all instances, so they are set again before each step's movement.
  mp_potential_settings(360, 5, 5, 1);
  image_speed = 0;
  const Value dash_speed = move_speed_def * 3.5;
  noise_level = 100;
  // Copied to a local because inside the with block charge_shake would be looked up on the camera.
  const Value strength = charge_shake;
  with (obj_player_camera) shake = strength;
  if (instance_exists(obj_charge_target)) {
    dash_step(dash_speed);
  } else {
    charge_state_end();
  }
  return 0;
}

}  // namespace xyl

// obj_ziv's events after his Create: the charge (e) and the combat stim (q) with their costs and
// cooldowns, the armour that refills itself and bursts as reactive armour, the momentum after a
// charge, the end of a charge in a swing, his timers held while the world is halted, the end of a
// reload and the release of his lists.
#include "game/player/CharacterTimers.h"
#include "game/player/ChargeState.h"
#include "game/player/PlayerMovement.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(pause, targetting, controller, q_ability_keyboard, q_ability_controller, e_ability_keyboard,
           e_ability_controller, ziv_e1_flag, ziv_q1_flag, ziv_p2_flag, sound_em, expert_flag_temp);
KW_INSTANCE_VARS(charge_key, stim_key, allow_charge, allow_stim, energy, e_energy_cost, q_energy_cost, state,
                 stored_state, can_charge, charge_duration, charge_cooldown, charge_start_x, charge_start_y,
                 stick_angle, speed_mult, can_stim, stim, stim_speed, stim_speed_def, stim_duration, stim_cooldown,
                 stim_damage, stim_damage_bonus, stim_amount, stim_shake, damage, hp, armor, armor_def, armor_prev,
                 armor_cooldown, draw_reactive_armor, reactive_armor_index, reactive_armor_speed, armor_light,
                 shoot_height, reloading, reload_sound, creator, stun_enemy, sneak_attack_flag, shake, blast_kill_list,
                 sprite_list_pickup_idle, sprite_list_pickup_move, sprite_list_idle_sneak, sprite_list_base_sneak_melee,
                 sprite_list_melee_sneak_body, sprite_list_base_sneak_shoot, sprite_list_idle, sprite_list_stim,
                 sprite_list_walk, sprite_list_cinema_walk, sprite_list_run, sprite_list_base_melee,
                 sprite_list_walk_melee, sprite_list_run_melee, sprite_list_melee_body, sprite_list_base_shoot,
                 sprite_list_walk_shoot, sprite_list_run_shoot, sprite_list_arm_shoot, sprite_list_arm_sneak_shoot,
                 sprite_list_grenade);
KW_BUILTIN_VARS(x, y, id, alarm, room_speed, image_index, image_blend, image_alpha, image_xscale,
                image_yscale, hspeed, vspeed, mouse_x, mouse_y);
KW_FUNCTIONS(instance_exists, instance_create_layer, instance_create_depth, instance_destroy, audio_play_sound_on,
             audio_stop_sound, sprite_get_number, point_direction, lengthdir_x, lengthdir_y, ds_list_destroy);
KW_SCRIPTS(scr_check_key_pressed);
KW_OBJECTS(obj_damage, obj_charge_dust, obj_charge_target, obj_player_camera);

namespace {

constexpr int kChargeState = 1;    // scr_charge_state
constexpr int kStealthState = 3;   // scr_stealth_state
constexpr int kAttackState = 4;    // scr_attack_state
constexpr int kPickupState = 7;    // scr_pickup_state
constexpr int kDialogueState = 8;  // scr_dialogue_state
constexpr int kBurstSprite = 717;
constexpr int kWhite = 16777215;
constexpr double kChargeReach = 1000;  // pixels beyond the aim at which the charge mark lies

void reactive_armor_blast() {
  const Value blast = instance_create_layer(x, y - shoot_height, "Instances", obj_damage);
  damage.of(blast) = 10;
  creator.of(blast) = id;
  alarm.of(blast)[0] = 2;
  image_xscale.of(blast) = Value(image_xscale.of(blast)) * 2;
  image_yscale.of(blast) = Value(image_yscale.of(blast)) * 2;
  stun_enemy.of(blast) = 0;
  sneak_attack_flag.of(blast) = 0;
  draw_reactive_armor = 1;
  // The light is made with the upgrade; one gone since has nothing to show.
  if (instance_exists(armor_light)) {
    alarm.of(armor_light)[0] = room_speed / Value(2);
    image_alpha.of(armor_light) = 0.8;
  }
  audio_play_sound_on(global::sound_em, 58, 0, 10);
}

bool charge_state_allowed() {
  return state == 0 || state == kStealthState || (state == kAttackState && image_index > 4);
}

void cancel_reload() {
  if (alarm[3] > 0) {
    audio_stop_sound(reload_sound);
    alarm[3] = -1;
    reloading = 0;
  }
}

void place_charge_target() {
  Value tx;
  Value ty;
  if (global::controller == 1) {
    tx = x + lengthdir_x(kChargeReach, stick_angle);
    ty = y + lengthdir_y(kChargeReach, stick_angle);
  } else {
    const Value d = point_direction(x, y, mouse_x, mouse_y);
    tx = mouse_x + lengthdir_x(kChargeReach, d);
    ty = mouse_y + lengthdir_y(kChargeReach, d);
  }
  instance_create_depth(tx, ty, 0, obj_charge_target);
}

void charge() {
  global::expert_flag_temp = 1;
  cancel_reload();
  // With the upgrade the charge controller aims and starts the charge.
  if (global::ziv_e1_flag != 0) return;
  instance_create_layer(x, y, "Instances", obj_charge_dust);
  audio_play_sound_on(global::sound_em, 50, 0, 10);
  charge_start_x = x;
  charge_start_y = y;
  vspeed = 0;
  hspeed = 0;
  place_charge_target();
  stored_state = 0;
  state = kChargeState;
  can_charge = 0;
  alarm[1] = charge_duration;
  alarm[4] = charge_cooldown;
  energy = energy - e_energy_cost;
}

void start_stim() {
  global::expert_flag_temp = 1;
  energy = energy - q_energy_cost;
  hp = hp - stim_damage;
  stim = 1;
  stim_speed = stim_speed_def;
  can_stim = 0;
  stim_amount = stim_amount - 1;
  alarm[5] = stim_duration;
  audio_play_sound_on(global::sound_em, 56, 0, 10);
}

}  // namespace

KW_EVENT(obj_ziv, Step_1) {
  event_inherited();
  // With the upgrade a charge is free while a stim works.
  e_energy_cost = global::ziv_q1_flag == 1 && alarm[5] != -1 ? 0 : 1;
  if (armor <= 0 && armor != armor_prev && global::ziv_p2_flag == 1) reactive_armor_blast();
  armor_prev = armor;
  if (draw_reactive_armor == 1) {
    if (reactive_armor_index <= sprite_get_number(kBurstSprite) - 6) {
      reactive_armor_index = reactive_armor_index + reactive_armor_speed;
    } else {
      draw_reactive_armor = 0;
      reactive_armor_index = 0;
    }
  }
}

KW_EVENT(obj_ziv, Step_0) {
  event_inherited();
  // Alarm 8 is the player parent's grenade cooldown; the melee cooldown (9) runs on.
  if (global::pause == 1 || global::targetting == 1) character_hold_alarms({0, 1, 2, 3, 4, 5, 6, 8});
  stim_key = scr_check_key_pressed(global::q_ability_keyboard, global::q_ability_controller);
  charge_key = scr_check_key_pressed(global::e_ability_keyboard, global::e_ability_controller);
  if (!allow_charge) charge_key = 0;
  if (!allow_stim) stim_key = 0;
  // Not from the dodge.
  if (charge_key && charge_state_allowed() && can_charge == 1 && energy - e_energy_cost >= 0 &&
      state != kPickupState) {
    charge();
  }
  if (stim_key && can_stim == 1 && hp > stim_damage && global::targetting == 0 && global::pause == 0 &&
      state != kDialogueState && energy - q_energy_cost >= 0 && state != kPickupState) {
    start_stim();
  }
  character_speed_trail();
  player_run_state();
}

KW_EVENT(obj_ziv, Step_2) {
  event_inherited();
  // Other objects close the gates for a step where an ability is not allowed.
  allow_stim = 1;
  allow_charge = 1;
  if (stim) {
    damage = stim_damage_bonus;
    // Without a camera there is nothing to shake.
    if (instance_exists(obj_player_camera) && shake.of(obj_player_camera) < stim_shake && hp > 0 &&
        global::pause == 0) {
      shake.of(obj_player_camera) = stim_shake;
    }
  }
  if (armor < armor_def && alarm[0] == -1) alarm[0] = armor_cooldown;
}

KW_EVENT(obj_ziv, Alarm_0) { armor = armor + 1; }

// The end of the charge, unless something else has taken him out of it: then the marks stay.
KW_EVENT(obj_ziv, Alarm_1) {
  if (state != kChargeState) return;
  if (instance_exists(obj_charge_target)) instance_destroy(obj_charge_target);
  charge_state_end();
}

KW_EVENT(obj_ziv, Alarm_2) { speed_mult = 1; }

KW_EVENT(obj_ziv, Alarm_3) { character_reload_complete(); }

KW_EVENT(obj_ziv, Alarm_4) { can_charge = 1; }

KW_EVENT(obj_ziv, Alarm_5) {
  image_blend = kWhite;
  damage = 15;
  stim_speed = 1;
  stim = 0;
  alarm[6] = stim_cooldown;
}

KW_EVENT(obj_ziv, Alarm_6) { can_stim = 1; }

KW_EVENT(obj_ziv, CleanUp_0) {
  event_inherited();
  ds_list_destroy(blast_kill_list);
  const Value lists[] = {sprite_list_pickup_idle, sprite_list_pickup_move, sprite_list_idle_sneak,
                         sprite_list_base_sneak_melee, sprite_list_melee_sneak_body, sprite_list_base_sneak_shoot,
                         sprite_list_idle, sprite_list_stim, sprite_list_walk, sprite_list_cinema_walk, sprite_list_run,
                         sprite_list_base_melee, sprite_list_walk_melee, sprite_list_run_melee, sprite_list_melee_body,
                         sprite_list_base_shoot, sprite_list_walk_shoot, sprite_list_run_shoot, sprite_list_arm_shoot,
                         sprite_list_arm_sneak_shoot, sprite_list_grenade};
  for (const Value& list : lists) ds_list_destroy(list);
}

}  // namespace xyl

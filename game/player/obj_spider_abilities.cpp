// obj_spider's events after her Create: the hologram decoy (e) and the cloak (q), paid from her
// battery first, the cloak's hold on the guards, the battery's refill and its power surge, her
// timers held while the world is halted, the end of a reload and the release of her lists.
#include "game/player/CharacterTimers.h"
#include "game/player/PlayerMovement.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(targetting, pause, controller, e_ability_keyboard, e_ability_controller, q_ability_keyboard,
           q_ability_controller, Mouse_X, Mouse_Y, sound_em, cloak_text, spider_p1_flag, expert_flag_temp);
KW_INSTANCE_VARS(holo_key, invisibility_key, can_holo, holo_x, holo_y, can_invisibility, invisible,
                 invisibility_duration, invisibility_cooldown, shadow_strike, energy, e_energy_cost, q_energy_cost,
                 battery_index, battery_cooldown, battery_recharge, power_surge_duration, power_surge_speed_mult,
                 speed_mult, allow_holo, allow_invis, allow_datalink, state, reloading, has_grenade,
                 grenade_sprite_flag, grenade_sprite_duration, attack_x, attack_y, attack_angle, shoot_height, height,
                 creator, damage, x_mod, y_mod, has_shot, aggro_sound, see_time, type, permanent, active,
                 sprite_list_pickup_idle, sprite_list_pickup_move, sprite_list_cinema_walk, sprite_list_idle_sneak,
                 sprite_list_base_sneak_shoot, sprite_list_arm_sneak_shoot, sprite_list_idle, sprite_list_stim,
                 sprite_list_walk, sprite_list_run, sprite_list_base_melee, sprite_list_base_sneak_melee,
                 sprite_list_walk_melee, sprite_list_run_melee, sprite_list_melee_body, sprite_list_melee_sneak_body,
                 sprite_list_base_shoot, sprite_list_walk_shoot, sprite_list_run_shoot, sprite_list_arm_shoot,
                 sprite_list_grenade);
KW_BUILTIN_VARS(x, y, id, alarm, mouse_x, mouse_y);
KW_FUNCTIONS(instance_exists, instance_create_layer, instance_destroy, audio_play_sound_on, collision_line,
             point_direction, ds_list_destroy);
KW_SCRIPTS(scr_check_key_pressed, scr_spawn_mark);
KW_OBJECTS(obj_player_parent, obj_collision_block_auto_no_shadow, obj_holo, obj_dmg_number, obj_enemy_parent,
           obj_question, obj_sound_source, obj_exclamation);

namespace {

constexpr int kPickupState = 7;    // scr_pickup_state
constexpr int kDialogueState = 8;  // scr_dialogue_state
constexpr int kInvestigating = 34;  // a guard's states
constexpr int kAggro = 35;
constexpr int kAttacking = 36;
constexpr int kHoloSound = 71;
constexpr int kCloakSound = 73;
constexpr int kMarkSteps = 180;

bool halted() { return global::targetting == 1 || global::pause == 1; }

// The battery is spent first, and only when full; the rest comes from energy.
void pay(const Value& cost) {
  if (battery_index < 1) {
    energy = energy - cost;
  } else {
    battery_index = battery_index - 1;
    energy = energy - (cost - 1);
  }
}

// No wall block between the gun and the cursor.
bool clear_throw() {
  const Value gun_x = x.of(obj_player_parent);
  const Value gun_y = Value(y.of(obj_player_parent)) - shoot_height.of(obj_player_parent);
  return collision_line(gun_x, gun_y, mouse_x, mouse_y, obj_collision_block_auto_no_shadow, false, true) == noone;
}

void throw_hologram() {
  global::expert_flag_temp = 1;
  holo_x = mouse_x;
  holo_y = mouse_y;
  has_grenade = 1;
  grenade_sprite_flag = 1;
  alarm[11] = grenade_sprite_duration;
  attack_x = mouse_x;
  attack_y = mouse_y;
  if (global::controller) {
    attack_x = global::Mouse_X;
    attack_y = global::Mouse_Y;
  }
  attack_angle = point_direction(x, y - shoot_height, attack_x, attack_y);
  can_holo = 0;
  instance_create_layer(holo_x, holo_y, "Instances", obj_holo);
  audio_play_sound_on(global::sound_em, kHoloSound, 0, 10);
  // The throw cancels a reload; the reload's sound is left playing.
  if (alarm[3] > 0) {
    alarm[3] = -1;
    reloading = 0;
  }
  pay(e_energy_cost);
}

// Alerted guards go back to investigating (with a question mark when `mark`) and every guard's
// suspicion empties.
void calm_guards(bool mark) {
  with (obj_enemy_parent) {
    if (state == kAggro || state == kAttacking) {
      state = kInvestigating;
      if (mark) {
        has_shot = 0;
        scr_spawn_mark(id, obj_question, height, kMarkSteps, 1);
      }
    }
  }
  with (obj_enemy_parent) {
    aggro_sound = 0;
    see_time = 0;
  }
}

// Passing noises are silenced; a lasting one whose maker is active is kept under another type.
void quiet_noises() {
  with (obj_sound_source) {
    if (type == 2 && permanent == 0) {
      instance_destroy();
    } else if (type == 2 && permanent != 0 && instance_exists(creator) && active.of(creator)) {
      type = 3;
    }
  }
}

void start_cloak() {
  global::expert_flag_temp = 1;
  invisible = 1;
  can_invisibility = 0;
  alarm[4] = invisibility_duration;
  pay(q_energy_cost);
  audio_play_sound_on(global::sound_em, kCloakSound, 0, 10);
  const Value text = instance_create_layer(x, y - height, "Instances", obj_dmg_number);
  creator.of(text) = id;
  damage.of(text) = global::cloak_text;
  x_mod.of(text) = 0;
  y_mod.of(text) = 0;
  calm_guards(true);
  quiet_noises();
  with (obj_exclamation) instance_destroy();
}

}  // namespace

KW_EVENT(obj_spider, Step_0) {
  event_inherited();
  // The melee cloak's delayed end (6) runs on.
  if (halted()) character_hold_alarms({0, 1, 2, 3, 4, 5});
  holo_key = scr_check_key_pressed(global::e_ability_keyboard, global::e_ability_controller);
  invisibility_key = scr_check_key_pressed(global::q_ability_keyboard, global::q_ability_controller);
  if (holo_key && can_holo && allow_holo && energy + battery_index >= e_energy_cost && state != kPickupState &&
      global::pause == 0 && global::targetting == 0 && state != kDialogueState && clear_throw()) {
    throw_hologram();
  }
  if (invisibility_key && can_invisibility && allow_invis && state != kPickupState &&
      energy + battery_index >= q_energy_cost && global::pause == 0 && global::targetting == 0 &&
      state != kDialogueState) {
    start_cloak();
  }
  character_speed_trail();
  player_run_state();
}

KW_EVENT(obj_spider, Step_2) {
  event_inherited();
  if (invisible) {
    calm_guards(false);
    quiet_noises();
  }
  if (global::spider_p1_flag == 1 && battery_index == 0 && alarm[1] == -1) {
    alarm[1] = power_surge_duration;
    speed_mult = power_surge_speed_mult;
  }
  if (battery_index < 1) {
    if (battery_index == 0) alarm[0] = battery_cooldown;
    battery_index = battery_index + battery_recharge;
    if (battery_index > 1) battery_index = 1;
  }
  // Other objects close these gates for a step; the cloak's gate stays as they leave it.
  allow_holo = 1;
  allow_datalink = 1;
}

// Runs only for the head-up display, which shows the battery refilling by it.
KW_EVENT(obj_spider, Alarm_0) {}

KW_EVENT(obj_spider, Alarm_1) { speed_mult = 1; }

KW_EVENT(obj_spider, Alarm_2) { can_holo = 1; }

KW_EVENT(obj_spider, Alarm_3) { character_reload_complete(); }

KW_EVENT(obj_spider, Alarm_4) {
  invisible = 0;
  alarm[5] = invisibility_cooldown;
}

KW_EVENT(obj_spider, Alarm_5) { can_invisibility = 1; }

// The cloak's end after a melee attack, unless the shadow strike keeps it.
KW_EVENT(obj_spider, Alarm_6) {
  if (invisible && !shadow_strike) {
    invisible = 0;
    alarm[4] = -1;
    alarm[5] = invisibility_cooldown;
    speed_mult = 1;
  }
}

KW_EVENT(obj_spider, Draw_0) { event_inherited(); }

KW_EVENT(obj_spider, CleanUp_0) {
  event_inherited();
  const Value lists[] = {sprite_list_pickup_idle, sprite_list_pickup_move, sprite_list_cinema_walk,
                         sprite_list_idle_sneak, sprite_list_base_sneak_shoot, sprite_list_arm_sneak_shoot,
                         sprite_list_idle, sprite_list_stim, sprite_list_walk, sprite_list_run, sprite_list_base_melee,
                         sprite_list_base_sneak_melee, sprite_list_walk_melee, sprite_list_run_melee,
                         sprite_list_melee_body, sprite_list_melee_sneak_body, sprite_list_base_shoot,
                         sprite_list_walk_shoot, sprite_list_run_shoot, sprite_list_arm_shoot, sprite_list_grenade};
  for (const Value& list : lists) ds_list_destroy(list);
}

}  // namespace xyl

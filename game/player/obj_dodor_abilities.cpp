// obj_dodor's events after his Create: the electro shot (e) and the medkit (q) with their costs and
// cooldowns, healing over time, his timers held while the world is halted, the end of a reload, the
// critical-hit and combat-stabilizer timers, and the release of his sprite lists.
#include "game/player/CharacterTimers.h"
#include "game/player/PlayerMovement.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(targetting, pause, q_ability_keyboard, q_ability_controller, e_ability_keyboard, e_ability_controller,
           dodor_e2_flag, dodor_q2_flag, dodor_p1_flag, sound_em, expert_flag_temp);
KW_INSTANCE_VARS(medkit_key, target_key, shoot_key, allow_medkit, allow_electro, allow_targeting, allow_deadeye, energy,
                 e_energy_cost, q_energy_cost, target_cooldown, state, stored_state, can_medkit, medkit_heal,
                 medkit_activation, medkit_cooldown, medkit_amount, medkit_step, medkit_threshold, hp, max_hp, height,
                 reloading, reload_sound, can_crit, combat_stabilizer, has_shot, has_melee, character, creator, damage,
                 draw_color, collision, x_mod, sprite_list_pickup_idle, sprite_list_pickup_move, sprite_list_idle,
                 sprite_list_idle_sneak, sprite_list_stim, sprite_list_walk, sprite_list_run, sprite_list_base_melee,
                 sprite_list_base_sneak_melee, sprite_list_walk_melee, sprite_list_run_melee, sprite_list_melee_body,
                 sprite_list_melee_sneak_body, sprite_list_base_shoot, sprite_list_base_sneak_shoot,
                 sprite_list_walk_shoot, sprite_list_run_shoot, sprite_list_arm_shoot, sprite_list_arm_sneak_shoot,
                 sprite_list_grenade, sprite_list_cinema_walk);
KW_BUILTIN_VARS(x, y, id, alarm, image_index, sprite_index);
KW_FUNCTIONS(instance_exists, instance_create_layer, audio_play_sound_on, audio_stop_sound, clamp, random_range,
             string, ds_list_destroy);
KW_SCRIPTS(scr_check_key_pressed);
KW_OBJECTS(obj_targetting_controller, obj_dmg_number);

namespace {

constexpr int kDodgeState = 2;     // scr_dodge_state
constexpr int kStealthState = 3;   // scr_stealth_state
constexpr int kAttackState = 4;    // scr_attack_state
constexpr int kShootState = 5;     // scr_shoot_state
constexpr int kPickupState = 7;    // scr_pickup_state
constexpr int kDialogueState = 8;  // scr_dialogue_state
constexpr int kMedkitState = 11;   // scr_medkit_state
constexpr int kDeathState = 12;    // scr_death_state
constexpr int kNothingState = 178;  // scr_nothing_state
constexpr int kMedkitSprite = 80;
constexpr int kMedkitSound = 43;
constexpr int kHealColour = 65280;  // green

bool halted() { return global::targetting == 1 || global::pause == 1; }

// Moving, sneaking, dodging, or a melee swing past its fourth frame.
bool shooting_state() {
  return state == 0 || state == kStealthState || state == kDodgeState || (state == kAttackState && image_index > 4);
}

// The swing and the shot hand back to `stored_state`; an ability that cuts one short keeps it.
bool action_under_way() { return state == kAttackState || state == kShootState; }

// The shot's cooldown is kept by the targeting controller, made at (0, 0) on "controllers". When
// none answers (not made, or asleep in a deactivation zone over that corner) the shot is not ready.
bool electro_ready() {
  return instance_exists(obj_targetting_controller) && alarm.of(obj_targetting_controller)[0] == -1;
}

void cancel_reload() {
  if (alarm[3] > 0) {
    audio_stop_sound(reload_sound);
    alarm[3] = -1;
    reloading = 0;
  }
}

void heal_popup(const Value& text) {
  const Value number = instance_create_layer(x, y - height, "Instances", obj_dmg_number);
  creator.of(number) = id;
  damage.of(number) = text;
  draw_color.of(number) = kHealColour;
  collision.of(number) = 1;
  x_mod.of(number) = random_range(-25, 25);
}

// True when he is handed to the shoot state for the shot. A held trigger (on an empty clip: a
// loaded one has him shooting already) would keep that state from firing it.
bool electro_shot() {
  const bool taken = shooting_state() && !shoot_key;
  if (taken) {
    has_melee = 0;
    global::expert_flag_temp = 1;
    // The shot cuts a working medkit short; its cooldown starts.
    if (character == "dodor" && alarm[1] != -1) {
      alarm[1] = -1;
      alarm[2] = medkit_cooldown;
    }
    cancel_reload();
    if (!action_under_way()) stored_state = state;
    state = kShootState;
    energy = energy - e_energy_cost;
    alarm.of(obj_targetting_controller)[0] = target_cooldown;
  }
  if (shooting_state() || state == kShootState) has_shot = 1;
  return taken;
}

// Not without control either (a menu or a scene holds him): the medkit would keep that hold as the
// state to go back to, and leave him frozen in it once the menu or the scene had let him go.
bool medkit_allowed() {
  return medkit_key && can_medkit && hp != max_hp && global::targetting == 0 && global::pause == 0 &&
         state != kDialogueState && energy - q_energy_cost >= 0 && state != kPickupState && state != kNothingState;
}

void medkit() {
  energy = energy - q_energy_cost;
  global::expert_flag_temp = 1;
  audio_play_sound_on(global::sound_em, kMedkitSound, 0, 10);
  if (global::dodor_q2_flag) {
    // The instant medkit: all of it at once.
    hp = hp + medkit_heal;
    hp = clamp(hp, 0, max_hp);
    medkit_amount = medkit_amount - 1;
    alarm[2] = medkit_cooldown;
    can_medkit = 0;
    heal_popup(Value("+") + string(medkit_heal));
    return;
  }
  medkit_step = 0;
  image_index = 0;
  alarm[1] = medkit_activation;
  has_shot = 0;
  has_melee = 0;
  sprite_index = kMedkitSprite;
  medkit_amount = medkit_amount - 1;
  can_medkit = 0;
  // A swing pressed in this step or a shot under way already keeps the state it goes back to:
  // kept itself, the medkit's end would replay the swing or the shot's last step, then walk.
  if (!action_under_way()) stored_state = state;
  state = kMedkitState;
  cancel_reload();
}

}  // namespace

KW_EVENT(obj_dodor, Step_0) {
  event_inherited();
  // Alarms 8 and 9 are the player parent's grenade and melee cooldowns.
  if (halted()) character_hold_alarms({0, 1, 2, 3, 4, 9, 8});
  // The hold leaves the particles alone: the smoke global holds a particle type, not a system, and
  // handing it over as one could stop an unrelated system.
  medkit_key = scr_check_key_pressed(global::q_ability_keyboard, global::q_ability_controller);
  target_key = scr_check_key_pressed(global::e_ability_keyboard, global::e_ability_controller);
  if (!allow_medkit) medkit_key = 0;
  if (!allow_electro) target_key = 0;
  // With the upgrade the targeting controller serves the e key.
  bool electroTaken = false;
  if (target_key && allow_electro && global::dodor_e2_flag == 0 && electro_ready() && energy - e_energy_cost >= 0) {
    electroTaken = electro_shot();
  } else if (medkit_allowed()) {
    medkit();
  }
  // The shoot state fires the electro shot on this key: only a press paid for here may reach it.
  if (!electroTaken) target_key = 0;
  player_run_state();
}

KW_EVENT(obj_dodor, Step_2) {
  event_inherited();
  const bool running = alarm[1] != -1 && !halted();
  // A hit that killed him this step has just put him in the death state: a point healed now would
  // lift him back over 0 before the Step sees the death, and the medkit's end would stand him up.
  const bool dead = state == kDeathState;
  if (running && !dead && (medkit_step == 0 || medkit_step % medkit_threshold == 0)) {
    hp = hp + 1;
    hp = clamp(hp, 0, max_hp);
    heal_popup("+1");
  }
  if (running) medkit_step = medkit_step + 1;
  // Other objects close the gates for a step where an ability is not allowed.
  allow_medkit = 1;
  allow_targeting = 1;
  allow_deadeye = 1;
  allow_electro = 1;
}

KW_EVENT(obj_dodor, Alarm_0) {
  can_crit = 1;
  if (global::dodor_p1_flag) combat_stabilizer = 1;
}

KW_EVENT(obj_dodor, Alarm_1) {
  alarm[2] = medkit_cooldown;
  // The medkit hands back only what it holds: once something else has taken him over (the stairs,
  // a carried body, a cutscene walk), that state stays.
  if (state != kMedkitState) return;
  if (stored_state != kMedkitState) state = stored_state;
  else state = 0;
}

KW_EVENT(obj_dodor, Alarm_2) { can_medkit = 1; }

KW_EVENT(obj_dodor, Alarm_3) { character_reload_complete(); }

KW_EVENT(obj_dodor, Alarm_4) { combat_stabilizer = 0; }

KW_EVENT(obj_dodor, CleanUp_0) {
  event_inherited();
  const Value lists[] = {sprite_list_pickup_idle, sprite_list_pickup_move, sprite_list_idle, sprite_list_idle_sneak,
                            sprite_list_stim, sprite_list_walk, sprite_list_run, sprite_list_base_melee,
                            sprite_list_base_sneak_melee, sprite_list_walk_melee, sprite_list_run_melee,
                            sprite_list_melee_body, sprite_list_melee_sneak_body, sprite_list_base_shoot,
                            sprite_list_base_sneak_shoot, sprite_list_walk_shoot, sprite_list_run_shoot,
                            sprite_list_arm_shoot, sprite_list_arm_sneak_shoot, sprite_list_grenade,
                            sprite_list_cinema_walk};
  for (const Value& list : lists) ds_list_destroy(list);
}

}  // namespace xyl

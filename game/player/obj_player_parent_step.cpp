// The Step event of obj_player_parent, which each character's Step runs first: the key-card clamp,
// the living-entity step, the death check, the control keys with their ability gates, then the
// blocks that act on the keys, in this order.
#include "game/player/PlayerStep.h"

#include "game/input/BindingChecks.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(key_temp, god_mode, pause, stealth_toggle, controller, stealth_keyboard, stealth_controller, shoot_keyboard,
           shoot_controller, melee_keyboard, melee_controller, interact_keyboard, interact_controller, reload_keyboard,
           reload_controller, f_ability_keyboard, f_ability_controller);
KW_INSTANCE_VARS(hp, state, objective_invincible, stealth_key, shoot_key, attack_key, interact_key, reload_key,
                 grenade_key, info_key, escape_key, allow_stealth, allow_attack, allow_interact, allow_shoot,
                 allow_reload, allow_grenade, allow_info, allow_escape);
KW_BUILTIN_VARS(x, y, alarm, room_speed, os_type);
KW_FUNCTIONS(instance_create_layer, keyboard_check_pressed);
KW_SCRIPTS(scr_check_key, scr_check_key_pressed, input_check_pressed);
KW_OBJECTS(obj_camera_snap);
KW_CONSTANTS(vk_tab, vk_escape, gp_stickl, gp_select, gp_start, os_ps4);

namespace {

constexpr int kStairsState = 9;  // scr_stairs_state
constexpr int kDeathState = 12;  // scr_death_state

void death_check() {
  if (!(hp < 1 && state != kStairsState && objective_invincible == 0)) return;
  if (global::god_mode != 0) {
    hp = 1;
    return;
  }
  global::pause = 1;
  state = kDeathState;
  instance_create_layer(x, y, "Instances", obj_camera_snap);
  // The delay runs once: a further step at no health does not restart it.
  if (alarm[7] == -1) alarm[7] = room_speed * Value(4.5);
}

// The sneak's keyboard-and-mouse binding, pressed or held, on its key or its mouse button.
Value sneak_binding(bool held) {
  return held ? binding_check(global::stealth_keyboard) : binding_check_pressed(global::stealth_keyboard);
}

void read_control_keys() {
  if (global::stealth_toggle == 1) {
    if (global::controller != 0) {
      stealth_key = input_check_pressed(0, global::stealth_controller);
    } else {
      stealth_key = sneak_binding(false);
    }
  } else if (global::stealth_toggle == 0) {
    if (global::controller != 0) {
      stealth_key = input_check_pressed(0, global::stealth_controller);
    } else {
      stealth_key = sneak_binding(true);
    }
  }
  if (global::controller == 0 && global::stealth_keyboard == 0) stealth_key = 0;
  shoot_key = scr_check_key(global::shoot_keyboard, global::shoot_controller);
  attack_key = scr_check_key_pressed(global::melee_keyboard, global::melee_controller);
  interact_key = scr_check_key_pressed(global::interact_keyboard, global::interact_controller);
  reload_key = scr_check_key_pressed(global::reload_keyboard, global::reload_controller);
  // The grenade is thrown with the f ability's binding.
  grenade_key = scr_check_key_pressed(global::f_ability_keyboard, global::f_ability_controller);
  // The menu keys are fixed, not rebindable.
  Value info = keyboard_check_pressed(vk_tab);
  if (!info) info = input_check_pressed(0, os_type == os_ps4 ? Value(gp_stickl) : Value(gp_select));
  info_key = info;
  Value escape = keyboard_check_pressed(vk_escape);
  if (!escape) escape = input_check_pressed(0, gp_start);
  escape_key = escape;

  if (!allow_stealth) stealth_key = 0;
  if (!allow_attack) attack_key = 0;
  if (!allow_interact) interact_key = 0;
  if (!allow_shoot) shoot_key = 0;
  if (!allow_reload) reload_key = 0;
  if (!allow_grenade) grenade_key = 0;
  if (!allow_info) info_key = 0;
  if (!allow_escape) escape_key = 0;
}

}  // namespace

KW_EVENT(obj_player_parent, Step_0) {
  if (global::key_temp < 0) global::key_temp = 0;
  event_inherited();
  death_check();
  read_control_keys();
  player_escape_block();
  player_info_block();
  player_shoot_block();
  player_grenade_block();
  player_interact_block();
  player_melee_block();
  player_sneak_block();
  player_footstep_block();
  player_attack_counter_block();
  player_light_position_block();
}

}  // namespace xyl

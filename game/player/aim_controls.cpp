// The presses and the state restore that both aim controllers use.
#include "game/player/AimControls.h"

#include "game/input/BindingChecks.h"
#include "game/framework/GameCode.h"

namespace xyl {

// Each press test asks the keyboard binding first and the controller only when that finds no
// press, so either device is enough. The restore reads the player's stored_state and leaves it
// unchanged.
KW_GLOBALS(e_ability_keyboard, e_ability_controller, melee_keyboard, melee_controller);
KW_INSTANCE_VARS(state, stored_state);
KW_FUNCTIONS(instance_exists);
KW_SCRIPTS(input_check_pressed);
KW_OBJECTS(obj_player_parent);

namespace {

constexpr int kStealthState = 3;  // scr_stealth_state

}  // namespace

bool aim_e_pressed() {
  if (binding_check_pressed(global::e_ability_keyboard) > 0.5) return true;
  return input_check_pressed(0, global::e_ability_controller) > 0.5;
}

bool aim_melee_pressed() {
  if (binding_check_pressed(global::melee_keyboard) > 0.5) return true;
  return input_check_pressed(0, global::melee_controller) > 0.5;
}

void aim_restore_player_state() {
  if (!instance_exists(obj_player_parent)) return;
  const Value stored = stored_state.of(obj_player_parent);
  // Only 0 and the stealth state come back as stored; a stored 5, for instance, becomes 3.
  state.of(obj_player_parent) = stored == 0 || stored == kStealthState ? stored : Value(kStealthState);
}

}  // namespace xyl

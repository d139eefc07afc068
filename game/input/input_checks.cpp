// Whether one input is held, pressed or released on a player's devices, the stick readings and the
// stick direction states, and the all-player forms of the action checks.
#include <cmath>

#include "game/framework/GameCode.h"

namespace xyl {

// Answers for one input code by walking the devices listed for a player, where -1 stands for
// keyboard and mouse together and other entries are gamepads. Buttons and keys are asked of the
// runner directly, while stick directions are looked up as states in Input_Axis_Map, so they are
// only as fresh as its last update. The action scripts call these checks for each bound code, and
// the all-player forms at the end call back into the action scripts once per player.
KW_GLOBALS(Input_Ignore, Input_Player_Device, Input_Device_List, Input_Axis_Map, Input_Max_Players);
KW_FUNCTIONS(ds_map_find_value, ds_list_size, ds_list_find_value, ds_list_find_index, gamepad_button_check,
             gamepad_button_check_pressed, gamepad_button_check_released, gamepad_axis_value, mouse_check_button,
             mouse_check_button_pressed, mouse_check_button_released, keyboard_check, keyboard_check_pressed,
             keyboard_check_released);
KW_SCRIPTS(input_check_axis_pressed, input_check_axis_held, input_check_axis_released, input_action_check,
           input_action_check_pressed, input_action_check_released, input_action_check_axis);
KW_CONSTANTS(gp_axislh, gp_axislv, gp_axisrh, gp_axisrv);

namespace {

enum class Edge { Held, Pressed, Released };

// The stick direction code's entry 0..7, or -1 for any other code.
int stick_entry(const Value& code) {
  // The code's last digit is the entry, so 200002 gives 2.
  for (int k = 0; k < 8; ++k) {
    if (code == 200000 + k) return k;
  }
  return -1;
}

// The runner axis a stick direction entry reads (even entries the negative side).
const Constant& entry_axis(int k) {
  // Indexed by stick_entry's result, which must be 0 to 7; callers have to drop -1 first. Entry 2
  // reads gp_axislh on its negative side, entry 3 the same axis on its positive side.
  static const Constant* const axes[8] = {&gp_axislv, &gp_axislv, &gp_axislh, &gp_axislh,
                                          &gp_axisrv, &gp_axisrv, &gp_axisrh, &gp_axisrh};
  return *axes[k];
}

// Farther than 0.00001 from 0.
bool deflected(const Value& v) { return std::fabs(v.real()) > 0.00001; }

// The first device that has the input answers 1. A player with an empty device list gets 0 for any
// input, stick directions included.
Value check_input(Edge edge, const Value& player, const Value& input) {
  if (global::Input_Ignore) return 0;
  const Value devices = ds_map_find_value(global::Input_Player_Device, player);
  for (int i = 0; Value(i) < ds_list_size(devices); ++i) {
    const Value device = ds_list_find_value(devices, i);
    // Gamepad button codes are put only to real pads; -1 is no gamepad slot.
    if (device != -1 && input >= 32769 && input <= 32788) {
      const Value down = edge == Edge::Held      ? gamepad_button_check(device, input)
                         : edge == Edge::Pressed ? gamepad_button_check_pressed(device, input)
                                                 : gamepad_button_check_released(device, input);
      if (down > 0.5) return 1;
    }
    if (input >= 200000 && input <= 200007) {
      // The stick scripts walk the player's devices themselves: decided in the first pass.
      if (edge == Edge::Pressed) return input_check_axis_pressed(player, input);
      if (edge == Edge::Released) return input_check_axis_released(player, input);
      // A direction is in state 1 when just pushed and in state 2 after that, so both count as
      // held. Testing state 2 alone would miss the step of the push.
      if (input_check_axis_pressed(player, input) > 0.5) return 1;
      return input_check_axis_held(player, input) > 0.5 ? 1 : 0;
    }
    // The mouse functions take -1 as any button, so that code is kept from them.
    if (device == -1 && input != -1) {
      const Value down = edge == Edge::Held      ? mouse_check_button(input)
                         : edge == Edge::Pressed ? mouse_check_button_pressed(input)
                                                 : mouse_check_button_released(input);
      if (down > 0.5) return 1;
    }
    // Code 1 is the left mouse button here but any key to the keyboard functions; without this
    // test every key would count as a left click.
    if (device == -1 && input != 1) {
      if (edge == Edge::Held) {
        if (keyboard_check(input)) return 1;
      } else {
        const Value down = edge == Edge::Pressed ? keyboard_check_pressed(input) : keyboard_check_released(input);
        if (down > 0.5) return 1;
      }
    }
  }
  return 0;
}

// 1 when one of the player's listed pads has the state for the stick direction code.
Value check_stick_state(const Value& player, const Value& code, int state) {
  // State 1 is pressed, 2 held and 3 released, one number for each of the eight directions of a
  // pad.
  if (global::Input_Ignore) return 0;
  const Value devices = ds_map_find_value(global::Input_Player_Device, player);
  const int k = stick_entry(code);
  for (int i = 0; Value(i) < ds_list_size(devices); ++i) {
    const Value device = ds_list_find_value(devices, i);
    // A lost pad stays in its player's list while its state list is destroyed, so only pads still
    // in Input_Device_List may be looked up.
    if (device == -1 || ds_list_find_index(global::Input_Device_List, device) == -1) continue;
    const Value states = ds_map_find_value(global::Input_Axis_Map, device);
    // A code that is no stick direction has k at -1 and never matches, so the answer is 0.
    if (k >= 0 && ds_list_find_value(states, k) == state) return 1;
  }
  return 0;
}

}  // namespace

KW_SCRIPT(input_check) { return check_input(Edge::Held, argument[0], argument[1]); }
KW_SCRIPT(input_check_pressed) { return check_input(Edge::Pressed, argument[0], argument[1]); }
KW_SCRIPT(input_check_released) { return check_input(Edge::Released, argument[0], argument[1]); }

// Takes the runner's own axis constant, not a 200000 code, and gives the signed reading of the
// first pad that is off centre. Readings of several pads are not added up.
KW_SCRIPT(input_check_axis_raw) {
  if (global::Input_Ignore) return 0;
  const Value devices = ds_map_find_value(global::Input_Player_Device, argument[0]);
  for (int i = 0; Value(i) < ds_list_size(devices); ++i) {
    const Value device = ds_list_find_value(devices, i);
    if (device == -1) continue;
    const Value v = gamepad_axis_value(device, argument[1]);
    if (deflected(v)) return v;
  }
  return 0;
}

// Like the raw form, but for one side of an axis: with the left stick at -0.6 across, 200002 gives
// -0.6 and 200003 gives 0.
KW_SCRIPT(input_check_axis) {
  if (global::Input_Ignore) return 0;
  const Value devices = ds_map_find_value(global::Input_Player_Device, argument[0]);
  const int k = stick_entry(argument[1]);
  for (int i = 0; Value(i) < ds_list_size(devices); ++i) {
    const Value device = ds_list_find_value(devices, i);
    // The keyboard has no axis to read, and entry_axis must not be given -1.
    if (device == -1 || k < 0) continue;
    const Value v = gamepad_axis_value(device, entry_axis(k));
    // Even entries are up and left, where the axis reads below 0. A pad pushed the other way is
    // passed over and the next one is tried.
    const bool thatWay = k % 2 == 0 ? v.real() < -0.00001 : v.real() > 0.00001;
    if (thatWay) return v;
  }
  return 0;
}

// The last argument is the state number to find in the pad's list.
KW_SCRIPT(input_check_axis_pressed) { return check_stick_state(argument[0], argument[1], 1); }
KW_SCRIPT(input_check_axis_held) { return check_stick_state(argument[0], argument[1], 2); }
KW_SCRIPT(input_check_axis_released) { return check_stick_state(argument[0], argument[1], 3); }

// ---- every player ------------------------------------------------------------------------------

KW_SCRIPT(input_action_check_all) {
  // Players count from 0, and the first with the action ends the search. The answer is a plain 1,
  // even where the single-player check returned a buffered value.
  for (int player = 0; Value(player) < global::Input_Max_Players; ++player) {
    if (input_action_check(player, argument[0])) return 1;
  }
  return 0;
}

KW_SCRIPT(input_action_check_pressed_all) {
  for (int player = 0; Value(player) < global::Input_Max_Players; ++player) {
    if (input_action_check_pressed(player, argument[0])) return 1;
  }
  return 0;
}

KW_SCRIPT(input_action_check_released_all) {
  for (int player = 0; Value(player) < global::Input_Max_Players; ++player) {
    if (input_action_check_released(player, argument[0])) return 1;
  }
  return 0;
}

// Players' pushes are added without a limit: two players pushing fully the same way give 2 or -2,
// and opposite pushes cancel out.
KW_SCRIPT(input_action_check_axis_all) {
  Value sum = 0;
  for (int player = 0; Value(player) < global::Input_Max_Players; ++player) {
    sum += input_action_check_axis(player, argument[0]);
  }
  return sum;
}

}  // namespace xyl

// The two legacy joysticks in the multimedia joystick interface's terms: axis positions in
// 0..65535, buttons as bits and the hat in hundredths of a degree. A joystick that does not
// answer gives the defaults (0, an empty name, -1 for the hat, 101 for the direction).
#include "runner/IO/IO_Joystick.h"

#include <cstdint>

#include "host/input/Pads.h"
#include "runner/Code/Arguments.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"

namespace {

constexpr double kKeypadCentre = 101.0;

// Joystick 2 is the second attached joystick; every other number selects the first.
int JoystickArg(RValue* args) { return Arg_GetInt32(args, 0) == 2 ? 1 : 0; }

KW_BUILTIN(F_Exists) {
  KW_NEED_ARGS(1);
  host::input::LegacyJoystickState state;
  RValue_SetReal(result, host::input::LegacyJoystickRead(JoystickArg(args), &state) ? 1.0 : 0.0);
}

KW_BUILTIN(F_Name) {
  KW_NEED_ARGS(1);
  host::input::LegacyJoystickCaps caps;
  RValue_SetString(result, host::input::LegacyJoystickCapabilities(JoystickArg(args), &caps) ? caps.name.c_str() : "");
}

KW_BUILTIN(F_Axes) {
  KW_NEED_ARGS(1);
  host::input::LegacyJoystickCaps caps;
  const bool ok = host::input::LegacyJoystickCapabilities(JoystickArg(args), &caps);
  RValue_SetReal(result, ok ? static_cast<double>(caps.axes) : 0.0);
}

KW_BUILTIN(F_Buttons) {
  KW_NEED_ARGS(1);
  host::input::LegacyJoystickCaps caps;
  const bool ok = host::input::LegacyJoystickCapabilities(JoystickArg(args), &caps);
  RValue_SetReal(result, ok ? static_cast<double>(caps.buttons) : 0.0);
}

// Any capability flag counts, so a joystick with a third axis and no hat answers 1 too.
KW_BUILTIN(F_HasPov) {
  KW_NEED_ARGS(1);
  host::input::LegacyJoystickCaps caps;
  const bool ok = host::input::LegacyJoystickCapabilities(JoystickArg(args), &caps);
  RValue_SetReal(result, ok && caps.flags != 0 ? 1.0 : 0.0);
}

// The bit value of a held button 1-32 (button 3 gives 4).
KW_BUILTIN(F_CheckButton) {
  KW_NEED_ARGS(2);
  const int id = JoystickArg(args);
  const int32_t button = Arg_GetInt32(args, 1);
  host::input::LegacyJoystickState state;
  double out = 0.0;
  if (host::input::LegacyJoystickRead(id, &state) && button >= 1 &&
      button <= static_cast<int32_t>(host::input::kLegacyButtonCount)) {
    out = static_cast<double>(state.buttons & (1u << (button - 1)));
  }
  RValue_SetReal(result, out);
}

// 0..65535 as -1 to about 1, in single precision; an axis the joystick lacks gives 0.
void AxisPosition(RValue* result, int argc, RValue* args, uint32_t axis) {
  KW_NEED_ARGS(1);
  host::input::LegacyJoystickState state;
  double out = 0.0;
  if (host::input::LegacyJoystickRead(JoystickArg(args), &state) && axis < state.axisCount) {
    out = static_cast<double>(static_cast<float>(state.axes[axis]) / 32767.0f - 1.0f);
  }
  RValue_SetReal(result, out);
}

KW_BUILTIN(F_XPos) { AxisPosition(result, argc, args, 0); }
KW_BUILTIN(F_YPos) { AxisPosition(result, argc, args, 1); }
KW_BUILTIN(F_ZPos) { AxisPosition(result, argc, args, 2); }
KW_BUILTIN(F_RPos) { AxisPosition(result, argc, args, 3); }
KW_BUILTIN(F_UPos) { AxisPosition(result, argc, args, 4); }
KW_BUILTIN(F_VPos) { AxisPosition(result, argc, args, 5); }

// Degrees clockwise from up; the centred hat (65535) is past 360 and gives -1.
KW_BUILTIN(F_Pov) {
  KW_NEED_ARGS(1);
  host::input::LegacyJoystickState state;
  double out = -1.0;
  if (host::input::LegacyJoystickRead(JoystickArg(args), &state)) {
    const uint32_t degrees = state.pov / 100;
    if (degrees <= 360) out = static_cast<double>(degrees);
  }
  RValue_SetReal(result, out);
}

// A numeric keypad code for the stick: 103 up-left, 101 centre, 99 down-right.
KW_BUILTIN(F_Direction) {
  KW_NEED_ARGS(1);
  uint32_t x = 0, y = 0, buttons = 0;
  if (!host::input::LegacyJoystickPosition(JoystickArg(args), &x, &y, &buttons)) {
    RValue_SetReal(result, kKeypadCentre);
    return;
  }
  const int row = y <= 19999 ? 6 : (y < 44001 ? 3 : 0);
  const int column = x <= 19999 ? 97 : (x <= 44000 ? 98 : 99);
  RValue_SetReal(result, static_cast<double>(column + row));
}

// A built-in's registry index is its place in the registration order: keep this order.
const BuiltinRow kRows[] = {
    {"joystick_exists", F_Exists, 1},
    {"joystick_direction", F_Direction, 1},
    {"joystick_name", F_Name, 1},
    {"joystick_axes", F_Axes, 1},
    {"joystick_buttons", F_Buttons, 1},
    {"joystick_has_pov", F_HasPov, 1},
    {"joystick_check_button", F_CheckButton, 2},
    {"joystick_xpos", F_XPos, 1},
    {"joystick_ypos", F_YPos, 1},
    {"joystick_zpos", F_ZPos, 1},
    {"joystick_rpos", F_RPos, 1},
    {"joystick_upos", F_UPos, 1},
    {"joystick_vpos", F_VPos, 1},
    {"joystick_pov", F_Pov, 1},
};

}  // namespace

void Joystick_RegisterBuiltins() {
  RegisterBuiltinRows(kRows);
}

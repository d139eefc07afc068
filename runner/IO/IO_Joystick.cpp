// The two legacy joysticks. No multimedia joystick interface exists on this platform, so every
// joystick answers as absent with the documented defaults; the pads are served by the gamepad
// built-ins instead.
#include "runner/IO/IO_Joystick.h"

#include <initializer_list>

#include "runner/Code/Arguments.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"

namespace {

constexpr double kKeypadCentre = 101.0;

KW_BUILTIN(F_Zero) {
  Arg_GetInt32(args, 0);
  RValue_SetReal(result, 0.0);
}
KW_BUILTIN(F_CheckButton) {
  Arg_GetInt32(args, 0);
  Arg_GetInt32(args, 1);
  RValue_SetReal(result, 0.0);
}
KW_BUILTIN(F_Name) {
  Arg_GetInt32(args, 0);
  RValue_SetString(result, "");
}
KW_BUILTIN(F_Pov) {
  Arg_GetInt32(args, 0);
  RValue_SetReal(result, -1.0);
}
KW_BUILTIN(F_Direction) {
  Arg_GetInt32(args, 0);
  RValue_SetReal(result, kKeypadCentre);
}

const BuiltinRow kRows[] = {
    {"joystick_exists", F_Zero, 1},
    {"joystick_name", F_Name, 1},
    {"joystick_axes", F_Zero, 1},
    {"joystick_buttons", F_Zero, 1},
    {"joystick_has_pov", F_Zero, 1},
    {"joystick_direction", F_Direction, 1},
    {"joystick_check_button", F_CheckButton, 2},
    {"joystick_xpos", F_Zero, 1},
    {"joystick_ypos", F_Zero, 1},
    {"joystick_zpos", F_Zero, 1},
    {"joystick_rpos", F_Zero, 1},
    {"joystick_upos", F_Zero, 1},
    {"joystick_vpos", F_Zero, 1},
    {"joystick_pov", F_Pov, 1},
};

}  // namespace

void Joystick_RegisterBuiltins() {
  RegisterBuiltinRows(kRows);
}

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

void F_Zero(RValue* result, CInstance*, CInstance*, int, RValue* args) {
  Arg_GetInt32(args, 0);
  RValue_SetReal(result, 0.0);
}
void F_CheckButton(RValue* result, CInstance*, CInstance*, int, RValue* args) {
  Arg_GetInt32(args, 0);
  Arg_GetInt32(args, 1);
  RValue_SetReal(result, 0.0);
}
void F_Name(RValue* result, CInstance*, CInstance*, int, RValue* args) {
  Arg_GetInt32(args, 0);
  RValue_SetString(result, "");
}
void F_Pov(RValue* result, CInstance*, CInstance*, int, RValue* args) {
  Arg_GetInt32(args, 0);
  RValue_SetReal(result, -1.0);
}
void F_Direction(RValue* result, CInstance*, CInstance*, int, RValue* args) {
  Arg_GetInt32(args, 0);
  RValue_SetReal(result, kKeypadCentre);
}

}  // namespace

void Joystick_RegisterBuiltins() {
  RegisterBuiltinFunction("joystick_exists", F_Zero, 1);
  RegisterBuiltinFunction("joystick_name", F_Name, 1);
  RegisterBuiltinFunction("joystick_axes", F_Zero, 1);
  RegisterBuiltinFunction("joystick_buttons", F_Zero, 1);
  RegisterBuiltinFunction("joystick_has_pov", F_Zero, 1);
  RegisterBuiltinFunction("joystick_direction", F_Direction, 1);
  RegisterBuiltinFunction("joystick_check_button", F_CheckButton, 2);
  for (const char* name : {"joystick_xpos", "joystick_ypos", "joystick_zpos", "joystick_rpos", "joystick_upos",
                           "joystick_vpos"}) {
    RegisterBuiltinFunction(name, F_Zero, 1);
  }
  RegisterBuiltinFunction("joystick_pov", F_Pov, 1);
}

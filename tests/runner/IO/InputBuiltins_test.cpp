// The mouse-check and legacy-joystick built-ins.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Function/Function_Keyboard.h"
#include "runner/IO/IO_Input.h"

namespace {

double Call(const char* name, std::initializer_list<double> args) {
  int index = -1;
  EXPECT_TRUE(Code_Function_Find(name, &index)) << name;
  BuiltinRoutine fn = nullptr;
  Code_Function_GetEntry(index, nullptr, &fn, nullptr);
  std::vector<RValue> values;
  for (double a : args) {
    RValue v;
    RValue_InitUnset(&v);
    RValue_SetReal(&v, a);
    values.push_back(v);
  }
  RValue result;
  RValue_InitUnset(&result);
  RValue_SetUndefined(&result);
  fn(&result, nullptr, nullptr, static_cast<int>(values.size()), values.data());
  const double out = RValue_Kind(&result) == VALUE_REAL ? result.val : -999.0;
  RValue_Free(&result);
  return out;
}

TEST(InputBuiltins, MouseChecksAndAbsentJoysticks) {
  Code_Function_Free();
  InputBuiltins_Register();
  IO_ResetAll();
  EXPECT_EQ(Call("mouse_check_button", {0}), 1.0);
  EXPECT_EQ(Call("mouse_check_button", {-1}), 0.0);
  IO_StepSide.mouseDown[0][1] = 1;
  EXPECT_EQ(Call("mouse_check_button", {0}), 0.0);
  EXPECT_EQ(Call("mouse_check_button", {-1}), 1.0);
  EXPECT_EQ(Call("mouse_check_button", {2}), 1.0);
  EXPECT_EQ(Call("mouse_check_button", {4}), 0.0);
  EXPECT_EQ(Call("mouse_check_button_pressed", {2}), 0.0);
  EXPECT_EQ(Call("joystick_exists", {1}), 0.0);
  EXPECT_EQ(Call("joystick_direction", {2}), 101.0);
  EXPECT_EQ(Call("joystick_pov", {1}), -1.0);
  EXPECT_EQ(Call("joystick_xpos", {1}), 0.0);
  IO_ResetAll();
  Code_Function_Free();
}

}  // namespace

// The mouse-check and legacy-joystick built-ins.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "host/input/Pads.h"
#include "host/input/VirtualPads.h"
#include "testkit/VirtualJoysticks.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Function/Function_Keyboard.h"
#include "runner/IO/IO_Input.h"
#include "runner/Support/GameFile.h"

namespace input_builtins_test {

// The built-in's result as a number, its text for a string, or "?" for another kind.
struct Result {
  // No case in these tests wants -999 or "?", so a field that CallFor leaves untouched fails a
  // comparison instead of passing for a real 0 or an empty name.
  double number = -999.0;
  std::string text = "?";
};

// Looks the routine up by name in the function table and calls it directly, with no instance for
// either instance argument. The table must therefore be filled by InputBuiltins_Register before
// the first call.
Result CallFor(const char* name, std::initializer_list<double> args) {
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
  // A built-in that returns without writing an answer leaves this undefined value in place, and
  // neither kind check below then matches. TooFewArgumentsDoNothing depends on that.
  RValue_SetUndefined(&result);
  fn(&result, nullptr, nullptr, static_cast<int>(values.size()), values.data());
  Result out;
  if (RValue_Kind(&result) == VALUE_REAL) out.number = result.val;
  // The text is copied into the std::string while result still holds it; RValue_Free releases the
  // value just after.
  if (RValue_Kind(&result) == VALUE_STRING) out.text = RValue_GetText(&result);
  RValue_Free(&result);
  return out;
}

double InputCall(const char* name, std::initializer_list<double> args) { return CallFor(name, args).number; }
std::string CallText(const char* name, std::initializer_list<double> args) { return CallFor(name, args).text; }

TEST(InputBuiltins, MouseChecksAndAbsentJoysticks) {
  Code_Function_Free();
  InputBuiltins_Register();
  IO_ResetAll();
  // Button 0 asks whether no button is held and -1 whether any is, so with nothing down they
  // answer 1 and 0.
  EXPECT_EQ(InputCall("mouse_check_button", {0}), 1.0);
  EXPECT_EQ(InputCall("mouse_check_button", {-1}), 0.0);
  // The second index is the button number less one: entry 1 is button 2. Setting it turns the
  // answer for 0 to 0 and for -1 to 1, while button 4 stays up.
  IO_StepSide.mouseDown[0][1] = 1;
  EXPECT_EQ(InputCall("mouse_check_button", {0}), 0.0);
  EXPECT_EQ(InputCall("mouse_check_button", {-1}), 1.0);
  EXPECT_EQ(InputCall("mouse_check_button", {2}), 1.0);
  EXPECT_EQ(InputCall("mouse_check_button", {4}), 0.0);
  // Only the held table was written, so a button that is down without a press in this step does
  // not count as pressed.
  EXPECT_EQ(InputCall("mouse_check_button_pressed", {2}), 0.0);
  // No joystick attached: every joystick built-in gives its default, for either joystick.
  const struct {
    const char* name;
    bool withButton;  // joystick_check_button also takes button 3
    // Not every default is 0: joystick_direction answers 101, the same code as a centred stick,
    // and joystick_pov answers -1, the same as a centred hat.
    double want;
  } absent[] = {
      {"joystick_exists", false, 0},     {"joystick_axes", false, 0},       {"joystick_buttons", false, 0},
      {"joystick_has_pov", false, 0},    {"joystick_direction", false, 101}, {"joystick_check_button", true, 0},
      {"joystick_xpos", false, 0},       {"joystick_ypos", false, 0},       {"joystick_zpos", false, 0},
      {"joystick_rpos", false, 0},       {"joystick_upos", false, 0},       {"joystick_vpos", false, 0},
      {"joystick_pov", false, -1},
  };
  for (double id : {1.0, 2.0}) {
    for (const auto& c : absent) {
      const double out = c.withButton ? InputCall(c.name, {id, 3}) : InputCall(c.name, {id});
      EXPECT_EQ(out, c.want) << c.name << " (" << id << ")";
    }
    EXPECT_EQ(CallText("joystick_name", {id}), "");
  }
  // The held button was written straight into the step tables, so it is cleared here before
  // another test reads them.
  IO_ResetAll();
  Code_Function_Free();
}

TEST(InputBuiltins, OlderGamesGetTheFourteenJoystickBuiltinsInOrder) {
  Code_Function_Free();
  const int savedVersion = g_GameFile.header.majorVersion;
  // Set before the registration so that InputBuiltins_Register runs with the older version in the
  // header; the saved value is put back at the end.
  g_GameFile.header.majorVersion = 1;
  InputBuiltins_Register();
  const char* const order[] = {
      "joystick_exists", "joystick_direction",    "joystick_name",  "joystick_axes",  "joystick_buttons",
      "joystick_has_pov", "joystick_check_button", "joystick_xpos", "joystick_ypos",  "joystick_zpos",
      "joystick_rpos",   "joystick_upos",         "joystick_vpos",  "joystick_pov",
  };
  int first = -1;
  // Fatal on failure, because every index below is measured from this one.
  ASSERT_TRUE(Code_Function_Find(order[0], &first));
  for (int i = 0; i < 14; ++i) {
    int index = -1;
    EXPECT_TRUE(Code_Function_Find(order[i], &index)) << order[i];
    // The built-ins must take consecutive indices in the listed order: if joystick_exists is at n,
    // joystick_name is at n + 2 and joystick_pov at n + 13.
    EXPECT_EQ(index, first + i) << order[i];
  }
  g_GameFile.header.majorVersion = savedVersion;
  Code_Function_Free();
}

// Two virtual joysticks stand for joysticks 1 and 2.
class JoystickBuiltins : public ::testing::Test {
 protected:
  void SetUp() override {
    Code_Function_Free();
    InputBuiltins_Register();
    // Attached joysticks outlive a single test, so a leftover one would shift the numbering here.
    // A fatal failure in SetUp keeps the test body from running.
    ASSERT_EQ(InputCall("joystick_exists", {1}), 0.0) << "another test left a joystick attached";
  }
  void TearDown() override {
    // The order matters: the sticks go first so that the calls below find them gone, and the
    // function table goes last because InputCall still looks names up in it.
    sticks_.DetachAll();
    // Lets go of the handles the built-ins kept open.
    InputCall("joystick_exists", {1});
    InputCall("joystick_exists", {2});
    Code_Function_Free();
  }
  // The first stick attached answers as joystick 1 and the second as joystick 2. The returned
  // number is what the SetVirtual functions take to address the stick.
  int Attach(int axes, int buttons, int hats, const char* name) { return sticks_.Attach(axes, buttons, hats, name); }
  VirtualJoysticks sticks_{0x0200};
};

TEST_F(JoystickBuiltins, CapabilitiesOfBothJoysticks) {
  Attach(6, 12, 1, "Flight Stick");
  // With one stick attached, number 2 is still absent; it does not fall back to the first stick as
  // other numbers do.
  EXPECT_EQ(InputCall("joystick_exists", {2}), 0.0);
  EXPECT_EQ(InputCall("joystick_direction", {2}), 101.0) << "joystick 2 is not connected";
  Attach(2, 4, 0, "Plain Stick");
  const struct {
    const char* name;
    double id, want;
  } cases[] = {
      {"joystick_exists", 1, 1},  {"joystick_exists", 2, 1},  {"joystick_exists", 0, 1},
      {"joystick_exists", 3, 1},  {"joystick_axes", 1, 6},    {"joystick_axes", 2, 2},
      {"joystick_buttons", 1, 12}, {"joystick_buttons", 2, 4}, {"joystick_has_pov", 1, 1},
      {"joystick_has_pov", 2, 0}, {"joystick_axes", -1, 6},
  };
  for (const auto& c : cases) EXPECT_EQ(InputCall(c.name, {c.id}), c.want) << c.name << " (" << c.id << ")";
  EXPECT_EQ(CallText("joystick_name", {1}), "Flight Stick");
  EXPECT_EQ(CallText("joystick_name", {2}), "Plain Stick");
  EXPECT_EQ(CallText("joystick_name", {7}), "Flight Stick") << "every number but 2 is joystick 1";
}

// joystick_has_pov answers whether the joystick reports any capability flag, and a third, fourth,
// fifth or sixth axis is one as much as a hat is.
TEST_F(JoystickBuiltins, HasPovIsOneForAnyCapabilityFlag) {
  // The pair {2, 0} and {3, 0} marks the boundary: two axes give no flag and a third gives one.
  // {0, 1} shows that a hat is enough without any axis.
  const struct {
    int axes, hats;
    double want;
  } cases[] = {
      {0, 0, 0}, {2, 0, 0}, {3, 0, 1}, {4, 0, 1}, {6, 0, 1}, {2, 1, 1}, {0, 1, 1},
  };
  for (const auto& c : cases) {
    Attach(c.axes, 2, c.hats, "Stick");
    EXPECT_EQ(InputCall("joystick_has_pov", {1}), c.want) << c.axes << " axes, " << c.hats << " hats";
    // Without this the next stick would become joystick 2, and the call would go on reading the
    // first case's stick.
    sticks_.DetachAll();
  }
}

TEST_F(JoystickBuiltins, ButtonsGiveTheirBitValueWhileHeld) {
  const int stick = Attach(2, 32, 0, "Stick");
  // Virtual buttons count from 0 and the built-in's from 1, so index 2 is button 3.
  for (int b : {2, 11, 31}) host::input::SetVirtualButton(stick, b, true);  // buttons 3, 12 and 32
  host::input::PumpVirtualPads();
  const struct {
    // Button n answers 2 to the power n - 1 while held: 3 gives 4 and 12 gives 2048. Button 32
    // gives 2147483648, which must stay positive although it is the top bit of 32. Numbers outside
    // 1 to 32 answer 0.
    double button, want;
  } cases[] = {{3, 4}, {1, 0}, {2, 0}, {12, 2048}, {32, 2147483648.0}, {0, 0}, {33, 0}, {-1, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(InputCall("joystick_check_button", {1, c.button}), c.want) << "button " << c.button;
  }
  EXPECT_EQ(InputCall("joystick_check_button", {2, 3}), 0.0) << "joystick 2 is not connected";
}

TEST_F(JoystickBuiltins, AxisPositionsRunFromMinusOneToAboutOne) {
  const int stick = Attach(6, 4, 0, "Stick");
  const int plain = Attach(2, 4, 0, "Plain");
  // Interface positions 0, 32767, 32768, 65535, 16384, 49151 on X, Y, Z, R, U, V.
  const int16_t values[6] = {-32768, -1, 0, 32767, -16384, 16383};
  for (int i = 0; i < 6; ++i) host::input::SetVirtualAxis(stick, i, values[i]);
  // Only X is moved, to position 32767, which scales to exactly 0. Y rests at 32768 and so answers
  // slightly more than 0, whereas the axes this stick lacks answer a plain 0.
  host::input::SetVirtualAxis(plain, 0, -1);
  host::input::PumpVirtualPads();
  // Computed in float and only then widened, because the results are compared for exact equality.
  // Position 0 gives -1, 32767 gives 0, and 65535 gives about 1.00003, a little past 1.
  const auto scaled = [](float p) { return static_cast<double>(p / 32767.0f - 1.0f); };
  const struct {
    const char* name;
    double id, want;
  } cases[] = {
      {"joystick_xpos", 1, -1.0},           {"joystick_ypos", 1, 0.0},
      {"joystick_zpos", 1, scaled(32768)},  {"joystick_rpos", 1, scaled(65535)},
      {"joystick_upos", 1, scaled(16384)},  {"joystick_vpos", 1, scaled(49151)},
      {"joystick_xpos", 2, 0.0},            {"joystick_ypos", 2, scaled(32768)},
      {"joystick_zpos", 2, 0.0},            {"joystick_vpos", 2, 0.0},
  };
  for (const auto& c : cases) EXPECT_EQ(InputCall(c.name, {c.id}), c.want) << c.name << " (" << c.id << ")";
}

TEST_F(JoystickBuiltins, PovGivesDegreesAndMinusOneWhenCentred) {
  const int stick = Attach(2, 4, 1, "Stick");
  Attach(2, 4, 0, "No hat");
  const struct {
    uint8_t mask;
    // Bits 1, 2, 4 and 8 are up, right, down and left, and the angle runs clockwise from up. Two
    // neighbouring bits give the diagonal between them: 0x03 is 45 and 0x09 is 315.
    double want;
  } cases[] = {{0x00, -1}, {0x02, 90}, {0x01, 0}, {0x03, 45}, {0x04, 180}, {0x0c, 225}, {0x08, 270}, {0x09, 315}};
  for (const auto& c : cases) {
    host::input::SetVirtualHat(stick, 0, c.mask);
    host::input::PumpVirtualPads();
    EXPECT_EQ(InputCall("joystick_pov", {1}), c.want) << "hat mask " << static_cast<int>(c.mask);
  }
  // A connected stick without a hat answers like a centred one.
  EXPECT_EQ(InputCall("joystick_pov", {2}), -1.0);
}

TEST_F(JoystickBuiltins, DirectionIsTheKeypadCodeOfTheStick) {
  const int stick = Attach(2, 4, 0, "Stick");
  // Interface positions are the axis value + 32768.
  const struct {
    // An axis counts as deflected below 20000 or above 44000; both limits themselves are still
    // centre. From 101, left takes 1 and right adds 1, while up (small y) adds 3 and down takes 3.
    // So {0, 0} is 101 - 1 + 3 = 103 and {65535, 65535} is 101 + 1 - 3 = 99.
    uint32_t x, y;
    double want;
  } cases[] = {
      {0, 0, 103},         {32768, 32768, 101}, {65535, 65535, 99},  {19999, 32768, 100},
      {20000, 32768, 101}, {44000, 32768, 101}, {44001, 32768, 102}, {32768, 19999, 104},
      {32768, 20000, 101}, {32768, 44000, 101}, {32768, 44001, 98},  {0, 65535, 97},
      {65535, 0, 105},
  };
  for (const auto& c : cases) {
    // Maps 0 to -32768 and 65535 to 32767, the two ends of int16_t.
    host::input::SetVirtualAxis(stick, 0, static_cast<int16_t>(static_cast<int32_t>(c.x) - 32768));
    host::input::SetVirtualAxis(stick, 1, static_cast<int16_t>(static_cast<int32_t>(c.y) - 32768));
    host::input::PumpVirtualPads();
    EXPECT_EQ(InputCall("joystick_direction", {1}), c.want) << c.x << "," << c.y;
  }
}

TEST_F(JoystickBuiltins, TooFewArgumentsDoNothing) {
  Attach(6, 12, 1, "Flight Stick");
  // A stick must be present, or the missing answers could be put down to an absent joystick.
  ASSERT_EQ(InputCall("joystick_exists", {1}), 1.0);
  const struct {
    const char* name;
    std::initializer_list<double> args;
  } cases[] = {
      {"joystick_exists", {}},  {"joystick_direction", {}}, {"joystick_name", {}},    {"joystick_axes", {}},
      {"joystick_buttons", {}}, {"joystick_has_pov", {}},   {"joystick_check_button", {}},
      {"joystick_check_button", {1}},                       {"joystick_xpos", {}},    {"joystick_ypos", {}},
      {"joystick_zpos", {}},    {"joystick_rpos", {}},      {"joystick_upos", {}},    {"joystick_vpos", {}},
      {"joystick_pov", {}},
  };
  for (const auto& c : cases) {
    // joystick_check_button is tried with one argument as well as none, since it needs both the
    // joystick and the button.
    const Result out = CallFor(c.name, c.args);
    // The result stays undefined: neither a number nor a string.
    EXPECT_EQ(out.number, -999.0) << c.name << " with " << c.args.size() << " arguments";
    EXPECT_EQ(out.text, "?") << c.name << " with " << c.args.size() << " arguments";
  }
}

}  // namespace input_builtins_test

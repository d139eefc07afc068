// Names of keys and buttons, the keyboard code test, and the key checks of the input modes.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "tests/game/input/InputGame.h"

namespace xyl::test {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

class InputNamesTest : public InputGameTest {
 protected:
  void SetUp() override { LoadGame(true); }
  std::string Text(const char* script, const Value& argument) {
    const Value v = game.RunScript(script, {argument});
    return v.is_string() ? v.text() : "(not a text)";
  }
};

TEST_F(InputNamesTest, GamepadButtonNames) {
  struct Code {
    Value name;
    double code;
  };
  const Code codes[] = {{"D UP", 32781}, {"L STICK", 32779}, {"GUIDE", -1}, {"START", -1}, {"", -1}, {"a", -1},
                        {"A", 32769},    {"Y", 32772},       {"L BUMP", 32773}, {"D RIGHT", 32784}};
  for (const Code& c : codes) EXPECT_EQ(Run("controller_key_code", {c.name}), c.code) << c.name.text();
  game.SetOsType(21);
  const Code onSwitch[] = {{"A", 32770}, {"Y", 32771}, {"B", 32769}, {"X", 32772}, {"L BUMP", 32773}};
  for (const Code& c : onSwitch) EXPECT_EQ(Run("controller_key_code", {c.name}), c.code) << c.name.text();

  struct Name {
    Value index;
    const char* name;
  };
  // A text matches only the text of the number itself; a number matches within the tolerance.
  const Name names[] = {{1, "A"},         {10, "START"},      {0, ""},        {17, ""},     {3, "X"},
                        {"3", "X"},       {16, "D RIGHT"},    {"16", "D RIGHT"}, {"03", ""}, {"3.0", ""},
                        {"3 ", ""},       {" 3", ""},         {"3abc", ""},   {3.000004, "X"}, {true, "A"}};
  for (const Name& n : names) {
    EXPECT_EQ(Text("controller_key_name", n.index), n.name) << (n.index.is_string() ? n.index.text() : "a number");
  }
  EXPECT_EQ(Run("controller_key_index", {"R TRIG"}), 8);
  EXPECT_EQ(Run("controller_key_index", {"r trig"}), -1);
  EXPECT_EQ(Run("controller_key_index", {"GUIDE"}), 9);
}

TEST_F(InputNamesTest, KeyNameLookups) {
  EXPECT_EQ(Run("keyboard_key_code", {"SHIFT"}), 16);
  EXPECT_EQ(Run("keyboard_key_code", {"shift"}), 16);
  EXPECT_EQ(Run("keyboard_key_code", {"no such key"}), -1);
  EXPECT_EQ(Text("keyboard_key_name", 16), "Shift");
  EXPECT_EQ(Text("keyboard_key_name", 1), "MB1");
  EXPECT_EQ(Text("keyboard_key_name", 300), "");
}

TEST_F(InputNamesTest, DisplayNamesOfInputCodes) {
  struct Case {
    Value code;
    const char* name;
  };
  const Case cases[] = {
      {0, "<none>"}, {0.000004, "<none>"}, {4, "UNSUPPORTED"}, {7, "UNSUPPORTED"}, {255, "UNSUPPORTED"},
      {32785, "UNSUPPORTED"}, {1.5, "UNSUPPORTED"}, {1.000004, "LMB"}, {2, "RMB"}, {3, "MMB"}, {5, "XB1"},
      {12, "CLEAR"}, {254, "CLEAR"}, {107, "+"}, {187, "+"}, {109, "-"}, {189, "-"}, {110, ","}, {188, ","},
      {186, ":"}, {191, "?"}, {192, "~"}, {190, "."}, {220, "\\"}, {222, "'"}, {65, "[A]"}, {48, "[0]"},
      {96, "NUM0"}, {135, "F24"}, {16, "SHFT"}, {38, "ARROW UP"}, {32769, "A"}, {32784, "DPAD RIGHT"},
      {200000, "L AXIS UP"}, {200007, "R AXIS RIGHT"}, {200008, "UNSUPPORTED"},
      {-10000, "Up (Hat 0)"}, {-10000.5, "Up (Hat 0)"}, {-10002, "Up-Right (Hat 0)"}, {-20005, "Down (Hat 1)"},
      {-40007, "Down-Left (Hat 3)"}, {-10008, "UNSUPPORTED"}, {-50000, "UNSUPPORTED"},
      {"13", "ENTER"}, {"ENTER", "UNSUPPORTED"}, {"", "UNSUPPORTED"}, {true, "LMB"}, {false, "<none>"},
      // A text counts by the number at its start, read as the runtime reads one.
      {"13abc", "ENTER"}, {"0x10", "SHFT"}, {"0x20", "SPC"}, {"-10000.5", "Up (Hat 0)"}, {".", "UNSUPPORTED"},
      {"-", "UNSUPPORTED"}, {"+13", "ENTER"},
      {Value::Undefined(), "UNSUPPORTED"},
      // Numbers no 64-bit hat code can hold name nothing.
      {kNaN, "UNSUPPORTED"}, {kInf, "UNSUPPORTED"}, {-kInf, "UNSUPPORTED"}, {1e300, "UNSUPPORTED"},
      {-1e300, "UNSUPPORTED"}, {-9.3e18, "UNSUPPORTED"}, {-4294967296.0 - 10000, "UNSUPPORTED"},
      {"-1e300", "UNSUPPORTED"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Text("input_get_keyname", c.code), c.name) << (c.code.is_string() ? c.code.text() : "")
                                                         << c.code.real();
  }
}

TEST_F(InputNamesTest, KeyboardCodes) {
  struct Case {
    Value code;
    double answer;
  };
  const Case cases[] = {
      {0, 1},     {1, 1},      {2, 1},      {3, 1},          {5, 1},     {6, 1},     {13, 1},    {254, 1},
      {65.000004, 1}, {"65", 1}, {4, 0},    {7, 0},          {252, 0},   {255, 0},   {32769, 0}, {200000, 0},
      {-10000, 0}, {65.5, 0},  {"A", 0},    {Value::Undefined(), 0}, {"0x100", 0}, {"0xFC", 0}, {"252x", 0},
      {kNaN, 0},  {1e300, 0}, {-1e300, 0}, {4294967296.0 + 65, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Run("input_is_keyboard_key", {c.code}), c.answer) << c.code.real();
  // Exactly the codes below the gamepad buttons that have a display name.
  for (int code = -5; code < 300; ++code) {
    const bool named = Text("input_get_keyname", code) != "UNSUPPORTED";
    EXPECT_EQ(Run("input_is_keyboard_key", {code}), named ? 1 : 0) << code;
  }
}

// Values of the runtime's integer kinds compare as the numbers they hold, against the number codes
// and the 64-bit hat codes alike.
TEST_F(InputNamesTest, IntegerKindsCompareAsNumbers) {
  auto int32 = [](int32_t i) {
    RValue raw{};
    RValue_SetInt32(&raw, i);
    return Value(raw);
  };
  auto int64 = [](int64_t i) {
    RValue raw{};
    RValue_SetInt64(&raw, i);
    return Value(raw);
  };
  struct Case {
    Value code;
    const char* name;
    double keyboard;
  };
  const Case cases[] = {
      {int32(13), "ENTER", 1},        {int64(13), "ENTER", 1},           {int32(0), "<none>", 1},
      {int64(4), "UNSUPPORTED", 0},   {int32(32769), "A", 0},           {int64(200003), "L AXIS RIGHT", 0},
      {int32(-10000), "Up (Hat 0)", 0}, {int64(-20005), "Down (Hat 1)", 0}, {int64(-40007), "Down-Left (Hat 3)", 0},
      {int64(-50000), "UNSUPPORTED", 0}, {int64(255), "UNSUPPORTED", 0},  {int64(254), "CLEAR", 1},
      {int64(INT64_MIN), "UNSUPPORTED", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Text("input_get_keyname", c.code), c.name) << c.code.real();
    EXPECT_EQ(Run("input_is_keyboard_key", {c.code}), c.keyboard) << c.code.real();
  }
}

// A text is compared as a switch case compares it: read with the runtime's number reader (blanks,
// exponents and hexadecimal included), then exactly, without the tolerance numbers get.
TEST_F(InputNamesTest, TextCodesCompareAsTheRuntimeCompares) {
  struct Case {
    const char* code;
    const char* name;
    double keyboard;
  };
  const Case cases[] = {
      {" 13", "ENTER", 1},       {"1.3e1", "ENTER", 1},         {"0x0D", "ENTER", 1},  {"\t65", "[A]", 1},
      {"65.000004", "UNSUPPORTED", 0}, {"1.000004", "UNSUPPORTED", 0}, {".000004", "UNSUPPORTED", 0},
      {"0x8001", "A", 0},        {" 200003", "L AXIS RIGHT", 0}, {" -20005", "Down (Hat 1)", 0},
      {"-40007.9", "Down-Left (Hat 3)", 0}, {"0x10", "SHFT", 1}, {"65", "[A]", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Text("input_get_keyname", c.code), c.name) << '"' << c.code << '"';
    EXPECT_EQ(Run("input_is_keyboard_key", {c.code}), c.keyboard) << '"' << c.code << '"';
  }
}

// ---- the key checks of the input modes ----------------------------------------------------------

class KeyChecksTest : public InputNamesTest {
 protected:
  double Held(double k, double b) { return Run("scr_check_key", {k, b}); }
  double Pressed(double k, double b) { return Run("scr_check_key_pressed", {k, b}); }
};

// Both checks read a mouse button from the mouse and a key from the keyboard, the keys with codes
// below 32 (Shift, Ctrl, Enter) included.
TEST_F(KeyChecksTest, KeyboardModeReadsEachBindingFromItsDevice) {
  game.SetGlobal("controller", 0);
  struct Case {
    int key;     // held and pressed on the keyboard (0: none)
    int button;  // held and pressed on the mouse (0: none)
    double k;
    double held;
    double pressed;
  };
  const Case cases[] = {
      {0, 1, 1, 1, 1},      // the left button
      {0, 2, 2, 1, 1},      // the right button
      {0, 3, 3, 1, 1},      // the middle button
      {87, 0, 87, 1, 1},    // W
      {32, 0, 32, 1, 1},    // Space
      {16, 0, 16, 1, 1},    // Shift
      {17, 0, 17, 1, 1},    // Ctrl
      {13, 0, 13, 1, 1},    // Enter
      {9, 0, 9, 1, 1},      // Tab
      {8, 0, 8, 1, 1},      // Backspace
      {93, 0, 93, 1, 1},    // Menu: a key named "MB93"
      {226, 0, 226, 1, 1},  // the extra key beside left Shift, "MB226"
      {0, 1, 226, 0, 0},    // ... which is no mouse button
      {16, 1, 16, 1, 1},    // Shift with the left button down
      {0, 1, 16, 0, 0},     // Shift is no mouse button
      {16, 0, 1, 0, 0},     // the left button is no key
      {87, 1, 0, 0, 0},     // no binding
      {87, 1, -1, 0, 0},    // an action without a key is never held, whatever the mouse does
  };
  for (const Case& c : cases) {
    ResetKeyboardAndMouse();
    if (c.key != 0) IO_PostKeyDown(c.key, false);
    if (c.button != 0) IO_PostMouseDown(c.button, 0, 0);
    IO_UpdateStep();
    EXPECT_EQ(Held(c.k, 32769), c.held) << c.k;
    EXPECT_EQ(Pressed(c.k, 32769), c.pressed) << c.k;
  }
}

// A key picked in the controls menu, stored by its upper-case name and read back into the action's
// code, holds the action (moving, shooting) while it is down and presses it (melee, interact) in
// the step it goes down: the keys below 32, and those without a name of their own, named "MB" and
// their code (keypad 5 without NumLock, Menu, the keypad separator, the extra key beside left Shift).
TEST_F(KeyChecksTest, KeysPickedInTheControlsMenuHoldAndPressTheirAction) {
  game.SetGlobal("controller", 0);
  for (int key : {8, 13, 16, 17, 18, 19, 20, 12, 93, 108, 226}) {
    const Value name = game.Call("string_upper", {game.RunScript("keyboard_key_name", {key})});
    const Value code = game.RunScript("keyboard_key_code", {name});
    ResetKeyboardAndMouse();
    IO_UpdateStep();
    EXPECT_EQ(Run("scr_check_key", {code, 0}), 0) << name.text();
    IO_PostKeyDown(key, false);
    IO_UpdateStep();
    EXPECT_EQ(Run("scr_check_key", {code, 0}), 1) << name.text();
    EXPECT_EQ(Run("scr_check_key_pressed", {code, 0}), 1) << name.text();
  }
}

TEST_F(KeyChecksTest, GamepadModeAsksTheLibraryAndIgnoresTheKey) {
  ConnectPad(0);
  SetPlayerDevices({0});
  game.SetGlobal("controller", 1);
  IO_PostKeyDown(87, false);
  pads[0].down[32769] = true;
  Update();
  EXPECT_EQ(Held(87, 32769), 1);
  EXPECT_EQ(Pressed(87, 32769), 1);
  EXPECT_EQ(Held(87, 32770), 0);
  EXPECT_EQ(Held(87, 0), 0);
  EXPECT_EQ(Pressed(87, 0), 0);
  game.SetGlobal("controller", 2);
  EXPECT_EQ(Held(87, 32769), 0);
  EXPECT_EQ(Pressed(87, 32769), 0);
}

// Before the persistent controller has made `controller` (it also makes the key name tables, so
// this game has a small name table of its own instead).
class KeyChecksBeforeThePersistentControllerTest : public InputGameTest {
 protected:
  void SetUp() override {
    LoadGame(false);
    const Value names = game.Call("ds_map_create");
    game.Call("ds_map_set", {names, 87, "W"});
    game.SetGlobal("keyboard_key_to_name", names);
  }
  double Held(double k, double b) { return Run("scr_check_key", {k, b}); }
};

TEST_F(KeyChecksBeforeThePersistentControllerTest, WithoutTheModeGlobalTheKeyboardCounts) {
  ASSERT_FALSE(game.GlobalExists("controller"));
  IO_PostKeyDown(87, false);
  IO_UpdateStep();
  EXPECT_EQ(Held(87, 32769), 1);
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace xyl::test

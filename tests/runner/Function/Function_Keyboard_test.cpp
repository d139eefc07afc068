// The keyboard and input built-ins over injected window messages: the key tests with vk_nokey
// and vk_anykey, keys made by the program, the key map, clearing, keyboard_string and
// keyboard_lastkey, io_clear, mouse_clear and the wheel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/window/EventPump.h"
#include "host/window/KeyCodes.h"
#include "host/window/Messages.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Code/Variable_Registry.h"
#include "runner/Function/Function_Keyboard.h"
#include "runner/Graphics/MessagePump.h"
#include "runner/Graphics/Window.h"
#include "runner/IO/IO_Input.h"
#include "runner/Support/RunState.h"
#include "runner/Variable/Variable_BuiltIn.h"
#include "testkit/ConsoleCapture.h"
#include "testkit/ErrorCapture.h"

namespace hw = host::window;

namespace function_keyboard_test {

bool NoKeyHeld(int) { return false; }
bool NoCursor(int*, int*) { return false; }

class KeyboardBuiltinsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Code_Function_Free();
    InputBuiltins_Register();
    BuiltinVariables_RegisterAll();
    Runner_RecordMainThread();
    Window_ResetState();
    IO_ResetAll();
    IO_Seams().keyHeld = &NoKeyHeld;
    IO_Seams().cursorScreen = &NoCursor;
    g_RunnerState.quitRequested = false;
    IO_UpdateStep();  // takes the start-up reset request
  }
  void TearDown() override {
    for (int key : {65, 66, 67}) hw::SynthesizeKey(key, false);
    IO_ResetSeams();
    IO_ResetAll();
    Window_ResetState();
    Variable_BuiltIn_Free();
    Code_Function_Free();
  }

 public:
  static void Down(int key, bool repeat = false) {
    Window_Proc(nullptr, hw::kMsgKeyDown, static_cast<uintptr_t>(key), repeat ? hw::kKeyFlagWasDown : 0);
  }
  static void Up(int key) { Window_Proc(nullptr, hw::kMsgKeyUp, static_cast<uintptr_t>(key), hw::kKeyFlagWasDown); }
  static void Char(int code) { Window_Proc(nullptr, hw::kMsgChar, static_cast<uintptr_t>(code), 0); }
  static void Step() { IO_UpdateStep(); }

  // Calls with number arguments; the result as a number (-999 when it wrote none).
  static double Call(const char* name, std::vector<double> numbers = {}) {
    int index = -1;
    EXPECT_TRUE(Code_Function_Find(name, &index)) << name;
    std::vector<RValue> values(numbers.size());
    std::vector<RValue*> pointers;
    for (size_t i = 0; i < numbers.size(); ++i) {
      RValue_InitUnset(&values[i]);
      RValue_SetReal(&values[i], numbers[i]);
      pointers.push_back(&values[i]);
    }
    RValue result;
    RValue_InitUnset(&result);
    CallBuiltinByIndex(nullptr, nullptr, &result, static_cast<int>(pointers.size()), index, pointers.data());
    const double out = RValue_Kind(&result) == VALUE_REAL ? result.val : -999.0;
    RValue_Free(&result);
    return out;
  }

  static std::string ReadVariable(const char* name) {
    RValue v;
    RValue_InitUnset(&v);
    EXPECT_TRUE(Variable_GetValue(nullptr, BuiltinVariable_Find(name), ARRAY_INDEX_NONE, &v)) << name;
    std::string text;
    if (RValue_Kind(&v) == VALUE_STRING) text = RValue_GetText(&v);
    if (RValue_Kind(&v) == VALUE_REAL) text = std::to_string(static_cast<long long>(v.val));
    RValue_Free(&v);
    return text;
  }
  static void WriteVariable(const char* name, const std::string& text) {
    RValue v;
    RValue_InitUnset(&v);
    RValue_SetString(&v, text.c_str());
    Variable_SetValue(nullptr, BuiltinVariable_Find(name), ARRAY_INDEX_NONE, &v);
    RValue_Free(&v);
  }
};

struct KeyExpect {
  int key;
  double down;
  double pressed;
  double released;
};

struct KeyCase {
  const char* name;
  void (*input)();
  std::vector<KeyExpect> expects;
};

class KeyTestTable : public KeyboardBuiltinsTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyTestTable, CheckPressedAndReleased) {
  const KeyCase& c = GetParam();
  c.input();
  for (const KeyExpect& e : c.expects) {
    EXPECT_EQ(Call("keyboard_check", {double(e.key)}), e.down) << "down " << e.key;
    EXPECT_EQ(Call("keyboard_check_pressed", {double(e.key)}), e.pressed) << "pressed " << e.key;
    EXPECT_EQ(Call("keyboard_check_released", {double(e.key)}), e.released) << "released " << e.key;
    EXPECT_EQ(Native_keyboard_check(e.key), e.down != 0) << "direct entry " << e.key;
  }
}

using T = KeyboardBuiltinsTest;

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTestTable,
    ::testing::Values(
        KeyCase{"NothingHeld", [] {}, {{0, 1, 1, 1}, {1, 0, 0, 0}, {65, 0, 0, 0}}},
        KeyCase{"KeyGoesDown",
                [] {
                  T::Down(65);
                  T::Step();
                },
                {{65, 1, 1, 0}, {0, 0, 0, 1}, {1, 1, 1, 0}, {66, 0, 0, 0}, {256, 0, 0, 0}, {-5, 0, 0, 0}}},
        KeyCase{"HeldIntoTheNextStep",
                [] {
                  T::Down(65);
                  T::Step();
                  T::Down(65, true);
                  T::Step();
                },
                {{65, 1, 0, 0}, {1, 1, 0, 0}, {0, 0, 1, 1}}},
        KeyCase{"ReleasedThisStep",
                [] {
                  T::Down(65);
                  T::Step();
                  T::Up(65);
                  T::Step();
                },
                {{65, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 1, 0}}},
        KeyCase{"PressedAndReleasedBetweenSteps",
                [] {
                  T::Down(67);
                  T::Up(67);
                  T::Step();
                },
                {{67, 0, 1, 1}, {1, 0, 1, 1}}},
        KeyCase{"PressedByTheProgram",
                [] {
                  T::Call("keyboard_key_press", {66});
                  Win32_PumpMessages();
                  T::Step();
                },
                {{66, 1, 1, 0}, {1, 1, 1, 0}}},
        KeyCase{"ReleasedByTheProgram",
                [] {
                  T::Call("keyboard_key_press", {66});
                  Win32_PumpMessages();
                  T::Step();
                  T::Call("keyboard_key_release", {66});
                  Win32_PumpMessages();
                  T::Step();
                },
                {{66, 0, 0, 1}}},
        KeyCase{"ProgramKeysOutsideTheTableAreIgnored",
                [] {
                  T::Call("keyboard_key_press", {300});
                  T::Call("keyboard_key_press", {-1});
                  Win32_PumpMessages();
                  T::Step();
                },
                {{0, 1, 1, 1}}},
        KeyCase{"MappedKeyReadsAsItsTarget",
                [] {
                  T::Call("keyboard_set_map", {65, 66});
                  T::Down(65);
                  T::Step();
                },
                {{66, 1, 1, 0}, {65, 0, 0, 0}}},
        KeyCase{"RemappedWhileHeldRepeatsAndLiftsTheKeyItWentDownAs",
                [] {
                  T::Down(65);
                  T::Step();
                  T::Call("keyboard_set_map", {65, 66});
                  T::Down(65, true);
                  T::Step();
                  T::Up(65);
                  T::Step();
                },
                {{65, 0, 0, 1}, {66, 0, 0, 0}, {1, 0, 0, 1}}},
        KeyCase{"RemappedWhileHeldThenPressedAgainReadsAsTheNewKey",
                [] {
                  T::Down(65);
                  T::Step();
                  T::Call("keyboard_set_map", {65, 66});
                  T::Up(65);
                  T::Step();
                  T::Down(65);
                  T::Step();
                },
                {{65, 0, 0, 0}, {66, 1, 1, 0}}},
        KeyCase{"ClearedWhileHeldUntilItsNextMessage",
                [] {
                  T::Down(65);
                  T::Step();
                  T::Call("keyboard_clear", {65});
                  T::Step();
                },
                {{65, 0, 0, 0}, {1, 0, 0, 0}}},
        KeyCase{"ClearOutsideTheTableChangesNothing",
                [] {
                  T::Down(65);
                  T::Step();
                  T::Call("keyboard_clear", {300});
                },
                {{65, 1, 1, 0}}},
        KeyCase{"IoClearForgetsEveryKey",
                [] {
                  T::Down(65);
                  T::Down(66);
                  T::Step();
                  T::Call("io_clear");
                },
                {{65, 0, 0, 0}, {66, 0, 0, 0}, {0, 1, 1, 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyboardBuiltinsTest, ClearedKeyCountsAgainAtItsNextMessage) {
  Down(65);
  Step();
  Call("keyboard_clear", {65});
  Down(65, true);
  Step();
  EXPECT_EQ(Call("keyboard_check", {65}), 1.0);
}

TEST_F(KeyboardBuiltinsTest, KeyMapSetGetAndUnset) {
  EXPECT_EQ(Call("keyboard_get_map", {65}), 65.0);
  Call("keyboard_set_map", {65, 66});
  EXPECT_EQ(Call("keyboard_get_map", {65}), 66.0);
  Call("keyboard_set_map", {300, 66});  // ignored
  EXPECT_EQ(Call("keyboard_get_map", {300}), 300.0);
  Call("keyboard_unset_map");
  EXPECT_EQ(Call("keyboard_get_map", {65}), 65.0);
}

TEST_F(KeyboardBuiltinsTest, KeyboardStringAndLastKey) {
  for (int c : {int{'o'}, int{'k'}}) Char(c);
  Down(75);
  Up(75);
  Step();
  EXPECT_EQ(ReadVariable("keyboard_string"), "ok");
  EXPECT_EQ(ReadVariable("keyboard_lastkey"), "75");
  // A script may write at most 1,024 characters.
  WriteVariable("keyboard_string", std::string(2000, 'x'));
  EXPECT_EQ(ReadVariable("keyboard_string"), std::string(1024, 'x'));
  Call("io_clear");
  EXPECT_EQ(ReadVariable("keyboard_string"), "");
  EXPECT_EQ(ReadVariable("keyboard_lastkey"), "0");
}

// Typing at the length limit starts the string again, whether a script or the keyboard filled it;
// Backspace on a full string takes its last character; wide characters fill it the same way.
TEST_F(KeyboardBuiltinsTest, KeyboardStringAtItsLengthLimit) {
  const std::string wide = "\xF0\x9F\x99\x82";  // U+1F642, four bytes
  std::string full;
  for (int i = 0; i < 1024; ++i) full += wide;
  WriteVariable("keyboard_string", full);
  EXPECT_EQ(ReadVariable("keyboard_string"), full);
  Char(8);
  Step();
  EXPECT_EQ(ReadVariable("keyboard_string"), full.substr(0, full.size() - 4));
  Char('a');
  Step();
  EXPECT_EQ(ReadVariable("keyboard_string"), "a");
  Call("io_clear");
  for (int i = 0; i < 1023; ++i) Char('x');
  Step();
  EXPECT_EQ(ReadVariable("keyboard_string"), std::string(1023, 'x'));
  Char('y');
  Char('z');
  Step();
  EXPECT_EQ(ReadVariable("keyboard_string"), "yz");
}

TEST_F(KeyboardBuiltinsTest, IoClearReleasesTheButtonsOfEveryMouseDevice) {
  IO_StepSide.mouseDown[0][0] = 1;
  IO_StepSide.mouseDown[3][1] = 1;
  IO_StepSide.mousePressed[9][2] = 1;
  Call("io_clear");
  EXPECT_FALSE(IO_MouseButtonDown(1, 0));
  EXPECT_FALSE(IO_MouseButtonDown(2, 3));
  EXPECT_FALSE(IO_MouseButtonPressed(3, 9));
}

TEST_F(KeyboardBuiltinsTest, MouseClearOneButtonAllThreeOrNothing) {
  struct Case {
    double button;
    bool left, right, middle;  // still down afterwards
  };
  const Case cases[] = {{1, false, true, true}, {2, true, false, true}, {3, true, true, false},
                        {-1, false, false, false}, {0, true, true, true}, {4, true, true, true}};
  for (const Case& c : cases) {
    for (int b = 0; b < 3; ++b) IO_StepSide.mouseDown[0][b] = 1;
    Call("mouse_clear", {c.button});
    EXPECT_EQ(IO_MouseButtonDown(1, 0), c.left) << c.button;
    EXPECT_EQ(IO_MouseButtonDown(2, 0), c.right) << c.button;
    EXPECT_EQ(IO_MouseButtonDown(3, 0), c.middle) << c.button;
  }
}

TEST_F(KeyboardBuiltinsTest, WheelMovesCountForOneStep) {
  Window_Proc(nullptr, hw::kMsgMouseWheel, static_cast<uintptr_t>(120) << 16, 0);
  Step();
  EXPECT_EQ(Call("mouse_wheel_up"), 1.0);
  EXPECT_EQ(Call("mouse_wheel_down"), 0.0);
  Step();
  EXPECT_EQ(Call("mouse_wheel_up"), 0.0);
}

TEST_F(KeyboardBuiltinsTest, TooFewArgumentsReadNothing) {
  Down(65);
  Step();
  for (const char* name : {"keyboard_check", "keyboard_check_pressed", "keyboard_check_released", "keyboard_get_map",
                           "keyboard_clear", "keyboard_key_press", "keyboard_key_release", "keyboard_check_direct",
                           "keyboard_set_numlock", "mouse_check_button", "mouse_check_button_pressed",
                           "mouse_check_button_released", "mouse_clear"}) {
    EXPECT_EQ(Call(name), -999.0) << name;
  }
  Call("keyboard_set_map", {65});
  EXPECT_EQ(Call("keyboard_get_map", {65}), 65.0);
  EXPECT_EQ(Call("keyboard_check", {65}), 1.0);
}

TEST_F(KeyboardBuiltinsTest, PlatformlessRowsAnswerNothing) {
  for (const char* name : {"io_handle", "device_mouse_dbclick_enable", "browser_input_capture", "gpio_set",
                           "gpio_clear", "gpio_get", "gpio_set_mode", "F_GPIO_Set_Function"}) {
    EXPECT_EQ(Call(name, {1, 1}), -999.0) << name;
  }
}

TEST_F(KeyboardBuiltinsTest, AKeyThatIsNoNumberIsFatalWithTheBuiltinsName) {
  ConsoleCapture consoles;
  ErrorCapture errors;
  g_ErrorState.headless = true;
  for (const char* name : {"keyboard_check", "keyboard_check_pressed", "keyboard_clear", "keyboard_get_map"}) {
    int index = -1;
    ASSERT_TRUE(Code_Function_Find(name, &index));
    RValue key;
    RValue_InitUnset(&key);
    RValue_SetString(&key, "A");
    RValue* pointer = &key;
    RValue result;
    RValue_InitUnset(&result);
    CallBuiltinByIndex(nullptr, nullptr, &result, 1, index, &pointer);
    RValue_Free(&key);
    RValue_Free(&result);
    const std::string expected = std::string(name) + " argument 1 incorrect type (string) expecting a Number (TBGI32)";
    EXPECT_NE(consoles.Main().find(expected), std::string::npos) << consoles.Main();
    g_ErrorState.endingByError = false;  // the recorded exit did not end the process
  }
  EXPECT_EQ(errors.ExitCodes().size(), 4u);
}

TEST_F(KeyboardBuiltinsTest, TheHeadersMajorVersionPicksOnScreenKeyboardOrJoysticks) {
  int index = -1;
  EXPECT_TRUE(Code_Function_Find("joystick_exists", &index));
  EXPECT_FALSE(Code_Function_Find("keyboard_virtual_show", &index));
}

}  // namespace function_keyboard_test

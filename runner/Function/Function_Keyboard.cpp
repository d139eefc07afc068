#include "runner/Function/Function_Keyboard.h"

#include "host/os/WaitableTimer.h"
#include "host/window/EventPump.h"
#include "host/window/KeyCodes.h"
#include "runner/Code/Arguments.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Graphics/MessagePump.h"
#include "runner/IO/IO_Input.h"
#include "runner/IO/IO_Joystick.h"
#include "runner/Support/GameFile.h"
#include "runner/Support/RunState.h"

namespace hw = host::window;

namespace {

void SleepMs(int ms) { host::Sleep(ms > 0 ? static_cast<uint32_t>(ms) : 0); }

// A key made by the program: the live state and the window's key message, as a real press.
void Synthesize(int key, bool down) {
  if (key < 0 || key > 255) return;
  hw::SynthesizeKey(key, down);
  hw::PostWindowMessage(down ? hw::kMsgKeyDown : hw::kMsgKeyUp, static_cast<uintptr_t>(key),
                        down ? 1 : (hw::kKeyFlagWasDown | 1));
}

KW_BUILTIN(F_KeyboardCheckDirect) {
  KW_NEED_ARGS(1);
  RValue_SetReal(result, hw::IsKeyHeld(Arg_GetInt32(args, 0)) ? 1.0 : 0.0);
}

KW_BUILTIN(F_KeyboardKeyPress) {
  KW_NEED_ARGS(1);
  Synthesize(Arg_GetInt32(args, 0), true);
}

KW_BUILTIN(F_KeyboardKeyRelease) {
  KW_NEED_ARGS(1);
  Synthesize(Arg_GetInt32(args, 0), false);
}

void F_KeyboardGetNumlock(RValue* result, CInstance*, CInstance*, int, RValue*) {
  const bool on = hw::IsNumLockOn() && !hw::IsKeyHeld(hw::vk::kNumLock);
  RValue_SetReal(result, on ? 1.0 : 0.0);
}

KW_BUILTIN(F_KeyboardSetNumlock) {
  KW_NEED_ARGS(1);
  const bool wish = Arg_GetBool(args, 0);
  if (hw::IsNumLockOn() == wish) return;
  Synthesize(hw::vk::kNumLock, true);
  Synthesize(hw::vk::kNumLock, false);
}

void F_Nothing(RValue*, CInstance*, CInstance*, int, RValue*) {}

// vk_nokey (0): no key set in the table; vk_anykey (1): some key set; 2-255 that entry.
bool CheckTable(bool (*table)(int), int key) {
  if (key == 0 || key == 1) {
    bool any = false;
    for (int k = 0; k < kIO_Keys && !any; ++k) any = table(k);
    return key == 1 ? any : !any;
  }
  return key > 1 && key < kIO_Keys && table(key);
}

KW_BUILTIN(F_KeyboardCheck) {
  KW_NEED_ARGS(1);
  RValue_SetReal(result, Native_keyboard_check(Arg_GetInt32(args, 0)) ? 1.0 : 0.0);
}
KW_BUILTIN(F_KeyboardCheckPressed) {
  KW_NEED_ARGS(1);
  RValue_SetReal(result, CheckTable(&IO_KeyPressed, Arg_GetInt32(args, 0)) ? 1.0 : 0.0);
}
KW_BUILTIN(F_KeyboardCheckReleased) {
  KW_NEED_ARGS(1);
  RValue_SetReal(result, CheckTable(&IO_KeyReleased, Arg_GetInt32(args, 0)) ? 1.0 : 0.0);
}

KW_BUILTIN(F_KeyboardSetMap) {
  KW_NEED_ARGS(2);
  const int key = Arg_GetInt32(args, 0);
  const int value = Arg_GetInt32(args, 1);
  IO_SetKeyMap(key, value);
}
KW_BUILTIN(F_KeyboardGetMap) {
  KW_NEED_ARGS(1);
  RValue_SetReal(result, IO_GetKeyMap(Arg_GetInt32(args, 0)));
}
KW_BUILTIN(F_KeyboardUnsetMap) { IO_ResetKeyMap(); }

KW_BUILTIN(F_KeyboardClear) {
  KW_NEED_ARGS(1);
  const int key = Arg_GetInt32(args, 0);
  Win32_PumpMessages();
  IO_ClearKey(key);
}
KW_BUILTIN(F_IoClear) {
  Win32_PumpMessages();
  IO_Clear();
}
KW_BUILTIN(F_IoHandle) { Win32_PumpMessages(); }

// Waits end when the game is closed too, so a closed window never hangs the process.
bool QuitAsked() { return g_RunnerState.quitRequested; }

void F_KeyboardWait(RValue*, CInstance*, CInstance*, int, RValue*) {
  IO_SetLastKey(0);
  Win32_PumpMessages();
  while (IO_GetMessageLastKey() == 0 && !QuitAsked()) {
    InputWait_Sleep(50);
    Win32_PumpMessages();
  }
}

}  // namespace

InputWaitSleepFn InputWait_Sleep = &SleepMs;

namespace {

// The registration order fixes the indices compiled code binds by.
const BuiltinRow kKeyRows[] = {
    {"keyboard_get_numlock", F_KeyboardGetNumlock, 0},
    {"keyboard_set_numlock", F_KeyboardSetNumlock, 1},
    {"keyboard_key_press", F_KeyboardKeyPress, 1},
    {"keyboard_key_release", F_KeyboardKeyRelease, 1},
    {"keyboard_set_map", F_KeyboardSetMap, 2},
    {"keyboard_get_map", F_KeyboardGetMap, 1},
    {"keyboard_unset_map", F_KeyboardUnsetMap, 0},
    {"keyboard_check", F_KeyboardCheck, 1},
    {"keyboard_check_pressed", F_KeyboardCheckPressed, 1},
    {"keyboard_check_released", F_KeyboardCheckReleased, 1},
    {"keyboard_check_direct", F_KeyboardCheckDirect, 1},
};

// Newer-format games only; on this platform there is no on-screen keyboard.
const BuiltinRow kVirtualKeyboardRows[] = {
    {"keyboard_virtual_show", F_Nothing, 4},
    {"keyboard_virtual_hide", F_Nothing, 0},
    {"keyboard_virtual_status", F_Nothing, 0},
    {"keyboard_virtual_height", F_Nothing, 0},
};

// Built-ins without effect on this platform (no double-click setting, browser or GPIO pins).
const BuiltinRow kClearAndWaitRows[] = {
    {"keyboard_clear", F_KeyboardClear, 1},
    {"mouse_clear", F_MouseClear, 1},
    {"io_clear", F_IoClear, 0},
    {"io_handle", F_IoHandle, 0},
    {"device_mouse_dbclick_enable", F_Nothing, 1},
    {"keyboard_wait", F_KeyboardWait, 0},
    {"mouse_wait", F_MouseWait, 0},
    {"browser_input_capture", F_Nothing, 1},
    {"gpio_set", F_Nothing, 1},
    {"gpio_clear", F_Nothing, 1},
    {"gpio_get", F_Nothing, 1},
    {"gpio_set_mode", F_Nothing, 2},
    {"F_GPIO_Set_Function", F_Nothing, 2},
};

}  // namespace

bool Native_keyboard_check(int32_t key) { return CheckTable(&IO_KeyDown, key); }

void Keyboard_RegisterBuiltins() { RegisterBuiltinRows(kKeyRows); }

void InputBuiltins_Register() {
  Keyboard_RegisterBuiltins();
  Mouse_RegisterBuiltins();
  // The on-screen keyboard came with the newer format, which dropped the legacy joysticks.
  if (g_GameFile.header.majorVersion >= 2) {
    RegisterBuiltinRows(kVirtualKeyboardRows);
  } else {
    Joystick_RegisterBuiltins();
  }
  RegisterBuiltinRows(kClearAndWaitRows);
}

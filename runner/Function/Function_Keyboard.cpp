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

void F_KeyboardCheckDirect(RValue* result, CInstance*, CInstance*, int, RValue* args) {
  RValue_SetReal(result, hw::IsKeyHeld(Arg_GetInt32(args, 0)) ? 1.0 : 0.0);
}

void F_KeyboardKeyPress(RValue*, CInstance*, CInstance*, int, RValue* args) { Synthesize(Arg_GetInt32(args, 0), true); }

void F_KeyboardKeyRelease(RValue*, CInstance*, CInstance*, int, RValue* args) { Synthesize(Arg_GetInt32(args, 0), false); }

void F_KeyboardGetNumlock(RValue* result, CInstance*, CInstance*, int, RValue*) {
  const bool on = hw::IsNumLockOn() && !hw::IsKeyHeld(hw::vk::kNumLock);
  RValue_SetReal(result, on ? 1.0 : 0.0);
}

void F_KeyboardSetNumlock(RValue*, CInstance*, CInstance*, int, RValue* args) {
  const bool wish = Arg_GetBool(args, 0);
  if (hw::IsNumLockOn() == wish) return;
  Synthesize(hw::vk::kNumLock, true);
  Synthesize(hw::vk::kNumLock, false);
}

void F_Nothing(RValue*, CInstance*, CInstance*, int, RValue*) {}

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

const BuiltinRow kRows[] = {
    {"keyboard_check_direct", F_KeyboardCheckDirect, 1},
    {"keyboard_key_press", F_KeyboardKeyPress, 1},
    {"keyboard_key_release", F_KeyboardKeyRelease, 1},
    {"keyboard_get_numlock", F_KeyboardGetNumlock, 0},
    {"keyboard_set_numlock", F_KeyboardSetNumlock, 1},
    {"keyboard_virtual_show", F_Nothing, 4},
    {"keyboard_virtual_hide", F_Nothing, 0},
    {"keyboard_virtual_status", F_Nothing, 0},
    {"keyboard_virtual_height", F_Nothing, 0},
    {"keyboard_wait", F_KeyboardWait, 0},
};

}  // namespace

void Keyboard_RegisterBuiltins() {
  RegisterBuiltinRows(kRows);
}

void InputBuiltins_Register() {
  Keyboard_RegisterBuiltins();
  Mouse_RegisterBuiltins();
  Joystick_RegisterBuiltins();
}

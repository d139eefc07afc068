/*
 * Mouse built-ins for scripts, all reading or clearing device 0 through the IO_ functions. The
 * button checks share one helper and differ only in the state test they give it. Waiting and
 * clearing pump window messages themselves, since input arrives that way; both stand outside the
 * row table.
 */
#include "runner/Code/Arguments.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Function/Function_Keyboard.h"
#include "runner/Graphics/MessagePump.h"
#include "runner/IO/IO_Input.h"
#include "runner/Support/RunState.h"

namespace {

// Button 1-3 that entry; -1 any of them; 0 none of them; anything else 0.
double Check(bool (*test)(int, int), int button) {
  if (button >= 1 && button <= 3) return test(button, 0) ? 1.0 : 0.0;
  if (button == -1 || button == 0) {
    // With only button 2 down, -1 gives 1 and 0 gives 0.
    const bool any = test(1, 0) || test(2, 0) || test(3, 0);
    return (button == -1 ? any : !any) ? 1.0 : 0.0;
  }
  return 0.0;
}

KW_BUILTIN(F_MouseCheckButton) {
  KW_NEED_ARGS(1);
  RValue_SetReal(result, Check(&IO_MouseButtonDown, Arg_GetInt32(args, 0)));
}
KW_BUILTIN(F_MouseCheckButtonPressed) {
  KW_NEED_ARGS(1);
  RValue_SetReal(result, Check(&IO_MouseButtonPressed, Arg_GetInt32(args, 0)));
}
KW_BUILTIN(F_MouseCheckButtonReleased) {
  KW_NEED_ARGS(1);
  RValue_SetReal(result, Check(&IO_MouseButtonReleased, Arg_GetInt32(args, 0)));
}

KW_BUILTIN(F_MouseWheelUp) { RValue_SetReal(result, IO_WheelUp(0) ? 1.0 : 0.0); }
KW_BUILTIN(F_MouseWheelDown) { RValue_SetReal(result, IO_WheelDown(0) ? 1.0 : 0.0); }

const BuiltinRow kRows[] = {
    {"mouse_check_button", F_MouseCheckButton, 1},
    {"mouse_check_button_pressed", F_MouseCheckButtonPressed, 1},
    {"mouse_check_button_released", F_MouseCheckButtonReleased, 1},
    {"mouse_wheel_up", F_MouseWheelUp, 0},
    {"mouse_wheel_down", F_MouseWheelDown, 0},
};

}  // namespace

KW_BUILTIN(F_MouseWait) {
  // Forgets an earlier click, which would otherwise end the wait at once.
  IO_SetMessageLastMouseButton(0);
  Win32_PumpMessages();
  // A quit request also ends the wait, so closing the game cannot hang here.
  while (IO_GetMessageLastMouseButton() == 0 && !g_RunnerState.quitRequested) {
    InputWait_Sleep(50);
    Win32_PumpMessages();
  }
}

// Device 0: 1 left, 2 right, 3 middle; -1 all three; anything else nothing.
KW_BUILTIN(F_MouseClear) {
  KW_NEED_ARGS(1);
  const int button = Arg_GetInt32(args, 0);
  // Pumped before clearing, so a press still queued is cleared too instead of showing up
  // afterwards.
  Win32_PumpMessages();
  if (button == -1) {
    for (int b = 1; b <= kIO_MouseButtons; ++b) IO_ClearMouseButton(b, 0);
  } else {
    IO_ClearMouseButton(button, 0);
  }
}

void Mouse_RegisterBuiltins() {
  RegisterBuiltinRows(kRows);
}

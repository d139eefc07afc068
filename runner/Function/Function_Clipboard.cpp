/*
 * Connects scripts to the clipboard, the window title, the process priority and the native window
 * and device pointers. Text going to or from the system passes through a UTF-16 round trip first,
 * and the work itself is left to the host layer. The window's handle and focus come from the
 * shared window state, which is only read here.
 */
#include "runner/Function/Function_Clipboard.h"

#include "host/dialogs/MessageBox.h"
#include "host/os/Process.h"
#include "host/window/SdlWindow.h"
#include "runner/Code/Arguments.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Graphics/Window.h"
#include "runner/Graphics_API/Display.h"
#include "runner/Support/Utf16.h"

namespace {

KW_BUILTIN(F_ClipboardHasText) { RValue_SetReal(result, host::ClipboardHasText() ? 1 : 0); }

// The clipboard's text is UTF-16: what crosses it either way is well-formed, a malformed byte a U+FFFD.
KW_BUILTIN(F_ClipboardGetText) {
  RValue_SetString(result, Utf8ThroughUtf16(host::GetClipboardText().c_str()).c_str());
}

KW_BUILTIN(F_ClipboardSetText) {
  KW_NEED_ARGS(1);
  // The answer is 0 in every case, so a script cannot tell a refused value from a stored text.
  RValue_SetReal(result, 0);
  // Other kinds are not converted to text: passing the number 5 leaves the clipboard as it was.
  if (RValue_Kind(&args[0]) != VALUE_STRING) return;
  // An empty text empties the clipboard.
  host::SetClipboardText(Utf8ThroughUtf16(RValue_GetText(&args[0])).c_str());
}

KW_BUILTIN(F_SetApplicationTitle) {
  KW_NEED_ARGS(1);
  RValue_SetReal(result, 0);
  // The caption kept for window_get_caption stays as it is.
  host::window::SetTitle(g_WindowState.handle, Utf8ThroughUtf16(Arg_GetString(args, 0)).c_str());
}

KW_BUILTIN(F_SetProgramPriority) {
  KW_NEED_ARGS(1);
  RValue_SetReal(result, 0);
  host::os::SetProgramPriority(Arg_GetInt32(args, 0));
}

KW_BUILTIN(F_WindowHandle) { RValue_SetPtr(result, g_WindowState.handle); }

KW_BUILTIN(F_WindowDevice) { RValue_SetPtr(result, g_Display.device); }

const BuiltinRow kRows[] = {
    {"clipboard_has_text", F_ClipboardHasText, 0},
    {"clipboard_get_text", F_ClipboardGetText, 0},
    {"clipboard_set_text", F_ClipboardSetText, 1},
    {"set_application_title", F_SetApplicationTitle, 1},
    {"set_program_priority", F_SetProgramPriority, 1},
    {"window_handle", F_WindowHandle, 0},
    {"window_device", F_WindowDevice, 0},
};

}  // namespace

void Clipboard_RegisterBuiltins() { RegisterBuiltinRows(kRows); }

// Without a window the answer is false, whatever the focus flag still holds.
bool Window_HasFocus() { return g_WindowState.handle != nullptr && g_WindowState.hasFocus; }

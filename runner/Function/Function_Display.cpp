// The window_* and display_* built-ins: argument conversion around the window and display
// operations. Compatibility entries that do nothing leave the result at 0.
#include "runner/Function/Function_Display.h"

#include <vector>

#include "runner/Code/Arguments.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Graphics/Window.h"
#include "runner/Graphics/WindowGeometry.h"
#include "runner/Graphics_API/Display.h"
#include "runner/Graphics_API/Frame.h"
#include "runner/Support/Timing.h"

namespace {

// Connects script calls to the window and display layer: a handler converts its arguments with the
// Arg_Get functions, calls one or two Window_, Display_ or GR_ functions, and leaves a number,
// string or array in result. The handlers hold no state of their own; the few settings they write
// directly live in g_WindowState, g_FramePacing and Timing_SleepMargin, shared with the rest of
// the runner. Changing the display mode resets the graphics device at once, while display_reset
// leaves a countdown behind instead. kRows ties script names to handlers, and
// Display_RegisterBuiltins hands that table over.
void Real(RValue* result, double value) { RValue_SetReal(result, value); }

KW_BUILTIN(F_WindowSetFullscreen) {
  KW_NEED_ARGS(1);
  Real(result, 0);
  Window_SetFullscreen(Arg_GetBool(args, 0));
}
KW_BUILTIN(F_WindowGetFullscreen) { Real(result, Window_IsFullscreen() ? 1 : 0); }
KW_BUILTIN(F_WindowSetCaption) {
  KW_NEED_ARGS(1);
  Real(result, 0);
  Window_SetCaption(Arg_GetString(args, 0), false);
}
KW_BUILTIN(F_WindowGetCaption) { RValue_SetString(result, Window_GetCaption()); }
KW_BUILTIN(F_WindowSetCursor) {
  KW_NEED_ARGS(1);
  Real(result, 0);
  Window_SetCursor(Arg_GetInt32(args, 0));
}
KW_BUILTIN(F_WindowGetCursor) { Real(result, Window_GetCursor()); }
KW_BUILTIN(F_WindowSetColour) {
  KW_NEED_ARGS(1);
  Real(result, 0);
  Window_SetColour(Arg_GetInt32(args, 0));
}
// The mask keeps the low 24 bits, so a stored 0xFF102030 reaches the script as 0x102030, which is
// 1056816. The setter passes its whole 32-bit value on, so a value with a non-zero top byte does
// not read back unchanged.
KW_BUILTIN(F_WindowGetColour) { Real(result, Window_GetColour() & 0xFFFFFF); }
KW_BUILTIN(F_WindowSetMinWidth) {
  KW_NEED_ARGS(1);
  Real(result, 0);
  Window_SetMinWidth(Arg_GetInt32(args, 0));
}
KW_BUILTIN(F_WindowSetMaxWidth) {
  KW_NEED_ARGS(1);
  Real(result, 0);
  Window_SetMaxWidth(Arg_GetInt32(args, 0));
}
KW_BUILTIN(F_WindowSetMinHeight) {
  KW_NEED_ARGS(1);
  Real(result, 0);
  Window_SetMinHeight(Arg_GetInt32(args, 0));
}
KW_BUILTIN(F_WindowSetMaxHeight) {
  KW_NEED_ARGS(1);
  Real(result, 0);
  Window_SetMaxHeight(Arg_GetInt32(args, 0));
}
KW_BUILTIN(F_WindowSetPosition) {
  KW_NEED_ARGS(2);
  Real(result, 0);
  Window_SetPosition(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1));
}
KW_BUILTIN(F_WindowSetSize) {
  KW_NEED_ARGS(2);
  Real(result, 0);
  Window_SetSize(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1));
}
KW_BUILTIN(F_WindowSetRectangle) {
  KW_NEED_ARGS(4);
  Real(result, 0);
  Window_SetRectangle(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3));
}
KW_BUILTIN(F_WindowCenter) { Real(result, 0); Window_Centre(); }
KW_BUILTIN(F_WindowGetX) { Real(result, Window_GetClientX()); }
KW_BUILTIN(F_WindowGetY) { Real(result, Window_GetClientY()); }
KW_BUILTIN(F_WindowGetWidth) { Real(result, Window_GetClientWidth()); }
KW_BUILTIN(F_WindowGetHeight) { Real(result, Window_GetClientHeight()); }
KW_BUILTIN(F_WindowMouseGetX) { Real(result, Window_GetMouseWindowX()); }
KW_BUILTIN(F_WindowMouseGetY) { Real(result, Window_GetMouseWindowY()); }
KW_BUILTIN(F_WindowMouseSet) {
  KW_NEED_ARGS(2);
  Real(result, 0);
  Window_SetMousePos(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1));
}
// Shared by the two window_view_mouse getters. It reads args[0] without checking the count, so a
// caller must have done KW_NEED_ARGS(1) first.
void ViewMouse(RValue* result, RValue* args, bool wantX) {
  // Starting at 0 gives the script a defined answer even if the conversion writes nothing.
  int x = 0, y = 0;
  // Both axes are converted on each call and one is dropped. The mouse is sampled again each time,
  // so a script asking for x and then y makes two separate readings.
  Window_ToViewCoords(Arg_GetInt32(args, 0), Window_GetMouseWindowX(), Window_GetMouseWindowY(), &x, &y);
  Real(result, wantX ? x : y);
}
KW_BUILTIN(F_WindowViewMouseGetX) {
  KW_NEED_ARGS(1);
  ViewMouse(result, args, true);
}
KW_BUILTIN(F_WindowViewMouseGetY) {
  KW_NEED_ARGS(1);
  ViewMouse(result, args, false);
}
KW_BUILTIN(F_WindowViewsMouseGetX) {
  int x = 0, y = 0;
  // Takes no view number from the script, unlike the window_view_mouse getters; the first argument
  // here is a fixed 0. The zeroed x and y are what the script gets if no position is written.
  Window_GetMouseRoomPos(0, &x, &y);
  Real(result, x);
}
KW_BUILTIN(F_WindowViewsMouseGetY) {
  int x = 0, y = 0;
  Window_GetMouseRoomPos(0, &x, &y);
  Real(result, y);
}
// A constant answer for window_get_visible, whatever the state of the window. After
// window_set_visible(0), which goes to F_Zero, the getter still returns 1.
KW_BUILTIN(F_One) { Real(result, 1); }
// One handler for many names with different argument counts. That works because it never looks at
// args or argc: window_view_mouse_set is registered with three arguments and window_default with
// none, and both end here with no effect but the 0.
KW_BUILTIN(F_Zero) { Real(result, 0); }

// Eight numbers a monitor: the part of the rectangle on it (zeros when none), then its bounds.
KW_BUILTIN(F_WindowGetVisibleRects) {
  KW_NEED_ARGS(4);
  // Gathered in a plain vector first, since the number of monitors is not known until the
  // enumeration is over.
  std::vector<double> values;
  Window_EnumOutputs(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3),
                     &values);
  RValue_SetNewArray(result);
  // Elements are written in order from 0, keeping the groups of eight together. With two monitors
  // the indexes run from 0 to 15: the second one has its visible part at 8 to 11 and its bounds at
  // 12 to 15. If nothing was enumerated, the loop writes no element.
  int index = 0;
  for (double v : values) RValue_SetReal(RValue_ArrayElementForWrite(result, index++), v);
}

KW_BUILTIN(F_DisplayGetWidth) { Real(result, Display_GetScreenWidth()); }
KW_BUILTIN(F_DisplayGetHeight) { Real(result, Display_GetScreenHeight()); }
KW_BUILTIN(F_DisplayGetColourDepth) { Real(result, Display_GetColourDepth()); }
KW_BUILTIN(F_DisplayGetFrequency) { Real(result, Display_GetFrequency()); }
KW_BUILTIN(F_DisplayMouseGetX) { Real(result, Display_GetMouseX()); }
KW_BUILTIN(F_DisplayMouseGetY) { Real(result, Display_GetMouseY()); }
KW_BUILTIN(F_DisplayMouseSet) {
  KW_NEED_ARGS(2);
  Real(result, 0);
  Display_SetMousePos(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1));
}
KW_BUILTIN(F_DisplaySetSize) {
  KW_NEED_ARGS(2);
  // The result is the outcome of the size change alone, written before the reset and not altered
  // by it.
  Real(result, Display_SetSize(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1)) ? 1 : 0);
  // Runs whether or not the change succeeded, as in the other display_set handlers that change the
  // mode. Code added after this line must expect the device to have been reset.
  GR_ResetDevice();
}
KW_BUILTIN(F_DisplaySetColourDepth) {
  KW_NEED_ARGS(1);
  Real(result, Display_SetColourDepth(Arg_GetInt32(args, 0)) ? 1 : 0);
  GR_ResetDevice();
}
KW_BUILTIN(F_DisplaySetFrequency) {
  KW_NEED_ARGS(1);
  Real(result, Display_SetFrequency(Arg_GetInt32(args, 0)) ? 1 : 0);
  GR_ResetDevice();
}
KW_BUILTIN(F_DisplaySetAll) {
  KW_NEED_ARGS(4);
  // Passes all four values in one request, so the device is reset once. Calling the separate size,
  // depth and frequency setters would reset it three times.
  Real(result, Display_SetMode(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2),
                               Arg_GetInt32(args, 3))
                   ? 1
                   : 0);
  GR_ResetDevice();
}
KW_BUILTIN(F_DisplayTestAll) {
  KW_NEED_ARGS(4);
  // Takes the same four arguments in the same order as display_set_all but just reports the
  // answer, so there is no device reset here.
  Real(result, Display_TestMode(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2),
                                Arg_GetInt32(args, 3))
                   ? 1
                   : 0);
}
// Registered with the two arguments it reads; a missing vsync flag keeps the current one.
KW_BUILTIN(F_DisplayReset) {
  Real(result, 0);
  // There is no KW_NEED_ARGS in this handler, so argc guards both reads. A call with no arguments
  // asks for multisample 0, whereas a missing second argument skips its setter.
  Display_SetMultisample(argc > 0 ? Arg_GetInt32(args, 0) : 0);
  if (argc > 1) Display_SetVsync(Arg_GetBool(args, 1));
  // Leaves a request instead of resetting the device inside the call. Assigning 1, not adding to
  // it, means that several calls before the countdown is acted on still leave a single pending
  // reset.
  g_WindowState.DisplayResetCountdown = 1;
}
KW_BUILTIN(F_DisplaySetTimingMethod) {
  KW_NEED_ARGS(1);
  Real(result, 0);
  const int32_t method = Arg_GetInt32(args, 0);
  // Two separate tests, so a method other than 0 or 1 is ignored: after method 1, a call with 2
  // leaves vsyncCounting true and the getter still returns 1.
  if (method == 0) g_FramePacing.vsyncCounting = false;
  if (method == 1) g_FramePacing.vsyncCounting = true;
}
KW_BUILTIN(F_DisplayGetTimingMethod) { Real(result, g_FramePacing.vsyncCounting ? 1 : 0); }
KW_BUILTIN(F_DisplaySetSleepMargin) {
  KW_NEED_ARGS(1);
  Real(result, 0);
  // Writes the shared timing variable directly, and the getter reads the same one, so both see a
  // change made elsewhere.
  Timing_SleepMargin = Arg_GetInt32(args, 0);
}
KW_BUILTIN(F_DisplayGetSleepMargin) { Real(result, Timing_SleepMargin); }

// The third column is the argument count and has to agree with the handler's KW_NEED_ARGS. The
// exception is display_reset, which lists 2 but accepts fewer. The colour and color spellings
// share a handler, so a change to one name must be made to both rows.
const BuiltinRow kRows[] = {
    {"window_set_fullscreen", F_WindowSetFullscreen, 1},
    {"window_get_fullscreen", F_WindowGetFullscreen, 0},
    {"window_set_caption", F_WindowSetCaption, 1},
    {"window_get_caption", F_WindowGetCaption, 0},
    {"window_set_cursor", F_WindowSetCursor, 1},
    {"window_get_cursor", F_WindowGetCursor, 0},
    {"window_set_colour", F_WindowSetColour, 1},
    {"window_set_color", F_WindowSetColour, 1},
    {"window_get_colour", F_WindowGetColour, 0},
    {"window_get_color", F_WindowGetColour, 0},
    {"window_set_min_width", F_WindowSetMinWidth, 1},
    {"window_set_max_width", F_WindowSetMaxWidth, 1},
    {"window_set_min_height", F_WindowSetMinHeight, 1},
    {"window_set_max_height", F_WindowSetMaxHeight, 1},
    {"window_set_position", F_WindowSetPosition, 2},
    {"window_set_size", F_WindowSetSize, 2},
    {"window_set_rectangle", F_WindowSetRectangle, 4},
    {"window_center", F_WindowCenter, 0},
    {"window_get_x", F_WindowGetX, 0},
    {"window_get_y", F_WindowGetY, 0},
    {"window_get_width", F_WindowGetWidth, 0},
    {"window_get_height", F_WindowGetHeight, 0},
    {"window_get_visible_rects", F_WindowGetVisibleRects, 4},
    {"window_mouse_get_x", F_WindowMouseGetX, 0},
    {"window_mouse_get_y", F_WindowMouseGetY, 0},
    {"window_mouse_set", F_WindowMouseSet, 2},
    {"window_view_mouse_get_x", F_WindowViewMouseGetX, 1},
    {"window_view_mouse_get_y", F_WindowViewMouseGetY, 1},
    {"window_views_mouse_get_x", F_WindowViewsMouseGetX, 0},
    {"window_views_mouse_get_y", F_WindowViewsMouseGetY, 0},
    {"window_get_visible", F_One, 0},
    {"window_get_showborder", F_Zero, 0},
    {"window_get_showicons", F_Zero, 0},
    {"window_get_sizeable", F_Zero, 0},
    {"window_get_stayontop", F_Zero, 0},
    {"window_set_visible", F_Zero, 1},
    {"window_set_showborder", F_Zero, 1},
    {"window_set_showicons", F_Zero, 1},
    {"window_set_sizeable", F_Zero, 1},
    {"window_set_stayontop", F_Zero, 1},
    {"window_view_mouse_set", F_Zero, 3},
    {"window_views_mouse_set", F_Zero, 2},
    {"window_default", F_Zero, 0},
    {"display_get_width", F_DisplayGetWidth, 0},
    {"display_get_height", F_DisplayGetHeight, 0},
    {"display_get_colordepth", F_DisplayGetColourDepth, 0},
    {"display_get_frequency", F_DisplayGetFrequency, 0},
    {"display_get_orientation", F_Zero, 0},
    {"display_mouse_get_x", F_DisplayMouseGetX, 0},
    {"display_mouse_get_y", F_DisplayMouseGetY, 0},
    {"display_mouse_set", F_DisplayMouseSet, 2},
    {"display_set_size", F_DisplaySetSize, 2},
    {"display_set_colordepth", F_DisplaySetColourDepth, 1},
    {"display_set_frequency", F_DisplaySetFrequency, 1},
    {"display_set_all", F_DisplaySetAll, 4},
    {"display_test_all", F_DisplayTestAll, 4},
    {"display_reset", F_DisplayReset, 2},
    {"display_set_timing_method", F_DisplaySetTimingMethod, 1},
    {"display_get_timing_method", F_DisplayGetTimingMethod, 0},
    {"display_set_sleep_margin", F_DisplaySetSleepMargin, 1},
    {"display_get_sleep_margin", F_DisplayGetSleepMargin, 0},
    {"display_set_ui_visibility", F_Zero, 1},
    {"display_get_windows_vertex_buffer_method", F_Zero, 0},
    {"display_get_windows_alternate_sync", F_Zero, 0},
    {"display_set_windows_vertex_buffer_method", F_Zero, 1},
    {"display_set_windows_alternate_sync", F_Zero, 1},
};

}  // namespace

// The handlers and the table have internal linkage, so this call is how other files reach them. A
// handler with no row in kRows cannot be called by name from a script.
void Display_RegisterBuiltins() {
  RegisterBuiltinRows(kRows);
}

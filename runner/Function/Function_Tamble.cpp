// Application surface, GUI space and device built-ins: switch and place the application surface,
// size the GUI layer, map device positions into it, and manage on-screen virtual keys.
#include "runner/Function/Function_Tamble.h"

#include <cmath>

#include "host/window/SdlWindow.h"
#include "runner/Code/Arguments.h"
#include "runner/Code/Error.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Function/Function_Clipboard.h"
#include "runner/Graphics/GuiDisplay.h"
#include "runner/Graphics/WindowGeometry.h"
#include "runner/IO/IO_Input.h"
#include "runner/IO/IO_VirtualButtons.h"

namespace {

// The tilt and keypad of touch devices; nothing writes them on this platform.
struct DeviceTilt {
  // The default values are the answers scripts get: zero tilt on each axis and a closed keypad.
  // They also let the const kTilt below be declared without an initialiser, which C++ refuses for
  // a member left without a default.
  float x = 0, y = 0, z = 0;
  bool keypadOpen = false;
};
const DeviceTilt kTilt;

// Devices are tested unsigned: negatives fail as well.
bool ValidDevice(int32_t d) { return static_cast<uint32_t>(d) < static_cast<uint32_t>(kIO_MouseDevices); }

// Any value above 0.5 counts as true: 1 enables, while 0.5, 0 and -1 disable. The change goes
// through AppSurface_Enable rather than a direct write to the flag that
// application_surface_is_enabled reads.
KW_BUILTIN(F_ApplicationSurfaceEnable) {
  KW_NEED_ARGS(1);
  AppSurface_Enable(Arg_GetReal(args, 0) > 0.5);
}

KW_BUILTIN(F_ApplicationSurfaceIsEnabled) { RValue_SetReal(result, g_AppSurface.enabled ? 1 : 0); }

// Only the autoDraw flag changes; whether the surface is enabled is a separate setting and stays
// as it was.
KW_BUILTIN(F_ApplicationSurfaceDrawEnable) {
  KW_NEED_ARGS(1);
  g_AppSurface.autoDraw = Arg_GetReal(args, 0) > 0.5;
}

KW_BUILTIN(F_ApplicationGetPosition) {
  int left = 0, top = 0, right = 0, bottom = 0;
  Window_GetAppSurfaceRect(&left, &top, &right, &bottom);
  // Scripts index this array by position, so the order left, top, right, bottom must be kept.
  const double values[4] = {static_cast<double>(left), static_cast<double>(top), static_cast<double>(right),
                            static_cast<double>(bottom)};
  RValue_SetRealArray(result, values, 4);
}

KW_BUILTIN(F_DisplayGetGuiWidth) {
  int32_t w = 0, h = 0;
  Display_BackBufferSize(&w, &h);
  // A negative stored width means none is set, and the back buffer's width is answered instead.
  // With a back buffer 1280 wide, a stored -1 answers 1280, while a stored 0 is a real setting and
  // answers 0.
  RValue_SetReal(result, g_GuiSettings.width >= 0 ? g_GuiSettings.width : w);
}

KW_BUILTIN(F_DisplayGetGuiHeight) {
  int32_t w = 0, h = 0;
  Display_BackBufferSize(&w, &h);
  // Height falls back separately from width, so one axis can come from the settings and the other
  // from the back buffer.
  RValue_SetReal(result, g_GuiSettings.height >= 0 ? g_GuiSettings.height : h);
}

KW_BUILTIN(F_DisplaySetGuiSize) {
  KW_NEED_ARGS(2);
  Display_SetGuiSize(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1));
  RValue_SetReal(result, 0);
}

KW_BUILTIN(F_DisplaySetGuiMaximise) {
  // Takes up to four numbers and ignores further ones. Display_SetGuiMaximise gets the count as
  // well as the values, so it can tell an omitted argument from a given zero; slots not filled
  // hold 0.
  double values[4] = {};
  const int n = argc < 4 ? argc : 4;
  for (int i = 0; i < n; ++i) values[i] = Arg_GetReal(args, i);
  Display_SetGuiMaximise(n, values);
}

KW_BUILTIN(F_DeviceMouseXToGui) {
  KW_NEED_ARGS(1);
  const int32_t d = Arg_GetInt32(args, 0);
  // An invalid device leaves the result as it was on entry, unlike the raw variants below, which
  // answer 0.
  if (!ValidDevice(d)) return;
  const float* m = Display_WindowToGuiMatrix();
  // Only the x row of the matrix is needed: m[0] and m[4] weigh the window x and y, and m[12] is
  // the offset. With m[0] = 0.5, m[4] = 0 and m[12] = 10, window x 101 gives 60.5, answered as 60.
  const float gx = m[0] * static_cast<float>(IO_GetMouseWindowX(d)) + m[4] * static_cast<float>(IO_GetMouseWindowY(d)) +
                   m[12];
  // Rounds down rather than toward zero, so positions left of the GUI origin stay negative: -0.5
  // becomes -1, where a plain integer cast would give 0.
  RValue_SetReal(result, std::floor(static_cast<double>(gx)));
}

KW_BUILTIN(F_DeviceMouseYToGui) {
  KW_NEED_ARGS(1);
  const int32_t d = Arg_GetInt32(args, 0);
  if (!ValidDevice(d)) return;
  const float* m = Display_WindowToGuiMatrix();
  // The y row of the same matrix: m[1] and m[5] are the weights and m[13] the offset. Both window
  // coordinates take part, so a matrix that mixes the axes still maps correctly.
  const float gy = m[1] * static_cast<float>(IO_GetMouseWindowX(d)) + m[5] * static_cast<float>(IO_GetMouseWindowY(d)) +
                   m[13];
  RValue_SetReal(result, std::floor(static_cast<double>(gy)));
}

KW_BUILTIN(F_DeviceMouseRawX) {
  KW_NEED_ARGS(1);
  const int32_t d = Arg_GetInt32(args, 0);
  // The window position is answered without the GUI matrix. An invalid device gives 0, which a
  // script can't tell from a device at position 0.
  RValue_SetReal(result, ValidDevice(d) ? IO_GetMouseWindowX(d) : 0);
}

KW_BUILTIN(F_DeviceMouseRawY) {
  KW_NEED_ARGS(1);
  const int32_t d = Arg_GetInt32(args, 0);
  RValue_SetReal(result, ValidDevice(d) ? IO_GetMouseWindowY(d) : 0);
}

KW_BUILTIN(F_DisplayGetDpiX) {
  // Both values start at 96, which is the answer if DisplayDpi leaves them unwritten. The call
  // fills both axes, though only one is used here.
  float x = 96, y = 96;
  host::window::DisplayDpi(&x, &y);
  RValue_SetReal(result, x);
}

KW_BUILTIN(F_DisplayGetDpiY) {
  float x = 96, y = 96;
  host::window::DisplayDpi(&x, &y);
  RValue_SetReal(result, y);
}

KW_BUILTIN(F_WindowHasFocus) { RValue_SetReal(result, Window_HasFocus() ? 1 : 0); }

KW_BUILTIN(F_VirtualKeyAdd) {
  // Set before anything can return early, so a call that finds no slot answers -1, a value no
  // valid handle has.
  RValue_SetReal(result, -1);
  KW_NEED_ARGS(5);
  const int32_t x = Arg_GetInt32(args, 0), y = Arg_GetInt32(args, 1);
  const int32_t w = Arg_GetInt32(args, 2), h = Arg_GetInt32(args, 3);
  const int32_t key = Arg_GetInt32(args, 4);
  // The slots are allocated when the first key is added, and this has to happen before the search
  // for a free one.
  if (!IO_VirtualButtonsAllocated()) IO_AllocVirtualButtons();
  const int index = IO_FindFreeVirtualButton();
  VirtualButton* b = IO_GetVirtualButton(index);
  // The index isn't tested itself; a null entry is what shows that no slot could be had.
  if (b == nullptr) return;
  b->x = x, b->y = y, b->w = w, b->h = h;
  // Wrapping sums rather than overflowing ones: the rectangle is then empty.
  b->right = static_cast<int32_t>(static_cast<uint32_t>(x) + static_cast<uint32_t>(w));
  // For example, y = 2147483600 and h = 100 wrap to -2147483596, which lies above y, so the key
  // covers no area. A signed sum would be undefined behaviour here.
  b->bottom = static_cast<int32_t>(static_cast<uint32_t>(y) + static_cast<uint32_t>(h));
  b->key = key;
  b->u = b->v = 0;
  b->mouseButton = 0;
  // Assigned rather than or-ed, so a reused slot keeps no flag of its former key. The new key is
  // in use but not visible until virtual_key_show sets that bit.
  b->flags = kVirtualButtonInUse;
  // Handles are the slot index plus one, so slot 0 is handle 1 and 0 is never a valid handle.
  // ButtonOf reverses this, and the two must change together.
  RValue_SetReal(result, index + 1);
}

// The entry a handle names, or null after "Illegal virtual key handle".
VirtualButton* ButtonOf(RValue* args) {
  // Widened: the lowest handle less one is below the int range.
  const int64_t index = static_cast<int64_t>(Arg_GetInt32(args, 0)) - 1;
  // The range is tested on the 64-bit index before it is narrowed to int, so the cast can't change
  // the value. Handle 0 gives index -1 and never reaches the lookup.
  VirtualButton* b =
      (index >= 0 && index < kIO_VirtualButtonSlots) ? IO_GetVirtualButton(static_cast<int>(index)) : nullptr;
  // Only a handle out of range is reported. An entry that is null for an index within range is
  // returned without a message, so callers test the pointer in either case.
  if (index < 0 || index >= kIO_VirtualButtonSlots) Error_ReportRuntime("Illegal virtual key handle", false);
  return b;
}

KW_BUILTIN(F_VirtualKeyDelete) {
  KW_NEED_ARGS(1);
  VirtualButton* b = ButtonOf(args);
  // Clears the in-use and visible bits together. The rectangle and key code stay in the slot until
  // virtual_key_add overwrites them.
  if (b != nullptr) b->flags = 0;
}

KW_BUILTIN(F_VirtualKeyShow) {
  KW_NEED_ARGS(1);
  VirtualButton* b = ButtonOf(args);
  if (b != nullptr) b->flags |= kVirtualButtonVisible;
}

KW_BUILTIN(F_VirtualKeyHide) {
  KW_NEED_ARGS(1);
  VirtualButton* b = ButtonOf(args);
  // The complement is computed as an int, so it is cast back to the 16 bits of the mask. Only the
  // visible bit is cleared; the key stays in use and its handle stays valid.
  if (b != nullptr) b->flags &= static_cast<uint16_t>(~kVirtualButtonVisible);
}

KW_BUILTIN(F_DeviceGetTiltX) { RValue_SetReal(result, kTilt.x); }
KW_BUILTIN(F_DeviceGetTiltY) { RValue_SetReal(result, kTilt.y); }
KW_BUILTIN(F_DeviceGetTiltZ) { RValue_SetReal(result, kTilt.z); }
KW_BUILTIN(F_DeviceIsKeypadOpen) { RValue_SetReal(result, kTilt.keypadOpen ? 1 : 0); }

// The clickable regions of browser games: nothing on this platform.
KW_BUILTIN(F_Clickable) {}

// Several script names share one function, such as both spellings of maximise and the Tamble_
// names beside their snake_case forms, so a change to a function reaches each of its names. The
// clickable_* rows keep those names callable although their shared function does nothing and
// leaves the result untouched.
const BuiltinRow kRows[] = {
    {"application_surface_enable", F_ApplicationSurfaceEnable, 1},
    {"application_surface_is_enabled", F_ApplicationSurfaceIsEnabled, 0},
    {"application_surface_draw_enable", F_ApplicationSurfaceDrawEnable, 1},
    {"application_get_position", F_ApplicationGetPosition, 0},
    {"display_get_gui_width", F_DisplayGetGuiWidth, 0},
    {"display_get_gui_height", F_DisplayGetGuiHeight, 0},
    {"display_set_gui_size", F_DisplaySetGuiSize, 2},
    {"display_set_gui_maximise", F_DisplaySetGuiMaximise, 2},
    {"display_set_gui_maximize", F_DisplaySetGuiMaximise, 2},
    {"device_mouse_x_to_gui", F_DeviceMouseXToGui, 1},
    {"device_mouse_y_to_gui", F_DeviceMouseYToGui, 1},
    {"device_mouse_raw_x", F_DeviceMouseRawX, 1},
    {"Tamble_MouseXRaw", F_DeviceMouseRawX, 1},
    {"device_mouse_raw_y", F_DeviceMouseRawY, 1},
    {"Tamble_MouseYRaw", F_DeviceMouseRawY, 1},
    {"display_get_dpi_x", F_DisplayGetDpiX, 0},
    {"display_get_dpi_y", F_DisplayGetDpiY, 0},
    {"window_has_focus", F_WindowHasFocus, 0},
    {"virtual_key_add", F_VirtualKeyAdd, 5},
    {"Tamble_AddVirtualKey", F_VirtualKeyAdd, 5},
    {"virtual_key_delete", F_VirtualKeyDelete, 1},
    {"Tamble_DeleteVirtualKey", F_VirtualKeyDelete, 1},
    {"virtual_key_show", F_VirtualKeyShow, 1},
    {"Tamble_ShowVirtualKey", F_VirtualKeyShow, 1},
    {"virtual_key_hide", F_VirtualKeyHide, 1},
    {"Tamble_HideVirtualKey", F_VirtualKeyHide, 1},
    {"device_get_tilt_x", F_DeviceGetTiltX, 0},
    {"Tamble_GetTiltX", F_DeviceGetTiltX, 0},
    {"device_get_tilt_y", F_DeviceGetTiltY, 0},
    {"Tamble_GetTiltY", F_DeviceGetTiltY, 0},
    {"device_get_tilt_z", F_DeviceGetTiltZ, 0},
    {"Tamble_GetTiltZ", F_DeviceGetTiltZ, 0},
    {"device_is_keypad_open", F_DeviceIsKeypadOpen, 0},
    {"Tamble_IsKeypadOpen", F_DeviceIsKeypadOpen, 0},
    {"clickable_add", F_Clickable, 6},
    {"clickable_add_ext", F_Clickable, 8},
    {"clickable_change", F_Clickable, 4},
    {"clickable_change_ext", F_Clickable, 5},
    {"clickable_delete", F_Clickable, 1},
    {"clickable_exists", F_Clickable, 1},
    {"clickable_set_style", F_Clickable, 2},
};

}  // namespace

void Tamble_RegisterBuiltins() { RegisterBuiltinRows(kRows); }

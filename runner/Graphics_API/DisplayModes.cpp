// The desktop's display mode and the system cursor, for the display_* built-ins. The desktop
// mode cannot be changed from here: a request succeeds only when it asks for the mode the
// desktop already has, and a test accepts only modes the display lists.
#include <cstdint>

#include "host/window/DisplayModes.h"
#include "host/window/SdlWindow.h"
#include "runner/Code/RealTruncate.h"
#include "runner/Graphics/Window.h"
#include "runner/Graphics_API/Display.h"

namespace hw = host::window;

namespace {

bool Matches(const hw::DisplayMode& mode, int32_t width, int32_t height, int32_t frequency, int32_t bits) {
  return (width <= 0 || mode.width == width) && (height <= 0 || mode.height == height) &&
         (frequency <= 0 || mode.refreshRate == frequency) && (bits <= 0 || mode.bitsPerPixel == bits);
}

}  // namespace

int32_t Display_GetColourDepth() {
  hw::DisplayMode mode;
  return hw::DesktopDisplayMode(&mode) ? mode.bitsPerPixel : -1;
}

int32_t Display_GetFrequency() {
  hw::DisplayMode mode;
  return hw::DesktopDisplayMode(&mode) ? mode.refreshRate : -1;
}

bool Display_SetMode(int32_t width, int32_t height, int32_t frequency, int32_t bits) {
  hw::DisplayMode mode;
  return hw::DesktopDisplayMode(&mode) && Matches(mode, width, height, frequency, bits);
}

bool Display_SetSize(int32_t width, int32_t height) { return Display_SetMode(width, height, 0, 0); }
bool Display_SetFrequency(int32_t hz) { return Display_SetMode(0, 0, hz, 0); }
bool Display_SetColourDepth(int32_t bits) { return Display_SetMode(0, 0, 0, bits); }

bool Display_TestMode(int32_t width, int32_t height, int32_t frequency, int32_t bits) {
  if (!hw::VideoStarted()) return false;
  const int count = hw::DisplayModeCount();
  for (int i = 0; i < count; ++i) {
    hw::DisplayMode mode;
    if (hw::DisplayModeAt(i, &mode) && Matches(mode, width, height, frequency, bits)) return true;
  }
  hw::DisplayMode desktop;
  return count <= 0 && hw::DesktopDisplayMode(&desktop) && Matches(desktop, width, height, frequency, bits);
}

int32_t Display_GetMouseX() {
  int x = 0, y = 0;
  return host::window::GlobalMousePosition(&x, &y) ? x : 0;
}

int32_t Display_GetMouseY() {
  int x = 0, y = 0;
  return host::window::GlobalMousePosition(&x, &y) ? y : 0;
}

void Display_SetMousePos(int32_t x, int32_t y) {
  // The focus is the window's: the window procedure keeps it current.
  if (!g_WindowState.hasFocus || g_Display.window == nullptr) return;
  int cx = 0, cy = 0;
  if (!host::window::ClientPosition(g_Display.window, &cx, &cy)) return;
  // Screen positions at the ends of the int range stay there rather than wrap.
  host::window::WarpMouse(g_Display.window, Int_Saturate32(int64_t{x} - cx), Int_Saturate32(int64_t{y} - cy));
}

int32_t Display_GetScreenWidth() { return g_Display.outputWidth; }
int32_t Display_GetScreenHeight() { return g_Display.outputHeight; }
int32_t Display_GetWindowWidth() { return g_Display.windowWidth; }
int32_t Display_GetWindowHeight() { return g_Display.windowHeight; }

// The desktop's display mode and the system cursor, for the display_* built-ins. The desktop
// mode cannot be changed from here: a request succeeds only when it asks for the mode the
// desktop already has, and a test accepts only modes the display lists.
#include <SDL2/SDL.h>

#include "host/window/SdlWindow.h"
#include "runner/Graphics_API/Display.h"

namespace {

bool DesktopMode(SDL_DisplayMode* mode) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
  return SDL_GetDesktopDisplayMode(0, mode) == 0;
}

// Bits per pixel as the desktop reports them: 24-bit colour in 4-byte pixels counts as 32.
int32_t ModeBits(const SDL_DisplayMode& mode) { return static_cast<int32_t>(SDL_BYTESPERPIXEL(mode.format)) * 8; }

bool Matches(const SDL_DisplayMode& mode, int32_t width, int32_t height, int32_t frequency, int32_t bits) {
  return (width <= 0 || mode.w == width) && (height <= 0 || mode.h == height) &&
         (frequency <= 0 || mode.refresh_rate == frequency) && (bits <= 0 || ModeBits(mode) == bits);
}

}  // namespace

int32_t Display_GetColourDepth() {
  SDL_DisplayMode mode;
  return DesktopMode(&mode) ? ModeBits(mode) : -1;
}

int32_t Display_GetFrequency() {
  SDL_DisplayMode mode;
  return DesktopMode(&mode) ? mode.refresh_rate : -1;
}

bool Display_SetMode(int32_t width, int32_t height, int32_t frequency, int32_t bits) {
  SDL_DisplayMode mode;
  return DesktopMode(&mode) && Matches(mode, width, height, frequency, bits);
}

bool Display_SetSize(int32_t width, int32_t height) { return Display_SetMode(width, height, 0, 0); }
bool Display_SetFrequency(int32_t hz) { return Display_SetMode(0, 0, hz, 0); }
bool Display_SetColourDepth(int32_t bits) { return Display_SetMode(0, 0, 0, bits); }

bool Display_TestMode(int32_t width, int32_t height, int32_t frequency, int32_t bits) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
  const int count = SDL_GetNumDisplayModes(0);
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode mode;
    if (SDL_GetDisplayMode(0, i, &mode) == 0 && Matches(mode, width, height, frequency, bits)) return true;
  }
  SDL_DisplayMode desktop;
  return count <= 0 && DesktopMode(&desktop) && Matches(desktop, width, height, frequency, bits);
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
  if (!g_Display.windowFocus || g_Display.window == nullptr) return;
  int cx = 0, cy = 0;
  if (!host::window::ClientPosition(g_Display.window, &cx, &cy)) return;
  host::window::WarpMouse(g_Display.window, x - cx, y - cy);
}

int32_t Display_GetScreenWidth() { return g_Display.outputWidth; }
int32_t Display_GetScreenHeight() { return g_Display.outputHeight; }
int32_t Display_GetWindowWidth() { return g_Display.windowWidth; }
int32_t Display_GetWindowHeight() { return g_Display.windowHeight; }

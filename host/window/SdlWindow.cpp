#include "host/window/SdlWindow.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

#include "host/window/EventPump.h"

namespace host::window {

namespace {

// A window placed at the ends of the int range: its edges saturate there instead of wrapping.
int SumSaturating(int64_t a, int64_t b) {
  return static_cast<int>(std::clamp<int64_t>(a + b, INT32_MIN, INT32_MAX));
}

std::array<SDL_Cursor*, kCursorCount> g_cursors{};
bool g_cursorsLoaded = false;

// Table order: arrow, none, cross, I-beam, NE-SW, N-S, NW-SE, W-E, up arrow, wait, hand, no,
// app starting, help, size all. SDL has no up arrow or help cursor: the arrow stands in.
constexpr int kSystemCursor[kCursorCount] = {
    SDL_SYSTEM_CURSOR_ARROW,    -1,
    SDL_SYSTEM_CURSOR_CROSSHAIR, SDL_SYSTEM_CURSOR_IBEAM,
    SDL_SYSTEM_CURSOR_SIZENESW, SDL_SYSTEM_CURSOR_SIZENS,
    SDL_SYSTEM_CURSOR_SIZENWSE, SDL_SYSTEM_CURSOR_SIZEWE,
    SDL_SYSTEM_CURSOR_ARROW,    SDL_SYSTEM_CURSOR_WAIT,
    SDL_SYSTEM_CURSOR_HAND,     SDL_SYSTEM_CURSOR_NO,
    SDL_SYSTEM_CURSOR_WAITARROW, SDL_SYSTEM_CURSOR_ARROW,
    SDL_SYSTEM_CURSOR_SIZEALL,
};

}  // namespace

bool InitVideo(bool offscreen) {
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) return true;
  if (offscreen) {
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    if (chosen == nullptr || *chosen == '\0') SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
  // The GL driver of the game window stays loaded for the rest of the process, as the device's
  // does: unloading it with the last window leaves the driver's own allocations behind.
  static bool pinned = false;
  if (!pinned) pinned = SDL_GL_LoadLibrary(nullptr) == 0;
  return true;
}

bool VideoStarted() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

bool VideoWithoutDisplay() {
  if (!VideoStarted()) return false;
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (asked != nullptr && *asked != '\0') return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr) return true;
  for (const char* blind : {"offscreen", "dummy", "evdev"}) {
    if (SDL_strcasecmp(driver, blind) == 0) return true;
  }
  return false;
}

bool ScreenSize(int* width, int* height) {
  *width = 0;
  *height = 0;
  if (!VideoStarted()) return false;
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return false;
  *width = mode.w;
  *height = mode.h;
  return true;
}

int CaptionHeight() { return 23; }
int FrameSize(bool sizeable) { return sizeable ? 4 : 3; }

Rect AdjustRectForStyle(Rect client, uint32_t style) {
  if ((style & kStylePopup) != 0 || (style & kStyleCaption) == 0) return client;
  const int frame = FrameSize((style & kStyleSizeable) != 0);
  client.left -= frame;
  client.right += frame;
  client.top -= frame + CaptionHeight();
  client.bottom += frame;
  return client;
}

WindowHandle CreateGameWindow(const char* title, int x, int y, int outerWidth, int outerHeight, uint32_t style) {
  if (!VideoStarted()) return nullptr;
  // SDL places and sizes the client area: take the frame back off the outer rectangle.
  const Rect outer{x, y, x + outerWidth, y + outerHeight};
  const Rect zero = AdjustRectForStyle(Rect{}, style);
  const int clientX = outer.left - zero.left;
  const int clientY = outer.top - zero.top;
  const int clientW = outerWidth - (zero.right - zero.left);
  const int clientH = outerHeight - (zero.bottom - zero.top);
  Uint32 flags = SDL_WINDOW_SHOWN;
  if ((style & kStylePopup) != 0) flags |= SDL_WINDOW_BORDERLESS;
  if ((style & kStyleSizeable) != 0) flags |= SDL_WINDOW_RESIZABLE;
  const int w = clientW > 0 ? clientW : 1;
  const int h = clientH > 0 ? clientH : 1;
  SDL_Window* window = SDL_CreateWindow(title != nullptr ? title : "", clientX, clientY, w, h, flags | SDL_WINDOW_OPENGL);
  // A driver without GL still gets a window: the device layer reports its own failure.
  if (window == nullptr) window = SDL_CreateWindow(title != nullptr ? title : "", clientX, clientY, w, h, flags);
  return window;
}

void DestroyWindow(WindowHandle window) {
  if (window != nullptr) SDL_DestroyWindow(window);
}

void SetTitle(WindowHandle window, const char* utf8) {
  if (window != nullptr) SDL_SetWindowTitle(window, utf8 != nullptr ? utf8 : "");
}

void BringToFront(WindowHandle window) {
  if (window == nullptr) return;
  SDL_ShowWindow(window);
  SDL_RaiseWindow(window);
  SDL_SetWindowAlwaysOnTop(window, SDL_TRUE);
  SDL_SetWindowAlwaysOnTop(window, SDL_FALSE);
  SDL_ShowWindow(window);
}

void TakeKeyboardFocus(WindowHandle window) {
  if (window == nullptr) return;
  SDL_RaiseWindow(window);
}

bool ClientSize(WindowHandle window, int* width, int* height) {
  *width = 0;
  *height = 0;
  if (window == nullptr) return false;
  SDL_GetWindowSize(window, width, height);
  return true;
}

bool ClientPosition(WindowHandle window, int* x, int* y) {
  *x = 0;
  *y = 0;
  if (window == nullptr) return false;
  SDL_GetWindowPosition(window, x, y);
  return true;
}

bool WindowRect(WindowHandle window, Rect* rect) {
  *rect = Rect{};
  if (window == nullptr) return false;
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowPosition(window, &x, &y);
  SDL_GetWindowSize(window, &w, &h);
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) {
    const Uint32 flags = SDL_GetWindowFlags(window);
    if ((flags & (SDL_WINDOW_BORDERLESS | SDL_WINDOW_FULLSCREEN)) == 0) {
      const Rect grown = AdjustRectForStyle(Rect{}, static_cast<uint32_t>(kStyleCaption) | ((flags & SDL_WINDOW_RESIZABLE) != 0 ? static_cast<uint32_t>(kStyleSizeable) : 0u));
      top = -grown.top;
      left = -grown.left;
      bottom = grown.bottom;
      right = grown.right;
    }
  }
  *rect = Rect{SumSaturating(x, -left), SumSaturating(y, -top), SumSaturating(SumSaturating(x, w), right),
               SumSaturating(SumSaturating(y, h), bottom)};
  return true;
}

void MoveWindow(WindowHandle window, int x, int y) {
  if (window == nullptr) return;
  Rect outer;
  WindowRect(window, &outer);
  int cx = 0, cy = 0;
  SDL_GetWindowPosition(window, &cx, &cy);
  SDL_SetWindowPosition(window, SumSaturating(x, int64_t{cx} - outer.left), SumSaturating(y, int64_t{cy} - outer.top));
}

void SetClientSize(WindowHandle window, int width, int height) {
  if (window == nullptr || width <= 0 || height <= 0) return;
  // SDL holds every size to the window's limits, which bound only the user's resizing: they take
  // in the size asked for first (and are handed over again after the size change), or the window
  // would keep another size than the display's buffers.
  int minW = 0, minH = 0, maxW = 0, maxH = 0;
  SDL_GetWindowMinimumSize(window, &minW, &minH);
  SDL_GetWindowMaximumSize(window, &maxW, &maxH);
  // SDL takes no 0 for one side of a limit: 1 is no minimum there.
  if (minW > width || minH > height)
    SDL_SetWindowMinimumSize(window, std::max(1, std::min(minW, width)), std::max(1, std::min(minH, height)));
  if (maxW > 0 && maxH > 0 && (maxW < width || maxH < height))
    SDL_SetWindowMaximumSize(window, std::max(maxW, width), std::max(maxH, height));
  SDL_SetWindowSize(window, width, height);
  SendPendingSizeMessages(window);
}

void SetSizeLimits(WindowHandle window, int minWidth, int minHeight, int maxWidth, int maxHeight) {
  if (window == nullptr) return;
  // SDL has no "no limit": the minimum falls back to 1 and the maximum to a size no screen has.
  constexpr int kNoMaximum = 16384;
  // SDL brings the window inside a new limit at once, where these only bound the user's resizing:
  // each is widened to take in the current size, and is handed over again after a size change.
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  const int minW = std::min(minWidth > 0 ? minWidth : 1, std::max(w, 1));
  const int minH = std::min(minHeight > 0 ? minHeight : 1, std::max(h, 1));
  const int maxW = std::max(maxWidth > 0 ? maxWidth : kNoMaximum, w);
  const int maxH = std::max(maxHeight > 0 ? maxHeight : kNoMaximum, h);
  int oldMinW = 0, oldMinH = 0, oldMaxW = 0, oldMaxH = 0;
  SDL_GetWindowMinimumSize(window, &oldMinW, &oldMinH);
  SDL_GetWindowMaximumSize(window, &oldMaxW, &oldMaxH);
  const bool minChanged = minW != oldMinW || minH != oldMinH;
  const bool maxChanged = maxW != oldMaxW || maxH != oldMaxH;
  // SDL refuses a minimum above the maximum it holds (and the other way round): the one that
  // would be refused goes second. Unchanged ones are not set again: SDL sets the size with each.
  const bool maxFirst = (oldMaxW > 0 && minW > oldMaxW) || (oldMaxH > 0 && minH > oldMaxH);
  if (maxChanged && maxFirst) SDL_SetWindowMaximumSize(window, maxW, maxH);
  if (minChanged) SDL_SetWindowMinimumSize(window, minW, minH);
  if (maxChanged && !maxFirst) SDL_SetWindowMaximumSize(window, maxW, maxH);
}

void CoverDisplay(WindowHandle window) {
  if (window == nullptr || IsFullscreen(window)) return;
  const int index = SDL_GetWindowDisplayIndex(window);
  SDL_Rect bounds;
  if (SDL_GetDisplayBounds(index >= 0 ? index : 0, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0) return;
  SDL_SetWindowPosition(window, bounds.x, bounds.y);
  SDL_SetWindowSize(window, bounds.w, bounds.h);
}

bool SetFullscreenDesktop(WindowHandle window, bool on) {
  if (window == nullptr) return false;
  if (on) CoverDisplay(window);
  const bool done = SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
  SendPendingSizeMessages(window);
  return done;
}

void SetWindowStyle(WindowHandle window, uint32_t style) {
  if (window == nullptr) return;
  SDL_SetWindowBordered(window, (style & kStylePopup) == 0 ? SDL_TRUE : SDL_FALSE);
  SDL_SetWindowResizable(window, (style & kStyleSizeable) != 0 ? SDL_TRUE : SDL_FALSE);
}

void Minimize(WindowHandle window) {
  if (window != nullptr) SDL_MinimizeWindow(window);
}

void Restore(WindowHandle window) {
  if (window != nullptr) SDL_RestoreWindow(window);
}

bool IsMaximized(WindowHandle window) {
  return window != nullptr && (SDL_GetWindowFlags(window) & SDL_WINDOW_MAXIMIZED) != 0;
}

bool IsFullscreen(WindowHandle window) {
  return window != nullptr && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
}

void LoadCursors() {
  if (g_cursorsLoaded || !VideoStarted()) return;
  for (int i = 0; i < kCursorCount; ++i) {
    g_cursors[i] = kSystemCursor[i] < 0 ? nullptr : SDL_CreateSystemCursor(static_cast<SDL_SystemCursor>(kSystemCursor[i]));
  }
  g_cursorsLoaded = true;
}

void FreeCursors() {
  for (SDL_Cursor*& c : g_cursors) {
    if (c != nullptr) SDL_FreeCursor(c);
    c = nullptr;
  }
  g_cursorsLoaded = false;
}

void ShowCursor(int index) {
  if (!VideoStarted()) return;
  if (index < 0 || index >= kCursorCount || index == kCursorNone) {
    SDL_ShowCursor(SDL_DISABLE);
    return;
  }
  // A driver that cannot make the cursor keeps its default one.
  if (g_cursors[index] != nullptr) SDL_SetCursor(g_cursors[index]);
  SDL_ShowCursor(SDL_ENABLE);
}

void WarpMouse(WindowHandle window, int x, int y) {
  if (window != nullptr) SDL_WarpMouseInWindow(window, x, y);
}

void CaptureMouse(bool on) {
  if (VideoStarted()) SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE);
}

bool GlobalMousePosition(int* x, int* y) {
  *x = 0;
  *y = 0;
  if (!VideoStarted()) return false;
  SDL_GetGlobalMouseState(x, y);
  return true;
}

int DisplayCount() {
  if (!VideoStarted()) return 0;
  const int n = SDL_GetNumVideoDisplays();
  return n > 0 ? n : 0;
}

bool DisplayBounds(int index, Rect* rect) {
  *rect = Rect{};
  SDL_Rect r;
  if (!VideoStarted() || SDL_GetDisplayBounds(index, &r) != 0) return false;
  *rect = Rect{r.x, r.y, r.x + r.w, r.y + r.h};
  return true;
}

bool DisplayDpi(float* x, float* y) {
  *x = *y = 96.0f;
  float h = 0, v = 0;
  if (!VideoStarted() || SDL_GetDisplayDPI(0, nullptr, &h, &v) != 0 || h <= 0 || v <= 0) return false;
  *x = h;
  *y = v;
  return true;
}

}  // namespace host::window

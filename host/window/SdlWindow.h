#pragma once
// The game window over SDL2: creation, size and position, fullscreen on the desktop mode,
// size limits, the system cursors, mouse warping and capture, and the monitors.
// Every call on a null handle does nothing (or reports failure).
#include <cstdint>

#include "host/window/WindowHandle.h"

namespace host::window {

// Starts SDL's video and event systems once. With `offscreen` SDL's offscreen driver is
// chosen (no display needed) unless SDL_VIDEODRIVER names another. False when no video.
bool InitVideo(bool offscreen);
bool VideoStarted();
// True when video started on a driver that shows nothing (offscreen, dummy) although no driver
// was asked for: SDL found no display and fell back to one.
bool VideoWithoutDisplay();

// Size of the primary screen's desktop mode; false (and 0 x 0) without video.
bool ScreenSize(int* width, int* height);
// Window-frame metrics used to size and place the decorated window.
int CaptionHeight();
int FrameSize(bool sizeable);

enum WindowStyle : uint32_t {
  kStylePopup = 1u << 0,       // no caption or border
  kStyleCaption = 1u << 1,
  kStyleSizeable = 1u << 2,
  kStyleMinimizeBox = 1u << 3,
  kStyleMaximizeBox = 1u << 4,
};

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
};
// Grows a client rectangle to the outer window rectangle of a window of that style.
Rect AdjustRectForStyle(Rect client, uint32_t style);

// Creates a hidden-free, shown window whose outer rectangle starts at (x, y); an OpenGL-capable
// window when the driver allows one. Null on failure.
WindowHandle CreateGameWindow(const char* title, int x, int y, int outerWidth, int outerHeight, uint32_t style);
void DestroyWindow(WindowHandle window);
void SetTitle(WindowHandle window, const char* utf8);
void BringToFront(WindowHandle window);
void TakeKeyboardFocus(WindowHandle window);
bool ClientSize(WindowHandle window, int* width, int* height);
bool ClientPosition(WindowHandle window, int* x, int* y);
// Outer rectangle in screen coordinates.
bool WindowRect(WindowHandle window, Rect* rect);
// Moves the outer window's top-left corner.
void MoveWindow(WindowHandle window, int x, int y);
// Both report the window's new size to the window procedure before they return.
void SetClientSize(WindowHandle window, int width, int height);
// Client-size limits for the user's resizing; 0 means none. The window keeps its current size:
// a limit it lies outside of holds from its current size until the limits are set again.
void SetSizeLimits(WindowHandle window, int minWidth, int minHeight, int maxWidth, int maxHeight);
// Fullscreen on the desktop's own mode, or back to windowed.
bool SetFullscreenDesktop(WindowHandle window, bool on);
// Gives a windowed window the frame of a style, as CreateGameWindow does: a border unless
// kStylePopup, sizeable edges with kStyleSizeable. Nothing while the window is fullscreen.
void SetWindowStyle(WindowHandle window, uint32_t style);
// Gives a windowed window the place and size of the display it is on, as a step before fullscreen:
// an X server without a window manager leaves a window as it was when fullscreen is asked for,
// while SDL reports the display's size from then on.
void CoverDisplay(WindowHandle window);
void Minimize(WindowHandle window);
void Restore(WindowHandle window);
bool IsMaximized(WindowHandle window);
bool IsFullscreen(WindowHandle window);

// The system cursors of the cursor table, in table order (index 1 is "none").
constexpr int kCursorCount = 15;
constexpr int kCursorNone = 1;
void LoadCursors();
void FreeCursors();
// Shows cursor `index` of the table; kCursorNone or a negative index hides the cursor.
void ShowCursor(int index);

// Moves the system cursor to a client position of the window.
void WarpMouse(WindowHandle window, int x, int y);
void CaptureMouse(bool on);
// The cursor in screen coordinates; false without video.
bool GlobalMousePosition(int* x, int* y);

int DisplayCount();
bool DisplayBounds(int index, Rect* rect);
// Logical pixels per inch of the first display; false (and 96) when it cannot be asked.
bool DisplayDpi(float* x, float* y);

}  // namespace host::window

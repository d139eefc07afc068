#pragma once
// The game window: its state, creation, the window procedure and the key and mouse handlers
// that feed the input tables.
#include <cstdint>
#include <string>

#include "host/window/SdlWindow.h"

using WindowHandle = host::window::WindowHandle;

// Header flags read at creation.
constexpr uint32_t kHeaderFlagFullscreen = 0x1;
constexpr uint32_t kHeaderFlagKeepAspect = 0x10;
constexpr uint32_t kHeaderFlagShowCursor = 0x20;
constexpr uint32_t kHeaderFlagSizeable = 0x40;
constexpr uint32_t kHeaderFlagBorderless = 0x4000;

struct WindowState {
  WindowHandle handle = nullptr;
  bool hasFocus = false;
  // The game window is the active window (the last activation message said so).
  bool active = false;
  bool fullscreenWanted = false;
  bool fullscreenApplied = false;
  bool inSizing = false;
  bool deviceResizing = false;
  bool skipNextSize = true;
  bool sizeChanged = false;
  int32_t requestedWidth = -1;
  int32_t requestedHeight = -1;
  int32_t DisplayResetCountdown = 0;
  uint32_t windowedStyle = 0;  // host::window::WindowStyle bits
  int32_t width = 0;
  int32_t height = 0;
  int32_t outerWidth = 0;
  int32_t outerHeight = 0;
  int32_t savedWidth = -1;
  int32_t savedHeight = -1;
  int32_t initialWidth = 800;
  int32_t initialHeight = 480;
  int32_t minWidth = -1;
  int32_t maxWidth = -1;
  int32_t minHeight = -1;
  int32_t maxHeight = -1;
  int32_t captureCount = 0;
  int32_t cursorConstant = 0;
  int32_t cursorHandle = host::window::kCursorNone;  // index into the cursor table
};
extern WindowState g_WindowState;

// What the data file's header and options chunk tell the window; the loader fills it.
struct WindowGameConfig {
  int32_t headerWidth = 800;
  int32_t headerHeight = 480;
  uint32_t headerFlags = 0;
  int32_t headerMajorVersion = 1;
  bool optionShowCursor = true;
  bool optionAltEnterFullscreen = true;
  std::string displayName;
};
extern WindowGameConfig g_WindowGameConfig;

struct WindowRoomInfo;

// What the window asks of the modules above it; every entry starts with a working default and
// runner/Runner/Subsystems.cpp wires what is built.
struct WindowSeams {
  // Alt+F4 after a game change ends the game as game_end does. Default: nothing.
  void (*gameEnd)();
  // The running room as the window mapping sees it. Default: none (the mapping then uses the
  // whole application surface).
  const WindowRoomInfo* (*currentRoom)();
};
WindowSeams& Window_Seams();
void Window_ResetSeams();

// False only when no display was found outside "-headless" (said on the main console): the game
// would otherwise run in a window nobody sees.
bool Window_Create(int width, int height);
// The start-up hook: Window_Create with the header's window size.
bool Window_CreateFromConfig();
intptr_t Window_Proc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
void Window_BringToFront();
void Window_Destroy(WindowHandle window);
// The shut-down hook: destroys the game window.
void Window_DestroyGameWindow();
// Shows the game window; it already shows from its creation on this platform.
void Window_Show();
// Gives the keyboard focus to the game window.
void Window_Focus();
// Pumps the window's messages through Window_Proc; true when the quit message came.
bool Window_DispatchMessages();

void Window_OnKeyDown(int key, bool repeat);
void Window_OnKeyUp(int key);
void Window_OnMouseDown(uint32_t message, intptr_t lParam);
void Window_OnMouseUp(uint32_t message, intptr_t lParam);
void Window_OnMouseWheel(int delta);

// True unless a game window exists and another window is the active one. A headless window can
// never be activated, so it always counts as active.
bool Window_IsActive();

// Back to the state before creation (tests, restart).
void Window_ResetState();

/*
 * Creates the game window from the header's settings and turns the platform's messages into input
 * events and window state. Window_Create registers Window_Proc, and Window_DispatchMessages later
 * pumps messages that end up there. Key, mouse and wheel messages pass on to the IO tables, while
 * size messages only record a wanted size and start DisplayResetCountdown. g_WindowState holds all
 * of this and is shared with the geometry code, which reads and changes the same fields.
 */
#include "runner/Graphics/Window.h"

#include "host/window/EventPump.h"
#include "host/window/KeyCodes.h"
#include "host/window/Messages.h"
#include "runner/Code/Console.h"
#include "runner/Code/RealTruncate.h"
#include "runner/Graphics/MessagePump.h"
#include "runner/Graphics/WindowGeometry.h"
#include "runner/IO/Gamepad.h"
#include "runner/IO/IO_Input.h"
#include "runner/Platform/PlatformStep.h"
#include "runner/Support/RunState.h"
#include "runner/Support/Timing.h"

namespace hw = host::window;

WindowState g_WindowState;
WindowGameConfig g_WindowGameConfig;

namespace {

// The defaults are real functions rather than null pointers, so callers can call a seam without
// checking it first.
void NoGameEnd() {}
const WindowRoomInfo* NoRunningRoom() { return nullptr; }

WindowSeams g_seams{&NoGameEnd, &NoRunningRoom};

constexpr int kKeyAlt = hw::vk::kMenu;
constexpr int kKeyCtrl = hw::vk::kControl;

// Alt and Ctrl are posted twice, first as the plain key and then as the left or right one, so a
// game can test either. Right Ctrl arrives as kControl with the extended flag and posts kControl,
// then kRControl; other keys post once.
void PostKeys(int key, bool extended, bool down, bool repeat) {
  auto post = [down, repeat](int k) {
    if (down) {
      Window_OnKeyDown(k, repeat);
    } else {
      Window_OnKeyUp(k);
    }
  };
  post(key);
  if (key == kKeyAlt) post(extended ? hw::vk::kRMenu : hw::vk::kLMenu);
  if (key == kKeyCtrl) post(extended ? hw::vk::kRControl : hw::vk::kLControl);
}

void OnSize(uintptr_t type, intptr_t lParam) {
  WindowState& w = g_WindowState;
  // While the border is being dragged, sizes are ignored here, and OnExitSizeMove records the
  // final one. Sizes that come during fullscreen or a device reset are not requests from the user.
  if (w.inSizing || w.fullscreenWanted || w.deviceResizing) return;
  if (type != hw::kSizeRestored && type != hw::kSizeMaximized) return;
  // Starts out true and is used up by the first restored or maximized size that passes the checks
  // above, so a message turned away earlier does not consume it.
  if (w.skipNextSize) {
    w.skipNextSize = false;
    return;
  }
  const int cw = hw::LowUnsigned16(lParam);
  const int ch = hw::HighUnsigned16(lParam);
  w.sizeChanged = true;
  if (cw != 0 && ch != 0) {
    w.requestedWidth = cw;
    w.requestedHeight = ch;
  } else {
    // A zero side gives no usable size, so both fields go back to -1, their initial value.
    w.requestedWidth = -1;
    w.requestedHeight = -1;
  }
  w.DisplayResetCountdown = 10;
}

// The stored limits are for the client area, but the message wants them for the whole frame, so
// the border is added. With a frame 816 wide around a client of 800, a minimum of 640 becomes 656.
// RefreshSizeLimits sends this same message and takes the border off again, so both must measure
// it alike. A limit of 0 or -1 leaves its field untouched.
void OnGetMinMaxInfo(WindowHandle window, hw::MinMaxInfo* info) {
  if (info == nullptr) return;
  int cw = 0, ch = 0;
  hw::ClientSize(window, &cw, &ch);
  if (cw < 1) return;
  hw::Rect outer;
  hw::WindowRect(window, &outer);
  const int bw = (outer.right - outer.left) - cw;
  const int bh = (outer.bottom - outer.top) - ch;
  const WindowState& w = g_WindowState;
  // Held to the range the setters keep, so that no sum with the border overflows.
  if (w.minWidth > 0) info->minTrackWidth = Window_ClampSizeLimit(w.minWidth) + bw;
  if (w.minHeight > 0) info->minTrackHeight = Window_ClampSizeLimit(w.minHeight) + bh;
  if (w.maxWidth > 0) info->maxTrackWidth = Window_ClampSizeLimit(w.maxWidth) + bw;
  if (w.maxHeight > 0) info->maxTrackHeight = Window_ClampSizeLimit(w.maxHeight) + bh;
}

void OnExitSizeMove(WindowHandle window) {
  WindowState& w = g_WindowState;
  // The message also ends a plain move; only a drag that sent kMsgSizing has set the flag, so a
  // move requests no new size.
  if (!w.inSizing) return;
  w.inSizing = false;
  w.sizeChanged = true;
  int cw = 0, ch = 0;
  hw::ClientSize(window, &cw, &ch);
  w.requestedWidth = cw > 1 ? cw : 1;
  w.requestedHeight = ch > 1 ? ch : 1;
  w.DisplayResetCountdown = 10;
}

}  // namespace

WindowSeams& Window_Seams() { return g_seams; }
void Window_ResetSeams() { g_seams = WindowSeams{&NoGameEnd, &NoRunningRoom}; }

// Returns true even when no window could be made: the handle then stays null and the game runs on
// without one. The size given is that of the client area, and it is cut to the screen when the
// screen size is known.
bool Window_Create(int w, int h) {
  WindowState& s = g_WindowState;
  const WindowGameConfig& cfg = g_WindowGameConfig;
  Gamepad_CreatePads();
  hw::RegisterWindowProcedure(&Window_Proc);
  Timing_MessagePump = &Win32_PumpMessages;
  const bool video = hw::InitVideo(g_CommandLine.headless);
  if (video && !g_CommandLine.headless && hw::VideoWithoutDisplay()) {
    // SDL would run the game in a window nobody can see.
    MainConsole->Output(
        "No display was found to show the game window (DISPLAY or WAYLAND_DISPLAY names none that opens). "
        "Run with -headless to run the game without a window.\n");
    return false;
  }
  const uint32_t flags = cfg.headerFlags;
  const bool borderless = (flags & kHeaderFlagBorderless) != 0;
  int screenW = 0, screenH = 0;
  if (video && hw::ScreenSize(&screenW, &screenH)) {
    if (w > screenW) {
      if ((flags & kHeaderFlagKeepAspect) != 0) {
        // The height is scaled before w is overwritten, since the ratio needs the old width. On a
        // 1920 wide screen, 2560x1440 gives 0.75 * 1440, so 1920x1080; the height check below may
        // then shrink both again.
        h = static_cast<int>(static_cast<float>(screenW) / static_cast<float>(w) * static_cast<float>(h));
      }
      w = screenW;
    }
    const int room = screenH - (borderless ? 0 : hw::CaptionHeight() + 2 * hw::FrameSize(true));
    if (h > room) {
      if ((flags & kHeaderFlagKeepAspect) != 0) {
        w = static_cast<int>(static_cast<float>(room) / static_cast<float>(h) * static_cast<float>(w));
      }
      h = room;
    }
  }
  s.width = s.outerWidth = w;
  s.height = s.outerHeight = h;
  s.handle = nullptr;
  if (borderless) {
    s.windowedStyle = hw::kStylePopup;
  } else if ((flags & kHeaderFlagSizeable) != 0) {
    s.windowedStyle = hw::kStyleCaption | hw::kStyleSizeable | hw::kStyleMinimizeBox | hw::kStyleMaximizeBox;
  } else {
    s.windowedStyle = hw::kStyleCaption | hw::kStyleMinimizeBox;
  }
  uint32_t style = s.windowedStyle;
  s.initialWidth = cfg.headerWidth;
  s.initialHeight = cfg.headerHeight;
  if ((flags & kHeaderFlagFullscreen) != 0) {
    // Window_SetFullscreen records a windowed size only while savedWidth is -1, so a game that
    // starts fullscreen keeps the header's size to return to. windowedStyle likewise keeps the
    // framed style, and only the local style becomes a popup.
    s.savedWidth = cfg.headerWidth;
    s.savedHeight = cfg.headerHeight;
    style = hw::kStylePopup;
  }
  const hw::Rect client{(screenW - w) / 2, (screenH - h) / 2, (screenW - w) / 2 + w, (screenH - h) / 2 + h};
  SilentConsole->Output("AdjustWindowRectEx\n");
  const hw::Rect outer = hw::AdjustRectForStyle(client, style);
  // Without a screen to fit it to, the header's size is taken whole: its frame may pass the int range.
  s.outerWidth = Int_Saturate32(int64_t{outer.right} - outer.left);
  s.outerHeight = Int_Saturate32(int64_t{outer.bottom} - outer.top);
  // Centres the outer frame: on a 1920 wide screen a frame from 552 to 1368 gives (552 + 1920 -
  // 1368) / 2 = 552. The sums are made in 64 bits so that a huge frame cannot overflow them.
  const int x = Int_Saturate32((int64_t{outer.left} + screenW - outer.right) / 2);
  const int y = Int_Saturate32((int64_t{outer.top} + screenH - outer.bottom) / 2);
  WindowHandle window = video ? hw::CreateGameWindow("", x, y, s.outerWidth, s.outerHeight, style) : nullptr;
  if (window == nullptr) {
    MainConsole->Output("Failed to create mainwindow\n");
    return true;
  }
  // Must be set before the calls below: handling the size message may refresh the size limits, and
  // setting the caption needs the handle too.
  s.handle = window;
  // The platform reports the new window's size once at creation; the first size is skipped.
  hw::SendWindowMessage(window, hw::kMsgSize, hw::kSizeRestored, hw::PackPoint(w, h));
  Window_SetCaption(cfg.displayName.c_str(), true);
  hw::LoadCursors();
  if ((flags & kHeaderFlagShowCursor) != 0 && cfg.optionShowCursor) {
    s.cursorHandle = 0;
    s.cursorConstant = 0;
  } else {
    // This pair matches Window_CursorIndexForConstant, which maps -1 to kCursorNone and 0 to index
    // 0.
    s.cursorHandle = hw::kCursorNone;
    s.cursorConstant = -1;
  }
  hw::ShowCursor(s.cursorHandle);
  Gamepad_Init();
  return true;
}

bool Window_CreateFromConfig() {
  return Window_Create(g_WindowGameConfig.headerWidth, g_WindowGameConfig.headerHeight);
}

// A case that breaks goes on to the default handling at the end; a case that returns keeps its
// message from it.
intptr_t Window_Proc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  WindowState& s = g_WindowState;
  switch (message) {
    case hw::kMsgDestroy:
      hw::PostQuitMessage();
      break;
    case hw::kMsgClose:
      hw::PostQuitMessage();
      return 0;
    case hw::kMsgSize:
      if (!s.fullscreenWanted) Window_RefreshSizeLimits();
      // X can report the size of a switch into fullscreen late, after the game has asked to
      // leave it again: a size that comes while the window is still fullscreen is never the user's.
      if (!hw::IsFullscreen(window)) OnSize(wParam, lParam);
      break;
    case hw::kMsgActivate: {
      const bool active = (wParam & 0xFFFF) != 0;
      s.active = active;
      if (!active && lParam == 0) Pause_Request();  // another application took the focus
      // A fullscreen window is minimized when it loses activation and restored when it gets it
      // back.
      if (s.fullscreenWanted) {
        if (active) {
          hw::Restore(window);
        } else {
          hw::Minimize(window);
        }
      }
      break;
    }
    case hw::kMsgSetFocus:
      s.hasFocus = true;
      return 0;
    case hw::kMsgKillFocus:
      s.hasFocus = false;
      return 0;
    case hw::kMsgActivateApp:
      // Cleared on gaining and on losing the focus alike: a key released while another application
      // has it sends no key-up here and would otherwise stay held.
      IO_ClearKeys();
      IO_ClearMouseDevice(0);
      s.hasFocus = wParam != 0;
      break;
    case hw::kMsgSetCursor:
      if (hw::LowUnsigned16(lParam) == hw::kHitClient) {
        hw::ShowCursor(g_WindowGameConfig.optionShowCursor ? s.cursorHandle : hw::kCursorNone);
        return 1;
      }
      break;
    case hw::kMsgGetMinMaxInfo:
      OnGetMinMaxInfo(window, reinterpret_cast<hw::MinMaxInfo*>(lParam));
      break;
    case hw::kMsgNcActivate:
      if (!s.hasFocus && wParam == 1) {
        s.hasFocus = true;
        hw::TakeKeyboardFocus(window);
      }
      if (s.fullscreenWanted && !s.fullscreenApplied) {
        DebugConsole->Output("Trying to reset display as we're not in fullscreen\n");
        s.DisplayResetCountdown = 10;
      }
      break;
    case hw::kMsgKeyDown:
    case hw::kMsgSysKeyDown: {
      const int key = static_cast<int>(wParam);
      const bool repeat = (lParam & hw::kKeyFlagWasDown) != 0;
      // Alt+F4 normally takes the default handling. After a game change it calls the gameEnd seam
      // instead, and the F4 press still reaches the key tables.
      if (message == hw::kMsgSysKeyDown && key == hw::vk::kF4) {
        if (!g_RunnerState.launchedByGameChange) return hw::DefaultWindowProc(window, message, wParam, lParam);
        g_seams.gameEnd();
        Window_OnKeyDown(key, repeat);
        return 0;
      }
      PostKeys(key, (lParam & hw::kKeyFlagExtended) != 0, true, repeat);
      return 0;
    }
    case hw::kMsgKeyUp:
    case hw::kMsgSysKeyUp:
      PostKeys(static_cast<int>(wParam), (lParam & hw::kKeyFlagExtended) != 0, false, false);
      return 0;
    case hw::kMsgChar:
      IO_PostChar(static_cast<int>(wParam));
      return 0;
    case hw::kMsgSysCommand:
      // The low four bits of a system command are reserved by the system and must be masked off
      // before comparing. A key menu command carrying Return is Alt+Enter.
      if ((wParam & 0xFFF0) == hw::kSysCommandKeyMenu && lParam == hw::vk::kReturn &&
          g_WindowGameConfig.optionAltEnterFullscreen) {
        Window_SetFullscreen(!Window_IsFullscreen());
      }
      break;
    case hw::kMsgMouseMove:
      // Read as signed, because a captured pointer can lie left of or above the client area:
      // 0xFFFF means -1, not 65535.
      IO_PostMouseMove(hw::LowSigned16(lParam), hw::HighSigned16(lParam));
      break;
    case hw::kMsgLButtonDown:
    case hw::kMsgRButtonDown:
    case hw::kMsgMButtonDown:
      Window_OnMouseDown(message, lParam);
      break;
    case hw::kMsgLButtonUp:
    case hw::kMsgRButtonUp:
    case hw::kMsgMButtonUp:
    // A button pressed in the client area may be released over the frame; that release must still
    // end the press and the capture.
    case hw::kMsgNcLButtonUp:
    case hw::kMsgNcRButtonUp:
    case hw::kMsgNcMButtonUp:
      Window_OnMouseUp(message, lParam);
      break;
    case hw::kMsgMouseWheel: {
      const int delta = hw::HighSigned16(static_cast<intptr_t>(wParam));
      Window_OnMouseWheel(delta);
      return delta != 0 ? 0 : 1;
    }
    case hw::kMsgSizing:
      s.inSizing = true;
      return 0;
    case hw::kMsgExitSizeMove:
      OnExitSizeMove(window);
      return 0;
    case hw::kMsgDeviceChange:
      Gamepad_DeviceChange();
      break;
    default:
      break;
  }
  return hw::DefaultWindowProc(window, message, wParam, lParam);
}

void Window_BringToFront() { hw::BringToFront(g_WindowState.handle); }

void Window_Destroy(WindowHandle window) {
  if (window == nullptr) return;
  hw::DestroyWindow(window);
  // Forgets the handle only if it was the game window's, so destroying another window leaves the
  // game's usable.
  if (window == g_WindowState.handle) g_WindowState.handle = nullptr;
}

void Window_DestroyGameWindow() {
  Window_Destroy(g_WindowState.handle);
  hw::FreeCursors();
}

void Window_Show() {}

void Window_Focus() { hw::TakeKeyboardFocus(g_WindowState.handle); }

bool Window_DispatchMessages() { return hw::PumpMessages(g_WindowState.handle); }

void Window_OnKeyDown(int key, bool repeat) { IO_PostKeyDown(key, repeat); }
void Window_OnKeyUp(int key) { IO_PostKeyUp(key); }

void Window_OnMouseDown(uint32_t message, intptr_t lParam) {
  const int button = message == hw::kMsgRButtonDown ? 2 : message == hw::kMsgMButtonDown ? 3 : 1;
  // The mouse is captured at the first button down and kept until the last one is up: left down,
  // right down, left up leaves the count at 1 and the capture in place.
  if (++g_WindowState.captureCount == 1) hw::CaptureMouse(true);
  IO_PostMouseDown(button, hw::LowSigned16(lParam), hw::HighSigned16(lParam));
}

void Window_OnMouseUp(uint32_t message, intptr_t lParam) {
  int button = 1;
  if (message == hw::kMsgRButtonUp || message == hw::kMsgNcRButtonUp) button = 2;
  if (message == hw::kMsgMButtonUp || message == hw::kMsgNcMButtonUp) button = 3;
  if (--g_WindowState.captureCount <= 0) {
    // A release without a counted press would take the count to -1; the next press would then only
    // reach 0 and capture nothing.
    g_WindowState.captureCount = 0;
    hw::CaptureMouse(false);
  }
  IO_PostMouseUp(button, hw::LowSigned16(lParam), hw::HighSigned16(lParam));
}

// One message posts one wheel step, however large its delta.
void Window_OnMouseWheel(int delta) {
  if (delta > 0) IO_PostWheelUp();
  if (delta < 0) IO_PostWheelDown();
}

bool Window_IsActive() {
  const WindowState& s = g_WindowState;
  return s.handle == nullptr || g_CommandLine.headless || s.active;
}

// Also drops messages still waiting, so none from the old window reaches the fresh state. The game
// config and the seams keep their values.
void Window_ResetState() {
  g_WindowState = WindowState{};
  hw::ClearPostedMessages();
  hw::RegisterWindowProcedure(&Window_Proc);
}

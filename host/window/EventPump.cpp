#include "host/window/EventPump.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>

#include "host/window/KeyCodes.h"
#include "host/window/SdlEvents.h"
#include "host/window/SdlWindow.h"

namespace host::window {

namespace {

WindowProcedure g_procedure = nullptr;
std::deque<WindowMessage> g_posted;
std::deque<WindowMessage> g_input;

void Add(std::vector<WindowMessage>* out, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  out->push_back(WindowMessage{message, wParam, lParam});
}

// The character a key gives besides its key message (the keys whose text SDL does not send).
int KeyCharacter(const SDL_KeyboardEvent& key) {
  switch (key.keysym.scancode) {
    case SDL_SCANCODE_BACKSPACE: return 8;
    case SDL_SCANCODE_TAB: return 9;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return 13;
    case SDL_SCANCODE_ESCAPE: return 27;
    default: break;
  }
  if ((key.keysym.mod & KMOD_CTRL) != 0 && key.keysym.scancode >= SDL_SCANCODE_A && key.keysym.scancode <= SDL_SCANCODE_Z) {
    return 1 + (key.keysym.scancode - SDL_SCANCODE_A);
  }
  return 0;
}

// The code each key went down as: NumLock switched while a keypad key is held changes the code
// its scancode maps to, and the release must lift the key that went down or it stays held.
std::array<KeyCode, SDL_NUM_SCANCODES> g_downAs{};

KeyCode CodeFor(const SDL_KeyboardEvent& key) {
  const int scancode = key.keysym.scancode;
  const KeyCode now = ScancodeToKeyCode(scancode, (key.keysym.mod & KMOD_NUM) != 0);
  if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return now;
  KeyCode& held = g_downAs[static_cast<size_t>(scancode)];
  if (key.type == SDL_KEYDOWN) {
    // A repeat keeps the code of the first press.
    if (key.repeat == 0 || held.vk == 0) held = now;
    return held;
  }
  const KeyCode code = held.vk != 0 ? held : now;
  held = KeyCode{};
  return code;
}

void TranslateKey(const SDL_KeyboardEvent& key, std::vector<WindowMessage>* out) {
  const KeyCode code = CodeFor(key);
  if (code.vk == 0) return;
  const bool alt = (key.keysym.mod & KMOD_ALT) != 0 || code.vk == vk::kMenu;
  intptr_t flags = code.extended ? kKeyFlagExtended : 0;
  if (key.type == SDL_KEYDOWN) {
    if (key.repeat != 0) flags |= kKeyFlagWasDown;
    Add(out, alt ? kMsgSysKeyDown : kMsgKeyDown, static_cast<uintptr_t>(code.vk), flags | 1);
    const int c = KeyCharacter(key);
    if (c != 0) Add(out, alt ? kMsgSysChar : kMsgChar, static_cast<uintptr_t>(c), flags | 1);
  } else {
    Add(out, alt ? kMsgSysKeyUp : kMsgKeyUp, static_cast<uintptr_t>(code.vk), flags | kKeyFlagWasDown | 1);
  }
}

void TranslateText(const char* text, std::vector<WindowMessage>* out) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  const unsigned char* end = p + SDL_strlen(text);
  while (p < end) {
    uint32_t c = *p;
    int more = 0;
    if (c >= 0xF0) {
      c &= 0x07;
      more = 3;
    } else if (c >= 0xE0) {
      c &= 0x0F;
      more = 2;
    } else if (c >= 0xC0) {
      c &= 0x1F;
      more = 1;
    }
    ++p;
    for (; more > 0 && p < end && (*p & 0xC0) == 0x80; --more, ++p) c = (c << 6) | (*p & 0x3F);
    if (more != 0 || c == 0) continue;  // a cut sequence gives nothing
    Add(out, kMsgChar, c, 1);
  }
}

uint32_t ButtonMessage(uint8_t button, bool down) {
  switch (button) {
    case SDL_BUTTON_LEFT: return down ? kMsgLButtonDown : kMsgLButtonUp;
    case SDL_BUTTON_RIGHT: return down ? kMsgRButtonDown : kMsgRButtonUp;
    case SDL_BUTTON_MIDDLE: return down ? kMsgMButtonDown : kMsgMButtonUp;
    default: return kMsgNone;
  }
}

intptr_t PackSize(int w, int h) {
  return static_cast<intptr_t>((static_cast<uint32_t>(h) & 0xFFFFu) << 16 | (static_cast<uint32_t>(w) & 0xFFFFu));
}

void TranslateWindowEvent(const SDL_WindowEvent& w, WindowHandle window, std::vector<WindowMessage>* out) {
  switch (w.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      Add(out, kMsgActivateApp, 1, 0);
      Add(out, kMsgNcActivate, 1, 0);
      Add(out, kMsgActivate, 1, 0);
      Add(out, kMsgSetFocus, 0, 0);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      Add(out, kMsgNcActivate, 0, 0);
      Add(out, kMsgActivate, 0, 0);
      Add(out, kMsgActivateApp, 0, 0);
      Add(out, kMsgKillFocus, 0, 0);
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      Add(out, kMsgSize, IsMaximized(window) ? kSizeMaximized : kSizeRestored, PackSize(w.data1, w.data2));
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      Add(out, kMsgSize, kSizeMinimized, 0);
      break;
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED: {
      int cw = 0, ch = 0;
      ClientSize(window, &cw, &ch);
      Add(out, kMsgSize, w.event == SDL_WINDOWEVENT_MAXIMIZED ? kSizeMaximized : kSizeRestored, PackSize(cw, ch));
      break;
    }
    case SDL_WINDOWEVENT_ENTER:
      Add(out, kMsgSetCursor, 0, kHitClient);
      break;
    case SDL_WINDOWEVENT_CLOSE:
      Add(out, kMsgClose, 0, 0);
      break;
    default:
      break;
  }
}

bool ForWindow(uint32_t windowId, WindowHandle window) {
  return window == nullptr || windowId == 0 || windowId == SDL_GetWindowID(window);
}

}  // namespace

void RegisterWindowProcedure(WindowProcedure procedure) { g_procedure = procedure; }
WindowProcedure RegisteredWindowProcedure() { return g_procedure; }

void TranslateEvent(const SDL_Event& e, WindowHandle window, std::vector<WindowMessage>* out) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (ForWindow(e.key.windowID, window)) TranslateKey(e.key, out);
      break;
    case SDL_TEXTINPUT:
      if (ForWindow(e.text.windowID, window)) TranslateText(e.text.text, out);
      break;
    case SDL_MOUSEMOTION:
      if (ForWindow(e.motion.windowID, window)) Add(out, kMsgMouseMove, 0, PackPoint(e.motion.x, e.motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (!ForWindow(e.button.windowID, window)) break;
      const uint32_t m = ButtonMessage(e.button.button, e.type == SDL_MOUSEBUTTONDOWN);
      if (m != kMsgNone) Add(out, m, 0, PackPoint(e.button.x, e.button.y));
      break;
    }
    case SDL_MOUSEWHEEL: {
      if (!ForWindow(e.wheel.windowID, window)) break;
      int64_t notches = e.wheel.y;
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      if (notches == 0) break;
      // The message carries a 16-bit delta: many notches at once saturate rather than wrap round
      // into the other direction.
      const int64_t delta = std::clamp<int64_t>(notches * kWheelDelta, INT16_MIN, INT16_MAX);
      Add(out, kMsgMouseWheel, (static_cast<uintptr_t>(static_cast<uint16_t>(delta)) << 16), 0);
      break;
    }
    case SDL_WINDOWEVENT:
      if (ForWindow(e.window.windowID, window)) TranslateWindowEvent(e.window, window, out);
      break;
    case SDL_QUIT:
      Add(out, kMsgClose, 0, 0);
      break;
    case SDL_JOYDEVICEADDED:
    case SDL_JOYDEVICEREMOVED:
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
      Add(out, kMsgDeviceChange, 0, 0);
      break;
    default:
      break;
  }
}

void PostWindowMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  g_posted.push_back(WindowMessage{message, wParam, lParam});
}

void PostQuitMessage() { PostWindowMessage(kMsgQuit, 0, 0); }

void ClearPostedMessages() {
  g_posted.clear();
  g_input.clear();
}

intptr_t SendWindowMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return g_procedure != nullptr ? g_procedure(window, message, wParam, lParam) : 0;
}

intptr_t DefaultWindowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t /*lParam*/) {
  switch (message) {
    case kMsgSysKeyDown:
      if (wParam == static_cast<uintptr_t>(vk::kF4)) SendWindowMessage(window, kMsgClose, 0, 0);
      return 0;
    case kMsgSysChar:
      if (wParam == static_cast<uintptr_t>(vk::kReturn)) {
        SendWindowMessage(window, kMsgSysCommand, kSysCommandKeyMenu, vk::kReturn);
      }
      return 0;
    default:
      return 0;
  }
}

void SendPendingSizeMessages(WindowHandle window) {
  if (window == nullptr || !VideoStarted()) return;
  SDL_PumpEvents();
  std::vector<SDL_Event> waiting;
  SDL_Event chunk[64];
  int got = 0;
  while ((got = SDL_PeepEvents(chunk, 64, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT)) > 0) {
    waiting.insert(waiting.end(), chunk, chunk + got);
  }
  const Uint32 id = SDL_GetWindowID(window);
  std::vector<SDL_Event> others;
  std::vector<WindowMessage> sizes;
  for (const SDL_Event& e : waiting) {
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && e.window.windowID == id) {
      TranslateEvent(e, window, &sizes);
    } else {
      others.push_back(e);
    }
  }
  // Back in the queue before the procedure runs, so that nothing it does can miss them.
  if (!others.empty()) SDL_PeepEvents(others.data(), static_cast<int>(others.size()), SDL_ADDEVENT, 0, 0);
  for (const WindowMessage& m : sizes) SendWindowMessage(window, m.message, m.wParam, m.lParam);
}

bool PumpMessages(WindowHandle window) {
  for (;;) {
    WindowMessage m;
    if (!g_posted.empty()) {
      m = g_posted.front();
      g_posted.pop_front();
    } else if (!g_input.empty()) {
      m = g_input.front();
      g_input.pop_front();
    } else {
      SDL_Event e;
      if (!VideoStarted() || SDL_PollEvent(&e) == 0) return false;
      std::vector<WindowMessage> translated;
      TranslateEvent(e, window, &translated);
      g_input.insert(g_input.end(), translated.begin(), translated.end());
      continue;
    }
    if (m.message == kMsgQuit) return true;
    SendWindowMessage(window, m.message, m.wParam, m.lParam);
  }
}

}  // namespace host::window

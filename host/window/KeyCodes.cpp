#include "host/window/KeyCodes.h"

#include <SDL.h>

#include <array>

namespace host::window {

namespace {

struct TableEntry {
  int scancode;
  int vk;
  bool extended;
};

constexpr TableEntry kFixed[] = {
    {SDL_SCANCODE_RETURN, vk::kReturn, false},
    {SDL_SCANCODE_ESCAPE, vk::kEscape, false},
    {SDL_SCANCODE_BACKSPACE, vk::kBack, false},
    {SDL_SCANCODE_TAB, vk::kTab, false},
    {SDL_SCANCODE_SPACE, vk::kSpace, false},
    {SDL_SCANCODE_MINUS, vk::kOemMinus, false},
    {SDL_SCANCODE_EQUALS, vk::kOemPlus, false},
    {SDL_SCANCODE_LEFTBRACKET, vk::kOem4, false},
    {SDL_SCANCODE_RIGHTBRACKET, vk::kOem6, false},
    {SDL_SCANCODE_BACKSLASH, vk::kOem5, false},
    {SDL_SCANCODE_NONUSHASH, vk::kOem5, false},
    {SDL_SCANCODE_SEMICOLON, vk::kOem1, false},
    {SDL_SCANCODE_APOSTROPHE, vk::kOem7, false},
    {SDL_SCANCODE_GRAVE, vk::kOem3, false},
    {SDL_SCANCODE_COMMA, vk::kOemComma, false},
    {SDL_SCANCODE_PERIOD, vk::kOemPeriod, false},
    {SDL_SCANCODE_SLASH, vk::kOem2, false},
    {SDL_SCANCODE_CAPSLOCK, vk::kCapital, false},
    {SDL_SCANCODE_PRINTSCREEN, vk::kSnapshot, true},
    {SDL_SCANCODE_SCROLLLOCK, vk::kScroll, false},
    {SDL_SCANCODE_PAUSE, vk::kPause, false},
    {SDL_SCANCODE_INSERT, vk::kInsert, true},
    {SDL_SCANCODE_HOME, vk::kHome, true},
    {SDL_SCANCODE_PAGEUP, vk::kPrior, true},
    {SDL_SCANCODE_DELETE, vk::kDelete, true},
    {SDL_SCANCODE_END, vk::kEnd, true},
    {SDL_SCANCODE_PAGEDOWN, vk::kNext, true},
    {SDL_SCANCODE_RIGHT, vk::kRight, true},
    {SDL_SCANCODE_LEFT, vk::kLeft, true},
    {SDL_SCANCODE_DOWN, vk::kDown, true},
    {SDL_SCANCODE_UP, vk::kUp, true},
    {SDL_SCANCODE_NUMLOCKCLEAR, vk::kNumLock, true},
    {SDL_SCANCODE_KP_DIVIDE, vk::kDivide, true},
    {SDL_SCANCODE_KP_MULTIPLY, vk::kMultiply, false},
    {SDL_SCANCODE_KP_MINUS, vk::kSubtract, false},
    {SDL_SCANCODE_KP_PLUS, vk::kAdd, false},
    {SDL_SCANCODE_KP_ENTER, vk::kReturn, true},
    {SDL_SCANCODE_KP_PERIOD, vk::kDecimal, false},
    {SDL_SCANCODE_KP_COMMA, vk::kSeparator, false},
    {SDL_SCANCODE_NONUSBACKSLASH, vk::kOem102, false},
    {SDL_SCANCODE_APPLICATION, vk::kApps, true},
    {SDL_SCANCODE_LCTRL, vk::kControl, false},
    {SDL_SCANCODE_LSHIFT, vk::kShift, false},
    {SDL_SCANCODE_LALT, vk::kMenu, false},
    {SDL_SCANCODE_LGUI, vk::kLWin, true},
    {SDL_SCANCODE_RCTRL, vk::kControl, true},
    {SDL_SCANCODE_RSHIFT, vk::kShift, false},
    {SDL_SCANCODE_RALT, vk::kMenu, true},
    {SDL_SCANCODE_RGUI, vk::kRWin, true},
};

struct Table {
  std::array<KeyCode, SDL_NUM_SCANCODES> codes{};
  Table() {
    for (int i = 0; i < 26; ++i) codes[SDL_SCANCODE_A + i] = {vk::kA + i, false};
    for (int i = 0; i < 9; ++i) codes[SDL_SCANCODE_1 + i] = {vk::k0 + 1 + i, false};
    codes[SDL_SCANCODE_0] = {vk::k0, false};
    for (int i = 0; i < 12; ++i) codes[SDL_SCANCODE_F1 + i] = {vk::kF1 + i, false};
    for (int i = 0; i < 12; ++i) codes[SDL_SCANCODE_F13 + i] = {vk::kF13 + i, false};
    for (int i = 0; i < 9; ++i) codes[SDL_SCANCODE_KP_1 + i] = {vk::kNumpad0 + 1 + i, false};
    codes[SDL_SCANCODE_KP_0] = {vk::kNumpad0, false};
    for (const TableEntry& e : kFixed) codes[e.scancode] = {e.vk, e.extended};
  }
};

const Table& TheTable() {
  static const Table table;
  return table;
}

// Keypad keys with NumLock off: the navigation key printed on them (not extended).
int KeypadNavigation(int scancode) {
  switch (scancode) {
    case SDL_SCANCODE_KP_0: return vk::kInsert;
    case SDL_SCANCODE_KP_1: return vk::kEnd;
    case SDL_SCANCODE_KP_2: return vk::kDown;
    case SDL_SCANCODE_KP_3: return vk::kNext;
    case SDL_SCANCODE_KP_4: return vk::kLeft;
    case SDL_SCANCODE_KP_5: return vk::kClear;
    case SDL_SCANCODE_KP_6: return vk::kRight;
    case SDL_SCANCODE_KP_7: return vk::kHome;
    case SDL_SCANCODE_KP_8: return vk::kUp;
    case SDL_SCANCODE_KP_9: return vk::kPrior;
    case SDL_SCANCODE_KP_PERIOD: return vk::kDelete;
    default: return 0;
  }
}

std::array<bool, 256> g_synthesized{};
// NumLock as switched by the program while SDL cannot tell (no video system).
bool g_numLockFallback = false;

bool ScancodeHeld(const Uint8* state, int count, SDL_Scancode code) {
  return state != nullptr && code < count && state[code] != 0;
}

bool DeviceKeyHeld(int key) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
  const Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
  switch (key) {
    case vk::kLButton: return (buttons & SDL_BUTTON_LMASK) != 0;
    case vk::kRButton: return (buttons & SDL_BUTTON_RMASK) != 0;
    case vk::kMButton: return (buttons & SDL_BUTTON_MMASK) != 0;
    case vk::kXButton1: return (buttons & SDL_BUTTON_X1MASK) != 0;
    case vk::kXButton2: return (buttons & SDL_BUTTON_X2MASK) != 0;
    default: break;
  }
  int count = 0;
  const Uint8* state = SDL_GetKeyboardState(&count);
  switch (key) {
    case vk::kLShift: return ScancodeHeld(state, count, SDL_SCANCODE_LSHIFT);
    case vk::kRShift: return ScancodeHeld(state, count, SDL_SCANCODE_RSHIFT);
    case vk::kLControl: return ScancodeHeld(state, count, SDL_SCANCODE_LCTRL);
    case vk::kRControl: return ScancodeHeld(state, count, SDL_SCANCODE_RCTRL);
    case vk::kLMenu: return ScancodeHeld(state, count, SDL_SCANCODE_LALT);
    case vk::kRMenu: return ScancodeHeld(state, count, SDL_SCANCODE_RALT);
    default: break;
  }
  // 0 is no key: the keys that have no code (volume, media) send no key messages either.
  if (key == 0) return false;
  // By the code the key's messages carry now: with NumLock off a keypad digit is its navigation key.
  const bool numLock = (SDL_GetModState() & KMOD_NUM) != 0;
  for (int s = 0; s < count && s < SDL_NUM_SCANCODES; ++s) {
    if (state[s] != 0 && ScancodeToKeyCode(s, numLock).vk == key) return true;
  }
  return false;
}

}  // namespace

KeyCode ScancodeToKeyCode(int scancode, bool numLockOn) {
  if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return {};
  if (!numLockOn) {
    const int nav = KeypadNavigation(scancode);
    if (nav != 0) return {nav, false};
  }
  return TheTable().codes[scancode];
}

bool IsKeyHeld(int key) {
  if (key < 0 || key > 255) return false;
  return g_synthesized[key] || DeviceKeyHeld(key);
}

bool IsNumLockOn() {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return g_numLockFallback;
  return (SDL_GetModState() & KMOD_NUM) != 0;
}

void SynthesizeKey(int key, bool down) {
  if (key < 0 || key > 255) return;
  if (key == vk::kNumLock && down && !g_synthesized[key]) {
    const bool on = !IsNumLockOn();
    g_numLockFallback = on;
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
      const SDL_Keymod mods = SDL_GetModState();
      SDL_SetModState(static_cast<SDL_Keymod>(on ? (mods | KMOD_NUM) : (mods & ~KMOD_NUM)));
    }
  }
  g_synthesized[key] = down;
}

void ResetSynthesizedKeys() {
  g_synthesized.fill(false);
  g_numLockFallback = false;
}

}  // namespace host::window

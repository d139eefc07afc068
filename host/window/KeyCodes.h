#pragma once
// Key codes of the runner (the classic 0-255 virtual-key numbering) and the one table that
// turns SDL scancodes into them.
#include <cstdint>

namespace host::window {

namespace vk {
constexpr int kLButton = 1, kRButton = 2, kMButton = 4, kXButton1 = 5, kXButton2 = 6;
constexpr int kBack = 8, kTab = 9, kClear = 12, kReturn = 13;
constexpr int kShift = 16, kControl = 17, kMenu = 18, kPause = 19, kCapital = 20, kEscape = 27;
constexpr int kSpace = 32, kPrior = 33, kNext = 34, kEnd = 35, kHome = 36;
constexpr int kLeft = 37, kUp = 38, kRight = 39, kDown = 40, kSnapshot = 44, kInsert = 45, kDelete = 46;
constexpr int k0 = 48, kA = 65, kLWin = 91, kRWin = 92, kApps = 93;
constexpr int kNumpad0 = 96, kMultiply = 106, kAdd = 107, kSeparator = 108, kSubtract = 109;
constexpr int kDecimal = 110, kDivide = 111, kF1 = 112, kF4 = 115, kF13 = 124;
constexpr int kNumLock = 144, kScroll = 145;
constexpr int kLShift = 160, kRShift = 161, kLControl = 162, kRControl = 163, kLMenu = 164, kRMenu = 165;
constexpr int kOem1 = 186, kOemPlus = 187, kOemComma = 188, kOemMinus = 189, kOemPeriod = 190;
constexpr int kOem2 = 191, kOem3 = 192, kOem4 = 219, kOem5 = 220, kOem6 = 221, kOem7 = 222, kOem102 = 226;
}  // namespace vk

struct KeyCode {
  int vk = 0;             // 0: the scancode has no key code
  bool extended = false;  // the right-hand or separate-cluster twin of a key
};

// One scancode (SDL_Scancode value) to its key code. With NumLock off the keypad digits and
// point give the navigation keys they carry, as the classic keyboard driver does.
KeyCode ScancodeToKeyCode(int scancode, bool numLockOn);

// Whether the key (or mouse button, codes 1-6) is held right now, from SDL's device state
// plus keys pressed through SynthesizeKey. False before the video system starts.
bool IsKeyHeld(int vk);
// Whether NumLock is switched on.
bool IsNumLockOn();
// Records a key press or release made by the program itself (the state IsKeyHeld reports),
// and for NumLock flips its switch on the press.
void SynthesizeKey(int vk, bool down);
// Forgets the program-made presses.
void ResetSynthesizedKeys();

}  // namespace host::window

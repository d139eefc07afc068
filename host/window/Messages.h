#pragma once
// The game window's messages: what the SDL event layer hands to the window procedure.
// Parameters are packed the way the window procedure reads them (positions as two signed
// 16-bit halves of lParam, key flags in bits 24 and 30).
#include <cstdint>

namespace host::window {

enum Message : uint32_t {
  kMsgNone = 0,
  kMsgDestroy,
  kMsgClose,
  kMsgQuit,
  kMsgSize,          // wParam: size type; lParam: client width | height << 16
  kMsgActivate,      // wParam low word: 0 inactive, 1 active; lParam: other window of ours (0 none)
  kMsgSetFocus,
  kMsgKillFocus,
  kMsgActivateApp,   // wParam: 1 activated, 0 deactivated
  kMsgSetCursor,     // lParam low word: hit-test code
  kMsgGetMinMaxInfo, // lParam: MinMaxInfo*
  kMsgNcActivate,    // wParam: 1 active
  kMsgKeyDown,       // wParam: virtual key; lParam: key flags
  kMsgSysKeyDown,
  kMsgKeyUp,
  kMsgSysKeyUp,
  kMsgChar,          // wParam: code point
  kMsgSysChar,
  kMsgSysCommand,    // wParam: command; lParam: key for kSysCommandKeyMenu
  kMsgMouseMove,     // lParam: client position
  kMsgLButtonDown,
  kMsgLButtonUp,
  kMsgRButtonDown,
  kMsgRButtonUp,
  kMsgMButtonDown,
  kMsgMButtonUp,
  kMsgNcLButtonUp,
  kMsgNcRButtonUp,
  kMsgNcMButtonUp,
  kMsgMouseWheel,    // wParam high word: signed delta (120 a notch, positive away from the user)
  kMsgSizing,
  kMsgExitSizeMove,
  kMsgDeviceChange,
};

// kMsgSize types.
constexpr uintptr_t kSizeRestored = 0;
constexpr uintptr_t kSizeMinimized = 1;
constexpr uintptr_t kSizeMaximized = 2;

constexpr uintptr_t kSysCommandKeyMenu = 0xF100;
constexpr intptr_t kHitClient = 1;
constexpr int kWheelDelta = 120;

// Key flags in lParam.
constexpr intptr_t kKeyFlagExtended = intptr_t{1} << 24;
constexpr intptr_t kKeyFlagWasDown = intptr_t{1} << 30;

struct MinMaxInfo {
  int32_t minTrackWidth = 0;
  int32_t minTrackHeight = 0;
  int32_t maxTrackWidth = 0;
  int32_t maxTrackHeight = 0;
};

struct WindowMessage {
  uint32_t message = kMsgNone;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
};

inline intptr_t PackPoint(int x, int y) {
  return static_cast<intptr_t>((static_cast<uint32_t>(y) & 0xFFFFu) << 16 | (static_cast<uint32_t>(x) & 0xFFFFu));
}
inline int LowSigned16(intptr_t value) { return static_cast<int16_t>(static_cast<uint16_t>(value & 0xFFFF)); }
inline int HighSigned16(intptr_t value) {
  return static_cast<int16_t>(static_cast<uint16_t>((value >> 16) & 0xFFFF));
}
inline int LowUnsigned16(intptr_t value) { return static_cast<int>(value & 0xFFFF); }
inline int HighUnsigned16(intptr_t value) { return static_cast<int>((value >> 16) & 0xFFFF); }

}  // namespace host::window

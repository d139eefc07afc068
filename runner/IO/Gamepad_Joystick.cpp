// The two legacy joysticks: stick directions and buttons 1-8 of joysticks 1 and 2 run the Mouse
// events 16-43 of every object that has them.
#include <cstdint>

#include "host/input/Pads.h"
#include "runner/IO/Gamepad_Backends.h"
#include "runner/IO/Gamepad_Class.h"
#include "runner/Support/RunState.h"

// Bits 0 and 1 say that joysticks 1 and 2 are present; bit 16 asks HandleJoystick to look for them
// at its next run.
uint32_t JoystickFlags = 0x10000;

namespace {

constexpr uint32_t kPresenceRequest = 0x10000;
// Positions from kLow to kHigh, both included, are the rest zone and run no direction event.
constexpr uint32_t kLow = 20000;
constexpr uint32_t kHigh = 44000;

bool g_decided = false;
bool g_hasEvents = false;

bool AnyJoystickEvents() {
  int32_t total = 0;
  // Counts events 16-19, 21-28, 31-34 and 36-43, the ones RunJoystick can run; 20 and 35 are left
  // out.
  for (int32_t first : {16, 31}) {
    for (int32_t s = first; s < first + 4; ++s) total += Gamepad_Seams().mouseEventObjectCount(s);
    for (int32_t s = first + 5; s < first + 13; ++s) total += Gamepad_Seams().mouseEventObjectCount(s);
  }
  return total > 0;
}

// `first` is the left event of the joystick (16 or 31); its buttons start 5 above it.
void RunJoystick(int id, int32_t first) {
  uint32_t x = 0, y = 0, buttons = 0;
  if (!host::input::LegacyJoystickPosition(id, &x, &y, &buttons)) return;
  const GamepadSeams& seams = Gamepad_Seams();
  if (x < kLow) seams.performMouseEvent(first);
  if (x > kHigh) seams.performMouseEvent(first + 1);
  if (y < kLow) seams.performMouseEvent(first + 2);
  if (y > kHigh) seams.performMouseEvent(first + 3);
  for (int32_t b = 1; b <= 8; ++b) {
    // Button 3 of the second joystick runs 31 + 4 + 3 = 38.
    if ((buttons & (1u << (b - 1))) != 0) seams.performMouseEvent(first + 4 + b);
  }
}

}  // namespace

void Joystick_Reset() {
  g_decided = false;
  g_hasEvents = false;
  JoystickFlags = kPresenceRequest;
}

void Joystick_CheckPresence() {
  // Does nothing before HandleJoystick has found events; the request bit then makes the check in
  // that same step.
  if (!g_hasEvents) return;
  uint32_t x = 0, y = 0, buttons = 0;
  JoystickFlags &= ~3u;
  if (host::input::LegacyJoystickPosition(0, &x, &y, &buttons)) JoystickFlags |= 1u;
  if (host::input::LegacyJoystickPosition(1, &x, &y, &buttons)) JoystickFlags |= 2u;
}

void HandleJoystick() {
  if (g_CommandLine.noDirectInput) return;
  // Objects are counted once, until Joystick_Reset.
  if (!g_decided) {
    g_decided = true;
    g_hasEvents = AnyJoystickEvents();
  }
  if (!g_hasEvents) return;
  if ((JoystickFlags & kPresenceRequest) != 0) {
    JoystickFlags &= ~kPresenceRequest;
    Joystick_CheckPresence();
  }
  if ((JoystickFlags & 1u) != 0) RunJoystick(0, 16);
  if ((JoystickFlags & 2u) != 0) RunJoystick(1, 31);
}

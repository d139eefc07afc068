#pragma once
// Virtual controllers for tests, over SDL's virtual joystick interface: attach, set inputs,
// detach. The runner sees them as real devices.
#include <cstdint>
#include <string>

namespace host::input {

struct VirtualPadDesc {
  bool standardLayout = true;  // a game controller (XInput slots) or a plain joystick
  int axes = 6;
  int buttons = 15;
  int hats = 0;
  uint16_t vendor = 0;
  uint16_t product = 0;
  const char* name = "Virtual pad";
  bool motors = true;  // false: the pad refuses rumble, as pads without motors do
};

// A handle to an attached virtual device; -1 when attaching failed.
int AttachVirtualPad(const VirtualPadDesc& desc);
bool DetachVirtualPad(int pad);
// Raw joystick inputs. For a standard-layout pad the numbers are SDL's controller button and
// axis numbers (A 0, B 1, X 2, Y 3, back 4, guide 5, start 6, left stick 7, right stick 8,
// shoulders 9 and 10, pad up/down/left/right 11-14; axes left X/Y 0/1, right X/Y 2/3, triggers 4/5).
bool SetVirtualButton(int pad, int button, bool down);
bool SetVirtualAxis(int pad, int axis, int16_t value);
bool SetVirtualHat(int pad, int hat, uint8_t mask);
// The motor speeds last sent to the pad.
void VirtualRumble(int pad, uint16_t* low, uint16_t* high);
// Delivers pending device events and input changes (SDL's event pump).
void PumpVirtualPads();
// Every mapping of SDL's own controller database, one a line.
std::string SdlMappingDatabase();

}  // namespace host::input

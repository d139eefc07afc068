#pragma once
// Plain SDL virtual joysticks (no game-controller layout) that a test attaches and lets go of.
// Each owner numbers its product ids from its own base, so two owners' sticks never look alike.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host/input/VirtualPads.h"

class VirtualJoysticks {
 public:
  explicit VirtualJoysticks(uint16_t firstProduct) : firstProduct_(firstProduct) {}

  int Attach(int axes, int buttons, int hats, const char* name) {
    host::input::VirtualPadDesc d;
    d.standardLayout = false;
    d.axes = axes;
    d.buttons = buttons;
    d.hats = hats;
    d.vendor = 0x1234;
    d.product = static_cast<uint16_t>(firstProduct_ + pads_.size());
    d.name = name;
    const int pad = host::input::AttachVirtualPad(d);
    EXPECT_GE(pad, 0);
    pads_.push_back(pad);
    return pad;
  }
  void Detach(int pad) {
    host::input::DetachVirtualPad(pad);
    std::erase(pads_, pad);
  }
  void DetachAll() {
    for (int pad : pads_) host::input::DetachVirtualPad(pad);
    pads_.clear();
  }

 private:
  uint16_t firstProduct_;
  std::vector<int> pads_;
};

// The two legacy joysticks over SDL virtual devices: capabilities, positions in 0..65535, button
// bits, the hat in hundredths of a degree and which attached joysticks answer as 1 and 2.
#include <gtest/gtest.h>

#include <SDL2/SDL_joystick.h>

#include <cstdint>
#include <vector>

#include "host/input/Pads.h"
#include "host/input/VirtualPads.h"
#include "testkit/VirtualJoysticks.h"

namespace {

using host::input::LegacyJoystickCaps;
using host::input::LegacyJoystickState;

// Joysticks attached through SDL are state of the whole process, so the fixture checks that none
// is present before a test and detaches its own afterwards.
class LegacyJoysticks : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host::input::Start());
    LegacyJoystickState s;
    // Positions are counted over the attached joysticks from 0, so a failed read at 0 is enough to
    // show that none is left.
    ASSERT_FALSE(host::input::LegacyJoystickRead(0, &s)) << "another test left a joystick attached";
  }
  void TearDown() override {
    // The detach comes before the two reads below, so that they find no joystick to answer for.
    sticks_.DetachAll();
    // Lets go of the handles the reads kept open.
    LegacyJoystickState s;
    host::input::LegacyJoystickRead(0, &s);
    host::input::LegacyJoystickRead(1, &s);
  }
  int Attach(int axes, int buttons, int hats, const char* name = "Stick") {
    return sticks_.Attach(axes, buttons, hats, name);
  }
  void Detach(int pad) { sticks_.Detach(pad); }
  VirtualJoysticks sticks_{0x0100};
};

// Counts above six axes or 32 buttons are cut, not refused: 8 axes and 40 buttons report 6 and 32.
// Each axis past the second adds one low flag bit, so 3 axes give 0x01 and 5 give 0x07. A hat adds
// 0x30, so 6 axes with a hat give 0x0F | 0x30 = 0x3F.
TEST_F(LegacyJoysticks, CapabilitiesCountUpToSixAxesAndThirtyTwoButtons) {
  const struct {
    int axes, buttons, hats;
    uint32_t wantAxes, wantButtons, wantFlags;
  } cases[] = {
      {2, 4, 0, 2, 4, 0},
      {6, 12, 1, 6, 12, 0x3F},
      {8, 40, 2, 6, 32, 0x3F},
      {0, 1, 0, 0, 1, 0},
      {3, 2, 0, 3, 2, 0x01},
      {5, 2, 0, 5, 2, 0x07},
      {1, 2, 1, 1, 2, 0x30},
  };
  for (const auto& c : cases) {
    const int pad = Attach(c.axes, c.buttons, c.hats, "Flight Stick");
    LegacyJoystickCaps caps;
    ASSERT_TRUE(host::input::LegacyJoystickCapabilities(0, &caps)) << c.axes;
    EXPECT_EQ(caps.name, "Flight Stick");
    EXPECT_EQ(caps.axes, c.wantAxes) << c.axes;
    EXPECT_EQ(caps.buttons, c.wantButtons) << c.buttons;
    EXPECT_EQ(caps.flags, c.wantFlags) << c.axes << " axes, " << c.hats << " hats";
    // Without this detach the next case would be attached as a later joystick, and index 0 would
    // still describe this one.
    Detach(pad);
  }
  LegacyJoystickCaps caps;
  EXPECT_FALSE(host::input::LegacyJoystickCapabilities(0, &caps));
}

TEST_F(LegacyJoysticks, AxesReadInZeroTo65535AndMissingAxesAtTheCentre) {
  const int pad = Attach(4, 4, 0);
  // A reading is the signed value plus 32768: -32768 gives 0, -1 gives 32767, 0 gives 32768 and
  // 32767 gives 65535.
  const int16_t values[4] = {-32768, -1, 0, 32767};
  for (int i = 0; i < 4; ++i) host::input::SetVirtualAxis(pad, i, values[i]);
  // The pump stands between the last value set and the first read; the other tests that set values
  // keep the same order.
  host::input::PumpVirtualPads();
  LegacyJoystickState s;
  ASSERT_TRUE(host::input::LegacyJoystickRead(0, &s));
  EXPECT_EQ(s.axisCount, 4u);
  // The last two entries are axes the joystick lacks. They read 32768, just like a real axis at
  // rest, so only axisCount tells the two apart.
  const uint32_t want[6] = {0, 32767, 32768, 65535, 32768, 32768};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(s.axes[i], want[i]) << "axis " << i;
  // Starting at 1 shows that the call writes the zeros expected for x and buttons.
  uint32_t x = 1, y = 1, buttons = 1;
  ASSERT_TRUE(host::input::LegacyJoystickPosition(0, &x, &y, &buttons));
  EXPECT_EQ(x, 0u);
  EXPECT_EQ(y, 32767u);
  EXPECT_EQ(buttons, 0u);
}

TEST_F(LegacyJoysticks, ButtonsAreBitsOfTheFirstThirtyTwo) {
  const int pad = Attach(2, 40, 0);
  // Buttons 0, 2 and 31 give 1 + 4 + 0x80000000 = 0x80000005. Buttons 32 and 39 must be dropped
  // rather than wrapped round: a wrapped 39 would set bit 7.
  for (int b : {0, 2, 31, 32, 39}) host::input::SetVirtualButton(pad, b, true);
  host::input::PumpVirtualPads();
  LegacyJoystickState s;
  ASSERT_TRUE(host::input::LegacyJoystickRead(0, &s));
  EXPECT_EQ(s.buttons, 0x80000005u);
  uint32_t x = 0, y = 0, buttons = 0;
  ASSERT_TRUE(host::input::LegacyJoystickPosition(0, &x, &y, &buttons));
  EXPECT_EQ(buttons, 0x80000005u);
}

// Each step of 45 degrees adds 4500, up to 31500 for left-up. Up itself is 0, so the centred hat
// needs a value outside that range, 65535.
TEST_F(LegacyJoysticks, TheFirstHatReadsInHundredthsOfADegreeClockwiseFromUp) {
  const int pad = Attach(2, 2, 2);
  const struct {
    uint8_t mask;
    uint32_t pov;
  } cases[] = {
      {SDL_HAT_CENTERED, 65535}, {SDL_HAT_UP, 0},        {SDL_HAT_RIGHTUP, 4500},   {SDL_HAT_RIGHT, 9000},
      {SDL_HAT_RIGHTDOWN, 13500}, {SDL_HAT_DOWN, 18000}, {SDL_HAT_LEFTDOWN, 22500}, {SDL_HAT_LEFT, 27000},
      {SDL_HAT_LEFTUP, 31500},
  };
  host::input::SetVirtualHat(pad, 1, SDL_HAT_DOWN);  // the second hat is not read
  for (const auto& c : cases) {
    host::input::SetVirtualHat(pad, 0, c.mask);
    host::input::PumpVirtualPads();
    LegacyJoystickState s;
    ASSERT_TRUE(host::input::LegacyJoystickRead(0, &s));
    // The cast makes the message print the mask as a number, since a uint8_t would be streamed as
    // a character.
    EXPECT_EQ(s.pov, c.pov) << "mask " << static_cast<int>(c.mask);
  }
}

TEST_F(LegacyJoysticks, AJoystickWithoutAHatReadsCentred) {
  Attach(2, 2, 0);
  LegacyJoystickState s;
  ASSERT_TRUE(host::input::LegacyJoystickRead(0, &s));
  EXPECT_EQ(s.pov, host::input::kLegacyPovCentred);
}

// An index is a place among the attached joysticks, not a fixed device. Only 0 and 1 answer; a
// third joystick stays out of reach until one before it is unplugged.
TEST_F(LegacyJoysticks, TheFirstTwoAttachedJoysticksAnswerAndFollowUnplugging) {
  const int first = Attach(2, 4, 0, "First");
  const int second = Attach(2, 4, 0, "Second");
  Attach(2, 4, 0, "Third");
  host::input::SetVirtualAxis(first, 0, -32768);
  host::input::SetVirtualAxis(second, 0, 32767);
  host::input::PumpVirtualPads();
  LegacyJoystickState s;
  ASSERT_TRUE(host::input::LegacyJoystickRead(0, &s));
  EXPECT_EQ(s.axes[0], 0u);
  ASSERT_TRUE(host::input::LegacyJoystickRead(1, &s));
  EXPECT_EQ(s.axes[0], 65535u);
  EXPECT_FALSE(host::input::LegacyJoystickRead(2, &s));
  EXPECT_FALSE(host::input::LegacyJoystickRead(-1, &s));

  // With the first unplugged the second becomes joystick 1 and the third joystick 2.
  Detach(first);
  LegacyJoystickCaps caps;
  ASSERT_TRUE(host::input::LegacyJoystickCapabilities(0, &caps));
  EXPECT_EQ(caps.name, "Second");
  ASSERT_TRUE(host::input::LegacyJoystickRead(0, &s));
  // The full deflection set on the second joystick before the unplugging shows that index 0 now
  // reads that device, not the handle opened earlier for the first.
  EXPECT_EQ(s.axes[0], 65535u);
  ASSERT_TRUE(host::input::LegacyJoystickCapabilities(1, &caps));
  EXPECT_EQ(caps.name, "Third");
}

}  // namespace

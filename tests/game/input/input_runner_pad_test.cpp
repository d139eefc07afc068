// The input library on the runner's own gamepad layer (an SDL virtual pad, no stand-ins): the
// connected and lost system events reach the input object, a press hands the pad to player 0, the
// stick directions move through the runner's dead zone, and a pad that comes back is player 0's
// again without a press.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host/input/VirtualPads.h"
#include "runner/IO/Gamepad.h"
#include "tests/game/input/InputGame.h"
#include "testkit/GamepadSession.h"

namespace xyl::test {
namespace {

using Numbers = std::vector<double>;

constexpr int kSdlFaceA = 0;
constexpr int kSdlLeftY = 1;

class InputRunnerPadTest : public InputGameTest {
 protected:
  void SetUp() override {
    ResetKeyboardAndMouse();
    game.AddObject({"obj_input", "", true});
    ASSERT_TRUE(game.Load());
    game.Start();
    ASSERT_NO_FATAL_FAILURE(GamepadSession_Start());
    input = game.Create("obj_input");
  }
  void TearDown() override {
    if (pad_ >= 0) host::input::DetachVirtualPad(pad_);
    GamepadSession_Stop();
  }
  // The runner notices the change at its next device scan and raises the system event.
  void Attach() {
    pad_ = host::input::AttachVirtualPad({});
    ASSERT_GE(pad_, 0);
    Gamepad_DeviceChange();
    game.Step();
  }
  void Detach() {
    host::input::DetachVirtualPad(pad_);
    pad_ = -1;
    Gamepad_DeviceChange();
    game.Step();
  }
  // Left stick vertical, -1 (full up) to 1 (full down), before the runner's dead zone.
  void LeftStickY(double position) {
    host::input::SetVirtualAxis(pad_, kSdlLeftY, static_cast<int16_t>(position * 32767));
    host::input::PumpVirtualPads();
    game.Step();
  }
  Numbers Devices() { return Items(game.Global("Input_Device_List")); }

  int pad_ = -1;
};

TEST_F(InputRunnerPadTest, APadThatComesAndGoesDrivesPlayerZero) {
  Attach();
  EXPECT_EQ(Devices(), Numbers({-1, 0}));
  EXPECT_EQ(StickStates(0), Numbers(8, 0));
  EXPECT_NEAR(game.Call("gamepad_get_axis_deadzone", {0}).real(), 0.3, 1e-6);
  EXPECT_EQ(PlayerDevices(), Numbers{});

  host::input::SetVirtualButton(pad_, kSdlFaceA, true);
  host::input::PumpVirtualPads();
  game.Step();
  EXPECT_EQ(PlayerDevices(), Numbers({0}));
  EXPECT_EQ(game.Global("Gamepad_Main").real(), 0);
  EXPECT_EQ(Run("input_action_check", {0, 7}), 1) << "face 1 is bound to action 7";
  host::input::SetVirtualButton(pad_, kSdlFaceA, false);

  struct Row {
    double position;
    double pressed, held, released, axis;
  };
  const Row rows[] = {
      {-1, 1, 1, 0, -1},  // pushed up: pressed in the first step
      {-1, 0, 1, 0, -1},  // held
      {0, 0, 0, 1, 0},    // back: released once
      {0, 0, 0, 0, 0},
  };
  for (const Row& r : rows) {
    LeftStickY(r.position);
    EXPECT_EQ(Run("input_action_check_pressed", {0, 0}), r.pressed) << r.position;
    EXPECT_EQ(Run("input_action_check", {0, 0}), r.held) << r.position;
    EXPECT_EQ(Run("input_action_check_released", {0, 0}), r.released) << r.position;
    EXPECT_NEAR(Run("input_action_check_axis", {0, 0}), r.axis, 1e-4) << r.position;
  }

  // The runner rescales past its dead zone of 0.3, so a direction counts from a deflection of 0.51.
  LeftStickY(0.49);
  EXPECT_EQ(StickStates(0)[1], 0);
  LeftStickY(0);
  LeftStickY(0.52);
  EXPECT_EQ(StickStates(0)[1], 1);
  LeftStickY(0);

  Detach();
  EXPECT_EQ(Devices(), Numbers({-1}));
  EXPECT_TRUE(game.MapGet(game.Global("Input_Axis_Map"), 0).is_undefined());
  EXPECT_EQ(PlayerDevices(), Numbers({0})) << "the lost pad stays player 0's";

  Attach();
  EXPECT_EQ(Devices(), Numbers({-1, 0}));
  LeftStickY(-1);
  LeftStickY(-1);
  EXPECT_EQ(Run("input_action_check", {0, 0}), 1) << "back again, it answers without a new press";
  EXPECT_EQ(PlayerDevices(), Numbers({0}));
}

}  // namespace
}  // namespace xyl::test

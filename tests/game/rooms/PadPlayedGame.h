#pragma once
// The generated game played on an SDL virtual pad: a level room entered with the pad made player
// 0's by a first press of A, its buttons pressed and its left stick pushed step by step.
#include <gtest/gtest.h>

#include <cstdint>

#include "game/rooms/GeneratedRoomsGame.h"
#include "host/input/VirtualPads.h"
#include "runner/IO/Gamepad.h"
#include "testkit/GamepadSession.h"

namespace xyl::test {

// SDL's controller button and axis numbers.
constexpr int kPadFaceA = 0;
constexpr int kPadFaceB = 1;
constexpr int kPadBack = 4;
constexpr int kPadStart = 6;
constexpr int kPadUp = 11;
constexpr int kPadDown = 12;
constexpr int kPadLeft = 13;
constexpr int kPadRight = 14;
constexpr int kPadLeftStickX = 0;

class PadPlayedGame : public EveryGeneratedRoom {
 protected:
  void TearDown() override {
    if (pad_ >= 0) host::input::DetachVirtualPad(pad_);
    GamepadSession_Stop();
  }

  void PlayWithAPad(int room) {
    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_NO_FATAL_FAILURE(GamepadSession_Start());
    pad_ = host::input::AttachVirtualPad({});
    ASSERT_GE(pad_, 0);
    Gamepad_DeviceChange();
    ASSERT_NO_FATAL_FAILURE(Enter(room));
    game.Step(30);
    Press(kPadFaceA);
    ASSERT_EQ(game.Global("controller").real(), 1);
    ASSERT_NE(Player(), nullptr);
  }
  // A button down for one step and up for the next.
  void Press(int button) {
    for (bool down : {true, false}) {
      host::input::SetVirtualButton(pad_, button, down);
      host::input::PumpVirtualPads();
      game.Step();
    }
  }
  // The left stick held at `value` across, for `steps` steps.
  void Stick(int value, int steps) {
    host::input::SetVirtualAxis(pad_, kPadLeftStickX, static_cast<int16_t>(value));
    host::input::PumpVirtualPads();
    game.Step(steps);
  }

  int pad_ = -1;
};

}  // namespace xyl::test

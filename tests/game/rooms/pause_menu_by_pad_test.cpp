// The pause menu of the generated game driven by a gamepad alone, on the runner's own pad layer (an
// SDL virtual pad): Start pauses, the d-pad moves the rows, A takes one and B goes back, in the hub
// as in the pause menu, where it resumes play; B during the fade of "Main Menu" gives the level
// back for the moment, and the room still changes.
#include <gtest/gtest.h>

#include "game/rooms/GeneratedRoomsGame.h"
#include "host/input/VirtualPads.h"
#include "runner/IO/Gamepad.h"
#include "testkit/GamepadSession.h"

namespace xyl::test {
namespace pause_menu_by_pad_test {

constexpr int kLevelRoom = 12;  // rm_2_0
constexpr int kPauseMenu = 249;
constexpr int kSettingsHub = 250;
// SDL's controller button numbers.
constexpr int kFaceA = 0;
constexpr int kFaceB = 1;
constexpr int kStart = 6;
constexpr int kPadUp = 11;
constexpr int kPadDown = 12;
constexpr int kLeftStickX = 0;

class PauseByPad : public EveryGeneratedRoom {
 protected:
  void TearDown() override {
    if (pad_ >= 0) host::input::DetachVirtualPad(pad_);
    GamepadSession_Stop();
  }

  // The game in the level with a pad that a first press of A made player 0's.
  void PlayWithAPad() {
    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_NO_FATAL_FAILURE(GamepadSession_Start());
    pad_ = host::input::AttachVirtualPad({});
    ASSERT_GE(pad_, 0);
    Gamepad_DeviceChange();
    ASSERT_NO_FATAL_FAILURE(Enter(kLevelRoom));
    game.Step(30);
    Press(kFaceA);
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
  void PressAndWait(int button, int steps) {
    Press(button);
    game.Step(steps);
  }
  double Row() { return game.Get(game.Instances("obj_pause_menu").at(0), "mpos").real(); }
  double PlayerState() { return game.Get(Player(), "state").real(); }

  int pad_ = -1;
};

TEST_F(PauseByPad, StartPausesTheDpadMovesAOpensTheHubAndBGoesBackAndResumes) {
  ASSERT_NO_FATAL_FAILURE(PlayWithAPad());
  PressAndWait(kStart, 5);
  ASSERT_EQ(MenuInControl(), kPauseMenu);
  EXPECT_EQ(game.Global("pause").real(), 1);
  EXPECT_EQ(PlayerState(), 178) << "held while paused";
  for (int row = 1; row <= 3; ++row) {
    Press(kPadDown);
    EXPECT_EQ(Row(), row);
  }
  PressAndWait(kFaceA, 30);  // "Settings"
  EXPECT_EQ(MenuInControl(), kSettingsHub);
  PressAndWait(kFaceB, 30);
  EXPECT_EQ(MenuInControl(), kPauseMenu);
  EXPECT_EQ(Row(), 0) << "handed back by the pad: on the first row";
  Press(kPadUp);
  EXPECT_EQ(Row(), 4) << "up from the first row wraps to the last";
  PressAndWait(kFaceB, 5);
  EXPECT_EQ(MenuInControl(), -1);
  EXPECT_EQ(game.Global("pause").real(), 0);
  EXPECT_EQ(PlayerState(), 0);
  const double x = Player()->x;
  host::input::SetVirtualAxis(pad_, kLeftStickX, 32767);
  host::input::PumpVirtualPads();
  game.Step(30);
  host::input::SetVirtualAxis(pad_, kLeftStickX, 0);
  host::input::PumpVirtualPads();
  game.Step();
  EXPECT_GT(Player()->x, x) << "the stick walks the character again";
  Collect("pad in rm_2_0");
  EXPECT_EQ(failures_, "");
}

TEST_F(PauseByPad, StartOnTheHubResumesAndBDuringTheMainMenuFadeStillLeavesTheLevel) {
  ASSERT_NO_FATAL_FAILURE(PlayWithAPad());
  PressAndWait(kStart, 5);
  for (int i = 0; i < 3; ++i) Press(kPadDown);
  PressAndWait(kFaceA, 30);
  ASSERT_EQ(MenuInControl(), kSettingsHub);
  PressAndWait(kStart, 30);
  EXPECT_EQ(MenuInControl(), -1) << "one Start closes every menu";
  EXPECT_EQ(game.Global("pause").real(), 0);
  EXPECT_EQ(PlayerState(), 0);

  PressAndWait(kStart, 5);
  ASSERT_EQ(MenuInControl(), kPauseMenu);
  Press(kPadDown);
  ASSERT_EQ(Row(), 4);
  PressAndWait(kFaceA, 10);  // "Main Menu": one second of fade to black
  ASSERT_EQ(CurrentRoomIndex, kLevelRoom);
  PressAndWait(kFaceB, 5);
  EXPECT_EQ(MenuInControl(), -1);
  EXPECT_EQ(game.Global("pause").real(), 0);
  game.Step(60);
  EXPECT_EQ(CurrentRoomIndex, 1);
  Collect("pad to the main menu");
  EXPECT_EQ(failures_, "");
}

}  // namespace pause_menu_by_pad_test
}  // namespace xyl::test

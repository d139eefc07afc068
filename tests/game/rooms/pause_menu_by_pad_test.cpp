// The pause menu of the generated game driven by a gamepad alone, on the runner's own pad layer (an
// SDL virtual pad): Start pauses, the d-pad moves the rows, A takes one and B goes back, in the hub
// as in the pause menu, where it resumes play; B during the fade of "Main Menu" gives the level
// back for the moment, and the room still changes.
#include <gtest/gtest.h>

#include "game/rooms/PadPlayedGame.h"

namespace xyl::test {
namespace pause_menu_by_pad_test {

constexpr int kLevelRoom = 12;  // rm_2_0
constexpr int kPauseMenu = 249;
constexpr int kSettingsHub = 250;

class PauseByPad : public PadPlayedGame {
 protected:
  void PlayWithAPad() { ASSERT_NO_FATAL_FAILURE(PadPlayedGame::PlayWithAPad(kLevelRoom)); }
  void PressAndWait(int button, int steps) {
    Press(button);
    game.Step(steps);
  }
  double Row() { return game.Get(game.Instances("obj_pause_menu").at(0), "mpos").real(); }
  double PlayerState() { return game.Get(Player(), "state").real(); }
};

TEST_F(PauseByPad, StartPausesTheDpadMovesAOpensTheHubAndBGoesBackAndResumes) {
  ASSERT_NO_FATAL_FAILURE(PlayWithAPad());
  PressAndWait(kPadStart, 5);
  ASSERT_EQ(MenuInControl(), kPauseMenu);
  EXPECT_EQ(game.Global("pause").real(), 1);
  EXPECT_EQ(PlayerState(), 178) << "held while paused";
  for (int row = 1; row <= 3; ++row) {
    Press(kPadDown);
    EXPECT_EQ(Row(), row);
  }
  PressAndWait(kPadFaceA, 30);  // "Settings"
  EXPECT_EQ(MenuInControl(), kSettingsHub);
  PressAndWait(kPadFaceB, 30);
  EXPECT_EQ(MenuInControl(), kPauseMenu);
  EXPECT_EQ(Row(), 0) << "handed back by the pad: on the first row";
  Press(kPadUp);
  EXPECT_EQ(Row(), 4) << "up from the first row wraps to the last";
  PressAndWait(kPadFaceB, 5);
  EXPECT_EQ(MenuInControl(), -1);
  EXPECT_EQ(game.Global("pause").real(), 0);
  EXPECT_EQ(PlayerState(), 0);
  const double x = Player()->x;
  Stick(32767, 30);
  Stick(0, 1);
  EXPECT_GT(Player()->x, x) << "the stick walks the character again";
  Collect("pad in rm_2_0");
  EXPECT_EQ(failures_, "");
}

TEST_F(PauseByPad, StartOnTheHubResumesAndBDuringTheMainMenuFadeStillLeavesTheLevel) {
  ASSERT_NO_FATAL_FAILURE(PlayWithAPad());
  PressAndWait(kPadStart, 5);
  for (int i = 0; i < 3; ++i) Press(kPadDown);
  PressAndWait(kPadFaceA, 30);
  ASSERT_EQ(MenuInControl(), kSettingsHub);
  PressAndWait(kPadStart, 30);
  EXPECT_EQ(MenuInControl(), -1) << "one Start closes every menu";
  EXPECT_EQ(game.Global("pause").real(), 0);
  EXPECT_EQ(PlayerState(), 0);

  PressAndWait(kPadStart, 5);
  ASSERT_EQ(MenuInControl(), kPauseMenu);
  Press(kPadDown);
  ASSERT_EQ(Row(), 4);
  PressAndWait(kPadFaceA, 10);  // "Main Menu": one second of fade to black
  ASSERT_EQ(CurrentRoomIndex, kLevelRoom);
  PressAndWait(kPadFaceB, 5);
  EXPECT_EQ(MenuInControl(), -1);
  EXPECT_EQ(game.Global("pause").real(), 0);
  game.Step(60);
  EXPECT_EQ(CurrentRoomIndex, 1);
  Collect("pad to the main menu");
  EXPECT_EQ(failures_, "");
}

}  // namespace pause_menu_by_pad_test
}  // namespace xyl::test

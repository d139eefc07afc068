// The generated game's start-up room with its placed input object: the first key press hands the
// keyboard and mouse to player 0 and makes it the main device.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/framework/EntryNames.h"
#include "runner/IO/IO_Input.h"
#include "game/data/GeneratedGame.h"
#include "testkit/GameHarness.h"
#include "testkit/StartUpGlobals.h"

namespace xyl::test {
namespace {

class GeneratedStartUpRoom : public GameTest {};

TEST_F(GeneratedStartUpRoom, TheFirstKeyPressHandsTheKeyboardToPlayerZero) {
  testkit::ScratchDir scratch{"generated_input"};
  ASSERT_NO_FATAL_FAILURE(LoadGeneratedGame(game, scratch.File("data.win")));
  IO_ResetAll();
  SetStartUpGlobals(game);
  game.Start();
  ASSERT_EQ(game.Instances("obj_input").size(), 1u);
  game.Step(2);
  const Value players = game.Global("Input_Player_Device");
  EXPECT_TRUE(game.ListItems(game.MapGet(players, 0)).empty());
  EXPECT_EQ(game.Global("Gamepad_Main").real(), 0);
  IO_PostKeyDown(13, false);
  game.Step();
  const std::vector<Value> devices = game.ListItems(game.MapGet(players, 0));
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_EQ(devices[0].real(), -1);
  EXPECT_EQ(game.Global("Gamepad_Main").real(), -1);
  IO_PostKeyUp(13);
  IO_PostKeyDown(87, false);
  game.Step();
  EXPECT_EQ(game.ListItems(game.MapGet(players, 0)).size(), 1u) << "later presses hand nothing over";
}

}  // namespace
}  // namespace xyl::test

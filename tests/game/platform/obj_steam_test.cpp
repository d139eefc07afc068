// The desktop start flow: obj_steam with the real save object, stores and queue, on fixture save
// areas, from the start-up room to the ready title menu.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/platform/PlatformGame.h"
#include "runner/Object/CInstance.h"

namespace xyl::test {
namespace {

class SteamTest : public PlatformGameTest {
 protected:
  // Persistent instances are carried into a new room as new records: looked up each time.
  CInstance* Steam() { return game.Instances("obj_steam").at(0); }
};

TEST_F(SteamTest, OnConsolesItIsGoneAfterCreateAndTouchesNoGlobal) {
  LoadGame();
  game.SetGlobal("Console_Ready", 7);
  game.SetGlobal("UserId", 8);
  for (int platform : {14, 15, 21}) {
    SCOPED_TRACE(platform);
    game.SetOsType(platform);
    game.Create("obj_steam");
    EXPECT_EQ(Count("obj_steam"), 0);
    EXPECT_EQ(Count("obj_buffer_async"), 0);
    EXPECT_EQ(game.Global("Console_Ready").real(), 7);
    EXPECT_EQ(game.Global("UserId").real(), 8);
    EXPECT_FALSE(game.GlobalExists("SavedataLoad"));
  }
}

TEST_F(SteamTest, OnEachDesktopItStaysAndMakesTheSaveObject) {
  LoadGame();
  for (int platform : {0, 1, 6}) {
    SCOPED_TRACE(platform);
    game.SetOsType(platform);
    game.Create("obj_steam");
    ASSERT_EQ(Count("obj_steam"), 1);
    EXPECT_EQ(Count("obj_buffer_async"), 1);
    EXPECT_EQ(game.Global("Console_Ready").real(), 0);
    EXPECT_EQ(game.Global("UserId").real(), -1);
    EXPECT_EQ(game.Get(Steam(), "start_intro").real(), 0);
    game.Call("instance_destroy", {game.Instances("obj_steam")[0]->id});
    game.Call("instance_destroy", {game.Instances("obj_buffer_async")[0]->id});
    game.SetGlobal("Console_Ready", 9);
    game.SetGlobal("UserId", 9);
  }
}

// One scripted run through a fixture save area holding a saved level and settings.
TEST_F(SteamTest, LoadsBothFilesLeavesTheStartRoomAndIsReadyOnceAtTheTitleMenu) {
  LoadGame();
  Put("-1/save.json", "{\"level\":\"3\"}");
  Put("-1/settings.json", "{\"language\":2}");
  game.Create("obj_steam");
  ASSERT_EQ(Count("obj_buffer_async"), 1);
  EXPECT_EQ(game.Global("Console_Ready").real(), 0);
  EXPECT_EQ(game.Global("UserId").real(), -1);
  EXPECT_EQ(game.Get(Steam(), "start_intro").real(), 0);
  EXPECT_EQ(Flag("SavedataLoad"), -99);

  // A second one leaves the first one's state alone.
  game.SetGlobal("Console_Ready", 5);
  game.SetGlobal("UserId", 6);
  game.Set(Steam(), "start_intro", 7);
  game.Create("obj_steam");
  EXPECT_EQ(Count("obj_steam"), 1);
  EXPECT_EQ(Count("obj_buffer_async"), 1);
  EXPECT_EQ(game.Global("Console_Ready").real(), 5);
  EXPECT_EQ(game.Global("UserId").real(), 6);
  EXPECT_EQ(game.Get(Steam(), "start_intro").real(), 7);
  game.SetGlobal("Console_Ready", 0);
  game.Set(Steam(), "start_intro", 0);

  // Step 1: the loads are asked for and carried out in the same step's asynchronous phase; the
  // room changes at the next step, once the Step sees both flags finished.
  game.Step();
  EXPECT_EQ(Flag("SavedataLoad"), -2);
  EXPECT_EQ(Flag("SettingsLoad"), -2);
  EXPECT_EQ(game.Global("UserId").real(), -1);
  EXPECT_EQ(Room(), 0);
  game.SetGlobal("UserId", 12);
  game.Step();
  EXPECT_EQ(game.Global("UserId").real(), -1);
  EXPECT_EQ(game.Get(Steam(), "start_intro").real(), 1);
  EXPECT_EQ(Room(), 1);
  EXPECT_EQ(game.Global("Console_Ready").real(), 0);
  EXPECT_EQ(PersistCreates(), 1);

  // Rooms 1 to 3 are crossed by hand; in room 4 the title menu gets the saved level.
  for (int room = 2; room <= 4; ++room) {
    game.Call("room_goto", {room});
    game.Step();
  }
  ASSERT_EQ(Room(), 4);
  game.Step();
  EXPECT_EQ(game.Global("Console_Ready").real(), 1);
  ASSERT_EQ(Count("obj_start_menu"), 1);
  EXPECT_EQ(Text(game.Get(game.Instances("obj_start_menu")[0], "_continue")), "3");
  EXPECT_EQ(PersistCreates(), 2);
  EXPECT_EQ(game.MapGet(game.Global("Game_Settings_Map"), "language").real(), 2);
  game.Step(3);
  EXPECT_EQ(PersistCreates(), 2);
  EXPECT_EQ(Room(), 4);
  EXPECT_THAT(Lines(), ::testing::Contains("Looking for save and settings data"));
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(SteamTest, OnlyBothFlagsAtMinus99AskForTheLoads) {
  LoadGame();
  Put("-1/save.json", "{}");
  game.Create("obj_steam");
  game.SetGlobal("SettingsLoad", -2);
  game.Step();
  EXPECT_EQ(Flag("SavedataLoad"), -99);
  EXPECT_TRUE(Lines().empty());
  EXPECT_EQ(Room(), 0);
}

TEST_F(SteamTest, ReachingTheTitleRoomBeforeTheLoadsFinishWaitsForThem) {
  LoadGame();
  game.Create("obj_steam");
  game.SetGlobal("SavedataLoad", -1);
  game.SetGlobal("SettingsLoad", -2);
  game.Set(Steam(), "start_intro", 1);
  game.Call("room_goto", {4});
  game.Step(2);
  ASSERT_EQ(Room(), 4);
  EXPECT_EQ(game.Global("Console_Ready").real(), 0);
  game.SetGlobal("SavedataLoad", -2);
  game.Step();
  EXPECT_EQ(game.Global("Console_Ready").real(), 1);
  // No saved game: the menu is told "0".
  EXPECT_EQ(Text(game.Get(game.Instances("obj_start_menu")[0], "_continue")), "0");
  EXPECT_EQ(PersistCreates(), 2);
}

TEST_F(SteamTest, InTheTitleRoomAlreadyTheRoomChangeAndTheReadyStepHappenTogether) {
  LoadGame();
  game.Call("room_goto", {4});
  game.Step();
  ASSERT_EQ(Room(), 4);
  // No files: both loads finish inside the Step's own request, so one Step does it all.
  game.Create("obj_steam");
  game.Step();
  EXPECT_EQ(game.Get(Steam(), "start_intro").real(), 1);
  EXPECT_EQ(game.Global("Console_Ready").real(), 1);
  EXPECT_EQ(Room(), 5);
}

}  // namespace
}  // namespace xyl::test

// The menus in the generated game: the manager makes the ten menus with the game's own object
// indices in the title room (room 4), a new game started there (from the title menu or the level
// select's first level) moves on to room 5, and the pause menu's way back leads to room 1.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/framework/EntryNames.h"
#include "runner/IO/IO_Input.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "runner/Room/CRoom.h"
#include "game/data/GeneratedGame.h"
#include "testkit/GameHarness.h"

namespace xyl::test {
namespace {

using ::testing::ElementsAre;

class GeneratedGameMenus : public GameTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(WriteGeneratedGame(scratch.File("data.win")));
    for (const char* name : {"audio_play_sound_on", "audio_stop_sound"}) game.StandIn(name);
    ASSERT_TRUE(game.LoadFile(scratch.File("data.win"))) << game.LastError();
    IO_ResetAll();
    game.Start();
    game.Call("room_goto", {4});
    game.Step();
    ASSERT_EQ(CurrentRoomIndex, 4);
    // What start-up, the display manager and the persistent controller set before the title room.
    game.RunScript("game_save_ini");
    for (const auto& [name, value] : std::vector<std::pair<const char*, double>>{
             {"Is_Console", 0}, {"language_index", 0}, {"gui_width", 1920}, {"gui_height", 1080}}) {
      game.SetGlobal(name, value);
    }
  }
  testkit::ScratchDir scratch{"generated_menus"};
};

TEST_F(GeneratedGameMenus, TheManagerMakesTheTenMenusInTheGamesOrderWithTheTitleMenuInControl) {
  for (CInstance* m : game.Instances("obj_menu_parent")) game.Call("instance_destroy", {m->id});
  game.Create("obj_menu_manager", 0, 0, "controllers");
  std::vector<CInstance*> menus = game.Instances("obj_menu_parent");
  std::sort(menus.begin(), menus.end(), [](CInstance* a, CInstance* b) { return a->id < b->id; });
  std::vector<int> objects;
  for (CInstance* m : menus) objects.push_back(m->object_index);
  EXPECT_THAT(objects, ElementsAre(258, 252, 251, 250, 254, 255, 253, 249, 256, 248));
  EXPECT_EQ(game.Get(menus[0], "active").real(), 1);
  EXPECT_EQ(game.LayerOf(menus[0]), "controllers");
}

TEST_F(GeneratedGameMenus, ANewGameFromTheTitleRoomMovesOnToRoom5AsDodor) {
  for (CInstance* m : game.Instances("obj_menu_parent")) game.Call("instance_destroy", {m->id});
  CInstance* title = game.Create("obj_start_menu", 0, 0, "controllers");
  game.Set(title, "new_game", 1);
  game.RunEvent(title, EVENT_ALARM, 0);
  EXPECT_EQ(game.Global("character").real(), 54);
  game.Call("instance_destroy", {title->id});
  game.Step();
  EXPECT_EQ(CurrentRoomIndex, 5);
}

TEST_F(GeneratedGameMenus, TheLevelSelectGivenControlInTheTitleRoomStartsLevel1InRoom5AsDodor) {
  for (CInstance* m : game.Instances("obj_menu_parent")) game.Call("instance_destroy", {m->id});
  CInstance* levels = game.Create("obj_level_select_menu", 0, 0, "controllers");
  game.SetGlobal("sound_em", 1);
  game.Set(levels, "active", 1);
  game.Set(levels, "interactable", 1);  // what its first Draw GUI in charge leaves
  // Enter released, and the menu's Step alone: the title room's other objects need the settings
  // menus, which are not in the game yet.
  IO_PostKeyDown(13, false);
  IO_UpdateStep();
  IO_PostKeyUp(13);
  IO_UpdateStep();
  game.RunEvent(levels, EVENT_STEP, 0);
  EXPECT_EQ(game.Get(levels, "fade_flag").real(), 1);
  EXPECT_EQ(game.Get(levels, "level_goto").real(), 5);
  EXPECT_EQ(game.Global("character").real(), 54);
  game.RunEvent(levels, EVENT_ALARM, 0);  // two seconds later
  game.Step();
  EXPECT_EQ(CurrentRoomIndex, 5);
  EXPECT_EQ(game.Global("character").real(), 54);
  EXPECT_EQ(game.Global("upgrade_points_main_ziv").real(), 4);
  EXPECT_EQ(game.Global("dodor_exp_points").real(), 100);
}

TEST_F(GeneratedGameMenus, ThePauseMenusMainMenuLeadsToRoom1) {
  for (CInstance* m : game.Instances("obj_menu_parent")) game.Call("instance_destroy", {m->id});
  CInstance* pause = game.Create("obj_pause_menu", 0, 0, "controllers");
  EXPECT_EQ(game.Get(pause, "dim_object").real(), pause->id);
  game.Set(pause, "fading", 1);
  game.RunEvent(pause, EVENT_ALARM, 0);
  EXPECT_EQ(game.Get(pause, "fading").real(), 0);
  game.Step();
  EXPECT_EQ(CurrentRoomIndex, 1);
}

}  // namespace
}  // namespace xyl::test

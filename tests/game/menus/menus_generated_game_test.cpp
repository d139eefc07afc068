// The menus in the generated game: the manager makes the ten menus with the game's own object
// indices in the title room (room 4), a new game started there (from the title menu or the level
// select's first level) moves on to room 5, each level of the level select starts in the room its
// level begins with, the pause menu's way back leads to room 1, and a new game drops the restore
// that a Continue into a room without a player left waiting.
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
#include "testkit/SurfaceStandIns.h"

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

// Each cell of the level select, reached with the arrow keys and confirmed with Enter, starts a
// fresh game in the room its level begins with (the room order of the generated game), played by
// the level's character.
TEST_F(GeneratedGameMenus, EachLevelChosenWithTheKeysStartsAFreshGameInTheRoomItsLevelBeginsWith) {
  struct Level {
    int room;
    const char* name;
    int character;
  };
  const Level levels[16] = {{5, "rm_init", 54},
                            {12, "rm_2_0", 54},
                            {19, "rm_3_0_0", 55},
                            {30, "rm_upgrade_menu_4", 55},
                            {36, "rm_5_0_0", 55},
                            {44, "rm_6_0_0_1", 54},
                            {52, "rm_7_0_1", 54},
                            {59, "rm_8_0_0", 56},
                            {69, "rm_upgrade_menu_9", 56},
                            {76, "rm_10_0_0", 56},
                            {87, "rm_upgrade_menu_11", 56},
                            {102, "rm_upgrade_menu_12", 55},
                            {106, "rm_13_0_0", 54},
                            {115, "rm_upgrade_menu_14", 56},
                            {119, "rm_upgrade_menu_15", 55},
                            {123, "rm_16_0_0", 56}};
  game.StandIn("audio_emitter_gain");
  StandInSurfaces(game);  // the rooms' lights draw into surfaces
  game.SetGlobal("sound_em", 1);
  for (int cell = 0; cell < 16; ++cell) {
    SCOPED_TRACE(testing::Message() << "level " << cell + 1);
    game.Call("room_goto", {4});
    game.Step();
    ASSERT_EQ(CurrentRoomIndex, 4);
    for (CInstance* m : game.Instances("obj_menu_parent")) game.Call("instance_destroy", {m->id});
    // A game in progress, which the choice replaces.
    game.SetGlobal("character", 0);
    game.SetGlobal("dodor_exp_points", 7);
    game.SetGlobal("checkpoint", 3);
    CInstance* menu = game.Create("obj_level_select_menu", 0, 0, "controllers");
    game.Set(menu, "active", 1);
    game.Set(menu, "mouse_active", 0);
    auto frame = [&] {
      game.RunEvent(menu, EVENT_STEP, 0);
      game.RunEvent(menu, EVENT_STEP, 2);
      game.RunEvent(menu, EVENT_DRAW, 64);
      IO_UpdateStep();
    };
    auto press = [&](int key) {
      IO_PostKeyDown(key, false);
      IO_UpdateStep();
      frame();
      IO_PostKeyUp(key);
      IO_UpdateStep();
      frame();
    };
    for (int i = 0; i < 3; ++i) frame();  // the keys move the cursor from the third frame in charge
    // The cells are numbered down the columns: right is four on, down one.
    for (int i = 0; i < cell / 4; ++i) press(39);
    for (int i = 0; i < cell % 4; ++i) press(40);
    ASSERT_EQ(game.Get(menu, "mpos").real(), cell);
    press(13);
    ASSERT_EQ(game.Get(menu, "level_goto").real(), levels[cell].room);
    game.RunEvent(menu, EVENT_ALARM, 0);  // two seconds later
    game.Step();
    ASSERT_EQ(CurrentRoomIndex, levels[cell].room);
    EXPECT_EQ(game.Call("room_get_name", {CurrentRoomIndex}).text(), std::string(levels[cell].name));
    EXPECT_EQ(game.Global("character").real(), levels[cell].character);
    EXPECT_EQ(game.Global("dodor_exp_points").real(), 100);
    EXPECT_EQ(game.Global("upgrade_points_main_spider").real(), 4);
    EXPECT_EQ(game.Global("checkpoint").real(), -1);
    EXPECT_EQ(game.Global("spider_ammo_clip").real(), 28);
    EXPECT_EQ(game.LastError(), "");
  }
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

// A saved game whose room holds no player (here the title room itself) leaves the persistent
// controller's restore waiting for one. A new game started afterwards drops it: the player of its
// first floor stays where the room places him, instead of being moved to the saved checkpoint with
// the floor's keys and boxes removed, and its checkpoints work.
TEST_F(GeneratedGameMenus, ANewGameDropsTheRestoreOfAContinueThatFoundNoPlayer) {
  StandInSurfaces(game);  // the floor's lights draw into surfaces
  game.SetGlobal("Console_Ready", 1);  // the platform's start-up is over: the title room stays
  game.RunScript("game_save_write", {"level", 4});
  game.RunScript("game_save_write", {"checkpoint_x", 5});
  game.RunScript("game_save_write", {"checkpoint_y", 5});
  for (CInstance* m : game.Instances("obj_menu_parent")) game.Call("instance_destroy", {m->id});
  CInstance* title = game.Create("obj_start_menu", 0, 0, "controllers");
  game.SetGlobal("activate_checkpoint", 0);  // as choosing Continue leaves it until the restore
  game.RunEvent(title, EVENT_ALARM, 0);  // Continue
  game.Call("instance_destroy", {title->id});
  game.Step(10);
  ASSERT_EQ(CurrentRoomIndex, 4);
  CInstance* persist = game.Instances("obj_persist").at(0);
  ASSERT_NE(game.Get(persist, "alarm[1]").real(), -1) << "the restore waits for a player";

  for (CInstance* m : game.Instances("obj_menu_parent")) game.Call("instance_destroy", {m->id});
  title = game.Create("obj_start_menu", 0, 0, "controllers");
  game.Set(title, "new_game", 1);
  game.RunEvent(title, EVENT_ALARM, 0);
  game.Call("instance_destroy", {title->id});
  game.Step();
  ASSERT_EQ(CurrentRoomIndex, 5);
  const int floor = GeneratedRoomIndex("rm_5_1");
  game.Call("room_goto", {floor});
  for (int i = 0; i < 20 && game.Instances("obj_player_parent").empty(); ++i) game.Step();
  ASSERT_EQ(CurrentRoomIndex, floor);
  ASSERT_FALSE(game.Instances("obj_player_parent").empty());
  const double placedX = game.Instances("obj_player_parent")[0]->x;
  const double placedY = game.Instances("obj_player_parent")[0]->y;
  game.Step(10);
  EXPECT_EQ(game.Instances("obj_player_parent")[0]->x, placedX);
  EXPECT_EQ(game.Instances("obj_player_parent")[0]->y, placedY);
  EXPECT_EQ(game.Get(game.Instances("obj_persist").at(0), "alarm[1]").real(), -1);
  // Its checkpoint takes the floor: the restore that was to turn the checkpoints back on is gone.
  CInstance* node = game.Instances("obj_checkpoint_parent").at(0);
  for (CInstance* e : game.Instances("obj_enemy_parent")) game.Set(e, "state", 178);
  for (int s = 0; s < 40 && game.Get(node, "activated").real() == 0; ++s) {
    game.Instances("obj_player_parent")[0]->SetPosition(node->x, node->y);
    game.Step();
  }
  EXPECT_EQ(game.Get(node, "activated").real(), 1);
  EXPECT_EQ(game.Global("activate_checkpoint").real(), 1);
}

}  // namespace
}  // namespace xyl::test

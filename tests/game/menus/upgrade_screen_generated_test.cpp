// The upgrade screen of the generated game as a player meets it: the points of the kits found in
// the character's earlier levels, spent with the arrow keys and clicks, handed over by NEXT to the
// character and the saved game, and the room after the screen reached.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/data/GeneratedGame.h"
#include "runner/IO/IO_Input.h"
#include "runner/Object/CInstance.h"
#include "runner/Room/CRoom.h"
#include "testkit/GameHarness.h"
#include "testkit/SurfaceStandIns.h"

namespace xyl::test {
namespace upgrade_screen_generated_test {

class UpgradeScreenGenerated : public GameTest {
 protected:
  // A fresh game in the room through the level select, after the real start-up road.
  void StartAt(const std::string& name, int character) {
    const auto stand_ins = [&] {
      StandInSurfaces(game);
      game.StandIn("draw_surface_stretched_ext");  // the stand-in surfaces are never drawn
    };
    ASSERT_NO_FATAL_FAILURE(StartGeneratedLevel(game, scratch.File("data.win"), name, character, stand_ins, &room));
  }
  // The upgrade room entered (again), its screen driven by the keys and the mouse.
  void EnterScreen(const std::string& name) {
    room = GeneratedRoomIndex(name);
    ASSERT_GE(room, 0) << name;
    game.Call("room_goto", {room});
    game.Step(2);
    ASSERT_EQ(CurrentRoomIndex, room);
    ASSERT_EQ(game.Instances("obj_upgrade_menu").size(), 1u);
    menu = game.Instances("obj_upgrade_menu")[0];
    game.SetGlobal("controller", 1);
    Frame();
  }
  // A fresh game that opens the screen with these kits of earlier levels found.
  void OpenAt(const std::string& name, int character, const std::vector<int>& kits) {
    ASSERT_NO_FATAL_FAILURE(StartAt(name, character));
    for (int row : kits) game.Call("ds_grid_set", {game.Global("objective_grid"), 2, row, 1});
    ASSERT_NO_FATAL_FAILURE(EnterScreen(name));
  }
  // One frame of the screen: its Step and Draw GUI, then the input moves on.
  void Frame() {
    game.RunEvent(menu, EVENT_STEP, 0);
    game.RunEvent(menu, EVENT_DRAW, 64);
    IO_UpdateStep();
  }
  void Key(int key) {
    IO_PostKeyDown(key, false);
    IO_UpdateStep();
    Frame();
    IO_PostKeyUp(key);
    IO_UpdateStep();
    Frame();
  }
  void Click() {
    IO_PostMouseDown(1, 5, 5);
    IO_UpdateStep();
    Frame();
    IO_PostMouseUp(1, 5, 5);
    IO_UpdateStep();
    Frame();
  }
  double Flag(const char* name) { return game.Get(menu, name).real(); }
  double Saved(const char* key) {
    return game.Call("ds_map_find_value", {game.Global("Game_Save_Map"), key}).real();
  }

  CInstance* Player() {
    const std::vector<CInstance*> p = game.Instances("obj_player_parent");
    return p.empty() ? nullptr : p[0];
  }

  testkit::ScratchDir scratch{"upgrade_screen_generated"};
  int room = -1;
  CInstance* menu = nullptr;
};

TEST_F(UpgradeScreenGenerated, KitPointsSpentWithKeysAndClicksReachTheCharacterAndTheSave) {
  ASSERT_NO_FATAL_FAILURE(OpenAt("rm_upgrade_menu_13", 54, {1, 4, 12}));
  EXPECT_EQ(game.Global("character").real(), 54);
  EXPECT_EQ(Flag("upgrade_points"), 3);
  Click();  // the focus starts on q1: bought
  EXPECT_EQ(Flag("q1_flag"), 1);
  EXPECT_EQ(Flag("upgrade_points"), 2);
  Key(39);  // to q2: exchanged
  Click();
  EXPECT_EQ(Flag("q1_flag"), 0);
  EXPECT_EQ(Flag("q2_flag"), 1);
  EXPECT_EQ(Flag("upgrade_points"), 2);
  Key(40);  // to e2: bought
  Click();
  EXPECT_EQ(Flag("e2_flag"), 1);
  EXPECT_EQ(Flag("upgrade_points"), 1);
  Key(38);
  Key(38);  // to NEXT
  Click();
  EXPECT_EQ(game.Global("dodor_q2_flag").real(), 1);
  EXPECT_EQ(game.Global("dodor_e2_flag").real(), 1);
  EXPECT_EQ(game.Global("dodor_q1_flag").real(), 0);
  EXPECT_EQ(game.Global("dodor_upgrade_points").real(), 1);
  EXPECT_EQ(Saved("dodor_q2_flag"), 1);
  EXPECT_EQ(Saved("dodor_e2_flag"), 1);
  EXPECT_EQ(Saved("dodor_upgrade_points"), 1);
  game.Step(3);
  EXPECT_EQ(CurrentRoomIndex, room + 1);
  // The save file written behind the room change holds the choices.
  game.AsyncPhase();
  const std::string user = game.Call("string", {game.Global("UserId")}).text();
  std::ifstream file(game.SaveArea() + "/" + user + "/save.json", std::ios::binary);
  ASSERT_TRUE(file.good());
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const Value written = game.Call("json_decode", {Value(text.c_str())});
  EXPECT_EQ(game.MapGet(written, "dodor_q2_flag").real(), 1);
  EXPECT_EQ(game.MapGet(written, "dodor_e2_flag").real(), 1);
  EXPECT_EQ(game.MapGet(written, "dodor_q1_flag").real(), 0);
  EXPECT_EQ(game.MapGet(written, "dodor_upgrade_points").real(), 1);
  EXPECT_EQ(game.LastError(), "");
}

// Ziv's kit found on the last floor of level 4 counts for the level, and once the level is
// finished his screen before level 5 offers its point to spend.
TEST_F(UpgradeScreenGenerated, AKitFoundInALevelIsAPointOnTheCharactersNextScreen) {
  ASSERT_NO_FATAL_FAILURE(StartAt("rm_4_3", 55));
  ASSERT_NE(Player(), nullptr);
  CInstance* kit = game.Create("obj_upgrade_kit", Player()->x, Player()->y);
  ASSERT_NE(kit, nullptr);
  game.Set(kit, "picked_up", 1);
  game.Step();
  EXPECT_EQ(game.Global("upgrade_points_temp_ziv").real(), 1);
  game.RunScript("scr_next_level", {}, Player());
  game.Step(2);
  EXPECT_EQ(game.Call("ds_grid_get", {game.Global("objective_grid"), 2, 8}).real(), 1);
  ASSERT_NO_FATAL_FAILURE(EnterScreen("rm_upgrade_menu_5"));
  EXPECT_EQ(game.Global("character").real(), 55);
  EXPECT_EQ(Flag("upgrade_points"), 1);
  Click();
  EXPECT_EQ(Flag("q1_flag"), 1);
  EXPECT_EQ(Flag("upgrade_points"), 0);
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace upgrade_screen_generated_test
}  // namespace xyl::test

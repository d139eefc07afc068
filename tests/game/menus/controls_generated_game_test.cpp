// The controls menus in the generated game: the manager makes both in the title room with the
// game's own object indices, and with the menus of this build they step, take the focus, draw and
// hand it between them without a runtime error.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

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

class GeneratedGameControls : public GameTest {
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
    game.RunScript("game_settings_ini");
    game.RunScript("surface_safe_ini");
    game.RunScript("controls_test_key_names");
    for (const auto& [name, value] : std::vector<std::pair<const char*, double>>{
             {"Is_Console", 0}, {"language_index", 0}, {"gui_width", 1920}, {"gui_height", 1080},
             {"AppWidth", 1920}, {"AppHeight", 1080}, {"Blackbar_Offset", 0}, {"controller", 0},
             {"face1", 32769}, {"sound_em", 7}, {"pause", 0}, {"fnt_24", 1}, {"fnt_34", 3}, {"fnt_60", 2},
             {"fnt_80", 4}}) {
      game.SetGlobal(name, value);
    }
    const Value grid = game.Call("ds_grid_create", {1, 1});
    for (const char* g : {"local_csv", "keybind_grid"}) game.SetGlobal(g, grid);
    for (const char* g : {"local_csv_width", "local_csv_height", "keybind_grid_width", "keybind_grid_height"}) {
      game.SetGlobal(g, 0);
    }
  }
  void DrawGui() {
    for (CInstance* m : game.Instances("obj_menu_parent")) game.RunEvent(m, EVENT_DRAW, 64);
  }
  testkit::ScratchDir scratch{"generated_controls"};
};

TEST_F(GeneratedGameControls, TheTitleRoomsMenusIncludeBothControlsMenusThatStepDrawAndHandOver) {
  // Nothing else runs: the room's own menus and the start-up road's objects (which would take the
  // game on from the title room) go.
  game.Call("instance_destroy", {-3});
  game.Step();
  ASSERT_EQ(CurrentRoomIndex, 4);
  game.Create("obj_menu_manager", 0, 0, "controllers");
  // The other menus would take the focus or the game on to the next room: only the controls menus
  // stay.
  for (CInstance* m : game.Instances("obj_menu_parent")) {
    const int o = m->object_index;
    if (o != 254 && o != 255) game.Call("instance_destroy", {m->id});
  }
  const std::vector<CInstance*> con = game.Instances("obj_controls_menu_con");
  const std::vector<CInstance*> kbm = game.Instances("obj_controls_menu_kbm");
  ASSERT_EQ(con.size(), 1u);
  ASSERT_EQ(kbm.size(), 1u);
  EXPECT_EQ(game.LayerOf(con[0]), "controllers");
  EXPECT_EQ(game.Get(con[0], "dim_object").real(), 255);
  EXPECT_EQ(game.Get(kbm[0], "dim_object").real(), 254);
  EXPECT_EQ(game.Get(con[0], "active").real(), 0);
  const std::string before = game.LastError();
  for (int i = 0; i < 3; ++i) {
    game.Step();
    DrawGui();
  }
  EXPECT_EQ(game.LastError(), before);
  // The focus on the controller menu; its Keyboard button hands it to the other screen.
  for (CInstance* m : game.Instances("obj_menu_parent")) game.Set(m, "active", 0);
  game.Set(con[0], "active", 1);
  game.SetGlobal("controller", 1);  // keys and pad in charge, wherever the pointer stands
  game.Set(con[0], "mpos", 4);
  game.Set(con[0], "button_pos", 1);
  DrawGui();
  IO_PostKeyDown(32, false);
  game.Step();
  DrawGui();
  IO_PostKeyUp(32);
  for (int i = 0; i < 12; ++i) {
    game.Step();
    DrawGui();
  }
  EXPECT_EQ(game.LastError(), before);
  EXPECT_EQ(CurrentRoomIndex, 4);
  EXPECT_EQ(game.Get(con[0], "active").real(), 0);
  EXPECT_EQ(game.Get(kbm[0], "active").real(), 1);
  EXPECT_EQ(game.Get(kbm[0], "interactable").real(), 1);
  EXPECT_EQ(game.MapGet(game.Global("Game_Settings_Map"), "controller_melee").text(), std::string("L TRIG"));
}

// A rebinding as a player makes it in the built game: Space picks Interact, E is taken from
// Ability 1, and Confirm makes the table the live bindings and the stored settings.
TEST_F(GeneratedGameControls, AKeyboardRebindingInTheBuiltGameReachesTheBindingsAndSettings) {
  game.Call("instance_destroy", {-3});
  game.Step();
  game.Create("obj_menu_manager", 0, 0, "controllers");
  for (CInstance* m : game.Instances("obj_menu_parent")) {
    const int o = m->object_index;
    if (o != 254 && o != 255) game.Call("instance_destroy", {m->id});
  }
  for (CInstance* m : game.Instances("obj_menu_parent")) game.Set(m, "active", 0);
  CInstance* kbm = game.Instances("obj_controls_menu_kbm").at(0);
  game.Set(kbm, "active", 1);
  // The view the display manager gives every room, so the pointer has a GUI position.
  game.Call("view_set_camera", {0, game.Call("camera_create_view", {0, 0, 480, 270})});
  const std::string before = game.LastError();
  auto frame = [&] {
    game.Step();
    DrawGui();
  };
  auto tap = [&](int key, int times = 1) {
    for (int i = 0; i < times; ++i) {
      IO_PostKeyDown(key, false);
      frame();
      IO_PostKeyUp(key);
      frame();
    }
  };
  auto cell = [&](int x, int y) { return game.Call("ds_grid_get", {game.Get(kbm, "key_grid"), x, y}).text(); };
  for (int i = 0; i < 4; ++i) frame();  // the screen takes keys from its fourth frame on
  tap(40, 3);  // down to the last row
  tap(39, 2);  // right to Interact
  tap(32);     // picks it; the release re-arms the capture
  EXPECT_EQ(cell(2, 3), std::string(""));
  tap(69);  // E
  EXPECT_EQ(cell(2, 3), std::string("E"));
  EXPECT_EQ(cell(2, 0), std::string(""));
  tap(40);     // the button row
  tap(37, 2);  // Confirm
  tap(32);
  EXPECT_EQ(game.LastError(), before);
  EXPECT_EQ(game.Global("interact_keyboard").real(), 69);
  EXPECT_EQ(game.Global("e_ability_keyboard").real(), -1);
  const Value settings = game.Global("Game_Settings_Map");
  EXPECT_EQ(std::string(game.MapGet(settings, "kb+m_interact").text()), "E");
  EXPECT_EQ(std::string(game.MapGet(settings, "kb+m_ability1").text()), "");
  EXPECT_EQ(game.Get(kbm, "dim_object").real(), 250);
}

}  // namespace
}  // namespace xyl::test

// The talent screen of the generated game as a player meets it: the XP of the character's done
// objectives, talents bought with mouse clicks on the real layout, handed over by FINISH to the
// character's grid and the saved game, and the next room's character set up with them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/GeneratedGame.h"
#include "runner/IO/IO_Input.h"
#include "runner/Object/CInstance.h"
#include "runner/Room/CRoom.h"
#include "testkit/GameHarness.h"
#include "testkit/SurfaceStandIns.h"

namespace xyl::test {
namespace talent_screen_generated_test {

class TalentScreenGenerated : public GameTest {
 protected:
  void StartAt(const std::string& name, int character) {
    const auto stand_ins = [&] {
      StandInSurfaces(game);
      game.StandIn("draw_surface_stretched_ext");
      // A 1920 x 1080 display, so that the screen lays itself out on a GUI of that size.
      game.StandIn("display_get_width", [](const std::vector<Value>&) { return Value(1920); });
      game.StandIn("display_get_height", [](const std::vector<Value>&) { return Value(1080); });
    };
    ASSERT_NO_FATAL_FAILURE(StartGeneratedLevel(game, scratch.File("data.win"), name, character, stand_ins, &room));
  }
  void EnterScreen() {
    game.Call("room_goto", {room});
    ASSERT_NO_FATAL_FAILURE(FindScreen());
  }
  void FindScreen() {
    game.Step(2);
    ASSERT_EQ(CurrentRoomIndex, room);
    ASSERT_EQ(game.Instances("obj_talent_menu").size(), 1u);
    menu = game.Instances("obj_talent_menu")[0];
    game.SetGlobal("controller", 0);
  }
  // One frame of the screen (it has no Step event): the input moves on, then its Draw GUI.
  void Frame() {
    IO_UpdateStep();
    game.RunEvent(menu, EVENT_DRAW, 64);
  }
  // The window point under which the screen sees the GUI point (gx, gy), from two probes of the
  // pointer position the screen keeps from its last frame.
  void Aim(double gx, double gy) {
    IO_PostMouseMove(0, 0);
    Frame();
    const double x0 = Num("guix_prev"), y0 = Num("guiy_prev");
    IO_PostMouseMove(400, 400);
    Frame();
    const double sx = (Num("guix_prev") - x0) / 400, sy = (Num("guiy_prev") - y0) / 400;
    ASSERT_GT(sx, 0);
    ASSERT_GT(sy, 0);
    IO_PostMouseMove(static_cast<int>((gx - x0) / sx + 0.5), static_cast<int>((gy - y0) / sy + 0.5));
    Frame();
  }
  void ClickAt(double gx, double gy) {
    ASSERT_NO_FATAL_FAILURE(Aim(gx, gy));
    IO_PostMouseDown(1, 0, 0);
    Frame();
    IO_PostMouseUp(1, 0, 0);
    Frame();
  }
  // Inside cell (i, j), FINISH and BACK, in the screen's own layout units.
  void ClickCell(int i, int j) {
    ASSERT_NO_FATAL_FAILURE(ClickAt(Num("element_width") * (i + 2), Num("element_height") * (j + 2) + 5));
  }
  void ClickFinish() {
    const double ew = Num("element_width");
    ASSERT_NO_FATAL_FAILURE(ClickAt(ew * 5 + ew / 2.2 - ew / 4, Num("element_height") / 3 + 8));
  }
  void ClickBack() {
    const double ew = Num("element_width");
    ASSERT_NO_FATAL_FAILURE(ClickAt(ew * 2 - ew / 2.2 + ew / 4, Num("element_height") / 3 + 8));
  }
  std::string RoomName() { return game.Call("room_get_name", {CurrentRoomIndex}).text(); }
  double Num(const char* name) { return game.Get(menu, name).real(); }
  double Flag(int i, int j) {
    const Value list = game.Call("ds_grid_get", {game.Get(menu, "talent_grid"), i, j});
    return game.Call("ds_list_find_value", {list, 2}).real();
  }
  double Cell(const char* grid, int i, int j) { return game.Call("ds_grid_get", {game.Global(grid), i, j}).real(); }

  testkit::ScratchDir scratch{"talent_screen_generated"};
  int room = -1;
  CInstance* menu = nullptr;
};

TEST_F(TalentScreenGenerated, BoughtTalentsReachTheGridTheSaveAndTheNextRoomsCharacter) {
  ASSERT_NO_FATAL_FAILURE(StartAt("rm_talent_menu_6", 54));
  // Dodor's first two levels done: their rewards are his XP.
  const Value objectives = game.Global("objective_grid");
  double earned = 0;
  for (int r = 0; r < game.Call("ds_grid_height", {objectives}).real(); ++r) {
    const double level = game.Call("real", {game.Call("ds_grid_get", {objectives, 0, r})}).real();
    if (level != 1 && level != 2) continue;
    game.Call("ds_grid_set", {objectives, 2, r, 1});
    earned += game.Call("ds_grid_get", {objectives, 3, r}).real();
  }
  ASSERT_GE(earned, 15);
  ASSERT_NO_FATAL_FAILURE(EnterScreen());
  EXPECT_EQ(Num("exp_points"), earned);

  ASSERT_NO_FATAL_FAILURE(ClickCell(0, 3));
  ASSERT_NO_FATAL_FAILURE(ClickCell(1, 3));
  EXPECT_EQ(Flag(0, 3), 1);
  EXPECT_EQ(Flag(1, 3), 1);
  EXPECT_EQ(Num("exp_points"), earned - 15);

  // BACK to the upgrade screen and on again: the screen comes back with the same choices.
  ASSERT_NO_FATAL_FAILURE(ClickBack());
  game.Step(2);
  ASSERT_EQ(RoomName(), "rm_upgrade_menu_6");
  EXPECT_EQ(Cell("dodor_talent_grid", 1, 3), 1);
  game.Call("room_goto_next", {});
  ASSERT_NO_FATAL_FAILURE(FindScreen());
  EXPECT_EQ(Flag(0, 3), 1);
  EXPECT_EQ(Flag(1, 3), 1);
  EXPECT_EQ(Num("exp_points"), earned - 15);

  ASSERT_NO_FATAL_FAILURE(ClickFinish());
  EXPECT_EQ(Num("next_room_flag"), 1);
  EXPECT_EQ(Cell("dodor_talent_grid", 0, 3), 1);
  EXPECT_EQ(Cell("dodor_talent_grid", 1, 3), 1);
  EXPECT_EQ(game.Global("dodor_exp_points").real(), earned - 15);
  const Value saved = game.Call("ds_grid_create", {1, 1});
  game.Call("ds_grid_read",
            {saved, game.Call("ds_map_find_value", {game.Global("Game_Save_Map"), "dodor_talent_grid"})});
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      EXPECT_EQ(game.Call("ds_grid_get", {saved, i, j}).real(), j == 3 && i < 2 ? 1 : 0) << i << "," << j;
    }
  }
  game.Call("ds_grid_destroy", {saved});

  // Four seconds on, the level's first floor: TOUGHNESS I gives Dodor 5 more health.
  const double base_hp = game.Global("dodor_hp").real();
  const double base_max = game.Global("dodor_hp_def").real();
  for (int s = 0; s < 400 && CurrentRoomIndex == room; ++s) game.Step();
  game.Step(3);
  ASSERT_EQ(RoomName(), "rm_6_1");
  const std::vector<CInstance*> players = game.Instances("obj_dodor");
  ASSERT_EQ(players.size(), 1u);
  EXPECT_EQ(game.Get(players[0], "hp").real(), base_hp + 5);
  EXPECT_EQ(game.Get(players[0], "max_hp").real(), base_max + 5);
  EXPECT_EQ(game.LastError(), "");
}


// Every talent room of the game: its creation code picks the character whose five levels give the
// XP, BACK goes to the room's upgrade screen and FINISH on to the first floor of its level, with the
// choices in that character's grid only.
TEST_F(TalentScreenGenerated, EveryTalentRoomServesItsOwnCharacterAndLevel) {
  struct Case {
    int level;
    int character;
  };
  const char* grids[] = {"dodor_talent_grid", "ziv_talent_grid", "spider_talent_grid"};
  const char* points[] = {"dodor_exp_points", "ziv_exp_points", "spider_exp_points"};
  for (const Case& c : {Case{2, 54}, Case{4, 55}, Case{5, 55}, Case{7, 54}, Case{9, 56}, Case{10, 56}, Case{11, 56},
                        Case{12, 55}, Case{13, 54}, Case{14, 56}, Case{15, 55}}) {
    const std::string n = std::to_string(c.level);
    SCOPED_TRACE("rm_talent_menu_" + n);
    ASSERT_NO_FATAL_FAILURE(StartAt("rm_talent_menu_" + n, c.character));
    // Every objective done: only the room's character's levels count, 100 XP in all.
    const Value objectives = game.Global("objective_grid");
    for (int r = 0; r < game.Call("ds_grid_height", {objectives}).real(); ++r) {
      game.Call("ds_grid_set", {objectives, 2, r, 1});
    }
    for (const char* grid : grids) {
      for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) game.Call("ds_grid_set", {game.Global(grid), i, j, 0});
      }
    }
    ASSERT_NO_FATAL_FAILURE(EnterScreen());
    ASSERT_EQ(Num("exp_points"), 100);
    for (int j = 0; j < 4; ++j) {
      for (int i = 0; i < 2; ++i) ASSERT_NO_FATAL_FAILURE(ClickCell(i, j));
    }
    EXPECT_EQ(Num("exp_points"), 40);

    ASSERT_NO_FATAL_FAILURE(ClickBack());
    game.Step(2);
    EXPECT_EQ(RoomName(), "rm_upgrade_menu_" + n);
    game.Call("room_goto_next", {});
    ASSERT_NO_FATAL_FAILURE(FindScreen());
    EXPECT_EQ(Num("exp_points"), 40);

    ASSERT_NO_FATAL_FAILURE(ClickFinish());
    for (int s = 0; s < 400 && CurrentRoomIndex == room; ++s) game.Step();
    game.Step(3);
    EXPECT_EQ(RoomName(), "rm_" + n + "_1");
    for (int who = 0; who < 3; ++who) {
      const double bought = who == c.character - 54 ? 1 : 0;
      for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 4; ++i) {
          EXPECT_EQ(Cell(grids[who], i, j), i < 2 ? bought : 0) << grids[who] << " " << i << "," << j;
        }
      }
    }
    EXPECT_EQ(game.Global(points[c.character - 54]).real(), 40);
    EXPECT_EQ(game.LastError(), "");
  }
}

}  // namespace talent_screen_generated_test
}  // namespace xyl::test

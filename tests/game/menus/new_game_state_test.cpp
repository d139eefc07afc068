// The fresh-game builder with its three parameter sets: the title menu's New Game through its
// Alarm 0, the confirmation menu's and the level select's through a test object. The objective
// table, the counters and lists, the characters' statistics, the snapshots, the room change and
// which containers of the previous game are let go.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/menus/MenuGame.h"
#include "game/menus/NewGameState.h"
#include "runner/Room/CRoom.h"
#include "runner/Object/CInstance.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

// The two floors that only the title and confirmation sets could be expected to write.
KW_GLOBALS(menu_test_builder_set, spider_energy_floor, ziv_energy_floor);

// Runs the builder with the parameter set the global names: 1 confirmation, 2 level select.
KW_EVENT(obj_menu_test_builder, Other_10) {
  // Each value picks one parameter set, and with any other value in the global the event builds
  // nothing. The checks run in an instance's own event, so the builder is called from game code as
  // a menu would call it.
  if (global::menu_test_builder_set == 1) new_game_state(kNewGameFromConfirm);
  if (global::menu_test_builder_set == 2) new_game_state(kNewGameFromLevelSelect);
}

namespace test {
namespace {

using ::testing::Each;
using ::testing::ElementsAre;

// Every number the pass writes, by global (the level select leaves the floors and the character).
const std::vector<std::string> kCharacterNumbers = {
    "dodor_ammo_clip_def", "dodor_ammo_clip_size_def", "dodor_ammo_capacity_def", "dodor_hp_def",
    "dodor_grenade_amount_def", "medkit_amount_def", "dodor_energy_max", "dodor_energy", "dodor_exp_points",
    "dodor_q1_flag", "dodor_p2_flag", "dodor_upgrade_points", "dodor_ammo_clip", "dodor_ammo_clip_size",
    "dodor_ammo_capacity", "dodor_hp", "dodor_grenade_amount", "medkit_amount", "dodor_kills_temp",
    "dodor_kills_temp_room", "spider_ammo_clip_def", "spider_ammo_clip_size_def", "spider_ammo_capacity_def",
    "spider_hp_def", "spider_grenade_amount_def", "spider_invisibility_amount_def", "spider_energy_max",
    "spider_energy", "spider_exp_points", "spider_ammo_clip", "spider_ammo_clip_size", "spider_ammo_capacity",
    "spider_hp", "spider_grenade_amount", "spider_invisibility_amount", "ziv_ammo_clip_def", "ziv_ammo_clip_size_def",
    "ziv_ammo_capacity_def", "ziv_hp_def", "ziv_grenade_amount_def", "stim_amount_def", "ziv_energy_max",
    "ziv_energy", "ziv_exp_points", "ziv_ammo_clip", "ziv_ammo_clip_size", "ziv_ammo_capacity", "ziv_hp",
    "ziv_grenade_amount", "stim_amount", "cycle_menu", "current_menu", "key", "key_temp",
    "upgrade_points_main_dodor", "upgrade_points_main_ziv", "upgrade_points_main_spider",
    "upgrade_points_temp_dodor", "current_level", "current_act", "checkpoint", "enemy_grid", "ammo_grid",
    "door_grid", "electric_grid"};
// Used for opposite checks: after the confirmation set no name here may still hold the mark 77,
// after the level select all of them must. spider_energy_floor and ziv_energy_floor stay out
// because the title's pass leaves them at 77.
const std::vector<std::string> kFloors = {
    "dodor_ammo_clip_floor",   "dodor_ammo_capacity_floor",   "dodor_hp_floor",
    "dodor_energy_floor",      "dodor_grenade_amount_floor",  "medkit_amount_floor",
    "spider_ammo_clip_floor",  "spider_ammo_clip_size_floor", "spider_ammo_capacity_floor",
    "spider_hp_floor",         "spider_grenade_amount_floor", "spider_invisibility_amount_floor",
    "ziv_ammo_clip_floor",     "ziv_ammo_clip_size_floor",    "ziv_ammo_capacity_floor",
    "ziv_hp_floor",            "ziv_grenade_amount_floor",    "stim_amount_floor"};

// Puts recognisable leftovers of a played game into the globals, runs one of the three parameter
// sets and lets the tests compare. A value still at its mark was not written by the pass; a handle
// kept in old tells whether its container was let go.
class NewGameTest : public MenuGameTest {
 protected:
  void SetUp() override {
    LoadMenus({}, {{"obj_menu_test_builder"}});
    title = game.Create("obj_start_menu", 0, 0, "controllers");
    // Comes after the menu is created, so the marks are the last thing written before a test
    // starts.
    PlayedGame();
  }
  // What a game in progress leaves: containers in every handle, marks in every value.
  void PlayedGame() {
    for (const char* grid : {"objective_grid", "objective_grid_room", "objective_grid_checkpoint",
                             "objective_grid_checkpoint_temp", "dodor_talent_grid", "ziv_talent_grid",
                             "spider_talent_grid", "enemy_grid", "bodies_grid", "ammo_grid", "door_grid",
                             "electric_grid", "blood_grid"}) {
      // The talent grids get 4 x 32 as well, although a new game's are 4 x 4, so a grid carried
      // over shows by its height alone.
      const Value g = game.Call("ds_grid_create", {4, 32});
      // Column 2 must be 0 in all rows of a fresh objective table, so this 1 in row 0 gives away a
      // table that was reused.
      game.Call("ds_grid_set", {g, 2, 0, 1});
      game.SetGlobal(grid, g);
      // The pass overwrites the global, so this copy of the handle is what the tests use
      // afterwards to ask whether the container still exists.
      old[grid] = g;
    }
    for (const char* list : {"kills_list", "choices_list", "key_list"}) {
      const Value l = game.Call("ds_list_create");
      // The single 5 makes an old list distinct from a new one: key_list must come out empty, the
      // other two filled with zeros.
      game.Call("ds_list_add", {l, 5});
      game.SetGlobal(list, l);
      old[list] = l;
    }
    // Runs after the grids are made, and the order matters: the list also names enemy_grid,
    // ammo_grid, door_grid and electric_grid, so these four globals end at 77 and their containers
    // are reachable through old alone. bodies_grid and blood_grid are not in it and keep their
    // handles.
    for (const std::string& name : kCharacterNumbers) game.SetGlobal(name, 77);
    for (const std::string& name : kFloors) game.SetGlobal(name, 77);
    game.SetGlobal("spider_energy_floor", 77);
    game.SetGlobal("ziv_energy_floor", 77);
    // Differs from the obj_dodor that the title and confirmation sets write, so both a change and
    // the level select's leaving it alone can be seen.
    game.SetGlobal("character", game.ObjectIndex("obj_ziv"));
  }
  void RunTitleNewGame() {
    // Both flags are raised so that finding them at 0 later proves the alarm lowered them.
    game.Set(title, "new_game", 1);
    game.Set(title, "fading", 1);
    // Runs the alarm's event directly, with no countdown. The room change is still pending on
    // return; a test that needs the next room must call game.Step() itself.
    game.RunEvent(title, EVENT_ALARM, 0);
  }
  void RunBuilder(int set) {
    game.SetGlobal("menu_test_builder_set", set);
    CInstance* builder = game.Create("obj_menu_test_builder");
    game.RunEvent(builder, EVENT_OTHER, 10);
    EXPECT_EQ(game.LastError(), "");
  }
  double G(const std::string& name) { return game.Global(name).real(); }
  // Looks the global up on each call, so after a pass it reads the new grid. The result stays a
  // Value because columns 0 and 1 hold text while 2 and 3 hold numbers.
  Value Cell(const char* grid, int x, int y) { return game.Call("ds_grid_get", {game.Global(grid), x, y}); }
  // A copy by name, which outlives a second PlayedGame and lets two passes be compared in one
  // expectation that names the differing entries. It suits plain numbers; handles of live
  // containers would differ from pass to pass.
  std::map<std::string, double> Numbers() {
    std::map<std::string, double> out;
    for (const std::string& name : kCharacterNumbers) out[name] = G(name);
    return out;
  }

  CInstance* title = nullptr;
  std::map<std::string, Value> old;
};

TEST_F(NewGameTest, TheObjectiveGridsAreFourEqualDistinctFreshTables) {
  RunTitleNewGame();
  const char* names[4] = {"objective_grid", "objective_grid_room", "objective_grid_checkpoint",
                          "objective_grid_checkpoint_temp"};
  double xp = 0;
  for (int y = 0; y < 32; ++y) xp += Cell("objective_grid", 3, y).real();
  EXPECT_EQ(xp, 330);
  // The type is checked before the text, since a number 10 in this cell would not be the same
  // value as the string "10".
  EXPECT_TRUE(Cell("objective_grid", 0, 19).is_string());
  EXPECT_EQ(std::string(Cell("objective_grid", 0, 19).text()), "10");
  EXPECT_EQ(std::string(Cell("objective_grid", 1, 31).text()), "Confront Zede Zirozu. (30 XP)");
  std::vector<double> handles;
  for (const char* grid : names) {
    SCOPED_TRACE(grid);
    handles.push_back(G(grid));
    EXPECT_EQ(game.Call("ds_grid_width", {game.Global(grid)}).real(), 4);
    EXPECT_EQ(game.Call("ds_grid_height", {game.Global(grid)}).real(), 32);
    for (int y = 0; y < 32; ++y) {
      EXPECT_EQ(Cell(grid, 2, y).real(), 0);
      // Whole values are compared, text and numbers alike. The assertion stops at the first
      // difference instead of reporting up to 128 cells for a grid.
      for (int x = 0; x < 4; ++x) ASSERT_TRUE(Cell(grid, x, y) == Cell("objective_grid", x, y)) << x << "," << y;
    }
  }
  // Equal contents are not enough: if two of the globals shared a handle, progress written to one
  // table would appear in the other. Four handles give six pairs.
  for (size_t i = 0; i < handles.size(); ++i) {
    for (size_t j = i + 1; j < handles.size(); ++j) EXPECT_NE(handles[i], handles[j]);
  }
  // Optional rows are exactly those whose text begins "(".
  std::vector<int> optional;
  for (int y = 0; y < 32; ++y) {
    if (Cell("objective_grid", 1, y).text()[0] == '(') optional.push_back(y);
  }
  EXPECT_THAT(optional, ElementsAre(1, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30));
}

TEST_F(NewGameTest, TheTitleMenusNewGameSetsEveryValueAndMovesToTheNextRoom) {
  const int before = CurrentRoomIndex;
  RunTitleNewGame();
  EXPECT_EQ(G("character"), game.ObjectIndex("obj_dodor"));
  // Eighteen entries here; the level select's set makes nineteen.
  EXPECT_THAT(Items(game.Global("kills_list")), ElementsAre(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
  EXPECT_THAT(Items(game.Global("choices_list")), ElementsAre(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
  EXPECT_TRUE(Items(game.Global("key_list")).empty());
  for (const char* energy : {"dodor_energy", "dodor_energy_floor", "spider_energy", "ziv_energy"}) {
    EXPECT_EQ(G(energy), 10) << energy;
  }
  EXPECT_EQ(G("spider_ammo_clip"), 28);
  EXPECT_EQ(G("spider_ammo_clip_size"), 28);
  EXPECT_EQ(G("spider_ammo_capacity"), 56);
  EXPECT_EQ(G("dodor_ammo_clip"), 6);
  EXPECT_EQ(G("ziv_ammo_capacity"), 12);
  EXPECT_EQ(G("stim_amount"), 3);
  EXPECT_EQ(G("medkit_amount_floor"), 2);
  for (const char* none : {"checkpoint", "enemy_grid", "bodies_grid", "ammo_grid", "door_grid", "electric_grid"}) {
    EXPECT_EQ(G(none), -1) << none;
  }
  for (const char* zero : {"upgrade_points_main_dodor", "upgrade_points_temp_spider", "dodor_exp_points",
                           "ziv_q1_flag", "spider_p2_flag", "dodor_kills_temp", "key", "cycle_menu"}) {
    EXPECT_EQ(G(zero), 0) << zero;
  }
  EXPECT_EQ(G("current_level"), 4);
  EXPECT_EQ(G("current_act"), 4);
  // Three talent grids of their own, 4 x 4 of zeros.
  std::vector<double> talents;
  for (const char* grid : {"dodor_talent_grid", "spider_talent_grid", "ziv_talent_grid"}) {
    talents.push_back(G(grid));
    EXPECT_EQ(game.Call("ds_grid_width", {game.Global(grid)}).real(), 4);
    EXPECT_EQ(game.Call("ds_grid_height", {game.Global(grid)}).real(), 4);
    // The corners are inclusive, so 0, 0 to 3, 3 covers all 16 cells. An old grid would give 1,
    // from the mark at column 2, row 0.
    EXPECT_EQ(game.Call("ds_grid_get_sum", {game.Global(grid), 0, 0, 3, 3}).real(), 0);
  }
  EXPECT_NE(talents[0], talents[1]);
  EXPECT_NE(talents[1], talents[2]);
  // Not written by the pass.
  EXPECT_EQ(G("spider_energy_floor"), 77);
  EXPECT_EQ(G("ziv_energy_floor"), 77);
  EXPECT_EQ(Var(title, "new_game"), 0);
  EXPECT_EQ(Var(title, "fading"), 0);
  // The room change is carried out after the step.
  EXPECT_EQ(CurrentRoomIndex, before);
  game.Step();
  EXPECT_EQ(CurrentRoomIndex, before + 1);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(NewGameTest, ThePreviousGamesTablesListsTalentsAndSnapshotsAreReleased) {
  for (const char* snapshot : {"enemy_grid", "bodies_grid", "ammo_grid", "door_grid", "electric_grid", "blood_grid"}) {
    // PlayedGame left 77 in four of these globals. The real handles go back in so that the pass
    // finds containers to release.
    game.SetGlobal(snapshot, old[snapshot]);
  }
  // Starts as a real array, so the -1 expected at the end can only come from the pass.
  game.SetGlobal("Blood_Copy_Array", game.Call("array_create", {2}));
  RunTitleNewGame();
  for (const char* grid : {"objective_grid", "objective_grid_room", "objective_grid_checkpoint",
                           "objective_grid_checkpoint_temp", "dodor_talent_grid", "ziv_talent_grid",
                           "spider_talent_grid"}) {
    EXPECT_EQ(game.Call("ds_exists", {old[grid], 5}).real(), 0) << grid;  // ds_type_grid
  }
  for (const char* list : {"kills_list", "choices_list", "key_list"}) {
    EXPECT_EQ(game.Call("ds_exists", {old[list], 2}).real(), 0) << list;  // ds_type_list
  }
  // The snapshots the pass sets to -1: the checkpoint that made them never frees them.
  for (const char* snapshot : {"enemy_grid", "bodies_grid", "ammo_grid", "door_grid", "electric_grid", "blood_grid"}) {
    EXPECT_EQ(game.Call("ds_exists", {old[snapshot], 5}).real(), 0) << snapshot;
  }
  // The blood goes with its grid, or the new game's first floor would lay it out.
  EXPECT_EQ(G("blood_grid"), -1);
  EXPECT_EQ(G("Blood_Copy_Array"), -1);
}

TEST_F(NewGameTest, TwoGlobalsNamingOneListLetItGoOnce) {
  // Both globals now hold the same handle. Destroying it once for each name would hit a list
  // already gone, which the empty error text rules out.
  game.SetGlobal("choices_list", game.Global("kills_list"));
  RunTitleNewGame();
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(NewGameTest, TheConfirmationMenuBuildsTheSameState) {
  RunTitleNewGame();
  // Taken before PlayedGame marks the globals again.
  const auto title_numbers = Numbers();
  game.Step();  // into the next room, where the builder runs
  // Without new marks the title's numbers would still be in place, and the comparison would pass
  // even if the builder wrote nothing.
  PlayedGame();
  RunBuilder(1);
  EXPECT_EQ(Numbers(), title_numbers);
  // The floors are not part of Numbers(), so this asks just that each was written, not with which
  // value.
  for (const std::string& floor : kFloors) EXPECT_NE(G(floor), 77) << floor;
  EXPECT_EQ(G("bodies_grid"), -1);
  EXPECT_EQ(G("character"), game.ObjectIndex("obj_dodor"));
  EXPECT_EQ(Items(game.Global("kills_list")).size(), 18u);
}

TEST_F(NewGameTest, TheLevelSelectBanksFourPointsKeepsNoFloorsAndLeavesTheCharacter) {
  RunBuilder(2);
  for (const char* banked : {"upgrade_points_main_dodor", "upgrade_points_main_ziv", "upgrade_points_main_spider"}) {
    // The title's New Game leaves 0 in upgrade_points_main_dodor, so the 4 tells the two sets
    // apart.
    EXPECT_EQ(G(banked), 4);
  }
  for (const char* exp : {"dodor_exp_points", "ziv_exp_points", "spider_exp_points"}) EXPECT_EQ(G(exp), 100);
  EXPECT_EQ(Items(game.Global("kills_list")).size(), 19u);
  // Each(0) also holds for an empty list; the size check after it is what proves there are
  // entries.
  EXPECT_THAT(Items(game.Global("choices_list")), Each(0));
  EXPECT_EQ(Items(game.Global("choices_list")).size(), 19u);
  for (const std::string& floor : kFloors) EXPECT_EQ(G(floor), 77) << floor;
  // The global still names this grid, so releasing it would leave a handle to nothing. enemy_grid
  // differs: it is set to -1 by this set too.
  EXPECT_EQ(G("bodies_grid"), old["bodies_grid"].real());
  EXPECT_EQ(game.Call("ds_exists", {old["bodies_grid"], 5}).real(), 1) << "kept, so not released";
  EXPECT_EQ(G("character"), game.ObjectIndex("obj_ziv"));
  EXPECT_EQ(G("spider_ammo_capacity"), 56);
  EXPECT_EQ(G("ziv_energy"), 10);
  EXPECT_EQ(G("upgrade_points_temp_dodor"), 0);
  EXPECT_EQ(G("enemy_grid"), -1);
  EXPECT_EQ(G("current_level"), 4);
  // The objective table does not depend on the level.
  EXPECT_EQ(std::string(Cell("objective_grid", 0, 19).text()), "10");
}

}  // namespace
}  // namespace test
}  // namespace xyl

// The mission objective grids and the character statistics that the persistent controller makes:
// checked against the tables' own properties (sizes, sums, the optional rows, loadouts) rather
// than cell by cell, and what a second Create keeps and overwrites.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/state/PersistGame.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"

namespace xyl::test {
namespace {

// Runs the controller's Create on fresh and on prepared globals, then inspects the grids and
// numbers it leaves behind. The first name here is the master grid and the other three are its
// copies, so the loops can compare every grid with the master. Each test calls LoadGame itself
// before it makes a grid or the controller, which leaves room to set up globals in between. A
// second Create is run as an event on the same instance, to tell values that are kept from values
// that are reset.
constexpr const char* kGrids[4] = {"objective_grid", "objective_grid_room", "objective_grid_checkpoint",
                                   "objective_grid_checkpoint_temp"};

// Wraps the ds_grid functions in overloads that take either a grid handle or the name of the
// global that holds one.
class ObjectivesTest : public PersistGameTest {
 protected:
  // Column first, then row, the x and y order of ds_grid_get; swapped arguments would read another
  // cell.
  Value Cell(const Value& grid, int column, int row) { return game.Call("ds_grid_get", {grid, column, row}); }
  Value Cell(const char* grid, int column, int row) { return Cell(game.Global(grid), column, row); }
  int Width(const Value& grid) { return game.Call("ds_grid_width", {grid}).int32(); }
  int Height(const Value& grid) { return game.Call("ds_grid_height", {grid}).int32(); }
  int Width(const char* grid) { return Width(game.Global(grid)); }
  int Height(const char* grid) { return Height(game.Global(grid)); }
  bool SameCells(const Value& a, const Value& b) {
    // Unequal sizes end the comparison here, so the loops below do not read outside the second
    // grid.
    if (Width(a) != Width(b) || Height(a) != Height(b)) return false;
    for (int column = 0; column < Width(a); ++column) {
      for (int row = 0; row < Height(a); ++row) {
        const Value x = Cell(a, column, row), y = Cell(b, column, row);
        // The kind is compared as well, so two values that count as equal but are stored
        // differently still make the grids differ.
        if (!(x == y) || x.kind() != y.kind()) return false;
      }
    }
    return true;
  }
  bool SameCells(const char* a, const char* b) { return SameCells(game.Global(a), game.Global(b)); }
};

TEST_F(ObjectivesTest, AFreshCreateMakesFourDistinctEqualGridsOfTheTable) {
  LoadGame();
  game.Create("obj_persist");
  // A set drops duplicates, so four entries at the end prove four separate handles; equal cells
  // alone could not tell copies from one shared grid.
  std::set<double> handles;
  for (const char* grid : kGrids) {
    handles.insert(game.Global(grid).real());
    EXPECT_EQ(Width(grid), 4) << grid;
    EXPECT_EQ(Height(grid), 32) << grid;
    EXPECT_TRUE(SameCells(grid, "objective_grid")) << grid;
  }
  EXPECT_EQ(handles.size(), 4u) << "four grids, not one shared";

  double all = 0, main = 0, optional = 0;
  std::vector<int> optionalRows;
  std::set<std::string> missions;
  for (int row = 0; row < 32; ++row) {
    // The columns are the mission number as text, the objective's text, the done mark and the XP.
    const std::string text = Cell("objective_grid", 1, row).text();
    const double xp = Cell("objective_grid", 3, row).real();
    EXPECT_EQ(Cell("objective_grid", 2, row).real(), 0) << row;
    EXPECT_TRUE(Cell("objective_grid", 0, row).is_string()) << row;
    missions.insert(Cell("objective_grid", 0, row).text());
    // The XP in the text is the XP of the row.
    EXPECT_NE(text.find("(" + std::to_string(static_cast<int>(xp)) + " XP"), std::string::npos) << text;
    all += xp;
    // The opening bracket marks an optional row; the full prefix is then checked, so a main
    // objective starting with a bracket would fail.
    if (text[0] == '(') {
      optional += xp;
      optionalRows.push_back(row);
      // With a start position of 0, rfind can match only at the very beginning, which makes it a
      // prefix test.
      EXPECT_EQ(text.rfind("(Optional) ", 0), 0u) << text;
    } else {
      main += xp;
    }
  }
  // The two partial sums, 255 and 75, make up the 330, so a row that moves from one group to the
  // other shows even when the total stays the same.
  EXPECT_EQ(all, 330);
  EXPECT_EQ(main, 255);
  EXPECT_EQ(optional, 75);
  EXPECT_EQ(optionalRows, (std::vector<int>{1, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30}));
  // The 15 optional rows leave 17 main ones for 16 missions; rows 2 and 3 are both main.
  EXPECT_EQ(missions.size(), 16u);
  EXPECT_STREQ(Cell("objective_grid", 0, 31).text(), "16");
  EXPECT_STREQ(Cell("objective_grid", 1, 0).text(), "Find any clues related to Ziduv. (5 XP)");
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(ObjectivesTest, ASecondCreateKeepsTheMasterAndResetsTheCopiesToIt) {
  LoadGame();
  CInstance* persist = game.Create("obj_persist");
  // Kept as numbers, to show later that the second Create reuses all four grids instead of making
  // new ones.
  std::vector<double> handles;
  for (const char* grid : kGrids) handles.push_back(game.Global(grid).real());
  // This mark and the next test opposite directions: the one in the master has to reach the three
  // copies, the one in a copy has to vanish.
  game.Call("ds_grid_set", {game.Global("objective_grid"), 2, 0, 1});                  // done at the level's end
  game.Call("ds_grid_set", {game.Global("objective_grid_checkpoint_temp"), 2, 5, 1});  // a live mark only
  game.RunEvent(persist, EVENT_CREATE, 0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(game.Global(kGrids[i]).real(), handles[static_cast<size_t>(i)]) << kGrids[i];
  EXPECT_EQ(Cell("objective_grid", 2, 0).real(), 1) << "the master keeps its mark";
  for (const char* grid : kGrids) {
    // After the second Create, cell (2, 0) is 1 in all four grids and cell (2, 5) is 0 again.
    EXPECT_TRUE(SameCells(grid, "objective_grid")) << grid;
    EXPECT_EQ(Cell(grid, 2, 5).real(), 0) << grid << ": the live mark the master lacked is lost";
  }
}

TEST_F(ObjectivesTest, WithOnlyTheMasterPresentTheCopiesAreMadeAtItsSize) {
  LoadGame();
  // 5 by 3 differs from the table's 4 by 32 in both directions, so copies made at a fixed size
  // would be noticed.
  const Value master = game.Call("ds_grid_create", {5, 3});
  // The last cell of the grid, so a copy that stopped one column or row short would miss it.
  game.Call("ds_grid_set", {master, 4, 2, "kept"});
  game.SetGlobal("objective_grid", master);
  game.Create("obj_persist");
  EXPECT_TRUE(game.Global("objective_grid") == master);
  for (const char* grid : {"objective_grid_room", "objective_grid_checkpoint", "objective_grid_checkpoint_temp"}) {
    EXPECT_EQ(Width(grid), 5) << grid;
    EXPECT_EQ(Height(grid), 3) << grid;
    EXPECT_STREQ(Cell(grid, 4, 2).text(), "kept") << grid;
  }
}

TEST_F(ObjectivesTest, TheGridsWriteAndReadBackAsTheSavedGameCarriesThem) {
  LoadGame();
  game.Create("obj_persist");
  const Value text = game.Call("ds_grid_write", {game.Global("objective_grid")});
  // A separate grid receives the text, so the data read back is compared with a source that
  // nothing has changed.
  const Value copy = game.Call("ds_grid_create", {4, 32});
  game.Call("ds_grid_read", {copy, text});
  // Since SameCells also compares kinds, texts must come back as texts and numbers as numbers.
  EXPECT_TRUE(SameCells(copy, game.Global("objective_grid")));
}

// ---- character statistics -----------------------------------------------------------------------

struct Loadout {
  const char* current;
  // Usually the name with "_def" added, but for energy it is the "_max" global.
  const char* levelStart;
  // The number both globals must hold after the first Create.
  double value;
};

// Each character's loadout: every current value must equal its level-start value.
const Loadout kLoadouts[] = {
    {"dodor_ammo_clip", "dodor_ammo_clip_def", 6},        {"dodor_ammo_clip_size", "dodor_ammo_clip_size_def", 6},
    {"dodor_ammo_capacity", "dodor_ammo_capacity_def", 12}, {"dodor_hp", "dodor_hp_def", 50},
    {"dodor_grenade_amount", "dodor_grenade_amount_def", 2}, {"medkit_amount", "medkit_amount_def", 2},
    {"dodor_energy", "dodor_energy_max", 10},
    {"ziv_ammo_clip", "ziv_ammo_clip_def", 6},            {"ziv_ammo_clip_size", "ziv_ammo_clip_size_def", 6},
    {"ziv_ammo_capacity", "ziv_ammo_capacity_def", 12},   {"ziv_hp", "ziv_hp_def", 50},
    {"ziv_grenade_amount", "ziv_grenade_amount_def", 2},  {"stim_amount", "stim_amount_def", 3},
    {"ziv_energy", "ziv_energy_max", 10},
    {"spider_ammo_clip", "spider_ammo_clip_def", 28},     {"spider_ammo_clip_size", "spider_ammo_clip_size_def", 28},
    {"spider_ammo_capacity", "spider_ammo_capacity_def", 56}, {"spider_hp", "spider_hp_def", 50},
    {"spider_grenade_amount", "spider_grenade_amount_def", 2},
    {"spider_invisibility_amount", "spider_invisibility_amount_def", 2}, {"spider_energy", "spider_energy_max", 10},
};

// Gives 1 + 3 x 12 = 37 names, each made of a character and a suffix, such as "dodor_q1_flag".
std::vector<std::string> ProgressGlobals() {
  std::vector<std::string> names = {"current_level"};
  for (const char* who : {"dodor", "ziv", "spider"}) {
    const std::string w = who;
    for (const char* field : {"_exp_points", "_upgrade_points", "_kills_temp", "_kills_temp_room", "_q1_flag", "_q2_flag",
                              "_e1_flag", "_e2_flag", "_f1_flag", "_f2_flag", "_p1_flag", "_p2_flag"}) {
      names.push_back(w + field);
    }
  }
  return names;
}

TEST_F(ObjectivesTest, CharactersStartWithTheirLoadoutsAndASecondCreateChangesNothing) {
  LoadGame();
  CInstance* persist = game.Create("obj_persist");
  for (const Loadout& l : kLoadouts) {
    EXPECT_EQ(game.Global(l.levelStart).real(), l.value) << l.levelStart;
    // Together with the line above, this ties the current value to the number in the table as
    // well.
    EXPECT_EQ(game.Global(l.current).real(), game.Global(l.levelStart).real()) << l.current;
  }
  // The upgrade points are not the same for all three characters, and the level starts at 4, so
  // the loop below leaves these four names out.
  EXPECT_EQ(game.Global("spider_upgrade_points").real(), 0);
  EXPECT_EQ(game.Global("dodor_upgrade_points").real(), 2);
  EXPECT_EQ(game.Global("ziv_upgrade_points").real(), 2);
  EXPECT_EQ(game.Global("current_level").real(), 4);
  for (const std::string& name : ProgressGlobals()) {
    // Of the 37 names, 33 remain, and each of them must start at 0.
    if (name.find("upgrade_points") == std::string::npos && name != "current_level") {
      EXPECT_EQ(game.Global(name).real(), 0) << name;
    }
  }
  std::set<double> talentGrids;
  for (const char* grid : {"dodor_talent_grid", "ziv_talent_grid", "spider_talent_grid"}) {
    talentGrids.insert(game.Global(grid).real());
    EXPECT_EQ(game.Call("ds_grid_width", {game.Global(grid)}).real(), 4) << grid;
    EXPECT_EQ(game.Call("ds_grid_height", {game.Global(grid)}).real(), 4) << grid;
    // The region from (0, 0) to (3, 3) includes both corners, so the sum covers all 16 cells.
    EXPECT_EQ(game.Call("ds_grid_get_sum", {game.Global(grid), 0, 0, 3, 3}).real(), 0) << grid;
  }
  // Three different handles: no two characters share a talent grid.
  EXPECT_EQ(talentGrids.size(), 3u);

  // A game in progress, then the Create once more: nothing of it changes.
  game.SetGlobal("dodor_hp", 17);
  game.SetGlobal("ziv_energy", 4);
  game.SetGlobal("spider_upgrade_points", 3);
  game.SetGlobal("current_level", 40);
  const Value dodorTalents = game.Global("dodor_talent_grid");
  game.Call("ds_grid_set", {dodorTalents, 3, 3, 1});  // "TOUGHNESS II"
  game.RunEvent(persist, EVENT_CREATE, 0);
  EXPECT_EQ(game.Global("dodor_hp").real(), 17);
  EXPECT_EQ(game.Global("ziv_energy").real(), 4);
  EXPECT_EQ(game.Global("spider_upgrade_points").real(), 3);
  EXPECT_EQ(game.Global("current_level").real(), 40);
  // The handle and the cell are both checked: a new grid would fail here, a cleared one on the
  // next line.
  EXPECT_TRUE(game.Global("dodor_talent_grid") == dodorTalents);
  EXPECT_EQ(game.Call("ds_grid_get", {dodorTalents, 3, 3}).real(), 1);
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace xyl::test

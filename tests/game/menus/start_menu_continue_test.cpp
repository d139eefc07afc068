// Continue: the title menu's Alarm 0 restoring the saved game from small saved maps. Snapshots as
// new grids of the saved size, the character by its object name, the keys that keep their globals
// when missing, texts read as numbers or kept as texts, the talent grids, the objective grids
// keeping their handles, the grids it replaces released, the persistent controller's restore alarm
// and the room change; and damaged values, snapshots and marker lists read as their keys' defaults.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "game/menus/MenuGame.h"
#include "runner/Object/CInstance.h"
#include "runner/Room/CRoom.h"
#include "runner/Support/DS_Registry.h"

namespace xyl::test {
namespace {

using ::testing::ElementsAre;

const std::vector<std::string> kCurrent = {
    "epilogue_order", "key", "key_temp", "dodor_ammo_clip", "dodor_ammo_clip_size", "dodor_ammo_capacity",
    "dodor_hp", "dodor_energy", "dodor_kills_temp", "dodor_kills_temp_room", "ziv_ammo_clip",
    "ziv_ammo_clip_size", "ziv_ammo_capacity", "ziv_hp", "ziv_energy", "ziv_kills_temp", "ziv_kills_temp_room",
    "spider_ammo_clip", "spider_ammo_clip_size", "spider_ammo_capacity", "spider_hp", "spider_energy",
    "spider_kills_temp", "spider_kills_temp_room"};

class ContinueTest : public MenuGameTest {
 protected:
  void SetUp() override {
    LoadMenus({TestRoom("rm_start_menu", {}, {"controllers", "Instances"}), TestRoom("rm_1_1"), TestRoom("rm_1_2")},
              {{"obj_persist", "", true},
               {"obj_platform_test_persist", "obj_persist", true},
               {"obj_Particle_Controller"},
               {"obj_transition"}});
    // The persistent controller only receives the restore alarm here: its stand-in child (whose
    // events do nothing) is reached through obj_persist like the controller itself.
    persist = game.Create("obj_platform_test_persist");
    title = game.Create("obj_start_menu", 0, 0, "controllers");
    for (const char* grid : {"objective_grid", "objective_grid_room", "objective_grid_checkpoint",
                             "objective_grid_checkpoint_temp"}) {
      game.SetGlobal(grid, game.Call("ds_grid_create", {4, 32}));
    }
    for (const char* list : {"object_list", "key_list", "kills_list", "choices_list"}) {
      game.SetGlobal(list, game.Call("ds_list_create"));
    }
    for (const char* grid : {"player_grid", "floor_grid", "enemy_grid", "door_grid", "electric_grid", "body_grid",
                             "blood_grid", "ammo_grid", "turret_grid", "dialogue_grid", "checkpoint_grid",
                             "dodor_talent_grid", "ziv_talent_grid", "spider_talent_grid"}) {
      game.SetGlobal(grid, -1);
    }
    for (const std::string& name : kCurrent) game.SetGlobal(name, 9);
    game.SetGlobal("character", 0);
  }
  void Save(const char* key, const Value& value) {
    game.Call("ds_map_set", {game.Global("Game_Save_Map"), key, value});
  }
  // The saved text of a w x h grid with the given cells set.
  Value GridText(int w, int h, const std::vector<std::vector<double>>& cells = {}) {
    const Value g = game.Call("ds_grid_create", {w, h});
    for (const auto& c : cells) game.Call("ds_grid_set", {g, c[0], c[1], c[2]});
    const Value text = game.Call("ds_grid_write", {g});
    game.Call("ds_grid_destroy", {g});
    return text;
  }
  void Continue(const Value& level = 1) {
    game.Set(title, "_continue", level);
    game.Set(title, "fading", 1);
    game.RunEvent(title, EVENT_ALARM, 0);
  }
  double Size(const char* grid, const char* which) {
    return game.Call(std::string("ds_grid_") + which, {game.Global(grid)}).real();
  }

  CInstance* title = nullptr;
  CInstance* persist = nullptr;
};

TEST_F(ContinueTest, ASavedSnapshotGivesANewHandleToAnEqualGrid) {
  const double before = G("player_grid");
  Save("player_grid_w", 3);
  Save("player_grid_h", 5);
  Save("player_grid", GridText(3, 5, {{2, 4, 7}, {0, 1, 3}}));
  Save("floor_grid_w", 3.9);  // no text: the created size stands, cut to a whole number
  Save("floor_grid_h", "2");
  Continue();
  EXPECT_NE(G("player_grid"), before);
  EXPECT_EQ(Size("player_grid", "width"), 3);
  EXPECT_EQ(Size("player_grid", "height"), 5);
  EXPECT_EQ(game.Call("ds_grid_get", {game.Global("player_grid"), 2, 4}).real(), 7);
  EXPECT_EQ(game.Call("ds_grid_get", {game.Global("player_grid"), 0, 1}).real(), 3);
  EXPECT_EQ(Size("floor_grid", "width"), 3);
  EXPECT_EQ(Size("floor_grid", "height"), 2);
  // Missing size keys too: a 0 x 0 grid.
  EXPECT_EQ(Size("enemy_grid", "width"), 0);
  EXPECT_EQ(game.LastError(), "");
}

// The grids Continue replaces are released: the talent grids start-up made, and the snapshots the
// last level (or Continue) left. Each global still gets a new handle, and Continue after Continue
// keeps as many grids alive.
TEST_F(ContinueTest, TheGridsItReplacesAreReleased) {
  for (const char* grid : {"dodor_talent_grid", "ziv_talent_grid", "spider_talent_grid"}) {
    game.SetGlobal(grid, game.Call("ds_grid_create", {4, 4}));
  }
  Save("player_grid_w", 3);
  Save("player_grid_h", 5);
  Save("player_grid", GridText(3, 5, {{2, 4, 7}}));
  const int startUp = DsGrid_CountLive();
  Continue(99);
  EXPECT_EQ(DsGrid_CountLive(), startUp + 11) << "eleven new snapshots; three talent grids in place of three";
  for (int round = 2; round <= 4; ++round) {
    const double before = G("player_grid");
    const double talents = G("ziv_talent_grid");
    Continue(99);
    EXPECT_EQ(DsGrid_CountLive(), startUp + 11) << "Continue " << round;
    EXPECT_NE(G("player_grid"), before);
    EXPECT_NE(G("ziv_talent_grid"), talents);
  }
  EXPECT_EQ(game.Call("ds_grid_get", {game.Global("player_grid"), 2, 4}).real(), 7);
  EXPECT_EQ(Size("ziv_talent_grid", "width"), 4);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(ContinueTest, TheCharacterComesBackFromItsObjectName) {
  struct Case {
    Value saved;  // undefined: missing
    const char* object;
  };
  // A name that is no object's (none at all, a room's) would have the player spawner make no player;
  // an object that is no character would be made as the player (a spawner made spawners until the
  // game stopped).
  for (const Case& c : {Case{"obj_ziv", "obj_ziv"}, Case{"obj_spider", "obj_spider"}, Case{Value(), "obj_dodor"},
                        Case{12, "obj_dodor"}, Case{"obj_nobody", "obj_dodor"}, Case{"rm_1_2", "obj_dodor"},
                        Case{"obj_persist", "obj_dodor"}, Case{"obj_start_menu", "obj_dodor"},
                        Case{"obj_player_parent", "obj_dodor"}}) {
    game.Call("ds_map_clear", {game.Global("Game_Save_Map")});
    if (!c.saved.is_undefined()) Save("character", c.saved);
    Continue(99);  // no room change, so the event can run again
    EXPECT_EQ(G("character"), game.ObjectIndex(c.object)) << c.object;
  }
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(ContinueTest, MissingKeysKeepTheirGlobalsOrReadAsZero) {
  Continue();
  for (const char* kept : {"epilogue_order", "key", "key_temp", "dodor_hp", "dodor_kills_temp", "ziv_energy"}) {
    EXPECT_EQ(G(kept), 9) << kept;
  }
  for (const char* zero : {"dodor_kills", "ziv_kills", "current_level", "checkpoint_x", "lore_count_temp",
                           "expert_flag", "dodor_q1_flag", "upgrade_points_main_spider", "spider_exp_points"}) {
    EXPECT_EQ(G(zero), 0) << zero;
  }
  // A talent grid with nothing saved is a new 4 x 4 grid of zeros.
  EXPECT_EQ(Size("ziv_talent_grid", "width"), 4);
  EXPECT_EQ(game.Call("ds_grid_get_sum", {game.Global("ziv_talent_grid"), 0, 0, 3, 3}).real(), 0);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(ContinueTest, NumbersAreReadFromTextsAndUpgradesAreKeptAsStored) {
  Save("dodor_q1_flag", "1");
  Save("dodor_hp", "40");
  Save("global_key", 2);
  Save("dodor_kills", 17);
  Save("ziv_exp_points", "5");
  Save("dodor_talent_grid", GridText(4, 4, {{0, 2, 1}}));
  Continue();
  EXPECT_TRUE(game.Global("dodor_q1_flag").is_string());
  EXPECT_EQ(std::string(game.Global("dodor_q1_flag").text()), "1");
  EXPECT_TRUE(game.Global("ziv_exp_points").is_string());
  EXPECT_TRUE(game.Global("dodor_hp").is_number());
  EXPECT_EQ(G("dodor_hp"), 40);
  EXPECT_EQ(G("key"), 2);
  EXPECT_EQ(G("dodor_kills"), 17);
  EXPECT_EQ(game.Call("ds_grid_get", {game.Global("dodor_talent_grid"), 0, 2}).real(), 1);
}

TEST_F(ContinueTest, ListsAndObjectiveGridsAreFilledInPlace) {
  const double objectives = G("objective_grid");
  const double kills = G("kills_list");
  const Value saved = game.Call("ds_grid_create", {4, 32});
  game.Call("ds_grid_set", {saved, 2, 5, 1});
  Save("objective_grid_checkpoint_temp", game.Call("ds_grid_write", {saved}));
  const Value list = game.Call("ds_list_create");
  game.Call("ds_list_add", {list, 3, 4});
  Save("kills_list", game.Call("ds_list_write", {list}));
  Continue();
  EXPECT_EQ(G("objective_grid"), objectives);
  EXPECT_EQ(G("kills_list"), kills);
  EXPECT_THAT(Items(game.Global("kills_list")), ElementsAre(3, 4));
  EXPECT_EQ(game.Call("ds_grid_get", {game.Global("objective_grid_checkpoint_temp"), 2, 5}).real(), 1);
  EXPECT_EQ(game.Call("ds_grid_get", {game.Global("objective_grid"), 2, 5}).real(), 0);
}

// The screens index the objective table's rows and read its level, done and XP columns as numbers: a
// saved table of another size, or with other values there, leaves the table as a missing key does.
TEST_F(ContinueTest, ADamagedObjectiveTableLeavesTheTableAsItWas) {
  struct Damage {
    const char* what;
    int width, height;
    int column;  // -1: none; else this column of row 3 holds a text that is no number
  };
  for (const Damage& d : {Damage{"fewer rows", 4, 10, -1}, Damage{"fewer columns", 2, 32, -1},
                          Damage{"more rows", 4, 40, -1}, Damage{"a level that is no number", 4, 32, 0},
                          Damage{"a done flag that is no number", 4, 32, 2},
                          Damage{"XP that is no number", 4, 32, 3}}) {
    const Value table = game.Global("objective_grid_room");
    game.Call("ds_grid_set", {table, 2, 5, 7});
    const Value saved = game.Call("ds_grid_create", {d.width, d.height});
    if (d.column >= 0) game.Call("ds_grid_set", {saved, d.column, 3, "abc"});
    Save("objective_grid_room", game.Call("ds_grid_write", {saved}));
    game.Call("ds_grid_destroy", {saved});
    Continue(99);  // no room change, so the event can run again
    EXPECT_EQ(Size("objective_grid_room", "width"), 4) << d.what;
    EXPECT_EQ(Size("objective_grid_room", "height"), 32) << d.what;
    EXPECT_EQ(game.Call("ds_grid_get", {table, 2, 5}).real(), 7) << d.what;
  }
  EXPECT_EQ(game.LastError(), "");
}

// A saved game without an objective table, or with a text that holds no grid there, leaves each table
// with its texts, done flags and XP: the objective screens and the room start's translation read them.
TEST_F(ContinueTest, AnObjectiveTableNotInTheSaveKeepsItsRows) {
  const char* const tables[] = {"objective_grid", "objective_grid_room", "objective_grid_checkpoint",
                                "objective_grid_checkpoint_temp"};
  for (const Value& saved : {Value(), Value("-1"), Value("not a grid")}) {
    const std::string what = saved.is_undefined() ? "missing" : saved.text();
    game.Call("ds_map_clear", {game.Global("Game_Save_Map")});
    for (const char* table : tables) {
      const Value grid = game.Global(table);
      game.Call("ds_grid_set", {grid, 0, 13, "7"});
      game.Call("ds_grid_set", {grid, 1, 13, "Find Dozudov. (20 XP)"});
      game.Call("ds_grid_set", {grid, 2, 13, 1});
      game.Call("ds_grid_set", {grid, 3, 13, 20});
      if (!saved.is_undefined()) Save(table, saved);
    }
    Continue(99);  // no room change, so the event can run again
    for (const char* table : tables) {
      const Value grid = game.Global(table);
      const auto text = [&](int column) {
        const Value cell = game.Call("ds_grid_get", {grid, column, 13});
        return cell.is_string() ? std::string(cell.text()) : "(a number)";
      };
      EXPECT_EQ(text(0), "7") << table << ", " << what;
      EXPECT_EQ(text(1), "Find Dozudov. (20 XP)") << table << ", " << what;
      EXPECT_EQ(game.Call("ds_grid_get", {grid, 2, 13}).real(), 1) << table << ", " << what;
      EXPECT_EQ(game.Call("ds_grid_get", {grid, 3, 13}).real(), 20) << table << ", " << what;
    }
  }
  EXPECT_EQ(game.LastError(), "");
}

// The talent screen and the characters read the four trees' cells (0 to 3, 0 to 3), and the screen's
// commit writes each one back into the grid: a saved grid without all of them lost the talents bought
// beyond it. It reads as its key missing, a new 4 x 4 grid of zeros.
TEST_F(ContinueTest, ASavedTalentGridWithoutEveryTreeReadsAsNoneSaved) {
  struct Damage {
    const char* what;
    int width, height;
  };
  for (const Damage& d : {Damage{"fewer columns", 2, 4}, Damage{"fewer rows", 4, 3}, Damage{"one cell", 1, 1}}) {
    Save("ziv_talent_grid", GridText(d.width, d.height, {{0, 0, 1}}));
    Continue(99);  // no room change: the title menu stays for the next case
    EXPECT_EQ(Size("ziv_talent_grid", "width"), 4) << d.what;
    EXPECT_EQ(Size("ziv_talent_grid", "height"), 4) << d.what;
    EXPECT_EQ(game.Call("ds_grid_get_sum", {game.Global("ziv_talent_grid"), 0, 0, 3, 3}).real(), 0) << d.what;
    // Out of the grid the cell is undefined, which no test of a bought talent takes for 0.
    EXPECT_TRUE(game.Call("ds_grid_get", {game.Global("ziv_talent_grid"), 3, 3}) == Value(0)) << d.what;
  }
  // A 4 x 4 grid reads cell for cell.
  Save("ziv_talent_grid", GridText(4, 4, {{3, 3, 1}}));
  Continue(99);
  EXPECT_EQ(game.Call("ds_grid_get", {game.Global("ziv_talent_grid"), 3, 3}).real(), 1);
  EXPECT_EQ(game.LastError(), "");
}

// The area map page asks whether each listed marker exists: a saved marker list with an entry that is
// no number stopped the game there; it leaves the list as a missing key does. A sound one fills it in place.
TEST_F(ContinueTest, ASavedMarkerListWithAnEntryThatIsNoNumberLeavesTheMarkersAsTheyWere) {
  const double markers = G("object_list");
  game.Call("ds_list_add", {game.Global("object_list"), 100007});
  struct Saved {
    const char* what;
    std::vector<Value> entries;
    std::vector<double> after;
  };
  for (const Saved& c : {Saved{"a text that is no number", {100001, "door"}, {100007}},
                         Saved{"an array", {100001, game.Call("array_create", {2})}, {100007}},
                         Saved{"markers by their ids", {100001, 100002}, {100001, 100002}}}) {
    const Value list = game.Call("ds_list_create");
    for (const Value& e : c.entries) game.Call("ds_list_add", {list, e});
    Save("object_list", game.Call("ds_list_write", {list}));
    game.Call("ds_list_destroy", {list});
    Continue(99);
    EXPECT_EQ(G("object_list"), markers) << c.what;
    EXPECT_EQ(Items(game.Global("object_list")), c.after) << c.what;
  }
  EXPECT_EQ(game.LastError(), "");
}

// The level advance, the credits and the epilogue read the kills and choices entries by chapter as
// numbers: a saved list shorter than the game's, or with an entry that is no number, stopped them;
// it leaves the list as a missing key does.
TEST_F(ContinueTest, ASavedKillsOrChoicesListThatIsShortOrNoNumbersLeavesTheListAsItWas) {
  const std::vector<double> zeros(18, 0);
  std::vector<Value> damaged(18, Value(1));
  damaged[7] = "seven";
  struct Saved {
    const char* what;
    std::vector<Value> entries;
    bool kept;
  };
  const Saved cases[] = {
      {"a short list", {1, 2, 3}, true},
      {"an empty list", {}, true},
      {"a text that is no number", damaged, true},
      {"a whole list", std::vector<Value>(18, Value(2)), false},
      {"a longer list", std::vector<Value>(19, Value(3)), false},
  };
  for (const char* key : {"kills_list", "choices_list"}) {
    for (const Saved& c : cases) {
      const Value current = game.Global(key);
      game.Call("ds_list_clear", {current});
      for (double z : zeros) game.Call("ds_list_add", {current, z});
      const Value list = game.Call("ds_list_create");
      for (const Value& e : c.entries) game.Call("ds_list_add", {list, e});
      Save(key, game.Call("ds_list_write", {list}));
      game.Call("ds_list_destroy", {list});
      Continue(99);
      EXPECT_EQ(game.Global(key).real(), current.real()) << key << ": " << c.what;
      std::vector<double> expected = zeros;
      if (!c.kept) {
        expected.clear();
        for (const Value& e : c.entries) expected.push_back(e.real());
      }
      EXPECT_EQ(Items(game.Global(key)), expected) << key << ": " << c.what;
    }
  }
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(ContinueTest, ItArmsThePersistentRestoreAndEntersTheSavedRoom) {
  ASSERT_NE(persist, nullptr);
  const int before = CurrentRoomIndex;
  Continue("2");
  EXPECT_EQ(game.RunScript("menu_test_alarm", {1}, persist).real(), 3);
  EXPECT_EQ(Var(title, "new_game"), 0);
  EXPECT_EQ(Var(title, "fading"), 0);
  EXPECT_EQ(CurrentRoomIndex, before);
  game.Step();
  EXPECT_EQ(CurrentRoomIndex, 2);
}

// A damaged value would stop the game; it reads as its key's default, as a missing key does.
TEST_F(ContinueTest, DamagedValuesReadAsTheirKeysDefault) {
  Save("dodor_hp", "forty");
  Save("current_level", "x");
  Save("player_grid_w", "wide");
  Save("character", 55);
  Save("global_key", "");
  Continue();
  EXPECT_EQ(G("dodor_hp"), 9);
  EXPECT_EQ(G("current_level"), 0);
  EXPECT_EQ(Size("player_grid", "width"), 0);
  EXPECT_EQ(G("character"), game.ObjectIndex("obj_dodor"));
  EXPECT_EQ(G("key"), 9);
  EXPECT_EQ(game.LastError(), "");
}

// Restart Level goes to the saved current level's room through the reload room: a saved level that
// names no room ended the game there ("Unexisting room number"). It reads as its key's default.
TEST_F(ContinueTest, ACurrentLevelThatNamesNoRoomReadsAsZero) {
  struct Case {
    Value saved;
    double level;
  };
  for (const Case& c : {Case{"2", 2}, Case{1, 1}, Case{-3, 0}, Case{99, 0}, Case{1e308, 0}, Case{"-1e308", 0},
                        Case{4294967297.0, 0}}) {
    Save("current_level", c.saved);
    Continue(99);  // no room change, so the event can run again
    EXPECT_EQ(G("current_level"), c.level);
  }
  // What Restart Level then does with the last one.
  game.SetGlobal("current_room", game.Global("current_level"));
  game.RunEvent(game.Create("obj_transition"), EVENT_ALARM, 0);
  game.Step();
  EXPECT_EQ(game.LastError(), "");
  EXPECT_EQ(CurrentRoomIndex, 0);
}

// The upgrade screen and the characters test the upgrade flags for truth: a saved upgrade or XP value
// that is no number stopped the game there. It reads as its key's default; texts of numbers stay texts.
TEST_F(ContinueTest, AnUpgradeOrXpValueThatIsNoNumberReadsAsZero) {
  struct Saved {
    const char* key;
    Value value;
  };
  const std::vector<Saved> saved = {{"dodor_q1_flag", "yes"},
                                    {"ziv_e2_flag", ""},
                                    {"spider_p1_flag", game.Call("array_create", {1})},
                                    {"upgrade_points_temp_ziv", "many"},
                                    {"dodor_exp_points", "lots"}};
  for (const Saved& c : saved) Save(c.key, c.value);
  Save("spider_q2_flag", "1");
  Continue();
  for (const Saved& c : saved) {
    EXPECT_TRUE(game.Global(c.key).is_number()) << c.key;
    EXPECT_EQ(G(c.key), 0) << c.key;
    EXPECT_FALSE(static_cast<bool>(game.Global(c.key))) << c.key;
  }
  EXPECT_EQ(std::string(game.Global("spider_q2_flag").text()), "1");
  EXPECT_EQ(game.LastError(), "");
}

// A damaged level-state snapshot reads as its three keys missing (a 0 x 0 grid): made at its saved size,
// it would stop the game or take more memory than the whole save could describe, and read back to
// another size or with texts where the level restore reads numbers, it stopped the restore three steps on.
struct DamagedSnapshot {
  const char* what;
  const char* grid;
  Value width;   // undefined: no size keys
  Value height;
  int textWidth = -1;  // -1: no text; else the text of a textWidth x textHeight grid with `cells`
  int textHeight = 0;
  std::vector<std::vector<Value>> cells = {};  // {column, row, value}
};

void PrintTo(const DamagedSnapshot& c, std::ostream* os) { *os << c.what; }

class ContinueDamagedSnapshotTest : public ContinueTest, public ::testing::WithParamInterface<DamagedSnapshot> {};

TEST_P(ContinueDamagedSnapshotTest, ReadsAsItsKeysMissing) {
  const DamagedSnapshot& c = GetParam();
  const std::string grid = c.grid;
  if (!c.width.is_undefined()) {
    Save((grid + "_w").c_str(), c.width);
    Save((grid + "_h").c_str(), c.height);
  }
  if (c.textWidth >= 0) {
    const Value g = game.Call("ds_grid_create", {c.textWidth, c.textHeight});
    for (const auto& cell : c.cells) game.Call("ds_grid_set", {g, cell[0], cell[1], cell[2]});
    Save(c.grid, game.Call("ds_grid_write", {g}));
    game.Call("ds_grid_destroy", {g});
  }
  Continue(99);
  EXPECT_EQ(game.LastError(), "") << c.what;
  EXPECT_EQ(Size(c.grid, "width"), 0) << c.what;
  EXPECT_EQ(Size(c.grid, "height"), 0) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Snapshots, ContinueDamagedSnapshotTest,
    ::testing::Values(
        DamagedSnapshot{"a 2 x 1 body text under a 9 x 1 size", "body_grid", 9, 1, 2, 1, {{0, 0, 100}, {1, 0, 110}}},
        DamagedSnapshot{"a text where the body's x belongs", "body_grid", 9, 1, 9, 1,
                        {{0, 0, "x"}, {1, 0, 110}, {5, 0, 1}, {6, 0, 1}, {7, 0, 1}}},
        DamagedSnapshot{"a body's shadow scale that is no number", "body_grid", 9, 1, 9, 1, {{5, 0, "wide"}}},
        DamagedSnapshot{"a body row without its shadow columns", "body_grid", 5, 1, 5, 1, {{0, 0, 100}}},
        DamagedSnapshot{"an enemy row without its status", "enemy_grid", 1, 1, 1, 1, {{0, 0, 100001}}},
        DamagedSnapshot{"an enemy status that is no number", "enemy_grid", 2, 1, 2, 1, {{1, 0, "alive"}}},
        DamagedSnapshot{"a body's sprite that is no number", "body_grid", 9, 1, 9, 1, {{2, 0, "spr"}}},
        // A body takes its sprites as saved: a text that spells no whole number stopped the restore, or,
        // as its lying sprite, the game once the body's fall had ended.
        DamagedSnapshot{"a body's sprite of an infinity's text", "body_grid", 9, 1, 9, 1, {{2, 0, "inf"}}},
        DamagedSnapshot{"a body's sprite of a fraction's text", "body_grid", 9, 1, 9, 1, {{2, 0, ".5"}}},
        DamagedSnapshot{"a body's lying sprite that is no number", "body_grid", 9, 1, 9, 1, {{8, 0, "spr"}}},
        DamagedSnapshot{"a body's lying sprite of an infinity's text", "body_grid", 9, 1, 9, 1, {{8, 0, "inf"}}},
        DamagedSnapshot{"a door id that is no number", "door_grid", 5, 1, 5, 1, {{0, 0, "door"}}},
        DamagedSnapshot{"a device id that is no number", "electric_grid", 5, 1, 5, 1, {{0, 0, "camera"}}},
        DamagedSnapshot{"a pickup's y that is no number", "ammo_grid", 5, 1, 5, 1, {{1, 0, "low"}, {2, 0, "ammo"}}},
        DamagedSnapshot{"a turret id that is no number", "turret_grid", 7, 1, 7, 1, {{0, 0, "turret"}}},
        DamagedSnapshot{"a checkpoint id that is no number", "checkpoint_grid", 2, 1, 2, 1, {{0, 0, "pad"}}},
        // Texts of numbers that are no whole number: an instance id read from them stopped the restore.
        DamagedSnapshot{"a door id of a fraction's text", "door_grid", 5, 1, 5, 1, {{0, 0, ".5"}}},
        DamagedSnapshot{"a device id of an infinity's text", "electric_grid", 5, 1, 5, 1, {{0, 0, "inf"}}},
        DamagedSnapshot{"a turret id of a fraction's text", "turret_grid", 7, 1, 7, 1, {{0, 0, "-.5"}}},
        DamagedSnapshot{"a checkpoint id of a fraction's text", "checkpoint_grid", 2, 1, 2, 1, {{0, 0, ".5"}}},
        // A turret takes its hit points as saved: a text there stopped the game at the first hit.
        DamagedSnapshot{"a turret's first hp that is no number", "turret_grid", 7, 1, 7, 1, {{1, 0, "high"}}},
        DamagedSnapshot{"a turret's hp that is no number", "turret_grid", 7, 1, 7, 1, {{6, 0, "full"}}},
        DamagedSnapshot{"a turret's hp_max that is no number", "turret_grid", 7, 1, 7, 1, {{5, 0, "max"}}},
        DamagedSnapshot{"a splat's x scale that is no number", "blood_grid", 5, 1, 5, 1, {{2, 0, "wide"}}},
        DamagedSnapshot{"a splat row without its blend column", "blood_grid", 4, 1, 4, 1, {{0, 0, 10}}},
        DamagedSnapshot{"a negative width", "player_grid", -2, 3},
        DamagedSnapshot{"a width beyond any grid's", "enemy_grid", 1e10, 1},
        DamagedSnapshot{"a height beyond any grid's on a width of 0", "door_grid", 0, 4294967297.0},
        DamagedSnapshot{"a width that is no number", "ammo_grid", std::nan(""), 1},
        DamagedSnapshot{"an infinite height", "turret_grid", 7, HUGE_VAL},
        DamagedSnapshot{"more cells than the save could describe", "blood_grid", 9, 1000},
        DamagedSnapshot{"a text of another size than the saved one", "checkpoint_grid", 2, 3, 2, 1},
        DamagedSnapshot{"a text without its size keys", "dialogue_grid", Value(), Value(), 1, 2}),
    [](const ::testing::TestParamInfo<DamagedSnapshot>& info) { return "Case" + std::to_string(info.index); });

// From a save of a few hundred bytes, eleven grids of 11000 x 11000 cells took about 21 GB.
TEST_F(ContinueTest, SnapshotSizesNoSaveCouldDescribeMakeNoGrids) {
  for (const char* grid : {"player_grid", "floor_grid", "enemy_grid", "door_grid", "electric_grid", "body_grid",
                           "blood_grid", "ammo_grid", "turret_grid", "dialogue_grid", "checkpoint_grid"}) {
    Save((std::string(grid) + "_w").c_str(), 11000);
    Save((std::string(grid) + "_h").c_str(), 11000);
  }
  Continue(99);
  EXPECT_EQ(game.LastError(), "");
  for (const char* grid : {"player_grid", "body_grid", "checkpoint_grid"}) {
    EXPECT_EQ(Size(grid, "width"), 0) << grid;
    EXPECT_EQ(Size(grid, "height"), 0) << grid;
  }
}

// A width of 0 bounds no height: the largest one makes a grid of no cells. Those whose rows the level
// restore reads have no column there and read as missing; the others keep that size. Their rows, all
// two thousand million of them, were once walked for nothing.
TEST_F(ContinueTest, AGridOfNoColumnsAndTheLargestHeightIsNotWalked) {
  constexpr double kTallest = 2147483647;
  for (const char* grid : {"player_grid", "floor_grid", "dialogue_grid", "door_grid"}) {
    Save((std::string(grid) + "_w").c_str(), 0);
    Save((std::string(grid) + "_h").c_str(), kTallest);
  }
  Continue(99);
  EXPECT_EQ(game.LastError(), "");
  for (const char* grid : {"player_grid", "floor_grid", "dialogue_grid"}) {
    EXPECT_EQ(Size(grid, "width"), 0) << grid;
    EXPECT_EQ(Size(grid, "height"), kTallest) << grid;
  }
  EXPECT_EQ(Size("door_grid", "height"), 0);
}

// The record a checkpoint writes: each grid's text with its width and height. It reads back cell for
// cell, texts of numbers in the columns read as numbers included, and the empty grids keep their widths.
TEST_F(ContinueTest, ASavedRecordReadsBackCellForCell) {
  struct Grid {
    const char* name;
    int width;
    int height;
    std::vector<std::vector<Value>> cells;
  };
  const std::vector<Grid> grids = {
      {"player_grid", 6, 4, {{5, 3, 1}, {0, 0, 2}}},
      {"floor_grid", 6, 4, {{2, 1, 3}}},
      {"enemy_grid", 2, 2, {{0, 0, 100001}, {1, 0, 1}, {0, 1, "100002"}, {1, 1, "0"}}},
      {"door_grid", 3, 1, {{0, 0, 100003}, {1, 0, 1}}},
      {"electric_grid", 5, 0, {}},
      {"body_grid", 9, 1, {{0, 0, "100"}, {1, 0, "110"}, {2, 0, 7}, {3, 0, 2}, {4, 0, "3"}, {5, 0, "1.5"},
                           {6, 0, "0.25"}, {7, 0, "4"}, {8, 0, 8}}},
      {"blood_grid", 5, 1, {{0, 0, 40}, {1, 0, 50}, {2, 0, "1.5"}, {3, 0, 1}, {4, 0, 255}}},
      {"ammo_grid", 4, 1, {{0, 0, 10}, {1, 0, 20}, {2, 0, "energy"}, {3, 0, 1}}},
      {"turret_grid", 7, 0, {}},
      {"dialogue_grid", 1, 1, {{0, 0, 100004}}},
      {"checkpoint_grid", 2, 1, {{0, 0, 100005}, {1, 0, 1}}},
  };
  std::vector<std::string> texts;
  for (const Grid& g : grids) {
    const Value grid = game.Call("ds_grid_create", {g.width, g.height});
    for (const auto& cell : g.cells) game.Call("ds_grid_set", {grid, cell[0], cell[1], cell[2]});
    texts.push_back(game.Call("ds_grid_write", {grid}).text());
    Save(g.name, texts.back().c_str());
    Save((std::string(g.name) + "_w").c_str(), g.width);
    Save((std::string(g.name) + "_h").c_str(), g.height);
    game.Call("ds_grid_destroy", {grid});
  }
  Continue(99);
  EXPECT_EQ(game.LastError(), "");
  for (size_t i = 0; i < grids.size(); ++i) {
    const Value grid = game.Global(grids[i].name);
    EXPECT_EQ(Size(grids[i].name, "width"), grids[i].width) << grids[i].name;
    EXPECT_EQ(Size(grids[i].name, "height"), grids[i].height) << grids[i].name;
    EXPECT_EQ(std::string(game.Call("ds_grid_write", {grid}).text()), texts[i]) << grids[i].name;
  }
}

// Saved games with every key damaged at random (missing, negative, texts that are no number, huge
// numbers, grid texts of any size, broken grid texts): Continue raises no runtime error and leaves
// the game something it can play from.
TEST_F(ContinueTest, RandomDamagedSavesLeaveAPlayableGame) {
  const std::vector<std::string> snapshots = {"player_grid", "floor_grid",  "enemy_grid",  "door_grid",
                                              "electric_grid", "body_grid", "blood_grid",  "ammo_grid",
                                              "turret_grid", "dialogue_grid", "checkpoint_grid"};
  std::vector<std::string> keys = {"level", "objective_grid", "objective_grid_room", "objective_grid_checkpoint",
                                   "objective_grid_checkpoint_temp", "checkpoint_x", "checkpoint_y",
                                   "current_level", "character", "epilogue_order", "object_list", "key_list",
                                   "global_key", "global_key_temp", "kills_list", "choices_list"};
  for (const char* counter : {"lore_count", "alert_flag", "invincible_flag", "expert_flag"}) {
    for (const char* suffix : {"", "_level", "_temp"}) keys.push_back(std::string(counter) + suffix);
  }
  for (const std::string& grid : snapshots) {
    for (const char* suffix : {"", "_w", "_h"}) keys.push_back(grid + suffix);
  }
  for (const char* who : {"dodor", "ziv", "spider"}) {
    const std::string c = who;
    for (const char* stat : {"_ammo_clip", "_ammo_clip_size", "_ammo_capacity", "_hp", "_energy", "_kills",
                             "_kills_temp", "_kills_temp_room", "_q1_flag", "_q2_flag", "_e1_flag", "_e2_flag",
                             "_f1_flag", "_f2_flag", "_p1_flag", "_p2_flag", "_upgrade_points", "_talent_grid",
                             "_exp_points"}) {
      keys.push_back(c + stat);
    }
    keys.push_back("upgrade_points_main_" + c);
    keys.push_back("upgrade_points_temp_" + c);
  }
  std::mt19937 rng(7);
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    game.Call("ds_map_clear", {game.Global("Game_Save_Map")});
    for (const std::string& k : keys) {
      const char* key = k.c_str();
      switch (rng() % 9) {
        case 0: break;
        case 1: Save(key, static_cast<double>(static_cast<int>(rng() % 7) - 2)); break;
        case 2: Save(key, "abc"); break;
        case 3: Save(key, "1e300"); break;
        case 4: Save(key, GridText(1 + rng() % 12, 1 + rng() % 6, {{0, 0, 3}})); break;
        case 5: {
          std::string text = GridText(2, 2).text();
          text[rng() % text.size()] = "0123456789ABCDEFZ"[rng() % 17];
          Save(key, Value(text.c_str()));
          break;
        }
        case 6: Save(key, "-0.5"); break;
        case 7: Save(key, Value(std::string(rng() % 40, 'F').c_str())); break;
        default: Save(key, static_cast<double>(rng() % 100000)); break;
      }
    }
    Continue(99);  // no room change, so the event can run again
    ASSERT_EQ(game.LastError(), "");
    for (const char* g : {"checkpoint_x", "checkpoint_y", "current_level", "epilogue_order", "key", "key_temp",
                          "lore_count", "expert_flag_temp", "dodor_hp", "ziv_kills", "spider_energy"}) {
      EXPECT_TRUE(game.Global(g).is_number()) << g;
    }
    EXPECT_EQ(G("character"), game.ObjectIndex("obj_dodor"));
    std::vector<std::string> grids = snapshots;
    for (const char* talents : {"dodor_talent_grid", "ziv_talent_grid", "spider_talent_grid"}) grids.push_back(talents);
    for (const std::string& g : grids) {
      EXPECT_GT(game.Call("ds_exists", {game.Global(g), 5}).real(), 0.5) << g;  // 5: a grid
    }
    EXPECT_GE(Size("ziv_talent_grid", "width"), 4);
    EXPECT_GE(Size("ziv_talent_grid", "height"), 4);
  }
}

TEST_F(ContinueTest, ALevelThatNamesNoRoomIsNotEntered) {
  Continue(99);
  game.Step();
  EXPECT_EQ(CurrentRoomIndex, 0);
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace xyl::test

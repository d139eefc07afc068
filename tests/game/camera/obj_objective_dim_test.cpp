// The objective watcher: the level key from the room name, which rows count, and the one fade it
// starts once every counted objective is done.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "testkit/GameHarness.h"

namespace xyl::test {
namespace {

// Loads the watcher and the fade object, passes the watcher a grid of objectives through a global,
// runs its Step by hand and counts the fades that appear. A Row becomes one grid row in the order
// level, text, done. LoadDimGame must come first, since Grid calls into the running game. The
// first test swaps the room name and the grid for each case, and the second takes one watcher
// through a pause and repeated steps.
struct Row {
  Value level;
  Value text;
  Value done;
};

class ObjectiveDimTest : public GameTest {
 protected:
  std::string roomName = "rm_12_1";

  void LoadDimGame() {
    game.StandIn("room_get_name", [this](const std::vector<Value>&) { return Value(roomName.c_str()); });
    game.AddObject({"obj_objective_dim"});
    game.AddObject({"obj_dim"});
    ASSERT_TRUE(game.Load());
    game.Start();
    game.SetGlobal("pause", 0);
    // The start-up's localisation table, empty here: every text is its own English.
    game.SetGlobal("local_csv", game.Call("ds_grid_create", {9, 1}));
    game.SetGlobal("local_csv_width", 8);
    game.SetGlobal("local_csv_height", 0);
  }
  void Grid(const std::vector<Row>& rows) {
    const Value grid = game.Call("ds_grid_create", {3, static_cast<double>(rows.size())});
    for (size_t i = 0; i < rows.size(); ++i) {
      const double r = static_cast<double>(i);
      game.Call("ds_grid_set", {grid, 0, r, rows[i].level});
      game.Call("ds_grid_set", {grid, 1, r, rows[i].text});
      game.Call("ds_grid_set", {grid, 2, r, rows[i].done});
    }
    game.SetGlobal("objective_grid_checkpoint_temp", grid);
  }
  size_t Fades() const { return game.Instances("obj_dim").size(); }
};

struct KeyCase {
  const char* room;
  std::vector<Row> rows;
  size_t fades;
};

TEST_F(ObjectiveDimTest, WhichRowsCountForTheRoomsLevel) {
  // The level is the part between the underscores, matched whole: for rm_12_1 the unfinished row
  // of level 1 does not hold the fade back, though 12 starts with 1. Rows with the text (optional)
  // are passed over, and a level left with no counted row, even in an empty grid, counts as done.
  const KeyCase cases[] = {
      {"rm_12_1", {{"12", "Find the key", 1}, {"1", "Other level", 0}}, 1},
      {"rm_12_1", {{"12", "Find the key", 0}}, 0},
      {"rm_7_3", {{"7", "Find the key", 1}, {"12", "Other level", 0}}, 1},
      {"rm_7_3", {{"7", "Open", 0}, {"7", "Closed", 1}}, 0},
      {"rm_7_3", {{"7", "(optional)", 0}, {"7", "Required", 1}}, 1},
      {"rm_7_3", {{"7", "(optional)", 0}}, 1},
      {"rm_7_3", {}, 1},
      {"rm_7_3", {{"7", "Stored as text", "1"}}, 1},
  };
  LoadDimGame();
  int i = 0;
  for (const KeyCase& k : cases) {
    SCOPED_TRACE(std::to_string(i++));
    roomName = k.room;
    Grid(k.rows);
    CInstance* watcher = game.Create("obj_objective_dim");
    // Fades from earlier cases stay in the same game, so only the difference belongs to this case.
    const size_t before = Fades();
    game.RunEvent(watcher, EVENT_STEP, 0);
    EXPECT_EQ(game.LastError(), "");
    EXPECT_EQ(Fades() - before, k.fades);
  }
}

TEST_F(ObjectiveDimTest, OneFadeOnceUnpausedWithItsSettings) {
  LoadDimGame();
  Grid({{"12", "Done", 1}});
  CInstance* watcher = game.Create("obj_objective_dim", 5, 6);
  EXPECT_EQ(game.Get(watcher, "dim_spawned").real(), 0);
  game.SetGlobal("pause", 1);
  game.RunEvent(watcher, EVENT_STEP, 0);
  EXPECT_EQ(Fades(), 0u);
  game.SetGlobal("pause", 0);
  game.RunEvent(watcher, EVENT_STEP, 0);
  // Every objective is still done here, so a watcher that forgot its first fade would start a
  // second.
  game.RunEvent(watcher, EVENT_STEP, 0);
  ASSERT_EQ(Fades(), 1u);
  CInstance* fade = game.Instances("obj_dim")[0];
  EXPECT_EQ(game.LayerOf(fade), "Instances");
  EXPECT_EQ(game.Get(fade, "dim_alpha").real(), 0);
  EXPECT_EQ(game.Get(fade, "dim_speed").real(), -0.01);
  EXPECT_EQ(game.Get(fade, "dim_music_flag").real(), 1);
  EXPECT_EQ(game.Get(fade, "dim_ambience_flag").real(), 1);
  EXPECT_EQ(game.Get(fade, "dim_sound_flag").real(), 1);
  EXPECT_EQ(game.Get(fade, "alarm_time").real(), 180);
  EXPECT_EQ(game.Get(fade, "pause_enemies").real(), 1);
  EXPECT_EQ(game.Get(watcher, "dim_spawned").real(), 1);
}

}  // namespace
}  // namespace xyl::test

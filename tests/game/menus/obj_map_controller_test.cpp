// The map controller: the box of the room's tiles sampled into the floor grid, the update every
// 20 steps that raises the exploration around the player's cell a level at a time up to a ceiling
// set by the distance, and the markers listed once when their cell comes within 10 cells. The
// test room is 640 x 480: 20 x 15 cells of 32 pixels.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "game/menus/TabMenuGame.h"

namespace xyl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class MapControllerTest : public TabMenuGameTest {
 protected:
  void FillRoom() {
    for (int c = 0; c < 20; ++c) {
      for (int r = 0; r < 15; ++r) tiles->filled.insert({c, r});
    }
  }
  double V(CInstance* c, const char* name) { return Var(c, name); }
  double At(CInstance* c, const char* grid, int i, int j) {
    return game.Call("ds_grid_get", {game.Get(c, grid), i, j}).real();
  }
  // Steps until the next map update has run (the first after 21 Steps, then every 20).
  void Update(CInstance* c) {
    const double steps = V(c, "update_index") == 0 ? 21 : 20;
    for (int k = 0; k < steps; ++k) game.RunEvent(c, EVENT_STEP, 0);
  }
  CInstance* PlayerAtCell(int c, int r) { return game.Create("obj_dodor", c * 32 + 16, r * 32 + 16); }
  std::vector<double> List(CInstance* c) {
    std::vector<double> out;
    const Value list = game.Get(c, "object_list");
    for (int k = 0; k < game.Call("ds_list_size", {list}).real(); ++k) {
      out.push_back(game.Call("ds_list_find_value", {list, k}).real());
    }
    return out;
  }
};

TEST_F(MapControllerTest, TheFloorGridCoversTheBoxOfTheTiles) {
  for (int c = 3; c <= 10; ++c) {
    for (int r = 2; r <= 8; ++r) tiles->filled.insert({c, r});
  }
  tiles->filled.erase({5, 4});  // a gap inside the box
  CInstance* map = game.Create("obj_map_controller");
  EXPECT_EQ(V(map, "tile_size"), 32);
  EXPECT_EQ(V(map, "map_tile_width"), 20);
  EXPECT_EQ(V(map, "map_tile_height"), 15);
  EXPECT_EQ(V(map, "x1"), 3);
  EXPECT_EQ(V(map, "x2"), 10);
  EXPECT_EQ(V(map, "y1"), 2);
  EXPECT_EQ(V(map, "y2"), 8);
  EXPECT_EQ(V(map, "grid_width"), 8);
  EXPECT_EQ(V(map, "grid_height"), 7);
  EXPECT_EQ(game.Call("ds_grid_width", {game.Get(map, "floor_grid")}).real(), 8);
  EXPECT_EQ(At(map, "floor_grid", 0, 0), 1);
  EXPECT_EQ(At(map, "floor_grid", 2, 2), 0);
  EXPECT_EQ(At(map, "floor_grid", 7, 6), 1);
  EXPECT_EQ(At(map, "player_grid", 7, 6), 0);
  EXPECT_EQ(V(map, "update_index"), 0);
  EXPECT_EQ(V(map, "update_threshold"), 20);
  EXPECT_THAT(List(map), IsEmpty());
}

TEST_F(MapControllerTest, ARoomWithoutTilesHasAnEmptyMap) {
  for (bool layer : {false, true}) {
    SCOPED_TRACE(layer);
    tiles->layer = layer;
    CInstance* map = game.Create("obj_map_controller");
    EXPECT_EQ(V(map, "x1"), 20);
    EXPECT_EQ(V(map, "y1"), 15);
    EXPECT_EQ(V(map, "grid_width"), 0);
    EXPECT_EQ(V(map, "grid_height"), 0);
    EXPECT_EQ(game.Call("ds_grid_width", {game.Get(map, "player_grid")}).real(), 0);
    PlayerAtCell(2, 2);
    Update(map);  // nothing to explore, and no error
    EXPECT_EQ(game.console().Main().find("ds_grid"), std::string::npos);
  }
}

TEST_F(MapControllerTest, TheUpdateRunsOnThe21stStepAndEvery20thAfter) {
  FillRoom();
  CInstance* map = game.Create("obj_map_controller");
  PlayerAtCell(12, 7);
  for (int k = 0; k < 20; ++k) game.RunEvent(map, EVENT_STEP, 0);
  EXPECT_EQ(At(map, "player_grid", 12, 7), 0);
  game.RunEvent(map, EVENT_STEP, 0);
  EXPECT_EQ(At(map, "player_grid", 12, 7), 0.25);
  EXPECT_EQ(V(map, "update_index"), 1);
  for (int k = 0; k < 19; ++k) game.RunEvent(map, EVENT_STEP, 0);
  EXPECT_EQ(At(map, "player_grid", 12, 7), 0.25);
  game.RunEvent(map, EVENT_STEP, 0);
  EXPECT_EQ(At(map, "player_grid", 12, 7), 0.5);
}

TEST_F(MapControllerTest, EachCellClimbsALevelAnUpdateUpToItsDistancesCeiling) {
  FillRoom();
  CInstance* map = game.Create("obj_map_controller");
  PlayerAtCell(12, 7);
  struct Cell {
    int i, j;
    std::vector<double> levels;
  };
  const std::vector<Cell> cells = {{9, 7, {0.25, 0.5, 0.75, 1, 1}},   // 3 away
                                   {4, 4, {0.25, 0.5, 0.5, 0.5, 0.5}},  // about 8.54 away
                                   {5, 7, {0.25, 0.5, 0.75, 0.75, 0.75}},  // 7 away
                                   {2, 7, {0, 0, 0, 0, 0}}};            // 10 away
  std::vector<std::vector<double>> seen(cells.size());
  for (int u = 0; u < 5; ++u) {
    Update(map);
    for (size_t k = 0; k < cells.size(); ++k) seen[k].push_back(At(map, "player_grid", cells[k].i, cells[k].j));
  }
  for (size_t k = 0; k < cells.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(seen[k], cells[k].levels);
  }
}

TEST_F(MapControllerTest, PastTheLastColumnFoldsOntoItAndLeftOfTheMapIsSkipped) {
  FillRoom();
  CInstance* map = game.Create("obj_map_controller");
  PlayerAtCell(17, 7);
  Update(map);
  EXPECT_EQ(At(map, "player_grid", 19, 7), 1);  // visited eight times in the one update
  EXPECT_EQ(At(map, "player_grid", 16, 7), 0.25);
  game.Call("ds_grid_clear", {game.Get(map, "player_grid"), 0});
  CInstance* player = game.Instances("obj_dodor")[0];
  game.Call("instance_destroy", {Value(player->id)});
  PlayerAtCell(0, 0);
  Update(map);
  EXPECT_EQ(At(map, "player_grid", 0, 0), 0.25);
  EXPECT_EQ(game.console().Main().find("ds_grid"), std::string::npos);
}

// The rules worked out cell by cell for maps whose first tile is not at the room's origin, with
// the player anywhere in or around the room (also off the map on any side), against the whole grid
// after each update.
TEST_F(MapControllerTest, EveryCellFollowsTheRulesForAnyBoxAndAnyPlayerPosition) {
  std::mt19937 rng(51);
  const auto pick = [&](int lo, int hi) { return lo + static_cast<int>(rng() % static_cast<unsigned>(hi - lo + 1)); };
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    tiles->filled.clear();
    const int c0 = pick(0, 7), r0 = pick(0, 5), c1 = pick(c0, 19), r1 = pick(r0, 14);
    for (int c = c0; c <= c1; ++c) {
      for (int r = r0; r <= r1; ++r) tiles->filled.insert({c, r});
    }
    CInstance* map = game.Create("obj_map_controller");
    const int w = c1 - c0 + 1, h = r1 - r0 + 1;
    std::vector<double> expected(static_cast<size_t>(w * h), 0);
    CInstance* player = game.Create("obj_dodor", 0, 0);
    for (int u = 0; u < 4; ++u) {
      const double px = pick(-100, 800), py = pick(-100, 600);
      game.Set(player, "x", px);
      game.Set(player, "y", py);
      Update(map);
      const double pcx = std::floor(px / 32) - c0, pcy = std::floor(py / 32) - r0;
      for (int i = 0; i < 20; ++i) {
        for (int j = 0; j < 20; ++j) {
          const double cx = std::min<double>(w - 1, pcx - 10 + i), cy = std::min<double>(h - 1, pcy - 10 + j);
          if (cx < 0 || cy < 0) continue;
          double& v = expected[static_cast<size_t>(cx * h + cy)];
          const double d = std::hypot(pcx - cx, pcy - cy);
          if (d < 10 && v == 0) {
            v = 0.25;
          } else if (d < 9 && v <= 0.25) {
            v = 0.5;
          } else if (d < 8 && v <= 0.5) {
            v = 0.75;
          } else if (d < 7 && v <= 0.75) {
            v = 1;
          }
        }
      }
      for (int i = 0; i < w; ++i) {
        for (int j = 0; j < h; ++j) {
          ASSERT_EQ(At(map, "player_grid", i, j), expected[static_cast<size_t>(i * h + j)])
              << "update " << u << ", player at (" << px << ", " << py << "), cell (" << i << ", " << j << ")";
        }
      }
    }
    game.Call("instance_destroy", {Value(player->id)});
    game.Call("instance_destroy", {Value(map->id)});
  }
  EXPECT_EQ(game.console().Main().find("ds_grid"), std::string::npos);
}

TEST_F(MapControllerTest, MarkersAreListedOnceWithinTenCellsOnBothAxes) {
  FillRoom();
  CInstance* map = game.Create("obj_map_controller");
  PlayerAtCell(2, 2);
  auto at = [&](const char* object, int c, int r) { return game.Create(object, c * 32 + 8, r * 32 + 8)->id; };
  const double stairs = at("obj_stairs_room", 12, 12);      // 10 and 10 away: in
  const double checkpoint = at("obj_checkpoint", 0, 0);
  const double door = at("obj_door_test_child", 3, 3);
  const double far = at("obj_key", 13, 2);                   // 11 columns away: out
  const double item = at("obj_key", 2, 3);
  Update(map);
  // Families in order: items, doors, checkpoints, stairs.
  EXPECT_THAT(List(map), ElementsAre(item, door, checkpoint, stairs));
  game.Call("instance_destroy", {Value(item)});
  Update(map);
  EXPECT_THAT(List(map), ElementsAre(item, door, checkpoint, stairs));
  (void)far;
}

// Markers and player are placed by the same cells of a map whose first tile is at (5, 4): the
// square around the player is the same in room columns, wherever the map starts.
TEST_F(MapControllerTest, TheMarkersSquareFollowsThePlayerOnAMapAwayFromTheOrigin) {
  for (int c = 5; c < 20; ++c) {
    for (int r = 4; r < 15; ++r) tiles->filled.insert({c, r});
  }
  CInstance* map = game.Create("obj_map_controller");
  ASSERT_EQ(V(map, "x1"), 5);
  ASSERT_EQ(V(map, "y1"), 4);
  PlayerAtCell(12, 6);
  struct Case {
    int column, row;
    bool listed;
  };
  const std::vector<Case> cases = {{2, 6, true},    {22, 16, true},  {1, 6, false},
                                   {23, 6, false},  {12, 17, false}, {3, 0, true}};
  std::vector<double> expected;
  for (const Case& c : cases) {
    const double id = game.Create("obj_key", c.column * 32 + 8, c.row * 32 + 8)->id;
    if (c.listed) expected.push_back(id);
  }
  Update(map);
  EXPECT_THAT(List(map), ::testing::UnorderedElementsAreArray(expected));
}

// The square is counted in cells around the player's cell, whatever the window's letterbox: with
// an offset of 5 the square around column 10 still runs from column 0 to column 20.
TEST_F(MapControllerTest, TheLetterboxOffsetDoesNotMoveTheMarkersSquare) {
  FillRoom();
  game.SetGlobal("Blackbar_Offset", 5);
  CInstance* map = game.Create("obj_map_controller");
  PlayerAtCell(10, 5);
  struct Case {
    int column;
    bool listed;
  };
  const std::vector<Case> cases = {{0, true}, {4, true}, {10, true}, {20, true}, {21, false}, {25, false}};
  std::vector<double> expected;
  for (const Case& c : cases) {
    const double id = game.Create("obj_key", c.column * 32 + 8, 5 * 32 + 8)->id;
    if (c.listed) expected.push_back(id);
  }
  Update(map);
  EXPECT_THAT(List(map), ::testing::UnorderedElementsAreArray(expected));
}

TEST_F(MapControllerTest, WithoutAPlayerAnUpdateChangesNothing) {
  FillRoom();
  CInstance* map = game.Create("obj_map_controller");
  game.Create("obj_key", 8, 8);
  Update(map);
  EXPECT_THAT(List(map), IsEmpty());
  EXPECT_EQ(At(map, "player_grid", 0, 0), 0);
}

TEST_F(MapControllerTest, TheFirstRoomIsFullyExploredAfterItsFirstUpdate) {
  FillRoom();
  game.StandIn("room_get_name", [](const std::vector<Value>&) { return Value("rm_1_1"); });
  CInstance* map = game.Create("obj_map_controller");
  PlayerAtCell(0, 0);
  Update(map);
  EXPECT_EQ(At(map, "player_grid", 19, 14), 1);
  EXPECT_EQ(At(map, "player_grid", 0, 0), 1);
}

TEST_F(MapControllerTest, ItsGridsGoWithItAndItsListUnlessTheGameNamesIt) {
  FillRoom();
  constexpr double kList = 2, kGrid = 5;
  for (bool theGames : {false, true}) {
    SCOPED_TRACE(theGames);
    CInstance* map = game.Create("obj_map_controller");
    const Value floor = game.Get(map, "floor_grid");
    const Value explored = game.Get(map, "player_grid");
    const Value markers = game.Get(map, "object_list");
    game.SetGlobal("object_list", theGames ? markers : game.Call("ds_list_create"));
    game.Call("instance_destroy", {map->id});
    EXPECT_EQ(game.LastError(), "");
    EXPECT_EQ(game.Call("ds_exists", {floor, kGrid}).real(), 0);
    EXPECT_EQ(game.Call("ds_exists", {explored, kGrid}).real(), 0);
    EXPECT_EQ(game.Call("ds_exists", {markers, kList}).real(), theGames ? 1 : 0)
        << "the game's list outlives the room: restarts and the saved game read it";
  }
}

}  // namespace
}  // namespace xyl::test

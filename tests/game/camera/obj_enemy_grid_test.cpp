// The enemies' pathfinding grid: its size from the room, the half-second wait before the walls are
// marked, which walls the one fill marks, and the grid freed with the instance.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "runner/Room/CRoom.h"
#include "testkit/GameHarness.h"

namespace xyl::test {
namespace {

class EnemyGridTest : public GameTest {
 protected:
  void LoadGridGame(int speed) {
    game.AddSprite("spr_wall_test", 1, 32, 16);
    game.AddObject({"obj_enemy_grid"});
    game.AddObject({"obj_collision_parent"});
    game.AddObject({"obj_wall_test", "obj_collision_parent"});
    TestObject boxed("obj_wall_boxed_test", "obj_collision_parent");
    boxed.sprite = "spr_wall_test";
    game.AddObject(boxed);
    TestRoom room("rm_grid", {}, {"Instances", "controllers"});
    room.speed = speed;
    game.AddRoom(room);
    ASSERT_TRUE(game.Load());
    game.Start();
    game.Call("game_set_speed", {speed, 0});  // what room_speed reads in this data file's mode
    CurrentRoom->width = 1000;
    CurrentRoom->height = 600;
  }
  double Cell(const Value& grid, int c, int r) { return game.Call("mp_grid_get_cell", {grid, c, r}).real(); }
};

TEST_F(EnemyGridTest, TheGridCoversWholeCellsOfTheRoom) {
  LoadGridGame(60);
  CInstance* g = game.Create("obj_enemy_grid", 0, 0, "controllers");
  const Value grid = game.Get(g, "enemy_grid");
  EXPECT_EQ(Cell(grid, 61, 36), 0);
  EXPECT_EQ(Cell(grid, 62, 36), -1) << "outside the grid";
  EXPECT_EQ(Cell(grid, 61, 37), -1) << "outside the grid";
  EXPECT_EQ(game.Get(g, "grid_add_time").real(), 30);
}

TEST_F(EnemyGridTest, WallsAreMarkedInTheStepAfterHalfASecond) {
  LoadGridGame(25);
  game.Create("obj_wall_test", 70, 40);
  CInstance* g = game.Create("obj_enemy_grid", 0, 0, "controllers");
  const Value grid = game.Get(g, "enemy_grid");
  EXPECT_EQ(game.Get(g, "grid_add_time").real(), 12.5);
  for (int step = 1; step <= 13; ++step) {
    game.RunEvent(g, EVENT_STEP, 0);
    EXPECT_EQ(Cell(grid, 4, 2), 0) << step;
  }
  game.RunEvent(g, EVENT_STEP, 0);  // the fourteenth Step, with the counter at 13
  EXPECT_EQ(Cell(grid, 4, 2), -1);
  EXPECT_EQ(Cell(grid, 3, 2), 0);
  EXPECT_EQ(Cell(grid, 4, 1), 0);
  EXPECT_EQ(game.Get(g, "grid_add").real(), 0);
  EXPECT_EQ(game.Get(g, "grid_add_index").real(), 13);
  game.RunEvent(g, EVENT_STEP, 0);
  EXPECT_EQ(game.Get(g, "grid_add_index").real(), 13) << "the counter stops";
}

// A box's right and bottom edges are its last covered pixels: a wall from (64, 32) to (95, 47)
// fills exactly two cells.
TEST_F(EnemyGridTest, AWallBlocksOnlyTheCellsItsBoxCovers) {
  LoadGridGame(60);
  CInstance* wall = game.Create("obj_wall_boxed_test", 64, 32);
  ASSERT_EQ(game.Get(wall, "bbox_right").real(), 95);
  ASSERT_EQ(game.Get(wall, "bbox_bottom").real(), 47);
  CInstance* g = game.Create("obj_enemy_grid", 0, 0, "controllers");
  const Value grid = game.Get(g, "enemy_grid");
  for (int step = 1; step <= 30; ++step) {
    game.RunEvent(g, EVENT_STEP, 0);
    ASSERT_EQ(Cell(grid, 4, 2), 0) << step;
  }
  game.RunEvent(g, EVENT_STEP, 0);  // the thirty-first Step
  std::vector<std::pair<int, int>> blocked;
  for (int c = 0; c < 62; ++c) {
    for (int r = 0; r < 37; ++r) {
      if (Cell(grid, c, r) == -1) blocked.emplace_back(c, r);
    }
  }
  EXPECT_EQ(blocked, (std::vector<std::pair<int, int>>{{4, 2}, {5, 2}}));
}

// The one fill marks the walls awake at that moment: a wall asleep then, or gone, stays off the grid
// even once it wakes; the walls at the room's edge are clipped to the grid.
TEST_F(EnemyGridTest, TheFillMarksOnlyTheWallsAwakeAtThatStep) {
  LoadGridGame(60);
  CInstance* asleep = game.Create("obj_wall_boxed_test", 160, 160);  // cells (10..11, 10)
  CInstance* gone = game.Create("obj_wall_boxed_test", 320, 160);    // cells (20..21, 10)
  game.Create("obj_wall_boxed_test", -16, -8);                        // the corner cell (0, 0)
  game.Create("obj_wall_boxed_test", 984, 584);                       // into the last column and row, and past them
  CInstance* g = game.Create("obj_enemy_grid", 0, 0, "controllers");
  const Value grid = game.Get(g, "enemy_grid");
  game.Call("instance_deactivate_object", {asleep->id});
  game.Call("instance_destroy", {gone->id});
  for (int step = 1; step <= 31; ++step) game.RunEvent(g, EVENT_STEP, 0);
  ASSERT_EQ(game.Get(g, "grid_add").real(), 0);
  game.Call("instance_activate_object", {asleep->id});
  game.RunEvent(g, EVENT_STEP, 0);
  std::vector<std::pair<int, int>> blocked;
  for (int c = 0; c < 62; ++c) {
    for (int r = 0; r < 37; ++r) {
      if (Cell(grid, c, r) == -1) blocked.emplace_back(c, r);
    }
  }
  EXPECT_EQ(blocked, (std::vector<std::pair<int, int>>{{0, 0}, {61, 36}}));
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(EnemyGridTest, TheGridGoesWithTheInstance) {
  LoadGridGame(60);
  CInstance* g = game.Create("obj_enemy_grid", 0, 0, "controllers");
  const Value grid = game.Get(g, "enemy_grid");
  game.Call("instance_destroy", {g->id});
  EXPECT_EQ(Cell(grid, 0, 0), -1);
}

}  // namespace
}  // namespace xyl::test

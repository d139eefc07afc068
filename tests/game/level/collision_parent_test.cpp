// The collision parent: the box shadow outline taken at Create and the registration of every
// obstacle in the guards' grid half a second after each block's creation.
#include <vector>

#include "game/level/LevelGame.h"

namespace xyl::test {
namespace {

class CollisionParentTest : public LevelGameTest {
 protected:
  // A stand-in grid object holding a grid of 16-pixel cells over 640 x 480 pixels.
  CInstance* MakeGrid() {
    CInstance* holder = game.Create("obj_enemy_grid");
    grid = Grid();
    S(holder, "enemy_grid", grid);
    return holder;
  }
  std::vector<int> Cells(const Value& g) {
    std::vector<int> cells;
    for (int cx = 0; cx < 40; ++cx) {
      for (int cy = 0; cy < 30; ++cy) cells.push_back(static_cast<int>(game.Call("mp_grid_get_cell", {g, cx, cy}).real()));
    }
    return cells;
  }
  // A grid of 16-pixel cells over 640 x 480 pixels, destroyed with the test.
  Value Grid() {
    grids.push_back(game.Call("mp_grid_create", {0, 0, 40, 30, 16, 16}));
    return grids.back();
  }
  void TearDown() override {
    for (const Value& g : grids) game.Call("mp_grid_destroy", {g});
  }
  std::vector<Value> grids;
  int Cell(int cx, int cy) { return static_cast<int>(game.Call("mp_grid_get_cell", {grid, cx, cy}).real()); }
  Value grid;
};

TEST_F(CollisionParentTest, EachObstacleRegistersInItsThirtyFirstStepAtRoomSpeedSixty) {
  LoadLevelGame();
  MakeGrid();
  CInstance* block = game.Create("obj_collision_block_auto", 64, 64);
  EXPECT_EQ(Real(block, "grid_add_time"), 30);
  EXPECT_EQ(Real(block, "grid_add"), 1);
  Frame(30);
  EXPECT_EQ(Real(block, "grid_add_index"), 30);
  EXPECT_EQ(Cell(4, 4), 0) << "paths ignore the wall before its 31st Step";
  Frame();
  EXPECT_EQ(Real(block, "grid_add"), 0);
  EXPECT_EQ(Cell(4, 4), -1);
  EXPECT_EQ(Cell(5, 5), -1);
  EXPECT_EQ(Cell(6, 6), 0);
  Frame(5);
  EXPECT_EQ(Real(block, "grid_add_index"), 30) << "the count ends with the registration";
}

TEST_F(CollisionParentTest, TwoHundredBlocksMadeTogetherGiveTheGridOfOneRegistration) {
  LoadLevelGame();
  MakeGrid();
  for (int k = 0; k < 200; ++k) game.Create("obj_low_collision_block_auto_no_shadow", 16.0f * (k % 20) * 2, 24.0f * (k / 20));
  const Value reference = Grid();
  game.Call("mp_grid_add_instances", {reference, game.ObjectIndex("obj_collision_parent"), 0});
  Frame(31);
  EXPECT_EQ(Cells(grid), Cells(reference));
}

TEST_F(CollisionParentTest, AMovedBlockLeavesItsCellsAndCarriesTheOutlineTakenAtCreate) {
  LoadLevelGame();
  MakeGrid();
  CInstance* block = game.Create("obj_collision_block_auto", 64, 64);
  S(block, "image_xscale", 2);  // rescaled after Create: the outline stays 32 x 32
  EXPECT_EQ(Real(block, "aura_shadow_points"), 4);
  EXPECT_EQ(Real(block, "aura_shadow_length"), 100000);
  const double xs[4] = {0, 32, 32, 0};
  const double ys[4] = {0, 0, 32, 32};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(V(block, "aura_shadow_x").at(k).real(), xs[k]) << k;
    EXPECT_EQ(V(block, "aura_shadow_y").at(k).real(), ys[k]) << k;
  }
  EXPECT_NEAR(V(block, "aura_shadow_xylen").at(2).real(), 45.254834, 1e-5);
  EXPECT_NEAR(V(block, "aura_shadow_xydir").at(2).real(), 315, 1e-4);
  Frame(31);
  S(block, "x", 320);
  Frame(3);
  EXPECT_EQ(Cell(4, 4), -1) << "nothing clears a cell";
  EXPECT_EQ(Cell(20, 4), 0) << "the moved block is not registered again";
  EXPECT_EQ(V(block, "aura_shadow_x").at(1).real(), 32) << "the outline is relative: it moves along";
}

// Deactivated instances neither count nor are marked: a block put away while its count runs adds
// the whole set only once it is back and its own count completes.
TEST_F(CollisionParentTest, ABlockDeactivatedWhileCountingRegistersOnceItsOwnCountCompletes) {
  LoadLevelGame();
  MakeGrid();
  game.Create("obj_collision_block_auto", 64, 64);
  CInstance* away = game.Create("obj_collision_block_auto", 320, 64);
  Frame(10);
  game.Call("instance_deactivate_object", {away->id});
  Frame(21);
  EXPECT_EQ(Cell(4, 4), -1);
  EXPECT_EQ(Cell(20, 4), 0) << "a deactivated block is left out of the registration";
  game.Call("instance_activate_object", {away->id});
  game.Call("mp_grid_clear_all", {grid});
  Frame(20);
  EXPECT_EQ(Real(away, "grid_add_index"), 30) << "its count stood still while it was away";
  EXPECT_EQ(Cell(20, 4), 0);
  Frame();
  EXPECT_EQ(Real(away, "grid_add"), 0);
  EXPECT_EQ(Cell(20, 4), -1);
  EXPECT_EQ(Cell(4, 4), -1) << "the late registration adds every obstacle, not only itself";
}

TEST_F(CollisionParentTest, ARoomWithoutTheGridObjectRegistersNothingAndRaisesNoError) {
  LoadLevelGame();
  const Value other = Grid();
  CInstance* block = game.Create("obj_collision_block_auto", 64, 64);
  Frame(31);
  EXPECT_EQ(game.LastError(), "");
  EXPECT_EQ(Real(block, "grid_add"), 0);
  EXPECT_EQ(game.Call("mp_grid_get_cell", {other, 4, 4}).real(), 0);
}

}  // namespace
}  // namespace xyl::test

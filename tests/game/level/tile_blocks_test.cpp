// The tile wall block and the tile opaque block over a fake pair of wall tile layers: the copy of
// the covered cells at creation, the fade and the putting back of the tiles, the opaque block's
// lifting of items and partners.
#include <vector>

#include "game/level/LevelGame.h"

namespace xyl::test {
namespace {

// Each test runs a block against a fake tile store, a map from layer number, column and row to a
// tile value, and checks what the block copies, draws, empties and restores. PaintWall has to run
// before Load, because the block takes its copy while the room starts and later painting would not
// be in it. Frame then advances the game, Behind puts an overlapping partner on the block, and
// moving that partner to x 600 takes it off again. The tests keep a copy of the painted map and
// compare it with the live one, and count the recorded draw and shader calls to see which path
// ran.
constexpr const char* kAlways = "2be976c1_3037_4559_b67a_640ab7780a37";
constexpr const char* kOpaquePartner = "be49647e_91e7_4c46_9070_7a74e2c87216";

class TileBlocksTest : public LevelGameTest {
 protected:
  void SetUp() override { fakeTilemaps = true; }
  // A block of 3 x 2 cells at (32, 48), placed by the room: columns 2 to 4, rows 3 and 4 of the
  // layers. Its Create copies the cells when the room starts.
  CInstance* Load(const char* object, float xscale = 3, float yscale = 2) {
    Place(object, 32, 48, xscale, yscale);
    LoadLevelGame();
    return Only(object);
  }
  // The wall tiles: each cell its own index, one with flags; cell (3, 4) holds no tile.
  void PaintWall() {
    for (int c = 2; c <= 4; ++c) {
      // Column and row can both be read from the value, so a copy made row by row would show: (2,
      // 4) holds 24 and (3, 3) holds 33.
      for (int r = 3; r <= 4; ++r) tiles[{601, c, r}] = 10 * c + r;
    }
    tiles[{601, 2, 3}] = static_cast<double>((1u << 28) | 5u);
    // The key is removed rather than set to 0, so the copy has to turn an absent cell into a
    // stored 0.
    tiles.erase({601, 3, 4});
    tiles[{602, 4, 4}] = 77;
  }
  std::vector<double> Stored(CInstance* block, const char* list) {
    std::vector<double> out;
    for (const Value& v : game.ListItems(V(block, list))) out.push_back(v.real());
    return out;
  }
  // The point (40, 56) lies inside the full block, 32 to 80 by 48 to 80, and also inside the 24 x
  // 16 pixel block of the fractional scale test.
  CInstance* Behind() { return game.Create(PartnerOf(kAlways), 40, 56); }
};

TEST_F(TileBlocksTest, TheBlockStoresItsCellsColumnByColumnAndAnUncoveredCellAsZero) {
  PaintWall();
  CInstance* block = Load("obj_tile_wall_block");
  const std::vector<double> first = {static_cast<double>((1u << 28) | 5u), 24, 33, 0, 43, 44};
  EXPECT_EQ(Stored(block, "wall_1_list"), first);
  // The second layer's only tile is in the last cell, (4, 4), so it must land in place 5 with the
  // five empty cells still holding their places.
  EXPECT_EQ(Stored(block, "wall_2_list"), (std::vector<double>{0, 0, 0, 0, 0, 77}));
  EXPECT_EQ(game.Call("ds_grid_width", {V(block, "wall_1_grid")}).real(), 6);
  EXPECT_EQ(game.Call("ds_grid_get", {V(block, "wall_1_grid"), 1, 0}).real(), 24) << "cell 1: first column, bottom";
  EXPECT_EQ(Real(block, "tile_xrepeat"), 3);
  EXPECT_EQ(Real(block, "tile_yrepeat"), 2);
  CInstance* trigger = Only("obj_wall_fade");
  ASSERT_NE(trigger, nullptr);
  EXPECT_EQ(Value(trigger->id).real(), Real(block, "wall_fade_inst"));
  EXPECT_EQ(Real(trigger, "x"), 32);
  EXPECT_EQ(Real(trigger, "image_xscale"), 3);
  EXPECT_EQ(Real(trigger, "image_yscale"), 2);
  EXPECT_EQ(game.LayerOf(trigger), "wall_collisions");
}

TEST_F(TileBlocksTest, ANewBlocksFirstFrameDrawsItsCopiesOnceAndChangesNoCell) {
  PaintWall();
  const auto before = tiles;
  CInstance* block = Load("obj_tile_wall_block");
  Frame();
  // Cells stored as 0 are counted too: the second layer has one tile and still adds six calls.
  EXPECT_EQ(CallCount("draw_tile"), 12u) << "six cells of each layer";
  EXPECT_EQ(tiles, before);
  EXPECT_EQ(Real(block, "reset_tiles"), 1);
  EXPECT_EQ(CallCount("shader_set"), 0u) << "at full alpha, without the shader";
  Frame(3);
  EXPECT_EQ(CallCount("draw_tile"), 12u) << "a solid wall costs nothing more";
  // The depth is the negated bottom edge: y 48 plus two rows of 16 gives -80.
  EXPECT_EQ(Real(block, "depth"), -48 - 32);
}

TEST_F(TileBlocksTest, TheWallFadesToATenthInEighteenStepsAndComesBackInEighteen) {
  PaintWall();
  const auto painted = tiles;
  CInstance* block = Load("obj_tile_wall_block");
  // This frame gets the one-time first draw out of the way, so the loop below counts fading steps
  // only.
  Frame();
  CInstance* someone = Behind();
  for (int step = 1; step <= 18; ++step) {
    Frame();
    // Alpha drops by 0.05 a step, so step 17 is still at 0.15 and 1 - 18 * 0.05 = 0.1 is reached
    // on the last step, which the exact check after the loop covers.
    if (step < 18) {
      EXPECT_GT(Real(block, "draw_alpha"), 0.1 + 1e-6) << step;
    }
  }
  EXPECT_EQ(Real(block, "draw_alpha"), 0.1);
  EXPECT_EQ(Tile(601, 2, 3), static_cast<double>(1u << 28)) << "emptied, the flags kept";
  EXPECT_EQ(Tile(601, 4, 4), 0);
  EXPECT_EQ(Tile(602, 4, 4), 0);
  const StandInCall uniform = game.Calls("shader_set_uniform_f").back();
  EXPECT_EQ(uniform.arguments[0].real(), 3);
  EXPECT_EQ(uniform.arguments[1].real(), 0.1);
  EXPECT_EQ(game.Calls("shader_set").back().arguments[0].real(), 6);
  Frame(4);
  EXPECT_EQ(Real(block, "draw_alpha"), 0.1) << "held while someone stays";
  S(someone, "x", 600);
  // Seventeen steps give 0.1 + 17 * 0.05 = 0.95, one short of solid, to show that the cells stay
  // empty until alpha is back at 1.
  for (int step = 1; step <= 17; ++step) Frame();
  EXPECT_NEAR(Real(block, "draw_alpha"), 0.95, 1e-9);
  EXPECT_EQ(Tile(601, 4, 4), 0) << "still drawn by the block";
  Frame();
  EXPECT_EQ(Real(block, "draw_alpha"), 1);
  EXPECT_EQ(tiles, painted) << "the 18th step's Draw puts the tiles back, flags included";
  const size_t draws = CallCount("draw_tile");
  Frame(2);
  EXPECT_EQ(CallCount("draw_tile"), draws);
}

// Turning back halfway starts from the alpha reached, not from 0.1: five steps down give 0.75,
// four up give 0.95 with the cells still emptied, and the fifth restores them.
TEST_F(TileBlocksTest, LeavingAfterFiveStepsComesBackInFive) {
  PaintWall();
  const auto painted = tiles;
  CInstance* block = Load("obj_tile_wall_block");
  Frame();
  CInstance* someone = Behind();
  Frame(5);
  EXPECT_NEAR(Real(block, "draw_alpha"), 0.75, 1e-9);
  S(someone, "x", 600);
  Frame(4);
  EXPECT_NE(tiles, painted);
  Frame();
  EXPECT_EQ(Real(block, "draw_alpha"), 1);
  EXPECT_EQ(tiles, painted);
}

TEST_F(TileBlocksTest, AMissingLayerOrAFractionalScaleWalksOnlyTheStoredCells) {
  hasWalls2 = false;
  PaintWall();
  // A scale of 1.5 x 1 is 24 pixels wide and stores columns 2 and 3 of row 3. Rounding the width
  // up again in a later walk would reach a third cell that has no stored value.
  CInstance* block = Load("obj_tile_wall_block", 1.5, 1);
  EXPECT_EQ(Stored(block, "wall_1_list"), (std::vector<double>{static_cast<double>((1u << 28) | 5u), 33}));
  EXPECT_TRUE(Stored(block, "wall_2_list").empty());
  Behind();
  Frame(2);
  EXPECT_EQ(CallCount("draw_tile"), 4u) << "two stored cells a frame, none of the missing layer";
  EXPECT_EQ(Tile(601, 3, 3), static_cast<double>(0));
  EXPECT_EQ(Tile(601, 4, 3), 43) << "a cell outside the stored ones is never written";
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(TileBlocksTest, TheCleanUpReleasesTheListsAndGrids) {
  CInstance* block = Load("obj_tile_wall_block");
  const Value list = V(block, "wall_2_list");
  const Value grid = V(block, "wall_1_grid");
  // Both handles are read beforehand, so the checks below need nothing from the destroyed block.
  game.Call("instance_destroy", {Value(block->id)});
  EXPECT_EQ(game.Call("ds_exists", {list, 2}).real(), 0);
  EXPECT_EQ(game.Call("ds_exists", {grid, 3}).real(), 0);
}

TEST_F(TileBlocksTest, TheOpaqueBlockNeverEmptiesACellAndDrawsWhileEntered) {
  PaintWall();
  const auto painted = tiles;
  CInstance* block = Load("obj_tile_opaque_block");
  EXPECT_FALSE(V(block, "_uni_alpha").is_number()) << "no shader";
  Frame();
  const size_t first = CallCount("draw_tile");
  EXPECT_EQ(first, 12u);
  Behind();
  Frame(3);
  // Three frames of twelve cells each: while entered, this block repeats its draw every frame,
  // though its alpha stays 1 and the layers keep their tiles.
  EXPECT_EQ(CallCount("draw_tile"), first + 36u);
  EXPECT_EQ(tiles, painted);
  EXPECT_EQ(Real(block, "draw_alpha"), 1);
  EXPECT_EQ(CallCount("shader_set"), 0u);
}

// Lifted items go one in front of the block's depth, -80 - 1 = -81. Smoke is judged item by item:
// the one beside it goes to -15998 and turns translucent, while the distant one gets the plain
// lift although smoke exists in the room.
TEST_F(TileBlocksTest, AnEnteredOpaqueBlockLiftsEveryItemWhenOneMeetsIt) {
  Load("obj_tile_opaque_block");
  CInstance* near = game.Create("obj_item_parent", 40, 50);
  CInstance* far = game.Create("obj_item_parent", 400, 400);
  CInstance* smoky = game.Create("obj_item_parent", 600, 400);
  game.Create("obj_smoke_new", 590, 390);
  Frame();
  EXPECT_EQ(Real(near, "depth"), 0) << "not entered: nothing lifted";
  Behind();
  Frame();
  EXPECT_EQ(Real(near, "depth"), -81);
  EXPECT_EQ(Real(far, "depth"), -81) << "every item, not only those that meet it";
  EXPECT_EQ(Real(smoky, "depth"), -15998);
  EXPECT_NEAR(Real(smoky, "image_alpha"), 0.8, 1e-6);
  EXPECT_EQ(Real(far, "image_alpha"), 1);
}

// Collisions run before the End Step that updates the block's `entered`, so lifting lags one step
// in both directions. The partner's depth is set back to 5 before the frames under test, which
// makes a new lift visible.
TEST_F(TileBlocksTest, TheOpaqueBlocksCollisionReadsThePreviousEndStep) {
  CInstance* block = Load("obj_tile_opaque_block");
  CInstance* partner = game.Create(PartnerOf(kOpaquePartner), 44, 52);
  Frame();
  CInstance* someone = Behind();
  S(partner, "depth", 5);
  Frame();
  EXPECT_EQ(Real(block, "entered"), 1);
  EXPECT_EQ(Real(partner, "depth"), 5) << "the step it becomes entered";
  Frame();
  EXPECT_EQ(Real(partner, "depth"), -81);
  S(someone, "x", 600);
  S(partner, "depth", 5);
  Frame();
  EXPECT_EQ(Real(block, "entered"), 0);
  EXPECT_EQ(Real(partner, "depth"), -81) << "lifted once more the step after";
  S(partner, "depth", 5);
  Frame();
  EXPECT_EQ(Real(partner, "depth"), 5);
  game.Create("obj_smoke_new", 40, 40);
  S(someone, "x", 40);
  // Two frames are needed: the first sets `entered` again at its end, the second lifts the partner
  // in its collision phase.
  Frame(2);
  EXPECT_EQ(Real(partner, "depth"), -15998);
  EXPECT_NEAR(Real(partner, "image_alpha"), 0.8, 1e-6);
}

}  // namespace
}  // namespace xyl::test

// The tile layer's shadows: filled cells of 32 pixels merged into rectangles and written to the
// controller's tile box records, the refusals without a controller or a tile layer, the layer's
// visibility and the shadow length. The tilemap is stood in for by a set of filled cells.
#include <algorithm>
#include <array>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/game/lighting/AuraShadowGame.h"

namespace xyl::test {
namespace {

using CasterQuad = std::array<double, 8>;  // x1, y1, x2, y2, x3, y3, x4, y4

class TileCastersTest : public AuraShadowTest {
 protected:
  void SetUp() override {
    LoadAuraGame({"layer_tilemap_get_id", "tilemap_get_at_pixel", "layer_set_visible"});
    game.StandIn("layer_tilemap_get_id", [](const std::vector<Value>&) { return Value(77); });
    // Integer division turns a pixel into its cell: (95, 40) is in cell (2, 1). Only tilemap 77,
    // the id handed out above, has tiles, so a read with another id would find an empty layer. The
    // lambda looks at `filled` at each call, which lets a test change the cells between runs.
    game.StandIn("tilemap_get_at_pixel", [this](const std::vector<Value>& a) {
      const std::pair<int, int> cell{a[1].int32() / 32, a[2].int32() / 32};
      return Value(a[0].real() == 77 && filled.count(cell) > 0 ? 5 : 0);
    });
    list = game.Call("ds_list_create");
  }
  // The maps go first, since the list holds the only ids by which they can be found and destroying
  // it does not destroy them.
  void TearDown() override {
    for (const Value& box : game.ListItems(list)) game.Call("ds_map_destroy", {box});
    game.Call("ds_list_destroy", {list});
  }
  CInstance* TileController() {
    return Controller(-1, game.Call("layer_get_id", {"Shadow_Tiles"}).real(), list);
  }
  // The arguments are the cell width and height, the layer's visibility and, optionally, the
  // shadow length. The result is 1 when the layer was processed and 0 when the script refused.
  double Run(const std::vector<Value>& arguments) { return game.RunScript("Aura_Shadow_Caster_Tile_Init", arguments).real(); }
  std::vector<CasterQuad> Boxes() {
    std::vector<CasterQuad> out;
    const char* const keys[8] = {"x1", "y1", "x2", "y2", "x3", "y3", "x4", "y4"};
    for (const Value& map : game.ListItems(list)) {
      CasterQuad b{};
      for (int k = 0; k < 8; ++k) b[k] = game.MapGet(map, keys[k]).real();
      out.push_back(b);
    }
    // Sorted, so that the order in which the script writes its records plays no part in a
    // comparison.
    std::sort(out.begin(), out.end());
    return out;
  }
  // The record of the rectangle of cells (column, row) to (last column, last row).
  static CasterQuad Cells(int c0, int r0, int c1, int r1) {
    // Right and bottom are the last covered pixel, not the first one beyond it. Cells (2, 1) to
    // (4, 1) give left 64, top 32, right 32 * 4 + 31 = 159 and bottom 63.
    const double l = 32 * c0, t = 32 * r0, r = 32 * c1 + 31, b = 32 * r1 + 31;
    return {l, t, r, t, r, b, l, b};
  }
  // The layers at the tile casters' depth.
  int CasterLayers() {
    const Value ids = game.Call("layer_get_id_at_depth", {10000});
    const int n = game.Call("array_length_1d", {ids}).int32();
    int count = 0;
    // An id of -1 stands for no layer and is not counted.
    for (int k = 0; k < n; ++k) count += ids.at(k).real() == -1 ? 0 : 1;
    return count;
  }
  std::set<std::pair<int, int>> filled;
  Value list;
};

TEST_F(TileCastersTest, FilledCellsBecomeTheFewestRectanglesOfEqualRowsAndColumns) {
  struct Row {
    const char* what;
    std::set<std::pair<int, int>> cells;  // (column, row)
    std::vector<CasterQuad> boxes;
  };
  // The expected boxes also fix how cells merge: the L keeps its row of three whole and leaves the
  // cell below as a box of its own, rather than making a column of two at the left.
  const std::vector<Row> rows = {
      {"a 3 x 1 wall", {{2, 1}, {3, 1}, {4, 1}}, {Cells(2, 1, 4, 1)}},
      {"an L: a row and one cell under its left end", {{2, 1}, {3, 1}, {4, 1}, {2, 2}}, {Cells(2, 1, 4, 1), Cells(2, 2, 2, 2)}},
      {"a 2 x 2 block", {{5, 5}, {6, 5}, {5, 6}, {6, 6}}, {Cells(5, 5, 6, 6)}},
      {"a column", {{0, 0}, {0, 1}, {0, 2}, {0, 3}}, {Cells(0, 0, 0, 3)}},
      {"a long row", {{1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}, {7, 3}}, {Cells(1, 3, 7, 3)}},
      {"two cells apart", {{1, 1}, {3, 1}}, {Cells(1, 1, 1, 1), Cells(3, 1, 3, 1)}},
      {"the room's last cell", {{19, 14}}, {Cells(19, 14, 19, 14)}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    filled = row.cells;
    // Clearing the list only forgets the ids, so the maps are destroyed before it. Without this
    // step the boxes of the former row would be counted in the next.
    for (const Value& box : game.ListItems(list)) game.Call("ds_map_destroy", {box});
    game.Call("ds_list_clear", {list});
    CInstance* c = TileController();
    EXPECT_EQ(Run({32, 32, 0}), 1);
    std::vector<CasterQuad> want = row.boxes;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(Boxes(), want);
    EXPECT_TRUE(game.Instances("obj_Aura_ShadowCaster_Tiles").empty()) << "the tile casters are gone";
    // Each row makes its own controller, so the old one goes before the next is created.
    game.Call("instance_destroy", {static_cast<double>(c->id)});
  }
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(TileCastersTest, EveryRecordCoversOnlyFilledCellsAndEveryFilledCellIsCovered) {
  // A ragged shape (rows of unequal length, stacks of unequal width, a step), then seeded layers
  // of every fill from sparse to nearly full across the whole room.
  std::vector<std::set<std::pair<int, int>>> layers = {
      {{1, 1}, {2, 1}, {3, 1}, {1, 2}, {2, 2}, {4, 2}, {2, 3}, {3, 3}, {4, 3}, {0, 4}, {1, 4}, {2, 4}}};
  // The fixed seed gives the same layers on every run, so a failing layer number can be run again.
  // The fills from 10 to 95 percent in steps of 5 make 18 layers, 19 with the ragged one.
  std::mt19937 rng(51);
  for (int percent = 10; percent <= 95; percent += 5) {
    std::set<std::pair<int, int>> cells;
    for (int cx = 0; cx < 20; ++cx) {
      for (int cy = 0; cy < 15; ++cy) {
        if (static_cast<int>(rng() % 100) < percent) cells.insert({cx, cy});
      }
    }
    layers.push_back(cells);
  }
  for (size_t n = 0; n < layers.size(); ++n) {
    SCOPED_TRACE("layer " + std::to_string(n));
    filled = layers[n];
    for (const Value& box : game.ListItems(list)) game.Call("ds_map_destroy", {box});
    game.Call("ds_list_clear", {list});
    CInstance* c = TileController();
    ASSERT_EQ(Run({32, 32, 1}), 1);
    // A multiset keeps repeats. A cell covered by two boxes appears twice here but once in `want`,
    // so overlaps fail as well as gaps and boxes that reach over empty cells.
    std::multiset<std::pair<int, int>> covered;
    for (const CasterQuad& b : Boxes()) {
      // A rectangle of whole cells, its right and bottom the last covered pixel.
      ASSERT_EQ(static_cast<int>(b[0]) % 32, 0);
      ASSERT_EQ(static_cast<int>(b[1]) % 32, 0);
      ASSERT_EQ(static_cast<int>(b[2]) % 32, 31);
      ASSERT_EQ(static_cast<int>(b[5]) % 32, 31);
      // Rebuilds all four corners from the left, top, right and bottom alone. Equality shows that
      // the record is an upright rectangle with its corners in clockwise order from the top left.
      EXPECT_EQ(CasterQuad({b[0], b[1], b[2], b[1], b[2], b[5], b[0], b[5]}), b);
      // Dividing the inclusive edges gives the first and last column: 64 to 159 is columns 2 to 4.
      for (int cx = static_cast<int>(b[0]) / 32; cx <= static_cast<int>(b[2]) / 32; ++cx) {
        for (int cy = static_cast<int>(b[1]) / 32; cy <= static_cast<int>(b[5]) / 32; ++cy) covered.insert({cx, cy});
      }
    }
    const std::multiset<std::pair<int, int>> want(filled.begin(), filled.end());
    EXPECT_EQ(covered, want);
    EXPECT_TRUE(game.Instances("obj_Aura_ShadowCaster_Tiles").empty());
    game.Call("instance_destroy", {static_cast<double>(c->id)});
  }
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(TileCastersTest, TheLayerVisibilityAndTheShadowLengthAreSetOnceBuilt) {
  CInstance* c = TileController();
  // Set beforehand, so that the first run, which passes no length, can be seen to leave it alone.
  game.Set(c, "aura_tile_length", 100000);
  filled = {};
  EXPECT_EQ(Run({32, 32, 0}), 1) << "an empty layer";
  EXPECT_TRUE(Boxes().empty());
  // Even with no cell filled the script goes through to the end and applies the visibility, once,
  // to the controller's own tile layer.
  ASSERT_EQ(game.Calls("layer_set_visible").size(), 1u);
  EXPECT_EQ(game.Calls("layer_set_visible")[0].arguments[0].real(), game.Get(c, "aura_tiles").real());
  EXPECT_EQ(game.Calls("layer_set_visible")[0].arguments[1].real(), 0);
  EXPECT_EQ(Real(c, "aura_tile_length"), 100000);
  filled = {{1, 1}};
  // The fourth argument replaces the stored length, and the third now shows the layer where the
  // first run hid it.
  EXPECT_EQ(Run({32, 32, 1, 500}), 1);
  EXPECT_EQ(Real(c, "aura_tile_length"), 500);
  EXPECT_EQ(game.Calls("layer_set_visible")[1].arguments[1].real(), 1);
  filled = {{1, 3}};
  Run({32, 32, 1});
  // The list is not emptied between runs, so the box of cell (1, 1) is still there beside that of
  // (1, 3).
  EXPECT_EQ(Boxes().size(), 2u) << "a second run adds to the records";
  EXPECT_EQ(CasterLayers(), 3) << "each run leaves its empty layer";
}

TEST_F(TileCastersTest, WithoutAControllerOrATileLayerNothingIsBuilt) {
  filled = {{1, 1}};
  // No controller exists yet, which is the first of three refusals. The next two have a
  // controller, first with -1 as its tile layer and then with an id that belongs to no layer.
  EXPECT_EQ(Run({32, 32, 0}), 0);
  EXPECT_NE(game.console().Main().find("Tilemap shadow caster not initialised. No AURA controller found!"),
            std::string::npos);
  CInstance* c = Controller(-1, -1, list);
  EXPECT_EQ(Run({32, 32, 0}), 0);
  EXPECT_NE(game.console().Main().find("Invalid (or non-exisiting) tile layer given!"), std::string::npos);
  game.Set(c, "aura_tiles", 9999);  // names no layer
  EXPECT_EQ(Run({32, 32, 0}), 0);
  // An id that names no layer is put back to -1, the value for having none.
  EXPECT_EQ(Real(c, "aura_tiles"), -1);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_TRUE(game.Calls("layer_set_visible").empty());
  // The refusals come before the first tile is read and before a layer for the casters is made, so
  // they leave nothing behind to tidy up.
  EXPECT_TRUE(game.Calls("tilemap_get_at_pixel").empty());
  EXPECT_EQ(CasterLayers(), 0);
}

TEST_F(TileCastersTest, ACellSizeThatIsNotPositiveBuildsNothingInsteadOfScanningForEver) {
  CInstance* c = TileController();
  filled = {{1, 1}};
  // Width and height are tried in turn, one as zero and one as negative. A scan that moves on by 0
  // pixels would never reach the room's edge.
  EXPECT_EQ(Run({0, 32, 0}), 0);
  EXPECT_EQ(Run({32, -32, 0}), 0);
  EXPECT_TRUE(Boxes().empty());
  // Tells this refusal from the one for a bad tile layer, which would have reset the id to -1.
  EXPECT_GT(Real(c, "aura_tiles"), -1) << "the tile layer is still valid";
}

}  // namespace
}  // namespace xyl::test

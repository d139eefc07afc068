// Which legacy tiles meet the view: the cull rectangle from the view area, edges included, and
// tiles with negative scales (their rectangle runs the other way). Tile-set cells drawn from what
// a data file or a saved game may hold.
#include <gtest/gtest.h>

#include <cmath>

#include "runner/Background/Background.h"
#include "runner/Graphics/CullBounds.h"
#include "runner/Graphics_API/ViewArea.h"
#include "runner/Room/CRoom.h"
#include "runner/Room/RoomLayers.h"
#include "runner/Room/TileDraw.h"

namespace tile_draw_test {

class TileCullTest : public ::testing::Test {
 protected:
  void SetUp() override { GR_SetCullBounds(100, 100, 200, 200); }
  void TearDown() override { GR_ResetCullBounds(); }
  static RoomTile Tile(float x, float y, float xscale = 1, float yscale = 1) {
    RoomTile t;
    t.x = x;
    t.y = y;
    t.width = t.height = 10;
    t.xscale = xscale;
    t.yscale = yscale;
    return t;
  }
};

TEST_F(TileCullTest, TilesMeetingTheRectangleOrItsEdgesAreDrawn) {
  const struct {
    const char* name;
    RoomTile tile;
    bool visible;
  } cases[] = {
      {"inside", Tile(150, 150), true},
      {"touching the left edge", Tile(90, 150), true},
      {"one pixel left of it", Tile(89, 150), false},
      {"touching the bottom edge", Tile(150, 200), true},
      {"below it", Tile(150, 201), false},
      {"mirrored back over the left edge", Tile(105, 150, -1, 1), true},
      {"mirrored away from it", Tile(99, 150, -1, 1), false},
      {"flipped up over the top edge", Tile(150, 100, 1, -1), true},
  };
  for (const auto& c : cases) EXPECT_EQ(RoomDraw_LegacyTileVisible(c.tile), c.visible) << c.name;
}

TEST_F(TileCullTest, AStaleRectangleIsTakenFromTheViewArea) {
  GR_SetViewBounds(300, 300, 50, 50, 0);
  GR_InvalidateCullBounds();
  const GR_CullRect& r = GR_GetCullBounds();
  EXPECT_EQ(r.left, 299);
  EXPECT_EQ(r.top, 299);
  EXPECT_EQ(r.right, 350);
  EXPECT_EQ(r.bottom, 350);
  EXPECT_TRUE(RoomDraw_LegacyTileVisible(Tile(320, 320)));
  EXPECT_FALSE(RoomDraw_LegacyTileVisible(Tile(150, 150)));
}

// A tile set of 16-pixel tiles in one column whose frame table (as a data file gives it) sends
// tile 1 to the given tile of the image.
class TileDrawRangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Background_FreeTable();
    tileset_ = Background_AddEmpty();
    CBackground* set = Background_Data(tileset_);
    set->tileWidth = set->tileHeight = 16;
    set->tileColumns = 1;
    set->tileCount = 2;
    set->framesPerTile = 1;
    set->tileList = frames_;
    GR_SetCullBounds(0, 0, 1000, 1000);
  }
  void TearDown() override {
    GR_ResetCullBounds();
    Background_Data(tileset_)->tileList = nullptr;
    Background_FreeTable();
  }
  uint32_t frames_[2] = {0, 1};
  int32_t tileset_ = -1;
};

// The tile's place in the image is no integer overflow, whatever tile the table names.
TEST_F(TileDrawRangeTest, AFrameTableNamingATileFarPastTheImageStillDraws) {
  const uint32_t drawn[] = {1, 0x7FFFFFFFu, 0x80000001u};
  uint32_t cells[4] = {1, 1, 1, 1};
  CLayerTilemapElement map;
  map.tileset = tileset_;
  map.width = map.height = 2;
  map.cells = cells;
  for (const uint32_t tile : drawn) {
    frames_[1] = tile;
    RoomDraw_Tile(tileset_, 1, 0, 0, 0, 0);
    RoomDraw_TilemapElement(nullptr, &map, 0, 0, 0);
  }
}

// A saved game brings a tilemap back with whatever frame time it holds; drawing takes any of them.
TEST_F(TileDrawRangeTest, AnyRestoredFrameTimeDraws) {
  const float times[] = {0.0f, 1.5f, -3.0f, 1e30f, -1e30f, std::nanf(""), INFINITY};
  uint32_t cells[1] = {1};
  CLayerTilemapElement map;
  map.tileset = tileset_;
  map.width = map.height = 1;
  map.cells = cells;
  for (const float time : times) {
    map.frameTime = time;
    RoomDraw_TilemapElement(nullptr, &map, 0, 0, 0);
  }
}

}  // namespace tile_draw_test

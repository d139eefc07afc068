// Which legacy tiles meet the view: the cull rectangle from the view area, edges included, and
// tiles with negative scales (their rectangle runs the other way).
#include <gtest/gtest.h>

#include "runner/Graphics/CullBounds.h"
#include "runner/Graphics_API/ViewArea.h"
#include "runner/Room/CRoom.h"
#include "runner/Room/TileDraw.h"

namespace {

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

}  // namespace

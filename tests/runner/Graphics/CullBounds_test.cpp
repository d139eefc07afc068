// The cull rectangle taken afresh from the view bounds: mapped back through the world matrix in
// force, so that what a transformed draw puts on the screen is not culled.
#include "runner/Graphics/CullBounds.h"

#include <gtest/gtest.h>

#include <cmath>

#include "runner/Graphics/D3D.h"
#include "runner/Graphics_API/Matrix.h"
#include "runner/Graphics_API/StateManager.h"
#include "runner/Graphics_API/ViewArea.h"
#include "tests/runner/Graphics_API/BatchTestSupport.h"

namespace cull_bounds_test {

class CullBoundsTest : public batchtest::BatchTest {
 protected:
  void TearDown() override {
    float identity[16];
    Matrix_SetIdentity(identity);
    GR_SetMatrix(kMatrixWorld, identity);
    GR_ResetCullBounds();
    GR_SetViewBounds(0, 0, 0, 0, 0);
    batchtest::BatchTest::TearDown();
  }
  static void World(const float m[16]) { GR_SetMatrix(kMatrixWorld, m); }
};

TEST_F(CullBoundsTest, TheViewBoundsComeBackThroughTheWorldMatrix) {
  struct Case {
    const char* name;
    float world[16];
    int32_t left, top, right, bottom;
  };
  const float c = std::cos(1.5707964f), s = std::sin(1.5707964f);
  const Case cases[] = {
      {"identity", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, 0, 0, 100, 50},
      {"moved by (40, -20)", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 40, -20, 0, 1}, -40, 20, 60, 70},
      {"doubled", {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, 0, 0, 50, 25},
      {"mirrored in x", {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, -100, 0, 0, 50},
      // A quarter turn: room (x, y) lands at (-y, x) on the view; the view comes back as x 0..50, y -100..0.
      {"turned a quarter", {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, 0, -100, 50, 0},
  };
  GR_SetViewBounds(0, 0, 100, 50, 0);
  for (const Case& k : cases) {
    World(k.world);
    GR_InvalidateCullBounds();
    const GR_CullRect& r = GR_GetCullBounds();
    EXPECT_FALSE(r.stale) << k.name;
    // The quarter turn's cosine is not exactly 0: allow the truncation to land one pixel in.
    EXPECT_NEAR(r.left, k.left, 1) << k.name;
    EXPECT_NEAR(r.top, k.top, 1) << k.name;
    EXPECT_NEAR(r.right, k.right, 1) << k.name;
    EXPECT_NEAR(r.bottom, k.bottom, 1) << k.name;
    if (k.world[1] == 0) {
      EXPECT_EQ(r.left, k.left) << k.name;
      EXPECT_EQ(r.top, k.top) << k.name;
      EXPECT_EQ(r.right, k.right) << k.name;
      EXPECT_EQ(r.bottom, k.bottom) << k.name;
    }
  }
}

TEST_F(CullBoundsTest, OnlyAStaleRectangleIsRecomputed) {
  GR_SetViewBounds(0, 0, 100, 50, 0);
  GR_SetCullBounds(5, 6, 7, 8);
  const float moved[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 40, 0, 0, 1};
  World(moved);  // the state manager alone does not mark the rectangle stale
  EXPECT_EQ(GR_GetCullBounds().left, 5);
  // The draw-side world transform does.
  GR_Transform_Set(moved);
  EXPECT_EQ(GR_GetCullBounds().left, -40);
  EXPECT_EQ(GR_GetCullBounds().right, 60);
}

// A world matrix without inverse squashes every draw flat: no rectangle maps back, so nothing is
// culled rather than the wrong things.
TEST_F(CullBoundsTest, ASingularWorldCullsNothing) {
  GR_SetViewBounds(0, 0, 100, 50, 0);
  const float flat[16] = {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  World(flat);
  GR_InvalidateCullBounds();
  const GR_CullRect& r = GR_GetCullBounds();
  const GR_CullRect open{};
  EXPECT_EQ(r.left, open.left);
  EXPECT_EQ(r.top, open.top);
  EXPECT_EQ(r.right, open.right);
  EXPECT_EQ(r.bottom, open.bottom);
}

// Before any view is set there are no bounds to map: the rectangle stays as it was.
TEST_F(CullBoundsTest, NoViewKeepsTheRectangle) {
  GR_SetViewBounds(0, 0, 0, 0, 0);
  GR_SetCullBounds(1, 2, 3, 4);
  GR_InvalidateCullBounds();
  EXPECT_EQ(GR_GetCullBounds().left, 1);
  EXPECT_EQ(GR_GetCullBounds().bottom, 4);
}

}  // namespace cull_bounds_test

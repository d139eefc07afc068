// View bounds of the 2D view area: the 0.999 margin truncated away, and the bounding box of a
// rotated rectangle.
#include <gtest/gtest.h>

#include "runner/Graphics_API/ViewArea.h"

namespace {

TEST(ViewArea, BoundsOfPlainAndRotatedAreas) {
  struct Case {
    float x, y, w, h, angle;
    int32_t want[4];
  } cases[] = {
      {0, 0, 640, 480, 0, {0, 0, 640, 480}},
      {10.5f, -20, 100, 50, 0, {9, -20, 111, 30}},
      {0, 0, 100, 100, 45, {-20, -20, 120, 120}},
  };
  for (const Case& c : cases) {
    GR_SetViewBounds(c.x, c.y, c.w, c.h, c.angle);
    int32_t got[4];
    GR_GetViewBounds(got);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(got[i], c.want[i]) << c.angle << " " << i;
  }
}

}  // namespace

// Lightning bolts against stand-in line drawing: the segment count, the ends of the bolt and the
// draw alpha it leaves.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "game/util/UtilGame.h"

namespace xyl::test {
namespace {

using ::testing::ElementsAre;

class LightningTest : public UtilGameTest {
 protected:
  void SetUp() override {
    game.StandIn("draw_line_width_color");
    game.StandIn("draw_set_alpha");
    LoadGame();
  }
  Value Bolt(const char* script, double x2, double y2, double s1, double s2, double a, double b) {
    return Run(script, {10, 20, x2, y2, s1, s2, a, b, 6, 2, 0.8});
  }
  std::vector<double> Alphas() {
    std::vector<double> out;
    for (const auto& call : Numbers("draw_set_alpha")) out.push_back(call[0]);
    return out;
  }
};

TEST_F(LightningTest, EqualEndsDrawNothing) {
  EXPECT_EQ(Bolt("scr_draw_lightning", 10, 20, 5, 10, 0, 8).real(), 0);
  EXPECT_TRUE(game.Calls().empty());
}

TEST_F(LightningTest, AStepBeyondTheDistanceDrawsOneStraightSegment) {
  EXPECT_EQ(Bolt("scr_draw_lightning", 110, 20, 200, 300, 0, 8).real(), 0);
  // Glow in teal at 0.3 of the alpha, core in white at the alpha, then the alpha back at 1.
  EXPECT_THAT(Numbers("draw_line_width_color"),
              ElementsAre(ElementsAre(10, 20, 110, 20, 6, 8421376, 8421376), ElementsAre(10, 20, 110, 20, 2, 16777215, 16777215)));
  EXPECT_THAT(Alphas(), ElementsAre(::testing::DoubleNear(0.24, 1e-12), 0.8, 1));
}

TEST_F(LightningTest, BoltsEndExactlyAtTheEndPoint) {
  size_t seen = 0;
  for (int i = 0; i < 20; ++i) {
    const double count = Bolt("scr_draw_lightning", 250, -60, 10, 25, 0, 12).real();
    const auto lines = Numbers("draw_line_width_color");
    const size_t drawn = lines.size() - seen;
    seen = lines.size();
    ASSERT_EQ(drawn % 2, 0u);
    // The result counts the segments before the one that reached the end.
    EXPECT_EQ(count, static_cast<double>(drawn / 2 - 1));
    EXPECT_EQ(lines.back()[2], 250);
    EXPECT_EQ(lines.back()[3], -60);
  }
}

TEST_F(LightningTest, StraightBoltsWithoutOffsetStayOnTheLine) {
  Bolt("scr_draw_lightning", 210, 20, 10, 30, 0, 0);
  const auto lines = Numbers("draw_line_width_color");
  ASSERT_GT(lines.size(), 2u);
  for (const auto& l : lines) {
    EXPECT_NEAR(l[1], 20, 1e-9);
    EXPECT_NEAR(l[3], 20, 1e-9);
  }
  // Consecutive segments join.
  for (size_t i = 2; i < lines.size(); i += 2) EXPECT_EQ(lines[i][0], lines[i - 2][2]);
}

// Along a level bolt from (10, 20) to (250, 20): each corner moves on by a step of the range, and
// lies off the line by the offset bound a on both sides, widened toward the middle by up to
// |b - a| times the sine of its way along, so a bolt with a = 0 is pinned at both ends.
TEST_F(LightningTest, CornersWanderWithinTheArcOfTheirOffsetBounds) {
  struct Case {
    double a, b;
  };
  for (const Case c : {Case{0, 12}, Case{4, 4}, Case{2, 10}}) {
    SCOPED_TRACE(testing::Message() << "a " << c.a << " b " << c.b);
    for (int bolt = 0; bolt < 20; ++bolt) {
      const size_t before = game.Calls("draw_line_width_color").size();
      Bolt("scr_draw_lightning", 250, 20, 10, 25, c.a, c.b);
      const auto lines = Numbers("draw_line_width_color");
      double along = 0;
      // Every segment is drawn twice (glow, core); the last one ends at the end point.
      for (size_t i = before; i + 2 < lines.size(); i += 2) {
        const double x = lines[i][2] - 10;
        const double off = std::fabs(lines[i][3] - 20);
        EXPECT_GE(x - along, 10 - 1e-9);
        EXPECT_LE(x - along, 25 + 1e-9);
        along = x;
        const double arc = std::fabs(c.b - c.a) * std::sin(std::numbers::pi * x / 240);
        // The direction functions work in single precision.
        EXPECT_LE(off, std::max(c.a, arc - c.a) + 1e-4) << "corner at " << x;
        EXPECT_GE(off, std::max(0.0, c.a - arc) - 1e-4) << "corner at " << x;
      }
    }
  }
}

TEST_F(LightningTest, AStepRangeOfZeroStopsAtTheSegmentLimit) {
  EXPECT_EQ(Bolt("scr_draw_lightning", 110, 20, 0, 0, 3, 3).real(), 5000);
  const auto lines = Numbers("draw_line_width_color");
  ASSERT_EQ(lines.size(), 10000u);
  // Every corner lies at the start shifted by 3 along the normal, to either side.
  for (size_t i = 2; i < lines.size(); i += 2) {
    EXPECT_EQ(lines[i][0], 10);
    EXPECT_NEAR(std::fabs(lines[i][1] - 20), 3, 1e-9);
  }
}

TEST_F(LightningTest, TheExtendedBoltDrawsAnOpaqueCoreAndLeavesItsAlpha) {
  Bolt("scr_draw_lightning_ext", 110, 20, 200, 300, 0, 8);
  EXPECT_THAT(Alphas(), ElementsAre(::testing::DoubleNear(0.24, 1e-12), 1, 0.8));
}

}  // namespace
}  // namespace xyl::test

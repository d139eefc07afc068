// The range finder: the distance along a ray to the first instance met within the range, or -1.
#include <cmath>
#include <limits>
#include <numbers>
#include <random>

#include "game/vision/VisionGame.h"

namespace xyl::test {
namespace {

class RangeFinderTest : public VisionTest {
 protected:
  void SetUp() override { LoadVisionGame(); }
  double Range(const std::string& script, double x, double y, double dir, double range, const Value& object,
               bool notme = true, CInstance* self = nullptr) {
    return game.RunScript(script, {x, y, dir, range, object, false, notme}, self).real();
  }
  Value Sight() { return game.ObjectIndex("obj_collision_sight_parent"); }
};

struct RangeCase {
  const char* name;
  std::vector<std::pair<float, float>> blocks;  // top-left corners of 16 x 16 blocks
  double x, y, dir, range;
  double expected;  // -1, or the distance within a pixel (1.5 on a diagonal)
};

TEST_F(RangeFinderTest, MeasuresToTheNearestContactWithinAPixelOrAnswersMinusOne) {
  const std::vector<RangeCase> cases = {
      {"nothing at all", {}, 200, 200, 0, 300, -1},
      {"a block wholly beyond the range", {{300, 192}}, 200, 200, 0, 90, -1},
      {"a block ahead", {{300, 192}}, 200, 200, 0, 300, 100},
      {"the nearer of two blocks", {{300, 192}, {250, 192}}, 200, 200, 0, 300, 50},
      {"a block met near the end of the range", {{300, 192}}, 200, 200, 0, 101, 100},
      {"upward (90 degrees is up)", {{192, 100}}, 200, 200, 90, 300, 84},
      {"a range along an axis of 960", {{700, 192}}, 200, 200, 0, 960, 500},
      {"a range of 0 outside anything", {}, 200, 200, 0, 0, -1},
      {"a range of 0 inside a block", {{192, 192}}, 200, 200, 0, 0, 0},
  };
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (CInstance* b : game.Instances("obj_collision_sight_parent")) game.Call("instance_destroy", {Id(b)});
    for (const auto& [bx, by] : c.blocks) game.Create("obj_collision_sight_parent", bx, by);
    for (const char* script : {"scr_range_finder", "range_finder"}) {
      const double d = Range(script, c.x, c.y, c.dir, c.range, Sight());
      if (c.expected < 0) {
        EXPECT_EQ(d, -1) << script;
      } else {
        EXPECT_NEAR(d, c.expected, 1.0) << script;
      }
    }
  }
}

TEST_F(RangeFinderTest, FromInsideABlockTheResultIsBelowAPixelPerAxis) {
  game.Create("obj_collision_sight_parent", 192, 192);
  EXPECT_LT(Range("scr_range_finder", 200, 200, 0, 300, Sight()), 1.0);
  EXPECT_LT(Range("scr_range_finder", 200, 200, 45, 300, Sight()), 1.5);
}

TEST_F(RangeFinderTest, ADiagonalRayStopsAtTheCornerItMeets) {
  // The block's top-left corner lies 100 px out on the 45-degree line going down-right (-45).
  game.Create("obj_collision_sight_parent", 200 + 100 / std::sqrt(2.0), 200 + 100 / std::sqrt(2.0));
  EXPECT_NEAR(Range("scr_range_finder", 200, 200, -45, 400, Sight()), 100, 1.5);
}

TEST_F(RangeFinderTest, NotmeLeavesTheCallerOutAndAnInstanceIdMeasuresToThatInstance) {
  CInstance* block = game.Create("obj_collision_sight_parent", 300, 192);
  game.Create("obj_collision_sight_parent", 250, 192);
  // The hover test of doors: from the mouse to the instance itself, the caller not left out.
  EXPECT_NEAR(Range("scr_range_finder", 200, 200, 0, 300, Id(block), false, block), 100, 1.0);
  // The caller itself is the only thing on the line: with notme it is not met.
  EXPECT_EQ(Range("scr_range_finder", 200, 200, 0, 300, Id(block), true, block), -1);
}

// Random blocks, origins, directions and ranges against where the ray enters the blocks' boxes (a
// 16 x 16 block covers 17 pixels of line test each way). The line test's own rounding may move a
// contact by a pixel or so, which at a grazing angle is a long way along the ray: only rays that
// enter the boxes grown and shrunk by a pixel and a half at about the same point are judged. The
// answer then lies between those two entries, give or take a pixel and a half, or is -1 when even
// the grown boxes are entered only past the range.
TEST_F(RangeFinderTest, RandomRaysMeetTheNearestBoxWhereTheGeometrySaysOrNothingPastTheRange) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> place(0, 300), turn(0, 360), reach(0, 400);
  const double never = std::numeric_limits<double>::infinity();
  int measured = 0, missed = 0;
  for (int n = 0; n < 1500; ++n) {
    for (CInstance* b : game.Instances("obj_collision_sight_parent")) game.Call("instance_destroy", {Id(b)});
    const double x = std::floor(place(rng)) + 0.5 * (rng() % 2), y = std::floor(place(rng));
    const double dir = rng() % 4 == 0 ? 90.0 * (rng() % 4) : turn(rng), range = reach(rng);
    const double dx = std::cos(dir * std::numbers::pi / 180), dy = -std::sin(dir * std::numbers::pi / 180);
    // Scattered blocks, and one about on the ray so that most rays meet something.
    std::vector<std::pair<double, double>> blocks;
    for (int k = static_cast<int>(rng() % 6); k > 0; --k) blocks.emplace_back(std::floor(place(rng)), std::floor(place(rng)));
    const double out = 20 + rng() % 400, aside = static_cast<double>(rng() % 25) - 12;
    blocks.emplace_back(std::floor(x + out * dx - aside * dy - 8), std::floor(y + out * dy + aside * dx - 8));
    for (const auto& [bx, by] : blocks) game.Create("obj_collision_sight_parent", bx, by);
    // The nearest entry of the ray into the boxes grown by `margin` (shrunk when it is negative).
    const auto entry = [&](double margin) {
      double nearest = never;
      for (const auto& [bx, by] : blocks) {
        double t0 = 0, t1 = never;
        const auto slab = [&](double o, double d, double lo, double hi) {
          if (std::fabs(d) < 1e-12) return o >= lo && o <= hi;
          const double a = (lo - o) / d, b = (hi - o) / d;
          t0 = std::max(t0, std::min(a, b));
          t1 = std::min(t1, std::max(a, b));
          return t0 <= t1;
        };
        if (slab(x, dx, bx - margin, bx + 16 + margin) && slab(y, dy, by - margin, by + 16 + margin)) {
          nearest = std::min(nearest, t0);
        }
      }
      return nearest;
    };
    const double early = entry(1.5), late = entry(-1.5);
    if (early == 0) continue;  // from inside or at the edge of a block
    const bool clear = early > range + 1.5;
    if (!clear && !(late < range - 1.5 && late - early < 4)) continue;
    SCOPED_TRACE(testing::Message() << "case " << n << ": from (" << x << ", " << y << ") along " << dir << " for "
                                    << range);
    const double d = Range("scr_range_finder", x, y, dir, range, Sight());
    if (clear) {
      EXPECT_EQ(d, -1);
      ++missed;
    } else {
      EXPECT_GE(d, early - 1.5);
      EXPECT_LE(d, late + 1.5);
      ++measured;
    }
  }
  EXPECT_GT(measured, 200);
  EXPECT_GT(missed, 200);
}

// A range past what a single-precision step holds makes an endless step that halving never brings
// below a pixel: such a line meets nothing, whichever way it points, and the call comes back.
TEST_F(RangeFinderTest, ARangeTooLongForItsStepMeetsNothingInAnyDirection) {
  for (const auto& [bx, by] : std::vector<std::pair<float, float>>{{300, 192}, {192, 100}, {100, 192}, {192, 300}}) {
    game.Create("obj_collision_sight_parent", bx, by);
  }
  const double endless = std::numeric_limits<double>::infinity();
  for (double range : {1e39, -1e39, endless, -endless}) {
    for (double dir : {0.0, 45.0, 90.0, 180.0, 270.0}) {
      SCOPED_TRACE(testing::Message() << "range " << range << ", direction " << dir);
      for (const char* script : {"scr_range_finder", "range_finder"}) {
        EXPECT_EQ(Range(script, 200, 200, dir, range, Sight()), -1) << script;
      }
    }
  }
  // Still measured: the longest range a step holds.
  EXPECT_NEAR(Range("scr_range_finder", 200, 200, 0, 3e38, Sight()), 100, 1.0);
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace xyl::test

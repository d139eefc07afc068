// The range finder: the distance along a ray to the first instance met within the range, or -1.
#include <cmath>
#include <limits>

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

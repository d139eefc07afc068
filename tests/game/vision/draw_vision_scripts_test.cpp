// The cone and vision-fan drawing scripts: the plain cone and the three fans that stop their rays
// at sight blockers.
#include <cmath>
#include <limits>
#include <numbers>

#include "game/vision/VisionGame.h"

namespace xyl::test {
namespace draw_vision_scripts_test {


class DrawVisionScriptsTest : public VisionTest {
 protected:
  void SetUp() override {
    LoadVisionGame();
    caller = game.Create("obj_vision_test_watcher", 200, 200);
  }
  // A vision script from (200, 200): the apex colour 255, the rim colour 65280.
  void Vision(const char* script, double dir, double angle, double length, bool outline = false, double march = 16) {
    Mark();
    game.RunScript(script, {200, 200, dir, angle, length, outline, march, 255.7, 65280}, caller);
  }
  static double Angle(const std::pair<double, double>& v) {
    return std::atan2(-(v.second - 200), v.first - 200) * 180 / std::numbers::pi;
  }
  static double Distance(const std::pair<double, double>& v) { return std::hypot(v.first - 200, v.second - 200); }
  double Kind() const { return After("draw_primitive_begin").at(0).arguments[0].real(); }

  CInstance* caller = nullptr;
};

TEST_F(DrawVisionScriptsTest, TheConeDrawsStepsPlusOneRaysFromEdgeToEdgeAndClosesItsOutline) {
  Mark();
  game.RunScript("scr_draw_cone", {200, 200, 90, 100, 60, 6, false}, caller);
  auto v = Vertices();
  ASSERT_EQ(v.size(), 8u);
  EXPECT_EQ(Kind(), 6);
  EXPECT_EQ(v[0], std::make_pair(200.0, 200.0));
  for (int i = 0; i <= 6; ++i) {
    EXPECT_NEAR(Angle(v[i + 1]), 60 + 10 * i, 1e-3) << i;
    EXPECT_NEAR(Distance(v[i + 1]), 100, 1e-3) << i;
  }
  EXPECT_TRUE(After("draw_set_colour").empty());
  EXPECT_EQ(After("draw_primitive_end").size(), 1u);

  Mark();
  game.RunScript("scr_draw_cone", {200, 200, 90, 100, 60, 6, true}, caller);
  v = Vertices();
  ASSERT_EQ(v.size(), 9u);
  EXPECT_EQ(Kind(), 3);
  EXPECT_EQ(v.back(), std::make_pair(200.0, 200.0));
}

TEST_F(DrawVisionScriptsTest, AConeOfNoAngleRepeatsOneRimPointAndOneOfNoStepsDrawsNothing) {
  Mark();
  game.RunScript("scr_draw_cone", {200, 200, 0, 50, 0, 3, false}, caller);
  const auto v = Vertices();
  ASSERT_EQ(v.size(), 5u);
  for (int i = 1; i <= 4; ++i) EXPECT_NEAR(v[i].first, 250, 1e-3);
  Mark();
  game.RunScript("scr_draw_cone", {200, 200, 0, 50, 30, 0, false}, caller);
  EXPECT_TRUE(After().empty());
}

TEST_F(DrawVisionScriptsTest, InTheOpenTheFansRunToTheirLengthTwoOrOneDegreeApart) {
  struct Case {
    const char* script;
    double spacing;
    size_t rays;
  };
  for (const Case& c : {Case{"scr_draw_vision", 2, 30}, Case{"scr_draw_vision_new", 1, 60},
                        Case{"scr_draw_vision_new_2", 1, 60}}) {
    SCOPED_TRACE(c.script);
    Vision(c.script, 90, 60, 100);
    const auto v = Vertices();
    ASSERT_EQ(v.size(), c.rays + 2);
    EXPECT_EQ(Kind(), 6);
    EXPECT_EQ(v.front(), std::make_pair(200.0, 200.0));
    EXPECT_EQ(v.back(), std::make_pair(200.0, 200.0));
    // From the start edge up to, not including, the end edge.
    EXPECT_NEAR(Angle(v[1]), 60, 1e-3);
    EXPECT_NEAR(Angle(v[c.rays]), 120 - c.spacing, 1e-3);
    for (size_t i = 1; i <= c.rays; ++i) EXPECT_NEAR(Distance(v[i]), 100, 1e-3) << i;
    // The apex in its colour, every later vertex in the rim colour (colours cut to whole numbers).
    const auto colours = After("draw_set_colour");
    ASSERT_EQ(colours.size(), 2u);
    EXPECT_EQ(colours[0].arguments[0].real(), 255);
    EXPECT_EQ(colours[1].arguments[0].real(), 65280);

    Vision(c.script, 90, 60, 100, true);
    EXPECT_EQ(Kind(), 3);
    Vision(c.script, 90, 0, 100);
    EXPECT_EQ(Vertices().size(), 2u);
  }
}

TEST_F(DrawVisionScriptsTest, EachFanStopsARayAtABlockerInItsOwnWay) {
  game.Create("obj_collision_sight_parent", 300, 192);  // near face 100 px out along 0 degrees
  // One ray, at 0 degrees.
  Vision("scr_draw_vision", 0.5, 1, 200, false, 16);
  auto v = Vertices();
  ASSERT_EQ(v.size(), 3u);
  EXPECT_NEAR(v[1].first, 300, 1e-3);  // met at j = 112, found at k = 100
  EXPECT_NEAR(v[1].second, 200, 1e-3);

  Vision("scr_draw_vision_new", 0.5, 1, 200);
  v = Vertices();
  ASSERT_EQ(v.size(), 3u);
  EXPECT_NEAR(v[1].first, 301, 1.0);  // one pixel beyond the range finder's answer

  // The gap between the caller's 4 x 4 box and the blocker's, plus one.
  Vision("scr_draw_vision_new_2", 0.5, 1, 200);
  v = Vertices();
  ASSERT_EQ(v.size(), 3u);
  EXPECT_NEAR(v[1].first, 200 + (300 - 204) + 1, 1.0);
}

TEST_F(DrawVisionScriptsTest, ABlockerPastTheLastMarchPointLeavesAGapAndAMarchThatDoesNotAdvanceDrawsNothing) {
  game.Create("obj_collision_sight_parent", 394, 192);  // met by the full ray, not by the march
  Vision("scr_draw_vision", 0.5, 1, 200, false, 64);     // marches to 64, 128, 192
  EXPECT_EQ(Vertices().size(), 2u);
  Vision("scr_draw_vision", 0.5, 1, 200, false, 0);
  EXPECT_TRUE(After().empty());
}

// Rays counted by a step that the count cannot take would be counted for ever: nothing is drawn.
TEST_F(DrawVisionScriptsTest, RaysWhoseCountCannotMoveOnDrawNothing) {
  struct Case {
    const char* what;
    const char* script;
    std::vector<Value> arguments;
  };
  const double endless = std::numeric_limits<double>::infinity();
  const std::vector<Case> cases = {
      {"a cone of more steps than can be counted", "scr_draw_cone", {200, 200, 0, 50, 30, 1e17, false}},
      {"a fan so wide that two degrees are lost", "scr_draw_vision", {200, 200, 0, 1e17, 100, false, 16, 0, 0}},
      {"an endless fan", "scr_draw_vision", {200, 200, 0, endless, 100, false, 16, 0, 0}},
      {"a fan so wide that a degree is lost", "scr_draw_vision_new", {200, 200, 0, 1e17, 100, false, 0, 0, 0}},
      {"an endless fan", "scr_draw_vision_new", {200, 200, 0, endless, 100, false, 0, 0, 0}},
      {"a fan so wide that a degree is lost", "scr_draw_vision_new_2", {200, 200, 0, 1e17, 100, false, 0, 0, 0}},
      {"an endless fan", "scr_draw_vision_new_2", {200, 200, 0, endless, 100, false, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.script) + ": " + c.what);
    Mark();
    game.RunScript(c.script, c.arguments, caller);
    EXPECT_TRUE(After().empty());
  }
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace draw_vision_scripts_test
}  // namespace xyl::test

// The outlines the ready-made shadow casters build: the arrow head that turns under the middle
// mouse button, the rotating caster whose points stay on its sprite's corners, the random
// rectangle and the circle.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/lighting/AuraObjectsGame.h"

namespace xyl::test {
namespace {

// Creates the ready-made casters in a loaded game and compares the points they leave on the
// instance with outlines worked out by hand. Each test loads the game before it creates a caster,
// then takes the points through Outline, again after each event or step that turns them. Points
// are offsets from the instance's position with y growing downwards, so a caster at (100, 100)
// still has corners such as (0, -10).
class ShadowCasterOutlinesTest : public AuraObjectsTest {
 protected:
  struct Point {
    double x, y;
  };
  // Reads only the first aura_shadow_points entries, because the count and not the array length
  // says where an outline ends.
  std::vector<Point> Outline(CInstance* caster) {
    std::vector<Point> out;
    const Value xs = game.Get(caster, "aura_shadow_x");
    const Value ys = game.Get(caster, "aura_shadow_y");
    for (int i = 0; i < Var(caster, "aura_shadow_points"); ++i) out.push_back({xs.at(i).real(), ys.at(i).real()});
    return out;
  }
  static constexpr double kRad = 3.14159265358979323846 / 180;
};

TEST_F(ShadowCasterOutlinesTest, ThePolygonIsAnArrowHeadThatNinetyMiddleClicksTurnAQuarter) {
  LoadAuraGame();
  CInstance* poly = game.Create("obj_Aura_ShadowCaster_Poly", 100, 100);  // 40 x 20
  const std::vector<Point> built = Outline(poly);
  // The 40 x 20 sprite gives half sizes of 20 and 10. The point at (0, 0) is the notch of the
  // arrow head, and the last point repeats the first to close it.
  const std::vector<Point> want = {{0, -10}, {20, 10}, {0, 0}, {-20, 10}, {0, -10}};
  ASSERT_EQ(built.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(built[i].x, want[i].x, 1e-9) << i;
    EXPECT_NEAR(built[i].y, want[i].y, 1e-9) << i;
  }
  EXPECT_EQ(Var(poly, "aura_shadow_length"), 100000);
  // Ninety events must end at 90 degrees, so one event stands for one degree.
  for (int i = 0; i < 90; ++i) game.RunEvent(poly, EVENT_MOUSE, 2);
  EXPECT_FLOAT_EQ(poly->image_angle, 90);
  const std::vector<Point> turned = Outline(poly);
  // The tip (0, -10) goes to x = 0 * 0 + -10 * 1 = -10 and y = -0 * 1 + -10 * 0 = 0.
  EXPECT_NEAR(turned[0].x, -10, 1e-4);
  EXPECT_NEAR(turned[0].y, 0, 1e-4);
  EXPECT_NEAR(turned[1].x, 10, 1e-4);  // (20, 10) a quarter turn counter-clockwise on screen
  EXPECT_NEAR(turned[1].y, -20, 1e-4);
}

TEST_F(ShadowCasterOutlinesTest, TheRotatingCastersPointsStayOnItsScaledTurnedCornersEveryStep) {
  LoadAuraGame();
  CInstance* caster = game.Create("obj_Aura_ShadowCaster_Rotate", 200, 200);
  const double xs = caster->image_xscale;
  const double ys = caster->image_yscale;
  EXPECT_GE(xs, 1);
  EXPECT_LT(xs, 3);
  EXPECT_GE(ys, 0.25);
  EXPECT_LT(ys, 1);
  // The scales differ from caster to caster, so the corners are worked out from those read back:
  // scales of 2 and 0.5 give w = 40 and h = 5.
  const double w = 40 * xs / 2, h = 20 * ys / 2;
  const Point corners[4] = {{-w, -h}, {w, -h}, {w, h}, {-w, h}};
  // Step 0 checks the outline straight after creation. Later passes turn the same unturned corners
  // by the whole angle, so an error that builds up from step to step would show.
  for (int step = 0; step <= 3; ++step) {
    if (step > 0) game.Step();
    const double angle = caster->image_angle;
    EXPECT_EQ(angle, step);
    const std::vector<Point> points = Outline(caster);
    ASSERT_EQ(points.size(), 4u);
    for (int i = 0; i < 4; ++i) {
      // A turn counter-clockwise on screen, y growing downwards.
      const double c = std::cos(angle * kRad), s = std::sin(angle * kRad);
      EXPECT_NEAR(points[i].x, corners[i].x * c + corners[i].y * s, 1e-3) << step << "," << i;
      EXPECT_NEAR(points[i].y, -corners[i].x * s + corners[i].y * c, 1e-3) << step << "," << i;
    }
  }
  // Turning keeps a corner's distance from the centre, so the first distance must still be the
  // half diagonal after three steps.
  EXPECT_NEAR(game.Get(caster, "a_dist").at(0).real(), std::hypot(w, h), 1e-4);
}

TEST_F(ShadowCasterOutlinesTest, TheRectangleDrawsItsHalfWidthFirstAndStaysBelow32) {
  LoadAuraGame();
  for (int i = 0; i < 50; ++i) {
    CInstance* rect = game.Create("obj_Aura_ShadowCaster_Rect", 10, 10);
    const std::vector<Point> points = Outline(rect);
    ASSERT_EQ(points.size(), 4u);
    // Point 2 is the bottom right corner, so its coordinates are the two half sizes themselves.
    EXPECT_GE(points[2].x, 0);
    EXPECT_LT(points[2].x, 32);
    EXPECT_GE(points[2].y, 0);
    EXPECT_LT(points[2].y, 32);
  }
  // One draw for each half size: 5 must become the half width and 9 the half height. Draws taken
  // in the other order would put the first corner at (-9, -5).
  std::vector<double> draws = {5, 9};
  game.StandIn("random", [&](const std::vector<Value>& a) {
    EXPECT_EQ(a[0].real(), 32);
    const double d = draws.front();
    draws.erase(draws.begin());
    return Value(d);
  });
  const std::vector<Point> points = Outline(game.Create("obj_Aura_ShadowCaster_Rect", 10, 10));
  EXPECT_EQ(points[0].x, -5);
  EXPECT_EQ(points[0].y, -9);
}

TEST_F(ShadowCasterOutlinesTest, TheCircleHas31PointsOnHalfItsWidthAndTheBoxItsBoundingBox) {
  LoadAuraGame();
  CInstance* circle = game.Create("obj_Aura_ShadowCaster_Circle", 100, 100);
  const std::vector<Point> points = Outline(circle);
  ASSERT_EQ(points.size(), 31u);
  // Half of the 40 pixel width is a radius of 20. Thirty segments need 31 points, the last closing
  // the ring.
  for (const Point& p : points) EXPECT_NEAR(std::hypot(p.x, p.y), 20, 1e-3);
  EXPECT_NEAR(points[30].x, points[0].x, 1e-4);
  CInstance* box = game.Create("obj_Aura_ShadowCaster_Box", 100, 100);
  const std::vector<Point> corners = Outline(box);
  ASSERT_EQ(corners.size(), 4u);
  // The box runs from the caster's position to (40, 20), while the rectangle above is centred on
  // its position.
  EXPECT_EQ(corners[0].x, 0);
  EXPECT_EQ(corners[2].x, 40);
  EXPECT_EQ(corners[2].y, 20);
}

}  // namespace
}  // namespace xyl::test

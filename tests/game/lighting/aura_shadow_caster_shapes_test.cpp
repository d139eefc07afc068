// The caster outlines: the points, distances, directions and shadow length each shape leaves on the
// instance, the rotation from the outline as built, and what a later, smaller shape leaves behind.
#include <cmath>
#include <string>
#include <vector>

#include "tests/game/lighting/AuraShadowGame.h"

namespace xyl::test {
namespace {

// Runs the caster scripts on one test instance and checks the points, distances, directions and
// shadow length they leave there. An Init script starts a new outline, Poly_Add_Point appends to a
// polygon, and Rotate turns the outline as it was built. Expected points are offsets from the
// caster, compared by ExpectOutline after it has matched the count. The parametrised suite at the
// end covers calls with too few arguments, each in a fresh fixture.
struct Point {
  double x, y;
};

class ShadowCasterShapesTest : public AuraShadowTest {
 protected:
  // The game has to be loaded before the caster can be created. The caster stands away from (0,
  // 0), so a script that stored room positions in place of offsets would fail.
  void SetUp() override {
    LoadAuraGame();
    caster = game.Create("obj_test_caster", 100, 50);
  }
  // Runs the script as the caster, so the variables the script sets are the ones the tests then
  // read from it.
  Value Run(const std::string& script, const std::vector<Value>& arguments) {
    return game.RunScript(script, arguments, caster);
  }
  // The default tolerance of 0 asks for exact equality. A wrong count ends this helper before it
  // reads entries that may not exist, but the calling test carries on.
  void ExpectOutline(const std::vector<Point>& points, double tolerance = 0) {
    ASSERT_EQ(Real(caster, "aura_shadow_points"), points.size());
    for (size_t k = 0; k < points.size(); ++k) {
      EXPECT_NEAR(Element(caster, "aura_shadow_x", k), points[k].x, tolerance) << "point " << k;
      EXPECT_NEAR(Element(caster, "aura_shadow_y", k), points[k].y, tolerance) << "point " << k;
    }
  }
  CInstance* caster = nullptr;
};

TEST_F(ShadowCasterShapesTest, EachShapeLeavesItsPointsAndShadowLength) {
  // The length is the script's optional last argument, and 100000 is what a caster gets when it is
  // left out.
  struct Row {
    const char* script;
    std::vector<Value> arguments;
    std::vector<Point> points;
    double length;
  };
  // The caster's sprite is 20 x 20 from its top-left corner: its box starts at its position.
  const Row rows[] = {
      {"Aura_Shadow_Caster_Box_Init", {}, {{0, 0}, {20, 0}, {20, 20}, {0, 20}}, 100000},
      {"Aura_Shadow_Caster_Box_Init", {500}, {{0, 0}, {20, 0}, {20, 20}, {0, 20}}, 500},
      {"Aura_Shadow_Caster_Rect_Init", {8, 4}, {{-8, -4}, {8, -4}, {8, 4}, {-8, 4}}, 100000},
      {"Aura_Shadow_Caster_Rect_Init", {8, 4, 250}, {{-8, -4}, {8, -4}, {8, 4}, {-8, 4}}, 250},
      // The zero coordinates come out exact through the snapping of the length-direction pair.
      {"Aura_Shadow_Caster_Circle_Init", {4, 10}, {{10, 0}, {0, -10}, {-10, 0}, {0, 10}, {10, 0}}, 100000},
      {"Aura_Shadow_Caster_Circle_Init", {4, 10, 75}, {{10, 0}, {0, -10}, {-10, 0}, {0, 10}, {10, 0}}, 75},
      {"Aura_Shadow_Caster_Poly_Init", {}, {}, 100000},
      {"Aura_Shadow_Caster_Poly_Init", {40}, {}, 40},
  };
  // The rows share one caster with no reset between them, so each Init must also replace the
  // former count and length. The first polygon row, for instance, has to bring the circle's five
  // points down to none and its length from 75 back to 100000.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.script + std::string(" with ") + std::to_string(row.arguments.size()) + " arguments");
    EXPECT_EQ(Run(row.script, row.arguments).real(), 0);
    ExpectOutline(row.points);
    EXPECT_EQ(Real(caster, "aura_shadow_length"), row.length);
  }
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(ShadowCasterShapesTest, EachPointKeepsItsDistanceAndDirectionFromTheOrigin) {
  Run("Aura_Shadow_Caster_Rect_Init", {10, 10});
  // Corner 0 is (-10, -10), up and to the left, hence 135 degrees, with 0 pointing right and 90
  // up. Its distance is the root of 100 + 100.
  const double directions[4] = {135, 45, 315, 225};  // counter-clockwise on screen, y down
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(Element(caster, "aura_shadow_xylen", k), std::sqrt(200.0), 1e-5) << k;
    EXPECT_NEAR(Element(caster, "aura_shadow_xydir", k), directions[k], 1e-4) << k;
  }
  Run("Aura_Shadow_Caster_Box_Init", {});
  // The box's first point lies on the origin, where a direction has no meaning, so only its
  // distance is checked. Point 2 is (20, 20), at the root of 800 and 315 degrees, and point 3 is
  // (0, 20), straight down at 270.
  EXPECT_EQ(Element(caster, "aura_shadow_xylen", 0), 0);
  EXPECT_NEAR(Element(caster, "aura_shadow_xylen", 2), std::sqrt(800.0), 1e-5);
  EXPECT_NEAR(Element(caster, "aura_shadow_xydir", 2), 315, 1e-4);
  EXPECT_NEAR(Element(caster, "aura_shadow_xydir", 3), 270, 1e-4);
}

TEST_F(ShadowCasterShapesTest, ThirtySegmentsGiveThirtyOnePointsTheLastOnTheFirst) {
  Run("Aura_Shadow_Caster_Circle_Init", {30, 50});
  ASSERT_EQ(Real(caster, "aura_shadow_points"), 31);
  for (int k = 0; k < 31; ++k) {
    // Thirty segments of 360 degrees are 12 degrees each, so point 30 falls on 360, the direction
    // of point 0. The sine is negated for y because y grows downwards.
    const double a = k * 12.0 * M_PI / 180;
    EXPECT_NEAR(Element(caster, "aura_shadow_x", k), 50 * std::cos(a), 1e-4) << k;
    EXPECT_NEAR(Element(caster, "aura_shadow_y", k), -50 * std::sin(a), 1e-4) << k;
    EXPECT_NEAR(Element(caster, "aura_shadow_xylen", k), 50, 1e-4) << k;
  }
  EXPECT_NEAR(Element(caster, "aura_shadow_x", 30), Element(caster, "aura_shadow_x", 0), 1e-4);
  EXPECT_NEAR(Element(caster, "aura_shadow_y", 30), Element(caster, "aura_shadow_y", 0), 1e-4);
}

TEST_F(ShadowCasterShapesTest, ACircleWithoutPositiveSegmentsHasNoOutlineInsteadOfNeverEnding) {
  for (double segments : {0.0, -4.0}) {
    SCOPED_TRACE(segments);
    // The rectangle leaves a count of 4 first, so a count of 0 afterwards can only come from the
    // circle script. The length of 300 is stored even though there is no outline.
    Run("Aura_Shadow_Caster_Rect_Init", {8, 4});
    Run("Aura_Shadow_Caster_Circle_Init", {segments, 10, 300});
    EXPECT_EQ(Real(caster, "aura_shadow_points"), 0);
    EXPECT_EQ(Real(caster, "aura_shadow_length"), 300);
  }
}

TEST_F(ShadowCasterShapesTest, RotationTurnsTheOutlineAsBuiltAndKeepsItsRecord) {
  Run("Aura_Shadow_Caster_Rect_Init", {8, 4, 250});
  // Corner (-8, -4) was built at 153.4349 degrees and a distance of about 8.944. A turn of 90 puts
  // it at 243.4349 degrees, which is (-4, 8).
  Run("Aura_Shadow_Caster_Rotate", {90});
  // A quarter turn counter-clockwise on screen, y growing downwards.
  ExpectOutline({{-4, 8}, {-4, -8}, {4, -8}, {4, 8}}, 1e-4);
  Run("Aura_Shadow_Caster_Rotate", {90});
  ExpectOutline({{-4, 8}, {-4, -8}, {4, -8}, {4, 8}}, 1e-4);  // absolute, not added to the last one
  EXPECT_NEAR(Element(caster, "aura_shadow_xydir", 0), 153.4349, 1e-3) << "the record stays as built";
  EXPECT_EQ(Real(caster, "aura_shadow_length"), 250);
  // An angle of 0 brings the built outline back, so turning must not overwrite what it starts
  // from.
  Run("Aura_Shadow_Caster_Rotate", {0});
  ExpectOutline({{-8, -4}, {8, -4}, {8, 4}, {-8, 4}}, 1e-4);
}

TEST_F(ShadowCasterShapesTest, APolygonGrowsPointByPointInTheOrderGiven) {
  Run("Aura_Shadow_Caster_Poly_Init", {});
  EXPECT_EQ(Real(caster, "aura_shadow_points"), 0);
  Run("Aura_Shadow_Caster_Poly_Add_Point", {0, -16});
  ExpectOutline({{0, -16}});
  // The point (0, -16) is straight up, so its distance is 16 and its direction 90.
  EXPECT_EQ(Element(caster, "aura_shadow_xylen", 0), 16);
  EXPECT_NEAR(Element(caster, "aura_shadow_xydir", 0), 90, 1e-5);
  Run("Aura_Shadow_Caster_Poly_Add_Point", {12, 5});
  Run("Aura_Shadow_Caster_Poly_Add_Point", {-3, 7});
  ExpectOutline({{0, -16}, {12, 5}, {-3, 7}});
  // The sides 12 and 5 give a distance of exactly 13, so no tolerance is needed.
  EXPECT_EQ(Element(caster, "aura_shadow_xylen", 1), 13);
}

TEST_F(ShadowCasterShapesTest, ASmallerShapeLeavesTheOldEntriesBeyondItsCount) {
  Run("Aura_Shadow_Caster_Circle_Init", {4, 10});
  Run("Aura_Shadow_Caster_Rect_Init", {8, 4});
  EXPECT_EQ(Real(caster, "aura_shadow_points"), 4);
  // Four segments wrote five points and the rectangle overwrote only the first four, so entry 4 is
  // still the circle's closing point (10, 0). Code that reads the arrays must stop at
  // aura_shadow_points.
  EXPECT_EQ(Element(caster, "aura_shadow_x", 4), 10);
  Run("Aura_Shadow_Caster_Poly_Init", {});
  // Starting a polygon sets the count to 0 but leaves the rectangle's first x of -8 in place until
  // a point is added over it.
  EXPECT_EQ(Element(caster, "aura_shadow_x", 0), -8) << "a polygon start keeps the arrays";
}

// A missing argument is fatal: each case runs in a game of its own.
struct MissingArgument {
  const char* script;
  std::vector<Value> arguments;
  const char* error;
};

class ShadowCasterArgumentTest : public AuraShadowTest, public ::testing::WithParamInterface<MissingArgument> {};

TEST_P(ShadowCasterArgumentTest, AMissingRequiredArgumentIsTheRuntimesArgumentError) {
  LoadAuraGame();
  CInstance* caster = game.Create("obj_test_caster", 100, 50);
  // A valid outline is built first, so Rotate and Poly_Add_Point have arrays to work on and the
  // missing argument is the only thing left to fail.
  game.RunScript("Aura_Shadow_Caster_Rect_Init", {8, 4}, caster);
  game.RunScript(GetParam().script, GetParam().arguments, caster);
  // The error is searched for as a part of the message, so other text around it does not matter.
  EXPECT_NE(game.LastError().find(GetParam().error), std::string::npos) << game.LastError();
}

// Indexes count from 0 and name the first argument that is absent: the circle given only its
// segments lacks index 1, the radius.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ShadowCasterArgumentTest,
    ::testing::Values(MissingArgument{"Aura_Shadow_Caster_Circle_Init", {}, "referencing argument index out of range 0"},
                      MissingArgument{"Aura_Shadow_Caster_Circle_Init", {8}, "referencing argument index out of range 1"},
                      MissingArgument{"Aura_Shadow_Caster_Rect_Init", {8}, "referencing argument index out of range 1"},
                      MissingArgument{"Aura_Shadow_Caster_Poly_Add_Point", {3}, "referencing argument index out of range 1"},
                      MissingArgument{"Aura_Shadow_Caster_Rotate", {}, "referencing argument index out of range 0"}));

}  // namespace
}  // namespace xyl::test

/*
 * Checks how an instance's bounding box follows from its sprite, position, scale and angle, and
 * how instance pairs and point, rectangle, line and ellipse queries are answered from that box, a
 * turned rectangle or pixel masks. The instance tests share one order: LoadAndBuild sets up the
 * object, a sprite is added and given masks if needed, Make places an instance, then the setters
 * and queries run. A test that turns or scales an instance and reads the edges itself calls
 * Instance_RefreshBoundingBox in between. The rounding and ellipse point rules are tested as plain
 * functions, without a world.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "runner/Animation/Skeleton.h"
#include "runner/Function/CollisionFixture.h"

namespace collision_b_box_test {

// One float rounded under a pair of option flags: tree and nearest go to SetFlags, and expected is
// the resulting pixel edge.
struct RoundCase {
  const char* name;
  bool tree;
  bool nearest;
  float value;
  int32_t expected;
};

// The option bits are global, so they are saved and put back around each case; otherwise the flags
// of one case would decide the rounding in tests that run later.
class BBoxRoundTest : public ::testing::TestWithParam<RoundCase> {
 protected:
  void SetUp() override { saved_ = g_Options.bits; }
  void TearDown() override { g_Options.bits = saved_; }
  uint32_t saved_ = 0;
};

TEST_P(BBoxRoundTest, FollowsTheOptionFlags) {
  const RoundCase& c = GetParam();
  // SetFlags is called on the class because this fixture derives from gtest's own base and has no
  // CollisionTest object.
  CollisionTest::SetFlags(c.tree, c.nearest);
  EXPECT_EQ(Collision_Round(c.value), c.expected);
}

// Truncation needs tree on and nearest off: 10.7 then gives 10 and -10.7 gives -10. The other
// combinations round to nearest with ties to the even number, so 10.5 gives 10 but 11.5 gives 12.
// Values that no int32 can hold have fixed answers as well: 1e20 becomes INT32_MAX and NaN becomes
// 0.
INSTANTIATE_TEST_SUITE_P(
    Rule, BBoxRoundTest,
    ::testing::Values(RoundCase{"TruncPositive", true, false, 10.7f, 10}, RoundCase{"TruncNegative", true, false, -10.7f, -10},
                      RoundCase{"NearestPositive", true, true, 10.7f, 11}, RoundCase{"NearestNegative", true, true, -10.7f, -11},
                      RoundCase{"HalfToEvenDown", true, true, 10.5f, 10}, RoundCase{"HalfToEvenUp", true, true, 11.5f, 12},
                      RoundCase{"TreeOffRoundsToNearest", false, false, 10.7f, 11},
                      RoundCase{"TreeOffHalfToEven", false, false, 10.5f, 10},
                      RoundCase{"HugeSaturates", false, false, 1e20f, INT32_MAX},
                      RoundCase{"NaNIsZero", false, false, std::numeric_limits<float>::quiet_NaN(), 0}),
    [](const ::testing::TestParamInfo<RoundCase>& info) { return std::string(info.param.name); });

}  // namespace collision_b_box_test

using BBoxTest = CollisionTest;

// The left edge is 100 - 8 = 92 and the right edge is 92 + 16 - 1 = 107, the last pixel covered
// rather than the one after it. The same steps from y 50 give 42 and 57. The refresh also has to
// clear the stale flag.
TEST_F(BBoxTest, UnrotatedBoxFromSpriteBoxOriginAndPosition) {
  LoadAndBuild({Obj("o")});
  const int32_t s = AddSprite(16, 16, 8, 8, {0, 0, 15, 15});
  CInstance* a = Make(0, 100, 50, s);
  Instance_RefreshBoundingBox(a);
  EXPECT_EQ(a->bbox_left, 92);
  EXPECT_EQ(a->bbox_top, 42);
  EXPECT_EQ(a->bbox_right, 107);
  EXPECT_EQ(a->bbox_bottom, 57);
  EXPECT_FALSE(a->HasFlag(INSTANCE_BBOX_STALE));
}

// The order matters: taking one off the right edge before the swap would turn 100 and 84 into
// 83..100, a box one pixel too wide on each side of the expected 84..99.
TEST_F(BBoxTest, NegativeScaleSwapsEdgesBeforeTheRightEdgeLosesOne) {
  LoadAndBuild({Obj("o")});
  const int32_t s = AddSprite(16, 8, 0, 0, {0, 0, 15, 7});
  CInstance* a = Make(0, 100, 50, s);
  a->SetImageXScale(-1.0f);
  a->SetImageYScale(-2.0f);
  Instance_RefreshBoundingBox(a);
  // left 100, right 100 - 16 = 84: swapped to 84..100, then 99; top 50, bottom 34: 34..49.
  EXPECT_EQ(a->bbox_left, 84);
  EXPECT_EQ(a->bbox_right, 99);
  EXPECT_EQ(a->bbox_top, 34);
  EXPECT_EQ(a->bbox_bottom, 49);
}

// Both angles look the same on screen, but the box code chooses its formula by comparing the angle
// with 0, so the two boxes may differ by a pixel.
TEST_F(BBoxTest, AngleExactlyZeroIsUnrotatedButThreeSixtyTakesTheRotatedFormula) {
  LoadAndBuild({Obj("o")});
  const int32_t s = AddSprite(16, 16, 8, 8, {0, 0, 15, 15});
  CInstance* a = Make(0, 100, 100, s);
  a->SetImageXScale(1.3f);
  Instance_RefreshBoundingBox(a);
  // Unrotated: left R(89.6) = 90, right R(20.8 + 90) - 1 = 110.
  EXPECT_EQ(a->bbox_left, 90);
  EXPECT_EQ(a->bbox_right, 110);
  // The unrotated formula adds the scaled width 16 * 1.3 = 20.8 to the left edge already rounded
  // to 90, while the rotated one rounds the far corner directly from the position. Normalising 360
  // to 0 would lose this difference.
  a->SetImageAngle(360.0f);
  Instance_RefreshBoundingBox(a);
  // Rotated: right R(100 + 10.4) - 1 = 109.
  EXPECT_EQ(a->bbox_left, 90);
  EXPECT_EQ(a->bbox_right, 109);
}

// Positive angles turn counterclockwise with y pointing down, so the sprite's width of 16 goes
// upwards from y 100, giving rows 84..99, and its height of 8 goes to the right, giving columns
// 100..107.
TEST_F(BBoxTest, QuarterTurnStandsTheBoxUpAboveThePosition) {
  LoadAndBuild({Obj("o")});
  const int32_t s = AddSprite(16, 8, 0, 0, {0, 0, 15, 7});
  CInstance* a = Make(0, 100, 100, s);
  a->SetImageAngle(90.0f);
  Instance_RefreshBoundingBox(a);
  EXPECT_EQ(a->bbox_left, 100);
  EXPECT_EQ(a->bbox_right, 107);
  EXPECT_EQ(a->bbox_top, 84);
  EXPECT_EQ(a->bbox_bottom, 99);
}

// Without a sprite the box is the position cut towards zero: 10.9 gives 10 and -3.9 gives -3, not
// -4.
TEST_F(BBoxTest, NoCollisionSpriteGivesOnePixelBoxAndNoCollisionEvenWithItself) {
  LoadAndBuild({Obj("o")});
  CInstance* a = Make(0, 10.9f, -3.9f);
  CInstance* b = Make(0, 10.9f, -3.9f);
  Instance_RefreshBoundingBox(a);
  EXPECT_EQ(a->bbox_left, 10);
  EXPECT_EQ(a->bbox_right, 10);
  EXPECT_EQ(a->bbox_top, -3);
  EXPECT_EQ(a->bbox_bottom, -3);
  // The boxes are identical here, so overlap alone would answer true; the missing sprite has to
  // decide first.
  EXPECT_FALSE(Collision_Instance(a, a, true));
  EXPECT_FALSE(Collision_Instance(a, b, false));
}

// Position of a second 10 by 10 block relative to one at the origin, and whether the two collide.
struct TouchCase {
  const char* name;
  float bx;
  float by;
  bool collide;
};

// The parameter comes in through WithParamInterface because CollisionTest already brings gtest's
// Test base; TestWithParam would add a second one.
class BBoxTouchTest : public CollisionTest, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(BBoxTouchTest, EdgesAreInclusive) {
  LoadAndBuild({Obj("o")});
  const int32_t s = AddBlock(10, 10);
  CInstance* a = Make(0, 0, 0, s);  // box 0..9
  CInstance* b = Make(0, GetParam().bx, GetParam().by, s);
  // Asked in both argument orders and with both values of the precise switch, none of which may
  // change the answer for rectangle sprites.
  EXPECT_EQ(Collision_Instance(a, b, true), GetParam().collide);
  EXPECT_EQ(Collision_Instance(b, a, false), GetParam().collide);
}

// Edges are the last covered pixels: a block at 9 covers 9..18 and shares column 9 with 0..9,
// while one at 10 starts just past it. On the other side -9 covers -9..0 and shares pixel 0, but
// -10 ends at -1.
INSTANTIATE_TEST_SUITE_P(Boxes, BBoxTouchTest,
                         ::testing::Values(TouchCase{"ShareRightEdgePixel", 9, 0, true},
                                           TouchCase{"OnePixelApartRight", 10, 0, false},
                                           TouchCase{"ShareBottomEdgePixel", 0, 9, true},
                                           TouchCase{"OnePixelApartBelow", 0, 10, false},
                                           TouchCase{"ShareCornerPixel", -9, -9, true},
                                           TouchCase{"DiagonalApart", -10, -10, false}),
                         [](const ::testing::TestParamInfo<TouchCase>& info) { return std::string(info.param.name); });

TEST_F(BBoxTest, PreciseSwitchWithRectangleSpritesAnswersFromBoxes) {
  LoadAndBuild({Obj("o")});
  const int32_t s = AddBlock(4, 4);
  SetMasks(s, {{"#...", "....", "....", "...."}});  // masks are ignored for a rectangle kind
  CInstance* a = Make(0, 0, 0, s);
  CInstance* b = Make(0, 3, 3, s);
  // The boxes share the single pixel (3,3), where a's mask is empty, so a mask test would answer
  // false.
  EXPECT_TRUE(Collision_Instance(a, b, true));
}

TEST_F(BBoxTest, PreciseKindTestsMasksOnlyWhenAskedTo) {
  LoadAndBuild({Obj("o")});
  const int32_t s = AddBlock(4, 4, kSpriteCollision_Precise);
  SetMasks(s, {{"#...", "....", "....", "...#"}});
  CInstance* a = Make(0, 0, 0, s);
  CInstance* b = Make(0, 2, 2, s);  // overlap 2..3: a's solid (3,3), b's solid (2,2)
  // With the switch off the masks stay unread even for a precise sprite, and the overlapping boxes
  // are enough.
  EXPECT_TRUE(Collision_Instance(a, b, false));
  EXPECT_FALSE(Collision_Instance(a, b, true));
  // The boxes now share just (3,3), so this one pixel pair decides the precise answer.
  b->SetPosition(3, 3);  // b's (0,0) pixel lands on a's (3,3)
  EXPECT_TRUE(Collision_Instance(a, b, true));
}

// The boxes 0..3 and 1..4 overlap and (2,2) lies in b's box, which leaves the dead flag as the
// reason for both refusals.
TEST_F(BBoxTest, DeadInstancesNeverCollide) {
  LoadAndBuild({Obj("o")});
  const int32_t s = AddBlock(4, 4);
  CInstance* a = Make(0, 0, 0, s);
  CInstance* b = Make(0, 1, 1, s);
  b->instanceFlags |= INSTANCE_DEAD;
  EXPECT_FALSE(Collision_Instance(a, b, false));
  EXPECT_FALSE(Instance_ContainsPoint(b, 2, 2, false));
}

TEST_F(BBoxTest, RotatedRectangleKindRejectsBoxOverlapOutsideTheTurnedRectangle) {
  LoadAndBuild({Obj("o")});
  const int32_t s = AddSprite(40, 2, 20, 1, {0, 0, 39, 1}, kSpriteCollision_RotatedRect);
  CInstance* a = Make(0, 100, 100, s);
  // Half the length, 20, and half the height, 1, reach (20 + 1) * 0.7071 = 14.85 from the position
  // on both axes. The box is therefore about 30 pixels square, while the bar fills just a thin
  // diagonal of it.
  a->SetImageAngle(45.0f);
  Instance_RefreshBoundingBox(a);
  // The bar runs from the box's bottom-left to its top-right: the top-left corner is box only.
  const float l = static_cast<float>(a->bbox_left);
  const float t = static_cast<float>(a->bbox_top);
  EXPECT_FALSE(Instance_CollideRectangle(a, l, t, l + 2, t + 2, false));
  EXPECT_FALSE(Instance_ContainsPoint(a, l + 1, t + 1, false));
  EXPECT_TRUE(Instance_ContainsPoint(a, 100, 100, false));
  EXPECT_TRUE(Instance_CollideRectangle(a, 98, 98, 102, 102, false));
}

TEST_F(BBoxTest, PointOnOrientedBoxEdgeIsOutside) {
  // The x values of the four corners come first, then the y values, going round the square (0,0),
  // (10,0), (10,10), (0,10).
  const OrientedBox box = {{0, 10, 10, 0}, {0, 0, 10, 10}};
  EXPECT_TRUE(OrientedBox_HitsPoint(box, 5, 5));
  EXPECT_FALSE(OrientedBox_HitsPoint(box, 0, 5));
  EXPECT_FALSE(OrientedBox_HitsPoint(box, 5, 10));
  const OrientedBox touching = {{10, 20, 20, 10}, {0, 0, 10, 10}};
  // The boxes share the edge x = 10. Touching counts as apart here, unlike the inclusive pixel
  // edges of the axis-aligned boxes.
  EXPECT_FALSE(OrientedBox_Overlap(box, touching));
  const OrientedBox flat = {{0, 0, 0, 0}, {0, 0, 0, 0}};  // a zero scale
  EXPECT_FALSE(OrientedBox_Overlap(box, flat));
  // Ends at the centre, so it crosses the left edge; the next segment runs at y 12, past the edge
  // at 10.
  EXPECT_TRUE(OrientedBox_HitsSegment(box, -5, 5, 5, 5));
  EXPECT_FALSE(OrientedBox_HitsSegment(box, -5, 12, 15, 12));
}

// A query rectangle without width or height is a point or a segment; against a rotated-rectangle
// sprite it must answer as the same query does against the turned rectangle's area.
struct FlatQueryCase {
  // The sprite's kind, its angle and horizontal scale, then two opposite corners of the query.
  // Equal x or equal y makes the query a segment, and both equal make it a point.
  const char* name;
  int32_t kind;
  float angle;
  float xscale;
  float x1, y1, x2, y2;
  bool hit;
};

class BBoxFlatQueryTest : public CollisionTest, public ::testing::WithParamInterface<FlatQueryCase> {};

TEST_P(BBoxFlatQueryTest, MeetsTheTurnedRectangle) {
  const FlatQueryCase& c = GetParam();
  LoadAndBuild({Obj("o")});
  // The origin at the middle puts the sprite's edges 5 to either side of the position. The turned
  // rectangle is moved back by half a pixel, which is why its span starts at 94.5 and not 95.
  const int32_t s = AddSprite(10, 10, 5, 5, {0, 0, 9, 9}, c.kind);
  CInstance* a = Make(0, 100, 100, s);
  a->SetImageAngle(c.angle);
  a->SetImageXScale(c.xscale);
  EXPECT_EQ(Instance_CollideRectangle(a, c.x1, c.y1, c.x2, c.y2, false), c.hit);
  EXPECT_EQ(Instance_CollideRectangle(a, c.x2, c.y2, c.x1, c.y1, false), c.hit) << "corners in either order";
  // A query with both corners equal is the same question as the point test, so the two functions
  // must not disagree.
  if (c.x1 == c.x2 && c.y1 == c.y2) {
    EXPECT_EQ(Instance_ContainsPoint(a, c.x1, c.y1, false), c.hit) << "the point test agrees";
  }
}

// At angle 0 the turned rectangle spans 94.5..104.5 on both axes (the box 95..104); at 45 degrees it
// is a diamond about (99.5, 99.5) reaching 7.07 along each axis (the box 93..106).
INSTANTIATE_TEST_SUITE_P(
    Shapes, BBoxFlatQueryTest,
    ::testing::Values(
        FlatQueryCase{"PointInsideUnturned", kSpriteCollision_RotatedRect, 0, 1, 100, 100, 100, 100, true},
        FlatQueryCase{"PointOnEdgeIsOutside", kSpriteCollision_RotatedRect, 0, 1, 104.5f, 100, 104.5f, 100, false},
        FlatQueryCase{"PointPastEdgeInBox", kSpriteCollision_RotatedRect, 0, 1, 104.7f, 100, 104.7f, 100, false},
        FlatQueryCase{"PointInsideTurned", kSpriteCollision_RotatedRect, 45, 1, 105, 100, 105, 100, true},
        FlatQueryCase{"PointInBoxCornerOutsideTurned", kSpriteCollision_RotatedRect, 45, 1, 94, 94, 94, 94, false},
        FlatQueryCase{"VerticalSegmentCrosses", kSpriteCollision_RotatedRect, 45, 1, 100, 95, 100, 105, true},
        FlatQueryCase{"VerticalSegmentMisses", kSpriteCollision_RotatedRect, 45, 1, 94, 93, 94, 95, false},
        FlatQueryCase{"HorizontalSegmentCrosses", kSpriteCollision_RotatedRect, 45, 1, 95, 100, 105, 100, true},
        FlatQueryCase{"HorizontalSegmentMisses", kSpriteCollision_RotatedRect, 45, 1, 93, 94, 95, 94, false},
        FlatQueryCase{"SegmentAlongUnturnedEdgeIsOutside", kSpriteCollision_RotatedRect, 0, 1, 104.5f, 96, 104.5f,
                      103, false},
        FlatQueryCase{"ZeroScaleInstanceStillMeetsNothing", kSpriteCollision_RotatedRect, 45, 0, 100, 100, 100, 100,
                      false},
        FlatQueryCase{"AreaRectangleTurned", kSpriteCollision_RotatedRect, 45, 1, 98, 98, 102, 102, true},
        FlatQueryCase{"AxisAlignedKindPoint", kSpriteCollision_Rectangle, 0, 1, 100, 100, 100, 100, true},
        FlatQueryCase{"AxisAlignedKindSegment", kSpriteCollision_Rectangle, 0, 1, 100, 95, 100, 104, true}),
    [](const ::testing::TestParamInfo<FlatQueryCase>& info) { return std::string(info.param.name); });

// A point tested against the ellipse that fills rect, whose edges are whole pixels and may
// coincide.
struct EllipsePointCase {
  const char* name;
  CollisionRect rect;
  int32_t px;
  int32_t py;
  bool inside;
};

class BBoxEllipsePointTest : public ::testing::TestWithParam<EllipsePointCase> {};

TEST_P(BBoxEllipsePointTest, NeverDividesByAZeroHalfAxis) {
  const EllipsePointCase& c = GetParam();
  EXPECT_EQ(Geom_PointInEllipse(c.rect, c.px, c.py), c.inside);
}

// The curve itself counts as inside: (10,5) lies exactly one half-axis from the centre, while the
// corner (0,0) gives 1 + 1 = 2, beyond the limit of 1. A span of one pixel such as 4..5 halves to
// 0 in integers, so it needs an answer without the division, as a zero span does. The widest edges
// are included because their difference does not fit in an int32.
INSTANTIATE_TEST_SUITE_P(
    Rule, BBoxEllipsePointTest,
    ::testing::Values(EllipsePointCase{"Centre", {0, 0, 10, 10}, 5, 5, true},
                      EllipsePointCase{"Corner", {0, 0, 10, 10}, 0, 0, false},
                      EllipsePointCase{"OnAxisEnd", {0, 0, 10, 10}, 10, 5, true},
                      EllipsePointCase{"OnePixelSpanInside", {4, 0, 5, 10}, 5, 5, true},
                      EllipsePointCase{"OnePixelSpanOutside", {4, 0, 5, 10}, 6, 5, false},
                      EllipsePointCase{"ZeroWidthOnColumn", {4, 0, 4, 10}, 4, 9, true},
                      EllipsePointCase{"ZeroWidthBeyondEnd", {4, 0, 4, 10}, 4, 11, false},
                      EllipsePointCase{"ZeroBothOnPoint", {4, 4, 4, 4}, 4, 4, true},
                      EllipsePointCase{"ZeroBothOff", {4, 4, 4, 4}, 5, 4, false},
                      EllipsePointCase{"ExtremeEdgesNoOverflow", {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, 0, 0, true}),
    [](const ::testing::TestParamInfo<EllipsePointCase>& info) { return std::string(info.param.name); });

// Both y values of the first query round to 9, the block's last row. In the second, 10.2 is past
// the block's lower end at 10.
TEST_F(BBoxTest, FlatEllipseIsTestedAsItsRectangle) {
  LoadAndBuild({Obj("o")});
  const int32_t s = AddBlock(10, 10);
  CInstance* a = Make(0, 0, 0, s);
  // Less than a pixel tall after rounding: the rectangle test answers (the corner rule would not).
  EXPECT_TRUE(Instance_CollideEllipse(a, -20, 9.2f, 0.5f, 9.4f, false));
  EXPECT_FALSE(Instance_CollideEllipse(a, -20, 10.2f, 0.5f, 10.4f, false));
  // A true ellipse whose box reaches the instance box's corner but whose curve does not.
  EXPECT_FALSE(Instance_CollideEllipse(a, -20, -20, 1, 1, false));
  // The centre (0,0) lies in the block's box. In the query before it, the corner (0,0) is 9.5 /
  // 10.5 = 0.90 half-axes away on both axes, and 0.82 + 0.82 is more than 1.
  EXPECT_TRUE(Instance_CollideEllipse(a, -10, -10, 10, 10, false));
}

TEST_F(BBoxTest, LineIsClippedToTheBoxBeforeTheYTest) {
  LoadAndBuild({Obj("o")});
  const int32_t s = AddBlock(10, 10);
  CInstance* a = Make(0, 10, 10, s);  // box 10..19
  EXPECT_TRUE(Instance_CollideLine(a, 0, 0, 30, 30, false));
  // The same segment with its ends exchanged; the answer must not depend on the drawing direction.
  EXPECT_TRUE(Instance_CollideLine(a, 30, 30, 0, 0, false));
  EXPECT_FALSE(Instance_CollideLine(a, 0, 0, 30, 5, false));  // passes above the box
  EXPECT_FALSE(Instance_CollideLine(a, 0, 25, 30, 40, false));
  // A vertical line has no slope to clip by. Column 15 lies within 10..19, and its ends at y 0 and
  // 40 straddle the box.
  EXPECT_TRUE(Instance_CollideLine(a, 15, 0, 15, 40, false));
}

TEST_F(BBoxTest, PreciseShapeTestsReadTheMask) {
  LoadAndBuild({Obj("o")});
  const int32_t s = AddBlock(4, 4, kSpriteCollision_Precise);
  // Placed at (10,10), the solid pixels are (10,10), (11,11), (12,12) and (13,13).
  SetMasks(s, {{"#...", ".#..", "..#.", "...#"}});
  CInstance* a = Make(0, 10, 10, s);
  EXPECT_TRUE(Instance_ContainsPoint(a, 11, 11, true));
  EXPECT_FALSE(Instance_ContainsPoint(a, 12, 11, true));
  EXPECT_TRUE(Instance_ContainsPoint(a, 12, 11, false));
  // Columns 12..13 of rows 10..11 are empty in the mask. One more row, in the third query, takes
  // in the solid pixel (12,12).
  EXPECT_FALSE(Instance_CollideRectangle(a, 12, 10, 13, 11, true));
  EXPECT_TRUE(Instance_CollideRectangle(a, 12, 10, 13, 11, false));
  EXPECT_TRUE(Instance_CollideRectangle(a, 12, 10, 13, 12, true));
  EXPECT_TRUE(Instance_CollideLine(a, 9, 9, 20, 20, true));
  // Beside the diagonal: only the box is hit.
  EXPECT_FALSE(Instance_CollideLine(a, 11, 10, 13, 10, true));
  EXPECT_TRUE(Instance_CollideLine(a, 11, 10, 13, 10, false));
}

// An image_index without an int32 truncation (past the range, endless, NaN) is drawn as frame 0,
// so it collides as frame 0 too: here the only frame with solid pixels.
TEST_F(BBoxTest, AFrameOutsideTheInt32RangeCollidesAsTheFrameItShows) {
  LoadAndBuild({Obj("o")});
  const int32_t s = AddSprite(4, 4, 0, 0, {0, 0, 3, 3}, kSpriteCollision_Precise, 3);
  SetMasks(s, {{"####", "####", "####", "####"}, {"....", "....", "....", "...."}, {"....", "....", "....", "...."}});
  const int32_t dot = AddBlock(1, 1, kSpriteCollision_Precise);
  SetMasks(dot, {{"#"}});
  CInstance* a = Make(0, 10, 10, s);
  CInstance* d = Make(0, 11, 12, dot);
  const float inf = std::numeric_limits<float>::infinity();
  // 3.0e9 is already past the int32 limit of 2147483647. The plain 0 at the end is the reference
  // the others must match.
  for (const float index : {3.0e9f, -3.0e9f, 1.0e20f, inf, -inf, std::numeric_limits<float>::quiet_NaN(), 0.0f}) {
    SCOPED_TRACE(index);
    a->image_index = index;
    EXPECT_TRUE(Instance_ContainsPoint(a, 11, 12, true));
    EXPECT_TRUE(Instance_CollideRectangle(a, 11, 11, 12, 12, true));
    EXPECT_TRUE(Instance_CollideLine(a, 9, 9, 15, 13, true));
    EXPECT_TRUE(Instance_CollideEllipse(a, 10, 10, 13, 13, true));
    EXPECT_TRUE(Collision_Instance(a, d, true));
  }
  // An index in range must still select its own mask, otherwise the loop above would pass with the
  // index ignored.
  a->image_index = 1;
  EXPECT_FALSE(Instance_ContainsPoint(a, 11, 12, true)) << "frame 1 is empty";
  EXPECT_FALSE(Collision_Instance(a, d, true));
}

// Compares two routes to one answer: at each pixel of the turned sprite's box, colliding with a
// one-pixel instance must agree with the precise point test.
TEST_F(BBoxTest, TurnedMasksMeetADotWhereverThePointTestFindsThem) {
  LoadAndBuild({Obj("o")});
  const int32_t bar = AddSprite(4, 1, 0, 0, {0, 0, 3, 0}, kSpriteCollision_Precise);
  SetMasks(bar, {{"####"}});
  // The shape has no symmetry and its origin is inside it, so a wrong mirror, turn or offset
  // changes which pixels are solid.
  const int32_t hook = AddSprite(4, 3, 1, 1, {0, 0, 3, 2}, kSpriteCollision_Precise);
  SetMasks(hook, {{"##.#", "#..#", ".###"}});
  const int32_t dot = AddSprite(1, 1, 0, 0, {0, 0, 0, 0}, kSpriteCollision_Precise);
  SetMasks(dot, {{"#"}});
  struct Turn {
    int32_t sprite;
    float angle;
    float xscale;
    float yscale;
  };
  const Turn turns[] = {{bar, 90, 1, 1},   {bar, 180, 1, 1},    {bar, 270, 1, 1},  {hook, 30, 1, 1},
                        {hook, 90, -1, 1}, {hook, 200, 1.5f, -2}, {hook, 270, -1, -1}};
  for (const Turn& t : turns) {
    CInstance* a = Make(0, 10, 10, t.sprite);
    a->SetImageAngle(t.angle);
    a->SetImageXScale(t.xscale);
    a->SetImageYScale(t.yscale);
    // The loops below take their limits from these edges, which have to reflect the angle and
    // scales just set.
    Instance_RefreshBoundingBox(a);
    int32_t hits = 0;
    for (int32_t j = a->bbox_top; j <= a->bbox_bottom; ++j) {
      for (int32_t i = a->bbox_left; i <= a->bbox_right; ++i) {
        CInstance* d = Make(0, static_cast<float>(i), static_cast<float>(j), dot);
        const bool point = Instance_ContainsPoint(a, static_cast<float>(i), static_cast<float>(j), true);
        EXPECT_EQ(Collision_Instance(a, d, true), point) << t.angle << " at " << i << "," << j;
        hits += point ? 1 : 0;
        d->instanceFlags |= INSTANCE_DEAD;
      }
    }
    // Agreement alone would also hold if both tests found nothing, so the bar's count is fixed:
    // four pixels at scale 1 stay four at quarter turns.
    if (t.sprite == bar) {
      EXPECT_EQ(hits, 4) << "every pixel of a turned solid bar is solid, angle " << t.angle;
    }
    a->instanceFlags |= INSTANCE_DEAD;
  }
  // Both dots have the same position, angle and mask, so wherever the half turn takes one pixel,
  // the other lands on it too.
  CInstance* p = Make(0, 10, 10, dot);
  CInstance* q = Make(0, 10, 10, dot);
  p->SetImageAngle(180);
  q->SetImageAngle(180);
  EXPECT_TRUE(Collision_Instance(p, q, true)) << "two dots turned alike on one pixel";
}

TEST_F(BBoxTest, ASkeletonWithoutBoundingPolygonsGivesNoBox) {
  LoadAndBuild({Obj("o")});
  const int32_t s = AddBlock(4, 4);
  CInstance* a = Make(0, 0, 0, s);
  CInstance* b = Make(0, 50, 50, s);
  CSkeletonInstance empty;  // no skeleton data: no bounds
  a->skeleton = &empty;
  // With no bounds to offer, the skeleton must report failure and leave the box to the sprite:
  // 0..3 for a, well apart from 50..53 for b.
  EXPECT_FALSE(Instance_BoxFromSkeleton(a));
  EXPECT_FALSE(Collision_Instance(a, b, false)) << "the sprite boxes are apart";
  EXPECT_EQ(a->bbox_left, 0) << "the sprite box stays";
  EXPECT_FALSE(a->HasFlag(INSTANCE_BBOX_FROM_MASK));
  // The skeleton is a local that ends with this function, while the instance lives on until the
  // fixture is torn down, so the pointer must not stay behind.
  a->skeleton = nullptr;
}

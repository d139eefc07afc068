/*
 * Calls the collision, place, position and distance built-ins by name through the function table,
 * as a script call would reach them, and checks the value, its kind, the events logged and the
 * console text. Call packs plain numbers into RValues and dispatches them; Real adds a check that
 * the answer is a real number. The tests that need a world load object definitions first, then add
 * sprites, then place instances whose ids and boxes the expectations are worked out from. The
 * value-parameterised suites run one body over tables of arguments, and two of them repeat every
 * row with the tree search on and off. Tests with script objects build their RValues by hand,
 * because Call takes only numbers and undefined.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <tuple>
#include <utility>
#include <vector>

#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Function/CollisionFixture.h"
#include "runner/Function/Function_Geometry.h"
#include "runner/Javascript/JS_Object.h"
#include "runner/Run/Run_Instance.h"
#include "runner/Support/CDS_List.h"
#include "runner/Support/DS_Registry.h"
#include "runner/Platform/ScriptObjectTestSupport.h"
#include "tests/runner/Javascript/JSTestSupport.h"

namespace geometry_test {

// One argument for Call: either a number or the undefined value. When undefined is set, Call
// ignores real.
struct GeometryArg {
  // Left implicit so that a braced list such as {5, 5, 0} becomes a vector of arguments, and so
  // that a vector can be built straight from a range of doubles.
  GeometryArg(double d) : real(d), undefined(false) {}  // NOLINT: numbers read naturally in tables
  static GeometryArg Undefined() {
    GeometryArg a(0);
    a.undefined = true;
    return a;
  }
  double real;
  bool undefined;
};

// Fixture for the whole file: the world and event log of CollisionTest with the geometry built-ins
// registered on top.
class GeometryTest : public CollisionTest {
 protected:
  void SetUp() override {
    CollisionTest::SetUp();
    Geometry_RegisterBuiltins();
  }
  void TearDown() override {
    // Undoes the registration made in SetUp before the base fixture takes the world down, so that
    // one test's function table does not carry over into the next.
    Code_Function_Free();
    CollisionTest::TearDown();
    // A test that started the standard objects ends them, with its global object, once the
    // instances are gone: code run later with the global as self would get that object.
    if (Variable_Global_Instance() != nullptr) ScriptObjectTest_ResetAll();
  }

 public:
  // Looks the built-in up by name, converts the arguments and returns whatever the built-in left
  // in the result. The optional other is what the target -2 resolves to.
  RValue Call(const char* name, CInstance* self, std::vector<GeometryArg> args, CInstance* other = nullptr) {
    int index = -1;
    EXPECT_TRUE(Code_Function_Find(name, &index)) << name;
    // Sized once and never grown: pointers keeps addresses into this vector, and a reallocation
    // would leave them dangling.
    std::vector<RValue> values(args.size());
    std::vector<RValue*> pointers;
    for (size_t i = 0; i < args.size(); ++i) {
      RValue_InitUnset(&values[i]);
      if (args[i].undefined) {
        values[i].kind = VALUE_UNDEFINED;
      } else {
        RValue_SetReal(&values[i], args[i].real);
      }
      pointers.push_back(&values[i]);
    }
    RValue result;
    RValue_InitUnset(&result);
    // Marks the result as undefined beforehand, so a built-in that returns without writing an
    // answer can be told from one that answers 0. The tests for a missing list and for too few
    // arguments depend on this.
    result.kind = VALUE_UNDEFINED;
    CallBuiltinByIndex(self, other, &result, static_cast<int>(args.size()), index, pointers.data());
    return result;
  }
  // For built-ins that answer with a real. position_meeting answers with VALUE_BOOL and would fail
  // the kind check here, so tests read it through Call(...).val.
  double Real(const char* name, CInstance* self, std::vector<GeometryArg> args) {
    RValue r = Call(name, self, std::move(args));
    EXPECT_EQ(RValue_Kind(&r), VALUE_REAL) << name;
    return r.val;
  }
};

// One row for a built-in that needs no world: its arguments in call order and the exact answer.
struct PureCase {
  const char* name;
  const char* builtin;
  std::vector<double> args;
  double expected;
};

class GeometryPureTest : public GeometryTest, public ::testing::WithParamInterface<PureCase> {};

// Runs with no self and no loaded objects, so the answer can depend on nothing but the arguments.
// The comparison is exact, since the expected values are small whole codes.
TEST_P(GeometryPureTest, Answers) {
  const PureCase& c = GetParam();
  std::vector<GeometryArg> args(c.args.begin(), c.args.end());
  EXPECT_EQ(Real(c.builtin, nullptr, args), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, GeometryPureTest,
    ::testing::Values(
        PureCase{"RectInside", "point_in_rectangle", {5, 5, 0, 0, 10, 10}, 1},
        PureCase{"RectOnEdge", "point_in_rectangle", {10, 10, 0, 0, 10, 10}, 1},
        PureCase{"RectCornersNotReordered", "point_in_rectangle", {5, 5, 10, 0, 0, 10}, 0},
        PureCase{"TriangleAtP1", "point_in_triangle", {0, 0, 0, 0, 10, 0, 0, 10}, 1},
        PureCase{"TriangleAtP2", "point_in_triangle", {10, 0, 0, 0, 10, 0, 0, 10}, 0},
        PureCase{"TriangleAtP3", "point_in_triangle", {0, 10, 0, 0, 10, 0, 0, 10}, 0},
        PureCase{"TriangleOnFarEdge", "point_in_triangle", {5, 5, 0, 0, 10, 0, 0, 10}, 0},
        PureCase{"TriangleOnNearEdge", "point_in_triangle", {5, 0, 0, 0, 10, 0, 0, 10}, 1},
        PureCase{"TriangleDegenerate", "point_in_triangle", {1, 1, 0, 0, 2, 2, 4, 4}, 0},
        PureCase{"CircleBoundary", "point_in_circle", {3, 4, 0, 0, 5}, 1},
        PureCase{"CircleOutside", "point_in_circle", {3, 4.1, 0, 0, 5}, 0},
        PureCase{"RectRectIdentical", "rectangle_in_rectangle", {0, 0, 10, 10, 0, 0, 10, 10}, 1},
        PureCase{"RectRectTouchingEdge", "rectangle_in_rectangle", {10, 0, 20, 10, 0, 0, 10, 10}, 2},
        PureCase{"RectRectApart", "rectangle_in_rectangle", {11, 0, 20, 10, 0, 0, 10, 10}, 0},
        PureCase{"RectRectUnordered", "rectangle_in_rectangle", {8, 8, 2, 2, 10, 10, 0, 0}, 1},
        PureCase{"RectTriInside", "rectangle_in_triangle", {1, 1, 2, 2, 0, 0, 10, 0, 0, 10}, 1},
        PureCase{"RectTriPartly", "rectangle_in_triangle", {4, 4, 8, 8, 0, 0, 10, 0, 0, 10}, 2},
        PureCase{"RectTriSpanning", "rectangle_in_triangle", {-5, 2, 20, 3, 0, 0, 10, 0, 0, 10}, 2},
        PureCase{"RectTriApart", "rectangle_in_triangle", {8, 8, 9, 9, 0, 0, 10, 0, 0, 10}, 0},
        PureCase{"RectTriHoldsTheTriangle", "rectangle_in_triangle", {-5, -5, 20, 20, 0, 0, 10, 0, 0, 10}, 2},
        PureCase{"RectTriTouchingAtAVertex", "rectangle_in_triangle", {10, 0, 12, 2, 0, 0, 10, 0, 0, 10}, 0},
        PureCase{"RectCircleInside", "rectangle_in_circle", {-1, -1, 1, 1, 0, 0, 5}, 1},
        PureCase{"RectCirclePartly", "rectangle_in_circle", {0, 0, 10, 10, 0, 0, 5}, 2},
        PureCase{"RectCircleApart", "rectangle_in_circle", {6, 6, 10, 10, 0, 0, 5}, 0}),
    [](const ::testing::TestParamInfo<PureCase>& info) { return std::string(info.param.name); });

TEST_F(GeometryTest, CollisionBuiltinsReturnIdOrNoone) {
  LoadAndBuild({Obj("o")});
  // A 10 x 10 block covers ten whole pixels from its position, so a spans x 0..9 and b spans x
  // 20..29.
  const int32_t s = AddBlock(10, 10);
  CInstance* a = Make(0, 0, 0, s);
  CInstance* b = Make(0, 20, 0, s);
  EXPECT_EQ(Real("collision_point", a, {25, 5, 0, 0, 1}), b->id);
  // Only a holds (5, 5), and a is self. The last argument leaves self out, so the answer is noone,
  // -4.
  EXPECT_EQ(Real("collision_point", a, {5, 5, 0, 0, 1}), -4) << "notme";
  // Target -3 takes in all instances; the rectangle lies wholly within b.
  EXPECT_EQ(Real("collision_rectangle", nullptr, {21, 1, 22, 2, -3, 0, 0}), b->id);
  EXPECT_EQ(Real("collision_circle", nullptr, {25, 5, 0, 0, 0, 0}), b->id) << "r = 0 degenerates to a rectangle";
  EXPECT_EQ(Real("collision_ellipse", nullptr, {40, 40, 60, 60, 0, 0, 0}), -4);
  // The line crosses a first, but the target is an instance id instead of an object index, which
  // narrows the search to b.
  EXPECT_EQ(Real("collision_line", nullptr, {-5, 5, 50, 5, static_cast<double>(b->id), 0, 0}), b->id);
}

// One flat or point-sized shape against the turned rectangle; hit says whether its id or -4 is
// expected.
struct FlatShapeCase {
  const char* name;
  const char* builtin;
  std::vector<double> args;
  bool hit;
};

class GeometryFlatShapeTest : public GeometryTest, public ::testing::WithParamInterface<FlatShapeCase> {};

// A turned rectangle at 45 degrees about (100, 100): a circle of radius 0 or a rectangle without width
// inside it meets it, as the point test does.
TEST_P(GeometryFlatShapeTest, FindsTheTurnedRectangle) {
  const FlatShapeCase& c = GetParam();
  LoadAndBuild({Obj("o")});
  // The sprite's origin is at its middle, (5, 5), so turning it by 45 degrees makes a diamond
  // around (100, 100) whose upright bounding box has corners the diamond does not fill.
  CInstance* a = Make(0, 100, 100, AddSprite(10, 10, 5, 5, {0, 0, 9, 9}, kSpriteCollision_RotatedRect));
  a->SetImageAngle(45.0f);
  std::vector<GeometryArg> args(c.args.begin(), c.args.end());
  EXPECT_EQ(Real(c.builtin, nullptr, args), c.hit ? a->id : -4);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, GeometryFlatShapeTest,
    ::testing::Values(FlatShapeCase{"PointInside", "collision_point", {100, 100, 0, 0, 0}, true},
                      FlatShapeCase{"CircleRadiusZeroInside", "collision_circle", {100, 100, 0, 0, 0, 0}, true},
                      FlatShapeCase{"CircleRadiusZeroPrecise", "collision_circle", {100, 100, 0, 0, 1, 0}, true},
                      FlatShapeCase{"CircleRadiusZeroInBoxCorner", "collision_circle", {94, 94, 0, 0, 0, 0}, false},
                      FlatShapeCase{"ZeroWidthRectangleCrosses", "collision_rectangle", {100, 95, 100, 105, 0, 0, 0},
                                    true},
                      FlatShapeCase{"ZeroHeightRectangleCrosses", "collision_rectangle", {95, 100, 105, 100, 0, 0, 0},
                                    true},
                      FlatShapeCase{"ZeroWidthRectangleMisses", "collision_rectangle", {94, 93, 94, 95, 0, 0, 0},
                                    false}),
    [](const ::testing::TestParamInfo<FlatShapeCase>& info) { return std::string(info.param.name); });

// Any ordered comparison with this value is false, so a test written as "reject if outside" lets
// it through unless it is checked for by itself.
constexpr double kGeoNaN = std::numeric_limits<double>::quiet_NaN();

// A row without an expected value, since each one must find nothing. args[0] is also used as the x
// of the position_destroy call.
struct GeometryNaNCase {
  const char* name;
  const char* builtin;
  std::vector<double> args;
};

class GeometryNaNShapeTest : public GeometryTest,
                             public ::testing::WithParamInterface<std::tuple<GeometryNaNCase, bool>> {};

// A shape with a coordinate that is no number lies nowhere: it meets no instance, with the tree or
// without, with a plain or a precise mask (a NaN passed every "outside the box" comparison).
TEST_P(GeometryNaNShapeTest, MeetsNothing) {
  const GeometryNaNCase& c = std::get<0>(GetParam());
  // The first flag switches the tree search on or off, so each row covers both ways of finding
  // candidates.
  SetFlags(std::get<1>(GetParam()), false);
  LoadAndBuild({Obj("o")});
  const int32_t precise = AddBlock(10, 10, kSpriteCollision_Precise);
  // Every pixel of the mask is set, so a precise test that got as far as the mask would report a
  // hit.
  SetMasks(precise, {std::vector<const char*>(10, "##########")});
  // Two instances of object 0, a plain one over y 0..9 and a precise one over y 20..29. The
  // ordinary coordinates in the rows, such as y = 5 or y = 25, fall within one of them, so the NaN
  // is what makes the shape miss.
  CInstance* plain = Make(0, 0, 0, AddBlock(10, 10));
  Make(0, 0, 20, precise);
  std::vector<GeometryArg> args(c.args.begin(), c.args.end());
  const RValue r = Call(c.builtin, nullptr, args);
  // The rows mix two ways of saying "nothing": position_meeting gives the boolean 0, the
  // collision_* built-ins give the real -4.
  if (RValue_Kind(&r) == VALUE_BOOL) {
    EXPECT_EQ(r.val, 0.0);
  } else {
    EXPECT_EQ(r.val, -4);
  }
  // The y is NaN here whatever the row holds, so the point is nowhere even where args[0] is an
  // ordinary number inside the plain block.
  Call("position_destroy", nullptr, {args[0], kGeoNaN});
  EXPECT_TRUE(plain->Alive()) << "position_destroy";
}

// Ten shapes times two search modes give twenty tests.
INSTANTIATE_TEST_SUITE_P(
    Shapes, GeometryNaNShapeTest,
    ::testing::Combine(
        ::testing::Values(GeometryNaNCase{"Point", "collision_point", {kGeoNaN, kGeoNaN, 0, 0, 0}},
                          GeometryNaNCase{"PointPrecise", "collision_point", {kGeoNaN, 25, 0, 1, 0}},
                          GeometryNaNCase{"PositionMeeting", "position_meeting", {5, kGeoNaN, 0}},
                          GeometryNaNCase{"RectangleCorner", "collision_rectangle", {kGeoNaN, 2, 5, 8, 0, 0, 0}},
                          GeometryNaNCase{"RectangleAll", "collision_rectangle",
                                          {kGeoNaN, kGeoNaN, kGeoNaN, kGeoNaN, -3, 1, 0}},
                          GeometryNaNCase{"LineEnd", "collision_line", {kGeoNaN, 5, kGeoNaN, 25, 0, 0, 0}},
                          GeometryNaNCase{"LinePrecise", "collision_line", {5, kGeoNaN, 5, kGeoNaN, -3, 1, 0}},
                          GeometryNaNCase{"Circle", "collision_circle", {kGeoNaN, 5, 3, 0, 0, 0}},
                          GeometryNaNCase{"CircleRadius", "collision_circle", {5, 5, kGeoNaN, 0, 1, 0}},
                          GeometryNaNCase{"Ellipse", "collision_ellipse", {2, kGeoNaN, 8, 25, 0, 1, 0}}),
        ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<GeometryNaNCase, bool>>& info) {
      // The suffix keeps the names apart: both modes share the row's name, and gtest requires
      // unique test names within a suite.
      return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "Tree" : "BruteForce");
    });

// One way to make an instance's placement NaN. A plain function pointer is enough because the
// lambdas in the table capture nothing.
struct GeometryNaNPlacementCase {
  const char* name;
  void (*spoil)(CInstance* instance);
};

class GeometryNaNPlacementTest
    : public GeometryTest,
      public ::testing::WithParamInterface<std::tuple<GeometryNaNPlacementCase, bool>> {};

// An instance whose position, scale or angle is no number is nowhere, like a shape with such a
// coordinate: its box still comes out at the room's origin, where it met the wall standing there
// in the collision phase and in every query.
TEST_P(GeometryNaNPlacementTest, MeetsNothingAtTheOrigin) {
  SetFlags(std::get<1>(GetParam()), false);
  datafile::ObjectDef wall = Obj("wall");
  wall.solid = true;
  // Object 0 has a collision event with object 1, the wall, so HandleCollision would leave an
  // entry in the log if the two still met.
  LoadAndBuild({Obj("lost", -1, {Ev(EVENT_COLLISION, 1, 0)}), wall, Obj("mover")});
  const int32_t block = AddBlock(10, 10);
  // From -5 the block spans -5..4 on both axes and so covers the origin, where lost stands.
  CInstance* w = Make(1, -5, -5, block);
  CInstance* lost = Make(0, 0, 0, block);
  CInstance* mover = Make(2, 100, 100, block);
  // Checked before the placement is spoiled: without a real overlap here, the misses below would
  // prove nothing.
  ASSERT_TRUE(Collision_Instance(lost, w, true)) << "the wall covers the origin";
  std::get<0>(GetParam()).spoil(lost);
  EXPECT_FALSE(Collision_Instance(lost, w, true));
  // Asked in both orders, because either argument may be the one with the spoiled placement.
  EXPECT_FALSE(Collision_Instance(w, lost, true));
  // The wall is tested where it already stands. Target 0 asks for lost alone, so the wall and the
  // mover cannot affect the answers down to position_meeting.
  EXPECT_EQ(Real("place_meeting", w, {-5, -5, 0}), 0);
  EXPECT_EQ(Real("place_empty", w, {-5, -5, 0}), 1);
  EXPECT_EQ(Real("collision_point", nullptr, {1, 1, 0, 1, 0}), -4);
  EXPECT_EQ(Real("collision_rectangle", nullptr, {-2, -2, 2, 2, 0, 1, 0}), -4);
  EXPECT_EQ(Real("collision_line", nullptr, {-2, 1, 3, 1, 0, 1, 0}), -4);
  EXPECT_EQ(Real("collision_ellipse", nullptr, {-3, -3, 3, 3, 0, 1, 0}), -4);
  EXPECT_EQ(Call("position_meeting", nullptr, {1, 1, 0}).val, 0.0);
  HandleCollision();
  EXPECT_TRUE(log.empty()) << "collision event ran";
  // Moved to such a place for a placed test, an instance meets nothing there either.
  EXPECT_EQ(Real("place_meeting", mover, {kGeoNaN, 0, 1}), 0);
  EXPECT_EQ(Real("place_meeting", mover, {0, kGeoNaN, 1}), 0);
  // The wall is solid, so place_free would answer 0 if the NaN place were taken for the origin.
  EXPECT_EQ(Real("place_free", mover, {kGeoNaN, kGeoNaN}), 1);
  EXPECT_EQ(Real("place_empty", mover, {kGeoNaN, kGeoNaN}), 1);
  // At (0, 0) the mover spans 0..9 and overlaps the wall's -5..4. This also fails if one of the
  // NaN placements above was not undone.
  EXPECT_EQ(Real("place_meeting", mover, {0, 0, 1}), 1) << "the mover is back where it was and meets the wall at 0";
}

// Each lambda spoils one field and keeps the others, so a check that covers only position, or only
// scale, fails on the remaining rows.
INSTANTIATE_TEST_SUITE_P(
    Fields, GeometryNaNPlacementTest,
    ::testing::Combine(
        ::testing::Values(
            GeometryNaNPlacementCase{"X", [](CInstance* i) { i->SetPosition(std::nanf(""), i->y); }},
            GeometryNaNPlacementCase{"Y", [](CInstance* i) { i->SetPosition(i->x, std::nanf("")); }},
            GeometryNaNPlacementCase{"XScale", [](CInstance* i) { i->SetImageXScale(std::nanf("")); }},
            GeometryNaNPlacementCase{"YScale", [](CInstance* i) { i->SetImageYScale(std::nanf("")); }},
            GeometryNaNPlacementCase{"Angle", [](CInstance* i) { i->SetImageAngle(std::nanf("")); }}),
        ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<GeometryNaNPlacementCase, bool>>& info) {
      return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "Tree" : "BruteForce");
    });

TEST_F(GeometryTest, OrderedLineListPutsTheNearestToTheStartFirstAndAppends) {
  LoadAndBuild({Obj("o")});
  const int32_t s = AddBlock(10, 10);
  // The farther instance is created first, so creation order alone would give the wrong sequence.
  CInstance* far = Make(0, 40, 0, s);
  CInstance* near = Make(0, 10, 0, s);
  const int32_t list = DsList_Create();
  // The last argument asks for ordering by distance from the line's start. The answer counts the
  // hits of this call, which is why the second call also gives 2 while the list grows to 4.
  EXPECT_EQ(Real("collision_line_list", nullptr, {0, 5, 60, 5, 0, 0, 0, static_cast<double>(list), 1}), 2);
  EXPECT_EQ(Real("collision_line_list", nullptr, {0, 5, 60, 5, 0, 0, 0, static_cast<double>(list), 1}), 2);
  CDS_List* l = DsList_Lookup(list);
  ASSERT_NE(l, nullptr);
  ASSERT_EQ(l->Size(), 4);
  EXPECT_EQ(l->ItemAt(0)->val, near->id);
  // The list reads near, far, near, far: each call sorts its own hits and adds them after what is
  // there. Sorting the whole list would put near here as well.
  EXPECT_EQ(l->ItemAt(1)->val, far->id);
  EXPECT_EQ(l->ItemAt(2)->val, near->id);
  DsList_DestroyIndex(list);
}

// A list index that names no list leaves the result as the caller prepared it, though a hit exists.
TEST_F(GeometryTest, ListVariantsWithoutAListLeaveTheResultAlone) {
  LoadAndBuild({Obj("o")});
  const int32_t s = AddBlock(10, 10);
  Make(0, 10, 0, s);
  const double missing = 9999;
  // Every shape covers part of the block at x 10..19, so each call has a hit to report, and the
  // missing list is the only reason to give no answer.
  const std::vector<std::pair<const char*, std::vector<GeometryArg>>> cases = {
      {"collision_point_list", {15, 5, 0, 0, 0, missing, 0}},
      {"collision_rectangle_list", {0, 0, 30, 30, 0, 0, 0, missing, 1}},
      {"collision_circle_list", {15, 5, 4, 0, 0, 0, missing, 0}},
      {"collision_ellipse_list", {5, 0, 25, 10, 0, 0, 0, missing, 0}},
      {"collision_line_list", {0, 5, 60, 5, 0, 0, 0, missing, 1}},
  };
  for (const auto& [name, args] : cases) {
    RValue r = Call(name, nullptr, args);
    // Still the kind that Call set beforehand, not a count of 0.
    EXPECT_EQ(RValue_Kind(&r), VALUE_UNDEFINED) << name;
  }
}

// The circle's x converted by an object's valueOf, which from its second run destroys the list.
int g_GeometryCentreReads = 0;
// Globals, because the method is registered as a plain function pointer and can capture nothing
// from the test.
int32_t g_GeometryList = -1;

void GeometryCentreValueOf(RValue* result, CInstance*, CInstance*, int, RValue*) {
  // The count is tested before it goes up: the first read finds 0 and spares the list, the second
  // finds 1 and destroys it.
  if (g_GeometryCentreReads++ > 0) DsList_DestroyIndex(g_GeometryList);
  RValue_SetReal(result, 5);
}

// collision_circle_list converts its centre once: a second conversion ran the object's script
// code again, after the list was taken.
TEST_F(GeometryTest, CircleListConvertsItsCentreOnce) {
  ScriptObjectTest_ResetAll();
  LoadAndBuild({Obj("o")});
  const int32_t s = AddBlock(10, 10);
  CInstance* hit = Make(0, 5, 5, s);
  ScriptObjectTest_StartStandardObjects();
  TBObjectBase* object = JS_AllocObject(0);
  JS_InitStandardObject(object);
  JS_DefineMethod(object, "valueOf", &GeometryCentreValueOf, 0);
  g_GeometryCentreReads = 0;
  g_GeometryList = DsList_Create();
  // Built by hand because one argument is an object, which GeometryArg cannot hold.
  std::vector<RValue> values(8);
  // In order: x, y, radius, target, precise, notme, list, ordered. The 0 in the first place is a
  // filler that the object replaces below.
  const double numbers[8] = {0, 5, 3, 0, 0, 0, static_cast<double>(g_GeometryList), 0};
  std::vector<RValue*> pointers;
  for (size_t i = 0; i < values.size(); ++i) {
    RValue_SetReal(&values[i], numbers[i]);
    pointers.push_back(&values[i]);
  }
  // Replaced in place after the pointers were taken; pointers[0] still refers to this element.
  values[0] = jstest::Obj(object);
  int index = -1;
  ASSERT_TRUE(Code_Function_Find("collision_circle_list", &index));
  RValue result;
  RValue_InitUnset(&result);
  CallBuiltinByIndex(nullptr, nullptr, &result, 8, index, pointers.data());
  EXPECT_EQ(g_GeometryCentreReads, 1);
  EXPECT_EQ(result.val, 1);
  CDS_List* list = DsList_Lookup(g_GeometryList);
  // A second conversion would have destroyed the list, so this stops the test before the null
  // pointer is used.
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->Size(), 1);
  EXPECT_EQ(list->ItemAt(0)->val, hit->id);
  DsList_DestroyIndex(g_GeometryList);
  JS_Reset();
}

// An object's valueOf as the point's x: counted, answering 5.
int g_GeometryPointReads = 0;

// Has a counter of its own and no side effect, so it can run in both search modes without
// disturbing the world.
void GeometryPointValueOf(RValue* result, CInstance*, CInstance*, int, RValue*) {
  ++g_GeometryPointReads;
  RValue_SetReal(result, 5);
}

// position_meeting converts its point once, also where the tree search reads it again as whole
// numbers: the object's script code runs once a call.
TEST_F(GeometryTest, PositionMeetingConvertsItsPointOnce) {
  ScriptObjectTest_ResetAll();
  LoadAndBuild({Obj("o")});
  Make(0, 0, 0, AddBlock(10, 10));
  ScriptObjectTest_StartStandardObjects();
  TBObjectBase* object = JS_AllocObject(0);
  JS_InitStandardObject(object);
  JS_DefineMethod(object, "valueOf", &GeometryPointValueOf, 0);
  int index = -1;
  ASSERT_TRUE(Code_Function_Find("position_meeting", &index));
  for (bool tree : {false, true}) {
    SetFlags(tree, false);
    // Reset for each mode, so that each call is held to one conversion by itself.
    g_GeometryPointReads = 0;
    std::vector<RValue> values(3);
    for (RValue& v : values) RValue_SetReal(&v, 5);
    // The loop above set all three to 5; the third is the target and must be object 0.
    RValue_SetReal(&values[2], 0);
    values[0] = jstest::Obj(object);
    std::vector<RValue*> pointers = {&values[0], &values[1], &values[2]};
    RValue result;
    RValue_InitUnset(&result);
    CallBuiltinByIndex(nullptr, nullptr, &result, 3, index, pointers.data());
    EXPECT_EQ(g_GeometryPointReads, 1) << "tree " << tree;
    EXPECT_EQ(RValue_Kind(&result), VALUE_BOOL);
    EXPECT_EQ(result.val, 1.0) << "tree " << tree;
  }
  JS_Reset();
}

TEST_F(GeometryTest, PlaceBuiltins) {
  datafile::ObjectDef wall = Obj("wall");
  wall.solid = true;
  LoadAndBuild({Obj("player"), wall});
  const int32_t s = AddBlock(10, 10);
  CInstance* p = Make(0, 0, 0, s);
  CInstance* w = Make(1, 30, 0, s);
  EXPECT_EQ(Real("place_meeting", p, {0, 0, -1}), 0) << "an instance never meets itself";
  // At x = 25 the player spans 25..34 and overlaps the wall's 30..39. This goes through Call
  // because Real passes no other, which -2 needs.
  EXPECT_EQ(Call("place_meeting", p, {25, 0, -2}, w).val, 1) << "other becomes its id";
  EXPECT_EQ(Real("place_meeting", p, {25, 0, -4}), 0);
  EXPECT_EQ(Real("place_meeting", p, {25, 0, 1}), 1);
  EXPECT_EQ(Real("place_free", p, {25, 0}), 0);
  EXPECT_EQ(Real("place_empty", p, {25, 0}), 0) << "two arguments: all instances";
  EXPECT_EQ(Real("place_empty", p, {25, 0, 0}), 1) << "three: only that target";
  // Both coordinates are multiples of 16, as the first snap test expects.
  p->SetPosition(32, 16);
  EXPECT_EQ(Real("place_snapped", p, {16, 16}), 1);
  // Fails on y alone: 16 divided by 5 leaves 1.
  EXPECT_EQ(Real("place_snapped", p, {0, 5}), 0);
  // A step of 0 puts no condition on its axis, so y = 16 passes.
  EXPECT_EQ(Real("place_snapped", p, {-1, 0}), 1);
}

TEST_F(GeometryTest, PositionBuiltins) {
  LoadAndBuild({Obj("a", -1, {Ev(EVENT_DESTROY, 0, 0)}), Obj("b")});
  const int32_t s = AddBlock(10, 10);
  CInstance* a = Make(0, 0, 0, s);
  EXPECT_EQ(Real("position_empty", nullptr, {5, 5}), 0);
  EXPECT_EQ(Real("position_empty", nullptr, {50, 5}), 1);
  for (bool tree : {false, true}) {
    SetFlags(tree, false);
    RValue meeting = Call("position_meeting", nullptr, {5, 5, 0});
    EXPECT_EQ(RValue_Kind(&meeting), VALUE_BOOL);
    EXPECT_EQ(meeting.val, 1.0) << "tree " << tree;
    // Object 1 is defined but has no instance, so the answer is the boolean 0, not an undefined
    // result.
    RValue missing = Call("position_meeting", nullptr, {5, 5, 1});
    EXPECT_EQ(RValue_Kind(&missing), VALUE_BOOL);
    EXPECT_EQ(missing.val, 0.0);
    EXPECT_EQ(Call("position_meeting", a, {5, 5, -1}).val, 1.0);
  }
  log.clear();
  Call("position_destroy", nullptr, {5, 5});
  EXPECT_EQ(log, (std::vector<EventRecord>{{EVENT_DESTROY, 0, a->id, a->id, 0}})) << "a alone is destroyed";
  EXPECT_TRUE(a->HasFlag(INSTANCE_DEAD));
}

// The hits are taken before any event runs; one that an earlier hit's Destroy event destroyed or
// deactivated is no longer an active instance at the point and is left alone.
TEST_F(GeometryTest, PositionBuiltinsSkipHitsAnEarlierEventTookAway) {
  LoadAndBuild({Obj("a", -1, {Ev(EVENT_DESTROY, 0, 0)}), Obj("b", -1, {Ev(EVENT_CREATE, 0, 1)}),
                Obj("c", -1, {Ev(EVENT_CREATE, 0, 2)})});
  const int32_t s = AddBlock(10, 10);
  for (bool deactivate : {false, true}) {
    CInstance* first = Make(0, 0, 0, s);
    CInstance* second = Make(1, 0, 0, s);
    // Runs as a's Destroy event while the built-in is still working through its hits, and takes
    // the other hit away by destroying it or by deactivating it.
    actions[0] = [&](CInstance*, CInstance*) {
      if (deactivate) {
        second->SetDeactivated(true);
      } else if (!second->HasFlag(INSTANCE_DESTROY_GUARD)) {
        Instance_Destroy(second);
      }
    };
    log.clear();
    // Changes the hits at (5, 5) into object 2, and the last argument has the events run. Object
    // a's Destroy therefore fires before second has its turn.
    Call("position_change", nullptr, {5, 5, 2, 1});
    for (const EventRecord& r : log) {
      EXPECT_NE(r.self, second->id) << "deactivate " << deactivate << ": no event for the taken hit, got " << r;
    }
    // Still b. The first hit did become c, which shows that the change itself went through.
    EXPECT_EQ(second->object_index, 1) << "deactivate " << deactivate;
    EXPECT_EQ(first->object_index, 2);
    second->SetDeactivated(false);
    CInstance* third = Make(0, 0, 0, s);
    CInstance* fourth = Make(1, 0, 0, s);
    // In the round without deactivation this does nothing, so fourth must be destroyed by
    // position_destroy itself. That round is the control for the other one.
    actions[0] = [&](CInstance*, CInstance*) {
      if (deactivate) fourth->SetDeactivated(true);
    };
    log.clear();
    Call("position_destroy", nullptr, {5, 5});
    EXPECT_TRUE(third->HasFlag(INSTANCE_DEAD));
    EXPECT_EQ(fourth->HasFlag(INSTANCE_DEAD), !deactivate) << "a deactivated hit is not destroyed";
    fourth->SetDeactivated(false);
    // Clears the point for the next round, which places new instances at the same spot.
    for (CInstance* i : {first, second, third, fourth}) i->SetPosition(100, 100);
  }
}

TEST_F(GeometryTest, PositionChangeIntoMissingObjectReportsAndChangesNothing) {
  LoadAndBuild({Obj("a"), Obj("b")});
  CInstance* i = Make(0, 0, 0, AddBlock(10, 10));
  // Only objects 0 and 1 exist, so 7 names none. The later call at the same point with index 1
  // shows that the instance was there to be changed.
  Call("position_change", nullptr, {5, 5, 7, 1});
  EXPECT_NE(consoles.Main().find("Asking to change into non-existing object: 7"), std::string::npos) << consoles.Main();
  EXPECT_TRUE(errors.ExitCodes().empty()) << "not fatal: the game goes on";
  EXPECT_EQ(i->object_index, 0) << "no change";
  Call("position_change", nullptr, {5, 5, 1, 0});
  EXPECT_EQ(i->object_index, 1) << "one change";
}

// Room creation code and the game-end scripts may run with the global object as self: it is no
// instance, so the built-ins that place or measure self treat it as none and never touch it.
TEST_F(GeometryTest, NonInstanceSelfIsNoInstance) {
  LoadAndBuild({Obj("a")});
  Make(0, 0, 0, AddBlock(10, 10));
  auto plain = std::make_unique<TBObjectBase>(0, kInstanceDefaultKindUnset);
  // Only a TBObjectBase lies behind this pointer, so a built-in has to look at the object's kind
  // before it reads any CInstance field.
  CInstance* self = reinterpret_cast<CInstance*>(plain.get());
  for (bool tree : {false, true}) {
    SetFlags(tree, false);
    // Having no instance gives 0 even for place_free and place_empty, unlike a real instance at a
    // NaN place, which gets 1.
    EXPECT_EQ(Real("place_free", self, {5, 5}), 0);
    EXPECT_EQ(Real("place_empty", self, {5, 5}), 0);
    EXPECT_EQ(Real("place_meeting", self, {5, 5, -1}), 0);
    EXPECT_EQ(Real("place_snapped", self, {16, 16}), 0);
    EXPECT_EQ(Call("position_meeting", self, {5, 5, -1}).val, 0.0);
    EXPECT_EQ(Real("distance_to_point", self, {5, 5}), 0);
    // The same far value that a target without instances gives, although object 0 does have an
    // instance here.
    EXPECT_EQ(Real("distance_to_object", self, {0}), 1000000);
  }
  EXPECT_EQ(plain->objectKind, OBJECT_KIND_PLAIN);
}

TEST_F(GeometryTest, DistanceBuiltins) {
  LoadAndBuild({Obj("a"), Obj("b")});
  const int32_t s = AddBlock(10, 10);
  CInstance* a = Make(0, 0, 0, s);  // box 0..9
  Make(1, 12, 13, s);               // box 12..21, 13..22: dx 3, dy 4
  // The gaps run from a's last pixel, 9: 12 - 9 = 3 and 13 - 9 = 4, and the root of 9 + 16 is 5.
  EXPECT_EQ(Real("distance_to_object", a, {1}), 5);
  EXPECT_EQ(Real("distance_to_object", a, {-4}), 1000000);
  // A second b that overlaps a: the nearest instance decides, so the answer falls from 5 to 0.
  Make(1, 5, 5, s);
  EXPECT_EQ(Real("distance_to_object", a, {1}), 0);
  EXPECT_EQ(Real("distance_to_point", a, {12, 13}), 5);
  EXPECT_EQ(Real("distance_to_point", a, {5, 5}), 0);
}

TEST_F(GeometryTest, WrongArgumentTypeNamesTheBuiltinAndPosition) {
  LoadAndBuild({Obj("a")});
  // The wrong argument is the first in the call; the message counts positions from 1.
  Call("collision_point", nullptr, {GeometryArg::Undefined(), 0, 0, 0, 0});
  EXPECT_NE(consoles.Main().find("collision_point argument 1 incorrect type (undefined) expecting a Number"),
            std::string::npos)
      << consoles.Main();
}

TEST_F(GeometryTest, TooFewArgumentsReadNothingPastTheEnd) {
  LoadAndBuild({Obj("a")});
  // The other calls to collision_line pass seven arguments. With three, the built-in gives no
  // answer, and the result keeps the undefined kind set by Call.
  RValue r = Call("collision_line", nullptr, {1, 2, 3});
  EXPECT_EQ(RValue_Kind(&r), VALUE_UNDEFINED);
}

// position_destroy and position_change pass over an instance that the event of an earlier one
// there deactivated: it is no longer an active instance holding the point.
TEST_F(GeometryTest, PositionDestroyAndChangeSkipWhatAnEarlierEventDeactivated) {
  struct Case {
    const char* name;
    float x;  // each case on a spot of its own
    std::vector<GeometryArg> args;
  };
  // The second case works around x = 100, so its point (105, 5) cannot touch what the first case
  // left at x = 0. Its last two arguments are the new object, 1, and the request to run events.
  const Case cases[] = {{"position_destroy", 0, {5, 5}}, {"position_change", 100, {105, 5, 1, 1}}};
  // a's Destroy and b's Create deactivate the other instance on the spot.
  LoadAndBuild({Obj("a", -1, {Ev(EVENT_DESTROY, 0, 0)}), Obj("b", -1, {Ev(EVENT_CREATE, 0, 0)})});
  const int32_t s = AddBlock(10, 10);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CInstance* first = Make(0, c.x, 0, s);
    CInstance* second = Make(0, c.x, 0, s);
    CInstance* hit = nullptr;
    actions[0] = [&](CInstance* self, CInstance*) {
      // Acts on the first event alone. position_change runs a's Destroy and then b's Create on the
      // same instance, and both use this action.
      if (hit != nullptr) return;
      hit = self;
      // Which of the two is reached first is not assumed: the one whose event runs is the hit, and
      // the other is taken away.
      CInstance* victim = self == first ? second : first;
      victim->SetDeactivated(true);
      InstanceActivationList.AppendOnce(victim);
    };
    log.clear();
    Call(c.name, nullptr, c.args);
    // If no event ran, hit would still be null and the lines below would use it.
    ASSERT_NE(hit, nullptr);
    CInstance* passed = hit == first ? second : first;
    for (const EventRecord& r : log) EXPECT_EQ(r.self, hit->id) << "no event for the one passed over";
    EXPECT_FALSE(passed->HasFlag(INSTANCE_DEAD));
    // Still object 0, so position_change did not turn it into b either.
    EXPECT_EQ(passed->object_index, 0);
  }
}

}  // namespace geometry_test

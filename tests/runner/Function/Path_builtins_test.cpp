// The path_* resource built-ins, called by index as compiled code calls them.
#include <gtest/gtest.h>

#include <iterator>

#include "runner/Function/BuiltinTestSupport.h"
#include "runner/Function/Function_Path.h"
#include "runner/Path/PathClass.h"
#include "runner/Path/PathTable.h"

// Empties the path table before and after each test, so the first path of a test has id 0 and the
// name __newpath0.
class PathBuiltinsTest : public BuiltinTest {
 protected:
  void SetUp() override {
    BuiltinTest::SetUp();
    int index = -1;
    if (!Code_Function_Find("path_add", &index)) PathResource_RegisterBuiltins();
    Path_ResetTable();
  }
  void TearDown() override {
    Path_ResetTable();
    BuiltinTest::TearDown();
  }
  double NewPath() { return CallReal("path_add", {}); }
};

TEST_F(PathBuiltinsTest, BuildAndQueryAPath) {
  const double p = NewPath();
  EXPECT_EQ(p, 0);
  EXPECT_EQ(CallText("path_get_name", {Real(p)}), "__newpath0");
  EXPECT_EQ(CallReal("path_get_closed", {Real(p)}), 1);  // a new path is closed
  Call("path_set_closed", {Real(p), Real(0)});
  Call("path_add_point", {Real(p), Real(0), Real(0), Real(100)});
  Call("path_add_point", {Real(p), Real(100), Real(0), Real(100)});
  EXPECT_EQ(CallReal("path_get_number", {Real(p)}), 2);
  // The path is open here, so its length is the one segment from x 0 to x 100; closing it below
  // adds the way back and makes 200.
  EXPECT_EQ(CallReal("path_get_length", {Real(p)}), 100);
  EXPECT_EQ(CallReal("path_get_x", {Real(p), Real(0.5)}), 50);
  EXPECT_EQ(CallReal("path_get_time", {Real(p), Real(1)}), 100);
  Call("path_set_closed", {Real(p), Real(1)});
  EXPECT_EQ(CallReal("path_get_length", {Real(p)}), 200);
  Call("path_change_point", {Real(p), Real(1), Real(100), Real(0), Real(50)});
  EXPECT_EQ(CallReal("path_get_point_speed", {Real(p), Real(1)}), 50);
  // A quarter of the closed length of 200 is 50, half way from point 0 with speed 100 to point 1
  // with speed 50, and the speed is blended to 75.
  EXPECT_EQ(CallReal("path_get_speed", {Real(p), Real(0.25)}), 75);
  EXPECT_EQ(CallReal("path_get_point_x", {Real(p), Real(9)}), 0);  // the default point
  // An index past the end gives no error, and the default point has speed 1 although its x is 0.
  EXPECT_EQ(CallReal("path_get_point_speed", {Real(p), Real(9)}), 1);
  // Inserting at 1 pushes the old point 1 back to 2, so deleting 1 again leaves the two points
  // from before.
  Call("path_insert_point", {Real(p), Real(1), Real(50), Real(50), Real(100)});
  EXPECT_EQ(CallReal("path_get_point_y", {Real(p), Real(1)}), 50);
  Call("path_delete_point", {Real(p), Real(1)});
  EXPECT_EQ(CallReal("path_get_number", {Real(p)}), 2);
  Call("path_set_kind", {Real(p), Real(1)});
  Call("path_set_precision", {Real(p), Real(12)});
  EXPECT_EQ(CallReal("path_get_kind", {Real(p)}), 1);
  EXPECT_EQ(CallReal("path_get_precision", {Real(p)}), 8);
  Call("path_clear_points", {Real(p)});
  EXPECT_EQ(CallReal("path_get_number", {Real(p)}), 0);
  EXPECT_EQ(CallReal("path_exists", {Real(p)}), 1);
  EXPECT_EQ(Errors(), "");
}

// Follows two points, (0, 0) and (10, 20), through the transforms in turn, so a step depends on
// those before it. Flip and mirror work about the middle of the path: flip swaps y 0 and 20,
// mirror swaps x 0 and 10.
TEST_F(PathBuiltinsTest, Transforms) {
  const double p = NewPath();
  Call("path_add_point", {Real(p), Real(0), Real(0), Real(100)});
  Call("path_add_point", {Real(p), Real(10), Real(20), Real(100)});
  Call("path_flip", {Real(p)});
  EXPECT_EQ(CallReal("path_get_point_y", {Real(p), Real(0)}), 20);
  EXPECT_EQ(CallReal("path_get_point_y", {Real(p), Real(1)}), 0);
  Call("path_flip", {Real(p)});
  Call("path_mirror", {Real(p)});
  EXPECT_EQ(CallReal("path_get_point_x", {Real(p), Real(0)}), 10);
  EXPECT_EQ(CallReal("path_get_point_x", {Real(p), Real(1)}), 0);
  Call("path_reverse", {Real(p)});
  EXPECT_EQ(CallReal("path_get_point_x", {Real(p), Real(0)}), 0);
  Call("path_shift", {Real(p), Real(5), Real(-5)});
  EXPECT_EQ(CallReal("path_get_point_x", {Real(p), Real(0)}), 5);
  // After the shift the x values are 5 and 15. Scaling by 2 about their middle, 10, gives 0 and
  // 20.
  Call("path_rescale", {Real(p), Real(2), Real(1)});
  EXPECT_EQ(CallReal("path_get_point_x", {Real(p), Real(0)}), 0);
  EXPECT_EQ(CallReal("path_get_point_x", {Real(p), Real(1)}), 20);
  Call("path_rotate", {Real(p), Real(180)});
  // Half a turn about the middle carries x 0 to 20; the tolerance allows for rounding in the sine
  // and cosine.
  EXPECT_NEAR(CallReal("path_get_point_x", {Real(p), Real(0)}), 20, 1e-5);
}

TEST_F(PathBuiltinsTest, CopiesAndDeletes) {
  const double a = NewPath();
  Call("path_add_point", {Real(a), Real(1), Real(2), Real(100)});
  const double b = CallReal("path_duplicate", {Real(a)});
  EXPECT_EQ(b, 1);
  EXPECT_EQ(CallText("path_name", {Real(b)}), "__newpath1");
  EXPECT_EQ(CallReal("path_get_point_y", {Real(b), Real(0)}), 2);
  Call("path_append", {Real(a), Real(b)});
  EXPECT_EQ(CallReal("path_get_number", {Real(a)}), 2);
  const double c = NewPath();
  Call("path_assign", {Real(c), Real(a)});
  EXPECT_EQ(CallReal("path_get_number", {Real(c)}), 2);
  EXPECT_EQ(CallReal("path_delete", {Real(b)}), 1);
  EXPECT_EQ(CallReal("path_exists", {Real(b)}), 0);
  EXPECT_EQ(Errors(), "");
}

TEST_F(PathBuiltinsTest, MissingPathsGiveTheirAnswersAndErrors) {
  const double a = NewPath();
  Call("path_add_point", {Real(a), Real(1), Real(2), Real(100)});
  struct Query {
    const char* name;
    double expected;
  } queries[] = {{"path_get_length", -1},    {"path_get_kind", -1},     {"path_get_closed", 0},
                 {"path_get_precision", -1}, {"path_get_number", -1},   {"path_exists", 0}};
  // Id 7 was not given out. The numeric queries answer -1 for it, while the yes-or-no ones answer
  // 0, and none of them reports an error.
  for (const Query& q : queries) EXPECT_EQ(CallReal(q.name, {Real(7)}), q.expected) << q.name;
  for (const char* name : {"path_get_point_x", "path_get_x", "path_get_speed", "path_get_time"}) {
    EXPECT_EQ(CallReal(name, {Real(7), Real(0)}), -1) << name;
  }
  EXPECT_EQ(CallText("path_get_name", {Real(-1)}), "<undefined>");
  Call("path_add_point", {Real(7), Real(0), Real(0), Real(100)});  // ignored
  EXPECT_EQ(Errors(), "");

  // Unlike the queries, the calls that copy, delete or join report a missing path. The errors are
  // cleared between calls so that a check sees the text of its own call.
  EXPECT_EQ(CallReal("path_duplicate", {Real(7)}), 0);
  EXPECT_TRUE(SawError("Trying to duplicate non-existing path."));
  ClearErrors();
  EXPECT_EQ(CallReal("path_delete", {Real(7)}), 0);
  EXPECT_TRUE(SawError("Trying to delete non-existing path."));
  ClearErrors();
  Call("path_assign", {Real(a), Real(7)});
  EXPECT_TRUE(SawError("Error assigning a path."));
  ClearErrors();
  // Assigning to itself gives two messages, the particular one and the general one that a missing
  // source gives too.
  Call("path_assign", {Real(a), Real(a)});
  EXPECT_TRUE(SawError("ERROR: Can not assign a path to itself!"));
  EXPECT_TRUE(SawError("Error assigning a path."));
  ClearErrors();

  Call("path_append", {Real(7), Real(a)});
  EXPECT_TRUE(SawError("Appending to non-existing path."));
  EXPECT_FALSE(SawError("Appending a non-existing path."));
  ClearErrors();
  Call("path_append", {Real(a), Real(7)});
  EXPECT_TRUE(SawError("Appending a non-existing path."));
  EXPECT_FALSE(SawError("Appending to non-existing path."));
  EXPECT_EQ(CallReal("path_get_number", {Real(a)}), 1);
  ClearErrors();
  // With both paths missing both messages come, so the first check does not end the call.
  Call("path_append", {Real(8), Real(7)});
  EXPECT_TRUE(SawError("Appending to non-existing path."));
  EXPECT_TRUE(SawError("Appending a non-existing path."));
  EXPECT_EQ(Fatals(), 0);
}

// A path appended to itself gets its own control points once more, after them and in order,
// also when the doubled list no longer fits where the points were kept.
TEST_F(PathBuiltinsTest, AppendToItselfRepeatsThePointsOnce) {
  const double p = NewPath();
  // A new path is closed. Left so, the length at the end would gain a closing segment of 50 and be
  // 520.
  Call("path_set_closed", {Real(p), Real(0)});
  // Points 4 to 6 return to the places of points 0 to 2, but the seven speeds all differ, so a
  // point copied from the wrong index shows.
  const double points[][3] = {{0, 0, 100}, {30, 0, 50}, {30, 40, 25}, {0, 40, 10},
                              {0, 0, 20},  {30, 0, 30}, {30, 40, 40}};
  constexpr int kCount = static_cast<int>(std::size(points));
  for (const auto& q : points) Call("path_add_point", {Real(p), Real(q[0]), Real(q[1]), Real(q[2])});
  Call("path_append", {Real(p), Real(p)});
  EXPECT_EQ(Errors(), "");
  ASSERT_EQ(CallReal("path_get_number", {Real(p)}), 2 * kCount);
  for (int n = 0; n < 2 * kCount; ++n) {
    SCOPED_TRACE(n);
    // Index 9 must repeat point 9 % 7 = 2, which is (30, 40) with speed 25.
    EXPECT_EQ(CallReal("path_get_point_x", {Real(p), Real(n)}), points[n % kCount][0]);
    EXPECT_EQ(CallReal("path_get_point_y", {Real(p), Real(n)}), points[n % kCount][1]);
    EXPECT_EQ(CallReal("path_get_point_speed", {Real(p), Real(n)}), points[n % kCount][2]);
  }
  // Twice the zig-zag of 210, joined by the diagonal of 50 back to the start.
  EXPECT_EQ(CallReal("path_get_length", {Real(p)}), 470);
}

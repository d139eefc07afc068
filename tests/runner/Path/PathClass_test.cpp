#include "runner/Path/PathClass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace path_class_test {

struct P {
  float x, y;
};

std::vector<P> Computed(const CPathClass& path) {
  std::vector<P> out;
  for (int32_t i = 0; i < path.GetComputedCount(); ++i) out.push_back({path.ComputedPoints()[i].x, path.ComputedPoints()[i].y});
  return out;
}

void ExpectPoints(const CPathClass& path, const std::vector<P>& want) {
  const std::vector<P> got = Computed(path);
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_FLOAT_EQ(got[i].x, want[i].x) << "point " << i;
    EXPECT_FLOAT_EQ(got[i].y, want[i].y) << "point " << i;
  }
}

void Fill(CPathClass* path, int32_t kind, bool closed, int32_t precision, const std::vector<P>& points,
          float speed = 100) {
  path->SetKind(kind);
  path->SetClosed(closed);
  path->SetPrecision(precision);
  for (const P& p : points) path->AddPoint(p.x, p.y, speed);
}

TEST(PathClass, NewPathIsAnEmptyClosedStraightPathOfPrecisionFour) {
  CPathClass path;
  EXPECT_EQ(path.GetKind(), 0);
  EXPECT_TRUE(path.GetClosed());
  EXPECT_EQ(path.GetPrecision(), 4);
  EXPECT_EQ(path.GetPointCount(), 0);
  EXPECT_EQ(path.GetLength(), 0);
  const PathControlPoint at = path.GetPointAt(0.5f);
  EXPECT_EQ(at.x, 0);
  EXPECT_EQ(at.y, 0);
  EXPECT_EQ(at.speed, 100);
}

TEST(PathClass, StraightClosedPathReturnsToItsFirstPoint) {
  CPathClass path;
  Fill(&path, 0, true, 4, {{0, 0}, {100, 0}});
  ExpectPoints(path, {{0, 0}, {100, 0}, {0, 0}});
  EXPECT_EQ(path.GetLength(), 200);
}

// Worked by hand: a corner's point is (A + 2K + B) / 4 of the leg midpoints A, B and the corner K.
TEST(PathClass, SmoothOpenPathSubdividesItsInnerCorners) {
  CPathClass one;
  Fill(&one, 1, false, 1, {{0, 0}, {800, 0}, {800, 800}});
  ExpectPoints(one, {{0, 0}, {700, 100}, {800, 800}});
  EXPECT_FLOAT_EQ(one.GetLength(), 1000 * std::sqrt(2.0f));

  // A quarter of the way is halfway along the first computed segment.
  EXPECT_FLOAT_EQ(one.GetXAt(0.25f), 350);
  EXPECT_FLOAT_EQ(one.GetYAt(0.25f), 50);

  CPathClass two;
  Fill(&two, 1, false, 2, {{0, 0}, {800, 0}, {800, 800}});
  ExpectPoints(two, {{0, 0}, {575, 25}, {700, 100}, {775, 225}, {800, 800}});
}

TEST(PathClass, SmoothClosedPathRoundsEveryCornerAndClosesOnItsFirstComputedPoint) {
  CPathClass path;
  Fill(&path, 1, true, 1, {{0, 0}, {800, 0}, {800, 800}});
  ExpectPoints(path, {{700, 100}, {700, 600}, {200, 100}, {700, 100}});
}

TEST(PathClass, SmoothPathsOfOneAndTwoPoints) {
  CPathClass single;
  Fill(&single, 1, false, 4, {{5, 6}});
  ExpectPoints(single, {{5, 6}, {5, 6}});
  CPathClass segment;
  Fill(&segment, 1, false, 4, {{0, 0}, {30, 40}});
  ExpectPoints(segment, {{0, 0}, {30, 40}});
  EXPECT_EQ(segment.GetLength(), 50);
}

// Legs of 4 pixels or less are not subdivided further.
TEST(PathClass, ShortLegsStopTheSubdivision) {
  CPathClass path;
  Fill(&path, 1, false, 8, {{0, 0}, {8, 0}, {8, 8}});
  // Corner legs (4, 0)-(8, 0) and (8, 0)-(8, 4) are exactly 4 long: one point per corner.
  ExpectPoints(path, {{0, 0}, {7, 1}, {8, 8}});
}

// With precision 0 a closed smooth path has no subdivided point to close on: it stays empty.
TEST(PathClass, ClosedSmoothPathOfPrecisionZeroIsEmpty) {
  CPathClass path;
  Fill(&path, 1, true, 0, {{0, 0}, {100, 0}, {100, 100}});
  EXPECT_EQ(path.GetComputedCount(), 0);
  EXPECT_EQ(path.GetLength(), 0);
  EXPECT_EQ(path.GetPointAt(0.5f).speed, 100);
}

TEST(PathClass, LengthTimeAndPointLookup) {
  CPathClass path;
  path.SetClosed(false);
  path.AddPoint(0, 0, 100);
  path.AddPoint(100, 0, 50);
  EXPECT_EQ(path.GetLength(), 100);
  // 100 / ((100 + 50) / 2 / 100)
  EXPECT_FLOAT_EQ(path.GetTime(), 133.33333f);
  const PathControlPoint mid = path.GetPointAt(0.5f);
  EXPECT_EQ(mid.x, 50);
  EXPECT_EQ(mid.y, 0);
  EXPECT_EQ(mid.speed, 75);
  EXPECT_EQ(path.GetXAt(1.7f), 100);
  EXPECT_EQ(path.GetXAt(-0.2f), 0);
  EXPECT_EQ(path.GetSpeedAt(1), 50);
}

TEST(PathClass, PointLookupFindsTheSegmentByCumulativeLength) {
  CPathClass path;
  Fill(&path, 0, false, 4, {{0, 0}, {10, 0}, {10, 30}});
  const PathControlPoint a = path.GetPointAt(0.25f);  // 10 along: the corner
  EXPECT_EQ(a.x, 10);
  EXPECT_EQ(a.y, 0);
  const PathControlPoint b = path.GetPointAt(0.75f);  // 30 along
  EXPECT_EQ(b.x, 10);
  EXPECT_EQ(b.y, 20);
}

TEST(PathClass, PointLookupScalesTheLegBeforeDividingByItsSpan) {
  // 107 long, the first 100 along x: a binary share of it lies exactly on a representable x.
  CPathClass path;
  path.SetClosed(false);
  path.AddPoint(0, 0, 100);
  path.AddPoint(100, 0, 100);
  path.AddPoint(100, 7, 50);
  const struct {
    float position, x;
  } cases[] = {{0.0625f, 6.6875f}, {0.125f, 13.375f}, {0.25f, 26.75f}, {0.5f, 53.5f}};
  for (const auto& c : cases) EXPECT_EQ(path.GetXAt(c.position), c.x) << c.position;
}

TEST(PathClass, SettersClampAndEditsIgnoreBadIndices) {
  CPathClass path;
  path.SetPrecision(12);
  EXPECT_EQ(path.GetPrecision(), 8);
  path.SetPrecision(-3);
  EXPECT_EQ(path.GetPrecision(), 0);
  for (int32_t kind : {2, -1}) {
    path.SetKind(kind);
    EXPECT_EQ(path.GetKind(), 0) << kind;
  }
  path.SetKind(1);
  EXPECT_EQ(path.GetKind(), 1);

  const PathControlPoint none = path.GetPoint(-1);
  EXPECT_EQ(none.x, 0);
  EXPECT_EQ(none.y, 0);
  EXPECT_EQ(none.speed, 1);

  path.SetKind(0);
  path.SetClosed(false);
  EXPECT_EQ(path.AddPoint(1, 1, 100), 0);
  EXPECT_EQ(path.AddPoint(3, 3, 100), 1);
  path.InsertPoint(5, 9, 9, 9);
  path.InsertPoint(-1, 9, 9, 9);
  path.ChangePoint(2, 9, 9, 9);
  path.DeletePoint(2);
  EXPECT_EQ(path.GetPointCount(), 2);
  path.InsertPoint(1, 2, 2, 50);
  EXPECT_EQ(path.GetPoint(1).x, 2);
  EXPECT_EQ(path.GetPoint(2).x, 3);
  path.ChangePoint(0, 0, 0, 100);
  path.DeletePoint(1);
  EXPECT_EQ(path.GetPointCount(), 2);
  EXPECT_FLOAT_EQ(path.GetLength(), 3 * std::sqrt(2.0f));
  path.ClearPoints();
  EXPECT_EQ(path.GetPointCount(), 0);
  EXPECT_EQ(path.GetLength(), 0);
}

TEST(PathClass, TransformsWorkAboutTheCentreOfThePointsBox) {
  CPathClass path;
  Fill(&path, 0, false, 4, {{0, 0}, {10, 20}});
  path.Flip();
  EXPECT_EQ(path.GetPoint(0).y, 20);
  EXPECT_EQ(path.GetPoint(1).y, 0);
  path.Flip();
  path.Mirror();
  EXPECT_EQ(path.GetPoint(0).x, 10);
  EXPECT_EQ(path.GetPoint(1).x, 0);
  path.Mirror();

  path.Rescale(2, 3);  // centre (5, 10)
  EXPECT_EQ(path.GetPoint(0).x, -5);
  EXPECT_EQ(path.GetPoint(0).y, -20);
  EXPECT_EQ(path.GetPoint(1).x, 15);
  EXPECT_EQ(path.GetPoint(1).y, 40);

  CPathClass turn;
  Fill(&turn, 0, false, 4, {{0, 0}, {10, 0}});
  turn.Rotate(90);  // counter-clockwise on screen: the right end goes up
  EXPECT_NEAR(turn.GetPoint(1).x, 5, 1e-5);
  EXPECT_NEAR(turn.GetPoint(1).y, -5, 1e-5);
  EXPECT_NEAR(turn.GetPoint(0).y, 5, 1e-5);

  turn.Shift(1, 2);
  EXPECT_NEAR(turn.GetPoint(0).x, 6, 1e-5);
  EXPECT_NEAR(turn.GetPoint(0).y, 7, 1e-5);
}

TEST(PathClass, ReverseAppendAndAssign) {
  CPathClass path;
  Fill(&path, 0, false, 4, {{0, 0}, {10, 0}, {10, 10}});
  path.Reverse();
  EXPECT_EQ(path.GetPoint(0).y, 10);
  EXPECT_EQ(path.GetPoint(2).x, 0);

  path.Append(&path);  // its own points, doubled
  EXPECT_EQ(path.GetPointCount(), 6);
  EXPECT_EQ(path.GetPoint(3).y, 10);

  CPathClass copy;
  copy.Assign(&path);
  EXPECT_FALSE(copy.GetClosed());
  EXPECT_EQ(copy.GetPointCount(), 6);
  EXPECT_EQ(copy.GetLength(), path.GetLength());

  CPathClass empty;
  copy.Append(&empty);
  copy.Append(nullptr);
  EXPECT_EQ(copy.GetPointCount(), 6);
}

// A precision read from a data file is kept, but subdivision goes no deeper than 8.
TEST(PathClass, LoadedPrecisionIsKeptButSubdivisionStaysBounded) {
  const PathControlPoint points[] = {{0, 0, 100}, {1e6f, 0, 100}, {1e6f, 1e6f, 100}};
  CPathClass path;
  path.Load(1, false, 1000, points, 3);
  EXPECT_EQ(path.GetPrecision(), 1000);
  EXPECT_EQ(path.GetComputedCount(), 2 + 255);
}

// A long planned walk is thousands of points: the computed array must grow by a share of its
// size, not a fixed step that copies everything every few points. Each move of the array is a
// new block, so the moves seen while the path grows count its reallocations.
TEST(PathClass, ComputedPointsMoveOnlyLogarithmicallyOftenAsThePathGrows) {
  CPathClass path;
  path.SetClosed(false);
  const PathComputedPoint* seen = nullptr;
  int32_t moves = 0;
  for (int32_t i = 0; i < 4000; ++i) {
    path.AddPoint(static_cast<float>(i), 0, 100);
    if (path.ComputedPoints() != seen) ++moves;
    seen = path.ComputedPoints();
  }
  EXPECT_EQ(path.GetComputedCount(), 4000);
  EXPECT_FLOAT_EQ(path.GetLength(), 3999);
  EXPECT_LT(moves, 40);
}

}  // namespace path_class_test

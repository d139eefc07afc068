#include "runner/Motion/MotionGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <queue>
#include <random>
#include <string>
#include <vector>

#include "runner/Path/PathClass.h"

namespace motion_grid_test {

struct Pt {
  float x, y;
  bool operator==(const Pt&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Pt& p) { return os << "(" << p.x << ", " << p.y << ")"; }

std::vector<Pt> Points(const CPathClass& path) {
  std::vector<Pt> out;
  for (int32_t i = 0; i < path.GetPointCount(); ++i) out.push_back({path.GetPoint(i).x, path.GetPoint(i).y});
  return out;
}

// A grid at (0, 0) with 32-pixel cells from rows of '#' (blocked) and '.'.
int32_t GridFrom(const std::vector<std::string>& rows, int32_t cell = 32) {
  const int32_t w = static_cast<int32_t>(rows[0].size()), h = static_cast<int32_t>(rows.size());
  const int32_t grid = MPGrid_Create(0, 0, w, h, cell, cell);
  for (int32_t r = 0; r < h; ++r)
    for (int32_t c = 0; c < w; ++c)
      if (rows[static_cast<size_t>(r)][static_cast<size_t>(c)] == '#') MPGrid_AddCell(grid, c, r);
  return grid;
}

bool OnlyFreeAndBlocked(int32_t grid, int32_t w, int32_t h) {
  for (int32_t c = 0; c < w; ++c)
    for (int32_t r = 0; r < h; ++r)
      if (MPGrid_GetCell(grid, c, r) != 0 && MPGrid_GetCell(grid, c, r) != -1) return false;
  return true;
}

class MotionGridTest : public ::testing::Test {
 protected:
  void TearDown() override { MPGrid_DestroyAll(); }
};

struct RouteCase {
  const char* name;
  std::vector<std::string> rows;
  int32_t xs, ys, xg, yg;
  bool diagonal;
  bool found;
  std::vector<Pt> route;
};

class MotionGridRouteTest : public MotionGridTest, public ::testing::WithParamInterface<RouteCase> {};

// Routes worked by hand from the search order (left, right, up, down, then the diagonals) and the
// walk back (the first neighbour one step nearer, in the order left, right, up, down, left-down,
// right-down, left-up, right-up).
TEST_P(MotionGridRouteTest, FindsTheRoute) {
  const RouteCase& c = GetParam();
  const int32_t grid = GridFrom(c.rows);
  CPathClass path;
  path.AddPoint(-1, -1, 100);  // a failed search leaves this alone
  EXPECT_EQ(MPGrid_FindPath(grid, &path, c.xs, c.ys, c.xg, c.yg, c.diagonal), c.found);
  if (c.found) {
    EXPECT_EQ(Points(path), c.route);
    EXPECT_EQ(path.GetKind(), 0);
    EXPECT_FALSE(path.GetClosed());
    EXPECT_EQ(path.GetPoint(0).speed, 100);
  } else {
    EXPECT_EQ(Points(path), (std::vector<Pt>{{-1, -1}}));
  }
  EXPECT_TRUE(OnlyFreeAndBlocked(grid, static_cast<int32_t>(c.rows[0].size()), static_cast<int32_t>(c.rows.size())));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MotionGridRouteTest,
    ::testing::Values(
        RouteCase{"OpenDiagonal", {"...", "...", "..."}, 16, 16, 80, 80, true, true, {{16, 16}, {48, 48}, {80, 80}}},
        RouteCase{"OpenStraight",
                  {"...", "...", "..."},
                  16, 16, 80, 80, false, true,
                  {{16, 16}, {16, 48}, {16, 80}, {48, 80}, {80, 80}}},
        RouteCase{"BlockedCornerCannotBeCut",
                  {".#.", "...", "..."},
                  16, 16, 80, 80, true, true,
                  {{16, 16}, {16, 48}, {48, 80}, {80, 80}}},
        RouteCase{"AroundAWall",
                  {".#.", ".#.", "..."},
                  16, 16, 80, 16, true, true,
                  {{16, 16}, {16, 48}, {16, 80}, {48, 80}, {80, 80}, {80, 48}, {80, 16}}},
        RouteCase{"ExactStartAndGoalKept", {"...", "...", "..."}, 3, 60, 90, 70, false, true,
                  {{3, 60}, {16, 80}, {48, 80}, {90, 70}}},
        RouteCase{"GoalInTheStartCell", {"..", ".."}, 5, 5, 20, 30, true, true, {{5, 5}, {20, 30}}},
        RouteCase{"NoRoute", {".#.", ".#.", ".#."}, 16, 16, 80, 16, true, false, {}},
        RouteCase{"StartBlocked", {"#..", "...", "..."}, 16, 16, 80, 80, true, false, {}},
        RouteCase{"GoalBlocked", {"...", "...", "..#"}, 16, 16, 80, 80, true, false, {}},
        RouteCase{"StartOutside", {"...", "...", "..."}, -1, 16, 80, 80, true, false, {}},
        RouteCase{"GoalOutside", {"...", "...", "..."}, 16, 16, 96, 80, true, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// An independent breadth-first search over the same cells gives the number of moves; without
// diagonals the grid's route has exactly that many, each to a free neighbouring cell.
TEST_F(MotionGridTest, StraightRoutesAreShortestOnRandomGrids) {
  std::mt19937 random(1234);
  for (int round = 0; round < 40; ++round) {
    const int w = 12, h = 9;
    std::vector<std::string> rows(h, std::string(w, '.'));
    for (auto& row : rows)
      for (char& ch : row) ch = random() % 100 < 30 ? '#' : '.';
    rows[0][0] = '.';
    rows[h - 1][w - 1] = '.';
    const int32_t grid = GridFrom(rows, 10);

    std::vector<int> dist(w * h, -1);
    std::queue<int> q;
    dist[0] = 0;
    q.push(0);
    while (!q.empty()) {
      const int at = q.front();
      q.pop();
      const int c = at % w, r = at / w;
      const int moves[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
      for (const auto& m : moves) {
        const int nc = c + m[0], nr = r + m[1];
        if (nc < 0 || nr < 0 || nc >= w || nr >= h || rows[nr][nc] == '#' || dist[nr * w + nc] >= 0) continue;
        dist[nr * w + nc] = dist[at] + 1;
        q.push(nr * w + nc);
      }
    }
    const int want = dist[(h - 1) * w + (w - 1)];

    CPathClass path;
    const bool found = MPGrid_FindPath(grid, &path, 5, 5, (w - 1) * 10 + 5, (h - 1) * 10 + 5, false);
    ASSERT_EQ(found, want >= 0) << round;
    if (found) {
      ASSERT_EQ(path.GetPointCount(), want + 1) << round;
      for (int32_t i = 1; i < path.GetPointCount(); ++i) {
        const PathControlPoint a = path.GetPoint(i - 1), b = path.GetPoint(i);
        EXPECT_EQ(std::abs(a.x - b.x) + std::abs(a.y - b.y), 10) << round;
        EXPECT_EQ(rows[static_cast<size_t>(b.y) / 10][static_cast<size_t>(b.x) / 10], '.') << round;
      }
    }
    EXPECT_TRUE(OnlyFreeAndBlocked(grid, w, h));
    MPGrid_Destroy(grid);
  }
}

TEST_F(MotionGridTest, CellsRectanglesAndBounds) {
  const int32_t grid = MPGrid_Create(0, 0, 4, 3, 32, 32);
  EXPECT_EQ(MPGrid_GetCell(grid, 4, 0), -1);  // one past the last column
  EXPECT_EQ(MPGrid_GetCell(grid, 0, -1), -1);
  EXPECT_EQ(MPGrid_GetCell(grid + 7, 0, 0), -1);
  MPGrid_AddCell(grid, 4, 0);
  MPGrid_AddCell(grid, -1, 2);
  EXPECT_TRUE(OnlyFreeAndBlocked(grid, 4, 3));
  EXPECT_EQ(MPGrid_GetCell(grid, 3, 0), 0);

  MPGrid_AddRectangle(grid, -10, -10, 5, 5);  // less than a cell before the edge: still column 0
  EXPECT_EQ(MPGrid_GetCell(grid, 0, 0), -1);
  EXPECT_EQ(MPGrid_GetCell(grid, 1, 0), 0);
  MPGrid_ClearAll(grid);
  MPGrid_AddRectangle(grid, -40, -40, -33, -33);
  EXPECT_EQ(MPGrid_GetCell(grid, 0, 0), 0);

  MPGrid_AddRectangle(grid, 100, 70, 40, 33);  // corners in any order: columns 1..3, rows 1..2
  for (int32_t c = 0; c < 4; ++c)
    for (int32_t r = 0; r < 3; ++r) EXPECT_EQ(MPGrid_GetCell(grid, c, r), (c >= 1 && r >= 1) ? -1 : 0) << c << r;
  MPGrid_ClearRectangle(grid, 64, 64, 2000, 2000);
  EXPECT_EQ(MPGrid_GetCell(grid, 2, 2), 0);
  EXPECT_EQ(MPGrid_GetCell(grid, 1, 2), -1);
  MPGrid_ClearCell(grid, 1, 2);
  EXPECT_EQ(MPGrid_GetCell(grid, 1, 2), 0);
}

TEST_F(MotionGridTest, SlotsAreReused) {
  EXPECT_EQ(MPGrid_Create(0, 0, 1, 1, 8, 8), 0);
  EXPECT_EQ(MPGrid_Create(0, 0, 1, 1, 8, 8), 1);
  MPGrid_Destroy(0);
  EXPECT_EQ(MPGrid_CountLive(), 1);
  EXPECT_EQ(MPGrid_Create(0, 0, 1, 1, 8, 8), 0);
  EXPECT_EQ(MPGrid_CountLive(), 2);
  MPGrid_Destroy(5);
  MPGrid_Destroy(-1);
  EXPECT_EQ(MPGrid_CountLive(), 2);
}

// Cell sizes of 0 or less would divide by zero in every cell computation: no grid is made.
TEST_F(MotionGridTest, BadSizesMakeNoGrid) {
  struct Case {
    int32_t hcells, vcells, cw, ch;
  } cases[] = {{4, 4, 0, 32}, {4, 4, 32, 0}, {4, 4, -8, 32}, {-1, 4, 32, 32}, {4, -1, 32, 32}, {65536, 65536, 1, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(MPGrid_Create(0, 0, c.hcells, c.vcells, c.cw, c.ch), -1) << c.hcells << " " << c.cw;
  }
  EXPECT_EQ(MPGrid_CountLive(), 0);
  CPathClass path;
  EXPECT_FALSE(MPGrid_FindPath(-1, &path, 0, 0, 1, 1, true));

  const int32_t empty = MPGrid_Create(0, 0, 0, 0, 16, 16);  // no cells: nothing is inside
  EXPECT_GE(empty, 0);
  EXPECT_FALSE(MPGrid_FindPath(empty, &path, 0, 0, 0, 0, true));
  MPGrid_AddRectangle(empty, 0, 0, 100, 100);
}

TEST_F(MotionGridTest, GridAwayFromTheOriginUsesItsOwnCorner) {
  const int32_t grid = MPGrid_Create(100, 200, 2, 2, 20, 10);
  CPathClass path;
  ASSERT_TRUE(MPGrid_FindPath(grid, &path, 101, 201, 139, 219, true));
  EXPECT_EQ(Points(path), (std::vector<Pt>{{101, 201}, {139, 219}}));  // one diagonal move
  EXPECT_FALSE(MPGrid_FindPath(grid, &path, 99, 201, 139, 219, true));
  EXPECT_FALSE(MPGrid_FindPath(grid, &path, 101, 201, 140, 219, true));
}

// A wide open grid searched from its centre: the search front holds thousands of cells, so the
// shared queue grows several times while its head has moved on. Every route is still a shortest
// one, of one move per cell step (by the larger of the two offsets with diagonals, by their sum
// without), and ends on the exact goal.
TEST_F(MotionGridTest, SearchFrontLargerThanTheFirstQueueStillFindsShortestRoutes) {
  const int32_t n = 2400, centre = n / 2, cell = 2;
  const int32_t grid = MPGrid_Create(0, 0, n, n, cell, cell);
  const std::vector<Pt> goals = {{0, 0}, {2 * n - 1, 2 * n - 1}, {2 * centre + 700, 1}};
  for (const bool diagonal : {true, false}) {
    for (const Pt& goal : goals) {
      SCOPED_TRACE(testing::Message() << diagonal << " " << goal);
      CPathClass path;
      ASSERT_TRUE(MPGrid_FindPath(grid, &path, cell * centre, cell * centre, static_cast<int32_t>(goal.x),
                                  static_cast<int32_t>(goal.y), diagonal));
      const int32_t dc = std::abs(static_cast<int32_t>(goal.x) / cell - centre);
      const int32_t dr = std::abs(static_cast<int32_t>(goal.y) / cell - centre);
      EXPECT_EQ(path.GetPointCount(), (diagonal ? std::max(dc, dr) : dc + dr) + 1);
      for (int32_t i = 2; i < path.GetPointCount() - 1; ++i) {
        const PathControlPoint a = path.GetPoint(i - 1), b = path.GetPoint(i);
        const float step = std::abs(a.x - b.x) + std::abs(a.y - b.y);
        ASSERT_TRUE(step == cell || (diagonal && step == 2 * cell)) << i;
      }
      EXPECT_EQ(Points(path).back(), goal);
      EXPECT_TRUE(OnlyFreeAndBlocked(grid, n, n));
    }
  }
}

}  // namespace motion_grid_test

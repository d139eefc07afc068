/*
 * Tests route finding on grids of blocked and free cells, which are addressed by integer ids.
 * Cells are blocked one by one, from rows of text or by rectangle; a search then turns a start and
 * goal in pixels into the points of a path. The results are held against routes worked by hand,
 * breadth-first distances and a Python model. Grids live in a table shared by all tests, so the
 * fixture destroys them after each one. A search must leave nothing but 0 (free) and -1 (blocked)
 * in the cells, which many tests check afterwards because the next search on the grid depends on
 * it.
 */
#include "runner/Motion/MotionGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <queue>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "runner/Path/PathClass.h"
#include "testkit/PythonReference.h"
#include "testkit/ScratchDir.h"

namespace motion_grid_test {

// Compared exactly, which works because the coordinates in these tests are whole numbers that a
// float holds without rounding.
struct Pt {
  float x, y;
  bool operator==(const Pt&) const = default;
};
// Stands in the namespace of Pt so that GoogleTest finds it by argument-dependent lookup and
// prints points readably in failures.
std::ostream& operator<<(std::ostream& os, const Pt& p) { return os << "(" << p.x << ", " << p.y << ")"; }

std::vector<Pt> Points(const CPathClass& path) {
  std::vector<Pt> out;
  for (int32_t i = 0; i < path.GetPointCount(); ++i) out.push_back({path.GetPoint(i).x, path.GetPoint(i).y});
  return out;
}

// A grid at (0, 0) with 32-pixel cells from rows of '#' (blocked) and '.'.
int32_t GridFrom(const std::vector<std::string>& rows, int32_t cell = 32) {
  // The first row sets the width for the whole grid, so there must be at least one row and none
  // may be shorter.
  const int32_t w = static_cast<int32_t>(rows[0].size()), h = static_cast<int32_t>(rows.size());
  const int32_t grid = MPGrid_Create(0, 0, w, h, cell, cell);
  for (int32_t r = 0; r < h; ++r)
    for (int32_t c = 0; c < w; ++c)
      if (rows[static_cast<size_t>(r)][static_cast<size_t>(c)] == '#') MPGrid_AddCell(grid, c, r);
  return grid;
}

// MPGrid_GetCell also gives -1 outside the grid. The size passed must therefore be the real one: a
// larger one goes unnoticed, and a smaller one leaves cells unchecked.
bool OnlyFreeAndBlocked(int32_t grid, int32_t w, int32_t h) {
  for (int32_t c = 0; c < w; ++c)
    for (int32_t r = 0; r < h; ++r)
      if (MPGrid_GetCell(grid, c, r) != 0 && MPGrid_GetCell(grid, c, r) != -1) return false;
  return true;
}

class MotionGridTest : public ::testing::Test {
 protected:
  // Also makes ids start at 0 again, which SlotsAreReused counts on.
  void TearDown() override { MPGrid_DestroyAll(); }
};

// Start (xs, ys) and goal (xg, yg) are in pixels, not cells. The route stays empty where none is
// expected, since the test then looks for the untouched path instead.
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
    // The whole list is compared, so this also shows that a found route replaces the old point
    // rather than following it.
    EXPECT_EQ(Points(path), c.route);
    EXPECT_EQ(path.GetKind(), 0);
    EXPECT_FALSE(path.GetClosed());
    EXPECT_EQ(path.GetPoint(0).speed, 100);
  } else {
    EXPECT_EQ(Points(path), (std::vector<Pt>{{-1, -1}}));
  }
  // Checked after failed searches too, as those may have marked many cells before giving up.
  EXPECT_TRUE(OnlyFreeAndBlocked(grid, static_cast<int32_t>(c.rows[0].size()), static_cast<int32_t>(c.rows.size())));
}

// The centre of cell c is c * 32 + 16, hence 16, 48 and 80. In BlockedCornerCannotBeCut cell (1,
// 0) is blocked, so the diagonal from (0, 0) to (1, 1) is refused and the route goes down first.
// In ExactStartAndGoalKept the ends keep their pixels (3, 60) and (90, 70), while the cells
// between give their centres. In GoalOutside x = 96 is the first pixel past three columns of 32.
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
  // A fixed seed with the standard's exactly defined generator, used without a distribution, gives
  // the same grids on every platform.
  std::mt19937 random(1234);
  for (int round = 0; round < 40; ++round) {
    const int w = 12, h = 9;
    std::vector<std::string> rows(h, std::string(w, '.'));
    for (auto& row : rows)
      for (char& ch : row) ch = random() % 100 < 30 ? '#' : '.';
    // The start and goal cells are opened after the random fill, so a missing route is due to the
    // cells between them.
    rows[0][0] = '.';
    rows[h - 1][w - 1] = '.';
    const int32_t grid = GridFrom(rows, 10);

    // -1 means not visited yet. If it is still there for the goal at the end, no route exists.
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
    // Start and goal are centres of their 10-pixel cells, so the first and last moves have the
    // same length as the others.
    const bool found = MPGrid_FindPath(grid, &path, 5, 5, (w - 1) * 10 + 5, (h - 1) * 10 + 5, false);
    ASSERT_EQ(found, want >= 0) << round;
    if (found) {
      // A route of n moves has n + 1 points, as the start counts too.
      ASSERT_EQ(path.GetPointCount(), want + 1) << round;
      for (int32_t i = 1; i < path.GetPointCount(); ++i) {
        const PathControlPoint a = path.GetPoint(i - 1), b = path.GetPoint(i);
        // One sideways or upright move changes the sum by 10. A diagonal move would give 20 and
        // staying in place 0.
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
  // Outside cells and unknown grids read as blocked, so a caller can't tell them from a wall.
  EXPECT_EQ(MPGrid_GetCell(grid, 4, 0), -1);  // one past the last column
  EXPECT_EQ(MPGrid_GetCell(grid, 0, -1), -1);
  EXPECT_EQ(MPGrid_GetCell(grid + 7, 0, 0), -1);
  // Writes outside the grid are dropped. They must not spill into another row or column, which the
  // check of cell (3, 0) and its neighbours' values would help to show.
  MPGrid_AddCell(grid, 4, 0);
  MPGrid_AddCell(grid, -1, 2);
  EXPECT_TRUE(OnlyFreeAndBlocked(grid, 4, 3));
  EXPECT_EQ(MPGrid_GetCell(grid, 3, 0), 0);

  MPGrid_AddRectangle(grid, -10, -10, 5, 5);  // less than a cell before the edge: still column 0
  EXPECT_EQ(MPGrid_GetCell(grid, 0, 0), -1);
  EXPECT_EQ(MPGrid_GetCell(grid, 1, 0), 0);
  MPGrid_ClearAll(grid);
  // Here -40 / 32 and -33 / 32 both truncate to -1, so the rectangle lies wholly outside and
  // blocks nothing.
  MPGrid_AddRectangle(grid, -40, -40, -33, -33);
  EXPECT_EQ(MPGrid_GetCell(grid, 0, 0), 0);

  // 100 / 32 = 3 and 40 / 32 = 1 give the columns, 70 / 32 = 2 and 33 / 32 = 1 the rows.
  MPGrid_AddRectangle(grid, 100, 70, 40, 33);  // corners in any order: columns 1..3, rows 1..2
  for (int32_t c = 0; c < 4; ++c)
    for (int32_t r = 0; r < 3; ++r) EXPECT_EQ(MPGrid_GetCell(grid, c, r), (c >= 1 && r >= 1) ? -1 : 0) << c << r;
  // 64 / 32 = 2 is the first column and row cleared; the far corner, at cell 62, is cut to the
  // grid. Column 1 stays blocked.
  MPGrid_ClearRectangle(grid, 64, 64, 2000, 2000);
  EXPECT_EQ(MPGrid_GetCell(grid, 2, 2), 0);
  EXPECT_EQ(MPGrid_GetCell(grid, 1, 2), -1);
  MPGrid_ClearCell(grid, 1, 2);
  EXPECT_EQ(MPGrid_GetCell(grid, 1, 2), 0);
}

TEST_F(MotionGridTest, SlotsAreReused) {
  EXPECT_EQ(MPGrid_Create(0, 0, 1, 1, 8, 8), 0);
  EXPECT_EQ(MPGrid_Create(0, 0, 1, 1, 8, 8), 1);
  // Freeing slot 0 leaves grid 1 under its own id, and the next grid takes the gap. Destroying an
  // id that is not in use, 5 or -1, changes nothing.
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
  // In the last case 65536 * 65536 is 2^32, which wraps to 0 in 32 bits: a cell count computed
  // that way would pass as an empty grid.
  struct Case {
    int32_t hcells, vcells, cw, ch;
  } cases[] = {{4, 4, 0, 32}, {4, 4, 32, 0}, {4, 4, -8, 32}, {-1, 4, 32, 32}, {4, -1, 32, 32}, {65536, 65536, 1, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(MPGrid_Create(0, 0, c.hcells, c.vcells, c.cw, c.ch), -1) << c.hcells << " " << c.cw;
  }
  EXPECT_EQ(MPGrid_CountLive(), 0);
  CPathClass path;
  // The -1 from a failed creation can be passed on to a search, which simply finds no route.
  EXPECT_FALSE(MPGrid_FindPath(-1, &path, 0, 0, 1, 1, true));

  // Zero counts, unlike negative ones, do make a grid with a valid id. The rectangle below then
  // has no cell to write to.
  const int32_t empty = MPGrid_Create(0, 0, 0, 0, 16, 16);  // no cells: nothing is inside
  EXPECT_GE(empty, 0);
  EXPECT_FALSE(MPGrid_FindPath(empty, &path, 0, 0, 0, 0, true));
  MPGrid_AddRectangle(empty, 0, 0, 100, 100);
}

TEST_F(MotionGridTest, GridAwayFromTheOriginUsesItsOwnCorner) {
  // Covers x 100..139 and y 200..219. The goal (139, 219) is 39 / 20 = 1 column and 19 / 10 = 1
  // row in; x = 99 and x = 140 lie just outside.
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
  // The same grid serves all six searches, so each one depends on the marks of the one before
  // being removed.
  const int32_t grid = MPGrid_Create(0, 0, n, n, cell, cell);
  // The last goal, (3100, 1), is cell (1550, 0), 350 columns and 1200 rows from the centre: 1201
  // points with diagonals and 1551 without.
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
      // The first and last moves are left out: the start and goal are given pixels, not cell
      // centres, so their distance to the next point differs.
      for (int32_t i = 2; i < path.GetPointCount() - 1; ++i) {
        const PathControlPoint a = path.GetPoint(i - 1), b = path.GetPoint(i);
        const float step = std::abs(a.x - b.x) + std::abs(a.y - b.y);
        // With 2-pixel cells a straight move adds up to 2 and a diagonal one to 4.
        ASSERT_TRUE(step == cell || (diagonal && step == 2 * cell)) << i;
      }
      EXPECT_EQ(Points(path).back(), goal);
      EXPECT_TRUE(OnlyFreeAndBlocked(grid, n, n));
    }
  }
}

// Random grids of every size, corner and cell shape, with starts and goals inside and around them,
// searched with and without diagonals: found or not, and every point of the route, agree with an
// independent model of the search (its marking order, the corner rule judged before this cell's
// marks, and the walk back from the goal).
TEST_F(MotionGridTest, RoutesAgreeWithTheModelOnRandomGrids) {
  // The model numbers cells from 1 at the start, so a missing number means not reached. A diagonal
  // needs the corner cell and both cells beside it free and not yet numbered. These are looked up
  // before the current cell numbers its neighbours; afterwards both sides would be taken and no
  // diagonal would ever pass.
  testkit::ScratchDir scratch("motion_grid_python");
  // Each line holds the sizes, the corner, the diagonal flag, start, goal, the cells row by row as
  // one word without spaces, then 0, or 1 with the point count and points. One coordinate in ten
  // is drawn from a range one cell wider on both sides, so that some starts and goals fall
  // outside.
  const std::vector<std::string> cases = testkit::LinesFromPython(scratch, R"PY(import random, sys
def search(w, h, cw, ch, left, top, blocked, diag, xs, ys, xg, yg):
    def cell_of(x, y):
        dx, dy = x - left, y - top
        if dx < 0 or dy < 0 or dx >= w * cw or dy >= h * ch: return None
        return (dx // cw, dy // ch)
    s, g = cell_of(xs, ys), cell_of(xg, yg)
    if s is None or s in blocked or g is None or g in blocked: return None
    val = {}
    def held0(c, r): return 0 <= c < w and 0 <= r < h and (c, r) not in blocked and (c, r) not in val
    val[s] = 1
    q = [s]; qi = 0
    while qi < len(q):
        c, r = q[qi]; qi += 1
        if (c, r) == g: break
        wv = val[(c, r)] + 1
        L, R, U, D = held0(c-1, r), held0(c+1, r), held0(c, r-1), held0(c, r+1)
        LD = held0(c-1, r+1) and L and D; LU = held0(c-1, r-1) and U and L
        RD = held0(c+1, r+1) and D and R; RU = held0(c+1, r-1) and U and R
        order = [(L, (c-1, r)), (R, (c+1, r)), (U, (c, r-1)), (D, (c, r+1))]
        if diag: order += [(LD, (c-1, r+1)), (LU, (c-1, r-1)), (RD, (c+1, r+1)), (RU, (c+1, r-1))]
        for ok, n in order:
            if ok: val[n] = wv; q.append(n)
    else:
        return None
    pts = [(xg, yg)]
    c, r = g
    steps = [(-1, 0), (1, 0), (0, -1), (0, 1)] + ([(-1, 1), (1, 1), (-1, -1), (1, -1)] if diag else [])
    while (c, r) != s:
        want = val[(c, r)] - 1
        for dc, dr in steps:
            if val.get((c + dc, r + dr)) == want and (c + dc, r + dr) not in blocked: c, r = c + dc, r + dr; break
        if (c, r) != s: pts.append((left + c * cw + cw // 2, top + r * ch + ch // 2))
    pts.append((xs, ys))
    return pts[::-1]
rnd = random.Random(20270105)
out = open(sys.argv[1], 'w')
for case in range(600):
    w, h = rnd.randint(1, 14), rnd.randint(1, 11)
    cw, ch = rnd.randint(1, 40), rnd.randint(1, 40)
    left, top = rnd.randint(-300, 300), rnd.randint(-300, 300)
    dens = rnd.choice([0, 10, 20, 30, 40])
    cells = ''.join('#' if rnd.randint(0, 99) < dens else '.' for _ in range(w * h))
    blocked = {(i % w, i // w) for i, ch_ in enumerate(cells) if ch_ == '#'}
    diag = rnd.randint(0, 1)
    pick = lambda lo, n, size: rnd.randint(lo, lo + n * size - 1) if rnd.randint(0, 9) else rnd.randint(lo - size, lo + n * size + size)
    xs, ys, xg, yg = pick(left, w, cw), pick(top, h, ch), pick(left, w, cw), pick(top, h, ch)
    pts = search(w, h, cw, ch, left, top, blocked, diag, xs, ys, xg, yg)
    exp = '0' if pts is None else '1 %d %s' % (len(pts), ' '.join('%d %d' % p for p in pts))
    out.write('%d %d %d %d %d %d %d %d %d %d %d %s %s\n' % (w, h, cw, ch, left, top, diag, xs, ys, xg, yg, cells, exp))
)PY");
  // Without any lines the loop below would check nothing and the test would pass.
  ASSERT_FALSE(cases.empty());
  for (const std::string& line : cases) {
    SCOPED_TRACE(line);
    std::istringstream in(line);
    int32_t w = 0, h = 0, cw = 0, ch = 0, left = 0, top = 0, diagonal = 0, xs = 0, ys = 0, xg = 0, yg = 0, found = 0;
    std::string cells;
    in >> w >> h >> cw >> ch >> left >> top >> diagonal >> xs >> ys >> xg >> yg >> cells >> found;
    const int32_t grid = MPGrid_Create(left, top, w, h, cw, ch);
    // i % w is the column and i / w the row, the same order in which the script writes the cells.
    for (int32_t i = 0; i < w * h; ++i)
      if (cells[static_cast<size_t>(i)] == '#') MPGrid_AddCell(grid, i % w, i / w);
    CPathClass path;
    path.AddPoint(1, 2, 3);  // a failed search leaves the path as it was
    ASSERT_EQ(MPGrid_FindPath(grid, &path, xs, ys, xg, yg, diagonal != 0), found != 0);
    // The expected path when no route exists is the single point added above; a found route
    // replaces it with the points on the line.
    std::vector<Pt> want = {{1, 2}};
    if (found != 0) {
      int32_t count = 0;
      in >> count;
      want.assign(static_cast<size_t>(count), Pt{});
      for (Pt& p : want) in >> p.x >> p.y;
    }
    ASSERT_EQ(Points(path), want);
    ASSERT_TRUE(OnlyFreeAndBlocked(grid, w, h));
    // Frees the slot before the next case. If an assertion leaves the loop early, TearDown
    // destroys the grid instead.
    MPGrid_Destroy(grid);
  }
}

}  // namespace motion_grid_test

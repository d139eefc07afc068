/*
 * Drives the ds_grid builtins and the CSV loader against hand-worked cases, against two models
 * written in Python and against Python's own csv module. Most tests go through Call by builtin
 * name, while helpers look the grid up by its handle and read the cells directly. Grids are
 * addressed by x then y, but tables of expected values are written row by row, as [y][x]. The
 * Python runs share one scheme: a seeded script writes one case per line, the C++ side replays it,
 * and the line count is checked so that a short run can't pass.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "runner/Base/Random.h"
#include "runner/Support/CDS_Grid.h"
#include "runner/Support/Csv.h"
#include "runner/Support/DS_TestSupport.h"
#include "testkit/PythonReference.h"
#include "testkit/ScratchDir.h"

namespace ds_grid_test {

using DsGridTest = DsTest;

// Cells as numbers, row by row, for grids of numbers.
std::vector<std::vector<double>> Rows(const Val& g) {
  // The result is indexed rows[y][x], the reverse of Cell(x, y), so an expected table reads as the
  // grid looks. The lookup isn't tested for null, so the handle must name a live grid.
  CDS_Grid* grid = DsGrid_Lookup(static_cast<int32_t>(g.num()));
  std::vector<std::vector<double>> rows(grid->height);
  for (int y = 0; y < grid->height; ++y) {
    for (int x = 0; x < grid->width; ++x) rows[y].push_back(grid->Cell(x, y)->val);
  }
  return rows;
}

// Gives each cell the value 10 * y + x, so that a moved cell still tells where it came from: 21
// stood at x 1, y 2. This holds for widths up to 10, beyond which values repeat.
Val Filled(int w, int h) {
  Val g = Call("ds_grid_create", {w, h});
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) Call("ds_grid_set", {g, x, y, 10 * y + x});
  }
  return g;
}

TEST_F(DsGridTest, CreateGivesZeros) {
  const Val g = Call("ds_grid_create", {3, 2});
  EXPECT_EQ(Call("ds_grid_width", {g}).num(), 3);
  EXPECT_EQ(Call("ds_grid_height", {g}).num(), 2);
  EXPECT_EQ(Rows(g), (std::vector<std::vector<double>>{{0, 0, 0}, {0, 0, 0}}));
}

// The messages spell out "Grid 0", so the grid made here has to get index 0. The wording depends
// on the route taken: the ds_grid_get builtin reports "writing", while a direct DsGrid_Get reports
// "reading".
TEST_F(DsGridTest, OutOfBoundsMessages) {
  const Val g = Call("ds_grid_create", {3, 2});
  EXPECT_TRUE(Call("ds_grid_get", {g, 3, 0}).undefined());
  EXPECT_EQ(console.Main(), "Grid 0, index out of bounds writing [3,0] - size is [3,2]\n");
  console.Clear();
  // Starts as 5 so that the undefined found later must have been stored by the failed reads; an
  // untouched result would still hold 5.
  Val result(5);
  DsGrid_Get(result.get(), 0, 3, 0);
  DsGrid_Get(result.get(), 0, -1, 0);
  EXPECT_TRUE(result.undefined());
  EXPECT_EQ(console.Main(),
            "Grid 0, index out of bounds reading [3,0] - size is [3,2]\n"
            "Grid 0, index out of bounds reading [-1,0] - size is [3,2]\n");
  console.Clear();
  // In a grid 2 high, y 2 is the first row past the end, so this checks the edge itself and not
  // just a far-off index.
  DsGrid_Set(0, 0, 2, Val(1).get());
  Call("ds_grid_add", {g, 0, 5, 1});
  EXPECT_EQ(console.Main(),
            "Grid 0, index out of bounds writing [0,2] - size is [3,2]\n"
            "Grid 0, index out of bounds writing [0,5] - size is [3,2]\n");
  console.Clear();
  // No grid has index 7, which takes the missing-structure report instead of the bounds message.
  Call("ds_grid_get", {7, 0, 0});
  EXPECT_TRUE(Reported("Data structure with index does not exist."));
}

// With the checks off, a write outside the grid or to a grid that doesn't exist is dropped, a read
// outside gives undefined, and nothing is printed in either case.
TEST_F(DsGridTest, UncheckedAccessorsStayInsideTheGrid) {
  const Val g = Call("ds_grid_create", {2, 2});
  DS_SelectGridAccessors(false);
  Call("ds_grid_set", {g, 1, 1, 9});
  Call("ds_grid_set", {g, 5, 5, 9});
  Call("ds_grid_set", {40, 0, 0, 9});
  EXPECT_EQ(Call("ds_grid_get", {g, 1, 1}).num(), 9);
  EXPECT_TRUE(Call("ds_grid_get", {g, -1, 0}).undefined());
  EXPECT_EQ(console.Main(), "");
  // The accessor choice is global and outlives this test, so it must be put back for the tests
  // that follow. The checks above are EXPECTs, which don't return early, so a failed one still
  // reaches this line.
  DS_SelectGridAccessors(true);
  EXPECT_TRUE(AccessorChecks);
}

// When just one side is a string, add replaces the cell with the value ("a" plus 2 gives 2), while
// multiply leaves the cell as it was ("a" times 3 stays "a"). The last case checks that an Int32
// cell plus a plain number ends up with the plain number's kind.
TEST_F(DsGridTest, CellOperations) {
  struct Case {
    Val cell;
    const char* op;
    Val value;
    Val expected;
  };
  const std::vector<Case> cases = {
      {"a", "ds_grid_add", "b", "ab"},       {"a", "ds_grid_add", 2, 2},
      {2, "ds_grid_add", "b", "b"},          {2, "ds_grid_add", 3, 5},
      {"a", "ds_grid_multiply", 3, "a"},     {4, "ds_grid_multiply", 3, 12},
      {Val::Int32(4), "ds_grid_add", 1, 5},
  };
  const Val g = Call("ds_grid_create", {1, 1});
  for (const Case& c : cases) {
    Call("ds_grid_set", {g, 0, 0, c.cell});
    Call(c.op, {g, 0, 0, c.value});
    const Val got = Call("ds_grid_get", {g, 0, 0});
    // The kind is asserted first because the branch below picks str() or num() by it, and reading
    // the expected value the other way would compare nothing useful.
    ASSERT_EQ(got.kind(), c.expected.kind()) << c.op;
    if (got.kind() == VALUE_STRING) {
      EXPECT_EQ(got.str(), c.expected.str());
    } else {
      EXPECT_EQ(got.num(), c.expected.num());
    }
  }
}

// Joins two texts of 1000 characters in one cell, so the result needs 2000 and can't fit in room
// sized for the first text alone.
TEST_F(DsGridTest, LongConcatenationGrows) {
  const Val g = Call("ds_grid_create", {1, 1});
  const std::string a(1000, 'a'), b(1000, 'b');
  Call("ds_grid_set", {g, 0, 0, a.c_str()});
  Call("ds_grid_add", {g, 0, 0, b.c_str()});
  EXPECT_EQ(Call("ds_grid_get", {g, 0, 0}).str(), a + b);
}

// The post form returns the value the cell held before the write and the pre form returns the new
// one: the cell goes 0, 4, 6, 7 and the calls return 0, 6 and 6.
TEST_F(DsGridTest, SetPreAndPost) {
  const Val g = Call("ds_grid_create", {1, 1});
  EXPECT_EQ(Call("ds_grid_set_post", {g, 0, 0, 4}).num(), 0);
  EXPECT_EQ(Call("ds_grid_set_pre", {g, 0, 0, 6}).num(), 6);
  EXPECT_EQ(Call("ds_grid_set_post", {g, 0, 0, 7}).num(), 6);
}

// The two 7s differ only in kind, so the kind of the result shows which one was picked. An Int32
// beside a plain number is no mix and must not warn; a string beside a number is.
TEST_F(DsGridTest, MaxTakesTheFirstExtremeAndWarnsOnMixedRegions) {
  const Val g = Call("ds_grid_create", {3, 1});
  Call("ds_grid_set", {g, 0, 0, 5});
  Call("ds_grid_set", {g, 1, 0, Val::Int32(7)});
  Call("ds_grid_set", {g, 2, 0, 7});
  EXPECT_EQ(Call("ds_grid_get_max", {g, 0, 0, 2, 0}).kind(), VALUE_INT32) << "the first of the two 7s";
  // The corners are given right to left on purpose; the region still covers x 0 to 2 and finds the
  // 5.
  EXPECT_EQ(Call("ds_grid_get_min", {g, 2, 0, 0, 0}).num(), 5);
  EXPECT_EQ(console.Main(), "");
  Call("ds_grid_set", {g, 0, 0, "a"});
  Call("ds_grid_set", {g, 1, 0, 3});
  // Checks only that some value comes back, since neither "a" nor 3 is the natural maximum of the
  // two.
  EXPECT_FALSE(Call("ds_grid_get_max", {g, 0, 0, 1, 0}).undefined());
  EXPECT_EQ(console.Main(), "Warning:: ds_grid_get_max called on grid with mix of strings and numerical values\n");
  console.Clear();
  // Radius 1 around (0,0) takes in (0,0) with "a" and (1,0) with 3, so the disk form meets the
  // same mix and warns under its own name.
  Call("ds_grid_get_disk_min", {g, 0, 0, 1});
  EXPECT_EQ(console.Main(),
            "Warning:: ds_grid_get_disk_min called on grid with mix of strings and numerical values\n");
  EXPECT_TRUE(Call("ds_grid_get_max", {g, 5, 5, 6, 6}).undefined()) << "empty region";
}

// Means and disk sums skip strings in both the total and the count: 2, "x", 4 gives 6 / 2 = 3. The
// region sum converts instead, so "10" makes 2 + 10 + 4 = 16, and a text that is no number is an
// error.
TEST_F(DsGridTest, MeanAndSums) {
  const Val g = Call("ds_grid_create", {3, 1});
  Call("ds_grid_set", {g, 0, 0, 2});
  Call("ds_grid_set", {g, 1, 0, "x"});
  Call("ds_grid_set", {g, 2, 0, 4});
  EXPECT_EQ(Call("ds_grid_get_mean", {g, 0, 0, 2, 0}).num(), 3);
  EXPECT_EQ(Call("ds_grid_get_disk_sum", {g, 1, 0, 1}).num(), 6);
  EXPECT_EQ(Call("ds_grid_get_disk_mean", {g, 1, 0, 1}).num(), 3);
  // A region wholly outside the grid has no cells to count; its mean is 0, not the result of
  // dividing by zero.
  EXPECT_EQ(Call("ds_grid_get_mean", {g, 5, 5, 5, 5}).num(), 0);
  Call("ds_grid_set", {g, 1, 0, "10"});
  EXPECT_EQ(Call("ds_grid_get_sum", {g, 0, 0, 2, 0}).num(), 16) << "digit strings convert";
  Call("ds_grid_set", {g, 1, 0, "x"});
  Call("ds_grid_get_sum", {g, 0, 0, 2, 0});
  EXPECT_TRUE(Reported("ds_grid_get_sum argument 1 incorrect type (string) expecting a Number (TBGR)"))
      << console.Main();
  // The failed conversion has to end the program with code 1, exactly once; printing the message
  // alone isn't enough.
  EXPECT_EQ(errors.ExitCodes(), std::vector<int>{1});
}

// The searches go down each column before moving right. The "v" at (1,5) is therefore found before
// the one at (2,0), although a row-by-row search would meet (2,0) first.
TEST_F(DsGridTest, SearchesReturnTheFirstInColumnOrder) {
  const Val g = Call("ds_grid_create", {4, 6});
  Call("ds_grid_set", {g, 1, 5, "v"});
  Call("ds_grid_set", {g, 2, 0, "v"});
  EXPECT_EQ(Call("ds_grid_value_x", {g, 0, 0, 3, 5, "v"}).num(), 1);
  // Swapped corners don't reverse the search: it still finds (1,5), not the match nearest to the
  // first corner given.
  EXPECT_EQ(Call("ds_grid_value_y", {g, 3, 5, 0, 0, "v"}).num(), 5);
  EXPECT_EQ(Call("ds_grid_value_exists", {g, 0, 0, 3, 5, "w"}).num(), 0);
  EXPECT_EQ(Call("ds_grid_value_x", {g, 0, 0, 3, 5, "w"}).num(), -1);
  EXPECT_EQ(Call("ds_grid_value_disk_exists", {g, 2, 1, 1, "v"}).num(), 1);
  // Radius 1 around (1,4) reaches (1,5) but not (2,0), so the disk search gives y 5.
  EXPECT_EQ(Call("ds_grid_value_disk_y", {g, 1, 4, 1, "v"}).num(), 5);
}

// A cell is in the disk when its whole-number coordinates lie within r of the centre, the rim
// included. From (2.5, 2.5) the cell (2,2) is at squared distance 0.5 and is in, while (1,2) is at
// 2.5 and is out for r 1.
TEST_F(DsGridTest, DiskMembership) {
  struct Case {
    double xm, ym, r;
    std::vector<std::pair<int, int>> cells;
  };
  // The expected cells are listed by x and then y, the order in which the loop below collects
  // them; the vectors are compared in order.
  const std::vector<Case> cases = {
      {2, 3, 0, {{2, 3}}},
      {2.5, 2.5, 1, {{2, 2}, {2, 3}, {3, 2}, {3, 3}}},
      {0, 0, 1, {{0, 0}, {0, 1}, {1, 0}}},
  };
  for (const Case& c : cases) {
    const Val g = Call("ds_grid_create", {6, 6});
    Call("ds_grid_set_disk", {g, c.xm, c.ym, c.r, 1});
    std::vector<std::pair<int, int>> got;
    for (int x = 0; x < 6; ++x) {
      for (int y = 0; y < 6; ++y) {
        if (Call("ds_grid_get", {g, x, y}).num() == 1) got.emplace_back(x, y);
      }
    }
    EXPECT_EQ(got, c.cells) << c.xm << "," << c.ym << "," << c.r;
    Call("ds_grid_destroy", {g});
  }
}

// The first call spans x -4 to 5, clamped to 0 to 2, and sets row 1 to 2. The second adds 1 down
// column 1, and the third multiplies (0,1) alone, giving 2 * 10 = 20.
TEST_F(DsGridTest, RegionOperationsClampAndTakeCornersInAnyOrder) {
  const Val g = Call("ds_grid_create", {3, 3});
  Call("ds_grid_set_region", {g, 5, 1, -4, 1, 2});
  Call("ds_grid_add_region", {g, 1, 0, 1, 2, 1});
  Call("ds_grid_multiply_region", {g, 0, 1, 0, 1, 10});
  EXPECT_EQ(Rows(g), (std::vector<std::vector<double>>{{0, 1, 0}, {20, 3, 2}, {0, 1, 0}}));
}

TEST_F(DsGridTest, GridRegionMovesWithinOneGridAndClipsToTheDestination) {
  const Val g = Filled(4, 4);
  // Source and destination overlap, so the move has to act as if the source were read first. Cell
  // (2,2) must get the 11 that stood at (1,1); a plain forward copy would have overwritten that
  // with 0 already.
  Call("ds_grid_set_grid_region", {g, g, 0, 0, 2, 2, 1, 1});
  EXPECT_EQ(Rows(g), (std::vector<std::vector<double>>{
                         {0, 1, 2, 3}, {10, 0, 1, 2}, {20, 10, 11, 12}, {30, 20, 21, 22}}));
  // A source taller than the room below the destination: only the rows that fit, at any x.
  const Val src = Filled(2, 4);
  // From y 1 just two of the four source rows fit. At x -1 the source's column 0 falls off the
  // left edge, so its column 1 lands in column 0 and the two rows start with 1 and 11.
  for (int x : {-1, 0, 1}) {
    const Val dst = Call("ds_grid_create", {3, 3});
    Call("ds_grid_set_grid_region", {dst, src, 0, 0, 1, 3, x, 1});
    const auto rows = Rows(dst);
    EXPECT_EQ(rows[0], (std::vector<double>{0, 0, 0})) << x;
    const int from = x < 0 ? 1 : 0;
    const int at = x < 0 ? 0 : x;
    EXPECT_EQ(rows[1][at], from) << x;
    EXPECT_EQ(rows[2][at], 10 + from) << x;
  }
  // Adds the single cell (0,0), which holds 0, to the last corner. The corner keeps the 22 moved
  // there above, so the check is that the one-cell region reaches (3,3) and adds nothing else.
  Call("ds_grid_add_grid_region", {g, g, 0, 0, 0, 0, 3, 3});
  EXPECT_EQ(Rows(g)[3][3], 22);
}

// Python's model of the region, disk, grid-region and resize rules writes random cases, corners in
// any order and past the grid (to the 32-bit extremes), fractional centres and negative radii: each
// line is the grid, the source grid ("same" for the grid itself), the call, its result and the grid
// after it ("u" for undefined).
TEST_F(DsGridTest, RegionAndDiskBuiltinsAgreeWithAPythonModel) {
  testkit::ScratchDir scratch("grid_model");
  // The model lists the cells of a region or disk by column, so next() yields the same first match
  // as the searches. A negative destination eats into the source: dx -2 with sx1 0 becomes sx1 2
  // and dx 0, and sx2 is then cut to what fits. When the grid is its own source, src is a copy
  // taken before the move, so overlap can't disturb the expected cells.
  const char* const script = R"PY(
import math, random, sys
rng = random.Random(20270101)
out = open(sys.argv[1], 'w')
def coord(n):
    if rng.random() < 0.1: return rng.choice([-2147483648, 2147483647])
    return rng.choice([rng.randint(-3, n + 3), rng.randint(0, max(0, n - 1)), rng.randint(-1, n)])
def real(n):
    return rng.choice([rng.randint(-2, n + 2) + rng.choice([0, 0.5, 0.25, 0.75]), rng.uniform(-2, n + 2)])
def span(a, b, n):
    return range(max(0, min(a, b)), min(n - 1, max(a, b)) + 1)
def region(w, h, x1, y1, x2, y2):
    return [(x, y) for x in span(x1, x2, w) for y in span(y1, y2, h)]
def disk(w, h, xm, ym, r):
    xs = range(max(0, math.floor(xm - r)), min(w - 1, math.ceil(xm + r)) + 1)
    ys = range(max(0, math.floor(ym - r)), min(h - 1, math.ceil(ym + r)) + 1)
    return [(x, y) for x in xs for y in ys if (x - xm) ** 2 + (y - ym) ** 2 <= r * r]
def apply(op, cell, value):
    return value if op == 'set' else cell + value if op == 'add' else cell * value
def text(w, h, g):
    return ' '.join([str(w), str(h)] + [str(g[(x, y)]) for y in range(h) for x in range(w)])
def filled(w, h):
    return {(x, y): rng.randint(-4, 9) for x in range(w) for y in range(h)}
for case in range(3000):
    w, h = rng.randint(0, 6), rng.randint(0, 6)
    g = filled(w, h)
    before, source = text(w, h, g), 'same'
    family = rng.choice(['region', 'disk', 'rstat', 'dstat', 'rfind', 'dfind', 'gridregion', 'resize'])
    value = rng.randint(-3, 9)
    result = None
    if family in ('region', 'rstat', 'rfind'):
        args = [coord(w), coord(h), coord(w), coord(h)]
        cells = region(w, h, *args)
    elif family in ('disk', 'dstat', 'dfind'):
        args = [real(w), real(h), rng.choice([0, 0.5, 1, 1.5, 2, 3, -1, rng.uniform(0, 4)])]
        cells = disk(w, h, *args)
    if family in ('region', 'disk'):
        op = rng.choice(['set', 'add', 'multiply'])
        name = 'ds_grid_%s_%s' % (op, family)
        for c in cells: g[c] = apply(op, g[c], value)
        args.append(value)
    elif family in ('rstat', 'dstat'):
        stat = rng.choice(['sum', 'max', 'min', 'mean'])
        name = 'ds_grid_get_%s%s' % ('' if family == 'rstat' else 'disk_', stat)
        vs = [g[c] for c in cells]
        if stat == 'sum': result = sum(vs)
        elif stat == 'mean': result = sum(vs) / len(vs) if vs else 0
        elif vs: result = max(vs) if stat == 'max' else min(vs)
    elif family in ('rfind', 'dfind'):
        what = rng.choice(['exists', 'x', 'y'])
        name = 'ds_grid_value_%s%s' % ('' if family == 'rfind' else 'disk_', what)
        hit = next((c for c in cells if g[c] == value), None)
        if what == 'exists': result = 1 if hit else 0
        else: result = -1 if hit is None else hit[0 if what == 'x' else 1]
        args.append(value)
    elif family == 'gridregion':
        op = rng.choice(['set', 'add', 'multiply'])
        name = 'ds_grid_%s_grid_region' % op
        if rng.random() < 0.5:
            sw, sh = rng.randint(0, 6), rng.randint(0, 6)
            src = filled(sw, sh)
            source = text(sw, sh, src)
        else:
            sw, sh, src = w, h, dict(g)
        x1, y1, x2, y2 = coord(sw), coord(sh), coord(sw), coord(sh)
        dx = rng.choice([-2147483648, 2147483647]) if rng.random() < 0.1 else rng.randint(-3, w + 2)
        dy = rng.choice([rng.randint(-3, h + 2), rng.randint(-8, 8)])
        args = [x1, y1, x2, y2, dx, dy]
        sx1, sx2 = max(0, min(x1, x2)), min(sw - 1, max(x1, x2))
        sy1, sy2 = max(0, min(y1, y2)), min(sh - 1, max(y1, y2))
        if dx < 0: sx1, dx = sx1 - dx, 0
        if dy < 0: sy1, dy = sy1 - dy, 0
        sx2 = min(sx2, w - 1 - dx + sx1)
        sy2 = min(sy2, h - 1 - dy + sy1)
        # Every source cell is read before the move overwrites it.
        for sx in range(sx1, sx2 + 1):
            for sy in range(sy1, sy2 + 1):
                t = (dx + sx - sx1, dy + sy - sy1)
                if (sx, sy) in src and t in g: g[t] = apply(op, g[t], src[(sx, sy)])
    else:
        name = 'ds_grid_resize'
        nw, nh = rng.randint(0, 7), rng.randint(0, 7)
        args = [nw, nh]
        g = {(x, y): (g[(x, y)] if x < w and y < h else 0) for x in range(nw) for y in range(nh)}
        w, h = nw, nh
    call = ' '.join([name] + [repr(a) for a in args])
    shown = 'u' if result is None else repr(float(result))
    out.write(' | '.join([before, source, call, shown, text(w, h, g)]) + '\n')
)PY";
  // A grid made from the numbers "w h cells..." (row by row).
  const auto make = [](std::istringstream& in) {
    // Must read in the order in which the script's text() writes: width, height, then the cells
    // row by row. A grid with no width or height has just the two sizes. The caller has to destroy
    // the grid.
    int w = 0, h = 0;
    in >> w >> h;
    Val g = Call("ds_grid_create", {w, h});
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        int v = 0;
        in >> v;
        Call("ds_grid_set", {g, x, y, v});
      }
    }
    return g;
  };
  const std::vector<std::string> lines = testkit::LinesFromPython(scratch, script);
  int failures = 0;
  for (const std::string& line : lines) {
    // One stream per field, so that sizes, names and numbers can be read off with >>. The loop
    // takes the rest of the line once no " | " is left, and only then stops.
    std::vector<std::istringstream> field;
    for (size_t from = 0;;) {
      const size_t bar = line.find(" | ", from);
      field.emplace_back(line.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
      if (bar == std::string::npos) break;
      from = bar + 3;
    }
    ASSERT_EQ(field.size(), 5u) << line;
    const Val g = make(field[0]);
    // For "same" the handle itself is passed twice, not an equal copy, so the builtin really works
    // with one grid as both source and destination.
    const Val source = field[1].str() == "same" ? g : make(field[1]);
    std::string name;
    field[2] >> name;
    std::vector<Val> args{g};
    // The grid-region builtins take the source right after the destination and before the numbers.
    // Names like ds_grid_set_region don't contain "grid_region", so they go without it.
    if (name.find("grid_region") != std::string::npos) args.push_back(source);
    // Reading as double takes the fractional centres and also holds the 32-bit extremes exactly.
    // The loop ends when the field runs out.
    for (double a = 0; field[2] >> a;) args.push_back(a);
    int index = -1;
    ASSERT_TRUE(Code_Function_Find(name.c_str(), &index)) << name;
    // The pointers lead into the elements of args, so args must not grow once this is filled.
    std::vector<RValue*> pointers;
    for (Val& a : args) pointers.push_back(a.get());
    Val result;
    CallBuiltinByIndex(nullptr, nullptr, result.get(), static_cast<int>(pointers.size()), index, pointers.data());
    std::ostringstream got;
    const std::string want = field[3].str();
    // Only the get and value builtins are judged by their result. For the others the model just
    // writes "u", and their effect is checked through the cells below.
    if (name.find("_get_") != std::string::npos || name.find("_value_") != std::string::npos) {
      // The conditional binds last: for "u" the result must be undefined, otherwise it must be
      // defined and close to the number. The tolerance allows for the division in a mean and for
      // the six decimals or more that text may round.
      if (want == "u" ? !result.undefined() : result.undefined() || std::fabs(result.num() - std::stod(want)) > 1e-9) {
        got << " result " << (result.undefined() ? std::string("u") : std::to_string(result.num()));
      }
    }
    // The expected grid is built through the same calls as the input, so the two can be compared
    // cell by cell. The values are whole numbers throughout, which is why that comparison is
    // exact.
    const Val after = make(field[4]);
    const CDS_Grid* grid = DsGrid_Lookup(static_cast<int32_t>(g.num()));
    const CDS_Grid* expected = DsGrid_Lookup(static_cast<int32_t>(after.num()));
    // With different sizes the cells aren't compared, because walking one grid's extent would run
    // past the other.
    if (grid->width != expected->width || grid->height != expected->height) {
      got << " size " << grid->width << "x" << grid->height;
    } else {
      for (int y = 0; y < grid->height; ++y) {
        for (int x = 0; x < grid->width; ++x) {
          if (grid->Cell(x, y)->val != expected->Cell(x, y)->val) got << " cell " << x << "," << y;
        }
      }
    }
    // Each failing line is counted, but only the first ten are printed; the count is raised only
    // when something differs.
    if (!got.str().empty() && ++failures <= 10) ADD_FAILURE() << line << "\n  got" << got.str();
    Call("ds_grid_destroy", {after});
    // For "same" the source is g, which the next line destroys, so it must not be destroyed here
    // too. str() still gives the whole field although make has read from the stream.
    if (field[1].str() != "same") Call("ds_grid_destroy", {source});
    Call("ds_grid_destroy", {g});
  }
  // Without this a script that stopped early would pass, since the loop would find nothing wrong
  // in the lines it got.
  EXPECT_EQ(lines.size(), 3000u);
  EXPECT_EQ(failures, 0);
}

// Python's model of the region and disk families over cells holding numbers and strings: set, the
// add that joins two strings and takes the value when only one is a string, the multiply that
// leaves strings alone, the extremes (the first of equals, a string and a number each greater than
// the other) with their mixed-values warning, the means and disk sums of plain numbers, the
// searches, and the grid's text at the end, byte for byte.
TEST_F(DsGridTest, MixedCellRunsAgreeWithAPythonModel) {
  testkit::ScratchDir scratch("grid_mixed_model");
  // In cmp a string and a number give 1 whichever comes first, so a maximum moves on to the later
  // kind and a minimum never does. Numbers within 1e-08 are equal, so 1 and 1.000000001 tie and
  // the first stays. Region sums are left out of the queries because they report an error on text;
  // disk sums and both means skip it. The final text lists the cells column by column.
  const char* const script = R"PY(
import math, random, struct, sys
rng = random.Random(20270107)
out = open(sys.argv[1], 'w')
EPS = 1e-08
TEXTS = ['a', 'b', 'c', 'ab']
def value():
    if rng.random() < 0.4: return ('s', rng.choice(TEXTS))
    return ('n', float(rng.choice([-2, -1, 0, 1, 2, 3, 5, 0.5, 1.000000001])))
def word(v): return 'u' if v is None else v[0] + (v[1] if v[0] == 's' else repr(v[1]))
def cmp(a, b):
    if a[0] == 'n' and b[0] == 'n':
        d = a[1] - b[1]
        return 0 if abs(d) <= EPS else (-1 if d < 0 else 1)
    if a[0] == 's' and b[0] == 's':
        return (a[1] > b[1]) - (a[1] < b[1])
    return 1
def apply(op, cell, v):
    if op == 'set': return v
    if op == 'add':
        if cell[0] == 's' and v[0] == 's': return ('s', cell[1] + v[1])
        if cell[0] == 's' or v[0] == 's': return v
        return ('n', cell[1] + v[1])
    if cell[0] == 's' or v[0] == 's': return cell
    return ('n', cell[1] * v[1])
def span(a, b, n): return range(max(0, min(a, b)), min(n - 1, max(a, b)) + 1)
def enc(v):
    if v[0] == 'n': return struct.pack('<id', 0, v[1])
    t = v[1].encode(); return struct.pack('<ii', 1, len(t)) + t
for case in range(400):
    w, h = rng.randint(1, 6), rng.randint(1, 6)
    g = {(x, y): ('n', 0.0) for x in range(w) for y in range(h)}
    ops = ['create %d %d' % (w, h)]
    for step in range(rng.randint(1, 40)):
        if rng.random() < 0.5:
            args = [rng.randint(-1, w), rng.randint(-1, h), rng.randint(-1, w), rng.randint(-1, h)]
            cells = [(x, y) for x in span(args[0], args[2], w) for y in span(args[1], args[3], h)]
            shape = 'region'
        else:
            xm, ym, r = rng.randint(0, w * 2) / 2, rng.randint(0, h * 2) / 2, rng.choice([0, 0.5, 1, 1.5, 2, 3])
            xs = range(max(0, math.floor(xm - r)), min(w - 1, math.ceil(xm + r)) + 1)
            ys = range(max(0, math.floor(ym - r)), min(h - 1, math.ceil(ym + r)) + 1)
            cells = [(x, y) for x in xs for y in ys if (x - xm) ** 2 + (y - ym) ** 2 <= r * r]
            args = [xm, ym, r]
            shape = 'disk'
        a = ' '.join(repr(x) for x in args)
        k = rng.random()
        if k < 0.45:
            op, v = rng.choice(['set', 'add', 'multiply']), value()
            for c in cells: g[c] = apply(op, g[c], v)
            ops.append('ds_grid_%s_%s %s %s' % (op, shape, a, word(v)))
        elif k < 0.7:
            stat = rng.choice(['max', 'min'])
            best, mixed = None, False
            for c in cells:
                if best is None: best = g[c]; continue
                if g[c][0] != best[0]: mixed = True
                s = cmp(g[c], best)
                if (stat == 'max' and s > 0) or (stat == 'min' and s < 0): best = g[c]
            name = 'ds_grid_get_%s%s' % ('' if shape == 'region' else 'disk_', stat)
            ops.append('? %s %s = %s %d' % (name, a, word(best), 1 if best is not None and mixed else 0))
        elif k < 0.85:
            ns = [g[c][1] for c in cells if g[c][0] == 'n']
            if shape == 'region' or rng.random() < 0.5:
                name, res = 'ds_grid_get_%smean' % ('' if shape == 'region' else 'disk_'), (sum(ns) / len(ns) if ns else 0.0)
            else:
                name, res = 'ds_grid_get_disk_sum', float(sum(ns))
            ops.append('? %s %s = %s 0' % (name, a, word(('n', res))))
        else:
            v = value(); what = rng.choice(['exists', 'x', 'y'])
            hit = next((c for c in cells if cmp(g[c], v) == 0), None)
            res = (1 if hit else 0) if what == 'exists' else (-1 if hit is None else hit[0 if what == 'x' else 1])
            name = 'ds_grid_value_%s%s' % ('' if shape == 'region' else 'disk_', what)
            ops.append('? %s %s %s = %s 0' % (name, a, word(v), word(('n', float(res)))))
    text = struct.pack('<iii', 602, w, h) + b''.join(enc(g[(x, y)]) for x in range(w) for y in range(h))
    ops.append('write ' + text.hex().upper())
    out.write(';'.join(ops) + '\n')
)PY";
  const std::vector<std::string> lines = testkit::LinesFromPython(scratch, script);
  int failures = 0;
  for (const std::string& line : lines) {
    const std::vector<std::string> ops = SplitOn(line, ';');
    const std::vector<std::string> size = SplitOn(ops[0], ' ');
    const Val g = Call("ds_grid_create", {std::stoi(size[1]), std::stoi(size[2])});
    std::string wrong;
    // Stops at the first difference, because each step works on the cells the earlier ones left
    // and later mismatches would say nothing new.
    for (size_t i = 1; i < ops.size() && wrong.empty(); ++i) {
      std::vector<std::string> w = SplitOn(ops[i], ' ');
      if (w[0] == "write") {
        if (Call("ds_grid_write", {g}).str() != w[1]) wrong = "the text";
        continue;
      }
      const bool query = w[0] == "?";
      if (query) w.erase(w.begin());
      // Leaves off the "=", the expected result and the warning flag. "? ds_grid_get_max 0 0 1 1 =
      // n5.0 1" has 8 words once the "?" is gone, so end is 5 and the arguments are words 1 to 4.
      const size_t end = query ? w.size() - 3 : w.size();
      std::vector<Val> args = {g};
      for (size_t k = 1; k < end; ++k) args.push_back(DsWordValue(w[k]));
      int index = -1;
      ASSERT_TRUE(Code_Function_Find(w[0].c_str(), &index)) << w[0];
      std::vector<RValue*> pointers;
      for (Val& a : args) pointers.push_back(a.get());
      Val result;
      // Cleared before each call so that a warning found afterwards belongs to this call and not
      // to an earlier one.
      console.Clear();
      CallBuiltinByIndex(nullptr, nullptr, result.get(), static_cast<int>(pointers.size()), index, pointers.data());
      // Updates have no expected result; a wrong one shows up in a later query or in the text
      // written at the end.
      if (!query) continue;
      const bool warned = console.Main().find("Warning:: " + w[0] + " called on grid with mix") != std::string::npos;
      // The expected word goes through a value and back, so both sides are spelled by DsWord and
      // Python's way of printing a number doesn't matter. The last word is 1 when the warning must
      // appear and 0 when it must not.
      if (DsWord(result) != DsWord(DsWordValue(w[w.size() - 2])) || warned != (w.back() == "1")) {
        wrong = ops[i] + " gave " + DsWord(result) + (warned ? " with" : " without") + " the warning";
      }
    }
    if (!wrong.empty() && ++failures <= 10) ADD_FAILURE() << wrong << "\nin " << line.substr(0, 2000);
    Call("ds_grid_destroy", {g});
  }
  EXPECT_EQ(lines.size(), 400u);
  EXPECT_EQ(failures, 0);
}

// Going from 3 by 3 to 2 by 4 shrinks one side and grows the other at once: column 2 is lost, the
// kept cells stay at their coordinates, and the new row is zeros.
TEST_F(DsGridTest, ResizeKeepsTheTopLeftBlock) {
  const Val g = Filled(3, 3);
  Call("ds_grid_resize", {g, 2, 4});
  EXPECT_EQ(Rows(g), (std::vector<std::vector<double>>{{0, 1}, {10, 11}, {20, 21}, {0, 0}}));
}

// A refused create still gives a handle, to a grid of size 0, while a refused resize leaves the
// old size and cells alone.
TEST_F(DsGridTest, InvalidSizesAreRefused) {
  const Val g = Call("ds_grid_create", {-1, 5});
  EXPECT_TRUE(Reported("ds_grid_create: invalid grid size [-1,5]"));
  EXPECT_EQ(Call("ds_grid_width", {g}).num(), 0);
  console.Clear();
  const Val h = Filled(2, 2);
  // Covers a negative on either side, a product of 10,000,000,000 that is past 32 bits, and a
  // width at the 32-bit maximum.
  for (auto [w, hh] : std::vector<std::pair<int, int>>{{-3, 2}, {2, -3}, {100000, 100000}, {2147483647, 2}}) {
    Call("ds_grid_resize", {h, w, hh});
  }
  EXPECT_TRUE(Reported("ds_grid_resize: invalid grid size [100000,100000]"));
  EXPECT_EQ(Rows(h), (std::vector<std::vector<double>>{{0, 1}, {10, 11}}));
  // 65536 * 65536 is 2^32, which is 0 in 32 bits, so a size check made on a 32-bit product would
  // let this through.
  const Val big = Call("ds_grid_create", {65536, 65536});
  EXPECT_EQ(Call("ds_grid_height", {big}).num(), 0);
}

// Sorts by the numbers in column 0 but checks the letters in column 1, which come out in order
// only if whole rows move and not just the key cells.
TEST_F(DsGridTest, SortMovesWholeRows) {
  const Val g = Call("ds_grid_create", {2, 3});
  const std::vector<std::pair<int, const char*>> rows = {{3, "c"}, {1, "a"}, {2, "b"}};
  for (int y = 0; y < 3; ++y) {
    Call("ds_grid_set", {g, 0, y, rows[y].first});
    Call("ds_grid_set", {g, 1, y, rows[y].second});
  }
  Call("ds_grid_sort", {g, 0, 1});
  for (int y = 0; y < 3; ++y) EXPECT_EQ(Call("ds_grid_get", {g, 1, y}).str(), std::string(1, "abc"[y]));
  Call("ds_grid_sort", {g, 0, 0});
  for (int y = 0; y < 3; ++y) EXPECT_EQ(Call("ds_grid_get", {g, 1, y}).str(), std::string(1, "cba"[y]));
  // Column 5 doesn't exist in a grid 2 wide; the call must leave the descending order of the
  // previous sort.
  Call("ds_grid_sort", {g, 5, 1});
  for (int y = 0; y < 3; ++y) EXPECT_EQ(Call("ds_grid_get", {g, 1, y}).str(), std::string(1, "cba"[y]));
}

// Random grids of numbers and strings, many equal keys: every row survives whole, the key column
// ends ordered, and the moved cells still write out and read back as the same text.
TEST_F(DsGridTest, SortOfRandomMixedGridsKeepsEveryRowAndOrdersTheKeys) {
  std::mt19937 random(20270104);
  // The prefix keeps a text and a number apart even when they would print alike.
  const auto cell = [](const Val& g, int x, int y) {
    const Val v = Call("ds_grid_get", {g, x, y});
    return v.kind() == VALUE_STRING ? "s" + v.str() : "n" + std::to_string(v.num());
  };
  // Joins a row into one string, so that sorting and comparing these lists treats each row as a
  // unit and notices cells swapped between rows.
  const auto rows = [&](const Val& g, int w, int h) {
    std::vector<std::string> out;
    for (int y = 0; y < h; ++y) {
      std::string row;
      for (int x = 0; x < w; ++x) row += cell(g, x, y) + "|";
      out.push_back(row);
    }
    return out;
  };
  for (int run = 0; run < 400; ++run) {
    // Heights run from 0 to 8, so empty and one-row grids are sorted too. Keys come from three
    // letters or four numbers, which makes repeats common.
    const int w = 1 + static_cast<int>(random() % 4), h = static_cast<int>(random() % 9);
    const int column = static_cast<int>(random() % static_cast<unsigned>(w));
    const bool ascending = random() % 2 == 0;
    // Strings against numbers have no total order, so the key column holds one kind per run.
    const bool textKeys = random() % 3 == 0;
    const Val g = Call("ds_grid_create", {w, h});
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const std::string letter(1, static_cast<char>('a' + random() % 3));
        const bool text = x == column ? textKeys : random() % 4 == 0;
        Call("ds_grid_set", {g, x, y, text ? Val(letter.c_str()) : Val(static_cast<int>(random() % 4))});
      }
    }
    std::vector<std::string> before = rows(g, w, h);
    Call("ds_grid_sort", {g, column, ascending ? 1 : 0});
    std::vector<std::string> after = rows(g, w, h);
    for (int y = 1; y < h; ++y) {
      const Val a = Call("ds_grid_get", {g, column, y - 1}), b = Call("ds_grid_get", {g, column, y});
      // For a descending sort the sign is turned, so one check serves both directions. Equal keys
      // compare as 0 and pass either way.
      EXPECT_LE(DsCompare(a.get(), b.get()) * (ascending ? 1 : -1), 0) << "run " << run << " row " << y;
    }
    const Val text = Call("ds_grid_write", {g});
    // Starts at 0 by 0, so the size as well as the cells has to come from the text that is read.
    const Val back = Call("ds_grid_create", {0, 0});
    Call("ds_grid_read", {back, text});
    // Has to come before the sorts below, which put after into another order than the grid's.
    EXPECT_EQ(rows(back, w, h), after) << "run " << run;
    // With both lists sorted, equality means the same rows the same number of times: none lost,
    // doubled or mixed, whatever order equal keys ended in.
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before) << "run " << run;
    Call("ds_grid_destroy", {g});
    Call("ds_grid_destroy", {back});
  }
}

TEST_F(DsGridTest, ShuffleFollowsTheSeedAndKeepsTheCells) {
  // Sets the seed on each call, so both shuffles start from the same random state and from equal
  // grids; that is what makes their results comparable.
  auto shuffled = [] {
    Random_SetSeed(77);
    const Val g = Filled(4, 3);
    Call("ds_grid_shuffle", {g});
    return Rows(g);
  };
  const auto a = shuffled();
  EXPECT_EQ(a, shuffled());
  std::vector<double> all;
  // Flattens and sorts the shuffled cells; since Filled gives twelve different values, a lost or
  // doubled cell would show.
  for (const auto& r : a) all.insert(all.end(), r.begin(), r.end());
  std::sort(all.begin(), all.end());
  EXPECT_EQ(all, (std::vector<double>{0, 1, 2, 3, 10, 11, 12, 13, 20, 21, 22, 23}));
}

TEST_F(DsGridTest, CopyTakesTheSourceSize) {
  const Val a = Filled(3, 2);
  const Val b = Call("ds_grid_create", {1, 1});
  Call("ds_grid_copy", {b, a});
  EXPECT_EQ(Rows(b), Rows(a));
}

// ---- CSV ----

std::vector<std::vector<std::string>> CsvCells(int32_t index) {
  // Marks a cell that holds no string as "<0>", which tells a field missing from a short row from
  // one that is there but empty.
  CDS_Grid* grid = DsGrid_Lookup(index);
  std::vector<std::vector<std::string>> rows(grid->height);
  for (int y = 0; y < grid->height; ++y) {
    for (int x = 0; x < grid->width; ++x) {
      const RValue* cell = grid->Cell(x, y);
      rows[y].push_back(cell->kind == VALUE_STRING ? RValue_GetText(cell) : "<0>");
    }
  }
  return rows;
}

using Table = std::vector<std::vector<std::string>>;

TEST_F(DsGridTest, CsvFieldsAndQuotes) {
  struct Case {
    std::string text;
    Table cells;
  };
  // The first row fixes the width: "1,2,3" under a two-field row loses its 3, and a short row is
  // filled up with "<0>". A blank line is a row with one empty field. LF, CR LF and a lone CR each
  // end a row, a closing line end adds none, and empty text gives a valid grid without rows.
  const std::vector<Case> cases = {
      {"a,\"b,c\",d\n", {{"a", "b,c", "d"}}},
      {"x,\"say \"\"hi\"\"\",y", {{"x", "say \"hi\"", "y"}}},
      {"a,b\r\nc,d\re,f\ng,h", {{"a", "b"}, {"c", "d"}, {"e", "f"}, {"g", "h"}}},
      {"a,b\n\nc,d\n", {{"a", "b"}, {"", "<0>"}, {"c", "d"}}},
      {"a,b\r\n\r\nc,d\r\n", {{"a", "b"}, {"", "<0>"}, {"c", "d"}}},
      {"a\nb,c,d\n", {{"a"}, {"b"}}},
      {"", {}},
      // A doubled quote followed by a comma is a quote of the text, not the quote that closes.
      {"\"He said \"\"Yes\"\", then left\",x", {{"He said \"Yes\", then left", "x"}}},
      {"\"a\"\",b\",c\n1,2,3", {{"a\",b", "c"}, {"1", "2"}}},
      {"\"\"\"\",\"\"\"\"\"\",\"\"", {{"\"", "\"\"", ""}}},
  };
  for (const Case& c : cases) {
    const int32_t index = Csv_LoadFromText(c.text.data(), c.text.size());
    // Asserted because CsvCells uses the grid it looks up without a null test.
    ASSERT_GE(index, 0);
    EXPECT_EQ(CsvCells(index), c.cells) << c.text;
  }
}

// A quote that does not open a field is part of its text, as spreadsheets and Python's csv read it;
// a lone quote inside a quoted field is dropped the same way in every field of a line.
TEST_F(DsGridTest, CsvQuotesOutsideAQuotedFieldAreText) {
  struct Case {
    std::string text;
    Table cells;
  };
  // A quote opens a field only as its first character, so the space in front of "a" makes both
  // quotes plain text. In "a"b" the middle quote is neither doubled nor followed by a comma, so it
  // is dropped and the field reads ab.
  const std::vector<Case> cases = {
      {"a,b\"c,d", {{"a", "b\"c", "d"}}},
      {"5\" disk,x", {{"5\" disk", "x"}}},
      {"x\"\"y,z", {{"x\"\"y", "z"}}},
      {" \"a\",b", {{" \"a\"", "b"}}},
      {"a\"b,c\"d", {{"a\"b", "c\"d"}}},
      {"\"a\"b\",\"c\"d\"", {{"ab", "cd"}}},
  };
  for (const Case& c : cases) {
    const int32_t index = Csv_LoadFromText(c.text.data(), c.text.size());
    ASSERT_GE(index, 0);
    EXPECT_EQ(CsvCells(index), c.cells) << c.text;
  }
}

// Python's csv module writes random tables of one line per row (quoted or not, quotes and commas in
// the fields, ragged rows, LF, CR LF or CR, with or without a last line end); each loads into the
// cells Python reads from it, the first row giving the width.
TEST_F(DsGridTest, CsvReadsWhatPythonsCsvModuleWrites) {
  testkit::ScratchDir scratch("csv_python");
  // Runs in two modes: write produces 400 tables, each in hexadecimal so that its line ends don't
  // split the line, and otherwise the script compares the answers. It cuts or pads Python's rows
  // to the first row's width, with None for a missing field. No piece contains a line break, so a
  // row is one line of text.
  const char* const script = R"PY(
import csv, io, random, sys
mode, docs_path, ours_path = sys.argv[1], sys.argv[2], sys.argv[3]
rng = random.Random(20261229)
PIECES = ['a', 'b', ',', '"', ' ', '\u00e9', 'x y', '""', '0', '",', ',"']
def table():
    width = rng.randint(1, 5)
    rows = [[''.join(rng.choice(PIECES) for _ in range(rng.randint(0, 4))) for _ in range(width if r == 0 else rng.randint(1, width + 2))]
            for r in range(rng.randint(1, 6))]
    end = rng.choice(['\n', '\r\n', '\r'])
    out = io.StringIO()
    writer = csv.writer(out, lineterminator=end, quoting=rng.choice([csv.QUOTE_MINIMAL, csv.QUOTE_ALL]))
    for row in rows: writer.writerow(row)
    text = out.getvalue()
    return text[:-len(end)] if rng.random() < 0.3 else text
if mode == 'write':
    with open(docs_path, 'w') as f:
        for _ in range(400): f.write(table().encode().hex() + '\n')
    sys.exit(0)
bad = 0
with open(docs_path) as d, open(ours_path) as o:
    for n, (doc, mine) in enumerate(zip(d, o)):
        text = bytes.fromhex(doc.strip()).decode()
        rows = list(csv.reader(io.StringIO(text, newline='')))
        want = [[row[i] if i < len(row) else None for i in range(len(rows[0]))] for row in rows]
        got = [[None if cell == '-' else bytes.fromhex(cell[1:]).decode() for cell in row.split(',')]
               for row in mine.strip().split(';')] if mine.strip() else []
        if got != want:
            bad += 1
            if bad < 5: print('table', n, 'differs:', repr(text), want, got)
sys.exit(1 if bad else 0)
)PY";
  const int count = testkit::CheckAgainstPython(scratch, script, [](const std::string& line) {
    std::string text;
    // Two hexadecimal digits make one byte, which brings back the two-byte UTF-8 character and the
    // line ends exactly as Python encoded them.
    for (size_t i = 0; i + 1 < line.size(); i += 2) text.push_back(static_cast<char>(std::stoi(line.substr(i, 2), nullptr, 16)));
    const int32_t index = Csv_LoadFromText(text.data(), text.size());
    const CDS_Grid* grid = DsGrid_Lookup(index);
    if (grid == nullptr) {
      ADD_FAILURE() << text;
      // An empty answer stands for no rows, so this table counts as different in Python's
      // comparison as well.
      return std::string();
    }
    std::ostringstream out;
    for (int y = 0; y < grid->height; ++y) {
      for (int x = 0; x < grid->width; ++x) {
        const RValue* cell = grid->Cell(x, y);
        if (x > 0) out << ',';
        if (cell->kind != VALUE_STRING) {
          out << '-';  // a cell its row gives no field
          continue;
        }
        out << 's';  // a string, in hexadecimal
        char hex[3];
        // The cast matters for bytes above 127: where char is signed, a negative value would print
        // as eight digits and be cut to fit hex. An empty field comes out as a bare s, which keeps
        // it apart from the dash.
        for (const char* c = RValue_GetText(cell); *c != '\0'; ++c) {
          std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(*c));
          out << hex;
        }
      }
      out << (y + 1 < grid->height ? ";" : "");
    }
    Call("ds_grid_destroy", {index});
    return out.str();
  });
  EXPECT_EQ(count, 400);
}

TEST_F(DsGridTest, CsvLoadResolvesThroughTheSeam) {
  // Relies on no resolver being set at this point, so a test that sets one has to remove it again.
  EXPECT_EQ(Csv_Load("table.csv"), -1) << "no resolver yet";
  const std::string path = ::testing::TempDir() + "ds_csv_test.csv";
  // Binary mode keeps the line ends as written on each platform.
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("key,en\nhello,Hello\n", f);
  std::fclose(f);
  // The resolver lambda captures nothing, yet can use a static variable. The path is assigned
  // separately so that it is refreshed if the test runs again in the same process.
  static std::string g_Path;
  g_Path = path;
  Csv_SetResolver([](const char* name, std::string* out) {
    // Refusing other names is what makes the load of missing.csv below return -1.
    if (std::string(name) != "table.csv") return false;
    *out = g_Path;
    return true;
  });
  const int32_t index = Csv_Load("table.csv");
  ASSERT_GE(index, 0);
  EXPECT_EQ(CsvCells(index), (Table{{"key", "en"}, {"hello", "Hello"}}));
  EXPECT_EQ(Csv_Load("missing.csv"), -1);
  // The resolver is global; removing it keeps later tests from being sent to the file deleted on
  // the next line.
  Csv_SetResolver(nullptr);
  std::remove(path.c_str());
}

}  // namespace ds_grid_test

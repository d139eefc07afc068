// The legacy tile built-ins on a running room with one background.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "runner/Background/Background.h"
#include "runner/Function/Function_Tile.h"
#include "runner/Room/CRoom.h"
#include "tests/runner/Function/BuiltinTestSupport.h"
#include "testkit/PythonReference.h"
#include "testkit/ScratchDir.h"

namespace tile_builtins_test {

// The tests work on room_, a room owned by the fixture, by pointing CurrentRoom at it. The tile
// built-ins then add to and search room_.tiles, which starts empty in each test.
class TileBuiltinsTest : public BuiltinTest {
 protected:
  void SetUp() override {
    BuiltinTest::SetUp();
    int index = -1;
    if (!Code_Function_Find("tile_add", &index)) Tile_RegisterBuiltins();
    // Emptying the table first gives the new background index 0, the one index that the Python
    // model below takes as existing.
    Background_FreeTable();
    background_ = Background_AddEmpty();
    keptRoom_ = CurrentRoom;
    keptLastTileId_ = LastTileId;
    CurrentRoom = &room_;
    // The next tile gets LastTileId + 1, so the first one is 10000001. The Python model counts
    // from the same number, and the two must be changed together.
    LastTileId = 10000000;
  }
  void TearDown() override {
    // room_ is destroyed with the fixture, so the global must stop pointing at it before then.
    CurrentRoom = keptRoom_;
    LastTileId = keptLastTileId_;
    Background_FreeTable();
    BuiltinTest::TearDown();
  }
  // Takes the position and depth first because most tests vary those. The built-in itself wants
  // background, left, top, width, height, x, y, depth. Returns the new id, or -1 if the tile was
  // not added.
  double Add(double x, double y, double depth, double w = 16, double h = 16) {
    return CallReal("tile_add", {Real(background_), Real(0), Real(0), Real(w), Real(h), Real(x), Real(y), Real(depth)});
  }

  CRoomClass room_;
  CRoomClass* keptRoom_ = nullptr;
  int32_t keptLastTileId_ = 0;
  int32_t background_ = -1;
};

TEST_F(TileBuiltinsTest, AddGivesConsecutiveIdsAndDeleteKeepsTheOrder) {
  const double first = Add(0, 0, 10);
  const double second = Add(32, 0, 10);
  EXPECT_EQ(first, 10000001);
  EXPECT_EQ(second, first + 1);
  // tile_get_id takes a place in the list, not an id. Place 0 is the oldest tile until that one is
  // deleted.
  EXPECT_EQ(CallReal("tile_get_id", {Real(0)}), first);
  EXPECT_EQ(CallReal("tile_get_count", {}), 2);
  // A new tile's defaults.
  EXPECT_EQ(CallReal("tile_get_xscale", {Real(first)}), 1);
  EXPECT_EQ(CallReal("tile_get_blend", {Real(first)}), 0xFFFFFF);
  EXPECT_EQ(CallReal("tile_get_alpha", {Real(first)}), 1);
  EXPECT_EQ(CallReal("tile_get_visible", {Real(first)}), 1);

  Call("tile_delete", {Real(first)});
  // Deleting closes the gap: the second tile moves from place 1 to place 0 and keeps its id. Place
  // 1 is then past the end and gives -1, as a negative place does.
  EXPECT_EQ(CallReal("tile_get_id", {Real(0)}), second);
  EXPECT_EQ(CallReal("tile_get_count", {}), 1);
  EXPECT_EQ(CallReal("tile_get_id", {Real(1)}), -1);
  EXPECT_EQ(CallReal("tile_get_id", {Real(-1)}), -1);
  EXPECT_EQ(CallReal("tile_exists", {Real(first)}), 0);
  EXPECT_EQ(CallReal("tile_exists", {Real(second)}), 1);
}

TEST_F(TileBuiltinsTest, MissingTilesAndBackgroundsReportTheirErrors) {
  // The tile is added and then deleted, so the id was valid once and now names nothing.
  const double id = Add(0, 0, 0);
  Call("tile_delete", {Real(id)});
  ClearErrors();
  // A getter on a missing tile reports the error and still returns a number, 0.
  EXPECT_EQ(CallReal("tile_get_x", {Real(id)}), 0);
  EXPECT_TRUE(SawError("Tile does not exist.")) << Errors();
  ClearErrors();
  Call("tile_set_alpha", {Real(id), Real(0.5)});
  EXPECT_TRUE(SawError("Tile does not exist.")) << Errors();
  ClearErrors();
  // A failed add returns -1, which can't be mistaken for an id since those start above 10000000.
  EXPECT_EQ(CallReal("tile_add", {Real(99), Real(0), Real(0), Real(8), Real(8), Real(0), Real(0), Real(0)}), -1);
  EXPECT_TRUE(SawError("Background does not exist.")) << Errors();
  // A missing tile or background is an ordinary error; none of these calls may end in a fatal one.
  EXPECT_EQ(Fatals(), 0);
}

TEST_F(TileBuiltinsTest, SettersChangeOnlyTheirTile) {
  const double a = Add(0, 0, 5);
  // The second tile is never touched by a setter. It shares the depth of the first, so a setter
  // that went by depth and not by id would show in the last two checks.
  const double b = Add(50, 0, 5);
  Call("tile_set_position", {Real(a), Real(3), Real(4)});
  // The order is left, top, width, height; the scale stays apart, so tile_get_width gives 5 and
  // not 5 x 2.
  Call("tile_set_region", {Real(a), Real(1), Real(2), Real(5), Real(6)});
  Call("tile_set_scale", {Real(a), Real(2), Real(-1)});
  Call("tile_set_blend", {Real(a), Real(0x123456)});
  Call("tile_set_alpha", {Real(a), Real(1.5)});  // not clamped
  Call("tile_set_visible", {Real(a), Real(0)});
  Call("tile_set_background", {Real(a), Real(42)});  // not checked
  const struct {
    const char* getter;
    double want;
  } cases[] = {
      {"tile_get_x", 3},      {"tile_get_y", 4},        {"tile_get_left", 1},         {"tile_get_top", 2},
      {"tile_get_width", 5},  {"tile_get_height", 6},   {"tile_get_xscale", 2},       {"tile_get_yscale", -1},
      {"tile_get_blend", 0x123456}, {"tile_get_alpha", 1.5}, {"tile_get_visible", 0}, {"tile_get_background", 42},
      {"tile_get_depth", 5},
  };
  for (const auto& c : cases) EXPECT_EQ(CallReal(c.getter, {Real(a)}), c.want) << c.getter;
  EXPECT_EQ(CallReal("tile_get_x", {Real(b)}), 50);
  EXPECT_EQ(CallReal("tile_get_visible", {Real(b)}), 1);
}

TEST_F(TileBuiltinsTest, SetBlendKeepsTheLow24BitsOnly) {
  const double a = Add(0, 0, 5);
  const struct {
    double colour;
    uint32_t want;
  } cases[] = {
      {-1, 0xFFFFFF},                                          // all bits set
      {static_cast<double>(0x7F123456), 0x123456},             // a high byte is dropped
      {-16777216, 0},                                          // 0xFF000000: only the high byte
      {static_cast<double>(0x123456), 0x123456},               // a 24-bit colour is kept
      {0, 0},
  };
  // One tile takes all the colours in turn, so each result must replace the one before it and not
  // merge with it.
  for (const auto& c : cases) {
    Call("tile_set_blend", {Real(a), Real(c.colour)});
    EXPECT_EQ(CallReal("tile_get_blend", {Real(a)}), c.want) << c.colour;
    // Stored masked, so a save of the room holds the same colour.
    EXPECT_EQ(room_.tiles[room_.FindTileIndex(static_cast<int32_t>(a))].blend, c.want) << c.colour;
  }
}

TEST_F(TileBuiltinsTest, SetDepthKeepsTheListOrderAndIdsAtDepthFindOnlyMatches) {
  const double a = Add(0, 0, 10);
  const double b = Add(0, 0, 20);
  const double c = Add(0, 0, 10);
  // The tile changes depth but stays at the front of the list; the list is in order of adding and
  // is not sorted by depth.
  Call("tile_set_depth", {Real(a), Real(30)});
  RValue* all = Call("tile_get_ids", {});
  // The kind is checked before the row is read, since with no tiles in the room the id query need
  // not give an array: the Python model writes 'none' for the depth query in that case.
  ASSERT_EQ(all->kind, VALUE_ARRAY);
  ASSERT_EQ(RowLength(all, 0), 3);
  EXPECT_EQ(Element(all, 0, 0), a);
  EXPECT_EQ(Element(all, 0, 1), b);
  EXPECT_EQ(Element(all, 0, 2), c);

  // Two tiles were added at depth 10, but the first has moved to 30, so only the third is left.
  RValue* at10 = Call("tile_get_ids_at_depth", {Real(10)});
  ASSERT_EQ(RowLength(at10, 0), 1);
  EXPECT_EQ(Element(at10, 0, 0), c);
  // No match in a room that has tiles gives a row with the single entry 0, not an empty row. A
  // caller must not take that 0 for a tile id.
  RValue* none = Call("tile_get_ids_at_depth", {Real(77)});
  ASSERT_EQ(RowLength(none, 0), 1);
  EXPECT_EQ(Element(none, 0, 0), 0);

  ClearErrors();
  // tile_get_ids takes no arguments, and an extra one is reported instead of ignored.
  Call("tile_get_ids", {Real(1)});
  EXPECT_TRUE(SawError("Incorrect argument count")) << Errors();
}

TEST_F(TileBuiltinsTest, LayerFindTakesTheNearestCentreAndExcludesTheRightEdge) {
  const double wide = Add(0, 0, 7, 40, 40);   // centre (20, 20)
  const double small = Add(8, 8, 7, 8, 8);    // centre (12, 12)
  // Both tiles hold (11, 11). The squared distance to the centre is 1 + 1 = 2 for the small tile
  // and 81 + 81 = 162 for the wide one, so the small tile wins.
  EXPECT_EQ(CallReal("tile_layer_find", {Real(7), Real(11), Real(11)}), small);
  // The small tile ends at 16, so only the wide one holds (30, 30), although its centre is 10 away
  // on each axis.
  EXPECT_EQ(CallReal("tile_layer_find", {Real(7), Real(30), Real(30)}), wide);
  EXPECT_EQ(CallReal("tile_layer_find", {Real(7), Real(40), Real(10)}), -1);  // right edge of the wide tile
  EXPECT_EQ(CallReal("tile_layer_find", {Real(8), Real(11), Real(11)}), -1);  // other depth

  Call("tile_layer_hide", {Real(7)});
  EXPECT_EQ(CallReal("tile_get_visible", {Real(wide)}), 0);
  Call("tile_layer_show", {Real(7)});
  EXPECT_EQ(CallReal("tile_get_visible", {Real(small)}), 1);
  // The shift is added to each tile of the layer: the small one goes from (8, 8) to (13, 3) and
  // the wide one from (0, 0) to (5, -5).
  Call("tile_layer_shift", {Real(7), Real(5), Real(-5)});
  EXPECT_EQ(CallReal("tile_get_x", {Real(small)}), 13);
  EXPECT_EQ(CallReal("tile_get_y", {Real(small)}), 3);
  // The whole layer moves to depth 9, so the calls after this must name 9; depth 7 has no tiles
  // left.
  Call("tile_layer_depth", {Real(7), Real(9)});
  EXPECT_EQ(CallReal("tile_get_depth", {Real(wide)}), 9);
  // The small tile now spans 13 to 21 by 3 to 11 and holds (14, 4). The wide one, 5 to 45 by -5 to
  // 35, holds it too, and the call removes all holders at that depth, not just the nearest.
  Call("tile_layer_delete_at", {Real(9), Real(14), Real(4)});
  EXPECT_EQ(CallReal("tile_exists", {Real(small)}), 0);
  Call("tile_layer_delete", {Real(9)});
  EXPECT_EQ(CallReal("tile_get_count", {}), 0);
}

// Random runs of adds (some of a missing background, some of empty or negative sizes), deletes,
// setters and layer operations at a few depths against a list of tiles kept in Python: after each
// call its result (the new id, the found id, the ids at a depth, a missing tile's report) and every
// tile read back through the getters, in list order, must agree.
const char* const kTileModel = R"PY(
import random, struct, sys
mode, docs_path, ours_path = sys.argv[1], sys.argv[2], sys.argv[3]
rng = random.Random(20270105)

def f32(x): return struct.unpack('f', struct.pack('f', x))[0]
DEPTHS = [0.0, 10.0, 100.0, -5.0, 0.5]
def num(): return rng.choice([float(rng.randint(-8, 40)), rng.randint(-8, 40) + 0.5, f32(rng.uniform(-8, 40))])

if mode == 'write':
    ids, next_id, placed = [], 10000001, [(0.0, 0.0, 16, 16, 0.0)]
    # A depth and point: often the depth of a tile placed so far and a point on its edges, corners
    # or inside, where the half-open rule and the nearest centre decide.
    def spot(d):
        if rng.random() < 0.4: return d, num(), num()
        x, y, w, h, d = rng.choice(placed[-12:])
        return (d,) + rng.choice([(x, y), (x + w, y), (x, y + h), (x + w, y + h), (x + w / 2, y + h), (x + w, y + h / 2),
                                  (x + w / 3, y + h / 4), (x + 1, y + 1)])
    with open(docs_path, 'w') as out:
        for _ in range(3000):
            k = rng.randrange(20)
            tile = rng.choice(ids) if ids and rng.random() < 0.85 else float(rng.randint(0, next_id + 3))
            d = rng.choice(DEPTHS)
            if k < 5:
                background = 0 if rng.random() < 0.9 else rng.choice([1, -1, 7])
                w, h = rng.choice([16, 16, 8, 1, 0, -4, rng.randint(1, 20)]), rng.choice([16, 16, 8, 0, -3, rng.randint(1, 20)])
                x, y = num(), num()
                if rng.random() < 0.2:
                    # Right over an earlier tile: a tie for the nearest centre.
                    x, y, w, h, d = rng.choice(placed[-12:])
                placed.append((x, y, w, h, d))
                out.write('tile_add %d 0 0 %d %d %r %r %r\n' % (background, w, h, x, y, d))
                if background == 0: ids.append(float(next_id)); next_id += 1
            elif k == 5: out.write('tile_delete %r\n' % tile)
            elif k == 6: out.write('tile_set_position %r %r %r\n' % (tile, num(), num()))
            elif k == 7: out.write('tile_set_scale %r %r %r\n' % (tile, rng.choice([1.0, 2.0, -1.0, 0.5, -2.0]), rng.choice([1.0, 2.0, -1.0, 0.5])))
            elif k == 8: out.write('tile_set_depth %r %r\n' % (tile, d))
            elif k == 9: out.write('tile_set_visible %r %d\n' % (tile, rng.randint(0, 1)))
            elif k == 10: out.write('tile_layer_hide %r\n' % d)
            elif k == 11: out.write('tile_layer_show %r\n' % d)
            elif k == 12 and rng.random() < 0.3: out.write('tile_layer_delete %r\n' % d)
            elif k == 13: out.write('tile_layer_delete_at %r %r %r\n' % spot(d))
            elif k == 14 and rng.random() < 0.3: out.write('tile_layer_depth %r %r\n' % (d, rng.choice(DEPTHS)))
            elif k == 15: out.write('tile_layer_shift %r %r %r\n' % (d, num() / 4, num() / 4))
            elif k in (16, 17): out.write('tile_layer_find %r %r %r\n' % spot(d))
            elif k == 18: out.write('tile_get_ids_at_depth %r\n' % d)
            else: out.write('tile_set_region %r %d %d %d %d\n' % (tile, rng.randint(0, 4), rng.randint(0, 4), rng.randint(-2, 20), rng.randint(-2, 20)))
    sys.exit(0)

tiles, last = [], [10000000]
def index_of(i): return next((k for k, t in enumerate(tiles) if t['id'] == i), -1)
def box(t):
    x1, x2 = t['x'], f32(t['x'] + f32(t['w'] * t['xs']))
    y1, y2 = t['y'], f32(t['y'] + f32(t['h'] * t['ys']))
    return min(x1, x2), min(y1, y2), max(x1, x2), max(y1, y2)
def holds(t, px, py):
    l, top, r, b = box(t)
    return l <= px < r and top <= py < b
def at_depth(d): return [t for t in tiles if t['d'] == f32(d)]
def listing():
    return ' '.join('%d:%.9g:%.9g:%.9g:%d:%.9g:%.9g:%d:%d' % (t['id'], t['x'], t['y'], t['d'], t['v'], t['xs'], t['ys'],
                                                            t['w'], t['h']) for t in tiles)
bad = 0
for line, got in zip(open(docs_path).read().splitlines(), open(ours_path).read().splitlines()):
    p = line.split()
    op, a = p[0], [float(v) for v in p[1:]]
    res = ''
    if op == 'tile_add':
        if a[0] != 0: res = '-1E'
        else:
            last[0] += 1
            tiles.append(dict(id=last[0], x=f32(a[5]), y=f32(a[6]), d=f32(a[7]), v=1, xs=1.0, ys=1.0, w=int(a[3]), h=int(a[4])))
            res = '%d' % last[0]
    elif op == 'tile_layer_hide' or op == 'tile_layer_show':
        for t in at_depth(a[0]): t['v'] = 1 if op == 'tile_layer_show' else 0
    elif op == 'tile_layer_delete': tiles[:] = [t for t in tiles if t['d'] != f32(a[0])]
    elif op == 'tile_layer_delete_at':
        tiles[:] = [t for t in tiles if not (t['d'] == f32(a[0]) and holds(t, f32(a[1]), f32(a[2])))]
    elif op == 'tile_layer_depth':
        for t in at_depth(a[0]): t['d'] = f32(a[1])
    elif op == 'tile_layer_shift':
        for t in at_depth(a[0]): t['x'], t['y'] = f32(t['x'] + f32(a[1])), f32(t['y'] + f32(a[2]))
    elif op == 'tile_layer_find':
        px, py, best, nearest = f32(a[1]), f32(a[2]), None, 0
        for t in at_depth(a[0]):
            if not holds(t, px, py): continue
            l, top, r, b = box(t)
            cx, cy = f32(f32(f32(l + r) / 2) - px), f32(f32(f32(top + b) / 2) - py)
            d = f32(f32(cx * cx) + f32(cy * cy))
            if best is None or d < nearest: best, nearest = t, d
        res = '%d' % (best['id'] if best else -1)
    elif op == 'tile_get_ids_at_depth':
        res = 'none' if not tiles else ','.join('%d' % t['id'] for t in at_depth(a[0])) or '0'
    else:
        k = index_of(a[0])
        if k < 0: res = 'E'
        elif op == 'tile_delete': del tiles[k]
        else:
            t = tiles[k]
            if op == 'tile_set_position': t['x'], t['y'] = f32(a[1]), f32(a[2])
            elif op == 'tile_set_scale': t['xs'], t['ys'] = f32(a[1]), f32(a[2])
            elif op == 'tile_set_depth': t['d'] = f32(a[1])
            elif op == 'tile_set_visible': t['v'] = 1 if a[1] > 0.5 else 0
            else: t['w'], t['h'] = int(a[3]), int(a[4])
    want = res + '|' + listing()
    if want != got:
        bad += 1
        if bad <= 5: print('differs', line, '\n want', want[:300], '\n got ', got[:300])
print('tile operations', bad, 'differ')
sys.exit(1 if bad else 0)
)PY";

// The script's 'write' mode makes the operations from a fixed seed, so each run has the same ones.
// Its other mode replays them on a list and compares line by line. It rounds to 32-bit floats
// after each step of the arithmetic, as otherwise points on an edge and near ties could be decided
// differently. A mirrored tile covers the span left of x: width 16 at x 10 with scale -1 holds -6
// up to but not including 10. On equal distances the tile earlier in the list wins.
TEST_F(TileBuiltinsTest, RandomTileOperationsAgreeWithAPythonList) {
  testkit::ScratchDir scratch("tiles_against_python");
  // The order must be that of listing() in the script, which writes x, y, depth, visible, both
  // scales, width and height after the id.
  const char* const getters[] = {"tile_get_x",      "tile_get_y",      "tile_get_depth", "tile_get_visible",
                                 "tile_get_xscale", "tile_get_yscale", "tile_get_width", "tile_get_height"};
  // Called for one operation at a time. The room is kept between calls, so each line depends on
  // all those before it, and one wrong operation can make the later lines differ too.
  const int cases = testkit::CheckAgainstPython(scratch, kTileModel, [&](const std::string& line) {
    std::stringstream in(line);
    std::string op;
    in >> op;
    std::vector<RValue*> args;
    // The name is followed by plain numbers, and reading stops at the end of the line. All are
    // passed as reals, including ids and flags.
    for (double v; in >> v;) args.push_back(Real(v));
    // Errors of the previous operation must go first, or its report would add an E to this line.
    ClearErrors();
    const RValue* r = Call(op.c_str(), args);
    std::string out;
    char text[64];
    // These two return an id or -1. The other operations leave the result part empty, apart from
    // the depth query below.
    if (op == "tile_add" || op == "tile_layer_find") {
      // Ids have eight digits, so %g with its default six would write 10000001 as 1e+07; %.0f
      // keeps them whole.
      std::snprintf(text, sizeof text, "%.0f", r->val);
      out = text;
    } else if (op == "tile_get_ids_at_depth") {
      // No array means the room has no tiles at all. A depth without matches comes back as a row
      // holding 0 and is written as 0.
      if (r->kind != VALUE_ARRAY) out = "none";
      for (int i = 0; r->kind == VALUE_ARRAY && i < RowLength(r, 0); ++i) {
        std::snprintf(text, sizeof text, "%s%.0f", i > 0 ? "," : "", Element(r, 0, i));
        out += text;
      }
    }
    // Read before the getters below run, so the E belongs to the operation itself. An add with a
    // missing background gives -1E, and a setter on a missing tile gives E alone.
    if (!Errors().empty()) out += "E";
    out += "|";
    // The full list is read back after each operation, which also catches a change to a tile that
    // the operation should have left alone.
    const int count = static_cast<int>(CallReal("tile_get_count", {}));
    for (int i = 0; i < count; ++i) {
      const double id = CallReal("tile_get_id", {Real(i)});
      std::snprintf(text, sizeof text, "%s%.0f", i > 0 ? " " : "", id);
      out += text;
      for (const char* getter : getters) {
        // Nine significant digits tell any two 32-bit floats apart, so equal text means equal
        // values, and whole numbers print without a point as the script's %d does.
        std::snprintf(text, sizeof text, ":%.9g", CallReal(getter, {Real(id)}));
        out += text;
      }
    }
    // A first add of a 16 x 8 tile at (3, 4.5) and depth 10 gives
    // 10000001|10000001:3:4.5:10:1:1:1:16:8.
    return out;
  });
  // Each of the script's 3000 rounds writes exactly one line: a layer delete or layer depth round
  // that its extra random test turns down ends as a tile_set_region.
  EXPECT_EQ(cases, 3000);
}

}  // namespace tile_builtins_test

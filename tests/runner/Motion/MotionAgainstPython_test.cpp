// Motion against the Python model: random runs of the speed setters, added motion, friction and
// gravity keep speed, direction and both components as the model does; the straight-line and
// potential planners, stepped or recorded into a path, walk among solid blocks as the model walks
// (every turn, look-ahead, stall and give-up), and put the walker back where the model does.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "runner/Function/CollisionFixture.h"
#include "runner/Motion/Motion.h"
#include "runner/Motion/MotionModelPython.h"
#include "runner/Motion/MotionPlan.h"
#include "runner/Motion/MotionStep.h"
#include "runner/Path/PathClass.h"
#include "testkit/PythonReference.h"
#include "testkit/ScratchDir.h"

namespace motion_against_python_test {

// Hexadecimal floats carry every bit, so no rounding in the text can hide or cause a difference:
// 0.5 becomes " 0x1p-1". The leading space separates the values when results are joined.
std::string Hex(float v) {
  char text[64];
  std::snprintf(text, sizeof text, " %a", static_cast<double>(v));
  return text;
}

// Reads one token and leaves the conversion to strtod, which accepts the hexadecimal form that
// Python's float.hex() writes. At the end of the input the token stays empty and the result is 0.
float Number(std::istringstream& in) {
  std::string token;
  in >> token;
  return static_cast<float>(std::strtod(token.c_str(), nullptr));
}

class MotionAgainstPythonTest : public CollisionTest {
 protected:
  // The potential settings are shared by the whole program and RunPlan changes them for each case,
  // so they are reset before and after every test. The order of the objects matters: walker is
  // object 0 and block is object 1 in the calls below.
  void SetUp() override {
    CollisionTest::SetUp();
    MotionPlan_ResetPotentialSettings();
    LoadAndBuild({Obj("walker"), Obj("block")});
  }
  void TearDown() override {
    MotionPlan_ResetPotentialSettings();
    CollisionTest::TearDown();
  }

  // Operations on a mover at rest: h, v, s, d (a value each), a (direction, length) and f
  // (friction, gravity, gravity direction, then one step of both).
  std::string RunMotion(const std::string& line) {
    std::istringstream in(line);
    // A new instance for each input line, so no speed, friction or gravity is carried over from
    // the case before.
    CInstance* m = Spawn(0);
    std::string out, op;
    while (in >> op) {
      if (op == "h") Motion_SetHspeed(m, Number(in));
      if (op == "v") Motion_SetVspeed(m, Number(in));
      if (op == "s") Motion_SetSpeed(m, Number(in));
      if (op == "d") Motion_SetDirection(m, Number(in));
      if (op == "a") {
        // Read into a local first: C++ does not fix the order in which arguments are evaluated, so
        // two Number(in) calls in one argument list could swap direction and length.
        const float direction = Number(in);
        Motion_AddMotion(m, direction, Number(in));
      }
      if (op == "f") {
        // Separate statements keep the reading order equal to the order in which the script writes
        // the three values.
        m->friction = Number(in);
        m->gravity = Number(in);
        m->gravity_direction = Number(in);
        Motion_ApplyFrictionGravity(m);
      }
      // All four values are written after each operation, in the order the script's expect() lists
      // them. A difference then shows at the operation that caused it, and a setter that changes
      // the speed but not the components is noticed too.
      out += Hex(m->speed) + Hex(m->direction) + Hex(m->hspeed) + Hex(m->vspeed);
    }
    return out;
  }

  // The walker's size, the solid blocks (x y w h), its start and direction, the goal, step size and
  // factor, the four potential settings, then the planner (0 linear steps, 1 potential steps, 2 linear path,
  // 3 potential path) and the number of steps.
  std::string RunPlan(const std::string& line) {
    std::istringstream in(line);
    int32_t width = 0, height = 0, blocks = 0;
    in >> width >> height >> blocks;
    std::vector<CInstance*> made;
    for (int32_t i = 0; i < blocks; ++i) {
      int32_t x = 0, y = 0, w = 0, h = 0;
      in >> x >> y >> w >> h;
      // Each block gets a sprite of its own size, so one object serves for every rectangle. The
      // solid flag is set on the instance, since the object is not made solid.
      CInstance* block = Make(1, static_cast<float>(x), static_cast<float>(y), AddBlock(w, h));
      block->instanceFlags |= INSTANCE_SOLID;
      made.push_back(block);
    }
    // By index: 0 and 1 are the start, 2 the direction, 3 and 4 the goal, 5 the step, 6 the
    // factor, 7 to 9 the numeric potential settings and 10 the on-the-spot flag. The script's
    // expect() slices the same eleven values, so both sides must change together.
    float v[11];
    for (float& value : v) value = Number(in);
    int32_t planner = 0, steps = 0;
    in >> planner >> steps;
    CInstance* walker = Make(0, v[0], v[1], AddBlock(width, height));
    made.push_back(walker);
    Motion_SetDirection(walker, v[2]);
    MotionPlan_SetPotentialSettings(v[7], v[8], v[9], v[10] != 0);
    const float gx = v[3], gy = v[4], step = v[5], factor = v[6];
    std::string out;
    if (planner < 2) {
      // Stepping goes on after the goal is reached, as it does in the model, so there are always
      // `steps` records. A walker standing exactly on the goal reports 1 and does not move.
      for (int32_t k = 0; k < steps; ++k) {
        const bool reached = planner == 0 ? MotionPlan_LinearStep(walker, gx, gy, step, -3, false)
                                          : MotionPlan_PotentialStep(walker, gx, gy, step, -3, false);
        out += (reached ? " 1" : " 0") + Hex(walker->x) + Hex(walker->y) + Hex(walker->direction);
      }
    } else {
      CPathClass path;
      // The step count is read but has no use here: a path ends at the goal or when the planner
      // gives up. The factor goes to the potential planner alone, where it limits the walked
      // length to the straight distance times the factor.
      const bool reached = planner == 2 ? MotionPlan_LinearPath(walker, &path, gx, gy, step, -3, false)
                                        : MotionPlan_PotentialPath(walker, &path, gx, gy, step, factor, -3, false);
      // The number of points comes first, so a path that is too short or too long differs at once.
      // The walker's state after the points shows whether it was put back at its start and
      // direction.
      out += (reached ? " 1 " : " 0 ") + std::to_string(path.GetPointCount());
      for (int32_t i = 0; i < path.GetPointCount(); ++i) out += Hex(path.GetPoint(i).x) + Hex(path.GetPoint(i).y);
      out += Hex(walker->x) + Hex(walker->y) + Hex(walker->direction);
    }
    // Out of the way of the next case.
    for (CInstance* c : made) {
      CollisionTree_Remove(c);
      c->instanceFlags |= INSTANCE_DEAD;
    }
    return out;
  }
};

TEST_F(MotionAgainstPythonTest, SpeedRelationsFrictionAndGravityAgreeWithTheModel) {
  testkit::ScratchDir scratch("motion_python");
  // Values are random fractions, whole numbers or picks from a fixed list of special angles and
  // tiny amounts. The list ignores the range asked for, so a speed drawn from -20..20 can also be
  // 450. That brings quarter turns, full turns and near-zero speeds up often instead of by rare
  // chance.
  const std::string script = std::string(motion_model_python::kModel) + R"PY(
def case(rng):
    def value(lo, hi): return f(rng.choice([rng.uniform(lo, hi), rng.randint(int(lo), int(hi)),
                                            rng.choice([0, 90, 180, 270, 360, 45, -90, 450, 1e-5, 0.5, -0.5])]))
    ops = []
    for _ in range(rng.randint(1, 12)):
        op = rng.choice('hvsdaf')
        if op == 'f': values = [rng.choice([0.0, f(0.3), value(-2, 2)]), rng.choice([0.0, f(0.5), value(-2, 2)]), value(-360, 360)]
        elif op in 'da': values = [value(-720, 720)] + ([value(-20, 20)] if op == 'a' else [])
        else: values = [value(-20, 20)]
        ops.append(' '.join([op] + [v.hex() for v in values]))
    return ' '.join(ops)
def expect(words):
    m, want, it = Mover(), [], iter(words)
    for op in it:
        take = lambda: float.fromhex(next(it))
        if op == 'h': set_h(m, take())
        if op == 'v': set_v(m, take())
        if op == 's': set_speed(m, take())
        if op == 'd': set_dir(m, take())
        if op == 'a': d = take(); add_motion(m, d, take())
        if op == 'f': a = take(); b = take(); friction_gravity(m, a, b, take())
        want += [m.speed, m.dir, m.h, m.v]
    return want
check(20270105, 2000, case, expect)
)PY";
  // Each input line goes through RunMotion on this one fixture, so SetUp runs once for the whole
  // batch.
  const int count = testkit::CheckAgainstPython(scratch, script, [this](const std::string& line) { return RunMotion(line); });
  // A batch that covers fewer cases than were asked for fails here, even if none of them differs.
  EXPECT_EQ(count, 2000);
}

// Each case draws one of the four planners, so stepping and path recording are compared over the
// same kind of random world. Up to eight blocks lie around a start and goal within 80 pixels of
// the origin, which gives clear walks as well as blocked ones.
TEST_F(MotionAgainstPythonTest, PlannersAmongSolidBlocksAgreeWithTheModel) {
  testkit::ScratchDir scratch("plan_python");
  // In the model a box covers whole pixels, both ends included: width 4 at x = 2.5 rounds to 2 and
  // covers 2..5, so a block at 5 hits and one at 6 does not. The first three settings are raised
  // to at least 1; a rotation step of 0 would never end the search for a heading. A step that
  // covers the remaining distance reports the goal reached even if a block keeps the walker from
  // it.
  const std::string script = std::string(motion_model_python::kModel) + R"PY(
# Rectangle sprites with their origin at the top left; boxes round to nearest, halves to even.
class World:
    def __init__(w, width, height, blocks, settings):
        w.width, w.height, w.blocks = width, height, blocks
        w.maxrot, w.rotstep, w.ahead = (max(f(1), s) for s in settings[:3])
        w.onspot = settings[3] != 0
    def free(w, m, x, y):
        l, t = int(round(x)), int(round(y))
        return not any(l <= bx + bw - 1 and bx <= l + w.width - 1 and t <= by + bh - 1 and by <= t + w.height - 1
                       for bx, by, bw, bh in w.blocks)
def direction(x1, y1, x2, y2):
    dx, dy = f(x2 - x1), f(y2 - y1)
    if dx == 0: return 270.0 if dy > 0 else (90.0 if dy < 0 else 0.0)
    d = f(f(math.atan2(dy, dx)) * f(180 / PI))
    return -d if d <= 0 else f(360 - d)
def distance(m, x, y):
    dx, dy = f(x - m.x), f(y - m.y)
    return f(math.sqrt(f(f(dx * dx) + f(dy * dy))))
def move_facing(m, x, y): set_dir(m, direction(m.x, m.y, x, y)); m.x, m.y = x, y
def linear_step(w, m, x, y, step):
    if m.x == x and m.y == y: return True
    d = distance(m, x, y)
    reached, tx, ty = step >= d, x, y
    if not reached: tx, ty = f(m.x + f(f(f(x - m.x) * step) / d)), f(m.y + f(f(f(y - m.y) * step) / d))
    if w.free(m, tx, ty): move_facing(m, tx, ty)
    return reached
def try_direction(w, m, a, step):
    want = a
    while want <= 0: want = f(want + 360)
    while want >= 360: want = f(want - 360)
    facing = f(math.fmod(m.dir, 360.0))
    while facing < 0: facing = f(facing + 360)
    while facing >= 360: facing = f(facing - 360)
    turn = abs(f(want - facing))
    if turn > 180: turn = f(360 - turn)
    if turn > w.maxrot: return False
    r = rad(a); c, s = f(math.cos(r)), f(math.sin(r)); ahead = f(w.ahead * step)
    if not w.free(m, f(m.x + f(c * ahead)), f(m.y - f(s * ahead))): return False
    nx, ny = f(m.x + f(c * step)), f(m.y - f(s * step))
    if not w.free(m, nx, ny): return False
    set_dir(m, a); m.x, m.y = nx, ny
    return True
def potential_step(w, m, x, y, step):
    if m.x == x and m.y == y: return True
    if step >= distance(m, x, y):
        if w.free(m, x, y): move_facing(m, x, y)
        return True
    g, s = direction(m.x, m.y, x, y), 0.0
    while s < 180:
        if try_direction(w, m, f(g - s), step) or try_direction(w, m, f(g + s), step): return False
        s = f(s + w.rotstep)
    if w.onspot: set_dir(m, f(m.dir + w.maxrot))
    return False
def plan(w, m, x, y, step, factor, potential):
    start, points, reached = (m.x, m.y, m.dir), [(m.x, m.y)], False
    straight, length, previous, stalls = distance(m, x, y), 0.0, 0.0, 0
    while True:
        px, py = m.x, m.y
        if (potential_step if potential else linear_step)(w, m, x, y, step):
            points.append((x, y)); reached = True; break
        if not potential:
            if (m.x, m.y) == (px, py): break
            points.append((m.x, m.y)); continue
        dx, dy = f(m.x - points[-1][0]), f(m.y - points[-1][1])
        length = f(length + f(math.sqrt(f(f(dx * dx) + f(dy * dy)))))
        points.append((m.x, m.y))
        if length > f(straight * factor): break
        if length == previous:
            stalls += 1
            if stalls > 100: break
        else: stalls = 0
        previous = length
    m.x, m.y = start[0], start[1]; set_dir(m, start[2])
    return reached, points
def case(rng):
    width, height = rng.randint(1, 12), rng.randint(1, 12)
    blocks = [(rng.randint(-60, 60), rng.randint(-60, 60), rng.randint(1, 30), rng.randint(1, 30)) for _ in range(rng.randint(0, 8))]
    def coord(): return f(rng.choice([rng.randint(-80, 80), rng.uniform(-80, 80)]))
    values = [coord(), coord(), f(rng.choice([0, 90, rng.uniform(-400, 400)])), coord(), coord(),
              f(rng.choice([1, 2, 4, rng.uniform(0.5, 8)])), f(rng.choice([1, 2, 4, 10])),
              f(rng.choice([30, 360, rng.uniform(0, 200)])), f(rng.choice([10, 5, rng.uniform(0, 40)])),
              f(rng.choice([3, 1, 5, rng.uniform(0, 4)])), float(rng.randint(0, 1))]
    return ' '.join([str(width), str(height), str(len(blocks))] + ['%d %d %d %d' % b for b in blocks] +
                    [v.hex() for v in values] + [str(rng.randint(0, 3)), str(rng.randint(1, 40))])
def expect(words):
    width, height, count = int(words[0]), int(words[1]), int(words[2])
    blocks = [tuple(int(v) for v in words[3 + 4 * i:7 + 4 * i]) for i in range(count)]
    v = [float.fromhex(t) for t in words[3 + 4 * count:14 + 4 * count]]
    planner, steps = int(words[14 + 4 * count]), int(words[15 + 4 * count])
    w = World(width, height, blocks, v[7:11])
    m = Mover(); m.x, m.y = v[0], v[1]; set_dir(m, v[2])
    if planner < 2:
        want = []
        for _ in range(steps):
            reached = (linear_step if planner == 0 else potential_step)(w, m, v[3], v[4], v[5])
            want += ['1' if reached else '0', m.x, m.y, m.dir]
        return want
    reached, points = plan(w, m, v[3], v[4], v[5], v[6], planner == 3)
    return ['1' if reached else '0', str(len(points))] + [c for p in points for c in p] + [m.x, m.y, m.dir]
check(20270106, 600, case, expect)
)PY";
  // A potential path also ends on the 101st step in a row that adds no length. A walker that can't
  // move at all thus leaves 102 points: its start and 101 copies. A linear path ends at the first
  // step without movement and records no point for it.
  const int count = testkit::CheckAgainstPython(scratch, script, [this](const std::string& line) { return RunPlan(line); });
  EXPECT_EQ(count, 600);
}

}  // namespace motion_against_python_test

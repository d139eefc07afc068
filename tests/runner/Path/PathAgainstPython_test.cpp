// Paths against the Python model: random straight and smooth paths, open and closed, of every
// precision, with repeated points and points of speed 0, give the computed points, lengths, times
// and lookups the model gives; an instance started on each (absolute or relative, either way along
// it, turned and scaled, with every end action) follows it step by step as the model does.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "runner/Motion/MotionModelPython.h"
#include "runner/Object/EventRecorder.h"
#include "runner/Path/Path.h"
#include "runner/Path/PathClass.h"
#include "runner/Path/PathTable.h"
#include "testkit/PythonReference.h"
#include "testkit/ScratchDir.h"

namespace path_against_python_test {

// Reads the case's numbers in order; the writer gives them as hexadecimal floats.
class Numbers {
 public:
  explicit Numbers(const std::string& line) : in_(line) {}
  // Tokens go through strtod because it takes both the hexadecimal floats and the plain integers
  // of a case: "0x1.8p+1" gives 3 and "12" gives 12. Reading past the last token leaves the string
  // empty and returns 0 without an error.
  float Next() {
    std::string token;
    in_ >> token;
    return static_cast<float>(std::strtod(token.c_str(), nullptr));
  }
  // Going through float is exact for integers up to 2^24, far above the counts and flags a case
  // holds.
  int32_t NextInt() { return static_cast<int32_t>(Next()); }

 private:
  std::istringstream in_;
};

// Builds the reply as one line of words, each with a space before it. The order of the insertions
// must match the list that expect() returns in the script.
class Answer {
 public:
  Answer& operator<<(float v) {
    char text[64];
    // %a writes the exact binary value, so no digits are lost on the way to the script; 0.5
    // becomes 0x1p-1.
    std::snprintf(text, sizeof text, " %a", static_cast<double>(v));
    out_ += text;
    return *this;
  }
  Answer& operator<<(const char* word) {
    out_ += ' ';
    out_ += word;
    return *this;
  }
  const std::string& Text() const { return out_; }

 private:
  std::string out_;
};

class PathAgainstPythonTest : public EventRecorderTest {
 protected:
  void SetUp() override {
    EventRecorderTest::SetUp();
    Path_ResetTable();
    LoadAndBuild({Obj("obj_walker")});
  }
  void TearDown() override {
    EventRecorderTest::TearDown();
    Path_FreeAll();
  }

  // One case: kind closed precision count, the points (x y speed), four lookup positions, then the
  // follower's start (x y), path speed, scale, orientation, relative, end action and step count.
  std::string Run(const std::string& line) {
    Numbers in(line);
    // Declarators in one declaration are evaluated left to right, so these reads consume the
    // tokens in order; as function arguments their order would be unspecified. A case with two
    // points has 4 + 6 + 4 + 5 + 3 = 22 tokens.
    const int32_t kind = in.NextInt(), closed = in.NextInt(), precision = in.NextInt(), count = in.NextInt();
    std::vector<PathControlPoint> points(static_cast<size_t>(count));
    // A braced list is also evaluated left to right, which keeps x, y and speed in their places.
    for (PathControlPoint& p : points) p = {in.Next(), in.Next(), in.Next()};
    // SetUp runs once for all the cases, so the table has to be reset here for each of them.
    Path_ResetTable();
    const int32_t index = Path_AddNew();
    CPathClass* path = Path_Get(index);
    // Load takes the raw values, including kinds 2 and -1 and precisions 12 and -1. SetPrecision
    // would clamp the precision before the path saw it.
    path->Load(kind, closed != 0, precision, points.data(), count);
    Answer out;
    for (int32_t i = 0; i < path->GetComputedCount(); ++i) {
      const PathComputedPoint& c = path->ComputedPoints()[i];
      out << c.x << c.y << c.speed << c.length;
    }
    // The bar separates the sections and has to appear at the same places in the script's list.
    out << "|" << path->GetLength() << path->GetTime();
    for (int k = 0; k < 4; ++k) {
      // Some lookup positions lie outside 0..1, such as -0.2 and 1.7.
      const PathControlPoint at = path->GetPointAt(in.Next());
      out << at.x << at.y << at.speed;
    }
    const float x = in.Next(), y = in.Next(), speed = in.Next(), scale = in.Next(), orientation = in.Next();
    const bool relative = in.NextInt() != 0;
    const int32_t end = in.NextInt(), steps = in.NextInt();
    CInstance* walker = Spawn(0, 0, x, y);
    Path_Start(walker, index, speed, scale, orientation, relative, end);
    // Written before the first step, because an absolute start moves the walker onto the path
    // while a relative one leaves it at (x, y).
    out << "|" << walker->x << walker->y;
    for (int k = 0; k < steps; ++k) {
      // Steps the path directly, without the movement phase, so friction, gravity and events play
      // no part. The loop goes on after the path has ended, and the model is stepped just as
      // often.
      const bool reached = Path_Advance(walker);
      const InstancePathState* s = walker->pathState;
      // Nine words per step, in the order expect() appends them. The index is written as a float
      // too, so a path that has ended gives -1 in the same form as the model's
      // float(follow.index).
      out << (reached ? "1" : "0") << walker->x << walker->y << walker->direction
          << static_cast<float>(Path_GetInstanceField(s, kPathField_Index))
          << static_cast<float>(Path_GetInstanceField(s, kPathField_Position))
          << static_cast<float>(Path_GetInstanceField(s, kPathField_Speed))
          << static_cast<float>(Path_GetInstanceField(s, kPathField_OriginX))
          << static_cast<float>(Path_GetInstanceField(s, kPathField_OriginY));
    }
    return out.Text();
  }
};

TEST_F(PathAgainstPythonTest, BuildLookupAndFollowAgreeWithTheModel) {
  testkit::ScratchDir scratch("path_python");
  const std::string script = std::string(motion_model_python::kModel) + R"PY(
def case(rng):
    whole = rng.random() < 0.5
    def coord(): return f(rng.randint(-300, 300) if whole else rng.uniform(-300, 300))
    points = []
    for _ in range(rng.choice([0, 1, 2, 2, 3, 4, 5, 7, 10])):
        if points and rng.random() < 0.1: points.append(points[-1]); continue
        points.append((coord(), coord(), f(rng.choice([100, 100, 50, 0, rng.uniform(0, 200)]))))
    head = [rng.choice([0, 1, 1, 2, -1]), rng.randint(0, 1), rng.choice([0, 1, 2, 3, 4, 5, 8, 9, 12, -1]), len(points)]
    looks = [f(rng.choice([0, 1, -0.2, 1.7, rng.random(), rng.random(), rng.random() * 0.01])) for _ in range(4)]
    start = [f(rng.uniform(-100, 100)), f(rng.uniform(-100, 100)),
             f(rng.choice([1, 2, -2, 0, 500, rng.uniform(-30, 30), rng.uniform(-5, 5)])),
             f(rng.choice([1, 2, 0.5, rng.uniform(0.1, 3), -1])), f(rng.choice([0, 90, rng.uniform(-360, 360)]))]
    tail = [rng.randint(0, 1), rng.choice([0, 1, 2, 3, 4, -1]), rng.choice([5, 20, 60])]
    return ' '.join([str(v) for v in head] + [f(v).hex() for p in points for v in p] + [v.hex() for v in looks + start] + [str(v) for v in tail])
def expect(words):
    it = iter(words)
    kind, closed, precision, count = (int(next(it)) for _ in range(4))
    points = [tuple(float.fromhex(next(it)) for _ in range(3)) for _ in range(count)]
    path = Path(kind, closed, precision, points)
    want = [v for p, c in zip(path.points, path.cum) for v in (p[0], p[1], p[2], c)] + ['|', path.length, path.time]
    for _ in range(4): want += list(path.at(float.fromhex(next(it))))
    x, y, speed, scale, orientation = (float.fromhex(next(it)) for _ in range(5))
    relative, end, steps = (int(next(it)) for _ in range(3))
    m = Mover(); m.x, m.y = x, y
    follow = Follow(m, path, speed, scale, orientation, relative, end)
    want += ['|', m.x, m.y]
    for _ in range(steps):
        reached = follow.step(m)
        want += ['1' if reached else '0', m.x, m.y, m.dir, float(follow.index), follow.position, follow.speed, follow.ox, follow.oy]
    return want
check(20270104, 600, case, expect)
)PY";
  // The script makes the cases and Run answers them, all within this one fixture. The count below
  // makes the test fail if fewer than 600 were compared.
  const int count = testkit::CheckAgainstPython(scratch, script, [this](const std::string& line) { return Run(line); });
  EXPECT_EQ(count, 600);
}

}  // namespace path_against_python_test

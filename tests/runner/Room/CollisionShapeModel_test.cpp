// Random sprites, positions, scales and angles under both rounding rules: instance boxes and the
// point, rectangle, line and ellipse tests agree with a direct model of the box rules and the
// oriented-box separation tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <ostream>
#include <random>
#include <string>

#include "runner/Function/CollisionFixture.h"

namespace collision_shape_model_test {

// Pixel edges, with right and bottom being the last pixels covered. A width is therefore right -
// left + 1.
struct Box {
  int32_t left, top, right, bottom;
  bool operator==(const Box&) const = default;
};

// Lets gtest print both boxes when a comparison fails.
std::ostream& operator<<(std::ostream& os, const Box& b) {
  return os << "(" << b.left << ", " << b.top << ", " << b.right << ", " << b.bottom << ")";
}

// Cuts towards zero just when tree is on and nearest is off. Otherwise nearbyint takes ties to the
// even number in the default rounding mode, so 2.5 gives 2 and 3.5 gives 4. There is no range
// check, so values must fit in an int32, as the small ones drawn by the test do.
int32_t Rounded(float v, bool tree, bool nearest) {
  const double d = v;
  return static_cast<int32_t>(tree && !nearest ? std::trunc(d) : std::nearbyint(d));
}

// Ellipse bounds are rounded this way whatever the option flags say.
int32_t Nearest(float v) { return static_cast<int32_t>(std::nearbyint(static_cast<double>(v))); }

// Works out the expected box from the sprite's data alone, with separate formulas for an angle of
// exactly 0 and for other angles.
Box ModelBox(const SpriteCollisionData& s, float x, float y, float xs, float ys, float angle, bool tree, bool nearest) {
  const int32_t l = s.bbox.left, t = s.bbox.top, r = s.bbox.right, b = s.bbox.bottom;
  const float ox = static_cast<float>(s.xOrigin), oy = static_cast<float>(s.yOrigin);
  if (angle == 0.0f) {
    int32_t left = Rounded((static_cast<float>(l) - ox) * xs + x, tree, nearest);
    // The far edge starts from the rounded near edge, not from the position. For sprite columns
    // 2..5, origin 0, scale 2 and x 10, left is 14 and right is 4 * 2 + 14 = 22, stored as 21. A
    // negative scale puts right below left, hence the swap before one is taken off.
    int32_t right = Rounded(static_cast<float>(r - l + 1) * xs + static_cast<float>(left), tree, nearest);
    if (left > right) std::swap(left, right);
    int32_t top = Rounded((static_cast<float>(t) - oy) * ys + y, tree, nearest);
    int32_t bottom = Rounded(static_cast<float>(b - t + 1) * ys + static_cast<float>(top), tree, nearest);
    if (top > bottom) std::swap(top, bottom);
    return {left, top, right - 1, bottom - 1};
  }
  // Corner offsets from the origin. The added 1 takes in the whole last pixel, so columns 0..15
  // span 0 to 16.
  const float x1 = (static_cast<float>(std::min(l, r)) - ox) * xs;
  const float x2 = (static_cast<float>(std::max(l, r)) - ox + 1) * xs;
  const float y1 = (static_cast<float>(std::min(t, b)) - oy) * ys;
  const float y2 = (static_cast<float>(std::max(t, b)) - oy + 1) * ys;
  // The float steps are part of the model: a difference in the last bit can carry an edge over a
  // rounding tie and move it by a pixel.
  const float radians = angle * 3.1415927f / 180.0f;
  const float c = static_cast<float>(std::cos(static_cast<double>(radians)));
  const float sn = static_cast<float>(std::sin(static_cast<double>(radians)));
  // A corner goes to (c * x + sn * y, c * y - sn * x). The minus sign is why the top edge
  // subtracts the larger sine term and the bottom edge the smaller one.
  return {Rounded(x + std::min(c * x1, c * x2) + std::min(sn * y1, sn * y2), tree, nearest),
          Rounded(y + std::min(c * y1, c * y2) - std::max(sn * x1, sn * x2), tree, nearest),
          Rounded(x + std::max(c * x1, c * x2) + std::max(sn * y1, sn * y2), tree, nearest) - 1,
          Rounded(y + std::max(c * y1, c * y2) - std::min(sn * x1, sn * x2), tree, nearest) - 1};
}

// Pixels fill their area up to the next whole number: for a box 0..9 the coordinate 9.9 still
// touches and 10 does not, while 0 on the near side does. The corners may come in either order.
bool OutsideBox(const Box& box, float x1, float y1, float x2, float y2) {
  return std::min(x1, x2) >= static_cast<float>(box.right) + 1 || std::max(x1, x2) < static_cast<float>(box.left) ||
         std::min(y1, y2) >= static_cast<float>(box.bottom) + 1 || std::max(y1, y2) < static_cast<float>(box.top);
}

// The segment clipped to the box's columns; false when it then passes above or below the box.
bool ClipLine(const Box& box, float& x1, float& y1, float& x2, float& y2) {
  if (OutsideBox(box, x1, y1, x2, y2)) return false;
  // The clipping below assumes that x1 is the left end; y is swapped along to keep the same
  // segment.
  if (x1 > x2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const float left = static_cast<float>(box.left), right = static_cast<float>(box.right);
  if (left > x1) {
    // Both lengths in the slope are one larger than the distance, which also keeps a vertical
    // segment from dividing by zero. From (0,0) to (9,19) the slope is 20 / 10 = 2, so clipping at
    // column 5 puts y1 at 10.
    y1 += (y2 - y1 + 1) / (x2 - x1 + 1) * (left - x1);
    x1 = left;
  }
  if (x2 > right + 1) {
    // Uses the start point as the left clip left it, so the two steps cannot change places. For
    // (0,0) to (30,30) and columns 10..19, the start is now (10,10) and the end moves back by 10
    // to (20,20).
    y2 += (y2 - y1 + 1) / (x2 - x1 + 1) * (right + 1 - x2);
    x2 = right + 1;
  }
  const float top = static_cast<float>(box.top), bottom = static_cast<float>(box.bottom);
  return !((y1 < top && y2 < top) || (y1 >= bottom + 1 && y2 >= bottom + 1));
}

// Corners in order round the rectangle, so that neighbours in the arrays share an edge;
// EdgeNormals depends on it.
struct Corners {
  double x[4], y[4];
};

Corners TurnedBox(const SpriteCollisionData& s, float x, float y, float xs, float ys, float angle) {
  const float ox = static_cast<float>(s.xOrigin), oy = static_cast<float>(s.yOrigin);
  const float xa = (static_cast<float>(std::min(s.bbox.left, s.bbox.right)) - ox) * xs;
  const float xb = (static_cast<float>(std::max(s.bbox.left, s.bbox.right)) - ox + 1) * xs;
  const float ya = (static_cast<float>(std::min(s.bbox.top, s.bbox.bottom)) - oy) * ys;
  const float yb = (static_cast<float>(std::max(s.bbox.top, s.bbox.bottom)) - oy + 1) * ys;
  // The angle is negated because y points down, and the usual rotation formula then turns the same
  // way as ModelBox.
  const float theta = -angle * 3.1415927f / 180.0f;
  const float c = static_cast<float>(std::cos(static_cast<double>(theta)));
  const float sn = static_cast<float>(std::sin(static_cast<double>(theta)));
  const float px[4] = {xa, xb, xb, xa}, py[4] = {ya, ya, yb, yb};
  Corners out{};
  for (int i = 0; i < 4; ++i) {
    // The half pixel moves the shape, not the pixel box: four columns from origin 0 at x 10,
    // unturned, span 9.5 to 13.5.
    out.x[i] = c * px[i] + (x - 0.5f) - sn * py[i];
    out.y[i] = c * py[i] + (y - 0.5f) + sn * px[i];
  }
  return out;
}

// Opposite edges are parallel, so two unit normals cover the four edges. An edge of no length
// would divide by zero and give NaN, so callers have to drop the answer for shapes without area.
void EdgeNormals(const Corners& b, double nx[2], double ny[2]) {
  for (int i = 0; i < 2; ++i) {
    const double dx = b.x[i + 1] - b.x[i], dy = b.y[i + 1] - b.y[i], len = std::sqrt(dx * dx + dy * dy);
    nx[i] = -dy / len;
    ny[i] = dx / len;
  }
}

// The range the shape covers along one axis, started from the first corner and widened by the
// other three.
void Project(const Corners& b, double nx, double ny, double* lo, double* hi) {
  *lo = *hi = b.x[0] * nx + b.y[0] * ny;
  for (int i = 1; i < 4; ++i) {
    const double p = b.x[i] * nx + b.y[i] * ny;
    *lo = std::min(*lo, p);
    *hi = std::max(*hi, p);
  }
}

// Two convex shapes are apart when a normal of either one separates their ranges. Equal limits
// count as separated, so ranges 0..10 and 10..20 do not overlap.
bool Overlap(const Corners& p, const Corners& q) {
  for (const Corners* axes : {&p, &q}) {
    double nx[2], ny[2];
    EdgeNormals(*axes, nx, ny);
    for (int i = 0; i < 2; ++i) {
      double pl, ph, ql, qh;
      Project(p, nx[i], ny[i], &pl, &ph);
      Project(q, nx[i], ny[i], &ql, &qh);
      if (ph <= ql || qh <= pl) return false;
    }
  }
  return true;
}

bool HitsPoint(const Corners& b, double px, double py) {
  double nx[2], ny[2];
  EdgeNormals(b, nx, ny);
  for (int i = 0; i < 2; ++i) {
    double lo, hi;
    Project(b, nx[i], ny[i], &lo, &hi);
    const double p = px * nx[i] + py * ny[i];
    // Strict on both sides, so a point on the edge is outside.
    if (!(p > lo && p < hi)) return false;
  }
  return true;
}

bool HitsSegment(const Corners& b, double x1, double y1, double x2, double y2) {
  double nx[3], ny[3];
  EdgeNormals(b, nx, ny);
  const double dx = x2 - x1, dy = y2 - y1, len = std::sqrt(dx * dx + dy * dy);
  // The segment's own normal is the third axis. Without it, a segment slanting past a corner could
  // overlap the box along both edge normals and be taken for a hit. A segment of no length has no
  // such normal.
  nx[2] = -dy / len;
  ny[2] = dx / len;
  for (int i = 0; i < 3; ++i) {
    double lo, hi;
    Project(b, nx[i], ny[i], &lo, &hi);
    const double s1 = x1 * nx[i] + y1 * ny[i], s2 = x2 * nx[i] + y2 * ny[i];
    if (hi <= std::min(s1, s2) || std::max(s1, s2) <= lo) return false;
  }
  return true;
}

bool HitsEllipse(Corners b, double x1, double y1, double x2, double y2) {
  // Scaling x by k turns the ellipse into a circle of radius ry: 40 wide and 10 high gives 5 / 20
  // = 0.25. The corners arrive by value because they are scaled along with it, and the normals are
  // taken afterwards, since scaling changes the edge directions.
  const double ry = std::fabs(y2 - y1) * 0.5, k = std::fabs(ry / (std::fabs(x1 - x2) * 0.5));
  for (double& x : b.x) x *= k;
  const double cx = (x1 + x2) * 0.5 * k, cy = (y1 + y2) * 0.5;
  double nx[2], ny[2];
  EdgeNormals(b, nx, ny);
  for (int i = 0; i < 2; ++i) {
    double lo, hi;
    Project(b, nx[i], ny[i], &lo, &hi);
    const double c = cx * nx[i] + cy * ny[i];
    if (c - ry >= hi || c + ry <= lo) return false;
  }
  return true;
}

// Centre and half-axes are halved as integers before dividing. For edges 0..9 both are 4, so
// column 8 on the centre row is still inside and column 9 is not. Neither half-axis may be 0.
bool PointInEllipse(const Box& e, int32_t px, int32_t py) {
  const double u = static_cast<double>(px - (e.right + e.left) / 2) / ((e.right - e.left) / 2);
  const double v = static_cast<double>(py - (e.bottom + e.top) / 2) / ((e.bottom - e.top) / 2);
  return u * u + v * v <= 1;
}

// The box part of the ellipse test: the rectangle rule for a flat one, else the centre and corner
// rules. Unset when the corner rule meets an ellipse of a zero half-axis, which divides by zero.
std::optional<bool> EllipseMeetsBox(const Box& box, float x1, float y1, float x2, float y2) {
  if (OutsideBox(box, x1, y1, x2, y2)) return false;
  // The rectangle rule has just been passed, so a shape that rounds to no width or height is a hit
  // without looking at the curve.
  if (Nearest(x1) == Nearest(x2) || Nearest(y1) == Nearest(y2)) return true;
  const float cx = (x1 + x2) * 0.5f, cy = (y1 + y2) * 0.5f;
  // Once the rectangles meet, a centre level with the box in columns or rows is enough. Otherwise
  // the box lies diagonally off the centre and its corners decide.
  if ((cx >= static_cast<float>(box.left) && cx <= static_cast<float>(box.right)) ||
      (cy >= static_cast<float>(box.top) && cy <= static_cast<float>(box.bottom))) {
    return true;
  }
  const Box e{std::min(Nearest(x1), Nearest(x2)), std::min(Nearest(y1), Nearest(y2)),
              std::max(Nearest(x1), Nearest(x2)), std::max(Nearest(y1), Nearest(y2))};
  // This includes spans of one pixel, as 1 / 2 is 0 in integers.
  if ((e.right - e.left) / 2 == 0 || (e.bottom - e.top) / 2 == 0) return std::nullopt;
  const int32_t corners[4][2] = {
      {box.left, box.top}, {box.left, box.bottom}, {box.right, box.top}, {box.right, box.bottom}};
  for (const auto& corner : corners) {
    if (PointInEllipse(e, corner[0], corner[1])) return true;
  }
  return false;
}

using CollisionShapeModelTest = CollisionTest;

TEST_F(CollisionShapeModelTest, BoxesAndShapeTestsAgreeWithTheModel) {
  LoadAndBuild({Obj("o")});
  // The fixed seed repeats the same cases in later runs of a build, so a failure can be met again.
  std::mt19937 rng(11);
  const auto uniform = [&](float lo, float hi) { return lo + (hi - lo) * static_cast<float>(rng() % 10001) / 10000.0f; };
  // Whole, half and other values, so that the rounding rules meet their ties.
  const auto pick = [&](float lo, float hi) {
    // One draw in four is rounded to a whole number and one in four is moved to a half.
    switch (rng() % 4) {
      case 0: return std::round(uniform(lo, hi));
      case 1: return std::round(uniform(lo, hi)) + 0.5f;
      default: return uniform(lo, hi);
    }
  };
  int32_t sprites[8];
  for (int k = 0; k < 8; ++k) {
    const int32_t w = 1 + static_cast<int32_t>(rng() % 20), h = 1 + static_cast<int32_t>(rng() % 20);
    // The cast can make a draw negative and % keeps the sign, so l runs from -(w - 1) to w - 1 and
    // r may end up left of l. The models have to cope with sprite edges in either order. As l
    // stays below w, w - l is never 0.
    const int32_t l = static_cast<int32_t>(rng()) % w, t = static_cast<int32_t>(rng()) % h;
    const int32_t r = l + static_cast<int32_t>(rng()) % (w - l), b = t + static_cast<int32_t>(rng()) % (h - t);
    sprites[k] = AddSprite(w, h, static_cast<int32_t>(rng() % (w + 1)) - 2, static_cast<int32_t>(rng() % (h + 1)) - 2,
                           {l, t, r, b}, k % 2 != 0 ? kSpriteCollision_RotatedRect : kSpriteCollision_Rectangle);
  }
  // Stops after the first failing round, which keeps the output to one case.
  for (int round = 0; round < 100000 && !HasFailure(); ++round) {
    const bool tree = rng() % 2 != 0, nearest = rng() % 2 != 0;
    SetFlags(tree, nearest);
    const int32_t sprite = sprites[rng() % 8];
    const SpriteCollisionData& s = *Sprite(sprite);
    // The magnitude can be 0, since pick may round a draw such as 0.3 down; the check below skips
    // those for turned sprites.
    const auto scale = [&] { return rng() % 3 == 0 ? 1.0f : (rng() % 2 != 0 ? 1.0f : -1.0f) * pick(0.1f, 3); };
    const float xs = scale(), ys = scale();
    // Half the rounds are unturned and an eighth use multiples of 90 up to 360, which is not 0 and
    // so takes the turned formula.
    const float angle = rng() % 2 != 0 ? 0.0f : rng() % 4 == 0 ? 90.0f * static_cast<float>(rng() % 5) : uniform(-400, 400);
    // A turned box of no area meets nothing, which its normals would not say.
    if (s.IsRotatedRect() && (xs == 0.0f || ys == 0.0f)) continue;
    CInstance* a = Make(0, pick(-30, 30), pick(-30, 30), sprite);
    a->SetImageXScale(xs);
    a->SetImageYScale(ys);
    a->SetImageAngle(angle);
    Instance_RefreshBoundingBox(a);
    // The shape models below start from the instance's own box, after it has been compared with
    // ModelBox.
    const Box box{a->bbox_left, a->bbox_top, a->bbox_right, a->bbox_bottom};
    const std::string where = "x " + std::to_string(a->x) + " y " + std::to_string(a->y) + " scales " +
                              std::to_string(xs) + ", " + std::to_string(ys) + " angle " + std::to_string(angle);
    EXPECT_EQ(box, ModelBox(s, a->x, a->y, xs, ys, angle, tree, nearest)) << where;
    const bool turned = s.IsRotatedRect();
    const Corners corners = TurnedBox(s, a->x, a->y, xs, ys, angle);
    const float x1 = pick(-50, 50), y1 = pick(-50, 50), x2 = pick(-50, 50), y2 = pick(-50, 50);
    // Neither sprite kind used here reads masks, so the model ignores this switch and the answers
    // must not change with it.
    const bool precise = rng() % 2 != 0;
    const std::string shape = where + " shape " + std::to_string(x1) + ", " + std::to_string(y1) + ", " +
                              std::to_string(x2) + ", " + std::to_string(y2);

    // A point is treated as a rectangle whose corners coincide. For a turned sprite the box must
    // be met first, and then the turned shape.
    bool point = !OutsideBox(box, x1, y1, x1, y1);
    if (turned && point) point = HitsPoint(corners, x1, y1);
    EXPECT_EQ(Instance_ContainsPoint(a, x1, y1, precise), point) << shape;

    // A query rectangle without area has no edge normals of its own to separate on.
    const Corners query{{x1, x2, x2, x1}, {y1, y1, y2, y2}};
    const bool flatQuery = x1 == x2 || y1 == y2;
    bool rectangle = !OutsideBox(box, x1, y1, x2, y2);
    if (turned && rectangle) rectangle = Overlap(corners, query);
    // For a turned sprite a flat query leaves NaN normals in Overlap, so that result is not
    // compared.
    if (!(turned && flatQuery)) {
      EXPECT_EQ(Instance_CollideRectangle(a, x1, y1, x2, y2, precise), rectangle) << shape;
    }

    // Clips copies, as the call under test and the failure message need the ends as drawn.
    float cx1 = x1, cy1 = y1, cx2 = x2, cy2 = y2;
    bool line = ClipLine(box, cx1, cy1, cx2, cy2);
    const bool clippedToAPoint = cx1 == cx2 && cy1 == cy2;
    if (turned && line) line = HitsSegment(corners, cx1, cy1, cx2, cy2);
    // Clipping can shrink a segment to a point, for which HitsSegment has no third axis.
    if (!(turned && clippedToAPoint)) {
      EXPECT_EQ(Instance_CollideLine(a, x1, y1, x2, y2, precise), line) << shape;
    }

    std::optional<bool> ellipse = EllipseMeetsBox(box, x1, y1, x2, y2);
    // An unset value does not equal true, so it passes through here untouched and is skipped at
    // the comparison.
    if (turned && ellipse == true) {
      if (Nearest(x1) == Nearest(x2) || Nearest(y1) == Nearest(y2)) {
        // Flat after rounding but still with some area, the query is tested as a rectangle; with
        // exactly equal coordinates there are no normals and the model gives no answer.
        ellipse = flatQuery ? std::nullopt : std::optional<bool>(Overlap(corners, query));
      } else {
        ellipse = HitsEllipse(corners, x1, y1, x2, y2);
      }
    }
    if (ellipse.has_value()) {
      EXPECT_EQ(Instance_CollideEllipse(a, x1, y1, x2, y2, precise), *ellipse) << shape;
    }

    // Retires the instance so that it takes no part in the rounds that follow.
    a->instanceFlags |= INSTANCE_DEAD;
    CollisionTree_Remove(a);
  }
}

}  // namespace collision_shape_model_test

// The path record. All arithmetic is single precision; square roots and trigonometry run in double
// precision and are rounded back, so computed points match what the data files were made with.
#include "runner/Path/PathClass.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "runner/Platform/MemoryManager.h"

namespace {

constexpr float kPi = 3.1415927f;

// The speed is averaged along with the position. The length stays 0 until ComputeLengths fills it
// in.
PathComputedPoint Mid(const PathComputedPoint& a, const PathComputedPoint& b) {
  return {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.speed + b.speed) / 2, 0};
}

PathComputedPoint AsComputed(const PathControlPoint& p) { return {p.x, p.y, p.speed, 0}; }

// Multiplied before dividing: the share of the leg is never rounded on its own.
float Lerp(float from, float to, float along, float span) { return from + (to - from) * along / span; }

float Distance(float dx, float dy) { return static_cast<float>(std::sqrt(static_cast<double>(dx * dx + dy * dy))); }

}  // namespace

CPathClass::~CPathClass() {
  MemoryManager_Free(control_);
  MemoryManager_Free(computed_);
}

// Makes room only and leaves the count alone. It allocates five spare entries: asking for 11 with
// room for 10 gives 16. The array may move, so pointers into it must be taken afterwards.
void CPathClass::ReserveControl(int32_t count) {
  if (count <= controlCapacity_) return;
  const int32_t capacity = count + 5;
  control_ = static_cast<PathControlPoint*>(
      MemoryManager_Realloc(control_, sizeof(PathControlPoint) * static_cast<size_t>(capacity), __FILE__, __LINE__));
  controlCapacity_ = capacity;
}

// An index equal to the count appends; anything beyond it is ignored.
void CPathClass::InsertPoint(int32_t index, float x, float y, float speed) {
  if (index < 0 || index > controlCount_) return;
  ReserveControl(controlCount_ + 1);
  // The ranges overlap, hence memmove. Inserting at 2 among 5 points moves points 2..4 to 3..5.
  std::memmove(control_ + index + 1, control_ + index, sizeof(PathControlPoint) * static_cast<size_t>(controlCount_ - index));
  control_[index] = {x, y, speed};
  ++controlCount_;
  Rebuild();
}

int32_t CPathClass::AddPoint(float x, float y, float speed) {
  const int32_t index = controlCount_;
  InsertPoint(index, x, y, speed);
  return index;
}

// Here the index must name an existing point, so the count itself is refused, unlike in
// InsertPoint.
void CPathClass::ChangePoint(int32_t index, float x, float y, float speed) {
  if (index < 0 || index >= controlCount_) return;
  control_[index] = {x, y, speed};
  Rebuild();
}

void CPathClass::DeletePoint(int32_t index) {
  if (index < 0 || index >= controlCount_) return;
  // Deleting the last point moves nothing. The freed entry remains as capacity.
  std::memmove(control_ + index, control_ + index + 1, sizeof(PathControlPoint) * static_cast<size_t>(controlCount_ - index - 1));
  --controlCount_;
  Rebuild();
}

void CPathClass::ClearPoints() {
  MemoryManager_Free(control_);
  MemoryManager_Free(computed_);
  control_ = nullptr;
  computed_ = nullptr;
  controlCapacity_ = controlCount_ = 0;
  computedCapacity_ = computedCount_ = 0;
  // With no points left this only sets the length and time back to 0.
  Rebuild();
}

// A negative count empties the path, and with a count of 0 the points are not read. They must not
// lie in this path's own array, which ReserveControl may move.
void CPathClass::SetPoints(const PathControlPoint* points, int32_t count) {
  if (count < 0) count = 0;
  ReserveControl(count);
  if (count > 0) std::memmove(control_, points, sizeof(PathControlPoint) * static_cast<size_t>(count));
  controlCount_ = count;
  Rebuild();
}

void CPathClass::Append(const CPathClass* other) {
  if (other == nullptr || other->controlCount_ == 0) return;
  const int32_t added = other->controlCount_;  // read first: other may be this path
  ReserveControl(controlCount_ + added);
  // The source pointer is read after the reserve, so appending a path to itself copies from the
  // moved array: 3 points become 6.
  std::memmove(control_ + controlCount_, other->control_, sizeof(PathControlPoint) * static_cast<size_t>(added));
  controlCount_ += added;
  Rebuild();
}

// Copies only the settings and control points; the computed points, length and time are rebuilt
// from them. Assigning a path to itself does nothing.
void CPathClass::Assign(const CPathClass* other) {
  if (other == nullptr || other == this) return;
  kind_ = other->kind_;
  closed_ = other->closed_;
  precision_ = other->precision_;
  ReserveControl(other->controlCount_);
  if (other->controlCount_ > 0) {
    std::memmove(control_, other->control_, sizeof(PathControlPoint) * static_cast<size_t>(other->controlCount_));
  }
  controlCount_ = other->controlCount_;
  Rebuild();
}

// Kind and precision are stored unchecked, unlike in their setters, so the builders must cope with
// any value. SetPoints comes last because it rebuilds with the settings stored before it.
void CPathClass::Load(int32_t kind, bool closed, int32_t precision, const PathControlPoint* points, int32_t count) {
  kind_ = kind;
  closed_ = closed;
  precision_ = precision;
  SetPoints(points, count);
}

void CPathClass::SetKind(int32_t kind) {
  // The unsigned cast turns negative kinds into large numbers, so -1 and 2 both end as 0.
  kind_ = static_cast<uint32_t>(kind) > 1 ? 0 : kind;
  Rebuild();
}

void CPathClass::SetClosed(bool closed) {
  closed_ = closed;
  Rebuild();
}

void CPathClass::SetPrecision(int32_t precision) {
  precision_ = precision < 0 ? 0 : (precision > 8 ? 8 : precision);
  Rebuild();
}

// ---- transforms about the centre of the points' box ---------------------------------------------

void CPathClass::CentreOn(float* cx, float* cy) {
  // Leaves the points relative to the centre, so each caller must add the centre back and then
  // rebuild. For x values 10 and 30 the centre is 20 and the points become -10 and 10. Without
  // points the starting bounds cancel out and the centre is 0.
  float minX = 1e8f, minY = 1e8f, maxX = -1e8f, maxY = -1e8f;
  for (int32_t i = 0; i < controlCount_; ++i) {
    minX = std::fmin(minX, control_[i].x);
    maxX = std::fmax(maxX, control_[i].x);
    minY = std::fmin(minY, control_[i].y);
    maxY = std::fmax(maxY, control_[i].y);
  }
  *cx = (maxX + minX) / 2;
  *cy = (maxY + minY) / 2;
  for (int32_t i = 0; i < controlCount_; ++i) {
    control_[i].x -= *cx;
    control_[i].y -= *cy;
  }
}

void CPathClass::Shift(float dx, float dy) {
  for (int32_t i = 0; i < controlCount_; ++i) {
    control_[i].x += dx;
    control_[i].y += dy;
  }
  Rebuild();
}

// With x values 10 and 30 a scale of 2 gives 0 and 40, the centre staying at 20. A negative scale
// also mirrors.
void CPathClass::Rescale(float xscale, float yscale) {
  float cx = 0, cy = 0;
  CentreOn(&cx, &cy);
  for (int32_t i = 0; i < controlCount_; ++i) {
    control_[i].x = control_[i].x * xscale + cx;
    control_[i].y = control_[i].y * yscale + cy;
  }
  Rebuild();
}

// Takes degrees and turns anticlockwise on a screen whose y grows downwards: at 90 a point 10 to
// the right of the centre ends 10 above it.
void CPathClass::Rotate(float angle) {
  const float r = angle * kPi / 180.0f;
  const float c = static_cast<float>(std::cos(static_cast<double>(r)));
  const float s = static_cast<float>(std::sin(static_cast<double>(r)));
  float cx = 0, cy = 0;
  CentreOn(&cx, &cy);
  for (int32_t i = 0; i < controlCount_; ++i) {
    // Both old coordinates are kept, since each new one needs the two of them.
    const float x = control_[i].x, y = control_[i].y;
    control_[i].x = c * x + s * y + cx;
    control_[i].y = c * y - s * x + cy;
  }
  Rebuild();
}

void CPathClass::Mirror() {
  float cx = 0, cy = 0;
  CentreOn(&cx, &cy);
  for (int32_t i = 0; i < controlCount_; ++i) {
    control_[i].x = -control_[i].x + cx;
    // Only x is mirrored, but y must still get back the centre that CentreOn took away.
    control_[i].y += cy;
  }
  Rebuild();
}

void CPathClass::Flip() {
  float cx = 0, cy = 0;
  CentreOn(&cx, &cy);
  for (int32_t i = 0; i < controlCount_; ++i) {
    control_[i].x += cx;
    control_[i].y = -control_[i].y + cy;
  }
  Rebuild();
}

// Speeds travel with their points, and the middle one of an odd number stays in place.
void CPathClass::Reverse() {
  if (controlCount_ < 2) return;
  for (int32_t i = 0, j = controlCount_ - 1; i < j; ++i, --j) {
    const PathControlPoint t = control_[i];
    control_[i] = control_[j];
    control_[j] = t;
  }
  Rebuild();
}

// ---- lookups -------------------------------------------------------------------------------------

PathControlPoint CPathClass::GetPoint(int32_t index) const {
  if (index < 0 || index >= controlCount_) return {0, 0, 1};
  return control_[index];
}

// The position is a share of the path's length, not of its points or its time. Point speeds are
// blended like coordinates but do not affect where a position lies.
PathControlPoint CPathClass::GetPointAt(float position) const {
  if (computedCount_ == 0) return {0, 0, 100};
  const PathComputedPoint& first = computed_[0];
  // Without any length there is no leg to divide, so every position reads as the first point.
  if (computedCount_ == 1 || length_ == 0) return {first.x, first.y, first.speed};
  if (!(position > 0)) return {first.x, first.y, first.speed};  // NaN reads as the start
  if (position >= 1) {
    const PathComputedPoint& last = computed_[computedCount_ - 1];
    return {last.x, last.y, last.speed};
  }
  // With lengths 0, 10 and 30, position 0.5 gives d = 15. The search stops at the second leg, 5
  // along a span of 20, a quarter of the way. It never goes past the last leg, so the point after
  // i always exists.
  const float d = length_ * position;
  int32_t i = 0;
  while (i < computedCount_ - 2 && d >= computed_[i + 1].length) ++i;
  const PathComputedPoint& a = computed_[i];
  const PathComputedPoint& b = computed_[i + 1];
  // Two points in the same place make a leg of length 0, which would divide by zero below.
  if (a.length == b.length) return {a.x, a.y, a.speed};
  const float along = d - a.length, span = b.length - a.length;
  return {Lerp(a.x, b.x, along, span), Lerp(a.y, b.y, along, span), Lerp(a.speed, b.speed, along, span)};
}

// ---- the computed polyline -----------------------------------------------------------------------

void CPathClass::PushComputed(float x, float y, float speed) {
  if (computedCount_ >= computedCapacity_) {
    // Grown by half again (at least the ten spare entries): a fixed step would copy the array
    // once every few points, quadratic in a path of many points such as a long planned walk.
    const int64_t grown = int64_t{computedCount_} + 1 + std::max<int64_t>(10, computedCount_ / 2);
    // Four points grow to room for 15, a hundred to 151. The sum is made in 64 bits so that it
    // cannot overflow before it is capped.
    const int32_t capacity = static_cast<int32_t>(std::min<int64_t>(grown, INT32_MAX));
    computed_ = static_cast<PathComputedPoint*>(MemoryManager_Realloc(
        computed_, sizeof(PathComputedPoint) * static_cast<size_t>(capacity), __FILE__, __LINE__));
    computedCapacity_ = capacity;
  }
  // The values arrive as copies, so a caller may pass those of an existing entry even when the
  // array has just moved.
  computed_[computedCount_++] = {x, y, speed, 0};
}

void CPathClass::BuildStraight() {
  computedCount_ = 0;
  if (controlCount_ == 0) return;
  for (int32_t i = 0; i < controlCount_; ++i) PushComputed(control_[i].x, control_[i].y, control_[i].speed);
  // The first point is repeated so that the closing leg has a length and can be followed like the
  // others.
  if (closed_) PushComputed(control_[0].x, control_[0].y, control_[0].speed);
}

void CPathClass::Subdivide(int32_t depth, const PathComputedPoint& a, const PathComputedPoint& k,
                           const PathComputedPoint& b) {
  // A depth of 0 or less adds no points, which ends the recursion. Depth d gives at most 2^d - 1
  // points per corner, 255 at depth 8.
  if (depth <= 0) return;
  // The middle of the quadratic curve from a to b with control point k. For (0,0), (10,0) and
  // (10,10) it is (7.5, 2.5).
  const PathComputedPoint m{(a.x + 2 * k.x + b.x) / 4, (a.y + 2 * k.y + b.y) / 4,
                            (a.speed + 2 * k.speed + b.speed) / 4, 0};
  const float ax = k.x - a.x, ay = k.y - a.y;
  // A half is split further only while its end is more than 4 units from k. The first half is done
  // before m is added and the second after, which keeps the points in path order. The ends a and b
  // are not added.
  if (ax * ax + ay * ay > 16) Subdivide(depth - 1, a, Mid(a, k), m);
  PushComputed(m.x, m.y, m.speed);
  const float bx = k.x - b.x, by = k.y - b.y;
  if (bx * bx + by * by > 16) Subdivide(depth - 1, m, Mid(k, b), b);
}

void CPathClass::BuildSmooth() {
  computedCount_ = 0;
  const int32_t n = controlCount_;
  if (n == 0) return;
  // An open curve begins and ends on its real end points; the other control points only pull the
  // curve towards them.
  if (!closed_) PushComputed(control_[0].x, control_[0].y, control_[0].speed);
  // An open path has no corner at its ends: with 4 points the corners are 1 and 2. A closed one
  // turns at every point, the last round using point 0.
  const int32_t lastCorner = closed_ ? n : n - 2;
  // A precision read from a data file is kept as given; deeper than 8 would only multiply points.
  const int32_t depth = precision_ > 8 ? 8 : precision_;
  for (int32_t i = 1; i <= lastCorner; ++i) {
    // The remainder wraps the neighbours of a closed path: with 4 points and i = 4 they are 3, 0
    // and 1.
    const PathComputedPoint prev = AsComputed(control_[(i - 1) % n]);
    const PathComputedPoint corner = AsComputed(control_[i % n]);
    const PathComputedPoint next = AsComputed(control_[(i + 1) % n]);
    Subdivide(depth, Mid(prev, corner), corner, Mid(corner, next));
  }
  if (!closed_) {
    PushComputed(control_[n - 1].x, control_[n - 1].y, control_[n - 1].speed);
  } else if (computedCount_ > 0) {
    // With precision 0 a closed curve has no subdivided point to close on: it stays empty
    // (length 0), which every follower treats as nothing to follow.
    PushComputed(computed_[0].x, computed_[0].y, computed_[0].speed);
  }
}

void CPathClass::ComputeLengths() {
  length_ = 0;
  time_ = 0;
  if (computedCount_ == 0) return;
  computed_[0].length = 0;
  for (int32_t i = 1; i < computedCount_; ++i) {
    const PathComputedPoint& a = computed_[i - 1];
    PathComputedPoint& b = computed_[i];
    const float segment = Distance(b.x - a.x, b.y - a.y);
    length_ += segment;
    // Each point holds the distance from the start, so the lengths never fall along the path.
    // GetPointAt's search relies on that.
    b.length = length_;
    // Speeds are percentages, averaged over the leg: 50 units between speeds 100 and 300 are
    // travelled at 2 and add 25 to the time.
    time_ += segment / ((a.speed + b.speed) * 0.5f / 100.0f);
  }
}

// The computed points, length and time all derive from the control points, kind, closed flag and
// precision. A method that changes any of these must end here, or lookups keep answering for the
// old path.
void CPathClass::Rebuild() {
  // Any kind other than smooth is built straight, including unknown values stored by Load.
  if (kind_ == kPathKind_Smooth) {
    BuildSmooth();
  } else {
    BuildStraight();
  }
  ComputeLengths();
}

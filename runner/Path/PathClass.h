#pragma once
// A path: control points with speed factors, straight or smoothed into the computed polyline that
// instances follow, with its cumulative lengths and the time it takes at the points' speeds.
#include <cstdint>

struct PathControlPoint {
  float x, y, speed;  // speed: a percentage, 100 the normal speed
};

struct PathComputedPoint {
  float x, y, speed;
  float length;  // along the polyline from the first computed point
};

enum PathKind : int32_t { kPathKind_Straight = 0, kPathKind_Smooth = 1 };

class CPathClass {
 public:
  CPathClass() = default;
  ~CPathClass();
  CPathClass(const CPathClass&) = delete;
  CPathClass& operator=(const CPathClass&) = delete;

  // Point edits: out-of-range indices change nothing. Every change rebuilds the computed points.
  void InsertPoint(int32_t index, float x, float y, float speed);
  int32_t AddPoint(float x, float y, float speed);
  void ChangePoint(int32_t index, float x, float y, float speed);
  void DeletePoint(int32_t index);
  void ClearPoints();
  // Replaces every control point with one rebuild (the planners write whole routes at once).
  void SetPoints(const PathControlPoint* points, int32_t count);
  void Append(const CPathClass* other);
  void Assign(const CPathClass* other);
  // From a PATH chunk record: kind and precision stored as given.
  void Load(int32_t kind, bool closed, int32_t precision, const PathControlPoint* points, int32_t count);

  void SetKind(int32_t kind);
  void SetClosed(bool closed);
  void SetPrecision(int32_t precision);

  void Shift(float dx, float dy);
  void Rescale(float xscale, float yscale);
  void Rotate(float angle);
  void Mirror();
  void Flip();
  void Reverse();

  // (0, 0, 1) for an index out of range.
  PathControlPoint GetPoint(int32_t index) const;
  // x, y and speed at a position 0..1 along the length (clamped).
  PathControlPoint GetPointAt(float position) const;
  float GetXAt(float position) const { return GetPointAt(position).x; }
  float GetYAt(float position) const { return GetPointAt(position).y; }
  float GetSpeedAt(float position) const { return GetPointAt(position).speed; }
  // A line strip in the draw colour at the draw depth: where the path lies (absolute), or
  // shifted so that its start is at (x, y).
  void Draw(float x, float y, bool absolute) const;

  float GetLength() const { return length_; }
  float GetTime() const { return time_; }
  int32_t GetKind() const { return kind_; }
  bool GetClosed() const { return closed_; }
  int32_t GetPrecision() const { return precision_; }
  int32_t GetPointCount() const { return controlCount_; }
  int32_t GetComputedCount() const { return computedCount_; }
  const PathComputedPoint* ComputedPoints() const { return computed_; }

 private:
  void Rebuild();
  void BuildStraight();
  void BuildSmooth();
  void Subdivide(int32_t depth, const PathComputedPoint& a, const PathComputedPoint& k, const PathComputedPoint& b);
  void PushComputed(float x, float y, float speed);
  void ComputeLengths();
  void ReserveControl(int32_t count);
  // Moves the points so that the centre of their box is at the origin; returns that centre.
  void CentreOn(float* cx, float* cy);

  int32_t controlCapacity_ = 0;
  PathControlPoint* control_ = nullptr;
  int32_t computedCapacity_ = 0;
  PathComputedPoint* computed_ = nullptr;
  int32_t controlCount_ = 0;
  int32_t kind_ = kPathKind_Straight;
  bool closed_ = true;
  int32_t precision_ = 4;
  int32_t computedCount_ = 0;
  float length_ = 0;
  float time_ = 0;
};

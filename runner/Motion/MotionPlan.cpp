// The planners never fail with an error: a blocked goal within one step still counts as reached,
// and the path planners give false with the points recorded so far.
#include "runner/Motion/MotionPlan.h"

#include <cmath>
#include <vector>

#include "runner/Motion/Motion.h"
#include "runner/Object/CInstance.h"
#include "runner/Path/PathClass.h"
#include "runner/Room/CollisionQuery.h"

namespace {

constexpr float kPi = 3.1415927f;
constexpr int32_t kAll = -3;

PotentialSettings g_Settings;

float DistanceTo(const CInstance* self, float x, float y) {
  const float dx = x - self->x, dy = y - self->y;
  return static_cast<float>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
}

void MoveFacing(CInstance* self, float x, float y) {
  Motion_SetDirection(self, MotionPlan_Direction(self->x, self->y, x, y));
  self->SetPosition(x, y);
}

bool TryDirection(float a, CInstance* self, float step, int32_t obj, bool checkAll) {
  float want = a;
  while (want <= 0) want += 360;
  while (want >= 360) want -= 360;
  // The setters keep direction within one turn, but one restored from a save may lie anywhere: far
  // out (or infinite), adding and taking 360 would never bring it round.
  float facing = std::fmod(self->direction, 360.0f);
  while (facing < 0) facing += 360;
  while (facing >= 360) facing -= 360;
  float turn = std::fabs(want - facing);
  if (turn > 180) turn = 360 - turn;
  if (turn > g_Settings.maxRotation) return false;
  const float r = a * kPi / 180.0f;
  const float c = static_cast<float>(std::cos(static_cast<double>(r)));
  const float s = static_cast<float>(std::sin(static_cast<double>(r)));
  const float ahead = g_Settings.aheadFactor * step;
  if (!MotionPlan_IsFree(self, self->x + c * ahead, self->y - s * ahead, obj, checkAll)) return false;
  const float nx = self->x + c * step, ny = self->y - s * step;
  if (!MotionPlan_IsFree(self, nx, ny, obj, checkAll)) return false;
  Motion_SetDirection(self, a);
  self->SetPosition(nx, ny);
  return true;
}

// Saves the position and direction a path planner walks from, and puts them back.
struct SavedPlace {
  explicit SavedPlace(CInstance* s) : self(s), x(s->x), y(s->y), direction(s->direction) {}
  ~SavedPlace() {
    self->SetPosition(x, y);
    Motion_SetDirection(self, direction);
  }
  SavedPlace(const SavedPlace&) = delete;
  SavedPlace& operator=(const SavedPlace&) = delete;
  CInstance* self;
  float x, y, direction;
};

// NaN never compares equal, so a walk from or toward a point that is not finite would never see
// its position stay put: the path planners stop there instead.
bool Finite(float x, float y) { return std::isfinite(x) && std::isfinite(y); }

void Record(CPathClass* path, const std::vector<PathControlPoint>& points) {
  path->SetKind(0);
  path->SetClosed(false);
  path->SetPoints(points.data(), static_cast<int32_t>(points.size()));
}

}  // namespace

float MotionPlan_Direction(float x1, float y1, float x2, float y2) {
  const float dx = x2 - x1, dy = y2 - y1;
  if (dx == 0) return dy > 0 ? 270.0f : (dy < 0 ? 90.0f : 0.0f);
  const float d = static_cast<float>(std::atan2(static_cast<double>(dy), static_cast<double>(dx))) * (180.0f / kPi);
  return d <= 0 ? -d : 360.0f - d;
}

bool MotionPlan_IsFree(CInstance* self, float x, float y, int32_t obj, bool checkAll) {
  if (obj == kAll) return checkAll ? Instance_PlaceEmpty(self, x, y, kAll) : Instance_PlaceFree(self, x, y);
  return !Instance_PlaceMeeting(self, obj, x, y);
}

bool MotionPlan_LinearStep(CInstance* self, float x, float y, float step, int32_t obj, bool checkAll) {
  if (self->x == x && self->y == y) return true;
  const float dist = DistanceTo(self, x, y);
  const bool reached = step >= dist;
  float tx = x, ty = y;
  if (!reached) {
    tx = self->x + (x - self->x) * step / dist;
    ty = self->y + (y - self->y) * step / dist;
  }
  if (MotionPlan_IsFree(self, tx, ty, obj, checkAll)) MoveFacing(self, tx, ty);
  return reached;
}

bool MotionPlan_LinearPath(CInstance* self, CPathClass* path, float x, float y, float step, int32_t obj,
                           bool checkAll) {
  if (path == nullptr || !(step > 0)) return false;
  SavedPlace saved(self);
  std::vector<PathControlPoint> points{{self->x, self->y, 100}};
  bool reached = false;
  for (int32_t steps = 0; steps < kMotionPlanMaxSteps && Finite(x, y) && Finite(self->x, self->y); ++steps) {
    const float px = self->x, py = self->y;
    if (MotionPlan_LinearStep(self, x, y, step, obj, checkAll)) {
      points.push_back({x, y, 100});
      reached = true;
      break;
    }
    // Far apart finite points can still overflow into a position that is not finite.
    if ((self->x == px && self->y == py) || !Finite(self->x, self->y)) break;
    points.push_back({self->x, self->y, 100});
  }
  Record(path, points);
  return reached;
}

bool MotionPlan_PotentialStep(CInstance* self, float x, float y, float step, int32_t obj, bool checkAll) {
  if (self->x == x && self->y == y) return true;
  if (step >= DistanceTo(self, x, y)) {
    if (MotionPlan_IsFree(self, x, y, obj, checkAll)) MoveFacing(self, x, y);
    return true;
  }
  const float g = MotionPlan_Direction(self->x, self->y, x, y);
  for (float s = 0; s < 180; s += g_Settings.rotationStep) {
    if (TryDirection(g - s, self, step, obj, checkAll)) return false;
    if (TryDirection(g + s, self, step, obj, checkAll)) return false;
  }
  if (g_Settings.rotateOnSpot) Motion_SetDirection(self, self->direction + g_Settings.maxRotation);
  return false;
}

bool MotionPlan_PotentialPath(CInstance* self, CPathClass* path, float x, float y, float step, float factor,
                              int32_t obj, bool checkAll) {
  if (path == nullptr || !(factor >= 1) || !(step > 0)) return false;
  SavedPlace saved(self);
  const float straight = DistanceTo(self, x, y);
  std::vector<PathControlPoint> points{{self->x, self->y, 100}};
  int32_t stalls = 0;
  float previous = 0;
  bool reached = false;
  // The path's length is the length of the recorded polyline: summed here as the path would.
  float length = 0;
  for (int32_t steps = 0; steps < kMotionPlanMaxSteps && Finite(x, y) && Finite(self->x, self->y); ++steps) {
    if (MotionPlan_PotentialStep(self, x, y, step, obj, checkAll)) {
      points.push_back({x, y, 100});
      reached = true;
      break;
    }
    if (!Finite(self->x, self->y)) break;
    const PathControlPoint& last = points.back();
    const float dx = self->x - last.x, dy = self->y - last.y;
    length += static_cast<float>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
    points.push_back({self->x, self->y, 100});
    if (length > straight * factor) break;
    if (length == previous) {
      if (++stalls > 100) break;
    } else {
      stalls = 0;
    }
    previous = length;
  }
  Record(path, points);
  return reached;
}

void MotionPlan_SetPotentialSettings(float maxRotation, float rotationStep, float aheadFactor, bool rotateOnSpot) {
  g_Settings.maxRotation = maxRotation > 1 ? maxRotation : 1;
  g_Settings.rotationStep = rotationStep > 1 ? rotationStep : 1;
  g_Settings.aheadFactor = aheadFactor > 1 ? aheadFactor : 1;
  g_Settings.rotateOnSpot = rotateOnSpot;
}

const PotentialSettings& MotionPlan_GetPotentialSettings() { return g_Settings; }

void MotionPlan_ResetPotentialSettings() { g_Settings = PotentialSettings{}; }

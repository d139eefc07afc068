// Fixture definitions built by script: the table, the shape setters, points and the convexity rule.
#include "runner/Physics/PhysicsFixture.h"

#include <cmath>
#include <cstdlib>
#include <unordered_map>

#include "runner/Code/Error.h"
#include "runner/Physics/PhysicsInternal.h"

namespace {

std::unordered_map<int32_t, PhysicsFixture*> g_Fixtures;
int32_t g_FixtureCounter = 0;

constexpr int kMaxPolygonPoints = 8;

void ClearShape(PhysicsFixture* f) {
  f->points.clear();
  f->points.shrink_to_fit();
  f->hasPointList = false;
  f->boxShape = false;
}

// The engine rejects a box without area with an assertion; keep every extent a usable size. Tiny
// extents are lifted silently; non-numbers, and extents past the reach of a shape's points (whose
// contacts the engine aborts on or turns into no place), are reported and clamped.
float Extent(float v) {
  const float a = std::fabs(v);
  if (a < b2_linearSlop) return b2_linearSlop;
  return Physics_Clamped(a, b2_linearSlop, kPhysicsShapeReach, "area > b2_epsilon");
}

bool Convex(const PhysicsFixture* f) {
  const auto& p = f->points;
  const size_t n = p.size();
  if (n <= 2) return true;
  for (size_t i = 0; i < n; ++i) {
    const b2Vec2 pi = p[i];
    const b2Vec2 pk = p[(i + 1) % n];
    for (size_t j = 0; j < n; ++j) {
      if (j == i || j == (i + 1) % n) continue;
      const b2Vec2 pj = p[j];
      const float cross = (pj.y - pi.y) * (pk.x - pi.x) - (pj.x - pi.x) * (pk.y - pi.y);
      if (cross <= -0.00001f) {
        VM_Error("ERROR: The polygon shape for fixture %d is concave or ordered anti-clockwise", f->id);
        return false;
      }
    }
  }
  return true;
}

}  // namespace

int32_t PhysicsFixture_Create() {
  auto* f = new PhysicsFixture();
  f->id = ++g_FixtureCounter;
  g_Fixtures[f->id] = f;
  return f->id;
}

PhysicsFixture* PhysicsFixture_Find(int32_t id) {
  auto it = g_Fixtures.find(id);
  return it == g_Fixtures.end() ? nullptr : it->second;
}

bool PhysicsFixture_Exists(int32_t id) { return PhysicsFixture_Find(id) != nullptr; }

bool PhysicsFixture_Delete(int32_t id) {
  auto it = g_Fixtures.find(id);
  if (it == g_Fixtures.end()) return false;
  delete it->second;
  g_Fixtures.erase(it);
  return true;
}

void PhysicsFixture_FreeAll() {
  for (auto& [id, f] : g_Fixtures) delete f;
  g_Fixtures.clear();
  g_FixtureCounter = 0;
}

#define WITH_FIXTURE(id)                   \
  PhysicsFixture* f = PhysicsFixture_Find(id); \
  if (f == nullptr) return

void PhysicsFixture_SetKinematic(int32_t id) {
  WITH_FIXTURE(id);
  f->kinematic = true;
}
void PhysicsFixture_SetAwake(int32_t id, bool awake) {
  WITH_FIXTURE(id);
  f->awake = awake;
}
void PhysicsFixture_SetDensity(int32_t id, float value) {
  WITH_FIXTURE(id);
  f->density = value;
}
void PhysicsFixture_SetRestitution(int32_t id, float value) {
  WITH_FIXTURE(id);
  f->restitution = value;
}
void PhysicsFixture_SetFriction(int32_t id, float value) {
  WITH_FIXTURE(id);
  f->friction = value < 0 ? 0 : value;
}
void PhysicsFixture_SetCollisionGroup(int32_t id, int32_t group) {
  WITH_FIXTURE(id);
  f->groupIndex = static_cast<int16_t>(static_cast<uint16_t>(group & 0xFFFF));
}
void PhysicsFixture_SetSensor(int32_t id, bool sensor) {
  WITH_FIXTURE(id);
  f->sensor = sensor;
}
void PhysicsFixture_SetLinearDamping(int32_t id, float value) {
  WITH_FIXTURE(id);
  f->linearDamping = value;
}
void PhysicsFixture_SetAngularDamping(int32_t id, float value) {
  WITH_FIXTURE(id);
  f->angularDamping = value;
}

void PhysicsFixture_SetBox(int32_t id, float halfWidth, float halfHeight) {
  WITH_FIXTURE(id);
  ClearShape(f);
  f->polygon.SetAsBox(Extent(halfWidth), Extent(halfHeight));
  f->shapeType = b2Shape::e_polygon;
  f->boxShape = true;
}

void PhysicsFixture_SetCircle(int32_t id, float radius) {
  WITH_FIXTURE(id);
  ClearShape(f);
  f->circle.m_p.SetZero();
  // A radius that is not a finite number leaves the circle's mass and bounds without a value,
  // which the engine's checks then abort on; one past the reach of a shape's points puts what
  // touches the circle at no place. Such a circle has no size.
  const float r = std::fabs(radius);
  f->circle.m_radius = Physics_Assert(r <= kPhysicsShapeReach, "b2IsValid(m_radius)") ? r : 0.0f;
  f->shapeType = b2Shape::e_circle;
}

void PhysicsFixture_SetEdge(int32_t id, float x1, float y1, float x2, float y2) {
  WITH_FIXTURE(id);
  ClearShape(f);
  f->edge.SetTwoSided(b2Vec2(x1, y1), b2Vec2(x2, y2));
  f->shapeType = b2Shape::e_edge;
  f->points = {b2Vec2(x1, y1), b2Vec2(x2, y2)};
  f->hasPointList = true;
}

void PhysicsFixture_SetPolygon(int32_t id) {
  WITH_FIXTURE(id);
  ClearShape(f);
  f->polygon.m_count = 0;
  f->shapeType = b2Shape::e_polygon;
  f->points.reserve(kMaxPolygonPoints);
  f->hasPointList = true;
}

void PhysicsFixture_SetChain(int32_t id, bool loop) {
  WITH_FIXTURE(id);
  ClearShape(f);
  f->shapeType = b2Shape::e_chain;
  f->chainLoop = loop;
  f->points.reserve(kMaxPolygonPoints);
  f->hasPointList = true;
}

bool PhysicsFixture_AddPoint(int32_t id, float x, float y) {
  PhysicsFixture* f = PhysicsFixture_Find(id);
  if (f == nullptr) return false;
  if (f->shapeType == b2Shape::e_typeCount) {
    VM_Error("physics_fixture_add_point called without shape having been set");
    return false;
  }
  switch (f->shapeType) {
    case b2Shape::e_polygon:
      if (!f->hasPointList || f->points.size() >= kMaxPolygonPoints) return false;
      f->points.emplace_back(x, y);
      return Convex(f);
    case b2Shape::e_chain:
      f->points.emplace_back(x, y);
      return true;
    default:
      return false;
  }
}

// Instances' physics objects: binding fixture definitions into bodies, the body operations of the
// built-ins and the physics variables, and bodies made from an object's physics settings.
#include "runner/Physics/PhysicsObject.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <vector>

#include "runner/Code/Error.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "runner/Physics/PhysicsBody.h"
#include "runner/Physics/PhysicsFixture.h"
#include "runner/Physics/PhysicsInternal.h"
#include "runner/Physics/PhysicsWorld.h"
#include "runner/Room/CRoom.h"
#include "runner/Sprite/Sprite.h"

// The engine asserts on degenerate polygons: at least three distinct points enclosing an area.
// Its set-up welds close points, wraps a hull from the rightmost one and sums the area from the
// hull's first corner; with far or mixed magnitudes the floats can leave no hull of three corners,
// or no area, where the points themselves look fine. Those steps are taken here first, on the same
// floats, so that the engine never meets a polygon it would abort on.
// The points the engine keeps go into `welded`: one within the weld distance of a point kept
// before it is dropped, so a polygon closed by repeating its first point is still a polygon.
bool Physics_PolygonHull(const std::vector<b2Vec2>& given, std::vector<b2Vec2>* welded) {
  if (given.size() < 3 || given.size() > b2_maxPolygonVertices) return false;
  for (const b2Vec2& v : given) {
    if (!Physics_WithinReach(v)) return false;
  }
  const float weld = 0.5f * b2_linearSlop;
  std::vector<b2Vec2>& p = *welded;
  p.clear();
  for (const b2Vec2& v : given) {
    bool unique = true;
    for (const b2Vec2& kept : p) unique = unique && !(b2DistanceSquared(v, kept) < weld * weld);
    if (unique) p.push_back(v);
  }
  if (p.size() < 3) return false;
  const auto n = static_cast<int32>(p.size());
  int32 i0 = 0;
  for (int32 i = 1; i < n; ++i) {
    if (p[i].x > p[i0].x || (p[i].x == p[i0].x && p[i].y < p[i0].y)) i0 = i;
  }
  int32 hull[b2_maxPolygonVertices];
  int32 m = 0;
  for (int32 ih = i0;;) {
    if (m == b2_maxPolygonVertices) return false;  // the wrap does not close
    hull[m] = ih;
    int32 ie = 0;
    for (int32 j = 1; j < n; ++j) {
      if (ie == ih) {
        ie = j;
        continue;
      }
      const b2Vec2 r = p[ie] - p[hull[m]];
      const b2Vec2 v = p[j] - p[hull[m]];
      const float c = b2Cross(r, v);
      if (c < 0.0f || (c == 0.0f && v.LengthSquared() > r.LengthSquared())) ie = j;
    }
    ++m;
    ih = ie;
    if (ie == i0) break;
  }
  if (m < 3) return false;
  const b2Vec2 s = p[hull[0]];
  float hullArea = 0;
  for (int32 i = 0; i < m; ++i) {
    const b2Vec2 edge = p[hull[(i + 1) % m]] - p[hull[i]];
    if (!(edge.LengthSquared() > b2_epsilon * b2_epsilon)) return false;
    const b2Vec2 e1 = p[hull[i]] - s;
    const b2Vec2 e2 = (i + 1 < m ? p[hull[i + 1]] : s) - s;
    hullArea += 0.5f * b2Cross(e1, e2);
  }
  return hullArea > b2_epsilon;
}

namespace {

const char* NameOf(const CInstance* inst) {
  const char* n = Object_GetName(inst->object_index);
  return n != nullptr ? n : "";
}

// A fixture polygon also needs an area in the order its points were given.
bool PolygonUsable(const std::vector<b2Vec2>& given, std::vector<b2Vec2>* welded) {
  if (!Physics_PolygonHull(given, welded)) return false;
  const std::vector<b2Vec2>& p = *welded;
  float area = 0;
  for (size_t i = 0; i < p.size(); ++i) area += b2Cross(p[i], p[(i + 1) % p.size()]);
  return std::fabs(area) * 0.5f > 100.0f * b2_epsilon;
}

void ApplyPoints(PhysicsFixture* f, CInstance* inst) {
  if (!f->hasPointList) return;
  if (f->shapeType == b2Shape::e_polygon) {
    if (f->points.size() > 2) {
      std::vector<b2Vec2> welded;
      if (PolygonUsable(f->points, &welded)) {
        f->polygon.Set(welded.data(), static_cast<int32>(welded.size()));
      } else {
        Physics_Assert(false, "polygon points too close together or in a line");
      }
    } else {
      char text[1024];
      std::snprintf(text, sizeof text, "Too few vertices in polygon shape fixture for %s", NameOf(inst));
      Error_ReportRuntime(text, true);
    }
  }
}

constexpr char kDensityCheck[] = "b2IsValid(density) && density >= 0.0f";

// A dynamic body's mass reset sums its fixtures' masses, mass moments and inertias, moves the
// inertia from the body origin to the centre of mass and aborts when it is not above 0 there. A
// shape far from its origin leaves only rounding in that difference (a 1 m square 3 km out), and a
// tiny density makes a mass or inertia whose inverse overflows, which puts the body at no place.
// The reset is taken here first, on the same floats in the engine's order: the body's fixtures
// with `added` at the front (where a new fixture goes), `changed` at `density` instead of its own,
// `removed` left out; `rotates` as the body will be.
struct MassChange {
  const b2Shape* added = nullptr;
  const b2Fixture* changed = nullptr;
  const b2Fixture* removed = nullptr;
  float density = 0;
};
bool MassResetUsable(const b2Body* body, const MassChange& change, bool rotates) {
  float mass = 0, inertia = 0;
  b2Vec2 centre(0, 0);
  auto take = [&](const b2Shape* shape, float density) {
    if (density == 0) return;
    b2MassData m;
    shape->ComputeMass(&m, density);
    mass += m.mass;
    centre += m.mass * m.center;
    inertia += m.I;
  };
  if (change.added != nullptr) take(change.added, change.density);
  for (const b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
    if (f != change.removed) take(f->GetShape(), f == change.changed ? change.density : f->GetDensity());
  }
  if (!std::isfinite(mass) || !std::isfinite(inertia) || !centre.IsValid()) return false;
  if (mass > 0) {
    const float inverse = 1.0f / mass;
    if (!std::isfinite(inverse)) return false;
    centre *= inverse;
    if (!centre.IsValid()) return false;
  }
  if (inertia > 0 && rotates) {
    inertia -= mass * b2Dot(centre, centre);
    if (!(inertia > 0) || !std::isfinite(1.0f / inertia)) return false;
  }
  return true;
}
bool Rotates(const b2Body* body) { return !body->IsFixedRotation(); }

// A dynamic body always has a mass. The engine leaves one with no fixture of any density (its
// density set to 0, its dense fixture removed, or none made yet) at a mass of 0, which nothing
// moves and gravity no longer pulls: it hung where it was. It takes a mass of 1 at its origin
// instead, without turning.
void KeepDynamicMass(b2Body* body) {
  if (body == nullptr || body->GetType() != b2_dynamicBody || body->GetMass() > 0) return;
  b2MassData m;
  m.mass = 1;
  m.center.SetZero();
  m.I = 0;
  body->SetMassData(&m);
}
constexpr char kInertiaCheck[] = "m_I > 0.0f";

b2BodyType TypeOf(const PhysicsFixture* f) {
  if (f->density > 0) return b2_dynamicBody;
  return f->kinematic ? b2_kinematicBody : b2_staticBody;
}

// A friction or restitution that is not a finite number makes every contact of its fixture put
// both bodies at no place.
constexpr char kFrictionCheck[] = "friction that is a finite number";
// Two frictions mix as the square root of their product, which a negative one against a positive
// one leaves without a value: below 0 is taken as 0, as the definition's setter does.
float NonNegative(float friction) { return friction < 0 ? 0.0f : friction; }
constexpr char kRestitutionCheck[] = "restitution that is a finite number";

// The library fixture from the definition; null when its shape cannot be made.
b2Fixture* MakeFixture(PhysicsWorld* w, PhysicsBody* p, PhysicsFixture* f, uintptr_t bits) {
  b2Body* body = p->body;
  b2FixtureDef def;  // the engine's friction and restitution for values that are refused
  if (Physics_Assert(std::isfinite(f->friction), kFrictionCheck)) def.friction = NonNegative(f->friction);
  if (Physics_Assert(std::isfinite(f->restitution), kRestitutionCheck)) def.restitution = f->restitution;
  // A negative density left on a dynamic body makes its next mass reset abort.
  def.density = Physics_Clamped(f->density, 0, b2_maxFloat, kDensityCheck);
  def.isSensor = f->sensor;
  def.filter.groupIndex = f->groupIndex;
  def.userData.pointer = bits;
  b2ChainShape chain;
  std::vector<b2Vec2> links;
  switch (f->shapeType) {
    case b2Shape::e_circle:
      def.shape = &f->circle;
      break;
    case b2Shape::e_edge:
      // An end at no place, or too far out, leaves no edge: kept, it put what touched it at no
      // place or made the engine abort in the contact.
      if (!Physics_WithinReach(f->edge.m_vertex1) || !Physics_WithinReach(f->edge.m_vertex2)) {
        Physics_Assert(false, "edge point that is not a finite number or lies too far out");
        return nullptr;
      }
      def.shape = &f->edge;
      break;
    case b2Shape::e_polygon:
      if (f->polygon.m_count < 3) {
        Physics_Assert(false, "polygon shape without vertices");
        return nullptr;
      }
      def.shape = &f->polygon;
      break;
    case b2Shape::e_chain: {
      // The engine needs every link longer than the slop, a loop's closing link too: a point that
      // repeats the one kept before it (or, closing a loop, the first) is left out.
      const float slop2 = b2_linearSlop * b2_linearSlop;
      // A point at no place (not finite), or too far out, has no link to make: kept, it put what
      // touched the chain at no place, or made the engine abort in the contact's time of impact.
      size_t placed = 0;
      for (const b2Vec2& v : f->points) {
        if (!Physics_WithinReach(v)) continue;
        ++placed;
        if (links.empty() || b2DistanceSquared(links.back(), v) > slop2) links.push_back(v);
      }
      Physics_Assert(placed == f->points.size(), "chain point that is not a finite number or lies too far out");
      while (f->chainLoop && links.size() > 1 && !(b2DistanceSquared(links.back(), links.front()) > slop2)) {
        links.pop_back();
      }
      Physics_Assert(links.size() == placed, "b2DistanceSquared(v1, v2) > b2_linearSlop * b2_linearSlop");
      const auto n = static_cast<int32>(links.size());
      if (n < (f->chainLoop ? 3 : 2)) {
        Physics_Assert(false, "chain shape with too few points");
        return nullptr;
      }
      if (f->chainLoop) {
        chain.CreateLoop(links.data(), n);
      } else {
        chain.CreateChain(links.data(), n, links.front(), links.back());
      }
      def.shape = &chain;
      break;
    }
    default:
      return nullptr;
  }
  if (body->GetType() == b2_dynamicBody && def.density > 0 &&
      !MassResetUsable(body, MassChange{.added = def.shape, .density = def.density}, Rotates(body))) {
    Physics_Assert(false, kInertiaCheck);
    return nullptr;
  }
  if (w->world->IsLocked()) {
    Physics_Assert(false, "IsLocked() == false");
    return nullptr;
  }
  b2Fixture* made = body->CreateFixture(&def);
  // A sensor's overlap is tested from both sides already; a solid chain needs its reverse twin.
  if (f->shapeType == b2Shape::e_chain && !def.isSensor) {
    std::reverse(links.begin(), links.end());
    b2ChainShape back;
    const auto n = static_cast<int32>(links.size());
    if (f->chainLoop) {
      back.CreateLoop(links.data(), n);
    } else {
      back.CreateChain(links.data(), n, links.front(), links.back());
    }
    def.shape = &back;
    b2Fixture* twin = body->CreateFixture(&def);
    p->chainTwins[made] = twin;
    p->twinChains[twin] = made;
  }
  return made;
}

// The chain's reverse twin, or null.
b2Fixture* TwinOf(PhysicsBody* p, const b2Fixture* fixture) {
  const auto it = p->chainTwins.find(fixture);
  return it == p->chainTwins.end() ? nullptr : it->second;
}

int32_t AddFixture(PhysicsBody* p, b2Fixture* fixture) {
  const int32_t index = p->fixtureCount++;
  p->fixtures[index] = fixture;
  return index;
}

PhysicsBody* Body(const CInstance* inst) {
  return inst != nullptr && inst->physicsBody != nullptr && inst->physicsBody->body != nullptr ? inst->physicsBody
                                                                                               : nullptr;
}

int32_t BindIn(PhysicsWorld* w, PhysicsFixture* f, CInstance* inst, float ox, float oy) {
  ApplyPoints(f, inst);
  if (f->shapeType == b2Shape::e_typeCount) {
    char text[1024];
    std::snprintf(text, sizeof text, "No fixture shape data present for %s\n", NameOf(inst));
    Error_Show(text, true);
    return -1;
  }
  const int32_t slot = PhysicsWorld_CategoryFor(w, inst->object_index);
  f->categoryBits = slot < 0 ? 0 : w->categories[slot].category;
  f->maskBits = slot < 0 ? 0 : w->categories[slot].mask;
  const uintptr_t bits = Physics_PackBits(f->categoryBits, f->maskBits);
  const b2BodyType type = TypeOf(f);

  int32_t index = -1;
  if (PhysicsBody* existing = inst->physicsBody) {
    if (existing->body->GetFixtureList() == nullptr) existing->body->SetType(type);
    index = AddFixture(existing, MakeFixture(w, existing, f, bits));
  } else {
    if (w->world->IsLocked()) {
      Physics_Assert(false, "IsLocked() == false");
      return -1;
    }
    b2BodyDef def;
    def.type = type;
    def.linearDamping = Physics_Clamped(f->linearDamping, 0, b2_maxFloat,
                                        "b2IsValid(bd->linearDamping) && bd->linearDamping >= 0.0f");
    def.angularDamping = Physics_Clamped(f->angularDamping, 0, b2_maxFloat,
                                         "b2IsValid(bd->angularDamping) && bd->angularDamping >= 0.0f");
    def.awake = f->awake;
    def.userData.pointer = reinterpret_cast<uintptr_t>(inst);
    const float theta = inst->image_angle * (-kPhysicsPi) / 180.0f;
    def.angle = theta;
    float rx = ox, ry = oy;
    if (ox != 0 || oy != 0) {
      const float c = std::cos(theta), s = std::sin(theta);
      rx = ox * c - oy * s;
      ry = ox * s + oy * c;
    }
    def.position.Set((inst->x - rx) * w->scale, (inst->y - ry) * w->scale);
    // Without a place or an angle that is a number there is nowhere to put the body: none is made.
    if (!Physics_Assert(def.position.IsValid(), "bd->position.IsValid()") ||
        !Physics_Assert(b2IsValid(def.angle), "b2IsValid(bd->angle)")) {
      return -1;
    }
    b2Body* body = w->world->CreateBody(&def);
    auto* p = new PhysicsBody();
    p->world = w;
    p->body = body;
    p->offsetX = ox;
    p->offsetY = oy;
    p->previousX = body->GetPosition().x;
    p->previousY = body->GetPosition().y;
    p->category = slot;
    inst->physicsBody = p;
    index = AddFixture(p, MakeFixture(w, p, f, bits));
  }
  if (inst->physicsBody != nullptr) KeepDynamicMass(inst->physicsBody->body);
  // The new fixture already has its category's current bits; the other bodies need them again
  // only when the table changed, which keeps binding many instances linear.
  if (w->categoriesChanged) {
    PhysicsWorld_UpdateCollisionFilters(w);
    w->categoriesChanged = false;
  }
  return index;
}

b2Fixture* FixtureAt(CInstance* inst, int32_t index) {
  PhysicsBody* p = Body(inst);
  if (p == nullptr) return nullptr;
  auto it = p->fixtures.find(index);
  return it == p->fixtures.end() ? nullptr : it->second;
}

// A force, impulse, point, place, speed, angle or mass datum that is not a finite number would put
// the body, and its instance with it, at no place for good: it is refused and the body goes on as
// it was.
bool AllFinite(std::initializer_list<float> values, const char* expression) {
  for (const float v : values) {
    if (!std::isfinite(v)) return Physics_Assert(false, expression);
  }
  return true;
}
constexpr char kForceCheck[] = "force and point that are finite numbers";
constexpr char kImpulseCheck[] = "impulse and point that are finite numbers";
constexpr char kTorqueCheck[] = "b2IsValid(torque)";
constexpr char kImpulseAngularCheck[] = "b2IsValid(impulse)";
constexpr char kPositionCheck[] = "position.IsValid()";
constexpr char kAngleCheck[] = "b2IsValid(angle)";
constexpr char kVelocityCheck[] = "v.IsValid()";
constexpr char kAngularVelocityCheck[] = "b2IsValid(w)";
constexpr char kMassDataCheck[] = "mass data that are finite numbers";

}  // namespace

int32_t PhysicsWorld_BindFixture(int32_t fixtureId, CInstance* instance, float offsetX, float offsetY) {
  PhysicsFixture* f = PhysicsFixture_Find(fixtureId);
  PhysicsWorld* w = Physics_CurrentWorld();
  if (f == nullptr || w == nullptr || instance == nullptr) return -1;
  return BindIn(w, f, instance, offsetX, offsetY);
}

// ---- life of a physics object ----------------------------------------------------------------

void PhysicsObject_Destroy(CInstance* inst) {
  PhysicsBody* p = inst->physicsBody;
  if (p == nullptr) return;
  inst->physicsBody = nullptr;
  if (p->body != nullptr && p->world != nullptr && p->world->world != nullptr) {
    for (b2Fixture* f = p->body->GetFixtureList(); f != nullptr; f = f->GetNext()) Physics_ForgetFixture(p->world, f);
    PhysicsJoint_DeleteAttached(p->world, p->body);
    PhysicsWorld_DestroyBody(p->world, p->body);
  }
  delete p;
}

void Physics_DestroyBody(CInstance* instance, CRoomClass*) {
  if (instance != nullptr) PhysicsObject_Destroy(instance);
}

void Physics_CreateBody(CInstance* inst, CRoomClass* room) {
  if (inst == nullptr || room == nullptr || room->physicsWorld == nullptr) return;
  CObjectClass* obj = inst->object;
  if (obj == nullptr || obj->usesPhysics == 0 || !Sprite_Exists(inst->sprite_index)) return;
  PhysicsWorld* w = room->physicsWorld;
  const float k = w->scale;
  const int32_t id = PhysicsFixture_Create();
  PhysicsFixture* f = PhysicsFixture_Find(id);
  float ox = 0, oy = 0;
  const char* name = obj->name != nullptr ? obj->name : "";
  char text[1024];
  const int32_t n = obj->shapePointCount;
  const float* pts = obj->shapePoints;
  if (obj->shape == 1 || obj->shape == 2) {
    PhysicsFixture_SetPolygon(id);
    const bool reverse = inst->image_xscale * inst->image_yscale < 0;
    for (int32_t j = 0; j < n && pts != nullptr; ++j) {
      const int32_t i = reverse ? n - 1 - j : j;
      PhysicsFixture_AddPoint(id, pts[2 * i] * k * inst->image_xscale, pts[2 * i + 1] * k * inst->image_yscale);
    }
  } else if (obj->shape == 0) {
    if (n < 2 || pts == nullptr) {
      // Without a centre and a radius there is nothing to build the circle from: no body.
      std::snprintf(text, sizeof text, "Corrupt shape data for %s\n", name);
      Error_Show(text, false);
      PhysicsFixture_Delete(id);
      return;
    }
    float s = inst->image_xscale;
    if (!(std::fabs(inst->image_xscale - inst->image_yscale) < 0.0001f)) {
      std::snprintf(text, sizeof text,
                    "Image scale for physics object using circle collision should not vary across axes: %s\n", name);
      Error_Show(text, false);
      s = 1.0f;
    }
    PhysicsFixture_SetCircle(id, pts[2] * k * s);
    ox = -(s * pts[0]);
    oy = -(pts[1] * s);
  }
  f->linearDamping = obj->linearDamping;
  f->angularDamping = obj->angularDamping;
  f->sensor = obj->sensor != 0;
  f->groupIndex = static_cast<int16_t>(obj->collisionGroup);
  f->density = obj->density;
  f->restitution = obj->restitution;
  f->friction = obj->friction;
  f->awake = obj->awake != 0;
  if (obj->kinematic != 0) f->kinematic = true;
  BindIn(w, f, inst, ox, oy);
  PhysicsFixture_Delete(id);
}

// ---- body operations ---------------------------------------------------------------------------

bool PhysicsObject_Has(const CInstance* inst) { return Body(inst) != nullptr; }

void PhysicsObject_ApplyForce(CInstance* inst, float px, float py, float fx, float fy) {
  if (!AllFinite({px, py, fx, fy}, kForceCheck)) return;
  if (PhysicsBody* p = Body(inst)) p->body->ApplyForce(b2Vec2(fx, fy), b2Vec2(px, py), true);
}
void PhysicsObject_ApplyImpulse(CInstance* inst, float px, float py, float ix, float iy) {
  if (!AllFinite({px, py, ix, iy}, kImpulseCheck)) return;
  if (PhysicsBody* p = Body(inst)) p->body->ApplyLinearImpulse(b2Vec2(ix, iy), b2Vec2(px, py), true);
}
void PhysicsObject_ApplyLocalForce(CInstance* inst, float px, float py, float fx, float fy) {
  if (!AllFinite({px, py, fx, fy}, kForceCheck)) return;
  if (PhysicsBody* p = Body(inst)) {
    p->body->ApplyForce(p->body->GetWorldVector(b2Vec2(fx, fy)), p->body->GetWorldPoint(b2Vec2(px, py)), true);
  }
}
void PhysicsObject_ApplyLocalImpulse(CInstance* inst, float px, float py, float ix, float iy) {
  if (!AllFinite({px, py, ix, iy}, kImpulseCheck)) return;
  if (PhysicsBody* p = Body(inst)) {
    p->body->ApplyLinearImpulse(p->body->GetWorldVector(b2Vec2(ix, iy)), p->body->GetWorldPoint(b2Vec2(px, py)),
                                true);
  }
}
void PhysicsObject_ApplyTorque(CInstance* inst, float torque) {
  if (!AllFinite({torque}, kTorqueCheck)) return;
  if (PhysicsBody* p = Body(inst)) p->body->ApplyTorque(torque, true);
}
void PhysicsObject_ApplyAngularImpulse(CInstance* inst, float impulse) {
  if (!AllFinite({impulse}, kImpulseAngularCheck)) return;
  if (PhysicsBody* p = Body(inst)) p->body->ApplyAngularImpulse(impulse, true);
}
void PhysicsObject_SetMassData(CInstance* inst, float mass, float cx, float cy, float inertia) {
  PhysicsBody* p = Body(inst);
  if (p == nullptr || !AllFinite({mass, cx, cy, inertia}, kMassDataCheck)) return;
  b2MassData m;
  m.mass = mass;
  m.center.Set(cx, cy);
  m.I = inertia;
  // The engine moves the inertia to the centre of mass (taking a mass of 1 for one not above 0)
  // and needs it still above 0 there. An inertia that cannot be is dropped: the body keeps the
  // mass and centre but does not turn, as with no inertia given.
  // A mass or inertia so small that its inverse overflows puts the body at no place: such a mass
  // is refused, such an inertia dropped.
  const b2Body* b = p->body;
  const bool dynamic = b->GetType() == b2_dynamicBody;
  if (dynamic && m.mass > 0 && !Physics_Assert(std::isfinite(1.0f / m.mass), "b2IsValid(m_invMass)")) return;
  if (dynamic && m.I > 0 && !b->IsFixedRotation()) {
    const float used = m.mass <= 0 ? 1.0f : m.mass;
    const float centred = m.I - used * b2Dot(m.center, m.center);
    if (!Physics_Assert(centred > 0 && std::isfinite(1.0f / centred), "m_I > 0.0f")) m.I = 0;
  }
  p->body->SetMassData(&m);
}

float PhysicsObject_GetFixtureProperty(CInstance* inst, int32_t index, PhysicsFixtureProperty property) {
  const b2Fixture* f = FixtureAt(inst, index);
  if (f == nullptr) return 0;
  switch (property) {
    case kFixtureDensity:
      return f->GetDensity();
    case kFixtureFriction:
      return f->GetFriction();
    case kFixtureRestitution:
      return f->GetRestitution();
  }
  return 0;
}

void PhysicsObject_SetFixtureProperty(CInstance* inst, int32_t index, PhysicsFixtureProperty property, float value) {
  b2Fixture* f = FixtureAt(inst, index);
  if (f == nullptr) return;
  switch (property) {
    case kFixtureDensity: {
      const float density = Physics_Clamped(value, 0, b2_maxFloat, kDensityCheck);
      const b2Body* body = f->GetBody();
      if (body->GetType() == b2_dynamicBody &&
          !MassResetUsable(body, MassChange{.changed = f, .density = density}, Rotates(body))) {
        Physics_Assert(false, kInertiaCheck);
        break;
      }
      f->SetDensity(density);
      f->GetBody()->ResetMassData();
      KeepDynamicMass(f->GetBody());
      break;
    }
    case kFixtureFriction:
      if (Physics_Assert(std::isfinite(value), kFrictionCheck)) f->SetFriction(NonNegative(value));
      break;
    case kFixtureRestitution:
      if (Physics_Assert(std::isfinite(value), kRestitutionCheck)) f->SetRestitution(value);
      break;
  }
  // A chain has no mass, so its twin's density needs no mass reset.
  if (b2Fixture* twin = TwinOf(Body(inst), f)) {
    twin->SetDensity(f->GetDensity());
    twin->SetFriction(f->GetFriction());
    twin->SetRestitution(f->GetRestitution());
  }
}

bool PhysicsObject_RemoveFixture(CInstance* inst, int32_t index) {
  PhysicsBody* p = Body(inst);
  if (p == nullptr) return false;
  auto it = p->fixtures.find(index);
  if (it == p->fixtures.end() || it->second == nullptr) return false;
  if (b2Fixture* twin = TwinOf(p, it->second)) {
    Physics_ForgetFixture(p->world, twin);
    p->twinChains.erase(twin);
    p->chainTwins.erase(it->second);
    p->body->DestroyFixture(twin);
  }
  // What is left may have no inertia about its centre but rounding: it stops turning rather than
  // making the engine abort.
  const b2Body* body = p->body;
  if (body->GetType() == b2_dynamicBody && Rotates(body) &&
      !Physics_Assert(MassResetUsable(body, MassChange{.removed = it->second}, true), kInertiaCheck)) {
    p->body->SetFixedRotation(true);
  }
  Physics_ForgetFixture(p->world, it->second);
  p->body->DestroyFixture(it->second);
  p->fixtures.erase(it);
  KeepDynamicMass(p->body);
  return true;
}

bool PhysicsWorld_TestOverlap(CInstance* a, CInstance* b, float x, float y, float angle) {
  PhysicsBody* pa = Body(a);
  PhysicsBody* pb = Body(b);
  if (pa == nullptr || pb == nullptr) return false;
  if (pa->body->GetFixtureList() == nullptr || pb->body->GetFixtureList() == nullptr) return false;
  const b2Transform xa(b2Vec2(x, y), b2Rot(angle));
  // A place or angle that is not a finite number is no place: the shape test would find every
  // shape there.
  if (!xa.p.IsValid() || !b2IsValid(xa.q.s) || !b2IsValid(xa.q.c)) return false;
  const b2Transform& xb = pb->body->GetTransform();
  // A chain's own first link is tested; its twin's first link is another of the chain's links.
  for (b2Fixture* fa = pa->body->GetFixtureList(); fa != nullptr; fa = fa->GetNext()) {
    if (pa->twinChains.count(fa) != 0) continue;
    for (b2Fixture* fb = pb->body->GetFixtureList(); fb != nullptr; fb = fb->GetNext()) {
      if (pb->twinChains.count(fb) != 0) continue;
      if (b2TestOverlap(fa->GetShape(), 0, fb->GetShape(), 0, xa, xb)) return true;
    }
  }
  return false;
}

// ---- the physics variables' view of the body ------------------------------------------------

bool Physics_GetBodyState(CInstance* self, PhysicsBodyState* out) {
  PhysicsBody* p = Body(self);
  if (p == nullptr) return false;
  const b2Body* b = p->body;
  out->angle = b->GetAngle();
  out->angularVelocity = b->GetAngularVelocity();
  out->x = b->GetPosition().x;
  out->y = b->GetPosition().y;
  out->vx = b->GetLinearVelocity().x;
  out->vy = b->GetLinearVelocity().y;
  out->angularDamping = b->GetAngularDamping();
  out->linearDamping = b->GetLinearDamping();
  out->bullet = b->IsBullet();
  out->fixedRotation = b->IsFixedRotation();
  out->active = b->IsEnabled();
  out->awake = b->IsAwake();
  out->type = b->GetType() == b2_dynamicBody ? 2 : (b->GetType() == b2_kinematicBody ? 1 : 0);
  out->mass = b->GetMass();
  const b2Vec2 c = b->GetLocalCenter();
  // The engine answers the inertia about the body origin; the state holds it about the centre.
  out->inertia = b->GetInertia() - b->GetMass() * b2Dot(c, c);
  out->localCentreX = c.x;
  out->localCentreY = c.y;
  out->worldCentreX = b->GetWorldCenter().x;
  out->worldCentreY = b->GetWorldCenter().y;
  out->previousX = p->previousX;
  out->previousY = p->previousY;
  return true;
}

void Physics_SetRotation(CInstance* self, float degrees) {
  const float radians = degrees * kPhysicsPi / 180.0f;
  if (!AllFinite({radians}, kAngleCheck)) return;
  if (PhysicsBody* p = Body(self)) {
    p->body->SetTransform(p->body->GetPosition(), radians);
    p->body->SetAwake(true);
  }
}
void Physics_SetAngularVelocity(CInstance* self, float degrees) {
  PhysicsBody* p = Body(self);
  const float radians = degrees * kPhysicsPi / 180.0f;
  if (p == nullptr || !AllFinite({radians}, kAngularVelocityCheck)) return;
  if (p->body->GetType() != b2_staticBody) p->body->SetAngularVelocity(radians);
  p->body->SetAwake(true);
}
void Physics_SetPosition(CInstance* self, float x, float y) {
  if (!AllFinite({x, y}, kPositionCheck)) return;
  if (PhysicsBody* p = Body(self)) {
    p->body->SetTransform(b2Vec2(x, y), p->body->GetAngle());
    p->body->SetAwake(true);
  }
}
void Physics_SetLinearVelocity(CInstance* self, float vx, float vy) {
  PhysicsBody* p = Body(self);
  if (p == nullptr || !AllFinite({vx, vy}, kVelocityCheck)) return;
  const bool moving = vx != 0 || vy != 0;
  if (moving && p->body->GetType() == b2_staticBody) p->body->SetType(b2_kinematicBody);
  if (p->body->GetType() != b2_staticBody) p->body->SetLinearVelocity(b2Vec2(vx, vy));
  p->body->SetAwake(true);
}
// As at creation, a damping below 0 or not a number is taken as 0: the step divides by 1 + dt x
// damping, which a negative one takes to 0 or below.
void Physics_SetAngularDamping(CInstance* self, float damping) {
  if (PhysicsBody* p = Body(self)) {
    p->body->SetAngularDamping(
        Physics_Clamped(damping, 0, b2_maxFloat, "b2IsValid(angularDamping) && angularDamping >= 0.0f"));
  }
}
void Physics_SetLinearDamping(CInstance* self, float damping) {
  if (PhysicsBody* p = Body(self)) {
    p->body->SetLinearDamping(
        Physics_Clamped(damping, 0, b2_maxFloat, "b2IsValid(linearDamping) && linearDamping >= 0.0f"));
  }
}
void Physics_SetBullet(CInstance* self, bool on) {
  if (PhysicsBody* p = Body(self)) p->body->SetBullet(on);
}
void Physics_SetFixedRotation(CInstance* self, bool on) {
  PhysicsBody* p = Body(self);
  if (p == nullptr) return;
  // Turning again resets the mass with the inertia, which the fixtures may not give.
  const b2Body* body = p->body;
  if (!on && body->GetType() == b2_dynamicBody && !Physics_Assert(MassResetUsable(body, {}, true), kInertiaCheck)) {
    return;
  }
  p->body->SetFixedRotation(on);
  KeepDynamicMass(p->body);
}
void Physics_SetActive(CInstance* self, bool on) {
  if (PhysicsBody* p = Body(self)) p->body->SetEnabled(on);
}

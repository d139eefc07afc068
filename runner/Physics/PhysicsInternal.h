#pragma once
// The physics module's own records over the rigid-body engine. Included only by the module's
// implementation files: the engine's headers stay out of everything else.
#include <box2d/box2d.h>

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

struct CInstance;
struct PhysicsWorld;
struct PhysicsParticleSystem;
class CPhysicsDebugRender;

constexpr float kPhysicsPi = 3.1415927f;
constexpr int kPhysicsCategorySlots = 32;
constexpr int kPhysicsMaxManifolds = 8;

// One fixture pair touching during a world update, with up to eight manifolds.
struct PhysicsContactEntry {
  int32_t count = 0;
  b2Fixture* fixtureA = nullptr;
  b2Fixture* fixtureB = nullptr;
  b2Manifold manifolds[kPhysicsMaxManifolds];
  b2WorldManifold worldManifolds[kPhysicsMaxManifolds];
};

struct PhysicsContactStack {
  std::vector<PhysicsContactEntry> entries;
  // Fixture pair -> entry, so merging a manifold into its pair's entry does not walk the stack.
  // Filled during the engine steps only; the dispatch empties it before popping.
  struct PairHash {
    size_t operator()(const std::pair<uintptr_t, uintptr_t>& p) const {
      return std::hash<uintptr_t>()(p.first) * 31u + std::hash<uintptr_t>()(p.second);
    }
  };
  std::unordered_map<std::pair<uintptr_t, uintptr_t>, size_t, PairHash> index;
  void Add(b2Contact* contact);
  // The entry pushed last, removed into *out; false when empty.
  bool Pop(PhysicsContactEntry* out);
  void ForgetFixture(const b2Fixture* fixture);
};

struct PhysicsCategorySlot {
  int32_t object = -1;
  uint32_t category = 0;
  uint32_t mask = 0;
};

class CRunnerContactListener final : public b2ContactListener {
 public:
  explicit CRunnerContactListener(PhysicsWorld* owner) : world(owner) {}
  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact*) override {}
  void PreSolve(b2Contact*, const b2Manifold*) override {}
  void PostSolve(b2Contact* contact, const b2ContactImpulse*) override;
  PhysicsWorld* world;
};

// The engine's filter is 16 bits wide; categories here are 32. Each fixture carries its category
// and mask packed in its user data and this filter decides from them (group index as the engine).
class CRunnerContactFilter final : public b2ContactFilter {
 public:
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
};

uintptr_t Physics_PackBits(uint32_t category, uint32_t mask);
uint32_t Physics_FixtureCategory(const b2Fixture* fixture);
uint32_t Physics_FixtureMask(const b2Fixture* fixture);

struct PhysicsWorld {
  PhysicsContactStack contacts;
  PhysicsContactEntry currentEntry;
  bool hasCurrent = false;
  // The instances of the current entry's bodies as its dispatch began: a fixture removed during
  // the events leaves the entry, not the contact its events read.
  const CInstance* currentA = nullptr;
  const CInstance* currentB = nullptr;
  b2World* world = nullptr;
  PhysicsParticleSystem* particles = nullptr;
  CPhysicsDebugRender* drawer = nullptr;
  CRunnerContactListener* listener = nullptr;
  CRunnerContactFilter* filter = nullptr;
  int32_t updateSpeed = 30;
  int32_t iterations = 10;
  float scale = 0.1f;
  bool paused = false;
  PhysicsCategorySlot categories[kPhysicsCategorySlots];
  // A slot was assigned (and partners' masks grew) since the filters were last applied.
  bool categoriesChanged = false;
  // The engine steps of the last update, for inspection: how many, and the length of all but the
  // last and of the last (an update may take more steps than are worth listing).
  int64_t lastStepCount = 0;
  float lastStep = 0, lastFinalStep = 0;
};

// An instance's physics object (`PhysicsObject`).
struct PhysicsBody {
  PhysicsWorld* world = nullptr;
  b2Body* body = nullptr;
  float offsetX = 0, offsetY = 0;  // pixels, body frame
  float previousX = 0, previousY = 0;  // metres
  int32_t category = -1;
  int32_t fixtureCount = 0;
  std::unordered_map<int32_t, b2Fixture*> fixtures;
  // The engine's chains stop what meets them from one side only. Each solid chain fixture has a
  // twin through the same points in reverse, which stops what comes from the other side; the twin
  // takes no index and its contacts count as the chain's own. Chain -> twin and twin -> chain.
  std::unordered_map<const b2Fixture*, b2Fixture*> chainTwins;
  std::unordered_map<const b2Fixture*, b2Fixture*> twinChains;
};

inline CInstance* Physics_BodyInstance(b2Body* body) {
  return body == nullptr ? nullptr : reinterpret_cast<CInstance*>(body->GetUserData().pointer);
}

// The fixture a contact names for scripts: a chain's twin stands for its chain.
b2Fixture* Physics_ContactFixture(b2Fixture* fixture);
// Clears a fixture from waiting contact entries and from the one being dispatched.
void Physics_ForgetFixture(PhysicsWorld* world, const b2Fixture* fixture);

// The world of the current room, or null.
PhysicsWorld* Physics_CurrentWorld();
// The category slot of an object, assigned on first use; -1 without one.
int32_t PhysicsWorld_CategoryFor(PhysicsWorld* world, int32_t objectIndex);
void PhysicsWorld_UpdateCollisionFilters(PhysicsWorld* world);
void PhysicsWorld_DestroyBody(PhysicsWorld* world, b2Body* body);
void PhysicsWorld_DispatchCollisions(PhysicsWorld* world);
// Frees the instance's physics object: its joints through the registry, its body, the record.
void PhysicsObject_Destroy(CInstance* instance);
// Deletes every registered joint attached to the body.
void PhysicsJoint_DeleteAttached(PhysicsWorld* world, b2Body* body);
void PhysicsJoint_DeleteAllIn(PhysicsWorld* world);
// Springs are given as frequency and damping ratio, which hold whatever the bodies weigh: their
// stiffness and damping are taken again from the bodies' current masses.
void PhysicsJoint_RefreshSprings(PhysicsWorld* world);
// Frees the records of joints whose worlds are gone and restarts the ids at 1.
void PhysicsJoint_ResetRegistry();
// Ropes are distance joints with a maximum length; their joint user data carries this mark.
constexpr uintptr_t kPhysicsRopeMark = 1;
inline bool Physics_IsRope(b2Joint* joint) { return joint->GetUserData().pointer == kPhysicsRopeMark; }
// Checks a precondition of the engine before the call that would abort on it: a failed one is
// reported as the assertion hook reports (non-fatal, silent until the hook is installed) and the
// condition is given back, so the caller can skip the call or clamp its value.
bool Physics_Assert(bool condition, const char* expression);
// The value when it lies in [lo, hi]; otherwise it is reported as above and clamped to the range,
// a value that is not a number to lo.
float Physics_Clamped(float value, float lo, float hi, const char* expression);

// How far out a shape's point may lie from its body's origin, in metres. The engine's distance
// solver multiplies cross products of point differences together; past this they overflow a
// float, and the time of impact it feeds aborts on what comes back. Not a number is never within.
constexpr float kPhysicsShapeReach = 1e9f;
inline bool Physics_WithinReach(const b2Vec2& v) {
  return std::fabs(v.x) <= kPhysicsShapeReach && std::fabs(v.y) <= kPhysicsShapeReach;
}

// Whether the engine's polygon set-up can wrap a hull of area around the points, which it would
// otherwise abort on; the points it keeps after welding close ones go into `welded`.
bool Physics_PolygonHull(const std::vector<b2Vec2>& given, std::vector<b2Vec2>* welded);

// A fixture definition (`PhysicsFixture`).
struct PhysicsFixture {
  float linearDamping = 0;
  float angularDamping = 0;
  bool awake = true;
  std::vector<b2Vec2> points;
  bool hasPointList = false;
  bool kinematic = false;
  bool chainLoop = false;
  int32_t id = 0;
  b2Shape::Type shapeType = b2Shape::e_typeCount;  // e_typeCount: no shape
  bool boxShape = false;
  b2CircleShape circle;
  b2PolygonShape polygon;
  b2EdgeShape edge;
  float friction = 0.2f;
  float restitution = 0;
  float density = 0;
  bool sensor = false;
  uint32_t categoryBits = 1;
  uint32_t maskBits = 0xFFFF;
  int16_t groupIndex = 0;
};
PhysicsFixture* PhysicsFixture_Find(int32_t id);

PhysicsParticleSystem* PhysicsParticles_Create();
void PhysicsParticles_Destroy(PhysicsParticleSystem* system);
void PhysicsParticles_Step(PhysicsWorld* world, float dt);

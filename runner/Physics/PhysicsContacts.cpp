// The contact stack filled by the engine's callbacks during a world update, the Collision events
// run from it afterwards, and the contact data that the physics variables read during them.
#include <cstddef>

#include "runner/Code/Console.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "runner/Object/PerformEvent.h"
#include "runner/Physics/PhysicsBody.h"
#include "runner/Physics/PhysicsInternal.h"

void CRunnerContactListener::BeginContact(b2Contact* contact) {
  // Sensor contacts never reach the solver: they are recorded when they begin.
  if (contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor()) world->contacts.Add(contact);
}

void CRunnerContactListener::PostSolve(b2Contact* contact, const b2ContactImpulse*) { world->contacts.Add(contact); }

void PhysicsContactStack::Add(b2Contact* contact) {
  b2WorldManifold wm;
  contact->GetWorldManifold(&wm);
  b2Fixture* a = Physics_ContactFixture(contact->GetFixtureA());
  b2Fixture* b = Physics_ContactFixture(contact->GetFixtureB());
  // The pair in either order: the key is symmetric.
  const auto pa = reinterpret_cast<uintptr_t>(a), pb = reinterpret_cast<uintptr_t>(b);
  const std::pair<uintptr_t, uintptr_t> key = pa < pb ? std::make_pair(pa, pb) : std::make_pair(pb, pa);
  auto found = index.find(key);
  if (found != index.end()) {
    PhysicsContactEntry& e = entries[found->second];
    if (e.count >= kPhysicsMaxManifolds) {
      DebugConsole->Output("WARNING: Too many manifolds in collision\n");
      return;
    }
    e.manifolds[e.count] = *contact->GetManifold();
    e.worldManifolds[e.count] = wm;
    ++e.count;
    return;
  }
  // Growth by doubling: a pile of thousands of bodies makes thousands of entries per update.
  index[key] = entries.size();
  PhysicsContactEntry& e = entries.emplace_back();
  e.count = 1;
  e.fixtureA = a;
  e.fixtureB = b;
  e.manifolds[0] = *contact->GetManifold();
  e.worldManifolds[0] = wm;
}

bool PhysicsContactStack::Pop(PhysicsContactEntry* out) {
  if (entries.empty()) return false;
  *out = entries.back();
  entries.pop_back();
  return true;
}

void PhysicsContactStack::ForgetFixture(const b2Fixture* fixture) {
  for (PhysicsContactEntry& e : entries) {
    if (e.fixtureA == fixture) e.fixtureA = nullptr;
    if (e.fixtureB == fixture) e.fixtureB = nullptr;
  }
}

void PhysicsWorld_DispatchCollisions(PhysicsWorld* w) {
  w->contacts.index.clear();
  PhysicsContactEntry entry;
  while (w->contacts.Pop(&entry)) {
    if (entry.fixtureA == nullptr || entry.fixtureB == nullptr) continue;
    b2Body* bodyA = entry.fixtureA->GetBody();
    b2Body* bodyB = entry.fixtureB->GetBody();
    if (bodyA == nullptr || bodyB == nullptr) continue;
    CInstance* a = Physics_BodyInstance(bodyA);
    CInstance* b = Physics_BodyInstance(bodyB);
    w->currentEntry = entry;
    w->currentA = a;
    w->currentB = b;
    w->hasCurrent = true;
    // Both checks before the first event: the second runs even when the first destroys one.
    if (a != nullptr && b != nullptr && !a->HasFlag(INSTANCE_DEAD) && !b->HasFlag(INSTANCE_DEAD)) {
      const int32_t objectA = a->object_index, objectB = b->object_index;
      PerformEventForInstance(a, b, EVENT_COLLISION, objectB);
      PerformEventForInstance(b, a, EVENT_COLLISION, objectA);
    }
    w->hasCurrent = false;
  }
}

// ---- contact data of the current collision --------------------------------------------------

namespace {

const PhysicsContactEntry* EntryFor(CInstance* self, PhysicsWorld** world) {
  PhysicsWorld* w = Physics_CurrentWorld();
  if (w == nullptr || !w->hasCurrent || self == nullptr) return nullptr;
  // The entry's fixtures may have gone during its events; its instances have not.
  if (self != w->currentA && self != w->currentB) return nullptr;
  *world = w;
  return &w->currentEntry;
}

// The manifold holding point n and the point's number within it; false past the total.
bool Locate(const PhysicsContactEntry& e, int32_t n, int32_t* manifold, int32_t* point) {
  if (n < 0) return false;
  int32_t before = 0;
  for (int32_t i = 0; i < e.count; ++i) {
    const int32_t here = e.manifolds[i].pointCount;
    if (n < before + here) {
      *manifold = i;
      *point = n - before;
      return true;
    }
    before += here;
  }
  return false;
}

}  // namespace

int32_t Physics_GetContactCount(CInstance* self) {
  PhysicsWorld* w = nullptr;
  const PhysicsContactEntry* e = EntryFor(self, &w);
  if (e == nullptr) return 0;
  int32_t total = 0;
  for (int32_t i = 0; i < e->count; ++i) total += e->manifolds[i].pointCount;
  return total;
}

bool Physics_GetContactPoint(CInstance* self, int32_t n, float* x, float* y) {
  PhysicsWorld* w = nullptr;
  const PhysicsContactEntry* e = EntryFor(self, &w);
  int32_t m = 0, p = 0;
  if (e == nullptr || !Locate(*e, n, &m, &p)) return false;
  *x = e->worldManifolds[m].points[p].x / w->scale;
  *y = e->worldManifolds[m].points[p].y / w->scale;
  return true;
}

bool Physics_GetContactNormal(CInstance* self, int32_t n, float* x, float* y) {
  PhysicsWorld* w = nullptr;
  const PhysicsContactEntry* e = EntryFor(self, &w);
  int32_t m = 0, p = 0;
  if (e == nullptr || !Locate(*e, n, &m, &p)) return false;
  *x = e->worldManifolds[m].normal.x;
  *y = e->worldManifolds[m].normal.y;
  return true;
}

b2Fixture* Physics_ContactFixture(b2Fixture* fixture) {
  if (fixture->GetType() != b2Shape::e_chain) return fixture;
  const CInstance* inst = Physics_BodyInstance(fixture->GetBody());
  if (inst == nullptr || inst->physicsBody == nullptr) return fixture;
  const auto& twins = inst->physicsBody->twinChains;
  const auto it = twins.find(fixture);
  return it == twins.end() ? fixture : it->second;
}

void Physics_ForgetFixture(PhysicsWorld* w, const b2Fixture* fixture) {
  if (w == nullptr) return;
  w->contacts.ForgetFixture(fixture);
  if (w->currentEntry.fixtureA == fixture) w->currentEntry.fixtureA = nullptr;
  if (w->currentEntry.fixtureB == fixture) w->currentEntry.fixtureB = nullptr;
}

// The room's physics world: construction, gravity, the per-step update with its sub-step rule,
// writing bodies back to instances, collision categories and teardown.
#include "runner/Physics/PhysicsWorld.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "runner/Code/Error.h"
#include "runner/Code/ProfilerScope.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "runner/Object/PerformEvent.h"
#include "runner/Path/Path.h"
#include "runner/Physics/PhysicsDebugRender.h"
#include "runner/Physics/PhysicsFixture.h"
#include "runner/Physics/PhysicsInternal.h"
#include "runner/Room/CRoom.h"

namespace {

constexpr int32_t kOtherEndOfPath = 8;
bool g_AssertHookOn = false;

PhysicsWorld* NewWorld(float scale, int32_t updateSpeed, b2Vec2 gravity) {
  auto* w = new PhysicsWorld();
  w->contacts.entries.reserve(10);
  w->scale = scale;
  w->updateSpeed = updateSpeed;
  w->world = new b2World(gravity);
  w->world->SetAutoClearForces(false);
  w->listener = new CRunnerContactListener(w);
  w->filter = new CRunnerContactFilter();
  w->world->SetContactListener(w->listener);
  w->world->SetContactFilter(w->filter);
  w->drawer = new CPhysicsDebugRender(w);
  w->world->SetDebugDraw(w->drawer);
  w->particles = PhysicsParticles_Create();
  return w;
}

// The sub-steps of one update: r = update speed / rate counted down by 1 while above 0, and the r its
// last step sees (in (0, 1]). Below 2^24 each decrement is exact, so the count is ceil(r). Above
// it r - 1 rounds to an even neighbour: the countdown either stalls, which would never end (the
// count is then ceil(r)), or drops onto 2^24, counted here as it happens.
int64_t SubSteps(float r, float* last) {
  *last = r - std::floor(r);
  if (*last == 0) *last = 1;
  float left = r;
  int64_t taken = 0;
  while (left > 16777216.0f) {
    const float next = left - 1.0f;
    if (next == left) return static_cast<int64_t>(std::ceil(r));
    left = next;
    ++taken;
  }
  return taken + static_cast<int64_t>(std::ceil(left));
}

// Partners of an object: the other member of every collision pair that names it (listed in `out`
// when given). A wall may be the partner of every object of a big family: they are all kept.
int32_t Partners(int32_t object, std::vector<int32_t>* out) {
  int32_t n = 0;
  for (int32_t i = 0; i < CollisionPairs_Count(); ++i) {
    const CollisionPair* p = CollisionPairs_Get(i);
    int32_t other = -1;
    if (p->a == object) {
      other = p->b;
    } else if (p->b == object) {
      other = p->a;
    } else {
      continue;
    }
    if (other == -1) continue;
    if (out != nullptr) out->push_back(other);
    ++n;
  }
  return n;
}

// The instance origin relative to the body origin (pixels) with the body at angle theta.
b2Vec2 RotatedOffset(const PhysicsBody* p, float theta) {
  const float ox = p->offsetX, oy = p->offsetY;
  if (ox == 0 && oy == 0) return b2Vec2(0, 0);
  const float c = std::cos(theta), s = std::sin(theta);
  return b2Vec2(ox * c - oy * s, ox * s + oy * c);
}

void MovePathFollowers(PhysicsWorld* w, CRoomClass* room) {
  // As in the plain movement phase, an instance destroyed earlier in the step stays listed until
  // the step ends but follows nothing.
  for (CInstance* i = room->active.first; i != nullptr;) {
    CInstance* following = i->next;
    if (i->Alive() && i->pathState != nullptr) {
      const bool ended = Path_Advance(i);
      if (ended) PerformEventForInstance(i, i, EVENT_OTHER, kOtherEndOfPath);
      PhysicsBody* p = i->physicsBody;
      if (p != nullptr && p->body != nullptr && p->body->GetType() != b2_dynamicBody) {
        // The origin goes where binding puts it, the rotated offset away from the instance, so
        // that the write-back after the step leaves the instance on its path.
        const float theta = p->body->GetAngle();
        const b2Vec2 o = RotatedOffset(p, theta);
        p->body->SetTransform(b2Vec2((i->x - o.x) * w->scale, (i->y - o.y) * w->scale), theta);
        p->body->SetAwake(true);
      }
    }
    i = following;
  }
}

void InstancesFromBodies(PhysicsWorld* w) {
  for (b2Body* b = w->world->GetBodyList(); b != nullptr; b = b->GetNext()) {
    CInstance* inst = Physics_BodyInstance(b);
    if (inst == nullptr || inst->physicsBody == nullptr) continue;
    const PhysicsBody* p = inst->physicsBody;
    const float theta = b->GetAngle();
    const b2Vec2 o = RotatedOffset(p, theta);
    const b2Vec2 pos = b->GetPosition();
    inst->x = pos.x / w->scale + o.x;
    inst->y = pos.y / w->scale + o.y;
    inst->SetImageAngle(theta * -180.0f / kPhysicsPi);
    inst->MarkBoundsStale();
  }
}

}  // namespace

// ---- construction and settings ------------------------------------------------------------

PhysicsWorld* Physics_CreateWorld(float pixelsToMetres, int32_t updateSpeed) {
  return NewWorld(pixelsToMetres, updateSpeed, b2Vec2(0.0f, 10.0f));
}

PhysicsWorld* Physics_CopyWorld(PhysicsWorld* source) {
  if (source == nullptr) return nullptr;
  PhysicsWorld* w = NewWorld(source->scale, source->updateSpeed, source->world->GetGravity());
  w->iterations = source->iterations;
  return w;
}

void Physics_SetGravity(PhysicsWorld* w, float gx, float gy) {
  if (w == nullptr) return;
  // Gravity that is not a finite number would put every dynamic body at no place: refused.
  if (!Physics_Assert(std::isfinite(gx) && std::isfinite(gy), "gravity.IsValid()")) return;
  w->world->SetGravity(b2Vec2(gx, gy));
  if (gx == 0 && gy == 0) return;
  for (b2Body* b = w->world->GetBodyList(); b != nullptr; b = b->GetNext()) {
    if (b->GetType() == b2_dynamicBody && !b->IsAwake()) b->SetAwake(true);
  }
}

void Physics_GetGravity(const PhysicsWorld* w, float* gx, float* gy) {
  const b2Vec2 g = w->world->GetGravity();
  *gx = g.x;
  *gy = g.y;
}

float Physics_GetScale(const PhysicsWorld* w) { return w->scale; }
void Physics_SetScale(PhysicsWorld* w, float scale) { w->scale = scale; }
int32_t Physics_GetUpdateSpeed(const PhysicsWorld* w) { return w->updateSpeed; }
void Physics_SetUpdateSpeed(PhysicsWorld* w, int32_t speed) { w->updateSpeed = speed; }
int32_t Physics_GetIterations(const PhysicsWorld* w) { return w->iterations; }
void Physics_SetIterations(PhysicsWorld* w, int32_t iterations) { w->iterations = iterations; }
bool Physics_IsPaused(const PhysicsWorld* w) { return w->paused; }
void Physics_SetPaused(PhysicsWorld* w, bool paused) { w->paused = paused; }

int32_t Physics_LastSubSteps(const PhysicsWorld* w, float* durations, int32_t max) {
  const int64_t n = w->lastStepCount;
  for (int64_t i = 0; i < n && i < max; ++i) durations[i] = i + 1 < n ? w->lastStep : w->lastFinalStep;
  return n < INT32_MAX ? static_cast<int32_t>(n) : INT32_MAX;
}

int32_t Physics_BodyCount(const PhysicsWorld* w) { return w->world->GetBodyCount(); }

int64_t Physics_SubStepCount(int32_t updateSpeed, int32_t rate) {
  if (updateSpeed <= 0 || rate <= 0) return 0;
  float last = 0;
  return SubSteps(static_cast<float>(updateSpeed) / static_cast<float>(rate), &last);
}

PhysicsWorld* Physics_CurrentWorld() { return CurrentRoom != nullptr ? CurrentRoom->physicsWorld : nullptr; }

// ---- teardown -------------------------------------------------------------------------------

void Physics_DestroyWorld(PhysicsWorld* w) {
  if (w == nullptr) return;
  if (w->world != nullptr) {
    PhysicsParticles_Destroy(w->particles);
    w->particles = nullptr;
    w->world->SetContactListener(nullptr);
    // Every body of this world loses its instance's record, whichever room holds the instance,
    // so no instance is left pointing into a freed world.
    for (b2Body* b = w->world->GetBodyList(); b != nullptr;) {
      b2Body* next = b->GetNext();
      CInstance* inst = Physics_BodyInstance(b);
      if (inst != nullptr && inst->physicsBody != nullptr && inst->physicsBody->body == b) PhysicsObject_Destroy(inst);
      b = next;
    }
    PhysicsJoint_DeleteAllIn(w);
    delete w->world;
    w->world = nullptr;
  }
  delete w->listener;
  delete w->filter;
  delete w->drawer;
  delete w;
}

void PhysicsWorld_DestroyBody(PhysicsWorld* w, b2Body* body) {
  if (w != nullptr && w->world != nullptr && body != nullptr) w->world->DestroyBody(body);
}

// ---- the update -------------------------------------------------------------------------------

bool Physics_UpdateRoom(CRoomClass* room, int32_t rate, bool anyPath) {
  if (room == nullptr || room->physicsWorld == nullptr) return false;
  const ProfilerScope profiled(kPhase_PhysicsWorldUpdate);
  PhysicsWorld* w = room->physicsWorld;
  if (rate <= 0) return true;
  if (anyPath) MovePathFollowers(w, room);
  if (w->paused) return true;

  for (b2Body* b = w->world->GetBodyList(); b != nullptr;) {
    b2Body* next = b->GetNext();
    CInstance* inst = Physics_BodyInstance(b);
    if (inst != nullptr && inst->physicsBody != nullptr) {
      if (inst->HasFlag(INSTANCE_DEAD)) {
        PhysicsObject_Destroy(inst);
      } else {
        inst->physicsBody->previousX = b->GetPosition().x;
        inst->physicsBody->previousY = b->GetPosition().y;
      }
    }
    b = next;
  }

  w->lastStepCount = 0;
  if (w->updateSpeed > 0) {
    // Masses may have changed since the last update (fixtures, densities, mass properties).
    PhysicsJoint_RefreshSprings(w);
    // Counted once and down as a whole number: a float countdown stalls once r - 1 rounds to r.
    const float r = static_cast<float>(w->updateSpeed) / static_cast<float>(rate);
    const float speed = static_cast<float>(w->updateSpeed);
    float last = 0;
    const int64_t n = SubSteps(r, &last);
    w->lastStepCount = n;
    w->lastStep = 1.0f / speed;
    w->lastFinalStep = last / speed;
    for (int64_t left = n; left > 0; --left) {
      const float dt = left > 1 ? w->lastStep : w->lastFinalStep;
      w->world->Step(dt, w->iterations, w->iterations);
      PhysicsParticles_Step(w, dt);
    }
  }
  w->world->ClearForces();
  InstancesFromBodies(w);
  PhysicsWorld_DispatchCollisions(w);
  return true;
}

// ---- collision categories ----------------------------------------------------------------------

int32_t PhysicsWorld_CategoryFor(PhysicsWorld* w, int32_t objectIndex) {
  std::vector<int32_t> partners;
  const int32_t count = Partners(objectIndex, &partners);
  if (count == 0) return -1;

  CObjectClass* owner = Object_FindByIndex(objectIndex);
  if (owner == nullptr) return -1;
  while (owner->parent != nullptr && Partners(owner->parent->index, nullptr) == count) owner = owner->parent;

  int32_t slot = -1;
  for (int32_t s = 0; s < kPhysicsCategorySlots; ++s) {
    if (w->categories[s].object == owner->index) return s;
  }
  for (int32_t s = 0; s < kPhysicsCategorySlots; ++s) {
    if (w->categories[s].object == -1) {
      slot = s;
      break;
    }
  }
  if (slot < 0) {
    char text[1024];
    std::snprintf(text, sizeof text,
                  "Unable to assign a collision category for object %s.\nConsider using parenting to reduce "
                  "collision overheads where possible.",
                  owner->name != nullptr ? owner->name : "");
    Error_ReportRuntime(text, false);
    return -1;
  }
  PhysicsCategorySlot& mine = w->categories[slot];
  w->categoriesChanged = true;
  mine.object = owner->index;
  mine.category = 1u << slot;
  mine.mask = 0;
  for (const int32_t partner : partners) {
    for (PhysicsCategorySlot& other : w->categories) {
      if (other.object != partner) continue;
      mine.mask |= other.category;
      other.mask |= mine.category;
    }
  }
  return slot;
}

int32_t Physics_CategorySlot(PhysicsWorld* w, int32_t objectIndex, uint32_t* category, uint32_t* mask) {
  const int32_t slot = PhysicsWorld_CategoryFor(w, objectIndex);
  *category = slot < 0 ? 0 : w->categories[slot].category;
  *mask = slot < 0 ? 0 : w->categories[slot].mask;
  return slot;
}

void PhysicsWorld_UpdateCollisionFilters(PhysicsWorld* w) {
  for (b2Body* b = w->world->GetBodyList(); b != nullptr; b = b->GetNext()) {
    CInstance* inst = Physics_BodyInstance(b);
    if (inst == nullptr || inst->physicsBody == nullptr || inst->physicsBody->category < 0) continue;
    const PhysicsCategorySlot& slot = w->categories[inst->physicsBody->category];
    const uintptr_t bits = Physics_PackBits(slot.category, slot.mask);
    for (b2Fixture* f = b->GetFixtureList(); f != nullptr; f = f->GetNext()) {
      if (f->GetUserData().pointer == bits) continue;
      f->GetUserData().pointer = bits;
      f->Refilter();
    }
  }
}

// ---- 32-bit filtering ---------------------------------------------------------------------------

uintptr_t Physics_PackBits(uint32_t category, uint32_t mask) {
  static_assert(sizeof(uintptr_t) >= 8, "fixture bits need a 64-bit user data word");
  return static_cast<uintptr_t>(category) | (static_cast<uintptr_t>(mask) << 32);
}
uint32_t Physics_FixtureCategory(const b2Fixture* f) {
  return static_cast<uint32_t>(const_cast<b2Fixture*>(f)->GetUserData().pointer & 0xFFFFFFFFu);
}
uint32_t Physics_FixtureMask(const b2Fixture* f) {
  return static_cast<uint32_t>(const_cast<b2Fixture*>(f)->GetUserData().pointer >> 32);
}

bool CRunnerContactFilter::ShouldCollide(b2Fixture* a, b2Fixture* b) {
  const b2Filter& fa = a->GetFilterData();
  const b2Filter& fb = b->GetFilterData();
  if (fa.groupIndex == fb.groupIndex && fa.groupIndex != 0) return fa.groupIndex > 0;
  return (Physics_FixtureCategory(a) & Physics_FixtureMask(b)) != 0 &&
         (Physics_FixtureCategory(b) & Physics_FixtureMask(a)) != 0;
}

// ---- the assertion hook -----------------------------------------------------------------------

void Physics_InstallAssertHandler() { g_AssertHookOn = true; }

void Physics_FreeAll() {
  PhysicsFixture_FreeAll();
  PhysicsJoint_ResetRegistry();
  g_AssertHookOn = false;
}

bool Physics_Assert(bool condition, const char* expression) {
  if (condition || !g_AssertHookOn) return condition;
  char text[1024];
  std::snprintf(text, sizeof text, "%s %s", expression, "");
  Error_ReportRuntime(text, false);
  return false;
}

float Physics_Clamped(float value, float lo, float hi, const char* expression) {
  if (Physics_Assert(value >= lo && value <= hi, expression)) return value;
  return value > hi ? hi : lo;
}

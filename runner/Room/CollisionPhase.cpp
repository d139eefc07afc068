#include "runner/Room/CollisionPhase.h"

#include <algorithm>

#include "runner/Code/ProfilerScope.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "runner/Object/PerformEvent.h"
#include "runner/Path/Path.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Room/CollisionBBox.h"
#include "runner/Room/CollisionQuery.h"
#include "runner/Room/CollisionTree.h"

CollisionPairArray CollisionPairs;

namespace {

// ---- the solid rule ------------------------------------------------------------------------------

bool Solid(const CInstance* instance) { return (instance->instanceFlags & INSTANCE_SOLID) != 0; }

void MoveBack(CInstance* instance) {
  instance->SetPosition(instance->xprevious, instance->yprevious);
  Path_RestorePosition(instance);
}

void ResolvePair(CInstance* a, CInstance* b) {
  if (Solid(a) || Solid(b)) {
    MoveBack(a);
    MoveBack(b);
  }
  PerformEventForInstance(a, b, EVENT_COLLISION, b->object_index);
  PerformEventForInstance(b, a, EVENT_COLLISION, a->object_index);
  if (!Solid(a) && !Solid(b)) return;
  for (CInstance* c : {a, b}) {
    Path_Advance(c);
    c->SetPosition(c->x + c->hspeed, c->y + c->vspeed);
  }
  if (Collision_Instance(a, b, true)) {
    MoveBack(a);
    MoveBack(b);
  }
}

bool HasCollisionEventWith(const CObjectClass* owner, const CObjectClass* other) {
  return owner != nullptr && other != nullptr && owner->HasEvent(EVENT_COLLISION, other->index);
}

struct PairSearch {
  CInstance* instance;
};

bool RecordPair(CInstance* entry, void* user) {
  CInstance* instance = static_cast<PairSearch*>(user)->instance;
  if (entry == instance || entry->collisionPass == CollisionStamp) return true;
  if (HasCollisionEventWith(entry->object, instance->object) || HasCollisionEventWith(instance->object, entry->object)) {
    CollisionPairs.Append(instance, entry);
  }
  return true;
}

void HandleCollisionThroughTree() {
  CollisionPairs.count = 0;
  CollisionList keep;
  if (CollisionTree != nullptr) {
    CollisionTree_FlushDirty();
    while (CInstance* instance = CollisionEventList_PopFront()) {
      if (!instance->Alive()) continue;
      PairSearch search{instance};
      CollisionTree->Search(Instance_NormalisedBox(instance), &RecordPair, &search);
      const SpriteCollisionData* sprite = Instance_CollisionSprite(instance);
      if ((instance->instanceFlags & INSTANCE_BBOX_FROM_MASK) != 0 && sprite != nullptr && sprite->frameCount > 1) {
        keep.Append(instance);
      }
      instance->collisionPass = CollisionStamp;
    }
  }
  ++CollisionStamp;
  while (CollisionEventList_PopFront() != nullptr) {
  }
  for (int32_t i = keep.count - 1; i >= 0; --i) CollisionEventList_PushFront(keep.items[i]);
  for (int32_t i = 0; i < CollisionPairs.count; ++i) {
    CInstance* a = CollisionPairs.items[i].a;
    CInstance* b = CollisionPairs.items[i].b;
    if ((a->instanceFlags & INSTANCE_DEACTIVATED) != 0 || (b->instanceFlags & INSTANCE_DEACTIVATED) != 0) continue;
    if (!Collision_Instance(a, b, true)) continue;
    CollisionTree_QueueEvents(b);
    ResolvePair(a, b);
  }
}

bool TakesPartInPhase(const CInstance* c, uint64_t stamp) { return c->Alive() && c->creationStamp <= stamp; }

// The overlapping instances of one pair of objects meet.
void MeetPair(CObjectClass* objectA, CObjectClass* objectB) {
  // The pairs name every object a collision event reaches (the events are spread to children
  // on both sides), so each pair takes the objects' own instances: descendants have pairs of
  // their own and would otherwise meet once for each ancestor.
  if (objectA->ownInstances.count == 0) return;
  const uint64_t stamp = InstancePassCounter++;
  for (ObjectInstanceNode* na = objectA->ownInstances.first; na != nullptr; na = na->next) {
    CInstance* a = na->instance;
    if (a == nullptr || !TakesPartInPhase(a, stamp)) continue;
    // An object colliding with itself meets each pair of its instances once, as the tree does:
    // both events run for the pair, so taking it again from its other end ran each twice.
    ObjectInstanceNode* first = objectA == objectB ? na->next : objectB->ownInstances.first;
    for (ObjectInstanceNode* nb = first; nb != nullptr; nb = nb->next) {
      CInstance* b = nb->instance;
      if (b == nullptr || !TakesPartInPhase(b, stamp) || !TakesPartInPhase(a, stamp)) continue;
      if (Collision_Instance(a, b, true)) ResolvePair(a, b);
    }
  }
}

bool PairAfter(const CollisionPair* pair, int32_t a, int32_t b) { return pair->a > a || (pair->a == a && pair->b > b); }

void HandleCollisionBruteForce() {
  for (int32_t p = 0; p < CollisionPairs_Count();) {
    const CollisionPair* pair = CollisionPairs_Get(p);
    const int32_t a = pair->a;
    const int32_t b = pair->b;
    if (pair->active != 0 && pair->objectA != nullptr && pair->objectB != nullptr) {
      MeetPair(pair->objectA, pair->objectB);
    }
    pair = CollisionPairs_Get(p);
    if (pair != nullptr && pair->a == a && pair->b == b) {
      ++p;
      continue;
    }
    // An event rebuilt the pairs (a new parent, a cleared event): go on after this pair in the
    // list as it is now, which is in ascending (a, b) order, so that none is met twice or missed.
    p = 0;
    while (p < CollisionPairs_Count() && !PairAfter(CollisionPairs_Get(p), a, b)) ++p;
  }
}

}  // namespace

void CollisionPairArray::Append(CInstance* a, CInstance* b) {
  if (count == capacity) {
    const int32_t grown = items == nullptr ? 64 : 2 * std::max(32, capacity);
    items = static_cast<Pair*>(MemRealloc(items, static_cast<size_t>(grown) * sizeof(Pair)));
    capacity = grown;
  }
  items[count++] = {a, b};
}

void CollisionPairArray::Free() {
  if (items != nullptr) MemFree(items);
  items = nullptr;
  count = capacity = 0;
}

// The stamp runs on: instances of a parked persistent room and carried ones keep the stamp of the
// phase they last searched in, and a stamp started over would meet those again and take them for
// instances already searched in the current phase.
void Collision_ResetPhaseState() { CollisionPairs.Free(); }

// ---- the phase -----------------------------------------------------------------------------------

void HandleCollision() {
  const ProfilerScope profiled(kPhase_HandleCollision);
  if (CollisionTreeOn()) {
    HandleCollisionThroughTree();
  } else {
    HandleCollisionBruteForce();
  }
}

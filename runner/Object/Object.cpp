/*
 * Keeps the object records in a hash table by index, together with their event maps, their
 * instance lists and the per-event rows and collision pairs built from them. Records go in first;
 * Object_LinkParents then connects parents and children, copies inherited events down and spreads
 * collision events over descendants, and Object_BuildEventLists reads the finished maps. Event
 * maps share pointers: an event belongs to the object whose index is in its owner field, and that
 * object alone frees it. Parent walks are bounded by the object count, so a cycle in the parent
 * links cannot hang them.
 */
#include "runner/Object/Object.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <vector>

#include "runner/Code/Console.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/ObjectEvent.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Room/CollisionBBox.h"
#include "runner/Support/GameFile.h"
#include "runner/Support/Timing.h"

// Goes up with changes to event maps, so a result looked up earlier can be recognised as out of
// date by comparing the number.
uint32_t ObjectEventTablesVersion = 0;

namespace {

// Must stay a power of two, because BucketOf masks with this number minus one.
constexpr int32_t kObjectTableBuckets = 512;
constexpr int32_t kEventListGrowth = 5;
constexpr int32_t kMaxParentIndex = 99999;

struct ObjectTableNode {
  ObjectTableNode* previous;
  ObjectTableNode* next;
  int32_t index;
  CObjectClass* record;
};
struct ObjectTableBucket {
  ObjectTableNode* head = nullptr;
  ObjectTableNode* tail = nullptr;
};

ObjectTableBucket g_Buckets[kObjectTableBuckets];
// Objects deleted at run time. Their instances, and a step phase walking their instance list, still
// point at the record: it lives, out of the table, until every object is freed.
std::vector<CObjectClass*> g_DeletedObjects;
// One past the highest index inserted, not the number of records: inserting only index 7 gives 8.
// Deleting does not lower it, so loops up to it must expect gaps.
int32_t g_ObjectCount = 0;
ObjectEventList g_EventLists[EVENT_TYPE_COUNT][EVENT_SUBTYPE_COUNT];
CollisionPair* g_Pairs = nullptr;
int32_t g_PairCount = 0;
int32_t g_PairCapacity = 0;

// Index 513 shares bucket 1 with index 1. The cast to unsigned lets a negative index land in a
// valid bucket too: -1 goes to 511, where a lookup simply finds no match.
ObjectTableBucket& BucketOf(int32_t index) { return g_Buckets[static_cast<uint32_t>(index) & (kObjectTableBuckets - 1)]; }

// Walks the table in its own order (bucket by bucket, each chain from its head).
template <typename F>
void ForEachObject(F&& visit) {
  for (ObjectTableBucket& bucket : g_Buckets) {
    for (ObjectTableNode* node = bucket.head; node != nullptr;) {
      ObjectTableNode* following = node->next;
      visit(node->record);
      node = following;
    }
  }
}

bool ValidParentIndex(int32_t index) { return index >= 0 && index <= kMaxParentIndex; }

// Goes by the stored parentIndex and not the parent pointer, so it works before Object_LinkParents
// has set the pointers.
CObjectClass* ParentByIndex(const CObjectClass* object) {
  return ValidParentIndex(object->parentIndex) ? Object_FindByIndex(object->parentIndex) : nullptr;
}

void EventListAppend(ObjectEventList& list, int32_t objectIndex) {
  if (list.count == list.capacity) {
    list.capacity += kEventListGrowth;
    list.objects = static_cast<int32_t*>(MemRealloc(list.objects, static_cast<size_t>(list.capacity) * sizeof(int32_t)));
  }
  list.objects[list.count++] = objectIndex;
}

void PairAppend(const CollisionPair& pair) {
  if (g_PairCount == g_PairCapacity) {
    g_PairCapacity += kEventListGrowth;
    g_Pairs = static_cast<CollisionPair*>(MemRealloc(g_Pairs, static_cast<size_t>(g_PairCapacity) * sizeof(CollisionPair)));
  }
  g_Pairs[g_PairCount++] = pair;
}

// Depth first, each child before its own children, with a stack of its own: a data file's
// parent chain may be deeper than the call stack.
void AddEventForDescendants(CObjectClass* object, CObjectEvent* event, CObjectClass* other) {
  // An object whose children are being visited, and where to resume among them once a child's
  // whole subtree is done.
  struct Level {
    CObjectClass* parent;
    int32_t cursor;
  };
  std::vector<Level> stack{{other, 0}};
  while (!stack.empty()) {
    ObjectChildSet::Entry* e = stack.back().parent->children.NextEntry(&stack.back().cursor);
    if (e == nullptr) {
      stack.pop_back();
      continue;
    }
    CObjectClass* child = e->value;
    const uint64_t key = ObjectEvent_Key(EVENT_COLLISION, child->index);
    // An existing entry wins and also cuts off the subtree below that child. If the object handles
    // both 3 and its child 5, the event for 3 stops at 5, and the descendants of 5 get the event
    // for 5. Since going deeper needs a fresh insert, a cycle among children ends here as well.
    if (object->events.FindSlot(key) != nullptr) continue;
    object->events.Insert(key, event);
    ++ObjectEventTablesVersion;
    stack.push_back({child, 0});
  }
}

// Builds one row of the per-event lists from every object in ascending index order.
void BuildRow(int32_t type, int32_t subtype) {
  // Ascending order comes from the loop over indices; walking the table would give bucket order
  // instead. HasEvent is asked after inheritance, so heirs are listed along with the owner.
  ObjectEventList& list = g_EventLists[type][subtype];
  for (int32_t i = 0; i < g_ObjectCount; ++i) {
    const CObjectClass* object = Object_FindByIndex(i);
    if (object != nullptr && object->HasEvent(type, subtype)) EventListAppend(list, i);
  }
}

}  // namespace

// ---- instance lists -----------------------------------------------------------------------

struct ObjectInstanceNodeBlock {
  // Header of one allocation; its nodes follow directly behind it, which is why the assertion
  // below demands that the header size fits the node alignment.
  ObjectInstanceNodeBlock* next;
  int32_t size;
  ObjectInstanceNode* Nodes() { return reinterpret_cast<ObjectInstanceNode*>(this + 1); }
};
static_assert(sizeof(ObjectInstanceNodeBlock) % alignof(ObjectInstanceNode) == 0);

// Links a node at the end of this list and at the end of the instance's own chain of nodes. There
// is no check for duplicates: appending an instance twice gives it two nodes here, and two
// removals are needed.
void ObjectInstanceList::Append(CInstance* instance) {
  if (spare == nullptr) {
    // Each block doubles the list's room, up to a bound that keeps one block modest.
    const int32_t size = std::clamp(capacity, 8, 1024);
    // An empty list gets 8 nodes, then 8 more, then 16, then 32; from a capacity of 1024 on, each
    // block adds 1024.
    auto* block = static_cast<ObjectInstanceNodeBlock*>(
        MemAlloc(sizeof(ObjectInstanceNodeBlock) + sizeof(ObjectInstanceNode) * static_cast<size_t>(size)));
    block->next = blocks;
    block->size = size;
    blocks = block;
    capacity += size;
    ObjectInstanceNode* nodes = block->Nodes();
    // Pushed from the back so that the spare chain hands nodes out in memory order, which keeps
    // neighbours on the list close together.
    for (int32_t k = size - 1; k >= 0; --k) {
      nodes[k].next = spare;
      spare = &nodes[k];
    }
  }
  ObjectInstanceNode* node = spare;
  spare = node->next;
  node->next = nullptr;
  node->previous = last;
  node->instance = instance;
  node->list = this;
  node->nextOfInstance = nullptr;
  *instance->objectNodesEnd = node;
  // The end link now sits inside the new node, so the next append, on whichever list, reaches the
  // end of the chain without a walk.
  instance->objectNodesEnd = &node->nextOfInstance;
  if (last != nullptr) {
    last->next = node;
  } else {
    first = node;
  }
  last = node;
  ++count;
}

namespace {

// The link in the instance's chain that leads to its node on the list, or null. Nodes join a list
// at its end, so the oldest of the instance's nodes there, the first in its chain, is the first.
ObjectInstanceNode** ChainLinkOn(CInstance* instance, const ObjectInstanceList* list) {
  for (ObjectInstanceNode** link = &instance->objectNodes; *link != nullptr; link = &(*link)->nextOfInstance) {
    if ((*link)->list == list) return link;
  }
  return nullptr;
}

// Takes the pointer that leads to the node, so the first node of a chain needs no special case.
void Unchain(CInstance* instance, ObjectInstanceNode** link) {
  ObjectInstanceNode* node = *link;
  *link = node->nextOfInstance;
  // When the last node leaves, the end link must fall back to its predecessor; otherwise the next
  // append would write into a node that is spare or freed.
  if (instance->objectNodesEnd == &node->nextOfInstance) instance->objectNodesEnd = link;
}

// The node must be on its instance's chain: the search has no stop at null.
void Unchain(ObjectInstanceNode* node) {
  ObjectInstanceNode** link = &node->instance->objectNodes;
  while (*link != node) link = &(*link)->nextOfInstance;
  Unchain(node->instance, link);
}

}  // namespace

// Takes out the oldest entry of the instance, found through the instance's own chain, so the cost
// depends on how many lists it is on and not on the length of this one. Returns false when it is
// not here.
bool ObjectInstanceList::Remove(CInstance* instance) {
  ObjectInstanceNode** link = ChainLinkOn(instance, this);
  if (link == nullptr) return false;
  ObjectInstanceNode* node = *link;
  Unchain(instance, link);
  if (node->previous != nullptr) {
    node->previous->next = node->next;
  } else {
    first = node->next;
  }
  if (node->next != nullptr) {
    node->next->previous = node->previous;
  } else {
    last = node->previous;
  }
  --count;
  // The emptied list gives all its blocks back. The node just removed lies in one of them, so it
  // must not go to the spare chain in this case.
  if (count == 0) {
    Clear();
  } else {
    // The node's next now leads into the spare chain, so a walk over this list has to read next
    // before it removes the instance it stands on.
    node->instance = nullptr;
    node->next = spare;
    spare = node;
  }
  return true;
}

// The chain's head is the oldest node on its list, exactly the one Remove takes, so the chain
// shrinks on each turn until it is empty.
void ObjectInstanceList::RemoveEverywhere(CInstance* instance) {
  while (ObjectInstanceNode* node = instance->objectNodes) node->list->Remove(instance);
}

void ObjectInstanceList::Clear() {
  // The instances live on, so their chains must let go of these nodes before the blocks are freed.
  // Unchain leaves the node's next alone, which keeps this walk intact.
  for (ObjectInstanceNode* node = first; node != nullptr; node = node->next) Unchain(node);
  for (ObjectInstanceNodeBlock* block = blocks; block != nullptr;) {
    ObjectInstanceNodeBlock* following = block->next;
    MemFree(block);
    block = following;
  }
  blocks = nullptr;
  spare = nullptr;
  first = last = nullptr;
  count = 0;
  capacity = 0;
}

// ---- CObjectClass -------------------------------------------------------------------------

CObjectClass::CObjectClass(int32_t objectIndex) : index(objectIndex) {
  events.Create(8);
  children.Create(4);
}

// Reset needs the event map to find the events to free, so the maps are destroyed after it.
CObjectClass::~CObjectClass() {
  Reset();
  events.Destroy();
  children.Destroy();
}

// Back to default values, with index and children kept. It reads the owner of each event in the
// map, so inherited entries must be gone before their owners free those events, as Object_FreeAll
// arranges.
void CObjectClass::Reset() {
  if (name != nullptr) MemFree(name);
  name = nullptr;
  if (shapePoints != nullptr) MemFree(shapePoints);
  shapePoints = nullptr;
  ownInstances.Clear();
  allInstances.Clear();
  // A spread collision event sits under several keys of its owner's map: free each record once.
  if (events.count > 0) {
    auto** owned = static_cast<CObjectEvent**>(MemAlloc(static_cast<size_t>(events.count) * sizeof(CObjectEvent*)));
    int32_t ownedCount = 0;
    int32_t cursor = 0;
    ++ObjectEventTablesVersion;
    while (ObjectEventMap::Entry* e = events.TakeNextEntry(&cursor)) {
      if (e->value != nullptr && e->value->owner == index) owned[ownedCount++] = e->value;
    }
    // Sorting puts equal pointers side by side: for A, B, A it gives A, A, B, and the loop deletes
    // A at the first place, skips the second and deletes B.
    std::sort(owned, owned + ownedCount);
    for (int32_t i = 0; i < ownedCount; ++i) {
      if (i == 0 || owned[i] != owned[i - 1]) ObjectEvent_Delete(owned[i]);
    }
    MemFree(owned);
  }
  parent = nullptr;
  usesPhysics = sensor = kinematic = 0;
  awake = 1;
  shape = collisionGroup = 0;
  density = restitution = linearDamping = angularDamping = 0;
  friction = 0.2f;
  shapePointCount = 0;
  flags = OBJECT_VISIBLE | OBJECT_COLLISIONS_ENABLED;
  sprite = -1;
  depth = 0;
  parentIndex = -1;
  mask = -1;
}

// A null or empty text leaves the name null. The old name is freed before the copy, so text must
// not point into it.
void CObjectClass::SetName(const char* text) {
  if (name != nullptr) MemFree(name);
  name = nullptr;
  if (text == nullptr || text[0] == '\0') return;
  const size_t length = std::strlen(text);
  name = static_cast<char*>(MemAlloc(length + 1));
  std::memcpy(name, text, length + 1);
}

CObjectEvent* CObjectClass::FindEvent(int32_t type, int32_t subtype) const {
  const int32_t position = events.FindIndex(ObjectEvent_Key(type, subtype));
  return position < 0 ? nullptr : events.entries[position].value;
}

// A collision event spread by this object counts as its own under the descendants' keys too, since
// the owner is compared and not the key it was defined with.
CObjectEvent* CObjectClass::FindOwnEvent(int32_t type, int32_t subtype) const {
  CObjectEvent* event = FindEvent(type, subtype);
  return event != nullptr && event->owner == index ? event : nullptr;
}

// The object itself does not count as its ancestor, unless the parent links form a cycle.
bool CObjectClass::HasAncestor(int32_t objectIndex) const {
  int32_t steps = 0;
  for (const CObjectClass* p = parent; p != nullptr && steps <= g_ObjectCount; p = p->parent, ++steps) {
    if (p->index == objectIndex) return true;
  }
  return false;
}

void CObjectClass::RemoveInheritedEvents() {
  int32_t cursor = 0;
  while (ObjectEventMap::Entry* e = events.NextEntry(&cursor)) {
    if (e->value == nullptr || e->value->owner != index) {
      events.Remove(e->key);
      ++ObjectEventTablesVersion;
      // Starting over makes sure that no entry moved into an already visited slot is missed.
      cursor = 0;  // removal shifts entries back
    }
  }
}

// Takes ownership of the event. An own event replaced under this key is deleted, unless it is the
// same record; an inherited one is only overwritten, as it belongs to another object.
void CObjectClass::AddOwnEvent(int32_t type, int32_t subtype, CObjectEvent* event) {
  const uint64_t key = ObjectEvent_Key(type, subtype);
  if (ObjectEventMap::Entry* old = events.FindSlot(key)) {
    if (old->value != nullptr && old->value->owner == index && old->value != event) ObjectEvent_Delete(old->value);
  }
  event->owner = index;
  events.Insert(key, event);
  ++ObjectEventTablesVersion;
}

// With C a child of B and B a child of A, an instance of C joins C's own list and the allInstances
// lists of C, B and A.
void CObjectClass::AddInstance(CInstance* instance) {
  ownInstances.Append(instance);
  int32_t steps = 0;
  for (CObjectClass* o = this; o != nullptr && steps <= g_ObjectCount + 1; o = o->parent, ++steps) {
    o->allInstances.Append(instance);
  }
}

// Repeats the walk of AddInstance step for step, so the parent links must be the same as when the
// instance was added; otherwise entries stay behind on the former ancestors.
void CObjectClass::RemoveInstance(CInstance* instance) {
  ownInstances.Remove(instance);
  int32_t steps = 0;
  for (CObjectClass* o = this; o != nullptr && steps <= g_ObjectCount + 1; o = o->parent, ++steps) {
    o->allInstances.Remove(instance);
  }
}

// Covers the instances of descendants too, since allInstances holds them. Must run while parent
// still leads to the ancestors being left.
void CObjectClass::LeaveAncestorLists() {
  for (ObjectInstanceNode* node = allInstances.first; node != nullptr; node = node->next) {
    int32_t steps = 0;
    for (CObjectClass* o = parent; o != nullptr && steps <= g_ObjectCount; o = o->parent, ++steps) {
      o->allInstances.Remove(node->instance);
    }
  }
}

// The counterpart, for after parent has been set to the new one. Append does not look for
// duplicates, so the instances must not be on those lists yet.
void CObjectClass::JoinAncestorLists() {
  for (ObjectInstanceNode* node = allInstances.first; node != nullptr; node = node->next) {
    int32_t steps = 0;
    for (CObjectClass* o = parent; o != nullptr && steps <= g_ObjectCount; o = o->parent, ++steps) {
      o->allInstances.Append(node->instance);
    }
  }
}

void CObjectClass::ClearInstanceLists() {
  ownInstances.Clear();
  allInstances.Clear();
}

void CObjectClass::MarkInCollisionTree() {
  constexpr uint32_t kMarked = OBJECT_IN_COLLISION_PAIR | OBJECT_IN_COLLISION_TREE;
  // A stack of its own: the descendants of a data file's object may be deeper than the call stack.
  std::vector<CObjectClass*> pending{this};
  while (!pending.empty()) {
    CObjectClass* o = pending.back();
    pending.pop_back();
    // An object with either flag ends the descent there, so its children are not reached through
    // it. This also ends the walk on a cycle.
    if ((o->flags & kMarked) != 0) continue;
    o->flags |= OBJECT_IN_COLLISION_TREE;
    int32_t cursor = 0;
    while (ObjectChildSet::Entry* e = o->children.NextEntry(&cursor)) pending.push_back(e->value);
  }
}

// ---- object table -------------------------------------------------------------------------

void Object_Init() {
  Object_FreeAll();
}

// The table takes ownership and Object_FreeAll uses delete, so the record must come from new. A
// second record with an index already present would stay hidden, because lookups return the first
// in the chain.
void Object_Insert(CObjectClass* object) {
  auto* node = static_cast<ObjectTableNode*>(MemAlloc(sizeof(ObjectTableNode)));
  ObjectTableBucket& bucket = BucketOf(object->index);
  node->previous = bucket.tail;
  node->next = nullptr;
  node->index = object->index;
  node->record = object;
  if (bucket.tail != nullptr) {
    bucket.tail->next = node;
  } else {
    bucket.head = node;
  }
  bucket.tail = node;
  if (object->index >= g_ObjectCount) g_ObjectCount = object->index + 1;
}

CObjectClass* Object_FindByIndex(int32_t index) {
  for (ObjectTableNode* node = BucketOf(index).head; node != nullptr; node = node->next) {
    if (node->index == index) return node->record;
  }
  return nullptr;
}

bool Object_Exists(int32_t index) { return Object_FindByIndex(index) != nullptr; }

// Exact, case-sensitive match in table order, not index order: of two equal names at 2 and 513,
// the one at 513 is found, since its bucket 1 comes before bucket 2.
int32_t Object_FindByName(const char* name) {
  int32_t found = -1;
  if (name == nullptr) return -1;
  for (ObjectTableBucket& bucket : g_Buckets) {
    for (ObjectTableNode* node = bucket.head; node != nullptr; node = node->next) {
      const char* own = node->record->name;
      if (own != nullptr && std::strcmp(own, name) == 0) return node->index;
    }
  }
  return found;
}

// Never returns null: a missing object gives the placeholder text and an unnamed one the empty
// string.
const char* Object_GetName(int32_t index) {
  const CObjectClass* object = Object_FindByIndex(index);
  if (object == nullptr) return "<undefined>";
  return object->name != nullptr ? object->name : "";
}

int32_t Object_Count() { return g_ObjectCount; }
// The count is also the next index Object_AddNew hands out and the limit for index loops and
// parent walks, so it must stay above every index in use.
void Object_SetCount(int32_t count) { g_ObjectCount = count; }

// With a count of 12 the new object gets index 12 and the name __newobject12, and Object_Insert
// raises the count to 13.
int32_t Object_AddNew() {
  const int32_t index = g_ObjectCount;
  auto* object = new CObjectClass(index);
  char name[32];
  std::snprintf(name, sizeof(name), "__newobject%d", index);
  object->SetName(name);
  Object_Insert(object);
  return index;
}

// Returns true for an unknown index as well. The count stays as it is, so Object_AddNew does not
// hand the deleted index out again.
bool Object_Delete(int32_t index) {
  ObjectTableBucket& bucket = BucketOf(index);
  ObjectTableNode* node = bucket.head;
  while (node != nullptr && node->index != index) node = node->next;
  if (node == nullptr) return true;
  if (node->previous != nullptr) {
    node->previous->next = node->next;
  } else {
    bucket.head = node->next;
  }
  if (node->next != nullptr) {
    node->next->previous = node->previous;
  } else {
    bucket.tail = node->previous;
  }
  CObjectClass* object = node->record;
  MemFree(node);
  // Heirs must not keep pointers to events or records that are about to be freed.
  ForEachObject([object](CObjectClass* other) {
    int32_t cursor = 0;
    while (ObjectEventMap::Entry* e = other->events.NextEntry(&cursor)) {
      if (e->value != nullptr && e->value->owner == object->index) {
        other->events.Remove(e->key);
        ++ObjectEventTablesVersion;
        cursor = 0;
      }
    }
    other->children.Remove(object->index);
    // Its instances leave the lists of the deleted object's ancestors too, which they would
    // otherwise outlive.
    if (other->parent == object) {
      // Must come before parent is cleared, because the walk starts from it. The deleted object's
      // own list is the first one left.
      other->LeaveAncestorLists();
      other->parent = nullptr;
    }
  });
  // What it inherited belongs to objects that may be freed before it.
  object->RemoveInheritedEvents();
  g_DeletedObjects.push_back(object);
  return true;
}

// Returns the index of an object that lies on a cycle, or -1. One that merely leads into a cycle
// is not reported: with 4 under 5, 5 under 6 and 6 under 5, the walk from 4 runs out of steps and
// the one from 5 returns to its start.
int32_t Object_FindParentCycle() {
  int32_t cycle = -1;
  ForEachObject([&cycle](CObjectClass* object) {
    if (cycle >= 0) return;
    const CObjectClass* walk = object;
    for (int32_t steps = 0; steps <= g_ObjectCount; ++steps) {
      walk = ParentByIndex(walk);
      if (walk == nullptr) return;
      if (walk == object) {
        cycle = object->index;
        return;
      }
    }
  });
  return cycle;
}

// Each pass finishes for the whole table before the next begins: spreading needs complete child
// sets, and it must see inherited collision events in the maps.
void Object_LinkParents() {
  ForEachObject([](CObjectClass* object) {
    CObjectClass* parent = ParentByIndex(object);
    if (parent == nullptr) return;
    object->parent = parent;
    parent->children.Insert(object->index, object);
  });
  const uint64_t start = Timing_GetMicroseconds();
  ForEachObject([](CObjectClass* object) { Object_InheritEvents(object); });
  ForEachObject([](CObjectClass* object) { Object_SpreadCollisionEvents(object); });
  const uint64_t elapsed = Timing_GetMicroseconds() - start;
  MainConsole->Output("Collision Event time(microsecs)=%ld\n", static_cast<long>(elapsed));
}

// Goes from the nearest ancestor upwards and fills only missing keys, so the nearest definition
// wins: if parent and grandparent both have a step event, the parent's is taken. The pointer is
// shared and the owner stays the ancestor.
void Object_InheritEvents(CObjectClass* object) {
  const CObjectClass* ancestor = ParentByIndex(object);
  for (int32_t steps = 0; ancestor != nullptr && steps <= g_ObjectCount; ++steps) {
    int32_t cursor = 0;
    while (ObjectEventMap::Entry* e = const_cast<CObjectClass*>(ancestor)->events.NextEntry(&cursor)) {
      if (object->events.FindSlot(e->key) == nullptr) {
        object->events.Insert(e->key, e->value);
        ++ObjectEventTablesVersion;
      }
    }
    ancestor = ParentByIndex(ancestor);
  }
}

namespace {

// One object whose parent has spread already (or that has none).
void SpreadCollisionEventsOf(CObjectClass* object) {
  CObjectClass* parent = object->parent;
  struct Collected {
    CObjectEvent* event;
    CObjectClass* other;
  };
  int32_t capacity = 256;
  int32_t count = 0;
  // Collected first because AddEventForDescendants inserts into the very map this loop walks.
  auto* collected = static_cast<Collected*>(MemAlloc(static_cast<size_t>(capacity) * sizeof(Collected)));
  int32_t cursor = 0;
  while (ObjectEventMap::Entry* e = object->events.NextEntry(&cursor)) {
    if (ObjectEvent_KeyType(e->key) != EVENT_COLLISION) continue;
    CObjectClass* other = Object_FindByIndex(ObjectEvent_KeySubtype(e->key));
    if (other == nullptr || other->children.count == 0) continue;
    if (count == capacity) {
      capacity *= 2;
      collected = static_cast<Collected*>(MemRealloc(collected, static_cast<size_t>(capacity) * sizeof(Collected)));
    }
    collected[count++] = {e->value, other};
  }
  for (int32_t i = 0; i < count; ++i) AddEventForDescendants(object, collected[i].event, collected[i].other);
  MemFree(collected);

  // Comes after the object's own spread so that its own events take precedence. Say both handle 3,
  // whose child is 7: the object's event already sits under 7, and the parent's spread entry for 7
  // is passed over.
  if (parent != nullptr) {
    cursor = 0;
    while (ObjectEventMap::Entry* e = parent->events.NextEntry(&cursor)) {
      if (ObjectEvent_KeyType(e->key) != EVENT_COLLISION) continue;
      if (!Object_Exists(ObjectEvent_KeySubtype(e->key))) continue;
      if (object->events.FindSlot(e->key) == nullptr) {
        object->events.Insert(e->key, e->value);
        ++ObjectEventTablesVersion;
      }
    }
  }
  object->flags |= OBJECT_COLLISIONS_SPREAD;
}

}  // namespace

void Object_SpreadCollisionEvents(CObjectClass* object) {
  // The ancestors that have not spread go first, from the top down: walked in a loop, as a data
  // file's parent chain may be deeper than the call stack.
  std::vector<CObjectClass*> chain;
  // Stops at the first ancestor that has spread already, as everything above it was done before
  // it; the size limit ends a cycle.
  for (CObjectClass* o = object; o != nullptr && (o->flags & OBJECT_COLLISIONS_SPREAD) == 0 &&
                                 chain.size() <= static_cast<size_t>(g_ObjectCount);
       o = o->parent) {
    chain.push_back(o);
  }
  for (auto o = chain.rbegin(); o != chain.rend(); ++o) SpreadCollisionEventsOf(*o);
}

// ---- per-event lists ----------------------------------------------------------------------

void Object_FreeEventLists() {
  for (auto& row : g_EventLists) {
    for (ObjectEventList& list : row) {
      if (list.objects != nullptr) MemFree(list.objects);
      list = ObjectEventList{};
    }
  }
  if (g_Pairs != nullptr) MemFree(g_Pairs);
  g_Pairs = nullptr;
  g_PairCount = g_PairCapacity = 0;
}

void Object_BuildEventLists() {
  // Rows and pairs are only ever appended to, so a rebuild must start from empty ones.
  Object_FreeEventLists();
  BuildRow(EVENT_CREATE, 0);
  BuildRow(EVENT_DESTROY, 0);
  BuildRow(EVENT_PRECREATE, 0);
  struct Range {
    int32_t type;
    int32_t last;
  };
  // Keyboard rows cover every key code 0..255 (the shift, control and alt sides and the OEM keys
  // lie above 128).
  static constexpr Range kRanges[] = {
      {EVENT_ALARM, 12},     {EVENT_STEP, 16},     {EVENT_KEYBOARD, 255},   {EVENT_MOUSE, 128},
      {EVENT_OTHER, 128},    {EVENT_KEYPRESS, 255}, {EVENT_KEYRELEASE, 255}, {EVENT_GESTURE, 128},
      {EVENT_DRAW, 77},
  };
  // The last subtype is included: alarms 0 to 12 make 13 rows. Types without a range or a call
  // above, collision among them, keep empty rows.
  for (const Range& range : kRanges) {
    for (int32_t subtype = 0; subtype <= range.last; ++subtype) BuildRow(range.type, subtype);
  }

  bool anyPhysics = false;
  ForEachObject([&anyPhysics](CObjectClass* object) { anyPhysics = anyPhysics || object->usesPhysics != 0; });
  // The header's feature word (all ones before format 12): without bit 57 and without physics the
  // tree alone finds the pairs, so objects are only flagged.
  const uint64_t features = g_GameFile.header.optionMask;
  const bool flagOnly = (features & (uint64_t{1} << 57)) == 0 && !anyPhysics && CollisionTreeOn();
  for (int32_t i = 0; i < g_ObjectCount; ++i) {
    CObjectClass* a = Object_FindByIndex(i);
    if (a == nullptr) continue;
    for (int32_t j = 0; j < g_ObjectCount; ++j) {
      if (!a->HasEvent(EVENT_COLLISION, j)) continue;
      // Null when an event names an index with no object. The pair is still stored, so readers of
      // the pair list must allow for a null b.
      CObjectClass* b = Object_FindByIndex(j);
      if (!flagOnly) {
        bool listed = false;
        for (int32_t k = 0; k < g_PairCount && !listed; ++k) {
          // A pair counts once in either order: if 2 handles 5 and 5 handles 2, only (2, 5) is
          // stored. Skipping is fine for the flags, which were set when the pair went in.
          listed = (g_Pairs[k].a == i && g_Pairs[k].b == j) || (g_Pairs[k].a == j && g_Pairs[k].b == i);
        }
        if (listed) continue;
        PairAppend({i, j, a, b, 1});
      }
      a->flags |= OBJECT_IN_COLLISION_PAIR;
      if (b != nullptr) b->flags |= OBJECT_IN_COLLISION_PAIR;
    }
  }
}

// Null is for numbers out of range only; an event nobody has gives a list with count 0.
const ObjectEventList* ObjectEventLists_Get(int32_t type, int32_t subtype) {
  if (type < 0 || type >= EVENT_TYPE_COUNT || subtype < 0 || subtype >= EVENT_SUBTYPE_COUNT) return nullptr;
  return &g_EventLists[type][subtype];
}

int32_t CollisionPairs_Count() { return g_PairCount; }
// The pointer leads into the array itself, so it is good only until the pairs are next rebuilt or
// freed.
const CollisionPair* CollisionPairs_Get(int32_t i) { return i >= 0 && i < g_PairCount ? &g_Pairs[i] : nullptr; }

void Object_ClearAllInstanceLists() {
  ForEachObject([](CObjectClass* object) { object->ClearInstanceLists(); });
}

bool Object_Prepare() {
  SilentConsole->Output("Preparing %d objects:\n", g_ObjectCount);
  return true;
}

void Object_FreeAll() {
  // Inherited entries are shared: drop every heir's map entries before any owner frees its events.
  ForEachObject([](CObjectClass* object) { object->RemoveInheritedEvents(); });
  for (ObjectTableBucket& bucket : g_Buckets) {
    for (ObjectTableNode* node = bucket.head; node != nullptr;) {
      ObjectTableNode* following = node->next;
      delete node->record;
      MemFree(node);
      node = following;
    }
    bucket = ObjectTableBucket{};
  }
  for (CObjectClass* object : g_DeletedObjects) delete object;
  g_DeletedObjects.clear();
  g_ObjectCount = 0;
  // The collision pairs hold pointers to the records just deleted, so they have to go too.
  Object_FreeEventLists();
}

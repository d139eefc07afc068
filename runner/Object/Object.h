#pragma once
// Objects: the templates of instances with their parents, inherited and spread event tables,
// instance lists, the object table, the per-event object lists and the collision pairs.
#include <cstdint>

#include "runner/Platform/RobinHoodMap.h"

struct CInstance;
struct CObjectEvent;
class DataView;

constexpr uint32_t OBJECT_SOLID = 0x1;
constexpr uint32_t OBJECT_VISIBLE = 0x2;
constexpr uint32_t OBJECT_PERSISTENT = 0x4;
constexpr uint32_t OBJECT_IN_COLLISION_PAIR = 0x8;
constexpr uint32_t OBJECT_COLLISIONS_ENABLED = 0x10;
constexpr uint32_t OBJECT_IN_COLLISION_TREE = 0x20;
constexpr uint32_t OBJECT_COLLISIONS_SPREAD = 0x40;

constexpr int32_t EVENT_CREATE = 0;
constexpr int32_t EVENT_DESTROY = 1;
constexpr int32_t EVENT_ALARM = 2;
constexpr int32_t EVENT_STEP = 3;
constexpr int32_t EVENT_COLLISION = 4;
constexpr int32_t EVENT_KEYBOARD = 5;
constexpr int32_t EVENT_MOUSE = 6;
constexpr int32_t EVENT_OTHER = 7;
constexpr int32_t EVENT_DRAW = 8;
constexpr int32_t EVENT_KEYPRESS = 9;
constexpr int32_t EVENT_KEYRELEASE = 10;
constexpr int32_t EVENT_TRIGGER = 11;
constexpr int32_t EVENT_CLEANUP = 12;
constexpr int32_t EVENT_GESTURE = 13;
constexpr int32_t EVENT_PRECREATE = 14;
constexpr int32_t EVENT_TYPE_COUNT = 15;
constexpr int32_t EVENT_SUBTYPE_COUNT = 256;
constexpr int32_t EVENT_TIMELINE_MOMENT = 100000;

// Key: type × 2^32 + subtype (sign-extended).
inline uint64_t ObjectEvent_Key(int32_t type, int32_t subtype) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(type)) << 32) +
         static_cast<uint64_t>(static_cast<int64_t>(subtype));
}
inline int32_t ObjectEvent_KeyType(uint64_t key) { return static_cast<int32_t>(key >> 32); }
inline int32_t ObjectEvent_KeySubtype(uint64_t key) { return static_cast<int32_t>(static_cast<uint32_t>(key)); }

struct EventKeyTraits {
  static uint32_t Hash(uint64_t key) {
    // Fibonacci hashing: the high half of the 64-bit product, plus one.
    const uint64_t product = key * 0x9E3779B97F4A7C55ull;
    return RobinHood_StoredHash(static_cast<uint32_t>((product >> 32) + 1));
  }
  static bool Equal(uint64_t a, uint64_t b) { return a == b; }
};

struct CObjectClass;
struct ObjectEventMap : RobinHoodMap<uint64_t, CObjectEvent*, EventKeyTraits> {};
struct ObjectChildSet : RobinHoodMap<int32_t, CObjectClass*, IntKeyTraits> {};

struct ObjectInstanceList;

struct ObjectInstanceNode {
  ObjectInstanceNode* next;
  ObjectInstanceNode* previous;
  CInstance* instance;
  // The instance keeps its nodes on all object lists chained, oldest first (CInstance::objectNodes):
  // leaving a list takes the instance's few nodes to find its own, not a walk of the list.
  ObjectInstanceNode* nextOfInstance;
  ObjectInstanceList* list;
};

struct ObjectInstanceNodeBlock;

// The nodes come from blocks of the list's own, so the walk over one object's instances reads a
// few packed lines instead of a scattered allocation per node. Nodes never move while they are
// in the list.
struct ObjectInstanceList {
  ObjectInstanceNode* first = nullptr;
  ObjectInstanceNode* last = nullptr;
  int32_t count = 0;
  ObjectInstanceList() = default;
  ObjectInstanceList(const ObjectInstanceList&) = delete;
  ObjectInstanceList& operator=(const ObjectInstanceList&) = delete;
  ~ObjectInstanceList() { Clear(); }
  void Append(CInstance* instance);
  // Removes the first node holding the instance.
  bool Remove(CInstance* instance);
  void Clear();
  // Takes the instance off every object list that still holds it.
  static void RemoveEverywhere(CInstance* instance);

 private:
  ObjectInstanceNode* spare = nullptr;  // free nodes of the blocks, linked through `next`
  ObjectInstanceNodeBlock* blocks = nullptr;
  int32_t capacity = 0;  // nodes in all blocks
};

struct CObjectClass {
  explicit CObjectClass(int32_t index);
  ~CObjectClass();
  CObjectClass(const CObjectClass&) = delete;
  CObjectClass& operator=(const CObjectClass&) = delete;

  void Reset();
  void SetName(const char* text);
  CObjectEvent* FindEvent(int32_t type, int32_t subtype) const;
  CObjectEvent* FindOwnEvent(int32_t type, int32_t subtype) const;
  bool HasEvent(int32_t type, int32_t subtype) const { return FindEvent(type, subtype) != nullptr; }
  bool HasAncestor(int32_t objectIndex) const;
  void RemoveInheritedEvents();
  void AddInstance(CInstance* instance);
  void RemoveInstance(CInstance* instance);
  // Around a change of the parent link: the own and descendant instances leave the ancestors'
  // own-and-descendant lists, and join those of the new ancestors.
  void LeaveAncestorLists();
  void JoinAncestorLists();
  void ClearInstanceLists();
  void MarkInCollisionTree();
  // Own events are freed with the object; inherited ones belong to their owner.
  void AddOwnEvent(int32_t type, int32_t subtype, CObjectEvent* event);

  char* name = nullptr;
  CObjectClass* parent = nullptr;
  ObjectChildSet children;
  ObjectEventMap events;
  float* shapePoints = nullptr;  // x, y pairs
  uint8_t usesPhysics = 0;
  uint8_t sensor = 0;
  uint8_t awake = 1;
  uint8_t kinematic = 0;
  int32_t shape = 0;
  int32_t collisionGroup = 0;
  float density = 0;
  float restitution = 0;
  float linearDamping = 0;
  float angularDamping = 0;
  float friction = 0.2f;
  int32_t shapePointCount = 0;
  ObjectInstanceList ownInstances;
  ObjectInstanceList allInstances;  // own and descendant instances
  uint32_t flags = OBJECT_VISIBLE | OBJECT_COLLISIONS_ENABLED;
  int32_t sprite = -1;
  int32_t depth = 0;
  int32_t parentIndex = -1;
  int32_t mask = -1;
  int32_t index;
};

// Changes whenever an entry of any object's event table is added, replaced or removed, so a walk
// that looked an event up once can tell when to look again.
extern uint32_t ObjectEventTablesVersion;

// ---- object table -----------------------------------------------------------------------
void Object_Init();
// Reads the OBJT payload (payload is the file offset after the chunk header, size its length).
// False with Object_LoadError() set when the chunk is damaged or the parents form a cycle.
bool Object_LoadChunk(DataView& view, uint32_t payload, uint32_t size, uint32_t formatVersion);
const char* Object_LoadError();
bool Object_Prepare();
CObjectClass* Object_FindByIndex(int32_t index);
bool Object_Exists(int32_t index);
int32_t Object_FindByName(const char* name);
const char* Object_GetName(int32_t index);
int32_t Object_Count();
// The number of object slots (the reader sets it to the chunk's slot count).
void Object_SetCount(int32_t count);
int32_t Object_AddNew();
// Takes the object out of the table; its record lives on for its instances until Object_FreeAll.
bool Object_Delete(int32_t index);
// Appends a record to the table (readers and tests); the count covers its index.
void Object_Insert(CObjectClass* object);
void Object_LinkParents();
void Object_InheritEvents(CObjectClass* object);
void Object_SpreadCollisionEvents(CObjectClass* object);
void Object_BuildEventLists();
void Object_ClearAllInstanceLists();
void Object_FreeEventLists();
void Object_FreeAll();
// The index of the first parent cycle among the table's parent indices, or -1.
int32_t Object_FindParentCycle();

// ---- per-event object lists and collision pairs -------------------------------------------
struct ObjectEventList {
  int32_t count = 0;
  int32_t capacity = 0;
  int32_t* objects = nullptr;
};
// Null outside types 0..14 and subtypes 0..255.
const ObjectEventList* ObjectEventLists_Get(int32_t type, int32_t subtype);

struct CollisionPair {
  int32_t a;
  int32_t b;
  CObjectClass* objectA;
  CObjectClass* objectB;
  int32_t active;
};
int32_t CollisionPairs_Count();
const CollisionPair* CollisionPairs_Get(int32_t i);

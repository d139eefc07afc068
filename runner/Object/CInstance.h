#pragma once
// The instance record: one live copy of an object in the running room, its flag word, the id map,
// the pending lists drained between step phases and the depth-ordered room lists.
#include <cstdint>

#include "runner/Platform/TBObjectBase.h"

struct CObjectClass;
struct ObjectInstanceNode;
class CCode;
struct CSkeletonInstance;
struct InstancePathState;
struct PhysicsBody;
struct CRoomClass;

constexpr uint32_t INSTANCE_DEAD = 0x1;
constexpr uint32_t INSTANCE_DEACTIVATED = 0x2;
constexpr uint32_t INSTANCE_CREATED = 0x4;
constexpr uint32_t INSTANCE_BBOX_STALE = 0x8;
constexpr uint32_t INSTANCE_VISIBLE = 0x10;
constexpr uint32_t INSTANCE_SOLID = 0x20;
constexpr uint32_t INSTANCE_PERSISTENT = 0x40;
constexpr uint32_t INSTANCE_DESTROY_GUARD = 0x80;
constexpr uint32_t INSTANCE_CARRIED_OVER = 0x100;
constexpr uint32_t INSTANCE_BBOX_FROM_MASK = 0x200;
constexpr uint32_t INSTANCE_ON_LAYER = 0x400;
constexpr uint32_t INSTANCE_TIMELINE_RUNNING = 0x800;
constexpr uint32_t INSTANCE_TIMELINE_LOOP = 0x1000;
constexpr uint32_t INSTANCE_OUTSIDE_ROOM = 0x2000;
constexpr uint32_t INSTANCE_DEFAULT_TRANSFORM = 0x4000;
constexpr uint32_t INSTANCE_IN_COLLISION_TREE = 0x8000;
// Made while a room change was pending: the gate let no Create run, so no Clean Up runs either.
constexpr uint32_t INSTANCE_CREATE_GATED = 0x10000;
// Its Clean Up event is running: a destroy without events from inside it would run it again.
constexpr uint32_t INSTANCE_CLEANUP_RUNNING = 0x20000;

constexpr uint32_t kInstanceDefaultKindUnset = 0xFFFFFF;
constexpr int kInstanceAlarmCount = 12;

// Next, previous and owning list; an unlinked node points to itself and has no owner.
struct InstanceListLink {
  InstanceListLink* next;
  InstanceListLink* previous;
  void* owner;
  void Reset() {
    next = this;
    previous = this;
    owner = nullptr;
  }
  bool Linked() const { return owner != nullptr; }
};

struct CInstance : TBObjectBase {
  CInstance(float x, float y, int32_t id, int32_t objectIndex, bool addToObjectLists);
  ~CInstance() override;

  bool Alive() const { return (instanceFlags & (INSTANCE_DEAD | INSTANCE_DEACTIVATED)) == 0; }
  bool HasFlag(uint32_t bit) const { return (instanceFlags & bit) != 0; }

  void SetPosition(float newX, float newY);
  void SetImageAngle(float value);
  void SetImageXScale(float value);
  void SetImageYScale(float value);
  // image_alpha and image_blend keep the default-transform bit by the same rule.
  void SetImageAlpha(float value);
  void SetImageBlend(uint32_t value);
  void SetSpriteIndex(int32_t sprite);
  void SetMaskIndex(int32_t sprite);
  void SetObjectIndex(int32_t index, bool addToObjectLists);
  void SetObjectDeferred(int32_t index);
  // Moves the instance from its old object's lists to its new one's. True when the current room's
  // active list holds it and must re-sort it: the caller re-sorts all of them at once.
  bool ReRegister();
  void SetAlarm(int32_t index, int32_t value);
  int32_t GetAlarm(int32_t index) const;
  void SetDeactivated(bool deactivated);
  float GetImageIndex();
  float GetImageNumber() const;
  CSkeletonInstance* GetSkeletonInstance();
  // Drops the skeleton animation instance; a skeleton sprite gets a new one.
  void RenewSkeleton();
  void CopyFrom(CInstance* source, bool addToObjectLists);
  void RebuildPhysicsBody(CRoomClass* room);
  // Takes the instance out of everything the world links it into (pending lists, physics,
  // collision tree, object lists, skeleton); its variables and table slot stay.
  void ReleaseFromWorld();
  // Sets the bounding-box-stale bit and tells the collision tree.
  void MarkBoundsStale();

  // What the per-object event walk reads of every instance, next to the position that event
  // bodies mostly use: the walk then costs no memory line of its own.
  uint32_t instanceFlags = 0;  // the flag word (TBObjectBase::flags is the script object's own)
  int32_t object_index = 0;
  uint64_t creationStamp = 0;
  float x = 0, y = 0;
  int32_t id = 0;
  int32_t sprite_index = -1;
  CObjectClass* object = nullptr;
  PhysicsBody* physicsBody = nullptr;
  CSkeletonInstance* skeleton = nullptr;
  float image_index = 0;
  float image_speed = 1.0f;
  float image_xscale = 1.0f;
  float image_yscale = 1.0f;
  float image_angle = 0;
  float image_alpha = 1.0f;
  uint32_t image_blend = 0xFFFFFF;
  float xstart = 0, ystart = 0;
  float xprevious = 0, yprevious = 0;
  float direction = 0;
  float speed = 0;
  float friction = 0;
  float gravity_direction = 270.0f;
  float gravity = 0;
  float hspeed = 0, vspeed = 0;
  int32_t bbox_left = 0, bbox_top = 0, bbox_right = 0, bbox_bottom = 0;
  int32_t alarm[kInstanceAlarmCount];
  InstancePathState* pathState = nullptr;
  CCode* creationCode = nullptr;
  CCode* preCreationCode = nullptr;
  CObjectClass* previousObject = nullptr;
  // Its nodes on the object lists, oldest first (ObjectInstanceNode::nextOfInstance), and the link
  // a new one goes into.
  ObjectInstanceNode* objectNodes = nullptr;
  ObjectInstanceNode** objectNodesEnd = &objectNodes;
  int32_t layer = -1;
  int32_t mask_index = -1;
  int16_t mouseOverState = 2;
  // One bit for each pending list the instance is on: appending once and leaving need no scan.
  uint8_t pendingLists = 0;
  CInstance* next = nullptr;
  CInstance* previous = nullptr;
  InstanceListLink collisionWorkLink;
  InstanceListLink collisionTreeLink;
  InstanceListLink interpreterLink;
  float depth = 0;
  float sortDepth = 0;
  float framesSeen = -1.0f;
  int32_t collisionPass = -1;

 private:
  void UpdateDefaultTransform();
  void TakeObjectDefaults(CObjectClass* obj);
};

// A room's instances in ascending sort depth; an insert goes behind every instance of equal depth.
struct InstanceList {
  CInstance* first = nullptr;
  CInstance* last = nullptr;
  int32_t count = 0;
  void InsertByDepth(CInstance* instance);
  // Takes out the n instances (all on this list, each once) and inserts them again by depth, in the
  // order InsertByDepth one after another would give; may reorder the array.
  void ReinsertByDepth(CInstance** moved, int32_t n);
  // At the end whatever its depth: deactivated lists keep the order instances left in.
  void Append(CInstance* instance);
  void Unlink(CInstance* instance);
  // An instance sits on one list at a time: with a predecessor it is on the one it was put on.
  bool Holds(const CInstance* instance) const { return instance->previous != nullptr || first == instance; }

 private:
  // After `after`, or first when it is null.
  void LinkAfter(CInstance* after, CInstance* instance);
};

// Set in CInstance::pendingLists on instances about to leave the room together, so that the pending
// lists drop them on one pass each rather than one shift of the rest per instance.
constexpr uint8_t kInstanceLeaving = 0x80;

// Instances waiting for the list update between step phases; doubles when full. Each list owns a
// bit of CInstance::pendingLists, set while the instance is on it.
struct InstancePendingList {
  explicit constexpr InstancePendingList(uint8_t bit) : mark(bit) {}
  InstancePendingList(const InstancePendingList&) = delete;
  InstancePendingList& operator=(const InstancePendingList&) = delete;
  CInstance** items = nullptr;
  int32_t count = 0;
  int32_t capacity = 0;
  bool Contains(const CInstance* instance) const { return (instance->pendingLists & mark) != 0; }
  void Append(CInstance* instance);
  // Appends unless already present.
  void AppendOnce(CInstance* instance);
  // Takes every entry of the instance out; the others keep their order.
  bool Remove(CInstance* instance);
  // Takes out, on one pass, every entry marked kInstanceLeaving; the others keep their order.
  void RemoveLeaving();
  void Clear();
  void Free();

 private:
  uint8_t mark;
};

// Ends an instance the world lets go: deleted at once, or in object-reference mode released
// from the world, marked dead and left to the collector, since script values may still hold it.
void Instance_Delete(CInstance* instance);

extern int32_t LastInstanceId;
extern uint64_t InstancePassCounter;
extern InstancePendingList InstanceActivationList;
extern InstancePendingList InstanceReRegistrationList;
extern InstancePendingList InstanceDepthChangeList;
extern bool ActiveListStale;
extern bool DeactivatedListStale;

// The id of a new instance: ++LastInstanceId (ids are never handed out twice in a run), starting
// over above the instance id base once the counter is at the end of the int range (or below the
// base); an id the id map still holds is passed over.
int32_t Instance_NewId();

// Null for a negative or unknown id.
CInstance* InstanceIdMap_Find(int32_t id);
// Appends without looking for an existing pair.
void InstanceIdMap_Insert(int32_t id, CInstance* instance);
bool InstanceIdMap_Remove(int32_t id);

// Built-in variables that stay global: they get no accessor member on an instance.
bool Instance_IsGlobalBuiltinVariable(const char* name);
int Instance_GlobalBuiltinVariableCount();
// The game's number of instance variables: the slots every instance is made with.
int32_t Instance_VariableCount();

// Start-up state: ids, counters, pending lists, id map.
void Instance_ResetGlobals();

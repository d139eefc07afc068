#include "runner/Object/CInstance.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "runner/Animation/Skeleton.h"
#include "runner/Code/GC.h"
#include "runner/Code/Variable_Registry.h"
#include "runner/Javascript/Javascript.h"
#include "runner/Object/Object.h"
#include "runner/Object/ObjectSeams.h"
#include "runner/Path/Path.h"
#include "runner/Physics/PhysicsWorld.h"
#include "runner/Platform/GlobalObjectTable.h"
#include "runner/Platform/IdHashMap.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Room/CRoom.h"
#include "runner/Room/CollisionBBox.h"
#include "runner/Room/CollisionTree.h"
#include "runner/Support/GameFile.h"
#include "runner/Support/IdCounter.h"
#include "runner/Sprite/Sprite.h"

int32_t LastInstanceId = 100000;
uint64_t InstancePassCounter = 0;
InstancePendingList InstanceActivationList(0x1);
InstancePendingList InstanceReRegistrationList(0x2);
InstancePendingList InstanceDepthChangeList(0x4);
bool ActiveListStale = false;
bool DeactivatedListStale = false;

namespace {

bool SpriteIsSkeleton(int32_t sprite) { return Sprite_Exists(sprite) && Sprite_IsSkeleton(sprite); }

void DestroySkeleton(CSkeletonInstance*& skeleton) {
  if (skeleton != nullptr) Skeleton_Destroy(skeleton);
  skeleton = nullptr;
}


// The instance's built-in variables as members of the object model: reads and writes of `inst.x`
// through an instance value run the variable's getter and setter for that instance.
void AddAccessorMembers(CInstance* instance) {
  JS_UseInstancePropertyRoutines(instance);
  const int32_t count = BuiltinVariable_Count();
  for (int32_t i = 0; i < count; ++i) {
    TBObjectBase* accessor = JS_InstanceAccessor(i);
    if (accessor != nullptr) instance->AddObjectMember(BuiltinVariable_Entry(i)->name, accessor, MEMBER_ENUMERABLE);
  }
}

}  // namespace

bool Instance_IsGlobalBuiltinVariable(const char* name) { return JS_IsGlobalBuiltinVariable(name); }

int Instance_GlobalBuiltinVariableCount() { return JS_GlobalBuiltinVariableCount(); }

// ---- construction and destruction ------------------------------------------------------

CInstance::CInstance(float px, float py, int32_t newId, int32_t objectIndex, bool addToObjectLists)
    : TBObjectBase(Object_Seams().instanceVariableCount(), kInstanceDefaultKindUnset) {
  collisionWorkLink.Reset();
  collisionTreeLink.Reset();
  interpreterLink.Reset();
  creationStamp = InstancePassCounter;
  for (int32_t& a : alarm) a = -1;
  SetObjectIndex(objectIndex, addToObjectLists);
  x = px;
  y = py;
  id = newId;
  xstart = xprevious = px;
  ystart = yprevious = py;
  tableIndex = GlobalObjectTable_Add(this);
  if (g_GameFile.objectModel) {
    generation = 0;
    markEpoch = birthEpoch = GC_CurrentEpoch();
    GC_NoteGeneration0Index(tableIndex);
    // The world holds it until it lets it go (Instance_Delete).
    if (GC_IsEnabled()) GC_SetWorldOwned(this, true);
    AddAccessorMembers(this);
  }
  objectKind = OBJECT_KIND_INSTANCE;
}

CInstance::~CInstance() {
  ReleaseFromWorld();
  if (GC_IsEnabled()) {
    GC_SetWorldOwned(this, false);
    GC_ForgetObject(this);
  }
  if (tableIndex >= 0) GlobalObjectTable_Remove(this);
}

void Instance_Delete(CInstance* instance) {
  if (instance == nullptr) return;
  if (!GC_TakesInstances()) {
    delete instance;
    return;
  }
  instance->ReleaseFromWorld();
  instance->instanceFlags |= INSTANCE_DEAD;
  GC_SetWorldOwned(instance, false);
}

void CInstance::ReleaseFromWorld() {
  if (InstanceActivationList.count > 0 && InstanceActivationList.Remove(this)) {
    if (CRoomClass* room = CurrentRoom) room->UnlinkInstance(this);
  }
  if (InstanceDepthChangeList.count > 0) InstanceDepthChangeList.Remove(this);
  if (InstanceReRegistrationList.count > 0) InstanceReRegistrationList.Remove(this);
  if (physicsBody != nullptr) Physics_DestroyBody(this, CurrentRoom);
  physicsBody = nullptr;
  if (pathState != nullptr) Path_FreeState(pathState);
  pathState = nullptr;
  CollisionTree_Remove(this);
  if (object != nullptr) object->RemoveInstance(this);
  object = nullptr;
  // With an object change still pending the instance is listed under the object it had.
  if (previousObject != nullptr) previousObject->RemoveInstance(this);
  previousObject = nullptr;
  // A list that still held it would point at a freed record.
  if (objectNodes != nullptr) ObjectInstanceList::RemoveEverywhere(this);
  DestroySkeleton(skeleton);
}

// ---- object switches -------------------------------------------------------------------

void CInstance::MarkBoundsStale() {
  instanceFlags |= INSTANCE_BBOX_STALE;
  CollisionTree_MarkDirty(this);
}

// Solid and collision-tree handling, visible and persistent bits and the sprite.
void CInstance::TakeObjectDefaults(CObjectClass* obj) {
  if ((obj->flags & OBJECT_SOLID) != 0) {
    instanceFlags |= INSTANCE_SOLID;
    MarkBoundsStale();
  } else {
    instanceFlags &= ~INSTANCE_SOLID;
    if (!CollisionTreeHoldsAll && (obj->flags & (OBJECT_IN_COLLISION_PAIR | OBJECT_IN_COLLISION_TREE)) == 0) {
      CollisionTree_Remove(this);
    }
  }
  instanceFlags = (instanceFlags & ~(INSTANCE_VISIBLE | INSTANCE_PERSISTENT)) |
                  ((obj->flags & OBJECT_VISIBLE) != 0 ? INSTANCE_VISIBLE : 0) |
                  ((obj->flags & OBJECT_PERSISTENT) != 0 ? INSTANCE_PERSISTENT : 0);
  SetSpriteIndex(obj->sprite);
}

void CInstance::SetObjectIndex(int32_t index, bool addToObjectLists) {
  object_index = index == -1 ? 0 : index;
  if (object != nullptr) {
    object->RemoveInstance(this);
    object = nullptr;
  }
  CObjectClass* obj = Object_FindByIndex(index);
  if (obj == nullptr) return;
  object = obj;
  if (addToObjectLists) obj->AddInstance(this);
  mask_index = obj->mask;
  depth = static_cast<float>(obj->depth);
  TakeObjectDefaults(obj);
  MarkBoundsStale();
}

void CInstance::SetObjectDeferred(int32_t index) {
  InstanceReRegistrationList.AppendOnce(this);
  object_index = index;
  if (previousObject == nullptr) previousObject = object;
  object = Object_FindByIndex(index);
  if (object == nullptr) return;
  mask_index = object->mask;
  const bool legacy = !g_GameFile.secondGeneration;
  if (legacy) depth = static_cast<float>(object->depth);
  TakeObjectDefaults(object);
  if (legacy) InstanceDepthChangeList.AppendOnce(this);
  CRoomClass* room = CurrentRoom;
  if (physicsBody != nullptr) {
    Physics_DestroyBody(this, room);
    physicsBody = nullptr;
  }
  if (object->usesPhysics != 0) Physics_CreateBody(this, room);
  MarkBoundsStale();
}

bool CInstance::ReRegister() {
  if (previousObject != nullptr) previousObject->RemoveInstance(this);
  previousObject = nullptr;
  if (object != nullptr) object->RemoveInstance(this);
  // The activation update runs first: it has already put a reactivated instance into the lists of
  // its new object, and a deactivated one belongs in none until it comes back.
  if ((instanceFlags & INSTANCE_DEACTIVATED) != 0) return false;
  CRoomClass* room = CurrentRoom;
  // One the room does not hold (the instance layer and camera scripts run as) stays out of every
  // list: entered, the room would keep it after its owner frees it.
  if (room != nullptr && !room->active.Holds(this)) return false;
  if (object != nullptr) object->AddInstance(this);
  return room != nullptr;
}

// ---- setters ---------------------------------------------------------------------------

void CInstance::SetPosition(float newX, float newY) {
  if (skeleton == nullptr) GetSkeletonInstance();
  if (newX == x && newY == y && skeleton == nullptr) return;
  x = newX;
  y = newY;
  MarkBoundsStale();
}

void CInstance::UpdateDefaultTransform() {
  const bool isDefault = image_xscale == 1.0f && image_yscale == 1.0f && image_angle == 0.0f &&
                         image_blend == 0xFFFFFF && image_alpha == 1.0f;
  if (isDefault) {
    instanceFlags |= INSTANCE_DEFAULT_TRANSFORM;
  } else {
    instanceFlags &= ~INSTANCE_DEFAULT_TRANSFORM;
  }
}

void CInstance::SetImageAngle(float value) {
  if (value == image_angle) return;
  image_angle = value;
  UpdateDefaultTransform();
  MarkBoundsStale();
}

void CInstance::SetImageXScale(float value) {
  if (value == image_xscale) return;
  image_xscale = value;
  UpdateDefaultTransform();
  MarkBoundsStale();
}

void CInstance::SetImageYScale(float value) {
  if (value == image_yscale) return;
  image_yscale = value;
  UpdateDefaultTransform();
  MarkBoundsStale();
}

void CInstance::SetImageAlpha(float value) {
  image_alpha = value;
  UpdateDefaultTransform();
}

void CInstance::SetImageBlend(uint32_t value) {
  image_blend = value;
  UpdateDefaultTransform();
}

void CInstance::SetSpriteIndex(int32_t sprite) {
  if (sprite == sprite_index) return;
  framesSeen = -1.0f;
  sprite_index = sprite;
  int32_t frames = 0;
  if (Sprite_Exists(sprite)) {
    frames = Sprite_GetFrameCount(sprite);
    RenewSkeleton();
  }
  // Not less than the count: a frame that is no number starts over too.
  if (!(std::trunc(image_index) < static_cast<float>(frames))) image_index = 0;
  MarkBoundsStale();
}

void CInstance::SetMaskIndex(int32_t sprite) {
  if (sprite == mask_index) return;
  mask_index = sprite;
  MarkBoundsStale();
}

void CInstance::SetAlarm(int32_t index, int32_t value) {
  if (index < 0 || index >= kInstanceAlarmCount) return;
  alarm[index] = value;
}

int32_t CInstance::GetAlarm(int32_t index) const {
  if (index < 0 || index >= kInstanceAlarmCount) return -1;
  return alarm[index];
}

void CInstance::SetDeactivated(bool deactivated) {
  const bool was = (instanceFlags & INSTANCE_DEACTIVATED) != 0;
  if (CollisionTreeOn() && !deactivated && was) CollisionTree_MarkDirty(this);
  if (deactivated) {
    instanceFlags |= INSTANCE_DEACTIVATED;
  } else {
    instanceFlags &= ~INSTANCE_DEACTIVATED;
  }
  if (was != deactivated) {
    ActiveListStale = true;
    DeactivatedListStale = true;
  }
}

float CInstance::GetImageIndex() {
  if (skeleton == nullptr || !Sprite_Exists(sprite_index)) return image_index;
  const int32_t count =
      SpriteIsSkeleton(sprite_index) ? Skeleton_FrameCount(skeleton) : Sprite_GetFrameCount(sprite_index);
  if (count <= 0) return image_index;
  const float frames = static_cast<float>(count);
  if (framesSeen > 0 && framesSeen != frames) {
    const float factor = frames / framesSeen;
    image_index *= factor;
    const float scaled = Skeleton_GetFrame(skeleton) * factor;
    // Toward zero as a float: a frame beyond any integer type's range stays itself.
    Skeleton_SetFrame(skeleton, std::trunc(scaled));
    framesSeen = frames;
  } else if (framesSeen <= 0) {
    framesSeen = frames;
  }
  return image_index;
}

float CInstance::GetImageNumber() const {
  if (!Sprite_Exists(sprite_index)) return 0;
  if (SpriteIsSkeleton(sprite_index)) {
    return skeleton != nullptr ? static_cast<float>(Skeleton_FrameCount(skeleton)) : 0;
  }
  return static_cast<float>(Sprite_GetFrameCount(sprite_index));
}

CSkeletonInstance* CInstance::GetSkeletonInstance() {
  // Its sprite freed the skeleton data it posed (replaced or assigned over) and is still there: as
  // with a change of sprite, it goes, and a skeleton sprite gets a new one.
  if (skeleton != nullptr && skeleton->released && Sprite_Exists(sprite_index)) DestroySkeleton(skeleton);
  if (skeleton == nullptr && SpriteIsSkeleton(sprite_index)) skeleton = Skeleton_CreateInstance(sprite_index);
  return skeleton;
}

void CInstance::RenewSkeleton() {
  DestroySkeleton(skeleton);
  GetSkeletonInstance();
}

void CInstance::CopyFrom(CInstance* source, bool addToObjectLists) {
  if (object != nullptr) object->RemoveInstance(this);
  object = nullptr;
  framesSeen = -1.0f;
  id = source->id;
  sprite_index = source->sprite_index;
  image_index = source->image_index;
  image_speed = source->image_speed;
  image_xscale = source->image_xscale;
  image_yscale = source->image_yscale;
  image_angle = source->image_angle;
  image_alpha = source->image_alpha;
  image_blend = source->image_blend;
  mask_index = source->mask_index;
  depth = source->depth;
  x = source->x;
  y = source->y;
  xstart = source->xstart;
  ystart = source->ystart;
  xprevious = source->xprevious;
  yprevious = source->yprevious;
  direction = source->direction;
  speed = source->speed;
  friction = source->friction;
  gravity_direction = source->gravity_direction;
  gravity = source->gravity;
  hspeed = source->hspeed;
  vspeed = source->vspeed;
  bbox_left = source->bbox_left;
  bbox_top = source->bbox_top;
  bbox_right = source->bbox_right;
  bbox_bottom = source->bbox_bottom;
  object_index = source->object_index;
  object = source->object;
  if (addToObjectLists && object != nullptr) object->AddInstance(this);
  for (int i = 0; i < kInstanceAlarmCount; ++i) alarm[i] = source->alarm[i];
  if (source->memberHash != nullptr) CopyMembersFrom(source);
  instanceFlags = source->instanceFlags;
  if (source->pathState != nullptr) Path_CopyState(&pathState, source->pathState);
  creationCode = source->creationCode;
  preCreationCode = source->preCreationCode;
  // The skeleton goes with the sprite: one this instance made for its object's sprite would
  // otherwise stand for a source that shows another (its box and precise tests came from it).
  DestroySkeleton(skeleton);
  if (source->skeleton != nullptr) skeleton = Skeleton_Clone(source->skeleton);
  layer = source->layer;
}

void CInstance::RebuildPhysicsBody(CRoomClass* room) {
  if (physicsBody != nullptr) {
    Physics_DestroyBody(this, room);
    physicsBody = nullptr;
  }
  if (object != nullptr && object->usesPhysics != 0) Physics_CreateBody(this, room);
}

// ---- room lists --------------------------------------------------------------------------

void InstanceList::InsertByDepth(CInstance* instance) {
  CInstance* after = last;
  // Back to the last one at most as deep; one whose depth is no number is never that, so the
  // numbers stay in order around it.
  while (after != nullptr && !(after->sortDepth <= instance->depth)) after = after->previous;
  LinkAfter(after, instance);
}

void InstanceList::ReinsertByDepth(CInstance** moved, int32_t n) {
  // One at a time while the walks back from the tail stay short (instances going deeper); once they
  // have cost about one walk over the list, the rest are merged in on one walk.
  int64_t budget = static_cast<int64_t>(count) + 64;
  int32_t k = 0;
  while (k < n && budget >= 0) {
    CInstance* instance = moved[k++];
    Unlink(instance);
    CInstance* after = last;
    while (after != nullptr && !(after->sortDepth <= instance->depth)) {
      after = after->previous;
      --budget;
    }
    LinkAfter(after, instance);
  }
  moved += k;
  n -= k;
  // A depth that is no number stands outside the order: an instance placed next to one of those
  // lands by where those still to move stood, which the merge cannot see.
  bool merge = true;
  for (int32_t i = 0; merge && i < n; ++i) merge = !std::isnan(moved[i]->depth);
  for (const CInstance* i = first; merge && n > 0 && i != nullptr; i = i->next) merge = !std::isnan(i->sortDepth);
  if (!merge) {
    for (int32_t i = 0; i < n; ++i) {
      Unlink(moved[i]);
      InsertByDepth(moved[i]);
    }
    return;
  }
  for (int32_t i = 0; i < n; ++i) Unlink(moved[i]);
  // Ascending, equal depths in the given order; placed deepest first on one walk back from the
  // tail, each after the last staying instance at most as deep, ahead of those placed there before.
  const auto shallower = [](const CInstance* a, const CInstance* b) { return a->depth < b->depth; };
  if (!std::is_sorted(moved, moved + n, shallower)) std::stable_sort(moved, moved + n, shallower);
  CInstance* after = last;
  for (int32_t i = n - 1; i >= 0; --i) {
    while (after != nullptr && !(after->sortDepth <= moved[i]->depth)) after = after->previous;
    LinkAfter(after, moved[i]);
  }
}

void InstanceList::LinkAfter(CInstance* after, CInstance* instance) {
  ++count;
  instance->sortDepth = instance->depth;
  instance->previous = after;
  instance->next = after != nullptr ? after->next : first;
  if (instance->next != nullptr) {
    instance->next->previous = instance;
  } else {
    last = instance;
  }
  if (after != nullptr) {
    after->next = instance;
  } else {
    first = instance;
  }
}

void InstanceList::Append(CInstance* instance) {
  instance->previous = last;
  instance->next = nullptr;
  if (last != nullptr) {
    last->next = instance;
  } else {
    first = instance;
  }
  last = instance;
  ++count;
}

void InstanceList::Unlink(CInstance* instance) {
  if (instance->previous != nullptr) {
    instance->previous->next = instance->next;
  } else if (first == instance) {
    first = instance->next;
  } else {
    return;  // not on this list
  }
  if (instance->next != nullptr) {
    instance->next->previous = instance->previous;
  } else {
    last = instance->previous;
  }
  instance->next = instance->previous = nullptr;
  --count;
}

// ---- pending lists -----------------------------------------------------------------------

void InstancePendingList::Append(CInstance* instance) {
  if (count == capacity) {
    const int32_t grown = capacity == 0 ? 16 : capacity * 2;
    items = static_cast<CInstance**>(MemRealloc(items, static_cast<size_t>(grown) * sizeof(CInstance*)));
    capacity = grown;
  }
  items[count++] = instance;
  instance->pendingLists |= mark;
}

void InstancePendingList::AppendOnce(CInstance* instance) {
  if (!Contains(instance)) Append(instance);
}

bool InstancePendingList::Remove(CInstance* instance) {
  if (!Contains(instance)) return false;
  instance->pendingLists &= static_cast<uint8_t>(~mark);
  int32_t kept = 0;
  for (int32_t i = 0; i < count; ++i) {
    if (items[i] != instance) items[kept++] = items[i];
  }
  count = kept;
  return true;
}

void InstancePendingList::RemoveLeaving() {
  int32_t kept = 0;
  for (int32_t i = 0; i < count; ++i) {
    CInstance* instance = items[i];
    if ((instance->pendingLists & kInstanceLeaving) != 0) {
      instance->pendingLists &= static_cast<uint8_t>(~mark);
    } else {
      items[kept++] = instance;
    }
  }
  count = kept;
}

void InstancePendingList::Clear() {
  for (int32_t i = 0; i < count; ++i) items[i]->pendingLists &= static_cast<uint8_t>(~mark);
  count = 0;
}

void InstancePendingList::Free() {
  Clear();
  if (items != nullptr) MemFree(items);
  items = nullptr;
  count = capacity = 0;
}

// ---- id map ------------------------------------------------------------------------------

// The counter comes from the data file's header or a save and may stand at the end of the range:
// the ids then start over above the base, where a step past the end would leave the range. There
// they meet the ids of instances still alive, which are passed over: of two instances under one id
// the lookup holds only one. Those of a parked persistent room are out of the lookup until the room
// comes back, so its lists are asked too. A counter below the base starts there too: smaller numbers
// name objects and the special targets. Until the ids start over every one is new: no lookup is paid.
namespace {
bool g_IdsStartedOver = false;
}  // namespace

int32_t Instance_NewId() {
  return IdCounter_Next(LastInstanceId, kInstanceIdBase + 1, kInstanceIdBase, g_IdsStartedOver, [](int32_t id) {
    return InstanceIdMap_Find(id) != nullptr || Room_ParkedHoldsInstanceId(id);
  });
}

CInstance* InstanceIdMap_Find(int32_t id) {
  if (id < 0) return nullptr;
  return static_cast<CInstance*>(static_cast<TBObjectBase*>(InstanceIdMap.Find(id)));
}

void InstanceIdMap_Insert(int32_t id, CInstance* instance) { InstanceIdMap.Insert(id, instance); }

bool InstanceIdMap_Remove(int32_t id) { return InstanceIdMap.Remove(id); }

int32_t Instance_VariableCount() { return Object_Seams().instanceVariableCount(); }

void Instance_ResetGlobals() {
  LastInstanceId = 100000;
  g_IdsStartedOver = false;
  InstancePassCounter = 0;
  InstanceActivationList.Free();
  InstanceReRegistrationList.Free();
  InstanceDepthChangeList.Free();
  ActiveListStale = DeactivatedListStale = false;
  InstanceIdMap.Destroy();
}

#include "runner/Room/RoomInstances.h"

#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "runner/Object/PerformEvent.h"
#include "runner/Room/CRoom.h"

int32_t PendingRemovalCount = 0;

namespace {

bool ListHolds(const InstanceList& list, const CInstance* instance) {
  for (const CInstance* i = list.first; i != nullptr; i = i->next) {
    if (i == instance) return true;
  }
  return false;
}

void AppendToList(InstanceList& list, CInstance* instance) {
  instance->previous = list.last;
  instance->next = nullptr;
  if (list.last != nullptr) {
    list.last->next = instance;
  } else {
    list.first = instance;
  }
  list.last = instance;
  ++list.count;
}

// When the object takes no part in collisions itself but an ancestor does, the object is marked
// so the collision tree keeps its instances.
void MarkObjectForTree(CInstance* instance) {
  CObjectClass* object = instance->object;
  if (object == nullptr || (object->flags & (OBJECT_IN_COLLISION_PAIR | OBJECT_IN_COLLISION_TREE)) != 0) return;
  int32_t steps = 0;
  for (CObjectClass* p = object->parent; p != nullptr && steps <= Object_Count(); p = p->parent, ++steps) {
    if ((p->flags & (OBJECT_IN_COLLISION_PAIR | OBJECT_IN_COLLISION_TREE)) != 0) {
      object->flags |= OBJECT_IN_COLLISION_TREE;
      return;
    }
  }
}

// The cached instance lists must never hold an instance that came or went since they were built.
void ListsChanged() {
  ActiveListStale = true;
  DeactivatedListStale = true;
}

void TreeInsert(CInstance* instance) {
  if (Room_Seams().collisionTreeInsert != nullptr) Room_Seams().collisionTreeInsert(instance);
}

void LayerRemove(CRoomClass* room, CInstance* instance) {
  if (Room_Seams().layerRemoveInstance != nullptr) Room_Seams().layerRemoveInstance(room, instance);
}

}  // namespace

// Steps 2 to 7 of creation, after the instance exists; onLayer: already given to its layer.
static void EnterNewInstance(CRoomClass* room, CInstance* instance, bool onLayer) {
  const RoomSeams& seams = Room_Seams();
  if (room->physicsWorld != nullptr && instance->object != nullptr && instance->object->usesPhysics != 0) {
    instance->RebuildPhysicsBody(room);
  }
  room->active.InsertByDepth(instance);
  InstanceIdMap_Insert(instance->id, instance);
  if (!onLayer && Room_SecondGeneration() && seams.layerPlaceInstance != nullptr) seams.layerPlaceInstance(room, instance);
  MarkObjectForTree(instance);
  TreeInsert(instance);
  ListsChanged();
}

CInstance* CRoomClass::CreateInstance(float px, float py, int32_t objectIndex) {
  auto* instance = new CInstance(px, py, Instance_NewId(), objectIndex, true);
  EnterNewInstance(this, instance, false);
  return instance;
}

CInstance* CRoomClass::CreateInstanceAtDepth(float px, float py, float instanceDepth, int32_t objectIndex) {
  auto* instance = new CInstance(px, py, Instance_NewId(), objectIndex, true);
  instance->depth = instanceDepth;
  EnterNewInstance(this, instance, false);
  return instance;
}

CInstance* CRoomClass::CreateInstanceOnLayer(float px, float py, int32_t layerId, int32_t objectIndex) {
  const RoomSeams& seams = Room_Seams();
  float layerDepth = 0;
  if (seams.layerDepth == nullptr || !seams.layerDepth(this, layerId, &layerDepth)) return nullptr;
  auto* instance = new CInstance(px, py, Instance_NewId(), objectIndex, true);
  instance->depth = layerDepth;
  if (seams.layerAddInstance != nullptr) seams.layerAddInstance(this, layerId, instance);
  EnterNewInstance(this, instance, true);
  return instance;
}

void CRoomClass::AddInstance(CInstance* instance) {
  if (instance == nullptr) return;
  active.InsertByDepth(instance);
  InstanceIdMap_Insert(instance->id, instance);
  if (Room_SecondGeneration() && Room_Seams().layerPlaceInstance != nullptr) Room_Seams().layerPlaceInstance(this, instance);
  MarkObjectForTree(instance);
  TreeInsert(instance);
  ListsChanged();
}

void CRoomClass::DeleteInstance(CInstance* instance) {
  if (instance == nullptr) return;
  LayerRemove(this, instance);
  InstanceIdMap_Remove(instance->id);
  // The deactivated bit changes before the lists do: unlink from the list that really holds it.
  if (instance->HasFlag(INSTANCE_DEACTIVATED) && ListHolds(deactivated, instance)) {
    deactivated.Unlink(instance);
  } else if (ListHolds(active, instance)) {
    active.Unlink(instance);
  } else if (ListHolds(deactivated, instance)) {
    deactivated.Unlink(instance);
  }
  delete instance;
  ListsChanged();
}

void CRoomClass::UnlinkInstance(CInstance* instance) {
  if (instance == nullptr) return;
  if (ListHolds(deactivated, instance)) {
    deactivated.Unlink(instance);
  } else if (ListHolds(active, instance)) {
    active.Unlink(instance);
  }
}

void CRoomClass::DeleteActiveInstances() {
  if (active.first != nullptr) ListsChanged();
  while (CInstance* instance = active.first) {
    LayerRemove(this, instance);
    InstanceIdMap_Remove(instance->id);
    active.Unlink(instance);
    InstanceDepthChangeList.Remove(instance);
    InstanceActivationList.Remove(instance);
    InstanceReRegistrationList.Remove(instance);
    delete instance;
  }
}

void CRoomClass::DeleteDeactivatedInstances() {
  if (deactivated.first != nullptr) ListsChanged();
  while (CInstance* instance = deactivated.first) {
    LayerRemove(this, instance);
    InstanceIdMap_Remove(instance->id);
    deactivated.Unlink(instance);
    InstanceActivationList.Remove(instance);
    delete instance;
  }
}

void CRoomClass::RemoveDeadInstances() {
  const RoomSeams& seams = Room_Seams();
  const bool treeOn = seams.collisionTreeEnabled != nullptr && seams.collisionTreeEnabled();
  const bool many = PendingRemovalCount > kRoomTreeRebuildThreshold;
  if (treeOn && many && seams.collisionTreeDelete != nullptr) seams.collisionTreeDelete();
  if (PendingRemovalCount > 0) {
    for (CInstance* instance = active.first; instance != nullptr;) {
      CInstance* following = instance->next;
      if (instance->HasFlag(INSTANCE_DEAD)) {
        InstanceDepthChangeList.Remove(instance);
        LayerRemove(this, instance);
        InstanceIdMap_Remove(instance->id);
        active.Unlink(instance);
        delete instance;
        ListsChanged();
      }
      instance = following;
    }
  }
  if (treeOn && many && seams.collisionTreeRebuild != nullptr) seams.collisionTreeRebuild(false);
  PendingRemovalCount = 0;
}

void CRoomClass::ApplyActivation() {
  const RoomSeams& seams = Room_Seams();
  for (CInstance* instance = deactivated.first; instance != nullptr;) {
    CInstance* following = instance->next;
    if (!instance->HasFlag(INSTANCE_DEACTIVATED)) {
      deactivated.Unlink(instance);
      active.InsertByDepth(instance);
      if (instance->object != nullptr) instance->object->AddInstance(instance);
      if (seams.layerRepositionInstance != nullptr && CurrentRoom != nullptr) {
        seams.layerRepositionInstance(CurrentRoom, instance, true);
      }
    }
    instance = following;
  }
  for (CInstance* instance = active.first; instance != nullptr;) {
    CInstance* following = instance->next;
    if (instance->HasFlag(INSTANCE_DEACTIVATED)) {
      active.Unlink(instance);
      AppendToList(deactivated, instance);
      if (instance->object != nullptr) instance->object->RemoveInstance(instance);
      if (seams.layerRepositionInstance != nullptr && CurrentRoom != nullptr) {
        seams.layerRepositionInstance(CurrentRoom, instance, false);
      }
    }
    instance = following;
  }
  InstanceActivationList.Clear();
  ListsChanged();
}

void CRoomClass::CleanUpPersistentInstances() {
  for (CInstance* instance = active.first; instance != nullptr;) {
    CInstance* following = instance->next;
    if (instance->HasFlag(INSTANCE_PERSISTENT)) PerformEventForInstance(instance, instance, EVENT_CLEANUP, 0);
    instance = following;
  }
}

#include "runner/Room/RoomInstances.h"

#include <algorithm>
#include <vector>

#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "runner/Object/PerformEvent.h"
#include "runner/Room/CRoom.h"
#include "runner/Room/CollisionBBox.h"
#include "runner/Room/CollisionTree.h"
#include "runner/Room/RoomLayers.h"

int32_t PendingRemovalCount = 0;

namespace {

// Each removal from a pending list shifts the entries after it: once the instances leaving `list`
// times those pending outweigh a walk over it, the leavers are marked and every pending list drops
// them on one pass. Only what `leaves` picks is dropped.
void DropLeaversFromPendingLists(const InstanceList& list, int64_t leaving, bool (*leaves)(const CInstance*)) {
  InstancePendingList* lists[] = {&InstanceDepthChangeList, &InstanceActivationList, &InstanceReRegistrationList};
  int64_t pending = 0;
  for (const InstancePendingList* p : lists) pending += p->count;
  if (leaving * pending <= static_cast<int64_t>(list.count) + 64) return;
  for (CInstance* i = list.first; i != nullptr; i = i->next) {
    if (leaves(i)) i->pendingLists |= kInstanceLeaving;
  }
  for (InstancePendingList* p : lists) p->RemoveLeaving();
  for (CInstance* i = list.first; i != nullptr; i = i->next) i->pendingLists &= static_cast<uint8_t>(~kInstanceLeaving);
}

bool ListHolds(const InstanceList& list, const CInstance* instance) {
  for (const CInstance* i = list.first; i != nullptr; i = i->next) {
    if (i == instance) return true;
  }
  return false;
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

}  // namespace

// Steps 2 to 7 of creation, after the instance exists; onLayer: already given to its layer.
static void EnterNewInstance(CRoomClass* room, CInstance* instance, bool onLayer) {
  if (room->physicsWorld != nullptr && instance->object != nullptr && instance->object->usesPhysics != 0) {
    instance->RebuildPhysicsBody(room);
  }
  room->active.InsertByDepth(instance);
  InstanceIdMap_Insert(instance->id, instance);
  if (!onLayer && Room_SecondGeneration()) RoomLayers_PlaceInstance(room, instance);
  MarkObjectForTree(instance);
  CollisionTree_Insert(instance);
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
  float layerDepth = 0;
  if (!RoomLayers_LayerDepth(this, layerId, &layerDepth)) return nullptr;
  auto* instance = new CInstance(px, py, Instance_NewId(), objectIndex, true);
  instance->depth = layerDepth;
  RoomLayers_AddInstanceToLayer(this, RoomLayers_FindLayerById(this, layerId), instance);
  EnterNewInstance(this, instance, true);
  return instance;
}

void CRoomClass::AddInstance(CInstance* instance) {
  if (instance == nullptr) return;
  active.InsertByDepth(instance);
  InstanceIdMap_Insert(instance->id, instance);
  if (Room_SecondGeneration()) RoomLayers_PlaceInstance(this, instance);
  MarkObjectForTree(instance);
  CollisionTree_Insert(instance);
  ListsChanged();
}

void CRoomClass::DeleteInstance(CInstance* instance) {
  if (instance == nullptr) return;
  RoomLayers_RemoveInstance(this, instance);
  InstanceIdMap_Remove(instance->id);
  // The deactivated bit changes before the lists do: unlink from the list that really holds it.
  if (instance->HasFlag(INSTANCE_DEACTIVATED) && ListHolds(deactivated, instance)) {
    deactivated.Unlink(instance);
  } else if (ListHolds(active, instance)) {
    active.Unlink(instance);
  } else if (ListHolds(deactivated, instance)) {
    deactivated.Unlink(instance);
  }
  Instance_Delete(instance);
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
  DropLeaversFromPendingLists(active, active.count, [](const CInstance*) { return true; });
  while (CInstance* instance = active.first) {
    RoomLayers_RemoveInstance(this, instance);
    InstanceIdMap_Remove(instance->id);
    active.Unlink(instance);
    InstanceDepthChangeList.Remove(instance);
    InstanceActivationList.Remove(instance);
    InstanceReRegistrationList.Remove(instance);
    Instance_Delete(instance);
  }
}

void CRoomClass::DeleteDeactivatedInstances() {
  if (deactivated.first != nullptr) ListsChanged();
  DropLeaversFromPendingLists(deactivated, deactivated.count, [](const CInstance*) { return true; });
  while (CInstance* instance = deactivated.first) {
    RoomLayers_RemoveInstance(this, instance);
    InstanceIdMap_Remove(instance->id);
    deactivated.Unlink(instance);
    InstanceActivationList.Remove(instance);
    Instance_Delete(instance);
  }
}

void CRoomClass::RemoveDeadInstances() {
  const bool treeOn = CollisionTreeOn();
  const bool many = PendingRemovalCount > kRoomTreeRebuildThreshold;
  if (treeOn && many) CollisionTree_Delete();
  if (PendingRemovalCount > 0) {
    const auto dead = [](const CInstance* i) { return i->HasFlag(INSTANCE_DEAD); };
    DropLeaversFromPendingLists(active, PendingRemovalCount, dead);
    for (CInstance* instance = active.first; instance != nullptr;) {
      CInstance* following = instance->next;
      if (instance->HasFlag(INSTANCE_DEAD)) {
        InstanceDepthChangeList.Remove(instance);
        RoomLayers_RemoveInstance(this, instance);
        InstanceIdMap_Remove(instance->id);
        active.Unlink(instance);
        Instance_Delete(instance);
        ListsChanged();
      }
      instance = following;
    }
  }
  if (treeOn && many) CollisionTree_Rebuild(false);
  PendingRemovalCount = 0;
}

void CRoomClass::ApplyActivation() {
  for (CInstance* instance = deactivated.first; instance != nullptr;) {
    CInstance* following = instance->next;
    if (!instance->HasFlag(INSTANCE_DEACTIVATED)) {
      deactivated.Unlink(instance);
      active.InsertByDepth(instance);
      if (instance->HasFlag(INSTANCE_DEAD)) {
        // Reactivated and destroyed since: a removal may have walked the active list while it was
        // still here. It goes to the active list for the next one to find, and into no object list.
        ++PendingRemovalCount;
      } else if (instance->object != nullptr) {
        instance->object->AddInstance(instance);
      }
      if (CurrentRoom != nullptr) RoomLayers_RepositionInstanceElement(CurrentRoom, instance);
    }
    instance = following;
  }
  for (CInstance* instance = active.first; instance != nullptr;) {
    CInstance* following = instance->next;
    // A destroyed one stays where the removal of dead instances, which walks this list, finds it.
    if (instance->HasFlag(INSTANCE_DEACTIVATED) && !instance->HasFlag(INSTANCE_DEAD)) {
      active.Unlink(instance);
      deactivated.Append(instance);
      if (instance->object != nullptr) instance->object->RemoveInstance(instance);
      if (CurrentRoom != nullptr) RoomLayers_RepositionInstanceElement(CurrentRoom, instance);
    }
    instance = following;
  }
  // An instance whose state changed and changed back stays in its list, but a layer may have
  // placed its element, or an element added meanwhile, by the state it had in between: a
  // deactivated one leading its layer hides the active ones after it from the layer's walks, an
  // active one trailing deactivated ones stops instance_activate_layer before them, and one behind
  // another element is never reached by the draw events. The layers of the changed instances get
  // their active instances' elements back at their fronts and the deactivated ones' at their ends.
  if (CurrentRoom != nullptr && Room_SecondGeneration()) {
    std::vector<int32_t> layers;
    for (int32_t k = 0; k < InstanceActivationList.count; ++k) {
      const CInstance* instance = InstanceActivationList.items[k];
      if (!instance->HasFlag(INSTANCE_ON_LAYER)) continue;
      if (std::find(layers.begin(), layers.end(), instance->layer) == layers.end()) layers.push_back(instance->layer);
    }
    for (int32_t id : layers) RoomLayers_PutInstancesInOrder(RoomLayers_FindLayerById(CurrentRoom, id));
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

#include "runner/Run/Run_Instance.h"

#include <string>
#include <vector>

#include "runner/Code/Console.h"
#include "runner/Code/Error.h"
#include "runner/Motion/Motion.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "runner/Object/PerformEvent.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Room/CRoom.h"
#include "runner/Room/CollisionBBox.h"
#include "runner/Room/RoomInstances.h"
#include "runner/Room/RoomLayers.h"

namespace {

InstanceCache g_ActiveCache;
InstanceCache g_DeactivatedCache;
// The room each cache was filled from: after a room switch it holds another room's instances.
const CRoomClass* g_ActiveCacheRoom = nullptr;
const CRoomClass* g_DeactivatedCacheRoom = nullptr;
// The instances of one list update that are sorted again (kept for its capacity).
std::vector<CInstance*> g_DepthMoves;

void CacheAppend(InstanceCache& cache, CInstance* instance) {
  if (cache.count == cache.capacity) {
    const int32_t grown = cache.capacity == 0 ? 32 : cache.capacity * 2;
    auto* items = static_cast<CInstance**>(MemRealloc(cache.items, sizeof(CInstance*) * static_cast<size_t>(grown)));
    if (items == nullptr) return;
    cache.items = items;
    cache.capacity = grown;
  }
  cache.items[cache.count++] = instance;
}

void CacheFree(InstanceCache& cache) {
  if (cache.items != nullptr) MemFree(cache.items);
  cache = InstanceCache{};
}

bool ObjectMissing(int32_t object, const char* text) {
  if (Object_Exists(object)) return false;
  Error_ReportRuntime((std::string(text) + std::to_string(object)).c_str(), false);
  return true;
}

CInstance* RunCreationEvents(CInstance* instance) {
  if (instance == nullptr) return nullptr;
  PerformEvent_NoteCreateGate(instance);
  PerformEventForInstance(instance, instance, EVENT_PRECREATE, 0);
  PerformEventForInstance(instance, instance, EVENT_CREATE, 0);
  instance->instanceFlags |= INSTANCE_CREATED;
  return instance;
}

void MarkDead(CInstance* instance) {
  instance->instanceFlags |= INSTANCE_DEAD;
  ++PendingRemovalCount;
}

// Once per run: a Clean Up that destroys its own instance without events (or one whose Clean Up
// destroys it back), or changes its object with events, would otherwise start it again, down to
// the nesting limit.
void RunCleanUp(CInstance* instance) {
  if (instance->HasFlag(INSTANCE_CLEANUP_RUNNING)) return;
  instance->instanceFlags |= INSTANCE_CLEANUP_RUNNING;
  PerformEventForInstance(instance, instance, EVENT_CLEANUP, 0);
  instance->instanceFlags &= ~INSTANCE_CLEANUP_RUNNING;
}

}  // namespace

void RunInstance_Reset() {
  PendingRemovalCount = 0;
  CacheFree(g_ActiveCache);
  CacheFree(g_DeactivatedCache);
  g_ActiveCacheRoom = g_DeactivatedCacheRoom = nullptr;
  ActiveListStale = DeactivatedListStale = true;
}

// ---- creation ---------------------------------------------------------------------------

CInstance* Instance_Create(int32_t object, float x, float y) {
  if (ObjectMissing(object, "Creating instance for non-existing object: ") || CurrentRoom == nullptr) return nullptr;
  return RunCreationEvents(CurrentRoom->CreateInstance(x, y, object));
}

CInstance* Instance_CreateMoving(int32_t object, float x, float y, float speed, float direction) {
  if (ObjectMissing(object, "Creating instance for non-existing object: ") || CurrentRoom == nullptr) return nullptr;
  CInstance* instance = CurrentRoom->CreateInstance(x, y, object);
  if (instance != nullptr) {
    Motion_SetSpeed(instance, speed);
    Motion_SetDirection(instance, direction);
  }
  return RunCreationEvents(instance);
}

CInstance* Instance_CreateDepth(int32_t object, float x, float y, int32_t depth) {
  if (ObjectMissing(object, "Creating instance for non-existing object: ") || CurrentRoom == nullptr) return nullptr;
  return RunCreationEvents(CurrentRoom->CreateInstanceAtDepth(x, y, static_cast<float>(depth), object));
}

CInstance* Instance_CreateLayerId(int32_t object, float x, float y, int32_t layerId) {
  if (ObjectMissing(object, "Creating instance for non-existing object: ") || CurrentRoom == nullptr) return nullptr;
  CInstance* instance = CurrentRoom->CreateInstanceOnLayer(x, y, layerId, object);
  if (instance == nullptr) {
    DebugConsole->Output("Specified layer does not exist\n");
    return nullptr;
  }
  return RunCreationEvents(instance);
}

CInstance* Instance_CreateLayerName(int32_t object, float x, float y, const char* layerName) {
  if (ObjectMissing(object, "Creating instance for non-existing object: ") || CurrentRoom == nullptr) return nullptr;
  CInstance* instance = nullptr;
  if (layerName != nullptr) {
    if (CLayer* layer = RoomLayers_FindLayerByName(CurrentRoom, layerName)) {
      instance = CurrentRoom->CreateInstanceOnLayer(x, y, layer->id, object);
    }
  }
  if (instance == nullptr) {
    VM_Error("instance_create_layer :: specified layer \"%s\" does not exist", layerName != nullptr ? layerName : "");
    return nullptr;
  }
  return RunCreationEvents(instance);
}

CInstance* Instance_Copy(CInstance* self, bool runEvents) {
  if (self == nullptr || CurrentRoom == nullptr) return nullptr;
  const int32_t id = Instance_NewId();
  auto* copy = new CInstance(self->x, self->y, id, self->object_index, true);
  copy->CopyFrom(self, true);
  // The source's layer element and tree entry are its own; the copy gets its own below. A source
  // copied from its Destroy or Clean Up event has begun its destruction, the copy has not.
  copy->instanceFlags &=
      ~(INSTANCE_ON_LAYER | INSTANCE_IN_COLLISION_TREE | INSTANCE_DESTROY_GUARD | INSTANCE_CLEANUP_RUNNING);
  copy->id = id;
  CurrentRoom->AddInstance(copy);
  // A deactivated source (reached directly by a script) passes its bit on: the next list update
  // moves the copy out of the active list and its object's lists, as it does every deactivation.
  if (copy->HasFlag(INSTANCE_DEACTIVATED)) InstanceActivationList.AppendOnce(copy);
  return runEvents ? RunCreationEvents(copy) : copy;
}

// ---- destruction ------------------------------------------------------------------------

void Instance_Destroy(CInstance* instance) {
  if (instance == nullptr || instance->HasFlag(INSTANCE_DESTROY_GUARD)) return;
  instance->instanceFlags |= INSTANCE_DESTROY_GUARD;
  PerformEventForInstance(instance, instance, EVENT_DESTROY, 0);
  // Destroyed without events from its Destroy event: its Clean Up has run and it is dead already.
  if (!instance->HasFlag(INSTANCE_DEAD)) {
    RunCleanUp(instance);
    // Its Clean Up may have destroyed it without events itself.
    if (!instance->HasFlag(INSTANCE_DEAD)) MarkDead(instance);
  }
  if (instance->HasFlag(INSTANCE_DEACTIVATED)) {
    DeactivatedListStale = true;
  } else {
    ActiveListStale = true;
  }
}

void Instance_DestroyTargets(CInstance* self, CInstance* other, int32_t target, bool runEvents) {
  // The targets are taken before any event runs: an object's or the room's list grows under a
  // live walk when a Destroy event makes a successor, which would then go too, without end.
  std::vector<CInstance*> targets;
  InstanceIterator it;
  it.Init(target, self, other, false);
  for (CInstance* instance = it.Current(); instance != nullptr; it.Next(), instance = it.Current()) {
    if (instance->Alive()) targets.push_back(instance);
  }
  for (CInstance* instance : targets) {
    if (!instance->Alive()) continue;
    if (runEvents) {
      Instance_Destroy(instance);
    } else {
      // From its own running Clean Up (an object change runs one too) it is not run again, yet
      // the instance still goes.
      RunCleanUp(instance);
      // Its Clean Up may have destroyed it without events itself.
      if (!instance->HasFlag(INSTANCE_DEAD)) MarkDead(instance);
    }
  }
}

namespace {

// The live instances of the room that hold the point, taken before any event runs: an event that
// creates, deactivates or moves instances changes the list under a live walk, and a successor left
// on the spot would be met too.
std::vector<CInstance*> InstancesAtPoint(float x, float y) {
  std::vector<CInstance*> hits;
  if (CurrentRoom == nullptr) return hits;
  for (CInstance* instance = CurrentRoom->active.first; instance != nullptr; instance = instance->next) {
    if (instance->Alive() && Instance_ContainsPoint(instance, x, y, true)) hits.push_back(instance);
  }
  return hits;
}

}  // namespace

void Instance_DestroyAtPosition(float x, float y) {
  for (CInstance* instance : InstancesAtPoint(x, y)) {
    if (instance->Alive()) Instance_Destroy(instance);
  }
}

// ---- object change ----------------------------------------------------------------------

void Instance_ChangeObject(CInstance* instance, int32_t object, bool runEvents) {
  if (ObjectMissing(object, "Asking to change into non-existing object: ") || instance == nullptr) return;
  if (instance->object_index == object) return;
  if (runEvents && !instance->HasFlag(INSTANCE_DESTROY_GUARD)) {
    PerformEventForInstance(instance, instance, EVENT_DESTROY, 0);
    // Destroyed from its Destroy event (or before, without events): Clean Up has run already.
    if (!instance->HasFlag(INSTANCE_DEAD)) RunCleanUp(instance);
  }
  instance->SetObjectDeferred(object);
  if (runEvents) {
    // One whose first Create was held back gets the new object's Create now, and so its Clean Up.
    if (instance->HasFlag(INSTANCE_CREATE_GATED)) PerformEvent_NoteCreateGate(instance);
    PerformEventForInstance(instance, instance, EVENT_PRECREATE, 0);
    PerformEventForInstance(instance, instance, EVENT_CREATE, 0);
  }
}

void Instance_ChangeAtPosition(float x, float y, int32_t object, bool runEvents) {
  if (ObjectMissing(object, "Asking to change into non-existing object: ")) return;
  for (CInstance* instance : InstancesAtPoint(x, y)) {
    if (instance->Alive()) Instance_ChangeObject(instance, object, runEvents);
  }
}

// ---- activation -------------------------------------------------------------------------

void Instance_SetActive(CInstance* instance, bool active) {
  if (instance == nullptr) return;
  InstanceActivationList.AppendOnce(instance);
  instance->SetDeactivated(!active);
}

const InstanceCache* ActiveInstanceCache_Get(InstanceCacheCallback callback, void* context) {
  if (!ActiveListStale && callback == nullptr && g_ActiveCacheRoom == CurrentRoom) return &g_ActiveCache;
  g_ActiveCache.count = 0;
  ActiveListStale = false;
  g_ActiveCacheRoom = CurrentRoom;
  if (CurrentRoom == nullptr) return &g_ActiveCache;
  // The cache is filled on every walk, so a walk made for a callback never leaves an empty
  // cache marked fresh; a callback that changes activation marks it stale again.
  auto walk = [&](CInstance* first) {
    for (CInstance* instance = first; instance != nullptr;) {
      CInstance* following = instance->next;
      if (instance->Alive()) {
        CacheAppend(g_ActiveCache, instance);
        if (callback != nullptr) callback(instance, context);
      }
      instance = following;
    }
  };
  walk(CurrentRoom->active.first);
  if (InstanceActivationList.count > 0) walk(CurrentRoom->deactivated.first);
  return &g_ActiveCache;
}

const InstanceCache* DeactivatedInstanceCache_Get(InstanceCacheCallback callback, void* context) {
  if (!DeactivatedListStale && callback == nullptr && g_DeactivatedCacheRoom == CurrentRoom) {
    return &g_DeactivatedCache;
  }
  g_DeactivatedCache.count = 0;
  DeactivatedListStale = false;
  g_DeactivatedCacheRoom = CurrentRoom;
  if (CurrentRoom == nullptr) return &g_DeactivatedCache;
  auto walk = [&](CInstance* first) {
    for (CInstance* instance = first; instance != nullptr;) {
      CInstance* following = instance->next;
      if (!instance->HasFlag(INSTANCE_DEAD) && instance->HasFlag(INSTANCE_DEACTIVATED)) {
        CacheAppend(g_DeactivatedCache, instance);
        if (callback != nullptr) callback(instance, context);
      }
      instance = following;
    }
  };
  if (InstanceActivationList.count > 0) walk(CurrentRoom->active.first);
  walk(CurrentRoom->deactivated.first);
  return &g_DeactivatedCache;
}

void Instance_UpdateActiveLists(CRoomClass* room) {
  // Activation first: afterwards every instance without the deactivated bit is in the active
  // list, so the re-sorts below never unlink from the wrong list.
  if (InstanceActivationList.count > 0 && room != nullptr) room->ApplyActivation();
  InstanceActivationList.Clear();
  // Object changes: the instance moves between object lists and is re-sorted, all on one merge
  // where one walk back from the tail each would cost a walk over the list per instance.
  g_DepthMoves.clear();
  for (int32_t i = 0; i < InstanceReRegistrationList.count; ++i) {
    CInstance* instance = InstanceReRegistrationList.items[i];
    if (instance->ReRegister()) g_DepthMoves.push_back(instance);
  }
  InstanceReRegistrationList.Clear();
  if (!g_DepthMoves.empty()) {
    CurrentRoom->active.ReinsertByDepth(g_DepthMoves.data(), static_cast<int32_t>(g_DepthMoves.size()));
  }
  if (room != nullptr) {
    // The layers first: moving there may round the depth to the layer's, which the sort then uses.
    if (Room_SecondGeneration()) {
      for (int32_t i = 0; i < InstanceDepthChangeList.count; ++i) {
        RoomLayers_ApplyDepthChange(room, InstanceDepthChangeList.items[i]);
      }
    }
    // Only what the active list holds is sorted: the instance layer scripts run as is in no list.
    g_DepthMoves.clear();
    for (int32_t i = 0; i < InstanceDepthChangeList.count; ++i) {
      CInstance* instance = InstanceDepthChangeList.items[i];
      if (!instance->HasFlag(INSTANCE_DEACTIVATED) && room->active.Holds(instance)) g_DepthMoves.push_back(instance);
    }
    room->active.ReinsertByDepth(g_DepthMoves.data(), static_cast<int32_t>(g_DepthMoves.size()));
  }
  InstanceDepthChangeList.Clear();
}

#pragma once
// Instance lifecycle as the game asks for it: creation with Pre-Create and Create, copies,
// destruction (events now, removal later), object changes, (de)activation through the pending
// activation list, the cached active and deactivated lists, and the list update between phases.
#include <cstdint>

struct CInstance;
struct CRoomClass;

CInstance* Instance_Create(int32_t object, float x, float y);
// Instance_Create with speed and then direction set before Pre-Create and Create run.
CInstance* Instance_CreateMoving(int32_t object, float x, float y, float speed, float direction);
CInstance* Instance_CreateDepth(int32_t object, float x, float y, int32_t depth);
CInstance* Instance_CreateLayerId(int32_t object, float x, float y, int32_t layerId);
CInstance* Instance_CreateLayerName(int32_t object, float x, float y, const char* layerName);
// instance_copy core: a copy of self with a new id; Pre-Create and Create when runEvents.
CInstance* Instance_Copy(CInstance* self, bool runEvents);
void Instance_Destroy(CInstance* instance);
void Instance_DestroyTargets(CInstance* self, CInstance* other, int32_t target, bool runEvents);
void Instance_DestroyAtPosition(float x, float y);
void Instance_ChangeObject(CInstance* instance, int32_t object, bool runEvents);
void Instance_ChangeAtPosition(float x, float y, int32_t object, bool runEvents);
// Deactivation and reactivation: the bit now, the list move at the next list update.
void Instance_SetActive(CInstance* instance, bool active);

struct InstanceCache {
  CInstance** items = nullptr;
  int32_t count = 0;
  int32_t capacity = 0;
};
using InstanceCacheCallback = void (*)(CInstance* instance, void* context);
// The cached lists of the current room; a callback is called for each instance put in the list.
const InstanceCache* ActiveInstanceCache_Get(InstanceCacheCallback callback = nullptr, void* context = nullptr);
const InstanceCache* DeactivatedInstanceCache_Get(InstanceCacheCallback callback = nullptr, void* context = nullptr);

// The list update after a step phase and at room end: the activation, object and depth changes
// events asked for, made in the room's own lists.
void Instance_UpdateActiveLists(CRoomClass* room);

// Start-up state: pending removals, caches.
void RunInstance_Reset();

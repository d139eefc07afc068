#include "runner/Object/PerformEvent.h"

#include "runner/Code/Error.h"
#include "runner/Code/ErrorState.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/EventRunCode.h"
#include "runner/Object/Object.h"
#include "runner/Object/ObjectEvent.h"
#include "runner/Room/CRoom.h"
#include "runner/Run/Run_Requests.h"
#include "runner/Script/Script.h"
#include "runner/Timeline/Timeline.h"
#include "runner/Code/ErrorReporting.h"

EventDispatchState g_EventState;

namespace {

enum IteratorMode { kDone = 0, kSingle = 1, kRoomList = 2, kObject = 3 };

bool RoomChangePending() { return NewRoomRequest != ROOM_REQUEST_NONE; }

InstanceList* ActiveList(CRoomClass* room) { return room != nullptr ? &room->active : nullptr; }

// Which events may still run for an instance.
bool GateAllows(const CInstance* instance, int32_t type) {
  if (type == EVENT_CLEANUP) return !g_ErrorState.pending;
  if (!RoomChangePending()) return true;
  const bool persistentInstance = instance != nullptr && (instance->instanceFlags & INSTANCE_PERSISTENT) != 0;
  const bool persistentRoom = CurrentRoom != nullptr && CurrentRoom->persistent;
  if (!persistentInstance && !persistentRoom) return false;
  return type == EVENT_CREATE || type == EVENT_PRECREATE || type == EVENT_DESTROY || type == EVENT_ALARM ||
         type == EVENT_OTHER;
}

void ExecuteScript(int32_t script, CInstance* self, CInstance* other) {
  RValue result{};
  Script_Execute(script, self, other, 0, &result, nullptr);
  RValue_Free(&result);
}

}  // namespace

void PerformEvent_ResetState() { g_EventState = EventDispatchState{}; }

void PerformEvent(CInstance* self, CInstance* other, int32_t objectIndex, int32_t type, int32_t subtype) {
  CObjectClass* object = Object_FindByIndex(objectIndex);
  if (object == nullptr) return;
  CObjectEvent* event = object->FindEvent(type, subtype);
  if (event == nullptr) return;
  if (++g_EventState.depth > kPerformEventDepthLimit) {
    Error_ReportRuntime("PerformEvent recursion depth failure - check for infinite loops, check objects for parenting",
                        true);
    --g_EventState.depth;
    return;
  }
  const int32_t savedObject = g_EventState.object;
  const int32_t savedType = g_EventState.type;
  const int32_t savedNumber = g_EventState.number;
  g_EventState.type = type;
  g_EventState.object = event->owner;
  g_EventState.number = subtype;
  Event_RunCode(event, self, other);
  --g_EventState.depth;
  g_EventState.object = savedObject;
  g_EventState.type = savedType;
  g_EventState.number = savedNumber;
}

void PerformEventChecked(CInstance* self, CInstance* other, int32_t objectIndex, int32_t type, int32_t subtype) {
  if (!GateAllows(self, type)) return;
  PerformEvent(self, other, objectIndex, type, subtype);
}

void PerformEventForInstance(CInstance* instance, CInstance* other, int32_t type, int32_t subtype) {
  if (instance == nullptr) return;
  PerformEventChecked(instance, other, instance->object_index, type, subtype);
}

void PerformEventForAll(int32_t type, int32_t subtype) {
  if (RoomChangePending()) return;
  InstanceList* list = ActiveList(CurrentRoom);
  if (list == nullptr) return;
  for (CInstance* instance = list->first; instance != nullptr;) {
    CInstance* following = instance->next;
    if (instance->Alive() && GateAllows(instance, type)) {
      PerformEvent(instance, instance, instance->object_index, type, subtype);
    }
    instance = following;
  }
}

void PerformEventForEventList(int32_t type, int32_t subtype) {
  const ObjectEventList* list = ObjectEventLists_Get(type, subtype);
  const uint64_t stamp = InstancePassCounter++;
  if (list == nullptr) return;
  for (int32_t i = 0; i < list->count; ++i) {
    CObjectClass* object = Object_FindByIndex(list->objects[i]);
    if (object == nullptr) continue;
    // Lists are not changed while a phase runs (moves wait for the list update), so the node
    // after the current one is still valid once its event has run.
    for (ObjectInstanceNode* node = object->ownInstances.first; node != nullptr; node = node->next) {
      CInstance* instance = node->instance;
      if (!instance->Alive() || instance->creationStamp > stamp) continue;
      PerformEventForInstance(instance, instance, type, subtype);
    }
  }
}

void TimeLine_RunMoment(CInstance* self, CInstance* other, int32_t timeline, int32_t moment) {
  if (RoomChangePending()) return;
  uintptr_t word = 0;
  int32_t time = 0;
  if (!TimeLine_GetMoment(timeline, moment, &word, &time) || word == 0) return;
  const int32_t savedObject = g_EventState.object;
  const int32_t savedType = g_EventState.type;
  const int32_t savedNumber = g_EventState.number;
  g_EventState.object = timeline;
  g_EventState.type = EVENT_TIMELINE_MOMENT;
  g_EventState.number = time;
  if ((word & 1u) != 0) {
    ExecuteScript(static_cast<int32_t>(word >> 1), self, other);
  } else {
    Event_RunCode(reinterpret_cast<CObjectEvent*>(word), self, other);
  }
  g_EventState.object = savedObject;
  g_EventState.type = savedType;
  g_EventState.number = savedNumber;
}

void Event_Inherited(CInstance* self, CInstance* other) {
  const CObjectClass* owner = Object_FindByIndex(g_EventState.object);
  if (owner == nullptr) return;
  PerformEventChecked(self, other, owner->parentIndex, g_EventState.type, g_EventState.number);
}

KW_BUILTIN(F_event_inherited) { Event_Inherited(self, other); }

void PerformEvent_GetErrorContext(ErrorReportContext* out) {
  out->eventType = g_EventState.type;
  out->eventNumber = g_EventState.number;
  out->eventObject = g_EventState.object;
  out->eventAction = 0;
}

// ---- InstanceIterator --------------------------------------------------------------------

void InstanceIterator::Init(int32_t targetValue, CInstance* selfInstance, CInstance* otherInstance, bool) {
  target = targetValue;
  self = selfInstance;
  other = otherInstance;
  object = nullptr;
  node = nullptr;
  roomInstance = nullptr;
  single = nullptr;
  stage = 0;
  pendingIndex = 0;
  mode = kDone;
  if (target == -1 || target == -2) {
    single = target == -1 ? self : other;
    mode = kSingle;
  } else if (target == -3) {
    InstanceList* list = ActiveList(CurrentRoom);
    roomInstance = list != nullptr ? list->first : nullptr;
    mode = kRoomList;
  } else if (target >= 100000) {
    single = InstanceIdMap_Find(target);
    mode = kSingle;
  } else if (target >= 0) {
    object = Object_FindByIndex(target);
    if (object == nullptr) return;
    mode = kObject;
    node = object->allInstances.first;
    if (node == nullptr) stage = 1;
  }
}

CInstance* InstanceIterator::Current() {
  switch (mode) {
    case kSingle:
      return single;
    case kRoomList:
      return roomInstance;
    case kObject:
      break;
    default:
      return nullptr;
  }
  if (stage == 0) return node != nullptr ? node->instance : nullptr;
  for (;;) {
    InstancePendingList& list = stage == 1 ? InstanceReRegistrationList : InstanceActivationList;
    while (pendingIndex < list.count) {
      CInstance* candidate = list.items[pendingIndex];
      if (candidate != nullptr && candidate->object_index == target) return candidate;
      ++pendingIndex;
    }
    if (stage == 2) {
      mode = kDone;
      return nullptr;
    }
    stage = 2;
    pendingIndex = 0;
  }
}

void InstanceIterator::Next() {
  switch (mode) {
    case kSingle:
      single = nullptr;
      mode = kDone;
      return;
    case kRoomList:
      if (roomInstance != nullptr) roomInstance = roomInstance->next;
      return;
    case kObject:
      break;
    default:
      return;
  }
  if (stage == 0) {
    node = node != nullptr ? node->next : nullptr;
    if (node == nullptr || node->instance == nullptr) {
      stage = 1;
      pendingIndex = 0;
    }
    return;
  }
  ++pendingIndex;
}

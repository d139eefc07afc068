#include "runner/Object/PerformEvent.h"

#include <algorithm>
#include <functional>

#include "runner/Code/CCode.h"
#include "runner/Code/CompiledCode.h"
#include "runner/Code/Error.h"
#include "runner/Code/ErrorState.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Code/Variable_Registry.h"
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

// The flag word the gate reads. Code run with the global object as self (room creation code of an
// object-model game, the game-end scripts) has no instance behind it, so no flags to read.
uint32_t GateFlags(const CInstance* instance) {
  return Variable_IsInstance(instance) ? instance->instanceFlags : 0;
}

// Which events may still run for an instance.
[[gnu::always_inline]] inline bool GateAllows(const CInstance* instance, int32_t type) {
  // An instance whose Create never ran holds none of what its Clean Up releases.
  if (type == EVENT_CLEANUP) return !g_ErrorState.pending && (GateFlags(instance) & INSTANCE_CREATE_GATED) == 0;
  if (!RoomChangePending()) return true;
  const bool persistentInstance = (GateFlags(instance) & INSTANCE_PERSISTENT) != 0;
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

// Runs an event already found for self: the nesting limit, then the unit with the event globals
// set to it and restored afterwards. A null event runs nothing.
[[gnu::always_inline]] inline void RunFoundEvent(CObjectEvent* event, CInstance* self, CInstance* other, int32_t type,
                                                 int32_t subtype) {
  if (event == nullptr) return;
  // The globals go as one record, read and written whole: cheaper per event than field by field.
  const EventDispatchState saved = g_EventState;
  if (saved.depth + 1 > kPerformEventDepthLimit) {
    ++g_EventState.depth;
    Error_ReportRuntime("PerformEvent recursion depth failure - check for infinite loops, check objects for parenting",
                        true);
    --g_EventState.depth;
    return;
  }
  g_EventState = EventDispatchState{type, subtype, event->owner, saved.depth + 1};
  Event_RunCode(event, self, other);
  g_EventState = saved;
}

// An object's event in a step phase, looked up once for all its instances.
struct PhaseEvent {
  EventDispatchState inside;  // the event globals while its units run
  CObjectEvent* event;
  // The unit's compiled event function; null when each instance takes the general run (no
  // event, another kind of unit, or past the nesting limit, which the general run reports).
  CompiledEventFunction function;
  uint32_t version;  // ObjectEventTablesVersion when looked up
};

// Out of line: the record stays in memory and the loop copies `inside` as one piece.
[[gnu::noinline]] void LookUpPhaseEvent(PhaseEvent& found, const CObjectClass* object, int32_t type, int32_t subtype,
                                        int32_t outerDepth) {
  found.event = object->FindEvent(type, subtype);
  found.inside = EventDispatchState{type, subtype, found.event != nullptr ? found.event->owner : -1, outerDepth + 1};
  found.function = found.event != nullptr && outerDepth + 1 <= kPerformEventDepthLimit
                       ? Code_EventFunction(found.event->code)
                       : nullptr;
  found.version = ObjectEventTablesVersion;
}

// One object's instances in a step phase (those `want` picks). While the units of a compiled
// event function run one after another, the event globals and the action relative flag keep the
// event's values between them, and go back to their outer values before anything else runs (a
// filter, an instance's general run, the next object): each unit leaves them as it found them.
template <bool kFiltered, typename Want>
void PerformForObject(const CObjectClass* object, int32_t objectIndex, int32_t type, int32_t subtype, uint64_t stamp,
                      Want& want) {
  const EventDispatchState outer = g_EventState;
  const uint8_t outerFlag = ActionRelativeFlag;
  bool entered = false;
  auto leave = [&] {
    if (!entered) return;
    g_EventState = outer;
    ActionRelativeFlag = outerFlag;
    entered = false;
  };
  PhaseEvent found;
  LookUpPhaseEvent(found, object, type, subtype, outer.depth);
  // Lists are not changed while a phase runs (moves wait for the list update), so the node
  // after the current one is still valid once its event has run.
  // Instance records lie far apart in memory and an event body is short: ask for the record
  // sixteen nodes ahead (the flag word the walk reads and the position block bodies mostly use),
  // so that enough are on their way to hide the wait for each (three ahead still waited on
  // every record).
  constexpr int kAhead = 16;
  ObjectInstanceNode* ahead = object->ownInstances.first;
  for (int k = 0; k < kAhead && ahead != nullptr; ++k) ahead = ahead->next;
  for (ObjectInstanceNode* node = object->ownInstances.first; node != nullptr; node = node->next) {
    CInstance* instance = node->instance;
    if (ahead != nullptr) {
      __builtin_prefetch(&ahead->instance->instanceFlags);
      __builtin_prefetch(&ahead->instance->y);
      ahead = ahead->next;
    }
    if (!instance->Alive() || instance->creationStamp > stamp) continue;
    if constexpr (kFiltered) {
      leave();
      if (!want(instance)) continue;
    }
    if (instance->object_index != objectIndex) {
      // Changed object during the phase: it still sits here until the list update, and runs
      // the event of its new object.
      leave();
      PerformEventForInstance(instance, instance, type, subtype);
      continue;
    }
    if (!GateAllows(instance, type)) continue;
    if (found.version != ObjectEventTablesVersion) LookUpPhaseEvent(found, object, type, subtype, outer.depth);
    if (found.function == nullptr) {
      leave();
      RunFoundEvent(found.event, instance, instance, type, subtype);
      continue;
    }
    g_EventState = found.inside;
    ActionRelativeFlag = 0;
    entered = true;
    Code_RunEventFunction(found.function, instance, instance);
  }
  leave();
}

// A step phase over the (type, subtype) event list, for the instances `want` picks.
template <bool kFiltered, typename Want>
void PerformPhase(int32_t type, int32_t subtype, uint64_t stamp, Want want) {
  const ObjectEventList* list = ObjectEventLists_Get(type, subtype);
  if (list == nullptr) return;
  for (int32_t i = 0; i < list->count;) {
    const int32_t objectIndex = list->objects[i];
    const CObjectClass* object = Object_FindByIndex(objectIndex);
    if (object != nullptr) PerformForObject<kFiltered>(object, objectIndex, type, subtype, stamp, want);
    if (i < list->count && list->objects[i] == objectIndex) {
      ++i;
      continue;
    }
    // A unit rebuilt the lists (a new parent, a cleared event): go on after this object in the
    // list as it is now, which is in ascending index order, so that none runs twice or is missed.
    i = 0;
    while (i < list->count && list->objects[i] <= objectIndex) ++i;
  }
}

}  // namespace

void PerformEvent_ResetState() { g_EventState = EventDispatchState{}; }

void PerformEvent(CInstance* self, CInstance* other, int32_t objectIndex, int32_t type, int32_t subtype) {
  CObjectClass* object = Object_FindByIndex(objectIndex);
  if (object == nullptr) return;
  RunFoundEvent(object->FindEvent(type, subtype), self, other, type, subtype);
}

void PerformEvent_NoteCreateGate(CInstance* instance) {
  if (instance == nullptr) return;
  if (GateAllows(instance, EVENT_CREATE)) {
    instance->instanceFlags &= ~INSTANCE_CREATE_GATED;
  } else {
    instance->instanceFlags |= INSTANCE_CREATE_GATED;
  }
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
  PerformPhase<false>(type, subtype, InstancePassCounter++, [](CInstance*) { return true; });
}

void PerformEventForEventList(int32_t type, int32_t subtype, uint64_t stamp,
                              bool (*want)(CInstance* instance, void* context), void* context) {
  PerformPhase<true>(type, subtype, stamp, [want, context](CInstance* instance) { return want(instance, context); });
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
  out->room = CurrentRoomIndex;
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
  listed.clear();
  listedFound = false;
  if (target == -1 || target == -2) {
    // The global object or a struct as self or other is no instance: nothing to walk.
    single = Variable_AsInstance(target == -1 ? self : other);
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
      // A pending entry may also sit in the object's lists (deactivated and reactivated in one
      // step) or on both pending lists: each instance is a candidate once.
      if (candidate != nullptr && candidate->object_index == target &&
          (stage == 1 || !InstanceReRegistrationList.Contains(candidate)) && !Listed(candidate)) {
        return candidate;
      }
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

// One walk over the object's list for all candidates: asking the list for each of them costs the
// list's length every time (thousands pending activation in a step). Callers change no object list
// while they walk.
bool InstanceIterator::Listed(const CInstance* candidate) {
  if (!listedFound) {
    listedFound = true;
    std::vector<const CInstance*> pending;
    for (const InstancePendingList* list : {&InstanceReRegistrationList, &InstanceActivationList}) {
      for (int32_t k = 0; k < list->count; ++k) {
        if (list->items[k] != nullptr && list->items[k]->object_index == target) pending.push_back(list->items[k]);
      }
    }
    const std::less<const CInstance*> before;
    std::sort(pending.begin(), pending.end(), before);
    for (const ObjectInstanceNode* n = object->allInstances.first; n != nullptr; n = n->next) {
      if (std::binary_search(pending.begin(), pending.end(), n->instance, before)) listed.push_back(n->instance);
    }
    std::sort(listed.begin(), listed.end(), before);
  }
  return std::binary_search(listed.begin(), listed.end(), candidate, std::less<const CInstance*>());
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

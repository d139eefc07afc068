#pragma once
// Event dispatch: running one event with its nesting limit, the room-change gate, running an event
// for one instance, for the room and for a step phase, time-line moments, event_inherited, and the
// walk over the instances a target value names.
#include <cstdint>
#include <vector>

struct CInstance;
struct CObjectClass;
struct ObjectInstanceNode;
struct ErrorReportContext;
struct RValue;

// The globals that tell running code which event it is in (event_type, event_number,
// event_object) and how many PerformEvent calls are in progress.
struct EventDispatchState {
  int32_t type = 0;
  int32_t number = 0;
  int32_t object = 0;
  int32_t depth = 0;
};
extern EventDispatchState g_EventState;

constexpr int32_t kPerformEventDepthLimit = 32;

void PerformEvent(CInstance* self, CInstance* other, int32_t objectIndex, int32_t type, int32_t subtype);
// Before a new instance's creation events: marks it when the room-change gate will hold its Create
// back, so that it runs no Clean Up either; a Create that will run clears the mark.
void PerformEvent_NoteCreateGate(CInstance* instance);
void PerformEventChecked(CInstance* self, CInstance* other, int32_t objectIndex, int32_t type, int32_t subtype);
void PerformEventForInstance(CInstance* instance, CInstance* other, int32_t type, int32_t subtype);
void PerformEventForAll(int32_t type, int32_t subtype);
// A step phase: advances InstancePassCounter, then for each object of the (type, subtype) event list
// runs the event for its own alive instances created before the phase.
void PerformEventForEventList(int32_t type, int32_t subtype);
// The same walk for the instances `want` picks (asked after the alive and creation checks), among
// those created before `stamp` (a value taken from InstancePassCounter++; phases that belong
// together share one).
void PerformEventForEventList(int32_t type, int32_t subtype, uint64_t stamp,
                              bool (*want)(CInstance* instance, void* context), void* context);
void TimeLine_RunMoment(CInstance* self, CInstance* other, int32_t timeline, int32_t moment);
// The parent object's version of the running event.
void Event_Inherited(CInstance* self, CInstance* other);
// The built-in event_inherited (registered by the function families).
void F_event_inherited(RValue* result, CInstance* self, CInstance* other, int argc, RValue* args);

// Fills the event fields of an error report from the running event.
void PerformEvent_GetErrorContext(ErrorReportContext* out);

// Walk over the instances of a target: -1 self, -2 other, -3 the room's active list, 100000+ an
// id, else an object with its descendants (then the pending re-registration and activation lists
// for exact matches). Candidates may be dead or deactivated: callers skip those.
struct InstanceIterator {
  void Init(int32_t target, CInstance* self, CInstance* other, bool includeDeactivated);
  CInstance* Current();
  void Next();

  int32_t target = -4;
  CInstance* self = nullptr;
  CInstance* other = nullptr;
  CObjectClass* object = nullptr;
  ObjectInstanceNode* node = nullptr;
  CInstance* roomInstance = nullptr;
  CInstance* single = nullptr;
  int32_t stage = 0;
  int32_t pendingIndex = 0;
  int32_t mode = 0;  // 0 done, 1 single, 2 room list, 3 object
  // The pending candidates the object's list holds as well, sorted; found at the first one asked.
  std::vector<const CInstance*> listed;
  bool listedFound = false;

 private:
  bool Listed(const CInstance* candidate);
};

void PerformEvent_ResetState();

/*
 * Builds small object trees, spawns instances, fires events at them and compares the recorded runs
 * with an expected log. The third value of Ev(type, number, code) picks the entry in actions that
 * serves as that event's body. A log record holds event type, event number, self id, other id and
 * the index of the object that owns the code. The record is written before the action runs, so
 * nested events show up in call order. Dispatch state, the room request, the relative flag, the
 * error state and the code seams are globals, and several tests put them back by hand. The later
 * tests cover phases over event lists and InstanceIterator walks, including instances whose
 * activation or object change is still pending.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "runner/Code/CCode.h"
#include "runner/Code/CodeSeams.h"
#include "runner/Code/CompiledCode.h"
#include "runner/Code/ErrorState.h"
#include "runner/Object/EventRunCode.h"
#include "runner/Object/ObjectEvent.h"
#include "runner/Object/EventRecorder.h"
#include "runner/Run/Run_Instance.h"
#include "runner/Runner/Subsystems.h"

using PerformEventTest = EventRecorderTest;

namespace perform_event_test {
constexpr int kStep = EVENT_STEP;

// Obj takes a name and a parent index, where -1 means no parent, and indices follow list order.
// Spawn(1) makes a child, yet the last field of the record is 0, because the event object is the
// owner of the code and not the object of the instance.
TEST_F(PerformEventTest, InheritedStepRunsParentCodeWithParentAsEventObject) {
  LoadAndBuild({Obj("parent", -1, {Ev(kStep, 0, 1)}), Obj("child", 0)});
  CInstance* c = Spawn(1);
  PerformEventForInstance(c, c, kStep, 0);
  EXPECT_EQ(log, (std::vector<EventRecord>{{kStep, 0, c->id, c->id, 0}}));
  // The globals are restored after the event.
  EXPECT_EQ(g_EventState.depth, 0);
  EXPECT_EQ(g_EventState.object, 0);
}

// Each lookup has to start from the object whose code is running. If it started from the
// instance's own object, the call made by parent would find parent again, and the log would repeat
// 1 instead of going 2, 1, 0.
TEST_F(PerformEventTest, EventInheritedClimbsOneAncestorPerCall) {
  // grand (0) <- parent (1) <- child (2); every level calls event_inherited.
  LoadAndBuild({Obj("grand", -1, {Ev(kStep, 0, 0)}), Obj("parent", 0, {Ev(kStep, 0, 1)}),
                Obj("child", 1, {Ev(kStep, 0, 2)})});
  actions[1] = [](CInstance* s, CInstance* o) { Event_Inherited(s, o); };
  actions[2] = [](CInstance* s, CInstance* o) { Event_Inherited(s, o); };
  actions[0] = [](CInstance* s, CInstance* o) { Event_Inherited(s, o); };  // no ancestor: nothing
  CInstance* c = Spawn(2);
  PerformEventForInstance(c, c, kStep, 0);
  EXPECT_EQ(log, (std::vector<EventRecord>{{kStep, 0, c->id, c->id, 2}, {kStep, 0, c->id, c->id, 1},
                                           {kStep, 0, c->id, c->id, 0}}));
}

TEST_F(PerformEventTest, EventInheritedFromInheritedEventSkipsToTheOwnersParent) {
  // child (2) has no own Step: it runs parent's (1) code; event_inherited there reaches grand (0).
  LoadAndBuild({Obj("grand", -1, {Ev(kStep, 0, 0)}), Obj("parent", 0, {Ev(kStep, 0, 1)}), Obj("child", 1)});
  // While this action runs, the event object is 1 although the instance is of object 2. Climbing
  // from 2 would land on parent's Step a second time; climbing from 1 gives the expected 1, then
  // 0.
  actions[1] = [](CInstance* s, CInstance* o) { Event_Inherited(s, o); };
  CInstance* c = Spawn(2);
  PerformEventForInstance(c, c, kStep, 0);
  EXPECT_EQ(log, (std::vector<EventRecord>{{kStep, 0, c->id, c->id, 1}, {kStep, 0, c->id, c->id, 0}}));
}

TEST_F(PerformEventTest, RecursionDeeperThan32ReportsAndDoesNotRunTheInnermost) {
  LoadAndBuild({Obj("chain", -1, {Ev(EVENT_DESTROY, 0, 3)})});
  CInstance* a = Spawn(0);
  // The event fires itself without an end condition, so only the depth limit stops it.
  // PerformEvent takes the object index before the event type, unlike PerformEventForInstance,
  // which takes none.
  actions[3] = [](CInstance* s, CInstance* o) { PerformEvent(s, o, 0, EVENT_DESTROY, 0); };
  PerformEvent(a, a, 0, EVENT_DESTROY, 0);
  // The outermost call and 31 nested ones run; the 33rd reports the error instead of running its
  // code. Every level then unwinds, which brings depth back to 0.
  EXPECT_EQ(log.size(), 32u);
  EXPECT_EQ(g_EventState.depth, 0);
  EXPECT_NE(consoles.Main().find("PerformEvent recursion depth failure - check for infinite loops, check objects "
                                 "for parenting"),
            std::string::npos)
      << consoles.Main();
  EXPECT_TRUE(g_ErrorState.reported);
}

TEST_F(PerformEventTest, ErrorReportNamesTheRunningEvent) {
  Runner_InstallWorldIntoCode();
  LoadAndBuild({Obj("obj_reporter", -1, {Ev(EVENT_ALARM, 3, 4)})});
  ErrorReportContext seen;
  // The context has to be read from inside the alarm, since it describes the event in progress and
  // the event globals are restored once it returns.
  actions[4] = [&seen](CInstance*, CInstance*) { Code_Seams().getContext(&seen); };
  CInstance* a = Spawn(0);
  PerformEventForInstance(a, a, EVENT_ALARM, 3);
  EXPECT_EQ(seen.eventType, EVENT_ALARM);
  EXPECT_EQ(seen.eventNumber, 3);
  EXPECT_EQ(seen.eventObject, 0);
  EXPECT_STREQ(Code_Seams().objectName(0), "obj_reporter");
  // The seams are shared state, so the installed ones must not outlive the test. The checks above
  // use EXPECT, which carries on after a failure, so this reset is still reached.
  Code_ResetSeams();
}

struct GateCase {
  // Becomes the suffix of the generated test name, so it must be unique in the suite and hold only
  // characters GoogleTest accepts there.
  const char* name;
  int type;
  bool persistentInstance;
  bool persistentRoom;
  // Expected outcome with a room change pending: true means exactly one log record, false means
  // none.
  bool runs;
};

class PerformEventGateTest : public EventRecorderTest, public ::testing::WithParamInterface<GateCase> {};

// A pending room change holds back Step and Draw in the cases below even when the instance or room
// is persistent. Create runs if either of the two is persistent and is dropped if neither is,
// while CleanUp runs with neither.
TEST_P(PerformEventGateTest, PendingRoomChangeFiltersEvents) {
  const GateCase& g = GetParam();
  LoadAndBuild({Obj("o", -1, {Ev(g.type, 0, 5)})});
  CInstance* a = Spawn(0);
  if (g.persistentInstance) a->instanceFlags |= INSTANCE_PERSISTENT;
  room->persistent = g.persistentRoom;
  // Requested only after the instance exists and its flags are set, so the event fired next is the
  // one that meets the gate. Elsewhere in these tests -1 stands for no request.
  NewRoomRequest = 3;
  PerformEventForInstance(a, a, g.type, 0);
  EXPECT_EQ(log.size(), g.runs ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Gate, PerformEventGateTest,
    ::testing::Values(GateCase{"StepPlain", EVENT_STEP, false, false, false},
                      GateCase{"StepPersistentInstance", EVENT_STEP, true, false, false},
                      GateCase{"CreatePlain", EVENT_CREATE, false, false, false},
                      GateCase{"CreatePersistentInstance", EVENT_CREATE, true, false, true},
                      GateCase{"CreatePersistentRoom", EVENT_CREATE, false, true, true},
                      GateCase{"PreCreatePersistentRoom", EVENT_PRECREATE, false, true, true},
                      GateCase{"DestroyPersistentInstance", EVENT_DESTROY, true, false, true},
                      GateCase{"AlarmPersistentRoom", EVENT_ALARM, false, true, true},
                      GateCase{"OtherPersistentInstance", EVENT_OTHER, true, false, true},
                      GateCase{"DrawPersistentRoom", EVENT_DRAW, false, true, false},
                      GateCase{"CleanUpPlain", EVENT_CLEANUP, false, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The same call is made twice and only the pending flag differs, so the single record at the end
// can come only from the second call.
TEST_F(PerformEventTest, CleanUpDoesNotRunWhileAnErrorIsPending) {
  LoadAndBuild({Obj("o", -1, {Ev(EVENT_CLEANUP, 0, 6)})});
  CInstance* a = Spawn(0);
  g_ErrorState.pending = true;
  PerformEventChecked(a, a, 0, EVENT_CLEANUP, 0);
  EXPECT_TRUE(log.empty());
  g_ErrorState.pending = false;
  PerformEventChecked(a, a, 0, EVENT_CLEANUP, 0);
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(PerformEventTest, ForAllStopsStepAfterARoomChangeRequest) {
  LoadAndBuild({Obj("o", -1, {Ev(kStep, 0, 7)})});
  CInstance* a = Spawn(0, 0);
  CInstance* b = Spawn(0, 1);
  // The instance at depth 0 is visited before the one at depth 1. Its unit leaves a room request
  // behind, and the walk must notice this before it reaches the second instance.
  actions[7] = [](CInstance*, CInstance*) { NewRoomRequest = 2; };
  PerformEventForAll(kStep, 0);
  EXPECT_EQ(log, (std::vector<EventRecord>{{kStep, 0, a->id, a->id, 0}}));
  (void)b;
}

TEST_F(PerformEventTest, ForAllDoesNothingWhileARoomChangeIsPendingOrWithoutARoom) {
  LoadAndBuild({Obj("o", -1, {Ev(EVENT_OTHER, 4, 8)})});
  Spawn(0);
  NewRoomRequest = 5;
  PerformEventForAll(EVENT_OTHER, 4);
  // Clears the request so that the missing room is the only thing left to stop the second call;
  // otherwise the first condition would hide the second.
  NewRoomRequest = -1;
  Room_SetCurrent(-1, nullptr);  // no room running
  PerformEventForAll(EVENT_OTHER, 4);
  EXPECT_TRUE(log.empty());
}

// The deepest instance is spawned first, so creation order would give a different log. Visits go
// by ascending depth, -5 before 5, and the dead instance at depth 1 would have come between them.
TEST_F(PerformEventTest, ForAllVisitsAliveInstancesInDepthOrder) {
  LoadAndBuild({Obj("o", -1, {Ev(EVENT_OTHER, 10, 9)})});
  CInstance* deep = Spawn(0, 5);
  CInstance* dead = Spawn(0, 1);
  CInstance* front = Spawn(0, -5);
  dead->instanceFlags |= INSTANCE_DEAD;
  PerformEventForAll(EVENT_OTHER, 10);
  EXPECT_EQ(log, (std::vector<EventRecord>{{EVENT_OTHER, 10, front->id, front->id, 0},
                                           {EVENT_OTHER, 10, deep->id, deep->id, 0}}));
}

TEST_F(PerformEventTest, StepPhaseWalksEventListsAndSkipsInstancesCreatedDuringIt) {
  LoadAndBuild({Obj("parent", -1, {Ev(kStep, 0, 10)}), Obj("child", 0), Obj("idle")});
  CInstance* p = Spawn(0);
  CInstance* c = Spawn(1);
  Spawn(2);
  CInstance* born = nullptr;
  actions[10] = [&born](CInstance*, CInstance*) {
    // The guard limits the two units of the first phase to one newcomer. Without it both would
    // spawn one, and the second phase would log 4 runs instead of 3.
    if (born == nullptr) born = current->Spawn(0);
  };
  PerformEventForEventList(kStep, 0);
  EXPECT_EQ(log, (std::vector<EventRecord>{{kStep, 0, p->id, p->id, 0}, {kStep, 0, c->id, c->id, 0}}));
  log.clear();
  PerformEventForEventList(kStep, 0);
  EXPECT_EQ(log.size(), 3u);  // the newcomer takes part from the next phase on
}

TEST_F(PerformEventTest, WithoutTimeLinesAMomentRunsNothing) {
  // The object has a Step event so that an event run by mistake would leave a record; with no
  // events at all, the empty log would prove nothing.
  LoadAndBuild({Obj("o", -1, {Ev(kStep, 0, 12)})});
  CInstance* a = Spawn(0);
  g_EventState.type = kStep;
  TimeLine_RunMoment(a, a, 4, 0);
  TimeLine_RunMoment(a, a, 0, 0);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(g_EventState.type, kStep) << "the event globals stay";
}

TEST_F(PerformEventTest, EventRunCodeClearsTheRelativeFlagForTheCall) {
  LoadAndBuild({Obj("o", -1, {Ev(kStep, 0, 11)})});
  // Static, so the lambda can write it without a capture. It starts at -1 to tell an action that
  // never ran from one that saw the flag cleared to 0.
  static int seenInside = -1;
  ActionRelativeFlag = 1;
  actions[11] = [](CInstance*, CInstance*) { seenInside = ActionRelativeFlag; };
  CInstance* a = Spawn(0);
  PerformEventForInstance(a, a, kStep, 0);
  // Copied before the flag is put back to 0, so the checks below still see what the event left
  // behind.
  const uint8_t after = ActionRelativeFlag;
  ActionRelativeFlag = 0;
  EXPECT_EQ(seenInside, 0);
  EXPECT_EQ(after, 1);
}

// ---- step phases ---------------------------------------------------------------------------

// What a unit saw of the globals while it ran.
struct SeenGlobals {
  int type;
  int number;
  int object;
  int depth;
  int relative;
  // Lets whole vectors of snapshots be compared with EXPECT_EQ.
  bool operator==(const SeenGlobals&) const = default;
};
// GoogleTest uses this to print the fields when a comparison fails.
std::ostream& operator<<(std::ostream& os, const SeenGlobals& g) {
  return os << "{" << g.type << "," << g.number << "," << g.object << "," << g.depth << "," << g.relative << "}";
}
// Takes the values at the moment of the call, so a call inside a unit gives its view and a call
// after the phase gives the outer one. All five fields are int, so a swapped order here would
// still compile.
SeenGlobals Now() {
  return {g_EventState.type, g_EventState.number, g_EventState.object, g_EventState.depth, ActionRelativeFlag};
}

TEST_F(PerformEventTest, StepPhaseRunsEachUnitWithTheEventGlobalsAndPutsTheOuterOnesBack) {
  LoadAndBuild({Obj("parent", -1, {Ev(kStep, 2, 20)}), Obj("child", 0), Obj("own", -1, {Ev(kStep, 2, 21)})});
  static std::vector<SeenGlobals> seen;
  // Static storage survives a repeated run of the test in the same process, so old entries are
  // dropped first.
  seen.clear();
  // Each unit leaves the relative flag set: the next one still starts with it cleared.
  auto unit = [](CInstance*, CInstance*) {
    seen.push_back(Now());
    ActionRelativeFlag = 1;
  };
  actions[20] = unit;
  actions[21] = unit;
  Spawn(0);
  Spawn(1);
  Spawn(1);
  Spawn(2);
  // Values the phase itself would not produce, so a failed restore shows up. Depth 4 here becomes
  // 5 inside each unit and must not add up from one unit to the next.
  const EventDispatchState outer{EVENT_OTHER, 9, 2, 4};
  g_EventState = outer;
  ActionRelativeFlag = 1;
  PerformEventForEventList(kStep, 2);
  // The instance of parent and the two of child all report event object 0, since they run the same
  // inherited code; only the instance of the third object reports 2.
  EXPECT_EQ(seen, (std::vector<SeenGlobals>{{kStep, 2, 0, 5, 0}, {kStep, 2, 0, 5, 0}, {kStep, 2, 0, 5, 0},
                                            {kStep, 2, 2, 5, 0}}));
  EXPECT_EQ(Now(), (SeenGlobals{EVENT_OTHER, 9, 2, 4, 1}));
  ActionRelativeFlag = 0;
}

TEST_F(PerformEventTest, StepPhaseRunsTheNewObjectsEventForAnInstanceThatChangedObjectDuringIt) {
  LoadAndBuild({Obj("first", -1, {Ev(kStep, 0, 22)}), Obj("second", -1, {Ev(kStep, 0, 23)})});
  CInstance* a = Spawn(0);
  CInstance* b = Spawn(0);
  actions[22] = [b](CInstance* self, CInstance*) {
    // The object changes at once while the list entry stays where it was. The phase therefore has
    // to look up the event through the instance's current object and not through the list it is
    // walking.
    if (self != b) b->SetObjectDeferred(1);
  };
  PerformEventForEventList(kStep, 0);
  // b still sits in the first object's list until the list update, and runs the second's event
  // there, once.
  EXPECT_EQ(log, (std::vector<EventRecord>{{kStep, 0, a->id, a->id, 0}, {kStep, 0, b->id, b->id, 1}}));
  // No list update runs in this test, so the deferred move is finished by hand, and the pending
  // entry is cleared once the instance sits in its new list.
  b->ReRegister();
  InstanceReRegistrationList.Clear();
}

TEST_F(PerformEventTest, StepPhaseStopsRunningOnceAUnitAsksForAnotherRoom) {
  LoadAndBuild({Obj("first", -1, {Ev(kStep, 1, 24)}), Obj("second", -1, {Ev(kStep, 1, 25)})});
  CInstance* a = Spawn(0);
  // Being persistent does not exempt an instance from the stop, because Step is held back for
  // persistent instances too. The instance of the second object checks that the stop carries over
  // to the next list.
  Spawn(0)->instanceFlags |= INSTANCE_PERSISTENT;
  Spawn(1);
  actions[24] = [](CInstance*, CInstance*) { NewRoomRequest = 4; };
  PerformEventForEventList(kStep, 1);
  EXPECT_EQ(log, (std::vector<EventRecord>{{kStep, 1, a->id, a->id, 0}}));
}

TEST_F(PerformEventTest, StepPhaseAtTheNestingLimitReportsForEveryInstanceAndRunsNothing) {
  LoadAndBuild({Obj("o", -1, {Ev(kStep, 0, 26)})});
  Spawn(0);
  Spawn(0);
  // Starts the phase as if that many events were already nested, which reaches the limit without
  // real recursion. The depth must come out unchanged, so a refused unit may not count itself in
  // or out.
  g_EventState.depth = kPerformEventDepthLimit;
  PerformEventForEventList(kStep, 0);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(g_EventState.depth, kPerformEventDepthLimit);
  EXPECT_NE(consoles.Main().find("PerformEvent recursion depth failure"), std::string::npos) << consoles.Main();
  EXPECT_TRUE(g_ErrorState.reported);
  // Each unit goes one level down and comes back up before the next begins, so the one free level
  // is enough for both instances.
  g_EventState.depth = kPerformEventDepthLimit - 1;
  PerformEventForEventList(kStep, 0);
  EXPECT_EQ(log.size(), 2u) << "one level below the limit every instance runs";
}

TEST_F(PerformEventTest, StepPhaseRunsNoUnitWhileTheGameIsNotRunning) {
  LoadAndBuild({Obj("o", -1, {Ev(kStep, 0, 27)})});
  CInstance* a = Spawn(0);
  CInstance* b = Spawn(0);
  // The first unit ends the run: the second instance's unit does not run.
  static bool running = true;
  // The static initialiser runs only once per process, so a repeated run would otherwise start
  // with the false left by the action.
  running = true;
  Code_Seams().gameRunning = [] { return running; };
  actions[27] = [](CInstance*, CInstance*) { running = false; };
  // A pending error does not keep this Step unit from running, in contrast to the CleanUp event
  // tested earlier.
  g_ErrorState.pending = true;
  PerformEventForEventList(kStep, 0);
  EXPECT_EQ(log, (std::vector<EventRecord>{{kStep, 0, a->id, a->id, 0}}));
  // Set again so that the check below depends only on the second phase, whatever the first one did
  // to the flag.
  g_ErrorState.pending = true;
  PerformEventForEventList(kStep, 0);
  EXPECT_EQ(log.size(), 1u);
  EXPECT_TRUE(g_ErrorState.pending) << "a unit that does not run leaves the pending error";
  Code_ResetSeams();
  g_ErrorState.pending = false;
  (void)b;
}

TEST_F(PerformEventTest, StepPhaseSeesAnEventTableChangeMadeByAUnit) {
  // Both children inherit the parent's Step; the first child's unit deletes the parent, and with
  // it the inherited entries: the second child has no Step event left.
  LoadAndBuild({Obj("parent", -1, {Ev(kStep, 0, 28)}), Obj("child", 0)});
  CInstance* first = Spawn(1);
  Spawn(1);
  // The event table changes in the middle of the walk. An entry looked up once and reused for the
  // whole list would still run for the second child, so the lookup must be made anew for each
  // instance.
  actions[28] = [](CInstance*, CInstance*) { Object_Delete(0); };
  PerformEventForEventList(kStep, 0);
  EXPECT_EQ(log, (std::vector<EventRecord>{{kStep, 0, first->id, first->id, 0}}));
}

TEST_F(PerformEventTest, StepPhaseRunsAScriptUnitThroughItsFullCallingConvention) {
  LoadAndBuild({Obj("parent", -1, {Ev(kStep, 0, 29)}), Obj("child", 0)});
  static std::vector<SeenGlobals> seen;
  static std::vector<int> selves;
  seen.clear();
  selves.clear();
  // Static because the code object keeps a bare pointer to this entry, which must stay valid for
  // as long as the code can be run.
  static const CompiledFunctionEntry script = [] {
    CompiledFunctionEntry e{};
    e.name = "code_29";
    e.script = [](CInstance* self, CInstance*, RValue* result, int argc, RValue**) {
      seen.push_back(Now());
      // Stores -1 instead of the id when arguments are passed or the result slot is null, so a
      // wrong call shows up as a mismatch in selves.
      selves.push_back(argc == 0 && result != nullptr ? self->id : -1);
      return result;
    };
    e.kind = COMPILED_SCRIPT;
    return e;
  }();
  // Attached to the parent's event only. The child has no Step of its own and reaches the same
  // code by inheritance, which is why both ids are expected.
  Object_FindByIndex(0)->FindEvent(kStep, 0)->code->compiled = &script;
  CInstance* p = Spawn(0);
  CInstance* c = Spawn(1);
  PerformEventForEventList(kStep, 0);
  EXPECT_EQ(selves, (std::vector<int>{p->id, c->id}));
  EXPECT_EQ(seen, (std::vector<SeenGlobals>{{kStep, 0, 0, 1, 0}, {kStep, 0, 0, 1, 0}}));
  EXPECT_EQ(g_EventState.depth, 0);
}

TEST_F(PerformEventTest, FilteredStepPhaseAsksTheFilterUnderTheOuterGlobals) {
  LoadAndBuild({Obj("o", -1, {Ev(EVENT_MOUSE, 10, 30)})});
  actions[30] = [](CInstance*, CInstance*) { ActionRelativeFlag = 1; };
  CInstance* a = Spawn(0);
  CInstance* b = Spawn(0);
  CInstance* c = Spawn(0);
  c->instanceFlags |= INSTANCE_DEAD;
  // The filter is a plain function with a context pointer, so what it skips and what it records
  // travel in this struct.
  struct Filter {
    CInstance* skip;
    std::vector<int> asked;
    std::vector<SeenGlobals> seen;
  } filter{b, {}, {}};
  // Differs from the event being fired, so the snapshots show whether the filter was asked before
  // or after the switch to the mouse event.
  g_EventState = EventDispatchState{kStep, 1, 0, 0};
  PerformEventForEventList(
      EVENT_MOUSE, 10, InstancePassCounter++,
      [](CInstance* instance, void* context) {
        auto* f = static_cast<Filter*>(context);
        f->asked.push_back(instance->id);
        f->seen.push_back(Now());
        return instance != f->skip;
      },
      &filter);
  EXPECT_EQ(filter.asked, (std::vector<int>{a->id, b->id})) << "dead instances are not asked";
  // The unit of the first instance sets the relative flag to 1 between the two questions. The 0 in
  // the second snapshot shows that the outer globals are already back when the next instance is
  // asked.
  EXPECT_EQ(filter.seen, (std::vector<SeenGlobals>{{kStep, 1, 0, 0, 0}, {kStep, 1, 0, 0, 0}}));
  EXPECT_EQ(log, (std::vector<EventRecord>{{EVENT_MOUSE, 10, a->id, a->id, 0}}));
  EXPECT_EQ(Now(), (SeenGlobals{kStep, 1, 0, 0, 0}));
}

TEST_F(PerformEventTest, FilteredStepPhaseTakesPartFromTheNextPhaseForInstancesCreatedDuringIt) {
  LoadAndBuild({Obj("o", -1, {Ev(EVENT_OTHER, 40, 31)})});
  CInstance* a = Spawn(0);
  actions[31] = [](CInstance*, CInstance*) { current->Spawn(0); };
  auto all = [](CInstance*, void*) { return true; };
  PerformEventForEventList(EVENT_OTHER, 40, InstancePassCounter++, all, nullptr);
  EXPECT_EQ(log, (std::vector<EventRecord>{{EVENT_OTHER, 40, a->id, a->id, 0}}));
  log.clear();
  // Without an action the unit still leaves its record but spawns nothing more. The 2 records come
  // from the original instance and the newcomer.
  actions[31] = nullptr;
  PerformEventForEventList(EVENT_OTHER, 40, InstancePassCounter++, all, nullptr);
  EXPECT_EQ(log.size(), 2u);
}

// ---- InstanceIterator ----------------------------------------------------------------------

std::vector<int> Walk(int32_t target, CInstance* self, CInstance* other) {
  std::vector<int> ids;
  InstanceIterator it;
  it.Init(target, self, other, false);
  // Init already stands on the first match, so Current is read before Next. A null Current ends
  // the walk, and a target without matches gives an empty list.
  for (CInstance* i = it.Current(); i != nullptr; it.Next(), i = it.Current()) ids.push_back(i->id);
  return ids;
}

// Negative targets are special: -1 is self, -2 is other, -3 is every instance by ascending depth,
// and -4 yields nothing. Other values are taken as an instance id or an object index, and an
// unknown one of either kind yields nothing.
TEST_F(PerformEventTest, IteratorTargets) {
  LoadAndBuild({Obj("base"), Obj("derived", 0), Obj("other")});
  CInstance* b = Spawn(0, 2);
  CInstance* d = Spawn(1, 1);
  CInstance* o = Spawn(2, 3);
  EXPECT_EQ(Walk(-1, b, o), std::vector<int>{b->id});
  EXPECT_EQ(Walk(-2, b, o), std::vector<int>{o->id});
  EXPECT_EQ(Walk(-3, b, o), (std::vector<int>{d->id, b->id, o->id}));
  EXPECT_TRUE(Walk(-4, b, o).empty());
  EXPECT_EQ(Walk(d->id, b, o), std::vector<int>{d->id});
  EXPECT_TRUE(Walk(999999, b, o).empty());
  // An object walk includes descendants but does not sort by depth: the base instance at depth 2
  // comes before the derived one at depth 1.
  EXPECT_EQ(Walk(0, b, o), (std::vector<int>{b->id, d->id}));
  EXPECT_EQ(Walk(1, b, o), std::vector<int>{d->id});
  EXPECT_TRUE(Walk(77, b, o).empty());
}

TEST_F(PerformEventTest, IteratorFindsPendingActivatedAndChangedInstancesUnderTheirExactObject) {
  LoadAndBuild({Obj("base"), Obj("derived", 0), Obj("target")});
  // Built directly instead of through Spawn, so the activation list is the only place where the
  // walk can find it, and the test has to delete it.
  CInstance* activated = new CInstance(0, 0, Instance_NewId(), 2, false);  // not in the object lists yet
  InstanceActivationList.Append(activated);
  CInstance* changed = Spawn(1);
  changed->SetObjectDeferred(2);
  // The instance that changed its object comes before the activated one, although the activated
  // one was queued first.
  EXPECT_EQ(Walk(2, nullptr, nullptr), (std::vector<int>{changed->id, activated->id}));
  // Still found under its old object (and that object's ancestors) until re-registration.
  EXPECT_EQ(Walk(0, nullptr, nullptr), std::vector<int>{changed->id});
  changed->ReRegister();
  InstanceReRegistrationList.Clear();
  EXPECT_TRUE(Walk(0, nullptr, nullptr).empty());
  // Emptied before the delete so that the list never holds a pointer to a freed instance.
  InstanceActivationList.Clear();
  delete activated;
}

// Which pending entries an object walk yields, and in what order: each instance once, whether the
// object's own-and-descendant list holds it as well or not.
TEST_F(PerformEventTest, IteratorYieldsEachPendingInstanceOnceInListThenPendingOrder) {
  LoadAndBuild({Obj("base"), Obj("derived", 0), Obj("other")});
  using Ids = std::vector<int>;
  struct Case {
    const char* what;
    int32_t target;
    // Given the instances (a, b, c of base; d of derived; e of other) sets up a step; returns the
    // expected walk as indices into them.
    std::vector<int> (*step)(CInstance* const* i);
  };
  const Case cases[] = {
      {"toggled off and on: in the lists and pending", 0,
       [](CInstance* const* i) {
         // No list update comes between the two loops, so both instances keep their place in the
         // object list while also being pending. The walk yields them at their list position and
         // skips them in the pending part.
         for (int k : {2, 0}) Instance_SetActive(i[k], false);
         for (int k : {0, 2}) Instance_SetActive(i[k], true);
         return std::vector<int>{0, 1, 2, 3};
       }},
      {"deactivated at the last update, back this step: pending only", 0,
       [](CInstance* const* i) {
         // The update takes b and a out of the lists, so only their pending entries remain. They
         // follow the listed c and d in the order they were switched back on, b before a, not in
         // spawn order.
         for (int k : {1, 0}) Instance_SetActive(i[k], false);
         Instance_UpdateActiveLists(CurrentRoom);
         for (int k : {1, 0}) Instance_SetActive(i[k], true);
         return std::vector<int>{2, 3, 1, 0};
       }},
      {"both kinds at once", 0,
       [](CInstance* const* i) {
         // Here b is off during the update and ends up pending only, whereas c is toggled after it
         // and is still listed. So c keeps its list position and b comes last.
         Instance_SetActive(i[1], false);
         Instance_UpdateActiveLists(CurrentRoom);
         Instance_SetActive(i[2], false);
         Instance_SetActive(i[1], true);
         Instance_SetActive(i[2], true);
         return std::vector<int>{0, 2, 3, 1};
       }},
      {"changed into the target from its child: once, through the child's list", 0,
       [](CInstance* const* i) {
         // The instance now belongs to base but still sits in derived's list, which a walk over
         // base covers as a descendant. It must not come up again through the re-registration or
         // activation entries.
         i[3]->SetObjectDeferred(0);
         Instance_SetActive(i[3], false);
         Instance_SetActive(i[3], true);
         return std::vector<int>{0, 1, 2, 3};
       }},
      {"changed into the target and toggled: found on the re-registration list", 2,
       [](CInstance* const* i) {
         // The changed instance is still listed under base, which a walk over object 2 does not
         // cover, so it is found after the listed e, and only once despite being toggled as well.
         i[0]->SetObjectDeferred(2);
         Instance_SetActive(i[0], false);
         Instance_SetActive(i[0], true);
         Instance_SetActive(i[4], false);
         Instance_SetActive(i[4], true);
         return std::vector<int>{4, 0};
       }},
  };
  for (const Case& c : cases) {
    // A braced list is evaluated from left to right, so the spawn order matches the indices that
    // the steps use.
    CInstance* i[5] = {Spawn(0), Spawn(0), Spawn(0), Spawn(1), Spawn(2)};
    Ids expected;
    for (int k : c.step(i)) expected.push_back(i[k]->id);
    EXPECT_EQ(Walk(c.target, nullptr, nullptr), expected) << c.what;
    // Out of the room and the lists, so the next case starts with none; the fixture frees them.
    Instance_UpdateActiveLists(CurrentRoom);
    for (CInstance* k : i) {
      CurrentRoom->UnlinkInstance(k);
      k->object->RemoveInstance(k);
    }
  }
}

TEST_F(PerformEventTest, AnObjectDeletedInItsInstancesStepLeavesThemSafeToRunAndDestroy) {
  LoadAndBuild({Obj("doomed", -1, {Ev(kStep, 0, 5)}), Obj("heir", 0)});
  CInstance* first = Spawn(0);
  Spawn(0);
  CInstance* heir = Spawn(1);
  actions[5] = [](CInstance*, CInstance*) {
    // Later units may run this action again after the object is gone, so it deletes only while
    // index 0 still exists.
    if (Object_Exists(0)) Object_Delete(0);
  };
  // The phase is walking the deleted object's instances when the first deletes it.
  PerformEventForEventList(kStep, 0);
  EXPECT_FALSE(Object_Exists(0));
  // Only asks that something ran, leaving open how many units of the first phase follow the
  // deletion.
  EXPECT_FALSE(log.empty());
  log.clear();
  PerformEventForEventList(kStep, 0);
  // Besides the phase, the event is fired straight at one instance of each object, a path that
  // does not go through the event lists.
  PerformEventForInstance(first, first, kStep, 0);
  PerformEventForInstance(heir, heir, kStep, 0);
  EXPECT_TRUE(log.empty()) << "neither the object's instances nor its heir's run the deleted object's step";
  // The instance keeps its old index although no object answers to it any more, so an index read
  // from an instance is no proof that the object exists.
  EXPECT_EQ(first->object_index, 0);
}

}  // namespace perform_event_test

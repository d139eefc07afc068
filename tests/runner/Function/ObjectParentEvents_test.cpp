// The events an object takes part in after object_set_parent gives it another parent at run time.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Function/Function_Resource.h"
#include "runner/Function/SetParentCall.h"
#include "runner/Object/EventRecorder.h"

namespace object_parent_events_test {

class ObjectParentEventsTest : public EventRecorderTest {
 protected:
  void SetUp() override {
    EventRecorderTest::SetUp();
    int index = -1;
    if (!Code_Function_Find("object_set_parent", &index)) ObjectResource_RegisterBuiltins();
  }

  static void SetParent(int32_t object, int32_t parent) { CallObjectSetParent(object, parent); }
};

// The step phases walk the per-event lists: an object that gains an event through its new parent
// must be listed for it, or its instances never run it there while event_perform would.
TEST_F(ObjectParentEventsTest, StepPhasesRunTheEventsTheNewParentGives) {
  // 0 walker (Step), 1 waker (Begin Step), 2 child of the waker, 3 child of the waker with a Step
  // of its own.
  LoadAndBuild({Obj("walker", -1, {Ev(EVENT_STEP, 0, 1)}), Obj("waker", -1, {Ev(EVENT_STEP, 1, 2)}), Obj("child", 1),
                Obj("own", 1, {Ev(EVENT_STEP, 0, 3)})});
  CInstance* child = Spawn(2);
  CInstance* own = Spawn(3);
  struct Case {
    const char* name;
    std::vector<std::pair<int32_t, int32_t>> parents;  // (object, new parent), in order
    std::vector<EventRecord> step, beginStep;
  };
  const Case cases[] = {
      {"the child to the walker",
       {{2, 0}},
       {{EVENT_STEP, 0, child->id, child->id, 0}, {EVENT_STEP, 0, own->id, own->id, 3}},
       {{EVENT_STEP, 1, own->id, own->id, 1}}},
      {"the own stepper to the walker too",
       {{3, 0}},
       {{EVENT_STEP, 0, child->id, child->id, 0}, {EVENT_STEP, 0, own->id, own->id, 3}},
       {}},
      {"both back to the waker",
       {{2, 1}, {3, 1}},
       {{EVENT_STEP, 0, own->id, own->id, 3}},
       {{EVENT_STEP, 1, child->id, child->id, 1}, {EVENT_STEP, 1, own->id, own->id, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& [object, parent] : c.parents) SetParent(object, parent);
    log.clear();
    PerformEventForEventList(EVENT_STEP, 0);
    EXPECT_EQ(log, c.step);
    log.clear();
    PerformEventForEventList(EVENT_STEP, 1);
    EXPECT_EQ(log, c.beginStep);
  }
}

// A failed call still makes the object's map again from its parent chain, which may have gained
// events since (descendants keep what they inherited when their parent moves): the object is
// listed for them.
TEST_F(ObjectParentEventsTest, AFailedCallListsTheObjectForWhatItInheritsAgain) {
  // 0 top (Begin Step), 1 middle, 2 low under the middle, 3 lowest under the low.
  LoadAndBuild({Obj("top", -1, {Ev(EVENT_STEP, 1, 2)}), Obj("middle"), Obj("low", 1), Obj("lowest", 2)});
  CInstance* middle = Spawn(1);
  CInstance* low = Spawn(2);
  SetParent(1, 0);
  log.clear();
  PerformEventForEventList(EVENT_STEP, 1);
  EXPECT_EQ(log, (std::vector<EventRecord>{{EVENT_STEP, 1, middle->id, middle->id, 0}}));
  SetParent(2, 3);  // the lowest descends from the low: a cycle, refused
  EXPECT_EQ(Object_FindByIndex(2)->parentIndex, 1);
  log.clear();
  PerformEventForEventList(EVENT_STEP, 1);
  EXPECT_EQ(log, (std::vector<EventRecord>{{EVENT_STEP, 1, middle->id, middle->id, 0},
                                           {EVENT_STEP, 1, low->id, low->id, 0}}));
}

// A unit that moves an object to another parent rebuilds the per-event lists while a step phase
// walks them: the walk goes on after the object it was at, each object's instances running once.
TEST_F(ObjectParentEventsTest, AStepPhaseGoesOnPastTheRunningObjectWhenAUnitReparents) {
  // 0 top (Step), 1 leaver under the top, 2 stayer under the top.
  LoadAndBuild({Obj("top", -1, {Ev(EVENT_STEP, 0, 1)}), Obj("leaver", 0), Obj("stayer", 0)});
  CInstance* leaver = Spawn(1);
  Spawn(1);
  CInstance* stayer = Spawn(2);
  actions[1] = [leaver](CInstance* self, CInstance*) {
    if (self == leaver) SetParent(1, -1);  // the running object loses its Step: the list shrinks
  };
  PerformEventForEventList(EVENT_STEP, 0);
  EXPECT_EQ(log, (std::vector<EventRecord>{{EVENT_STEP, 0, leaver->id, leaver->id, 0},
                                           {EVENT_STEP, 0, stayer->id, stayer->id, 0}}));
}

TEST_F(ObjectParentEventsTest, AStepPhaseRunsNoObjectTwiceWhenAUnitGivesAnEarlierOneTheEvent) {
  // 0 top (Step), 1 plain, 2 child under the top.
  LoadAndBuild({Obj("top", -1, {Ev(EVENT_STEP, 0, 1)}), Obj("plain"), Obj("child", 0)});
  CInstance* child = Spawn(2);
  actions[1] = [](CInstance*, CInstance*) {
    if (Object_FindByIndex(1)->parentIndex < 0) SetParent(1, 0);  // listed before the running one
  };
  PerformEventForEventList(EVENT_STEP, 0);
  EXPECT_EQ(log, (std::vector<EventRecord>{{EVENT_STEP, 0, child->id, child->id, 0}}));
  EXPECT_EQ(Object_FindByIndex(1)->parentIndex, 0);
}

}  // namespace object_parent_events_test

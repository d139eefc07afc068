// event_inherited, event_perform, event_perform_object, event_user and the alarm built-ins on
// real objects and instances.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/Code/Variable_Registry.h"
#include "runner/Function/MiscBuiltinFixture.h"
#include "runner/Platform/TBObjectBase.h"

namespace function_event_test {

constexpr int kStep = EVENT_STEP;

using EventBuiltinsTest = MiscBuiltinTest;

// Runs the built-in from inside an event, as the handler's compiled code would.
std::function<void(CInstance*, CInstance*)> Calls(MiscBuiltinTest* t, const char* name,
                                                  std::vector<double> numbers = {}) {
  return [t, name, numbers](CInstance* self, CInstance*) {
    std::vector<RValue*> args;
    for (double n : numbers) args.push_back(t->Real(n));
    t->CallFor(self, name, args);
  };
}

TEST_F(EventBuiltinsTest, InheritedFromAGrandchildRunsTheGrandparentFromTheHandlersOwner) {
  // grand (0) <- parent (1) <- child (2); the child has no Step of its own and runs parent's.
  LoadAndBuild({Obj("grand", -1, {Ev(kStep, 0, 0)}), Obj("parent", 0, {Ev(kStep, 0, 1)}), Obj("child", 1)});
  actions[1] = Calls(this, "event_inherited");
  actions[0] = Calls(this, "event_inherited");  // no great-grandparent: nothing more runs
  CInstance* c = Spawn(2);
  PerformEventForInstance(c, c, kStep, 0);
  EXPECT_EQ(log, (std::vector<EventRecord>{{kStep, 0, c->id, c->id, 1}, {kStep, 0, c->id, c->id, 0}}));
  EXPECT_EQ(g_EventState.depth, 0);
}

TEST_F(EventBuiltinsTest, InheritedSkipsAncestorsWithoutAHandlerAndDoesNothingWithoutOne) {
  // grand (0) has the Step, parent (1) none, child (2) its own calling event_inherited.
  LoadAndBuild({Obj("grand", -1, {Ev(kStep, 0, 0)}), Obj("parent", 0), Obj("child", 1, {Ev(kStep, 0, 2)}),
                Obj("lonely", -1, {Ev(kStep, 0, 3)})});
  actions[2] = Calls(this, "event_inherited");
  actions[3] = Calls(this, "event_inherited");
  CInstance* c = Spawn(2);
  CInstance* l = Spawn(3);
  PerformEventForInstance(c, c, kStep, 0);
  PerformEventForInstance(l, l, kStep, 0);
  EXPECT_EQ(log, (std::vector<EventRecord>{
                     {kStep, 0, c->id, c->id, 2}, {kStep, 0, c->id, c->id, 0}, {kStep, 0, l->id, l->id, 3}}));
}

TEST_F(EventBuiltinsTest, InheritedInRoomCreationCodeDoesNothing) {
  LoadAndBuild({Obj("grand", -1, {Ev(kStep, 0, 0)}), Obj("child", 0, {Ev(kStep, 0, 1)})});
  CInstance* c = Spawn(1);
  // Room creation code runs with event_object -1, event_type -2, event_number -1.
  g_EventState.object = -1;
  g_EventState.type = -2;
  g_EventState.number = -1;
  CallFor(c, "event_inherited", {});
  Native_event_inherited(c, c);
  EXPECT_TRUE(log.empty());
}

TEST_F(EventBuiltinsTest, NativeInheritedMatchesTheRegisteredOne) {
  LoadAndBuild({Obj("grand", -1, {Ev(kStep, 0, 0)}), Obj("child", 0, {Ev(kStep, 0, 1)})});
  actions[1] = [](CInstance* s, CInstance* o) { Native_event_inherited(s, o); };
  CInstance* c = Spawn(1);
  PerformEventForInstance(c, c, kStep, 0);
  EXPECT_EQ(log, (std::vector<EventRecord>{{kStep, 0, c->id, c->id, 1}, {kStep, 0, c->id, c->id, 0}}));
}

TEST_F(EventBuiltinsTest, UserEventNameOtherEventTenHigherWithoutALimit) {
  LoadAndBuild({Obj("o", -1, {Ev(EVENT_OTHER, 30, 0), Ev(EVENT_OTHER, 10, 1), Ev(EVENT_OTHER, 115, 2)})});
  std::vector<int> codes;
  for (int i = 0; i < 3; ++i) actions[i] = [&codes, i](CInstance*, CInstance*) { codes.push_back(i); };
  CInstance* a = Spawn(0);
  CallFor(a, "event_user", {Real(20)});  // the close-button event
  CallFor(a, "event_user", {Real(0)});
  Native_event_user(a, a, 105);
  CallFor(a, "event_user", {Real(7)});  // no such handler: nothing
  EXPECT_EQ(log, (std::vector<EventRecord>{
                     {EVENT_OTHER, 30, a->id, a->id, 0}, {EVENT_OTHER, 10, a->id, a->id, 0},
                     {EVENT_OTHER, 115, a->id, a->id, 0}}));
  EXPECT_EQ(codes, (std::vector<int>{0, 1, 2}));
}

TEST_F(EventBuiltinsTest, PerformRunsSelfsOwnEventWithWhatItInheritsAndPerformObjectAnyObjects) {
  LoadAndBuild({Obj("base", -1, {Ev(EVENT_ALARM, 3, 0)}), Obj("kid", 0, {Ev(EVENT_DRAW, 0, 1)}),
                Obj("stranger", -1, {Ev(EVENT_DRAW, 0, 2)})});
  CInstance* k = Spawn(1);
  CallFor(k, "event_perform", {Real(EVENT_ALARM), Real(3)});  // inherited from base
  Native_event_perform(k, k, EVENT_DRAW, 0);
  CallFor(k, "event_perform_object", {Real(2), Real(EVENT_DRAW), Real(0)});  // stranger's code, k as self
  CallFor(k, "event_perform_object", {Real(9), Real(EVENT_DRAW), Real(0)});  // no object: nothing
  CallFor(k, "event_perform", {Real(EVENT_STEP), Real(0)});                  // no handler: nothing
  EXPECT_EQ(log, (std::vector<EventRecord>{{EVENT_ALARM, 3, k->id, k->id, 0},
                                           {EVENT_DRAW, 0, k->id, k->id, 1},
                                           {EVENT_DRAW, 0, k->id, k->id, 2}}));
}

TEST_F(EventBuiltinsTest, PerformGoesThroughTheRoomChangeGate) {
  LoadAndBuild({Obj("o", -1, {Ev(EVENT_DRAW, 0, 0), Ev(EVENT_OTHER, 10, 1)})});
  std::vector<int> codes;
  for (int i = 0; i < 2; ++i) actions[i] = [&codes, i](CInstance*, CInstance*) { codes.push_back(i); };
  CInstance* a = Spawn(0);
  a->instanceFlags |= INSTANCE_PERSISTENT;
  NewRoomRequest = 2;
  CallFor(a, "event_perform", {Real(EVENT_DRAW), Real(0)});  // Draw does not run while leaving
  CallFor(a, "event_user", {Real(0)});                       // Other does, for a persistent instance
  NewRoomRequest = ROOM_REQUEST_NONE;
  EXPECT_EQ(log, (std::vector<EventRecord>{{EVENT_OTHER, 10, a->id, a->id, 0}}));
  EXPECT_EQ(codes, (std::vector<int>{1}));
}

TEST_F(EventBuiltinsTest, ArgumentsOfTheWrongKindAreReportedWithTheBuiltinsName) {
  LoadAndBuild({Obj("o", -1, {Ev(EVENT_OTHER, 10, 0)})});
  CInstance* a = Spawn(0);
  CallFor(a, "event_user", {Str("zero")});
  EXPECT_NE(consoles.Main().find("event_user argument 1 incorrect type (string) expecting a Number (TBGI32)"),
            std::string::npos)
      << consoles.Main();
}

struct AlarmCase {
  const char* name;
  int index;
  double set;      // value written by alarm_set (NaN: none written)
  double read;     // alarm_get's answer afterwards
  int alarm5;      // alarm 5 afterwards
};

class AlarmBuiltinsTest : public MiscBuiltinTest, public ::testing::WithParamInterface<AlarmCase> {};

TEST_P(AlarmBuiltinsTest, ReadAndWriteWithinZeroToEleven) {
  const AlarmCase& c = GetParam();
  LoadAndBuild({Obj("o")});
  CInstance* a = Spawn(0);
  a->SetAlarm(5, 9);
  if (c.set == c.set) CallFor(a, "alarm_set", {Real(c.index), Real(c.set)});
  EXPECT_EQ(RealFor(a, "alarm_get", {Real(c.index)}), c.read);
  EXPECT_EQ(a->GetAlarm(5), c.alarm5);
}

constexpr double kNone = __builtin_nan("");

INSTANTIATE_TEST_SUITE_P(
    Alarms, AlarmBuiltinsTest,
    ::testing::Values(AlarmCase{"ReadsTheCounter", 5, kNone, 9, 9}, AlarmCase{"UnsetIsMinusOne", 0, kNone, -1, 9},
                      AlarmCase{"SetTruncates", 5, 7.9, 7, 7}, AlarmCase{"SetNegativeTruncatesTowardZero", 5, -2.5, -2, -2},
                      AlarmCase{"ElevenIsTheLast", 11, 4, 4, 9}, AlarmCase{"TwelveReadsMinusOne", 12, kNone, -1, 9},
                      AlarmCase{"TwelveIgnoresWrites", 12, 5, -1, 9}, AlarmCase{"MinusOneReadsMinusOne", -1, kNone, -1, 9},
                      AlarmCase{"MinusOneIgnoresWrites", -1, 3, -1, 9}),
    [](const auto& info) { return std::string(info.param.name); });

// Room creation code of an object-model game runs with the global object as self: it has no
// alarms, so it reads and writes them as code without an instance does.
TEST_F(EventBuiltinsTest, AlarmsOfAnObjectThatIsNoInstanceAreThoseOfNoInstance) {
  TBObjectBase* global = TBObjectBase_Alloc(8, VALUE_UNSET, true);
  CInstance* self = Variable_ObjectInstance(global);
  const struct {
    const char* what;
    CInstance* self;
  } kSelves[] = {{"the global object", self}, {"no instance", nullptr}};
  for (const auto& c : kSelves) {
    for (int index : {0, 11, 12, -1}) {
      CallFor(c.self, "alarm_set", {Real(index), Real(5)});
      EXPECT_EQ(RealFor(c.self, "alarm_get", {Real(index)}), -1.0) << c.what << ", alarm " << index;
    }
  }
  EXPECT_EQ(global->slotCount, 8);
  EXPECT_EQ(global->objectKind, OBJECT_KIND_PLAIN);
  delete global;
}

// Room creation code of an object-model game and the game-end scripts run with the global object
// as self. It has no object of its own, so events of self's own object run nothing; and it has no
// instance flags, so the room-change gate and the instance walk read none past its end.
TEST_F(EventBuiltinsTest, ABuiltinCalledWithTheGlobalObjectAsSelfReadsNoInstanceFields) {
  LoadAndBuild({Obj("o", -1, {Ev(EVENT_OTHER, 10, 0), Ev(EVENT_DRAW, 0, 1)})});
  TBObjectBase* global = TBObjectBase_Alloc(8, VALUE_UNSET, true);
  CInstance* self = Variable_ObjectInstance(global);
  CallFor(self, "event_user", {Real(0)});
  CallFor(self, "event_perform", {Real(EVENT_DRAW), Real(0)});
  Native_event_user(self, self, 0);
  Native_event_perform(self, self, EVENT_DRAW, 0);
  NewRoomRequest = 2;  // leaving a room that is not persistent: no Draw for what is no instance
  CallFor(self, "event_perform_object", {Real(0), Real(EVENT_DRAW), Real(0)});
  NewRoomRequest = ROOM_REQUEST_NONE;
  EXPECT_FALSE(BoolFor(self, "variable_instance_exists", {Real(-1), Str("x")}));
  EXPECT_TRUE(log.empty());
  delete global;
}

}  // namespace function_event_test

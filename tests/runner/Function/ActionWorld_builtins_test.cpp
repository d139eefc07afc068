// The event actions of motion, instances, rooms, timing, score and the tests, called through the
// registry as compiled event code calls them, in the running room of the room fixture.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/os/FakeClock.h"
#include "runner/Base/Random.h"
#include "runner/Code/Error.h"
#include "runner/Code/ErrorState.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Function/Function_Action.h"
#include "runner/Motion/Motion.h"
#include "runner/Object/EventRunCode.h"
#include "runner/Path/Path.h"
#include "runner/Path/PathClass.h"
#include "runner/Path/PathTable.h"
#include "runner/Particle/Particle.h"
#include "runner/Room/RoomWorld.h"
#include "runner/Function/CollisionFixture.h"
#include "runner/Graphics/DrawColour.h"
#include "runner/Graphics/Window.h"
#include "runner/Graphics/WindowGeometry.h"
#include "runner/Support/RunState.h"
#include "runner/Support/Timing.h"
#include "runner/Variable/Variable_BuiltIn.h"
#include "host/dialogs/Dialogs.h"
#include "runner/IO/IO_Input.h"
#include "runner/Runner/Dialogs.h"
#include "runner/Script/Script.h"
#include "tests/runner/Script/ScriptTestSupport.h"

using ::testing::HasSubstr;

namespace action_world_builtins_test {

// The event type under which no more lives (6), no more health (9) and user event 0 (10) are
// numbers. Types() below shows them as 706, 709 and 710.
constexpr int kOther = 7;

// An argument: a number or a text.
struct Arg {
  // The constructors convert implicitly so that a braced list can mix numbers and texts. The text
  // pointer decides the kind and is not owned, so the text must last until the call; the tests
  // pass literals.
  Arg(double d) : number(d) {}  // NOLINT(google-explicit-constructor)
  // Needed beside the double one: a literal 0 would otherwise convert equally well to a double and
  // to a null text pointer, and the call would be ambiguous.
  Arg(int i) : number(i) {}  // NOLINT(google-explicit-constructor)
  Arg(const char* t) : text(t) {}  // NOLINT(google-explicit-constructor)
  double number = 0;
  const char* text = nullptr;
};

// Calls actions as compiled event code does, with number and text arguments; keeps the results
// until FreeResults.
class ActionCalls {
 public:
  ~ActionCalls() { FreeResults(); }
  // RValue_Free lets go of what a value holds, and clearing the list then deletes the values
  // themselves. The emptied list makes a second call harmless, which matters because both a
  // fixture's TearDown and the destructor call it.
  void FreeResults() {
    for (auto& v : results_) RValue_Free(v.get());
    results_.clear();
  }

  RValue* Call(const char* name, std::vector<Arg> in, CInstance* self = nullptr) {
    // Sized once before addresses are taken; growing the vector inside the loop would leave the
    // pointers already collected pointing at freed memory.
    std::vector<RValue> values(in.size());
    std::vector<RValue*> pointers;
    for (size_t i = 0; i < in.size(); ++i) {
      RValue_InitUnset(&values[i]);
      if (in[i].text != nullptr) {
        RValue_SetString(&values[i], in[i].text);
      } else {
        RValue_SetReal(&values[i], in[i].number);
      }
      pointers.push_back(&values[i]);
    }
    int index = -1;
    EXPECT_TRUE(Code_Function_Find(name, &index)) << name;
    // Each result has its own allocation, so a pointer handed to a test stays good when later
    // calls make the list grow. It is valid until FreeResults.
    results_.push_back(std::make_unique<RValue>());
    RValue* result = results_.back().get();
    RValue_InitUnset(result);
    RValue_SetUndefined(result);
    // Self is also passed as other. It may be null, which the tests use for actions that work on
    // the globals or on every instance.
    CallBuiltinByIndex(self, self, result, static_cast<int>(pointers.size()), index, pointers.data());
    // The arguments are gone before the test looks at the result, so a text result has to hold its
    // text independently of them.
    for (RValue& v : values) RValue_Free(&v);
    return result;
  }
  // For actions that answer with a number. Another kind of result fails the test here, before its
  // val is trusted.
  double Number(const char* name, std::vector<Arg> in, CInstance* self = nullptr) {
    RValue* r = Call(name, std::move(in), self);
    EXPECT_EQ(RValue_Kind(r), VALUE_REAL) << name;
    return r->val;
  }

 private:
  std::vector<std::unique_ptr<RValue>> results_;
};

class ActionWorldTest : public RoomWorldTest, protected ActionCalls {
 protected:
  void SetUp() override {
    RoomWorldTest::SetUp();
    int index = -1;
    if (!Code_Function_Find("action_move", &index)) ActionWorld_RegisterBuiltins();
    ActionRelativeFlag = 0;
    // The order score, lives, health is what TearDown relies on when it reads the values back by
    // index.
    saved_ = {g_RunnerGlobals.score, g_RunnerGlobals.lives, g_RunnerGlobals.health};
    errors.SetDialogAnswer(0);
    // obj_a logs Create (code 1), Destroy (2), Clean Up (3), no more lives (4), no more health (5),
    // user event 0 (6) and Pre-Create (7); obj_b logs Create (8); obj_c, a child of obj_a, logs
    // Create (9).
    LoadAndBuild({Obj("obj_a", -1,
                      {Ev(0, 0, 1), Ev(1, 0, 2), Ev(12, 0, 3), Ev(kOther, 6, 4), Ev(kOther, 9, 5),
                       Ev(kOther, 10, 6), Ev(14, 0, 7)}),
                  Obj("obj_b", -1, {Ev(0, 0, 8)}), Obj("obj_c", 0, {Ev(0, 0, 9)})});
  }
  void TearDown() override {
    // Results are let go before the base fixture takes the room world down, rather than later in
    // the destructor.
    FreeResults();
    ActionRelativeFlag = 0;
    g_RunnerGlobals.score = saved_[0];
    g_RunnerGlobals.lives = saved_[1];
    g_RunnerGlobals.health = saved_[2];
    RunnerGlobals& g = g_RunnerGlobals;
    // Setting a null text drops the captions the test may have set, so none carries over into the
    // next test.
    for (char** caption : {&g.captionScore, &g.captionLives, &g.captionHealth}) Runner_SetText(caption, nullptr);
    RoomWorldTest::TearDown();
  }
  // Counts log records by event type, not by the code numbers listed in SetUp: Count(0) is the
  // number of Create events.
  int Count(int code) const {
    int n = 0;
    for (const EventRecord& r : log) n += r.type == code ? 1 : 0;
    return n;
  }
  // Packs type and number into one value, type * 100 + number, so that a whole run compares as a
  // list: Destroy is 100, Clean Up 1200, Pre-Create 1400 and no more lives 706.
  std::vector<int> Types() const {
    std::vector<int> types;
    for (const EventRecord& r : log) types.push_back(r.type * 100 + r.number);
    return types;
  }

 private:
  std::vector<double> saved_;
};

// Every world action with the argument count compiled event code calls it with.
TEST_F(ActionWorldTest, EveryNameIsRegisteredWithItsArgumentCount) {
  const std::pair<const char*, int> rows[] = {
      {"action_set_relative", 1}, {"action_move", 2}, {"action_set_motion", 2}, {"action_set_hspeed", 1},
      {"action_set_vspeed", 1}, {"action_set_gravity", 2}, {"action_set_friction", 1}, {"action_move_point", 3},
      {"action_move_to", 2}, {"action_move_start", 0}, {"action_move_random", 2}, {"action_snap", 2},
      {"action_wrap", 1}, {"action_reverse_xdir", 0}, {"action_reverse_ydir", 0}, {"action_move_contact", 3},
      {"action_bounce", 2}, {"action_path", 4}, {"action_path_end", 0}, {"action_path_position", 1},
      {"action_path_speed", 1}, {"action_linear_step", 4}, {"action_potential_step", 4},
      {"action_kill_object", 0}, {"action_create_object", 3}, {"action_create_object_motion", 5},
      {"action_create_object_random", 6}, {"action_change_object", 2}, {"action_kill_position", 2},
      {"action_another_room", 1}, {"action_current_room", 0}, {"action_previous_room", 0},
      {"action_next_room", 0}, {"action_if_previous_room", 0}, {"action_if_next_room", 0},
      {"action_set_alarm", 2}, {"action_sleep", 2}, {"action_set_timeline", 2},
      {"action_set_timeline_position", 1}, {"action_set_timeline_speed", 1}, {"action_timeline_set", 4},
      {"action_timeline_start", 0}, {"action_timeline_pause", 0}, {"action_timeline_stop", 0},
      {"action_end_game", 0}, {"action_restart_game", 0}, {"action_save_game", 1}, {"action_load_game", 1},
      {"action_set_score", 1}, {"action_set_life", 1}, {"action_set_health", 1}, {"action_if_score", 2},
      {"action_if_life", 2}, {"action_if_health", 2}, {"action_set_caption", 6}, {"action_highscore_clear", 0},
      {"action_if", 1}, {"action_if_empty", 3}, {"action_if_collision", 3}, {"action_if_object", 3},
      {"action_if_number", 3}, {"action_if_question", 1}, {"action_if_dice", 1}, {"action_if_mouse", 1},
      {"action_if_aligned", 2}, {"action_if_variable", 3}, {"action_execute_script", 6},
      {"action_inherited", 0}, {"action_path_old", 3}, {"action_highscore", 0},
  };
  for (const auto& [name, argc] : rows) {
    int index = -1;
    // Stops the test at a missing name, since the entry lookup below needs a real index.
    ASSERT_TRUE(Code_Function_Find(name, &index)) << name;
    int registered = -99;
    Code_Function_GetEntry(index, nullptr, nullptr, &registered);
    EXPECT_EQ(registered, argc) << name;
  }
}

TEST_F(ActionWorldTest, AnInnerEventRunsNonRelativeAndTheOuterStaysRelative) {
  CInstance* self = Spawn(0);
  // Starts as true so that the check below also fails if the inner event never ran.
  bool innerRelative = true;
  actions[6] = [&](CInstance* s, CInstance*) {
    innerRelative = ActionRelativeFlag != 0;
    Call("action_set_hspeed", {3}, s);
  };
  // Create turns the flag on, runs user event 0 and then sets a speed again. Inside, 3 is set as
  // it stands; afterwards the restored flag adds 2 to it. Had the inner event left the flag off,
  // the speed would end at 2 instead of 5.
  actions[1] = [&](CInstance* s, CInstance*) {
    Call("action_set_relative", {1}, s);
    PerformEventForInstance(s, s, kOther, 10);
    Call("action_set_hspeed", {2}, s);  // still relative: 3 + 2
  };
  PerformEventForInstance(self, self, 0, 0);
  EXPECT_FALSE(innerRelative);
  EXPECT_FLOAT_EQ(self->hspeed, 5);
  EXPECT_EQ(ActionRelativeFlag, 0);  // each event starts and leaves non-relative
}

// Calling the same action twice tells adding from setting: two calls with 2 give a vertical speed
// of 4. For a move the base is self's position, so (5, -5) from (100, 50) leads to (105, 45).
TEST_F(ActionWorldTest, RelativeAddsTheCurrentValueOrSelfsPosition) {
  CInstance* self = Spawn(0, 0, 100, 50);
  Call("action_set_relative", {1}, self);
  Call("action_set_vspeed", {2}, self);
  Call("action_set_vspeed", {2}, self);
  EXPECT_FLOAT_EQ(self->vspeed, 4);
  Call("action_set_gravity", {10, 0.5}, self);
  Call("action_set_gravity", {10, 0.5}, self);
  // Gravity starts out pointing at 270 degrees, and each call adds its 10.
  EXPECT_FLOAT_EQ(self->gravity_direction, 270 + 20);
  EXPECT_FLOAT_EQ(self->gravity, 1);
  Call("action_set_friction", {0.25}, self);
  Call("action_set_friction", {0.25}, self);
  EXPECT_FLOAT_EQ(self->friction, 0.5);
  Call("action_move_to", {5, -5}, self);
  EXPECT_FLOAT_EQ(self->x, 105);
  EXPECT_FLOAT_EQ(self->y, 45);

  Call("action_set_relative", {0}, self);
  Call("action_move_to", {5, -5}, self);
  EXPECT_FLOAT_EQ(self->x, 5);
  EXPECT_FLOAT_EQ(self->y, -5);
  // Returns to the place the instance was spawned at, not to where it stood before the last move.
  Call("action_move_start", {}, self);
  EXPECT_FLOAT_EQ(self->x, 100);
  EXPECT_FLOAT_EQ(self->y, 50);
}

TEST_F(ActionWorldTest, SetMotionAddsAVectorWhenRelative) {
  CInstance* self = Spawn(0);
  Call("action_set_motion", {0, 3}, self);
  EXPECT_FLOAT_EQ(self->hspeed, 3);
  Call("action_set_relative", {1}, self);
  // Relative motion adds vectors rather than speeds: 3 to the right and 4 upward, which is
  // negative y, give a speed of 5, the root of 9 + 16.
  Call("action_set_motion", {90, 4}, self);
  EXPECT_FLOAT_EQ(self->hspeed, 3);
  EXPECT_FLOAT_EQ(self->vspeed, -4);
  EXPECT_FLOAT_EQ(self->speed, 5);
  Call("action_reverse_xdir", {}, self);
  Call("action_reverse_ydir", {}, self);
  EXPECT_FLOAT_EQ(self->hspeed, -3);
  EXPECT_FLOAT_EQ(self->vspeed, 4);
}

// The mask has one digit per key of a numeric keypad, beginning at the bottom left: place 0 is 225
// degrees, 1 is 270, 5 is 0, 7 is 90 and 8 is 45. Place 4, the centre, means stop.
TEST_F(ActionWorldTest, MoveNeedsANineCharacterMask) {
  CInstance* self = Spawn(0);
  // Only four digits: the action reports its error, the game goes on and the instance stays at
  // rest.
  Call("action_move", {"0100", 4}, self);
  EXPECT_THAT(Error_GetLast(), HasSubstr("Wrong argument to action_move()."));
  EXPECT_FALSE(g_ErrorState.endingByError);
  EXPECT_FLOAT_EQ(self->speed, 0);

  Call("action_move", {"000000000", 4}, self);  // no direction: nothing
  EXPECT_FLOAT_EQ(self->speed, 0);

  struct Case {
    const char* mask;
    float direction;
    float speed;
  } cases[] = {{"000010000", 0, 0}, {"000001000", 0, 4}, {"000000010", 90, 4}, {"100000000", 225, 4},
               {"000000001", 45, 4}, {"010000000", 270, 4}};
  for (const Case& c : cases) {
    // A direction no mask can give, so the one found afterwards must have been set by the action.
    Motion_SetDirection(self, 33);
    Call("action_move", {c.mask, 4}, self);
    EXPECT_FLOAT_EQ(self->direction, c.direction) << c.mask;
    EXPECT_FLOAT_EQ(self->speed, c.speed) << c.mask;
  }
  Call("action_set_relative", {1}, self);
  // The instance is still moving at 4 toward 270 from the last case. The result of 8 shows that
  // the speeds are added and the new direction is taken; adding vectors would give about 5.7.
  Call("action_move", {"000001000", 4}, self);
  EXPECT_FLOAT_EQ(self->speed, 8);
}

// Mode 0 wraps horizontally, 2 wraps both ways and 3 does nothing. In a room 100 wide, an instance
// without a sprite at 150 comes back at 50.
TEST_F(ActionWorldTest, WrapModesAndThree) {
  room->width = 100;
  room->height = 100;
  CInstance* self = Spawn(0, 0, 150, 150);
  Call("action_wrap", {3}, self);
  EXPECT_FLOAT_EQ(self->x, 150);
  EXPECT_FLOAT_EQ(self->y, 150);
  Call("action_wrap", {0}, self);
  EXPECT_FLOAT_EQ(self->x, 50);
  EXPECT_FLOAT_EQ(self->y, 150);
  Call("action_wrap", {2}, self);
  EXPECT_FLOAT_EQ(self->y, 50);
}

TEST_F(ActionWorldTest, AlarmRelativeOnlyOnARunningAlarm) {
  CInstance* self = Spawn(0);
  Call("action_set_relative", {1}, self);
  // Alarm 0 is not running, so 10 is set as it stands and the value of an idle alarm is not added
  // in. Alarm 1 runs at 5 and goes to 15.
  Call("action_set_alarm", {10, 0}, self);
  EXPECT_EQ(self->GetAlarm(0), 10);
  self->SetAlarm(1, 5);
  Call("action_set_alarm", {10, 1}, self);
  EXPECT_EQ(self->GetAlarm(1), 15);
  Call("action_set_alarm", {10, 12}, self);  // no such alarm: nothing
  Call("action_set_alarm", {10, -1}, self);
  // A sum past the int32 range is held at its top instead of wrapping negative (off).
  self->SetAlarm(2, 2147483000);
  Call("action_set_alarm", {1000, 2}, self);
  EXPECT_EQ(self->GetAlarm(2), 2147483647);
}

// The relative time-line actions count from -1 on an instance without a path block: speed 2 gives
// 1 and position 5 gives 4. Once the block exists, its own fields are the base.
TEST_F(ActionWorldTest, PathAndTimeLineFieldsWithTheirRelativeBases) {
  CInstance* self = Spawn(0);
  Call("action_set_relative", {1}, self);
  Call("action_set_timeline_speed", {2}, self);  // no block yet: base -1
  EXPECT_DOUBLE_EQ(Path_GetInstanceField(self->pathState, kPathField_TimelineSpeed), 1);

  CInstance* other = Spawn(0);
  Call("action_set_relative", {1}, other);
  Call("action_set_timeline_position", {5}, other);
  EXPECT_DOUBLE_EQ(Path_GetInstanceField(other->pathState, kPathField_TimelinePosition), 4);
  Call("action_path_position", {0.25}, other);
  Call("action_path_position", {0.5}, other);
  EXPECT_DOUBLE_EQ(Path_GetInstanceField(other->pathState, kPathField_Position), 0.75);
  // 0.75 + 0.5 would be 1.25, but a path position is held at 1, the end of the path.
  Call("action_path_position", {0.5}, other);
  EXPECT_DOUBLE_EQ(Path_GetInstanceField(other->pathState, kPathField_Position), 1);
  Call("action_path_speed", {3}, other);
  Call("action_path_speed", {3}, other);
  EXPECT_DOUBLE_EQ(Path_GetInstanceField(other->pathState, kPathField_Speed), 6);
}

TEST_F(ActionWorldTest, TimeLineRunningAndLoopingFlags) {
  CInstance* self = Spawn(0);
  // Setting a time line also starts it. Pausing keeps the position at 7, while stopping goes back
  // to 0, which is the one difference between the two that the checks look at.
  Call("action_set_timeline", {2, 7}, self);
  EXPECT_DOUBLE_EQ(Path_GetInstanceField(self->pathState, kPathField_TimelineIndex), 2);
  EXPECT_DOUBLE_EQ(Path_GetInstanceField(self->pathState, kPathField_TimelinePosition), 7);
  EXPECT_TRUE(self->HasFlag(INSTANCE_TIMELINE_RUNNING));
  Call("action_timeline_pause", {}, self);
  EXPECT_FALSE(self->HasFlag(INSTANCE_TIMELINE_RUNNING));
  EXPECT_DOUBLE_EQ(Path_GetInstanceField(self->pathState, kPathField_TimelinePosition), 7);
  Call("action_timeline_start", {}, self);
  EXPECT_TRUE(self->HasFlag(INSTANCE_TIMELINE_RUNNING));
  Call("action_timeline_stop", {}, self);
  EXPECT_FALSE(self->HasFlag(INSTANCE_TIMELINE_RUNNING));
  EXPECT_DOUBLE_EQ(Path_GetInstanceField(self->pathState, kPathField_TimelinePosition), 0);

  Call("action_timeline_set", {3, 1, 0, 1}, self);  // start 0 runs, loop 1 loops
  EXPECT_TRUE(self->HasFlag(INSTANCE_TIMELINE_RUNNING));
  EXPECT_TRUE(self->HasFlag(INSTANCE_TIMELINE_LOOP));
  // The start and loop arguments are choices, not truth values: start 1 leaves the time line
  // standing and loop 2 plays it once.
  Call("action_timeline_set", {3, 1, 1, 2}, self);
  EXPECT_FALSE(self->HasFlag(INSTANCE_TIMELINE_RUNNING));
  EXPECT_FALSE(self->HasFlag(INSTANCE_TIMELINE_LOOP));
}

TEST_F(ActionWorldTest, CreateRunsPreCreateAndCreateAtTheRelativePlace) {
  CInstance* self = Spawn(1, 0, 10, 20);
  float seenSpeed = -1, seenDirection = -1;
  // Records the motion as the Create event sees it: speed and direction must already be set when
  // that event runs, not only once the action returns.
  actions[1] = [&](CInstance* s, CInstance*) {
    seenSpeed = s->speed;
    seenDirection = s->direction;
  };
  Call("action_set_relative", {1}, self);
  Call("action_create_object_motion", {0, 5, 5, 3, 90}, self);
  ASSERT_EQ(Count(0), 1);
  // Pre-Create runs before Create. Self is an obj_b whose own events are not in the log, so both
  // records belong to the new instance.
  EXPECT_EQ(Types(), (std::vector<int>{1400, 0}));
  EXPECT_FLOAT_EQ(seenSpeed, 3);
  EXPECT_FLOAT_EQ(seenDirection, 90);
  CInstance* made = nullptr;
  // The action gives the test no pointer to what it made, so the new instance is found in the
  // room's active list. Self is an obj_b, which leaves just one obj_a there.
  for (CInstance* i = room->active.first; i != nullptr; i = i->next) {
    if (i->object_index == 0) made = i;
  }
  ASSERT_NE(made, nullptr);
  EXPECT_FLOAT_EQ(made->x, 15);
  EXPECT_FLOAT_EQ(made->y, 25);
  EXPECT_TRUE(made->HasFlag(INSTANCE_CREATED));

  Call("action_create_object", {42, 0, 0}, self);
  EXPECT_THAT(Error_GetLast(), HasSubstr("Creating instance for non-existing object: 42"));
  EXPECT_FALSE(g_ErrorState.endingByError);
}

TEST_F(ActionWorldTest, CreateRandomPicksOnlyExistingObjects) {
  CInstance* self = Spawn(0);
  log.clear();
  // Of the four candidates only object 1 exists, so the choice is certain without fixing the seed.
  // The last two arguments are the place.
  Call("action_create_object_random", {-1, 1, 77, 90, 0, 0}, self);
  EXPECT_EQ(Types(), (std::vector<int>{0}));
  EXPECT_EQ(log[0].object, 1);
  log.clear();
  Call("action_create_object_random", {-1, -1, 77, 90, 0, 0}, self);  // none exists: nothing
  EXPECT_TRUE(log.empty());
}

TEST_F(ActionWorldTest, KillRunsDestroyThenCleanUpOnce) {
  CInstance* self = Spawn(0);
  Call("action_kill_object", {}, self);
  // The second kill finds the instance already dead and must not run Destroy or Clean Up again.
  Call("action_kill_object", {}, self);
  EXPECT_EQ(Types(), (std::vector<int>{100, 1200}));
  EXPECT_TRUE(self->HasFlag(INSTANCE_DEAD));
}

TEST_F(ActionWorldTest, LivesAndHealthRunTheirEventsOnlyWhenCrossingZero) {
  // The events need an instance that handles them. The actions below are called without a self and
  // still reach this one.
  Spawn(0);
  g_RunnerGlobals.lives = 1;
  Call("action_set_life", {0});
  EXPECT_EQ(Types(), (std::vector<int>{706}));
  log.clear();
  Call("action_set_life", {0});  // already 0: no event
  EXPECT_TRUE(log.empty());
  ActionRelativeFlag = 1;
  Call("action_set_life", {3});
  EXPECT_EQ(g_RunnerGlobals.lives, 3);
  // From 3 back to 0: the relative sum crosses zero and runs the event again. The log was cleared
  // after the first crossing, so the single 706 is new.
  Call("action_set_life", {-3});
  EXPECT_EQ(Types(), (std::vector<int>{706}));

  log.clear();
  ActionRelativeFlag = 0;
  g_RunnerGlobals.health = 10;
  // From 10 down to 0.5 is still above zero, so no event runs; the relative step of -0.5 then
  // reaches exactly 0 and does run it.
  Call("action_set_health", {0.5});
  EXPECT_TRUE(log.empty());
  ActionRelativeFlag = 1;
  Call("action_set_health", {-0.5});
  EXPECT_EQ(g_RunnerGlobals.health, 0);
  EXPECT_EQ(Types(), (std::vector<int>{709}));

  g_RunnerGlobals.score = 10;
  Call("action_set_score", {5});
  EXPECT_EQ(g_RunnerGlobals.score, 15);
}

// Operator 1 asks whether the game's value is less than the argument, 2 whether it is greater, and
// others such as 0 and 7 whether they are equal. With a score of 10, (11, 1) holds because 10 <
// 11.
TEST_F(ActionWorldTest, ComparisonsOfScoreLivesHealthAndCount) {
  g_RunnerGlobals.score = 10;
  g_RunnerGlobals.lives = 2;
  g_RunnerGlobals.health = 50.5;
  struct Case {
    const char* name;
    double value;
    int op;
    double want;
  } cases[] = {
      {"action_if_score", 11, 1, 1}, {"action_if_score", 10, 1, 0}, {"action_if_score", 9, 2, 1},
      {"action_if_score", 10, 0, 1}, {"action_if_score", 10.000001, 7, 0}, {"action_if_life", 2, 0, 1},
      {"action_if_life", 2.9, 0, 1},  // lives compare as integers
      {"action_if_life", 1, 2, 1},    {"action_if_health", 50.5, 0, 1}, {"action_if_health", 50.50001, 0, 0},
      {"action_if_health", 51, 1, 1},
  };
  // Score and health compare exactly, without an epsilon: 10.000001 is not 10 and 50.50001 is not
  // 50.5. Lives drop the fraction first, so 2.9 equals 2.
  for (const Case& c : cases) EXPECT_EQ(Number(c.name, {c.value, c.op}), c.want) << c.name << " " << c.value;

  // On pass n there are n instances of obj_a, since the spawn comes after the checks. The loop
  // leaves four, which is why "more than 3" holds below.
  for (int n = 0; n < 4; ++n) {
    EXPECT_EQ(Number("action_if_number", {0, 3, 1}), n < 3 ? 1 : 0) << n;
    EXPECT_EQ(Number("action_if_number", {0, n, 0}), 1) << n;
    Spawn(0);
  }
  EXPECT_EQ(Number("action_if_number", {0, 3, 2}), 1);
  // Self and other count as instance_number counts them: one instance each.
  CInstance* self = Spawn(0);
  EXPECT_EQ(Number("action_if_number", {-1, 1, 0}, self), 1);
  EXPECT_EQ(Number("action_if_number", {-1, 0, 0}, self), 0);
}

TEST_F(ActionWorldTest, DiceOfOneIsAlwaysTrueAndTwoUsesThe1001Threshold) {
  for (int i = 0; i < 50; ++i) EXPECT_EQ(Number("action_if_dice", {1}), 1);
  EXPECT_EQ(Number("action_if_dice", {0.5}), 1);
  EXPECT_EQ(Number("action_if_dice", {-3}), 1);
  // The same draws taken directly: true exactly when the draw below 2000 is under 1001.
  Random_SetSeed(1234);
  std::vector<double> want;
  for (int i = 0; i < 2000; ++i) want.push_back(Random_IntBelow(2000) < 1001u ? 1 : 0);
  Random_SetSeed(1234);
  int hits = 0;
  for (int i = 0; i < 2000; ++i) {
    const double got = Number("action_if_dice", {2});
    ASSERT_EQ(got, want[i]) << i;
    hits += static_cast<int>(got);
  }
  // A rough check on the rate itself: 1001 chances in 2000 mean about 1001 hits in 2000 calls, and
  // 100 either way leaves ample room.
  EXPECT_GT(hits, 900);
  EXPECT_LT(hits, 1100);
}

TEST_F(ActionWorldTest, VariableAlignedMouseAndIf) {
  // Operator 1 is less, 2 greater, 3 less or equal and 4 greater or equal; others, such as 0 and
  // 9, ask for equality. Texts follow the same rules, so "abc" is less than "abd".
  struct Case {
    Arg a;
    Arg b;
    int op;
    double want;
  } cases[] = {{1, 2, 1, 1}, {2, 1, 1, 0}, {2, 1, 2, 1}, {1, 1, 3, 1}, {1, 1, 4, 1}, {0.5, 1, 4, 0},
               {1, 1.000001, 0, 1},  // within the epsilon
               {1, 1.1, 0, 0},       {"abc", "abd", 1, 1}, {"abc", "abc", 9, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(Number("action_if_variable", {c.a, c.b, c.op}), c.want) << c.a.number << " " << c.op;
  }

  CInstance* self = Spawn(0, 0, 32, 48);
  EXPECT_EQ(Number("action_if_aligned", {16, 16}, self), 1);
  // 48 is a multiple of 16 but not of 32. A grid size of 0 leaves that axis out, so (0, 0) always
  // counts as aligned, while 32 on a grid of 5 does not.
  EXPECT_EQ(Number("action_if_aligned", {16, 32}, self), 0);
  EXPECT_EQ(Number("action_if_aligned", {0, 0}, self), 1);
  EXPECT_EQ(Number("action_if_aligned", {5, 0}, self), 0);

  EXPECT_EQ(Number("action_if_mouse", {0}), 1);  // no button held
  EXPECT_EQ(Number("action_if_mouse", {1}), 0);

  // The action hands its argument back with its kind unchanged. Call has already freed that
  // argument, so the text read here must be the result's own hold on it.
  RValue* copy = Call("action_if", {"text"});
  ASSERT_EQ(RValue_Kind(copy), VALUE_STRING);
  EXPECT_STREQ(RValue_GetText(copy), "text");
}

TEST_F(ActionWorldTest, RoomActionsRecordTheirRequests) {
  // Previous and next follow this order, not the room numbers: room 0 stands in the middle, with 4
  // before it and 7 after it.
  const int32_t order[] = {4, 0, 7};
  Room_LoadOrder(order, 3);
  EXPECT_EQ(Number("action_if_previous_room", {}), 1);
  EXPECT_EQ(Number("action_if_next_room", {}), 1);
  CurrentRoomIndex = 4;
  EXPECT_EQ(Number("action_if_previous_room", {}), 0);
  EXPECT_EQ(Number("action_if_next_room", {}), 1);
  CurrentRoomIndex = 7;
  EXPECT_EQ(Number("action_if_previous_room", {}), 1);
  EXPECT_EQ(Number("action_if_next_room", {}), 0);
  CurrentRoomIndex = 0;
  Room_LoadOrder(nullptr, 0);

  Call("action_end_game", {});
  EXPECT_EQ(NewRoomRequest, ROOM_REQUEST_END_GAME);
  // Clears the first request so that the second check can only see what the restart action
  // recorded.
  RunRequests_Reset();
  Call("action_restart_game", {});
  EXPECT_EQ(NewRoomRequest, ROOM_REQUEST_RESTART_GAME);
}

TEST_F(ActionWorldTest, CaptionSettingsAreMarkedAsTheGames) {
  g_RunnerGlobals.captionChanged = false;
  // The arguments are pairs of a show flag and a caption, for score, lives and health in turn. The
  // changed mark was cleared first, so finding it set afterwards is this call's work.
  Call("action_set_caption", {0, "Points: ", 1, "Men: ", 1, "Energy: "});
  EXPECT_FALSE(g_RunnerGlobals.showScore);
  EXPECT_STREQ(g_RunnerGlobals.captionScore, "Points: ");
  EXPECT_TRUE(g_RunnerGlobals.showLives);
  EXPECT_STREQ(g_RunnerGlobals.captionLives, "Men: ");
  EXPECT_TRUE(g_RunnerGlobals.showHealth);
  EXPECT_STREQ(g_RunnerGlobals.captionHealth, "Energy: ");
  EXPECT_TRUE(g_RunnerGlobals.captionChanged);
  // Puts the usual captions and flags back before the variables are reset, because they are
  // globals that later tests would see.
  Call("action_set_caption", {1, "Score: ", 0, "Lives: ", 0, "Health: "});
  BuiltinVariables_ResetState();
}

TEST_F(ActionWorldTest, PlaceTestsAgainstSolidsOrEveryInstance) {
  CInstance* self = Spawn(0, 0, 0, 0);
  // Without sprites nothing collides: every place is empty.
  EXPECT_EQ(Number("action_if_empty", {10, 10, 1}, self), 1);
  EXPECT_EQ(Number("action_if_collision", {10, 10, 0}, self), 0);
  EXPECT_EQ(Number("action_if_object", {1, 10, 10}, self), 0);
}

TEST_F(ActionWorldTest, InheritedRunsTheParentsHandlerOfTheRunningEvent) {
  CInstance* child = Spawn(2);
  actions[9] = [&](CInstance* s, CInstance*) { Call("action_inherited", {}, s); };
  // The child's Create, code 9, calls the action, which runs obj_a's Create for the same instance.
  // The log shows the handler's object changing from 2 to 0 while self stays the child.
  PerformEventForInstance(child, child, 0, 0);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].object, 2);
  EXPECT_EQ(log[1].object, 0);
  EXPECT_EQ(log[1].self, child->id);
  log.clear();
  CInstance* plain = Spawn(1);  // obj_b has no parent: nothing more runs
  actions[8] = [&](CInstance* s, CInstance*) { Call("action_inherited", {}, s); };
  PerformEventForInstance(plain, plain, 0, 0);
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(ActionWorldTest, SleepWaitsTheMillisecondsUpToThreeSeconds) {
  host::FakeClock clock;
  // The clock moves only when it is read, 7 units each time, so a wait that keeps reading it ends
  // without real time passing. One unit is a microsecond: 2 milliseconds are 2000.
  clock.advancePerRead = 7;
  host::FakeClock_Install(&clock);
  Timing_Init();
  int64_t start = clock.counter;
  Call("action_sleep", {2, 0});
  EXPECT_GE(clock.counter - start, 2000);
  // The wait may overshoot by a few reads, never undershoot. The allowance of 50 covers about
  // seven reads.
  EXPECT_LE(clock.counter - start, 2000 + 50);
  start = clock.counter;
  Call("action_sleep", {5000, 0});
  EXPECT_GE(clock.counter - start, 3000000);
  EXPECT_LE(clock.counter - start, 3000000 + 50);
  start = clock.counter;
  Call("action_sleep", {1e300, 0});  // far beyond the cap: still three seconds, no overflow
  EXPECT_LE(clock.counter - start, 3000000 + 50);
  // Takes the fake clock out before it goes out of scope, and starts the timing again on the usual
  // one.
  host::FakeClock_Install(nullptr);
  Timing_Init();
}

TEST_F(ActionWorldTest, HugeDiceStayInRange) {
  // 1e12 sides are far more than a 32-bit count can hold. The answer may go either way; what
  // counts is that it is still a plain 0 or 1.
  const double r = Number("action_if_dice", {1e12});
  EXPECT_TRUE(r == 0 || r == 1);
}

// ---- scripts, questions and paths ---------------------------------------------------------------

// What the script of the script fixture was run with.
struct ScriptRun {
  // Stays at -1 until the script runs, which is how a test tells "never called" from "called with
  // no arguments".
  int argc = -1;
  CInstance* self = nullptr;
  CInstance* other = nullptr;
  std::vector<std::string> arguments;  // texts, numbers in %g form, "undefined"
};
ScriptRun g_scriptRun;

// Stands in for compiled script code. It notes who called it and with what, overwrites its
// arguments and returns a text, so one call shows how values travel both into the script and back.
RValue* RecordingScript(CInstance* self, CInstance* other, RValue* result, int argc, RValue** args) {
  g_scriptRun = {argc, self, other, {}};
  for (int i = 0; i < argc; ++i) {
    char number[32];
    std::snprintf(number, sizeof number, "%g", args[i]->val);
    const auto kind = RValue_Kind(args[i]);
    g_scriptRun.arguments.emplace_back(kind == VALUE_STRING ? RValue_GetText(args[i])
                                       : kind == VALUE_UNDEFINED ? "undefined"
                                                                 : number);
    // The script's own arguments are copies: changing them leaves the caller's values alone.
    RValue_SetReal(args[i], -1);
  }
  RValue_SetString(result, "from the script");
  return result;
}

class ActionScriptTest : public ActionWorldTest {
 protected:
  void SetUp() override {
    ActionWorldTest::SetUp();
    g_scriptRun = {};
    // The compiled function must be known by name before its code is bound, and the script image
    // is loaded and prepared last. The image holds one script, so its index is 0.
    CompiledCode_Register("code_scr_record", &RecordingScript);
    BindScriptCode({"scr_record"});
    scripts_ = std::make_unique<ScriptImage>(
        std::vector<std::optional<datafile::ScriptDef>>{datafile::ScriptDef{"scr_record", kCodes, std::nullopt}});
    ASSERT_TRUE(scripts_->Load());
    ASSERT_TRUE(Script_Prepare());
  }
  void TearDown() override {
    // The scripts are freed while the room world they were prepared in is still up.
    Script_Free();
    ActionWorldTest::TearDown();
  }

 private:
  std::unique_ptr<ScriptImage> scripts_;
};

TEST_F(ActionScriptTest, ExecuteScriptRunsWithFiveArgumentsAndGivesTheScriptsResult) {
  CInstance* self = Spawn(0);
  CInstance* other = Spawn(1);
  // The call is set up by hand because ActionCalls passes self as other as well and frees its
  // arguments on return. This test needs a different other and looks at the arguments afterwards.
  RValue values[6];
  RValue* pointers[6];
  for (int i = 0; i < 6; ++i) {
    RValue_InitUnset(&values[i]);
    pointers[i] = &values[i];
  }
  RValue_SetReal(&values[0], 0);  // the script index
  RValue_SetString(&values[1], "one");
  RValue_SetReal(&values[2], 2);
  RValue_SetString(&values[3], "three");
  RValue_SetReal(&values[4], 4.5);
  RValue_SetUndefined(&values[5]);
  int index = -1;
  ASSERT_TRUE(Code_Function_Find("action_execute_script", &index));
  RValue result;
  RValue_InitUnset(&result);
  RValue_SetUndefined(&result);
  CallBuiltinByIndex(self, other, &result, 6, index, pointers);
  // Six arguments go in, but the first is the script's index, so the script sees five. Undefined
  // counts as an argument and is passed on as such.
  EXPECT_EQ(g_scriptRun.argc, 5);
  EXPECT_EQ(g_scriptRun.self, self);
  EXPECT_EQ(g_scriptRun.other, other);
  EXPECT_EQ(g_scriptRun.arguments, (std::vector<std::string>{"one", "2", "three", "4.5", "undefined"}));
  ASSERT_EQ(RValue_Kind(&result), VALUE_STRING);
  EXPECT_STREQ(RValue_GetText(&result), "from the script");
  // The script set each of its arguments to -1; finding "one" and 2 here shows that it worked on
  // copies.
  EXPECT_STREQ(RValue_GetText(&values[1]), "one");
  EXPECT_EQ(values[2].val, 2);
  RValue_Free(&result);
  for (RValue& v : values) RValue_Free(&v);

  g_scriptRun = {};
  // With no script 7, nothing runs and the result keeps the undefined it was given before the
  // call.
  EXPECT_EQ(RValue_Kind(Call("action_execute_script", {7, 1, 2, 3, 4, 5}, self)), VALUE_UNDEFINED);  // no such script
  EXPECT_EQ(g_scriptRun.argc, -1);
}

std::vector<host::dialogs::Request> g_questions;
bool g_answerYes = false;
// Takes the place of the real dialog: it keeps the request for the test and answers at once. It is
// a plain function, so the answer to give comes from a global.
void AnswerQuestion(const host::dialogs::Request& request, host::dialogs::Answer* answer) {
  g_questions.push_back(request);
  answer->ok = g_answerYes;
}

TEST_F(ActionWorldTest, QuestionShowsTheTextFormAnswersAndClearsTheInput) {
  g_questions.clear();
  Dialog_Seams().show = &AnswerQuestion;
  struct Case {
    Arg text;
    bool yes;
    // A number is shown as a text: a whole one without decimals, another with two, so 2.5 becomes
    // "2.50" and 7 stays "7".
    const char* prompt;  // in this first-generation game "#" is a line break
  } cases[] = {{"Go on?#Sure", true, "Go on?\nSure"}, {"No#", false, "No\n"}, {2.5, true, "2.50"}, {7, false, "7"}};
  for (const Case& c : cases) {
    IO_ResetAll();
    // Key 70 is down when the question opens. It must be up afterwards, or the game would go on
    // seeing a key that was let go while the dialog had the input.
    IO_PostKeyDown(70, false);
    g_answerYes = c.yes;
    EXPECT_EQ(Number("action_if_question", {c.text}), c.yes ? 1 : 0) << c.prompt;
    ASSERT_FALSE(g_questions.empty());
    EXPECT_EQ(g_questions.back().kind, host::dialogs::Kind::kQuestion);
    EXPECT_EQ(g_questions.back().prompt, c.prompt);
    EXPECT_EQ(IO_MessageSide.keyDown[70], 0) << c.prompt;
  }
  IO_ResetAll();
  Dialog_ResetSeams();
}

TEST_F(ActionWorldTest, PathStartsAbsoluteOrRelativeAndEnds) {
  Path_ResetTable();
  const int32_t p = Path_AddNew();
  // An open path of one straight leg from (10, 10) to (10, 50); a closed one would add a way back
  // to the start.
  Path_Get(p)->SetClosed(false);
  Path_Get(p)->AddPoint(10, 10, 100);
  Path_Get(p)->AddPoint(10, 50, 100);
  CInstance* a = Spawn(0, 0, 0, 0);
  // The arguments are the path, its speed, what to do at the end, and whether the path is
  // absolute. That last one is the action's own and has nothing to do with the relative flag,
  // which stays off here.
  Call("action_path", {p, 4, 3, 1}, a);  // absolute: to the path's start
  EXPECT_FLOAT_EQ(a->x, 10);
  EXPECT_FLOAT_EQ(a->y, 10);
  EXPECT_DOUBLE_EQ(Path_GetInstanceField(a->pathState, kPathField_Index), p);
  EXPECT_DOUBLE_EQ(Path_GetInstanceField(a->pathState, kPathField_Speed), 4);
  EXPECT_DOUBLE_EQ(Path_GetInstanceField(a->pathState, kPathField_EndAction), 3);
  EXPECT_DOUBLE_EQ(Path_GetInstanceField(a->pathState, kPathField_Scale), 1);
  Call("action_path_end", {}, a);
  EXPECT_DOUBLE_EQ(Path_GetInstanceField(a->pathState, kPathField_Index), -1);

  CInstance* r = Spawn(0, 0, 100, 100);
  Call("action_path", {p, 4, 0, 0}, r);  // relative: stays, the path starts where it stands
  EXPECT_FLOAT_EQ(r->x, 100);
  EXPECT_FLOAT_EQ(r->y, 100);
  // One step at speed 4 along a path that leads straight down moves the instance from y 100 to
  // 104.
  Path_Advance(r);
  EXPECT_FLOAT_EQ(r->y, 104);
  Path_FreeAll();
}

// The place tests, the position kill and the random move against instances with collision boxes.
class ActionPlaceTest : public CollisionTest, protected ActionCalls {
 protected:
  void SetUp() override {
    CollisionTest::SetUp();
    int index = -1;
    if (!Code_Function_Find("action_move", &index)) ActionWorld_RegisterBuiltins();
    ActionRelativeFlag = 0;
    datafile::ObjectDef wall = Obj("wall");
    wall.solid = true;
    // The order gives the object numbers used below: 0 is the mover, 1 the solid wall and 2 the
    // coin. They share one 10 by 10 collision box.
    LoadAndBuild({Obj("mover"), wall, Obj("coin")});
    block_ = AddBlock(10, 10);
  }
  void TearDown() override {
    FreeResults();
    ActionRelativeFlag = 0;
    CollisionTest::TearDown();
  }
  int32_t block_ = -1;
};

// The wall covers x 30 to 40 and y 0 to 10, the coin x 0 to 10 and y 30 to 40. A mover at (25, 0)
// reaches into the wall, but at (20, -5) its box ends at 30 and only touches. Taken from (5, 5),
// those same numbers mean (25, 0) and hit.
TEST_F(ActionPlaceTest, PlaceTestsTakeTheObjectFirstAndSolidsOrEveryInstance) {
  CInstance* mover = Make(0, 5, 5, block_);
  Make(1, 30, 0, block_);  // a solid wall
  Make(2, 0, 30, block_);  // a coin, not solid
  struct Case {
    const char* name;
    std::vector<Arg> args;
    bool relative;  // from (5, 5)
    double want;
  } cases[] = {
      {"action_if_object", {1, 25, 0}, false, 1},      {"action_if_object", {2, 25, 0}, false, 0},
      {"action_if_object", {2, 0, 25}, false, 1},      {"action_if_object", {1, 20, -5}, false, 0},
      {"action_if_object", {1, 20, -5}, true, 1},      {"action_if_object", {2, -5, 20}, false, 0},
      {"action_if_object", {2, -5, 20}, true, 1},      {"action_if_empty", {25, 0, 0}, false, 0},
      {"action_if_empty", {0, 25, 0}, false, 1},       {"action_if_empty", {0, 25, 1}, false, 0},
      {"action_if_empty", {20, -5, 0}, false, 1},      {"action_if_empty", {20, -5, 0}, true, 0},
      {"action_if_empty", {60, 60, 1}, false, 1},      {"action_if_collision", {25, 0, 0}, false, 1},
      {"action_if_collision", {0, 25, 0}, false, 0},   {"action_if_collision", {0, 25, 1}, false, 1},
      {"action_if_collision", {-5, 20, 1}, false, 0},  {"action_if_collision", {-5, 20, 1}, true, 1},
  };
  for (const Case& c : cases) {
    ActionRelativeFlag = c.relative ? 1 : 0;
    EXPECT_EQ(Number(c.name, c.args, mover), c.want)
        << c.name << " " << c.args[0].number << " " << c.args[1].number << " relative " << c.relative;
    // The actions test a place without going there: self must stand where it stood, or the next
    // case would start from somewhere else.
    EXPECT_FLOAT_EQ(mover->x, 5) << c.name;
    EXPECT_FLOAT_EQ(mover->y, 5) << c.name;
  }
}

TEST_F(ActionPlaceTest, KillPositionDestroysWhatHoldsThePointRelativeToSelf) {
  CInstance* mover = Make(0, 20, 20, block_);
  CInstance* wall = Make(1, 30, 0, block_);
  CInstance* coin = Make(2, 0, 30, block_);
  Call("action_kill_position", {35, 5}, mover);  // the wall
  EXPECT_TRUE(wall->HasFlag(INSTANCE_DEAD));
  EXPECT_FALSE(coin->HasFlag(INSTANCE_DEAD));
  // With the flag off, (-15, 15) is a point outside both boxes. Counted from the mover at (20,
  // 20), the same numbers mean (5, 35), which is inside the coin.
  Call("action_kill_position", {-15, 15}, mover);  // nothing there
  EXPECT_FALSE(coin->HasFlag(INSTANCE_DEAD));
  ActionRelativeFlag = 1;
  Call("action_kill_position", {-15, 15}, mover);  // (5, 35): the coin
  EXPECT_TRUE(coin->HasFlag(INSTANCE_DEAD));
  EXPECT_FALSE(mover->HasFlag(INSTANCE_DEAD));
}

TEST_F(ActionPlaceTest, MoveRandomKeepsTheBoxInTheRoomOnTheGridAndOffSolids) {
  room->width = 100;
  room->height = 60;
  // The start at y 50 is not on the grid of 20, so a call that left the mover where it was would
  // fail the checks below.
  CInstance* mover = Make(0, 0, 50, block_);
  Make(1, 30, 0, block_);
  Random_SetSeed(77);
  for (int i = 0; i < 200; ++i) {
    Call("action_move_random", {10, 20}, mover);
    EXPECT_GE(mover->x, 0);
    EXPECT_LE(mover->x, 90);
    EXPECT_GE(mover->y, 0);
    // The box is 10 high, so it fits down to y 50, and the last grid line before that is 40.
    // Across, the limit is 90. That leaves 10 by 3 places.
    EXPECT_LE(mover->y, 40);
    EXPECT_EQ(static_cast<int>(mover->x) % 10, 0) << mover->x;
    EXPECT_EQ(static_cast<int>(mover->y) % 20, 0) << mover->y;
    // The grid place (30, 0) is the only one that overlaps the wall. Picked evenly, it would come
    // up about once in 30 moves, so 200 of them would very likely show it if it were allowed.
    EXPECT_FALSE(mover->x == 30 && mover->y == 0) << "on the wall";
  }
}


// Actions take whatever the compiled event code hands them: every action, called with one
// argument fewer, as many or one more than it is registered with, each argument of any kind
// (undefined, texts, NaN, infinities, numbers far outside every range, arrays), for an instance or
// for no instance, relative or not, reports what it cannot use and goes on; afterwards the actions
// still act.
TEST_F(ActionPlaceTest, EveryActionTakesHostileArgumentsOfEveryKind) {
  int index = -1;
  if (!Code_Function_Find("action_draw_line", &index)) ActionMedia_RegisterBuiltins();
  errors.SetDialogAnswer(0);
  room->width = 100;
  room->height = 60;
  // These reach outside the game (the browser, files, the window, waits, dialogs, the game's end,
  // the saved high-score table), and a contact move with a maximum in the billions walks pixel by pixel for seconds.
  const std::set<std::string> outside = {
      "action_webpage", "action_save_game", "action_load_game", "action_snapshot", "action_sleep",
      "action_message", "action_if_question", "action_fullscreen", "action_end_game", "action_restart_game",
      "action_show_video", "action_replace_sprite", "action_replace_sound", "action_replace_background",
      "action_highscore_clear", "action_move_contact"};
  // The game state the actions set, for the tests after this one.
  const RunnerGlobals saved = g_RunnerGlobals;
  // The saved struct copies only the caption pointers, and the texts behind them may be replaced
  // while the actions run. The texts themselves are kept here; later the pointers are used only to
  // tell a null caption from an empty one.
  const std::string captions[3] = {saved.captionScore != nullptr ? saved.captionScore : "",
                                   saved.captionLives != nullptr ? saved.captionLives : "",
                                   saved.captionHealth != nullptr ? saved.captionHealth : ""};
  const bool showCursor = g_WindowGameConfig.optionShowCursor;
  std::vector<std::pair<std::string, int>> calls;
  // The list comes from the registry rather than from a table, so an action added later is tried
  // too unless its name is put in the set above.
  for (int i = 0; i < Code_Function_Count(); ++i) {
    BuiltinFunctionEntry* row = nullptr;
    int argc = 0;
    Code_Function_GetEntry(i, &row, nullptr, &argc);
    if (row != nullptr && std::strncmp(row->name, "action_", 7) == 0 && outside.count(row->name) == 0) {
      calls.emplace_back(row->name, argc);
    }
  }
  // With both groups registered there are 136 actions, and 16 are left out, which gives 120. The
  // check catches a registry that was not filled, with which the loops below would pass without
  // calling much.
  ASSERT_GT(calls.size(), 100u);
  // A fixed seed gives the same calls in each run, so a failure can be repeated. Adding an action
  // or a kind of argument shifts the whole sequence.
  std::mt19937 rng(56);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  std::vector<CInstance*> movers;
  for (int round = 0; round < 60; ++round) {
    // New instances come every tenth round because the actions kill, change and move the ones they
    // get; without them, most later calls might find no live self.
    if (round % 10 == 0) {
      movers.push_back(Make(0, static_cast<float>(pick(100)), static_cast<float>(pick(60)), block_));
      Make(1, static_cast<float>(pick(100)), static_cast<float>(pick(60)), block_);
      Make(2, static_cast<float>(pick(100)), static_cast<float>(pick(60)), block_);
    }
    for (const auto& [name, count] : calls) {
      // One argument fewer, the registered count or one more; an action registered with none must
      // not end up at -1.
      const int n = std::max(0, count + pick(3) - 1);
      std::vector<RValue> values(static_cast<size_t>(n));
      std::vector<RValue*> args;
      for (RValue& v : values) {
        RValue_InitUnset(&v);
        switch (pick(14)) {
          case 0: RValue_SetUndefined(&v); break;
          case 1: RValue_SetString(&v, "abc"); break;
          case 2: RValue_SetString(&v, ""); break;
          case 3: RValue_SetString(&v, "111111111"); break;
          case 4: RValue_SetReal(&v, std::nan("")); break;
          case 5: RValue_SetReal(&v, pick(2) == 0 ? INFINITY : -INFINITY); break;
          case 6: RValue_SetReal(&v, pick(2) == 0 ? 1e300 : -1e300); break;
          case 7: RValue_SetReal(&v, pick(2) == 0 ? 1e9 : -1e9); break;
          case 8: RValue_SetInt64(&v, INT64_MIN); break;
          case 9: RValue_SetInt32(&v, INT32_MAX); break;
          case 10: RValue_SetBool(&v, true); break;
          case 11: {
            RValue_SetNewArray(&v);
            RValue one;
            RValue_InitUnset(&one);
            RValue_SetReal(&one, 1);
            RValue_ArraySetElement(&v, &one, 0);
            RValue_Free(&one);
            break;
          }
          // Cases 12 and 13 land here and give whole numbers from -4 to 15, a range with valid
          // objects, slots and operators as well as some just outside, so that the actions get
          // past their first checks too.
          default: RValue_SetReal(&v, pick(20) - 4); break;
        }
        args.push_back(&v);
      }
      // Chosen afresh for each call, as an earlier action may itself have changed the flag.
      ActionRelativeFlag = static_cast<uint8_t>(pick(2));
      CInstance* self = movers[static_cast<size_t>(pick(static_cast<int>(movers.size())))];
      // About a quarter of the calls run without an instance, and so does a call whose chosen
      // mover has already been killed.
      if (pick(4) == 0 || !self->Alive()) self = nullptr;
      // The life images draw one sprite per life: a billion lives would take a billion draws.
      if (g_RunnerGlobals.lives > 50) g_RunnerGlobals.lives = 3;
      ASSERT_TRUE(Code_Function_Find(name.c_str(), &index));
      RValue result;
      RValue_InitUnset(&result);
      RValue_SetUndefined(&result);
      CallBuiltinByIndex(self, self, &result, n, index, args.data());
      RValue_Free(&result);
      for (RValue& v : values) RValue_Free(&v);
      // A fatal report would end the game; here the next call runs as in a game that goes on.
      Error_ResetForNextGame();
    }
  }
  // From here on a plain call must work as usual. The flag is cleared first, or (40, 20) would be
  // added to the new mover's place.
  ActionRelativeFlag = 0;
  CInstance* mover = Make(0, 5, 5, block_);
  Call("action_set_hspeed", {3}, mover);
  EXPECT_FLOAT_EQ(mover->hspeed, 3);
  Call("action_move_to", {40, 20}, mover);
  EXPECT_FLOAT_EQ(mover->x, 40);
  EXPECT_FLOAT_EQ(mover->y, 20);
  // The particle actions keep their system's id across tests; the types and effects they made go.
  Call("action_partsyst_destroy", {});
  Particle_FreeAll();
  RunnerGlobals& g = g_RunnerGlobals;
  g.score = saved.score;
  g.lives = saved.lives;
  g.health = saved.health;
  g.showScore = saved.showScore;
  g.showLives = saved.showLives;
  g.showHealth = saved.showHealth;
  g.captionChanged = saved.captionChanged;
  g.cursorSprite = saved.cursorSprite;
  // Null and empty captions are kept apart: a caption that was null is set to null again instead
  // of to the empty copy made above.
  Runner_SetText(&g.captionScore, saved.captionScore != nullptr ? captions[0].c_str() : nullptr);
  Runner_SetText(&g.captionLives, saved.captionLives != nullptr ? captions[1].c_str() : nullptr);
  Runner_SetText(&g.captionHealth, saved.captionHealth != nullptr ? captions[2].c_str() : nullptr);
  g_WindowGameConfig.optionShowCursor = showCursor;
  GR_Draw_InitDefaults();
}


// A button counts while held and in the step it is released; "no button" only when none is held.
TEST_F(ActionWorldTest, MouseTestFollowsTheButtonThroughItsSteps) {
  IO_ResetAll();
  IO_UpdateStep();  // takes the reset, so the posts below reach the next steps
  // Each row posts input and then takes one step; the numbers are the answers expected after it.
  // An empty post means that a step passes with nothing new.
  struct Step {
    void (*post)();
    double right, left, none;  // action_if_mouse (2), (1) and (0)
  } steps[] = {
      {[] { IO_PostMouseDown(2, 0, 0); }, 1, 0, 0},
      {[] {}, 1, 0, 0},
      {[] { IO_PostMouseUp(2, 0, 0); }, 1, 0, 1},  // released in this step
      {[] {}, 0, 0, 1},
  };
  int n = 0;
  for (const Step& s : steps) {
    s.post();
    IO_UpdateStep();
    // In the step of the release, the right button still counts as held while "no button" is
    // already true, so both answers are 1 for that one step. Only the next step drops the button.
    EXPECT_EQ(Number("action_if_mouse", {2}), s.right) << "step " << n;
    EXPECT_EQ(Number("action_if_mouse", {1}), s.left) << "step " << n;
    EXPECT_EQ(Number("action_if_mouse", {3}), 0) << "step " << n;
    EXPECT_EQ(Number("action_if_mouse", {0}), s.none) << "step " << n;
    ++n;
  }
  IO_ResetAll();
}

// Each path and time-line field action on an instance that never had the block makes it, sets the
// field, and adds to it once relative.
TEST_F(ActionWorldTest, BlockFieldsAreMadeOnFirstUseAndThenAddedTo) {
  struct Case {
    const char* name;
    PathField field;
    // In the rows, 0.25 doubles to 0.5 when added to itself, while -2 is held at 0 both times
    // because a path position does not go below the start.
    double value;
    double absolute;  // on a fresh instance
    double relative;  // the same action again, relative
  } cases[] = {
      {"action_path_speed", kPathField_Speed, 3, 3, 6},
      {"action_path_position", kPathField_Position, 0.25, 0.25, 0.5},
      {"action_path_position", kPathField_Position, -2, 0, 0},  // held at the path's start
      {"action_set_timeline_position", kPathField_TimelinePosition, 4, 4, 8},
      {"action_set_timeline_speed", kPathField_TimelineSpeed, 2, 2, 4},
  };
  for (const Case& c : cases) {
    CInstance* self = Spawn(0);
    // The first call on the fresh instance is absolute, so the value is stored as given. Only the
    // second one adds, and by then the block exists and its field is the base.
    ActionRelativeFlag = 0;
    Call(c.name, {c.value}, self);
    ASSERT_NE(self->pathState, nullptr) << c.name;
    EXPECT_DOUBLE_EQ(Path_GetInstanceField(self->pathState, c.field), c.absolute) << c.name << " " << c.value;
    ActionRelativeFlag = 1;
    Call(c.name, {c.value}, self);
    EXPECT_DOUBLE_EQ(Path_GetInstanceField(self->pathState, c.field), c.relative) << c.name << " " << c.value;
  }
  ActionRelativeFlag = 0;
  CInstance* stopped = Spawn(0);
  // Stopping a time line that was never set also makes the block, and leaves it at position 0 and
  // not running.
  Call("action_timeline_stop", {}, stopped);
  ASSERT_NE(stopped->pathState, nullptr);
  EXPECT_DOUBLE_EQ(Path_GetInstanceField(stopped->pathState, kPathField_TimelinePosition), 0);
  EXPECT_FALSE(stopped->HasFlag(INSTANCE_TIMELINE_RUNNING));
}

TEST_F(ActionWorldTest, SnapPointMotionScoreAndAlignment) {
  CInstance* self = Spawn(0, 0, 20, 30);
  // Each coordinate goes to the nearest grid line, not to the one below: 20 / 16 is 1.25 and gives
  // 16, while 30 / 16 is 1.875 and gives 32.
  Call("action_snap", {16, 16}, self);
  EXPECT_FLOAT_EQ(self->x, 16);
  EXPECT_FLOAT_EQ(self->y, 32);
  ActionRelativeFlag = 1;
  Call("action_move_point", {10, 0, 5}, self);  // toward (26, 32)
  EXPECT_FLOAT_EQ(self->direction, 0);
  EXPECT_FLOAT_EQ(self->speed, 5);
  g_RunnerGlobals.score = 10;
  // 10 - 25 is stored as -15: unlike the lives and health checks earlier, nothing here happens at
  // zero and the score may go below it.
  Call("action_set_score", {-25});
  EXPECT_EQ(g_RunnerGlobals.score, -15);
  ActionRelativeFlag = 0;
  Call("action_set_score", {7.9});  // read as an integer
  EXPECT_EQ(g_RunnerGlobals.score, 7);

  struct Case {
    float x;
    double hsnap, vsnap, want;
  } cases[] = {
      {32, 0, 16, 1},      {32, 0, 20, 0},       {32, -5, 16, 1},  // no horizontal grid: only y counts
      {32.0004f, 16, 16, 1},  // within a thousandth
      {32.01f, 16, 16, 0},
  };
  for (const Case& c : cases) {
    // y stays at 48, which is on a grid of 16 but 8 off one of 20, so the second row fails on y
    // alone. An x of 32.0004 still counts as 32, while 32.01 is too far off.
    self->SetPosition(c.x, 48);
    EXPECT_EQ(Number("action_if_aligned", {c.hsnap, c.vsnap}, self), c.want) << c.x << " " << c.hsnap << " " << c.vsnap;
  }
}

TEST_F(ActionWorldTest, ChangeObjectRunsTheEventsOnlyWhenAsked) {
  CInstance* self = Spawn(0);
  log.clear();
  Call("action_change_object", {1, 1}, self);
  EXPECT_EQ(Types(), (std::vector<int>{100, 1200, 0}));  // obj_a's Destroy and Clean Up, obj_b's Create
  CInstance* quiet = Spawn(0);
  log.clear();
  // A second argument of 0 changes the object without any event, yet the instance must still end
  // up as object 1.
  Call("action_change_object", {1, 0}, quiet);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(quiet->object_index, 1);
}

}  // namespace action_world_builtins_test

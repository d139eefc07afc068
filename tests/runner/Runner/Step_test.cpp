// The order of one step, proven with the event recorder on a real running room.
#include "runner/Runner/Step.h"
#include "runner/Sprite/SpriteMask.h"

#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "host/window/Messages.h"
#include "host/window/SdlWindow.h"
#include "runner/Graphics/Camera.h"
#include "runner/Graphics/Window.h"
#include "runner/Graphics_API/DebugOverlay.h"
#include "runner/IO/IO_Input.h"
#include "runner/Path/Path.h"
#include "runner/Path/PathClass.h"
#include "runner/Path/PathTable.h"
#include "runner/Physics/PhysicsWorld.h"
#include "runner/Room/RoomWorld.h"
#include "runner/Run/Run_Instance.h"
#include "runner/Run/Run_Room.h"
#include "runner/Runner/FrameLoop.h"
#include "runner/Sprite/CSprite.h"
#include "runner/Sprite/Sprite.h"
#include "runner/Support/GameFile.h"
#include "runner/Support/OptionsRecord.h"
#include "runner/Support/RunState.h"
#include "testkit/ProfilerScopes.h"
#include "testkit/PythonReference.h"
#include "testkit/ScratchDir.h"

using ::testing::ElementsAre;

class StepTest : public RoomWorldTest {
 protected:
  void SetUp() override {
    RoomWorldTest::SetUp();
    Step_Reset();
    IO_ResetAll();
    // No window: no key is held and the cursor is nowhere; the mouse is at (5, 5) in the window,
    // which is (5, 5) in the room while no view maps it (the window sees no running room, whatever
    // an earlier test wired).
    Window_ResetSeams();
    IO_Seams().keyHeld = [](int) { return false; };
    IO_Seams().cursorScreen = [](int*, int*) { return false; };
    IO_PostMouseMove(5, 5);
    g_RunnerGlobals.automaticDraw = true;
    room->width = 100;
    room->height = 100;
  }
  void TearDown() override {
    Sprite_SetCollisionLookup(nullptr);
    Step_Reset();
    IO_ResetAll();
    IO_ResetSeams();
    RoomWorldTest::TearDown();
  }
  // Gives the instance a shape: sprite 0 and the box (0, 0)-(10, 10), which holds the mouse.
  static void Shape(CInstance* instance) {
    static SpriteCollisionData sprite;
    sprite.frameCount = 1;
    Sprite_SetCollisionLookup([](int32_t index) { return index == 0 ? &sprite : nullptr; });
    instance->sprite_index = 0;
    instance->bbox_left = 0;
    instance->bbox_top = 0;
    instance->bbox_right = 10;
    instance->bbox_bottom = 10;
    instance->instanceFlags &= ~INSTANCE_BBOX_STALE;
  }
  // The recorded events without Animation End (Other 7), which runs for every instance without
  // sprite frames in every step.
  std::vector<EventRecord> Phases() const {
    std::vector<EventRecord> out;
    for (const EventRecord& r : log) {
      if (!(r.type == EVENT_OTHER && r.number == 7)) out.push_back(r);
    }
    return out;
  }
  // The Other events the step's check gives the instance placed at (x, y): with a 20 by 20 box
  // there, or as a bare position.
  std::vector<int32_t> OtherEventsAt(CInstance* a, bool shape, float x, float y) {
    a->sprite_index = a->mask_index = -1;
    a->SetPosition(x, y);
    if (shape) {
      Shape(a);
      a->bbox_left = static_cast<int32_t>(x), a->bbox_top = static_cast<int32_t>(y);
      a->bbox_right = a->bbox_left + 20, a->bbox_bottom = a->bbox_top + 20;
    }
    log.clear();
    HandleOther();
    std::vector<int32_t> events;
    for (const EventRecord& r : log) events.push_back(r.number);
    return events;
  }
};

TEST_F(StepTest, PhasesRunInTheirFixedOrder) {
  LoadAndBuild({Obj("obj_a", -1,
                    {Ev(EVENT_STEP, 1, 0), Ev(EVENT_ALARM, 0, 1), Ev(EVENT_KEYBOARD, 0, 2), Ev(EVENT_KEYPRESS, 0, 3),
                     Ev(EVENT_KEYRELEASE, 0, 4), Ev(EVENT_MOUSE, 3, 5), Ev(EVENT_STEP, 0, 6), Ev(EVENT_STEP, 2, 7),
                     Ev(EVENT_OTHER, 7, 8)})});
  CInstance* a = Make(0, 0, 10, 10);
  Shape(a);
  a->alarm[0] = 1;
  a->hspeed = 3;
  const int64_t steps = RoomStepCount;
  float xInEndStep = 0;
  actions[7] = [&](CInstance* self, CInstance*) { xInEndStep = self->x; };
  DoAStep();
  const int id = a->id;
  EXPECT_THAT(log, ElementsAre(EventRecord{7, 7, id, id, 0},  // Animation End: no sprite, image number 0
                               EventRecord{3, 1, id, id, 0}, EventRecord{2, 0, id, id, 0},
                               EventRecord{5, 0, id, id, 0}, EventRecord{9, 0, id, id, 0},
                               EventRecord{10, 0, id, id, 0}, EventRecord{6, 3, id, id, 0},
                               EventRecord{3, 0, id, id, 0}, EventRecord{3, 2, id, id, 0}));
  EXPECT_FLOAT_EQ(xInEndStep, 13.0f) << "movement runs between Step and End Step";
  EXPECT_FLOAT_EQ(a->xprevious, 10.0f);
  EXPECT_EQ(RoomStepCount, steps + 1);
}

// "Freeze while inactive": with another window active the step takes the input and stops there;
// a headless window, never activated, does not freeze the game.
TEST_F(StepTest, FreezeWhileInactiveStopsTheStepAfterTheInput) {
  struct Case {
    const char* name;
    bool option, active, headless, runs;
  } cases[] = {
      {"option off", false, false, false, true},
      {"active window", true, true, false, true},
      {"another window active", true, false, false, false},
      {"headless", true, false, true, true},
  };
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  ASSERT_TRUE(host::window::InitVideo(true));
  WindowHandle window = host::window::CreateGameWindow("step", 0, 0, 64, 64, host::window::kStylePopup);
  ASSERT_NE(window, nullptr);
  LoadAndBuild({Obj("obj_a", -1, {Ev(EVENT_STEP, 1, 0)})});
  CInstance* a = Make(0);
  const uint32_t bits = g_Options.bits;
  const bool headless = g_CommandLine.headless;
  IO_UpdateStep();  // takes the reset request of the set-up
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    g_Options.bits = c.option ? bits | kOption_FreezeWhileInactive : bits & ~uint32_t{kOption_FreezeWhileInactive};
    g_CommandLine.headless = c.headless;
    g_WindowState.handle = window;
    // Another window of this process: no pause request.
    Window_Proc(window, host::window::kMsgActivate, c.active ? 1 : 0, 1);
    IO_PostKeyDown(70, false);
    const int64_t steps = RoomStepCount;
    DoAStep();
    EXPECT_TRUE(IO_KeyPressed(70)) << "the input update runs either way";
    EXPECT_EQ(RoomStepCount, steps + (c.runs ? 1 : 0));
    if (c.runs) {
      EXPECT_THAT(Phases(), ElementsAre(EventRecord{3, 1, a->id, a->id, 0}));
    } else {
      EXPECT_TRUE(log.empty());
    }
    IO_PostKeyUp(70);
    IO_UpdateStep();
  }
  g_Options.bits = bits;
  g_CommandLine.headless = headless;
  g_WindowState.handle = nullptr;
  g_WindowState.active = false;
  host::window::DestroyWindow(window);
}

TEST_F(StepTest, AnInstanceDestroyedAfterTheRemovalGetsNoAnimationEnd) {
  LoadAndBuild({Obj("obj_a", -1, {Ev(EVENT_OTHER, 7, 0)})});
  CInstance* kept = Make(0);
  CInstance* gone = Make(0);
  gone->instanceFlags |= INSTANCE_DEAD;  // as a Draw event's instance_destroy leaves it
  Instance_UpdateAnimation(gone);
  Instance_UpdateAnimation(kept);
  EXPECT_THAT(log, ElementsAre(EventRecord{7, 7, kept->id, kept->id, 0}));
}

// A Create or Room Start event that deactivates an instance leaves its move off the active list
// to the first step's list update: until then the animation walk still meets it.
TEST_F(StepTest, AnInstanceDeactivatedBeforeTheStepNeitherAnimatesNorGetsAnimationEnd) {
  LoadAndBuild({Obj("obj_a", -1, {Ev(EVENT_OTHER, 7, 0)})});
  CInstance* kept = Make(0);
  CInstance* parked = Make(0);
  kept->image_speed = parked->image_speed = 1;
  Instance_SetActive(parked, false);
  DoAStep();
  EXPECT_THAT(log, ElementsAre(EventRecord{7, 7, kept->id, kept->id, 0}));
  EXPECT_FLOAT_EQ(parked->image_index, 0);
  EXPECT_FLOAT_EQ(kept->image_index, 1);
}

TEST_F(StepTest, RoomChangeInBeginStepEndsTheStep) {
  LoadAndBuild({Obj("obj_a", -1, {Ev(EVENT_STEP, 1, 0), Ev(EVENT_ALARM, 0, 1), Ev(EVENT_STEP, 0, 2)})});
  CInstance* a = Make(0);
  a->alarm[0] = 1;
  actions[0] = [](CInstance*, CInstance*) { NewRoomRequest = 3; };
  const int64_t steps = RoomStepCount;
  DoAStep();
  EXPECT_THAT(Phases(), ElementsAre(EventRecord{3, 1, a->id, a->id, 0}));
  EXPECT_EQ(a->alarm[0], 1) << "no alarms ran";
  EXPECT_EQ(RoomStepCount, steps);
}

// A room change asked for in any phase's event ends the step after that phase. The instance is
// persistent, so the Alarm and Other events of later phases would still reach it while the change
// is pending: only the step's own check keeps them back.
class StepRoomChangeTest : public StepTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(StepRoomChangeTest, ARoomChangeInAPhaseEndsTheStepThere) {
  const std::vector<std::pair<int32_t, int32_t>> order = {
      {EVENT_STEP, 1},       {EVENT_ALARM, 0},    {EVENT_KEYBOARD, 0}, {EVENT_KEYPRESS, 0}, {EVENT_KEYRELEASE, 0},
      {EVENT_MOUSE, 3},      {EVENT_STEP, 0},     {EVENT_OTHER, 1},    {EVENT_STEP, 2}};
  std::vector<datafile::EventDef> events;
  for (size_t k = 0; k < order.size(); ++k) events.push_back(Ev(order[k].first, order[k].second, static_cast<int>(k)));
  LoadAndBuild({Obj("obj_a", -1, events)});
  CInstance* a = Make(0);
  a->instanceFlags |= INSTANCE_PERSISTENT;
  Shape(a);
  a->bbox_left = -5;  // across the room's left edge, still under the mouse
  a->alarm[0] = 1;
  const size_t asking = GetParam();
  actions[static_cast<int>(asking)] = [](CInstance*, CInstance*) { NewRoomRequest = 3; };
  const int64_t steps = RoomStepCount;
  DoAStep();
  std::vector<EventRecord> expected;
  for (size_t k = 0; k <= asking; ++k) expected.push_back(EventRecord{order[k].first, order[k].second, a->id, a->id, 0});
  EXPECT_EQ(Phases(), expected);
  EXPECT_EQ(RoomStepCount, steps) << "neither drawn nor scrolled";
  NewRoomRequest = -1;
}

INSTANTIATE_TEST_SUITE_P(EachPhase, StepRoomChangeTest, ::testing::Range<size_t>(0, 9));

// The step's timing bars, as the debug overlay lists them: in order, each closed, and none left
// open when a room change ends the step early.
TEST_F(StepTest, StepPhasesAreTimingBarsClosedOnEveryWayOut) {
  LoadAndBuild({Obj("obj_a", -1, {Ev(EVENT_STEP, 1, 0)})});
  Make(0);
  auto bars = [] {
    std::vector<std::pair<std::string, uint32_t>> out;
    for (int i = 1; i < DebugOverlay_BarCount(); ++i) out.emplace_back(DebugOverlay_Bars()[i].name, DebugOverlay_Bars()[i].colour);
    return out;
  };
  using Bar = std::pair<std::string, uint32_t>;
  DebugOverlay_ResetState();
  DebugOverlay_BeginFrame();
  DoAStep();
  EXPECT_THAT(bars(), ElementsAre(Bar{"Garbage Collector", 0xff808080u}, Bar{"IO&Tamble", 0xff00ff00u},
                                  Bar{"Update", 0xff0000ffu}, Bar{"Draw", 0xff00ffffu}, Bar{"Scroll", 0xff008080u}));
  EXPECT_EQ(DebugOverlay_OpenBarCount(), 1) << "only Total";

  actions[0] = [](CInstance*, CInstance*) { NewRoomRequest = 3; };
  DebugOverlay_BeginFrame();
  DoAStep();
  EXPECT_THAT(bars(), ElementsAre(Bar{"Garbage Collector", 0xff808080u}, Bar{"IO&Tamble", 0xff00ff00u},
                                  Bar{"Update", 0xff0000ffu}));
  EXPECT_EQ(DebugOverlay_OpenBarCount(), 1) << "Update closed by the early end";
  NewRoomRequest = -1;
  DebugOverlay_ResetState();
}

// While the profiler records, each phase of the step is a scope of its own, in the step's order.
TEST_F(StepTest, WhileTheProfilerRecordsEachPhaseIsAScope) {
  LoadAndBuild({Obj("obj_a", -1, {Ev(EVENT_STEP, 0, 0)})});
  Make(0);
  testkit::ProfilerScopes scopes;
  DoAStep();
  const std::vector<std::string> firsts = scopes.FirstSeen();
  EXPECT_THAT(firsts, ::testing::IsSupersetOf({"HandleStep", "HandleAlarm", "HandleMouse", "HandleInstanceMovement",
                                              "HandleOther", "HandleCollision", "UpdateActiveLists"}));
  auto at = [&](const char* name) { return std::find(firsts.begin(), firsts.end(), name) - firsts.begin(); };
  EXPECT_LT(at("HandleAlarm"), at("HandleMouse"));
  EXPECT_LT(at("HandleInstanceMovement"), at("HandleOther"));
  EXPECT_LT(at("HandleOther"), at("HandleCollision"));
  EXPECT_TRUE(scopes.Open().empty()) << "every scope closed";
}

TEST_F(StepTest, InstanceCreatedInStepGetsEndStepButNotThatStep) {
  LoadAndBuild({Obj("obj_a", -1, {Ev(EVENT_STEP, 0, 0), Ev(EVENT_STEP, 2, 1)})});
  CInstance* a = Make(0);
  int made = -1;
  actions[0] = [&](CInstance*, CInstance*) {
    if (made < 0) made = Instance_Create(0, 1, 1)->id;
  };
  DoAStep();
  EXPECT_THAT(Phases(), ElementsAre(EventRecord{3, 0, a->id, a->id, 0}, EventRecord{3, 2, a->id, a->id, 0},
                                    EventRecord{3, 2, made, made, 0}));
}

// A path started in a Step event takes its first step in that step's movement, as it would if
// another instance had been following a path when the step began.
TEST_F(StepTest, PathStartedInAStepEventMovesInThatStep) {
  LoadAndBuild({Obj("obj_a", -1, {Ev(EVENT_STEP, 0, 0)})});
  Path_ResetTable();
  const int32_t line = Path_AddNew();
  Path_Get(line)->SetClosed(false);
  Path_Get(line)->AddPoint(0, 0, 100);
  Path_Get(line)->AddPoint(100, 0, 100);
  CInstance* starter = Make(0, 0, 50, 50);
  actions[0] = [&](CInstance* self, CInstance*) {
    if (!Path_IsFollowing(self)) Path_Start(self, line, 4, 1, 0, false, 0);
  };
  DoAStep();
  EXPECT_EQ(starter->x, 4);
  EXPECT_EQ(starter->y, 0);
  EXPECT_FLOAT_EQ(Path_GetInstanceField(starter->pathState, kPathField_Position), 0.04f);
  DoAStep();
  EXPECT_EQ(starter->x, 8);
  Path_FreeAll();
}

TEST_F(StepTest, AlarmsCountDownAndFireAtZero) {
  LoadAndBuild({Obj("obj_a", -1, {Ev(EVENT_ALARM, 0, 0), Ev(EVENT_ALARM, 1, 1)})});
  CInstance* a = Make(0);
  a->alarm[0] = 0;  // becomes -1 without firing
  a->alarm[1] = 2;  // fires in the second step
  DoAStep();
  EXPECT_TRUE(Phases().empty());
  EXPECT_EQ(a->alarm[0], -1);
  EXPECT_EQ(a->alarm[1], 1);
  DoAStep();
  EXPECT_THAT(Phases(), ElementsAre(EventRecord{2, 1, a->id, a->id, 0}));
  EXPECT_EQ(a->alarm[1], 0);
  log.clear();
  DoAStep();
  EXPECT_TRUE(Phases().empty()) << "an alarm at 0 stays quiet";
  EXPECT_EQ(a->alarm[1], -1);
}

TEST_F(StepTest, KeyboardEventsForHeldPressedAndReleasedKeys) {
  struct Case {
    const char* name;
    int down, pressed, released;  // key 65 states
    std::vector<EventRecord> (*expected)(int id);
  };
  const Case cases[] = {
      {"no key: the no-key events", 0, 0, 0,
       [](int id) { return std::vector<EventRecord>{{5, 0, id, id, 0}, {9, 0, id, id, 0}, {10, 0, id, id, 0}}; }},
      {"held: the key and any key", 1, 0, 0,
       [](int id) {
         return std::vector<EventRecord>{{5, 65, id, id, 0}, {5, 1, id, id, 0}, {9, 0, id, id, 0}, {10, 0, id, id, 0}};
       }},
      {"pressed", 1, 1, 0,
       [](int id) {
         return std::vector<EventRecord>{{5, 65, id, id, 0}, {9, 65, id, id, 0}, {5, 1, id, id, 0}, {9, 1, id, id, 0},
                                         {10, 0, id, id, 0}};
       }},
      {"released", 0, 0, 1,
       [](int id) {
         return std::vector<EventRecord>{{10, 65, id, id, 0}, {5, 0, id, id, 0}, {9, 0, id, id, 0}, {10, 1, id, id, 0}};
       }},
  };
  LoadAndBuild({Obj("obj_a", -1,
                    {Ev(5, 0, 0), Ev(5, 1, 1), Ev(5, 65, 2), Ev(9, 0, 3), Ev(9, 1, 4), Ev(9, 65, 5), Ev(10, 0, 6),
                     Ev(10, 1, 7), Ev(10, 65, 8)})});
  CInstance* a = Make(0);
  for (const Case& c : cases) {
    log.clear();
    IO_StepSide.keyDown[65] = static_cast<uint8_t>(c.down);
    IO_StepSide.keyPressed[65] = static_cast<uint8_t>(c.pressed);
    IO_StepSide.keyReleased[65] = static_cast<uint8_t>(c.released);
    HandleKeyboard();
    EXPECT_EQ(log, c.expected(a->id)) << c.name;
  }
}

TEST_F(StepTest, IoClearInAKeyEventClearsTheAnyKeyMarksReadAfterIt) {
  using Events = std::vector<std::pair<int, int>>;
  struct Case {
    const char* name;
    int clearIn;  // action code of the event that calls io_clear, -1 for none
    Events expected;
  };
  // Key 65 held and pressed, key 70 released.
  const Case cases[] = {
      {"no io_clear: the any-key events", -1, {{5, 65}, {9, 65}, {10, 70}, {5, 1}, {9, 1}, {10, 1}}},
      {"in Key Release 70: marked after it", 8, {{5, 65}, {9, 65}, {10, 70}, {5, 0}, {9, 0}, {10, 1}}},
      {"in Keyboard any key: the later marks go", 1, {{5, 65}, {9, 65}, {10, 70}, {5, 1}, {9, 0}, {10, 0}}},
      {"in Key Press 65: marked after it, key 70 gone", 5, {{5, 65}, {9, 65}, {5, 0}, {9, 1}, {10, 0}}},
  };
  LoadAndBuild({Obj("obj_a", -1,
                    {Ev(5, 0, 0), Ev(5, 1, 1), Ev(5, 65, 2), Ev(9, 0, 3), Ev(9, 1, 4), Ev(9, 65, 5), Ev(10, 0, 6),
                     Ev(10, 1, 7), Ev(10, 70, 8)})});
  Make(0);
  for (const Case& c : cases) {
    for (auto& action : actions) action = nullptr;
    if (c.clearIn >= 0) actions[c.clearIn] = [](CInstance*, CInstance*) { IO_Clear(); };
    IO_ClearKeys();
    IO_StepSide.keyDown[65] = 1;
    IO_StepSide.keyPressed[65] = 1;
    IO_StepSide.keyReleased[70] = 1;
    log.clear();
    HandleKeyboard();
    Events got;
    for (const EventRecord& r : log) got.emplace_back(r.type, r.number);
    EXPECT_EQ(got, c.expected) << c.name;
  }
}

TEST_F(StepTest, PendingListsAreDrainedAfterEachPhase) {
  LoadAndBuild({Obj("obj_a", -1, {Ev(EVENT_STEP, 1, 0), Ev(EVENT_ALARM, 0, 1)})});
  CInstance* a = Make(0, 10);
  CInstance* b = Make(0, 20);
  a->alarm[0] = 1;
  std::vector<int32_t> orderInAlarm;
  int pendingInAlarm = -1;
  actions[0] = [&](CInstance* self, CInstance*) {
    if (self == b) {
      b->depth = 5;
      InstanceDepthChangeList.AppendOnce(b);
    }
  };
  actions[1] = [&](CInstance*, CInstance*) {
    pendingInAlarm = InstanceDepthChangeList.count;
    orderInAlarm = Ids(room->active);
  };
  DoAStep();
  EXPECT_EQ(pendingInAlarm, 0);
  EXPECT_THAT(orderInAlarm, ElementsAre(b->id, a->id));
}

TEST_F(StepTest, OutsideRoomFiresOnceOnLeaving) {
  LoadAndBuild({Obj("obj_a", -1, {Ev(EVENT_OTHER, 0, 0), Ev(EVENT_OTHER, 1, 1)})});
  CInstance* a = Make(0, 0, 50, 50);
  a->hspeed = 40;
  std::vector<int> outside, boundary;
  for (int i = 0; i < 5; ++i) {
    log.clear();
    DoAStep();
    int o = 0, bnd = 0;
    for (const EventRecord& r : Phases()) {
      o += r.type == EVENT_OTHER && r.number == 0;
      bnd += r.type == EVENT_OTHER && r.number == 1;
    }
    outside.push_back(o);
    boundary.push_back(bnd);
    if (i == 2) {
      a->hspeed = 0;
      a->x = 50;  // back inside
    }
    if (i == 3) a->x = 150;
  }
  // x after each step: 90, 130 (leaves), 170, back to 50 then 50, set to 150 then 150.
  EXPECT_THAT(outside, ElementsAre(0, 1, 0, 0, 1));
  EXPECT_THAT(boundary, ElementsAre(0, 1, 1, 0, 1));
}

TEST_F(StepTest, WithOrWithoutAutomaticDrawingTheStepEnds) {
  // Room drawing is not built: the step's end runs the same either way.
  LoadAndBuild({Obj("obj_a")});
  const int64_t steps = RoomStepCount;
  g_RunnerGlobals.automaticDraw = false;
  DoAStep();
  g_RunnerGlobals.automaticDraw = true;
  EXPECT_EQ(RoomStepCount, steps + 1);
  DoAStep();
  EXPECT_EQ(RoomStepCount, steps + 2);
}

TEST_F(StepTest, MouseButtonsReachInstancesAndGlobalEvents) {
  LoadAndBuild({Obj("obj_a", -1,
                    {Ev(6, 0, 0), Ev(6, 3, 1), Ev(6, 4, 2), Ev(6, 12, 3), Ev(6, 50, 4), Ev(6, 53, 5), Ev(6, 7, 6),
                     Ev(6, 13, 7), Ev(6, 56, 8), Ev(6, 60, 9)})});
  CInstance* a = Make(0);
  Shape(a);
  const int id = a->id;
  IO_StepSide.mouseDown[0][0] = 1;
  IO_StepSide.mousePressed[0][0] = 1;
  IO_StepSide.wheelUp[0] = 1;
  HandleMouse();
  // First-generation order: held before pressed.
  EXPECT_EQ(log, (std::vector<EventRecord>{{6, 0, id, id, 0}, {6, 50, id, id, 0}, {6, 4, id, id, 0},
                                           {6, 12, id, id, 0}, {6, 53, id, id, 0}, {6, 60, id, id, 0}}));
  log.clear();
  std::memset(&IO_StepSide, 0, sizeof IO_StepSide);
  IO_StepSide.mouseReleased[0][0] = 1;
  HandleMouse();
  EXPECT_EQ(log, (std::vector<EventRecord>{{6, 3, id, id, 0}, {6, 7, id, id, 0}, {6, 13, id, id, 0},
                                           {6, 56, id, id, 0}}));
  log.clear();
  MouseEventsEnabled = false;
  HandleMouse();
  EXPECT_TRUE(log.empty());
}

TEST_F(StepTest, MouseEnterAndLeaveFireOnceOnEachCrossing) {
  LoadAndBuild({Obj("obj_a", -1, {Ev(6, 10, 0), Ev(6, 11, 1)}), Obj("obj_leave", -1, {Ev(6, 11, 2)})});
  CInstance* a = Make(0);
  Shape(a);
  CInstance* outside = Make(1);  // never under the mouse
  Shape(outside);
  outside->bbox_left = outside->bbox_right = 50;
  outside->bbox_top = outside->bbox_bottom = 50;
  struct Move {
    int x;
    std::vector<int> events;  // mouse sub-types a receives
    int16_t state;
  };
  // Inside at the first look enters (low bits 2 -> 1); outside at the first look leaves nothing.
  const Move moves[] = {{5, {10}, 13}, {6, {}, 1}, {40, {11}, 14}, {41, {}, 2}, {5, {10}, 13}};
  for (const Move& m : moves) {
    log.clear();
    IO_StepSide.mouseWindowX[0] = m.x;
    IO_StepSide.mouseWindowY[0] = 5;
    HandleMouse();
    std::vector<int> got;
    for (const EventRecord& r : log) {
      EXPECT_EQ(r.self, a->id) << "the instance never under the mouse gets no leave";
      got.push_back(r.number);
    }
    EXPECT_EQ(got, m.events) << m.x;
    EXPECT_EQ(a->mouseOverState, m.state) << m.x;
    EXPECT_EQ(outside->mouseOverState, 2);
  }
}

TEST_F(StepTest, MouseInstanceEventsUseThePreciseShape) {
  LoadAndBuild({Obj("obj_a", -1, {Ev(6, 4, 0)})});
  CInstance* a = Make(0);
  Shape(a);
  // A 10x10 precise mask with only its left half set; the box still covers both halves.
  static SpriteCollisionData precise;
  precise.collisionKind = kSpriteCollision_Precise;
  precise.frameCount = 1;
  precise.width = precise.height = 11;
  std::vector<uint8_t> mask(11 * 11, 0);
  for (int y = 0; y < 11; ++y)
    for (int x = 0; x < 5; ++x) mask[y * 11 + x] = 1;
  const uint8_t* frames[] = {mask.data()};
  precise.SetMasks(frames, 1);
  Sprite_SetCollisionLookup([](int32_t index) { return index == 0 ? &precise : nullptr; });
  for (const int x : {2, 8}) {
    log.clear();
    IO_StepSide.mouseWindowX[0] = x;
    IO_StepSide.mouseWindowY[0] = 5;
    IO_StepSide.mousePressed[0][0] = 1;
    HandleMouse();
    EXPECT_EQ(log.size(), x == 2 ? 1u : 0u) << x;
  }
  precise.FreeMasks();
}

// A view whose corners lie past the int range (or are not numbers at all) still gives a bounding
// rectangle: held at the range's ends, as a camera's is, rotated or not. An instance far from it is
// outside, also one where the corners would land if they wrapped round the int range.
TEST_F(StepTest, AViewPastTheIntRangeStillTestsOutsideView) {
  LoadAndBuild({Obj("obj_a", -1, {Ev(EVENT_OTHER, 40, 0)})});
  CInstance* a = Make(0, 0, 50, 50);
  const struct {
    float x, angle, instanceX;
  } rows[] = {{3e9f, 30.0f, 50.0f},
              {-3e9f, 30.0f, 50.0f},
              {0.0f, std::numeric_limits<float>::quiet_NaN(), 50.0f},
              {3e9f, 0.0f, 50.0f},
              {3221225472.0f, 0.0f, -1073741824.0f},
              {-3221225472.0f, 0.0f, 1073741824.0f}};
  room->viewsEnabled = true;
  for (const auto& row : rows) {
    a->x = row.instanceX;
    room->views[0].visible = true;
    room->views[0].x = row.x;
    room->views[0].width = room->views[0].height = 100;
    room->views[0].angle = row.angle;
    log.clear();
    HandleOther();
    EXPECT_THAT(log, ElementsAre(EventRecord{EVENT_OTHER, 40, a->id, a->id, 0}))
        << row.x << " " << row.angle << " " << row.instanceX;
  }
}

TEST_F(StepTest, AsyncOtherEventsOnlyForTheirSubtypes) {
  LoadAndBuild({Obj("obj_a", -1, {Ev(7, 62, 0), Ev(7, 65, 1)})});
  CInstance* a = Make(0);
  Async_PerformOtherEvent(65);
  Async_PerformOtherEvent(62);
  EXPECT_THAT(log, ElementsAre(EventRecord{7, 62, a->id, a->id, 0}));
}

// A newer-format game's world steps at the clock's speed, saturated at the int range: the clock
// takes any positive speed. World update speed 60: rate 60 is one whole step, 30 two.
TEST_F(StepTest, TheWorldStepsAtTheClocksSpeedSaturated) {
  const bool secondGeneration = g_GameFile.secondGeneration;
  const GameClock clock = g_GameClock;
  room->speed = 30;
  room->physicsWorld = Physics_CreateWorld(0.1f, 60);
  const struct {
    const char* what;
    bool secondGeneration;
    double speed;
    int32_t steps;
    float lastStep;
  } cases[] = {
      {"a huge speed", true, 1e300, 1, 60.0f / 2147483647.0f / 60.0f},
      {"the clock's speed", true, 60, 1, 1.0f / 60.0f},
      {"a fraction of the speed is cut off", true, 30.9, 2, 1.0f / 60.0f},
      {"the older format takes the room's speed", false, 1e300, 2, 1.0f / 60.0f},
  };
  for (const auto& c : cases) {
    g_GameFile.secondGeneration = c.secondGeneration;
    g_GameClock.SetSpeed(c.speed);
    EXPECT_TRUE(HandleInstanceMovement(false)) << c.what;
    float durations[4] = {};
    ASSERT_EQ(Physics_LastSubSteps(room->physicsWorld, durations, 4), c.steps) << c.what;
    EXPECT_FLOAT_EQ(durations[c.steps - 1], c.lastStep) << c.what;
  }
  Physics_DestroyWorld(room->physicsWorld);
  room->physicsWorld = nullptr;
  g_GameFile.secondGeneration = secondGeneration;
  g_GameClock = clock;
}

namespace step_test {

// A view's area has its inside where the view shows: an instance there is not outside the view,
// whether the view is turned (first generation) or a camera's (second). One just past a turned
// view's edge, inside its bounding rectangle, is outside; a box across a camera view's edge is on
// its boundary.
TEST_F(StepTest, OnlyWhatLiesBeyondAViewIsOutsideIt) {
  LoadAndBuild({Obj("obj_a", -1, {Ev(EVENT_OTHER, 40, 0), Ev(EVENT_OTHER, 50, 1)})});
  room->width = room->height = 1000;
  room->viewsEnabled = true;
  CInstance* a = Make(0);
  struct Case {
    const char* what;
    bool secondGeneration;
    float angle, x, y;
    bool shape;
    std::vector<int32_t> events;  // Other sub-types, in order
  } cases[] = {
      {"turned view, at its centre", false, 30, 150, 120, false, {}},
      {"turned view, past its corner", false, 30, 100, 80, false, {40}},
      {"camera, at its centre", true, 0, 150, 120, false, {}},
      {"camera, beyond its right", true, 0, 500, 120, false, {40}},
      {"turned camera, at its centre", true, 30, 150, 120, false, {}},
      {"turned camera, past its corner", true, 30, 100, 80, false, {40}},
      {"camera, a box inside", true, 0, 140, 110, true, {}},
      {"camera, a box across its right edge", true, 0, 195, 110, true, {50}},
      {"camera, a box beyond", true, 0, 300, 110, true, {40}},
  };
  const bool secondGeneration = g_GameFile.secondGeneration;
  Camera_Init();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_GameFile.secondGeneration = c.secondGeneration;
    RoomView& v = room->views[0];
    v = RoomView{};
    v.visible = true;
    v.x = 100, v.y = 100, v.width = 100, v.height = 40, v.angle = c.angle;
    if (c.secondGeneration) {
      CCamera* camera = CameraManager_Create();
      camera->viewX = v.x, camera->viewY = v.y, camera->viewWidth = v.width, camera->viewHeight = v.height;
      camera->angle = c.angle;
      Camera_Rebuild(camera);
      v.camera = camera->id;
    }
    EXPECT_EQ(OtherEventsAt(a, c.shape, c.x, c.y), c.events);
    CameraManager_FreeAll();
  }
  g_GameFile.secondGeneration = secondGeneration;
}

// The room's and an older view's Other events for random views (turned and not) and instances
// (boxes and bare positions), against a Python model of the rules. The cases keep clear of the
// ties that single and double precision would decide differently.
TEST_F(StepTest, RoomAndViewEventsAgreeWithAModelOverRandomViews) {
  LoadAndBuild({Obj("obj_a", -1, {Ev(EVENT_OTHER, 0, 0), Ev(EVENT_OTHER, 1, 1), Ev(EVENT_OTHER, 40, 2), Ev(EVENT_OTHER, 50, 3)})});
  room->width = 640;
  room->height = 480;
  room->viewsEnabled = true;
  CInstance* a = Make(0);
  testkit::ScratchDir scratch("step_view_events");
  const char* const script = R"PY(
import math, random, struct, sys
mode, docs_path, ours_path = sys.argv[1], sys.argv[2], sys.argv[3]
W, H = 640, 480
def f(v): return struct.unpack('f', struct.pack('f', v))[0]
def corners(vx, vy, vw, vh, angle):
    hw, hh = vw / 2, vh / 2
    cx, cy = vx + hw, vy + hh
    a = -angle * math.pi / 180
    s, c = math.sin(a), math.cos(a)
    return [(cx - hw * c + hh * s, cy + hw * s + hh * c), (cx + hw * c + hh * s, cy - hw * s + hh * c),
            (cx + hw * c - hh * s, cy - hw * s - hh * c), (cx - hw * c - hh * s, cy + hw * s - hh * c)]
def cross(v, i, q):
    p0, p1 = v[i], v[(i + 1) % 4]
    return (p1[0] - p0[0]) * (q[1] - p0[1]) - (p1[1] - p0[1]) * (q[0] - p0[0])
def area(vx, vy, vw, vh, angle):
    if abs(angle) <= 0.0001:
        return [math.floor(vx + 0.5), math.floor(vy + 0.5), math.floor(vx + vw + 0.5), math.floor(vy + vh + 0.5)], None
    v = corners(vx, vy, vw, vh, angle)
    xs, ys = [p[0] for p in v], [p[1] for p in v]
    return [math.trunc(min(xs)), math.trunc(min(ys)), math.trunc(max(xs)), math.trunc(max(ys))], v
def events(doc):
    vx, vy, vw, vh, angle, shape, x, y, l, t, r, b = doc
    out = []
    if shape: inside = r >= 0 and l <= W and b >= 0 and t <= H; edge = l < 0 or r > W or t < 0 or b > H
    else: inside = 0 <= x <= W and 0 <= y <= H; edge = not inside
    if not inside: out.append(0)
    if edge: out.append(1)
    (L, T, R, B), v = area(vx, vy, vw, vh, angle)
    box = [(l, t), (r, t), (r, b), (l, b)]
    def all_outer(i): return all(cross(v, i, q) >= 0 for q in box)
    if shape:
        beyond = r < L or l > R or b < T or t > B
        if beyond or (v is not None and any(all_outer(i) for i in range(4))): out.append(40)
        if not beyond:
            if v is None:
                if r >= R or l <= L or b >= B or t <= T: out.append(50)
            elif not any(all_outer(i) for i in range(4)) and any(cross(v, i, q) > 0 for i in range(4) for q in box):
                out.append(50)
    else:
        if x < L or x > R or y < T or y > B or (v is not None and any(cross(v, i, (x, y)) >= 0 for i in range(4))):
            out.append(40)
    return out
def clear(doc):
    vx, vy, vw, vh, angle, shape, x, y, l, t, r, b = doc
    if abs(angle) <= 0.0001: return True
    v = corners(vx, vy, vw, vh, angle)
    if any(abs(c - round(c)) < 1e-3 for p in v for c in p): return False
    points = [(l, t), (r, t), (r, b), (l, b)] if shape else [(x, y)]
    return all(abs(cross(v, i, q)) > 1.0 for i in range(4) for q in points)
if mode == 'write':
    rng = random.Random(20270105)
    docs = []
    while len(docs) < 3000:
        angle = rng.choice([0.0, 0.0, rng.uniform(-360, 360), rng.choice([30.0, 45.0, 90.0, 180.0, -60.0])])
        vx, vy = float(rng.randint(-100, 500)), float(rng.randint(-100, 400))
        vw, vh = float(rng.randint(10, 300)), float(rng.randint(10, 300))
        shape = rng.random() < 0.6
        x, y = float(rng.randint(-150, 800)), float(rng.randint(-150, 650))
        l, t = rng.randint(-150, 800), rng.randint(-150, 650)
        r, b = l + rng.randint(0, 120), t + rng.randint(0, 120)
        doc = [vx, vy, vw, vh, f(angle), 1 if shape else 0, x, y, l, t, r, b]
        if clear(doc): docs.append(doc)
    with open(docs_path, 'w') as out:
        for doc in docs: out.write(' '.join(repr(c) for c in doc) + '\n')
    sys.exit(0)
bad = 0
with open(docs_path) as d, open(ours_path) as o:
    for line, mine in zip(d, o):
        doc = [float(w) for w in line.split()]
        want = ' '.join(str(e) for e in events(doc))
        if want != mine.strip():
            bad += 1
            if bad < 6: print('differs:', line.strip(), 'want', repr(want), 'got', repr(mine.strip()))
sys.exit(1 if bad else 0)
)PY";
  const int count = testkit::CheckAgainstPython(scratch, script, [&](const std::string& line) {
    float d[12];
    std::istringstream in(line);
    for (float& v : d) in >> v;
    RoomView& v = room->views[0];
    v = RoomView{};
    v.visible = true;
    v.x = d[0], v.y = d[1], v.width = d[2], v.height = d[3], v.angle = d[4];
    a->sprite_index = a->mask_index = -1;
    a->SetPosition(d[6], d[7]);
    if (d[5] != 0) {
      Shape(a);
      a->bbox_left = static_cast<int32_t>(d[8]), a->bbox_top = static_cast<int32_t>(d[9]);
      a->bbox_right = static_cast<int32_t>(d[10]), a->bbox_bottom = static_cast<int32_t>(d[11]);
    }
    a->instanceFlags &= ~INSTANCE_OUTSIDE_ROOM;
    log.clear();
    HandleOther();
    std::string events;
    for (const EventRecord& r : log) events += (events.empty() ? "" : " ") + std::to_string(r.number);
    return events;
  });
  EXPECT_EQ(count, 3000);
}

// An unturned view of an older room: its area is the view rounded to whole pixels. A box beyond it
// is outside; one that meets it and reaches one of its edges is on its boundary; a position
// without a shape is outside only strictly beyond an edge.
TEST_F(StepTest, AnUnturnedViewsAreaDecidesOutsideAndBoundary) {
  LoadAndBuild({Obj("obj_a", -1, {Ev(EVENT_OTHER, 40, 0), Ev(EVENT_OTHER, 50, 1)})});
  room->width = room->height = 1000;
  room->viewsEnabled = true;
  CInstance* a = Make(0);
  struct Case {
    const char* what;
    float viewX;
    bool shape;
    float x, y;  // the box's top-left (20 by 20), or the position without a shape
    std::vector<int32_t> events;
  } cases[] = {
      {"a box inside", 100, true, 120, 110, {}},
      {"a box across the right edge", 100, true, 190, 110, {50}},
      {"a box on the left edge", 100, true, 100, 110, {50}},
      {"a box starting on the right edge", 100, true, 200, 110, {50}},
      {"a box just beyond the right edge", 100, true, 201, 110, {40}},
      {"a box just before the left edge", 100, true, 79, 110, {40}},
      {"a box above the rounded-up left edge", 100.6f, true, 80, 110, {40}},
      {"a position on the far corner", 100, false, 200, 140, {}},
      {"a position just past the far corner", 100, false, 200.5f, 140, {40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RoomView& v = room->views[0];
    v = RoomView{};
    v.visible = true;
    v.x = c.viewX, v.y = 100, v.width = 100, v.height = 40;
    EXPECT_EQ(OtherEventsAt(a, c.shape, c.x, c.y), c.events);
  }
}

// The animation step: an older game counts image_speed alone; a newer one scales it by the
// sprite's speed, per game frame or per second of the game speed. Past either end the index wraps
// by the image number (0 without a sprite) and Animation End runs.
TEST_F(StepTest, TheAnimationStepFollowsTheSpritesSpeedAndWraps) {
  LoadAndBuild({Obj("obj_a", -1, {Ev(EVENT_OTHER, 7, 0)})});
  const bool secondGeneration = g_GameFile.secondGeneration;
  const GameClock clock = g_GameClock;
  const int32_t sprite = Sprite_AddEmpty();
  static SpriteCollisionData frames;
  static int32_t spriteIndex;
  frames.frameCount = 4;
  spriteIndex = sprite;
  Sprite_SetCollisionLookup([](int32_t index) { return index == spriteIndex ? &frames : nullptr; });
  CInstance* a = Make(0);
  const struct {
    const char* what;
    bool secondGeneration, hasSprite;
    float spriteSpeed;
    int32_t speedType;
    float imageSpeed, start, expect;
    bool animationEnd;
  } cases[] = {
      {"older: the sprite's speed is not used", false, true, 12, 1, 0.5f, 0, 0.5f, false},
      {"newer, frames per game frame", true, true, 2, 1, 0.5f, 0, 1.0f, false},
      {"newer, frames per second at game speed 60", true, true, 30, 0, 1, 0, 0.5f, false},
      {"newer, past the last frame", true, true, 1, 1, 1, 3.5f, 0.5f, true},
      {"older, back past the first frame", false, true, 1, 1, -1, 0.5f, 3.5f, true},
      {"no sprite: the image number is 0", true, false, 1, 1, 1, 0, 1.0f, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    g_GameFile.secondGeneration = c.secondGeneration;
    g_GameClock.SetSpeed(60);
    Sprite_Data(sprite)->playbackSpeed = c.spriteSpeed;
    Sprite_Data(sprite)->playbackSpeedType = c.speedType;
    a->sprite_index = c.hasSprite ? sprite : -1;
    a->image_speed = c.imageSpeed;
    a->image_index = c.start;
    log.clear();
    Instance_UpdateAnimation(a);
    EXPECT_FLOAT_EQ(a->image_index, c.expect);
    EXPECT_EQ(log.size(), c.animationEnd ? 1u : 0u);
  }
  a->sprite_index = -1;
  Sprite_FreeAll();
  g_GameFile.secondGeneration = secondGeneration;
  g_GameClock = clock;
}

}  // namespace step_test

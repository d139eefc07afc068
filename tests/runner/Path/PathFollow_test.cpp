// Starting and following paths, through the step's movement phase where the order matters.
#include <gtest/gtest.h>

#include <cmath>

#include "runner/Object/EventRecorder.h"
#include "runner/Path/Path.h"
#include "runner/Path/PathClass.h"
#include "runner/Path/PathTable.h"
#include "runner/Physics/PhysicsWorld.h"
#include "runner/Run/Run_Instance.h"
#include "runner/Runner/Step.h"

class PathFollowTest : public EventRecorderTest {
 protected:
  void SetUp() override {
    EventRecorderTest::SetUp();
    Path_ResetTable();
    // obj_walker logs its end-of-path event (other 8) through code 1.
    LoadAndBuild({Obj("obj_walker", -1, {Ev(EVENT_OTHER, 8, 1)})});
  }
  void TearDown() override {
    EventRecorderTest::TearDown();
    Path_FreeAll();
  }

  // A straight open path through the points, speeds 100 unless given.
  int32_t Straight(std::initializer_list<PathControlPoint> points) {
    const int32_t index = Path_AddNew();
    CPathClass* path = Path_Get(index);
    path->SetClosed(false);
    for (const PathControlPoint& p : points) path->AddPoint(p.x, p.y, p.speed);
    return index;
  }
  static double Field(CInstance* i, PathField f) { return Path_GetInstanceField(i->pathState, f); }
  int EndEvents() const {
    int n = 0;
    for (const EventRecord& r : log) n += (r.type == EVENT_OTHER && r.number == 8) ? 1 : 0;
    return n;
  }
};

TEST_F(PathFollowTest, InstanceWithoutAPathReadsTheStartValues) {
  CInstance* i = Spawn(0);
  EXPECT_EQ(Field(i, kPathField_Index), -1);
  EXPECT_EQ(Field(i, kPathField_TimelineSpeed), 1);
  EXPECT_EQ(Field(i, kPathField_TimelineIndex), -1);
  EXPECT_FALSE(Path_IsFollowing(i));
  EXPECT_FALSE(Path_Advance(i));
}

TEST_F(PathFollowTest, AbsoluteStartMovesToTheEndTheSpeedStartsFrom) {
  const int32_t p = Straight({{10, 20, 100}, {110, 20, 100}});
  CInstance* i = Spawn(0, 0, 500, 500);
  Path_Start(i, p, 2, 1, 0, false, 0);
  EXPECT_EQ(i->x, 10);
  EXPECT_EQ(i->y, 20);
  EXPECT_EQ(Field(i, kPathField_Position), 0);
  Path_Start(i, p, -2, 1, 0, false, 0);
  EXPECT_EQ(i->x, 110);
  EXPECT_EQ(Field(i, kPathField_Position), 1);
  EXPECT_EQ(Field(i, kPathField_PositionPrevious), 1);
  EXPECT_EQ(Field(i, kPathField_OriginX), 10);
}

TEST_F(PathFollowTest, StartsThatFollowNothing) {
  const int32_t single = Straight({{5, 5, 100}});
  const int32_t line = Straight({{0, 0, 100}, {10, 0, 100}});
  CInstance* i = Spawn(0, 0, 1, 1);
  struct Case {
    int32_t path;
    float scale;
  } cases[] = {{single, 1}, {line, -1}, {99, 1}, {-1, 1}};
  for (const Case& c : cases) {
    Path_Start(i, c.path, 2, c.scale, 0, true, 0);
    EXPECT_EQ(Field(i, kPathField_Index), -1) << c.path << " " << c.scale;
    EXPECT_FALSE(Path_IsFollowing(i));
  }
  EXPECT_EQ(i->x, 1);
}

// A relative path keeps the instance where it is; each step moves it path_speed pixels (at speed
// factor 100 and scale 1) and leaves it with its direction but no speed.
TEST_F(PathFollowTest, RelativeFollowingMovesBySpeedAlongThePath) {
  const int32_t p = Straight({{0, 0, 100}, {0, 40, 100}});
  CInstance* i = Spawn(0, 0, 100, 100);
  Path_Start(i, p, 4, 1, 0, true, 0);
  EXPECT_EQ(i->x, 100);
  EXPECT_FALSE(Path_Advance(i));
  EXPECT_EQ(i->x, 100);
  EXPECT_EQ(i->y, 104);
  EXPECT_FLOAT_EQ(Field(i, kPathField_Position), 0.1f);
  EXPECT_EQ(i->direction, 270);
  EXPECT_EQ(i->speed, 0);
  EXPECT_EQ(i->hspeed, 0);
  EXPECT_EQ(i->vspeed, 0);
}

// The speed factor of the point under the instance scales the step: 50 at the start halves it.
TEST_F(PathFollowTest, PointSpeedAndScaleChangeTheStep) {
  const int32_t p = Straight({{0, 0, 50}, {100, 0, 50}});
  CInstance* i = Spawn(0);
  Path_Start(i, p, 10, 2, 0, true, 0);
  Path_Advance(i);
  // f = 50 / (2 * 100); position 10 * 0.25 / 100; the path is drawn twice as large.
  EXPECT_FLOAT_EQ(Field(i, kPathField_Position), 0.025f);
  EXPECT_FLOAT_EQ(i->x, 5);
}

TEST_F(PathFollowTest, OrientationTurnsThePathCounterClockwise) {
  const int32_t p = Straight({{0, 0, 100}, {100, 0, 100}});
  CInstance* i = Spawn(0, 0, 50, 50);
  Path_Start(i, p, 10, 1, 90, true, 0);
  Path_Advance(i);
  EXPECT_NEAR(i->x, 50, 1e-4);
  EXPECT_NEAR(i->y, 40, 1e-4);  // up the screen
}

// The smoothed corner of (0, 0), (800, 0), (800, 800) at precision 1 is (700, 100), halfway along
// the 1000 * sqrt(2) long curve: a step of half the length lands on it, the next on the end.
TEST_F(PathFollowTest, FollowsTheSmoothedPoints) {
  const int32_t p = Straight({{0, 0, 100}, {800, 0, 100}, {800, 800, 100}});
  Path_Get(p)->SetKind(1);
  Path_Get(p)->SetPrecision(1);
  const float half = Path_Get(p)->GetLength() / 2;
  CInstance* i = Spawn(0, 0, 5, 5);
  Path_Start(i, p, half, 1, 0, false, 0);
  EXPECT_EQ(i->x, 0);
  EXPECT_FALSE(Path_Advance(i));
  EXPECT_NEAR(i->x, 700, 1e-3);
  EXPECT_NEAR(i->y, 100, 1e-3);
  EXPECT_TRUE(Path_Advance(i));
  EXPECT_EQ(i->x, 800);
  EXPECT_EQ(i->y, 800);
  EXPECT_EQ(Field(i, kPathField_Index), -1);
}

struct EndCase {
  const char* name;
  int32_t endAction;
  float speed;
  float start;  // path_position before the step
  float position;
  float pathSpeed;
  int32_t index;
  float x;  // on the path (0, 0)-(100, 0) placed absolutely
};

class PathEndActionTest : public PathFollowTest, public ::testing::WithParamInterface<EndCase> {};

// A step of 30 pixels on a path of 100 from 0.9 overshoots to 1.2 (or from 0.1 to -0.2 backwards).
TEST_P(PathEndActionTest, AppliesTheEndAction) {
  const EndCase& c = GetParam();
  const int32_t p = Straight({{0, 0, 100}, {100, 0, 100}});
  CInstance* i = Spawn(0);
  Path_Start(i, p, c.speed, 1, 0, false, c.endAction);
  Path_SetInstanceField(i, kPathField_Position, c.start);
  EXPECT_TRUE(Path_Advance(i));
  EXPECT_NEAR(Field(i, kPathField_Position), c.position, 1e-6);
  EXPECT_EQ(Field(i, kPathField_Speed), c.pathSpeed);
  EXPECT_EQ(Field(i, kPathField_Index), c.index);
  EXPECT_NEAR(i->x, c.x, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PathEndActionTest,
    ::testing::Values(EndCase{"StopAtEnd", 0, 30, 0.9f, 1, 30, -1, 100},
                      EndCase{"StopAtStart", 0, -30, 0.1f, 0, -30, -1, 0},
                      EndCase{"RestartAtEnd", 1, 30, 0.9f, 0.2f, 30, 0, 20},
                      EndCase{"RestartAtStart", 1, -30, 0.1f, 0.8f, -30, 0, 80},
                      EndCase{"ContinueAtEnd", 2, 30, 0.9f, 0.2f, 30, 0, 120},
                      EndCase{"ContinueAtStart", 2, -30, 0.1f, 0.8f, -30, 0, -20},
                      EndCase{"ReverseAtEnd", 3, 30, 0.9f, 0.8f, -30, 0, 80},
                      EndCase{"ReverseAtStart", 3, -30, 0.1f, 0.2f, 30, 0, 20},
                      EndCase{"UnknownActionStops", 7, 30, 0.9f, 1, 30, -1, 100}),
    [](const auto& info) { return std::string(info.param.name); });

// A path whose end and start differ moves its origin by that difference each lap when continued.
TEST_F(PathFollowTest, ContinueShiftsTheOriginEachLap) {
  const int32_t p = Straight({{0, 0, 100}, {30, 40, 100}});  // 50 long
  CInstance* i = Spawn(0);
  Path_Start(i, p, 25, 1, 0, false, 2);
  for (int k = 0; k < 4; ++k) Path_Advance(i);
  EXPECT_NEAR(i->x, 60, 1e-4);
  EXPECT_NEAR(i->y, 80, 1e-4);
  EXPECT_EQ(Field(i, kPathField_OriginX), 60);
}

// The movement phase: friction and gravity, then the path step, then the (zero) speeds; the end
// of the path runs the end-of-path event once.
TEST_F(PathFollowTest, MovementPhaseFollowsThePathAndRunsTheEndEvent) {
  const int32_t p = Straight({{0, 0, 100}, {100, 0, 100}});
  CInstance* i = Spawn(0, 0, 0, 0);
  i->gravity = 1;  // overruled: the path step leaves no speed
  Path_Start(i, p, 40, 1, 0, false, 0);
  const float expect[] = {40, 80, 100};
  for (float x : expect) {
    Path_SavePosition(i);
    HandleInstanceMovement(true);
    EXPECT_EQ(i->x, x);
    EXPECT_EQ(i->y, 0);
  }
  EXPECT_EQ(EndEvents(), 1);
  EXPECT_FALSE(Path_IsFollowing(i));
}

// A path that stops at its end leaves the follower standing there. The last step of a walk can be
// a fraction of a pixel (the rounding of the positions before it); it moves the follower onto the
// end and leaves no speed behind, so the follower does not creep on after the path has ended.
TEST_F(PathFollowTest, AStoppedPathLeavesItsFollowerStillAtTheEnd) {
  struct Case {
    float x0, x1, speed;
  };
  for (const Case& c : {Case{300, 350, 2.5f / 3}, Case{100, 164, 0.666666666666667f}, Case{0, 100, 40}}) {
    SCOPED_TRACE(c.speed);
    const int32_t p = Straight({{c.x0, 200, 100}, {c.x1, 200, 100}});
    CInstance* i = Spawn(0, 0, 0, 0);
    Path_Start(i, p, c.speed, 1, 0, false, 0);
    for (int step = 0; step < 200 && Path_IsFollowing(i); ++step) HandleInstanceMovement(true);
    ASSERT_FALSE(Path_IsFollowing(i));
    EXPECT_NEAR(i->x, c.x1, 0.001);
    const float end = i->x;
    EXPECT_EQ(i->hspeed, 0);
    EXPECT_EQ(i->vspeed, 0);
    EXPECT_EQ(i->speed, 0);
    EXPECT_EQ(i->direction, 0) << "the heading of the last move";
    for (int step = 0; step < 10; ++step) HandleInstanceMovement(true);
    EXPECT_EQ(i->x, end);
    EXPECT_EQ(i->y, 200);
  }
}

// The step keeps the previous path position of every instance with path state, also once its
// path has ended: the two agree again rather than keeping the last step's difference.
TEST_F(PathFollowTest, PreviousPositionCatchesUpAfterThePathEnds) {
  const int32_t p = Straight({{0, 0, 100}, {100, 0, 100}});
  CInstance* i = Spawn(0, 0, 0, 0);
  Path_Start(i, p, 60, 1, 0, false, 0);
  Path_SavePosition(i);
  Path_Advance(i);
  Path_SavePosition(i);
  Path_Advance(i);
  ASSERT_FALSE(Path_IsFollowing(i));
  EXPECT_FLOAT_EQ(Field(i, kPathField_PositionPrevious), 0.6f);
  Path_SavePosition(i);
  EXPECT_EQ(Field(i, kPathField_PositionPrevious), 1);
  Path_SetInstanceField(i, kPathField_Position, 0.25);
  Path_SavePosition(i);
  EXPECT_EQ(Field(i, kPathField_PositionPrevious), 0.25);
}

// An instance destroyed earlier in the step is still in the active list until the step ends: its
// path does not end for it, with or without a physics world moving the followers.
TEST_F(PathFollowTest, ADestroyedFollowerRunsNoEndEvent) {
  for (const bool physics : {false, true}) {
    if (physics) room->physicsWorld = Physics_CreateWorld(0.1f, 60);
    const int32_t p = Straight({{0, 0, 100}, {10, 0, 100}});
    CInstance* i = Spawn(0, 0, 0, 0);
    Path_Start(i, p, 40, 1, 0, false, 0);
    Instance_Destroy(i);
    log.clear();
    HandleInstanceMovement(true);
    EXPECT_EQ(EndEvents(), 0) << (physics ? "physics" : "plain");
    if (physics) {
      Physics_DestroyWorld(room->physicsWorld);
      room->physicsWorld = nullptr;
    }
  }
}

TEST_F(PathFollowTest, EditedOrDeletedPathIsLookedUpEachStep) {
  const int32_t p = Straight({{0, 0, 100}, {100, 0, 100}});
  CInstance* i = Spawn(0);
  Path_Start(i, p, 10, 1, 0, false, 1);
  Path_Advance(i);
  EXPECT_EQ(i->x, 10);
  Path_Get(p)->Shift(0, 5);
  Path_Advance(i);
  EXPECT_EQ(i->x, 20);
  Path_Delete(p);
  EXPECT_FALSE(Path_Advance(i));
  EXPECT_EQ(i->x, 20);
}

TEST_F(PathFollowTest, CollisionMoveBackRestoresThePreviousPosition) {
  const int32_t p = Straight({{0, 0, 100}, {100, 0, 100}});
  CInstance* i = Spawn(0);
  Path_Start(i, p, 10, 1, 0, false, 0);
  Path_SavePosition(i);
  Path_Advance(i);
  EXPECT_FLOAT_EQ(Field(i, kPathField_Position), 0.1f);
  Path_RestorePosition(i);
  EXPECT_EQ(Field(i, kPathField_Position), 0);
}

TEST_F(PathFollowTest, CopyAndFreeTheBlock) {
  CInstance* a = Spawn(0);
  Path_SetInstanceField(a, kPathField_TimelineSpeed, 3);
  Path_SetInstanceField(a, kPathField_Speed, -2);
  CInstance* b = Spawn(0);
  Path_CopyState(&b->pathState, a->pathState);
  EXPECT_EQ(Field(b, kPathField_TimelineSpeed), 3);
  EXPECT_EQ(Field(b, kPathField_Speed), -2);
  EXPECT_NE(a->pathState, b->pathState);
}

// A scale of 0 (set through path_scale) would make the step infinite or undefined; the position
// stays a number within 0..1.
TEST_F(PathFollowTest, ZeroScaleKeepsThePositionANumber) {
  const int32_t p = Straight({{0, 0, 100}, {100, 0, 100}});
  CInstance* i = Spawn(0);
  Path_Start(i, p, 0, 1, 0, false, 1);
  Path_SetInstanceField(i, kPathField_Scale, 0);
  Path_Advance(i);
  EXPECT_FALSE(std::isnan(Field(i, kPathField_Position)));
  EXPECT_FALSE(std::isnan(i->x));
}

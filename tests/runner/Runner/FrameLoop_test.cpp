// Frame pacing on a fake clock, the fps count, the game clock and the room-change codes.
#include "runner/Runner/FrameLoop.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/Graphics_API/Frame.h"
#include "runner/Room/CRoom.h"
#include "runner/Run/Run_Requests.h"
#include "runner/Runner/GameHeader.h"
#include "runner/Runner/RunnerHooks.h"
#include "runner/Runner/Runner_Main.h"

namespace {

using ::testing::ElementsAre;

struct FakeWorld {
  int64_t now = 5000000;
  int64_t stepCost = 0;  // microseconds each step takes
  std::vector<int64_t> sleeps;
  std::vector<std::string> calls;
  float refresh = 60.0f;
  int32_t requestAfterStep = ROOM_REQUEST_NONE;
};
FakeWorld* g_World = nullptr;

class FrameLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_World = &world;
    FrameLoop_Reset();
    RunRequests_Reset();
    FrameLoopSeams& s = FrameLoop_Seams();
    s = FrameLoopSeams{};
    s.now = [] { return g_World->now; };
    s.sleep = [](int64_t us) {
      g_World->sleeps.push_back(us);
      g_World->now += us;
    };
    s.wallClockSeconds = [] { return int64_t{0}; };
    s.refreshRate = [] { return g_World->refresh; };
    s.resetScratch = [] {};
    s.displayResetStep = [] {};
    s.startFrame = [] {
      g_World->calls.push_back("Start_Frame");
      return true;
    };
    s.step = [] {
      g_World->calls.push_back("DoAStep");
      g_World->now += g_World->stepCost;
      NewRoomRequest = g_World->requestAfterStep;
    };
    s.endFrame = [](bool present) {
      g_World->calls.push_back(present ? "End_Frame(true)" : "End_Frame(false)");
      return true;
    };
    savedSecond_ = g_GameFile.secondGeneration;
    g_GameFile.secondGeneration = false;
    g_RunnerState.running = true;
    g_RunnerGlobals.automaticDraw = true;
    g_RunnerGlobals.debuggerPaused = false;
    room.speed = 60;
    Room_SetCurrent(0, &room);
  }
  void TearDown() override {
    Room_SetCurrent(-1, nullptr);
    FrameLoop_Seams() = FrameLoopSeams{};
    FrameLoop_Reset();
    RunRequests_Reset();
    g_GameFile.secondGeneration = savedSecond_;
    g_RunnerState.running = false;
    g_RunnerState.exitCode = 0;
    g_World = nullptr;
  }
  // Runs one frame that starts `elapsed` microseconds after the last one ended.
  void FrameAfter(int64_t elapsed) {
    g_FrameTimer.lastFrameTime = world.now;
    world.now += elapsed;
    world.sleeps.clear();
    FrameLoop_Frame();
  }
  FakeWorld world;
  CRoomClass room;
  bool savedSecond_ = false;
};

TEST_F(FrameLoopTest, PacingAtSixtyHertz) {
  struct Case {
    const char* name;
    bool second;
    int32_t roomSpeed;
    double gameSpeed;
    bool vsync;
    int64_t elapsed;
    int64_t wait;
    int32_t swapInterval;
  };
  const Case cases[] = {
      {"30 fps room, vsync: the present paces two refreshes", false, 30, 0, true, 4000, 0, 2},
      {"60 fps room, vsync: one refresh", false, 60, 0, true, 4000, 0, 1},
      {"15 fps room: four refreshes", false, 15, 0, true, 4000, 0, 4},
      {"50 fps room: q 1.2, slept, interval stays 1", false, 50, 0, true, 4000, 16000, 1},
      {"50 fps room without vsync: interval 0", false, 50, 0, false, 4000, 16000, 0},
      {"200 fps game speed: q 0.3, sleeps 5000 less the frame", true, 0, 200, true, 1500, 3500, 1},
      {"a frame longer than its share waits 0", false, 50, 0, true, 30000, 0, 1},
      {"room speed 0 counts as 1 and the wait is cut to a second", false, 0, 0, true, 0, 1000000, 1},
  };
  for (const Case& c : cases) {
    g_GameFile.secondGeneration = c.second;
    room.speed = c.roomSpeed;
    g_GameClock.SetSpeed(c.gameSpeed);
    g_FrameTimer.vsyncOn = c.vsync;
    FrameAfter(c.elapsed);
    EXPECT_EQ(g_FrameTimer.waitTime, c.wait) << c.name;
    EXPECT_EQ(g_FrameTimer.swapInterval, c.swapInterval) << c.name;
    EXPECT_EQ(g_FramePacing.swapInterval, c.swapInterval) << c.name;
    ASSERT_EQ(world.sleeps.size(), 1u) << c.name;
    EXPECT_EQ(world.sleeps[0], c.wait) << c.name;
  }
  EXPECT_EQ(room.speed, 1) << "the room itself is corrected";
}

TEST_F(FrameLoopTest, GameSpeedZeroIsNotPacedAndReportsTheMeasuredRate) {
  g_GameFile.secondGeneration = true;
  g_GameClock.SetSpeed(0);
  g_FrameTimer.swapInterval = 3;  // left alone: the rate is not known
  FrameAfter(4000);
  world.now += 20000;
  FrameAfter(0);
  EXPECT_EQ(g_FrameTimer.waitTime, 0);
  EXPECT_EQ(g_FrameTimer.swapInterval, 3);
  EXPECT_EQ(g_FrameTimer.currentRate, 60);
  EXPECT_DOUBLE_EQ(g_GameClock.GetSpeed(), 1000000.0 / 20000.0);
}

TEST_F(FrameLoopTest, GameSpeedBelowOneRunsAtOneFrameASecondInsteadOfDividingByZero) {
  g_GameFile.secondGeneration = true;
  g_GameClock.SetSpeed(0.5);
  FrameAfter(0);
  EXPECT_EQ(g_FrameTimer.currentRate, 1);
  EXPECT_EQ(g_FrameTimer.waitTime, 1000000);
}

TEST_F(FrameLoopTest, FpsChangesOncePerWholeSecond) {
  world.now = 10000000;
  g_RunnerHooks.DispatchWindowMessages = [] { return false; };
  MainLoop_Enter();
  RunnerHooks_Reset();
  std::vector<int32_t> seen;
  for (int i = 0; i < 130; ++i) {
    world.now += 16000;  // each frame 16 ms of work, no sleep needed past the due time
    FrameLoop_Frame();
    seen.push_back(g_FrameTimer.fps);
  }
  // Frame k ends at 10 s + k x 16 ms: frame 63 is the first in second 11 and frame 125 the
  // first in second 12; each time fps takes the count of the second before.
  EXPECT_EQ(seen[61], 0);
  EXPECT_EQ(seen[62], 62);
  EXPECT_EQ(seen[123], 62);
  EXPECT_EQ(seen[124], 62);
  EXPECT_EQ(g_FrameTimer.framesThisSecond, 6);
}

TEST_F(FrameLoopTest, ClockGoingBackwardsDoesNotWaitForever) {
  g_FrameTimer.lastFrameTime = world.now + 50000000;
  FrameLoop_Frame();
  EXPECT_EQ(g_FrameTimer.elapsed, 0);
  EXPECT_LE(g_FrameTimer.waitTime, 1000000 / 60 + 1);
}

TEST_F(FrameLoopTest, FrameOrderAndPresentFlag) {
  FrameAfter(0);
  EXPECT_THAT(world.calls, ElementsAre("Start_Frame", "DoAStep", "End_Frame(true)"));
  world.calls.clear();
  g_RunnerGlobals.automaticDraw = false;
  FrameAfter(0);
  EXPECT_THAT(world.calls, ElementsAre("Start_Frame", "DoAStep", "End_Frame(false)"));
}

TEST_F(FrameLoopTest, EndCodesStopTheLoopAndCarryTheGameEndExitCode) {
  struct Case {
    int32_t code;
    int32_t gameExitCode;
    int32_t exitCode;
  };
  for (const Case& c : {Case{ROOM_REQUEST_END_GAME, 7, 7}, Case{ROOM_REQUEST_QUIT, 0, 0}}) {
    g_RunnerState.running = true;
    g_RunnerState.exitCode = 0;
    GameExitCode = c.gameExitCode;
    world.requestAfterStep = c.code;
    world.calls.clear();
    FrameAfter(0);
    EXPECT_FALSE(g_RunnerState.running) << c.code;
    EXPECT_EQ(g_RunnerState.exitCode, c.exitCode) << c.code;
    // No room index is pending, so the frame is still presented.
    EXPECT_THAT(world.calls, ElementsAre("Start_Frame", "DoAStep", "End_Frame(true)")) << c.code;
  }
}

TEST_F(FrameLoopTest, PendingGameChangeQuits) {
  g_PendingGameChange.pending = true;
  FrameAfter(0);
  g_PendingGameChange.pending = false;
  EXPECT_FALSE(g_RunnerState.running);
  EXPECT_EQ(NewRoomRequest, ROOM_REQUEST_QUIT);
}

TEST_F(FrameLoopTest, UnknownRoomCodesAreDropped) {
  for (int32_t code : {-7, 12345}) {
    NewRoomRequest = code;
    EXPECT_TRUE(FrameLoop_ApplyRoomRequest()) << code;
    EXPECT_EQ(NewRoomRequest, ROOM_REQUEST_NONE) << code;
    EXPECT_EQ(CurrentRoom, &room) << code;
  }
}

TEST_F(FrameLoopTest, StoppedLoopSkipsTheStep) {
  g_RunnerState.running = false;
  EXPECT_EQ(FrameLoop_Frame(), 60);
  EXPECT_TRUE(world.calls.empty());
}

TEST_F(FrameLoopTest, GameClockTicksByItsSpeedWhateverTheRealTime) {
  g_GameClock.SetSpeed(50);
  const int64_t start = g_GameClock.lastStamp;
  world.now += 123456;
  g_GameClock.Tick();
  EXPECT_EQ(g_GameClock.lastStamp - start, 20000);
  EXPECT_EQ(g_GameClock.elapsed, 20000);
  g_GameClock.paused = true;
  g_GameClock.Tick();
  EXPECT_EQ(g_GameClock.elapsed, 20000);
  g_GameClock.SetSpeed(0);
  EXPECT_FALSE(g_GameClock.paused);
  EXPECT_EQ(g_GameClock.lastStamp, 0);
  EXPECT_DOUBLE_EQ(g_GameClock.GetSpeed(), 30.0);
}

}  // namespace

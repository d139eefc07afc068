// Frame pacing on a fake clock, the fps count, the game clock and the room-change codes, with the
// frame's real begin, step and present on the recording device.
#include "runner/Runner/FrameLoop.h"

#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "runner/Buffer/IBuffer.h"
#include "runner/Code/CodeSeams.h"
#include "runner/Code/Function.h"
#include "runner/Code/ProfilerScope.h"
#include "runner/Code/RValue.h"
#include "runner/Function/Function_Misc.h"
#include "runner/Graphics_API/Frame.h"
#include "runner/IO/IO_Input.h"
#include "runner/Room/CRoom.h"
#include "runner/Room/RoomWorld.h"
#include "runner/Run/Run_Requests.h"
#include "runner/Runner/Runner_Main.h"
#include "runner/Debug/Debugger.h"
#include "runner/Debug/Profiler.h"
#include "runner/Graphics_API/DebugOverlay.h"
#include "runner/Networking/NetFraming.h"
#include "runner/Support/GameFile.h"
#include "runner/Support/RunState.h"
#include "testkit/ProfilerScopes.h"
#include "tests/runner/Graphics_API/DisplayTestSupport.h"

namespace frame_loop_test {

using ::testing::ElementsAre;

struct FakeWorld {
  int64_t now = 5000000;
  std::vector<int64_t> sleeps;
  std::vector<std::string> calls;
  int32_t requestAfterStep = ROOM_REQUEST_NONE;
  uint32_t presents = 0;
};
FakeWorld* g_World = nullptr;

// The frame's three parts as the step sees them: the scene was begun before it (Start_Frame) and
// not yet presented; the present (or its absence) is read after the frame.
class FrameLoopTest : public RoomWorldTest {
 protected:
  void SetUp() override {
    RoomWorldTest::SetUp();
    g_World = &world;
    FrameLoop_Reset();
    FrameLoopSeams& s = FrameLoop_Seams();
    s.now = [] { return g_World->now; };
    s.sleep = [](int64_t us) {
      g_World->sleeps.push_back(us);
      g_World->now += us;
    };
    s.wallClockSeconds = [] { return int64_t{0}; };
    display_.Start();
    ASSERT_TRUE(display_.Init());
    // Presents are not paced by vertical blanks here, and the pacing's own sleeps take no time.
    g_FramePacing.vsyncCounting = false;
    Frame_Seams().sleep = [](int64_t) {};
    IO_ResetAll();
    IO_Seams().keyHeld = [](int) { return false; };
    IO_Seams().cursorScreen = [](int*, int*) { return false; };
    // The object whose Step event marks where the step falls in the frame.
    LoadAndBuild({Obj("obj_frame", -1, {Ev(EVENT_STEP, 0, 0)})});
    actions[0] = [](CInstance*, CInstance*) {
      g_World->calls.push_back(g_FrameState.sceneOpen == 1 ? "Start_Frame" : "no scene");
      g_World->calls.push_back(g_World->presents == g_Display.device->GetRecorder().presents ? "DoAStep"
                                                                                               : "DoAStep after a present");
      NewRoomRequest = g_World->requestAfterStep;
    };
    Make(0);
    savedSecond_ = g_GameFile.secondGeneration;
    g_GameFile.secondGeneration = false;
    g_RunnerState.running = true;
    // The test thread pumps no window messages.
    g_RunnerState.mainThreadId = 0;
    g_RunnerGlobals.automaticDraw = true;
    g_RunnerGlobals.debuggerPaused = false;
    g_Display.refreshRate = 60.0f;
    room->speed = 60;
  }
  void TearDown() override {
    FrameLoop_ResetSeams();
    Frame_ResetSeams();
    FrameLoop_Reset();
    IO_ResetAll();
    IO_ResetSeams();
    display_.Stop();
    g_GameFile.secondGeneration = savedSecond_;
    g_RunnerState.running = false;
    g_RunnerState.exitCode = 0;
    g_World = nullptr;
    RoomWorldTest::TearDown();
  }
  // Runs one frame that starts `elapsed` microseconds after the last one ended.
  void FrameAfter(int64_t elapsed) {
    g_FrameTimer.lastFrameTime = world.now;
    world.now += elapsed;
    world.sleeps.clear();
    Frame();
  }
  // One frame, its step seen by the Step event and its present counted after it.
  void Frame() {
    world.presents = display_.Rec().presents;
    NewRoomRequest = ROOM_REQUEST_NONE;
    const size_t before = world.calls.size();
    FrameLoop_Frame();
    if (world.calls.size() > before) {
      world.calls.push_back(display_.Rec().presents > world.presents ? "End_Frame(true)" : "End_Frame(false)");
    }
  }
  FakeWorld world;
  disptest::RecordingDisplay display_;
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
      {"7 fps game speed: whole microseconds of its share, less the frame", true, 0, 7, true, 1500, 141357, 1},
      {"room speed 0 counts as 1 and the wait is cut to a second", false, 0, 0, true, 0, 1000000, 1},
  };
  // The present counts vertical blanks, as it does from the start.
  g_FramePacing.vsyncCounting = true;
  for (const Case& c : cases) {
    Frame_ClearVsyncFallback();
    g_GameFile.secondGeneration = c.second;
    room->speed = c.roomSpeed;
    g_GameClock.SetSpeed(c.gameSpeed);
    g_FrameTimer.vsyncOn = c.vsync;
    FrameAfter(c.elapsed);
    EXPECT_EQ(g_FrameTimer.waitTime, c.wait) << c.name;
    EXPECT_EQ(g_FrameTimer.swapInterval, c.swapInterval) << c.name;
    EXPECT_EQ(g_FramePacing.swapInterval, c.swapInterval) << c.name;
    ASSERT_EQ(world.sleeps.size(), 1u) << c.name;
    EXPECT_EQ(world.sleeps[0], c.wait) << c.name;
  }
  EXPECT_EQ(room->speed, 1) << "the room itself is corrected";
}

// A present that sleeps instead of counting vertical blanks (the timing method the game chose, or
// the fallback of an output that cannot be waited on) leaves the whole share to the frame's own
// wait: a rate that divides the refresh rate is slept for like any other.
TEST_F(FrameLoopTest, WhileThePresentPacesBySleepingTheFrameSleepsItsShare) {
  struct Case {
    const char* name;
    bool vsyncCounting;
    bool fallback;
    int32_t roomSpeed;
    int64_t wait;
  };
  const Case cases[] = {
      {"sleeping method, 30 fps room", false, false, 30, 33333 - 4000},
      {"sleeping method, 60 fps room", false, false, 60, 16666 - 4000},
      {"fallback, 30 fps room", true, true, 30, 33333 - 4000},
      {"fallback, 15 fps room", true, true, 15, 66666 - 4000},
      {"counting vertical blanks, 30 fps room", true, false, 30, 0},
  };
  for (const Case& c : cases) {
    g_FramePacing.vsyncCounting = c.vsyncCounting;
    g_VsyncTiming.fallback = c.fallback;
    room->speed = c.roomSpeed;
    FrameAfter(4000);
    EXPECT_EQ(g_FrameTimer.waitTime, c.wait) << c.name;
    ASSERT_EQ(world.sleeps.size(), 1u) << c.name;
    EXPECT_EQ(world.sleeps[0], c.wait) << c.name;
  }
}

// The wait is the frame's share of a second less its time, in single precision, cut to whole
// microseconds: a share below one microsecond is no wait at all.
TEST_F(FrameLoopTest, TheWaitIsTheShareLessTheFramesTime) {
  struct Case {
    int32_t roomSpeed;
    int64_t elapsed;
    int64_t wait;
  };
  const Case cases[] = {
      {60, 0, 16666},       {60, 16000, 666},   {60, 16666, 0},     {3, 1, 333332},
      {1, 0, 1000000},      {1, 999999, 1},     {7, 142857, 0},     {1000000, 0, 1},
      {1000001, 0, 0},      {2000000, 0, 0},    {2147483647, 0, 0}, {50, 30000, 0},
  };
  for (const Case& c : cases) {
    room->speed = c.roomSpeed;
    FrameAfter(c.elapsed);
    EXPECT_EQ(g_FrameTimer.waitTime, c.wait) << c.roomSpeed << " fps, " << c.elapsed << " us";
    ASSERT_EQ(world.sleeps.size(), 1u);
    EXPECT_EQ(world.sleeps[0], c.wait) << c.roomSpeed << " fps, " << c.elapsed << " us";
  }
}

// The wait is a timing bar and a profiler phase of its own.
TEST_F(FrameLoopTest, TheWaitIsTimedAsTimingWaitAndRoomSpeedSync) {
  struct Seen {
    std::string bar;
    int openBars = 0;
    std::vector<std::string> phasesInTheWait;
  };
  static Seen seen;
  seen = {};
  FrameLoop_Seams().sleep = [](int64_t us) {
    seen.bar = DebugOverlay_Bars()[DebugOverlay_BarCount() - 1].name;
    seen.openBars = DebugOverlay_OpenBarCount();
    seen.phasesInTheWait = testkit::ProfilerScopes::Current().Open();
    g_World->now += us;
  };
  testkit::ProfilerScopes scopes(false);
  Profiler_Init(nullptr, 0, false);
  Profiler_SetEnabled(true);
  DebugOverlay_ResetState();
  FrameAfter(4000);
  FrameAfter(4000);
  EXPECT_EQ(seen.bar, "TimingWait");
  EXPECT_EQ(seen.openBars, 2) << "Total and TimingWait";
  EXPECT_THAT(seen.phasesInTheWait, ElementsAre("RoomSpeedSync"));
  EXPECT_TRUE(scopes.Open().empty());
  Profiler_Free();
  DebugOverlay_ResetState();
}

// The profiled frame begins before its wait: the time slept for the frame rate is the frame's own,
// both in the frame totals and in the wait's phase.
TEST_F(FrameLoopTest, AProfiledFrameTakesInItsWait) {
  const CodeSeams savedSeams = Code_Seams();
  // Wired as the runner wires them.
  Code_Seams().profilerEnter = Profiler_Enter;
  Code_Seams().profilerLeave = Profiler_Leave;
  Profiler_SetClock([] { return static_cast<uint64_t>(g_World->now); });
  Profiler_Init(nullptr, 0, false);
  Profiler_SetEnabled(true);
  for (int i = 0; i < 3; ++i) FrameAfter(4000);  // each frame sleeps 12666 of its 16666
  const uint32_t waitId = static_cast<uint32_t>(kProfileCategoryPhase) << 28 | kPhase_RoomSpeedSync;
  const ProfilerNode* wait = nullptr;
  for (int32_t i = 0; i < Profiler_NodeCount(); ++i) {
    if (Profiler_Node(i)->id == waitId) wait = Profiler_Node(i);
  }
  ASSERT_NE(wait, nullptr);
  EXPECT_EQ(wait->calls, 3u);
  EXPECT_EQ(wait->time, 3u * 12666u);
  IBuffer reply(64, eBuffer_Grow, 1);
  Profiler_WriteToBuffer(&reply);
  ASSERT_GE(reply.m_Position, 8);
  int32_t frames = 0;
  float frameMs = 0;
  std::memcpy(&frames, reply.m_pData, 4);
  std::memcpy(&frameMs, reply.m_pData + 4, 4);
  EXPECT_EQ(frames, 3);
  EXPECT_FLOAT_EQ(frameMs, 3 * 12.666f);
  Profiler_Free();
  Profiler_SetClock(nullptr);
  Code_Seams() = savedSeams;
}

// The profiler's own time is left out of a frame only while it records: switched off, the time it
// took in its last recorded frame shortens no later frame's wait.
TEST_F(FrameLoopTest, AFrameTheProfilerDoesNotRecordWaitsItsWholeShare) {
  const CodeSeams savedSeams = Code_Seams();
  Code_Seams().profilerEnter = Profiler_Enter;
  Code_Seams().profilerLeave = Profiler_Leave;
  // Every reading of the profiler's clock costs it 7 microseconds.
  Profiler_SetClock([] { return static_cast<uint64_t>(g_World->now += 7); });
  Profiler_Init(nullptr, 0, false);
  Profiler_SetEnabled(true);
  FrameAfter(4000);
  ASSERT_GT(Profiler_OwnTime(), 0) << "the recorded frame's scopes took the profiler's time";
  for (const bool suspend : {false, true}) {
    if (suspend) {
      Profiler_SetEnabled(true);
      FrameAfter(4000);
      Profiler_SetSuspended(true);
    } else {
      Profiler_SetEnabled(false);
    }
    FrameAfter(4000);
    EXPECT_EQ(g_FrameTimer.elapsed, 4000) << (suspend ? "suspended" : "switched off");
    EXPECT_EQ(g_FrameTimer.waitTime, 16666 - 4000) << (suspend ? "suspended" : "switched off");
    Profiler_SetSuspended(false);
  }
  Profiler_Free();
  Profiler_SetClock(nullptr);
  Code_Seams() = savedSeams;
}

// A debugger at the far end of the link: a plain TCP client whose packets the frame's tick serves.
class FrameLoopDebugPeer {
 public:
  explicit FrameLoopDebugPeer(int32_t port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
  }
  ~FrameLoopDebugPeer() { ::close(fd_); }
  FrameLoopDebugPeer(const FrameLoopDebugPeer&) = delete;
  FrameLoopDebugPeer& operator=(const FrameLoopDebugPeer&) = delete;

  bool Connected() const { return connected_; }
  void SendWords(const std::vector<uint32_t>& words) {
    std::vector<uint8_t> bytes(words.size() * 4);
    for (size_t i = 0; i < words.size(); ++i) Net_WriteU32(bytes.data() + 4 * i, words[i]);
    EXPECT_EQ(::send(fd_, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
  }
  // A debugger packet: the header and the command's words.
  void SendPacket(uint32_t command, const std::vector<uint32_t>& payload) {
    std::vector<uint32_t> words = {kNet_DebugMagic, 44, static_cast<uint32_t>(16 + 4 * payload.size()), command};
    words.insert(words.end(), payload.begin(), payload.end());
    SendWords(words);
  }
  // Runs frames until n bytes came back (at most a few hundred frames).
  std::vector<uint8_t> Take(size_t n, const std::function<void()>& frame) {
    std::vector<uint8_t> out;
    for (int round = 0; round < 500 && out.size() < n; ++round) {
      frame();
      pollfd p{fd_, POLLIN, 0};
      while (out.size() < n && ::poll(&p, 1, 2) > 0) {
        uint8_t chunk[4096];
        const ssize_t got = ::recv(fd_, chunk, std::min(sizeof chunk, n - out.size()), 0);
        if (got <= 0) return out;
        out.insert(out.end(), chunk, chunk + got);
      }
    }
    return out;
  }
  // One whole reply: its 12-byte header, then the length it states.
  std::vector<uint8_t> TakeReply(const std::function<void()>& frame) {
    std::vector<uint8_t> reply = Take(12, frame);
    if (reply.size() < 12) return reply;
    const uint32_t length = Net_ReadU32(reply.data() + 4);
    if (length > 12) {
      const std::vector<uint8_t> rest = Take(length - 12, frame);
      reply.insert(reply.end(), rest.begin(), rest.end());
    }
    return reply;
  }

 private:
  int fd_;
  bool connected_ = false;
};

// The link is served after the profiler closed the frame, so the debugger's update request gets
// the frames recorded since it switched profiling on (asked for inside a frame it gets none).
TEST_F(FrameLoopTest, TheDebuggerReadsTheProfileOfTheFramesBeforeItsRequest) {
  const GameHeader savedHeader = g_GameFile.header;
  const bool savedDebug = g_CommandLine.debug;
  g_GameFile.header.debuggerDisabled = 0;
  g_GameFile.header.debuggerPort = 0;
  g_GameFile.header.majorVersion = 1;  // the update reply without its message list
  g_CommandLine.debug = true;
  Profiler_Init(nullptr, 0, false);
  Debugger_InitRemoteInterface();
  ASSERT_GT(Debugger_Port(), 0);
  {
    FrameLoopDebugPeer peer(Debugger_Port());
    ASSERT_TRUE(peer.Connected());
    const auto frame = [this] { FrameAfter(4000); };
    ASSERT_EQ(peer.Take(18, frame).size(), 18u);  // the greeting
    peer.SendWords({0xC0FFEE01u, 0x5E55104Eu, 16, 0});
    ASSERT_EQ(peer.Take(12, frame).size(), 12u);  // the acknowledgement
    // Update requests with profiling on (flag 1): echo, flags.
    peer.SendPacket(1, {1, 1});
    const std::vector<uint8_t> first = peer.TakeReply(frame);
    ASSERT_GE(first.size(), 12u);
    EXPECT_TRUE(Profiler_Enabled());
    frame();
    frame();
    peer.SendPacket(1, {2, 1});
    const std::vector<uint8_t> second = peer.TakeReply(frame);
    // Header, paused, echo, average frame time, memory, a u64 and the empty console text (5
    // bytes), then the profile: s32 frames, three f32 totals, s32 nodes, 20 bytes a node, u32 0.
    constexpr size_t kProfileAt = 12 + 4 * 4 + 8 + 5;
    ASSERT_GE(second.size(), kProfileAt + 4);
    EXPECT_EQ(Net_ReadU32(second.data() + 4), second.size());
    EXPECT_EQ(Net_ReadU32(second.data() + 16), 2u);  // the echo
    const auto frames = static_cast<int32_t>(Net_ReadU32(second.data() + kProfileAt));
    EXPECT_GE(frames, 2);
    ASSERT_GE(second.size(), kProfileAt + 20);
    const uint32_t nodes = Net_ReadU32(second.data() + kProfileAt + 16);
    EXPECT_GT(nodes, 1u) << "the step and the phases are in the tree";
    EXPECT_EQ(second.size(), kProfileAt + 20 + 20 * nodes + 4);
  }
  Debugger_Shutdown();
  Profiler_Free();
  g_CommandLine.debug = savedDebug;
  g_GameFile.header = savedHeader;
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

// game_set_speed paces the frames of a game-speed game; an older game keeps its room's speed
// while game_get_speed still answers from the clock.
TEST_F(FrameLoopTest, GameSetSpeedPacesOnlyInGameSpeedMode) {
  int index = -1;
  if (!Code_Function_Find("game_set_speed", &index)) Misc_RegisterBuiltins();
  auto call = [](const char* name, double a, double b) {
    int row = -1;
    EXPECT_TRUE(Code_Function_Find(name, &row));
    RValue args[2];
    RValue_InitUnset(&args[0]);
    RValue_InitUnset(&args[1]);
    RValue_SetReal(&args[0], a);
    RValue_SetReal(&args[1], b);
    RValue* pointers[2] = {&args[0], &args[1]};
    RValue result;
    RValue_InitUnset(&result);
    CallBuiltinByIndex(nullptr, nullptr, &result, 2, row, pointers);
    return RValue_Kind(&result) == VALUE_REAL ? result.val : -1.0;
  };
  g_GameFile.secondGeneration = true;
  call("game_set_speed", 50, 0);
  FrameAfter(0);
  EXPECT_EQ(g_FrameTimer.currentRate, 50);
  call("game_set_speed", 25000, 1);
  FrameAfter(0);
  EXPECT_EQ(g_FrameTimer.currentRate, 40);
  EXPECT_EQ(call("game_get_speed", 1, 0), 25000.0);

  g_GameFile.secondGeneration = false;
  room->speed = 60;
  call("game_set_speed", 30, 0);
  FrameAfter(0);
  EXPECT_EQ(g_FrameTimer.currentRate, 60);
  EXPECT_EQ(call("game_get_speed", 0, 0), 30.0);
}

TEST_F(FrameLoopTest, FpsChangesOncePerWholeSecond) {
  // The present's vertical-blank wait paces the 60 fps room: the frame itself sleeps nothing.
  g_FramePacing.vsyncCounting = true;
  world.now = 10000000;
  MainLoop_Enter();
  std::vector<int32_t> seen;
  for (int i = 0; i < 130; ++i) {
    world.now += 16000;  // each frame 16 ms of work, no sleep needed past the due time
    Frame();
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
  Frame();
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

// What the step leaves is carried out after the present, which shows the frame unless a room is
// to be entered (this fixture has no room 3, so that code is dropped afterwards); loading a saved
// game takes the code back to none and lets go of every key.
TEST_F(FrameLoopTest, TheFrameIsShownUnlessItsStepAskedForARoom) {
  struct Case {
    const char* name;
    int32_t code;
    const char* present;
    bool keyStillPressed;
  };
  const Case cases[] = {
      {"no request", ROOM_REQUEST_NONE, "End_Frame(true)", true},
      {"a room index", 3, "End_Frame(false)", true},
      {"load a saved game", ROOM_REQUEST_LOAD_GAME, "End_Frame(true)", false},
  };
  for (const Case& c : cases) {
    IO_ResetAll();
    IO_UpdateStep();  // takes the reset's own request
    IO_PostKeyDown(70, false);
    world.requestAfterStep = c.code;
    world.calls.clear();
    FrameAfter(0);
    EXPECT_THAT(world.calls, ElementsAre("Start_Frame", "DoAStep", c.present)) << c.name;
    EXPECT_EQ(NewRoomRequest, ROOM_REQUEST_NONE) << c.name;
    EXPECT_EQ(IO_KeyPressed(70), c.keyStillPressed) << c.name;
    EXPECT_TRUE(g_RunnerState.running) << c.name;
  }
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
    EXPECT_EQ(CurrentRoom, room) << code;
  }
}

TEST_F(FrameLoopTest, StoppedLoopSkipsTheStep) {
  g_RunnerState.running = false;
  EXPECT_EQ(FrameLoop_Frame(), 60);
  EXPECT_TRUE(world.calls.empty());
  EXPECT_EQ(display_.Rec().presents, world.presents);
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

// The clock's step is whole microseconds, at least 1, and it never carries the clock backwards;
// at a speed too slow for the range the clock stops at its end.
TEST_F(FrameLoopTest, GameClockStepsForwardAtAnySpeed) {
  constexpr int64_t kLatest = INT64_MAX;
  const struct {
    const char* what;
    double speed;
    int64_t period;  // FrameLoop_FramePeriod(speed)
  } kCases[] = {
      {"a frame per 1e300 seconds", 1e-300, kLatest},
      {"a frame per 2^42 seconds: the third step reaches the end", 0x1p-42, 4398046511104000000},
      {"a frame per 2^40 seconds", 0x1p-40, 1099511627776000000},
      {"1e300 frames a second", 1e300, 1},
      {"50 fps", 50, 20000},
      {"60 fps", 60, 16666},
      {"59.94 fps", 59.94, 16683},
      {"a frame every two seconds", 0.5, 2000000},
      {"1,000,000 fps", 1000000, 1},
      {"3,000,000 fps", 3000000, 1},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(FrameLoop_FramePeriod(c.speed), c.period) << c.what;
    g_GameClock.SetSpeed(c.speed);
    int64_t last = g_GameClock.lastStamp;
    int64_t elapsed = 0;
    for (int tick = 0; tick < 3; ++tick) {
      g_GameClock.Tick();
      const int64_t step = last <= kLatest - c.period ? c.period : kLatest - last;
      EXPECT_EQ(g_GameClock.delta, step) << c.what << ", tick " << tick;
      EXPECT_EQ(g_GameClock.lastStamp, last + step) << c.what << ", tick " << tick;
      elapsed = elapsed <= kLatest - step ? elapsed + step : kLatest;
      EXPECT_EQ(g_GameClock.elapsed, elapsed) << c.what << ", tick " << tick;
      last = g_GameClock.lastStamp;
    }
  }
}

}  // namespace frame_loop_test

// Frame begin, present and its pacing on the recording device, a fake clock and a fake
// vertical-blank source.
#include <gtest/gtest.h>

#include <vector>

#include "host/gpu/Recorder.h"
#include "host/os/FakeClock.h"
#include "runner/Graphics/Window.h"
#include "runner/Graphics/WindowGeometry.h"
#include "runner/Graphics_API/Display.h"
#include "runner/Graphics_API/Frame.h"
#include "runner/Support/RunState.h"
#include "runner/Support/Timing.h"
#include "tests/runner/Graphics_API/DisplayTestSupport.h"

namespace frame_test {

using namespace host::gpu;

std::vector<int64_t>* g_sleeps = nullptr;
host::FakeClock* g_clock = nullptr;

void RecordSleep(int64_t us) {
  g_sleeps->push_back(us);
  g_clock->counter += us;
}

constexpr int64_t kFrame = 16666;    // 1,000,000 / 60, truncated
constexpr int64_t kRefresh = 16666;  // one 60 Hz refresh, truncated

class FramePacingTest : public disptest::RecordingDisplayTest {
 protected:
  void SetUp() override {
    RecordingDisplayTest::SetUp();
    host::FakeClock_Install(&clock_);
    Timing_Init();
    g_clock = &clock_;
    g_sleeps = &sleeps_;
    Frame_Seams().sleep = RecordSleep;
    vblank_.clock = &clock_;
    ASSERT_TRUE(Init());
    g_FramePacing.swapInterval = 1;
    consoles_.Clear();
  }
  void TearDown() override {
    Frame_ResetSeams();
    host::FakeClock_Install(nullptr);
    Timing_Init();
    g_sleeps = nullptr;
    g_clock = nullptr;
    RecordingDisplayTest::TearDown();
  }
  void Advance(int64_t us) { clock_.counter += us; }

  host::FakeClock clock_;
  std::vector<int64_t> sleeps_;
};

TEST_F(FramePacingTest, OnTimeFrameSleepsToJustBeforeTheDeadlineThenWaits) {
  EXPECT_FALSE(Display_VsyncWait());  // first call: elapsed 0
  ASSERT_EQ(sleeps_.size(), 1u);
  EXPECT_EQ(sleeps_[0], kFrame - 15000);  // F - 0.9 R
  EXPECT_EQ(vblank_.waits, 1);
  // 10 ms into the next frame: 16666 - 15000 - 10000 + drift is below zero, so no sleep, only the wait.
  Advance(10000);
  EXPECT_FALSE(Display_VsyncWait());
  EXPECT_EQ(sleeps_.size(), 1u);
  EXPECT_EQ(vblank_.waits, 2);
  // 2 ms in: sleeps the rest up to 0.9 refresh before the deadline, corrected by the drift.
  const int64_t drift = g_VsyncTiming.drift;
  Advance(2000);
  EXPECT_FALSE(Display_VsyncWait());
  ASSERT_EQ(sleeps_.size(), 2u);
  EXPECT_EQ(sleeps_[1], kFrame - 15000 - 2000 + drift);
}

TEST_F(FramePacingTest, LateFrameIsNotSleptAndPresentsWithIntervalOne) {
  Display_VsyncWait();
  sleeps_.clear();
  const int waits = vblank_.waits;
  Advance(kFrame + 5000);
  EXPECT_TRUE(Display_VsyncWait());
  EXPECT_TRUE(sleeps_.empty());
  EXPECT_EQ(vblank_.waits, waits);

  Advance(kFrame * 3);
  ASSERT_TRUE(Start_Frame());
  ASSERT_TRUE(End_Frame(true));
  EXPECT_TRUE(sleeps_.empty());
  EXPECT_EQ(Rec().presents, 1u);
  EXPECT_EQ(Rec().lastSyncInterval, 1u);
}

TEST_F(FramePacingTest, DriftIsClampedToOneRefresh) {
  Display_VsyncWait();
  for (int i = 0; i < 4; ++i) {
    Advance(kFrame * 3);
    Display_VsyncWait();
    EXPECT_GE(g_VsyncTiming.drift, -kRefresh);
  }
  EXPECT_EQ(g_VsyncTiming.drift, -kRefresh);
  // Calls coming back to back push it the other way, again no further than one refresh.
  g_FramePacing.swapInterval = 0;
  for (int i = 0; i < 4; ++i) Display_VsyncWait();
  EXPECT_EQ(g_VsyncTiming.drift, kRefresh);
}

TEST_F(FramePacingTest, NoPacingWithoutSwapIntervalPresentsWithIntervalZero) {
  g_FramePacing.swapInterval = 0;
  EXPECT_TRUE(Display_VsyncWait());
  EXPECT_TRUE(sleeps_.empty());
  ASSERT_TRUE(Start_Frame());
  ASSERT_TRUE(End_Frame(true));
  EXPECT_EQ(Rec().lastSyncInterval, 0u);
}

TEST_F(FramePacingTest, TenSlowWaitsRevertToSleepBasedTiming) {
  vblank_.defaultWaitMicros = 20000;  // above 1.1 refreshes
  // Each frame starts on schedule, so the long waits are never taken for late frames.
  for (int i = 0; i < 9; ++i) {
    g_VsyncTiming.drift = 0;
    Display_VsyncWait();
  }
  EXPECT_FALSE(g_VsyncTiming.fallback);
  EXPECT_EQ(g_VsyncTiming.slowCount, 9);
  g_VsyncTiming.drift = 0;
  Display_VsyncWait();
  EXPECT_TRUE(g_VsyncTiming.fallback);
  EXPECT_EQ(g_VsyncTiming.slowCount, 0);
  EXPECT_EQ(consoles_.Debug(), "Vsync wait times out of bounds - reverting to sleep based timing\n");

  // Fallback: the present no longer waits and takes its interval from the vsync flag.
  const int waits = vblank_.waits;
  g_Display.vsync = false;
  ASSERT_TRUE(Start_Frame());
  ASSERT_TRUE(End_Frame(true));
  EXPECT_EQ(vblank_.waits, waits);
  EXPECT_EQ(Rec().lastSyncInterval, 0u);
  g_Display.vsync = true;
  ASSERT_TRUE(Start_Frame());
  ASSERT_TRUE(End_Frame(true));
  EXPECT_EQ(Rec().lastSyncInterval, 1u);
}

TEST_F(FramePacingTest, SlowWaitsSpreadOverMoreThanSixtyDoNotRevert) {
  // One slow wait in every seven: never ten among the last sixty.
  vblank_.waitMicros.clear();
  for (int i = 0; i < 200; ++i) vblank_.waitMicros.push_back(i % 7 == 0 ? 20000 : 1000);
  for (int i = 0; i < 200; ++i) {
    g_VsyncTiming.drift = 0;
    Display_VsyncWait();
  }
  EXPECT_FALSE(g_VsyncTiming.fallback);
  EXPECT_LE(g_VsyncTiming.slowCount, 9);
}

TEST_F(FramePacingTest, OutputThatCannotBeWaitedOnRevertsAtOnce) {
  vblank_.hasOutput = false;
  EXPECT_FALSE(Display_VsyncWait());
  EXPECT_TRUE(g_VsyncTiming.fallback);
  EXPECT_EQ(consoles_.Debug(),
            "Vsync timing not supported in this output configuration - reverting to sleep-based timing\n");
}

TEST_F(FramePacingTest, MovingToAnotherMonitorOrResettingTheDisplayEndsTheFallback) {
  vblank_.hasOutput = false;
  Display_VsyncWait();
  ASSERT_TRUE(g_VsyncTiming.fallback);
  vblank_.hasOutput = true;
  vblank_.monitor = 1;
  ASSERT_TRUE(Start_Frame());
  ASSERT_TRUE(End_Frame(true));
  EXPECT_FALSE(g_VsyncTiming.fallback);

  g_VsyncTiming.fallback = true;
  ASSERT_TRUE(GR_ResetDevice());
  EXPECT_FALSE(g_VsyncTiming.fallback);
}

TEST_F(FramePacingTest, EndFrameWithoutPresentPacesButShowsNothing) {
  g_FrameState.presentTime = 123;
  ASSERT_TRUE(Start_Frame());
  ASSERT_TRUE(End_Frame(false));
  EXPECT_EQ(Rec().presents, 0u);
  EXPECT_EQ(g_FrameState.presentTime, 0);
  EXPECT_EQ(vblank_.waits, 1);
}

TEST_F(FramePacingTest, PresentTimeLeavesOutThePacingWait) {
  vblank_.defaultWaitMicros = 3000;
  Display_VsyncWait();
  ASSERT_TRUE(Start_Frame());
  ASSERT_TRUE(End_Frame(true));
  EXPECT_GT(g_VsyncTiming.vsyncWaitTime, 3000);
  EXPECT_EQ(g_FrameState.presentTime, 0);
}

TEST_F(FramePacingTest, NothingIsPresentedWhileTheResetCountdownIsOne) {
  g_WindowState.DisplayResetCountdown = 1;
  ASSERT_TRUE(Start_Frame());
  ASSERT_TRUE(End_Frame(true));
  EXPECT_EQ(Rec().presents, 0u);
  EXPECT_TRUE(sleeps_.empty());
  Frame_DisplayResetStep();
  EXPECT_EQ(g_WindowState.DisplayResetCountdown, 0);
  ASSERT_TRUE(Start_Frame());
  ASSERT_TRUE(End_Frame(true));
  EXPECT_EQ(Rec().presents, 1u);
}

// A size the game asks for (window_set_size) counts down the same display reset that the frame
// loop runs, and the window takes that size when it ends.
TEST_F(FramePacingTest, AWindowSizeTheGameSetsIsTakenWhenTheDisplayResetComes) {
  g_WindowState.DisplayResetCountdown = 0;
  Window_SetSize(800, 450);
  for (int frame = 0; frame < 10; ++frame) Frame_DisplayResetStep();
  EXPECT_EQ(g_WindowState.DisplayResetCountdown, 0);
  ASSERT_FALSE(disptest::g_script->placements.empty());
  const disptest::Placement& last = disptest::g_script->placements.back();
  EXPECT_FALSE(last.fullscreen);
  EXPECT_EQ(last.w, 800);
  EXPECT_EQ(last.h, 450);
  EXPECT_EQ(g_WindowState.requestedWidth, -1) << "the request is spent";
}

TEST_F(FramePacingTest, RefreshRateFollowsTheCompositorAndTheMonitorMode) {
  struct Case {
    uint32_t dwm;
    int monitorHz;
    float rate;
  };
  // 144 Hz compositor on a 60 Hz mode: the mode differs by more than 1 %, then the lower wins.
  for (const Case c : {Case{144, 60, 60.0f}, Case{60, 144, 60.0f}, Case{60, 0, 60.0f}, Case{120, 120, 120.0f}}) {
    vblank_.rateNumerator = c.dwm;
    vblank_.monitorFrequency = c.monitorHz;
    Display_Present();
    EXPECT_FLOAT_EQ(g_Display.refreshRate, c.rate) << c.dwm << " " << c.monitorHz;
    EXPECT_FLOAT_EQ(g_Display.dwmRefreshRate, static_cast<float>(c.dwm));
  }
}

// A headless run presents (pacing and the swap go on) without copying the frame into the
// window nobody sees; a windowed one copies it (a draw, or a pixel copy when it lands whole).
TEST_F(FramePacingTest, AHeadlessPresentSwapsWithoutDrawingIntoTheWindow) {
  g_FramePacing.vsyncCounting = false;
  const auto copies = [this] {
    size_t n = Rec().draws.size();
    for (const CallRecord& c : Rec().calls) n += c.call == Call::kCopyPixels;
    return n;
  };
  for (const bool headless : {false, true}) {
    g_CommandLine.headless = headless;
    const size_t before = copies();
    const uint32_t presents = Rec().presents;
    Display_Present();
    EXPECT_EQ(copies() - before, headless ? 0u : 1u) << headless;
    EXPECT_EQ(Rec().presents - presents, 1u) << headless;
  }
  g_CommandLine.headless = false;
}

TEST_F(FramePacingTest, WindowIsShownByTheFirstTenPresentsOrOnceWithTheFlag) {
  g_FramePacing.vsyncCounting = false;
  for (int i = 0; i < 12; ++i) Display_Present();
  EXPECT_EQ(g_FrameState.windowShows, 10);
  Frame_ResetState();
  g_Display.displayFlags |= kDisplayFlagShowWindowOnce;
  g_FramePacing.vsyncCounting = false;
  for (int i = 0; i < 3; ++i) Display_Present();
  EXPECT_EQ(g_FrameState.windowShows, 1);
}

TEST_F(FramePacingTest, ScenesDoNotNest) {
  // The vertex batch is not built: ending a scene has no batch to flush.
  GR_BeginScene();
  GR_BeginScene();
  EXPECT_EQ(g_FrameState.sceneOpen, 1);
  GR_EndScene();
  GR_EndScene();
  EXPECT_EQ(g_FrameState.sceneOpen, 0);
}

// A frame that ended with a target still set (an unbalanced surface stack) leaves nothing bound for
// the next: its scene starts on the screen target at level 0.
TEST_F(FramePacingTest, ASceneStartsWithTheDeviceTargetStackEmpty) {
  GPUTexture surface;
  ASSERT_TRUE(Start_Frame());
  ASSERT_TRUE(GR_PushTargets());
  GR_SetTarget(0, &surface);
  ASSERT_TRUE(End_Frame(true));
  ASSERT_TRUE(Start_Frame());
  EXPECT_EQ(GR_TargetLevel(), 0);
  for (int32_t slot = 0; slot < 4; ++slot) EXPECT_EQ(GR_GetTarget(slot), nullptr) << slot;
  EXPECT_FALSE(GR_IsDepthTargetAt(0, &surface));
  ASSERT_TRUE(End_Frame(true));
}

TEST_F(FramePacingTest, InvalidPresentWithFocusRebuildsTheSwapChainAndSleepsASecond) {
  g_FramePacing.vsyncCounting = false;
  g_WindowState.hasFocus = true;
  g_Display.device->Faults().FailNth(Call::kPresent, 1, kErrorInvalidCall);
  ASSERT_TRUE(Start_Frame());
  ASSERT_TRUE(End_Frame(true));
  ASSERT_EQ(sleeps_.size(), 1u);
  EXPECT_EQ(sleeps_[0], 1000000);
  EXPECT_NE(g_Display.backBufferView, nullptr);
  EXPECT_TRUE(script_.boxes.empty());

  g_WindowState.hasFocus = false;
  g_Display.device->Faults().FailNth(Call::kPresent, 1, kErrorInvalidCall);
  ASSERT_TRUE(End_Frame(true));
  EXPECT_EQ(sleeps_.size(), 1u);
}

// The rebuilt screen target keeps the frame's size: in fullscreen the client's, not the window's.
TEST_F(FramePacingTest, AnInvalidPresentInFullscreenKeepsTheFramesSize) {
  g_FramePacing.vsyncCounting = false;
  ASSERT_TRUE(disptest::GoFullscreen());
  ASSERT_EQ(g_Display.screenTarget.width, 1920);
  ASSERT_EQ(g_Display.screenTarget.height, 1080);
  ASSERT_EQ(g_Display.windowWidth, 640);
  g_WindowState.hasFocus = true;
  g_Display.device->Faults().FailNth(Call::kPresent, 1, kErrorInvalidCall);
  ASSERT_TRUE(Start_Frame());
  ASSERT_TRUE(End_Frame(true));
  ASSERT_EQ(sleeps_.size(), 1u);
  EXPECT_EQ(g_Display.screenTarget.width, 1920);
  EXPECT_EQ(g_Display.screenTarget.height, 1080);
  g_WindowState.hasFocus = false;
}

// The focus is the window's own, as its window procedure keeps it: an invalid present while the
// window is in the background rebuilds nothing and does not sleep, every frame it happens.
TEST_F(FramePacingTest, InvalidPresentGoesByTheWindowsOwnFocus) {
  g_FramePacing.vsyncCounting = false;
  struct Case {
    const char* name;
    bool windowFocus;
    size_t sleeps;
  } cases[] = {{"background", false, 0}, {"background again", false, 0}, {"focus", true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sleeps_.clear();
    g_WindowState.hasFocus = c.windowFocus;
    const uint32_t resizes = Rec().Count(Call::kResizeBuffers);
    g_Display.device->Faults().FailNth(Call::kPresent, 1, kErrorInvalidCall);
    ASSERT_TRUE(End_Frame(true));
    EXPECT_EQ(sleeps_.size(), c.sleeps);
    EXPECT_EQ(Rec().Count(Call::kResizeBuffers) - resizes, c.windowFocus ? 2u : 0u);
  }
  g_WindowState.hasFocus = false;
}

TEST_F(FramePacingTest, OtherPresentFailuresAreChecked) {
  g_FramePacing.vsyncCounting = false;
  g_Display.device->Faults().FailNth(Call::kPresent, 1, kFail);
  ASSERT_TRUE(End_Frame(true));
  ASSERT_EQ(script_.boxes.size(), 1u);
  EXPECT_EQ(script_.boxes[0].rfind("Win32 function failed: HRESULT: 0x80004005\n\nCall:  at line ", 0), 0u);
}

}  // namespace frame_test

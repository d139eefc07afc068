#include "runner/Runner/FrameLoop.h"

#include <cmath>
#include <ctime>
#include <limits>

#include "runner/Code/Console.h"
#include "runner/Code/RealTruncate.h"
#include "runner/Code/ProfilerScope.h"
#include "runner/Code/ScratchArena.h"
#include "runner/Debug/Debugger.h"
#include "runner/Code/CodeSeams.h"
#include "runner/Debug/Profiler.h"
#include "runner/Graphics/MessagePump.h"
#include "runner/Graphics_API/DebugOverlay.h"
#include "runner/Graphics_API/Display.h"
#include "runner/Graphics_API/Frame.h"
#include "runner/IO/Gamepad.h"
#include "runner/IO/IO_VirtualButtons.h"
#include "runner/Room/CRoom.h"
#include "runner/Run/Run_Requests.h"
#include "runner/Run/Run_Room.h"
#include "runner/Runner/Runner_Main.h"
#include "runner/Runner/Step.h"
#include "runner/Sound/Sound.h"
#include "runner/Support/GameFile.h"
#include "runner/Support/Timing.h"

FrameTimer g_FrameTimer;
GameClock g_GameClock;

namespace {

int64_t RealNow() { return static_cast<int64_t>(Timing_GetMicroseconds()); }
void RealSleep(int64_t us) { Timing_SleepMicroseconds(us); }
int64_t RealWallClock() { return static_cast<int64_t>(std::time(nullptr)); }

FrameLoopSeams DefaultSeams() { return FrameLoopSeams{&RealNow, &RealSleep, &RealWallClock}; }
FrameLoopSeams g_Seams = DefaultSeams();

constexpr int32_t kDefaultRate = 60;
constexpr int64_t kMaxWait = 1000000;

int64_t Now() { return g_Seams.now(); }

// The running room's speed, corrected to at least 1 in the room itself; 60 without a room.
int32_t RoomRate() {
  CRoomClass* room = CurrentRoom;
  if (room == nullptr) return kDefaultRate;
  if (room->speed <= 0) room->speed = 1;
  return room->speed;
}

// A clock speed below 1 would cut to a rate of 0 and divide by it: such a game runs at 1.
int32_t ClockRate() {
  const double speed = g_GameClock.GetSpeed();
  const int32_t r = speed >= 1.0 ? (speed < 2147483647.0 ? static_cast<int32_t>(speed) : 2147483647) : 1;
  return r;
}

// The present paces a frame by vertical blanks only while it counts them; sleeping instead (the
// game's timing method, or its fallback when the output cannot be waited on), it presents at once
// and the frame's whole share is slept here.
bool PresentCountsVerticalBlanks() { return g_FramePacing.vsyncCounting && !g_VsyncTiming.fallback; }

// The frame's share of a second less the time it has taken, in single precision: nothing when it
// took longer (a share below a microsecond included), a second at most.
int64_t WaitTime(int32_t rate, int64_t elapsed) {
  float wait = 1000000.0f / static_cast<float>(rate) - static_cast<float>(elapsed);
  if (!(wait > 0.0f)) wait = 0.0f;
  // Limited before the conversion: the profiler's own time taken off may leave the elapsed time
  // negative, and the wait past the integer range.
  if (wait > static_cast<float>(kMaxWait)) wait = static_cast<float>(kMaxWait);
  return static_cast<int64_t>(wait);
}

int32_t NextRate() {
  if (g_GameFile.secondGeneration) return ClockRate();
  return RoomRate();
}

// Whole refreshes per frame: vertical-blank pacing replaces the sleep when the refresh rate is
// within 0.1 of a multiple (below 5) of the rate.
void ChooseSwapInterval(int32_t rate) {
  FrameTimer& t = g_FrameTimer;
  t.swapInterval = t.vsyncOn ? 1 : 0;
  const float q = g_Display.refreshRate / static_cast<float>(rate);
  float n = std::floor(q);
  float frac = q - n;
  if (frac > 1.0f - frac) {
    n = std::ceil(q);
    frac = 1.0f - frac;
  }
  if (frac < 0.1f && n < 5.0f) {
    t.waitTime = 0;
    const int32_t whole = static_cast<int32_t>(n);
    const int32_t least = t.vsyncOn ? 1 : 0;
    t.swapInterval = whole > least ? whole : least;
  }
}

}  // namespace

FrameLoopSeams& FrameLoop_Seams() { return g_Seams; }
void FrameLoop_ResetSeams() { g_Seams = DefaultSeams(); }

int64_t FrameLoop_FramePeriod(double framesPerSecond) {
  const int64_t period = Real_TruncateSaturating<int64_t>(1000000.0 / framesPerSecond);
  return period > 0 ? period : 1;
}

void GameClock::Tick() {
  constexpr int64_t kLatest = std::numeric_limits<int64_t>::max();
  int64_t stamp;
  if (speed > 0) {
    // A clock slowed past the end of its range stops there instead of wrapping into the past.
    const int64_t period = FrameLoop_FramePeriod(speed);
    stamp = lastStamp <= kLatest - period ? lastStamp + period : kLatest;
  } else {
    stamp = Now();
  }
  delta = stamp - lastStamp;
  if (!paused) elapsed = delta > 0 && elapsed > kLatest - delta ? kLatest : elapsed + delta;
  lastStamp = stamp;
}

double GameClock::GetSpeed() const {
  if (speed > 0) return speed;
  if (delta > 0) return 1000000.0 / static_cast<double>(delta);
  return 30.0;
}

void GameClock::Reset() {
  elapsed = 0;
  lastStamp = speed > 0 ? Now() : 0;
  delta = 0;
  paused = false;
}

void GameClock::SetSpeed(double framesPerSecond) {
  speed = framesPerSecond;
  Reset();
}

void FrameLoop_Reset() {
  g_FrameTimer = FrameTimer{};
  g_GameClock = GameClock{};
}

void MainLoop_Enter() {
  FrameTimer& t = g_FrameTimer;
  t.lastFrameTime = t.fpsSecondStart = Now();
  t.fps = 0;
  t.framesThisSecond = 0;
  Win32_PumpMessages();
  MainConsole->Output("**********************************.\n");
  MainConsole->Output("Entering main loop.\n");
  MainConsole->Output("**********************************.\n");
  Profiler_MemoryReport("Current Memory Stats");
  Step_SetStartTime(Now());
}

bool FrameLoop_ApplyRoomRequest() {
  const int32_t code = NewRoomRequest;
  switch (code) {
    case ROOM_REQUEST_NONE:
      return true;
    case ROOM_REQUEST_END_GAME:
    case ROOM_REQUEST_QUIT:
      Game_PublishExitCode();
      g_RunnerState.running = false;
      return false;
    case ROOM_REQUEST_RESTART_GAME:
      Sound_StopAllVoices();
      Game_Finish();
      Gamepad_AnnounceAll();
      Debugger_ReapplyBreakpoints();
      Game_Start();
      return true;
    case ROOM_REQUEST_LOAD_GAME:
      Game_LoadPending();
      return true;
    default:
      break;
  }
  // Only rooms that exist are entered; any other code is dropped rather than indexing past the
  // room table.
  if (code >= 0 && Room_Get(code) != nullptr) {
    Room_Switch(code);
  } else {
    DebugConsole->Output("Ignoring room change code %d\n", code);
    NewRoomRequest = ROOM_REQUEST_NONE;
  }
  return true;
}

int32_t FrameLoop_Frame() {
  FrameTimer& t = g_FrameTimer;
  ScratchArena_Reset();
  // The profiled frame takes in the wait for the frame rate below.
  Profiler_FrameBegin();

  t.frameStart = Now();
  if (t.frameStart < t.lastFrameTime) t.lastFrameTime = t.frameStart;

  int32_t rate = kDefaultRate;
  bool known = true;
  const bool second = g_GameFile.secondGeneration;
  if (second) {
    g_GameClock.Tick();
    if (g_GameClock.speed > 0) {
      rate = ClockRate();
    } else {
      known = false;
    }
  } else {
    rate = RoomRate();
  }
  t.currentRate = rate;
  g_FramePacing.currentRate = rate;

  t.wallClockSeconds = g_Seams.wallClockSeconds();
  t.elapsed = t.frameStart - t.lastFrameTime - Profiler_OwnTime();

  t.waitTime = second && g_GameClock.speed <= 0 ? 0 : WaitTime(rate, t.elapsed);

  if (t.pacingOn) {
    if (known && PresentCountsVerticalBlanks()) ChooseSwapInterval(rate);
    g_FramePacing.swapInterval = t.swapInterval;
    const DebugOverlayBarScope bar(0xff804040u, "TimingWait");
    const ProfilerScope profiled(kPhase_RoomSpeedSync);
    g_Seams.sleep(t.waitTime);
  }

  if (!g_RunnerState.running) {
    Profiler_FrameEnd();
    return kDefaultRate;
  }

  t.lastFrameTime = Now();
  if (t.lastFrameTime < t.fpsSecondStart) t.fpsSecondStart = t.lastFrameTime;
  if (t.lastFrameTime / 1000000 > t.fpsSecondStart / 1000000) {
    t.fps = t.framesThisSecond;
    t.fpsSecondStart = t.lastFrameTime;
    t.framesThisSecond = 0;
  }
  ++t.framesThisSecond;

  SoundTick();

  if (!g_RunnerGlobals.debuggerPaused) {
    Frame_DisplayResetStep();
    Start_Frame();
    if (g_ProfilerActive) Profiler_StepBegin();
    DoAStep();
    if (g_ProfilerActive) Profiler_StepEnd();
    IO_DrawVirtualButtons();
    const bool present = NewRoomRequest < 0 && g_RunnerGlobals.automaticDraw;
    End_Frame(present);
    if (g_PendingGameChange.pending) NewRoomRequest = ROOM_REQUEST_QUIT;
    if (!FrameLoop_ApplyRoomRequest()) return kDefaultRate;
  }

  // The frame is closed before the link is served: the debugger's profile request is answered
  // only outside a frame.
  Profiler_FrameEnd();
  Debugger_Tick();
  return NextRate();
}

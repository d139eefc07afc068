#pragma once
// The frame: pacing to the target rate (game speed or room speed), the frames-per-second count,
// one step between the frame's begin and present, and the room change the step asked for.
#include <cstdint>

struct FrameTimer {
  int64_t lastFrameTime = 0;
  int64_t frameStart = 0;
  int64_t elapsed = 0;
  int64_t waitTime = 0;
  int32_t currentRate = 60;
  int64_t fpsSecondStart = 0;
  int32_t framesThisSecond = 0;
  int32_t fps = 0;
  int64_t wallClockSeconds = 0;
  int32_t swapInterval = 0;
  bool vsyncOn = true;
  bool pacingOn = true;
};
extern FrameTimer g_FrameTimer;

// The game speed of second-generation games.
struct GameClock {
  int64_t elapsed = 0;
  int64_t lastStamp = 0;
  bool paused = false;
  double speed = 0;
  int64_t delta = 0;
  void Tick();
  double GetSpeed() const;
  void Reset();
  void SetSpeed(double framesPerSecond);
};
extern GameClock g_GameClock;

// Called by Run_Start before the first frame.
void MainLoop_Enter();
// One frame; returns the rate for the next one (callers ignore it).
int32_t FrameLoop_Frame();
// Carries out NewRoomRequest; false when the game ends (-100, -400).
bool FrameLoop_ApplyRoomRequest();

// Neighbours of the frame; null members take the runner's own routine or do nothing.
struct FrameLoopSeams {
  int64_t (*now)() = nullptr;                   // null: Timing_GetMicroseconds
  void (*sleep)(int64_t microseconds) = nullptr;  // null: Timing_SleepMicroseconds
  int64_t (*wallClockSeconds)() = nullptr;      // null: time()
  float (*refreshRate)() = nullptr;             // null: the display's measured rate
  bool (*presentTimingActive)() = nullptr;      // the present layer paces on its own
  int64_t (*profilerOwnTime)() = nullptr;
  void (*soundTick)() = nullptr;
  bool (*startFrame)() = nullptr;               // null: Start_Frame
  bool (*endFrame)(bool present) = nullptr;     // null: End_Frame
  void (*displayResetStep)() = nullptr;         // null: Frame_DisplayResetStep
  void (*step)() = nullptr;                     // null: DoAStep
  void (*drawVirtualButtons)() = nullptr;
  void (*announceGamepads)() = nullptr;
  void (*reapplyBreakpoints)() = nullptr;
  void (*tickDebugger)() = nullptr;
  void (*resetScratch)() = nullptr;             // null: the per-frame scratch arena
  void (*memoryHook)(const char* label) = nullptr;
};
FrameLoopSeams& FrameLoop_Seams();

// Start values of the timer and clock (process start, tests).
void FrameLoop_Reset();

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

// Whole microseconds per frame at a positive rate: at least 1, and saturated for rates too slow
// for the range.
int64_t FrameLoop_FramePeriod(double framesPerSecond);

// Called by Run_Start before the first frame.
void MainLoop_Enter();
// One frame; returns the rate for the next one (callers ignore it).
int32_t FrameLoop_Frame();
// Carries out NewRoomRequest; false when the game ends (-100, -400).
bool FrameLoop_ApplyRoomRequest();

// The clock the frame paces by; tests run the pacing on a fake one.
struct FrameLoopSeams {
  int64_t (*now)();                      // microseconds; default Timing_GetMicroseconds
  void (*sleep)(int64_t microseconds);   // default Timing_SleepMicroseconds
  int64_t (*wallClockSeconds)();         // default time()
};
FrameLoopSeams& FrameLoop_Seams();
void FrameLoop_ResetSeams();

// Start values of the timer and clock (process start, tests).
void FrameLoop_Reset();

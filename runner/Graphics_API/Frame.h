#pragma once
// Frame begin and present: the scene bracket around every rendered frame, the copy of the
// screen target to the swap chain, the present and its pacing, and the display reset.
#include <cstdint>

// What the frame loop and the window keep and this layer reads each frame.
struct FramePacing {
  int32_t currentRate = 60;           // target frames per second
  int32_t swapInterval = 0;           // refreshes per frame; 0: no vsync pacing
  bool vsyncCounting = true;          // timing method: true counts vertical blanks, false sleeps
};
extern FramePacing g_FramePacing;

constexpr int kVsyncRingSize = 60;
constexpr int kVsyncSlowLimit = 10;

struct VsyncTiming {
  int64_t lastCallTime = -1;
  int64_t previousCallTime = 0;
  int64_t drift = 0;
  int64_t waits[kVsyncRingSize] = {};
  int32_t writeIndex = 0;
  int32_t readIndex = 0;
  int32_t slowCount = 0;
  bool fallback = false;
  int64_t vsyncWaitTime = 0;
  int monitor = -1;
};
extern VsyncTiming g_VsyncTiming;

struct FrameState {
  int32_t sceneOpen = 0;
  bool presented = false;
  int32_t windowShows = 0;  // times the window was shown by the first presents
  int64_t presentTime = 0;  // microseconds of the last End_Frame's present, pacing wait excluded
};
extern FrameState g_FrameState;

// The sleep of the pacing; tests record it. Default: the runner's precise sleep.
struct FrameSeams {
  void (*sleep)(int64_t microseconds);
};
FrameSeams& Frame_Seams();
void Frame_ResetSeams();

bool Start_Frame();
bool End_Frame(bool present);
void GR_BeginScene();
void GR_EndScene();
void Display_Present();
void GR_DrawScreenTarget();
void Display_SwapPresent();
bool Display_VsyncWait();
void GR_DisplayTick();
bool GR_ResetDevice();

// The program, layout and state objects the screen-target copy draws with.
void Frame_CreatePresentResources();
void Frame_ReleasePresentResources();

void Frame_ClearVsyncFallback();
// Start values of the pacing and scene state (tests and restarts).
void Frame_ResetState();

// The frame-loop side of the display reset: ticks while the countdown runs, resets at 1.
void Frame_DisplayResetStep();

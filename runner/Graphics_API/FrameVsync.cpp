// Present pacing by vertical blanks: sleep to just before the frame's deadline, wait for the
// blank, keep the long-run rate with a drift term, and fall back to sleeping when the output
// cannot be waited on or its waits run long.
#include "host/gpu/Device.h"
#include "host/gpu/SwapChain.h"
#include "runner/Graphics/Window.h"
#include "runner/Code/Console.h"
#include "runner/Graphics_API/Display.h"
#include "runner/Graphics_API/Frame.h"
#include "runner/Graphics_API/GR_CheckHResult.h"
#include "runner/Support/Timing.h"

using namespace host::gpu;

VsyncTiming g_VsyncTiming;

namespace {

// Longest pacing sleep in microseconds, one second.
constexpr int64_t kMaxPacingSleep = 1000000;

void DefaultSleep(int64_t microseconds) { Timing_Sleep(microseconds); }

void EmptyRing() {
  // Equal indexes mean an empty ring; the old waits stay in the array but are no longer counted.
  g_VsyncTiming.writeIndex = 0;
  g_VsyncTiming.readIndex = 0;
  g_VsyncTiming.slowCount = 0;
}

void FallBack(const char* message) {
  DebugConsole->Output("%s", message);
  g_VsyncTiming.fallback = true;
  EmptyRing();
}

// Records one measured wait; true when too many of the recent ones ran long.
bool RecordWait(int64_t wait, float slowLimit) {
  VsyncTiming& v = g_VsyncTiming;
  const int32_t next = (v.writeIndex + 1) % kVsyncRingSize;
  // One slot stays free to tell a full ring from an empty one, so at most 59 waits count. The
  // oldest leaves slowCount before its slot is given up.
  if (next == v.readIndex) {
    if (static_cast<float>(v.waits[v.readIndex]) > slowLimit) --v.slowCount;
    v.readIndex = (v.readIndex + 1) % kVsyncRingSize;
  }
  v.waits[v.writeIndex] = wait;
  if (static_cast<float>(wait) > slowLimit) ++v.slowCount;
  v.writeIndex = next;
  return v.slowCount >= kVsyncSlowLimit;
}

// The wait proper, between the pacing sleep and the end-of-call bookkeeping.
bool WaitForBlank(int64_t now, float refreshPeriod, int64_t framePeriod) {
  // Returns true when no wait was needed, and false after a wait, on a failure or during a reset.
  VsyncTiming& v = g_VsyncTiming;
  if (g_WindowState.DisplayResetCountdown == 1) return false;
  if (g_FramePacing.swapInterval <= 0) return true;
  const int64_t elapsed = now - v.lastCallTime;
  if (elapsed - v.drift >= framePeriod) return true;  // late: no pacing sleep

  // Wakes nine tenths of a refresh before the deadline and leaves the rest to the blank. At 60 Hz
  // with a target of 30, 5000 microseconds into the frame and no drift: 33333 - 15000 - 5000
  // sleeps about 13333.
  double sleep = static_cast<double>(framePeriod) - 0.9 * refreshPeriod - static_cast<double>(elapsed) +
                 static_cast<double>(v.drift);
  if (sleep < 0) sleep = 0;
  if (sleep > kMaxPacingSleep) sleep = kMaxPacingSleep;
  if (sleep > 0) Frame_Seams().sleep(static_cast<int64_t>(sleep));

  Device* device = g_Display.device;
  SwapChain* chain = g_Display.swapChain;
  if (device == nullptr || chain == nullptr) return false;
  Adapter* adapter = nullptr;
  const Result a = device->GetAdapter(&adapter);
  GR_CheckHResult(a, "pDXGIDevice->GetAdapter", kGraphicsDisplaySource, __LINE__);
  if (adapter != nullptr) adapter->Release();
  Output* output = nullptr;
  if (Failed(chain->GetContainingOutput(&output)) || output == nullptr) {
    FallBack("Vsync timing not supported in this output configuration - reverting to sleep-based timing\n");
    return false;
  }
  const int64_t t0 = static_cast<int64_t>(Timing_GetMicroseconds());
  output->WaitForVBlank();
  const int64_t wait = static_cast<int64_t>(Timing_GetMicroseconds()) - t0;
  // A wait is slow above 1.1 refreshes, about 18333 microseconds at 60 Hz. The output is still
  // held here and is released after either outcome.
  if (RecordWait(wait, 1.1f * refreshPeriod))
    FallBack("Vsync wait times out of bounds - reverting to sleep based timing\n");
  output->Release();
  return false;
}

}  // namespace

FrameSeams& Frame_Seams() {
  static FrameSeams seams{&DefaultSleep};
  return seams;
}

void Frame_ResetSeams() { Frame_Seams() = FrameSeams{&DefaultSleep}; }

void Frame_ClearVsyncFallback() {
  g_VsyncTiming.fallback = false;
  EmptyRing();
}

bool Display_VsyncWait() {
  VsyncTiming& v = g_VsyncTiming;
  const float rate = g_Display.refreshRate > 0.0f ? g_Display.refreshRate : 60.0f;
  const float refreshPeriod = 1000000.0f / rate;
  const int32_t target = g_FramePacing.currentRate > 0 ? g_FramePacing.currentRate : 60;
  const int64_t framePeriod = static_cast<int64_t>(1000000.0 / target);

  v.previousCallTime = v.lastCallTime;
  const int64_t now = static_cast<int64_t>(Timing_GetMicroseconds());
  const bool first = v.lastCallTime < 0;
  // The first call has no earlier frame to measure from: elapsed time becomes 0, and the drift
  // update below is skipped.
  if (first) v.lastCallTime = now;

  const bool result = WaitForBlank(now, refreshPeriod, framePeriod);

  v.lastCallTime = static_cast<int64_t>(Timing_GetMicroseconds());
  if (!first) {
    // A frame of 17000 microseconds against a period of 16666 adds -334, which shortens the next
    // sleep by as much. The limit of one refresh either way keeps a long stall from being made up
    // over many hurried frames.
    v.drift += framePeriod - (v.lastCallTime - v.previousCallTime);
    const int64_t limit = static_cast<int64_t>(refreshPeriod);
    if (v.drift > limit) v.drift = limit;
    if (v.drift < -limit) v.drift = -limit;
  }
  return result;
}

/*
 * Supplies display timing from SDL's display modes and the monotonic clock, behind a replaceable
 * source. MonitorOf remembers the display it found, and WaitForVBlank paces itself to that
 * display's rate.
 */
#include "host/gpu/Vblank.h"

#include <SDL.h>
#include <errno.h>
#include <time.h>

namespace host::gpu {

namespace {

// Returns 0 for an unknown rate, including when SDL video is not running; callers that need a rate
// use 60.
int DisplayRate(int display) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return 0;
  SDL_DisplayMode mode;
  if (SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
  return mode.refresh_rate;
}

class SdlVblankSource final : public VblankSource {
 public:
  bool CompositionRate(uint32_t* numerator, uint32_t* denominator) override {
    const int rate = DisplayRate(0);
    *numerator = rate > 0 ? static_cast<uint32_t>(rate) : 60u;
    *denominator = 1;
    return true;
  }
  int MonitorOf(void* window) override {
    if (window == nullptr || SDL_WasInit(SDL_INIT_VIDEO) == 0) return 0;
    const int index = SDL_GetWindowDisplayIndex(static_cast<SDL_Window*>(window));
    // A failed lookup falls back to display 0. The early return above leaves monitor_ unchanged.
    monitor_ = index < 0 ? 0 : index;
    return monitor_;
  }
  int MonitorFrequency(int monitor) override { return DisplayRate(monitor); }
  bool HasOutput(void*) override { return SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_GetNumVideoDisplays() > 0; }
  void WaitForVBlank() override {
    // Refreshes are taken to start on whole periods of the monotonic clock.
    const int rate = DisplayRate(monitor_);
    const int64_t period = 1000000000LL / (rate > 0 ? rate : 60);
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const int64_t ns = static_cast<int64_t>(now.tv_sec) * 1000000000LL + now.tv_nsec;
    // Adding 1 picks a boundary strictly ahead. At 60 Hz the period is 16666666 ns, so 100000000
    // gives 7 periods, 116666662.
    const int64_t next = (ns / period + 1) * period;
    timespec due{};
    due.tv_sec = static_cast<time_t>(next / 1000000000LL);
    due.tv_nsec = static_cast<long>(next % 1000000000LL);
    // The deadline is absolute, so retrying after a signal does not lengthen the wait.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr) == EINTR) {
    }
  }

 private:
  int monitor_ = 0;
};

VblankSource* g_source = nullptr;

}  // namespace

VblankSource& RealVblankSource() {
  static SdlVblankSource source;
  return source;
}

// Keeps only the pointer: the source must stay alive until it is replaced.
void SetVblankSource(VblankSource* source) { g_source = source; }

VblankSource& CurrentVblankSource() { return g_source != nullptr ? *g_source : RealVblankSource(); }

}  // namespace host::gpu

#pragma once
// Test double for display timing: scripted rates and monitors, and vertical-blank waits that
// take a scripted time on the fake clock instead of blocking.
#include <cstdint>
#include <vector>

#include "host/gpu/Vblank.h"

namespace host {
struct FakeClock;
}

namespace host::gpu {

class FakeVblankSource : public VblankSource {
 public:
  bool hasTiming = true;
  uint32_t rateNumerator = 60;
  uint32_t rateDenominator = 1;
  int monitor = 0;
  int monitorFrequency = 60;
  bool hasOutput = true;
  // Durations of the next waits in microseconds, in order; then defaultWaitMicros.
  std::vector<int64_t> waitMicros;
  int64_t defaultWaitMicros = 0;
  host::FakeClock* clock = nullptr;  // advanced by each wait when set
  int waits = 0;

  bool CompositionRate(uint32_t* numerator, uint32_t* denominator) override;
  int MonitorOf(void* window) override;
  int MonitorFrequency(int monitor) override;
  bool HasOutput(void* window) override;
  void WaitForVBlank() override;
};

}  // namespace host::gpu

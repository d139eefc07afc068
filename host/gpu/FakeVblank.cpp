/*
 * Queries answer from the preset fields, while each wait takes the next scripted duration and adds
 * it to the fake clock, if one is attached.
 */
#include "host/gpu/FakeVblank.h"

#include <cstddef>

#include "host/os/FakeClock.h"

namespace host::gpu {

bool FakeVblankSource::CompositionRate(uint32_t* numerator, uint32_t* denominator) {
  if (!hasTiming) return false;
  *numerator = rateNumerator;
  *denominator = rateDenominator;
  return true;
}

int FakeVblankSource::MonitorOf(void*) { return monitor; }

int FakeVblankSource::MonitorFrequency(int) { return monitorFrequency; }

bool FakeVblankSource::HasOutput(void*) { return hasOutput; }

void FakeVblankSource::WaitForVBlank() {
  const size_t i = static_cast<size_t>(waits);
  const int64_t micros = i < waitMicros.size() ? waitMicros[i] : defaultWaitMicros;
  ++waits;
  // Multiplying before dividing keeps waits under a second from truncating to zero: 16667
  // microseconds at 10000000 ticks per second adds 166670.
  if (clock != nullptr) clock->counter += micros * clock->frequency / 1000000;
}

}  // namespace host::gpu

#pragma once
// Display timing: the compositor's refresh rate, the monitor a window is on, its mode
// frequency and the wait for a vertical blank. Injectable so pacing runs on a fake in tests.
#include <cstdint>

namespace host::gpu {

class VblankSource {
 public:
  virtual ~VblankSource() = default;
  // Compositor refresh rate as a fraction; false when no timing is available.
  virtual bool CompositionRate(uint32_t* numerator, uint32_t* denominator) = 0;
  // Identifies the monitor that holds the window (changes when the window moves).
  virtual int MonitorOf(void* window) = 0;
  // Current display-mode frequency of the monitor in Hz; 0 when unknown.
  virtual int MonitorFrequency(int monitor) = 0;
  // Whether the window's output can be waited on.
  virtual bool HasOutput(void* window) = 0;
  // Blocks until the next vertical blank.
  virtual void WaitForVBlank() = 0;
};

// The real source: SDL's display modes and a wait to the next refresh boundary of the
// monotonic clock (60 Hz when the display reports no rate).
VblankSource& RealVblankSource();

// Routes timing to `source` (null restores the real one).
void SetVblankSource(VblankSource* source);
VblankSource& CurrentVblankSource();

}  // namespace host::gpu

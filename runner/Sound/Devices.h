#pragma once
// The output and capture devices: the system output endpoint, the silent real-time fallback and
// the capture endpoint, all behind the ALCdevice_struct operations.
#include <atomic>
#include <cstdint>

#include "runner/Platform/Thread.h"
#include "runner/Sound/MixerDevice.h"
#include "runner/Sound/RingBuffer.h"

namespace host::audio {
struct MixFormat;
struct OutputBackend;
struct CaptureStream;
}  // namespace host::audio

// -headless: output goes to the platform's silent driver unless the environment chose another.
void ALC_UseHeadlessOutput();

// The mixer format of an endpoint's shared mix format.
ALenum ALC_FormatOfMix(const host::audio::MixFormat& mix);

// The system's default output endpoint; mixes on the endpoint's own thread, at its pace.
class ALCdevice_wasapi : public ALCdevice_struct {
 public:
  ALCdevice_wasapi();
  ~ALCdevice_wasapi() override;
  bool OpenPlayback(const char* name) override;
  void ClosePlayback() override;
  bool StartPlayback() override;
  void StopPlayback() override;

 private:
  host::audio::OutputBackend* backend_;
  bool running_ = false;
};

// Silent output: a thread mixes update-size blocks as real time passes and discards them, so
// sources still play, advance and end.
class ALCdevice_null : public ALCdevice_struct {
 public:
  ~ALCdevice_null() override;
  bool StartPlayback() override;
  void StopPlayback() override;
  // One look at the clock (microseconds): mixes every whole block owed since the last one and
  // returns how many. The thread calls it; tests drive it with their own times.
  int32_t MixDue(uint64_t now);
  void ResetClock(uint64_t now) {
    start_ = now;
    framesMixed_ = 0;
  }

  std::atomic<int64_t> blocksMixed{0};

 private:
  static int32_t Routine(Thread* thread);
  Thread thread_;
  uint8_t* block_ = nullptr;
  uint64_t start_ = 0;
  // Counted from start_, not added up as block times: those are rounded and would drift ahead.
  uint64_t framesMixed_ = 0;
  bool started_ = false;
};

constexpr int32_t kCaptureRate = 16000;
constexpr int32_t kCaptureAreaFloats = 2048;  // conversion area: 8,192 bytes
constexpr int32_t kCaptureOutSamples = 2048;

// Converts captured frames (channels, bits: 1/16, 1/32 float or 2/32 float) at rate to 16 kHz
// 16-bit mono. Writes at most outCapacity samples and sets *consumed to the input frames used;
// returns the samples written, or -1 for a format it does not convert.
int32_t Capture_Convert(const void* input, int32_t frames, int32_t channels, int32_t bits, int32_t rate, int16_t* out,
                        int32_t outCapacity, int32_t* consumed);

// A capture endpoint delivering 16,000 Hz 16-bit mono through its ring.
class ALCdevice_capture_wasapi : public ALCdevice_struct {
 public:
  explicit ALCdevice_capture_wasapi(int32_t endpoint) : endpoint_(endpoint) {}
  ~ALCdevice_capture_wasapi() override;
  bool OpenCapture(int32_t rate, int32_t bufferBytes) override;
  void CloseCapture() override;
  void StartCapture() override { capturing.store(1); }
  void StopCapture() override { capturing.store(0); }
  void CaptureSamples(void* dst, int32_t count) override;
  int32_t AvailableSamples() override;
  bool IsOpen() const { return stream_ != nullptr; }
  // One recorded packet: converted in pieces that fit the conversion area, then written to the ring.
  void OnPacket(const void* packet, int32_t frames, bool silent);

  int32_t captureRate = kCaptureRate;
  int32_t channels = 1;
  int32_t bitsPerSample = 32;
  std::atomic<uint8_t> capturing{0};
  RingBuffer ring;

 private:
  int32_t endpoint_;
  host::audio::CaptureStream* stream_ = nullptr;
  float area_[kCaptureAreaFloats] = {};
  int16_t output_[kCaptureOutSamples] = {};
};

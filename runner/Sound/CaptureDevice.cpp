// The capture endpoint: packets are converted to 16 kHz 16-bit mono and written to the ring.
#include <cstdint>
#include <cstring>
#include <string>

#include "host/audio/Audio.h"
#include "runner/Code/Console.h"
#include "runner/Code/RealTruncate.h"
#include "runner/Sound/Devices.h"

int32_t Capture_Convert(const void* input, int32_t frames, int32_t channels, int32_t bits, int32_t rate, int16_t* out,
                        int32_t outCapacity, int32_t* consumed) {
  *consumed = 0;
  if (frames <= 0 || outCapacity <= 0) return 0;
  if (channels == 1 && bits == 16) {
    // Passed through as it is, whatever its rate.
    const int32_t n = frames < outCapacity ? frames : outCapacity;
    std::memcpy(out, input, static_cast<size_t>(n) * 2);
    *consumed = n;
    return n;
  }
  if (bits != 32 || (channels != 1 && channels != 2) || rate <= 0) return -1;
  const auto* in = static_cast<const float*>(input);
  const uint32_t step = static_cast<uint32_t>(static_cast<double>(rate) / kCaptureRate * 16384.0);
  int32_t position = 0;
  uint32_t fraction = 0;
  int32_t written = 0;
  while (position < frames) {
    if (written == outCapacity) break;
    int16_t sample;
    // Float capture may go past full scale: clamped to the 16-bit range (NaN to silence).
    if (channels == 1) {
      sample = Real_TruncateSaturating<int16_t>(in[position] * 32767.0f);
    } else {
      sample = Real_TruncateSaturating<int16_t>((in[2 * position] * 32767.0f + in[2 * position + 1] * 32767.0f) * 0.5f);
    }
    const uint32_t advance = fraction + step;
    position += static_cast<int32_t>(advance >> 14);
    fraction = advance & 0x3FFF;
    // The step that reaches the end of the packet is not kept.
    if (position >= frames) break;
    out[written++] = sample;
  }
  *consumed = position < frames ? position : frames;
  return written;
}

ALCdevice_capture_wasapi::~ALCdevice_capture_wasapi() {
  CloseCapture();
  RingBuffer_Destroy(&ring);
}

namespace {

void PacketArrived(void* user, const void* packet, int32_t frames, bool silent) {
  static_cast<ALCdevice_capture_wasapi*>(user)->OnPacket(packet, frames, silent);
}

}  // namespace

bool ALCdevice_capture_wasapi::OpenCapture(int32_t rate, int32_t bufferBytes) {
  if (stream_ != nullptr || rate <= 0 || bufferBytes <= 0) return false;
  host::audio::MixFormat want;
  want.rate = rate;
  want.channels = 1;
  want.bitsPerSample = 32;
  want.isFloat = true;
  captureRate = rate;
  channels = 1;
  bitsPerSample = 32;
  RingBuffer_Destroy(&ring);  // from an earlier attempt that failed
  RingBuffer_Create(&ring, bufferBytes < INT32_MAX / 2 ? 2 * bufferBytes : INT32_MAX);
  host::audio::MixFormat got;
  std::string error;
  // Packets of about 10 ms, the size shared-mode endpoints deliver.
  stream_ = host::audio::OpenCapture(endpoint_, want, rate / 100, &got, &PacketArrived, this, &error);
  if (stream_ == nullptr) {
    DebugConsole->Output("Could not open capture device %d: %s\n", endpoint_, error.c_str());
    return false;
  }
  if (got.rate != want.rate || got.channels != want.channels) {
    DebugConsole->Output("capture device %d uses closest match: %d Hz, %d channels, %d bits\n", endpoint_, got.rate,
                         got.channels, got.bitsPerSample);
  }
  // Packets are read in this format, so it is set before the first one can arrive.
  captureRate = got.rate;
  channels = got.channels;
  bitsPerSample = got.bitsPerSample;
  host::audio::StartCapture(stream_);
  return true;
}

void ALCdevice_capture_wasapi::CloseCapture() {
  host::audio::CloseCapture(stream_);
  stream_ = nullptr;
}

// Any packet size: each piece holds at most the conversion area's 8,192 bytes and yields at most
// the output area's 2,048 samples, so neither area is written past.
void ALCdevice_capture_wasapi::OnPacket(const void* packet, int32_t frames, bool silent) {
  const int32_t frameBytes = channels * bitsPerSample / 8;
  if (frameBytes <= 0) return;
  const int32_t areaFrames = static_cast<int32_t>(sizeof(area_)) / frameBytes;
  if (areaFrames <= 0) return;
  const auto* src = static_cast<const uint8_t*>(packet);
  while (frames > 0) {
    const int32_t piece = frames < areaFrames ? frames : areaFrames;
    const size_t bytes = static_cast<size_t>(piece) * static_cast<size_t>(frameBytes);
    if (silent || capturing.load() == 0) {
      std::memset(area_, 0, bytes);
    } else {
      std::memcpy(area_, src, bytes);
    }
    int32_t consumed = 0;
    const int32_t n = Capture_Convert(area_, piece, channels, bitsPerSample, captureRate, output_, kCaptureOutSamples,
                                      &consumed);
    if (n < 0) {
      DebugConsole->Output("Unhandled input format : %d channels, %d bits per sample\n", channels, bitsPerSample);
      return;
    }
    // Whole samples only: a ring that took half a sample would pair every later byte wrongly.
    int32_t room = ring.capacity - 1 - RingBuffer_Available(&ring);
    room &= ~1;
    RingBuffer_Write(&ring, output_, n * 2 < room ? n * 2 : room);
    // A piece always moves on, even when a very low rate filled the output area in place.
    if (consumed <= 0) consumed = piece;
    frames -= consumed;
    src += static_cast<size_t>(consumed) * static_cast<size_t>(frameBytes);
  }
}

void ALCdevice_capture_wasapi::CaptureSamples(void* dst, int32_t count) {
  if (dst == nullptr || count <= 0) return;
  RingBuffer_Read(&ring, dst, count < INT32_MAX / 2 ? count * 2 : INT32_MAX - 1);
}

int32_t ALCdevice_capture_wasapi::AvailableSamples() { return RingBuffer_Available(&ring) / 2; }

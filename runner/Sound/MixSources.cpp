// One mixing pass over the playing sources, the resamplers, and advancing the sources past
// the block that was mixed.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "runner/Code/Console.h"
#include "runner/Sound/MixerDevice.h"
#include "runner/Sound/MixerInternal.h"
#include "runner/Sound/Mixing.h"
#include "runner/Support/Timing.h"

namespace {

// Process-wide mixing state of the one mixing thread; grows, never shrinks. Never destroyed: the
// audio thread can still be mixing while the exit handlers run.
std::vector<ALsource*>& g_playing = *new std::vector<ALsource*>;
std::vector<float>& g_accumulation = *new std::vector<float>;
std::vector<float>& g_scratch = *new std::vector<float>;

inline float ReadSample(const uint8_t* p, uint8_t*) { return static_cast<float>(static_cast<int32_t>(*p) - 128) / 128.0f; }
inline float ReadSample(const uint8_t* p, int16_t*) {
  int16_t v;
  std::memcpy(&v, p, sizeof v);
  return static_cast<float>(v) / 32768.0f;
}
inline float ReadSample(const uint8_t* p, float*) {
  float v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Brings index inside b, wrapping a looping source or moving on along the source's queue.
// False when the data ends. A zero-length buffer cannot loop (the wrap would never end), and a
// queued buffer of another layout ends this pass's data (the resampler reads one layout).
bool Settle(const ALbuffer*& b, uint64_t& index, const ALsource* source) {
  const int32_t frameSize = b->frameSize;
  while (index >= b->length) {
    if (source->looping != 0 && b->length > 0) {
      index %= b->length;
      return true;
    }
    const ALbuffer* next = Mixer_QueuedOn(b, source) ? b->queueNext : nullptr;
    if (next == nullptr || next->frameSize != frameSize || next->channels != b->channels) return false;
    index -= b->length;
    b = next;
  }
  return true;
}

template <int Channels, typename Sample>
int32_t Resample(float* scratch, int32_t frames, const ALbuffer* buffer, const ALsource* source,
                 const ALCdevice_struct* device) {
  const ALbuffer* b = buffer;
  uint64_t index = source->frameIndex;
  uint32_t fraction = source->fraction;
  const uint32_t step = Mixer_Step(source->pitchFactor, source->pitch, b->rate, device->rate);
  const bool looping = source->looping != 0;
  if (!Settle(b, index, source)) return 0;
  constexpr size_t kFrameBytes = Channels * sizeof(Sample);
  for (int32_t k = 0; k < frames; ++k) {
    const uint8_t* s0 = b->data + index * kFrameBytes;
    const uint8_t* s1 = s0;
    if (index + 1 < b->length) s1 = s0 + kFrameBytes;
    else if (looping) s1 = b->data + (index + 1 - b->length) * kFrameBytes;
    const float t = static_cast<float>(fraction) / 16384.0f;
    for (int c = 0; c < Channels; ++c) {
      const float v0 = ReadSample(s0 + c * sizeof(Sample), static_cast<Sample*>(nullptr));
      const float v1 = ReadSample(s1 + c * sizeof(Sample), static_cast<Sample*>(nullptr));
      scratch[k * Channels + c] = (1.0f - t) * v0 + t * v1;
    }
    fraction += step;
    index += fraction >> 14;
    fraction &= 16383;
    if (index >= b->length && !Settle(b, index, source)) return k;
  }
  return frames;
}

using Resampler = int32_t (*)(float*, int32_t, const ALbuffer*, const ALsource*, const ALCdevice_struct*);

Resampler PickResampler(int32_t channels, int32_t bytes) {
  if (channels == 1 && bytes == 1) return Resample<1, uint8_t>;
  if (channels == 1 && bytes == 2) return Resample<1, int16_t>;
  if (channels == 1 && bytes == 4) return Resample<1, float>;
  if (channels == 2 && bytes == 1) return Resample<2, uint8_t>;
  if (channels == 2 && bytes == 2) return Resample<2, int16_t>;
  if (channels == 2 && bytes == 4) return Resample<2, float>;
  return nullptr;
}

// Frames into the block at which a source played after the last pass begins; 0 for the whole block.
int32_t StartOffset(const ALsource* s, const ALbuffer* b, const ALCcontext* context, int32_t frames) {
  if (s->frameIndex != 0 || context->lastPassTime == 0) return 0;
  // Only offsets inside one block matter; the bound keeps the product inside 64 bits.
  const int64_t bound = int64_t{1} << 31;
  const int64_t elapsed = std::clamp(static_cast<int64_t>(s->startTime - context->lastPassTime), -bound, bound);
  const int64_t offset = elapsed * b->rate / 1000000;
  return offset > 0 && offset < frames ? static_cast<int32_t>(offset) : 0;
}

int16_t ToSample16(float value) {
  float v = value * 32768.0f;
  if (std::isnan(v)) return 0;
  v = std::clamp(v, -32768.0f, 32767.0f);
  return static_cast<int16_t>(v);  // toward zero
}

}  // namespace

void aluMixWithRamp(int32_t sourceChannels, const float* scratch, int32_t deviceChannels, float* out,
                    const float* previousGains, const float* targetGains, int32_t rampFrames, int32_t offset,
                    int32_t frames) {
  constexpr float kMinStep = 1.0f / 8388608.0f;  // 2^-23
  for (int32_t c = 0; c < sourceChannels; ++c) {
    for (int32_t j = 0; j < deviceChannels; ++j) {
      float h = 0.0f;
      if (sourceChannels == 1) h = 1.0f;
      else if (sourceChannels == 2) h = aluStereoChannelGain(deviceChannels, c, j);
      const float g0 = previousGains[j] * h;
      const float g1 = targetGains[j] * h;
      const float step = rampFrames > 0 ? (g1 - g0) / static_cast<float>(rampFrames) : 0.0f;
      float g = g0;
      int32_t k = 0;
      if (std::fabs(step) > kMinStep) {
        const int32_t ramp = std::min(frames, rampFrames);
        for (; k < ramp; ++k) {
          out[(offset + k) * deviceChannels + j] += scratch[k * sourceChannels + c] * g;
          g += step;
        }
      }
      if (std::fabs(g) > 0.001f) {
        for (; k < frames; ++k) out[(offset + k) * deviceChannels + j] += scratch[k * sourceChannels + c] * g;
      }
    }
  }
}

void aluMixData(ALCdevice_struct* device, void* out, int32_t frames) {
  MixerLock lock;
  ALCcontext* context = lock.context;
  if (context == nullptr || device == nullptr || out == nullptr || frames <= 0) return;

  g_playing.clear();
  int32_t widest = 0;
  for (ALsource* s = context->sourceFirst; s != nullptr; s = s->next) {
    if (s->state == AL_PLAYING && s->buffer != nullptr && (s->listenerMask & device->listenerMask) != 0) {
      g_playing.push_back(s);
      widest = std::max(widest, s->buffer->channels);
    } else {
      // A part-block start belongs to the pass that mixed it: a source silenced by its mask
      // after that block still moves on by whole blocks.
      s->mixOffset = 0;
    }
  }
  const int32_t channels = std::clamp(device->outputChannels, 0, kSpeakers);
  const size_t accumulationSize = static_cast<size_t>(frames) * static_cast<size_t>(channels);
  if (g_accumulation.size() < accumulationSize) g_accumulation.resize(accumulationSize);
  if (g_scratch.size() < static_cast<size_t>(frames) * static_cast<size_t>(widest)) {
    g_scratch.resize(static_cast<size_t>(frames) * static_cast<size_t>(widest));
  }
  std::fill_n(g_accumulation.begin(), accumulationSize, 0.0f);

  for (ALsource* s : g_playing) {
    const ALbuffer* b = s->buffer;
    const int32_t offset = StartOffset(s, b, context, frames);
    s->mixOffset = offset > 0 ? frames - offset : 0;
    const int32_t covered = frames - offset;

    const bool started = s->justStarted != 0;
    if (started) {
      s->appliedGain = s->gain;
      CalcSourceParams(s, context, device, s->gain, s->previousGains);
      s->justStarted = 0;
    }
    float target[10];
    CalcSourceParams(s, context, device, s->gain, target);

    const Resampler resample = PickResampler(b->channels, b->bytesPerSample);
    if (resample == nullptr) {
      DebugConsole->Output("no mixing function for %d source channels %d source bytes\n", b->channels, b->bytesPerSample);
      continue;
    }
    s->pitchFactor = target[9];
    const int32_t produced = resample(g_scratch.data(), covered, b, s, device);
    aluMixWithRamp(b->channels, g_scratch.data(), channels, g_accumulation.data(), s->previousGains, target,
                   started ? 0 : covered, offset, std::min(produced, covered));
    std::memcpy(s->previousGains, target, sizeof target);
    s->appliedGain = s->gain;
  }

  const ALFormatInfo info = AL_FormatInfo(device->format);
  if (info.channels == channels) {
    if (info.bytes == 2) {
      auto* samples = static_cast<uint8_t*>(out);
      for (size_t i = 0; i < accumulationSize; ++i) {
        const int16_t v = ToSample16(g_accumulation[i]);
        std::memcpy(samples + i * sizeof v, &v, sizeof v);
      }
    } else if (info.bytes == 4) {
      std::memcpy(out, g_accumulation.data(), accumulationSize * sizeof(float));
    }
  }
  context->lastPassTime = Timing_GetMicroseconds();
}

void aluAdvanceSources(ALCdevice_struct* device, int32_t frames) {
  MixerLock lock;
  ALCcontext* context = lock.context;
  if (context == nullptr || device == nullptr || frames <= 0) return;
  for (ALsource* s = context->sourceFirst; s != nullptr; s = s->next) {
    ALbuffer* b = s->buffer;
    if (s->state != AL_PLAYING || b == nullptr) continue;
    const int32_t n = s->mixOffset > 0 ? s->mixOffset : frames;
    const uint32_t step = Mixer_Step(s->pitchFactor, s->pitch, b->rate, device->rate);
    const uint64_t fraction = s->fraction + static_cast<uint64_t>(n) * step;
    uint64_t index = s->frameIndex + (fraction >> 14);
    s->fraction = static_cast<uint32_t>(fraction & 16383);
    while (index >= b->length) {
      if (s->looping != 0 && b->length > 0) {  // a zero-length buffer cannot loop
        index %= b->length;
        break;
      }
      if (!Mixer_QueuedOn(b, s)) {  // attached with AL_BUFFER
        index = 0;
        s->state = AL_STOPPED;
        break;
      }
      index -= b->length;
      ++s->buffersProcessed;
      b = b->queueNext;
      s->buffer = b;
      if (b == nullptr) {
        index = 0;
        s->state = AL_STOPPED;
        break;
      }
    }
    s->frameIndex = static_cast<uint32_t>(index);
  }
}

void aluMixBlock(ALCdevice_struct* device, void* out, int32_t frames) {
  // A source played, queued or moved between the two would be advanced past a block it was never
  // mixed into: a sound shorter than a block would then end unheard.
  MixerLock lock;
  aluMixData(device, out, frames);
  aluAdvanceSources(device, frames);
}

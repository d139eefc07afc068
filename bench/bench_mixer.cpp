// The mixer: 64 and 128 playing stereo sources (16-bit, 44.1 kHz, looping, placed around the
// listener) mixed into 1,600-frame blocks of 48 kHz stereo, beside a plain float sum loop that
// adds the same sources' samples (already converted, no resampling or panning) into a block.
// The block's real-time budget is 1,600 / 48,000 s = 33.3 ms; "x_realtime" is how many
// seconds of audio one second of mixing makes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "runner/Sound/Mixer.h"
#include "runner/Sound/MixerDevice.h"

namespace {

constexpr int32_t kBlock = 1600;
constexpr int32_t kDeviceRate = 48000;
constexpr int32_t kSourceRate = 44100;
// A block of 1,600 frames at 48 kHz uses 1,600 * 44,100 / 48,000 = 1,470 source frames, so a
// source loops every 30 blocks.
constexpr int32_t kSourceFrames = 44100;  // one second each

// Interleaved stereo with a different pitch on each side. The frequencies are whole numbers of
// hertz over exactly one second, so the loop point falls at the end of a cycle and makes no jump.
std::vector<int16_t> Tone(int which) {
  std::vector<int16_t> samples(2 * kSourceFrames);
  for (int32_t f = 0; f < kSourceFrames; ++f) {
    const double t = static_cast<double>(f) / kSourceRate;
    samples[2 * f] = static_cast<int16_t>(8000 * std::sin(2 * 3.14159265 * (110 + which) * t));
    samples[2 * f + 1] = static_cast<int16_t>(8000 * std::sin(2 * 3.14159265 * (220 + which) * t));
  }
  return samples;
}

// Audio seconds made, divided by the measured time: 3,000 blocks in one second would be 3,000 *
// 1,600 / 48,000 = 100.
void SetRealtime(benchmark::State& state) {
  state.counters["x_realtime"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kBlock / kDeviceRate, benchmark::Counter::kIsRate);
}

void BM_MixerBlock(benchmark::State& state) {
  const int sources = static_cast<int>(state.range(0));
  ALCdevice_manual device(AL_FORMAT_STEREO16, kDeviceRate);
  ALCcontext* context = alcCreateContext(&device, nullptr);
  // The al calls below act on the current context, so this comes before the first of them.
  alcMakeContextCurrent(context);
  std::vector<std::vector<int16_t>> data;
  for (int i = 0; i < sources; ++i) data.push_back(Tone(i));
  for (int i = 0; i < sources; ++i) {
    ALint buffer = 0;
    ALint source = 0;
    alGenBuffers(1, &buffer);
    // The size is in bytes: 88,200 samples of 2 bytes are 176,400.
    alBufferData(buffer, AL_FORMAT_STEREO16, data[i].data(), static_cast<ALint>(data[i].size() * 2), kSourceRate);
    alGenSources(1, &source);
    alSourcei(source, AL_BUFFER, buffer);
    alSourcei(source, AL_LOOPING, 1);
    // Spreads the sources evenly on a circle of radius 3 in the x-z plane; of 64, source 16 sits
    // at about (0, 0, 3).
    const double angle = 2 * 3.14159265 * i / sources;
    alSource3f(source, AL_POSITION, static_cast<float>(3 * std::cos(angle)), 0.0f, static_cast<float>(3 * std::sin(angle)));
    alSourcef(source, AL_GAIN, 0.05f);
    alSourcePlay(source);
  }
  std::vector<int16_t> out(2 * kBlock);
  for (auto _ : state) {
    device.Render(out.data(), kBlock);
    benchmark::DoNotOptimize(out.data());
  }
  SetRealtime(state);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(context);
}

void BM_PlainFloatSum(benchmark::State& state) {
  const int sources = static_cast<int>(state.range(0));
  std::vector<std::vector<float>> data;
  for (int i = 0; i < sources; ++i) {
    const std::vector<int16_t> tone = Tone(i);
    std::vector<float> converted(tone.size());
    for (size_t k = 0; k < tone.size(); ++k) converted[k] = tone[k] / 32768.0f;
    data.push_back(std::move(converted));
  }
  std::vector<float> accumulation(2 * kBlock);
  std::vector<int16_t> out(2 * kBlock);
  size_t position = 0;
  for (auto _ : state) {
    std::fill(accumulation.begin(), accumulation.end(), 0.0f);
    for (int i = 0; i < sources; ++i) {
      const float* in = data[i].data() + 2 * position;
      // The same 0.05 as the gain given to the mixer's sources.
      for (int32_t k = 0; k < 2 * kBlock; ++k) accumulation[k] += in[k] * 0.05f;
    }
    for (int32_t k = 0; k < 2 * kBlock; ++k) {
      // Clamped before the cast, since converting an out-of-range float to int16_t is undefined.
      // 128 sources peaking together would reach about 128 * 0.244 * 0.05 = 1.56, beyond full
      // scale.
      out[k] = static_cast<int16_t>(std::fmax(-32768.0f, std::fmin(32767.0f, accumulation[k] * 32768.0f)));
    }
    benchmark::DoNotOptimize(out.data());
    // The modulus keeps position below 42,500, so a whole block fits in the 44,100 frames: from
    // 41,600 the next position is 43,200 - 42,500 = 700.
    position = (position + kBlock) % (kSourceFrames - kBlock);
  }
  SetRealtime(state);
}

BENCHMARK(BM_MixerBlock)->Arg(64)->Arg(128)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainFloatSum)->Arg(64)->Arg(128)->Unit(benchmark::kMicrosecond);

}  // namespace

#include "gamedata/generator/SoundAssets.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace gamedata {
namespace {

struct Partial {
  double frequency;  // whole hertz in loops, so every partial ends a loop where it began
  double amplitude;
};

// Sums the partials over `frames`, shaped by `envelope(t)` (t in seconds).
template <typename Envelope>
std::vector<int16_t> Synthesise(int32_t frames, const std::vector<Partial>& partials, Envelope envelope) {
  std::vector<int16_t> out(static_cast<size_t>(frames));
  for (int32_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / kSoundRate;
    double v = 0;
    for (const Partial& p : partials) v += p.amplitude * std::sin(2.0 * std::numbers::pi * p.frequency * t);
    v *= envelope(t);
    out[static_cast<size_t>(i)] = static_cast<int16_t>(std::lround(std::clamp(v, -32767.0, 32767.0)));
  }
  return out;
}

// Short sounds ramp in and out so they start and stop without a click.
auto Ramped(double seconds, double ramp) {
  return [seconds, ramp](double t) { return std::min({1.0, t / ramp, (seconds - t) / ramp}); };
}

int32_t Frames(double seconds) { return static_cast<int32_t>(std::lround(seconds * kSoundRate)); }

}  // namespace

std::vector<SoundEntry> SoundTable(const Manifest& m) {
  std::vector<SoundEntry> table(static_cast<size_t>(std::max(m.highestSound + 1, 0)));
  for (size_t i = 0; i < table.size(); ++i) table[i] = {static_cast<int32_t>(i), "snd_" + std::to_string(i), "filler"};
  for (const SoundEntry& s : m.sounds) table.at(static_cast<size_t>(s.index)) = s;
  return table;
}

std::vector<int16_t> SoundSamples(const SoundEntry& s) {
  const double n = s.index;
  if (s.kind == "music") {
    // A major chord on a root that differs per track, swelling twice per 4 s loop.
    const double root = 110 + 11 * (s.index % 5);
    return Synthesise(Frames(4.0), {{root, 4000}, {std::round(root * 5 / 4), 3000}, {std::round(root * 3 / 2), 3000}},
                      [](double t) { return 1.0 + 0.3 * std::sin(2.0 * std::numbers::pi * 0.5 * t); });
  }
  if (s.kind == "ambience") {
    // A low hum that rises and falls twice per 6 s loop.
    return Synthesise(Frames(6.0), {{55, 5000}, {83, 3000}, {110.0 + s.index % 7, 1500}},
                      [](double t) { return 0.7 + 0.3 * std::sin(2.0 * std::numbers::pi * t / 3.0); });
  }
  if (s.kind == "blip") return Synthesise(Frames(0.025), {{1500, 6000}}, Ramped(0.025, 0.003));
  if (s.kind == "effect") {
    // A falling two-partial ping; its pitch tells the sounds apart.
    const double f = 300 + 12 * std::fmod(n, 50);
    return Synthesise(Frames(0.15), {{f, 7000}, {2 * f, 2500}},
                      [](double t) { return std::min(1.0, t / 0.005) * std::exp(-t / 0.05); });
  }
  return Synthesise(Frames(0.05), {{200 + 10 * std::fmod(n, 40), 5000}}, Ramped(0.05, 0.005));
}

SoundAssets BuildSoundAssets(const Manifest& m) {
  SoundAssets out;
  for (const SoundEntry& s : SoundTable(m)) {
    datafile::SoundDef def;
    def.name = s.name;
    def.kind = 101;  // a WAV image played from memory
    def.extension = ".wav";
    def.file = s.name + ".wav";
    def.group = 0;
    def.audioIndex = static_cast<int32_t>(out.files.size());
    out.files.emplace_back(datafile::PcmWav(1, kSoundRate, SoundSamples(s)));
    out.sounds.emplace_back(std::move(def));
  }
  return out;
}

}  // namespace gamedata

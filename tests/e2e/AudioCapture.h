#pragma once
// The game's sound output captured through SDL's disk audio driver, which appends the mixed
// samples (32-bit float, two channels, 48 kHz: what the runner asks of the device) to a file at
// the pace they would be played. A test marks how far the file had got at a step and measures
// tones and levels in what came after. The game's placeholder sounds are tones whose pitch tells
// them apart, so the level of a sound's pitch shows that it plays.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace e2e {

class AudioCapture {
 public:
  static constexpr int kRate = 48000;

  explicit AudioCapture(std::filesystem::path file) : file_(std::move(file)) {}

  // The environment for the game's command line.
  std::string Environment() const { return "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + file_.string() + "'"; }

  // The frames written so far.
  size_t Mark() const {
    std::error_code error;
    const auto size = std::filesystem::file_size(file_, error);
    return error ? 0 : static_cast<size_t>(size) / kFrameBytes;
  }

  // The left channel's frames [from, to) (fewer when the file is shorter).
  std::vector<float> Samples(size_t from, size_t to) const {
    std::vector<float> out;
    std::ifstream in(file_, std::ios::binary);
    if (!in || to <= from) return out;
    in.seekg(static_cast<std::streamoff>(from * kFrameBytes));
    std::vector<float> frames((to - from) * 2);
    in.read(reinterpret_cast<char*>(frames.data()), static_cast<std::streamsize>(frames.size() * sizeof(float)));
    const size_t got = static_cast<size_t>(in.gcount()) / kFrameBytes;
    for (size_t i = 0; i < got; ++i) out.push_back(frames[2 * i]);
    return out;
  }

  // The amplitude of a sine at `hz` in the frames (the Goertzel filter over the whole span): a
  // full-scale sine gives 1.
  static double Tone(const std::vector<float>& samples, double hz) {
    if (samples.empty()) return 0;
    const double w = 2 * std::numbers::pi * hz / kRate, c = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (float x : samples) {
      const double s = x + c * s1 - s2;
      s2 = s1;
      s1 = s;
    }
    const double power = s1 * s1 + s2 * s2 - c * s1 * s2;
    return 2 * std::sqrt(std::max(power, 0.0)) / static_cast<double>(samples.size());
  }

  // The strongest amplitude of `hz` over windows of `window` frames in [from, to): a short sound
  // shows in the window it falls in, not diluted by the silence around it.
  double PeakTone(size_t from, size_t to, double hz, size_t window = kRate / 10) const {
    const std::vector<float> all = Samples(from, to);
    double best = 0;
    for (size_t at = 0; at + window <= all.size(); at += window / 4)
      best = std::max(best, Tone(std::vector<float>(all.begin() + static_cast<std::ptrdiff_t>(at),
                                                    all.begin() + static_cast<std::ptrdiff_t>(at + window)),
                                 hz));
    return best;
  }

 private:
  static constexpr size_t kFrameBytes = 2 * sizeof(float);
  std::filesystem::path file_;
};

// The pitch of the game's placeholder effect sound `index` (its generator's rule).
inline double EffectPitch(int index) { return 300 + 12 * std::fmod(index, 50); }

}  // namespace e2e

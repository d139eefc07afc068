/*
 * Reduces a set of pixels to a 256-entry colour map by training a small network on samples of
 * them. SetPixels copies the pixels in, Run resets and trains the network, rounds it into the map
 * and sorts that by green, and Lookup then searches the sorted map. Run has to come before Lookup
 * and has to be repeated after new pixels, since the map and the green index are built only there.
 * Channels are held in the order blue, green, red throughout, while the packed pixels have red
 * lowest.
 */
#include "runner/Graphics/NeuQuant.h"

#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

constexpr int kLearningCycles = 100;
constexpr int kMaxPosition = NeuQuant::kNetSize - 1;
// The radius is kept times 64 so that it can shrink by fractions: 2048 loses 2048 / 30 = 68 and
// becomes 1980, which shifts down to a radius of 30.
constexpr int kRadiusBiasShift = 6;
constexpr int kInitialBiasedRadius = 32 << kRadiusBiasShift;  // 2048
constexpr int kRadiusDecrease = 30;
constexpr int kInitialAlpha = 1 << 10;
constexpr double kBeta = 1.0 / 1024.0;
constexpr double kBetaGamma = 1.0;
constexpr int kSteps[] = {499, 491, 487, 503};

uint8_t Red(uint32_t p) { return static_cast<uint8_t>(p); }
uint8_t Green(uint32_t p) { return static_cast<uint8_t>(p >> 8); }
uint8_t Blue(uint32_t p) { return static_cast<uint8_t>(p >> 16); }

}  // namespace

// The clamp also keeps the division by the factor in Learn away from zero.
NeuQuant::NeuQuant(int samplingFactor) : m_SamplingFactor(samplingFactor < 1 ? 1 : (samplingFactor > 30 ? 30 : samplingFactor)) {}

bool NeuQuant::SetPixels(const uint32_t* pixels, int width, int height) {
  // A width or height of zero or less counts as no pixels, which empties the stored copy and
  // returns false.
  const size_t count = width > 0 && height > 0 ? static_cast<size_t>(width) * static_cast<size_t>(height) : 0;
  m_Pixels.assign(pixels, pixels + count);
  return count >= static_cast<size_t>(kMinimumPixels);
}

void NeuQuant::Run() {
  // Everything learned earlier is reset here, so one object can serve several images. With no
  // pixels the map comes out as the starting colours, rounded and sorted.
  SetUpNetwork();
  if (!m_Pixels.empty()) Learn();
  Unbias();
  BuildIndex();
}

void NeuQuant::SetUpNetwork() {
  for (int c = 0; c < 3; ++c) {
    m_Network[0][c] = 0.0;
    m_Network[1][c] = 255.0;
    m_Network[2][c] = 0.0;
  }
  for (int i = kReserved; i < kNetSize; ++i) {
    // The trainable entries start as an even grey ramp: entry 3 is 0 and entry 255 is 252 * 255 /
    // 253, just under 254.
    const double v = (i - kReserved) * 255.0 / (kNetSize - kReserved);
    for (int c = 0; c < 3; ++c) m_Network[i][c] = v;
  }
  for (int i = 0; i < kNetSize; ++i) {
    m_Frequency[i] = 1.0 / kNetSize;
    m_Bias[i] = 0.0;
  }
}

void NeuQuant::Learn() {
  const int count = static_cast<int>(m_Pixels.size());
  const int samples = count / m_SamplingFactor;
  int delta = samples / kLearningCycles;
  // Under 100 samples the quotient is 0, and the modulo by delta below would divide by zero.
  if (delta == 0) delta = 1;
  int alpha = kInitialAlpha;
  int biasedRadius = kInitialBiasedRadius;
  int radius = biasedRadius >> kRadiusBiasShift;
  if (radius <= 1) radius = 0;
  const int alphaDecrease = 30 + (m_SamplingFactor - 1) / 3;
  int step = kSteps[3];
  for (int s : kSteps) {
    // A prime that does not divide the pixel count shares no factor with it, so the walk visits
    // every pixel before it repeats one. For 998 pixels 499 divides evenly and 491 is taken.
    if (count % s != 0) {
      step = s;
      break;
    }
  }
  int position = 0;
  for (int i = 0; i < samples;) {
    const uint32_t p = m_Pixels[static_cast<size_t>(position)];
    const double b = Blue(p), g = Green(p), r = Red(p);
    if (i == 0) {
      m_Network[2][0] = b;
      m_Network[2][1] = g;
      m_Network[2][2] = r;
    }
    int winner = -1;
    // An exact match with a reserved entry trains nothing and leaves frequencies and biases alone.
    // The first sample always ends here, because entry 2 has just been set to it.
    for (int j = 0; j < kReserved; ++j) {
      if (m_Network[j][0] == b && m_Network[j][1] == g && m_Network[j][2] == r) {
        winner = j;
        break;
      }
    }
    if (winner < 0) winner = Contest(b, g, r);
    if (winner >= kReserved) {
      const double a = static_cast<double>(alpha) / kInitialAlpha;
      AlterSingle(a, winner, b, g, r);
      if (radius > 0) AlterNeighbours(a, radius, winner, b, g, r);
    }
    position = static_cast<int>((static_cast<int64_t>(position) + step) % count);
    ++i;
    if (i % delta == 0) {
      // Integer division sets the pace: at sampling factor 1 alpha goes from 1024 to 990 in the
      // first step. Once alpha is below alphaDecrease it stops falling, so it never reaches 0.
      alpha -= alpha / alphaDecrease;
      biasedRadius -= biasedRadius / kRadiusDecrease;
      radius = biasedRadius >> kRadiusBiasShift;
      if (radius <= 1) radius = 0;
    }
  }
}

// Finds the entry nearest to the colour, but returns the one that is nearest after its bias is
// subtracted. Biases grow a little for entries in each contest and drop by 1 for the truly nearest
// one, so entries that seldom win get their turn.
int NeuQuant::Contest(double b, double g, double r) {
  double bestDistance = 1e30, bestBiasedDistance = 1e30;
  int best = -1, bestBiased = -1;
  for (int i = kReserved; i < kNetSize; ++i) {
    const double* n = m_Network[i];
    const double distance = std::fabs(n[0] - b) + std::fabs(n[1] - g) + std::fabs(n[2] - r);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
    }
    const double biased = distance - m_Bias[i];
    if (biased < bestBiasedDistance) {
      bestBiasedDistance = biased;
      bestBiased = i;
    }
    m_Frequency[i] -= kBeta * m_Frequency[i];
    m_Bias[i] += kBetaGamma * m_Frequency[i];
  }
  m_Frequency[best] += kBeta;
  m_Bias[best] -= kBetaGamma;
  return bestBiased;
}

void NeuQuant::AlterSingle(double alpha, int i, double b, double g, double r) {
  double* n = m_Network[i];
  n[0] -= alpha * (n[0] - b);
  n[1] -= alpha * (n[1] - g);
  n[2] -= alpha * (n[2] - r);
}

void NeuQuant::AlterNeighbours(double alpha, int radius, int winner, double b, double g, double r) {
  // Both bounds are exclusive, and the lower one is never below 2, which keeps the reserved
  // entries untouched.
  const int low = winner - radius > kReserved - 1 ? winner - radius : kReserved - 1;
  const int high = winner + radius < kNetSize ? winner + radius : kNetSize;
  const double radiusSquared = static_cast<double>(radius) * radius;
  int up = winner + 1, down = winner - 1;
  for (int q = 0; up < high || down > low; ++q) {
    // The pull fades with the square of the distance. With radius 4 the three neighbours on each
    // side get 16/16, 15/16 and 12/16 of alpha.
    const double a = alpha * (radiusSquared - static_cast<double>(q) * q) / radiusSquared;
    if (up < high) AlterSingle(a, up++, b, g, r);
    if (down > low) AlterSingle(a, down--, b, g, r);
  }
}

void NeuQuant::Unbias() {
  for (int i = 0; i < kNetSize; ++i) {
    for (int c = 0; c < 3; ++c) {
      int v = static_cast<int>(m_Network[i][c] + 0.5);
      if (v < 0) v = 0;
      if (v > 255) v = 255;
      m_ColourMap[i][c] = v;
    }
    // The original number travels with the row when BuildIndex swaps whole rows.
    m_ColourMap[i][3] = i;
  }
}

void NeuQuant::BuildIndex() {
  int previousGreen = 0, runStart = 0;
  for (int i = 0; i < kNetSize; ++i) {
    int smallest = i;
    for (int j = i + 1; j < kNetSize; ++j) {
      if (m_ColourMap[j][1] < m_ColourMap[smallest][1]) smallest = j;
    }
    if (smallest != i) {
      for (int c = 0; c < 4; ++c) std::swap(m_ColourMap[i][c], m_ColourMap[smallest][c]);
    }
    const int green = m_ColourMap[i][1];
    if (green != previousGreen) {
      // A green value points to the middle of its run: with green 10 in rows 4 to 7 and green 12
      // from row 8, index 10 holds 6 and the absent 11 holds 8.
      m_GreenIndex[previousGreen] = (runStart + i) >> 1;
      for (int v = previousGreen + 1; v < green; ++v) m_GreenIndex[v] = i;
      previousGreen = green;
      runStart = i;
    }
  }
  m_GreenIndex[previousGreen] = (runStart + kMaxPosition) >> 1;
  for (int v = previousGreen + 1; v < kNetSize; ++v) m_GreenIndex[v] = kMaxPosition;
}

int NeuQuant::Lookup(int b, int g, int r) const {
  // The start value exceeds the largest possible distance, 3 * 255 = 765, so the first row
  // examined is accepted for channels of 0 to 255.
  int bestDistance = 1000, best = -1;
  int up = m_GreenIndex[g & 0xFF], down = up - 1;
  while (up < kNetSize || down >= 0) {
    if (up < kNetSize) {
      const int* p = m_ColourMap[up];
      int distance = p[1] - g;
      // Rows are sorted by green, so once the green gap alone reaches the best distance, no row
      // further on can win. With green 100 and a best of 12 the upward search ends at green 112
      // and the downward one at 88.
      if (distance >= bestDistance) {
        up = kNetSize;
      } else {
        distance = std::abs(distance) + std::abs(p[0] - b);
        if (distance < bestDistance) {
          distance += std::abs(p[2] - r);
          if (distance < bestDistance) {
            bestDistance = distance;
            best = up;
          }
        }
        ++up;
      }
    }
    if (down >= 0) {
      const int* p = m_ColourMap[down];
      int distance = g - p[1];
      if (distance >= bestDistance) {
        down = -1;
      } else {
        distance = std::abs(distance) + std::abs(p[0] - b);
        if (distance < bestDistance) {
          distance += std::abs(p[2] - r);
          if (distance < bestDistance) {
            bestDistance = distance;
            best = down;
          }
        }
        --down;
      }
    }
  }
  return best < 0 ? 0 : best;
}

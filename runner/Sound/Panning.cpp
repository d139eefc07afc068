// The device's speaker order and its 512-row panning table.
#include <cmath>

#include "runner/Sound/MixerDevice.h"
#include "runner/Sound/Mixing.h"

namespace {

// Works out how loud each speaker plays a sound coming from a given direction. The device's format
// selects a fixed layout, which sets the output slot order and the angles of the panned speakers.
// Each table row stands for one direction, and its sound is shared between the two neighbouring
// speakers with cosine and sine gains, so the summed power stays constant. Zero degrees is the
// front and positive angles lie to the right.
constexpr double kPi = 3.14159265358979323846;

struct Layout {
  int32_t outputChannels;
  int32_t order[kSpeakers];      // speaker of each output slot
  int32_t panned;                // speakers panned
  // Must ascend in step with degrees, as the search for a neighbouring pair relies on it. Speaker
  // 3 is in none of the lists, so its gain stays 0.
  int32_t speakers[8];           // panned speakers in angle order
  double degrees[8];             // their angles
};

// Speakers: 0 front left, 1 front right, 2 front centre, 3 low-frequency, 4 back left,
// 5 back right, 6 back centre, 7 side left, 8 side right.
const Layout kMono = {1, {2}, 1, {2}, {0}};
const Layout kStereo = {2, {0, 1}, 2, {0, 1}, {-90, 90}};
const Layout kQuad = {4, {4, 0, 1, 5}, 4, {4, 0, 1, 5}, {-135, -45, 45, 135}};
const Layout k51 = {6, {0, 1, 2, 3, 4, 5}, 5, {4, 0, 2, 1, 5}, {-110, -30, 0, 30, 110}};
const Layout k61 = {7, {0, 1, 2, 3, 7, 8, 6}, 6, {7, 0, 2, 1, 8, 6}, {-90, -30, 0, 30, 90, 180}};
const Layout k71 = {8, {0, 1, 2, 3, 7, 8, 4, 5}, 7, {4, 7, 0, 2, 1, 8, 5}, {-150, -90, -30, 0, 30, 90, 150}};

const Layout* LayoutOf(ALenum format) {
  switch (format) {
    case AL_FORMAT_MONO8: case AL_FORMAT_MONO16: case AL_FORMAT_MONO_FLOAT32: return &kMono;
    case AL_FORMAT_STEREO8: case AL_FORMAT_STEREO16: case AL_FORMAT_STEREO_FLOAT32: return &kStereo;
    case AL_FORMAT_QUAD8: case AL_FORMAT_QUAD16: case AL_FORMAT_QUAD32: return &kQuad;
    case AL_FORMAT_51CHN8: case AL_FORMAT_51CHN16: case AL_FORMAT_51CHN32: return &k51;
    case AL_FORMAT_61CHN8: case AL_FORMAT_61CHN16: case AL_FORMAT_61CHN32: return &k61;
    case AL_FORMAT_71CHN8: case AL_FORMAT_71CHN16: case AL_FORMAT_71CHN32: return &k71;
    default: return nullptr;
  }
}

}  // namespace

// Each quarter turn takes 128 positions: 0 is 0 degrees, 64 is 45, 128 is 90, 256 is -180 and 384
// is -90. Steps inside a quarter are uneven: 32 gives atan(32/96), about 18.4 degrees. Positions
// must stay below 512, where the last divisor reaches zero.
double aluLUTpos2Angle(int32_t pos) {
  constexpr double q = 128.0;
  const double p = pos;
  if (p < q) return std::atan(p / (q - p));
  if (p < 2 * q) return kPi / 2 + std::atan((p - q) / (2 * q - p));
  if (p < 3 * q) return std::atan((p - 2 * q) / (3 * q - p)) - kPi;
  return std::atan((p - 3 * q) / (4 * q - p)) - kPi / 2;
}

void aluInitPanning(ALCdevice_struct* device) {
  for (auto& row : device->panning) {
    for (float& entry : row) entry = 0.0f;
  }
  const Layout* layout = LayoutOf(device->format);
  if (layout == nullptr) return;  // the device keeps its own channel count and order
  device->outputChannels = layout->outputChannels;
  for (int i = 0; i < kSpeakers; ++i) device->speakerOrder[i] = i < layout->outputChannels ? layout->order[i] : 0;

  const int n = layout->panned;
  double angles[8];
  for (int k = 0; k < n; ++k) angles[k] = layout->degrees[k] * (kPi / 180.0);
  for (int row = 0; row < kPanningRows; ++row) {
    float* entry = device->panning[row];
    if (n == 1) {
      entry[layout->speakers[0]] = 1.0f;
      continue;
    }
    double theta = aluLUTpos2Angle(row);
    bool placed = false;
    for (int k = 0; k + 1 < n; ++k) {
      if (angles[k] <= theta && theta < angles[k + 1]) {
        // Row 0 on quad lies midway between -45 and 45, so alpha is 45 degrees and speakers 0 and
        // 1 both get 0.707.
        const double alpha = (kPi / 2) * (theta - angles[k]) / (angles[k + 1] - angles[k]);
        entry[layout->speakers[k]] = static_cast<float>(std::cos(alpha));
        entry[layout->speakers[k + 1]] = static_cast<float>(std::sin(alpha));
        placed = true;
        break;
      }
    }
    if (!placed) {
      // The remaining gap runs behind the listener from the last speaker to the first. Stereo row
      // 256 is -180, becomes 180, and lies 90 into a gap of 180: both speakers get 0.707.
      if (theta < angles[0]) theta += 2 * kPi;
      const double alpha = (kPi / 2) * (theta - angles[n - 1]) / (2 * kPi + angles[0] - angles[n - 1]);
      entry[layout->speakers[n - 1]] = static_cast<float>(std::cos(alpha));
      entry[layout->speakers[0]] = static_cast<float>(std::sin(alpha));
    }
  }
}

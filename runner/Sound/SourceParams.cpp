// Per-source gains by output slot and the Doppler pitch factor: listener space, distance
// attenuation, cone, gain limits and panning.
#include <algorithm>
#include <cmath>
#include <limits>

#include "runner/Sound/MixerDevice.h"
#include "runner/Sound/MixerRecords.h"
#include "runner/Sound/Mixing.h"

namespace {

constexpr double kRadToDeg = 180.0 / 3.14159265358979323846;

float Dot(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The squares of a far but finite vector overflow where its length does not.
float Length(const float v[3]) {
  const float length = std::sqrt(Dot(v, v));
  if (std::isinf(length) && std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2])) {
    return std::hypot(v[0], v[1], v[2]);
  }
  return length;
}

// A zero vector stays as it is.
void Normalise(float v[3]) {
  const float length = Length(v);
  if (length > 0.0f) {
    v[0] /= length;
    v[1] /= length;
    v[2] /= length;
  }
}

void Cross(const float a[3], const float b[3], float out[3]) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

// (·right, ·up, −·at)
void ToListener(float v[3], const float right[3], const float up[3], const float at[3]) {
  const float x = Dot(v, right);
  const float y = Dot(v, up);
  const float z = -Dot(v, at);
  v[0] = x;
  v[1] = y;
  v[2] = z;
}

float Inverse(float d, float r, float f) {
  const float denominator = (d - r) * f + r;
  return r > 0.0f && denominator > 0.0f ? r / denominator : 1.0f;
}

float Linear(float d, float r, float m, float f) {
  d = std::min(d, m);
  if (m == r) return 1.0f;
  return 1.0f - (d - r) * f / (m - r);
}

float Exponent(float d, float r, float f) {
  return d > 0.0f && r > 0.0f ? static_cast<float>(std::pow(static_cast<double>(d / r), static_cast<double>(-f))) : 1.0f;
}

float Attenuation(const ALsource* s, float d) {
  const float r = s->referenceDistance;
  const float m = s->maxDistance;
  const float f = s->rolloffFactor;
  const float clamped = std::clamp(d, std::min(r, m), m);
  switch (s->distanceModel) {
    case 0xD001: return Inverse(d, r, f);
    case 0xD002: return r > m ? 1.0f : Inverse(clamped, r, f);
    case 0xD003: return Linear(d, r, m, f);
    case 0xD004: return r > m ? 1.0f : Linear(clamped, r, m, f);
    case 0xD005: return Exponent(d, r, f);
    case 0xD006: return r > m ? 1.0f : Exponent(clamped, r, f);
    default: return 1.0f;
  }
}

float Cone(const ALsource* s, const float direction[3], const float toListener[3]) {
  float angle = 90.0f;
  if (Dot(direction, direction) > 0.0f) {
    const float cosine = std::clamp(Dot(direction, toListener), -1.0f, 1.0f);
    angle = static_cast<float>(std::acos(static_cast<double>(cosine)) * kRadToDeg);
  }
  const float inner = s->coneInnerAngle;
  const float outer = s->coneOuterAngle;
  if (angle >= inner && angle <= outer) {
    // Equal angles leave no ramp to divide: the edge of the inner cone is still at full gain.
    if (outer > inner) return 1.0f + (angle - inner) / (outer - inner) * (s->coneOuterGain - 1.0f);
    return 1.0f;
  }
  if (angle > outer) return s->coneOuterGain;
  return 1.0f;
}

float ClampVelocity(float v, float limit) {
  if (v >= limit) return limit - 1.0f;
  if (v <= -limit) return 1.0f - limit;
  return v;
}

}  // namespace

void CalcSourceParams(const ALsource* source, const ALCcontext* context, const ALCdevice_struct* device, float gain,
                      float gains[10]) {
  const ALlistener& listener = context->listener;
  float position[3] = {source->position[0], source->position[1], source->position[2]};
  float direction[3] = {source->direction[0], source->direction[1], source->direction[2]};
  float velocity[3] = {source->velocity[0], source->velocity[1], source->velocity[2]};
  float listenerVelocity[3] = {0.0f, 0.0f, 0.0f};

  // 1. Listener space.
  if (source->headRelative == 0) {
    float at[3] = {listener.at[0], listener.at[1], listener.at[2]};
    float up[3] = {listener.up[0], listener.up[1], listener.up[2]};
    Normalise(at);
    Normalise(up);
    float right[3];
    Cross(at, up, right);
    Normalise(right);
    for (int i = 0; i < 3; ++i) {
      position[i] -= listener.position[i];
      listenerVelocity[i] = listener.velocity[i];
    }
    ToListener(position, right, up, at);
    ToListener(direction, right, up, at);
    ToListener(velocity, right, up, at);
    ToListener(listenerVelocity, right, up, at);
  }

  // 2. Distance and the direction towards the listener. A place that is endless or no number,
  // or too far for its distance to be a float, is taken as endlessly far straight ahead: its
  // gains and Doppler factor stay numbers, so the voice is mixed and moves on in time.
  float d = Length(position);
  if (!std::isfinite(d)) {
    d = std::numeric_limits<float>::infinity();
    position[0] = position[1] = 0.0f;
    position[2] = -1.0f;
  }
  float toListener[3] = {-position[0], -position[1], -position[2]};
  Normalise(toListener);

  // 3.-5. Attenuation, cone and the gain limits.
  Normalise(direction);
  float g = Attenuation(source, d) * gain * Cone(source, direction, toListener);
  g = std::min(g, source->maxGain);
  g = std::max(g, source->minGain);
  g *= listener.gain;

  for (int i = 0; i < 10; ++i) gains[i] = 0.0f;
  const int32_t channels = std::clamp(device->outputChannels, 0, kSpeakers);

  // 6. Direct channels: no 3D processing.
  if (source->directChannels != 0) {
    for (int i = 0; i < channels; ++i) gains[i] = g;
    gains[9] = 1.0f;
    return;
  }

  // 7. Doppler.
  const float df = source->dopplerFactor * context->dopplerFactor;
  float pitchFactor = 1.0f;
  if (df != 0.0f) {
    const float ss = context->speedOfSound * context->dopplerVelocity;
    const float limit = ss / df;
    const float vss = ClampVelocity(Dot(toListener, velocity), limit);
    const float vls = ClampVelocity(Dot(toListener, listenerVelocity), limit);
    pitchFactor = (ss - df * vls) / (ss - df * vss);
    if (!std::isfinite(pitchFactor)) pitchFactor = 1.0f;  // a velocity that is no number
  }
  gains[9] = pitchFactor;

  // 8. Panning row and the directional weight.
  // An endless place already stands as its direction. Beside an endless reference distance
  // every finite place divides down to the centre: undivided, it weighed the gains by its
  // distance, so a sound 100 away played 70 times too loud and inverted.
  const float len = std::max(d, source->referenceDistance);
  if (len > 0.0f && std::isfinite(d)) {
    position[0] /= len;
    position[1] /= len;
    position[2] /= len;
  }
  const float side = position[0];
  const float front = -position[2];
  const float sum = std::fabs(front) + std::fabs(side);
  int32_t row = 0;
  if (sum != 0.0f) {
    const float r = std::floor(128.0f * std::fabs(side) / sum + 0.5f);
    row = std::isfinite(r) ? static_cast<int32_t>(r) : 0;  // non-finite positions pan ahead
  }
  if (front < 0.0f) row = 256 - row;
  if (side < 0.0f) row = 512 - row;
  row = ((row % kPanningRows) + kPanningRows) % kPanningRows;
  const float w = std::sqrt(position[0] * position[0] + position[2] * position[2]);
  const float ambient = (1.0f - w) / std::sqrt(static_cast<float>(device->outputChannels));

  // 9. Gains by output slot.
  for (int i = 0; i < channels; ++i) {
    const int32_t speaker = device->speakerOrder[i];
    if (speaker == 3) {
      gains[i] = g;
    } else if (speaker >= 0 && speaker < kSpeakers) {
      gains[i] = (device->panning[row][speaker] * w + ambient) * g;
    }
  }
}

float aluStereoChannelGain(int32_t deviceChannels, int32_t c, int32_t j) {
  switch (deviceChannels) {
    case 1: return j == 0 ? 0.5f : 0.0f;
    case 2: return j == c ? 1.0f : 0.0f;
    case 4: return j == c || j == c + 2 ? 1.0f : 0.0f;
    case 6:
      if (j == c || j == c + 4) return 1.0f;
      return j == 2 || j == 3 ? 0.5f : 0.0f;
    case 8:
      if (j == c || j == c + 4 || j == c + 6) return 1.0f;
      return j == 2 || j == 3 ? 0.5f : 0.0f;
    default: return 0.0f;
  }
}

// The relations between the speeds, in single precision. Results within 0.0001 of a whole number
// snap to it, so axis-aligned motion reads back exactly.
#include "runner/Motion/Motion.h"

#include <cmath>

#include "runner/Object/CInstance.h"

namespace {

constexpr float kPi = 3.1415927f;

float Snap(float v) {
  const float whole = std::round(v);
  return std::fabs(v - whole) < 0.0001f ? whole : v;
}

void ComputeSpeedDirection(CInstance* s) {
  if (s->hspeed == 0.0f) {
    s->direction = s->vspeed > 0 ? 270.0f : (s->vspeed < 0 ? 90.0f : 0.0f);
  } else {
    const float d = static_cast<float>(std::atan2(static_cast<double>(s->vspeed), static_cast<double>(s->hspeed))) *
                    180.0f / kPi;
    s->direction = d <= 0 ? -d : 360.0f - d;
  }
  s->direction = static_cast<float>(std::fmod(static_cast<double>(Snap(s->direction)), 360.0));
  s->speed = Snap(static_cast<float>(std::sqrt(static_cast<double>(s->hspeed * s->hspeed + s->vspeed * s->vspeed))));
  s->MarkBoundsStale();
}

void ComputeHVSpeed(CInstance* s) {
  const float r = s->direction * kPi / 180.0f;
  s->hspeed = Snap(static_cast<float>(std::cos(static_cast<double>(r))) * s->speed);
  s->vspeed = Snap(-(static_cast<float>(std::sin(static_cast<double>(r))) * s->speed));
  s->MarkBoundsStale();
}

}  // namespace

void Motion_SetHspeed(CInstance* s, float v) {
  if (v == s->hspeed) return;
  s->hspeed = v;
  ComputeSpeedDirection(s);
}

void Motion_SetVspeed(CInstance* s, float v) {
  if (v == s->vspeed) return;
  s->vspeed = v;
  ComputeSpeedDirection(s);
}

void Motion_SetSpeed(CInstance* s, float v) {
  if (v == s->speed) return;
  s->speed = v;
  ComputeHVSpeed(s);
}

void Motion_SetDirection(CInstance* s, float v) {
  s->direction = static_cast<float>(std::fmod(static_cast<double>(v), 360.0));
  ComputeHVSpeed(s);
}

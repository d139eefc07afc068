// The relations between the speeds, in single precision. Results within 0.0001 of a whole number
// snap to it, so axis-aligned motion reads back exactly.
#include "runner/Motion/Motion.h"

#include <cmath>

#include "runner/Motion/MotionStep.h"
#include "runner/Object/CInstance.h"

namespace {

constexpr float kPi = 3.1415927f;

float Snap(float v) {
  const float whole = std::round(v);
  return std::fabs(v - whole) < 0.0001f ? whole : v;
}

}  // namespace

float Motion_Radians(float degrees) { return degrees * kPi / 180.0f; }

void Motion_ComputeSpeedDirection(CInstance* s) {
  if (s->hspeed == 0.0f) {
    // Vertical speed grows downward, so positive vspeed is 270 degrees. With both speeds 0 the
    // direction becomes 0.
    s->direction = s->vspeed > 0 ? 270.0f : (s->vspeed < 0 ? 90.0f : 0.0f);
  } else {
    const float d = static_cast<float>(std::atan2(static_cast<double>(s->vspeed), static_cast<double>(s->hspeed))) *
                    180.0f / kPi;
    // Flips the downward angle to a counter-clockwise one: hspeed 1 with vspeed 1 gives d = 45, so
    // 315, and vspeed -1 gives -45, so 45.
    s->direction = d <= 0 ? -d : 360.0f - d;
  }
  // Snapping can lift a value just under 360 to 360 itself, which the remainder then turns into 0.
  s->direction = static_cast<float>(std::fmod(static_cast<double>(Snap(s->direction)), 360.0));
  // The root is never negative, so a negative speed set earlier comes back positive, with the
  // direction turned to match.
  s->speed = Snap(static_cast<float>(std::sqrt(static_cast<double>(s->hspeed * s->hspeed + s->vspeed * s->vspeed))));
  s->MarkBoundsStale();
}

void Motion_ComputeHVSpeed(CInstance* s) {
  const float r = s->direction * kPi / 180.0f;
  s->hspeed = Snap(static_cast<float>(std::cos(static_cast<double>(r))) * s->speed);
  s->vspeed = Snap(-(static_cast<float>(std::sin(static_cast<double>(r))) * s->speed));
  s->MarkBoundsStale();
}

void Motion_SetHspeed(CInstance* s, float v) {
  if (v == s->hspeed) return;
  s->hspeed = v;
  Motion_ComputeSpeedDirection(s);
}

void Motion_SetVspeed(CInstance* s, float v) {
  if (v == s->vspeed) return;
  s->vspeed = v;
  Motion_ComputeSpeedDirection(s);
}

// The direction is left alone, so an instance set to speed 0 remembers where it was heading.
void Motion_SetSpeed(CInstance* s, float v) {
  if (v == s->speed) return;
  s->speed = v;
  Motion_ComputeHVSpeed(s);
}

void Motion_SetDirection(CInstance* s, float v) {
  s->direction = static_cast<float>(std::fmod(static_cast<double>(v), 360.0));
  Motion_ComputeHVSpeed(s);
}

void Motion_AddMotion(CInstance* s, float direction, float length) {
  const double r = static_cast<double>(Motion_Radians(direction));
  s->hspeed += static_cast<float>(std::cos(r)) * length;
  s->vspeed -= static_cast<float>(std::sin(r)) * length;
  Motion_ComputeSpeedDirection(s);
}

void Motion_ApplyFrictionGravity(CInstance* s) {
  if (s->friction != 0 && s->speed != 0) {
    const float n = s->speed > 0 ? s->speed - s->friction : s->speed + s->friction;
    // Friction stops at zero instead of reversing the motion: speed 0.3 with friction 0.5 gives n
    // = -0.2, so the speed becomes 0. A negative friction speeds the instance up.
    if ((s->speed > 0 && n < 0) || (s->speed < 0 && n > 0)) {
      s->speed = 0;
      Motion_ComputeHVSpeed(s);
    } else if (n != s->speed) {
      s->speed = n;
      Motion_ComputeHVSpeed(s);
    }
  }
  // Comes after friction, so it acts on the slowed speed, and it also moves an instance at rest.
  if (s->gravity != 0) {
    const double r = static_cast<double>(Motion_Radians(s->gravity_direction));
    s->hspeed += static_cast<float>(std::cos(r)) * s->gravity;
    s->vspeed -= static_cast<float>(std::sin(r)) * s->gravity;
    Motion_ComputeSpeedDirection(s);
  }
}

#pragma once
// The flight step that every grenade kind runs in its Step: hold, slow down, rebound off the walls
// that stop bullets. The kinds differ only in what this table says.

namespace xyl {

struct GrenadeKind {
  bool counts_steps;     // false: no step counter, full size from the second step
  int full_size_from;    // step_index that sets `flag`
  bool clears_flag;      // the flag is a one-step signal that the count raises again
  double depth_offset;   // depth := -y - depth_offset
  bool sinks;            // falls towards its shadow while moving
  bool clamps_speed;     // move_speed kept within 0..5, so it comes to rest
};

inline constexpr GrenadeKind kSmokeGrenade{true, 5, false, 0, true, true};
inline constexpr GrenadeKind kStunGrenade{true, 5, true, 32, false, false};
inline constexpr GrenadeKind kForceGrenade{true, 10, true, 32, false, false};
inline constexpr GrenadeKind kFragGrenade{false, 0, false, 32, false, false};

void grenade_flight_step(const GrenadeKind& kind);

}  // namespace xyl

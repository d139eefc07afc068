#pragma once
// The drawing scripts count their rays by an angle or a distance step. A step that the count
// cannot take (lost in the rounding of counts that large, or counts that start or end at an
// endless value) would keep the loop where it is for ever.
#include <cmath>

#include "game/framework/Value.h"

namespace xyl {

// Whether a count from `from` up to `to` by `step` ends. Bounds or a step that are no number end
// such a loop at once, as does a start past the end. Every count before the last lies within one
// of the larger bound, where doubles are at most 2^-52 of that apart: a step of at least that moves.
inline bool ray_count_ends(const Value& from, const Value& to, const Value& step) {
  const double f = from.real(), t = to.real(), s = step.real();
  if (std::isnan(f) || std::isnan(t) || std::isnan(s) || from > to) return true;
  const double widest = std::fmax(std::fabs(f), std::fabs(t)) + 1;
  return std::isfinite(widest) && s > 0 && s >= std::ldexp(widest, -52);
}

}  // namespace xyl

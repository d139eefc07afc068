// The distance along a direction to the first instance of an object within a range, found by
// halving a step along the ray; -1 when nothing is met within the range.
#include <cmath>

#include "game/framework/GameCode.h"

namespace xyl {

KW_SCRIPTS(scr_range_finder);
KW_FUNCTIONS(lengthdir_x, lengthdir_y, collision_line, point_distance, abs);

KW_SCRIPT(scr_range_finder) {
  const Value x0 = argument[0];
  const Value y0 = argument[1];
  const Value dir = argument[2];
  const Value range = argument[3];
  const Value object = argument[4];
  const Value precise = argument[5];
  const Value notme = argument[6];
  Value sx = lengthdir_x(range, dir);
  Value sy = lengthdir_y(range, dir);
  Value ex = x0 + sx;
  Value ey = y0 + sy;
  // A range too long for the single-precision step has an endless step that no halving shortens;
  // such a line has no end to test, so nothing is met on it.
  if (!std::isfinite(sx.real()) || !std::isfinite(sy.real())) return -1;
  if (collision_line(x0, y0, ex, ey, object, precise, notme) == noone) return -1;
  while (abs(sx) >= 1 || abs(sy) >= 1) {
    sx = sx / Value(2);
    sy = sy / Value(2);
    if (collision_line(x0, y0, ex, ey, object, precise, notme) == noone) {
      ex = ex + sx;
      ey = ey + sy;
    } else {
      ex = ex - sx;
      ey = ey - sy;
    }
  }
  return point_distance(x0, y0, ex, ey);
}

// The same measurement under its second name.
KW_SCRIPT(range_finder) {
  return scr_range_finder(argument[0], argument[1], argument[2], argument[3], argument[4], argument[5], argument[6]);
}

}  // namespace xyl

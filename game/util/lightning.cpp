// One frame of an electric arc between two points: a random zigzag whose corners wander sideways
// from the line, each segment a wide faint teal glow under a narrow white core.
#include "game/framework/GameCode.h"

namespace xyl {

KW_FUNCTIONS(point_distance, point_direction, lengthdir_x, lengthdir_y, random, random_range, choose, draw_set_alpha,
             draw_line_width_color);
KW_CONSTANTS(c_teal, c_white);

namespace {

// The most segments one bolt draws, whatever its step range.
constexpr int kMaxSegments = 5000;

// The bolt; `opaque_core` draws the core at alpha 1 and leaves the draw alpha at the bolt's alpha.
Value draw_bolt(const Arguments& argument, bool opaque_core) {
  const Value x1 = argument[0];
  const Value y1 = argument[1];
  const Value x2 = argument[2];
  const Value y2 = argument[3];
  const Value s1 = argument[4];
  const Value s2 = argument[5];
  const Value a = argument[6];
  const Value b = argument[7];
  const Value glow = argument[8];
  const Value core = argument[9];
  const Value alpha = argument[10];

  const Value dist = point_distance(x1, y1, x2, y2);
  if (dist == 0) return 0;
  const Value dir = point_direction(x1, y1, x2, y2);
  const Value ux = lengthdir_x(1, dir);
  const Value uy = lengthdir_y(1, dir);
  const Value nx = lengthdir_x(1, dir + Value(90));
  const Value ny = lengthdir_y(1, dir + Value(90));
  Value px = x1;
  Value py = y1;
  int count = 0;
  Value d = random_range(s1, s2);
  for (int pass = 0; pass < kMaxSegments; ++pass) {
    const Value t = lengthdir_y(random(1), d / dist * Value(180));
    const Value off = choose(-1, 1) * (a + (b - a) * t);
    Value tx = x2;
    Value ty = y2;
    if (d < dist) {
      tx = x1 + ux * d + nx * off;
      ty = y1 + uy * d + ny * off;
    }
    draw_set_alpha(alpha * Value(0.3));
    draw_line_width_color(px, py, tx, ty, glow, c_teal, c_teal);
    draw_set_alpha(opaque_core ? Value(1) : alpha);
    draw_line_width_color(px, py, tx, ty, core, c_white, c_white);
    if (d >= dist) break;
    px = tx;
    py = ty;
    ++count;
    d += random_range(s1, s2);
  }
  draw_set_alpha(opaque_core ? alpha : Value(1));
  return count;
}

}  // namespace

KW_SCRIPT(scr_draw_lightning) { return draw_bolt(argument, false); }

KW_SCRIPT(scr_draw_lightning_ext) { return draw_bolt(argument, true); }

}  // namespace xyl

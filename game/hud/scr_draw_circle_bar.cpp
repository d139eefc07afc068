// scr_draw_circle_bar: a value drawn as an arc of a ring from equal angular steps, each step a
// four-cornered piece of the band drawn as two triangles, in a colour mixed between two by the
// value. The marker controller draws the watchers' suspicion meters with it. The angles and
// corners are kept in variables of the instance that runs it.
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(anglechange, i, ax, ay, bx, by, cx, cy, dx, dy);
KW_FUNCTIONS(cos, sin, merge_color, draw_triangle_colour);

namespace {

constexpr double kDegreesToRadians = 0.0174532925199433;

}  // namespace

KW_SCRIPT(scr_draw_circle_bar) {
  const Value ring_x = argument[0];
  const Value ring_y = argument[1];
  const Value ring_radius = argument[2];
  const Value ring_width = argument[3];
  const Value total_steps = argument[4];
  const Value steps = argument[5];
  const Value start_angle = argument[6];
  const Value sweep_angle = argument[7];
  const Value turn_sign = argument[8];
  const Value ring_colour = merge_color(argument[9], argument[10], steps / 100);
  const Value outer = ring_radius + ring_width;
  anglechange = (sweep_angle / total_steps) * kDegreesToRadians;
  i = start_angle * kDegreesToRadians;
  ax = ring_x + cos(i) * ring_radius;
  ay = ring_y - sin(i) * ring_radius;
  bx = ring_x + cos(i) * outer;
  by = ring_y - sin(i) * outer;
  for (int64_t n = repeat_count(steps); n > 0; --n) {
    i += turn_sign * anglechange;
    cx = ring_x + cos(i) * ring_radius;
    cy = ring_y - sin(i) * ring_radius;
    dx = ring_x + cos(i) * outer;
    dy = ring_y - sin(i) * outer;
    draw_triangle_colour(ax, ay, bx, by, dx, dy, ring_colour, ring_colour, ring_colour, false);
    draw_triangle_colour(ax, ay, cx, cy, dx, dy, ring_colour, ring_colour, ring_colour, false);
    ax = cx;
    ay = cy;
    bx = dx;
    by = dy;
  }
  return 0;
}

}  // namespace xyl

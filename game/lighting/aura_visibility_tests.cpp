// The two cheap tests that keep the light update from work nobody sees: whether a light's square
// reaches into a camera view, and whether a shadow caster's box reaches into a light's circle.
// Both are boxes, so they may say yes for what is barely out of sight, never no for what is seen.
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(aura_light_radius, aura_shadow_points, aura_shadow_x, aura_shadow_y);
KW_BUILTIN_VARS(x, y, view_camera);
KW_FUNCTIONS(camera_get_view_x, camera_get_view_y, camera_get_view_width, camera_get_view_height,
             rectangle_in_circle);

// Run by a light: 1 when its square may show in the view (-1: no view, always).
KW_SCRIPT(in_view) {
  const Value view = argument.at(0);
  if (view == -1) return 1;
  const Value r = aura_light_radius;
  const Value left = x - r;
  const Value top = y - r;
  const Value right = x + r;
  const Value bottom = y + r;
  const Value camera = view_camera[view];
  const Value vx = camera_get_view_x(camera);
  const Value vy = camera_get_view_y(camera);
  const Value vw = camera_get_view_width(camera);
  const Value vh = camera_get_view_height(camera);
  if (right < vx || bottom < vy || left > vx + vw || top > vy + vh) return 0;
  return 1;
}

// Run by a caster: 1 when the box of its points meets the circle of the light with that id.
KW_SCRIPT(in_light) {
  const Value light = argument.at(0);
  Value xmin = 1000000, xmax = -1000000, ymin = 1000000, ymax = -1000000;
  for (Value i = 0; i < aura_shadow_points; ++i) {
    const Value px = x + aura_shadow_x[i];
    const Value py = y + aura_shadow_y[i];
    if (px < xmin) xmin = px;
    if (px > xmax) xmax = px;
    if (py > ymax) ymax = py;
    if (py < ymin) ymin = py;
  }
  const Value meets = rectangle_in_circle(xmin, ymin, xmax, ymax, x.of(light), y.of(light),
                                          aura_light_radius.of(light));
  return meets ? 1 : 0;
}

}  // namespace xyl

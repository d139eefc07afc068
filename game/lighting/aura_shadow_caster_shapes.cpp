// The outlines that make an instance cast light shadows: a box from its collision box, a circle, a
// free polygon, a rectangle about its origin, and the rotation of whichever it holds. Points are
// offsets from the instance's position, so an outline moves with the instance and keeps its shape.
// Each point also keeps its distance and direction from the origin as built, which the rotation
// turns from (so rotations never add up).
#include <cmath>

#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(aura_shadow_points, aura_shadow_x, aura_shadow_y, aura_shadow_xylen, aura_shadow_xydir,
                 aura_shadow_length);
KW_BUILTIN_VARS(x, y, bbox_left, bbox_top, bbox_right, bbox_bottom);
KW_FUNCTIONS(point_distance, point_direction, lengthdir_x, lengthdir_y);

namespace {

// Point i of self's outline, with its distance and direction from the origin.
void SetPoint(const Value& i, const Value& px, const Value& py) {
  aura_shadow_x[i] = px;
  aura_shadow_y[i] = py;
  aura_shadow_xylen[i] = point_distance(0, 0, px, py);
  aura_shadow_xydir[i] = point_direction(0, 0, px, py);
}

// The four corners clockwise on screen from the top-left.
void SetQuad(const Value& left, const Value& top, const Value& right, const Value& bottom) {
  aura_shadow_points = 4;
  SetPoint(0, left, top);
  SetPoint(1, right, top);
  SetPoint(2, right, bottom);
  SetPoint(3, left, bottom);
}

}  // namespace

KW_SCRIPT(Aura_Shadow_Caster_Box_Init) {
  // Right and bottom are the last covered pixel: the outline runs along its outer edge.
  SetQuad(bbox_left - x, bbox_top - y, bbox_right + Value(1) - x, bbox_bottom + Value(1) - y);
  aura_shadow_length = 100000;
  if (argument.count() > 0) aura_shadow_length = argument[0];
  return 0;
}

KW_SCRIPT(Aura_Shadow_Caster_Circle_Init) {
  const Value segments = argument.at(0);
  const Value radius = argument.at(1);
  aura_shadow_points = 0;
  // Without a positive number of segments the angle would never pass 360: no outline then.
  const double step = 360 / segments.real();
  if (step > 0 && std::isfinite(step)) {
    // A running sum, so the last point lands on 360 within the comparison's tolerance.
    for (Value angle = 0; angle <= Value(360); angle += Value(step)) {
      SetPoint(aura_shadow_points, lengthdir_x(radius, angle), lengthdir_y(radius, angle));
      ++aura_shadow_points;
    }
  }
  aura_shadow_length = 100000;
  if (argument.count() > 2) aura_shadow_length = argument[2];
  return 0;
}

KW_SCRIPT(Aura_Shadow_Caster_Poly_Init) {
  aura_shadow_points = 0;
  aura_shadow_length = 100000;
  if (argument.count() > 0) aura_shadow_length = argument[0];
  return 0;
}

KW_SCRIPT(Aura_Shadow_Caster_Poly_Add_Point) {
  const Value n = aura_shadow_points;
  SetPoint(n, argument.at(0), argument.at(1));
  aura_shadow_points = n + Value(1);
  return 0;
}

KW_SCRIPT(Aura_Shadow_Caster_Rect_Init) {
  const Value w = argument.at(0);
  const Value h = argument.at(1);
  SetQuad(-w, -h, w, h);
  aura_shadow_length = 100000;
  if (argument.count() > 2) aura_shadow_length = argument[2];
  return 0;
}

KW_SCRIPT(Aura_Shadow_Caster_Rotate) {
  const Value angle = argument.at(0);
  for (Value i = 0; i < aura_shadow_points; ++i) {
    const Value direction = aura_shadow_xydir[i] + angle;
    aura_shadow_x[i] = lengthdir_x(aura_shadow_xylen[i], direction);
    aura_shadow_y[i] = lengthdir_y(aura_shadow_xylen[i], direction);
  }
  return 0;
}

}  // namespace xyl

// The box form of the light shadow casters: the instance's collision box at this moment becomes its
// outline, as offsets from its position, so the outline moves with the instance but keeps its shape.
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(aura_shadow_points, aura_shadow_x, aura_shadow_y, aura_shadow_xylen, aura_shadow_xydir,
                 aura_shadow_length);
KW_BUILTIN_VARS(x, y, bbox_left, bbox_top, bbox_right, bbox_bottom);
KW_FUNCTIONS(point_distance, point_direction);

KW_SCRIPT(Aura_Shadow_Caster_Box_Init) {
  aura_shadow_points = 4;
  // Right and bottom are the last covered pixel: the outline runs along its outer edge.
  const Value left = bbox_left - x;
  const Value top = bbox_top - y;
  const Value right = bbox_right + Value(1) - x;
  const Value bottom = bbox_bottom + Value(1) - y;
  const Value xs[4] = {left, right, right, left};
  const Value ys[4] = {top, top, bottom, bottom};
  for (int i = 0; i < 4; ++i) {
    aura_shadow_x[i] = xs[i];
    aura_shadow_y[i] = ys[i];
    aura_shadow_xylen[i] = point_distance(0, 0, xs[i], ys[i]);
    aura_shadow_xydir[i] = point_direction(0, 0, xs[i], ys[i]);
  }
  aura_shadow_length = 100000;
  if (argument.count() > 0) aura_shadow_length = argument[0];
  return 0;
}

}  // namespace xyl

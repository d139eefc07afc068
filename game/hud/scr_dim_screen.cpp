// scr_dim_screen: one fade step of a black veil over the picture. The global dim_alpha carries
// the veil's strength from call to call, unclamped; the drawn alpha stays within 0..1 and is left
// at 1.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(dim_alpha);
KW_INSTANCE_VARS(dim_speed, v_width, v_height);
KW_FUNCTIONS(draw_set_alpha, draw_rectangle_color);

KW_SCRIPT(scr_dim_screen) {
  dim_speed = argument[0];
  v_width = 3000;
  v_height = 3000;
  global::dim_alpha += dim_speed;
  draw_set_alpha(global::dim_alpha);
  draw_rectangle_color(0, 0, v_width, v_height, 0, 0, 0, 0, 0);
  draw_set_alpha(1);
  return 0;
}

}  // namespace xyl

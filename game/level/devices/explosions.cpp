// obj_explosion and obj_explosion_missile, the visual blasts: a fast animation with a fading light
// that goes with it; the mine's blast also draws four turning electric bolts. Neither deals damage.
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(rotate_index, _light, lightning_scale);
KW_BUILTIN_VARS(x, y, depth, image_speed, image_alpha, image_index, image_number, image_xscale);
KW_FUNCTIONS(instance_create_layer, instance_exists, instance_destroy, lengthdir_x, lengthdir_y, draw_self);
KW_SCRIPTS(scr_draw_lightning);
KW_OBJECTS(obj_Aura_Fast_Light_Mine);

namespace {

void blast_create() {
  image_speed = 4;
  rotate_index = 0;
  _light = instance_create_layer(x, y, "lights_small", obj_Aura_Fast_Light_Mine);
}

// The light may have gone with its layer; its built-in is touched only while it is there.
void blast_step() {
  depth = -y;
  if (instance_exists(_light)) image_alpha.of(_light) = image_alpha.of(_light).get() - Value(0.025);
}

void blast_end() {
  instance_destroy(_light);
  instance_destroy();
}

}  // namespace

KW_EVENT(obj_explosion, Create_0) {
  blast_create();
  lightning_scale = 25;
}

KW_EVENT(obj_explosion, Step_0) { blast_step(); }

KW_EVENT(obj_explosion, Other_7) { blast_end(); }

KW_EVENT(obj_explosion, Draw_0) {
  const Value alpha = image_index > image_number / Value(1.5) ? Value(1) - image_index / image_number : Value(1);
  const Value r = image_xscale * lightning_scale;
  const double offsets[8] = {0, 180, 45, 225, 90, 270, 135, 315};
  Value px[8];
  Value py[8];
  for (int k = 0; k < 8; ++k) {
    const Value angle = rotate_index + Value(offsets[k]);
    px[k] = x + lengthdir_x(r, angle);
    py[k] = y + lengthdir_y(r, angle);
  }
  rotate_index += 4;
  for (int k = 0; k < 8; k += 2) scr_draw_lightning(px[k], py[k], px[k + 1], py[k + 1], 1, 10, 2, 10, 3, 1, alpha);
  draw_self();
}

KW_EVENT(obj_explosion_missile, Create_0) { blast_create(); }

KW_EVENT(obj_explosion_missile, Step_0) { blast_step(); }

KW_EVENT(obj_explosion_missile, Other_7) { blast_end(); }

}  // namespace xyl

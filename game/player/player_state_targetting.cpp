// State 6, scr_targetting_state: the character holds still while an ability is aimed; while Ziv
// is in the game it shows the aiming pose of `charge_sprite_angle`.
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(charge_sprite_angle);
KW_BUILTIN_VARS(image_speed, speed, sprite_index);
KW_FUNCTIONS(instance_exists);
KW_OBJECTS(obj_ziv);

KW_SCRIPT(scr_targetting_state) {
  image_speed = 0;
  speed = 0;
  if (instance_exists(obj_ziv)) {
    const Value a = charge_sprite_angle;
    if (a >= 70 && a < 110) sprite_index = 263;
    if (a >= 110 && a < 250) sprite_index = 264;
    if (a >= 250 && a < 290) sprite_index = 265;
    if ((a >= 290 && a < 360) || (a < 70 && a >= 0)) sprite_index = 262;
  }
  return 0;
}

}  // namespace xyl

// The wall check of the movement engines: run after the step's speeds are set, it cuts them so
// that the instance motion cannot carry the instance into a solid instance. A blocked axis moves up
// to contact and loses its speed; the other axis keeps sliding.
#include "game/framework/GameCode.h"

namespace xyl {

KW_BUILTIN_VARS(x, y, hspeed, vspeed);
KW_FUNCTIONS(place_free, move_contact_solid);

KW_SCRIPT(scr_check_collisions) {
  if (hspeed != 0 && !place_free(x + hspeed, y)) {
    if (hspeed > 0) move_contact_solid(0, hspeed);
    if (hspeed < 0) move_contact_solid(180, -hspeed);
    hspeed = 0;
  }
  // The diagonal target: a corner that only the diagonal meets stops the vertical motion.
  if (vspeed != 0 && !place_free(x + hspeed, y + vspeed)) {
    if (vspeed > 0) move_contact_solid(270, vspeed);
    if (vspeed < 0) move_contact_solid(90, -vspeed);
    vspeed = 0;
  }
  return 0;
}

}  // namespace xyl

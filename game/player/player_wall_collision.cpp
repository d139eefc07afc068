// The wall check of the movement engines: run after the step's speeds are set, it cuts them so
// that the instance motion cannot carry the instance into a solid instance. A blocked axis moves up
// to contact and loses its speed; the other axis keeps sliding.
#include "game/framework/GameCode.h"

namespace xyl {

KW_BUILTIN_VARS(x, y, hspeed, vspeed);
KW_FUNCTIONS(place_free, move_contact_solid);

namespace {

// A horizontal motion that would run into a solid instance moves up to contact and stops.
void stop_horizontal_at_wall() {
  if (hspeed == 0 || place_free(x + hspeed, y)) return;
  if (hspeed > 0) move_contact_solid(0, hspeed);
  if (hspeed < 0) move_contact_solid(180, -hspeed);
  hspeed = 0;
}

}  // namespace

KW_SCRIPT(scr_check_collisions) {
  stop_horizontal_at_wall();
  // The diagonal target: a corner that only the diagonal meets stops the vertical motion.
  if (vspeed != 0 && !place_free(x + hspeed, y + vspeed)) {
    if (vspeed > 0) move_contact_solid(270, vspeed);
    if (vspeed < 0) move_contact_solid(90, -vspeed);
    vspeed = 0;
    // At an outer corner the vertical move may have carried the instance beside the block, where
    // the horizontal motion kept from the first test would run into it: that axis stops at contact
    // as well, so the step never ends inside the block.
    stop_horizontal_at_wall();
  }
  return 0;
}

}  // namespace xyl

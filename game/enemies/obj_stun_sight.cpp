// obj_stun_sight: the spot where a guard was stunned, left there for as long as the stun lasts (its
// maker sets alarm 0). It hides in shadow and smoke as the player does, so other guards notice a
// stunned colleague at the same shortened ranges.
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(hidden, invisible, in_smoke);
KW_BUILTIN_VARS(x, y);
KW_FUNCTIONS(instance_exists, place_meeting, instance_destroy);
KW_SCRIPTS(scr_check_hidden);
KW_OBJECTS(obj_smoke_new);

KW_EVENT(obj_stun_sight, Create_0) {
  hidden = 0;
  invisible = 0;
}

KW_EVENT(obj_stun_sight, Step_1) {
  if (instance_exists(obj_smoke_new)) {
    in_smoke = place_meeting(x, y, obj_smoke_new) == 1 ? 1 : 0;
  } else {
    in_smoke = 0;
  }
}

KW_EVENT(obj_stun_sight, Step_0) { scr_check_hidden(); }

KW_EVENT(obj_stun_sight, Alarm_0) { instance_destroy(); }

}  // namespace xyl

// Stand-ins for the level-flow scripts, until the level flow is built: each only requests the
// next room in the room order, the part of their work the fade and the cards rely on. Committing
// the room or level (objective grids, statistics, blood, health and energy) is the level flow's.
#include "game/framework/GameCode.h"

namespace xyl {

KW_FUNCTIONS(room_goto_next);

KW_SCRIPT(scr_next_level) {
  room_goto_next();
  return 0;
}

KW_SCRIPT(scr_next_room) {
  room_goto_next();
  return 0;
}

}  // namespace xyl

// The timers and the reload end that the three characters share.
#include "game/player/CharacterTimers.h"

#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(reloading, ammo_diff, ammo_clip, ammo_clip_size, ammo_capacity);
KW_BUILTIN_VARS(alarm);
KW_FUNCTIONS(min);

void character_hold_alarms(std::initializer_list<int> alarms) {
  for (int n : alarms) {
    if (alarm[n] > 0) alarm[n] = alarm[n] + 1;
  }
}

void character_reload_complete() {
  reloading = 0;
  ammo_diff = ammo_clip_size - ammo_clip;
  // Both moves use the spare count from before the move.
  const Value moved = min(ammo_diff, ammo_capacity);
  ammo_clip = ammo_clip + moved;
  ammo_capacity = ammo_capacity - moved;
}

}  // namespace xyl

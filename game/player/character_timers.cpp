// The timers, the reload end and the speed trail that the characters share.
#include "game/player/CharacterTimers.h"

#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(reloading, ammo_diff, ammo_clip, ammo_clip_size, ammo_capacity, stim_speed, speed_mult);
KW_BUILTIN_VARS(x, y, alarm, sprite_index, image_index, image_blend);
KW_FUNCTIONS(min, instance_create_depth);
KW_OBJECTS(obj_blur_effect);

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

void character_speed_trail() {
  if (stim_speed > 1 || speed_mult > 1) {
    const Value copy = instance_create_depth(x, y, 0, obj_blur_effect);
    sprite_index.of(copy) = sprite_index;
    image_index.of(copy) = image_index;
    image_blend.of(copy) = image_blend;
  }
}

}  // namespace xyl

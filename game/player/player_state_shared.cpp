// The player's states' standing-sprite facing tests.
#include "game/player/PlayerStateShared.h"

#include "game/framework/GameCode.h"

namespace xyl {

// Sprites are matched by position, so the facing survives a change of animation: entry k of a
// source list becomes entry k of the target list.
KW_INSTANCE_VARS(stim, sprite_list_walk, sprite_list_run, sprite_list_base_shoot, sprite_list_run_shoot,
                 sprite_list_base_melee, sprite_list_walk_melee, sprite_list_idle, sprite_list_stim);
KW_BUILTIN_VARS(hspeed, vspeed, sprite_index);
KW_FUNCTIONS(ds_list_find_value);

Value player_state_standing_sprite(Value sprite, std::initializer_list<Value> lists, const Value& target,
                                   bool with_medkit) {
  for (int k = 0; k < 4; ++k) {
    // The medkit start sprite counts as entry 3, the one the walking lists use for down.
    bool found = with_medkit && k == 3 && sprite == kMedkitStartSprite;
    for (const Value& list : lists) {
      if (found) break;
      found = sprite == ds_list_find_value(list, k);
    }
    // Later passes test the replaced sprite, so a target entry should not recur at a higher index
    // in a source list.
    if (found) sprite = ds_list_find_value(target, k);
  }
  return sprite;
}

void player_state_stim_standing() {
  if (stim == 1 && vspeed == 0 && hspeed == 0) {
    sprite_index = player_state_standing_sprite(
        sprite_index,
        {sprite_list_walk, sprite_list_run, sprite_list_base_shoot, sprite_list_run_shoot, sprite_list_base_melee,
         sprite_list_walk_melee, sprite_list_idle},
        sprite_list_stim, false);
  }
}

}  // namespace xyl

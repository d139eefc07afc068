#pragma once
// What the player's states share beyond the movement engines: the facing tests that turn a shown
// sprite into the matching sprite of another list.
#include <initializer_list>

#include "game/framework/Value.h"

namespace xyl {

// Sprite asset 80 (Dodor's medkit start) counts as a sprite facing down.
inline constexpr int kMedkitStartSprite = 80;

// For facing k = 0..3 in order: when `sprite` is entry k of any of `lists` (for k = 3 also when it
// is sprite asset 80 and `with_medkit` holds), it becomes entry k of `target`. Each test sees the
// sprite the one before it left. Returns the sprite that results.
Value player_state_standing_sprite(Value sprite, std::initializer_list<Value> lists, const Value& target,
                                   bool with_medkit);

// On self, standing still under the stim: a walking, running, shooting, melee or idle sprite
// becomes the stim sprite of its facing.
void player_state_stim_standing();

}  // namespace xyl

#pragma once
// What the full-screen cards share: the frame every card draws in (its own surface, cleared each
// frame, drawn stretched over the GUI layer one column wider than AppWidth), the full sound volume
// the title cards start with and the fade to black that ends a card. Each runs with the card as
// self.
#include "game/framework/Value.h"

namespace xyl {

// Rebuilds menu_surface at gui_width x gui_height, sets it as the target and clears it.
void card_begin_surface();
// Resets the target and draws the surface stretched to AppWidth + 1 by AppHeight.
void card_present_surface();
// Clean Up: pops a target that is still set, then frees the surface when it exists.
void card_free_surface();

// The sound effects at full volume, whatever fade the previous room left pending.
void card_full_sound_volume();
// A fade to black (obj_dim) that leaves the music alone and then goes to `next_location`.
void card_fade_to(const Value& next_location);

}  // namespace xyl

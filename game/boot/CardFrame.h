#pragma once
// The frame every full-screen card draws in: its own surface, cleared each frame, drawn stretched
// over the GUI layer one column wider than AppWidth. Each runs with the card as self.

namespace xyl {

// Rebuilds menu_surface at gui_width x gui_height, sets it as the target and clears it.
void card_begin_surface();
// Resets the target and draws the surface stretched to AppWidth + 1 by AppHeight.
void card_present_surface();
// Clean Up: pops a target that is still set, then frees the surface when it exists.
void card_free_surface();

}  // namespace xyl

#pragma once
// What the level stairs and the room stairs share (stairs_level.cpp): the climb and its fade, the
// drawing, the step back of a refused character, and the filling of a refusal's message box.

#include "game/framework/Value.h"

namespace xyl::stairs_steps {

// Every player character climbs: the stairs state.
void climb();
// Every player character is put 2 pixels below the first one, off the stairs.
void step_back();
// In the box (self): a new, empty `message_list` that goes with the box.
void new_box_list();
// In the box (self): element 0 of its `message_item` goes onto its `message_list` and becomes the
// message shown, and the HUD parts a box hides are hidden.
void fill_box();
// The fade to black at the stairs (self), with the stairs' dim flags and alarm time; returned so
// that a kind of stairs can hand the fade more.
Value start_fade();
// Step: drawn over nearly everything. End Step: the blank cursor while the transition runs.
void keep_on_top();
void hide_cursor_while_leaving();

}  // namespace xyl::stairs_steps

#pragma once
// Opening a message box for an object that shows its own lines (the message-box doodads, Ziv's
// terminal, the datapads): the box stands at the player, takes the object's own list (not a copy)
// and its lines by position, shows the first and hides the HUD while it is open.
#include "game/framework/Value.h"

namespace xyl {

// Made as the running instance, which holds `message_list`, `message_item`, `portrait_name` and
// `portrait_sprite`; `unhide` goes to the box's `unhide_ui`. Returns the box's id.
Value open_own_message_box(const Value& unhide);

// The reach outline of interactable props: the golden outline around the instance's own sprite
// while `draw_outline` is 1; the shader is reset whether or not it was started.
void draw_with_reach_outline();

// The conversation figures' camera framing (while `create_snap` is 1 and a player exists): one
// anchor at the midpoint of the two bodies, and every player camera pinned there.
void doodad_frame_camera();

}  // namespace xyl

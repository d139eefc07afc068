#pragma once
// What the two aimed e abilities (Dodor's targeting, Ziv's charge) share: the presses that start,
// fire and launch an aim, and the players' state once an aim is over.

namespace xyl {

// The e ability pressed this step, on its key or mouse button or as input player 0's action.
bool aim_e_pressed();
// The melee pressed this step, on its key or mouse button or as input player 0's action.
bool aim_melee_pressed();
// Back to walking or sneaking, as the aim found the players; any other state sneaks. Nothing
// while no player is there.
void aim_restore_player_state();

}  // namespace xyl

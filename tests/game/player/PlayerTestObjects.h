#pragma once
// Shared by the players' test characters.

namespace xyl {

// Sets what the player step's action blocks read on self: no bullets, no energy for a grenade,
// idle attack animations.
void player_test_idle_actions();

}  // namespace xyl

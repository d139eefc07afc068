// The blocks of the player's Step that come after the menus: shooting and reloading, the grenade,
// interaction, melee, sneaking, footsteps, the attack-animation counters and the light position.
// Not built yet: each does nothing until its own file replaces this one.
#include "game/player/PlayerStep.h"

namespace xyl {

void player_shoot_block() {}
void player_grenade_block() {}
void player_interact_block() {}
void player_melee_block() {}
void player_sneak_block() {}
void player_footstep_block() {}
void player_attack_counter_block() {}
void player_light_position_block() {}

}  // namespace xyl

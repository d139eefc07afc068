#pragma once
// The attacks of the ranged guards and of the robots, run by the attack state
// (scr_enemy_attack_state_list) with the enemy as self. Each answers true when it ended the step
// early (the enemy lost sight of the player and went back to the chase), so the state does not
// count that step.

namespace xyl {

bool enemy_attack_ranged();            // the human ranged guards' gunfire
bool enemy_attack_bigbot_missile();    // the big robot's missiles
bool enemy_attack_spiderbot_ranged();  // the ranged spider robot's gunfire
bool enemy_attack_spiderbot_melee();   // the melee robot's shock bolt

}  // namespace xyl

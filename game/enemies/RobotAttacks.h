#pragma once
// The robots' branches of the attack state (`scr_enemy_attack_state_list`), each run with the
// robot as self in every step of state 36, after the common frame has cleared `see_time`. Each
// answers false when the robot lost sight of the player and the step ended at once (state 35,
// `has_shot` 0): the common frame then leaves `attack_steps` as it is.
namespace xyl {

// obj_bot_big ("spiderbot_ranged", `character` "bigbot"): missile volleys from a one-charge clip.
bool bot_big_attack();
// obj_bot_ranged ("spiderbot_ranged", any other `character`): bullet volleys from its clip.
bool bot_ranged_attack();
// obj_bot_melee ("spiderbot_melee"): a slow stunning bolt set down on the player.
bool bot_melee_attack();

}  // namespace xyl

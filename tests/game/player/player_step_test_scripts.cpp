// Test scripts of the player step's action blocks: one block run alone in self (the key flags are
// then the test's own) and a counter that stands in for the grenade trigger.
#include <string>

#include "game/player/PlayerStep.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(test_grenade_triggers);

KW_SCRIPT(player_test_run_block) {
  const std::string block = argument[0].text();
  if (block == "shoot") player_shoot_block();
  if (block == "grenade") player_grenade_block();
  if (block == "interact") player_interact_block();
  if (block == "melee") player_melee_block();
  if (block == "sneak") player_sneak_block();
  if (block == "footstep") player_footstep_block();
  if (block == "counter") player_attack_counter_block();
  if (block == "light") player_light_position_block();
  return 0;
}

// Takes the place of the grenade trigger while a test runs: counts calls.
KW_SCRIPT(player_test_trigger_grenade) {
  global::test_grenade_triggers += 1;
  return 0;
}

// Does nothing: what a call of a script that the game does not have yet does.
KW_SCRIPT(player_test_nothing) { return 0; }

}  // namespace xyl

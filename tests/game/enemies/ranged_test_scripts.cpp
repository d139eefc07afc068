// Test scripts that stand in for the neighbours' scripts the ranged guards call: the player's
// hitbox centre comes from two globals, and each noise is handed to a recorded stand-in built-in.
// Also the guards' gunfire as a script of the test game, and a reader of an instance's alarm.
#include "game/enemies/EnemyAttackSections.h"
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(ranged_test_px, ranged_test_py);
KW_INSTANCE_VARS(px, py);
KW_FUNCTIONS(ranged_test_noise);
KW_BUILTIN_VARS(alarm);

KW_SCRIPT(ranged_test_find_player_hitbox) {
  px = global::ranged_test_px;
  py = global::ranged_test_py;
  return 0;
}

KW_SCRIPT(ranged_test_create_sound) {
  ranged_test_noise(argument[0], argument[1], argument[2], argument[3], argument[4], argument[5], argument[6]);
  return 0;
}

KW_SCRIPT(ranged_test_gunfire) { return enemy_attack_ranged(); }

KW_SCRIPT(ranged_test_alarm) { return alarm[argument[0]]; }

}  // namespace xyl

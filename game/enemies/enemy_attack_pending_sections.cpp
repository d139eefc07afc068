// The ranged guards' and the robots' attacks are not built yet: until they are, an enemy of those
// kinds in the attack state does nothing but what every kind shares. Their own files replace this.
#include "game/enemies/EnemyAttackSections.h"

namespace xyl {

bool enemy_attack_ranged() { return false; }
bool enemy_attack_bigbot_missile() { return false; }
bool enemy_attack_spiderbot_ranged() { return false; }
bool enemy_attack_spiderbot_melee() { return false; }

}  // namespace xyl

// The ranged guards' gunfire is not built yet: until it is, a ranged guard in the attack state
// does nothing but what every kind shares. Its own file replaces this.
#include "game/enemies/EnemyAttackSections.h"

namespace xyl {

bool enemy_attack_ranged() { return false; }

}  // namespace xyl

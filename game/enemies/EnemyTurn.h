#pragma once
// The smooth turn of an enemy's facing towards a target direction.
#include "game/framework/Value.h"

namespace xyl {

// The facing after one step of turning by `rate` x sin(target - facing): slow near the target and
// near a half turn, fastest at a right angle, always the shorter way. While the target is
// `tolerance` degrees or more away and the sine still rounds to 0 (straight behind), the facing
// creeps by a hair instead, so the turn starts slowly rather than never.
Value enemy_turn_step(const Value& facing, const Value& target, const Value& rate, const Value& tolerance);

}  // namespace xyl

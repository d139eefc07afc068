#pragma once
// The random near-white tint that the placed light pools and three of the square fast lights take,
// so that two pools of the same object differ slightly.
#include "game/framework/Value.h"

namespace xyl {

// Each channel a whole number from 240 to 254, drawn blue first, then green, then red.
Value aura_near_white_tint();

}  // namespace xyl

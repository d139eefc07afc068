#pragma once
// What the three characters' Create events share: their lists, the talent-grid rule and the
// animation timings that talents recompute.
#include <initializer_list>

#include "game/framework/Value.h"

namespace xyl {

// A new ds list filled in order (sprite or sound indices).
Value character_new_list(std::initializer_list<int> entries);
// A talent cell (column, tree) counts as bought when it holds 1.
bool character_talent_bought(const Value& grid, int column, int tree);
// Self's shooting timing from its bullet_cooldown_def.
void character_shoot_timing();
// Self's melee_sprite_duration from its swing speed.
void character_melee_duration();
// Self's hitbox, made under it and given self as creator.
void character_make_hitbox();

}  // namespace xyl

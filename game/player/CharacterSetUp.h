#pragma once
// What the three characters' Create events share: their lists, the talent-grid rule, the talents
// and the animation timings that talents recompute.
#include <initializer_list>

#include "game/framework/Value.h"
#include "game/framework/Variables.h"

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

// A talent of one tree in two ranks, the cells (rank_two, tree) and (rank_one, tree) of the talent
// grid a global holds (read at each test): the second rank replaces the first.
struct CharacterTalent {
  const GlobalVariable& grid;
  int rank_two;
  int rank_one;
  int tree;
};

// What each talent gives self, the second rank's share before the first's: a longer melee stun
// (20 or 10 steps), a faster swing (20% or 10%), faster sneaking (1.2 or 1.1 times) and walking
// (1.1 or 1.05 times), a slower perception by the guards (0.8 or 0.9), a shorter reload (50% or
// 25%), a faster fire rate (20% or 10%), more hit points (10 or 5) and more energy (2 or 1).
void character_talent_melee_stun(const CharacterTalent& talent);
void character_talent_swing_speed(const CharacterTalent& talent);
void character_talent_stealth_speed(const CharacterTalent& talent);
void character_talent_walk_speed(const CharacterTalent& talent);
void character_talent_perception(const CharacterTalent& talent);
void character_talent_reload(const CharacterTalent& talent);
void character_talent_fire_rate(const CharacterTalent& talent);
void character_talent_health(const CharacterTalent& talent);
void character_talent_energy(const CharacterTalent& talent);

}  // namespace xyl

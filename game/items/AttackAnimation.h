#pragma once
// What the melee swing, grenade throw and shooting animations share: the facing of the attack, the
// legs sprite with its playback direction, the bob looked up by legs frame, the hit tint of the
// upper body or arm, and the damage volume of a swing. Each runs with the drawing player as self.
#include "game/framework/Value.h"

namespace xyl {

// A legs-frame table: the bob (or shift) for legs frames 0 to 7; kUnlisted where the table names none.
inline constexpr double kUnlisted = 1e300;
using LegsTable = double[8];

enum AttackFacing { kFacingRight = 0, kFacingUp = 1, kFacingLeft = 2, kFacingDown = 3 };

// The facing of `attack_angle`: at least 315 or at most 45 is right, below 135 up, below 225 left.
int attack_anim_facing();
// Sets the legs sprite from entry f of the moving list (backwards when backing off) or, standing,
// of the standing list; true when standing.
bool attack_anim_legs(int facing, const Value& movingList, const Value& standingList);
// hspeed or vspeed not 0.
bool attack_anim_moving();
// The table's value for the current legs frame; `value` is left as it is for a frame not listed.
void attack_anim_bob(const LegsTable& table, Value* value);
// Selects the hit-flash shader while `hit`, else the after-flash one while `hit_after`.
void attack_anim_hit_tint();
// A sprite or frame as the draw takes it: truncated to a whole number.
Value attack_anim_whole(const Value& v);
// The strike's damage volume, once per swing from the first swing frame above 0.
void melee_anim_damage_volume(const Value& swingFrame);

}  // namespace xyl

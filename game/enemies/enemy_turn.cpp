// The smooth turn of an enemy's facing (see EnemyTurn.h).
#include "game/enemies/EnemyTurn.h"
#include "game/framework/GameCode.h"

namespace xyl {

KW_FUNCTIONS(sin, degtorad, abs, angle_difference);

namespace {

constexpr double kCreepDegrees = 0.00001;  // turn per step while its sine rounds to 0

}  // namespace

Value enemy_turn_step(const Value& facing, const Value& target, const Value& rate, const Value& tolerance) {
  const Value turn = rate * sin(degtorad(target - facing));
  const bool stuck = turn.real() == 0 && !(abs(angle_difference(facing, target)) < tolerance);
  return facing + (stuck ? Value(kCreepDegrees) : turn);
}

}  // namespace xyl

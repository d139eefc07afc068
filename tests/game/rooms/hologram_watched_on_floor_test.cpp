// Vudodu's hologram on her mission floor of the generated game, set down in front of a guard on its
// round: the guard stops to watch it, still patrolling, and once the hologram has faded it walks the
// same round on from where it stood, neither left staring nor sent off hunting.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace hologram_watched_on_floor_test {

constexpr double kPatrolState = 33;

class HologramWatchedOnFloor : public EveryGeneratedRoom {};

TEST_F(HologramWatchedOnFloor, AGuardWatchesItAndWalksItsRoundOnOnceItHasFaded) {
  const FixedRandomizeClock fixedClock;  // the guard's draws the same in every run
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(Enter(game.Call("asset_get_index", {"rm_9_1"}).int32()));
  game.Step(4);
  ASSERT_EQ(game.Instances("obj_spider").size(), 1u);
  CInstance* guard = GuardOnItsRound();
  ASSERT_NE(guard, nullptr);
  const double round = Var(guard, "path_index");
  const double facing = Var(guard, "move_angle") * std::numbers::pi / 180;
  ASSERT_NE(game.Create("obj_holo", guard->x + 50 * std::cos(facing), guard->y - 50 * std::sin(facing)), nullptr);

  int steps = 0;
  for (; steps < 300 && Var(guard, "perceive_holo") == 0; ++steps) game.Step();
  ASSERT_EQ(Var(guard, "perceive_holo"), 1) << "it noticed the hologram in front of it";
  const double heldX = guard->x, heldY = guard->y;
  game.Step(10);
  EXPECT_EQ(Var(guard, "state"), kPatrolState);
  EXPECT_EQ(Var(guard, "perceive_holo"), 1);
  EXPECT_DOUBLE_EQ(guard->x, heldX) << "it stands watching";
  EXPECT_DOUBLE_EQ(guard->y, heldY);

  for (steps = 0; steps < 900 && !game.Instances("obj_holo").empty(); ++steps) game.Step();
  ASSERT_TRUE(game.Instances("obj_holo").empty()) << "the hologram faded";
  EXPECT_EQ(Var(guard, "perceive_holo"), 0);
  EXPECT_EQ(Var(guard, "holo_sound"), 0);
  for (steps = 0; steps < 60 && Var(guard, "holo_rotate") == 1; ++steps) game.Step();
  EXPECT_EQ(Var(guard, "holo_rotate"), 0) << "it has turned back the way it faced";
  const double fromX = guard->x, fromY = guard->y;
  game.Step(30);
  EXPECT_EQ(Var(guard, "state"), kPatrolState) << "it is not hunting anyone";
  EXPECT_EQ(Var(guard, "path_index"), round) << "the same round";
  EXPECT_NEAR(Var(guard, "path_speed"), Var(guard, "move_speed_def") / 3, 1e-6) << "at its calm pace";
  EXPECT_GT(std::abs(guard->x - fromX) + std::abs(guard->y - fromY), 5) << "it walks on";
  Collect("rm_9_1");
  EXPECT_EQ(failures_, "");
}

}  // namespace hologram_watched_on_floor_test
}  // namespace xyl::test

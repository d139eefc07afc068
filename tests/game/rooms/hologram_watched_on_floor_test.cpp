// Vudodu's hologram on her mission floor of the generated game, set down in front of a guard on its
// round: the guard stops to watch it, still patrolling, and once the hologram has faded it walks the
// same round on from where it stood, neither left staring nor sent off hunting. A guard on its way
// to search a spot gives up the walk to watch it, and searches where it stands once it has faded.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace hologram_watched_on_floor_test {

constexpr double kPatrolState = 33;
constexpr double kSearchState = 34;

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

// A guard on its way to search a spot, with the hologram set down in its path: it gives up the walk
// to watch it, and once the hologram has faded it searches where it stands rather than staring on.
TEST_F(HologramWatchedOnFloor, AGuardOnItsWayToSearchWatchesItAndSearchesOnceItHasFaded) {
  const FixedRandomizeClock fixedClock;
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(EnterEmptied("rm_9_1"));
  CInstance* player = Player();
  ASSERT_NE(player, nullptr);
  game.Set(player, "hp", 100000);
  // Above the player's start and looking right; sent to a spot 300 pixels on. She is far off,
  // where the guard cannot see her whichever way the hologram turns it.
  CInstance* guard = game.Create("obj_enemy_melee_t1_thug", player->x, player->y - 100);
  ASSERT_NE(guard, nullptr);
  player->x = -2000;
  player->y = -2000;
  game.Step(3);
  game.Set(guard, "move_angle", 0);
  game.Set(guard, "investigate_x", guard->x + 300);
  game.Set(guard, "investigate_y", guard->y);
  game.RunScript("scr_investigate", {}, guard);
  game.Set(guard, "investigating", 1);
  game.Set(guard, "state", kSearchState);
  game.Step();
  ASSERT_NE(Var(guard, "path_index"), -1) << "on its way";
  const double facing = Var(guard, "move_angle") * std::numbers::pi / 180;
  ASSERT_NE(game.Create("obj_holo", guard->x + 120 * std::cos(facing), guard->y - 120 * std::sin(facing)), nullptr);

  int steps = 0;
  for (; steps < 300 && Var(guard, "perceive_holo") == 0; ++steps) game.Step();
  ASSERT_EQ(Var(guard, "perceive_holo"), 1) << "it noticed the hologram in its path";
  EXPECT_EQ(Var(guard, "state"), kSearchState);
  EXPECT_EQ(Var(guard, "investigating"), 0) << "the walk is given up";
  const double heldX = guard->x, heldY = guard->y;
  game.Step(10);
  EXPECT_DOUBLE_EQ(guard->x, heldX) << "it stands watching";
  EXPECT_DOUBLE_EQ(guard->y, heldY);

  for (steps = 0; steps < 900 && !game.Instances("obj_holo").empty(); ++steps) game.Step();
  ASSERT_TRUE(game.Instances("obj_holo").empty()) << "the hologram faded";
  EXPECT_EQ(Var(guard, "perceive_holo"), 0);
  bool looked = false;
  for (steps = 0; steps < 400 && !looked && Var(guard, "state") == kSearchState; ++steps) {
    game.Step();
    looked = Var(guard, "move_angle_temp_flag") == 1 || Var(guard, "set_inv_path") == 1;
  }
  EXPECT_TRUE(looked) << "it searches on";
  EXPECT_EQ(Var(guard, "state"), kSearchState) << "it is not hunting anyone";
  Collect("rm_9_1");
  EXPECT_EQ(failures_, "");
}

}  // namespace hologram_watched_on_floor_test
}  // namespace xyl::test

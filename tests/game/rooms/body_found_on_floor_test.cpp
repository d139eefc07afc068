// A guard's body on a mission floor of the generated game, lying in front of another guard on its
// round: the watcher grows suspicious, leaves its round for the body with a question mark, walks
// there and, once by it, searches the ground around it, spot after spot.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace body_found_on_floor_test {

constexpr double kPatrolState = 33;
constexpr double kInvestigateState = 34;
constexpr double kArrival = 35;  // how near the point a guard counts as there

class BodyFoundOnFloor : public EveryGeneratedRoom {};

TEST_F(BodyFoundOnFloor, AGuardLeavesItsRoundForABodyInViewAndSearchesBesideIt) {
  const FixedRandomizeClock fixedClock;  // the guard's search legs the same in every run
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(Enter(game.Call("asset_get_index", {"rm_9_1"}).int32()));
  game.Step(4);
  CInstance* watcher = GuardOnItsRound();
  ASSERT_NE(watcher, nullptr);
  const double round = Var(watcher, "path_index");
  const double facing = Var(watcher, "move_angle") * std::numbers::pi / 180;
  // A guard that falls where the watcher is looking; it lies down before the watcher gets there.
  CInstance* fallen = game.Create("obj_enemy_melee_t1_thug", watcher->x + 90 * std::cos(facing),
                                  watcher->y - 90 * std::sin(facing));
  ASSERT_NE(fallen, nullptr);
  game.Set(fallen, "hp", 0);
  for (int i = 0; i < 120 && game.Instances("obj_body_controller").empty(); ++i) game.Step();
  ASSERT_EQ(game.Instances("obj_body_controller").size(), 1u);
  CInstance* body = game.Instances("obj_body_controller")[0];

  int steps = 0;
  for (; steps < 300 && Var(watcher, "state") == kPatrolState; ++steps) game.Step();
  ASSERT_EQ(Var(watcher, "state"), kInvestigateState) << "the body drew it off its round";
  EXPECT_EQ(Var(watcher, "investigating"), 1);
  EXPECT_NE(Var(watcher, "path_index"), round) << "on a walk of its own";
  EXPECT_DOUBLE_EQ(Var(watcher, "investigate_x"), body->x);
  EXPECT_DOUBLE_EQ(Var(watcher, "investigate_y"), body->y);
  EXPECT_FALSE(game.Instances("obj_question").empty());
  for (steps = 0; steps < 600 && Var(watcher, "investigating") == 1; ++steps) game.Step();
  const double left = std::hypot(watcher->x - body->x, watcher->y - body->y);
  EXPECT_EQ(Var(watcher, "investigating"), 0);
  EXPECT_LT(left, kArrival) << "it walked up to the body";
  // Each look-around picks a spot 30 to 80 pixels off on each axis (raising move_angle_temp_flag)
  // and walks a leg to it.
  int lookArounds = 0;
  for (steps = 0; steps < 1500 && Var(watcher, "state") == kInvestigateState; ++steps) {
    const double picking = Var(watcher, "move_angle_temp_flag");
    game.Step();
    if (picking == 0 && Var(watcher, "move_angle_temp_flag") == 1) ++lookArounds;
  }
  EXPECT_EQ(Var(watcher, "state"), kInvestigateState) << "it keeps searching";
  EXPECT_GE(lookArounds, 2);
  for (const char* offset : {"inv_x", "inv_y"}) {
    EXPECT_GE(std::abs(Var(watcher, offset)), 30) << offset;
    EXPECT_LE(std::abs(Var(watcher, offset)), 80) << offset;
  }
  Collect("rm_9_1");
  EXPECT_EQ(failures_, "");
}

}  // namespace body_found_on_floor_test
}  // namespace xyl::test

// A guard of a mission floor of the generated game that faces Dodor standing still: its suspicion
// fills one step at a time up to a cap that grows with his distance, from half a second close by
// to a second at the edge of its sight, and it turns on him the step the meter reaches the cap. In
// a shadow its sight is shorter: nearer than that it takes longer to turn, farther it never does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace guards_see_on_floor_test {

constexpr double kPatrolState = 33;
constexpr double kAggroState = 35;
constexpr double kFacingLeft = 180;

class GuardsSeeOnFloor : public EveryGeneratedRoom {};

TEST_F(GuardsSeeOnFloor, AGuardTurnsOnThePlayerOnceItsMeterReachesTheCapOfHisDistance) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  struct Case {
    double distance;
    bool inShadow;
    bool seen;
  };
  for (const Case c : {Case{40, false, true}, Case{90, false, true}, Case{120, false, true}, Case{170, false, true},
                       Case{40, true, true}, Case{90, true, true}, Case{120, true, false}, Case{170, true, false}}) {
    SCOPED_TRACE(testing::Message() << c.distance << (c.inShadow ? " pixels away in a shadow" : " pixels away"));
    ASSERT_NO_FATAL_FAILURE(EnterEmptied("rm_6_1"));
    CInstance* player = Player();
    ASSERT_NE(player, nullptr);
    game.Set(player, "hp", 100000);
    if (c.inShadow) {
      ASSERT_NE(game.Create("obj_shadow", player->x, player->y), nullptr);
      game.Step(3);
      ASSERT_EQ(Var(player, "hidden"), 1);
    }
    CInstance* guard = game.Create("obj_enemy_ranged_t1_thug", player->x + c.distance, player->y);
    ASSERT_NE(guard, nullptr);
    game.Set(guard, "move_angle", kFacingLeft);
    const double radius = Var(guard, c.inShadow ? "detection_rad_hidden_def" : "detection_rad_normal_def");
    const double most = Var(guard, "see_time_max"), least = Var(guard, "see_time_min");
    const double cap = std::clamp(most / radius * c.distance, least, most);
    int steps = 0;
    for (; steps < 240 && Var(guard, "state") == kPatrolState; ++steps) game.Step();
    if (!c.seen) {
      EXPECT_EQ(Var(guard, "state"), kPatrolState);
      EXPECT_EQ(Var(guard, "see_time"), 0);
      continue;
    }
    EXPECT_EQ(Var(guard, "state"), kAggroState);
    EXPECT_NEAR(Var(guard, "see_time_current"), cap, 1e-9);
    EXPECT_EQ(steps, std::ceil(cap)) << "one step of the meter a step";
    EXPECT_EQ(game.Instances("obj_exclamation").size(), 1u);
    EXPECT_EQ(game.LastError(), "");
  }
}

}  // namespace guards_see_on_floor_test
}  // namespace xyl::test

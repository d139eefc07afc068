// Vudodu's cloak on a mission floor of the generated game: a guard looking straight at her fills no
// suspicion while she is cloaked, the pause menu holds the cloak's timer, and once the cloak has run
// its time the same guard sees her.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace cloak_on_floor_test {

constexpr int kEscape = 27;

class CloakOnFloor : public EveryGeneratedRoom {};

TEST_F(CloakOnFloor, AGuardFacingHerSeesNothingUntilTheCloakHasRunItsTimeOutsideThePause) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(EnterEmptied("rm_8_1"));
  CInstance* vudodu = Player();
  ASSERT_NE(vudodu, nullptr);
  ASSERT_EQ(game.Instances("obj_spider").size(), 1u);
  game.Set(vudodu, "hp", 100000);
  // No gate, speech or dialogue of the floor's own gets in the way.
  ClearTheWay();
  game.Step();
  game.Set(vudodu, "allow_invis", 1);
  // The guard stands to her left and faces right, at her.
  CInstance* guard = game.Create("obj_enemy_melee_t1_thug", vudodu->x - 60, vudodu->y);
  ASSERT_NE(guard, nullptr);
  game.Set(vudodu, "x", vudodu->x + 60);
  ASSERT_EQ(Var(guard, "move_angle"), 0);

  Tap(game.Global("q_ability_keyboard").int32());
  ASSERT_EQ(Var(vudodu, "invisible"), 1);
  const double duration = Var(vudodu, "invisibility_duration");
  ASSERT_GT(duration, 60);
  int cloaked = 0;
  double meter = 0;
  auto run = [&](int steps) {
    for (int i = 0; i < steps && Var(vudodu, "invisible") == 1; ++i) {
      game.Step();
      ++cloaked;
      meter = std::max(meter, Var(guard, "see_time"));
    }
  };
  run(30);
  Tap(kEscape);
  ASSERT_EQ(game.Global("pause").real(), 1) << "the pause menu is open";
  const double held = vudodu->alarm[4];
  game.Step(120);
  EXPECT_EQ(vudodu->alarm[4], held) << "the cloak's timer stands still while paused";
  EXPECT_EQ(Var(vudodu, "invisible"), 1);
  Tap(kEscape);
  ASSERT_EQ(game.Global("pause").real(), 0) << "the pause menu is closed";
  run(static_cast<int>(duration) + 10);
  EXPECT_EQ(Var(vudodu, "invisible"), 0);
  EXPECT_NEAR(cloaked, duration - 2, 2) << "the cloak ran its own time, the paused steps left out";
  EXPECT_EQ(meter, 0) << "no suspicion while she was cloaked";
  EXPECT_EQ(vudodu->alarm[5], Var(vudodu, "invisibility_cooldown") - 1);
  game.Step(10);
  EXPECT_GT(Var(guard, "see_time"), 5) << "seen once the cloak is off";
  Collect("rm_8_1");
  EXPECT_EQ(failures_, "");
}

}  // namespace cloak_on_floor_test
}  // namespace xyl::test

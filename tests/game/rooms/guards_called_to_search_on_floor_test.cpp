// A guard of a mission floor of the generated game that finds a body calls the others: the noise
// of its search reaches every calm guard within its noise radius, and each one it reaches starts
// searching where it stands, with a question mark over it, without having seen anything. A guard
// farther off keeps its post, and so does one already hunting.
#include <gtest/gtest.h>

#include <cmath>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace guards_called_to_search_on_floor_test {

constexpr double kPatrolState = 33;
constexpr double kSearchState = 34;
constexpr double kAggroState = 35;
constexpr double kAttackState = 36;
constexpr double kFacingRight = 0;

class GuardsCalledToSearchOnFloor : public EveryGeneratedRoom {
 protected:
  // A guard that sees nothing at all: only what it hears can move it.
  CInstance* BlindGuard(double x, double y) {
    CInstance* guard = game.Create("obj_enemy_melee_t1_thug", x, y);
    if (guard == nullptr) return nullptr;
    Blind(guard);
    return guard;
  }
  bool Hostile(CInstance* guard) {
    const double s = Var(guard, "state");
    return s == kAggroState || s == kAttackState;
  }
  bool MarkedWithAQuestion(CInstance* guard) {
    for (CInstance* mark : game.Instances("obj_question")) {
      if (Var(mark, "create_id") == guard->id) return true;
    }
    return false;
  }
};

TEST_F(GuardsCalledToSearchOnFloor, AGuardThatFindsABodyCallsTheCalmGuardsInEarshotToSearch) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(EnterEmptied("rm_6_1"));
  CInstance* player = Player();
  ASSERT_NE(player, nullptr);
  game.Set(player, "hp", 100000);
  // The finder looks right, away from the player behind it, at a guard that falls 90 pixels off.
  CInstance* finder = game.Create("obj_enemy_melee_t1_thug", player->x + 60, player->y);
  ASSERT_NE(finder, nullptr);
  game.Set(finder, "move_angle", kFacingRight);
  const double earshot = Var(finder, "noise");
  CInstance* near = BlindGuard(finder->x, finder->y - earshot / 2);
  CInstance* far = BlindGuard(finder->x, finder->y + earshot + 40);
  CInstance* hunter = BlindGuard(finder->x - 30, finder->y - earshot / 2);
  ASSERT_NE(near, nullptr);
  ASSERT_NE(far, nullptr);
  ASSERT_NE(hunter, nullptr);
  game.Set(hunter, "state", kAggroState);
  CInstance* fallen = game.Create("obj_enemy_melee_t1_thug", finder->x + 90, finder->y);
  ASSERT_NE(fallen, nullptr);
  game.Set(fallen, "hp", 0);

  for (int i = 0; i < 300 && Var(finder, "state") == kPatrolState; ++i) {
    game.Set(finder, "move_angle", kFacingRight);
    game.Step();
  }
  ASSERT_EQ(Var(finder, "state"), kSearchState) << "the body drew the finder off";
  ASSERT_EQ(Var(near, "state"), kPatrolState) << "nothing was heard before the finder spoke up";
  game.Step(2);
  EXPECT_EQ(Var(near, "state"), kSearchState) << "the guard within earshot joined the search";
  EXPECT_EQ(Var(near, "investigating"), 0) << "it searches where it stands, with no walk to the body";
  EXPECT_TRUE(MarkedWithAQuestion(near));
  EXPECT_EQ(Var(far, "state"), kPatrolState) << "the guard out of earshot heard nothing";
  EXPECT_FALSE(MarkedWithAQuestion(far));
  EXPECT_TRUE(Hostile(hunter)) << "a hunting guard keeps hunting, state " << Var(hunter, "state");

  // Called, it looks around and walks its legs.
  bool looked = false;
  for (int i = 0; i < 400 && !looked && Var(near, "state") == kSearchState; ++i) {
    game.Step();
    looked = Var(near, "move_angle_temp_flag") == 1 || Var(near, "set_inv_path") == 1;
  }
  EXPECT_TRUE(looked);
  EXPECT_EQ(Var(far, "state"), kPatrolState);
  Collect("rm_6_1");
  EXPECT_EQ(failures_, "");
}

}  // namespace guards_called_to_search_on_floor_test
}  // namespace xyl::test

// Guards hit by Dodor's stun bolts on a mission floor of the generated game. One bolted while it
// hunts the player stands frozen for the bolt's stun, then wakes hunting again with its delayed
// alert noise; a bolt in the middle of a stun restarts the stun at its full length.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace bolted_guards_wake_on_floor_test {

constexpr double kAggroState = 35;
constexpr double kAttackState = 36;
constexpr double kStunnedState = 177;
constexpr double kAlertNoise = 2;

class BoltedGuardsWakeOnFloor : public EveryGeneratedRoom {
 protected:
  bool Hostile(CInstance* guard) {
    const double s = Var(guard, "state");
    return s == kAggroState || s == kAttackState;
  }
  // Steps until the guard's stun is over; the number of steps it took. `drift` gets the farthest
  // it was seen from where it stood when this began, while it was still stunned.
  int StepsToWake(CInstance* guard, double* drift = nullptr) {
    const double x0 = guard->x, y0 = guard->y;
    int steps = 0;
    for (; steps < 900 && Var(guard, "state") == kStunnedState; ++steps) {
      if (drift != nullptr) *drift = std::max(*drift, std::hypot(guard->x - x0, guard->y - y0));
      game.Step();
    }
    return steps;
  }
  bool AlertNoiseOf(CInstance* guard) {
    for (CInstance* n : game.Instances("obj_sound_source")) {
      if (Var(n, "creator") == guard->id && Var(n, "type") == kAlertNoise) return true;
    }
    return false;
  }
};

TEST_F(BoltedGuardsWakeOnFloor, AGuardBoltedWhileHuntingWakesHuntingWithItsAlert) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  for (const char* kind :
       {"obj_enemy_melee_t1_thug", "obj_enemy_ranged_t1_thug", "obj_bot_melee", "obj_bot_ranged", "obj_bot_big"}) {
    SCOPED_TRACE(kind);
    ASSERT_NO_FATAL_FAILURE(EnterEmptied("rm_1_1"));
    CInstance* dodor = Player();
    ASSERT_NE(dodor, nullptr);
    ASSERT_EQ(game.Instances("obj_dodor").size(), 1u);
    game.Set(dodor, "hp", 100000);
    CInstance* guard = game.Create(kind, dodor->x + 60, dodor->y - 100);
    ASSERT_NE(guard, nullptr);
    game.Step(3);
    game.Set(guard, "state", kAggroState);
    game.Step(10);
    ASSERT_TRUE(Hostile(guard)) << "it hunts the player";

    ASSERT_NO_FATAL_FAILURE(StunBolt(dodor, guard, 0));
    ASSERT_EQ(Var(guard, "state"), kStunnedState);
    EXPECT_EQ(Var(guard, "base_state"), kAggroState) << "it was fighting";
    game.Step();
    const double heldX = guard->x, heldY = guard->y;
    EXPECT_EQ(Var(guard, "path_index"), -1) << "its chase is stopped";
    const double stun = Var(dodor, "target_stun");
    double drift = 0;
    const int steps = StepsToWake(guard, &drift) + 2;
    EXPECT_NEAR(steps, stun, 2) << "the bolt's stun";
    EXPECT_EQ(drift, 0) << "frozen where the bolt caught it";
    ASSERT_TRUE(Hostile(guard)) << "it wakes hunting";
    EXPECT_EQ(Var(guard, "create_aggro_sound"), 1) << "its alert is to come";

    bool alerted = false;
    const int wait = static_cast<int>(Var(guard, "create_aggro_threshold")) + 5;
    for (int i = 0; i < wait && !alerted; ++i) {
      game.Step();
      alerted = AlertNoiseOf(guard);
    }
    EXPECT_TRUE(alerted) << "it calls the others once awake";
    double farthest = 0;
    for (int i = 0; i < 60; ++i) {
      game.Step();
      farthest = std::max(farthest, std::hypot(guard->x - heldX, guard->y - heldY));
    }
    EXPECT_TRUE(Hostile(guard)) << "it keeps hunting";
    EXPECT_GT(farthest, 5) << "it moves again";
    Collect(kind);
  }
  EXPECT_EQ(failures_, "");
}

TEST_F(BoltedGuardsWakeOnFloor, ABoltInTheMiddleOfAStunRestartsItAtItsFullLength) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(EnterEmptied("rm_1_1"));
  CInstance* dodor = Player();
  ASSERT_NE(dodor, nullptr);
  game.Set(dodor, "hp", 100000);
  CInstance* guard = game.Create("obj_enemy_melee_t1_thug", dodor->x + 60, dodor->y - 100);
  ASSERT_NE(guard, nullptr);
  Blind(guard);
  game.Step(3);
  ASSERT_NO_FATAL_FAILURE(StunBolt(dodor, guard, 0));
  ASSERT_EQ(Var(guard, "state"), kStunnedState);
  const int into = 30;
  game.Step(into);
  ASSERT_NO_FATAL_FAILURE(StunBolt(dodor, guard, 0));
  const double stun = Var(dodor, "target_stun");
  EXPECT_EQ(Var(guard, "alarm[11]"), stun) << "restarted, not added to";
  EXPECT_EQ(Var(guard, "stun_duration"), stun);
  const int steps = StepsToWake(guard) + 1;
  EXPECT_NEAR(steps, stun, 2) << "it wakes a full stun after the second bolt";
  Collect("rm_1_1");
  EXPECT_EQ(failures_, "");
}

}  // namespace bolted_guards_wake_on_floor_test
}  // namespace xyl::test

// What the guards of a mission floor of the generated game hear of the player and of one another.
// Dodor walking about behind a guard that faces away, patrolling or searching, is heard, and the
// guard turns on him without ever seeing him; sneaking the same walk he is not heard at all; a shot
// of his alarms it. A guard
// that turns hostile is heard in turn by another one out of sight of everyone, which joins the
// hunt. An alarm guard hunting the player runs to its alarm panel, stands there while its press
// runs out, sets the panel ringing and hunts again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace guards_hear_on_floor_test {

constexpr double kPatrolState = 33;
constexpr double kSearchState = 34;
constexpr double kAggroState = 35;
constexpr double kAttackState = 36;
constexpr double kAlarmRunState = 38;
constexpr double kIdleState = 178;
constexpr double kFacingRight = 0;

class GuardsHearOnFloor : public EveryGeneratedRoom {
 protected:
  bool Hostile(CInstance* guard) {
    const double s = Var(guard, "state");
    return s == kAggroState || s == kAttackState;
  }
  // Dodor's floor without its guards; he cannot be worn down while the guards come for him.
  void DodorAlone() {
    ASSERT_NO_FATAL_FAILURE(EnterEmptied("rm_6_1"));
    ASSERT_NE(Player(), nullptr);
    game.Set(Player(), "hp", 100000);
  }
  // A guard `dx` pixels to the right of the player, looking further right, away from it.
  CInstance* GuardFacingAway(CInstance* player, double dx) {
    CInstance* guard = game.Create("obj_enemy_melee_t1_thug", player->x + dx, player->y);
    if (guard == nullptr) return nullptr;
    game.Set(guard, "move_angle", kFacingRight);
    game.Set(guard, "hp", 100000);
    return guard;
  }
  // Up to `steps` steps of `act`, until the guard turns hostile; whether it did.
  template <typename Act>
  bool TurnsHostileWithin(CInstance* guard, int steps, Act act) {
    for (int i = 0; i < steps; ++i) {
      act(i);
      game.Step();
      if (Hostile(guard)) return true;
    }
    return false;
  }
};

// The noise is all there is: the player stays behind the guard's back, out of its cone, and a
// sneaking walk makes none. The searching guard stands waiting for its next look-around.
TEST_F(GuardsHearOnFloor, AWalkBehindAGuardIsHeardAndASneakIsNot) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  struct Case {
    const char* name;
    double state;
    bool sneaking;
    bool heard;
  };
  for (const Case c : {Case{"patrolling, sneaked past", kPatrolState, true, false},
                       Case{"patrolling, walked past", kPatrolState, false, true},
                       Case{"searching, sneaked past", kSearchState, true, false},
                       Case{"searching, walked past", kSearchState, false, true}}) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(DodorAlone());
    CInstance* player = Player();
    CInstance* guard = GuardFacingAway(player, 60);
    ASSERT_NE(guard, nullptr);
    if (c.state == kSearchState) {
      // Waiting for its next look-around all along: it neither turns nor walks into the player.
      game.Set(guard, "inv_steps", 0);
      game.Set(guard, "inv_rand", 100000);
      game.Set(guard, "state", kSearchState);
    }
    game.Step(2);
    const int sneak = game.Global("stealth_keyboard").int32();
    Hold(sneak, c.sneaking);
    const double from = player->x;
    double suspicion = 0;
    const bool hostile = TurnsHostileWithin(guard, 240, [&](int i) {
      WalkTowards(player, (i / 40) % 2 == 0 ? from - 40 : from, player->y);
      suspicion = std::max(suspicion, Var(guard, "see_time"));
      EXPECT_FALSE(game.RunScript("scr_see_player", {guard->x, guard->y, -1}, guard).real() == 1 && !Hostile(guard))
          << "step " << i << ": the guard saw the player";
    });
    LetGo();
    Hold(sneak, false);
    EXPECT_EQ(hostile, c.heard);
    if (!c.heard) {
      EXPECT_EQ(Var(guard, "state"), c.state);
      EXPECT_EQ(suspicion, 0) << "not even suspicious";
    }
    EXPECT_EQ(game.LastError(), "");
  }
}

TEST_F(GuardsHearOnFloor, AShotAlarmsAGuardThatLooksAway) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(DodorAlone());
  CInstance* player = Player();
  CInstance* guard = GuardFacingAway(player, 120);
  ASSERT_NE(guard, nullptr);
  game.Step(2);
  const int shoot = game.Global("shoot_keyboard").int32();
  const double clip = Var(player, "ammo_clip");
  // The pointer stays at the view's top-left corner: the shots fly away from the guard.
  const bool hostile = TurnsHostileWithin(guard, 240, [&](int i) {
    if (i % 20 == 0) IO_PostMouseDown(shoot, 0, 0);
    if (i % 20 == 5) IO_PostMouseUp(shoot, 0, 0);
  });
  IO_PostMouseUp(shoot, 0, 0);
  EXPECT_LT(Var(player, "ammo_clip"), clip) << "Dodor fired";
  EXPECT_TRUE(hostile);
  EXPECT_EQ(Var(guard, "hp"), 100000) << "no shot struck it";
  EXPECT_EQ(Var(guard, "alarmed"), 1);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(GuardsHearOnFloor, AGuardTurningHostileDrawsAnotherIntoTheHunt) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(DodorAlone());
  CInstance* player = Player();
  game.Set(player, "invisible", 1);  // seen by no one: what the second guard learns, it hears
  CInstance* first = GuardFacingAway(player, 60);
  ASSERT_NE(first, nullptr);
  CInstance* second = GuardFacingAway(player, 180);
  ASSERT_NE(second, nullptr);
  game.Step(2);
  // What a guard's perception does as it turns hostile: it asks for its alarm noise.
  game.Set(first, "create_aggro_sound", 1);
  game.Set(first, "state", kAggroState);
  EXPECT_TRUE(TurnsHostileWithin(second, 240, [](int) {}));
  EXPECT_EQ(Var(second, "aggro_sound"), 1) << "the first guard's alarm reached it";
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(GuardsHearOnFloor, AHuntingAlarmGuardRunsToItsPanelAndSetsItRinging) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(DodorAlone());
  CInstance* player = Player();
  game.Set(player, "invisible", 1);
  CInstance* panel = game.Create("obj_alarm", player->x + 100, player->y - 40);
  ASSERT_NE(panel, nullptr);
  CInstance* runner = game.Create("obj_enemy_alarm", player->x, player->y - 80);
  ASSERT_NE(runner, nullptr);
  game.Step(2);
  game.Set(runner, "state", kAggroState);
  game.Step();
  ASSERT_EQ(Var(runner, "state"), kAlarmRunState) << "sent off by the panel";
  int steps = 0;
  for (; steps < 300 && Var(runner, "state") == kAlarmRunState; ++steps) game.Step();
  ASSERT_EQ(Var(runner, "state"), kIdleState) << "arrived";
  EXPECT_LT(std::hypot(runner->x - panel->x, runner->y - (panel->y + 32)), 8);
  EXPECT_EQ(Var(panel, "active"), 0) << "still pressing";
  EXPECT_GT(Var(runner, "alarm[1]"), 0) << "the press runs";
  for (steps = 0; steps < 120 && Var(runner, "state") == kIdleState; ++steps) game.Step();
  EXPECT_EQ(Var(panel, "active"), 1) << "ringing";
  EXPECT_EQ(Var(panel, "checked"), 0);
  EXPECT_TRUE(Hostile(runner)) << "hunting again";
  game.Step();
  EXPECT_NE(Var(runner, "state"), kAlarmRunState) << "a ringing panel sends no one";
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace guards_hear_on_floor_test
}  // namespace xyl::test

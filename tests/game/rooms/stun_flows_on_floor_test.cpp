// Stuns met as the player meets them on a mission floor of the generated game. An alarm-runner
// bolted on its way to the panel, or while it stands pressing it (even as the press is about to
// ring), never raises the alarm from that run: it stays stunned for the whole stun and wakes
// searching, and once it hunts again the panel sends it anew and its press rings.
// Dodor's electro shot, fired with the e key, is paid for and stuns the guard it meets for the
// shot's stun length, after which the guard hunts again.
#include <gtest/gtest.h>

#include <cmath>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace stun_flows_on_floor_test {

constexpr double kInvestigateState = 34;
constexpr double kAggroState = 35;
constexpr double kAttackState = 36;
constexpr double kStunnedState = 177;
constexpr double kAlarmRunState = 38;
constexpr double kPressState = 178;
constexpr double kPi = 3.14159265358979;

class StunFlowsOnFloor : public EveryGeneratedRoom {
 protected:
  // Steps while the guard stays stunned; the number of steps it took.
  int StepsToWake(CInstance* guard) {
    int steps = 0;
    for (; steps < 900 && Var(guard, "state") == kStunnedState; ++steps) game.Step();
    return steps;
  }
};

struct RunnerCase {
  const char* what;
  double above;     // how far above the player the runner starts; the panel is 30 above the player
  int pressLeft;    // steps of its press left as the bolt's step begins; -1: bolted on its way
};

TEST_F(StunFlowsOnFloor, ABoltedAlarmRunnerRaisesNoAlarmFromThatRunButDoesWhenSentAgain) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  const RunnerCase cases[] = {
      {"bolted on its way to the panel", 110, -1},
      {"bolted while it presses the panel", 60, 40},
      // The stunned step that calls the press off comes after the alarms of the next step.
      {"bolted two steps before its press rings", 60, 2},
  };
  for (const RunnerCase& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(EnterEmptied("rm_1_1"));
    CInstance* dodor = Player();
    ASSERT_NE(dodor, nullptr);
    game.Set(dodor, "hp", 100000);
    CInstance* panel = game.Create("obj_alarm", dodor->x + 60, dodor->y - 30);
    ASSERT_NE(panel, nullptr);
    game.Set(panel, "on", 1);
    CInstance* runner = game.Create("obj_enemy_alarm", dodor->x + 60, dodor->y - c.above);
    ASSERT_NE(runner, nullptr);
    Blind(runner);
    game.Step(3);
    game.Set(runner, "state", kAggroState);
    for (int i = 0; i < 20 && Var(runner, "state") != kAlarmRunState; ++i) game.Step();
    ASSERT_EQ(Var(runner, "state"), kAlarmRunState) << "the panel sends the hunting runner";
    if (c.pressLeft >= 0) {
      for (int i = 0; i < 300 && Var(runner, "state") != kPressState; ++i) game.Step();
      ASSERT_EQ(Var(runner, "state"), kPressState) << "it reaches the panel";
      for (int i = 0; i < 300 && runner->alarm[1] > c.pressLeft; ++i) game.Step();
      ASSERT_EQ(runner->alarm[1], c.pressLeft) << "its press is under way";
    } else {
      game.Step(5);
    }

    ASSERT_NO_FATAL_FAILURE(StunBolt(dodor, runner, 0));
    ASSERT_EQ(Var(runner, "state"), kStunnedState);
    game.Step();
    EXPECT_EQ(Var(runner, "state"), kStunnedState) << "still stunned";
    EXPECT_EQ(runner->alarm[1], -1) << "the press is called off";
    EXPECT_EQ(Var(panel, "active"), 0) << "and rings nothing";
    const int steps = StepsToWake(runner) + 1;
    EXPECT_NEAR(steps, Var(dodor, "target_stun"), 2) << "the bolt's stun";
    EXPECT_EQ(Var(runner, "state"), kInvestigateState) << "it wakes searching";
    game.Step(120);
    EXPECT_EQ(Var(panel, "active"), 0) << "no alarm from the run the bolt cut short";

    game.Set(runner, "state", kAggroState);
    int rang = 0;
    for (; rang < 400 && Var(panel, "active") != 1; ++rang) game.Step();
    EXPECT_EQ(Var(panel, "active"), 1) << "hunting again, it is sent again and its press rings";
    Collect(c.what);
  }
  EXPECT_EQ(failures_, "");
}

TEST_F(StunFlowsOnFloor, DodorsElectroShotOnTheEKeyIsPaidForAndStunsTheGuardItMeets) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(EnterEmptied("rm_6_1"));
  RemoveTurrets();
  CInstance* dodor = Player();
  ASSERT_NE(dodor, nullptr);
  ASSERT_EQ(game.Instances("obj_dodor").size(), 1u);
  game.Set(dodor, "hp", 100000);
  game.Set(dodor, "energy", 100);
  CInstance* guard = game.Create("obj_enemy_melee_t1_thug", dodor->x, dodor->y - 300);
  ASSERT_NE(guard, nullptr);
  Blind(guard);
  game.Step(3);
  game.Set(guard, "state", kAggroState);
  game.Step(2);
  const double energy = Var(dodor, "energy");

  Tap(game.Global("e_ability_keyboard").int32());
  const std::vector<CInstance*> shots = game.Instances("obj_bullet");
  ASSERT_EQ(shots.size(), 1u) << "one electro shot";
  CInstance* bolt = shots[0];
  EXPECT_EQ(Var(bolt, "lethal"), 0) << "it stuns";
  EXPECT_EQ(Var(dodor, "energy"), energy - Var(dodor, "e_energy_cost"));
  const std::vector<CInstance*> controllers = game.Instances("obj_targetting_controller");
  ASSERT_EQ(controllers.size(), 1u);
  EXPECT_NE(controllers[0]->alarm[0], -1) << "its cooldown runs";

  // The guard steps into the shot's path a little ahead of it.
  const double dir = Var(bolt, "direction") * kPi / 180;
  guard->x = bolt->x + std::cos(dir) * 60;
  guard->y = bolt->y - std::sin(dir) * 60 + Var(guard, "center_y");
  for (int i = 0; i < 20 && Var(guard, "state") != kStunnedState; ++i) game.Step();
  ASSERT_EQ(Var(guard, "state"), kStunnedState) << "the shot stuns the guard it meets";
  EXPECT_TRUE(game.Instances("obj_bullet").empty()) << "and ends there";
  EXPECT_EQ(Var(guard, "base_state"), kAggroState) << "it was hunting";
  const double stun = Var(dodor, "target_stun");
  EXPECT_EQ(Var(guard, "stun_duration"), stun);
  const int steps = StepsToWake(guard) + 1;
  EXPECT_NEAR(steps, stun, 2) << "the shot's stun";
  const double s = Var(guard, "state");
  EXPECT_TRUE(s == kAggroState || s == kAttackState) << "it hunts again, state " << s;
  Collect("rm_6_1");
  EXPECT_EQ(failures_, "");
}

}  // namespace stun_flows_on_floor_test
}  // namespace xyl::test

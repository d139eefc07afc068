// The patrol state: the turn on the spot and its wrap at 359, the perception step run first, the
// two pause points along the path and the hand-over to investigation near the point.
#include <string>
#include <vector>

#include "game/enemies/EnemyStatesGame.h"

namespace xyl::test {
namespace {

// Drives the patrol script one step at a time and checks what it leaves in the enemy's variables.
// The perception script is replaced by a recorder that can also change the enemy's state, through
// the shared `perceiveTo` setting. A step turns the enemy, applies the pause rules for its place
// on the path and, when it is investigating, may hand it over to state 34. The pause flag, counter
// and switch live on the enemy, so they carry from one step to the next.
class PatrolStateTest : public EnemyStatesTest {
 protected:
  void SetUp() override { LoadStatesGame(); }
  void Patrol(CInstance* e) { Run("scr_patrol_state", e); }
};

// The sum is compared with 359 and replaced by 0, not reduced by a full turn: 358 + 2 = 360 gives
// 0, while 358 + 0.5 = 358.5 is kept.
TEST_F(PatrolStateTest, TurningAddsTheTurnSpeedAndWrapsAt359ToExactlyZero) {
  struct Case {
    double rotate, speed, from, to;
  };
  const Case cases[] = {
      {1, 0.5, 100, 100.5},
      {1, 0.5, 358.5, 0},   // 359 is already past the wrap
      {1, 2, 358, 0},       // the remainder above 359 is dropped
      {1, 0.5, 358, 358.5},
      {1, -1, 0.5, -0.5},   // a negative turn goes below 0 with no wrap
      {0, 0.5, 358.5, 358.5},
  };
  for (const Case& c : cases) {
    CInstance* e = Enemy();
    game.Set(e, "rotate", c.rotate);
    game.Set(e, "rotate_speed", c.speed);
    game.Set(e, "move_angle", c.from);
    Patrol(e);
    EXPECT_DOUBLE_EQ(Var(e, "move_angle"), c.to) << c.rotate << " " << c.speed << " " << c.from;
  }
}

TEST_F(PatrolStateTest, EachStepRunsThePerceptionOnceAsTheEnemy) {
  CInstance* e = Enemy();
  Patrol(e);
  Patrol(e);
  const auto perceived = ScriptCalls("scr_perceive");
  // Two steps must give two calls, each with the enemy as self, because the perception works on
  // the variables of the instance that runs it.
  ASSERT_EQ(perceived.size(), 2u);
  for (const StateScriptCall& c : perceived) {
    EXPECT_EQ(c.self, Id(e).real());
    EXPECT_TRUE(c.arguments.empty());
  }
}

// One step from the given pause variables: what flag, counter and switch become.
TEST_F(PatrolStateTest, OneStepOfThePauseRules) {
  struct Case {
    const char* what;
    double pause, position, pauseSwitch, flag, counter, threshold;
    double flagAfter, counterAfter, switchAfter;
  };
  // Switch 1 selects the 45% window and -1 the 95% one. Inside the selected window the first step
  // only raises the flag and later ones count; anywhere else flag and counter go back to 0 and the
  // switch stays. A count of 9 + 1 = 10 meets the threshold, which clears both and flips the
  // switch. With threshold 0 a count of 0 already meets it, so the switch flips even at 0.2.
  const Case cases[] = {
      {"no pausing: nothing touched", 0, 0.45, 1, 0, 5, 10, 0, 5, 1},
      {"first step in the 45% window raises the flag", 1, 0.455, 1, 0, 0, 10, 1, 0, 1},
      {"later steps count", 1, 0.45, 1, 1, 3, 10, 1, 4, 1},
      {"the 95% window with switch -1", 1, 0.95, -1, 1, 4, 10, 1, 5, -1},
      {"the 95% window with switch 1 is walked through", 1, 0.95, 1, 1, 2, 10, 0, 0, 1},
      {"the 45% window with switch -1 is walked through", 1, 0.45, -1, 1, 2, 10, 0, 0, -1},
      {"outside both windows", 1, 0.6, 1, 1, 7, 10, 0, 0, 1},
      {"the count reaching the threshold ends the pause", 1, 0.45, 1, 1, 9, 10, 0, 0, -1},
      {"threshold 0 clears the flag it raised", 1, 0.45, 1, 0, 0, 0, 0, 0, -1},
      {"threshold 0 flips the switch outside a window", 1, 0.2, -1, 0, 0, 0, 0, 0, 1},
  };
  for (const Case& c : cases) {
    CInstance* e = Enemy();
    for (const auto& [name, value] : std::vector<std::pair<const char*, double>>{
             {"patrol_pause", c.pause}, {"patrol_pause_switch", c.pauseSwitch}, {"patrol_pause_flag", c.flag},
             {"patrol_pause_counter", c.counter}, {"patrol_pause_threshold", c.threshold}}) {
      game.Set(e, name, value);
    }
    SetBuiltin(e, "path_position", c.position);
    Patrol(e);
    EXPECT_EQ(Var(e, "patrol_pause_flag"), c.flagAfter) << c.what;
    EXPECT_EQ(Var(e, "patrol_pause_counter"), c.counterAfter) << c.what;
    EXPECT_EQ(Var(e, "patrol_pause_switch"), c.switchAfter) << c.what;
  }
}

// Standing in the window: the step that raises the flag, then `threshold` held steps.
TEST_F(PatrolStateTest, APauseHoldsForThresholdStepsAfterTheFlagThenNamesTheOtherPoint) {
  CInstance* e = Enemy();
  game.Set(e, "patrol_pause", 1);
  game.Set(e, "patrol_pause_threshold", 3);
  SetBuiltin(e, "path_position", 0.45);
  std::vector<double> flags;
  for (int step = 0; step < 5; ++step) {
    Patrol(e);
    flags.push_back(Var(e, "patrol_pause_flag"));
  }
  // Step 1 raises the flag with the counter at 0, steps 2 and 3 count to 1 and 2, and step 4
  // reaches 3, clears the flag and turns the switch to -1. In step 5 the enemy is still at 45%,
  // which no longer matches the switch, so no new pause starts.
  EXPECT_EQ(flags, (std::vector<double>{1, 1, 1, 0, 0}));
  EXPECT_EQ(Var(e, "patrol_pause_switch"), -1);
  EXPECT_EQ(Var(e, "patrol_pause_counter"), 0);
  SetBuiltin(e, "path_position", 0.95);
  Patrol(e);
  EXPECT_EQ(Var(e, "patrol_pause_flag"), 1) << "the next pause is at 95%";
}

// The limit is strict: 34 pixels hands over and clears `investigating`, 35 does neither. The last
// case stands at distance 0 but has been put in state 35 by the perception, and that state must
// not be overwritten by the hand-over.
TEST_F(PatrolStateTest, AnInvestigatingEnemyHandsOverBelow35PixelsFromThePoint) {
  struct Case {
    const char* what;
    double pointX;
    double perceiveTo;  // -1: the perception leaves the state alone
    double stateAfter, investigatingAfter;
  };
  const Case cases[] = {
      {"34 pixels away", 134, -1, 34, 0},
      {"35 pixels away", 135, -1, 33, 1},
      {"on the point but perception turned it hostile", 100, 35, 35, 1},
  };
  for (const Case& c : cases) {
    StatesWorld().perceiveTo = c.perceiveTo;
    CInstance* e = Enemy(100, 100);
    game.Set(e, "investigating", 1);
    game.Set(e, "investigate_x", c.pointX);
    game.Set(e, "investigate_y", 100);
    Patrol(e);
    EXPECT_EQ(Var(e, "state"), c.stateAfter) << c.what;
    EXPECT_EQ(Var(e, "investigating"), c.investigatingAfter) << c.what;
  }
  // The last case left this shared setting at 35. Without the reset the perception would turn the
  // idle enemy hostile and the check for state 33 would fail.
  StatesWorld().perceiveTo = -1;
  CInstance* idle = Enemy(100, 100);
  Patrol(idle);
  EXPECT_EQ(Var(idle, "state"), 33) << "not investigating: no hand-over";
}

}  // namespace
}  // namespace xyl::test

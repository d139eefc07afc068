// The alarm run (to the panel, then the idle state and the press timer), the frozen state and the
// charge with its afterimage.
#include <cmath>
#include <string>
#include <vector>

#include "game/enemies/EnemyStatesGame.h"

namespace xyl::test {
namespace {

// Runs one script per step on an enemy built by the shared states fixture and reads back its
// variables, its alarms and the recorded calls. The alarm run and the charge hand results on
// through a timer, a state number or a new instance, while the frozen state only stops the enemy.
// Each scenario makes its own enemy, so nothing carries over between them.
class EnemyMinorStatesTest : public EnemyStatesTest {
 protected:
  void SetUp() override { LoadStatesGame(60); }
};

// The distance test is strict: at 7 pixels the run ends its path, goes to state 178 and sets alarm
// 1 to 45, while at exactly 8 it stays in 38 with the alarm at -1. The suspicion level drops from
// 9 to 0 in all three cases, even for the stunned enemy that gets no press.
TEST_F(EnemyMinorStatesTest, TheAlarmRunnerStopsWithin8PixelsOfThePanelAndStartsItsPress) {
  struct Case {
    const char* what;
    double panelX, state;
    double stateAfter, pressAlarm;
    size_t ends;
  };
  const Case cases[] = {
      {"7 pixels away", 107, 38, 178, 45, 1},
      {"8 pixels away: stands in the run", 108, 38, 38, -1, 0},
      {"stunned at the panel", 100, 177, 177, -1, 0},
  };
  for (const Case& c : cases) {
    CInstance* e = Enemy(100, 100);
    game.Set(e, "state", c.state);
    game.Set(e, "see_time", 9);
    game.Set(e, "alarm_x", c.panelX);
    game.Set(e, "alarm_y", 100);
    game.Set(e, "alarm_press_time", 45);
    Run("scr_alarm_state", e);
    EXPECT_EQ(Var(e, "see_time"), 0) << c.what;
    EXPECT_EQ(Var(e, "state"), c.stateAfter) << c.what;
    EXPECT_EQ(Alarm(e, 1), c.pressAlarm) << c.what;
    EXPECT_EQ(Args("path_end").size(), c.ends) << c.what;
  }
}

// Movement and animation start at nonzero values, so each zero below has to come from the script.
// The sprite must survive, since only its frame is reset.
TEST_F(EnemyMinorStatesTest, AFrozenEnemyStandsOnFrameZeroOfItsSprite) {
  CInstance* e = Enemy(100, 100);
  SetBuiltin(e, "sprite_index", Sprite("spr_es_walk_2"));
  SetBuiltin(e, "image_index", 3);
  SetBuiltin(e, "image_speed", 1);
  SetBuiltin(e, "hspeed", 2);
  SetBuiltin(e, "vspeed", -1);
  Run("scr_nothing_state_enemy", e);
  EXPECT_EQ(Builtin(e, "sprite_index"), Sprite("spr_es_walk_2"));
  for (const char* name : {"image_index", "image_speed", "hspeed", "vspeed", "speed"}) {
    EXPECT_EQ(Builtin(e, name), 0) << name;
  }
}

TEST_F(EnemyMinorStatesTest, TheChargeFacesItsLastMoveAndLeavesAnAfterimageEachStep) {
  CInstance* e = Enemy(130, 60);
  game.Set(e, "image_speed_def", 0.5);
  SetBuiltin(e, "sprite_index", Sprite("spr_es_walk_1"));
  SetBuiltin(e, "image_index", 2);
  SetBuiltin(e, "xprevious", 100);
  SetBuiltin(e, "yprevious", 90);
  Run("scr_enemy_charge_state", e);
  EXPECT_EQ(Args("mp_potential_settings"), (std::vector<std::vector<double>>{{360, 5, 5, 1}}));
  EXPECT_EQ(Builtin(e, "image_speed"), 1.5);
  EXPECT_EQ(Var(e, "noise_level"), 100);
  // The move from (100, 90) to (130, 60) is 30 right and 30 up, as y grows downwards, which gives
  // 45 degrees.
  EXPECT_NEAR(Var(e, "move_angle"), 45, 1e-4);
  ASSERT_EQ(game.Instances("obj_blur_effect").size(), 1u);
  CInstance* dash = game.Instances("obj_blur_effect")[0];
  EXPECT_EQ(Var(e, "dash"), Id(dash).real());
  EXPECT_EQ(Builtin(dash, "x"), 130);
  EXPECT_EQ(Builtin(dash, "y"), 60);
  EXPECT_EQ(Builtin(dash, "depth"), 0);
  EXPECT_EQ(Builtin(dash, "sprite_index"), Sprite("spr_es_walk_1"));
  EXPECT_EQ(Builtin(dash, "image_index"), 2);

  SetBuiltin(e, "xprevious", 130);
  SetBuiltin(e, "yprevious", 60);
  Run("scr_enemy_charge_state", e);
  // With the previous place equal to the present one there is no direction to take, and the angle
  // becomes 0 instead of keeping 45.
  EXPECT_EQ(Var(e, "move_angle"), 0) << "no move since the last step";
  EXPECT_EQ(game.Instances("obj_blur_effect").size(), 2u);
}

}  // namespace
}  // namespace xyl::test

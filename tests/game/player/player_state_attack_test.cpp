// The melee attack state: one run in the step of the press, which restarts the swing, plays one
// swish, moves one step along the held direction cut by the walls, re-arms the swing timer and
// hands back to the state it interrupted.
#include <gtest/gtest.h>

#include <vector>

#include "tests/game/player/PlayerStatesGame.h"

namespace xyl::test {
namespace {

class AttackStateTest : public PlayerStatesTest {};

TEST_F(AttackStateTest, OneRunRestartsTheSwingAndHandsBackToTheStoredState) {
  CInstance* ziv = Character("obj_ziv");
  Hold({});
  for (double stored : {0.0, 3.0, 2.0, 7.0, 10.0}) {
    const size_t sounds = Sounds().size();
    game.Set(ziv, "state", 4);
    game.Set(ziv, "stored_state", stored);
    // A swing still under way: the new one starts over.
    game.Set(ziv, "melee_sprite_index", 15);
    game.Set(ziv, "melee_sprite_flag", 0);
    Put(ziv, "alarm[11]", 5);
    Put(ziv, "hspeed", 3);
    EXPECT_EQ(Run("scr_attack_state", ziv), 0);
    EXPECT_EQ(Var(ziv, "state"), stored);
    EXPECT_EQ(Var(ziv, "melee_sprite_index"), 0);
    EXPECT_EQ(Var(ziv, "melee_sprite_flag"), 1);
    EXPECT_EQ(Num(ziv, "alarm[11]"), 27);
    // Standing still: no step, facing 0, and still one swish.
    EXPECT_EQ(Num(ziv, "hspeed"), 0);
    EXPECT_EQ(Num(ziv, "vspeed"), 0);
    EXPECT_EQ(Var(ziv, "dir"), 0);
    EXPECT_EQ(Var(ziv, "len"), 0);
    ASSERT_EQ(Sounds().size(), sounds + 1) << stored;
    const StandInCall swish = game.Calls("audio_play_sound_on").back();
    EXPECT_EQ(swish.arguments[0].real(), 11);  // the effects emitter
    EXPECT_GE(swish.arguments[1].real(), 18);  // one of the nine swing sounds
    EXPECT_LE(swish.arguments[1].real(), 26);
    EXPECT_EQ(swish.arguments[2].real(), 0);
    EXPECT_EQ(swish.arguments[3].real(), 100);
  }
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(AttackStateTest, ASwingThatStoredItselfEndsInTheWalk) {
  // Ziv's charge ends in state 4; a shot started in that step stores 4, and the shot hands back to it.
  CInstance* ziv = Character("obj_ziv");
  Hold({});
  game.Set(ziv, "state", 4);
  game.Set(ziv, "stored_state", 4);
  Run("scr_attack_state", ziv);
  EXPECT_EQ(Var(ziv, "state"), 0);
  EXPECT_EQ(game.LastError(), "");
}

struct StepCase {
  const char* what;
  std::vector<int> keys;
  double move_speed, stim_speed, speed_mult;
  int block_h;
  double dir, hspeed, vspeed;
};

TEST_F(AttackStateTest, TheStepFollowsTheHeldDirectionAtTheSpeedOfThePreviousStateCutByTheWalls) {
  const double d = 1.75 * 0.70710678;  // a diagonal step's share per axis
  const StepCase cases[] = {
      {"right", {68}, 1.75, 1, 1, 0, 0, 1.75, 0},
      {"up and right", {68, 87}, 1.75, 1, 1, 0, 45, d, -d},
      {"down and left", {65, 83}, 1.75, 1, 1, 0, 225, -d, d},
      {"stim and another factor", {65}, 1.75, 1.5, 1.2, 0, 180, -3.15, 0},
      {"from sneaking", {83}, 1.2, 1, 1, 0, 270, 0, 1.2},
      {"left and right cancel", {65, 68}, 1.75, 1, 1, 0, 0, 0, 0},
      {"up and down cancel, right held", {87, 83, 68}, 1.75, 1, 1, 0, 0, 1.75, 0},
      {"a wall on the right", {68, 87}, 1.75, 1, 1, 1, 45, 0, -d},
  };
  CInstance* dodor = Character("obj_dodor");
  for (const StepCase& c : cases) {
    Hold(c.keys);
    game.SetGlobal("states_test_block_h", c.block_h);
    const double walls = Global("states_test_wall_calls");
    game.Set(dodor, "state", 4);
    game.Set(dodor, "move_speed", c.move_speed);
    game.Set(dodor, "stim_speed", c.stim_speed);
    game.Set(dodor, "speed_mult", c.speed_mult);
    Run("scr_attack_state", dodor);
    EXPECT_EQ(Var(dodor, "dir"), c.dir) << c.what;
    EXPECT_NEAR(Num(dodor, "hspeed"), c.hspeed, 1e-4) << c.what;
    EXPECT_NEAR(Num(dodor, "vspeed"), c.vspeed, 1e-4) << c.what;
    EXPECT_EQ(Global("states_test_wall_calls"), walls + 1) << c.what << ": one wall check";
    // The state does not change the speed it was given.
    EXPECT_EQ(Var(dodor, "move_speed"), c.move_speed) << c.what;
  }
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(AttackStateTest, AnotherDeviceSettingKeepsTheLastAxes) {
  CInstance* dodor = Character("obj_dodor");
  Hold({68});
  game.SetGlobal("controller", 2);
  game.Set(dodor, "xaxis", -1);
  game.Set(dodor, "yaxis", 1);
  Run("scr_attack_state", dodor);
  EXPECT_EQ(Var(dodor, "xaxis"), -1);
  EXPECT_EQ(Var(dodor, "yaxis"), 1);
  EXPECT_EQ(Var(dodor, "dir"), 225);
}

TEST_F(AttackStateTest, AxesNoReadingHasSetCountAsNoDirection) {
  // A character as its Create leaves it: no axes yet, and a device setting the reading skips.
  CInstance* dodor = game.Create("obj_dodor", 50, 50);
  game.Set(dodor, "move_speed", 1.75);
  game.Set(dodor, "melee_sprite_duration", 27);
  ASSERT_TRUE(game.Get(dodor, "xaxis").is_undefined());
  game.SetGlobal("controller", 2);
  Run("scr_attack_state", dodor);
  EXPECT_EQ(game.LastError(), "");
  EXPECT_EQ(Var(dodor, "xaxis"), 0);
  EXPECT_EQ(Var(dodor, "yaxis"), 0);
  EXPECT_EQ(Var(dodor, "dir"), 0);
  EXPECT_EQ(Num(dodor, "hspeed"), 0);
}

}  // namespace
}  // namespace xyl::test

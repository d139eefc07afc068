// The player's Begin Step (the item grid, the sticks into the aim) and End Step (noise, the attack
// timer during a pause, the nearest item's outline, death, the published status).
#include <string>
#include <vector>

#include "game/player/PlayerGame.h"

namespace xyl::test {
namespace {

// Runs the player's Begin Step and End Step events by hand, or whole game steps where a timer must
// count, and checks the variables and globals they leave. The fixture makes one player per test at
// (320, 240), and the tests reach it through a shared pointer. State carries over between the rows
// of a case table, so each loop puts back the variables its rows depend on before running the
// event.
class PlayerBeginEndTest : public PlayerGameTest {
 protected:
  void SetUp() override {
    LoadPlayerGame();
    // With no deadzone, raw values as close as 0.2 and 0.21 reach the event unaltered, which the
    // threshold rows depend on.
    ConnectPad(0).deadzone = 0;
    SetPlayerDevices({0});
    player = game.Create("obj_player_test", 320, 240);
  }
  // Input has to be refreshed first: the event reads the sticks as of the last Update, so raw
  // values set by a test would otherwise arrive late. Step subtype 1 is the Begin Step and 2 the
  // End Step.
  void BeginStep() {
    Update();
    game.RunEvent(player, EVENT_STEP, 1);
  }
  void EndStep() { game.RunEvent(player, EVENT_STEP, 2); }
  CInstance* player = nullptr;
};

struct StickCase {
  const char* what;
  double controller;
  std::vector<double> axes;  // left h, left v, right h, right v
  double menuActive;         // -1: no menu
  double menuFading;
  double angle;  // stick_angle after the step (45 before it)
  double attack;  // stick_attack after the step (7 before it)
};

TEST_F(PlayerBeginEndTest, TheSticksTurnTheAim) {
  // The threshold is strict: 0.2 leaves the angle at 45, while 0.21 turns it. The vertical axis
  // grows downwards, so (0, 0.21) gives 270 and (-0.5, -0.5) gives 135. stick_attack becomes 0
  // when the right stick decides and 1 otherwise, even with both sticks at rest; on the keyboard
  // it keeps its 7.
  const StickCase cases[] = {
      {"left stick at exactly 0.2", 1, {0, 0.2, 0, 0}, -1, 0, 45, 1},
      {"left stick at 0.21", 1, {0, 0.21, 0, 0}, -1, 0, 270, 1},
      {"left stick up-left", 1, {-0.5, -0.5, 0, 0}, -1, 0, 135, 1},
      {"right stick at exactly 0.2", 1, {0, 0, -0.2, 0}, -1, 0, 45, 1},
      {"both sticks: the right one wins", 1, {0, 0.5, 0.5, 0}, -1, 0, 0, 0},
      {"a menu in control takes the right stick", 1, {0, 0.5, 0.5, 0}, 1, 0, 270, 1},
      {"a fading menu does not", 1, {0, 0.5, 0.5, 0}, 1, 1, 0, 0},
      {"an idle menu does not", 1, {0, 0.5, 0.5, 0}, 0, 0, 0, 0},
      {"the keyboard leaves the aim alone", 0, {0, 0.5, 0.5, 0}, -1, 0, 45, 7},
  };
  for (const StickCase& c : cases) {
    game.SetGlobal("controller", c.controller);
    CInstance* menu = nullptr;
    if (c.menuActive >= 0) {
      menu = game.Create("obj_player_test_audio_menu");
      game.Set(menu, "active", c.menuActive);
      game.Set(menu, "fading", c.menuFading);
    }
    // The axis codes are consecutive, so a = 2 writes 32787, the right stick's horizontal axis.
    for (int a = 0; a < 4; ++a) pads[0].raw[32785 + a] = c.axes[static_cast<size_t>(a)];
    // 45 and 7 are values the event would not produce from these rows, so finding them afterwards
    // proves that it wrote nothing.
    game.Set(player, "stick_angle", 45);
    game.Set(player, "stick_attack", 7);
    BeginStep();
    EXPECT_NEAR(Var(player, "stick_angle"), c.angle, 1e-9) << c.what;
    EXPECT_EQ(Var(player, "stick_attack"), c.attack) << c.what;
    // A menu left alive would still be there for the following rows, including those that expect
    // none.
    if (menu != nullptr) game.Call("instance_destroy", {Builtin(menu, "id")});
  }
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(PlayerBeginEndTest, SwitchingToTheKeyboardKeepsTheLastGamepadValues) {
  game.SetGlobal("controller", 1);
  pads[0].raw = {{32785, 0.3}, {32786, 0.4}, {32787, 0.6}, {32788, -0.1}};
  BeginStep();
  game.SetGlobal("controller", 0);
  // All four axes differ from the first set, so a single one read while the keyboard is active
  // would show up below.
  pads[0].raw = {{32785, -0.9}, {32786, 0}, {32787, 0}, {32788, 0.9}};
  BeginStep();
  EXPECT_DOUBLE_EQ(Var(player, "l_haxis"), 0.3);
  EXPECT_DOUBLE_EQ(Var(player, "l_vaxis"), 0.4);
  EXPECT_DOUBLE_EQ(Var(player, "r_haxis"), 0.6);
  EXPECT_DOUBLE_EQ(Var(player, "r_vaxis"), -0.1);
  EXPECT_EQ(Var(player, "stick_attack"), 0);
  // The right stick at (0.6, -0.1) is past the threshold and decides the aim: slightly upwards,
  // about 9.5 degrees.
  EXPECT_NEAR(Var(player, "stick_angle"), game.Call("point_direction", {0, 0, 0.6, -0.1}).real(), 1e-9);
}

TEST_F(PlayerBeginEndTest, EachBeginStepStartsAnEmptyItemGrid) {
  const Value before = game.Get(player, "item_grid");
  // Three leftover rows make an emptied grid distinguishable from one that was never touched.
  game.Call("ds_grid_resize", {before, 2, 3});
  BeginStep();
  const Value after = game.Get(player, "item_grid");
  EXPECT_EQ(game.Call("ds_exists", {before, 2}).real(), before.real() == after.real() ? 1 : 0);
  EXPECT_EQ(game.Call("ds_grid_width", {after}).real(), 2);
  EXPECT_EQ(game.Call("ds_grid_height", {after}).real(), 0);
}

TEST_F(PlayerBeginEndTest, HealthRunsOutAtBelowOneUnlessInGodMode) {
  struct Case {
    double hp, god;
    double state;
    size_t vibrations;
  };
  // Death begins below 1, not at 0: 0.99 already gives state 12. God mode holds the state at 0
  // even with no health.
  const Case cases[] = {{1, 0, 0, 0}, {0.99, 0, 12, 1}, {0, 1, 0, 0}, {-5, 0, 12, 1}};
  for (const Case& c : cases) {
    // Recorded calls pile up over the rows, so each row is measured by the difference from this
    // count.
    const size_t before = game.Calls("gamepad_set_vibration").size();
    game.Set(player, "state", 0);
    game.Set(player, "hp", c.hp);
    game.SetGlobal("god_mode", c.god);
    EndStep();
    EXPECT_EQ(Var(player, "state"), c.state) << "hp " << c.hp << " god " << c.god;
    ASSERT_EQ(game.Calls("gamepad_set_vibration").size(), before + c.vibrations);
    if (c.vibrations > 0) {
      const StandInCall v = game.Calls("gamepad_set_vibration").back();
      // Arguments 1 and 2 are the two motor strengths; zero for both stops the vibration as the
      // character dies.
      EXPECT_EQ(v.arguments[1].real(), 0);
      EXPECT_EQ(v.arguments[2].real(), 0);
    }
  }
}

TEST_F(PlayerBeginEndTest, WhilePausedTheAttackTimerStandsStill) {
  game.SetGlobal("pause", 1);
  player->alarm[11] = 5;
  game.Step(3);
  EXPECT_EQ(player->alarm[11], 5);
  EXPECT_EQ(Var(player, "has_shot"), 0);
  // -1 marks an alarm that is not running. Holding the timer must not turn it into a running one.
  player->alarm[11] = -1;
  game.Step();
  EXPECT_EQ(player->alarm[11], -1);
  // The same alarm counts down normally without the pause: 5 becomes 3 after two steps.
  game.SetGlobal("pause", 0);
  player->alarm[11] = 5;
  game.Step(2);
  EXPECT_EQ(player->alarm[11], 3);
}

TEST_F(PlayerBeginEndTest, OnlyTheNearestLiveItemIsOutlined) {
  CInstance* far = game.Create("obj_corpse_test");
  CInstance* near = game.Create("obj_corpse_test");
  for (CInstance* item : {far, near}) game.Set(item, "draw_outline", 0);
  const Value grid = game.Get(player, "item_grid");
  game.Call("ds_grid_resize", {grid, 2, 2});
  // Column 0 holds the instance id and column 1 its distance. The farther item (30) is put in the
  // first row and the nearer (12) in the second, so taking the first row as stored would outline
  // the wrong one.
  game.Call("ds_grid_set", {grid, 0, 0, Builtin(far, "id")});
  game.Call("ds_grid_set", {grid, 1, 0, 30});
  game.Call("ds_grid_set", {grid, 0, 1, Builtin(near, "id")});
  game.Call("ds_grid_set", {grid, 1, 1, 12});
  EndStep();
  EXPECT_EQ(Var(far, "draw_outline"), 0);
  EXPECT_EQ(Var(near, "draw_outline"), 1);
  // The nearest one is gone by the End Step: nothing is outlined, the next row is not tried.
  game.Set(near, "draw_outline", 0);
  // No Begin Step runs in between to empty the grid, so it still holds the id of the destroyed
  // item.
  game.Call("instance_destroy", {Builtin(near, "id")});
  EndStep();
  EXPECT_EQ(Var(far, "draw_outline"), 0);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(PlayerBeginEndTest, TheEndStepSilencesTheInvisibleAndPublishesTheStatus) {
  CInstance* source = game.Instances("obj_sound_source").at(0);
  game.Set(player, "noise_level", 120);
  EndStep();
  EXPECT_EQ(Var(source, "noise_level"), 120);
  game.Set(player, "invisible", 1);
  game.Set(player, "hidden", 1);
  EndStep();
  // The player's own level is cleared too, not just the copy passed to its sound source.
  EXPECT_EQ(Var(player, "noise_level"), 0);
  EXPECT_EQ(Var(source, "noise_level"), 0);
  EXPECT_EQ(Global("PlayerInvisible"), 1);
  EXPECT_EQ(Global("PlayerHidden"), 1);
  EXPECT_EQ(Global("PlayerX"), 320);
  EXPECT_EQ(Global("PlayerY"), 240);
  // Moving the player shows that the published position is taken anew at each End Step instead of
  // being kept from its creation.
  SetBuiltin(player, "x", 12);
  SetBuiltin(player, "y", 34);
  game.Set(player, "invisible", 0);
  EndStep();
  EXPECT_EQ(Global("PlayerInvisible"), 0);
  EXPECT_EQ(Global("PlayerX"), 12);
  EXPECT_EQ(Global("PlayerY"), 34);
  // A noise source that is gone is skipped.
  game.Set(player, "player_sound", 999999);
  EndStep();
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(PlayerBeginEndTest, WalkingForgetsTheStoredStateAndTheStepOfInvincibilityEnds) {
  game.Set(player, "state", 0);
  game.Set(player, "stored_state", 3);
  game.Set(player, "objective_invincible", 1);
  EndStep();
  EXPECT_EQ(Var(player, "stored_state"), 0);
  EXPECT_EQ(Var(player, "objective_invincible"), 0);
  // Outside state 0 the stored state has to survive: with state 3 the 5 is kept.
  game.Set(player, "state", 3);
  game.Set(player, "stored_state", 5);
  EndStep();
  EXPECT_EQ(Var(player, "stored_state"), 5);
}

}  // namespace
}  // namespace xyl::test

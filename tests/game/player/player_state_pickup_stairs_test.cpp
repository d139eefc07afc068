// The carrying state with its engine (half speed, silent, untinted, walking sprites against the
// motion, the carrying standing sprites) and the stairs state with its engine (straight up at
// sneaking pace, guards frozen, bullets and damage volumes removed).
#include <gtest/gtest.h>

#include <vector>

#include "tests/game/player/PlayerStatesGame.h"

namespace xyl::test {
namespace {

// Drives the carrying and stairs states one step at a time: a helper puts a character into state 7
// or 9, Hold sets the keys, the state script runs, and the motion, sprite and animation speed it
// left are read back. Walls come from the globals states_test_block_h and states_test_block_v,
// which make the test's wall check zero one axis after the input was read. That is why a test can
// see len above 0 with hspeed at 0. The table tests reuse one character for their cases, so
// whatever a run overwrites has to be set again before the next run.
class PickupStateTest : public PlayerStatesTest {
 protected:
  // The rate 0.7 is chosen to differ from the 0.6 used for plain standing, so a check of
  // image_speed shows which of the two the state applied.
  CInstance* Carrying(const char* object = "obj_ziv") {
    CInstance* c = Character(object);
    game.Set(c, "state", 7);
    game.Set(c, "stored_state", 3);
    game.Set(c, "image_speed_stealth", 0.7);
    return c;
  }
};

// One row of held keys with the expected motion. The keys are virtual key codes: 87 W, 65 A, 83 S,
// 68 D. Since y grows downwards, walking up is a negative vspeed.
struct MoveCase {
  const char* what;
  std::vector<int> keys;
  double hspeed, vspeed;
  int sprite;
};

TEST_F(PickupStateTest, CarryingWalksAtHalfSpeedSilentlyWithTheSpriteAgainstTheMotion) {
  // A diagonal keeps the total speed at 0.875 instead of giving each axis the full amount: 0.875 x
  // 0.7071 is about 0.619 per axis.
  const double d = 0.875 * 0.70710678;
  // Sprite lists are ordered by facing: 0 right, 1 up, 2 left, 3 down. The carrying walk takes the
  // opposite entry, so walking right (0) shows 2 and walking up (1) shows 3. On the two diagonals
  // the vertical part decides: up and right shows 3, the opposite of up.
  const MoveCase cases[] = {
      {"right", {68}, 0.875, 0, Sprite("sprite_list_pickup_move", 2)},
      {"left", {65}, -0.875, 0, Sprite("sprite_list_pickup_move", 0)},
      {"up", {87}, 0, -0.875, Sprite("sprite_list_pickup_move", 3)},
      {"down", {83}, 0, 0.875, Sprite("sprite_list_pickup_move", 1)},
      {"up and right", {87, 68}, d, -d, Sprite("sprite_list_pickup_move", 3)},
      {"down and left", {83, 65}, -d, d, Sprite("sprite_list_pickup_move", 1)},
      {"left and right cancel, up held", {65, 68, 87}, 0, -0.875, Sprite("sprite_list_pickup_move", 3)},
  };
  CInstance* ziv = Carrying();
  for (const MoveCase& c : cases) {
    Hold(c.keys);
    // The noise, the tint and the three action flags are made dirty before each run. The previous
    // run left them cleared, so without this only the first case would prove that the state clears
    // them.
    game.Set(ziv, "noise_level", 100);
    Put(ziv, "image_blend", 255);
    for (const char* flag : {"has_shot", "has_melee", "has_grenade"}) game.Set(ziv, flag, 1);
    EXPECT_EQ(Run("scr_pickup_state", ziv), 0);
    EXPECT_NEAR(Num(ziv, "hspeed"), c.hspeed, 1e-4) << c.what;
    EXPECT_NEAR(Num(ziv, "vspeed"), c.vspeed, 1e-4) << c.what;
    EXPECT_EQ(Num(ziv, "sprite_index"), c.sprite) << c.what;
    // Half of the 1.75 walking speed. len holds the same 0.875 on a diagonal too, as it is the
    // length of the whole movement and not of one axis.
    EXPECT_EQ(Var(ziv, "move_speed"), 0.875) << c.what;
    EXPECT_EQ(Var(ziv, "len"), 0.875) << c.what;
    EXPECT_FLOAT_EQ(Num(ziv, "image_speed"), 0.7) << c.what;
    EXPECT_EQ(Var(ziv, "noise_level"), 0) << c.what;
    // 4294967295 is 0xFFFFFFFF, which is -1 read as an unsigned 32-bit number; the 255 put in
    // before the run is pure red.
    EXPECT_EQ(Num(ziv, "image_blend"), 4294967295.0) << c.what << ": untinted";
    for (const char* flag : {"has_shot", "has_melee", "has_grenade"}) EXPECT_EQ(Var(ziv, flag), 0) << flag;
    EXPECT_EQ(Var(ziv, "state"), 7);
  }
  EXPECT_EQ(game.LastError(), "");
}

// A sprite shown before the step, the stim flag, and the sprite expected after it. The stairs
// tests below use the same rows with their own expectations.
struct StandCase {
  const char* what;
  int sprite;
  int stim;
  int expected;
};

TEST_F(PickupStateTest, StandingShowsTheCarryingIdleSpriteOfTheFacing) {
  // The facing is recovered from the sprite itself: found at position n of a list the engine
  // knows, it is replaced by position n of the standing list. Walking left is position 2, so it
  // becomes pickup_idle 2. Sprite 80 goes to position 3, and a sprite from elsewhere is left
  // alone. Under the stim the target is sprite_list_stim, and the carrying walk and sprite 80 no
  // longer convert.
  const StandCase cases[] = {
      {"walking left", Sprite("sprite_list_walk", 2), 0, Sprite("sprite_list_pickup_idle", 2)},
      {"running right", Sprite("sprite_list_run", 0), 0, Sprite("sprite_list_pickup_idle", 0)},
      {"shooting up", Sprite("sprite_list_base_shoot", 1), 0, Sprite("sprite_list_pickup_idle", 1)},
      {"sneaking shot", Sprite("sprite_list_base_sneak_shoot", 3), 0, Sprite("sprite_list_pickup_idle", 3)},
      {"swing", Sprite("sprite_list_walk_melee", 1), 0, Sprite("sprite_list_pickup_idle", 1)},
      {"stim idle", Sprite("sprite_list_stim", 0), 0, Sprite("sprite_list_pickup_idle", 0)},
      {"sneaking idle", Sprite("sprite_list_idle_sneak", 3), 0, Sprite("sprite_list_pickup_idle", 3)},
      {"carrying walk", Sprite("sprite_list_pickup_move", 2), 0, Sprite("sprite_list_pickup_idle", 2)},
      {"medkit start", 80, 0, Sprite("sprite_list_pickup_idle", 3)},
      {"running swing stays", Sprite("sprite_list_run_melee", 1), 0, Sprite("sprite_list_run_melee", 1)},
      {"another sprite stays", 7, 0, 7},
      {"stim: walking", Sprite("sprite_list_walk", 2), 1, Sprite("sprite_list_stim", 2)},
      {"stim: idle", Sprite("sprite_list_idle", 3), 1, Sprite("sprite_list_stim", 3)},
      {"stim: carrying walk stays", Sprite("sprite_list_pickup_move", 2), 1, Sprite("sprite_list_pickup_move", 2)},
      {"stim: medkit start stays", 80, 1, 80},
  };
  CInstance* ziv = Carrying();
  Hold({});
  for (const StandCase& c : cases) {
    game.Set(ziv, "stim", c.stim);
    Put(ziv, "sprite_index", c.sprite);
    Run("scr_pickup_state", ziv);
    EXPECT_EQ(Num(ziv, "sprite_index"), c.expected) << c.what;
    EXPECT_EQ(Var(ziv, "len"), 0) << c.what;
    EXPECT_EQ(Num(ziv, "hspeed"), 0) << c.what;
    EXPECT_EQ(Num(ziv, "vspeed"), 0) << c.what;
    // Standing without stim animates at image_speed_def; under the stim at the state's rate.
    EXPECT_FLOAT_EQ(Num(ziv, "image_speed"), c.stim ? 0.7 : 0.6) << c.what;
  }
}

// The D key stays down throughout, and each pass applies one hold: 0 is the wall, 1 the
// conversation kill, 2 the boxing timer. Each must stop the motion without clearing the input
// length.
TEST_F(PickupStateTest, WallsTheBoxingTimerAndAConversationKillHoldTheCarrierWithTheStandingRules) {
  CInstance* ziv = Carrying();
  Hold({68});
  for (int hold = 0; hold < 3; ++hold) {
    // Both switches are written in every pass, so the hold of the pass before is off again and
    // each one is tested alone.
    game.SetGlobal("states_test_block_h", hold == 0 ? 1 : 0);
    game.Set(ziv, "dialogue_kill", hold == 1 ? 1 : 0);
    // The existence of the instance is enough to hold the carrier, so it is destroyed at the end
    // of the pass.
    CInstance* timer = hold == 2 ? game.Create("obj_ziv_boxing_timer") : nullptr;
    // A right-facing run sprite tells the two outcomes apart: standing gives pickup_idle 0, while
    // an unhindered walk to the right would give pickup_move 2.
    Put(ziv, "sprite_index", Sprite("sprite_list_run", 0));
    Run("scr_pickup_state", ziv);
    EXPECT_EQ(Var(ziv, "len"), 0.875) << hold << ": input is still held";
    EXPECT_EQ(Num(ziv, "hspeed"), 0) << hold;
    EXPECT_EQ(Num(ziv, "sprite_index"), Sprite("sprite_list_pickup_idle", 0)) << hold;
    if (timer != nullptr) game.Call("instance_destroy", {Builtin(timer, "id")});
  }
}

TEST_F(PickupStateTest, DodorsMedkitAlarmKeepsTheSpriteAndAnimatesAtThreeQuarters) {
  CInstance* dodor = Carrying("obj_dodor");
  // The running alarm makes the difference: without it, standing with sprite 80 would switch to
  // pickup_idle 3, as in the table above.
  Put(dodor, "alarm[1]", 30);
  for (const std::vector<int>& keys : {std::vector<int>{68}, std::vector<int>{}}) {
    Hold(keys);
    Put(dodor, "sprite_index", 80);
    Run("scr_pickup_state", dodor);
    EXPECT_EQ(Num(dodor, "sprite_index"), 80);
    EXPECT_FLOAT_EQ(Num(dodor, "image_speed"), 0.75);
    EXPECT_EQ(Num(dodor, "hspeed"), keys.empty() ? 0 : 0.875) << "he still moves";
  }
}

TEST_F(PickupStateTest, OnTheGamepadTheDirectionActionsGiveTheAxes) {
  // The d-pad buttons bound to the direction actions of player 0: up, down, left, right.
  const std::vector<std::pair<std::vector<int>, std::pair<double, double>>> cases = {
      {{32781, 32782}, {0, 0}}, {{32781, 32782, 32784}, {1, 0}}, {{32783}, {-1, 0}}, {{32782}, {0, 1}},
      {{32781, 32783}, {-1, -1}}};
  CInstance* ziv = Carrying();
  ConnectPad(0).deadzone = 0;
  SetPlayerDevices({-1, 0});  // the keyboard and pad 0
  game.SetGlobal("controller", 1);
  // The order of the cases matters. The last one, up and left, leaves both axes at -1, and the
  // check after the loop expects exactly those values to survive.
  for (const auto& [buttons, axes] : cases) {
    Hold({});
    pads[0].down.clear();
    for (int b : buttons) pads[0].down[b] = true;
    Update();
    Run("scr_pickup_state", ziv);
    EXPECT_EQ(Var(ziv, "xaxis"), axes.first) << buttons.size();
    EXPECT_EQ(Var(ziv, "yaxis"), axes.second) << buttons.size();
  }
  // Any other device setting keeps the last axes.
  game.SetGlobal("controller", 3);
  pads[0].down.clear();
  // Reading the D key would give the axes 1 and 0. They stay at -1 and -1, and dir is 135, up and
  // left, with angles counted counterclockwise from the right.
  Hold({68});
  Run("scr_pickup_state", ziv);
  EXPECT_EQ(Var(ziv, "xaxis"), -1);
  EXPECT_EQ(Var(ziv, "yaxis"), -1);
  EXPECT_EQ(Var(ziv, "dir"), 135);
}

class StairsStateTest : public PlayerStatesTest {
 protected:
  // The character starts out noisy and facing left, so that silence and the turn to the upward
  // sprite are both visible changes.
  CInstance* OnStairs(const char* object = "obj_ziv") {
    CInstance* c = Character(object);
    game.Set(c, "state", 9);
    game.Set(c, "image_speed_stealth", 0.7);
    game.Set(c, "noise_level", 100);
    Put(c, "sprite_index", Sprite("sprite_list_idle", 2));
    return c;
  }
};

TEST_F(StairsStateTest, TheWalkGoesStraightUpSilentlyWhateverHoldsOtherWalks) {
  CInstance* ziv = OnStairs();
  // Input, a conversation kill and the boxing scene change nothing.
  Hold({65, 83});
  game.Set(ziv, "dialogue_kill", 1);
  game.Create("obj_ziv_boxing_timer");
  game.Set(ziv, "stim_speed", 1.5);
  game.Set(ziv, "speed_mult", 1.1);
  EXPECT_EQ(Run("scr_stairs_state", ziv), 0);
  EXPECT_EQ(Var(ziv, "xaxis"), 0);
  EXPECT_EQ(Var(ziv, "yaxis"), -1);
  EXPECT_EQ(Var(ziv, "dir"), 90);
  // The factors multiply: 1.2 x 1.5 x 1.1 = 1.98, and the whole of it goes into vspeed as -1.98.
  EXPECT_NEAR(Var(ziv, "move_speed"), 1.2 * 1.5 * 1.1, 1e-9);
  EXPECT_EQ(Num(ziv, "hspeed"), 0);
  EXPECT_NEAR(Num(ziv, "vspeed"), -1.2 * 1.5 * 1.1, 1e-4);
  // Position 1 is the upward facing itself; unlike the carrying walk, this sprite is not reversed.
  EXPECT_EQ(Num(ziv, "sprite_index"), Sprite("sprite_list_run", 1));
  EXPECT_FLOAT_EQ(Num(ziv, "image_speed"), 0.7);
  EXPECT_EQ(Var(ziv, "noise_level"), 0);
  EXPECT_EQ(Var(ziv, "state"), 9);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(StairsStateTest, EveryStepFreezesTheGuardsAndRemovesBulletsAndDamageVolumes) {
  CInstance* ziv = OnStairs();
  game.Set(ziv, "pickup_body", 123);
  CInstance* walker = game.Create("obj_enemy_parent", 50, 50);
  CInstance* fighter = game.Create("obj_enemy_parent", 80, 50);
  game.Set(walker, "state", 33);
  game.Set(fighter, "state", 36);
  game.RunScript("player_states_test_start_path", {}, walker);
  // Guards the later check: a path_index of -1 also means that no path was ever started, so the
  // walker must be on one first.
  ASSERT_GE(Num(walker, "path_index"), 0);
  game.Create("obj_states_test_bullet");
  game.Create("obj_states_test_bullet");
  game.Create("obj_states_test_damage");
  Run("scr_stairs_state", ziv);
  EXPECT_EQ(Var(walker, "state"), 39);
  EXPECT_EQ(Var(fighter, "state"), 39);
  EXPECT_EQ(Num(walker, "path_index"), -1);
  EXPECT_EQ(game.Instances("obj_states_test_bullet").size(), 0u);
  EXPECT_EQ(game.Instances("obj_states_test_damage").size(), 0u);
  // Two bullets and one damage volume. The counter is never reset, so the single bullet of the
  // second step brings it to 4.
  EXPECT_EQ(Global("states_test_destroyed"), 3) << "their Destroy events ran";

  // Made since the last step: gone in the next.
  game.Create("obj_states_test_bullet");
  // Taking a guard out of 39 between the steps shows that the freeze is applied in each step and
  // not just on entering the stairs.
  game.Set(fighter, "state", 35);
  Run("scr_stairs_state", ziv);
  EXPECT_EQ(game.Instances("obj_states_test_bullet").size(), 0u);
  EXPECT_EQ(Global("states_test_destroyed"), 4);
  EXPECT_EQ(Var(fighter, "state"), 39);
  // A carried body is not put down.
  EXPECT_EQ(Var(ziv, "pickup_body"), 123);
  EXPECT_EQ(Var(ziv, "state"), 9);
  EXPECT_EQ(game.LastError(), "");
}

// Blocked, the upward run sprite (position 1) becomes position 1 of the standing list. Without the
// stim the rate is 0.6 / 1.5 = 0.4, slower than the 0.6 of standing while carrying; with it the
// state's own 0.7 remains.
TEST_F(StairsStateTest, AgainstAWallTheStandingSpriteOfTheFacing) {
  for (int stim : {0, 1}) {
    CInstance* ziv = OnStairs();
    game.SetGlobal("states_test_block_v", 1);
    game.Set(ziv, "stim", stim);
    Put(ziv, "sprite_index", Sprite("sprite_list_run", 1));
    Run("scr_stairs_state", ziv);
    EXPECT_EQ(Num(ziv, "vspeed"), 0);
    if (stim == 0) {
      EXPECT_EQ(Num(ziv, "sprite_index"), Sprite("sprite_list_idle", 1));
      EXPECT_FLOAT_EQ(Num(ziv, "image_speed"), 0.6 / 1.5);
    } else {
      EXPECT_EQ(Num(ziv, "sprite_index"), Sprite("sprite_list_stim", 1));
      EXPECT_FLOAT_EQ(Num(ziv, "image_speed"), 0.7);
    }
    game.Call("instance_destroy", {Builtin(ziv, "id")});
  }
}

TEST_F(StairsStateTest, TheEngineStandingRulesByList) {
  // The recognised lists differ from those of the carrying engine: the sneaking shot converts
  // there but stays here, so the two sets of rules cannot be merged without changing what is
  // shown.
  const StandCase cases[] = {
      {"medkit start", 80, 0, Sprite("sprite_list_idle", 3)},
      {"sneaking idle", Sprite("sprite_list_idle_sneak", 2), 0, Sprite("sprite_list_idle", 2)},
      {"sneaking shot stays", Sprite("sprite_list_base_sneak_shoot", 2), 0, Sprite("sprite_list_base_sneak_shoot", 2)},
      {"carrying stays", Sprite("sprite_list_pickup_idle", 0), 0, Sprite("sprite_list_pickup_idle", 0)},
      {"stim: sneaking idle stays", Sprite("sprite_list_idle_sneak", 2), 1, Sprite("sprite_list_idle_sneak", 2)},
      {"stim: swing", Sprite("sprite_list_base_melee", 0), 1, Sprite("sprite_list_stim", 0)},
  };
  CInstance* ziv = OnStairs();
  game.SetGlobal("states_test_block_v", 1);
  for (const StandCase& c : cases) {
    game.Set(ziv, "stim", c.stim);
    Put(ziv, "sprite_index", c.sprite);
    Run("scr_stairs_state", ziv);
    EXPECT_EQ(Num(ziv, "sprite_index"), c.expected) << c.what;
  }
  // In state 3 (the engine run by another caller) the sneaking standing list is the target.
  game.Set(ziv, "stim", 0);
  game.Set(ziv, "state", 3);
  Put(ziv, "sprite_index", Sprite("sprite_list_walk", 1));
  game.Set(ziv, "len", 0);
  // Calling the engine directly skips the state script, so the state and len are set by hand. An
  // upward walk then ends at idle_sneak 1, where state 9 would give idle 1.
  game.RunScript("scr_movement_engine_stairs", {}, ziv);
  EXPECT_EQ(Num(ziv, "sprite_index"), Sprite("sprite_list_idle_sneak", 1));
}

TEST_F(StairsStateTest, DodorsMedkitAlarmKeepsTheSprite) {
  CInstance* dodor = OnStairs("obj_dodor");
  Put(dodor, "alarm[1]", 30);
  Put(dodor, "sprite_index", 80);
  Run("scr_stairs_state", dodor);
  EXPECT_EQ(Num(dodor, "sprite_index"), 80);
  EXPECT_FLOAT_EQ(Num(dodor, "image_speed"), 0.75);
  // The medkit alarm affects only the look: he climbs at the plain 1.2, with neither multiplier
  // raised.
  EXPECT_NEAR(Num(dodor, "vspeed"), -1.2, 1e-4);
}

}  // namespace
}  // namespace xyl::test

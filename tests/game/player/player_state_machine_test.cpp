// The state machine and the walking state: the state script runs by the truncated code, the
// held direction comes from the keys or the pad's actions through the dead zone, and the walk
// picks its engine and makes its noise.
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "game/player/MovementGame.h"
#include "gamedata/generator/Manifest.h"
#include "runner/Code/CompiledCode.h"

namespace xyl::test {
namespace {

struct StateCode {
  int code;
  const char* script;
};
const StateCode kStateTable[] = {
    {0, "scr_move_state"},        {1, "scr_charge_state"},          {2, "scr_dodge_state"},
    {3, "scr_stealth_state"},     {4, "scr_attack_state"},          {5, "scr_shoot_state"},
    {6, "scr_targetting_state"},  {7, "scr_pickup_state"},          {8, "scr_dialogue_state"},
    {9, "scr_stairs_state"},      {10, "scr_cinematic_walk_state"}, {11, "scr_medkit_state"},
    {12, "scr_death_state"},      {13, "scr_stationary_state"},     {177, "scr_stunned_state"},
    {178, "scr_nothing_state"},
};

// The game's script table gives each state code the script of its name.
TEST(PlayerStateTable, EachCodeIsTheScriptIndexOfItsState) {
  gamedata::Manifest manifest;
  std::string error;
  ASSERT_TRUE(gamedata::LoadManifest(KW_MANIFEST_DIR, &manifest, &error)) << error;
  for (const StateCode& s : kStateTable) {
    std::string name;
    for (const auto& script : manifest.scripts) {
      if (script.index == s.code) name = script.name;
    }
    EXPECT_EQ(name, s.script) << s.code;
  }
}

// A game whose script index k holds a probe that records k (the indices between the state codes
// hold one that records -1).
class StateDispatchTest : public GameTest {
 protected:
  void SetUp() override {
    game.AddObject(TestObject("obj_state_probe_character", "", false, false));
    std::set<int> codes;
    for (const StateCode& s : kStateTable) codes.insert(s.code);
    for (int k = 0; k <= 178; ++k) {
      game.AddScript(codes.count(k) ? "player_state_probe_" + std::to_string(k) : std::string("player_state_probe_none"));
    }
    ASSERT_TRUE(game.Load());
    game.Start();
    character = game.Create("obj_state_probe_character");
  }
  CInstance* character = nullptr;
};

TEST_F(StateDispatchTest, TheStateScriptOfTheTruncatedCodeRunsForTheCharacter) {
  for (const StateCode& s : kStateTable) {
    for (double fraction : {0.0, 0.5, 0.99}) {
      SCOPED_TRACE(std::string(s.script) + " +" + std::to_string(fraction));
      game.SetGlobal("test_state_ran", -2);
      game.SetGlobal("test_state_self", -2);
      game.Set(character, "state", s.code + fraction);
      game.RunScript("player_test_run_state", {}, character);
      EXPECT_EQ(game.Global("test_state_ran").real(), s.code);
      EXPECT_EQ(game.Global("test_state_self").real(), character->id);
    }
  }
  EXPECT_EQ(game.LastError(), "");
}

class WalkStateTest : public MovementGameTest {
 protected:
  void SetUp() override { LoadMovementGame(); }
  double V(const char* name) { return Var(player, name); }
};

// One run of the walk state with the keys held: the axes, the angle, the speeds and the noise.
TEST_F(WalkStateTest, TheHeldKeysGiveTheDirectionSpeedAndNoise) {
  const float diagonal = 1.75f * std::cos(45.0f * 3.1415927f / 180.0f);
  struct Case {
    std::set<int> keys;
    double xaxis, yaxis, dir, hspeed, vspeed, noise;
  };
  const Case cases[] = {
      {{}, 0, 0, 0, 0, 0, 0},
      {{kRight}, 1, 0, 0, 1.75, 0, 100},
      {{kUp}, 0, -1, 90, 0, -1.75, 100},
      {{kLeft}, -1, 0, 180, -1.75, 0, 100},
      {{kDown}, 0, 1, 270, 0, 1.75, 100},
      {{kUp, kRight}, 1, -1, 45, diagonal, -diagonal, 100},
      {{kUp, kLeft}, -1, -1, 135, -diagonal, -diagonal, 100},
      {{kDown, kLeft}, -1, 1, 225, -diagonal, diagonal, 100},
      {{kDown, kRight}, 1, 1, 315, diagonal, diagonal, 100},
      {{kLeft, kRight}, 0, 0, 0, 0, 0, 0},
      {{kUp, kDown}, 0, 0, 0, 0, 0, 0},
      {{kUp, kDown, kRight}, 1, 0, 0, 1.75, 0, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::vector<int>(c.keys.begin(), c.keys.end())));
    Hold(c.keys);
    game.Set(player, "noise_level", 55);
    EXPECT_EQ(Run("scr_move_state"), 0);
    EXPECT_EQ(V("xaxis"), c.xaxis);
    EXPECT_EQ(V("yaxis"), c.yaxis);
    EXPECT_EQ(V("dir"), c.dir);
    EXPECT_EQ(V("move_speed"), 1.75);
    // Single precision: the diagonal's cosine and sine differ in their last bits by quadrant.
    EXPECT_NEAR(player->hspeed, c.hspeed, 1e-6);
    EXPECT_NEAR(player->vspeed, c.vspeed, 1e-6);
    EXPECT_EQ(V("noise_level"), c.noise) << "noise_level_def when standing";
  }
  EXPECT_NEAR(diagonal, 0.70710678 * 1.75, 1e-6);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(WalkStateTest, TheKeysAreReadLeftBeforeRightAndUpBeforeDown) {
  Hold({});
  Run("scr_move_state");
  EXPECT_EQ(KeysChecked(), (std::vector<int>{kLeft, kRight, kUp, kDown}));
}

TEST_F(WalkStateTest, SpeedTakesTheStimAndOtherFactors) {
  game.Set(player, "stim_speed", 1.25);
  game.Set(player, "speed_mult", 1.15);
  Hold({kRight});
  Run("scr_move_state");
  EXPECT_DOUBLE_EQ(V("move_speed"), 1.75 * 1.25 * 1.15);
  EXPECT_EQ(player->hspeed, static_cast<float>(1.75 * 1.25 * 1.15));
  EXPECT_FLOAT_EQ(player->image_speed, 0.6f) << "image_speed_def while moving";
}

class PadWalkStateTest : public WalkStateTest {
 protected:
  void SetUp() override {
    const CompiledFunctionEntry* real = CompiledCode_Find("xyl_Script_input_action_check");
    ASSERT_NE(real, nullptr);
    saved = real->script;
    CompiledCode_Register("xyl_Script_input_action_check", CompiledCode_Find("xyl_Script_player_test_action_check")->script);
    WalkStateTest::SetUp();
    game.SetGlobal("controller", 1);
    Pad(0, 0, 0, 0);
  }
  void TearDown() override {
    if (saved != nullptr) CompiledCode_Register("xyl_Script_input_action_check", saved);
    WalkStateTest::TearDown();
  }
  void Pad(double up, double down, double left, double right) {
    game.SetGlobal("test_pad_up", up);
    game.SetGlobal("test_pad_down", down);
    game.SetGlobal("test_pad_left", left);
    game.SetGlobal("test_pad_right", right);
    game.SetGlobal("test_pad_calls", 0);
  }
  CompiledScriptFunction saved = nullptr;
};

// The pad's direction actions snap at the dead zone 0.3: exactly 0.3 (within the runtime's
// tolerance) is 0, beyond it +-1.
TEST_F(PadWalkStateTest, TheDeadZoneSnapsEachAxis) {
  struct Case {
    double right, left, down, up;
    double xaxis, yaxis;
  };
  const Case cases[] = {
      {0.3, 0, 0, 0, 0, 0},           {0.30002, 0, 0, 0, 1, 0},     {0.300005, 0, 0, 0, 0, 0},
      {0, 0.3, 0, 0, 0, 0},           {0, 0.30002, 0, 0, -1, 0},    {0, 0, 0.31, 0, 0, 1},
      {0, 0, 0, 0.5, 0, -1},          {0, 0, 0.29999, 0, 0, 0},     {1, 1, 1, 0, 0, 1},
      {0.8, 0.4, 0, 0, 1, 0},         {0.5, 0.3, 0.9, 0.6, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.right << " " << c.left << " " << c.down << " " << c.up);
    Pad(c.up, c.down, c.left, c.right);
    Run("scr_move_state");
    EXPECT_EQ(V("xaxis"), c.xaxis);
    EXPECT_EQ(V("yaxis"), c.yaxis);
    EXPECT_EQ(Global("test_pad_calls"), 1234) << "up, down, then left, right";
  }
  EXPECT_TRUE(KeysChecked().empty()) << "the keyboard is not read with a pad";
}

TEST_F(PadWalkStateTest, AnyOtherControllerKeepsLastStepsAxes) {
  Pad(0, 1, 1, 0);
  Run("scr_move_state");
  ASSERT_EQ(V("dir"), 225);
  for (double controller : {2.0, -1.0, 0.5}) {
    game.SetGlobal("controller", controller);
    Pad(1, 0, 0, 1);
    Hold({kUp, kRight});
    Run("scr_move_state");
    EXPECT_EQ(V("xaxis"), -1) << controller;
    EXPECT_EQ(V("yaxis"), 1);
    EXPECT_EQ(V("dir"), 225) << "the character keeps moving the way it moved";
    EXPECT_LT(player->hspeed, 0);
    EXPECT_GT(player->vspeed, 0);
    EXPECT_EQ(Global("test_pad_calls"), 0);
    EXPECT_TRUE(KeysChecked().empty());
  }
}

TEST_F(PadWalkStateTest, AnotherControllerBeforeAnyReadingCountsAsNoDirection) {
  game.SetGlobal("controller", 2);
  ASSERT_TRUE(game.Get(player, "xaxis").is_undefined());
  Run("scr_move_state");
  EXPECT_EQ(game.LastError(), "");
  EXPECT_EQ(V("xaxis"), 0);
  EXPECT_EQ(V("yaxis"), 0);
  EXPECT_EQ(player->hspeed, 0);
  EXPECT_EQ(player->vspeed, 0);
}

// The attack engine runs while an attack animation plays, except for Dodor while his medkit
// starts. Its marks: it clears the tint and picks no sprite; the plain engine picks one.
TEST_F(WalkStateTest, TheAttackEngineRunsWhileAnAttackAnimationPlays) {
  struct Case {
    double has_shot, has_melee;
    bool dodor, medkitAlarm;
    bool attackEngine;
  };
  const Case cases[] = {
      {0, 0, false, false, false}, {1, 0, false, false, true}, {0, 1, false, false, true},
      {1, 1, false, false, true},  {1, 0, true, false, true},   {1, 0, true, true, false},
      {0, 1, false, true, true},   {0.4, 0, false, false, true},
  };
  CInstance* dodor = nullptr;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.has_shot << c.has_melee << c.dodor << c.medkitAlarm);
    if (c.dodor && dodor == nullptr) dodor = game.Create("obj_dodor");
    if (!c.dodor && dodor != nullptr) {
      game.Call("instance_destroy", {dodor->id});
      dodor = nullptr;
    }
    game.Set(player, "has_shot", c.has_shot);
    game.Set(player, "has_melee", c.has_melee);
    player->SetAlarm(1, c.medkitAlarm ? 40 : -1);
    player->SetImageBlend(0x0000FF);
    SetSprite(TestSpriteLists::idle[0]);
    Hold({kLeft});
    Run("scr_move_state");
    EXPECT_EQ(player->hspeed, -1.75f) << "both engines move";
    if (c.attackEngine) {
      EXPECT_EQ(player->image_blend, 0xFFFFFFFFu) << "-1: drawn untinted";
      EXPECT_EQ(player->sprite_index, TestSpriteLists::idle[0]);
    } else {
      EXPECT_EQ(player->image_blend, 0x0000FFu);
      if (c.dodor && c.medkitAlarm) {
        EXPECT_EQ(player->sprite_index, TestSpriteLists::idle[0]) << "the medkit sprite keeps playing";
        EXPECT_FLOAT_EQ(player->image_speed, 0.75f);
      } else {
        EXPECT_EQ(player->sprite_index, TestSpriteLists::run[2]);
      }
    }
    EXPECT_EQ(V("noise_level"), 100);
  }
}

TEST_F(WalkStateTest, AWallThatBlocksBothAxesKeepsTheCharacterSilent) {
  // The character's box is 100..115 on both axes; walls touch it on the right and below.
  Wall(116, 80, 16, 60);
  Wall(80, 116, 60, 16);
  Hold({kDown, kRight});
  Run("scr_move_state");
  EXPECT_EQ(player->hspeed, 0);
  EXPECT_EQ(player->vspeed, 0);
  EXPECT_EQ(V("noise_level"), 0) << "noise_level_def";
  EXPECT_EQ(V("len"), 1.75) << "the keys were held";
  // Against one wall it slides, and moving makes noise.
  Hold({kUp, kRight});
  Run("scr_move_state");
  EXPECT_EQ(player->hspeed, 0);
  EXPECT_LT(player->vspeed, 0);
  EXPECT_EQ(V("noise_level"), 100);
}

// Whole steps of the test character, whose Step ends in its state script as a character's does:
// it walks in the direction held, stops flush against a wall and slides along it, and shows the
// standing sprite of its last facing when the keys are let go.
TEST_F(WalkStateTest, WholeStepsWalkStopAtTheWallAndSlide) {
  Wall(140, 0, 20, 400);  // x 140..159
  Hold({kRight});
  Step(10);
  EXPECT_EQ(game.LastError(), "");
  EXPECT_EQ(Var(player, "state"), 0);
  EXPECT_EQ(player->x, 117.5f) << "ten steps of 1.75";
  EXPECT_EQ(player->sprite_index, TestSpriteLists::run[0]);
  Step(10);
  EXPECT_EQ(player->x, 124.5f) << "flush: the box, at whole pixels, ends at 139";
  EXPECT_EQ(player->sprite_index, TestSpriteLists::idle[0]) << "pushing straight into the wall stands";
  Hold({kRight, kDown});
  Step(4);
  EXPECT_EQ(player->x, 124.5f);
  EXPECT_GT(player->y, 100);
  EXPECT_EQ(player->sprite_index, TestSpriteLists::run[3]) << "the downward slide";
  Hold({});
  Step();
  EXPECT_EQ(player->sprite_index, TestSpriteLists::idle[3]);
  EXPECT_FLOAT_EQ(player->image_speed, 0.48f);
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace xyl::test

namespace xyl::test {
namespace {

// Sneaking through whole steps: the walking sprites at the sneaking speed, silent, and the
// sneaking standing sprite once the keys are let go.
TEST_F(WalkStateTest, WholeStepsSneakSilentlyWithTheWalkingSprites) {
  game.Set(player, "state", 3);
  Hold({kLeft});
  Step(5);
  EXPECT_FLOAT_EQ(player->x, 100 - 5 * 1.2f);
  EXPECT_EQ(player->sprite_index, TestSpriteLists::walk[2]);
  EXPECT_FLOAT_EQ(player->image_speed, 0.66f);
  EXPECT_EQ(V("noise_level"), 0);
  Hold({});
  Step();
  EXPECT_EQ(player->sprite_index, TestSpriteLists::idle_sneak[2]);
  EXPECT_EQ(Var(player, "state"), 3) << "the state script never leaves its state";
  EXPECT_EQ(game.LastError(), "");
}

// No input starts the dash: whatever is held, the character never enters state 2.
TEST_F(WalkStateTest, NoInputEntersTheDodgeDuringPlay) {
  for (const std::set<int>& keys : {std::set<int>{kRight}, std::set<int>{kUp, kLeft}, std::set<int>{32, 17, 18}}) {
    Hold(keys);
    for (int step = 0; step < 5; ++step) {
      Step();
      EXPECT_NE(Var(player, "state"), 2);
    }
  }
  EXPECT_EQ(Var(player, "can_dodge"), 1);
}

}  // namespace
}  // namespace xyl::test

// The living-entity base: the hit flash's phases through whole steps, the row of the body drawing
// chosen in each phase, the tint of allies and the reactive-armour overlay.
#include <cmath>
#include <string>
#include <vector>

#include "game/player/PlayerGame.h"

namespace xyl::test {
namespace {

// One room speed with the number of steps each flash phase is expected to last at that speed.
struct FlashCase {
  int roomSpeed;
  int firstPhaseSteps;  // steps ending with `hit` 1
  int afterGlowSteps;   // steps ending with `hit_after` 1
};

// Has no SetUp of its own: the room speed comes from the parameter, so each test body loads the
// game itself.
class HitFlashPhases : public PlayerGameTest, public ::testing::WithParamInterface<FlashCase> {};

// A hit taken before a step: how many steps end in each phase.
TEST_P(HitFlashPhases, LastTheirShareOfASecond) {
  const FlashCase c = GetParam();
  LoadPlayerGame({"Instances", "controllers", "lights_point", "tile_shadows"}, c.roomSpeed);
  CInstance* guard = game.Create("obj_life_test", 50, 80);
  // Set before the first step, so that the first step is the one that arms alarm 10.
  game.Set(guard, "hit", 1);
  int first = 0;
  int after = 0;
  // Twenty steps are more than both phases need at 60 steps a second (2 + 4). At 24 the first
  // phase fills all twenty, which shows that it does not end.
  for (int i = 0; i < 20; ++i) {
    game.Step();
    // Sampled after the step, so the step in which the alarm fires counts for the after-glow and
    // no longer for the first phase.
    if (Var(guard, "hit") == 1) ++first;
    if (Var(guard, "hit_after") == 1) ++after;
  }
  EXPECT_EQ(first, c.firstPhaseSteps);
  EXPECT_EQ(after, c.afterGlowSteps);
  // Once the flash is over alarm 10 is not armed again; below 25 steps a second the Step keeps
  // setting it to 0.
  EXPECT_EQ(guard->alarm[10], c.roomSpeed < 25 ? 0 : -1);
  EXPECT_EQ(game.LastError(), "");
}

// The counts fit 0.04 and 0.08 of a second cut to whole steps: at 60 that is 2.4 and 4.8, so 2 and
// 4; at 30 it is 1.2 and 2.4, so 1 and 2; at 24 the first phase is 0.96, so 0.
INSTANTIATE_TEST_SUITE_P(RoomSpeeds, HitFlashPhases,
                         ::testing::Values(FlashCase{60, 2, 4}, FlashCase{30, 1, 2},
                                           // Below 25 steps a second the alarm is set to 0, which never fires.
                                           FlashCase{24, 20, 0}));

// Works on one living entity at (50, 80) and looks at it in two ways: steps move the flash timers,
// and single Draw events show which shaders the current flags select. Drawing is separate from
// stepping, so a test can change a flag and see its effect before any timer moves.
class LifeParentTest : public PlayerGameTest {
 protected:
  void SetUp() override {
    LoadPlayerGame();
    guard = game.Create("obj_life_test", 50, 80);
  }
  // The shader asset of each shader_set of one drawing, 0-based ids; -1 for each shader_reset.
  std::vector<int> Shaders() {
    std::vector<int> out;
    for (const StandInCall& c : game.Calls()) {
      if (c.name == "shader_set") out.push_back(c.arguments[0].int32());
      if (c.name == "shader_reset") out.push_back(-1);
    }
    return out;
  }
  // Runs one Draw event and returns its order of calls: a shader id for shader_set, 100 for
  // draw_self, -1 for shader_reset. {3, 100, -1, -1} thus means the body was drawn under shader 3,
  // followed by two resets.
  std::vector<int> Draw(CInstance* instance) {
    // The call log grows over the whole test, so only entries added after this point belong to the
    // drawing.
    const size_t before = game.Calls().size();
    game.RunEvent(instance, EVENT_DRAW, 0);
    std::vector<int> out;
    const auto& all = game.Calls();
    for (size_t i = before; i < all.size(); ++i) {
      if (all[i].name == "shader_set") out.push_back(all[i].arguments[0].int32());
      if (all[i].name == "shader_reset") out.push_back(-1);
      // 100 marks the body; it is clear of the shader ids expected in these tests, which are 0, 2,
      // 3 and 5.
      if (all[i].name == "draw_self") out.push_back(100);
    }
    return out;
  }
  CInstance* guard = nullptr;
};

// Depth is the negated y, so an entity further down the screen is drawn in front: y 80 gives -80
// and y 123 gives -123.
TEST_F(LifeParentTest, CreateGivesTheDefaultsAndDepthFollowsTheFeetEveryStep) {
  EXPECT_EQ(Var(guard, "hp"), 50);
  for (const char* flag : {"hit", "hit_after", "taser_hit", "taser_hit_after", "targeted", "hovered",
                           "draw_reactive_armor", "fail_safe_index"}) {
    EXPECT_EQ(Var(guard, flag), 0) << flag;
  }
  EXPECT_EQ(Var(guard, "shadow_y_shift"), -1);
  EXPECT_EQ(Var(guard, "sight_angle_list"), -1);
  EXPECT_EQ(Var(guard, "fail_safe_threshold"), 100);
  EXPECT_EQ(std::string(game.Get(guard, "life_type").text()), "human");
  game.Step();
  EXPECT_EQ(guard->depth, -80);
  SetBuiltin(guard, "y", 123);
  game.Step();
  EXPECT_EQ(guard->depth, -123);
}

// With 60 steps a second's timing, alarm 10 goes 2, 1 and then fires in the third step, whether or
// not hit is set again in between.
TEST_F(LifeParentTest, ASecondHitInTheFirstPhaseChangesNothing) {
  game.Set(guard, "hit", 1);
  game.Step();
  ASSERT_EQ(guard->alarm[10], 2);
  game.Set(guard, "hit", 1);
  game.Step();
  EXPECT_EQ(guard->alarm[10], 1) << "the running timer is not restarted";
  game.Step();
  EXPECT_EQ(Var(guard, "hit"), 0);
  EXPECT_EQ(Var(guard, "hit_after"), 1);
}

// Alarm 10 serves both phases. The new hit shows at once in the drawing, but its timer waits: the
// alarm runs 4, 3, 2, 1, and when it fires the pending hit turns into a fresh after-glow.
TEST_F(LifeParentTest, AHitDuringTheAfterGlowDrawsTheFlashAtOnceAndANewAfterGlowFollows) {
  game.Set(guard, "hit", 1);
  game.Step(3);  // the first phase ended in the third step: after-glow armed at 4
  ASSERT_EQ(Var(guard, "hit_after"), 1);
  ASSERT_EQ(guard->alarm[10], 4);
  EXPECT_EQ(Draw(guard), (std::vector<int>{0, 100, -1, -1})) << "after-glow: shader asset 0";
  // One step into the after-glow, with the alarm at 3, the second hit arrives.
  game.Step();
  game.Set(guard, "hit", 1);
  EXPECT_EQ(Draw(guard), (std::vector<int>{3, 100, -1, -1})) << "the flash row wins at once";
  game.Step();
  EXPECT_EQ(guard->alarm[10], 2) << "the after-glow timer runs on";
  // Takes the alarm from 2 to 0; firing clears hit and arms the after-glow again.
  game.Step(2);
  EXPECT_EQ(Var(guard, "hit"), 0);
  EXPECT_EQ(Var(guard, "hit_after"), 1);
  EXPECT_EQ(guard->alarm[10], 4) << "a new 0.08-second after-glow";
}

// Both flags are set, and the plain flash is drawn first. When it ends, the taser phase takes the
// place of the after-glow and still holds after ten steps.
TEST_F(LifeParentTest, ATaserHitEndsOnTheTaserShaderWithANewSeedEveryFrame) {
  game.Set(guard, "hit", 1);
  game.Set(guard, "taser_hit", 1);
  EXPECT_EQ(Draw(guard), (std::vector<int>{3, 100, -1, -1}));
  for (int i = 0; i < 10; ++i) {
    game.Step();
    EXPECT_EQ(Var(guard, "hit_after"), 0) << "step " << i;
  }
  EXPECT_EQ(Var(guard, "taser_hit_after"), 1);
  EXPECT_EQ(Var(guard, "taser_hit"), 0);
  std::vector<double> seeds;
  // No step runs between these drawings, so a changing seed must come from the Draw event itself.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Draw(guard), (std::vector<int>{2, 100, -1, -1}));
    // The latest uniform call belongs to the drawing just made; argument 0 is the handle and
    // argument 1 the seed.
    const StandInCall uniform = game.Calls("shader_set_uniform_f").back();
    EXPECT_EQ(uniform.arguments[0].real(), 77) << "the handle of \"u_seed\"";
    seeds.push_back(uniform.arguments[1].real());
    EXPECT_GE(seeds.back(), -100);
    EXPECT_LE(seeds.back(), 100);
  }
  // Fails only if all four seeds are equal, so a chance repeat between two frames does no harm.
  EXPECT_FALSE(seeds[0] == seeds[1] && seeds[1] == seeds[2] && seeds[2] == seeds[3]);
}

// State 177 selects shader 0, the one used for the after-glow, though neither hit flag is set.
TEST_F(LifeParentTest, AStunnedEnemyDrawsWithTheAfterGlowShaderAndOthersBare) {
  EXPECT_EQ(Draw(guard), (std::vector<int>{100, -1})) << "no shader but the closing reset";
  game.Set(guard, "state", 177);
  EXPECT_EQ(Draw(guard), (std::vector<int>{0, 100, -1, -1}));
  // 255 is pure red, as the runtime keeps red in the lowest byte. Any value other than white shows
  // whether Draw overwrites the blend.
  guard->image_blend = 255;
  Draw(guard);
  EXPECT_EQ(guard->image_blend, 255u) << "an enemy keeps its blend";
}

// Shader 5 is set for the outline. On a hit, shader 3 is set after it and before the body is
// drawn, so the body uses the flash, while the black blend and the alpha of 0.2 stay.
TEST_F(LifeParentTest, AnInvisibleAllyIsSeeThroughWithItsOutlineAndAHitReplacesOnlyTheShader) {
  game.Set(guard, "designation", "ally");
  game.Set(guard, "invisible", 1);
  EXPECT_EQ(Draw(guard), (std::vector<int>{5, 100, -1}));
  EXPECT_EQ(guard->image_blend, 0u);
  EXPECT_FLOAT_EQ(guard->image_alpha, 0.2f);
  bool outlineColour = false;
  // Searches all uniform calls, since the position of the colour among them is not part of the
  // test. A match has the handle and three components, each scaled to 0..1: 110 / 255 is about
  // 0.431.
  for (const StandInCall& c : game.Calls("shader_set_uniform_f")) {
    if (c.arguments.size() == 4 && std::fabs(c.arguments[1].real() - 110 / 255.0) < 1e-9 &&
        std::fabs(c.arguments[2].real() - 205 / 255.0) < 1e-9 &&
        std::fabs(c.arguments[3].real() - 211 / 255.0) < 1e-9) {
      outlineColour = true;
    }
  }
  EXPECT_TRUE(outlineColour) << "outline colour (110, 205, 211)";
  game.Set(guard, "hit", 1);
  EXPECT_EQ(Draw(guard), (std::vector<int>{5, 3, 100, -1, -1}));
  EXPECT_EQ(guard->image_blend, 0u);
  EXPECT_FLOAT_EQ(guard->image_alpha, 0.2f);
}

TEST_F(LifeParentTest, AnAllyIsBlendedWhiteOrInItsStimColourEveryFrame) {
  game.Set(guard, "designation", "ally");
  // Starts from red so that the white found afterwards must have been written by Draw; 16777215 is
  // white and 65280 pure green.
  guard->image_blend = 255;
  Draw(guard);
  EXPECT_EQ(guard->image_blend, 16777215u);
  game.Set(guard, "stim", 1);
  game.Set(guard, "stim_color", 65280);
  Draw(guard);
  EXPECT_EQ(guard->image_blend, 65280u);
}

// Each drawing with the flag at 1 puts the overlay 25 pixels above the entity and takes 0.02 from
// the light's alpha, here from 0.8 to 0.78.
TEST_F(LifeParentTest, TheReactiveArmourFadesItsLightAndAMissingLightDoesNotEndTheGame) {
  CInstance* light = game.Create("obj_Aura_Bullet_Light");
  game.Set(guard, "draw_reactive_armor", 1);
  // The frame index may be fractional; it is cut down, so 2.7 draws frame 2.
  game.Set(guard, "reactive_armor_index", 2.7);
  game.Set(guard, "armor_light", Builtin(light, "id"));
  light->image_alpha = 0.8f;
  Draw(guard);
  const StandInCall overlay = game.Calls("draw_sprite").back();
  EXPECT_EQ(overlay.arguments[0].real(), 717);
  EXPECT_EQ(overlay.arguments[1].real(), 2);
  EXPECT_EQ(overlay.arguments[2].real(), 50);
  EXPECT_EQ(overlay.arguments[3].real(), 80 - 25);
  EXPECT_NEAR(light->image_alpha, 0.78, 1e-6);
  // An id that belongs to no instance. The overlay must still be drawn, which the count of 2 below
  // confirms.
  game.Set(guard, "armor_light", 123456);
  Draw(guard);
  EXPECT_EQ(game.LastError(), "");
  EXPECT_EQ(game.Calls("draw_sprite").size(), 2u);
  game.Set(guard, "draw_reactive_armor", 2);
  Draw(guard);
  EXPECT_EQ(game.Calls("draw_sprite").size(), 2u) << "only 1 draws the overlay";
}

}  // namespace
}  // namespace xyl::test

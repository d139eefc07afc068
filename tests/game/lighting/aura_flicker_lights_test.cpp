// The flickering lights: their set-up, the duplicate made five steps in, the breathing between the
// bounds, the 32-slot blink pattern and the modes in which neither runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "game/lighting/AuraObjectsGame.h"

namespace xyl::test {
namespace {

// Steps flickering lights through their two modes, breathing (flicker 0) and blinking (flicker 1),
// and compares image_alpha with values worked out from the step number. A light waits four steps,
// then in step 5 makes its duplicate and starts to change; from then on it writes its own alpha to
// the duplicate as well. Tests that need exact values call FixBreathing after the game is loaded
// and before the light is created, since the start value and direction are drawn at creation.
class FlickerLightsTest : public AuraObjectsTest {
 protected:
  // Fixes the first breathing value and direction of every light made from here on.
  void FixBreathing(double alpha, double direction) {
    // The range asked for is ignored, so the given alpha comes back for whichever bounds the light
    // passes.
    game.StandIn("random_range", [alpha](const std::vector<Value>&) { return Value(alpha); });
    game.StandIn("choose", [direction](const std::vector<Value>&) { return Value(direction); });
  }
  // Looks among the torches whatever the light itself is: the lamp and the window light also get
  // an obj_Aura_Fast_Light_Torch as their duplicate.
  CInstance* Duplicate(CInstance* light) { return ById("obj_Aura_Fast_Light_Torch", game.Get(light, "dup_light")); }
};

TEST_F(FlickerLightsTest, EachMemberStartsBreathingWithinItsBoundsWithThePatternReady) {
  struct Row {
    const char* object;
    double blend, min, max;
  };
  const Row rows[] = {{"obj_1024_circle_light", kWhite, 0.6, 0.9},
                      {"obj_Aura_Fast_Light_Torch", kWhite, 0.6, 0.9},
                      {"obj_Aura_Fast_Light_Window", kWhite, 0.6, 0.9},
                      {"obj_Aura_Fast_Light_Torch_Yellow", 65535, 0.9, 1.0}};
  std::vector<PlacedInstance> placed;
  for (const Row& row : rows) {
    // The lights are placed in the room with an uneven scale and a rotation, so a set-up that
    // overwrote the layout's values would show up below.
    PlacedInstance p(row.object, 64, 64, "lights_small");
    p.xscale = 2;
    p.yscale = 3;
    p.angle = 20;
    placed.push_back(p);
  }
  LoadAuraGame(placed);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.object);
    CInstance* light = game.Instances(row.object)[0];
    EXPECT_EQ(Var(light, "spawn_duplicate"), 1);
    EXPECT_EQ(Var(light, "dup_light"), noone);
    EXPECT_EQ(light->alarm[0], 5);
    EXPECT_DOUBLE_EQ(Var(light, "alpha_speed"), 0.002);
    // The direction is random here, so only its size can be checked.
    EXPECT_EQ(std::abs(Var(light, "alpha_dir")), 1);
    EXPECT_DOUBLE_EQ(Var(light, "alpha_min"), row.min);
    EXPECT_DOUBLE_EQ(Var(light, "alpha_max"), row.max);
    const double current = Var(light, "alpha_current");
    // The start keeps two breaths of 0.002 away from either bound: 0.604 up to 0.896 for the
    // bounds 0.6 and 0.9, and 0.904 up to 0.996 for the yellow torch. The tiny slack is for
    // rounding at the lower end.
    EXPECT_GE(current, row.min + 0.004 - 1e-12);
    EXPECT_LT(current, row.max - 0.004);
    EXPECT_FLOAT_EQ(light->image_alpha, static_cast<float>(current));
    EXPECT_EQ(light->image_blend, row.blend);
    EXPECT_FLOAT_EQ(light->image_xscale, 2) << "scale and rotation stay the layout's";
    EXPECT_FLOAT_EQ(light->image_yscale, 3);
    EXPECT_FLOAT_EQ(light->image_angle, 20);
    EXPECT_EQ(Var(light, "flicker"), 0);
    EXPECT_EQ(Var(light, "flicker_index"), 0);
    EXPECT_EQ(Var(light, "flicker_speed"), 6);
    // One full round of the pattern: 32 slots of 6 steps are 192 steps.
    EXPECT_EQ(Var(light, "flicker_frames"), 192);
    std::vector<double> slots;
    // The list holds the slots in which the light is dark, not an on or off value per slot.
    for (const Value& v : game.ListItems(game.Get(light, "flicker_list"))) slots.push_back(v.real());
    EXPECT_EQ(slots, (std::vector<double>{1, 3, 4, 5, 6, 8, 9, 19, 21, 23}));
  }
}

TEST_F(FlickerLightsTest, TheLampShowsItsStartForFourStepsThenBreathesWithItsDuplicateAndTurnsAtTheBound) {
  LoadAuraGame();
  FixBreathing(0.7, 1);
  CInstance* lamp = game.Create("obj_1024_circle_light", 80, 90, "lights_small");
  // Scaled and turned after creation but before step 5, so the duplicate has to copy the values
  // the lamp has when it is made, not those it was created with.
  lamp->SetImageXScale(2);
  lamp->SetImageAngle(15);
  for (int step = 1; step <= 4; ++step) {
    game.Step();
    EXPECT_NEAR(lamp->image_alpha, 0.7, 1e-6) << step;
  }
  EXPECT_TRUE(game.Instances("obj_Aura_Fast_Light_Torch").empty());
  game.Step();  // step 5: the duplicate, and the first breath
  CInstance* dup = Duplicate(lamp);
  ASSERT_NE(dup, nullptr);
  EXPECT_EQ(game.LayerOf(dup), "lights_small");
  EXPECT_EQ(dup->x, 80);
  EXPECT_EQ(dup->y, 90);
  EXPECT_FLOAT_EQ(dup->image_xscale, 2);
  EXPECT_FLOAT_EQ(dup->image_angle, 15);
  EXPECT_EQ(Var(dup, "spawn_duplicate"), 0);
  EXPECT_EQ(dup->image_blend, kWhite);
  EXPECT_NEAR(lamp->image_alpha, 0.702, 1e-6);
  EXPECT_NEAR(dup->image_alpha, 0.702, 1e-6);
  // Step 5 was the first breath, so step 104 is the hundredth: 0.7 + 100 * 0.002 = 0.9.
  game.Step(99);  // step 104: 0.9 within the tolerance, and the direction turns
  EXPECT_NEAR(Var(lamp, "alpha_current"), 0.9, 1e-9);
  EXPECT_EQ(Var(lamp, "alpha_dir"), -1);
  game.Step();
  EXPECT_NEAR(lamp->image_alpha, 0.898, 1e-6);
  EXPECT_NEAR(dup->image_alpha, 0.898, 1e-6);
  // A duplicate never makes a third light, and stays passive.
  game.Step(200);
  // The lamp is not a torch itself, so the single torch counted here is its duplicate.
  EXPECT_EQ(game.Instances("obj_Aura_Fast_Light_Torch").size(), 1u);
  EXPECT_EQ(Var(dup, "dup_light"), noone);
  // The duplicate's own breathing value is still its start, although its image_alpha has followed
  // the lamp: the lamp writes what is drawn and leaves the duplicate's record alone.
  EXPECT_NEAR(Var(dup, "alpha_current"), 0.7, 1e-9);
}

TEST_F(FlickerLightsTest, TheYellowTorchNeverLeavesItsBoundsByMoreThanOneBreath) {
  LoadAuraGame();
  // Both start outside the possible alphas, so the first sample replaces them.
  double low = 2, high = -1;
  for (int i = 0; i < 4; ++i) {
    CInstance* torch = game.Create("obj_Aura_Fast_Light_Torch_Yellow", 10, 10, "lights_small");
    const double start = Var(torch, "alpha_current");
    EXPECT_GE(start, 0.904 - 1e-12);
    EXPECT_LT(start, 0.996);
  }
  // From bound to bound is 0.1 / 0.002 = 50 steps, so 300 steps bring a torch to both bounds
  // whatever its random start and direction.
  for (int step = 0; step < 300; ++step) {
    game.Step();
    for (CInstance* torch : game.Instances("obj_Aura_Fast_Light_Torch_Yellow")) {
      low = std::min(low, static_cast<double>(torch->image_alpha));
      high = std::max(high, static_cast<double>(torch->image_alpha));
    }
  }
  // A torch may overshoot by one breath before it turns; the extra 1e-6 covers the single
  // precision of image_alpha.
  EXPECT_GE(low, 0.9 - 0.002 - 1e-6);
  EXPECT_LE(high, 1.0 + 0.002 + 1e-6);
  EXPECT_LT(low, 0.905) << "it reaches its lower bound";
  EXPECT_GT(high, 0.995) << "and its upper one";
}

TEST_F(FlickerLightsTest, TheBlinkPatternRepeatsEvery192StepsAndTheDuplicateBlinksInStep) {
  LoadAuraGame();
  FixBreathing(0.7, 1);
  CInstance* torch = game.Create("obj_Aura_Fast_Light_Window", 10, 10, "lights_small");
  game.Set(torch, "flicker", 1);
  const std::set<int> dark = {1, 3, 4, 5, 6, 8, 9, 19, 21, 23};
  // 400 steps hold two whole rounds of 192 and the start of a third, so the wrap is crossed twice.
  for (int step = 1; step <= 400; ++step) {
    game.Step();
    // Steps 1 to 6 are slot 0 and lit, steps 7 to 12 are slot 1 and dark, and step 193 is slot 0
    // again.
    const int slot = ((step - 1) % 192) / 6;
    const float want = dark.count(slot) != 0 ? 0.0f : 0.95f;
    ASSERT_FLOAT_EQ(torch->image_alpha, want) << "step " << step;
    // Before step 5 there is no duplicate to compare.
    if (step >= 5) {
      CInstance* dup = Duplicate(torch);
      ASSERT_NE(dup, nullptr);
      ASSERT_FLOAT_EQ(dup->image_alpha, want) << "step " << step;
    }
  }
  EXPECT_NEAR(Var(torch, "alpha_current"), 0.7, 1e-9) << "no breathing while blinking";
}

TEST_F(FlickerLightsTest, AnyOtherFlickerValueFreezesTheAlpha) {
  LoadAuraGame();
  FixBreathing(0.7, 1);
  CInstance* torch = game.Create("obj_Aura_Fast_Light_Torch", 10, 10, "lights_small");
  game.Step(20);
  const float held = torch->image_alpha;
  // Four of the twenty steps are the wait, which leaves 16 breaths: 0.7 + 0.032 = 0.732.
  EXPECT_NEAR(held, 0.7 + 16 * 0.002, 1e-6);
  game.Set(torch, "flicker", 2);
  game.Step(50);
  // Compared exactly, since in this mode nothing may change the alpha at all.
  EXPECT_EQ(torch->image_alpha, held);
  EXPECT_EQ(Duplicate(torch)->image_alpha, held);
}

TEST_F(FlickerLightsTest, WithoutTheSmallLightsLayerTheLightKeepsItsStartingAlpha) {
  // The room gets no lights_small layer, which is where the duplicate would be created.
  LoadAuraGame({}, 60, {"Instances", "lights_big"});
  FixBreathing(0.7, 1);
  CInstance* torch = game.Create("obj_Aura_Fast_Light_Torch", 10, 10, "lights_big");
  game.Step(10);
  EXPECT_NE(game.LastError().find("specified layer \"lights_small\" does not exist"), std::string::npos)
      << game.LastError();
  EXPECT_EQ(Var(torch, "dup_light"), noone);
  // Ten steps would otherwise hold six breaths and end at 0.712; the failed duplicate keeps the
  // breathing from starting.
  EXPECT_NEAR(torch->image_alpha, 0.7, 1e-6);
}

// A gone duplicate is simply not written; the light goes on breathing.
TEST_F(FlickerLightsTest, ALightWhoseDuplicateIsGoneGoesOnBreathingAndEachFreesItsPatternList) {
  LoadAuraGame();
  FixBreathing(0.7, 1);
  CInstance* torch = game.Create("obj_Aura_Fast_Light_Torch", 10, 10, "lights_small");
  game.Step(5);
  CInstance* dup = Duplicate(torch);
  ASSERT_NE(dup, nullptr);
  // The list's index has to be read while the duplicate still exists, as its variables go with it.
  const Value dupList = game.Get(dup, "flicker_list");
  game.Call("instance_destroy", {dup->id});
  game.Step(5);
  // One breath in step 5 and five more without the duplicate: 0.7 + 6 * 0.002 = 0.712.
  EXPECT_NEAR(torch->image_alpha, 0.712, 1e-6);
  EXPECT_FALSE(game.Call("ds_exists", {dupList, 2}).real() > 0.5);
  const Value list = game.Get(torch, "flicker_list");
  game.Call("instance_destroy", {torch->id});
  EXPECT_FALSE(game.Call("ds_exists", {list, 2}).real() > 0.5);
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace xyl::test

// The ready-made fast lights' set-up values, the lights bound to their maker's life, the laser
// light that rides its projectile, and the torch and white point lights (full Aura lights), whose
// alarms pulse the alpha and cycle the colour.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/lighting/AuraObjectsGame.h"

namespace xyl::test {

// Creates light objects in a simple-mode room and checks the variables their Create, Step and
// alarm events leave. A light bound to a maker needs its `creator` set between its creation and
// the first Step, or that Step removes it. Alarms are armed by the tests and then keep themselves
// going, one value per Step. Most checks advance with game.Step, which also removes destroyed
// instances; an event run alone shows a light's last state before that. Lights that may be gone
// are looked up by id through ById.
class FastLightObjectsTest : public AuraObjectsTest {};

namespace {

TEST_F(FastLightObjectsTest, EachFastLightTakesItsTableValuesWithTheScaleItWasPlacedWith) {
  struct Row {
    const char* object;
    double xscale, yscale;  // the placement's 1.5 x 2 unless the object sets its own
    double tint;            // -1: the random near-white tint
    double alpha;
    int sprite;             // -1: the object's own
    bool creatorBound;
  };
  // The placement's scale normally survives Create. The holo light forces 0.25 x 0.25 and sprite
  // 933, and the bullet laser light goes back to 1 x 1, so 1.5 x 2 must not show on either.
  const Row rows[] = {
      {"obj_Aura_Checkpoint_Light", 1.5, 2, kWhite, 0.8, -1, false},
      {"obj_Aura_Checkpoint_Light_Dim", 1.5, 2, kWhite, 0.2, -1, false},
      {"obj_Aura_Fast_Light_Mine", 1.5, 2, kWhite, 1, -1, false},
      {"obj_Aura_Fast_Light_Circle", 1.5, 2, kWhite, 0.8, -1, false},
      {"obj_Aura_Fast_Light_Item", 1.5, 2, kWhite, 0.8, -1, true},
      {"obj_Aura_Fast_Light_Turret", 1.5, 2, kWhite, 0.8, -1, true},
      {"obj_Aura_Fast_Light_Holo", 0.25, 0.25, kWhite, 0.8, 933, false},
      {"obj_Aura_Fast_Light_Fan", 1.5, 2, kWhite, 0.8, -1, false},
      {"obj_Aura_Fast_Light_Square", 1.5, 2, 65535, 1, -1, false},
      {"obj_Aura_Fast_Light_Square_Big", 1.5, 2, -1, 0.9, -1, false},
      {"obj_Aura_Fast_Light_Square_Small", 1.5, 2, -1, 0.9, -1, false},
      {"obj_Aura_Fast_Light_Square_Big_Yellow", 1.5, 2, -1, 0.8, -1, false},
      {"obj_Aura_Fast_Light_Black", 1.5, 2, kWhite, 0.6, -1, false},
      {"obj_Aura_Fast_Light_Laser", 1.5, 2, kWhite, 0.8, -1, false},
      {"obj_Aura_Fast_Light_Bullet_Laser", 1, 1, kWhite, 1, -1, true},
  };
  std::vector<PlacedInstance> placed;
  for (const Row& row : rows) {
    PlacedInstance p(row.object, 100, 100, "lights_small");
    p.xscale = 1.5f;
    p.yscale = 2;
    // An angle that has to be lost: the lights are expected to stand at 0 after Create.
    p.angle = 45;
    placed.push_back(p);
  }
  LoadAuraGame(placed);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.object);
    // No Step has run yet, which is why the lights bound to a maker are still here although nobody
    // has claimed them.
    ASSERT_EQ(game.Instances(row.object).size(), 1u);
    CInstance* light = game.Instances(row.object)[0];
    EXPECT_FLOAT_EQ(light->image_xscale, static_cast<float>(row.xscale));
    EXPECT_FLOAT_EQ(light->image_yscale, static_cast<float>(row.yscale));
    EXPECT_EQ(light->image_angle, 0);
    EXPECT_FLOAT_EQ(light->image_alpha, static_cast<float>(row.alpha));
    EXPECT_EQ(light->sprite_index, row.sprite == -1 ? kPoolSprite : row.sprite);
    if (row.tint >= 0) {
      EXPECT_EQ(light->image_blend, row.tint);
    } else {
      // The tint is random, so only its range can be checked, and for each channel by itself.
      for (int channel : Channels(light->image_blend)) {
        EXPECT_GE(channel, 240);
        EXPECT_LE(channel, 254);
      }
    }
    if (row.creatorBound) {
      EXPECT_EQ(Var(light, "creator"), noone);
    }
  }
}

TEST_F(FastLightObjectsTest, TheTorchAndWhitePointLightAreStaticAuraLightsSizedByTheirSprite) {
  PlacedInstance torch("obj_Aura_Torch_Light", 50, 60, "lights_big");
  // Only the width is scaled, which shows that the radius comes from the width: 64 x 1.5 = 96,
  // while the height would give 64. The white light's sprite is 48 wide at scale 1, hence 48.
  torch.xscale = 1.5f;
  LoadAuraGame({torch});
  CInstance* white = game.Create("obj_Aura_Point_Light_White", 70, 80, "lights_big");
  struct Row {
    CInstance* light;
    double radius, alpha;
  };
  const Row rows[] = {{game.Instances("obj_Aura_Torch_Light")[0], 96, 0.8}, {white, 48, 0.2}};
  for (const Row& row : rows) {
    EXPECT_EQ(Var(row.light, "aura_light_radius"), row.radius);
    EXPECT_EQ(Var(row.light, "aura_light_colour"), kWhite);
    EXPECT_DOUBLE_EQ(Var(row.light, "aura_light_alpha"), row.alpha);
    EXPECT_EQ(Var(row.light, "aura_light_static"), 1);
    EXPECT_EQ(Var(row.light, "aura_light_update"), 1);
    EXPECT_EQ(Var(row.light, "aura_light_enabled"), 1);
    EXPECT_EQ(Var(row.light, "aura_light_surface"), -1) << "simple lighting: no light surface";
  }
  EXPECT_EQ(white->sprite_index, 879);
  // Neither starts its own alarms.
  for (const Row& row : rows) {
    // An alarm at -1 is not running, so the pulse and the colour cycle wait until something sets
    // them.
    for (int a = 0; a < 2; ++a) EXPECT_EQ(row.light->alarm[a], -1);
  }
}

// The item and turret lights go with their maker but never move with it.
TEST_F(FastLightObjectsTest, ACreatorBoundLightGoesTheStepAfterItsMakerIsGoneOrAsleep) {
  LoadAuraGame();
  for (const char* object : {"obj_Aura_Fast_Light_Item", "obj_Aura_Fast_Light_Turret"}) {
    SCOPED_TRACE(object);
    // Never claimed: gone on its first Step.
    const double orphan = game.Create(object, 40, 40, "lights_small")->id;
    game.Step();
    EXPECT_EQ(ById(object, orphan), nullptr);

    for (bool asleep : {false, true}) {
      CInstance* owner = Owner(40, 40);
      CInstance* light = game.Create(object, 40, 40, "lights_small");
      const double id = light->id;
      // Claimed before the first Step, or the light would go like the orphan above.
      game.Set(light, "creator", owner->id);
      game.Step(3);
      owner->SetPosition(300, 300);
      game.Step();
      ASSERT_NE(ById(object, id), nullptr);
      EXPECT_EQ(light->x, 40) << "it does not follow its maker";
      if (asleep) {
        // A deactivated maker still exists but counts as gone for the light, just like a destroyed
        // one.
        owner->SetDeactivated(true);
      } else {
        game.Call("instance_destroy", {owner->id});
      }
      game.Step();
      EXPECT_EQ(ById(object, id), nullptr);
      // Woken again only after the check, so that no sleeping owner is left behind for the next
      // object.
      if (asleep) owner->SetDeactivated(false);
    }
  }
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(FastLightObjectsTest, TheLaserLightRidesItsProjectileAndGoesWithoutCopyingOnceItIsGone) {
  LoadAuraGame();
  CInstance* shot = Owner(120, 80);
  CInstance* light = game.Create("obj_Aura_Fast_Light_Bullet_Laser", 0, 0, "lights_small");
  const double id = light->id;
  game.Set(light, "creator", shot->id);
  shot->SetImageXScale(2);
  shot->SetImageYScale(0.5f);
  shot->SetImageAngle(30);
  // Direction 210 and image angle 30 differ on purpose of the check: a light that copied one into
  // both would fail below.
  shot->direction = 210;
  // The light's alpha comes from this variable and not from the projectile's image_alpha.
  game.Set(shot, "_draw_alpha", 0.4);
  game.Step();
  EXPECT_EQ(light->x, shot->x);
  EXPECT_EQ(light->y, shot->y);
  EXPECT_FLOAT_EQ(light->image_xscale, 2);
  EXPECT_FLOAT_EQ(light->image_yscale, 0.5f);
  EXPECT_FLOAT_EQ(light->image_alpha, 0.4f);
  EXPECT_FLOAT_EQ(light->direction, 210);
  EXPECT_FLOAT_EQ(light->image_angle, 30);
  const float lastX = light->x;
  // Moved and faded just before it is destroyed, so a light that copied first and looked for its
  // maker afterwards would show x 500 and alpha 0.1.
  shot->SetPosition(500, 400);
  game.Set(shot, "_draw_alpha", 0.1);
  game.Call("instance_destroy", {shot->id});
  // The light's own Step sees the projectile gone: it goes where it was.
  game.RunEvent(light, EVENT_STEP, 0);
  EXPECT_EQ(light->x, lastX);
  EXPECT_FLOAT_EQ(light->image_alpha, 0.4f);
  game.Step();
  EXPECT_EQ(ById("obj_Aura_Fast_Light_Bullet_Laser", id), nullptr);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(FastLightObjectsTest, TheWhitePointLightsAlarm0PulsesItsAlphaInASawtoothOf17Steps) {
  LoadAuraGame();
  CInstance* white = game.Create("obj_Aura_Point_Light_White", 70, 80, "lights_big");
  // Set to 1, the alarm fires in the next Step, and it is set only once: the later values show
  // that it arms itself again.
  white->alarm[0] = 1;
  std::vector<double> seen;
  // 35 Steps are two full cycles of 17 and the first value of a third, so the wrap is seen twice.
  for (int step = 0; step < 35; ++step) {
    game.Step();
    seen.push_back(Var(white, "aura_light_alpha"));
  }
  for (int step = 0; step < 35; ++step) {
    const int phase = step % 17;  // 0.25, 0.30, ..., 1.0, then 0.2
    // From 0.2 the first Step gives 0.25, and the sixteenth gives 0.25 + 0.05 x 15 = 1.0. The
    // seventeenth falls back to 0.2, and the eighteenth is 0.25 again.
    const double want = phase == 16 ? 0.2 : 0.25 + 0.05 * phase;
    EXPECT_NEAR(seen[step], want, 1e-9) << "step " << step + 1;
  }
  EXPECT_EQ(white->alarm[1], -1) << "the colour cycle is not started by the pulse";
}

TEST_F(FastLightObjectsTest, TheWhitePointLightsAlarm1StepsTheHueByOneAndWraps255To1) {
  LoadAuraGame();
  CInstance* white = game.Create("obj_Aura_Point_Light_White", 70, 80, "lights_big");
  const double start = 10;
  // Full saturation and value, as the alarm's own colours have, so that only the hue differs
  // between Steps.
  game.Set(white, "aura_light_colour", game.Call("make_colour_hsv", {start, 255, 255}));
  white->alarm[1] = 1;
  for (int step = 1; step <= 3; ++step) {
    game.Step();
    EXPECT_EQ(Var(white, "aura_light_colour"), game.Call("make_colour_hsv", {start + step, 255, 255}).real());
    EXPECT_NEAR(game.Call("colour_get_hue", {Var(white, "aura_light_colour")}).real(), start + step, 1e-6);
  }
  // Red with a trace of blue reads a hue above 254: one more wraps past 255 to just above 0 (not
  // to 255, which would be plain red).
  const double nearRed = game.Call("make_colour_rgb", {255, 0, 1}).real();
  const double hue = game.Call("colour_get_hue", {nearRed}).real();
  // Without this the wrap would not be tested. On the 0 to 255 scale this red has a hue of about
  // 254.83, so the next one is 255.83 and wraps to 0.83.
  ASSERT_GT(hue + 1, 255);
  game.Set(white, "aura_light_colour", nearRed);
  // The alarm is still running from the Steps above, so the colour just set is what it advances.
  game.Step();
  EXPECT_EQ(Var(white, "aura_light_colour"), game.Call("make_colour_hsv", {hue + 1 - 255, 255, 255}).real());
  EXPECT_NE(Var(white, "aura_light_colour"), game.Call("make_colour_rgb", {255, 0, 0}).real());
  EXPECT_DOUBLE_EQ(Var(white, "aura_light_alpha"), 0.2) << "the pulse is not started by the cycle";
}

// In simple mode nothing of them is drawn, but they exist and run their events all the same.
TEST_F(FastLightObjectsTest, UnderSimpleLightingEveryObjectStillRunsItsEvents) {
  LoadAuraGame();
  CInstance* owner = Owner();
  game.Set(owner, "_draw_alpha", 0.5);
  CInstance* laser = game.Create("obj_Aura_Fast_Light_Bullet_Laser", 0, 0, "lights_small");
  // The owner stands at (200, 150) and the laser light at (0, 0), so equal positions after the
  // Step can only come from the light's own event.
  game.Set(laser, "creator", owner->id);
  CInstance* white = game.Create("obj_Aura_Point_Light_White", 0, 0, "lights_big");
  white->alarm[0] = 1;
  const double orphan = game.Create("obj_Aura_Fast_Light_Item", 0, 0, "lights_small")->id;
  game.Step();
  EXPECT_EQ(laser->x, owner->x);
  EXPECT_NEAR(Var(white, "aura_light_alpha"), 0.25, 1e-9);
  // Never claimed, so its absence proves that its Step ran.
  EXPECT_EQ(ById("obj_Aura_Fast_Light_Item", orphan), nullptr);
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace xyl::test

// The ready-made shadow casters that move: the box swinging to and fro along its axis, and the door
// that slides open while a torch light covers its centre and shuts a second after it has gone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/lighting/AuraObjectsGame.h"

namespace xyl::test {
namespace {

class ShadowCasterObjectsTest : public AuraObjectsTest {};

// Reversed by alarm 0 before the step's motion: 59 steps out, then 120 steps each way.
TEST_F(ShadowCasterObjectsTest, ABoxStartedRightwardsSwingsOutOneSecondThenReversesEveryTwo) {
  game.StandIn("choose", [](const std::vector<Value>& a) {
    EXPECT_EQ(a.size(), 4u);
    return a[0];  // direction 0
  });
  game.StandIn("irandom", [](const std::vector<Value>& a) {
    EXPECT_EQ(a[0].real(), 3);
    return Value(1);  // speed 2
  });
  LoadAuraGame();
  CInstance* box = game.Create("obj_Aura_ShadowCaster_Box", 300, 200);
  EXPECT_EQ(box->speed, 2);
  EXPECT_EQ(box->alarm[0], 60);
  struct Mark {
    int step;
    float x;
  };
  const Mark marks[] = {{59, 418}, {60, 416}, {179, 178}, {180, 180}, {299, 418}, {300, 416}};
  int step = 0;
  for (const Mark& m : marks) {
    game.Step(m.step - step);
    step = m.step;
    EXPECT_EQ(box->x, m.x) << "step " << step;
    EXPECT_EQ(box->y, 200);
    EXPECT_EQ(box->speed, 2);
  }
}

// Twice as wide as tall: it slides left while the torch covers (240, 210), at most its width.
TEST_F(ShadowCasterObjectsTest, ADoorUnderATorchSlidesLeftFivePixelsAStepUntilItIsOpenByItsWidth) {
  PlacedInstance door("obj_Aura_ShadowCaster_Door", 200, 200, "Instances");
  door.xscale = 2;
  LoadAuraGame({door});
  CInstance* d = game.Instances("obj_Aura_ShadowCaster_Door")[0];
  EXPECT_EQ(d->alarm[0], 60);
  // Large enough to cover the centre all the way: 192 pixels square from (100, 150).
  CInstance* torch = game.Create("obj_Aura_Torch_Light", 100, 150, "lights_big");
  torch->SetImageXScale(3);
  torch->SetImageYScale(3);
  CInstance* far = game.Create("obj_Aura_Point_Light_White", 500, 400, "lights_big");
  for (CInstance* light : {torch, far}) game.Set(light, "aura_light_update", 0);
  game.Step(59);
  EXPECT_EQ(d->x, 200);
  EXPECT_EQ(Var(torch, "aura_light_update"), 0);
  for (int step = 60; step <= 75; ++step) {
    game.Step();
    EXPECT_EQ(d->x, 200 - 5 * (step - 59)) << "step " << step;
    EXPECT_EQ(d->y, 200);
  }
  EXPECT_EQ(d->x, 120);
  EXPECT_EQ(Var(torch, "aura_light_update"), 1) << "the light over the door rebuilds its shadows";
  EXPECT_EQ(Var(far, "aura_light_update"), 0);
  // Fully open: no further left.
  for (int step = 0; step < 20; ++step) {
    game.Step();
    EXPECT_GE(d->x, 120);
  }
}

// A door taller than wide slides up instead, and one the torch leaves shuts one second later.
TEST_F(ShadowCasterObjectsTest, ATallDoorSlidesUpAndShutsASecondAfterTheTorchHasGone) {
  PlacedInstance door("obj_Aura_ShadowCaster_Door", 200, 200, "Instances");
  door.yscale = 3;  // 40 x 60, centre (220, 230)
  LoadAuraGame({door});
  CInstance* d = game.Instances("obj_Aura_ShadowCaster_Door")[0];
  CInstance* torch = game.Create("obj_Aura_Torch_Light", 200, 200, "lights_big");
  game.Step(62);  // opened by 15 pixels
  EXPECT_EQ(d->x, 200);
  EXPECT_EQ(d->y, 185);
  torch->SetPosition(0, 0);
  // Step 63: no torch at the (moved) centre. Alarm 1, set to a second, is lowered in this same
  // step's alarm phase, after alarm 0.
  game.Step();
  EXPECT_EQ(d->y, 185);
  EXPECT_EQ(d->alarm[1], 59);
  game.Step(58);
  EXPECT_EQ(d->y, 185);
  game.Step();  // step 122: the closing starts
  EXPECT_EQ(d->y, 190);
  game.Step(2);
  EXPECT_EQ(d->y, 200);
  game.Step();  // at its start: it stops and checks again
  EXPECT_EQ(d->y, 200);
  EXPECT_EQ(d->alarm[1], -1);
  EXPECT_EQ(d->alarm[0], 1);
}

TEST_F(ShadowCasterObjectsTest, ADoorWithNoTorchNeverMovesAndChecksOnceASecond) {
  std::vector<int> checks;
  int step = 0;
  game.StandIn("collision_point", [&](const std::vector<Value>& a) {
    checks.push_back(step);
    EXPECT_EQ(a[0].real(), 220);  // the centre of the 40 x 20 door at (200, 200)
    EXPECT_EQ(a[1].real(), 210);
    EXPECT_FALSE(a[3].real() > 0.5) << "by bounding box";
    return Value(noone);
  });
  LoadAuraGame({PlacedInstance("obj_Aura_ShadowCaster_Door", 200, 200, "Instances")});
  CInstance* d = game.Instances("obj_Aura_ShadowCaster_Door")[0];
  for (step = 1; step <= 250; ++step) {
    game.Step();
    ASSERT_EQ(d->x, 200);
    ASSERT_EQ(d->y, 200);
  }
  EXPECT_EQ(checks, (std::vector<int>{60, 120, 180, 240}));
}

}  // namespace
}  // namespace xyl::test

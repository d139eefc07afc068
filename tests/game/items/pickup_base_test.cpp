// The pickup base: three hops on the spot or along a drop, their heights, lengths and the shadow,
// the step past a landing point that a fractional hop length gives, and the rest on the landing
// point that a push cannot move for longer than a step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/items/PickupGame.h"

namespace xyl::test {
namespace {

class PickupBaseTest : public PickupGameTest {
 protected:
  struct Sample {
    double x, y, z, shadow, timer, length;
  };
  // One step of the pickup's own Step, sampled after it.
  Sample StepOnce(CInstance* p) {
    game.RunEvent(p, EVENT_STEP, 0);
    return {p->x, p->y, Var(p, "z"), Var(p, "shadow_scale"), Var(p, "timer"), Var(p, "length")};
  }
};

TEST_F(PickupBaseTest, APlacedPickupHopsThreeTimesOnTheSpotAndThenBobs) {
  LoadPickupGame();
  CInstance* p = game.Create("obj_health", 200, 100);
  EXPECT_EQ(Var(p, "length"), 30) << "half a second at 60 steps a second";
  EXPECT_EQ(Var(p, "bounce"), 2);
  EXPECT_EQ(Var(p, "height"), 20);
  EXPECT_EQ(Var(p, "sprite_shadow"), 754);
  std::vector<Sample> steps;
  for (int i = 0; i < 80; ++i) steps.push_back(StepOnce(p));
  // Hop 1: 30 steps, peak 20 at its middle, where the shadow is 1 - 0.75 * 20 / 32.
  EXPECT_DOUBLE_EQ(steps[14].z, 20);
  EXPECT_NEAR(steps[14].shadow, 0.53125, 1e-12);
  EXPECT_NEAR(steps[29].z, 0, 1e-9);
  // Hop 2 starts on the next step (timer 0) and lasts 22.5 steps at half the height.
  EXPECT_EQ(steps[30].timer, 0);
  EXPECT_EQ(steps[30].length, 22.5);
  double peak2 = 0;
  for (int i = 30; i < 54; ++i) peak2 = std::max(peak2, steps[i].z);
  EXPECT_GT(peak2, 9.9);
  EXPECT_LE(peak2, 10);
  // Hop 3: 0.5625 of the first hop's time at a quarter of its height.
  EXPECT_EQ(steps[54].timer, 0);
  EXPECT_DOUBLE_EQ(steps[54].length, 16.875);
  double peak3 = 0;
  for (int i = 54; i < 72; ++i) peak3 = std::max(peak3, steps[i].z);
  EXPECT_GT(peak3, 4.9);
  EXPECT_LE(peak3, 5);
  // On the spot all along, then at rest from step 73, bobbing about the landing point.
  for (int i = 0; i < 72; ++i) EXPECT_FLOAT_EQ(static_cast<float>(steps[i].x), 200) << i;
  EXPECT_EQ(Var(p, "bounce"), 0);
  EXPECT_EQ(Var(p, "set_anchorY"), 0);
  EXPECT_EQ(Var(p, "anchorY"), 100);
  for (int i = 72; i < 80; ++i) {
    EXPECT_EQ(steps[i].z, 0);
    EXPECT_NEAR(steps[i].y, 100 + std::sin((i - 72) * 0.1), 1e-5) << i;
  }
}

TEST_F(PickupBaseTest, ADroppedPickupTravelsHalfAsFarOnEachLaterHop) {
  struct Row {
    double drop, direction, total;
  };
  const Row rows[] = {{10, 0, 17.5}, {5, 0, 8.75}, {10, 180, -17.5}};
  LoadPickupGame();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.drop);
    CInstance* p = game.Create("obj_ammo", 100, 100);
    // The creator's toss, right after the creation.
    game.Set(p, "target_x", 100 + (row.direction == 0 ? row.drop : -row.drop));
    game.Set(p, "target_y", 100);
    game.Set(p, "height", 19);
    game.Set(p, "dropped", 1);
    std::vector<Sample> steps;
    for (int i = 0; i < 80; ++i) steps.push_back(StepOnce(p));
    const double sign = row.direction == 0 ? 1 : -1;
    EXPECT_NEAR(steps[29].x, 100 + sign * row.drop, 1e-4) << "the first landing";
    // Hop 2's length of 22.5 steps: its last step draws the pickup past the landing point and
    // below the ground; the next step puts it back on the landing point and hops from there.
    const double landing2 = 100 + sign * row.drop * 1.5;
    EXPECT_GT(sign * (steps[53].x - landing2), 0);
    EXPECT_LT(steps[53].z, 0);
    EXPECT_NEAR(steps[54].x, landing2, 1e-4);
    EXPECT_EQ(steps[54].timer, 0);
    EXPECT_NEAR(p->x, 100 + row.total, 1e-4) << "at rest";
    EXPECT_NEAR(Var(p, "anchorY"), 100, 1e-9);
    EXPECT_EQ(Var(p, "dropped"), 1);
  }
}

TEST_F(PickupBaseTest, AtRestAPushLastsOneStepAndTheBobStaysOnTheLandingPoint) {
  LoadPickupGame();
  CInstance* p = game.Create("obj_energy", 60, 70);
  for (int i = 0; i < 73; ++i) StepOnce(p);
  EXPECT_EQ(Var(p, "anchorY"), 70);
  EXPECT_EQ(p->depth, -70) << "sorted by its landing y at rest";
  p->SetPosition(75, 90);  // pushed
  StepOnce(p);
  EXPECT_FLOAT_EQ(p->x, 60);
  EXPECT_NEAR(p->y, 70 + std::sin(0.1), 1e-5);
  EXPECT_EQ(Var(p, "anchorY"), 70) << "a later change of y does not move the centre";
}

TEST_F(PickupBaseTest, InFlightThePickupIsSortedTwoPixelsInFront) {
  LoadPickupGame();
  CInstance* p = game.Create("obj_ammo", 60, 70);
  StepOnce(p);
  EXPECT_EQ(p->depth, -72);
}

TEST_F(PickupBaseTest, TheShadowIsDrawnOnTheGroundAndTheSpriteLiftedByItsHeight) {
  LoadPickupGame();
  CInstance* ammo = game.Create("obj_ammo", 60, 70);
  CInstance* health = game.Create("obj_health", 90, 70);
  for (int i = 0; i < 15; ++i) {
    StepOnce(ammo);
    StepOnce(health);
  }
  game.RunEvent(ammo, EVENT_DRAW, 0);
  game.RunEvent(health, EVENT_DRAW, 0);
  const std::vector<StandInCall> shadows = game.Calls("draw_sprite_ext");
  ASSERT_EQ(shadows.size(), 1u) << "no shadow under a health pickup";
  std::vector<double> shadow;
  for (const Value& v : shadows[0].arguments) shadow.push_back(v.real());
  EXPECT_EQ(shadow, (std::vector<double>{754, 0, 60, 70, 0.53125, 0.53125, 0, 16777215, 1}));
  const std::vector<StandInCall> sprites = game.Calls("draw_sprite");
  ASSERT_EQ(sprites.size(), 2u);
  EXPECT_EQ(sprites[0].arguments[0].real(), ammo->sprite_index);
  EXPECT_EQ(sprites[0].arguments[1].real(), 0);
  EXPECT_EQ(sprites[0].arguments[3].real(), 50);
  EXPECT_EQ(sprites[1].arguments[2].real(), 90);
  EXPECT_EQ(sprites[1].arguments[3].real(), 50);
}

}  // namespace
}  // namespace xyl::test

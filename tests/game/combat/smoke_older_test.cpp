// The older smoke clouds a room may place: their shorter hold and slow fade, obj_smoke2's particle
// stream and fixed scale, their once-a-second damage, the "Blinded" label of their first collision
// pass, and their partners drawn in front only while they hold.
#include <string>
#include <vector>

#include "game/GameColours.h"
#include "game/combat/AreaEffectGame.h"

namespace xyl::test {
namespace smoke_older_test {

const std::vector<std::string> kOlderClouds = {"obj_smoke", "obj_smoke2"};

class OlderSmokeTest : public AreaEffectGameTest {
 protected:
  void SetUp() override { LoadAreaGame(); }
  // Returns both damage numbers and blinded labels, since they are the same object. Callers rely
  // on the order: for a calm guard the damage number comes first and the label second.
  std::vector<CInstance*> LabelsOver(CInstance* owner) {
    std::vector<CInstance*> out;
    for (CInstance* n : Numbers()) {
      if (Var(n, "creator") == Id(owner).real()) out.push_back(n);
    }
    return out;
  }
};

TEST_F(OlderSmokeTest, BothHoldThreeSecondsLessThanDodorsGrenadeAndTickEverySecond) {
  game.SetGlobal("dodor_f2_flag", 1);
  // The threshold of 32 and the scale of 2.5 are there to show what each cloud reads: neither
  // takes the threshold, and only obj_smoke2 takes the scale.
  Dodor(360, 1, 32, 2.5);
  for (const std::string& kind : kOlderClouds) {
    SCOPED_TRACE(kind);
    CInstance* cloud = game.Create(kind, 100, 100);
    EXPECT_EQ(Var(cloud, "fade"), 0);
    EXPECT_EQ(cloud->image_alpha, 1);
    EXPECT_EQ(Var(cloud, "image_alpha_max"), 1);
    // Three seconds at 60 steps a second are 180 steps, taken off Dodor's duration: 360 leaves
    // 180.
    EXPECT_EQ(cloud->alarm[0], 360 - 180);
    EXPECT_EQ(Var(cloud, "damage"), 1);
    EXPECT_EQ(Var(cloud, "damage_threshold"), 60);
    EXPECT_EQ(Var(cloud, "damage_counter"), 0);
    // obj_smoke is the one that shows its sprite, so it alone gets the green blend and animation
    // speed and starts at scale 0 to grow. obj_smoke2 keeps white, normal speed and a fixed scale.
    const bool sprite_cloud = kind == "obj_smoke";
    EXPECT_FLOAT_EQ(cloud->image_speed, sprite_cloud ? 2.75f : 1.0f);
    EXPECT_EQ(cloud->image_blend, sprite_cloud ? kSmokeGreen : 16777215);
    EXPECT_EQ(cloud->image_xscale, sprite_cloud ? 0 : 2.5);
    EXPECT_EQ(cloud->image_yscale, sprite_cloud ? 0 : 2.5);
  }
}

TEST_F(OlderSmokeTest, TheParticleCloudStreamsOverAFixedSquareUntilItFades) {
  CInstance* cloud = game.Create("obj_smoke2", 300, 200);
  EXPECT_EQ(cloud->image_xscale, 1) << "no Dodor: its default scale";
  EXPECT_EQ(Var(cloud, "smoke_emit"), 3);
  ASSERT_EQ(game.Calls("part_emitter_region").size(), 1u);
  // The region reaches 125 pixels each way from the cloud at (300, 200), giving x from 175 to 425
  // and y from 75 to 325. The leading 2 and 3 are the particle system and the emitter.
  const std::vector<double> region = {2, 3, 175, 425, 75, 325, 1, 0};  // ellipse, linear
  const StandInCall call = game.Calls("part_emitter_region")[0];
  for (size_t i = 0; i < region.size(); ++i) EXPECT_EQ(call.arguments.at(i).real(), region[i]) << i;
  const StandInCall stream = game.Calls("part_emitter_stream").at(0);
  // In order: system, emitter, particle type and the number of particles per step.
  EXPECT_EQ(stream.arguments.at(0).real(), 2);
  EXPECT_EQ(stream.arguments.at(1).real(), 3);
  EXPECT_EQ(stream.arguments.at(2).real(), 5);
  EXPECT_EQ(stream.arguments.at(3).real(), 45);
  // The alarm event is run by hand because without a Dodor the timer would never bring it.
  game.RunEvent(cloud, EVENT_ALARM, 0);
  EXPECT_EQ(Var(cloud, "fade"), 1);
  // Fading only stops the stream; the emitter has to outlive it and is released when the cloud is
  // destroyed.
  EXPECT_EQ(game.Calls("part_emitter_clear").size(), 1u);
  EXPECT_TRUE(game.Calls("part_emitter_destroy").empty());
  game.Call("instance_destroy", {Id(cloud)});
  // Destroying clears a second time, so a cloud removed before it fades also stops its stream
  // before the emitter goes.
  EXPECT_EQ(game.Calls("part_emitter_clear").size(), 2u);
  ASSERT_EQ(game.Calls("part_emitter_destroy").size(), 1u);
  EXPECT_EQ(game.Calls("part_emitter_destroy")[0].arguments.at(1).real(), 3);
}

TEST_F(OlderSmokeTest, OnlyTheSpriteCloudGrowsAndDrawsAndBothFadeOverTwoHundredSteps) {
  // 180 is taken off again, so the clouds hold for just 10 steps.
  Dodor(180 + 10);
  CInstance* grows = game.Create("obj_smoke", 100, 100);
  CInstance* fixed = game.Create("obj_smoke2", 100, 100);
  game.Step(10);
  EXPECT_NEAR(grows->image_xscale, 0.309017, 1e-5);
  EXPECT_EQ(fixed->image_xscale, 1);
  EXPECT_EQ(grows->depth, -9995);
  EXPECT_EQ(fixed->depth, -9995);
  EXPECT_EQ(Var(grows, "fade"), 1);
  // Each fading step takes off 0.005, and the step in which the alarm fires already makes the
  // first one.
  EXPECT_NEAR(grows->image_alpha, 0.995, 1e-5);
  int gone = -1;
  for (int step = 1; step <= 300 && gone < 0; ++step) {
    game.Step();
    if (game.Instances("obj_smoke").empty()) gone = step;
  }
  // A value within the comparison tolerance of 0 is not below it: the 201st decrement ends it.
  EXPECT_EQ(gone, 200);
  EXPECT_TRUE(game.Instances("obj_smoke2").empty());
  // Both Draw events are run below and the count rises by one, so obj_smoke2 leaves its picture to
  // the particles.
  const size_t drawn = game.Calls("draw_self").size();
  CInstance* shown = game.Create("obj_smoke", 100, 100);
  CInstance* hidden = game.Create("obj_smoke2", 100, 100);
  game.RunEvent(shown, EVENT_DRAW, 0);
  game.RunEvent(hidden, EVENT_DRAW, 0);
  EXPECT_EQ(game.Calls("draw_self").size(), drawn + 1);
}

TEST_F(OlderSmokeTest, DamageTicksEverySixtyStepsAndOnlyTheFirstPassLabelsTheBlinded) {
  Dodor(240, 2);
  for (const std::string& kind : kOlderClouds) {
    SCOPED_TRACE(kind);
    CInstance* cloud = game.Create(kind, 100, 100);
    CInstance* calm = Enemy(120, 120, 33);
    CInstance* chasing = Enemy(130, 130, 35);
    CInstance* attacking = Enemy(140, 140, 36);
    // No step has run yet, so the damage counter is still 0. That makes this touch a tick for the
    // three enemies as well as the pass that labels.
    for (CInstance* e : {calm, chasing, attacking}) Touch(kind, cloud, e);
    EXPECT_EQ(Var(calm, "hp"), 98);
    // The calm guard has its damage number and the label; the two alert ones below have the number
    // alone.
    ASSERT_EQ(LabelsOver(calm).size(), 2u);
    EXPECT_EQ(Var(LabelsOver(calm)[0], "damage"), 2);
    EXPECT_EQ(std::string(game.Get(LabelsOver(calm)[1], "damage").text()), "Blinded");
    EXPECT_EQ(Var(LabelsOver(calm)[1], "collision"), 0);
    EXPECT_EQ(LabelsOver(chasing).size(), 1u) << "an alert enemy is not blinded";
    EXPECT_EQ(LabelsOver(attacking).size(), 1u);
    EXPECT_EQ(Var(calm, "state"), 33) << "no state change";
    // Only 60 and 120 are multiples of 60, so the five touches add two numbers and take 4 health.
    for (const double counter : {1.0, 59.0, 60.0, 61.0, 120.0}) {
      game.Set(cloud, "damage_counter", counter);
      const double hp = Var(calm, "hp");
      Touch(kind, cloud, calm);
      EXPECT_EQ(Var(calm, "hp"), static_cast<int>(counter) % 60 == 0 ? hp - 2 : hp) << counter;
    }
    EXPECT_EQ(LabelsOver(calm).size(), 4u) << "two more ticks, no more labels";
    ClearRoom();
    // ClearRoom takes Dodor away too, and the next kind needs the damage of 2.
    Dodor(240, 2);
  }
}

TEST_F(OlderSmokeTest, ACloudPlacedInTheRoomNeverLabelsAndZeroDamageShowsNoNumber) {
  // With no damage there is no number, so an empty list below rules out both a number and a label.
  Dodor(240, 0);
  CInstance* cloud = game.Create("obj_smoke", 100, 100);
  CInstance* guard = Enemy(120, 120, 33);
  game.Step();  // its first Step came before any collision pass
  Touch("obj_smoke", cloud, guard);
  EXPECT_TRUE(LabelsOver(guard).empty());
  EXPECT_EQ(Var(guard, "hp"), 100);
}

TEST_F(OlderSmokeTest, PartnersComeInFrontOnlyWhileTheCloudHolds) {
  for (const std::string& kind : kOlderClouds) {
    for (const char* guid : {kCratePartnerGuid, kCloudPartnerGuid}) {
      SCOPED_TRACE(kind + " " + guid);
      CInstance* cloud = game.Create(kind, 100, 100);
      // The guid is compared by pointer, not by text, which works because the loop takes its
      // values from these same constants.
      CInstance* other = game.Create(guid == kCratePartnerGuid ? "obj_crate_collision" : "obj_smoke_new", 40, 60);
      other->depth = 5;
      other->image_alpha = 1;
      Collide(kind, guid, cloud, other);
      EXPECT_FLOAT_EQ(other->image_alpha, 0.8f);
      EXPECT_EQ(other->depth, -60 - 9999);
      // Depth and alpha are put back to values the collision wouldn't give, so a second change
      // while fading would show.
      other->depth = 5;
      other->image_alpha = 1;
      game.Set(cloud, "fade", 1);
      Collide(kind, guid, cloud, other);
      EXPECT_EQ(other->image_alpha, 1);
      EXPECT_EQ(other->depth, 5);
      ClearRoom();
    }
  }
}

TEST_F(OlderSmokeTest, WithoutDodorTheCloudNeverFadesAndAGoneOwnerIsIgnored) {
  CInstance* cloud = game.Create("obj_smoke", 100, 100);
  // With no Dodor the duration counts as 0, and 0 - 180 is a negative alarm, which never fires;
  // that is why the cloud stays.
  EXPECT_EQ(cloud->alarm[0], -180);
  CInstance* guard = Enemy(120, 120, 33);
  CInstance* hitbox = hitboxOf[guard];
  game.Call("instance_destroy", {Id(guard)});
  Collide("obj_smoke", kEnemyHitboxKey, cloud, hitbox);
  EXPECT_TRUE(Numbers().empty());
  game.Step(100);
  EXPECT_EQ(Var(cloud, "fade"), 0);
  EXPECT_TRUE(game.LastError().empty()) << game.LastError();
}

}  // namespace smoke_older_test
}  // namespace xyl::test

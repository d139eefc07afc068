// Vudodu's hologram decoy (its noise, light, fade, shadow test and drawing, and what its end does
// to her and the guards) and the motion afterimage.
#include <string>
#include <vector>

#include "game/combat/AreaEffectGame.h"

namespace xyl::test {
namespace {

// Creates the hologram decoy beside a spider that supplies its life time and cooldown, and follows
// it from creation through its fades to its destruction. The decoy owns a noise and a light, which
// the fixture finds through the ids the decoy stores. Its alpha rises by 0.05 a step to 0.8, holds
// until alarm 0 fires, and then falls until the decoy destroys itself, which starts the spider's
// cooldown and resets the guards. A second, smaller fixture covers the afterimage, which needs no
// spider.
class HoloTest : public AreaEffectGameTest {
 protected:
  void SetUp() override {
    LoadAreaGame();
    spider = game.Create("obj_spider");
    // The decoy's alarm 0 is set from this when it is created, so the spider has to exist first.
    game.Set(spider, "holo_duration", 40);
    game.Set(spider, "holo_cooldown", 300);
    // With the alarm stopped here, a later 300 can only have come from the decoy's end.
    spider->alarm[2] = -1;
  }
  CInstance* Holo(float px = 100, float py = 100) { return game.Create("obj_holo", px, py); }
  // Matches by id, since other sound sources may exist, and gives null once the decoy's own noise
  // is gone.
  CInstance* NoiseOf(CInstance* holo) {
    for (CInstance* n : game.Instances("obj_sound_source")) {
      if (Id(n).real() == Var(holo, "holo_sound")) return n;
    }
    return nullptr;
  }
  CInstance* LightOf(CInstance* holo) {
    for (CInstance* l : game.Instances("obj_Aura_Bullet_Light")) {
      if (Id(l).real() == Var(holo, "holo_light")) return l;
    }
    return nullptr;
  }
  CInstance* spider = nullptr;
};

TEST_F(HoloTest, ItStartsInvisibleWithASilentNoiseAndADarkLight) {
  CInstance* holo = Holo(120, 80);
  EXPECT_EQ(Var(holo, "hidden"), 0);
  EXPECT_EQ(Var(holo, "fade"), 0);
  EXPECT_EQ(holo->image_alpha, 0);
  EXPECT_EQ(holo->alarm[0], 40);
  // Alarm 1 times the decoy's sound; without the upgrade it never starts.
  EXPECT_EQ(holo->alarm[1], -1);
  EXPECT_EQ(holo->image_speed, 1);
  EXPECT_FLOAT_EQ(static_cast<float>(Var(holo, "shadow_ratio")), 1.1f);
  EXPECT_FLOAT_EQ(static_cast<float>(Var(holo, "shadow_x_scale")), 1.15f);
  const Value floor_layer = game.Call("layer_get_id", {"tile_floor3"});
  EXPECT_EQ(Var(holo, "layer_tile_floor3_depth"), game.Call("layer_get_depth", {floor_layer}).real());
  CInstance* noise = NoiseOf(holo);
  ASSERT_NE(noise, nullptr);
  EXPECT_EQ(game.LayerOf(noise), "controllers");
  EXPECT_EQ(noise->x, 120);
  EXPECT_EQ(Var(noise, "noise_level"), 0);
  EXPECT_EQ(Var(noise, "type"), 4);
  EXPECT_EQ(Var(noise, "creator"), Id(holo).real());
  EXPECT_EQ(Var(noise, "temp"), 0);
  EXPECT_EQ(Var(noise, "pen"), 1);
  CInstance* light = LightOf(holo);
  ASSERT_NE(light, nullptr);
  EXPECT_EQ(game.LayerOf(light), "lights_small");
  EXPECT_EQ(Var(light, "aura_light_alpha"), 0);
  EXPECT_EQ(Var(light, "creator"), Id(holo).real());
  // Thirty steps go well past the 20th, when the sound would play with the upgrade.
  game.Step(30);
  EXPECT_TRUE(game.Calls("audio_play_sound_on").empty()) << "no sound without the upgrade";
}

TEST_F(HoloTest, WithTheUpgradeGuardsNearbyHearItAndItsSoundPlaysAfterAThirdOfASecond) {
  // The flag has to be set before the decoy is created, because creation already picks the noise
  // level and starts alarm 1.
  game.SetGlobal("spider_e1_flag", 1);
  CInstance* holo = Holo();
  EXPECT_EQ(Var(NoiseOf(holo), "noise_level"), 50);
  EXPECT_EQ(holo->alarm[1], 20);
  game.Step(19);
  EXPECT_TRUE(game.Calls("audio_play_sound_on").empty());
  game.Step();
  ASSERT_EQ(game.Calls("audio_play_sound_on").size(), 1u);
  const std::vector<Value> a = game.Calls("audio_play_sound_on")[0].arguments;
  // The built-in takes the emitter, the sound, whether it loops and the priority, in that order.
  EXPECT_EQ(a.at(0).real(), 7);
  EXPECT_EQ(a.at(1).real(), 72);
  EXPECT_EQ(a.at(2).real(), 0);
  EXPECT_EQ(a.at(3).real(), 10);
}

TEST_F(HoloTest, ItFadesInToEightTenthsHoldsAndFadesOutWithItsLight) {
  CInstance* holo = Holo();
  CInstance* light = LightOf(holo);
  // 16 steps of 0.05 reach 0.8, and the light's alpha follows the decoy's.
  game.Step(16);
  EXPECT_NEAR(holo->image_alpha, 0.8, 1e-5);
  EXPECT_NEAR(Var(light, "aura_light_alpha"), 0.8, 1e-5);
  EXPECT_EQ(Var(light, "aura_light_update"), 1);
  game.Step(10);
  EXPECT_NEAR(holo->image_alpha, 0.8, 1e-5);
  EXPECT_EQ(holo->depth, Var(holo, "layer_tile_floor3_depth") - 3);
  game.Step(14);  // alarm 0 at step 40, whose Step fades first
  // Fade 0 is the rise and hold, 1 the fall. Step 40 already includes the first decrement, hence
  // 0.75.
  EXPECT_EQ(Var(holo, "fade"), 1);
  EXPECT_NEAR(holo->image_alpha, 0.75, 1e-5);
  // 0.8 runs out on the 16th decrement, which lands on 0 within the tolerance: the 17th ends it.
  game.Step(15);
  EXPECT_EQ(game.Instances("obj_holo").size(), 1u);
  game.Step();
  EXPECT_TRUE(game.Instances("obj_holo").empty());
}

TEST_F(HoloTest, OnlyAPauseHoldsItsLifeTimeAndItKeepsFadingMeanwhile) {
  CInstance* holo = Holo();
  game.SetGlobal("pause", 1);
  // Five steps under pause still add 5 x 0.05 = 0.25 to the alpha, while the alarm keeps its full
  // 40.
  game.Step(5);
  EXPECT_EQ(holo->alarm[0], 40);
  EXPECT_NEAR(holo->image_alpha, 0.25, 1e-5);
  game.SetGlobal("pause", 0);
  // Targetting, unlike pause, lets the alarm run: five steps take it from 40 to 35.
  game.SetGlobal("targetting", 1);
  game.Step(5);
  EXPECT_EQ(holo->alarm[0], 35);
}

TEST_F(HoloTest, OnAShadowAreaItCountsAsHidden) {
  CInstance* shadow = game.Create("obj_shadow", 90, 90);
  CInstance* holo = Holo(100, 100);
  game.Step();
  EXPECT_EQ(Var(holo, "hidden"), 1);
  game.Call("instance_destroy", {Id(shadow)});
  // The shadow test is repeated as the decoy steps, so the flag clears once the area is gone.
  game.Step();
  EXPECT_EQ(Var(holo, "hidden"), 0);
}

TEST_F(HoloTest, ItsDropShadowReachesFurtherLeftAndDown) {
  CInstance* holo = Holo(100, 100);
  game.RunEvent(holo, EVENT_DRAW, 0);
  const std::vector<StandInCall> alphas = game.Calls("draw_set_alpha");
  ASSERT_EQ(alphas.size(), 2u);
  EXPECT_EQ(alphas[0].arguments.at(0).real(), 0.4);
  EXPECT_EQ(alphas[1].arguments.at(0).real(), 1);
  ASSERT_EQ(game.Calls("draw_ellipse_color").size(), 1u);
  const std::vector<Value> e = game.Calls("draw_ellipse_color")[0].arguments;
  const double w = 23;
  // The height is the width divided by shadow_ratio, about 20.9.
  const double h = w / 1.1;
  // The extra 2 pixels go only to the left and bottom edges: x runs from 86.5 to 111.5 and y from
  // about 89.5 to 112.5.
  const std::vector<double> expected = {100 - 2 - w / 2, 100 - h / 2, 100 + w / 2, 100 + 2 + h / 2, 0, 0, 0};
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(e.at(i).real(), expected[i], 1e-4) << i;
  EXPECT_EQ(game.Calls("draw_self").size(), 1u);
}

TEST_F(HoloTest, ItsEndStartsVudodusCooldownAndReleasesTheGuards) {
  CInstance* holo = Holo();
  CInstance* noise = NoiseOf(holo);
  CInstance* light = LightOf(holo);
  // Only a guard that perceives the decoy and was made with 33 is told to rotate. The second guard
  // fails on the number and the third on the perception, so each condition is tested alone.
  CInstance* lured = Enemy(10, 10, 33);
  CInstance* searching = Enemy(20, 20, 34);
  CInstance* unaware = Enemy(30, 30, 33);
  for (CInstance* e : {lured, searching}) {
    game.Set(e, "perceive_holo", 1);
    game.Set(e, "holo_sound", 1);
  }
  game.Call("instance_destroy", {Id(holo)});
  EXPECT_FALSE(Alive(noise, "obj_sound_source"));
  EXPECT_FALSE(Alive(light, "obj_Aura_Bullet_Light"));
  EXPECT_EQ(spider->alarm[2], 300);
  EXPECT_EQ(Var(lured, "holo_rotate"), 1);
  EXPECT_EQ(Var(searching, "holo_rotate"), 0);
  EXPECT_EQ(Var(unaware, "holo_rotate"), 0);
  // Unlike holo_rotate, these two flags are cleared on all three guards.
  for (CInstance* e : {lured, searching, unaware}) {
    EXPECT_EQ(Var(e, "perceive_holo"), 0);
    EXPECT_EQ(Var(e, "holo_sound"), 0);
  }
}

TEST_F(HoloTest, ItsLightOrNoiseEndingFirstOrVudodusAbsenceStopsNothing) {
  CInstance* holo = Holo();
  game.Call("instance_destroy", {Id(LightOf(holo))});
  game.Call("instance_destroy", {Id(NoiseOf(holo))});
  // The steps run the decoy's fade while the light it would dim or brighten no longer exists.
  game.Step(3);
  // With the spider gone first, the decoy's end finds no one whose cooldown it could start.
  game.Call("instance_destroy", {Id(spider)});
  game.Call("instance_destroy", {Id(holo)});
  EXPECT_TRUE(game.Instances("obj_holo").empty());
  EXPECT_TRUE(game.LastError().empty()) << game.LastError();
}

class AfterimageTest : public AreaEffectGameTest {
 protected:
  void SetUp() override { LoadAreaGame(); }
};

TEST_F(AfterimageTest, ItFadesFromFourTenthsAndGoesOnItsFifthStep) {
  CInstance* ghost = game.Create("obj_blur_effect", 50, 50);
  EXPECT_FLOAT_EQ(ghost->image_alpha, 0.4f);
  for (const float alpha : {0.3f, 0.2f, 0.1f}) {
    game.RunEvent(ghost, EVENT_STEP, 0);
    EXPECT_NEAR(ghost->image_alpha, alpha, 1e-6);
  }
  // The fourth step uses up the last 0.1 but leaves the instance in place; the fifth removes it.
  game.RunEvent(ghost, EVENT_STEP, 0);
  EXPECT_EQ(game.Instances("obj_blur_effect").size(), 1u);
  game.RunEvent(ghost, EVENT_STEP, 0);
  EXPECT_TRUE(game.Instances("obj_blur_effect").empty());
}

}  // namespace
}  // namespace xyl::test

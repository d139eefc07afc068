// The flash lights: the shot light lit by its owner at each shot and gone after it, Ziv's armour
// light above his gun, the enemy shot light and the club light that fades out.
#include <gtest/gtest.h>

#include <vector>

#include "game/lighting/AuraObjectsGame.h"

namespace xyl::test {
namespace {

// Plays the flash lights step by step in a loaded game and reads back their alpha, position and
// lifetime. LoadFlashGame has to run first, because it registers the shooter object that the shot
// light tests create. Control then goes from a trigger (the shooter's fire variable, or an alarm
// set by the test) through game.Step to the light's variables. A light that may have been
// destroyed is looked up again by its id, never through its old pointer.
class FlashLightsTest : public AuraObjectsTest {
 protected:
  void LoadFlashGame(int roomSpeed = 60) {
    TestObject shooter("obj_aura_test_shooter");
    shooter.sprite = "spr_pool";
    game.AddObject(shooter);
    LoadAuraGame({}, roomSpeed);
  }
  // Goes through the id the shooter keeps in shoot_light, so it finds the light belonging to this
  // shooter even when others exist. The result is nullptr once that light is gone.
  CInstance* ShotLight(CInstance* shooter) { return ById("obj_Aura_Bullet_Light", game.Get(shooter, "shoot_light")); }
};

TEST_F(FlashLightsTest, EachFlashLightIsSetUpWithItsSpriteScaleAndRecord) {
  LoadFlashGame();
  CInstance* shot = game.Create("obj_Aura_Bullet_Light", 0, 0, "lights_point");
  EXPECT_EQ(Var(shot, "duration"), 5);
  EXPECT_EQ(shot->sprite_index, 881);
  EXPECT_FLOAT_EQ(shot->image_xscale, 0.75f);
  EXPECT_FLOAT_EQ(shot->image_yscale, 0.75f);
  EXPECT_EQ(Var(shot, "aura_light_radius"), 48) << "three quarters of sprite 881's 64 pixels";
  EXPECT_EQ(Var(shot, "aura_light_colour"), kWhite);
  EXPECT_EQ(Var(shot, "aura_light_alpha"), 1);
  EXPECT_EQ(Var(shot, "aura_light_static"), 1);

  struct Row {
    const char* object;
    int sprite;
  };
  // Both objects share the 0.75 scale, the 0.8 alpha and an unset creator; only the sprite
  // differs, so one loop covers them.
  for (const Row& row : {Row{"obj_Aura_Armor_Light", 881}, Row{"obj_Aura_Bullet_Light_Enemy", 933}}) {
    SCOPED_TRACE(row.object);
    CInstance* light = game.Create(row.object, 0, 0, "lights_big");
    EXPECT_EQ(light->sprite_index, row.sprite);
    EXPECT_FLOAT_EQ(light->image_xscale, 0.75f);
    EXPECT_FLOAT_EQ(light->image_yscale, 0.75f);
    EXPECT_EQ(light->image_angle, 0);
    EXPECT_EQ(light->image_blend, kWhite);
    EXPECT_FLOAT_EQ(light->image_alpha, 0.8f);
    EXPECT_EQ(Var(light, "creator"), noone);
  }

  CInstance* club = game.Create("obj_Aura_Club_Light", 0, 0, "lights_big");
  EXPECT_EQ(Var(club, "aura_light_radius"), 64) << "spr_pool's width at scale 1";
  EXPECT_EQ(Var(club, "aura_light_alpha"), 1);
  EXPECT_EQ(Var(club, "light_alpha"), 1);
  EXPECT_DOUBLE_EQ(Var(club, "light_decay"), 0.05);
}

TEST_F(FlashLightsTest, TwoShotsOnConsecutiveStepsKeepTheLightLitUntilFiveStepsAfterTheSecond) {
  LoadFlashGame();
  CInstance* shooter = game.Create("obj_aura_test_shooter", 200, 150);
  CInstance* light = ShotLight(shooter);
  ASSERT_NE(light, nullptr);
  EXPECT_EQ(game.LayerOf(light), "lights_point");
  EXPECT_EQ(Var(light, "aura_light_alpha"), 0) << "dark until the first shot";
  std::vector<double> alpha;
  for (int step = 1; step <= 9; ++step) {
    // Firing before steps 1 and 2 shows that the second shot restarts the countdown: with a
    // duration of 5, a flash counted from step 1 alone would already be dark at step 6.
    if (step <= 2) game.Set(shooter, "fire", 1);
    game.Step();
    alpha.push_back(Var(light, "aura_light_alpha"));
    if (step <= 2) {
      EXPECT_EQ(Var(light, "aura_light_update"), 1);
    }
  }
  // Lit at steps 1 to 6; the alarm set at step 2 ends the flash at step 7.
  EXPECT_EQ(alpha, (std::vector<double>{1, 1, 1, 1, 1, 1, 0, 0, 0}));
  EXPECT_EQ(light->x, 200) << "it follows its owner";
  EXPECT_EQ(light->y, 150);
  // The flash is over by now, so this also shows that a dark light keeps following its owner.
  shooter->SetPosition(220, 160);
  game.Step();
  EXPECT_EQ(light->x, 220);
  EXPECT_EQ(light->y, 160);
}

TEST_F(FlashLightsTest, AShotLightGoesTheStepAfterItsOwnerEvenInTheMiddleOfAFlash) {
  LoadFlashGame();
  for (bool flashing : {false, true}) {
    SCOPED_TRACE(flashing);
    CInstance* shooter = game.Create("obj_aura_test_shooter", 200, 150);
    // Only the id is kept, because the instance behind the pointer is expected to be gone at the
    // last lookup.
    const double id = ShotLight(shooter)->id;
    if (flashing) game.Set(shooter, "fire", 1);
    game.Step();
    // The light survives a step while its owner lives, so its later absence can only come from the
    // owner's destruction.
    ASSERT_NE(ById("obj_Aura_Bullet_Light", id), nullptr);
    game.Call("instance_destroy", {shooter->id});
    game.Step();
    EXPECT_EQ(ById("obj_Aura_Bullet_Light", id), nullptr);
  }
  // One that no owner ever claimed goes on its first Step, without an error.
  const double lone = game.Create("obj_Aura_Bullet_Light", 0, 0, "lights_point")->id;
  game.Step();
  EXPECT_EQ(ById("obj_Aura_Bullet_Light", lone), nullptr);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(FlashLightsTest, TheArmourLightHangsAtGunHeightAndAFlashLastsHalfASecond) {
  LoadFlashGame();
  CInstance* ziv = Owner(300, 200);
  game.Set(ziv, "shoot_height", 25);
  CInstance* light = game.Create("obj_Aura_Armor_Light", 100, 100, "lights_big");
  // Darkened first, so that the steps counted below belong to the flash alone and not to the 0.8
  // the light starts with.
  light->image_alpha = 0;
  game.Set(light, "creator", ziv->id);
  game.Step();
  EXPECT_EQ(light->x, 300);
  // The height is taken off the owner's y: 200 - 25 = 175.
  EXPECT_EQ(light->y, 175);
  // The armour breaks: Ziv lights it for room_speed / 2 steps.
  light->alarm[0] = 60 / 2;
  light->image_alpha = 0.8f;
  int lit = 0;
  // Runs ten steps past the alarm. The light is seen lit after steps 1 to 29 and dark from step 30
  // on, so a flash that failed to end would count more than 29.
  for (int step = 0; step < 40; ++step) {
    game.Step();
    if (light->image_alpha > 0) ++lit;
  }
  EXPECT_EQ(lit, 29) << "the alarm ends the flash in its 30th step";
  // Ziv gone: the light stays where it was and is never destroyed by itself.
  game.Call("instance_destroy", {ziv->id});
  game.Step(2);
  ASSERT_EQ(game.Instances("obj_Aura_Armor_Light").size(), 1u);
  EXPECT_EQ(light->y, 175);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(FlashLightsTest, TheEnemyShotLightFollowsItsCreatorAndItsAlarmDarkensWhatIsDrawn) {
  LoadFlashGame();
  CInstance* enemy = Owner(250, 120);
  CInstance* light = game.Create("obj_Aura_Bullet_Light_Enemy", 0, 0, "lights_point");
  game.Step();
  EXPECT_EQ(light->x, 0) << "no creator: it stays put";
  game.Set(light, "creator", enemy->id);
  game.Step();
  EXPECT_EQ(light->x, 250);
  EXPECT_EQ(light->y, 120);
  // The light still has its starting alpha of 0.8 here, so the 0 read two steps later is the
  // alarm's work.
  light->alarm[0] = 2;
  game.Step(2);
  EXPECT_EQ(light->image_alpha, 0);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(FlashLightsTest, TheClubLightFadesFromOneByAFifthOfATenthAndGoesInItsTwentyFirstStep) {
  LoadFlashGame();
  CInstance* club = game.Create("obj_Aura_Club_Light", 0, 0, "lights_big");
  const double id = club->id;
  for (int step = 1; step <= 20; ++step) {
    game.Step();
    ASSERT_NE(ById("obj_Aura_Club_Light", id), nullptr) << step;
    // The first step still shows the full 1, the second 0.95 and the twentieth 0.05. The tolerance
    // absorbs the rounding of repeated subtraction.
    EXPECT_NEAR(Var(club, "aura_light_alpha"), 1 - 0.05 * (step - 1), 1e-9) << step;
  }
  // One more decay would bring the alpha to 0, and in this step the light is destroyed instead of
  // staying on invisibly.
  game.Step();
  EXPECT_EQ(ById("obj_Aura_Club_Light", id), nullptr);
}

}  // namespace
}  // namespace xyl::test

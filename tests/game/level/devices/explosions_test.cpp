// The blasts: their light, the turning bolts and their fade, the scale, and the end of the
// animation that removes both.
#include "game/level/devices/DeviceGame.h"

namespace xyl::test {
namespace {

class MineExplosionTest : public DeviceGameTest {};

TEST_F(MineExplosionTest, CreateMakesTheLightAndTheStepFadesIt) {
  LoadDeviceGame();
  for (const char* object : {"obj_explosion", "obj_explosion_missile"}) {
    SCOPED_TRACE(object);
    CInstance* blast = game.Create(object, 50, 60);
    EXPECT_EQ(Real(blast, "image_speed"), 4);
    EXPECT_EQ(Real(blast, "rotate_index"), 0);
    // The light is made by the blast's Create, so the newest instance must be the one stored in
    // _light.
    CInstance* light = game.Instances("obj_Aura_Fast_Light_Mine").back();
    EXPECT_EQ(Real(blast, "_light"), light->id);
    EXPECT_EQ(game.LayerOf(light), "lights_small");
    S(blast, "image_speed", 0);  // hold the animation
    game.Step(2);
    // Depth is the negated y, so a blast lower on the screen is drawn in front of one higher up.
    EXPECT_EQ(Real(blast, "depth"), -60);
    EXPECT_NEAR(Real(light, "image_alpha"), 0.95, 1e-6);
    // Other event 7 is Animation End. It has to be run by hand, since an image_speed of 0 keeps
    // the animation from ever getting there.
    game.RunEvent(blast, EVENT_OTHER, 7);
    game.Step();
    EXPECT_TRUE(game.Instances(object).empty());
    EXPECT_TRUE(game.Instances("obj_Aura_Fast_Light_Mine").empty());
  }
  EXPECT_EQ(Real(game.Create("obj_explosion"), "lightning_scale"), 25);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(MineExplosionTest, FourBoltsTurnFourDegreesADrawAndFadeOverTheLastThird) {
  LoadDeviceGame();
  CInstance* blast = game.Create("obj_explosion", 100, 100);
  // The reach is lightning_scale times image_xscale, 25 * 2 = 50 pixels. The first bolt thus runs
  // through the centre from x 150 to x 50.
  S(blast, "image_xscale", 2);
  game.RunEvent(blast, EVENT_DRAW, 0);
  ASSERT_EQ(DeviceLightning().size(), 4u);
  const std::vector<double>& first = DeviceLightning()[0];
  EXPECT_NEAR(first[0], 150, 1e-4);
  EXPECT_NEAR(first[1], 100, 1e-4);
  EXPECT_NEAR(first[2], 50, 1e-4);
  EXPECT_NEAR(first[3], 100, 1e-4);
  EXPECT_EQ(std::vector<double>(first.begin() + 4, first.end()), (std::vector<double>{1, 10, 2, 10, 3, 1, 1}));
  // y grows downwards, so a start at 100 - 50 = 50 lies above the centre.
  EXPECT_NEAR(DeviceLightning()[2][1], 50, 1e-4) << "the 90-degree bolt starts above";
  EXPECT_EQ(Real(blast, "rotate_index"), 4);
  EXPECT_EQ(Count("draw_self"), 1u);
  game.RunEvent(blast, EVENT_DRAW, 0);
  // Entries 0 to 3 belong to the first Draw, so entry 4 is the first bolt of the second, now
  // turned by 4 degrees: 100 + 50 * cos(4) is about 149.88.
  EXPECT_NEAR(DeviceLightning()[4][0], 100 + 50 * std::cos(4 * 3.14159265358979 / 180), 1e-3);
  // The fade: opaque up to two thirds of the animation, then 1 - index / number.
  const double frames = Real(blast, "image_number");
  // Taken as a share of the sprite's own frame count. Three quarters is past two thirds, so the
  // alpha, the entry at index 10, is 1 - 0.75 = 0.25.
  S(blast, "image_index", frames * 0.75);
  game.RunEvent(blast, EVENT_DRAW, 0);
  EXPECT_NEAR(DeviceLightning().back()[10], 0.25, 1e-4);
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace xyl::test

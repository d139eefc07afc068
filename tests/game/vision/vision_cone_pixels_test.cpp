// A guard's cone drawn for real on the GL back end (SDL's offscreen driver) and read back by pixel:
// the fan lights the floor in amber, brightest at the eye, and stays dark behind a sight blocker,
// outside the field of view and behind the eye. Skipped where this machine cannot make a GL window.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/vision/VisionGame.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "tests/runner/Graphics_API/GlShapeScreen.h"

namespace xyl::test {
namespace {

class VisionConePixelsTest : public VisionTest {
 protected:
  void SetUp() override {
    std::string why;
    if (!screen_.Open(128, &why)) GTEST_SKIP() << why;
    LoadVisionGame(true);
    // Large enough that its pixels are room coordinates for the view at (100, 50).
    picture = game.Call("surface_create", {700, 500});
  }
  void TearDown() override {
    screen_.Close();
    // The game's scripts stood in for while the test ran go back for the tests after it.
    VisionTest::TearDown();
  }

  // One frame of the cone over a black picture.
  void Frame(CInstance* cone) {
    game.Call("surface_set_target", {picture});
    game.Call("draw_clear_alpha", {0, 1});
    Draw(cone);
    game.Call("surface_reset_target");
  }
  // The pixel as 0xAABBGGRR.
  unsigned Pixel(int x, int y) {
    FlushVertexBatch();
    return static_cast<unsigned>(game.Call("surface_getpixel_ext", {picture, x, y}).real());
  }

  disptest::GlShapeScreen screen_;
  Value picture;
};

TEST_F(VisionConePixelsTest, TheFanLightsTheFloorAndABlockerLeavesItsShadowDark) {
  CInstance* cone = Cone(Creator(300, 200));
  PlayerAt(300, 230);                                   // close by: the cone at its full 0.6
  game.Create("obj_collision_sight_parent", 360, 192);  // 16 x 16 on the axis, 60 pixels out
  EndStep(cone);
  for (int i = 0; i < 20; ++i) Frame(cone);  // faded in
  ASSERT_EQ(game.LastError(), "");
  ASSERT_NEAR(game.Get(cone, "stealth_alpha").real(), 1, 1e-5);

  // At the eye: the amber (250, 189, 47) at the centre's 0.6, added to black.
  const unsigned eye = Pixel(301, 200);
  EXPECT_NEAR(static_cast<int>(eye & 0xFF), 150, 3);
  EXPECT_NEAR(static_cast<int>((eye >> 8) & 0xFF), 113, 3);
  EXPECT_NEAR(static_cast<int>((eye >> 16) & 0xFF), 28, 3);
  // Toward the rim the light falls off; off the axis, clear of the shadow, it still shines.
  const int near = static_cast<int>(Pixel(330, 200) & 0xFF);
  const int off = static_cast<int>(Pixel(420, 150) & 0xFF);
  EXPECT_GT(near, off);
  EXPECT_GT(off, 30);

  struct Dark {
    const char* where;
    int x, y;
  };
  for (const Dark& d : std::vector<Dark>{{"on the blocker", 365, 200},
                                         {"in its shadow", 420, 200},
                                         {"far in its shadow", 460, 202},
                                         {"outside the field of view", 330, 260},
                                         {"behind the eye", 280, 200},
                                         {"beyond the cone's length", 480, 140}}) {
    EXPECT_EQ(Pixel(d.x, d.y) & 0xFFFFFF, 0u) << d.where;
  }
}


// The rear cone of the big robot and a spider bot's cone each point their own way and cap the
// centre at their own opacity: 0.6 for the rear cone, 0.4 for the bot's.
TEST_F(VisionConePixelsTest, TheRearAndBotConesLightTheirOwnDirectionAtTheirOwnCap) {
  struct Case {
    const char* object;
    int eyeRed;  // 250 at the capped opacity
  };
  for (const Case& c : std::vector<Case>{{"obj_vision_cone_bigbot", 150}, {"obj_vision_cone_spiderbot_quad", 100}}) {
    SCOPED_TRACE(c.object);
    for (const char* gone : {"obj_vision_cone_bigbot", "obj_vision_cone_spiderbot_quad", "obj_vision_test_watcher",
                             "obj_player_parent"}) {
      for (CInstance* i : game.Instances(gone)) game.Call("instance_destroy", {Id(i)});
    }
    CInstance* watcher = Creator(300, 200);
    for (const char* flag : {"mine_aggro", "activate_aggro", "aggro"}) game.Set(watcher, flag, 0);
    // Both look left, away from the watcher's own facing.
    game.Set(watcher, "cone_angle", 180);
    game.Set(watcher, "sight_angle_2", 55);
    CInstance* cone = Cone(watcher, c.object);
    game.Set(cone, "move_angle", 180);
    PlayerAt(300, 230);
    EndStep(cone);
    for (int i = 0; i < 20; ++i) Frame(cone);
    ASSERT_EQ(game.LastError(), "");
    EXPECT_NEAR(static_cast<int>(Pixel(295, 200) & 0xFF), c.eyeRed, 5);
    EXPECT_GT(static_cast<int>(Pixel(240, 200) & 0xFF), 30);
    EXPECT_EQ(Pixel(330, 200) & 0xFFFFFF, 0u) << "the watcher's own facing stays dark";
  }
}

}  // namespace
}  // namespace xyl::test

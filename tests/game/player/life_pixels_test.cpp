// Living things drawn for real on the GL back end (SDL's offscreen driver) and read back by pixel:
// the drop shadow, a black ellipse at 30 % opacity over the owner's feet, live and, once the owner
// is gone, from its stored place; and the body in each phase of the hit flash. Skipped where this
// machine cannot make a GL window.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/GamePixels.h"
#include "game/data/GeneratedGame.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "testkit/GameHarness.h"
#include "testkit/StartUpGlobals.h"
#include "tests/runner/Graphics_API/GlShapeScreen.h"

namespace xyl::test {
namespace life_pixels_test {

struct Shade {
  int left = kScreen, right = -1, top = kScreen, bottom = -1;
  int darkest = 255;
  int count = 0;
};

class LifeShadowPixelsTest : public GameTest {
 protected:
  void SetUp() override {
    std::string why;
    if (!screen_.Open(kScreen, &why)) GTEST_SKIP() << why;
    ASSERT_NO_FATAL_FAILURE(LoadGeneratedGame(game, scratch.File("data.win")));
    SetStartUpGlobals(game);
    game.Start();
    picture = game.Call("surface_create", {kScreen, kScreen});
  }
  void TearDown() override { screen_.Close(); }

  // The shadow drawn over white: where it darkens the picture, and how much.
  Shade DrawOnWhite(CInstance* shadow) {
    game.Call("surface_set_target", {picture});
    game.Call("draw_clear_alpha", {16777215, 1});
    game.RunEvent(shadow, EVENT_DRAW, 0);
    game.Call("surface_reset_target");
    FlushVertexBatch();
    Shade s;
    for (int y = 0; y < kScreen; ++y) {
      for (int x = 0; x < kScreen; ++x) {
        const auto c = static_cast<unsigned>(game.Call("surface_getpixel", {picture, x, y}).real());
        const int red = static_cast<int>(c & 0xFF);
        if (red >= 250) continue;
        ++s.count;
        s.left = std::min(s.left, x);
        s.right = std::max(s.right, x);
        s.top = std::min(s.top, y);
        s.bottom = std::max(s.bottom, y);
        s.darkest = std::min(s.darkest, red);
      }
    }
    return s;
  }

  testkit::ScratchDir scratch{"life_pixels"};
  disptest::GlShapeScreen screen_;
  Value picture;
};

TEST_F(LifeShadowPixelsTest, TheEllipseCoversTheFeetAtThirtyPercentAndStaysOneFrameAfter) {
  CInstance* owner = game.Create("obj_life_parent", 60, 60);
  CInstance* shadow = game.Create("obj_life_shadow", 60, 60);
  game.Set(shadow, "creator", owner->id);
  game.Set(owner, "shadow_x_scale", 1);
  game.Set(owner, "shadow_ratio", 1);
  game.Set(owner, "invisible", 0);
  // The box of the live ellipse is (48, 51) to (70, 71); of the stored one a pixel more at top and bottom.
  const Shade live = DrawOnWhite(shadow);
  ASSERT_EQ(game.LastError(), "");
  EXPECT_NEAR(live.left, 48, 1);
  EXPECT_NEAR(live.right, 70, 1);
  EXPECT_NEAR(live.top, 51, 1);
  EXPECT_NEAR(live.bottom, 71, 1);
  EXPECT_NEAR(live.darkest, 255 * 0.7, 2) << "black at 30 % over white";
  game.Call("instance_destroy", {owner->id});
  const Shade stored = DrawOnWhite(shadow);
  ASSERT_EQ(game.LastError(), "");
  EXPECT_EQ(stored.left, live.left);
  EXPECT_EQ(stored.right, live.right);
  EXPECT_EQ(stored.top, live.top - 1);
  EXPECT_EQ(stored.bottom, live.bottom + 1);
  EXPECT_NEAR(stored.darkest, 255 * 0.7, 2);
  EXPECT_EQ(DrawOnWhite(shadow).count, 0) << "only one frame after the owner is gone";
  EXPECT_EQ(game.LastError(), "");
}

// The body of a living thing drawn by its base over black: its own colours, the first flash phase
// white in the sprite's shape, the after-glow halfway to white, all at the same place.
struct Lit {
  int count = 0;
  int left = kScreen, right = -1, top = kScreen, bottom = -1;
  bool allWhite = true;
  int dimmest = 255;  // the smallest channel of any lit pixel
};

class LifeBodyPixelsTest : public LifeShadowPixelsTest {
 protected:
  Lit DrawOnBlack(CInstance* body) {
    game.Call("surface_set_target", {picture});
    game.Call("draw_clear_alpha", {0, 1});
    game.RunEvent(body, EVENT_DRAW, 0);
    game.Call("surface_reset_target");
    FlushVertexBatch();
    Lit lit;
    for (int y = 0; y < kScreen; ++y) {
      for (int x = 0; x < kScreen; ++x) {
        const auto c = static_cast<unsigned>(game.Call("surface_getpixel", {picture, x, y}).real());
        if ((c & 0xFFFFFF) == 0) continue;
        ++lit.count;
        lit.left = std::min(lit.left, x);
        lit.right = std::max(lit.right, x);
        lit.top = std::min(lit.top, y);
        lit.bottom = std::max(lit.bottom, y);
        const int r = static_cast<int>(c & 0xFF), g = static_cast<int>((c >> 8) & 0xFF);
        const int b = static_cast<int>((c >> 16) & 0xFF);
        if (std::min({r, g, b}) < 250) lit.allWhite = false;
        lit.dimmest = std::min({lit.dimmest, r, g, b});
      }
    }
    return lit;
  }
};

TEST_F(LifeBodyPixelsTest, TheFlashPhasesChangeTheLookButNotThePlace) {
  CInstance* body = game.Create("obj_life_parent", 64, 100);
  game.Set(body, "designation", "enemy");
  game.Set(body, "state", 0);
  game.Set(body, "sprite_index", 196);  // a 48 x 64 box with its origin at the feet
  const Lit plain = DrawOnBlack(body);
  ASSERT_EQ(game.LastError(), "");
  ASSERT_GT(plain.count, 0);
  EXPECT_FALSE(plain.allWhite) << "the sprite in its own colours";

  game.Set(body, "hit", 1);
  const Lit flash = DrawOnBlack(body);
  ASSERT_EQ(game.LastError(), "");
  EXPECT_TRUE(flash.allWhite) << "the first phase is white in the sprite's shape";
  // The whole box, its dark rim and number too, with the origin (24, 60) on (64, 100).
  EXPECT_EQ(flash.count, 48 * 64);
  EXPECT_EQ(flash.left, 40);
  EXPECT_EQ(flash.right, 87);
  EXPECT_EQ(flash.top, 40);
  EXPECT_EQ(flash.bottom, 103);
  EXPECT_EQ(plain.left, flash.left);
  EXPECT_EQ(plain.bottom, flash.bottom);

  game.Set(body, "hit", 0);
  game.Set(body, "hit_after", 1);
  const Lit glow = DrawOnBlack(body);
  EXPECT_EQ(glow.count, 48 * 64);
  EXPECT_FALSE(glow.allWhite);
  EXPECT_GE(glow.dimmest, 120) << "halfway to white";
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace life_pixels_test
}  // namespace xyl::test

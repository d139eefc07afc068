// HUD drawing for real on the GL back end (SDL's offscreen driver) into a surface, read back by
// pixel: a translucent frame of a chosen line width shades its corners as its sides (no point
// drawn twice) and a cooldown fan shades the swept part of a slot only. Skipped where this machine
// cannot make a GL window.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/GamePixels.h"
#include "game/hud/HudGame.h"
#include "runner/Graphics/D3D.h"
#include "runner/Graphics/DrawColour.h"
#include "runner/Graphics/Primitives.h"
#include "runner/Graphics/Surface.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics/TexturePage.h"
#include "runner/Graphics_API/Display.h"
#include "runner/Graphics_API/Frame.h"
#include "runner/Graphics_API/GPUTexture.h"
#include "runner/Graphics_API/RenderState.h"
#include "runner/Graphics_API/StateManager.h"
#include "runner/Graphics_API/TextureStage.h"
#include "runner/Graphics_API/ViewArea.h"
#include "runner/Object/CInstance.h"
#include "tests/runner/Graphics_API/GlShapeScreen.h"

namespace xyl::test {
namespace {

class HudPixelsTest : public GameTest {
 protected:
  void SetUp() override {
    std::string why;
    if (!screen_.Open(kScreen, &why)) GTEST_SKIP() << why;
    game.AddObject({"obj_util"});
    ASSERT_TRUE(game.Load());
    game.Start();
    self = game.Create("obj_util");
    surface = game.Call("surface_create", {kScreen, kScreen});
    game.Call("surface_set_target", {surface});
    game.Call("draw_clear_alpha", {0, 1});
  }
  void TearDown() override {
    screen_.Close();
  }
  Pixel At(int x, int y) { return PixelAt(game, surface, x, y); }
  disptest::GlShapeScreen screen_;
  CInstance* self = nullptr;
  Value surface;
};

TEST_F(HudPixelsTest, AWideFramesCornersAreNoDarkerThanItsSides) {
  game.Call("draw_set_colour", {kWhite});
  game.Call("draw_set_alpha", {0.5});
  game.RunScript("scr_draw_rectangle_width", {20, 20, 100, 80, 6}, self);
  ASSERT_EQ(game.LastError(), "");
  const Pixel side = At(60, 20);
  EXPECT_NEAR(side.r, 128, 3);
  // Every corner square at the side's shade: drawn once.
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{18, 18}, {101, 18}, {18, 81}, {101, 81}, {20, 20}}) {
    EXPECT_NEAR(At(x, y).r, side.r, 2) << x << "," << y;
  }
  // The left and right sides, the bottom; inside and outside clear.
  EXPECT_NEAR(At(20, 50).r, side.r, 2);
  EXPECT_NEAR(At(100, 50).r, side.r, 2);
  EXPECT_NEAR(At(60, 80).r, side.r, 2);
  EXPECT_EQ(At(60, 50).r, 0);
  EXPECT_EQ(At(10, 10).r, 0);
}

TEST_F(HudPixelsTest, AQuarterFanShadesTheUpperLeftOfTheSlot) {
  game.Call("draw_set_alpha", {1});
  // A quarter of the turn left: from 12 o'clock counter-clockwise to 9 o'clock.
  game.RunScript("scr_draw_cooldown", {20, 20, 100, 100, 40, 10, 90, 360, 1, kRed}, self);
  ASSERT_EQ(game.LastError(), "");
  const Pixel red{251, 73, 52};
  const Pixel in = At(40, 40);
  EXPECT_NEAR(in.r, red.r, 2);
  EXPECT_NEAR(in.g, red.g, 2);
  EXPECT_NEAR(in.b, red.b, 2);
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{80, 40}, {40, 80}, {80, 80}}) {
    EXPECT_EQ(At(x, y).r, 0) << x << "," << y;
  }
}

}  // namespace
}  // namespace xyl::test

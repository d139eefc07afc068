// The shadow block controller drawn for real on the GL back end (SDL's offscreen driver) over a
// white picture: a block's area at 70 % brightness, an overlap of two blocks no darker than one,
// the rest untouched. Skipped where this machine cannot make a GL window.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/GameColours.h"
#include "game/GamePixels.h"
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
#include "runner/Object/Object.h"
#include "testkit/GameHarness.h"
#include "tests/runner/Graphics_API/GlShapeScreen.h"

namespace xyl::test {
namespace {

class ShadowPixelsTest : public GameTest {
 protected:
  void SetUp() override {
    std::string why;
    if (!screen_.Open(kScreen, &why)) GTEST_SKIP() << why;
    game.AddObject({"obj_shadow_controller"});
    game.AddObject({"obj_shadow", "", false, false});
    ASSERT_TRUE(game.Load());
    game.Start();
    game.RunScript("surface_safe_ini");
    picture = game.Call("surface_create", {kScreen, kScreen});
  }
  void TearDown() override {
    screen_.Close();
  }
  void Block(float x, float y, double xs, double ys) {
    CInstance* b = game.Create("obj_shadow", x, y);
    b->SetImageXScale(static_cast<float>(xs));
    b->SetImageYScale(static_cast<float>(ys));
  }
  // One frame of the controller drawn over a white picture.
  void Frame(CInstance* c) {
    game.Call("surface_set_target", {picture});
    game.Call("draw_clear_alpha", {kWhite, 1});
    game.RunEvent(c, EVENT_DRAW, 0);
    game.Call("surface_reset_target");
  }
  int Red(int x, int y) { return PixelAt(game, picture, x, y).r; }
  disptest::GlShapeScreen screen_;
  Value picture;
};

TEST_F(ShadowPixelsTest, ABlockDarkensItsAreaTo70PercentAndAnOverlapNoMore) {
  Block(32, 48, 2, 1);   // (32, 48) to (64, 64)
  Block(56, 56, 2, 2);   // (56, 56) to (88, 88), overlapping the first
  CInstance* c = game.Create("obj_shadow_controller");
  game.RunEvent(c, EVENT_STEP, 1);
  Frame(c);
  ASSERT_EQ(game.LastError(), "");
  const int shade = Red(40, 50);
  EXPECT_NEAR(shade, 179, 2);
  EXPECT_NEAR(Red(60, 60), shade, 1) << "the overlap";
  EXPECT_NEAR(Red(80, 80), shade, 1);
  EXPECT_NEAR(Red(63, 49), shade, 1);
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{31, 50}, {40, 47}, {40, 65}, {10, 10}, {100, 100}}) {
    EXPECT_EQ(Red(x, y), 255) << x << "," << y;
  }
  // The next frame draws the same picture from the kept surface.
  Frame(c);
  EXPECT_NEAR(Red(40, 50), shade, 1);
  EXPECT_EQ(Red(10, 10), 255);
}

}  // namespace
}  // namespace xyl::test

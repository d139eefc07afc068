// The Aura lighting drawn for real on the GL back end (SDL's offscreen driver), read back by pixel:
// a fresh light surface is opaque black, and one frame of the controller over a white picture leaves
// it black where no light falls, untouched under a full white light and halved under a half grey
// one, with each light surface centred on its light. Skipped where this machine cannot make a GL
// window.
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
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Graphics_API/ViewArea.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "tests/game/lighting/AuraGame.h"
#include "tests/runner/Graphics_API/GlShapeScreen.h"

namespace xyl::test {
namespace aura_pixels_test {

class AuraPixelsTest : public AuraTest {
 protected:
  void SetUp() override {
    std::string why;
    if (!screen_.Open(kScreen, &why)) GTEST_SKIP() << why;
    LoadAuraGame({"Instances", "controllers", "lights_small"}, true);
    MakePixelSprite();
    // This small game has no shaders: the soft one does not compile.
    game.StandIn("shader_is_compiled", [](const std::vector<Value>&) { return Value(0); });
    picture = game.Call("surface_create", {kScreen, kScreen});
  }
  void TearDown() override { screen_.Close(); }

  // A light whose surface the test fills with one colour and that asks for no redraw.
  CInstance* FilledLight(float x, float y, double radius, double colour, double fill) {
    CInstance* l = Light(x, y, radius, colour, 1, 1);
    game.Set(l, "aura_light_update", 0);
    game.Call("surface_set_target", {game.Get(l, "aura_light_surface")});
    game.Call("draw_clear_alpha", {fill, 1});
    game.Call("surface_reset_target");
    return l;
  }
  // One frame of the controller drawn over a white picture.
  void Frame(CInstance* c) {
    game.Call("surface_set_target", {picture});
    game.Call("draw_clear_alpha", {kWhite, 1});
    game.RunEvent(c, EVENT_DRAW, 0);
    game.Call("surface_reset_target");
  }
  // The pixel as 0xAABBGGRR.
  unsigned Pixel(const Value& surface, int x, int y) {
    FlushVertexBatch();
    return static_cast<unsigned>(game.Call("surface_getpixel_ext", {surface, x, y}).real());
  }
  int Red(int x, int y) { return static_cast<int>(Pixel(picture, x, y) & 0xFF); }

  disptest::GlShapeScreen screen_;
  Value picture;
};

TEST_F(AuraPixelsTest, AFreshLightSurfaceIsOpaqueBlackEverywhere) {
  CInstance* l = Light(50, 50, 8);
  const Value s = game.Get(l, "aura_light_surface");
  ASSERT_EQ(game.Call("surface_get_width", {s}).real(), 16);
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {8, 8}, {15, 0}, {0, 15}, {15, 15}}) {
    EXPECT_EQ(Pixel(s, x, y), 0xFF000000u) << x << "," << y;
  }
}

TEST_F(AuraPixelsTest, TheSceneIsMultipliedByTheAmbientAndTheLights) {
  CInstance* c = Controller();
  FilledLight(32, 32, 16, kWhite, kWhite);          // (16, 16) to (48, 48)
  FilledLight(96, 96, 8, 0x808080, kWhite);         // (88, 88) to (104, 104), half grey
  // A light whose surface is black adds nothing.
  FilledLight(96, 32, 8, kWhite, 0);
  Frame(c);
  ASSERT_EQ(game.LastError(), "");
  EXPECT_EQ(Red(32, 32), 255) << "full white leaves the scene as it was";
  EXPECT_EQ(Red(17, 17), 255);
  EXPECT_EQ(Red(47, 47), 255);
  EXPECT_NEAR(Red(96, 96), 128, 2) << "half grey halves it";
  // Black ambient: whatever its alpha, no light means black.
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{15, 32}, {49, 32}, {32, 49}, {96, 32}, {5, 120}, {87, 96}}) {
    EXPECT_EQ(Red(x, y), 0) << x << "," << y;
  }
  // The next frame draws the same from the kept light surfaces.
  Frame(c);
  EXPECT_EQ(Red(32, 32), 255);
  EXPECT_EQ(Red(5, 120), 0);
}

TEST_F(AuraPixelsTest, AColouredAmbientLightsTheWholeSceneByItsAlpha) {
  CInstance* c = Controller();
  game.Set(c, "aura_colour", kWhite);
  game.Set(c, "aura_alpha", 0.5);
  FilledLight(32, 32, 8, 0x404040, kWhite);
  Frame(c);
  ASSERT_EQ(game.LastError(), "");
  EXPECT_NEAR(Red(100, 100), 128, 2);
  EXPECT_NEAR(Red(32, 32), 128 + 64, 3) << "the light adds onto the ambient";
  EXPECT_NEAR(Red(0, 0), 128, 2) << "the fill reaches the edge";
}

}  // namespace aura_pixels_test
}  // namespace xyl::test

// The Aura lighting drawn for real on the GL back end (SDL's offscreen driver), read back by pixel:
// a fresh light surface is opaque black, and one frame of the controller over a white picture leaves
// it black where no light falls, untouched under a full white light and halved under a half grey
// one, with each light surface centred on its light; through the game's softening shader only the
// light's edges are blurred. Skipped where this machine cannot make a GL window.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "game/GameColours.h"
#include "game/GamePixels.h"
#include "game/data/GeneratedGame.h"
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
#include "runner/Graphics_API/ShaderProgram.h"
#include "runner/Graphics_API/StateManager.h"
#include "runner/Graphics_API/TextureStage.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Graphics_API/ViewArea.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "tests/game/lighting/AuraGame.h"
#include "tests/runner/Graphics_API/GlShapeScreen.h"
#include "tools/datafile/DataFile.h"

namespace xyl::test {
namespace aura_pixels_test {

class AuraPixelsTest : public AuraTest {
 protected:
  void SetUp() override {
    std::string why;
    if (!screen_.Open(kScreen, &why)) GTEST_SKIP() << why;
    LoadAuraGame({"Instances", "controllers", "lights_small"}, true);
    MakePixelSprite(game);
    if (withGameShaders) {
      const datafile::DataFile& file = GeneratedGameFile();
      ASSERT_TRUE(file.ok()) << file.error;
      shaderBytes = file.bytes;
      const datafile::ChunkInfo* chunk = file.layout.Find("SHDR");
      ASSERT_NE(chunk, nullptr);
      ASSERT_TRUE(Shader_Load(shaderBytes.data() + chunk->payloadOffset, chunk->size, shaderBytes.data(),
                              shaderBytes.data() + shaderBytes.size()));
    } else {
      // This small game has no shaders: the soft one does not compile.
      game.StandIn("shader_is_compiled", [](const std::vector<Value>&) { return Value(0); });
    }
    picture = game.Call("surface_create", {kScreen, kScreen});
  }
  void TearDown() override {
    if (withGameShaders) Shader_FreeAll();
    screen_.Close();
  }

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
  bool withGameShaders = false;
  std::vector<uint8_t> shaderBytes;
};

// The game's own shaders, the softening one among them.
class AuraSoftPixelsTest : public AuraPixelsTest {
 protected:
  void SetUp() override {
    withGameShaders = true;
    AuraPixelsTest::SetUp();
  }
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

// A main surface that follows view 0's camera: made again at the camera's size, each light placed
// on it less the camera's corner and the surface drawn back at that corner, so every light still
// lands on its room position; the room outside the camera is not darkened. A fast light adds its
// own sprite by its blend colour, an Aura light its surface by its alpha.
TEST_F(AuraPixelsTest, OnAMovedViewEveryLightLandsOnItsRoomPositionAndOnlyTheViewIsDarkened) {
  game.Call("view_set_camera", {0, game.Call("camera_create_view", {40, 24, 80, 80})});
  CInstance* c = Controller();
  game.Call("surface_free", {game.Get(c, "aura_surface")});
  game.Set(c, "aura_view", 0);
  FilledLight(60, 44, 8, kWhite, kWhite);      // room (52, 36) to (68, 52)
  CInstance* half = FilledLight(100, 44, 8, kWhite, kWhite);
  game.Set(half, "aura_light_alpha", 0.5);     // room (92, 36) to (108, 52)
  CInstance* fast = game.Create("obj_test_fast", 90, 70, "lights_small");
  game.Set(fast, "sprite_index", kPixelSprite);
  game.RunScript("Aura_Light_Init_Fast", {10, 10, 0, 0x808080, 1}, fast);  // room (90, 70) to (100, 80)
  Frame(c);  // the lost main surface is made again; nothing is composited yet
  ASSERT_EQ(game.LastError(), "");
  const Value main = game.Get(c, "aura_surface");
  ASSERT_EQ(game.Call("surface_get_width", {main}).real(), 80);
  ASSERT_EQ(game.Call("surface_get_height", {main}).real(), 80);
  Frame(c);
  ASSERT_EQ(game.LastError(), "");
  struct Row {
    int x, y, red;
    const char* what;
  };
  const Row rows[] = {
      {60, 44, 255, "the white light's centre"},
      {53, 37, 255, "just inside its corner"},
      {50, 44, 0, "left of it, in the view"},
      {60, 54, 0, "below it, in the view"},
      {100, 44, 128, "the light at half alpha"},
      {95, 75, 128, "the fast light's grey sprite"},
      {88, 75, 0, "left of the fast light"},
      {30, 44, 255, "left of the camera: not darkened"},
      {60, 10, 255, "above the camera"},
      {124, 110, 255, "beyond the camera's far corner"},
      {41, 25, 0, "the camera's own corner, unlit"},
  };
  for (const Row& row : rows) EXPECT_NEAR(Red(row.x, row.y), row.red, 3) << row.what;
}

// The game's rooms have a camera on view 0, whose size the softening takes.
TEST_F(AuraSoftPixelsTest, TheSoftCompositeBlursTheEdgesOfTheLightAndKeepsTheRestAsItWas) {
  game.Call("view_set_camera", {0, game.Call("camera_create_view", {0, 0, kScreen, kScreen})});
  CInstance* c = Controller();
  ASSERT_EQ(game.Get(c, "aura_soft").real(), 1) << "shader 7 compiles";
  FilledLight(40, 40, 24, kWhite, kWhite);  // (16, 16) to (64, 64)
  Frame(c);
  ASSERT_EQ(game.LastError(), "");
  EXPECT_EQ(Red(40, 40), 255) << "inside the light";
  EXPECT_EQ(Red(100, 100), 0) << "far from it";
  EXPECT_EQ(Red(40, 3), 0);
  // Across the light's left edge the light fades in.
  int last = 0;
  for (int x = 0; x <= 40; ++x) {
    EXPECT_GE(Red(x, 40), last) << x;
    last = Red(x, 40);
  }
  const int edge = Red(16, 40);
  EXPECT_GT(edge, 0);
  EXPECT_LT(edge, 255);
}

// The room-sized main surface takes the size of view 0's camera as its uniform; the blur still
// reaches softness (1) pixels of the surface each way, however large the camera is next to the room.
TEST_F(AuraSoftPixelsTest, TheBlurReachesOnePixelEachWayWhateverTheCameraSize) {
  struct Ramps {
    std::vector<int> across, down;
  };
  auto edges = [this](double width, double height) {
    game.Call("view_set_camera", {0, game.Call("camera_create_view", {0, 0, width, height})});
    CInstance* c = Controller();
    FilledLight(40, 40, 24, kWhite, kWhite);  // (16, 16) to (64, 64)
    Frame(c);
    Ramps r;
    for (int k = 8; k <= 24; ++k) {
      r.across.push_back(Red(k, 40));
      r.down.push_back(Red(40, k));
    }
    game.Call("instance_destroy", {static_cast<double>(c->id)});
    for (CInstance* l : game.Instances("obj_test_light")) game.Call("instance_destroy", {static_cast<double>(l->id)});
    game.Step();
    return r;
  };
  const Ramps own = edges(kRoomWidth, kRoomHeight);
  ASSERT_EQ(game.LastError(), "");
  for (const std::vector<int>* ramp : {&own.across, &own.down}) {
    EXPECT_EQ(std::count_if(ramp->begin(), ramp->end(), [](int v) { return v > 0 && v < 255; }), 2);
  }
  const std::pair<double, double> cameras[] = {{128, 128}, {320, 480}, {1280, 960}};
  for (const auto& [width, height] : cameras) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    const Ramps r = edges(width, height);
    EXPECT_EQ(r.across, own.across);
    EXPECT_EQ(r.down, own.down);
  }
}

}  // namespace aura_pixels_test
}  // namespace xyl::test

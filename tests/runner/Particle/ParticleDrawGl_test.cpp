// Particles drawn on the GL back end (SDL's offscreen driver) and read back: the built-in square
// shape in the particle's colour, an additive particle over a normal one adding its colour, and
// every built-in shape at full size, plain, mirrored and turned, against its own image.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "runner/Graphics/D3D.h"
#include "runner/Graphics/EmbeddedImages.h"
#include "runner/Graphics_API/Display.h"
#include "runner/Graphics_API/Frame.h"
#include "runner/Graphics_API/ImageDecode.h"
#include "runner/Graphics_API/GPUTexture.h"
#include "runner/Graphics_API/RenderState.h"
#include "runner/Graphics_API/StateManager.h"
#include "runner/Graphics_API/TextureStage.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Graphics/DrawColour.h"
#include "runner/Graphics/Texture.h"
#include "tests/host/gpu/GpuTestSupport.h"
#include "tests/runner/Graphics_API/DisplayTestSupport.h"
#include "tests/runner/Particle/ParticleTestSupport.h"

namespace particle_draw_gl_test {

constexpr int kSize = 64;

GPUTexture* TextureFromImage(const uint8_t* data, int32_t size, int32_t flag) {
  return GR_Texture_CreateFromData(data, size, nullptr, flag);
}

class ParticleDrawGlTest : public ParticleTest {
 protected:
  void SetUp() override {
    ParticleTest::SetUp();
    std::string why;
    if (!disptest::StartGlScreen(kSize, &window_, &why)) GTEST_SKIP() << why;
    GR_ResetTextureStages();
    GR_Draw_InitDefaults();
    GR_D3D_ResetState();
    disptest::UsePixelSpace(kSize, kSize);
    EmbeddedImages_InitBuiltin();
    GR_EmbeddedImages_SetTextureFactory(TextureFromImage);
    Particle_CreateTextures();
    FlushVertexBatch();
    Display_BindScreenTarget();
    ASSERT_TRUE(Display_Clear(0xFF000000u, 1.0f, 7));
  }
  void TearDown() override {
    if (window_ != nullptr) {
      FlushVertexBatch();
      Particle_FreeAll();
      GR_EmbeddedImages_SetTextureFactory(nullptr);
      GR_Draw_InitDefaults();
      RenderState_InitDefaults();  // the particle pass leaves normal blending, not the start values
      const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
      GR_SetMatrix(kMatrixProjection, identity);
      disptest::CloseGlDisplay(window_);
    }
    ParticleTest::TearDown();
  }
  std::vector<uint8_t> Screen() {
    FlushVertexBatch();
    return gputest::ReadBack(g_Display.device, g_Display.context, g_Display.screenTarget.texture);
  }
  int32_t Square(int32_t colour, bool additive) {
    const int32_t t = ParticleType_Create();
    ParticleType_SetShape(t, 2);
    ParticleType_SetSize(t, 0.5f, 0.5f, 0, 0);
    ParticleType_SetColour1(t, colour);
    ParticleType_SetBlend(t, additive);
    return t;
  }

  SDL_Window* window_ = nullptr;
};

TEST_F(ParticleDrawGlTest, SquareShapeInItsColourAndAdditiveOnTop) {
  const int32_t s = ParticleSystem_Create(-1, true);
  ParticleSystem_CreateParticles(s, 20, 32, Square(0x0000FF, false), 1);
  ParticleSystem_CreateParticles(s, 44, 32, Square(0x0000FF, false), 1);
  ParticleSystem_CreateParticles(s, 44, 32, Square(0x00FF00, true), 1);
  ParticleSystem_Draw(s);
  const std::vector<uint8_t> px = Screen();
  ASSERT_EQ(px.size(), static_cast<size_t>(kSize * kSize * 4));
  // The 58-pixel square at half size covers about 29 pixels around each centre.
  EXPECT_EQ(gputest::Pixel(px, kSize, 20, 32), 0xFF0000FFu);
  EXPECT_EQ(gputest::Pixel(px, kSize, 10, 24), 0xFF0000FFu);
  EXPECT_EQ(gputest::Pixel(px, kSize, 44, 32), 0xFF00FFFFu);  // red + green
  EXPECT_EQ(gputest::Pixel(px, kSize, 32, 2), 0xFF000000u);
  EXPECT_EQ(gputest::Pixel(px, kSize, 1, 32), 0xFF000000u);
  EXPECT_EQ(gputest::Pixel(px, kSize, 32, 60), 0xFF000000u);
}

// A particle of size 1 centred on the 64-pixel screen covers it exactly, one texel per pixel, so
// white over black reads back as the image's alpha. The screen pixel (x, y) shows the texel the
// scales and the counter-clockwise turn bring there: mirrored across, flipped, or a quarter turn
// that takes the image's top row to the left column.
TEST_F(ParticleDrawGlTest, EveryBuiltInShapeCoversTheScreenWithItsImage) {
  struct Case {
    const char* name;
    float xscale, yscale, angle;
    int (*texelX)(int x, int y);
    int (*texelY)(int x, int y);
  };
  const Case cases[] = {
      {"plain", 1, 1, 0, [](int x, int) { return x; }, [](int, int y) { return y; }},
      {"mirrored", -1, 1, 0, [](int x, int) { return kSize - 1 - x; }, [](int, int y) { return y; }},
      {"flipped", 1, -1, 0, [](int x, int) { return x; }, [](int, int y) { return kSize - 1 - y; }},
      {"quarter turn", 1, 1, 90, [](int, int y) { return kSize - 1 - y; }, [](int x, int) { return x; }},
  };
  for (int32_t shape = 0; shape < 14; ++shape) {
    const uint8_t* image = nullptr;
    int32_t bytes = 0;
    ASSERT_TRUE(GR_EmbeddedImage_Get(shape + 1, &image, &bytes));
    ASSERT_EQ(static_cast<size_t>(bytes), kRawImageHeaderSize + kSize * kSize * 4);
    auto alpha = [&](int x, int y) { return image[kRawImageHeaderSize + (y * kSize + x) * 4 + 3]; };
    for (const Case& c : cases) {
      ASSERT_TRUE(Display_Clear(0xFF000000u, 1.0f, 7));
      Particle_InitModule();
      const int32_t t = ParticleType_Create();
      ParticleType_SetShape(t, shape);
      ParticleType_SetScale(t, c.xscale, c.yscale);
      ParticleType_SetOrientation(t, c.angle, c.angle, 0, 0, false);
      const int32_t s = ParticleSystem_Create(-1, true);
      ParticleSystem_CreateParticles(s, 32.6f, 32.2f, t, 1);  // drawn about (32, 32)
      ParticleSystem_Draw(s);
      const std::vector<uint8_t> px = Screen();
      ASSERT_EQ(px.size(), static_cast<size_t>(kSize * kSize * 4));
      int wrong = 0;
      for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
          const int got = static_cast<int>(gputest::Pixel(px, kSize, x, y) & 0xFFu);
          const int want = alpha(c.texelX(x, y), c.texelY(x, y));
          if (std::abs(got - want) > 1 && wrong++ == 0)
            ADD_FAILURE() << "shape " << shape << " " << c.name << ": pixel (" << x << ", " << y << ") " << got
                          << ", image " << want;
        }
      EXPECT_EQ(wrong, 0) << "shape " << shape << " " << c.name;
    }
  }
}

}  // namespace particle_draw_gl_test

// Particles drawn on the GL back end (SDL's offscreen driver) and read back: the built-in square
// shape in the particle's colour, and an additive particle over a normal one adding its colour.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "runner/Graphics/D3D.h"
#include "runner/Graphics/EmbeddedImages.h"
#include "runner/Graphics_API/Display.h"
#include "runner/Graphics_API/Frame.h"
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

}  // namespace particle_draw_gl_test

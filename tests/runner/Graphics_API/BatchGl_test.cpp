// Pixels drawn through the batch, the render state and the built-in programs on the GL back end
// (SDL's offscreen driver), against values worked out by hand.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "host/gpu/Device.h"
#include "runner/Graphics_API/Display.h"
#include "runner/Graphics_API/Frame.h"
#include "runner/Graphics_API/GPUTexture.h"
#include "runner/Graphics_API/RenderState.h"
#include "runner/Graphics_API/StateManager.h"
#include "runner/Graphics_API/TextureStage.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "tests/host/gpu/GpuTestSupport.h"
#include "tests/runner/Graphics_API/DisplayTestSupport.h"

namespace batch_gl_test {

using namespace host::gpu;

constexpr int kSize = 16;

struct Rgba8 {
  int r, g, b, a;
};

Rgba8 Split(uint32_t v) {
  return {static_cast<int>(v & 255), static_cast<int>((v >> 8) & 255), static_cast<int>((v >> 16) & 255),
          static_cast<int>(v >> 24)};
}

// Within one step of 8-bit rounding.
::testing::AssertionResult Near(uint32_t got, Rgba8 want) {
  const Rgba8 g = Split(got);
  if (std::abs(g.r - want.r) <= 1 && std::abs(g.g - want.g) <= 1 && std::abs(g.b - want.b) <= 1 &&
      std::abs(g.a - want.a) <= 1)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << g.r << ", " << g.g << ", " << g.b << ", " << g.a << ") want ("
                                       << want.r << ", " << want.g << ", " << want.b << ", " << want.a << ")";
}

class BatchGlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    window_ = disptest::OpenGlDisplay(kSize, kSize, &why);
    if (window_ == nullptr) GTEST_SKIP() << why;
    ASSERT_TRUE(GR_D3D_Init(window_, kSize, kSize, 0));
    g_FramePacing.vsyncCounting = false;
    // The vertices are given in clip space: start-up's 2D view of the screen is set aside.
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    GR_SetMatrices(identity, identity, identity);
    // A 1 x 1 white texture for the textured programs.
    const uint32_t white = 0xFFFFFFFFu;
    white_ = GR_Texture_CreateFromRGBA(&white, 1, 1, nullptr);
  }
  void TearDown() override {
    if (window_ == nullptr) return;
    FlushVertexBatch();
    GR_SetTextureStage(0, nullptr);
    GR_Texture_Free(white_);
    g_3DMode = false;
    disptest::CloseGlDisplay(window_);
  }

  // Clears to 0xAARRGGBB.
  void Clear(uint32_t argb) {
    FlushVertexBatch();
    Display_BindScreenTarget();
    ASSERT_TRUE(Display_Clear(argb, 1.0f, 7));
  }

  // A quad over x0..x1 (clip space, y -1..1) at depth z in the untextured 16-byte layout.
  static void Quad(float x0, float x1, uint32_t colour, float z = 0.5f) {
    auto* v = static_cast<VertexPosColour*>(AllocBatchVertices(kPrimTriangleList, nullptr, 16, 6));
    const float xs[6] = {x0, x1, x0, x1, x1, x0}, ys[6] = {1, 1, -1, 1, -1, -1};
    for (int i = 0; i < 6; ++i) v[i] = {xs[i], ys[i], z, colour};
  }

  uint32_t PixelAt(int x, int y) {
    FlushVertexBatch();
    const std::vector<uint8_t> px = gputest::ReadBack(g_Display.device, g_Display.context, g_Display.screenTarget.texture);
    if (px.size() != static_cast<size_t>(kSize * kSize * 4)) return 0xDEADBEEFu;
    return gputest::Pixel(px, kSize, static_cast<uint32_t>(x), static_cast<uint32_t>(y));
  }

  SDL_Window* window_ = nullptr;
  GPUTexture* white_ = nullptr;
};

TEST_F(BatchGlTest, EveryBlendModeMatchesTheHandWorkedPixel) {
  // Destination (R 200, G 100, B 50, A 128); source colour (R 40, G 160, B 240) at alpha 0x80.
  const uint32_t src = gputest::Rgba(40, 160, 240, 0x80);
  const double a = 128 / 255.0;
  const double s[4] = {40 / 255.0, 160 / 255.0, 240 / 255.0, a};
  const double d[4] = {200 / 255.0, 100 / 255.0, 50 / 255.0, 128 / 255.0};
  struct Case {
    int mode;
    double (*channel)(double s, double sa, double d);
  };
  const Case cases[] = {
      {0, [](double sv, double sa, double dv) { return sv * sa + dv * (1 - sa); }},  // source alpha, inverse
      {1, [](double sv, double sa, double dv) { return sv * sa + dv; }},             // source alpha, one
      {2, [](double sv, double sa, double dv) { return sv * sa + dv * (1 - sv); }},  // source alpha, inverse colour
      {3, [](double sv, double, double dv) { return dv * (1 - sv); }},               // zero, inverse colour
  };
  for (const Case& c : cases) {
    Clear(0x80C86432u);
    GR_SetBlendMode(c.mode);
    Quad(-1, 1, src);
    Rgba8 want;
    int* out[4] = {&want.r, &want.g, &want.b, &want.a};
    for (int k = 0; k < 4; ++k) {
      // The alpha channel uses the alpha-mapped factors: inverse source colour reads inverse source alpha.
      double v = k < 3 ? c.channel(s[k], a, d[k]) : c.channel(s[3], a, d[3]);
      if (k == 3 && c.mode == 2) v = a * a + d[3] * (1 - a);
      if (k == 3 && c.mode == 3) v = d[3] * (1 - a);
      v = v > 1 ? 1 : v;
      *out[k] = static_cast<int>(v * 255 + 0.5);
    }
    EXPECT_TRUE(Near(PixelAt(8, 8), want)) << "mode " << c.mode;
  }
  GR_SetBlendMode(0);
}

TEST_F(BatchGlTest, BlendingOffAndTheColourWriteMask) {
  Clear(0xFF102030u);
  RenderState_Set(kRS_BlendEnable, 0);
  GR_SetColourWriteEnable(true, false, true, true);
  Quad(-1, 1, gputest::Rgba(250, 250, 250, 10));
  EXPECT_TRUE(Near(PixelAt(3, 3), Rgba8{250, 0x20, 250, 10}));
  GR_SetColourWriteEnable(true, true, true, true);
  RenderState_Set(kRS_BlendEnable, 1);
}

TEST_F(BatchGlTest, AlphaTestDiscardsAtOrBelowTheReference) {
  Clear(0xFF000000u);
  RenderState_Set(kRS_BlendEnable, 0);
  GR_SetAlphaTestEnable(true);
  GR_SetAlphaTestRef(128);
  Quad(-1, -0.5f, gputest::Rgba(255, 0, 0, 100));   // columns 0..3: discarded
  Quad(-0.5f, 0, gputest::Rgba(0, 255, 0, 128));    // columns 4..7: equal to the reference, discarded
  Quad(0, 1, gputest::Rgba(0, 0, 255, 129));        // columns 8..15: kept
  EXPECT_TRUE(Near(PixelAt(1, 8), Rgba8{0, 0, 0, 255}));
  EXPECT_TRUE(Near(PixelAt(5, 8), Rgba8{0, 0, 0, 255}));
  EXPECT_TRUE(Near(PixelAt(12, 8), Rgba8{0, 0, 255, 129}));
  GR_SetAlphaTestEnable(false);
  Quad(-1, -0.5f, gputest::Rgba(255, 0, 0, 100));
  EXPECT_TRUE(Near(PixelAt(1, 8), Rgba8{255, 0, 0, 100}));
  RenderState_Set(kRS_BlendEnable, 1);
}

// Every reference, untextured and through a texel: an alpha equal to it is discarded and one step
// above it is kept, whatever rounding the 8-bit to float conversion took.
TEST_F(BatchGlTest, AnAlphaEqualToTheReferenceIsDiscardedAtEveryValue) {
  RenderState_Set(kRS_BlendEnable, 0);
  GR_SetAlphaTestEnable(true);
  for (uint32_t a = 0; a < 256; ++a) {
    const uint32_t green = gputest::Rgba(0, 255, 0, a);
    GR_SetAlphaTestRef(static_cast<int32_t>(a));
    Clear(0xFF000000u);
    Quad(-1, 0, green);
    GPUTexture* texel = GR_Texture_CreateFromRGBA(&green, 1, 1, nullptr);
    auto* v = static_cast<VertexTexColourPos*>(AllocBatchVertices(kPrimTriangleList, texel, 24, 6));
    const float xs[6] = {0, 1, 0, 1, 1, 0}, ys[6] = {1, 1, -1, 1, -1, -1};
    for (int i = 0; i < 6; ++i) v[i] = {0.5f, 0.5f, 0xFFFFFFFFu, xs[i], ys[i], 0.5f};
    EXPECT_TRUE(Near(PixelAt(4, 8), Rgba8{0, 0, 0, 255})) << "untextured alpha " << a;
    EXPECT_TRUE(Near(PixelAt(12, 8), Rgba8{0, 0, 0, 255})) << "textured alpha " << a;
    GR_SetTextureStage(0, nullptr);
    GR_Texture_Free(texel);
    if (a == 0) continue;
    GR_SetAlphaTestRef(static_cast<int32_t>(a - 1));
    Quad(-1, 0, green);
    EXPECT_TRUE(Near(PixelAt(4, 8), Rgba8{0, 255, 0, static_cast<int>(a)})) << "alpha " << a << " over " << a - 1;
  }
  GR_SetAlphaTestEnable(false);
  GR_SetAlphaTestRef(0);
  RenderState_Set(kRS_BlendEnable, 1);
}

TEST_F(BatchGlTest, LinearFogMixesTowardsTheFogColour) {
  // Start 0, end 2: a vertex at view depth 0.5 gets a quarter of the fog colour.
  Clear(0xFF000000u);
  RenderState_Set(kRS_BlendEnable, 0);
  GR_SetFog(true, 0xFFFFFF, 0, 2);
  Quad(-1, 0, gputest::Rgba(0, 0, 0, 255), 0.5f);
  Quad(0, 1, gputest::Rgba(200, 0, 0, 255), 1.0f / 32);  // 1/64 of the way: 200 + (255 - 200) / 64
  EXPECT_TRUE(Near(PixelAt(4, 8), Rgba8{64, 64, 64, 255}));
  EXPECT_TRUE(Near(PixelAt(12, 8), Rgba8{201, 4, 4, 255}));
  GR_SetFog(false, 0, 0, 1);
  Quad(-1, 0, gputest::Rgba(0, 0, 0, 255), 0.5f);
  EXPECT_TRUE(Near(PixelAt(4, 8), Rgba8{0, 0, 0, 255}));
  RenderState_Set(kRS_BlendEnable, 1);
}

TEST_F(BatchGlTest, OneDirectionalLightLightsThreeDVertices) {
  Clear(0xFF000000u);
  RenderState_Set(kRS_BlendEnable, 0);
  GR_SetLighting(true);
  StateManager_SetAmbient(0.1f, 0.1f, 0.1f, 1);
  // Light shining along +z onto a face whose normal points back along -z: full strength.
  StateManager_SetLightDirectional(0, 0, 0, 1, 1.0f, 0.5f, 0.25f, 1);
  StateManager_SetLightEnable(0, true);
  auto* v = static_cast<VertexPosNormColourTex*>(AllocBatchVertices(kPrimTriangleList, white_, 36, 6));
  const float xs[6] = {-1, 0, -1, 0, 0, -1}, ys[6] = {1, 1, -1, 1, -1, -1};
  // Left half faces the light; the right half faces away and keeps only the ambient.
  for (int i = 0; i < 6; ++i) v[i] = {xs[i], ys[i], 0.5f, 0, 0, -1, gputest::Rgba(255, 255, 255, 255), 0, 0};
  auto* w = static_cast<VertexPosNormColourTex*>(AllocBatchVertices(kPrimTriangleList, white_, 36, 6));
  for (int i = 0; i < 6; ++i) w[i] = {xs[i] + 1, ys[i], 0.5f, 0, 0, 1, gputest::Rgba(128, 255, 255, 255), 0, 0};
  // (1, 0.5, 0.25) x white + 0.1 = (1.1 -> 1, 0.6, 0.35); away: 0 + 0.1.
  EXPECT_TRUE(Near(PixelAt(4, 8), Rgba8{255, 153, 89, 255}));
  EXPECT_TRUE(Near(PixelAt(12, 8), Rgba8{26, 26, 26, 255}));
  GR_SetLighting(false);
  StateManager_SetLightEnable(0, false);
  RenderState_Set(kRS_BlendEnable, 1);
}

// A light changed after a draw was batched leaves that draw as it was lit: only the draws batched
// after the change take it.
TEST_F(BatchGlTest, ALightChangedBetweenDrawsReachesOnlyTheDrawsAfterIt) {
  struct Case {
    const char* what;
    void (*before)();
    void (*change)();
    int left, right;  // red of the two halves
  };
  const Case cases[] = {
      {"enable",
       [] {
         StateManager_SetLightDirectional(0, 0, 0, 1, 1, 1, 1, 1);
         StateManager_SetLightEnable(0, true);
       },
       [] { StateManager_SetLightEnable(0, false); }, 255, 0},
      {"direction",
       [] {
         StateManager_SetLightDirectional(0, 0, 0, 1, 1, 1, 1, 1);
         StateManager_SetLightEnable(0, true);
       },
       [] { StateManager_SetLightDirectional(0, 0, 0, -1, 1, 1, 1, 1); }, 255, 0},
      {"colour",
       [] {
         StateManager_SetLightDirectional(0, 0, 0, 1, 1, 1, 1, 1);
         StateManager_SetLightEnable(0, true);
       },
       [] { StateManager_SetLightDirectional(0, 0, 0, 1, 0.5f, 0.5f, 0.5f, 1); }, 255, 128},
      {"point range",
       [] {
         StateManager_SetLightPoint(0, 0, 0, -1000, 2000, 1, 1, 1, 1);
         StateManager_SetLightEnable(0, true);
       },
       [] { StateManager_SetLightPoint(0, 0, 0, -1000, 1, 1, 1, 1, 1); }, 255, 0},
      {"ambient", [] { StateManager_SetAmbient(0.25f, 0.25f, 0.25f, 1); },
       [] { StateManager_SetAmbient(0, 0, 0, 1); }, 64, 0},
  };
  RenderState_Set(kRS_BlendEnable, 0);
  GR_SetLighting(true);
  const float xs[6] = {-1, 0, -1, 0, 0, -1}, ys[6] = {1, 1, -1, 1, -1, -1};
  for (const Case& c : cases) {
    Clear(0xFF000000u);
    StateManager_SetAmbient(0, 0, 0, 1);
    StateManager_SetLightEnable(0, false);
    c.before();
    // Same texture and layout: without a flush both halves would go in one batch.
    auto* v = static_cast<VertexPosNormColourTex*>(AllocBatchVertices(kPrimTriangleList, white_, 36, 6));
    for (int i = 0; i < 6; ++i) v[i] = {xs[i], ys[i], 0.5f, 0, 0, -1, 0xFFFFFFFFu, 0, 0};
    c.change();
    auto* w = static_cast<VertexPosNormColourTex*>(AllocBatchVertices(kPrimTriangleList, white_, 36, 6));
    for (int i = 0; i < 6; ++i) w[i] = {xs[i] + 1, ys[i], 0.5f, 0, 0, -1, 0xFFFFFFFFu, 0, 0};
    EXPECT_TRUE(Near(PixelAt(4, 8), Rgba8{c.left, c.left, c.left, 255})) << c.what << " before the change";
    EXPECT_TRUE(Near(PixelAt(12, 8), Rgba8{c.right, c.right, c.right, 255})) << c.what << " after the change";
  }
  StateManager_SetLightEnable(0, false);
  StateManager_SetAmbient(0, 0, 0, 1);
  GR_SetLighting(false);
  RenderState_Set(kRS_BlendEnable, 1);
}

TEST_F(BatchGlTest, MatricesGoUpAsKeptWithTranslationInTheLastRow) {
  Clear(0xFF000000u);
  const float world[16] = {0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.5f, 0, 0, 1};  // scale x by half, then move right
  GR_SetMatrix(kMatrixWorld, world);
  Quad(-1, 1, gputest::Rgba(255, 255, 255, 255));
  EXPECT_TRUE(Near(PixelAt(2, 8), Rgba8{0, 0, 0, 255}));
  // x from -1..1 becomes 0..1: the right half of the target.
  EXPECT_TRUE(Near(PixelAt(7, 8), Rgba8{0, 0, 0, 255}));
  EXPECT_TRUE(Near(PixelAt(8, 8), Rgba8{255, 255, 255, 255}));
  EXPECT_TRUE(Near(PixelAt(14, 8), Rgba8{255, 255, 255, 255}));
  RenderState_SetWorldIdentity();
}

TEST_F(BatchGlTest, RingBuffersKeepEarlierDrawsOfTheFrame) {
  // Enough vertices for a second ring buffer; each quad lands in its own column.
  Clear(0xFF000000u);
  RenderState_Set(kRS_BlendEnable, 0);
  for (int column = 0; column < 16; ++column) {
    const float x0 = -1 + column / 8.0f;
    Quad(x0, x0 + 1 / 8.0f, gputest::Rgba(static_cast<uint32_t>(column * 16), 255, 0, 255));
    // Padding that draws nothing visible (degenerate triangles) to fill the ring.
    auto* pad = static_cast<VertexPosColour*>(AllocBatchVertices(kPrimTriangleList, nullptr, 16, 3000));
    for (int i = 0; i < 3000; ++i) pad[i] = {0, 0, 0.5f, 0};
    FlushVertexBatch();
  }
  EXPECT_GE(g_VertexRing.count, 2);
  for (int column = 0; column < 16; ++column)
    EXPECT_TRUE(Near(PixelAt(column, 8), Rgba8{column * 16, 255, 0, 255})) << column;
  RenderState_Set(kRS_BlendEnable, 1);
}

}  // namespace batch_gl_test

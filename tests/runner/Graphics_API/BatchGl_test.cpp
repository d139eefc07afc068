// Pixels drawn through the batch, the render state and the built-in programs on the GL back end
// (SDL's offscreen driver), against values worked out by hand, and random scenes drawn batched
// against the same scenes drawn one call at a time.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "host/gpu/Device.h"
#include "runner/Graphics_API/Display.h"
#include "runner/Graphics_API/Frame.h"
#include "runner/Graphics_API/GPUTexture.h"
#include "runner/Graphics_API/RenderState.h"
#include "runner/Graphics_API/StateManager.h"
#include "runner/Graphics_API/TextureStage.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Graphics/D3D.h"
#include "runner/Graphics/DrawColour.h"
#include "runner/Graphics/Primitives.h"
#include "runner/Graphics_API/ClearTarget.h"
#include "runner/Graphics_API/Shader.h"
#include "runner/Graphics_API/ShaderProgram.h"
#include "runner/Support/GameFile.h"
#include "tests/host/gpu/GpuTestSupport.h"
#include "tests/runner/Graphics/SurfaceGlFixture.h"
#include "tests/runner/Graphics_API/DisplayTestSupport.h"
#include "tests/runner/Graphics_API/ShaderTestSupport.h"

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

// Render state 8 culls by the winding seen on the target: 1 the clockwise triangles, 2 the
// counter-clockwise ones, 0 neither.
TEST_F(BatchGlTest, CullModesDropTheTrianglesWoundTheirWayOnScreen) {
  struct Case {
    uint32_t mode;
    bool clockwiseDrawn, counterClockwiseDrawn;
  };
  const Case cases[] = {{0, true, true}, {1, false, true}, {2, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Clear(0xFF000000u);
    RenderState_Set(kRS_CullMode, c.mode);
    auto* v = static_cast<VertexPosColour*>(AllocBatchVertices(kPrimTriangleList, nullptr, 16, 6));
    // Left half: top-left, top-middle, bottom-left, clockwise on the screen. Right half:
    // top-middle, bottom-right, top-right, counter-clockwise.
    const float corners[6][2] = {{-1, 1}, {0, 1}, {-1, -1}, {0, 1}, {1, -1}, {1, 1}};
    for (int i = 0; i < 6; ++i) v[i] = {corners[i][0], corners[i][1], 0.5f, 0xFFFFFFFFu};
    EXPECT_EQ(PixelAt(2, 2), c.clockwiseDrawn ? 0xFFFFFFFFu : 0xFF000000u);
    EXPECT_EQ(PixelAt(13, 2), c.counterClockwiseDrawn ? 0xFFFFFFFFu : 0xFF000000u);
  }
  RenderState_Set(kRS_CullMode, 0);
}

// The repeat and interpolation switches reach the sampler: a 2 x 1 texture (red, green) drawn
// twice across the screen repeats or stops at its last texel, sharp or blended, and a blended
// repeat mixes the two ends across the wrap.
TEST_F(BatchGlTest, RepeatAndInterpolationReachTheSampler) {
  const uint32_t texels[2] = {0xFF0000FFu, 0xFF00FF00u};
  GPUTexture* t = GR_Texture_CreateFromRGBA(texels, 2, 1, nullptr);
  constexpr uint32_t kRed = 0x0000FF, kGreen = 0x00FF00;
  for (const bool repeat : {false, true}) {
    for (const bool linear : {false, true}) {
      SCOPED_TRACE(std::string(repeat ? "repeat" : "clamp") + (linear ? ", linear" : ", point"));
      Clear(0xFF000000u);
      GR_SetTextureRepeatAll(repeat);
      GR_SetTextureInterpolationAll(linear);
      auto* v = static_cast<VertexTexColourPos*>(AllocBatchVertices(kPrimTriangleList, t, 24, 6));
      const float xs[6] = {-1, 1, -1, 1, 1, -1}, ys[6] = {1, 1, -1, 1, -1, -1};
      // u runs 0..2 across the screen: each texel spans four pixels.
      for (int i = 0; i < 6; ++i) v[i] = {xs[i] + 1, (1 - ys[i]) / 2, 0xFFFFFFFFu, xs[i], ys[i], 0.5f};
      FlushVertexBatch();
      const std::vector<uint8_t> px =
          gputest::ReadBack(g_Display.device, g_Display.context, g_Display.screenTarget.texture);
      ASSERT_EQ(px.size(), static_cast<size_t>(kSize * kSize * 4));
      auto at = [&](int x) { return gputest::Pixel(px, kSize, static_cast<uint32_t>(x), 8) & 0xFFFFFFu; };
      if (!linear) {
        for (int x = 0; x < kSize; ++x) {
          const bool red = repeat ? x % 8 < 4 : x < 4;
          EXPECT_EQ(at(x), red ? kRed : kGreen) << x;
        }
      } else if (!repeat) {
        EXPECT_EQ(at(0), kRed);
        EXPECT_EQ(at(kSize - 1), kGreen);
      } else {
        EXPECT_NE(at(0) & 0x00FF00u, 0u) << std::hex << at(0);
        EXPECT_NE(at(kSize - 1) & 0x0000FFu, 0u) << std::hex << at(kSize - 1);
      }
    }
  }
  GR_SetTextureRepeatAll(false);
  GR_SetTextureInterpolationAll(true);
  GR_SetTextureStage(0, nullptr);
  GR_Texture_Free(t);
}

// The mip mode in force when a texture is next bound decides its chain: with mips on, a 4 x 4
// red and green checker drawn into one pixel shows its 1 x 1 level (the average of the two), and a
// bias far below 0 brings back level 0; with mips off, or only for textures that ask for them,
// the one level is sampled.
TEST_F(BatchGlTest, TheMipModeAndBiasPickTheLevelSampled) {
  uint32_t texels[16];
  for (int i = 0; i < 16; ++i) texels[i] = (i % 4 + i / 4) % 2 == 0 ? 0xFF0000FFu : 0xFF00FF00u;
  GPUTexture* t = GR_Texture_CreateFromRGBA(texels, 4, 4, nullptr);
  struct Case {
    uint32_t mode;
    float bias;
    bool averaged;
  };
  const Case cases[] = {{0, 0, false}, {1, 0, true}, {1, -5, false}, {2, 0, false}, {1, 0, true}, {0, 0, false}};
  GR_SetTextureInterpolationAll(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", bias " << c.bias);
    Clear(0xFF000000u);
    SamplerState_Set(0, kSS_MipEnable, c.mode);
    SamplerState_SetFloat(0, kSS_MipBias, c.bias);
    // Pixel (3, 3) shows the whole texture.
    auto* v = static_cast<VertexTexColourPos*>(AllocBatchVertices(kPrimTriangleList, t, 24, 6));
    const float us[6] = {0, 1, 0, 1, 1, 0}, vs[6] = {0, 0, 1, 0, 1, 1};
    for (int i = 0; i < 6; ++i)
      v[i] = {us[i], vs[i], 0xFFFFFFFFu, (3 + us[i]) / kSize * 2 - 1, 1 - (3 + vs[i]) / kSize * 2, 0.5f};
    EXPECT_TRUE(Near(PixelAt(3, 3), c.averaged ? Rgba8{127, 127, 0, 255} : Rgba8{255, 0, 0, 255}));
    // The next case binds it anew, under its own mode.
    GR_SetTextureStage(0, nullptr);
  }
  SamplerState_Set(0, kSS_MipEnable, 2);
  SamplerState_SetFloat(0, kSS_MipBias, 0);
  GR_SetTextureInterpolationAll(true);
  FlushVertexBatch();
  GR_Texture_Free(t);
}

// Each depth comparison (render state 9) against a quad at depth 0.5: a nearer one on the left
// half and one at the same depth on the right half pass or not as the comparison says.
TEST_F(BatchGlTest, EveryDepthComparisonPassesAsItsNameSays) {
  // The screen target has no depth buffer: a surface with one is drawn into.
  Surface_Init();
  const int32_t id = Surface_Create(kSize, kSize, -1);
  ASSERT_GE(id, 0);
  ASSERT_TRUE(Surface_SetTarget(0, id));
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  GR_SetMatrices(identity, identity, identity);
  struct Case {
    uint32_t comparison;
    bool nearer, equal;
  };
  const Case cases[] = {{1, false, false}, {2, true, false}, {3, false, true}, {4, true, true},
                        {5, false, false}, {6, true, false}, {7, false, true}, {8, true, true}};
  constexpr uint32_t kBack = 0xFF0000FFu, kNear = 0xFF00FF00u, kEqual = 0xFFFF0000u;
  RenderState_Set(kRS_ZTestEnable, 1);
  RenderState_Set(kRS_ZWriteEnable, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comparison);
    GR_ClearTarget(0xFF000000u, 1.0f, 3);
    RenderState_Set(kRS_ZFunc, 8);
    Quad(-1, 1, kBack, 0.5f);
    RenderState_Set(kRS_ZFunc, c.comparison);
    Quad(-1, 0, kNear, 0.3f);
    Quad(0, 1, kEqual, 0.5f);
    FlushVertexBatch();
    uint32_t* px = Surface_ReadPixels(id, 0, 0, kSize, kSize);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(px[8 * kSize + 2], c.nearer ? kNear : kBack);
    EXPECT_EQ(px[8 * kSize + 13], c.equal ? kEqual : kBack);
    MemoryManager_Free(px);
  }
  RenderState_Set(kRS_ZTestEnable, 0);
  RenderState_Set(kRS_ZFunc, 4);
  ASSERT_TRUE(Surface_ResetTarget());
  Surface_FreeAll();
}

// The alpha channel blends by its own pair (states 34, 35), whatever the colour pair does: the
// colour replaced (one, zero) while the alpha is kept (zero, one), and the other way round.
TEST_F(BatchGlTest, TheAlphaChannelBlendsByItsOwnPair) {
  struct Case {
    uint32_t src, dest, srcAlpha, destAlpha;
    Rgba8 want;
  };
  // Destination (R 200, G 100, B 50, A 0x40); source (R 40, G 160, B 240, A 0x80).
  const Case cases[] = {{2, 1, 1, 2, {40, 160, 240, 0x40}}, {1, 2, 2, 1, {200, 100, 50, 0x80}}};
  for (const Case& c : cases) {
    Clear(0x40C86432u);
    RenderState_Set(kRS_SrcBlend, c.src);
    RenderState_Set(kRS_DestBlend, c.dest);
    RenderState_Set(kRS_SrcBlendAlpha, c.srcAlpha);
    RenderState_Set(kRS_DestBlendAlpha, c.destAlpha);
    Quad(-1, 1, gputest::Rgba(40, 160, 240, 0x80));
    EXPECT_TRUE(Near(PixelAt(3, 3), c.want)) << c.src << ", " << c.dest << ", " << c.srcAlpha << ", " << c.destAlpha;
  }
  GR_SetBlendMode(0);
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

// A scene of random draws and state changes, drawn twice in two ways that must not change a
// pixel: batched and with a flush after every call (into the screen and a surface, frame ends and
// the ring buffers they recycle included), or straight onto the screen and into a surface of the
// screen's size that is then copied onto it. Strays of unfinished primitives, strips and fans, the
// state stack, partial clears and a user shader are in the mix. Second-generation data: there the
// depth test and depth write are states of their own.
class BatchedSceneGlTest : public surfacegl::SurfaceGlTest {
 protected:
  void SetUp() override {
    surfacegl::SurfaceGlTest::SetUp();
    if (window_ == nullptr) return;
    savedSecond_ = g_GameFile.secondGeneration;
    g_GameFile.secondGeneration = true;
    shaders_.shaders = {shadertest::Invert("shd_invert")};
    ASSERT_TRUE(shaders_.Build());
    ASSERT_TRUE(shaders_.Read("SHDR", Shader_Load)) << g_GameFile.corruption;
    ASSERT_GE(Shader_Get(0)->program, 0) << Shader_Get(0)->errorText;
    surface_ = PatternSurface();
    windowSurface_ = static_cast<int32_t>(CallReal("surface_create", {Real(surfacegl::kScreen), Real(surfacegl::kScreen)}));
    ASSERT_GE(windowSurface_, 0);
    // Texels of every colour, some half transparent.
    std::vector<uint32_t> px(16 * 16);
    for (uint32_t i = 0; i < px.size(); ++i) px[i] = (i % 7 == 0 ? 0x7F000000u : 0xFF000000u) | (i * 0x010305u & 0xFFFFFFu);
    texture_ = Texture_CreateFromPixels(16, 16, reinterpret_cast<const uint8_t*>(px.data()), 16 * 16 * 4);
    ASSERT_GE(texture_, 0);
  }
  void TearDown() override {
    if (window_ != nullptr) {
      Direct_shader_reset();
      Shader_FreeAll();
      g_GameFile.secondGeneration = savedSecond_;
    }
    surfacegl::SurfaceGlTest::TearDown();
  }

  static void Tint(float r, float g, float b, float a) {
    const float tint[4] = {r, g, b, a};
    Shader_SetUniformFloats(Shader_GetUniformIndex(Shader_Get(0), "tint"), 4, tint);
  }

  // Every state a scene may change, as a scene starts.
  void Defaults() {
    Direct_shader_set(0);
    Tint(1, 1, 1, 1);
    Direct_shader_reset();
    GR_SetBlendMode(0);
    RenderState_Set(kRS_AlphaTestEnable, 0);
    GR_SetColourWriteEnable(true, true, true, true);
    GR_SetFog(false, 0, 0, 1);
    RenderState_Set(kRS_ZTestEnable, 0);
    RenderState_Set(kRS_ZWriteEnable, 1);
    RenderState_Set(kRS_ZFunc, 4);
    RenderState_Set(kRS_CullMode, 0);
    GR_SetTextureInterpolationAll(false);
    GR_SetTextureRepeatAll(false);
    GR_SetDrawDepth(0);
    GR_SetDrawAlpha(1);
    RenderState_SetWorldIdentity();
  }

  struct Drawn {
    std::vector<uint8_t> screen, surface;
    std::string calls;
  };

  struct Way {
    bool flushEach = false;
    // Into the surface of the screen's size, copied onto the screen at the end. Then the scene
    // neither changes targets nor ends frames, and leaves the depth test off: the screen target
    // has no depth buffer.
    bool throughSurface = false;
    // Calls that only one of the two ways compared can make do nothing in both.
    bool sameTargets = false;
  };

  Drawn Scene(uint32_t seed, Way way) {
    Defaults();
    FlushVertexBatch();
    Display_BindScreenTarget();
    GR_SetViewport(0, 0, surfacegl::kScreen, surfacegl::kScreen);
    GR_SetViewArea(0, 0, surfacegl::kScreen, surfacegl::kScreen, 0);
    EXPECT_TRUE(Display_Clear(0xFF102030u, 1.0f, 7));
    EXPECT_TRUE(Surface_SetTarget(0, surface_));
    GR_ClearTarget(0xFF405060u, 1.0f, 7);
    EXPECT_TRUE(Surface_ResetTarget());
    if (way.throughSurface) {
      EXPECT_TRUE(Surface_SetTarget(0, windowSurface_));
      GR_ClearTarget(0xFF302010u, 1.0f, 7);  // the screen's colour, red in the low byte
    }
    std::mt19937 rng;
    const auto below = [&rng](int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); };
    const auto colour = [&rng]() { return static_cast<uint32_t>(rng()) & 0xFFFFFFu; };
    const auto alpha = [&below]() { return static_cast<float>(below(5)) / 4.0f; };
    const auto coord = [&below]() { return static_cast<float>(below(32)); };
    bool onSurface = false;
    int pushed = 0;
    const std::vector<std::function<void()>> calls = {
        [&] { GR_SetBlendMode(below(4)); },
        [&] { GR_SetBlendModeExt(1 + below(11), 1 + below(11)); },
        [&] {
          RenderState_Set(kRS_AlphaTestEnable, static_cast<uint32_t>(below(2)));
          RenderState_Set(kRS_AlphaRef, static_cast<uint32_t>(below(256)));
        },
        [&] { GR_SetColourWriteEnable(below(2) != 0, below(2) != 0, below(2) != 0, below(2) != 0); },
        [&] { GR_SetFog(below(2) == 0, colour(), 0, 1 + below(3)); },
        [&] {
          if (way.sameTargets) return;
          RenderState_Set(kRS_ZTestEnable, static_cast<uint32_t>(below(2)));
          RenderState_Set(kRS_ZFunc, static_cast<uint32_t>(1 + below(8)));
        },
        [&] { RenderState_Set(kRS_ZWriteEnable, static_cast<uint32_t>(below(2))); },
        [&] { GR_SetDrawDepth(static_cast<float>(below(3) * 100 - 100)); },
        [&] { RenderState_Set(kRS_CullMode, static_cast<uint32_t>(below(3))); },
        [&] { GR_SetTextureInterpolationAll(below(2) == 0); },
        [&] { GR_SetTextureRepeatAll(below(2) == 0); },
        [&] {
          const float a = static_cast<float>(below(8)) * 0.7853982f, x = coord() / 2, y = coord() / 2;
          const float world[16] = {std::cos(a), std::sin(a), 0, 0, -std::sin(a), std::cos(a), 0, 0, 0, 0, 1, 0, x, y, 0, 1};
          GR_SetMatrix(kMatrixWorld, world);
        },
        [&] { RenderState_SetWorldIdentity(); },
        [&] {
          const float side = onSurface ? surfacegl::kSurf : surfacegl::kScreen;
          GR_SetViewArea(static_cast<float>(below(8) - 4), static_cast<float>(below(8) - 4), side + static_cast<float>(below(8)),
                         side + static_cast<float>(below(8)), static_cast<float>(below(4) * 15));
        },
        [&] {
          const float x = coord(), y = coord();
          const uint32_t c = GR_ColourWithAlpha(colour(), alpha());
          GR_Draw_RectangleColour(x, y, x + 1 + coord() / 2, y + 1 + coord() / 2, c, c, c, c, below(2) == 0);
        },
        [&] {
          const float x = coord(), y = coord();
          GR_Draw_Triangle(x, y, x + 1 + coord() / 2, y, x, y + 1 + coord() / 2, below(2) == 0);
        },
        [&] {
          GR_DrawTexture(texture_, 0, 0, coord(), coord(), static_cast<float>(1 + below(2)), static_cast<float>(1 + below(2)), 0,
                         colour(), alpha());
        },
        [&] {
          // Every primitive kind, of any count: unfinished pairs and triangles included.
          GR_Primitive_Begin(1 + below(6), below(3) == 0 ? texture_ : -1);
          for (int i = 1 + below(7); i > 0; --i) GR_Primitive_VertexColour(coord(), coord(), colour(), alpha());
          GR_Primitive_End();
        },
        [&] {
          // Enough vertices for more than one ring buffer.
          for (int i = 500 + below(3000); i > 0; --i) {
            const float x = coord(), y = coord();
            const uint32_t c = GR_ColourWithAlpha(colour(), 1);
            GR_Draw_RectangleColour(x, y, x + 1, y + 1, c, c, c, c, false);
          }
        },
        [&] {
          for (int i = 200 + below(2000); i > 0; --i) GR_DrawTexture(texture_, 0, 0, coord(), coord(), 1, 1, 0, colour(), 1);
        },
        [&] {
          if (onSurface) return;
          const float x = coord(), y = coord();
          Surface_DrawStretched(surface_, x, y, 1 + coord(), 1 + coord(), colour(), alpha());
        },
        [&] {
          if (!onSurface && !way.sameTargets) onSurface = Surface_SetTarget(0, surface_);
        },
        [&] {
          if (onSurface) onSurface = !Surface_ResetTarget();
        },
        [&] {
          if (pushed < 30 && RenderState_Push()) ++pushed;
        },
        [&] {
          if (pushed == 0) return;
          RenderState_Pop();
          --pushed;
        },
        [&] {
          const int side = onSurface ? surfacegl::kSurf : surfacegl::kScreen;
          GR_SetViewport(below(20), below(20), 1 + below(20), 1 + below(20));
          GR_ClearTarget(0xFF000000u | colour(), 1.0f, 1);
          GR_SetViewport(0, 0, side, side);
        },
        [&] {
          const bool present = below(2) == 0;
          if (onSurface || way.sameTargets) return;
          End_Frame(present);
          Start_Frame();
          Display_BindScreenTarget();
          GR_SetViewport(0, 0, surfacegl::kScreen, surfacegl::kScreen);
        },
        [&] { Direct_shader_set(0); },
        [&] { Direct_shader_reset(); },
        [&] { Tint(alpha(), alpha(), alpha(), alpha()); },
    };
    Drawn out;
    const int count = 40 + static_cast<int>(seed % 40);
    for (int k = 0; k < count; ++k) {
      // Each call draws its own numbers, so a failing scene reads the same call by call.
      rng.seed(seed * 7919u + static_cast<uint32_t>(k) * 104729u + 1u);
      const int call = below(static_cast<int>(calls.size()));
      out.calls += std::to_string(call) + " ";
      calls[static_cast<size_t>(call)]();
      if (way.flushEach) FlushVertexBatch();
    }
    Direct_shader_reset();
    if (onSurface) Surface_ResetTarget();
    for (; pushed > 0; --pushed) RenderState_Pop();
    Defaults();
    if (way.throughSurface) {
      EXPECT_TRUE(Surface_ResetTarget());
      RenderState_Set(kRS_BlendEnable, 0);
      EXPECT_TRUE(Surface_DrawStretched(windowSurface_, 0, 0, surfacegl::kScreen, surfacegl::kScreen, 0xFFFFFF, 1));
      FlushVertexBatch();
      RenderState_Set(kRS_BlendEnable, 1);
    }
    out.screen = Screen();
    uint32_t* px = Surface_ReadPixels(surface_, 0, 0, surfacegl::kSurf, surfacegl::kSurf);
    if (px != nullptr) {
      const auto* bytes = reinterpret_cast<const uint8_t*>(px);
      out.surface.assign(bytes, bytes + surfacegl::kSurf * surfacegl::kSurf * 4);
      MemoryManager_Free(px);
    }
    return out;
  }

  bool savedSecond_ = false;
  shadertest::ShaderFile shaders_;
  int32_t surface_ = -1;
  int32_t windowSurface_ = -1;
  int32_t texture_ = -1;
};

TEST_F(BatchedSceneGlTest, RandomScenesDrawTheSameBatchedAsCallByCall) {
  int changedPixels = 0;
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    const Drawn batched = Scene(seed, Way{});
    Way flushed;
    flushed.flushEach = true;
    const Drawn each = Scene(seed, flushed);
    ASSERT_EQ(batched.screen.size(), static_cast<size_t>(surfacegl::kScreen * surfacegl::kScreen * 4));
    ASSERT_EQ(batched.surface.size(), static_cast<size_t>(surfacegl::kSurf * surfacegl::kSurf * 4));
    EXPECT_EQ(batched.screen, each.screen) << "seed " << seed << ", calls " << batched.calls;
    EXPECT_EQ(batched.surface, each.surface) << "seed " << seed << ", calls " << batched.calls;
    for (size_t i = 0; i < batched.screen.size(); i += 4)
      changedPixels += batched.screen[i] != 0x10 || batched.screen[i + 1] != 0x20 || batched.screen[i + 2] != 0x30;
  }
  // The scenes do draw.
  EXPECT_GT(changedPixels, 40 * 100);
}

TEST_F(BatchedSceneGlTest, RandomScenesDrawTheSameIntoASurfaceAsOntoTheScreen) {
  Way onto, through;
  onto.sameTargets = through.sameTargets = through.throughSurface = true;
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    const Drawn screen = Scene(seed, onto);
    const Drawn surface = Scene(seed, through);
    ASSERT_EQ(screen.screen.size(), static_cast<size_t>(surfacegl::kScreen * surfacegl::kScreen * 4));
    EXPECT_EQ(screen.screen, surface.screen) << "seed " << seed << ", calls " << screen.calls;
  }
}

}  // namespace batch_gl_test

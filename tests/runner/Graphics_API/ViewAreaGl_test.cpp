// Viewport clears and the 3D view area on the GL back end (SDL's offscreen driver), read back and
// compared with pixels worked out by hand: a clear of a viewport smaller than its target changes
// only the viewport's pixels, in the colour a whole-target clear gives, on the screen, on a surface
// and on two bound surfaces at once, and of a viewport partly or wholly off the target only its
// part on the target; a depth-only clear leaves colour alone and writes depth; the
// perspective view of 3D mode shows the room upside down, filling the screen; a texture of 16-bit
// pixels reads back as the 32-bit pixels it draws.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "runner/Graphics/Texture.h"
#include "runner/Graphics_API/ClearTarget.h"
#include "tests/runner/Graphics/SurfaceGlFixture.h"

namespace view_area_gl_test {

using surfacegl::kScreen;
using surfacegl::kSurf;

constexpr uint32_t kOpaqueBlue = 0xFFFF0000u;
constexpr uint32_t kOdd = 0x80306090u;  // half alpha: any blending would change it

uint32_t PixelOf(const std::vector<uint8_t>& px, int width, int x, int y) {
  const uint8_t* p = &px[static_cast<size_t>((y * width + x) * 4)];
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

class ViewAreaGlTest : public surfacegl::SurfaceGlTest {
 protected:
  void TearDown() override {
    if (window_ != nullptr) {
      RenderState_InitDefaults();
      g_3DMode = false;
      GR_SetPerspective(true);
    }
    SurfaceGlTest::TearDown();
  }

  // States that would change a drawn quad's pixels if the clear left them on.
  void SetHostileStates() {
    RenderState_Set(kRS_BlendEnable, 1);
    RenderState_Set(kRS_SrcBlend, 5);  // source alpha
    RenderState_Set(kRS_DestBlend, 6);  // inverse source alpha
    RenderState_Set(kRS_AlphaTestEnable, 1);
    RenderState_Set(kRS_AlphaRef, 255);
    RenderState_Set(kRS_ColourWriteEnable, 1);
    const float world[16] = {0.25f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 1, 0, 3, 3, 0, 1};
    GR_SetMatrix(kMatrixWorld, world);
  }

  std::vector<uint32_t> SurfacePixels(int32_t id) {
    uint32_t* p = Surface_ReadPixels(id, 0, 0, kSurf, kSurf);
    EXPECT_NE(p, nullptr);
    std::vector<uint32_t> out(p, p + kSurf * kSurf);
    MemoryManager_Free(p);
    return out;
  }

  // Every pixel: `inside` within the rectangle, `outside` elsewhere.
  static void ExpectRect(const std::vector<uint32_t>& px, int width, int height, const int rect[4], uint32_t inside,
                         uint32_t outside) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const bool in = x >= rect[0] && x < rect[0] + rect[2] && y >= rect[1] && y < rect[1] + rect[3];
        ASSERT_EQ(px[static_cast<size_t>(y * width + x)], in ? inside : outside) << x << "," << y;
      }
  }
  std::vector<uint32_t> ScreenPixels() {
    const std::vector<uint8_t> bytes = Screen();
    std::vector<uint32_t> out;
    for (int y = 0; y < kScreen; ++y)
      for (int x = 0; x < kScreen; ++x) out.push_back(PixelOf(bytes, kScreen, x, y));
    return out;
  }
};

TEST_F(ViewAreaGlTest, APartialClearOfTheScreenChangesOnlyTheViewport) {
  // The colour a whole-target clear gives, as the screen holds it.
  GR_ClearTarget(kOdd, 1.0f, kClearColour);
  const uint32_t whole = ScreenPixels()[0];
  GR_ClearTarget(kOpaqueBlue, 1.0f, kClearColour);
  const uint32_t blue = ScreenPixels()[0];
  ASSERT_NE(whole, blue);

  SetHostileStates();
  const int rect[4] = {8, 4, 10, 6};
  GR_SetViewport(rect[0], rect[1], rect[2], rect[3]);
  GR_ClearTarget(kOdd, 1.0f, kClearColour);
  ExpectRect(ScreenPixels(), kScreen, kScreen, rect, whole, blue);
}

TEST_F(ViewAreaGlTest, APartialClearOfOneAndOfTwoSurfaces) {
  const int32_t a = static_cast<int32_t>(CallReal("surface_create", {Real(kSurf), Real(kSurf)}));
  const int32_t b = static_cast<int32_t>(CallReal("surface_create", {Real(kSurf), Real(kSurf)}));
  ASSERT_TRUE(Surface_SetTarget(0, a));
  GR_ClearTarget(kOdd, 1.0f, kClearColour);
  const uint32_t whole = SurfacePixels(a)[0];
  EXPECT_EQ(whole, kOdd);  // a surface holds the clear colour as it was given

  // One surface.
  GR_ClearTarget(kOpaqueBlue, 1.0f, kClearColour);
  SetHostileStates();
  const int rect[4] = {2, 3, 4, 2};
  GR_SetViewport(rect[0], rect[1], rect[2], rect[3]);
  GR_ClearTarget(kOdd, 1.0f, kClearColour);
  ExpectRect(SurfacePixels(a), kSurf, kSurf, rect, kOdd, kOpaqueBlue);

  // Two bound surfaces: each gets the quad, and the binding is as it was afterwards.
  GR_SetViewport(0, 0, kSurf, kSurf);
  GR_ClearTarget(kOpaqueBlue, 1.0f, kClearColour);
  ASSERT_TRUE(Surface_SetTarget(1, b));
  GR_ClearTarget(kOpaqueBlue, 1.0f, kClearColour);
  const int level = GR_TargetLevel();
  const int other[4] = {5, 0, 3, 8};
  GR_SetViewport(other[0], other[1], other[2], other[3]);
  GR_ClearTarget(kOdd, 1.0f, kClearColour);
  EXPECT_EQ(GR_TargetLevel(), level);
  EXPECT_EQ(GR_GetTarget(0), Texture_GetTexture(Surface_GetTexture(a)));
  EXPECT_EQ(GR_GetTarget(1), Texture_GetTexture(Surface_GetTexture(b)));
  ASSERT_TRUE(Surface_ResetTarget());
  ExpectRect(SurfacePixels(a), kSurf, kSurf, other, kOdd, kOpaqueBlue);
  ExpectRect(SurfacePixels(b), kSurf, kSurf, other, kOdd, kOpaqueBlue);
}

// Viewports partly or wholly off the target, on the screen and on a surface: the clear changes
// the viewport's part on the target and nothing else, however far the viewport reaches.
TEST_F(ViewAreaGlTest, APartialClearChangesTheViewportsPartOnTheTarget) {
  struct Case {
    int viewport[4];
    int onScreen[4];  // the part on a kScreen target
    int onSurface[4];  // the part on a kSurf one
  };
  const Case cases[] = {
      {{-4, -4, 10, 10}, {0, 0, 6, 6}, {0, 0, 6, 6}},
      {{28, 6, 10, 10}, {28, 6, 4, 10}, {0, 0, 0, 0}},
      {{5, 3, 64, 2}, {5, 3, 27, 2}, {5, 3, 3, 2}},
      {{40, 40, 4, 4}, {0, 0, 0, 0}, {0, 0, 0, 0}},
      {{-10, -10, 4, 4}, {0, 0, 0, 0}, {0, 0, 0, 0}},
      {{4, 4, -3, 5}, {0, 0, 0, 0}, {0, 0, 0, 0}},
      // Wider than any device viewport, but only its last columns lie on the target.
      {{-20000, 1, 20006, 5}, {0, 1, 6, 5}, {0, 1, 6, 5}},
      {{-2147483647, 2, 2147483647, 3}, {0, 0, 0, 0}, {0, 0, 0, 0}},
      {{2, -40000, 3, 40004}, {2, 0, 3, 4}, {2, 0, 3, 4}},
  };
  const int32_t id = static_cast<int32_t>(CallReal("surface_create", {Real(kSurf), Real(kSurf)}));
  // The two colours as whole-target clears leave them on the screen.
  GR_ClearTarget(kOdd, 1.0f, kClearColour);
  const uint32_t odd = ScreenPixels()[0];
  GR_ClearTarget(kOpaqueBlue, 1.0f, kClearColour);
  const uint32_t blue = ScreenPixels()[0];
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.viewport[0] << "," << c.viewport[1] << " " << c.viewport[2] << "x"
                                    << c.viewport[3]);
    GR_SetViewport(0, 0, kScreen, kScreen);
    GR_ClearTarget(kOpaqueBlue, 1.0f, kClearColour);
    GR_SetViewport(c.viewport[0], c.viewport[1], c.viewport[2], c.viewport[3]);
    GR_ClearTarget(kOdd, 1.0f, kClearColour);
    ExpectRect(ScreenPixels(), kScreen, kScreen, c.onScreen, odd, blue);

    ASSERT_TRUE(Surface_SetTarget(0, id));
    GR_SetViewport(0, 0, kSurf, kSurf);
    GR_ClearTarget(kOpaqueBlue, 1.0f, kClearColour);
    GR_SetViewport(c.viewport[0], c.viewport[1], c.viewport[2], c.viewport[3]);
    GR_ClearTarget(kOdd, 1.0f, kClearColour);
    ASSERT_TRUE(Surface_ResetTarget());
    ExpectRect(SurfacePixels(id), kSurf, kSurf, c.onSurface, kOdd, kOpaqueBlue);
  }
}

TEST_F(ViewAreaGlTest, ADepthOnlyPartialClearWritesDepthNotColour) {
  const int32_t a = static_cast<int32_t>(CallReal("surface_create", {Real(kSurf), Real(kSurf)}));
  ASSERT_TRUE(Surface_SetTarget(0, a));
  GR_ClearTarget(kOpaqueBlue, 0.0f, kClearColour | kClearDepthStencil);
  const int rect[4] = {1, 2, 5, 3};
  GR_SetViewport(rect[0], rect[1], rect[2], rect[3]);
  GR_ClearTarget(kOdd, 1.0f, kClearDepthStencil);
  ExpectRect(SurfacePixels(a), kSurf, kSurf, rect, kOpaqueBlue, kOpaqueBlue);

  // A green quad over the whole surface at depth 0.5 passes the test "less" only where the clear
  // wrote depth 1.
  GR_SetViewport(0, 0, kSurf, kSurf);
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  GR_SetMatrices(identity, identity, identity);
  RenderState_Set(kRS_ZTestEnable, 1);
  RenderState_Set(kRS_ZFunc, 2);  // less
  auto* v = static_cast<VertexPosColour*>(AllocBatchVertices(kPrimTriangleStrip, nullptr, 16, 4));
  const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
  for (int i = 0; i < 4; ++i) v[i] = VertexPosColour{corners[i][0], corners[i][1], 0.5f, 0xFF00FF00u};
  FlushVertexBatch();
  ASSERT_TRUE(Surface_ResetTarget());
  ExpectRect(SurfacePixels(a), kSurf, kSurf, rect, 0xFF00FF00u, kOpaqueBlue);
}

TEST_F(ViewAreaGlTest, ThePerspectiveViewOfThreeDModeFillsTheScreenUpsideDown) {
  GR_ClearTarget(kOpaqueBlue, 1.0f, kClearColour);
  g_3DMode = true;
  GR_SetPerspective(true);
  GR_SetViewArea(0, 0, kScreen, kScreen, 0);
  // The room's top-left quarter, on the plane z = 0 that the view frames exactly.
  auto* v = static_cast<VertexPosColour*>(AllocBatchVertices(kPrimTriangleStrip, nullptr, 16, 4));
  const float h = kScreen / 2.0f;
  const float corners[4][2] = {{0, 0}, {0, h}, {h, 0}, {h, h}};
  for (int i = 0; i < 4; ++i) v[i] = VertexPosColour{corners[i][0], corners[i][1], 0, 0xFF0000FFu};
  FlushVertexBatch();
  // The room's y runs up the screen: its top-left quarter lands bottom-left.
  const int rect[4] = {0, kScreen / 2, kScreen / 2, kScreen / 2};
  ExpectRect(ScreenPixels(), kScreen, kScreen, rect, 0xFF0000FFu, ScreenPixels()[kScreen - 1]);
  EXPECT_EQ(ScreenPixels()[kScreen - 1], 0xFFFF0000u);
}

// A "RAW " page of 5:6:5 pixels lives in a 16-bit device texture; its read-back is widened to the
// RGBA the page draws with, rows of an odd width and a clipped rectangle included.
TEST_F(ViewAreaGlTest, ASixteenBitTextureReadsBackAsTheColoursItDraws) {
  constexpr int kW = 3, kH = 2;
  const uint16_t raw[kW * kH] = {0xF800, 0x07E0, 0x001F, 0xFFFF, 0x0000, 0x8410};
  const uint32_t rgba[kW * kH] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFFFFFFFFu, 0xFF000000u, 0xFF848284u};
  std::vector<uint8_t> data(16 + sizeof raw);
  const int32_t header[3] = {kW, kH, 1};  // 1: 16-bit pixels
  std::memcpy(data.data(), "RAW ", 4);
  std::memcpy(data.data() + 4, header, sizeof header);
  std::memcpy(data.data() + 16, raw, sizeof raw);
  const int32_t tex = Texture_CreateFromFileData(data.data(), static_cast<int32_t>(data.size()), 0);
  ASSERT_GE(tex, 0);
  GPUTexture* t = Texture_GetTexture(tex);
  ASSERT_EQ(t->format, 11);

  // What drawing the page shows.
  GR_ClearTarget(kOpaqueBlue, 1.0f, kClearColour);
  ASSERT_TRUE(GR_DrawTexture(tex, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1));
  const std::vector<uint32_t> screen = ScreenPixels();
  for (int i = 0; i < kW * kH; ++i) ASSERT_EQ(screen[static_cast<size_t>((i / kW) * kScreen + i % kW)], rgba[i]) << i;

  uint32_t* whole = GR_Texture_ReadPixels(t, 0, 0, kW, kH);
  ASSERT_NE(whole, nullptr);
  const std::vector<uint32_t> got(whole, whole + kW * kH);
  MemoryManager_Free(whole);
  EXPECT_EQ(got, std::vector<uint32_t>(rgba, rgba + kW * kH));

  // (-1, 1, 3, 3): only the bottom row's first two pixels lie on the texture, at (1, 0) and (2, 0).
  uint32_t* part = GR_Texture_ReadPixels(t, -1, 1, 3, 3);
  ASSERT_NE(part, nullptr);
  const std::vector<uint32_t> clipped(part, part + 9);
  MemoryManager_Free(part);
  EXPECT_EQ(clipped, (std::vector<uint32_t>{0, rgba[3], rgba[4], 0, 0, 0, 0, 0, 0}));
  Texture_Free(tex);
}

}  // namespace view_area_gl_test

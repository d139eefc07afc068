// Vector sprites on the GL back end (SDL's offscreen driver), drawn into a surface with a
// depth-stencil buffer and read back: clip depths and the draw_shape mask queue really clip
// through the stencil buffer, and masks write no colour.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/gpu/Device.h"
#include "runner/Graphics/CullBounds.h"
#include "runner/Graphics/DrawColour.h"
#include "runner/Graphics/Surface.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics_API/Display.h"
#include "runner/Graphics_API/Frame.h"
#include "runner/Graphics_API/GPUTexture.h"
#include "runner/Graphics_API/RenderState.h"
#include "runner/Graphics_API/TextureStage.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Sprite/CSprite.h"
#include "runner/Sprite/VectorSprite.h"
#include "tests/host/gpu/GpuTestSupport.h"
#include "tests/runner/Graphics_API/DisplayTestSupport.h"
#include "tests/runner/Sprite/VectorFixture.h"

namespace vector_gl_test {

constexpr int kVectorGlSize = 32;
constexpr uint32_t kVectorGlBlack = 0xFF000000u;

class VectorGlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!disptest::StartGlScreen(kVectorGlSize, &window_, &why)) GTEST_SKIP() << why;
    GR_ResetCullBounds();
    GR_Draw_InitDefaults();
    GR_SetSwfAntiAlias(false);
    Texture_FreeTable();
    Surface_Init();
    GR_CreateWhiteTexture();
    GR_ResetTextureStages();
    surface_ = Surface_Create(kVectorGlSize, kVectorGlSize, -1);
    ASSERT_GE(surface_, 0);
    ASSERT_TRUE(Surface_SetTarget(0, surface_));
    disptest::UsePixelSpace(kVectorGlSize, kVectorGlSize);
    GR_Draw_Clear(kVectorGlBlack);
  }
  void TearDown() override {
    if (window_ == nullptr) return;
    FlushVertexBatch();
    sprite_.Destroy();
    Surface_ResetTarget();
    Surface_FreeAll();
    Texture_FreeAll();
    GR_FreeWhiteTexture();
    GR_Draw_InitDefaults();
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    GR_SetMatrix(kMatrixProjection, identity);
    disptest::CloseGlDisplay(window_);
  }
  // Which columns of row y are red (the square's fill); the rest must be black.
  std::string Row(int32_t y) {
    FlushVertexBatch();
    uint32_t* px = Surface_ReadPixels(surface_, 0, y, kVectorGlSize, 1);
    if (px == nullptr) return "unreadable";
    std::string out;
    for (int32_t x = 0; x < kVectorGlSize; ++x) {
      const uint32_t p = px[x];
      const uint32_t r = p & 255u, g = (p >> 8) & 255u, b = (p >> 16) & 255u;
      out += r > 200 && g < 10 && b < 10 ? 'r' : r < 10 && g < 10 && b < 10 ? '.' : '?';
    }
    MemoryManager_Free(px);
    return out;
  }

  SDL_Window* window_ = nullptr;
  int32_t surface_ = -1;
  CSprite sprite_;
};

TEST_F(VectorGlTest, AClipRecordShowsTheRecordsUpToItsDepthOnlyInsideItself) {
  // The mask covers columns 0..19; depth 2 is moved to 10..29 and shows only 10..19; depth 4,
  // past the clip depth, is moved to 30.. and shows whole.
  const auto data = vecfix::Data(vecfix::Square{}, {{1, 3, 0}, {2, 0, 200}, {4, 0, 600}});
  ASSERT_TRUE(sprite_.LoadVectorData(data.data(), data.size(), 0, 0, false));
  sprite_.DrawVectorFrame(0, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
  EXPECT_EQ(Row(5), std::string(10, '.') + std::string(10, 'r') + std::string(10, '.') + "rr");
  EXPECT_EQ(Row(25), std::string(30, '.') + "..") << "nothing below the squares";
}

TEST_F(VectorGlTest, DrawShapeMasksClipUntilTheEndOfTheList) {
  const auto data = vecfix::Data(vecfix::Square{});
  ASSERT_TRUE(sprite_.LoadVectorData(data.data(), data.size(), 0, 0, false));
  const auto place = [&](int32_t id, int32_t depth, int32_t clip, float x, float y) {
    sprite_.DrawShape(id, depth, clip, x, y, 1, 1, 0, 0xFFFFFF, 0, 1);
  };
  place(-1, 0, 0, 0, 0);
  place(7, 1, 5, 0, 0);    // mask over 0..19 x 0..19
  place(7, 2, 0, 10, 10);  // shows 10..19 x 10..19 only
  place(-2, 0, 0, 0, 0);
  place(7, 1, 0, 22, 22);  // no mask left: shows whole
  EXPECT_EQ(Row(5), std::string(32, '.')) << "masks write no colour";
  EXPECT_EQ(Row(15), std::string(10, '.') + std::string(10, 'r') + std::string(12, '.'));
  EXPECT_EQ(Row(25), std::string(22, '.') + std::string(10, 'r'));
}

// A bitmap of 3 x 3 pixels lies in a texture padded to 4 x 4. Drawn 40 times larger, one bitmap
// pixel covers 2 x 2 screen pixels: the bitmap's own area shows each pixel in its place for both
// the repeating and the clamping kinds, and the clamping kind holds the edge pixels beyond it.
TEST_F(VectorGlTest, BitmapFillsOfAPaddedTextureKeepEveryPixelInPlace) {
  std::vector<uint32_t> bitmap(9);
  std::vector<uint8_t> block;
  for (size_t i = 0; i < bitmap.size(); ++i) {
    bitmap[i] = 0xFF000000u | static_cast<uint32_t>(i * 28 + 10) | (static_cast<uint32_t>(250 - i * 20) << 8) |
                (static_cast<uint32_t>(i * 7) << 16);
    // Stored blue, green, red, alpha.
    for (int k : {2, 1, 0, 3}) block.push_back(static_cast<uint8_t>(bitmap[i] >> (8 * k)));
  }
  for (int32_t kind : {0, 1}) {
    SCOPED_TRACE(kind == 0 ? "repeating" : "clamping");
    vecfix::Extra extra;
    extra.shapesBefore = 1;
    vecfix::Words& w = extra.before;
    w.I(2), w.I(3), w.I(6), w.I(3), w.I(3);  // bitmap shape 3: 32-bit pixels, 3 x 3
    w.I(static_cast<int32_t>(block.size())), w.I(0), w.I(0);
    w.Bytes(block);
    vecfix::Square square;
    square.bitmapFill = true;
    square.bitmapKind = kind;
    const auto data = vecfix::Data(square, {{1, 0, 0}}, extra);
    sprite_.Destroy();
    GR_Draw_Clear(kVectorGlBlack);
    GR_SetTextureInterpolationAll(false);
    ASSERT_TRUE(sprite_.LoadVectorData(data.data(), data.size(), 0, 0, false));
    sprite_.DrawVectorFrame(0, 0, 0, 0, 0, 40, 40, 0, 0xFFFFFF, 1);
    FlushVertexBatch();
    uint32_t* px = Surface_ReadPixels(surface_, 0, 0, kVectorGlSize, kVectorGlSize);
    ASSERT_NE(px, nullptr);
    const int32_t reach = kind == 0 ? 6 : 12;
    for (int32_t y = 0; y < reach; ++y)
      for (int32_t x = 0; x < reach; ++x) {
        const size_t want = static_cast<size_t>(std::min(y / 2, 2) * 3 + std::min(x / 2, 2));
        EXPECT_EQ(px[y * kVectorGlSize + x], bitmap[want]) << x << "," << y;
      }
    MemoryManager_Free(px);
    GR_SetTextureInterpolationAll(true);
  }
}

}  // namespace vector_gl_test

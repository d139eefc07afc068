// A texture page item drawn at 1:1 on the GL back end (SDL's offscreen driver) gives exactly its
// source pixels, trimmed offset included.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "host/gpu/Device.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics/TexturePage.h"
#include "runner/Graphics_API/Display.h"
#include "runner/Graphics_API/Frame.h"
#include "runner/Graphics_API/RenderState.h"
#include "runner/Graphics_API/StateManager.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "tests/host/gpu/GpuTestSupport.h"
#include "tests/runner/Graphics/TexturePageFixture.h"
#include "tests/runner/Graphics_API/DisplayTestSupport.h"

namespace texture_page_gl_test {

// Side of the square screen in pixels. At 32 a pixel edge maps to a clip coordinate that a float
// holds exactly: x = 12 gives 12 / 16 - 1 = -0.25.
constexpr int kPageGlSize = 32;

class TexturePageGlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!disptest::StartGlScreen(kPageGlSize, &window_, &why)) GTEST_SKIP() << why;
    Texture_FreeTable();
    TexturePages_Reset();
    // Room pixels to clip space: x / 16 - 1, 1 - y / 16.
    disptest::UsePixelSpace(kPageGlSize, kPageGlSize);
  }
  // This runs after a skipped SetUp too, and without a window there is nothing to put back.
  void TearDown() override {
    if (window_ == nullptr) return;
    // Queued quads go out first, while the textures they use still exist.
    FlushVertexBatch();
    TexturePages_Reset();
    Texture_FreeAll();
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    GR_SetMatrix(kMatrixProjection, identity);
    // A failed assertion in the point pass would leave interpolation off for later tests.
    GR_SetTextureInterpolationAll(true);
    GR_FreeDeviceObjects();
    Display_ResetState();
    Display_ResetSeams();
    Frame_ResetState();
    g_GameFile.secondGeneration = false;
    SDL_DestroyWindow(window_);
  }

  std::vector<uint8_t> Screen() {
    // Draw calls only queue vertices, so without this flush the read-back would miss the item.
    FlushVertexBatch();
    return gputest::ReadBack(g_Display.device, g_Display.context, g_Display.screenTarget.texture);
  }

  SDL_Window* window_ = nullptr;
  ConsoleCapture consoles_;
};

TEST_F(TexturePageGlTest, AnItemDrawnOneToOneGivesItsSourcePixels) {
  // At 1:1 each screen pixel samples the centre of a texel, so linear filtering has to give the
  // same colours as point sampling.
  for (bool interpolate : {false, true}) {
    SCOPED_TRACE(interpolate ? "linear" : "point");
    texfix::TextureFile f;
    const std::vector<uint32_t> page = texfix::Numbered(16, 16);
    f.pages = {{0, 0, datafile::RawImage(16, 16, page)}};
    // A 5 x 4 rectangle at (3, 6) of the page, trimmed by 2 on the left and 1 on top.
    f.items = {{3, 6, 5, 4, 2, 1, 5, 4, 9, 6, 0}};
    ASSERT_TRUE(f.Build());
    ASSERT_TRUE(f.Load());
    FlushVertexBatch();
    Display_BindScreenTarget();
    ASSERT_TRUE(Display_Clear(0xFF000000u, 1.0f, 7));
    GR_SetTextureInterpolationAll(interpolate);
    ASSERT_TRUE(GR_DrawTexturePageItem(TexturePageItem_Get(0), 0, 0, 10, 12, 1, 1, 0, 0xFFFFFF, 1));
    const std::vector<uint8_t> px = Screen();
    ASSERT_EQ(px.size(), static_cast<size_t>(kPageGlSize * kPageGlSize * 4));
    for (uint32_t y = 0; y < kPageGlSize; ++y) {
      for (uint32_t x = 0; x < kPageGlSize; ++x) {
        const bool inside = x >= 12 && x < 17 && y >= 13 && y < 17;
        // Position (10, 12) plus the trim (2, 1) puts the first item pixel at (12, 13). It reads
        // page[6 * 16 + 3] = page[99], the pixel numbered 100, which is 0xFF652DF4.
        const uint32_t want = inside ? page[(6 + y - 13) * 16 + (3 + x - 12)] : 0xFF000000u;
        ASSERT_EQ(gputest::Pixel(px, kPageGlSize, x, y), want) << x << ", " << y;
      }
    }
    // The readers ran over the bytes of f in place, and f ends with this pass, so the tables are
    // emptied first.
    TexturePages_Reset();
    Texture_FreeAll();
  }
}

}  // namespace texture_page_gl_test

// Grabbing a rectangle of the frame as a bitmap on the GL back end (SDL's offscreen driver): the
// rectangle starts on the screen and is cut to the size of the view being drawn.
#include "runner/Graphics/ScreenGrab.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "runner/Graphics/Surface.h"
#include "runner/Graphics_API/Bitmap.h"
#include "runner/Graphics_API/Display.h"
#include "runner/Graphics_API/ViewArea.h"
#include "tests/runner/Graphics/SurfaceGlFixture.h"

namespace screen_grab_gl_test {

using surfacegl::kScreen;
using surfacegl::Pattern;

class ScreenGrabGlTest : public surfacegl::SurfaceGlTest {
 protected:
  // The red, green and blue of bitmap pixel (x, y), as the screen holds them.
  static uint32_t Rgb(TBitmap* b, int x, int y) {
    uint8_t* row = nullptr;
    int32_t pitch = 0;
    b->Lock(0, &row, &pitch);
    const uint8_t* p = row + y * pitch + x * 4;
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16;
  }
};

TEST_F(ScreenGrabGlTest, TheRectangleStartsOnTheScreenAndIsCutToTheView) {
  PatternFrame();
  // The grab reads the back buffer's bytes as they lie: find which way round this one has them.
  std::unique_ptr<TBitmap> probe(GR_ScreenGrabBitmap(4, 4, 1, 1));
  ASSERT_NE(probe, nullptr);
  const uint32_t red = Rgb(probe.get(), 0, 0);  // frame pixel (4, 4) is Pattern(1, 1), pure red
  ASSERT_TRUE(red == 0x0000FFu || red == 0xFF0000u) << std::hex << red;
  const auto same = [&](uint32_t rgba) {
    const uint32_t c = rgba & 0xFFFFFFu;
    return red == 0x0000FFu ? c : ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
  };

  struct Case {
    const char* name;
    float view[4];  // the view area in force
    int32_t x, y, w, h;
    int32_t wantW, wantH;
  };
  const Case cases[] = {
      {"inside", {0, 0, kScreen, kScreen}, 4, 8, 6, 5, 6, 5},
      {"negative corner raised to 0, size kept", {0, 0, kScreen, kScreen}, -4, -8, 6, 5, 6, 5},
      {"beyond the view", {0, 0, kScreen, kScreen}, 0, 0, 100, 100, kScreen, kScreen},
      {"cut to a smaller view", {0, 0, 16, 8}, 0, 0, 100, 100, 16, 8},
      // The bounds reach 0.999 past each edge before they are truncated: 39..56 by 39..48.
      {"cut to the view's size, not its place", {40, 40, 16, 8}, 2, 2, 100, 100, 17, 9},
  };
  for (const Case& c : cases) {
    GR_SetViewArea(c.view[0], c.view[1], c.view[2], c.view[3], 0);
    std::unique_ptr<TBitmap> b(GR_ScreenGrabBitmap(c.x, c.y, c.w, c.h));
    ASSERT_NE(b, nullptr) << c.name;
    EXPECT_EQ(b->GetWidth(), c.wantW) << c.name;
    EXPECT_EQ(b->GetHeight(), c.wantH) << c.name;
    const int x0 = c.x < 0 ? 0 : c.x, y0 = c.y < 0 ? 0 : c.y;
    EXPECT_EQ(Rgb(b.get(), 0, 0), same(Pattern(x0 / 4, y0 / 4))) << c.name;
    EXPECT_EQ(Rgb(b.get(), c.wantW - 1, c.wantH - 1), same(Pattern((x0 + c.wantW - 1) / 4, (y0 + c.wantH - 1) / 4)))
        << c.name;
  }
}

TEST_F(ScreenGrabGlTest, NothingLeftGivesNoBitmap) {
  PatternFrame();
  GR_SetViewArea(0, 0, kScreen, kScreen, 0);
  EXPECT_EQ(GR_ScreenGrabBitmap(0, 0, 0, 4), nullptr);
  EXPECT_EQ(GR_ScreenGrabBitmap(0, 0, 4, -1), nullptr);
  // Off the screen: nothing to read.
  EXPECT_EQ(GR_ScreenGrabBitmap(kScreen, 0, 4, 4), nullptr);
  // A view of no size leaves nothing of the rectangle.
  GR_SetViewBounds(0, 0, 0, 0, 0);
  EXPECT_EQ(GR_ScreenGrabBitmap(0, 0, 4, 4), nullptr);
}

}  // namespace screen_grab_gl_test

// Reading single pixels of the frame on the GL back end (SDL's offscreen driver): draw_getpixel and
// draw_getpixel_ext give the colour as scripts write it (red in the low byte), the second with
// its alpha; off the screen both give 0.
#include <gtest/gtest.h>

#include "runner/Function/Function_Draw.h"
#include "runner/Graphics/ScreenCapture.h"
#include "runner/Graphics/Surface.h"
#include "runner/Graphics/WindowGeometry.h"
#include "runner/Graphics_API/Display.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Runner/RoomDraw.h"
#include "tests/runner/Graphics/SurfaceGlFixture.h"

namespace screen_pixel_gl_test {

using surfacegl::kScreen;
using surfacegl::Pattern;

class ScreenPixelGlTest : public surfacegl::SurfaceGlTest {
 protected:
  void SetUp() override {
    surfacegl::SurfaceGlTest::SetUp();
    if (IsSkipped()) return;
    int index = -1;
    if (!Code_Function_Find("draw_getpixel", &index)) DrawColour_RegisterBuiltins();
  }
  double GetPixel(double x, double y) { return CallReal("draw_getpixel", {Real(x), Real(y)}); }
  double GetPixelExt(double x, double y) { return CallReal("draw_getpixel_ext", {Real(x), Real(y)}); }
};

TEST_F(ScreenPixelGlTest, PixelsComeBackAsScriptColours) {
  PatternFrame();
  struct Case {
    const char* what;
    double x, y;
    uint32_t want;  // packed: red in bits 0-7, alpha on top
  };
  const Case cases[] = {
      {"pure red", 4, 4, 0xFF0000FFu},
      {"the first block", 0, 0, Pattern(0, 0)},
      {"a block with every channel", 13, 22, Pattern(3, 5)},
      {"the last pixel", kScreen - 1, kScreen - 1, Pattern(7, 7)},
      {"a position between pixels rounds", 7.4, 3.6, Pattern(1, 1)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetPixel(c.x, c.y), static_cast<double>(c.want & 0xFFFFFFu)) << c.what;
    EXPECT_EQ(GetPixelExt(c.x, c.y), static_cast<double>(c.want)) << c.what;
  }
  // Red in script colours is 255 (0x0000FF), never 0xFF0000.
  EXPECT_EQ(GetPixel(5, 5), 255.0);
}

// A colour cleared from a script comes back as it was written, its alpha (0.25 of 255, truncated
// to 63) on top in the extended read.
TEST_F(ScreenPixelGlTest, AClearedColourComesBackAsWrittenWithItsAlpha) {
  FlushVertexBatch();
  Display_BindScreenTarget();
  Call("draw_clear_alpha", {Real(0x336699), Real(0.25)});
  EXPECT_EQ(GetPixel(3, 3), static_cast<double>(0x336699u));
  EXPECT_EQ(GetPixelExt(3, 3), static_cast<double>(0x3F336699u));
  Call("draw_clear", {Real(0x0000FF)});  // c_red
  EXPECT_EQ(GetPixel(30, 1), 255.0);
  EXPECT_EQ(GetPixelExt(30, 1), static_cast<double>(0xFF0000FFu));
}

TEST_F(ScreenPixelGlTest, OffTheScreenNothingIsRead) {
  PatternFrame();
  for (const double at : {-1.0, static_cast<double>(kScreen), 1.0e6}) {
    EXPECT_EQ(GetPixel(at, 2), 0.0) << at;
    EXPECT_EQ(GetPixelExt(2, at), 0.0) << at;
  }
  EXPECT_EQ(GR_GetPixel(-1, 0), 0u);
  EXPECT_EQ(GR_GetPixel(0, kScreen), 0u);
}

// The block read keeps the back buffer's byte order (blue in the low byte) that screen saves and
// grabs expect; the one-pixel read gives the same pixel in script order.
TEST_F(ScreenPixelGlTest, TheBlockReadKeepsTheBackBuffersOrder) {
  PatternFrame();
  int32_t w = 0, h = 0;
  uint32_t* block = GR_ReadScreenPixels(4, 8, &w, &h);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(w, kScreen - 4);
  EXPECT_EQ(h, kScreen - 8);
  const uint32_t want = Pattern(1, 2);
  const uint32_t swapped = (want & 0xFF00FF00u) | ((want & 0xFFu) << 16) | ((want >> 16) & 0xFFu);
  EXPECT_EQ(block[0], swapped);
  EXPECT_EQ(GR_GetPixel(4, 8), want);
  MemoryManager_Free(block);
}

// The room position is mapped through the port of the view being drawn (view_current), not
// always through the first one.
class ScreenPixelViewGlTest : public ScreenPixelGlTest {
 protected:
  void TearDown() override {
    Window_ResetPortRecords();
    g_RoomDraw.currentView = 0;
    ScreenPixelGlTest::TearDown();
  }
};

TEST_F(ScreenPixelViewGlTest, ReadsThroughTheViewBeingDrawn) {
  PatternFrame();
  // View 0 shows room (0,0)-(32,32) on the whole window, view 1 room (100,0)-(132,32), view 2 room
  // (0,0)-(64,64) (half size); view 3 has no record.
  Window_SetPortRecord(0, 0, 0, kScreen, kScreen, 0, 0, kScreen, kScreen, 0, -1, -1);
  Window_SetPortRecord(1, 0, 0, kScreen, kScreen, 100, 0, kScreen, kScreen, 0, -1, -1);
  Window_SetPortRecord(2, 0, 0, kScreen, kScreen, 0, 0, 2 * kScreen, 2 * kScreen, 0, -1, -1);
  struct Case {
    const char* what;
    int view;
    double x, y;
    uint32_t want;
  };
  const Case cases[] = {
      {"view 1: room (113, 22) is window (13, 22)", 1, 113, 22, Pattern(3, 5)},
      {"view 1: its left edge", 1, 100, 0, Pattern(0, 0)},
      {"view 1: room left of it is off the window", 1, 13, 22, 0},
      {"view 0 as before", 0, 13, 22, Pattern(3, 5)},
      {"view 2 halves the room", 2, 26, 44, Pattern(3, 5)},
      {"a view without a record maps room to window one to one", 3, 13, 22, Pattern(3, 5)},
  };
  for (const Case& c : cases) {
    g_RoomDraw.currentView = c.view;
    EXPECT_EQ(GetPixel(c.x, c.y), static_cast<double>(c.want & 0xFFFFFFu)) << c.what;
    EXPECT_EQ(GetPixelExt(c.x, c.y), static_cast<double>(c.want)) << c.what;
  }
}

}  // namespace screen_pixel_gl_test

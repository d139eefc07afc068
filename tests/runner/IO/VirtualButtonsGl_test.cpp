// Shown virtual buttons drawn on the GL back end (SDL's offscreen driver): opaque white rectangles
// in window pixels, placed by the GUI (or display) size and the application surface's letterbox.
// The expected rectangles are worked out by hand; every pixel of the window is compared.
#include <gtest/gtest.h>

#include <vector>

#include "runner/Graphics/GuiDisplay.h"
#include "runner/Graphics/Window.h"
#include "runner/Graphics/WindowGeometry.h"
#include "runner/Graphics_API/Frame.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/IO/IO_Input.h"
#include "runner/IO/IO_VirtualButtons.h"
#include "tests/runner/Graphics_API/GlDrawingScreen.h"

namespace virtual_buttons_gl_test {

constexpr int kButtonsScreen = 32;

struct Box {
  int x1, y1, x2, y2;  // window pixels, x2 and y2 excluded
};

class VirtualButtonsGlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!screen_.Open(kButtonsScreen, &why)) GTEST_SKIP() << why;
    savedWindow_ = g_WindowState;
    savedDisplay_ = g_WindowDisplay;
    WindowGeometry_Reset();
    g_WindowState.width = g_WindowState.height = kButtonsScreen;
    g_WindowDisplay.dispW = g_WindowDisplay.dispH = kButtonsScreen;
    Display_InitGuiDefaults();
    IO_ResetAll();
    IO_AllocVirtualButtons();
  }
  void TearDown() override {
    if (!screen_.IsOpen()) return;
    IO_ResetAll();
    g_WindowState = savedWindow_;
    g_WindowDisplay = savedDisplay_;
    Display_InitGuiDefaults();
    screen_.Close();
  }

  static void Place(int slot, int x, int y, int w, int h, bool shown) {
    VirtualButton* b = IO_GetVirtualButton(slot);
    b->x = x;
    b->y = y;
    b->w = w;
    b->h = h;
    b->right = x + w;
    b->bottom = y + h;
    b->key = 90;
    b->flags = kVirtualButtonInUse | (shown ? kVirtualButtonVisible : 0);
  }
  // One scene: the buttons are drawn after the step, as in a frame. `draws`: the device draws
  // the buttons made.
  std::vector<uint8_t> DrawnScreen(int32_t* draws = nullptr) {
    GR_BeginScene();
    screen_.Clear();
    const int32_t before = GR_DrawCallCount;
    IO_DrawVirtualButtons();
    std::vector<uint8_t> pixels = screen_.Pixels();
    if (draws != nullptr) *draws = GR_DrawCallCount - before;
    GR_EndScene();
    return pixels;
  }
  // White inside the boxes, black everywhere else.
  static void ExpectBoxes(const std::vector<uint8_t>& px, const std::vector<Box>& boxes) {
    ASSERT_EQ(px.size(), static_cast<size_t>(kButtonsScreen * kButtonsScreen * 4));
    for (int y = 0; y < kButtonsScreen; ++y) {
      for (int x = 0; x < kButtonsScreen; ++x) {
        bool in = false;
        for (const Box& b : boxes) in = in || (x >= b.x1 && x < b.x2 && y >= b.y1 && y < b.y2);
        EXPECT_EQ(gputest::Pixel(px, kButtonsScreen, x, y), in ? 0xFFFFFFFFu : 0xFF000000u)
            << "pixel " << x << ", " << y;
      }
    }
  }

  disptest::GlDrawingScreen screen_;
  WindowState savedWindow_;
  WindowDisplayInfo savedDisplay_;
};

TEST_F(VirtualButtonsGlTest, ShownButtonsAreWhiteRectanglesInTheSurfaceArea) {
  struct Case {
    const char* name;
    int guiW, guiH;  // -1: no GUI size, the display size lays the buttons out
    int appW, appH;  // the application surface, letterboxed into the window
    Box want;
  };
  const Case cases[] = {
      {"GUI twice the window", 64, 64, kButtonsScreen, kButtonsScreen, {4, 6, 14, 14}},
      {"display size, no letterbox", -1, -1, kButtonsScreen, kButtonsScreen, {8, 12, 28, 28}},
      {"display size, pillarboxed surface", -1, -1, 16, 32, {12, 12, 22, 28}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Display_SetGuiSize(c.guiW, c.guiH);
    g_WindowDisplay.appW = c.appW;
    g_WindowDisplay.appH = c.appH;
    Place(0, 8, 12, 20, 16, true);
    Place(1, 0, 0, 4, 4, false);  // hidden: still hit-tested, never drawn
    ExpectBoxes(DrawnScreen(), {c.want});
  }
}

TEST_F(VirtualButtonsGlTest, NothingShownDrawsNothing) {
  Place(0, 0, 0, 32, 32, false);
  int32_t draws = -1;
  ExpectBoxes(DrawnScreen(&draws), {});
  EXPECT_EQ(draws, 0);
}

}  // namespace virtual_buttons_gl_test

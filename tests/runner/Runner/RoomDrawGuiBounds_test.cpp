// The GUI bounds a frame culls the Draw GUI events against, whatever GUI scale the game set.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "runner/Graphics/CullBounds.h"
#include "runner/Graphics/GuiDisplay.h"
#include "runner/Graphics/Window.h"
#include "runner/Graphics/WindowGeometry.h"
#include "runner/Graphics_API/Frame.h"
#include "tests/runner/Room/RoomDrawWorld.h"

namespace room_draw_gui_bounds_test {

class RoomDrawGuiBoundsTest : public RoomDrawTest {
 protected:
  void SetUp() override {
    RoomDrawTest::SetUp();
    LoadAndBuild({Obj("o_still", -1, {})});
  }
  void TearDown() override {
    Display_InitGuiDefaults();
    GR_ResetCullBounds();
    RoomDrawTest::TearDown();
  }
};

// A scale that sends the bounds out of range, or makes them NaN, gives the nearer end of the int
// range (NaN gives 0) instead of an undefined conversion.
TEST_F(RoomDrawGuiBoundsTest, OutOfRangeAndNaNBoundsSaturate) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    int count;
    double values[4];
    int32_t left, top, right, bottom;
  } cases[] = {
      {"NaN horizontal scale", 1, {nan, 0, 0, 0}, 0, 0, 0, 480},
      {"tiny scales", 2, {1e-9, 1e-9, 0, 0}, 0, 0, INT32_MAX, INT32_MAX},
      {"tiny scales, far offsets", 4, {1e-9, 1e-9, 1e9, 1e9}, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN},
      {"a plain maximised GUI", 0, {0, 0, 0, 0}, 0, 0, 640, 480},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Display_SetGuiMaximise(c.count, c.values);
    DrawRoom();
    const GR_CullRect& r = GR_GetCullBounds();
    EXPECT_EQ(r.left, c.left);
    EXPECT_EQ(r.top, c.top);
    EXPECT_EQ(r.right, c.right);
    EXPECT_EQ(r.bottom, c.bottom);
  }
}

// In fullscreen the frame is the screen while the window keeps its windowed size for the way back:
// the pointer mapping and the GUI take the screen, so a 16:9 window on a 4:3 screen letterboxes.
TEST_F(RoomDrawGuiBoundsTest, AFullscreenFrameMapsTheScreenNotTheWindowedSize) {
  display_.script_.screenW = 1024;
  display_.script_.screenH = 768;
  g_WindowState.savedWidth = g_Display.windowWidth;
  g_WindowState.savedHeight = g_Display.windowHeight;
  g_WindowState.fullscreenWanted = true;
  ASSERT_TRUE(GR_ResetDevice());
  ASSERT_EQ(g_Display.windowWidth, 640);
  Display_SetGuiMaximise(0, nullptr);
  DrawRoom();
  EXPECT_EQ(g_WindowDisplay.dispW, 1024);
  EXPECT_EQ(g_WindowDisplay.dispH, 768);
  const GR_CullRect& r = GR_GetCullBounds();
  EXPECT_EQ(r.right, 1024);
  EXPECT_EQ(r.bottom, 768);
}

}  // namespace room_draw_gui_bounds_test

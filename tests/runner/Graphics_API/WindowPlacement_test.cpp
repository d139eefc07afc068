// The display's own window seams on a real (offscreen) SDL window, whose frame SDL cannot tell:
// the client lands where it is placed, and a pending size keeps it where it is.
#include <gtest/gtest.h>

#include <SDL.h>
#include <cstdint>
#include <cstdlib>

#include "host/window/EventPump.h"
#include "host/window/SdlWindow.h"
#include "runner/Graphics/Window.h"
#include "runner/Graphics_API/Display.h"

namespace window_placement_test {

namespace hw = host::window;

// A real offscreen window the display owns, with the window state fresh before and after.
class WindowPlacementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_TRUE(hw::InitVideo(true)) << SDL_GetError();
    window = hw::CreateGameWindow("test", 100, 60, 320, 240, hw::kStyleCaption | hw::kStyleSizeable);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    Window_ResetState();
    Display_ResetSeams();
    g_Display.window = window;
  }
  void TearDown() override {
    g_Display.window = nullptr;
    if (window != nullptr) hw::DestroyWindow(window);
    Window_ResetState();
  }
  hw::WindowHandle window = nullptr;
};

TEST_F(WindowPlacementTest, TheClientIsPlacedWhereAskedAndPendingSizeTicksKeepIt) {
  Display_Seams().placeWindow(false, 40, 30, 320, 240);
  int x = 0, y = 0;
  ASSERT_TRUE(hw::ClientPosition(window, &x, &y));
  EXPECT_EQ(x, 40);
  EXPECT_EQ(y, 30);
  g_WindowState.requestedWidth = 400;
  g_WindowState.requestedHeight = 300;
  // The countdown ticks several times before the reset.
  for (int tick = 0; tick < 3; ++tick) Display_ApplyPendingWindowSize();
  int nowX = 0, nowY = 0, w = 0, h = 0;
  EXPECT_TRUE(hw::ClientPosition(window, &nowX, &nowY));
  EXPECT_TRUE(hw::ClientSize(window, &w, &h));
  EXPECT_EQ(nowX, x);
  EXPECT_EQ(nowY, y);
  EXPECT_EQ(w, 400);
  EXPECT_EQ(h, 300);
}

// The size the display gives the window itself is the size it resets to: the window's report of
// that size, which SDL delivers only at the next pump, asks for no second reset.
TEST_F(WindowPlacementTest, TheDisplaysOwnPlacementAsksForNoFurtherReset) {
  g_WindowState.handle = window;
  g_WindowState.skipNextSize = false;
  hw::PumpMessages(window);
  // Into fullscreen and back, as the reset does it; the reset ends with the countdown at 0.
  g_WindowState.fullscreenWanted = true;
  Display_Seams().placeWindow(true, 0, 0, 0, 0);
  hw::PumpMessages(window);
  g_WindowState.fullscreenWanted = false;
  Display_Seams().placeWindow(false, 40, 30, 640, 480);
  g_WindowState.requestedWidth = g_WindowState.requestedHeight = -1;
  g_WindowState.DisplayResetCountdown = 0;
  hw::PumpMessages(window);
  EXPECT_EQ(g_WindowState.DisplayResetCountdown, 0);
  EXPECT_EQ(g_WindowState.requestedWidth, -1);
  // A size the user gives the window still asks for one.
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  e.window.windowID = SDL_GetWindowID(window);
  e.window.data1 = 500;
  e.window.data2 = 400;
  SDL_PushEvent(&e);
  hw::PumpMessages(window);
  EXPECT_EQ(g_WindowState.DisplayResetCountdown, 10);
  EXPECT_EQ(g_WindowState.requestedWidth, 500);
}

// A script may move the window to the end of the int range: the client rectangle the pending-size
// tick reads stops there, and the tick keeps the window where it is.
TEST_F(WindowPlacementTest, AClientAtTheEndOfTheIntRangeKeepsItsRectangleInRange) {
  SDL_SetWindowPosition(window, INT32_MAX, INT32_MAX - 10);
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  ASSERT_TRUE(Display_Seams().windowRect(&left, &top, &right, &bottom));
  EXPECT_EQ(left, INT32_MAX);
  EXPECT_EQ(top, INT32_MAX - 10);
  EXPECT_EQ(right, INT32_MAX);
  EXPECT_EQ(bottom, INT32_MAX);
  g_WindowState.requestedWidth = 200;
  g_WindowState.requestedHeight = 100;
  Display_ApplyPendingWindowSize();
  int x = 0, y = 0, w = 0, h = 0;
  EXPECT_TRUE(hw::ClientPosition(window, &x, &y));
  EXPECT_TRUE(hw::ClientSize(window, &w, &h));
  EXPECT_EQ(x, INT32_MAX);
  EXPECT_EQ(y, INT32_MAX - 10);
  EXPECT_EQ(w, 200);
  EXPECT_EQ(h, 100);
}

}  // namespace window_placement_test

// The monitor's modes on SDL's offscreen video driver.
#include "host/window/DisplayModes.h"

#include <gtest/gtest.h>

#include "host/window/SdlWindow.h"

namespace {

namespace hw = host::window;

TEST(HostDisplayModes, TheDesktopModeOnceVideoIsUp) {
  if (!hw::InitVideo(true)) GTEST_SKIP() << "no video driver";
  hw::DisplayMode desktop;
  ASSERT_TRUE(hw::DesktopDisplayMode(&desktop));
  EXPECT_GT(desktop.width, 0);
  EXPECT_GT(desktop.height, 0);
  EXPECT_EQ(desktop.bitsPerPixel % 8, 0);
  const int count = hw::DisplayModeCount();
  for (int i = 0; i < count; ++i) {
    hw::DisplayMode mode;
    EXPECT_TRUE(hw::DisplayModeAt(i, &mode)) << i;
  }
  hw::DisplayMode none;
  // Valid indexes end at count - 1, so count is the first one past the end. A negative count is
  // replaced by 0, since the loop above then ran no pass and index 0 has to fail as well.
  EXPECT_FALSE(hw::DisplayModeAt(count < 0 ? 0 : count, &none));
}

}  // namespace

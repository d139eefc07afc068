// The window's picture: 240 pixels wide whatever the window's size, sampled at whole window pixels.
#include <gtest/gtest.h>

#include <cstdint>

#include "e2e/Picture.h"

namespace {

// A screen whose pixel at (x, y) holds x in its red and green bytes, y in its blue one.
e2e::ScreenImage Screen(int w, int h) {
  e2e::ScreenImage s;
  s.width = w;
  s.height = h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) s.pixels.push_back(static_cast<uint32_t>(x) << 8 | static_cast<uint32_t>(y & 0xFF));
  return s;
}
int XOf(const e2e::Picture& p, int x, int y) { return static_cast<int>(e2e::Picture::Rgb(p.At(x, y)) >> 8); }

TEST(PictureTest, TheWindowIsSampledToAPicture240WideWhateverItsSize) {
  struct Case {
    int screenW, screenH;
    e2e::VirtualScreen::Rect window;
    int width, height, lastX;
  };
  const Case cases[] = {
      {1280, 720, {0, 0, 1280, 720}, 240, 135, 1274},  // 16/3 window pixels a picture pixel
      {1280, 720, {160, 90, 960, 540}, 240, 135, 160 + 956},  // every fourth pixel
      {1280, 720, {640, 0, 1280, 720}, 120, 135, 640 + 634},  // only what the screen shows
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window.width);
    const e2e::Picture p = e2e::Small(Screen(c.screenW, c.screenH), c.window);
    ASSERT_EQ(p.width, c.width);
    ASSERT_EQ(p.height, c.height);
    EXPECT_EQ(XOf(p, 0, 0), c.window.x);
    EXPECT_EQ(XOf(p, p.width - 1, 0), c.lastX);
  }
}

}  // namespace

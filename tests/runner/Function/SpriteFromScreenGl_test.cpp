// Sprites and backgrounds made from the back buffer and from surfaces on the GL back end (SDL's
// offscreen driver): their frames hold the colours the screen showed, and drawn back they show
// them again; the part of a rectangle outside its surface is clear.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "runner/Background/Background.h"
#include "runner/Function/Function_Surface.h"
#include "runner/Graphics/Surface.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics_API/Bitmap.h"
#include "runner/Graphics_API/ViewArea.h"
#include "runner/Sprite/CSprite.h"
#include "runner/Sprite/Sprite.h"
#include "tests/host/gpu/GpuTestSupport.h"
#include "tests/runner/Function/ResourceBuiltinsFixture.h"
#include "tests/runner/Graphics_API/GlDrawingScreen.h"

namespace sprite_from_screen_gl_test {

// Draws a picture in which no two pixels are alike onto an off-screen 16 x 16 GL screen, takes
// parts of it through the script built-ins, and compares the resulting bitmaps with the function
// that made the picture. The fixture opens the screen, registers the surface built-ins when they
// are absent, and releases backgrounds and surfaces before the screen closes. ShowSource has to
// run before a grab from the screen, as it also proves that the screen shows the picture. The
// surface test needs no screen picture: it writes pixels into a small surface and cuts rectangles
// from that.
constexpr int kSize = 16;

// Opaque, and red never equals blue: a grab that swaps the two shows everywhere.
uint32_t Source(int x, int y) {
  const auto red = static_cast<uint32_t>(x * 16), green = static_cast<uint32_t>(y * 16);
  // For x from 0 to 15 red rises from 0 to 240 and blue falls from 200 to 80. They would meet at
  // 16x = 200 - 8x, so at x = 8.33, which is no whole column; at x = 8 they are 128 and 136.
  const auto blue = static_cast<uint32_t>(0xC8 - x * 8);
  return 0xFF000000u | blue << 16 | green << 8 | red;
}

class SpriteFromScreenGlTest : public ResourceBuiltinTest {
 protected:
  void SetUp() override {
    ResourceBuiltinTest::SetUp();
    std::string why;
    // The skip returns from SetUp at this point, before surfaces and backgrounds are prepared.
    // TearDown still runs after a skip, which is why it asks IsOpen first.
    if (!screen_.Open(kSize, &why)) GTEST_SKIP() << why;
    int index = -1;
    // A function table that already holds surface_create is left alone, so the built-ins are not
    // registered a second time.
    if (!Code_Function_Find("surface_create", &index)) Surface_RegisterBuiltins();
    Surface_Init();
    Background_FreeTable();
  }
  void TearDown() override {
    if (screen_.IsOpen()) {
      // Backgrounds, queued vertices and surfaces are dealt with while the screen is still open.
      Background_FreeAll();
      FlushVertexBatch();
      Surface_FreeAll();
      screen_.Close();
    }
    ResourceBuiltinTest::TearDown();
  }

  // The screen's pixels, red in the low byte.
  std::vector<uint32_t> Shown() {
    const std::vector<uint8_t> bytes = screen_.Pixels();
    std::vector<uint32_t> px;
    // Rows from y = 0 down, the order in which ShowSource builds its pixels, so the two vectors
    // compare directly.
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) px.push_back(gputest::Pixel(bytes, kSize, x, y));
    return px;
  }
  // The source picture drawn over the whole screen.
  void ShowSource() {
    std::vector<uint32_t> px;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) px.push_back(Source(x, y));
    const int32_t tex =
        Texture_CreateFromPixels(kSize, kSize, reinterpret_cast<const uint8_t*>(px.data()), kSize * kSize * 4);
    ASSERT_GE(tex, 0);
    screen_.Clear();
    ASSERT_TRUE(GR_DrawTexture(tex, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1));
    // Once this holds, a later difference points to the grab or the redraw and not to the picture
    // put up here.
    ASSERT_EQ(Shown(), px);
  }

  disptest::GlDrawingScreen screen_;
};

TEST_F(SpriteFromScreenGlTest, GrabbedFramesHoldTheScreensColours) {
  ShowSource();
  // The three grabs start at different places and stay inside the screen, so a shifted, flipped or
  // transposed rectangle gives other colours.
  const int32_t sprite = static_cast<int32_t>(CallReal(
      "sprite_create_from_screen", {Real(0), Real(0), Real(8), Real(8), Real(0), Real(0), Real(0), Real(0)}));
  Call("sprite_add_from_screen", {Real(sprite), Real(8), Real(4), Real(8), Real(8), Real(0), Real(0)});
  const int32_t background = static_cast<int32_t>(
      CallReal("background_create_from_screen", {Real(4), Real(8), Real(8), Real(8), Real(0), Real(0)}));
  ASSERT_EQ(Errors(), "");
  const CSprite* s = Sprite_Data(sprite);
  const CBackground* b = Background_Data(background);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->bitmaps.size(), 2u);
  ASSERT_NE(b, nullptr);
  ASSERT_NE(b->bitmap, nullptr);

  struct Case {
    const char* what;
    const CBitmap32* bitmap;
    int x, y;  // where on the screen its 8 x 8 came from
  };
  const Case cases[] = {{"created sprite", s->bitmaps[0], 0, 0},
                        {"added frame", s->bitmaps[1], 8, 4},
                        {"background", b->bitmap, 4, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(c.bitmap->GetWidth(), 8);
    ASSERT_EQ(c.bitmap->GetHeight(), 8);
    int wrong = 0;
    // Pixel (1, 2) of the added frame is at index 17 and came from screen pixel (9, 6): red 144,
    // green 96, blue 128, so 0xFF806090.
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) wrong += c.bitmap->pixels[y * 8 + x] != Source(c.x + x, c.y + y) ? 1 : 0;
    EXPECT_EQ(wrong, 0) << "first pixel " << std::hex << c.bitmap->pixels[0] << ", shown " << Source(c.x, c.y);
  }

  // Drawn back at the place it came from, the added frame leaves the screen as it was.
  screen_.Clear();
  Sprite_Data(sprite)->Draw(1, 8, 4, 1, 1, 0, 0xFFFFFF, 1);
  const std::vector<uint32_t> drawn = Shown();
  int wrong = 0;
  // Frame 1 covers columns 8 to 15 and rows 4 to 11; the rest of the cleared screen is not
  // compared.
  for (int y = 4; y < 12; ++y)
    for (int x = 8; x < 16; ++x) wrong += drawn[y * kSize + x] != Source(x, y) ? 1 : 0;
  EXPECT_EQ(wrong, 0) << "at (8, 4) " << std::hex << drawn[4 * kSize + 8] << ", shown " << Source(8, 4);
}

TEST_F(SpriteFromScreenGlTest, SurfaceRectanglesOutsideTheSurfaceAreClear) {
  constexpr int kW = 4, kH = 3;
  const int32_t surface = static_cast<int32_t>(CallReal("surface_create", {Real(kW), Real(kH)}));
  std::vector<uint32_t> px;
  // Column 1 gets alpha 0x40, so a sprite that forced its pixels opaque would fail: pixel (1, 0)
  // is 0x40C00010.
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) px.push_back(Source(x, y) & (x == 1 ? 0x40FFFFFFu : 0xFFFFFFFFu));
  ASSERT_TRUE(Surface_WritePixels(surface, px.data(), 0, 0, kW, kH));
  struct Case {
    const char* what;
    int32_t x, y, w, h;
  };
  // The top left case has 4 of its 12 pixels on the 4 x 3 surface and the bottom right case 4 of
  // its 25. The last two have no area at all.
  const Case cases[] = {{"inside", 1, 1, 2, 2},
                        {"over the top left corner", -1, -2, 3, 4},
                        {"over the bottom right corner", 2, 1, 5, 5},
                        {"wholly outside", 5, 0, 2, 2},
                        {"no width", 0, 0, 0, 2},
                        {"negative height", 0, 0, 2, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The image's alpha kept, origin (1, -2).
    const int32_t sprite = static_cast<int32_t>(CallReal("sprite_create_from_surface",
        {Real(surface), Real(c.x), Real(c.y), Real(c.w), Real(c.h), Real(0), Real(0), Real(1), Real(-2)}));
    const CSprite* s = Sprite_Data(sprite);
    ASSERT_NE(s, nullptr);
    // A rectangle without area still yields a sprite, but one with no frames, so there is no
    // bitmap to look at.
    if (c.w <= 0 || c.h <= 0) {
      EXPECT_EQ(s->frameCount, 0);
      continue;
    }
    ASSERT_EQ(s->frameCount, 1);
    ASSERT_EQ(s->bitmaps.size(), 1u);
    EXPECT_EQ(s->width, c.w);
    EXPECT_EQ(s->height, c.h);
    EXPECT_EQ(s->xOrigin, 1);
    EXPECT_EQ(s->yOrigin, -2);
    int wrong = 0;
    for (int y = 0; y < c.h; ++y) {
      for (int x = 0; x < c.w; ++x) {
        const int sx = c.x + x, sy = c.y + y;
        // In the top left case sprite pixel (1, 2) maps to surface pixel (0, 0), while (0, 0) maps
        // to (-1, -2) and must be zero, alpha included.
        const uint32_t want = sx >= 0 && sx < kW && sy >= 0 && sy < kH ? px[static_cast<size_t>(sy * kW + sx)] : 0u;
        wrong += s->bitmaps[0]->pixels[y * c.w + x] != want ? 1 : 0;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace sprite_from_screen_gl_test

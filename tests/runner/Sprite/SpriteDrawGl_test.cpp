// Sprite draws on the GL back end (SDL's offscreen driver), read back and compared with pixels
// worked out by hand from the origin and rotation rule: a frame pixel (u, v) lands at
// (x, y) + R(angle) · ((u - xOrigin) · xscale, (v - yOrigin) · yscale), y growing downwards and a
// positive angle turning anticlockwise on screen.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>

#include "host/gpu/Device.h"
#include "runner/Graphics/CullBounds.h"
#include "runner/Graphics/D3D.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics/TexturePage.h"
#include "runner/Graphics_API/Display.h"
#include "runner/Graphics_API/Frame.h"
#include "runner/Graphics_API/RenderState.h"
#include "runner/Graphics_API/StateManager.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Sprite/CSprite.h"
#include "tests/host/gpu/GpuTestSupport.h"
#include "tests/runner/Graphics/TexturePageFixture.h"
#include "tests/runner/Graphics_API/GlDrawingScreen.h"
#include "tests/runner/Sprite/SpriteFixture.h"

namespace sprite_draw_gl_test {

constexpr int kSize = 32;
constexpr uint32_t kBlack = 0xFF000000u;

class SpriteDrawGlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!screen_.Open(kSize, &why)) GTEST_SKIP() << why;
    page_ = texfix::Numbered(16, 16);
    // Sprite 0: 4 x 2 frame at (1, 1) of the page, origin (1, 1). Sprite 1: four 1 x 1 frames
    // at (0..3, 8).
    file_.pages = {{0, 0, datafile::RawImage(16, 16, page_)}};
    file_.items = {{1, 1, 4, 2, 0, 0, 4, 2, 4, 2, 0},
                   {0, 8, 1, 1, 0, 0, 1, 1, 1, 1, 0},
                   {1, 8, 1, 1, 0, 0, 1, 1, 1, 1, 0},
                   {2, 8, 1, 1, 0, 0, 1, 1, 1, 1, 0},
                   {3, 8, 1, 1, 0, 0, 1, 1, 1, 1, 0}};
    file_.sprites = {sprfix::Strip("spr_block", 4, 2, 0, 1, 1, 1), sprfix::Strip("spr_frames", 1, 1, 1, 4)};
    ASSERT_TRUE(file_.Build());
    ASSERT_TRUE(file_.Load());
  }
  void TearDown() override {
    screen_.Close();
  }

  void Clear() { screen_.Clear(kBlack); }
  std::vector<uint8_t> Screen() { return screen_.Pixels(); }
  uint32_t Block(int32_t u, int32_t v) const { return page_[static_cast<size_t>((1 + v) * 16 + 1 + u)]; }
  // Every screen pixel against `want` (which gives kBlack where nothing is drawn).
  void Expect(const std::function<uint32_t(int32_t, int32_t)>& want, uint32_t mask = 0xFFFFFFFFu, int slack = 0) {
    const std::vector<uint8_t> px = Screen();
    ASSERT_EQ(px.size(), static_cast<size_t>(kSize * kSize * 4));
    for (int32_t y = 0; y < kSize; ++y) {
      for (int32_t x = 0; x < kSize; ++x) {
        const uint32_t got = gputest::Pixel(px, kSize, static_cast<uint32_t>(x), static_cast<uint32_t>(y)) & mask;
        const uint32_t w = want(x, y) & mask;
        for (int c = 0; c < 32; c += 8) {
          const int g = static_cast<int>((got >> c) & 0xFF), e = static_cast<int>((w >> c) & 0xFF);
          ASSERT_LE(std::abs(g - e), slack) << "pixel " << x << ", " << y << " got " << std::hex << got << " want " << w;
        }
      }
    }
  }

  disptest::GlDrawingScreen screen_;
  ConsoleCapture consoles_;
  sprfix::SpriteFile file_;
  std::vector<uint32_t> page_;
};

TEST_F(SpriteDrawGlTest, ScaledAboutTheOrigin) {
  Clear();
  Sprite_Data(0)->Draw(0, 10, 10, 2, 3, 0, 0xFFFFFF, 1);
  // u from -1 to 3 scaled by 2 -> x 8..15; v from -1 to 1 scaled by 3 -> y 7..12.
  Expect([&](int32_t x, int32_t y) {
    if (x < 8 || x >= 16 || y < 7 || y >= 13) return kBlack;
    return Block((x - 8) / 2, (y - 7) / 3);
  });
}

// Presenting shows the screen target through the device's slot 0 directly; the sprite's texture
// page, still recorded in that slot, must be bound again for the next frame's first draw.
TEST_F(SpriteDrawGlTest, TheFirstDrawAfterAPresentedFrameShowsItsTexture) {
  const auto block = [&](int32_t x, int32_t y) {
    if (x < 8 || x >= 16 || y < 7 || y >= 13) return kBlack;
    return Block((x - 8) / 2, (y - 7) / 3);
  };
  for (int frame = 0; frame < 2; ++frame) {
    SCOPED_TRACE(frame);
    ASSERT_TRUE(Start_Frame());
    Clear();
    Sprite_Data(0)->Draw(0, 10, 10, 2, 3, 0, 0xFFFFFF, 1);
    Expect(block);
    ASSERT_TRUE(End_Frame(true));
  }
}

TEST_F(SpriteDrawGlTest, RotatedAboutTheOrigin) {
  Clear();
  Sprite_Data(0)->Draw(0, 10, 10, 1, 1, 90, 0xFFFFFF, 1);
  // 90 degrees: the offset (du, dv) goes to (dv, -du). Pixel (u, v) covers x = 10 + (v - 1),
  // y = 10 - (u - 1) - 1: x 9..10, y 7..10.
  Expect([&](int32_t x, int32_t y) {
    if (x < 9 || x > 10 || y < 7 || y > 10) return kBlack;
    const int32_t v = x - 9, u = 10 - y;
    return Block(u, v);
  });
  Clear();
  Sprite_Data(0)->Draw(0, 10, 10, 1, 1, 180, 0xFFFFFF, 1);
  // 180 degrees: (du, dv) -> (-du, -dv): pixel (u, v) at x = 10 - u, y = 10 - v.
  Expect([&](int32_t x, int32_t y) {
    if (x < 7 || x > 10 || y < 9 || y > 10) return kBlack;
    return Block(10 - x, 10 - y);
  });
}

TEST_F(SpriteDrawGlTest, FlippedByNegativeScales) {
  Clear();
  Sprite_Data(0)->Draw(0, 10, 10, -1, 1, 0, 0xFFFFFF, 1);
  // x scale -1: pixel u covers x = 10 - (u - 1) - 1 = 10 - u.
  Expect([&](int32_t x, int32_t y) {
    if (x < 7 || x > 10 || y < 9 || y > 10) return kBlack;
    return Block(10 - x, y - 9);
  });
  Clear();
  Sprite_Data(0)->Draw(0, 10, 10, 1, -1, 0, 0xFFFFFF, 1);
  Expect([&](int32_t x, int32_t y) {
    if (x < 9 || x > 12 || y < 9 || y > 10) return kBlack;
    return Block(x - 9, 10 - y);
  });
}

TEST_F(SpriteDrawGlTest, BlendedByColourAndAlpha) {
  Clear();
  // 0x0000FF keeps red only (colours are 0xBBGGRR).
  Sprite_Data(0)->Draw(0, 1, 1, 1, 1, 0, 0x0000FF, 1);
  Expect([&](int32_t x, int32_t y) {
    if (x > 3 || y > 1) return kBlack;
    return Block(x, y) & 0xFF0000FFu;
  });
  Clear();
  // Alpha 0.5 packs to 127: over black each channel becomes c · 127 / 255.
  Sprite_Data(0)->Draw(0, 1, 1, 1, 1, 0, 0xFFFFFF, 0.5f);
  Expect(
      [&](int32_t x, int32_t y) {
        if (x > 3 || y > 1) return kBlack;
        const uint32_t c = Block(x, y);
        uint32_t out = 0;
        for (int k = 0; k < 24; k += 8) out |= ((((c >> k) & 0xFF) * 127 + 127) / 255) << k;
        return out;
      },
      0x00FFFFFFu, 1);
}

TEST_F(SpriteDrawGlTest, FrameChoiceFloorsForSpritesAndTruncatesForInstances) {
  auto frameColour = [&](int32_t f) { return page_[static_cast<size_t>(8 * 16 + f)]; };
  CSprite* s = Sprite_Data(1);
  struct Case {
    double sub;
    bool instance;
    int32_t frame;
  };
  for (const Case& c : {Case{-0.5, false, 3}, Case{-0.5, true, 0}, Case{5.7, false, 1}, Case{-1, false, 3},
                        Case{-1.5, true, 3}, Case{2.9, true, 2}}) {
    SCOPED_TRACE(testing::Message() << c.sub << (c.instance ? " instance" : " sprite"));
    Clear();
    if (c.instance) {
      SpriteInstanceFields in;
      in.x = 4;
      in.y = 4;
      in.imageIndex = c.sub;
      s->DrawInstance(in);
    } else {
      s->Draw(c.sub, 4, 4, 1, 1, 0, 0xFFFFFF, 1);
    }
    Expect([&](int32_t x, int32_t y) { return x == 4 && y == 4 ? frameColour(c.frame) : kBlack; });
  }
}

TEST_F(SpriteDrawGlTest, SimpleAndStretchedDraws) {
  Clear();
  Sprite_Data(0)->DrawSimple(0, 10, 10);
  Expect([&](int32_t x, int32_t y) { return x >= 9 && x < 13 && y >= 9 && y < 11 ? Block(x - 9, y - 9) : kBlack; });
  Clear();
  // 8 x 6 from (2, 3), origin ignored: each pixel doubled across and tripled down.
  Sprite_Data(0)->DrawStretched(-1, 2, 3, 8, 6, 0xFFFFFF, 1);
  Expect([&](int32_t x, int32_t y) {
    return x >= 2 && x < 10 && y >= 3 && y < 9 ? Block((x - 2) / 2, (y - 3) / 3) : kBlack;
  });
  Clear();
  Sprite_Data(0)->DrawPart(0, 1, 0, 2, 2, 20, 20, 1, 1, 0xFFFFFF, 1);
  Expect([&](int32_t x, int32_t y) { return x >= 20 && x < 22 && y >= 20 && y < 22 ? Block(x - 19, y - 20) : kBlack; });
}

TEST_F(SpriteDrawGlTest, CullingByTheScaledRadius) {
  CSprite* s = Sprite_Data(1);
  s->cullRadius = 64;
  // The view starts 100 pixels right of the sprite's centre.
  GR_SetCullBounds(104, 0, 135, 31);
  struct Case {
    float xscale;
    bool drawn;
  };
  for (const Case& c : {Case{1, false}, Case{2, true}, Case{-2, true}}) {
    SCOPED_TRACE(c.xscale);
    Clear();
    s->Draw(0, 4, 4, c.xscale, 1, 0, 0xFFFFFF, 1);
    const std::vector<uint8_t> px = Screen();
    EXPECT_EQ(gputest::Pixel(px, kSize, c.xscale < 0 ? 3 : 4, 4) != kBlack, c.drawn);
  }
  // The no-cull flag draws it anyway.
  GR_SetNoCull(true);
  Clear();
  s->Draw(0, 4, 4, 1, 1, 0, 0xFFFFFF, 1);
  EXPECT_NE(gputest::Pixel(Screen(), kSize, 4, 4), kBlack);
  GR_SetNoCull(false);
}

// A general draw culls by the circle round the quad it draws: a mirrored part reaches back from
// its position, and one reaching into the view from just past its edge is drawn.
TEST_F(SpriteDrawGlTest, MirroredGeneralDrawsCullByTheQuadTheyDraw) {
  CSprite* s = Sprite_Data(0);
  struct Case {
    float x, y, xscale, yscale;
    int32_t left, top;  // the drawn quad's top-left pixel
  };
  // The 4 x 2 part, mirrored, drawn with its position past the right or bottom edge of the view.
  for (const Case& c : {Case{34, 10, -1, 1, 30, 10}, Case{10, 33, 1, -1, 10, 31}, Case{34, 33, -1, -1, 30, 31},
                        Case{36, 10, -2, -2, 28, 6}}) {
    SCOPED_TRACE(testing::Message() << "at " << c.x << ", " << c.y << " scaled " << c.xscale << ", " << c.yscale);
    GR_SetCullBounds(0, 0, 31, 31);
    Clear();
    s->DrawGeneral(0, 0, 0, 4, 2, c.x, c.y, c.xscale, c.yscale, 0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 1);
    const int32_t w = static_cast<int32_t>(std::fabs(4 * c.xscale)), h = static_cast<int32_t>(std::fabs(2 * c.yscale));
    Expect([&](int32_t x, int32_t y) {
      if (x < c.left || x >= c.left + w || y < c.top || y >= c.top + h) return kBlack;
      const int32_t u = (c.xscale < 0 ? c.left + w - 1 - x : x - c.left) * 4 / w;
      const int32_t v = (c.yscale < 0 ? c.top + h - 1 - y : y - c.top) * 2 / h;
      return Block(u, v);
    });
  }
  GR_ResetCullBounds();
}

// An orthographic d3d projection shows what it was given, not the view: while its flag is up no
// form of sprite drawing culls against the view.
TEST_F(SpriteDrawGlTest, OrthographicD3dProjectionStopsCulling) {
  CSprite* s = Sprite_Data(1);
  const std::pair<const char*, std::function<void()>> draws[] = {
      {"Draw", [s] { s->Draw(0, 4, 4, 1, 1, 0, 0xFFFFFF, 1); }},
      {"DrawSimple", [s] { s->DrawSimple(0, 4, 4); }},
      {"DrawGeneral",
       [s] { s->DrawGeneral(0, 0, 0, 1, 1, 4, 4, 1, 1, 0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 1); }},
  };
  for (const auto& [name, draw] : draws) {
    for (const bool off : {false, true}) {
      SCOPED_TRACE(std::string(name) + (off ? " with the flag" : " without"));
      GR_SetCullBounds(104, 0, 135, 31);  // the view lies 100 pixels to the right
      GR_NoSpriteCulling = off;
      Clear();
      draw();
      EXPECT_EQ(gputest::Pixel(Screen(), kSize, 4, 4) != kBlack, off);
    }
  }
  GR_NoSpriteCulling = false;
}

TEST_F(SpriteDrawGlTest, FailedDrawsAreReportedAndEmptySpritesDrawNothing) {
  consoles_.Clear();
  CSprite empty;
  empty.name = "spr_empty";
  empty.Draw(0, 4, 4, 1, 1, 0, 0xFFFFFF, 1);
  empty.DrawSimple(0, 4, 4);
  empty.DrawStretched(0, 4, 4, 8, 8, 0xFFFFFF, 1);
  EXPECT_EQ(consoles_.Debug(), "");
  TexturePageItem stale{0, 0, 1, 1, 0, 0, 1, 1, 1, 1, 999};
  CSprite broken;
  broken.name = "spr_broken";
  broken.frameCount = 1;
  broken.pageItems = {&stale};
  broken.Draw(0, 4, 4, 1, 1, 0, 0xFFFFFF, 1);
  EXPECT_EQ(consoles_.Debug(), "Error attempting to draw sprite spr_broken\n");
  broken.pageItems.clear();
  broken.name = nullptr;
  empty.name = nullptr;
}

}  // namespace sprite_draw_gl_test

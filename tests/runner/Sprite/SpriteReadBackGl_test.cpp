// Frames of data-file sprites read back from their texture page on the GL back end (SDL's
// offscreen driver): whole, trimmed and half-size page items; duplicates that own the frames
// read back and draw exactly as their source; the automatic box taken from read-back pixels;
// damaged items that read back only what lies on the page and in the frame.
// Without a device nothing is read and a duplicate keeps sharing the file's items.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "host/gpu/Device.h"
#include "runner/Graphics/CullBounds.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics/TexturePage.h"
#include "runner/Graphics_API/Bitmap.h"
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

namespace sprite_read_back_gl_test {

constexpr int kSize = 32;
constexpr int kPageWidth = 16;
constexpr int kPageHeight = 8;
constexpr uint32_t kBlack = 0xFF000000u;

enum : int32_t { kFull = 0, kTrimmed = 1, kHalf = 2, kClearEdges = 3 };

// A 16 x 8 page of numbered opaque pixels except the 4 x 4 block at (12, 0), which is clear but
// for its centre 2 x 2. Sprites: kFull, two 4 x 2 frames side by side at (0, 0); kTrimmed, a
// 6 x 4 frame whose 3 x 2 visible part sits at (2, 1) of the frame and at (8, 0) of the page;
// kHalf, an 8 x 4 frame stored on the page at half size (4 x 2 at (0, 4)); kClearEdges, the
// 4 x 4 block at (12, 0).
std::vector<uint32_t> Page() {
  std::vector<uint32_t> px = texfix::Numbered(kPageWidth, kPageHeight);
  for (int y = 0; y < 4; ++y) {
    for (int x = 12; x < 16; ++x) {
      const bool centre = (x == 13 || x == 14) && (y == 1 || y == 2);
      if (!centre) px[static_cast<size_t>(y * kPageWidth + x)] &= 0x00FFFFFFu;
    }
  }
  return px;
}

sprfix::SpriteFile File(const std::vector<uint32_t>& page) {
  sprfix::SpriteFile file;
  file.pages = {{0, 0, datafile::RawImage(kPageWidth, kPageHeight, page)}};
  // {source x, y, w, h, target x, y, w, h, bounding w, h, page}
  file.items = {{0, 0, 4, 2, 0, 0, 4, 2, 4, 2, 0},   {4, 0, 4, 2, 0, 0, 4, 2, 4, 2, 0},
                {8, 0, 3, 2, 2, 1, 3, 2, 6, 4, 0},   {0, 4, 4, 2, 0, 0, 8, 4, 8, 4, 0},
                {12, 0, 4, 4, 0, 0, 4, 4, 4, 4, 0}};
  file.sprites = {sprfix::Strip("spr_full", 4, 2, 0, 2), sprfix::Strip("spr_trimmed", 6, 4, 2, 1, 1, 1),
                  sprfix::Strip("spr_half", 8, 4, 3, 1), sprfix::Strip("spr_clear_edges", 4, 4, 4, 1)};
  return file;
}

class SpriteReadBackGlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!screen_.Open(kSize, &why)) GTEST_SKIP() << why;
    page_ = Page();
    file_ = File(page_);
    ASSERT_TRUE(file_.Build());
    ASSERT_TRUE(file_.Load());
  }
  void TearDown() override {
    screen_.Close();
  }

  uint32_t PagePixel(int32_t x, int32_t y) const { return page_[static_cast<size_t>(y * kPageWidth + x)]; }
  // The screen after drawing the sprite's frame 0 at (8, 8), scaled.
  std::vector<uint8_t> Drawn(int32_t sprite, float scale) {
    screen_.Clear(kBlack);
    Sprite_Data(sprite)->Draw(0, 8, 8, scale, scale, 0, 0xFFFFFF, 1);
    return screen_.Pixels();
  }

  disptest::GlDrawingScreen screen_;
  sprfix::SpriteFile file_;
  std::vector<uint32_t> page_;
};

TEST_F(SpriteReadBackGlTest, FramesComeBackFromThePageAtTheirPlaceInTheFrame) {
  struct Case {
    int32_t sprite;
    int32_t width, height;  // of the frame bitmaps read back
    int32_t sourceX, sourceY, sourceWidth, sourceHeight;
    int32_t at, down;  // where the page rectangle lands in the bitmap
  };
  for (const Case& c : {Case{kFull, 4, 2, 0, 0, 4, 2, 0, 0}, Case{kTrimmed, 6, 4, 8, 0, 3, 2, 2, 1},
                        Case{kHalf, 4, 2, 0, 4, 4, 2, 0, 0}}) {
    SCOPED_TRACE(c.sprite);
    CSprite* s = Sprite_Data(c.sprite);
    ASSERT_TRUE(s->bitmaps.empty());
    ASSERT_TRUE(s->ReadBackFrames());
    ASSERT_EQ(s->bitmaps.size(), static_cast<size_t>(s->frameCount));
    const CBitmap32* b = s->bitmaps[0];
    ASSERT_EQ(b->width, c.width);
    ASSERT_EQ(b->height, c.height);
    for (int32_t y = 0; y < c.height; ++y) {
      for (int32_t x = 0; x < c.width; ++x) {
        const int32_t u = x - c.at, v = y - c.down;
        const bool inside = u >= 0 && v >= 0 && u < c.sourceWidth && v < c.sourceHeight;
        const uint32_t want = inside ? PagePixel(c.sourceX + u, c.sourceY + v) : 0u;
        ASSERT_EQ(b->pixels[y * c.width + x], want) << x << "," << y;
      }
    }
    EXPECT_TRUE(s->DrawsFromFileItems()) << "reading back does not change what the sprite draws from";
  }
  // The second frame of the strip is the page's next 4 x 2 block.
  EXPECT_EQ(Sprite_Data(kFull)->bitmaps[1]->pixels[0], PagePixel(4, 0));
}

TEST_F(SpriteReadBackGlTest, DuplicatesOwnTheirFramesAndDrawAsTheSource) {
  for (int32_t sprite : {kFull, kTrimmed, kHalf}) {
    SCOPED_TRACE(sprite);
    const int32_t copy = Sprite_Duplicate(sprite);
    ASSERT_GE(copy, 0);
    const CSprite* c = Sprite_Data(copy);
    const CSprite* source = Sprite_Data(sprite);
    EXPECT_TRUE(c->HoldsOwnFrames());
    ASSERT_EQ(c->bitmaps.size(), static_cast<size_t>(source->frameCount));
    ASSERT_EQ(c->pageItems.size(), static_cast<size_t>(source->frameCount));
    // Each own item draws at the size of the source's frame.
    EXPECT_EQ(c->pageItems[0]->boundingWidth, source->pageItems[0]->boundingWidth);
    EXPECT_EQ(c->pageItems[0]->boundingHeight, source->pageItems[0]->boundingHeight);
    EXPECT_EQ(c->pageItems[0]->targetWidth, source->pageItems[0]->boundingWidth);
    EXPECT_EQ(c->width, source->width);
    EXPECT_EQ(c->xOrigin, source->xOrigin);
    EXPECT_EQ(Drawn(copy, 1), Drawn(sprite, 1));
    EXPECT_EQ(Drawn(copy, 2), Drawn(sprite, 2));
  }
  // The half-size frame: a 4 x 2 bitmap drawn over 8 x 4 pixels.
  const CSprite* half = Sprite_Data(Sprite_Number() - 1);
  EXPECT_EQ(half->bitmaps[0]->width, 4);
  EXPECT_EQ(half->pageItems[0]->sourceWidth, 4);
  EXPECT_EQ(half->pageItems[0]->targetWidth, 8);
  EXPECT_EQ(half->pageItems[0]->targetHeight, 4);
}

// A source whose frames were read back already (its automatic box needed the pixels) still
// draws from the file's items: its duplicate owns frames of its own all the same.
TEST_F(SpriteReadBackGlTest, ADuplicateOfASourceWithReadBackFramesOwnsItsFrames) {
  for (int32_t sprite : {kFull, kHalf}) {
    SCOPED_TRACE(sprite);
    CSprite* source = Sprite_Data(sprite);
    source->SetBBoxMode(1);
    source->SetBBoxMode(0);
    ASSERT_FALSE(source->bitmaps.empty()) << "the box read the frames back";
    ASSERT_TRUE(source->DrawsFromFileItems());
    const int32_t copy = Sprite_Duplicate(sprite);
    ASSERT_GE(copy, 0);
    const CSprite* c = Sprite_Data(copy);
    source = Sprite_Data(sprite);
    EXPECT_TRUE(c->HoldsOwnFrames());
    ASSERT_EQ(c->pageItems.size(), static_cast<size_t>(source->frameCount));
    EXPECT_NE(c->pageItems[0], source->pageItems[0]);
    EXPECT_EQ(c->pageItems[0]->targetWidth, source->pageItems[0]->boundingWidth);
    EXPECT_EQ(Drawn(copy, 1), Drawn(sprite, 1));
    EXPECT_EQ(Drawn(copy, 2), Drawn(sprite, 2));
  }
}

TEST_F(SpriteReadBackGlTest, TheAutomaticBoxOfAFileSpriteComesFromItsReadBackPixels) {
  CSprite* s = Sprite_Data(kClearEdges);
  EXPECT_EQ(s->bbox.right, 3);
  s->SetBBoxMode(1);
  s->SetBBoxMode(0);
  EXPECT_EQ(s->bbox.left, 1);
  EXPECT_EQ(s->bbox.top, 1);
  EXPECT_EQ(s->bbox.right, 2);
  EXPECT_EQ(s->bbox.bottom, 2);
}

// An item's numbers come from the data file and may be anything: placed past the frame's edges,
// partly or wholly off its page, drawn smaller than stored, or bounded smaller than its source.
// Each frame pixel read back is the page pixel the item puts there, or clear; nothing is read or
// written outside the page or the frame.
TEST_F(SpriteReadBackGlTest, DamagedItemsReadBackOnlyWhatLiesOnThePageAndInTheFrame) {
  struct Case {
    const char* what;
    int16_t sx, sy, sw, sh, tx, ty, tw, th, bw, bh;
    bool reads;
  };
  const Case cases[] = {
      {"past the right and bottom", 0, 0, 4, 2, 3, 1, 4, 2, 4, 2, true},
      {"before the left and top", 0, 0, 4, 2, -3, -1, 4, 2, 4, 2, true},
      {"wholly past the frame", 0, 0, 4, 2, 30000, 30000, 4, 2, 4, 2, true},
      {"far before the frame", 0, 0, 4, 2, -32768, -32768, 4, 2, 4, 2, true},
      {"partly off the page", 14, 6, 4, 4, 0, 0, 4, 4, 4, 4, true},
      {"before the page", -2, -1, 4, 2, 0, 0, 4, 2, 4, 2, true},
      {"drawn smaller than stored", 0, 0, 4, 2, 0, 0, 1, 1, 4, 2, true},
      {"bounded smaller than its source", 0, 0, 4, 2, 0, 0, 4, 2, 2, 1, true},
      {"stored at a scale past its bounds", 0, 0, 1, 1, 0, 0, 32767, 1, 4, 2, false},
      {"wholly off the page", 100, 100, 4, 2, 0, 0, 4, 2, 4, 2, false},
      {"no source", 0, 0, 0, 2, 0, 0, 4, 2, 4, 2, false},
  };
  CSprite* s = Sprite_Data(kFull);
  TexturePageItem* item = s->pageItems[0];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    item->sourceX = c.sx;
    item->sourceY = c.sy;
    item->sourceWidth = c.sw;
    item->sourceHeight = c.sh;
    item->targetX = c.tx;
    item->targetY = c.ty;
    item->targetWidth = c.tw;
    item->targetHeight = c.th;
    item->boundingWidth = c.bw;
    item->boundingHeight = c.bh;
    ASSERT_EQ(s->ReadBackFrames(), c.reads);
    if (!c.reads) continue;
    const int32_t k = c.sw > 0 ? std::max(c.tw / c.sw, 1) : 1;
    const CBitmap32* b = s->bitmaps[0];
    ASSERT_EQ(b->width, c.bw / k);
    ASSERT_EQ(b->height, c.bh / k);
    for (int32_t y = 0; y < b->height; ++y) {
      for (int32_t x = 0; x < b->width; ++x) {
        const int32_t u = x - c.tx / k, v = y - c.ty / k;
        const int32_t px = c.sx + u, py = c.sy + v;
        const bool shown = u >= 0 && v >= 0 && u < c.sw && v < c.sh && px >= 0 && py >= 0 && px < kPageWidth &&
                           py < kPageHeight;
        ASSERT_EQ(b->pixels[y * b->width + x], shown ? PagePixel(px, py) : 0u) << x << "," << y;
      }
    }
    EXPECT_TRUE(s->DrawsFromFileItems());
  }
}

// No device: nothing can be read, and a duplicate keeps drawing from the file's items.
TEST(SpriteReadBack, WithoutADeviceADuplicateSharesTheFileItems) {
  Texture_FreeTable();
  TexturePages_Reset();
  Sprite_FreeTable();
  sprfix::SpriteFile file = File(Page());
  ASSERT_TRUE(file.Build());
  ASSERT_TRUE(file.Load());
  EXPECT_FALSE(Sprite_Data(kFull)->ReadBackFrames());
  EXPECT_TRUE(Sprite_Data(kFull)->bitmaps.empty());
  const int32_t copy = Sprite_Duplicate(kFull);
  ASSERT_GE(copy, 0);
  EXPECT_TRUE(Sprite_Data(copy)->bitmaps.empty());
  EXPECT_TRUE(Sprite_Data(copy)->DrawsFromFileItems());
  EXPECT_EQ(Sprite_Data(copy)->pageItems, Sprite_Data(kFull)->pageItems);
  // The automatic box keeps what it had when the pixels cannot be read.
  CSprite* clear = Sprite_Data(kClearEdges);
  clear->SetBBoxMode(1);
  clear->SetBBoxMode(0);
  EXPECT_EQ(clear->bbox.right, 3);
  EXPECT_EQ(clear->bbox.left, 0);
  Sprite_FreeAll();
  TexturePages_Reset();
  Texture_FreeAll();
  g_GameFile.secondGeneration = false;
}

}  // namespace sprite_read_back_gl_test

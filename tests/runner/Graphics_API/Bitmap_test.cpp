// TBitmap's BMP loading, BitmapLoader frames and CBitmap32's conversions and edits.
#include "runner/Graphics_API/Bitmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace bitmap_test {

// Stores x low byte first, so 54 becomes 36 00 00 00 in hex whatever the host's byte order. The
// vector must already hold at + 4 bytes, because operator[] neither grows it nor checks.
void Put32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
  for (int k = 0; k < 4; ++k) v[at + static_cast<size_t>(k)] = static_cast<uint8_t>(x >> (8 * k));
}

// A BMP file: 14-byte file header, 40-byte information header, palette, rows bottom-up.
std::vector<uint8_t> Bmp(int32_t w, int32_t h, int bits, const std::vector<uint8_t>& palette,
                         const std::vector<uint8_t>& rowsBottomUp) {
  // Where the pixel rows start: 54 with no palette, 62 with the two four-byte entries of the 8-bit
  // test.
  const uint32_t offset = 54 + static_cast<uint32_t>(palette.size());
  // The vector starts zeroed, so header fields not written below read as 0.
  std::vector<uint8_t> v(54);
  v.insert(v.end(), palette.begin(), palette.end());
  v[0] = 'B';
  v[1] = 'M';
  // Size of the whole file: 54 + 24 = 78 for the 3 x 2 image at 24 bits. The damaged cases change
  // the vector afterwards and leave this field as it was.
  Put32(v, 2, offset + static_cast<uint32_t>(rowsBottomUp.size()));
  Put32(v, 10, offset);
  Put32(v, 14, 40);
  Put32(v, 18, static_cast<uint32_t>(w));
  // The cast keeps the bit pattern of a negative height, which in a BMP header is a signed field.
  Put32(v, 22, static_cast<uint32_t>(h));
  v[26] = 1;
  // Only the low byte of the 16-bit bit count is written, so bits must stay below 256.
  v[28] = static_cast<uint8_t>(bits);
  v.insert(v.end(), rowsBottomUp.begin(), rowsBottomUp.end());
  return v;
}

TEST(TBitmapTest, A24BitBmpLoadsWithUnpaddedPitchTopDown) {
  // Rows of 9 bytes padded to 12 in the file; the bottom row comes first.
  const std::vector<uint8_t> rows = {
      1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0,  // bottom row
      11, 12, 13, 14, 15, 16, 17, 18, 19, 0, 0, 0,  // top row
  };
  const std::vector<uint8_t> file = Bmp(3, 2, 24, {}, rows);
  TBitmap b;
  b.LoadFromStream(file.data(), file.size());
  ASSERT_NE(b.pixels, nullptr);
  EXPECT_EQ(b.GetFormat(), 6);
  EXPECT_EQ(b.pitch, 9);
  EXPECT_EQ(b.GetWidth(), 3);
  EXPECT_EQ(b.GetHeight(), 2);
  // The 2 x 9 bytes come out with the top row first and the three padding bytes of each file row
  // gone.
  EXPECT_EQ(std::vector<uint8_t>(b.pixels, b.pixels + 18),
            (std::vector<uint8_t>{11, 12, 13, 14, 15, 16, 17, 18, 19, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  std::unique_ptr<CBitmap32> c(CBitmap32::FromTBitmap(b, false, false));
  ASSERT_TRUE(c->valid);
  EXPECT_EQ(c->pixels[0], 0xFF0D0C0Bu);  // blue 11 in the low byte
  // Pixel 5 is the last of the bottom row, bytes 7, 8, 9. The source has no alpha, so the
  // conversion fills in 0xFF.
  EXPECT_EQ(c->pixels[5], 0xFF090807u);
}

TEST(TBitmapTest, EightBitPixelsGoThroughThePalette) {
  const std::vector<uint8_t> palette = {10, 20, 30, 0, 40, 50, 60, 0};  // blue, green, red, unused
  const std::vector<uint8_t> rows = {1, 0, 0, 0, 0, 1, 0, 0};  // 2 x 2, rows padded to 4
  const std::vector<uint8_t> file = Bmp(2, 2, 8, palette, rows);
  TBitmap b;
  b.LoadFromStream(file.data(), file.size());
  ASSERT_NE(b.pixels, nullptr);
  EXPECT_EQ(b.GetFormat(), 7);
  EXPECT_EQ(b.pitch, 8);
  // The file's second row, indices 0 and 1, comes first, then 1 and 0. Alpha is 255 although the
  // fourth byte of each palette entry is 0, and four bytes per pixel give the pitch of 8.
  const uint8_t want[16] = {10, 20, 30, 255, 40, 50, 60, 255, 40, 50, 60, 255, 10, 20, 30, 255};
  EXPECT_EQ(std::memcmp(b.pixels, want, 16), 0);
}

TEST(TBitmapTest, DamagedStreamsLeaveNoPixels) {
  const std::vector<uint8_t> rows(24, 0);
  std::vector<uint8_t> tooShort = Bmp(3, 2, 24, {}, rows);
  // Leaves 68 of 78 bytes: the header is whole, but only 14 of the 24 pixel bytes remain.
  tooShort.erase(tooShort.end() - 10, tooShort.end());
  std::vector<uint8_t> huge = Bmp(3, 2, 24, {}, rows);
  // Claims a width of 20000 while the file still carries 24 bytes of rows.
  Put32(huge, 18, 20000);
  std::vector<uint8_t> negative = Bmp(3, 2, 24, {}, rows);
  Put32(negative, 22, static_cast<uint32_t>(-2));
  std::vector<uint8_t> offsetPastEnd = Bmp(3, 2, 24, {}, rows);
  Put32(offsetPastEnd, 10, 0x7FFFFFFF);
  // Five bytes end before the first header field, so the size has to be checked before any field
  // is read.
  const std::vector<uint8_t> notBm = {'P', 'K', 1, 2, 3};
  // A bit count with no format of its own reads as 32-bit rows, which 10 bytes cannot hold.
  std::vector<uint8_t> oddBits = Bmp(3, 2, 24, {}, std::vector<uint8_t>(10, 7));
  oddBits[28] = 2;
  const std::vector<uint8_t>* cases[] = {&tooShort, &huge, &negative, &offsetPastEnd, &notBm, &oddBits};
  for (const auto* c : cases) {
    TBitmap b;
    b.LoadFromStream(c->data(), c->size());
    EXPECT_EQ(b.pixels, nullptr);
    // A failed conversion still returns an object, so callers must test valid and not the pointer.
    std::unique_ptr<CBitmap32> conv(CBitmap32::FromTBitmapAnyFormat(b, false, false));
    EXPECT_FALSE(conv->valid);
  }
}

TEST(TBitmapTest, LockMakesABlockAndLoaderFramesCopyIt) {
  TBitmap b;
  EXPECT_EQ(b.changeCounter, -1);
  b.SetWidth(2);
  b.SetHeight(3);
  uint8_t* row = nullptr;
  int32_t pitch = 0;
  uint8_t* px = b.Lock(1, &row, &pitch);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(pitch, 8);
  EXPECT_EQ(row, px + 8);
  EXPECT_EQ(b.changeCounter, 1);
  const uint32_t frame[2] = {0x11223344u, 0x55667788u};
  BitmapLoader loader(reinterpret_cast<const uint8_t*>(frame), 2, 1);
  EXPECT_EQ(loader.GetFrameCount(), 1);
  // Frame indices start at 0, so with one frame index 1 is already past the end and gives null.
  EXPECT_EQ(loader.CreateBitmap(1), nullptr);
  std::unique_ptr<TBitmap> t(loader.CreateBitmap(0));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->GetWidth(), 2);
  EXPECT_EQ(std::memcmp(t->pixels, frame, 8), 0);
  TBitmap copy;
  copy.CopyFrom(*t);
  EXPECT_EQ(copy.GetFormat(), 7);
  EXPECT_EQ(std::memcmp(copy.pixels, frame, 8), 0);
}

TEST(CBitmap32Test, SizesBelowOneBecomeOne) {
  CBitmap32 b(0, 5, 0x0000FF);
  EXPECT_EQ(b.GetWidth(), 1);
  EXPECT_EQ(b.GetHeight(), 5);
  EXPECT_EQ(b.pixels[4], 0xFF0000FFu);  // red given low, stored low (bytes red, green, blue, alpha)
}

TEST(CBitmap32Test, RemoveBackgroundClearsTheColourAndBleedsNeighbours) {
  const uint32_t M = 0xFFFF00FFu, G = 0xFF00FF00u;
  CBitmap32 b(3, 2, 0);
  // Top row M G M, bottom row M M M: every magenta pixel touches the green one, counting
  // diagonals.
  const uint32_t px[6] = {M, G, M, M, M, M};
  std::memcpy(b.pixels, px, sizeof px);
  b.RemoveBackground();
  // Every magenta pixel is clear; those touching the green one take its colour.
  EXPECT_EQ(b.pixels[0], 0x0000FF00u);
  EXPECT_EQ(b.pixels[1], G);
  EXPECT_EQ(b.pixels[2], 0x0000FF00u);
  EXPECT_EQ(b.pixels[4], 0x0000FF00u);
  // Below 0x01000000 means an alpha of 0, whatever colour was bled into the lower bytes.
  for (uint32_t p : {b.pixels[0], b.pixels[2], b.pixels[3], b.pixels[4], b.pixels[5]}) EXPECT_LT(p, 0x01000000u);
  b.SmoothEdges();
  // 0xFF - 5 x 0x20 = 0x5F, so the pixel ends as 0x5F00FF00. The step relies on RemoveBackground
  // having cleared the neighbours first.
  EXPECT_EQ(b.pixels[1], G - 0x20000000u * 5);  // five clear neighbours each take 0x20 of alpha
}

TEST(CBitmap32Test, OpaqueBoundsCropResizeAndAlpha) {
  CBitmap32 clear(4, 3, 0);
  // White with alpha 0: the bounds must follow alpha and not colour.
  std::fill_n(clear.pixels, 12, 0x00FFFFFFu);
  std::unique_ptr<BitmapRect> none(clear.GetOpaqueBounds());
  // With nothing opaque the rectangle comes back inverted, left 3 above right 0, which tells it
  // from a real one.
  EXPECT_EQ(none->left, 3);
  EXPECT_EQ(none->top, 2);
  EXPECT_EQ(none->right, 0);
  EXPECT_EQ(none->bottom, 0);
  clear.pixels[6] = 0xFF000000u;  // x 2, y 1
  std::unique_ptr<BitmapRect> one(clear.GetOpaqueBounds());
  // Right and bottom are inclusive: a single pixel has left equal to right.
  EXPECT_EQ((std::vector<int32_t>{one->left, one->top, one->right, one->bottom}), (std::vector<int32_t>{2, 1, 2, 1}));
  std::unique_ptr<CBitmap32> crop(CBitmap32::CopyRect(clear, 2, 1, 2, 2));
  EXPECT_TRUE(crop->valid);
  EXPECT_EQ(crop->pixels[0], 0xFF000000u);
  // Columns 3 and 4 of a four-wide image: a rectangle reaching past the edge is refused, not
  // clipped.
  std::unique_ptr<CBitmap32> outside(CBitmap32::CopyRect(clear, 3, 1, 2, 2));
  EXPECT_FALSE(outside->valid);
  CBitmap32 small(2, 1, 0);
  small.pixels[0] = 1;
  small.pixels[1] = 2;
  small.Resize(4, 2);
  // Each source pixel becomes a 2 x 2 block with no blending between 1 and 2.
  EXPECT_EQ((std::vector<uint32_t>(small.pixels, small.pixels + 8)), (std::vector<uint32_t>{1, 1, 2, 2, 1, 1, 2, 2}));
  CBitmap32 mask(1, 1, 0x303030);
  CBitmap32 target(1, 1, 0xFFFFFF);
  target.SetAlphaFrom(mask);
  EXPECT_EQ(target.pixels[0] >> 24, 0x30u);
}

TEST(CBitmap32Test, GradientsMergeTheTwoColours) {
  std::unique_ptr<CBitmap32> h(CBitmap32::CreateGradient(4, 1, 0x000000, 0x0000FF, 0));
  // t = x / 4: red 0, 63, 127, 191 (truncated), stored in bits 0-7.
  EXPECT_EQ(h->pixels[0], 0xFF000000u);
  // 255 x 1/4 = 63.75, cut to 63 or 0x3F. Dividing by the width and not by width - 1 means the
  // last pixel stops at 191, short of the second colour.
  EXPECT_EQ(h->pixels[1], 0xFF00003Fu);
  EXPECT_EQ(h->pixels[3], 0xFF0000BFu);
  std::unique_ptr<CBitmap32> e(CBitmap32::CreateGradient(5, 5, 0x000000, 0xFFFFFF, 3));
  EXPECT_EQ(e->pixels[0], 0xFF000000u);              // corner: outside every inset ellipse
  EXPECT_GT(e->pixels[12] & 0xFFu, e->pixels[11] & 0xFFu);  // brighter towards the centre
  std::unique_ptr<TBitmap> back(h->ToTBitmap());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(std::memcmp(back->pixels, h->pixels, 16), 0);
}

// The elliptical gradient as first written: every inset ring painted over the whole image in turn.
std::vector<uint32_t> EllipticalByRings(int32_t w, int32_t h, uint32_t c1, uint32_t c2) {
  // Filled with c1, which is what pixels outside every ellipse keep.
  CBitmap32 out(w, h, c1);
  const int32_t W = out.width, H = out.height;
  auto merge = [&](double t) {
    uint32_t r = 0;
    for (int k = 0; k < 3; ++k) {
      const double a = (c1 >> (8 * k)) & 255, b = (c2 >> (8 * k)) & 255;
      // The cast truncates. Rounding here would shift some channels by one and break the exact
      // comparison.
      r |= static_cast<uint32_t>(a * (1 - t) + b * t) << (8 * k);
    }
    return 0xFF000000u | r;
  };
  const double half = std::min(W, H) * 0.5;
  // Since k stays below half the smaller side, W - 2k and H - 2k are at least 1 and the radii
  // below never reach zero.
  for (int32_t k = 0; k < half; ++k) {
    const uint32_t v = merge(k / half);
    const double cx = (W - 1) * 0.5, cy = (H - 1) * 0.5;
    const double rx = (W - 2 * k) * 0.5, ry = (H - 2 * k) * 0.5;
    for (int32_t y = k; y < H - k; ++y) {
      for (int32_t x = k; x < W - k; ++x) {
        const double dx = (x - cx) / rx, dy = (y - cy) / ry;
        // Later rings overwrite earlier ones, so the innermost ring covering a pixel decides its
        // colour. For 5 x 5 from black to white, half is 2.5: the centre ends at k = 2 with 204,
        // its left neighbour at k = 1 with 102, and the corner, at 0.64 + 0.64 = 1.28, stays
        // black.
        if (dx * dx + dy * dy <= 1.0) out.pixels[static_cast<size_t>(y) * W + x] = v;
      }
    }
  }
  return std::vector<uint32_t>(out.pixels, out.pixels + static_cast<size_t>(W) * H);
}

TEST(CBitmap32Test, EllipticalGradientMatchesRingByRingPainting) {
  // Sizes mix odd and even, wide and tall, and single-pixel sides, where the centre falls on or
  // between pixels and the ring count changes.
  const struct {
    int32_t w, h;
    uint32_t c1, c2;
  } cases[] = {
      {1, 1, 0x000000, 0xFFFFFF},     {2, 1, 0x0000FF, 0xFF0000},     {1, 7, 0x123456, 0x654321},
      {5, 5, 0x000000, 0xFFFFFF},     {6, 6, 0xFFFFFF, 0x000000},     {7, 4, 0x00FF00, 0x0000FF},
      {4, 7, 0x00FF00, 0x0000FF},     {33, 10, 0xFF, 0xFF0000},       {10, 33, 0xFF, 0xFF0000},
      {64, 63, 0x102030, 0xF0E0D0},   {100, 37, 0x808080, 0x7F7F7F},  {37, 100, 0xABCDEF, 0x000001},
      {128, 128, 0x0000FF, 0xFF0000}, {255, 256, 0x000000, 0xFFFFFF}, {300, 41, 0xFFFFFF, 0x010203},
  };
  for (const auto& c : cases) {
    std::unique_ptr<CBitmap32> got(CBitmap32::CreateGradient(c.w, c.h, c.c1, c.c2, 3));
    // Asserted before the copy below, which reads as many pixels from got as want holds.
    ASSERT_EQ(got->width, c.w);
    ASSERT_EQ(got->height, c.h);
    const std::vector<uint32_t> want = EllipticalByRings(c.w, c.h, c.c1, c.c2);
    const std::vector<uint32_t> have(got->pixels, got->pixels + want.size());
    // Counting mismatches gives one message per case rather than one per pixel.
    size_t differ = 0;
    for (size_t i = 0; i < want.size(); ++i) differ += want[i] != have[i] ? 1 : 0;
    EXPECT_EQ(differ, 0u) << c.w << "x" << c.h << " colours " << std::hex << c.c1 << " " << c.c2;
  }
}

}  // namespace bitmap_test

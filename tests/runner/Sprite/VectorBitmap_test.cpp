// Bitmaps inside vector data older than page items: JPEG streams made by libjpeg (whole, and as
// a tables-only stream plus an abbreviated image), a zlib alpha plane made by zlib, PNG, GIF,
// colour-mapped and 32-bit blocks; damaged blocks give no texture and their fills are not drawn.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "runner/Graphics/DrawColour.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics_API/ImageDecode.h"
#include "runner/Sprite/CSprite.h"
#include "runner/Sprite/VectorSprite.h"
#include "testkit/ConsoleCapture.h"
#include "testkit/ReferenceImages.h"
#include "host/gpu/Objects.h"
#include "tests/runner/Graphics_API/BatchTestSupport.h"
#include "tests/runner/Sprite/VectorFixture.h"

namespace vector_bitmap_test {

std::vector<uint8_t> Deflate(const std::vector<uint8_t>& plain) {
  uLongf size = compressBound(static_cast<uLong>(plain.size()));
  std::vector<uint8_t> out(size);
  EXPECT_EQ(compress(out.data(), &size, plain.data(), static_cast<uLong>(plain.size())), Z_OK);
  out.resize(size);
  return out;
}

uint32_t Rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  return uint32_t{r} | uint32_t{g} << 8 | uint32_t{b} << 16 | uint32_t{a} << 24;
}

struct Decoded {
  bool ok = false;
  DecodedImage image;
  std::string error;
};

Decoded Decode(const VectorBitmapSource& src) {
  Decoded d;
  d.ok = Vector_DecodeBitmap(src, &d.image, &d.error);
  return d;
}

VectorBitmapSource Source(int32_t format, int32_t w, int32_t h, const std::vector<uint8_t>& image,
                          const std::vector<uint8_t>& second = {}, const std::vector<uint8_t>& third = {}) {
  VectorBitmapSource s;
  s.format = format;
  s.width = w;
  s.height = h;
  s.image = image.data();
  s.imageSize = image.size();
  s.second = second.data();
  s.secondSize = second.size();
  s.third = third.data();
  s.thirdSize = third.size();
  return s;
}

// Palette entries and 32-bit pixels are stored blue, green, red, alpha: bytes b0..b3 give the
// pixel b3 << 24 | b0 << 16 | b1 << 8 | b2, red in its low byte.
TEST(VectorBitmapTest, ColourMappedAnd32BitBlocks) {
  // 3 x 2 indices in rows padded to 4 bytes; entry 2 is past the palette.
  const std::vector<uint8_t> indices = {0, 1, 2, 9, 1, 1, 0, 9};
  const std::vector<uint8_t> palette = {10, 20, 30, 255, 40, 50, 60, 128};
  for (int32_t format : {5, 8}) {
    const std::vector<uint8_t> none;
    const Decoded d = Decode(Source(format, 3, 2, indices, none, palette));
    ASSERT_TRUE(d.ok) << format << d.error;
    ASSERT_EQ(d.image.width, 3);
    const std::vector<uint32_t> want = {Rgba(30, 20, 10, 255), Rgba(60, 50, 40, 128), 0,
                                        Rgba(60, 50, 40, 128), Rgba(60, 50, 40, 128), Rgba(30, 20, 10, 255)};
    EXPECT_EQ(d.image.pixels, want) << format;
  }
  const std::vector<uint8_t> pixels = {1, 2, 3, 4, 5, 6, 7, 8};
  for (int32_t format : {6, 7, 9}) {
    const Decoded d = Decode(Source(format, 2, 1, pixels));
    ASSERT_TRUE(d.ok) << format << d.error;
    EXPECT_EQ(d.image.pixels, (std::vector<uint32_t>{Rgba(3, 2, 1, 4), Rgba(7, 6, 5, 8)})) << format;
  }
}

TEST(VectorBitmapTest, DamagedOrUnknownBlocksAreRefused) {
  const std::vector<uint8_t> few = {0, 1, 2};
  const std::vector<uint8_t> none;
  struct Case {
    const char* name;
    VectorBitmapSource src;
    const char* error;
  };
  const Case cases[] = {
      {"palette rows short", Source(5, 3, 2, few, none, few), "vector bitmap pixels run past the data"},
      {"pixels short", Source(6, 1, 1, few), "vector bitmap pixels run past the data"},
      // The largest size claimed by a few bytes: refused before a gigabyte is taken for it.
      {"palette rows of the largest size short", Source(8, 16384, 16384, few, none, few),
       "vector bitmap pixels run past the data"},
      {"pixels of the largest size short", Source(9, 16384, 16384, few), "vector bitmap pixels run past the data"},
      {"no width", Source(9, 0, 1, few), "vector bitmap size is not valid"},
      {"huge", Source(6, 1 << 20, 1 << 20, few), "vector bitmap size is not valid"},
      {"format 10", Source(10, 1, 1, few), "vector bitmap format is not known"},
      {"not a JPEG", Source(1, 1, 1, few), "vector bitmap is not a JPEG image"},
  };
  for (const Case& c : cases) {
    const Decoded d = Decode(c.src);
    EXPECT_FALSE(d.ok) << c.name;
    EXPECT_EQ(d.error, c.error) << c.name;
    EXPECT_EQ(d.image.pixels.capacity(), 0u) << c.name << ": nothing is taken for a refused bitmap";
  }
}

TEST(VectorBitmapTest, JpegWholeWithSharedTablesAndWithAnAlphaPlane) {
  ConsoleCapture console;
  const std::vector<uint8_t> whole = testkit::EncodeJpeg(8, 8, 1, std::vector<uint8_t>(64, 200));
  Decoded d = Decode(Source(1, 8, 8, whole));
  ASSERT_TRUE(d.ok) << d.error;
  EXPECT_EQ(d.image.pixels[0], Rgba(200, 200, 200, 255));
  // A stray end-and-start marker pair before the image is passed over.
  const uint8_t pair[4] = {0xFF, 0xD9, 0xFF, 0xD8};
  std::vector<uint8_t> stray(4 + whole.size());
  std::memcpy(stray.data(), pair, 4);
  std::memcpy(stray.data() + 4, whole.data(), whole.size());
  EXPECT_TRUE(Decode(Source(1, 8, 8, stray)).ok);

  std::vector<uint8_t> tables;
  const std::vector<uint8_t> abbreviated = testkit::EncodeJpeg(8, 8, 1, std::vector<uint8_t>(64, 90), &tables);
  EXPECT_FALSE(Decode(Source(1, 8, 8, abbreviated)).ok) << "no tables of its own";
  VectorBitmapSource src = Source(0, 8, 8, abbreviated);
  src.tables = tables.data();
  src.tablesSize = tables.size();
  d = Decode(src);
  ASSERT_TRUE(d.ok) << d.error;
  EXPECT_EQ(d.image.pixels[63], Rgba(90, 90, 90, 255));
  // Without tables format 0 reads as format 1.
  EXPECT_TRUE(Decode(Source(0, 8, 8, whole)).ok);

  std::vector<uint8_t> alpha(64);
  for (size_t i = 0; i < alpha.size(); ++i) alpha[i] = static_cast<uint8_t>(i * 4);
  d = Decode(Source(2, 8, 8, whole, Deflate(alpha)));
  ASSERT_TRUE(d.ok) << d.error;
  EXPECT_EQ(d.image.pixels[0], Rgba(200, 200, 200, 0));
  EXPECT_EQ(d.image.pixels[63], Rgba(200, 200, 200, 252));
  // An alpha plane smaller than the image, or not a zlib stream, is refused.
  for (const std::vector<uint8_t>& bad : {Deflate(std::vector<uint8_t>(10, 7)), std::vector<uint8_t>{1, 2, 3}}) {
    d = Decode(Source(2, 8, 8, whole, bad));
    EXPECT_FALSE(d.ok);
    EXPECT_EQ(d.error, "vector bitmap alpha does not cover the image");
  }
  // Short by less than the room its inflation grew: the plane's capacity is not its length.
  const std::vector<uint8_t> wide = testkit::EncodeJpeg(160, 128, 1, std::vector<uint8_t>(160 * 128, 200));
  d = Decode(Source(2, 160, 128, wide, Deflate(std::vector<uint8_t>(20000, 9))));
  EXPECT_FALSE(d.ok);
  EXPECT_EQ(d.error, "vector bitmap alpha does not cover the image");
  d = Decode(Source(2, 160, 128, wide, Deflate(std::vector<uint8_t>(160 * 128, 9))));
  ASSERT_TRUE(d.ok) << d.error;
  EXPECT_EQ(d.image.pixels.back(), Rgba(200, 200, 200, 9));
}

TEST(VectorBitmapTest, PngAndGif) {
  std::vector<uint8_t> png;
  const uint32_t px[2] = {Rgba(1, 2, 3, 4), Rgba(250, 251, 252, 253)};
  ASSERT_TRUE(ImageEncode_PNG(px, 2, 1, &png));
  Decoded d = Decode(Source(3, 2, 1, png));
  ASSERT_TRUE(d.ok) << d.error;
  EXPECT_EQ(d.image.pixels, (std::vector<uint32_t>{px[0], px[1]}));
  // One red pixel: a two-entry global table, LZW minimum code size 2.
  const std::vector<uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0xFF, 0, 0, 0, 0, 0,
                                    ',', 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0, ';'};
  d = Decode(Source(4, 1, 1, gif));
  ASSERT_TRUE(d.ok) << d.error;
  EXPECT_EQ(d.image.pixels, (std::vector<uint32_t>{Rgba(255, 0, 0, 255)}));
}

// ---- through the parser and the renderer ----------------------------------------------------------

class VectorBitmapDrawTest : public batchtest::BatchTest {
 protected:
  void SetUp() override {
    BatchTest::SetUp();
    GR_Draw_InitDefaults();
    GR_SetSwfAntiAlias(false);
  }
  // A bitmap shape of id 3 (format, 2 x 2, its block) before a square filled with it.
  std::vector<uint8_t> Data(int32_t format, const std::vector<uint8_t>& block, int32_t kind = 0) {
    vecfix::Extra extra;
    extra.shapesBefore = 1;
    vecfix::Words& w = extra.before;
    w.I(2), w.I(3), w.I(format), w.I(2), w.I(2);
    w.I(static_cast<int32_t>(block.size())), w.I(0), w.I(0);
    w.Bytes(block);
    vecfix::Square s;
    s.bitmapFill = true;
    s.bitmapKind = kind;
    return vecfix::Data(s, {{1, 0, 0}}, extra);
  }
};

TEST_F(VectorBitmapDrawTest, DecodedBitmapsFillTexturedAndDamagedOnesAreNotDrawn) {
  CSprite s;
  std::vector<uint8_t> pixels(16);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 16);
  auto data = Data(6, pixels);
  ASSERT_TRUE(s.LoadVectorData(data.data(), data.size(), 0, 0, false));
  ASSERT_EQ(s.vector->shapes.size(), 2u);
  const int32_t texture = s.vector->shapes[0].texture;
  ASSERT_TRUE(Texture_Exists(texture));
  EXPECT_EQ(s.vector->shapes[1].groups[0].fills[0].bitmapShape, 0);
  s.DrawVectorFrame(0, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
  FlushVertexBatch();
  ASSERT_EQ(Rec().draws.size(), 1u);
  const host::gpu::DrawRecord& d = Rec().draws[0];
  EXPECT_EQ(d.stride, 24u);
  // The bitmap's own texture: its first pixel is the block's first four bytes, stored blue, green,
  // red, alpha, as red, green, blue, alpha.
  const auto* bound = static_cast<const host::gpu::Texture2D*>(d.textures[0]);
  ASSERT_NE(bound, nullptr);
  ASSERT_NE(bound->bytes_, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(bound->bytes_, bound->bytes_ + 4),
            (std::vector<uint8_t>{pixels[2], pixels[1], pixels[0], pixels[3]}));
  VertexTexColourPos v[6];
  std::memcpy(v, d.vertices.data(), sizeof v);
  EXPECT_FLOAT_EQ(v[1].u, 200) << "400 twips over a 2-pixel bitmap, repeating";
  EXPECT_FLOAT_EQ(v[2].v, 200);

  // A block too short for its pixels: no texture, the fill is skipped.
  Rec().Reset();
  CSprite bad;
  data = Data(6, std::vector<uint8_t>(5, 1));
  ASSERT_TRUE(bad.LoadVectorData(data.data(), data.size(), 0, 0, false));
  EXPECT_EQ(bad.vector->shapes[0].texture, -1);
  EXPECT_EQ(bad.frameCount, 1);
  bad.DrawVectorFrame(0, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
  FlushVertexBatch();
  EXPECT_TRUE(Rec().draws.empty());
}

// Data cut short after its bitmap was decoded: the sprite is left without shapes, and the bitmap's
// texture goes with them rather than staying in use for nothing.
// Textures still in use (freed slots stay counted by Texture_UsedCount).
int32_t VecBitmapLiveTextures() {
  int32_t live = 0;
  for (int32_t i = 0; i < Texture_UsedCount(); ++i) live += Texture_Exists(i) ? 1 : 0;
  return live;
}

TEST_F(VectorBitmapDrawTest, DataCutShortAfterItsBitmapFreesTheBitmapsTexture) {
  const int32_t before = VecBitmapLiveTextures();
  auto data = Data(6, std::vector<uint8_t>(16, 0x80));
  data.resize(data.size() - 8);
  {
    CSprite s;
    ASSERT_TRUE(s.LoadVectorData(data.data(), data.size(), 0, 0, false));
    EXPECT_EQ(s.frameCount, 0);
    ASSERT_NE(s.vector, nullptr);
    EXPECT_TRUE(s.vector->shapes.empty());
    EXPECT_EQ(VecBitmapLiveTextures(), before);
  }
  EXPECT_EQ(VecBitmapLiveTextures(), before);
}

}  // namespace vector_bitmap_test

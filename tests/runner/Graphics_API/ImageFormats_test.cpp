// The decoders against files made by the libraries' own encoders (libpng, libjpeg, giflib), the
// PNG cache with its downscaling, the box filter and the PNG file writer.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "runner/Graphics_API/ImageDecode.h"
#include "runner/Graphics_API/PngCache.h"
#include "runner/Support/Paths.h"
#include "testkit/ConsoleCapture.h"
#include "testkit/ReferenceImages.h"
#include "testkit/ScratchDir.h"

namespace image_formats_test {

// ---- reference encoders ------------------------------------------------------------------------

int AppendGif(GifFileType* gif, const GifByteType* data, int n) {
  // giflib hands back the pointer given to EGifOpen as UserData, here the output vector. Returning
  // n reports the whole block as written; a smaller count would count as a write error.
  auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
  out->insert(out->end(), data, data + n);
  return n;
}

// An 8-colour GIF of the indices given; transparent < 0 writes no graphic control block.
std::vector<uint8_t> EncodeGif(int width, int height, const std::vector<uint8_t>& indices, int transparent) {
  std::vector<uint8_t> out;
  int error = 0;
  // Output goes through AppendGif into out, so out has to outlive the GifFileType.
  GifFileType* gif = EGifOpen(&out, AppendGif, &error);
  GifColorType colours[8];
  // Colour i is (30i, 200 - 20i, 7i), which stays within a byte up to i = 7; index 5 is (150, 100,
  // 35). The GIF test computes its expected pixels from the same formula.
  for (int i = 0; i < 8; ++i)
    colours[i] = GifColorType{static_cast<GifByteType>(i * 30), static_cast<GifByteType>(200 - i * 20),
                              static_cast<GifByteType>(i * 7)};
  // giflib takes colour maps whose entry count is a power of two. The map made here belongs to
  // this function and is freed at the end.
  ColorMapObject* map = GifMakeMapObject(8, colours);
  // Has to come before the screen descriptor, because the version is part of the signature written
  // with it. Graphic control blocks belong to GIF89a.
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, width, height, 3, 0, map);
  if (transparent >= 0) {
    // The flag bit for transparency, a two-byte delay of 0, then the transparent index. The block
    // applies to the image that follows it, so it is written before the image descriptor.
    const GifByteType gce[4] = {1, 0, 0, static_cast<GifByteType>(transparent)};
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, gce);
  }
  // No local colour map: the image uses the global one. Rows are written top to bottom because
  // interlacing is off, and indices must hold width * height entries below 8.
  EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr);
  for (int y = 0; y < height; ++y)
    EGifPutLine(gif, const_cast<GifByteType*>(indices.data()) + static_cast<size_t>(y * width), width);
  // Closing writes the end of the file through AppendGif, so out is complete only after this call.
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
  return out;
}

// A 2 x 2 PNG of any colour type and depth, its samples given pixel by pixel (top row first).
struct SamplePng {
  // One of libpng's PNG_COLOR_TYPE_ values; it decides how many channels each entry of samples
  // must have.
  int colourType;
  // Bits per sample, 1 to 16. Samples are given at this depth, so a 4-bit grey runs from 0 to 15.
  int depth;
  // Four entries, one per pixel, each with one value per channel, or the palette index alone for a
  // palette image.
  std::vector<std::vector<uint16_t>> samples;
  std::vector<uint8_t> alphas;  // tRNS table of a palette image
  int key;                      // tRNS colour key of a grey or RGB image, every channel; -1 none
};

// The same colours as the first three pixels of the RGB cases. With a two-entry alpha table, entry
// 2 has no alpha of its own and has to come out opaque.
const std::vector<png_color> kSamplePalette = {{100, 100, 100}, {200, 50, 0}, {0, 128, 255}};

// The image of a case: gamma > 0 writes a gAMA chunk of that value.
testkit::PngImage SampleImage(const SamplePng& s, double gamma, bool interlaced) {
  // Filled by position: the two empty braces are the samples and the palette, which the lines
  // below fill in.
  testkit::PngImage png{s.colourType, 2, 2, {}, {}, s.alphas, s.depth, s.key, gamma, interlaced};
  // The encoder takes one flat run of samples, so the per-pixel lists are joined in order.
  for (const std::vector<uint16_t>& pixel : s.samples) {
    png.samples.insert(png.samples.end(), pixel.begin(), pixel.end());
  }
  if (s.colourType == PNG_COLOR_TYPE_PALETTE) png.palette = kSamplePalette;
  return png;
}

// ---- crafted headers ---------------------------------------------------------------------------

uint32_t Crc(const uint8_t* p, size_t n) {
  // The CRC-32 that PNG chunks carry, bit by bit: start from all ones, reflected polynomial,
  // complement at the end. The crafted chunks need a correct one, or a reader could reject them
  // for their CRC before it looks at the claimed size.
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) {
    c ^= p[i];
    // 0 - (c & 1) is all ones when the low bit is set and 0 otherwise, so the polynomial is
    // applied only for a set bit: c = 2 becomes 1, c = 1 becomes 0xEDB88320.
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}

// Appends x with its high byte first, as PNG stores integers: 20000 is 0x4E20 and goes out as 00
// 00 4E 20.
void PutBE(std::vector<uint8_t>& v, uint32_t x) {
  for (int k = 3; k >= 0; --k) v.push_back(static_cast<uint8_t>(x >> (8 * k)));
}

// Writes length, tag, data and CRC. The length counts the data alone while the CRC covers tag and
// data, hence the joined body. IHDR has 13 data bytes and takes 25 in the file.
void Chunk(std::vector<uint8_t>& v, const char* tag, const std::vector<uint8_t>& data) {
  PutBE(v, static_cast<uint32_t>(data.size()));
  std::vector<uint8_t> body(tag, tag + 4);
  body.insert(body.end(), data.begin(), data.end());
  v.insert(v.end(), body.begin(), body.end());
  PutBE(v, Crc(body.data(), body.size()));
}

// A PNG whose header claims width x height with a few bytes of image data.
std::vector<uint8_t> PngClaiming(uint32_t width, uint32_t height) {
  std::vector<uint8_t> v = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> ihdr;
  PutBE(ihdr, width);
  PutBE(ihdr, height);
  // Bit depth 8, colour type 6 (RGBA), then the standard compression and filter methods and no
  // interlacing. The header is valid in everything but the size it claims.
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
  Chunk(v, "IHDR", ihdr);
  // Nine bytes of image data. For 16000 x 16000 RGBA pixels about a gigabyte would have to come
  // out of them, far beyond what deflate can expand to.
  Chunk(v, "IDAT", {0x78, 0x9C, 0x63, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01});
  Chunk(v, "IEND", {});
  return v;
}

// Packs a pixel with red in the lowest byte, which on a little-endian machine gives the byte order
// R, G, B, A in memory. Rgba(10, 20, 30, 40) is 0x281E140A. Arguments must not exceed 255: nothing
// is masked, so a larger one would spill into the next channel.
uint32_t Rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | (g << 8) | (b << 16) | (a << 24); }

// ---- decoders ----------------------------------------------------------------------------------

TEST(ImageFormatsTest, GreyAndGreyAlphaPngsSpreadGreyOverRgb) {
  const testkit::PngImage grey{PNG_COLOR_TYPE_GRAY, 3, 1, {0, 128, 255}, {}, {}};
  DecodedImage img;
  std::string why;
  const std::vector<uint8_t> file = testkit::EncodePng(grey);
  ASSERT_TRUE(ImageDecode_Any(file.data(), file.size(), &img, &why)) << why;
  EXPECT_EQ(img.pixels,
            (std::vector<uint32_t>{Rgba(0, 0, 0, 255), Rgba(128, 128, 128, 255), Rgba(255, 255, 255, 255)}));
  // The samples are pairs of grey and alpha, so 10, 20 is grey 10 with alpha 20. Decoding into the
  // same img also checks that the earlier three pixels are replaced rather than added to.
  const testkit::PngImage greyAlpha{PNG_COLOR_TYPE_GRAY_ALPHA, 2, 1, {10, 20, 30, 40}, {}, {}};
  const std::vector<uint8_t> file2 = testkit::EncodePng(greyAlpha);
  ASSERT_TRUE(ImageDecode_Any(file2.data(), file2.size(), &img, &why)) << why;
  EXPECT_EQ(img.pixels, (std::vector<uint32_t>{Rgba(10, 10, 10, 20), Rgba(30, 30, 30, 40)}));
}

TEST(ImageFormatsTest, PalettePngsTakeTheirTransparencyAsAlpha) {
  testkit::PngImage spec{PNG_COLOR_TYPE_PALETTE, 4, 1, {0, 1, 2, 1}, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}}, {}};
  DecodedImage img;
  std::string why;
  std::vector<uint8_t> file = testkit::EncodePng(spec);
  ASSERT_TRUE(ImageDecode_PNG(file.data(), file.size(), &img, &why)) << why;
  // Without an alpha table every palette entry is opaque.
  EXPECT_EQ(img.pixels, (std::vector<uint32_t>{Rgba(255, 0, 0, 255), Rgba(0, 255, 0, 255), Rgba(0, 0, 255, 255),
                                               Rgba(0, 255, 0, 255)}));
  spec.alphas = {255, 0};  // entry 1 clear; entry 2 (past the table) stays opaque
  file = testkit::EncodePng(spec);
  ASSERT_TRUE(ImageDecode_PNG(file.data(), file.size(), &img, &why)) << why;
  // Pixels 1 and 3 both use entry 1, so both turn clear; pixel 2 uses entry 2.
  EXPECT_EQ(img.pixels[1] >> 24, 0u);
  EXPECT_EQ(img.pixels[2] >> 24, 255u);
  EXPECT_EQ(img.pixels[3] >> 24, 0u);
}

TEST(ImageFormatsTest, PngSamplesBecomeRgbaWithoutGammaOrColourKeys) {
  struct Case {
    const char* name;
    SamplePng png;
    std::vector<uint32_t> want;
  };
  // The expected pixels shared by the plain, keyed and 16-bit RGB cases: neither a colour key nor
  // the low byte of a 16-bit sample may change the result.
  const std::vector<uint32_t> rgb = {Rgba(100, 100, 100, 255), Rgba(200, 50, 0, 255), Rgba(0, 128, 255, 255),
                                     Rgba(7, 8, 9, 255)};
  const std::vector<uint32_t> grey = {Rgba(100, 100, 100, 255), Rgba(200, 200, 200, 255), Rgba(0, 0, 0, 255),
                                      Rgba(255, 255, 255, 255)};
  // The first pixel has 100 in every channel, so the key 100 of the keyed cases matches it
  // exactly. It still has to come out with alpha 255.
  const std::vector<std::vector<uint16_t>> rgbSamples = {{100, 100, 100}, {200, 50, 0}, {0, 128, 255}, {7, 8, 9}};
  const std::vector<std::vector<uint16_t>> greySamples = {{100}, {200}, {0}, {255}};
  // 16-bit samples keep their high byte: 0x64FF is 100, not 101.
  const std::vector<std::vector<uint16_t>> rgb16 = {
      {0x6464, 0x64FF, 0x6400}, {0xC8C8, 0x3201, 0x00FF}, {0x0000, 0x8080, 0xFFFF}, {0x0700, 0x08FF, 0x0980}};
  // Grey below 8 bits is stretched to the full range: at 4 bits a sample is multiplied by 17, so 6
  // gives 102 and 9 gives 153, and at 1 bit 1 gives 255. Palette indices are never stretched. The
  // keyed 16-bit RGB case replaces its first pixel by 0x6464 in all channels, since rgb16's own
  // differs in the low bytes and would not match the key.
  const Case cases[] = {
      {"RGB", {PNG_COLOR_TYPE_RGB, 8, rgbSamples, {}, -1}, rgb},
      {"RGB with a colour key", {PNG_COLOR_TYPE_RGB, 8, rgbSamples, {}, 100}, rgb},
      {"RGBA",
       {PNG_COLOR_TYPE_RGB_ALPHA, 8, {{100, 100, 100, 0}, {200, 50, 0, 128}, {0, 128, 255, 255}, {7, 8, 9, 10}}, {},
        -1},
       {Rgba(100, 100, 100, 0), Rgba(200, 50, 0, 128), Rgba(0, 128, 255, 255), Rgba(7, 8, 9, 10)}},
      {"grey", {PNG_COLOR_TYPE_GRAY, 8, greySamples, {}, -1}, grey},
      {"grey with a colour key", {PNG_COLOR_TYPE_GRAY, 8, greySamples, {}, 100}, grey},
      {"grey 1-bit", {PNG_COLOR_TYPE_GRAY, 1, {{1}, {0}, {0}, {1}}, {}, -1},
       {Rgba(255, 255, 255, 255), Rgba(0, 0, 0, 255), Rgba(0, 0, 0, 255), Rgba(255, 255, 255, 255)}},
      {"grey 4-bit with a colour key", {PNG_COLOR_TYPE_GRAY, 4, {{6}, {15}, {0}, {9}}, {}, 6},
       {Rgba(102, 102, 102, 255), Rgba(255, 255, 255, 255), Rgba(0, 0, 0, 255), Rgba(153, 153, 153, 255)}},
      {"grey with alpha", {PNG_COLOR_TYPE_GRAY_ALPHA, 8, {{100, 0}, {200, 128}, {0, 255}, {255, 7}}, {}, -1},
       {Rgba(100, 100, 100, 0), Rgba(200, 200, 200, 128), Rgba(0, 0, 0, 255), Rgba(255, 255, 255, 7)}},
      {"palette", {PNG_COLOR_TYPE_PALETTE, 8, {{0}, {1}, {2}, {1}}, {}, -1},
       {Rgba(100, 100, 100, 255), Rgba(200, 50, 0, 255), Rgba(0, 128, 255, 255), Rgba(200, 50, 0, 255)}},
      {"palette with transparency", {PNG_COLOR_TYPE_PALETTE, 8, {{0}, {1}, {2}, {1}}, {0, 128}, -1},
       {Rgba(100, 100, 100, 0), Rgba(200, 50, 0, 128), Rgba(0, 128, 255, 255), Rgba(200, 50, 0, 128)}},
      {"palette 2-bit with transparency", {PNG_COLOR_TYPE_PALETTE, 2, {{2}, {0}, {1}, {0}}, {0, 128}, -1},
       {Rgba(0, 128, 255, 255), Rgba(100, 100, 100, 0), Rgba(200, 50, 0, 128), Rgba(100, 100, 100, 0)}},
      {"RGB 16-bit", {PNG_COLOR_TYPE_RGB, 16, rgb16, {}, -1}, rgb},
      {"RGB 16-bit with a colour key",
       {PNG_COLOR_TYPE_RGB, 16, {{0x6464, 0x6464, 0x6464}, rgb16[1], rgb16[2], rgb16[3]}, {}, 0x6464},
       rgb},
      {"RGBA 16-bit",
       {PNG_COLOR_TYPE_RGB_ALPHA, 16,
        {{0x6464, 0x64FF, 0x6400, 0x00FF}, {0xC8C8, 0x3201, 0x00FF, 0x8080}, {0, 0x8080, 0xFFFF, 0xFFFF},
         {0x0700, 0x08FF, 0x0980, 0x0A01}},
        {}, -1},
       {Rgba(100, 100, 100, 0), Rgba(200, 50, 0, 128), Rgba(0, 128, 255, 255), Rgba(7, 8, 9, 10)}},
      {"grey 16-bit with a colour key", {PNG_COLOR_TYPE_GRAY, 16, {{0x6464}, {0xC8FF}, {0x0001}, {0xFFFF}}, {}, 0x6464},
       grey},
      {"grey with alpha 16-bit",
       {PNG_COLOR_TYPE_GRAY_ALPHA, 16, {{0x64FF, 0x00FF}, {0xC800, 0x8000}, {0x0000, 0xFFFF}, {0xFFFF, 0x0700}}, {},
        -1},
       {Rgba(100, 100, 100, 0), Rgba(200, 200, 200, 128), Rgba(0, 0, 0, 255), Rgba(255, 255, 255, 7)}},
  };
  // A gAMA chunk changes nothing: 0 writes none, 1.0 is a linear file, 1/1.8 and 1/2.2 the common ones.
  const double gammas[] = {0, 1.0, 1 / 1.8, 1 / 2.2};
  // 16 cases, 4 gammas and both interlace settings make 128 files, and the expected pixels depend
  // on the case alone.
  for (const Case& c : cases) {
    for (double gamma : gammas) {
      // Even at 2 x 2 interlacing reorders the data: the top left pixel comes in pass 1, the top
      // right in pass 6 and the bottom row in pass 7.
      for (bool interlaced : {false, true}) {
        SCOPED_TRACE(testing::Message() << c.name << ", gamma " << gamma << (interlaced ? ", interlaced" : ""));
        const std::vector<uint8_t> file = testkit::EncodePng(SampleImage(c.png, gamma, interlaced));
        // Separates a file the test encoder could not make from one the decoder refuses.
        ASSERT_FALSE(file.empty());
        DecodedImage img;
        std::string why;
        ASSERT_TRUE(ImageDecode_PNG(file.data(), file.size(), &img, &why)) << why;
        EXPECT_EQ(img.width, 2);
        EXPECT_EQ(img.height, 2);
        EXPECT_EQ(img.pixels, c.want);
      }
    }
  }
}

TEST(ImageFormatsTest, GifTransparentIndexClearsExactlyItsPixels) {
  // Index 5 appears first, in the middle and last, at pixels 0, 2 and 5, with other indices
  // between.
  const std::vector<uint8_t> indices = {5, 1, 5, 7, 0, 5};
  const std::vector<uint8_t> file = EncodeGif(3, 2, indices, 5);
  DecodedImage img;
  std::string why;
  ASSERT_TRUE(ImageDecode_Any(file.data(), file.size(), &img, &why)) << why;
  ASSERT_EQ(img.width, 3);
  ASSERT_EQ(img.height, 2);
  for (size_t i = 0; i < indices.size(); ++i) {
    const uint32_t k = indices[i];
    // A transparent pixel keeps its palette colour and loses only its alpha: index 5 has to read
    // (150, 100, 35, 0), not zeros.
    EXPECT_EQ(img.pixels[i], Rgba(k * 30, 200 - k * 20, k * 7, k == 5 ? 0 : 255)) << i;
  }
  // The same indices without a graphic control block: index 5 is now an ordinary opaque colour.
  const std::vector<uint8_t> opaque = EncodeGif(3, 2, indices, -1);
  ASSERT_TRUE(ImageDecode_GIF(opaque.data(), opaque.size(), &img, &why)) << why;
  for (uint32_t p : img.pixels) EXPECT_EQ(p >> 24, 255u);
  int32_t w = 0, h = 0;
  // This entry point returns an array the caller owns and has to release with delete[].
  uint8_t* owned = GIF_DecodeRGBA(file.data(), static_cast<int32_t>(file.size()), &w, &h);
  ASSERT_NE(owned, nullptr);
  EXPECT_EQ(owned[3], 0);  // pixel 0 is index 5
  delete[] owned;
}

TEST(ImageFormatsTest, JpegGreyAndColourDecodeToOpaqueRgba) {
  // Flat images survive JPEG exactly at quality 100.
  const std::vector<uint8_t> grey(16 * 8, 77);
  const std::vector<uint8_t> file = testkit::EncodeJpeg(16, 8, 1, grey);
  DecodedImage img;
  std::string why;
  ASSERT_TRUE(ImageDecode_Any(file.data(), file.size(), &img, &why)) << why;
  ASSERT_EQ(img.width, 16);
  ASSERT_EQ(img.height, 8);
  for (uint32_t p : img.pixels) EXPECT_EQ(p, Rgba(77, 77, 77, 255));
  std::vector<uint8_t> rgb;
  // 64 pixels of one colour, three samples each, to match the 8 x 8 size and 3 channels passed to
  // the encoder.
  for (int i = 0; i < 8 * 8; ++i) rgb.insert(rgb.end(), {200, 40, 90});
  const std::vector<uint8_t> colour = testkit::EncodeJpeg(8, 8, 3, rgb);
  int32_t w = 0, h = 0;
  uint8_t* px = JPEG_DecodeRGBA(colour.data(), static_cast<int32_t>(colour.size()), &w, &h);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(w, 8);
  // Colour passes through YCbCr and back, which rounds, so the channels may be off by 2. Alpha
  // does not come from the file and must be exactly 255.
  EXPECT_NEAR(px[0], 200, 2);
  EXPECT_NEAR(px[1], 40, 2);
  EXPECT_NEAR(px[2], 90, 2);
  EXPECT_EQ(px[3], 255);
  delete[] px;
}

TEST(ImageFormatsTest, JpegTablesOnlyDatastreamsBeforeTheImageAreRead) {
  const std::vector<uint8_t> plain = testkit::EncodeJpeg(8, 8, 1, std::vector<uint8_t>(64, 77));
  const std::vector<uint8_t> empty = {0xFF, 0xD8, 0xFF, 0xD9};  // start and end of a datastream, no tables
  std::vector<uint8_t> tables;
  // With a third output the encoder puts the tables into a datastream of their own, and image
  // holds the picture without them. Neither half can be decoded alone, as the checks further down
  // show.
  const std::vector<uint8_t> image = testkit::EncodeJpeg(8, 8, 1, std::vector<uint8_t>(64, 77), &tables);
  // Joins whole datastreams end to end. It takes pointers because an initializer list of vectors
  // would copy each one.
  auto join = [](std::initializer_list<const std::vector<uint8_t>*> parts) {
    std::vector<uint8_t> out;
    for (const std::vector<uint8_t>* p : parts) out.insert(out.end(), p->begin(), p->end());
    return out;
  };
  // The tables' datastream, then the image's right after it.
  const std::vector<uint8_t> apart = join({&tables, &image});
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  // The reader has to go on past the end of a datastream without an image and keep the tables it
  // has met, since the last case has them only in the earlier datastream.
  const Case decode[] = {
      {"tables-only datastream first", join({&empty, &plain})},
      {"one datastream", plain},
      {"two tables-only datastreams first", join({&empty, &empty, &plain})},
      {"its tables in a datastream of their own", apart},
  };
  for (const Case& c : decode) {
    SCOPED_TRACE(c.name);
    DecodedImage img;
    std::string why;
    ASSERT_TRUE(ImageDecode_Any(c.bytes.data(), c.bytes.size(), &img, &why)) << why;
    ASSERT_EQ(img.width, 8);
    ASSERT_EQ(img.height, 8);
    for (uint32_t p : img.pixels) EXPECT_EQ(p, Rgba(77, 77, 77, 255));
    // The same bytes through the entry point that returns an owned array, so both paths handle
    // leading datastreams alike.
    int32_t w = 0, h = 0;
    uint8_t* px = JPEG_DecodeRGBA(c.bytes.data(), static_cast<int32_t>(c.bytes.size()), &w, &h);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, 8);
    EXPECT_EQ(px[0], 77);
    delete[] px;
  }
  // Here the data runs out before any image is found, whether or not tables were read on the way.
  const Case refuse[] = {
      {"tables only, no tables", empty},
      {"tables only", tables},
      {"two tables-only datastreams", join({&empty, &tables})},
  };
  for (const Case& c : refuse) {
    SCOPED_TRACE(c.name);
    DecodedImage img;
    std::string why;
    EXPECT_FALSE(ImageDecode_JPEG(c.bytes.data(), c.bytes.size(), &img, &why));
    EXPECT_EQ(why, "JPEG datastream contains no image");
    int32_t w = 0, h = 0;
    EXPECT_EQ(JPEG_DecodeRGBA(c.bytes.data(), static_cast<int32_t>(c.bytes.size()), &w, &h), nullptr);
  }
  // An image whose tables were never given cannot be decoded.
  DecodedImage img;
  std::string why;
  // The empty datastream in front brings no tables either, so an image is found but has nothing to
  // decode it with. Only the presence of a reason is checked, not its text.
  const std::vector<uint8_t> orphan = join({&empty, &image});
  EXPECT_FALSE(ImageDecode_JPEG(orphan.data(), orphan.size(), &img, &why));
  EXPECT_FALSE(why.empty());
}

TEST(ImageFormatsTest, DamagedAndOversizedDataIsRefusedWithAReason) {
  const std::vector<uint8_t> jpeg = testkit::EncodeJpeg(8, 8, 1, std::vector<uint8_t>(64, 9));
  const std::vector<uint8_t> gif = EncodeGif(2, 2, {1, 2, 3, 4}, -1);
  std::vector<uint8_t> jpegHuge = jpeg;
  // Start-of-frame height and width: 0xFFC0, length, precision, then height and width.
  for (size_t i = 0; i + 9 < jpegHuge.size(); ++i) {
    // 0xFFC0 starts a baseline frame header. JPEG stores the height high byte first, so 20000
    // (0x4E20) goes in as 0x4E, 0x20. The loop bound keeps the bytes read and written inside the
    // file.
    if (jpegHuge[i] == 0xFF && jpegHuge[i + 1] == 0xC0) {
      jpegHuge[i + 5] = 0x4E;  // height 20000
      jpegHuge[i + 6] = 0x20;
      break;
    }
  }
  std::vector<uint8_t> gifHuge = gif;
  // GIF stores sizes low byte first, the reverse of JPEG and PNG, so 20000 is 0x20, 0x4E.
  gifHuge[6] = 0x20;  // logical screen width 20000
  gifHuge[7] = 0x4E;
  // The frame's own width and height in its descriptor, after the header and the 8-colour table.
  const size_t frame = 13 + 3 * 8;
  // 0x2C introduces an image descriptor. If the layout were different, the patches below would hit
  // other bytes and test something else.
  ASSERT_EQ(gif.at(frame), 0x2C);
  // Copies the small GIF and rewrites only its frame size. After the separator come two bytes each
  // for left and top, which puts the width at 5 and the height at 7, low byte first.
  const auto gifFrame = [&](int w, int h) {
    std::vector<uint8_t> bytes = gif;
    bytes[frame + 5] = static_cast<uint8_t>(w), bytes[frame + 6] = static_cast<uint8_t>(w >> 8);
    bytes[frame + 7] = static_cast<uint8_t>(h), bytes[frame + 8] = static_cast<uint8_t>(h >> 8);
    return bytes;
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    // The exact text expected, or null where only some reason must be given.
    const char* reason;
  };
  // 16000 is below the limit of 16384 per side, so those cases get past the side check and must be
  // caught by comparing the claim with the data. The first 20 bytes of the GIF end 7 bytes into
  // its colour table, which runs from 13 to 37.
  const Case cases[] = {
      {"PNG 20000 wide", PngClaiming(20000, 10), "PNG image size out of range (at most 16384 per side)"},
      {"PNG claiming more than its data", PngClaiming(16000, 16000), "PNG image size is larger than its data can hold"},
      {"JPEG 20000 high", jpegHuge, "JPEG image size out of range (at most 16384 per side)"},
      {"GIF 20000 wide", gifHuge, "GIF image size out of range (at most 16384 per side)"},
      {"GIF frame 65535 square on a 2 x 2 screen", gifFrame(65535, 65535),
       "GIF frame size out of range (at most 16384 per side)"},
      {"GIF frame claiming more than its data", gifFrame(16000, 16000), "GIF frame size is larger than its data can hold"},
      {"GIF cut in its colour table", std::vector<uint8_t>(gif.begin(), gif.begin() + 20), "damaged GIF header"},
      {"GIF cut in its image", std::vector<uint8_t>(gif.begin(), gif.end() - 6), "damaged GIF data"},
      {"JPEG signature only", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 3), nullptr},
      {"not an image", {'B', 'M', 0, 0}, "unknown image format"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DecodedImage img;
    std::string why;
    EXPECT_FALSE(ImageDecode_Any(c.bytes.data(), c.bytes.size(), &img, &why));
    if (c.reason != nullptr) {
      EXPECT_EQ(why, c.reason);
    }
    EXPECT_FALSE(why.empty());
  }
  // A JPEG cut short still decodes from what is there (the rest reads as the end of the image).
  DecodedImage img;
  std::string why;
  const std::vector<uint8_t> cut(jpeg.begin(), jpeg.end() - 20);
  // The return value is not checked: the call only has to come back.
  ImageDecode_JPEG(cut.data(), cut.size(), &img, &why);
}

// ---- the PNG cache -----------------------------------------------------------------------------

std::vector<uint8_t> SolidPng(int32_t w, int32_t h, std::vector<uint32_t>* pixels = nullptr) {
  // Not one flat colour: red rises by 16 per pixel and starts over after 16 pixels, so pixel 15
  // has 240 and pixel 16 has 0 again. Green, blue and alpha stay fixed.
  std::vector<uint32_t> px(static_cast<size_t>(w * h));
  for (size_t i = 0; i < px.size(); ++i) px[i] = Rgba(static_cast<uint32_t>(i * 16 % 256), 100, 4, 255);
  std::vector<uint8_t> out;
  EXPECT_TRUE(ImageEncode_PNG(px.data(), w, h, &out));
  if (pixels != nullptr) *pixels = px;
  return out;
}

class PngCacheTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // The cache and the scale are global, so without this a later test would get an image decoded
    // by an earlier one, or a scaled one.
    PNG_FreeCached();
    g_TextureGlobalScale = 1;
  }
  // Collects console output for the length of one test; the failure test compares the debug text
  // with it.
  ConsoleCapture consoles_;
};

TEST_F(PngCacheTest, GlobalScaleHalvesWhileBothSidesAllowIt) {
  struct Case {
    // The scale to set, the size of the source image and the size expected back.
    int32_t scale, w, h, wantW, wantH;
    bool allow;
  };
  // A scale of 2 or 3 halves once and 4 halves twice, so 8 x 8 gives 4 x 4 or 2 x 2. Odd sides
  // round down: 3 x 5 becomes 1 x 2. A side of 1 stops the halving, so 2 x 9 at scale 4 becomes 1
  // x 4 and stays there. Scales of 0 and below, or allow set to false, leave the size alone.
  const Case cases[] = {
      {2, 3, 5, 1, 2, true},  {2, 1, 1, 1, 1, true},   {4, 8, 8, 2, 2, true},  {3, 8, 8, 4, 4, true},
      {4, 2, 9, 1, 4, true},  {4, 8, 8, 8, 8, false},  {0, 8, 8, 8, 8, true},  {-2, 8, 8, 8, 8, true},
      {4, 1024, 1024, 256, 256, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.scale << " " << c.w << "x" << c.h);
    g_TextureGlobalScale = c.scale;
    const std::vector<uint8_t> file = SolidPng(c.w, c.h);
    int32_t w = 0, h = 0;
    ASSERT_NE(PNG_DecodeCached(file.data(), static_cast<int32_t>(file.size()), &w, &h, c.allow), nullptr);
    EXPECT_EQ(w, c.wantW);
    EXPECT_EQ(h, c.wantH);
    // Needed within the loop: a filled cache would answer the next case with this one's image.
    PNG_FreeCached();
  }
}

TEST_F(PngCacheTest, AFilledCacheAnswersUntilFreed) {
  std::vector<uint32_t> px;
  const std::vector<uint8_t> a = SolidPng(4, 2, &px), b = SolidPng(6, 6);
  int32_t w = 0, h = 0;
  const uint8_t* first = PNG_DecodeCached(a.data(), static_cast<int32_t>(a.size()), &w, &h, true);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(std::memcmp(first, px.data(), px.size() * 4), 0);
  // The cache does not look at the data passed in: asked for b while it holds a, it returns the
  // same pointer and a's size. Callers have to empty it before decoding another image.
  EXPECT_EQ(PNG_DecodeCached(b.data(), static_cast<int32_t>(b.size()), &w, &h, true), first);
  EXPECT_EQ(w, 4);
  // The header read answers the cached size and empties the cache.
  ASSERT_TRUE(PNG_ReadHeader(b.data(), static_cast<int32_t>(b.size()), &w, &h));
  EXPECT_EQ(w, 4);
  // The previous call emptied the cache, so this one reads b's own header.
  ASSERT_TRUE(PNG_ReadHeader(b.data(), static_cast<int32_t>(b.size()), &w, &h));
  EXPECT_EQ(w, 6);
}

TEST_F(PngCacheTest, FailuresLeaveTheCacheEmptyAndSayWhy) {
  std::vector<uint8_t> bad = SolidPng(4, 4);
  // Half a file still starts with a valid signature, so the error arises inside the PNG data,
  // unlike the notPng case below.
  bad.resize(bad.size() / 2);
  int32_t w = 0, h = 0;
  EXPECT_EQ(PNG_DecodeCached(bad.data(), static_cast<int32_t>(bad.size()), &w, &h, true), nullptr);
  // A failure overwrites both sizes with -1 instead of leaving the caller's values.
  EXPECT_EQ(w, -1);
  EXPECT_EQ(h, -1);
  EXPECT_EQ(consoles_.Debug(), "ReadPNG :: a PNG error occured");
  const uint8_t notPng[8] = {'G', 'I', 'F', '8', '9', 'a', 0, 0};
  EXPECT_EQ(PNG_DecodeCached(notPng, 8, &w, &h, true), nullptr);
  // The captured text accumulates and the messages carry no line break, so the second follows
  // directly on the first. The comparison is exact, spelling included.
  EXPECT_EQ(consoles_.Debug(), "ReadPNG :: a PNG error occuredNot a PNG");
  const std::vector<uint8_t> good = SolidPng(2, 3);
  // Decodes afresh, which shows that neither failure left anything behind for the cache to answer
  // with.
  ASSERT_NE(PNG_DecodeCached(good.data(), static_cast<int32_t>(good.size()), &w, &h, true), nullptr);
  EXPECT_EQ(h, 3);
}

TEST(BoxFilterTest, AveragesTwoByTwoBlocksTruncating) {
  // 4 x 2 -> 2 x 1: each output averages a 2 x 2 block, channel by channel.
  const uint32_t src[8] = {Rgba(1, 2, 3, 4),     Rgba(2, 2, 3, 4),     Rgba(100, 0, 0, 0), Rgba(200, 0, 0, 0),
                           Rgba(3, 2, 3, 4),     Rgba(4, 3, 3, 5),     Rgba(50, 0, 0, 255), Rgba(51, 0, 0, 255)};
  uint32_t dst[2] = {};
  // Destination size and pixels come first, then the source's.
  Bitmap_HalveRGBA(2, 1, reinterpret_cast<uint8_t*>(dst), 4, 2, reinterpret_cast<const uint8_t*>(src));
  EXPECT_EQ(dst[0], Rgba(2, 2, 3, 4));      // (1+2+3+4)/4, (2+2+2+3)/4, 3, (4+4+4+5)/4
  EXPECT_EQ(dst[1], Rgba(100, 0, 0, 127));  // (100+200+50+51)/4, (0+0+255+255)/4
  // Same size: the block's far row and column stay inside the image.
  uint32_t one = Rgba(8, 8, 8, 8);
  // Source and destination are the same single pixel, with no second row or column to read. The
  // pixel stands in for the missing neighbours: (8 + 8 + 8 + 8) / 4 is 8.
  Bitmap_HalveRGBA(1, 1, reinterpret_cast<uint8_t*>(&one), 1, 1, reinterpret_cast<const uint8_t*>(&one));
  EXPECT_EQ(one, Rgba(8, 8, 8, 8));
}

// ---- the writer --------------------------------------------------------------------------------

// The writer names files as the save area does: the scratch folder is the save area here.
class PngWriterTest : public ::testing::Test {
 protected:
  void SetUp() override { Paths_SetSavePrePend((area_.path().string() + "/").c_str()); }
  // The save area is a global setting. It is cleared here, before the scratch folders are
  // destroyed along with the fixture's members.
  void TearDown() override { Paths_SetSavePrePend(nullptr); }
  // An unreadable file gives an empty vector, which then fails in Decoded or in the comparison, so
  // callers need no check of their own.
  static std::vector<uint8_t> ReadAll(const std::string& path) {
    std::vector<uint8_t> bytes;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return bytes;
    uint8_t chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(f);
    return bytes;
  }
  // Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a failed
  // decode the pixels returned do not match and the caller's comparison fails as well.
  static std::vector<uint32_t> Decoded(const std::vector<uint8_t>& bytes) {
    DecodedImage img;
    std::string why;
    EXPECT_TRUE(ImageDecode_PNG(bytes.data(), bytes.size(), &img, &why)) << why;
    return img.pixels;
  }
  // The names in the save area, folders included, relative to it.
  std::vector<std::string> AreaNames() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::recursive_directory_iterator(area_.path()))
      names.push_back(std::filesystem::relative(e.path(), area_.path()).string());
    // Directory iteration has no fixed order, so the names are sorted before they are compared
    // with a list.
    std::sort(names.begin(), names.end());
    return names;
  }

  testkit::ScratchDir area_{"pngwrite"};
  // A folder beside area_ with the same parent; the refusal test relies on that to reach it
  // through "../".
  testkit::ScratchDir outside_{"pngoutside"};
  ConsoleCapture consoles_;
  // Alphas of 255, 128, 0 and 4. The third pixel keeps its blue under alpha 0, so premultiplying
  // or clearing transparent pixels would show.
  const uint32_t px_[4] = {Rgba(255, 0, 0, 255), Rgba(0, 255, 0, 128), Rgba(0, 0, 255, 0), Rgba(1, 2, 3, 4)};
  const uint8_t* Pixels() const { return reinterpret_cast<const uint8_t*>(px_); }
};

TEST_F(PngWriterTest, ASavedImageReadsBackUnchanged) {
  // An absolute path is accepted as long as it lies inside the save area.
  const std::string path = area_.File("saved.png");
  ASSERT_TRUE(write_png_file(path.c_str(), Pixels(), 2, 2));
  EXPECT_EQ(Decoded(ReadAll(path)), std::vector<uint32_t>(px_, px_ + 4));
  // The file's bytes are the encoder's.
  std::vector<uint8_t> encoded;
  ASSERT_TRUE(PNG_EncodeRGBA(Pixels(), 2, 2, &encoded));
  EXPECT_EQ(ReadAll(path), encoded);
  // A zero side is refused by the writer and the encoder alike. The encoder also empties its
  // output, which still held the previous result, and neither prints anything.
  EXPECT_FALSE(write_png_file(path.c_str(), Pixels(), 0, 2));
  EXPECT_FALSE(PNG_EncodeRGBA(Pixels(), 2, 0, &encoded));
  EXPECT_TRUE(encoded.empty());
  EXPECT_EQ(consoles_.Debug(), "");
}

TEST_F(PngWriterTest, RelativeNamesGoIntoTheSaveAreaWithTheirMissingFolders) {
  struct Case {
    const char* name;
    const char* lands;
  };
  // Backslashes count as folder separators, and ".." is allowed while the result stays inside the
  // area: "shots/../d.png" lands as "d.png".
  const Case cases[] = {
      {"shot.png", "shot.png"},
      {"shots/a.png", "shots/a.png"},
      {"shots/deeper/b.png", "shots/deeper/b.png"},
      {"shots\\c.png", "shots/c.png"},
      {"shots/../d.png", "d.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Nothing creates the folders beforehand: "shots/deeper/b.png" needs its second level made by
    // the writer.
    ASSERT_TRUE(write_png_file(c.name, Pixels(), 2, 2));
    EXPECT_EQ(Decoded(ReadAll(area_.File(c.lands))), std::vector<uint32_t>(px_, px_ + 4));
  }
  // Written in one step: no temporary file is left beside them.
  EXPECT_EQ(AreaNames(), (std::vector<std::string>{"d.png", "shot.png", "shots", "shots/a.png", "shots/c.png",
                                                   "shots/deeper", "shots/deeper/b.png"}));
  EXPECT_EQ(consoles_.Debug(), "");
}

TEST_F(PngWriterTest, AnExistingFileIsReplaced) {
  ASSERT_TRUE(write_png_file("again.png", Pixels(), 2, 2));
  // A smaller image than the first, so the size has to change along with the pixels.
  const uint32_t one[1] = {Rgba(9, 8, 7, 6)};
  ASSERT_TRUE(write_png_file("again.png", reinterpret_cast<const uint8_t*>(one), 1, 1));
  EXPECT_EQ(Decoded(ReadAll(area_.File("again.png"))), std::vector<uint32_t>(one, one + 1));
  // A write that fails before encoding leaves the file as it was.
  EXPECT_FALSE(write_png_file("again.png", static_cast<const uint8_t*>(nullptr), 1, 1));
  EXPECT_EQ(Decoded(ReadAll(area_.File("again.png"))), std::vector<uint32_t>(one, one + 1));
}

TEST_F(PngWriterTest, NamesTheSandboxRefusesWriteNothing) {
  const std::string outsideFile = outside_.File("x.png");
  // Relative to the save area this names the existing folder next to it, so only the name check
  // keeps the file from being written there.
  const std::string climbing = "../" + outside_.path().filename().string() + "/y.png";
  // Starts with the area's own path and then climbs out, so comparing the beginning of the name
  // would not be enough to refuse it.
  const std::string viaArea = area_.File("../" + outside_.path().filename().string() + "/z.png");
  for (const std::string& name : {outsideFile, climbing, viaArea, std::string("/etc/kw_never.png")}) {
    SCOPED_TRACE(name);
    // Emptied for each name, so every refusal has to print its own message.
    consoles_.Clear();
    EXPECT_FALSE(write_png_file(name.c_str(), Pixels(), 2, 2));
    // Only the start of the message is matched, since the refused name follows the quote.
    EXPECT_NE(consoles_.Debug().find("Error! not allowing file operation with filename '"), std::string::npos)
        << consoles_.Debug();
  }
  // Both folders must be completely empty: a refused name may not leave a temporary file or a
  // newly made folder either.
  EXPECT_TRUE(std::filesystem::is_empty(outside_.path()));
  EXPECT_TRUE(std::filesystem::is_empty(area_.path()));
  EXPECT_FALSE(std::filesystem::exists("/etc/kw_never.png"));
  // A folder name is no file.
  EXPECT_FALSE(write_png_file("folder/", Pixels(), 2, 2));
  // Missing folders are made on the way to a file, but a name that ends in a slash must not create
  // its folder.
  EXPECT_TRUE(std::filesystem::is_empty(area_.path()));
}

}  // namespace image_formats_test

// PNG and "RAW " decoding into RGBA pixels, and the PNG encoder's round trip.
#include "runner/Graphics_API/ImageDecode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace image_decode_test {

// Builds a "RAW " file with a zeroed pixel area. The size claimed by w, h and sixteen is
// independent of pixelBytes, so a test can make a header that disagrees with its data. The magic
// is copied last because the four header integers start at byte 0 and would overwrite it with
// zeros.
std::vector<uint8_t> Raw(int32_t w, int32_t h, int32_t sixteen, size_t pixelBytes) {
  std::vector<uint8_t> out(kRawImageHeaderSize + pixelBytes, 0);
  const int32_t header[4] = {0, w, h, sixteen};
  std::memcpy(out.data(), header, sizeof header);
  std::memcpy(out.data(), "RAW ", 4);
  return out;
}

// Encodes a w x h image whose pixels differ in a scattered pattern, so a shifted or swapped pixel
// shows up. Alpha is forced to 255: pixel 0 is 0xFF000000 and pixel 1 is 0x9E3779B1 with its top
// byte set, 0xFF3779B1.
std::vector<uint8_t> Png(int32_t w, int32_t h, std::vector<uint32_t>* pixels = nullptr) {
  std::vector<uint32_t> px(static_cast<size_t>(w * h));
  for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint32_t>(i * 2654435761u) | 0xFF000000u;
  std::vector<uint8_t> out;
  EXPECT_TRUE(ImageEncode_PNG(px.data(), w, h, &out));
  if (pixels != nullptr) *pixels = px;
  return out;
}

// The sides differ and are odd, so swapping width and height or assuming an even row length would
// fail here.
TEST(ImageDecodeTest, PngRoundTripKeepsEveryPixel) {
  std::vector<uint32_t> px;
  const std::vector<uint8_t> file = Png(7, 5, &px);
  ASSERT_TRUE(ImageDecode_IsPNG(file.data(), file.size()));
  int32_t w = 0, h = 0;
  ASSERT_TRUE(ImageDecode_ReadPNGHeader(file.data(), file.size(), &w, &h));
  EXPECT_EQ(w, 7);
  EXPECT_EQ(h, 5);
  DecodedImage image;
  std::string error;
  ASSERT_TRUE(ImageDecode_Any(file.data(), file.size(), &image, &error)) << error;
  EXPECT_EQ(image.width, 7);
  EXPECT_EQ(image.height, 5);
  EXPECT_EQ(image.pixels, px);
}

TEST(ImageDecodeTest, DamagedPngsFailWithAReason) {
  const std::vector<uint8_t> good = Png(16, 16);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  // Half of the bytes keeps the signature and the start of the file, so the failure comes after
  // the signature check; the 8 bytes below are the PNG signature and nothing else.
  std::vector<uint8_t> truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
  std::vector<uint8_t> headerOnly(good.begin(), good.begin() + 8);
  std::vector<uint8_t> flipped = good;
  flipped[good.size() / 2] ^= 0xFF;  // inside the image data: a CRC or inflate error
  std::vector<uint8_t> notPng = good;
  notPng[1] = 'Q';
  const Case cases[] = {{"truncated", truncated}, {"signature only", headerOnly}, {"flipped byte", flipped},
                        {"bad signature", notPng}, {"empty", {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DecodedImage image;
    std::string error;
    // Calls the PNG decoder directly, so the bad signature and the empty input reach it too
    // instead of being sorted out by ImageDecode_Any. On failure the image must hold no
    // half-decoded pixels.
    EXPECT_FALSE(ImageDecode_PNG(c.bytes.data(), c.bytes.size(), &image, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(image.pixels.empty());
  }
}

TEST(ImageDecodeTest, PngHeaderClaimingAHugeImageIsRefusedBeforeDecoding) {
  // The width sits at byte 16 because 8 signature bytes, the 4-byte chunk length and the 4-byte
  // chunk tag come before it.
  std::vector<uint8_t> file = Png(4, 4);
  // IHDR width at bytes 16..19 (big-endian); the CRC no longer matches either, so both guards apply.
  file[16] = 0x00;
  file[17] = 0x01;
  file[18] = 0x00;
  file[19] = 0x00;  // 65536
  DecodedImage image;
  EXPECT_FALSE(ImageDecode_PNG(file.data(), file.size(), &image, nullptr));
  EXPECT_FALSE(ImageDecode_ReadPNGHeader(file.data(), file.size(), nullptr, nullptr));
}

TEST(ImageDecodeTest, Raw32BitPixelsAreCopiedAsTheyStand) {
  // 2 x 2 pixels of 4 bytes are the 16 bytes asked for. The four alphas differ, so forcing them
  // opaque or reordering channels would show.
  std::vector<uint8_t> file = Raw(2, 2, 0, 16);
  const uint32_t px[4] = {0x11223344u, 0x55667788u, 0x99AABBCCu, 0xDDEEFF00u};
  std::memcpy(file.data() + kRawImageHeaderSize, px, sizeof px);
  DecodedImage image;
  ASSERT_TRUE(ImageDecode_Any(file.data(), file.size(), &image, nullptr));
  EXPECT_EQ(image.width, 2);
  EXPECT_EQ(image.height, 2);
  EXPECT_EQ(image.pixels, std::vector<uint32_t>(px, px + 4));
}

TEST(ImageDecodeTest, Raw16BitPixelsWidenToOpaqueRgba) {
  std::vector<uint8_t> file = Raw(3, 1, 1, 6);
  // Each sample has one channel full and the others zero, so the expected values do not depend on
  // how middle levels are rounded. Red ends in the lowest byte: 0xF800 becomes 0xFF0000FF.
  const uint16_t px[3] = {0xF800, 0x07E0, 0x001F};  // red, green, blue in 5:6:5
  std::memcpy(file.data() + kRawImageHeaderSize, px, sizeof px);
  DecodedImage image;
  ASSERT_TRUE(ImageDecode_RAW(file.data(), file.size(), &image, nullptr));
  EXPECT_EQ(image.pixels, (std::vector<uint32_t>{0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u}));
}

TEST(ImageDecodeTest, RawHeadersThatDoNotFitTheirBytesAreRefused) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  // The short cases miss by one byte: 4 x 4 needs 64 bytes at 32 bits and 32 at 16 bits. 0x10000 x
  // 0x10000 is 2^32, which wraps to 0 in 32-bit arithmetic, so a check on the product alone could
  // let it through.
  const Case cases[] = {
      {"pixels cut short", Raw(4, 4, 0, 63)},
      {"16-bit pixels cut short", Raw(4, 4, 1, 31)},
      {"zero width", Raw(0, 4, 0, 64)},
      {"negative height", Raw(4, -4, 0, 64)},
      {"side above the limit", Raw(kImageDecodeMaxSide + 1, 1, 0, 64)},
      {"both sides far above the limit", Raw(0x10000, 0x10000, 0, 64)},
      {"header cut short", std::vector<uint8_t>{'R', 'A', 'W', ' ', 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DecodedImage image;
    std::string error;
    EXPECT_FALSE(ImageDecode_RAW(c.bytes.data(), c.bytes.size(), &image, &error));
    EXPECT_EQ(error, "damaged RAW image");
  }
}

TEST(ImageDecodeTest, UnknownDataIsNeitherKind) {
  const uint8_t jpeg[] = {0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F', 'I', 'F'};
  DecodedImage image;
  std::string error;
  // A JPEG signature goes to the JPEG decoder, which finds no image behind it.
  EXPECT_FALSE(ImageDecode_Any(jpeg, sizeof jpeg, &image, &error));
  EXPECT_EQ(error, "JPEG datastream contains no image");
  const uint8_t other[] = {'I', 'I', '*', 0, 8, 0, 0, 0};
  EXPECT_FALSE(ImageDecode_Any(other, sizeof other, &image, &error));
  EXPECT_EQ(error, "unknown image format");
  // Null data of length 0 must be refused, also when the caller passes no place for the reason.
  EXPECT_FALSE(ImageDecode_Any(nullptr, 0, &image, nullptr));
}

}  // namespace image_decode_test

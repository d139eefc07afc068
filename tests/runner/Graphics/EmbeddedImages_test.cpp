// The embedded-image table: records, lookups bounded by the block, the texture hand-over and
// the program's own block.
#include "runner/Graphics/EmbeddedImages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runner/Graphics_API/ImageDecode.h"
#include "runner/Runner/Subsystems.h"

namespace embedded_images_test {

// Size comes before offset, the order in which Block writes the pair into the table. Offsets count
// from the start of the block, not from the end of the table, as the pointer checks in the first
// test show.
struct Entry {
  int32_t size;
  int32_t offset;
};

// A block with the given table entries; every byte after the table is filled so that pointers
// into it are distinct.
std::vector<uint8_t> Block(int32_t count, const std::vector<Entry>& entries, size_t size) {
  std::vector<uint8_t> block(size, 0xAB);
  std::memcpy(block.data(), &count, 4);
  for (size_t i = 0; i < entries.size(); ++i) {
    // Pairs of 8 bytes follow the 4-byte count, so entry 1 has its size at byte 12 and its offset
    // at byte 16. Nothing is checked here: the caller's size must hold 4 + 8 * entries bytes,
    // which is 28 for three entries.
    std::memcpy(block.data() + 4 + 8 * i, &entries[i].size, 4);
    std::memcpy(block.data() + 8 + 8 * i, &entries[i].offset, 4);
  }
  return block;
}

struct FactoryCall {
  const uint8_t* data;
  int32_t size;
  int32_t flag;
};
// The factory is a plain function without a context argument, so it reaches the fixture's vector
// through this global. It is set between SetUp and TearDown and null outside them.
std::vector<FactoryCall>* g_calls = nullptr;
GPUTexture* RecordingFactory(const uint8_t* data, int32_t size, int32_t flag) {
  g_calls->push_back({data, size, flag});
  // A made-up handle that is compared with null and not dereferenced. The call is stored first, so
  // the first handle is 0x1001 and each later one differs.
  return reinterpret_cast<GPUTexture*>(0x1000 + g_calls->size());
}

class EmbeddedImagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_calls = &calls_;
    GR_EmbeddedImages_SetTextureFactory(RecordingFactory);
  }
  // A lookup returns pointers into the caller's own block, and those blocks are locals of the
  // tests. The registration is therefore cleared here, so that no later test finds a table whose
  // memory is gone.
  void TearDown() override {
    GR_EmbeddedImages_SetTextureFactory(nullptr);
    GR_EmbeddedImages_Init(nullptr, 0);
    g_calls = nullptr;
  }
  std::vector<FactoryCall> calls_;
};

TEST_F(EmbeddedImagesTest, RecordsGiveEachImageItsBytesAndSumTheSizes) {
  std::vector<uint8_t> block = Block(3, {{10, 128}, {20, 256}, {5, 384}}, 512);
  GR_EmbeddedImages_Init(block.data(), block.size());
  EXPECT_EQ(GR_EmbeddedImages_Count(), 3);
  EXPECT_EQ(GR_EmbeddedImages_TotalSize(), 35);
  const int32_t offsets[] = {128, 256, 384}, sizes[] = {10, 20, 5};
  for (int32_t i = 0; i < 3; ++i) {
    const uint8_t* data = nullptr;
    int32_t size = 0;
    ASSERT_TRUE(GR_EmbeddedImage_Get(i, &data, &size));
    EXPECT_EQ(data, block.data() + offsets[i]);
    EXPECT_EQ(size, sizes[i]);
  }
}

TEST_F(EmbeddedImagesTest, NumbersOutsideTheTableGiveNothing) {
  std::vector<uint8_t> block = Block(2, {{4, 64}, {4, 96}}, 128);
  GR_EmbeddedImages_Init(block.data(), block.size());
  // Two entries make 0 and 1 the valid numbers, so 2 is the first one past the end. The table is
  // followed by fill bytes that a missing check would read as an entry.
  for (int32_t i : {-1, 2, 3, 1000000}) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(GR_EmbeddedImage_Get(i, nullptr, nullptr));
    EXPECT_EQ(GR_EmbeddedImage_CreateTexture(i), nullptr);
  }
  EXPECT_TRUE(calls_.empty());
}

TEST_F(EmbeddedImagesTest, EntriesOutsideTheBlockAreAbsentAndUncounted) {
  const size_t size = 256;
  struct Case {
    const char* name;
    Entry entry;
  };
  // With two entries the table takes 4 + 16 = 20 bytes, so an offset of 4 lies inside it. In the
  // wrapping case the 32-bit sum is 0xFFFFFFEF, or -17 when signed, which would pass a plain "end
  // <= 256" test.
  const Case cases[] = {
      {"runs past the end", {100, 200}},
      {"starts past the end", {1, 300}},
      {"negative size", {-5, 64}},
      {"zero size", {0, 64}},
      {"negative offset", {8, -8}},
      {"inside the table", {8, 4}},
      {"offset + size wraps", {0x7FFFFFFF, 0x7FFFFFF0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> block = Block(2, {{16, 64}, c.entry}, size);
    GR_EmbeddedImages_Init(block.data(), block.size());
    // The count is the number of table slots, so the bad entry keeps its number and does not shift
    // its neighbours. Its absence shows in the lookup and in the total, which stays at the 16
    // bytes of entry 0.
    EXPECT_EQ(GR_EmbeddedImages_Count(), 2);
    EXPECT_TRUE(GR_EmbeddedImage_Get(0, nullptr, nullptr));
    EXPECT_FALSE(GR_EmbeddedImage_Get(1, nullptr, nullptr));
    EXPECT_EQ(GR_EmbeddedImages_TotalSize(), 16);
  }
}

TEST_F(EmbeddedImagesTest, TablesThatDoNotFitRegisterNoImage) {
  struct Case {
    const char* name;
    int32_t count;
    size_t size;
  };
  // A count of 100 needs a table of 4 + 800 bytes, far more than the 64 given.
  const Case cases[] = {
      {"count zero", 0, 64},
      {"negative count", -3, 64},
      {"count larger than the block", 100, 64},
      {"block shorter than the count", 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The vector has at least 4 bytes so that the count can be copied in, while Init is told the
    // shorter size of 3 from the case.
    std::vector<uint8_t> block = Block(0, {}, c.size < 4 ? 4 : c.size);
    std::memcpy(block.data(), &c.count, 4);
    GR_EmbeddedImages_Init(block.data(), c.size);
    EXPECT_EQ(GR_EmbeddedImages_Count(), 0);
    EXPECT_EQ(GR_EmbeddedImages_TotalSize(), 0);
    EXPECT_FALSE(GR_EmbeddedImage_Get(0, nullptr, nullptr));
    EXPECT_FALSE(GR_EmbeddedImages_Contains(block.data()));
  }
}

TEST_F(EmbeddedImagesTest, ContainsCoversEveryImageByteAndNothingElse) {
  std::vector<uint8_t> block = Block(2, {{100, 128}, {60, 256}}, 384);
  GR_EmbeddedImages_Init(block.data(), block.size());
  const uint8_t* data = nullptr;
  for (int32_t i = 0; i < 2; ++i) {
    int32_t size = 0;
    ASSERT_TRUE(GR_EmbeddedImage_Get(i, &data, &size));
    EXPECT_TRUE(GR_EmbeddedImages_Contains(data));
    // The last byte of an image belongs to it, here bytes 227 and 315; the byte after the second
    // image, 316, is tested below as outside.
    EXPECT_TRUE(GR_EmbeddedImages_Contains(data + size - 1));
  }
  // The last image ends at 316, beyond table start + the 160 bytes the sizes add up to.
  EXPECT_TRUE(GR_EmbeddedImages_Contains(block.data() + 300));
  // The covered range begins at the block itself, so the table in front of the images counts as
  // well.
  EXPECT_TRUE(GR_EmbeddedImages_Contains(block.data()));
  EXPECT_FALSE(GR_EmbeddedImages_Contains(block.data() + 316));
  EXPECT_FALSE(GR_EmbeddedImages_Contains(block.data() - 1));
  std::vector<uint8_t> gameData(64);
  EXPECT_FALSE(GR_EmbeddedImages_Contains(gameData.data()));
  EXPECT_FALSE(GR_EmbeddedImages_Contains(nullptr));
  // Once the registration is gone, an address that was inside an image no longer counts, although
  // the vector is still alive.
  GR_EmbeddedImages_Init(nullptr, 0);
  EXPECT_FALSE(GR_EmbeddedImages_Contains(block.data() + 128));
}

TEST_F(EmbeddedImagesTest, CreateTextureHandsTheImageBytesToTheTextureLayerWithFlagOne) {
  // The third image keeps the 0xAB fill, so it starts with neither signature. The first two get
  // their leading bytes below and nothing else, which shows that the hand-over does not depend on
  // a decodable image.
  std::vector<uint8_t> block = Block(3, {{32, 128}, {16, 192}, {16, 256}}, 320);
  std::memcpy(block.data() + 128, "RAW ", 4);
  const uint8_t png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::memcpy(block.data() + 192, png, 8);
  GR_EmbeddedImages_Init(block.data(), block.size());
  EXPECT_NE(GR_EmbeddedImage_CreateTexture(0), nullptr);
  EXPECT_NE(GR_EmbeddedImage_CreateTexture(1), nullptr);
  EXPECT_EQ(GR_EmbeddedImage_CreateTexture(2), nullptr);  // neither "RAW " nor PNG
  // The refused third image must not reach the factory, hence two calls for three attempts.
  ASSERT_EQ(calls_.size(), 2u);
  EXPECT_EQ(calls_[0].data, block.data() + 128);
  EXPECT_EQ(calls_[0].size, 32);
  EXPECT_EQ(calls_[0].flag, 1);
  EXPECT_EQ(calls_[1].data, block.data() + 192);
  EXPECT_EQ(calls_[1].size, 16);
  GR_EmbeddedImages_SetTextureFactory(nullptr);
  EXPECT_EQ(GR_EmbeddedImage_CreateTexture(0), nullptr);
}

// The program's own block, registered by the early initialisation.
class EmbeddedImagesBuiltinTest : public EmbeddedImagesTest {
 protected:
  void SetUp() override {
    EmbeddedImagesTest::SetUp();
    // The early phase's own step makes the registration.
    Runner_ResetPhases();
    // Just the step with this name is run, so the tests do not depend on what the other early
    // steps set up. If no step had the name, the table would stay empty and the count of 18 would
    // fail.
    for (const RunnerStep& step : Runner_Phase(RunnerPhase::kEarlyInit)) {
      if (std::string(step.name) == "EmbeddedImagesInit") step.run();
    }
  }
  void TearDown() override {
    Runner_ResetPhases();
    EmbeddedImagesTest::TearDown();
  }
  // The checks are EXPECT because gtest's ASSERT needs a function returning void. After a failure
  // the caller still gets an image, perhaps without pixels.
  DecodedImage Decode(int32_t index) {
    const uint8_t* data = nullptr;
    int32_t size = 0;
    DecodedImage image;
    EXPECT_TRUE(GR_EmbeddedImage_Get(index, &data, &size));
    std::string error;
    EXPECT_TRUE(ImageDecode_Any(data, static_cast<size_t>(size), &image, &error)) << index << ": " << error;
    return image;
  }
};

TEST_F(EmbeddedImagesBuiltinTest, HoldsEighteenImagesOfTheListedKindsAndSizes) {
  ASSERT_EQ(GR_EmbeddedImages_Count(), 18);
  size_t blockSize = 0;
  const uint8_t* block = EmbeddedImages_BuiltinBlock(&blockSize);
  int64_t sum = 0;
  for (int32_t i = 0; i < 18; ++i) {
    SCOPED_TRACE(i);
    const uint8_t* data = nullptr;
    int32_t size = 0;
    ASSERT_TRUE(GR_EmbeddedImage_Get(i, &data, &size));
    sum += size;
    EXPECT_EQ((data - block) % 128, 0);
    EXPECT_TRUE(GR_EmbeddedImages_Contains(data));
    // Comparing with the condition tests both directions at once: images 0 to 15 must be RAW, and
    // 16 and 17 must not be.
    EXPECT_EQ(i <= 15, ImageDecode_IsRAW(data, static_cast<size_t>(size)));
    EXPECT_EQ(i >= 16, ImageDecode_IsPNG(data, static_cast<size_t>(size)));
  }
  EXPECT_EQ(GR_EmbeddedImages_TotalSize(), sum);
  const struct {
    int32_t index, width, height;
  } sizes[] = {{0, 64, 64}, {1, 64, 64}, {14, 64, 64}, {15, 256, 128}, {16, 1024, 1024}, {17, 1920, 1080}};
  for (const auto& s : sizes) {
    SCOPED_TRACE(s.index);
    const DecodedImage image = Decode(s.index);
    EXPECT_EQ(image.width, s.width);
    EXPECT_EQ(image.height, s.height);
  }
}

TEST_F(EmbeddedImagesBuiltinTest, ParticleShapesAreWhiteWithTheShapeInAlpha) {
  // Alpha is the top byte of a pixel. The row length of 64 is fixed here, so this suits the 64 x
  // 64 shapes only; (32, 32) is pixel 2080.
  auto alphaAt = [](const DecodedImage& image, int x, int y) { return image.pixels[y * 64 + x] >> 24; };
  auto maxAlpha = [](const DecodedImage& image) {
    uint32_t most = 0;
    for (uint32_t p : image.pixels) most = std::max(most, p >> 24);
    return most;
  };
  for (int32_t i = 1; i <= 14; ++i) {
    const DecodedImage image = Decode(i);
    // The colour must be white even where alpha is 0, because filtering at the edge of a shape
    // mixes in the colour of its transparent neighbours.
    for (uint32_t p : image.pixels) ASSERT_EQ(p & 0x00FFFFFFu, 0x00FFFFFFu) << "image " << i;
    EXPECT_GT(maxAlpha(image), 0u) << "image " << i;
  }
  const DecodedImage disk = Decode(2);
  EXPECT_EQ(alphaAt(disk, 32, 32), 255u);
  EXPECT_EQ(alphaAt(disk, 0, 0), 0u);
  // 70 % of 255 is 178.5, rounded up to 179.
  EXPECT_EQ(alphaAt(Decode(5), 32, 32), 179u);  // the star at 70 %
  EXPECT_LE(maxAlpha(Decode(12)), 92u);          // the cloud at most about 36 %
  // The extent of the opaque part through the centre: the square is 58 pixels, the line 56 x 11.
  auto run = [&](const DecodedImage& image, bool across) {
    // Counts the pixels with any alpha at all, along row 31 when going across and along column 32
    // when going down.
    int n = 0;
    for (int k = 0; k < 64; ++k) n += alphaAt(image, across ? k : 32, across ? 31 : k) != 0 ? 1 : 0;
    return n;
  };
  const struct {
    int32_t image, width, height;
  } extents[] = {{3, 58, 58}, {4, 56, 11}};
  for (const auto& e : extents) {
    EXPECT_EQ(run(Decode(e.image), true), e.width) << "image " << e.image;
    EXPECT_EQ(run(Decode(e.image), false), e.height) << "image " << e.image;
  }
}

}  // namespace embedded_images_test

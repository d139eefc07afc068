// Device textures on the recording device: creation, edge replication, the mip chain, residency,
// the size limit, binding checks, the target stack and freeing.
#include "runner/Graphics_API/GPUTexture.h"

#include <cstring>
#include <vector>

#include "runner/Code/ErrorState.h"
#include "runner/Graphics/Surface.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics_API/RenderState.h"
#include "runner/Graphics_API/TextureStage.h"
#include "runner/Support/GameFile.h"
#include "tests/runner/Graphics_API/BatchTestSupport.h"

namespace gpu_texture_test {

using namespace host::gpu;

class GPUTextureTest : public batchtest::BatchTest {
 protected:
  void SetUp() override {
    batchtest::BatchTest::SetUp();
    Error_ResetAll();
    g_ErrorState.headless = true;
    Texture_FreeTable();
  }
  void TearDown() override {
    GR_ResetTargets();
    for (int s = 0; s < kSamplerStages; ++s) SamplerState_Set(s, kSS_MipEnable, 0);
    Texture_FreeAll();
    g_TextureDebugLevel = 0;
    Error_ResetAll();
    batchtest::BatchTest::TearDown();
  }

  // A "RAW " block of w x h 32-bit pixels numbered from 1.
  static std::vector<uint8_t> Raw(int32_t w, int32_t h) {
    std::vector<uint8_t> out(16 + static_cast<size_t>(w * h) * 4);
    std::memcpy(out.data(), "RAW ", 4);
    const int32_t header[3] = {w, h, 0};
    std::memcpy(out.data() + 4, header, sizeof header);
    for (int32_t i = 0; i < w * h; ++i) {
      const uint32_t v = static_cast<uint32_t>(i + 1) | 0xFF000000u;
      std::memcpy(out.data() + 16 + 4 * i, &v, 4);
    }
    return out;
  }
};

TEST_F(GPUTextureTest, PixelsArePaddedToPowersOfTwoWithTheirEdgesRepeated) {
  std::vector<uint32_t> px(100 * 50);
  for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint32_t>(i);
  const int32_t index = Texture_CreateFromPixels(100, 50, reinterpret_cast<const uint8_t*>(px.data()),
                                                 static_cast<int32_t>(px.size() * 4));
  GPUTexture* t = Texture_GetTexture(index);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->width, 128);
  EXPECT_EQ(t->height, 64);
  auto at = [&](int x, int y) { return t->cpuPixels[y * 128 + x]; };
  for (int y = 0; y < 50; ++y) EXPECT_EQ(at(100, y), at(99, y)) << y;
  for (int x = 0; x < 100; ++x) EXPECT_EQ(at(x, 50), at(x, 49)) << x;
  EXPECT_EQ(at(100, 50), px.back());
  EXPECT_EQ(at(37, 21), px[21 * 100 + 37]);
  EXPECT_FLOAT_EQ(Texture_GetUsedWidth(index), 100.0f / 128.0f);
  EXPECT_FLOAT_EQ(Texture_GetUsedHeight(index), 50.0f / 64.0f);
  EXPECT_FLOAT_EQ(Texture_GetUsedWidth(-1), 1.0f);
  // The whole copy reaches the device on first bind.
  GR_SetTextureStage(0, t);
  ASSERT_NE(t->objects, nullptr);
  EXPECT_EQ(t->objects->width, 128u);
  EXPECT_NE(t->flags & kTexHasObjects, 0u);
}

TEST_F(GPUTextureTest, MipModeAndThePageMipLimitDecideTheLevels) {
  const std::vector<uint8_t> raw = Raw(16, 16);
  GPUTexture* limited = Texture_GetTexture(Texture_CreateFromFileData(raw.data(), static_cast<int32_t>(raw.size()), 0));
  GPUTexture* plain = Texture_GetTexture(Texture_CreateFromFileData(raw.data(), static_cast<int32_t>(raw.size()), 0));
  ASSERT_NE(limited, nullptr);
  limited->flags |= kTexMipsRequested;
  limited->mipLimit = 2;
  // Each mode reaches the texture layer with the state flush, as it does between draws.
  SamplerState_Set(0, kSS_MipEnable, 2);
  FlushVertexBatch();
  GR_SetTextureStage(0, limited);
  ASSERT_NE(limited->objects, nullptr);
  EXPECT_EQ(limited->objects->mipLevels, 3u);
  EXPECT_NE(limited->objects->flags & kTexObjHasMips, 0u);
  GR_SetTextureStage(0, plain);
  EXPECT_EQ(plain->objects->mipLevels, 1u);
  // Mode 1: every mip-capable texture gets the full chain (16 -> 5 levels).
  SamplerState_Set(0, kSS_MipEnable, 1);
  FlushVertexBatch();
  GR_SetTextureStage(0, nullptr);
  GR_SetTextureStage(0, plain);
  EXPECT_EQ(plain->objects->mipLevels, 5u);
  // Mode 0 re-creates the chained texture with one level on its next bind.
  SamplerState_Set(0, kSS_MipEnable, 0);
  FlushVertexBatch();
  GR_SetTextureStage(0, limited);
  EXPECT_EQ(limited->objects->mipLevels, 1u);
}

TEST_F(GPUTextureTest, AMipModeSetAfterADrawAppliesFromTheNextBatchOn) {
  const std::vector<uint8_t> raw = Raw(16, 16);
  const auto size = static_cast<int32_t>(raw.size());
  GPUTexture* before = Texture_GetTexture(Texture_CreateFromFileData(raw.data(), size, 0));
  GPUTexture* after = Texture_GetTexture(Texture_CreateFromFileData(raw.data(), size, 0));
  ASSERT_NE(before, nullptr);
  ASSERT_NE(after, nullptr);
  SamplerState_Set(0, kSS_MipEnable, 0);
  FlushVertexBatch();
  Quad(before, 0);
  SamplerState_Set(0, kSS_MipEnable, 1);
  // The change flushes the quad batched before it, which samples its texture as it was batched.
  Quad(after, 1);
  ASSERT_NE(before->objects, nullptr);
  EXPECT_EQ(before->objects->mipLevels, 1u);
  FlushVertexBatch();
  ASSERT_NE(after->objects, nullptr);
  EXPECT_EQ(after->objects->mipLevels, 5u);
  EXPECT_EQ(Rec().draws.size(), 2u);
}

TEST_F(GPUTextureTest, TexturesAboveTheLimitAreRefusedWithTheMessage) {
  consoles_.Clear();
  GPUTexture* t = GR_Texture_Create(20000, 10, 0, kTexCreateRenderTarget, 6);
  SetupD3DTexture(t, 0);
  EXPECT_EQ(t->objects, nullptr);
  EXPECT_EQ(consoles_.Main(),
            "Attempting to create a texture of size 20000 x 10 in SetupD3DTexture, this is bigger than the maximum "
            "allowable dimension (16384)\n\n");
  // Drawing with it binds the white texture instead.
  GR_SetTextureStage(1, t);
  EXPECT_EQ(GR_GetTextureStage(1), nullptr);
  GR_Texture_Free(t);
}

TEST_F(GPUTextureTest, TargetsCannotBeSampledOrFreedWhileBound) {
  GPUTexture* surface = Texture_GetTexture(Texture_CreateRenderTarget(32, 16, true, false, 4));
  GPUTexture* depthOnly = Texture_GetTexture(Texture_CreateRenderTarget(8, 8, true, false, 4));
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(surface->flags & kTexDepth, kTexDepth);
  ASSERT_TRUE(GR_PushTargets());
  ASSERT_TRUE(GR_SetTarget(0, surface));
  ASSERT_NE(surface->objects, nullptr);
  EXPECT_NE(surface->objects->targetView, nullptr);
  EXPECT_NE(surface->objects->depthView, nullptr);
  consoles_.Clear();
  GR_SetTextureStage(0, surface);
  EXPECT_EQ(consoles_.Debug(), "Trying to set texture that is also bound as surface - bailing...\n");
  EXPECT_NE(GR_GetTextureStage(0), surface);
  GR_Texture_Free(surface);
  EXPECT_NE(consoles_.Main().find("Cannot free this surface - call surface_reset_target before calling surface_free\n"),
            std::string::npos);
  EXPECT_EQ(Texture_GetTexture(0), surface);  // still there
  ASSERT_TRUE(GR_PopTargets());
  EXPECT_EQ(GR_TargetLevel(), 0);
  GR_SetTextureStage(0, surface);
  EXPECT_EQ(GR_GetTextureStage(0), surface);
  Texture_Free(0);
  EXPECT_EQ(GR_GetTextureStage(0), nullptr);  // unbound by force when freed
  // A freed slot is reused by the next texture.
  EXPECT_FALSE(Texture_Exists(0));
  const std::vector<uint8_t> raw = Raw(2, 2);
  EXPECT_EQ(Texture_CreateFromFileData(raw.data(), static_cast<int32_t>(raw.size()), 0), 0);
  (void)depthOnly;
}

// The game can end with a surface still set as the target (a draw that never reset it): every
// texture is freed all the same, with no complaint about freeing a bound surface.
TEST_F(GPUTextureTest, FreeingEverythingFreesASurfaceLeftAsTheTarget) {
  const int32_t id = Surface_Create(32, 16, -1);
  ASSERT_GE(id, 0);
  GPUTexture* surface = Texture_GetTexture(Surface_GetTexture(id));
  ASSERT_NE(surface, nullptr);
  ASSERT_TRUE(Surface_SetTarget(0, id));
  ASSERT_TRUE(GR_IsColourTargetAt(GR_TargetLevel(), surface));
  consoles_.Clear();
  Texture_FreeAll();
  EXPECT_EQ(consoles_.Main(), "");
  EXPECT_EQ(GR_TargetLevel(), 0);
  EXPECT_FALSE(Surface_Exists(id));
  for (GPUTexture* t = GR_Texture_List(); t != nullptr; t = t->next) EXPECT_NE(t, surface);
}

TEST_F(GPUTextureTest, TheTargetStackHasNineLevels) {
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(GR_PushTargets()) << i;
  EXPECT_FALSE(GR_PushTargets());
  EXPECT_FALSE(GR_SetTarget(4, nullptr));
  for (int i = 0; i < 9; ++i) GR_PopTargets();
  EXPECT_EQ(GR_TargetLevel(), 0);
}

TEST_F(GPUTextureTest, FlushDropsDeviceObjectsAndTheNextBindRemakesThem) {
  const std::vector<uint8_t> raw = Raw(4, 4);
  const int32_t index = Texture_CreateFromFileData(raw.data(), static_cast<int32_t>(raw.size()), 0);
  GPUTexture* t = Texture_GetTexture(index);
  GR_Texture_Prefetch(t);
  ASSERT_NE(t->objects, nullptr);
  const uint32_t made = Rec().Count(Call::kCreateTexture2D);
  Texture_FlushAll(false);
  EXPECT_EQ(t->objects, nullptr);
  EXPECT_NE(GR_WhiteTexture()->objects, nullptr);  // kept resident
  GR_SetTextureStage(2, t);
  EXPECT_NE(t->objects, nullptr);
  EXPECT_EQ(Rec().Count(Call::kCreateTexture2D), made + 1);
  // Copied file data: the caller's buffer may go away.
  EXPECT_NE(t->fileData, raw.data());
}

// A surface freed and made again at its size (as games do with full-screen surfaces every frame)
// takes the freed target's device objects, cleared, instead of a new device texture.
TEST_F(GPUTextureTest, AFreedTargetServesTheNextTargetOfItsSizeCleared) {
  auto make = [](int32_t w, int32_t h) {
    const int32_t index = Texture_CreateRenderTarget(w, h, true, false, 4);
    GR_Texture_Prefetch(Texture_GetTexture(index));
    return index;
  };
  Texture_Free(make(64, 32));
  const uint32_t made = Rec().Count(Call::kCreateTexture2D);
  const uint32_t cleared = Rec().Count(Call::kClearRenderTargetView);
  const int32_t again = make(64, 32);
  ASSERT_NE(Texture_GetTexture(again)->objects, nullptr);
  EXPECT_NE(Texture_GetTexture(again)->objects->targetView, nullptr);
  EXPECT_EQ(Rec().Count(Call::kCreateTexture2D), made);
  EXPECT_EQ(Rec().Count(Call::kClearRenderTargetView), cleared + 1);
  // Another size, or the spare already taken, makes new objects.
  make(32, 32);
  EXPECT_GT(Rec().Count(Call::kCreateTexture2D), made);
  const uint32_t before = Rec().Count(Call::kCreateTexture2D);
  make(64, 32);
  EXPECT_GT(Rec().Count(Call::kCreateTexture2D), before);
  // Textures with pixels are never kept: their objects go with them.
  const std::vector<uint8_t> raw = Raw(64, 32);
  const int32_t page = Texture_CreateFromFileData(raw.data(), static_cast<int32_t>(raw.size()), 0);
  GR_Texture_Prefetch(Texture_GetTexture(page));
  Texture_Free(page);
  const uint32_t afterPage = Rec().Count(Call::kCreateTexture2D);
  make(64, 32);
  EXPECT_GT(Rec().Count(Call::kCreateTexture2D), afterPage);
}

// A target made from a freed one's objects is still made, and a freed one kept as a spare still
// freed, as the texture debug messages tell.
TEST_F(GPUTextureTest, TargetsKeptForReuseAreNamedAsTheyAreUnpackedAndFlushed) {
  g_TextureDebugLevel = 2;
  consoles_.Clear();
  std::string want;
  for (int pass = 0; pass < 2; ++pass) {
    const int32_t index = Texture_CreateRenderTarget(64, 32, true, false, 4);
    GR_Texture_Prefetch(Texture_GetTexture(index));
    Texture_Free(index);
    const std::string tail = ", Texture ID: " + std::to_string(index) + ", Width: 64, Height 32\n";
    want += "Texture unpacked - Group: None" + tail + "Texture flushed - Group: None" + tail;
  }
  EXPECT_EQ(consoles_.Main(), want);
}

TEST_F(GPUTextureTest, DamagedDataMakesNoTexture) {
  std::vector<uint8_t> raw = Raw(4, 4);
  raw.resize(raw.size() - 1);  // pixels do not fit
  EXPECT_EQ(Texture_CreateFromFileData(raw.data(), static_cast<int32_t>(raw.size()), 0), -1);
  const uint8_t junk[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(Texture_CreateFromFileData(junk, 8, 0), -1);
  const uint8_t png[12] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 0};
  consoles_.Clear();
  EXPECT_EQ(Texture_CreateFromFileData(png, 12, 0), -1);
  EXPECT_EQ(consoles_.Debug(), "ReadPNG :: a PNG error occuredan error occured");
}

// Whether a texture frees its file data is settled when it is made: data inside the game's image
// is borrowed, even when that image is gone by the time the texture goes (a game restarting reads
// its file again), and a caller's buffer is copied and the copy freed with the texture.
TEST_F(GPUTextureTest, FileDataIsBorrowedFromTheGameImageAndCopiedFromACallersBuffer) {
  const std::vector<uint8_t> raw = Raw(4, 4);
  std::vector<uint8_t> image(8);  // the texture's data lies inside the image, not at its start
  image.insert(image.end(), raw.begin(), raw.end());
  const int32_t size = static_cast<int32_t>(raw.size());
  uint8_t* const savedImage = g_GameFile.image;
  const size_t savedLength = g_GameFile.length;
  g_GameFile.image = image.data();
  g_GameFile.length = image.size();
  GPUTexture* borrowed = GR_Texture_CreateFromData(image.data() + 8, size, nullptr, 0);
  ASSERT_NE(borrowed, nullptr);
  EXPECT_EQ(borrowed->fileData, image.data() + 8);
  const std::vector<uint8_t> own = Raw(2, 2);
  GPUTexture* copied = GR_Texture_CreateFromData(own.data(), static_cast<int32_t>(own.size()), nullptr, 0);
  ASSERT_NE(copied, nullptr);
  EXPECT_NE(copied->fileData, own.data());
  EXPECT_EQ(std::memcmp(copied->fileData, own.data(), own.size()), 0);
  g_GameFile.image = nullptr;
  g_GameFile.length = 0;
  GR_Texture_Free(borrowed);  // leaves the image's bytes alone
  GR_Texture_Free(copied);    // and frees its own copy (the sanitizer build checks both)
  EXPECT_EQ(image[8], 'R');
  g_GameFile.image = savedImage;
  g_GameFile.length = savedLength;
}

TEST_F(GPUTextureTest, UpdateRectSendsTheClippedRectangleOfTheCopy) {
  GPUTexture* target = GR_Texture_Create(8, 8, 0, kTexCreateRenderTarget, 6);
  EXPECT_FALSE(GR_Texture_UpdateRect(target, 0, 0, 4, 4));  // no CPU copy
  const int32_t glyphs = Texture_CreateFromAlphaMap(3, 2, std::vector<uint8_t>{0, 64, 128, 192, 255, 1}.data());
  GPUTexture* t = Texture_GetTexture(glyphs);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->cpuPixels[1], 0x40FFFFFFu);
  EXPECT_EQ(t->cpuPixels[3], t->cpuPixels[2]);  // padded to 4 x 2: the last column repeats
  EXPECT_TRUE(GR_Texture_UpdateRect(t, 0, 0, 2, 2));  // no device objects yet: nothing to send
  GR_Texture_Prefetch(t);
  Rec().Reset();
  EXPECT_TRUE(GR_Texture_UpdateRect(t, 2, 1, 10, 10));
  EXPECT_TRUE(GR_Texture_UpdateRect(t, 9, 9, 2, 2));  // empty after clipping
  EXPECT_EQ(Rec().Count(Call::kUpdateSubresource), 1u);
  GR_Texture_Free(target);
}

TEST_F(GPUTextureTest, FormatsAndSizes) {
  EXPECT_EQ(GR_DeviceFormat(1), 71u);
  EXPECT_EQ(GR_DeviceFormat(4), 74u);
  EXPECT_EQ(GR_DeviceFormat(5), 77u);
  EXPECT_EQ(GR_DeviceFormat(6), 28u);
  EXPECT_EQ(GR_DeviceFormat(9), 54u);
  EXPECT_EQ(GR_DeviceFormat(10), 41u);
  EXPECT_EQ(GR_DeviceFormat(11), 85u);
  EXPECT_EQ(GR_DeviceFormat(7), 0u);
  GPUTexture t;
  t.format = 8;
  EXPECT_EQ(GR_FormatBytesPerPixel(&t), 4);
  EXPECT_EQ(GR_NextPow2Capped(100), 128);
  EXPECT_EQ(GR_NextPow2Capped(1), 1);
  EXPECT_EQ(GR_NextPow2Capped(20000), 16384);
  GPUTexture* empty = GR_Texture_Create(0, 5, 0, 0, 6);
  EXPECT_EQ(empty->width, 0);
  EXPECT_EQ(empty->cpuPixels, nullptr);
  GR_Texture_Free(empty);
}

}  // namespace gpu_texture_test

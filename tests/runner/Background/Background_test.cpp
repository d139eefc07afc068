// The background table, assigning between slots, images too large for the device, and the
// run-time background messages.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runner/Background/Background.h"
#include "runner/Graphics_API/Bitmap.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics_API/GPUTexture.h"
#include "runner/Graphics_API/ImageDecode.h"
#include "runner/Platform/AsyncRequests.h"
#include "runner/Room/TileDraw.h"
#include "runner/Support/CDS_Map.h"
#include "runner/Support/GameFile.h"
#include "testkit/ConsoleCapture.h"

namespace background_test {

class BackgroundTableTest : public ::testing::Test {
 protected:
  void SetUp() override { Background_FreeTable(); }
  void TearDown() override { Background_FreeTable(); }
  ConsoleCapture console_;
};

TEST_F(BackgroundTableTest, AddedBackgroundsAreNamedByTheirIndexAndDeletedSlotsStay) {
  int32_t last = -1;
  for (int k = 0; k <= 12; ++k) last = Background_AddEmpty();
  EXPECT_EQ(last, 12);
  EXPECT_STREQ(Background_Name(12), "__newbackground12");
  EXPECT_EQ(Background_Find("__newbackground12"), 12);

  EXPECT_TRUE(Background_Delete(3));
  EXPECT_FALSE(Background_Delete(3));
  EXPECT_STREQ(Background_Name(3), "<undefined>");
  EXPECT_EQ(Background_Find("__newbackground3"), -1);
  EXPECT_EQ(Background_Number(), 13);  // a delete leaves the slot
  EXPECT_FALSE(Background_Exists(3));
  const int32_t invalid[] = {-1, 13, 1 << 30};
  for (int32_t i : invalid) {
    EXPECT_FALSE(Background_Exists(i)) << i;
    EXPECT_EQ(Background_Data(i), nullptr) << i;
    EXPECT_STREQ(Background_Name(i), "<undefined>") << i;
  }
  // The next one takes the next index: slots are never reused.
  EXPECT_EQ(Background_AddEmpty(), 13);
}

TEST_F(BackgroundTableTest, UndecodableDataIsReportedAndLeavesTheBackgroundEmpty) {
  CBackground* b = Background_Data(Background_AddEmpty());
  ASSERT_NE(b, nullptr);
  const uint8_t junk[] = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
  EXPECT_FALSE(b->LoadFromMemory("bg.png", junk, sizeof junk, false, false, false, true));
  EXPECT_NE(console_.Debug().find("Failed to decode background data in bg.png\n"), std::string::npos)
      << console_.Debug();
  EXPECT_EQ(b->width, 0);
  EXPECT_EQ(b->Item(), nullptr);
  // A PNG signature with a damaged body is no better.
  const uint8_t png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 0};
  EXPECT_FALSE(b->LoadFromMemory("cut.png", png, sizeof png, false, false, false, true));
  EXPECT_NE(console_.Debug().find("Failed to decode background data in cut.png\n"), std::string::npos);
}

TEST_F(BackgroundTableTest, SizesAndTileSetsOfMissingBackgroundsAreNotAnswered) {
  int32_t w = 7, h = 7;
  EXPECT_FALSE(Background_GetSize(0, &w, &h));
  EXPECT_EQ(w, 7);
  TilesetInfo info;
  EXPECT_FALSE(Background_GetTileset(-2, &info));
}

// A file may place a background entry at any offset: its tile list, read in place, is then not
// on a word boundary, and drawing a cell still reads the tile it names.
TEST_F(BackgroundTableTest, ATileListAtAnOddOffsetIsReadWhereItLies) {
  const bool secondGeneration = g_GameFile.secondGeneration;
  g_GameFile.secondGeneration = true;
  constexpr uint32_t kEntry = 9;  // the name (an empty text) at 8, the entry right after it
  std::vector<uint8_t> image(kEntry + 0x40 + 2 * 4, 0);
  const auto put = [&](size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) image[at + k] = static_cast<uint8_t>(v >> (8 * k));
  };
  put(0, 1);                  // one background
  put(4, kEntry);             // at the odd offset
  put(kEntry + 0x00, 8);      // name
  put(kEntry + 0x14, 2);      // entry version with a tile set
  put(kEntry + 0x2C, 1);      // frames per tile
  put(kEntry + 0x30, 2);      // tile count
  put(kEntry + 0x40 + 4, 1);  // tile 1 shows tile 1
  ASSERT_TRUE(Background_Load(image.data(), 8, image.data(), image.data() + image.size()));
  ASSERT_NE(Background_Data(0), nullptr);
  EXPECT_EQ(Background_Data(0)->tileCount, 2);
  // No columns: the cell stops after its tile is looked up.
  RoomDraw_Tile(0, 1, 0, 0, 0, 0);
  g_GameFile.secondGeneration = secondGeneration;
}

// Slots 0 (8 x 4) and 1 (2 x 6) hold colour backgrounds, slots 2 and 3 are deleted.
TEST_F(BackgroundTableTest, AssignFillsAnEmptyDestinationAndRefusesAMissingSource) {
  Background_Data(Background_AddEmpty())->CreateColour(8, 4, 0x00FF00, false);
  Background_Data(Background_AddEmpty())->CreateColour(2, 6, 0x0000FF, false);
  ASSERT_TRUE(Background_Delete(Background_AddEmpty()));
  ASSERT_TRUE(Background_Delete(Background_AddEmpty()));
  struct Case {
    const char* what;
    int32_t destination, source;
    bool result;
    int32_t width;  // of the destination afterwards; -1 for an empty slot or none
  };
  const Case cases[] = {
      {"from a deleted slot", 1, 3, false, 2},
      {"from past the end", 1, 4, false, 2},
      {"from a negative index", 1, -1, false, 2},
      {"from a deleted slot into one", 3, 3, false, -1},
      {"to past the end", 4, 0, false, -1},
      {"to a negative index", -1, 0, false, -1},
      {"between two backgrounds", 1, 0, true, 8},
      {"into a deleted slot", 2, 0, true, 8},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Background_Assign(c.destination, c.source), c.result) << c.what;
    const CBackground* to = Background_Data(c.destination);
    EXPECT_EQ(to != nullptr ? to->width : -1, c.width) << c.what;
  }
  EXPECT_EQ(Background_Number(), 4);  // no slot was added
  // The refilled slot holds its own copy of the image.
  const CBackground* filled = Background_Data(2);
  ASSERT_NE(filled->bitmap, nullptr);
  EXPECT_NE(filled->bitmap, Background_Data(0)->bitmap);
  EXPECT_EQ(filled->height, 4);
}

// The script deletes a background while it downloads and assigns another into the emptied slot.
TEST_F(BackgroundTableTest, ADownloadLeavesANewBackgroundInItsEmptiedSlotAlone) {
  const int32_t index = Background_AddEmpty();
  const int32_t other = Background_AddEmpty();
  Background_Data(other)->CreateColour(2, 6, 0x0000FF, false);
  BackgroundHttpRequest request;
  request.index = index;
  request.serial = Background_Data(index)->serial;
  ASSERT_TRUE(Background_Delete(index));
  ASSERT_TRUE(Background_Assign(index, other));
  const std::vector<uint32_t> pixels(20, 0xFF0000FFu);
  std::vector<uint8_t> png;
  ASSERT_TRUE(ImageEncode_PNG(pixels.data(), 10, 2, &png));
  auto* record = new HTTP_REQ_CONTEXT("http://example.invalid/b.png", static_cast<int32_t>(png.size()), nullptr,
                                      nullptr, &request, false);
  std::copy(png.begin(), png.end(), record->data);
  record->received = static_cast<int32_t>(png.size());
  record->httpStatus = 200;
  int32_t map = -1;
  EXPECT_EQ(Background_HttpLoadCallback(record, &request, &map), 60);
  ASSERT_NE(DsMap_Get(map), nullptr) << "the event still reports the download";
  DsMap_DestroyIndex(map);
  Async_ResetForTests();
  EXPECT_EQ(Background_Data(index)->width, 2);
  EXPECT_EQ(Background_Data(index)->height, 6);
}

// Colour and gradient backgrounds: their textures hold bytes red, green, blue, alpha, as every
// texture does, so a red background draws red.
TEST_F(BackgroundTableTest, ColourAndGradientBackgroundsGiveTheirTexturesTheirColours) {
  struct Case {
    const char* what;
    bool gradient;
    uint32_t c1, c2;  // script colours, red in the low byte
    std::vector<uint8_t> texels;  // the first two texels' bytes
  };
  const Case cases[] = {
      {"red", false, 0x0000FF, 0, {255, 0, 0, 255, 255, 0, 0, 255}},
      {"three channels", false, 0x332211, 0, {0x11, 0x22, 0x33, 255, 0x11, 0x22, 0x33, 255}},
      {"red to blue across", true, 0x0000FF, 0xFF0000, {255, 0, 0, 255, 127, 0, 127, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CBackground* b = Background_Data(Background_AddEmpty());
    if (c.gradient) {
      b->CreateGradient(2, 1, c.c1, c.c2, 0, false);
    } else {
      b->CreateColour(2, 1, c.c1, false);
    }
    const GPUTexture* t = Texture_GetTexture(b->texture);
    ASSERT_NE(t, nullptr);
    ASSERT_NE(t->cpuPixels, nullptr);
    const auto* bytes = reinterpret_cast<const uint8_t*>(t->cpuPixels);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 8), c.texels);
  }
}

// Images the device cannot hold: replaced by opaque red of the largest size it can, whether they
// arrive as a bitmap (grabs) or as decoded pixels (files); one that fits is kept as it is.
TEST_F(BackgroundTableTest, ImagesLargerThanTheDeviceAllowsBecomeOpaqueRed) {
  const int32_t maximum = GR_GetMaxTextureSize();
  ASSERT_GT(maximum, 0);
  constexpr uint32_t kGreen = 0xFF00FF00u;
  constexpr uint32_t kRed = 0xFF0000FFu;
  struct Case {
    int32_t w, h;
    bool keepAlpha;
    int32_t wantW, wantH;
    uint32_t want;
  };
  const Case cases[] = {
      {maximum + 1, 10, true, maximum, 10, kRed},
      {3, maximum + 5, false, 3, maximum, kRed},
      {maximum, 2, true, maximum, 2, kGreen},
  };
  const std::string message = "Error creating background: image width or height exceeds maximum texture size of " +
                              std::to_string(maximum) + "\n";
  for (const bool fromBitmap : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h) + (fromBitmap ? " bitmap" : " pixels"));
      console_.Clear();
      const std::vector<uint32_t> pixels(static_cast<size_t>(c.w) * static_cast<size_t>(c.h), kGreen);
      CBackground* b = Background_Data(Background_AddEmpty());
      if (fromBitmap) {
        BitmapLoader loader(reinterpret_cast<const uint8_t*>(pixels.data()), c.w, c.h);
        std::unique_ptr<TBitmap> image(loader.CreateBitmap(0));
        ASSERT_NE(image, nullptr);
        b->CreateFromBitmap(*image, false, false, false, c.keepAlpha);
      } else {
        b->CreateFromPixels(pixels.data(), c.w, c.h, false, false, false, c.keepAlpha);
      }
      EXPECT_EQ(console_.Debug(), c.want == kRed ? message : "");
      EXPECT_EQ(b->width, c.wantW);
      EXPECT_EQ(b->height, c.wantH);
      ASSERT_NE(b->bitmap, nullptr);
      ASSERT_EQ(b->bitmap->GetWidth(), c.wantW);
      ASSERT_EQ(b->bitmap->GetHeight(), c.wantH);
      const uint32_t* px = b->bitmap->GetData();
      const size_t last = static_cast<size_t>(c.wantW) * static_cast<size_t>(c.wantH) - 1;
      EXPECT_EQ(px[0], c.want);
      EXPECT_EQ(px[last / 2], c.want);
      EXPECT_EQ(px[last], c.want);
    }
  }
}

}  // namespace background_test

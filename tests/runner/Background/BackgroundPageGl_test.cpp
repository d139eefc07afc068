// Copies of data-file backgrounds on the GL back end (SDL's offscreen driver): the copy reads its
// image back from the texture page into a bitmap of the bounding size, clear where the page
// trimmed the border, draws exactly as its source and can be saved and given alpha. Without a
// device nothing is read and the copy shares the file's item.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "runner/Background/Background.h"
#include "runner/Code/Function.h"
#include "runner/Function/Function_Resource.h"
#include "runner/Graphics/TexturePage.h"
#include "runner/Graphics_API/Bitmap.h"
#include "runner/Graphics_API/ImageDecode.h"
#include "runner/Support/Paths.h"
#include "testkit/ScratchDir.h"
#include "tests/runner/Function/BuiltinTestSupport.h"
#include "tests/runner/Graphics/TexturePageFixture.h"
#include "tests/runner/Graphics_API/GlDrawingScreen.h"
#include "tools/datafile/BackgroundChunk.h"

namespace background_page_gl_test {

constexpr int kSize = 32;
constexpr int kPageWidth = 16;
constexpr int kPageHeight = 8;
constexpr uint32_t kBlack = 0xFF000000u;

enum : int32_t { kFull = 0, kTrimmed = 1, kHalf = 2, kNone = 3 };

// A 16 x 8 page of numbered opaque pixels. Backgrounds: kFull, the 4 x 2 block at (0, 0); kTrimmed,
// a 6 x 4 image whose 3 x 2 visible part sits at (2, 1) of the image and at (8, 0) of the page;
// kHalf, an 8 x 4 image stored on the page at half size (4 x 2 at (0, 4)); kNone, no item.
struct BackgroundFile : texfix::ChunkFile {
  std::vector<datafile::TexturePageDef> pages;
  std::vector<datafile::TexturePageItemDef> items;
  std::vector<std::optional<datafile::BackgroundDef>> backgrounds;

  bool Build() {
    datafile::DataFileWriter w;
    w.AddStringChunk();
    datafile::AddBackgroundChunk(w, backgrounds);
    datafile::AddTexturePageItemChunk(w, items);
    datafile::AddTexturePageChunk(w, pages, true);
    file = w.Finish();
    return file.ok();
  }
};

datafile::BackgroundDef Def(const char* name, int32_t item) {
  datafile::BackgroundDef d;
  d.name = name;
  d.item = item;
  d.preload = false;
  return d;
}

BackgroundFile File(const std::vector<uint32_t>& page) {
  BackgroundFile f;
  f.pages = {{0, 0, datafile::RawImage(kPageWidth, kPageHeight, page)}};
  // {source x, y, w, h, target x, y, w, h, bounding w, h, page}
  f.items = {{0, 0, 4, 2, 0, 0, 4, 2, 4, 2, 0}, {8, 0, 3, 2, 2, 1, 3, 2, 6, 4, 0}, {0, 4, 4, 2, 0, 0, 8, 4, 8, 4, 0}};
  f.backgrounds = {Def("bg_full", 0), Def("bg_trimmed", 1), Def("bg_half", 2), Def("bg_none", -1)};
  return f;
}

class BackgroundPageGlTest : public BuiltinTest {
 protected:
  void SetUp() override {
    BuiltinTest::SetUp();
    std::string why;
    if (!screen_.Open(kSize, &why)) GTEST_SKIP() << why;
    int index = -1;
    if (!Code_Function_Find("background_save", &index)) BackgroundResource_RegisterBuiltins();
    Background_FreeTable();
    page_ = texfix::Numbered(kPageWidth, kPageHeight);
    file_ = File(page_);
    ASSERT_TRUE(file_.Build());
    ASSERT_TRUE(file_.ReadBackgrounds());
    Background_InitTextures();
    ClearErrors();  // the device's start-up line
  }
  void TearDown() override {
    if (screen_.IsOpen()) {
      FlushVertexBatch();
      Background_FreeAll();
      screen_.Close();
    }
    BuiltinTest::TearDown();
  }

  uint32_t PagePixel(int32_t x, int32_t y) const { return page_[static_cast<size_t>(y * kPageWidth + x)]; }
  // The screen after drawing the background at (8, 8), scaled.
  std::vector<uint8_t> Drawn(int32_t background, float scale) {
    screen_.Clear(kBlack);
    Background_Data(background)->DrawExt(8, 8, scale, scale, 0, 0xFFFFFF, 1);
    return screen_.Pixels();
  }

  disptest::GlDrawingScreen screen_;
  BackgroundFile file_;
  std::vector<uint32_t> page_;
};

TEST_F(BackgroundPageGlTest, ACopyReadsItsImageBackFromThePage) {
  struct Case {
    int32_t background;
    int32_t width, height;  // of the bitmap read back
    int32_t sourceX, sourceY, sourceWidth, sourceHeight;
    int32_t at, down;  // where the page rectangle lands in the bitmap
  };
  for (const Case& c : {Case{kFull, 4, 2, 0, 0, 4, 2, 0, 0}, Case{kTrimmed, 6, 4, 8, 0, 3, 2, 2, 1},
                        Case{kHalf, 4, 2, 0, 4, 4, 2, 0, 0}}) {
    SCOPED_TRACE(c.background);
    const CBackground* source = Background_Data(c.background);
    ASSERT_EQ(source->bitmap, nullptr);
    const int32_t index = Background_Duplicate(c.background);
    ASSERT_GE(index, 0);
    const CBackground* copy = Background_Data(index);
    ASSERT_NE(copy->bitmap, nullptr);
    ASSERT_EQ(copy->bitmap->GetWidth(), c.width);
    ASSERT_EQ(copy->bitmap->GetHeight(), c.height);
    const uint32_t* px = copy->bitmap->GetData();
    for (int32_t y = 0; y < c.height; ++y) {
      for (int32_t x = 0; x < c.width; ++x) {
        const int32_t u = x - c.at, v = y - c.down;
        const bool inside = u >= 0 && v >= 0 && u < c.sourceWidth && v < c.sourceHeight;
        const uint32_t want = inside ? PagePixel(c.sourceX + u, c.sourceY + v) : 0u;
        ASSERT_EQ(px[y * c.width + x], want) << x << "," << y;
      }
    }
    // Its own texture and item, drawn at the source's size; the source still draws from the file.
    EXPECT_GE(copy->texture, 0);
    ASSERT_NE(copy->Item(), nullptr);
    EXPECT_TRUE(copy->itemOwned);
    EXPECT_NE(copy->Item(), source->Item());
    EXPECT_EQ(copy->Item()->targetWidth, source->Item()->boundingWidth);
    EXPECT_EQ(copy->Item()->targetHeight, source->Item()->boundingHeight);
    EXPECT_EQ(copy->Item()->boundingWidth, source->Item()->boundingWidth);
    EXPECT_EQ(copy->width, source->width);
    EXPECT_EQ(copy->height, source->height);
    EXPECT_FALSE(source->itemOwned);
    EXPECT_EQ(source->bitmap, nullptr);
    EXPECT_EQ(Drawn(index, 1), Drawn(c.background, 1));
    EXPECT_EQ(Drawn(index, 2), Drawn(c.background, 2));
  }
  EXPECT_EQ(DebugText(), "");
}

TEST_F(BackgroundPageGlTest, ACopyCanBeSavedAndTakeAlpha) {
  testkit::ScratchDir dir("background_save");
  struct SaveArea {
    explicit SaveArea(const std::string& folder) { Paths_SetSavePrePend((folder + "/").c_str()); }
    ~SaveArea() { Paths_SetSavePrePend(nullptr); }
  } area(dir.path().string());
  const double trimmed = CallReal("background_duplicate", {Real(kTrimmed)});
  const double full = CallReal("background_duplicate", {Real(kFull)});
  Call("background_save", {Real(trimmed), Str("trimmed.png")});
  EXPECT_EQ(DebugText(), "");
  std::ifstream in(dir.path() / "trimmed.png", std::ios::binary);
  ASSERT_TRUE(in.good());
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  DecodedImage saved;
  ASSERT_TRUE(ImageDecode_PNG(bytes.data(), bytes.size(), &saved, nullptr));
  ASSERT_EQ(saved.width, 6);
  ASSERT_EQ(saved.height, 4);
  EXPECT_EQ(saved.pixels[0], 0u);  // the trimmed border is clear
  EXPECT_EQ(saved.pixels[1 * 6 + 2], PagePixel(8, 0));  // the visible part's first pixel
  EXPECT_EQ(saved.pixels[2 * 6 + 4], PagePixel(10, 1));

  // Both copies hold bitmaps: the alpha goes across without a complaint.
  Call("background_set_alpha_from_background", {Real(full), Real(trimmed)});
  EXPECT_EQ(DebugText(), "");
  // The file backgrounds themselves hold none.
  Call("background_set_alpha_from_background", {Real(kFull), Real(trimmed)});
  EXPECT_EQ(DebugText(), "Both bitmaps need to be duplicated first\n");
  ClearErrors();
  Call("background_save", {Real(kTrimmed), Str("file.png")});
  EXPECT_EQ(DebugText(), "background_save() failed - no bitmap data available\n");
}

TEST_F(BackgroundPageGlTest, ACopyOfABackgroundWithoutAnImageStaysEmpty) {
  const int32_t copy = Background_Duplicate(kNone);
  ASSERT_GE(copy, 0);
  EXPECT_EQ(Background_Data(copy)->bitmap, nullptr);
  EXPECT_EQ(Background_Data(copy)->Item(), nullptr);
  EXPECT_EQ(Background_Data(copy)->width, 0);
  // Assigning does not read the image back: the copy keeps drawing from the file's item.
  ASSERT_TRUE(Background_Assign(copy, kFull));
  EXPECT_EQ(Background_Data(copy)->bitmap, nullptr);
  EXPECT_EQ(Background_Data(copy)->Item(), Background_Data(kFull)->Item());
}

// No device: nothing can be read, and a copy keeps drawing from the file's item.
TEST(BackgroundPage, WithoutADeviceACopySharesTheFileItem) {
  Texture_FreeTable();
  TexturePages_Reset();
  Background_FreeTable();
  BackgroundFile file = File(texfix::Numbered(kPageWidth, kPageHeight));
  ASSERT_TRUE(file.Build());
  ASSERT_TRUE(file.ReadBackgrounds());
  const int32_t copy = Background_Duplicate(kTrimmed);
  ASSERT_GE(copy, 0);
  EXPECT_EQ(Background_Data(copy)->bitmap, nullptr);
  EXPECT_EQ(Background_Data(copy)->Item(), Background_Data(kTrimmed)->Item());
  EXPECT_FALSE(Background_Data(copy)->itemOwned);
  EXPECT_EQ(Background_Data(copy)->width, 6);
  Background_FreeAll();
  TexturePages_Reset();
  Texture_FreeAll();
  g_GameFile.secondGeneration = false;
}

}  // namespace background_page_gl_test

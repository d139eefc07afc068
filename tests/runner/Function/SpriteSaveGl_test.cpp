// sprite_save on the GL back end (SDL's offscreen driver), where a duplicate of a data-file sprite
// holds frames read back from the page: the file is the sprite's own size, row for row, even when
// the frame read back is larger than the sprite.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runner/Graphics/Texture.h"
#include "runner/Graphics/TexturePage.h"
#include "runner/Graphics_API/ImageDecode.h"
#include "runner/Sprite/CSprite.h"
#include "runner/Sprite/Sprite.h"
#include "runner/Support/Paths.h"
#include "testkit/ScratchDir.h"
#include "tests/runner/Function/ResourceBuiltinsFixture.h"
#include "tests/runner/Graphics/TexturePageFixture.h"
#include "tests/runner/Graphics_API/GlDrawingScreen.h"
#include "tests/runner/Sprite/SpriteFixture.h"

namespace sprite_save_gl_test {

constexpr int kSpriteSavePage = 8;

class SpriteSaveGlTest : public ResourceBuiltinTest {
 protected:
  void SetUp() override {
    ResourceBuiltinTest::SetUp();
    std::string why;
    if (!screen_.Open(16, &why)) GTEST_SKIP() << why;
    Sprite_FreeTable();
    TexturePages_Reset();
    page_ = texfix::Numbered(kSpriteSavePage, kSpriteSavePage);
  }
  void TearDown() override {
    if (screen_.IsOpen()) {
      Sprite_FreeAll();
      TexturePages_Reset();
      Texture_FreeAll();
      g_GameFile.corruption.clear();
      screen_.Close();
    }
    ResourceBuiltinTest::TearDown();
  }
  uint32_t PagePixel(int32_t x, int32_t y) const { return page_[static_cast<size_t>(y * kSpriteSavePage + x)]; }
  // The PNG file `name` of the save area, decoded.
  static DecodedImage SavedImage(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    DecodedImage image;
    std::string error;
    EXPECT_TRUE(ImageDecode_PNG(bytes.data(), bytes.size(), &image, &error)) << error;
    return image;
  }

  disptest::GlDrawingScreen screen_;
  sprfix::SpriteFile file_;
  std::vector<uint32_t> page_;
};

TEST_F(SpriteSaveGlTest, ASavedFrameIsTheSpritesSizeRowForRow) {
  struct Case {
    const char* what;
    int32_t itemWidth, itemHeight;  // the page item's whole frame, at (0, 0) of the page
  };
  const Case cases[] = {{"item of the sprite's size", 4, 3}, {"wider item", 6, 3}, {"taller and wider item", 7, 5}};
  testkit::ScratchDir dir("spritesavegl");
  Paths_SetSavePrePend((dir.path().string() + "/").c_str());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sprite_FreeTable();
    TexturePages_Reset();
    file_.pages = {{0, 0, datafile::RawImage(kSpriteSavePage, kSpriteSavePage, page_)}};
    file_.items = {{0, 0, static_cast<int16_t>(c.itemWidth), static_cast<int16_t>(c.itemHeight), 0, 0,
                    static_cast<int16_t>(c.itemWidth), static_cast<int16_t>(c.itemHeight),
                    static_cast<int16_t>(c.itemWidth), static_cast<int16_t>(c.itemHeight), 0}};
    file_.sprites = {sprfix::Strip("spr_saved", 4, 3, 0, 1)};
    ASSERT_TRUE(file_.Build()) << file_.file.error;
    ASSERT_TRUE(file_.Load()) << g_GameFile.corruption;
    const int32_t copy = Sprite_Duplicate(0);
    ASSERT_GE(copy, 0);
    ASSERT_FALSE(Sprite_Data(copy)->bitmaps.empty()) << "the duplicate holds frames read back";
    const std::filesystem::path file = dir.path() / "frame.png";
    Call("sprite_save", {Real(copy), Real(0), Str("frame.png")});
    EXPECT_EQ(DebugText().find("sprite_save"), std::string::npos) << DebugText();
    const DecodedImage image = SavedImage(file);
    ASSERT_EQ(image.width, 4);
    ASSERT_EQ(image.height, 3);
    for (int32_t y = 0; y < 3; ++y) {
      for (int32_t x = 0; x < 4; ++x) {
        EXPECT_EQ(image.pixels[static_cast<size_t>(y * 4 + x)], PagePixel(x, y)) << x << "," << y;
      }
    }
    std::filesystem::remove(file);
  }
  Paths_SetSavePrePend(nullptr);
}

// A strip gives each frame the sprite's width: a wider frame's extra columns do not show in the
// place of a narrower next frame, which leaves the rest of its place opaque black.
TEST_F(SpriteSaveGlTest, AStripGivesEachFrameTheSpritesWidth) {
  testkit::ScratchDir dir("spritestripgl");
  Paths_SetSavePrePend((dir.path().string() + "/").c_str());
  // Frame 0 is 7 x 3 at (0, 0) of the page, frame 1 is 1 x 3 at (0, 4); the sprite is 4 x 3.
  file_.pages = {{0, 0, datafile::RawImage(kSpriteSavePage, kSpriteSavePage, page_)}};
  file_.items = {{0, 0, 7, 3, 0, 0, 7, 3, 7, 3, 0}, {0, 4, 1, 3, 0, 0, 1, 3, 1, 3, 0}};
  file_.sprites = {sprfix::Strip("spr_strip", 4, 3, 0, 2)};
  ASSERT_TRUE(file_.Build()) << file_.file.error;
  ASSERT_TRUE(file_.Load()) << g_GameFile.corruption;
  const int32_t copy = Sprite_Duplicate(0);
  ASSERT_GE(copy, 0);
  ASSERT_EQ(Sprite_Data(copy)->bitmaps.size(), 2u);
  Call("sprite_save_strip", {Real(copy), Str("strip.png")});
  const DecodedImage image = SavedImage(dir.path() / "strip.png");
  ASSERT_EQ(image.width, 8);
  ASSERT_EQ(image.height, 3);
  for (int32_t y = 0; y < 3; ++y) {
    for (int32_t x = 0; x < 8; ++x) {
      const uint32_t want = x < 4 ? PagePixel(x, y) : x == 4 ? PagePixel(0, 4 + y) : 0xFF000000u;
      EXPECT_EQ(image.pixels[static_cast<size_t>(y * 8 + x)], want) << x << "," << y;
    }
  }
  Paths_SetSavePrePend(nullptr);
}

}  // namespace sprite_save_gl_test

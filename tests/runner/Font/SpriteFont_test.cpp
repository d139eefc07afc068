// Fonts made from sprites: one frame per character of the map, an added space, proportional
// advances from the frames' trimmed rectangles, and replacing a font in its slot.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runner/Font/CFontLW.h"
#include "runner/Font/Font.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics_API/ImageDecode.h"
#include "runner/Support/Paths.h"
#include "runner/Sprite/Sprite.h"
#include "tests/runner/Font/FontFixture.h"
#include "tests/runner/Graphics/TexturePageFixture.h"
#include "tests/runner/Sprite/SpriteFixture.h"
#include "testkit/ConsoleCapture.h"
#include "testkit/ScratchDir.h"

namespace sprite_font_test {

class SpriteFontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Font_Init();
    Sprite_FreeTable();
    TexturePages_Reset();
    // Sprite 0: 8 x 10 with two frames; the first trimmed to x 1..5, the second to x 2..4.
    file_.pages = {{0, 0, datafile::RawImage(16, 16, texfix::Numbered(16, 16))}};
    file_.items = {{0, 0, 5, 10, 1, 0, 5, 10, 8, 10, 0}, {5, 0, 3, 10, 2, 0, 3, 10, 8, 10, 0}};
    file_.sprites = {sprfix::Strip("spr_letters", 8, 10, 0, 2)};
    ASSERT_TRUE(file_.Build());
    ASSERT_TRUE(file_.Load());
  }
  void TearDown() override {
    Font_FreeTextures();
    Sprite_FreeAll();
    TexturePages_Reset();
    Texture_FreeAll();
    g_GameFile.secondGeneration = false;
  }
  sprfix::SpriteFile file_;
  ConsoleCapture consoles_;
};

TEST_F(SpriteFontTest, MapLongerThanTheFramesGetsAnAddedSpace) {
  for (bool proportional : {false, true}) {
    SCOPED_TRACE(proportional);
    const int32_t index = Font_AddSpriteExt(0, "ABC", proportional, 1);
    CFontLW* f = Font_Data(index);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->GlyphCount(), 3);
    EXPECT_EQ(f->GlyphAt(0)->ch, ' ');
    EXPECT_EQ(f->GlyphAt(1)->ch, 'A');
    EXPECT_EQ(f->GlyphAt(2)->ch, 'B');
    EXPECT_EQ(f->GetGlyph('C'), nullptr);
    EXPECT_EQ(f->GlyphAt(1)->width, 0);  // the frame index
    EXPECT_EQ(f->GlyphAt(2)->width, 1);
    const int32_t a = proportional ? 1 + 5 : 1 + 8, b = proportional ? 1 + 3 : 1 + 8;
    EXPECT_EQ(f->GetCharWidth('A'), a);
    EXPECT_EQ(f->GetCharWidth('B'), b);
    EXPECT_EQ(f->GlyphAt(1)->offset, proportional ? -1 : 0);
    EXPECT_EQ(f->GlyphAt(2)->offset, proportional ? -2 : 0);
    EXPECT_EQ(f->GetCharWidth(' '), std::max(a, b));
    EXPECT_EQ(f->lineHeight, 10);
    EXPECT_EQ(f->GetFirst(), ' ');
    EXPECT_EQ(f->GetLast(), ' ' + 3);
    EXPECT_EQ(f->sprite, 0);
  }
}

TEST_F(SpriteFontTest, FirstCharacterFormAndUtf8Maps) {
  const int32_t index = Font_AddSprite(0, 0x416, false, 0);  // Cyrillic Zhe and Ze
  CFontLW* f = Font_Data(index);
  ASSERT_NE(f, nullptr);
  EXPECT_NE(f->GetGlyph(0x416), nullptr);
  EXPECT_NE(f->GetGlyph(0x417), nullptr);
  EXPECT_EQ(f->GetCharWidth(' '), 8);
  // A map holding a space keeps it as a frame and adds none.
  CFontLW* spaced = Font_Data(Font_AddSpriteExt(0, "\xe4\xb8\xad ", false, 0));
  ASSERT_EQ(spaced->GlyphCount(), 2);
  EXPECT_EQ(spaced->GetGlyph(' ')->width, 1);
  EXPECT_EQ(spaced->GetGlyph(0x4E2D)->width, 0);
}

TEST_F(SpriteFontTest, MissingSpriteGivesAnEmptyFontAndReplaceKeepsTheName) {
  const int32_t index = Font_AddSpriteExt(7, "AB", false, 0);
  ASSERT_TRUE(Font_Exists(index));
  EXPECT_EQ(Font_Data(index)->GlyphCount(), 0);
  EXPECT_EQ(std::string(Font_Name(index)), "__newfont" + std::to_string(index));
  EXPECT_TRUE(Font_ReplaceSpriteExt(index, 0, "XY", false, 0));
  EXPECT_NE(Font_Data(index)->GetGlyph('X'), nullptr);
  EXPECT_EQ(std::string(Font_Name(index)), "__newfont" + std::to_string(index));
  EXPECT_TRUE(Font_ReplaceSprite(index, 0, 'a', true, 0));
  EXPECT_NE(Font_Data(index)->GetGlyph('b'), nullptr);
  EXPECT_FALSE(Font_ReplaceSprite(index + 1, 0, 'a', true, 0));
  EXPECT_FALSE(Font_ReplaceSpriteExt(-1, 0, "a", true, 0));
}

// Separations at the ends of the integer range give the widest and narrowest advances a glyph
// record holds; the added space takes the largest advance of the frames even when that is below 0.
TEST_F(SpriteFontTest, ExtremeSeparationsGiveTheLimitsOfAnAdvance) {
  struct Case {
    int32_t separation;
    int16_t fixed, proportional;  // the advance of 'A' (frame 0: 8 wide, trimmed to 5)
  };
  const Case cases[] = {
      {INT32_MAX, INT16_MAX, INT16_MAX},
      {INT32_MIN, INT16_MIN, INT16_MIN},
      {-5, 3, 0},
      {-20, -12, -15},
  };
  for (const Case& c : cases) {
    for (bool proportional : {false, true}) {
      SCOPED_TRACE(std::to_string(c.separation) + (proportional ? " proportional" : ""));
      CFontLW* f = Font_Data(Font_AddSpriteExt(0, "A", proportional, c.separation));
      ASSERT_NE(f, nullptr);
      const int16_t want = proportional ? c.proportional : c.fixed;
      EXPECT_EQ(f->GetCharWidth('A'), want);
      EXPECT_EQ(f->GetCharWidth(' '), want);
    }
  }
}

// Sprites loaded at run time hold their frames as bitmaps on untrimmed items of their own: a
// proportional font measures each frame by its opaque pixels.
class LoadedSpriteFontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Font_Init();
    Sprite_FreeTable();
    const std::string root = std::filesystem::weakly_canonical(dir_.path()).string();
    Paths_SetSavePrePend((root + "/save/").c_str());
    // Opaque columns 1..5 in the first frame, 2..4 in the second.
    sprite_ = fontfix::LoadLetterStrip(root);
    ASSERT_GE(sprite_, 0);
  }
  void TearDown() override {
    Font_FreeTextures();
    Sprite_FreeAll();
    Texture_FreeAll();
    Paths_SetSavePrePend("");
    Paths_SetDataFilePath("");
  }
  testkit::ScratchDir dir_{"sprite_font"};
  int32_t sprite_ = -1;
  ConsoleCapture consoles_;
};

TEST_F(LoadedSpriteFontTest, ProportionalAdvancesComeFromEachFramesOpaquePixels) {
  struct Case {
    bool proportional;
    int16_t shiftA, offsetA, shiftB, offsetB;
  };
  for (const Case& c : {Case{true, 1 + 5, -1, 1 + 3, -2}, Case{false, 1 + 8, 0, 1 + 8, 0}}) {
    SCOPED_TRACE(c.proportional);
    CFontLW* f = Font_Data(Font_AddSpriteExt(sprite_, "AB", c.proportional, 1));
    ASSERT_NE(f, nullptr);
    ASSERT_NE(f->GetGlyph('A'), nullptr);
    ASSERT_NE(f->GetGlyph('B'), nullptr);
    EXPECT_EQ(f->GetGlyph('A')->shift, c.shiftA);
    EXPECT_EQ(f->GetGlyph('A')->offset, c.offsetA);
    EXPECT_EQ(f->GetGlyph('B')->shift, c.shiftB);
    EXPECT_EQ(f->GetGlyph('B')->offset, c.offsetB);
    EXPECT_EQ(f->GetCharWidth(' '), std::max(c.shiftA, c.shiftB));
    const uint32_t line[] = {'A', 'B', 'A', 0};
    EXPECT_EQ(f->TextWidth(line), 2 * c.shiftA + c.shiftB);
  }
}

}  // namespace sprite_font_test

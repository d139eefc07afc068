// The FONT chunk: the size word, the layout switch at format version 17, bounded counts and
// offsets, and the font table's lookups.
#include <gtest/gtest.h>

#include <string>

#include "runner/Font/CFontLW.h"
#include "runner/Font/Font.h"
#include "runner/Graphics/Texture.h"
#include "tests/runner/Font/FontFixture.h"
#include "testkit/ConsoleCapture.h"

namespace font_chunk_test {

// Builds small data files in memory, loads them through the font reader and checks what the font
// table then holds. A test fills the fixture's file with font definitions, calls Build to write
// the image and Load or LoadFonts to read it back, then looks fonts up by index. The damage test
// patches the built image between loads instead of building it again. Loading sets global state,
// which TearDown puts back for the next test.
class FontChunkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Font_Init();
    TexturePages_Reset();
    file_.pages = {{0, 0, datafile::RawImage(8, 8, std::vector<uint32_t>(64, 0xFFFFFFFFu))}};
    file_.items = {{0, 0, 8, 8, 0, 0, 8, 8, 8, 8, 0}};
  }
  void TearDown() override {
    Font_FreeTextures();
    TexturePages_Reset();
    Texture_FreeAll();
    g_GameFile.formatVersion = 0;
    g_GameFile.secondGeneration = false;
  }
  // A is 3 x 5 with an advance of 4, B is 2 x 6 with an advance of 3; the widths and line heights
  // expected below follow from these.
  static datafile::FontDef Def(const char* name) {
    datafile::FontDef f;
    f.name = name;
    f.typeface = "Sans";
    f.item = 0;
    f.glyphs = {fontfix::Glyph('A', 1, 1, 3, 5, 4), fontfix::Glyph('B', 5, 1, 2, 6, 3, -1)};
    return f;
  }
  fontfix::FontFile file_;
  ConsoleCapture consoles_;
};

TEST_F(FontChunkTest, SizeWordIsWholeOrFloatBits) {
  struct Case {
    float size;
    bool floatSize;
    uint32_t word;
  };
  // A float size is stored as its bits with the sign bit set: 10.5 has the bits 0x41280000, giving
  // 0xC1280000. A whole size such as 12 is the plain integer, so the top bit tells the two forms
  // apart.
  for (const Case& c : {Case{10.5f, true, 0x80000000u + 0x41280000u}, Case{12.0f, false, 12u}}) {
    EXPECT_EQ(datafile::FontSizeWord(c.size, c.floatSize), c.word);
    file_.fonts = {Def("fnt")};
    file_.fonts[0]->size = c.size;
    file_.fonts[0]->floatSize = c.floatSize;
    ASSERT_TRUE(file_.Build());
    ASSERT_TRUE(file_.Load());
    EXPECT_EQ(Font_Data(0)->GetSize(), c.size);
  }
}

TEST_F(FontChunkTest, GlyphCountSitsAt40BeforeVersion17And44From17) {
  for (uint32_t version : {16u, 17u}) {
    SCOPED_TRACE(version);
    file_.formatVersion = version;
    file_.fonts = {Def("fnt")};
    file_.fonts[0]->ascenderOffset = 3;
    ASSERT_TRUE(file_.Build());
    const uint32_t entry = file_.Named("FONT/0");
    uint32_t count = 0;
    // The count is taken from the raw image before loading, so a writer and a reader that agree on
    // a wrong position are still noticed.
    std::memcpy(&count, file_.Image() + entry + (version >= 17 ? 44 : 40), 4);
    EXPECT_EQ(count, 2u);
    ASSERT_TRUE(file_.Load());
    CFontLW* f = Font_Data(0);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GlyphCount(), 2);
    // Version 16 carries no ascender offset, so the 3 set above reads back as 0.
    EXPECT_EQ(f->ascenderOffset, version >= 17 ? 3 : 0);
    EXPECT_EQ(f->GetCharWidth('A'), 4);
    EXPECT_EQ(f->GetCharWidth('B'), 3);
    EXPECT_EQ(f->lineHeight, 6);
  }
}

TEST_F(FontChunkTest, EntryFieldsAreRead) {
  datafile::FontDef d = Def("fnt_menu");
  d.typeface = "Noto Serif";
  d.bold = true;
  d.first = 32;
  d.charSet = 5;
  d.antiAlias = 3;
  d.last = 300;
  d.scaleX = 2.0f;
  d.scaleY = 0.5f;
  file_.fonts = {d};
  ASSERT_TRUE(file_.Build());
  ASSERT_TRUE(file_.Load());
  CFontLW* f = Font_Data(0);
  EXPECT_STREQ(f->GetName(), "Noto Serif");
  EXPECT_TRUE(f->GetBold());
  EXPECT_FALSE(f->GetItalic());
  EXPECT_EQ(f->GetFirst(), 32);
  EXPECT_EQ(f->GetLast(), 300);
  EXPECT_EQ(f->charSet, 5);
  EXPECT_EQ(f->antiAlias, 2);
  EXPECT_EQ(f->imageWidth, 8);
  EXPECT_EQ(f->imageHeight, 8);
  // Widths scale by x and truncate after each character; the height by y.
  const uint32_t line[] = {'A', 'B', 'A', 0};
  // A and B advance 4 and 3, so at scale 2 the line is 8 + 6 + 8 = 22; the height is 6 x 0.5 = 3.
  EXPECT_EQ(f->TextWidth(line), 22);
  EXPECT_EQ(f->TextHeight(), 3);
  EXPECT_STREQ(Font_Name(0), "fnt_menu");
}

TEST_F(FontChunkTest, UnknownCharacterFallsBackToTheBoxGlyphElseNothing) {
  file_.fonts = {Def("fnt")};
  ASSERT_TRUE(file_.Build());
  ASSERT_TRUE(file_.Load());
  EXPECT_EQ(Font_Data(0)->GetGlyph('Z'), nullptr);
  EXPECT_EQ(Font_Data(0)->GetCharWidth('Z'), 0);
  file_.fonts[0]->glyphs.push_back(fontfix::Glyph(0x25AF, 1, 1, 4, 4, 9));
  ASSERT_TRUE(file_.Build());
  ASSERT_TRUE(file_.Load());
  ASSERT_NE(Font_Data(0)->GetGlyph('Z'), nullptr);
  EXPECT_EQ(Font_Data(0)->GetGlyph('Z')->ch, 0x25AF);
  EXPECT_EQ(Font_Data(0)->GetCharWidth('Z'), 9);
}

TEST_F(FontChunkTest, TableLookupsAndEmptySlots) {
  file_.fonts = {Def("fnt_a"), std::nullopt, Def("Fnt_A"), Def("fnt_a")};
  ASSERT_TRUE(file_.Build());
  ASSERT_TRUE(file_.Load());
  // An empty slot still takes an index, so there are four slots but three fonts.
  EXPECT_EQ(Font_Number(), 4);
  EXPECT_EQ(Font_CountLoaded(), 3);
  EXPECT_FALSE(Font_Exists(1));
  EXPECT_EQ(Font_Data(1), nullptr);
  EXPECT_STREQ(Font_Name(1), "<undefined>");
  EXPECT_STREQ(Font_Name(-1), "<undefined>");
  // Case-sensitive, first match.
  EXPECT_EQ(Font_Find("fnt_a"), 0);
  EXPECT_EQ(Font_Find("Fnt_A"), 2);
  EXPECT_EQ(Font_Find("FNT_A"), -1);
  // Deleting empties the slot without moving the others, so a second delete fails and the search
  // goes on to the duplicate at 3.
  EXPECT_TRUE(Font_Delete(0));
  EXPECT_FALSE(Font_Delete(0));
  EXPECT_EQ(Font_Number(), 4);
  EXPECT_EQ(Font_Find("fnt_a"), 3);
}

TEST_F(FontChunkTest, DamagedCountsAndOffsetsAreRefused) {
  file_.fonts = {Def("fnt")};
  ASSERT_TRUE(file_.Build());
  const datafile::ChunkInfo chunk = file_.Chunk("FONT");
  const uint32_t entry = file_.Named("FONT/0");
  // A font count that runs past the chunk fails the load.
  file_.PutU32(chunk.payloadOffset, 0x40000000u);
  EXPECT_FALSE(file_.LoadFonts());
  EXPECT_EQ(g_GameFile.corruption, "FONT: font list of 1073741824 fonts runs past its chunk");
  // The true count goes back before the next damage, so each load meets one bad value only.
  file_.PutU32(chunk.payloadOffset, 1);
  // A glyph count that runs past the chunk leaves the font without glyphs.
  file_.PutU32(entry + 44, 0x10000000u);
  ASSERT_TRUE(file_.LoadFonts());
  EXPECT_EQ(Font_Data(0)->GlyphCount(), 0);
  EXPECT_NE(consoles_.Debug().find("Font fnt: entry or glyph list runs past the font chunk\n"), std::string::npos);
  // A glyph offset outside the file is left out; the other glyph stays.
  file_.PutU32(entry + 44, 2);
  // Only the first of the two glyph offsets changes, so A is dropped and B's advance of 3 shows
  // which glyph stayed.
  file_.PutU32(entry + 48, 0xFFFFFF00u);
  ASSERT_TRUE(file_.LoadFonts());
  EXPECT_EQ(Font_Data(0)->GlyphCount(), 1);
  EXPECT_EQ(Font_Data(0)->GetCharWidth('B'), 3);
  // So is an offset of 0: the start of the file is no glyph record.
  file_.PutU32(entry + 48, 0);
  ASSERT_TRUE(file_.LoadFonts());
  EXPECT_EQ(Font_Data(0)->GlyphCount(), 1);
  EXPECT_EQ(Font_Data(0)->GetCharWidth('B'), 3);
  // A kerning count that runs past the file drops that glyph too.
  file_.PutU32(entry + 48, file_.Named("FONT/0/0"));
  const uint32_t second = file_.Named("FONT/0/1");
  const uint16_t kerning = 0x7FFF;
  // The kerning count follows seven 16-bit fields, hence byte 14.
  std::memcpy(file_.Image() + second + 14, &kerning, 2);
  ASSERT_TRUE(file_.LoadFonts());
  EXPECT_EQ(Font_Data(0)->GlyphCount(), 1);
  EXPECT_EQ(Font_Data(0)->GetCharWidth('A'), 4);
}

}  // namespace font_chunk_test

// The generated fonts read back through the runner's font reader: every registry font is there by
// name at its size, its glyphs measure as the face draws them (string_width), and the run-time
// language font files cut from the Debian face load through the runner's FreeType fonts.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>

#include "game/data/GeneratedGame.h"
#include "game/framework/EntryNames.h"
#include "gamedata/generator/FontAssets.h"
#include "gamedata/generator/GameData.h"
#include "gamedata/generator/Manifest.h"
#include "runner/Font/CFontLW.h"
#include "runner/Font/Font.h"
#include "testkit/GameHarness.h"
#include "tools/datafile/DataFile.h"

namespace gamedata {
namespace {

using xyl::test::GameManifest;
using xyl::test::GeneratedGameFile;

class GeneratedFonts : public xyl::test::GameTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(xyl::test::LoadGeneratedGame(game, scratch_.File("data.win")));
    game.Start();
  }
  int32_t Width(int32_t font, const char* text) {
    game.Call("draw_set_font", {font});
    return game.Call("string_width", {text}).int32();
  }
  int32_t Height(int32_t font, const char* text) {
    game.Call("draw_set_font", {font});
    return game.Call("string_height", {text}).int32();
  }
  testkit::ScratchDir scratch_{"fonts"};
};

struct FontExpect {
  const char* name;
  int32_t index, size;
  const char* sample;  // text the font must draw
};
const FontExpect kFontCases[] = {
    {"fnt_debug", 0, 12, "Debug 0123"},
    {"fnt_12", 1, 12, "Réglages ç ñ ü ß ã õ — “…” ’"},
    {"fnt_16", 2, 16, "Pусский"},
    {"fnt_24", 6, 24, "Continue"},
    {"fnt_80", 10, 80, "KESTRUNE"},
    {"fnt_lang_sc_front", 11, 24, "Pусский简体中文"},
    {"fnt_lang_tc_front", 12, 24, "繁體中文"},
    {"fnt_lang_sc_game", 13, 34, "简体中文"},
    {"fnt_lang_tc_game", 14, 34, "繁體中文"},
    {"fnt_lang_jp_front", 15, 24, "日本語"},
    {"fnt_lang_jp_game", 16, 34, "日本語"},
};

TEST_F(GeneratedFonts, EveryRegistryFontLoadsByNameAndDrawsItsTexts) {
  EXPECT_EQ(Font_Number(), 17);
  EXPECT_EQ(Font_CountLoaded(), 17);
  for (const FontExpect& e : kFontCases) {
    SCOPED_TRACE(e.name);
    EXPECT_EQ(Font_Find(e.name), e.index);
    EXPECT_STREQ(Font_Name(e.index), e.name);
    CFontLW* font = Font_Data(e.index);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetSize(), static_cast<float>(e.size));
    // Each character of the sample has a glyph of its own, not the box of a missing one.
    const std::vector<uint32_t> chars = FontCharacters(GameManifest().fonts[static_cast<size_t>(e.index)]);
    const FontGlyph* box = font->GetGlyph(0x25AF);
    for (uint32_t ch : FontCharacters(FontEntry{0, "", "", 0, "", e.sample})) {
      const FontGlyph* g = font->GetGlyph(static_cast<int32_t>(ch));
      ASSERT_NE(g, nullptr) << ch;
      EXPECT_EQ(g->ch, ch);
      EXPECT_TRUE(std::binary_search(chars.begin(), chars.end(), ch)) << ch;
      if (ch != ' ') {
        EXPECT_GT(g->width, 0) << ch;
      }
      EXPECT_NE(g, box);
    }
    EXPECT_GT(Width(e.index, e.sample), 0);
    // One line is as high as the face's line: more than the pixel size, less than twice it.
    EXPECT_GT(Height(e.index, e.sample), e.size);
    EXPECT_LT(Height(e.index, e.sample), 2 * e.size);
  }
  EXPECT_TRUE(game.errors().Dialogs().empty());
}

TEST_F(GeneratedFonts, StringWidthAddsTheFacesAdvances) {
  // A run of one letter is that many advances; larger sizes are wider in proportion.
  EXPECT_EQ(Width(1, "WWWW"), 4 * Width(1, "W"));
  EXPECT_EQ(Width(0, "mmmmm"), 5 * Width(0, "i"));  // the debug font is monospaced
  EXPECT_NEAR(static_cast<double>(Width(10, "Kestrune")) / Width(1, "Kestrune"), 80.0 / 12.0, 0.7);
  // The CJK face's ideographs are one em wide (24 px at 24, as FreeType's own measure through
  // Pillow gives for "简体中文": 96).
  EXPECT_EQ(Width(11, "简体中文"), 96);
  EXPECT_EQ(Width(13, "简体中文"), 4 * 34);
  // A character the font lacks draws as the box.
  EXPECT_EQ(Width(1, "\xe4\xb8\xad"), Width(1, "\xe2\x96\xaf"));
  // Lines stack by the line height.
  EXPECT_EQ(Height(6, "a\nb"), 2 * Height(6, "a"));
}

// The pages hold the glyph art: white, with the coverage in alpha, and clear around each cell.
TEST(GeneratedFontImages, GlyphsAreWhiteCoverageInsideClearCells) {
  std::vector<RenderedFont> fonts;
  std::string error;
  ASSERT_TRUE(RenderFonts(GameManifest(), &fonts, &error)) << error;
  ASSERT_EQ(fonts.size(), 17u);
  for (const RenderedFont& f : fonts) {
    SCOPED_TRACE(f.def.name);
    const PageImage& image = f.image;
    ASSERT_FALSE(f.def.glyphs.empty());
    for (const datafile::FontGlyphDef& g : f.def.glyphs) {
      ASSERT_GE(g.x, 1);
      ASSERT_GE(g.y, 1);
      ASSERT_LE(g.x + g.width + 1, image.width);
      ASSERT_LE(g.y + g.height + 1, image.height);
      // The ring of pixels just outside the cell is clear: the renderer samples it.
      for (int32_t x = g.x - 1; x <= g.x + g.width; ++x) {
        EXPECT_EQ(image.pixels[static_cast<size_t>(g.y - 1) * image.width + x], 0u) << g.ch;
        EXPECT_EQ(image.pixels[static_cast<size_t>(g.y + g.height) * image.width + x], 0u) << g.ch;
      }
    }
    uint32_t opaque = 0;
    for (uint32_t p : image.pixels) {
      if (p == 0) continue;
      EXPECT_EQ(p & 0xFFFFFFu, 0xFFFFFFu);
      opaque += (p >> 24) == 255 ? 1 : 0;
    }
    EXPECT_GT(opaque, 0u);
  }
}

std::vector<uint8_t> ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The language fonts the game adds at run time, cut from the face the registry names, load
// through the runner's FreeType fonts with the range the game asks for (32..128) and still draw
// the language names.
TEST_F(GeneratedFonts, RunTimeLanguageFontFilesLoadAndDrawTheLanguageNames) {
  ASSERT_EQ(GameManifest().fontFiles.size(), 3u);
  std::map<std::string, std::vector<uint8_t>> cut;  // by face: the files may share one
  for (const FontFile& file : GameManifest().fontFiles) {
    SCOPED_TRACE(file.name);
    const FontFace* face = GameManifest().Face(file.face);
    ASSERT_NE(face, nullptr);
    std::vector<uint8_t>& bytes = cut[face->face];
    std::string error;
    if (bytes.empty()) {
      ASSERT_TRUE(ExtractFontFace(ReadWhole(face->file), face->index, &bytes, &error)) << error;
    }
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), std::string("\0\1\0\0", 4));  // a single face
    ASSERT_TRUE(datafile::WriteFile(scratch_.File(file.name), bytes, &error)) << error;
    const int32_t font = Font_Add(scratch_.File(file.name).c_str(), 24, false, false, 32, 128);
    ASSERT_GE(font, 0);
    // 24 points are 32 pixels at 96 dots per inch; the ideographs are one em wide.
    EXPECT_EQ(Width(font, "简体中文"), 4 * 32);
    EXPECT_EQ(Width(font, "繁體中文"), 4 * 32);
    EXPECT_EQ(Width(font, "日本語"), 3 * 32);
    EXPECT_GT(Width(font, "Pусский"), 0);
    Font_Delete(font);
  }
}

struct Damaged {
  const char* what;
  std::vector<uint8_t> bytes;
  int32_t index;
  const char* error;
};

TEST(FontFaceExtraction, RefusesDamagedFontFiles) {
  const std::vector<uint8_t> ttcHeader = {'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 16};
  std::vector<uint8_t> tableOutside = ttcHeader;
  // face at 16: one table whose data lies far past the end
  const uint8_t face[] = {0, 1, 0, 0, 0, 1, 0, 16, 0, 0, 0, 0, 'h', 'e', 'a', 'd', 0, 0, 0, 0, 0, 0, 0x10, 0, 0, 0, 0, 54};
  tableOutside.insert(tableOutside.end(), std::begin(face), std::end(face));
  const Damaged cases[] = {
      {"too short", {0, 1, 0}, 0, "the font file is too short"},
      {"face past the collection", ttcHeader, 1, "the collection has no face 1"},
      {"face header past the end", ttcHeader, 0, "the face's header lies outside the file"},
      {"second face of a single font", std::vector<uint8_t>(64, 0), 1, "a single font file has only face 0"},
      {"table past the end", tableOutside, 0, "table 0 lies outside the file"},
  };
  for (const Damaged& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_FALSE(ExtractFontFace(c.bytes, c.index, &out, &error));
    EXPECT_EQ(error, c.error);
  }
}

TEST(FontFaceExtraction, AFaceOfACollectionKeepsItsTablesAndChecksum) {
  const FontFace* face = GameManifest().Face("WenQuanYi Micro Hei");
  ASSERT_NE(face, nullptr);
  std::vector<uint8_t> out;
  std::string error;
  ASSERT_TRUE(ExtractFontFace(ReadWhole(face->file), face->index, &out, &error)) << error;
  ASSERT_EQ(out.size() % 4, 0u);
  // A font file's 32-bit words add up to the magic number once "head" holds its adjustment.
  uint32_t sum = 0;
  for (size_t i = 0; i < out.size(); i += 4)
    sum += uint32_t{out[i]} << 24 | uint32_t{out[i + 1]} << 16 | uint32_t{out[i + 2]} << 8 | out[i + 3];
  EXPECT_EQ(sum, 0xB1B0AFBAu);
}

}  // namespace
}  // namespace gamedata

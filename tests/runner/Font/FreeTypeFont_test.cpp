// Fonts rasterised by FreeType from files in the sandbox: metrics against FreeType's own, glyphs
// rendered into page cells on demand (compared with FreeType's rendering), least-recently-used
// eviction, CJK glyphs, and the failure messages.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "runner/Font/CFontLW.h"
#include "runner/Font/Font.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics_API/DebugOverlay.h"
#include "runner/Graphics_API/GPUTexture.h"
#include "runner/Support/Paths.h"
#include "testkit/ConsoleCapture.h"
#include "testkit/ScratchDir.h"

namespace fs = std::filesystem;

namespace free_type_font_test {

// Loads font files through Font_Add and compares the results with a second, independent FreeType
// face opened on the installed file at the same size. The fixture copies faces into a sandbox with
// a save and a game folder, and Reference supplies the expected metrics and cell size. GetGlyph is
// what puts a glyph on the font's page, so a test looks a character up before it reads page pixels
// or the cached list. DebugOverlay_EndFrame marks the frame boundaries in the eviction tests.
constexpr const char* kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
constexpr const char* kCjk = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// FreeType's own view of a face at a point size (96 dpi), for the expected values.
class Reference {
 public:
  // FreeType takes sizes in 1/64 point, hence the factor of 64; at 96 dpi 12 points come to 12 x
  // 96 / 72 = 16 pixels. If the file does not open, face_ stays null, and the metric methods need
  // a face that opened.
  Reference(const char* path, float size) {
    FT_Init_FreeType(&lib_);
    if (FT_New_Face(lib_, path, 0, &face_) == 0) {
      FT_Set_Char_Size(face_, 0, static_cast<FT_F26Dot6>(size * 64), 96, 96);
      FT_Select_Charmap(face_, FT_ENCODING_UNICODE);
    }
  }
  // The face goes first: FT_Done_FreeType also destroys the faces still open in its library, so
  // the other order would release this one twice.
  ~Reference() {
    if (face_ != nullptr) FT_Done_Face(face_);
    FT_Done_FreeType(lib_);
  }
  FT_Face face() const { return face_; }
  // Rounds a 26.6 fixed-point length up to whole pixels: 64 gives 1, 65 gives 2, and -65 gives -1,
  // since up means towards the larger number.
  static int32_t Ceil(FT_Pos v) { return static_cast<int32_t>((v + 63) >> 6); }
  // Returned by value because a face has one glyph slot, which the next FT_Load_Glyph overwrites.
  FT_Glyph_Metrics Metrics(uint32_t ch) const {
    FT_Load_Glyph(face_, FT_Get_Char_Index(face_, ch), FT_LOAD_DEFAULT);
    return face_->glyph->metrics;
  }
  // All cells of a page share one size, the widest advance by the line height, whatever glyph they
  // hold.
  int32_t CellWidth() const { return Ceil(face_->size->metrics.max_advance); }
  int32_t CellHeight() const { return Ceil(face_->size->metrics.height); }

 private:
  FT_Library lib_ = nullptr;
  FT_Face face_ = nullptr;
};

class FreeTypeFontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Font_Init();
    fs::create_directories(dir_.path() / "save");
    fs::create_directories(dir_.path() / "game");
    root_ = fs::weakly_canonical(dir_.path()).string();
    Paths_SetSavePrePend((root_ + "/save/").c_str());
    Paths_SetDataFilePath((root_ + "/game/data.win").c_str());
    // Page size and anti-aliasing are global settings read when fonts are made, so they are set
    // here before any test adds one.
    Font_SetGlyphPageSize(1024);
    Font_SetAddAntiAlias(true);
  }
  void TearDown() override {
    Font_FreeTextures();
    Font_SetAddAntiAlias(true);
    Texture_FreeAll();
    Paths_SetSavePrePend("");
    Paths_SetDataFilePath("");
  }
  // Returns nothing because ASSERT_TRUE can only be used in a void function.
  void Copy(const char* from, const std::string& to) {
    ASSERT_TRUE(fs::exists(from)) << from << " is not installed (scripts/install-deps)";
    fs::copy_file(from, root_ + "/" + to, fs::copy_options::overwrite_existing);
  }
  // Reads the texture's pixels in main memory, row by row, so the comparison needs no graphics
  // device.
  static uint32_t PagePixel(const CFontLW* f, int32_t x, int32_t y) {
    const GPUTexture* t = Texture_GetTexture(f->texture);
    return t->cpuPixels[static_cast<size_t>(y) * t->width + x];
  }
  // The glyph's cell against FreeType's own rendering placed as the page places it.
  static void ExpectCellMatchesFreeType(const CFontLW* f, const FontGlyph* g, const Reference& ref, bool aa) {
    FT_Face face = ref.face();
    FT_Load_Glyph(face, FT_Get_Char_Index(face, g->ch), FT_LOAD_DEFAULT);
    FT_Render_Glyph(face->glyph, aa ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO);
    const FT_Bitmap& bm = face->glyph->bitmap;
    // The ink starts as far below the cell's top as the glyph's highest point lies below the
    // ascender: an ascender of 960 and a bearing of 768 (in 1/64 pixel) give 192, or 3 rows. A
    // glyph that reaches above the ascender starts at row 0 instead.
    const int32_t top = std::max(0, Reference::Ceil(face->size->metrics.ascender - face->glyph->metrics.horiBearingY));
    for (int32_t y = 0; y < ref.CellHeight(); ++y) {
      for (int32_t x = 0; x < ref.CellWidth(); ++x) {
        uint32_t alpha = 0;
        const int32_t r = y - top;
        // The bitmap's first column is the cell's first column, as the left bearing is kept in the
        // glyph's offset and not in the page. Cell pixels beyond the bitmap have to be clear,
        // which catches remains of an earlier glyph.
        if (r >= 0 && r < static_cast<int32_t>(bm.rows) && x < static_cast<int32_t>(bm.width)) {
          const uint8_t* row = bm.buffer + r * bm.pitch;
          // A monochrome bitmap packs eight pixels in a byte, leftmost in the highest bit: x = 10
          // is bit 5 of byte 1.
          alpha = aa ? row[x] : (((row[x >> 3] >> (7 - (x & 7))) & 1) != 0 ? 255 : 0);
        }
        // Colour is white even where nothing is drawn; coverage lives in alpha alone, so a clear
        // pixel is 0x00FFFFFF.
        ASSERT_EQ(PagePixel(f, g->x + x, g->y + y), 0x00FFFFFFu | (alpha << 24)) << "cell pixel " << x << ", " << y;
      }
    }
  }
  testkit::ScratchDir dir_{"freetype_font"};
  std::string root_;
  ConsoleCapture consoles_;
};

TEST_F(FreeTypeFontTest, MissingAndDamagedFilesLeaveTheFontWithoutGlyphs) {
  const int32_t missing = Font_Add("nothere.ttf", 12, false, false, 32, 127);
  ASSERT_TRUE(Font_Exists(missing));
  EXPECT_EQ(Font_Data(missing)->GlyphCount(), 0);
  EXPECT_EQ(consoles_.Debug(), "FreeType :: unable to find font file nothere.ttf\n");
  const std::string junk = "not a font at all";
  std::ofstream(root_ + "/game/bad.ttf") << junk;
  // The code FreeType itself gives for these bytes.
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  FT_Init_FreeType(&lib);
  // The error number is asked of the linked FreeType at run time, so the expected message does not
  // depend on its build.
  const FT_Error e = FT_New_Memory_Face(lib, reinterpret_cast<const FT_Byte*>(junk.data()), static_cast<FT_Long>(junk.size()), 0, &face);
  FT_Done_FreeType(lib);
  ASSERT_NE(e, 0);
  char expected[128];
  std::snprintf(expected, sizeof expected, "FreeType :: error = %08x(%d) :: Unable to open font file bad.ttf\n", e, e);
  consoles_.Clear();
  const int32_t bad = Font_Add("bad.ttf", 12, false, false, 32, 127);
  EXPECT_EQ(consoles_.Debug(), expected);
  const uint32_t line[] = {'A', 0};
  EXPECT_EQ(Font_Data(bad)->TextWidth(line), 0);
  // Nothing is asserted here: the call only has to return, with no glyphs in the font and no
  // screen opened by the fixture.
  Font_Data(bad)->DrawText(0, 0, line, 0, 1);
  // A size no page can hold is refused as FreeType refuses a bad size.
  Copy(kSans, "game/sans.ttf");
  consoles_.Clear();
  // Ten million points at 96 dpi would be about 13.3 million pixels.
  const int32_t huge = Font_Add("sans.ttf", 1.0e7f, false, false, 32, 127);
  EXPECT_EQ(consoles_.Debug(), "FreeType :: error = 00000017(23) :: Unable to set font pixel size\n");
  EXPECT_EQ(Font_Data(huge)->GlyphCount(), 0);
}

// A copy of a font with one 16-bit field of its hhea table replaced (big-endian, at `at` bytes
// into the table).
std::string FreeTypeFontPatchedHhea(const char* path, size_t at, int16_t value) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Each byte passes through uint8_t first, because a plain char may be signed and 0xFE would
  // otherwise spread its sign over the upper bits.
  const auto u16 = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(bytes[i]) << 8 |
                                                                 static_cast<uint8_t>(bytes[i + 1])); };
  const auto u32 = [&](size_t i) { return u16(i) << 16 | u16(i + 2); };
  // The table directory has its count at byte 4 and 16-byte records from byte 12; a record starts
  // with the tag and holds the table's file offset 8 bytes in.
  for (uint32_t t = 0; t < u16(4); ++t) {
    const size_t entry = 12 + 16 * size_t{t};
    if (bytes.compare(entry, 4, "hhea") != 0) continue;
    const size_t field = u32(entry + 8) + at;
    bytes[field] = static_cast<char>(static_cast<uint16_t>(value) >> 8);
    bytes[field + 1] = static_cast<char>(value & 0xFF);
  }
  return bytes;
}

TEST_F(FreeTypeFontTest, FacesWithANegativeWidestAdvanceAreRefused) {
  // The face's widest advance is read as a signed 16-bit value; the sans face has 2048 units per
  // em, so at 12 points (16 pixels) these make it -4, -2 and -256 pixels.
  ASSERT_TRUE(fs::exists(kSans));
  for (int16_t advance : {-512, -256, -32768}) {
    SCOPED_TRACE(advance);
    // Byte 10 of the hhea table is the widest advance. Writing -512 stores the bytes FE 00.
    std::ofstream(root_ + "/game/odd.ttf", std::ios::binary) << FreeTypeFontPatchedHhea(kSans, 10, advance);
    consoles_.Clear();
    const int32_t index = Font_Add("odd.ttf", 12, false, false, 32, 127);
    EXPECT_NE(consoles_.Debug().find("Unable to set font pixel size"), std::string::npos) << consoles_.Debug();
    CFontLW* f = Font_Data(index);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GlyphCount(), 0);
    const uint32_t line[] = {'A', 'B', 0};
    EXPECT_EQ(f->TextWidth(line), 0);
    f->DrawText(0, 0, line, 0, 1);
  }
}

TEST_F(FreeTypeFontTest, MetricsFollowFreeTypeAndTheRangeIsClamped) {
  Copy(kSans, "game/sans.ttf");
  const int32_t index = Font_Add("sans.ttf", 12, true, false, -4, 300);
  CFontLW* f = Font_Data(index);
  ASSERT_GT(f->GlyphCount(), 100);
  EXPECT_STREQ(f->GetName(), "sans.ttf");
  EXPECT_EQ(f->GetFirst(), 0);
  EXPECT_EQ(f->GetLast(), 255);
  EXPECT_TRUE(f->GetBold());
  Reference ref(kSans, 12);
  const FT_Pos ascender = ref.face()->size->metrics.ascender;
  // Zhe and Omega lie outside the clamped range 0..255 and are still found, so the range does not
  // limit which characters a font has.
  for (uint32_t ch : {0x41u, 0x67u, 0x6Au, 0x416u, 0x3A9u}) {
    SCOPED_TRACE(ch);
    const FT_Glyph_Metrics m = ref.Metrics(ch);
    const FontGlyph* g = f->GetGlyph(static_cast<int32_t>(ch));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->ch, ch);
    EXPECT_EQ(g->width, Reference::Ceil(m.width));
    // Height runs from the ascender line down to the bottom of the ink, not just over the ink: an
    // ascender of 960, a height of 704 and a bearing of 512 give 1152, or 18 pixels.
    EXPECT_EQ(g->height, Reference::Ceil(ascender + m.height - m.horiBearingY));
    EXPECT_EQ(g->shift, Reference::Ceil(m.horiAdvance));
    EXPECT_EQ(g->offset, Reference::Ceil(m.horiBearingX));
  }
  EXPECT_EQ(f->lineHeight, ref.CellHeight());
  const FT_Glyph_Metrics bang = ref.Metrics('!');
  EXPECT_NE(consoles_.Main().find("Font character (0021) glyph=" + std::to_string(FT_Get_Char_Index(ref.face(), '!')) +
                                  " width=" + std::to_string(Reference::Ceil(bang.width)) + ", shift=" +
                                  std::to_string(Reference::Ceil(bang.horiAdvance)) + ", offset=" +
                                  std::to_string(Reference::Ceil(bang.horiBearingX)) + "\n"),
            std::string::npos)
      << consoles_.Main();
  EXPECT_EQ(f->GetTexture(), f->texture);
}

TEST_F(FreeTypeFontTest, SaveAreaFileComesBeforeTheBundle) {
  Copy(kSans, "game/face.ttf");
  Copy(kMono, "save/face.ttf");
  CFontLW* f = Font_Data(Font_Add("face.ttf", 12, false, false, 32, 127));
  Reference mono(kMono, 12);
  // In the mono face 'i' and 'W' advance equally, which the sans face does not do, so the two
  // widths tell which file was opened.
  EXPECT_EQ(f->GetCharWidth('i'), Reference::Ceil(mono.Metrics('i').horiAdvance));
  EXPECT_EQ(f->GetCharWidth('W'), Reference::Ceil(mono.Metrics('W').horiAdvance));
}

TEST_F(FreeTypeFontTest, GlyphsAreRenderedIntoCellsAsFreeTypeRendersThem) {
  Copy(kSans, "game/sans.ttf");
  for (bool aa : {true, false}) {
    SCOPED_TRACE(aa);
    // Set before Font_Add, so each pass makes a font of its own in that mode.
    Font_SetAddAntiAlias(aa);
    CFontLW* f = Font_Data(Font_Add("sans.ttf", 15, false, false, 32, 127));
    Reference ref(kSans, 15);
    for (int32_t ch : {'A', 'g', '@'}) {
      const FontGlyph* g = f->GetGlyph(ch);
      ASSERT_NE(g, nullptr);
      ASSERT_GE(g->x, 2);
      ExpectCellMatchesFreeType(f, g, ref, aa);
    }
  }
}

TEST_F(FreeTypeFontTest, CjkGlyphsComeFromAFontThatHasThem) {
  Copy(kCjk, "game/cjk.ttc");
  CFontLW* f = Font_Data(Font_Add("cjk.ttc", 16, false, false, 32, 127));
  // The range 32..127 passed above does not keep the other glyphs out.
  ASSERT_GT(f->GlyphCount(), 20000);
  Reference ref(kCjk, 16);
  for (int32_t ch : {0x4E2D, 0x6587, 0x3042, 0xAC00}) {  // 中 文 あ 가
    SCOPED_TRACE(ch);
    const FontGlyph* g = f->GetGlyph(ch);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->ch, ch);
    EXPECT_EQ(g->shift, Reference::Ceil(ref.Metrics(static_cast<uint32_t>(ch)).horiAdvance));
    ExpectCellMatchesFreeType(f, g, ref, true);
  }
}

TEST_F(FreeTypeFontTest, FullPageEvictsTheLeastRecentlyUsedGlyph) {
  Copy(kSans, "game/sans.ttf");
  // Range A..B: a page of two cells.
  CFontLW* f = Font_Data(Font_Add("sans.ttf", 12, false, false, 'A', 'B'));
  DebugOverlay_EndFrame();
  f->GetGlyph('A');
  f->GetGlyph('B');
  // The list runs from the most to the least recently used, so its last entry is the next to be
  // evicted.
  EXPECT_EQ(f->CachedChars(), (std::vector<int32_t>{'B', 'A'}));
  DebugOverlay_EndFrame();
  f->GetGlyph('A');  // A becomes the most recent
  // B was last used in the frame before. The evictions of A and C below take glyphs already used
  // in the current frame.
  f->GetGlyph('C');  // evicts B
  EXPECT_EQ(f->CachedChars(), (std::vector<int32_t>{'C', 'A'}));
  const FontGlyph* b = f->GetGlyph('B');  // evicts A
  EXPECT_EQ(f->CachedChars(), (std::vector<int32_t>{'B', 'C'}));
  f->GetGlyph('A');  // evicts C
  EXPECT_EQ(f->CachedChars(), (std::vector<int32_t>{'A', 'B'}));
  // The same character twice takes no second cell.
  f->GetGlyph('A');
  EXPECT_EQ(f->CachedChars(), (std::vector<int32_t>{'A', 'B'}));
  // The record fetched before the last eviction is still valid and still on the page, because C
  // went and B stayed.
  EXPECT_GE(b->x, 2);
}

// A long run of lookups over more characters than the page has cells, across frames: the cells
// stay one glyph each, most recent first, and every glyph on the page shows in its cell as
// FreeType renders it (an evicted glyph's pixels never linger under the new one).
TEST_F(FreeTypeFontTest, ManyEvictionsKeepEachCellToTheGlyphOnIt) {
  Copy(kSans, "game/sans.ttf");
  CFontLW* f = Font_Data(Font_Add("sans.ttf", 14, false, false, 'A', 'F'));
  Reference ref(kSans, 14);
  const std::string pool = "ABCDEFGHIJKLMNOPQRSTUVWXYZgjqy@W";
  uint32_t seed = 12345;
  size_t cells = 0;
  // The fixed seed makes the sequence the same on every run, so a failing step number can be
  // reproduced. About one step in seven ends a frame, mixing evictions within a frame with
  // evictions across frames.
  for (int32_t step = 0; step < 400; ++step) {
    seed = seed * 1103515245u + 12345u;
    if ((seed >> 16) % 7 == 0) DebugOverlay_EndFrame();
    const int32_t ch = static_cast<unsigned char>(pool[(seed >> 8) % pool.size()]);
    const FontGlyph* g = f->GetGlyph(ch);
    ASSERT_NE(g, nullptr);
    ASSERT_GE(g->x, 2) << step;
    const std::vector<int32_t> cached = f->CachedChars();
    ASSERT_FALSE(cached.empty());
    EXPECT_EQ(cached.front(), ch) << step;
    cells = std::max(cells, cached.size());
    // Every glyph on the page, in a cell no other glyph holds.
    std::vector<std::pair<int32_t, int32_t>> places;
    for (int32_t i = 0; i < f->GlyphCount(); ++i) {
      const FontGlyph* q = f->GlyphAt(i);
      // Cells start at x = 2 or further right, so a smaller x means that the glyph has no cell at
      // present.
      if (q->x >= 2) places.emplace_back(q->x, q->y);
    }
    ASSERT_EQ(places.size(), cached.size()) << step;
    std::sort(places.begin(), places.end());
    // Sorting brings equal places together, so one look at neighbours finds two glyphs sharing a
    // cell.
    ASSERT_EQ(std::adjacent_find(places.begin(), places.end()), places.end()) << step;
  }
  ASSERT_GT(cells, 1u);
  ASSERT_LT(cells, pool.size());
  // These characters are all on the page already, so looking them up again evicts nothing while
  // the cells are compared.
  for (int32_t ch : f->CachedChars()) {
    SCOPED_TRACE(ch);
    ExpectCellMatchesFreeType(f, f->GetGlyph(ch), ref, true);
  }
}

TEST_F(FreeTypeFontTest, NoPixelIsWrittenOutsideTheCells) {
  Copy(kSans, "game/sans.ttf");
  // Italic-leaning and wide glyphs at a size where some bitmaps reach the cell's edges.
  CFontLW* f = Font_Data(Font_Add("sans.ttf", 30, false, true, 32, 127));
  Reference ref(kSans, 30);
  std::vector<const FontGlyph*> drawn;
  // Looking up all 94 characters renders them, so this has to come before the page is scanned.
  for (int32_t ch = 33; ch < 127; ++ch) drawn.push_back(f->GetGlyph(ch));
  const GPUTexture* t = Texture_GetTexture(f->texture);
  ASSERT_NE(t, nullptr);
  for (int32_t y = 0; y < t->height; ++y) {
    for (int32_t x = 0; x < t->width; ++x) {
      if ((PagePixel(f, x, y) >> 24) == 0) continue;
      bool inside = false;
      // Inside means anywhere in the full cell, not just within the glyph's own width. What must
      // stay clear is the space between cells, since a glyph's quad reaches one pixel past its
      // edges.
      for (const FontGlyph* g : drawn)
        inside = inside || (g != nullptr && g->x >= 0 && x >= g->x && x < g->x + ref.CellWidth() && y >= g->y &&
                            y < g->y + ref.CellHeight());
      ASSERT_TRUE(inside) << x << ", " << y;
    }
  }
}

}  // namespace free_type_font_test

// Text drawn on the GL back end (SDL's offscreen driver) and read back: a generated bitmap font
// whose expected pixels follow from its glyph bitmaps, the placement of aligned lines, and a
// FreeType glyph compared with FreeType's own rendering of it.
#include <SDL2/SDL.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "host/gpu/Device.h"
#include "runner/Font/CFontLW.h"
#include "runner/Font/Font.h"
#include "runner/Function/HighScore.h"
#include "runner/Graphics/CullBounds.h"
#include "runner/Graphics/DrawColour.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics/TexturePage.h"
#include "runner/Graphics_API/DebugOverlay.h"
#include "runner/Graphics_API/Display.h"
#include "runner/Graphics_API/Frame.h"
#include "runner/Graphics_API/ImageDecode.h"
#include "runner/Graphics_API/RenderState.h"
#include "runner/Graphics_API/StateManager.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Run/Run_Score.h"
#include "runner/Sprite/CSprite.h"
#include "runner/Sprite/Sprite.h"
#include "runner/Support/Paths.h"
#include "tests/host/gpu/GpuTestSupport.h"
#include "tests/runner/Font/FontFixture.h"
#include "tests/runner/Graphics_API/GlDrawingScreen.h"
#include "testkit/ScratchDir.h"

namespace fs = std::filesystem;

namespace text_gl_test {

constexpr int kSize = 64;
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr const char* kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

// The bitmap font's glyphs: rows of '#' (opaque white) and '.' (clear) at their page places.
struct GlyphArt {
  uint16_t ch;
  int16_t x, y, shift;
  std::vector<const char*> rows;
};
const GlyphArt kArt[] = {
    {'A', 1, 1, 4, {".#.", "#.#", "###", "#.#"}},
    {'B', 6, 1, 3, {"##", "#.", "##", "##"}},
    {'0', 9, 1, 4, {"###", "#.#", "#.#", "###"}},
    {'1', 13, 1, 2, {"#", "#", "#", "#"}},
};

class TextGlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!screen_.Open(kSize, &why)) GTEST_SKIP() << why;
    Font_Init();
    // A 16 x 8 page, clear except the glyph bitmaps.
    std::vector<uint32_t> page(16 * 8, 0);
    datafile::FontDef f;
    f.name = "fnt_bits";
    f.item = 0;
    for (const GlyphArt& a : kArt) {
      for (size_t r = 0; r < a.rows.size(); ++r)
        for (size_t c = 0; a.rows[r][c] != '\0'; ++c)
          if (a.rows[r][c] == '#') page[(a.y + r) * 16 + a.x + c] = kWhite;
      f.glyphs.push_back(fontfix::Glyph(a.ch, a.x, a.y, static_cast<int16_t>(std::strlen(a.rows[0])),
                                        static_cast<int16_t>(a.rows.size()), a.shift));
    }
    file_.fonts = {f};
    file_.pages = {{0, 0, datafile::RawImage(16, 8, page)}};
    file_.items = {{0, 0, 16, 8, 0, 0, 16, 8, 16, 8, 0}};
    ASSERT_TRUE(file_.Build());
    ASSERT_TRUE(file_.Load());
    GR_Text_ResetDefaults();
    GR_SetDrawColour(0xFFFFFF);
    GR_Text_SetFont(0);
  }
  void TearDown() override {
    if (!screen_.IsOpen()) return;
    FlushVertexBatch();
    GR_Text_Shutdown();
    Font_FreeTextures();
    screen_.Close();
    Paths_SetSavePrePend("");
    Paths_SetDataFilePath("");
  }
  void Clear() { screen_.Clear(kBlack); }
  // Channels outside `mask` are not compared (the screen's alpha after blending partly covered
  // pixels is not what the text looks like).
  void Expect(const std::function<uint32_t(int32_t, int32_t)>& want, int slack = 0, uint32_t mask = 0xFFFFFFFFu) {
    const std::vector<uint8_t> px = screen_.Pixels();
    ASSERT_EQ(px.size(), static_cast<size_t>(kSize * kSize * 4));
    for (int32_t y = 0; y < kSize; ++y) {
      for (int32_t x = 0; x < kSize; ++x) {
        const uint32_t got = gputest::Pixel(px, kSize, static_cast<uint32_t>(x), static_cast<uint32_t>(y)) & mask;
        const uint32_t w = want(x, y) & mask;
        for (int c = 0; c < 32; c += 8) {
          const int g = static_cast<int>((got >> c) & 0xFF), e = static_cast<int>((w >> c) & 0xFF);
          ASSERT_LE(std::abs(g - e), slack) << "pixel " << x << ", " << y << " got " << std::hex << got << " want " << w;
        }
      }
    }
  }
  // The pixel of glyph `ch` drawn with its pen at (px, py), or kBlack outside it.
  static bool GlyphOn(uint16_t ch, int32_t px, int32_t py, int32_t x, int32_t y) {
    for (const GlyphArt& a : kArt) {
      if (a.ch != ch) continue;
      const int32_t u = x - px, v = y - py;
      if (v < 0 || v >= static_cast<int32_t>(a.rows.size()) || u < 0 || u >= static_cast<int32_t>(std::strlen(a.rows[0])))
        return false;
      return a.rows[static_cast<size_t>(v)][u] == '#';
    }
    return false;
  }

  disptest::GlDrawingScreen screen_;
  fontfix::FontFile file_;
};

TEST_F(TextGlTest, BitmapGlyphsLandAtThePenInTheDrawColour) {
  Clear();
  GR_SetDrawColour(0x00FFFF);  // yellow (0xBBGGRR)
  GR_Text_Draw(5, 6, "ABA", -1, -1);
  Expect([&](int32_t x, int32_t y) {
    const bool on = GlyphOn('A', 5, 6, x, y) || GlyphOn('B', 9, 6, x, y) || GlyphOn('A', 12, 6, x, y);
    return on ? 0xFF00FFFFu : kBlack;
  });
}

TEST_F(TextGlTest, MiddleAlignedLinesStartHalfTheirHeightUp) {
  Clear();
  GR_Text_SetVAlign(1);
  // Three lines with separation 15 drawn at y 30: the first at 30 - 22.
  GR_Text_Draw(10, 30, "A\nB\nA", 15, -1);
  Expect([&](int32_t x, int32_t y) {
    const bool on = GlyphOn('A', 10, 8, x, y) || GlyphOn('B', 10, 23, x, y) || GlyphOn('A', 10, 38, x, y);
    return on ? kWhite : kBlack;
  });
  Clear();
  GR_Text_SetVAlign(2);
  GR_Text_Draw(10, 30, "A\nB", 15, -1);
  Expect([&](int32_t x, int32_t y) { return GlyphOn('A', 10, 0, x, y) || GlyphOn('B', 10, 15, x, y) ? kWhite : kBlack; });
}

TEST_F(TextGlTest, CentredAndRightAlignedLines) {
  Clear();
  GR_Text_SetHAlign(1);
  // "AB" is 4 + 3 = 7 wide: centred at x 20 it starts at 20 - 3.
  GR_Text_Draw(20, 4, "AB", -1, -1);
  GR_Text_SetHAlign(2);
  GR_Text_Draw(40, 20, "AB", -1, -1);
  Expect([&](int32_t x, int32_t y) {
    const bool on = GlyphOn('A', 17, 4, x, y) || GlyphOn('B', 21, 4, x, y) || GlyphOn('A', 33, 20, x, y) ||
                    GlyphOn('B', 37, 20, x, y);
    return on ? kWhite : kBlack;
  });
}

// draw_highscore: a row a place, (y2 - y1) / 10 apart; the name at x1, the score ending at x2.
TEST_F(TextGlTest, TheHighScoreTableIsARowAPlaceWithTheScoreEndingAtTheRightEdge) {
  Highscore_Settings().emptyPlace = "B";
  Highscore_Clear();
  Highscore_Insert("A", 1);
  Clear();
  HighScore_Draw(2, 0, 60, 61);
  Highscore_Reset();
  Expect([&](int32_t x, int32_t y) {
    bool on = GlyphOn('A', 2, 0, x, y) || GlyphOn('1', 58, 0, x, y);
    for (int32_t place = 2; place <= 10; ++place) {
      const int32_t row = 6 * (place - 1);
      on = on || GlyphOn('B', 2, row, x, y) || GlyphOn('0', 56, row, x, y);
    }
    return on ? kWhite : kBlack;
  });
}

// Corners far apart still give the row step of their distance: rows 400000000 apart from
// -2000000000 put place 6 at the top of the screen and every other place off it.
TEST_F(TextGlTest, TheHighScoreRowsOfFarApartCornersStayExact) {
  Highscore_Settings().emptyPlace = "B";
  Highscore_Clear();
  Clear();
  HighScore_Draw(2, -2000000000, 60, 2000000000);
  Highscore_Reset();
  Expect([&](int32_t x, int32_t y) {
    return GlyphOn('B', 2, 0, x, y) || GlyphOn('0', 56, 0, x, y) ? kWhite : kBlack;
  });
}

TEST_F(TextGlTest, GradientAndTransformedText) {
  Clear();
  // One glyph with all four corners red: the gradient of a single colour is that colour.
  GR_Text_DrawColour(3, 3, "A", -1, -1, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, 1.0f);
  // Twice the size: each glyph pixel becomes 2 x 2.
  GR_Text_DrawTransformed(20, 20, "B", -1, -1, 2, 2, 0);
  Expect([&](int32_t x, int32_t y) {
    if (GlyphOn('A', 3, 3, x, y)) return 0xFF0000FFu;
    if (x >= 20 && y >= 20 && GlyphOn('B', 0, 0, (x - 20) / 2, (y - 20) / 2)) return kWhite;
    return kBlack;
  });
  Clear();
  // A quarter turn anticlockwise: the glyph's columns run up the screen from the pen.
  GR_Text_DrawTransformed(30, 30, "B", -1, -1, 1, 1, 90);
  Expect([&](int32_t x, int32_t y) {
    // Glyph pixel (u, v) covers x = 30 + v, y = 30 - u - 1.
    const int32_t v = x - 30, u = 29 - y;
    return GlyphOn('B', 0, 0, u, v) ? kWhite : kBlack;
  });
}

// Turned text keeps its glyphs on their pen: the one-pixel margin of each glyph quad turns with
// it. A hair's turn, or the gradient form at no turn at all, draws what unturned text draws (it
// was two pixels lower); a half turn puts glyph pixel (u, v) at (29 - u, 29 - v) about a pen at
// (30, 30) (it was two pixels further left); scaled, a hair's turn keeps each pixel's 2 x 2 block.
TEST_F(TextGlTest, TurnedTextKeepsItsGlyphsOnTheirPen) {
  const uint32_t w = 0xFFFFFF;
  const auto upright = [](int32_t x, int32_t y) { return GlyphOn('B', 30, 30, x, y); };
  const auto halfTurn = [](int32_t x, int32_t y) { return GlyphOn('B', 0, 0, 29 - x, 29 - y); };
  const auto doubled = [](int32_t x, int32_t y) {
    return x >= 20 && y >= 20 && GlyphOn('B', 0, 0, (x - 20) / 2, (y - 20) / 2);
  };
  const struct {
    const char* name;
    std::function<void()> draw;
    std::function<bool(int32_t, int32_t)> on;
  } cases[] = {
      {"hair's turn", [] { GR_Text_DrawTransformed(30, 30, "B", -1, -1, 1, 1, 0.01f); }, upright},
      {"gradient, no turn", [&] { GR_Text_DrawTransformedColour(30, 30, "B", -1, -1, 1, 1, 0, w, w, w, w, 1); },
       upright},
      {"half turn", [] { GR_Text_DrawTransformed(30, 30, "B", -1, -1, 1, 1, 180); }, halfTurn},
      {"gradient, half turn", [&] { GR_Text_DrawTransformedColour(30, 30, "B", -1, -1, 1, 1, 180, w, w, w, w, 1); },
       halfTurn},
      {"doubled, hair's turn", [] { GR_Text_DrawTransformed(20, 20, "B", -1, -1, 2, 2, 0.01f); }, doubled},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Clear();
    c.draw();
    Expect([&](int32_t x, int32_t y) { return c.on(x, y) ? kWhite : kBlack; });
  }
}

// A font scaled in its file draws each glyph pixel as a block of its scale from the pen, plainly,
// as gradient and transformed: plain and gradient text kept the margin one pixel wide and drew
// the ink a pixel right of and below the pen at scale 2.
TEST_F(TextGlTest, AFontScaledInItsFileDrawsItsInkFromThePen) {
  FlushVertexBatch();
  Font_Init();
  fontfix::FontFile scaled = file_;
  scaled.fonts[0]->scaleX = 2;
  scaled.fonts[0]->scaleY = 2;
  ASSERT_TRUE(scaled.Build());
  ASSERT_TRUE(scaled.Load());
  GR_Text_SetFont(0);
  const uint32_t w = 0xFFFFFF;
  const struct {
    const char* name;
    std::function<void()> draw;
  } cases[] = {
      {"plain", [] { GR_Text_Draw(20, 20, "B", -1, -1); }},
      {"gradient", [&] { GR_Text_DrawColour(20, 20, "B", -1, -1, w, w, w, w, 1); }},
      {"transformed", [] { GR_Text_DrawTransformed(20, 20, "B", -1, -1, 1, 1, 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Clear();
    c.draw();
    Expect([&](int32_t x, int32_t y) {
      return x >= 20 && y >= 20 && GlyphOn('B', 0, 0, (x - 20) / 2, (y - 20) / 2) ? kWhite : kBlack;
    });
  }
}

// Gradient text of a font on a page item goes through the item's own quad helper: a glyph at the
// item's left edge is cut to the item instead of showing the page beside it in its margin, and
// with corner ids on each corner carries its number.
TEST_F(TextGlTest, GradientTextKeepsToItsItemAndMarksItsCorners) {
  FlushVertexBatch();
  Font_Init();
  // A 16 x 8 page: an opaque white column 7 just left of the font's item (the right half), whose
  // 'A' sits at the item's left edge.
  std::vector<uint32_t> page(16 * 8, 0);
  for (int y = 0; y < 8; ++y) page[static_cast<size_t>(y * 16 + 7)] = kWhite;
  const GlyphArt& art = kArt[0];
  for (size_t r = 0; r < art.rows.size(); ++r)
    for (size_t c = 0; art.rows[r][c] != '\0'; ++c)
      if (art.rows[r][c] == '#') page[(1 + r) * 16 + 8 + c] = kWhite;
  fontfix::FontFile edge;
  datafile::FontDef f;
  f.name = "fnt_edge";
  f.item = 0;
  f.glyphs.push_back(fontfix::Glyph('A', 0, 1, 3, 4, 4));
  edge.fonts = {f};
  edge.pages = {{0, 0, datafile::RawImage(16, 8, page)}};
  edge.items = {{8, 0, 8, 8, 0, 0, 8, 8, 8, 8, 0}};
  ASSERT_TRUE(edge.Build());
  ASSERT_TRUE(edge.Load());
  GR_Text_SetFont(0);
  Clear();
  GR_SetCornerIdEnabled(true);
  GR_Text_DrawColour(10, 10, "A", -1, -1, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 1.0f);
  GR_SetCornerIdEnabled(false);
  ASSERT_EQ(g_VertexBatch.count, 4);
  const auto* v = reinterpret_cast<const VertexTexColourPos*>(g_VertexBatch.array);
  const uint32_t marked[4] = {0xFFFEFFFEu, 0xFFFEFFFFu, 0xFFFFFFFEu, 0xFFFFFFFFu};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(v[i].colour, marked[i]) << i;
  // The cut margin moves the quad's left edge onto the glyph.
  EXPECT_FLOAT_EQ(v[0].x, 10);
  EXPECT_FLOAT_EQ(v[0].y, 9);
  // The corner numbers change red and blue by at most one step.
  Expect([&](int32_t x, int32_t y) { return GlyphOn('A', 10, 10, x, y) ? kWhite : kBlack; }, 1);
}

class FreeTypeGlTest : public TextGlTest {
 protected:
  void SetUp() override {
    TextGlTest::SetUp();
    if (!screen_.IsOpen()) return;
    fs::create_directories(dir_.path() / "game");
    const std::string root = fs::weakly_canonical(dir_.path()).string();
    Paths_SetDataFilePath((root + "/game/data.win").c_str());
    ASSERT_TRUE(fs::exists(kSans)) << kSans << " is not installed (scripts/install-deps)";
    fs::copy_file(kSans, root + "/game/sans.ttf", fs::copy_options::overwrite_existing);
    ASSERT_TRUE(fs::exists(kMono)) << kMono << " is not installed (scripts/install-deps)";
    fs::copy_file(kMono, root + "/game/mono.ttf", fs::copy_options::overwrite_existing);
    Font_SetAddAntiAlias(true);
    Font_SetGlyphPageSize(1024);
    FT_Init_FreeType(&lib_);
    ASSERT_EQ(FT_New_Face(lib_, kSans, 0, &face_), 0);
    FT_Set_Char_Size(face_, 0, 15 * 64, 96, 96);
  }
  void TearDown() override {
    if (face_ != nullptr) FT_Done_Face(face_);
    if (lib_ != nullptr) FT_Done_FreeType(lib_);
    TextGlTest::TearDown();
  }
  // FreeType's own coverage of `ch` as drawn white on black with its pen at (px, py): bitmap
  // pixel (c, r) at (px + offset + c, py + top + r), inside the glyph's quad.
  // `columns` limits the bitmap to the columns its glyph page cell holds.
  uint32_t Expected(uint32_t ch, int32_t px, int32_t py, const FontGlyph* g, int32_t x, int32_t y,
                    int32_t columns = INT32_MAX) {
    FT_Load_Glyph(face_, FT_Get_Char_Index(face_, ch), FT_LOAD_DEFAULT);
    FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_NORMAL);
    const FT_Bitmap& bm = face_->glyph->bitmap;
    const int32_t top = std::max(0, static_cast<int32_t>((face_->size->metrics.ascender - face_->glyph->metrics.horiBearingY + 63) >> 6));
    const int32_t c = x - (px + g->offset), r = y - (py + top);
    if (x < px + g->offset - 1 || x > px + g->offset + g->width || y < py - 1 || y > py + g->height) return kBlack;
    if (c < 0 || r < 0 || c >= static_cast<int32_t>(bm.width) || c >= columns || r >= static_cast<int32_t>(bm.rows))
      return kBlack;
    const uint32_t a = bm.buffer[r * bm.pitch + c];
    return 0xFF000000u | a | (a << 8) | (a << 16);
  }
  testkit::ScratchDir dir_{"text_gl"};
  FT_Library lib_ = nullptr;
  FT_Face face_ = nullptr;
};

TEST_F(FreeTypeGlTest, GlyphMatchesFreeTypesOwnRendering) {
  const int32_t index = Font_Add("sans.ttf", 15, false, false, 32, 127);
  CFontLW* f = Font_Data(index);
  ASSERT_GT(f->GlyphCount(), 0);
  GR_Text_SetFont(index);
  Clear();
  GR_Text_Draw(10, 10, "g", -1, -1);
  const FontGlyph* g = f->GetGlyph('g');
  Expect([&](int32_t x, int32_t y) { return Expected('g', 10, 10, g, x, y); }, 1, 0xFFFFFFu);
}

TEST_F(FreeTypeGlTest, EvictingAGlyphUsedThisFrameDrawsTheQueuedQuadsFirst) {
  // Range A..B: a page of two cells, so a third character evicts.
  const int32_t index = Font_Add("sans.ttf", 15, false, false, 'A', 'B');
  CFontLW* f = Font_Data(index);
  GR_Text_SetFont(index);
  DebugOverlay_EndFrame();
  Clear();
  GR_Text_Draw(2, 2, "A", -1, -1);
  GR_Text_Draw(2, 30, "B", -1, -1);
  // C takes A's cell in the same frame: A's quad must already show A.
  GR_Text_Draw(34, 2, "C", -1, -1);
  EXPECT_EQ(f->CachedChars(), (std::vector<int32_t>{'C', 'B'}));
  const FontGlyph* a = f->GetGlyph('A');  // back on the page, for its metrics
  const FontGlyph* b = f->GetGlyph('B');
  const FontGlyph* c = f->GetGlyph('C');
  Expect(
      [&](int32_t x, int32_t y) {
        if (x < 32 && y < 28) return Expected('A', 2, 2, a, x, y);
        if (x < 32) return Expected('B', 2, 30, b, x, y);
        return Expected('C', 34, 2, c, x, y);
      },
      1, 0xFFFFFFu);
}

// Every cell of a glyph page keeps a clear column to its right for the quad's one-pixel margin.
// DejaVu Sans Mono at 7 points has 6-pixel cells on a 128-pixel page: sixteen of them in a row
// put the last one against the page's right edge, and the margin read past the edge repeated
// that cell's last column beside the glyph.
TEST_F(FreeTypeGlTest, GlyphsAtTheEndOfAPageRowDrawOnlyTheirOwnColumns) {
  FT_Done_Face(face_);
  face_ = nullptr;
  ASSERT_EQ(FT_New_Face(lib_, kMono, 0, &face_), 0);
  FT_Set_Char_Size(face_, 0, 7 * 64, 96, 96);
  const int32_t index = Font_Add("mono.ttf", 7, false, false, 32, 127);
  CFontLW* f = Font_Data(index);
  ASSERT_GT(f->GlyphCount(), 0);
  GR_Text_SetFont(index);
  DebugOverlay_EndFrame();
  // One glyph at a time, each in its own cell: the first drawn takes the last cell made.
  for (uint32_t ch : {'W', 'M', 'm', 'w', '@', '#', 'H', 'N'}) {
    SCOPED_TRACE(static_cast<char>(ch));
    Clear();
    const std::string text(1, static_cast<char>(ch));
    GR_Text_Draw(10, 10, text.c_str(), -1, -1);
    const FontGlyph* g = f->GetGlyph(static_cast<int32_t>(ch));
    ASSERT_NE(g, nullptr);
    Expect([&](int32_t x, int32_t y) { return Expected(ch, 10, 10, g, x, y); }, 1, 0xFFFFFFu);
  }
}

// A glyph wider than its cell (the IJ ligature of a monospaced face) draws no more than the
// cell holds: the rest of its quad read the cell beside it, showing part of another glyph.
TEST_F(FreeTypeGlTest, AGlyphWiderThanItsCellShowsNoOtherGlyph) {
  FT_Done_Face(face_);
  face_ = nullptr;
  ASSERT_EQ(FT_New_Face(lib_, kMono, 0, &face_), 0);
  FT_Set_Char_Size(face_, 0, 24 * 64, 96, 96);
  const int32_t cell = static_cast<int32_t>((face_->size->metrics.max_advance + 63) >> 6);
  const int32_t index = Font_Add("mono.ttf", 24, false, false, 32, 127);
  CFontLW* f = Font_Data(index);
  GR_Text_SetFont(index);
  DebugOverlay_EndFrame();
  Clear();
  // "H" is drawn first and takes the last cell; the ligature takes the cell just left of it.
  GR_Text_Draw(2, 10, "H\xc4\xb2", -1, -1);
  const FontGlyph* h = f->GetGlyph('H');
  const FontGlyph* ij = f->GetGlyph(0x132);
  ASSERT_GE(ij->width, cell + 2);
  ASSERT_EQ(h->y, ij->y);
  ASSERT_EQ(h->x, ij->x + cell + 2);
  // The two glyphs' ink does not meet: each pixel is the one that covers it.
  Expect(
      [&](int32_t x, int32_t y) {
        return std::max(Expected('H', 2, 10, h, x, y), Expected(0x132, 2 + h->shift, 10, ij, x, y, cell));
      },
      1, 0xFFFFFFu);
}

// A font deleted in the frame it drew in: its queued glyphs still show, and text drawn after it
// is gone comes from the default font.
TEST_F(FreeTypeGlTest, AFontDeletedInTheFrameItDrewInStillShowsItsGlyphs) {
  const int32_t index = Font_Add("sans.ttf", 15, false, false, 32, 127);
  CFontLW* f = Font_Data(index);
  GR_Text_SetFont(index);
  Clear();
  GR_Text_Draw(10, 10, "g", -1, -1);
  const FontGlyph g = *f->GetGlyph('g');
  ASSERT_TRUE(Font_Delete(index));
  FlushVertexBatch();
  Expect([&](int32_t x, int32_t y) { return Expected('g', 10, 10, &g, x, y); }, 1, 0xFFFFFFu);
  GR_Text_Draw(30, 30, "ABC", -1, -1);
  FlushVertexBatch();
  // Replaced while current, in the same frame.
  const int32_t again = Font_Add("sans.ttf", 15, false, false, 32, 127);
  EXPECT_EQ(again, index + 1);
  GR_Text_SetFont(again);
  GR_Text_Draw(10, 40, "xyz", -1, -1);
  EXPECT_TRUE(Font_ReplaceSpriteExt(again, 99, "ab", true, 0));
  GR_Text_Draw(10, 40, "ab", -1, -1);
  FlushVertexBatch();
}

// A sprite loaded at run time as a font: the letter strip of the font fixture.
class SpriteFontGlTest : public TextGlTest {
 protected:
  void SetUp() override {
    TextGlTest::SetUp();
    if (!screen_.IsOpen()) return;
    Sprite_FreeTable();
    sprite_ = fontfix::LoadLetterStrip(fs::weakly_canonical(dir_.path()).string());
    ASSERT_GE(sprite_, 0);
  }
  void TearDown() override {
    if (screen_.IsOpen()) {
      FlushVertexBatch();
      Font_FreeTextures();
      Sprite_FreeAll();
    }
    TextGlTest::TearDown();
  }
  // Red columns at [a, a + 5), green at [b, b + 3), rows [top, top + 4).
  void ExpectLetters(int32_t a, int32_t b, int32_t top) {
    Expect([&](int32_t x, int32_t y) {
      if (y < top || y >= top + 4) return kBlack;
      if (x >= a && x < a + 5) return 0xFF0000FFu;
      if (x >= b && x < b + 3) return 0xFF00FF00u;
      return kBlack;
    });
  }
  testkit::ScratchDir dir_{"sprite_font_gl"};
  int32_t sprite_ = -1;
};

TEST_F(SpriteFontGlTest, ProportionalLettersStandSeparationApart) {
  const int32_t index = Font_AddSpriteExt(sprite_, "AB", true, 1);
  GR_Text_SetFont(index);
  Clear();
  GR_Text_Draw(10, 10, "AB", -1, -1);
  ExpectLetters(10, 16, 10);
  Clear();
  // The added space advances as far as the widest letter.
  GR_Text_Draw(10, 20, "A B", -1, -1);
  ExpectLetters(10, 22, 20);
}

// The gradient forms build each sprite frame's quad themselves: unturned, every form puts the
// letters where plain text does, about the sprite's origin; turned, the gradient form draws what
// the transformed form draws.
TEST_F(SpriteFontGlTest, EveryDrawFormPlacesTheLettersAboutTheSpritesOrigin) {
  CSprite* spr = Sprite_Data(sprite_);
  ASSERT_NE(spr, nullptr);
  spr->xOrigin = 2;
  spr->yOrigin = 1;
  GR_Text_SetFont(Font_AddSpriteExt(sprite_, "AB", true, 1));
  const uint32_t w = 0xFFFFFF;
  const struct {
    const char* name;
    std::function<void()> draw;
  } upright[] = {
      {"plain", [] { GR_Text_Draw(30, 30, "AB", -1, -1); }},
      {"gradient", [&] { GR_Text_DrawColour(30, 30, "AB", -1, -1, w, w, w, w, 1); }},
      {"transformed", [] { GR_Text_DrawTransformed(30, 30, "AB", -1, -1, 1, 1, 0); }},
      {"transformed gradient", [&] { GR_Text_DrawTransformedColour(30, 30, "AB", -1, -1, 1, 1, 0, w, w, w, w, 1); }},
  };
  for (const auto& c : upright) {
    SCOPED_TRACE(c.name);
    Clear();
    c.draw();
    // A's red columns 1..5 from a pen 1 left of 30, less the origin; B one column of separation on.
    ExpectLetters(28, 34, 29);
  }
  for (const float angle : {90.0f, 180.0f}) {
    SCOPED_TRACE(angle);
    Clear();
    GR_Text_DrawTransformed(30, 30, "AB", -1, -1, 1, 1, angle);
    FlushVertexBatch();
    const std::vector<uint8_t> turned = screen_.Pixels();
    Clear();
    GR_Text_DrawTransformedColour(30, 30, "AB", -1, -1, 1, 1, angle, w, w, w, w, 1);
    Expect([&](int32_t x, int32_t y) {
      return gputest::Pixel(turned, kSize, static_cast<uint32_t>(x), static_cast<uint32_t>(y));
    });
  }
}

// On a page of two cells a line of four characters evicts glyphs it drew itself, in every form
// (the transformed gradient form also looks its glyphs up once to measure the line): what shows
// is what a page holding them all shows.
TEST_F(FreeTypeGlTest, ALineOfMoreCharactersThanCellsDrawsAsOnALargePage) {
  const int32_t large = Font_Add("sans.ttf", 12, false, false, 32, 127);
  const int32_t small = Font_Add("sans.ttf", 12, false, false, 'A', 'B');
  const uint32_t w = 0xFFFFFF;
  const char* text = "ABCACBDA\nCAB ABD";
  const struct {
    const char* name;
    std::function<void()> draw;
  } cases[] = {
      {"plain", [&] { GR_Text_Draw(1, 1, text, -1, -1); }},
      {"gradient", [&] { GR_Text_DrawColour(1, 1, text, -1, -1, w, w, w, w, 1); }},
      {"transformed", [&] { GR_Text_DrawTransformed(1, 1, text, -1, -1, 1, 1, 0); }},
      {"transformed gradient", [&] { GR_Text_DrawTransformedColour(1, 1, text, -1, -1, 1, 1, 0, w, w, w, w, 1); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GR_Text_SetFont(large);
    DebugOverlay_EndFrame();
    Clear();
    c.draw();
    FlushVertexBatch();
    const std::vector<uint8_t> want = screen_.Pixels();
    GR_Text_SetFont(small);
    DebugOverlay_EndFrame();
    Clear();
    c.draw();
    EXPECT_EQ(Font_Data(small)->CachedChars().size(), 2u);
    Expect([&](int32_t x, int32_t y) {
      return gputest::Pixel(want, kSize, static_cast<uint32_t>(x), static_cast<uint32_t>(y));
    }, 1);
  }
}

}  // namespace text_gl_test

/*
 * Renders the manifest's fonts into glyph images and cuts a single face out of a font collection.
 * RenderFonts holds the FreeType library and hands each entry to RenderFont, which takes its
 * characters from FontCharacters and works in two passes: it first renders the glyphs into memory,
 * then gives them cells and paints them, since the image's size is known only when the cells have
 * places. Glyph positions are relative to the font's own image, not to a texture page.
 * ExtractFontFace stands apart: it works on the raw bytes with the big-endian helpers and needs no
 * FreeType.
 */
#include "gamedata/generator/FontAssets.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <memory>
#include <set>

namespace gamedata {
namespace {

// Glyph cells stand this far apart and from the image's edge: the renderer samples one pixel
// around each cell, which must stay clear.
constexpr int32_t kCellGap = 2;

// Latin-1, Latin Extended-A, Cyrillic, the punctuation of the texts, and the box drawn for a
// character a font lacks.
constexpr std::pair<uint32_t, uint32_t> kLatinCyrillic[] = {
    {0x20, 0x7E},     {0xA0, 0x17F},    {0x400, 0x45F},   {0x2013, 0x2014}, {0x2018, 0x2019},
    {0x201C, 0x201D}, {0x2022, 0x2022}, {0x2026, 0x2026}, {0x25AF, 0x25AF},
};

// Decodes UTF-8; a malformed byte stands for itself.
std::vector<uint32_t> CodePoints(const std::string& text) {
  // The lead byte tells how many bytes follow, and its remaining low bits start the value. For C3
  // A9, extra is 1, C3 & 1F gives 3, and 3 << 6 with the low six bits of A9 (29) gives E9.
  std::vector<uint32_t> out;
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<uint8_t>(text[i]);
    const int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    uint32_t c = extra == 0 ? b : b & (0x3Fu >> extra);
    // A sequence cut off by the end of the text gives its lead byte as a character, and decoding
    // goes on at the very next byte. Without this test the loop below would read past the end.
    if (i + static_cast<size_t>(extra) >= text.size()) {
      out.push_back(b);
      ++i;
      continue;
    }
    for (int k = 1; k <= extra; ++k) c = (c << 6) | (static_cast<uint8_t>(text[i + static_cast<size_t>(k)]) & 0x3Fu);
    out.push_back(c);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

struct FtLibraryDone {
  void operator()(FT_Library l) const { FT_Done_FreeType(l); }
};
struct FtFaceDone {
  void operator()(FT_Face f) const { FT_Done_Face(f); }
};

// One rendered character, kept until the cells are laid out. `top` counts the rows from the
// baseline up to the bitmap's first row; `coverage` is packed, with exactly `width` bytes per row.
struct Glyph {
  uint32_t ch = 0;
  int32_t width = 0, rows = 0, top = 0, left = 0, advance = 0;
  std::vector<uint8_t> coverage;
};

// FreeType gives these metrics in 1/64 pixel; this rounds up to whole pixels, so 64 gives 1 and 65
// gives 2.
int32_t Ceil26(FT_Pos v) { return static_cast<int32_t>((v + 63) >> 6); }

bool RenderFont(FT_Library library, const Manifest& m, const FontEntry& entry, RenderedFont* out, std::string* error) {
  const FontFace* face = m.Face(entry.face);
  FT_Face raw = nullptr;
  if (FT_New_Face(library, face->file.c_str(), face->index, &raw) != 0) {
    *error = entry.name + ": the face " + entry.face + " (" + face->file + ") cannot be opened";
    return false;
  }
  // Closes the face on every return below. The library is owned by the caller and so outlives it.
  std::unique_ptr<FT_FaceRec_, FtFaceDone> owned(raw);
  if (FT_Set_Pixel_Sizes(raw, 0, static_cast<FT_UInt>(entry.size)) != 0) {
    *error = entry.name + ": the face " + entry.face + " has no size " + std::to_string(entry.size);
    return false;
  }
  const int32_t ascender = Ceil26(raw->size->metrics.ascender);
  // The descender is negative below the baseline, so its sign is turned before rounding; rounding
  // up then adds room instead of cutting it off.
  const int32_t lineHeight = ascender + Ceil26(-raw->size->metrics.descender);

  std::vector<Glyph> glyphs;
  for (uint32_t ch : FontCharacters(entry)) {
    // The fallback box only where the face draws one; every other character is kept (a face
    // that lacks it draws its own missing-glyph shape).
    if (ch == 0x25AF && FT_Get_Char_Index(raw, ch) == 0) continue;
    if (FT_Load_Char(raw, ch, FT_LOAD_RENDER) != 0) {
      *error = entry.name + ": character " + std::to_string(ch) + " cannot be rendered";
      return false;
    }
    // The slot belongs to the face and is overwritten by the next FT_Load_Char, so the bitmap has
    // to be copied out here. It is copied row by row because `pitch` may be larger than the width.
    const FT_GlyphSlot slot = raw->glyph;
    Glyph g;
    g.ch = ch;
    g.width = static_cast<int32_t>(slot->bitmap.width);
    g.rows = static_cast<int32_t>(slot->bitmap.rows);
    g.top = slot->bitmap_top;
    g.left = slot->bitmap_left;
    // Rounded to the nearest pixel, not up: 95/64 gives 1 and 96/64 gives 2.
    g.advance = static_cast<int32_t>((slot->advance.x + 32) >> 6);
    g.coverage.resize(static_cast<size_t>(g.width) * static_cast<size_t>(g.rows));
    for (int32_t y = 0; y < g.rows; ++y)
      std::copy_n(slot->bitmap.buffer + static_cast<ptrdiff_t>(y) * slot->bitmap.pitch, g.width,
                  g.coverage.begin() + static_cast<ptrdiff_t>(y) * g.width);
    glyphs.push_back(std::move(g));
  }

  // Cells in rows, each as high as the line; the image is as wide as the rows need.
  const int32_t width = entry.size >= 30 ? kTexturePageSize : entry.size >= 16 ? 1024 : 512;
  std::vector<std::pair<int32_t, int32_t>> places;
  int32_t x = kCellGap, y = kCellGap, used = 0;
  for (const Glyph& g : glyphs) {
    // A row is ended when the cell and the gap after it no longer fit. At width 512 a glyph 7 wide
    // still fits at x = 503 but starts a new row at x = 504.
    if (x + g.width + kCellGap > width) {
      x = kCellGap;
      y += lineHeight + kCellGap;
    }
    places.emplace_back(x, y);
    used = std::max(used, x + g.width + kCellGap);
    x += g.width + kCellGap;
  }
  PageImage& image = out->image;
  image.width = std::max(used, 1);
  // `y` is the top of the last row, so its height and the closing gap are added. A font without
  // glyphs still gets one empty row.
  image.height = y + lineHeight + kCellGap;
  image.pixels.assign(static_cast<size_t>(image.width) * static_cast<size_t>(image.height), 0);

  datafile::FontDef& def = out->def;
  def = datafile::FontDef();
  def.name = entry.name;
  def.typeface = entry.face;
  def.size = static_cast<float>(entry.size);
  // The characters come in ascending order, so the first and last glyph give the range.
  def.first = static_cast<uint16_t>(glyphs.empty() ? 32 : std::min<uint32_t>(glyphs.front().ch, 0xFFFF));
  def.last = glyphs.empty() ? 32 : glyphs.back().ch;
  for (size_t i = 0; i < glyphs.size(); ++i) {
    const Glyph& g = glyphs[i];
    const auto [cx, cy] = places[i];
    // The bitmap hangs from the baseline, `ascender` below the cell's top.
    for (int32_t row = 0; row < g.rows; ++row) {
      const int32_t py = cy + ascender - g.top + row;
      // Rows that reach above or below the line's height are dropped, or they would be painted
      // into the gap or the cells of a neighbouring row.
      if (py < cy || py >= cy + lineHeight) continue;
      for (int32_t col = 0; col < g.width; ++col) {
        const uint8_t a = g.coverage[static_cast<size_t>(row) * static_cast<size_t>(g.width) + static_cast<size_t>(col)];
        image.pixels[static_cast<size_t>(py) * static_cast<size_t>(image.width) + static_cast<size_t>(cx + col)] =
            a == 0 ? 0u : 0x00FFFFFFu | (uint32_t{a} << 24);
      }
    }
    datafile::FontGlyphDef d;
    // Nothing is lost in the cast: FontCharacters lets no character above 0xFFFF through.
    d.ch = static_cast<uint16_t>(g.ch);
    d.x = static_cast<int16_t>(cx);
    d.y = static_cast<int16_t>(cy);
    d.width = static_cast<int16_t>(g.width);
    // The cell is as high as the line, with the bitmap already at its height inside it, so only
    // the sideways offset is stored.
    d.height = static_cast<int16_t>(lineHeight);
    d.shift = static_cast<int16_t>(g.advance);
    d.offset = static_cast<int16_t>(g.left);
    def.glyphs.push_back(d);
  }
  return true;
}

// Neither reader checks bounds; callers must have made sure that the four or two bytes exist.
uint32_t Be32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t{b[at]} << 24 | uint32_t{b[at + 1]} << 16 | uint32_t{b[at + 2]} << 8 | b[at + 3];
}
uint16_t Be16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] << 8 | b[at + 1]); }
void PutBe32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int k = 0; k < 4; ++k) b[at + static_cast<size_t>(k)] = static_cast<uint8_t>(v >> (24 - 8 * k));
}

}  // namespace

// A `ranges` value other than these two adds nothing, so such an entry holds just the characters
// of its text and the space.
std::vector<uint32_t> FontCharacters(const FontEntry& font) {
  std::set<uint32_t> chars;
  if (font.ranges == "ascii") {
    for (uint32_t c = 0x20; c <= 0x7E; ++c) chars.insert(c);
  } else if (font.ranges == "latin+cyrillic") {
    for (const auto& [from, to] : kLatinCyrillic)
      for (uint32_t c = from; c <= to; ++c) chars.insert(c);
  }
  if (!font.text.empty()) {
    chars.insert(0x20);
    for (uint32_t c : CodePoints(font.text)) {
      if (c <= 0xFFFF) chars.insert(c);
    }
  }
  return {chars.begin(), chars.end()};
}

// The results stand in the order of `m.fonts`, which BuildGameData relies on to match them with
// their page items. After a failure `out` keeps the fonts finished before it.
bool RenderFonts(const Manifest& m, std::vector<RenderedFont>* out, std::string* error) {
  out->clear();
  FT_Library raw = nullptr;
  if (FT_Init_FreeType(&raw) != 0) {
    *error = "FreeType cannot start";
    return false;
  }
  std::unique_ptr<FT_LibraryRec_, FtLibraryDone> library(raw);
  for (const FontEntry& entry : m.fonts) {
    RenderedFont font;
    if (!RenderFont(raw, m, entry, &font, error)) return false;
    if (font.image.height > kTexturePageSize) {
      *error = entry.name + ": its glyphs need " + std::to_string(font.image.height) + " rows, more than a texture page has";
      return false;
    }
    out->push_back(std::move(font));
  }
  return true;
}

bool ExtractFontFace(const std::vector<uint8_t>& file, int32_t index, std::vector<uint8_t>* out, std::string* error) {
  auto fail = [error](const std::string& why) {
    *error = why;
    return false;
  };
  if (file.size() < 12) return fail("the font file is too short");
  size_t at = 0;
  if (Be32(file, 0) == 0x74746366u) {  // "ttcf"
    const uint32_t count = Be32(file, 8);
    // The list of face offsets must fit in the file before one is read. The count is widened first
    // so that the product is not cut to 32 bits.
    if (index < 0 || static_cast<uint32_t>(index) >= count || 12 + 4 * (size_t{count}) > file.size())
      return fail("the collection has no face " + std::to_string(index));
    at = Be32(file, 12 + 4 * static_cast<size_t>(index));
  } else if (index != 0) {
    return fail("a single font file has only face 0");
  }
  // Compared by subtraction, after `at` is known to lie within the file, so no sum can wrap round.
  if (at > file.size() || file.size() - at < 12) return fail("the face's header lies outside the file");
  const uint16_t tables = Be16(file, at + 4);
  if (file.size() - at - 12 < size_t{tables} * 16) return fail("the face's table list lies outside the file");

  // Header and table list first, then each table at a four-byte boundary.
  out->assign(file.begin() + static_cast<ptrdiff_t>(at), file.begin() + static_cast<ptrdiff_t>(at + 12 + size_t{tables} * 16));
  size_t headAt = 0;
  for (uint16_t t = 0; t < tables; ++t) {
    const size_t record = at + 12 + size_t{t} * 16;
    // Table offsets count from the start of the whole file, in a collection too, so `at` is not
    // added to them.
    const uint32_t offset = Be32(file, record + 8), length = Be32(file, record + 12);
    if (offset > file.size() || length > file.size() - offset) return fail("table " + std::to_string(t) + " lies outside the file");
    const size_t placed = out->size();
    // The adjustment field fills bytes 8 to 11 of the table, hence the minimum length. A `headAt`
    // of 0 can mean "none", because the header always comes before the first table.
    if (Be32(file, record) == 0x68656164u && length >= 12) headAt = placed;  // "head"
    // Just the offset in the copied record changes; tag, checksum and length still hold, as the
    // table's bytes are copied unchanged.
    PutBe32(*out, 12 + size_t{t} * 16 + 8, static_cast<uint32_t>(placed));
    out->insert(out->end(), file.begin() + offset, file.begin() + offset + length);
    // Zeros fill up to the next multiple of four, 30 to 32 for example. The sum below also depends
    // on it, as it reads whole four-byte words.
    out->resize((out->size() + 3) & ~size_t{3}, 0);
  }
  // The whole-file checksum adjustment of "head", over the new layout.
  if (headAt != 0) {
    // The field has to be zero while the sum is taken. The sum wraps at 32 bits on purpose, and
    // the value stored afterwards brings the whole file's sum to the constant.
    PutBe32(*out, headAt + 8, 0);
    uint32_t sum = 0;
    for (size_t i = 0; i < out->size(); i += 4) sum += Be32(*out, i);
    PutBe32(*out, headAt + 8, 0xB1B0AFBAu - sum);
  }
  return true;
}

}  // namespace gamedata

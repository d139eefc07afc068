// Fonts rasterised by FreeType from TrueType or OpenType files: the glyph metrics are read when
// the font is added, the glyph images only when a character is first drawn. They go into cells
// of one glyph page, the least recently used cell giving way to a new character.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "runner/Code/Console.h"
#include "runner/Font/CFontLW.h"
#include "runner/Font/Font.h"
#include "runner/Font/FontFreeType.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics_API/GPUTexture.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Platform/FileSandbox.h"
#include "runner/Platform/MemoryManager.h"

struct GlyphCacheSlot {
  GlyphCacheSlot* next = nullptr;  // towards the least recently used end
  GlyphCacheSlot* previous = nullptr;
  int32_t glyph = -1;  // index in the font's glyph table
  int32_t x = 0, y = 0;
  uint32_t frame = 0;
};

struct GlyphCache {
  GlyphCacheSlot* mostRecent = nullptr;
  GlyphCacheSlot* leastRecent = nullptr;
  GPUTexture* page = nullptr;
  int32_t textureIndex = -1;
  int32_t slotCount = 0;
  FT_Face face = nullptr;
  int32_t cellWidth = 0, cellHeight = 0;
  int32_t pageWidth = 0, pageHeight = 0;
  int32_t gapX = 2, gapY = 2;
  std::vector<GlyphCacheSlot> storage;
};

namespace {

constexpr uint32_t kClearPixel = 0x00FFFFFFu;
// Cells larger than this do not fit any page the device can hold.
constexpr int32_t kMaxCell = 4096;

FT_Library g_Library = nullptr;

int32_t Ceil64(FT_Pos v) { return static_cast<int32_t>((v + 63) >> 6); }

void Unlink(GlyphCache* c, GlyphCacheSlot* s) {
  if (s->previous != nullptr) s->previous->next = s->next;
  else c->mostRecent = s->next;
  if (s->next != nullptr) s->next->previous = s->previous;
  else c->leastRecent = s->previous;
  s->next = s->previous = nullptr;
}

void PushFront(GlyphCache* c, GlyphCacheSlot* s) {
  s->previous = nullptr;
  s->next = c->mostRecent;
  if (c->mostRecent != nullptr) c->mostRecent->previous = s;
  c->mostRecent = s;
  if (c->leastRecent == nullptr) c->leastRecent = s;
}

// The whole font file: from the save area when it is there, else from the game bundle.
uint8_t* ReadFontFile(const char* file, int64_t* size) {
  if (File_SaveExists(file)) {
    if (uint8_t* data = File_ReadSaveFile(file, size); data != nullptr) return data;
  }
  if (File_BundleExists(file)) return File_ReadBundleFile(file, size);
  return nullptr;
}

GlyphCache* CreateCache(int32_t width, int32_t height, FT_Face face, int32_t wanted) {
  auto* c = new GlyphCache();
  c->face = face;
  c->cellWidth = Ceil64(face->size->metrics.max_advance);
  c->cellHeight = Ceil64(face->size->metrics.height);
  c->textureIndex = Texture_CreateRenderTarget(width, height, false, false, 0);
  c->page = Texture_GetTexture(c->textureIndex);
  if (c->page != nullptr) {
    c->pageWidth = c->page->width;
    c->pageHeight = c->page->height;
    std::fill_n(c->page->cpuPixels, static_cast<size_t>(c->pageWidth) * static_cast<size_t>(c->pageHeight), kClearPixel);
  }
  const int64_t rows = (height - 4) / (c->cellHeight + 2), columns = (width - 4) / (c->cellWidth + 2);
  c->slotCount = static_cast<int32_t>(std::max<int64_t>(1, std::min<int64_t>(wanted, rows * columns)));
  c->storage.resize(static_cast<size_t>(c->slotCount));
  int32_t x = 2, y = 2;
  for (int32_t i = 0; i < c->slotCount; ++i) {
    GlyphCacheSlot& s = c->storage[static_cast<size_t>(i)];
    s.x = x;
    s.y = y;
    x += c->cellWidth + c->gapX;
    // A glyph's quad reads one column past its cell: a cell must not end at the page's edge,
    // where that read repeats the cell's last column.
    if (x > c->pageWidth - c->cellWidth - 1) {
      x = 2;
      y += c->cellHeight + c->gapY;
    }
    // Creation order: the first slot is the most recently used end.
    s.previous = i > 0 ? &c->storage[static_cast<size_t>(i - 1)] : nullptr;
    if (i > 0) c->storage[static_cast<size_t>(i - 1)].next = &s;
  }
  c->mostRecent = &c->storage.front();
  c->leastRecent = &c->storage.back();
  return c;
}

// Copies the rendered bitmap into the cell: clipped to the cell and the page, so a glyph larger
// than its cell loses its right and bottom edges rather than overwriting its neighbours.
void CopyBitmap(GlyphCache* c, const GlyphCacheSlot* s, const FT_Bitmap& bm, int32_t top) {
  const int32_t maxW = std::min(c->cellWidth, c->pageWidth - s->x);
  const int32_t maxH = std::min(c->cellHeight, c->pageHeight - s->y);
  const int32_t cols = std::min<int32_t>(static_cast<int32_t>(bm.width), maxW);
  const int32_t pitch = bm.pitch < 0 ? -bm.pitch : bm.pitch;
  for (int32_t r = 0; r < static_cast<int32_t>(bm.rows); ++r) {
    const int32_t dy = top + r;
    if (dy >= maxH) break;
    const uint8_t* row = bm.buffer + static_cast<size_t>(bm.pitch < 0 ? static_cast<int32_t>(bm.rows) - 1 - r : r) * pitch;
    uint32_t* out = c->page->cpuPixels + static_cast<size_t>(s->y + dy) * c->pageWidth + s->x;
    for (int32_t x = 0; x < cols; ++x) {
      uint32_t alpha = 0;
      if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) alpha = row[x];
      else if (bm.pixel_mode == FT_PIXEL_MODE_MONO) alpha = ((row[x >> 3] >> (7 - (x & 7))) & 1) != 0 ? 255 : 0;
      out[x] = kClearPixel | (alpha << 24);
    }
  }
}

}  // namespace

bool FontFreeType_Init(int32_t* error) {
  if (g_Library != nullptr) return true;
  const FT_Error e = FT_Init_FreeType(&g_Library);
  if (e != 0) {
    g_Library = nullptr;
    *error = e;
    return false;
  }
  return true;
}

void FontFreeType_Done() {
  if (g_Library != nullptr) FT_Done_FreeType(g_Library);
  g_Library = nullptr;
}

void GlyphCache_Free(GlyphCache* cache) {
  if (cache == nullptr) return;
  if (cache->face != nullptr) FT_Done_Face(cache->face);
  delete cache;
}

void GlyphCache_CellSize(const GlyphCache* cache, int32_t* width, int32_t* height) {
  *width = cache->cellWidth;
  *height = cache->cellHeight;
}

void GlyphCache_Touch(GlyphCache* cache, GlyphCacheSlot* slot, uint32_t frame) {
  slot->frame = frame;
  Unlink(cache, slot);
  PushFront(cache, slot);
}

GlyphCacheSlot* GlyphCache_Add(CFontLW* font, int32_t glyphIndex, uint32_t frame, bool antialiased) {
  GlyphCache* c = font->cache;
  GlyphCacheSlot* s = c->leastRecent;
  Unlink(c, s);
  PushFront(c, s);
  if (s->glyph >= 0 && s->glyph != glyphIndex) {
    // Quads queued this frame still read the old pixels: draw them first.
    if (s->frame == frame) FlushVertexBatch();
    FontGlyph* old = font->glyphs[static_cast<size_t>(s->glyph)];
    old->x = old->y = -1;
    font->slots[static_cast<size_t>(s->glyph)] = nullptr;
  }
  FontGlyph* g = font->glyphs[static_cast<size_t>(glyphIndex)];
  s->glyph = glyphIndex;
  s->frame = frame;
  g->x = static_cast<int16_t>(s->x);
  g->y = static_cast<int16_t>(s->y);
  if (c->page == nullptr) return s;
  const int32_t w = std::min(c->cellWidth, c->pageWidth - s->x), h = std::min(c->cellHeight, c->pageHeight - s->y);
  for (int32_t y = 0; y < h; ++y)
    std::fill_n(c->page->cpuPixels + static_cast<size_t>(s->y + y) * c->pageWidth + s->x, std::max(w, 0), kClearPixel);
  FT_Face face = c->face;
  const FT_UInt index = FT_Get_Char_Index(face, g->ch);
  if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) == 0 &&
      FT_Render_Glyph(face->glyph, antialiased ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) == 0) {
    const int32_t top = std::max(0, Ceil64(face->size->metrics.ascender - face->glyph->metrics.horiBearingY));
    CopyBitmap(c, s, face->glyph->bitmap, top);
  }
  GR_Texture_UpdateRect(c->page, s->x, s->y, c->cellWidth, c->cellHeight);
  return s;
}

std::vector<int32_t> CFontLW::CachedChars() const {
  std::vector<int32_t> out;
  if (cache == nullptr) return out;
  for (const GlyphCacheSlot* s = cache->mostRecent; s != nullptr; s = s->next)
    if (s->glyph >= 0) out.push_back(glyphs[static_cast<size_t>(s->glyph)]->ch);
  return out;
}

void CFontLW::BuildFromFontFile(const char* file, float pointSize, bool isBold, bool isItalic, int32_t firstChar,
                                int32_t lastChar, bool antiAliasOn) {
  Reset();
  const char* fileName = file != nullptr ? file : "";
  const size_t n = std::strlen(fileName) + 1;
  name = static_cast<char*>(MemAlloc(n));
  std::memcpy(name, fileName, n);
  size = pointSize;
  bold = isBold;
  italic = isItalic;
  first = std::max(firstChar, 0);
  last = std::min(lastChar, 255);
  antiAlias = antiAliasOn ? 1 : 0;

  fontData = ReadFontFile(fileName, &fontDataSize);
  if (fontData == nullptr) {
    DebugConsole->Output("FreeType :: unable to find font file %s\n", fileName);
    return;
  }
  int32_t initError = 0;
  if (!FontFreeType_Init(&initError)) {
    DebugConsole->Output("Error while initialising FreeType %d\n", initError);
    return;
  }
  FT_Face face = nullptr;
  FT_Error e = FT_New_Memory_Face(g_Library, fontData, static_cast<FT_Long>(fontDataSize), 0, &face);
  if (e != 0) {
    DebugConsole->Output("FreeType :: error = %08x(%d) :: Unable to open font file %s\n", e, e, fileName);
    return;
  }
  // Sizes beyond what a 26.6 value or a page can hold are refused like any size FreeType refuses.
  const double size64 = static_cast<double>(pointSize) * 64.0;
  e = std::isfinite(size64) && size64 >= 1.0 && size64 <= 1.0e6
          ? FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(size64), 96, 96)
          : FT_Err_Invalid_Pixel_Size;
  // A damaged face can give a negative widest advance (FreeType keeps it as a signed 16-bit
  // value), which would size cells of no or negative width.
  if (e == 0 && (Ceil64(face->size->metrics.height) > kMaxCell || Ceil64(face->size->metrics.max_advance) > kMaxCell ||
                 face->size->metrics.max_advance < 0))
    e = FT_Err_Invalid_Pixel_Size;
  if (e != 0) {
    DebugConsole->Output("FreeType :: error = %08x(%d) :: Unable to set font pixel size\n", e, e);
    FT_Done_Face(face);
    return;
  }
  e = FT_Select_Charmap(face, FT_ENCODING_UNICODE);
  if (e != 0) {
    DebugConsole->Output("FreeType :: error = %08x(%d) :: Unable to select unicode font character map\n", e, e);
    FT_Done_Face(face);
    return;
  }
  FT_UInt gindex = 0;
  size_t count = 0;
  for (FT_ULong ch = FT_Get_First_Char(face, &gindex); gindex != 0; ch = FT_Get_Next_Char(face, ch, &gindex))
    if (ch < 0x10000) ++count;
  ownGlyphs.assign(count + 1, FontGlyph{});
  const FT_Pos ascender = face->size->metrics.ascender;
  FontGlyph& space = ownGlyphs[0];
  space.ch = 32;
  if (FT_Load_Char(face, 32, FT_LOAD_DEFAULT) == 0) space.shift = static_cast<int16_t>(Ceil64(face->glyph->metrics.horiAdvance));
  size_t k = 1;
  for (FT_ULong ch = FT_Get_First_Char(face, &gindex); gindex != 0 && k <= count;
       ch = FT_Get_Next_Char(face, ch, &gindex)) {
    if (ch >= 0x10000) continue;
    FontGlyph& g = ownGlyphs[k++];
    g.ch = static_cast<uint16_t>(ch);
    g.x = g.y = -1;
    if (FT_Load_Glyph(face, gindex, FT_LOAD_DEFAULT) != 0) continue;
    const FT_Glyph_Metrics& m = face->glyph->metrics;
    g.width = static_cast<int16_t>(Ceil64(m.width));
    g.height = static_cast<int16_t>(Ceil64(ascender + m.height - m.horiBearingY));
    g.shift = static_cast<int16_t>(Ceil64(m.horiAdvance));
    g.offset = static_cast<int16_t>(Ceil64(m.horiBearingX));
    if (ch == 0x21)
      MainConsole->Output("Font character (%04x) glyph=%d width=%d, shift=%d, offset=%d\n", static_cast<unsigned>(ch),
                          static_cast<int>(gindex), g.width, g.shift, g.offset);
  }
  std::stable_sort(ownGlyphs.begin(), ownGlyphs.end(), [](const FontGlyph& a, const FontGlyph& b) { return a.ch < b.ch; });
  PointGlyphsAtOwn();
  lineHeight = Ceil64(face->size->metrics.height);

  const int64_t cellH = lineHeight + 4, cellW = Ceil64(face->size->metrics.max_advance) + 4;
  const int64_t cellArea = cellH * cellW;
  const int64_t glyphCount = static_cast<int64_t>(ownGlyphs.size());
  const int64_t span = last - first;
  const int64_t wanted = std::min<int64_t>((span < 1 ? glyphCount : span) + 1, glyphCount);
  int64_t m = std::clamp<int64_t>(Font_GetGlyphPageSize(), 16, kTextureMaxDimension);
  while (m < kTextureMaxDimension && m * m / cellArea < (m / cellH) * (m / cellW)) m *= 2;
  while (m > 16 && m * m / cellArea > 4 * wanted) m /= 2;
  // The page holds at least one cell.
  while (m < kTextureMaxDimension && (m - 4 < cellH || m - 4 < cellW)) m *= 2;
  cache = CreateCache(static_cast<int32_t>(m), static_cast<int32_t>(m), face, static_cast<int32_t>(wanted));
  texture = cache->textureIndex;
  slots.assign(ownGlyphs.size(), nullptr);
}

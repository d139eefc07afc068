#pragma once
// One font: its glyph records sorted by character code and the image they come from (a texture
// page item, a sprite, or a glyph page that FreeType fills on demand).
#include <cstddef>
#include <cstdint>
#include <vector>

class DataView;
struct TexturePageItem;
struct GlyphCache;
struct GlyphCacheSlot;

// A glyph record (16 bytes, little-endian); fonts of the data file use the records in place,
// followed by `kerningCount` pairs {i16 other character, i16 amount}.
struct __attribute__((packed)) FontGlyph {
  uint16_t ch;
  int16_t x, y;  // top-left inside the font's image; -1, -1 for a FreeType glyph not on the page
  int16_t width;  // sprite fonts: the frame index
  int16_t height;
  int16_t shift;   // advance to the next character
  int16_t offset;  // from the pen to the glyph's left
  int16_t kerningCount;
};
static_assert(sizeof(FontGlyph) == 16);

constexpr int32_t kFontFallbackChar = 0x25AF;

class CFontLW {
 public:
  CFontLW();
  virtual ~CFontLW();

  // Frees the glyphs, texture and name; back to the reset values.
  void Reset();
  // One FONT entry at a file offset; false when the entry does not fit (the font stays empty).
  bool LoadFromChunk(DataView& view, uint64_t entry, uint64_t chunkEnd, uint32_t formatVersion);
  // The glyph of a character, else of U+25AF, else null. FreeType glyphs are put on the page.
  const FontGlyph* GetGlyph(int32_t ch);
  int32_t GetCharWidth(int32_t ch);
  // Width of one line of zero-terminated code points.
  int32_t TextWidth(const uint32_t* line);
  // Line height x y scale, truncated.
  int32_t TextHeight() const;
  // A script handle of the font's texture page item when it has one, else its own texture index.
  int64_t GetTexture() const;

  void DrawText(float x, float y, const uint32_t* line, uint32_t colour, float alpha);
  void DrawTextColour(float x, float y, const uint32_t* line, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                      float alpha);
  void DrawTextTransformed(float x, float y, const uint32_t* line, float xscale, float yscale, float angle,
                           uint32_t colour, float alpha);
  void DrawTextTransformedColour(float x, float y, const uint32_t* line, float xscale, float yscale, float angle,
                                 uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha);

  const char* GetName() const { return name != nullptr ? name : ""; }
  float GetSize() const { return size; }
  bool GetBold() const { return bold; }
  bool GetItalic() const { return italic; }
  int32_t GetFirst() const { return first; }
  int32_t GetLast() const { return last; }
  int32_t GlyphCount() const { return static_cast<int32_t>(glyphs.size()); }
  const FontGlyph* GlyphAt(int32_t i) const { return glyphs[static_cast<size_t>(i)]; }

  // Builders (FontBuild.cpp, FontFreeType.cpp).
  void BuildFromSprite(int32_t sprite, const char* map, bool proportional, int32_t separation);
  void BuildFromFontFile(const char* file, float pointSize, bool isBold, bool isItalic, int32_t firstChar,
                         int32_t lastChar, bool antiAlias);
  // The built-in table font on the given texture (glyph cells {x, y, width, height}).
  void BuildFromTable(const char* fontName, float pointSize, int32_t firstChar, int32_t lastChar,
                      const int16_t (*cells)[4], int32_t textureIndex, int32_t imageWidth, int32_t imageHeight);
  // Glyph page slots in use (FreeType fonts), most recently used first: the characters held.
  std::vector<int32_t> CachedChars() const;

  char* name = nullptr;
  float size = 12.0f;
  int32_t ascenderOffset = 0;
  bool bold = false;
  bool italic = false;
  int32_t charSet = 0;
  int32_t antiAlias = 0;
  int32_t first = 32;
  int32_t last = 128;
  int32_t sprite = -1;
  int32_t imageWidth = 0;
  int32_t imageHeight = 0;
  int32_t lineHeight = 0;
  int32_t texture = -1;
  TexturePageItem* item = nullptr;
  TexturePageItem* ownItem = nullptr;  // made for fonts on their own texture
  std::vector<FontGlyph*> glyphs;
  std::vector<FontGlyph> ownGlyphs;  // records of fonts not read from the data file
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  float margin = 0.0f;
  uint8_t* fontData = nullptr;
  int64_t fontDataSize = 0;
  GlyphCache* cache = nullptr;
  std::vector<GlyphCacheSlot*> slots;

 private:
  int32_t FindIndex(int32_t ch) const;
  // The part of a glyph that is drawn: its record's size, cut to its cell on a glyph page.
  void DrawnSize(const FontGlyph* g, int32_t* width, int32_t* height) const;
  // The page texture, texel sizes and source origin of texture glyphs; false without a page.
  bool PageOf(struct FontPage* page) const;
  void PointGlyphsAtOwn();
};

// FreeType glyph page (FontFreeType.cpp).
void GlyphCache_Free(GlyphCache* cache);
// Puts a glyph on the page (evicting the least recently used one); returns its slot.
GlyphCacheSlot* GlyphCache_Add(CFontLW* font, int32_t glyphIndex, uint32_t frame, bool antialiased);
void GlyphCache_Touch(GlyphCache* cache, GlyphCacheSlot* slot, uint32_t frame);
void GlyphCache_CellSize(const GlyphCache* cache, int32_t* width, int32_t* height);

#pragma once
// Fonts and text drawing: the font table (fonts of the data file, sprite fonts and fonts
// rasterised on demand from TrueType or OpenType files), and the text state and layout that the
// draw_text and string_width families use.
#include <cstddef>
#include <cstdint>

class CFontLW;
struct GPUTexture;

// FONT chunk reader (payload, size, image). False for a damaged chunk (the table stays empty).
bool Font_Load(const uint8_t* payload, size_t size, const uint8_t* image, const uint8_t* imageEnd);
// Starts FreeType (once) and empties the table.
void Font_Init();
// Run-time fonts; each returns the new slot's index, or -1.
int32_t Font_Add(const char* file, float size, bool bold, bool italic, int32_t first, int32_t last);
int32_t Font_AddSprite(int32_t sprite, int32_t first, bool proportional, int32_t separation);
int32_t Font_AddSpriteExt(int32_t sprite, const char* map, bool proportional, int32_t separation);
bool Font_ReplaceSprite(int32_t font, int32_t sprite, int32_t first, bool proportional, int32_t separation);
bool Font_ReplaceSpriteExt(int32_t font, int32_t sprite, const char* map, bool proportional, int32_t separation);
bool Font_Delete(int32_t index);
bool Font_Exists(int32_t index);
CFontLW* Font_Data(int32_t index);
// The first slot whose name equals `name` exactly, or -1.
int32_t Font_Find(const char* name);
const char* Font_Name(int32_t index);
int32_t Font_Number();
int32_t Font_CountLoaded();
// Defaults for fonts added later: anti-aliasing (on at start) and the glyph page side (1024).
void Font_SetAddAntiAlias(bool on);
bool Font_GetAddAntiAlias();
void Font_SetGlyphPageSize(int32_t side);
int32_t Font_GetGlyphPageSize();
// The number of the frame being rendered (the debug overlay's frame count); a FreeType glyph used
// in this frame is not evicted without flushing the vertex batch first.
uint32_t Font_GetFrameNumber();

// Shut-down: the font textures (every font is deleted).
void Font_FreeTextures();
// Shut-down: the text drawing state and the default font.
void Font_FreeTextDrawing();

// The built-in default font (256 x 128 texture, 256 glyph cells {u, v, width, height} in texture
// pixels) that the debug overlay draws with; false while there is none.
bool Font_DefaultFontTable(GPUTexture** texture, const uint8_t (**glyphs)[4]);

// The text state: the current font (-1 the default font) and the alignments (0, 1, 2; anything
// else 0).
void GR_Text_SetFont(int32_t index);
int32_t GR_Text_GetFont();
void GR_Text_SetHAlign(int32_t value);
void GR_Text_SetVAlign(int32_t value);
int32_t GR_Text_GetHAlign();
int32_t GR_Text_GetVAlign();
// Font -1, both alignments 0, draw colour black with alpha 1.
void GR_Text_ResetDefaults();
// Also deletes the default font.
void GR_Text_Shutdown();
void GR_Text_CreateDefaultFont();
// The font the text operations use: the current font when it exists, else the default font.
CFontLW* GR_Text_Font();

// The lines of one text: each points into `buffer` (code points, each line ending in 0).
struct TStringList {
  uint32_t* buffer = nullptr;
  int32_t capacity = 0;
  int32_t count = 0;
  int32_t* starts = nullptr;  // offsets of the lines in the buffer
  int32_t startCapacity = 0;
  TStringList() = default;
  TStringList(const TStringList&) = delete;
  TStringList& operator=(const TStringList&) = delete;
  ~TStringList();
  const uint32_t* Line(int32_t i) const { return buffer + starts[i]; }
};
// Splits UTF-8 text at line breaks and, for width >= 0 (and not 10000000), wraps it at that width.
void GR_Text_SplitLines(const char* text, int32_t width, TStringList* list);

// Text drawing and measuring with the current font and alignment. sep < 0: the font's line
// height; width < 0: no wrapping. Colours are 0xBBGGRR, angles in degrees.
void GR_Text_Draw(float x, float y, const char* text, int32_t sep, int32_t width);
void GR_Text_DrawColour(float x, float y, const char* text, int32_t sep, int32_t width, uint32_t c1, uint32_t c2,
                        uint32_t c3, uint32_t c4, float alpha);
void GR_Text_DrawTransformed(float x, float y, const char* text, int32_t sep, int32_t width, float xscale, float yscale,
                             float angle);
void GR_Text_DrawTransformedColour(float x, float y, const char* text, int32_t sep, int32_t width, float xscale,
                                   float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                                   float alpha);
int32_t GR_Text_StringWidth(const char* text, int32_t sep, int32_t width);
int32_t GR_Text_StringHeight(const char* text, int32_t sep, int32_t width);

// The text state (current font, alignments, the built-in default font), the splitting of a text
// into lines, and the placement of lines for the draw_text and string_width families.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runner/Base/Utf8.h"
#include "runner/Code/RealTruncate.h"
#include "runner/Font/CFontLW.h"
#include "runner/Font/Font.h"
#include "runner/Graphics/DrawColour.h"
#include "runner/Graphics/EmbeddedImages.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics_API/DebugOverlay.h"
#include "runner/Support/GameFile.h"

namespace {

// Turns a UTF-8 text into lines of code points and places them for drawing or measuring with the
// current font. Each draw or measure call starts in Prepare, which picks the font, splits the text
// and settles the line separation. The draw functions then walk down the lines, shifting the block
// by the vertical alignment and each line by the horizontal one. The current font and the
// alignments are shared state set beforehand; when the current index has no font, a built-in one
// is used, made on first need.
constexpr int32_t kDefaultFirst = 32;
constexpr int32_t kDefaultLast = 136;
constexpr int32_t kDefaultWidth = 256;
constexpr int32_t kDefaultHeight = 128;
// GR_Text_SplitLines treats this width like a negative one: lines then end only at line breaks.
constexpr int32_t kNoWrap = 10000000;

int32_t g_Font = -1;
int32_t g_HAlign = 0;
int32_t g_VAlign = 0;
CFontLW* g_DefaultFont = nullptr;
GPUTexture* g_OverlayTexture = nullptr;
uint8_t g_OverlayCells[256][4];

// Values outside 0 to 2 fall back to 0, so the placement code has to handle only 1 (shift by half)
// and 2 (shift by the whole).
int32_t Alignment(int32_t value) { return value >= 0 && value <= 2 ? value : 0; }

// The built-in page holds 8 x 16 cells in 32 columns, character c at ((c % 32) * 8, (c / 32) * 16);
// a glyph is the cell less its first column and row (the page's one-pixel margin).
void DefaultCell(int32_t c, int16_t cell[4]) {
  // For "A", code 65, column 1 and row 2 give x = 9 and y = 33.
  cell[0] = static_cast<int16_t>((c % 32) * 8 + 1);
  cell[1] = static_cast<int16_t>((c / 32) * 16 + 1);
  cell[2] = 7;
  cell[3] = 14;
}

// First-generation texts: "#" is a line feed and "\#" a "#".
std::string HashToNewline(const char* text) {
  std::string out;
  for (const char* p = text; *p != '\0'; ++p) {
    // Looking one character ahead stays inside the text, as p[1] is at worst the terminator. A
    // backslash before anything but "#" is kept as it is.
    if (p[0] == '\\' && p[1] == '#') {
      out += '#';
      ++p;
    } else {
      out += p[0] == '#' ? '\n' : p[0];
    }
  }
  return out;
}

void AddLine(TStringList* list, int32_t start) {
  if (list->count == list->startCapacity) {
    // From 0 the capacity grows to 8, 24, then 56, so long texts need few reallocations.
    list->startCapacity = list->startCapacity * 2 + 8;
    list->starts = static_cast<int32_t*>(std::realloc(list->starts, sizeof(int32_t) * static_cast<size_t>(list->startCapacity)));
  }
  list->starts[list->count++] = start;
}

struct Lines {
  TStringList list;
  CFontLW* font = nullptr;
  int32_t sep = 0;
};

void Prepare(Lines* l, const char* text, int32_t sep, int32_t width) {
  l->font = GR_Text_Font();
  GR_Text_SplitLines(text, width, &l->list);
  // A negative separation means the font's text height. Zero is kept, and puts the lines on top of
  // one another.
  l->sep = sep < 0 && l->font != nullptr ? l->font->TextHeight() : sep;
}

}  // namespace

// Both arrays come from realloc, so they must be released with free and not delete.
TStringList::~TStringList() {
  std::free(buffer);
  std::free(starts);
}

void GR_Text_SetFont(int32_t index) {
  if (Font_Exists(index)) {
    g_Font = index;
    return;
  }
  g_Font = -1;
  GR_Text_CreateDefaultFont();
}
int32_t GR_Text_GetFont() { return g_Font; }
void GR_Text_SetHAlign(int32_t value) { g_HAlign = Alignment(value); }
void GR_Text_SetVAlign(int32_t value) { g_VAlign = Alignment(value); }
int32_t GR_Text_GetHAlign() { return g_HAlign; }
int32_t GR_Text_GetVAlign() { return g_VAlign; }

void GR_Text_ResetDefaults() {
  g_Font = -1;
  g_HAlign = g_VAlign = 0;
  GR_SetDrawColour(0);
  GR_SetDrawAlpha(1.0f);
}

void GR_Text_Shutdown() {
  GR_Text_ResetDefaults();
  delete g_DefaultFont;
  // Nulling the pointer lets a later GR_Text_CreateDefaultFont build the font again.
  g_DefaultFont = nullptr;
}

void Font_FreeTextDrawing() { GR_Text_Shutdown(); }

void GR_Text_CreateDefaultFont() {
  if (g_DefaultFont != nullptr) return;
  // A local array is enough, since BuildFromTable copies the 105 cells into the font's own glyphs.
  int16_t cells[kDefaultLast - kDefaultFirst + 1][4];
  for (int32_t c = kDefaultFirst; c <= kDefaultLast; ++c) DefaultCell(c, cells[c - kDefaultFirst]);
  GPUTexture* t = GR_EmbeddedImage_CreateTexture(kEmbeddedImageDebugFont);
  // Without a texture the font is still built, with index -1, so GR_Text_Font has a font to
  // return.
  const int32_t index = t != nullptr ? Texture_AddDeviceTexture(t, kDefaultWidth, kDefaultHeight) : -1;
  g_DefaultFont = new CFontLW();
  g_DefaultFont->BuildFromTable("debug", 10.0f, kDefaultFirst, kDefaultLast, cells, index, kDefaultWidth, kDefaultHeight);
}

// The index is looked up on each call, so deleting the current font switches text to the default
// font without g_Font being changed.
CFontLW* GR_Text_Font() {
  if (CFontLW* f = Font_Data(g_Font); f != nullptr) return f;
  GR_Text_CreateDefaultFont();
  return g_DefaultFont;
}

bool Font_DefaultFontTable(GPUTexture** texture, const uint8_t (**glyphs)[4]) {
  // The overlay keeps its own copy of the page: it outlives the text state's default font.
  if (g_OverlayTexture == nullptr) g_OverlayTexture = GR_EmbeddedImage_CreateTexture(kEmbeddedImageDebugFont);
  *texture = g_OverlayTexture;
  *glyphs = nullptr;
  if (g_OverlayTexture == nullptr) return false;
  // These cells are the full 8 x 16, margin included, unlike those of DefaultCell. The last one,
  // 255, lies at x = 248 and y = 112, so the positions fit in a byte.
  for (int32_t c = 0; c < 256; ++c) {
    g_OverlayCells[c][0] = static_cast<uint8_t>((c % 32) * 8);
    g_OverlayCells[c][1] = static_cast<uint8_t>(((c / 32) * 16) & 0xFF);
    g_OverlayCells[c][2] = 8;
    g_OverlayCells[c][3] = 16;
  }
  *glyphs = g_OverlayCells;
  return true;
}

// Decodes the text into list->buffer and cuts it in place: a 0 is written where a line ends, and
// starts records where each begins. The memory is reused by the next split with the same list,
// which overwrites the earlier lines.
void GR_Text_SplitLines(const char* text, int32_t width, TStringList* list) {
  list->count = 0;
  if (text == nullptr) text = "";
  std::string rewritten;
  if (!g_GameFile.secondGeneration) {
    rewritten = HashToNewline(text);
    text = rewritten.c_str();
  }
  const int32_t length = static_cast<int32_t>(std::strlen(text));
  // A code point takes at least one byte, so the byte length bounds their number; the extra
  // element holds the final 0.
  if (length + 1 > list->capacity) {
    list->capacity = length + 1;
    list->buffer = static_cast<uint32_t*>(std::realloc(list->buffer, sizeof(uint32_t) * static_cast<size_t>(list->capacity)));
  }
  uint32_t* b = list->buffer;
  int32_t n = 0;
  for (const char* p = text; *p != '\0';) b[n++] = static_cast<uint32_t>(Utf8_GetChar(&p));
  b[n] = 0;
  // An empty text gives no lines at all, not one empty line, and so measures 0 by 0.
  if (n == 0) return;
  const bool wrap = width >= 0 && width != kNoWrap;
  CFontLW* font = wrap ? GR_Text_Font() : nullptr;
  int32_t s = 0;
  uint32_t previousBreak = 0;
  while (s < n) {
    int32_t i = s;
    if (!wrap) {
      while (i < n && b[i] != 13 && b[i] != 10) ++i;
      // The second half of a CR LF or LF CR pair ends no line.
      if (i == s && i < n && ((b[i] == 13 && previousBreak == 10) || (b[i] == 10 && previousBreak == 13))) {
        // Cleared so that a break pairs only once: in CR LF LF the second LF then ends an empty
        // line instead of being skipped as well.
        previousBreak = 0;
        s = i + 1;
        continue;
      }
      // At the end of the text i equals n, and this reads the terminator. A break as the last
      // character adds no empty line after it, because s then reaches n.
      previousBreak = b[i];
      b[i] = 0;
      AddLine(list, s);
      s = i + 1;
      continue;
    }
    while (i < n && b[i] == ' ') ++i;
    int64_t sum = 0;
    while (sum < width && i < n && b[i] != 10) {
      sum += font != nullptr ? font->GetCharWidth(static_cast<int32_t>(b[i])) : 0;
      ++i;
    }
    // The loop has already added the character that crossed the limit, so step back over it. With
    // characters 8 wide and a width of 20 the sum stops at 24 with i three past the start, and two
    // characters stay.
    if (sum > width) --i;
    int32_t end = i;
    if (i < n && b[i] == 10) {
      end = i;
    } else if (i == s) {
      return;  // not even one character fits
    } else if (i >= n || b[i] == ' ') {
      while (end > s && b[end - 1] == ' ') --end;
    } else {
      // The cut fell inside a word, so go back to the space before it. In "hello world" cut at
      // index 8, j stops at 5: the line is "hello" and the next starts at 6.
      int32_t j = i;
      while (j > s && b[j] != ' ') --j;
      if (b[j] == ' ') {
        i = end = j;
        while (end > s && b[end - 1] == ' ') --end;
      } else {
        // A word wider than the line is kept whole, up to its line feed: a line of text without
        // spaces (as Chinese and Japanese are written) would otherwise swallow the lines after it.
        while (i < n && b[i] != ' ' && b[i] != 10) ++i;
        end = i;
        if (end == s) {
          s = i + 1;
          continue;
        }
      }
    }
    // The 0 goes after the last character kept, while s resumes after the space or line feed at i,
    // so trimmed spaces belong to neither line. As end is at most n, the write stays inside the
    // buffer.
    b[end] = 0;
    AddLine(list, s);
    s = i + 1;
  }
}

namespace {

// In 64 bits: the width may be the lowest 32-bit value, which has no 32-bit negation.
float AlignedOffset(CFontLW* font, const uint32_t* line) {
  const int64_t w = font->TextWidth(line);
  return static_cast<float>(g_HAlign == 1 ? w / -2 : g_HAlign == 2 ? -w : 0);
}

// In 64 bits: a large separation times the line count passes the 32-bit range.
float VerticalStart(float y, int32_t sep, int32_t count) {
  const int64_t block = int64_t{sep} * count;
  if (g_VAlign == 1) return y - static_cast<float>(block / 2);
  if (g_VAlign == 2) return y - static_cast<float>(block);
  return y;
}

}  // namespace

void GR_Text_Draw(float x, float y, const char* text, int32_t sep, int32_t width) {
  const DebugOverlayBarScope bar(0xFFFF00u, "Text");
  Lines l;
  Prepare(&l, text, sep, width);
  if (l.font != nullptr) {
    y = VerticalStart(y, l.sep, l.list.count);
    const uint32_t colour = GR_GetDrawColour() & 0xFFFFFFu;
    const float alpha = GR_GetDrawAlpha();
    for (int32_t i = 0; i < l.list.count; ++i) {
      const uint32_t* line = l.list.Line(i);
      if (*line != 0) l.font->DrawText(x + AlignedOffset(l.font, line), y, line, colour, alpha);
      // Empty lines draw nothing but still take up their height.
      y += static_cast<float>(l.sep);
    }
  }
}

// Places lines as GR_Text_Draw does, but takes colours and alpha from the caller instead of the
// draw state.
void GR_Text_DrawColour(float x, float y, const char* text, int32_t sep, int32_t width, uint32_t c1, uint32_t c2,
                        uint32_t c3, uint32_t c4, float alpha) {
  Lines l;
  Prepare(&l, text, sep, width);
  if (l.font == nullptr) return;
  y = VerticalStart(y, l.sep, l.list.count);
  for (int32_t i = 0; i < l.list.count; ++i) {
    const uint32_t* line = l.list.Line(i);
    if (*line != 0)
      l.font->DrawTextColour(x + AlignedOffset(l.font, line), y, line, c1, c2, c3, c4, alpha);
    y += static_cast<float>(l.sep);
  }
}

namespace {

// Shared placement for turned and scaled text: it works out where each line starts, and the draw
// callback renders that one line.
template <typename DrawLine>
void DrawTurned(float x, float y, const char* text, int32_t sep, int32_t width, float xscale, float yscale, float angle,
                DrawLine draw) {
  Lines l;
  Prepare(&l, text, sep, width);
  if (l.font == nullptr) return;
  const float a = angle * 3.1415927f / 180.0f;
  const float c = std::cos(a), s = std::sin(a);
  // The step from one line to the next, turned with the text. With a separation of 16 and yscale 2
  // it is (0, 32) at angle 0 and (32, 0) at 90 degrees, where lines run up the screen and follow
  // one another to the right.
  const float dx = s * yscale * static_cast<float>(l.sep), dy = c * yscale * static_cast<float>(l.sep);
  const auto count = static_cast<float>(l.list.count);
  if (g_VAlign == 1) {
    // Alignment moves back along the same step vector, so the block stays anchored at (x, y)
    // whatever the angle.
    x -= dx * count * 0.5f;
    y -= dy * count * 0.5f;
  } else if (g_VAlign == 2) {
    x -= dx * count;
    y -= dy * count;
  }
  for (int32_t i = 0; i < l.list.count; ++i) {
    const uint32_t* line = l.list.Line(i);
    const auto w = static_cast<float>(l.font->TextWidth(line));
    const float o = g_HAlign == 1 ? -(w * xscale * 0.5f) : g_HAlign == 2 ? -(w * xscale) : 0.0f;
    draw(l.font, x + o * c, y - o * s, line, l.font->scaleX * xscale, l.font->scaleY * yscale);
    x += dx;
    y += dy;
  }
}

}  // namespace

void GR_Text_DrawTransformed(float x, float y, const char* text, int32_t sep, int32_t width, float xscale, float yscale,
                             float angle) {
  const DebugOverlayBarScope bar(0xFFFF00u, "Text");
  const uint32_t colour = GR_GetDrawColour() & 0xFFFFFFu;
  const float alpha = GR_GetDrawAlpha();
  // Capturing by reference is enough, as DrawTurned calls the lambda only before it returns.
  DrawTurned(x, y, text, sep, width, xscale, yscale, angle,
             [&](CFontLW* f, float px, float py, const uint32_t* line, float sx, float sy) {
               f->DrawTextTransformed(px, py, line, sx, sy, angle, colour, alpha);
             });
}

void GR_Text_DrawTransformedColour(float x, float y, const char* text, int32_t sep, int32_t width, float xscale,
                                   float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                                   float alpha) {
  DrawTurned(x, y, text, sep, width, xscale, yscale, angle,
             [&](CFontLW* f, float px, float py, const uint32_t* line, float sx, float sy) {
               f->DrawTextTransformedColour(px, py, line, sx, sy, angle, c1, c2, c3, c4, alpha);
             });
}

int32_t GR_Text_StringWidth(const char* text, int32_t sep, int32_t width) {
  Lines l;
  Prepare(&l, text, sep, width);
  // Must come before Line(0) is read, since an empty text has no first line.
  if (l.font == nullptr || l.list.count == 0) return 0;
  // The widest line, even when every line is narrower than 0 (a mirrored font).
  int32_t widest = l.font->TextWidth(l.list.Line(0));
  for (int32_t i = 1; i < l.list.count; ++i) widest = std::max(widest, l.font->TextWidth(l.list.Line(i)));
  return widest;
}

int32_t GR_Text_StringHeight(const char* text, int32_t sep, int32_t width) {
  Lines l;
  Prepare(&l, text, sep, width);
  if (l.font == nullptr || l.list.count == 0) return 0;
  const int64_t height = l.font->TextHeight();
  // The first line counts with the font's height and each further one with the separation: height
  // 16, separation 20 and three lines give 56, and a negative separation gives 48.
  const int64_t total = height + (sep < 0 ? height : sep) * int64_t{l.list.count - 1};
  return Int_Saturate32(total);
}

// A font's glyph table, its lookup and the drawing and measuring of one line of code points.
#include "runner/Font/CFontLW.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "runner/Code/RealTruncate.h"
#include "runner/Font/Font.h"
#include "runner/Graphics/Colour.h"
#include "runner/Graphics/DrawColour.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics/TexturePage.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Sprite/CSprite.h"
#include "runner/Sprite/Sprite.h"
#include "runner/Support/DataView.h"

namespace {

// Turns the degrees taken by the transformed draw methods into the radians that std::cos and
// std::sin expect: 90 becomes about 1.5708.
constexpr float kDegToRad = 3.1415927f / 180.0f;

// The copy comes from MemAlloc, so its owner must release it with MemFree, as Reset does for the
// font's name. Null gives null.
char* CopyText(const char* text) {
  if (text == nullptr) return nullptr;
  // One more than the length, so that memcpy carries the terminating zero along.
  const size_t n = std::strlen(text) + 1;
  auto* out = static_cast<char*>(MemAlloc(n));
  std::memcpy(out, text, n);
  return out;
}

}  // namespace

// What a glyph quad needs to turn pixel positions into texture coordinates. The texel sizes are
// the factors from pixels to coordinates; the source origin is where the font's image starts on
// the page, and stays 0 for a font on its own texture.
struct FontPage {
  GPUTexture* texture = nullptr;
  float texelWidth = 0.0f, texelHeight = 0.0f;
  float sourceX = 0.0f, sourceY = 0.0f;
};

CFontLW::CFontLW() = default;

CFontLW::~CFontLW() { Reset(); }

// Also runs at the start of LoadFromChunk and from the destructor, so each freed pointer is nulled
// and the texture index returns to -1; a second call then finds nothing to free twice.
void CFontLW::Reset() {
  GlyphCache_Free(cache);
  cache = nullptr;
  // The slots belong to the glyph page freed above, so these pointers must not outlive it.
  slots.clear();
  if (texture >= 0) Texture_Free(texture);
  texture = -1;
  // Only ownItem is deleted. The item itself may lie inside the data file's image, which the font
  // does not own, so it is merely forgotten.
  delete ownItem;
  ownItem = nullptr;
  item = nullptr;
  glyphs.clear();
  ownGlyphs.clear();
  if (name != nullptr) MemFree(name);
  name = nullptr;
  if (fontData != nullptr) MemFree(fontData);
  fontData = nullptr;
  fontDataSize = 0;
  size = 12.0f;
  ascenderOffset = 0;
  bold = italic = false;
  charSet = antiAlias = 0;
  first = 32;
  last = 128;
  sprite = -1;
  imageWidth = imageHeight = 0;
  lineHeight = 0;
  scaleX = scaleY = 1.0f;
  margin = 0.0f;
}

// Call this once ownGlyphs has its final size: growing that vector afterwards may move the records
// and leave these pointers dangling. The order is kept as it is, so the records must already be
// sorted by character for FindIndex to work.
void CFontLW::PointGlyphsAtOwn() {
  glyphs.resize(ownGlyphs.size());
  for (size_t i = 0; i < ownGlyphs.size(); ++i) glyphs[i] = &ownGlyphs[i];
}

bool CFontLW::LoadFromChunk(DataView& view, uint64_t entry, uint64_t chunkEnd, uint32_t formatVersion) {
  Reset();
  // From format 17 on, the ascender offset occupies bytes 40 to 43 and pushes the glyph count to
  // 44. An entry therefore needs at least 48 bytes, against 44 in earlier formats.
  const uint64_t countAt = formatVersion >= 17 ? 44 : 40;
  if (entry + countAt + 4 > chunkEnd || !view.Contains(entry, countAt + 4)) return false;
  // An offset of 0 means no item. Otherwise the item is used in place, so the file's image has to
  // outlive the font.
  const uint32_t itemOffset = view.U32(entry + 28);
  if (itemOffset != 0 && view.Contains(itemOffset, sizeof(TexturePageItem)))
    item = reinterpret_cast<TexturePageItem*>(const_cast<uint8_t*>(view.Image()) + itemOffset);
  // The size has two encodings. With the top bit clear the word is a whole number; with it set,
  // the word is a float stored negated, and clearing the sign bit gives the size. For example,
  // 0xC1400000 becomes 0x41400000, which is 12.0, while a plain 12 is also 12.0.
  const uint32_t sizeWord = view.U32(entry + 8);
  if ((sizeWord & 0x80000000u) != 0) {
    const uint32_t bits = sizeWord & 0x7FFFFFFFu;
    std::memcpy(&size, &bits, 4);
  } else {
    size = static_cast<float>(sizeWord);
  }
  ascenderOffset = formatVersion >= 17 ? view.I32(entry + 40) : 0;
  bold = view.U32(entry + 12) != 0;
  italic = view.U32(entry + 16) != 0;
  // Three values share this word: the low 16 bits are the first character, the next 8 the
  // character set, and the top 8 the anti-alias level plus one. 0x02010020 gives first 32, charSet
  // 1 and antiAlias 1. A zero in either upper field leaves the value from Reset.
  const uint32_t range = view.U32(entry + 20);
  first = static_cast<int32_t>(range & 0xFFFF);
  if (((range >> 16) & 0xFF) != 0) charSet = static_cast<int32_t>((range >> 16) & 0xFF);
  if ((range >> 24) != 0) antiAlias = static_cast<int32_t>(range >> 24) - 1;
  last = view.I32(entry + 24);
  if (item != nullptr) {
    imageWidth = item->sourceWidth;
    imageHeight = item->sourceHeight;
  }
  scaleX = view.F32(entry + 32);
  scaleY = view.F32(entry + 36);
  const char* typeface = view.TextOrNone(view.U32(entry + 4));
  name = CopyText(typeface != nullptr ? typeface : "");
  const uint32_t count = view.U32(entry + countAt);
  const uint64_t listAt = entry + countAt + 4;
  // Dividing the remaining space rather than multiplying the count avoids overflow with a huge
  // count. The subtraction cannot wrap, since the first check proved that listAt is not past
  // chunkEnd.
  if (count > (chunkEnd - listAt) / 4) return false;
  glyphs.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t at = view.U32(listAt + 4 * uint64_t{i});
    // A record (and its kerning pairs) must lie inside the file; one that does not is left out, as is
    // an offset of 0, which names no record (the file starts with the container's header).
    if (at == 0 || !view.Contains(at, sizeof(FontGlyph))) continue;
    auto* g = reinterpret_cast<FontGlyph*>(const_cast<uint8_t*>(view.Image()) + at);
    // The pairs follow the 16-byte record at 4 bytes each, so a glyph with two pairs needs 24
    // bytes in the file.
    if (g->kerningCount > 0 && !view.Contains(at + sizeof(FontGlyph), uint64_t(g->kerningCount) * 4)) continue;
    glyphs.push_back(g);
    // The line height is that of the tallest glyph kept; records left out above do not count.
    lineHeight = std::max<int32_t>(lineHeight, g->height);
  }
  // Binary search needs the order; files are written sorted, so this changes nothing for them.
  std::stable_sort(glyphs.begin(), glyphs.end(), [](const FontGlyph* a, const FontGlyph* b) { return a->ch < b->ch; });
  return true;
}

// Binary search over the half-open range [lo, hi), giving a position in glyphs or -1. With
// characters 32, 65, 66 and ch 66, mid is 1 (65 is too small), lo becomes 2, and position 2
// matches. If a character occurs twice, either record may be returned.
int32_t CFontLW::FindIndex(int32_t ch) const {
  size_t lo = 0, hi = glyphs.size();
  while (lo < hi) {
    const size_t mid = (lo + hi) / 2;
    const int32_t c = glyphs[mid]->ch;
    if (c == ch) return static_cast<int32_t>(mid);
    if (c < ch) lo = mid + 1;
    else hi = mid;
  }
  return -1;
}

// Not const, because looking up a glyph can change the glyph page. Draw methods must call this
// before they read a glyph's x and y, which hold -1 until it is on the page.
const FontGlyph* CFontLW::GetGlyph(int32_t ch) {
  int32_t i = FindIndex(ch);
  if (i < 0) i = FindIndex(kFontFallbackChar);
  if (i < 0) return nullptr;
  FontGlyph* g = glyphs[static_cast<size_t>(i)];
  if (cache != nullptr) {
    const uint32_t frame = Font_GetFrameNumber();
    if (g->x == -1 && g->y == -1) {
      // slots runs parallel to glyphs, so the position found by the search also names the glyph's
      // slot.
      slots[static_cast<size_t>(i)] = GlyphCache_Add(this, i, frame, antiAlias != 0);
    } else if (slots[static_cast<size_t>(i)] != nullptr) {
      // Marks the glyph as used in this frame, which matters when a slot has to be chosen for
      // eviction.
      GlyphCache_Touch(cache, slots[static_cast<size_t>(i)], frame);
    }
  }
  return g;
}

// The advance in unscaled font units, unlike TextWidth, which applies scaleX. It goes through
// GetGlyph, so measuring a character here can put it on the glyph page.
int32_t CFontLW::GetCharWidth(int32_t ch) {
  const FontGlyph* g = GetGlyph(ch);
  return g != nullptr ? g->shift : 0;
}

// Looks glyphs up with FindIndex rather than GetGlyph, so measuring a line neither fills the glyph
// page nor evicts from it. The width is truncated after every character: three glyphs of shift 5
// at scaleX 1.5 give 7, 14, 21, not 22. The draw methods move their pen without truncating.
int32_t CFontLW::TextWidth(const uint32_t* line) {
  int32_t width = 0;
  if (line == nullptr) return 0;
  for (; *line != 0; ++line) {
    const int32_t i = [&] {
      const int32_t k = FindIndex(static_cast<int32_t>(*line));
      return k >= 0 ? k : FindIndex(kFontFallbackChar);
    }();
    const float shift = i >= 0 ? glyphs[static_cast<size_t>(i)]->shift : 0;
    // Saturating: a long line of wide glyphs, or a scale from the file far out of range, passes
    // the 32-bit range.
    width = Real_TruncateSaturating<int32_t>(static_cast<float>(width) + shift * scaleX);
  }
  return width;
}

int32_t CFontLW::TextHeight() const {
  return Real_TruncateSaturating<int32_t>(static_cast<float>(lineHeight) * scaleY);
}

int64_t CFontLW::GetTexture() const {
  if (item != nullptr) {
    const int64_t handle = TexturePageItem_ToHandle(item);
    // An item outside the file's list (the default font's) is named by its page's texture index.
    return handle >= kTexturePageItemHandleBase ? handle : item->texturePage;
  }
  return texture;
}

// Without a glyph page the record's full size is used.
void CFontLW::DrawnSize(const FontGlyph* g, int32_t* width, int32_t* height) const {
  *width = g->width;
  *height = g->height;
  if (cache == nullptr) return;
  // The bitmap was cut to the cell when it was put on the page; the rest of a larger record
  // lies over the neighbouring cells.
  int32_t cellWidth = 0, cellHeight = 0;
  GlyphCache_CellSize(cache, &cellWidth, &cellHeight);
  *width = std::min(*width, cellWidth);
  *height = std::min(*height, cellHeight);
}

// The item's page takes precedence over the font's own texture. On false, page is left untouched
// and the glyph must not be drawn.
bool CFontLW::PageOf(FontPage* page) const {
  const int32_t index = item != nullptr ? item->texturePage : texture;
  TexturePageEntry* e = Texture_GetPage(index);
  if (e == nullptr || e->texture == nullptr) return false;
  page->texture = e->texture;
  page->texelWidth = e->texelWidth;
  page->texelHeight = e->texelHeight;
  page->sourceX = item != nullptr ? item->sourceX : 0.0f;
  page->sourceY = item != nullptr ? item->sourceY : 0.0f;
  return true;
}

namespace {

// One glyph quad: (left, top) the corner of the one-pixel margin, the quad spanning `across`
// along (cos, -sin) and `down` along (sin, cos).
void GlyphQuad(const FontPage& page, const FontGlyph* g, int32_t w, int32_t h, float margin, float left, float top,
               float across, float down, float c, float s, const uint32_t colours[4]) {
  // Screen y grows downwards, hence the minus sign: a positive angle turns the quad anticlockwise.
  // At 90 degrees (c = 0, s = 1), 10 across and 12 down give the edges (0, -10) and (12, 0), so
  // text runs up the screen.
  const float ax = across * c, ay = -across * s, dx = down * s, dy = down * c;
  // Corners go top left, top right, bottom right, bottom left; the four colours must come in the
  // same order.
  const float corners[8] = {left, top, left + ax, top + ay, left + ax + dx, top + ay + dy, left + dx, top + dy};
  // The sampled area starts one pixel plus the margin before the glyph and is correspondingly
  // larger on both sides. With x 10, width 8, margin 0 and source origin 0, it covers pixels 9 to
  // 19.
  const float u0 = (page.sourceX + g->x - 1 - margin) * page.texelWidth;
  const float v0 = (page.sourceY + g->y - 1 - margin) * page.texelHeight;
  const float u1 = u0 + (w + 2 + 2 * margin) * page.texelWidth;
  const float v1 = v0 + (h + 2 + 2 * margin) * page.texelHeight;
  GR_DrawTextureQuad(page.texture, corners, u0, v0, u1, v1, colours);
}

// A sprite frame with four corner colours, its top-left (after the origin) turned about (x, y).
void SpriteFrameQuad(CSprite* spr, int32_t frame, float x, float y, float xscale, float yscale, float angle,
                     const uint32_t colours[4]) {
  // Null is accepted here, so the colour methods pass the sprite on unchecked, while the plain
  // ones test it before calling Draw.
  if (spr == nullptr || spr->frameCount <= 0) return;
  const TexturePageItem* it = spr->FrameItem(spr->WrapFrame(frame));
  const int32_t index = it != nullptr ? it->texturePage
                        : static_cast<size_t>(frame) < spr->textures.size() ? spr->textures[static_cast<size_t>(frame)]
                                                                            : -1;
  TexturePageEntry* e = Texture_GetPage(index);
  if (e == nullptr || e->texture == nullptr) return;
  // Without a page item the frame is the whole texture, with no trimmed border to offset.
  float sx = 0, sy = 0, tx = 0, ty = 0, w = e->width, h = e->height;
  if (it != nullptr) {
    sx = it->sourceX, sy = it->sourceY, tx = it->targetX, ty = it->targetY, w = it->targetWidth, h = it->targetHeight;
  }
  // The angle is in radians here, whereas CSprite::Draw is handed degrees by DrawTextTransformed.
  const float c = std::cos(angle), s = std::sin(angle);
  // The origin is subtracted before scaling, so (x, y) remains the fixed point whatever the scale
  // or angle.
  const float l = (tx - static_cast<float>(spr->xOrigin)) * xscale, t = (ty - static_cast<float>(spr->yOrigin)) * yscale;
  const float r = l + w * xscale, b = t + h * yscale;
  const float px[4] = {l, r, r, l}, py[4] = {t, t, b, b};
  float corners[8];
  for (int i = 0; i < 4; ++i) {
    corners[2 * i] = x + px[i] * c + py[i] * s;
    corners[2 * i + 1] = y - px[i] * s + py[i] * c;
  }
  GR_DrawTextureQuad(e->texture, corners, sx * e->texelWidth, sy * e->texelHeight, (sx + w) * e->texelWidth,
                     (sy + h) * e->texelHeight, colours);
}

// The quad's corner for the glyph's one-pixel margin: one scaled texel left of and above the
// glyph, turned with it about the pen, so that turned text stays where unturned text is drawn.
void MarginCorner(float x, float y, float offset, float xscale, float yscale, float c, float s, float* left,
                  float* top) {
  // The offset arrives already scaled. With an offset of 6 and both scales 2, across is 4 and down
  // is -2: unturned, the corner is (x + 4, y - 2); at 90 degrees it is (x - 2, y - 4).
  const float across = offset - xscale, down = -yscale;
  *left = x + across * c + down * s;
  *top = y - across * s + down * c;
}

// Blends a towards b by t, then packs alpha in, for quads that take no separate alpha.
uint32_t MergeAlpha(uint32_t a, uint32_t b, float t, float alpha) {
  return GR_ColourWithAlpha(Colour_Merge(a, b, t), alpha);
}

}  // namespace

// Unturned text in one colour, at the font's own scaleX and scaleY.
void CFontLW::DrawText(float x, float y, const uint32_t* line, uint32_t colour, float alpha) {
  if (line == nullptr) return;
  y -= static_cast<float>(ascenderOffset) * scaleY;
  if (sprite >= 0) {
    CSprite* spr = Sprite_Data(sprite);
    for (; *line != 0; ++line) {
      const FontGlyph* g = GetGlyph(static_cast<int32_t>(*line));
      // A character with neither a glyph nor the fallback draws nothing and does not move the pen.
      if (g == nullptr) continue;
      // In a sprite font the width field is the frame index. A space is not drawn, but its shift
      // still moves the pen.
      if (g->ch != ' ' && spr != nullptr)
        spr->Draw(g->width, x + g->offset * scaleX, y, scaleX, scaleY, 0.0f, colour, alpha);
      x += g->shift * scaleX;
    }
    return;
  }
  const uint32_t packed = GR_ColourWithAlpha(colour, alpha);
  // Takes the colour and alpha apart again: the top byte, 0 to 255, becomes 0 to 1.
  const uint32_t* corners = GR_CornerColours(packed & 0xFFFFFFu, static_cast<float>(packed >> 24) / 255.0f);
  uint32_t colours[4];
  // Copied once before the loop, so later calls cannot change the colours through the returned
  // pointer.
  std::memcpy(colours, corners, sizeof colours);
  for (; *line != 0; ++line) {
    const FontGlyph* g = GetGlyph(static_cast<int32_t>(*line));
    FontPage page;
    if (g == nullptr || !PageOf(&page)) continue;
    // The one-pixel margin at the font's scale, as the glyph quad spans it: unscaled it moved the
    // ink of a font scaled in its file off the pen by the scale less one pixel.
    const float left = x + (g->offset - 1) * scaleX - margin, top = y - scaleY - margin;
    int32_t w = 0, h = 0;
    // Must follow GetGlyph and precede the quad, so that both the drawn and the sampled size use
    // the cut glyph.
    DrawnSize(g, &w, &h);
    GlyphQuad(page, g, w, h, margin, left, top, (w + 2) * scaleX + 2 * margin, (h + 2) * scaleY + 2 * margin, 1.0f,
              0.0f, colours);
    x += g->shift * scaleX;
  }
}

// Spreads one gradient over the whole line: c1 to c2 along the top and c4 to c3 along the bottom.
// Each glyph takes the part between its start and end as fractions of the line's width. With
// shifts 10 and 30 at scale 1, the first glyph covers 0 to 0.25 and the second 0.25 to 1.
void CFontLW::DrawTextColour(float x, float y, const uint32_t* line, uint32_t c1, uint32_t c2, uint32_t c3,
                             uint32_t c4, float alpha) {
  if (line == nullptr) return;
  const float total = static_cast<float>(TextWidth(line));
  // A line of zero width would divide by zero below.
  const float w = total != 0.0f ? total : 1.0f;
  float s = 0.0f;
  CSprite* spr = sprite >= 0 ? Sprite_Data(sprite) : nullptr;
  const float top = y - static_cast<float>(ascenderOffset) * scaleY;
  for (; *line != 0; ++line) {
    const FontGlyph* g = GetGlyph(static_cast<int32_t>(*line));
    if (g == nullptr) continue;
    const float step = g->shift * scaleX;
    const float t0 = s / w, t1 = (s + step) / w;
    if (sprite >= 0) {
      const uint32_t colours[4] = {MergeAlpha(c1, c2, t0, alpha), MergeAlpha(c1, c2, t1, alpha),
                                   MergeAlpha(c4, c3, t1, alpha), MergeAlpha(c4, c3, t0, alpha)};
      if (g->ch != ' ') SpriteFrameQuad(spr, g->width, x + g->offset * scaleX, top, scaleX, scaleY, 0.0f, colours);
    } else {
      // The glyph's cell with its one-pixel margin. Fonts on a page item go through the item's
      // helper (cut to the trimmed image, corners marked when asked) at the font's scale; fonts
      // on their own texture draw at scale 1.
      const uint32_t k1 = Colour_Merge(c1, c2, t0), k2 = Colour_Merge(c1, c2, t1);
      const uint32_t k3 = Colour_Merge(c4, c3, t1), k4 = Colour_Merge(c4, c3, t0);
      const float left = static_cast<float>(g->x - 1), cellTop = static_cast<float>(g->y - 1);
      int32_t w = 0, h = 0;
      DrawnSize(g, &w, &h);
      const float cw = static_cast<float>(w + 2), ch = static_cast<float>(h + 2);
      if (item != nullptr) {
        const float px = x + (g->offset - 1) * scaleX, py = top - scaleY;
        GR_DrawTexturePageItemGeneral(item, left, cellTop, cw, ch, px, py, scaleX, scaleY, 0.0f, k1, k2, k3, k4, alpha);
      } else {
        const float px = x + g->offset * scaleX - 1, py = top - 1;
        GR_DrawTextureGeneral(texture, left, cellTop, cw, ch, px, py, 1.0f, 1.0f, 0.0f, k1, k2, k3, k4, alpha);
      }
    }
    s += step;
    x += step;
  }
}

// Scales by xscale and yscale alone; the font's scaleX, scaleY and margin are not applied here.
void CFontLW::DrawTextTransformed(float x, float y, const uint32_t* line, float xscale, float yscale, float angle,
                                  uint32_t colour, float alpha) {
  if (line == nullptr) return;
  // Angles under 0.001 degrees use exactly 1 and 0, keeping unturned text free of rounding from
  // cos and sin.
  const bool turn = std::fabs(angle) >= 0.001f;
  const float a = angle * kDegToRad;
  const float c = turn ? std::cos(a) : 1.0f, s = turn ? std::sin(a) : 0.0f;
  // Moves the pen against the text's own down direction (s, c), not straight up the screen. At 90
  // degrees with yscale 2 and an ascender offset of 3, x drops by 6 and y stays put.
  x -= s * yscale * static_cast<float>(ascenderOffset);
  y -= c * yscale * static_cast<float>(ascenderOffset);
  const uint32_t packed = GR_ColourWithAlpha(colour, alpha);
  const uint32_t* corner = GR_CornerColours(packed & 0xFFFFFFu, static_cast<float>(packed >> 24) / 255.0f);
  uint32_t colours[4];
  std::memcpy(colours, corner, sizeof colours);
  CSprite* spr = sprite >= 0 ? Sprite_Data(sprite) : nullptr;
  for (; *line != 0; ++line) {
    const FontGlyph* g = GetGlyph(static_cast<int32_t>(*line));
    if (g == nullptr) continue;
    const float o = g->offset * xscale;
    if (sprite >= 0) {
      if (g->ch != ' ' && spr != nullptr) spr->Draw(g->width, x + o * c, y - o * s, xscale, yscale, angle, colour, alpha);
    } else {
      FontPage page;
      if (PageOf(&page)) {
        float left = 0, top = 0;
        MarginCorner(x, y, o, xscale, yscale, c, s, &left, &top);
        int32_t w = 0, h = 0;
        DrawnSize(g, &w, &h);
        GlyphQuad(page, g, w, h, 0.0f, left, top, (w + 2) * xscale, (h + 2) * yscale, c, s, colours);
      }
    }
    // Advances along the turned baseline, even when the glyph had no page to draw from.
    x += g->shift * xscale * c;
    y -= g->shift * xscale * s;
  }
}

// Combines the turned layout of DrawTextTransformed with the line-wide gradient of DrawTextColour.
void CFontLW::DrawTextTransformedColour(float x, float y, const uint32_t* line, float xscale, float yscale, float angle,
                                        uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha) {
  if (line == nullptr) return;
  const float a = angle * kDegToRad;
  const float c = std::cos(a), s = std::sin(a);
  x -= s * yscale * static_cast<float>(ascenderOffset);
  y -= c * yscale * static_cast<float>(ascenderOffset);
  // A first pass sums the advances with the same xscale as the drawing pass and without
  // TextWidth's truncation, so the fractions run from 0 to 1. A negative xscale makes both pos and
  // total negative, and their ratio stays positive.
  float total = 0.0f;
  for (const uint32_t* p = line; *p != 0; ++p) {
    const FontGlyph* g = GetGlyph(static_cast<int32_t>(*p));
    if (g != nullptr) total += g->shift * xscale;
  }
  const float w = total != 0.0f ? total : 1.0f;
  float pos = 0.0f;
  CSprite* spr = sprite >= 0 ? Sprite_Data(sprite) : nullptr;
  for (; *line != 0; ++line) {
    const FontGlyph* g = GetGlyph(static_cast<int32_t>(*line));
    if (g == nullptr) continue;
    const float step = g->shift * xscale;
    const float t0 = pos / w, t1 = (pos + step) / w;
    const uint32_t colours[4] = {MergeAlpha(c1, c2, t0, alpha), MergeAlpha(c1, c2, t1, alpha),
                                 MergeAlpha(c4, c3, t1, alpha), MergeAlpha(c4, c3, t0, alpha)};
    const float o = g->offset * xscale;
    if (sprite >= 0) {
      // Passes a, in radians, as SpriteFrameQuad expects.
      if (g->ch != ' ') SpriteFrameQuad(spr, g->width, x + o * c, y - o * s, xscale, yscale, a, colours);
    } else {
      FontPage page;
      if (PageOf(&page)) {
        float left = 0, top = 0;
        MarginCorner(x, y, o, xscale, yscale, c, s, &left, &top);
        int32_t w = 0, h = 0;
        DrawnSize(g, &w, &h);
        GlyphQuad(page, g, w, h, 0.0f, left, top, (w + 2) * xscale, (h + 2) * yscale, c, s, colours);
      }
    }
    // pos measures along the baseline for the gradient, independent of the angle, while x and y
    // follow the turned pen.
    pos += step;
    x += step * c;
    y -= step * s;
  }
}

// Fonts made from sprites (one frame per character) and the built-in table font.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "runner/Base/Utf8.h"
#include "runner/Font/CFontLW.h"
#include "runner/Graphics/TexturePage.h"
#include "runner/Graphics_API/Bitmap.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Sprite/CSprite.h"
#include "runner/Sprite/Sprite.h"

namespace {

char* CopyText(const char* text) {
  const size_t n = std::strlen(text) + 1;
  auto* out = static_cast<char*>(MemAlloc(n));
  std::memcpy(out, text, n);
  return out;
}

int16_t Clamp16(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); }

// The columns a frame draws. A frame the sprite holds as a bitmap of its own (loaded or made at
// run time) sits on an untrimmed item, so its opaque pixels give them; a file frame's trimmed item
// gives them; else (a clear frame, no item) the sprite's box.
void DrawnColumns(const CSprite* spr, size_t frame, int64_t* left, int64_t* right) {
  if (spr->HoldsOwnFrames() && frame < spr->bitmaps.size() && spr->bitmaps[frame] != nullptr &&
      spr->bitmaps[frame]->valid) {
    const std::unique_ptr<BitmapRect> r(spr->bitmaps[frame]->GetOpaqueBounds());
    if (r->right >= r->left && r->bottom >= r->top) {
      *left = r->left;
      *right = int64_t{r->right} + 1;
      return;
    }
  }
  if (const TexturePageItem* it = spr->FrameItem(static_cast<int32_t>(frame)); it != nullptr) {
    *left = it->targetX;
    *right = it->targetX + it->targetWidth;
    return;
  }
  *left = spr->bbox.left;
  *right = int64_t{spr->bbox.right} + 1;
}

}  // namespace

void CFontLW::BuildFromSprite(int32_t spriteIndex, const char* map, bool proportional, int32_t separation) {
  Reset();
  CSprite* spr = Sprite_Data(spriteIndex);
  if (spr == nullptr || spr->frameCount <= 0 || (spr->pageItems.empty() ? spr->textures.empty()
                                                                         : spr->FrameItem(0) == nullptr))
    return;
  sprite = spriteIndex;
  std::vector<int32_t> chars;
  for (const char* p = map != nullptr ? map : ""; *p != '\0';) chars.push_back(Utf8_GetChar(&p));
  const size_t n = std::min(static_cast<size_t>(spr->frameCount), chars.size());
  const bool hasSpace = std::find(chars.begin(), chars.begin() + static_cast<std::ptrdiff_t>(n), ' ') !=
                        chars.begin() + static_cast<std::ptrdiff_t>(n);
  ownGlyphs.reserve(n + 1);
  // The largest advance of the glyphs that are not spaces (none: 0).
  int32_t widest = INT32_MIN;
  for (size_t j = 0; j < n; ++j) {
    FontGlyph g{};
    g.ch = static_cast<uint16_t>(chars[j] & 0xFFFF);
    g.width = Clamp16(static_cast<int32_t>(j));
    g.height = Clamp16(spr->height);
    // In 64 bits: the separation is a script's integer and may be anywhere in its range.
    int64_t shift = int64_t{separation} + spr->width, offset = 0;
    if (proportional) {
      int64_t left = 0, right = 0;
      DrawnColumns(spr, j, &left, &right);
      shift = separation + right - left;
      offset = -left;
    }
    g.shift = Clamp16(shift);
    g.offset = Clamp16(offset);
    ownGlyphs.push_back(g);
    if (g.ch != ' ') widest = std::max<int32_t>(widest, g.shift);
    lineHeight = std::max(lineHeight, static_cast<int32_t>(g.height));
  }
  if (!hasSpace) {
    FontGlyph space{};
    space.ch = ' ';
    space.height = Clamp16(spr->height);
    space.shift = Clamp16(widest != INT32_MIN ? widest : 0);
    ownGlyphs.push_back(space);
  }
  std::stable_sort(ownGlyphs.begin(), ownGlyphs.end(), [](const FontGlyph& a, const FontGlyph& b) { return a.ch < b.ch; });
  PointGlyphsAtOwn();
  first = ownGlyphs.empty() ? 0 : ownGlyphs.front().ch;
  last = first + static_cast<int32_t>(ownGlyphs.size());
}

void CFontLW::BuildFromTable(const char* fontName, float pointSize, int32_t firstChar, int32_t lastChar,
                             const int16_t (*cells)[4], int32_t textureIndex, int32_t width, int32_t height) {
  Reset();
  name = CopyText(fontName);
  size = pointSize;
  first = firstChar;
  last = lastChar;
  texture = textureIndex;
  ownItem = new TexturePageItem{0, 0, static_cast<int16_t>(width), static_cast<int16_t>(height), 0, 0,
                                static_cast<int16_t>(width), static_cast<int16_t>(height), static_cast<int16_t>(width),
                                static_cast<int16_t>(height), static_cast<int16_t>(textureIndex)};
  item = ownItem;
  imageWidth = width;
  imageHeight = height;
  for (int32_t c = firstChar; c <= lastChar; ++c) {
    const int16_t* cell = cells[c - firstChar];
    FontGlyph g{};
    g.ch = static_cast<uint16_t>(c);
    g.x = cell[0];
    g.y = cell[1];
    g.width = cell[2];
    g.height = cell[3];
    g.shift = cell[2];
    ownGlyphs.push_back(g);
    lineHeight = std::max<int32_t>(lineHeight, g.height);
  }
  PointGlyphsAtOwn();
}

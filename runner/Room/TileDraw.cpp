// Tile drawing: a cell word picks a tile of the tile set (through its frame table) and is cut
// from the tile set's image by column and row; legacy tiles are parts of a background.
#include "runner/Room/TileDraw.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "runner/Background/Background.h"
#include "runner/Code/RealTruncate.h"
#include "runner/Graphics/CullBounds.h"
#include "runner/Graphics/D3D.h"
#include "runner/Graphics/TexturePage.h"
#include "runner/Room/CRoom.h"
#include "runner/Room/RoomLayers.h"
#include "runner/Room/Tilemap.h"

namespace {

bool MeetsCull(float x1, float y1, float x2, float y2) {
  const GR_CullRect& c = GR_GetCullBounds();
  if (c.noCull) return true;
  const float left = std::min(x1, x2), right = std::max(x1, x2);
  const float top = std::min(y1, y2), bottom = std::max(y1, y2);
  return right >= static_cast<float>(c.left) && left <= static_cast<float>(c.right) &&
         bottom >= static_cast<float>(c.top) && top <= static_cast<float>(c.bottom);
}

// The drawn tile of a cell for the animation frame; 0 when it draws nothing.
int32_t DrawnTile(const CBackground& set, uint32_t index, int32_t frame) {
  if (index == 0 || static_cast<int64_t>(index) >= set.tileCount) return 0;
  if (set.tileList == nullptr || set.framesPerTile <= 0) return static_cast<int32_t>(index);
  const int32_t f = ((frame % set.framesPerTile) + set.framesPerTile) % set.framesPerTile;
  // The list lies in the file image wherever its entry does, not always on a word boundary.
  const size_t at = static_cast<size_t>(index) * static_cast<size_t>(set.framesPerTile) + static_cast<size_t>(f);
  uint32_t tile = 0;
  std::memcpy(&tile, reinterpret_cast<const uint8_t*>(set.tileList) + at * sizeof tile, sizeof tile);
  return static_cast<int32_t>(tile);
}

void DrawCell(CBackground& set, uint32_t word, int32_t frame, float x, float y) {
  const int32_t tile = DrawnTile(set, TileWord_Index(word), frame);
  if (tile <= 0 || set.tileColumns <= 0 || set.tileWidth <= 0 || set.tileHeight <= 0) return;
  const float tw = static_cast<float>(set.tileWidth), th = static_cast<float>(set.tileHeight);
  if (!MeetsCull(x, y, x + tw, y + th)) return;
  // The frame table comes from the file and may name a tile far past the image: its place is
  // worked out in doubles, where no tile number or border overflows.
  const double column = tile % set.tileColumns, row = tile / set.tileColumns;
  const auto place = [](double cell, int32_t size, int32_t border) {
    return static_cast<float>(cell * (static_cast<double>(size) + 2.0 * border) + border);
  };
  const float left = place(column, set.tileWidth, set.borderX);
  const float top = place(row, set.tileHeight, set.borderY);
  const bool mirror = (word & kTileMirrorBit) != 0, flip = (word & kTileFlipBit) != 0;
  const float xs = mirror ? -1.0f : 1.0f, ys = flip ? -1.0f : 1.0f;
  if ((word & kTileRotateBit) != 0) {
    // The mirrored and flipped tile given a quarter turn clockwise. The quad runs back from its
    // pivot along a negative scale, and the turn carries that onto the other axis: a mirror moves
    // the pivot down the cell, a flip moves it to the cell's left edge.
    TexturePageItem* item = set.Item();
    if (item == nullptr) return;
    // The part helper's own cut of a trimmed edge moves the start along unturned axes; the tile is
    // cut to the trimmed image here instead, its pivot moved along the turned ones.
    float u = left, v = top, w = tw, h = th;
    const auto trimX = static_cast<float>(item->targetX), trimY = static_cast<float>(item->targetY);
    const float du = u < trimX ? trimX - u : 0.0f, dv = v < trimY ? trimY - v : 0.0f;
    u += du, w -= du, v += dv, h -= dv;
    const float px = (flip ? x : x + th) - dv * ys, py = (mirror ? y + tw : y) + du * xs;
    GR_DrawTexturePageItemPart(item, u, v, w, h, px, py, xs, ys, -1.5707964f, 0xFFFFFF, 1.0f);
    return;
  }
  set.DrawPart(left, top, tw, th, mirror ? x + tw : x, flip ? y + th : y, xs, ys, 0xFFFFFF, 1.0f);
}

}  // namespace

void RoomDraw_Tile(int32_t tileset, uint32_t tileWord, int32_t frame, float x, float y, float depth) {
  CBackground* set = Background_Data(tileset);
  if (set == nullptr) return;
  GR_SetDrawDepth(depth);
  DrawCell(*set, tileWord, frame, x, y);
}

void RoomDraw_TilemapElement(const CLayer* layer, const CLayerTilemapElement* element, float x, float y, float depth) {
  if (element == nullptr || element->cells == nullptr) return;
  CBackground* set = Background_Data(element->tileset);
  if (set == nullptr || set->tileWidth <= 0 || set->tileHeight <= 0) return;
  float ox = x, oy = y;
  if (layer != nullptr) {
    ox = element->x + layer->x;
    oy = element->y + layer->y;
  } else {
    GR_SetDrawDepth(depth);
  }
  const float tw = static_cast<float>(set->tileWidth), th = static_cast<float>(set->tileHeight);
  // A saved game can bring back any frame time, NaN included.
  const auto frame = Real_Truncate<int32_t>(element->frameTime);
  // Only the cells under the view are visited.
  const GR_CullRect& c = GR_GetCullBounds();
  int32_t c0 = 0, r0 = 0, c1 = element->width - 1, r1 = element->height - 1;
  if (!c.noCull) {
    // A layer placed far off (or at NaN) has no cell index in 32 bits: the lowest index culls it.
    const auto cell = [](float v) { return Real_Truncate<int32_t>(std::floor(v)); };
    c0 = std::max(c0, cell((static_cast<float>(c.left) - ox) / tw));
    r0 = std::max(r0, cell((static_cast<float>(c.top) - oy) / th));
    c1 = std::min(c1, cell((static_cast<float>(c.right) - ox) / tw));
    r1 = std::min(r1, cell((static_cast<float>(c.bottom) - oy) / th));
  }
  for (int32_t row = r0; row <= r1; ++row) {
    for (int32_t col = c0; col <= c1; ++col) {
      // A map's cells go through its own mask and the global one; a direct tile is drawn as given.
      const uint32_t word =
          element->cells[static_cast<size_t>(row) * static_cast<size_t>(element->width) + static_cast<size_t>(col)] &
          element->mask & TilemapGlobalMask;
      DrawCell(*set, word, frame, ox + static_cast<float>(col) * tw, oy + static_cast<float>(row) * th);
    }
  }
}

bool RoomDraw_LegacyTileVisible(const RoomTile& t) {
  return MeetsCull(t.x, t.y, t.x + static_cast<float>(t.width) * t.xscale, t.y + static_cast<float>(t.height) * t.yscale);
}

void RoomDraw_LegacyTile(const RoomTile& t) {
  CBackground* b = Background_Data(t.background);
  if (b == nullptr || !RoomDraw_LegacyTileVisible(t)) return;
  b->DrawPart(static_cast<float>(t.left), static_cast<float>(t.top), static_cast<float>(t.width),
              static_cast<float>(t.height), t.x, t.y, t.xscale, t.yscale, t.blend, t.alpha);
}

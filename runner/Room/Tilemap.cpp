/*
 * Reads and writes the cells of a tilemap's grid, addressed by column and row or by a pixel in the
 * room. The pixel calls turn the point into a cell first, then clamp it and use the same row-major
 * array. The setters that take no tile set look it up from the element and pass it to the
 * WithTileset forms, which hold the checks. The masks limit which indices are accepted but never
 * alter the stored word. Resizing replaces the array, and the animation clock touches only the
 * element's frame time.
 */
#include "runner/Room/Tilemap.h"

#include <cmath>
#include <cstring>

#include "runner/Code/Console.h"
#include "runner/Code/Error.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Room/RoomLayers.h"

// Bit 31 is the only one cleared by default, so this mask leaves the index and the three flag bits
// alone until it is changed.
uint32_t TilemapGlobalMask = 0x7FFFFFFFu;

namespace {

uint32_t SetBit(uint32_t tile, uint32_t bit, float flag) { return flag > 0.5f ? (tile | bit) : (tile & ~bit); }

}  // namespace

// ---- the tile word -----------------------------------------------------------------------------

uint32_t TileWord_SetEmpty(uint32_t tile) { return tile & ~kTileIndexMask; }
uint32_t TileWord_SetIndex(uint32_t tile, uint32_t index) { return (tile & ~kTileIndexMask) | index; }
uint32_t TileWord_SetFlip(uint32_t tile, float flag) { return SetBit(tile, kTileFlipBit, flag); }
uint32_t TileWord_SetMirror(uint32_t tile, float flag) { return SetBit(tile, kTileMirrorBit, flag); }
uint32_t TileWord_SetRotate(uint32_t tile, float flag) { return SetBit(tile, kTileRotateBit, flag); }
bool TileWord_IsEmpty(uint32_t tile) { return (tile & kTileIndexMask) == 0; }
uint32_t TileWord_Index(uint32_t tile) { return tile & kTileIndexMask; }
uint32_t TileWord_Flip(uint32_t tile) { return (tile & kTileFlipBit) != 0 ? 1u : 0u; }
uint32_t TileWord_Mirror(uint32_t tile) { return (tile & kTileMirrorBit) != 0 ? 1u : 0u; }
uint32_t TileWord_Rotate(uint32_t tile) { return (tile & kTileRotateBit) != 0 ? 1u : 0u; }

// ---- tile sets --------------------------------------------------------------------------------

bool Tilemap_FindTileset(int32_t index, TilesetInfo* out) {
  TilesetInfo scratch;
  // A null out still gets an answer, so the call can serve as a plain existence test.
  if (out == nullptr) out = &scratch;
  *out = TilesetInfo{};
  if (index < 0) return false;
  return Background_GetTileset(index, out);
}

// ---- the grid ---------------------------------------------------------------------------------

bool Tilemap_IsCorrupted(const CLayerTilemapElement* element) { return element == nullptr || element->cells == nullptr; }

// On false, *word is left untouched. A null word makes this a bounds check alone.
bool Tilemap_GetCell(const CLayerTilemapElement* element, int32_t cx, int32_t cy, uint32_t* word) {
  if (Tilemap_IsCorrupted(element)) return false;
  if (cx < 0 || cx >= element->width || cy < 0 || cy >= element->height) return false;
  // Cells lie row after row: in a grid 10 wide, cell (3, 2) is word 2 * 10 + 3 = 23.
  if (word != nullptr) *word = element->cells[static_cast<size_t>(cy) * static_cast<size_t>(element->width) + static_cast<size_t>(cx)];
  return true;
}

// Only the test is masked. With an element mask of 0xFF, index 300 is tested as 44 and fits a set
// of 50 tiles, yet the setters store the word with 300 in it.
bool Tilemap_IndexFits(const CLayerTilemapElement* element, uint32_t word, int32_t tileCount) {
  const uint32_t index = word & element->mask & TilemapGlobalMask & kTileIndexMask;
  // Compared in 64 bits so that a negative tileCount refuses every index instead of turning into a
  // huge unsigned limit. A count of 0 refuses even the empty tile.
  return static_cast<int64_t>(index) < static_cast<int64_t>(tileCount);
}

// With 16-pixel tiles, an element at x 8 and a layer offset of 24, the origin is 32, so x = 70
// gives 38 * 0.0625 = 2.375, column 2. The outputs are written only on success.
bool Tilemap_PixelToCell(const CLayer* layer, const CLayerTilemapElement* element, int32_t tileWidth,
                         int32_t tileHeight, float x, float y, int32_t* cx, int32_t* cy) {
  if (element == nullptr || tileWidth <= 0 || tileHeight <= 0) return false;
  const float ox = element->x + (layer != nullptr ? layer->x : 0.0f);
  const float oy = element->y + (layer != nullptr ? layer->y : 0.0f);
  const float px = x - ox;
  const float py = y - oy;
  const float gridWidth = static_cast<float>(int64_t{element->width} * tileWidth);
  const float gridHeight = static_cast<float>(int64_t{element->height} * tileHeight);
  // Left and top edges belong to the grid, right and bottom edges do not. The negated form also
  // refuses NaN, which fails every comparison and must not reach the integer casts.
  if (!(px >= 0.0f && px < gridWidth && py >= 0.0f && py < gridHeight)) return false;
  const float rx = 1.0f / static_cast<float>(tileWidth);
  const float ry = 1.0f / static_cast<float>(tileHeight);
  // Multiplying by the rounded reciprocal can land one cell too far. With 5 columns of 3 pixels,
  // the largest float below 15 passes the test above but yields exactly 5, so callers clamp it to
  // column 4.
  const float sx = px * rx;
  const float sy = py * ry;
  if (cx != nullptr) *cx = static_cast<int32_t>(std::floor(static_cast<double>(sx)));
  if (cy != nullptr) *cy = static_cast<int32_t>(std::floor(static_cast<double>(sy)));
  return true;
}

namespace {

// Does no checks; callers must have established that the grid exists and the cell is inside it.
void Store(CLayerTilemapElement* element, int32_t cx, int32_t cy, uint32_t word) {
  element->cells[static_cast<size_t>(cy) * static_cast<size_t>(element->width) + static_cast<size_t>(cx)] = word;
}

int32_t Clamp(int32_t v, int32_t high) {
  if (v < 0) return 0;
  return v > high ? high : v;
}

// The element's tile set, looked up into *storage; null when there is none.
const TilesetInfo* TilesetOf(const CLayerTilemapElement* element, TilesetInfo* storage) {
  // The result points into the caller's storage, so it must not be kept beyond that variable's
  // lifetime.
  return element != nullptr && Tilemap_FindTileset(element->tileset, storage) ? storage : nullptr;
}

}  // namespace

bool Tilemap_Set(CLayerTilemapElement* element, uint32_t word, int32_t cx, int32_t cy) {
  TilesetInfo storage;
  return Tilemap_SetWithTileset(element, TilesetOf(element, &storage), word, cx, cy);
}

// A null tile set skips the index check and the word is still stored, unlike in the pixel form,
// which needs the tile size to find the cell.
bool Tilemap_SetWithTileset(CLayerTilemapElement* element, const TilesetInfo* tileset, uint32_t word, int32_t cx,
                            int32_t cy) {
  if (element == nullptr) {
    DebugConsole->Output("tilemap_set() - couldn't find specified tilemap\n");
    return false;
  }
  if (Tilemap_IsCorrupted(element)) {
    DebugConsole->Output("tilemap_set() - tilemap is 0 by 0, not setting anything\n");
    return false;
  }
  if (cx < 0 || cx >= element->width || cy < 0 || cy >= element->height) return false;
  if (tileset != nullptr && !Tilemap_IndexFits(element, word, tileset->tileCount)) {
    DebugConsole->Output("tilemap_set() - tile index outside tile set size\n");
    return false;
  }
  Store(element, cx, cy, word);
  return true;
}

bool Tilemap_SetAtPixel(const CLayer* layer, CLayerTilemapElement* element, uint32_t word, float x, float y) {
  TilesetInfo storage;
  return Tilemap_SetAtPixelWithTileset(layer, element, TilesetOf(element, &storage), word, x, y);
}

bool Tilemap_SetAtPixelWithTileset(const CLayer* layer, CLayerTilemapElement* element, const TilesetInfo* tileset,
                                   uint32_t word, float x, float y) {
  if (element == nullptr || layer == nullptr) {
    DebugConsole->Output("tilemap_set_at_pixel() - couldn't find specified tilemap\n");
    return false;
  }
  if (Tilemap_IsCorrupted(element)) {
    Error_Show("tilemap_set_at_pixel() - tilemap element corrupted\n", false);
    return false;
  }
  if (tileset == nullptr) {
    Error_Show("tilemap_set_at_pixel() - could not find tileset for this map", false);
    return false;
  }
  int32_t cx = 0, cy = 0;
  // A point off the grid is refused silently, and before the index is looked at, so it prints no
  // index message either.
  if (!Tilemap_PixelToCell(layer, element, tileset->tileWidth, tileset->tileHeight, x, y, &cx, &cy)) return false;
  if (!Tilemap_IndexFits(element, word, tileset->tileCount)) {
    DebugConsole->Output("tilemap_set_at_pixel() - tile index outside tile set count\n");
    return false;
  }
  // A successful mapping implies at least one column and one row, so neither upper bound is
  // negative here.
  Store(element, Clamp(cx, element->width - 1), Clamp(cy, element->height - 1), word);
  return true;
}

bool Tilemap_GetAtPixel(const CLayer* layer, const CLayerTilemapElement* element, float x, float y, uint32_t* word) {
  TilesetInfo storage;
  return Tilemap_GetAtPixelWithTileset(layer, element, TilesetOf(element, &storage), x, y, word);
}

bool Tilemap_GetAtPixelWithTileset(const CLayer* layer, const CLayerTilemapElement* element,
                                   const TilesetInfo* tileset, float x, float y, uint32_t* word) {
  if (element == nullptr || layer == nullptr) {
    DebugConsole->Output("tilemap_get_at_pixel() - couldn't find specified tilemap\n");
    return false;
  }
  if (Tilemap_IsCorrupted(element)) {
    Error_Show("tilemap_get_at_pixel() - tilemap element corrupted", false);
    return false;
  }
  if (tileset == nullptr) {
    Error_Show("tilemap_get_at_pixel() - could not find tileset for this map", false);
    return false;
  }
  int32_t cx = 0, cy = 0;
  if (!Tilemap_PixelToCell(layer, element, tileset->tileWidth, tileset->tileHeight, x, y, &cx, &cy)) return false;
  return Tilemap_GetCell(element, Clamp(cx, element->width - 1), Clamp(cy, element->height - 1), word);
}

// Takes no tile set and applies neither mask, so the index is not checked against anything.
void Tilemap_Clear(CLayerTilemapElement* element, uint32_t word) {
  if (element == nullptr) return;
  if (Tilemap_IsCorrupted(element)) {
    Error_Show("tilemap_clear() - tilemap element corrupted", false);
    return;
  }
  const size_t n = static_cast<size_t>(element->width) * static_cast<size_t>(element->height);
  for (size_t i = 0; i < n; ++i) element->cells[i] = word;
}

// A side of 0 is accepted. 16384 by 16384 is exactly 2^28 cells and passes; one more column does
// not. At 4 bytes a cell the limit is 1 GiB.
bool Tilemap_SizeInRange(int64_t width, int64_t height) {
  constexpr int64_t kMaxCells = int64_t{1} << 28;
  // Each side fits 32 bits, so the product cannot overflow.
  if (width < 0 || height < 0 || width > INT32_MAX || height > INT32_MAX) return false;
  return width * height <= kMaxCells;
}

void TilemapElement_Resize(CLayerTilemapElement* element, int32_t width, int32_t height) {
  if (element == nullptr) return;
  if (width == element->width && height == element->height) return;
  if (width < 2) width = 1;
  if (height < 2) height = 1;
  const size_t words = static_cast<size_t>(width) * static_cast<size_t>(height);
  // The block must come zeroed, because the copy below fills only the overlap and the remaining
  // cells have to read as empty tiles.
  auto* cells = static_cast<uint32_t*>(MemAllocClear(words * sizeof(uint32_t)));
  if (element->cells != nullptr) {
    const int32_t rows = height < element->height ? height : element->height;
    const int32_t columns = width < element->width ? width : element->width;
    // Copied row by row because the two grids differ in stride. Going from 4 by 3 to 6 by 2 keeps
    // 2 rows of 4 words: old word 4 starts row 1 and moves to word 6, while columns 4 and 5 stay
    // zero.
    for (int32_t row = 0; row < rows; ++row) {
      std::memcpy(cells + static_cast<size_t>(row) * static_cast<size_t>(width),
                  element->cells + static_cast<size_t>(row) * static_cast<size_t>(element->width),
                  static_cast<size_t>(columns) * sizeof(uint32_t));
    }
    // Freed only after the copy, and only if the element owns it; a borrowed array is left to its
    // owner. Pointers into the old grid must not be used after a resize.
    if (element->cellsOwned) MemFree(element->cells);
  }
  element->cells = cells;
  element->cellsOwned = true;
  // The size changes last, since the old width is the stride the copy reads with.
  element->width = width;
  element->height = height;
}

void Tilemap_AdvanceFrame(CLayerTilemapElement* element, double gameSpeed) {
  TilesetInfo storage;
  Tilemap_AdvanceFrameWithTileset(element, TilesetOf(element, &storage), gameSpeed);
}

void Tilemap_AdvanceFrameWithTileset(CLayerTilemapElement* element, const TilesetInfo* tileset, double gameSpeed) {
  if (element == nullptr || tileset == nullptr) return;
  // A tile set without frames or duration has no clock to run; dividing by it would leave NaN.
  if (tileset->frameDuration <= 0 || tileset->frameCount <= 0 || gameSpeed == 0.0) return;
  // Frames to advance per game step, with the duration in microseconds. A duration of 100000 at
  // speed 50 gives 10 / 50 = 0.2.
  const double step = 1000000.0 / static_cast<double>(tileset->frameDuration) / gameSpeed;
  const float advanced = static_cast<float>(static_cast<double>(element->frameTime) + step);
  // Wraps while keeping the fraction: with 4 frames, 3.9 + 0.2 becomes about 0.1, so no time is
  // lost at the loop point.
  element->frameTime = std::fmod(advanced, static_cast<float>(tileset->frameCount));
}

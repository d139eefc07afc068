/*
 * Keeps a room's legacy tiles in one contiguous array that grows in steps and is freed when the
 * last tile goes. Lookups by id go through a remembered index, while the layer operations scan the
 * whole array and pick tiles whose depth equals the given float exactly. Deletions close the gaps
 * in order, so an index is good only until the next deletion or sort.
 */
#include "runner/Room/RoomTiles.h"

#include <cstring>
#include <new>
#include <utility>

#include "runner/Platform/MemoryManager.h"
#include "runner/Room/CRoom.h"

namespace {

struct TileBox {
  float left, top, right, bottom;
};

// A negative scale makes the tile extend left or up from its position, so the edges are swapped: x
// 100, width 16 and xscale -1 give 84 to 100.
TileBox BoxOf(const RoomTile& t) {
  float x1 = t.x;
  float x2 = t.x + static_cast<float>(t.width) * t.xscale;
  float y1 = t.y;
  float y2 = t.y + static_cast<float>(t.height) * t.yscale;
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  return {x1, y1, x2, y2};
}

// The right and bottom edges are excluded, so a point on the seam of two abutting tiles belongs to
// one of them: with tiles at 0 and 16, each 16 wide, x = 16 hits only the second.
bool Contains(const RoomTile& t, float px, float py) {
  const TileBox b = BoxOf(t);
  return b.left <= px && px < b.right && b.top <= py && py < b.bottom;
}

}  // namespace

void CRoomClass::TileArray_SetLength(int32_t count) {
  if (count <= 0) {
    if (tiles != nullptr) MemFree(tiles);
    tiles = nullptr;
    tileCount = tileCapacity = 0;
    return;
  }
  auto* grown = static_cast<RoomTile*>(MemRealloc(tiles, sizeof(RoomTile) * static_cast<size_t>(count)));
  // On failure the old array and its counts stay as they were.
  if (grown == nullptr) return;
  tiles = grown;
  for (int32_t i = tileCapacity; i < count; ++i) new (&tiles[i]) RoomTile();
  tileCapacity = count;
  tileCount = count;
}

// Returns the new tile's index, or -1 with the array unchanged when it cannot grow. The id in the
// passed record is replaced by a fresh one.
int32_t CRoomClass::AddTileRecord(const RoomTile& tile) {
  if (tileCount >= tileCapacity) {
    const int32_t capacity = tileCapacity + kRoomTileGrowth;
    auto* grown = static_cast<RoomTile*>(MemRealloc(tiles, sizeof(RoomTile) * static_cast<size_t>(capacity)));
    if (grown == nullptr) return -1;
    tiles = grown;
    tileCapacity = capacity;
  }
  // Taken before the tile is in the array: its own slot still holds the caller's id.
  const int32_t id = Room_NewTileId(this);
  const int32_t index = tileCount++;
  tiles[index] = tile;
  tiles[index].id = id;
  tileCache = index;
  return index;
}

int32_t CRoomClass::FindTileIndex(int32_t tileId) {
  // The remembered index may be stale after a deletion or sort, so both its range and the id are
  // checked before it is trusted.
  if (tileCache >= 0 && tileCache < tileCount && tiles[tileCache].id == tileId) return tileCache;
  for (int32_t i = 0; i < tileCount; ++i) {
    if (tiles[i].id == tileId) {
      tileCache = i;
      return i;
    }
  }
  return -1;
}

void CRoomClass::DeleteTileAt(int32_t index) {
  if (index < 0 || index >= tileCount) return;
  // For the last tile the byte count is 0 and nothing moves.
  std::memmove(&tiles[index], &tiles[index + 1], sizeof(RoomTile) * static_cast<size_t>(tileCount - index - 1));
  if (--tileCount == 0) TileArray_SetLength(0);
}

int32_t CRoomClass::FindTileAtPoint(float tileDepth, float px, float py) const {
  int32_t best = -1;
  float bestDistance = 0;
  for (int32_t i = 0; i < tileCount; ++i) {
    const RoomTile& t = tiles[i];
    if (t.depth != tileDepth || !Contains(t, px, py)) continue;
    const TileBox b = BoxOf(t);
    const float cx = (b.left + b.right) / 2.0f - px;
    const float cy = (b.top + b.bottom) / 2.0f - py;
    const float distance = cx * cx + cy * cy;
    // Among overlapping tiles the one whose centre is nearest wins, and a tie keeps the earlier
    // tile. Squared distances order the same way, so no root is needed.
    if (best < 0 || distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

namespace {
// Keeps the tiles for which keep() is true, in order; frees the array when none is left.
template <typename Keep>
void Compact(CRoomClass* room, Keep keep) {
  int32_t kept = 0;
  for (int32_t i = 0; i < room->tileCount; ++i) {
    // The write index never passes the read index, so no unread tile is overwritten.
    if (keep(room->tiles[i])) room->tiles[kept++] = room->tiles[i];
  }
  room->tileCount = kept;
  if (kept == 0) room->TileArray_SetLength(0);
}
}  // namespace

void CRoomClass::DeleteTilesAtPoint(float tileDepth, float px, float py) {
  Compact(this, [&](const RoomTile& t) { return !(t.depth == tileDepth && Contains(t, px, py)); });
}

void CRoomClass::DeleteTileLayer(float tileDepth) {
  Compact(this, [&](const RoomTile& t) { return t.depth != tileDepth; });
}

void CRoomClass::SetTileDepth(float tileDepth, float newDepth) {
  for (int32_t i = 0; i < tileCount; ++i) {
    if (tiles[i].depth == tileDepth) tiles[i].depth = newDepth;
  }
}

void CRoomClass::ShiftTileLayer(float tileDepth, float dx, float dy) {
  for (int32_t i = 0; i < tileCount; ++i) {
    if (tiles[i].depth != tileDepth) continue;
    tiles[i].x += dx;
    tiles[i].y += dy;
  }
}

void CRoomClass::HideTileLayer(float tileDepth) {
  for (int32_t i = 0; i < tileCount; ++i) {
    if (tiles[i].depth == tileDepth) tiles[i].visible = false;
  }
}

void CRoomClass::ShowTileLayer(float tileDepth) {
  for (int32_t i = 0; i < tileCount; ++i) {
    if (tiles[i].depth == tileDepth) tiles[i].visible = true;
  }
}

// Orders tiles from the highest depth to the lowest by insertion. The strict comparison keeps
// tiles of equal depth in their existing order: depths 5, 10, 10 become 10, 10, 5 with the two
// tens unswapped.
void CRoomClass::SortTilesByDepth() {
  if (tileCount < 2) return;
  bool sorted = true;
  for (int32_t i = 0; i + 1 < tileCount; ++i) {
    if (tiles[i].depth < tiles[i + 1].depth) {
      sorted = false;
      break;
    }
  }
  if (sorted) return;
  for (int32_t i = 1; i < tileCount; ++i) {
    const RoomTile moving = tiles[i];
    int32_t j = i;
    while (j > 0 && tiles[j - 1].depth < moving.depth) {
      tiles[j] = tiles[j - 1];
      --j;
    }
    tiles[j] = moving;
  }
}

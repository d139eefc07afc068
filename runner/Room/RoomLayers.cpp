/*
 * Keeps a room's layers as a linked list sorted by depth, with a linked list of elements on each
 * layer and hash maps that find layers, elements and instance elements by id. Layers are read from
 * a definition, copied from another room or created while running; building then ties instance
 * elements to live instances and places the instances left over by layer id or depth. List links,
 * map entries, the one-element cache and the instance's own flag and layer id describe the same
 * membership, so they have to change together. Records come from pools shared by the rooms.
 */
#include "runner/Room/RoomLayers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "runner/Code/Console.h"
#include "runner/Code/CountedString.h"
#include "runner/Object/CInstance.h"
#include "runner/Platform/IdHashMap.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Room/CRoom.h"
#include "runner/Room/LayerScripts.h"
#include "runner/Room/Tilemap.h"
#include "runner/Run/Run_Instance.h"
#include "runner/Support/DataView.h"
#include "runner/Support/IdCounter.h"

int32_t LayerIdCounter = 0;
// NewLayerId lifts its counter to this value, so layers created while running number on above the
// ids found in definitions.
int32_t LayerHighestLoadedId = 0;
// The id the next element gets, shared by all rooms. It goes up by one per element and returns to
// 0 after 2147483647.
int32_t LayerElementIdCounter = 0;
CInstance* LayerScriptInstance = nullptr;
// -1 selects the running room; an index for which Room_Get finds no room falls back to the running
// room as well.
int32_t LayerTargetRoomIndex = -1;
bool LayerDrawDepthForced = false;
float LayerForcedDrawDepth = 0;

namespace {

// ---- pools --------------------------------------------------------------------------------
// Free lists that refill with a batch twice the size of the previous one; the batches live until
// RoomLayers_ShutDown.
template <typename T>
struct RecordPool {
  explicit RecordPool(int32_t firstBatch) : first(firstBatch), nextBatch(firstBatch) {}
  int32_t first;
  // Doubles with each Fill and returns to `first` in FreeAll: a pool started at 32 allocates 32,
  // 64 and then 128 records, 224 after three fills.
  int32_t nextBatch;
  std::vector<T*> freeRecords;
  std::vector<T*> batches;
  // Runs parallel to `batches`: batchSizes[b] is the number of records FreeAll has to destruct in
  // batches[b].
  std::vector<int32_t> batchSizes;

  // The records are constructed in place inside one block, so their addresses hold for the life of
  // the batch and a single record must not be passed to MemFree.
  void Fill() {
    const int32_t n = nextBatch;
    T* batch = static_cast<T*>(MemAlloc(sizeof(T) * static_cast<size_t>(n)));
    for (int32_t i = 0; i < n; ++i) freeRecords.push_back(new (&batch[i]) T());
    batches.push_back(batch);
    batchSizes.push_back(n);
    nextBatch = n * 2;
  }
  T* Take() {
    if (freeRecords.empty()) Fill();
    T* record = freeRecords.back();
    freeRecords.pop_back();
    return record;
  }
  // The record is overwritten with a default one, so Take hands out fresh fields. Buffers the
  // record points to have to be freed before this call, because their pointers are lost here.
  void Give(T* record) {
    *record = T();
    freeRecords.push_back(record);
  }
  // Destructs the records of each batch, free or still in use, so a pointer a room still holds is
  // dead afterwards. RoomLayers_ClearRoom therefore has to run on a room before this, not after
  // it.
  void FreeAll() {
    for (size_t b = 0; b < batches.size(); ++b) {
      for (int32_t i = 0; i < batchSizes[b]; ++i) batches[b][i].~T();
      MemFree(batches[b]);
    }
    batches.clear();
    batchSizes.clear();
    freeRecords.clear();
    freeRecords.shrink_to_fit();
    nextBatch = first;
  }
};

RecordPool<CLayer> g_LayerPool(32);
RecordPool<CLayerBackgroundElement> g_BackgroundPool(32);
RecordPool<CLayerInstanceElement> g_InstancePool(256);
RecordPool<CLayerOldTilemapElement> g_OldTilesPool(32);
RecordPool<CLayerSpriteElement> g_SpritePool(64);
RecordPool<CLayerTilemapElement> g_TilemapPool(32);
RecordPool<CLayerParticleElement> g_ParticlePool(32);
RecordPool<CLayerTileElement> g_TilePool(1024);
RecordPool<LegacyTileBlock> g_BlockPool(32);
bool g_PoolsFilled = false;
std::string g_LoadError;

bool SecondGeneration() { return Room_SecondGeneration(); }

// Float depth to a whole layer depth, truncated toward zero; out-of-range values are clamped.
int32_t DepthToInt(float depth) {
  // NaN is the one value that differs from itself. It gets depth 0, since converting it to an
  // integer is undefined.
  if (!(depth == depth)) return 0;
  // A float cannot hold 2147483647; the literal rounds up to 2147483648, so this catches the first
  // value that no longer fits. The largest float below it, 2147483520, still converts, and -3.7
  // becomes -3.
  if (depth >= 2147483647.0f) return INT32_MAX;
  if (depth <= -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(depth);
}

// Folds A to Z and nothing else, whatever the locale: "Walls" equals "WALLS", while bytes above
// 127 must match exactly. Both texts must be non-null and terminated.
bool AsciiEqualNoCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    unsigned char ca = static_cast<unsigned char>(*a), cb = static_cast<unsigned char>(*b);
    if (ca >= 'A' && ca <= 'Z') ca = static_cast<unsigned char>(ca + 32);
    if (cb >= 'A' && cb <= 'Z') cb = static_cast<unsigned char>(cb + 32);
    if (ca != cb) return false;
    if (ca == 0) return true;
  }
}

// nameOwned tells the layer's own copy from a name borrowed from the definition, which is dropped
// without being freed.
void FreeLayerName(CLayer* layer) {
  if (layer->nameOwned && layer->name != nullptr) MemFree(const_cast<char*>(layer->name));
  layer->name = nullptr;
  layer->nameOwned = false;
}

void ReleaseBlocks(CLayerOldTilemapElement* e) {
  for (LegacyTileBlock* b = e->blocks; b != nullptr;) {
    // Read before Give, which resets the record together with its `next`.
    LegacyTileBlock* following = b->next;
    if (b->tiles != nullptr) MemFree(b->tiles);
    g_BlockPool.Give(b);
    b = following;
  }
  e->blocks = nullptr;
}

// The element's tiles cut into blocks of kLegacyTileBlockSize.
void BuildBlocks(CLayerOldTilemapElement* e) {
  // Building again starts from an empty chain, so blocks cut from earlier tiles do not stay
  // behind.
  ReleaseBlocks(e);
  // `tail` points at the link to fill next, first e->blocks and then the `next` of the newest
  // block, which chains the blocks in tile order without a special case for the first one.
  LegacyTileBlock** tail = &e->blocks;
  for (int32_t start = 0; start < e->tileCount; start += kLegacyTileBlockSize) {
    LegacyTileBlock* b = g_BlockPool.Take();
    // A block is allocated at full size and zeroed even when fewer tiles remain; `count` tells how
    // many of its entries are real.
    b->tiles = static_cast<RoomTile*>(MemAllocClear(sizeof(RoomTile) * kLegacyTileBlockSize));
    b->count = e->tileCount - start < kLegacyTileBlockSize ? e->tileCount - start : kLegacyTileBlockSize;
    for (int32_t i = 0; i < b->count; ++i) b->tiles[i] = e->tiles[start + i];
    *tail = b;
    tail = &b->next;
  }
}

// Frees the buffers that belong to the element's kind and returns the record to that kind's pool.
// Links and maps are not touched, so the element must be off its layer and out of the maps first.
// The casts rest on `kind` matching the pool the record was taken from.
void GiveElement(CLayerElementBase* e) {
  switch (e->kind) {
    case eLayerElement_Background: {
      auto* b = static_cast<CLayerBackgroundElement*>(e);
      if (b->properties != nullptr) MemFree(b->properties);
      g_BackgroundPool.Give(b);
      break;
    }
    case eLayerElement_Instance:
      g_InstancePool.Give(static_cast<CLayerInstanceElement*>(e));
      break;
    case eLayerElement_OldTiles: {
      auto* t = static_cast<CLayerOldTilemapElement*>(e);
      ReleaseBlocks(t);
      if (t->tiles != nullptr) MemFree(t->tiles);
      g_OldTilesPool.Give(t);
      break;
    }
    case eLayerElement_Sprite:
      g_SpritePool.Give(static_cast<CLayerSpriteElement*>(e));
      break;
    case eLayerElement_Tilemap: {
      auto* t = static_cast<CLayerTilemapElement*>(e);
      // Cells used in place inside the file image are not owned and must not reach MemFree.
      if (t->cellsOwned && t->cells != nullptr) MemFree(t->cells);
      g_TilemapPool.Give(t);
      break;
    }
    case eLayerElement_ParticleSystem:
      g_ParticlePool.Give(static_cast<CLayerParticleElement*>(e));
      break;
    case eLayerElement_Tile:
      g_TilePool.Give(static_cast<CLayerTileElement*>(e));
      break;
    default:
      break;
  }
}

void GiveLayer(CLayer* layer) {
  // Has to come before Give, which would overwrite the pointer to an owned name.
  FreeLayerName(layer);
  g_LayerPool.Give(layer);
}

// A layer of the room goes back to its pool. Elements that left it may still carry its own copy
// of its name (a restored tilemap is named after its layer); that text goes with the layer.
void GiveRoomLayer(RoomLayerState* s, CLayer* layer) {
  if (layer->nameOwned && layer->name != nullptr) {
    int32_t cursor = 0;
    while (auto* entry = s->elementMap.NextEntry(&cursor)) {
      // Compared by address, not by text: an element with an equal name in another buffer keeps
      // it.
      if (entry->value->name == layer->name) entry->value->name = nullptr;
    }
  }
  GiveLayer(layer);
}

// ---- lists --------------------------------------------------------------------------------

void UnlinkElement(CLayer* layer, CLayerElementBase* e) {
  // The element must stand on this very layer, because the list ends and the count changed here
  // are this layer's. e->layer and the maps stay as they were and are the caller's to update.
  LayerElementList& list = layer->elements;
  if (e->previous != nullptr) e->previous->next = e->next; else list.first = e->next;
  if (e->next != nullptr) e->next->previous = e->previous; else list.last = e->previous;
  e->next = e->previous = nullptr;
  --list.count;
}

// A null `after` means the front: with A, B in the list, inserting C after null gives C, A, B.
// This sets the links and the count; the layer pointer and the map entries are set by
// RoomLayers_LinkElement.
void InsertElementAfter(CLayer* layer, CLayerElementBase* after, CLayerElementBase* e) {
  LayerElementList& list = layer->elements;
  e->previous = after;
  e->next = after != nullptr ? after->next : list.first;
  if (e->next != nullptr) e->next->previous = e; else list.last = e;
  if (after != nullptr) after->next = e; else list.first = e;
  ++list.count;
}

// On an empty layer `last` is null, which InsertElementAfter takes as the front, so the element
// becomes both first and last.
void AppendElement(CLayer* layer, CLayerElementBase* e) { InsertElementAfter(layer, layer->elements.last, e); }

// Leaves layerMap alone; a caller that gives the layer back has to remove its entry as well.
void UnlinkLayer(RoomLayerState* s, CLayer* layer) {
  if (layer->previous != nullptr) layer->previous->next = layer->next; else s->first = layer->next;
  if (layer->next != nullptr) layer->next->previous = layer->previous; else s->last = layer->previous;
  layer->next = layer->previous = nullptr;
  --s->count;
}

// Puts the layer where it is told. Keeping the list sorted by depth is up to the caller, since the
// searches by depth stop early on that order.
void InsertLayerAfter(RoomLayerState* s, CLayer* after, CLayer* layer) {
  layer->previous = after;
  layer->next = after != nullptr ? after->next : s->first;
  if (layer->next != nullptr) layer->next->previous = layer; else s->last = layer;
  if (after != nullptr) after->next = layer; else s->first = layer;
  ++s->count;
}

// An element that holds no instance yet is not counted as deactivated, so unbuilt elements stay
// where they are in the passes that move deactivated ones.
bool InstanceDeactivated(const CLayerElementBase* e) {
  if (e->kind != eLayerElement_Instance) return false;
  const CInstance* i = static_cast<const CLayerInstanceElement*>(e)->instance;
  return i != nullptr && i->HasFlag(INSTANCE_DEACTIVATED);
}

// The elements of active instances go to the front of the layer, in the order they stand. A copied
// layer holds its source's elements reversed, so an instance element that stood before a sprite
// in the source stands behind it once built, where the walks of the draw events never reach it.
void MoveActiveToFront(CLayer* layer) {
  // `after` is the active element placed last, null until there is one. For sprite S and active A
  // and B, the list S, A, B turns into A, S, B and then A, B, S.
  CLayerElementBase* after = nullptr;
  for (CLayerElementBase* e = layer->elements.first; e != nullptr;) {
    // Saved before the move, which changes e->next.
    CLayerElementBase* following = e->next;
    const CInstance* i = e->kind == eLayerElement_Instance ? static_cast<CLayerInstanceElement*>(e)->instance : nullptr;
    if (i != nullptr && !i->HasFlag(INSTANCE_DEACTIVATED)) {
      if (e->previous != after) {
        UnlinkElement(layer, e);
        InsertElementAfter(layer, after, e);
      }
      after = e;
    }
    e = following;
  }
}

// Cuts the tie on both sides. The instance can be placed again because its flag and layer id are
// cleared, and the element keeps its instanceId, by which a later build finds the instance.
void ReleaseInstance(CLayerInstanceElement* e) {
  if (e->instance != nullptr) {
    e->instance->instanceFlags &= ~INSTANCE_ON_LAYER;
    e->instance->layer = -1;
    e->instance = nullptr;
  }
}

// Undoes what building attached; the element keeps its place.
void UnbuildElement(CLayerElementBase* e) {
  if (e->kind == eLayerElement_Instance) ReleaseInstance(static_cast<CLayerInstanceElement*>(e));
  if (e->kind == eLayerElement_OldTiles) ReleaseBlocks(static_cast<CLayerOldTilemapElement*>(e));
  // RoomLayers_BuildElement skips built elements, so the flag has to drop for the element to be
  // built again.
  e->built = false;
}

// The cache is a bare pointer. Left in place, it would let RoomLayers_FindElement return a record
// that has gone back to its pool.
void ForgetCached(RoomLayerState* s, CLayerElementBase* e) {
  if (s->elementCache == e) s->elementCache = nullptr;
}

void RemoveInstanceElementEntry(RoomLayerState* s, CLayerInstanceElement* e) {
  // Only the entry that names this element: another element may have taken the id over.
  auto* entry = s->instanceElementMap.FindEntry(e->instanceId);
  if (entry != nullptr && entry->value == e) s->instanceElementMap.Remove(e->instanceId);
}

// The entry is removed when it still names this very element, as another one may have been entered
// under the same id. The cache is dropped in either case.
void RemoveElementEntry(RoomLayerState* s, CLayerElementBase* e) {
  auto* entry = s->elementMap.FindEntry(e->id);
  if (entry != nullptr && entry->value == e) s->elementMap.Remove(e->id);
  ForgetCached(s, e);
}

// Fills the pools on first use, so creating a layer does not depend on RoomLayers_InitPools having
// run.
CLayer* TakeLayer() {
  if (!g_PoolsFilled) RoomLayers_InitPools();
  return g_LayerPool.Take();
}

// Layer and element ids are found per room. A counter at the end of the int range (a file or a
// save may hold a layer id of 2147483647) starts over, passing ids the room still holds: of two
// layers or elements under one id the room's map finds only one. Until then every id is new.
bool g_LayerIdsStartedOver = false;
// Kept apart from the layer flag because the two counters reach their ends independently.
bool g_ElementIdsStartedOver = false;

// `room` must not be null: the check below reads its layer state without testing it.
// RoomLayers_CreateLayer tests the room before it calls this.
void NewLayerId(CRoomClass* room, CLayer* layer) {
  // Numbered on from the highest id read until the ids start over.
  if (!g_LayerIdsStartedOver && LayerHighestLoadedId > LayerIdCounter) LayerIdCounter = LayerHighestLoadedId;
  // The lambda tells whether this room already holds an id. Layers are looked up per room, so the
  // same id in another room is no clash.
  layer->id = IdCounter_Next(LayerIdCounter, 1, INT32_MIN, g_LayerIdsStartedOver,
                             [room](int32_t id) { return RoomLayers_State(room)->layerMap.FindIndex(id) >= 0; });
}

char* CopyText(const char* text) { return text != nullptr ? String_Duplicate(text) : nullptr; }

// Copies one element of a source layer; null when the kind is not copied.
CLayerElementBase* CopyElement(const CLayerElementBase* from) {
  CLayerElementBase* to = nullptr;
  switch (from->kind) {
    case eLayerElement_Background: {
      const auto* b = static_cast<const CLayerBackgroundElement*>(from);
      // Decided before an element is taken, so skipping a background without properties leaves no
      // record outside its pool.
      if (b->properties == nullptr) return nullptr;
      auto* c = static_cast<CLayerBackgroundElement*>(RoomLayers_NewElement(eLayerElement_Background));
      c->properties = static_cast<CLayerBackgroundProperties*>(MemAlloc(sizeof(CLayerBackgroundProperties)));
      *c->properties = *b->properties;
      to = c;
      break;
    }
    case eLayerElement_Instance: {
      auto* c = static_cast<CLayerInstanceElement*>(RoomLayers_NewElement(eLayerElement_Instance));
      // The copy names the instance by id and holds no pointer to it; building the new room makes
      // the tie.
      c->instanceId = static_cast<const CLayerInstanceElement*>(from)->instanceId;
      to = c;
      break;
    }
    case eLayerElement_OldTiles: {
      const auto* t = static_cast<const CLayerOldTilemapElement*>(from);
      if (t->tiles == nullptr && t->blocks == nullptr) return nullptr;
      auto* c = static_cast<CLayerOldTilemapElement*>(RoomLayers_NewElement(eLayerElement_OldTiles));
      // Tiles and blocks are copied separately, since a source may have either one or both.
      if (t->tiles != nullptr && t->tileCount > 0) {
        c->tiles = static_cast<RoomTile*>(MemAlloc(sizeof(RoomTile) * static_cast<size_t>(t->tileCount)));
        for (int32_t i = 0; i < t->tileCount; ++i) c->tiles[i] = t->tiles[i];
        c->tileCount = t->tileCount;
      }
      LegacyTileBlock** tail = &c->blocks;
      for (const LegacyTileBlock* b = t->blocks; b != nullptr; b = b->next) {
        LegacyTileBlock* nb = g_BlockPool.Take();
        nb->tiles = static_cast<RoomTile*>(MemAllocClear(sizeof(RoomTile) * kLegacyTileBlockSize));
        nb->count = b->count;
        for (int32_t i = 0; i < b->count; ++i) nb->tiles[i] = b->tiles[i];
        *tail = nb;
        tail = &nb->next;
      }
      // Blocks that came along count as built, so RoomLayers_BuildElement does not cut them a
      // second time. Without blocks the element stays unbuilt and gets them from `tiles`.
      c->built = c->blocks != nullptr;
      to = c;
      break;
    }
    case eLayerElement_Sprite: {
      auto* c = static_cast<CLayerSpriteElement*>(RoomLayers_NewElement(eLayerElement_Sprite));
      *c = *static_cast<const CLayerSpriteElement*>(from);
      to = c;
      break;
    }
    case eLayerElement_Tilemap: {
      const auto* t = static_cast<const CLayerTilemapElement*>(from);
      auto* c = static_cast<CLayerTilemapElement*>(RoomLayers_NewElement(eLayerElement_Tilemap));
      *c = *t;
      // The assignment made both elements point at one grid. The pointer and the ownership flag
      // are cleared at once, so the copy gets cells of its own and giving it back cannot free the
      // source's.
      c->cells = nullptr;
      c->cellsOwned = false;
      // A map with a side of 0 still has its (empty) grid: only a map without cells is corrupted,
      // and the copy must not become one.
      if (t->cells != nullptr) {
        // Negative sides count as 0. A 20 x 15 map copies 300 cells, 1200 bytes; an empty one
        // still gets room for one cell, so its pointer is not null.
        const size_t n = static_cast<size_t>(std::max(t->width, 0)) * static_cast<size_t>(std::max(t->height, 0));
        c->cells = static_cast<uint32_t*>(MemAlloc((n > 0 ? n : 1) * sizeof(uint32_t)));
        if (n > 0) std::memcpy(c->cells, t->cells, n * sizeof(uint32_t));
        c->cellsOwned = true;
      }
      to = c;
      break;
    }
    case eLayerElement_ParticleSystem: {
      auto* c = static_cast<CLayerParticleElement*>(RoomLayers_NewElement(eLayerElement_ParticleSystem));
      *c = *static_cast<const CLayerParticleElement*>(from);
      to = c;
      break;
    }
    case eLayerElement_Tile: {
      auto* c = static_cast<CLayerTileElement*>(RoomLayers_NewElement(eLayerElement_Tile));
      *c = *static_cast<const CLayerTileElement*>(from);
      to = c;
      break;
    }
    default:
      return nullptr;
  }
  // The whole-record assignments above also brought the source's links and layer. They are reset
  // here, or the copy would lead into the source room's lists. The id is kept, so the copy answers
  // to the same element id in its own room.
  to->kind = from->kind;
  to->id = from->id;
  // The pointer is shared, not the text duplicated. RoomLayers_CopyRoom redirects it where it
  // pointed at the source layer's own name.
  to->name = from->name;
  to->layer = nullptr;
  to->next = to->previous = nullptr;
  // Old tiles keep the flag set from their blocks above; the other kinds have to go through
  // building in the new room.
  if (from->kind != eLayerElement_OldTiles) to->built = false;
  return to;
}

}  // namespace

// ---- state and pools -------------------------------------------------------------------------

RoomLayerState* RoomLayers_State(CRoomClass* room) {
  // Creates the state on first use, so a call for a room without layers allocates one. The lookups
  // test room->layers themselves and leave such a room as it is.
  if (room == nullptr) return nullptr;
  if (room->layers == nullptr) {
    // Built with placement new in MemAlloc memory, which is why RoomLayers_ClearRoom calls the
    // destructor and MemFree by hand.
    auto* s = new (MemAlloc(sizeof(RoomLayerState))) RoomLayerState();
    s->layerMap.Create(kLayerMapStartSlots);
    s->elementMap.Create(kLayerMapStartSlots);
    s->instanceElementMap.Create(kLayerMapStartSlots);
    room->layers = s;
  }
  return room->layers;
}

void RoomLayers_InitPools() {
  if (!g_PoolsFilled) {
    g_LayerPool.Fill();
    g_BackgroundPool.Fill();
    g_InstancePool.Fill();
    g_OldTilesPool.Fill();
    g_SpritePool.Fill();
    g_TilemapPool.Fill();
    g_ParticlePool.Fill();
    g_TilePool.Fill();
    g_BlockPool.Fill();
    g_PoolsFilled = true;
  }
  // Outside the test above, so a repeated call still drops the script instance and resets the mask
  // while the pools stay as they are.
  Instance_Delete(LayerScriptInstance);
  LayerScriptInstance = nullptr;
  TilemapGlobalMask = 0x7FFFFFFFu;
}

bool RoomLayers_PoolsFilled() { return g_PoolsFilled; }

void RoomLayers_ShutDown() {
  Instance_Delete(LayerScriptInstance);
  LayerScriptInstance = nullptr;
  g_LayerPool.FreeAll();
  g_BackgroundPool.FreeAll();
  g_InstancePool.FreeAll();
  g_OldTilesPool.FreeAll();
  g_SpritePool.FreeAll();
  g_TilemapPool.FreeAll();
  g_ParticlePool.FreeAll();
  g_TilePool.FreeAll();
  g_BlockPool.FreeAll();
  g_PoolsFilled = false;
  // The counters and their flags go back to their starting values along with the pools. A later
  // RoomLayers_InitPools or first use fills the pools again, and ids then count from the
  // beginning.
  LayerIdCounter = 0;
  LayerHighestLoadedId = 0;
  LayerElementIdCounter = 0;
  g_LayerIdsStartedOver = false;
  g_ElementIdsStartedOver = false;
  LayerTargetRoomIndex = -1;
  TilemapGlobalMask = 0x7FFFFFFFu;
}

// Hands out the counter's value and moves it on. Until the counter reaches its end no lookup is
// made; the call that meets 2147483647 sets the flag, and from then on ids in the room's map are
// skipped. With 0 and 1 still in use after the wrap, the loop passes both and returns 2. A null
// room gets an id without the check.
int32_t RoomLayers_NewElementId(CRoomClass* room) {
  RoomLayerState* s = RoomLayers_State(room);
  int32_t id = 0;
  do {
    id = LayerElementIdCounter;
    if (id == INT32_MAX) g_ElementIdsStartedOver = true;
    // Wraps by hand, because adding 1 to 2147483647 would overflow a signed integer.
    LayerElementIdCounter = id < INT32_MAX ? id + 1 : 0;
  } while (g_ElementIdsStartedOver && s != nullptr && s->elementMap.FindIndex(id) >= 0);
  return id;
}

// Picks the pool by kind and stamps the kind on the record. The element has no id and no layer
// yet: the caller sets them through RoomLayers_AddElement or RoomLayers_LinkElement, or gives the
// record back. An unknown kind returns null with nothing taken.
CLayerElementBase* RoomLayers_NewElement(int32_t kind) {
  if (!g_PoolsFilled) RoomLayers_InitPools();
  CLayerElementBase* e = nullptr;
  switch (kind) {
    case eLayerElement_Background: e = g_BackgroundPool.Take(); break;
    case eLayerElement_Instance: e = g_InstancePool.Take(); break;
    case eLayerElement_OldTiles: e = g_OldTilesPool.Take(); break;
    case eLayerElement_Sprite: e = g_SpritePool.Take(); break;
    case eLayerElement_Tilemap: e = g_TilemapPool.Take(); break;
    case eLayerElement_ParticleSystem: e = g_ParticlePool.Take(); break;
    case eLayerElement_Tile: e = g_TilePool.Take(); break;
    default: return nullptr;
  }
  e->kind = kind;
  return e;
}

CLayerParticleElement* RoomLayers_NewParticleElement() {
  return static_cast<CLayerParticleElement*>(RoomLayers_NewElement(eLayerElement_ParticleSystem));
}

// ---- reading a definition's layers -----------------------------------------------------------

const char* RoomLayers_LoadError() { return g_LoadError.c_str(); }

namespace {

// Record sizes in bytes, used for the bounds tests before fields are read. They end right after
// the last fixed field: a background's speed type lies at 0x48, so its record takes 0x4C, and a
// tilemap's cells begin at 0x30.
constexpr uint32_t kLayerCommonSize = 0x24;
constexpr uint32_t kLayerBackgroundSize = 0x4C;
constexpr uint32_t kLayerAssetsSize = 0x2C;
constexpr uint32_t kLayerTilesSize = 0x30;
constexpr uint32_t kLegacyTileRecordSize = 48;
constexpr uint32_t kSpriteRecordSize = 44;

// Reads a definition's layers into `room`. The methods return false at the first fault, which
// stops the reading, and leave its description in `error`. A record's extent is tested before its
// fields are read, so the read methods can take plain offsets.
struct LayerReader {
  CRoomClass* room;
  DataView& view;
  std::string error;

  bool Fail(const std::string& what) {
    // The first message stays, so a more general failure reported later does not hide the cause.
    if (error.empty()) error = what;
    return false;
  }

  // A {count, offsets} list: every offset must hold a whole record. Offsets of 0 are refused.
  bool List(uint32_t listOffset, uint32_t recordSize, const std::string& what, std::vector<uint32_t>* out) {
    out->clear();
    // An offset of 0 for the list itself stands for an empty list; it is the offsets inside the
    // list that may not be 0.
    if (listOffset == 0) return true;
    if (!view.Contains(listOffset, 4)) return Fail(what + " list lies outside the file");
    const uint32_t count = view.U32(listOffset);
    // Widened to 64 bits so a huge count cannot wrap: 0x40000000 entries times 4 would be 0 in 32
    // bits. Passing this test also bounds the reserve below by the size of the file.
    if (!view.Contains(uint64_t{listOffset} + 4, uint64_t{count} * 4)) {
      return Fail(what + " list of " + std::to_string(count) + " entries runs past the file");
    }
    out->reserve(count);
    for (uint32_t k = 0; k < count; ++k) {
      const uint32_t at = view.U32(uint64_t{listOffset} + 4 + uint64_t{k} * 4);
      if (at == 0 || !view.Contains(at, recordSize)) {
        return Fail(what + " " + std::to_string(k) + " lies outside the file");
      }
      out->push_back(at);
    }
    return true;
  }

  // Offset 0 succeeds and leaves the name null. The pointer is stored without a copy, so the text
  // has to outlive the layers and elements that use it.
  bool Text(uint32_t offset, const std::string& what, const char** out) {
    *out = nullptr;
    if (offset == 0) return true;
    *out = view.Text(offset);
    if (*out == nullptr) return Fail(what + " name lies outside the file");
    return true;
  }

  bool Background(CLayer* layer, uint64_t at) {
    auto* e = static_cast<CLayerBackgroundElement*>(RoomLayers_NewElement(eLayerElement_Background));
    auto* p = static_cast<CLayerBackgroundProperties*>(MemAllocClear(sizeof(CLayerBackgroundProperties)));
    new (p) CLayerBackgroundProperties();
    p->visible = view.U32(at + 0x24) != 0;
    p->foreground = view.U32(at + 0x28) != 0;
    p->sprite = view.I32(at + 0x2C);
    p->htiled = view.U32(at + 0x30) != 0;
    p->vtiled = view.U32(at + 0x34) != 0;
    p->stretch = view.U32(at + 0x38) != 0;
    const uint32_t colour = view.U32(at + 0x3C);
    // The scale is not read from the record; a background starts at its natural size.
    p->xscale = 1.0f;
    p->yscale = 1.0f;
    p->blend = colour & 0xFFFFFFu;
    // The top byte of the colour is the alpha and the lower three are the blend colour: 0x80FFFFFF
    // gives blend 0xFFFFFF and alpha 128 / 255, about 0.502.
    p->alpha = static_cast<float>(colour >> 24) / 255.0f;
    p->imageIndex = view.F32(at + 0x40);
    p->imageSpeed = view.F32(at + 0x44);
    p->speedType = view.I32(at + 0x48);
    e->properties = p;
    // Shares the layer's text instead of holding a copy, so it must be cleared or redirected when
    // that text goes.
    e->name = layer->name;
    RoomLayers_AddElement(room, layer, e, false);
    return true;
  }

  bool Instances(CLayer* layer, uint64_t at, const std::string& what) {
    const uint32_t count = view.U32(at + 0x24);
    // Tested before the loop, so a count that is too large creates no elements at all.
    if (!view.Contains(at + 0x28, uint64_t{count} * 4)) {
      return Fail(what + ": " + std::to_string(count) + " instance ids run past the file");
    }
    for (uint32_t k = 0; k < count; ++k) {
      auto* e = static_cast<CLayerInstanceElement*>(RoomLayers_NewElement(eLayerElement_Instance));
      e->instanceId = view.I32(at + 0x28 + uint64_t{k} * 4);
      e->id = RoomLayers_NewElementId(room);
      // Instance elements go to the front one by one, so they stand in reverse of the file: ids 7,
      // 8, 9 end up as 9, 8, 7.
      RoomLayers_LinkElement(room, layer, e, false);
    }
    return true;
  }

  bool Assets(CLayer* layer, uint64_t at, const std::string& what) {
    std::vector<uint32_t> tiles, sprites;
    // Both lists are checked in full before the first element is made.
    if (!List(view.U32(at + 0x24), kLegacyTileRecordSize, what + " tile", &tiles)) return false;
    if (!List(view.U32(at + 0x28), kSpriteRecordSize, what + " sprite", &sprites)) return false;
    for (uint32_t t : tiles) {
      auto* e = static_cast<CLayerTileElement*>(RoomLayers_NewElement(eLayerElement_Tile));
      e->visible = true;
      e->x = static_cast<float>(view.I32(t + 0x00));
      e->y = static_cast<float>(view.I32(t + 0x04));
      e->sprite = view.I32(t + 0x08);
      e->left = view.I32(t + 0x0C);
      e->top = view.I32(t + 0x10);
      e->width = view.I32(t + 0x14);
      e->height = view.I32(t + 0x18);
      e->xscale = view.F32(t + 0x24);
      e->yscale = view.F32(t + 0x28);
      const uint32_t colour = view.U32(t + 0x2C);
      e->blend = colour & 0xFFFFFFu;
      e->alpha = static_cast<float>(colour >> 24) / 255.0f;
      e->unused = 0;
      RoomLayers_AddElement(room, layer, e, false);
    }
    for (size_t k = 0; k < sprites.size(); ++k) {
      const uint32_t s = sprites[k];
      const char* name = nullptr;
      if (!Text(view.U32(s), what + " sprite " + std::to_string(k), &name)) return false;
      auto* e = static_cast<CLayerSpriteElement*>(RoomLayers_NewElement(eLayerElement_Sprite));
      e->name = name;
      e->sprite = view.I32(s + 0x04);
      e->x = static_cast<float>(view.I32(s + 0x08));
      e->y = static_cast<float>(view.I32(s + 0x0C));
      e->xscale = view.F32(s + 0x10);
      e->yscale = view.F32(s + 0x14);
      const uint32_t colour = view.U32(s + 0x18);
      e->blend = colour & 0xFFFFFFu;
      e->alpha = static_cast<float>(colour >> 24) / 255.0f;
      e->imageSpeed = view.F32(s + 0x1C);
      e->speedType = view.I32(s + 0x20);
      e->imageIndex = view.F32(s + 0x24);
      e->angle = view.F32(s + 0x28);
      e->id = RoomLayers_NewElementId(room);
      // No attached instance leads this layer yet, so the sprite goes to the front. Later sprites
      // therefore stand before earlier ones, and the sprites before the tiles.
      RoomLayers_LinkElement(room, layer, e, false);
    }
    return true;
  }

  bool Tiles(CLayer* layer, uint64_t at, const std::string& what) {
    const int32_t tileset = view.I32(at + 0x24);
    const int32_t w = view.I32(at + 0x28);
    const int32_t h = view.I32(at + 0x2C);
    // Has to come before the casts to unsigned below, which would turn a side of -1 into
    // 4294967295.
    if (w < 0 || h < 0) {
      return Fail(what + ": tilemap of " + std::to_string(w) + " x " + std::to_string(h) + " cells");
    }
    // Two sides of at most 2147483647 multiply to less than 2 to the 62nd, so even the byte count,
    // four times that, fits in 64 bits. A 40 x 30 map has 1200 cells and takes 4800 bytes.
    const uint64_t words = uint64_t{static_cast<uint32_t>(w)} * uint64_t{static_cast<uint32_t>(h)};
    if (!view.Contains(at + 0x30, words * 4)) {
      return Fail(what + ": " + std::to_string(w) + " x " + std::to_string(h) + " tilemap cells run past the file");
    }
    auto* e = static_cast<CLayerTilemapElement*>(RoomLayers_NewElement(eLayerElement_Tilemap));
    e->tileset = tileset;
    e->width = w;
    e->height = h;
    e->name = layer->name;
    // A grid with a side of 0 still has its place in the image: only a map without cells is
    // corrupted, and an empty one must answer as empty.
    const uint8_t* bytes = view.Image() + at + 0x30;
    // The cells are read as 32-bit words, which need an aligned address. When the record's
    // position does not give one, they are copied into a buffer the element owns.
    if (reinterpret_cast<uintptr_t>(bytes) % alignof(uint32_t) == 0) {
      // Used in place: the image is writable memory owned by the loader.
      e->cells = reinterpret_cast<uint32_t*>(const_cast<uint8_t*>(bytes));
    } else {
      e->cells = static_cast<uint32_t*>(MemAlloc(static_cast<size_t>(words > 0 ? words : 1) * 4));
      if (words > 0) std::memcpy(e->cells, bytes, static_cast<size_t>(words) * 4);
      e->cellsOwned = true;
    }
    RoomLayers_AddElement(room, layer, e, false);
    return true;
  }

  bool Layer(uint32_t at, size_t k) {
    const std::string what = "layer " + std::to_string(k);
    // The common part is tested first because the kind, which decides the full size, is read out
    // of it.
    if (!view.Contains(at, kLayerCommonSize)) return Fail(what + " lies outside the file");
    const int32_t kind = view.I32(uint64_t{at} + 0x08);
    uint32_t needed = kLayerCommonSize;
    if (kind == 1) needed = kLayerBackgroundSize;
    // Just the count of the instance list; the ids behind it are tested in Instances once the
    // count is known.
    if (kind == 2) needed = kLayerCommonSize + 4;
    if (kind == 3) needed = kLayerAssetsSize;
    if (kind == 4) needed = kLayerTilesSize;
    if (!view.Contains(at, needed)) return Fail(what + " lies outside the file");
    const char* name = nullptr;
    if (!Text(view.U32(at), what, &name)) return false;
    const int32_t id = view.I32(uint64_t{at} + 0x04);
    // Found by id: a layer hidden behind another of its id would hold instances no removal finds.
    if (RoomLayers_FindLayerById(room, id) != nullptr) {
      return Fail(what + ": id " + std::to_string(id) + " is an earlier layer's");
    }

    CLayer* layer = TakeLayer();
    layer->name = name;
    layer->id = id;
    layer->depth = view.I32(uint64_t{at} + 0x0C);
    layer->x = view.F32(uint64_t{at} + 0x10);
    layer->y = view.F32(uint64_t{at} + 0x14);
    layer->hspeed = view.F32(uint64_t{at} + 0x18);
    layer->vspeed = view.F32(uint64_t{at} + 0x1C);
    layer->visible = view.U32(uint64_t{at} + 0x20) != 0;
    // Entered first so a failure part-way still leaves every element reachable for the teardown.
    RoomLayers_InsertLayer(room, layer);
    if (layer->id > LayerHighestLoadedId) LayerHighestLoadedId = layer->id;
    switch (kind) {
      case 1: return Background(layer, at);
      case 2: return Instances(layer, at, what);
      case 3: return Assets(layer, at, what);
      case 4: return Tiles(layer, at, what);
      // A kind without a reader of its own is accepted as a layer with no elements.
      default: return true;
    }
  }
};

}  // namespace

// Stops at the first failure and leaves its text for RoomLayers_LoadError, which is empty after a
// success. After a failure the room keeps the layers read so far; RoomLayers_ClearRoom takes them
// off again.
bool RoomLayers_LoadFromChunk(CRoomClass* room, DataView& view, uint32_t listOffset) {
  g_LoadError.clear();
  if (room == nullptr) return false;
  if (!g_PoolsFilled) RoomLayers_InitPools();
  RoomLayers_State(room);
  LayerReader reader{room, view, {}};
  std::vector<uint32_t> layers;
  bool ok = reader.List(listOffset, kLayerCommonSize, "layer", &layers);
  for (size_t k = 0; ok && k < layers.size(); ++k) ok = reader.Layer(layers[k], k);
  // A failure recorded by the view itself fails the load even when the layers reported success.
  if (ok && view.Failed()) ok = reader.Fail("layer records lie outside the file");
  if (!ok) g_LoadError = reader.error;
  return ok;
}

// ---- layers -----------------------------------------------------------------------------------

void RoomLayers_InsertLayer(CRoomClass* room, CLayer* layer) {
  // The list runs from the lowest depth to the highest, and a new layer goes behind those of its
  // own depth: with 0, 100, 100, 200, another 100 lands right before 200.
  RoomLayerState* s = RoomLayers_State(room);
  if (s == nullptr || layer == nullptr) return;
  CLayer* before = s->first;
  while (before != nullptr && before->depth <= layer->depth) before = before->next;
  // With no deeper layer the new one goes to the end. When the first layer is already deeper, its
  // `previous` is null and the new layer becomes the first.
  InsertLayerAfter(s, before != nullptr ? before->previous : s->last, layer);
  s->layerMap.Insert(layer->id, layer);
}

CLayer* RoomLayers_CreateLayer(CRoomClass* room, int32_t depth, const char* name) {
  if (room == nullptr) return nullptr;
  CLayer* layer = TakeLayer();
  // Id and depth have to be set before RoomLayers_InsertLayer, which sorts by the one and enters
  // the layer in the map under the other.
  NewLayerId(room, layer);
  layer->depth = depth;
  RoomLayers_SetLayerName(layer, name);
  RoomLayers_InsertLayer(room, layer);
  return layer;
}

// Brings a layer in under an id that is already known. The id must be free in this room, since the
// map finds one layer per id and this function does not look for another holder.
CLayer* RoomLayers_CreateLayerWithId(CRoomClass* room, int32_t id, int32_t depth, const char* name) {
  if (room == nullptr) return nullptr;
  CLayer* layer = TakeLayer();
  layer->id = id;
  // Ids are never reused: the counter moves past every id that comes back.
  if (id > LayerIdCounter) LayerIdCounter = id;
  layer->depth = depth;
  RoomLayers_SetLayerName(layer, name);
  RoomLayers_InsertLayer(room, layer);
  return layer;
}

CLayer* RoomLayers_CreateAutomaticLayer(CRoomClass* room, int32_t depth) {
  CLayer* layer = RoomLayers_CreateLayer(room, depth, nullptr);
  // Marks a layer that may be destroyed once it is empty and may be merged into another automatic
  // one. RoomLayers_PlaceInstance shares such layers between instances of the same depth.
  if (layer != nullptr) layer->automatic = true;
  return layer;
}

void RoomLayers_SetLayerName(CLayer* layer, const char* text) {
  if (layer == nullptr) return;
  // The old name is freed before the new one is copied, so `text` must not point at the layer's
  // own current name. A null text leaves the layer nameless.
  FreeLayerName(layer);
  if (text != nullptr) {
    layer->name = CopyText(text);
    layer->nameOwned = true;
  }
}

// Relinks the layer where its new depth belongs. With `merge`, an automatic layer moving to a
// higher depth can dissolve into another automatic layer already there; it then goes back to its
// pool, and the caller's pointer is dead.
void RoomLayers_SetLayerDepth(CRoomClass* room, CLayer* layer, int32_t depth, bool merge) {
  RoomLayerState* s = RoomLayers_State(room);
  if (s == nullptr || layer == nullptr || layer->depth == depth) return;
  const int32_t old = layer->depth;
  layer->depth = depth;
  if (depth < old) {
    CLayer* lower = layer->previous;
    while (lower != nullptr && lower->depth >= depth) lower = lower->previous;
    // `lower` is the nearest earlier layer with a smaller depth; if it is the direct neighbour,
    // the order already holds. Null puts the layer in front. Moving the last of 0, 50, 100 to 50
    // places it right behind 0, before the layer that had 50 already.
    if (lower != nullptr && layer->previous == lower) return;
    UnlinkLayer(s, layer);
    InsertLayerAfter(s, lower, layer);
    return;
  }
  // Towards higher depths the walk passes layers of equal depth, so without a merge the layer
  // lands behind them.
  for (CLayer* other = layer->next; other != nullptr; other = other->next) {
    if (other->depth > depth) {
      if (layer->next == other) return;
      UnlinkLayer(s, layer);
      InsertLayerAfter(s, other->previous, layer);
      return;
    }
    if (other->depth == depth && merge && other->automatic && layer->automatic) {
      // The elements of active instances that join it go to the front, where a layer keeps them:
      // appended after a particle system there, the walks of the draw events would not reach them.
      std::vector<CLayerElementBase*> active;
      for (CLayerElementBase* e = layer->elements.first; e != nullptr; e = e->next) {
        e->layer = other;
        if (e->kind == eLayerElement_Instance) {
          CInstance* i = static_cast<CLayerInstanceElement*>(e)->instance;
          if (i != nullptr) i->layer = other->id;
          if (i != nullptr && !i->HasFlag(INSTANCE_DEACTIVATED)) active.push_back(e);
        }
      }
      LayerElementList& to = other->elements;
      LayerElementList& from = layer->elements;
      // The whole chain is spliced on in one step. The elements keep their ids and addresses, so
      // the element maps need no change; the layer pointers and the instances' layer ids were
      // corrected in the loop above.
      if (from.first != nullptr) {
        from.first->previous = to.last;
        if (to.last != nullptr) to.last->next = from.first; else to.first = from.first;
        to.last = from.last;
        to.count += from.count;
      }
      // Emptied so the record given back below no longer refers to elements that now belong to the
      // other layer.
      from = LayerElementList{};
      RoomLayers_MoveDeactivatedToEnd(other);
      // Taken backwards, each one to the very front, which keeps their order: for A, B, first B
      // goes to the front and then A before it.
      for (auto e = active.rbegin(); e != active.rend(); ++e) {
        UnlinkElement(other, *e);
        InsertElementAfter(other, nullptr, *e);
      }
      UnlinkLayer(s, layer);
      auto* entry = s->layerMap.FindEntry(layer->id);
      if (entry != nullptr && entry->value == layer) s->layerMap.Remove(layer->id);
      GiveRoomLayer(s, layer);
      return;
    }
  }
  // No deeper layer follows, so the layer becomes the last one.
  UnlinkLayer(s, layer);
  InsertLayerAfter(s, s->last, layer);
}

CLayer* RoomLayers_FindLayerById(CRoomClass* room, int32_t id) {
  if (room == nullptr || room->layers == nullptr) return nullptr;
  auto* entry = room->layers->layerMap.FindEntry(id);
  return entry != nullptr ? entry->value : nullptr;
}

// Names need not be unique; the match with the lowest depth wins, as the list is sorted. Case of
// ASCII letters is ignored and nameless layers are skipped.
CLayer* RoomLayers_FindLayerByName(CRoomClass* room, const char* name) {
  if (room == nullptr || room->layers == nullptr || name == nullptr) return nullptr;
  for (CLayer* l = room->layers->first; l != nullptr; l = l->next) {
    if (l->name != nullptr && AsciiEqualNoCase(l->name, name)) return l;
  }
  return nullptr;
}

CLayer* RoomLayers_FindLayerAtDepth(CRoomClass* room, int32_t depth, bool automaticOnly) {
  if (room == nullptr || room->layers == nullptr) return nullptr;
  for (CLayer* l = room->layers->first; l != nullptr; l = l->next) {
    // The list is sorted by depth, so no later layer can match.
    if (l->depth > depth) break;
    if (l->depth == depth && (!automaticOnly || l->automatic)) return l;
  }
  return nullptr;
}

CRoomClass* RoomLayers_GetTargetRoom() {
  if (LayerTargetRoomIndex == -1) return CurrentRoom;
  CRoomClass* room = Room_Get(LayerTargetRoomIndex);
  return room != nullptr ? room : CurrentRoom;
}

// ---- elements ---------------------------------------------------------------------------------

void RoomLayers_LinkElement(CRoomClass* room, CLayer* layer, CLayerElementBase* element, bool atTail) {
  // Places the element, sets its layer and enters it in the maps. Its id and, for an instance
  // element, its instanceId are the map keys and must be set before; the element must not stand on
  // a list any more.
  RoomLayerState* s = RoomLayers_State(room);
  if (s == nullptr || layer == nullptr || element == nullptr) return;
  if (atTail) {
    AppendElement(layer, element);
  } else if (element->kind == eLayerElement_Instance) {
    InsertElementAfter(layer, nullptr, element);
  } else {
    // Behind the last active instance of the leading instance elements. One deactivated since the
    // room last updated its lists still stands among them until that update moves it to the end;
    // stopping there would leave the active instances after it behind this element for good.
    CLayerElementBase* after = nullptr;
    for (CLayerElementBase* e = layer->elements.first; e != nullptr && e->kind == eLayerElement_Instance; e = e->next) {
      const CInstance* i = static_cast<CLayerInstanceElement*>(e)->instance;
      // An element without an attached instance ends the leading run. On a layer not yet built,
      // the new element thus goes to the front.
      if (i == nullptr) break;
      if (!i->HasFlag(INSTANCE_DEACTIVATED)) after = e;
    }
    // For active A, deactivated D, active B and sprite S, the new element goes behind B: A, D, B,
    // new, S.
    InsertElementAfter(layer, after, element);
  }
  element->layer = layer;
  s->elementMap.Insert(element->id, element);
  if (element->kind == eLayerElement_Instance) {
    auto* ie = static_cast<CLayerInstanceElement*>(element);
    s->instanceElementMap.Insert(ie->instanceId, ie);
  }
}

int32_t RoomLayers_AddElement(CRoomClass* room, CLayer* layer, CLayerElementBase* element, bool buildNow) {
  if (room == nullptr || layer == nullptr || element == nullptr) return -1;
  // The element gets a new id here, whatever it carried before. Code that must keep an id, such as
  // RoomLayers_CopyRoom, calls RoomLayers_LinkElement instead.
  element->id = RoomLayers_NewElementId(room);
  RoomLayers_LinkElement(room, layer, element, false);
  if (buildNow) RoomLayers_BuildElement(room, layer, element);
  return element->id;
}

int32_t RoomLayers_AddElementAtDepth(CRoomClass* room, int32_t depth, CLayerElementBase* element, bool buildNow,
                                     bool automatic) {
  if (room == nullptr || element == nullptr) return -1;
  // `automatic` decides both which layers match and whether a missing one is created. When it is
  // false, any layer of that depth will do, and without one the result is -1 and the element stays
  // with the caller.
  CLayer* layer = RoomLayers_FindLayerAtDepth(room, depth, automatic);
  if (layer == nullptr) {
    if (!automatic) return -1;
    layer = RoomLayers_CreateAutomaticLayer(room, depth);
  }
  return RoomLayers_AddElement(room, layer, element, buildNow);
}

void RoomLayers_BuildInstanceElement(CRoomClass* room, CLayer* layer, CLayerInstanceElement* element) {
  RoomLayerState* s = RoomLayers_State(room);
  if (s == nullptr || layer == nullptr || element == nullptr) return;
  CInstance* instance = InstanceIdMap_Find(element->instanceId);
  // The element stays unbuilt when no instance has its id, so a later build can try again.
  if (instance == nullptr) return;
  // The instance may still hang on another element, even one of this same layer. That element is
  // taken out first, so a single element holds the instance.
  if (instance->HasFlag(INSTANCE_ON_LAYER)) {
    CLayer* other = RoomLayers_FindLayerById(room, instance->layer);
    if (other != nullptr) {
      for (CLayerElementBase* e = other->elements.first; e != nullptr; e = e->next) {
        if (e == element || e->kind != eLayerElement_Instance) continue;
        auto* held = static_cast<CLayerInstanceElement*>(e);
        if (held->instance != instance) continue;
        UnlinkElement(other, e);
        RemoveElementEntry(s, e);
        RemoveInstanceElementEntry(s, held);
        held->instance = nullptr;
        GiveElement(e);
        break;
      }
    }
  }
  element->instance = instance;
  instance->instanceFlags |= INSTANCE_ON_LAYER;
  // Unlike RoomLayers_AddInstanceToLayer, this leaves the instance's depth as it is.
  instance->layer = layer->id;
  element->built = true;
  // The map must name the element that now holds the instance.
  s->instanceElementMap.Insert(element->instanceId, element);
}

void RoomLayers_BuildElement(CRoomClass* room, CLayer* layer, CLayerElementBase* element) {
  if (room == nullptr || layer == nullptr || element == nullptr || element->built) return;
  if (element->kind == eLayerElement_Instance) {
    RoomLayers_BuildInstanceElement(room, layer, static_cast<CLayerInstanceElement*>(element));
    // Returns without setting `built`: the instance version sets it itself once it has found the
    // instance.
    return;
  }
  if (element->kind == eLayerElement_OldTiles) BuildBlocks(static_cast<CLayerOldTilemapElement*>(element));
  element->built = true;
}

// Works in three passes: build the elements, place the instances that no element took, then put
// the elements of each layer in order. The order has to come last, since it depends on which
// elements hold an instance and whether that one is active.
void RoomLayers_BuildRoom(CRoomClass* room) {
  if (room == nullptr || !SecondGeneration()) return;
  RoomLayerState* s = RoomLayers_State(room);
  for (CLayer* l = s->first; l != nullptr; l = l->next) {
    for (CLayerElementBase* e = l->elements.first; e != nullptr; e = e->next) {
      // Building an instance element may take another element out; this one stays linked.
      if (!e->built) RoomLayers_BuildElement(room, l, e);
    }
  }
  // Every instance that no element took gets a layer by its id or depth. The ids are gathered
  // first: placing never changes the id map, but the walk should not depend on that.
  std::vector<int32_t> ids;
  if (InstanceIdMap.buckets != nullptr) {
    // `mask` is the index of the last bucket, hence the comparison with <=.
    for (int32_t b = 0; b <= InstanceIdMap.mask; ++b) {
      for (IdHashNode* n = InstanceIdMap.buckets[b].head; n != nullptr; n = n->next) ids.push_back(n->key);
    }
  }
  for (int32_t id : ids) {
    // The map itself, not the id lookup: that one never finds a negative id, which a room record
    // or a save may still give an instance, and that instance would stand on no layer.
    auto* instance = static_cast<CInstance*>(static_cast<TBObjectBase*>(InstanceIdMap.Find(id)));
    if (instance != nullptr) RoomLayers_PlaceInstance(room, instance);
  }
  for (CLayer* l = s->first; l != nullptr; l = l->next) {
    MoveActiveToFront(l);
    RoomLayers_MoveDeactivatedToEnd(l);
  }
}

// Undoes building but keeps the layers and elements, so RoomLayers_BuildRoom can run on the room
// again. The instances drop their flag and layer id and live on.
void RoomLayers_TearDownRoom(CRoomClass* room) {
  if (room != nullptr && room->layers != nullptr) {
    for (CLayer* l = room->layers->first; l != nullptr; l = l->next) {
      for (CLayerElementBase* e = l->elements.first; e != nullptr; e = e->next) UnbuildElement(e);
    }
  }
  Instance_Delete(LayerScriptInstance);
  LayerScriptInstance = nullptr;
}

void RoomLayers_ClearRoom(CRoomClass* room) {
  if (room == nullptr || room->layers == nullptr) return;
  RoomLayerState* s = room->layers;
  while (CLayer* l = s->first) {
    // Makes RoomLayers_DestroyLayer return at once for this layer, so it cannot be given back
    // twice.
    l->beingDestroyed = true;
    while (CLayerElementBase* e = l->elements.first) RoomLayers_RemoveElement(room, l, e, false);
    UnlinkLayer(s, l);
    // The walk that GiveRoomLayer makes over the element names is not needed: the remaining
    // elements go in this same loop, and removing them does not read their names.
    GiveLayer(l);
  }
  // The maps go after the loop, because removing an element looks up its entries in them.
  s->layerMap.Destroy();
  s->elementMap.Destroy();
  s->instanceElementMap.Destroy();
  s->~RoomLayerState();
  MemFree(s);
  room->layers = nullptr;
}

void RoomLayers_CopyRoom(CRoomClass* room, CRoomClass* source) {
  if (room == nullptr || source == nullptr || room == source) return;
  // The room's own layers go first, so a source without layers leaves the copy with an empty
  // state.
  RoomLayers_ClearRoom(room);
  RoomLayerState* s = RoomLayers_State(room);
  if (source->layers == nullptr) return;
  for (const CLayer* from = source->layers->first; from != nullptr; from = from->next) {
    CLayer* layer = TakeLayer();
    layer->id = from->id;
    layer->depth = from->depth;
    layer->x = from->x;
    layer->y = from->y;
    layer->hspeed = from->hspeed;
    layer->vspeed = from->vspeed;
    layer->visible = from->visible;
    layer->beginScript = from->beginScript;
    layer->endScript = from->endScript;
    layer->shader = from->shader;
    if (layer->HasScripts()) LayerScript_Instance();
    if (from->nameOwned) {
      // The source frees its own text when it goes, so the copy needs one of its own. A borrowed
      // name is shared instead.
      layer->name = CopyText(from->name);
      layer->nameOwned = true;
    } else {
      layer->name = from->name;
    }
    for (const CLayerElementBase* e = from->elements.first; e != nullptr; e = e->next) {
      CLayerElementBase* copy = CopyElement(e);
      if (copy == nullptr) continue;
      // Element names that pointed at the source layer's own (owned) name follow the copy's.
      if (from->nameOwned && e->name == from->name) copy->name = layer->name;
      // The copies hold no instances yet, so each goes to the front and the layer ends up in
      // reverse order: A, B, C becomes C, B, A.
      RoomLayers_LinkElement(room, layer, copy, false);
    }
    // The source's list is sorted already, so appending keeps both the depth order and the order
    // among layers of equal depth.
    InsertLayerAfter(s, s->last, layer);
    s->layerMap.Insert(layer->id, layer);
  }
}

CLayerElementBase* RoomLayers_FindElement(CRoomClass* room, int32_t elementId, CLayer** layerOut) {
  // Cleared first, so a failed lookup leaves null and not the layer of an earlier call.
  if (layerOut != nullptr) *layerOut = nullptr;
  if (room == nullptr || room->layers == nullptr) return nullptr;
  RoomLayerState* s = room->layers;
  CLayerElementBase* e = nullptr;
  // Repeated lookups of one id are answered without the map. This holds because an element leaving
  // the map is dropped from the cache too.
  if (s->elementCache != nullptr && s->elementCache->id == elementId) {
    e = s->elementCache;
  } else {
    auto* entry = s->elementMap.FindEntry(elementId);
    if (entry == nullptr) return nullptr;
    e = entry->value;
    s->elementCache = e;
  }
  if (layerOut != nullptr) *layerOut = e->layer;
  return e;
}

// Walks this layer instead of asking the room's map, so an element standing on another layer is
// not found.
CLayerElementBase* RoomLayers_FindElementInLayer(CLayer* layer, int32_t elementId) {
  if (layer == nullptr) return nullptr;
  for (CLayerElementBase* e = layer->elements.first; e != nullptr; e = e->next) {
    if (e->id == elementId) return e;
  }
  return nullptr;
}

CLayerElementBase* RoomLayers_FindElementByName(CLayer* layer, const char* name) {
  if (layer == nullptr || name == nullptr) return nullptr;
  // The first match in list order wins, which changes when elements are reordered; nameless
  // elements are skipped.
  for (CLayerElementBase* e = layer->elements.first; e != nullptr; e = e->next) {
    if (e->name != nullptr && AsciiEqualNoCase(e->name, name)) return e;
  }
  return nullptr;
}

// Goes by the element's layer, not the instance's own record, so it also answers for elements
// whose instance is not attached. -1 means no element names the id.
int32_t RoomLayers_LayerIdOfInstance(CRoomClass* room, int32_t instanceId) {
  if (room == nullptr || room->layers == nullptr) return -1;
  auto* entry = room->layers->instanceElementMap.FindEntry(instanceId);
  if (entry == nullptr || entry->value->layer == nullptr) return -1;
  return entry->value->layer->id;
}

// ---- instances on layers ---------------------------------------------------------------------

void RoomLayers_PlaceInstance(CRoomClass* room, CInstance* instance) {
  if (room == nullptr || instance == nullptr || !SecondGeneration()) return;
  if (instance->HasFlag(INSTANCE_ON_LAYER)) return;
  // The layer id the instance carries comes first. If it is -1 or the room has no such layer, the
  // depth decides.
  CLayer* layer = instance->layer != -1 ? RoomLayers_FindLayerById(room, instance->layer) : nullptr;
  if (layer == nullptr) {
    const int32_t depth = DepthToInt(instance->depth);
    // A depth of 99.7 becomes 99: the instance joins an automatic layer at 99, or a new one is
    // made there. A layer of that depth that is not automatic is passed over.
    layer = RoomLayers_FindLayerAtDepth(room, depth, true);
    if (layer == nullptr) layer = RoomLayers_CreateAutomaticLayer(room, depth);
  }
  RoomLayers_AddInstanceToLayer(room, layer, instance);
}

// Reuses an element that already names this instance's id, as a definition's elements do before
// building, and makes a new one when there is none. Afterwards the flag, the layer id and the
// element agree. An instance already flagged as on a layer is left alone.
void RoomLayers_AddInstanceToLayer(CRoomClass* room, CLayer* layer, CInstance* instance) {
  RoomLayerState* s = RoomLayers_State(room);
  if (s == nullptr || layer == nullptr || instance == nullptr) return;
  if (instance->HasFlag(INSTANCE_ON_LAYER)) return;
  auto* entry = s->instanceElementMap.FindEntry(instance->id);
  CLayerInstanceElement* element = entry != nullptr ? entry->value : nullptr;
  if (element != nullptr && element->instance != nullptr) {
    DebugConsole->Output("Attempting to add instance %d multiple times to a layer\n", instance->id);
    return;
  }
  const bool deactivated = instance->HasFlag(INSTANCE_DEACTIVATED);
  if (element != nullptr && element->layer != layer && element->layer != nullptr) {
    // An unattached element for this id on another layer: it joins the layer the instance is put
    // on, so the instance's layer id and its element never disagree.
    UnlinkElement(element->layer, element);
    element->instance = instance;
    RoomLayers_LinkElement(room, layer, element, deactivated);
  } else if (element != nullptr) {
    element->instance = instance;
  }
  // Noted now, since `element` is set in either case further down. A new element is linked at the
  // place its state calls for; a reused one is linked already and moves just when its instance is
  // deactivated.
  const bool reused = element != nullptr;
  if (element == nullptr) {
    element = static_cast<CLayerInstanceElement*>(RoomLayers_NewElement(eLayerElement_Instance));
    element->id = RoomLayers_NewElementId(room);
    element->instanceId = instance->id;
    element->instance = instance;
  }
  instance->instanceFlags |= INSTANCE_ON_LAYER;
  instance->layer = layer->id;
  // The instance takes over the layer's depth: one that came with 99.7 to a layer at 99 now has
  // 99.
  instance->depth = static_cast<float>(layer->depth);
  element->built = true;
  if (!reused) {
    RoomLayers_LinkElement(room, layer, element, deactivated);
  } else if (deactivated) {
    RoomLayers_RepositionInstanceElement(room, instance);
  }
}

// Works from the id alone and does not touch the instance itself.
// RoomLayers_RemoveInstanceFromLayer clears the instance's flag and layer id before it calls this.
void RoomLayers_RemoveInstanceIdFromLayer(CRoomClass* room, CLayer* layer, int32_t instanceId) {
  if (room == nullptr || room->layers == nullptr || layer == nullptr) return;
  RoomLayerState* s = room->layers;
  auto* entry = s->instanceElementMap.FindEntry(instanceId);
  if (entry == nullptr) return;
  CLayerInstanceElement* element = entry->value;
  if (element->layer != layer) {
    DebugConsole->Output("Layer system integrity compromised, instance %d not on layer %d\n", instanceId, layer->id);
    return;
  }
  RemoveElementEntry(s, element);
  s->instanceElementMap.Remove(instanceId);
  UnlinkElement(layer, element);
  element->instance = nullptr;
  GiveElement(element);
  // An automatic layer goes with its last element, so `layer` may be dead once this returns.
  if (layer->automatic && layer->elements.count == 0) RoomLayers_DestroyLayer(room, layer->id, false);
}

void RoomLayers_RemoveInstanceFromLayer(CRoomClass* room, CLayer* layer, CInstance* instance) {
  if (room == nullptr || layer == nullptr || instance == nullptr || !instance->HasFlag(INSTANCE_ON_LAYER)) return;
  RoomLayerState* s = RoomLayers_State(room);
  auto* entry = s->instanceElementMap.FindEntry(instance->id);
  if (entry == nullptr) {
    // No element holds it: only the instance's own record of a layer is left to clear.
    instance->instanceFlags &= ~INSTANCE_ON_LAYER;
    instance->layer = -1;
    return;
  }
  if (entry->value->layer != layer) {
    DebugConsole->Output("Layer system integrity compromised, instance %d not on layer %d\n", instance->id, layer->id);
    return;
  }
  // The instance is cleared before the call below, which gives its element back and may destroy
  // the layer; neither is used after it.
  instance->instanceFlags &= ~INSTANCE_ON_LAYER;
  instance->layer = -1;
  RoomLayers_RemoveInstanceIdFromLayer(room, layer, instance->id);
}

// Finds the layer by the id the instance carries. When the room has no such layer, the instance's
// own record is cleared and the element map stays untouched.
void RoomLayers_RemoveInstance(CRoomClass* room, CInstance* instance) {
  if (room == nullptr || instance == nullptr || !instance->HasFlag(INSTANCE_ON_LAYER)) return;
  CLayer* layer = RoomLayers_FindLayerById(room, instance->layer);
  if (layer != nullptr) {
    RoomLayers_RemoveInstanceFromLayer(room, layer, instance);
    return;
  }
  instance->layer = -1;
  instance->instanceFlags &= ~INSTANCE_ON_LAYER;
}

void RoomLayers_MoveInstanceToLayer(CRoomClass* room, CInstance* instance, int32_t layerId) {
  if (room == nullptr || instance == nullptr) return;
  CLayer* current = instance->HasFlag(INSTANCE_ON_LAYER) && instance->layer == layerId
                        ? RoomLayers_FindLayerById(room, layerId)
                        : nullptr;
  if (current != nullptr) {
    // Already there: only put back in place as adding it again would. Taking it off first could
    // destroy an automatic layer it stands on alone.
    instance->depth = static_cast<float>(current->depth);
    RoomLayers_RepositionInstanceElement(room, instance);
    return;
  }
  RoomLayers_RemoveInstance(room, instance);
  // Set after the removal, which resets the layer to -1. The id is kept even when the room has no
  // such layer, and RoomLayers_PlaceInstance tries it before the depth.
  instance->layer = layerId;
  // Looked up after the removal, which may have destroyed a layer.
  if (CLayer* layer = RoomLayers_FindLayerById(room, layerId)) RoomLayers_AddInstanceToLayer(room, layer, instance);
}

void RoomLayers_ApplyDepthChange(CRoomClass* room, CInstance* instance) {
  if (room == nullptr || instance == nullptr) return;
  CLayer* layer = RoomLayers_FindLayerById(room, instance->layer);
  if (layer == nullptr) return;
  const int32_t depth = DepthToInt(instance->depth);
  // Compared as whole numbers: a depth of 100.6 on a layer at 100 is no change.
  if (layer->depth == depth) return;
  const double difference = static_cast<double>(instance->depth) - static_cast<double>(layer->depth);
  // For a small step of an instance alone on an automatic layer, the layer moves instead. From 100
  // to 110 the difference is 10, so the layer gets depth 110 or merges into an automatic one
  // there. From 100 to 130 the instance is taken off and placed anew.
  if (std::fabs(difference) < 20.0 && layer->automatic && layer->elements.count == 1) {
    const CLayerElementBase* only = layer->elements.first;
    if (only->kind == eLayerElement_Instance && static_cast<const CLayerInstanceElement*>(only)->instance == instance) {
      RoomLayers_SetLayerDepth(room, layer, depth, true);
    }
    return;
  }
  RoomLayers_RemoveInstance(room, instance);
  // Without a layer id RoomLayers_PlaceInstance goes by the depth; a leftover id would put the
  // instance back on its old layer.
  instance->layer = -1;
  RoomLayers_PlaceInstance(room, instance);
}

void RoomLayers_RepositionInstanceElement(CRoomClass* room, CInstance* instance) {
  if (room == nullptr || room->layers == nullptr || instance == nullptr || !SecondGeneration()) return;
  if (!instance->HasFlag(INSTANCE_ON_LAYER)) return;
  auto* entry = room->layers->instanceElementMap.FindEntry(instance->id);
  if (entry == nullptr || entry->value->layer == nullptr) return;
  CLayerInstanceElement* element = entry->value;
  CLayer* layer = element->layer;
  // The element is relinked within its own layer, so its layer pointer and the maps need no
  // change.
  UnlinkElement(layer, element);
  if (instance->HasFlag(INSTANCE_DEACTIVATED)) {
    AppendElement(layer, element);
  } else {
    InsertElementAfter(layer, nullptr, element);
  }
}

void RoomLayers_MoveDeactivatedToEnd(CLayer* layer) {
  if (layer == nullptr) return;
  // Each element is visited once: the walk starts from the last and moves only backwards.
  CLayerElementBase* e = layer->elements.last;
  const int32_t visits = layer->elements.count;
  for (int32_t n = 0; e != nullptr && n < visits; ++n) {
    // Saved before the element is appended, which would change its `previous`.
    CLayerElementBase* before = e->previous;
    if (InstanceDeactivated(e)) {
      UnlinkElement(layer, e);
      AppendElement(layer, e);
    }
    e = before;
  }
}

// Sorts the whole layer in one go and, unlike RoomLayers_MoveDeactivatedToEnd, keeps the order
// inside each group: D1, S, A, D2, B becomes A, B, S, D1, D2.
void RoomLayers_PutInstancesInOrder(CLayer* layer) {
  if (layer == nullptr || layer->elements.count < 2) return;
  // 0: an active instance's element, 1: any other, 2: a deactivated instance's.
  const auto group = [](const CLayerElementBase* e) {
    if (InstanceDeactivated(e)) return 2;
    const bool active = e->kind == eLayerElement_Instance && static_cast<const CLayerInstanceElement*>(e)->instance != nullptr;
    return active ? 0 : 1;
  };
  // Mostly in order already: then the layer is only read.
  bool ordered = true;
  int reached = 0;
  for (const CLayerElementBase* e = layer->elements.first; e != nullptr && ordered; e = e->next) {
    const int g = group(e);
    // The group number may not fall along the list: 0, 0, 1, 2 is in order, while 0, 1, 0 ends the
    // loop at the last element.
    ordered = g >= reached;
    reached = g;
  }
  if (ordered) return;
  std::vector<CLayerElementBase*> order;
  order.reserve(static_cast<size_t>(layer->elements.count));
  for (CLayerElementBase* e = layer->elements.first; e != nullptr; e = e->next) order.push_back(e);
  // The sort must be stable, or elements of one group could change places and with them the order
  // they are walked in.
  std::stable_sort(order.begin(), order.end(),
                   [&](const CLayerElementBase* a, const CLayerElementBase* b) { return group(a) < group(b); });
  // Sets both links of each element afresh; the count stays the same. `order` holds at least two
  // elements here, so `previous` is set when the loop ends.
  CLayerElementBase* previous = nullptr;
  for (CLayerElementBase* e : order) {
    e->previous = previous;
    if (previous != nullptr) previous->next = e; else layer->elements.first = e;
    previous = e;
  }
  previous->next = nullptr;
  layer->elements.last = previous;
}

void RoomLayers_MoveElement(CRoomClass* room, CLayerElementBase* element, CLayer* layer) {
  if (room == nullptr || element == nullptr || layer == nullptr || element->layer == layer) return;
  if (element->layer != nullptr) UnlinkElement(element->layer, element);
  CInstance* instance = nullptr;
  if (element->kind == eLayerElement_Instance) {
    instance = static_cast<CLayerInstanceElement*>(element)->instance;
    if (instance != nullptr) {
      instance->layer = layer->id;
      instance->instanceFlags |= INSTANCE_ON_LAYER;
    }
  }
  RoomLayers_LinkElement(room, layer, element, false);
  // Linking put the element at the front, where a deactivated instance's does not belong; this
  // sends it to the end.
  if (instance != nullptr) RoomLayers_RepositionInstanceElement(room, instance);
}

void RoomLayers_RemoveElement(CRoomClass* room, CLayer* layer, CLayerElementBase* element, bool destroyInstance) {
  if (room == nullptr || room->layers == nullptr || layer == nullptr || element == nullptr) return;
  RoomLayerState* s = room->layers;
  RemoveElementEntry(s, element);
  // Clears the element's instance pointer and the instance's layer record. The Destroy step below
  // therefore looks the instance up by id, and its event runs with the instance already off the
  // layer.
  UnbuildElement(element);
  // Off its layer before any Destroy event runs: an event that walks or destroys this layer must
  // not meet the element again and give it back a second time.
  if (element->layer != nullptr) UnlinkElement(element->layer, element);
  if (element->kind == eLayerElement_Instance) {
    auto* ie = static_cast<CLayerInstanceElement*>(element);
    RemoveInstanceElementEntry(s, ie);
    // A stored definition's elements only name instances by id: the running room's instance of
    // that id is not theirs to destroy.
    if (destroyInstance && ie->instanceId != -14 && room == CurrentRoom) {
      CInstance* instance = InstanceIdMap_Find(ie->instanceId);
      if (instance != nullptr && instance->Alive()) Instance_Destroy(instance);
    }
  }
  // Comes after the last use of the element's fields. The caller's pointer is dead from here on.
  GiveElement(element);
}

// `flag` decides two things: whether an instance element takes its instance with it, and whether
// an automatic layer left empty is destroyed too.
void RoomLayers_DestroyElement(CRoomClass* room, int32_t elementId, bool flag) {
  CLayer* layer = nullptr;
  CLayerElementBase* element = RoomLayers_FindElement(room, elementId, &layer);
  if (element == nullptr || layer == nullptr) return;
  RoomLayers_RemoveElement(room, layer, element, flag);
  if (flag && layer->automatic && layer->elements.count == 0) RoomLayers_DestroyLayer(room, layer->id, flag);
}

// With destroyInstances false the instances live on but stand on no layer, since removing their
// elements clears their layer record.
void RoomLayers_DestroyLayer(CRoomClass* room, int32_t layerId, bool destroyInstances) {
  CLayer* layer = RoomLayers_FindLayerById(room, layerId);
  // Removing the elements can lead back here for the same layer; the flag turns those nested calls
  // away.
  if (layer == nullptr || layer->beingDestroyed) return;
  RoomLayerState* s = room->layers;
  layer->beingDestroyed = true;
  // Only the instances the layer held when this began are destroyed. A Destroy event that puts a
  // successor on the layer would otherwise have it destroyed too, and its successor, without end;
  // such newcomers live on and take a layer at their depth once this one is gone.
  std::vector<CInstance*> newcomers;
  if (destroyInstances) {
    // Ids are gathered, not pointers: a Destroy event may remove other elements of the layer,
    // whose records then return to the pool. Each id is looked up again and must still stand on
    // this layer.
    std::vector<int32_t> held;
    for (CLayerElementBase* e = layer->elements.first; e != nullptr; e = e->next) held.push_back(e->id);
    for (int32_t id : held) {
      CLayer* on = nullptr;
      CLayerElementBase* e = RoomLayers_FindElement(room, id, &on);
      if (e != nullptr && on == layer) RoomLayers_RemoveElement(room, layer, e, true);
    }
    for (CLayerElementBase* e = layer->elements.first; e != nullptr; e = e->next) {
      CInstance* i = e->kind == eLayerElement_Instance ? static_cast<CLayerInstanceElement*>(e)->instance : nullptr;
      if (i != nullptr && i->Alive()) newcomers.push_back(i);
    }
  }
  while (CLayerElementBase* e = layer->elements.first) RoomLayers_RemoveElement(room, layer, e, false);
  UnlinkLayer(s, layer);
  auto* entry = s->layerMap.FindEntry(layer->id);
  if (entry != nullptr && entry->value == layer) s->layerMap.Remove(layer->id);
  GiveRoomLayer(s, layer);
  // Their layer ids were cleared when their elements were removed, so they are placed by depth.
  // The layer is already off the list and out of the map, so they cannot land on it again.
  for (CInstance* i : newcomers) RoomLayers_PlaceInstance(room, i);
}

// ---- instances of room records ---------------------------------------------------------------

void RoomLayers_AddRecordInstance(CRoomClass* room, CInstance* instance) {
  if (room == nullptr || room->layers == nullptr || instance == nullptr) return;
  // The element read from the definition names the instance by id and so tells its layer. An
  // instance that no element names is left for RoomLayers_BuildRoom to place.
  auto* entry = room->layers->instanceElementMap.FindEntry(instance->id);
  if (entry != nullptr && entry->value->layer != nullptr) {
    RoomLayers_AddInstanceToLayer(room, entry->value->layer, instance);
  }
}

// Tells a missing layer apart from one at depth 0. `depth` is written on success alone, and a null
// pointer asks just whether the layer exists.
bool RoomLayers_LayerDepth(CRoomClass* room, int32_t layerId, float* depth) {
  CLayer* layer = RoomLayers_FindLayerById(room, layerId);
  if (layer == nullptr) return false;
  if (depth != nullptr) *depth = static_cast<float>(layer->depth);
  return true;
}

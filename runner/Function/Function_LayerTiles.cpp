// Tile and tilemap elements of layers, the tilemap and tile-word members, and direct tile drawing.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "runner/Background/Background.h"
#include "runner/Code/Arguments.h"
#include "runner/Code/Error.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Code/Variable_Registry.h"
#include "runner/Function/Function_Layer.h"
#include "runner/Function/Function_LayerSupport.h"
#include "runner/Function/Function_Resource.h"
#include "runner/Function/Function_SpriteDraw.h"
#include "runner/Room/TileDraw.h"
#include "runner/Object/CInstance.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Room/CRoom.h"
#include "runner/Room/RoomLayers.h"
#include "runner/Room/Tilemap.h"

namespace {

void Real(RValue* result, double d) { RValue_SetReal(result, d); }
// Keeps the top bit as magnitude: 0x80000000 becomes 2147483648, where Word() further down gives
// -2147483648. A double holds every 32-bit value exactly.
void Unsigned(RValue* result, uint32_t word) { RValue_SetReal(result, static_cast<double>(word)); }

// ---- tile elements ------------------------------------------------------------------------------

// The tile property members name themselves in double quotes in their count message.
bool QuotedCountIs(int argc, int want, const char* name) {
  if (argc == want) return true;
  char text[160];
  std::snprintf(text, sizeof text, "\"%s\"() - wrong number of arguments", name);
  Layer_CountError(text);
  return false;
}

// Ids are looked up across element kinds, so the kind is tested before the downcast. An id that
// belongs to a tilemap, for instance, gives null here, just like an unknown id.
CLayerTileElement* TileArg(RValue* args) {
  CLayerElementBase* e = Layer_ElementFromArg(RoomLayers_GetTargetRoom(), args, 0, nullptr);
  if (e == nullptr || e->kind != eLayerElement_Tile) return nullptr;
  return static_cast<CLayerTileElement*>(e);
}

// A float truncated toward zero to 64 bits, of which the low 32 are kept; values beyond the
// 64-bit range keep 0.
uint32_t FloatToColour(float f) {
  // Written as a negated "less than" so that NaN, for which every comparison is false, also ends
  // up as 0. The limit lies just under 2^63 (about 9.223e18), which keeps the cast below within
  // the range of int64_t.
  if (!(std::fabs(f) < 9.2e18f)) return 0;
  // The step through a signed 64-bit value gives negatives a defined result: -1.0 becomes
  // 0xFFFFFFFF. 255.9 becomes 255, and 4294967296.0 (2^32) becomes 0 because only the low half is
  // kept.
  return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(f)));
}

// The value is read before the tile is looked up: an object's valueOf may destroy the tile.
#define KW_TILE_SET(fn, name, field, read)               \
  KW_BUILTIN(fn) {                                       \
    Real(result, -1);                                    \
    if (!QuotedCountIs(argc, 2, name)) return;           \
    const auto value = read;                             \
    if (CLayerTileElement* p = TileArg(args)) p->field = value; \
  }
// Two different defaults: a wrong argument count leaves -1, while a missing tile gives the
// fallback. So layer_tile_get_xscale returns 1 for an unknown id but -1 when called with two
// arguments. The read expression is expanded where p is in scope and is evaluated only when the
// tile was found.
#define KW_TILE_GET(fn, name, fallback, read)            \
  KW_BUILTIN(fn) {                                       \
    Real(result, -1);                                    \
    if (!QuotedCountIs(argc, 1, name)) return;           \
    Real(result, fallback);                              \
    if (CLayerTileElement* p = TileArg(args)) Real(result, read); \
  }

// The setters leave -1 as the result on success as well, so a script cannot tell from it whether
// the tile existed. For visible, whatever differs from zero counts as true, 0.5 and -1 included.
KW_TILE_SET(F_tile_visible, "layer_tile_visible", visible, Arg_GetFloat(args, 1) != 0.0f)
KW_TILE_SET(F_tile_change, "layer_tile_change", sprite, Arg_GetInt32(args, 1))
KW_TILE_SET(F_tile_x, "layer_tile_x", x, Arg_GetFloat(args, 1))
KW_TILE_SET(F_tile_y, "layer_tile_y", y, Arg_GetFloat(args, 1))
KW_TILE_SET(F_tile_xscale, "layer_tile_xscale", xscale, Arg_GetFloat(args, 1))
KW_TILE_SET(F_tile_yscale, "layer_tile_yscale", yscale, Arg_GetFloat(args, 1))
KW_TILE_SET(F_tile_blend, "layer_tile_blend", blend, FloatToColour(Arg_GetFloat(args, 1)))
KW_TILE_SET(F_tile_alpha, "layer_tile_alpha", alpha, Arg_GetFloat(args, 1))

KW_TILE_GET(F_tile_get_visible, "layer_tile_get_visible", 0, p->visible ? 1 : 0)
KW_TILE_GET(F_tile_get_sprite, "layer_tile_get_sprite", -1, p->sprite)
KW_TILE_GET(F_tile_get_x, "layer_tile_get_x", 0, p->x)
KW_TILE_GET(F_tile_get_y, "layer_tile_get_y", 0, p->y)
KW_TILE_GET(F_tile_get_xscale, "layer_tile_get_xscale", 1, p->xscale)
KW_TILE_GET(F_tile_get_yscale, "layer_tile_get_yscale", 1, p->yscale)
KW_TILE_GET(F_tile_get_blend, "layer_tile_get_blend", 0, static_cast<double>(p->blend))
KW_TILE_GET(F_tile_get_alpha, "layer_tile_get_alpha", 0, p->alpha)

KW_BUILTIN(F_layer_tile_region) {
  Real(result, -1);
  if (!Layer_CountIs(argc, 5, "layer_tile_region")) return;
  // Read before the tile is looked up: an object's valueOf may destroy the tile.
  int32_t region[4];
  // Arguments 1 to 4 are left, top, width and height, in that order. All four are held in locals
  // first, so the tile gets either the complete new region or no change at all.
  for (int i = 0; i < 4; ++i) region[i] = Arg_GetInt32(args, 1 + i);
  if (CLayerTileElement* p = TileArg(args)) {
    p->left = region[0];
    p->top = region[1];
    p->width = region[2];
    p->height = region[3];
  }
}

KW_BUILTIN(F_layer_tile_get_region) {
  Real(result, -1);
  if (!Layer_CountIs(argc, 1, "layer_tile_get_region")) return;
  // Without a tile the result stays the number -1, so a script can tell a missing tile from the
  // four-entry array. The entries are in the order layer_tile_region takes them.
  if (CLayerTileElement* p = TileArg(args)) {
    const int32_t region[4] = {p->left, p->top, p->width, p->height};
    RValue_SetRealArray(result, region, 4);
  }
}

// Arguments: layer, x, y, sprite, then left, top, width and height of the region. The element is
// made only after the room and the layer are known, so no early return leaves an element without a
// layer.
KW_BUILTIN(F_layer_tile_create) {
  Real(result, -1);
  if (!Layer_CountIs(argc, 8, "layer_tile_create")) return;
  CRoomClass* room = RoomLayers_GetTargetRoom();
  if (room == nullptr) return;
  // Read before the layer is looked up: an object's valueOf may destroy the layer.
  const int32_t sprite = Arg_GetInt32(args, 3);
  const float x = Arg_GetFloat(args, 1), y = Arg_GetFloat(args, 2);
  int32_t region[4];
  for (int i = 0; i < 4; ++i) region[i] = Arg_GetInt32(args, 4 + i);
  CLayer* layer = Layer_FromArg(room, args, 0);
  if (layer == nullptr) {
    Layer_DebugLine("layer_tile_create() - could not find specified layer in current room\n");
    return;
  }
  // The cast relies on the kind passed to RoomLayers_NewElement; the two must be changed together.
  auto* e = static_cast<CLayerTileElement*>(RoomLayers_NewElement(eLayerElement_Tile));
  e->sprite = sprite;
  e->x = x;
  e->y = y;
  e->left = region[0];
  e->top = region[1];
  e->width = region[2];
  e->height = region[3];
  e->visible = true;
  // The fields are filled in before this call, so the element is complete when it joins the layer.
  // The last argument tells whether the addressed room is the one now running, since layer
  // functions can target another room.
  Real(result, RoomLayers_AddElement(room, layer, e, room == CurrentRoom));
}

KW_BUILTIN(F_layer_tile_exists) {
  Real(result, 0);
  // This member accepts two forms, so it tests the count itself instead of using Layer_CountIs,
  // which knows a single wanted number.
  if (argc != 1 && argc != 2) {
    Layer_CountError("layer_tile_exists() - takes one or two parameters");
    return;
  }
  CRoomClass* room = RoomLayers_GetTargetRoom();
  if (room == nullptr) return;
  // With one argument the id is searched for in the whole room; with two, only in the given layer.
  if (argc == 1) {
    if (Layer_ElementFromArg(room, args, 0, nullptr) != nullptr) Real(result, 1);
    return;
  }
  // Read before the layer is looked up: an object's valueOf may destroy the layer.
  const int32_t id = Arg_GetInt32(args, 1);
  CLayer* layer = Layer_FromArg(room, args, 0);
  if (layer == nullptr) return;
  // A tile that exists on another layer gives 0 here, as does an element of another kind on this
  // layer.
  CLayerElementBase* e = RoomLayers_FindElementInLayer(layer, id);
  if (e != nullptr && e->kind == eLayerElement_Tile) Real(result, 1);
}

// ---- tilemap elements ---------------------------------------------------------------------------

// The tilemap element of the first argument in the addressed room; its layer in *layer.
CLayerTilemapElement* TilemapArg(RValue* args, CLayer** layer = nullptr) {
  // The layer is handed out before the kind is tested, so *layer can be set although the function
  // returns null: an id that names a tile does exactly that. Callers must therefore test the
  // returned element and not rely on the layer alone.
  CLayer* owner = nullptr;
  CLayerElementBase* e = Layer_ElementFromArg(RoomLayers_GetTargetRoom(), args, 0, &owner);
  if (layer != nullptr) *layer = owner;
  if (e == nullptr || e->kind != eLayerElement_Tilemap) return nullptr;
  return static_cast<CLayerTilemapElement*>(e);
}

// For an id that leads to no tilemap: a console line only, and the script goes on. The text
// carries its own line break because Layer_DebugLine prints it as it is.
void NotFound(const char* name) {
  char text[160];
  std::snprintf(text, sizeof text, "%s() - couldn't find specified tilemap\n", name);
  Layer_DebugLine(text);
}

// For problems that go beyond a missing element, such as an unknown tileset or a refused size:
// reported through Error_Show, non-fatal, with the script's function name in front.
void NamedError(const char* name, const char* what) {
  char text[160];
  std::snprintf(text, sizeof text, "%s() - %s", name, what);
  Error_Show(text, false);
}

// Creating and resizing refuse the same sizes, rather than allocate a grid short or fail to.
bool TilemapSizeAllowed(const char* name, int64_t width, int64_t height) {
  // On refusal the error has already been shown under the caller's name, so callers simply return
  // and keep their -1.
  if (Tilemap_SizeInRange(width, height)) return true;
  NamedError(name, "tilemap size out of range");
  return false;
}

KW_BUILTIN(F_layer_tilemap_create) {
  Real(result, -1);
  if (!Layer_CountIs(argc, 6, "layer_tilemap_create")) return;
  CRoomClass* room = RoomLayers_GetTargetRoom();
  if (room == nullptr) return;
  // Read before the layer is looked up: an object's valueOf may destroy the layer.
  const int32_t width = Arg_GetInt32(args, 4);
  const int32_t height = Arg_GetInt32(args, 5);
  const int32_t tileset = Arg_GetInt32(args, 3);
  const float x = Arg_GetFloat(args, 1), y = Arg_GetFloat(args, 2);
  CLayer* layer = Layer_FromArg(room, args, 0);
  if (layer == nullptr) {
    Layer_DebugLine("layer_tilemap_create() - could not find specified layer in current room\n");
    return;
  }
  // Must stay ahead of the multiplication and the allocation: a refused size then costs no memory
  // and leaves no element behind.
  if (!TilemapSizeAllowed("layer_tilemap_create", width, height)) return;
  // Both factors are widened first, because a product of two 32-bit sizes may not fit in 32 bits:
  // 65536 * 65536 is 4294967296.
  const int64_t cells = int64_t{width} * int64_t{height};
  auto* e = static_cast<CLayerTilemapElement*>(RoomLayers_NewElement(eLayerElement_Tilemap));
  e->tileset = tileset;
  e->x = x;
  e->y = y;
  e->width = width;
  e->height = height;
  // Asks for at least one cell, so a product of 0 still requests 4 bytes and not an empty block. A
  // null cells pointer has a meaning of its own: draw_tilemap reports such an element as
  // corrupted.
  e->cells = static_cast<uint32_t*>(MemAllocClear(static_cast<size_t>(cells > 0 ? cells : 1) * sizeof(uint32_t)));
  // Records that the grid allocated above belongs to this element; set it along with cells.
  e->cellsOwned = true;
  Real(result, RoomLayers_AddElement(room, layer, e, room == CurrentRoom));
}

KW_BUILTIN(F_layer_tilemap_exists) {
  // The default is 0, not the -1 of most members here, because the result is a yes or no: a wrong
  // count, a missing room and a missing layer all read as "does not exist".
  Real(result, 0);
  if (!Layer_CountIs(argc, 2, "layer_tilemap_exists")) return;
  CRoomClass* room = RoomLayers_GetTargetRoom();
  if (room == nullptr) return;
  // Read before the layer is looked up: an object's valueOf may destroy the layer.
  const int32_t id = Arg_GetInt32(args, 1);
  CLayer* layer = Layer_FromArg(room, args, 0);
  if (layer == nullptr) {
    Layer_DebugLine("layer_tilemap_exists() - specified tilemap not found\n");
    return;
  }
  CLayerElementBase* e = RoomLayers_FindElementInLayer(layer, id);
  // Both conditions matter: the id must be on the given layer, and the element must be a tilemap.
  if (e != nullptr && e->kind == eLayerElement_Tilemap) Real(result, 1);
}

KW_BUILTIN(F_layer_tilemap_get_id) {
  Real(result, -1);
  if (!Layer_CountIs(argc, 1, "layer_tilemap_get_id")) return;
  CRoomClass* room = RoomLayers_GetTargetRoom();
  if (room == nullptr) return;
  CLayer* layer = Layer_FromArg(room, args, 0);
  if (layer == nullptr) {
    Layer_DebugLine("layer_tilemap_get_id() - specified tilemap not found\n");
    return;
  }
  // The search below needs a name to compare with, so a layer without one gives -1 with no
  // message.
  if (layer->name == nullptr) return;
  // The tilemap is found by name: it is the element that carries the same name as its layer. If
  // the element found under that name is of another kind, the result stays -1.
  CLayerElementBase* e = RoomLayers_FindElementByName(layer, layer->name);
  if (e != nullptr && e->kind == eLayerElement_Tilemap) Real(result, e->id);
}

// Getters of the element: -1 when the tilemap is missing.
#define KW_TILEMAP_GET(fn, name, read)                       \
  KW_BUILTIN(fn) {                                           \
    Real(result, -1);                                        \
    if (!Layer_CountIs(argc, 1, name)) return;               \
    if (CLayerTilemapElement* p = TilemapArg(args)) Real(result, read); \
  }
// These read the element's own fields. Width and height are counted in cells, not pixels; the
// pixel size of a cell comes from the tileset, through TileSize below. A missing tilemap gives -1
// without a console line.
KW_TILEMAP_GET(F_tilemap_get_tileset, "tilemap_get_tileset", p->tileset)
KW_TILEMAP_GET(F_tilemap_get_width, "tilemap_get_width", p->width)
KW_TILEMAP_GET(F_tilemap_get_height, "tilemap_get_height", p->height)
KW_TILEMAP_GET(F_tilemap_get_x, "tilemap_get_x", p->x)
KW_TILEMAP_GET(F_tilemap_get_y, "tilemap_get_y", p->y)

void TileSize(RValue* result, int argc, RValue* args, const char* name, bool width) {
  // The -1 covers three cases that differ in what is reported: a wrong count shows an error, a
  // missing tilemap is silent, and a missing tileset shows an error naming the calling member.
  Real(result, -1);
  if (!Layer_CountIs(argc, 1, name)) return;
  CLayerTilemapElement* p = TilemapArg(args);
  if (p == nullptr) return;
  TilesetInfo info;
  // The tile size is not stored in the element but looked up on each call, so after
  // tilemap_tileset switches the tileset the answer follows at once.
  if (!Tilemap_FindTileset(p->tileset, &info)) {
    NamedError(name, "could not find tileset for this map");
    return;
  }
  Real(result, width ? info.tileWidth : info.tileHeight);
}
KW_BUILTIN(F_tilemap_get_tile_width) { TileSize(result, argc, args, "tilemap_get_tile_width", true); }
KW_BUILTIN(F_tilemap_get_tile_height) { TileSize(result, argc, args, "tilemap_get_tile_height", false); }

KW_BUILTIN(F_tilemap_get_frame) {
  Real(result, -1);
  if (!Layer_CountIs(argc, 1, "tilemap_get_frame")) return;
  if (CLayerTilemapElement* p = TilemapArg(args)) {
    Real(result, p->frameTime);
  } else {
    NotFound("tilemap_get_frame");
  }
}

KW_BUILTIN(F_tilemap_get_mask) {
  Real(result, -1);
  if (!Layer_CountIs(argc, 1, "tilemap_get_mask")) return;
  if (CLayerTilemapElement* p = TilemapArg(args)) {
    // Returned unsigned, so a mask with its top bit set reads as a positive number: 0xFFFFFFFF
    // gives 4294967295 and cannot be mistaken for the -1 of a missing tilemap.
    Unsigned(result, p->mask);
  } else {
    NotFound("tilemap_get_mask");
  }
}

// Takes no arguments and makes no count check, so there is no -1 case.
KW_BUILTIN(F_tilemap_get_global_mask) { Unsigned(result, TilemapGlobalMask); }

KW_BUILTIN(F_tilemap_set_global_mask) {
  Real(result, -1);
  if (!Layer_CountIs(argc, 1, "tilemap_set_global_mask")) return;
  // One value shared by the whole program, not tied to a room or an element; the per-tilemap mask
  // is a separate field. The result stays -1 on success too.
  TilemapGlobalMask = Arg_GetUInt32(args, 0);
}

KW_BUILTIN(F_tilemap_set_mask) {
  Real(result, -1);
  if (!Layer_CountIs(argc, 2, "tilemap_set_mask")) return;
  // Read before TilemapArg, because converting an object argument can run script code that
  // destroys the tilemap and would leave p pointing at a dead element.
  const uint32_t mask = Arg_GetUInt32(args, 1);
  if (CLayerTilemapElement* p = TilemapArg(args)) {
    p->mask = mask;
  } else {
    NotFound("tilemap_set_mask");
  }
}

// The value is read before the tilemap is looked up: an object's valueOf may destroy it.
#define KW_TILEMAP_SET(fn, name, field, read)            \
  KW_BUILTIN(fn) {                                       \
    Real(result, -1);                                    \
    if (!Layer_CountIs(argc, 2, name)) return;           \
    const auto value = read;                             \
    if (CLayerTilemapElement* p = TilemapArg(args)) p->field = value; \
  }
// The tileset id is stored without a lookup. An unknown id therefore shows up only later, when a
// member that needs the tile size, such as tilemap_get_tile_width, reports that it could not find
// the tileset. A missing tilemap is ignored silently, and the result is -1 either way.
KW_TILEMAP_SET(F_tilemap_tileset, "tilemap_tileset", tileset, Arg_GetInt32(args, 1))
KW_TILEMAP_SET(F_tilemap_x, "tilemap_x", x, Arg_GetFloat(args, 1))
KW_TILEMAP_SET(F_tilemap_y, "tilemap_y", y, Arg_GetFloat(args, 1))

void ResizeMember(RValue* result, int argc, RValue* args, const char* name, bool width) {
  Real(result, -1);
  if (!Layer_CountIs(argc, 2, name)) return;
  // Read before the tilemap is looked up: an object's valueOf may destroy or resize it.
  const int32_t size = Arg_GetInt32(args, 1);
  CLayerTilemapElement* p = TilemapArg(args);
  if (p == nullptr) return;
  // One dimension is replaced and the other kept: on a 10 by 8 map, a width of 20 gives 20 by 8
  // and a height of 20 gives 10 by 20. The kept one is read after the argument conversion, so a
  // resize made by a valueOf is taken into account.
  const int32_t w = width ? size : p->width;
  const int32_t h = width ? p->height : size;
  // Checked on the grid the resize makes: sizes below 2 become 1 there.
  if (!TilemapSizeAllowed(name, std::max(w, 1), std::max(h, 1))) return;
  // Gets the sizes as the script gave them, not the raised ones from the check: a width of -5 on a
  // 10 by 8 map is checked as 1 by 8 but passed on as -5 by 8, and the resize does its own raising
  // to 1.
  TilemapElement_Resize(p, w, h);
}
KW_BUILTIN(F_tilemap_set_width) { ResizeMember(result, argc, args, "tilemap_set_width", true); }
KW_BUILTIN(F_tilemap_set_height) { ResizeMember(result, argc, args, "tilemap_set_height", false); }

KW_BUILTIN(F_tilemap_clear) {
  Real(result, -1);
  if (!Layer_CountIs(argc, 2, "tilemap_clear")) return;
  // Read before the tilemap is looked up: an object's valueOf may destroy it.
  const auto word = static_cast<uint32_t>(Arg_GetInt32(args, 1));
  CLayer* layer = nullptr;
  CLayerTilemapElement* p = TilemapArg(args, &layer);
  // Nothing is cleared unless the id led to both a tilemap and a layer; the script gets -1 in
  // every case.
  if (p == nullptr || layer == nullptr) return;
  Tilemap_Clear(p, word);
}

KW_BUILTIN(F_tilemap_get) {
  Real(result, -1);
  if (!Layer_CountIs(argc, 3, "tilemap_get")) return;
  // Read before the tilemap is looked up: an object's valueOf may destroy it.
  const int32_t cx = Arg_GetInt32(args, 1), cy = Arg_GetInt32(args, 2);
  CLayerTilemapElement* p = TilemapArg(args);
  if (p == nullptr) {
    NotFound("tilemap_get");
    return;
  }
  // Tested before the cell is read, so an element with a damaged grid is reported and its cells
  // are not touched.
  if (Tilemap_IsCorrupted(p)) {
    Error_Show("tilemap_get() - tilemap element corrupted", false);
    return;
  }
  uint32_t word = 0;
  // When no cell can be read the result stays -1. A script can tell that from every stored word
  // because words are returned unsigned: even 0xFFFFFFFF comes back as 4294967295.
  if (Tilemap_GetCell(p, cx, cy, &word)) Unsigned(result, word);
}

KW_BUILTIN(F_tilemap_set) {
  // Answers with a boolean rather than -1: true only when Tilemap_Set reports that it stored the
  // word.
  RValue_SetBool(result, false);
  if (argc != 4) {
    Layer_CountError("tilemap_set() - wrong number of arguments\n");
    return;
  }
  // Read before the tilemap is looked up: an object's valueOf may destroy it.
  const uint32_t word = static_cast<uint32_t>(Arg_GetInt32(args, 1));
  const int32_t cx = Arg_GetInt32(args, 2), cy = Arg_GetInt32(args, 3);
  CLayerTilemapElement* p = TilemapArg(args);
  if (Tilemap_Set(p, word, cx, cy)) RValue_SetBool(result, true);
}

KW_BUILTIN(F_tilemap_set_at_pixel) {
  RValue_SetBool(result, false);
  if (!Layer_CountIs(argc, 4, "tilemap_set_at_pixel")) return;
  // Read before the tilemap is looked up: an object's valueOf may destroy it.
  const uint32_t word = static_cast<uint32_t>(Arg_GetInt32(args, 1));
  // The position stays fractional and is turned into a cell by the tilemap code, unlike
  // tilemap_set, which takes whole cell numbers.
  const float x = Arg_GetFloat(args, 2), y = Arg_GetFloat(args, 3);
  CLayer* layer = nullptr;
  // The layer is fetched along with the element because the pixel helpers take both to work out
  // the cell.
  CLayerTilemapElement* p = TilemapArg(args, &layer);
  if (Tilemap_SetAtPixel(layer, p, word, x, y)) RValue_SetBool(result, true);
}

KW_BUILTIN(F_tilemap_get_at_pixel) {
  Real(result, -1);
  if (!Layer_CountIs(argc, 3, "tilemap_get_at_pixel")) return;
  // Read before the tilemap is looked up: an object's valueOf may destroy it.
  const float x = Arg_GetFloat(args, 1), y = Arg_GetFloat(args, 2);
  CLayer* layer = nullptr;
  CLayerTilemapElement* p = TilemapArg(args, &layer);
  uint32_t word = 0;
  // A failed read leaves -1, and as in tilemap_get the word is returned unsigned, so the two
  // cannot be confused.
  if (Tilemap_GetAtPixel(layer, p, x, y, &word)) Unsigned(result, word);
}

void CellAtPixel(RValue* result, int argc, RValue* args, const char* name, bool column) {
  Real(result, -1);
  if (!Layer_CountIs(argc, 3, name)) return;
  // Read before the tilemap is looked up: an object's valueOf may destroy it.
  const float x = Arg_GetFloat(args, 1), y = Arg_GetFloat(args, 2);
  CLayer* layer = nullptr;
  CLayerTilemapElement* p = TilemapArg(args, &layer);
  // The tests run from the outside in: element and layer, then the grid, then the tileset. Each
  // later step uses what the one before has established, such as p->tileset only once p is known.
  if (p == nullptr || layer == nullptr) {
    NotFound(name);
    return;
  }
  if (Tilemap_IsCorrupted(p)) {
    NamedError(name, "tilemap element corrupted");
    return;
  }
  TilesetInfo info;
  if (!Tilemap_FindTileset(p->tileset, &info)) {
    NamedError(name, "could not find tileset for this map");
    return;
  }
  int32_t cx = 0, cy = 0;
  // A position that gives no cell leaves -1 without a message, unlike the failures above.
  if (!Tilemap_PixelToCell(layer, p, info.tileWidth, info.tileHeight, x, y, &cx, &cy)) {
    return;
  }
  // Both coordinates are worked out in each call and one is dropped, so a script that asks for
  // column and row does the whole lookup twice.
  Real(result, column ? cx : cy);
}
KW_BUILTIN(F_tilemap_get_cell_x_at_pixel) { CellAtPixel(result, argc, args, "tilemap_get_cell_x_at_pixel", true); }
KW_BUILTIN(F_tilemap_get_cell_y_at_pixel) { CellAtPixel(result, argc, args, "tilemap_get_cell_y_at_pixel", false); }

// ---- direct drawing -----------------------------------------------------------------------------

// The global object (room creation code, the game-end scripts) or a plain object (with) as self is
// no instance: depth 0, as without one.
float SelfDepth(CInstance* self) {
  // Must come before the depth is read: self may be an object that has no depth field, and the
  // call turns it into null in that case.
  self = Variable_AsInstance(self);
  return self != nullptr ? self->depth : 0.0f;
}

KW_BUILTIN(F_draw_tile) {
  Real(result, -1);
  if (!Layer_CountIs(argc, 5, "draw_tile")) return;
  // This is a tileset id, not an element id: a single tile is drawn without any tilemap or layer.
  const int32_t tileset = Arg_GetInt32(args, 0);
  TilesetInfo info;
  if (!Tilemap_FindTileset(tileset, &info)) {
    Layer_DebugLine("draw_tile() - couldn't find specified tilemap\n");
    return;
  }
  const uint32_t word = static_cast<uint32_t>(Arg_GetInt32(args, 1));
  // Indexes run from 0 to tileCount - 1: with 64 tiles, 63 is drawn and 64 is refused. Only the
  // index part of the word is compared, so flip, mirror and rotate bits do not affect the test.
  // Widening to 64 bits keeps a large unsigned index from turning negative.
  if (static_cast<int64_t>(TileWord_Index(word)) >= info.tileCount) {
    Layer_DebugLine("draw_tile() - tile index outside tile set count\n");
    return;
  }
  // The word is passed on whole, so its orientation bits reach the drawing code together with the
  // index.
  RoomDraw_Tile(tileset, word, Arg_GetInt32(args, 2), Arg_GetFloat(args, 3), Arg_GetFloat(args, 4), SelfDepth(self));
}

KW_BUILTIN(F_draw_tilemap) {
  Real(result, -1);
  if (!Layer_CountIs(argc, 3, "draw_tilemap")) return;
  // Read before the tilemap is looked up: an object's valueOf may destroy it and make a new one,
  // which takes its record.
  const float x = Arg_GetFloat(args, 1), y = Arg_GetFloat(args, 2);
  CLayerTilemapElement* p = TilemapArg(args);
  if (p == nullptr) {
    Layer_DebugLine("draw_tilemap() - couldn't find specified tilemap\n");
    return;
  }
  // Drawing needs the cell grid, so an element without one is reported as an error rather than as
  // missing.
  if (p->cells == nullptr) {
    Error_Show("draw_tilemap() - tilemap element corrupted", false);
    return;
  }
  // Draws at the x and y given by the script and at the depth of the calling instance, or depth 0
  // when self is no instance.
  RoomDraw_TilemapElement(nullptr, p, x, y, SelfDepth(self));
}

// ---- the tile word ------------------------------------------------------------------------------

uint32_t WordArg(RValue* args) { return static_cast<uint32_t>(Arg_GetInt32(args, 0)); }
// Returns the word as a signed number, the counterpart of WordArg: 0x80000000 goes out as
// -2147483648, and the cast in WordArg turns that number back into the same bits.
void Word(RValue* result, uint32_t word) { Real(result, static_cast<int32_t>(word)); }

// The tile-word setters change no tilemap: each takes a word and returns a new one. To alter a
// cell, a script passes the result to tilemap_set.
#define KW_WORD_SET(fn, name, compute)              \
  KW_BUILTIN(fn) {                                  \
    Real(result, -1);                               \
    if (!Layer_CountIs(argc, 2, name)) return;      \
    Word(result, compute);                          \
  }
// Written out because it takes one argument, while the macro above insists on two.
KW_BUILTIN(F_tile_set_empty) {
  Real(result, -1);
  if (!Layer_CountIs(argc, 1, "tile_set_empty")) return;
  Word(result, TileWord_SetEmpty(WordArg(args)));
}
// The index is converted as an integer, whereas flip, mirror and rotate below hand their argument
// on as a float.
KW_WORD_SET(F_tile_set_index, "tile_set_index",
            TileWord_SetIndex(WordArg(args), static_cast<uint32_t>(Arg_GetInt32(args, 1))))
KW_WORD_SET(F_tile_set_flip, "tile_set_flip", TileWord_SetFlip(WordArg(args), Arg_GetFloat(args, 1)))
KW_WORD_SET(F_tile_set_mirror, "tile_set_mirror", TileWord_SetMirror(WordArg(args), Arg_GetFloat(args, 1)))
KW_WORD_SET(F_tile_set_rotate, "tile_set_rotate", TileWord_SetRotate(WordArg(args), Arg_GetFloat(args, 1)))

#define KW_WORD_GET(fn, message, compute)           \
  KW_BUILTIN(fn) {                                  \
    Real(result, -1);                               \
    if (argc != 1) {                                \
      Layer_CountError(message);                    \
      return;                                       \
    }                                               \
    Real(result, compute);                          \
  }
KW_WORD_GET(F_tile_get_empty, "tilemap_tile_get_empty() - wrong number of arguments",
            TileWord_IsEmpty(WordArg(args)) ? 1 : 0)
KW_WORD_GET(F_tile_get_index, "tilemap_tile_get_index() - wrong number of arguments", TileWord_Index(WordArg(args)))
KW_WORD_GET(F_tile_get_flip, "tilemap_tile_get_flip() - wrong number of arguments",
            TileWord_Flip(WordArg(args)) != 0 ? 1 : 0)
KW_WORD_GET(F_tile_get_mirror, "tilemap_tile_get_mirror() - wrong number of arguments",
            TileWord_Mirror(WordArg(args)) != 0 ? 1 : 0)
KW_WORD_GET(F_tile_get_rotate, "tilemap_tile_get_rotate() - wrong number of arguments",
            TileWord_Rotate(WordArg(args)) != 0 ? 1 : 0)

}  // namespace

// Connects script names to functions. The extern is needed because a const at namespace scope is
// otherwise private to its source file. Some rows point outside this group: the tileset members
// reuse the background functions, and layer_tilemap_destroy uses the shared destroy function,
// which takes the name for its count message from the current row.
extern const BuiltinRow kLayerTilemapRows[] = {
    {"layer_tilemap_get_id", F_layer_tilemap_get_id, 1},
    {"layer_tilemap_exists", F_layer_tilemap_exists, 2},
    {"layer_tilemap_create", F_layer_tilemap_create, 6},
    {"layer_tilemap_destroy", Layer_F_element_destroy, 1},
    {"tilemap_tileset", F_tilemap_tileset, 2},
    {"tilemap_x", F_tilemap_x, 2},
    {"tilemap_y", F_tilemap_y, 2},
    {"tilemap_set", F_tilemap_set, 4},
    {"tilemap_set_at_pixel", F_tilemap_set_at_pixel, 4},
    {"tileset_get_texture", F_BackgroundGetTexture, 1},
    {"tileset_get_uvs", F_BackgroundGetUVs, 1},
    {"tileset_get_name", F_background_get_name, 1},
    {"tilemap_get_tileset", F_tilemap_get_tileset, 1},
    {"tilemap_get_tile_width", F_tilemap_get_tile_width, 1},
    {"tilemap_get_tile_height", F_tilemap_get_tile_height, 1},
    {"tilemap_get_width", F_tilemap_get_width, 1},
    {"tilemap_get_height", F_tilemap_get_height, 1},
    {"tilemap_set_width", F_tilemap_set_width, 1},
    {"tilemap_set_height", F_tilemap_set_height, 1},
    {"tilemap_get_x", F_tilemap_get_x, 1},
    {"tilemap_get_y", F_tilemap_get_y, 1},
    {"tilemap_get", F_tilemap_get, 3},
    {"tilemap_get_at_pixel", F_tilemap_get_at_pixel, 3},
    {"tilemap_get_cell_x_at_pixel", F_tilemap_get_cell_x_at_pixel, 3},
    {"tilemap_get_cell_y_at_pixel", F_tilemap_get_cell_y_at_pixel, 3},
    {"tilemap_clear", F_tilemap_clear, 2},
    {"draw_tilemap", F_draw_tilemap, 3},
    {"draw_tile", F_draw_tile, 5},
    {"tilemap_set_global_mask", F_tilemap_set_global_mask, 1},
    {"tilemap_get_global_mask", F_tilemap_get_global_mask, 0},
    {"tilemap_set_mask", F_tilemap_set_mask, 2},
    {"tilemap_get_mask", F_tilemap_get_mask, 1},
    {"tilemap_get_frame", F_tilemap_get_frame, 1},
    {"tile_set_empty", F_tile_set_empty, 1},
    {"tile_set_index", F_tile_set_index, 2},
    {"tile_set_flip", F_tile_set_flip, 2},
    {"tile_set_mirror", F_tile_set_mirror, 2},
    {"tile_set_rotate", F_tile_set_rotate, 2},
    {"tile_get_empty", F_tile_get_empty, 1},
    {"tile_get_index", F_tile_get_index, 1},
    {"tile_get_flip", F_tile_get_flip, 1},
    {"tile_get_mirror", F_tile_get_mirror, 1},
    {"tile_get_rotate", F_tile_get_rotate, 1},
};
// Computed from the array, so added or removed rows are counted by themselves. It has to be done
// here, where the full array type is known; a declaration without a size does not allow sizeof.
extern const int kLayerTilemapRowCount = static_cast<int>(sizeof kLayerTilemapRows / sizeof kLayerTilemapRows[0]);

// layer_tile_exists carries -1 because it takes one or two arguments and checks the count itself.
// layer_tile_destroy shares its function with layer_tilemap_destroy in the table above.
extern const BuiltinRow kLayerTileRows[] = {
    {"layer_tile_exists", F_layer_tile_exists, -1},
    {"layer_tile_create", F_layer_tile_create, 8},
    {"layer_tile_destroy", Layer_F_element_destroy, 1},
    {"layer_tile_visible", F_tile_visible, 2},
    {"layer_tile_change", F_tile_change, 2},
    {"layer_tile_x", F_tile_x, 2},
    {"layer_tile_y", F_tile_y, 2},
    {"layer_tile_blend", F_tile_blend, 2},
    {"layer_tile_alpha", F_tile_alpha, 2},
    {"layer_tile_xscale", F_tile_xscale, 2},
    {"layer_tile_yscale", F_tile_yscale, 2},
    {"layer_tile_region", F_layer_tile_region, 5},
    {"layer_tile_get_sprite", F_tile_get_sprite, 1},
    {"layer_tile_get_x", F_tile_get_x, 1},
    {"layer_tile_get_y", F_tile_get_y, 1},
    {"layer_tile_get_blend", F_tile_get_blend, 1},
    {"layer_tile_get_alpha", F_tile_get_alpha, 1},
    {"layer_tile_get_xscale", F_tile_get_xscale, 1},
    {"layer_tile_get_yscale", F_tile_get_yscale, 1},
    {"layer_tile_get_region", F_layer_tile_get_region, 1},
    {"layer_tile_get_visible", F_tile_get_visible, 1},
};
// Must stay below the array for the same reason as the count above: sizeof needs the finished
// table.
extern const int kLayerTileRowCount = static_cast<int>(sizeof kLayerTileRows / sizeof kLayerTileRows[0]);

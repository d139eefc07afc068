#pragma once
// Layers and layer elements of second-generation rooms: the records and their pools, ids, the
// per-room maps, the layer order (ascending depth) and the element order inside a layer, reading
// a definition's layers from the room data, copying them into a running room, and keeping every
// instance of the running room on exactly one layer.
#include <cstdint>

#include "runner/Platform/RobinHoodMap.h"

struct CInstance;
struct CRoomClass;
struct RoomTile;
class DataView;

enum LayerElementKind : int32_t {
  eLayerElement_Background = 1,
  eLayerElement_Instance = 2,
  eLayerElement_OldTiles = 3,
  eLayerElement_Sprite = 4,
  eLayerElement_Tilemap = 5,
  eLayerElement_ParticleSystem = 6,
  eLayerElement_Tile = 7,
};

struct CLayer;

struct CLayerElementBase {
  int32_t kind = 0;
  int32_t id = -1;
  bool built = false;
  const char* name = nullptr;  // the layer's name or a text of the data image; never owned
  CLayer* layer = nullptr;
  CLayerElementBase* next = nullptr;
  CLayerElementBase* previous = nullptr;
};

struct CLayerBackgroundProperties {
  bool visible = false;
  bool foreground = false;
  int32_t sprite = -1;
  bool htiled = false, vtiled = false;
  float xscale = 1.0f, yscale = 1.0f;
  bool stretch = false;
  uint32_t blend = 0xFFFFFF;
  float alpha = 1.0f;
  float imageIndex = 0;
  float imageSpeed = 0;
  int32_t speedType = 0;  // 1: frames per game step, else frames per second
};

struct CLayerBackgroundElement : CLayerElementBase {
  CLayerBackgroundProperties* properties = nullptr;  // owned
};

struct CLayerInstanceElement : CLayerElementBase {
  int32_t instanceId = -1;
  CInstance* instance = nullptr;  // attached while built
};

// Legacy tiles kept as a layer element; nothing reads one from a file, they are only copied,
// built into blocks and freed.
constexpr int32_t kLegacyTileBlockSize = 32;
struct LegacyTileBlock {
  RoomTile* tiles = nullptr;  // kLegacyTileBlockSize tiles, owned
  int32_t count = 0;
  LegacyTileBlock* next = nullptr;
};
struct CLayerOldTilemapElement : CLayerElementBase {
  RoomTile* tiles = nullptr;  // owned
  int32_t tileCount = 0;
  LegacyTileBlock* blocks = nullptr;  // from the block pool while built
};

struct CLayerSpriteElement : CLayerElementBase {
  int32_t sprite = -1;
  float imageIndex = 0;
  float imageSpeed = 1.0f;
  int32_t speedType = 0;
  float xscale = 1.0f, yscale = 1.0f;
  float angle = 0;
  uint32_t blend = 0xFFFFFFFFu;
  float alpha = 1.0f;
  float x = 0, y = 0;
};

struct CLayerTilemapElement : CLayerElementBase {
  int32_t tileset = -1;
  float x = 0, y = 0;
  int32_t width = 0, height = 0;  // in cells
  float frameTime = 0;
  uint32_t* cells = nullptr;  // width * height tile words, row by row; null: corrupted
  uint32_t mask = 0x7FFFFFFFu;
  bool cellsOwned = false;    // false: the cells lie in the data image and are never freed
};

struct CLayerParticleElement : CLayerElementBase {
  int32_t systemId = -1;
};

struct CLayerTileElement : CLayerElementBase {
  bool visible = true;
  int32_t sprite = -1;
  float x = 0, y = 0;
  int32_t width = 0, height = 0;
  float xscale = 1.0f, yscale = 1.0f;
  float unused = 0;  // kept, copied and saved only
  uint32_t blend = 0xFFFFFFFFu;
  float alpha = 1.0f;
  int32_t left = 0, top = 0;
};

struct LayerElementList {
  CLayerElementBase* first = nullptr;
  CLayerElementBase* last = nullptr;
  int32_t count = 0;
};

struct CLayer {
  int32_t id = -1;
  int32_t depth = 0;
  float x = 0, y = 0;
  float hspeed = 0, vspeed = 0;
  bool visible = true;
  bool beingDestroyed = false;
  bool automatic = false;
  const char* name = nullptr;
  bool nameOwned = false;  // false: none, or a text of the data image
  int32_t beginScript = -1, endScript = -1;
  int32_t shader = -1;
  LayerElementList elements;
  bool HasScripts() const { return beginScript != -1 || endScript != -1; }
  CLayer* next = nullptr;
  CLayer* previous = nullptr;
};

constexpr int32_t kLayerMapStartSlots = 128;

// A room's layers (CRoomClass::layers); made on first use.
struct RoomLayerState {
  CLayer* first = nullptr;
  CLayer* last = nullptr;
  int32_t count = 0;
  IntHashMap<CLayer*> layerMap;
  IntHashMap<CLayerElementBase*> elementMap;
  CLayerElementBase* elementCache = nullptr;
  IntHashMap<CLayerInstanceElement*> instanceElementMap;
};

// ---- globals ----------------------------------------------------------------------------------
extern int32_t LayerIdCounter;
extern int32_t LayerHighestLoadedId;
extern int32_t LayerElementIdCounter;
// The instance layer scripts run as; made when a room with layer scripts is copied.
extern CInstance* LayerScriptInstance;
// -1: the current room; otherwise the room table slot that the layer built-ins work on.
extern int32_t LayerTargetRoomIndex;
// The forced draw depth that room drawing uses for every layer while it is set.
extern bool LayerDrawDepthForced;
extern float LayerForcedDrawDepth;

// The room's layer state, made when missing; null for a null room.
RoomLayerState* RoomLayers_State(CRoomClass* room);

void RoomLayers_InitPools();
bool RoomLayers_PoolsFilled();
// Process exit and tests: frees every pooled record and resets the counters.
void RoomLayers_ShutDown();

// Reads a definition's layers from the layer list at listOffset. False (the reason through
// RoomLayers_LoadError) when a record, list, text or cell array lies outside the image.
bool RoomLayers_LoadFromChunk(CRoomClass* room, DataView& view, uint32_t listOffset);
const char* RoomLayers_LoadError();

CLayer* RoomLayers_CreateLayer(CRoomClass* room, int32_t depth, const char* name);
CLayer* RoomLayers_CreateAutomaticLayer(CRoomClass* room, int32_t depth);
// A layer that keeps a given id (a saved game's); placed in the layer order by its depth.
CLayer* RoomLayers_CreateLayerWithId(CRoomClass* room, int32_t id, int32_t depth, const char* name);
void RoomLayers_InsertLayer(CRoomClass* room, CLayer* layer);
void RoomLayers_SetLayerName(CLayer* layer, const char* text);
void RoomLayers_SetLayerDepth(CRoomClass* room, CLayer* layer, int32_t depth, bool merge);

// The id of a new element of the room: the element id counter's value, which then steps on; at the
// end of the int range it starts over at 0, passing ids the room's element map holds.
int32_t RoomLayers_NewElementId(CRoomClass* room);
// Fresh elements from the pools (reset to their defaults, id -1).
CLayerElementBase* RoomLayers_NewElement(int32_t kind);
CLayerParticleElement* RoomLayers_NewParticleElement();
int32_t RoomLayers_AddElement(CRoomClass* room, CLayer* layer, CLayerElementBase* element, bool buildNow);
int32_t RoomLayers_AddElementAtDepth(CRoomClass* room, int32_t depth, CLayerElementBase* element, bool buildNow,
                                     bool automatic);
void RoomLayers_LinkElement(CRoomClass* room, CLayer* layer, CLayerElementBase* element, bool atTail);
void RoomLayers_BuildElement(CRoomClass* room, CLayer* layer, CLayerElementBase* element);
void RoomLayers_BuildInstanceElement(CRoomClass* room, CLayer* layer, CLayerInstanceElement* element);

void RoomLayers_BuildRoom(CRoomClass* room);
void RoomLayers_TearDownRoom(CRoomClass* room);
void RoomLayers_ClearRoom(CRoomClass* room);
void RoomLayers_CopyRoom(CRoomClass* room, CRoomClass* source);

CLayer* RoomLayers_FindLayerById(CRoomClass* room, int32_t id);
CLayer* RoomLayers_FindLayerByName(CRoomClass* room, const char* name);
CLayer* RoomLayers_FindLayerAtDepth(CRoomClass* room, int32_t depth, bool automaticOnly);
CLayerElementBase* RoomLayers_FindElement(CRoomClass* room, int32_t elementId, CLayer** layerOut);
CLayerElementBase* RoomLayers_FindElementInLayer(CLayer* layer, int32_t elementId);
CLayerElementBase* RoomLayers_FindElementByName(CLayer* layer, const char* name);
int32_t RoomLayers_LayerIdOfInstance(CRoomClass* room, int32_t instanceId);
CRoomClass* RoomLayers_GetTargetRoom();

void RoomLayers_PlaceInstance(CRoomClass* room, CInstance* instance);
void RoomLayers_AddInstanceToLayer(CRoomClass* room, CLayer* layer, CInstance* instance);
void RoomLayers_RemoveInstance(CRoomClass* room, CInstance* instance);
void RoomLayers_RemoveInstanceFromLayer(CRoomClass* room, CLayer* layer, CInstance* instance);
void RoomLayers_RemoveInstanceIdFromLayer(CRoomClass* room, CLayer* layer, int32_t instanceId);
// Takes the instance off its layer and puts it on the layer of that id; with no such layer it stays
// off every layer with the id stored. An instance already on that layer stays on it (its depth and
// its place in the layer are set as adding it would).
void RoomLayers_MoveInstanceToLayer(CRoomClass* room, CInstance* instance, int32_t layerId);
void RoomLayers_ApplyDepthChange(CRoomClass* room, CInstance* instance);
void RoomLayers_RepositionInstanceElement(CRoomClass* room, CInstance* instance);
void RoomLayers_MoveDeactivatedToEnd(CLayer* layer);
// Puts the elements of active instances before every other element of the layer and those of
// deactivated instances behind them all, where its walks rely on finding them; each group keeps
// its order.
void RoomLayers_PutInstancesInOrder(CLayer* layer);
void RoomLayers_MoveElement(CRoomClass* room, CLayerElementBase* element, CLayer* layer);
void RoomLayers_RemoveElement(CRoomClass* room, CLayer* layer, CLayerElementBase* element, bool destroyInstance);
void RoomLayers_DestroyElement(CRoomClass* room, int32_t elementId, bool flag);
void RoomLayers_DestroyLayer(CRoomClass* room, int32_t layerId, bool destroyInstances);
// The layer whose instance element holds the instance's id (a room record's instance) takes it.
void RoomLayers_AddRecordInstance(CRoomClass* room, CInstance* instance);
// False when the layer does not exist; otherwise gives its depth.
bool RoomLayers_LayerDepth(CRoomClass* room, int32_t layerId, float* depth);

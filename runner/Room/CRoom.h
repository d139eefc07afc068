#pragma once
// Rooms: the room record (a definition in the room table or the running copy), the ROOM chunk
// reader, the room table with its names, the room order, and the copy that starts a room.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "runner/Object/CInstance.h"

class CCode;
class DataView;
struct PhysicsWorld;
struct RoomLayerState;

constexpr int kRoomBackgroundCount = 8;
constexpr int kRoomViewCount = 8;

struct RoomBackground {
  bool visible = false;
  bool foreground = false;
  int32_t index = -1;
  float x = 0, y = 0;
  bool htiled = true, vtiled = true;
  float hspeed = 0, vspeed = 0;
  float xscale = 1.0f, yscale = 1.0f;
  uint32_t blend = 0xFFFFFF;
  float alpha = 1.0f;
};

struct RoomView {
  bool visible = false;
  float x = 0, y = 0, width = 640.0f, height = 480.0f;
  int32_t portX = 0, portY = 0, portWidth = 640, portHeight = 480;
  float angle = 0;
  int32_t hborder = 32, vborder = 32;
  int32_t hspeed = -1, vspeed = -1;
  int32_t object = -1;
  int32_t surface = -1;
  int32_t camera = -1;
};

// An instance record of a definition. The two code fields hold code-table positions (the file's
// code indices are turned into table entries when the chunk is read).
struct RoomInstanceRecord {
  int32_t x = 0, y = 0;
  int32_t object = 0;
  int32_t id = 0;
  int32_t creationCode = -1;
  float xscale = 1, yscale = 1;
  float imageSpeed = 1;
  int32_t imageIndex = 0;
  uint32_t colour = 0xFFFFFFFFu;
  float rotation = 0;
  int32_t preCreationCode = -1;
};

struct RoomTileRecord {
  int32_t x = 0, y = 0;
  int32_t background = -1;
  int32_t left = 0, top = 0, width = 0, height = 0;
  int32_t depth = 0;
  int32_t id = 0;
  float xscale = 1, yscale = 1;
  uint32_t colour = 0xFFFFFFFFu;
};

// A running legacy tile.
struct RoomTile {
  float x = 0, y = 0;
  int32_t background = -1;
  int32_t left = 0, top = 0, width = 0, height = 0;
  float depth = 0;
  int32_t id = 0;
  float xscale = 1, yscale = 1;
  uint32_t blend = 0xFFFFFF;
  float alpha = 1;
  bool visible = true;
};

// What a room keeps of the record it was built from. Definitions read from the file remember the
// image and the offset of their layer list, so the layer reader can build from them in place.
struct RoomRecordInfo {
  bool present = false;
  int32_t speed = 30;
  bool hasInstanceList = false;
  bool hasTileList = false;
  int16_t formatLevel = 0;
  const uint8_t* image = nullptr;  // null for private records
  const uint8_t* imageEnd = nullptr;
  uint32_t recordOffset = 0;
  uint32_t layerListOffset = 0;  // 0: none
};

struct CRoomClass {
  CRoomClass();
  ~CRoomClass();
  CRoomClass(const CRoomClass&) = delete;
  CRoomClass& operator=(const CRoomClass&) = delete;

  // Empties the record and its instances. Only the room being played remakes the collision tree:
  // any other room (a new one, a definition, a parked one) leaves the running room's tree alone.
  void Reset();
  void ResetRecord(bool ownsTree);
  // False with a reason when the record or one of its lists lies outside the image.
  bool LoadFromChunk(DataView& view, uint32_t recordOffset, int32_t roomNumber, const char** error);
  void SetName(const char* text);
  void MakeEmptyRecord();
  int32_t AddInstanceRecord(float px, float py, int32_t objectIndex);
  int32_t AddTile(int32_t background, int32_t left, int32_t top, int32_t w, int32_t h, int32_t px, int32_t py,
                  int32_t tileDepth, float xscale, float yscale, uint32_t colour);
  void ClearTiles();
  void CopyFrom(CRoomClass* source, bool resetFirst, bool withInstances);
  void Clear();

  // ---- instance lists (RoomInstances.cpp) ----
  CInstance* CreateInstance(float px, float py, int32_t objectIndex);
  CInstance* CreateInstanceAtDepth(float px, float py, float instanceDepth, int32_t objectIndex);
  CInstance* CreateInstanceOnLayer(float px, float py, int32_t layerId, int32_t objectIndex);
  void AddInstance(CInstance* instance);
  void DeleteInstance(CInstance* instance);
  void UnlinkInstance(CInstance* instance);
  void DeleteActiveInstances();
  void DeleteDeactivatedInstances();
  void RemoveDeadInstances();
  void ApplyActivation();
  void CleanUpPersistentInstances();

  // ---- legacy tiles (RoomTiles.cpp) ----
  int32_t AddTileRecord(const RoomTile& tile);
  int32_t FindTileIndex(int32_t tileId);
  void DeleteTileAt(int32_t index);
  int32_t FindTileAtPoint(float tileDepth, float px, float py) const;
  void DeleteTilesAtPoint(float tileDepth, float px, float py);
  void DeleteTileLayer(float tileDepth);
  void SetTileDepth(float tileDepth, float newDepth);
  void ShiftTileLayer(float tileDepth, float dx, float dy);
  void HideTileLayer(float tileDepth);
  void ShowTileLayer(float tileDepth);
  void SortTilesByDepth();
  void TileArray_SetLength(int32_t count);

  int32_t tileCache = -1;
  char* caption = nullptr;
  int32_t speed = 30;
  int32_t width = 640, height = 480;
  bool persistent = false;
  uint32_t backgroundColour = 0xC0C0C0;
  bool showBackgroundColour = true;
  RoomBackground backgrounds[kRoomBackgroundCount];
  bool viewsEnabled = false;
  bool clearWindowBeforeViews = false;
  bool clearDisplayBuffer = false;
  RoomView views[kRoomViewCount];
  char* creationCodeLabel = nullptr;
  CCode* creationCode = nullptr;  // shared with the code table
  bool physicsWorldEnabled = false;
  int32_t gravityX = 0, gravityY = 0;
  float pixelsToMetres = 0;
  InstanceList active;
  InstanceList deactivated;
  std::vector<int32_t> createdIds;
  RoomRecordInfo record;
  PhysicsWorld* physicsWorld = nullptr;
  int32_t tileCount = 0;
  int32_t tileCapacity = 0;
  RoomTile* tiles = nullptr;
  // The definition's records; each room holds its own copy, so editing one room's records never
  // leaves another room pointing at freed ones.
  std::vector<RoomTileRecord> tileRecords;
  std::vector<RoomInstanceRecord> instanceRecords;
  char* name = nullptr;
  bool duplicate = false;
  // Layers, elements and their maps, owned by the layer module.
  RoomLayerState* layers = nullptr;
};

// ---- room table and order -----------------------------------------------------------------
extern CRoomClass* CurrentRoom;
extern int32_t CurrentRoomIndex;
extern int32_t LastTileId;
// Raised once per step after the active-list update; Room_ShutDown sets it to 0.
extern int64_t RoomStepCount;

void Room_ResetGlobals();
// The ROOM chunk reader (a ChunkReader of the loader).
bool Room_LoadChunk(const uint8_t* payload, size_t size, const uint8_t* image, const uint8_t* imageEnd);
// The reason the last Room_LoadChunk failed; empty after a good load.
const char* Room_LoadError();
void Room_LoadOrder(const int32_t* rooms, size_t count);
void Room_SetLastInstanceId(int32_t id);
void Room_SetLastTileId(int32_t id);
// The id of a new legacy tile or tile record of the room: ++LastTileId, starting over above the tile
// id base once the counter is at the end of the int range, past the ids the room's tiles and tile
// records hold.
int32_t Room_NewTileId(const CRoomClass* room);
// A tile given back its id (a save's): an id above the counter makes new ids pass the ones held.
void Room_NoteHeldTileId(int32_t id);
bool Room_Prepare();
CRoomClass* Room_Get(int32_t room);
bool Room_Exists(int32_t room);
int32_t Room_Count();
int32_t Room_CountDefined();
const char* Room_GetName(int32_t room);
int32_t Room_FindByName(const char* text);
int32_t Room_OrderCount();
int32_t Room_OrderAt(int32_t i);
// -1 on an empty order.
int32_t Room_First();
int32_t Room_Last();
int32_t Room_Next(int32_t room);
int32_t Room_Previous(int32_t room);
int32_t Room_AddNew();
int32_t Room_Duplicate(int32_t source);
bool Room_Assign(int32_t destination, int32_t source);
// Sets the running room (room start, tests).
void Room_SetCurrent(int32_t index, CRoomClass* room);
// The running copies indexed by room number (persistent rooms keep theirs).
CRoomClass* Room_GetRunning(int32_t room);
void Room_SetRunning(int32_t room, CRoomClass* copy);
// A running copy other than the current room (a parked persistent room) holds an instance of this id.
bool Room_ParkedHoldsInstanceId(int32_t id);
void Room_FreeAll();
void Room_ShutDown();

// The loaded game is second generation (layers, cameras, the game clock).
bool Room_SecondGeneration();

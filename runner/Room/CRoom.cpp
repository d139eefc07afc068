/*
 * Reads room definitions from the game file, keeps them in tables by room number, and copies and
 * tears rooms down. Room_LoadChunk checks the chunk and has LoadFromChunk fill one CRoomClass per
 * entry; instances and tiles stay plain records there until CopyFrom, called with withInstances,
 * builds live ones from them. Rooms are deleted through Clear, which runs clean-up events with
 * CurrentRoom pointed at the dying room. g_Rooms and g_Names run in parallel, while g_Running
 * holds the copies kept for play and g_Order the playing order.
 */
#include "runner/Room/CRoom.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <unordered_set>

#include "runner/Background/Background.h"
#include "runner/Code/CCode.h"
#include "runner/Code/CompiledCode.h"
#include "runner/Code/CountedString.h"
#include "runner/Graphics/Camera.h"
#include "runner/Graphics/Drawing.h"
#include "runner/Object/Object.h"
#include "runner/Object/PerformEvent.h"
#include "runner/Physics/PhysicsWorld.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Room/CollisionTree.h"
#include "runner/Room/RoomLayers.h"
#include "runner/Support/DataView.h"
#include "runner/Support/GameFile.h"
#include "runner/Support/IdCounter.h"

// Not an owning pointer: Room_FreeAll just sets it to null and deletes the rooms through g_Rooms
// and g_Running.
CRoomClass* CurrentRoom = nullptr;
int32_t CurrentRoomIndex = -1;
constexpr int32_t kTileIdBase = 10000000;
int32_t LastTileId = kTileIdBase;
int64_t RoomStepCount = 0;

namespace {

// Set once the tile ids have started over: from then on a new id is checked against the room's.
bool g_TileIdsStartedOver = false;

// Owned definitions indexed by room number. A null slot is a number without a room; it stays in
// place so the later numbers do not shift.
std::vector<CRoomClass*> g_Rooms;
// Owned copies of the names, one per slot of g_Rooms. Name lookups read these and not
// CRoomClass::name, which Room_Assign clears.
std::vector<char*> g_Names;
std::vector<int32_t> g_Order;
// Owned copies indexed by the same room numbers as g_Rooms. The vector is lengthened on demand, so
// it can be shorter than g_Rooms.
std::vector<CRoomClass*> g_Running;
std::string g_LoadError;

constexpr uint32_t kRecordSizeOld = 0x38;      // up to the tile list
constexpr uint32_t kRecordSizePhysics = 0x58;  // with the physics fields (version byte 6 on)
constexpr uint32_t kRecordSizeLayers = 0x5C;   // with the layer list (format level 2 on)
constexpr uint32_t kBackgroundRecordSize = 40;
constexpr uint32_t kViewRecordSize = 56;
constexpr uint32_t kInstanceRecordSize = 48;
constexpr uint32_t kTileRecordSize = 48;

// Null stays null, so an absent text remains distinct from an empty one. The result is the
// caller's to give to FreeText.
char* Duplicate(const char* text) { return text != nullptr ? String_Duplicate(text) : nullptr; }
void FreeText(char*& text) {
  if (text != nullptr) MemoryManager_Free(text);
  text = nullptr;
}

bool GameHasCode() { return CompiledCode_IsLinked() || g_GameFile.hasCode; }
// Keeps the low byte alone, so a stored value of 0x0106 counts as version 6.
uint8_t FormatVersion() { return static_cast<uint8_t>(g_GameFile.formatVersion); }

// Copies the bits instead of casting the pointer, which would break the language's aliasing rules.
float FloatOfBits(uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// A {count, offsets} list whose count and offset words lie inside the image. Entries of 0 are
// allowed (they are skipped); every other entry must hold a whole record of recordSize bytes.
bool ReadList(DataView& view, uint32_t listOffset, uint32_t recordSize, std::vector<uint32_t>* out) {
  // Entries of 0 are passed on to the caller, so position k in the output is still slot k of the
  // list. An absent list (offset 0) succeeds with no entries.
  out->clear();
  if (listOffset == 0) return true;
  if (!view.Contains(listOffset, 4)) return false;
  const uint32_t count = view.U32(listOffset);
  // The size is worked out in 64 bits: a count of 0x40000000 gives 0x100000000 bytes and is
  // refused, where 32 bits would wrap to 0 and pass. It also has to precede the reserve, which
  // would otherwise allocate for whatever count the file states.
  if (!view.Contains(uint64_t{listOffset} + 4, uint64_t{count} * 4)) return false;
  out->reserve(count);
  for (uint32_t k = 0; k < count; ++k) {
    const uint32_t at = view.U32(uint64_t{listOffset} + 4 + uint64_t{k} * 4);
    if (at != 0 && !view.Contains(at, recordSize)) return false;
    out->push_back(at);
  }
  return true;
}

std::string RoomText(int32_t room) { return "room " + std::to_string(room); }

// Converting a float outside the int range is undefined in C++, so NaN becomes 0 and large values
// stop at the limits. Fractions are cut toward zero: 9.8 gives 9 and -3.9 gives -3.
int32_t TruncateToInt(float f) {
  if (!(f == f)) return 0;
  if (f >= 2147483647.0f) return INT32_MAX;
  if (f <= -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(f);
}

// Clear has to come first: it runs the clean-up events and deletes the instances, which the
// destructor does not do itself.
void DeleteRoom(CRoomClass* room) {
  if (room == nullptr) return;
  room->Clear();
  delete room;
}

}  // namespace

bool Room_SecondGeneration() { return g_GameFile.secondGeneration; }

// ---- CRoomClass ------------------------------------------------------------------------

CRoomClass::CRoomClass() {
  // Reset carries the surface over, and in first-generation games the camera too, so both need a
  // starting value before it runs.
  for (RoomView& v : views) {
    v.surface = -1;
    v.camera = -1;
  }
  Reset();
}

CRoomClass::~CRoomClass() {
  // Clear() is the full teardown; this only makes sure nothing owned is left behind.
  FreeText(caption);
  FreeText(creationCodeLabel);
  FreeText(name);
  if (tiles != nullptr) MemFree(tiles);
  tiles = nullptr;
  if (physicsWorld != nullptr) Physics_DestroyWorld(physicsWorld);
  physicsWorld = nullptr;
}

// Comparing with CurrentRoom works here because nothing has redirected it. Clear does redirect it,
// and so calls ResetRecord with its own answer.
void CRoomClass::Reset() { ResetRecord(CurrentRoom == this); }

// Puts the room back to defaults and deletes its instances, tiles and layer contents. The name and
// the physics world are left alone; Clear destroys the world itself. ownsTree must be true just
// for the room being played, since the collision tree is shared and rebuilding it for another room
// would throw away the played room's entries.
void CRoomClass::ResetRecord(bool ownsTree) {
  tileRecords.clear();
  instanceRecords.clear();
  record = RoomRecordInfo{};
  FreeText(caption);
  width = 640;
  height = 480;
  speed = 30;
  persistent = false;
  backgroundColour = 0xC0C0C0;
  showBackgroundColour = true;
  FreeText(creationCodeLabel);
  physicsWorldEnabled = false;
  for (RoomBackground& b : backgrounds) b = RoomBackground{};
  viewsEnabled = clearWindowBeforeViews = clearDisplayBuffer = false;
  const bool second = Room_SecondGeneration();
  for (RoomView& v : views) {
    // The view is overwritten with defaults as a whole, so what must survive is saved first. The
    // surface is kept in both generations, the camera id in the first one alone.
    const int32_t surface = v.surface;
    const int32_t camera = v.camera;
    v = RoomView{};
    v.surface = surface;
    v.camera = second ? -1 : camera;
  }
  DeleteActiveInstances();
  DeleteDeactivatedInstances();
  createdIds.clear();
  createdIds.shrink_to_fit();
  TileArray_SetLength(0);
  tileCache = -1;
  RoomLayers_ClearRoom(this);
  // Only the room being played owns the tree; it is made again holding only instances that take
  // part, and objects that queries put in it leave it with the room.
  if (ownsTree) {
    CollisionTree_Delete();
    CollisionTree_Rebuild(true);
    CollisionTreeHoldsAll = false;
  }
}

// The old name is freed before the new one is copied, so text must not point into this room's own
// name. Null leaves the room without a name.
void CRoomClass::SetName(const char* text) {
  FreeText(name);
  name = Duplicate(text);
}

// Gives a room made at run time a record as if it had been loaded. CopyFrom builds instances and
// tiles from records when present is set, so without it the new room would start without them.
void CRoomClass::MakeEmptyRecord() {
  record = RoomRecordInfo{};
  record.present = true;
  record.speed = 30;
  record.hasInstanceList = true;
  record.hasTileList = true;
  instanceRecords.clear();
  tileRecords.clear();
}

// Fills this room from one record, checking each range before reading it. On failure the room is
// left partly filled and error points to a reason; the caller is expected to discard the room, as
// Room_LoadChunk does.
bool CRoomClass::LoadFromChunk(DataView& view, uint32_t recordOffset, int32_t roomNumber, const char** error) {
  // Static so that the pointer handed out through error outlives the call. The next failure
  // overwrites it, so a caller must copy the text if it wants to keep it.
  static std::string reason;
  auto fail = [&](const std::string& what) {
    reason = RoomText(roomNumber) + ": " + what;
    if (error != nullptr) *error = reason.c_str();
    return false;
  };
  Reset();
  // The shortest layout is checked first because the flags word at 0x24, read below, decides how
  // long the record really is.
  if (!view.Contains(recordOffset, kRecordSizeOld)) return fail("record lies outside the file");
  const uint8_t version = FormatVersion();
  const uint32_t flags = view.U32(uint64_t{recordOffset} + 0x24);
  // The upper half of the flags word is the format level and the low bits are switches. For
  // 0x00020003 the level is 2, views are enabled, the window is cleared before views, and
  // clearDisplayBuffer is true because bit 4 is clear.
  const int16_t level = static_cast<int16_t>(flags >> 16);
  uint32_t needed = version >= 6 ? kRecordSizePhysics : kRecordSizeOld;
  if (level >= 2) needed = kRecordSizeLayers;
  if (!view.Contains(recordOffset, needed)) return fail("record lies outside the file");
  auto word = [&](uint32_t at) { return view.U32(uint64_t{recordOffset} + at); };
  auto signedWord = [&](uint32_t at) { return view.I32(uint64_t{recordOffset} + at); };

  record.present = true;
  // These point into the loaded file and are not copies, so the image must stay in memory while
  // the record is used.
  record.image = view.Image();
  record.imageEnd = view.Image() + view.Size();
  record.recordOffset = recordOffset;
  record.formatLevel = level;
  record.speed = signedWord(0x10);

  const uint32_t nameAt = word(0x00);
  const char* nameText = view.TextOrNone(nameAt);
  // An offset of 0 means there is no name and is accepted; a non-zero offset without readable text
  // is damage. The caption follows the same rule.
  if (nameAt != 0 && nameText == nullptr) return fail("name lies outside the file");
  SetName(nameText);
  const uint32_t captionAt = word(0x04);
  const char* captionText = view.TextOrNone(captionAt);
  if (captionAt != 0 && captionText == nullptr) return fail("caption lies outside the file");
  caption = Duplicate(captionText);
  width = signedWord(0x08);
  height = signedWord(0x0C);
  speed = signedWord(0x10);
  persistent = word(0x14) != 0;
  backgroundColour = word(0x18);
  showBackgroundColour = word(0x1C) != 0;

  const int32_t code = signedWord(0x20);
  // -1 stands for no creation code, so it passes; anything lower is refused before it can reach
  // the code table.
  if (code < -1) return fail("creation code index " + std::to_string(code) + " is not a code index");
  if (GameHasCode()) {
    creationCodeLabel = Duplicate("");
    // Held by the code table, which frees it with the other units; copies share it.
    if (code != -1) creationCode = Code_GetByIndex(Code_AddCode(code, 0));
  }

  viewsEnabled = (flags & 1u) != 0;
  clearWindowBeforeViews = (flags & 2u) != 0;
  clearDisplayBuffer = (flags & 4u) == 0;

  if (version >= 6) {
    physicsWorldEnabled = word(0x38) != 0;
    // Gravity is held in whole numbers: a stored 9.8 becomes 9, and that is what the world is
    // given below.
    gravityX = TruncateToInt(FloatOfBits(word(0x4C)));
    gravityY = TruncateToInt(FloatOfBits(word(0x50)));
    pixelsToMetres = FloatOfBits(word(0x54));
    if (physicsWorldEnabled) {
      // Second-generation games run at one speed taken from the file header, so the world is
      // stepped at that rate and not at the room's own speed.
      int32_t updateSpeed = speed;
      if (Room_SecondGeneration()) updateSpeed = TruncateToInt(g_GameFile.header.gameSpeed);
      physicsWorld = Physics_CreateWorld(pixelsToMetres, updateSpeed);
      if (physicsWorld != nullptr) {
        Physics_SetGravity(physicsWorld, static_cast<float>(gravityX), static_cast<float>(gravityY));
      }
    }
  }

  std::vector<uint32_t> entries;
  // Backgrounds: the record has eight slots; further entries are ignored.
  if (!ReadList(view, word(0x28), kBackgroundRecordSize, &entries)) return fail("background list lies outside the file");
  for (size_t k = 0; k < entries.size() && k < kRoomBackgroundCount; ++k) {
    // A 0 entry leaves slot k at the defaults set by Reset, without moving the later backgrounds
    // up.
    if (entries[k] == 0) continue;
    const uint64_t at = entries[k];
    RoomBackground& b = backgrounds[k];
    b.visible = view.U32(at + 0x00) != 0;
    b.foreground = view.U32(at + 0x04) != 0;
    b.index = view.I32(at + 0x08);
    b.x = static_cast<float>(view.I32(at + 0x0C));
    b.y = static_cast<float>(view.I32(at + 0x10));
    b.htiled = view.U32(at + 0x14) != 0;
    b.vtiled = view.U32(at + 0x18) != 0;
    b.hspeed = static_cast<float>(view.I32(at + 0x1C));
    b.vspeed = static_cast<float>(view.I32(at + 0x20));
    b.blend = 0xFFFFFF;
    b.alpha = 1.0f;
    int32_t bw = 0, bh = 0;
    // The word at 0x24 asks for stretching to the room: a 320 by 240 background in a 640 by 480
    // room gets scales of 2 and 2. Width and height must be set by now. If the size is not
    // available, or a side is 0, the default scale stays and no division by zero occurs.
    if (view.U32(at + 0x24) != 0 && Background_GetSize(b.index, &bw, &bh)) {
      if (bw > 0) b.xscale = static_cast<float>(width) / static_cast<float>(bw);
      if (bh > 0) b.yscale = static_cast<float>(height) / static_cast<float>(bh);
    }
  }

  if (!ReadList(view, word(0x2C), kViewRecordSize, &entries)) return fail("view list lies outside the file");
  const bool second = Room_SecondGeneration();
  for (size_t k = 0; k < entries.size() && k < kRoomViewCount; ++k) {
    if (entries[k] == 0) continue;
    const uint64_t at = entries[k];
    RoomView& v = views[k];
    v.visible = view.U32(at) != 0;
    v.x = static_cast<float>(view.I32(at + 0x04));
    v.y = static_cast<float>(view.I32(at + 0x08));
    v.width = static_cast<float>(view.I32(at + 0x0C));
    v.height = static_cast<float>(view.I32(at + 0x10));
    v.portX = view.I32(at + 0x14);
    v.portY = view.I32(at + 0x18);
    v.portWidth = view.I32(at + 0x1C);
    v.portHeight = view.I32(at + 0x20);
    v.angle = 0;
    v.hborder = view.I32(at + 0x24);
    v.vborder = view.I32(at + 0x28);
    v.hspeed = view.I32(at + 0x2C);
    v.vspeed = view.I32(at + 0x30);
    v.object = view.I32(at + 0x34);
    // Made last, because the camera is built from the view fields filled in above.
    if (second) v.camera = Camera_CreateFromView(&v);
  }

  if (!ReadList(view, word(0x30), kInstanceRecordSize, &entries)) return fail("instance list lies outside the file");
  record.hasInstanceList = !entries.empty();
  std::unordered_set<int32_t> madeIds;
  for (size_t k = 0; k < entries.size(); ++k) {
    // Unlike backgrounds and views, an instance list may not have gaps, so a 0 entry fails the
    // load.
    if (entries[k] == 0) return fail("instance record " + std::to_string(k) + " is missing");
    const uint64_t at = entries[k];
    RoomInstanceRecord r;
    r.x = view.I32(at + 0x00);
    r.y = view.I32(at + 0x04);
    r.object = view.I32(at + 0x08);
    r.id = view.I32(at + 0x0C);
    const int32_t creation = view.I32(at + 0x10);
    r.xscale = view.F32(at + 0x14);
    r.yscale = view.F32(at + 0x18);
    r.imageSpeed = view.F32(at + 0x1C);
    r.imageIndex = view.I32(at + 0x20);
    r.colour = view.U32(at + 0x24);
    r.rotation = view.F32(at + 0x28);
    const int32_t preCreation = view.I32(at + 0x2C);
    if (creation < -1 || preCreation < -1) {
      return fail("instance record " + std::to_string(k) + " has a bad code index");
    }
    // Instances are found by id: of two made under one id, the lookup and the layers would hold
    // only one, and the other would live on where nothing reaches it.
    if (r.object >= 0 && !madeIds.insert(r.id).second) {
      return fail("instance record " + std::to_string(k) + " repeats the id " + std::to_string(r.id));
    }
    // The file's index is replaced by what Code_AddCode returns; CopyFrom later passes that value
    // to Code_GetByIndex to find the unit for the live instance.
    r.creationCode = Code_AddCode(creation, 0);
    r.preCreationCode = Code_AddCode(preCreation, 0);
    instanceRecords.push_back(r);
  }

  if (!ReadList(view, word(0x34), kTileRecordSize, &entries)) return fail("tile list lies outside the file");
  // A tile list that exists but is empty counts as present, whereas the instance list above needs
  // at least one entry.
  record.hasTileList = word(0x34) != 0;
  for (size_t k = 0; k < entries.size(); ++k) {
    if (entries[k] == 0) return fail("tile record " + std::to_string(k) + " is missing");
    const uint64_t at = entries[k];
    RoomTileRecord t;
    t.x = view.I32(at + 0x00);
    t.y = view.I32(at + 0x04);
    t.background = view.I32(at + 0x08);
    t.left = view.I32(at + 0x0C);
    t.top = view.I32(at + 0x10);
    t.width = view.I32(at + 0x14);
    t.height = view.I32(at + 0x18);
    t.depth = view.I32(at + 0x1C);
    t.id = view.I32(at + 0x20);
    t.xscale = view.F32(at + 0x24);
    t.yscale = view.F32(at + 0x28);
    t.colour = view.U32(at + 0x2C);
    tileRecords.push_back(t);
  }

  if (level >= 2) {
    record.layerListOffset = word(0x58);
    // The layer reader parses the records; the list itself must at least lie inside the file.
    if (!ReadList(view, record.layerListOffset, 4, &entries)) return fail("layer list lies outside the file");
    if (!RoomLayers_LoadFromChunk(this, view, record.layerListOffset)) {
      return fail("layer records are damaged");
    }
  }
  // A last check after all reads, since the reads above do not report failure one by one.
  if (view.Failed()) return fail("record lies outside the file");
  return true;
}

// Adds to the definition and makes no live instance; that happens when CopyFrom builds from the
// records. Positions lose their fraction, so 10.9 is stored as 10.
int32_t CRoomClass::AddInstanceRecord(float px, float py, int32_t objectIndex) {
  RoomInstanceRecord r;
  r.x = TruncateToInt(px);
  r.y = TruncateToInt(py);
  r.object = objectIndex;
  r.id = Instance_NewId();
  // No code: a code-table position of 0 would name some other unit.
  r.creationCode = -1;
  r.preCreationCode = -1;
  instanceRecords.push_back(r);
  record.hasInstanceList = true;
  return r.id;
}

int32_t CRoomClass::AddTile(int32_t background, int32_t left, int32_t top, int32_t w, int32_t h, int32_t px,
                            int32_t py, int32_t tileDepth, float xscale, float yscale, uint32_t colour) {
  RoomTileRecord t;
  t.x = px;
  t.y = py;
  t.background = background;
  t.left = left;
  t.top = top;
  t.width = w;
  t.height = h;
  t.depth = tileDepth;
  // The id is taken before the record is added, so the search for held ids does not meet the new
  // tile itself.
  t.id = Room_NewTileId(this);
  t.xscale = xscale;
  t.yscale = yscale;
  t.colour = colour;
  tileRecords.push_back(t);
  record.hasTileList = true;
  return t.id;
}

// Removes the records and leaves the live tile array as it is. The list still counts as present,
// just empty.
void CRoomClass::ClearTiles() {
  tileRecords.clear();
  record.hasTileList = true;
}

// Serves three uses: a duplicate gets records without the file's details, a definition also takes
// the file record and the tile array, and with withInstances the records become live instances and
// tiles. The name is not copied. Without resetFirst the source's instances join those already
// here, so the caller must pass an empty room or accept the mixture.
void CRoomClass::CopyFrom(CRoomClass* source, bool resetFirst, bool withInstances) {
  if (source == nullptr || source == this) return;
  if (resetFirst) Reset();
  FreeText(caption);
  caption = Duplicate(source->caption);
  width = source->width;
  height = source->height;
  speed = source->speed;
  persistent = source->persistent;
  backgroundColour = source->backgroundColour;
  showBackgroundColour = source->showBackgroundColour;
  FreeText(creationCodeLabel);
  creationCodeLabel = Duplicate(source->creationCodeLabel);
  creationCode = source->creationCode;
  physicsWorldEnabled = source->physicsWorldEnabled;
  gravityX = source->gravityX;
  gravityY = source->gravityY;
  pixelsToMetres = source->pixelsToMetres;
  for (int k = 0; k < kRoomBackgroundCount; ++k) backgrounds[k] = source->backgrounds[k];
  viewsEnabled = source->viewsEnabled;
  clearWindowBeforeViews = source->clearWindowBeforeViews;
  clearDisplayBuffer = source->clearDisplayBuffer;
  const bool second = Room_SecondGeneration();
  for (int k = 0; k < kRoomViewCount; ++k) {
    // The surface stays with this room's view instead of being shared with the source. In
    // second-generation games the camera is cloned, so moving one room's camera does not move the
    // other's.
    const int32_t surface = views[k].surface;
    views[k] = source->views[k];
    views[k].surface = surface;
    if (second) views[k].camera = Camera_Clone(source->views[k].camera);
  }
  // The world and the layers are copied before any instance is built, because the loop below makes
  // physics bodies in this world and adds instances to these layers.
  if (source->physicsWorld != nullptr) {
    if (physicsWorld != nullptr) Physics_DestroyWorld(physicsWorld);
    physicsWorld = Physics_CopyWorld(source->physicsWorld);
  }
  RoomLayers_CopyRoom(this, source);

  if (duplicate) {
    // A duplicate keeps the presence flags and the speed but drops the image pointers, record
    // offset and layer offset, so nothing ties it to the source's place in the file.
    record = RoomRecordInfo{};
    record.present = source->record.present;
    record.speed = source->record.speed;
    record.hasInstanceList = source->record.hasInstanceList;
    record.hasTileList = source->record.hasTileList;
  } else {
    record = source->record;
  }
  instanceRecords = source->instanceRecords;
  tileRecords = source->tileRecords;

  if (withInstances && source->record.present) {
    createdIds.clear();
    createdIds.reserve(source->instanceRecords.size());
    for (const RoomInstanceRecord& r : source->instanceRecords) {
      // A record with no object makes no instance, which is why LoadFromChunk lets such records
      // repeat an id.
      if (r.object < 0) continue;
      auto* instance = new CInstance(static_cast<float>(r.x), static_cast<float>(r.y), r.id, r.object, true);
      instance->creationCode = Code_GetByIndex(r.creationCode);
      instance->preCreationCode = Code_GetByIndex(r.preCreationCode);
      instance->SetImageXScale(r.xscale);
      instance->SetImageYScale(r.yscale);
      instance->image_speed = r.imageSpeed;
      instance->image_index = static_cast<float>(r.imageIndex);
      // The low 24 bits are the blend colour and the top byte is the alpha: 0x80FFFFFF gives blend
      // 0xFFFFFF and alpha 128 / 255, about 0.5. Tiles are split in the same way.
      instance->SetImageBlend(r.colour & 0xFFFFFFu);
      instance->SetImageAlpha(static_cast<float>(r.colour >> 24) / 255.0f);
      instance->SetImageAngle(r.rotation);
      g_EventState.object = instance->object_index;
      if (physicsWorld != nullptr) instance->RebuildPhysicsBody(this);
      if (second) RoomLayers_AddRecordInstance(this, instance);
      active.InsertByDepth(instance);
      InstanceIdMap_Insert(instance->id, instance);
      CollisionTree_Insert(instance);
      createdIds.push_back(r.id);
    }
    // The array must have its full length before the loop writes tiles[k].
    TileArray_SetLength(static_cast<int32_t>(source->tileRecords.size()));
    for (size_t k = 0; k < source->tileRecords.size(); ++k) {
      const RoomTileRecord& t = source->tileRecords[k];
      RoomTile& tile = tiles[k];
      tile.x = static_cast<float>(t.x);
      tile.y = static_cast<float>(t.y);
      tile.background = t.background;
      tile.left = t.left;
      tile.top = t.top;
      tile.width = t.width;
      tile.height = t.height;
      tile.depth = static_cast<float>(t.depth);
      tile.id = t.id;
      tile.xscale = t.xscale;
      tile.yscale = t.yscale;
      tile.blend = t.colour & 0xFFFFFFu;
      tile.alpha = static_cast<float>(t.colour >> 24) / 255.0f;
      tile.visible = true;
    }
  } else if (!duplicate) {
    // A definition copies the source's tile array as it stands; a duplicate skips this and gets
    // the tile records alone.
    TileArray_SetLength(source->tileCount);
    if (source->tileCount > 0) std::memcpy(tiles, source->tiles, sizeof(RoomTile) * static_cast<size_t>(source->tileCount));
  }

  for (CInstance* from = source->active.first; from != nullptr; from = from->next) {
    // Starts blank with id 0 and object -1. The list and the id map are filled after CopyFrom,
    // since before it the copy has neither its depth nor its id.
    auto* copy = new CInstance(0, 0, 0, -1, false);
    copy->CopyFrom(from, true);
    active.InsertByDepth(copy);
    InstanceIdMap_Insert(copy->id, copy);
  }
  for (CInstance* from = source->deactivated.first; from != nullptr; from = from->next) {
    auto* copy = new CInstance(0, 0, 0, -1, false);
    copy->CopyFrom(from, false);
    deactivated.Append(copy);  // keeping the source's order
    InstanceIdMap_Insert(copy->id, copy);
  }
}

// Full teardown: clean-up events, then contents, then the physics world. CurrentRoom names this
// room meanwhile, so event code sees the room its instance belongs to, and is put back at the end.
void CRoomClass::Clear() {
  CRoomClass* saved = CurrentRoom;
  CurrentRoom = this;
  if (Room_SecondGeneration()) {
    for (CInstance* instance = active.first; instance != nullptr;) {
      // Read before the event runs, because event code may change this instance's links.
      CInstance* following = instance->next;
      if ((instance->instanceFlags & (INSTANCE_DEAD | INSTANCE_DEACTIVATED | INSTANCE_PERSISTENT)) == 0) {
        PerformEventForInstance(instance, instance, EVENT_CLEANUP, 0);
      }
      instance = following;
    }
  }
  FreeText(caption);
  FreeText(creationCodeLabel);
  // Compares the saved pointer, since CurrentRoom equals this for every room at this point and
  // would make a background room rebuild the played room's collision tree.
  ResetRecord(saved == this);
  // Destroyed after the instances are gone, as their bodies were built for this world.
  if (physicsWorld != nullptr) Physics_DestroyWorld(physicsWorld);
  physicsWorld = nullptr;
  CurrentRoom = saved;
}

// ---- room table -----------------------------------------------------------------------------

void Room_ResetGlobals() {
  Room_FreeAll();
  g_LoadError.clear();
  g_TileIdsStartedOver = false;
  Drawing_ResetGuiDisplay();
}

// Replaces the room table from a chunk holding a count and then one record offset per room,
// measured from the start of the image. Damage in the header leaves the present rooms untouched; a
// damaged record leaves the rooms read before it in the table and the remaining slots null. Either
// way the reason is stored for Room_LoadError and the game file is marked corrupt.
bool Room_LoadChunk(const uint8_t* payload, size_t size, const uint8_t* image, const uint8_t* imageEnd) {
  g_LoadError.clear();
  DataView view(image, imageEnd);
  uint64_t at = 0;
  if (!view.OffsetOf(payload, &at) || size < 4 || !view.Contains(at, size)) {
    g_LoadError = "ROOM: chunk lies outside the file";
    GameFile_MarkCorrupt(g_LoadError);
    return false;
  }
  const uint32_t count = view.U32(at);
  // Dividing the space avoids overflow in count * 4. A 12-byte chunk has room for (12 - 4) / 4 = 2
  // offsets; sizes under 4, which would wrap here, were refused above.
  if (count > (size - 4) / 4) {
    g_LoadError = "ROOM: room list of " + std::to_string(count) + " rooms runs past its chunk";
    GameFile_MarkCorrupt(g_LoadError);
    return false;
  }
  for (CRoomClass* room : g_Rooms) DeleteRoom(room);
  for (char*& n : g_Names) FreeText(n);
  g_Rooms.assign(count, nullptr);
  g_Names.assign(count, nullptr);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t recordOffset = view.U32(at + 4 + uint64_t{i} * 4);
    // Leaves the slot null, so room i keeps number i whatever is missing before it.
    if (recordOffset == 0) continue;
    auto* room = new CRoomClass();
    const char* error = nullptr;
    if (!room->LoadFromChunk(view, recordOffset, static_cast<int32_t>(i), &error)) {
      g_LoadError = std::string("ROOM: ") + (error != nullptr ? error : "damaged record");
      DeleteRoom(room);
      GameFile_MarkCorrupt(g_LoadError);
      return false;
    }
    g_Rooms[i] = room;
    g_Names[i] = Duplicate(room->name);
  }
  // Runs after the loop so that it covers the cameras LoadFromChunk made for the views of all
  // rooms.
  Camera_MakeAllPermanent();
  return true;
}

const char* Room_LoadError() { return g_LoadError.c_str(); }

// Replaces the whole order; null empties it. The numbers are not checked against g_Rooms, so a
// user of the order should still test what Room_Get returns.
void Room_LoadOrder(const int32_t* rooms, size_t count) {
  g_Order.clear();
  if (rooms != nullptr) g_Order.assign(rooms, rooms + count);
}

void Room_SetLastInstanceId(int32_t id) { LastInstanceId = id; }

namespace {
// Looks through both the live tiles and the records, since a definition may hold its tiles as
// records alone. The cost grows with the tile count, which is why Room_NewTileId avoids it where
// it can.
bool TileIdHeld(const CRoomClass* room, int32_t id) {
  for (int32_t i = 0; i < room->tileCount; ++i) {
    if (room->tiles[i].id == id) return true;
  }
  for (const RoomTileRecord& t : room->tileRecords) {
    if (t.id == id) return true;
  }
  return false;
}
}  // namespace

void Room_SetLastTileId(int32_t id) { LastTileId = id; }

// A tile that kept an id from elsewhere above the counter: the counter has started over behind it.
void Room_NoteHeldTileId(int32_t id) {
  // With the counter at 10000005, a held id of 10000009 turns the search on, because the counter
  // would reach that id again. An id at or below the counter changes nothing.
  if (id > LastTileId) g_TileIdsStartedOver = true;
}

// As instance ids: a counter from a header or a save at the end of the range starts over. Tiles are
// found by id in their room, where the first one with an id hides any later one: ids the room still
// holds are passed over. Until the ids start over every one is new, and no search is paid.
int32_t Room_NewTileId(const CRoomClass* room) {
  return IdCounter_Next(LastTileId, kTileIdBase + 1, INT32_MIN, g_TileIdsStartedOver,
                        [room](int32_t id) { return room != nullptr && TileIdHeld(room, id); });
}
bool Room_Prepare() { return true; }

// Returns null both for a number out of range and for an empty slot, so callers need a single
// test.
CRoomClass* Room_Get(int32_t room) {
  if (room < 0 || static_cast<size_t>(room) >= g_Rooms.size()) return nullptr;
  return g_Rooms[static_cast<size_t>(room)];
}

bool Room_Exists(int32_t room) { return Room_Get(room) != nullptr; }
// Counts slots, empty ones included, and so serves as the upper bound of room numbers;
// Room_CountDefined counts the rooms themselves.
int32_t Room_Count() { return static_cast<int32_t>(g_Rooms.size()); }

int32_t Room_CountDefined() {
  int32_t n = 0;
  for (CRoomClass* room : g_Rooms) n += room != nullptr ? 1 : 0;
  return n;
}

const char* Room_GetName(int32_t room) {
  // A missing room and a room without a name give different texts. A stored name still belongs to
  // g_Names, so the pointer is good until that entry is freed.
  if (!Room_Exists(room)) return "<undefined>";
  const char* n = g_Names[static_cast<size_t>(room)];
  return n != nullptr ? n : "";
}

int32_t Room_FindByName(const char* text) {
  if (text == nullptr) return -1;
  for (size_t i = 0; i < g_Rooms.size(); ++i) {
    // The match is case-sensitive and the lowest room number wins when names repeat.
    if (g_Rooms[i] != nullptr && g_Names[i] != nullptr && std::strcmp(g_Names[i], text) == 0) {
      return static_cast<int32_t>(i);
    }
  }
  return -1;
}

int32_t Room_OrderCount() { return static_cast<int32_t>(g_Order.size()); }
int32_t Room_OrderAt(int32_t i) {
  return i >= 0 && static_cast<size_t>(i) < g_Order.size() ? g_Order[static_cast<size_t>(i)] : -1;
}
int32_t Room_First() { return g_Order.empty() ? -1 : g_Order.front(); }
int32_t Room_Last() { return g_Order.empty() ? -1 : g_Order.back(); }

int32_t Room_Next(int32_t room) {
  const int32_t n = Room_OrderCount();
  if (n < 2) return -1;
  int32_t candidate = -1;
  // Walks back with candidate one place ahead of the compared entry. For the order 5, 7, 9 and
  // room 5, it tries 9 against 7, then 7 against 5, and returns 7.
  for (int32_t i = n - 2; i >= 0; --i) {
    candidate = g_Order[static_cast<size_t>(i) + 1];
    if (g_Order[static_cast<size_t>(i)] == room) break;
  }
  return candidate;
}

int32_t Room_Previous(int32_t room) {
  const int32_t n = Room_OrderCount();
  if (n < 2) return -1;
  int32_t candidate = -1;
  // The mirror of Room_Next: candidate is one place behind. For the order 5, 7, 9 and room 9, it
  // tries 5 against 7, then 7 against 9, and returns 7.
  for (int32_t i = 1; i < n; ++i) {
    candidate = g_Order[static_cast<size_t>(i) - 1];
    if (g_Order[static_cast<size_t>(i)] == room) break;
  }
  return candidate;
}

namespace {
// Builds the name from the slot number, so slot 12 becomes "__newroom12". The caller owns the
// text.
char* NewRoomName(size_t r) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, "__newroom%d", static_cast<int>(r));
  return Duplicate(buffer);
}
}  // namespace

// Appends an empty room and returns its number. The playing order is not changed, so the room is
// reachable by number or name but not through g_Order.
int32_t Room_AddNew() {
  const size_t r = g_Names.size();
  g_Names.push_back(NewRoomName(r));
  if (g_Rooms.size() < r + 1) g_Rooms.resize(r + 1, nullptr);
  auto* room = new CRoomClass();
  room->MakeEmptyRecord();
  DeleteRoom(g_Rooms[r]);
  g_Rooms[r] = room;
  return static_cast<int32_t>(r);
}

int32_t Room_Duplicate(int32_t source) {
  CRoomClass* from = Room_Get(source);
  if (from == nullptr) return -1;
  const size_t r = g_Rooms.size();
  if (g_Names.size() < r + 1) g_Names.resize(r + 1, nullptr);
  FreeText(g_Names[r]);
  g_Names[r] = NewRoomName(r);
  auto* room = new CRoomClass();
  // Must be set before CopyFrom, which tests it to choose what to take of the record and the
  // tiles.
  room->duplicate = true;
  g_Rooms.push_back(room);
  room->CopyFrom(from, false, false);
  return static_cast<int32_t>(r);
}

bool Room_Assign(int32_t destination, int32_t source) {
  CRoomClass* from = Room_Get(source);
  CRoomClass* room = Room_Get(destination);
  if (from == nullptr || room == nullptr) return false;
  // Has to return before Clear below, which would otherwise empty the very room being copied.
  if (from == room) return true;
  // The slot keeps its record, emptied as a new one and made the copy: a built-in that took the
  // record before an argument's conversion ran this still holds it.
  room->Clear();
  // Clears the name inside the record; the entry in g_Names stays, so the destination is still
  // found under its old name.
  room->SetName(nullptr);
  room->duplicate = false;
  // A definition holds records, not live instances: they are made when the room starts.
  room->CopyFrom(from, false, false);
  return true;
}

// Sets both values together but does not check that they match; the caller must pass the number
// that belongs to the room.
void Room_SetCurrent(int32_t index, CRoomClass* room) {
  CurrentRoomIndex = index;
  CurrentRoom = room;
}

CRoomClass* Room_GetRunning(int32_t room) {
  if (room < 0 || static_cast<size_t>(room) >= g_Running.size()) return nullptr;
  return g_Running[static_cast<size_t>(room)];
}

void Room_SetRunning(int32_t room, CRoomClass* copy) {
  if (room < 0) return;
  if (g_Running.size() <= static_cast<size_t>(room)) g_Running.resize(static_cast<size_t>(room) + 1, nullptr);
  // The previous pointer is overwritten and not deleted, so the caller must first dispose of the
  // old copy or keep hold of it.
  g_Running[static_cast<size_t>(room)] = copy;
}

bool Room_ParkedHoldsInstanceId(int32_t id) {
  for (const CRoomClass* room : g_Running) {
    // The room being played is passed over: the question is whether a room waiting in g_Running
    // has the id. Its deactivated instances count as well.
    if (room == nullptr || room == CurrentRoom) continue;
    for (const InstanceList* list : {&room->active, &room->deactivated}) {
      for (const CInstance* i = list->first; i != nullptr; i = i->next) {
        if (i->id == id) return true;
      }
    }
  }
  return false;
}

void Room_FreeAll() {
  // Cleared before any room is deleted, so Clear finds no room matching the saved pointer and does
  // not rebuild the collision tree for a room about to go.
  CurrentRoom = nullptr;
  CurrentRoomIndex = -1;
  for (CRoomClass*& room : g_Running) {
    DeleteRoom(room);
    // Cleared at once, because deleting a later room can run event code, and a table lookup from
    // there must find null instead of a freed room.
    room = nullptr;
  }
  for (CRoomClass*& room : g_Rooms) {
    DeleteRoom(room);
    room = nullptr;
  }
  g_Running.clear();
  g_Rooms.clear();
  for (char*& n : g_Names) FreeText(n);
  g_Names.clear();
  g_Order.clear();
}

void Room_ShutDown() {
  Room_FreeAll();
  // Room_ResetGlobals, by contrast, leaves the step count as it is.
  RoomStepCount = 0;
  g_TileIdsStartedOver = false;
}

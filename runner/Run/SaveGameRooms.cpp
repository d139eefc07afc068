#include "runner/Run/SaveGameRooms.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <limits>
#include <string>
#include <unordered_set>
#include <vector>

#include "runner/Code/Console.h"
#include "runner/Code/CountedArray.h"
#include "runner/Code/CountedString.h"
#include "runner/Code/Error.h"
#include "runner/Code/RValue.h"
#include "runner/Code/RealTruncate.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "runner/Path/Path.h"
#include "runner/Platform/IdHashMap.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Room/CRoom.h"
#include "runner/Room/CollisionBBox.h"
#include "runner/Room/CollisionTree.h"
#include "runner/Room/LayerScripts.h"
#include "runner/Room/RoomInstances.h"
#include "runner/Room/RoomLayers.h"
#include "runner/Room/RoomRenderSize.h"
#include "runner/Run/SaveGameStream.h"

namespace {

// The instance record's field groups: the writer, the reader and the size bound below share them.
constexpr int kInstanceImageFields = 6;   // image index, speed, x and y scale, angle, alpha
constexpr int kInstanceMotionFields = 13;  // x, y, the starts, the previous position, the motion
constexpr int kInstanceBoxFields = 4;

// The smallest record sizes in bytes: counts read from the stream are bounded by them, so a bound
// above a record the writer can make would refuse a sound save.
constexpr size_t kTileRecordBytes = 14 * 4;
constexpr size_t kLayerRecordBytes = 15 * 4 + 1;
// id, flags, object, sprite; the image fields; blend, mask, depth; motion; box; persistent;
// alarms; the path flag (no path block); layer. No variable block.
constexpr size_t kInstanceRecordBytes =
    4 * (4 + kInstanceImageFields + 3 + kInstanceMotionFields + kInstanceBoxFields + 1 + kInstanceAlarmCount + 1 + 1);
// With variable slots a record also holds their count (which may be 0).
constexpr size_t kInstanceVariableCountBytes = 4;
constexpr size_t kBackgroundElementBytes = 13 * 4;
// Tile set, x, y, width, height, frame time and mask, no cells, and a name of only its NUL.
constexpr size_t kTilemapElementBytes = 7 * 4 + 1;
constexpr size_t kSpriteElementBytes = 10 * 4;
constexpr size_t kTileElementBytes = 13 * 4;
// A running-room slot is at least its present flag.
constexpr size_t kRoomSlotBytes = 4;

char* CopyOrNone(const std::string& text, bool present) { return present ? String_Duplicate(text.c_str()) : nullptr; }

void ReplaceText(char*& slot, char* text) {
  if (slot != nullptr) MemoryManager_Free(slot);
  slot = text;
}

// ---- writing ------------------------------------------------------------------------------------

void WriteLayer(CLayer* layer, SaveWriter& w) {
  w.S32(layer->id);
  w.Str(layer->name);
  w.S32(layer->depth);
  w.F32(layer->x);
  w.F32(layer->y);
  w.F32(layer->hspeed);
  w.F32(layer->vspeed);
  w.Bool(layer->visible);
  w.Bool(layer->automatic);
  w.S32(layer->beginScript);
  w.S32(layer->endScript);
  w.S32(layer->shader);
  auto each = [&](int32_t kind, auto write) {
    int32_t n = 0;
    for (CLayerElementBase* e = layer->elements.first; e != nullptr; e = e->next) n += e->kind == kind ? 1 : 0;
    w.S32(n);
    for (CLayerElementBase* e = layer->elements.first; e != nullptr; e = e->next) {
      if (e->kind == kind) write(e);
    }
  };
  each(eLayerElement_Background, [&](CLayerElementBase* e) {
    static const CLayerBackgroundProperties kNone{};
    const CLayerBackgroundProperties* p = static_cast<CLayerBackgroundElement*>(e)->properties;
    if (p == nullptr) p = &kNone;
    w.Bool(p->visible);
    w.Bool(p->foreground);
    w.S32(p->sprite);
    w.Bool(p->htiled);
    w.Bool(p->vtiled);
    w.F32(p->xscale);
    w.F32(p->yscale);
    w.Bool(p->stretch);
    w.S32(static_cast<int32_t>(p->blend));
    w.F32(p->alpha);
    w.F32(p->imageIndex);
    w.F32(p->imageSpeed);
    w.S32(p->speedType);
  });
  each(eLayerElement_Tilemap, [&](CLayerElementBase* e) {
    const auto* t = static_cast<CLayerTilemapElement*>(e);
    const bool cells = t->cells != nullptr;
    w.S32(t->tileset);
    w.Str(t->name);
    w.F32(t->x);
    w.F32(t->y);
    w.S32(cells ? t->width : 0);
    w.S32(cells ? t->height : 0);
    w.F32(t->frameTime);
    if (cells) {
      const size_t n = static_cast<size_t>(t->width) * static_cast<size_t>(t->height);
      for (size_t i = 0; i < n; ++i) w.U32(t->cells[i]);
    }
    w.U32(t->mask);
  });
  each(eLayerElement_Sprite, [&](CLayerElementBase* e) {
    const auto* s = static_cast<CLayerSpriteElement*>(e);
    w.S32(s->sprite);
    w.F32(s->imageSpeed);
    w.S32(s->speedType);
    w.F32(s->xscale);
    w.F32(s->yscale);
    w.F32(s->angle);
    w.U32(s->blend);
    w.F32(s->alpha);
    w.F32(s->x);
    w.F32(s->y);
  });
  each(eLayerElement_Tile, [&](CLayerElementBase* e) {
    const auto* t = static_cast<CLayerTileElement*>(e);
    w.Bool(t->visible);
    w.S32(t->sprite);
    w.F32(t->x);
    w.F32(t->y);
    w.S32(t->width);
    w.S32(t->height);
    w.F32(t->xscale);
    w.F32(t->yscale);
    w.F32(t->unused);
    w.U32(t->blend);
    w.F32(t->alpha);
    w.S32(t->left);
    w.S32(t->top);
  });
}

void WriteRoom(CRoomClass* room, SaveWriter& w) {
  if (room->physicsWorldEnabled) Error_Show("ERROR: game_save unavailable for rooms using physics", true);
  w.Str(room->caption);
  w.S32(room->width);
  w.S32(room->height);
  w.S32(room->speed);
  w.Bool(room->persistent);
  w.U32(room->backgroundColour);
  w.Bool(room->showBackgroundColour);
  w.Str(room->creationCodeLabel);
  for (const RoomBackground& b : room->backgrounds) {
    w.Bool(b.visible);
    w.Bool(b.foreground);
    w.S32(b.index);
    w.F32(b.x);
    w.F32(b.y);
    w.Bool(b.htiled);
    w.Bool(b.vtiled);
    w.F32(b.hspeed);
    w.F32(b.vspeed);
    w.F32(b.xscale);
    w.F32(b.yscale);
    w.S32(static_cast<int32_t>(b.blend));
    w.F32(b.alpha);
  }
  w.Bool(room->viewsEnabled);
  for (const RoomView& v : room->views) {
    w.Bool(v.visible);
    w.S32(Real_Truncate<int32_t>(v.x));
    w.S32(Real_Truncate<int32_t>(v.y));
    w.S32(Real_Truncate<int32_t>(v.width));
    w.S32(Real_Truncate<int32_t>(v.height));
    w.S32(v.portX);
    w.S32(v.portY);
    w.S32(v.portWidth);
    w.S32(v.portHeight);
    w.F32(v.angle);
    w.S32(v.hborder);
    w.S32(v.vborder);
    w.S32(v.hspeed);
    w.S32(v.vspeed);
    w.S32(v.object);
    w.S32(v.surface);
    w.S32(v.camera);
  }
  w.S32(room->tileCount);
  for (int32_t i = 0; i < room->tileCount; ++i) {
    const RoomTile& t = room->tiles[i];
    w.F32(t.x);
    w.F32(t.y);
    w.S32(t.background);
    w.S32(t.left);
    w.S32(t.top);
    w.S32(t.width);
    w.S32(t.height);
    w.F32(t.depth);
    w.S32(t.id);
    w.F32(t.xscale);
    w.F32(t.yscale);
    w.S32(static_cast<int32_t>(t.blend));
    w.F32(t.alpha);
    w.Bool(t.visible);
  }
  RoomLayerState* layers = room->layers;
  w.S32(layers != nullptr ? layers->count : 0);
  if (layers != nullptr) {
    for (CLayer* l = layers->first; l != nullptr; l = l->next) WriteLayer(l, w);
  }
  for (const InstanceList* list : {&room->active, &room->deactivated}) {
    w.S32(list->count);
    for (CInstance* i = list->first; i != nullptr; i = i->next) Instance_WriteToSave(i, w, room == CurrentRoom);
  }
}

// ---- reading ------------------------------------------------------------------------------------

bool ReadPathBlock(SaveReader& r, CInstance* instance) {
  static const PathField kFields[] = {kPathField_Index,        kPathField_Position,  kPathField_PositionPrevious,
                                      kPathField_Speed,        kPathField_Scale,     kPathField_Orientation,
                                      kPathField_EndAction,    kPathField_OriginX,   kPathField_OriginY,
                                      kPathField_TimelineIndex, kPathField_TimelinePositionPrevious,
                                      kPathField_TimelinePosition, kPathField_TimelineSpeed};
  for (PathField f : kFields) {
    const bool integer = f == kPathField_Index || f == kPathField_EndAction || f == kPathField_TimelineIndex;
    double value = 0;
    if (integer) {
      int32_t n = 0;
      if (!r.S32(&n)) return false;
      value = n;
    } else {
      float x = 0;
      if (!r.F32(&x)) return false;
      value = x;
    }
    if (instance != nullptr) Path_SetInstanceField(instance, f, value);
  }
  return true;
}

// One instance record. In the applying pass a new instance is made and returned. `inActiveList`:
// the list it is read into; only an instance of the active list joins its object's lists here.
// `ids`: the ids of the room's instances read before this one.
bool ReadInstance(SaveReader& r, bool registerIt, bool inActiveList, std::unordered_set<int32_t>& ids,
                  CInstance** made) {
  *made = nullptr;
  int32_t id = 0, object = 0, sprite = 0, mask = 0;
  uint32_t flags = 0, blend = 0;
  float image[kInstanceImageFields] = {}, depth = 0, motion[kInstanceMotionFields] = {};
  int32_t box[kInstanceBoxFields] = {}, alarms[kInstanceAlarmCount] = {};
  bool persistent = false, hasPath = false;
  if (!r.S32(&id) || !r.U32(&flags) || !r.S32(&object) || !r.S32(&sprite) || !r.F32s(image) || !r.U32(&blend) ||
      !r.S32(&mask) || !r.F32(&depth) || !r.F32s(motion) || !r.S32s(box) || !r.Bool(&persistent) || !r.S32s(alarms)) {
    return false;
  }
  // Instances are found by id, and a room's layers hold them by id, negative ids too: of two with
  // one id, the lookup or the layers would hold only one.
  if (!ids.insert(id).second) return r.Fail("a saved room gives two instances one id");
  // The object must exist: its record is what the instance's events and lists come from.
  if (!Object_Exists(object)) return r.Fail("a saved instance names an object that does not exist");
  CInstance* instance = nullptr;
  if (r.apply) {
    instance = new CInstance(0, 0, 0, 0, false);
    instance->id = id;
    const uint32_t keep = instance->instanceFlags & INSTANCE_ON_LAYER;
    // A save made from an instance's Destroy or Clean Up event holds the marks of a destruction
    // that went on in that game: kept, the live instance could never be destroyed with events again.
    instance->instanceFlags =
        (flags & ~(INSTANCE_ON_LAYER | INSTANCE_CLEANUP_RUNNING | INSTANCE_DESTROY_GUARD)) | keep;
    // One activated in the step that saved is still in the deactivated list: the list update
    // that moves it lists it under its object, as it would have in that step. One deactivated in
    // that step is still in the active list and still listed: the update unlists it, unless it is
    // reactivated first.
    instance->SetObjectIndex(object, registerIt && inActiveList);
    // Taking the object's defaults reset visible and solid: the instance keeps what it had when saved.
    constexpr uint32_t kSavedLooks = INSTANCE_VISIBLE | INSTANCE_SOLID;
    instance->instanceFlags = (instance->instanceFlags & ~kSavedLooks) | (flags & kSavedLooks);
    instance->framesSeen = -1.0f;
    instance->sprite_index = sprite;
    // Taking the object made the skeleton of the object's sprite; the instance poses its own.
    instance->RenewSkeleton();
    instance->image_index = image[0];
    instance->image_speed = image[1];
    instance->image_xscale = image[2];
    instance->image_yscale = image[3];
    instance->image_angle = image[4];
    instance->image_alpha = image[5];
    instance->image_blend = blend;
    instance->mask_index = mask;
    instance->depth = depth;
    float* fields[] = {&instance->x,         &instance->y,     &instance->xstart,   &instance->ystart,
                       &instance->xprevious, &instance->yprevious, &instance->direction, &instance->speed,
                       &instance->friction,  &instance->gravity_direction, &instance->gravity,
                       &instance->hspeed,    &instance->vspeed};
    static_assert(std::size(fields) == kInstanceMotionFields);
    for (int k = 0; k < kInstanceMotionFields; ++k) *fields[k] = motion[k];
    instance->bbox_left = box[0];
    instance->bbox_right = box[1];
    instance->bbox_top = box[2];
    instance->bbox_bottom = box[3];
    if (persistent) {
      instance->instanceFlags |= INSTANCE_PERSISTENT;
    } else {
      instance->instanceFlags &= ~INSTANCE_PERSISTENT;
    }
    for (int k = 0; k < kInstanceAlarmCount; ++k) instance->alarm[k] = alarms[k];
  }
  *made = instance;
  if (!r.Bool(&hasPath)) return false;
  if (hasPath && !ReadPathBlock(r, instance)) return false;
  int32_t layer = -1;
  if (!r.S32(&layer)) return false;
  if (instance != nullptr) instance->layer = layer;
  if (Instance_VariableCount() != 0) {
    int32_t count = 0;
    if (!r.Count(&count, 1, "a saved instance's variable count is larger than the save")) return false;
    if (r.apply && count != Instance_VariableCount()) {
      DebugConsole->Output("WARNING! game_load variable mismatch - unpredictable results!");
    }
    for (int32_t k = 0; k < count; ++k) {
      RValue value;
      RValue_InitUnset(&value);
      const bool ok = RValue_ReadFromBuffer(&value, r.s);
      // Values beyond the instance's slots have no place; they are still read to stay in step.
      RValue* slot = instance != nullptr ? instance->GetSlot(k) : nullptr;
      if (ok && slot != nullptr) {
        RValue_Free(slot);
        *slot = value;
        // The array was made owned by the local it was read into: the slot owns it now.
        if (RValue_Kind(slot) == VALUE_ARRAY && slot->pArray != nullptr && slot->pArray->owner == &value)
          slot->pArray->owner = slot;
      } else {
        RValue_Free(&value);
      }
      if (!ok) return r.Fail(r.s->failure != nullptr ? r.s->failure : "a saved value is damaged");
    }
  }
  return true;
}

// `ids`: the ids of the room's layers read before this one. A room's layers are found by id, so a
// save that gives two of them one id is refused.
bool ReadLayer(SaveReader& r, CRoomClass* room, bool build, std::unordered_set<int32_t>& ids) {
  int32_t id = 0, depth = 0, begin = -1, end = -1, shader = -1;
  std::string name;
  bool named = false, visible = true, automatic = false;
  float x = 0, y = 0, hs = 0, vs = 0;
  if (!r.S32(&id) || !r.Str(&name, &named) || !r.S32(&depth) || !r.F32(&x) || !r.F32(&y) || !r.F32(&hs) ||
      !r.F32(&vs) || !r.Bool(&visible) || !r.Bool(&automatic) || !r.S32(&begin) || !r.S32(&end) || !r.S32(&shader)) {
    return false;
  }
  if (!ids.insert(id).second) return r.Fail("a saved room gives two layers one id");
  CLayer* layer = nullptr;
  if (room != nullptr) {
    layer = RoomLayers_CreateLayerWithId(room, id, depth, named ? name.c_str() : nullptr);
    layer->x = x;
    layer->y = y;
    layer->hspeed = hs;
    layer->vspeed = vs;
    layer->visible = visible;
    layer->automatic = automatic;
    layer->beginScript = begin;
    layer->endScript = end;
    layer->shader = shader;
    // A layer that comes back with a script has been given one, as a copied layer has.
    if (begin != -1 || end != -1) LayerScript_Instance();
  }
  auto add = [&](CLayerElementBase* e) { RoomLayers_AddElement(room, layer, e, build); };
  int32_t n = 0;
  if (!r.Count(&n, kBackgroundElementBytes, "a saved layer's background count is larger than the save")) return false;
  for (int32_t k = 0; k < n; ++k) {
    CLayerBackgroundProperties p;
    int32_t blend = 0;
    if (!r.Bool(&p.visible) || !r.Bool(&p.foreground) || !r.S32(&p.sprite) || !r.Bool(&p.htiled) ||
        !r.Bool(&p.vtiled) || !r.F32(&p.xscale) || !r.F32(&p.yscale) || !r.Bool(&p.stretch) || !r.S32(&blend) ||
        !r.F32(&p.alpha) || !r.F32(&p.imageIndex) || !r.F32(&p.imageSpeed) || !r.S32(&p.speedType)) {
      return false;
    }
    p.blend = static_cast<uint32_t>(blend);
    if (room == nullptr) continue;
    auto* e = static_cast<CLayerBackgroundElement*>(RoomLayers_NewElement(eLayerElement_Background));
    e->properties = static_cast<CLayerBackgroundProperties*>(MemAlloc(sizeof(CLayerBackgroundProperties)));
    *e->properties = p;
    add(e);
  }
  if (!r.Count(&n, kTilemapElementBytes, "a saved layer's tilemap count is larger than the save")) return false;
  for (int32_t k = 0; k < n; ++k) {
    int32_t tileset = -1, width = 0, height = 0;
    std::string elementName;
    bool hasName = false;
    float ex = 0, ey = 0, frame = 0;
    if (!r.S32(&tileset) || !r.Str(&elementName, &hasName) || !r.F32(&ex) || !r.F32(&ey) || !r.S32(&width) ||
        !r.S32(&height) || !r.F32(&frame)) {
      return false;
    }
    const int64_t cells = int64_t{width} * int64_t{height};
    if (width < 0 || height < 0 || static_cast<uint64_t>(cells) > r.s->Remaining() / 4) {
      return r.Fail("a saved tilemap is larger than the save");
    }
    CLayerTilemapElement* e = nullptr;
    if (room != nullptr) {
      e = static_cast<CLayerTilemapElement*>(RoomLayers_NewElement(eLayerElement_Tilemap));
      e->tileset = tileset;
      e->x = ex;
      e->y = ey;
      e->width = width;
      e->height = height;
      e->frameTime = frame;
      e->cells = static_cast<uint32_t*>(MemAllocClear(static_cast<size_t>(cells > 0 ? cells : 1) * 4));
      e->cellsOwned = true;
      // Element names point at texts that outlive them: a restored name shares its layer's
      // when they match (the rooms' tilemap layers name their maps after themselves).
      if (hasName && layer->name != nullptr && elementName == layer->name) e->name = layer->name;
    }
    for (int64_t c = 0; c < cells; ++c) {
      uint32_t word = 0;
      if (!r.U32(&word)) return false;
      if (e != nullptr) e->cells[c] = word;
    }
    uint32_t mask = 0;
    if (!r.U32(&mask)) return false;
    if (e != nullptr) {
      e->mask = mask;
      add(e);
    }
  }
  if (!r.Count(&n, kSpriteElementBytes, "a saved layer's sprite count is larger than the save")) return false;
  for (int32_t k = 0; k < n; ++k) {
    CLayerSpriteElement s;
    if (!r.S32(&s.sprite) || !r.F32(&s.imageSpeed) || !r.S32(&s.speedType) || !r.F32(&s.xscale) ||
        !r.F32(&s.yscale) || !r.F32(&s.angle) || !r.U32(&s.blend) || !r.F32(&s.alpha) || !r.F32(&s.x) || !r.F32(&s.y)) {
      return false;
    }
    if (room == nullptr) continue;
    auto* e = static_cast<CLayerSpriteElement*>(RoomLayers_NewElement(eLayerElement_Sprite));
    e->sprite = s.sprite;
    e->imageSpeed = s.imageSpeed;
    e->speedType = s.speedType;
    e->xscale = s.xscale;
    e->yscale = s.yscale;
    e->angle = s.angle;
    e->blend = s.blend;
    e->alpha = s.alpha;
    e->x = s.x;
    e->y = s.y;
    e->imageIndex = 0;
    add(e);
  }
  if (!r.Count(&n, kTileElementBytes, "a saved layer's tile count is larger than the save")) return false;
  for (int32_t k = 0; k < n; ++k) {
    CLayerTileElement t;
    if (!r.Bool(&t.visible) || !r.S32(&t.sprite) || !r.F32(&t.x) || !r.F32(&t.y) || !r.S32(&t.width) ||
        !r.S32(&t.height) || !r.F32(&t.xscale) || !r.F32(&t.yscale) || !r.F32(&t.unused) || !r.U32(&t.blend) ||
        !r.F32(&t.alpha) || !r.S32(&t.left) || !r.S32(&t.top)) {
      return false;
    }
    if (room == nullptr) continue;
    auto* e = static_cast<CLayerTileElement*>(RoomLayers_NewElement(eLayerElement_Tile));
    const int32_t keepKind = e->kind;
    static_cast<CLayerTileElement&>(*e) = t;
    e->kind = keepKind;
    e->id = -1;
    e->layer = nullptr;
    e->next = e->previous = nullptr;
    e->name = nullptr;
    e->built = false;
    add(e);
  }
  return true;
}

// One room record; in the applying pass into `room`. `highestId` is raised to its instances' ids.
bool ReadRoom(SaveReader& r, CRoomClass* room, bool registerIt, int32_t* highestId) {
  std::string caption, label;
  bool hasCaption = false, hasLabel = false;
  int32_t width = 0, height = 0, speed = 0;
  bool persistent = false, showColour = false;
  uint32_t colour = 0;
  if (!r.Str(&caption, &hasCaption) || !r.S32(&width) || !r.S32(&height) || !r.S32(&speed) || !r.Bool(&persistent) ||
      !r.U32(&colour) || !r.Bool(&showColour) || !r.Str(&label, &hasLabel)) {
    return false;
  }
  RoomBackground backgrounds[kRoomBackgroundCount];
  for (RoomBackground& b : backgrounds) {
    int32_t blend = 0;
    if (!r.Bool(&b.visible) || !r.Bool(&b.foreground) || !r.S32(&b.index) || !r.F32(&b.x) || !r.F32(&b.y) ||
        !r.Bool(&b.htiled) || !r.Bool(&b.vtiled) || !r.F32(&b.hspeed) || !r.F32(&b.vspeed) || !r.F32(&b.xscale) ||
        !r.F32(&b.yscale) || !r.S32(&blend) || !r.F32(&b.alpha)) {
      return false;
    }
    b.blend = static_cast<uint32_t>(blend);
  }
  bool viewsEnabled = false;
  if (!r.Bool(&viewsEnabled)) return false;
  RoomView views[kRoomViewCount];
  for (RoomView& v : views) {
    int32_t vx = 0, vy = 0, vw = 0, vh = 0;
    if (!r.Bool(&v.visible) || !r.S32(&vx) || !r.S32(&vy) || !r.S32(&vw) || !r.S32(&vh) || !r.S32(&v.portX) ||
        !r.S32(&v.portY) || !r.S32(&v.portWidth) || !r.S32(&v.portHeight) || !r.F32(&v.angle) || !r.S32(&v.hborder) ||
        !r.S32(&v.vborder) || !r.S32(&v.hspeed) || !r.S32(&v.vspeed) || !r.S32(&v.object) || !r.S32(&v.surface) ||
        !r.S32(&v.camera)) {
      return false;
    }
    v.x = static_cast<float>(vx);
    v.y = static_cast<float>(vy);
    v.width = static_cast<float>(vw);
    v.height = static_cast<float>(vh);
  }
  if (room != nullptr) {
    ReplaceText(room->caption, CopyOrNone(caption, hasCaption));
    ReplaceText(room->creationCodeLabel, CopyOrNone(label, hasLabel));
    room->width = width;
    room->height = height;
    room->speed = speed;
    room->persistent = persistent;
    room->backgroundColour = colour;
    room->showBackgroundColour = showColour;
    for (int k = 0; k < kRoomBackgroundCount; ++k) room->backgrounds[k] = backgrounds[k];
    room->viewsEnabled = viewsEnabled;
    for (int k = 0; k < kRoomViewCount; ++k) room->views[k] = views[k];
  }
  int32_t tiles = 0;
  if (!r.Count(&tiles, kTileRecordBytes, "a saved room's tile count is larger than the save")) return false;
  for (int32_t k = 0; k < tiles; ++k) {
    RoomTile t;
    int32_t blend = 0;
    if (!r.F32(&t.x) || !r.F32(&t.y) || !r.S32(&t.background) || !r.S32(&t.left) || !r.S32(&t.top) ||
        !r.S32(&t.width) || !r.S32(&t.height) || !r.F32(&t.depth) || !r.S32(&t.id) || !r.F32(&t.xscale) ||
        !r.F32(&t.yscale) || !r.S32(&blend) || !r.F32(&t.alpha) || !r.Bool(&t.visible)) {
      return false;
    }
    t.blend = static_cast<uint32_t>(blend);
    if (room == nullptr) continue;
    const int32_t savedId = t.id;
    // The counter keeps the header's value: adding took an id from it, which may have started over.
    const int32_t counter = LastTileId;
    const int32_t index = room->AddTileRecord(t);
    LastTileId = counter;
    if (index < 0) continue;
    room->tiles[index].id = savedId;
    Room_NoteHeldTileId(savedId);
  }
  int32_t layers = 0;
  if (!r.Count(&layers, kLayerRecordBytes, "a saved room's layer count is larger than the save")) return false;
  std::unordered_set<int32_t> layerIds;
  for (int32_t k = 0; k < layers; ++k) {
    if (!ReadLayer(r, room, registerIt, layerIds)) return false;
  }
  std::unordered_set<int32_t> instanceIds;
  for (int list = 0; list < 2; ++list) {
    int32_t count = 0;
    const size_t least = kInstanceRecordBytes + (Instance_VariableCount() != 0 ? kInstanceVariableCountBytes : 0);
    if (!r.Count(&count, least, "a saved room's instance count is larger than the save")) return false;
    for (int32_t k = 0; k < count; ++k) {
      CInstance* instance = nullptr;
      const bool ok = ReadInstance(r, registerIt, list == 0, instanceIds, &instance);
      if (instance != nullptr) {
        if (list == 0) {
          room->active.InsertByDepth(instance);
        } else {
          room->deactivated.Append(instance);
        }
        if (registerIt) {
          InstanceIdMap_Insert(instance->id, instance);
          // Placing gives it its layer's depth: a depth set in the step that saved and not yet
          // made by the list update is kept and left to the next one.
          const float depth = instance->depth;
          RoomLayers_PlaceInstance(room, instance);
          if (instance->depth != depth) {
            instance->depth = depth;
            InstanceDepthChangeList.AppendOnce(instance);
          }
          // An activation change still pending when saved is made by the next list update.
          if (instance->HasFlag(INSTANCE_DEACTIVATED) != (list == 1)) InstanceActivationList.AppendOnce(instance);
        } else {
          // Not in the room the game runs in: taking its object queued it for that room's tree and
          // collision pass. It enters the tree when its own room starts again.
          instance->instanceFlags &= ~INSTANCE_IN_COLLISION_TREE;
          CollisionTree_Remove(instance);
        }
      }
      if (!ok) return false;
    }
  }
  for (const int32_t id : instanceIds) *highestId = std::max(*highestId, id);
  return true;
}

}  // namespace

void Instance_WriteToSave(CInstance* i, SaveWriter& w, bool running) {
  // A parked room's instance is in no tree: entered in the running one it would meet that room's.
  if (i->HasFlag(INSTANCE_BBOX_STALE)) Compute_BoundingBox(i, running);
  w.S32(i->id);
  w.U32(i->instanceFlags);
  w.S32(i->object_index);
  w.S32(i->sprite_index);
  const std::array image{i->image_index,  i->image_speed, i->image_xscale,
                         i->image_yscale, i->image_angle, i->image_alpha};
  static_assert(std::tuple_size_v<decltype(image)> == kInstanceImageFields);
  for (float f : image) w.F32(f);
  w.U32(i->image_blend);
  w.S32(i->mask_index);
  w.F32(i->depth);
  const std::array motion{i->x,         i->y,         i->xstart, i->ystart,   i->xprevious,
                          i->yprevious, i->direction, i->speed,  i->friction, i->gravity_direction,
                          i->gravity,   i->hspeed,    i->vspeed};
  static_assert(std::tuple_size_v<decltype(motion)> == kInstanceMotionFields);
  for (float f : motion) w.F32(f);
  const std::array box{i->bbox_left, i->bbox_right, i->bbox_top, i->bbox_bottom};
  static_assert(std::tuple_size_v<decltype(box)> == kInstanceBoxFields);
  for (int32_t b : box) w.S32(b);
  w.Bool(i->HasFlag(INSTANCE_PERSISTENT));
  for (int32_t a : i->alarm) w.S32(a);
  w.Bool(i->pathState != nullptr);
  if (i->pathState != nullptr) {
    const InstancePathState* p = i->pathState;
    w.S32(Real_Truncate<int32_t>(Path_GetInstanceField(p, kPathField_Index)));
    for (PathField f : {kPathField_Position, kPathField_PositionPrevious, kPathField_Speed, kPathField_Scale,
                        kPathField_Orientation}) {
      w.F32(static_cast<float>(Path_GetInstanceField(p, f)));
    }
    w.S32(Real_Truncate<int32_t>(Path_GetInstanceField(p, kPathField_EndAction)));
    w.F32(static_cast<float>(Path_GetInstanceField(p, kPathField_OriginX)));
    w.F32(static_cast<float>(Path_GetInstanceField(p, kPathField_OriginY)));
    w.S32(Real_Truncate<int32_t>(Path_GetInstanceField(p, kPathField_TimelineIndex)));
    for (PathField f : {kPathField_TimelinePositionPrevious, kPathField_TimelinePosition, kPathField_TimelineSpeed}) {
      w.F32(static_cast<float>(Path_GetInstanceField(p, f)));
    }
  }
  w.S32(i->layer);
  if (i->slotCount != 0) {
    const int32_t count = Instance_VariableCount();
    w.S32(count);
    for (int32_t k = 0; k < count; ++k) {
      RValue* slot = i->GetSlot(k);
      RValue none;
      RValue_InitUnset(&none);
      RValue_WriteToBuffer(slot != nullptr ? slot : &none, w.s);
    }
  }
}

void Game_WriteRooms(SaveWriter& w) {
  const int32_t slots = Room_Count();
  w.S32(slots);
  w.S32(LastInstanceId);
  w.S32(LastTileId);
  for (int32_t i = 0; i < slots; ++i) {
    CRoomClass* room = Room_GetRunning(i);
    w.Bool(room != nullptr);
    if (room != nullptr) WriteRoom(room, w);
  }
}

bool Game_ReadRooms(SaveReader& r, int32_t currentRoom) {
  int32_t slots = 0, lastInstance = 0, lastTile = 0;
  if (!r.Count(&slots, kRoomSlotBytes, "the save's room count is larger than the save") || !r.S32(&lastInstance) ||
      !r.S32(&lastTile)) {
    return false;
  }
  if (currentRoom < 0 || currentRoom >= slots) return r.Fail("the save's current room is not one of its rooms");
  // The id lookup finds no negative id, and -1 to -4 name self, other, all and noone.
  if (lastInstance < 0) return r.Fail("the save's instance id counter is negative");

  if (r.apply) {
    if (CurrentRoom != nullptr) {
      CurrentRoom->DeleteActiveInstances();
      CurrentRoom->DeleteDeactivatedInstances();
    }
    Object_ClearAllInstanceLists();
    InstanceIdMap_DeleteAll();
    Room_SetCurrent(-1, nullptr);
    // The running rooms become the save's: those past its slots (rooms added after it) go as well.
    const int32_t held = std::max(slots, Room_Count());
    for (int32_t i = 0; i < held; ++i) {
      CRoomClass* old = Room_GetRunning(i);
      if (old == nullptr) continue;
      Room_SetRunning(i, nullptr);
      if (Room_SecondGeneration()) {
        for (RoomView& v : old->views) v.camera = -1;
      }
      old->Clear();
      delete old;
    }
    LastInstanceId = lastInstance;
    LastTileId = lastTile;
  }
  bool currentPresent = false;
  int32_t highestId = lastInstance;
  for (int32_t i = 0; i < slots; ++i) {
    bool present = false;
    if (!r.Bool(&present)) return false;
    if (!present) continue;
    // The rest of the runner walks the running rooms up to the game's room count: a room kept past
    // it would never be marked, entered or freed. A save made after a room_add has an empty slot
    // there unless that room was running.
    if (i >= Room_Count()) return r.Fail("a saved room is past the game's rooms");
    if (i == currentRoom) currentPresent = true;
    CRoomClass* room = nullptr;
    if (r.apply) {
      room = new CRoomClass();
      Room_SetRunning(i, room);
    }
    if (!ReadRoom(r, room, i == currentRoom, &highestId)) return false;
  }
  if (!currentPresent) return r.Fail("the save's current room is empty");
  if (!r.apply) return true;
  // A counter behind the ids read would hand one of them out again, and of two instances under one
  // id the lookup keeps only one: new instances are numbered on from the highest id there is.
  LastInstanceId = std::max(LastInstanceId, highestId);

  CRoomClass* room = Room_GetRunning(currentRoom);
  Room_SetCurrent(currentRoom, room);
  // The caches were built for the room the load replaced, which may have held no instance to mark
  // them stale when it went; the loaded room can sit at its address.
  ActiveListStale = DeactivatedListStale = true;
  for (CInstance* i = room->active.first; i != nullptr; i = i->next) {
    // Instances destroyed in the step that saved come back dead: the next removal pass must see them.
    if (i->HasFlag(INSTANCE_DEAD)) ++PendingRemovalCount;
    if (i->id >= 0 && InstanceIdMap_Find(i->id) != nullptr) continue;
    InstanceIdMap_Insert(i->id, i);
    CollisionTree_Insert(i);
    RoomLayers_PlaceInstance(room, i);
  }
  CollisionTree_Rebuild(true);
  // The loaded room may have other views or another size than the one it replaces.
  Room_SetRenderSizeFromViews(room);
  return true;
}

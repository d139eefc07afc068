#include "runner/Function/Function_Instance.h"

#include <cstdio>
#include <vector>

#include "runner/Code/Arguments.h"
#include "runner/Code/CountedArray.h"
#include "runner/Code/ValueConvert.h"
#include "runner/Code/Error.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Code/Variable_Registry.h"
#include "runner/Object/PerformEvent.h"
#include "runner/Function/Function_Array.h"
#include "runner/Function/Function_Geometry.h"
#include "runner/Graphics/ScreenCapture.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Room/CRoom.h"
#include "runner/Room/CollisionBBox.h"
#include "runner/Room/CollisionQuery.h"
#include "runner/Run/Run_Instance.h"
#include "runner/Run/Run_Requests.h"
#include "runner/Run/SaveGame.h"
#include "runner/Sprite/Sprite.h"
#include "runner/Support/CDS_List.h"
#include "runner/Support/DS_Registry.h"
#include "runner/Support/GameFile.h"
#include "runner/Support/Timing.h"

namespace {

constexpr int32_t kNoone = -4;

void Real(RValue* result, double d) { RValue_SetReal(result, d); }

// An instance result: its id, or `none`; in object-reference mode the instance itself.
void InstanceResult(RValue* result, CInstance* instance, int32_t none, bool objectForm) {
  if (objectForm && g_GameFile.objectModel) {
    RValue_SetObject(result, instance);
    return;
  }
  Real(result, instance != nullptr ? instance->id : none);
}

// Walks the candidates of a target in the instance iterator's order (self, other, an id, the room
// list, or an object's own and descendants' instances); stops when visit returns true.
template <typename Visit>
void WalkTarget(CInstance* self, CInstance* other, int32_t target, Visit visit) {
  InstanceIterator it;
  it.Init(target, self, other, false);
  for (CInstance* i = it.Current(); i != nullptr; it.Next(), i = it.Current()) {
    if (visit(i)) break;
  }
}

bool Dead(const CInstance* i) { return i->HasFlag(INSTANCE_DEAD); }

// ---- creation, change, destruction --------------------------------------------------------------

KW_BUILTIN(F_instance_create) {
  KW_NEED_ARGS(3);
  CInstance* made = Instance_Create(Arg_GetInt32(args, 2), Arg_GetFloat(args, 0), Arg_GetFloat(args, 1));
  InstanceResult(result, made, -1, true);
}

KW_BUILTIN(F_instance_create_depth) {
  KW_NEED_ARGS(4);
  CInstance* made =
      Instance_CreateDepth(Arg_GetInt32(args, 3), Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetInt32(args, 2));
  InstanceResult(result, made, -1, true);
}

KW_BUILTIN(F_instance_create_layer) {
  KW_NEED_ARGS(4);
  const int32_t object = Arg_GetInt32(args, 3);
  const float x = Arg_GetFloat(args, 0);
  const float y = Arg_GetFloat(args, 1);
  CInstance* made = nullptr;
  if (RValue_Kind(&args[2]) == VALUE_STRING) {
    made = Instance_CreateLayerName(object, x, y, Arg_GetString(args, 2));
  } else {
    made = Instance_CreateLayerId(object, x, y, Arg_GetInt32(args, 2));
  }
  InstanceResult(result, made, kNoone, true);
}

KW_BUILTIN(F_instance_copy) {
  KW_NEED_ARGS(1);
  CInstance* copy = Instance_Copy(Variable_AsInstance(self), Arg_GetBool(args, 0));
  Real(result, copy != nullptr ? copy->id : kNoone);
}

KW_BUILTIN(F_instance_change) {
  KW_NEED_ARGS(2);
  Instance_ChangeObject(Variable_AsInstance(self), Arg_GetInt32(args, 0), Arg_GetBool(args, 1));
}

KW_BUILTIN(F_instance_destroy) {
  const int32_t target = argc >= 1 ? Arg_GetInt32(args, 0) : -1;
  const bool perf = argc >= 2 ? Arg_GetBool(args, 1) : true;
  Instance_DestroyTargets(self, other, target, perf);
}

// ---- counting and finding -----------------------------------------------------------------------

KW_BUILTIN(F_instance_exists) {
  KW_NEED_ARGS(1);
  Real(result, Native_instance_exists(self, other, Arg_GetInt32(args, 0)) ? 1 : 0);
}

KW_BUILTIN(F_instance_number) {
  KW_NEED_ARGS(1);
  Real(result, Native_instance_number(self, other, Arg_GetInt32(args, 0)));
}

KW_BUILTIN(F_instance_find) {
  KW_NEED_ARGS(2);
  const int32_t target = Arg_GetInt32(args, 0);
  const int32_t n = Arg_GetInt32(args, 1);
  CInstance* found = nullptr;
  if (n >= 0) {
    int32_t count = 0;
    WalkTarget(self, other, target, [&](CInstance* i) {
      if (!i->Alive()) return false;
      if (count++ == n) {
        found = i;
        return true;
      }
      return false;
    });
  }
  InstanceResult(result, found, kNoone, true);
}

KW_BUILTIN(F_instance_nearest) {
  KW_NEED_ARGS(3);
  CInstance* i = Instance_Nearest(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetInt32(args, 2));
  Real(result, i != nullptr ? i->id : kNoone);
}

KW_BUILTIN(F_instance_furthest) {
  KW_NEED_ARGS(3);
  CInstance* i = Instance_Furthest(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetInt32(args, 2));
  Real(result, i != nullptr ? i->id : kNoone);
}

KW_BUILTIN(F_instance_place) {
  KW_NEED_ARGS(3);
  const float x = Arg_GetFloat(args, 0);
  const float y = Arg_GetFloat(args, 1);
  const int32_t target = Arg_GetInt32(args, 2);
  // Without a self instance there is nothing to place, so nothing is met.
  CInstance* placed = Variable_AsInstance(self);
  CInstance* i = placed != nullptr ? Collision_QueryPlace(placed, x, y, target, nullptr) : nullptr;
  Real(result, i != nullptr ? i->id : kNoone);
}

KW_BUILTIN(F_instance_position) {
  KW_NEED_ARGS(3);
  CInstance* i = Collision_QueryPosition(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetInt32(args, 2), nullptr);
  Real(result, i != nullptr ? i->id : kNoone);
}

void ListQuery(RValue* result, CInstance* self, int argc, RValue* args, bool place) {
  if (argc < 5) return;
  const float x = Arg_GetFloat(args, 0);
  const float y = Arg_GetFloat(args, 1);
  const int32_t target = Arg_GetInt32(args, 2);
  CDS_List* list = DsList_Get(Arg_GetInt32(args, 3));
  const bool ordered = Arg_GetBool(args, 4);
  if (list == nullptr) return;
  CollisionList found;
  if (place) {
    if (CInstance* placed = Variable_AsInstance(self)) Collision_QueryPlace(placed, x, y, target, &found);
  } else {
    Collision_QueryPosition(x, y, target, &found);
  }
  DsList_AppendInstanceIds(found, list, x, y, ordered);
  Real(result, found.count);
}

KW_BUILTIN(F_instance_place_list) { ListQuery(result, self, argc, args, true); }
KW_BUILTIN(F_instance_position_list) { ListQuery(result, self, argc, args, false); }

KW_BUILTIN(F_instance_id_get) {
  KW_NEED_ARGS(1);
  const int32_t n = Arg_GetInt32(args, 0);
  int32_t id = kNoone;
  if (CurrentRoom != nullptr && n >= 0 && n < CurrentRoom->active.count) {
    CInstance* i = CurrentRoom->active.first;
    for (int32_t k = 0; k < n && i != nullptr; ++k) i = i->next;
    if (i != nullptr) id = i->id;
  }
  Real(result, id);
}

// ---- activation ---------------------------------------------------------------------------------

struct Region {
  bool inside = false;
  float left = 0, top = 0, right = 0, bottom = 0;
  RValue keep{};
  RValue force{};
  bool filters = false;
} ActivationRegion;

void FillRegion(RValue* args) {
  ActivationRegion.left = Arg_GetFloat(args, 0);
  ActivationRegion.top = Arg_GetFloat(args, 1);
  ActivationRegion.right = ActivationRegion.left + Arg_GetFloat(args, 2);
  ActivationRegion.bottom = ActivationRegion.top + Arg_GetFloat(args, 3);
  ActivationRegion.inside = Arg_GetBool(args, 4);
}

bool BoxOutside(CInstance* i) {
  if (i->HasFlag(INSTANCE_BBOX_STALE)) Compute_BoundingBox(i, true);
  const Region& r = ActivationRegion;
  return r.bottom < static_cast<float>(i->bbox_top) || r.top > static_cast<float>(i->bbox_bottom) ||
         r.right < static_cast<float>(i->bbox_left) || r.left > static_cast<float>(i->bbox_right);
}

bool PointOutside(const CInstance* i) {
  const Region& r = ActivationRegion;
  return i->y > r.bottom || r.top > i->y || i->x > r.right || i->x < r.left;
}

// Inside true selects the instances inside the region, false those outside it.
bool Selected(bool outside) { return outside != ActivationRegion.inside; }

void ActivateRegion_Visit(CInstance* i, void*) {
  const bool hasShape = Sprite_Exists(i->sprite_index) || Sprite_Exists(i->mask_index);
  const bool outside = hasShape ? BoxOutside(i) : PointOutside(i);
  if (Selected(outside) && i->HasFlag(INSTANCE_DEACTIVATED) && !Dead(i)) Instance_SetActive(i, true);
}

void DeactivateRegion_Visit(CInstance* i, void*) {
  if (!i->Alive()) return;
  if (Selected(BoxOutside(i))) Instance_SetActive(i, false);
}

bool InstanceFilter_Matches(const RValue& filter, const CInstance* i) {
  if (RValue_Kind(&filter) != VALUE_ARRAY || filter.pArray == nullptr || filter.pArray->rowCount < 1) return false;
  const auto& row = filter.pArray->rows[0];
  for (int32_t k = 0; k < row.length; ++k) {
    // Only a number names an object or an instance: any other element (text, an instance
    // reference, an undefined entry) matches nothing and is no error. Converted, text of digits
    // named the object or instance of that number and the rest ended the game.
    const RValue& item = row.items[k];
    const uint32_t kind = RValue_Kind(&item);
    if (kind != VALUE_REAL && kind != VALUE_INT32 && kind != VALUE_INT64 && kind != VALUE_BOOL) continue;
    const double v = RValue_ToReal(&item);
    if (v == i->object_index || v == i->id) return true;
    const auto index = static_cast<int32_t>(v);
    if (v > -2147483648.0 && v < 2147483648.0 && Object_Exists(index) && i->object != nullptr &&
        i->object->HasAncestor(index)) {
      return true;
    }
  }
  return false;
}

void DeactivateRegionSpecial_Visit(CInstance* i, void*) {
  if (!i->Alive()) return;
  if (InstanceFilter_Matches(ActivationRegion.force, i)) {
    Instance_SetActive(i, false);
  } else if (!InstanceFilter_Matches(ActivationRegion.keep, i)) {
    DeactivateRegion_Visit(i, nullptr);
  }
}

void KeepSelf(CInstance* self, bool notme) {
  self = Variable_AsInstance(self);
  if (self != nullptr && notme && !Dead(self) && self->HasFlag(INSTANCE_DEACTIVATED)) Instance_SetActive(self, true);
}

KW_BUILTIN(F_instance_deactivate_all) {
  KW_NEED_ARGS(1);
  const bool notme = Arg_GetBool(args, 0);
  const InstanceCache* cache = ActiveInstanceCache_Get();
  std::vector<CInstance*> alive(cache->items, cache->items + cache->count);
  for (CInstance* i : alive) {
    if (i->Alive()) Instance_SetActive(i, false);
  }
  self = Variable_AsInstance(self);
  if (self != nullptr && notme && !Dead(self)) Instance_SetActive(self, true);
}

KW_BUILTIN(F_instance_deactivate_object) {
  KW_NEED_ARGS(1);
  std::vector<CInstance*> collected;
  collected.reserve(32);
  WalkTarget(self, other, Arg_GetInt32(args, 0), [&](CInstance* i) {
    if (i->Alive()) {
      i->SetDeactivated(true);
      collected.push_back(i);
    }
    return false;
  });
  for (CInstance* i : collected) InstanceActivationList.AppendOnce(i);
}

void ActivateAll() {
  const InstanceCache* cache = DeactivatedInstanceCache_Get();
  std::vector<CInstance*> all(cache->items, cache->items + cache->count);
  for (CInstance* i : all) {
    if (!Dead(i) && i->HasFlag(INSTANCE_DEACTIVATED)) Instance_SetActive(i, true);
  }
}

KW_BUILTIN(F_instance_activate_all) { ActivateAll(); }

KW_BUILTIN(F_instance_activate_object) {
  KW_NEED_ARGS(1);
  Instance_ActivateTarget(self, other, Arg_GetInt32(args, 0));
}

KW_BUILTIN(F_instance_activate_region) {
  KW_NEED_ARGS(5);
  FillRegion(args);
  DeactivatedInstanceCache_Get(ActivateRegion_Visit, nullptr);
}

KW_BUILTIN(F_instance_deactivate_region) {
  KW_NEED_ARGS(6);
  FillRegion(args);
  ActiveInstanceCache_Get(DeactivateRegion_Visit, nullptr);
  KeepSelf(self, Arg_GetBool(args, 5));
}

KW_BUILTIN(F_instance_deactivate_region_special) {
  KW_NEED_ARGS(8);
  FillRegion(args);
  RValue_InitUnset(&ActivationRegion.keep);
  RValue_InitUnset(&ActivationRegion.force);
  RValue_InitFromArray(&ActivationRegion.keep, &args[6]);
  RValue_InitFromArray(&ActivationRegion.force, &args[7]);
  ActiveInstanceCache_Get(DeactivateRegionSpecial_Visit, nullptr);
  RValue_Free(&ActivationRegion.keep);
  RValue_Free(&ActivationRegion.force);
  KeepSelf(self, Arg_GetBool(args, 5));
}

// ---- rooms and the game -------------------------------------------------------------------------

KW_BUILTIN(F_room_goto) {
  KW_NEED_ARGS(1);
  Room_RequestGoto(Arg_GetInt32(args, 0));
}
KW_BUILTIN(F_room_goto_next) { Room_GotoNext(); }
KW_BUILTIN(F_room_goto_previous) { Room_GotoPrevious(); }
KW_BUILTIN(F_room_restart) { Room_RequestRestart(); }

KW_BUILTIN(F_room_next) {
  KW_NEED_ARGS(1);
  const int32_t room = Arg_GetInt32(args, 0);
  Real(result, Room_Exists(room) && room != Room_Last() ? Room_Next(room) : -1);
}

KW_BUILTIN(F_room_previous) {
  KW_NEED_ARGS(1);
  const int32_t room = Arg_GetInt32(args, 0);
  Real(result, Room_Exists(room) && room != Room_First() ? Room_Previous(room) : -1);
}

KW_BUILTIN(F_game_end) { Game_EndWithCode(argc >= 1, argc >= 1 ? Arg_GetInt32(args, 0) : 0); }
KW_BUILTIN(F_game_restart) { Game_RequestRestart(); }

KW_BUILTIN(F_game_save) {
  KW_NEED_ARGS(1);
  Game_SaveToFile(Arg_GetString(args, 0));
}
KW_BUILTIN(F_game_save_buffer) {
  KW_NEED_ARGS(1);
  Game_SaveToBuffer(Arg_GetInt32(args, 0));
}
KW_BUILTIN(F_game_load) {
  KW_NEED_ARGS(1);
  Game_LoadFromFile(Arg_GetString(args, 0));
}
KW_BUILTIN(F_game_load_buffer) {
  KW_NEED_ARGS(1);
  Game_QueueLoad(Arg_GetInt32(args, 0));
}

KW_BUILTIN(F_sleep) {
  KW_NEED_ARGS(1);
  Timing_SleepMicroseconds(int64_t{Arg_GetInt32(args, 0)} * 1000);
}

KW_BUILTIN(F_transition_define) { Real(result, -1); }
KW_BUILTIN(F_transition_exists) { Real(result, -1); }

const BuiltinRow kRows[] = {
    {"instance_create", F_instance_create, 3},
    {"instance_create_depth", F_instance_create_depth, 4},
    {"instance_create_layer", F_instance_create_layer, 4},
    {"instance_copy", F_instance_copy, 1},
    {"instance_change", F_instance_change, 2},
    {"instance_destroy", F_instance_destroy, -1},
    {"instance_exists", F_instance_exists, 1},
    {"instance_number", F_instance_number, 1},
    {"instance_find", F_instance_find, 2},
    {"instance_nearest", F_instance_nearest, 3},
    {"instance_furthest", F_instance_furthest, 3},
    {"instance_place", F_instance_place, 3},
    {"instance_position", F_instance_position, 3},
    {"instance_place_list", F_instance_place_list, 5},
    {"instance_position_list", F_instance_position_list, 5},
    {"instance_id_get", F_instance_id_get, 1},
    {"instance_deactivate_all", F_instance_deactivate_all, 1},
    {"instance_deactivate_object", F_instance_deactivate_object, 1},
    {"instance_deactivate_region", F_instance_deactivate_region, 6},
    {"instance_deactivate_region_special", F_instance_deactivate_region_special, 8},
    {"instance_activate_all", F_instance_activate_all, 0},
    {"instance_activate_object", F_instance_activate_object, 1},
    {"instance_activate_region", F_instance_activate_region, 5},
    {"room_goto", F_room_goto, 1},
    {"room_goto_next", F_room_goto_next, 0},
    {"room_goto_previous", F_room_goto_previous, 0},
    {"room_restart", F_room_restart, 0},
    {"room_next", F_room_next, 1},
    {"room_previous", F_room_previous, 1},
    {"game_end", F_game_end, -1},
    {"game_restart", F_game_restart, 0},
    {"game_save", F_game_save, 1},
    {"game_save_buffer", F_game_save_buffer, 1},
    {"game_load", F_game_load, 1},
    {"game_load_buffer", F_game_load_buffer, 1},
    {"sleep", F_sleep, 1},
    {"transition_define", F_transition_define, 2},
    {"transition_exists", F_transition_exists, 1},
};

}  // namespace

void FunctionGame_RegisterBuiltins() { RegisterBuiltinRows(kRows); }

// ---- cores --------------------------------------------------------------------------------------

bool Native_instance_exists(CInstance* self, CInstance* other, int32_t target) {
  bool exists = false;
  WalkTarget(self, other, target, [&](CInstance* i) {
    exists = i->Alive();
    return exists;
  });
  return exists;
}

int32_t Native_instance_number(CInstance* self, CInstance* other, int32_t target) {
  if (target == -1 || target == -2) {
    CInstance* i = Variable_AsInstance(target == -1 ? self : other);
    return i != nullptr && i->Alive() ? 1 : 0;
  }
  return Instance_Count(target);
}

int32_t Instance_Count(int32_t target) {
  if (target == -3) {
    int32_t n = 0;
    if (CurrentRoom != nullptr) {
      for (CInstance* i = CurrentRoom->active.first; i != nullptr; i = i->next) n += i->Alive() ? 1 : 0;
    }
    return n;
  }
  if (target >= kInstanceIdBase) {
    CInstance* i = InstanceIdMap_Find(target);
    return i != nullptr && i->Alive() ? 1 : 0;
  }
  if (target < 0) return 0;
  // The object's own and descendants' instances, then the pending entries of exactly this object.
  int32_t n = 0;
  WalkTarget(nullptr, nullptr, target, [&](CInstance* i) {
    n += i->Alive() ? 1 : 0;
    return false;
  });
  return n;
}

namespace {

template <typename Better>
CInstance* PickInstance(float x, float y, int32_t target, float start, Better better) {
  float best = start;
  CInstance* pick = nullptr;
  auto consider = [&](CInstance* i) {
    if (i == nullptr || !i->Alive()) return;
    const float dx = i->x - x;
    const float dy = i->y - y;
    const float measure = dx * dx + dy * dy;
    if (better(measure, best)) {
      best = measure;
      pick = i;
    }
  };
  if (target == -3) {
    if (CurrentRoom != nullptr) {
      for (CInstance* i = CurrentRoom->active.first; i != nullptr; i = i->next) consider(i);
    }
  } else if (target >= 0 && target < kInstanceIdBase) {
    if (CObjectClass* object = Object_FindByIndex(target)) {
      for (ObjectInstanceNode* node = object->allInstances.first; node != nullptr; node = node->next) {
        consider(node->instance);
      }
    }
  }
  return pick;
}

}  // namespace

CInstance* Instance_Nearest(float x, float y, int32_t target) {
  return PickInstance(x, y, target, 3.4028235e38f, [](float m, float best) { return m < best; });
}

CInstance* Instance_Furthest(float x, float y, int32_t target) {
  return PickInstance(x, y, target, -1.0f, [](float m, float best) { return m > best; });
}

void Instance_ActivateTarget(CInstance* self, CInstance* other, int32_t target) {
  if (target == -1 || target == -2) {
    CInstance* i = Variable_AsInstance(target == -1 ? self : other);
    if (i != nullptr && !Dead(i)) Instance_SetActive(i, true);
    return;
  }
  if (target == -3) {
    ActivateAll();
    return;
  }
  if (target >= kInstanceIdBase) {
    CInstance* i = InstanceIdMap_Find(target);
    if (i != nullptr && !Dead(i) && i->HasFlag(INSTANCE_DEACTIVATED)) Instance_SetActive(i, true);
    return;
  }
  const InstanceCache* cache = DeactivatedInstanceCache_Get();
  std::vector<CInstance*> all(cache->items, cache->items + cache->count);
  for (CInstance* i : all) {
    if (Dead(i) || !i->HasFlag(INSTANCE_DEACTIVATED)) continue;
    if (i->object_index == target || (i->object != nullptr && i->object->HasAncestor(target))) {
      Instance_SetActive(i, true);
    }
  }
}

void Screen_SaveToFile(const char* name) {
  if (name == nullptr || name[0] == '\0') {
    Error_ReportRuntime("Trying to save screen to empty image file name.", false);
    return;
  }
  int32_t width = 0, height = 0;
  uint32_t* pixels = GR_ReadScreenPixels(0, 0, &width, &height);
  if (pixels == nullptr) return;
  // The back buffer holds BGRA; the file wants RGBA.
  const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
  for (size_t k = 0; k < n; ++k) {
    const uint32_t p = pixels[k];
    pixels[k] = (p & 0xFF00FF00u) | ((p & 0xFFu) << 16) | ((p >> 16) & 0xFFu);
  }
  write_png_file(name, pixels, width, height);
  MemFree(pixels);
}

bool Instance_SetSpriteChecked(CInstance* instance, int32_t sprite) {
  if (!Sprite_Exists(sprite)) {
    char text[96];
    std::snprintf(text, sizeof text, "Setting instance to non-existing sprite: %d", sprite);
    Error_ReportRuntime(text, false);
    return false;
  }
  if (instance != nullptr) instance->SetSpriteIndex(sprite);
  return true;
}

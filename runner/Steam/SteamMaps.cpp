/*
 * Puts single named values into script maps found by index. An Add function builds one RValue and
 * hands it to Insert, which looks the map up under the DS lock, stores the pair and then frees
 * both key and value, so the caller has nothing left to release.
 */
#include "runner/Steam/SteamMaps.h"

#include "runner/Code/RValue.h"
#include "runner/Support/CDS_Map.h"
#include "runner/Support/DS_Registry.h"

namespace {
void Insert(int32_t index, const char* key, RValue* value) {
  DsLockGuard lock;
  CDS_Map* map = DsMap_Get(index);
  if (map != nullptr) {
    RValue k{};
    RValue_CreateString(&k, key);
    bool inserted = false;
    map->Insert(&k, value, &inserted);
    RValue_Free(&k);
  }
  // Outside the test on purpose: a text built for a map that does not exist must be released too.
  RValue_Free(value);
}
}  // namespace

void SteamMap_AddReal(int32_t map, const char* key, double value) {
  RValue v{};
  RValue_SetReal(&v, value);
  Insert(map, key, &v);
}

void SteamMap_AddInt64(int32_t map, const char* key, int64_t value) {
  RValue v{};
  RValue_SetInt64(&v, value);
  Insert(map, key, &v);
}

void SteamMap_AddText(int32_t map, const char* key, const char* text) {
  RValue v{};
  RValue_CreateString(&v, text != nullptr ? text : "");
  Insert(map, key, &v);
}

void SteamMap_AddList(int32_t map, const char* key, int32_t list) {
  RValue v{};
  RValue_SetReal(&v, list);
  // The list travels as its index in a real; this mark is what tells it from a plain number.
  v.kind |= VALUE_MARK_DS_LIST;
  Insert(map, key, &v);
}

void SteamMap_Clear(int32_t index) {
  DsLockGuard lock;
  if (CDS_Map* map = DsMap_Get(index); map != nullptr) map->Clear();
}

bool SteamMap_Exists(int32_t index) {
  DsLockGuard lock;
  return DsMap_Get(index) != nullptr;
}

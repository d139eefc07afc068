#pragma once
// Registration of the ds built-in functions and the entry points that call them.
#include <cstdint>

struct RValue;

// Registers every ds built-in in its fixed order: precision and ds_exists, then stack, queue, list,
// map, priority and grid.
void DS_RegisterBuiltins();
void DS_RegisterStackBuiltins();
void DS_RegisterQueueBuiltins();
void DS_RegisterListBuiltins();
void DS_RegisterMapBuiltins();
void DS_RegisterPriorityBuiltins();
void DS_RegisterGridBuiltins();

// The secured map save and load (ds_map_secure_save, _load, _load_buffer, _save_buffer, in that
// order) belong to the file sandbox; the map family registers them right after its own rows.
void DS_RegisterSecureMapBuiltins();

// Re-registers ds_grid_get / ds_grid_set in their checking (true) or non-checking form and stores
// the flag in AccessorChecks.
void DS_SelectGridAccessors(bool checked);

// ---- map entry points that go through the map built-ins -------------------------------------
void DsMapCall_AddReal(int32_t map, const char* key, double value);
void DsMapCall_AddInt(int32_t map, const char* key, int32_t value);
void DsMapCall_AddInt64(int32_t map, const char* key, int64_t value);
void DsMapCall_AddString(int32_t map, const char* key, const char* value);
void DsMap_AddList(int32_t map, const char* key, int32_t list);
void DsMapCall_Clear(int32_t map);
void DsMap_DestroyByIndex(int32_t map);
// Direct inserts for runner code (the index must name a live map); true when added.
bool DsMap_InsertText(int32_t map, const char* key, const char* value);
bool DsMap_InsertReal(int32_t map, const char* key, double value);

// ---- queue entry points ----------------------------------------------------------------------
void DsQueue_DropHead(int32_t queue, RValue* result);
int32_t DsQueue_Count(int32_t queue);

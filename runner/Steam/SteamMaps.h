#pragma once
// Filling the event and script maps of the store modules (maps that do not exist are skipped).
#include <cstdint>

void SteamMap_AddReal(int32_t map, const char* key, double value);
void SteamMap_AddInt64(int32_t map, const char* key, int64_t value);
void SteamMap_AddText(int32_t map, const char* key, const char* text);
// The list becomes a nested list owned by the map.
void SteamMap_AddList(int32_t map, const char* key, int32_t list);
void SteamMap_Clear(int32_t map);
bool SteamMap_Exists(int32_t map);

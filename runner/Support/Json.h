#pragma once
// JSON text and ds_maps (json-c underneath): what json_decode, json_encode and the secured map
// files use.
// Not built yet: JsonStub.cpp answers as if it were absent (no text for any map, no map for any
// text).
#include <cstdint>

// With mapIndex -1: a new map from the text's top-level object, or -1 for text that is not JSON.
// With a map index: fills that map and gives -1.
int32_t Json_DecodeToMap(const char* text, int32_t mapIndex);
// A new tracked text (freed with MemoryManager_Free) holding the map as JSON; null for an index
// that names no map.
char* Json_EncodeMap(int32_t mapIndex);

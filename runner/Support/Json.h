#pragma once
// JSON text and ds_maps: what json_decode, json_encode and the secured map files use. json-c parses;
// the printed form is our own (the settings and save files have it), so it is written here.
#include <cstdint>
#include <vector>

struct CountedArray;
struct RValue;
struct json_object;

// With a map index below 0: a new map from the text's top-level object, or -1 for text that is not
// a JSON object. With a map index: fills that map and gives -1.
int32_t Json_DecodeToMap(const char* text, int32_t mapIndex);
// A new tracked text (freed with MemoryManager_Free) holding the map as JSON; null for an index
// that names no map.
char* Json_EncodeMap(int32_t mapIndex);
// json_decode's reading of any text: a byte order mark is skipped, an array is wrapped as the
// object's "default" member and other text becomes the "default" string. A new map, or -1.
int32_t Json_DecodeText(const char* text);
// Readers refuse values inside more than this many nested objects and arrays.
constexpr int32_t kJsonMaxDepth = 32;

// ---- what json_encode's and JSON.stringify's trees share --------------------------------------
// The containers and objects being written, outermost first: one that holds itself (directly or
// further down) is written as null where it comes round again instead of recursing without end.
using JsonWritePath = std::vector<const void*>;
bool JsonWritePath_Holds(const JsonWritePath& path, const void* item);
// A value array as one JSON array, its rows in turn, each item through `write`; a missing array
// or one already on the path comes out empty.
json_object* Json_FromValueArray(const CountedArray* array, JsonWritePath& path,
                                 json_object* (*write)(const RValue* item, JsonWritePath& path));

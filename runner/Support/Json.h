#pragma once
// JSON text and ds_maps: what json_decode, json_encode and the secured map files use. json-c parses;
// the printed form is our own (the settings and save files have it), so it is written here.
#include <cstdint>
#include <string>
#include <vector>

struct RValue;
struct TBObjectBase;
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
// json-c reads integers as 64-bit integers: one beyond them comes back clamped to the largest or
// smallest of them, and -0 as 0. The copy gives each such integer a fraction (".0"), which the
// reader takes as the double it stands for; strings and comments are passed over as the reader
// skips them. False, with no copy made, when nothing needed it.
bool Json_WidenIntegers(const std::string& text, std::string* out);
// Readers refuse values inside more than this many nested objects and arrays.
constexpr int32_t kJsonMaxDepth = 32;

// ---- the value writer json_encode and JSON.stringify share -------------------------------------
// The containers and objects being written, outermost first: one that holds itself (directly or
// further down) is written as null where it comes round again instead of recursing without end.
using JsonWritePath = std::vector<const void*>;
bool JsonWritePath_Holds(const JsonWritePath& path, const void* item);
// A value as a JSON tree (null for values JSON has no form for, and for a nested ds map, ds list or
// script object that would pass the writer's depth bound); the caller releases the tree.
// Under the script object model an object goes through JS_ObjectToJson, otherwise it is written as
// a struct of its members.
json_object* Json_FromValue(const RValue* value, JsonWritePath& path);
// A tree in the printed form; NaN and the infinities print as NaN, Infinity and -Infinity, which
// the reader takes back, or with `nonFiniteAsNull` as null.
std::string Json_Print(json_object* tree, bool nonFiniteAsNull);

// An object of the script object model as a JSON object of its own enumerable properties (an
// Array as a JSON array of its elements), each through Json_FromValue; the object model defines it
// next to its JSON object.
json_object* JS_ObjectToJson(TBObjectBase* object, JsonWritePath& path);

#pragma once
// The game's paths by index, with their names: read from the PATH chunk, added and deleted by
// scripts. Empty slots keep their index; indices are not reused.
#include <cstddef>
#include <cstdint>

class CPathClass;

// A new empty path named "__newpath<index>"; returns its index.
int32_t Path_AddNew();
// A copy of the path in a new slot; -1 when the source is missing.
int32_t Path_Duplicate(int32_t index);
// The target takes a copy of the source; false when either index is bad. Assigning a path to
// itself reports an error and gives false.
bool Path_Assign(int32_t target, int32_t source);
bool Path_Delete(int32_t index);
// Null for an index out of range or an empty slot.
CPathClass* Path_Get(int32_t index);
bool Path_Exists(int32_t index);
// The lowest index with exactly this name; -1 when none.
int32_t Path_FindByName(const char* name);
// "<undefined>" for a missing path.
const char* Path_GetName(int32_t index);
// Slots, empty ones included.
int32_t Path_Count();
// The slots holding a path.
int32_t Path_CountLive();

// The PATH chunk: the table is reset, then built from the payload (a u32 slot count and a file
// offset per slot). False, with the table left empty, when a count, offset or name lies outside
// the file.
bool Path_LoadChunk(const uint8_t* payload, size_t size, const uint8_t* image, const uint8_t* imageEnd);
// Why the last Path_LoadChunk failed; empty after a good load.
const char* Path_LoadError();
void Path_ResetTable();

/*
 * Holds the global table of paths and the functions that fill, look up and empty it. Loading sizes
 * the table and fills slots by index, while adding and duplicating append at the end. Deleting
 * leaves a null slot, so the count falls only on a reset and an index never passes to another
 * appended path. Lookups go through Path_Get, which gives null for a bad index and an empty slot
 * alike. The table owns its contents: path objects use new and delete, names and arrays the memory
 * manager.
 */
#include "runner/Path/PathTable.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runner/Code/Error.h"
#include "runner/Path/Path.h"
#include "runner/Path/PathClass.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Support/DataView.h"
#include "runner/Support/GameFile.h"

namespace {

// Two parallel arrays indexed by path. A null path marks an empty slot, and a live path may still
// have a null name.
struct PathTable {
  CPathClass** paths = nullptr;
  char** names = nullptr;
  int32_t count = 0;
  int32_t capacity = 0;
};
PathTable g_Paths;
std::string g_LoadError;

// Copies the terminator too; the table later releases the text with MemoryManager_Free.
char* CopyText(const char* text) {
  const size_t n = std::strlen(text);
  char* copy = static_cast<char*>(MemoryManager_Alloc(n + 1, __FILE__, __LINE__, false));
  std::memcpy(copy, text, n + 1);
  return copy;
}

void ResizeArrays(int32_t capacity) {
  const size_t n = static_cast<size_t>(capacity);
  g_Paths.paths = static_cast<CPathClass**>(MemoryManager_Realloc(g_Paths.paths, sizeof(CPathClass*) * n, __FILE__, __LINE__));
  g_Paths.names = static_cast<char**>(MemoryManager_Realloc(g_Paths.names, sizeof(char*) * n, __FILE__, __LINE__));
  // The added slots are nulled because the loader and Path_ResetTable read a null path as an empty
  // slot. The loop starts from the old capacity, so that field must be updated last.
  for (int32_t i = g_Paths.capacity; i < capacity; ++i) {
    g_Paths.paths[i] = nullptr;
    g_Paths.names[i] = nullptr;
  }
  g_Paths.capacity = capacity;
}

char* NewPathName(int32_t index) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, "__newpath%d", index);
  return CopyText(buffer);
}

// Empty slots are in range too; callers that need a path must test for null as well.
bool InRange(int32_t index) { return index >= 0 && index < g_Paths.count; }

// Drops whatever was loaded so far, so a failed load never leaves half a table.
bool Fail(const std::string& why) {
  g_LoadError = "PATH: " + why;
  Path_ResetTable();
  return false;
}

}  // namespace

int32_t Path_AddNew() {
  if (g_Paths.count >= g_Paths.capacity) {
    // Grows by half, but to at least 11 more than the count: 0 gives 11, then 22, 33 and 49.
    int32_t capacity = g_Paths.capacity * 3 / 2;
    if (capacity < g_Paths.count + 11) capacity = g_Paths.count + 11;
    ResizeArrays(capacity);
  }
  const int32_t index = g_Paths.count++;
  g_Paths.paths[index] = new CPathClass();
  g_Paths.names[index] = NewPathName(index);
  return index;
}

int32_t Path_Duplicate(int32_t index) {
  CPathClass* source = Path_Get(index);
  if (source == nullptr) return -1;
  const int32_t copy = g_Paths.count;
  // Resizing may move the arrays, but source points at the path object itself and stays valid.
  if (copy >= g_Paths.capacity) ResizeArrays(copy + 1);
  g_Paths.count = copy + 1;
  g_Paths.paths[copy] = new CPathClass();
  g_Paths.paths[copy]->Assign(source);
  g_Paths.names[copy] = NewPathName(copy);
  return copy;
}

// The source is looked up first, so assigning a missing path to itself gives false without the
// error message.
bool Path_Assign(int32_t target, int32_t source) {
  CPathClass* from = Path_Get(source);
  if (from == nullptr || !InRange(target)) return false;
  if (target == source) {
    Error_ReportRuntime("ERROR: Can not assign a path to itself!", false);
    return false;
  }
  // An empty slot may be a target and gets a new path. Its name stays null, so Path_GetName gives
  // "<undefined>" and Path_FindByName passes over it.
  if (g_Paths.paths[target] == nullptr) g_Paths.paths[target] = new CPathClass();
  g_Paths.paths[target]->Assign(from);
  return true;
}

bool Path_Delete(int32_t index) {
  if (Path_Get(index) == nullptr) return false;
  delete g_Paths.paths[index];
  MemoryManager_Free(g_Paths.names[index]);
  // Nulling both entries keeps Path_ResetTable from releasing them a second time.
  g_Paths.paths[index] = nullptr;
  g_Paths.names[index] = nullptr;
  return true;
}

CPathClass* Path_Get(int32_t index) { return InRange(index) ? g_Paths.paths[index] : nullptr; }

bool Path_Exists(int32_t index) { return Path_Get(index) != nullptr; }

int32_t Path_FindByName(const char* name) {
  if (name == nullptr) return -1;
  for (int32_t i = 0; i < g_Paths.count; ++i) {
    if (g_Paths.paths[i] != nullptr && g_Paths.names[i] != nullptr && std::strcmp(g_Paths.names[i], name) == 0) return i;
  }
  return -1;
}

const char* Path_GetName(int32_t index) {
  if (Path_Get(index) == nullptr || g_Paths.names[index] == nullptr) return "<undefined>";
  return g_Paths.names[index];
}

int32_t Path_Count() { return g_Paths.count; }

int32_t Path_CountLive() {
  int32_t n = 0;
  for (int32_t i = 0; i < g_Paths.count; ++i) n += g_Paths.paths[i] != nullptr ? 1 : 0;
  return n;
}

void Path_ResetTable() {
  for (int32_t i = 0; i < g_Paths.count; ++i) {
    delete g_Paths.paths[i];
    MemoryManager_Free(g_Paths.names[i]);
  }
  MemoryManager_Free(g_Paths.paths);
  MemoryManager_Free(g_Paths.names);
  // Clears pointers, count and capacity together, so the next ResizeArrays starts from nothing.
  g_Paths = PathTable{};
}

void Path_FreeAll() { Path_ResetTable(); }

void Path_ResetNameTable() { Path_ResetTable(); }

const char* Path_LoadError() { return g_LoadError.c_str(); }

bool Path_LoadChunk(const uint8_t* payload, size_t size, const uint8_t* image, const uint8_t* imageEnd) {
  g_LoadError.clear();
  Path_ResetTable();
  DataView view(image, imageEnd);
  uint64_t at = 0;
  if (!view.OffsetOf(payload, &at) || !view.Contains(at, size) || size < 4) return Fail("the chunk holds no slot count");
  const uint32_t slots = view.U32(at);
  // Dividing the room left avoids an overflow in slots * 4, and size is known to be at least 4
  // here. A chunk of 20 bytes has room for 4 slots.
  if (slots > (size - 4) / 4) {
    return Fail(std::to_string(slots) + " slots do not fit in a chunk of " + std::to_string(size) + " bytes");
  }
  if (slots > 0) ResizeArrays(static_cast<int32_t>(slots));
  // Set before the slots are filled, so that Fail also releases the paths already read.
  g_Paths.count = static_cast<int32_t>(slots);
  std::vector<PathControlPoint> points;
  uint64_t names = GameFile_NameBudget(view.Size());
  for (uint32_t i = 0; i < slots; ++i) {
    const uint32_t record = view.U32(at + 4 + uint64_t{i} * 4);
    // A zero offset leaves the slot empty, and later paths keep their index.
    if (record == 0) continue;
    // Twenty bytes of fixed fields come first: name offset, kind, closed, precision and point
    // count. The points follow at 12 bytes each.
    if (!view.Contains(record, 20)) return Fail("path " + std::to_string(i) + " lies outside the file");
    const uint32_t nameAt = view.U32(record);
    const char* name = view.TextOrNone(nameAt);
    if (nameAt != 0 && name == nullptr) return Fail("the name of path " + std::to_string(i) + " lies outside the file");
    if (!GameFile_SpendOnName("PATH", name, &names)) return Fail("names add up to more text than the file holds");
    const int32_t kind = view.I32(record + 4);
    const bool closed = view.U32(record + 8) != 0;
    const int32_t precision = view.I32(record + 12);
    const uint32_t count = view.U32(record + 16);
    // The check above makes the subtraction unable to wrap. In a file of 100 bytes, a record at 44
    // leaves 36 bytes, enough for 3 points.
    if (count > (view.Size() - record - 20) / 12) {
      return Fail("the " + std::to_string(count) + " points of path " + std::to_string(i) + " run past the end of the file");
    }
    points.resize(count);
    for (uint32_t j = 0; j < count; ++j) {
      const uint64_t p = uint64_t{record} + 20 + uint64_t{j} * 12;
      points[j] = {view.F32(p), view.F32(p + 4), view.F32(p + 8)};
    }
    CPathClass* path = new CPathClass();
    path->Load(kind, closed, precision, points.data(), static_cast<int32_t>(count));
    g_Paths.paths[i] = path;
    // The table needs its own copy because it frees its names. Only a name offset of 0 can get
    // here without a name.
    g_Paths.names[i] = name != nullptr ? CopyText(name) : nullptr;
  }
  return true;
}

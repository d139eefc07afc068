/*
 * Turns variable names into slots and indexes and back again. An index below kVariableSlotBase is
 * a built-in variable; anything else is 100000 plus a position in one of the name tables. Global
 * and instance names sit in position lists, and a hash map beside the instance list answers
 * lookups by name. Names from bytecode and the locals of each code unit have tables of their own.
 * Code_Variable_Init has to run before instance names are added, because the map exists from then
 * until Code_Variable_Free.
 */
#include "runner/Code/VariableNames.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "runner/Code/CodeSeams.h"
#include "runner/Code/CountedString.h"
#include "runner/Code/GC.h"
#include "runner/Code/VM.h"
#include "runner/Code/Variable_Global.h"
#include "runner/Code/Variable_Registry.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Platform/RobinHoodMap.h"
#include "runner/Platform/TBObjectBase.h"
#include "runner/Script/Script.h"

NameList Code_Variable_GlobalNames;
NameList Code_Variable_InstanceNames;
LocalNameTableRecord LocalNameTable;

namespace {

// Starting capacity handed to both hash maps, the one for instance names and the one for code
// names.
constexpr int32_t kInstanceMapCapacity = 128;

// A growable array of owned texts.
struct TextArray {
  char** items = nullptr;
  int32_t count = 0;
  int32_t capacity = 0;

  // Takes ownership of the text and returns its position. The block grows 16, 32, 64 and so on, so
  // positions stay valid while the address of items may change.
  int32_t Append(char* text) {
    if (count == capacity) {
      const int32_t grown = capacity < 16 ? 16 : capacity * 2;
      items = static_cast<char**>(
          MemoryManager_Realloc(items, static_cast<size_t>(grown) * sizeof(char*), __FILE__, __LINE__));
      capacity = grown;
    }
    items[count] = text;
    return count++;
  }
  void FreeAll() {
    for (int32_t i = 0; i < count; ++i) {
      if (items[i] != nullptr) MemoryManager_Free(items[i]);
    }
    if (items != nullptr) MemoryManager_Free(items);
    *this = TextArray{};
  }
};

TextArray g_CodeNames;
// The positions of g_CodeNames by name (keys are its texts): an old-format file may name many
// thousands of variables, and a scan of the list for each would cost their square.
NameIndexMap* g_CodeNameMap = nullptr;
// Copies the instance map keys on; they outlive any change of the instance list.
TextArray g_MapKeys;
// Null until Code_Variable_Init; lookups then find nothing and new names are not mapped.
NameIndexMap* g_InstanceMap = nullptr;
bool CollectorOn() { return GC_IsEnabled(); }

// With the collector on this is false even for the global object, so its names then go through the
// instance list and map like those of other holders.
bool IsGlobalHolder(TBObjectBase* holder) {
  return holder != nullptr && holder == Variable_Global_Instance() && !CollectorOn();
}

// Walks the capacity and not the count, and leaves each entry null so that a later store does not
// free a text twice.
void NameList_FreeTexts(NameList* list) {
  for (int32_t i = 0; i < list->capacity; ++i) {
    if (list->names[i] != nullptr) MemoryManager_Free(list->names[i]);
    list->names[i] = nullptr;
  }
  list->count = 0;
}

// Stores a copy at the position; the position must lie inside the capacity.
void NameList_Store(NameList* list, int32_t position, const char* name) {
  // The old text is freed before the copy is made, so name must not point at the text held in this
  // very position.
  char*& at = list->names[position];
  if (at != nullptr) MemoryManager_Free(at);
  at = String_Duplicate(name);
  if (list->count < position + 1) list->count = position + 1;
}

// Grows the list (doubling, without passing the largest count) so the position fits.
void NameList_Reserve(NameList* list, int32_t position) {
  if (position < list->capacity) return;
  // Doubling runs in 64 bits so it cannot overflow before the cut to INT32_MAX. With capacity 20
  // and position 100 it goes 20, 40, 80, 160.
  int64_t grown = list->capacity < 16 ? 16 : list->capacity;
  while (grown <= position) grown *= 2;
  if (grown > INT32_MAX) grown = INT32_MAX;
  NameList_Resize(list, static_cast<int32_t>(grown));
}

// Adds at count, one past the highest position in use, so gaps lower down are not filled.
int32_t NameList_Append(NameList* list, const char* name) {
  const int32_t position = list->count;
  NameList_Reserve(list, position);
  NameList_Store(list, position, name);
  return position;
}

void MapInstanceName(const char* name, int32_t slot) {
  if (g_InstanceMap == nullptr) return;
  // The map gets its own copy because NameList_Store may free the list's text when a slot is
  // renamed, which would leave the map with a dangling key.
  char* key = String_Duplicate(name);
  g_MapKeys.Append(key);
  g_InstanceMap->Insert(key, slot);
}

int32_t FindInMap(const char* name) {
  if (g_InstanceMap == nullptr) return -1;
  // FindKey gives a position in the map's entry table, not the slot; the slot is the value stored
  // in that entry.
  const int32_t position = g_InstanceMap->FindKey(name);
  if (position < 0) return -1;
  return g_InstanceMap->entries[position].value;
}

// The map goes before g_MapKeys, since its entries point into those texts.
void FreeInstanceMap() {
  if (g_InstanceMap != nullptr) {
    g_InstanceMap->Destroy();
    MemoryManager_Free(g_InstanceMap);
    g_InstanceMap = nullptr;
  }
  g_MapKeys.FreeAll();
}

// Also copes with a table that was read halfway: a missing code name, local name or names block is
// null and is skipped. Code_Variable_LoadLocals relies on this when it gives up.
void FreeLocalNameTable() {
  for (int32_t i = 0; i < LocalNameTable.count; ++i) {
    LocalNameEntry& e = LocalNameTable.entries[i];
    if (e.codeName != nullptr) MemoryManager_Free(e.codeName);
    for (int32_t j = 0; j < e.localCount; ++j) {
      if (e.names[j] != nullptr) MemoryManager_Free(e.names[j]);
    }
    if (e.names != nullptr) MemoryManager_Free(e.names);
  }
  if (LocalNameTable.entries != nullptr) MemoryManager_Free(LocalNameTable.entries);
  LocalNameTable = LocalNameTableRecord{};
}

// Compares entry by entry and returns the first match, so of two entries with one code name the
// later is not reached. The pointer holds until the table is loaded again or freed.
const LocalNameEntry* FindLocals(const char* codeName) {
  if (codeName == nullptr) return nullptr;
  for (int32_t i = 0; i < LocalNameTable.count; ++i) {
    const LocalNameEntry& e = LocalNameTable.entries[i];
    if (e.codeName != nullptr && std::strcmp(e.codeName, codeName) == 0) return &e;
  }
  return nullptr;
}

const char* OrUnknown(const char* name) { return name != nullptr ? name : kUnknownVariableName; }

}  // namespace

NameIndexMap* Code_Variable_InstanceMap() { return g_InstanceMap; }
int32_t Code_Variable_CodeNameCount() { return g_CodeNames.count; }

// Sets the exact capacity, up or down, with a negative one taken as 0. Capacity 0 releases the
// block and all texts; an equal capacity returns at once and keeps every name.
void NameList_Resize(NameList* list, int32_t capacity) {
  if (capacity < 0) capacity = 0;
  if (capacity == list->capacity) return;
  if (capacity == 0) {
    if (list->names != nullptr) {
      NameList_FreeTexts(list);
      MemoryManager_Free(list->names);
    }
    list->names = nullptr;
    list->count = 0;
    list->capacity = 0;
    return;
  }
  // Shrinking drops the names past the new end.
  for (int32_t i = capacity; i < list->capacity; ++i) {
    if (list->names[i] != nullptr) MemoryManager_Free(list->names[i]);
    list->names[i] = nullptr;
  }
  char** names = static_cast<char**>(
      MemoryManager_Alloc(static_cast<size_t>(capacity) * sizeof(char*), __FILE__, __LINE__, true));
  const int32_t keep = capacity < list->capacity ? capacity : list->capacity;
  // Only the pointers move. The texts now belong to the new block, so the old block is freed below
  // without freeing them.
  if (keep > 0) std::memcpy(names, list->names, static_cast<size_t>(keep) * sizeof(char*));
  if (list->names != nullptr) MemoryManager_Free(list->names);
  list->names = names;
  list->capacity = capacity;
  if (list->count > capacity) list->count = capacity;
}

// Checked against the capacity, not the count, so a position inside the list that was not set
// gives null, the same as one outside.
const char* NameList_Get(const NameList* list, int32_t position) {
  if (position < 0 || position >= list->capacity) return nullptr;
  return list->names[position];
}

void Code_Variable_Init(int32_t globalCapacity, int32_t instanceCapacity) {
  // Emptying first matters: a resize straight to the capacity the list already has would return
  // early and leave the old names in place.
  NameList_Resize(&Code_Variable_GlobalNames, 0);
  NameList_Resize(&Code_Variable_InstanceNames, 0);
  NameList_Resize(&Code_Variable_GlobalNames, globalCapacity);
  NameList_Resize(&Code_Variable_InstanceNames, instanceCapacity);
  FreeInstanceMap();
  g_InstanceMap = static_cast<NameIndexMap*>(MemoryManager_Alloc(sizeof(NameIndexMap), __FILE__, __LINE__, true));
  g_InstanceMap->Create(kInstanceMapCapacity);
}

// Built-in names win over listed ones. The first new name gets 100000, the third 100002, and
// asking again for the same name gives the same index.
int32_t Code_Variable_FindOrAdd(const char* name) {
  const int32_t builtin = BuiltinVariable_Find(name);
  if (builtin >= 0) return builtin;
  if (g_CodeNameMap == nullptr) {
    g_CodeNameMap = static_cast<NameIndexMap*>(MemoryManager_Alloc(sizeof(NameIndexMap), __FILE__, __LINE__, true));
    g_CodeNameMap->Create(kInstanceMapCapacity);
  }
  const int32_t found = g_CodeNameMap->FindKey(name);
  if (found >= 0) return kVariableSlotBase + g_CodeNameMap->entries[found].value;
  char* text = String_Duplicate(name);
  const int32_t position = g_CodeNames.Append(text);
  // The key is the text owned by g_CodeNames, not another copy, so the map must be destroyed
  // before those texts are freed.
  g_CodeNameMap->Insert(text, position);
  return kVariableSlotBase + position;
}

// Returns the bare position without kVariableSlotBase, or -1. Unset positions are skipped, as
// Code_Variable_Register can leave gaps.
int32_t Code_Variable_FindGlobal(const char* name) {
  const NameList& list = Code_Variable_GlobalNames;
  for (int32_t i = 0; i < list.count && i < list.capacity; ++i) {
    if (list.names[i] != nullptr && std::strcmp(list.names[i], name) == 0) return i;
  }
  return -1;
}

int32_t Code_Variable_FindInstanceSlot(const char* name) { return FindInMap(name); }

int32_t Code_Variable_FindSlot(TBObjectBase* holder, const char* name) {
  if (name == nullptr) return -1;
  if (IsGlobalHolder(holder)) return Code_Variable_FindGlobal(name);
  const int32_t slot = FindInMap(name);
  return slot >= 0 ? slot : -1;
}

// Returns a bare slot, not an index, and -1 for a null name. Without the instance map a known name
// would not be found again and would get a second slot.
int32_t Code_Variable_FindOrAddSlot(TBObjectBase* holder, const char* name) {
  if (name == nullptr) return -1;
  if (IsGlobalHolder(holder)) {
    const int32_t found = Code_Variable_FindGlobal(name);
    if (found >= 0) return found;
    NameList& list = Code_Variable_GlobalNames;
    // Takes the first empty position, so gaps are reused: with names at 0, 1 and 3 the new one
    // goes to 2. If none is empty the position equals the capacity and the list grows.
    int32_t position = 0;
    while (position < list.capacity && list.names[position] != nullptr) ++position;
    NameList_Reserve(&list, position);
    NameList_Store(&list, position, name);
    return position;
  }
  const int32_t found = FindInMap(name);
  if (found >= 0) return found;
  const int32_t position = NameList_Append(&Code_Variable_InstanceNames, name);
  MapInstanceName(name, position);
  return position;
}

// The lookup scope stores nothing and tries globals, then instance names, then built-ins. Other
// scopes return the index of the given slot, so slot 5 gives 100005, whether or not a name was
// stored.
int32_t Code_Variable_Register(const char* name, int32_t scope, int32_t slot) {
  if (scope == VARIABLE_SCOPE_LOOKUP) {
    int32_t found = Code_Variable_FindGlobal(name);
    if (found < 0) found = FindInMap(name);
    if (found >= 0) return kVariableSlotBase + found;
    return BuiltinVariable_Find(name);
  }
  if (name != nullptr && slot >= 0) {
    if (scope == VARIABLE_SCOPE_GLOBAL) {
      // Every store is checked against the capacity: the list grows to take the slot.
      NameList_Reserve(&Code_Variable_GlobalNames, slot);
      NameList_Store(&Code_Variable_GlobalNames, slot, name);
    } else if (scope == VARIABLE_SCOPE_SELF) {
      // A slot past the list's capacity is kept in the map alone; Code_Variable_GetName still
      // finds its name by searching the map by value.
      if (slot < Code_Variable_InstanceNames.capacity) NameList_Store(&Code_Variable_InstanceNames, slot, name);
      MapInstanceName(name, slot);
    }
  }
  return kVariableSlotBase + slot;
}

// Built-ins come first. For VARIABLE_KIND_ANY the order is then instance, global, local, so an
// instance name hides a global of the same name.
int32_t Code_Variable_ResolveName(const char* name, int32_t kind) {
  if (name == nullptr) return -1;
  const int32_t builtin = BuiltinVariable_Find(name);
  if (builtin >= 0) return builtin;
  if (kind == VARIABLE_KIND_INSTANCE || kind == VARIABLE_KIND_ANY) {
    const int32_t slot = FindInMap(name);
    if (slot >= 0) return kVariableSlotBase + slot;
  }
  if (kind == VARIABLE_KIND_GLOBAL || kind == VARIABLE_KIND_ANY) {
    const int32_t slot = Code_Variable_FindGlobal(name);
    if (slot >= 0) return kVariableSlotBase + slot;
  }
  if (kind == VARIABLE_KIND_LOCAL || kind == VARIABLE_KIND_ANY) {
    // Locals are those of the code unit running at this moment, so the same name can resolve
    // differently from one call to the next. The third local gives 100002.
    if (const LocalNameEntry* e = FindLocals(VM_RunningCodeName())) {
      for (int32_t j = 0; j < e->localCount; ++j) {
        if (e->names[j] != nullptr && std::strcmp(e->names[j], name) == 0) return kVariableSlotBase + j;
      }
    }
  }
  return -1;
}

const char* Code_Variable_GetName(const char* codeName, int32_t scope, int32_t index) {
  if (index < kVariableSlotBase) return BuiltinVariable_GetName(index);
  const int32_t n = index - kVariableSlotBase;
  // In this format the index counts into one list of code names shared by all scopes, so scope and
  // codeName are ignored.
  if (Code_Seams().olderCodeListFormat()) {
    if (n < g_CodeNames.count) return OrUnknown(g_CodeNames.items[n]);
    return kUnknownVariableName;
  }
  if (scope == VARIABLE_SCOPE_GLOBAL) {
    if (n < Code_Variable_GlobalNames.count) return OrUnknown(NameList_Get(&Code_Variable_GlobalNames, n));
    return kUnknownVariableName;
  }
  if (scope == VARIABLE_SCOPE_LOCAL || scope == VARIABLE_SCOPE_LOCAL_ALT) {
    const LocalNameEntry* e = FindLocals(codeName);
    // With the collector on, code that has no locals entry of its own borrows the entry of the
    // script that owns it, looked up under the prefixed script name. A name too long for the
    // buffer is cut and then simply may not match.
    if (e == nullptr && CollectorOn() && codeName != nullptr) {
      const CScript* owner = Script_FindCodeOwner(codeName);
      if (owner != nullptr && owner->name != nullptr) {
        char scriptCode[256];
        std::snprintf(scriptCode, sizeof scriptCode, "xyl_Script_%s", owner->name);
        e = FindLocals(scriptCode);
      }
    }
    if (e == nullptr || n >= e->localCount) return kUnknownVariableName;
    return OrUnknown(e->names[n]);
  }
  // Scope values above 100000 are treated as instance scopes too.
  if (scope == VARIABLE_SCOPE_SELF || scope == VARIABLE_SCOPE_INSTANCE_BYTECODE ||
      scope == VARIABLE_SCOPE_INSTANCE_CHAIN || scope > kVariableSlotBase) {
    const NameList& list = Code_Variable_InstanceNames;
    if (n < list.count) {
      if (const char* name = NameList_Get(&list, n)) return name;
    }
    if (g_InstanceMap != nullptr) {
      // The map is keyed by name, so finding a slot means walking its whole table. Entries with
      // hash 0 are empty. This runs only when the list has no name for the slot.
      for (int32_t i = g_InstanceMap->capacity - 1; i >= 0; --i) {
        const auto& entry = g_InstanceMap->entries[i];
        if (entry.hash != 0 && entry.value == n) return entry.key;
      }
    }
    return kUnknownVariableName;
  }
  return kUnknownVariableName;
}

bool Code_Variable_LoadLocals(const uint8_t* chunk, size_t chunkSize, const uint8_t* image, size_t imageSize,
                              const char** error) {
  FreeLocalNameTable();
  const char* failure = nullptr;
  size_t at = 0;
  // Names may share a text, but together they read and copy at most four times the image: a table
  // naming one long text over and over would copy it without end.
  uint64_t nameBudget = uint64_t{4} * imageSize;
  auto readU32 = [&](uint32_t* out) {
    // at does not pass chunkSize, so the subtraction cannot wrap. The copy by memcpy allows for a
    // chunk that is not aligned to four bytes.
    if (chunkSize - at < 4) return false;
    std::memcpy(out, chunk + at, 4);
    at += 4;
    return true;
  };
  // A name offset: 0 is no name, anything else must hold a terminated text inside the image.
  auto readName = [&](char** out) {
    uint32_t offset;
    if (!readU32(&offset)) {
      failure = "Locals chunk is truncated";
      return false;
    }
    *out = nullptr;
    if (offset == 0) return true;
    // The search for the terminator stops at the end of the image, so a text that runs off the end
    // is refused instead of read past it.
    const void* end =
        image != nullptr && offset < imageSize ? std::memchr(image + offset, 0, imageSize - offset) : nullptr;
    if (end == nullptr) {
      failure = "Locals chunk names a text outside the game data";
      return false;
    }
    const auto length = static_cast<size_t>(static_cast<const uint8_t*>(end) - (image + offset));
    if (length > nameBudget) {
      failure = "Locals chunk names more text than the game data holds";
      return false;
    }
    // Each use of a text is charged, shared or not: a 1000-byte image allows 4000 bytes of names
    // in total.
    nameBudget -= length;
    *out = String_Duplicate(reinterpret_cast<const char*>(image + offset));
    return true;
  };

  uint32_t count = 0;
  // An entry takes at least 8 bytes, its name offset and local count. A 20-byte chunk has 16 left
  // after the count, so it may claim two entries at most. This bounds the allocation below.
  if (chunk == nullptr || !readU32(&count) || count > (chunkSize - at) / 8) {
    failure = "Locals chunk is truncated";
  } else {
    LocalNameTable.entries = static_cast<LocalNameEntry*>(
        MemoryManager_Alloc(static_cast<size_t>(count ? count : 1) * sizeof(LocalNameEntry), __FILE__, __LINE__, true));
    for (uint32_t i = 0; i < count && failure == nullptr; ++i) {
      LocalNameEntry& e = LocalNameTable.entries[i];
      // The count covers the entry before it is read, so that after a failure FreeLocalNameTable
      // also releases what this entry already holds. localCount below works the same way.
      LocalNameTable.count = static_cast<int32_t>(i + 1);
      if (!readName(&e.codeName)) break;
      uint32_t locals = 0;
      if (!readU32(&locals) || locals > (chunkSize - at) / 4) {
        failure = "Locals chunk is truncated";
        break;
      }
      e.names = static_cast<char**>(
          MemoryManager_Alloc(static_cast<size_t>(locals ? locals : 1) * sizeof(char*), __FILE__, __LINE__, true));
      for (uint32_t j = 0; j < locals; ++j) {
        e.localCount = static_cast<int32_t>(j + 1);
        // This leaves just the inner loop; the outer one stops because readName has set failure.
        if (!readName(&e.names[j])) break;
      }
    }
  }
  if (failure != nullptr) {
    FreeLocalNameTable();
    // The message is a string literal, so the caller must not free it.
    if (error != nullptr) *error = failure;
    return false;
  }
  if (error != nullptr) *error = nullptr;
  return true;
}

void Code_Variable_Free() {
  NameList_Resize(&Code_Variable_GlobalNames, 0);
  NameList_Resize(&Code_Variable_InstanceNames, 0);
  // The map is destroyed before g_CodeNames because its keys are those texts.
  // Code_Variable_FindOrAdd makes a new map when next needed.
  if (g_CodeNameMap != nullptr) {
    g_CodeNameMap->Destroy();
    MemoryManager_Free(g_CodeNameMap);
    g_CodeNameMap = nullptr;
  }
  g_CodeNames.FreeAll();
  FreeInstanceMap();
  FreeLocalNameTable();
}

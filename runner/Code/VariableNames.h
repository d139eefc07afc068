#pragma once
// Variable-name tables: names of global and instance slots, the instance-variable map, the names
// bytecode refers to, and the local-variable names of each code unit.
#include <cstddef>
#include <cstdint>

struct TBObjectBase;
struct NameIndexMap;

constexpr int32_t kVariableSlotBase = 100000;

// Scopes of the calls below.
constexpr int32_t VARIABLE_SCOPE_SELF = -1;
constexpr int32_t VARIABLE_SCOPE_GLOBAL = -5;
constexpr int32_t VARIABLE_SCOPE_LOOKUP = -6;
constexpr int32_t VARIABLE_SCOPE_LOCAL = -7;
constexpr int32_t VARIABLE_SCOPE_INSTANCE_BYTECODE = -9;
constexpr int32_t VARIABLE_SCOPE_INSTANCE_CHAIN = -11;
constexpr int32_t VARIABLE_SCOPE_LOCAL_ALT = -12;
// Scope kinds of Code_Variable_ResolveName.
constexpr int32_t VARIABLE_KIND_GLOBAL = 0;
constexpr int32_t VARIABLE_KIND_INSTANCE = 1;
constexpr int32_t VARIABLE_KIND_LOCAL = 2;
constexpr int32_t VARIABLE_KIND_ANY = 3;

// A list of owned names by position; count is one past the highest position set.
struct NameList {
  int32_t capacity = 0;
  int32_t count = 0;
  char** names = nullptr;
};
extern NameList Code_Variable_GlobalNames;
extern NameList Code_Variable_InstanceNames;

struct LocalNameEntry {
  char* codeName;
  int32_t localCount;
  char** names;
};
struct LocalNameTableRecord {
  int32_t count = 0;
  LocalNameEntry* entries = nullptr;
};
extern LocalNameTableRecord LocalNameTable;

constexpr const char* kUnknownVariableName = "<unknown variable>";

void Code_Variable_Init(int32_t globalCapacity, int32_t instanceCapacity);
// A built-in variable index, else 100000 + the position in the code names list (added when new).
int32_t Code_Variable_FindOrAdd(const char* name);
int32_t Code_Variable_FindOrAddSlot(TBObjectBase* holder, const char* name);
int32_t Code_Variable_FindSlot(TBObjectBase* holder, const char* name);
int32_t Code_Variable_FindGlobal(const char* name);
int32_t Code_Variable_FindInstanceSlot(const char* name);
int32_t Code_Variable_Register(const char* name, int32_t scope, int32_t slot);
int32_t Code_Variable_ResolveName(const char* name, int32_t kind);
// Never null.
const char* Code_Variable_GetName(const char* codeName, int32_t scope, int32_t index);
// Reads the locals chunk: u32 count, then per entry u32 name offset, u32 local count and that many
// u32 name offsets into the game data image (0: no name). False with a message on bad data; the
// table is then empty.
bool Code_Variable_LoadLocals(const uint8_t* chunk, size_t chunkSize, const uint8_t* image, size_t imageSize,
                              const char** error);
// Releases every name table above (shut-down; the next load sets them up again).
void Code_Variable_Free();

const char* NameList_Get(const NameList* list, int32_t position);
void NameList_Resize(NameList* list, int32_t capacity);

NameIndexMap* Code_Variable_InstanceMap();
int32_t Code_Variable_CodeNameCount();

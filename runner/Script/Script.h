#pragma once
// Scripts: the script table read from the SCPT chunk, binding to compiled functions or code
// units, the global initialisation code, and running a script by index for the runner's callers.
#include <cstddef>
#include <cstdint>

struct RValue;
struct ArrayRow;
struct CInstance;
struct CompiledFunctionEntry;
struct SourceStream;
class CCode;
class DataView;

class CScript {
 public:
  explicit CScript(const char* name);
  virtual ~CScript();
  CScript(const CScript&) = delete;
  CScript& operator=(const CScript&) = delete;

  // Fills the script from its record {name offset, code index or source text offset}; false (with
  // the view's failure flag set) when the record or its texts lie outside the image.
  bool LoadFromChunk(DataView& view, uint64_t recordOffset);
  // Compiled-code mode: the compiled function of entry `code`; with a code chunk: a new code unit.
  bool Bind();

  SourceStream* sourceStream = nullptr;  // owned; never filled by the loader
  CCode* codeUnit = nullptr;     // owned (bytecode mode)
  const CompiledFunctionEntry* compiled = nullptr;
  int32_t code = 0;        // the code index (compiled-code mode or a code chunk present)
  char* source = nullptr;  // owned tracked copy of the source text (neither)
  const char* name = nullptr;  // inside the game data image, not owned

 private:
  // Frees the stream, code unit and source text, the code index back to 0; g_ScriptBindings moves on.
  void Release();
};

void CScript_Delete(CScript* script);
inline CCode* CScript_GetCode(CScript* script) { return script != nullptr ? script->codeUnit : nullptr; }
// The source text of a script loaded with one; otherwise an empty text. The caller frees the
// result with MemoryManager_Free.
char* CScript_GetText(CScript* script);

// Reads the SCPT payload (after tag and size). `payload` lies inside the file image
// [image, imageEnd); file offsets count from `image`. On bad data the table stays empty, `error`
// (when given) names the fault and the result is false.
bool Script_Load(const uint8_t* payload, size_t size, const uint8_t* image, const uint8_t* imageEnd,
                 const char** error = nullptr);
// Reads the GLOB payload: u32 count, then that many u32 code indices, kept for Script_Prepare.
bool Script_LoadGlobalInit(const uint8_t* payload, size_t size, const char** error = nullptr);
void Script_SetGlobalInit(const int32_t* codeIndices, int32_t count);
int32_t Script_GlobalInitCount();

void Script_DeleteAll();
void Script_Free();
// The table, read inline: the interpreter looks a script up on every call.
struct ScriptTable {
  CScript** items;
  int32_t count;
};
extern ScriptTable g_ScriptTable;
// Moves on whenever a script's code may have changed (the table rebuilt or freed, a script loaded,
// bound or deleted): a call site that keeps the code it found compares it with this first.
extern uint32_t g_ScriptBindings;
inline CScript* Script_Data(int32_t index) {
  if (index < 0 || index >= g_ScriptTable.count) return nullptr;
  return g_ScriptTable.items[index];
}
bool Script_Exists(int32_t index);
// "<undefined>" outside the table or for an empty slot.
const char* Script_GetName(int32_t index);
int32_t Script_GetCount();
// The highest slot with this name, or -1.
int32_t Script_Find(const char* name);
CScript* Script_FindCodeOwner(const char* name);
bool Script_Prepare();
bool Script_Execute(int32_t index, CInstance* self, CInstance* other, int32_t argc, RValue* result,
                    ArrayRow* arguments);

// The argument array and count that argument_count and argumentN read. The interpreter may point
// them at its own globals.
struct ScriptArgumentState {
  RValue* items;
  int32_t count;
};
// Inline: the interpreter asks on every script call and return.
extern ScriptArgumentState* g_ScriptArguments;
inline ScriptArgumentState* Script_ArgumentState() { return g_ScriptArguments; }
void Script_SetArgumentStateStorage(ScriptArgumentState* storage);

// What the scripts ask of the shell and the debugger. Every entry holds a working default from the
// start; runner/Runner/Subsystems.cpp points them at the real modules.
struct ScriptSeams {
  // Bit 15 of the header's flags word. Default: false.
  bool (*objectReferenceMode)();
  // "-debug": the start waits for the debugger. Default: false.
  bool (*holdForDebugger)();
  // TickDebugger; true once the debugger lets the game go on. Default: true.
  bool (*tickDebugger)();
};
ScriptSeams& Script_Seams();
// Every entry back to its default.
void Script_ResetSeams();

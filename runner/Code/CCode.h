#pragma once
// Code units: the events, scripts and room code the runner runs, each bound either to a compiled
// function or to bytecode of the game data file, kept in one list and in the code table.
#include <cstdint>

#include "runner/Code/CodeSeams.h"
#include "runner/Code/CompiledCode.h"
#include "runner/Code/ErrorState.h"
#include "runner/Code/RValue.h"

struct CInstance;
struct CompiledFunctionEntry;
struct VMBuffer;

constexpr int32_t CCODE_KIND_NONE = 0;
constexpr int32_t CCODE_KIND_CODE = 1;
constexpr int32_t CCODE_KIND_CODE_ALT = 2;
constexpr int32_t CCODE_KIND_VALUE = 3;

class CCode {
 public:
  CCode(int32_t index, int32_t flag);
  virtual ~CCode();
  CCode(const CCode&) = delete;
  CCode& operator=(const CCode&) = delete;

  // Bytecode of at least one instruction word.
  bool HasBytecode() const { return codeLength >= 4 && codeBytes != nullptr; }

  CCode* next = nullptr;
  int32_t kind = CCODE_KIND_NONE;
  int32_t flagWord = 1;
  const char* text = "";
  // Interpreter state; zero until the interpreter uses it.
  int32_t nestedFunction = 0;  // 1: the unit is a function nested in a script
  int32_t stateWords[3] = {0, 0, 0};
  RValue value{};  // the result of a kind-3 unit
  VMBuffer* bytecode = nullptr;   // owned; made by the interpreter from codeBytes
  VMBuffer* lineTable = nullptr;  // owned
  const char* textCopy = "";
  const char* name = nullptr;
  int32_t index = -1;
  const CompiledFunctionEntry* compiled = nullptr;
  int32_t detach = 0;
  int32_t entryOffset = 0;
  int32_t localCount = 0;
  int32_t argCount = 0;
  int32_t flags = 0;
  // The unit's bytes in the game data image (not owned).
  const uint8_t* codeBytes = nullptr;
  uint32_t codeLength = 0;
};

// The global list of every live unit.
CCode* Code_ListHead();
int32_t Code_ListCount();

// Adds a unit for the code index to the code table (a null entry when there is no code to bind);
// returns its table position.
int32_t Code_AddCode(int32_t index, int32_t flag);
CCode* Code_GetByIndex(int32_t index);
int32_t Code_TableCount();
// Deletes the table's units and empties the table, so a restart builds it from position 0 again.
void Code_Main_Free();

// Runs a unit for an instance. Always true.
bool Code_Execute(CCode* unit, CInstance* self, CInstance* other, RValue* result, int32_t argc = 0);
bool Code_ExecuteWithReport(CCode* unit, CInstance* self, CInstance* other, RValue* result, int32_t argc = 0);
bool Code_ExecuteForValue(CCode* unit, CInstance* self, CInstance* other, RValue* result, int32_t argc = 0);
// Runs a unit as an event, where no result is wanted: the same as Code_ExecuteWithReport with a
// scratch result, but a compiled event function is called straight away.
void Code_ExecuteEvent(CCode* unit, CInstance* self, CInstance* other);
// For running one unit as an event for many instances, looked up once: the compiled event
// function the unit comes down to, or null when it needs Code_ExecuteEvent (bytecode, a script,
// a value, a name without a function).
CompiledEventFunction Code_EventFunction(const CCode* unit);
// Runs such a function as Code_ExecuteEvent runs its unit: nothing while the game is not running.
// Inline: the step phases run it for every instance.
inline void Code_RunEventFunction(CompiledEventFunction function, CInstance* self, CInstance* other) {
  if (!Code_GameRunning()) return;
  g_ErrorState.pending = false;
  function(self, other);
}

// Calls script `index` directly; the result is set to the number 0 first without being released.
RValue* ScriptExecuteByIndex(CInstance* self, CInstance* other, RValue* result, int32_t argc, int32_t index,
                             RValue** args);

// A code unit's record in the game data's code list, as the code-chunk reader sees it.
struct CodeUnitData {
  const char* name = nullptr;
  const uint8_t* bytecode = nullptr;
  uint32_t length = 0;
  const char* sourceText = nullptr;
  int32_t entryOffset = 0;
  int32_t localCount = 0;
  int32_t argCount = 0;
  int32_t flags = 0;
  int32_t nestedFunction = 0;
};

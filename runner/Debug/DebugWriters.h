#pragma once
// What the debugger link's replies carry of the runtime: values, the six kinds of ds containers,
// instances and their variables, the globals, the interpreter's position and call stack, and the
// held and running state replies; and the setters through which the debugger changes one element
// of a container. Arrays, objects and code travel as handles the runner hands out, never as
// addresses.
#include <cstdint>

class CCode;
class IBuffer;
struct RValue;
struct CInstance;
struct TBObjectBase;
struct VMFrame;
struct CountedArray;

// ds kind codes of the debugger's container requests.
enum DebugDsKind : int32_t {
  eDebugDs_List = 0,
  eDebugDs_Map = 1,
  eDebugDs_Stack = 2,
  eDebugDs_Queue = 3,
  eDebugDs_Priority = 4,
  eDebugDs_Grid = 5,
};

// Bits of the state request's flag word.
enum : int32_t {
  eDebugFlag_Instances = 1 << 0,
  eDebugFlag_RenderState = 1 << 1,
  eDebugFlag_Surfaces = 1 << 2,
  eDebugFlag_Globals = 1 << 3,
  eDebugFlag_Locals = 1 << 4,
  eDebugFlag_SelfRecord = 1 << 5,
  eDebugFlag_CallStack = 1 << 6,
};

constexpr int32_t kDebugRangeLimit = 50;
constexpr int32_t kDebugGridCellLimit = 400;
constexpr int32_t kDebugCallRecordLimit = 100;
constexpr int32_t kDebugArrayRowLimit = 10;
constexpr uint32_t kDebugMissing = 0xFFFFFFFFu;

// The handle of an array or object (the same one while it lives: see runner/Code/DebugHandles.h);
// an object outside the object table gets a handle that names nothing. The handle of a code
// unit's bytes is its code index + 1 in the high word, so a byte offset adds to it.
uint64_t Debug_HandleOf(const void* thing, uint32_t kind);
uint64_t Debug_CodeHandle(int32_t codeIndex);
// The identity the debugger knows a unit's code by: an entry that starts inside bytes another entry
// starts (at offset 0) has that entry's handle, so its code lies at that handle plus its entry
// offset; any other unit has its own handle.
uint64_t Debug_CodeIdentity(const CCode* unit);
void Debug_ForgetHandles();

void Debug_WriteValue(IBuffer* reply, const RValue* value);
void Debug_WriteU64(IBuffer* reply, uint64_t value);
// Writes total and n; start is adjusted as the items use it. Returns n.
int32_t Debug_WriteRangeHeader(IBuffer* reply, int32_t total, int32_t* start);

void Debug_WriteDsList(IBuffer* reply, int32_t index, int32_t start);
void Debug_WriteDsMap(IBuffer* reply, int32_t index, int32_t start);
void Debug_WriteDsStack(IBuffer* reply, int32_t index, int32_t start);
void Debug_WriteDsQueue(IBuffer* reply, int32_t index, int32_t start);
void Debug_WriteDsPriority(IBuffer* reply, int32_t index, int32_t start);
void Debug_WriteDsGrid(IBuffer* reply, int32_t index, int32_t start);
void Debug_WriteDsCounts(IBuffer* reply);

bool Debug_SetDsListItem(int32_t index, int32_t position, const RValue* value);
bool Debug_SetDsMapValue(int32_t index, int32_t position, const RValue* value);
bool Debug_SetDsStackItem(int32_t index, int32_t position, const RValue* value);
bool Debug_SetDsQueueItem(int32_t index, int32_t position, const RValue* value);
bool Debug_SetDsPriorityItem(int32_t index, int32_t position, const RValue* value);
bool Debug_SetDsGridCell(int32_t index, int32_t x, int32_t y, const RValue* value);

void Debug_WriteInstance(IBuffer* reply, CInstance* instance);
void Debug_WriteInstanceVariables(IBuffer* reply, TBObjectBase* object, bool flag, int32_t idOffset);
void Debug_WriteLocals(IBuffer* reply, TBObjectBase* object, bool flag);
// Back-patched count, then per own property its name and value.
void Debug_WriteStructMembers(IBuffer* reply, TBObjectBase* object, bool flag);
// The array-rows reply after the echoed handle: row count, first row, rows sent (at most 10),
// then per row its length and values. A null array is one of no rows.
void Debug_WriteArrayRows(IBuffer* reply, const CountedArray* array, int32_t first);
void Debug_WriteGlobals(IBuffer* reply, bool flag);
void Debug_WriteInstanceList(IBuffer* reply, bool flag);
void Debug_WriteCallStack(IBuffer* reply, VMFrame* frame, bool flag);
void Debug_WriteRenderState(IBuffer* reply, bool flag);
void Debug_WritePausedState(IBuffer* reply, int32_t flags);
void Debug_WriteRunningState(IBuffer* reply, int32_t flags);

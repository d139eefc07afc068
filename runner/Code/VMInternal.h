#pragma once
// The interpreter's own records: the code buffer with its pre-decoded tables, the execution frame,
// the call record on the VM stack, and what the handler files share. The interpreter's files, its
// tests and the other readers of instruction words (the loader's opcode conversion, the debugger's
// link) include this.
#include <cstdint>
#include <cstring>

#include "runner/Code/CCode.h"
#include "runner/Code/RValue.h"
#include "runner/Code/ValueCompare.h"

struct CountedString;

struct CInstance;
struct TBObjectBase;
struct VMFrame;

// Every handler: (instruction word, stack pointer, operand words, frame) -> new stack pointer.
using VMHandler = uint8_t* (*)(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame);

// Type codes of the instruction word's type fields.
enum VMType : uint32_t {
  kVM_Double = 0,
  kVM_Float = 1,
  kVM_Int32 = 2,
  kVM_Int64 = 3,
  kVM_Bool = 4,
  kVM_Value = 5,
  kVM_String = 6,
  kVM_DebugString = 7,
  kVM_Delete = 8,
  kVM_Undefined = 9,
  kVM_Immediate = 15,
};

// Every stack slot is a full 16-byte value, whatever type the instruction names: a raw double is a
// number value, an int32 an int32 value, a string its string value. The typed fields still decide
// how an instruction reads its operands, but no slot ever holds bytes that are not a value, so a
// malformed program can never make a handler take a number for a pointer.
constexpr uint32_t kVMSlot = 16;
inline uint32_t VM_SlotWidth(uint32_t type) {
  static constexpr uint8_t kWidth[16] = {16, 16, 16, 16, 16, 16, 16, 16, 0, 0, 0, 0, 0, 0, 0, 16};
  return kWidth[type & 0xF];
}
// Operand bytes after the instruction word (the code's own layout).
inline uint32_t VM_OperandSize(uint32_t word) {
  static constexpr uint8_t kSize[16] = {8, 4, 4, 8, 4, 4, 4, 4, 0, 0, 0, 0, 0, 0, 0, 0};
  return (word & 0x40000000u) != 0 ? kSize[(word >> 16) & 0xF] : 0;
}

inline uint32_t VM_Type1(uint32_t word) { return (word >> 16) & 0xF; }
inline uint32_t VM_Type2(uint32_t word) { return (word >> 20) & 0xF; }
inline int32_t VM_Immediate(uint32_t word) { return static_cast<int16_t>(word & 0xFFFF); }
inline int32_t VM_BranchOffset(uint32_t word) { return static_cast<int32_t>(word << 9) >> 9; }
// The operand bytes as a T; they need not be aligned.
template <typename T>
inline T VM_Operand(const uint8_t* operand) {
  T v;
  std::memcpy(&v, operand, sizeof v);
  return v;
}

// What a fused step needs of the short sequence it runs as one step, taken from the code when the
// tables were built. The sequence's instructions keep their own handlers (the debugger-aware loop,
// breakpoints and error reports see those); a fused step whose operands are not the plain numbers
// it was made for runs only its first instruction's handler instead.
struct VMFusedOp {
  double constant = 0;      // the pushed constant, as a number
  int32_t var = 0;          // the pushed variable: argument number or local slot number
  int32_t local = -1;       // the local slot a trailing pop stores to
  int32_t endPc = 0;        // after the sequence
  int32_t endIndex = 0;
  int32_t takenPc = 0;      // a taken branch's target
  int32_t takenIndex = 0;
  int32_t lastOffset = 0;   // the sequence's last instruction (the running one when it ends)
  uint8_t varIsLocal = 0;
  uint8_t constIsInt = 0;   // the constant is an int32 (push.i, push.e, pushint)
  uint8_t mode = 0;         // comparison mode
  uint8_t jumpIf = 0;       // the branch is taken when the comparison gives this
  uint8_t varReal = 0;      // the comparison reads a number variable directly
  uint8_t varInt = 0;       // the comparison reads an int32 variable directly
  uint8_t kind = 0;         // the sequence's shape and arithmetic (see VMFusedSteps.h)
  // A trailing script call's code once it is ready to run, and the script bindings it was kept under.
  mutable CCode* callee = nullptr;
  mutable uint32_t calleeBindings = 0;
};

// What a call level takes from its unit's buffer once the tables are built: the code and the
// tables the loops dispatch through, copied into the frame as one block on every call and return.
struct VMLevelCode {
  const uint8_t* code = nullptr;
  VMHandler* handlers = nullptr;
  const uint8_t* fusedKinds = nullptr;  // the plain loop's: the fused kind of each instruction (0: none)
  const VMFusedOp* fusedOps = nullptr;
  int32_t* indexTable = nullptr;
  int32_t codeSize = 0;  // a trailing part word is never an instruction
  // Keeps the block whole 16-byte words, so the loads that follow its copy are served from it.
  int32_t padding = 0;
};
static_assert(sizeof(VMLevelCode) == 48, "three 16-byte words");
// The block copied as its three words: a plain assignment may become a string move, which costs
// several times more at this size.
inline void VM_LoadLevel(VMLevelCode* to, const VMLevelCode& from) {
  auto* d = reinterpret_cast<unsigned char*>(to);
  const auto* s = reinterpret_cast<const unsigned char*>(&from);
  std::memcpy(d, s, 16);
  std::memcpy(d + 16, s + 16, 16);
  std::memcpy(d + 32, s + 32, 16);
}

struct VMBuffer {
  VMBuffer() = default;
  virtual ~VMBuffer();
  VMBuffer(const VMBuffer&) = delete;
  VMBuffer& operator=(const VMBuffer&) = delete;

  int32_t size = 0;
  int32_t loaderWords[2] = {0, 0};
  const uint8_t* code = nullptr;
  VMHandler* handlers = nullptr;  // one per instruction, then a null entry
  int32_t* indexTable = nullptr;  // (size / 4) + 1 entries
  int32_t instructionCount = 0;
  bool ownsCode = false;  // code bytes are a tracked copy
  // The plain loop's: what each instruction heads (a fused sequence's kind, or 0), and one op per
  // instruction when any sequence fused (null otherwise).
  uint8_t* fusedKinds = nullptr;
  VMFusedOp* fusedOps = nullptr;
  // Filled when the tables are built.
  VMLevelCode level;
  // An entry offset found to start an instruction (-1: none yet), so a call checks it once.
  int32_t checkedEntry = -1;
};

// Chooses the fused sequences of a buffer whose handlers are built (part of building the tables).
void VMBuffer_BuildFused(VMBuffer* buffer);

// Builds both tables once. Instructions the code cannot run (an unknown opcode byte, operands
// running past the end, a branch outside the code or into an operand) get a handler that reports
// them when they are reached.
void VMBuffer_BuildTables(VMBuffer* buffer);
// True when `offset` starts an instruction of the buffer (or is its end). Asked on every script
// call, so it stays inline.
inline bool VMBuffer_IsInstructionStart(const VMBuffer* buffer, int32_t offset) {
  const int32_t size = buffer->size & ~3;
  if (offset == size) return true;
  if (offset < 0 || offset > size || (offset & 3) != 0 || buffer->indexTable == nullptr) return false;
  // Index 0 is only the first instruction's.
  return buffer->indexTable[offset >> 2] != 0 || (offset == 0 && size > 0);
}
// The handler for the word at `at`, checked as the table build checks it (for words the table
// did not see: the instruction under a breakpoint).
VMHandler VM_CheckedHandler(const VMBuffer* buffer, int32_t at, uint32_t word);
// The mnemonic-chosen handler of word (what the table would hold), for the decoding loop.
VMHandler VM_HandlerForWord(uint32_t word, const uint8_t* operand);

// A try record of the object model's try hook.
struct VMTryRecord {
  VMTryRecord* previous;
  int32_t catchOffset;
  int32_t finallyOffset;
  int32_t envCount;  // with-records open when the try began: those outlive its catch
  int64_t stackDistance;  // the level's stack top when the try began, from the block end (-1: not known)
};

// The record below a call level's arguments; positions inside the block are distances from its end.
struct VMCallRecord {
  int32_t pc;
  int32_t caught;  // a thrown value was handed to this level's catch or finally part
  int32_t argCount;
  int32_t localsBorrowed;
  int64_t baseDistance;  // -1: none
  CInstance* self;
  CInstance* other;
  VMTryRecord* tryList;
  TBObjectBase* locals;
  // The caller's unit (null: the activation's first level). Its buffer, line table, source and
  // name are the unit's, so the return takes them from it rather than from the record.
  CCode* unit;
  int64_t argDistance;
  int64_t envCount;  // with-records open when the level started
};
static_assert(sizeof(VMCallRecord) % 16 == 0, "call records keep the stack aligned");

// The frame's locals-borrowed word: the level's "Locals" object belongs to someone else, to the
// level, or is not made yet (the level owns it once made: most called scripts never touch theirs).
constexpr int32_t kVMLocalsOwned = 0;
constexpr int32_t kVMLocalsBorrowed = 1;
constexpr int32_t kVMLocalsPending = 2;

struct VMFrame : VMLevelCode {
  VMFrame* child = nullptr;
  VMFrame* parent = nullptr;
  uint8_t* block = nullptr;
  int32_t localsBorrowed = kVMLocalsBorrowed;
  // Read through VM_Locals, which makes a pending object.
  TBObjectBase* localsObject = nullptr;
  // Adjacent: calls and returns copy the two as one (VM_CopyScope).
  CInstance* self = nullptr;
  CInstance* other = nullptr;
  RValue* arguments = nullptr;
  int32_t argumentCount = 0;
  uint8_t* stackBase = nullptr;
  VMBuffer* buffer = nullptr;
  int32_t blockSize = 0;
  int32_t pc = 0;
  int32_t nextIndex = 0;
  int32_t depth = 0;
  int32_t currentOffset = 0;
  // Ours: the running unit (its name, line table and source are the frame's), the block's end and
  // the low-water mark that makes the loop grow it.
  CCode* unit = nullptr;
  uint8_t* blockEnd = nullptr;
  uint8_t* limit = nullptr;
  bool blockFromPool = false;
  int32_t envFloor = 0;  // with-records open when the activation started
  bool faulted = false;  // a fault stopped the frame
  bool hasResult = false;  // ret at depth 0, or the end of the code, left the result here
  bool exited = false;  // exit at depth 0: the run gives no value
  RValue result{};
};

extern VMFrame* g_VMCurrentFrame;

// The name of a code unit for messages.
inline const char* VM_UnitName(const CCode* unit) {
  return unit != nullptr && unit->name != nullptr ? unit->name : "<unknown>";
}
inline const char* VM_SourceOf(const CCode* unit) {
  return unit != nullptr && unit->text != nullptr ? unit->text : "";
}
// What the running level's unit gives the frame: read on demand, not copied on every call.
inline const char* VM_FrameName(const VMFrame* frame) { return VM_UnitName(frame->unit); }
inline const char* VM_FrameSource(const VMFrame* frame) { return VM_SourceOf(frame->unit); }
inline VMBuffer* VM_FrameLineTable(const VMFrame* frame) {
  return frame->unit != nullptr ? frame->unit->lineTable : nullptr;
}

// The running level's "Locals" object (null when the unit has none), made now when it was pending.
[[gnu::cold]] TBObjectBase* VM_MakePendingLocals(VMFrame* frame);
inline TBObjectBase* VM_Locals(VMFrame* frame) {
  if (frame->localsBorrowed == kVMLocalsPending) [[unlikely]] return VM_MakePendingLocals(frame);
  return frame->localsObject;
}

// ---- what the handler files share ------------------------------------------------------------
// Makes sure `bytes` more can be pushed below sp (the block may move: use the returned pointer).
uint8_t* VM_EnsureStack(uint8_t* sp, VMFrame* frame, int32_t bytes);
// Reports through VM_FrameError and stops the frame (the loop ends).
void VM_FrameFault(VMFrame* frame, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Stops the frame without a report (the report was made elsewhere).
void VM_StopFrame(VMFrame* frame);
// Reports a stack underflow at the running instruction and stops the frame.
bool VM_UnderflowFault(VMFrame* frame);
// True (after reporting) when fewer than `bytes` lie between sp and the level's stack base.
inline bool VM_Underflow(VMFrame* frame, const uint8_t* sp, uint32_t bytes) {
  if (sp + bytes <= frame->stackBase) [[likely]] return false;
  return VM_UnderflowFault(frame);
}
// Jumps to code offset `target` (checked when the tables were built).
inline void VM_Jump(VMFrame* frame, int32_t target) {
  frame->pc = target;
  frame->nextIndex = frame->indexTable[target >> 2];
}
// The order of two numbers as the comparisons take it: -1, 0, 1, or 2 for "no order" (NaN).
[[gnu::always_inline]] inline int VM_CompareNumbers(bool lReal, double ld, int64_t li, bool rReal, double rd,
                                                    int64_t ri) {
  if (lReal || rReal) {
    const double a = lReal ? ld : static_cast<double>(li);
    const double b = rReal ? rd : static_cast<double>(ri);
    if (std::isinf(a) && a == b) return 0;
    const double diff = a - b;
    if (std::isnan(diff)) return 2;
    if (std::fabs(diff) <= RValue_CompareEpsilon) return 0;
    return diff < 0 ? -1 : 1;
  }
  return li < ri ? -1 : (li > ri ? 1 : 0);
}
// Whether `order` satisfies comparison mode 1-6 (<, <=, ==, !=, >=, >): bit order + 1 of the
// mode's mask, without a branch on the mode.
inline bool VM_SetOutcome(int32_t mode, int order) {
  static constexpr uint8_t kOrders[16] = {0, 0b001, 0b011, 0b010, 0b101, 0b110, 0b100};
  return ((kOrders[mode & 0xF] >> (order + 1)) & 1u) != 0;
}
// Every branch counts: the host's messages are pumped every 4096.
extern uint32_t g_VMBranchCounter;
void VM_PumpBranchMessages();
inline void VM_CountBranch() {
  if ((++g_VMBranchCounter & 0xFFFu) == 0) [[unlikely]] VM_PumpBranchMessages();
}
// fmod of two numbers as mod takes it.
double VM_RealMod(double a, double b);
// ret's ending of the running level with `value` (taken over), the level's values already popped.
// The value passes in registers: a reference would keep the caller's copy in memory.
uint8_t* VM_Return(uint8_t* sp, VMFrame* frame, RValue value);
// Ends the running call level (see VM_PopFrame in VM.h).
uint8_t* VM_PopFrame(uint8_t* sp, VMFrame* frame);
uint8_t* VM_CallScriptUnit(CCode* unit, const char* scriptName, int32_t argc, uint8_t* sp, VMFrame* frame);
// The game's string table entry, or null.
const char* VM_GameString(int32_t index);
// The second string table (debugger code): entries may be null.
const char* VM_DebugString(int32_t index);
// With-records live beside the VM stack; the stack holds a marker value (kind iterator, the
// record's id) where the record is. Frees the records above `count`, restoring nothing.
void VM_FreeEnvRecords(int32_t count);
// A catch resumes inside the with-blocks its try began in: the records above `keep` end (self and
// other as before the oldest of them), and the markers of records [from, keep) are pushed again
// below sp, oldest deepest (from == keep when the stack below the try was kept). Returns the new sp.
uint8_t* VM_ResumeEnvRecords(uint8_t* sp, VMFrame* frame, int32_t from, int32_t keep);
// A level that a thrown value was handed to ends: a value its finally part still held (the part
// was left by a return rather than ending) is given up.
[[gnu::cold]] void VM_EndCaughtLevel();
// The number of with-records open; read inline on every call level.
extern int32_t g_VMEnvOpen;
inline int32_t VM_EnvRecordCount() { return g_VMEnvOpen; }

// Handlers of the operator file.
uint8_t* DoConv(uint32_t, uint8_t*, const uint8_t*, VMFrame*);
uint8_t* DoMul(uint32_t, uint8_t*, const uint8_t*, VMFrame*);
uint8_t* DoDiv(uint32_t, uint8_t*, const uint8_t*, VMFrame*);
uint8_t* DoRem(uint32_t, uint8_t*, const uint8_t*, VMFrame*);
uint8_t* DoMod(uint32_t, uint8_t*, const uint8_t*, VMFrame*);
uint8_t* DoAdd(uint32_t, uint8_t*, const uint8_t*, VMFrame*);
uint8_t* DoSub(uint32_t, uint8_t*, const uint8_t*, VMFrame*);
uint8_t* DoAnd(uint32_t, uint8_t*, const uint8_t*, VMFrame*);
uint8_t* DoOr(uint32_t, uint8_t*, const uint8_t*, VMFrame*);
uint8_t* DoXor(uint32_t, uint8_t*, const uint8_t*, VMFrame*);
uint8_t* DoNeg(uint32_t, uint8_t*, const uint8_t*, VMFrame*);
uint8_t* DoNot(uint32_t, uint8_t*, const uint8_t*, VMFrame*);
uint8_t* DoShl(uint32_t, uint8_t*, const uint8_t*, VMFrame*);
uint8_t* DoShr(uint32_t, uint8_t*, const uint8_t*, VMFrame*);
uint8_t* DoSet(uint32_t, uint8_t*, const uint8_t*, VMFrame*);
uint8_t* DoDup(uint32_t, uint8_t*, const uint8_t*, VMFrame*);
uint8_t* DoPopNull(uint32_t, uint8_t*, const uint8_t*, VMFrame*);
uint8_t* DoBranch(uint32_t, uint8_t*, const uint8_t*, VMFrame*);
uint8_t* DoBranchTrue(uint32_t, uint8_t*, const uint8_t*, VMFrame*);
uint8_t* DoBranchFalse(uint32_t, uint8_t*, const uint8_t*, VMFrame*);
uint8_t* VM_ConvIntToValueFast(uint32_t, uint8_t*, const uint8_t*, VMFrame*);
// The two-operand arithmetic and bitwise operators, in the order of their handlers' names.
enum VMBinaryOp : int32_t { kVMMul, kVMDiv, kVMRem, kVMMod, kVMAdd, kVMSub, kVMAnd, kVMOr, kVMXor, kVMShl, kVMShr };
// The object-model modes, the operands present on the stack: the comparison's modes 7-15, a
// non-zero mode of the arithmetic and bitwise operators, of neg and not (`isNot`), and conv's.
uint8_t* VM_ObjectModelSet(int32_t mode, uint32_t word, uint8_t* sp, VMFrame* frame);
uint8_t* VM_ObjectModelBinary(VMBinaryOp op, uint32_t word, uint8_t* sp, VMFrame* frame);
uint8_t* VM_ObjectModelUnary(bool isNot, uint32_t word, uint8_t* sp, VMFrame* frame);
uint8_t* VM_ObjectModelConv(uint32_t word, uint8_t* sp, VMFrame* frame);
// The object model's ReferenceError or TypeError with `text`, in games with the model: a handler
// takes it, or (none) the frame stops. Without the model the text is reported as a runtime error.
uint8_t* VM_ThrowReferenceError(const char* text, uint8_t* sp, VMFrame* frame);
uint8_t* VM_ThrowTypeError(const char* text, uint8_t* sp, VMFrame* frame);
// Handlers of the variable, call and environment file.
uint8_t* DoPush(uint32_t, uint8_t*, const uint8_t*, VMFrame*);
uint8_t* DoPushLocal(uint32_t, uint8_t*, const uint8_t*, VMFrame*);
uint8_t* DoPushGlobal(uint32_t, uint8_t*, const uint8_t*, VMFrame*);
uint8_t* DoPushBuiltin(uint32_t, uint8_t*, const uint8_t*, VMFrame*);
uint8_t* DoPushImmediate(uint32_t, uint8_t*, const uint8_t*, VMFrame*);
uint8_t* DoPop(uint32_t, uint8_t*, const uint8_t*, VMFrame*);
uint8_t* DoCall(uint32_t, uint8_t*, const uint8_t*, VMFrame*);
uint8_t* DoRet(uint32_t, uint8_t*, const uint8_t*, VMFrame*);
uint8_t* DoExit(uint32_t, uint8_t*, const uint8_t*, VMFrame*);
uint8_t* DoPushEnv(uint32_t, uint8_t*, const uint8_t*, VMFrame*);
uint8_t* DoPopEnv(uint32_t, uint8_t*, const uint8_t*, VMFrame*);
uint8_t* VM_PopLocalFast(uint32_t, uint8_t*, const uint8_t*, VMFrame*);
uint8_t* VM_CallBuiltinFast(uint32_t, uint8_t*, const uint8_t*, VMFrame*);
uint8_t* VM_CallScriptFast(uint32_t, uint8_t*, const uint8_t*, VMFrame*);
// The break opcode's debugger break (immediate 0).
uint8_t* VM_DebugBreak(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame, bool reexecute);

// Slot access.
inline RValue* VM_ValueAt(uint8_t* slot) { return reinterpret_cast<RValue*>(slot); }
inline void VM_PutReal(uint8_t* slot, double d) {
  RValue* v = VM_ValueAt(slot);
  v->val = d;
  v->flags = 0;
  v->kind = VALUE_REAL;
}
inline void VM_PutInt32(uint8_t* slot, int32_t i) {
  RValue* v = VM_ValueAt(slot);
  v->v64 = 0;
  v->v32 = i;
  v->flags = 0;
  v->kind = VALUE_INT32;
}
inline void VM_PutInt64(uint8_t* slot, int64_t i) {
  RValue* v = VM_ValueAt(slot);
  v->v64 = i;
  v->flags = 0;
  v->kind = VALUE_INT64;
}
inline void VM_PutBool(uint8_t* slot, bool b) {
  RValue* v = VM_ValueAt(slot);
  v->val = b ? 1.0 : 0.0;
  v->flags = 0;
  v->kind = VALUE_BOOL;
}
inline void VM_PutUndefined(uint8_t* slot) {
  RValue* v = VM_ValueAt(slot);
  v->v64 = 0;
  v->flags = 0;
  v->kind = VALUE_UNDEFINED;
}
// Field by field: a value assembled in pieces and then copied whole would be read back across the
// pieces' stores, which stalls.
inline void VM_PutValue(uint8_t* slot, const RValue& value) {
  RValue* v = VM_ValueAt(slot);
  v->v64 = value.v64;
  v->flags = value.flags;
  v->kind = value.kind;
}
// Takes over the record's reference (null gives a string without text).
inline void VM_PutString(uint8_t* slot, CountedString* record) {
  RValue* v = VM_ValueAt(slot);
  v->pString = record;
  v->flags = 0;
  v->kind = VALUE_STRING;
}
// Raw reads by the instruction's type: the payload as that type says.
inline double VM_RawReal(const uint8_t* slot) {
  const RValue* v = reinterpret_cast<const RValue*>(slot);
  switch (RValue_Kind(v)) {
    case VALUE_INT32: return v->v32;
    case VALUE_INT64: return static_cast<double>(v->v64);
    default: return v->val;
  }
}
// A bool slot holds its 0 or 1 as a number: read as an integer it is that 0 or 1, not the
// number's bits.
inline int32_t VM_RawInt32(const uint8_t* slot) {
  const RValue* v = reinterpret_cast<const RValue*>(slot);
  switch (RValue_Kind(v)) {
    case VALUE_INT32: return v->v32;
    case VALUE_BOOL: return v->val != 0.0 ? 1 : 0;
    default: return static_cast<int32_t>(v->v64);
  }
}
inline int64_t VM_RawInt64(const uint8_t* slot) {
  const RValue* v = reinterpret_cast<const RValue*>(slot);
  switch (RValue_Kind(v)) {
    case VALUE_INT32: return v->v32;
    case VALUE_BOOL: return v->val != 0.0 ? 1 : 0;
    default: return v->v64;
  }
}
inline bool VM_RawBool(const uint8_t* slot) {
  const RValue* v = reinterpret_cast<const RValue*>(slot);
  return RValue_Kind(v) == VALUE_INT32 ? v->v32 != 0 : v->val != 0.0;
}
// The string record of a raw string slot, or null when the slot holds no string.
inline CountedString* VM_RawString(const uint8_t* slot) {
  const RValue* v = reinterpret_cast<const RValue*>(slot);
  return RValue_Kind(v) == VALUE_STRING ? v->pString : nullptr;
}
// Releases a slot's value and leaves it undefined.
inline void VM_ReleaseSlot(uint8_t* slot) {
  RValue* v = VM_ValueAt(slot);
  RValue_Free(v);
  v->v64 = 0;
  v->flags = 0;
  v->kind = VALUE_UNDEFINED;
}

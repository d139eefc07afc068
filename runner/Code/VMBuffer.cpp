// Code buffers and their pre-decoded tables: a handler per instruction, an instruction index per
// code word. Building the tables also checks the code once, so the loops never decode a word the
// code cannot run.
#include <cstring>

#include "runner/Code/Function.h"
#include "runner/Code/VM.h"
#include "runner/Code/VMInternal.h"
#include "runner/Platform/MemoryManager.h"

namespace {

// What the checking walk found wrong with one instruction, reported when it is reached.
enum Fault : int32_t { kFaultNone, kFaultOpcode, kFaultTruncated, kFaultBranch };

// Handlers are picked by the low five bits alone, so an unlisted opcode would still find one: 0x25
// would run as 0x05. This list is what keeps such words out.
bool KnownOpcode(uint8_t op) {
  switch (op) {
    case 0x05: case 0x07: case 0x08: case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x0E:
    case 0x0F: case 0x10: case 0x11: case 0x12: case 0x13: case 0x14: case 0x15: case 0x45: case 0x80:
    case 0x84: case 0x86: case 0x99: case 0xD9: case 0x9C: case 0x9D: case 0x9E: case 0xB6: case 0xB7:
    case 0xB8: case 0xBA: case 0xBB: case 0xC0: case 0xC1: case 0xC2: case 0xC3: case 0xFF:
      return true;
    default:
      return false;
  }
}

// Stands in for the real handler of a bad instruction. The table keeps no fault kind, so the tests
// are repeated here in the order the checks make them, and a bad branch is what remains when the
// first two pass. The stack pointer goes back unchanged.
uint8_t* FaultHandler(uint32_t word, uint8_t* sp, const uint8_t*, VMFrame* frame) {
  const uint8_t op = static_cast<uint8_t>(word >> 24);
  const char* name = VM_FrameName(frame);
  if (!KnownOpcode(op)) {
    VM_FrameFault(frame, "Bytecode error - unknown opcode 0x%02x at offset %d in %s", op, frame->currentOffset, name);
  } else if (frame->currentOffset + 4 + static_cast<int32_t>(VM_OperandSize(word)) > frame->codeSize) {
    VM_FrameFault(frame, "Bytecode error - instruction at offset %d runs past the end of %s", frame->currentOffset,
                  name);
  } else {
    VM_FrameFault(frame, "Bytecode error - branch at offset %d leads outside the instructions of %s",
                  frame->currentOffset, name);
  }
  return sp;
}

// Opcodes that differ only in their top three bits share an entry: 0x99 and 0xD9 both give 25,
// DoCall, and 0x05 and 0x45 both give 5, DoPop.
VMHandler HandlerByLowBits(uint32_t low) {
  static constexpr VMHandler kHandlers[32] = {
      DoPush,          DoPushLocal, DoPushGlobal, DoPushBuiltin, DoPushImmediate, DoPop,     DoDup,    DoConv,
      DoMul,           DoDiv,       DoRem,        DoMod,         DoAdd,           DoSub,     DoAnd,    DoOr,
      DoXor,           DoNeg,       DoNot,        DoShl,         DoShr,           DoSet,     DoBranch, DoBranchTrue,
      DoBranchFalse,   DoCall,      DoPushEnv,    DoPopEnv,      DoRet,           DoExit,    DoPopNull, DoPopNull,
  };
  return kHandlers[low & 31];
}

}  // namespace

VMBuffer::~VMBuffer() {
  if (handlers != nullptr) MemFree(handlers);
  if (fusedKinds != nullptr) MemFree(fusedKinds);
  // This array alone is released with delete[]; the other tables come from the memory manager.
  delete[] fusedOps;
  if (indexTable != nullptr) MemFree(indexTable);
  if (ownsCode && code != nullptr) MemFree(const_cast<uint8_t*>(code));
}

VMBuffer* VMBuffer_Wrap(const uint8_t* bytes, int32_t size) {
  auto* buffer = new VMBuffer();
  buffer->code = bytes;
  // Null bytes or a negative size make an empty buffer, for which the table walks do nothing.
  buffer->size = bytes != nullptr && size > 0 ? size : 0;
  return buffer;
}

void VMBuffer_Free(VMBuffer* buffer) { delete buffer; }

// Picks a specialised handler where the word alone, or a call's operand, settles the case, so the
// test is made once here and not on each run. The word must have passed the opcode check already.
VMHandler VM_HandlerForWord(uint32_t word, const uint8_t* operand) {
  const uint32_t low = (word >> 24) & 31;
  if (low == 5 && VM_Type1(word) == kVM_Value && VM_Type2(word) == kVM_Value && VM_Immediate(word) == -7 &&
      (word & 0x40000000u) != 0) {
    return VM_PopLocalFast;
  }
  if (low == 7 && (word & 0xF00u) == 0 && ((word >> 16) & 0xFF) == 0x52) return VM_ConvIntToValueFast;
  if (low == 25 && VM_Type1(word) == kVM_Int32 && (word & 0x40000000u) != 0 && operand != nullptr) {
    const int32_t index = VM_Operand<int32_t>(operand);
    // Indices below the script base are built-ins. Extensions and the script-execute index go to
    // DoCall, which sorts them out at run time, and what is left is a script.
    if (index < kScriptFunctionBase) return VM_CallBuiltinFast;
    if (index > kExtensionFunctionBase || index == kScriptExecuteBytecodeIndex) return DoCall;
    return VM_CallScriptFast;
  }
  return HandlerByLowBits(low);
}

// Makes the same checks as the table build, but for a single word. The word comes from the caller
// and may differ from the bytes at `at`; only the operand is read from the buffer. The index table
// must already be filled for the branch test.
VMHandler VM_CheckedHandler(const VMBuffer* buffer, int32_t at, uint32_t word) {
  const int32_t size = buffer->size & ~3;
  const int32_t next = at + 4 + static_cast<int32_t>(VM_OperandSize(word));
  const uint8_t op = static_cast<uint8_t>(word >> 24);
  if (!KnownOpcode(op) || next > size) return FaultHandler;
  if ((op & 0x20) != 0 && (op & 0x40) == 0 && !(op == 0xBB && ((word >> 16) & 0xFF) == 0xF0)) {
    // Offsets count words from the branch itself: at 100, an offset of 3 leads to 112. The 64-bit
    // sum cannot wrap, and a target equal to the size, the end of the code, passes the range test.
    const int64_t target = at + int64_t{4} * VM_BranchOffset(word);
    if (target < 0 || target > size || !VMBuffer_IsInstructionStart(buffer, static_cast<int32_t>(target))) return FaultHandler;
  }
  return VM_HandlerForWord(word, buffer->code + at + 4);
}

void VMBuffer_BuildTables(VMBuffer* buffer) {
  // A non-null handler table marks the buffer as built, so repeated calls cost nothing.
  if (buffer == nullptr || buffer->handlers != nullptr) return;
  // Trailing bytes that do not fill a word are ignored: 10 bytes count as 8.
  const int32_t size = buffer->size & ~3;
  const uint8_t* code = buffer->code;
  int32_t count = 0;
  for (int32_t at = 0; at < size;) {
    uint32_t word;
    std::memcpy(&word, code + at, 4);
    ++count;
    at += 4 + static_cast<int32_t>(VM_OperandSize(word));
  }
  // Both tables get one spare cleared entry for the end of the code. Instructions of 4, 8 and 4
  // bytes give four handler entries, the last null, and the index table 0, 1, 0, 2, 0.
  buffer->handlers = static_cast<VMHandler*>(MemAllocClear(static_cast<size_t>(count + 1) * sizeof(VMHandler)));
  buffer->indexTable = static_cast<int32_t*>(MemAllocClear(static_cast<size_t>(size / 4 + 1) * sizeof(int32_t)));
  buffer->instructionCount = count;
  // Instruction starts first, so the branch checks below can ask about any target.
  int32_t i = 0;
  for (int32_t at = 0; at < size; ++i) {
    uint32_t word;
    std::memcpy(&word, code + at, 4);
    // Operand words keep their cleared 0, so a 0 anywhere but at the first word means no
    // instruction starts there.
    buffer->indexTable[at >> 2] = i;
    at += 4 + static_cast<int32_t>(VM_OperandSize(word));
  }
  i = 0;
  for (int32_t at = 0; at < size; ++i) {
    uint32_t word;
    std::memcpy(&word, code + at, 4);
    const int32_t next = at + 4 + static_cast<int32_t>(VM_OperandSize(word));
    const uint8_t op = static_cast<uint8_t>(word >> 24);
    Fault fault = kFaultNone;
    if (!KnownOpcode(op)) {
      fault = kFaultOpcode;
    } else if (next > size) {
      fault = kFaultTruncated;
    } else if ((op & 0x20) != 0 && (op & 0x40) == 0) {
      const int64_t target = at + int64_t{4} * VM_BranchOffset(word);
      // popenv's early exit (type byte 0xF0) does not branch.
      const bool branches = !(op == 0xBB && ((word >> 16) & 0xFF) == 0xF0);
      if (branches && (target < 0 || target > size || !VMBuffer_IsInstructionStart(buffer, static_cast<int32_t>(target))))
        fault = kFaultBranch;
    }
    // A bad instruction does not reject the unit; it faults only if execution reaches it.
    buffer->handlers[i] = fault != kFaultNone ? FaultHandler : VM_HandlerForWord(word, next <= size ? code + at + 4 : nullptr);
    at = next;
  }
  // This has to run before the copies below, which pick up the fused tables' pointers. The level
  // only borrows them; the buffer's destructor frees them.
  VMBuffer_BuildFused(buffer);
  VMLevelCode& level = buffer->level;
  level.code = buffer->code;
  level.handlers = buffer->handlers;
  level.fusedKinds = buffer->fusedKinds;
  level.fusedOps = buffer->fusedOps;
  level.indexTable = buffer->indexTable;
  level.codeSize = size;
}

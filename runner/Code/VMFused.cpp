// Fused sequences: short sequences the compiler emits for the commonest statements (a variable
// compared with a constant and a branch on it, a variable and a constant combined, a result stored
// into a local, returned or passed to a script) run as one step of the plain loop when their
// operands are plain numbers. The sequences are chosen when the tables are built; each instruction
// keeps its own handler, so the debugger-aware loop, breakpoints, listings and error reports see
// the code as it is. A fused step whose operands are anything else runs its first instruction's
// handler alone, and the rest follow one by one: every fault is reported by the instruction that
// makes it.
#include <cmath>
#include <cstring>

#include "runner/Code/VMFusedSteps.h"
#include "runner/Code/VMInternal.h"
#include "runner/Code/VariableNames.h"
#include "runner/Platform/MemoryManager.h"

namespace {

using namespace vmfused;

constexpr uint32_t kRefNoIndex = 0x80000000u;
constexpr uint32_t kRefInstance = 0x40000000u;
constexpr uint32_t kRefScopeInWord = 0x20000000u;
constexpr uint32_t kRefClearAttribute = 0x10000000u;
constexpr uint32_t kRefIdMask = 0x0FFFFFFFu;

// ---- choosing the sequences ---------------------------------------------------------------------

// One decoded instruction of the buffer.
struct Instr {
  int32_t at = 0;
  int32_t next = 0;
  uint32_t word = 0;
  const uint8_t* operand = nullptr;
  VMHandler handler = nullptr;
  uint32_t ref() const { return VM_Operand<uint32_t>(operand); }
};

// push.v of an argument or a local without an index, in the form push reads directly.
bool VariablePush(const Instr& in, VMFusedOp* f) {
  if (in.handler != DoPush || VM_Type1(in.word) != kVM_Value || (in.word & 0x40000000u) == 0) return false;
  const uint32_t ref = in.ref();
  if (VM_Immediate(in.word) == -13) {
    const uint32_t n = ref & 0xFFFFu;
    if ((ref & (kRefNoIndex | kRefScopeInWord | kRefInstance)) != (kRefNoIndex | kRefScopeInWord) ||
        (ref & kRefIdMask) != n || n >= 256) {
      return false;
    }
    f->var = static_cast<int32_t>(n);
    f->varIsLocal = 0;
    return true;
  }
  if (VM_Immediate(in.word) == -7) {
    if ((ref & (kRefNoIndex | kRefScopeInWord | kRefInstance)) != (kRefNoIndex | kRefScopeInWord)) return false;
    const int32_t slot = static_cast<int32_t>(ref & kRefIdMask) - kVariableSlotBase;
    if (slot < 0) return false;
    f->var = slot;
    f->varIsLocal = 1;
    return true;
  }
  return false;
}

// A push of a number constant: push.d, push.i, push.e or pushint.
bool ConstantPush(const Instr& in, VMFusedOp* f) {
  if (in.handler == DoPushImmediate) {
    f->constant = VM_Immediate(in.word);
    f->constIsInt = 1;
    return true;
  }
  if (in.handler != DoPush) return false;
  // Without its operand a push of a double or an int32 pushes nothing.
  const bool operand = (in.word & 0x40000000u) != 0;
  switch (VM_Type1(in.word)) {
    case kVM_Double:
      if (!operand) return false;
      f->constant = VM_Operand<double>(in.operand);
      f->constIsInt = 0;
      return true;
    case kVM_Int32:
      if (!operand) return false;
      f->constant = VM_Operand<int32_t>(in.operand);
      f->constIsInt = 1;
      return true;
    case kVM_Immediate:
      f->constant = VM_Immediate(in.word);
      f->constIsInt = 1;
      return true;
    default: return false;
  }
}

bool NumberType(uint32_t type) { return type == kVM_Double || type == kVM_Value; }

// An arithmetic instruction whose two-number case the fused steps repeat, given the kind of
// its top operand (an int32 constant only as add takes it: a number plus a counter).
bool Arithmetic(const Instr& in, bool topIsInt, uint8_t* op) {
  if ((in.word & 0xF00u) != 0) return false;
  if (topIsInt) {
    const uint32_t types = (in.word >> 16) & 0xFF;
    if (in.handler != DoAdd || !(types == 0x5F || types == 0x52 || types == 0x0F || types == 0x02)) return false;
    *op = kAdd;
    return true;
  }
  if (!NumberType(VM_Type1(in.word)) || !NumberType(VM_Type2(in.word))) return false;
  if (in.handler == DoAdd) *op = kAdd;
  else if (in.handler == DoSub) *op = kSub;
  else if (in.handler == DoMul) *op = kMul;
  else if (in.handler == DoDiv) *op = kDiv;
  else if (in.handler == DoMod) *op = kMod;
  else return false;
  return true;
}

// A mod by a constant it counts as zero stays unfused: the instruction itself reports it.
bool ZeroDivisor(uint8_t op, double divisor) { return op == kMod && std::fabs(divisor) < 1e-10; }

// pop.v.v to a local without an index, as the local store takes it.
bool LocalPop(const Instr& in, VMFusedOp* f) {
  if (in.handler != VM_PopLocalFast) return false;
  const uint32_t ref = in.ref();
  if ((ref & (kRefNoIndex | kRefScopeInWord)) != (kRefNoIndex | kRefScopeInWord) || (ref & kRefClearAttribute) != 0) {
    return false;
  }
  const int32_t slot = static_cast<int32_t>(ref & kRefIdMask) - kVariableSlotBase;
  if (slot < 0) return false;
  f->local = slot;
  return true;
}

// ret.v: the value on top returned as it is.
bool ValueReturn(const Instr& in) { return in.handler == DoRet && VM_Type1(in.word) == kVM_Value; }

// The kinds a comparison's typed field reads as a number directly.
bool ReadsReal(uint32_t type) { return type == kVM_Double || type == kVM_Value; }
bool ReadsInt(uint32_t type) { return type == kVM_Value || type == kVM_Int32 || type == kVM_Immediate; }

uint8_t Fuse(VMFusedOp* f, uint8_t kind) {
  f->kind = kind;
  return kind;
}

// The fused kind of the sequence at `in`, instruction `index` (`left` instructions left), with its op; 0: none.
uint8_t Choose(const VMBuffer* buffer, int32_t index, const Instr* in, int32_t left, VMFusedOp* f) {
  const auto end = [&](int32_t last) {
    f->lastOffset = in[last].at;
    f->endPc = in[last].next;
    f->endIndex = index + last + 1;
  };
  uint8_t op = 0;
  if (left >= 3 && VariablePush(in[0], f) && ConstantPush(in[1], f)) {
    if (left >= 4 && in[2].handler == DoSet && (in[3].handler == DoBranchFalse || in[3].handler == DoBranchTrue)) {
      const int32_t mode = static_cast<int32_t>((in[2].word >> 8) & 0xF);
      const uint32_t t1 = VM_Type1(in[2].word);
      const uint32_t t2 = VM_Type2(in[2].word);
      if (mode >= 1 && mode <= 6 && (f->constIsInt != 0 ? ReadsInt(t1) : ReadsReal(t1))) {
        f->mode = static_cast<uint8_t>(mode);
        f->varReal = ReadsReal(t2) ? 1 : 0;
        f->varInt = ReadsInt(t2) ? 1 : 0;
        f->jumpIf = in[3].handler == DoBranchTrue ? 1 : 0;
        const int32_t target = in[3].at + 4 * VM_BranchOffset(in[3].word);
        f->takenPc = target;
        f->takenIndex = buffer->indexTable[target >> 2];
        end(3);
        return Fuse(f, Kind(kCompareBranch));
      }
    }
    if (Arithmetic(in[2], f->constIsInt != 0, &op) && !ZeroDivisor(op, f->constant)) {
      if (left >= 4 && LocalPop(in[3], f)) {
        end(3);
        return Fuse(f, Kind(kVariableConstantStore, op));
      }
      if (left >= 4 && in[3].handler == VM_CallScriptFast) {
        end(3);
        return Fuse(f, Kind(kVariableConstantCall, op));
      }
      end(2);
      return Fuse(f, Kind(kVariableConstant, op));
    }
  }
  *f = VMFusedOp{};
  if (left >= 2 && VariablePush(in[0], f) && ValueReturn(in[1])) {
    end(1);
    return Fuse(f, Kind(kReturnVariable));
  }
  *f = VMFusedOp{};
  if (left >= 2 && ConstantPush(in[0], f) && Arithmetic(in[1], f->constIsInt != 0, &op)) {
    if (!ZeroDivisor(op, f->constant)) {
      end(1);
      return Fuse(f, Kind(kConstant, op));
    }
  }
  *f = VMFusedOp{};
  if (left >= 2 && Arithmetic(in[0], false, &op) && LocalPop(in[1], f)) {
    end(1);
    return Fuse(f, Kind(kArithmeticStore, op));
  }
  *f = VMFusedOp{};
  if (left >= 2 && Arithmetic(in[0], false, &op) && ValueReturn(in[1])) {
    end(1);
    return Fuse(f, Kind(kArithmeticReturn, op));
  }
  *f = VMFusedOp{};
  return 0;
}

}  // namespace

void VMBuffer_BuildFused(VMBuffer* buffer) {
  const int32_t count = buffer->instructionCount;
  if (buffer->fusedKinds != nullptr) return;
  // One kind per instruction and one for the end, so the plain loop reads it without a check.
  buffer->fusedKinds = static_cast<uint8_t*>(MemAllocClear(static_cast<size_t>(count) + 1));
  if (count < 2) return;
  auto* in = static_cast<Instr*>(MemAllocClear(static_cast<size_t>(count) * sizeof(Instr)));
  int32_t at = 0;
  for (int32_t i = 0; i < count; ++i) {
    uint32_t word;
    std::memcpy(&word, buffer->code + at, 4);
    in[i].at = at;
    in[i].word = word;
    in[i].next = at + 4 + static_cast<int32_t>(VM_OperandSize(word));
    in[i].operand = buffer->code + at + 4;
    in[i].handler = buffer->handlers[i];
    at = in[i].next;
  }
  VMFusedOp* ops = nullptr;
  for (int32_t i = 0; i < count; ++i) {
    VMFusedOp f;
    const uint8_t kind = Choose(buffer, i, in + i, count - i, &f);
    if (kind == 0) continue;
    if (ops == nullptr) ops = new VMFusedOp[static_cast<size_t>(count)];
    buffer->fusedKinds[i] = kind;
    ops[i] = f;
  }
  // A compare and branch falling through to a returned variable takes the return into its step.
  for (int32_t i = 0; i < count && ops != nullptr; ++i) {
    if (buffer->fusedKinds[i] != kCompareBranch) continue;
    const int32_t next = ops[i].endIndex;
    if (next < count && buffer->fusedKinds[next] == kReturnVariable) {
      buffer->fusedKinds[i] = ops[i].kind = kCompareBranchReturn;
    }
  }
  MemFree(in);
  buffer->fusedOps = ops;
}

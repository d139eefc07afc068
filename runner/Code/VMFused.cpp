// Fused handlers: short sequences the compiler emits for the commonest statements (a variable
// compared with a constant and a branch on it, a variable and a constant combined, a result stored
// into a local, returned or passed to a script) run as one step of the plain loop when their
// operands are plain numbers. The sequences are chosen when the tables are built; each instruction
// keeps its own handler, so the debugger-aware loop, breakpoints, listings and error reports see
// the code as it is. A fused handler whose operands are anything else runs its first instruction's
// handler alone, and the rest follow one by one: every fault is reported by the instruction that
// makes it.
#include <cmath>
#include <cstring>

#include "runner/Code/Function.h"
#include "runner/Code/GC.h"
#include "runner/Code/VMInternal.h"
#include "runner/Code/VMLevel.h"
#include "runner/Code/VariableNames.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Platform/TBObjectBase.h"

namespace {

enum ArithOp : uint8_t { kFuseAdd, kFuseSub, kFuseMul, kFuseDiv, kFuseMod };

constexpr uint32_t kRefNoIndex = 0x80000000u;
constexpr uint32_t kRefInstance = 0x40000000u;
constexpr uint32_t kRefScopeInWord = 0x20000000u;
constexpr uint32_t kRefClearAttribute = 0x10000000u;
constexpr uint32_t kRefIdMask = 0x0FFFFFFFu;

template <int kOp>
[[gnu::always_inline]] inline double Apply(double l, double r) {
  if constexpr (kOp == kFuseAdd) return l + r;
  if constexpr (kOp == kFuseSub) return l - r;
  if constexpr (kOp == kFuseMul) return l * r;
  if constexpr (kOp == kFuseDiv) return l / r;
  return VM_RealMod(l, r);
}

// The fused op of the running head (the loop has moved past it).
inline const VMFusedOp& Op(const VMFrame* frame) { return frame->fusedOps[frame->nextIndex - 1]; }

// The plain handler of the head: the sequence runs one instruction at a time.
inline uint8_t* Unfused(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame) {
  return frame->handlers[frame->nextIndex - 1](word, sp, operand, frame);
}

// The variable the head pushes, as push reads it without a lookup; null when push would look.
inline const RValue* Variable(const VMFusedOp& f, const VMFrame* frame) {
  if (f.varIsLocal != 0) {
    // Locals not made yet: the plain push makes them.
    const TBObjectBase* locals = frame->localsObject;
    if (locals == nullptr || locals->slots == nullptr || f.var >= locals->slotCount) return nullptr;
    return &locals->slots[f.var];
  }
  return f.var < frame->argumentCount ? &frame->arguments[f.var] : nullptr;
}

// The local a trailing pop stores to, as the local store finds it; null when it would not.
inline RValue* PopTarget(const VMFusedOp& f, const VMFrame* frame) {
  TBObjectBase* locals = frame->localsObject;
  if (locals == nullptr || locals->slots == nullptr || f.local >= locals->slotCount || GC_IsEnabled()) return nullptr;
  return &locals->slots[f.local];
}

inline void Finish(const VMFusedOp& f, VMFrame* frame, int32_t pc, int32_t index) {
  frame->currentOffset = f.lastOffset;
  frame->pc = pc;
  frame->nextIndex = index;
}

// push variable, push constant, set.<mode>, bt or bf.
uint8_t* FusedCompareBranch(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame) {
  const VMFusedOp& f = Op(frame);
  const RValue* v = Variable(f, frame);
  if (v == nullptr || sp - 2 * kVMSlot < frame->limit) return Unfused(word, sp, operand, frame);
  const bool real = v->kind == VALUE_REAL;
  if (!(real ? f.varReal != 0 : (v->kind == VALUE_INT32 && f.varInt != 0))) return Unfused(word, sp, operand, frame);
  const int order = VM_CompareNumbers(real, v->val, real ? 0 : v->v32, f.constIsInt == 0, f.constant,
                                      static_cast<int64_t>(f.constant));
  VM_CountBranch();
  if (VM_SetOutcome(f.mode, order) == (f.jumpIf != 0)) {
    Finish(f, frame, f.takenPc, f.takenIndex);
  } else {
    Finish(f, frame, f.endPc, f.endIndex);
  }
  return sp;
}

// The value of `variable op constant` pushed, and the frame past the sequence; false (nothing
// done) when the sequence must run unfused.
template <int kOp>
[[gnu::always_inline]] inline bool PushVariableConstant(const VMFusedOp& f, uint8_t* sp, VMFrame* frame) {
  const RValue* v = Variable(f, frame);
  if (v == nullptr || v->kind != VALUE_REAL || sp - 2 * kVMSlot < frame->limit) return false;
  RValue* slot = VM_ValueAt(sp - kVMSlot);
  RValue_CopyConstruct(slot, v);
  slot->val = Apply<kOp>(v->val, f.constant);
  Finish(f, frame, f.endPc, f.endIndex);
  return true;
}

// push variable, push constant, arithmetic: the result on the stack.
template <int kOp>
uint8_t* FusedVariableConstant(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame) {
  if (!PushVariableConstant<kOp>(Op(frame), sp, frame)) return Unfused(word, sp, operand, frame);
  return sp - kVMSlot;
}

// push variable, push constant, arithmetic, call of a script: the result becomes the call's
// argument 0 and the call runs as its own instruction (its faults name the call).
template <int kOp>
uint8_t* FusedVariableConstantCall(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame) {
  const VMFusedOp& f = Op(frame);
  if (!PushVariableConstant<kOp>(f, sp, frame)) return Unfused(word, sp, operand, frame);
  uint32_t call;
  std::memcpy(&call, frame->code + f.lastOffset, 4);
  int32_t index;
  std::memcpy(&index, frame->code + f.lastOffset + 4, 4);
  const int32_t argc = static_cast<int32_t>(call & 0xFFFFu);
  sp -= kVMSlot;
  if (VM_Underflow(frame, sp, kVMSlot * static_cast<uint32_t>(argc))) return sp;
  return VM_CallScriptIndex(index - kScriptFunctionBase, argc, sp, frame);
}

// push variable, push constant, arithmetic, pop to a local: the stack as it was.
template <int kOp>
uint8_t* FusedVariableConstantStore(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame) {
  const VMFusedOp& f = Op(frame);
  const RValue* v = Variable(f, frame);
  RValue* target = PopTarget(f, frame);
  if (v == nullptr || target == nullptr || v->kind != VALUE_REAL || sp - 2 * kVMSlot < frame->limit) {
    return Unfused(word, sp, operand, frame);
  }
  RValue value;
  RValue_CopyConstruct(&value, v);
  value.val = Apply<kOp>(v->val, f.constant);
  RValue_Free(target);
  std::memcpy(static_cast<void*>(target), &value, sizeof value);
  Finish(f, frame, f.endPc, f.endIndex);
  return sp;
}

// push constant, arithmetic: the top value combined with the constant in place.
template <int kOp>
uint8_t* FusedConstant(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame) {
  const VMFusedOp& f = Op(frame);
  RValue* top = VM_ValueAt(sp);
  if (sp + kVMSlot > frame->stackBase || top->kind != VALUE_REAL || sp - kVMSlot < frame->limit) {
    return Unfused(word, sp, operand, frame);
  }
  top->val = Apply<kOp>(top->val, f.constant);
  Finish(f, frame, f.endPc, f.endIndex);
  return sp;
}

// arithmetic on the two top values, pop to a local.
template <int kOp>
uint8_t* FusedArithmeticStore(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame) {
  const VMFusedOp& f = Op(frame);
  RValue* r = VM_ValueAt(sp);
  RValue* l = VM_ValueAt(sp + kVMSlot);
  RValue* target = PopTarget(f, frame);
  if (sp + 2 * kVMSlot > frame->stackBase || target == nullptr || r->kind != VALUE_REAL || l->kind != VALUE_REAL) {
    return Unfused(word, sp, operand, frame);
  }
  // A zero divisor of mod is the general path's to report.
  if constexpr (kOp == kFuseMod) {
    if (std::fabs(r->val) < 1e-10) return Unfused(word, sp, operand, frame);
  }
  l->val = Apply<kOp>(l->val, r->val);
  RValue_Free(target);
  std::memcpy(static_cast<void*>(target), l, sizeof(RValue));
  VM_PutUndefined(sp + kVMSlot);
  Finish(f, frame, f.endPc, f.endIndex);
  return sp + 2 * kVMSlot;
}

// push variable, ret.v: the variable returned.
uint8_t* FusedReturnVariable(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame) {
  const VMFusedOp& f = Op(frame);
  const RValue* v = Variable(f, frame);
  if (v == nullptr || (v->kind != VALUE_REAL && v->kind != VALUE_INT32) || sp - kVMSlot < frame->limit ||
      sp > frame->stackBase) {
    return Unfused(word, sp, operand, frame);
  }
  RValue value;
  RValue_CopyConstruct(&value, v);
  Finish(f, frame, f.endPc, f.endIndex);
  return VM_ReturnInline(sp, frame, value);
}

// arithmetic on the two top values, ret.v: the result returned.
template <int kOp>
uint8_t* FusedArithmeticReturn(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame) {
  const VMFusedOp& f = Op(frame);
  RValue* r = VM_ValueAt(sp);
  RValue* l = VM_ValueAt(sp + kVMSlot);
  if (sp + 2 * kVMSlot > frame->stackBase || r->kind != VALUE_REAL || l->kind != VALUE_REAL) {
    return Unfused(word, sp, operand, frame);
  }
  if constexpr (kOp == kFuseMod) {
    if (std::fabs(r->val) < 1e-10) return Unfused(word, sp, operand, frame);
  }
  RValue value;
  std::memcpy(static_cast<void*>(&value), l, sizeof value);
  value.val = Apply<kOp>(l->val, r->val);
  VM_PutUndefined(sp + kVMSlot);
  Finish(f, frame, f.endPc, f.endIndex);
  return VM_ReturnInline(sp + 2 * kVMSlot, frame, value);
}

template <template <int> class Table>
VMHandler ByOp(uint8_t op) {
  switch (op) {
    case kFuseAdd: return Table<kFuseAdd>::kHandler;
    case kFuseSub: return Table<kFuseSub>::kHandler;
    case kFuseMul: return Table<kFuseMul>::kHandler;
    case kFuseDiv: return Table<kFuseDiv>::kHandler;
    default: return Table<kFuseMod>::kHandler;
  }
}
template <int kOp> struct VariableConstantTable { static constexpr VMHandler kHandler = FusedVariableConstant<kOp>; };
template <int kOp> struct VariableConstantCallTable {
  static constexpr VMHandler kHandler = FusedVariableConstantCall<kOp>;
};
template <int kOp> struct VariableConstantStoreTable {
  static constexpr VMHandler kHandler = FusedVariableConstantStore<kOp>;
};
template <int kOp> struct ConstantTable { static constexpr VMHandler kHandler = FusedConstant<kOp>; };
template <int kOp> struct ArithmeticStoreTable { static constexpr VMHandler kHandler = FusedArithmeticStore<kOp>; };
template <int kOp> struct ArithmeticReturnTable { static constexpr VMHandler kHandler = FusedArithmeticReturn<kOp>; };

// ---- choosing the sequences ---------------------------------------------------------------------

// One decoded instruction of the buffer.
struct Instr {
  int32_t at = 0;
  int32_t next = 0;
  uint32_t word = 0;
  const uint8_t* operand = nullptr;
  VMHandler handler = nullptr;
  uint32_t ref() const {
    uint32_t r;
    std::memcpy(&r, operand, 4);
    return r;
  }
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
  switch (VM_Type1(in.word)) {
    case kVM_Double: {
      std::memcpy(&f->constant, in.operand, 8);
      f->constIsInt = 0;
      return true;
    }
    case kVM_Int32: {
      int32_t i;
      std::memcpy(&i, in.operand, 4);
      f->constant = i;
      f->constIsInt = 1;
      return true;
    }
    case kVM_Immediate:
      f->constant = VM_Immediate(in.word);
      f->constIsInt = 1;
      return true;
    default: return false;
  }
}

bool NumberType(uint32_t type) { return type == kVM_Double || type == kVM_Value; }

// An arithmetic instruction whose two-number case the fused handlers repeat, given the kind of
// its top operand (an int32 constant only as add takes it: a number plus a counter).
bool Arithmetic(const Instr& in, bool topIsInt, uint8_t* op) {
  if ((in.word & 0xF00u) != 0) return false;
  if (topIsInt) {
    const uint32_t types = (in.word >> 16) & 0xFF;
    if (in.handler != DoAdd || !(types == 0x5F || types == 0x52 || types == 0x0F || types == 0x02)) return false;
    *op = kFuseAdd;
    return true;
  }
  if (!NumberType(VM_Type1(in.word)) || !NumberType(VM_Type2(in.word))) return false;
  if (in.handler == DoAdd) *op = kFuseAdd;
  else if (in.handler == DoSub) *op = kFuseSub;
  else if (in.handler == DoMul) *op = kFuseMul;
  else if (in.handler == DoDiv) *op = kFuseDiv;
  else if (in.handler == DoMod) *op = kFuseMod;
  else return false;
  return true;
}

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

// The fused handler for the sequence at `in`, instruction `index` (`left` instructions left), with its op; null: none.
VMHandler Choose(const VMBuffer* buffer, int32_t index, const Instr* in, int32_t left, VMFusedOp* f) {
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
        return FusedCompareBranch;
      }
    }
    if (Arithmetic(in[2], f->constIsInt != 0, &op)) {
      if (left >= 4 && LocalPop(in[3], f)) {
        end(3);
        return ByOp<VariableConstantStoreTable>(op);
      }
      if (left >= 4 && in[3].handler == VM_CallScriptFast) {
        end(3);
        return ByOp<VariableConstantCallTable>(op);
      }
      end(2);
      return ByOp<VariableConstantTable>(op);
    }
  }
  *f = VMFusedOp{};
  if (left >= 2 && VariablePush(in[0], f) && ValueReturn(in[1])) {
    end(1);
    return FusedReturnVariable;
  }
  *f = VMFusedOp{};
  if (left >= 2 && ConstantPush(in[0], f) && Arithmetic(in[1], f->constIsInt != 0, &op)) {
    // A zero divisor of mod is the general path's to report.
    if (!(op == kFuseMod && std::fabs(f->constant) < 1e-10)) {
      end(1);
      return ByOp<ConstantTable>(op);
    }
  }
  *f = VMFusedOp{};
  if (left >= 2 && Arithmetic(in[0], false, &op) && LocalPop(in[1], f)) {
    end(1);
    return ByOp<ArithmeticStoreTable>(op);
  }
  *f = VMFusedOp{};
  if (left >= 2 && Arithmetic(in[0], false, &op) && ValueReturn(in[1])) {
    end(1);
    return ByOp<ArithmeticReturnTable>(op);
  }
  *f = VMFusedOp{};
  return nullptr;
}

}  // namespace

void VMBuffer_BuildFused(VMBuffer* buffer) {
  const int32_t count = buffer->instructionCount;
  if (count < 2 || buffer->fast != nullptr) return;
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
  VMHandler* fast = nullptr;
  VMFusedOp* ops = nullptr;
  for (int32_t i = 0; i < count; ++i) {
    VMFusedOp f;
    const VMHandler handler = Choose(buffer, i, in + i, count - i, &f);
    if (handler == nullptr) continue;
    if (fast == nullptr) {
      fast = static_cast<VMHandler*>(MemAllocClear(static_cast<size_t>(count + 1) * sizeof(VMHandler)));
      std::memcpy(fast, buffer->handlers, static_cast<size_t>(count) * sizeof(VMHandler));
      ops = static_cast<VMFusedOp*>(MemAllocClear(static_cast<size_t>(count) * sizeof(VMFusedOp)));
    }
    fast[i] = handler;
    ops[i] = f;
  }
  MemFree(in);
  buffer->fast = fast;
  buffer->fusedOps = ops;
}

#pragma once
// The fused sequences' steps (see VMFused.cpp), inline: the plain loop runs them in its own body,
// without a call per step. Only the interpreter's files include this.
#include <cmath>
#include <cstring>

#include "runner/Code/Function.h"
#include "runner/Code/GC.h"
#include "runner/Code/VMInternal.h"
#include "runner/Code/VMLevel.h"
#include "runner/Platform/TBObjectBase.h"

namespace vmfused {

enum ArithOp : uint8_t { kAdd, kSub, kMul, kDiv, kMod };

// The sequence's shape; a fused op's kind is its shape plus its arithmetic op, so that kinds run
// densely from 1 (0: none) and index the plain loop's table of steps.
enum Shape : uint8_t {
  kCompareBranch = 1,           // push variable, push constant, set.<mode>, bt or bf
  kReturnVariable = 2,          // push variable, ret.v
  kVariableConstant = 3,        // push variable, push constant, arithmetic
  kVariableConstantCall = 8,    // ... then a call of a script with it as argument 0
  kVariableConstantStore = 13,  // ... then a pop to a local
  kConstant = 18,               // push constant, arithmetic
  kArithmeticStore = 23,        // arithmetic, pop to a local
  kArithmeticReturn = 28,       // arithmetic, ret.v
  kCompareBranchReturn = 33,    // a compare and branch whose fall-through returns a variable
  kKindCount = 34,
};
constexpr uint8_t Kind(Shape shape, uint8_t op = 0) { return static_cast<uint8_t>(shape + op); }

// Every step in kind order, for tables and switches built from the one list: PLAIN(name) for a
// step without arithmetic, BY_OP(name) for one with an instance per op (name<kAdd> ... name<kMod>).
#define VM_FUSED_STEPS(PLAIN, BY_OP)                                                     \
  PLAIN(CompareBranch) PLAIN(ReturnVariable) BY_OP(VariableConstant) BY_OP(VariableConstantCall) \
  BY_OP(VariableConstantStore) BY_OP(Constant) BY_OP(ArithmeticStore) BY_OP(ArithmeticReturn)     \
  PLAIN(CompareBranchReturn)

template <int kOp>
[[gnu::always_inline]] inline double Apply(double l, double r) {
  if constexpr (kOp == kAdd) return l + r;
  if constexpr (kOp == kSub) return l - r;
  if constexpr (kOp == kMul) return l * r;
  if constexpr (kOp == kDiv) return l / r;
  return VM_RealMod(l, r);
}

// Where the loop stands: the head's offset and its instruction number. The loop leaves the frame
// as it was for a fused head: a step moves it once, to where the sequence ends.
struct At {
  int32_t offset;
  int32_t index;
};

// The plain handler of the head, stepped to as the loop steps to any instruction: the sequence
// runs one instruction at a time.
[[gnu::noinline]] inline uint8_t* Unfused(At at, uint8_t* sp, VMFrame* frame) {
  uint32_t word;
  std::memcpy(&word, frame->code + at.offset, 4);
  frame->currentOffset = at.offset;
  frame->nextIndex = at.index + 1;
  frame->pc = at.offset + 4 + static_cast<int32_t>(VM_OperandSize(word));
  g_VMCurrentFrame = frame;
  return frame->handlers[at.index](word, sp, frame->code + at.offset + 4, frame);
}

// The variable the head pushes, as push reads it without a lookup; null when push would look.
[[gnu::always_inline]] inline const RValue* Variable(const VMFusedOp& f, const VMFrame* frame) {
  if (f.varIsLocal != 0) {
    // Locals not made yet: the plain push makes them.
    const TBObjectBase* locals = frame->localsObject;
    if (locals == nullptr || locals->slots == nullptr || f.var >= locals->slotCount) return nullptr;
    return &locals->slots[f.var];
  }
  return f.var < frame->argumentCount ? &frame->arguments[f.var] : nullptr;
}

// The local a trailing pop stores to, as the local store finds it; null when it would not.
[[gnu::always_inline]] inline RValue* PopTarget(const VMFusedOp& f, const VMFrame* frame) {
  TBObjectBase* locals = frame->localsObject;
  if (locals == nullptr || locals->slots == nullptr || f.local >= locals->slotCount || GC_IsEnabled()) return nullptr;
  return &locals->slots[f.local];
}

// A number result typed as the number it was made from.
[[gnu::always_inline]] inline void PutNumber(RValue* slot, double d, const RValue* from) {
  slot->val = d;
  slot->flags = from->flags & ~RVALUE_FLAG_OWNED;
  slot->kind = from->kind;
}

// Past the sequence. The running offset is left to the next instruction: nothing inside a step
// reports, calls or pumps without setting it first.
[[gnu::always_inline]] inline void Finish(VMFrame* frame, int32_t pc, int32_t index) {
  frame->pc = pc;
  frame->nextIndex = index;
}

// The comparison of a compare and branch: 1 the branch is taken, 0 it is not, -1 the sequence
// must run unfused.
[[gnu::always_inline]] inline int BranchTaken(const VMFusedOp& f, const uint8_t* sp, const VMFrame* frame) {
  const RValue* v = Variable(f, frame);
  if (v == nullptr || sp - 2 * kVMSlot < frame->limit) return -1;
  const bool real = v->kind == VALUE_REAL;
  if (!(real ? f.varReal != 0 : (v->kind == VALUE_INT32 && f.varInt != 0))) return -1;
  // A double constant is compared as a double: it may lie outside the int64 range.
  const int order = VM_CompareNumbers(real, v->val, real ? 0 : v->v32, f.constIsInt == 0, f.constant,
                                      f.constIsInt != 0 ? static_cast<int64_t>(f.constant) : 0);
  return VM_SetOutcome(f.mode, order) == (f.jumpIf != 0) ? 1 : 0;
}

// Every branch counts; the pump may look at where the code stands.
[[gnu::always_inline]] inline void CountBranch(const VMFusedOp& f, VMFrame* frame) {
  if ((++g_VMBranchCounter & 0xFFFu) == 0) [[unlikely]] {
    frame->currentOffset = f.lastOffset;
    VM_PumpBranchMessages();
  }
}

[[gnu::always_inline]] inline uint8_t* CompareBranch(const VMFusedOp& f, At at, uint8_t* sp, VMFrame* frame) {
  const int taken = BranchTaken(f, sp, frame);
  if (taken < 0) return Unfused(at, sp, frame);
  if (taken != 0) {
    Finish(frame, f.takenPc, f.takenIndex);
  } else {
    Finish(frame, f.endPc, f.endIndex);
  }
  CountBranch(f, frame);
  return sp;
}

// The value of `variable op constant` pushed, and the frame past the sequence; false (nothing
// done) when the sequence must run unfused.
template <int kOp>
[[gnu::always_inline]] inline bool PushVariableConstant(const VMFusedOp& f, uint8_t* sp, VMFrame* frame) {
  const RValue* v = Variable(f, frame);
  if (v == nullptr || v->kind != VALUE_REAL || sp - 2 * kVMSlot < frame->limit) return false;
  PutNumber(VM_ValueAt(sp - kVMSlot), Apply<kOp>(v->val, f.constant), v);
  Finish(frame, f.endPc, f.endIndex);
  return true;
}

template <int kOp>
[[gnu::always_inline]] inline uint8_t* VariableConstant(const VMFusedOp& f, At at, uint8_t* sp, VMFrame* frame) {
  if (!PushVariableConstant<kOp>(f, sp, frame)) return Unfused(at, sp, frame);
  return sp - kVMSlot;
}

// The result becomes the call's argument 0 and the call runs as its own instruction (its faults
// name the call).
template <int kOp>
[[gnu::always_inline]] inline uint8_t* VariableConstantCall(const VMFusedOp& f, At at, uint8_t* sp, VMFrame* frame) {
  if (!PushVariableConstant<kOp>(f, sp, frame)) return Unfused(at, sp, frame);
  uint32_t call;
  std::memcpy(&call, frame->code + f.lastOffset, 4);
  int32_t index;
  std::memcpy(&index, frame->code + f.lastOffset + 4, 4);
  const int32_t argc = static_cast<int32_t>(call & 0xFFFFu);
  sp -= kVMSlot;
  frame->currentOffset = f.lastOffset;
  if (VM_Underflow(frame, sp, kVMSlot * static_cast<uint32_t>(argc))) return sp;
  return VM_CallScriptKept(index - kScriptFunctionBase, f.callee, f.calleeBindings, argc, sp, frame);
}

// The stack stays as it was.
template <int kOp>
[[gnu::always_inline]] inline uint8_t* VariableConstantStore(const VMFusedOp& f, At at, uint8_t* sp, VMFrame* frame) {
  const RValue* v = Variable(f, frame);
  RValue* target = PopTarget(f, frame);
  if (v == nullptr || target == nullptr || v->kind != VALUE_REAL || sp - 2 * kVMSlot < frame->limit) {
    return Unfused(at, sp, frame);
  }
  const double d = Apply<kOp>(v->val, f.constant);
  RValue_Free(target);
  PutNumber(target, d, v);
  Finish(frame, f.endPc, f.endIndex);
  return sp;
}

// The top value combined with the constant in place.
template <int kOp>
[[gnu::always_inline]] inline uint8_t* Constant(const VMFusedOp& f, At at, uint8_t* sp, VMFrame* frame) {
  RValue* top = VM_ValueAt(sp);
  if (sp + kVMSlot > frame->stackBase || top->kind != VALUE_REAL || sp - kVMSlot < frame->limit) {
    return Unfused(at, sp, frame);
  }
  top->val = Apply<kOp>(top->val, f.constant);
  Finish(frame, f.endPc, f.endIndex);
  return sp;
}

template <int kOp>
[[gnu::always_inline]] inline uint8_t* ArithmeticStore(const VMFusedOp& f, At at, uint8_t* sp, VMFrame* frame) {
  RValue* r = VM_ValueAt(sp);
  RValue* l = VM_ValueAt(sp + kVMSlot);
  RValue* target = PopTarget(f, frame);
  if (sp + 2 * kVMSlot > frame->stackBase || target == nullptr || r->kind != VALUE_REAL || l->kind != VALUE_REAL) {
    return Unfused(at, sp, frame);
  }
  // A zero divisor of mod is the general path's to report.
  if constexpr (kOp == kMod) {
    if (std::fabs(r->val) < 1e-10) return Unfused(at, sp, frame);
  }
  // The two operands are given up as they are: they held numbers, and the slots lie below the
  // stack now.
  const double d = Apply<kOp>(l->val, r->val);
  RValue_Free(target);
  PutNumber(target, d, l);
  Finish(frame, f.endPc, f.endIndex);
  return sp + 2 * kVMSlot;
}

[[gnu::always_inline]] inline uint8_t* ReturnVariable(const VMFusedOp& f, At at, uint8_t* sp, VMFrame* frame) {
  const RValue* v = Variable(f, frame);
  if (v == nullptr || (v->kind != VALUE_REAL && v->kind != VALUE_INT32) || sp - kVMSlot < frame->limit ||
      sp > frame->stackBase) {
    return Unfused(at, sp, frame);
  }
  RValue value;
  RValue_CopyConstruct(&value, v);
  // The return moves the frame on (to the caller, or to the end of the code).
  return VM_ReturnInline(sp, frame, value);
}

// The return that follows the comparison runs as the same step when the branch is not taken
// (the return's own op, at its own place).
[[gnu::always_inline]] inline uint8_t* CompareBranchReturn(const VMFusedOp& f, At at, uint8_t* sp, VMFrame* frame) {
  const int taken = BranchTaken(f, sp, frame);
  if (taken < 0) return Unfused(at, sp, frame);
  CountBranch(f, frame);
  if (taken != 0) {
    Finish(frame, f.takenPc, f.takenIndex);
    return sp;
  }
  Finish(frame, f.endPc, f.endIndex);
  return ReturnVariable(frame->fusedOps[f.endIndex], {f.endPc, f.endIndex}, sp, frame);
}

template <int kOp>
[[gnu::always_inline]] inline uint8_t* ArithmeticReturn(const VMFusedOp&, At at, uint8_t* sp, VMFrame* frame) {
  RValue* r = VM_ValueAt(sp);
  RValue* l = VM_ValueAt(sp + kVMSlot);
  if (sp + 2 * kVMSlot > frame->stackBase || r->kind != VALUE_REAL || l->kind != VALUE_REAL) {
    return Unfused(at, sp, frame);
  }
  if constexpr (kOp == kMod) {
    if (std::fabs(r->val) < 1e-10) return Unfused(at, sp, frame);
  }
  RValue value;
  value.val = Apply<kOp>(l->val, r->val);
  value.flags = l->flags;
  value.kind = l->kind;
  return VM_ReturnInline(sp + 2 * kVMSlot, frame, value);
}

}  // namespace vmfused

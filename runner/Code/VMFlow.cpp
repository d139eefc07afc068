// Comparison, stack manipulation, branches and the break opcode.
#include <cmath>
#include <cstring>

#include "runner/Code/CodeSeams.h"
#include "runner/Code/CountedArray.h"
#include "runner/Code/CountedString.h"
#include "runner/Code/Error.h"
#include "runner/Code/VMInternal.h"
#include "runner/Code/ValueCompare.h"
#include "runner/Code/ValueConvert.h"

namespace {

// Carries out the VM's comparisons, duplication and reordering of stack values, discards, the
// break opcode and the three jumps. The stack grows downwards: sp points at the top value, and
// adding kVMSlot to it pops one. Each handler takes the instruction word and sp, and returns the
// sp that execution goes on with, while jumps are made through the frame. DoSet settles two plain
// numbers itself and hands the rest to CompareValues, which first turns each slot into a
// SetOperand through ResolveSet.
enum SetCategory { kSetNumber, kSetString, kSetPointer, kSetUndefined };

// One side of a comparison, stripped of its slot's representation. For a number, real selects
// between d and i. text and pointer are borrowed from the value, so they hold only until its slot
// is released.
struct SetOperand {
  SetCategory category = kSetNumber;
  bool real = false;
  double d = 0.0;
  int64_t i = 0;
  const void* pointer = nullptr;
  const char* text = nullptr;
};

// False for the kinds that have no comparison (null, unset and the rest).
bool ResolveSet(const uint8_t* slot, uint32_t type, SetOperand* out) {
  const auto* v = reinterpret_cast<const RValue*>(slot);
  switch (type) {
    case kVM_Double:
    case kVM_Float:
      out->real = true;
      out->d = VM_RawReal(slot);
      return true;
    case kVM_Int32:
    case kVM_Immediate: out->i = VM_RawInt32(slot); return true;
    case kVM_Int64: out->i = VM_RawInt64(slot); return true;
    case kVM_Bool: out->i = VM_RawBool(slot) ? 1 : 0; return true;
    case kVM_String:
    case kVM_DebugString:
      // The typed field promises a string here, so a slot holding another kind is refused instead
      // of having its bits read as a string pointer.
      if (RValue_Kind(v) != VALUE_STRING) return false;
      out->category = kSetString;
      out->text = v->pString != nullptr ? v->pString->text : nullptr;
      return true;
    case kVM_Value:
      switch (RValue_Kind(v)) {
        case VALUE_REAL:
        // A bool inside a generic value is held in val like a real, so it compares as 0.0 or 1.0,
        // while a kVM_Bool slot goes through the integer side.
        case VALUE_BOOL:
          out->real = true;
          out->d = v->val;
          return true;
        case VALUE_INT32: out->i = v->v32; return true;
        case VALUE_INT64: out->i = v->v64; return true;
        case VALUE_STRING:
          out->category = kSetString;
          out->text = v->pString != nullptr ? v->pString->text : nullptr;
          return true;
        case VALUE_ARRAY:
        case VALUE_PTR:
        case VALUE_OBJECT:
          // Compared by the full pointer: a truncated one could make two references equal.
          out->category = kSetPointer;
          out->pointer = v->ptr;
          return true;
        case VALUE_UNDEFINED: out->category = kSetUndefined; return true;
        default: return false;
      }
    default:
      return false;
  }
}

[[gnu::always_inline]] inline int CompareNumbers(const SetOperand& l, const SetOperand& r) {
  return VM_CompareNumbers(l.real, l.d, l.i, r.real, r.d, r.i);
}

}  // namespace

uint32_t g_VMBranchCounter = 0;
void VM_PumpBranchMessages() { Code_Seams().pumpMessages(); }

// A number kind the typed field allows to be read as a number directly.
bool PlainNumber(uint32_t type, const RValue* v) {
  const uint32_t kind = v->kind;
  // The typed field and the kind must agree. A slot typed double but marked int32 fails here and
  // takes the general path, which reads it by its type.
  if (type == kVM_Double || type == kVM_Value) return kind == VALUE_REAL || (type == kVM_Value && kind == VALUE_INT32);
  return (type == kVM_Int32 || type == kVM_Immediate) && kind == VALUE_INT32;
}

namespace {

// Everything but two plain numbers: strings, pointers, undefined, the object-model modes.
[[gnu::noinline]] uint8_t* CompareValues(int32_t mode, uint32_t word, uint8_t* sp, VMFrame* frame) {
  if (VM_Underflow(frame, sp, 2 * kVMSlot)) return sp;
  // Modes 7 to 15 leave before the operands are resolved, since ResolveSet would reject some
  // kinds.
  if (mode > 6) return VM_ObjectModelSet(mode, word, sp, frame);
  SetOperand r;
  SetOperand l;
  // The top of the stack is the right operand, described by the first type field; the left one
  // lies a slot above it in memory.
  if (!ResolveSet(sp, VM_Type1(word), &r)) {
    VM_FrameFault(frame, "DoSet :1: Malformed variable");
    return sp;
  }
  if (!ResolveSet(sp + kVMSlot, VM_Type2(word), &l)) {
    VM_FrameFault(frame, "DoSet :2: Malformed variable");
    return sp;
  }
  bool outcome = false;
  if (mode != 0) {
    int order = 3;  // not equal and no order
    if (l.category == kSetNumber && r.category == kSetNumber) {
      order = CompareNumbers(l, r);
    } else if ((l.category == kSetString && r.category == kSetNumber) ||
               (l.category == kSetNumber && r.category == kSetString)) {
      // A reference, so the parsed number replaces the string on its own side and left and right
      // keep their order: "12" against 12.5 becomes 12.0 against 12.5.
      SetOperand& s = l.category == kSetString ? l : r;
      bool failed = false;
      const double parsed = String_ParseRealOrReport(s.text != nullptr ? s.text : "", mode != 3 && mode != 4, &failed);
      // Modes 3 and 4 accept text that is not a number: order stays 3, giving false for mode 3 and
      // true for mode 4. The other modes need an order, so they stop the frame.
      if (failed && mode != 3 && mode != 4) {
        VM_StopFrame(frame);
        return sp;
      }
      if (!failed) {
        s.category = kSetNumber;
        s.real = true;
        s.d = parsed;
        order = CompareNumbers(l, r);
      }
    } else if (l.category == kSetString && r.category == kSetString) {
      // Bytewise and case-sensitive, with null text read as empty. strcmp promises only a sign,
      // hence the reduction to -1, 0 or 1.
      const int c = std::strcmp(l.text != nullptr ? l.text : "", r.text != nullptr ? r.text : "");
      order = c < 0 ? -1 : (c > 0 ? 1 : 0);
    } else if (l.category == kSetPointer && r.category == kSetPointer) {
      // Compared as integers because C++ leaves the order of unrelated pointers unspecified.
      const auto a = reinterpret_cast<uintptr_t>(l.pointer);
      const auto b = reinterpret_cast<uintptr_t>(r.pointer);
      order = a < b ? -1 : (a > b ? 1 : 0);
    }
    outcome = order == 3 ? mode == 4 : VM_SetOutcome(mode, order);
  }
  // Released only once the outcome is known, as the operands still point into these values. The
  // result then takes the left operand's slot.
  VM_ReleaseSlot(sp);
  VM_ReleaseSlot(sp + kVMSlot);
  VM_PutBool(sp + kVMSlot, outcome);
  return sp + kVMSlot;
}

}  // namespace

uint8_t* DoSet(uint32_t word, uint8_t* sp, const uint8_t*, VMFrame* frame) {
  const int32_t mode = static_cast<int32_t>((word >> 8) & 0xF);
  // With fewer than two values on the stack this test fails, and CompareValues makes the underflow
  // check.
  if (mode >= 1 && mode <= 6 && sp + 2 * kVMSlot <= frame->stackBase) {
    // Two plain numbers: compared here without the general resolution.
    RValue* r = VM_ValueAt(sp);
    RValue* l = VM_ValueAt(sp + kVMSlot);
    if (PlainNumber(VM_Type1(word), r) && PlainNumber(VM_Type2(word), l)) {
      SetOperand a;
      SetOperand b;
      a.real = l->kind == VALUE_REAL;
      a.d = l->val;
      a.i = a.real ? 0 : l->v32;
      b.real = r->kind == VALUE_REAL;
      b.d = r->val;
      b.i = b.real ? 0 : r->v32;
      const int order = CompareNumbers(a, b);
      // Neither slot is released first: plain numbers own nothing, so the left one can be
      // overwritten.
      VM_PutBool(sp + kVMSlot, VM_SetOutcome(mode, order));
      return sp + kVMSlot;
    }
  }
  return CompareValues(mode, word, sp, frame);
}

uint8_t* DoDup(uint32_t word, uint8_t* sp, const uint8_t*, VMFrame* frame) {
  const uint32_t type = VM_Type1(word);
  const uint32_t width = VM_SlotWidth(type);
  const uint32_t imm = word & 0xFFFFu;
  // Bit 15 clear with any of bits 8 to 14 set selects the swap. For 0x0112, upper is 1 and lower
  // is 2, so A, B, C from the top become B, C, A.
  if ((imm & 0x8000u) == 0 && (imm & 0x7F00u) != 0) {
    // Swap mode: the top (bits 4-7) values go below the next (bits 0-3) values.
    if (type != kVM_Value) {
      VM_Error("Argument type %d currently unhandled by DoDup swap mode", static_cast<int>(type));
      return sp;
    }
    const uint32_t upper = (imm >> 4) & 0xF;
    const uint32_t lower = imm & 0xF;
    if (VM_Underflow(frame, sp, (upper + lower) * kVMSlot)) return sp;
    // Moved value by value through a holding place of their own: a value that owned its array
    // owns it where it lands.
    RValue held[16];
    for (uint32_t k = 0; k < upper; ++k) CountedArray_MoveValue(&held[k], VM_ValueAt(sp + k * kVMSlot));
    // The two ranges overlap when lower exceeds upper, so memcpy would not do.
    std::memmove(sp, sp + upper * kVMSlot, lower * kVMSlot);
    // The raw move bypassed CountedArray_MoveValue, so the values' new place is reported along
    // with their old address.
    CountedArray_NoteValuesMoved(VM_ValueAt(sp), static_cast<int32_t>(lower),
                                 reinterpret_cast<uintptr_t>(sp + upper * kVMSlot));
    for (uint32_t k = 0; k < upper; ++k) CountedArray_MoveValue(VM_ValueAt(sp + (lower + k) * kVMSlot), &held[k]);
    return sp;
  }
  if (width == 0) return sp;
  uint32_t depth;
  uint32_t count;
  if ((imm & 0x8000u) != 0) {
    // Copies one value from further down: 0x8002 pushes a copy of the third value from the top.
    depth = imm & 0x7FFFu;
    count = 1;
    if (VM_Underflow(frame, sp, (depth + 1) * kVMSlot)) return sp;
  } else {
    depth = 0;
    // Copies a whole run in its order: an immediate of 1 turns A, B into A, B, A, B.
    count = (imm & 0xFFu) + 1;
    if (VM_Underflow(frame, sp, count * kVMSlot)) return sp;
  }
  sp = VM_EnsureStack(sp, frame, static_cast<int32_t>(count * kVMSlot));
  if (frame->faulted) return sp;
  // Both addresses are worked out from the sp that VM_EnsureStack returned, not the earlier one.
  uint8_t* from = sp + depth * kVMSlot;
  uint8_t* to = sp - count * kVMSlot;
  for (uint32_t k = 0; k < count; ++k) {
    RValue_CopyConstruct(VM_ValueAt(to + k * kVMSlot), VM_ValueAt(from + k * kVMSlot));
  }
  return to;
}

uint8_t* DoPopNull(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame) {
  if ((word >> 24) == 0xFF) {
    const int32_t imm = VM_Immediate(word);
    if (imm == 0) return VM_DebugBreak(word, sp, operand, frame, true);
    // Checks the index on top and leaves it there; 0 to 31999 pass. Immediates other than 0 and -1
    // do nothing.
    if (imm == -1) {
      if (VM_Underflow(frame, sp, kVMSlot)) return sp;
      const int32_t index = VM_RawInt32(sp);
      if (index < 0) {
        VM_FrameFault(frame, "Array index must be positive");
      } else if (index >= 32000) {
        VM_FrameFault(frame, "Array index must be < %d", 32000);
      }
    }
    return sp;
  }
  const uint32_t type = VM_Type1(word);
  if (VM_SlotWidth(type) == 0) return sp;
  if (VM_Underflow(frame, sp, kVMSlot)) return sp;
  // Checked before the release, so discarding an unset variable still raises the error.
  if (type == kVM_Value && RValue_Kind(VM_ValueAt(sp)) == VALUE_UNSET) {
    return VM_ThrowReferenceError("DoPopNull : Could not find variable", sp, frame);
  }
  VM_ReleaseSlot(sp);
  return sp + kVMSlot;
}

uint8_t* DoBranch(uint32_t word, uint8_t* sp, const uint8_t*, VMFrame* frame) {
  VM_CountBranch();
  // The offset counts 4-byte words from the branch itself: at byte 100, an offset of -3 lands on
  // 88.
  VM_Jump(frame, frame->currentOffset + 4 * VM_BranchOffset(word));
  return sp;
}

uint8_t* DoBranchTrue(uint32_t word, uint8_t* sp, const uint8_t*, VMFrame* frame) {
  VM_CountBranch();
  if (VM_Underflow(frame, sp, kVMSlot)) return sp;
  // The condition is read before its slot is released, and it is popped whether or not the jump is
  // taken.
  const bool taken = VM_RawBool(sp);
  VM_ReleaseSlot(sp);
  if (taken) VM_Jump(frame, frame->currentOffset + 4 * VM_BranchOffset(word));
  return sp + kVMSlot;
}

uint8_t* DoBranchFalse(uint32_t word, uint8_t* sp, const uint8_t*, VMFrame* frame) {
  VM_CountBranch();
  if (VM_Underflow(frame, sp, kVMSlot)) return sp;
  const bool taken = !VM_RawBool(sp);
  VM_ReleaseSlot(sp);
  if (taken) VM_Jump(frame, frame->currentOffset + 4 * VM_BranchOffset(word));
  return sp + kVMSlot;
}

// The object-model modes (7-15) of the comparison instruction: the model's relational comparison,
// the in operator, abstract and strict equality, over both operands as values.
#include "runner/Code/VM.h"
#include "runner/Code/VMInternal.h"
#include "runner/Javascript/JS_Object.h"

namespace {

// An exception the model raised: a handler takes it, or (none) the run stops here.
uint8_t* Raised(uint8_t* sp, VMFrame* frame) {
  if (!g_VMException.pending) VM_StopFrame(frame);
  return sp;
}

// Throws and hands back the sp it was given, so both operands are still in their slots when this
// returns.
uint8_t* ThrowReference(const char* text, uint8_t* sp, VMFrame* frame) {
  JS_ThrowReferenceError(text);
  return Raised(sp, frame);
}

}  // namespace

// The right operand is on top at sp and the left one slot above it in memory. Success releases
// both and leaves one bool in the left's slot; each error path returns sp unmoved.
uint8_t* VM_ObjectModelSet(int32_t mode, uint32_t, uint8_t* sp, VMFrame* frame) {
  // Every slot holds a full value whatever the typed fields say: the operands are read as they are.
  const RValue right = *VM_ValueAt(sp);
  // These are plain copies, and the slots go on owning the values, so neither copy is freed here
  // or used after the slots are released.
  const RValue left = *VM_ValueAt(sp + kVMSlot);
  const bool leftUnset = RValue_Kind(&left) == VALUE_UNSET;
  const bool rightUnset = RValue_Kind(&right) == VALUE_UNSET;
  // Tested before the switch, so no model operation is handed an unset operand.
  if (leftUnset || rightUnset) {
    if (mode <= 10) return ThrowReference("could not find lhs variable on assignment", sp, frame);
    if (mode == 11) {
      return ThrowReference(leftUnset ? "could not find variable before 'in'" : "could not find variable after 'in'", sp,
                            frame);
    }
    if (mode <= 13) {
      return ThrowReference(leftUnset ? "could not find variable before comparison"
                                      : "could not find variable after comparison",
                            sp, frame);
    }
    return ThrowReference(leftUnset ? "could not find variable before '==='/'!=='"
                                    : "could not find variable after '==='/'!=='",
                          sp, frame);
  }
  bool outcome = false;
  RValue r;
  RValue_InitUnset(&r);
  int32_t status = JS_DONE;
  switch (mode) {
    // Modes 7 to 10 are <, >, <= and >=, all built from one less-than. For 3 <= 5, mode 9 asks
    // whether 5 < 3, gets 0.0 and answers true. A result that is not VALUE_REAL makes all four
    // false, so 9 and 10 are not plain negations of 8 and 7.
    case 7: status = JS_Compare(&r, &left, &right, true); outcome = RValue_Kind(&r) == VALUE_REAL && r.val == 1.0; break;
    case 8: status = JS_Compare(&r, &right, &left, false); outcome = RValue_Kind(&r) == VALUE_REAL && r.val == 1.0; break;
    case 9: status = JS_Compare(&r, &right, &left, false); outcome = RValue_Kind(&r) == VALUE_REAL && r.val == 0.0; break;
    case 10: status = JS_Compare(&r, &left, &right, true); outcome = RValue_Kind(&r) == VALUE_REAL && r.val == 0.0; break;
    case 11: {
      TBObjectBase* object = JS_ObjectOf(&right);
      if (RValue_Kind(&right) != VALUE_OBJECT || object == nullptr) {
        JS_ThrowTypeError("right-hand side of in operator must be an object");
        return Raised(sp, frame);
      }
      RValue name;
      RValue_InitUnset(&name);
      if (JS_ToString(&name, &left) != JS_DONE) {
        RValue_Free(&name);
        // An exception already raised by the conversion itself is kept rather than replaced by
        // this one.
        if (!JS_IsUnwinding()) JS_ThrowTypeError("could not convert left-hand side of in operator to a string");
        return Raised(sp, frame);
      }
      const char* text = RValue_GetText(&name);
      JS_GetProperty(object, &r, text != nullptr ? text : "");
      // Presence is judged by kind, so a member holding undefined still counts.
      outcome = RValue_Kind(&r) != VALUE_UNSET;
      RValue_Free(&name);
      break;
    }
    case 12:
    case 13:
      status = JS_AbstractEquals(&r, &left, &right);
      // Mode 13 inverts the answer: with r at 1.0, true == false gives false.
      outcome = (RValue_Kind(&r) == VALUE_REAL && r.val != 0.0) == (mode == 12);
      break;
    case 14: outcome = JS_StrictEquals(&left, &right); break;
    case 15: outcome = !JS_StrictEquals(&left, &right); break;
    default: VM_FrameFault(frame, "DoSet :: Execution Error - comparison mode %d", mode); return sp;
  }
  RValue_Free(&r);
  // A failed comparison drops the outcome computed above.
  if (status != JS_DONE) return Raised(sp, frame);
  VM_ReleaseSlot(sp);
  VM_ReleaseSlot(sp + kVMSlot);
  VM_PutBool(sp + kVMSlot, outcome);
  return sp + kVMSlot;
}

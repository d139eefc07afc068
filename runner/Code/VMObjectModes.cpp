// The object-model modes of the operators, over their operands as values, by the model's own
// conversions and comparisons: the arithmetic and bitwise operators, neg, not and conv, and the
// comparison's relational, in, abstract and strict equality modes. What the model cannot convert
// throws the operator's TypeError; an unset operand (a variable not found) its ReferenceError.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "runner/Code/CountedString.h"
#include "runner/Code/VM.h"
#include "runner/Code/VMInternal.h"
#include "runner/Javascript/JS_Object.h"
#include "runner/Javascript/Javascript.h"
#include "runner/Platform/MemoryManager.h"

namespace {

// After the model threw: a handler takes the exception, or (none) the frame stops here.
uint8_t* Raised(uint8_t* sp, VMFrame* frame) {
  // With no exception pending there is no handler to go to, so the frame stops. Either way sp
  // comes back as given and the operands stay on the stack.
  if (!g_VMException.pending) VM_StopFrame(frame);
  return sp;
}

// Raises text through thrower and settles the frame by Raised. Before g_JS is initialised there is
// no object model to throw in, so the same text becomes a plain frame fault.
uint8_t* ThrowError(void (*thrower)(const char*), const char* text, uint8_t* sp, VMFrame* frame) {
  if (!g_JS.initialised) {
    // The text is passed as an argument, not as the format, because the texts of the mod operator
    // contain a percent sign.
    VM_FrameFault(frame, "%s", text);
    return sp;
  }
  thrower(text);
  return Raised(sp, frame);
}

uint8_t* ThrowReference(const char* text, uint8_t* sp, VMFrame* frame) {
  return ThrowError(&JS_ThrowReferenceError, text, sp, frame);
}

// A conversion that did not give its value: the operator's TypeError, unless the conversion's own
// exception is already on its way.
uint8_t* ConversionFailed(int32_t status, const char* text, uint8_t* sp, VMFrame* frame) {
  // A second throw while one is unwinding would replace the exception that the conversion itself
  // raised, so in that case the frame is only settled.
  if (status == JS_FAILED && !JS_IsUnwinding()) return ThrowError(&JS_ThrowTypeError, text, sp, frame);
  return Raised(sp, frame);
}

// A converted value's number (conversions give number values).
double NumberOf(const RValue* v) {
  switch (RValue_Kind(v)) {
    case VALUE_INT32: return v->v32;
    case VALUE_INT64: return static_cast<double>(v->v64);
    default: return v->val;
  }
}

// The texts of one operator's object-model mode: the unset operands' ReferenceErrors, the failed
// conversions' TypeErrors (shr's second pair is that of its unsigned form).
struct OperatorTexts {
  // Null marks an operator without an object-model mode; VM_ObjectModelBinary tests this field
  // before it uses the others.
  const char* leftUnset;
  const char* rightUnset;
  const char* leftFailed;
  const char* rightFailed;
  const char* leftFailedUnsigned = nullptr;
  const char* rightFailedUnsigned = nullptr;
};

// The table is indexed by the numeric value of op, so its rows must keep the order of VMBinaryOp,
// rem's empty row included. A missing row would give the operators after it the wrong texts.
const OperatorTexts& TextsOf(VMBinaryOp op) {
  static const OperatorTexts kTexts[] = {
      {"could not find lhs variable on multiply", "could not find lhs variable on multiply",
       "Could not convert left-hand-side of '*' operator to a number",
       "Could not convert right-hand-side of '*' operator to a number"},
      {"could not find lhs variable on div", "could not find lhs variable on div",
       "Could not convert left-hand-side of '*' operator to a number",
       "Could not convert right-hand-side of '*' operator to a number"},
      {nullptr, nullptr, nullptr, nullptr},  // rem has no object-model mode
      {"could not find lhs variable on mod", "could not find lhs variable on mod",
       "Could not convert left-hand-side of '%' operator to a number",
       "Could not convert right-hand-side of '%' operator to a number"},
      {"could not find variable before '+' operator", "could not find variable after '+' operator",
       "Could not convert left-hand-side of add operator to a number",
       "Could not convert right-hand-side of add operator to a number"},
      {"could not find variable before '-'", "could not find variable after '-'",
       "Could not convert left-hand-side of subtraction operator to a number",
       "Could not convert right-hand-side of subtraction operator to a number"},
      {"could not find variable before '&'", "could not find variable after '&'",
       "DoAdd - could not convert lhs expr to a number", "DoAdd - could not convert rhs expr to a number"},
      {"could not find variable before '|'", "could not find variable after '|'",
       "DoOr - could not convert lhs expr to a number", "DoOr - could not convert rhs expr to a number"},
      {"could not find variable before '^'", "could not find variable after '^'",
       "DoXor - could not convert lhs expr to a number", "DoXor - could not convert rhs expr to a number"},
      {"could not find variable before '<<'", "could not find variable after '<<'",
       "DoOr - could not convert lhs expr to a number", "DoOr - could not convert rhs expr to a number"},
      {"could not find variable before '>>'", "could not find variable after '>>'",
       "DoOr - could not convert lhs expr to a number #1", "DoOr - could not convert rhs expr to a number #1",
       "DoOr - could not convert lhs expr to a number #2", "DoOr - could not convert rhs expr to a number #2"},
  };
  return kTexts[op];
}

// add in mode 1: both to primitives, then a concatenation when either is a string, else a sum.
// False when the model threw (the result holds nothing then).
bool AddValues(const RValue& left, const RValue& right, RValue* result, uint8_t* sp, VMFrame* frame) {
  // The temporaries start unset and are freed on every path, so a conversion that stops halfway
  // needs no cleanup of its own. Errors are raised here; the caller has only to return sp.
  RValue lp;
  RValue rp;
  RValue_InitUnset(&lp);
  RValue_InitUnset(&rp);
  bool ok = false;
  // Both operands become primitives before their kinds are looked at, so an object whose primitive
  // is a string also leads to a concatenation. If the left one fails, the right one is not
  // converted.
  int32_t status = F_JS_ToPrimitive(&lp, &left, -1);
  if (status != JS_DONE) {
    ConversionFailed(status, "Could not convert left-hand-side of add operator to a primitive", sp, frame);
  } else if ((status = F_JS_ToPrimitive(&rp, &right, -1)) != JS_DONE) {
    ConversionFailed(status, "Could not convert right-hand-side of add operator to a primitive", sp, frame);
  } else if (RValue_Kind(&lp) == VALUE_STRING || RValue_Kind(&rp) == VALUE_STRING) {
    // One string is enough: "a" and 1 give "a1", while 1 and 2 take the numeric branch below and
    // give 3.
    RValue ls;
    RValue rs;
    RValue_InitUnset(&ls);
    RValue_InitUnset(&rs);
    if ((status = JS_ToString(&ls, &lp)) != JS_DONE || (status = JS_ToString(&rs, &rp)) != JS_DONE) {
      ConversionFailed(status, "Could not convert left-hand-side of add operator to a primitive", sp, frame);
    } else {
      const char* a = RValue_GetText(&ls);
      const char* b = RValue_GetText(&rs);
      char* joined = String_Concat(a != nullptr ? a : "", b != nullptr ? b : "");
      RValue_SetString(result, joined);
      MemFree(joined);
      ok = true;
    }
    RValue_Free(&ls);
    RValue_Free(&rs);
  } else {
    RValue ln;
    RValue rn;
    RValue_InitUnset(&ln);
    RValue_InitUnset(&rn);
    if ((status = JS_ToNumber(&ln, &lp)) != JS_DONE) {
      ConversionFailed(status, TextsOf(kVMAdd).leftFailed, sp, frame);
    } else if ((status = JS_ToNumber(&rn, &rp)) != JS_DONE) {
      ConversionFailed(status, TextsOf(kVMAdd).rightFailed, sp, frame);
    } else {
      RValue_SetReal(result, NumberOf(&ln) + NumberOf(&rn));
      ok = true;
    }
    RValue_Free(&ln);
    RValue_Free(&rn);
  }
  RValue_Free(&lp);
  RValue_Free(&rp);
  return ok;
}

// The operator on the two numbers as the model computes it.
double Arithmetic(VMBinaryOp op, double l, double r) {
  // Doubles follow the IEEE rules with no zero check: 1 / 0 is infinity and fmod(1, 0) is NaN.
  // fmod takes the sign of the left operand, so -5 and 3 give -2. The default serves add outside
  // mode 1.
  switch (op) {
    case kVMMul: return l * r;
    case kVMDiv: return l / r;
    case kVMMod: return std::fmod(l, r);
    case kVMSub: return l - r;
    default: return l + r;
  }
}

// The count uses the low five bits of r, so 33 shifts by 1 and the C++ shift stays in its defined
// range. For -8 and 1 the signed right shift gives -4, the unsigned one 0x7FFFFFFC, which is
// 2147483644.
int32_t Bitwise(VMBinaryOp op, int32_t l, int32_t r, bool unsignedShift) {
  const uint32_t count = static_cast<uint32_t>(r) & 31u;
  switch (op) {
    case kVMAnd: return l & r;
    case kVMOr: return l | r;
    case kVMXor: return l ^ r;
    case kVMShl: return static_cast<int32_t>(static_cast<uint32_t>(l) << count);
    default: return unsignedShift ? static_cast<int32_t>(static_cast<uint32_t>(l) >> count) : l >> count;
  }
}

}  // namespace

uint8_t* VM_ThrowReferenceError(const char* text, uint8_t* sp, VMFrame* frame) {
  return ThrowError(&JS_ThrowReferenceError, text, sp, frame);
}

uint8_t* VM_ThrowTypeError(const char* text, uint8_t* sp, VMFrame* frame) {
  return ThrowError(&JS_ThrowTypeError, text, sp, frame);
}

// Takes the right operand from sp and the left from the next slot, checks both for unset, converts
// them left first and writes the result over the left slot, whose address becomes the new sp. On a
// throw or fault the old sp is returned and both operands stay in place.
uint8_t* VM_ObjectModelBinary(VMBinaryOp op, uint32_t word, uint8_t* sp, VMFrame* frame) {
  const OperatorTexts& texts = TextsOf(op);
  if (texts.leftUnset == nullptr) {
    VM_FrameFault(frame, "DoRem :: Execution Error");
    return sp;
  }
  // Bits 8 to 11 are the mode, so 0x100 is mode 1. Add may concatenate in mode 1; in its other
  // modes both sides become numbers, and "1" and "2" give 3.
  const int32_t mode = static_cast<int32_t>((word >> 8) & 0xF);
  const bool plainAdd = op == kVMAdd && mode != 1;
  // Every slot holds a full value whatever the typed fields say: the operands are read as they are.
  const RValue right = *VM_ValueAt(sp);
  const RValue left = *VM_ValueAt(sp + kVMSlot);
  // The left operand is tested first, so with both unset its text is the one thrown.
  if (RValue_Kind(&left) == VALUE_UNSET) {
    return ThrowReference(plainAdd ? "could not find variable before '+'" : texts.leftUnset, sp, frame);
  }
  if (RValue_Kind(&right) == VALUE_UNSET) {
    return ThrowReference(plainAdd ? "could not find variable after '+'" : texts.rightUnset, sp, frame);
  }
  RValue result;
  RValue_InitUnset(&result);
  const bool isBitwise = op == kVMAnd || op == kVMOr || op == kVMXor || op == kVMShl || op == kVMShr;
  if (op == kVMAdd && mode == 1) {
    if (!AddValues(left, right, &result, sp, frame)) return sp;
  } else {
    const bool unsignedShift = op == kVMShr && (word & 0x8000u) != 0;
    const char* leftFailed = plainAdd ? "Could not convert left-hand-side of add operator to a number # 2"
                                      : (unsignedShift ? texts.leftFailedUnsigned : texts.leftFailed);
    const char* rightFailed = plainAdd ? "Could not convert right-hand-side of add operator to a number # 2"
                                       : (unsignedShift ? texts.rightFailedUnsigned : texts.rightFailed);
    RValue l;
    RValue r;
    RValue_InitUnset(&l);
    RValue_InitUnset(&r);
    int32_t status = isBitwise ? JS_ToInt32(&l, &left) : JS_ToNumber(&l, &left);
    if (status != JS_DONE) return ConversionFailed(status, leftFailed, sp, frame);
    status = isBitwise ? JS_ToInt32(&r, &right) : JS_ToNumber(&r, &right);
    if (status != JS_DONE) return ConversionFailed(status, rightFailed, sp, frame);
    if (isBitwise) {
      // A double holds any int32 exactly, so the casts back lose nothing. An unsigned shift of -1
      // by 0 leaves the bits of -1, which the cast to uint32_t below turns into 4294967295.0.
      const int32_t bits = Bitwise(op, static_cast<int32_t>(NumberOf(&l)), static_cast<int32_t>(NumberOf(&r)),
                                   unsignedShift);
      // The unsigned shift's result is the unsigned 32-bit number.
      RValue_SetReal(&result, unsignedShift ? static_cast<double>(static_cast<uint32_t>(bits)) : bits);
    } else {
      RValue_SetReal(&result, Arithmetic(op, NumberOf(&l), NumberOf(&r)));
    }
  }
  // The failing paths have all returned by now. The slots are released only once the result is
  // complete, because the operands were read from them.
  VM_ReleaseSlot(sp);
  VM_ReleaseSlot(sp + kVMSlot);
  VM_PutValue(sp + kVMSlot, result);
  return sp + kVMSlot;
}

// Works in place, so sp does not move. not in mode 1 is logical and gives a bool; in other modes
// it flips the bits of an int32, so 5 gives -6. neg in mode 1 changes the sign, and in other modes
// stores the converted number as it is.
uint8_t* VM_ObjectModelUnary(bool isNot, uint32_t word, uint8_t* sp, VMFrame* frame) {
  const int32_t mode = static_cast<int32_t>((word >> 8) & 0xF);
  const RValue value = *VM_ValueAt(sp);
  if (RValue_Kind(&value) == VALUE_UNSET) {
    return ThrowReference(isNot ? (mode == 1 ? "could not find lhs variable in logical not"
                                             : "could not find lhs variable in binary not")
                                : (mode == 1 ? "could not find lhs variable in unary-"
                                             : "could not find lhs variable in unary - #2"),
                          sp, frame);
  }
  if (isNot && mode == 1) {
    const bool b = JS_ToBoolean(&value);
    VM_ReleaseSlot(sp);
    VM_PutBool(sp, !b);
    return sp;
  }
  RValue converted;
  RValue_InitUnset(&converted);
  const int32_t status = isNot ? JS_ToInt32(&converted, &value) : JS_ToNumber(&converted, &value);
  if (status != JS_DONE) {
    return ConversionFailed(status, isNot ? "Unary ~ could not convert expr to a number"
                                          : "Unary - could not convert expr to a number",
                            sp, frame);
  }
  const double d = NumberOf(&converted);
  VM_ReleaseSlot(sp);
  if (isNot) {
    VM_PutReal(sp, static_cast<double>(~static_cast<int32_t>(d)));
  } else if (mode == 1) {
    if (std::isnan(d)) {
      // A NaN keeps one bit pattern whatever its sign was.
      const uint64_t bits = 0x7FFFFFFFFFFFFFFFull;
      // The pattern is copied bytewise because a cast would convert the integer's value instead of
      // keeping its bits.
      double nan;
      std::memcpy(&nan, &bits, sizeof nan);
      VM_PutReal(sp, nan);
    } else {
      VM_PutReal(sp, -d);
    }
  } else {
    VM_PutReal(sp, d);
  }
  return sp;
}

// Converts the slot in place, to a bool when bit 0x100 is set and otherwise to a number. DoConv
// sends a word here when either bit of 0x300 is set, so 0x200 alone means the number form.
uint8_t* VM_ObjectModelConv(uint32_t word, uint8_t* sp, VMFrame* frame) {
  const RValue value = *VM_ValueAt(sp);
  if (RValue_Kind(&value) == VALUE_UNSET) return ThrowReference("could not find lhs variable on conv", sp, frame);
  if ((word & 0x100u) != 0) {
    const bool b = JS_ToBoolean(&value);
    VM_ReleaseSlot(sp);
    VM_PutBool(sp, b);
    return sp;
  }
  RValue number;
  RValue_InitUnset(&number);
  const int32_t status = JS_ToNumber(&number, &value);
  if (status != JS_DONE) return ConversionFailed(status, "DoConv - could not convert expr to a number", sp, frame);
  VM_ReleaseSlot(sp);
  VM_PutReal(sp, NumberOf(&number));
  return sp;
}

// Compares the two top slots and leaves one bool in the left one. Modes 7 to 10 are relational, 11
// is in, 12 and 13 are abstract equality and its negation, 14 and 15 the strict pair. Unset
// operands are caught first, with texts chosen by the same groups.
uint8_t* VM_ObjectModelSet(int32_t mode, uint32_t, uint8_t* sp, VMFrame* frame) {
  // Every slot holds a full value whatever the typed fields say: the operands are read as they are.
  const RValue right = *VM_ValueAt(sp);
  const RValue left = *VM_ValueAt(sp + kVMSlot);
  const bool leftUnset = RValue_Kind(&left) == VALUE_UNSET;
  const bool rightUnset = RValue_Kind(&right) == VALUE_UNSET;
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
    // Modes 7 and 8 want the answer 1, modes 9 and 10 want 0. Modes 8 and 9 swap the operands, and
    // the flag is true when left is passed first. An answer that is not a real makes all four
    // false, so mode 10 is not simply the opposite of mode 7.
    case 7: status = JS_Compare(&r, &left, &right, true); outcome = RValue_Kind(&r) == VALUE_REAL && r.val == 1.0; break;
    case 8: status = JS_Compare(&r, &right, &left, false); outcome = RValue_Kind(&r) == VALUE_REAL && r.val == 1.0; break;
    case 9: status = JS_Compare(&r, &right, &left, false); outcome = RValue_Kind(&r) == VALUE_REAL && r.val == 0.0; break;
    case 10: status = JS_Compare(&r, &left, &right, true); outcome = RValue_Kind(&r) == VALUE_REAL && r.val == 0.0; break;
    case 11: {
      // The right side must be an object; the left side becomes the property name. A failure
      // returns with both operands still in their slots.
      TBObjectBase* object = JS_ObjectOf(&right);
      if (RValue_Kind(&right) != VALUE_OBJECT || object == nullptr) {
        return ThrowError(&JS_ThrowTypeError, "right-hand side of in operator must be an object", sp, frame);
      }
      RValue name;
      RValue_InitUnset(&name);
      if (JS_ToString(&name, &left) != JS_DONE) {
        RValue_Free(&name);
        return ConversionFailed(JS_FAILED, "could not convert left-hand side of in operator to a string", sp, frame);
      }
      const char* text = RValue_GetText(&name);
      // r is unset at this point, so the property counts as present when the lookup gives r any
      // other kind. Undefined is a kind of its own and counts as present.
      JS_GetProperty(object, &r, text != nullptr ? text : "");
      outcome = RValue_Kind(&r) != VALUE_UNSET;
      RValue_Free(&name);
      break;
    }
    case 12:
    case 13:
      status = JS_AbstractEquals(&r, &left, &right);
      // Mode 12 keeps the answer and mode 13 inverts it: for equal operands the first half is
      // true, and comparing it with a false mode == 12 gives false.
      outcome = (RValue_Kind(&r) == VALUE_REAL && r.val != 0.0) == (mode == 12);
      break;
    case 14: outcome = JS_StrictEquals(&left, &right); break;
    case 15: outcome = !JS_StrictEquals(&left, &right); break;
    default: VM_FrameFault(frame, "DoSet :: Execution Error - comparison mode %d", mode); return sp;
  }
  // r is freed before the status test so that the throwing path releases it too. This function has
  // no text for a failed comparison, so it goes straight to Raised.
  RValue_Free(&r);
  if (status != JS_DONE) return Raised(sp, frame);
  VM_ReleaseSlot(sp);
  VM_ReleaseSlot(sp + kVMSlot);
  VM_PutBool(sp + kVMSlot, outcome);
  return sp + kVMSlot;
}

// The value operators of the instruction set: arithmetic, bitwise, shifts, negation, not and
// conversion, with their type rules and error texts.
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "runner/Code/Arguments.h"
#include "runner/Code/CountedString.h"
#include "runner/Code/Error.h"
#include "runner/Code/RealTruncate.h"
#include "runner/Code/VMInternal.h"
#include "runner/Code/VMOperand.h"
#include "runner/Code/ValueConvert.h"
#include "runner/Code/ValueText.h"
#include "runner/Platform/MemoryManager.h"

namespace {

using BinaryOp = VMBinaryOp;

// Indexed by the value of the operator, so the order must match VMBinaryOp.
const char* const kOpName[] = {"DoMul", "DoDiv", "DoRem", "DoMod", "DoAdd", "DoSub",
                               "DoAnd", "DoOr",  "DoXor", "DoShl", "DoShr"};

// "<op> :: Execution Error", spelled as each handler spells it.
void ExecutionError(VMFrame* frame, BinaryOp op) {
  if (op == kVMSub) {
    VM_FrameFault(frame, "DoSub:: Execution Error");
  } else {
    VM_FrameFault(frame, "%s :: Execution Error", kOpName[op]);
  }
}

// The kind errors, in the form for the top operand (which 1) or the other (which 2).
void KindError(VMFrame* frame, BinaryOp op, int which, OperandFault fault) {
  // The usual form names handler and operand, such as "DoAdd :2: undefined value". Mul gives the
  // bare text, with its own wording for a malformed variable, and shl leaves the number out for
  // the top operand.
  const char* text = VM_OperandFaultText(fault);
  if (op == kVMMul) {
    VM_FrameFault(frame, "%s", fault == kOperandMalformed ? "Variable is malformed" : text);
  } else if (op == kVMShl && which == 1) {
    VM_FrameFault(frame, "DoShl :: %s", text);
  } else {
    VM_FrameFault(frame, "%s :%d: %s", kOpName[op], which, text);
  }
}

// Adding as unsigned makes overflow wrap where a signed sum would be undefined: 2147483647 and 1
// give 0x80000000, which is -2147483648 once cast back.
uint32_t AddU32(int32_t a, int32_t b) { return static_cast<uint32_t>(a) + static_cast<uint32_t>(b); }

// Strings made by the operators.
CountedString* NewString(char* trackedText) {
  // The callers hand over a newly made text and do not free it afterwards. A null text gets length
  // 0.
  return CountedString_Create(trackedText, trackedText != nullptr ? static_cast<int32_t>(std::strlen(trackedText)) : 0);
}

CountedString* Concat(const Operand& l, const Operand& r) {
  return NewString(String_Concat(l.text != nullptr ? l.text : "", r.text != nullptr ? r.text : ""));
}

// A count of zero or less, or an empty text, gives an empty string. That early return also keeps
// the division by length below from meeting a zero.
CountedString* Repeat(const char* text, int64_t times) {
  if (text == nullptr) text = "";
  const size_t length = std::strlen(text);
  if (times <= 0 || length == 0) return NewString(String_Duplicate(""));
  // A text longer than any string may be is cut at that size rather than failing the allocation.
  const uint64_t limit = 0x7FFFFFFFu;
  // With a length of 3 the count is held to 2147483647 / 3 = 715827882, which makes 2147483646
  // characters and still fits the int32 length.
  if (static_cast<uint64_t>(times) > limit / length) times = static_cast<int64_t>(limit / length);
  char* out = String_Repeat(text, length, static_cast<size_t>(times));
  return CountedString_Create(out, static_cast<int32_t>(length * static_cast<size_t>(times)));
}

// The integer quotient with INT_MIN / -1 wrapping instead of trapping.
int64_t Quotient64(int64_t a, int64_t b) { return b == -1 ? static_cast<int64_t>(0 - static_cast<uint64_t>(a)) : a / b; }
// The smallest int32 divided by -1 wraps to itself. A zero divisor is not handled in these
// quotient and remainder functions, so the caller has to rule it out first.
int32_t Quotient32(int32_t a, int32_t b) { return b == -1 ? static_cast<int32_t>(0u - static_cast<uint32_t>(a)) : a / b; }
int64_t Remainder64(int64_t a, int64_t b) { return b == -1 ? 0 : a % b; }
int32_t Remainder32(int32_t a, int32_t b) { return b == -1 ? 0 : a % b; }

int64_t AsInt64(const Operand& o) { return o.category == kOperandReal ? Real_Truncate<int64_t>(o.real) : o.integer; }

void PutOperandResult(uint8_t* slot, OperandCategory category, double real, int64_t integer) {
  switch (category) {
    case kOperandInt32: VM_PutInt32(slot, static_cast<int32_t>(integer)); break;
    case kOperandInt64: VM_PutInt64(slot, integer); break;
    default: VM_PutReal(slot, real); break;
  }
}

// Both operands numbers (the types double or value, the kinds number): the common case.
bool BothReals(uint32_t word, uint8_t* sp, const VMFrame* frame) {
  // The depth test stands before the kind tests, so slots past the stack base are not read. A slot
  // typed as a value may hold any kind, hence the look at the kinds themselves.
  const uint32_t t1 = VM_Type1(word);
  const uint32_t t2 = VM_Type2(word);
  return (word & 0xF00u) == 0 && (t1 == kVM_Double || t1 == kVM_Value) && (t2 == kVM_Double || t2 == kVM_Value) &&
         sp + 2 * kVMSlot <= frame->stackBase && VM_ValueAt(sp)->kind == VALUE_REAL &&
         VM_ValueAt(sp + kVMSlot)->kind == VALUE_REAL;
}

}  // namespace

// Whole numbers of int32 range (the usual operands) take the integer remainder, which is exact and
// so equal to fmod, including the sign of a zero result.
double VM_RealMod(double a, double b) {
  // 7 and -4 give 3; -6 and 3 leave 0 and give -0.0, because copysign restores the sign of a. A
  // fraction such as 5.5 does not survive the trip through int32 and goes to fmod, as does a zero
  // divisor, for which fmod gives NaN.
  constexpr double kRange = 2147483648.0;
  // The strict bounds keep the casts defined and shut out -2147483648, whose remainder by -1 would
  // overflow. A NaN fails the comparison and goes to fmod.
  if (std::fabs(a) < kRange && std::fabs(b) < kRange) {
    const auto ia = static_cast<int32_t>(a);
    const auto ib = static_cast<int32_t>(b);
    if (static_cast<double>(ia) == a && static_cast<double>(ib) == b && ib != 0) {
      const int32_t m = ia % ib;
      return m != 0 ? static_cast<double>(m) : std::copysign(0.0, a);
    }
  }
  return std::fmod(a, b);
}

namespace {

// The two-numbers case of the arithmetic operators, inline in each handler; false leaves the
// operands to the general path (other kinds, a zero divisor of mod).
inline bool RealArithmetic(BinaryOp op, uint32_t word, uint8_t* sp, const VMFrame* frame) {
  // The result overwrites the left slot's number. Both slots hold plain reals, so there is nothing
  // to release and the handler just moves sp by one slot.
  if (!BothReals(word, sp, frame)) return false;
  RValue* l = VM_ValueAt(sp + kVMSlot);
  const double r = VM_ValueAt(sp)->val;
  switch (op) {
    case kVMAdd: l->val += r; return true;
    case kVMSub: l->val -= r; return true;
    case kVMMul: l->val *= r; return true;
    case kVMDiv: l->val /= r; return true;
    case kVMMod:
      if (std::fabs(r) < 1e-10) return false;
      l->val = VM_RealMod(l->val, r);
      return true;
    default: return false;
  }
}

// General path of the two-operand operators: it reads both slots as Operands, works out a result
// in a local RValue and replaces the two slots by it. An underflow, a bad operand or a refused
// type combination returns sp unchanged with the operands still there; otherwise the left slot
// becomes the new top.
[[gnu::noinline]] uint8_t* Binary(BinaryOp op, uint32_t word, uint8_t* sp, VMFrame* frame) {
  if (VM_Underflow(frame, sp, 2 * kVMSlot)) return sp;
  if ((word & 0xF00u) != 0) return VM_ObjectModelBinary(op, word, sp, frame);
  uint8_t* top = sp;
  uint8_t* below = sp + kVMSlot;
  Operand r;
  Operand l;
  // The top slot is the right operand and goes with the first type code, the slot below is the
  // left one with the second. With both bad, the top one's fault is reported.
  OperandFault fault = VM_ResolveOperand(top, VM_Type1(word), &r);
  if (fault != kOperandOk) {
    KindError(frame, op, 1, fault);
    return sp;
  }
  fault = VM_ResolveOperand(below, VM_Type2(word), &l);
  if (fault != kOperandOk) {
    KindError(frame, op, 2, fault);
    return sp;
  }

  // Results are computed before the operands are released: a string result may be built from them.
  RValue result;
  result.v64 = 0;
  result.flags = 0;
  result.kind = VALUE_REAL;
  bool failed = false;

  const bool leftString = l.category == kOperandString;
  const bool rightString = r.category == kOperandString;
  if (op == kVMAdd && (leftString || rightString)) {
    // Two strings are joined. A number before a string adds the string's parsed number instead; a
    // string before a number, or a bool beside a string, is refused.
    if (leftString && rightString) {
      result.pString = Concat(l, r);
      result.kind = VALUE_STRING;
    } else if (rightString && l.category != kOperandBool) {
      bool bad = false;
      if (l.category == kOperandReal) {
        // The parsed number loses its fraction before the sum: 1.5 and "2.7" give 1.5 + 2 = 3.5.
        const double parsed = String_ParseRealOrReport(r.text != nullptr ? r.text : "", false, &bad);
        result.val = l.real + std::trunc(parsed);
      } else {
        const int64_t parsed = String_ParseInt64OrReport(r.text != nullptr ? r.text : "", false, &bad);
        // An integer on the left gives an int64 even when it was an int32, so 3 and "4" give the
        // int64 7. Overflow wraps.
        result.v64 = static_cast<int64_t>(static_cast<uint64_t>(l.integer) + static_cast<uint64_t>(parsed));
        result.kind = VALUE_INT64;
      }
      if (bad) failed = true;
    } else {
      failed = true;
    }
  } else if (op == kVMMul && rightString) {
    // The count stands on the left and the string on the right: 3 and "ab" give "ababab". A bool
    // is refused as a count.
    if (l.category == kOperandReal || l.category == kOperandInt32 || l.category == kOperandInt64) {
      const int64_t times = l.category == kOperandReal ? Real_Truncate<int64_t>(l.real) : l.integer;
      result.pString = Repeat(r.text, times);
      result.kind = VALUE_STRING;
    } else {
      failed = true;
    }
  } else if ((op == kVMAnd || op == kVMOr || op == kVMXor) && l.category == kOperandBool && r.category == kOperandBool) {
    const bool a = l.integer != 0;
    const bool b = r.integer != 0;
    result.val = (op == kVMAnd ? (a && b) : op == kVMOr ? (a || b) : (a != b)) ? 1.0 : 0.0;
    result.kind = VALUE_BOOL;
  } else {
    if (op == kVMAdd || op == kVMMul) {
      if (leftString) failed = true;
    } else {
      // Strings become reals in place, so "7" minus the int32 2 is computed as 7.0 - 2.0. This
      // must come before the bool step, which looks at the partner's category.
      for (Operand* o : {&l, &r}) {
        if (o->category != kOperandString) continue;
        bool bad = false;
        const double parsed = String_ParseRealOrReport(o->text != nullptr ? o->text : "", false, &bad);
        if (bad) {
          VM_FrameFault(frame, "%s :: Execution Engine - Cannot operate on string type", kOpName[op]);
          return sp;
        }
        o->category = kOperandReal;
        o->real = parsed;
      }
    }
    // A bool counts as 1 or 0 for and and or beside a double or an int32; elsewhere (an int64
    // among them) it has no arithmetic.
    for (Operand* o : {&l, &r}) {
      if (o->category != kOperandBool) continue;
      // With true and "6" under and, the string is already the real 6, so the bool becomes the
      // int32 1 and the result is 1 & 6 = 0 as a real.
      const Operand& partner = o == &l ? r : l;
      if ((op == kVMAnd || op == kVMOr) && (partner.category == kOperandReal || partner.category == kOperandInt32)) {
        o->category = kOperandInt32;
        o->integer = o->integer == 1 ? 1 : 0;
      } else {
        failed = true;
      }
    }
    if (!failed) {
      // A real on either side makes the computation real, otherwise an int64 makes it int64; two
      // int32 operands stay int32.
      const OperandCategory type = (l.category == kOperandReal || r.category == kOperandReal) ? kOperandReal
                                   : (l.category == kOperandInt64 || r.category == kOperandInt64) ? kOperandInt64
                                                                                                  : kOperandInt32;
      const double ld = l.category == kOperandReal ? l.real : static_cast<double>(l.integer);
      const double rd = r.category == kOperandReal ? r.real : static_cast<double>(r.integer);
      // Meaningful only when type is not real, since a real operand leaves its integer at 0. The
      // cases that use li and ri therefore test for the real type first.
      const int64_t li = l.integer;
      const int64_t ri = r.integer;
      double real = 0.0;
      int64_t integer = 0;
      OperandCategory outType = type;
      switch (op) {
        case kVMAdd:
        case kVMSub:
        case kVMMul:
          if (type == kOperandReal) {
            real = op == kVMAdd ? ld + rd : op == kVMSub ? ld - rd : ld * rd;
          } else if (type == kOperandInt32) {
            // Unsigned arithmetic lets overflow wrap: 65536 times 65536 gives 0 as an int32.
            const auto a = static_cast<uint32_t>(li);
            const auto b = static_cast<uint32_t>(ri);
            integer = static_cast<int32_t>(op == kVMAdd ? AddU32(static_cast<int32_t>(li), static_cast<int32_t>(ri))
                                           : op == kVMSub ? a - b
                                                        : a * b);
          } else {
            const auto a = static_cast<uint64_t>(li);
            const auto b = static_cast<uint64_t>(ri);
            integer = static_cast<int64_t>(op == kVMAdd ? a + b : op == kVMSub ? a - b : a * b);
          }
          break;
        case kVMDiv:
          if (type == kOperandReal) {
            // Real division has no zero check and gives an infinity or NaN, while the integer
            // types report a zero divisor.
            real = ld / rd;
          } else if (ri == 0) {
            VM_FrameFault(frame, "DoDiv :: Divide by zero");
          } else if (type == kOperandInt32) {
            integer = Quotient32(static_cast<int32_t>(li), static_cast<int32_t>(ri));
          } else {
            integer = Quotient64(li, ri);
          }
          break;
        case kVMRem: {
          // The result is the whole quotient: the reals 7.9 and 2.5 become 7 and 2 and give 3.0. A
          // real divisor between -1 and 1 would become 0, hence the wider zero test for reals.
          const int64_t a = AsInt64(l);
          const int64_t b = AsInt64(r);
          const bool zero = r.category == kOperandReal ? std::fabs(rd) < 1.0 : static_cast<int32_t>(b) == 0;
          if (zero || b == 0) {
            VM_FrameFault(frame, "DoRem :: Divide by zero");
          } else if (type == kOperandReal) {
            real = static_cast<double>(Quotient64(a, b));
          } else if (type == kOperandInt32) {
            integer = Quotient32(static_cast<int32_t>(a), static_cast<int32_t>(b));
          } else {
            integer = Quotient64(a, b);
          }
          break;
        }
        case kVMMod:
          if (type == kOperandReal) {
            // A real divisor closer to 0 than 1e-10 counts as zero. Otherwise the result takes the
            // sign of the left operand, so -7 and 3 give -1.
            if (std::fabs(rd) < 1e-10) {
              VM_FrameFault(frame, "DoMod :: Divide by zero");
            } else {
              real = VM_RealMod(ld, rd);
            }
          } else if (ri == 0) {
            VM_FrameFault(frame, "DoMod :: Divide by zero");
          } else if (type == kOperandInt32) {
            integer = Remainder32(static_cast<int32_t>(li), static_cast<int32_t>(ri));
          } else {
            integer = Remainder64(li, ri);
          }
          break;
        case kVMAnd:
        case kVMOr:
        case kVMXor: {
          // Reals are cut to whole numbers first and the answer goes back to a real: 6.9 and 3
          // under and give 6 & 3 = 2.0.
          const int64_t a = AsInt64(l);
          const int64_t b = AsInt64(r);
          const int64_t v = op == kVMAnd ? (a & b) : op == kVMOr ? (a | b) : (a ^ b);
          if (type == kOperandReal) {
            real = static_cast<double>(v);
          } else {
            integer = type == kOperandInt32 ? static_cast<int32_t>(v) : v;
          }
          break;
        }
        case kVMShl:
        case kVMShr: {
          // The unsigned form shifts arithmetically too and then clears the result's sign bit.
          const bool clearSign = op == kVMShr && (word & 0x8000u) != 0;
          const int64_t a = AsInt64(l);
          const int64_t b = AsInt64(r);
          if (type == kOperandInt32) {
            // The count is taken modulo 32. For -8 shifted right by 2 in the unsigned form, the
            // arithmetic shift gives -2, and clearing the sign bit leaves 0x7FFFFFFE, which is
            // 2147483646.
            const uint32_t count = static_cast<uint32_t>(b) & 31u;
            const auto bits = static_cast<uint32_t>(a);
            uint32_t v = op == kVMShl ? bits << count : static_cast<uint32_t>(static_cast<int32_t>(bits) >> count);
            if (clearSign) v &= 0x7FFFFFFFu;
            integer = static_cast<int32_t>(v);
          } else {
            // Reals and int64 work on 64 bits with the count modulo 64: the real 1 shifted left by
            // 33 gives 8589934592, where the int32 1 gives 2.
            const uint32_t count = static_cast<uint32_t>(b) & 63u;
            const auto bits = static_cast<uint64_t>(a);
            uint64_t v = op == kVMShl ? bits << count : static_cast<uint64_t>(static_cast<int64_t>(bits) >> count);
            if (clearSign) v &= 0x7FFFFFFFFFFFFFFFull;
            if (type == kOperandReal) {
              real = static_cast<double>(static_cast<int64_t>(v));
            } else {
              integer = static_cast<int64_t>(v);
            }
          }
          break;
        }
      }
      // A reported zero divisor still leaves a result: 0 of the computation type.
      result.kind = VALUE_REAL;
      PutOperandResult(reinterpret_cast<uint8_t*>(&result), outType, real, integer);
    }
  }
  if (failed) {
    // A refused combination leaves both operands on the stack, unlike a zero divisor, which goes
    // on to the replacement below.
    ExecutionError(frame, op);
    RValue_Free(&result);
    return sp;
  }
  VM_ReleaseSlot(top);
  VM_ReleaseSlot(below);
  // The bytes are moved as they are, so a string made above now belongs to the slot and result
  // must not be freed.
  std::memcpy(below, &result, sizeof result);
  return below;
}

// Neg and not read their one operand through the same rules.
uint8_t* Unary(bool isNot, uint32_t word, uint8_t* sp, VMFrame* frame) {
  // The operand is read, and a string parsed, before the slot is released, because the Operand's
  // text still points into the slot's string. Failures return with the slot unchanged.
  if (VM_Underflow(frame, sp, kVMSlot)) return sp;
  if ((word & 0xF00u) != 0) return VM_ObjectModelUnary(isNot, word, sp, frame);
  const char* name = isNot ? "DoNot" : "DoNeg";
  Operand o;
  const uint32_t type = VM_Type1(word);
  const OperandFault fault = VM_ResolveOperand(sp, type, &o);
  if (fault != kOperandOk) {
    // not names no operand in its texts and has no pointer or undefined text of its own.
    if (isNot) {
      VM_FrameFault(frame, "DoNot :: %s", fault == kOperandArray ? "illegal array use" : "Malformed variable");
    } else {
      VM_FrameFault(frame, "DoNeg :1: %s", VM_OperandFaultText(fault));
    }
    return sp;
  }
  if (o.category == kOperandString) {
    bool bad = false;
    o.real = String_ParseRealOrReport(o.text != nullptr ? o.text : "", false, &bad);
    if (bad) {
      VM_FrameFault(frame, "%s :: Execution Engine - Cannot operate on string type", name);
      return sp;
    }
    o.category = kOperandReal;
  }
  VM_ReleaseSlot(sp);
  const bool isFloat = type == kVM_Float;
  switch (o.category) {
    case kOperandReal:
      // not cuts the number to a whole one and flips its bits, so 5.7 gives ~5 = -6.0; the float
      // type does this in 32 bits and rounds to float precision.
      if (!isNot) {
        VM_PutReal(sp, -o.real);
      } else if (isFloat) {
        VM_PutReal(sp, static_cast<double>(static_cast<float>(~Real_Truncate<int32_t>(o.real))));
      } else {
        VM_PutReal(sp, static_cast<double>(~Real_Truncate<int64_t>(o.real)));
      }
      break;
    case kOperandBool:
      // Slots typed kVM_Bool come here; a bool inside a full value was read as a real. not keeps
      // the bool type, while neg of true gives the real -1.0.
      if (isNot) {
        VM_PutBool(sp, o.integer == 0);
      } else {
        VM_PutReal(sp, -static_cast<double>(o.integer));
      }
      break;
    case kOperandInt32:
      // Subtracting from an unsigned 0 lets the smallest int32 negate to itself instead of
      // overflowing.
      VM_PutInt32(sp, isNot ? ~static_cast<int32_t>(o.integer)
                            : static_cast<int32_t>(0u - static_cast<uint32_t>(o.integer)));
      break;
    default:
      VM_PutInt64(sp, isNot ? ~o.integer : static_cast<int64_t>(0 - static_cast<uint64_t>(o.integer)));
      break;
  }
  return sp;
}

char* NumberText(const char* format, double d) {
  char text[64];
  std::snprintf(text, sizeof text, format, d);
  return String_Duplicate(text);
}

// RValue_ToText gets the addresses of the buffer, its capacity and the write position, so start
// and position must be read again after the call. The caller owns the returned buffer.
char* ValueToNewText(const RValue* value) {
  size_t capacity = 256;
  char* start = static_cast<char*>(MemAlloc(capacity));
  start[0] = 0;
  char* position = start;
  RValue_ToText(&position, &start, &capacity, value);
  *position = '\0';
  return start;
}

// The range test relies on the numeric order of the type codes, so a new code below kVM_String
// would be accepted too.
bool IsConvType(uint32_t type) { return type <= kVM_String || type == kVM_Immediate; }

}  // namespace

// The arithmetic handlers: two numbers inline, the rest through the general path.
uint8_t* DoMul(uint32_t w, uint8_t* sp, const uint8_t*, VMFrame* f) {
  // A true answer means that the result is already in the left slot. Otherwise the operands are
  // untouched and Binary starts afresh; the handlers for div, mod and sub work alike.
  return RealArithmetic(kVMMul, w, sp, f) ? sp + kVMSlot : Binary(kVMMul, w, sp, f);
}
uint8_t* DoDiv(uint32_t w, uint8_t* sp, const uint8_t*, VMFrame* f) {
  return RealArithmetic(kVMDiv, w, sp, f) ? sp + kVMSlot : Binary(kVMDiv, w, sp, f);
}
uint8_t* DoMod(uint32_t w, uint8_t* sp, const uint8_t*, VMFrame* f) {
  return RealArithmetic(kVMMod, w, sp, f) ? sp + kVMSlot : Binary(kVMMod, w, sp, f);
}
uint8_t* DoSub(uint32_t w, uint8_t* sp, const uint8_t*, VMFrame* f) {
  return RealArithmetic(kVMSub, w, sp, f) ? sp + kVMSlot : Binary(kVMSub, w, sp, f);
}
uint8_t* DoRem(uint32_t w, uint8_t* sp, const uint8_t*, VMFrame* f) { return Binary(kVMRem, w, sp, f); }
uint8_t* DoAnd(uint32_t w, uint8_t* sp, const uint8_t*, VMFrame* f) { return Binary(kVMAnd, w, sp, f); }
uint8_t* DoOr(uint32_t w, uint8_t* sp, const uint8_t*, VMFrame* f) { return Binary(kVMOr, w, sp, f); }
uint8_t* DoXor(uint32_t w, uint8_t* sp, const uint8_t*, VMFrame* f) { return Binary(kVMXor, w, sp, f); }
uint8_t* DoShl(uint32_t w, uint8_t* sp, const uint8_t*, VMFrame* f) { return Binary(kVMShl, w, sp, f); }
uint8_t* DoShr(uint32_t w, uint8_t* sp, const uint8_t*, VMFrame* f) { return Binary(kVMShr, w, sp, f); }
uint8_t* DoNeg(uint32_t w, uint8_t* sp, const uint8_t*, VMFrame* f) { return Unary(false, w, sp, f); }
uint8_t* DoNot(uint32_t w, uint8_t* sp, const uint8_t*, VMFrame* f) { return Unary(true, w, sp, f); }

uint8_t* DoAdd(uint32_t word, uint8_t* sp, const uint8_t*, VMFrame* frame) {
  // The common cases first: two numbers, a number and a counter, two int32 values.
  if (RealArithmetic(kVMAdd, word, sp, frame)) return sp + kVMSlot;
  // A short stack or an object-model mode skips the shortcuts; Binary then reports the underflow
  // or passes the mode on.
  if (sp + 2 * kVMSlot <= frame->stackBase && (word & 0xF00u) == 0) {
    RValue* r = VM_ValueAt(sp);
    RValue* l = VM_ValueAt(sp + kVMSlot);
    // Kinds and type byte must both match in the shortcuts below; a pair that is not listed takes
    // the general path.
    const uint32_t types = (word >> 16) & 0xFF;
    // A number and a counter (i = i + 1 with an immediate): the sum is a number.
    if (l->kind == VALUE_REAL && r->kind == VALUE_INT32 && (types == 0x5F || types == 0x52 || types == 0x0F || types == 0x02)) {
      l->val += r->v32;
      return sp + kVMSlot;
    }
    if (RValue_Kind(l) == VALUE_INT32 && RValue_Kind(r) == VALUE_INT32 && (types == 0x22 || types == 0x2F || types == 0xF2)) {
      l->v32 = static_cast<int32_t>(AddU32(l->v32, r->v32));
      return sp + kVMSlot;
    }
  }
  return Binary(kVMAdd, word, sp, frame);
}

// Converts the top slot in place from the first type code to the second, so sp is returned as
// given. Full values are judged by their kind, then come strings, then numbers and bools. A fault
// leaves the slot unchanged.
uint8_t* DoConv(uint32_t word, uint8_t* sp, const uint8_t*, VMFrame* frame) {
  if (VM_Underflow(frame, sp, kVMSlot)) return sp;
  RValue* v = VM_ValueAt(sp);
  if ((word & 0x300u) != 0) return VM_ObjectModelConv(word, sp, frame);
  const uint32_t from = VM_Type1(word);
  const uint32_t to = VM_Type2(word);
  if (!IsConvType(from) || !IsConvType(to)) {
    VM_FrameFault(frame, "DoConv :: Execution Error");
    return sp;
  }
  RValue out;
  out.v64 = 0;
  out.flags = 0;
  out.kind = VALUE_REAL;
  if (from == kVM_Value) {
    const uint32_t kind = RValue_Kind(v);
    // Value to value returns before the unset check, so a variable that was not found passes
    // through unchanged.
    if (to == kVM_Value) return sp;
    if (kind == VALUE_UNSET) {
      VM_FrameFault(frame, "DoConv :1: Could not find variable");
      return sp;
    }
    if (kind == VALUE_UNDEFINED || kind == VALUE_NULL) {
      if (to != kVM_Bool) {
        VM_FrameFault(frame, "DoConv :1: illegal undefined/null use");
        return sp;
      }
      VM_ReleaseSlot(sp);
      VM_PutBool(sp, false);
      return sp;
    }
    // This stands before the array and pointer checks, so those kinds can become text though they
    // cannot become numbers. The text is made before the release because it is read from the slot.
    if (to == kVM_String) {
      char* text = ValueToNewText(v);
      VM_ReleaseSlot(sp);
      VM_PutString(sp, NewString(text));
      return sp;
    }
    if (kind == VALUE_ARRAY) {
      VM_FrameFault(frame, "DoConv :1: illegal array use");
      return sp;
    }
    if (kind == VALUE_PTR) {
      VM_FrameFault(frame, "DoConv :1: illegal pointer use");
      return sp;
    }
    if (kind != VALUE_REAL && kind != VALUE_BOOL && kind != VALUE_INT32 && kind != VALUE_INT64 && kind != VALUE_STRING) {
      VM_FrameFault(frame, "DoConv :1: Malformed variable");
      return sp;
    }
    switch (to) {
      case kVM_Double: VM_PutReal(reinterpret_cast<uint8_t*>(&out), Arg_GetReal(v, 0)); break;
      case kVM_Float: VM_PutReal(reinterpret_cast<uint8_t*>(&out), Arg_GetFloat(v, 0)); break;
      case kVM_Int32:
      case kVM_Immediate: VM_PutInt32(reinterpret_cast<uint8_t*>(&out), Arg_GetInt32(v, 0)); break;
      case kVM_Int64: VM_PutInt64(reinterpret_cast<uint8_t*>(&out), Arg_GetInt64(v, 0)); break;
      default: {
        bool b;
        // Only the exact text "true" counts as true here; "1" and "True" give false without an
        // error. A slot typed as a string goes through String_ParseBool below, where an unreadable
        // text stops the frame.
        if (kind == VALUE_STRING) {
          const char* text = RValue_GetText(v);
          b = text != nullptr && std::strcmp(text, "true") == 0;
        } else {
          b = Arg_GetBool(v, 0);
        }
        VM_PutBool(reinterpret_cast<uint8_t*>(&out), b);
        break;
      }
    }
    VM_ReleaseSlot(sp);
    std::memcpy(sp, &out, sizeof out);
    return sp;
  }
  if (from == kVM_String) {
    CountedString* record = VM_RawString(sp);
    const char* text = record != nullptr && record->text != nullptr ? record->text : "";
    bool bad = false;
    switch (to) {
      case kVM_String:
      case kVM_Value: return sp;
      case kVM_Double: VM_PutReal(reinterpret_cast<uint8_t*>(&out), String_ParseRealOrReport(text, true, &bad)); break;
      case kVM_Float:
        VM_PutReal(reinterpret_cast<uint8_t*>(&out), static_cast<float>(String_ParseRealOrReport(text, true, &bad)));
        break;
      case kVM_Int32:
      case kVM_Immediate:
        // The text is parsed as an int64 and cut to its low 32 bits, so "4294967297" gives 1.
        VM_PutInt32(reinterpret_cast<uint8_t*>(&out), static_cast<int32_t>(String_ParseInt64OrReport(text, true, &bad)));
        break;
      case kVM_Int64: VM_PutInt64(reinterpret_cast<uint8_t*>(&out), String_ParseInt64OrReport(text, true, &bad)); break;
      default: {
        bool b = false;
        if (!String_ParseBool(text, &b)) {
          VM_Error("unable to convert string \"%s\" to bool", text);
          bad = true;
        }
        VM_PutBool(reinterpret_cast<uint8_t*>(&out), b);
        break;
      }
    }
    if (bad) {
      VM_StopFrame(frame);
      return sp;
    }
    VM_ReleaseSlot(sp);
    std::memcpy(sp, &out, sizeof out);
    return sp;
  }
  // Numbers and bools.
  double d = 0.0;
  int64_t i = 0;
  bool isReal = false;
  switch (from) {
    case kVM_Double: d = VM_RawReal(sp); isReal = true; break;
    case kVM_Float: d = static_cast<float>(VM_RawReal(sp)); isReal = true; break;
    case kVM_Bool: i = VM_RawBool(sp) ? 1 : 0; break;
    case kVM_Int64: i = VM_RawInt64(sp); break;
    default: i = VM_RawInt32(sp); break;
  }
  // The converted value replaces what the slot held (a string or array where the code named a
  // number); a conversion to a full value that keeps the slot as it is releases nothing.
  if (to != kVM_Value || from == kVM_Bool || isReal) VM_ReleaseSlot(sp);
  switch (to) {
    case kVM_Double: VM_PutReal(sp, isReal ? d : static_cast<double>(i)); break;
    case kVM_Float: VM_PutReal(sp, static_cast<float>(isReal ? d : static_cast<double>(i))); break;
    case kVM_Int32:
    // A real goes through Real_Truncate, since a plain cast of an out-of-range double is
    // undefined. An int64 keeps its low 32 bits.
    case kVM_Immediate: VM_PutInt32(sp, isReal ? Real_Truncate<int32_t>(d) : static_cast<int32_t>(i)); break;
    case kVM_Int64: VM_PutInt64(sp, isReal ? Real_Truncate<int64_t>(d) : i); break;
    // These are not tests for zero: a real must exceed 0.5, so 0.5 is false and 0.6 true, and a
    // negative integer such as -1 is false.
    case kVM_Bool: VM_PutBool(sp, isReal ? d > 0.5 : i > 0); break;
    case kVM_String: {
      char* text;
      if (from == kVM_Bool) {
        text = String_Duplicate(i != 0 ? "true" : "false");
      } else if (isReal) {
        // Six significant digits are kept, so 1234567 becomes "1.23457e+06".
        text = NumberText("%g", d);
      } else {
        char buffer[32];
        if (from == kVM_Int64) {
          std::snprintf(buffer, sizeof buffer, "%" PRId64, i);
        } else {
          std::snprintf(buffer, sizeof buffer, "%d", static_cast<int32_t>(i));
        }
        text = String_Duplicate(buffer);
      }
      VM_PutString(sp, NewString(text));
      break;
    }
    default:
      // To a full value: the slot already is one; a float becomes a number, a bool a bool.
      if (from == kVM_Bool) {
        VM_PutBool(sp, i != 0);
      } else if (isReal) {
        VM_PutReal(sp, d);
      }
      break;
  }
  return sp;
}

// Answers from the slot's kind alone and does not look at word, so it must serve only instructions
// that convert an int32 to a full value. A short stack or another kind goes to DoConv with its
// checks.
uint8_t* VM_ConvIntToValueFast(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame) {
  // An int32 slot already is an int32 value.
  if (sp + kVMSlot <= frame->stackBase && RValue_Kind(VM_ValueAt(sp)) == VALUE_INT32) return sp;
  return DoConv(word, sp, operand, frame);
}

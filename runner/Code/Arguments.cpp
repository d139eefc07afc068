/*
 * Turns one script value into the C++ type a built-in function wants, choosing by the value's
 * kind. Numeric kinds are read directly, while the number accessors except Arg_GetBool and
 * Arg_GetPtrOrNumber also send digit-first strings and objects through a replaceable conversion
 * function. A kind that an accessor does not take is reported under the running built-in's name,
 * and a fixed fallback is returned after the report. The accessors differ in how they treat range,
 * sign and NaN, so they are not interchangeable.
 */
#include "runner/Code/Arguments.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "runner/Code/Error.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Code/RealTruncate.h"
#include "runner/Code/ScratchArena.h"
#include "runner/Code/ValueConvert.h"
#include "runner/Code/ValueText.h"
#include "runner/Javascript/Javascript.h"
#include "runner/Platform/MemoryManager.h"

namespace {

// Never null: Arg_SetToNumber puts the default back when given null, so ToNumber can call it
// without a test.
ArgToNumberFn g_ToNumber = &Arg_DefaultToNumber;

const char* CurrentName() {
  BuiltinFunctionEntry* row = Code_Function_Current();
  return row != nullptr ? row->name : "<unknown>";
}

void ReportType(const RValue* arg, int index, const char* expecting) {
  VM_Error("%s argument %d incorrect type (%s) expecting a %s", CurrentName(), index + 1, RValue_KindName(arg),
           expecting);
}

// Looks at the first character alone: "12abc" passes, while "-5", ".5" and " 7" do not and end in
// a type report.
bool IsDigitFirst(const RValue* arg) {
  const char* text = RValue_GetText(arg);
  return text != nullptr && text[0] >= '0' && text[0] <= '9';
}

// Number, bool, int32 and int64 are numeric; digit-first strings and objects convert to a number.
bool ConvertsToNumber(const RValue* arg) {
  uint32_t kind = RValue_Kind(arg);
  return kind == VALUE_OBJECT || (kind == VALUE_STRING && IsDigitFirst(arg));
}

double ToNumber(const RValue* arg) { return g_ToNumber(arg); }

// The numeric payload of number, bool, int32 and int64 as a double.
double NumericValue(const RValue* arg) {
  switch (RValue_Kind(arg)) {
    case VALUE_INT32:
      return arg->v32;
    case VALUE_INT64:
      return static_cast<double>(arg->v64);
    // Bools keep their value in the same double field as plain numbers. Callers must have checked
    // IsNumeric, as any other kind would be read as a double here too.
    default:
      return arg->val;
  }
}

bool IsNumeric(uint32_t kind) {
  return kind == VALUE_REAL || kind == VALUE_BOOL || kind == VALUE_INT32 || kind == VALUE_INT64;
}

// Keeps the low 32 bits, so values wrap instead of clamping: 4294967297 gives 1 and 2147483648
// gives -2147483648.
int32_t LowWord(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

// Going through 64 bits lets numbers beyond the 32-bit range wrap: 4294967295.0 becomes -1.
int32_t RealToInt32(double d) { return LowWord(Real_Truncate<int64_t>(d)); }

uint32_t RealToUInt32(double d) {
  // Negatives pass through the signed type first, because converting a negative double straight to
  // unsigned is undefined; -1.0 gives 4294967295.
  if (d < 0.0) return static_cast<uint32_t>(static_cast<uint64_t>(Real_Truncate<int64_t>(d)));
  if (!(d < 18446744073709551616.0)) return 0;  // NaN or beyond 64 bits
  // Only 0 up to just below 2^64 arrives here, the range in which the direct conversion is
  // defined, including values a signed 64-bit integer cannot hold.
  return static_cast<uint32_t>(static_cast<uint64_t>(d));
}

// The value's text copied into the scratch arena.
const char* ScratchText(const RValue* arg) {
  char* start = nullptr;
  char* position = nullptr;
  size_t capacity = 0;
  Text_Append(&position, &start, &capacity, "");
  RValue_ToText(&position, &start, &capacity, arg);
  size_t length = start != nullptr ? static_cast<size_t>(position - start) : 0;
  char* copy = static_cast<char*>(ScratchArena_Alloc(length + 1));
  if (copy != nullptr) {
    if (length > 0) std::memcpy(copy, start, length);
    copy[length] = '\0';
  }
  // The heap text was only a working buffer; the caller gets the arena copy and has nothing to
  // free.
  if (start != nullptr) MemFree(start);
  return copy != nullptr ? copy : "";
}

}  // namespace

double Arg_DefaultToNumber(const RValue* value) {
  // Texts read by the model's rules even while it is not built: its white space, and hexadecimal
  // gathered in 32 bits.
  if (RValue_Kind(value) == VALUE_STRING) {
    RValue number;
    RValue_InitUnset(&number);
    JS_ToNumber(&number, value);
    return number.val;
  }
  if (IsNumeric(RValue_Kind(value))) return NumericValue(value);
  // Objects land here while no model has installed its conversion. Arg_GetInt32Slow turns the NaN
  // into an error, whereas Arg_GetReal hands it on.
  return std::numeric_limits<double>::quiet_NaN();
}

void Arg_SetToNumber(ArgToNumberFn toNumber) { g_ToNumber = toNumber != nullptr ? toNumber : &Arg_DefaultToNumber; }

// Numbers are compared, not tested for non-zero: 0.5 and -1 are false and 0.6 is true. Undefined
// is quietly false, and strings are reported even when they begin with a digit.
bool Arg_GetBool(RValue* args, int index) {
  RValue* arg = &args[index];
  switch (RValue_Kind(arg)) {
    case VALUE_REAL:
      return arg->val > 0.5;
    case VALUE_BOOL:
      return arg->val != 0.0;
    case VALUE_INT32:
      return arg->v32 > 0;
    case VALUE_INT64:
      return arg->v64 > 0;
    case VALUE_UNDEFINED:
      return false;
    default:
      ReportType(arg, index, "Number (TBGB)");
      return false;
  }
}

double Arg_GetReal(RValue* args, int index) {
  RValue* arg = &args[index];
  if (IsNumeric(RValue_Kind(arg))) return NumericValue(arg);
  if (ConvertsToNumber(arg)) return ToNumber(arg);
  ReportType(arg, index, "Number (TBGR)");
  return 0.0;
}

float Arg_GetFloat(RValue* args, int index) {
  RValue* arg = &args[index];
  // Straight from the integer: a detour through a double would round twice.
  if (RValue_Kind(arg) == VALUE_INT64) return static_cast<float>(arg->v64);
  if (IsNumeric(RValue_Kind(arg))) return static_cast<float>(NumericValue(arg));
  if (ConvertsToNumber(arg)) return static_cast<float>(ToNumber(arg));
  ReportType(arg, index, "Number (TBGF)");
  return 0.0f;
}

// Plain numbers are handled here as well, with the same wrapping as the inline version, so a
// direct call gives the same answer.
int32_t Arg_GetInt32Slow(RValue* args, int index) {
  RValue* arg = &args[index];
  switch (RValue_Kind(arg)) {
    case VALUE_REAL:
    case VALUE_BOOL:
      return RealToInt32(arg->val);
    case VALUE_INT32:
      return arg->v32;
    case VALUE_INT64:
      return LowWord(arg->v64);
    default:
      break;
  }
  if (ConvertsToNumber(arg)) {
    double d = ToNumber(arg);
    // Only converted values are tested: a text such as "12abc" passes the digit test and may still
    // not be a number. A plain number that is NaN has already gone through RealToInt32 above.
    if (std::isnan(d)) {
      if (RValue_Kind(arg) == VALUE_STRING) {
        VM_Error("%s argument %d unable to convert to integer from provided string (%s), result is nan",
                 CurrentName(), index + 1, RValue_GetText(arg));
      } else {
        VM_Error("%s argument %d unable to convert to integer, result is nan", CurrentName(), index + 1);
      }
      return 0;
    }
    return RealToInt32(d);
  }
  ReportType(arg, index, "Number (TBGI32)");
  return 0;
}

// Negative integers keep their bits, so -1 reads as 4294967295. A NaN from a conversion gives 0
// without a report, unlike in Arg_GetInt32Slow.
uint32_t Arg_GetUInt32(RValue* args, int index) {
  RValue* arg = &args[index];
  switch (RValue_Kind(arg)) {
    case VALUE_REAL:
    case VALUE_BOOL:
      return RealToUInt32(arg->val);
    case VALUE_INT32:
      return static_cast<uint32_t>(arg->v32);
    case VALUE_INT64:
      return static_cast<uint32_t>(static_cast<uint64_t>(arg->v64));
    default:
      break;
  }
  if (ConvertsToNumber(arg)) return RealToUInt32(ToNumber(arg));
  ReportType(arg, index, "Number (TBGU32)");
  return 0;
}

int64_t Arg_GetInt64(RValue* args, int index) {
  RValue* arg = &args[index];
  switch (RValue_Kind(arg)) {
    case VALUE_REAL:
    case VALUE_BOOL:
      return Real_Truncate<int64_t>(arg->val);
    case VALUE_INT32:
      return arg->v32;
    case VALUE_INT64:
      // Returned without passing through a double, so integers above 2^53 keep every digit.
      return arg->v64;
    default:
      break;
  }
  if (ConvertsToNumber(arg)) return Real_Truncate<int64_t>(ToNumber(arg));
  ReportType(arg, index, "Number");
  return 0;
}

// Numbers are cut to 32 bits and sign-extended, while a pointer keeps its full width. Bools,
// strings and objects are refused. The fallback is -1, which the number -1 also gives.
intptr_t Arg_GetPtrOrNumber(RValue* args, int index) {
  RValue* arg = &args[index];
  switch (RValue_Kind(arg)) {
    case VALUE_REAL:
      return RealToInt32(arg->val);
    case VALUE_INT32:
      return arg->v32;
    case VALUE_INT64:
      return LowWord(arg->v64);
    case VALUE_PTR:
      return reinterpret_cast<intptr_t>(arg->ptr);
    default:
      ReportType(arg, index, "Number or Pointer");
      return -1;
  }
}

// A string is handed out without a copy, so it must not be used after the argument changes.
// Undefined is refused here, although Arg_GetBool accepts it.
const char* Arg_GetString(RValue* args, int index) {
  RValue* arg = &args[index];
  switch (RValue_Kind(arg)) {
    case VALUE_STRING: {
      const char* text = RValue_GetText(arg);
      return text != nullptr ? text : "";
    }
    case VALUE_REAL:
    case VALUE_BOOL:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_OBJECT:
      return ScratchText(arg);
    default:
      ReportType(arg, index, "String (TBGS)");
      return "";
  }
}

/*
 * Converts texts and script values to C++ numbers, bools and addresses, names value kinds, and
 * unpacks interpreter stack slots into values. The plain parsers only return whether they
 * succeeded; the reporting variants add a failure flag and an optional error for callers that must
 * go on after bad text. The value conversions choose by kind and use the plain parsers for
 * strings. A kind they cannot convert raises VM_Error, followed by a zero or false result should
 * that call return. A string without text converts to zero or false with no error.
 */
#include "runner/Code/ValueConvert.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "host/os/Locale.h"
#include "runner/Code/CountedString.h"
#include "runner/Code/Error.h"
#include "runner/Code/RValue.h"
#include "runner/Code/RealTruncate.h"
#include "runner/Javascript/Javascript.h"

namespace {

// Compares like strcasecmp: byte by byte, letters folded by the process's classification.
bool EqualsIgnoringCase(const char* a, const char* b) {
  // Strings of different length stop at the shorter one's NUL, which differs from the other's
  // byte, so neither is read past its end. The unsigned casts are needed because tolower is
  // undefined for negative char values.
  for (;; ++a, ++b) {
    const int ca = std::tolower(static_cast<unsigned char>(*a));
    const int cb = std::tolower(static_cast<unsigned char>(*b));
    if (ca != cb) return false;
    if (ca == 0) return true;
  }
}

const char* TextOf(const RValue* v) { return v->pString != nullptr ? v->pString->text : nullptr; }

}  // namespace

// ---- parsing --------------------------------------------------------------------------

bool String_ParseReal(const char* text, double* out) {
  char* end = nullptr;
  *out = host::ParseDoubleC(text, &end);
  // Success means the parse moved at all, not that it reached the end of the text, so trailing
  // characters are not refused.
  return end != text;
}

bool String_ParseInt64(const char* text, int64_t* out) {
  char* end = nullptr;
  *out = host::ParseInt64C(text, &end, 10);
  return end != text;
}

// Parsed in 64 bits and then clamped: "3000000000" gives 2147483647.
bool String_ParseInt32(const char* text, int32_t* out) {
  char* end = nullptr;
  const long long n = host::ParseInt64C(text, &end, 10);
  // Saturate like a 32-bit strtol instead of wrapping.
  *out = n > INT32_MAX ? INT32_MAX : (n < INT32_MIN ? INT32_MIN : static_cast<int32_t>(n));
  return end != text;
}

// A number is tried first, then the two words in either case: "0.5" is false, "0.6" and "TRUE" are
// true.
bool String_ParseBool(const char* text, bool* out) {
  double d = 0.0;
  if (String_ParseReal(text, &d)) {
    *out = d > 0.5;
    return true;
  }
  if (EqualsIgnoringCase(text, "true")) {
    *out = true;
    return true;
  }
  *out = false;
  // The word "false" and unknown text both leave out as false; only the return value tells them
  // apart.
  return EqualsIgnoringCase(text, "false");
}

// Reads hexadecimal, so "10" gives 16. There is no failure result: the caller gets an address and
// nothing else.
intptr_t String_ParsePtr(const char* text) {
  if (text == nullptr) return 0;
  return static_cast<intptr_t>(host::ParseInt64C(text, nullptr, 16));
}

// The flag is only ever set, never cleared, so the caller must start it as false. Null text gives
// 0 and does not count as a failure. The same holds for the two variants below.
double String_ParseRealOrReport(const char* text, bool report, bool* failed) {
  double d = 0.0;
  if (text == nullptr) return 0.0;
  if (!String_ParseReal(text, &d)) {
    *failed = true;
    if (report) VM_Error("unable to convert string \"%s\" to float", text);
  }
  return d;
}

bool String_ParseBoolOrReport(const char* text, bool report, bool* failed) {
  bool b = false;
  if (text == nullptr) return false;
  if (!String_ParseBool(text, &b)) {
    *failed = true;
    if (report) VM_Error("unable to convert string \"%s\" to bool", text);
  }
  return b;
}

int64_t String_ParseInt64OrReport(const char* text, bool report, bool* failed) {
  int64_t n = 0;
  if (text == nullptr) return 0;
  if (!String_ParseInt64(text, &n)) {
    *failed = true;
    if (report) VM_Error("unable to convert string \"%s\" to int64", text);
  }
  return n;
}

// ---- conversions ----------------------------------------------------------------------

bool RValue_ToBool(const RValue* v) {
  switch (RValue_Kind(v)) {
    case VALUE_REAL:
    case VALUE_BOOL:
      // The same threshold as for parsed text, so a real and its textual form agree.
      return v->val > 0.5;
    case VALUE_STRING: {
      const char* text = TextOf(v);
      bool b = false;
      if (text == nullptr) return false;
      if (!String_ParseBool(text, &b)) {
        VM_Error("unable to convert string \"%s\" to bool", text);
        return false;
      }
      return b;
    }
    case VALUE_ARRAY:
      VM_Error("bool argument is array");
      return false;
    case VALUE_PTR:
      VM_Error("bool argument is ptr");
      return false;
    // Undefined is quietly false here, whereas the numeric and pointer conversions raise an error
    // for it.
    case VALUE_UNDEFINED:
      return false;
    case VALUE_INT32:
      // Negative integers are false, in line with the threshold for reals.
      return v->v32 > 0;
    case VALUE_INT64:
      return v->v64 > 0;
    case VALUE_UNSET:
      VM_Error("bool argument is unset");
      return false;
    default:
      VM_Error("bool argument incorrect type %d", static_cast<int>(RValue_Kind(v)));
      return false;
  }
}

int32_t RValue_ToInt32(const RValue* v) {
  switch (RValue_Kind(v)) {
    case VALUE_REAL:
    case VALUE_BOOL:
      return Real_Truncate<int32_t>(v->val);
    case VALUE_STRING: {
      const char* text = TextOf(v);
      int32_t n = 0;
      if (text == nullptr) return 0;
      // No early return: after an error the result is whatever the parser stored in n.
      if (!String_ParseInt32(text, &n)) VM_Error("unable to convert string \"%s\" to integer", text);
      return n;
    }
    case VALUE_ARRAY:
      VM_Error("I32 argument is array");
      return 0;
    case VALUE_PTR:
      // Keeps only the low 32 bits of the address.
      return static_cast<int32_t>(reinterpret_cast<intptr_t>(v->ptr));
    case VALUE_UNDEFINED:
      VM_Error("I32 argument is undefined");
      return 0;
    case VALUE_INT32:
      return v->v32;
    case VALUE_INT64:
      // Wraps where text saturates: the int64 4294967301 gives 5, but the string "4294967301"
      // gives 2147483647.
      return static_cast<int32_t>(v->v64);
    case VALUE_UNSET:
      VM_Error("I32 argument is unset");
      return 0;
    default:
      VM_Error("I32 argument incorrect type %d", static_cast<int>(RValue_Kind(v)));
      return 0;
  }
}

int64_t RValue_ToInt64(const RValue* v) {
  switch (RValue_Kind(v)) {
    case VALUE_REAL:
    case VALUE_BOOL:
      return Real_Truncate<int64_t>(v->val);
    case VALUE_STRING: {
      const char* text = TextOf(v);
      int64_t n = 0;
      if (text == nullptr) return 0;
      if (!String_ParseInt64(text, &n)) VM_Error("unable to convert string \"%s\" to int64", text);
      return n;
    }
    case VALUE_ARRAY:
      VM_Error("INT64 argument is array");
      return 0;
    case VALUE_PTR:
      // Widened through intptr_t, so the whole address is kept, unlike in the 32-bit conversion.
      return static_cast<int64_t>(reinterpret_cast<intptr_t>(v->ptr));
    case VALUE_UNDEFINED:
      VM_Error("I64 argument is undefined");
      return 0;
    case VALUE_INT32:
      return v->v32;
    case VALUE_INT64:
      return v->v64;
    case VALUE_UNSET:
      VM_Error("I64 argument is unset");
      return 0;
    default:
      VM_Error("I64 argument incorrect type %d", static_cast<int>(RValue_Kind(v)));
      return 0;
  }
}

double RValue_ToReal(const RValue* v) {
  switch (RValue_Kind(v)) {
    case VALUE_REAL:
    case VALUE_BOOL:
      return v->val;
    case VALUE_STRING: {
      const char* text = TextOf(v);
      double d = 0.0;
      if (text == nullptr) return 0.0;
      if (!String_ParseReal(text, &d)) {
        VM_Error("unable to convert string \"%s\" to number", text);
        return 0.0;
      }
      return d;
    }
    case VALUE_ARRAY:
      VM_Error("REAL argument is array");
      return 0.0;
    case VALUE_PTR:
      return static_cast<double>(reinterpret_cast<intptr_t>(v->ptr));
    case VALUE_UNDEFINED:
      VM_Error("REAL argument is undefined");
      return 0.0;
    case VALUE_INT32:
      return v->v32;
    case VALUE_INT64:
      // A double holds integers exactly only up to 2 to the 53rd: 9007199254740993 becomes
      // 9007199254740992.
      return static_cast<double>(v->v64);
    case VALUE_UNSET:
      VM_Error("REAL argument is unset");
      return 0.0;
    default:
      VM_Error("REAL argument incorrect type %d", static_cast<int>(RValue_Kind(v)));
      return 0.0;
  }
}

intptr_t RValue_ToPtr(const RValue* v) {
  switch (RValue_Kind(v)) {
    case VALUE_REAL:
    case VALUE_BOOL:
      return static_cast<intptr_t>(Real_Truncate<int64_t>(v->val));
    case VALUE_STRING:
      // Strings are read as hexadecimal here and raise no error, while the integer conversions
      // read decimal: "10" is 16 as an address but 10 as an int64.
      return String_ParsePtr(TextOf(v));
    case VALUE_ARRAY:
      VM_Error("PTR argument is array");
      return 0;
    case VALUE_PTR:
    // This is the one conversion that accepts an object. It reads ptr for it, so ptr and pObject
    // must share storage.
    case VALUE_OBJECT:
      return reinterpret_cast<intptr_t>(v->ptr);
    case VALUE_UNDEFINED:
      VM_Error("PTR argument is undefined");
      return 0;
    case VALUE_INT32:
      return v->v32;
    case VALUE_INT64:
      return static_cast<intptr_t>(v->v64);
    case VALUE_UNSET:
      VM_Error("PTR argument is unset");
      return 0;
    default:
      VM_Error("PTR argument incorrect type %d", static_cast<int>(RValue_Kind(v)));
      return 0;
  }
}

const char* RValue_KindName(const RValue* v) {
  // Indexed by the kind number, so the order must follow the kind constants.
  static const char* const names[] = {"number", "string", "array",  "ptr",  "vec3",     "undefined", "object",  "int32",
                                      "vec4",   "vec44",  "int64",  "accessor", "null", "bool",      "iterator"};
  const uint32_t kind = RValue_Kind(v);
  // Tested before the table, which knows only the kind and cannot tell a function from another
  // object.
  if (kind == VALUE_OBJECT && v->pObject != nullptr && JS_IsFunctionObject(v->pObject))
    return "method";
  if (kind < sizeof(names) / sizeof(names[0])) return names[kind];
  return "unknown";
}

// ---- interpreter stack slots --------------------------------------------------------------

const uint8_t* RValue_FromTypedSlot(RValue* v, int slotType, const uint8_t* slot) {
  // Each case returns the address just past the bytes it used, so a caller can step from slot to
  // slot. Types 0 to 3 all become reals, whatever their stored width.
  switch (slotType) {
    case 0: {
      double d;
      // Copied bytewise because a slot need not be aligned for the type it holds.
      std::memcpy(&d, slot, 8);
      v->val = d;
      v->kind = VALUE_REAL;
      return slot + 8;
    }
    case 1: {
      float f;
      std::memcpy(&f, slot, 4);
      v->val = f;
      v->kind = VALUE_REAL;
      return slot + 4;
    }
    case 2: {
      int32_t i;
      std::memcpy(&i, slot, 4);
      v->val = i;
      v->kind = VALUE_REAL;
      return slot + 4;
    }
    case 3: {
      int64_t i;
      std::memcpy(&i, slot, 8);
      v->val = static_cast<double>(i);
      v->kind = VALUE_REAL;
      return slot + 8;
    }
    case 4: {
      int32_t i;
      std::memcpy(&i, slot, 4);
      // A bool keeps its value as a double in val, where the conversions and comparisons look for
      // it.
      v->val = i;
      v->kind = VALUE_BOOL;
      return slot + 4;
    }
    case 5:
      // A plain byte copy, kind included. No reference is taken, so v shares whatever the slot's
      // value points to.
      std::memcpy(static_cast<void*>(v), slot, sizeof(RValue));
      return slot + sizeof(RValue);
    case 6: {
      // A string record pointer, full width here; no reference is taken.
      CountedString* record;
      std::memcpy(&record, slot, sizeof record);
      v->pString = record;
      v->kind = VALUE_STRING;
      return slot + sizeof record;
    }
    // Undefined has no stored bytes, so the slot address comes back unchanged.
    case 9:
      v->v64 = 0;
      v->kind = VALUE_UNDEFINED;
      return slot;
    // For other types v is left untouched, so it then still holds what the caller put there.
    default:
      return slot;
  }
}

// Abstract and strict equality, the relational comparison and the value tests of the model.
#include <cmath>
#include <cstring>

#include "runner/Code/Error.h"
#include "runner/Code/ValueConvert.h"
#include "runner/Javascript/C_UTF16String.h"
#include "runner/Javascript/JS_Object.h"

namespace {

// Compares script values by loose equality, strict equality, less-than and identity, and holds the
// truth and kind checks used around them. JS_AbstractEquals recurses between EqualsDepth and
// ConvertAndRepeat, converting one side per round until the kinds match or no rule applies.
// JS_Compare first turns both sides into primitives and then compares text or numbers. These two
// can run script through object conversion, so they return a status and write the answer to
// result, while the other tests return a bool.
const char* TextOf(const RValue* v) {
  const char* text = RValue_GetText(v);
  return text != nullptr ? text : "";
}

// Meant for the kinds NumberLike accepts: the default branch reads val, the field used for reals
// and bools, without checking the kind.
double NumberOf(const RValue* v) {
  switch (RValue_Kind(v)) {
    case VALUE_INT32: return v->v32;
    case VALUE_INT64: return static_cast<double>(v->v64);
    default: return v->val;
  }
}

void SetResult(RValue* result, bool equal) { RValue_SetReal(result, equal ? 1.0 : 0.0); }

// One of the sides converted: status of the conversion and the converted value in `out`.
enum Side { kLeft, kRight };

int32_t EqualsDepth(RValue* result, const RValue* x, const RValue* y, int depth);

int32_t ConvertAndRepeat(RValue* result, const RValue* x, const RValue* y, Side side, bool toPrimitive, int depth) {
  RValue converted;
  RValue_InitUnset(&converted);
  const RValue* source = side == kLeft ? x : y;
  // Hint -1 states no preference, so JS_Object_DefaultValue tries valueOf first, except on a Date.
  const int32_t status = toPrimitive ? F_JS_ToPrimitive(&converted, source, -1) : JS_ToNumber(&converted, source);
  // The exception is already on its way, so no second error is thrown over it; a plain failure
  // below gets its own TypeError.
  if (status == JS_EXCEPTION) {
    RValue_Free(&converted);
    return JS_EXCEPTION;
  }
  if (status != JS_DONE) {
    RValue_Free(&converted);
    static const char* const kTexts[2][2] = {
        {"Failed to convert left-hand-side of == to a number.", "Failed to convert right-hand-side of == to a number."},
        {"Failed to convert left-hand-side of == to a primitive.", "Failed to convert right-hand-side of == to a primitive."}};
    JS_ThrowTypeError(kTexts[toPrimitive ? 1 : 0][side == kLeft ? 0 : 1]);
    return JS_FAILED;
  }
  // The converted value takes the place of its source, so left and right stay in order and a later
  // failure names the correct side. It is freed only after the recursion, which still reads it.
  const int32_t answer = side == kLeft ? EqualsDepth(result, &converted, y, depth + 1)
                                       : EqualsDepth(result, x, &converted, depth + 1);
  RValue_Free(&converted);
  return answer;
}

int32_t EqualsDepth(RValue* result, const RValue* x, const RValue* y, int depth) {
  const uint32_t kx = RValue_Kind(x);
  const uint32_t ky = RValue_Kind(y);
  // Equal kinds need no conversion, so a recursion whose sides meet ends here. For true == "1" the
  // rounds are 1 == "1", then 1 == 1, which gives 1.
  if (kx == ky) {
    switch (kx) {
      case VALUE_UNDEFINED:
      case VALUE_NULL: SetResult(result, true); break;
      case VALUE_REAL:
      case VALUE_BOOL: SetResult(result, x->val == y->val); break;  // NaN is unequal, +0 equals -0
      case VALUE_STRING: SetResult(result, std::strcmp(TextOf(x), TextOf(y)) == 0); break;
      case VALUE_OBJECT: SetResult(result, x->pObject == y->pObject); break;
      default: SetResult(result, false); break;
    }
    return JS_DONE;
  }
  // A primitive never converts to an object, so one round of each step is all there is.
  if (depth > 4) {
    SetResult(result, false);
    return JS_DONE;
  }
  // null and undefined equal each other and nothing else: for null == 0 no rule below applies and
  // the answer is 0.
  if ((kx == VALUE_UNDEFINED && ky == VALUE_NULL) || (kx == VALUE_NULL && ky == VALUE_UNDEFINED)) {
    SetResult(result, true);
    return JS_DONE;
  }
  if (kx == VALUE_REAL && ky == VALUE_STRING) return ConvertAndRepeat(result, x, y, kRight, false, depth);
  if (kx == VALUE_STRING && ky == VALUE_REAL) return ConvertAndRepeat(result, x, y, kLeft, false, depth);
  if (kx == VALUE_BOOL) return ConvertAndRepeat(result, x, y, kLeft, false, depth);
  if (ky == VALUE_BOOL) return ConvertAndRepeat(result, x, y, kRight, false, depth);
  if ((kx == VALUE_REAL || kx == VALUE_STRING) && ky == VALUE_OBJECT) {
    return ConvertAndRepeat(result, x, y, kRight, true, depth);
  }
  if (kx == VALUE_OBJECT && (ky == VALUE_REAL || ky == VALUE_STRING)) {
    return ConvertAndRepeat(result, x, y, kLeft, true, depth);
  }
  SetResult(result, false);
  return JS_DONE;
}

bool NumberLike(uint32_t kind) {
  return kind == VALUE_REAL || kind == VALUE_INT32 || kind == VALUE_INT64 || kind == VALUE_BOOL;
}

}  // namespace

int32_t JS_AbstractEquals(RValue* result, const RValue* x, const RValue* y) { return EqualsDepth(result, x, y, 0); }

bool JS_StrictEquals(const RValue* x, const RValue* y) {
  const uint32_t kx = RValue_Kind(x);
  const uint32_t ky = RValue_Kind(y);
  // Numeric kinds are compared by value across storage types, so an int32 3 equals a real 3.0.
  if (NumberLike(kx)) {
    if (!NumberLike(ky)) return false;
    const double a = NumberOf(x);
    const double b = NumberOf(y);
    return a == b;  // NaN on either side is unequal
  }
  if (kx != ky) return false;
  switch (kx) {
    case VALUE_STRING: return std::strcmp(TextOf(x), TextOf(y)) == 0;
    case VALUE_UNDEFINED:
    case VALUE_NULL: return true;
    case VALUE_OBJECT: return x->pObject == y->pObject;
    default: return false;
  }
}

// Computes x < y as 1 or 0, or undefined when a side is NaN. leftFirst only sets which operand is
// converted first, which script can notice through valueOf or toString; x stays the left side of
// the test either way.
int32_t JS_Compare(RValue* result, const RValue* x, const RValue* y, bool leftFirst) {
  RValue_SetReal(result, 0.0);
  RValue px;
  RValue py;
  RValue_InitUnset(&px);
  RValue_InitUnset(&py);
  int32_t status;
  if (leftFirst) {
    status = F_JS_ToPrimitive(&px, x, -1);
    if (status == JS_DONE) status = F_JS_ToPrimitive(&py, y, -1);
  } else {
    status = F_JS_ToPrimitive(&py, y, -1);
    if (status == JS_DONE) status = F_JS_ToPrimitive(&px, x, -1);
  }
  // Both locals began unset, so both can be freed even when the second conversion was never tried.
  // Only JS_FAILED needs a new error, since JS_EXCEPTION reports one already thrown.
  if (status != JS_DONE) {
    RValue_Free(&px);
    RValue_Free(&py);
    if (status == JS_FAILED) JS_ThrowTypeError("Comparison failed to convert left argument to primitive value.");
    return status;
  }
  if (RValue_Kind(&px) == VALUE_STRING && RValue_Kind(&py) == VALUE_STRING) {
    const char* a = TextOf(&px);
    const char* b = TextOf(&py);
    const size_t la = std::strlen(a);
    const size_t lb = std::strlen(b);
    bool less;
    // When b is a prefix of a, or the same text, a is not less: "abc" against "ab" gives 0. The
    // next test handles the reverse, where "ab" against "abc" gives 1.
    if (std::strncmp(a, b, lb) == 0 && la >= lb) {
      less = false;
    } else if (std::strncmp(a, b, la) == 0) {
      less = true;
    } else {
      less = false;
      // Neither text is a prefix of the other here, so the first differing character decides:
      // "abd" against "abc" stops at d and c and gives 0.
      for (;;) {
        const uint32_t ca = Utf8Cursor_Next(&a);
        const uint32_t cb = Utf8Cursor_Next(&b);
        if (ca != cb) {
          less = ca < cb;
          break;
        }
        if (ca == 0) break;
      }
    }
    RValue_SetReal(result, less ? 1.0 : 0.0);
  } else {
    RValue nx;
    RValue ny;
    RValue_InitUnset(&nx);
    RValue_InitUnset(&ny);
    nx.kind = VALUE_REAL;
    ny.kind = VALUE_REAL;
    JS_ToNumber(&nx, &px);
    JS_ToNumber(&ny, &py);
    const double a = RValue_Kind(&nx) == VALUE_REAL ? nx.val : std::nan("");
    const double b = RValue_Kind(&ny) == VALUE_REAL ? ny.val : std::nan("");
    RValue_Free(&nx);
    RValue_Free(&ny);
    // NaN has no order, so the answer is undefined rather than 0, and a caller can tell it from an
    // ordinary "not less".
    if (std::isnan(a) || std::isnan(b)) {
      RValue_SetUndefined(result);
    } else {
      RValue_SetReal(result, a < b ? 1.0 : 0.0);
    }
  }
  RValue_Free(&px);
  RValue_Free(&py);
  return JS_DONE;
}

// ---- predicates ------------------------------------------------------------------------------

bool JS_IsCallable(const RValue* value) {
  const uint32_t kind = RValue_Kind(value);
  switch (kind) {
    case VALUE_REAL:
    case VALUE_STRING:
    case VALUE_UNDEFINED:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_NULL:
    case VALUE_BOOL:
    case VALUE_UNSET: return false;
    case VALUE_OBJECT: return value->pObject != nullptr && value->pObject->objectKind == OBJECT_KIND_FUNCTION;
    default: VM_Error("unhandled type for JS_IsCallable %d", static_cast<int>(kind)); return false;
  }
}

bool JS_IsFunctionObject(TBObjectBase* object) { return object != nullptr && object->objectKind == OBJECT_KIND_FUNCTION; }

bool JS_ToBoolean(const RValue* value) {
  const uint32_t kind = RValue_Kind(value);
  switch (kind) {
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64: {
      const double d = NumberOf(value);
      return d != 0.0 && !std::isnan(d);
    }
    case VALUE_UNDEFINED:
    case VALUE_NULL: return false;
    case VALUE_STRING: return TextOf(value)[0] != '\0';
    case VALUE_BOOL: return value->val != 0.0;
    // An object is true whatever it wraps, even a Boolean object holding false.
    case VALUE_OBJECT: return true;
    default: VM_Error("unhandled type (%d) for JS_ToBoolean", static_cast<int>(kind)); return false;
  }
}

bool JS_IsDataValue(const RValue* value) { return RValue_Kind(value) != VALUE_UNSET && !JS_IsAccessorValue(value); }

bool JS_IsUnset(const RValue* value) { return RValue_Kind(value) == VALUE_UNSET; }

bool JS_ValuesIdentical(const RValue* a, const RValue* b) {
  const uint32_t ka = RValue_Kind(a);
  // Kinds must match exactly, so an int32 1 and a real 1.0 differ here though JS_StrictEquals
  // treats them as equal.
  if (ka != RValue_Kind(b) || ka > VALUE_BOOL) return false;
  switch (ka) {
    case VALUE_REAL:
    case VALUE_BOOL:
    case VALUE_INT32:
    case VALUE_INT64: {
      // The 8-byte payloads read as doubles, as they are stored.
      return a->val == b->val;
    }
    case VALUE_STRING: return std::strcmp(TextOf(a), TextOf(b)) == 0;
    case VALUE_UNDEFINED:
    case VALUE_NULL: return true;
    case VALUE_OBJECT: return a->pObject == b->pObject;
    default: return false;
  }
}

bool JS_IsNotFinite(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  // An exponent field of all ones marks both infinities and NaN; 1.0 has 0x3FF there and counts as
  // finite.
  return ((bits >> 52) & 0x7FF) == 0x7FF;
}

bool JS_IsNonNegative(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  // Looks at the sign bit alone, so -0.0 counts as negative although it equals 0.
  return (bits >> 63) == 0;
}

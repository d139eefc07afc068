#include "runner/Function/Function_Array.h"

#include <algorithm>
#include <cmath>

#include "runner/Code/Arguments.h"
#include "runner/Code/CountedArray.h"
#include "runner/Code/Error.h"
#include "runner/Code/ErrorState.h"
#include "runner/Code/Function.h"
#include "runner/Code/GC.h"
#include "runner/Code/RValue.h"
#include "runner/Code/ValueCompare.h"
#include "runner/Code/ValueConvert.h"
#include "runner/Function/Function_Math.h"

namespace {

// The literal's element stores go into a new array, not into the object being written: the
// collector sees no write target while they run. Both halves act only while the collector is on.
void PushNoWriteTarget() {
  if (GC_IsEnabled()) GC_PushWriteTarget(nullptr);
}
void PopWriteTarget() {
  if (GC_IsEnabled()) GC_PopWriteTarget();
}

}  // namespace

ArrayLiteralWriteTargetFn ArrayLiteral_PushNoWriteTarget = &PushNoWriteTarget;
ArrayLiteralWriteTargetFn ArrayLiteral_PopWriteTarget = &PopWriteTarget;

namespace {

// Packs row and column the way compiled code does: 32-bit arithmetic that wraps.
int32_t PackIndex(int32_t row, int32_t column) {
  return static_cast<int32_t>(static_cast<uint32_t>(row) * static_cast<uint32_t>(ARRAY_INDEX_STRIDE) +
                              static_cast<uint32_t>(column));
}

void RecordBounds(const CountedArray* array, int32_t row, int32_t column) {
  ArrayBoundsFailure.pending = true;
  ArrayBoundsFailure.row = row;
  ArrayBoundsFailure.column = column;
  ArrayBoundsFailure.rowCount = array != nullptr ? array->rowCount : 0;
  ArrayBoundsFailure.rowLength =
      (array != nullptr && row >= 0 && row < array->rowCount) ? array->rows[row].length : -1;
}

// The element at a packed index, or null after filling the bounds record.
RValue* ElementForRead(const RValue* array, int32_t index) {
  const int32_t row = ArrayIndex_Row(index);
  const int32_t column = ArrayIndex_Column(index);
  CountedArray* a = array->pArray;
  if (a != nullptr && row >= 0 && row < a->rowCount && column >= 0 && column < a->rows[row].length)
    return &a->rows[row].items[column];
  RecordBounds(a, row, column);
  return nullptr;
}

enum class ArrayStore {
  kStored,
  kOutOfRange,  // a negative row or column; the bounds record is filled
  kNoMemory,    // the memory manager refused the growth and has reported it
};

// Writes a copy of src into the array's own storage, growing it; no copy-on-write, so every value
// sharing the array sees the change.
ArrayStore StoreDirect(RValue* array, const RValue* src, int32_t index) {
  const int32_t row = ArrayIndex_Row(index);
  const int32_t column = ArrayIndex_Column(index);
  CountedArray* a = array->pArray;
  if (row < 0 || column < 0) {
    RecordBounds(a, row, column);
    return ArrayStore::kOutOfRange;
  }
  // Copy first: the source may be an element of this array, which growth can move.
  RValue copy;
  RValue_CopyConstruct(&copy, src);
  if (row >= a->rowCount && !CountedArray_GrowRows(a, row + 1)) {
    RValue_Free(&copy);
    return ArrayStore::kNoMemory;
  }
  ArrayRow* r = &a->rows[row];
  if (column >= r->length && !CountedArray_GrowRow(r, column + 1)) {
    RValue_Free(&copy);
    return ArrayStore::kNoMemory;
  }
  RValue* element = &r->items[column];
  RValue_Free(element);
  *element = copy;
  return ArrayStore::kStored;
}

// StoreDirect into an array the caller did not just make: the values sharing it may belong to
// objects of any generation, none of them the write target.
ArrayStore StoreShared(RValue* array, const RValue* src, int32_t index) {
  const ArrayStore stored = StoreDirect(array, src, index);
  if (stored != ArrayStore::kStored) return stored;
  // The stored copy, not src: src may be an element of this array that the growth just moved.
  GC_SharedArrayStoreBarrier(&array->pArray->rows[ArrayIndex_Row(index)].items[ArrayIndex_Column(index)]);
  return stored;
}

void BoundsError(const char* prefix) {
  VM_Error("%s :: variable Index [%d,%d] out of range [%d,%d]", prefix, ArrayBoundsFailure.row,
           ArrayBoundsFailure.column, ArrayBoundsFailure.rowCount, ArrayBoundsFailure.rowLength);
}

// The shared checks of the set rows; false after the error.
bool CheckSetArguments(int argc, int expected, RValue* args, const char* name) {
  if (argc != expected) {
    VM_Error("%s :: takes %d arguments", name, expected);
    return false;
  }
  if (args[0].kind != VALUE_ARRAY) {
    VM_Error("%s :: argument 0 is not an array", name);
    return false;
  }
  if (args[0].pArray == nullptr) {
    VM_Error("%s :: takes %d arguments", name, expected);
    return false;
  }
  return true;
}

enum class SetMode { kPlain, kPre, kPost };

void ArraySet(RValue* result, RValue* args, int32_t index, const RValue* value, SetMode mode,
              const char* boundsPrefix) {
  if (mode == SetMode::kPost) {
    // The old element is read first, so a write past the end is refused.
    RValue* old = ElementForRead(&args[0], index);
    if (old == nullptr) {
      BoundsError(boundsPrefix);
      return;
    }
    RValue_Assign(result, old);
  }
  const ArrayStore stored = StoreShared(&args[0], value, index);
  if (stored == ArrayStore::kOutOfRange) BoundsError(boundsPrefix);
  if (stored != ArrayStore::kStored) return;
  if (mode == SetMode::kPre) RValue_Assign(result, value);
}

void KindTest(RValue* result, RValue* args, uint32_t kind) { RValue_SetReal(result, args[0].kind == kind ? 1.0 : 0.0); }

// Reads the argument as a number with runtime errors held back; both error flags are restored.
double QuietReal(RValue* args) {
  const bool suppressed = g_ErrorState.suppressed;
  const bool pending = g_ErrorState.pending;
  g_ErrorState.suppressed = true;
  double x = Arg_GetReal(args, 0);
  g_ErrorState.suppressed = suppressed;
  g_ErrorState.pending = pending;
  return x;
}

}  // namespace

// ---- type tests and conversions -------------------------------------------------------

KW_BUILTIN(F_is_bool) { KindTest(result, args, VALUE_BOOL); }
KW_BUILTIN(F_is_real) { KindTest(result, args, VALUE_REAL); }
KW_BUILTIN(F_is_string) { KindTest(result, args, VALUE_STRING); }
KW_BUILTIN(F_is_array) { KindTest(result, args, VALUE_ARRAY); }
KW_BUILTIN(F_is_undefined) { KindTest(result, args, VALUE_UNDEFINED); }
KW_BUILTIN(F_is_int32) { KindTest(result, args, VALUE_INT32); }
KW_BUILTIN(F_is_int64) { KindTest(result, args, VALUE_INT64); }
KW_BUILTIN(F_is_ptr) { KindTest(result, args, VALUE_PTR); }
KW_BUILTIN(F_is_vec3) { KindTest(result, args, VALUE_VEC3); }
KW_BUILTIN(F_is_vec4) { KindTest(result, args, VALUE_VEC4); }
KW_BUILTIN(F_is_matrix) { KindTest(result, args, VALUE_VEC44); }

KW_BUILTIN(F_is_nan) { RValue_SetReal(result, std::isnan(QuietReal(args)) ? 1.0 : 0.0); }
KW_BUILTIN(F_is_infinity) { RValue_SetReal(result, std::isinf(QuietReal(args)) ? 1.0 : 0.0); }

KW_BUILTIN(F_typeof) { RValue_SetString(result, RValue_KindName(&args[0])); }

KW_BUILTIN(F_real) {
  double x = RValue_Kind(&args[0]) == VALUE_REAL ? args[0].val : RValue_ToReal(&args[0]);
  RValue_SetReal(result, x);
}

KW_BUILTIN(F_bool) { RValue_SetBool(result, RValue_ToBool(&args[0])); }
KW_BUILTIN(F_int64) { RValue_SetInt64(result, RValue_ToInt64(&args[0])); }
KW_BUILTIN(F_ptr) { RValue_SetPtr(result, reinterpret_cast<void*>(RValue_ToPtr(&args[0]))); }

// ---- lengths --------------------------------------------------------------------------

KW_BUILTIN(F_array_length_1d) {
  const CountedArray* a = args[0].kind == VALUE_ARRAY ? args[0].pArray : nullptr;
  RValue_SetReal(result, a != nullptr && a->rowCount > 0 ? a->rows[0].length : 0);
}

KW_BUILTIN(F_array_height_2d) {
  const CountedArray* a = argc == 1 && args[0].kind == VALUE_ARRAY ? args[0].pArray : nullptr;
  RValue_SetReal(result, a != nullptr ? a->rowCount : 0);
}

KW_BUILTIN(F_array_length_2d) {
  // Without the row argument there is no row to measure.
  if (argc < 2) {
    RValue_SetReal(result, 0.0);
    return;
  }
  const CountedArray* a = args[0].kind == VALUE_ARRAY ? args[0].pArray : nullptr;
  int32_t row = Arg_GetInt32(args, 1);
  RValue_SetReal(result, a != nullptr && row >= 0 && row < a->rowCount ? a->rows[row].length : 0);
}

// ---- get and set ----------------------------------------------------------------------

KW_BUILTIN(F_array_get) {
  if (argc < 2) {
    VM_Error("array_get :: takes 2 arguments");
    return;
  }
  if (args[0].kind != VALUE_ARRAY) {
    VM_Error("array_get :: argument 0 is not an array");
    return;
  }
  if (args[0].pArray == nullptr) {
    VM_Error("array_get :: takes 2 arguments");
    return;
  }
  RValue* element = ElementForRead(&args[0], Arg_GetInt32(args, 1));
  if (element == nullptr) {
    VM_Error("array_get :: Index [%d,%d] out of range [%d,%d]", ArrayBoundsFailure.row, ArrayBoundsFailure.column,
             ArrayBoundsFailure.rowCount, ArrayBoundsFailure.rowLength);
    return;
  }
  RValue_Assign(result, element);
}

KW_BUILTIN(F_array_set) {
  if (!CheckSetArguments(argc, 3, args, "array_set")) return;
  ArraySet(result, args, Arg_GetInt32(args, 1), &args[2], SetMode::kPlain, "array_set");
}

KW_BUILTIN(F_array_set_pre) {
  if (!CheckSetArguments(argc, 3, args, "array_set")) return;
  ArraySet(result, args, Arg_GetInt32(args, 1), &args[2], SetMode::kPre, "array_set_pre");
}

KW_BUILTIN(F_array_set_post) {
  // The value to write must exist before anything is read.
  if (argc < 3) {
    VM_Error("array_set_post :: takes 3 arguments");
    return;
  }
  if (RValue_Kind(&args[0]) != VALUE_ARRAY) {
    VM_Error("trying to index a variable which is not an array");
    return;
  }
  ArraySet(result, args, Arg_GetInt32(args, 1), &args[2], SetMode::kPost, "array_set_post");
}

KW_BUILTIN(F_array_get_2D) {
  if (argc != 3) {
    VM_Error("array_get_2D :: takes 3 arguments");
    return;
  }
  if (args[0].kind != VALUE_ARRAY) {
    VM_Error("array_get_2D :: argument 0 is not an array");
    return;
  }
  if (args[0].pArray == nullptr) {
    VM_Error("array_get_2D :: takes 3 arguments");
    return;
  }
  int32_t index = PackIndex(Arg_GetInt32(args, 1), Arg_GetInt32(args, 2));
  RValue* element = ElementForRead(&args[0], index);
  if (element == nullptr) {
    BoundsError("array_get_2d");
    return;
  }
  RValue_Assign(result, element);
}

KW_BUILTIN(F_array_set_2D) {
  if (!CheckSetArguments(argc, 4, args, "array_set_2d")) return;
  int32_t index = PackIndex(Arg_GetInt32(args, 1), Arg_GetInt32(args, 2));
  ArraySet(result, args, index, &args[3], SetMode::kPlain, "array_set_2d");
}

KW_BUILTIN(F_array_set_2D_pre) {
  if (!CheckSetArguments(argc, 4, args, "array_set_2d")) return;
  int32_t index = PackIndex(Arg_GetInt32(args, 1), Arg_GetInt32(args, 2));
  ArraySet(result, args, index, &args[3], SetMode::kPre, "array_set_2d_pre");
}

KW_BUILTIN(F_array_set_2D_post) {
  if (!CheckSetArguments(argc, 4, args, "array_set_2d")) return;
  int32_t index = PackIndex(Arg_GetInt32(args, 1), Arg_GetInt32(args, 2));
  ArraySet(result, args, index, &args[3], SetMode::kPost, "array_set_2d_post");
}

// ---- whole arrays ---------------------------------------------------------------------

KW_BUILTIN(F_array_equals) {
  if (argc != 2) {
    VM_Error("array_equals :: takes 2 arguments");
    return;
  }
  if (RValue_Kind(&args[0]) != VALUE_ARRAY) {
    VM_Error("array_equals :: argument 0 is not an array");
    return;
  }
  if (RValue_Kind(&args[1]) != VALUE_ARRAY) {
    VM_Error("array_equals :: argument 1 is not an array");
    return;
  }
  // An array value without storage counts as an array of no rows.
  const CountedArray* a = args[0].pArray;
  const CountedArray* b = args[1].pArray;
  const int32_t rowsA = a != nullptr ? a->rowCount : 0;
  const int32_t rowsB = b != nullptr ? b->rowCount : 0;
  bool equal = rowsA == rowsB;
  for (int32_t r = 0; equal && r < rowsA; ++r) {
    const ArrayRow& ra = a->rows[r];
    const ArrayRow& rb = b->rows[r];
    if (ra.length != rb.length) {
      equal = false;
      break;
    }
    for (int32_t i = 0; i < ra.length; ++i) {
      if (RValue_Compare(&ra.items[i], &rb.items[i], Math_Epsilon, false) != 0) {
        equal = false;
        break;
      }
    }
  }
  RValue_SetBool(result, equal);
}

KW_BUILTIN(F_array_create) {
  RValue_SetNewArray(result);
  if (argc < 1) return;
  int32_t size = Arg_GetInt32(args, 0);
  if (size <= 0) return;
  if (argc >= 2) {
    // Highest index first, so the row grows once.
    for (int32_t i = size - 1; i >= 0; --i) {
      if (StoreDirect(result, &args[1], i) == ArrayStore::kNoMemory) return;
    }
  } else {
    RValue zero;
    zero.val = 0.0;
    zero.flags = 0;
    zero.kind = VALUE_REAL;
    StoreDirect(result, &zero, size - 1);
  }
}

KW_BUILTIN(F_array_copy) {
  if (argc != 5) {
    VM_Error("array_copy :: takes 5 arguments");
    return;
  }
  if (RValue_Kind(&args[0]) != VALUE_ARRAY) {
    VM_Error("array_copy :: argument 0 is not an array");
    return;
  }
  if (RValue_Kind(&args[2]) != VALUE_ARRAY) {
    VM_Error("array_copy :: argument 2 is not an array");
    return;
  }
  const int64_t destIndex = Arg_GetInt32(args, 1);
  const int64_t srcIndex = Arg_GetInt32(args, 3);
  const int32_t length = Arg_GetInt32(args, 4);
  // Without storage a destination has nowhere to write in place, and a source holds nothing.
  if (args[0].pArray == nullptr || args[2].pArray == nullptr) return;
  // Only source indexes that can hold an element are visited: a huge length over a short source would
  // otherwise spin through billions of misses. Nothing is written while the source misses, so the span
  // worked out once stays right even when the source is the destination.
  const int64_t sourceEnd = static_cast<int64_t>(args[2].pArray->rowCount) * ARRAY_INDEX_STRIDE;
  const int64_t last = std::min<int64_t>(static_cast<int64_t>(length) - 1, sourceEnd - 1 - srcIndex);
  for (int64_t k = last; k >= std::max<int64_t>(0, -srcIndex); --k) {
    const int64_t from = srcIndex + k;
    const int64_t to = destIndex + k;
    RValue* element = from <= INT32_MAX ? RValue_ArrayElementOrNull(&args[2], static_cast<int32_t>(from)) : nullptr;
    if (element == nullptr) {
      // A miss past the end of its row (or of the row table) is followed by misses down to the
      // last element there: step over them at once, so sparse rows cost one visit each.
      const CountedArray* source = args[2].pArray;
      const int64_t row = from / ARRAY_INDEX_STRIDE;
      const int64_t rowEnd = row < source->rowCount ? source->rows[row].length : 0;
      const int64_t next = row < source->rowCount ? row * ARRAY_INDEX_STRIDE + rowEnd - 1
                                                  : static_cast<int64_t>(source->rowCount) * ARRAY_INDEX_STRIDE - 1;
      if (next < from) k = next - srcIndex + 1;
      continue;
    }
    if (to < 0 || to > INT32_MAX) continue;
    if (StoreShared(&args[0], element, static_cast<int32_t>(to)) == ArrayStore::kNoMemory) return;
  }
}

// ---- array literal --------------------------------------------------------------------

KW_BUILTIN(F_NewXYLArray) {
  RValue_SetNewArray(result);
  ArrayLiteral_PushNoWriteTarget();
  for (int i = 0; i < argc; ++i) {
    if (StoreDirect(result, &args[i], i) == ArrayStore::kNoMemory) break;
  }
  ArrayLiteral_PopWriteTarget();
}

namespace {

const BuiltinRow kLiteralRows[] = {
    {"@@NewXYLArray@@", F_NewXYLArray, 0},
};

}  // namespace

void ArrayLiteral_RegisterBuiltin() {
  RegisterBuiltinRows(kLiteralRows);
}

void RValue_InitFromArray(RValue* value, const RValue* source) {
  if (RValue_Kind(source) == VALUE_ARRAY && source->pArray != nullptr) {
    RValue_CopyConstruct(value, source);
    return;
  }
  RValue_InitUnset(value);
}

RValue* Native_array_get(RValue* result, RValue* array, int32_t index) {
  if (RValue_Kind(array) != VALUE_ARRAY || array->pArray == nullptr) {
    RValue_SetUndefined(result);
    return result;
  }
  RValue* element = ElementForRead(array, index);
  if (element == nullptr) {
    VM_Error("array_get :: Index [%d,%d] out of range [%d,%d]", ArrayBoundsFailure.row, ArrayBoundsFailure.column,
             ArrayBoundsFailure.rowCount, ArrayBoundsFailure.rowLength);
    return result;
  }
  RValue_Assign(result, element);
  return result;
}

void Native_array_set(RValue* array, int32_t index, const RValue* value) {
  if (array->kind != VALUE_ARRAY) {
    VM_Error("array_set :: argument 0 is not an array");
    return;
  }
  if (array->pArray == nullptr) {
    VM_Error("array_set :: takes 3 arguments");
    return;
  }
  if (StoreShared(array, value, index) == ArrayStore::kOutOfRange) BoundsError("array_set");
}

#include "runner/Code/RValue.h"

#include <cstring>

#include "runner/Code/CountedArray.h"
#include "runner/Code/CountedString.h"
#include "runner/Code/Error.h"
#include "runner/Code/GC.h"
#include "runner/Code/RValueCopy.h"
#include "runner/Platform/MemoryManager.h"

ArrayBoundsFailureRecord ArrayBoundsFailure = {false, 0, 0, 0, -1};

// ---- release and copy ---------------------------------------------------------------

void RValue_FreeSlow(RValue* v) {
  switch (RValue_Kind(v)) {
    case VALUE_STRING:
      CountedString_Release(v->pString);
      v->pString = nullptr;
      break;
    case VALUE_ARRAY:
      if (v->pArray != nullptr && CountedArray_Release(v->pArray, v)) v->pArray = nullptr;
      break;
    case VALUE_PTR:
      if ((v->flags & RVALUE_FLAG_OWNED) != 0 && v->pOwned != nullptr) {
        delete v->pOwned;
        v->ptr = nullptr;
      }
      break;
    default:
      break;
  }
}

void RValue_TakeRef(const RValue* src) {
  switch (RValue_Kind(src)) {
    case VALUE_STRING:
      if (src->pString != nullptr) CountedString_AddRef(src->pString);
      break;
    case VALUE_ARRAY:
      if (src->pArray != nullptr) CountedArray_AddRef(src->pArray);
      break;
    default:
      break;
  }
}

void RValue_CopyIntoPreRef(RValue* dest, const RValue* snapshot, const RValue* ownerCandidate) {
  dest->kind = snapshot->kind;
  dest->flags = snapshot->flags & ~RVALUE_FLAG_OWNED;
  switch (RValue_Kind(snapshot)) {
    case VALUE_REAL:
    case VALUE_INT64:
    case VALUE_BOOL:
    case VALUE_STRING:
    case VALUE_PTR:
    case VALUE_ITERATOR:  // a for-in loop's enumerator pointer, whole
      dest->v64 = snapshot->v64;
      break;
    case VALUE_ARRAY:
      dest->pArray = snapshot->pArray;
      if (dest->pArray != nullptr) {
        if (dest->pArray->owner == nullptr) dest->pArray->owner = const_cast<RValue*>(ownerCandidate);
        GC_ArrayValueWriteBarrier();
      }
      break;
    case VALUE_INT32:
      dest->v64 = 0;
      dest->v32 = snapshot->v32;
      break;
    case VALUE_OBJECT:
      dest->pObject = snapshot->pObject;
      if (dest->pObject != nullptr) GC_ValueWriteBarrier(dest->pObject);
      break;
    default:
      dest->v64 = 0;  // kinds without payload
      break;
  }
}

void RValue_CopyInto(RValue* dest, const RValue* src) {
  RValue_TakeRef(src);
  RValue_CopyIntoPreRef(dest, src, src);
}

void RValue_CopyConstructSlow(RValue* dest, const RValue* src) { RValue_CopyInto(dest, src); }

namespace {

// The source of a copy owns its array when it had none; true when the source is the owner.
bool ClaimArrayForSource(const RValue* snapshot, const RValue* src) {
  if (RValue_Kind(snapshot) != VALUE_ARRAY || snapshot->pArray == nullptr) return false;
  if (snapshot->pArray->owner == nullptr) snapshot->pArray->owner = const_cast<RValue*>(src);
  return snapshot->pArray->owner == src;
}

// The owner a copy may give its array once the destination has let go of what it held. A source
// let go of with it (a = a[0]) is gone: another value may soon stand at its address and would take
// the array for its own, writing in place while others share it. It is gone when it owned the
// array and the owner was cleared, or when the release freed the row it stood in (an element
// sharing the array that another element of the same row owned).
const RValue* OwnerAfterRelease(const RValue* snapshot, const RValue* src, bool sourceOwned, bool sourceFreed) {
  return sourceFreed || (sourceOwned && snapshot->pArray->owner == nullptr) ? nullptr : src;
}

// Releases the value; true when that freed the item at `watched`.
bool FreeWatching(RValue* v, const RValue* watched) {
  if (RValue_Kind(v) != VALUE_ARRAY) {
    RValue_Free(v);
    return false;
  }
  CountedArray_ReleaseWatch watch(watched);
  RValue_Free(v);
  return watch.Freed();
}

}  // namespace

void RValue_AssignSlow(RValue* dest, const RValue* src) {
  if (dest == src) return;
  // The source may live inside what dest releases: read it whole and hold its reference first.
  const RValue snapshot = *src;
  RValue_TakeRef(&snapshot);
  const bool sourceOwned = ClaimArrayForSource(&snapshot, src);
  bool sourceFreed = false;
  if (RValue_Kind(&snapshot) == VALUE_ARRAY) {
    sourceFreed = FreeWatching(dest, src);
  } else {
    RValue_Free(dest);
  }
  RValue_CopyIntoPreRef(dest, &snapshot, OwnerAfterRelease(&snapshot, src, sourceOwned, sourceFreed));
}

void RValue_SetPtr(RValue* v, void* p) {
  RValue_Free(v);
  v->ptr = p;
  v->flags = 0;
  v->kind = VALUE_PTR;
}

void RValue_SetOwnedPtr(RValue* v, RValueOwned* p) {
  RValue_Free(v);
  v->pOwned = p;
  v->flags = RVALUE_FLAG_OWNED;
  v->kind = VALUE_PTR;
}

void RValue_SetObject(RValue* v, TBObjectBase* object) {
  RValue_Free(v);
  v->pObject = object;
  v->flags = 0;
  v->kind = VALUE_OBJECT;
  if (object != nullptr) GC_ValueWriteBarrier(object);
}

// ---- strings --------------------------------------------------------------------------

void RValue_CreateString(RValue* v, const char* text) {
  int32_t length = 0;
  char* copy = String_DuplicateWithLength(text, &length);
  v->pString = CountedString_Create(copy, length);
  v->kind = VALUE_STRING;
}

void RValue_SetString(RValue* v, const char* text) {
  // Copy first: the text may belong to the string being released.
  int32_t length = 0;
  char* copy = String_DuplicateWithLength(text, &length);
  RValue_Free(v);
  v->flags = 0;
  v->pString = CountedString_Create(copy, length);
  v->kind = VALUE_STRING;
}

void RValue_SetStringTakeText(RValue* v, char* trackedText, int32_t length) {
  RValue_Free(v);
  v->flags = 0;
  v->pString = CountedString_Create(trackedText, trackedText == nullptr ? 0 : length);
  v->kind = VALUE_STRING;
}

void RValue_SetCountedString(RValue* v, CountedString* record) {
  if (record != nullptr) CountedString_AddRef(record);
  RValue_Free(v);
  v->flags = 0;
  v->pString = record != nullptr ? record : CountedString_Create(nullptr, 0);
  v->kind = VALUE_STRING;
}

const char* RValue_GetText(const RValue* v) {
  if (RValue_Kind(v) != VALUE_STRING || v->pString == nullptr) return nullptr;
  return v->pString->text;
}

// ---- arrays ---------------------------------------------------------------------------

void RValue_SetNewArray(RValue* v) {
  RValue_Free(v);
  v->flags = 0;
  v->kind = VALUE_ARRAY;
  v->pArray = CountedArray_Create(v);
}

// Gives v an array it may write: created when missing, copied when shared and not owned by v.
static CountedArray* PrepareArrayForWrite(RValue* v) {
  if (RValue_Kind(v) != VALUE_ARRAY || v->pArray == nullptr) {
    RValue_SetNewArray(v);
  } else if (v->pArray->owner != v && v->pArray->refCount != 1) {
    v->pArray = CountedArray_Duplicate(v->pArray, v);
  }
  return v->pArray;
}

// Null when the memory manager refused the growth (it has reported it).
static RValue* GrowToElement(CountedArray* array, int32_t row, int32_t column) {
  if (row >= array->rowCount && !CountedArray_GrowRows(array, row + 1)) return nullptr;
  ArrayRow* r = &array->rows[row];
  if (column >= r->length && !CountedArray_GrowRow(r, column + 1)) return nullptr;
  return &r->items[column];
}

RValue* RValue_ArrayElementForWrite(RValue* v, int32_t index) {
  const int32_t row = ArrayIndex_Row(index);
  const int32_t column = ArrayIndex_Column(index);
  CountedArray* array = PrepareArrayForWrite(v);
  if (row < 0 || column < 0) return nullptr;
  return GrowToElement(array, row, column);
}

RValue* RValue_ArrayElementRef(RValue* v, int32_t index) {
  return RValue_ArrayElementRefAt(v, ArrayIndex_Row(index), ArrayIndex_Column(index));
}

RValue* RValue_ArrayElementRefAt(RValue* v, int32_t row, int32_t column) {
  if (RValue_Kind(v) != VALUE_ARRAY || v->pArray == nullptr) {
    VM_Error("trying to index variable that is not an array");
    return v;
  }
  CountedArray* array = v->pArray;
  if (array->owner == nullptr) array->owner = v;
  if (row < 0 || row >= array->rowCount) {
    VM_Error("first index out of bounds request %d maximum size is %d", row, array->rowCount);
    return nullptr;
  }
  const ArrayRow& r = array->rows[row];
  if (column < 0 || column >= r.length) {
    VM_Error("second index out of bounds request %d,%d maximum size is %d", row, column, r.length);
    return nullptr;
  }
  return &r.items[column];
}

RValue* RValue_ArrayElementOrNull(RValue* v, int32_t index) {
  const uint32_t kind = RValue_Kind(v);
  if (kind == VALUE_UNSET) {
    VM_Error("ARRAY argument is unset");
    return nullptr;
  }
  if (kind != VALUE_ARRAY || v->pArray == nullptr) return nullptr;
  const int32_t row = ArrayIndex_Row(index);
  const int32_t column = ArrayIndex_Column(index);
  CountedArray* array = v->pArray;
  if (row < 0 || row >= array->rowCount) return nullptr;
  const ArrayRow& r = array->rows[row];
  if (column < 0 || column >= r.length) return nullptr;
  return &r.items[column];
}

static void SetBoundsFailure(const CountedArray* array, int32_t row, int32_t column) {
  ArrayBoundsFailure.pending = true;
  ArrayBoundsFailure.row = row;
  ArrayBoundsFailure.column = column;
  ArrayBoundsFailure.rowCount = array != nullptr ? array->rowCount : 0;
  ArrayBoundsFailure.rowLength =
      (array != nullptr && row >= 0 && row < array->rowCount) ? array->rows[row].length : -1;
}

bool RValue_GetIndexed(RValue* dest, RValue* src, int32_t index) {
  if (RValue_Kind(src) == VALUE_ARRAY && src->pArray != nullptr) {
    CountedArray* array = src->pArray;
    if (array->owner == nullptr) array->owner = src;
    if (index == ARRAY_INDEX_NONE) {
      RValue_Assign(dest, src);
      return true;
    }
    const int32_t row = ArrayIndex_Row(index);
    const int32_t column = ArrayIndex_Column(index);
    if (row >= 0 && row < array->rowCount && column >= 0 && column < array->rows[row].length) {
      RValue_Assign(dest, &array->rows[row].items[column]);
      return true;
    }
    SetBoundsFailure(array, row, column);
    RValue_SetReal(dest, 0.0);
    return false;
  }
  if (RValue_Kind(src) == VALUE_ARRAY && index != ARRAY_INDEX_NONE) {
    // An array value without record has no elements.
    SetBoundsFailure(nullptr, ArrayIndex_Row(index), ArrayIndex_Column(index));
    RValue_SetReal(dest, 0.0);
    return false;
  }
  if (index != ARRAY_INDEX_NONE && RValue_Kind(src) != VALUE_ARRAY)
    VM_Error("trying to index a variable which is not an array");
  RValue_Assign(dest, src);
  return true;
}

void RValue_ArraySetElement(RValue* dest, const RValue* src, int32_t index) {
  const int32_t row = ArrayIndex_Row(index);
  const int32_t column = ArrayIndex_Column(index);
  // Hold the source first: it may be an element of this very array, which growth can move. The
  // held copy owns no pointer: releasing it unused must leave the source's object alone.
  RValue snapshot = *src;
  snapshot.flags &= ~RVALUE_FLAG_OWNED;
  RValue_TakeRef(&snapshot);
  CountedArray* array = PrepareArrayForWrite(dest);
  if (row < 0 || column < 0) {
    SetBoundsFailure(array, row, column);
    RValue_Free(&snapshot);
    return;
  }
  // A source that was the destination itself holds its private copy now (a[i] = a with a's array
  // shared): the array stored is no longer the source's, so the source must not become its owner.
  const bool sourceHolds = RValue_Kind(src) == VALUE_ARRAY && src->pArray == snapshot.pArray;
  // Claimed before the growth: a source in the moving row keeps its ownership as it moves.
  const bool sourceOwned = sourceHolds && ClaimArrayForSource(&snapshot, src);
  RValue* element = GrowToElement(array, row, column);
  if (element == nullptr) {
    RValue_Free(&snapshot);
    return;
  }
  const bool sourceFreed = FreeWatching(element, src);
  element->v64 = 0;
  element->flags = 0;
  element->kind = VALUE_UNDEFINED;
  RValue_CopyIntoPreRef(element, &snapshot,
                        sourceHolds ? OwnerAfterRelease(&snapshot, src, sourceOwned, sourceFreed) : nullptr);
  // The owner wrote into an array other values share: their holders, which the write target does
  // not stand for, may be older than it.
  if (array->refCount.load(std::memory_order_relaxed) > 1) GC_SharedArrayStoreBarrier(element);
}

void RValue_SetIndexed(RValue* dest, const RValue* src, int32_t index) {
  if (index == ARRAY_INDEX_NONE) {
    RValue_Assign(dest, src);
    return;
  }
  RValue_ArraySetElement(dest, src, index);
}

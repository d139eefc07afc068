#include "runner/Code/CountedArray.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "runner/Code/DebugHandles.h"
#include "runner/Code/RValue.h"
#include "runner/Code/RefCount.h"
#include "runner/Code/RValueCopy.h"
#include "runner/Platform/MemoryManager.h"

CountedArray* CountedArray_Create(RValue* owner) {
  void* storage = MemoryManager_Alloc(sizeof(CountedArray), __FILE__, __LINE__, true);
  return new (storage) CountedArray{1, nullptr, owner, 0};
}

void CountedArray_AddRef(CountedArray* array) { RefCount_Add(array->refCount); }

namespace {

// Arrays whose last reference went while another array was being freed: the outermost free
// takes them in turn, so a deep nest costs a loop instead of a stack frame per level.
thread_local bool t_Freeing = false;
thread_local std::vector<CountedArray*> t_PendingFree;

// The item a CountedArray_ReleaseWatch looks out for, and whether a free took it.
thread_local const RValue* t_WatchedValue = nullptr;
thread_local bool t_WatchedValueFreed = false;

// Releases every item, then the rows and the record.
void FreeRecord(CountedArray* array) {
  for (int32_t r = 0; r < array->rowCount; ++r) {
    ArrayRow& row = array->rows[r];
    for (int32_t i = 0; i < row.length; ++i) {
      RValue_Free(&row.items[i]);
      row.items[i].v64 = 0;
      row.items[i].flags = 0;
      row.items[i].kind = VALUE_UNDEFINED;
    }
    const auto watched = reinterpret_cast<uintptr_t>(t_WatchedValue);
    const auto items = reinterpret_cast<uintptr_t>(row.items);
    if (watched >= items && watched < items + sizeof(RValue) * static_cast<size_t>(row.length))
      t_WatchedValueFreed = true;
    if (row.items != nullptr) MemoryManager_Free(row.items);
  }
  if (array->rows != nullptr) MemoryManager_Free(array->rows);
  MemoryManager_Free(array);
}

void FreeArray(CountedArray* array) {
  // A debugger handle must not outlive the array.
  DebugHandle_NoteFreed(array);
  if (t_Freeing) {
    t_PendingFree.push_back(array);
    return;
  }
  t_Freeing = true;
  FreeRecord(array);
  while (!t_PendingFree.empty()) {
    CountedArray* next = t_PendingFree.back();
    t_PendingFree.pop_back();
    FreeRecord(next);
  }
  t_Freeing = false;
}

}  // namespace

bool CountedArray_GrowRows(CountedArray* array, int32_t rowCount) {
  if (rowCount <= array->rowCount) return true;
  const size_t oldBytes = sizeof(ArrayRow) * static_cast<size_t>(array->rowCount);
  const size_t newBytes = sizeof(ArrayRow) * static_cast<size_t>(rowCount);
  auto* rows = static_cast<ArrayRow*>(MemoryManager_Realloc(array->rows, newBytes, __FILE__, __LINE__));
  // Refused and already reported; the old table is intact.
  if (rows == nullptr) return false;
  std::memset(reinterpret_cast<char*>(rows) + oldBytes, 0, newBytes - oldBytes);
  array->rows = rows;
  array->rowCount = rowCount;
  return true;
}

bool CountedArray_GrowRow(ArrayRow* row, int32_t length) {
  if (length <= row->length) return true;
  const size_t oldBytes = sizeof(RValue) * static_cast<size_t>(row->length);
  const size_t newBytes = sizeof(RValue) * static_cast<size_t>(length);
  // "Array Set Value": new elements read as the number 0 (all-zero bytes).
  RValue* items = CountedArray_ReallocValues(row->items, row->length, static_cast<size_t>(length));
  if (items == nullptr) return false;
  std::memset(reinterpret_cast<char*>(items) + oldBytes, 0, newBytes - oldBytes);
  row->items = items;
  row->length = length;
  return true;
}

void CountedArray_NoteValuesMoved(RValue* values, int32_t count, uintptr_t before) {
  if (before == 0 || before == reinterpret_cast<uintptr_t>(values)) return;
  // A block moved up inside its own storage is walked from the top: an owner already moved to
  // its new address could otherwise match the old address of a later value sharing the array.
  const bool up = reinterpret_cast<uintptr_t>(values) > before;
  for (int32_t k = 0; k < count; ++k) {
    const int32_t i = up ? count - 1 - k : k;
    RValue& value = values[i];
    if (RValue_Kind(&value) == VALUE_ARRAY && value.pArray != nullptr &&
        reinterpret_cast<uintptr_t>(value.pArray->owner) == before + sizeof(RValue) * static_cast<size_t>(i))
      value.pArray->owner = &value;
  }
}

RValue* CountedArray_ReallocValues(RValue* values, int32_t kept, size_t capacity) {
  const auto before = reinterpret_cast<uintptr_t>(values);
  auto* moved = static_cast<RValue*>(MemoryManager_Realloc(values, capacity * sizeof(RValue), __FILE__, __LINE__));
  if (moved != nullptr) CountedArray_NoteValuesMoved(moved, kept, before);
  return moved;
}

void CountedArray_MoveValue(RValue* to, RValue* from) {
  std::memcpy(static_cast<void*>(to), from, sizeof(RValue));
  CountedArray_NoteValuesMoved(to, 1, reinterpret_cast<uintptr_t>(from));
}

void CountedArray_SwapValues(RValue* a, RValue* b) {
  if (a == b) return;
  RValue held;
  CountedArray_MoveValue(&held, a);
  CountedArray_MoveValue(a, b);
  CountedArray_MoveValue(b, &held);
}

CountedArray* CountedArray_Duplicate(CountedArray* array, RValue* newOwner) {
  auto* copy = CountedArray_Create(newOwner);
  if (array->rowCount > 0) {
    copy->rows = static_cast<ArrayRow*>(
        MemoryManager_Alloc(sizeof(ArrayRow) * static_cast<size_t>(array->rowCount), __FILE__, __LINE__, true));
    copy->rowCount = array->rowCount;
    for (int32_t r = 0; r < array->rowCount; ++r) {
      const ArrayRow& from = array->rows[r];
      ArrayRow& to = copy->rows[r];
      if (from.length <= 0) continue;
      to.items = static_cast<RValue*>(
          MemoryManager_Alloc(sizeof(RValue) * static_cast<size_t>(from.length), __FILE__, __LINE__, true));
      to.length = from.length;
      for (int32_t i = 0; i < from.length; ++i) RValue_CopyInto(&to.items[i], &from.items[i]);
    }
  }
  // The holder lets go of the original as a release would: an item of the original that holds it
  // (the array inside itself) may have made that holder its owner just above, while it copied.
  // The other holders keep it alive, unless another thread let go of it meanwhile.
  CountedArray_Release(array, newOwner);
  return copy;
}

CountedArray_ReleaseWatch::CountedArray_ReleaseWatch(const RValue* value)
    : outerValue_(t_WatchedValue), outerFreed_(t_WatchedValueFreed) {
  t_WatchedValue = value;
  t_WatchedValueFreed = false;
}

CountedArray_ReleaseWatch::~CountedArray_ReleaseWatch() {
  t_WatchedValue = outerValue_;
  t_WatchedValueFreed = outerFreed_;
}

bool CountedArray_ReleaseWatch::Freed() const { return t_WatchedValueFreed; }

bool CountedArray_Release(CountedArray* array, const RValue* holder) {
  if (array->owner == holder) array->owner = nullptr;
  if (!RefCount_Drop(array->refCount)) return false;
  FreeArray(array);
  return true;
}

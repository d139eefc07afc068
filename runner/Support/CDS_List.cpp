/*
 * Keeps a ds_list's values in one counted array whose first count slots are live, and publishes
 * lists by index through the registry's slot table. Add, Insert and Set make room through GrowTo,
 * which may move the array, so a pointer from ItemAt holds just until the next growth. Insert and
 * Delete shift raw value bytes and report the move to the counted-array code. Clear destroys
 * nested containers through DS_CascadeRelease, and the clearing flag keeps a list that contains
 * itself from being entered twice.
 */
#include "runner/Support/CDS_List.h"

#include <algorithm>
#include <cstring>

#include "runner/Base/Random.h"
#include "runner/Code/CountedArray.h"
#include "runner/Code/Error.h"
#include "runner/Code/RValue.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Support/DS_Registry.h"

namespace {

// Overwrites without releasing, so the slot must own nothing by now: its value was freed, or its
// bytes were moved elsewhere.
void SetZero(RValue* v) {
  v->v64 = 0;
  v->flags = 0;
  v->kind = VALUE_REAL;
}

}  // namespace

CDS_List::~CDS_List() {
  Clear();
  if (items != nullptr) MemFree(items);
  items = nullptr;
  capacity = 0;
}

void CDS_List::GrowTo(int64_t newCapacity) {
  if (newCapacity > DS_MAX_ELEMENTS) {
    VM_Error("DS_LIST size is too large (%lld)\n", static_cast<long long>(newCapacity));
    // Should VM_Error return, the capacity is capped here; Add and Insert then test count against
    // it again and drop the value if no slot is free.
    newCapacity = DS_MAX_ELEMENTS;
  }
  items = CountedArray_ReallocValues(items, capacity, static_cast<size_t>(newCapacity));
  capacity = static_cast<int32_t>(newCapacity);
}

void CDS_List::Add(const RValue* value) {
  // Grows by an eighth but at least 16: an empty list gets 16 slots, a full one of 400 gets 450.
  // The sum is 64-bit so that it cannot overflow before GrowTo checks it.
  if (count >= capacity) GrowTo(int64_t{count} + std::max<int32_t>(16, capacity / 8));
  if (count >= capacity) return;
  RValue_Assign(&items[count], value);
  ++count;
}

void CDS_List::Insert(int32_t position, const RValue* value) {
  if (position < 0 || position > count) return;
  if (count >= capacity) GrowTo(int64_t{count} + 16);
  if (count >= capacity) return;
  std::memmove(static_cast<void*>(&items[position + 1]), &items[position],
               sizeof(RValue) * static_cast<size_t>(count - position));
  CountedArray_NoteValuesMoved(&items[position + 1], count - position, reinterpret_cast<uintptr_t>(&items[position]));
  // Constructed, not assigned: the slot still holds the bytes of the value that moved up, and an
  // assignment would treat that value as its own to replace.
  RValue_CopyConstruct(&items[position], value);
  ++count;
}

void CDS_List::Set(int32_t position, const RValue* value, RValue* oldValue) {
  if (position < 0) {
    VM_Error("DS_LIST index is negative (%d)\n", position);
    return;
  }
  if (position >= DS_MAX_ELEMENTS) {
    VM_Error("DS_LIST index is too large (%d)\n", position);
    return;
  }
  // Position 20 in an empty list makes count 21, and the array then grows to 37 slots.
  if (position >= count) count = position + 1;
  if (count >= capacity) GrowTo(int64_t{count} + 16);
  RValue* item = &items[position];
  // The old value must be handed out before the next line overwrites it.
  if (oldValue != nullptr) RValue_Assign(oldValue, item);
  RValue_Assign(item, value);
}

void CDS_List::Replace(int32_t position, const RValue* value) {
  if (position < 0 || position >= count) return;
  RValue_Assign(&items[position], value);
}

void CDS_List::Delete(int32_t position) {
  if (position < 0 || position >= count) return;
  RValue_Free(&items[position]);
  std::memmove(static_cast<void*>(&items[position]), &items[position + 1],
               sizeof(RValue) * static_cast<size_t>(count - position - 1));
  CountedArray_NoteValuesMoved(&items[position], count - position - 1,
                               reinterpret_cast<uintptr_t>(&items[position + 1]));
  // After the shift the last slot duplicates the one below it. With count 4 and position 1, two
  // values move down and slot 3 is zeroed, so that no value has two owners.
  SetZero(&items[count - 1]);
  --count;
}

int32_t CDS_List::FindIndex(const RValue* value) const {
  for (int32_t i = 0; i < count; ++i) {
    if (DsCompare(&items[i], value) == 0) return i;
  }
  return -1;
}

RValue* CDS_List::ItemAt(int32_t position) const {
  if (position < 0 || position >= count) return nullptr;
  return &items[position];
}

void CDS_List::Clear() {
  if (clearing) return;
  DsLockGuard lock;
  clearing = true;
  for (int32_t i = 0; i < count; ++i) DS_CascadeRelease(&items[i]);
  count = 0;
  clearing = false;
}

void CDS_List::CopyFrom(const CDS_List* source) {
  if (source == this) return;
  if (source == nullptr) {
    Clear();
    return;
  }
  // Slots past the source's capacity leave the list: release them so nothing they hold leaks.
  for (int32_t i = source->capacity; i < capacity; ++i) {
    RValue_Free(&items[i]);
    SetZero(&items[i]);
  }
  if (source->capacity > capacity) {
    items = CountedArray_ReallocValues(items, capacity, static_cast<size_t>(source->capacity));
  }
  count = source->count;
  capacity = source->capacity;
  // The whole capacity is copied, not just the live part, so the slots past count match the source
  // too.
  for (int32_t i = 0; i < capacity; ++i) RValue_Assign(&items[i], &source->items[i]);
}

void CDS_List::Sort(bool ascending) {
  for (int32_t i = 1; i < count; ++i) {
    for (int32_t j = i; j >= 1; --j) {
      const int c = DsCompare(&items[j - 1], &items[j]);
      // Descending also swaps on equality, so equal elements come out in reverse of their earlier
      // order.
      const bool swap = ascending ? c > 0 : c <= 0;
      if (!swap) break;
      CountedArray_SwapValues(&items[j - 1], &items[j]);
    }
  }
}

void CDS_List::Shuffle() {
  if (count <= 0) return;
  // Eight random swaps per element, so 5 elements take 40; the product is 64-bit to hold large
  // counts.
  const int64_t rounds = int64_t{8} * count;
  for (int64_t r = 0; r < rounds; ++r) {
    const int32_t a = Random_IntBelow(count);
    const int32_t b = Random_IntBelow(count);
    CountedArray_SwapValues(&items[a], &items[b]);
  }
}

void CDS_List::VisitValues(void (*visit)(RValue* value, void* context), void* context) {
  for (int32_t i = 0; i < count; ++i) visit(&items[i], context);
}

void CDS_List::AdoptItems(RValue* newItems, int32_t newCount) {
  Clear();
  if (items != nullptr) {
    // Clear dealt with the live elements; this pass covers the slots up to capacity before their
    // memory goes.
    for (int32_t i = 0; i < capacity; ++i) RValue_Free(&items[i]);
    MemFree(items);
  }
  items = newItems;
  count = newCount;
  capacity = newCount;
}

// ---- entry points -------------------------------------------------------------------------

int32_t DsList_Create() {
  const int32_t index = DsList_AllocIndex();
  DS_SetSlot(DS_KIND_LIST, index, new CDS_List);
  return index;
}

CDS_List* DsList_Get(int32_t index) {
  CDS_List* list = DsList_Lookup(index);
  if (list == nullptr) DS_ReportBadIndex();
  return list;
}

void DsList_AddInt64(int32_t listIndex, int64_t value) {
  CDS_List* list = DsList_Get(listIndex);
  if (list == nullptr) return;
  RValue v;
  v.v64 = value;
  v.flags = 0;
  v.kind = VALUE_INT64;
  list->Add(&v);
}

void DsList_AddMapMarked(int32_t listIndex, int32_t mapIndex) {
  CDS_List* list = DsList_Get(listIndex);
  if (list == nullptr) return;
  RValue v;
  v.val = mapIndex;
  v.flags = 0;
  v.kind = VALUE_REAL;
  list->Add(&v);
  if (list->count > 0) list->items[list->count - 1].kind |= VALUE_MARK_DS_MAP;
}

void DsList_ClearByIndex(int32_t listIndex) {
  CDS_List* list = DsList_Get(listIndex);
  if (list != nullptr) list->Clear();
}

bool DsList_DestroyIndex(int32_t index) {
  int32_t count = 0;
  DS_GetTable(DS_KIND_LIST, &count);
  if (index < 0 || index >= count) return false;
  CDS_List* list = DsList_Lookup(index);
  if (list == nullptr || list->clearing) return true;
  // The slot is emptied before the delete, so a cascade that comes back to this index finds no
  // list and does not delete it twice.
  DS_SetSlot(DS_KIND_LIST, index, nullptr);
  delete list;
  return true;
}

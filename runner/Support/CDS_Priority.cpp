/*
 * Keeps value and priority pairs in two parallel arrays, where the same index in both makes one
 * pair and the pairs stay unsorted. Adding appends at the end, while lookups and the search for an
 * extreme scan the live pairs through DsCompare. Removal fills the gap with the last pair, so an
 * index or slot pointer does not reliably name the same pair afterwards. Slots from the count up
 * to the capacity can still hold values, which is why release, copying and visiting run to the
 * capacity.
 */
#include "runner/Support/CDS_Priority.h"

#include "runner/Code/CountedArray.h"
#include "runner/Code/RValue.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Support/DS_Registry.h"

namespace {

void SetZero(RValue* v) {
  v->v64 = 0;
  v->flags = 0;
  v->kind = VALUE_REAL;
}

// Grows one of the two arrays to `capacity` slots; false, leaving it as it was, when refused.
bool GrowSlots(RValue** slots, int32_t* slotCapacity, int32_t capacity) {
  // Already large enough is a real case: if an earlier Add grew the values but was refused the
  // priorities, the retry only has to grow the second array.
  if (*slotCapacity >= capacity) return true;
  RValue* grown = CountedArray_ReallocValues(*slots, *slotCapacity, static_cast<size_t>(capacity));
  if (grown == nullptr) return false;
  *slots = grown;
  *slotCapacity = capacity;
  return true;
}

RValue* CopyArray(const RValue* source, int32_t capacity) {
  if (capacity <= 0) return nullptr;
  auto* copy = static_cast<RValue*>(MemAllocClear(sizeof(RValue) * static_cast<size_t>(capacity)));
  // Spare slots are copied as well, because the copy takes over the source's full capacity and
  // Clear later frees every slot below it.
  for (int32_t i = 0; i < capacity; ++i) RValue_CopyConstruct(&copy[i], &source[i]);
  return copy;
}

}  // namespace

CDS_Priority::~CDS_Priority() { Clear(); }

void CDS_Priority::Add(const RValue* value, const RValue* priority) {
  if (count >= valueCapacity || count >= priorityCapacity) {
    // Refused growth has been reported; nothing is added.
    const int32_t capacity = count + 16;
    if (!GrowSlots(&values, &valueCapacity, capacity) || !GrowSlots(&priorities, &priorityCapacity, capacity)) return;
  }
  RValue_Assign(&values[count], value);
  RValue_Assign(&priorities[count], priority);
  ++count;
}

int32_t CDS_Priority::FindValueIndex(const RValue* value) const {
  for (int32_t i = 0; i < count; ++i) {
    // Equal values may be stored more than once; the first match wins, so a change or deletion
    // touches one pair only.
    if (DsCompare(&values[i], value) == 0) return i;
  }
  return -1;
}

void CDS_Priority::ChangePriority(const RValue* value, const RValue* priority) {
  const int32_t i = FindValueIndex(value);
  if (i >= 0) RValue_Assign(&priorities[i], priority);
}

void CDS_Priority::DeleteValue(const RValue* value) {
  const int32_t i = FindValueIndex(value);
  if (i < 0) return;
  const int32_t last = count - 1;
  // The last pair overwrites the removed one. Its old slot keeps its contents beyond the count
  // until a later Add overwrites them or Clear releases them.
  if (i != last) {
    RValue_Assign(&values[i], &values[last]);
    RValue_Assign(&priorities[i], &priorities[last]);
  }
  --count;
}

int32_t CDS_Priority::BestIndex(int sign) const {
  if (count <= 0) return -1;
  int32_t best = 0;
  for (int32_t i = 1; i < count; ++i) {
    const int c = DsCompare(&priorities[i], &priorities[best]);
    // The strict comparison keeps the earliest pair on a tie: with priorities 5, 9, 9 and sign 1,
    // best goes from 0 to 1 and stays there.
    if ((sign > 0 && c > 0) || (sign < 0 && c < 0)) best = i;
  }
  return best;
}

void CDS_Priority::DeleteBest(int sign, RValue* result) {
  RValue_SetReal(result, 0.0);
  const int32_t best = BestIndex(sign);
  if (best < 0) return;
  RValue_Assign(result, &values[best]);
  RValue_Free(&values[best]);
  RValue_Free(&priorities[best]);
  const int32_t last = count - 1;
  if (best != last) {
    CountedArray_MoveValue(&values[best], &values[last]);
    CountedArray_MoveValue(&priorities[best], &priorities[last]);
  }
  // The last slot was freed or moved from above, so it is reset without another free; it must hold
  // a valid value for the next Add to assign over and for Clear to free.
  SetZero(&values[last]);
  SetZero(&priorities[last]);
  --count;
}

void CDS_Priority::DeleteMax(RValue* result) { DeleteBest(1, result); }
void CDS_Priority::DeleteMin(RValue* result) { DeleteBest(-1, result); }

RValue* CDS_Priority::FindMax() const {
  const int32_t best = BestIndex(1);
  return best < 0 ? nullptr : &values[best];
}

RValue* CDS_Priority::FindMin() const {
  const int32_t best = BestIndex(-1);
  return best < 0 ? nullptr : &values[best];
}

RValue* CDS_Priority::FindPriority(const RValue* value) const {
  const int32_t i = FindValueIndex(value);
  return i < 0 ? nullptr : &priorities[i];
}

void CDS_Priority::Clear() {
  count = 0;
  for (int32_t i = 0; i < valueCapacity; ++i) RValue_Free(&values[i]);
  for (int32_t i = 0; i < priorityCapacity; ++i) RValue_Free(&priorities[i]);
  if (values != nullptr) MemFree(values);
  if (priorities != nullptr) MemFree(priorities);
  values = nullptr;
  priorities = nullptr;
  valueCapacity = 0;
  priorityCapacity = 0;
}

void CDS_Priority::CopyFrom(const CDS_Priority* source) {
  // Without this test, Clear would empty the source before it is read.
  if (source == this) return;
  Clear();
  if (source == nullptr) return;
  values = CopyArray(source->values, source->valueCapacity);
  priorities = CopyArray(source->priorities, source->priorityCapacity);
  valueCapacity = source->valueCapacity;
  priorityCapacity = source->priorityCapacity;
  count = source->count;
}

void CDS_Priority::VisitValues(void (*visit)(RValue* value, void* context), void* context) {
  for (int32_t i = 0; i < valueCapacity; ++i) visit(&values[i], context);
  for (int32_t i = 0; i < priorityCapacity; ++i) visit(&priorities[i], context);
}

void CDS_Priority::AdoptItems(RValue* newValues, RValue* newPriorities, int32_t newCount) {
  Clear();
  values = newValues;
  priorities = newPriorities;
  count = newCount;
  // Adopted arrays have no spare room: after adopting 3 pairs, the next Add grows both to 19
  // slots.
  valueCapacity = newCount;
  priorityCapacity = newCount;
}

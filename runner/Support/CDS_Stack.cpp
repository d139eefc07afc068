#include "runner/Support/CDS_Stack.h"

#include "runner/Code/CountedArray.h"
#include "runner/Code/RValue.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Support/DS_Registry.h"

CDS_Stack::~CDS_Stack() { Clear(); }

void CDS_Stack::Push(const RValue* value) {
  if (count >= capacity) {
    RValue* grown = CountedArray_ReallocValues(items, capacity, static_cast<size_t>(count) + 16);
    if (grown == nullptr) return;  // refused and reported; the stack stays as it was
    items = grown;
    capacity = count + 16;
  }
  RValue_Assign(&items[count], value);
  ++count;
}

RValue* CDS_Stack::Pop() {
  if (count <= 0) return nullptr;
  --count;
  return &items[count];
}

RValue* CDS_Stack::Top() const { return count > 0 ? &items[count - 1] : nullptr; }

void CDS_Stack::Clear() {
  // Popped slots above the count still hold their values: release every slot, not just the live ones.
  for (int32_t i = 0; i < capacity; ++i) RValue_Free(&items[i]);
  if (items != nullptr) MemFree(items);
  items = nullptr;
  count = 0;
  capacity = 0;
}

void CDS_Stack::CopyFrom(const CDS_Stack* source) {
  if (source == this) return;
  Clear();
  if (source == nullptr || source->capacity == 0) return;
  items = static_cast<RValue*>(MemAllocClear(sizeof(RValue) * static_cast<size_t>(source->capacity)));
  capacity = source->capacity;
  count = source->count;
  for (int32_t i = 0; i < capacity; ++i) RValue_CopyConstruct(&items[i], &source->items[i]);
}

// Every slot, as for queues: a popped value stays in its slot (and goes into copies) until a push
// overwrites it, so what it names must stay alive with it.
void CDS_Stack::VisitValues(void (*visit)(RValue* value, void* context), void* context) {
  for (int32_t i = 0; i < capacity; ++i) visit(&items[i], context);
}

void CDS_Stack::AdoptItems(RValue* newItems, int32_t newCount) {
  Clear();
  items = newItems;
  count = newCount;
  capacity = newCount;
}

int32_t DsStack_Create() {
  const int32_t index = DS_AllocIndex(DS_KIND_STACK);
  DS_SetSlot(DS_KIND_STACK, index, new CDS_Stack);
  return index;
}

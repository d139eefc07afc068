/*
 * Runs a first in, first out queue over one array, with head moving up on removal and tail on
 * insertion. Removed slots at the front are reclaimed by shifting the live elements down once they
 * are fewer than the slots before them. The usable capacity is tracked apart from the allocated
 * size, so a cleared queue can fill its old array again.
 */
#include "runner/Support/CDS_Queue.h"

#include "runner/Code/CountedArray.h"
#include "runner/Code/RValue.h"
#include "runner/Platform/MemoryManager.h"

CDS_Queue::~CDS_Queue() {
  Clear();
  if (items != nullptr) MemFree(items);
  items = nullptr;
  allocated_ = 0;
}

void CDS_Queue::Enqueue(const RValue* value) {
  if (tail >= capacity) {
    const int32_t grown = tail + 16;
    if (grown > allocated_) {
      RValue* moved = CountedArray_ReallocValues(items, allocated_, static_cast<size_t>(grown));
      if (moved == nullptr) return;  // refused and reported; the queue stays as it was
      items = moved;
      allocated_ = grown;
    }
    // After Clear the capacity is 0 while the array remains, so this alone reopens up to 16 slots
    // when enough are allocated.
    capacity = grown;
  }
  RValue_Assign(&items[tail], value);
  ++tail;
}

RValue* CDS_Queue::Dequeue() {
  if (head == tail) return nullptr;
  RValue* result = &items[head];
  ++head;
  // With head 17 and tail 33, 16 is below 17: the 16 live elements move to slots 0 to 15, and the
  // returned slot 16 stays intact.
  if (head > 16 && tail / 2 < head) {
    // Only slots below tail - head are written, all of them below the returned one.
    const int32_t live = tail - head;
    for (int32_t i = 0; i < live; ++i) RValue_Assign(&items[i], &items[head + i]);
    tail -= head;
    head = 0;
  }
  return result;
}

RValue* CDS_Queue::Head() const { return head == tail ? nullptr : &items[head]; }
RValue* CDS_Queue::Tail() const { return head == tail ? nullptr : &items[tail - 1]; }

void CDS_Queue::Clear() {
  tail = 0;
  head = 0;
  for (int32_t i = 0; i < allocated_; ++i) RValue_SetUndefined(&items[i]);
  capacity = 0;
}

void CDS_Queue::CopyFrom(const CDS_Queue* source) {
  if (source == this) return;
  Clear();
  if (source == nullptr) return;
  if (source->capacity > allocated_) {
    items = static_cast<RValue*>(MemRealloc(items, sizeof(RValue) * static_cast<size_t>(source->capacity)));
    allocated_ = source->capacity;
  }
  tail = source->tail;
  head = source->head;
  capacity = source->capacity;
  for (int32_t i = 0; i < capacity; ++i) RValue_Assign(&items[i], &source->items[i]);
}

void CDS_Queue::VisitValues(void (*visit)(RValue* value, void* context), void* context) {
  for (int32_t i = 0; i < capacity; ++i) visit(&items[i], context);
}

void CDS_Queue::AdoptItems(RValue* newItems, int32_t newTail, int32_t newHead, int32_t newCapacity) {
  Clear();
  // Clear keeps the array, so the old one must be freed here before its pointer is replaced.
  if (items != nullptr) MemFree(items);
  items = newItems;
  allocated_ = newCapacity;
  capacity = newCapacity;
  tail = newTail;
  head = newHead;
}

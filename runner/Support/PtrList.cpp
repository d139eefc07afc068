/*
 * Pointers sit in one block that only Grow resizes, and the index returned for a pointer stays
 * good until the list is cleared or freed.
 */
#include "runner/Support/PtrList.h"

#include "runner/Platform/MemoryManager.h"

namespace ptrlist {

namespace {

void Grow(PtrList* list, int32_t capacity) {
  list->items = static_cast<void**>(MemRealloc(list->items, static_cast<size_t>(capacity) * sizeof(void*)));
  list->capacity = capacity;
}

}  // namespace

void PtrList_Init(PtrList* list) {
  list->items = nullptr;
  list->count = 0;
  Grow(list, kPtrListStartCapacity);
}

int32_t PtrList_FindOrAdd(PtrList* list, void* pointer) {
  // Growing first guarantees a free slot for the append below. After PtrList_Free the capacity is
  // 0, which doubling would not raise.
  if (list->count == list->capacity) Grow(list, list->capacity > 0 ? list->capacity * 2 : kPtrListStartCapacity);
  for (int32_t i = 0; i < list->count; ++i) {
    if (list->items[i] == pointer) return i;
  }
  list->items[list->count] = pointer;
  return list->count++;
}

void PtrList_Clear(PtrList* list) { list->count = 0; }

void PtrList_Free(PtrList* list) {
  if (list->items != nullptr) MemFree(list->items);
  list->items = nullptr;
  list->capacity = list->count = 0;
}

}  // namespace ptrlist

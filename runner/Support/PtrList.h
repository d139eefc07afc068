#pragma once
// A small set of pointers kept in insertion order (the depth-change list's shape): found by a
// linear search, appended when new, doubling its capacity when full.
#include <cstdint>

// In a namespace of its own: the collector's root list is a global PtrList of another shape with
// a PtrList_Clear of its own, and the two must not be one name to the linker.
namespace ptrlist {

constexpr int32_t kPtrListStartCapacity = 32;

struct PtrList {
  void** items = nullptr;
  int32_t capacity = 0;
  int32_t count = 0;
};

// Room for kPtrListStartCapacity pointers, count 0.
void PtrList_Init(PtrList* list);
// The index of the pointer, appended first when not present. A full list doubles its capacity
// before the search, whether or not the pointer is found.
int32_t PtrList_FindOrAdd(PtrList* list, void* pointer);
// Count back to 0; the capacity stays.
void PtrList_Clear(PtrList* list);
void PtrList_Free(PtrList* list);

}  // namespace ptrlist

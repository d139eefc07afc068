/*
 * Keeps object pointers in a growing array where an object's index stays fixed while it is listed.
 * Adding returns the slot but does not write it to the object; removal goes by the object's
 * tableIndex, so the caller has to store it there. The array is made on the first add, and the
 * reset frees it but not the objects.
 */
#include "runner/Platform/GlobalObjectTable.h"

#include "runner/Code/DebugHandles.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Platform/TBObjectBase.h"

GlobalObjectTableRecord GlobalObjectTable;

int32_t GlobalObjectTable_Add(TBObjectBase* object) {
  GlobalObjectTableRecord& t = GlobalObjectTable;
  if (t.items == nullptr) {
    t.capacity = kGlobalObjectTableStartCapacity;
    t.items = static_cast<TBObjectBase**>(
        MemoryManager_Alloc(static_cast<size_t>(t.capacity) * sizeof(TBObjectBase*), __FILE__, __LINE__, true));
    t.count = 0;
    t.hint = 0;
  }
  if (t.count >= t.capacity) {
    // A full table of 100 slots grows to 150.
    const int32_t grown = t.capacity * 3 / 2;
    // The reallocation zero-fills the added slots.
    t.items = static_cast<TBObjectBase**>(
        MemoryManager_Realloc(t.items, static_cast<size_t>(grown) * sizeof(TBObjectBase*), __FILE__, __LINE__));
    t.capacity = grown;
  }
  int32_t start = t.hint;
  if (start < 0 || start >= t.capacity) start = 0;
  for (int32_t i = 0; i < t.capacity; ++i) {
    int32_t index = start + i;
    if (index >= t.capacity) index -= t.capacity;
    if (t.items[index] == nullptr) {
      t.items[index] = object;
      ++t.count;
      t.hint = index;
      return index;
    }
  }
  return -1;  // unreachable: the table always has a free slot after growing
}

void GlobalObjectTable_Remove(TBObjectBase* object) {
  GlobalObjectTableRecord& t = GlobalObjectTable;
  if (object == nullptr) return;
  // Leaving the table ends the object's debugger handle (it is freed or pooled next).
  DebugHandle_NoteFreed(object);
  const int32_t index = object->tableIndex;
  // The slot must still hold this object, or a stale index would clear another object's entry.
  if (index >= 0 && index < t.capacity && t.items[index] == object) {
    t.items[index] = nullptr;
    --t.count;
    // With the hint at 7, freeing slot 3 moves it to 3, so the next add fills the lowest hole.
    if (index < t.hint) t.hint = index;
  }
  object->tableIndex = -1;
}

void GlobalObjectTable_Reset() {
  GlobalObjectTableRecord& t = GlobalObjectTable;
  if (t.items != nullptr) MemoryManager_Free(t.items);
  t = GlobalObjectTableRecord{};
}

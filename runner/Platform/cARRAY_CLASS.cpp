#include "runner/Platform/cARRAY_CLASS.h"

#include <cstdint>
#include <cstring>

#include "runner/Platform/MemoryManager.h"

namespace {

// The debug heap's fill for freed memory: storage or elements showing it were already released.
constexpr uint32_t kFreedFill = 0xFEEEFEEEu;

bool HoldsFreedFill(const void* p) {
  uint32_t word;
  std::memcpy(&word, p, sizeof word);
  return word == kFreedFill;
}

}  // namespace

void cARRAY_FreeElementStorage(void* element) { MemoryManager_Free(element); }

bool cARRAY_ResizeStorage(int* count, void*** items, int newCount, cARRAY_DeleteFn deleteElement) {
  if (newCount < 0) return false;
  if (newCount == *count) return true;
  if (newCount == 0 && *items != nullptr) {
    void** storage = *items;
    if (!HoldsFreedFill(storage)) {
      for (int i = 0; i < *count; ++i) {
        void* element = storage[i];
        if (element != nullptr && !HoldsFreedFill(element)) deleteElement(element);
        storage[i] = nullptr;
      }
    }
    MemoryManager_Free(storage);
    *items = nullptr;
    *count = 0;
    return true;
  }
  void* grown = MemoryManager_Realloc(*items, static_cast<size_t>(newCount) * sizeof(void*),
                                      "Files/Platform/cARRAY_CLASS", 135);
  // A failed growth keeps the old storage and count; the failure has been reported.
  if (grown == nullptr && newCount != 0) return false;
  *items = static_cast<void**>(grown);
  *count = newCount;
  return true;
}

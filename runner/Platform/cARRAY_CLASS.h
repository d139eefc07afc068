#pragma once
// A growable array of owned pointers. Its storage comes from the memory manager and, because
// reallocation never shrinks, lowering the count to a non-zero value keeps the storage and the
// elements beyond the new count (they are not deleted).
#include <cstddef>

// Deletes one element: by its class's destructor and freeing its storage, or by its virtual
// deleting destructor.
using cARRAY_DeleteFn = void (*)(void* element);

// The shared resize step. A negative count is refused (nothing changes, false).
bool cARRAY_ResizeStorage(int* count, void*** items, int newCount, cARRAY_DeleteFn deleteElement);

template <typename T>
struct cARRAY_CLASS {
  int count = 0;
  T** items = nullptr;

  // Elements built in manager storage: destroyed in place, then their storage freed.
  bool cARRAY_CLASS_Resize(int newCount) {
    return cARRAY_ResizeStorage(&count, reinterpret_cast<void***>(&items), newCount, &DestroyAndFree);
  }
  // Elements deleted through their virtual deleting destructor.
  bool cARRAY_CLASS_ResizeVirtual(int newCount) {
    return cARRAY_ResizeStorage(&count, reinterpret_cast<void***>(&items), newCount, &DeleteVirtual);
  }

 private:
  static void DestroyAndFree(void* element);
  static void DeleteVirtual(void* element) { delete static_cast<T*>(element); }
};

void cARRAY_FreeElementStorage(void* element);

template <typename T>
void cARRAY_CLASS<T>::DestroyAndFree(void* element) {
  static_cast<T*>(element)->~T();
  cARRAY_FreeElementStorage(element);
}

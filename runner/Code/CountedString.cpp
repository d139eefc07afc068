#include "runner/Code/CountedString.h"

#include <cstring>

#include "host/os/SingleThreaded.h"
#include "runner/Platform/MemoryManager.h"

CountedString* CountedString_Create(char* trackedText, int32_t length) {
  auto* record = static_cast<CountedString*>(MemoryManager_Alloc(sizeof(CountedString), __FILE__, __LINE__, false));
  record->text = trackedText;
  record->refCount = 1;
  record->length = length;
  return record;
}

// The count changes under the global lock because the collector thread releases strings too.
// While the process has a single thread there is nobody to exclude, so the lock is skipped, as
// the allocator does: the flag only turns false when this thread starts another, which cannot
// happen between the test and the count change below.
void CountedString_AddRef(CountedString* record) {
  if (host::ProcessIsSingleThreaded()) {
    ++record->refCount;
    return;
  }
  MemoryManager_Lock();
  ++record->refCount;
  MemoryManager_Unlock();
}

void CountedString_ReleaseNonNull(CountedString* record) {
  bool last;
  if (host::ProcessIsSingleThreaded()) {
    last = --record->refCount <= 0;
  } else {
    MemoryManager_Lock();
    last = --record->refCount <= 0;
    MemoryManager_Unlock();
  }
  if (!last) return;
  if (record->text != nullptr) MemoryManager_Free(record->text);
  MemoryManager_Free(record);
}

void CountedString_Release(CountedString* record) {
  if (record != nullptr) CountedString_ReleaseNonNull(record);
}

static char* CopyBytes(const char* text, size_t length) {
  auto* copy = static_cast<char*>(MemoryManager_Alloc(length + 1, __FILE__, __LINE__, false));
  std::memcpy(copy, text, length);
  copy[length] = '\0';
  return copy;
}

char* String_Duplicate(const char* text) {
  if (text == nullptr) return nullptr;
  return CopyBytes(text, std::strlen(text));
}

char* String_DuplicateWithLength(const char* text, int32_t* length) {
  if (text == nullptr) {
    *length = 0;
    return nullptr;
  }
  const size_t n = std::strlen(text);
  *length = static_cast<int32_t>(n);
  return CopyBytes(text, n);
}

char* String_Concat(const char* a, const char* b) {
  if (a == nullptr) return String_Duplicate(b);
  if (b == nullptr) return String_Duplicate(a);
  const size_t la = std::strlen(a);
  const size_t lb = std::strlen(b);
  auto* out = static_cast<char*>(MemoryManager_Alloc(la + lb + 1, __FILE__, __LINE__, false));
  std::memcpy(out, a, la);
  std::memcpy(out + la, b, lb);
  out[la + lb] = '\0';
  return out;
}

/*
 * Builds NUL-terminated texts in tracked memory and wraps them in counted records. The text
 * functions return plain buffers that the caller owns; CountedString_Create takes such a buffer
 * over, and from then on the record's count decides when both go. The holder that drops the last
 * reference frees them, on whichever thread it runs.
 */
#include "runner/Code/CountedString.h"

#include <cstring>
#include <new>

#include "runner/Code/RefCount.h"
#include "runner/Platform/MemoryManager.h"

CountedString* CountedString_Create(char* trackedText, int32_t length) {
  void* storage = MemoryManager_Alloc(sizeof(CountedString), __FILE__, __LINE__, false);
  return new (storage) CountedString{trackedText, 1, length};
}

// Counts change atomically: the collector thread releases strings too.
void CountedString_AddRef(CountedString* record) { RefCount_Add(record->refCount); }

void CountedString_ReleaseNonNull(CountedString* record) {
  if (!RefCount_Drop(record->refCount)) return;
  // The text goes first because the record holds the pointer to it.
  if (record->text != nullptr) MemoryManager_Free(record->text);
  MemoryManager_Free(record);
}

void CountedString_Release(CountedString* record) {
  if (record != nullptr) CountedString_ReleaseNonNull(record);
}

static char* CopyBytes(const char* text, size_t length) {
  auto* copy = static_cast<char*>(MemoryManager_Alloc(length + 1, __FILE__, __LINE__, false));
  if (copy == nullptr) return nullptr;  // refused and reported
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
  char* copy = CopyBytes(text, n);
  *length = copy != nullptr ? static_cast<int32_t>(n) : 0;
  return copy;
}

char* String_Repeat(const char* text, size_t length, size_t times) {
  const size_t total = length * times;
  auto* out = static_cast<char*>(MemoryManager_Alloc(total + 1, __FILE__, __LINE__, false));
  if (out == nullptr) return nullptr;  // refused and reported
  // The copies made so far are copied again: a few large copies however many are asked for.
  size_t filled = total > 0 ? length : 0;
  // When length or times is 0 nothing is copied and the result is an empty text, not null.
  if (filled > 0) std::memcpy(out, text, length);
  while (filled < total) {
    // The size never exceeds filled, so source and target cannot overlap. For 3 bytes taken 5
    // times, filled goes 3, 6, 12 and the last copy adds 3 to reach 15.
    const size_t n = filled < total - filled ? filled : total - filled;
    std::memcpy(out + filled, out, n);
    filled += n;
  }
  out[total] = '\0';
  return out;
}

// With one side null the result is still a new block, and neither input is freed.
char* String_Concat(const char* a, const char* b) {
  if (a == nullptr) return String_Duplicate(b);
  if (b == nullptr) return String_Duplicate(a);
  const size_t la = std::strlen(a);
  const size_t lb = std::strlen(b);
  auto* out = static_cast<char*>(MemoryManager_Alloc(la + lb + 1, __FILE__, __LINE__, false));
  if (out == nullptr) return nullptr;  // refused and reported
  std::memcpy(out, a, la);
  std::memcpy(out + la, b, lb);
  out[la + lb] = '\0';
  return out;
}

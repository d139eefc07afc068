#pragma once
// Reference-counted, immutable text records shared by string values.
#include <atomic>
#include <cstddef>
#include <cstdint>

struct CountedString {
  char* text;        // tracked NUL-terminated copy owned by the record, may be null
  std::atomic<int32_t> refCount;
  int32_t length;    // bytes without the NUL
};

// New record {text (taken over, may be null), 1, length}.
CountedString* CountedString_Create(char* trackedText, int32_t length);
// Raises the count; any thread may.
void CountedString_AddRef(CountedString* record);
// Drops one reference; frees text and record at zero. Null is ignored. Any thread may.
void CountedString_Release(CountedString* record);
void CountedString_ReleaseNonNull(CountedString* record);

// These give null, writing nothing, when the memory manager refuses the block (it has reported it).
// Tracked copy ("string copy"); null stays null.
char* String_Duplicate(const char* text);
// Same, also giving the length (0 for null).
char* String_DuplicateWithLength(const char* text, int32_t* length);
// Tracked text a followed by b; one side null gives a copy of the other; both null give null.
char* String_Concat(const char* a, const char* b);
// Tracked text of `times` copies of the `length` bytes at text, NUL-terminated (the caller keeps
// the total within what it allows).
char* String_Repeat(const char* text, size_t length, size_t times);

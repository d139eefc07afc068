#pragma once
// Shared helpers of the value tests: runtime errors that return, and self-releasing values.
#include <string>

#include "runner/Code/Error.h"
#include "runner/Code/ErrorState.h"
#include "runner/Code/RValue.h"
#include "runner/Code/ValueText.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Platform/TextBuffer.h"
#include "testkit/ConsoleCapture.h"

// Runtime errors print and return instead of ending the process; their texts are collected.
class ValueErrorCapture {
 public:
  ValueErrorCapture() {
    Error_ResetAll();
    g_ErrorState.headless = true;
    ErrorSink_Seams().exitProcess = &Continue;
  }
  ~ValueErrorCapture() { Error_ResetAll(); }
  ValueErrorCapture(const ValueErrorCapture&) = delete;
  ValueErrorCapture& operator=(const ValueErrorCapture&) = delete;

  int Count() const {
    int n = 0;
    for (size_t at = console_.Main().find(kMarker); at != std::string::npos;
         at = console_.Main().find(kMarker, at + 1))
      ++n;
    return n;
  }
  bool Saw(const std::string& message) const { return console_.Main().find(message) != std::string::npos; }
  const std::string& Text() const { return console_.Main(); }
  void Clear() { console_.Clear(); }

 private:
  static constexpr const char* kMarker = "ERROR!!! :: ";
  static void Continue(int) { g_ErrorState.endingByError = false; }
  ConsoleCapture console_;
};

// The value's text, as the runtime writes it into a text buffer.
inline std::string TextOf(const RValue* v) {
  char* start = nullptr;
  char* position = nullptr;
  size_t capacity = 0;
  Text_Append(&position, &start, &capacity, "");
  RValue_ToText(&position, &start, &capacity, v);
  std::string out(start, static_cast<size_t>(position - start));
  MemoryManager_Free(start);
  return out;
}

// A value released at scope end.
struct TestValue {
  RValue v;
  TestValue() { RValue_InitUnset(&v); }
  ~TestValue() { RValue_Free(&v); }
  TestValue(const TestValue&) = delete;
  TestValue& operator=(const TestValue&) = delete;
  RValue* operator->() { return &v; }
};

inline void MakeValue(RValue* v, uint32_t kind, double number) {
  RValue_Free(v);
  v->v64 = 0;
  v->flags = 0;
  v->kind = kind;
  switch (kind) {
    case VALUE_REAL:
    case VALUE_BOOL:
      v->val = number;
      break;
    case VALUE_INT32:
      v->v32 = static_cast<int32_t>(number);
      break;
    case VALUE_INT64:
      v->v64 = static_cast<int64_t>(number);
      break;
    default:
      break;
  }
}

// Makes v a nest of `levels` arrays, each the first item of the one around it (a = [a] in a loop);
// the innermost is empty.
inline void MakeNestedArrays(RValue* v, int levels) {
  RValue_SetNewArray(v);
  for (int i = 1; i < levels; ++i) {
    RValue outer;
    RValue_InitUnset(&outer);
    RValue_SetNewArray(&outer);
    RValue_ArraySetElement(&outer, v, 0);
    RValue_Assign(v, &outer);
    RValue_Free(&outer);
  }
}

// The arrays met going down through first items; *innermost is the first value that is no array
// with a first item (null when the nest ends in an array).
inline int NestedArrayLevels(const RValue* v, const RValue** innermost = nullptr) {
  int levels = 0;
  while (RValue_Kind(v) == VALUE_ARRAY) {
    ++levels;
    RValue* first = RValue_ArrayElementOrNull(const_cast<RValue*>(v), 0);
    if (first == nullptr) {
      v = nullptr;
      break;
    }
    v = first;
  }
  if (innermost != nullptr) *innermost = v;
  return levels;
}

#include "runner/Code/ValueText.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "runner/Code/CountedArray.h"
#include "runner/Code/CountedString.h"
#include "runner/Code/Error.h"
#include "runner/Code/RValue.h"
#include "runner/Code/RealTruncate.h"
#include "runner/Code/ValueBytes.h"
#include "runner/Javascript/JS_Object.h"
#include "runner/Javascript/Javascript.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Platform/TextBuffer.h"

namespace {

// Cycle guard: the arrays and objects being printed, outermost first, and every one met since the
// outermost value's text began. Pointers only, so nothing is written into a container after its
// text is done.
std::vector<const void*> g_PrintPath;
std::unordered_set<const void*> g_Printed;
// The arrays met, held until the outermost text is done: a freed one's address, taken by a new
// array, would pass for one already printed.
std::vector<CountedArray*> g_PrintedArrays;

// A container printed before in this text prints cut: an ancestor (a cycle), and also one met
// again beside itself, or arrays that each hold the next one twice would print 2^depth copies.
// So does any container as deep as a saved value may nest: a nest built in a loop must not take
// a stack frame per level.
bool PrintsCut(const void* container) {
  if (g_PrintPath.size() >= static_cast<size_t>(VALUE_ARRAY_NESTING_LIMIT)) return true;
  return g_Printed.count(container) != 0;
}

void EnterContainer(const void* container) {
  g_PrintPath.push_back(container);
  g_Printed.insert(container);
}

// The outermost container done: the next text starts afresh.
void LeaveContainer() {
  g_PrintPath.pop_back();
  if (!g_PrintPath.empty()) return;
  g_Printed.clear();
  std::vector<CountedArray*> held;
  held.swap(g_PrintedArrays);
  for (CountedArray* array : held) CountedArray_Release(array, nullptr);
}

// Numbers are formatted without regard to the process locale.
void AppendNumber(char** position, char** start, size_t* capacity, double d) {
  char text[400];
  if (std::isnan(d)) {
    Text_Append(position, start, capacity, "NaN");
    return;
  }
  const int64_t whole = Real_Truncate<int64_t>(d);
  std::to_chars_result r;
  if (static_cast<double>(whole) == d)
    r = std::to_chars(text, text + sizeof text - 1, whole);
  else
    r = std::to_chars(text, text + sizeof text - 1, d, std::chars_format::fixed, 2);
  *r.ptr = '\0';
  Text_Append(position, start, capacity, text);
}

void AppendInt(char** position, char** start, size_t* capacity, int64_t n) {
  char text[32];
  auto r = std::to_chars(text, text + sizeof text - 1, n);
  *r.ptr = '\0';
  Text_Append(position, start, capacity, text);
}

void AppendArray(char** position, char** start, size_t* capacity, const RValue* v) {
  Text_Append(position, start, capacity, "{ ");
  CountedArray* array = v->pArray;
  if (array == nullptr || PrintsCut(array)) {
    Text_Append(position, start, capacity, "undefined");
  } else {
    // An item's toString may let go of this array or grow it: hold it, and find rows and items
    // afresh after every item.
    // An item's toString that throws ends the walk: no later item's toString runs while the
    // exception is on its way.
    CountedArray_AddRef(array);
    g_PrintedArrays.push_back(array);
    EnterContainer(array);
    const uint32_t throwsBefore = JS_ThrowCount();
    bool threw = false;
    for (int32_t r = 0; r < array->rowCount && !threw; ++r) {
      Text_Append(position, start, capacity, "{ ");
      for (int32_t i = 0; i < array->rows[r].length; ++i) {
        if (i > 0) Text_Append(position, start, capacity, ",");
        RValue_ToText(position, start, capacity, &array->rows[r].items[i]);
        threw = JS_ThrewSince(throwsBefore);
        if (threw) break;
      }
      Text_Append(position, start, capacity, " }, ");
    }
    LeaveContainer();
  }
  Text_Append(position, start, capacity, " }");
}

void AppendObject(char** position, char** start, size_t* capacity, const RValue* v) {
  TBObjectBase* object = v->pObject;
  if (object == nullptr) {
    Text_Append(position, start, capacity, "null");
    return;
  }
  // A toString that prints its own object again prints nothing there. Nor does any object while an
  // exception travels to its handler (a built-in reading its next argument after one threw): a
  // second throw from its toString would find the handler taken and go unhandled.
  if (PrintsCut(object) || JS_IsUnwinding()) return;
  RValue result;
  RValue_InitUnset(&result);
  EnterContainer(object);
  const bool ran = JS_ObjectToString(object, &result);
  LeaveContainer();
  if (ran && RValue_Kind(&result) == VALUE_STRING) {
    const char* text = RValue_GetText(&result);
    if (text != nullptr) Text_Append(position, start, capacity, text);
  }
  RValue_Free(&result);
}

}  // namespace

void Text_Append(char** position, char** start, size_t* capacity, const char* text) {
  const size_t length = std::strlen(text);
  const size_t used = *start != nullptr ? static_cast<size_t>(*position - *start) : 0;
  if (*capacity < used + length + 1) {
    size_t grown = *capacity * 2;
    if (grown < used + length + 2) grown = used + length + 2;
    char* block = static_cast<char*>(MemoryManager_Realloc(*start, grown, __FILE__, __LINE__));
    *start = block;
    *position = block + used;
    *capacity = grown;
  }
  std::memcpy(*position, text, length + 1);
  *position += length;
}

void RValue_ToText(char** position, char** start, size_t* capacity, const RValue* v) {
  switch (RValue_Kind(v)) {
    case VALUE_UNSET:
      VM_Error("STRING argument is unset");
      break;
    case VALUE_REAL:
      AppendNumber(position, start, capacity, v->val);
      break;
    case VALUE_STRING:
      if (v->pString != nullptr && v->pString->text != nullptr) Text_Append(position, start, capacity, v->pString->text);
      break;
    case VALUE_ARRAY:
      AppendArray(position, start, capacity, v);
      break;
    case VALUE_PTR: {
      char text[32];
      std::snprintf(text, sizeof text, "%p", v->ptr);
      Text_Append(position, start, capacity, text);
      break;
    }
    case VALUE_UNDEFINED:
      Text_Append(position, start, capacity, "undefined");
      break;
    case VALUE_OBJECT:
      AppendObject(position, start, capacity, v);
      break;
    case VALUE_INT32:
      AppendInt(position, start, capacity, v->v32);
      break;
    case VALUE_INT64:
      AppendInt(position, start, capacity, v->v64);
      break;
    case VALUE_BOOL:
      Text_Append(position, start, capacity, v->val == 0.0 ? "0" : "1");
      break;
    default:
      break;
  }
}

void TextBuffer_AppendValue(TextBuffer* buffer, const RValue* v) {
  if (RValue_Kind(v) == VALUE_UNDEFINED) {
    VM_Error("unable to add undefined to a string");
    return;
  }
  size_t capacity = 256;
  char* start = static_cast<char*>(MemoryManager_Alloc(capacity, __FILE__, __LINE__, false));
  start[0] = '\0';
  char* position = start;
  RValue_ToText(&position, &start, &capacity, v);
  const int64_t textLength = position - start;
  const int64_t needed = textLength + 1;
  if (static_cast<int64_t>(buffer->capacity) - buffer->length - 1 < needed &&
      (needed > INT32_MAX || !buffer->Reserve(static_cast<int>(needed)))) {
    VM_Error("unable to add a text of %lld bytes to a string", static_cast<long long>(textLength));
    MemoryManager_Free(start);
    return;
  }
  std::memcpy(buffer->data + buffer->length, start, static_cast<size_t>(needed));
  buffer->length += static_cast<int>(textLength);
  MemoryManager_Free(start);
}

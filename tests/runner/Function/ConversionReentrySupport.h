#pragma once
// Tables of built-in calls whose arguments are objects: converting one runs its valueOf or
// toString, script code that may free the resource the built-in is working on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/Javascript/JS_Object.h"
#include "runner/Support/DS_TestSupport.h"

// Calls the built-in call[0] with call[1..] as its arguments (self and other `self`) and gives its
// result: `argument` turns each token into the value ("o" is an object by convention; a number
// token is that number, see ReentryNumber).
template <typename Argument>
Val ReentryCall(const std::vector<const char*>& call, Argument argument, CInstance* self = nullptr) {
  std::vector<Val> args;
  for (size_t i = 1; i < call.size(); ++i) args.push_back(argument(std::string(call[i])));
  int index = -1;
  Val result;
  if (!Code_Function_Find(call[0], &index)) {
    ADD_FAILURE() << "no built-in " << call[0];
    return result;
  }
  std::vector<RValue*> pointers;
  for (Val& a : args) pointers.push_back(a.get());
  CallBuiltinByIndex(self, self, result.get(), static_cast<int>(pointers.size()), index, pointers.data());
  return result;
}

inline Val ReentryNumber(const std::string& token) { return Val(std::stoi(token)); }

// A standard object whose valueOf and toString are these routines (null: the standard one).
inline Val ReentryObject(JS_NativeRoutine valueOf, JS_NativeRoutine toString) {
  TBObjectBase* object = JS_AllocObject(0);
  JS_InitStandardObject(object);
  if (valueOf != nullptr) JS_DefineMethod(object, "valueOf", valueOf, 0);
  if (toString != nullptr) JS_DefineMethod(object, "toString", toString, 0);
  Val value;
  RValue_SetObject(value.get(), object);
  return value;
}

// Vertex buffer 0: three positions in a format of their own. Needs the vertex built-ins registered.
inline void ReentryThreeVertices() {
  Call("vertex_format_begin", {});
  Call("vertex_format_add_position", {});
  const Val format = Call("vertex_format_end", {});
  const Val vertices = Call("vertex_create_buffer", {});
  ASSERT_EQ(vertices.num(), 0);
  Call("vertex_begin", {vertices, format});
  for (int i = 0; i < 3; ++i) Call("vertex_position", {vertices, i, i});
  Call("vertex_end", {vertices});
}

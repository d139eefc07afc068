// Calls the object_set_parent built-in as a script would, registering the object built-ins first
// when the fixture has not.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Function/Function_Resource.h"

inline void CallObjectSetParent(int32_t object, int32_t parent) {
  int index = -1;
  if (!Code_Function_Find("object_set_parent", &index)) ObjectResource_RegisterBuiltins();
  ASSERT_TRUE(Code_Function_Find("object_set_parent", &index));
  RValue arguments[2], result;
  RValue_InitUnset(&result);
  RValue* pointers[2];
  for (int k = 0; k < 2; ++k) {
    RValue_InitUnset(&arguments[k]);
    RValue_SetReal(&arguments[k], k == 0 ? object : parent);
    pointers[k] = &arguments[k];
  }
  CallBuiltinByIndex(nullptr, nullptr, &result, 2, index, pointers);
  for (RValue& a : arguments) RValue_Free(&a);
  RValue_Free(&result);
}

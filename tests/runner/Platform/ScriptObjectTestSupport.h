#pragma once
// Start state for tests of script objects and variables: empty name tables and object table, the
// Code module's seams at their defaults, and every object made by the test deleted afterwards.
#include <gtest/gtest.h>

#include "runner/Code/CodeSeams.h"
#include "runner/Code/GC.h"
#include "runner/Code/RValue.h"
#include "runner/Code/VariableNames.h"
#include "runner/Code/Variable_Global.h"
#include "runner/Code/Variable_Registry.h"
#include "runner/Javascript/Javascript.h"
#include "runner/Platform/GlobalObjectTable.h"
#include "runner/Platform/TBObjectBase.h"

inline void ScriptObjectTest_DeleteAllObjects() {
  GlobalObjectTableRecord& t = GlobalObjectTable;
  for (int32_t i = 0; i < t.capacity; ++i) {
    if (t.items[i] != nullptr) delete t.items[i];
  }
  while (TBObjectBase* object = ScriptObjectFreePool) {
    ScriptObjectFreePool = object->poolLink;
    delete object;
  }
  GlobalObjectTable_Reset();
  // An object-model load started the collector and the standard objects: their records and roots
  // named the objects just deleted.
  GC_Reset();
  GC_SetEnabled(false);
  JS_Reset();
}

// Objects deleted, seams at their defaults, no global object and empty name tables.
inline void ScriptObjectTest_ResetAll() {
  ScriptObjectTest_DeleteAllObjects();
  Code_ResetSeams();
  Variable_Global_SetInstance(nullptr, 0);
  Variable_Global_FreeFlags();
  Variable_BuiltIn_Free();
  Code_Variable_Init(0, 0);
}

// A global object of 16 slots and the standard objects, for tests that run object-model code
// (an object argument's valueOf or toString). ScriptObjectTest_ResetAll ends them: JS_Reset alone
// leaves the global object installed, and later code run with the global as self gets it.
inline void ScriptObjectTest_StartStandardObjects() {
  TBObjectBase* global = TBObjectBase_Alloc(16, VALUE_UNSET, true);
  Variable_Global_SetInstance(global, 16);
  JS_Init();
}

class ScriptObjectTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetAll(); }
  void TearDown() override { ResetAll(); }

  static void ResetAll() { ScriptObjectTest_ResetAll(); }
};

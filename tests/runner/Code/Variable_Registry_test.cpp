// The built-in variable registry and single-instance variable access.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/Code/CodeSeams.h"
#include "runner/Code/CountedArray.h"
#include "runner/Code/RValue.h"
#include "runner/Platform/RobinHoodMap.h"
#include "runner/Platform/ScriptObjectTestSupport.h"
#include "testkit/ConsoleCapture.h"

namespace variable_registry_test {

struct Calls {
  static inline std::vector<std::string> log;
  static inline CInstance* self = nullptr;
  static inline int32_t arrayIndex = 0;
  static inline uint32_t kindOnEntry = 0;
};

bool ReadX(CInstance* self, int32_t arrayIndex, RValue* result) {
  Calls::log.push_back("get x");
  Calls::self = self;
  Calls::arrayIndex = arrayIndex;
  Calls::kindOnEntry = result->kind;
  RValue_SetReal(result, 12.5);
  return true;
}
bool WriteX(CInstance* self, int32_t arrayIndex, RValue* value) {
  Calls::log.push_back("set x " + std::to_string(value->val));
  Calls::self = self;
  Calls::arrayIndex = arrayIndex;
  return value->val >= 0;
}
bool ReadId(CInstance*, int32_t, RValue* result) {
  RValue_SetReal(result, 100001);
  return true;
}

// Names of the instance group first, then the global group, as registration would give them.
std::vector<std::string> g_Names;
void RegisterInstanceGroup() {
  RegisterBuiltinVariable("x", &ReadX, &WriteX);
  RegisterBuiltinVariable("id", &ReadId, nullptr);
  for (int i = 2; i < 87; ++i) RegisterBuiltinVariable(g_Names[i].c_str(), &ReadId, nullptr);
}
void RegisterGlobalGroup() {
  for (int i = 87; i < 209; ++i) RegisterBuiltinVariable(g_Names[i].c_str(), &ReadId, nullptr);
}
void RegisterPlatformGroup() {
  for (int i = 209; i < 215; ++i) RegisterBuiltinVariable(g_Names[i].c_str(), &ReadId, nullptr);
}
void RegisterGroups() {
  RegisterInstanceGroup();
  RegisterGlobalGroup();
  RegisterPlatformGroup();
}

class VariableRegistryTest : public ScriptObjectTest {
 protected:
  void SetUp() override {
    ScriptObjectTest::SetUp();
    Calls::log.clear();
    g_Names.clear();
    for (int i = 0; i < 215; ++i) g_Names.push_back("builtin_" + std::to_string(i));
    Variable_BuiltIn_RegisterAll(&RegisterGroups);
  }
  static CInstance* AsInstance(TBObjectBase* object) { return Variable_ObjectInstance(object); }
};

TEST_F(VariableRegistryTest, RegistrationOrderGivesTheIndex) {
  EXPECT_EQ(BuiltinVariable_Count(), 215);
  EXPECT_EQ(BuiltinVariable_Find("x"), 0);
  EXPECT_EQ(BuiltinVariable_Find("id"), 1);
  EXPECT_EQ(BuiltinVariable_Find("builtin_87"), 87);
  EXPECT_EQ(BuiltinVariable_Find("builtin_214"), 214);
  EXPECT_EQ(BuiltinVariable_Find("nope"), -1);
  EXPECT_STREQ(BuiltinVariable_GetName(0), "x");
  EXPECT_STREQ(BuiltinVariable_GetName(214), "builtin_214");
  EXPECT_EQ(BuiltinVariable_Entry(0)->canSet, 1);
  EXPECT_EQ(BuiltinVariable_Entry(1)->canSet, 0);
  // 128 -> 256 at the 78th name, 256 -> 512 at the 155th.
  EXPECT_EQ(BuiltinVariable_NameMap()->capacity, 512);
  EXPECT_EQ(BuiltinVariable_NameMap()->count, 215);
}

TEST_F(VariableRegistryTest, UnknownIndicesHaveNoName) {
  for (int32_t index : {-1, 215, 9999}) {
    EXPECT_STREQ(BuiltinVariable_GetName(index), "<unknown built-in variable>") << index;
  }
}

TEST_F(VariableRegistryTest, RegisteringAgainStartsFromScratch) {
  Variable_BuiltIn_RegisterAll(&RegisterGroups);
  EXPECT_EQ(BuiltinVariable_Count(), 215);
  EXPECT_EQ(BuiltinVariable_Find("builtin_100"), 100);
  Variable_Global_InitFlags();
  Variable_BuiltIn_Free();
  EXPECT_EQ(BuiltinVariable_Count(), 0);
  EXPECT_EQ(BuiltinVariable_Find("x"), -1);
  EXPECT_STREQ(BuiltinVariable_GetName(0), "<unknown built-in variable>");
  EXPECT_EQ(GlobalVariableFlagsLength, 0);
  EXPECT_EQ(GlobalVariableFlags, nullptr);
}

TEST_F(VariableRegistryTest, The501stVariableIsRefused) {
  ConsoleCapture console;
  std::vector<std::string> more;
  for (int i = 0; i < 300; ++i) more.push_back("extra_" + std::to_string(i));
  for (int i = 0; i < 285; ++i) RegisterBuiltinVariable(more[i].c_str(), &ReadId, nullptr);
  EXPECT_EQ(BuiltinVariable_Count(), 500);
  EXPECT_EQ(console.Main(), "");
  RegisterBuiltinVariable(more[285].c_str(), &ReadId, nullptr);
  EXPECT_EQ(BuiltinVariable_Count(), 500);
  EXPECT_EQ(BuiltinVariable_Find(more[285].c_str()), -1);
  EXPECT_EQ(console.Main(), "INTERNAL ERROR: Adding too many variables\n");

  static std::string shown;
  shown.clear();
  Code_Seams().showErrorMessageBox = [](const char* text) { shown = text; };
  RegisterBuiltinVariable(more[286].c_str(), &ReadId, nullptr);
  EXPECT_EQ(shown, "INTERNAL ERROR: Adding too many variables");
}

TEST_F(VariableRegistryTest, BuiltinAccessGoesThroughGetterAndSetter) {
  TBObjectBase* object = TBObjectBase_Alloc(2, VALUE_UNSET, true);
  object->objectKind = OBJECT_KIND_INSTANCE;  // x is of the instance group
  CInstance* self = AsInstance(object);
  RValue result;
  RValue_InitUnset(&result);
  result.kind = VALUE_REAL;
  EXPECT_TRUE(Variable_GetValue(self, 0, ARRAY_INDEX_NONE, &result));
  EXPECT_EQ(Calls::kindOnEntry, VALUE_UNSET);
  EXPECT_EQ(Calls::self, self);
  EXPECT_EQ(Calls::arrayIndex, ARRAY_INDEX_NONE);
  EXPECT_EQ(result.val, 12.5);

  RValue value;
  RValue_InitUnset(&value);
  RValue_SetReal(&value, 3);
  EXPECT_TRUE(Variable_SetValue(self, 0, 5, &value));
  EXPECT_EQ(Calls::arrayIndex, 5);
  RValue_SetReal(&value, -1);
  EXPECT_FALSE(Variable_SetValue(self, 0, 0, &value));  // the setter's own answer

  Calls::log.clear();
  EXPECT_FALSE(Variable_SetValue(self, 1, ARRAY_INDEX_NONE, &value));  // read-only id
  EXPECT_TRUE(Calls::log.empty());
  EXPECT_EQ(object->slots[0].kind, VALUE_UNSET);

  for (int32_t index : {-1, 215, 9999, 10000, 99999}) {
    EXPECT_FALSE(Variable_GetValue(self, index, ARRAY_INDEX_NONE, &result)) << index;
    EXPECT_FALSE(Variable_SetValue(self, index, ARRAY_INDEX_NONE, &value)) << index;
  }
}

// Every index with logging accessors that accept the write.
void RegisterAllSettable() {
  for (int i = 0; i < 215; ++i) RegisterBuiltinVariable(g_Names[i].c_str(), &ReadX, &WriteX);
}

// Instance-group accessors read a CInstance's fields: a struct, the global object or no self at
// all would be read past its end, so those are refused like an unknown variable. The global and
// platform groups keep serving any self.
TEST_F(VariableRegistryTest, InstanceGroupNeedsAnInstanceAsSelf) {
  Variable_BuiltIn_RegisterAll(&RegisterAllSettable);
  constexpr int32_t kNoSelf = -1;
  const struct Case {
    const char* what;
    int32_t objectKind;
    int32_t index;
    bool reached;
  } cases[] = {
      {"plain object, first instance variable", OBJECT_KIND_PLAIN, 0, false},
      {"no self, first instance variable", kNoSelf, 0, false},
      {"plain object, last instance variable", OBJECT_KIND_PLAIN, kBuiltinInstanceVariableCount - 1, false},
      {"function object", OBJECT_KIND_FUNCTION, 16, false},
      {"accessor object", OBJECT_KIND_ACCESSOR, 16, false},
      {"instance, first instance variable", OBJECT_KIND_INSTANCE, 0, true},
      {"instance, last instance variable", OBJECT_KIND_INSTANCE, kBuiltinInstanceVariableCount - 1, true},
      {"plain object, first global variable", OBJECT_KIND_PLAIN, kBuiltinInstanceVariableCount, true},
      {"no self, first global variable", kNoSelf, kBuiltinInstanceVariableCount, true},
      {"function object, platform variable", OBJECT_KIND_FUNCTION, 214, true},
  };
  for (const Case& c : cases) {
    CInstance* self = nullptr;
    if (c.objectKind != kNoSelf) {
      TBObjectBase* object = TBObjectBase_Alloc(2, VALUE_UNSET, true);
      object->objectKind = c.objectKind;
      self = AsInstance(object);
    }
    Calls::log.clear();
    Calls::self = nullptr;
    RValue result;
    RValue_InitUnset(&result);
    result.kind = VALUE_REAL;
    EXPECT_EQ(Variable_GetValue(self, c.index, ARRAY_INDEX_NONE, &result), c.reached) << c.what;
    EXPECT_EQ(result.kind, c.reached ? VALUE_REAL : VALUE_UNSET) << c.what;
    RValue value;
    RValue_InitUnset(&value);
    RValue_SetReal(&value, 3);
    EXPECT_EQ(Variable_SetValue(self, c.index, 1, &value), c.reached) << c.what;
    const std::vector<std::string> calls =
        c.reached ? std::vector<std::string>{"get x", "set x 3.000000"} : std::vector<std::string>{};
    EXPECT_EQ(Calls::log, calls) << c.what;
    EXPECT_EQ(Calls::self, c.reached ? self : nullptr) << c.what;
  }
}

TEST_F(VariableRegistryTest, SlotAccessOnSlotArraysAndMemberHashes) {
  struct Case {
    const char* what;
    bool withSlots;
  } cases[] = {{"slot array", true}, {"member hash", false}};
  for (const Case& c : cases) {
    TBObjectBase* object = TBObjectBase_Alloc(4, VALUE_UNSET, c.withSlots);
    CInstance* self = AsInstance(object);
    RValue value;
    RValue_InitUnset(&value);
    RValue result;
    RValue_InitUnset(&result);
    if (!c.withSlots) {
      EXPECT_FALSE(Variable_GetValue(self, 100002, ARRAY_INDEX_NONE, &result)) << c.what;
    }
    RValue_SetReal(&value, 8);
    EXPECT_TRUE(Variable_SetValue(self, 100002, ARRAY_INDEX_NONE, &value)) << c.what;
    EXPECT_TRUE(Variable_GetValue(self, 100002, ARRAY_INDEX_NONE, &result)) << c.what;
    EXPECT_EQ(result.kind, VALUE_REAL);
    EXPECT_EQ(result.val, 8.0);
    // An element write makes the slot an array.
    RValue_SetReal(&value, 4);
    EXPECT_TRUE(Variable_SetValue(self, 100003, 2, &value)) << c.what;
    EXPECT_TRUE(Variable_GetValue(self, 100003, 2, &result)) << c.what;
    EXPECT_EQ(result.val, 4.0);
    RValue_Free(&result);
  }
}

TEST_F(VariableRegistryTest, ObjectWithoutSlotsIgnoresSlotAccess) {
  TBObjectBase* object = TBObjectBase_Alloc(0, VALUE_UNSET, false);
  CInstance* self = AsInstance(object);
  RValue value;
  RValue_InitUnset(&value);
  RValue_SetReal(&value, 1);
  EXPECT_TRUE(Variable_SetValue(self, 100000, ARRAY_INDEX_NONE, &value));
  EXPECT_EQ(object->memberHash, nullptr);
  RValue result;
  EXPECT_FALSE(Variable_GetValue(self, 100000, ARRAY_INDEX_NONE, &result));
  EXPECT_EQ(result.kind, VALUE_UNSET);
}

TEST_F(VariableRegistryTest, TargetFormsWithoutTheInstanceModule) {
  RValue result;
  RValue_InitUnset(&result);
  RValue value;
  RValue_InitUnset(&value);
  for (int32_t target : {-3, -1, -2, -4, 5, 100001}) {
    TargetNotFound = 0;
    EXPECT_FALSE(Variable_GetFromTarget(target, 0, ARRAY_INDEX_NONE, &result)) << target;
    EXPECT_EQ(TargetNotFound, 1) << target;
    EXPECT_FALSE(Variable_SetOnTarget(target, 0, ARRAY_INDEX_NONE, &value)) << target;
    EXPECT_FALSE(Variable_GetSlotFromTarget(target, 0, ARRAY_INDEX_NONE, &result)) << target;
    EXPECT_FALSE(Variable_SetSlotOnTarget(target, 0, ARRAY_INDEX_NONE, &value)) << target;
  }
  TargetNotFound = 0;
  EXPECT_STREQ(Target_GetObjectName(-3), "<unknown_object>");
  EXPECT_EQ(TargetNotFound, 1);
  EXPECT_STREQ(Target_GetObjectName(-7), "<unknown_object>");
}

TEST_F(VariableRegistryTest, TargetFormsReachTheInstanceModule) {
  static std::vector<int32_t> reached;
  reached.clear();
  CodeSeams& s = Code_Seams();
  s.getFromTarget = [](int32_t target, int32_t, int32_t, RValue* result) {
    reached.push_back(target);
    RValue_SetReal(result, 1);
    return true;
  };
  s.setOnTarget = [](int32_t target, int32_t, int32_t, RValue*) {
    reached.push_back(target);
    return true;
  };
  s.targetObjectName = [](int32_t) { return "obj_player"; };
  RValue result;
  RValue_InitUnset(&result);
  TargetNotFound = 1;
  EXPECT_TRUE(Variable_GetFromTarget(-3, 0, ARRAY_INDEX_NONE, &result));
  EXPECT_EQ(TargetNotFound, 0);
  EXPECT_TRUE(Variable_SetOnTarget(100004, 0, ARRAY_INDEX_NONE, &result));
  EXPECT_FALSE(Variable_SetOnTarget(-2, 0, ARRAY_INDEX_NONE, &result));  // never reaches the walk
  EXPECT_EQ(reached, (std::vector<int32_t>{-3, 100004}));
  EXPECT_STREQ(Target_GetObjectName(3), "obj_player");
}

}  // namespace variable_registry_test

// Global variables: access, flags, the global scope chain and the saved-game block.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runner/Code/CountedArray.h"
#include "runner/Code/Function.h"
#include "runner/Code/GC.h"
#include "runner/Code/RValue.h"
#include "runner/Code/ValueConvert.h"
#include "runner/Code/ValueBytes.h"
#include "runner/Code/ValueTestSupport.h"
#include "runner/Javascript/Javascript.h"
#include "runner/Platform/ScriptObjectTestSupport.h"

namespace variable_global_test {

void NoOp(RValue*, CInstance*, CInstance*, int, RValue*) {}

class VariableGlobalTest : public ScriptObjectTest {
 protected:
  void SetUp() override {
    ScriptObjectTest::SetUp();
    Code_Function_Free();
    global = TBObjectBase_Alloc(kSlots, VALUE_UNSET, true);
    global->generation = 3;
    Variable_Global_SetInstance(global, kSlots);
    Code_Variable_Init(kSlots, 8);
    Variable_Global_InitFlags();
    RValue_InitUnset(&value);
    RValue_InitUnset(&result);
  }
  void TearDown() override {
    RValue_Free(&value);
    RValue_Free(&result);
    Code_Function_Free();
    ScriptObjectTest::TearDown();
  }
  void SetGlobal(int32_t slot, double number) {
    RValue_SetReal(&value, number);
    Variable_Global_SetValue(100000 + slot, ARRAY_INDEX_NONE, &value);
  }
  std::vector<uint8_t> Saved() {
    ValueMemoryStream stream;
    Variable_Global_Save(&stream);
    return std::vector<uint8_t>(stream.Data(), stream.Data() + stream.Size());
  }

  static constexpr int32_t kSlots = 6;
  TBObjectBase* global = nullptr;
  RValue value;
  RValue result;
};

TEST_F(VariableGlobalTest, NewGlobalsGetFlagsSevenAndOldOnesKeepTheirs) {
  SetGlobal(2, 5.0);
  EXPECT_EQ(global->slots[2].val, 5.0);
  EXPECT_EQ(global->slots[2].flags, 7u);
  global->slots[2].flags = 1;
  SetGlobal(2, 6.0);
  EXPECT_EQ(global->slots[2].flags, 1u);
  EXPECT_TRUE(Variable_Global_GetValue(100002, ARRAY_INDEX_NONE, &result));
  EXPECT_EQ(result.val, 6.0);
}

TEST_F(VariableGlobalTest, WithoutAGlobalInstanceNothingHappens) {
  Variable_Global_SetInstance(nullptr, 0);
  SetGlobal(0, 1.0);
  EXPECT_FALSE(Variable_Global_GetValue(100000, ARRAY_INDEX_NONE, &result));
  EXPECT_EQ(global->slots[0].kind, VALUE_UNSET);
}

// An unset global named like a built-in reads as a method value that calls the built-in; any other
// unset global stays unset.
TEST_F(VariableGlobalTest, UnsetGlobalNamedLikeABuiltinReadsAsAMethod) {
  RegisterBuiltinFunction("first_fn", &NoOp, 0);
  RegisterBuiltinFunction("show_it", &NoOp, 1);
  Code_Variable_Register("show_it", VARIABLE_SCOPE_GLOBAL, 3);
  Code_Variable_Register("plain", VARIABLE_SCOPE_GLOBAL, 4);
  EXPECT_TRUE(Variable_Global_GetValue(100003, ARRAY_INDEX_NONE, &result));
  ASSERT_EQ(result.kind, VALUE_OBJECT);
  EXPECT_TRUE(JS_IsCallable(&result));
  EXPECT_EQ(std::string(RValue_KindName(&result)), "method");
  RValue_Free(&result);
  RValue_InitUnset(&result);
  EXPECT_TRUE(Variable_Global_GetValue(100004, ARRAY_INDEX_NONE, &result));
  EXPECT_EQ(result.kind, VALUE_UNSET);
}

TEST_F(VariableGlobalTest, FlagTable) {
  EXPECT_EQ(GlobalVariableFlagsLength, 10000);
  GlobalVariableFlags[3] = 1;
  struct Case {
    int32_t index;
    uint8_t flagged;
  } cases[] = {{100003, 1}, {100004, 0}, {99999, 0}, {110000, 0}, {-5, 0}, {INT32_MAX, 0}};
  for (const Case& c : cases) EXPECT_EQ(Variable_Global_IsFlagged(c.index), c.flagged) << c.index;
  Variable_Global_InitFlags();
  EXPECT_EQ(Variable_Global_IsFlagged(100003), 0);
}

TEST_F(VariableGlobalTest, SaveAndLoadRoundTrip) {
  SetGlobal(0, 1.5);
  RValue_SetString(&value, "name");
  Variable_Global_SetValue(100001, ARRAY_INDEX_NONE, &value);
  RValue_SetReal(&value, 9);
  Variable_Global_SetValue(100004, 1, &value);  // an array
  GlobalVariableFlags[2] = 1;
  GlobalVariableFlags[9999] = 1;
  const std::vector<uint8_t> saved = Saved();

  // Change everything, then load the block back.
  SetGlobal(0, -1);
  SetGlobal(1, -1);
  SetGlobal(5, 3);
  Variable_Global_InitFlags();
  ValueMemoryStream stream(saved.data(), saved.size());
  ASSERT_TRUE(Variable_Global_Load(&stream));
  EXPECT_EQ(stream.Remaining(), 0u);
  EXPECT_EQ(Saved(), saved);
  EXPECT_STREQ(RValue_GetText(&global->slots[1]), "name");
  EXPECT_EQ(global->slots[0].val, 1.5);
  EXPECT_EQ(Variable_Global_IsFlagged(100002), 1);
  EXPECT_TRUE(Variable_Global_GetValue(100004, 1, &result));
  EXPECT_EQ(result.val, 9.0);
}

// The block carries values, not the members' attributes: a loaded global stays writable,
// enumerable and deletable as it was, and one that the load brings into being is a new global.
TEST_F(VariableGlobalTest, LoadKeepsEachGlobalsAttributes) {
  SetGlobal(0, 1.5);
  SetGlobal(1, 2.5);
  global->slots[1].flags = 5;  // not configurable
  SetGlobal(3, 4.5);
  const std::vector<uint8_t> saved = Saved();
  SetGlobal(0, -1);
  RValue_SetUnset(&global->slots[3]);
  global->slots[3].flags = 0;
  ValueMemoryStream stream(saved.data(), saved.size());
  ASSERT_TRUE(Variable_Global_Load(&stream));
  EXPECT_EQ(global->slots[0].val, 1.5);
  EXPECT_EQ(global->slots[0].flags, 7u);
  EXPECT_EQ(global->slots[1].flags, 5u);
  EXPECT_EQ(global->slots[2].flags, 0u);  // never set
  EXPECT_EQ(global->slots[3].val, 4.5);
  EXPECT_EQ(global->slots[3].flags, 7u);
  EXPECT_FALSE(GlobalScope_Delete(100001, ARRAY_INDEX_NONE));
  EXPECT_TRUE(GlobalScope_Delete(100000, ARRAY_INDEX_NONE));
  EXPECT_EQ(global->slots[0].kind, VALUE_UNSET);
}

TEST_F(VariableGlobalTest, FlagWordsLoadAsBools) {
  ValueMemoryStream stream;
  stream.WriteS32(kSlots);
  RValue unset;
  RValue_InitUnset(&unset);
  for (int i = 0; i < kSlots; ++i) RValue_WriteToBuffer(&unset, &stream);
  const int32_t words[] = {0, 1, 7, -3};
  stream.WriteS32(4);
  for (int32_t w : words) stream.WriteS32(w);
  stream.Rewind();
  ASSERT_TRUE(Variable_Global_Load(&stream));
  ASSERT_EQ(GlobalVariableFlagsLength, 4);
  EXPECT_EQ(std::vector<uint8_t>(GlobalVariableFlags, GlobalVariableFlags + 4), (std::vector<uint8_t>{0, 1, 1, 0}));

  ValueMemoryStream empty;
  empty.WriteS32(kSlots);
  for (int i = 0; i < kSlots; ++i) RValue_WriteToBuffer(&unset, &empty);
  empty.WriteS32(0);
  empty.Rewind();
  ASSERT_TRUE(Variable_Global_Load(&empty));
  EXPECT_EQ(GlobalVariableFlagsLength, 0);
  EXPECT_EQ(GlobalVariableFlags, nullptr);
  EXPECT_EQ(Variable_Global_IsFlagged(100000), 0);
}

TEST_F(VariableGlobalTest, ChangedSlotCountStopsTheLoad) {
  ValueErrorCapture errors;
  SetGlobal(0, 4.0);
  ValueMemoryStream stream;
  stream.WriteS32(kSlots + 1);
  for (int i = 0; i < kSlots + 1; ++i) stream.WriteF64(0);
  stream.Rewind();
  EXPECT_FALSE(Variable_Global_Load(&stream));
  EXPECT_TRUE(errors.Saw("Save game format has changed"));
  EXPECT_EQ(errors.Count(), 1);
  EXPECT_EQ(stream.Remaining(), static_cast<size_t>(kSlots + 1) * 8);  // nothing read past the count
  EXPECT_EQ(global->slots[0].val, 4.0);
  EXPECT_EQ(GlobalVariableFlagsLength, 10000);
}

TEST_F(VariableGlobalTest, DamagedBlocksChangeNothing) {
  SetGlobal(0, 4.0);
  GlobalVariableFlags[1] = 1;
  const std::vector<uint8_t> good = Saved();
  SetGlobal(0, 5.0);
  const std::vector<uint8_t> before = Saved();

  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}});
  cases.push_back({"cut in the values", std::vector<uint8_t>(good.begin(), good.begin() + 20)});
  cases.push_back({"cut in the flags", std::vector<uint8_t>(good.begin(), good.end() - 4)});
  // The flag count overstates what remains.
  std::vector<uint8_t> huge = good;
  const size_t lengthAt = good.size() - 4 * 10000 - 4;
  const int32_t big = 0x7FFFFFFF;
  std::memcpy(huge.data() + lengthAt, &big, 4);
  cases.push_back({"flag count too large", huge});
  std::vector<uint8_t> negative = good;
  const int32_t minus = -1;
  std::memcpy(negative.data() + lengthAt, &minus, 4);
  cases.push_back({"negative flag count", negative});

  for (const Case& c : cases) {
    ValueMemoryStream stream(c.bytes.data(), c.bytes.size());
    EXPECT_FALSE(Variable_Global_Load(&stream)) << c.what;
    EXPECT_NE(stream.failure, nullptr) << c.what;
    EXPECT_EQ(Saved(), before) << c.what;
  }
}

TEST_F(VariableGlobalTest, GlobalScopeWalksThePrototypeChain) {
  TBObjectBase* base = TBObjectBase_Alloc(0, VALUE_UNSET, false);
  global->prototype = base;
  RValue_SetReal(base->GetOrCreateVar(2), 11);
  base->GetOrCreateVar(2)->flags = 2;

  EXPECT_TRUE(GlobalScope_GetValue(100002, ARRAY_INDEX_NONE, &result));
  EXPECT_EQ(result.val, 11.0);
  EXPECT_FALSE(GlobalScope_GetValue(100003, ARRAY_INDEX_NONE, &result));
  EXPECT_EQ(result.kind, VALUE_UNSET);

  // A write lands where the variable already lives, keeping its flags.
  RValue_SetReal(&value, 12);
  GlobalScope_SetValue(100002, ARRAY_INDEX_NONE, &value);
  EXPECT_EQ(base->GetOrCreateVar(2)->val, 12.0);
  EXPECT_EQ(base->GetOrCreateVar(2)->flags, 2u);
  EXPECT_EQ(global->slots[2].kind, VALUE_UNSET);
  // A new variable goes to the global instance with flags 7.
  GlobalScope_SetValue(100003, ARRAY_INDEX_NONE, &value);
  EXPECT_EQ(global->slots[3].val, 12.0);
  EXPECT_EQ(global->slots[3].flags, 7u);

  EXPECT_TRUE(GlobalScope_Delete(100002, ARRAY_INDEX_NONE));  // configurable: deleted
  EXPECT_EQ(base->GetOrCreateVar(2)->kind, VALUE_UNSET);
  global->slots[3].flags = 5;  // not configurable
  EXPECT_FALSE(GlobalScope_Delete(100003, ARRAY_INDEX_NONE));
  EXPECT_EQ(global->slots[3].val, 12.0);
  EXPECT_TRUE(GlobalScope_Delete(100005, ARRAY_INDEX_NONE));  // nobody holds it
}

// The runtime has no script object model yet: no getter or setter runs, a read gives the accessor
// itself and a write replaces it.
TEST_F(VariableGlobalTest, GlobalScopeAccessorsWithoutAnObjectModel) {
  TBObjectBase* accessor = TBObjectBase_Alloc(0, VALUE_UNSET, false);
  accessor->objectKind = OBJECT_KIND_ACCESSOR;
  global->slots[1].pObject = accessor;
  global->slots[1].kind = VALUE_OBJECT;

  EXPECT_TRUE(GlobalScope_GetValue(100001, ARRAY_INDEX_NONE, &result));
  EXPECT_EQ(RValue_Kind(&result), VALUE_OBJECT);
  EXPECT_EQ(result.pObject, accessor);
  RValue_SetReal(&value, 3);
  GlobalScope_SetValue(100001, ARRAY_INDEX_NONE, &value);
  EXPECT_EQ(RValue_Kind(&global->slots[1]), VALUE_REAL);
  EXPECT_EQ(global->slots[1].val, 3.0);
}

// The runtime has no collector yet, so writes into the global need no write target.
TEST_F(VariableGlobalTest, WritesNeedNoWriteTargetWithoutACollector) {
  ASSERT_FALSE(GC_IsEnabled());
  SetGlobal(0, 1);
  GlobalScope_SetValue(100001, ARRAY_INDEX_NONE, &value);
  EXPECT_EQ(global->slots[0].val, 1.0);
  EXPECT_EQ(global->slots[1].val, 1.0);
  EXPECT_EQ(global->slots[1].flags, 7u);
}

}  // namespace variable_global_test

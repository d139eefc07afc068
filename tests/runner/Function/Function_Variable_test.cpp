// The variable built-ins on the global instance and on real instances in a running room.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "runner/Code/CountedArray.h"
#include "runner/Code/VariableNames.h"
#include "runner/Code/Variable_Global.h"
#include "runner/Function/MiscBuiltinFixture.h"
#include "runner/Platform/TBObjectBase.h"
#include "runner/Support/RunState.h"
#include "runner/Variable/Variable_BuiltIn.h"

namespace function_variable_test {

// Calls the variable_global_* and variable_instance_* built-ins by name and compares their results
// with the runner's own state. A test starts with a fresh global instance of eight slots and a
// built room with two objects, indices 0 and 1, from which it spawns instances. Small helpers wrap
// the calls, so a value written through one built-in can be read back through another, or straight
// from a slot, an instance field or g_RunnerGlobals. The fixture owns the global instance, and the
// runner is pointed at it in SetUp and detached in TearDown.
constexpr int32_t kSlots = 8;

class VariableBuiltinsTest : public MiscBuiltinTest {
 protected:
  void SetUp() override {
    MiscBuiltinTest::SetUp();
    BuiltinVariables_RegisterAll();
    Code_Variable_Init(kSlots, kSlots);
    global = TBObjectBase_Alloc(kSlots, VALUE_UNSET, true);
    Variable_Global_SetInstance(global, kSlots);
    Object_Seams().instanceVariableCount = [] { return kSlots; };
    LoadAndBuild({Obj("thing"), Obj("other")});
  }
  void TearDown() override {
    // The room's instances go first, while the global instance and the variable tables still
    // exist. The score is reset by hand because g_RunnerGlobals outlives a single test.
    ReleaseRoom();
    delete global;
    Variable_Global_SetInstance(nullptr, 0);
    Variable_BuiltIn_Free();
    Code_Variable_Init(0, 0);
    g_RunnerGlobals.score = 0.0;
    MiscBuiltinTest::TearDown();
  }

  bool GlobalExists(const char* name) { return BoolFor(nullptr, "variable_global_exists", {Str(name)}); }
  RValue* GlobalGet(const char* name) { return CallFor(nullptr, "variable_global_get", {Str(name)}); }
  void GlobalSet(const char* name, double value) { CallFor(nullptr, "variable_global_set", {Str(name), Real(value)}); }
  bool InstanceExists(CInstance* self, double id, const char* name) {
    return BoolFor(self, "variable_instance_exists", {Real(id), Str(name)});
  }
  RValue* InstanceGet(CInstance* self, double id, const char* name) {
    return CallFor(self, "variable_instance_get", {Real(id), Str(name)});
  }
  void InstanceSet(double id, const char* name, double value) {
    CallFor(nullptr, "variable_instance_set", {Real(id), Str(name), Real(value)});
  }
  // The names are sorted so that tests do not depend on the order in which the built-in lists
  // them. An instance without variables and an id that matches nothing both come back empty; only
  // NamesCount tells them apart, with 0 against -1.
  std::vector<std::string> Names(double id) {
    RValue* r = CallFor(nullptr, "variable_instance_get_names", {Real(id)});
    EXPECT_EQ(RValue_Kind(r), VALUE_ARRAY);
    std::vector<std::string> names;
    // EXPECT_EQ does not stop the function, so the kind is tested again before pArray is read.
    // Null storage or zero rows counts as no names.
    if (RValue_Kind(r) != VALUE_ARRAY || r->pArray == nullptr || r->pArray->rowCount == 0) return names;
    for (int32_t i = 0; i < r->pArray->rows[0].length; ++i) {
      const RValue& e = r->pArray->rows[0].items[i];
      EXPECT_EQ(RValue_Kind(&e), VALUE_STRING);
      names.emplace_back(RValue_GetText(&e));
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  double NamesCount(double id) { return RealFor(nullptr, "variable_instance_names_count", {Real(id)}); }

  static bool IsUndefined(const RValue* v) { return RValue_Kind(v) == VALUE_UNDEFINED; }

  TBObjectBase* global = nullptr;
};

// A built-in name that belongs to instances is hidden from the global functions: it does not
// exist, reads as undefined, and a write to it is dropped without creating a plain global of that
// name.
TEST_F(VariableBuiltinsTest, BuiltinInstanceVariablesAreNoGlobals) {
  EXPECT_FALSE(GlobalExists("x"));
  EXPECT_TRUE(IsUndefined(GlobalGet("x")));
  GlobalSet("x", 5);  // not written anywhere
  EXPECT_FALSE(GlobalExists("x"));
  EXPECT_TRUE(IsUndefined(GlobalGet("speed")));
}

TEST_F(VariableBuiltinsTest, BuiltinGlobalVariablesGoThroughTheirAccessors) {
  EXPECT_TRUE(GlobalExists("room"));
  RValue* room = GlobalGet("room");
  // Must stop the test here if it fails, since val is only meaningful for a real.
  ASSERT_EQ(RValue_Kind(room), VALUE_REAL);
  EXPECT_EQ(room->val, 0.0);  // the fixture's running room
  GlobalSet("score", 42);
  EXPECT_EQ(g_RunnerGlobals.score, 42.0);
  EXPECT_EQ(GlobalGet("score")->val, 42.0);
}

TEST_F(VariableBuiltinsTest, PlainGlobalsAppearWhenSetAndNotBefore) {
  EXPECT_FALSE(GlobalExists("god_mode"));
  EXPECT_TRUE(IsUndefined(GlobalGet("god_mode")));
  // Asking did not add a slot.
  EXPECT_EQ(Code_Variable_FindSlot(global, "god_mode"), -1);
  GlobalSet("god_mode", 1);
  EXPECT_TRUE(GlobalExists("god_mode"));
  EXPECT_EQ(GlobalGet("god_mode")->val, 1.0);
  const int32_t slot = Code_Variable_FindSlot(global, "god_mode");
  // FindSlot gives -1 for an unknown name, which must not reach the index below.
  ASSERT_GE(slot, 0);
  EXPECT_EQ(global->slots[slot].val, 1.0);
  // Called directly because GlobalSet only takes numbers. The variable changes from a real to a
  // string, so a slot is not tied to the kind it first held.
  CallFor(nullptr, "variable_global_set", {Str("god_mode"), Str("on")});
  EXPECT_STREQ(RValue_GetText(GlobalGet("god_mode")), "on");
}

TEST_F(VariableBuiltinsTest, InstanceVariablesByRealIdOnly) {
  CInstance* a = Spawn(0);
  InstanceSet(a->id, "hp", 3);
  EXPECT_EQ(InstanceGet(nullptr, a->id, "hp")->val, 3.0);
  // self (-1), other (-2), all (-3) and object indices are not resolved by get and set.
  for (double keyword : {-1.0, -2.0, -3.0, 0.0}) {
    // Passing a as self matters: -1 would find its hp if get resolved keywords, and 0 is the index
    // of its object.
    EXPECT_TRUE(IsUndefined(InstanceGet(a, keyword, "hp"))) << keyword;
    InstanceSet(keyword, "hp", 99);
  }
  EXPECT_EQ(InstanceGet(nullptr, a->id, "hp")->val, 3.0);
  EXPECT_TRUE(IsUndefined(InstanceGet(nullptr, a->id, "mp")));
  EXPECT_TRUE(IsUndefined(InstanceGet(nullptr, 999999, "hp")));
}

TEST_F(VariableBuiltinsTest, InstanceBuiltinsThroughTheirAccessorsReadOnlyOnesRefuse) {
  CInstance* a = Spawn(0, 0, 10, 20);
  EXPECT_EQ(InstanceGet(nullptr, a->id, "y")->val, 20.0);
  InstanceSet(a->id, "x", 12);
  EXPECT_EQ(a->x, 12.0f);
  // Kept apart because a->id is the very field the next write tries to change.
  const int32_t id = a->id;
  InstanceSet(a->id, "id", 5);
  EXPECT_EQ(a->id, id);
  EXPECT_TRUE(InstanceExists(nullptr, a->id, "x"));
}

// Only b holds hp, so one holder among several targets is enough: object 0 covers a and b and
// answers true, while object 1 covers just c and answers false.
TEST_F(VariableBuiltinsTest, InstanceExistsWalksTheTargetAndSkipsDeadOrDeactivated) {
  CInstance* a = Spawn(0);
  CInstance* b = Spawn(0);
  CInstance* c = Spawn(1);
  InstanceSet(b->id, "hp", 1);
  struct Case {
    const char* what;
    CInstance* self;
    double id;
    bool exists;
  };
  const Case cases[] = {
      {"the instance", nullptr, double(b->id), true},  {"another instance", nullptr, double(a->id), false},
      {"self", b, -1, true},                           {"self without it", a, -1, false},
      {"all", nullptr, -3, true},                      {"its object", nullptr, 0, true},
      {"another object", nullptr, 1, false},           {"no instance", nullptr, 999999, false},
      {"other", c, -2, false},
  };
  for (const Case& k : cases) EXPECT_EQ(InstanceExists(k.self, k.id, "hp"), k.exists) << k.what;
  EXPECT_FALSE(InstanceExists(nullptr, b->id, "mp"));
  b->instanceFlags |= INSTANCE_DEACTIVATED;
  EXPECT_FALSE(InstanceExists(nullptr, b->id, "hp"));
  EXPECT_FALSE(InstanceExists(nullptr, 0, "hp"));
  // get does not skip it.
  EXPECT_EQ(InstanceGet(nullptr, b->id, "hp")->val, 1.0);
  // Cleared first so that the dead flag is tested on its own. With b skipped, -3 has only a and c
  // left, and neither has hp.
  b->instanceFlags &= ~INSTANCE_DEACTIVATED;
  b->instanceFlags |= INSTANCE_DEAD;
  EXPECT_FALSE(InstanceExists(nullptr, -3, "hp"));
  EXPECT_EQ(InstanceGet(nullptr, b->id, "hp")->val, 1.0);
}

TEST_F(VariableBuiltinsTest, NamesAndTheirCountForInstancesAndTheGlobal) {
  CInstance* a = Spawn(0);
  EXPECT_TRUE(Names(a->id).empty());
  EXPECT_EQ(NamesCount(a->id), 0.0);
  InstanceSet(a->id, "hp", 3);
  InstanceSet(a->id, "mp", 4);
  InstanceSet(a->id, "x", 4);  // a built-in: no entry
  EXPECT_EQ(Names(a->id), (std::vector<std::string>{"hp", "mp"}));
  EXPECT_EQ(NamesCount(a->id), 2.0);

  GlobalSet("lore_count", 7);
  // The id -5 addresses the global instance, for the names as well as for their count.
  EXPECT_EQ(Names(-5), (std::vector<std::string>{"lore_count"}));
  EXPECT_EQ(NamesCount(-5), 1.0);

  // Unlike the exists check, the name functions do not resolve -1 or -3; both are treated like an
  // unknown id.
  for (double nothing : {999999.0, -1.0, -3.0}) {
    EXPECT_TRUE(Names(nothing).empty()) << nothing;
    EXPECT_EQ(NamesCount(nothing), -1.0) << nothing;
  }
}

// With no global instance the write is dropped quietly, the reads behave as for an unset name, and
// -5 counts as a missing instance, giving -1 rather than 0.
TEST_F(VariableBuiltinsTest, WithoutAGlobalInstanceNothingIsFoundOrWritten) {
  Variable_Global_SetInstance(nullptr, 0);
  GlobalSet("god_mode", 1);
  EXPECT_FALSE(GlobalExists("god_mode"));
  EXPECT_TRUE(IsUndefined(GlobalGet("god_mode")));
  EXPECT_EQ(NamesCount(-5), -1.0);
  Variable_Global_SetInstance(global, kSlots);
}

// The message carries the built-in's name, the argument's position counted from 1 and the kind
// that was found.
TEST_F(VariableBuiltinsTest, ANameThatIsNoStringIsReportedWithTheBuiltinsName) {
  RValue* nothing = Keep();
  RValue_SetUndefined(nothing);
  CallFor(nullptr, "variable_global_exists", {nothing});
  EXPECT_NE(consoles.Main().find("variable_global_exists argument 1 incorrect type (undefined) expecting a String (TBGS)"),
            std::string::npos)
      << consoles.Main();
}

}  // namespace function_variable_test

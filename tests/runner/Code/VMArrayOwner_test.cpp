// An array a built-in returns to the interpreter: the first variable it is stored in writes it in
// place for the variables it was copied to, as an array made any other way.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runner/Code/CountedArray.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Function/Function_Array.h"
#include "runner/Support/GameFile.h"
#include "tests/runner/Code/VMTestSupport.h"
#include "tests/runner/Script/ScriptTestSupport.h"
#include "tools/datafile/BytecodeSamples.h"

namespace vm_array_owner_test {

using vmtest::World;

class VMArrayOwnerTest : public vmtest::VMTest {
 protected:
  void SetUp() override {
    VMTest::SetUp();
    Code_Function_Free();
    RegisterBuiltinFunction("array_create", F_array_create, -1);
  }
  void TearDown() override {
    Code_Function_Free();
    VMTest::TearDown();
  }
  World world_;
};

// a = array_create(...); b = a; a[0] = 5: a made the array's owner when b copied it, so the write
// reaches b; b[0] = 9 afterwards copies and leaves a alone.
TEST_F(VMArrayOwnerTest, TheVariableAFreshBuiltinArrayIsStoredInOwnsIt) {
  struct Case {
    const char* name;
    const char* arguments;  // pushed before call.i 0 <count>
    int32_t count;
    int32_t copyScope;      // where b lives: -1 self, -2 other
  };
  const Case cases[] = {
      {"array_create(3), b on self", "push.d 3\nconv.d.v\n", 1, -1},
      {"array_create(2, 7), b on self", "push.d 7\nconv.d.v\npush.d 2\nconv.d.v\n", 2, -1},
      {"array_create(4), b on other", "push.d 4\nconv.d.v\n", 1, -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CInstance* self = world_.Add(100001, 0);
    CInstance* other = world_.Add(100002, 1);
    const std::string copyTo = std::to_string(c.copyScope) + ":100003";
    Run(std::string(c.arguments) + "call.i 0 " + std::to_string(c.count) +
            "\npop.v.v -1:100002\npush.v -1:100002\npop.v.v " + copyTo + "\npush.d 0\nret.d",
        self, other);
    ASSERT_FALSE(Failed()) << LastError();
    RValue* a = World::Slot(self, 2);
    RValue* b = World::Slot(c.copyScope == -1 ? self : other, 3);
    ASSERT_EQ(RValue_Kind(a), VALUE_ARRAY);
    ASSERT_EQ(a->pArray, b->pArray);
    RValue five;
    RValue_InitUnset(&five);
    RValue_SetReal(&five, 5.0);
    RValue_SetIndexed(a, &five, 0);
    EXPECT_EQ(a->pArray, b->pArray) << "a copied the array it owns";
    RValue* seen = RValue_ArrayElementOrNull(b, 0);
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->val, 5.0);
    RValue nine;
    RValue_InitUnset(&nine);
    RValue_SetReal(&nine, 9.0);
    RValue_SetIndexed(b, &nine, 0);
    EXPECT_NE(a->pArray, b->pArray);
    EXPECT_EQ(RValue_ArrayElementOrNull(a, 0)->val, 5.0);
  }
}

// A call's fresh array dup'd: the slot copied from owns it, and self.y takes the copy. A built-in
// then writes element 0 through that slot, which reaches y wherever the interpreter moved the slot
// first: down past the missing declared arguments of the built-in, or above another value by the
// swap form of dup.
TEST_F(VMArrayOwnerTest, AStackValueOwnsItsArrayWhereverTheInterpreterMovesIt) {
  const auto setFirst = [](RValue* result, CInstance*, CInstance*, int, RValue* args) {
    RValue value;
    RValue_InitUnset(&value);
    RValue_SetReal(&value, 99.0);
    RValue_SetIndexed(&args[0], &value, 0);
    RValue_SetReal(result, 0);
  };
  RegisterBuiltinFunction("t_set_first", setFirst, 1);
  RegisterBuiltinFunction("t_set_first_padded", setFirst, 3);
  const std::string set = std::to_string(*vmtest::RegisteredBuiltin("t_set_first"));
  const std::string padded = std::to_string(*vmtest::RegisteredBuiltin("t_set_first_padded"));
  struct Case {
    const char* name;
    std::string steps;  // the owning slot on top, self.y sharing its array
  };
  const Case cases[] = {
      {"written where it stands", "call.i " + set + " 1\npopz.v\n"},
      {"moved by the built-in's padding", "call.i " + padded + " 1\npopz.v\n"},
      {"swapped above a number", "push.d 5\nconv.d.v\ndup.v 0x0111\ncall.i " + set + " 1\npopz.v\npopz.v\n"},
      {"swapped above two values", "push.d 5\nconv.d.v\npush.d 6\nconv.d.v\ndup.v 0x0121\ncall.i " + set +
                                       " 1\npopz.v\npopz.v\npopz.v\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CInstance* self = world_.Add(100001, 0);
    RValue result = Run("push.d 1\nconv.d.v\ncall.i 0 1\ndup.v 0\npop.v.v -1:100002\n" + c.steps +
                            "push.e 0\npush.v -1:100002[]\nret.v",
                        self);
    ASSERT_FALSE(Failed()) << LastError();
    EXPECT_EQ(RValue_ToReal(&result), 99.0);
    RValue_Free(&result);
  }
}

// Script 0: deep(n), whose calls grow the stack block under their callers. Script 1: the case's
// body, with an array in argument 0. Script 2: poke(a) writes a[0] = 99. The built-in t_nested
// runs `push self.c; poke(it)` as an activation of its own, on a block from the pool.
const std::string kDeep = datafile::DeepProgram("100000");
const char* const kPoke = "push.d 99\npush.e 0\npop.v.d -13:0[]\npush.d 0\nconv.d.v\nret.v";
constexpr int32_t kOwnerScripts = 3;
std::vector<uint8_t> g_OwnerBytes[kOwnerScripts];
vmtest::Program* g_Nested = nullptr;

class VMStackOwnerTest : public vmtest::VMTest {
 protected:
  void SetUp() override {
    VMTest::SetUp();
    Code_Function_Free();
    RegisterBuiltinFunction("t_nested", [](RValue* result, CInstance* self, CInstance* other, int, RValue*) {
      RValue inner = vmtest::Execute(*g_Nested, self, other);
      RValue_Free(&inner);
      RValue_SetReal(result, 0);
    }, 0);
    Script_Free();
    Code_Main_Free();
    g_GameFile.hasCode = true;
    Code_Seams().describe = [](int32_t index, CodeUnitData* out) {
      if (index < 0 || index >= kOwnerScripts) return false;
      static const char* const kNames[] = {"xyl_Script_deep", "xyl_Script_body", "xyl_Script_poke"};
      out->name = kNames[index];
      out->bytecode = g_OwnerBytes[index].data();
      out->length = static_cast<uint32_t>(g_OwnerBytes[index].size());
      out->localCount = 2;
      return true;
    };
  }
  void TearDown() override {
    g_Nested = nullptr;
    Script_Free();
    Code_Main_Free();
    g_GameFile.hasCode = false;
    Code_Function_Free();
    VMTest::TearDown();
  }
  // Loads the three scripts, the body given.
  void LoadScripts(const std::string& body) {
    const char* const texts[kOwnerScripts] = {kDeep.c_str(), body.c_str(), kPoke};
    for (int32_t i = 0; i < kOwnerScripts; ++i) {
      datafile::AssembledCode code = datafile::AssembleBytecode(texts[i]);
      ASSERT_TRUE(code.ok()) << code.error;
      g_OwnerBytes[i] = code.bytes;
    }
    Script_Free();
    Code_Main_Free();
    image_ = std::make_unique<ScriptImage>(std::vector<std::optional<datafile::ScriptDef>>{
        datafile::ScriptDef{"deep", 0, std::nullopt}, datafile::ScriptDef{"body", 1, std::nullopt},
        datafile::ScriptDef{"poke", 2, std::nullopt}});
    ASSERT_TRUE(image_->Load());
    for (int32_t i = 0; i < kOwnerScripts; ++i) ASSERT_TRUE(Script_Data(i)->Bind());
  }
  std::unique_ptr<ScriptImage> image_;
  World world_;
};

// self.a = [1] is passed to the body; argument0[0] = 7 gives the argument a copy of its own, which
// self.b (and for some cases self.c) then shares. The body returns self.b[0] after the steps
// below, some of which grow the stack block under the argument.
TEST_F(VMStackOwnerTest, AnArgumentOwnsItsArrayWhereverTheStackMovesIt) {
  const std::string deep = "push.d 300\nconv.d.v\ncall.i 100000 1\npopz.v\n";
  const std::string writeNine = "push.d 9\npush.e 0\npop.v.d -13:0[]\n";
  const std::string nested = "call.i " + std::to_string(*vmtest::RegisteredBuiltin("t_nested")) + " 0\npopz.v\n";
  const std::string shareC = "push.v -13:0\npop.v.v -1:100003\n";
  struct Case {
    const char* name;
    std::string steps;
    double seen;  // self.b[0] at the end
    bool entry;   // the body runs as the activation itself, its argument placed by the entry
  };
  const Case cases[] = {
      {"the owner writes in place", writeNine, 9.0, false},
      {"the owner writes in place after the stack grew", deep + writeNine, 9.0, false},
      {"the owner writes in place after the stack grew twice", deep + deep + writeNine, 9.0, false},
      {"the activation's own argument writes in place after the stack grew", deep + writeNine, 9.0, true},
      // The nested activation's first pushed value stands where the argument stood in the block
      // the stack grew out of: it is not the owner, so poke copies.
      {"a value at the argument's old place copies", shareC + deep + nested, 7.0, false},
      {"a value at the argument's place copies before any growth", shareC + nested, 7.0, false},
  };
  vmtest::Program pokeC("push.v -1:100003\ncall.i 100002 1\npopz.v\npush.d 0\nconv.d.v\nret.v");
  g_Nested = &pokeC;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadScripts("push.d 7\npush.e 0\npop.v.d -13:0[]\npush.v -13:0\npop.v.v -1:100002\n" + c.steps +
                "push.e 0\npush.v -1:100002[]\nret.v");
    CInstance* self = world_.Add(100001, 0);
    const std::string makeA = "push.d 1\npush.e 0\npop.v.d -1:100001[]\n";
    RValue result;
    if (c.entry) {
      RValue made = Run(makeA + "push.d 0\nconv.d.v\nret.v", self);
      RValue_Free(&made);
      // The entry takes the row's values over.
      RValue a;
      RValue_InitUnset(&a);
      RValue_Assign(&a, World::Slot(self, 1));
      ArrayRow arguments{1, &a};
      RValue_InitUnset(&result);
      ASSERT_TRUE(Script_Execute(1, self, nullptr, 1, &result, &arguments));
    } else {
      result = Run(makeA + "push.v -1:100001\ncall.i 100001 1\nret.v", self);
    }
    ASSERT_FALSE(Failed()) << LastError();
    EXPECT_EQ(RValue_ToReal(&result), c.seen);
    RValue_Free(&result);
    const RValue* kept = RValue_ArrayElementOrNull(World::Slot(self, 1), 0);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->val, 1.0) << "the caller's array changed";
  }
}

}  // namespace vm_array_owner_test

// An array a built-in returns to the interpreter: the first variable it is stored in writes it in
// place for the variables it was copied to, as an array made any other way.
#include <gtest/gtest.h>

#include <string>

#include "runner/Code/CountedArray.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Function/Function_Array.h"
#include "tests/runner/Code/VMTestSupport.h"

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

}  // namespace vm_array_owner_test

// The runtime has no extensions yet: no name is an extension function and calls do nothing.
#include "runner/Extension/Extension.h"

#include <gtest/gtest.h>

#include "runner/Code/RValue.h"

namespace {

TEST(ExtensionStubTest, NoFunctionsAndNoCalls) {
  EXPECT_EQ(Extension_FindFunction("ext_call"), -1);
  EXPECT_EQ(Extension_FindFunction(""), -1);
  EXPECT_EQ(Extension_FunctionKind(0), -1);
  EXPECT_EQ(Extension_FunctionDefinition(3), 3);
  RValue result;
  RValue_InitUnset(&result);
  DLL_Call(0, 0, nullptr, &result);
  Extension_CallFunctionByIndex(0, 0, nullptr, &result);
  EXPECT_EQ(RValue_Kind(&result), VALUE_UNSET);
}

}  // namespace

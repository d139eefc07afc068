#include "runner/Support/Environment.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "runner/Platform/MemoryManager.h"

namespace environment_test {

TEST(EnvironmentGetVariableUtf8Test, CopiesTheValueOrGivesNone) {
  ASSERT_EQ(setenv("KW_PLAT_TEST_VARIABLE", "Wert \xC3\xBC", 1), 0);
  char* value = Environment_GetVariableUtf8("KW_PLAT_TEST_VARIABLE");
  ASSERT_NE(value, nullptr);
  EXPECT_STREQ(value, "Wert \xC3\xBC");
  EXPECT_NE(value, std::getenv("KW_PLAT_TEST_VARIABLE"));  // a copy the caller owns
  MemoryManager_Free(value);

  unsetenv("KW_PLAT_TEST_VARIABLE");
  EXPECT_EQ(Environment_GetVariableUtf8("KW_PLAT_TEST_VARIABLE"), nullptr);
  EXPECT_EQ(Environment_GetVariableUtf8(""), nullptr);
  EXPECT_EQ(Environment_GetVariableUtf8(nullptr), nullptr);
}

}  // namespace environment_test

/*
 * Sets a real process variable, reads it back through Environment_GetVariableUtf8 and releases the
 * result with MemoryManager_Free, covering plain, missing and malformed values.
 */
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

  // Unset, empty and null names all end in a null result, so callers need just one check.
  unsetenv("KW_PLAT_TEST_VARIABLE");
  EXPECT_EQ(Environment_GetVariableUtf8("KW_PLAT_TEST_VARIABLE"), nullptr);
  EXPECT_EQ(Environment_GetVariableUtf8(""), nullptr);
  EXPECT_EQ(Environment_GetVariableUtf8(nullptr), nullptr);
}

// A value that is not UTF-8 reaches a script as UTF-8, each malformed byte a U+FFFD.
TEST(EnvironmentGetVariableUtf8Test, MalformedBytesBecomeReplacementCharacters) {
  struct Row {
    const char* raw;
    const char* expected;
  };
  // The literals are split after \xFF and \xBD because a hex escape would swallow the following
  // "b" as another digit. A lone lead byte such as \xC3 gives one U+FFFD, while the complete
  // sequence E2 82 AC passes unchanged.
  const Row rows[] = {
      {"a\xFF" "b", "a\xEF\xBF\xBD" "b"},
      {"\xC3", "\xEF\xBF\xBD"},
      {"caf\xE9", "caf\xEF\xBF\xBD"},
      {"\xE2\x82\xAC ok", "\xE2\x82\xAC ok"},
  };
  for (const Row& row : rows) {
    ASSERT_EQ(setenv("KW_PLAT_TEST_VARIABLE", row.raw, 1), 0);
    char* value = Environment_GetVariableUtf8("KW_PLAT_TEST_VARIABLE");
    ASSERT_NE(value, nullptr);
    EXPECT_STREQ(value, row.expected);
    MemoryManager_Free(value);
  }
  unsetenv("KW_PLAT_TEST_VARIABLE");
}

}  // namespace environment_test

/*
 * Checks that Common_WideToNarrow keeps the low byte of each UTF-16 unit, returns text that the
 * caller releases with MemoryManager_Free, and gives null for null.
 */
#include "runner/Base/Common.h"

#include <gtest/gtest.h>

#include <string>

#include "runner/Platform/MemoryManager.h"

namespace common_test {

TEST(CommonWideToNarrowTest, KeepsTheLowByteOfEachCharacter) {
  struct Case {
    const char16_t* wide;
    std::string narrow;
  };
  // The cut is lossy: U+4E2D becomes 0x2D, a hyphen, and U+0141 becomes 0x41, a plain "A".
  const Case cases[] = {
      {u"C:\\games\\data.win", "C:\\games\\data.win"},
      {u"", ""},
      {u"\u00e9\u4e2d\u0141", std::string("\xe9\x2d\x41")},  // no code-page conversion
  };
  for (const Case& c : cases) {
    char* narrow = Common_WideToNarrow(c.wide);
    ASSERT_NE(narrow, nullptr);
    EXPECT_EQ(std::string(narrow), c.narrow);
    MemoryManager_Free(narrow);
  }
  EXPECT_EQ(Common_WideToNarrow(nullptr), nullptr);
}

}  // namespace common_test

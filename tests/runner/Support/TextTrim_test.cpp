#include "runner/Support/TextTrim.h"

#include <gtest/gtest.h>

#include "runner/Code/RValue.h"

namespace {

TEST(TextTrim, TrimsBlanksAndHighBytesAtBothEnds) {
  struct Case {
    const char* text;
    const char* trimmed;
  };
  const Case cases[] = {
      {nullptr, ""},         {"", ""},           {" \t\r\n ", ""},         {"abc", "abc"},
      {"  a b  ", "a b"},    {"\x01x\x1F", "x"}, {"\x80\xFFy\xC3\xA9", "y"}, {"\x21!\x21", "!!!"},
      {"\xC3\xA9t\xC3\xA9", "t"},
  };
  for (const Case& c : cases) {
    RValue v;
    RValue_InitUnset(&v);
    Text_TrimToString(&v, c.text);
    EXPECT_EQ(RValue_Kind(&v), VALUE_STRING);
    EXPECT_STREQ(RValue_GetText(&v), c.trimmed) << (c.text ? c.text : "null");
    RValue_Free(&v);
  }
}

TEST(TextTrim, ReleasesTheOldContent) {
  RValue v;
  RValue_InitUnset(&v);
  RValue_SetString(&v, "old");
  Text_TrimToString(&v, " new ");
  EXPECT_STREQ(RValue_GetText(&v), "new");
  RValue_Free(&v);
}

}  // namespace

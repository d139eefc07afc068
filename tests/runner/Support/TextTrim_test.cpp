/*
 * Checks that trimming strips blanks and control bytes from both ends of a text and stores the
 * rest as a string value, with null giving an empty string.
 */
#include "runner/Support/TextTrim.h"

#include <gtest/gtest.h>

#include "runner/Code/RValue.h"

namespace text_trim_test {

TEST(TextTrim, TrimsBlanksAndKeepsNonAsciiAtBothEnds) {
  struct Case {
    const char* text;
    const char* trimmed;
  };
  // 0x01 and 0x1F are cut while 0x21 and 0x7F stay. Bytes from 0x80 up, as in é, must not compare
  // as negative chars, or they would be trimmed too.
  const Case cases[] = {
      {nullptr, ""},         {"", ""},           {" \t\r\n ", ""},         {"abc", "abc"},
      {"  a b  ", "a b"},    {"\x01x\x1F", "x"}, {"\xC3\xA9y\xC3\xA9 ", "\xC3\xA9y\xC3\xA9"}, {"\x21!\x21", "!!!"},
      {" \xE6\x97\xA5\xE6\x9C\xAC\t", "\xE6\x97\xA5\xE6\x9C\xAC"}, {"\x7F", "\x7F"},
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

}  // namespace text_trim_test

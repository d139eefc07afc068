/*
 * Checks the conversions between UTF-8 and UTF-16: valid text survives the round trip, malformed
 * input turns into U+FFFD, and null gives an empty string. An optional limit caps the result in
 * UTF-16 units, not in characters or bytes.
 */
#include "runner/Support/Utf16.h"

#include <gtest/gtest.h>

#include <string>

#include "testkit/MalformedUtf8.h"

namespace utf16_test {

TEST(Utf16, RoundTripsEveryPlane) {
  const char* texts[] = {"", "plain", "caf\xC3\xA9", "\xE6\x97\xA5\xE6\x9C\xAC", "\xF0\x9F\x98\x80 ok"};
  for (const char* t : texts) EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(t)), t) << t;
  // U+1F600 less 0x10000 is 0xF600; its upper ten bits 0x3D and lower ten bits 0x200 are added to
  // 0xD800 and 0xDC00.
  EXPECT_EQ(Utf8ToUtf16("\xF0\x9F\x98\x80"), std::u16string(u"\xD83D\xDE00"));
}

TEST(Utf16, MalformedInputBecomesReplacementCharacters) {
  // The literal is split because a hex escape would otherwise take in the 'b'.
  EXPECT_EQ(Utf8ToUtf16("a\xFF" "b"), std::u16string(u"a\xFFFD" u"b"));
  EXPECT_EQ(Utf8ToUtf16("\xC3"), std::u16string(u"\xFFFD"));              // cut short at the end
  EXPECT_EQ(Utf8ToUtf16("\xC0\xAF"), std::u16string(u"\xFFFD"));          // overlong '/'
  EXPECT_EQ(Utf8ToUtf16("\xED\xA0\x80"), std::u16string(u"\xFFFD"));      // a surrogate
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, u'\xD800')), "\xEF\xBF\xBD");   // lone high surrogate
  EXPECT_EQ(Utf8ToUtf16(nullptr), std::u16string());
}

TEST(Utf16, TextsCrossingUtf16AreWellFormed) {
  for (const testkit::MalformedUtf8Case& c : testkit::kMalformedUtf8) {
    EXPECT_EQ(Utf8ThroughUtf16(c.text), c.crossed) << c.name;
  }
  EXPECT_EQ(Utf8ThroughUtf16(nullptr), "");
}

TEST(Utf16, UnitLimitNeverSplitsAPair) {
  // After "ab" one unit is left, but the emoji needs two, so it is dropped whole.
  EXPECT_EQ(Utf8ToUtf16("ab\xF0\x9F\x98\x80", 3), std::u16string(u"ab"));
  EXPECT_EQ(Utf8ToUtf16("abc", 2), std::u16string(u"ab"));
}

TEST(Utf16, AFullFieldOfThreeByteCharactersKeepsAllItsBytes) {
  // 4097 units of U+65E5 need 12,291 UTF-8 bytes: more than an 8,194-byte buffer holds.
  std::string text;
  // 5000 characters exceed the limit of 4097, so the limit decides where the text ends.
  for (int i = 0; i < 5000; ++i) text += "\xE6\x97\xA5";
  const std::string back = Utf16ToUtf8(Utf8ToUtf16(text.c_str(), 4097));
  EXPECT_EQ(back.size(), 12291u);
  EXPECT_EQ(back, text.substr(0, 12291));
}

}  // namespace utf16_test

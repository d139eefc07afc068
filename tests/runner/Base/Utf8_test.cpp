/*
 * Checks the UTF-8 helpers from single characters up to the growing StringBuilder. Utf8_PutChar
 * and Utf8_GetChar move the caller's pointer over one character, and the text functions are
 * checked for working in whole characters rather than bytes. Much of the input is malformed on
 * purpose: sequences cut off by the terminator, stray continuation bytes, and an overlong sequence
 * that decodes to 0 but must not be taken for the end. Functions that return owned text replace
 * the old allocation, and the caller frees the last one.
 */
#include "runner/Base/Utf8.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "runner/Platform/MemoryManager.h"

namespace utf8_test {

struct CodePointCase {
  int codePoint;
  const char* bytes;
};

class Utf8EncodingTest : public ::testing::TestWithParam<CodePointCase> {};

TEST_P(Utf8EncodingTest, PutAndGetRoundTrip) {
  const CodePointCase& c = GetParam();
  // The zeroed buffer ends the longest sequence, four bytes, with a NUL for reading back.
  char buffer[8] = {};
  char* out = buffer;
  Utf8_PutChar(&out, c.codePoint);
  EXPECT_EQ(std::string(buffer, out), std::string(c.bytes));
  EXPECT_EQ(Utf8_EncodedSize(c.codePoint), static_cast<int>(strlen(c.bytes)));
  const char* in = buffer;
  EXPECT_EQ(Utf8_GetChar(&in), c.codePoint);
  EXPECT_EQ(in, out);
}

// The cases sit on both sides of each change in length: 0x7F and 0x80, 0x7FF and 0x800, 0xFFFF and
// 0x10000.
INSTANTIATE_TEST_SUITE_P(Boundaries, Utf8EncodingTest,
                         ::testing::Values(CodePointCase{0x41, "A"}, CodePointCase{0x7F, "\x7F"},
                                           CodePointCase{0x80, "\xC2\x80"}, CodePointCase{0xE9, "\xC3\xA9"},
                                           CodePointCase{0x7FF, "\xDF\xBF"}, CodePointCase{0x800, "\xE0\xA0\x80"},
                                           CodePointCase{0x20AC, "\xE2\x82\xAC"},
                                           CodePointCase{0xFFFF, "\xEF\xBF\xBF"},
                                           CodePointCase{0x10000, "\xF0\x90\x80\x80"},
                                           CodePointCase{0x1F600, "\xF0\x9F\x98\x80"}));

TEST(Utf8Test, GetCharConsumesTheTerminatorLikeAnyByte) {
  const char buffer[2] = {0, 'x'};
  const char* text = buffer;
  // The pointer moves past the NUL, so a loop has to test the byte before it calls Utf8_GetChar,
  // as the loop in the next test does.
  EXPECT_EQ(Utf8_GetChar(&text), 0);
  EXPECT_EQ(text, buffer + 1);
}

TEST(Utf8Test, TruncatedSequencesNeverStepPastTheTerminator) {
  // Each text ends in the middle of a multi-byte sequence.
  const char* cases[] = {"\xC3", "a\xE2\x82", "\xF0\x9F", "\xF0", "\xE2"};
  for (const char* text : cases) {
    const char* p = text;
    const char* end = text + strlen(text);
    while (*p != 0) Utf8_GetChar(&p);
    EXPECT_EQ(p, end) << "stepping went past the end of \"" << text << "\"";
    EXPECT_GE(Utf8_Length(text), 1);
  }
  // The cut-off sequence counts as one character after the "a".
  EXPECT_EQ(Utf8_Length("a\xE2\x82"), 2);
  EXPECT_EQ(Utf8_IndexOf("\xE2\x82\xAC", "a\xE2\x82"), -1);
  EXPECT_EQ(Utf8_CompareN("a\xC3", "a\xC3", 5), 0);
}

TEST(Utf8Test, LengthAndFirstChar) {
  EXPECT_EQ(Utf8_Length(""), 0);
  // Six bytes but five characters.
  EXPECT_EQ(Utf8_Length("h\xC3\xA9llo"), 5);
  EXPECT_EQ(Utf8_Length(nullptr), 0);
  EXPECT_EQ(Utf8_FirstChar(nullptr), 0);
  EXPECT_EQ(Utf8_FirstChar(""), 0);
  EXPECT_EQ(Utf8_FirstChar("\xC3\xA9t\xC3\xA9"), 0xE9);
}

struct CompareCase {
  const char* a;
  const char* b;
  int n;
  int expected;
};

TEST(Utf8Test, CompareNTable) {
  // The result is the difference of the first code points that differ, with an ended text counting
  // as 0, and n counts characters. Where one text has ended and the other holds a character that
  // decodes to 0, the difference would be 0, so the longer text is ranked by 1 or -1 instead.
  const CompareCase cases[] = {
      {"abc", "abd", 3, 'c' - 'd'}, {"abc", "abd", 2, 0},   {"abc", "abc", 10, 0},
      {"ab", "abc", 3, 0 - 'c'},     {"abc", "ab", 3, 'c'},  {"x", "y", 0, 0},
      {"\xC3\xA9", "e", 1, 0xE9 - 'e'},
      // A sequence that decodes to 0 is a character, not the end of the text.
      {"a\xC0\x80", "a", 2, 1},   {"a", "a\xC0\x80", 2, -1},  {"a\xC0\x80", "a\xC0\x80", 5, 0},
      {"a\xC0\x80z", "a", 3, 1},
  };
  for (const CompareCase& c : cases)
    EXPECT_EQ(Utf8_CompareN(c.a, c.b, c.n), c.expected) << c.a << " vs " << c.b << " n=" << c.n;
}

TEST(Utf8Test, CompareNoCase) {
  EXPECT_EQ(Utf8_CompareNoCase("HeLLo", "hello"), 0);
  EXPECT_LT(Utf8_CompareNoCase("abc", "ABD"), 0);
  EXPECT_EQ(Utf8_CompareNoCase("ab", "abc"), 0 - 'c');
  // A sequence that decodes to 0 is a character, not the end of the text.
  EXPECT_LT(Utf8_CompareNoCase("ab", "ab\xC0\x80z"), 0);
  EXPECT_GT(Utf8_CompareNoCase("ab\x80@", "ab"), 0);
  EXPECT_EQ(Utf8_CompareNoCase("a\xC0\x80", "A\xC0\x80"), 0);
}

// The two searches take their arguments in opposite order: Utf8_IndexOf wants the sought text
// first, Utf8_FindSubstring the text to search first.
TEST(Utf8Test, IndexOfAndFindSubstring) {
  EXPECT_EQ(Utf8_IndexOf("\xC3\xA9", "caf\xC3\xA9"), 3);
  EXPECT_EQ(Utf8_IndexOf("lo", "hello"), 3);
  EXPECT_EQ(Utf8_IndexOf("z", "hello"), -1);
  EXPECT_EQ(Utf8_IndexOf("", "hello"), -1);
  EXPECT_EQ(Utf8_IndexOf("a", ""), -1);
  EXPECT_EQ(Utf8_IndexOf(nullptr, "a"), -1);
  EXPECT_EQ(Utf8_IndexOf("abcd", "abc"), -1);
  // The needle's last character decodes to 0 and must not match the terminator of "abc".
  EXPECT_EQ(Utf8_IndexOf("c\xC0\x80", "abc"), -1);
  EXPECT_EQ(Utf8_IndexOf("\xC0\x80", "a\xC0\x80"), 1);
  const char* text = "x\xC3\xA9yz";
  // The "x" takes one byte and the accented letter two, so "yz" starts at byte 3.
  EXPECT_EQ(Utf8_FindSubstring(text, "yz"), text + 3);
  EXPECT_EQ(Utf8_FindSubstring(text, "q"), nullptr);
  EXPECT_EQ(Utf8_FindSubstring("", "q"), nullptr);
}

TEST(Utf8Test, FindLastOf2StepsBackOverContinuationBytes) {
  const char* path = "dir/sub\\f\xC3\xA9.png";
  // The backslash at byte 7 lies after the slash at byte 3, and the later of the two wins.
  EXPECT_EQ(Utf8_FindLastOf2(path, '/', '\\'), path + 7);
  EXPECT_EQ(Utf8_FindLastOf2(path, '.', '.'), path + 11);
  // The match is on the whole code point, and the result points at its first byte, 9, not at the
  // continuation byte 10.
  EXPECT_EQ(Utf8_FindLastOf2(path, 0xE9, 0xE9), path + 9);
  EXPECT_EQ(Utf8_FindLastOf2("abc", '/', '\\'), nullptr);
  EXPECT_EQ(Utf8_FindLastOf2("", '/', '\\'), nullptr);
  // A stray continuation byte at the start must not send the scan before the text.
  const char* stray = "\x80\x80x";
  EXPECT_EQ(Utf8_FindLastOf2(stray, '/', '/'), nullptr);
}

struct DeleteCase {
  const char* text;
  // Counted in characters from 1: position 2 with count 2 turns "abcdef" into "adef". Position 0,
  // a position past the end and a count below 1 change nothing, and a count that is too large
  // stops at the end.
  int position;
  int count;
  const char* expected;
};

TEST(Utf8Test, DeleteRangeTable) {
  const DeleteCase cases[] = {
      {"abcdef", 2, 2, "adef"}, {"abcdef", 2, 99, "a"},     {"abcdef", 0, 2, "abcdef"},
      {"abcdef", 7, 1, "abcdef"}, {"abcdef", 6, 1, "abcde"}, {"abcdef", 1, 0, "abcdef"},
      {"abcdef", 1, -3, "abcdef"}, {"h\xC3\xA9llo", 2, 1, "hllo"},
  };
  for (const DeleteCase& c : cases) {
    // The deletion works in place, so each literal is copied into a writable buffer first.
    char buffer[32];
    strcpy(buffer, c.text);
    Utf8_DeleteRange(buffer, c.position, c.count);
    EXPECT_STREQ(buffer, c.expected) << c.text << " " << c.position << " " << c.count;
  }
}

TEST(Utf8Test, SubstringAndAppendReplaceTheOwnedText) {
  char* owned = nullptr;
  // The start counts from 0 here, unlike in Utf8_DeleteRange, and both start and count are in
  // characters. A null owned pointer is accepted as "no text yet".
  Utf8_Substring(&owned, "h\xC3\xA9llo", 1, 3);
  EXPECT_STREQ(owned, "\xC3\xA9ll");
  Utf8_Substring(&owned, "abc", 1, 99);
  EXPECT_STREQ(owned, "bc");
  // A start right at the end gives an empty text, not null.
  Utf8_Substring(&owned, "abc", 3, 2);
  EXPECT_STREQ(owned, "");
  Text_AppendOwned(&owned, "xy");
  Text_AppendOwned(&owned, "\xC3\xA9");
  EXPECT_STREQ(owned, "xy\xC3\xA9");
  // The source may be the owned text itself, or lie inside it.
  Utf8_Substring(&owned, owned, 1, 2);
  EXPECT_STREQ(owned, "y\xC3\xA9");
  // The source points into the block being replaced, so the old text has to live until the new one
  // has been copied.
  Utf8_Substring(&owned, owned + 1, 0, 1);
  EXPECT_STREQ(owned, "\xC3\xA9");
  // Appending a text to itself needs the original length, since the source grows along with the
  // target.
  Text_AppendOwned(&owned, owned);
  EXPECT_STREQ(owned, "\xC3\xA9\xC3\xA9");
  MemFree(owned);
}

TEST(Utf8Test, StringBuilderGrowsAndKeepsRoomForTheTerminator) {
  StringBuilder b;
  EXPECT_STREQ(StringBuilder_Text(&b), "");
  // The smallest first reservation must still leave a byte for the NUL.
  char* w = StringBuilder_Reserve(&b, 1);
  EXPECT_GE(b.capacity, 2);
  *w = 'a';
  // Utf8 code that writes through the reserved pointer must advance the length and set the NUL
  // itself, because reserving does neither.
  b.length += 1;
  b.data[b.length] = 0;
  std::string expected = "a";
  for (int i = 0; i < 500; ++i) {
    StringBuilder_AppendChar(&b, 0xE9);
    expected += "\xC3\xA9";
    // Strictly less, because the byte at index length belongs to the terminator.
    ASSERT_LT(b.length, b.capacity);
  }
  StringBuilder_Append(&b, "end", 3);
  expected += "end";
  EXPECT_EQ(std::string(StringBuilder_Text(&b)), expected);
  EXPECT_EQ(b.length, static_cast<int>(expected.size()));
  StringBuilder_Free(&b);
  EXPECT_EQ(b.data, nullptr);
  EXPECT_EQ(b.capacity, 0);
  EXPECT_EQ(b.length, 0);
}

TEST(Utf8Test, StringBuilderGrowthFollowsHalfAgainRule) {
  StringBuilder b;
  StringBuilder_Reserve(&b, 10);
  EXPECT_EQ(b.capacity, 15);  // 10 * 3 / 2
  // Set by hand to stand for ten written characters, since the rule depends on length as well as
  // capacity.
  b.length = 10;
  StringBuilder_Reserve(&b, 4);  // 15 - 10 - 1 = 4: fits
  EXPECT_EQ(b.capacity, 15);
  StringBuilder_Reserve(&b, 5);  // 15 * 3 / 2 = 22
  EXPECT_EQ(b.capacity, 22);
  // Half again of 22 is 33, too small for 110 characters, so the new capacity is worked out from
  // the need: 110 * 3 / 2 = 165.
  StringBuilder_Reserve(&b, 100);  // (100 + 10) * 3 / 2
  EXPECT_EQ(b.capacity, 165);
  StringBuilder_Free(&b);
}

}  // namespace utf8_test

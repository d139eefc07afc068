/*
 * Calls the text built-ins by name and compares the text or number they return. Tables worked out
 * by hand come first: texts of values, padding, clamped positions, empty texts and cut-off UTF-8.
 * Two randomized tests then work out the expected answers with a plain model, one on lists of code
 * points and one on raw bytes split by their lead bytes. Both share one search helper and use
 * fixed seeds, so a failing round fails again on the next run. Positions start at 1 and count
 * characters, except in the byte built-ins.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "runner/Base/Utf8.h"
#include "runner/Function/Function_String.h"
#include "runner/Platform/MemoryManager.h"
#include "tests/runner/Function/BuiltinTestSupport.h"

namespace function_string_test {

class StringBuiltinTest : public BuiltinTest {
 protected:
  // Goes through the "string" built-in, so the tests see the text a script would get.
  std::string TextOf(RValue* v) { return CallText("string", {v}); }
};

TEST_F(StringBuiltinTest, TextOfValues) {
  // Whole numbers have no decimals and fractions are rounded to two, so 2.567 gives 2.57 and 0.1
  // gives 0.10. Negative zero loses its sign. 1e20 is whole but larger than a 64-bit integer can
  // hold, and it is expected with its two decimals.
  struct Case {
    double x;
    const char* text;
  } numbers[] = {{10, "10"},     {10.5, "10.50"}, {2.567, "2.57"}, {-0.0, "0"}, {3.0, "3"},
                 {0.1, "0.10"},  {-7.25, "-7.25"}, {1e20, "100000000000000000000.00"}};
  for (const Case& c : numbers) EXPECT_EQ(TextOf(Real(c.x)), c.text) << c.x;
  EXPECT_EQ(TextOf(Real(std::numeric_limits<double>::quiet_NaN())), "NaN");
  EXPECT_EQ(TextOf(Bool(true)), "1");
  EXPECT_EQ(TextOf(Bool(false)), "0");
  EXPECT_EQ(TextOf(Int32(-12)), "-12");
  EXPECT_EQ(TextOf(Int64(1234567890123LL)), "1234567890123");
  EXPECT_EQ(TextOf(Undefined()), "undefined");
  EXPECT_EQ(TextOf(Str("h\xC3\xA9")), "h\xC3\xA9");
  EXPECT_EQ(TextOf(Numbers({1, 2, 3})), "{ { 1,2,3 },  }");
}

// The text belongs to the caller, who gives it back with MemFree, the memory manager's own release
// call.
TEST_F(StringBuiltinTest, NewTextOfAValueIsTrimmedAndOwned) {
  char* text = RValue_ToNewText(Real(2.5));
  EXPECT_STREQ(text, "2.50");
  MemFree(text);
}

TEST_F(StringBuiltinTest, StringFormat) {
  // The width covers the whole part only: 3 padded to 4 places, then the point and two decimals, 7
  // characters in all. A minus sign takes one of the places, so -5 in 3 places gets a single
  // space.
  EXPECT_EQ(CallText("string_format", {Real(3.14159), Real(4), Real(2)}), "   3.14");
  EXPECT_EQ(CallText("string_format", {Real(-5), Real(3), Real(0)}), " -5");
  EXPECT_EQ(CallText("string_format", {Real(1), Real(0), Real(0)}), "1");
  // Negative width and decimals act as 0: no padding, and 1.5 is rounded to 2.
  EXPECT_EQ(CallText("string_format", {Real(1.5), Real(-4), Real(-2)}), "2");
  // A value that is already a text comes back unchanged, without padding.
  EXPECT_EQ(CallText("string_format", {Str("text"), Real(5), Real(2)}), "text");
  EXPECT_EQ(CallText("string_format", {Real(2), Real(1), Real(3)}), "2.000");
}

TEST_F(StringBuiltinTest, StringFormatNeverOverrunsOnWideOrHugeOutput) {
  // Both lengths are far beyond an ordinary number's, one through padding and one through the
  // digits of the value itself.
  std::string wide = CallText("string_format", {Real(7), Real(300), Real(0)});
  EXPECT_EQ(wide.size(), 300u);
  EXPECT_EQ(wide.back(), '7');
  std::string huge = CallText("string_format", {Real(1e300), Real(0), Real(2)});
  EXPECT_EQ(huge.size(), 304u);  // 301 digits, the point and two decimals
  EXPECT_EQ(huge.substr(huge.size() - 3), ".00");
  // A script-chosen width beyond the field limit is bounded, not trusted.
  std::string bounded = CallText("string_format", {Real(1), Real(2147483647), Real(0)});
  // The whole result is held to 1000000 characters, here one digit and its padding.
  EXPECT_EQ(bounded.size(), 1000000u);
}

TEST_F(StringBuiltinTest, CharacterCodes) {
  // chr takes a code point and gives its UTF-8 form, one to four bytes long, while ansi_char gives
  // a single raw byte. So 233 becomes C3 A9 from the first and E9 from the second.
  EXPECT_EQ(CallText("chr", {Real(233)}), "\xC3\xA9");
  EXPECT_EQ(CallText("chr", {Real(65)}), "A");
  EXPECT_EQ(CallText("chr", {Real(0)}), "");
  // The low byte of -191 is 0x41, and AND 0x7F leaves 0x41, the letter A.
  EXPECT_EQ(CallText("chr", {Real(-191)}), "A");  // -191 AND 0x7F
  EXPECT_EQ(CallText("chr", {Real(0x20AC)}), "\xE2\x82\xAC");
  EXPECT_EQ(CallText("chr", {Real(0x1F600)}), "\xF0\x9F\x98\x80");
  EXPECT_EQ(CallText("ansi_char", {Real(233)}), "\xE9");
  EXPECT_EQ(CallText("ansi_char", {Real(256)}), "");
  // Only the first character counts: C3 A9 decodes to (3 << 6) + 0x29, which is 0xE9.
  EXPECT_EQ(CallReal("ord", {Str("\xC3\xA9t\xC3\xA9")}), 0xE9);
  EXPECT_EQ(CallReal("ord", {Str("")}), 0);
}

TEST_F(StringBuiltinTest, LengthsCountCodePointsOrBytes) {
  EXPECT_EQ(CallReal("string_length", {Str("h\xC3\xA9llo")}), 5);
  EXPECT_EQ(CallReal("string_byte_length", {Str("h\xC3\xA9llo")}), 6);
  EXPECT_EQ(CallReal("string_length", {Real(12.5)}), 5);  // "12.50"
  EXPECT_EQ(CallReal("string_length", {Str("")}), 0);
}

// For both built-ins in the table, a is the position, starting at 1, and b is the number of
// characters.
struct ThreeArgCase {
  const char* name;
  const char* text;
  double a;
  double b;
  const char* expected;
};

TEST_F(StringBuiltinTest, CopyAndDeleteTable) {
  // The two treat a position below 1 differently: copying from 0 starts at the first character,
  // deleting from 0 changes nothing. A count past the end stops at the end, and a negative one
  // copies nothing.
  const ThreeArgCase cases[] = {
      {"string_copy", "h\xC3\xA9llo", 2, 3, "\xC3\xA9ll"}, {"string_copy", "abc", 0, 2, "ab"},
      {"string_copy", "abc", 5, 2, ""},                    {"string_copy", "abc", 2, -1, ""},
      {"string_copy", "abc", 2, 99, "bc"},                 {"string_delete", "abcdef", 0, 2, "abcdef"},
      {"string_delete", "abcdef", 2, 99, "a"},             {"string_delete", "abcdef", 3, 2, "abef"},
      {"string_delete", "h\xC3\xA9llo", 2, 1, "hllo"},
  };
  for (const ThreeArgCase& c : cases)
    EXPECT_EQ(CallText(c.name, {Str(c.text), Real(c.a), Real(c.b)}), c.expected)
        << c.name << "(" << c.text << ", " << c.a << ", " << c.b << ")";
}

TEST_F(StringBuiltinTest, CharAndOrdAtClampThePosition) {
  // Positions below 1 read the first character. Past the end there is nothing to clamp to: the
  // text form gives an empty text and the number form -1.
  EXPECT_EQ(CallText("string_char_at", {Str("abc"), Real(0)}), "a");
  EXPECT_EQ(CallText("string_char_at", {Str("abc"), Real(4)}), "");
  EXPECT_EQ(CallText("string_char_at", {Str("x\xC3\xA9y"), Real(2)}), "\xC3\xA9");
  EXPECT_EQ(CallReal("string_ord_at", {Str("abc"), Real(9)}), -1);
  EXPECT_EQ(CallReal("string_ord_at", {Str("abc"), Real(-3)}), 'a');
  EXPECT_EQ(CallReal("string_ord_at", {Str("x\xC3\xA9y"), Real(2)}), 0xE9);
}

TEST_F(StringBuiltinTest, ByteAccess) {
  // Positions count bytes here, so 2 is the first half of the two-byte character. Unlike the
  // character built-ins, a position past the end falls back to the last byte.
  EXPECT_EQ(CallReal("string_byte_at", {Str("h\xC3\xA9"), Real(2)}), 0xC3);
  EXPECT_EQ(CallReal("string_byte_at", {Str("abc"), Real(0)}), 'a');
  EXPECT_EQ(CallReal("string_byte_at", {Str("abc"), Real(99)}), 'c');
  // An empty text has no byte to fall back on: 0, and nothing before the text is read.
  EXPECT_EQ(CallReal("string_byte_at", {Str(""), Real(1)}), 0);
  // Only the low byte of the value is stored: 0x158 becomes 0x58, the letter X.
  EXPECT_EQ(CallText("string_set_byte_at", {Str("abc"), Real(2), Real(0x158)}), "aXc");
  EXPECT_TRUE(Errors().empty());
}

TEST_F(StringBuiltinTest, SetByteOutsideTheTextReportsAndReturnsTheCopy) {
  // Position 4 of "abc" is its terminator, and a 65 written there would leave the text without an
  // end. The errors are cleared in each pass, so every position has to make its own report.
  for (double pos : {0.0, 4.0, -2.0}) {
    ClearErrors();
    EXPECT_EQ(CallText("string_set_byte_at", {Str("abc"), Real(pos), Real(65)}), "abc");
    EXPECT_TRUE(SawError("string_set_byte_at : index beyond end of string")) << pos;
    EXPECT_EQ(Fatals(), 0);
  }
}

TEST_F(StringBuiltinTest, InsertClampsThePosition) {
  // The inserted text is argument 1 and the text that receives it argument 2. Position 99 appends
  // and -5 puts it in front.
  EXPECT_EQ(CallText("string_insert", {Str("X"), Str("abc"), Real(99)}), "abcX");
  EXPECT_EQ(CallText("string_insert", {Str("X"), Str("abc"), Real(-5)}), "Xabc");
  // The literal is in two parts because c is a hex digit and would otherwise be read as part of
  // the \xA9 escape.
  EXPECT_EQ(CallText("string_insert", {Str("X"), Str("a\xC3\xA9" "c"), Real(3)}), "a\xC3\xA9Xc");
}

TEST_F(StringBuiltinTest, PositionAndCount) {
  EXPECT_EQ(CallReal("string_pos", {Str(""), Str("abc")}), 0);
  // The answer is a character position: the match starts at character 4, and 0 is left to mean not
  // found.
  EXPECT_EQ(CallReal("string_pos", {Str("\xC3\xA9"), Str("caf\xC3\xA9")}), 4);
  EXPECT_EQ(CallReal("string_pos", {Str("z"), Str("abc")}), 0);
  // Matches may overlap: "aa" starts at positions 1, 2 and 3 of "aaaa".
  EXPECT_EQ(CallReal("string_count", {Str("aa"), Str("aaaa")}), 3);
  EXPECT_EQ(CallReal("string_count", {Str(""), Str("abc")}), 3);
  EXPECT_EQ(CallReal("string_count", {Str("b"), Str("abcb")}), 2);
  EXPECT_EQ(CallReal("string_count", {Str("x"), Str("")}), 0);
  // Overlapping matches of a multi-byte needle all count.
  EXPECT_EQ(CallReal("string_count", {Str("\xC3\xA9"), Str("\xC3\xA9t\xC3\xA9")}), 2);
  EXPECT_EQ(CallReal("string_count", {Str("\xC3\xA9\xC3\xA9"), Str("\xC3\xA9\xC3\xA9\xC3\xA9")}), 2);
  // An empty needle counts bytes, not characters: this single character gives 2.
  EXPECT_EQ(CallReal("string_count", {Str(""), Str("\xC3\xA9")}), 2);
}

TEST_F(StringBuiltinTest, ANeedleLongerThanTheTextIsNotFoundAtItsEnd) {
  // An overlong form decodes to 0 but is a character: the text's end does not match it.
  const char* needle = "a\xC0\x80";
  EXPECT_EQ(CallReal("string_pos", {Str(needle), Str("a")}), 0);
  EXPECT_EQ(CallReal("string_count", {Str(needle), Str("a")}), 0);
  EXPECT_EQ(CallText("string_replace_all", {Str("a"), Str(needle), Str("Z")}), "a");
  // Where both characters really are in the text the needle is found, so its zero value alone does
  // not rule it out.
  EXPECT_EQ(CallReal("string_pos", {Str(needle), Str("xa\xC0\x80")}), 2);
}

// Replacing moves on past each match, so "aa" is replaced twice in "aaaa" although string_count
// finds it three times. Inserted text is not searched again: with "a" becoming "aa" that would
// never end. An empty search text changes nothing.
TEST_F(StringBuiltinTest, ReplaceTable) {
  const struct {
    const char* name;
    const char* text;
    const char* find;
    const char* with;
    const char* expected;
  } cases[] = {
      {"string_replace_all", "aaa", "a", "aa", "aaaaaa"},
      {"string_replace_all", "abc", "", "x", "abc"},
      {"string_replace_all", "a-b-c", "-", "+", "a+b+c"},
      {"string_replace_all", "aaaa", "aa", "b", "bb"},
      {"string_replace", "a-b-c", "-", "+", "a+b-c"},
      {"string_replace", "", "a", "b", ""},
      {"string_replace", "caf\xC3\xA9!", "\xC3\xA9", "e", "cafe!"},
      {"string_replace_all", "xyz", "q", "w", "xyz"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CallText(c.name, {Str(c.text), Str(c.find), Str(c.with)}), c.expected)
        << c.name << "(" << c.text << ", " << c.find << ", " << c.with << ")";
}

TEST_F(StringBuiltinTest, CaseMappingFiltersAndRepeat) {
  // Case mapping reaches beyond ASCII, but the filters below keep ASCII letters and digits only
  // and drop both bytes of the accented character.
  EXPECT_EQ(CallText("string_lower", {Str("\xC3\x80" "B")}), "\xC3\xA0" "b");
  EXPECT_EQ(CallText("string_upper", {Str("\xC3\xA0" "b1")}), "\xC3\x80" "B1");
  EXPECT_EQ(CallText("string_letters", {Str("a1-B2\xC3\xA9z")}), "aBz");
  EXPECT_EQ(CallText("string_digits", {Str("a1-B2\xC3\xA9z")}), "12");
  EXPECT_EQ(CallText("string_lettersdigits", {Str("a1-B2\xC3\xA9z")}), "a1B2z");
  EXPECT_EQ(CallText("string_repeat", {Str("ab"), Real(3)}), "ababab");
  EXPECT_EQ(CallText("string_repeat", {Str("ab"), Real(0)}), "");
  EXPECT_EQ(CallText("string_repeat", {Str("ab"), Real(-2)}), "");
}

// Every builder of a new text gives a terminated text when there is nothing to put in it.
TEST_F(StringBuiltinTest, BuildersOfTheEmptyTextGiveTheEmptyText) {
  for (const char* name : {"string_lower", "string_upper", "string_hash_to_newline", "string_letters", "string_digits",
                           "string_lettersdigits"}) {
    // Call gives the value itself, so the kind and the pointer can be checked before the length.
    // Both checks stop the test, because strlen must not be given a null pointer.
    RValue* r = Call(name, {Str("")});
    ASSERT_EQ(r->kind, VALUE_STRING) << name;
    ASSERT_NE(RValue_GetText(r), nullptr) << name;
    EXPECT_EQ(std::strlen(RValue_GetText(r)), 0u) << name;
  }
  EXPECT_EQ(CallText("string_replace_all", {Str(""), Str("a"), Str("b")}), "");
  EXPECT_EQ(CallText("string_replace", {Str(""), Str("a"), Str("b")}), "");
  EXPECT_EQ(CallText("string_insert", {Str(""), Str(""), Real(1)}), "");
  EXPECT_EQ(CallText("string_repeat", {Str(""), Real(3)}), "");
  EXPECT_EQ(CallText("string_copy", {Str(""), Real(1), Real(1)}), "");
  EXPECT_EQ(CallText("string_delete", {Str(""), Real(1), Real(1)}), "");
  // A text of letters only gives nothing to the digit filter, and the reverse.
  EXPECT_EQ(CallText("string_digits", {Str("abc")}), "");
  EXPECT_EQ(CallText("string_letters", {Str("123")}), "");
}

TEST_F(StringBuiltinTest, HashToNewline) {
  // A hash becomes carriage return and line feed. One right after a backslash stays, and so does
  // the backslash.
  EXPECT_EQ(CallText("string_hash_to_newline", {Str("a#b\\#c")}), "a\r\nb\\#c");
  EXPECT_EQ(CallText("string_hash_to_newline", {Str("#")}), "\r\n");
  EXPECT_EQ(CallText("string_hash_to_newline", {Real(5)}), "5");
}

TEST_F(StringBuiltinTest, MalformedUtf8StaysInsideTheText) {
  // Texts that end in the middle of a multi-byte sequence.
  const char* cut = "ab\xE2\x82";
  // E2 announces three bytes but only two are left. They count as one character, which makes three
  // with a and b, and the edits below copy or drop the pair as a unit.
  EXPECT_EQ(CallReal("string_length", {Str(cut)}), 3);
  EXPECT_EQ(CallText("string_char_at", {Str(cut), Real(3)}), "\xE2\x82");
  EXPECT_EQ(CallText("string_char_at", {Str(cut), Real(4)}), "");
  EXPECT_EQ(CallText("string_copy", {Str(cut), Real(2), Real(10)}), "b\xE2\x82");
  EXPECT_EQ(CallText("string_upper", {Str(cut)}), "AB\xE2\x82");
  EXPECT_EQ(CallText("string_hash_to_newline", {Str("#\xF0\x9F")}), "\r\n\xF0\x9F");
  // The lone C3 decodes to 3 and the full character to 0xE9, so the needle does not match the half
  // of it that is there.
  EXPECT_EQ(CallReal("string_count", {Str("\xC3\xA9"), Str("\xC3")}), 0);
  EXPECT_EQ(CallText("string_replace_all", {Str("\xC3"), Str("\xC3\xA9"), Str("x")}), "\xC3");
  EXPECT_EQ(CallText("string_delete", {Str("x\xF0"), Real(2), Real(5)}), "x");
}

TEST_F(StringBuiltinTest, UnusableArgumentKindsAreFatal) {
  // Undefined is not turned into the text "undefined" here, as the "string" built-in does, while a
  // number is accepted and measured by its text.
  Call("string_length", {Undefined()});
  EXPECT_TRUE(SawError("string_length argument 1 incorrect type (undefined) expecting a String (TBGS)"))
      << Errors();
  EXPECT_EQ(Fatals(), 1);
}

// Texts of one- to four-byte characters as code points, and what each built-in makes of them
// worked out on those code points: positions and counts are code points, never bytes.
class StringModelTest : public StringBuiltinTest {
 protected:
  using Points = std::vector<int>;
  // Four bytes are enough for the largest code point used, 0x1F600. Utf8_PutChar moves end past
  // what it wrote, and only that part is appended.
  static std::string Utf8(const Points& points) {
    std::string out;
    for (int c : points) {
      char bytes[4];
      char* end = bytes;
      Utf8_PutChar(&end, c);
      out.append(bytes, end);
    }
    return out;
  }
  // The first match at or after `from`; an empty needle is never found.
  static int Find(const Points& text, const Points& needle, size_t from) {
    // std::equal on an empty range is true, so without this an empty needle would match
    // everywhere, and the replace loops, which advance by the needle's length, would never finish.
    if (needle.empty()) return -1;
    // The test is a sum because the sizes are unsigned: subtracting a longer needle from a shorter
    // text would wrap to a huge limit.
    for (size_t i = from; i + needle.size() <= text.size(); ++i)
      if (std::equal(needle.begin(), needle.end(), text.begin() + static_cast<std::ptrdiff_t>(i))) return static_cast<int>(i);
    return -1;
  }
  // Takes a half-open range counted from 0 that may lie partly or wholly outside the list.
  // Clamping from first and using it as the lower limit of to turns a reversed range into an empty
  // one.
  static Points Slice(const Points& p, int from, int to) {
    from = std::clamp(from, 0, static_cast<int>(p.size()));
    to = std::clamp(to, from, static_cast<int>(p.size()));
    return Points(p.begin() + from, p.begin() + to);
  }
  static Points Join(const Points& a, const Points& b) {
    Points out = a;
    out.insert(out.end(), b.begin(), b.end());
    return out;
  }
};

TEST_F(StringModelTest, PositionsSearchesAndEditsCountCodePoints) {
  std::mt19937 random(55);
  // The hash and the backslash are there for string_hash_to_newline. With so few symbols and
  // needles of at most two, matches turn up often.
  const int alphabet[] = {'a', 'b', ' ', '#', '\\', 0xE9, 0x4E2D, 0x1F600};
  auto text = [&](int most) {
    Points p(random() % static_cast<unsigned>(most + 1));
    for (int& c : p) c = alphabet[random() % std::size(alphabet)];
    return p;
  };
  for (int round = 0; round < 3000; ++round) {
    const Points s = text(7), find = text(2), with = text(2);
    const std::string S = Utf8(s), F = Utf8(find), W = Utf8(with);
    const int n = static_cast<int>(s.size());
    // Both run from -4 to 8, so they fall below position 1 and beyond the longest text of 7.
    const int a = static_cast<int>(random() % 13) - 4, b = static_cast<int>(random() % 13) - 4;
    SCOPED_TRACE(S + " | " + F + " | " + W + " | " + std::to_string(a) + ", " + std::to_string(b));

    // Reading built-ins raise the position to 1. With a = -4 and b = 2, the copy is characters 0
    // and 1 of the model; a negative b is raised to 0 and copies nothing.
    const int at = std::max(a, 1);
    EXPECT_EQ(CallText("string_copy", {Str(S.c_str()), Real(a), Real(b)}), Utf8(Slice(s, at - 1, at - 1 + std::max(b, 0))));
    EXPECT_EQ(CallText("string_char_at", {Str(S.c_str()), Real(a)}), Utf8(Slice(s, at - 1, at)));
    EXPECT_EQ(CallReal("string_ord_at", {Str(S.c_str()), Real(a)}), at <= n ? s[static_cast<size_t>(at - 1)] : -1);
    // Deleting does not clamp its start: unless it is within 1 to n and the count is positive, the
    // text stays as it was.
    const bool deletes = b > 0 && a >= 1 && a <= n;
    EXPECT_EQ(CallText("string_delete", {Str(S.c_str()), Real(a), Real(b)}),
              deletes ? Utf8(Join(Slice(s, 0, a - 1), Slice(s, a - 1 + b, n))) : S);
    // Inserting clamps at both ends. For a text of 5, position -4 cuts at 0 and position 8 at 5.
    const int cut = std::clamp(a - 1, 0, n);
    EXPECT_EQ(CallText("string_insert", {Str(F.c_str()), Str(S.c_str()), Real(a)}),
              Utf8(Join(Join(Slice(s, 0, cut), find), Slice(s, cut, n))));
    // Find gives -1 for no match, and adding 1 turns that into the 0 the built-in returns.
    EXPECT_EQ(CallReal("string_pos", {Str(F.c_str()), Str(S.c_str())}), s.empty() ? 0 : Find(s, find, 0) + 1);

    // Overlapping matches all count; an empty needle counts the bytes.
    int count = 0;
    // The next search starts one character after the last match rather than behind it, which is
    // what lets overlapping matches count.
    for (int i = Find(s, find, 0); i >= 0; i = Find(s, find, static_cast<size_t>(i) + 1)) ++count;
    EXPECT_EQ(CallReal("string_count", {Str(F.c_str()), Str(S.c_str())}), find.empty() ? static_cast<double>(S.size()) : count);

    // Replacement: left to right, never overlapping, the inserted text never searched again.
    for (const bool all : {false, true}) {
      Points out;
      // The first character of s not yet copied to out. The search goes on from here and reads s,
      // never out, so replaced text can't match again. For a single replacement the loop ends
      // after one pass, and the tail is added after it.
      size_t rest = 0;
      for (int i = Find(s, find, 0); i >= 0; i = all ? Find(s, find, rest) : -1) {
        out = Join(Join(out, Slice(s, static_cast<int>(rest), i)), with);
        rest = static_cast<size_t>(i) + find.size();
      }
      out = Join(out, Slice(s, static_cast<int>(rest), n));
      EXPECT_EQ(CallText(all ? "string_replace_all" : "string_replace", {Str(S.c_str()), Str(F.c_str()), Str(W.c_str())}),
                Utf8(out))
          << all;
    }

    std::string lines;
    for (size_t i = 0; i < s.size(); ++i)
      lines += s[i] == '#' && (i == 0 || s[i - 1] != '\\') ? std::string("\r\n") : Utf8({s[i]});
    EXPECT_EQ(CallText("string_hash_to_newline", {Str(S.c_str())}), lines);
  }
}


// Damaged texts: stray continuation bytes, sequences cut short by the end, overlong forms and
// lead bytes no valid text holds. Each code point is the bytes its lead byte claims (fewer at the
// end of the text) and the value they decode to; the built-ins search by value, cut and join by
// those bytes, and never read past the terminator.
TEST_F(StringModelTest, DamagedTextsStepByTheirLeadBytes) {
  struct Unit {
    std::string bytes;
    int value;
  };
  // Cuts the text into units that together are exactly its bytes, so any edit can be put together
  // again from whole units.
  auto split = [](const std::string& text) {
    std::vector<Unit> out;
    for (size_t i = 0; i < text.size();) {
      const auto lead = static_cast<unsigned char>(text[i]);
      int follow = 0, value = lead;
      if (lead >= 0x80) {
        // The F0 test must come first, as those bytes have the 0x20 bit too. Stray bytes go
        // through the same choice: 0x80 claims one more byte, 0xA9 two, and 0xF8 and 0xFF two as
        // well.
        follow = (lead & 0xF8) == 0xF0 ? 3 : (lead & 0x20) != 0 ? 2 : 1;
        value = lead & (follow == 3 ? 0x07 : follow == 2 ? 0x0F : 0x1F);
      }
      size_t j = i + 1;
      // The following bytes are taken without a check that they are continuation bytes: C3
      // followed by the letter a is one unit of value 225. At the end of the text the value is
      // whatever has been gathered, so a lone C3 is 3.
      for (int k = 0; k < follow && j < text.size(); ++k, ++j) value = (value << 6) | (static_cast<unsigned char>(text[j]) & 0x3F);
      out.push_back({text.substr(i, j - i), value});
      i = j;
    }
    return out;
  };
  // Searches compare these values, so different bytes can match: C1 followed by the letter a
  // decodes to 0x61 and equals a plain a.
  auto values = [](const std::vector<Unit>& units) {
    Points p;
    for (const Unit& u : units) p.push_back(u.value);
    return p;
  };
  // Gives back the original bytes rather than encoding the values anew, which would change
  // overlong and cut-off units.
  auto join = [](const std::vector<Unit>& units, int from, int to) {
    std::string out;
    from = std::clamp(from, 0, static_cast<int>(units.size()));
    to = std::clamp(to, from, static_cast<int>(units.size()));
    for (int k = from; k < to; ++k) out += units[static_cast<size_t>(k)].bytes;
    return out;
  };
  std::mt19937 random(71);
  // The pool has no zero byte, since the texts are passed as C strings and would end there.
  const unsigned char pool[] = {'a', 'A', '#', ' ', '1', 0x80, 0xBF, 0xC0, 0xC1, 0xC3, 0xA9, 0xE2, 0x82, 0xF0, 0x9F, 0xF8, 0xFF};
  auto bytes = [&](int most) {
    std::string s(random() % static_cast<unsigned>(most + 1), ' ');
    for (char& c : s) c = static_cast<char>(pool[random() % std::size(pool)]);
    return s;
  };
  for (int round = 0; round < 4000; ++round) {
    const std::string S = bytes(9), F = bytes(3), W = bytes(2);
    const std::vector<Unit> s = split(S), f = split(F);
    const Points sv = values(s), fv = values(f);
    const int n = static_cast<int>(s.size());
    // From -3 to 11, which goes past both ends of a text of at most 9 units.
    const int a = static_cast<int>(random() % 15) - 3, b = static_cast<int>(random() % 15) - 3;
    std::string shown;
    // The random bytes are seldom valid UTF-8, so those outside printable ASCII are spelled as
    // numbers in the failure message.
    for (unsigned char c : S + "|" + F + "|" + W) shown += c >= 0x20 && c < 0x7F ? std::string(1, static_cast<char>(c)) : "\\x" + std::to_string(c);
    SCOPED_TRACE(shown + " " + std::to_string(a) + ", " + std::to_string(b));

    const int at = std::max(a, 1);
    EXPECT_EQ(CallReal("string_length", {Str(S.c_str())}), n);
    // ord gives 0 for an empty text, whereas string_ord_at below gives -1 for a position past the
    // end.
    EXPECT_EQ(CallReal("ord", {Str(S.c_str())}), n > 0 ? sv[0] : 0);
    EXPECT_EQ(CallText("string_copy", {Str(S.c_str()), Real(a), Real(b)}), join(s, at - 1, at - 1 + std::max(b, 0)));
    EXPECT_EQ(CallText("string_char_at", {Str(S.c_str()), Real(a)}), join(s, at - 1, at));
    EXPECT_EQ(CallReal("string_ord_at", {Str(S.c_str()), Real(a)}), at <= n ? sv[static_cast<size_t>(at - 1)] : -1);
    const bool deletes = b > 0 && a >= 1 && a <= n;
    EXPECT_EQ(CallText("string_delete", {Str(S.c_str()), Real(a), Real(b)}),
              deletes ? join(s, 0, a - 1) + join(s, a - 1 + b, n) : S);
    const int cut = std::clamp(a - 1, 0, n);
    // F goes in as raw bytes. If it ends in a cut-off sequence, that may run into the bytes behind
    // it when read again, so the comparison is by bytes and not by units.
    EXPECT_EQ(CallText("string_insert", {Str(F.c_str()), Str(S.c_str()), Real(a)}), join(s, 0, cut) + F + join(s, cut, n));
    EXPECT_EQ(CallReal("string_pos", {Str(F.c_str()), Str(S.c_str())}), s.empty() ? 0 : Find(sv, fv, 0) + 1);
    int count = 0;
    for (int i = Find(sv, fv, 0); i >= 0; i = Find(sv, fv, static_cast<size_t>(i) + 1)) ++count;
    EXPECT_EQ(CallReal("string_count", {Str(F.c_str()), Str(S.c_str())}), f.empty() ? static_cast<double>(S.size()) : count);
    for (const bool all : {false, true}) {
      std::string out;
      // Counts units, not bytes. A match can have other byte lengths than F, since it is found by
      // value, so the copy resumes after as many units as F has.
      int rest = 0;
      for (int i = Find(sv, fv, 0); i >= 0; i = all ? Find(sv, fv, static_cast<size_t>(rest)) : -1) {
        out += join(s, rest, i) + W;
        rest = i + static_cast<int>(f.size());
      }
      out += join(s, rest, n);
      EXPECT_EQ(CallText(all ? "string_replace_all" : "string_replace", {Str(S.c_str()), Str(F.c_str()), Str(W.c_str())}),
                out)
          << all;
    }
  }
}

}  // namespace function_string_test

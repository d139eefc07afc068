/*
 * Table-driven checks of two helpers: rounding a 32-bit number up to a power of two, and turning
 * '#' into a newline inside a text buffer. The second helper writes into its argument and returns
 * a length, so both the buffer and the returned count are compared.
 */
#include "runner/Support/TextHelpers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace text_helpers_test {

TEST(NextPowerOfTwoTest, SmallestPowerNotBelow) {
  struct Case {
    uint32_t n;
    uint32_t expected;
  };
  // A result of 0 has two sources: the input 0, and inputs above 0x80000000.
  const Case cases[] = {
      {0, 0},          {1, 1},
      {2, 2},          {3, 4},
      {5, 8},          {1023, 1024},
      {1024, 1024},    {1025, 2048},
      {0x7FFFFFFFu, 0x80000000u},
      {0x80000000u, 0x80000000u},
      {0x80000001u, 0},  // no 32-bit power of two is large enough
      {0xFFFFFFFFu, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(NextPowerOfTwo(c.n), c.expected) << c.n;
}

struct HashCase {
  const char* input;
  bool secondGeneration;
  const char* output;
  // Characters after the rewrite, not bytes: é, the newline and € take 2 + 1 + 3 bytes but count
  // as 3.
  int count;
};

class DialogHashToNewlineTest : public ::testing::TestWithParam<HashCase> {};

TEST_P(DialogHashToNewlineTest, RewritesInPlaceAndCountsCharacters) {
  const HashCase& c = GetParam();
  // The rewrite needs writable memory, so the literal is copied first.
  std::string buffer(c.input);
  EXPECT_EQ(Dialog_HashToNewline(buffer.data(), c.secondGeneration), c.count);
  // Compares up to the terminator, because the text can shrink: "Price\#1" goes from 8 bytes to 7
  // while buffer.size() stays 8.
  EXPECT_STREQ(buffer.c_str(), c.output);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DialogHashToNewlineTest,
    ::testing::Values(HashCase{"Hello#World", false, "Hello\nWorld", 11},
                      HashCase{"Price\\#1", false, "Price#1", 7},
                      HashCase{"##", false, "\n\n", 2},
                      HashCase{"a\\b", false, "a\\b", 3},
                      HashCase{"end\\", false, "end\\", 4},
                      HashCase{"\\\\#", false, "\\#", 2},
                      HashCase{"", false, "", 0},
                      HashCase{"\xC3\xA9#\xE2\x82\xAC", false, "\xC3\xA9\n\xE2\x82\xAC", 3},
                      HashCase{"Hello#World", true, "Hello#World", 11},
                      HashCase{"\xC3\xA9\\#", true, "\xC3\xA9\\#", 3}));

TEST(DialogHashToNewlineNullTest, NullTextCountsZero) { EXPECT_EQ(Dialog_HashToNewline(nullptr, false), 0); }

}  // namespace text_helpers_test

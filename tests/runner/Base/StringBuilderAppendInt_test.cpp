// The decimal append: growth rule and terminator, on the sequence worked through by hand.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "runner/Base/Utf8.h"

namespace string_builder_append_int_test {

TEST(StringBuilderAppendInt, GrowsByHalfAndStaysTerminated) {
  StringBuilder b;
  const struct {
    int32_t value;
    int capacity, length;
    const char* text;
  } steps[] = {
      {12345, 9, 5, "12345"},
      {-7, 9, 7, "12345-7"},
      {100, 13, 10, "12345-7100"},
      {0, 13, 11, "12345-71000"},
      {INT32_MIN, 34, 22, "12345-71000-2147483648"},
  };
  // The steps share one builder, so each depends on the one before. The first takes (5 + 1) * 3 /
  // 2 = 9. At 10 characters half again of 9, 13, is enough. The last step needs 22 characters and
  // a NUL, more than half again of 13, so it takes (22 + 1) * 3 / 2 = 34.
  for (const auto& s : steps) {
    // The builder returns itself, so appends can be chained.
    EXPECT_EQ(StringBuilder_AppendInt(&b, s.value), &b);
    EXPECT_EQ(b.capacity, s.capacity) << s.value;
    EXPECT_EQ(b.length, s.length) << s.value;
    EXPECT_EQ(b.data[b.length], 0);
    EXPECT_STREQ(StringBuilder_Text(&b), s.text);
  }
  StringBuilder_Free(&b);
}

}  // namespace string_builder_append_int_test

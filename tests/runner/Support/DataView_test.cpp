/*
 * Checks bounded reads over a 21-byte image whose layout is known. Offsets inside it must give the
 * little-endian value and leave Failed() false, while bad ones must give zero or null and set it.
 * The offsets used by the tests depend on the layout of kImage, so a byte inserted there shifts
 * the expectations too.
 */
#include "runner/Support/DataView.h"

#include <gtest/gtest.h>

#include <cstring>

namespace data_view_test {

const uint8_t kImage[] = {0x78, 0x56, 0x34, 0x12,              // u32 0x12345678
                          0x00, 0x00, 0xC0, 0x3F,              // f32 1.5
                          0, 0, 0, 0, 0, 0, 0xF8, 0xBF,        // f64 -1.5
                          'a', 'b', 0, 'c', 'd'};              // "ab", then unterminated "cd"

TEST(DataViewTest, ReadsLittleEndianWordsInsideTheImage) {
  DataView v(kImage, kImage + sizeof kImage);
  EXPECT_EQ(v.U32(0), 0x12345678u);
  EXPECT_EQ(v.I32(0), 0x12345678);
  EXPECT_EQ(v.U16(2), 0x1234u);
  EXPECT_EQ(v.U8(3), 0x12u);
  EXPECT_EQ(v.F32(4), 1.5f);
  EXPECT_EQ(v.F64(8), -1.5);
  EXPECT_STREQ(v.Text(16), "ab");
  // Offset 18 is the terminator of "ab" itself, so the text there is empty but still valid.
  EXPECT_STREQ(v.Text(18), "");
  EXPECT_FALSE(v.Failed());
  EXPECT_EQ(v.Size(), sizeof kImage);
}

TEST(DataViewTest, ReadsPastTheEndFailWithoutTouchingMemory) {
  struct Case {
    const char* label;
    bool (*read)(DataView& v);
  };
  // In the last row 4 + (UINT64_MAX - 2) wraps round to 1, so a check that merely added offset and
  // count would place the range inside the image.
  const Case cases[] = {
      {"u32 straddling the end", [](DataView& v) { return v.U32(sizeof kImage - 2) == 0; }},
      {"u32 far away", [](DataView& v) { return v.U32(0xFFFFFFFFull) == 0; }},
      {"f64 straddling", [](DataView& v) { return v.F64(sizeof kImage - 4) == 0.0; }},
      {"u8 at the end", [](DataView& v) { return v.U8(sizeof kImage) == 0; }},
      {"unterminated text", [](DataView& v) { return v.Text(19) == nullptr; }},
      {"text at the end", [](DataView& v) { return v.Text(sizeof kImage) == nullptr; }},
      {"bytes overflowing the count", [](DataView& v) { return v.Bytes(4, UINT64_MAX - 2) == nullptr; }},
  };
  for (const Case& c : cases) {
    // Each row gets a fresh view, so a failure left by one row cannot pass for the next.
    DataView v(kImage, kImage + sizeof kImage);
    EXPECT_TRUE(c.read(v)) << c.label;
    EXPECT_TRUE(v.Failed()) << c.label;
  }
}

TEST(DataViewTest, OffsetsOfPointersAndAnEmptyView) {
  DataView v(kImage, kImage + sizeof kImage);
  uint64_t offset = 0;
  EXPECT_TRUE(v.OffsetOf(kImage + 8, &offset));
  EXPECT_EQ(offset, 8u);
  const uint8_t elsewhere = 0;
  EXPECT_FALSE(v.OffsetOf(&elsewhere, &offset));
  EXPECT_TRUE(v.Contains(0, sizeof kImage));
  EXPECT_FALSE(v.Contains(1, sizeof kImage));

  DataView none(nullptr, nullptr);
  // A view without memory counts as failed before the first read, and not even the empty range at
  // 0 lies in it.
  EXPECT_TRUE(none.Failed());
  EXPECT_EQ(none.U32(0), 0u);
  EXPECT_FALSE(none.Contains(0, 0));
}

}  // namespace data_view_test

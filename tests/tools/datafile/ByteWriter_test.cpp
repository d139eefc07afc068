/*
 * Checks the byte order and padding of single writes, then the bounds of patching and reading
 * back. The table pairs writes on an empty writer with the exact bytes they must leave, and the
 * position must equal their count.
 */
#include "tools/datafile/ByteWriter.h"

#include <gtest/gtest.h>

#include <functional>

namespace datafile {
namespace {

struct EncodeCase {
  const char* name;
  std::function<void(ByteWriter&)> write;
  std::vector<uint8_t> expected;
};

TEST(DatafileByteWriter, EncodesLittleEndian) {
  const EncodeCase cases[] = {
      {"u8", [](ByteWriter& w) { w.U8(0xAB); }, {0xAB}},
      {"u16", [](ByteWriter& w) { w.U16(0x1234); }, {0x34, 0x12}},
      {"u32", [](ByteWriter& w) { w.U32(0x12345678); }, {0x78, 0x56, 0x34, 0x12}},
      {"i32 negative", [](ByteWriter& w) { w.I32(-2); }, {0xFE, 0xFF, 0xFF, 0xFF}},
      {"u64", [](ByteWriter& w) { w.U64(0x0102030405060708ull); },
       {8, 7, 6, 5, 4, 3, 2, 1}},
      {"f32 one", [](ByteWriter& w) { w.F32(1.0f); }, {0x00, 0x00, 0x80, 0x3F}},
      {"f32 minus half", [](ByteWriter& w) { w.F32(-0.5f); }, {0x00, 0x00, 0x00, 0xBF}},
      {"text", [](ByteWriter& w) { w.Text("ab"); }, {'a', 'b'}},
      {"zeros", [](ByteWriter& w) { w.Zeros(3); }, {0, 0, 0}},
      {"align from 1", [](ByteWriter& w) { w.U8(9); w.Align(4); }, {9, 0, 0, 0}},
      {"align when aligned", [](ByteWriter& w) { w.U32(1); w.Align(4); }, {1, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    ByteWriter w;
    c.write(w);
    EXPECT_EQ(w.Bytes(), c.expected) << c.name;
    EXPECT_EQ(w.Pos(), c.expected.size()) << c.name;
  }
}

TEST(DatafileByteWriter, PatchAndReadStayInsideTheBuffer) {
  ByteWriter w;
  w.U32(0);
  w.U16(0);
  EXPECT_TRUE(w.PatchU32(0, 0xA1B2C3D4));
  uint32_t v = 0;
  EXPECT_TRUE(w.ReadU32(0, &v));
  EXPECT_EQ(v, 0xA1B2C3D4u);
  // Six bytes are written, so offset 2 is the last that holds a whole word (bytes 2 to 5); 3 would
  // need a seventh.
  EXPECT_TRUE(w.PatchU32(2, 0x01020304));
  EXPECT_FALSE(w.PatchU32(3, 1));
  // The end of this word wraps round to 2, so a check of offset + 4 against the size would pass
  // it.
  EXPECT_FALSE(w.PatchU32(SIZE_MAX - 1, 1));
  EXPECT_FALSE(w.ReadU32(4, &v));
  // The patches overlap: D4 C3 remain of the first, the rest is the second.
  EXPECT_EQ(w.Bytes(), (std::vector<uint8_t>{0xD4, 0xC3, 0x04, 0x03, 0x02, 0x01}));
}

}  // namespace
}  // namespace datafile

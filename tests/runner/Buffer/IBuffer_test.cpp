// The buffer object itself: typed writes and reads by kind and alignment, seeking, peeking and
// poking, raw writes, fills and the fast buffer.
#include "runner/Buffer/IBuffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "runner/Buffer/Half.h"
#include "runner/Support/DS_TestSupport.h"
#include "testkit/ErrorCapture.h"

namespace ibuffer_test {

std::vector<uint8_t> Bytes(const IBuffer& b) { return std::vector<uint8_t>(b.m_pData, b.m_pData + b.m_Size); }

IBuffer* Make(int32_t size, int32_t kind, int32_t alignment) {
  if (kind == eBuffer_Fast) return new Buffer_Fast(size, kind, alignment);
  return new Buffer_Standard(size, kind, alignment);
}

struct Write {
  int32_t type;
  double value;
};

struct KindCase {
  const char* name;
  int32_t kind;
  int32_t size;
  int32_t alignment;
  int32_t startPosition;
  std::vector<Write> writes;
  std::vector<uint8_t> bytes;  // the whole buffer afterwards
  int32_t position;
  int32_t lastResult;
  int32_t usedSize;
};

TEST(IBufferTest, WritesByKindAlignmentAndType) {
  const std::vector<KindCase> cases = {
      {"grow doubles for a u32 at its end", eBuffer_Grow, 4, 1, 4, {{eBuffer_U32, 0x04030201}},
       {0, 0, 0, 0, 1, 2, 3, 4}, 8, 0, 8},
      {"grow doubles again for an f64", eBuffer_Grow, 8, 1, 8, {{eBuffer_F64, 1.0}},
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}, 16, 0, 16},
      {"grow from nothing takes the exact size", eBuffer_Grow, 0, 1, 0, {{eBuffer_U16, 0x0201}}, {1, 2}, 2, 0, 2},
      {"a byte at the end of a grow buffer doubles it", eBuffer_Grow, 2, 1, 2, {{eBuffer_U8, 9}}, {0, 0, 9, 0}, 3, 0,
       3},
      {"alignment 4 pads the second value", eBuffer_Fixed, 8, 4, 0, {{eBuffer_U8, 7}, {eBuffer_U16, 0x0102}},
       {7, 0, 0, 0, 2, 1, 0, 0}, 6, 0, 6},
      {"a fixed buffer refuses what does not fit", eBuffer_Fixed, 4, 1, 2, {{eBuffer_U32, 1}}, {0, 0, 0, 0}, 2, -2,
       0},
      {"a fixed buffer refuses at its end", eBuffer_Fixed, 4, 1, 4, {{eBuffer_U8, 1}}, {0, 0, 0, 0}, 4, -2, 0},
      {"a vertex-buffer kind behaves as fixed", eBuffer_VBuffer, 2, 1, 0, {{eBuffer_U8, 1}, {eBuffer_U16, 5}},
       {1, 0}, 1, -2, 1},
      {"an unknown kind behaves as fixed", 9, 2, 1, 0, {{eBuffer_S16, -2}, {eBuffer_U8, 1}}, {0xFE, 0xFF}, 2, -2, 2},
      {"wrap carries a u32 over its end", eBuffer_Wrap, 10, 4, 8, {{eBuffer_U32, 0x44332211}},
       {0x33, 0x44, 0, 0, 0, 0, 0, 0, 0x11, 0x22}, 2, 0, 10},
      // The position comes back to 0, yet all four bytes were written and count as used.
      {"wrap filled exactly counts every byte", eBuffer_Wrap, 4, 1, 0, {{eBuffer_U32, 0x44332211}},
       {0x11, 0x22, 0x33, 0x44}, 0, 0, 4},
      {"wrap aligns on the continuous stream", eBuffer_Wrap, 10, 4, 8, {{eBuffer_U32, 0x44332211}, {eBuffer_U8, 5}},
       {0x33, 0x44, 5, 0, 0, 0, 0, 0, 0x11, 0x22}, 3, 0, 10},
      {"fast takes single bytes", eBuffer_Fast, 2, 1, 0, {{eBuffer_U8, 1}, {eBuffer_U8, 2}}, {1, 2}, 2, 0, 2},
      {"fast refuses a third byte", eBuffer_Fast, 2, 1, 0, {{eBuffer_U8, 1}, {eBuffer_U8, 2}, {eBuffer_U8, 3}},
       {1, 2}, 2, -2, 2},
      {"fast refuses other types", eBuffer_Fast, 2, 4, 0, {{eBuffer_S16, 1}}, {0, 0}, 0, -4, 0},
      {"an unknown type writes nothing", eBuffer_Fixed, 2, 1, 0, {{14, 1}}, {0, 0}, 0, -1, 0},
      {"bool stores 1 or 0", eBuffer_Fixed, 2, 1, 0, {{eBuffer_Bool, 0.7}, {eBuffer_Bool, 0.2}}, {1, 0}, 2, 0, 2},
      {"s8 keeps the low byte", eBuffer_Fixed, 2, 1, 0, {{eBuffer_S8, -1}, {eBuffer_U8, 258}}, {0xFF, 2}, 2, 0, 2},
      {"f16 of one", eBuffer_Fixed, 2, 1, 0, {{eBuffer_F16, 1.0}}, {0x00, 0x3C}, 2, 0, 2},
      {"f32 of one", eBuffer_Fixed, 4, 1, 0, {{eBuffer_F32, 1.0}}, {0, 0, 0x80, 0x3F}, 4, 0, 4},
      {"u64", eBuffer_Fixed, 8, 1, 0, {{eBuffer_U64, 4294967296.0}}, {0, 0, 0, 0, 1, 0, 0, 0}, 8, 0, 8},
  };
  ErrorCapture errors;
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.name);
    IBuffer* b = Make(c.size, c.kind, c.alignment);
    b->m_Position = c.startPosition;
    int32_t result = 0;
    for (const Write& w : c.writes) {
      Val v(w.value);
      result = b->Write(w.type, v.get());
    }
    EXPECT_EQ(Bytes(*b), c.bytes);
    EXPECT_EQ(b->m_Position, c.position);
    EXPECT_EQ(result, c.lastResult);
    EXPECT_EQ(b->m_UsedSize, c.usedSize);
    delete b;
  }
  EXPECT_TRUE(errors.ExitCodes().empty());
}

TEST(IBufferTest, WrapPhaseFollowsTheStream) {
  Buffer_Standard b(10, eBuffer_Wrap, 4);
  b.m_Position = 8;
  Val v(1);
  ASSERT_EQ(b.Write(eBuffer_U32, v.get()), 0);
  EXPECT_EQ(b.m_Position, 2);
  EXPECT_EQ(b.m_WrapPhase, 2);
  // Stream offset 12 is aligned: the next value goes straight to position 2.
  ASSERT_EQ(b.Write(eBuffer_U16, v.get()), 0);
  EXPECT_EQ(b.m_Position, 4);
  // Stream offset 14 is not: the byte goes to position 6 (stream 16).
  ASSERT_EQ(b.Write(eBuffer_U8, v.get()), 0);
  EXPECT_EQ(b.m_Position, 7);
  EXPECT_EQ(b.m_pData[6], 1);
  EXPECT_EQ(b.Seek(eBuffer_SeekStart, 0), 0);
  EXPECT_EQ(b.m_WrapPhase, 0);
}

TEST(IBufferTest, ReadsDecodeEveryType) {
  Buffer_Standard b(64, eBuffer_Fixed, 1);
  const uint8_t bytes[] = {0xFF, 0xFF, 0xFF, 0xFF};
  std::memcpy(b.m_pData, bytes, 4);
  struct Case {
    int32_t type;
    uint32_t kind;
    double value;
  };
  const Case cases[] = {
      {eBuffer_U8, VALUE_INT32, 255},      {eBuffer_S8, VALUE_INT32, -1},       {eBuffer_U16, VALUE_INT32, 65535},
      {eBuffer_S16, VALUE_INT32, -1},      {eBuffer_U32, VALUE_INT64, 4294967295.0},
      {eBuffer_S32, VALUE_INT32, -1},      {eBuffer_Bool, VALUE_INT32, 255},
  };
  for (const Case& c : cases) {
    b.Seek(eBuffer_SeekStart, 0);
    Val r;
    ASSERT_EQ(b.Read(c.type, r.get()), 0) << c.type;
    ASSERT_EQ(r.kind(), c.kind) << c.type;
    const double got = c.kind == VALUE_INT64 ? static_cast<double>(r.get()->v64) : r.get()->v32;
    EXPECT_EQ(got, c.value) << c.type;
    EXPECT_EQ(b.m_Position, Buffer_TypeSize(c.type));
  }
  // Floats and the 64-bit integer round-trip through writes.
  b.Seek(eBuffer_SeekStart, 0);
  Val f64(-2.5), f32(0.25), u64(Val::Int64(-5)), f16(65504.0);
  b.Write(eBuffer_F64, f64.get());
  b.Write(eBuffer_F32, f32.get());
  b.Write(eBuffer_U64, u64.get());
  b.Write(eBuffer_F16, f16.get());
  b.Seek(eBuffer_SeekStart, 0);
  Val r;
  b.Read(eBuffer_F64, r.get());
  EXPECT_EQ(r.num(), -2.5);
  b.Read(eBuffer_F32, r.get());
  EXPECT_EQ(r.num(), 0.25);
  b.Read(eBuffer_U64, r.get());
  EXPECT_EQ(r.kind(), VALUE_INT64);
  EXPECT_EQ(r.get()->v64, -5);
  b.Read(eBuffer_F16, r.get());
  EXPECT_EQ(r.num(), 65504.0);
}

TEST(IBufferTest, StringsAndTexts) {
  Buffer_Standard b(16, eBuffer_Fixed, 1);
  Val abc("abc");
  ASSERT_EQ(b.Write(eBuffer_String, abc.get()), 0);
  EXPECT_EQ(b.m_Position, 4);
  ASSERT_EQ(b.Write(eBuffer_Text, abc.get()), 0);
  EXPECT_EQ(b.m_Position, 7);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(b.m_pData), 8), std::string("abc\0abc\0", 8));
  for (int32_t type : {eBuffer_String, eBuffer_Text}) {
    b.Seek(eBuffer_SeekStart, 4);
    Val r;
    ASSERT_EQ(b.Read(type, r.get()), 0);
    EXPECT_EQ(r.str(), "abc");
    EXPECT_EQ(b.m_Position, 8);
  }
  // A text without terminator ends at the buffer's end, and the position one past it.
  Buffer_Standard tail(3, eBuffer_Fixed, 1);
  tail.Write(eBuffer_Text, abc.get());
  tail.Seek(eBuffer_SeekStart, 0);
  Val r;
  ASSERT_EQ(tail.Read(eBuffer_String, r.get()), 0);
  EXPECT_EQ(r.str(), "abc");
  EXPECT_EQ(tail.m_Position, 4);
  // A string too long for a fixed buffer writes nothing.
  Val longer("abcdefgh");
  EXPECT_EQ(tail.Seek(eBuffer_SeekStart, 0), 0);
  EXPECT_EQ(tail.Write(eBuffer_String, longer.get()), -2);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(tail.m_pData), 3), "abc");
}

TEST(IBufferTest, ReadsPastTheEndFail) {
  Buffer_Standard fixed(4, eBuffer_Fixed, 1);
  fixed.Seek(eBuffer_SeekStart, 4);
  Val r;
  EXPECT_EQ(fixed.Read(eBuffer_U8, r.get()), -1);
  EXPECT_EQ(r.num(), -3);
  fixed.Seek(eBuffer_SeekStart, 2);
  EXPECT_EQ(fixed.Read(eBuffer_U32, r.get()), -1);
  EXPECT_EQ(r.num(), -3);
  EXPECT_EQ(fixed.m_Position, 2);
  EXPECT_EQ(fixed.Read(99, r.get()), -1);
  EXPECT_EQ(r.num(), 0);
  // Far past the end after a seek: still a clean failure.
  fixed.Seek(eBuffer_SeekStart, 0x7FFFFFF0);
  EXPECT_EQ(fixed.Read(eBuffer_F64, r.get()), -1);
  EXPECT_EQ(r.num(), -3);
  // A wrap buffer gathers across its end instead.
  Buffer_Standard wrap(3, eBuffer_Wrap, 1);
  wrap.m_pData[0] = 0x22;
  wrap.m_pData[2] = 0x11;
  wrap.Seek(eBuffer_SeekStart, 2);
  EXPECT_EQ(wrap.Read(eBuffer_U16, r.get()), 0);
  EXPECT_EQ(r.get()->v32, 0x2211);
  EXPECT_EQ(wrap.m_Position, 1);
  // The fast buffer answers -2 with 0.
  Buffer_Fast fast(1, eBuffer_Fast, 1);
  fast.Seek(eBuffer_SeekStart, 1);
  EXPECT_EQ(fast.Read(eBuffer_U8, r.get()), -2);
  EXPECT_EQ(r.num(), 0);
  EXPECT_EQ(fast.Read(eBuffer_S8, r.get()), -4);
}

TEST(IBufferTest, SeekOrigins) {
  Buffer_Standard b(10, eBuffer_Fixed, 1);
  EXPECT_EQ(b.Seek(eBuffer_SeekEnd, 3), 7);
  EXPECT_EQ(b.Seek(eBuffer_SeekEnd, 20), 0);
  EXPECT_EQ(b.Seek(eBuffer_SeekEnd, -5), 10);
  EXPECT_EQ(b.Seek(eBuffer_SeekStart, -5), 0);
  EXPECT_EQ(b.Seek(eBuffer_SeekRelative, 25), 25);  // not capped at the size
  EXPECT_EQ(b.Seek(eBuffer_SeekRelative, -100), 0);
  EXPECT_EQ(b.Seek(7, 3), 0);
  b.Seek(eBuffer_SeekStart, 0x7FFFFFFF);
  EXPECT_EQ(b.Seek(eBuffer_SeekRelative, 0x7FFFFFFF), 0x7FFFFFFF);  // no overflow
  Buffer_Standard wrap(10, eBuffer_Wrap, 4);
  EXPECT_EQ(wrap.Seek(eBuffer_SeekRelative, 23), 3);
  EXPECT_EQ(wrap.m_WrapPhase, 0);  // 20 consumed: a multiple of 4
  EXPECT_EQ(wrap.Seek(eBuffer_SeekRelative, -5), 8);
  EXPECT_EQ(wrap.m_WrapPhase, 2);  // one step back: (4 - 10 mod 4) mod 4
  Buffer_Standard empty(0, eBuffer_Wrap, 1);
  EXPECT_EQ(empty.Seek(eBuffer_SeekRelative, -3), 0);
  // A wrap buffer's position is reduced from the whole sum, however far past 2^31 - 1 it goes.
  wrap.Seek(eBuffer_SeekStart, 0x7FFFFFFF);
  EXPECT_EQ(wrap.Seek(eBuffer_SeekRelative, 3), 0);  // 2147483650 = 214748365 * 10
  EXPECT_EQ(wrap.m_WrapPhase, 2);                     // 214748365 passes of 10: 2 mod 4
  wrap.Seek(eBuffer_SeekStart, 0x7FFFFFFF);
  EXPECT_EQ(wrap.Seek(eBuffer_SeekRelative, 0x7FFFFFFF), 4);  // 4294967294 mod 10
  // So is an aligned position past 2^31 - 1: 2147483647 rounds up to 2147483648, position 8.
  wrap.m_pData[7] = 7;
  wrap.m_pData[8] = 8;
  wrap.Seek(eBuffer_SeekStart, 0x7FFFFFFF);
  Val read;
  ASSERT_EQ(wrap.Read(eBuffer_U8, read.get()), 0);
  EXPECT_EQ(read.get()->v32, 8);
  EXPECT_EQ(wrap.m_Position, 9);
  EXPECT_EQ(wrap.m_WrapPhase, 0);
}

TEST(IBufferTest, PeekAndPokeAreBoundsChecked) {
  Buffer_Standard b(4, eBuffer_Fixed, 4);
  Val v(0x0201);
  b.Poke(2, eBuffer_U16, v.get());
  EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{0, 0, 1, 2}));
  EXPECT_EQ(b.m_UsedSize, 4);
  EXPECT_EQ(b.m_Position, 0);
  b.Poke(3, eBuffer_U16, v.get());  // does not fit
  b.Poke(4, eBuffer_U8, v.get());
  b.Poke(-1, eBuffer_U8, v.get());
  b.Poke(0, 0, v.get());
  b.Poke(0, 14, v.get());
  EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{0, 0, 1, 2}));
  Val r(42);
  b.Peek(3, eBuffer_U16, r.get());  // past the end: the caller's value stays
  EXPECT_EQ(r.num(), 42);
  b.Peek(-1, eBuffer_U8, r.get());
  EXPECT_EQ(r.num(), 42);
  b.Peek(4, eBuffer_U8, r.get());
  EXPECT_EQ(r.num(), 42);
  b.Peek(2, eBuffer_U16, r.get());
  EXPECT_EQ(r.get()->v32, 0x0201);
  b.Peek(0, eBuffer_String, r.get());
  EXPECT_EQ(r.kind(), VALUE_REAL);
  EXPECT_EQ(r.num(), 0);
  // A wrap buffer reduces the offset and wraps the bytes.
  Buffer_Standard wrap(3, eBuffer_Wrap, 1);
  wrap.Poke(5, eBuffer_U16, v.get());
  EXPECT_EQ(Bytes(wrap), (std::vector<uint8_t>{2, 0, 1}));
  wrap.Peek(8, eBuffer_U16, r.get());
  EXPECT_EQ(r.get()->v32, 0x0201);
  // The fast buffer: bytes only.
  Buffer_Fast fast(2, eBuffer_Fast, 1);
  fast.Poke(1, eBuffer_U8, v.get());
  fast.Poke(2, eBuffer_U8, v.get());
  fast.Poke(0, eBuffer_U16, v.get());
  EXPECT_EQ(Bytes(fast), (std::vector<uint8_t>{0, 1}));
  EXPECT_EQ(fast.m_UsedSize, 2);
  fast.Peek(1, eBuffer_U8, r.get());
  EXPECT_EQ(r.kind(), VALUE_REAL);
  EXPECT_EQ(r.num(), 1);
  fast.Peek(2, eBuffer_U8, r.get());
  EXPECT_EQ(r.num(), 0);
}

TEST(IBufferTest, WriteRawRefusesAnExactFit) {
  Buffer_Standard b(8, eBuffer_Fixed, 1);
  const uint8_t four[] = {1, 2, 3, 4};
  b.m_Position = 4;
  EXPECT_EQ(b.WriteRaw(eBuffer_U8, four, 4), -2);
  EXPECT_EQ(b.WriteRaw(eBuffer_S8, four, 1), -4);
  EXPECT_EQ(b.WriteRaw(eBuffer_U8, four, -1), -2);
  Val v(1);
  EXPECT_EQ(b.Write(eBuffer_U32, v.get()), 0);
  Buffer_Standard grow(4, eBuffer_Grow, 1);
  EXPECT_EQ(grow.WriteRaw(eBuffer_U8, four, 4), 0);
  EXPECT_EQ(grow.m_Size, 8);
  EXPECT_EQ(grow.m_Position, 4);
  EXPECT_EQ(grow.m_UsedSize, 4);
}

TEST(IBufferTest, ResizeKeepsBytesAndResetsAPositionPastTheEnd) {
  Buffer_Standard b(4, eBuffer_Fixed, 8);
  std::memcpy(b.m_pData, "\1\2\3\4", 4);
  b.m_Position = 3;
  b.m_UsedSize = 4;
  b.Resize(6);
  EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{1, 2, 3, 4, 0, 0}));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(b.m_pData) % 8, 0u);
  b.Resize(2);
  EXPECT_EQ(b.m_Position, 0);
  EXPECT_EQ(b.m_UsedSize, 2);
  b.Resize(-1);  // ignored
  EXPECT_EQ(b.m_Size, 2);
}

TEST(IBufferTest, FillPadsToTheAlignment) {
  Buffer_Standard b(12, eBuffer_Fixed, 4);
  std::memset(b.m_pData, 0xEE, 12);
  Val seven(7);
  b.Fill(0, 10, eBuffer_U8, seven.get(), -1, true);
  EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{7, 0, 0, 0, 7, 0, 0, 0, 7, 0, 0xEE, 0xEE}));
  EXPECT_EQ(b.m_UsedSize, 10);
  // An offset off the alignment starts with padding; a value that no longer fits becomes padding.
  std::memset(b.m_pData, 0xEE, 12);
  Val big(0x01020304);
  b.Fill(2, -1, eBuffer_U32, big.get(), -1, false);
  EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{0xEE, 0xEE, 0xEE, 0xEE, 4, 3, 2, 1, 4, 3, 2, 1}));
  // Strides cut the value; u16 goes through the signed conversion.
  Buffer_Standard s(7, eBuffer_Fixed, 1);
  Val minus(-2);
  s.Fill(0, -1, eBuffer_U16, minus.get(), 3, true);
  EXPECT_EQ(Bytes(s), (std::vector<uint8_t>{0xFE, 0xFF, 0, 0xFE, 0xFF, 0, 0}));
  // A wrap buffer fills around its end; out-of-range offsets do nothing elsewhere.
  Buffer_Standard wrap(4, eBuffer_Wrap, 1);
  Val one(1);
  wrap.Fill(6, 3, eBuffer_U8, one.get(), -1, true);
  EXPECT_EQ(Bytes(wrap), (std::vector<uint8_t>{1, 0, 1, 1}));
  EXPECT_EQ(wrap.m_UsedSize, 4);
  b.Fill(12, 1, eBuffer_U8, one.get(), -1, true);
  b.Fill(-1, 1, eBuffer_U8, one.get(), -1, true);
  b.Fill(0, 1, 0, one.get(), -1, true);
  EXPECT_EQ(b.m_pData[0], 0xEE);
  // An empty text is all padding, and ends.
  Val empty("");
  s.Fill(0, -1, eBuffer_Text, empty.get(), -1, true);
  EXPECT_EQ(Bytes(s), std::vector<uint8_t>(7, 0));
}

TEST(IBufferTest, HalfFloats) {
  auto bits = [](float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
  };
  EXPECT_EQ(Half_FromFloat(bits(1.0f)), 0x3C00);
  EXPECT_EQ(Half_FromFloat(bits(65519.0f)), 0x7BFF);
  EXPECT_EQ(Half_FromFloat(bits(65520.0f)), 0x7C00);
  EXPECT_EQ(Half_FromFloat(bits(100000.0f)), 0x7C00);
  EXPECT_EQ(Half_FromFloat(bits(-100000.0f)), 0xFC00);
  EXPECT_EQ(Half_FromFloat(bits(0x1p-24f)), 0x0001);
  EXPECT_EQ(Half_FromFloat(bits(0x1p-46f)), 0x0000);
  // Subnormal results round at the bit a normal half rounds at (bit 12 of the float's mantissa);
  // the shift then truncates. The first five carry out of the kept bits; the last two do not.
  const struct {
    float value;
    uint16_t half;
  } subnormals[] = {
      {0x1.ffep-15f, 0x0400}, {-0x1.ffep-15f, 0x8400}, {0x1.ffep-16f, 0x0200}, {0x1.ffep-24f, 0x0002},
      {0x1.fffffep-17f, 0x0100}, {0x1.ffcp-15f, 0x03FF}, {0x1.7f8p-19f, 0x002F},
  };
  for (const auto& c : subnormals) EXPECT_EQ(Half_FromFloat(bits(c.value)), c.half) << c.value;
  EXPECT_EQ(Half_FromFloat(bits(0.0f)), 0x0000);
  EXPECT_EQ(Half_FromFloat(0x7FC00001u), 0x7E00);
  EXPECT_EQ(Half_ToFloat(0x0001), bits(0x1p-24f));
  EXPECT_EQ(Half_ToFloat(0x3C00), bits(1.0f));
  EXPECT_EQ(Half_ToFloat(0x7C00), 0x7F800000u);
  EXPECT_EQ(Half_ToFloat(0xFC00), 0xFF800000u);
  // Every finite half survives the round trip.
  for (uint32_t h = 0; h < 65536; ++h) {
    if ((h & 0x7C00) == 0x7C00) continue;
    ASSERT_EQ(Half_FromFloat(Half_ToFloat(static_cast<uint16_t>(h))), h) << h;
  }
}

}  // namespace ibuffer_test

namespace ibuffer_test {

// Numbers written to a fixed buffer take the inline path; a wrap buffer converts through the
// argument readers. Both must give the same bytes and read back the same values.
TEST(IBufferTest, NumberFastPathMatchesTheGeneralConversions) {
  const double values[] = {0.0, -1.0, 255.9, -128.5, 65535.0, 65536.0, -32769.0, 4294967295.0, 4294967296.0,
                           -4294967297.0, 1e19, -1e19, 1e300, std::nan(""), 0.5, 0.25, -0.75, 3.4e38};
  ErrorCapture errors;
  for (int32_t type = eBuffer_U8; type <= eBuffer_U64; ++type) {
    if (type == eBuffer_String) continue;
    for (double d : values) {
      Buffer_Standard fast(8, eBuffer_Fixed, 1);
      Buffer_Standard general(8, eBuffer_Wrap, 1);
      Val v(d);
      ASSERT_EQ(fast.Write(type, v.get()), 0);
      ASSERT_EQ(general.Write(type, v.get()), 0);
      EXPECT_EQ(Bytes(fast), Bytes(general)) << "type " << type << " value " << d;
      fast.Seek(eBuffer_SeekStart, 0);
      general.Seek(eBuffer_SeekStart, 0);
      Val a, b;
      fast.Read(type, a.get());
      general.Read(type, b.get());
      EXPECT_EQ(a.kind(), b.kind());
      EXPECT_EQ(a.get()->v64, b.get()->v64) << "type " << type << " value " << d;
    }
  }
  EXPECT_TRUE(errors.ExitCodes().empty());
}

}  // namespace ibuffer_test

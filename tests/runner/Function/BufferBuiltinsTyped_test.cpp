// buffer_write and buffer_read at the edges of their common case (number arguments, a fixed or
// grow buffer, an aligned value that fits): each case gives the result, position, used size and
// bytes the general path gives, one step inside and one step outside that case.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "runner/Buffer/Buffer.h"
#include "runner/Buffer/IBuffer.h"
#include "runner/Code/ErrorState.h"
#include "runner/Function/Function_Buffer.h"
#include "runner/Support/DS_TestSupport.h"
#include "testkit/ConsoleCapture.h"
#include "testkit/ErrorCapture.h"

namespace buffer_builtins_typed_test {

using Bytes = std::vector<uint8_t>;

// The four bytes all differ, so a little-endian write leaves 1, 2, 3, 4 in memory, and a shifted,
// reversed or cut value cannot pass for the right one.
constexpr double kU32 = 67305985;  // 0x04030201

// The buffer a case starts from: index 0 of an empty table, sought to `start`.
struct Start {
  // Cases set these fields with designated initializers, which C++ wants in declaration order, so
  // moving a field breaks the tables below. A row names what differs from the defaults: {.start =
  // 5} is an 8-byte fixed buffer with alignment 1, sought to 5.
  int kind = eBuffer_Fixed;
  int size = 8;
  int alignment = 1;
  int start = 0;
  // Make copies this without a bounds check, so it must not be longer than `size`.
  Bytes content{};       // copied to offset 0 (used size stays 0)
  bool deleted = false;  // deleted again before the call
};

class BufferTypedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_ErrorState.headless = true;
    int index = -1;
    // An earlier test in the same process may have filled the registry already, so registration
    // runs when the probe finds no buffer_create.
    if (!Code_Function_Find("buffer_create", &index)) Buffer_RegisterBuiltins();
    Buffer_FreeAll();
  }
  void TearDown() override { Buffer_FreeAll(); }

  // Emptying the table first makes the new buffer land at index 0, which the cases rely on. The
  // content goes in through m_pData, so neither the position nor the used size moves before Seek
  // sets the start. For a deleted start the result is null, which tells the loops to skip their
  // checks on the buffer.
  IBuffer* Make(const Start& s) {
    Buffer_FreeAll();
    const int32_t index = Buffer_Create(s.size, s.kind, s.alignment);
    EXPECT_EQ(index, 0);
    IBuffer* buffer = Buffer_Get(index);
    for (size_t i = 0; i < s.content.size(); ++i) buffer->m_pData[i] = s.content[i];
    buffer->Seek(eBuffer_SeekStart, s.start);
    if (!s.deleted) return buffer;
    // Creating and then deleting leaves a slot that was in use once, which is a different case
    // from an index the table has not handed out.
    Buffer_DeleteByIndex(index);
    return nullptr;
  }
  // Runs before each case, so that a fatal report from one neither silences the next nor is still
  // on the console when Reported is read.
  void NextCase() {
    g_ErrorState.endingByError = false;
    console.Clear();
  }
  // The fatal report's text, or "" when nothing was reported.
  std::string Reported() const { return console.Main(); }

  ErrorCapture errors;
  ConsoleCapture console;
};

struct WriteCase {
  const char* name;
  Start setup;
  // Being Val, these let a row pass a number, an int32, a string or undefined, so the conversion
  // of the argument is tested along with the write.
  Val index, type, value;
  // In the table 0 is success, -1 a bad index or an unknown type, -2 a value that would run past a
  // fixed end, and -4 a type the fast buffer refuses. Of these failures just the bad index prints
  // a report.
  double code;
  // Checked after failed writes too: the used size then stays 0, but alignment may already have
  // moved the position.
  int position, used;
  Bytes bytes;                // the whole buffer afterwards
  const char* error = "";     // part of the report; "" for none
};

// The edges follow from 8 bytes: a u32 at 4 ends at 8 and fits, while at 5 it would end at 9 and
// gives -2. With alignment 4, start 1 goes up to 4 and fits. Start 5 goes up to 8, where the write
// would end at 12, so it fails with the position left at 8.
TEST_F(BufferTypedTest, WriteEdges) {
  const Bytes zero8(8, 0);
  const Bytes at0 = {1, 2, 3, 4, 0, 0, 0, 0};
  const Bytes at4 = {0, 0, 0, 0, 1, 2, 3, 4};
  const Bytes ones = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
  const Start plain;
  const Start aligned4{.alignment = 4};
  const Start at4start{.start = 4};
  // In the 10-byte wrap row, 1 and 2 land on offsets 8 and 9, 3 and 4 on 0 and 1, and the position
  // ends at 2. The value 4294967301 is 2^32 + 5 and stores 5. Index 2^32 cut to 32 bits is 0 and
  // finds the buffer, but 2^31 becomes -2147483648 and is refused.
  const std::vector<WriteCase> cases = {
      {"aligned u32", aligned4, 0, eBuffer_U32, kU32, 0, 4, 4, at0},
      {"last in-range position", at4start, 0, eBuffer_U32, kU32, 0, 8, 8, at4},
      {"one past the last", {.start = 5}, 0, eBuffer_U32, kU32, -2, 5, 0, zero8},
      {"misaligned position is aligned up", {.alignment = 4, .start = 1}, 0, eBuffer_U32, kU32, 0, 8, 8, at4},
      {"aligned up past the end", {.alignment = 4, .start = 5}, 0, eBuffer_U32, kU32, -2, 8, 0, zero8},
      {"grow buffer grows at its end", {.kind = eBuffer_Grow, .size = 4, .start = 4}, 0, eBuffer_U32, kU32, 0, 8, 8,
       at4},
      {"wrap buffer wraps", {.kind = eBuffer_Wrap, .size = 10, .alignment = 4, .start = 8}, 0, eBuffer_U32, kU32, 0, 2,
       10, {3, 4, 0, 0, 0, 0, 0, 0, 1, 2}},
      {"vertex-buffer kind is fixed", {.kind = eBuffer_VBuffer, .start = 4}, 0, eBuffer_U32, kU32, 0, 8, 8, at4},
      {"vertex-buffer kind one past", {.kind = eBuffer_VBuffer, .start = 5}, 0, eBuffer_U32, kU32, -2, 5, 0, zero8},
      {"fast buffer refuses u32", {.kind = eBuffer_Fast}, 0, eBuffer_U32, kU32, -4, 0, 0, zero8},
      {"fast buffer takes u8", {.kind = eBuffer_Fast}, 0, eBuffer_U8, 258, 0, 1, 1, {2, 0, 0, 0, 0, 0, 0, 0}},
      {"digit-first string value", plain, 0, eBuffer_U32, "67305985", 0, 4, 4, at0},
      {"int32 value", plain, 0, eBuffer_U32, Val::Int32(-1), 0, 4, 4, ones},
      // The buffer converts the value as the first argument of its own.
      {"undefined value", plain, 0, eBuffer_U32, Val(), 0, 4, 4, zero8,
       "buffer_write argument 1 incorrect type (undefined) expecting a Number (TBGU32)"},
      {"negative number", plain, 0, eBuffer_U32, -1, 0, 4, 4, ones},
      {"beyond 32 bits keeps the low ones", plain, 0, eBuffer_U32, 4294967301.0, 0, 4, 4, {5, 0, 0, 0, 0, 0, 0, 0}},
      {"NaN", plain, 0, eBuffer_U32, std::nan(""), 0, 4, 4, zero8},
      {"beyond 64 bits", plain, 0, eBuffer_U32, 1e30, 0, 4, 4, zero8},
      {"fraction truncates", plain, 0, eBuffer_U32, 1.9, 0, 4, 4, {1, 0, 0, 0, 0, 0, 0, 0}},
      {"int32 index", plain, Val::Int32(0), eBuffer_U32, kU32, 0, 4, 4, at0},
      {"string index", plain, "0", eBuffer_U32, kU32, 0, 4, 4, at0},
      {"fractional index truncates", plain, 0.7, eBuffer_U32, kU32, 0, 4, 4, at0},
      {"index 2^32 keeps its low 32 bits", plain, 4294967296.0, eBuffer_U32, kU32, 0, 4, 4, at0},
      {"index 2^31", plain, 2147483648.0, eBuffer_U32, kU32, -1, 0, 0, zero8, "Illegal Buffer Index -2147483648"},
      {"negative index", plain, -1, eBuffer_U32, kU32, -1, 0, 0, zero8, "Illegal Buffer Index -1"},
      {"deleted buffer", {.deleted = true}, 0, eBuffer_U32, kU32, -1, 0, 0, {}, "Illegal Buffer Index 0"},
      {"int32 type", plain, 0, Val::Int32(eBuffer_U32), kU32, 0, 4, 4, at0},
      {"fractional type truncates", plain, 0, 5.5, kU32, 0, 4, 4, at0},
      {"unknown type", plain, 0, 99, kU32, -1, 0, 0, zero8},
      {"negative type", plain, 0, -5, kU32, -1, 0, 0, zero8},
      {"u64", plain, 0, eBuffer_U64, 1, 0, 8, 8, {1, 0, 0, 0, 0, 0, 0, 0}},
      {"f16", plain, 0, eBuffer_F16, 1.0, 0, 2, 2, {0x00, 0x3C, 0, 0, 0, 0, 0, 0}},
      {"string type with a number", plain, 0, eBuffer_String, 12, 0, 3, 3, {'1', '2', 0, 0, 0, 0, 0, 0}},
      {"s8", plain, 0, eBuffer_S8, 200, 0, 1, 1, {0xC8, 0, 0, 0, 0, 0, 0, 0}},
      {"bool", plain, 0, eBuffer_Bool, 0.7, 0, 1, 1, {1, 0, 0, 0, 0, 0, 0, 0}},
      {"f64 filling the buffer", {.alignment = 8}, 0, eBuffer_F64, 0.5, 0, 8, 8, {0, 0, 0, 0, 0, 0, 0xE0, 0x3F}},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    NextCase();
    IBuffer* buffer = Make(c.setup);
    const Val r = Call("buffer_write", {c.index, c.type, c.value});
    EXPECT_EQ(r.kind(), VALUE_REAL);
    EXPECT_EQ(r.num(), c.code);
    // An empty `error` demands silence on the main console, so codes such as -2 and -4 must come
    // back without a report.
    if (*c.error == '\0') {
      EXPECT_EQ(Reported(), "");
    } else {
      EXPECT_NE(Reported().find(c.error), std::string::npos) << Reported();
    }
    if (buffer == nullptr) continue;
    EXPECT_EQ(buffer->m_Position, c.position);
    EXPECT_EQ(buffer->m_UsedSize, c.used);
    // The whole block is compared, and vectors of different length are unequal. The grow row
    // therefore also proves that 4 bytes became exactly 8, and the other rows that bytes outside
    // the value were left alone.
    EXPECT_EQ(Bytes(buffer->m_pData, buffer->m_pData + buffer->m_Size), c.bytes);
  }
}

struct ReadCase {
  const char* name;
  Start setup;
  Val index, type;
  // Outside a fast buffer the type decides this tag: u8, s16 and s32 give VALUE_INT32, u32 and u64
  // VALUE_INT64, and floats VALUE_REAL. A failed read gives a real 0, so the tag tells it from an
  // integer 0 that was stored.
  uint32_t kind;
  // Compared as 64 raw bits whatever the kind. The s16 bytes FE FF are -2, expected as 0xFFFFFFFE
  // with the upper half 0, so an int32 result must not leave sign bits or old data there.
  uint64_t bits;  // the result's payload
  int position;
  const char* error = "";
};

TEST_F(BufferTypedTest, ReadEdges) {
  const Bytes content = {1, 2, 3, 4, 5, 6, 7, 8};
  const Start plain{.content = content};
  // memcpy keeps the double's bit pattern. A cast would convert the number, turning 1.5 into 1
  // instead of 0x3FF8000000000000.
  const auto real = [](double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    return bits;
  };
  const char* outside = "Attempting to read from outside the buffer, returning 0";
  // The wrap row starts at 6, takes 7 and 8, then 1 and 2 from the front: 0x02010807, position 2.
  // The f16 bytes 1, 2 form 0x0201, whose exponent bits are 0, so the value is the subnormal 513 /
  // 2^24.
  const std::vector<ReadCase> cases = {
      {"aligned u32", {.alignment = 4, .content = content}, 0, eBuffer_U32, VALUE_INT64, 0x04030201, 4},
      {"last in-range position", {.start = 4, .content = content}, 0, eBuffer_U32, VALUE_INT64, 0x08070605, 8},
      {"one past the last", {.start = 5, .content = content}, 0, eBuffer_U32, VALUE_REAL, 0, 5, outside},
      {"at the end", {.start = 8, .content = content}, 0, eBuffer_U8, VALUE_REAL, 0, 8, outside},
      {"misaligned position is aligned up", {.alignment = 4, .start = 1, .content = content}, 0, eBuffer_U32,
       VALUE_INT64, 0x08070605, 8},
      {"aligned up past the end", {.alignment = 4, .start = 5, .content = content}, 0, eBuffer_U32, VALUE_REAL, 0, 8,
       outside},
      {"wrap buffer gathers", {.kind = eBuffer_Wrap, .start = 6, .content = content}, 0, eBuffer_U32, VALUE_INT64,
       0x02010807, 2},
      {"vertex-buffer kind is fixed", {.kind = eBuffer_VBuffer, .start = 4, .content = content}, 0, eBuffer_U32,
       VALUE_INT64, 0x08070605, 8},
      {"fast buffer refuses u32", {.kind = eBuffer_Fast, .content = content}, 0, eBuffer_U32, VALUE_REAL, 0, 0},
      {"fast buffer u8 is a number", {.kind = eBuffer_Fast, .content = content}, 0, eBuffer_U8, VALUE_REAL, real(1), 1},
      {"u8", plain, 0, eBuffer_U8, VALUE_INT32, 1, 1},
      {"s32", plain, 0, eBuffer_S32, VALUE_INT32, 0x04030201, 4},
      {"s16 sign-extends", {.content = {0xFE, 0xFF}}, 0, eBuffer_S16, VALUE_INT32, 0xFFFFFFFE, 2},
      {"u64", plain, 0, eBuffer_U64, VALUE_INT64, 0x0807060504030201, 8},
      {"f64", plain, 0, eBuffer_F64, VALUE_REAL, 0x0807060504030201, 8},
      {"f32", {.content = {0, 0, 0xC0, 0x3F}}, 0, eBuffer_F32, VALUE_REAL, real(1.5), 4},
      {"f16", plain, 0, eBuffer_F16, VALUE_REAL, real(513.0 / 16777216.0), 2},
      {"int32 index", plain, Val::Int32(0), eBuffer_U32, VALUE_INT64, 0x04030201, 4},
      {"string index", plain, "0", eBuffer_U32, VALUE_INT64, 0x04030201, 4},
      {"index 2^32 keeps its low 32 bits", plain, 4294967296.0, eBuffer_U32, VALUE_INT64, 0x04030201, 4},
      {"negative index", plain, -1, eBuffer_U32, VALUE_REAL, 0, 0, "Illegal Buffer Index -1"},
      {"deleted buffer", {.deleted = true}, 0, eBuffer_U32, VALUE_REAL, 0, 0, "Illegal Buffer Index 0"},
      {"int32 type", plain, 0, Val::Int32(eBuffer_U32), VALUE_INT64, 0x04030201, 4},
      {"undefined type", plain, 0, Val(), VALUE_REAL, 0, 0,
       "buffer_read argument 2 incorrect type (undefined) expecting a Number (TBGI32)"},
      {"unknown type", plain, 0, 99, VALUE_REAL, 0, 0},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    NextCase();
    IBuffer* buffer = Make(c.setup);
    const Val r = Call("buffer_read", {c.index, c.type});
    EXPECT_EQ(r.kind(), c.kind);
    EXPECT_EQ(static_cast<uint64_t>(r.get()->v64), c.bits);
    if (*c.error == '\0') {
      EXPECT_EQ(Reported(), "");
    } else {
      EXPECT_NE(Reported().find(c.error), std::string::npos) << Reported();
    }
    // A read outside the buffer leaves the position where alignment put it: 5 with alignment 1,
    // but 8 when 5 is rounded up to a multiple of 4.
    if (buffer != nullptr) {
      EXPECT_EQ(buffer->m_Position, c.position);
    }
  }
}

// A routine called directly (not through the bridge) may find a result that still holds a
// string: it is released, and the value lands as usual.
TEST_F(BufferTypedTest, AResultHoldingAStringIsReleased) {
  // Both routines share this buffer, and the write stores the same bytes it already holds, so the
  // read expects 0x04030201 whether or not the write ran before it.
  IBuffer* buffer = Make({.content = {1, 2, 3, 4}});
  struct Case {
    const char* name;
    std::vector<Val> args;
    uint32_t kind;
    uint64_t bits;
  };
  const std::vector<Case> cases = {
      {"buffer_write", {Val(0), Val(eBuffer_U32), Val(kU32)}, VALUE_REAL, 0},
      {"buffer_read", {Val(0), Val(eBuffer_U32)}, VALUE_INT64, 0x04030201},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The write leaves the position at 4, the end of the buffer. Without this seek the read would
    // start there and fail.
    buffer->Seek(eBuffer_SeekStart, 0);
    int index = -1;
    ASSERT_TRUE(Code_Function_Find(c.name, &index));
    BuiltinRoutine routine = nullptr;
    Code_Function_GetEntry(index, nullptr, &routine, nullptr);
    std::vector<Val> args = c.args;
    std::vector<RValue> contiguous;
    // The routine takes a pointer and a count, so the arguments must lie side by side in one
    // RValue array.
    for (Val& a : args) contiguous.push_back(*a.get());
    Val result("an old result");
    routine(result.get(), nullptr, nullptr, static_cast<int>(contiguous.size()), contiguous.data());
    EXPECT_EQ(result.kind(), c.kind);
    EXPECT_EQ(static_cast<uint64_t>(result.get()->v64), c.bits);
    EXPECT_EQ(buffer->m_Position, 4);
  }
  EXPECT_EQ(Reported(), "");
}

}  // namespace buffer_builtins_typed_test

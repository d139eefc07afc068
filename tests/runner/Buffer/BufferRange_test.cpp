// Range copies, the stream-style byte helpers, C-string helpers and the table's runner entries.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runner/Buffer/Buffer.h"
#include "runner/Buffer/IBuffer.h"
#include "runner/Code/ErrorState.h"
#include "runner/Platform/MemoryManager.h"
#include "testkit/ConsoleCapture.h"
#include "testkit/ErrorCapture.h"

namespace buffer_range_test {

std::vector<uint8_t> Bytes(const IBuffer& b) { return std::vector<uint8_t>(b.m_pData, b.m_pData + b.m_Size); }

TEST(BufferRangeTest, CopyMemoryClampsAndWraps) {
  const uint8_t source[] = {1, 2, 3, 4, 5};
  uint8_t dest[4] = {};
  // The source wraps from offset 3; the destination wraps from offset 3.
  EXPECT_EQ(Buffer_CopyMemory(dest, 4, source, 5, 8, 4, 7, true, true), 3);
  EXPECT_EQ(std::vector<uint8_t>(dest, dest + 4), (std::vector<uint8_t>{5, 1, 2, 4}));
  // Neither wraps: clamped to both ends.
  std::memset(dest, 0, 4);
  EXPECT_EQ(Buffer_CopyMemory(dest, 4, source, 5, -2, -1, 1, false, false), 4);
  EXPECT_EQ(std::vector<uint8_t>(dest, dest + 4), (std::vector<uint8_t>{0, 1, 2, 3}));
  EXPECT_EQ(Buffer_CopyMemory(dest, 4, source, 5, 0, 2, 4, false, false), -1);
  EXPECT_EQ(Buffer_CopyMemory(dest, 4, source, 0, 0, 2, 0, false, false), -1);
  EXPECT_EQ(Buffer_CopyMemory(dest, 0, source, 5, 0, 2, 0, false, false), -1);
  EXPECT_EQ(Buffer_CopyMemory(nullptr, 4, source, 5, 0, 2, 0, false, false), -1);
  EXPECT_EQ(Buffer_CopyMemory(dest, 4, nullptr, 5, 0, 2, 0, false, false), -1);
}

TEST(BufferRangeTest, CopyInGrowsExactlyOrClips) {
  const uint8_t source[] = {1, 2, 3};
  Buffer_Standard grow(1, eBuffer_Grow, 1);
  EXPECT_EQ(grow.CopyIn(source, 3, 0, -1, 2), 1);
  EXPECT_EQ(Bytes(grow), (std::vector<uint8_t>{0, 0, 1, 2, 3}));
  EXPECT_EQ(grow.m_UsedSize, 5);
  Buffer_Standard fixed(2, eBuffer_Fixed, 1);
  fixed.CopyIn(source, 3, 0, -1, 1);
  EXPECT_EQ(Bytes(fixed), (std::vector<uint8_t>{0, 1}));
  EXPECT_EQ(fixed.CopyIn(nullptr, 3, 0, -1, 0), 0);
  // A source offset is clamped into the source.
  Buffer_Standard wrap(2, eBuffer_Wrap, 1);
  wrap.CopyIn(source, 3, 9, -1, 1);
  EXPECT_EQ(Bytes(wrap), (std::vector<uint8_t>{0, 3}));
}

TEST(BufferRangeTest, StreamHelpers) {
  Buffer_Standard wrap(4, eBuffer_Wrap, 1);
  const uint8_t six[] = {1, 2, 3, 4, 5, 6};
  wrap.m_Position = 2;
  EXPECT_EQ(Buffer_WriteBytes(&wrap, six, 2, 3), 6);
  EXPECT_EQ(Bytes(wrap), (std::vector<uint8_t>{3, 4, 5, 6}));
  EXPECT_EQ(wrap.m_Position, 0);
  EXPECT_EQ(wrap.m_UsedSize, 4);
  uint8_t out[6] = {};
  wrap.m_Position = 3;
  EXPECT_EQ(Buffer_ReadBytes(&wrap, out, 1, 6), 6);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 6), (std::vector<uint8_t>{6, 3, 4, 5, 6, 3}));
  EXPECT_EQ(wrap.m_Position, 1);
  Buffer_Standard fixed(4, eBuffer_Fixed, 1);
  fixed.m_Position = 3;
  EXPECT_EQ(Buffer_WriteBytes(&fixed, six, 1, 6), 1);
  EXPECT_EQ(Buffer_WriteBytes(&fixed, six, 1, 6), 0);
  EXPECT_EQ(Buffer_ReadBytes(&fixed, out, 1, 6), 0);
  fixed.m_Position = -5;
  EXPECT_EQ(Buffer_ReadBytes(&fixed, out, 2, 3), 4);
  EXPECT_EQ(Buffer_ReadBytes(&fixed, out, -1, 3), 0);
  Buffer_Standard grow(2, eBuffer_Grow, 1);
  grow.m_Position = 1;
  EXPECT_EQ(Buffer_WriteBytes(&grow, six, 1, 4), 4);
  EXPECT_EQ(grow.m_Size, 5);  // exactly, not doubled
  EXPECT_EQ(grow.m_UsedSize, 5);
}

// A run of small appends past the end through each growing path: the size is exactly the end of
// every write, the bytes are the pieces, the block stays aligned and moves only a few times.
TEST(BufferRangeTest, SmallAppendsKeepTheSizeExactAndMoveTheBlockRarely) {
  enum Path { kWriteBytes, kCopyIn, kCopyTo };
  struct Case {
    const char* name;
    Path path;
    int32_t size;
    int32_t alignment;
    int32_t piece;
  };
  const Case cases[] = {
      {"write bytes from empty", kWriteBytes, 0, 1, 60},
      {"write bytes one at a time", kWriteBytes, 1, 1, 1},
      {"write bytes aligned", kWriteBytes, 3, 64, 7},
      {"copy in from empty", kCopyIn, 0, 1, 60},
      {"copy in aligned", kCopyIn, 5, 16, 13},
      {"copy to", kCopyTo, 2, 8, 33},
  };
  constexpr int kPieces = 2000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Buffer_Standard b(c.size, eBuffer_Grow, c.alignment);
    b.m_Position = c.size;
    Buffer_Standard source(c.piece, eBuffer_Fixed, 1);
    std::vector<uint8_t> expect(static_cast<size_t>(c.size), 0);
    int moves = 0;
    for (int i = 0; i < kPieces; ++i) {
      for (int32_t k = 0; k < c.piece; ++k) source.m_pData[k] = static_cast<uint8_t>(i * 7 + k + 1);
      const uint8_t* before = b.m_pData;
      const int32_t at = b.m_Size;
      if (c.path == kWriteBytes) {
        ASSERT_EQ(Buffer_WriteBytes(&b, source.m_pData, 1, c.piece), c.piece);
        ASSERT_EQ(b.m_Position, at + c.piece);
      } else if (c.path == kCopyIn) {
        ASSERT_EQ(b.CopyIn(source.m_pData, c.piece, 0, c.piece, at), 1);
      } else {
        source.CopyTo(0, c.piece, &b, at);
      }
      expect.insert(expect.end(), source.m_pData, source.m_pData + c.piece);
      ASSERT_EQ(b.m_Size, at + c.piece);  // exactly, never rounded up to the spare room
      ASSERT_EQ(b.m_UsedSize, b.m_Size);
      ASSERT_EQ(reinterpret_cast<uintptr_t>(b.m_pData) % static_cast<uintptr_t>(c.alignment), 0u);
      if (b.m_pData != before) ++moves;
    }
    EXPECT_EQ(Bytes(b), expect);
    EXPECT_LE(moves, 40);  // one move per append would be kPieces
  }
}

// The bytes between the old size and a write that starts past it read as zero, also when the
// block had spare room; an explicit resize allocates exactly; the refusals of a resize hold.
TEST(BufferRangeTest, GrowingPastTheEndZeroesTheGapAndKeepsTheRefusals) {
  std::vector<uint8_t> ff(64, 0xFF);
  Buffer_Standard b(0, eBuffer_Grow, 4);
  for (int i = 0; i < 5; ++i) ASSERT_EQ(Buffer_WriteBytes(&b, ff.data(), 1, 64), 64);
  ASSERT_EQ(b.m_Size, 320);
  const uint8_t* block = b.m_pData;
  b.m_Position = 330;
  ASSERT_EQ(Buffer_WriteBytes(&b, ff.data(), 1, 2), 2);
  ASSERT_EQ(b.m_pData, block);  // grown inside the spare room
  EXPECT_EQ(b.m_Size, 332);
  EXPECT_EQ(b.m_UsedSize, 332);
  std::vector<uint8_t> want(320, 0xFF);
  want.resize(330, 0);
  want.resize(332, 0xFF);
  EXPECT_EQ(Bytes(b), want);
  ASSERT_EQ(b.CopyIn(ff.data(), 64, 0, 1, 340), 1);
  want.resize(340, 0);
  want.push_back(0xFF);
  EXPECT_EQ(Bytes(b), want);
  EXPECT_EQ(b.m_Position, 332);

  // An explicit resize keeps no spare room, whichever way it goes.
  ASSERT_TRUE(b.Resize(100));
  EXPECT_EQ(b.m_RawSize, 100u + 4u);
  ASSERT_TRUE(b.Resize(150));
  EXPECT_EQ(b.m_RawSize, 150u + 4u);
  want.resize(100);
  want.resize(150, 0);
  EXPECT_EQ(Bytes(b), want);
  EXPECT_EQ(b.m_Position, 0);  // it was past the end of 100

  // A copy past a position beyond the new end resets the position as a resize does.
  Buffer_Standard far(4, eBuffer_Grow, 1);
  far.m_Position = 100;
  ASSERT_EQ(far.CopyIn(ff.data(), 64, 0, 2, 10), 1);
  EXPECT_EQ(far.m_Size, 12);
  EXPECT_EQ(far.m_Position, 0);
  EXPECT_EQ(far.m_UsedSize, 12);

  // While a sound plays the bytes nothing grows, not even into spare room.
  Buffer_Standard playing(0, eBuffer_Grow, 1);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(Buffer_WriteBytes(&playing, ff.data(), 1, 64), 64);
  const std::vector<uint8_t> held = Bytes(playing);
  playing.m_SoundUseCount = 1;
  EXPECT_EQ(Buffer_WriteBytes(&playing, ff.data(), 1, 1), 0);
  EXPECT_EQ(playing.CopyIn(ff.data(), 64, 0, 1, 192), 1);
  EXPECT_FALSE(playing.GrowTo(193));
  EXPECT_EQ(Bytes(playing), held);
  EXPECT_EQ(playing.m_Position, 192);
  playing.m_SoundUseCount = 0;

  // Sizes past the limit are refused; a size not above the current one changes nothing.
  playing.m_Position = INT32_MAX - 1024 - 10;
  EXPECT_EQ(Buffer_WriteBytes(&playing, ff.data(), 1, 60), 0);
  EXPECT_FALSE(playing.GrowTo(INT32_MAX - 1023));
  EXPECT_FALSE(playing.GrowTo(-1));
  EXPECT_TRUE(playing.GrowTo(10));
  EXPECT_EQ(Bytes(playing), held);
}

TEST(BufferRangeTest, CStrings) {
  Buffer_Standard b(16, eBuffer_Fixed, 1);
  EXPECT_EQ(Buffer_WriteCString(&b, "name"), 0);
  EXPECT_EQ(Buffer_WriteCString(&b, nullptr), 0);
  EXPECT_EQ(b.m_Position, 6);
  EXPECT_EQ(RValue_Kind(&b.m_Scratch), VALUE_UNDEFINED);
  b.m_Position = 0;
  char* text = Buffer_ReadCString(&b);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "name");
  MemoryManager_Free(text);
  b.m_Position = 16;
  EXPECT_EQ(Buffer_ReadCString(&b), nullptr);
  EXPECT_EQ(RValue_Kind(&b.m_Scratch), VALUE_UNDEFINED);
}

TEST(BufferRangeTest, RunnerEntriesOfTheTable) {
  ErrorCapture errors;
  ConsoleCapture console;
  g_ErrorState.headless = true;
  Buffer_FreeAll();
  auto* block = static_cast<uint8_t*>(MemoryManager_Alloc(3, "test", __LINE__, true));
  const int32_t index = Buffer_CreateFromMemory(block, 3, true);
  IBuffer* b = Buffer_Get(index);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->m_Type, eBuffer_Fixed);
  EXPECT_EQ(b->m_UsedSize, 3);
  const uint8_t two[] = {9, 8};
  EXPECT_EQ(Buffer_WriteBytesByIndex(index, two, 2), 0);
  EXPECT_EQ(Buffer_WriteBytesByIndex(index, two, 2), -2);  // one byte left: no room
  RValue v;
  v.val = 7;
  v.flags = 0;
  v.kind = VALUE_REAL;
  EXPECT_EQ(Buffer_WriteValueByIndex(index, eBuffer_U8, &v), 0);
  EXPECT_EQ(Bytes(*b), (std::vector<uint8_t>{9, 8, 7}));
  EXPECT_EQ(console.Main(), "");
  EXPECT_EQ(Buffer_WriteValueByIndex(5, eBuffer_U8, &v), -1);
  EXPECT_NE(console.Main().find("Illegal Buffer Index 5"), std::string::npos);
  g_ErrorState.endingByError = false;
  console.Clear();
  EXPECT_EQ(Buffer_WriteBytesByIndex(-1, two, 2), -1);
  EXPECT_NE(console.Main().find("Illegal Buffer Index -1"), std::string::npos);
  Buffer_FreeAll();
}

}  // namespace buffer_range_test

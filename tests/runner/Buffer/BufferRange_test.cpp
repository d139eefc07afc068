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

namespace {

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

}  // namespace

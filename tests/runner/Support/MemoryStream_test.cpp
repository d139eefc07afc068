/*
 * Checks the growable byte stream: typed reads and writes, hex text, seeking, sub-streams,
 * unscrambling, inflating and loading from the save area. A stream has a block, a size and a
 * position, and the size is the capacity, which can exceed the bytes written. Tests therefore
 * compare contents by a known length or up to the position. A stream either owns its block or
 * borrows it, and several tests check that borrowed memory stays as it was. Texts handed out by
 * the stream belong to the caller and go through TakeText.
 */
#include "runner/Support/MemoryStream.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "runner/Platform/MemoryManager.h"
#include "runner/Platform/MemoryTestSupport.h"
#include "runner/Support/Paths.h"
#include "testkit/ConsoleCapture.h"
#include "testkit/ScratchDir.h"

namespace memory_stream_test {

std::string TakeText(char* text) {
  std::string s = text != nullptr ? text : "<none>";
  if (text != nullptr) MemoryManager_Free(text);
  return s;
}

TEST(MemoryStreamTest, GrowsByDoublingAndSpellsHex) {
  MemoryStream s(0);
  const uint8_t ten[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 0xAB};
  EXPECT_EQ(s.Write(ten, 10), 10);
  EXPECT_EQ(s.Size(), 10u);
  // 14 bytes are needed and 10 are there, so the capacity doubles to 20. ToHex stops at the
  // position and spells 14 bytes, not 20.
  EXPECT_EQ(s.Write(ten, 4), 4);
  EXPECT_EQ(s.Size(), 20u);
  EXPECT_EQ(s.Position(), 14u);
  EXPECT_EQ(TakeText(s.ToHex()), "000102030405060708AB00010203");
}

TEST(MemoryStreamTest, HexTextsAndTypedFields) {
  MemoryStream s(0);
  s.WriteInt32(-2);
  // The low word comes first in both calls: the high word 0x3FF00000 with a low word of 0 is the
  // double 1.0.
  s.WriteInt64(0x89ABCDEFu, 0x01234567u);
  s.WriteReal(0, 0x3FF00000u);
  // A string is stored as a 32-bit length and its bytes without a terminator: 03000000 616263.
  // Null is stored as length 0 alone.
  s.WriteString("abc");
  s.WriteString(nullptr);
  const std::string hex = TakeText(s.ToHex());
  EXPECT_EQ(hex, "FEFFFFFFEFCDAB8967452301000000000000F03F0300000061626300000000");
  MemoryStream back(0);
  back.LoadHex(hex.c_str());
  // 4 + 8 + 8 + 7 + 4 bytes. Loading leaves the position at the start, so the reads can follow at
  // once.
  EXPECT_EQ(back.Size(), 31u);
  EXPECT_EQ(back.ReadInt32(), -2);
  EXPECT_EQ(back.ReadInt64(), 0x0123456789ABCDEFLL);
  EXPECT_EQ(back.ReadReal(), 1.0);
  EXPECT_EQ(TakeText(back.ReadString()), "abc");
  EXPECT_EQ(TakeText(back.ReadString()), "<none>");  // length 0
  EXPECT_EQ(back.ReadInt32(), 0);                     // nothing left
  MemoryStream odd(0);
  // Digits are taken in pairs in either case, and the fifth one, left without a partner, is
  // dropped.
  odd.LoadHex("0aFF3");
  EXPECT_EQ(odd.Size(), 2u);
  EXPECT_EQ(odd.Data()[0], 0x0A);
  EXPECT_EQ(odd.Data()[1], 0xFF);
  // Text that is not hex replaces the earlier contents with nothing.
  odd.LoadHex("zz");
  EXPECT_EQ(odd.Size(), 0u);
  odd.LoadHex("");
  EXPECT_EQ(odd.Size(), 0u);
  EXPECT_EQ(TakeText(odd.ToHex()), "<none>");
}

TEST(MemoryStreamTest, ShortReadsNeitherMoveNorOverrun) {
  uint8_t bytes[] = {3, 0, 0, 0, 'a', 'b', 'c'};
  MemoryStream s(0);
  // The array lives on the stack, so the stream is marked as a borrower and must not free it.
  s.SetBorrowed(true);
  s.Attach(bytes, 7);
  EXPECT_EQ(TakeText(s.ReadString()), "abc");
  // Three bytes remain from here, too few for any of the typed reads, which return zero and leave
  // the position alone.
  s.SetPosition(4);
  EXPECT_EQ(s.ReadInt32(), 0);
  EXPECT_EQ(s.Position(), 4u);
  EXPECT_EQ(s.ReadInt64(), 0);
  EXPECT_EQ(s.ReadReal(), 0.0);
  // A claimed length far beyond the data reads only what is there.
  uint8_t lying[] = {0xFF, 0xFF, 0xFF, 0x7F, 'x', 'y'};
  // The length word reads 0x7FFFFFFF, but two bytes follow it.
  MemoryStream l(0);
  l.SetBorrowed(true);
  l.Attach(lying, 6);
  EXPECT_EQ(TakeText(l.ReadString()), "xy");
  // Fewer than four bytes left: consumed, nothing read.
  l.SetPosition(4);
  EXPECT_EQ(TakeText(l.ReadString()), "<none>");
  EXPECT_EQ(l.Position(), 6u);
  char out[4];
  EXPECT_EQ(l.Read(out, 4), 0);
  EXPECT_EQ(l.Read(nullptr, 4), 0);
}

TEST(MemoryStreamTest, Seeks) {
  MemoryStream s(10);
  // Origin 2 counts from the end (10 - 4 = 6), 1 from the current position (6 - 2 = 4) and 0 from
  // the start. An unknown origin leaves the position as it was.
  EXPECT_EQ(s.Seek(2, -4), 6u);
  EXPECT_EQ(s.Seek(1, -2), 4u);
  EXPECT_EQ(s.Seek(0, 9), 9u);
  EXPECT_EQ(s.Seek(3, 1), 9u);
}

TEST(MemoryStreamTest, SubStreamsShareOrCopy) {
  MemoryStream source(0);
  source.Write("abcdef", 6);
  source.SetPosition(1);
  MemoryStream view(0);
  // Sharing points into the source's block at its position and moves the source on by the count,
  // from 1 to 4. The source must outlive the view.
  view.ReadSubStream(&source, 3, true);
  EXPECT_TRUE(view.Borrowed());
  EXPECT_EQ(view.Data(), source.Data() + 1);
  EXPECT_EQ(view.Size(), 3u);
  EXPECT_EQ(source.Position(), 4u);
  MemoryStream copy(0);
  copy.ReadSubStream(&source, 100, false);  // cut to what remains
  EXPECT_EQ(copy.Position(), 2u);
  EXPECT_EQ(std::memcmp(copy.Data(), "ef", 2), 0);
  MemoryStream whole(0);
  // A count of 0 takes the whole source from its first byte, even though its position is already
  // at the end.
  whole.ReadSubStream(&source, 0, false);
  EXPECT_EQ(whole.Position(), 6u);
  EXPECT_EQ(source.Position(), 6u);
}

// A source whose position lies before its first byte has nothing left to give, as Read finds:
// neither a view nor a copy reaches outside the source's block, and the source does not move.
TEST(MemoryStreamTest, NothingIsTakenFromBeforeTheFirstByte) {
  for (const bool share : {true, false}) {
    // With position -1 a plain size minus position would give 7 bytes left out of 6, so the sign
    // has to be checked first.
    for (const int32_t position : {-1, -6, INT32_MIN}) {
      SCOPED_TRACE(std::to_string(share) + " " + std::to_string(position));
      MemoryStream source(0);
      source.Write("abcdef", 6);
      source.Seek(0, position);
      MemoryStream sub(0);
      sub.ReadSubStream(&source, 3, share);
      EXPECT_EQ(sub.FullSize(), 0);
      EXPECT_EQ(sub.FullPosition(), 0);
      EXPECT_EQ(source.FullPosition(), position);
    }
  }
}

// A growth the memory manager cannot give (tracked blocks stay below 4 GiB) is reported and
// writes nothing: the stream keeps its bytes, size and position.
TEST(MemoryStreamTest, AGrowthThatFailsWritesNothing) {
  const ScopedFailureHandler failures;
  MemoryStream s(0);
  s.Write("abc", 3);
  const uint8_t* block = s.Data();
  // Moving past the end does not grow the block; the write does, and it would need 2^32 + 2 bytes.
  s.SetPosition(int64_t{1} << 32);
  EXPECT_EQ(s.Write("xy", 2), 0);
  EXPECT_EQ(s.Data(), block);
  EXPECT_EQ(s.FullSize(), 3);
  EXPECT_EQ(s.FullPosition(), int64_t{1} << 32);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.Data()), 3), "abc");
  EXPECT_EQ(ScopedFailureHandler::reports().size(), 1u);
}

// A view that is then filled by copying keeps its bytes in a block of its own: the lender's block
// is neither written nor freed by it.
TEST(MemoryStreamTest, CopyingIntoAViewLeavesTheLenderAlone) {
  // All three counts copy the same two bytes: 0 means the whole source, and 40 is cut to what is
  // there.
  for (const int64_t count : {int64_t{0}, int64_t{2}, int64_t{40}}) {
    SCOPED_TRACE(count);
    MemoryStream lender(0);
    lender.Write("abcdefgh", 8);
    lender.SetPosition(0);
    MemoryStream view(0);
    view.ReadSubStream(&lender, 4, true);
    // The copy goes in at the view's position, so the "a" before it must be carried over into the
    // new block, giving "aXY".
    view.SetPosition(1);
    MemoryStream other(0);
    other.Write("XY", 2);
    other.SetPosition(0);
    view.ReadSubStream(&other, count, false);
    EXPECT_FALSE(view.Borrowed());
    EXPECT_NE(view.Data(), lender.Data());
    EXPECT_EQ(std::string(reinterpret_cast<char*>(lender.Data()), 8), "abcdefgh");
    ASSERT_EQ(view.Position(), 3u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(view.Data()), 3), "aXY");
  }
}

TEST(MemoryStreamTest, UnscrambleInvertsTheSeedsPermutation) {
  uint8_t permutation[256];
  MemoryStream_ScramblePermutation(1234, permutation);
  std::vector<bool> seen(256, false);
  for (uint8_t p : permutation) seen[p] = true;
  // 256 different values in 256 places prove that no two bytes map to the same one, without which
  // the mapping could not be undone.
  EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 256);
  uint8_t other[256];
  MemoryStream_ScramblePermutation(1235, other);
  EXPECT_NE(std::memcmp(permutation, other, 256), 0);
  MemoryStream s(0);
  const char* text = "script text";
  for (const char* p = text; *p != '\0'; ++p) {
    // Scrambling replaces each byte by the table entry at that index; Unscramble builds on the
    // same seed to look the index up again.
    const uint8_t scrambled = permutation[static_cast<uint8_t>(*p)];
    s.Write(&scrambled, 1);
  }
  s.Unscramble(1234, 0, 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(s.Data()), std::strlen(text)), text);
}

std::vector<uint8_t> Compressed(const std::string& text) {
  // compressBound gives the largest size possible; compress then overwrites it with the real one,
  // to which the vector is cut.
  uLongf size = compressBound(text.size());
  std::vector<uint8_t> out(size);
  compress(out.data(), &size, reinterpret_cast<const Bytef*>(text.data()), text.size());
  out.resize(size);
  return out;
}

TEST(MemoryStreamTest, ZDecompressStream) {
  ConsoleCapture console;
  const std::string text(40000, 'k');  // more than one 16 KiB output area
  const std::vector<uint8_t> z = Compressed(text);
  MemoryStream source(0);
  source.WriteInt32(static_cast<int32_t>(z.size()));
  source.Write(z.data(), static_cast<int64_t>(z.size()));
  // These bytes lie beyond the length word's count and must stay unread, so the source stops at 4
  // + z.size().
  source.Write("tail", 4);
  source.SetPosition(0);
  // Starting from -1 shows that the count is written, on success and, as 0, on failure.
  int64_t inflated = -1;
  MemoryStream* out = ZDecompressStream(&source, &inflated);
  ASSERT_NE(out, nullptr);
  EXPECT_GE(out->Size(), text.size());
  // The capacity grew past the text; the count is the text's own.
  EXPECT_GT(out->Size(), text.size());
  EXPECT_EQ(inflated, static_cast<int64_t>(text.size()));
  EXPECT_EQ(out->Position(), 0u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out->Data()), text.size()), text);
  EXPECT_EQ(source.Position(), 4 + z.size());
  EXPECT_EQ(console.Debug(), "ZDecompressStream " + std::to_string(z.size()) + "\nDone ZDecompressStream\n");
  out->Delete();
  // A length word of 0: the whole stream, length word included, is inflated, and fails.
  console.Clear();
  MemoryStream zero(0);
  zero.WriteInt32(0);
  zero.Write(z.data(), static_cast<int64_t>(z.size()));
  zero.SetPosition(0);
  EXPECT_EQ(ZDecompressStream(&zero, &inflated), nullptr);
  EXPECT_EQ(inflated, 0);
  EXPECT_EQ(console.Debug(), "ZDecompressStream 0\n");
  MemoryStream nothing(0);
  EXPECT_EQ(ZDecompressStream(&nothing), nullptr);
  // Cut short: the input runs out before the stream end.
  MemoryStream cut(0);
  cut.Write(z.data(), static_cast<int64_t>(z.size() / 2));
  cut.SetPosition(0);
  MemoryStream dest(0);
  // Input that ends early counts as bad data here, not as zlib's Z_BUF_ERROR.
  EXPECT_EQ(ZInflateStream(&cut, &dest), Z_DATA_ERROR);
}

TEST(MemoryStreamTest, LoadFileReadsTheSaveAreaFromAnOffset) {
  testkit::ScratchDir dir("memory_stream");
  Paths_SetSavePrePend((dir.path().string() + "/").c_str());
  std::ofstream(dir.File("audio.bin"), std::ios::binary) << "RIFFdata";
  MemoryStream s(4);
  // The offset skips "RIFF", and the stream is sized to the four bytes that remain.
  s.LoadFile("audio.bin", 4);
  EXPECT_EQ(s.Size(), 4u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(s.Data()), 4), "data");
  // A file that cannot be found empties the stream instead of leaving the earlier contents in
  // place.
  s.LoadFile("absent.bin", 0);
  EXPECT_EQ(s.Size(), 0u);
  EXPECT_EQ(s.Data(), nullptr);
  Paths_SetSavePrePend("");
}

}  // namespace memory_stream_test

// Digests, base64, compression and CRC of buffers against Python's hashlib, base64, zlib and
// binascii (ReferenceVectors.h), and the refusal of damaged and oversized streams.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "runner/Base/Crc32.h"
#include "runner/Base/MD5.h"
#include "runner/Base/Sha1.h"
#include "runner/Buffer/Half.h"
#include "runner/Buffer/IBuffer.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Buffer/ReferenceVectors.h"
#include "runner/Buffer/TestBytes.h"
#include "runner/Support/DS_TestSupport.h"
#include "testkit/ConsoleCapture.h"

namespace buffer_codec_test {

std::string Md5Hex(const void* data, size_t length) {
  Md5Context context;
  Md5_Init(&context);
  Md5_Update(&context, data, length);
  Md5_Final(&context);
  char text[33];
  for (int i = 0; i < 16; ++i) snprintf(text + 2 * i, 3, "%02x", context.digest[i]);
  return text;
}

// A fixed buffer holding the bytes, all of them used.
Buffer_Standard* Filled(const std::vector<uint8_t>& bytes, int32_t kind = eBuffer_Fixed) {
  auto* b = new Buffer_Standard(static_cast<int32_t>(bytes.size()), kind, 1);
  // An empty vector may give a null pointer, which memcpy must not receive even for zero bytes.
  if (!bytes.empty()) std::memcpy(b->m_pData, bytes.data(), bytes.size());
  // The encoder and the compressor work on the used bytes, so without this line the buffer would
  // count as empty for them. The caller deletes the returned buffer.
  b->m_UsedSize = b->m_Size;
  return b;
}

std::vector<uint8_t> FromHex(const char* hex) {
  std::vector<uint8_t> out;
  // Both digits of a pair are tested before they are read, so an odd digit at the end is ignored.
  for (size_t i = 0; hex[i] != '\0' && hex[i + 1] != '\0'; i += 2) {
    out.push_back(static_cast<uint8_t>(std::stoi(std::string(hex + i, 2), nullptr, 16)));
  }
  return out;
}

TEST(BufferCodecTest, AbcDigests) {
  Buffer_Standard* b = Filled({'a', 'b', 'c'});
  Val md5, sha1;
  // An offset of 0 with a length of -1 means the whole buffer.
  b->Md5(md5.get(), 0, -1);
  b->Sha1(sha1.get(), 0, -1);
  EXPECT_EQ(md5.str(), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(sha1.str(), "a9993e364706816aba3e25717850c26c9cd0d89d");
  delete b;
}

TEST(BufferCodecTest, MatchesPythonOnPseudoRandomBuffers) {
  for (const ReferenceVector& v : kReferenceVectors) {
    SCOPED_TRACE(v.length);
    const std::vector<uint8_t> bytes = TestBytes(v.seed, v.length);
    // The reference holds the standard CRC, while the function returns the register before its
    // final inversion.
    EXPECT_EQ(Crc32_Bytes(bytes.data(), v.length), ~v.crc32);
    if (v.length == 0) continue;  // an empty buffer has no digest range
    Buffer_Standard* b = Filled(bytes);
    Val md5, sha1, b64;
    b->Md5(md5.get(), 0, -1);
    b->Sha1(sha1.get(), 0, -1);
    b->Base64Encode(b64.get(), 0, -1);
    EXPECT_EQ(md5.str(), v.md5);
    EXPECT_EQ(sha1.str(), v.sha1);
    EXPECT_EQ(b64.str().size(), static_cast<size_t>(v.base64Length));
    EXPECT_EQ(Md5Hex(b64.str().data(), b64.str().size()), v.base64Md5);
    // Decoding the text gives the bytes back.
    Buffer_Standard decoded(0, eBuffer_Grow, 1);
    // The result is 1 for success, not a number of bytes. The buffer starts with size 0 and has to
    // grow to the decoded length.
    ASSERT_EQ(decoded.Base64Decode(b64.str().c_str(), 0, -1), 1);
    ASSERT_EQ(decoded.m_Size, v.length);
    EXPECT_EQ(std::memcmp(decoded.m_pData, bytes.data(), bytes.size()), 0);
    // The same zlib stream as Python's zlib.compress, and back.
    int32_t compressedSize = 0;
    uint8_t* compressed = b->Compress(0, -1, &compressedSize);
    ASSERT_NE(compressed, nullptr);
    EXPECT_EQ(compressedSize, v.compressedLength);
    // Comparing the compressed bytes and not just the round trip also pins the deflate settings: a
    // different level could inflate to the same data and still fail here.
    EXPECT_EQ(Md5Hex(compressed, static_cast<size_t>(compressedSize)), v.compressedMd5);
    Buffer_Standard packed(compressed, compressedSize, eBuffer_Fixed, 1, true);
    // Decompress reads the used bytes only, so the size of the stream is set as the used size
    // before the call.
    packed.m_UsedSize = compressedSize;
    int32_t size = 0;
    uint8_t* unpacked = packed.Decompress(&size);
    ASSERT_NE(unpacked, nullptr);
    ASSERT_EQ(size, v.length);
    EXPECT_EQ(std::memcmp(unpacked, bytes.data(), bytes.size()), 0);
    // The unpacked bytes belong to the caller and come from the memory manager, so delete would be
    // the wrong release.
    MemoryManager_Free(unpacked);
    delete b;
  }
}

TEST(BufferCodecTest, DigestRangesClampOrWrap) {
  Buffer_Standard* fixed = Filled({'x', 'a', 'b', 'c'});
  Val r;
  fixed->Md5(r.get(), 1, 100);  // cut at the size
  EXPECT_EQ(r.str(), "900150983cd24fb0d6963f7d28e17f72");
  // Only the offset is clamped. The length of 1 is not shortened by the seven positions before the
  // start, so one byte is still hashed.
  fixed->Sha1(r.get(), -7, 1);  // offset clamped to 0: "x"
  EXPECT_EQ(r.str(), "11f6ad8ec52a2984abaafd7c3b516503785c2072");
  // A wrap buffer hashes past its end, round and round: five bytes from offset 3 of "ab".
  Buffer_Standard* wrap = Filled({'a', 'b'}, eBuffer_Wrap);
  // Offset 3 in a buffer of two bytes is index 1, so the bytes read are b, a, b, a, b.
  wrap->Md5(r.get(), 3, 5);
  EXPECT_EQ(r.str(), Md5Hex("babab", 5));
  // A buffer of size 0 leaves the result alone.
  Buffer_Standard empty(0, eBuffer_Fixed, 1);
  // The number 5 is a marker: a digest call that touched the result would replace it with a
  // string.
  Val untouched(5);
  empty.Md5(untouched.get(), 0, -1);
  empty.Sha1(untouched.get(), 0, -1);
  EXPECT_EQ(untouched.num(), 5);
  delete fixed;
  delete wrap;
}

TEST(BufferCodecTest, Base64OfTheUsedRange) {
  Buffer_Standard b(16, eBuffer_Fixed, 1);
  std::memcpy(b.m_pData, "hello", 5);
  b.m_UsedSize = 5;
  Val r;
  // Five of the sixteen bytes are used, and the length of -1 stops there and leaves out the zeros
  // behind them.
  b.Base64Encode(r.get(), 0, -1);
  EXPECT_EQ(r.str(), "aGVsbG8=");
  b.Base64Encode(r.get(), 1, 2);
  // Offset 1 and length 2 pick "el" out of "hello".
  EXPECT_EQ(r.str(), "ZWw=");
  // Decoding stops at a foreign character and writes at the offset; nothing to decode is 0.
  Buffer_Standard target(4, eBuffer_Fixed, 1);
  EXPECT_EQ(target.Base64Decode("aGk gibberish", 1, -1), 1);
  // The explicit length keeps the NUL bytes in the comparison. The four characters before the
  // space would be a full group, but three of them come first here: "aGk" gives the two bytes of
  // "hi".
  EXPECT_EQ(std::string(reinterpret_cast<char*>(target.m_pData), 4), std::string("\0hi\0", 4));
  EXPECT_EQ(target.Base64Decode("", 0, -1), 0);
  EXPECT_EQ(target.Base64Decode(nullptr, 0, -1), 0);
  // A fixed buffer keeps what fits.
  EXPECT_EQ(target.Base64Decode("aGVsbG8=", 2, -1), 1);
  // The first two bytes remain from the earlier decode. "he" fills indexes 2 and 3, the rest of
  // "hello" is dropped, and the call still returns 1.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(target.m_pData), 4), std::string("\0hhe", 4));
}

TEST(BufferCodecTest, DecompressesPythonsSettingsStream) {
  const std::vector<uint8_t> stream = FromHex(kSettingsCompressedHex);
  Buffer_Standard* b = Filled(stream);
  int32_t size = 0;
  uint8_t* text = b->Decompress(&size);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(text), static_cast<size_t>(size)), kSettingsText);
  MemoryManager_Free(text);
  delete b;
}

TEST(BufferCodecTest, DamagedStreamsFailWithZlibsMessage) {
  const std::vector<uint8_t> stream = FromHex(kSettingsCompressedHex);
  ConsoleCapture console;
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* message;
  };
  // Half a stream is valid as far as it goes, so zlib reports that it ran out of input (-5) and
  // sets no text of its own, which leaves the blank at the end of the message.
  std::vector<uint8_t> cut(stream.begin(), stream.begin() + static_cast<long>(stream.size() / 2));
  std::vector<uint8_t> flipped = stream;
  // The compressed data stays intact and the fault shows only at the very end, so this case proves
  // that output already inflated is thrown away.
  flipped[flipped.size() - 1] ^= 0xFF;  // the Adler-32 check
  const Case cases[] = {
      {"cut short", cut, "inflate failed with error:-5 \n"},
      {"bad check", flipped, "inflate failed with error:-3 incorrect data check\n"},
      {"not zlib", {'n', 'o', 't', ' ', 'z', 'l', 'i', 'b'}, "inflate failed with error:-3 incorrect header check\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The captured text is compared as a whole, so the message of the previous case has to go
    // first.
    console.Clear();
    Buffer_Standard* b = Filled(c.bytes);
    // A value other than 0 shows that the failing call itself resets the size.
    int32_t size = 7;
    EXPECT_EQ(b->Decompress(&size), nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(console.Debug(), c.message);
    delete b;
  }
  // Nothing used: nothing to inflate, silently.
  Buffer_Standard unused(8, eBuffer_Fixed, 1);
  console.Clear();
  int32_t size = 0;
  EXPECT_EQ(unused.Decompress(&size), nullptr);
  EXPECT_EQ(unused.Compress(0, -1, &size), nullptr);
  EXPECT_EQ(console.Debug(), "");
}

// 1,100 zero blocks of 128 KiB deflate to about 140 KB and would inflate to 137 MiB.
std::vector<uint8_t> DecompressionBomb() {
  // Zeroed fields make zlib use its default allocation functions.
  z_stream z{};
  deflateInit(&z, Z_BEST_COMPRESSION);
  std::vector<uint8_t> zeros(128 * 1024, 0);
  std::vector<uint8_t> out(256 * 1024);
  std::vector<uint8_t> stream;
  for (int i = 0; i < 1100; ++i) {
    z.next_in = zeros.data();
    z.avail_in = static_cast<uInt>(zeros.size());
    // Only the last block asks zlib to finish the stream. Finishing earlier would end it before
    // all the zeros are in.
    const int flush = i == 1099 ? Z_FINISH : Z_NO_FLUSH;
    // A full output buffer may mean that more output is waiting, so deflate is called again until
    // it leaves room.
    do {
      z.next_out = out.data();
      z.avail_out = static_cast<uInt>(out.size());
      deflate(&z, flush);
      stream.insert(stream.end(), out.data(), out.data() + (out.size() - z.avail_out));
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  return stream;
}

TEST(BufferCodecTest, ADecompressionBombIsRefused) {
  const std::vector<uint8_t> bomb = DecompressionBomb();
  // Makes sure that the input itself is small, so that the refusal can only come from the inflated
  // size.
  ASSERT_LT(bomb.size(), 200u * 1024);
  ConsoleCapture console;
  Buffer_Standard* b = Filled(bomb);
  int32_t size = 0;
  EXPECT_EQ(b->Decompress(&size), nullptr);
  // The limit equals 1024 blocks of 128 KiB, and the stream holds 1100, so inflating has to stop
  // part of the way through.
  EXPECT_EQ(console.Debug(), "inflate failed with error:-4 inflated data larger than 134217728 bytes\n");
  delete b;
}

// Every finite half widens exactly as Python's struct widens it.
TEST(BufferCodecTest, HalfWideningMatchesPython) {
  Sha1Context context;
  Sha1_Init(&context);
  for (uint32_t bits = 0; bits < 65536; ++bits) {
    // Skips the NaNs, which have all exponent bits set and a nonzero fraction. The two infinities
    // have a zero fraction and are hashed with the finite values.
    if ((bits & 0x7C00) == 0x7C00 && (bits & 0x3FF) != 0) continue;
    // The result is the bit pattern of the float, held in an integer, so signed zeros and
    // subnormals are compared exactly.
    const uint32_t widened = Half_ToFloat(static_cast<uint16_t>(bits));
    uint8_t bytes[4];
    std::memcpy(bytes, &widened, 4);
    // One running hash over all the widened values stands in for a table of them. The order of the
    // loop is part of the result.
    Sha1_Update(&context, bytes, 4);
  }
  Sha1_Final(&context);
  char text[41];
  for (int i = 0; i < 5; ++i) snprintf(text + 8 * i, 9, "%08x", context.state[i]);
  EXPECT_STREQ(text, kHalfWidenedSha1);
}

}  // namespace buffer_codec_test

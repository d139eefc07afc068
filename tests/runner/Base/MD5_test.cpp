/*
 * Checks MD5 against published digests, against itself with the input cut into pieces, and at the
 * lengths where padding changes shape. A digest takes Md5_Init, any number of Md5_Update calls and
 * Md5_Final, in that order, and is then read from the context. The helpers wrap that sequence for
 * one-shot use, and the piecewise test runs it by hand.
 */
#include "runner/Base/MD5.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace md5_test {

std::string Hex(const Md5Context& context) {
  char text[33];
  // Each call writes two digits and a NUL, which the next call overwrites. The last NUL lands at
  // index 32, the end of the buffer.
  for (int i = 0; i < 16; ++i) snprintf(text + 2 * i, 3, "%02x", context.digest[i]);
  return text;
}

std::string Digest(const std::string& data) {
  Md5Context context;
  Md5_Init(&context);
  Md5_Update(&context, data.data(), data.size());
  Md5_Final(&context);
  return Hex(context);
}

struct Md5Vector {
  const char* message;
  const char* digest;
};

// The test suite of RFC 1321, appendix A.5.
const Md5Vector kRfcVectors[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

TEST(MD5Test, RfcTestSuite) {
  for (const Md5Vector& v : kRfcVectors) EXPECT_EQ(Digest(v.message), v.digest) << '"' << v.message << '"';
}

TEST(MD5Test, PiecewiseUpdatesGiveTheSameDigest) {
  std::string data;
  // The cast keeps the low byte, and since 7 is odd, all 256 byte values appear before the pattern
  // repeats.
  for (int i = 0; i < 1000; ++i) data += static_cast<char>(i * 7);
  const std::string whole = Digest(data);
  // The sizes lie around 56, where the length field starts in a block, and around the block size
  // of 64, so the context has to buffer partial blocks in different ways.
  for (size_t chunk : {1u, 3u, 55u, 56u, 63u, 64u, 65u, 200u}) {
    Md5Context context;
    Md5_Init(&context);
    for (size_t at = 0; at < data.size(); at += chunk)
      Md5_Update(&context, data.data() + at, std::min(chunk, data.size() - at));
    Md5_Final(&context);
    EXPECT_EQ(Hex(context), whole) << "chunk " << chunk;
  }
}

TEST(MD5Test, PaddingBoundaryLengths) {
  // 55, 56 and 64 bytes sit on either side of the one-block / two-block padding boundary.
  EXPECT_EQ(Digest(std::string(55, 'a')), "ef1772b6dff9a122358552954ad0df65");
  // Padding needs a 0x80 byte and an 8-byte length. 55 + 9 fills one block of 64 exactly, while 56
  // + 9 = 65 spills into a second.
  EXPECT_EQ(Digest(std::string(56, 'a')), "3b0c8ac703f828b04c6c197006d17218");
  EXPECT_EQ(Digest(std::string(64, 'a')), "014842d480b571495a4a0363793f7367");
}

TEST(MD5Test, InitSetsTheReferenceState) {
  Md5Context context;
  // Filling the context with junk first makes a field that Md5_Init leaves unset show up.
  memset(&context, 0xCD, sizeof context);
  Md5_Init(&context);
  EXPECT_EQ(context.count[0], 0u);
  EXPECT_EQ(context.count[1], 0u);
  EXPECT_EQ(context.state[0], 0x67452301u);
  EXPECT_EQ(context.state[1], 0xEFCDAB89u);
  EXPECT_EQ(context.state[2], 0x98BADCFEu);
  EXPECT_EQ(context.state[3], 0x10325476u);
}

}  // namespace md5_test

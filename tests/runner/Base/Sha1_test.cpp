/*
 * Checks SHA-1 against published digests, feeding each message to the context as many times as its
 * vector asks between one Sha1_Init and one Sha1_Final. The digest is read from the five state
 * words after the final call.
 */
#include "runner/Base/Sha1.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace sha1_test {

std::string Hex(const Sha1Context& context) {
  char text[41];
  // Printing each word with its high digits first gives the digest in its usual byte order.
  for (int i = 0; i < 5; ++i) std::snprintf(text + 8 * i, 9, "%08x", context.state[i]);
  return text;
}

// The test vectors of FIPS 180-1 and RFC 3174.
TEST(Sha1Test, PublishedVectors) {
  struct Vector {
    std::string message;
    int repeat;
    const char* digest;
  };
  const Vector vectors[] = {
      {"abc", 1, "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", 1, "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
      {"a", 1000000, "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
      {"0123456701234567012345670123456701234567012345670123456701234567", 10,
       "dea356a2cddd90c7a7ecedc5ebb563934f460452"},
      {"", 1, "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
  };
  for (const Vector& v : vectors) {
    Sha1Context context;
    Sha1_Init(&context);
    // Repeating the update covers long inputs without storing them: a million updates of one byte,
    // and ten of exactly one 64-byte block. The 56-byte message forces the padding into a second
    // block.
    for (int i = 0; i < v.repeat; ++i) Sha1_Update(&context, v.message.data(), v.message.size());
    Sha1_Final(&context);
    EXPECT_EQ(Hex(context), v.digest) << v.message.substr(0, 8);
  }
}

}  // namespace sha1_test

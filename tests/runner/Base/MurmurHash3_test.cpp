// MurmurHash3 x86-32 against the published test vectors.
#include <gtest/gtest.h>

#include <cstring>

#include "runner/Base/MurmurHash3.h"

TEST(MurmurHash3, PublishedVectors) {
  // The length is given apart from the bytes because several inputs contain NULs, which strlen
  // would stop at.
  struct Case {
    const char* bytes;
    size_t length;
    uint32_t seed;
    uint32_t expected;
  } cases[] = {
      {"", 0, 0, 0},
      {"", 0, 1, 0x514E28B7u},
      {"", 0, 0xFFFFFFFFu, 0x81F16F39u},
      {"\xFF\xFF\xFF\xFF", 4, 0, 0x76293B50u},
      {"\x21\x43\x65\x87", 4, 0, 0xF55B516Bu},
      {"\x21\x43\x65\x87", 4, 0x5082EDEEu, 0x2362F9DEu},
      {"\x21\x43\x65", 3, 0, 0x7E4A8634u},
      {"\x21\x43", 2, 0, 0xA0F7B07Au},
      {"\x21", 1, 0, 0x72661CF4u},
      {"\0\0\0\0", 4, 0, 0x2362F9DEu},
      {"\0\0\0", 3, 0, 0x85F0B427u},
      {"\0\0", 2, 0, 0x30F4C306u},
      {"\0", 1, 0, 0x514E28B7u},
      {"aaaa", 4, 0x9747B28Cu, 0x5A97808Au},
      {"aaa", 3, 0x9747B28Cu, 0x283E0130u},
      {"aa", 2, 0x9747B28Cu, 0x5D211726u},
      {"a", 1, 0x9747B28Cu, 0x7FA09EA6u},
      {"abcd", 4, 0x9747B28Cu, 0xF0478627u},
      {"abc", 3, 0x9747B28Cu, 0xC84A62DDu},
      {"ab", 2, 0x9747B28Cu, 0x74875592u},
      {"Hello, world!", 13, 0x9747B28Cu, 0x24884CBAu},
      {"\xCF\x80\xCF\x80\xCF\x80\xCF\x80\xCF\x80\xCF\x80\xCF\x80\xCF\x80", 16, 0x9747B28Cu, 0xD58063C1u},
      {"The quick brown fox jumps over the lazy dog", 43, 0x9747B28Cu, 0x2FA826CDu},
  };
  // The lengths cover both paths of the hash: whole 4-byte blocks and a tail of 1 to 3 bytes. 13
  // bytes are three blocks and a tail of one, and 43 are ten blocks and a tail of three. A single
  // zero byte with seed 0 hashes like empty input with seed 1, since the zero tail adds nothing
  // and only the length 1 is mixed in.
  for (const Case& c : cases) {
    EXPECT_EQ(Hash_Murmur3(c.bytes, c.length, c.seed), c.expected)
        << "input of " << c.length << " bytes, seed " << c.seed;
  }
}

TEST(MurmurHash3, UnalignedInputHashesAsAligned) {
  // The alignment makes buffer + 1 an odd address for certain, so the 4-byte blocks of the input
  // start off their natural boundary.
  alignas(8) char buffer[64] = {};
  const char* text = "The quick brown fox jumps over the lazy dog";
  const uint32_t aligned = Hash_Murmur3(text, std::strlen(text), 0x9747B28Cu);
  std::memcpy(buffer + 1, text, std::strlen(text));
  EXPECT_EQ(Hash_Murmur3(buffer + 1, std::strlen(text), 0x9747B28Cu), aligned);
}

TEST(MurmurHash3, StringHashIsSeedZeroWithoutTheNul) {
  EXPECT_EQ(String_Hash("abc"), Hash_Murmur3("abc", 3, 0));
  // Empty input with seed 0 hashes to 0, as in the first published vector, so null and empty text
  // share one hash.
  EXPECT_EQ(String_Hash(""), 0u);
  EXPECT_EQ(String_Hash(nullptr), 0u);
}

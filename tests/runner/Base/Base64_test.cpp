/*
 * Checks the Base64 encoder and decoder against known text pairs, then the decoder's handling of
 * foreign characters, unpadded endings and small output areas. Both helpers fill their buffers
 * with a marker before the call, so a test can tell written bytes from untouched ones. The decode
 * helper also checks on each call that nothing lands beyond the size it passed.
 */
#include "runner/Base/Base64.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace base64_test {

std::string Encode(const std::string& data) {
  // Four characters per started group of three bytes, plus the terminator: 4 bytes of data give 4
  // * 2 + 1 = 9.
  std::vector<char> out(4 * ((data.size() + 2) / 3) + 1, '?');
  Base64_Encode(reinterpret_cast<const uint8_t*>(data.data()), static_cast<int>(data.size()), out.data());
  // Reads up to the first NUL, so the comparison relies on the encoder terminating its output.
  return std::string(out.data());
}

std::string Decode(const char* text, int size, bool terminate, std::vector<uint8_t>* raw = nullptr) {
  // Four guard bytes follow the area the decoder is told about; 0xAA marks what it left alone.
  std::vector<uint8_t> out(static_cast<size_t>(size) + 4, 0xAA);
  Base64_Decode(text, size, out.data(), terminate);
  for (size_t i = static_cast<size_t>(size); i < out.size(); ++i) EXPECT_EQ(out[i], 0xAA) << "wrote past the area";
  if (raw != nullptr) *raw = std::vector<uint8_t>(out.begin(), out.begin() + size);
  int n = 0;
  while (n < size && out[static_cast<size_t>(n)] != 0xAA) ++n;
  return std::string(reinterpret_cast<char*>(out.data()), static_cast<size_t>(n));
}

struct Rfc4648Case {
  const char* plain;
  const char* encoded;
};

// Lengths 0 to 6 cover every remainder modulo 3, hence endings with no, two and one padding
// characters.
const Rfc4648Case kVectors[] = {{"", ""},          {"f", "Zg=="},         {"fo", "Zm8="},
                                {"foo", "Zm9v"},   {"foob", "Zm9vYg=="},  {"fooba", "Zm9vYmE="},
                                {"foobar", "Zm9vYmFy"}};

TEST(Base64Test, EncodesTheStandardVectors) {
  for (const Rfc4648Case& c : kVectors) EXPECT_EQ(Encode(c.plain), c.encoded) << c.plain;
  // The bits split into 62, 63 and 60, which reaches the last two characters of the alphabet,
  // absent from the table above.
  EXPECT_EQ(Encode(std::string("\xFB\xFF", 2)), "+/8=");
}

TEST(Base64Test, DecodesTheStandardVectorsWithTheirLengths) {
  for (const Rfc4648Case& c : kVectors) {
    int length = Base64_DecodedLength(c.encoded);
    EXPECT_EQ(length, static_cast<int>(strlen(c.plain))) << c.encoded;
    std::vector<uint8_t> raw;
    // The area is exactly the computed length, so a length that came out too short would cut the
    // text.
    Decode(c.encoded, length, false, &raw);
    EXPECT_EQ(std::string(raw.begin(), raw.end()), c.plain);
  }
}

TEST(Base64Test, DecoderStopsAtTheFirstForeignCharacter) {
  std::vector<uint8_t> raw;
  Decode("Zm9v YmFy", 6, false, &raw);
  EXPECT_EQ(std::string(raw.begin(), raw.begin() + 3), "foo");
  EXPECT_EQ(raw[3], 0xAA);  // nothing after the space was decoded
  // Padding in the middle ends decoding too, even with valid characters after it.
  Decode("Zm9v=YmFy", 6, false, &raw);
  EXPECT_EQ(raw[3], 0xAA);
}

TEST(Base64Test, PartialFinalGroups) {
  std::vector<uint8_t> raw;
  Decode("Zg", 4, false, &raw);  // two characters, no padding: one byte
  EXPECT_EQ(raw[0], 'f');
  EXPECT_EQ(raw[1], 0xAA);
  // Five characters carry 30 bits: three whole bytes and 6 bits, too few for a fourth.
  Decode("Zm9vY", 4, false, &raw);  // a single leftover character gives nothing
  EXPECT_EQ(std::string(raw.begin(), raw.begin() + 3), "foo");
  EXPECT_EQ(raw[3], 0xAA);
}

TEST(Base64Test, DecodedLengthTable) {
  EXPECT_EQ(Base64_DecodedLength("QUJD"), 3);
  EXPECT_EQ(Base64_DecodedLength("QUJDRA=="), 4);
  EXPECT_EQ(Base64_DecodedLength("QUJDREU="), 5);
  EXPECT_EQ(Base64_DecodedLength("QQ"), 1);
  EXPECT_EQ(Base64_DecodedLength("Q"), 0);
  EXPECT_EQ(Base64_DecodedLength(""), 0);
  EXPECT_EQ(Base64_DecodedLength(nullptr), 0);
}

TEST(Base64Test, TerminateFlagBoundsTheDataAndAddsANul) {
  std::vector<uint8_t> raw;
  Decode("Zm9vYmFy", 7, true, &raw);  // exactly data + 1
  EXPECT_EQ(std::string(raw.begin(), raw.begin() + 6), "foobar");
  EXPECT_EQ(raw[6], 0);
  Decode("Zm9vYmFy", 4, true, &raw);  // too small: cut, still terminated
  EXPECT_EQ(std::string(raw.begin(), raw.begin() + 3), "foo");
  EXPECT_EQ(raw[3], 0);
  Decode("Zm9vYmFy", 4, false, &raw);  // without the flag all four bytes hold data
  EXPECT_EQ(std::string(raw.begin(), raw.end()), "foob");
  // With size 0 the guard check in the helper starts at the first byte, so even a lone NUL would
  // fail it.
  Decode("Zm9vYmFy", 0, true, &raw);  // no room at all: nothing written
}

}  // namespace base64_test

/*
 * Checks the CRC-32 functions against fixed values and against zlib's own table. The functions
 * return the raw register without the final inversion, so results are the complement of what
 * zlib's crc32 gives.
 */
#include "runner/Base/Crc32.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>

namespace crc32_test {

TEST(Crc32Test, IsTheComplementOfTheStandardCrc) {
  // The standard check value for these nine digits is 0xCBF43926, and its complement is
  // 0x340BC6D9.
  EXPECT_EQ(Crc32_Bytes("123456789", 9), 0x340BC6D9u);
  EXPECT_EQ(Crc32_Text("123456789"), 0x340BC6D9u);
  EXPECT_EQ(Crc32_Text(""), 0xFFFFFFFFu);
  EXPECT_EQ(Crc32_Text(nullptr), 0xFFFFFFFFu);
  // With a count of zero or less, or a null pointer, no byte is processed and the start value
  // comes back.
  EXPECT_EQ(Crc32_Bytes("abc", 0), 0xFFFFFFFFu);
  EXPECT_EQ(Crc32_Bytes("abc", -3), 0xFFFFFFFFu);
  EXPECT_EQ(Crc32_Bytes(nullptr, 4), 0xFFFFFFFFu);
}

TEST(Crc32Test, TheTableIsTheReflectedPolynomialsAndStable) {
  Crc32_BuildTable();
  const z_crc_t* reference = get_crc_table();
  for (int n = 0; n < 256; ++n) ASSERT_EQ(Crc32_TableEntry(n), reference[n]) << n;
  // A second build must leave the entries as they were.
  Crc32_BuildTable();
  EXPECT_EQ(Crc32_TableEntry(1), 0x77073096u);
  // The register form of the runner: start 0xFFFFFFFF, table steps, no final inversion.
  uint32_t c = 0xFFFFFFFFu;
  for (const char* p = "Kestrune"; *p != '\0'; ++p) {
    c = (c >> 8) ^ Crc32_TableEntry(static_cast<int>((c ^ static_cast<uint8_t>(*p)) & 0xFF));
  }
  EXPECT_EQ(Crc32_Text("Kestrune"), c);
}

}  // namespace crc32_test

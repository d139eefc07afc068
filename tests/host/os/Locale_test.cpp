/*
 * Checks number parsing that ignores the process locale, and case mapping that passes on whatever
 * has no other case.
 */
#include "host/os/Locale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

TEST(HostLocale, NumbersReadTheSameInEveryProcessLocale) {
  char* end = nullptr;
  EXPECT_DOUBLE_EQ(host::ParseDoubleC("2.5x", &end), 2.5);
  EXPECT_STREQ(end, "x");
  // A decimal comma locale, when the machine has one, must not change the reading.
  const std::string before = std::setlocale(LC_NUMERIC, nullptr);
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr) {
    // Under a decimal comma, a parser following the locale would stop at the dot and give 2.
    EXPECT_DOUBLE_EQ(host::ParseDoubleC("2.5", &end), 2.5);
    // The name was copied to a string because a later setlocale call may overwrite the text it
    // returned.
    std::setlocale(LC_NUMERIC, before.c_str());
  }
  EXPECT_EQ(host::ParseInt64C("-42 rest", &end, 10), -42);
  EXPECT_STREQ(end, " rest");
  EXPECT_EQ(host::ParseInt64C("ff", nullptr, 16), 255);
}

TEST(HostLocale, CaseMappingCoversLettersBeyondAscii) {
  EXPECT_EQ(host::UserLowerCase('A'), 'a');
  EXPECT_EQ(host::UserUpperCase('a'), 'A');
  EXPECT_EQ(host::UserLowerCase(0xC0), 0xE0);  // À
  EXPECT_EQ(host::UserUpperCase(0xE0), 0xC0);
}

TEST(HostLocale, CharactersWithoutAnotherCaseStay) {
  EXPECT_EQ(host::UserLowerCase('a'), 'a');
  EXPECT_EQ(host::UserUpperCase('7'), '7');
  // Negative values are no characters and come back unchanged.
  EXPECT_EQ(host::UserLowerCase(-5), -5);
}

}  // namespace

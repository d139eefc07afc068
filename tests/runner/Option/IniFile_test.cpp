#include "runner/Base/IniFile.h"

#include <gtest/gtest.h>

namespace {

struct IniCase {
  const char* name;
  const char* text;
  const char* section;
  const char* key;
  const char* expected;  // null: missing
};

class IniFileParse : public ::testing::TestWithParam<IniCase> {};

TEST_P(IniFileParse, Reads) {
  const IniCase& c = GetParam();
  IniFile ini;
  IniFile_LoadFromString(&ini, c.text);
  const char* value = IniFile_ReadString(&ini, c.section, c.key, nullptr);
  if (c.expected == nullptr) {
    EXPECT_EQ(value, nullptr);
  } else {
    ASSERT_NE(value, nullptr);
    EXPECT_STREQ(value, c.expected);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IniFileParse,
    ::testing::Values(IniCase{"InlineComment", "[Video]\nwidth = 1280 ; pixels\n", "Video", "width", "1280"},
                      IniCase{"QuotedKeepsSemicolon", "[a]\nname = \"Dodor ; the first\" # c\n", "a", "name",
                              "Dodor ; the first"},
                      IniCase{"SingleQuotes", "[a]\nk='v w'\n", "a", "k", "v w"},
                      IniCase{"CommentLineThenKey", "[a]\n# note\nk=1\n", "a", "k", "1"},
                      IniCase{"CrLf", "[a]\r\n; note\r\nk=2\r\n", "a", "k", "2"},
                      IniCase{"EmptyValueDropsKey", "[a]\nk=\nj=3\n", "a", "k", nullptr},
                      IniCase{"CaseSensitive", "[a]\nWidth=1\n", "a", "width", nullptr},
                      IniCase{"LaterKeyWins", "[a]\nk=1\nk=2\n", "a", "k", "2"},
                      IniCase{"ByteOrderMark", "\xEF\xBB\xBF[a]\nk=1\n", "a", "k", "1"},
                      IniCase{"BeforeFirstSectionIgnored", "k=1\n[a]\n", "a", "k", nullptr},
                      IniCase{"UnclosedSectionEnds", "[a]\nk=1\n[b\nj=2\n", "a", "k", "1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IniFile, ReadNumber) {
  IniFile ini;
  IniFile_LoadFromString(&ini, "[a]\nx = 3.7\ny = -12abc\nz = word\n");
  EXPECT_EQ(IniFile_ReadNumber(&ini, "a", "x", 0), 3);
  EXPECT_EQ(IniFile_ReadNumber(&ini, "a", "y", 0), -12);
  EXPECT_EQ(IniFile_ReadNumber(&ini, "a", "z", 5), 0);
  EXPECT_EQ(IniFile_ReadNumber(&ini, "a", "missing", 5), 5);
}

TEST(IniFile, MissingFileIsEmpty) {
  IniFile ini("/nonexistent/options.ini", true);
  EXPECT_EQ(ini.sections, nullptr);
}

}  // namespace

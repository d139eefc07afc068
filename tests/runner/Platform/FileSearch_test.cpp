// The wildcard matcher as one table, and the search over two folders with the attribute mask.
#include "runner/Platform/FileSearch.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "testkit/ScratchDir.h"

namespace file_search_test {

namespace fs = std::filesystem;

TEST(FileSearch, WildcardMatch) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  const Case cases[] = {
      {"*", "anything", true},        {"*", "", true},
      {"*.txt", "a.txt", true},       {"*.txt", "a.TXT", true},
      {"*.txt", "a.txt.bak", false},  {"a?c", "abc", true},
      {"a?c", "ac", false},           {"*a*b*c*", "xxaxxbxxcxx", true},
      {"*a*b*c", "abcabcab", false},  {"save_??.dat", "save_01.dat", true},
      {"exact", "exact", true},       {"exact", "exactly", false},
      {"", "", true},                 {"", "a", false},
      // '?' stands for one character, however many bytes it takes.
      {"?.txt", "\xC3\xA9.txt", true},  {"a?c", "a\xE2\x82\xAC" "c", true},
      {"??", "\xC3\xA9", false},        {"*?x", "\xC3\xA9x", true},
      {"s?v*", "s\xC3\xA9ve", true},    {"*\xC3\xA9", "a\xC3\xA9", true},
      // Many stars against a long name that does not match stay quick.
      {"*a*a*a*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
  };
  for (const Case& c : cases) EXPECT_EQ(File_WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
  EXPECT_FALSE(File_WildcardMatch(nullptr, "a"));
}

// The reference: plain recursion over whole characters, '*' taking any run of them and '?' one.
bool ReferenceMatch(const std::vector<std::string>& pattern, size_t p, const std::vector<std::string>& name, size_t n) {
  if (p == pattern.size()) return n == name.size();
  if (pattern[p] == "*") {
    for (size_t k = n; k <= name.size(); ++k) {
      if (ReferenceMatch(pattern, p + 1, name, k)) return true;
    }
    return false;
  }
  if (n == name.size()) return false;
  if (pattern[p] != "?") {
    const std::string& a = pattern[p];
    const std::string& b = name[n];
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    }
  }
  return ReferenceMatch(pattern, p + 1, name, n + 1);
}

// Random patterns of stars, marks and letters of one to four bytes against random names: the
// one-backtrack matcher agrees with the full search on every pair.
TEST(FileSearch, WildcardMatchAgreesWithAFullSearch) {
  const std::vector<std::string> letters = {"a", "A", "b", ".", "\xC3\xA9", "\xC3\x89", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"};
  std::mt19937 random(20270104);
  for (int i = 0; i < 20000; ++i) {
    std::vector<std::string> pattern;
    std::vector<std::string> name;
    for (unsigned k = random() % 7; k > 0; --k) {
      const unsigned pick = random() % 10;
      pattern.push_back(pick < 2 ? "*" : pick < 3 ? "?" : letters[random() % letters.size()]);
    }
    for (unsigned k = random() % 7; k > 0; --k) name.push_back(letters[random() % letters.size()]);
    std::string patternText;
    std::string nameText;
    for (const std::string& c : pattern) patternText += c;
    for (const std::string& c : name) nameText += c;
    EXPECT_EQ(File_WildcardMatch(patternText.c_str(), nameText.c_str()), ReferenceMatch(pattern, 0, name, 0))
        << patternText << " " << nameText;
  }
}

TEST(FileSearch, NameListKeepsTheFirstOfEachName) {
  FileFindList list;
  for (const char* name : {"b", ".", "a", "..", "b", "B"}) NameList_AddUnique(&list, name);
  EXPECT_EQ(list.names, (std::vector<std::string>{"b", "a", "B"}));
  EXPECT_EQ(list.count, 3);
  FileFindList_Clear(&list);
  EXPECT_EQ(list.count, 0);
  EXPECT_TRUE(list.names.empty());
  // A cleared list has forgotten its names.
  for (const char* name : {"a", "c", "a"}) NameList_AddUnique(&list, name);
  EXPECT_EQ(list.names, (std::vector<std::string>{"a", "c"}));
}

// Many names, each given twice among others: the first of each stays, in the order given.
TEST(FileSearch, NameListOfManyNamesKeepsTheFirstOfEach) {
  FileFindList list;
  std::vector<std::string> expected;
  for (int i = 0; i < 3000; ++i) {
    const std::string name = "n" + std::to_string(i * 7 % 3000);
    NameList_AddUnique(&list, name.c_str());
    expected.push_back(name);
    if (i % 3 == 0) NameList_AddUnique(&list, ("n" + std::to_string(i / 3 * 7 % 3000)).c_str());
  }
  EXPECT_EQ(list.names, expected);
  EXPECT_EQ(list.count, 3000);
}

TEST(FileSearch, FindAllOverTwoFolders) {
  testkit::ScratchDir dir("filesearch");
  const std::string save = dir.File("save");
  const std::string bundle = dir.File("bundle");
  fs::create_directories(save + "/dir");
  fs::create_directories(bundle);
  for (const std::string& f : {save + "/z.txt", save + "/.h", bundle + "/z.txt", bundle + "/a.txt"}) std::ofstream(f) << "x";
  struct Case {
    double mask;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {0, {".h", "z.txt", "a.txt"}},
      {16, {".h", "dir", "z.txt", "a.txt"}},
      {2, {".h"}},
      {2 + 16, {".h", "dir"}},
      {32, {".h", "z.txt", "a.txt"}},
      {8, {}},  // the volume bit is never reported
      {std::numeric_limits<double>::quiet_NaN(), {".h", "z.txt", "a.txt"}},
      {1e300, {".h", "z.txt", "a.txt"}},
  };
  for (const Case& c : cases) {
    FileFindList list;
    File_FindAll(&list, (save + "/*").c_str(), (bundle + "/*").c_str(), c.mask);
    EXPECT_EQ(list.names, c.names) << c.mask;
  }
  FileFindList list;
  File_FindAll(&list, (save + "/nothing*").c_str(), "", 0);
  EXPECT_EQ(list.count, 0);
  File_FindAll(&list, (dir.File("missing_folder") + "/*").c_str(), nullptr, 0);
  EXPECT_EQ(list.count, 0);

  EXPECT_EQ(File_GetAttributes((save + "/dir").c_str()), kFileAttr_Directory);
  EXPECT_EQ(File_GetAttributes((save + "/.h").c_str()), kFileAttr_Hidden | kFileAttr_Archive);
  EXPECT_EQ(File_GetAttributes((save + "/*.txt").c_str()), kFileAttr_Archive);
  EXPECT_EQ(File_GetAttributes((save + "/none").c_str()), 0);
}

// On this system '*' and '?' may be part of a file's name. The attributes of such a name are
// its own entry's, not those of a neighbour its characters also match (which sorts first here).
TEST(FileSearch, AttributesOfANameHoldingWildcardCharacters) {
  testkit::ScratchDir dir("fileattributes");
  const std::string folder = dir.File("area");
  fs::create_directories(folder + "/a b");
  for (const char* name : {"a*b", ".x", "?x", "q!", "q?"}) std::ofstream(folder + "/" + name) << "x";
  fs::permissions(folder + "/q!", fs::perms::owner_read);
  struct Case {
    const char* name;
    int32_t bits;
  };
  const Case cases[] = {
      {"a*b", kFileAttr_Archive},
      {"?x", kFileAttr_Archive},
      {"q?", kFileAttr_Archive},
      {"q!", kFileAttr_ReadOnly | kFileAttr_Archive},
      // A pattern that names no entry itself still takes its first match.
      {"a*", kFileAttr_Directory},
      {"q*", kFileAttr_ReadOnly | kFileAttr_Archive},
  };
  for (const Case& c : cases) EXPECT_EQ(File_GetAttributes((folder + "/" + c.name).c_str()), c.bits) << c.name;
}

}  // namespace file_search_test

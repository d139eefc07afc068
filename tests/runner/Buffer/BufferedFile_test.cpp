// The buffered file layer: mode letters, where files are read from, byte order marks, append and
// truncation, the CR LF rule of puts, getc at the end, number reading and seeking.
#include "runner/Buffer/BufferedFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <string>

#include "runner/Buffer/IBuffer.h"
#include "runner/Support/OptionsRecord.h"
#include "runner/Support/Paths.h"
#include "testkit/ConsoleCapture.h"
#include "testkit/ScratchDir.h"

namespace buffered_file_test {

namespace fs = std::filesystem;

class BufferedFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    oldCwd = fs::current_path();
    fs::create_directories(dir.path() / "game");
    fs::create_directories(dir.path() / "save");
    root = fs::weakly_canonical(dir.path()).string();
    Paths_SetDataFilePath((root + "/game/data.win").c_str());
    Paths_SetSavePrePend((root + "/save/").c_str());
    g_Options.bits &= ~kOption_FileSandbox;
    fs::current_path(root + "/game");
  }
  void TearDown() override {
    fs::current_path(oldCwd);
    Paths_SetSavePrePend("");
    Paths_SetDataFilePath("");
  }
  std::string Save(const std::string& name) const { return root + "/save/" + name; }
  std::string Game(const std::string& name) const { return root + "/game/" + name; }
  static void Put(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
  static std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static std::string ReadAll(BufferedFile* f) {
    std::string out;
    while (!LoadSave_FEof(f)) out += static_cast<char>(LoadSave_FGetc(f));
    return out;
  }

  testkit::ScratchDir dir{"bufferedfile"};
  fs::path oldCwd;
  std::string root;
  ConsoleCapture console;
};

TEST_F(BufferedFileTest, ByteOrderMarkIsSkippedInTextModeOnly) {
  Put(Game("bom.txt"), "\xEF\xBB\xBFok");
  struct Case {
    const char* mode;
    std::string expect;
  };
  for (const Case& c : {Case{"rt", "ok"}, Case{"rb", "\xEF\xBB\xBFok"}, Case{"rw", "\xEF\xBB\xBFok"}}) {
    BufferedFile* f = LoadSave_FOpen(Game("bom.txt").c_str(), c.mode);
    ASSERT_NE(f, nullptr) << c.mode;
    EXPECT_EQ(ReadAll(f), c.expect) << c.mode;
    f->writable = false;  // nothing to save
    LoadSave_FClose(f);
  }
  // Too short for a mark: all data.
  Put(Game("short.txt"), "\xEF\xBB");
  BufferedFile* f = LoadSave_FOpen(Game("short.txt").c_str(), "rt");
  EXPECT_EQ(ReadAll(f), "\xEF\xBB");
  LoadSave_FClose(f);
}

TEST_F(BufferedFileTest, ModesAndWhereFilesAreWritten) {
  EXPECT_EQ(LoadSave_FOpen(Save("missing").c_str(), "r"), nullptr);
  EXPECT_EQ(LoadSave_FOpen(Save("missing").c_str(), "rb"), nullptr);

  // "a" without a write leaves the file as it was; one byte is appended.
  Put(Save("a.txt"), "abc");
  LoadSave_FClose(LoadSave_FOpen(Save("a.txt").c_str(), "a"));
  EXPECT_EQ(Slurp(Save("a.txt")), "abc");
  BufferedFile* f = LoadSave_FOpen(Save("a.txt").c_str(), "a");
  EXPECT_EQ(LoadSave_FTell(f), 3);
  LoadSave_FWrite("d", 1, 1, f);
  LoadSave_FClose(f);
  EXPECT_EQ(Slurp(Save("a.txt")), "abcd");

  // "w" on an existing file, closed at once: an empty file.
  LoadSave_FClose(LoadSave_FOpen(Save("a.txt").c_str(), "w"));
  EXPECT_TRUE(fs::exists(Save("a.txt")));
  EXPECT_EQ(Slurp(Save("a.txt")), "");

  // "r+" reads and writes back in place.
  Put(Save("r.txt"), "xyz");
  f = LoadSave_FOpen(Save("r.txt").c_str(), "r+");
  LoadSave_FSeek(f, 1, 0);
  LoadSave_FWrite("Y", 1, 1, f);
  LoadSave_FClose(f);
  EXPECT_EQ(Slurp(Save("r.txt")), "xYz");

  // Read-only: changes stay in memory.
  f = LoadSave_FOpen(Save("r.txt").c_str(), "r");
  LoadSave_FWrite("Q", 1, 1, f);
  LoadSave_FClose(f);
  EXPECT_EQ(Slurp(Save("r.txt")), "xYz");

  // A missing file opens writable as an empty one, with its folders made on close.
  f = LoadSave_FOpen(Save("new/deep/n.bin").c_str(), "a+");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->data->m_UsedSize, 0);
  LoadSave_FWrite("1", 1, 1, f);
  LoadSave_FClose(f);
  EXPECT_EQ(Slurp(Save("new/deep/n.bin")), "1");
}

TEST_F(BufferedFileTest, ABundlePathWritesIntoTheSaveArea) {
  Put(Game("shipped.txt"), "old");
  BufferedFile* f = LoadSave_FOpen(Game("shipped.txt").c_str(), "a");
  LoadSave_FPuts(f, "+");
  LoadSave_FClose(f);
  EXPECT_EQ(Slurp(Game("shipped.txt")), "old");
  EXPECT_EQ(Slurp(Save("shipped.txt")), "old+");
}

TEST_F(BufferedFileTest, APathIsReadWhereItLiesFromAnyCurrentDirectory) {
  // From the save area as the current directory, its path maps onto the shipped file of the same
  // name when it is resolved again for the bundle.
  Put(Game("both.txt"), "shipped");
  Put(Save("both.txt"), "saved");
  for (const std::string& cwd : {Game(""), Save(""), root}) {
    fs::current_path(cwd);
    for (const char* mode : {"rt", "rb", "r+", "a"}) {
      BufferedFile* f = LoadSave_FOpen(Save("both.txt").c_str(), mode);
      ASSERT_NE(f, nullptr) << cwd << " " << mode;
      LoadSave_FSeek(f, 0, 0);
      EXPECT_EQ(ReadAll(f), "saved") << cwd << " " << mode;
      LoadSave_FClose(f);
      EXPECT_EQ(Slurp(Save("both.txt")), "saved") << cwd << " " << mode;
    }
    BufferedFile* f = LoadSave_FOpen(Game("both.txt").c_str(), "rb");
    ASSERT_NE(f, nullptr) << cwd;
    EXPECT_EQ(ReadAll(f), "shipped") << cwd;
    LoadSave_FClose(f);
  }
}

TEST_F(BufferedFileTest, PutsMakesEveryLoneLineFeedCrLf) {
  BufferedFile* f = LoadSave_FOpen(Save("p.txt").c_str(), "w");
  struct Case {
    const char* text;
    int32_t written;
  };
  for (const Case& c : {Case{"a\nb\r\nc", 7}, Case{"", 0}, Case{"\n", 2}, Case{"\r\n", 2}, Case{"\n\n", 4}}) {
    EXPECT_EQ(LoadSave_FPuts(f, c.text), c.written) << c.text;
  }
  LoadSave_FClose(f);
  EXPECT_EQ(Slurp(Save("p.txt")), "a\r\nb\r\nc\r\n\r\n\r\n\r\n");
}

TEST_F(BufferedFileTest, GetcAtTheEndAdvancesAndGivesFF) {
  Put(Save("g"), "A");
  BufferedFile* f = LoadSave_FOpen(Save("g").c_str(), "rb");
  EXPECT_EQ(LoadSave_FGetc(f), 'A');
  EXPECT_TRUE(LoadSave_FEof(f));
  EXPECT_TRUE(LoadSave_FEoln(f));
  EXPECT_EQ(LoadSave_FGetc(f), 0xFF);
  EXPECT_EQ(LoadSave_FTell(f), 2);
  EXPECT_EQ(LoadSave_FSeek(f, 0, 0), 0);
  EXPECT_FALSE(LoadSave_FEoln(f));
  LoadSave_FClose(f);
}

TEST_F(BufferedFileTest, ReadRealAndSeek) {
  Put(Save("n"), " \t\r\n-1.25e1x 7 .5 +3 abc");
  BufferedFile* f = LoadSave_FOpen(Save("n").c_str(), "rb");
  double v = -1;
  EXPECT_EQ(LoadSave_FReadReal(f, &v), 7);
  EXPECT_EQ(v, -12.5);
  EXPECT_EQ(LoadSave_FGetc(f), 'x');
  EXPECT_EQ(LoadSave_FReadReal(f, &v), 1);
  EXPECT_EQ(v, 7);
  EXPECT_EQ(LoadSave_FReadReal(f, &v), 2);
  EXPECT_EQ(v, 0.5);
  EXPECT_EQ(LoadSave_FReadReal(f, &v), 2);
  EXPECT_EQ(v, 3);
  const int32_t before = LoadSave_FTell(f);
  EXPECT_EQ(LoadSave_FReadReal(f, &v), 0);
  EXPECT_EQ(v, 0);
  EXPECT_EQ(LoadSave_FTell(f), before + 1);  // the blank before "abc" was skipped
  // Seek origins: start, current, end; another origin leaves the position.
  EXPECT_EQ(LoadSave_FSeek(f, 2, 0), 2);
  EXPECT_EQ(LoadSave_FSeek(f, 3, 1), 5);
  EXPECT_EQ(LoadSave_FSeek(f, 0, 2), 24);
  EXPECT_EQ(LoadSave_FSeek(f, 1, 7), 24);
  EXPECT_EQ(LoadSave_FReadReal(f, &v), 0);
  LoadSave_FClose(f);
}

// A number longer than any fixed cut is read whole: the longest prefix that is a number, then the
// position just after it.
TEST_F(BufferedFileTest, ReadRealTakesALongNumberWhole) {
  const std::string ones(1100, '1');
  const std::string zeros(1100, '0');
  struct Case {
    const char* name;
    std::string text;
    int32_t consumed;
    double value;
    std::string rest;  // what getc gives after the number
  };
  const Case cases[] = {
      {"many digits", ones + " 7", 1100, HUGE_VAL, " 7"},
      {"a long fraction", "0." + zeros + "1 7", 1103, 0.0, " 7"},
      {"an exponent after the digits", "1" + zeros + "e-1100 7", 1107, 1.0, " 7"},
      {"a fraction with an exponent", "0." + zeros + "1e1101\n", 1108, 1.0, "\n"},
      {"letters after the digits", ones + "x", 1100, HUGE_VAL, "x"},
      {"up to the end of the file", std::string(1500, '2'), 1500, HUGE_VAL, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Put(Save("long"), c.text);
    BufferedFile* f = LoadSave_FOpen(Save("long").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    double v = -1;
    EXPECT_EQ(LoadSave_FReadReal(f, &v), c.consumed);
    EXPECT_EQ(v, c.value);
    EXPECT_EQ(LoadSave_FTell(f), c.consumed);
    EXPECT_EQ(ReadAll(f), c.rest);
    LoadSave_FClose(f);
  }
}

// A file that is there but cannot be read whole must not open: a writable open would start empty
// and its close would replace the file with the new bytes only.
TEST_F(BufferedFileTest, AFileTooLargeToReadOpensInNoMode) {
  constexpr uintmax_t kLarge = uintmax_t{1} << 31;  // one byte over the largest file read
  Put(Save("big.bin"), "");
  fs::resize_file(Save("big.bin"), kLarge);  // sparse: no disk space
  for (const char* mode : {"rw", "a", "a+", "r+", "rt", "rb"}) {
    SCOPED_TRACE(mode);
    BufferedFile* f = LoadSave_FOpen(Save("big.bin").c_str(), mode);
    EXPECT_EQ(f, nullptr);
    if (f != nullptr) {
      LoadSave_FWrite("x", 1, 1, f);
      LoadSave_FClose(f);
    }
    EXPECT_EQ(fs::file_size(Save("big.bin")), kLarge);
  }
  // Also through the bundle: no save copy of it is made.
  Put(Game("shipped.bin"), "");
  fs::resize_file(Game("shipped.bin"), kLarge);
  EXPECT_EQ(LoadSave_FOpen(Game("shipped.bin").c_str(), "a"), nullptr);
  EXPECT_FALSE(fs::exists(Save("shipped.bin")));
  // A missing file still opens empty; a folder is no file and opens as before, and stays.
  fs::create_directories(Save("folder"));
  for (const char* name : {"missing.bin", "folder"}) {
    for (const char* mode : {"rw", "a", "a+"}) {
      SCOPED_TRACE(std::string(name) + " " + mode);
      BufferedFile* f = LoadSave_FOpen(Save(name).c_str(), mode);
      ASSERT_NE(f, nullptr);
      EXPECT_EQ(f->data->m_UsedSize, 0);
      f->writable = false;  // nothing to save
      LoadSave_FClose(f);
    }
  }
  EXPECT_TRUE(fs::is_directory(Save("folder")));
  // Writing a new file does not read the old one.
  BufferedFile* f = LoadSave_FOpen(Save("big.bin").c_str(), "w");
  ASSERT_NE(f, nullptr);
  LoadSave_FClose(f);
  EXPECT_EQ(fs::file_size(Save("big.bin")), 0u);
}

TEST_F(BufferedFileTest, AFileWithoutReadPermissionOpensInNoMode) {
  Put(Save("locked.txt"), "old contents");
  fs::permissions(Save("locked.txt"), fs::perms::none);
  if (std::FILE* probe = std::fopen(Save("locked.txt").c_str(), "rb")) {
    std::fclose(probe);
    fs::permissions(Save("locked.txt"), fs::perms::owner_all);
    GTEST_SKIP() << "this user reads files without read permission";
  }
  for (const char* mode : {"rw", "a", "a+", "r"}) {
    SCOPED_TRACE(mode);
    BufferedFile* f = LoadSave_FOpen(Save("locked.txt").c_str(), mode);
    EXPECT_EQ(f, nullptr);
    if (f != nullptr) {
      LoadSave_FWrite("x", 1, 1, f);
      LoadSave_FClose(f);
    }
  }
  fs::permissions(Save("locked.txt"), fs::perms::owner_all);
  EXPECT_EQ(Slurp(Save("locked.txt")), "old contents");
}

// The longest prefix strtod reads, taken from text that goes on as one word.
TEST_F(BufferedFileTest, ReadRealTakesOnlyTheNumberOutOfALongWord) {
  const double inf = HUGE_VAL;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    std::string text;
    int32_t consumed;
    double value;
  };
  const Case cases[] = {
      {"1-1-1-1", 1, 1},
      {"-1-1", 2, -1},
      {"1e-1-1", 4, 0.1},
      {"2.5e+2e3", 6, 250},
      {"1e", 1, 1},
      {"1e+", 1, 1},
      {"1e+x", 1, 1},
      {"5.e2x", 4, 500},
      {"5.", 2, 5},
      {".5.5", 2, 0.5},
      {"1e99999", 7, inf},
      {"-1e-99999", 9, -0.0},
      {".", 0, 0},
      {"+.e1", 0, 0},
      {"--1", 0, 0},
      {"e5", 0, 0},
      {"0x", 1, 0},
      {"0x.", 1, 0},
      {"0xg", 1, 0},
      {"0xp1", 1, 0},
      {"0x1p3", 5, 8},
      {"0x.8", 4, 0.5},
      {"-0X1P-1x", 7, -0.5},
      {"0x1fe", 5, 510},
      {"0x1p", 3, 1},
      {"inf", 3, inf},
      {"-Infinity", 9, -inf},
      {"infinit", 3, inf},
      {"INFINITY1", 8, inf},
      {"in", 0, 0},
      {"nan", 3, nan},
      {"-NaN(12_ab)x", 11, nan},
      {"nan()", 5, nan},
      {"nan(12", 3, nan},
      {"nan(a-b)", 3, nan},
      {std::string("12\0" "3", 4), 2, 12},
      {"7", 1, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Put(Save("word"), c.text + " 9");
    BufferedFile* f = LoadSave_FOpen(Save("word").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    double v = -1;
    EXPECT_EQ(LoadSave_FReadReal(f, &v), c.consumed);
    if (std::isnan(c.value)) {
      EXPECT_TRUE(std::isnan(v)) << v;
    } else {
      EXPECT_EQ(v, c.value);
      EXPECT_EQ(std::signbit(v), std::signbit(c.value));
    }
    EXPECT_EQ(LoadSave_FTell(f), c.consumed);
    LoadSave_FClose(f);
  }
}

// Words of number characters in every order: the value (to the bit) and the characters consumed
// are those strtod gives for the whole word.
TEST_F(BufferedFileTest, ReadRealAgreesWithStrtodOnTheWholeWord) {
  const std::string alphabet = "0123456789012345.+-eEpPxXaAfFiInNtTyY()_z";
  std::mt19937 random(2024);
  BufferedFile* f = LoadSave_FOpen(Save("words").c_str(), "w");
  ASSERT_NE(f, nullptr);
  f->writable = false;  // stays in memory
  int32_t end = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string word;
    const size_t length = 1 + random() % 12;
    for (size_t i = 0; i < length; ++i) word += alphabet[random() % alphabet.size()];
    if (round % 3 == 0) word.insert(0, round % 2 == 0 ? "nan(" : "0x");
    if (round % 5 == 0) word.insert(0, round % 2 == 0 ? "-" : "+");
    char* stop = nullptr;
    const double expected = std::strtod(word.c_str(), &stop);
    const auto consumed = static_cast<int32_t>(stop - word.c_str());
    const int32_t start = end;
    end += LoadSave_FPuts(f, (word + " ").c_str());
    LoadSave_FSeek(f, start, 0);
    double v = -1;
    ASSERT_EQ(LoadSave_FReadReal(f, &v), consumed) << word;
    if (consumed > 0) {
      uint64_t got = 0, want = 0;
      std::memcpy(&got, &v, sizeof got);
      std::memcpy(&want, &expected, sizeof want);
      ASSERT_EQ(got, want) << word;
    }
    ASSERT_EQ(LoadSave_FTell(f), start + consumed) << word;
    LoadSave_FSeek(f, end, 0);
  }
  LoadSave_FClose(f);
}

}  // namespace buffered_file_test

// The high-score table: insertion order, the file "hiscore.dat" byte for byte (the cleared table
// is 168 bytes), and damaged files that must change nothing they cannot read whole.
#include "runner/Run/Run_Score.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runner/Function/HighScore.h"
#include "runner/Support/DS_TestSupport.h"
#include "runner/Support/Paths.h"
#include "testkit/ScratchDir.h"

namespace run_score_test {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// The lowest byte goes first, whatever the host's own byte order: 300 (0x12C) becomes 2C 01 00 00.
void U32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A file image: the header with the given length (or the real one) and the entries.
Bytes Image(const std::vector<std::pair<std::string, int32_t>>& entries, int64_t storedLength = -1) {
  Bytes b = {'H', 'I', 'S', 'C'};
  // Holds the place of the length in bytes 4 to 7. The size is known only after the entries are
  // in, so the loop at the end overwrites it.
  U32(b, 0);
  for (const auto& [name, score] : entries) {
    U32(b, static_cast<uint32_t>(name.size()));
    // The name goes in as raw bytes without a NUL, then is padded to a multiple of 4. Since the
    // header is 8 bytes and each entry ends aligned, padding the whole image is the same as
    // padding the name: "abcde" gets 3 bytes of padding, "abcd" and "" get none.
    b.insert(b.end(), name.begin(), name.end());
    while (b.size() % 4 != 0) b.push_back(0xF0);
    U32(b, static_cast<uint32_t>(score));
  }
  // The length counts the whole image, header included. A negative argument selects the real size,
  // so 0 remains usable as a false length.
  const uint32_t length = storedLength >= 0 ? static_cast<uint32_t>(storedLength) : static_cast<uint32_t>(b.size());
  for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<uint8_t>(length >> (8 * i));
  return b;
}

// The table and the save prefix are global to the process, so both are put back before and after
// every test; otherwise one test's scores or directory would reach the next.
class HighscoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Paths_SetSavePrePend((dir.path().string() + "/").c_str());
    Highscore_Reset();
  }
  void TearDown() override {
    Highscore_Reset();
    Paths_SetSavePrePend("");
  }
  // Highscore_Write is handed this full path, while Highscore_SaveIfChanged and Highscore_Load
  // take no path and reach the same file through the prefix set in SetUp. The trailing slash there
  // keeps the bare file name inside the directory.
  std::string File() const { return dir.File("hiscore.dat"); }
  // A file that cannot be opened gives an empty vector, so a save that never happened shows up as
  // a mismatch.
  Bytes Read() const {
    std::ifstream in(File(), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  // The temporary stream truncates the old file and closes at the end of the statement, so the
  // bytes are on disk before the next load.
  void Write(const Bytes& b) const {
    std::ofstream(File(), std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  }
  // Places count from 1 and the vector from 0: Table()[0] is place 1 and Table()[9] the tenth.
  std::vector<std::string> Table() const {
    std::vector<std::string> out;
    for (int p = 1; p <= kHighscorePlaces; ++p) out.push_back(std::string(Highscore_GetName(p)) + "=" + std::to_string(Highscore_GetScore(p)));
    return out;
  }
  testkit::ScratchDir dir{"hiscore"};
};

TEST_F(HighscoreTest, TheClearedTableIs168Bytes) {
  Highscore_Write(File().c_str());
  // One such entry is 4 (length) + 8 (name) + 4 (score) = 16 bytes, so ten of them after the
  // 8-byte header make 168.
  std::vector<std::pair<std::string, int32_t>> cleared(10, {"<nobody>", 0});
  const Bytes expected = Image(cleared);
  EXPECT_EQ(expected.size(), 168u);
  EXPECT_EQ(Read(), expected);
}

TEST_F(HighscoreTest, InsertionKeepsTheBestTen) {
  EXPECT_FALSE(Highscore_Changed());
  Highscore_Insert("ann", 50);
  Highscore_Insert("bob", 70);
  Highscore_Insert("cy", 50);  // below the equal score, not above it
  EXPECT_EQ(Highscore_LastInsertPlace(), 2);
  EXPECT_TRUE(Highscore_Changed());
  EXPECT_EQ(Table()[0], "bob=70");
  EXPECT_EQ(Table()[1], "ann=50");
  EXPECT_EQ(Table()[2], "cy=50");
  EXPECT_EQ(Table()[3], "<nobody>=0");
  // The scores rise from 10 to 16, so each new entry lands at place 4 and pushes the earlier ones
  // down. The table is then full, with x=11 ninth and x=10 tenth, which is what the next two
  // inserts are tried against.
  for (int i = 0; i < 7; ++i) Highscore_Insert("x", 10 + i);
  EXPECT_EQ(Table()[9], "x=10");
  Highscore_Insert("low", 10);  // equal to the tenth: does not enter
  EXPECT_EQ(Table()[9], "x=10");
  Highscore_Insert("mid", 11);
  EXPECT_EQ(Table()[8], "x=11");
  EXPECT_EQ(Table()[9], "mid=11");
  // Places outside 1 to 10 answer with an empty name and a score of 0.
  EXPECT_EQ(Highscore_GetName(0), std::string());
  EXPECT_EQ(Highscore_GetScore(11), 0);
}

TEST_F(HighscoreTest, WriteAndReadPadNamesAndClearTheChangedFlag) {
  // The byte lengths 0 to 6 and 10 cover every padding remainder. The seventh name has 5
  // characters but 6 bytes, so it shows that the stored length counts bytes.
  const char* names[] = {"", "a", "ab", "abc", "abcd", "abcde", "h\xC3\xA9llo", "0123456789", "z", "y"};
  for (int i = 0; i < 10; ++i) Highscore_Insert(names[i], 100 - i);
  Highscore_SaveIfChanged();
  EXPECT_FALSE(Highscore_Changed());
  std::vector<std::pair<std::string, int32_t>> entries;
  for (int i = 0; i < 10; ++i) entries.emplace_back(names[i], 100 - i);
  EXPECT_EQ(Read(), Image(entries));
  Highscore_Reset();
  // Sets the changed flag and fills place 1, so the checks below prove that loading clears the
  // flag and replaces what the table held.
  Highscore_Insert("dirty", 1);
  Highscore_Load();
  EXPECT_FALSE(Highscore_Changed());
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(Highscore_GetName(i + 1), std::string(names[i]));
    EXPECT_EQ(Highscore_GetScore(i + 1), 100 - i);
  }
  // The table read back writes the same file: the empty name keeps its score.
  fs::remove(File());
  Highscore_Write(File().c_str());
  EXPECT_EQ(Read(), Image(entries));
  // Clearing alone does not cause a save.
  fs::remove(File());
  Highscore_Clear();
  Highscore_SaveIfChanged();
  EXPECT_FALSE(fs::exists(File()));
}

// Damaged files: the table keeps every place the file cannot give whole.
TEST_F(HighscoreTest, DamagedFilesChangeOnlyWhatTheyHoldWhole) {
  std::vector<std::pair<std::string, int32_t>> good;
  // Two-character names make every entry 4 + 2 + 2 (padding) + 4 = 12 bytes, so entry k starts at
  // byte 8 + 12k. The cuts below rely on this.
  for (int i = 0; i < 10; ++i) good.emplace_back("p" + std::to_string(i), 90 - i);
  const Bytes whole = Image(good);
  Bytes longName = Image({{"a", 1}, {"b", 2}});
  U32(longName, 300);  // a name longer than 256 ends the reading
  // More filler than the 300 bytes announced, so the name is refused for its length and not
  // because the file ends inside it.
  longName.resize(longName.size() + 400, 'n');
  Bytes foreign = whole;
  foreign[0] = 'X';
  struct Case {
    const char* what;
    Bytes file;
    int placesRead;
  };
  // The third-name cut keeps 37 bytes, which is the third entry's length and one of its two name
  // bytes. The fifth-score cut keeps 66, with only two of the four score bytes. The whole file is
  // 128 bytes, so a stored length of 500 reaches past its end.
  const std::vector<Case> cases = {
      {"whole", whole, 10},
      {"foreign magic", foreign, 0},
      {"stored length beyond the file", Image(good, 500), 0},
      {"header only", Bytes(whole.begin(), whole.begin() + 8), 0},
      {"shorter than a header", Bytes(whole.begin(), whole.begin() + 6), 0},
      {"cut inside the third name", Bytes(whole.begin(), whole.begin() + 8 + 2 * 12 + 5), 2},
      {"cut inside the fifth score", Bytes(whole.begin(), whole.begin() + 8 + 4 * 12 + 10), 4},
      {"cut after the seventh entry", Bytes(whole.begin(), whole.begin() + 8 + 7 * 12), 7},
      {"long name", longName, 2},
      {"empty", Bytes{}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Copied because the cases are const and some get a new length. The header-only case is not
    // patched: it still claims 128 bytes while holding 8.
    Bytes file = c.file;
    // Cut files carry a stored length that fits them, so only the entries decide.
    if (file.size() >= 8 && c.placesRead > 0 && c.placesRead < 10 && std::string(c.what) != "long name") {
      const auto n = static_cast<uint32_t>(file.size());
      for (int i = 0; i < 4; ++i) file[4 + i] = static_cast<uint8_t>(n >> (8 * i));
    }
    Write(file);
    Highscore_Reset();
    // A score of 5 would sort below the file's entries if loading merged them. It replaces by
    // place instead: "keep" survives at place 1 only when nothing is read, and is overwritten as
    // soon as one entry is.
    Highscore_Insert("keep", 5);
    Highscore_Load();
    EXPECT_FALSE(Highscore_Changed());
    const std::vector<std::string> table = Table();
    for (int p = 0; p < 10; ++p) {
      std::string expected;
      if (p < c.placesRead) expected = good[p].first + "=" + std::to_string(good[p].second);
      else expected = p == 0 ? "keep=5" : "<nobody>=0";
      if (std::string(c.what) == "long name" && p < 2) expected = std::string(p == 0 ? "a=1" : "b=2");
      EXPECT_EQ(table[p], expected) << "place " << p + 1;
    }
  }
}

// A name the reader would refuse must not cost the places after it.
TEST_F(HighscoreTest, ALongNameIsStoredCutAndTheTableSurvivesTheFile) {
  const std::string longName(300, 'n');
  Highscore_Insert(longName.c_str(), 90);
  Highscore_Insert("second", 80);
  Highscore_SaveIfChanged();
  // The cut is made on writing, not on insertion, so the 300 bytes stay in memory until the table
  // is loaded again.
  EXPECT_EQ(Highscore_GetName(1), longName) << "the table keeps the whole name";
  Highscore_Reset();
  Highscore_Load();
  EXPECT_EQ(Highscore_GetScore(1), 90);
  EXPECT_EQ(Highscore_GetName(1), std::string(256, 'n'));
  EXPECT_EQ(Highscore_GetName(2), std::string("second"));
  EXPECT_EQ(Highscore_GetScore(2), 80);
  EXPECT_EQ(Highscore_GetName(3), std::string("<nobody>"));
}

// The stored name is at most 256 bytes and never ends inside a character.
TEST_F(HighscoreTest, LongNamesAreCutAtACharacterBoundary) {
  const std::string e = "\xC3\xA9";             // 2 bytes
  const std::string euro = "\xE2\x82\xAC";      // 3 bytes
  const std::string face = "\xF0\x9F\x98\x80";  // 4 bytes
  const std::string a = "a";
  std::string euros;
  while (euros.size() < 300) euros += euro;
  struct Case {
    const char* what;
    std::string name;
    size_t stored;
  };
  // A name over 256 bytes is cut at 256, then back to the start of any character this would split.
  // With 255 letters and a two-byte character, a cut at 256 would keep half of it, so 255 bytes
  // are stored. With 253 letters and a four-byte character, 253 are stored.
  const std::vector<Case> cases = {
      {"256 bytes, whole", std::string(256, 'a'), 256},
      {"257 bytes, one cut", std::string(257, 'a'), 256},
      {"two-byte character ends at 256", std::string(254, 'a') + e, 256},
      {"two-byte character straddles 256", std::string(255, 'a') + e, 255},
      {"three-byte character straddles 256", std::string(254, 'a') + euro + a, 254},
      {"four-byte character ends at 256", std::string(252, 'a') + face + a, 256},
      {"four-byte character after 253 bytes", std::string(253, 'a') + face, 253},
      {"four-byte character after 255 bytes", std::string(255, 'a') + face, 255},
      {"three-byte characters throughout", euros, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Highscore_Reset();
    Highscore_Insert(c.name.c_str(), 7);
    // The entry after the cut name shows that the padding follows the stored length: a 255-byte
    // name takes one padding byte, a 254-byte name two.
    Highscore_Insert("next", 6);
    Highscore_Write(File().c_str());
    EXPECT_EQ(Highscore_GetName(1), c.name);
    std::vector<std::pair<std::string, int32_t>> entries(10, {"<nobody>", 0});
    entries[0] = {c.name.substr(0, c.stored), 7};
    entries[1] = {"next", 6};
    EXPECT_EQ(Read(), Image(entries));
    Highscore_Reset();
    Highscore_Load();
    EXPECT_EQ(Highscore_GetName(1), c.name.substr(0, c.stored));
    EXPECT_EQ(Highscore_GetScore(1), 7);
    EXPECT_EQ(Highscore_GetName(2), std::string("next"));
    EXPECT_EQ(Highscore_GetScore(2), 6);
  }
}

TEST_F(HighscoreTest, TheBuiltins) {
  int index = -1;
  // Registered only when the lookup fails, since another test in the same process may have done it
  // already.
  if (!Code_Function_Find("highscore_add", &index)) HighScore_RegisterBuiltins();
  Highscore_Reset();
  Call("highscore_add", {"ann", 40});
  Call("highscore_add", {"bob", 60});
  EXPECT_EQ(Call("highscore_name", {1}).str(), "bob");
  EXPECT_EQ(Call("highscore_value", {2}).num(), 40);
  EXPECT_EQ(Call("highscore_name", {10}).str(), "<nobody>");
  // The second string is the name that cleared places receive, and the clear below puts it to use.
  Call("highscore_set_strings", {"Best", "-", "esc"});
  Call("highscore_clear", {});
  EXPECT_EQ(Call("highscore_name", {1}).str(), "-");
  EXPECT_EQ(Call("highscore_value", {1}).num(), 0);
  EXPECT_EQ(Highscore_Settings().caption, "Best");
  Call("highscore_set_strings", {"Best", "", "esc"});
  Call("highscore_clear", {});
  EXPECT_EQ(Call("highscore_name", {3}).str(), "");
}

}  // namespace run_score_test

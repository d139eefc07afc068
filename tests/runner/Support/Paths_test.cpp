/*
 * Checks how the program's own path, the game directory and the save prefix are found. The prefix
 * is computed on first use from an XDG folder, the header's game name and an option bit, printed
 * to SilentConsole and then cached. Paths keeps these inputs and the cache as process-wide state,
 * so a test must clear the cache with Paths_SetSavePrePend(nullptr) before changed inputs take
 * effect, and must reset what it set.
 */
#include "runner/Support/Paths.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "runner/Code/Console.h"
#include "testkit/ScopedEnv.h"

namespace paths_test {

// Stands in for the console and keeps each formatted call as one entry. Text beyond 1023
// characters is cut.
struct SilentCapture : tagIConsole {
  // The format is argument 2 because the implicit this counts as the first.
  void Output(const char* format, ...) override __attribute__((format(printf, 2, 3))) {
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    lines.emplace_back(text);
  }
  std::vector<std::string> lines;
};


TEST(PathsExecutableTest, FullPathOfTheRunningProgram) {
  const std::string path = GetExecutablePath();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.front(), '/');
  // Ties the test to the name of the test binary; renaming that target means changing it here.
  EXPECT_EQ(path.substr(path.rfind('/') + 1), "runner_tests");
  EXPECT_EQ(std::string(GetExecutablePath()), path);
}

TEST(PathsGameDirectoryTest, DirectoryOfTheDataFileWithSeparator) {
  struct Case {
    const char* dataFile;
    const char* directory;
  };
  // The path is cut after its last '/'; a backslash is looked for just when there is none, and a
  // '/' is then appended. So "a/b\data.win" gives "a/", not "a/b/".
  const Case cases[] = {
      {"/games/kestrune/data.win", "/games/kestrune/"},
      {"/data.win", "/"},
      {"games\\kestrune\\data.win", "games\\kestrune/"},  // a backslash only when there is no '/'
      {"a/b\\data.win", "a/"},
      {"data.win", "./"},  // a bare name lies in the working directory, not the root
  };
  for (const Case& c : cases) {
    Paths_SetDataFilePath(c.dataFile);
    EXPECT_STREQ(GetGameDirectory(), c.directory) << c.dataFile;
  }
  Paths_SetDataFilePath(nullptr);
}

// Gives each test an empty cache, a known game name, cleared option bits and fixed XDG folders.
// The environment members are set up during construction, before SetUp runs.
class SavePrePendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = SilentConsole;
    SilentConsole = &capture_;
    Paths_SetSavePrePend(nullptr);
    Paths_SetHeaderOptionFlags(0);
    Paths_SetHeaderGameName("Kestrune");
  }
  void TearDown() override {
    // SilentConsole points into this fixture, so it must be restored before the fixture is
    // destroyed.
    SilentConsole = saved_;
    Paths_SetSavePrePend(nullptr);
    Paths_SetHeaderGameName(nullptr);
    Paths_SetHeaderOptionFlags(0);
  }
  SilentCapture capture_;
  tagIConsole* saved_ = nullptr;
  ScopedEnv data_{"XDG_DATA_HOME", "/tmp/kw-data"};
  ScopedEnv config_{"XDG_CONFIG_HOME", "/tmp/kw-config"};
};

TEST_F(SavePrePendTest, LocalFolderGameNameAndSeparatorPrintedOnce) {
  EXPECT_STREQ(GetSavePrePend(), "/tmp/kw-data/Kestrune/");
  EXPECT_STREQ(GetSavePrePend(), "/tmp/kw-data/Kestrune/");
  // The second call is answered from the cache and prints nothing.
  ASSERT_EQ(capture_.lines.size(), 1u);
  EXPECT_EQ(capture_.lines[0], "SavePrePend = /tmp/kw-data/Kestrune/\n");
}

TEST_F(SavePrePendTest, OptionBit13SelectsTheRoamingFolder) {
  Paths_SetHeaderOptionFlags(1u << 13);
  EXPECT_STREQ(GetSavePrePend(), "/tmp/kw-config/Kestrune/");
  Paths_SetSavePrePend(nullptr);
  // Every bit except 13 is set, which shows that the others do not influence the choice.
  Paths_SetHeaderOptionFlags(~(1u << 13));
  EXPECT_STREQ(GetSavePrePend(), "/tmp/kw-data/Kestrune/");
}

TEST_F(SavePrePendTest, EmptyGameNameGivesEmptyPrefixAndNoLine) {
  Paths_SetHeaderGameName("");
  EXPECT_STREQ(GetSavePrePend(), "");
  EXPECT_TRUE(capture_.lines.empty());
}

TEST_F(SavePrePendTest, CachedPrefixStaysUntilReplacedOrEmptied) {
  EXPECT_STREQ(GetSavePrePend(), "/tmp/kw-data/Kestrune/");
  Paths_SetHeaderGameName("Other");
  EXPECT_STREQ(GetSavePrePend(), "/tmp/kw-data/Kestrune/");
  Paths_SetSavePrePend("/tmp/kw-next/Next/");  // a game change hands over the next location
  EXPECT_STREQ(GetSavePrePend(), "/tmp/kw-next/Next/");
  Paths_SetSavePrePend(nullptr);  // an "-exit" restart makes the next game compute its own
  EXPECT_STREQ(GetSavePrePend(), "/tmp/kw-data/Other/");
  // The two lines come from the two computed prefixes; the one handed over is not printed.
  EXPECT_EQ(capture_.lines.size(), 2u);
}

TEST_F(SavePrePendTest, FallsBackToHomeWhenXdgIsUnsetOrRelative) {
  ScopedEnv home("HOME", "/home/tester");
  ScopedEnv data("XDG_DATA_HOME", nullptr);
  // A relative XDG value is ignored just like an unset one, so the result is built from HOME.
  ScopedEnv config("XDG_CONFIG_HOME", "relative/config");
  EXPECT_STREQ(GetSavePrePend(), "/home/tester/.local/share/Kestrune/");
  Paths_SetSavePrePend(nullptr);
  Paths_SetHeaderOptionFlags(1u << 13);
  EXPECT_STREQ(GetSavePrePend(), "/home/tester/.config/Kestrune/");
}

TEST_F(SavePrePendTest, GameNameFromTheDataFileStaysOneFolder) {
  struct Case {
    const char* name;
    const char* prefix;
  };
  // Separators and control characters become '_', so "../../etc" turns into the single folder name
  // ".._.._etc". A name of just ".." would still climb a level, hence "__". UTF-8 bytes are kept.
  const Case cases[] = {
      {"../../etc", "/tmp/kw-data/.._.._etc/"},
      {"..", "/tmp/kw-data/__/"},
      {"a\\b\nc", "/tmp/kw-data/a_b_c/"},
      {"K\xC3\xA9strune", "/tmp/kw-data/K\xC3\xA9strune/"},
  };
  for (const Case& c : cases) {
    Paths_SetSavePrePend(nullptr);
    Paths_SetHeaderGameName(c.name);
    EXPECT_STREQ(GetSavePrePend(), c.prefix) << c.name;
  }
}

TEST_F(SavePrePendTest, NoSilentConsoleIsNoCrash) {
  // The line is skipped without a console, but the prefix is still computed and returned.
  SilentConsole = nullptr;
  EXPECT_STREQ(GetSavePrePend(), "/tmp/kw-data/Kestrune/");
}

}  // namespace paths_test

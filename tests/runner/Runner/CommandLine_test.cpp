#include "runner/Runner/CommandLine.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "runner/Runner/Runner_Main.h"
#include "runner/Runner/RunnerTestState.h"
#include "runner/Support/Timing.h"

namespace command_line_test {

class CommandLineTest : public ::testing::Test {
 protected:
  void TearDown() override { Timing_SleepMargin = 10; }
  RunnerStateGuard guard_;
};

std::vector<std::string> Parameters() {
  std::vector<std::string> out;
  for (size_t i = 0; i < ParameterList_Count(); ++i) out.emplace_back(ParameterList_Get(i));
  return out;
}

TEST_F(CommandLineTest, TokensSplitOnBlanksAndControlCharactersAndDropQuotes) {
  Runner_ParseCommandLine("/opt/kestrune  \t-game \"my games/data file.win\"\x01 next\"x y\"z \"\" last");
  EXPECT_EQ(Parameters(), (std::vector<std::string>{"/opt/kestrune", "-game", "my games/data file.win", "nextx yz",
                                                    "", "last"}));
  EXPECT_STREQ(g_RunnerState.dataFilePath, "my games/data file.win");
}

// The process's arguments are tokens already: a quote or a blank inside one stays in it.
TEST_F(CommandLineTest, EachArgumentOfTheProcessIsOneTokenWhateverItHolds) {
  const std::string injected = "x\" -debugoutput /tmp/kw_never_written \"y";
  Runner_ParseArguments({"/opt/kestrune", "-game", injected, "-noaudio", "", "-exit", "a \"b\" c", "-headless"});
  EXPECT_EQ(Parameters(), (std::vector<std::string>{"/opt/kestrune", "-game", injected, "-noaudio", "", "-exit",
                                                    "a \"b\" c", "-headless"}));
  EXPECT_STREQ(g_RunnerState.dataFilePath, injected.c_str());
  EXPECT_EQ(g_CommandLine.debugOutputFile, "");
  // A quote in a path does not swallow the options after it.
  EXPECT_TRUE(g_CommandLine.noAudio);
  EXPECT_EQ(g_CommandLine.exitGameFile, "a \"b\" c");
  EXPECT_TRUE(g_CommandLine.headless);
}

TEST_F(CommandLineTest, ArgumentsAreParsedLikeTheLineTheyWouldMake) {
  Runner_ParseArguments({"k", "-noaudio", "-sleepmargin", "4", "-game"});
  EXPECT_TRUE(g_CommandLine.noAudio);
  EXPECT_EQ(g_CommandLine.sleepMargin, 4);
  EXPECT_STREQ(g_RunnerState.dataFilePath, "");
  // A new parse starts from the reset values and the arguments alone.
  Runner_ParseArguments({"k"});
  EXPECT_FALSE(g_CommandLine.noAudio);
  EXPECT_EQ(Parameters(), (std::vector<std::string>{"k"}));
  std::vector<std::string> many(150, "t");
  Runner_ParseArguments(many);
  EXPECT_EQ(ParameterList_Count(), kParameterListMax);
}

// A rebuilt line quotes each name so that it reads back as exactly that name, quotes and
// backslashes included.
TEST_F(CommandLineTest, QuotedNamesReadBackExactly) {
  for (const std::string name :
       {"/games/plain.win", "/my games/a b\tc.win", "", "/x/-headless", "/x/ -output y", "a\"b",
        "x\" -output /tmp/kw_never_written \"y", "C:\\games\\", "C:\\games\\\"", "\\\\\"\\", "\"", "\\",
        "end\\\\", "\\\"quoted\\\" \\ back"}) {
    SCOPED_TRACE(name);
    const std::string quoted = CommandLine_Quote(name);
    Runner_ParseCommandLine(("-game " + quoted + " -exit " + quoted + " -noaudio").c_str());
    EXPECT_STREQ(g_RunnerState.dataFilePath, name.c_str());
    EXPECT_EQ(g_CommandLine.exitGameFile, name);
    EXPECT_TRUE(g_CommandLine.noAudio);
    EXPECT_EQ(g_CommandLine.outputFile, "");
  }
  // Backslashes not before a quote are plain text, as in a line typed by hand.
  Runner_ParseCommandLine("-game C:\\a\\b.win");
  EXPECT_STREQ(g_RunnerState.dataFilePath, "C:\\a\\b.win");
}

// Any pair of names, blanks, control characters, quotes and backslash runs among them, comes back
// from the line a game change builds exactly as it went in.
TEST_F(CommandLineTest, RandomNamesOfAGameChangeReadBackFromItsLine) {
  std::mt19937 random(20270105);
  const char letters[] = {'a', ' ', '\t', '\n', '"', '\\', '\x01', '-', '\x7f', '\xc3', '\xa9', '/'};
  auto name = [&] {
    std::string text(random() % 12, ' ');
    for (char& c : text) c = letters[random() % sizeof letters];
    return text;
  };
  for (int round = 0; round < 20000; ++round) {
    const std::string game = name(), back = name();
    Runner_ParseCommandLine(Runner_GameChangeLine(game.c_str(), back.c_str()).c_str());
    ASSERT_STREQ(g_RunnerState.dataFilePath, game.c_str()) << "returning to [" << back << "]";
    ASSERT_EQ(g_CommandLine.exitGameFile, back) << "game [" << game << "]";
    g_CommandLine.exitGameFile.clear();
  }
}

TEST_F(CommandLineTest, NullAndEmptyTextsParseToNothing) {
  Runner_ParseCommandLine(nullptr);
  EXPECT_EQ(ParameterList_Count(), 0u);
  Runner_ParseCommandLine("   ");
  EXPECT_EQ(ParameterList_Count(), 0u);
}

TEST_F(CommandLineTest, FlagOptionsSetTheirValues) {
  Runner_ParseCommandLine(
      "k -trace -vmtrace -ext -oldexec -noaudio -inawindow -steam -audiodebug -networkdebug -multivb -novb "
      "-manualvsync -nodirectinput -software -intel -vanillaGFX -compresstextures");
  const CommandLineOptions& o = g_CommandLine;
  EXPECT_TRUE(o.traceExecution);
  EXPECT_TRUE(o.vmTrace);
  EXPECT_TRUE(o.extensionCallsOff);
  EXPECT_FALSE(o.codeExecutionOn);
  EXPECT_TRUE(o.noAudio);
  EXPECT_TRUE(o.inAWindow);
  EXPECT_TRUE(o.steam);
  EXPECT_EQ(o.debugFlags, 0x10);
  EXPECT_TRUE(o.networkDebug);
  EXPECT_TRUE(o.multiVB);
  EXPECT_TRUE(o.noVB);
  EXPECT_TRUE(o.manualVSync);
  EXPECT_TRUE(o.noDirectInput);
  EXPECT_EQ(ParameterList_Count(), 18u);
}

TEST_F(CommandLineTest, OptionsWithArgumentsTakeTheNextToken) {
  Runner_ParseCommandLine(
      "k -exit back.win -dir d1 -tbdebugpath d2 -record rec.txt -profiledump prof.txt 120 -sleepmargin 3");
  const CommandLineOptions& o = g_CommandLine;
  EXPECT_EQ(o.exitGameFile, "back.win");
  EXPECT_EQ(o.dirPath, "d1");
  EXPECT_EQ(o.tbDebugPath, "d2");
  EXPECT_TRUE(o.recordInput);
  EXPECT_FALSE(o.playbackInput);
  EXPECT_EQ(o.inputFile, "rec.txt");
  EXPECT_EQ(o.profileDumpFile, "prof.txt");
  EXPECT_EQ(o.profileDumpFrames, 120);
  EXPECT_TRUE(o.profileDumpArmed);
  EXPECT_EQ(o.sleepMargin, 3);
  EXPECT_TRUE(o.sleepMarginGiven);
  EXPECT_EQ(Timing_SleepMargin, 3);
  // Arguments are kept in the parameter list too.
  EXPECT_EQ(ParameterList_Count(), 14u);

  Runner_ParseCommandLine("k -playback play.txt");
  EXPECT_TRUE(g_CommandLine.playbackInput);
  EXPECT_FALSE(g_CommandLine.recordInput);
  EXPECT_EQ(g_CommandLine.inputFile, "play.txt");
}

TEST_F(CommandLineTest, OptionsAreExactAndCaseSensitive) {
  Runner_ParseCommandLine("k -Headless -NOAUDIO -noaudiox --noaudio -vanillagfx");
  EXPECT_FALSE(g_CommandLine.headless);
  EXPECT_FALSE(g_CommandLine.noAudio);
  EXPECT_EQ(Parameters(),
            (std::vector<std::string>{"k", "-Headless", "-NOAUDIO", "-noaudiox", "--noaudio", "-vanillagfx"}));
}

TEST_F(CommandLineTest, DebugCountsOnlyBeforeADataFileIsKnown) {
  Runner_ParseCommandLine("k -debug -game a.win");
  EXPECT_TRUE(g_CommandLine.debug);
  EXPECT_EQ(g_CommandLine.debugFlags, 2);

  Runner_SetText(&g_RunnerState.dataFilePath, nullptr);
  Runner_ParseCommandLine("k -game a.win -debug");
  EXPECT_FALSE(g_CommandLine.debug);
  EXPECT_EQ(g_CommandLine.debugFlags, 0);
}

TEST_F(CommandLineTest, ResetValuesGoBackOnEveryParseWhileKeptValuesStay) {
  Runner_ParseCommandLine("k -noaudio -oldexec -inawindow -trace -headless -sleepmargin 4 -exit r.win");
  Runner_ParseCommandLine("k");
  EXPECT_FALSE(g_CommandLine.noAudio);
  EXPECT_TRUE(g_CommandLine.codeExecutionOn);
  EXPECT_FALSE(g_CommandLine.inAWindow);
  EXPECT_TRUE(g_CommandLine.traceExecution);
  EXPECT_TRUE(g_CommandLine.headless);
  EXPECT_EQ(g_CommandLine.sleepMargin, 4);
  EXPECT_EQ(g_CommandLine.exitGameFile, "r.win");
}

TEST_F(CommandLineTest, NoErrorsAndHeadlessSetTheErrorFlags) {
  Runner_ParseCommandLine("k -noerrors");
  EXPECT_FALSE(g_ErrorState.dialogsEnabled);
  EXPECT_FALSE(g_ErrorState.headless);
  Runner_ParseCommandLine("k -headless");
  EXPECT_TRUE(g_ErrorState.headless);
}

TEST_F(CommandLineTest, GameReplacesAnEarlierDataFile) {
  Runner_SetText(&g_RunnerState.dataFilePath, "/beside/data.win");
  Runner_ParseCommandLine("k -game first.win -game second.win");
  EXPECT_STREQ(g_RunnerState.dataFilePath, "second.win");
}

TEST_F(CommandLineTest, LaunchUrlGivesTheLaunchArgument) {
  struct Case {
    const char* token;
    const char* argument;
  };
  const Case cases[] = {
      {"deverezi://level/7/", "level/7"},
      {"deverezi://abc", "abc"},
      {"deverezi:abc/", "abc"},
      {"deverezi:", ""},
      {"deverezi:///", ""},
  };
  for (const Case& c : cases) {
    g_CommandLine.launchArgument = "unchanged";
    Runner_ParseCommandLine((std::string("k ") + c.token).c_str());
    EXPECT_EQ(g_CommandLine.launchArgument, c.argument) << c.token;
  }
  g_CommandLine.launchArgument = "unchanged";
  Runner_ParseCommandLine("k Deverezi://x");
  EXPECT_EQ(g_CommandLine.launchArgument, "unchanged");
}

TEST_F(CommandLineTest, ParameterListKeepsAtMostOneHundredTokens) {
  std::string line = "k";
  for (int i = 1; i < 120; ++i) line += " t" + std::to_string(i);
  line += " -noaudio";
  Runner_ParseCommandLine(line.c_str());
  ASSERT_EQ(ParameterList_Count(), kParameterListMax);
  EXPECT_STREQ(ParameterList_Get(99), "t99");
  EXPECT_EQ(ParameterList_Get(100), nullptr);
  // Tokens past the list are still read as options.
  EXPECT_TRUE(g_CommandLine.noAudio);
}

TEST_F(CommandLineTest, LongTokensAreCutWithoutSplitting) {
  const std::string longToken(5000, 'a');
  Runner_ParseCommandLine(("k " + longToken + " end").c_str());
  ASSERT_EQ(ParameterList_Count(), 3u);
  EXPECT_EQ(std::string(ParameterList_Get(1)), std::string(kTokenMax, 'a'));
  EXPECT_STREQ(ParameterList_Get(2), "end");
}

TEST_F(CommandLineTest, MissingArgumentReadsAsEmpty) {
  Runner_ParseCommandLine("k -sleepmargin");
  EXPECT_EQ(g_CommandLine.sleepMargin, 0);
  Runner_ParseCommandLine("k -exit");
  EXPECT_EQ(g_CommandLine.exitGameFile, "");
}

TEST(CommandLineToInt, ReadsLeadingDigits) {
  struct Case {
    const char* text;
    int32_t value;
  };
  const Case cases[] = {{"3", 3},      {"  42x", 42},   {"-7", -7},          {"+5", 5},   {"abc", 0},
                        {"", 0},       {nullptr, 0},    {"99999999999", INT32_MAX}, {"-99999999999", INT32_MIN}};
  for (const Case& c : cases) EXPECT_EQ(CommandLine_ToInt(c.text), c.value) << (c.text ? c.text : "null");
}

}  // namespace command_line_test

/*
 * Sends text through the global console pointers and compares what arrives on standard output, in
 * the output files, and at the debugger and system debug seams. The header's major version selects
 * between raw printing and printing with line ends collapsed, so the routing tests that depend on
 * this set it before they print. The remaining tests cover the capture helper that swaps the
 * consoles and the stream console that collects text in a growing buffer.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runner/Code/CodeSeams.h"
#include "runner/Code/Console.h"
#include "runner/Code/TErrStreamConsole.h"
#include "testkit/ConsoleCapture.h"
#include "testkit/ScratchDir.h"

namespace console_test {

// Binary mode keeps line ends exactly as written. A file that does not exist reads as an empty
// string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Filled by the seam lambdas, which cannot capture locals, and emptied in SetUp.
std::vector<std::string> g_DebuggerTexts;
std::vector<std::string> g_SystemDebugTexts;

class ConsoleRoutingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Console_ResetRouting();
    Code_ResetSeams();
    g_DebuggerTexts.clear();
    g_SystemDebugTexts.clear();
    // A folder of this process: an address alone repeats across shards and concurrent runs.
    base_ = scratch_.File("console");
    outputPath_ = base_ + "_output.txt";
    debugPath_ = base_ + "_debug.txt";
    // The consoles append to their files, so a leftover file would add old text to the result.
    std::remove(outputPath_.c_str());
    std::remove(debugPath_.c_str());
  }
  void TearDown() override {
    Console_ResetRouting();
    Code_ResetSeams();
    std::remove(outputPath_.c_str());
    std::remove(debugPath_.c_str());
  }
  // Runs the output with standard output captured and returns what was printed there.
  template <typename F>
  std::string Stdout(F&& print) {
    ::testing::internal::CaptureStdout();
    // Standard output is redirected just for this call, so anything printed outside it is missing
    // from the returned text.
    print();
    return ::testing::internal::GetCapturedStdout();
  }
  testkit::ScratchDir scratch_{"console_routing"};
  std::string base_, outputPath_, debugPath_;
};

// Either order of the pair becomes a single line end, while a lone carriage return stays: "\r\n"
// and "\n\r" both give "\n", but "c\rd" is unchanged.
TEST_F(ConsoleRoutingTest, SecondGenerationCollapsesLineEndPairs) {
  Console_SetHeaderMajorVersion(2);
  EXPECT_EQ(Stdout([] { MainConsole->Output("a\r\nb\n\rc\rd\n%d\r\n", 5); }), "a\nb\nc\rd\n5\n");
}

TEST_F(ConsoleRoutingTest, FirstGenerationPrintsRawOnce) {
  Console_SetHeaderMajorVersion(1);
  EXPECT_EQ(Stdout([] { DebugConsole->Output("x\r\ny %s", "z"); }), "x\r\ny z");
}

TEST_F(ConsoleRoutingTest, TextIsCutAt4096BytesExceptTheRawPrint) {
  Console_SetOutputFile(outputPath_.c_str());
  Code_Seams().debuggerText = [](const char* t) { g_DebuggerTexts.emplace_back(t); };
  // 5000 characters exceed the 4096-byte buffer, which keeps one byte for the terminator and so
  // passes on 4095.
  std::string longText(5000, 'q');
  Console_SetHeaderMajorVersion(2);
  EXPECT_EQ(Stdout([&] { MainConsole->Output("%s", longText.c_str()); }), std::string(4095, 'q'));
  EXPECT_EQ(ReadFile(outputPath_), std::string(4095, 'q'));
  ASSERT_EQ(g_DebuggerTexts.size(), 1u);
  EXPECT_EQ(g_DebuggerTexts[0].size(), 4095u);
  // With version 0 standard output gets the full 5000 characters, but the file is still written
  // from the cut buffer.
  Console_SetHeaderMajorVersion(0);
  // Removed because the next output would otherwise be appended to the 4095 characters already
  // there.
  std::remove(outputPath_.c_str());
  EXPECT_EQ(Stdout([&] { MainConsole->Output("%s", longText.c_str()); }), longText);
  EXPECT_EQ(ReadFile(outputPath_), std::string(4095, 'q'));
}

// Each console writes to its own file, and "main 2" landing after "main 1" shows that a later
// output does not truncate the file.
TEST_F(ConsoleRoutingTest, OutputFilesFollowTheDebugFlagAndAppend) {
  Console_SetHeaderMajorVersion(2);
  Console_SetOutputFile(outputPath_.c_str());
  Console_SetDebugOutputFile(debugPath_.c_str());
  Stdout([] {
    MainConsole->Output("main 1\n");
    DebugConsole->Output("debug 1\n");
    MainConsole->Output("main 2\n");
  });
  EXPECT_EQ(ReadFile(outputPath_), "main 1\nmain 2\n");
  EXPECT_EQ(ReadFile(debugPath_), "debug 1\n");
}

// Naming a debug output file is what turns the silent console on, both for that file and for
// standard output.
TEST_F(ConsoleRoutingTest, SilentConsoleDiscardsUntilDebugOutputIsGiven) {
  Console_SetHeaderMajorVersion(2);
  EXPECT_EQ(Stdout([] { SilentConsole->Output("Create Error Form\n"); }), "");
  Console_SetDebugOutputFile(debugPath_.c_str());
  EXPECT_EQ(Stdout([] { SilentConsole->Output("VM Init\n"); }), "VM Init\n");
  EXPECT_EQ(ReadFile(debugPath_), "VM Init\n");
}

// The switch is read at each output, so of the three lines just the middle one reaches the seam.
TEST_F(ConsoleRoutingTest, SystemDebugOutputOnlyWhileSwitchedOn) {
  Console_SetHeaderMajorVersion(2);
  Code_Seams().systemDebugText = [](const char* t) { g_SystemDebugTexts.emplace_back(t); };
  Stdout([] {
    MainConsole->Output("off\n");
    Console_SetOutputDebugOn(true);
    MainConsole->Output("on\n");
    Console_SetOutputDebugOn(false);
    MainConsole->Output("off again\n");
  });
  EXPECT_EQ(g_SystemDebugTexts, std::vector<std::string>{"on\n"});
}

TEST_F(ConsoleRoutingTest, NullFormatWritesNothing) {
  Console_SetOutputFile(outputPath_.c_str());
  Code_Seams().debuggerText = [](const char* t) { g_DebuggerTexts.emplace_back(t); };
  const char* none = nullptr;
  // The qualified call skips virtual dispatch and runs the TConsole body itself, whatever class
  // MainConsole points to.
  EXPECT_EQ(Stdout([&] { static_cast<TConsole*>(MainConsole)->TConsole::Output(none); }), "");
  EXPECT_TRUE(g_DebuggerTexts.empty());
  EXPECT_EQ(ReadFile(outputPath_), "");
}

TEST(ConsoleCheck, EveryConsoleAnswersTrue) {
  EXPECT_TRUE(MainConsole->Check());
  EXPECT_TRUE(DebugConsole->Check());
  EXPECT_TRUE(SilentConsole->Check());
  TErrStreamConsole stream;
  EXPECT_TRUE(stream.Check());
}

TEST(ConsoleCapture, SwapsAndRestoresTheThreeConsoles) {
  // Saved before the capture begins, so the end of its scope can be checked to bring back these
  // same pointers.
  tagIConsole* debug = DebugConsole;
  tagIConsole* main = MainConsole;
  tagIConsole* silent = SilentConsole;
  {
    ConsoleCapture capture;
    EXPECT_NE(MainConsole, main);
    MainConsole->Output("m%d\n", 1);
    DebugConsole->Output("d\n");
    SilentConsole->Output("s\n");
    MainConsole->Output("m2\n");
    EXPECT_EQ(capture.Main(), "m1\nm2\n");
    // Outputs are kept one entry per call, while Main() returns them joined together.
    EXPECT_EQ(capture.MainConsoleCapture().Outputs(), (std::vector<std::string>{"m1\n", "m2\n"}));
    EXPECT_EQ(capture.Debug(), "d\n");
    EXPECT_EQ(capture.Silent(), "s\n");
    capture.Clear();
    EXPECT_EQ(capture.Main(), "");
  }
  EXPECT_EQ(DebugConsole, debug);
  EXPECT_EQ(MainConsole, main);
  EXPECT_EQ(SilentConsole, silent);
}

TEST(ConsoleErrStream, StartsEmptyAndAppends) {
  TErrStreamConsole stream;
  EXPECT_EQ(stream.capacity, 102400);
  EXPECT_STREQ(stream.Text(), "");
  stream.Output("called from - %s (line %d)\n", "f", 3);
  stream.Output("%s", "tail");
  EXPECT_STREQ(stream.Text(), "called from - f (line 3)\ntail");
}

// Ten chunks make 100000 characters and still fit. The eleventh would need 110000, so the capacity
// rises by that chunk's 10000 plus 1024, to 113424, and the earlier text must survive the move.
TEST(ConsoleErrStream, GrowsByTheNewLengthPlus1024) {
  TErrStreamConsole stream;
  std::string chunk(10000, 'a');
  for (int i = 0; i < 10; ++i) stream.Output("%s", chunk.c_str());
  EXPECT_EQ(stream.capacity, 102400);
  stream.Output("%s", chunk.c_str());  // 110000 + 2 >= 102400
  EXPECT_EQ(stream.capacity, 102400 + 10000 + 1024);
  EXPECT_EQ(std::string(stream.Text()), std::string(110000, 'a'));
}

// The limit applies to one call and not to the whole stream: formatting goes through a buffer of
// 16384 bytes, which leaves 16383 characters and a terminator.
TEST(ConsoleErrStream, OneOutputIsCutAtTheScratchSize) {
  TErrStreamConsole stream;
  std::string big(20000, 'b');
  stream.Output("%s", big.c_str());
  EXPECT_EQ(std::string(stream.Text()), std::string(16383, 'b'));
}

}  // namespace console_test

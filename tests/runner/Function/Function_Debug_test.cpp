// show_debug_message, show_debug_overlay and debug_event: console pieces, the debugger-link gate
// of the data file's header, and the commands matched by their prefixes.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "runner/Buffer/Buffer.h"
#include "runner/Buffer/IBuffer.h"
#include "runner/Code/ErrorReporting.h"
#include "runner/Code/GC.h"
#include "runner/Code/VM.h"
#include "runner/Debug/DebugMessages.h"
#include "runner/Function/MiscBuiltinFixture.h"
#include "runner/Path/PathTable.h"
#include "runner/Support/GameFile.h"
#include "runner/Support/RunState.h"
#include "tests/runner/Code/VMTestSupport.h"

namespace function_debug_test {

class DebugBuiltinsTest : public MiscBuiltinTest {
 protected:
  void SetUp() override {
    MiscBuiltinTest::SetUp();
    savedHeader_ = g_GameFile.header;
    savedSecond_ = g_GameFile.secondGeneration;
    savedCommandLine_ = g_CommandLine;
    Debug_ClearMessages();
  }
  void TearDown() override {
    Debug_ClearMessages();
    g_GameFile.header = savedHeader_;
    g_GameFile.secondGeneration = savedSecond_;
    g_CommandLine = savedCommandLine_;
    g_RuntimeDebugSwitches = RuntimeDebugSwitches{};
    g_Error_BreakOnError = false;
    MiscBuiltinTest::TearDown();
  }
  void Header(int major, int debuggerDisabled) {
    g_GameFile.header.majorVersion = major;
    g_GameFile.secondGeneration = major >= 2;  // as the header pass sets it
    g_GameFile.header.debuggerDisabled = static_cast<uint8_t>(debuggerDisabled);
  }
  std::vector<std::string> Printed() { return consoles.MainConsoleCapture().Outputs(); }

 private:
  GameHeader savedHeader_;
  bool savedSecond_ = false;
  CommandLineOptions savedCommandLine_;
};

// Text of n characters that shows where each piece was cut.
std::string Numbered(size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s.push_back(static_cast<char>('a' + (i / 1023) % 26));
  return s;
}

TEST_F(DebugBuiltinsTest, LongMessagesGoOutIn1023CharacterPieces) {
  struct Case {
    size_t length;
    std::vector<std::string> outputs;
  };
  const Case cases[] = {
      {5, {"aaaaa\n"}},
      {1024, {Numbered(1024) + "\n"}},
      {1025, {std::string(1023, 'a'), "bb\n"}},
      {2046, {std::string(1023, 'a'), std::string(1023, 'b') + "\n"}},
      {2047, {std::string(1023, 'a'), std::string(1023, 'b'), "c\n"}},
  };
  for (const Case& c : cases) {
    consoles.Clear();
    CallFor(nullptr, "show_debug_message", {Str(Numbered(c.length))});
    EXPECT_EQ(Printed(), c.outputs) << c.length;
  }
}

TEST_F(DebugBuiltinsTest, ValuesThatAreNoStringsPrintTheirText) {
  CallFor(nullptr, "show_debug_message", {Real(3)});
  CallFor(nullptr, "show_debug_message", {Real(2.5)});
  RValue number;
  RValue_InitUnset(&number);
  RValue_SetReal(&number, 7);
  Native_show_debug_message(&number);
  EXPECT_EQ(Printed(), (std::vector<std::string>{"3\n", "2.50\n", "7\n"}));
}

TEST_F(DebugBuiltinsTest, TheDebuggerLinkGetsTheTextOnlyForNewerGamesWithTheDebuggerAllowed) {
  struct Case {
    int major;
    int disabled;
    bool queued;
  };
  const Case cases[] = {{1, 0, false}, {2, 0, true}, {3, 0, true}, {2, 1, false}, {1, 1, false}};
  for (const Case& c : cases) {
    Debug_ClearMessages();
    Header(c.major, c.disabled);
    CallFor(nullptr, "show_debug_message", {Str("hello")});
    CallFor(nullptr, "debug_event", {Str("checkpoint")});
    const int expected = c.queued ? 2 : 0;
    ASSERT_EQ(Debug_QueuedMessageCount(), expected) << c.major << "/" << c.disabled;
    if (!c.queued) continue;
    EXPECT_EQ(Debug_QueuedMessage(0)->kind, 1);
    EXPECT_STREQ(Debug_QueuedMessage(0)->text, "hello");
    EXPECT_STREQ(Debug_QueuedMessage(1)->text, "checkpoint");
  }
}

TEST_F(DebugBuiltinsTest, TheLinkKeepsTheFirst511CharactersOfALongText) {
  Header(2, 0);
  CallFor(nullptr, "show_debug_message", {Str(Numbered(2047))});
  ASSERT_EQ(Debug_QueuedMessageCount(), 1);
  EXPECT_EQ(std::string(Debug_QueuedMessage(0)->text), std::string(511, 'a'));
}

TEST_F(DebugBuiltinsTest, TheOverlaySwitchIsBitTwoOfTheDebugFlags) {
  g_CommandLine.debugFlags = 0x10;
  CallFor(nullptr, "show_debug_overlay", {Real(1)});
  EXPECT_EQ(g_CommandLine.debugFlags, 0x12);
  CallFor(nullptr, "show_debug_overlay", {Real(0)});
  EXPECT_EQ(g_CommandLine.debugFlags, 0x10);
}

TEST_F(DebugBuiltinsTest, CommandsMatchByTheirLeadingCharactersInOrder) {
  struct Case {
    const char* text;
    bool (*check)();
  };
  const Case cases[] = {
      {"VMTraceOn", [] { return g_CommandLine.vmTrace; }},
      {"VMTraceOff", [] { return !g_CommandLine.vmTrace; }},
      {"VMBadRefsIgnore", [] { return g_RuntimeDebugSwitches.badReferencesIgnored; }},
      {"VMBadRefsCrash", [] { return !g_RuntimeDebugSwitches.badReferencesIgnored; }},
      {"MultithreadGCOn", [] { return GC_MultithreadRequested(); }},
      {"MultithreadGCOff", [] { return !GC_MultithreadRequested(); }},
      {"MultithreadGCOn", [] { return GC_MultithreadRequested(); }},
      {"MultithreadGCOf", [] { return !GC_MultithreadRequested(); }},  // 15 compared
      {"MultithreadGCOffAndMore", [] { return !GC_MultithreadRequested(); }},
      {"BreakOnErrorPlease", [] { return g_Error_BreakOnError; }},
      {"vmtraceon", [] { return !g_CommandLine.vmTrace; }},  // case counts
  };
  for (const Case& c : cases) {
    CallFor(nullptr, "debug_event", {Str(c.text)});
    EXPECT_TRUE(c.check()) << c.text;
  }
}

// The switches reach the interpreter while the game runs: each run is named on the debug console
// between VMTraceOn and VMTraceOff, and "-trace" keeps naming them after VMTraceOff.
TEST_F(DebugBuiltinsTest, TheVMTraceSwitchesNameTheRunsThatFollow) {
  struct Step {
    bool traceOption;
    const char* command;
    bool named;
  };
  const Step steps[] = {
      {false, "VMTraceOn", true},
      {false, "VMTraceOff", false},
      {true, "VMTraceOff", true},
  };
  vmtest::Program program("push.d 1\nret.d", "xyl_Script_traced");
  for (const Step& s : steps) {
    g_CommandLine.traceExecution = s.traceOption;
    CallFor(nullptr, "debug_event", {Str(s.command)});
    consoles.Clear();
    RValue result = vmtest::Execute(program);
    RValue_Free(&result);
    const std::vector<std::string> lines = consoles.DebugConsoleCapture().Outputs();
    const bool named = !lines.empty() && lines[0] == "script = xyl_Script_traced\n";
    EXPECT_EQ(named, s.named) << s.command << (s.traceOption ? " with -trace" : "");
  }
  VM_SetTrace(false);
}

TEST_F(DebugBuiltinsTest, DumpMemoryNeedsOnlyItsFirstSixCharacters) {
  for (const char* text : {"DumpMemory", "DumpMe", "DumpMeNow"}) {
    consoles.Clear();
    CallFor(nullptr, "debug_event", {Str(text)});
    EXPECT_EQ(consoles.Main().rfind("Total memory used = ", 0), 0u) << text << ": " << consoles.Main();
  }
  consoles.Clear();
  CallFor(nullptr, "debug_event", {Str("DumpM")});
  EXPECT_EQ(consoles.Main(), "");
}

TEST_F(DebugBuiltinsTest, ResourceCountsGoToTheDebugConsole) {
  LoadAndBuild({Obj("o")});
  Spawn(0);
  Spawn(0);
  const int32_t path = Path_AddNew();
  const int32_t buffer = Buffer_Create(16, eBuffer_Grow, 1);
  CallFor(nullptr, "debug_event", {Str("ResourceCounts")});
  Buffer_DeleteByIndex(buffer);
  Path_ResetTable();
  const std::vector<std::string> lines = consoles.DebugConsoleCapture().Outputs();
  const char* const labels[] = {"Resource Counts\n", "DS Lists: ",        "DS Maps: ",           "DS Queues: ",
                                "DS Grids: ",         "DS Priority: ",     "DS Stacks: ",         "MP Grids: ",
                                "Instances: ",        "Sprites: ",         "Surfaces: ",          "Paths: ",
                                "Buffers: ",          "Fonts: ",           "Rooms: ",             "Timelines: ",
                                "Audio Emitters: ",   "Particle Systems: ", "Particle Types: ",  "Particle Emitters: "};
  ASSERT_EQ(lines.size(), std::size(labels));
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].rfind(labels[i], 0), 0u) << lines[i];
  EXPECT_EQ(lines[8], "Instances: 2\n");
  EXPECT_EQ(lines[11], "Paths: 1\n") << path;
  EXPECT_EQ(lines[12], "Buffers: 1\n");
}

}  // namespace function_debug_test

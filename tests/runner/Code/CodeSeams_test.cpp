// The Code module's table of questions to the layers above it: every entry answers as a runtime
// without that module would, and a reset brings back those answers.
#include "runner/Code/CodeSeams.h"

#include <gtest/gtest.h>

#include "runner/Code/CCode.h"
#include "runner/Code/ErrorState.h"
#include "runner/Code/RValue.h"
#include "runner/Code/Variable_Registry.h"
#include "testkit/ConsoleCapture.h"

namespace code_seams_test {

// Resetting before a test removes what another suite left in the table; resetting after it keeps
// these fakes from reaching the next one.
class CodeSeamsTest : public ::testing::Test {
 protected:
  void SetUp() override { Code_ResetSeams(); }
  void TearDown() override { Code_ResetSeams(); }
};

// A visitor that counts its calls through the context pointer, so a default that visits nothing
// leaves the counter at 0.
void CountVisit(CInstance*, void* context) { ++*static_cast<int*>(context); }

TEST_F(CodeSeamsTest, TheWorldEntriesAnswerNoneByDefault) {
  const CodeSeams& s = Code_Seams();
  ErrorReportContext context;
  // A marker value: the default must leave the caller's record as it was, so 7 has to survive.
  context.eventType = 7;
  s.getContext(&context);
  EXPECT_EQ(context.eventType, 7);
  EXPECT_EQ(s.objectName(0), nullptr);
  EXPECT_EQ(s.roomName(0), nullptr);
  EXPECT_EQ(s.timelineName(0), nullptr);
  s.setRoomRequest(-400);

  RValue value;
  RValue_InitUnset(&value);
  // Cleared first, so the 1 seen below can come only from the failed read.
  TargetNotFound = 0;
  EXPECT_FALSE(s.getFromTarget(5, 0, ARRAY_INDEX_NONE, &value));
  EXPECT_EQ(TargetNotFound, 1);
  EXPECT_FALSE(s.setOnTarget(5, 0, ARRAY_INDEX_NONE, &value));
  EXPECT_FALSE(s.getSlotFromTarget(5, 0, ARRAY_INDEX_NONE, &value));
  EXPECT_FALSE(s.setSlotOnTarget(5, 0, ARRAY_INDEX_NONE, &value));
  TargetNotFound = 0;
  EXPECT_STREQ(s.targetObjectName(5), "<unknown_object>");
  EXPECT_EQ(TargetNotFound, 0);
  // The placeholder name is the same as for target 5, but asking for the "all" target also raises
  // TargetNotFound, which target 5 did not.
  EXPECT_STREQ(s.targetObjectName(VARIABLE_TARGET_ALL), "<unknown_object>");
  EXPECT_EQ(TargetNotFound, 1);
  // The failed reads above must not have touched the caller's value.
  EXPECT_EQ(RValue_Kind(&value), VALUE_UNSET);

  int visits = 0;
  EXPECT_EQ(s.instanceFlags(nullptr), 0u);
  EXPECT_EQ(s.instanceObjectIndex(nullptr), -1);
  EXPECT_EQ(s.findInstanceById(100001), nullptr);
  s.visitRoomActive(&CountVisit, &visits);
  s.visitObjectInstances(0, &CountVisit, &visits);
  s.visitReRegistrations(&CountVisit, &visits);
  s.visitActivationChanges(&CountVisit, &visits);
  EXPECT_EQ(visits, 0);
}

// By default the game counts as running, so code can execute in tests that install no shell at
// all.
TEST_F(CodeSeamsTest, TheShellEntriesAnswerARunningGameWithoutGameData) {
  const CodeSeams& s = Code_Seams();
  EXPECT_EQ(s.eventName(3, 0), nullptr);
  EXPECT_TRUE(s.gameRunning());
  EXPECT_FALSE(s.gameChangePending());
  s.gameEnd();
  s.postQuit();
  EXPECT_EQ(s.codeCount(), 0);
  CodeUnitData data;
  EXPECT_FALSE(s.describe(0, &data));
  // A failed describe leaves the record in its initial state, so the name is still null.
  EXPECT_EQ(data.name, nullptr);
  EXPECT_FALSE(s.olderCodeListFormat());
  EXPECT_EQ(s.headerFormat(), 0);
}

TEST_F(CodeSeamsTest, WithoutAMessageBoxTheTextGoesToTheMainConsole) {
  ConsoleCapture console;
  Code_Seams().showErrorMessageBox("no box");
  // The fallback adds a line end, turning "no box" into "no box\n".
  EXPECT_EQ(console.Main(), "no box\n");
}

TEST_F(CodeSeamsTest, DevicesExtensionsAssetsAndDebuggerAnswerAbsent) {
  const CodeSeams& s = Code_Seams();
  s.ioClear();
  s.beforeModalDialog();
  EXPECT_EQ(s.extensionFind("ext_fn"), -1);
  EXPECT_EQ(s.extensionKind(0), -1);
  // Without extensions an index maps to itself: 4 stays 4.
  EXPECT_EQ(s.extensionDefinition(4), 4);
  RValue result;
  RValue_InitUnset(&result);
  s.dllCall(0, 0, nullptr, &result);
  s.extensionCallFunction(0, 0, nullptr, &result);
  // Neither call writes a result, so a caller must set its own default beforehand.
  EXPECT_EQ(RValue_Kind(&result), VALUE_UNSET);
  // The lookups form an array of function pointers, so the loop covers each entry, including ones
  // added later.
  for (auto* find : s.findAsset) EXPECT_EQ(find("spr_player"), -1);
  EXPECT_FALSE(s.debuggerConnected());
  s.debuggerShowError("text");
  s.debuggerText("text");
  s.systemDebugText("text");
  EXPECT_FALSE(g_ProfilerActive);
  s.profilerEnter(1, 0);
  s.profilerLeave();
}

// Two entries are replaced, one returning a flag and one a name, to show that the reset covers the
// table and not a single field.
TEST_F(CodeSeamsTest, ResetBringsBackTheDefaults) {
  Code_Seams().gameRunning = [] { return false; };
  Code_Seams().objectName = [](int) { return "obj_fake"; };
  Code_ResetSeams();
  EXPECT_TRUE(Code_Seams().gameRunning());
  EXPECT_EQ(Code_Seams().objectName(0), nullptr);
}

// Error_ResetAll also discards installed fakes, so a test must install its seams after calling it.
TEST_F(CodeSeamsTest, ResettingTheErrorStateResetsTheTable) {
  Code_Seams().gameRunning = [] { return false; };
  Error_ResetAll();
  EXPECT_TRUE(Code_Seams().gameRunning());
}

}  // namespace code_seams_test

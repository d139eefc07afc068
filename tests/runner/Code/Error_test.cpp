/*
 * Drives the error reporting functions through a fixture whose seams are lambdas reading from and
 * writing to one ErrorWorld. A test sets the event context, a frame or flags in g_ErrorState,
 * raises an error, then checks the stored text, console, dialogs, exit codes and requests that
 * came out. The lambdas reach the world through a global pointer at call time, so changes made
 * after SetUp still count. Full reports are compared with text built by one helper, which keeps
 * their fixed layout in one place.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/Code/CodeSeams.h"
#include "runner/Code/CountedString.h"
#include "runner/Code/Error.h"
#include "runner/Code/ErrorState.h"
#include "runner/Code/StackTrace.h"
#include "testkit/ConsoleCapture.h"
#include "testkit/ErrorCapture.h"

namespace error_test {

// Both rule lines are 92 characters wide and are compared exactly, so a change of width in the
// reporter breaks every full-text expectation built with Report.
const std::string kHashes(92, '#');
const std::string kHyphens(92, '-');

// What the neighbours report, set per test.
struct ErrorWorld {
  // Copied whole to the reporter by the getContext seam, so a test may edit it up to the moment it
  // raises the error.
  ErrorReportContext context;
  // No seam reads this one; the frame tests pass its address to Error_ReportRuntimeInFrame
  // themselves.
  ErrorFrameInfo frame;
  bool gameChangePending = false;
  bool debuggerConnected = false;
  int gameEnds = 0;
  int ioClears = 0;
  int modalHooks = 0;
  int quits = 0;
  // Kept as a list so that one comparison checks both the requested value and that there was just
  // one request.
  std::vector<int> roomRequests;
  std::vector<std::string> debuggerTexts;
};
// Set only between SetUp and TearDown. The seam lambdas capture nothing, so this is their way to
// the running test's world.
ErrorWorld* g_ErrorWorld = nullptr;

class ErrorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_ErrorWorld = &world_;
    CodeSeams& seams = Code_Seams();
    seams.getContext = [](ErrorReportContext* out) { *out = g_ErrorWorld->context; };
    // Only object 5 and room 3 have names. Other numbers give null, which is how a test gets the
    // "<undefined>" wording.
    seams.objectName = [](int object) -> const char* { return object == 5 ? "obj_player" : nullptr; };
    seams.roomName = [](int room) -> const char* { return room == 3 ? "rm_test" : nullptr; };
    seams.timelineName = [](int) -> const char* { return "tl_intro"; };
    // The blank before "Step" is deliberate input: the reporter writes "of " in front, so expected
    // headers contain two blanks in "of  Step Event0".
    seams.eventName = [](int type, int number) -> const char* {
      return type == 3 && number == 0 ? " Step Event0" : "Create Event";
    };
    seams.gameChangePending = [] { return g_ErrorWorld->gameChangePending; };
    seams.gameEnd = [] { ++g_ErrorWorld->gameEnds; };
    seams.ioClear = [] { ++g_ErrorWorld->ioClears; };
    seams.beforeModalDialog = [] { ++g_ErrorWorld->modalHooks; };
    seams.postQuit = [] { ++g_ErrorWorld->quits; };
    seams.setRoomRequest = [](int r) { g_ErrorWorld->roomRequests.push_back(r); };
    seams.debuggerConnected = [] { return g_ErrorWorld->debuggerConnected; };
    seams.debuggerShowError = [](const char* t) { g_ErrorWorld->debuggerTexts.emplace_back(t); };
    // The default context reads as the step event of obj_player in rm_test. Actions are counted
    // from 0 here but printed from 1, so eventAction 0 appears as "action number 1".
    world_.context.eventType = 3;
    world_.context.eventNumber = 0;
    world_.context.eventObject = 5;
    world_.context.eventAction = 0;
    world_.context.room = 3;
  }
  // Lambdas that use the world dereference this pointer, so no error may be raised once the test
  // body is over.
  void TearDown() override { g_ErrorWorld = nullptr; }

  // Puts the header between two hash lines and the stack below the hyphen line. The header gets
  // its newline here, while a frame line and each stack entry must bring their own. With an empty
  // stack the text ends right after the hyphen line.
  std::string Report(const std::string& header, const std::string& stack, const std::string& frameLine = "") {
    return kHashes + "\n" + header + "\n" + frameLine + kHashes + "\n" + kHyphens + "\n" + stack;
  }

  ErrorCapture errors_;  // constructed first: it resets the seams the fixture then installs
  ConsoleCapture consoles_;
  ErrorWorld world_;
};

// Covers the whole fatal path in one go: formatting, header, call stack, console, stored text,
// dialog, and the requests that end the game.
TEST_F(ErrorTest, FatalStepErrorListsTheCompiledCallersInnermostFirst) {
  StackTraceScope outer("xyl_Object_obj_player_Step_0");
  outer.SetLine(12);
  StackTraceScope middle("xyl_Script_scr_move");
  middle.SetLine(4);
  StackTraceScope inner("xyl_Script_scr_inner");
  // A negative line number leaves out the "(line n)" part, so this entry shows the bare function
  // name.
  inner.SetLine(-1);
  VM_Error("bad value %d", 7);

  std::string expected = Report(
      "FATAL ERROR in\naction number 1\nof  Step Event0\nfor object obj_player:\n\n\nbad value 7",
      "called from - xyl_Script_scr_inner\n"
      "called from - xyl_Script_scr_move (line 4)\n"
      "called from - xyl_Object_obj_player_Step_0 (line 12)\n");
  // The console copy has a prefix and a closing newline that the stored text lacks.
  EXPECT_EQ(consoles_.Main(), "ERROR!!! :: " + expected + "\n");
  EXPECT_EQ(Error_GetLast(), expected);
  // An ASSERT, because the next check dereferences the pointer.
  ASSERT_NE(Error_GetLastString(), nullptr);
  EXPECT_EQ(Error_GetLastString()->length, static_cast<int32_t>(expected.size()));
  EXPECT_EQ(errors_.ExitCodes(), std::vector<int>{1});
  ASSERT_EQ(errors_.Dialogs().size(), 1u);
  EXPECT_FALSE(errors_.Dialogs()[0].canIgnore);
  EXPECT_TRUE(g_ErrorState.reported);
  EXPECT_TRUE(g_ErrorState.shown);
  EXPECT_TRUE(g_ErrorState.endingByError);
  // Aborting makes exactly one room request, with the value -400, and posts one quit.
  EXPECT_EQ(world_.roomRequests, std::vector<int>{-400});
  EXPECT_EQ(world_.quits, 1);
  EXPECT_EQ(world_.ioClears, 1);
  EXPECT_EQ(world_.modalHooks, 1);
}

// No StackTraceScope is alive here, so the list of callers is empty, yet the report keeps the line
// that would introduce it.
TEST_F(ErrorTest, NoCompiledFunctionStillHasTheHyphenLine) {
  Error_ReportRuntime("msg", false);
  EXPECT_EQ(Error_GetLast(),
            Report("ERROR in\naction number 1\nof  Step Event0\nfor object obj_player:\n\n\nmsg", ""));
}

// One header form. The fragment flag matters only for the shader event type -1, and header leaves
// out its final newline because Report adds it.
struct ContextCase {
  const char* name;
  int eventType;
  bool fragment;
  bool fatal;
  const char* header;
};
// Keeps parameter bytes out of test names.
inline void PrintTo(const ContextCase& c, std::ostream* os) { *os << c.name; }

class ErrorContextForms : public ErrorTest, public ::testing::WithParamInterface<ContextCase> {};

// Every case shares number 30 and action 2, but only some headers use them: the time line case
// prints 30 as its time step and 2 + 1 = 3 as its action number.
TEST_P(ErrorContextForms, HeaderFollowsTheEventType) {
  const ContextCase& c = GetParam();
  world_.context.eventType = c.eventType;
  world_.context.eventNumber = 30;
  world_.context.eventAction = 2;
  world_.context.fragmentShader = c.fragment;
  world_.context.shaderName = "sh_glow";
  Error_ReportRuntime("the message", c.fatal);
  EXPECT_EQ(Error_GetLast(), Report(c.header, ""));
}

// Type -2 already has one FATAL in its header, so the fatal flag gives a second, while both shader
// cases show one whatever the flag. Room and shader messages end with an extra newline, which
// leaves a blank line before the hashes; time line and object messages do not. Type 0 with number
// 30 reads "Create Event" because the fake eventName returns that for everything except type 3,
// number 0.
INSTANTIATE_TEST_SUITE_P(
    ErrorForms, ErrorContextForms,
    ::testing::Values(
        ContextCase{"RoomCreation", -2, false, true,
                    "FATAL FATAL ERROR in Room Creation Code for room rm_test\n\n\nthe message\n"},
        ContextCase{"RoomCreationNonFatal", -2, false, false,
                    "FATAL ERROR in Room Creation Code for room rm_test\n\n\nthe message\n"},
        ContextCase{"FragmentShader", -1, true, true,
                    "FATAL ERROR in Fragment Shader compilation\n\nShaderName: sh_glow\n\n\nthe message\n"},
        ContextCase{"VertexShader", -1, false, false,
                    "FATAL ERROR in Vertex Shader compilation\n\nShaderName: sh_glow\n\n\nthe message\n"},
        ContextCase{"TimeLine", 100000, false, true,
                    "FATAL ERROR in\naction number 3\nat time step30\nof time line tl_intro:\n\n\nthe message"},
        ContextCase{"ObjectEvent", 0, false, false,
                    "ERROR in\naction number 3\nof Create Event\nfor object obj_player:\n\n\nthe message"}),
    [](const ::testing::TestParamInfo<ContextCase>& info) { return info.param.name; });

TEST_F(ErrorTest, UnknownObjectIsNamedUndefined) {
  world_.context.eventObject = 99;
  Error_ReportRuntime("m", false);
  EXPECT_NE(std::string(Error_GetLast()).find("for object <undefined>:"), std::string::npos);
}

// The action number 4 agrees with the ending of scriptName. The context alone would give 0 + 1 =
// 1, and codeName ends in 0, so the test tells the three sources apart.
TEST_F(ErrorTest, InterpreterFrameWithLineTableGivesItsPlaceAndActionNumber) {
  world_.frame.codeName = "gml_Object_obj_player_Step_0";
  world_.frame.hasLineTable = true;
  world_.frame.scriptName = "xyl_Object_obj_player_Step_4";
  world_.frame.line = 17;
  world_.frame.lineText = "x = y + 1;";
  Error_ReportRuntimeInFrame("m", true, &world_.frame);
  EXPECT_EQ(Error_GetLast(),
            Report("FATAL ERROR in\naction number 4\nof  Step Event0\nfor object obj_player:\n\n\nm", "",
                   " at xyl_Object_obj_player_Step_4 (line 17) - x = y + 1;\n"));
}

// Without a line table the place line has no leading blank, line number or source text, and the
// action number falls back to the context's 0 + 1.
TEST_F(ErrorTest, InterpreterFrameWithoutLineTableGivesTheCodeName) {
  world_.frame.codeName = "gml_Script_scr_a";
  world_.frame.scriptName = "xyl_Object_obj_player_Step_4";  // not consulted without a line table
  Error_ReportRuntimeInFrame("m", false, &world_.frame);
  EXPECT_EQ(Error_GetLast(),
            Report("ERROR in\naction number 1\nof  Step Event0\nfor object obj_player:\n\n\nm", "",
                   "at gml_Script_scr_a\n"));
}

// Suppression stops VM_Error before it stores or prints anything; the pending flag is the only
// trace left for the caller to find.
TEST_F(ErrorTest, SuppressedErrorOnlySetsPending) {
  g_ErrorState.suppressed = true;
  VM_Error("hidden %s", "x");
  EXPECT_TRUE(g_ErrorState.pending);
  EXPECT_FALSE(g_ErrorState.reported);
  EXPECT_FALSE(g_ErrorState.shown);
  EXPECT_EQ(consoles_.Main(), "");
  EXPECT_STREQ(Error_GetLast(), "");
  EXPECT_TRUE(errors_.Dialogs().empty());
  EXPECT_TRUE(errors_.ExitCodes().empty());
}

// Once the first error has started the abort, later ones are dropped whether they come through
// Error_Show or VM_Error. The texts are copied into strings first, so the comparison is with what
// stood there before the later calls.
TEST_F(ErrorTest, SecondErrorAfterAnAbortingOneChangesNothing) {
  VM_Error("first");
  std::string last = Error_GetLast();
  std::string console = consoles_.Main();
  Error_Show("second", true);
  VM_Error("third");
  EXPECT_EQ(Error_GetLast(), last);
  EXPECT_EQ(consoles_.Main(), console);
  EXPECT_EQ(errors_.Dialogs().size(), 1u);
  EXPECT_EQ(world_.roomRequests.size(), 1u);
}

// Turning dialogs off still runs the hook that comes before a modal dialog, which is where this
// option differs from headless mode.
TEST_F(ErrorTest, NoErrorsOptionSkipsTheDialogButKeepsReport) {
  g_ErrorState.dialogsEnabled = false;
  VM_Error("boom");
  EXPECT_TRUE(errors_.Dialogs().empty());
  EXPECT_EQ(world_.modalHooks, 1);
  // Searching backwards from position 0 can match only at the start, so this is a test for a
  // prefix.
  EXPECT_EQ(consoles_.Main().rfind("ERROR!!! :: " + kHashes, 0), 0u);
  EXPECT_NE(std::string(Error_GetLast()).find("boom"), std::string::npos);
  EXPECT_EQ(errors_.ExitCodes(), std::vector<int>{1});
}

TEST_F(ErrorTest, HeadlessShowsNoDialogAndSkipsTheModalHook) {
  g_ErrorState.headless = true;
  VM_Error("boom");
  EXPECT_TRUE(errors_.Dialogs().empty());
  EXPECT_EQ(world_.modalHooks, 0);
  EXPECT_FALSE(consoles_.Main().empty());
}

// The limit applies to the formatted message. Finding 1023 letters directly followed by the hash
// line shows where the text ends, and the missing run of 1024 shows that nothing longer got
// through.
TEST_F(ErrorTest, LongMessageIsCutTo1023Characters) {
  std::string longMessage(3000, 'z');
  VM_Error("%s", longMessage.c_str());
  std::string last = Error_GetLast();
  EXPECT_NE(last.find(std::string(1023, 'z') + "\n" + kHashes), std::string::npos);
  EXPECT_EQ(last.find(std::string(1024, 'z')), std::string::npos);
}

// With a game change pending, the error asks the game to end once and no exit code is recorded.
TEST_F(ErrorTest, PendingGameChangeEndsTheGameInsteadOfTheProcess) {
  world_.gameChangePending = true;
  VM_Error("x");
  EXPECT_EQ(world_.gameEnds, 1);
  EXPECT_TRUE(errors_.ExitCodes().empty());
}

// Two differences from VM_Error: the exit code is -1 instead of 1, and pending is set even when
// errors are not suppressed.
TEST_F(ErrorTest, FrameErrorExitsWithMinusOneAndAlwaysSetsPending) {
  VM_FrameError("frame %d", 1);
  EXPECT_TRUE(g_ErrorState.pending);
  EXPECT_EQ(errors_.ExitCodes(), std::vector<int>{-1});
}

TEST_F(ErrorTest, SuppressedFrameErrorReportsNothing) {
  g_ErrorState.suppressed = true;
  VM_FrameError("frame");
  EXPECT_TRUE(g_ErrorState.pending);
  EXPECT_FALSE(g_ErrorState.reported);
  EXPECT_TRUE(errors_.ExitCodes().empty());
}

// Dialog answer 0 means go on and 1 means abort. Error_Show uses its text as given, without the
// header, hash lines or stack of a runtime report.
TEST_F(ErrorTest, NonFatalShowLetsTheUserGoOn) {
  errors_.SetDialogAnswer(0);
  Error_Show("careful", false);
  ASSERT_EQ(errors_.Dialogs().size(), 1u);
  EXPECT_TRUE(errors_.Dialogs()[0].canIgnore);
  EXPECT_FALSE(g_ErrorState.endingByError);
  EXPECT_TRUE(world_.roomRequests.empty());
  EXPECT_EQ(world_.quits, 0);
  EXPECT_EQ(consoles_.Main(), "ERROR!!! :: careful\n");
  EXPECT_STREQ(Error_GetLast(), "careful");
}

TEST_F(ErrorTest, NonFatalShowAbortsWhenTheUserChoosesAbort) {
  errors_.SetDialogAnswer(1);
  Error_Show("careful", false);
  EXPECT_TRUE(g_ErrorState.endingByError);
  EXPECT_EQ(world_.roomRequests, std::vector<int>{-400});
  EXPECT_EQ(world_.quits, 1);
}

// The option takes the ignore choice out of the dialog, and the answer 0 no longer prevents the
// abort.
TEST_F(ErrorTest, AbortOptionMakesEveryErrorAbort) {
  g_ErrorState.abortOnEveryError = true;
  errors_.SetDialogAnswer(0);
  Error_Show("careful", false);
  ASSERT_EQ(errors_.Dialogs().size(), 1u);
  EXPECT_FALSE(errors_.Dialogs()[0].canIgnore);
  EXPECT_TRUE(g_ErrorState.endingByError);
}

// Unlike VM_Error, Error_Show still stores its text and marks the error as shown while suppressed;
// only the console line is left out.
TEST_F(ErrorTest, ShowWhileSuppressedKeepsTheConsoleQuiet) {
  g_ErrorState.suppressed = true;
  errors_.SetDialogAnswer(0);
  Error_Show("quiet", false);
  EXPECT_EQ(consoles_.Main(), "");
  EXPECT_STREQ(Error_GetLast(), "quiet");
  EXPECT_TRUE(g_ErrorState.shown);
}

// The extension start-up shows the last error again when its initialiser fails.
TEST_F(ErrorTest, ShowingTheLastErrorAgainKeepsItsText) {
  errors_.SetDialogAnswer(0);
  Error_Show("first error", false);
  consoles_.Clear();
  // The argument may point into the very storage that is about to be rewritten, so the old text
  // must stay readable until the new one has been taken.
  Error_Show(Error_GetLast(), false);
  EXPECT_STREQ(Error_GetLast(), "first error");
  EXPECT_EQ(consoles_.Main(), "ERROR!!! :: first error\n");
}

// A connected debugger replaces the dialog and gets the same underscore heading. The result false
// means that the game goes on.
TEST_F(ErrorTest, ConnectedDebuggerTakesTheDialogText) {
  world_.debuggerConnected = true;
  EXPECT_FALSE(Error_ShowDialog("x", true));
  EXPECT_TRUE(errors_.Dialogs().empty());
  ASSERT_EQ(world_.debuggerTexts.size(), 1u);
  EXPECT_EQ(world_.debuggerTexts[0], "\r\n" + std::string(43, '_') + "\r\nx");
}

TEST_F(ErrorTest, DefaultSinkWithoutDialogLayerAnswersAbort) {
  // Removes the replacement that ErrorCapture installed, so the call below reaches the sink's own
  // default answer.
  ErrorSink_ResetSeams();
  ErrorDialogRecord record;
  EXPECT_EQ(ErrorSink_Seams().runDialog(&record), 1);
}

struct DialogCase {
  const char* text;
  const char* body;
};
// Keeps parameter bytes out of test names.
inline void PrintTo(const DialogCase& c, std::ostream* os) { *os << ::testing::PrintToString(std::string(c.text)); }

class ErrorDialogText : public ErrorTest, public ::testing::WithParamInterface<DialogCase> {};

// The body is checked behind a fixed heading: a line end, 43 underscores and another line end. The
// ignore flag must also arrive in the dialog record.
TEST_P(ErrorDialogText, LineEndsBecomeCrLfAndTabsSevenBlanks) {
  errors_.SetDialogAnswer(0);
  EXPECT_FALSE(Error_ShowDialog(GetParam().text, true));
  ASSERT_EQ(errors_.Dialogs().size(), 1u);
  EXPECT_EQ(errors_.Dialogs()[0].text, "\r\n" + std::string(43, '_') + "\r\n" + GetParam().body);
  EXPECT_TRUE(g_ErrorDialogRecord.canIgnore);
}

// A line feed and carriage return next to each other count as one line end in either order, while
// two line feeds stay two. A lone character of either kind also becomes a full pair.
INSTANTIATE_TEST_SUITE_P(ErrorTexts, ErrorDialogText,
                         ::testing::Values(DialogCase{"", ""}, DialogCase{"one", "one"},
                                           DialogCase{"a\nb", "a\r\nb"}, DialogCase{"a\r\nb", "a\r\nb"},
                                           DialogCase{"a\n\rb", "a\r\nb"}, DialogCase{"a\rb", "a\r\nb"},
                                           DialogCase{"a\n\nb", "a\r\n\r\nb"}, DialogCase{"a\tb", "a       b"},
                                           DialogCase{"end\n", "end\r\n"}));

// The block holds 2 * 100 + 256 = 456 bytes, one of them for the terminator, so 455 characters
// remain. The heading takes 2 + 43 + 2 = 47, which leaves room for 408 of the 700 blanks.
TEST_F(ErrorTest, DialogTextStaysInsideItsBlock) {
  std::string tabs(100, '\t');  // 700 blanks would not fit 2 * 100 + 256
  errors_.SetDialogAnswer(0);
  Error_ShowDialog(tabs.c_str(), true);
  ASSERT_EQ(errors_.Dialogs().size(), 1u);
  EXPECT_EQ(errors_.Dialogs()[0].text.size(), 2u * 100 + 256 - 1);
}

}  // namespace error_test

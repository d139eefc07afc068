// The dialog layer and its built-ins answer through the scripted seam; a headless run never
// shows (or waits on) a dialog.
#include "runner/Runner/Dialogs.h"

#include <deque>

#include "host/dialogs/Dialogs.h"
#include "runner/Debug/DebugMessages.h"
#include "runner/Function/Function_Dialog.h"
#include "runner/Graphics/WindowGeometry.h"
#include "runner/IO/IO_Input.h"
#include "runner/Platform/FileSandbox.h"
#include "runner/Support/GameFile.h"
#include "runner/Support/RunState.h"
#include "testkit/MalformedUtf8.h"
#include "tests/runner/Function/BuiltinTestSupport.h"

namespace dialogs_test {

using host::dialogs::Answer;
using host::dialogs::Kind;
using host::dialogs::Request;

std::deque<Answer> g_answers;
std::vector<Request> g_requests;

// Takes answers from the front, one per dialog, in the order the test queued them. With none left,
// the answer stays as the caller prepared it, though the request is still recorded.
void Scripted(const Request& request, Answer* answer) {
  g_requests.push_back(request);
  if (g_answers.empty()) return;
  *answer = g_answers.front();
  g_answers.pop_front();
}

class DialogsTest : public BuiltinTest {
 protected:
  // The built-ins are registered only when get_string cannot be found, so later tests in the same
  // process do not register them again. The queues are globals and must be emptied here, or one
  // test's leftover answers would feed the next.
  void SetUp() override {
    BuiltinTest::SetUp();
    int index = -1;
    if (!Code_Function_Find("get_string", &index)) Dialog_RegisterBuiltins();
    Dialog_Seams().show = &Scripted;
    g_answers.clear();
    g_requests.clear();
    savedHeadless_ = g_CommandLine.headless;
  }
  // The seam and the headless flag outlive the fixture, so both are put back even for tests that
  // never changed them.
  void TearDown() override {
    Dialog_ResetSeams();
    g_CommandLine.headless = savedHeadless_;
    BuiltinTest::TearDown();
  }
  // Must be called before the dialog it answers, since the built-ins under test return their
  // result from the same call.
  void Answer_(bool ok, const std::string& text = "") { g_answers.push_back(Answer{ok, text, ""}); }
  bool savedHeadless_ = false;
};

TEST_F(DialogsTest, GetStringAndGetIntegerAnswers) {
  Answer_(true, "h\xC3\xA9llo");
  EXPECT_EQ(CallText("get_string", {Str("Name?"), Str("def")}), "h\xC3\xA9llo");
  ASSERT_EQ(g_requests.size(), 1u);
  EXPECT_EQ(g_requests[0].kind, Kind::kTextEntry);
  EXPECT_EQ(g_requests[0].prompt, "Name?");
  EXPECT_EQ(g_requests[0].defaultText, "def");
  // A cancelled entry returns an empty string: neither the typed text nor the default comes
  // through.
  Answer_(false, "ignored");
  EXPECT_EQ(CallText("get_string", {Str("Name?"), Str("def")}), "");

  // Despite its name, get_integer keeps the fraction. Text that is not a number gives 0, while
  // cancelling gives undefined, so a script can tell the two apart.
  Answer_(true, "12.5");
  EXPECT_EQ(CallReal("get_integer", {Str("n"), Real(7)}), 12.5);
  EXPECT_EQ(g_requests.back().defaultText, "7");  // numbers give their text form
  Answer_(true, "abc");
  EXPECT_EQ(CallReal("get_integer", {Str("n"), Real(7)}), 0);
  Answer_(false);
  EXPECT_EQ(Call("get_integer", {Str("n"), Real(7)})->kind, VALUE_UNDEFINED);
}

TEST_F(DialogsTest, ShowQuestionAndItsConsoleLines) {
  ConsoleCapture consoles;
  Answer_(true);
  EXPECT_EQ(CallReal("show_question", {Str("Sure?")}), 1);
  Answer_(false);
  EXPECT_EQ(CallReal("show_question", {Str("Sure?")}), 0);
  EXPECT_EQ(g_requests[0].kind, Kind::kQuestion);
  // Both lines are searched for as one string, so they must follow each other in call order with
  // nothing between them.
  EXPECT_NE(consoles.Debug().find("Finished dialog - IDOK\nFinished dialog - IDCANCEL\n"), std::string::npos);
}

TEST_F(DialogsTest, FileChoosersAnswerAndTheSaveFormProposesTheExtension) {
  Answer_(true, "/home/u/notes.txt");
  EXPECT_EQ(CallText("get_open_filename", {Str("Text files|*.txt|All|*.*"), Str("a.txt")}), "/home/u/notes.txt");
  EXPECT_EQ(g_requests[0].kind, Kind::kOpenFile);
  EXPECT_EQ(g_requests[0].filter, "Text files|*.txt|All|*.*");
  // The chosen name has no extension, so the first filter pair's pattern, *.txt, supplies one:
  // report becomes report.txt. The open form below returns its path unchanged.
  Answer_(true, "/home/u/report");
  EXPECT_EQ(CallText("get_save_filename_ext", {Str("Text files|*.txt|All|*.*"), Str("r"), Str("/home/u"), Str("Save")}),
            "/home/u/report.txt");
  EXPECT_EQ(g_requests[1].kind, Kind::kSaveFile);
  EXPECT_EQ(g_requests[1].directory, "/home/u");
  EXPECT_EQ(g_requests[1].prompt, "Save");
  Answer_(false);
  EXPECT_EQ(CallText("get_save_filename", {Str("Text files|*.txt"), Str("r")}), "");
  Answer_(true, "/x/y.dat");
  EXPECT_EQ(CallText("get_open_filename_ext", {Str(""), Str(""), Str(""), Str("")}), "/x/y.dat");
  EXPECT_EQ(Dialog_DefaultExtension("Text files|*.txt|All|*.*"), "txt");
  // Of several patterns joined by semicolons, the first gives the extension.
  EXPECT_EQ(Dialog_DefaultExtension("Images|*.png;*.jpg"), "png");
  EXPECT_EQ(Dialog_DefaultExtension("no bar"), "");
}

// What a dialog shows passes its UTF-16 controls: a malformed byte in the caption (the window
// caption as a script set it), a prompt, a default text or a file chooser's texts arrives as U+FFFD,
// and so does one in the extension the save form adds to the chosen path.
TEST_F(DialogsTest, MalformedTextsReachTheDialogAsReplacementCharacters) {
  for (const testkit::MalformedUtf8Case& c : testkit::kMalformedUtf8) {
    SCOPED_TRACE(c.name);
    // Emptied for each case so that indexes 0 to 2 are this case's question, text entry and file
    // chooser.
    g_requests.clear();
    Window_SetCaption(c.text, false);
    Answer_(true);
    CallReal("show_question", {Str(c.text)});
    Answer_(true, "typed");
    CallText("get_string", {Str(c.text), Str(c.text)});
    // Cancelling is enough here, as only the recorded request matters, and no path is returned.
    Answer_(false);
    CallText("get_open_filename_ext", {Str(c.text), Str(c.text), Str(c.text), Str(c.text)});
    ASSERT_EQ(g_requests.size(), 3u);
    EXPECT_EQ(g_requests[0].caption, c.crossed);
    EXPECT_EQ(g_requests[0].prompt, c.crossed);
    EXPECT_EQ(g_requests[1].caption, c.crossed);
    EXPECT_EQ(g_requests[1].prompt, c.crossed);
    EXPECT_EQ(g_requests[1].defaultText, c.crossed);
    EXPECT_EQ(g_requests[2].filter, c.crossed);
    EXPECT_EQ(g_requests[2].defaultText, c.crossed);
    EXPECT_EQ(g_requests[2].directory, c.crossed);
    EXPECT_EQ(g_requests[2].prompt, c.crossed);
  }
  Window_SetCaption(nullptr, false);
  Answer_(true, "/home/u/report");
  // The extension taken from the filter is the letter t plus a lone 0xFF byte, which is replaced
  // by the three bytes of U+FFFD before it joins the path.
  EXPECT_EQ(CallText("get_save_filename", {Str("Odd|*.t\xFF"), Str("r")}), "/home/u/report.t\xEF\xBF\xBD");
}

TEST_F(DialogsTest, LongTextsAreCutWithoutSplittingCharactersOrOverflowing) {
  // The two bytes of é are placed at offsets 8192 and 8193, so a plain cut after 8193 bytes would
  // keep only the first of them. The cut steps back to 8192 instead.
  std::string longDefault(9000, 'a');
  longDefault[8192] = '\xC3';
  longDefault[8193] = '\xA9';
  std::string typed;
  // Each character takes three bytes in UTF-8 but one UTF-16 unit, so the 5000 typed characters
  // are 15000 bytes. The limit counts units: 4097 of them remain, or 4097 * 3 = 12291 bytes.
  for (int i = 0; i < 5000; ++i) typed += "\xE6\x97\xA5";
  Answer_(true, typed);
  std::string out;
  ASSERT_TRUE(Dialog_InputQueryModal("c", "p", longDefault.c_str(), &out));
  EXPECT_EQ(g_requests[0].defaultText.size(), 8192u);  // 8193 bytes would split the é
  EXPECT_EQ(out.size(), 12291u);                       // 4097 units, three bytes each
  // A long file name is cut to 259 bytes.
  Answer_(false);
  std::string path;
  EXPECT_FALSE(Dialog_GetOpenFileName("", std::string(400, 'f').c_str(), nullptr, nullptr, &path));
  EXPECT_EQ(g_requests[1].defaultText.size(), 259u);
}

TEST_F(DialogsTest, HeadlessRunsNeverShowThePlatformDialog) {
  // Removes the scripted seam that SetUp installed, so the headless flag alone decides the
  // outcome. Each call then answers as if cancelled, and the built-in turns that into an empty
  // string.
  Dialog_ResetSeams();
  g_CommandLine.headless = true;
  std::string out;
  EXPECT_FALSE(Dialog_InputQueryModal("c", "p", "d", &out));
  EXPECT_FALSE(Dialog_QuestionModal("c", "p"));
  std::string path;
  EXPECT_FALSE(Dialog_GetSaveFileName("A|*.a", "f", nullptr, nullptr, &path));
  EXPECT_EQ(CallText("get_string", {Str("p"), Str("d")}), "");
  // A scripted answer still reaches a headless run.
  Dialog_Seams().show = &Scripted;
  Answer_(true, "scripted");
  EXPECT_EQ(CallText("get_string", {Str("p"), Str("d")}), "scripted");
}

// A key held while a dialog closes does not count as pressed in the next step.
TEST_F(DialogsTest, ShowMessageBoxesAndClearsTheInput) {
  ConsoleCapture consoles;
  IO_ResetAll();
  // The key must be down before the message is shown, otherwise the checks that it was released
  // would pass without proving anything.
  IO_PostKeyDown(70, false);
  ASSERT_NE(IO_MessageSide.keyDown[70], 0);
  // The number is shown in its text form, and the built-in itself returns undefined.
  EXPECT_EQ(Call("show_message", {Real(42)})->kind, VALUE_UNDEFINED);
  EXPECT_EQ(consoles.Main(), "42\n");  // headless: the box is its console line
  EXPECT_EQ(IO_MessageSide.keyDown[70], 0);
  EXPECT_EQ(IO_MessageSide.keyPressed[70], 0);
  IO_ResetAll();
}

TEST_F(DialogsTest, ShowErrorReportsAndEndsTheGameOnlyWhenAsked) {
  // Both calls report their text as an error. Only the second argument differs: 0 lets the game go
  // on, 1 marks it as ending by error.
  Call("show_error", {Str("careful"), Real(0)});
  EXPECT_TRUE(SawError("careful"));
  EXPECT_FALSE(g_ErrorState.endingByError);
  ClearErrors();
  Call("show_error", {Str("the end"), Real(1)});
  EXPECT_TRUE(SawError("the end"));
  EXPECT_TRUE(g_ErrorState.endingByError);
  // The flag is global, so it is lowered again to keep later tests from starting in a game that is
  // already ending.
  g_ErrorState.endingByError = false;
}

TEST_F(DialogsTest, ShowErrorTellsTheDebuggerOfGamesThatTellIt) {
  // The game file's settings are shared by the whole process. They are saved here and restored at
  // the end of the test.
  const bool savedSecond = g_GameFile.secondGeneration;
  const uint8_t savedDisabled = g_GameFile.header.debuggerDisabled;
  for (const bool tells : {true, false}) {
    g_GameFile.secondGeneration = true;
    g_GameFile.header.debuggerDisabled = tells ? 0 : 1;
    // Emptying the queue on each pass makes the count depend on this call alone: one message with
    // debuggerDisabled at 0, none with it at 1.
    Debug_ClearMessages();
    Call("show_error", {Str("careful"), Real(0)});
    ASSERT_EQ(Debug_QueuedMessageCount(), tells ? 1 : 0);
    if (!tells) continue;
    EXPECT_EQ(Debug_QueuedMessage(0)->kind, kDebugMessageScript);
    EXPECT_STREQ(Debug_QueuedMessage(0)->text, "Show error");
  }
  Debug_ClearMessages();
  ClearErrors();
  g_GameFile.secondGeneration = savedSecond;
  g_GameFile.header.debuggerDisabled = savedDisabled;
}

// A path picked in the open form joins the read list, one picked in the save form joins the write
// list, and neither kind spills into the other list as checked here. The cancelled answer carries
// a path on purpose, to show that the path alone is not enough.
TEST_F(DialogsTest, ChosenFilesJoinTheAllowListsAndCancelledOnesDoNot) {
  Answer_(true, "/home/u/picked.txt");
  CallText("get_open_filename", {Str("Text|*.txt"), Str("")});
  Answer_(true, "/home/u/written.txt");
  CallText("get_save_filename", {Str("Text|*.txt"), Str("")});
  Answer_(false, "/home/u/cancelled.txt");
  CallText("get_open_filename", {Str("Text|*.txt"), Str("")});
  EXPECT_TRUE(Whitelist_Matches(&FileReadWhitelist, "/home/u/picked.txt"));
  // An entry does not act as a prefix: a longer path that begins with it is not matched.
  EXPECT_FALSE(Whitelist_Matches(&FileReadWhitelist, "/home/u/picked.txt.more"));
  EXPECT_FALSE(Whitelist_Matches(&FileReadWhitelist, "/home/u/written.txt"));
  EXPECT_TRUE(Whitelist_Matches(&FileWriteWhitelist, "/home/u/written.txt"));
  EXPECT_FALSE(Whitelist_Matches(&FileReadWhitelist, "/home/u/cancelled.txt"));
  // The lists are globals, so entries left behind would still permit these paths in later tests.
  Whitelist_Clear(&FileReadWhitelist);
  Whitelist_Clear(&FileWriteWhitelist);
}

// The save form adds the filter's extension to a name typed without one. A filter's "extension"
// that holds a separator is a path, and adding it would hand the game a file, and a folder on the
// way, that the user never chose: the name goes back as typed.
TEST_F(DialogsTest, AnExtensionHoldingASeparatorIsNotAddedToTheChosenName) {
  // The text after the dot in the first filter is d/planted.txt, so adding it would turn
  // /home/u/doc into /home/u/doc.d/planted.txt. The second filter uses a backslash, and in the
  // third the separator comes straight after the dot.
  for (const char* filter : {"Docs|*.d/planted.txt", "Docs|*.d\\planted.txt", "Docs|*./x"}) {
    SCOPED_TRACE(filter);
    Answer_(true, "/home/u/doc");
    EXPECT_EQ(CallText("get_save_filename", {Str(filter), Str("")}), "/home/u/doc");
    // The name as typed still joins the write list, so the game can save to it even though no
    // extension was added.
    EXPECT_TRUE(Whitelist_Matches(&FileWriteWhitelist, "/home/u/doc"));
    EXPECT_FALSE(Whitelist_Matches(&FileWriteWhitelist, "/home/u/doc.d/planted.txt"));
    // Cleared on each pass so that one filter's entry cannot satisfy the next filter's check.
    Whitelist_Clear(&FileWriteWhitelist);
  }
}

TEST_F(DialogsTest, LegacyDisplayBuiltinsOnlyWriteTheirLine) {
  struct Case {
    const char* name;
    int argc;
    const char* line;
    uint32_t kind;
    double value;
  };
  // The console lines are compared exactly, spelling and spacing included, so tidying a message in
  // the built-in breaks its row. An empty line means that the built-in must print nothing to the
  // debug console.
  const Case cases[] = {
      {"get_color", 1, "get_color(def) is not implemented\n", VALUE_REAL, 0},
      {"get_directory", 1, "get_directory(dname) not implemented.\n", VALUE_STRING, 0},
      {"get_directory_alt", 2, "get_directory_alt(capt,root) not implemented.\n", VALUE_STRING, 0},
      {"show_menu", 2, "show_menu(str,default) not implemented.\n", VALUE_REAL, 0},
      {"show_menu_pos", 4, "show_menu_pos(X,Y,str,default) not implemented.\n", VALUE_REAL, 0},
      {"show_message_ext", 4, "show_message_ext(str,but1,but2,but3) not impleneted\n", VALUE_REAL, 1},
      {"show_info", 0, "show_info(str) not supported\n", VALUE_UNDEFINED, 0},
      {"load_info", 1, "load_info(str) not supported\n", VALUE_REAL, 0},
      {"message_background", 1, "message_background(back) not impleneted\n", VALUE_UNDEFINED, 0},
      {"message_size", 2, "message_size(w,h)not impleneted\n", VALUE_UNDEFINED, 0},
      {"message_text_font", 4, "message_text_font(name,size,color,style) not impleneted\n", VALUE_UNDEFINED, 0},
      {"message_caption", 2, "message_caption(show,str) not impleneted\n", VALUE_UNDEFINED, 0},
      {"splash_show_video", 2, "", VALUE_UNDEFINED, 0},
      {"show_text", 4, "", VALUE_UNDEFINED, 0},
      {"splash_set_size", 2, "", VALUE_UNDEFINED, 0},
      {"splash_set_stop_mouse", 1, "", VALUE_UNDEFINED, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConsoleCapture consoles;
    std::vector<RValue*> args;
    // Arguments are just the numbers 0, 1, 2 and so on, even where the printed signature names a
    // string. What matters is their count.
    for (int i = 0; i < c.argc; ++i) args.push_back(Real(i));
    RValue* result = Call(c.name, args);
    EXPECT_EQ(consoles.Debug(), c.line);
    ASSERT_EQ(RValue_Kind(result), c.kind);
    // The value column counts only for real results, such as the 1 from show_message_ext. String
    // results must be empty, and undefined ones are checked by kind alone.
    if (c.kind == VALUE_REAL) {
      EXPECT_EQ(result->val, c.value);
    }
    if (c.kind == VALUE_STRING) {
      EXPECT_STREQ(RValue_GetText(result), "");
    }
  }
  // Those that clear the input state: a held key is let go.
  IO_ResetAll();
  IO_PostKeyDown(70, false);
  Call("splash_show_video", {Str("intro.mp4"), Real(0)});
  EXPECT_EQ(IO_MessageSide.keyDown[70], 0);
  IO_ResetAll();
  // None of the calls above reached the dialog seam, so no dialog was requested in the whole test.
  EXPECT_TRUE(g_requests.empty());
}

}  // namespace dialogs_test

// The dialog layer and its built-ins answer through the scripted seam; a headless run never
// shows (or waits on) a dialog.
#include "runner/Runner/Dialogs.h"

#include <deque>

#include "host/dialogs/Dialogs.h"
#include "runner/Function/Function_Dialog.h"
#include "runner/Support/RunState.h"
#include "tests/runner/Function/BuiltinTestSupport.h"

namespace {

using host::dialogs::Answer;
using host::dialogs::Kind;
using host::dialogs::Request;

std::deque<Answer> g_answers;
std::vector<Request> g_requests;

void Scripted(const Request& request, Answer* answer) {
  g_requests.push_back(request);
  if (g_answers.empty()) return;
  *answer = g_answers.front();
  g_answers.pop_front();
}

class DialogsTest : public BuiltinTest {
 protected:
  void SetUp() override {
    BuiltinTest::SetUp();
    int index = -1;
    if (!Code_Function_Find("get_string", &index)) Dialog_RegisterBuiltins();
    Dialog_Seams().show = &Scripted;
    g_answers.clear();
    g_requests.clear();
    savedHeadless_ = g_CommandLine.headless;
  }
  void TearDown() override {
    Dialog_ResetSeams();
    g_CommandLine.headless = savedHeadless_;
    BuiltinTest::TearDown();
  }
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
  Answer_(false, "ignored");
  EXPECT_EQ(CallText("get_string", {Str("Name?"), Str("def")}), "");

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
  EXPECT_NE(consoles.Debug().find("Finished dialog - IDOK\nFinished dialog - IDCANCEL\n"), std::string::npos);
}

TEST_F(DialogsTest, FileChoosersAnswerAndTheSaveFormProposesTheExtension) {
  Answer_(true, "/home/u/notes.txt");
  EXPECT_EQ(CallText("get_open_filename", {Str("Text files|*.txt|All|*.*"), Str("a.txt")}), "/home/u/notes.txt");
  EXPECT_EQ(g_requests[0].kind, Kind::kOpenFile);
  EXPECT_EQ(g_requests[0].filter, "Text files|*.txt|All|*.*");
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
  EXPECT_EQ(Dialog_DefaultExtension("Images|*.png;*.jpg"), "png");
  EXPECT_EQ(Dialog_DefaultExtension("no bar"), "");
}

TEST_F(DialogsTest, LongTextsAreCutWithoutSplittingCharactersOrOverflowing) {
  std::string longDefault(9000, 'a');
  longDefault[8192] = '\xC3';
  longDefault[8193] = '\xA9';
  std::string typed;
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

}  // namespace

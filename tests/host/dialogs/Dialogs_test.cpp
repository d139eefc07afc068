// The dialog back ends over a stand-in "zenity" placed first on PATH: what it is asked and how
// its answers come back.
#include "host/dialogs/Dialogs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "host/os/Process.h"
#include "testkit/ScopedEnv.h"
#include "testkit/ScratchDir.h"

namespace {

class FakeZenityTest : public ::testing::Test {
 protected:
  // The stand-in writes its arguments, one a line, to args.txt, prints `out` and exits with `code`.
  void Install(const std::string& out, int code, const char* program = "zenity") {
    const std::string path = dir_.File(program);
    std::ofstream(path) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << dir_.File("args.txt")
                        << "'\nprintf '%s\\n' '" << out << "'\nexit " << code << "\n";
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  }
  std::string Args() {
    std::ifstream in(dir_.File("args.txt"));
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  testkit::ScratchDir dir_{"zenity"};
  ScopedEnv path_{"PATH", (dir_.path().string() + ":/usr/bin:/bin").c_str()};
};

TEST_F(FakeZenityTest, TextEntryPassesEveryTextAsOneArgument) {
  Install("typed text", 0);
  host::dialogs::Request r;
  r.caption = "Game; $(x)";
  r.prompt = "Your \"name\"?";
  r.defaultText = "--help";
  const host::dialogs::Answer a = host::dialogs::Show(r);
  EXPECT_TRUE(a.ok);
  EXPECT_EQ(a.text, "typed text");
  EXPECT_EQ(Args(), "--title=Game; $(x)\n--entry\n--text=Your \"name\"?\n--entry-text=--help\n");
}

// The entry's prompt goes through backslash escapes and then mnemonics ("_x" underlines x): a
// prompt naming C:\temp\new_file showed a tab, a line break and no underscore.
TEST_F(FakeZenityTest, TextEntryPromptKeepsBackslashesAndUnderscores) {
  const struct {
    const char* prompt;
    const char* passed;
  } cases[] = {
      {"C:\\temp\\new_file", "C:\\\\temp\\\\new__file"},
      {"\\101 __x\\", "\\\\101 ____x\\\\"},
      {"plain <b>&</b>", "plain <b>&</b>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prompt);
    Install("typed", 0);
    host::dialogs::Request r;
    r.caption = "Game_1";
    r.prompt = c.prompt;
    r.defaultText = "a_b\\c";
    EXPECT_TRUE(host::dialogs::Show(r).ok);
    // The caption and the default text are shown as given.
    EXPECT_EQ(Args(), std::string("--title=Game_1\n--entry\n--text=") + c.passed + "\n--entry-text=a_b\\c\n");
  }
}

TEST_F(FakeZenityTest, QuestionsAndMessagesShowTheirTextAsItIs) {
  // Zenity reads these texts as Pango markup unless told not to; "<" and "&" are not markup.
  struct Case {
    host::dialogs::Kind kind;
    const char* option;
  };
  const Case cases[] = {{host::dialogs::Kind::kQuestion, "--question"}, {host::dialogs::Kind::kMessage, "--info"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    Install("", 0);
    host::dialogs::Request r;
    r.kind = c.kind;
    r.caption = "Game";
    r.prompt = "Score < 10 & <b>rising</b>";
    EXPECT_TRUE(host::dialogs::Show(r).ok);
    EXPECT_EQ(Args(), std::string("--title=Game\n") + c.option + "\n--no-markup\n--text=Score < 10 & <b>rising</b>\n");
  }
}

TEST_F(FakeZenityTest, CancelAndFileFilters) {
  Install("", 1);
  host::dialogs::Request r;
  r.kind = host::dialogs::Kind::kSaveFile;
  r.caption = "c";
  r.filter = "Text files|*.txt|Images|*.png;*.jpg";
  r.directory = "/tmp";
  r.defaultText = "a.txt";
  EXPECT_FALSE(host::dialogs::Show(r).ok);
  EXPECT_EQ(Args(),
            "--title=c\n--file-selection\n--save\n--confirm-overwrite\n--filename=/tmp/a.txt\n"
            "--file-filter=Text files | *.txt\n--file-filter=Images | *.png *.jpg\n");
}

// A modal dialog blocks the game's loop: the game's windows keep answering the desktop while it
// is up, from the main thread only.
int g_waits = 0;
void CountWait() { ++g_waits; }

TEST_F(FakeZenityTest, TheWindowsKeepAnsweringWhileTheDialogIsUp) {
  const std::string path = dir_.File("zenity");
  std::ofstream(path) << "#!/bin/sh\nsleep 0.4\necho typed\n";
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  host::dialogs::SetWaitHook(&CountWait);
  host::dialogs::Request r;
  g_waits = 0;
  const host::dialogs::Answer a = host::dialogs::Show(r);
  EXPECT_EQ(a.text, "typed");
  EXPECT_GE(g_waits, 3);
  g_waits = 0;
  std::thread([&r] { EXPECT_EQ(host::dialogs::Show(r).text, "typed"); }).join();
  EXPECT_EQ(g_waits, 0);
  host::dialogs::SetWaitHook(nullptr);
}

TEST_F(FakeZenityTest, LoginSplitsUserAndPassword) {
  Install("ann|se|cret", 0);
  host::dialogs::Request r;
  r.kind = host::dialogs::Kind::kLogin;
  const host::dialogs::Answer a = host::dialogs::Show(r);
  EXPECT_TRUE(a.ok);
  EXPECT_EQ(a.text, "ann");
  EXPECT_EQ(a.password, "se|cret");
}

// With only "kdialog" on PATH: a file chooser's title comes as the request's prompt, as it does
// for zenity.
class FakeKdialogTest : public FakeZenityTest {
 protected:
  ScopedEnv onlyKdialog_{"PATH", dir_.path().string().c_str()};
};

TEST_F(FakeKdialogTest, FileChoosersShowTheirTitle) {
  struct Case {
    host::dialogs::Kind kind;
    const char* option;
  };
  const Case cases[] = {{host::dialogs::Kind::kOpenFile, "--getopenfilename"},
                        {host::dialogs::Kind::kSaveFile, "--getsavefilename"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    Install("/tmp/picked.txt", 0, "kdialog");
    host::dialogs::Request r;
    r.kind = c.kind;
    r.prompt = "Pick a level";
    r.filter = "Text files|*.txt";
    r.directory = "/tmp";
    r.defaultText = "a.txt";
    const host::dialogs::Answer a = host::dialogs::Show(r);
    EXPECT_TRUE(a.ok);
    EXPECT_EQ(a.text, "/tmp/picked.txt");
    EXPECT_EQ(Args(), std::string("--title\nPick a level\n") + c.option + "\n--\n/tmp/a.txt\n*.txt|Text files\n");
  }
}

// A stand-in that reads its arguments as kdialog's parser does: "--title", "--inputbox",
// "--yesno" and "--msgbox" take the next argument as their value whatever it is, "--help" and
// "--version" print and exit 0, any other argument starting with "-" is an unknown option (exit
// 1), and everything after "--" is a plain argument. It writes its plain arguments, one a line,
// to args.txt and answers "typed".
class ParsingKdialogTest : public FakeKdialogTest {
 protected:
  void SetUp() override {
    const std::string path = dir_.File("kdialog");
    std::ofstream(path) << "#!/bin/sh\n: > '" << dir_.File("args.txt") << "'\nrest=0\nwhile [ $# -gt 0 ]; do\n"
                        << "  if [ $rest = 1 ]; then printf '%s\\n' \"$1\" >> '" << dir_.File("args.txt")
                        << "'; shift; continue; fi\n  case \"$1\" in\n    --) rest=1 ;;\n"
                        << "    --title|--inputbox|--yesno|--msgbox) shift ;;\n"
                        << "    --getopenfilename|--getsavefilename) ;;\n"
                        << "    --help|--version) echo 'kdialog 1.0'; exit 0 ;;\n    -?*) exit 1 ;;\n"
                        << "    *) printf '%s\\n' \"$1\" >> '" << dir_.File("args.txt") << "' ;;\n  esac\n"
                        << "  shift\ndone\necho typed\n";
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  }
};

// A default text or a start path that looks like an option reaches kdialog as the text it is.
TEST_F(ParsingKdialogTest, TextsThatLookLikeOptionsStayTexts) {
  for (const char* text : {"-5", "--version", "--help", "-", "--", "plain"}) {
    SCOPED_TRACE(text);
    host::dialogs::Request entry;
    entry.caption = "--help";
    entry.prompt = "-n";
    entry.defaultText = text;
    const host::dialogs::Answer a = host::dialogs::Show(entry);
    EXPECT_TRUE(a.ok);
    EXPECT_EQ(a.text, "typed");
    EXPECT_EQ(Args(), std::string(text) + "\n");

    host::dialogs::Request file;
    file.kind = host::dialogs::Kind::kOpenFile;
    file.defaultText = text;
    file.filter = "Text files|*.txt";
    EXPECT_EQ(host::dialogs::Show(file).text, "typed");
    EXPECT_EQ(Args(), std::string(text) + "\n*.txt|Text files\n");
  }
}

TEST(HostRunCaptured, OutputOfAProgramStartedWithoutAShell) {
  std::string out;
  int code = -1;
  ASSERT_TRUE(host::os::RunCaptured("printf", {"%s|", "a b", "$(x)", ";"}, &out, &code));
  EXPECT_EQ(out, "a b|$(x)|;|");
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(host::os::RunCaptured("kw-no-such-program-anywhere", {}, &out, &code));
  EXPECT_TRUE(host::os::ProgramOnPath("sh"));
  EXPECT_FALSE(host::os::ProgramOnPath("kw-no-such-program-anywhere"));
}

// A dialog program stays up as long as the user leaves it: it must not hold the runner's files and
// sockets (opened without close-on-exec, as fopen without "e" does) all that time.
TEST(HostRunCaptured, TheProgramHoldsOnlyTheStandardStreams) {
  testkit::ScratchDir dir("capturedfds");
  FILE* held = std::fopen(dir.File("held.bin").c_str(), "w+b");
  ASSERT_NE(held, nullptr);
  std::string out;
  int code = -1;
  const bool ran = host::os::RunCaptured("sh", {"-c", "ls -l /proc/self/fd"}, &out, &code);
  std::fclose(held);
  ASSERT_TRUE(ran);
  EXPECT_EQ(code, 0);
  EXPECT_NE(out.find("pipe:"), std::string::npos) << out;  // the captured output itself
  EXPECT_EQ(out.find("held.bin"), std::string::npos) << out;
}

}  // namespace

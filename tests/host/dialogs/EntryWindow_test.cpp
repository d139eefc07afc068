// The entry dialog's real window on SDL's offscreen driver, answered by events queued before it
// opens; and the common dialogs reaching it when no dialog program is on PATH.
#include "host/dialogs/EntryWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

#include "host/dialogs/Dialogs.h"
#include "host/os/Process.h"
#include "host/window/SdlWindow.h"
#include "testkit/ScopedEnv.h"
#include "testkit/ScratchDir.h"

namespace {

using host::dialogs::Answer;
using host::dialogs::Kind;
using host::dialogs::Request;

void PushText(const char* text, uint32_t window = 0) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  e.text.windowID = window;
  std::strncpy(e.text.text, text, sizeof(e.text.text) - 1);
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

void PushKey(SDL_Keycode key, uint32_t window = 0, uint16_t mod = KMOD_NONE) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.windowID = window;
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = key;
  e.key.keysym.mod = mod;
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

class EntryWindowTest : public ::testing::Test {
 protected:
  // Video comes up once and stays up, as in the game: the queue outlives each window, and the
  // driver's libraries are not unloaded and loaded again for every test.
  void SetUp() override {
    static const bool up = [] {
      setenv("SDL_VIDEODRIVER", "offscreen", 1);
      return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }();
    ASSERT_TRUE(up) << SDL_GetError();
    SDL_StartTextInput();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override { SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); }
};

TEST_F(EntryWindowTest, AnswersOkWithTheTypedText) {
  // Keys for some other window are not answers.
  PushKey(SDLK_ESCAPE, 4242);
  PushText("zzz", 4242);
  PushText("h\xC3\xA9");
  PushText("llo!");
  PushKey(SDLK_BACKSPACE);
  PushKey(SDLK_RETURN);
  Request r;
  r.caption = "Entry";
  r.prompt = "Type:";
  r.defaultText = ">";
  Answer a;
  ASSERT_TRUE(host::dialogs::ShowEntryWindow(r, &a));
  EXPECT_TRUE(a.ok);
  EXPECT_EQ(a.text, ">h\xC3\xA9llo");
}

TEST_F(EntryWindowTest, QuitCancelsAndIsPutBackForTheGame) {
  PushText("abc");
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  ASSERT_EQ(SDL_PushEvent(&quit), 1);
  PushKey(SDLK_RETURN);  // after the quit: not read by the dialog
  Request r;
  Answer a;
  a.ok = true;
  ASSERT_TRUE(host::dialogs::ShowEntryWindow(r, &a));
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.text, "");
  SDL_PumpEvents();
  EXPECT_EQ(SDL_HasEvent(SDL_QUIT), SDL_TRUE);
}

TEST_F(EntryWindowTest, NotMadeOffTheMainThread) {
  PushKey(SDLK_RETURN);
  bool shown = true;
  Answer a;
  std::thread worker([&] { shown = host::dialogs::ShowEntryWindow(Request{}, &a); });
  worker.join();
  EXPECT_FALSE(shown);
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(SDL_HasEvent(SDL_KEYDOWN), SDL_TRUE);  // the queue was not touched
}

TEST(EntryWindow, NoVideoNoWindow) {
  // In a fresh process: video may already be up in this one.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        setenv("SDL_VIDEODRIVER", "kw-no-such-driver", 1);
        Answer a;
        const bool shown = host::dialogs::ShowEntryWindow(Request{}, &a);
        std::exit(!shown && !a.ok && SDL_WasInit(SDL_INIT_VIDEO) == 0 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(EntryWindow, NoWindowWhereNobodyCanSeeIt) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        for (const char* name : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"}) unsetenv(name);
        // Where SDL finds a display by itself (a console) there is nothing to check here.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || !host::window::VideoWithoutDisplay()) std::exit(0);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        alarm(10);  // a window on the blind driver waits for an answer that never comes
        Answer a;
        const bool shown = host::dialogs::ShowEntryWindow(Request{}, &a);
        std::exit(!shown && !a.ok && SDL_WasInit(SDL_INIT_VIDEO) == 0 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(EntryWindowTest, CtrlVPastesTheClipboardAsOneLine) {
  ASSERT_EQ(SDL_SetClipboardText("pa\nst\xC3\xA9"), 0);
  PushKey(SDLK_v, 0, KMOD_LCTRL);
  PushKey(SDLK_RETURN);
  Request r;
  r.defaultText = "<";
  Answer a;
  ASSERT_TRUE(host::dialogs::ShowEntryWindow(r, &a));
  EXPECT_TRUE(a.ok);
  EXPECT_EQ(a.text, "<past\xC3\xA9");
}

// With neither zenity nor kdialog on PATH, text entry, log-in and file names reach the window.
TEST_F(EntryWindowTest, CommonDialogsFallBackToIt) {
  testkit::ScratchDir empty("nodialogs");
  ScopedEnv path("PATH", empty.path().c_str());
  ASSERT_FALSE(host::os::ProgramOnPath("zenity"));
  ASSERT_FALSE(host::os::ProgramOnPath("kdialog"));
  {
    PushText("typed");
    PushKey(SDLK_RETURN);
    Request r;
    r.prompt = "p";
    const Answer a = host::dialogs::Show(r);
    EXPECT_TRUE(a.ok);
    EXPECT_EQ(a.text, "typed");
  }
  {
    PushText("bob");
    PushKey(SDLK_TAB);
    PushText("pw");
    PushKey(SDLK_RETURN);
    Request r;
    r.kind = Kind::kLogin;
    const Answer a = host::dialogs::Show(r);
    EXPECT_TRUE(a.ok);
    EXPECT_EQ(a.text, "bob");
    EXPECT_EQ(a.password, "pw");
  }
  {
    testkit::ScratchDir shots("shots");
    std::ofstream(shots.File("shot.png")) << "png";
    PushText(".png");
    PushKey(SDLK_RETURN);
    Request r;
    r.kind = Kind::kOpenFile;
    r.directory = shots.path().string() + "/";
    r.defaultText = "shot";
    const Answer a = host::dialogs::Show(r);
    EXPECT_TRUE(a.ok);
    EXPECT_EQ(a.text, shots.File("shot.png"));
  }
  {
    PushKey(SDLK_ESCAPE);
    Request r;
    r.kind = Kind::kSaveFile;
    EXPECT_FALSE(host::dialogs::Show(r).ok);
  }
}

}  // namespace

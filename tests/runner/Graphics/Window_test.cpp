// The window procedure, driven by injected messages, feeding the input tables; the game window's
// creation from the header and options on SDL's offscreen driver.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/window/EventPump.h"
#include "host/window/Messages.h"
#include "host/window/SdlWindow.h"
#include "runner/IO/Gamepad.h"
#include "runner/Graphics/Window.h"
#include "runner/Platform/PlatformStep.h"
#include "runner/Graphics/WindowGeometry.h"
#include "runner/Graphics_API/Display.h"
#include "runner/IO/IO_Input.h"
#include "runner/Support/RunState.h"
#include "testkit/ChildProcess.h"
#include "testkit/ConsoleCapture.h"
#include "testkit/MalformedUtf8.h"

namespace hw = host::window;

namespace window_test {

bool NoKeyHeld(int) { return false; }
bool NoCursor(int*, int*) { return false; }

class WindowProcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Window_ResetState();
    WindowGeometry_Reset();
    IO_ResetAll();
    IO_Seams().keyHeld = &NoKeyHeld;
    IO_Seams().cursorScreen = &NoCursor;
    g_WindowGameConfig = WindowGameConfig{};
    g_RunnerState.launchedByGameChange = false;
    IO_UpdateStep();  // takes the start-up reset request
  }
  void TearDown() override {
    IO_ResetSeams();
    IO_ResetAll();
    Window_ResetState();
  }
  static intptr_t Send(uint32_t m, uintptr_t w = 0, intptr_t l = 0) { return Window_Proc(nullptr, m, w, l); }
  static void Key(uint32_t m, int key, intptr_t flags = 0) { Send(m, static_cast<uintptr_t>(key), flags); }
  static bool QuitPosted() { return hw::PumpMessages(nullptr); }
};

TEST_F(WindowProcTest, ModifierKeysPostTheirSideCodes) {
  struct Case {
    int key;
    bool extended;
    std::vector<int> down;
  } cases[] = {
      {18, false, {18, 164}}, {18, true, {18, 165}}, {17, false, {17, 162}}, {17, true, {17, 163}}, {16, false, {16}},
      {16, true, {16}},
  };
  for (const Case& c : cases) {
    SetUp();
    const intptr_t flags = c.extended ? hw::kKeyFlagExtended : 0;
    Key(c.key == 18 ? hw::kMsgSysKeyDown : hw::kMsgKeyDown, c.key, flags);
    IO_UpdateStep();
    for (int k = 0; k < 256; ++k) {
      const bool expected = std::find(c.down.begin(), c.down.end(), k) != c.down.end();
      EXPECT_EQ(IO_KeyDown(k), expected) << "key " << c.key << " ext " << c.extended << " code " << k;
    }
    Key(c.key == 18 ? hw::kMsgSysKeyUp : hw::kMsgKeyUp, c.key, flags);
    IO_UpdateStep();
    for (int k : c.down) {
      EXPECT_FALSE(IO_KeyDown(k)) << k;
      EXPECT_TRUE(IO_KeyReleased(k)) << k;
    }
  }
}

TEST_F(WindowProcTest, AutoRepeatGivesOnePress) {
  Key(hw::kMsgKeyDown, 65);
  IO_UpdateStep();
  EXPECT_TRUE(IO_KeyPressed(65));
  Key(hw::kMsgKeyDown, 65, hw::kKeyFlagWasDown);
  Key(hw::kMsgKeyDown, 65, hw::kKeyFlagWasDown);
  IO_UpdateStep();
  EXPECT_FALSE(IO_KeyPressed(65));
  EXPECT_TRUE(IO_KeyDown(65));
  EXPECT_EQ(IO_GetKey(), 65);
}

TEST_F(WindowProcTest, PressAndReleaseBetweenStepsIsPressedAndReleasedNotHeld) {
  Key(hw::kMsgKeyDown, 66);
  Key(hw::kMsgKeyUp, 66);
  IO_UpdateStep();
  EXPECT_TRUE(IO_KeyPressed(66));
  EXPECT_TRUE(IO_KeyReleased(66));
  EXPECT_FALSE(IO_KeyDown(66));
  IO_UpdateStep();
  EXPECT_FALSE(IO_KeyPressed(66));
  EXPECT_FALSE(IO_KeyReleased(66));
}

TEST_F(WindowProcTest, ClickBetweenStepsKeepsItsPress) {
  Send(hw::kMsgLButtonDown, 0, hw::PackPoint(5, 6));
  Send(hw::kMsgLButtonUp, 0, hw::PackPoint(5, 6));
  IO_UpdateStep();
  EXPECT_TRUE(IO_MouseButtonPressed(1, 0));
  EXPECT_TRUE(IO_MouseButtonReleased(1, 0));
  EXPECT_FALSE(IO_MouseButtonDown(1, 0));
}

TEST_F(WindowProcTest, CurrentKeyFallsBackToTheEarlierHeldKey) {
  Key(hw::kMsgKeyDown, 65);
  Key(hw::kMsgKeyDown, 66);
  Key(hw::kMsgKeyUp, 66);
  IO_UpdateStep();
  EXPECT_EQ(IO_GetKey(), 65);
  Key(hw::kMsgKeyUp, 65);
  IO_UpdateStep();
  EXPECT_EQ(IO_GetKey(), 0);
}

TEST_F(WindowProcTest, TypedTextBackspaceAndControlCharacters) {
  Send(hw::kMsgChar, 8);
  IO_UpdateStep();
  EXPECT_STREQ(IO_GetKeyboardString(), "");
  for (int c : {int{'h'}, int{'i'}, 0xE9, 9, 13}) Send(hw::kMsgChar, static_cast<uintptr_t>(c));
  IO_UpdateStep();
  EXPECT_STREQ(IO_GetKeyboardString(), "hi\xC3\xA9");
  EXPECT_EQ(IO_GetLastChar(), 13);
  Send(hw::kMsgChar, 8);
  IO_UpdateStep();
  EXPECT_STREQ(IO_GetKeyboardString(), "hi");
}

TEST_F(WindowProcTest, TypedStringRestartsWhenFullAndSetterKeeps1024) {
  for (int i = 0; i < 1023; ++i) Send(hw::kMsgChar, 'a');
  IO_UpdateStep();
  EXPECT_EQ(std::string(IO_GetKeyboardString()).size(), 1023u);
  Send(hw::kMsgChar, 'b');
  IO_UpdateStep();
  EXPECT_STREQ(IO_GetKeyboardString(), "b");

  IO_SetKeyboardString(std::string(2000, 'x').c_str());
  EXPECT_EQ(std::string(IO_GetKeyboardString()), std::string(1024, 'x'));
  EXPECT_EQ(IO_KeyboardStringLength, 1024);
  Send(hw::kMsgChar, 8);
  IO_UpdateStep();
  EXPECT_EQ(std::string(IO_GetKeyboardString()), std::string(1023, 'x'));
}

TEST_F(WindowProcTest, FocusLossClearsKeysAndMouse) {
  Key(hw::kMsgKeyDown, 70);
  Send(hw::kMsgRButtonDown, 0, hw::PackPoint(1, 1));
  IO_UpdateStep();
  ASSERT_TRUE(IO_KeyDown(70));
  ASSERT_TRUE(IO_MouseButtonDown(2, 0));
  Send(hw::kMsgActivateApp, 0);
  EXPECT_FALSE(g_WindowState.hasFocus);
  EXPECT_FALSE(IO_KeyDown(70));
  EXPECT_FALSE(IO_MouseButtonDown(2, 0));
  IO_UpdateStep();
  EXPECT_FALSE(IO_KeyDown(70));
  EXPECT_FALSE(IO_MouseButtonDown(2, 0));
  EXPECT_EQ(IO_GetMouseButton(0), 0);
  Pause_Reset();
  Send(hw::kMsgActivate, 0, 0);
  Platform_Step();
  EXPECT_TRUE(Pause_IsPaused());
  Pause_Reset();
}

TEST_F(WindowProcTest, FirstSizeIsIgnoredLaterRestoreAndMaximiseRequestAResize) {
  Send(hw::kMsgSize, hw::kSizeRestored, hw::PackPoint(640, 480));
  EXPECT_FALSE(g_WindowState.sizeChanged);
  EXPECT_FALSE(g_WindowState.skipNextSize);
  Send(hw::kMsgSize, hw::kSizeMinimized, 0);
  EXPECT_FALSE(g_WindowState.sizeChanged);
  Send(hw::kMsgSize, hw::kSizeMaximized, hw::PackPoint(1280, 700));
  EXPECT_TRUE(g_WindowState.sizeChanged);
  EXPECT_EQ(g_WindowState.requestedWidth, 1280);
  EXPECT_EQ(g_WindowState.requestedHeight, 700);
  EXPECT_EQ(g_WindowState.DisplayResetCountdown, 10);
  Send(hw::kMsgSize, hw::kSizeRestored, 0);
  EXPECT_EQ(g_WindowState.requestedWidth, -1);
}

TEST_F(WindowProcTest, DragResizeAppliesOnceAtTheEnd) {
  Send(hw::kMsgSize, hw::kSizeRestored, hw::PackPoint(640, 480));
  Send(hw::kMsgSizing);
  Send(hw::kMsgSize, hw::kSizeRestored, hw::PackPoint(700, 500));
  EXPECT_FALSE(g_WindowState.sizeChanged);
  Send(hw::kMsgExitSizeMove);
  EXPECT_TRUE(g_WindowState.sizeChanged);
  EXPECT_EQ(g_WindowState.requestedWidth, 1);  // no window: the client size is at least 1
  EXPECT_EQ(g_WindowState.DisplayResetCountdown, 10);
}

TEST_F(WindowProcTest, AltF4ClosesUnlessTheGameCameFromAGameChange) {
  Key(hw::kMsgSysKeyDown, 115);
  EXPECT_TRUE(QuitPosted());

  static int ended = 0;
  ended = 0;
  Window_Seams().gameEnd = [] { ++ended; };
  g_RunnerState.launchedByGameChange = true;
  Key(hw::kMsgSysKeyDown, 115);
  EXPECT_FALSE(QuitPosted());
  EXPECT_EQ(ended, 1);
  IO_UpdateStep();
  EXPECT_TRUE(IO_KeyPressed(115));
  Window_ResetSeams();
}

TEST_F(WindowProcTest, AltEnterTogglesFullscreenOnlyWhenAllowed) {
  auto altEnter = [] {
    Key(hw::kMsgSysKeyDown, 18);
    Key(hw::kMsgSysKeyDown, 13);
    Send(hw::kMsgSysChar, 13);
    Key(hw::kMsgSysKeyUp, 13);
    Key(hw::kMsgSysKeyUp, 18);
  };
  g_WindowGameConfig.optionAltEnterFullscreen = false;
  altEnter();
  EXPECT_FALSE(Window_IsFullscreen());
  IO_UpdateStep();
  EXPECT_TRUE(IO_KeyPressed(18));
  EXPECT_TRUE(IO_KeyPressed(13));

  g_WindowGameConfig.optionAltEnterFullscreen = true;
  altEnter();
  EXPECT_TRUE(Window_IsFullscreen());
  EXPECT_EQ(g_WindowState.DisplayResetCountdown, 1);
  altEnter();
  EXPECT_FALSE(Window_IsFullscreen());
}

// The activation messages say whether the game window is the active one; without a window, or
// headless, nothing can take the activation away.
TEST_F(WindowProcTest, ActivationMessagesTrackTheActiveWindow) {
  const bool headless = g_CommandLine.headless;
  g_CommandLine.headless = false;
  EXPECT_TRUE(Window_IsActive()) << "no window";
  int fake = 0;
  g_WindowState.handle = reinterpret_cast<WindowHandle>(&fake);
  EXPECT_FALSE(Window_IsActive()) << "never activated";
  Send(hw::kMsgActivate, 1, 0);
  EXPECT_TRUE(Window_IsActive());
  Send(hw::kMsgActivate, 0, 0);
  EXPECT_FALSE(Window_IsActive());
  Send(hw::kMsgActivate, 0x10002, 0);  // minimised and active: the low word counts
  EXPECT_TRUE(Window_IsActive());
  Send(hw::kMsgActivate, 0x10000, 0);
  EXPECT_FALSE(Window_IsActive());
  g_CommandLine.headless = true;
  EXPECT_TRUE(Window_IsActive()) << "a headless window is never activated";
  g_CommandLine.headless = headless;
  g_WindowState.handle = nullptr;
}

TEST_F(WindowProcTest, CloseAndDestroyPostQuit) {
  EXPECT_EQ(Send(hw::kMsgClose), 0);
  EXPECT_TRUE(QuitPosted());
  Send(hw::kMsgDestroy);
  EXPECT_TRUE(QuitPosted());
  EXPECT_FALSE(QuitPosted());
}

TEST_F(WindowProcTest, WheelAndCapture) {
  EXPECT_EQ(Send(hw::kMsgMouseWheel, 0), 1);
  EXPECT_EQ(Send(hw::kMsgMouseWheel, static_cast<uintptr_t>(static_cast<uint16_t>(-120)) << 16), 0);
  IO_UpdateStep();
  EXPECT_TRUE(IO_WheelDown(0));
  EXPECT_FALSE(IO_WheelUp(0));

  Send(hw::kMsgLButtonDown, 0, hw::PackPoint(-3, 4));
  Send(hw::kMsgRButtonDown, 0, hw::PackPoint(-3, 4));
  EXPECT_EQ(g_WindowState.captureCount, 2);
  Send(hw::kMsgRButtonUp, 0, hw::PackPoint(0, 0));
  EXPECT_EQ(g_WindowState.captureCount, 1);
  Send(hw::kMsgNcLButtonUp, 0, hw::PackPoint(0, 0));
  EXPECT_EQ(g_WindowState.captureCount, 0);
  Send(hw::kMsgNcLButtonUp, 0, hw::PackPoint(0, 0));
  EXPECT_EQ(g_WindowState.captureCount, 0);
  EXPECT_EQ(IO_InputSnapshot[0].flags, 0u);
}

TEST_F(WindowProcTest, MouseMoveAndPointerRecord) {
  Send(hw::kMsgMouseMove, 0, hw::PackPoint(-5, 300));
  Send(hw::kMsgLButtonDown, 0, hw::PackPoint(10, 20));
  EXPECT_EQ(IO_InputSnapshot[0].flags, 0x80000003u);
  IO_UpdateStep();
  EXPECT_EQ(Window_GetMouseWindowX(), -5);
  EXPECT_EQ(Window_GetMouseWindowY(), 300);
  EXPECT_EQ(IO_InputSnapshot[0].x, -5);
  EXPECT_TRUE(IO_MouseButtonPressed(1, 0));
  EXPECT_EQ(IO_GetLastMouseButton(0), 1);
}

TEST_F(WindowProcTest, NcActivateAsksForAResetWhenFullscreenIsNotApplied) {
  ConsoleCapture consoles;
  Window_SetFullscreen(true);
  g_WindowState.fullscreenApplied = false;
  g_WindowState.DisplayResetCountdown = 0;
  Send(hw::kMsgNcActivate, 1);
  EXPECT_TRUE(g_WindowState.hasFocus);
  EXPECT_EQ(g_WindowState.DisplayResetCountdown, 10);
  EXPECT_NE(consoles.Debug().find("Trying to reset display as we're not in fullscreen\n"), std::string::npos);
}

TEST_F(WindowProcTest, ShiftSidesArePolledOncePerStep) {
  static bool leftHeld = false;
  IO_Seams().keyHeld = [](int k) { return k == 160 && leftHeld; };
  leftHeld = true;
  IO_UpdateStep();
  EXPECT_TRUE(IO_KeyPressed(160));
  EXPECT_TRUE(IO_KeyDown(160));
  IO_UpdateStep();
  EXPECT_FALSE(IO_KeyPressed(160));
  EXPECT_TRUE(IO_KeyDown(160));
  leftHeld = false;
  IO_UpdateStep();
  EXPECT_TRUE(IO_KeyReleased(160));
  EXPECT_FALSE(IO_KeyDown(161));
}

TEST_F(WindowProcTest, KeyMapAppliesToPostedKeys) {
  IO_SetKeyMap(65, 66);
  Key(hw::kMsgKeyDown, 65);
  IO_UpdateStep();
  EXPECT_TRUE(IO_KeyDown(66));
  EXPECT_FALSE(IO_KeyDown(65));
  Key(hw::kMsgKeyDown, 300);  // above 255: nothing
  IO_UpdateStep();
  EXPECT_EQ(IO_GetLastKey(), 66);
}

// Window_Create on SDL's offscreen driver, with the header's flags and display name and the
// options' show-cursor setting.
class WindowCreateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    saved_ = g_CommandLine;
    g_CommandLine.headless = true;
    g_CommandLine.noDirectInput = true;
    Window_ResetState();
    WindowGeometry_Reset();
    g_WindowGameConfig = WindowGameConfig{};
    g_WindowGameConfig.headerWidth = 320;
    g_WindowGameConfig.headerHeight = 240;
    g_WindowGameConfig.displayName = "Kestrune: the Vault";
  }
  void TearDown() override {
    Window_DestroyGameWindow();
    {
      ConsoleCapture quiet;
      Gamepad_ShutdownAll();
    }
    Window_ResetState();
    WindowGeometry_Reset();
    g_WindowGameConfig = WindowGameConfig{};
    g_CommandLine = saved_;
  }
  static SDL_Window* Create() {
    ConsoleCapture quiet;
    EXPECT_TRUE(Window_CreateFromConfig());
    return g_WindowState.handle;
  }
  CommandLineOptions saved_;
};

TEST_F(WindowCreateTest, HeaderFlagsChooseTheStyleAndTheCursor) {
  struct Case {
    const char* name;
    uint32_t flags;
    bool showCursorOption;
    bool borderless, resizable, cursorShown;
    int cursorConstant;
  } cases[] = {
      {"plain", 0, true, false, false, false, -1},
      {"cursor at start", kHeaderFlagShowCursor, true, false, false, true, 0},
      {"cursor at start, options hide it", kHeaderFlagShowCursor, false, false, false, false, -1},
      {"sizeable", kHeaderFlagSizeable, true, false, true, false, -1},
      {"borderless", kHeaderFlagBorderless, true, true, false, false, -1},
      {"borderless wins over sizeable", kHeaderFlagBorderless | kHeaderFlagSizeable, true, true, false, false, -1},
      {"fullscreen at start", kHeaderFlagFullscreen, true, true, false, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_WindowGameConfig.headerFlags = c.flags;
    g_WindowGameConfig.optionShowCursor = c.showCursorOption;
    SDL_Window* window = Create();
    ASSERT_NE(window, nullptr) << SDL_GetError();
    EXPECT_STREQ(SDL_GetWindowTitle(window), "Kestrune: the Vault");
    EXPECT_STREQ(Window_GetCaption(), "Kestrune: the Vault");
    const Uint32 sdl = SDL_GetWindowFlags(window);
    EXPECT_EQ((sdl & SDL_WINDOW_BORDERLESS) != 0, c.borderless);
    EXPECT_EQ((sdl & SDL_WINDOW_RESIZABLE) != 0, c.resizable);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE, c.cursorShown);
    EXPECT_EQ(g_WindowState.cursorConstant, c.cursorConstant);
    const bool fullscreen = (c.flags & kHeaderFlagFullscreen) != 0;
    EXPECT_EQ(g_WindowState.savedWidth, fullscreen ? 320 : -1);
    EXPECT_EQ(g_WindowState.savedHeight, fullscreen ? 240 : -1);
    EXPECT_EQ(g_WindowState.initialWidth, 320);
    Window_DestroyGameWindow();
    Window_ResetState();
  }
}

TEST_F(WindowCreateTest, TheCursorFollowsTheOptionWhenSet) {
  g_WindowGameConfig.headerFlags = kHeaderFlagShowCursor;
  ASSERT_NE(Create(), nullptr) << SDL_GetError();
  ASSERT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
  g_WindowGameConfig.optionShowCursor = false;
  Window_SetCursor(0);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE) << "the option hides every cursor over the window";
  g_WindowGameConfig.optionShowCursor = true;
  Window_SetCursor(-1);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  Window_SetCursor(-3);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
  Window_SetCursor(5);  // not a cursor constant: only stored
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
  EXPECT_EQ(Window_GetCursor(), 5);
  // The pointer entering the client area asks for the cursor again.
  g_WindowGameConfig.optionShowCursor = false;
  EXPECT_EQ(Window_Proc(g_WindowState.handle, hw::kMsgSetCursor, 0, hw::kHitClient), 1);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  g_WindowGameConfig.optionShowCursor = true;
  EXPECT_EQ(Window_Proc(g_WindowState.handle, hw::kMsgSetCursor, 0, hw::kHitClient), 1);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

// A header size larger than the screen is cut to it: first the width, then the height to the
// room the screen leaves under the caption and frame (all of it without a border), the other side
// scaled by the same rule when the aspect ratio is kept.
TEST_F(WindowCreateTest, AHeaderSizeLargerThanTheScreenIsCutToIt) {
  struct Case {
    const char* name;
    int w, h;
    uint32_t flags;
    int wantW, wantH;
  } cases[] = {
      {"keep aspect", 2000, 1500, kHeaderFlagKeepAspect, 982, 737},
      {"stretch", 2000, 1500, 0, 1024, 737},
      {"keep aspect, borderless", 2000, 1500, kHeaderFlagKeepAspect | kHeaderFlagBorderless, 1024, 768},
      {"only too tall", 800, 760, kHeaderFlagKeepAspect, 775, 737},
      {"fits", 320, 240, kHeaderFlagKeepAspect, 320, 240},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_WindowGameConfig.headerWidth = c.w;
    g_WindowGameConfig.headerHeight = c.h;
    g_WindowGameConfig.headerFlags = c.flags;
    SDL_Window* window = Create();
    ASSERT_NE(window, nullptr) << SDL_GetError();
    int sw = 0, sh = 0;
    ASSERT_TRUE(hw::ScreenSize(&sw, &sh));
    if (sw != 1024 || sh != 768) GTEST_SKIP() << "the offscreen screen is " << sw << " x " << sh;
    EXPECT_EQ(g_WindowState.width, c.wantW);
    EXPECT_EQ(g_WindowState.height, c.wantH);
    int cw = 0, ch = 0;
    ASSERT_TRUE(hw::ClientSize(window, &cw, &ch));
    EXPECT_EQ(cw, c.wantW);
    EXPECT_EQ(ch, c.wantH);
    EXPECT_EQ(g_WindowState.initialWidth, c.w);
    EXPECT_EQ(g_WindowState.initialHeight, c.h);
    Window_DestroyGameWindow();
    Window_ResetState();
  }
}

// The title bar shows a malformed caption (the display name or a script's) with U+FFFD for each
// bad sequence; the kept caption is the text as given.
TEST_F(WindowCreateTest, MalformedCaptionReachesTheTitleBarAsReplacementCharacters) {
  g_WindowGameConfig.displayName = "Kestrune \xFF";
  SDL_Window* window = Create();
  ASSERT_NE(window, nullptr) << SDL_GetError();
  EXPECT_STREQ(SDL_GetWindowTitle(window), "Kestrune \xEF\xBF\xBD");
  EXPECT_STREQ(Window_GetCaption(), "Kestrune \xFF");
  for (const testkit::MalformedUtf8Case& c : testkit::kMalformedUtf8) {
    SCOPED_TRACE(c.name);
    Window_SetCaption(c.text, false);
    EXPECT_STREQ(SDL_GetWindowTitle(window), c.crossed);
    EXPECT_STREQ(Window_GetCaption(), c.text);
  }
}

// display_mouse_set goes by the window's own focus, as its window procedure keeps it.
TEST_F(WindowCreateTest, DisplayMouseSetMovesTheCursorOnlyWhileTheWindowHasTheFocus) {
  ASSERT_NE(Create(), nullptr) << SDL_GetError();
  g_Display.window = g_WindowState.handle;
  struct Case {
    const char* name;
    bool windowFocus, moves;
    int x, y;
  } cases[] = {
      {"focus lost", false, false, 70, 80},
      {"focus", true, true, 30, 40},
      {"focus lost again", false, false, 90, 20},
      {"focus again", true, true, 50, 60},
  };
  int atX = 0, atY = 0;
  SDL_PumpEvents();
  SDL_GetMouseState(&atX, &atY);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Window_Proc(g_WindowState.handle, c.windowFocus ? hw::kMsgSetFocus : hw::kMsgKillFocus, 0, 0);
    int cx = 0, cy = 0;
    ASSERT_TRUE(hw::ClientPosition(g_WindowState.handle, &cx, &cy));
    Display_SetMousePos(cx + c.x, cy + c.y);
    SDL_PumpEvents();
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    if (c.moves) {
      atX = c.x;
      atY = c.y;
    }
    EXPECT_EQ(x, atX);
    EXPECT_EQ(y, atY);
  }
  g_Display.window = nullptr;
}

// The limits bound the user's resizing: setting one leaves the window's size as it is, however
// far outside it lies, and holds in full once the window has come inside it.
TEST_F(WindowCreateTest, SizeLimitsLeaveTheWindowsSizeAndAreHeldToASaneRange) {
  ASSERT_NE(Create(), nullptr) << SDL_GetError();
  SDL_Window* window = g_WindowState.handle;
  ASSERT_EQ(Window_GetClientWidth(), 320);
  ASSERT_EQ(Window_GetClientHeight(), 240);
  struct Case {
    const char* name;
    void (*set)(int);
    int value;
    int32_t WindowState::*field;
    int32_t stored;
  } cases[] = {
      {"min width above the width", &Window_SetMinWidth, 400, &WindowState::minWidth, 400},
      {"min width past the largest window", &Window_SetMinWidth, 100000, &WindowState::minWidth, 16384},
      {"min width at the int top", &Window_SetMinWidth, INT32_MAX, &WindowState::minWidth, 16384},
      {"min height above the height", &Window_SetMinHeight, 300, &WindowState::minHeight, 300},
      {"max width below the width", &Window_SetMaxWidth, 100, &WindowState::maxWidth, 100},
      {"max height below the height", &Window_SetMaxHeight, 100, &WindowState::maxHeight, 100},
      {"negative max height: none", &Window_SetMaxHeight, -7, &WindowState::maxHeight, 0},
      {"max width at the int bottom: none", &Window_SetMaxWidth, INT32_MIN, &WindowState::maxWidth, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.set(c.value);
    EXPECT_EQ(g_WindowState.*c.field, c.stored);
    EXPECT_EQ(Window_GetClientWidth(), 320);
    EXPECT_EQ(Window_GetClientHeight(), 240);
    {
      ConsoleCapture quiet;
      Window_DispatchMessages();
    }
    EXPECT_FALSE(g_WindowState.sizeChanged);
    EXPECT_EQ(g_WindowState.DisplayResetCountdown, 0);
    EXPECT_EQ(Window_GetClientWidth(), 320);
  }
  // Limits set straight into the state still give tracking sizes without overflow.
  g_WindowState.maxWidth = INT32_MAX;
  hw::MinMaxInfo info;
  Window_Proc(window, hw::kMsgGetMinMaxInfo, 0, reinterpret_cast<intptr_t>(&info));
  EXPECT_GE(info.maxTrackWidth, 16384);
  EXPECT_LT(info.maxTrackWidth, 16384 + 1000);
  EXPECT_GE(info.minTrackWidth, 16384);
  EXPECT_LT(info.minTrackWidth, 16384 + 1000);

  // Once the window is larger than the minimum, the minimum holds for resizing.
  Window_SetMinWidth(400);
  Window_SetMinHeight(0);
  Window_SetMaxWidth(0);
  Window_SetMaxHeight(0);
  int minW = 0, minH = 0;
  SDL_GetWindowMinimumSize(window, &minW, &minH);
  EXPECT_EQ(minW, 320) << "the minimum reaches no further than the window's width";
  SDL_SetWindowSize(window, 500, 300);
  Window_Proc(window, hw::kMsgSize, hw::kSizeRestored, hw::PackPoint(500, 300));
  SDL_GetWindowMinimumSize(window, &minW, &minH);
  EXPECT_EQ(minW, 400);
  EXPECT_EQ(Window_GetClientWidth(), 500);
  SDL_SetWindowSize(window, 200, 200);
  EXPECT_EQ(Window_GetClientWidth(), 400);
}

// A size the game gives the window lies outside the user's limits as it asks: the display resizes
// the window to it, and its buffers take that size, not the limit's.
TEST_F(WindowCreateTest, TheGamesWindowSizeIsTakenOutsideTheUsersLimits) {
  struct Case {
    const char* name;
    void (*set)(int);
    int limit;
    int w, h;
  } cases[] = {
      {"below the minimum width", &Window_SetMinWidth, 500, 400, 200},
      {"below the minimum height", &Window_SetMinHeight, 500, 200, 300},
      {"above the maximum width", &Window_SetMaxWidth, 300, 700, 260},
      {"above the maximum height", &Window_SetMaxHeight, 300, 300, 650},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_WindowGameConfig.headerFlags = kHeaderFlagSizeable;
    SDL_Window* window = Create();
    ASSERT_NE(window, nullptr) << SDL_GetError();
    g_Display.window = window;
    // The window first comes inside the limit, which then holds in full.
    c.set(c.limit);
    const int inside = c.set == &Window_SetMinWidth || c.set == &Window_SetMinHeight ? 600 : 250;
    Window_SetSize(inside, inside);
    Display_ApplyPendingWindowSize();
    ASSERT_EQ(Window_GetClientWidth(), inside);
    Window_SetSize(c.w, c.h);
    Display_ApplyPendingWindowSize();
    EXPECT_EQ(Window_GetClientWidth(), c.w);
    EXPECT_EQ(Window_GetClientHeight(), c.h);
    EXPECT_EQ(g_WindowState.requestedWidth, c.w);
    EXPECT_EQ(g_WindowState.requestedHeight, c.h);
    g_Display.window = nullptr;
    Window_DestroyGameWindow();
    Window_ResetState();
  }
}

// X may report the size of going fullscreen only after the game, a frame later, has asked to
// leave it: that size is the switch's, and taking it as the user's would bring the window back
// at the screen's size instead of the windowed one. Once the window is windowed, a size is the user's.
TEST_F(WindowCreateTest, ASizeWhileTheWindowIsStillFullscreenIsNotTheUsers) {
  g_WindowGameConfig.headerFlags = kHeaderFlagSizeable;
  SDL_Window* window = Create();
  ASSERT_NE(window, nullptr) << SDL_GetError();
  Window_SetFullscreen(true);
  ASSERT_TRUE(hw::SetFullscreenDesktop(window, true)) << SDL_GetError();
  Window_SetFullscreen(false);
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  Window_Proc(window, hw::kMsgSize, hw::kSizeRestored, hw::PackPoint(w, h));
  EXPECT_FALSE(g_WindowState.sizeChanged);
  EXPECT_EQ(g_WindowState.requestedWidth, -1);
  EXPECT_EQ(g_WindowState.DisplayResetCountdown, 1) << "the way out stays pending";

  ASSERT_TRUE(hw::SetFullscreenDesktop(window, false)) << SDL_GetError();
  Window_Proc(window, hw::kMsgSize, hw::kSizeRestored, hw::PackPoint(500, 300));
  EXPECT_TRUE(g_WindowState.sizeChanged);
  EXPECT_EQ(g_WindowState.requestedWidth, 500);
  EXPECT_EQ(g_WindowState.requestedHeight, 300);
}

// A borderless window has no caption to leave room for: the client lands where it is asked. Nor
// has a window made for fullscreen, or any on an X server without a window manager, although the
// game did not ask for a borderless one; and moving the window to its own position keeps it there.
TEST_F(WindowCreateTest, SetPositionPlacesTheClientAreaWithOrWithoutBorders) {
  for (const uint32_t flags : {0u, uint32_t{kHeaderFlagBorderless}, uint32_t{kHeaderFlagFullscreen}}) {
    SCOPED_TRACE(flags);
    g_WindowGameConfig.headerFlags = flags;
    ASSERT_NE(Create(), nullptr) << SDL_GetError();
    Window_SetPosition(100, 80);
    EXPECT_EQ(Window_GetClientX(), 100);
    EXPECT_EQ(Window_GetClientY(), 80);
    Window_SetPosition(Window_GetClientX(), Window_GetClientY());
    EXPECT_EQ(Window_GetClientX(), 100);
    EXPECT_EQ(Window_GetClientY(), 80);
    Window_DestroyGameWindow();
    Window_ResetState();
  }
}


// Positions from scripts may lie at the ends of the int range: the window's edges, its centring
// and the cursor saturate there instead of wrapping, and the window can be brought back.
TEST_F(WindowCreateTest, ExtremePositionsSaturateAndTheWindowComesBack) {
  ASSERT_NE(Create(), nullptr) << SDL_GetError();
  g_Display.window = g_WindowState.handle;
  Window_Proc(g_WindowState.handle, hw::kMsgSetFocus, 0, 0);
  for (const int at : {INT32_MIN, INT32_MAX}) {
    SCOPED_TRACE(at);
    Window_SetPosition(at, at);
    Window_Centre();
    Window_SetPosition(at, at);
    Window_SetRectangle(at, at, 320, 240);
    Display_SetMousePos(at, at);
    Window_SetMousePos(at, at);
    Window_SetPosition(100, 80);
    // SDL's offscreen driver may take a second move to leave the far end; the near end is exact.
    if (at == INT32_MIN) {
      EXPECT_EQ(Window_GetClientX(), 100);
      EXPECT_EQ(Window_GetClientY(), 80);
    }
  }
  g_Display.window = nullptr;
}

}  // namespace window_test

namespace window_test {

// With no video driver there is no screen to fit the header's size to: a size at the end of the
// int range keeps the window's outer size and corner in range (in a child, so that stopping
// video leaves the test runner's own SDL alone).
TEST_F(WindowCreateTest, WithoutVideoAHeaderSizeAtTheEndOfTheIntRangeSaturatesTheFrame) {
  const testkit::ChildResult run = testkit::RunInChild([] {
    // Started once a test that opened a window: each start is counted.
    while (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    g_WindowGameConfig.headerWidth = INT32_MAX;
    g_WindowGameConfig.headerHeight = INT32_MAX;
    ConsoleCapture quiet;
    if (!Window_CreateFromConfig() || g_WindowState.handle != nullptr) return 1;
    if (g_WindowState.width != INT32_MAX || g_WindowState.height != INT32_MAX) return 2;
    return g_WindowState.outerWidth == INT32_MAX && g_WindowState.outerHeight == INT32_MAX ? 0 : 3;
  });
  EXPECT_EQ(run.exitCode, 0) << run.output;
}

}  // namespace window_test

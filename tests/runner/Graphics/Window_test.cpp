// The window procedure, driven by injected messages, feeding the input tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/window/EventPump.h"
#include "host/window/Messages.h"
#include "runner/Graphics/Window.h"
#include "runner/Platform/PlatformStep.h"
#include "runner/Graphics/WindowGeometry.h"
#include "runner/IO/IO_Input.h"
#include "runner/Support/RunState.h"
#include "testkit/ConsoleCapture.h"

namespace hw = host::window;

namespace {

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

}  // namespace

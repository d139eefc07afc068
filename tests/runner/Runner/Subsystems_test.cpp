#include "runner/Runner/Subsystems.h"

#include <gtest/gtest.h>

#include "runner/Code/CodeSeams.h"
#include "runner/Code/Error.h"
#include "runner/Code/ErrorState.h"
#include "runner/Graphics/Window.h"
#include "runner/Graphics/WindowGeometry.h"
#include "runner/IO/Gesture.h"
#include "runner/IO/IO_Input.h"
#include "runner/Room/CRoom.h"
#include "runner/Runner/GestureDelivery.h"
#include "testkit/ConsoleCapture.h"
#include "testkit/ErrorCapture.h"

namespace {

// The wiring connects the error report to the input: a shown error drops the keys held, so a key
// that raised the error does not keep firing after the report.
TEST(SubsystemsTest, AShownErrorClearsTheInput) {
  ConsoleCapture console;
  ErrorCapture errors;
  Runner_InstallSubsystems();
  g_ErrorState.headless = true;
  IO_PostKeyDown(65, false);
  ASSERT_NE(IO_MessageSide.keyDown[65], 0);
  Error_Show("something went wrong", false);
  EXPECT_EQ(IO_MessageSide.keyDown[65], 0);
  IO_ResetAll();
  Window_ResetSeams();
  Code_ResetSeams();
}

// Gestures recognised by the input layer reach the world's instances through the wiring.
TEST(SubsystemsTest, GesturesAreDeliveredToTheWorld) {
  ConsoleCapture console;
  ErrorCapture errors;
  Runner_InstallSubsystems();
  EXPECT_EQ(Gesture_Seams().findTargets, &Gesture_FindTargets);
  EXPECT_EQ(Gesture_Seams().perform, &Gesture_PerformEvent);
  Gesture_ResetSeams();
  Window_ResetSeams();
  Code_ResetSeams();
}

// The pointer built-ins see the running room through its views. Unwired, the window mapping saw
// no room at all and mouse_x/mouse_y were the window pixel itself, so nothing in a room could
// be pointed at.
TEST(SubsystemsTest, ThePointerReachesTheRunningRoomThroughItsViews) {
  ConsoleCapture console;
  ErrorCapture errors;
  Runner_InstallSubsystems();
  WindowGeometry_Reset();
  g_WindowGameConfig = WindowGameConfig{};
  g_WindowDisplay.appW = g_WindowDisplay.dispW = g_WindowState.width = 800;
  g_WindowDisplay.appH = g_WindowDisplay.dispH = g_WindowState.height = 600;
  CRoomClass room;
  room.width = 1600;
  room.height = 1200;
  CRoomClass* const running = CurrentRoom;
  CurrentRoom = &room;
  IO_StepSide.mouseWindowX[0] = 400;
  IO_StepSide.mouseWindowY[0] = 300;
  struct Case {
    bool viewsEnabled;
    int x, y;
  } cases[] = {
      {true, 300, 350},   // through view 0: (100, 200) + half of 400 x 300
      {false, 800, 600},  // no views: the room spread over the window
  };
  for (const Case& c : cases) {
    room.viewsEnabled = c.viewsEnabled;
    room.views[0].visible = true;
    Window_SetPortRecord(0, 0, 0, 800, 600, 100, 200, 400, 300, 0.0f, -1, -1);
    int x = 0, y = 0;
    Window_GetMouseRoomPos(0, &x, &y);
    EXPECT_EQ(x, c.x) << c.viewsEnabled;
    EXPECT_EQ(y, c.y) << c.viewsEnabled;
  }
  CurrentRoom = running;
  Window_ResetSeams();
  WindowGeometry_Reset();
  Window_ResetState();
  IO_ResetAll();
  Code_ResetSeams();
}

}  // namespace

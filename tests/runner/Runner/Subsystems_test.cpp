#include "runner/Runner/Subsystems.h"

#include <gtest/gtest.h>

#include "runner/Code/CodeSeams.h"
#include "runner/Code/Error.h"
#include "runner/Code/ErrorState.h"
#include "runner/IO/Gesture.h"
#include "runner/IO/IO_Input.h"
#include "runner/Graphics/Window.h"
#include "runner/Graphics/WindowGeometry.h"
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

// The window sees the running room: the pointer's window position reaches mouse_x and mouse_y
// as a room position through the room's view (not as window pixels).
TEST(SubsystemsTest, ThePointerMapsIntoTheRunningRoom) {
  ConsoleCapture console;
  ErrorCapture errors;
  Runner_InstallSubsystems();
  CRoomClass room;
  room.width = 480;
  room.height = 270;
  room.viewsEnabled = true;
  room.views[0].visible = true;
  CurrentRoom = &room;
  ASSERT_NE(Window_CurrentRoom(), nullptr);
  EXPECT_EQ(Window_CurrentRoom()->width, 480);
  EXPECT_TRUE(Window_CurrentRoom()->views[0].visible);
  EXPECT_EQ(Window_CurrentRoom()->views[0].surfaceId, -1);
  // A 1280 x 720 window and application surface showing the view's 480 x 270 room pixels.
  g_WindowDisplay.appW = 1280;
  g_WindowDisplay.appH = 720;
  g_WindowDisplay.dispW = g_WindowState.width = 1280;
  g_WindowDisplay.dispH = g_WindowState.height = 720;
  Window_SetPortRecord(0, 0, 0, 1280, 720, 0, 0, 480, 270, 0.0f, -1, -1);
  IO_StepSide.mouseWindowX[0] = 640;
  IO_StepSide.mouseWindowY[0] = 360;
  int x = 0, y = 0;
  Window_GetMouseRoomPos(0, &x, &y);
  EXPECT_EQ(x, 240);
  EXPECT_EQ(y, 135);
  CurrentRoom = nullptr;
  EXPECT_EQ(Window_CurrentRoom(), nullptr);
  Window_ResetSeams();
  WindowGeometry_Reset();
  Window_ResetState();
  IO_ResetAll();
  Gesture_ResetSeams();
  Code_ResetSeams();
}

}  // namespace

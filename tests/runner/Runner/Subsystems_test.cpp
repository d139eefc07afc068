#include "runner/Runner/Subsystems.h"

#include <gtest/gtest.h>

#include "runner/Code/CodeSeams.h"
#include "runner/Code/Error.h"
#include "runner/Code/ErrorState.h"
#include "runner/IO/Gesture.h"
#include "runner/Graphics/Window.h"
#include "runner/Graphics/WindowGeometry.h"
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

// The window's pointer mapping sees the running room (its size and which views draw onto the
// application surface), so mouse_x and mouse_y are room positions and not window positions.
TEST(SubsystemsTest, ThePointerMappingSeesTheRunningRoom) {
  ConsoleCapture console;
  ErrorCapture errors;
  Runner_InstallSubsystems();
  CRoomClass* const kept = CurrentRoom;
  CurrentRoom = nullptr;
  EXPECT_EQ(Window_Seams().currentRoom(), nullptr);

  CRoomClass room;
  room.width = 480;
  room.height = 270;
  room.viewsEnabled = true;
  room.views[0].visible = true;
  room.views[1].visible = true;
  room.views[1].surface = 5;
  CurrentRoom = &room;
  const WindowRoomInfo* info = Window_Seams().currentRoom();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->width, 480);
  EXPECT_EQ(info->height, 270);
  EXPECT_TRUE(info->views[0].visible);
  EXPECT_EQ(info->views[0].surfaceId, -1);
  EXPECT_TRUE(info->views[1].visible);
  EXPECT_EQ(info->views[1].surfaceId, 5);
  EXPECT_FALSE(info->views[2].visible);
  // Views switched off for the room: none counts.
  room.viewsEnabled = false;
  EXPECT_FALSE(Window_Seams().currentRoom()->views[0].visible);

  CurrentRoom = kept;
  Window_ResetSeams();
  Gesture_ResetSeams();
  Code_ResetSeams();
}

}  // namespace

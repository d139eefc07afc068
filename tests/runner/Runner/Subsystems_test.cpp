#include "runner/Runner/Subsystems.h"

#include <gtest/gtest.h>

#include "runner/Code/CodeSeams.h"
#include "runner/Code/Error.h"
#include "runner/Code/ErrorState.h"
#include "runner/IO/Gesture.h"
#include "runner/IO/IO_Input.h"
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
  Code_ResetSeams();
}

}  // namespace

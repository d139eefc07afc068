#pragma once
// The gamepad layer brought up with the built-in controller mappings, as the runner starts it, and
// taken down again so the next test starts with no pads, default seams and no mappings.
#include <gtest/gtest.h>

#include "runner/IO/Gamepad.h"
#include "runner/IO/GamepadMapping.h"
#include "runner/IO/Gamepad_Backends.h"
#include "runner/IO/Gamepad_Class.h"
#include "testkit/ConsoleCapture.h"

inline void GamepadSession_Start() {
  ConsoleCapture quiet;
  GamepadMapping_ClearList();
  GamepadMapping_ParseText(GamepadMapping_BuiltinText(), GamepadMapping_BuiltinTextLength());
  ASSERT_TRUE(XInput_Load());
  Gamepad_CreatePads();
  Gamepad_Init();
}

inline void GamepadSession_Stop() {
  ConsoleCapture quiet;
  Gamepad_ShutdownAll();
  Gamepad_ResetSeams();
  GamepadMapping_ClearList();
}

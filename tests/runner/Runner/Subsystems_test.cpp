#include "runner/Runner/Subsystems.h"

#include <gtest/gtest.h>

#include <string>

#include "runner/Code/CodeSeams.h"
#include "runner/Code/Error.h"
#include "runner/Code/ErrorState.h"
#include "runner/Code/VM.h"
#include "runner/Code/VMLevel.h"
#include "runner/Debug/Debugger.h"
#include "runner/Font/Font.h"
#include "runner/Graphics/DrawColour.h"
#include "runner/Graphics/Window.h"
#include "runner/Graphics/WindowGeometry.h"
#include "runner/Graphics_API/DebugOverlay.h"
#include "runner/Graphics_API/Display.h"
#include "runner/Graphics_API/RenderState.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/IO/Gesture.h"
#include "runner/IO/IO_Input.h"
#include "runner/Room/CRoom.h"
#include "runner/Run/RunSeams.h"
#include "runner/Run/Run_Requests.h"
#include "runner/Runner/GestureDelivery.h"
#include "runner/Support/OptionsRecord.h"
#include "runner/Support/RunState.h"
#include "testkit/ConsoleCapture.h"
#include "testkit/ErrorCapture.h"

namespace subsystems_test {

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
  Run_ResetSeams();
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
  Run_ResetSeams();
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
  Run_ResetSeams();
  Code_ResetSeams();
}

// Game start takes the cursor, the draw colour and the texture interpolation from the options and
// the display; the game end puts the cursor, text drawing and render state back for a restart.
class SubsystemsStartOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Runner_InstallSubsystems();
    savedOptions_ = g_Options;
    savedDisplayFlags_ = g_Display.displayFlags;
    g_WindowGameConfig = WindowGameConfig{};
    RenderState_InitDefaults();
    GR_Text_ResetDefaults();
  }
  void TearDown() override {
    g_Options = savedOptions_;
    g_Display.displayFlags = savedDisplayFlags_;
    RenderState_InitDefaults();
    GR_Text_ResetDefaults();
    Window_ResetState();
    Window_ResetSeams();
    Run_ResetSeams();
    Code_ResetSeams();
    RunRequests_Reset();
  }
  ConsoleCapture console_;
  ErrorCapture errors_;
  OptionsRecord savedOptions_;
  int32_t savedDisplayFlags_ = 0;
};

TEST_F(SubsystemsStartOptionsTest, GameStartTakesTheCursorAndInterpolation) {
  struct Case {
    bool showCursor;
    int32_t displayFlags;
    int cursor;
    bool interpolate;
  } cases[] = {
      {true, kDisplayFlagInterpolate, 0, true},
      {false, 0, -1, false},
      {true, kDisplayFlagVsync, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.showCursor);
    Window_SetCursor(-3);
    GR_SetTextureInterpolationAll(!c.interpolate);
    g_Options.bits = c.showCursor ? g_Options.bits | kOption_ShowCursor : g_Options.bits & ~uint32_t{kOption_ShowCursor};
    g_Display.displayFlags = c.displayFlags;
    Run_Seams().applyStartOptions();
    EXPECT_EQ(Window_GetCursor(), c.cursor);
    EXPECT_EQ(GR_GetTextureInterpolation(), c.interpolate);
    EXPECT_EQ(SamplerState_Get(7, kSS_MagFilter), c.interpolate ? 1u : 0u) << "every stage";
  }
}

TEST_F(SubsystemsStartOptionsTest, GameStartTakesTheOptionsDrawColour) {
  GR_SetDrawAlpha(0.5f);
  GR_SetDrawColour(0x00ff00);
  g_Options.drawColour = 0x123456;
  Run_Seams().applyStartDrawColour();
  EXPECT_EQ(GR_GetDrawColour(), 0x7f123456u) << "the alpha stays";
  g_Options.drawColour = 0;  // none given: black
  Run_Seams().applyStartDrawColour();
  EXPECT_EQ(GR_GetDrawColour() & 0xffffffu, 0u);
}

TEST_F(SubsystemsStartOptionsTest, GameEndRestoresTheDefaults) {
  Window_SetCursor(-3);
  GR_Text_SetFont(4);
  GR_Text_SetHAlign(1);
  GR_Text_SetVAlign(2);
  GR_SetDrawColour(0x123456);
  GR_SetDrawAlpha(0.25f);
  GR_SetBlendMode(1);
  GR_SetCulling(true);
  GR_SetTextureRepeatAll(true);
  RenderState_Push();
  Run_Seams().restoreDefaults();
  EXPECT_EQ(Window_GetCursor(), 0);
  EXPECT_EQ(GR_Text_GetFont(), -1);
  EXPECT_EQ(GR_Text_GetHAlign(), 0);
  EXPECT_EQ(GR_Text_GetVAlign(), 0);
  EXPECT_EQ(GR_GetDrawColour(), 0xff000000u);
  EXPECT_EQ(RenderState_Get(kRS_SrcBlend), 5u);
  EXPECT_EQ(RenderState_Get(kRS_DestBlend), 6u);
  EXPECT_EQ(RenderState_Get(kRS_CullMode), 0u);
  EXPECT_FALSE(GR_GetTextureRepeat());
  EXPECT_EQ(g_RenderState.stackCount, 0);
}

// Alt+F4 in a game that a game change started ends it as game_end does.
TEST_F(SubsystemsStartOptionsTest, TheWindowEndsTheGameAsGameEndDoes) {
  RunRequests_Reset();
  GameExitCode = 3;
  Window_Seams().gameEnd();
  EXPECT_EQ(NewRoomRequest, ROOM_REQUEST_END_GAME);
  EXPECT_EQ(GameExitCode, 3) << "no exit code given";
}

// The overlay's header asks the debugger link whether a debugger is connected: one glyph more,
// the "*", while one is.
TEST(SubsystemsTest, TheOverlayHeaderMarksAConnectedDebugger) {
  ConsoleCapture console;
  Runner_InstallSubsystems();
  static uint8_t glyphs[256][4] = {};
  DebugOverlay_SetFont(nullptr, glyphs);
  int quads[2] = {};
  for (const bool connected : {false, true}) {
    Debug_SetConnected(connected);
    FlushVertexBatch();
    DebugOverlay_DrawHeader();
    quads[connected ? 1 : 0] = g_VertexBatch.count / 6;
    FlushVertexBatch();
  }
  Debug_SetConnected(false);
  DebugOverlay_ResetState();
  EXPECT_EQ(quads[1], quads[0] + 1);
}

// "VM Init" turns the interpreter's trace on for "-trace" (or the options file's "Trace") and
// for "-vmtrace".
TEST(SubsystemsTest, VmInitTakesTheTraceSwitches) {
  struct Case {
    bool trace, vmTrace, on;
  } cases[] = {{false, false, false}, {true, false, true}, {false, true, true}, {true, true, true}};
  const CommandLineOptions saved = g_CommandLine;
  RunnerSteps steps = Runner_Phase(RunnerPhase::kStartUp);
  const RunnerStep* vmInit = nullptr;
  for (size_t i = 0; i < steps.count; ++i) {
    if (std::string(steps.rows[i].name) == "VMInit") vmInit = &steps.rows[i];
  }
  ASSERT_NE(vmInit, nullptr);
  for (const Case& c : cases) {
    g_CommandLine.traceExecution = c.trace;
    g_CommandLine.vmTrace = c.vmTrace;
    EXPECT_TRUE(vmInit->run());
    EXPECT_EQ(g_VMTrace, c.on) << c.trace << c.vmTrace;
  }
  g_CommandLine = saved;
  VM_SetTrace(false);
}

}  // namespace subsystems_test

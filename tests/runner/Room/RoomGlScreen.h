#pragma once
// The room world drawn on the GL back end: an offscreen screen of one size, the application
// surface off; what the draw changed is put back at the end.
#include <gtest/gtest.h>

#include <string>

#include "runner/Graphics/Camera.h"
#include "runner/Graphics/D3D.h"
#include "runner/Graphics/GuiDisplay.h"
#include "tests/runner/Graphics_API/GlDrawingScreen.h"
#include "tests/runner/Room/RoomWorld.h"

class RoomGlScreenTest : public RoomWorldTest {
 protected:
  // First in a SetUp: skips the test when no GL screen can be had (IsSkipped() then holds).
  void OpenScreen(int size) {
    std::string why;
    if (!screen_.Open(size, &why)) GTEST_SKIP() << why;
    savedAppSurface_ = g_AppSurface.enabled;
    g_AppSurface.enabled = false;
  }
  void TearDown() override {
    if (screen_.IsOpen()) {
      Camera_RoomEnd(room);
      Camera_Init();
      GR_SetDrawDepth(0.0f);
      g_AppSurface.enabled = savedAppSurface_;
      screen_.Close();
    }
    RoomWorldTest::TearDown();
  }

  disptest::GlDrawingScreen screen_;
  bool savedAppSurface_ = true;
};

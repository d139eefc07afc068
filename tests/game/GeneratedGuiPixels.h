#pragma once
// A fixture for drawing the generated game's GUI for real on the GL back end (SDL's offscreen
// driver) into a small surface, read back by pixel. Skipped where this machine cannot make a GL
// window.
#include <gtest/gtest.h>

#include <string>

#include "game/data/GeneratedGame.h"
#include "testkit/GameHarness.h"
#include "testkit/ScratchDir.h"
#include "testkit/StartUpGlobals.h"
#include "tests/runner/Graphics_API/GlShapeScreen.h"

namespace xyl::test {

class GeneratedGuiPixelsTest : public GameTest {
 protected:
  // Small enough for a quick read-back, wide enough for the HUD's slot row.
  static constexpr int kGuiW = 480, kGuiH = 270;

  // Opens the screen and starts the generated game, in `room` after its first step when given,
  // with a kGuiW x kGuiH GUI and `picture` to draw it into.
  void StartOnScreen(int room = -1) {
    std::string why;
    if (!screen_.Open(kGuiW, &why)) GTEST_SKIP() << why;
    ASSERT_NO_FATAL_FAILURE(LoadGeneratedGame(game, scratch.File("data.win")));
    game.Start();
    SetStartUpGlobals(game);
    if (room >= 0) {
      game.Call("room_goto", {room});
      game.Step();
    }
    game.SetGlobal("gui_width", kGuiW);
    game.SetGlobal("gui_height", kGuiH);
    picture = game.Call("surface_create", {kGuiW, kGuiH});
  }
  void TearDown() override { screen_.Close(); }

  testkit::ScratchDir scratch{"generated_gui_pixels"};
  disptest::GlShapeScreen screen_;
  Value picture;
};

}  // namespace xyl::test

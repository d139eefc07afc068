// The tip box's continue prompt in gamepad mode, drawn for real on the GL back end with the data
// file's own pad button sprite.
#include <gtest/gtest.h>

#include "game/GamePixels.h"
#include "game/GeneratedGuiPixels.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"

namespace xyl::test {
namespace tip_box_generated_pixels_test {

class TipBoxGeneratedPixelsTest : public GeneratedGuiPixelsTest {
 protected:
  void SetUp() override {
    StartOnScreen();
    if (IsSkipped() || HasFatalFailure()) return;
    // The box composites its surface AppWidth + 1 wide: one to one here.
    game.SetGlobal("AppWidth", kGuiW - 1);
    game.SetGlobal("AppHeight", kGuiH);
  }
};

// A complete line that may be confirmed, in gamepad mode: the button stands whole left of the
// bobbing triangle (which starts 55 pixels right of the centre), its middle 37 pixels right of
// the centre and 42 above the bottom edge.
TEST_F(TipBoxGeneratedPixelsTest, ThePadButtonStandsWholeLeftOfTheTriangle) {
  CInstance* box = game.Create("obj_dialogue_tip");
  game.Set(box, "flag_active", 0);
  game.Set(box, "message_length", 0);
  game.Set(box, "allow_continue", 1);
  game.SetGlobal("controller", 1);
  game.Call("surface_set_target", {picture});
  game.Call("draw_clear_alpha", {0, 1});
  game.RunEvent(box, EVENT_DRAW, 64);
  game.Call("surface_reset_target");
  ASSERT_EQ(game.LastError(), "");
  const int triangle_left = kGuiW / 2 + 55;
  const LitBox button = LitIn(game, picture, kGuiW / 2, kGuiH - 80, triangle_left - 1, kGuiH - 1);
  EXPECT_EQ(button.right - button.left + 1, 24) << "one 24-pixel button";
  EXPECT_EQ(button.bottom - button.top + 1, 24);
  EXPECT_NEAR((button.left + button.right + 1) / 2.0, kGuiW / 2 + 37, 1);
  EXPECT_NEAR((button.top + button.bottom + 1) / 2.0, kGuiH - 42, 1);
  const LitBox triangle = LitIn(game, picture, triangle_left, kGuiH - 80, kGuiW - 1, kGuiH - 1);
  EXPECT_LE(triangle.left, triangle_left + 1) << "the triangle, clear of the button";
  EXPECT_GE(triangle.right, triangle_left + 18);
  EXPECT_LE(triangle.right, triangle_left + 20);
}

}  // namespace tip_box_generated_pixels_test
}  // namespace xyl::test

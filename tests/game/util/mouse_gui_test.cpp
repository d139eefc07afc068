// The cursor record, the room to GUI conversion and the cursor drawing, with the window and the
// view's camera as stand-ins.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "game/util/UtilGame.h"

namespace xyl::test {
namespace {

using ::testing::DoubleNear;
using ::testing::ElementsAre;

class MouseGuiTest : public UtilGameTest {
 protected:
  void SetUp() override {
    game.StandIn("window_get_width", [this](const std::vector<Value>&) { return Value(window_w); });
    game.StandIn("window_get_height", [this](const std::vector<Value>&) { return Value(window_h); });
    game.StandIn("view_get_camera", [](const std::vector<Value>&) { return Value(0); });
    game.StandIn("camera_get_view_x", [this](const std::vector<Value>&) { return Value(view[0]); });
    game.StandIn("camera_get_view_y", [this](const std::vector<Value>&) { return Value(view[1]); });
    game.StandIn("camera_get_view_width", [this](const std::vector<Value>&) { return Value(view[2]); });
    game.StandIn("camera_get_view_height", [this](const std::vector<Value>&) { return Value(view[3]); });
    for (const char* name : {"window_mouse_set", "draw_sprite_ext", "draw_set_alpha"}) game.StandIn(name);
    // obj_pause_menu has obj_menu_parent as its parent, so the menu test works with an instance of
    // the child and creates none of the parent.
    LoadGame({{"obj_menu_parent"}, {"obj_pause_menu", "obj_menu_parent"}});
    game.SetGlobal("Gui_Scale_W", 1);
    game.SetGlobal("Gui_Scale_H", 1);
    // The same size as the default view and with both scales at 1, so one GUI pixel is one room
    // unit until a test changes a value.
    game.SetGlobal("AppWidth", 1920);
    game.SetGlobal("AppHeight", 1080);
  }
  double window_w = 1280, window_h = 720;
  double view[4] = {100, 50, 1920, 1080};
};

TEST_F(MouseGuiTest, MouseSetClampsToTheWindowAndFindsTheRoomPosition) {
  Run("mouse_set", {-5, 20000});
  EXPECT_EQ(game.Global("Mouse_X").real(), 0);
  // The upper bound is the window height itself, 720 and not 719.
  EXPECT_EQ(game.Global("Mouse_Y").real(), 720);
  window_w = 1920;
  window_h = 1080;
  Run("mouse_set", {960, 540});
  EXPECT_EQ(game.Global("Mouse_X_World").real(), 1060);
  EXPECT_EQ(game.Global("Mouse_Y_World").real(), 590);
  // A view half the reference size halves the offset; the GUI scales multiply it.
  view[2] = 960;
  view[3] = 540;
  game.SetGlobal("Gui_Scale_W", 2);
  // x is 100 + 100 * 960 / 1920 * 2 = 200, y is 50 + 100 * 540 / 1080 * 1 = 100.
  Run("mouse_set", {100, 100});
  EXPECT_EQ(game.Global("Mouse_X_World").real(), 200);
  EXPECT_EQ(game.Global("Mouse_Y_World").real(), 100);
  EXPECT_TRUE(game.Calls("window_mouse_set").empty());
}

// The same input as in the clamping test, here stored as it is and passed on to window_mouse_set.
TEST_F(MouseGuiTest, MouseSetRealKeepsItsValuesAndMovesTheSystemCursor) {
  Run("mouse_set_real", {-5, 20000});
  EXPECT_EQ(game.Global("Mouse_X").real(), -5);
  EXPECT_EQ(game.Global("Mouse_Y").real(), 20000);
  EXPECT_THAT(Numbers("window_mouse_set"), ElementsAre(ElementsAre(-5, 20000)));
  EXPECT_EQ(Run("mouse_device_x_console").real(), -5);
  EXPECT_EQ(Run("mouse_device_y_console").real(), 20000);
  EXPECT_EQ(Run("mouse_input_bypass").real(), 0);
}

TEST_F(MouseGuiTest, RoomPositionsMapAroundTheSurfaceCentre) {
  Value gui = Run("display_convert_world_to_gui", {100 + 960, 50 + 540});
  EXPECT_EQ(gui.at(0).real(), 960);
  EXPECT_EQ(gui.at(1).real(), 540);
  view[0] = 0;
  view[1] = 0;
  view[2] = 960;
  // The view's centre maps to (960, 540), and an offset of 100 becomes 200 because 1920 / 960 = 2.
  // The height of 100 shows that the width alone sets the scale of both axes: a vertical scale of
  // 1080 / 100 would give y = 1620 instead of 740.
  for (double height : {540.0, 100.0}) {
    view[3] = height;
    gui = Run("display_convert_world_to_gui", {480 + 100, height / 2 + 100});
    // Up to the single precision of the direction functions.
    EXPECT_THAT(gui.at(0).real(), DoubleNear(1160, 1e-3));
    EXPECT_THAT(gui.at(1).real(), DoubleNear(740, 1e-3));
  }
}

TEST_F(MouseGuiTest, TheCursorIsDrawnOnlyWhileNoMenuIsActive) {
  game.SetGlobal("Mouse_Sprite_Previous", 12);
  game.SetGlobal("Mouse_X", 30);
  game.SetGlobal("Mouse_Y", 40);
  Run("draw_mouse_console");  // no menu at all
  CInstance* menu = game.Create("obj_pause_menu");
  game.Set(menu, "active", 0);
  Run("draw_mouse_console");
  game.Set(menu, "active", 1);
  Run("draw_mouse_console");
  EXPECT_THAT(Numbers("draw_sprite_ext"), ElementsAre(ElementsAre(12, 0, 30, 40, 1, 1, 0, 16777215, 1),
                                                      ElementsAre(12, 0, 30, 40, 1, 1, 0, 16777215, 1)));
  // One alpha call for each cursor drawn, two over the three runs.
  EXPECT_EQ(game.Calls("draw_set_alpha").size(), 2u);
}

}  // namespace
}  // namespace xyl::test

// Both controls screens under the pointer: how far it must move to take the screen back from the
// keys and pad, and where the window's black bars put the cells' hit boxes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/menus/ControlsGame.h"
#include "runner/IO/IO_Input.h"
#include "runner/Object/CInstance.h"

namespace xyl::test {
namespace controls_pointer_test {

class ControlsPointerTest : public ControlsGameTest {
 protected:
  void SetUp() override {
    LoadControls();
    EmptyKeyNameTable();
  }
  CInstance* Screen(const char* object) {
    game.Create("obj_settings_menu", 0, 0, "controllers");
    CInstance* menu = game.Create(object, 0, 0, "controllers");
    Focus(menu);
    Frame(10);
    return menu;
  }
};

// From a resting pointer in keys-and-pad mode, one move between two frames. The controller screen
// wakes past 5 GUI pixels on either axis, never in gamepad mode; the keyboard screen wakes at any
// move and takes the game out of gamepad mode with it.
TEST_F(ControlsPointerTest, ThePointerWakesOnlyPastFivePixelsAndNeverInGamepadMode) {
  struct Case {
    const char* what;
    double dx;
    double dy;
    int controller;
    double con;  // the controller screen's mouse_active after the move
    double kbm;  // the keyboard screen's
    int kbm_controller;  // the gamepad flag after the keyboard screen's frame
  };
  const Case cases[] = {
      {"still", 0, 0, 0, 0, 0, 0},
      {"a hair", 0.000005, 0, 1, 0, 0, 1},
      {"5 right", 5, 0, 0, 0, 1, 0},
      {"5 and 5", 5, -5, 0, 0, 1, 0},
      {"5.01 right", 5.01, 0, 0, 1, 1, 0},
      {"6 down", 0, 6, 0, 1, 1, 0},
      {"6 up", 0, -6, 0, 1, 1, 0},
      {"6 in gamepad mode", 6, 6, 1, 0, 1, 0},
      {"still in gamepad mode", 0, 0, 1, 0, 0, 1},
  };
  for (const char* object : {"obj_controls_menu_con", "obj_controls_menu_kbm"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(object) + ": " + c.what);
      Fresh();
      CInstance* menu = Screen(object);
      PointAt(400, 300);
      Frame();
      game.SetGlobal("controller", c.controller);
      game.Set(menu, "mouse_active", 0);
      PointAt(400 + c.dx, 300 + c.dy);
      Frame();
      const bool con = std::string(object) == "obj_controls_menu_con";
      EXPECT_EQ(Var(menu, "mouse_active"), con ? c.con : c.kbm);
      EXPECT_EQ(game.Global("controller").real(), con ? c.controller : c.kbm_controller);
      EXPECT_EQ(Var(menu, "guix_prev"), 400 + c.dx);
      EXPECT_EQ(Var(menu, "guiy_prev"), 300 + c.dy);
    }
  }
}

// With black bars the hit box of a cell lies Blackbar_Offset pixels right of the drawn box: a
// click on the drawn box's left part picks nothing, one just past its right edge picks the cell.
TEST_F(ControlsPointerTest, BlackBarsMoveTheCellsHitBoxesRight) {
  struct Case {
    const char* object;
    double left;   // the drawn box of the first cell, in GUI pixels
    double right;
    const char* name;
  };
  // "|" is 10 wide and 20 high, "Ability 1" 90 wide: the controller cell reaches 32 past the bar's
  // middle, the keyboard cap of "W" one line height.
  const Case cases[] = {
      {"obj_controls_menu_con", 1920 * 0.392857142857143 - 45, 1920 * 0.392857142857143 - 45 + 37, "L TRIG"},
      {"obj_controls_menu_kbm", 1920 * 0.285714285714286 - 45, 1920 * 0.285714285714286 - 45 + 20, "W"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.object);
    Fresh();
    game.SetGlobal("Blackbar_Offset", 40);
    CInstance* menu = Screen(c.object);
    game.Set(menu, "mouse_active", 1);
    Click(c.left + 2, kRowsY);  // on the drawn box, left of the hit box
    EXPECT_EQ(Cell(menu, "key_grid", 0, 0), c.name);
    Click(c.right + 38, kRowsY);  // past the drawn box, inside the hit box
    EXPECT_EQ(Cell(menu, "key_grid", 0, 0), "");
    EXPECT_EQ(Str(menu, "last_pressed_coord"), "00");
    game.SetGlobal("Blackbar_Offset", 0);
  }
}

}  // namespace controls_pointer_test
}  // namespace xyl::test

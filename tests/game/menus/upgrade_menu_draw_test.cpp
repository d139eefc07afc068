// The upgrade screen's frame and focus moves: the surface at the GUI size, the pointer taking over
// after a move of more than 5 pixels, the fonts by display size, the panel with the title and the
// help text at the creation size, the composite one pixel wider than the application surface, and
// the focus cell moved by the stick and the keys in gamepad mode.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/menus/UpgradeMenuGame.h"
#include "runner/IO/IO_Input.h"

namespace xyl::test {
namespace {

using ::testing::DoubleNear;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class UpgradeFrameTest : public UpgradeMenuGameTest {};

TEST_F(UpgradeFrameTest, TheWorkedFrameOfA1280By720Gui) {
  OpenFor(54, {1});
  DrawMenu();
  const double surface = Var(menu, "menu_surface");
  EXPECT_THAT(Numbers("surface_create"), ElementsAre(ElementsAre(1280, 720)));
  EXPECT_THAT(Now("draw_clear_alpha"), ElementsAre(ElementsAre(0, 0)));
  const auto panel = Drawn("draw_rectangle")[0];
  EXPECT_THAT(Now("draw_rectangle")[0], ElementsAre(0, 0, 1280, 720, 0));
  EXPECT_EQ(panel.colour, 0);
  EXPECT_EQ(panel.target, surface);
  const auto title = Drawn("draw_text_transformed");
  ASSERT_EQ(title.size(), 1u);
  EXPECT_THAT(Now("draw_text_transformed")[0], ElementsAre(640, 39, testing::IsNan(), 1, 1, 0));
  EXPECT_EQ(std::string(title[0].arguments[2].text()), "UPGRADES");
  EXPECT_EQ(title[0].font, 34);
  EXPECT_EQ(title[0].colour, kUpgradeOrange);
  const auto help = Drawn("draw_text_ext")[0];
  EXPECT_EQ(help.arguments[0].real(), 282);
  EXPECT_EQ(help.arguments[1].real(), 120);
  EXPECT_EQ(std::string(help.arguments[2].text()).substr(0, 8), "Upgrades");
  EXPECT_EQ(help.arguments[3].real(), 20);
  EXPECT_THAT(help.arguments[4].real(), DoubleNear(1280.0 / 7 * 4, 1e-9));
  EXPECT_EQ(help.colour, kLight);
  // The composite: the whole surface at the GUI origin, AppWidth + 1 by AppHeight, untinted.
  const auto shown = Drawn("draw_surface_stretched_ext");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_THAT(Now("draw_surface_stretched_ext")[0], ElementsAre(surface, 0, 0, 1921, 1080, 16777215, 1));
  EXPECT_EQ(shown[0].target, -1);
}

TEST_F(UpgradeFrameTest, TheTitleHangsJustBelowAThirdOfARow) {
  for (const auto& [height, y] : std::vector<std::pair<double, double>>{{1080, 59}, {720, 39}, {768, 42}, {900, 49}}) {
    SCOPED_TRACE(height);
    if (!loaded) Load();
    game.SetGlobal("gui_height", height);
    Open();
    DrawMenu();
    EXPECT_EQ(Now("draw_text_transformed")[0][1], y);
  }
}

TEST_F(UpgradeFrameTest, AGrownGuiGrowsTheSurfaceButNotThePanel) {
  OpenFor(54);
  DrawMenu();
  game.SetGlobal("gui_width", 1920);
  game.SetGlobal("gui_height", 1080);
  DrawMenu();
  EXPECT_THAT(Numbers("surface_create"), ElementsAre(ElementsAre(1280, 720), ElementsAre(1920, 1080)));
  EXPECT_THAT(Now("draw_rectangle")[0], ElementsAre(0, 0, 1280, 720, 0));
  EXPECT_EQ(Now("draw_text_transformed")[0][0], 640);
}

TEST_F(UpgradeFrameTest, ASurfaceOfTheOldSizeIsFreedAndALostOneIsMadeAgain) {
  OpenFor(54);
  DrawMenu();
  const double first = Var(menu, "menu_surface");
  DrawMenu();
  EXPECT_EQ(Var(menu, "menu_surface"), first);  // kept while it exists at the GUI size
  game.SetGlobal("gui_width", 1920);
  game.SetGlobal("gui_height", 1080);
  DrawMenu();
  const double resized = Var(menu, "menu_surface");
  EXPECT_FALSE(Live(static_cast<int>(first)));
  game.Call("surface_free", {resized});  // the graphics layer lost it
  DrawMenu();
  const double again = Var(menu, "menu_surface");
  EXPECT_TRUE(Live(static_cast<int>(again)));
  EXPECT_THAT(Numbers("surface_create").back(), ElementsAre(1920, 1080));
  EXPECT_THAT(Now("draw_clear_alpha"), ElementsAre(ElementsAre(0, 0)));
  EXPECT_THAT(Now("draw_surface_stretched_ext")[0], ElementsAre(again, 0, 0, 1921, 1080, 16777215, 1));
  EXPECT_TRUE(surfaces->targets.empty());
}

TEST_F(UpgradeFrameTest, FontsByDisplaySize) {
  struct Case {
    double width, height, text, label;
  };
  const Case cases[] = {{2560, 1440, 20, 20}, {2560, 1600, 16, 18}, {1920, 1080, 16, 18}, {1366, 768, 16, 18},
                        {1600, 900, 16, 18},  {1367, 768, 16, 16},  {1440, 900, 16, 16},  {1599, 900, 16, 16}};
  OpenFor(54);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    draw->displayWidth = c.width;
    display_height = c.height;
    DrawMenu();
    EXPECT_EQ(Drawn("draw_text_ext")[0].font, c.text);       // the help text
    EXPECT_EQ(Drawn("draw_text")[0].font, c.label);           // the points line
  }
}

TEST_F(UpgradeFrameTest, ThePointerTakesOverAfterAMoveOfMoreThan5PixelsOutsideGamepadMode) {
  struct Case {
    double controller, mouse_active, x, y, after;
  };
  const Case cases[] = {{0, 0, 105, 100, 0}, {0, 0, 100, 95, 0}, {0, 0, 106, 100, 1}, {0, 0, 100, 105.5, 1},
                        {0, 0, 104, 104, 0}, {1, 0, 150, 150, 0}, {1, 1, 100, 100, 0}, {0, 1, 100, 100, 1},
                        // Within the runtime's tolerance of 5 is not more than 5; just beyond it is.
                        {0, 0, 105.000005, 100, 0}, {0, 0, 100, 94.999995, 0}, {0, 0, 105.00002, 100, 1},
                        {0, 0, 100, 94.99998, 1}};
  OpenFor(54);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.controller << " " << c.mouse_active << " " << c.x << "," << c.y);
    game.SetGlobal("controller", c.controller);
    game.Set(menu, "mouse_active", c.mouse_active);
    game.Set(menu, "guix_prev", 100);
    game.Set(menu, "guiy_prev", 100);
    PointAt(c.x, c.y);
    DrawMenu();
    EXPECT_EQ(Var(menu, "mouse_active"), c.after);
    EXPECT_EQ(Var(menu, "guix_prev"), c.x);
    EXPECT_DOUBLE_EQ(Var(menu, "guiy_prev"), c.y);
  }
}

// The room position of the pointer is taken as a fraction of view 0's camera, scaled to the GUI,
// and view 0's port is added to it, and across the application surface's place in the window (the
// GUI layer starts at the surface's top, so its height there is no part of the pointer's).
TEST_F(UpgradeFrameTest, ThePointerIsTheCamerasFractionScaledToTheGuiPlusBothOffsets) {
  struct Case {
    const char* what;
    double view_x, view_y, view_width, view_height;
    double app_x, app_y, port_x, port_y;
    double gui_x, gui_y;
  };
  // The room pointer stands at (320, 180).
  const Case cases[] = {
      {"a 640 by 360 camera at the origin", 0, 0, 640, 360, 0, 0, 0, 0, 960, 540},
      {"the surface 100 pixels in", 0, 0, 640, 360, 100, 40, 0, 0, 1060, 540},
      {"the camera moved right and down", 160, 90, 640, 360, 0, 0, 0, 0, 480, 270},
      {"view 0's port added too", 0, 0, 640, 360, 100, 40, 30, 20, 1090, 560},
      {"a camera the size of the GUI", 0, 0, 1920, 1080, 0, 0, 0, 0, 320, 180},
  };
  OpenFor(54);
  game.SetGlobal("gui_width", 1920);
  game.SetGlobal("gui_height", 1080);
  IO_PostMouseMove(320, 180);
  IO_UpdateStep();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    draw->viewX = c.view_x;
    draw->viewY = c.view_y;
    draw->viewWidth = c.view_width;
    draw->viewHeight = c.view_height;
    PointAt(c.app_x, 0);
    draw->appY = c.app_y;
    game.RunScript("upgrade_test_set_view_port", {c.port_x, c.port_y}, menu);
    DrawMenu();
    EXPECT_DOUBLE_EQ(Var(menu, "guix_prev"), c.gui_x);
    EXPECT_DOUBLE_EQ(Var(menu, "guiy_prev"), c.gui_y);
  }
  game.RunScript("upgrade_test_set_view_port", {0, 0}, menu);
}

class UpgradeFocusTest : public UpgradeMenuGameTest {
 protected:
  void SetUp() override {
    UpgradeMenuGameTest::SetUp();
    OpenFor(54, {1});
    game.SetGlobal("controller", 1);
  }
  void At(double column, double row) {
    game.Set(menu, "controller_x_pos", column);
    game.Set(menu, "controller_y_pos", row);
  }
  void Stick(double v, double h) {
    UpgradeInput().axes[32786] = v;
    UpgradeInput().axes[32785] = h;
  }
  std::vector<double> Cell() { return {Var(menu, "controller_x_pos"), Var(menu, "controller_y_pos")}; }
};

TEST_F(UpgradeFocusTest, KeysAndStickMoveTheCellAndWrapWhole) {
  struct Case {
    const char* what;
    double column, row;
    std::set<int> keys;
    double stick_v, stick_h;
    double to_column, to_row;
    size_t sounds;
  };
  const Case cases[] = {
      {"up from NEXT", 0, 0, {38}, 0, 0, 0, 4, 1},
      {"up arrow and W count once", 0, 3, {38, 87}, 0, 0, 0, 2, 1},
      {"stick and arrow up from 3", 0, 3, {38}, -1, 0, 0, 1, 1},
      {"stick and arrow up from 1", 0, 1, {38}, -1, 0, 0, 4, 1},
      {"stick and arrow up from 0", 0, 0, {38}, -1, 0, 0, 4, 1},
      {"two down from 3", 0, 3, {83}, 1, 0, 0, 0, 1},
      {"down from 4", 1, 4, {40}, 0, 0, 1, 0, 1},
      {"up and down cancel", 0, 2, {38, 40}, 0, 0, 0, 2, 0},
      {"right from 1", 1, 2, {39}, 0, 0, 0, 2, 1},
      {"left from 0", 0, 2, {65}, 0, 0, 1, 2, 1},
      {"double right from 0", 0, 2, {68}, 0, 1, 0, 2, 1},
      {"row and column", 0, 2, {40, 39}, 0, 0, 1, 3, 2},
      {"column on the NEXT row", 0, 0, {39}, 0, 0, 1, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    At(c.column, c.row);
    game.Set(menu, "cycle_up", 0);
    game.Set(menu, "cycle_down", 0);
    game.Set(menu, "cycle_left", 0);
    game.Set(menu, "cycle_right", 0);
    Stick(c.stick_v, c.stick_h);
    keys = c.keys;
    DrawMenu();
    EXPECT_THAT(Cell(), ElementsAre(c.to_column, c.to_row));
    std::vector<std::vector<double>> mine;
    for (const StandInCall& s : Since("audio_play_sound_on")) {
      mine.push_back({s.arguments[0].real(), s.arguments[1].real(), s.arguments[2].real(), s.arguments[3].real()});
    }
    EXPECT_EQ(mine.size(), c.sounds);
    for (const auto& s : mine) EXPECT_THAT(s, ElementsAre(7, 202, 0, 100));
    EXPECT_EQ(Var(menu, "mouse_active"), 0);
  }
}

TEST_F(UpgradeFocusTest, AHeldStickMovesOnceUntilItIsBackInsideTheDeadZone) {
  At(0, 3);
  Stick(-1, 0);
  for (int i = 0; i < 4; ++i) DrawMenu();
  EXPECT_THAT(Cell(), ElementsAre(0, 2));
  // Resting at 0.4 exactly neither pushes nor frees the latch.
  Stick(-0.4, 0.4);
  DrawMenu();
  EXPECT_EQ(Var(menu, "cycle_up"), 1);
  EXPECT_THAT(Cell(), ElementsAre(0, 2));
  Stick(-0.39, 0.39);
  DrawMenu();
  EXPECT_EQ(Var(menu, "cycle_up"), 0);
  Stick(-1, 0);
  DrawMenu();
  EXPECT_THAT(Cell(), ElementsAre(0, 1));
}

// An axis within the runtime's tolerance of +-0.4 is neither beyond the edge nor inside the dead
// zone: it makes no step and keeps a set latch; just beyond the tolerance it does either.
TEST_F(UpgradeFocusTest, AnAxisWithinTheToleranceOfTheDeadZoneEdgeNeitherStepsNorFrees) {
  struct Case {
    double v, h, latch, to_latch, to_row;
  };
  const Case cases[] = {{-0.400005, 0, 0, 0, 3}, {-0.400005, 0, 1, 1, 3}, {0.399995, 0, 1, 1, 3},
                        {0, 0.400005, 1, 1, 3},  {0, -0.399995, 1, 1, 3}, {-0.39998, 0, 1, 0, 3},
                        {-0.40002, 0, 0, 1, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.v << " " << c.h << " latch " << c.latch);
    At(0, 3);
    game.Set(menu, "cycle_up", c.latch);
    Stick(c.v, c.h);
    DrawMenu();
    EXPECT_EQ(Var(menu, "cycle_up"), c.to_latch);
    EXPECT_EQ(Var(menu, "controller_y_pos"), c.to_row);
  }
}

TEST_F(UpgradeFocusTest, ADiagonalPushMovesUpThenRightThenNothing) {
  At(0, 3);
  Stick(-1, 1);
  DrawMenu();
  EXPECT_THAT(Cell(), ElementsAre(0, 2));
  DrawMenu();
  EXPECT_THAT(Cell(), ElementsAre(1, 2));
  DrawMenu();
  EXPECT_THAT(Cell(), ElementsAre(1, 2));
}

TEST_F(UpgradeFocusTest, OutsideGamepadModeNothingMovesTheCell) {
  game.SetGlobal("controller", 0);
  At(0, 3);
  game.Set(menu, "cycle_up", 1);
  Stick(0, 0);
  keys = {38, 39};
  DrawMenu();
  EXPECT_THAT(Cell(), ElementsAre(0, 3));
  EXPECT_THAT(Since("audio_play_sound_on"), IsEmpty());
  EXPECT_EQ(Var(menu, "cycle_up"), 1);
}

}  // namespace
}  // namespace xyl::test

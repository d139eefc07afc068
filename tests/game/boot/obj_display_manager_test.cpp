// The display manager: start-up sizing over faked displays, the GUI alignment, the view's size and
// pixel grid, the camera's room hooks and the values published after GUI drawing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/boot/BootGame.h"

namespace xyl::test {
namespace {

using ::testing::ElementsAre;

// Creates obj_display_manager over a faked display whose size, window, room name and surface
// position are plain fixture fields, then reads what it stored and which calls it logged. LoadGame
// comes first, and displayW and displayH must be set before Create, where the sizing happens.
// Later stages are mostly triggered one at a time with RunEvent, so a test sees the effect of a
// single event. Since logs grow with each call, back() picks the latest one.
class DisplayManagerTest : public BootGameTest {
 protected:
  void LoadGame() {
    StandInDisplay();
    StandInFonts();
    game.AddObject({"obj_display_manager"});
    game.AddObject({"obj_player_parent", "", false, false});  // only its presence counts here
    game.AddScript("round_n");
    ASSERT_TRUE(game.Load());
    game.Start();
  }
};

// One display size and what Create should make of it; the window sizes are whole numbers, compared
// after flooring.
struct Sizing {
  double w, h;
  double idealW, idealH;
  double zoom;
  double windowW, windowH;
  double guiW, guiH;
};

TEST_F(DisplayManagerTest, StartUpSizingFollowsTheDisplay) {
  LoadGame();
  const double third = 1.0 / 3.0;
  // In these rows the zoom is the display height over 270, rounded: 768 / 270 = 2.84 gives 3, and
  // the ideal height is 768 / 3 = 256. The ideal width is the display width over the zoom, except
  // at 1366, where 455.33 becomes 456.33. The window takes the display's height and a 16:9 width,
  // so 1280 x 1024 gets 1820 x 1024, wider than the display.
  const Sizing cases[] = {
      {1920, 1080, 480, 270, 4, 1920, 1080, 1920, 1080},
      {2560, 1440, 512, 288, 5, 2560, 1440, 2560, 1440},
      {3840, 2160, 480, 270, 8, 3840, 2160, 1920, 1080},
      {1366, 768, 456 + third, 256, 3, 1365, 768, 1366, 768},
      {1280, 720, 426 + 2 * third, 240, 3, 1280, 720, 1280, 720},
      {1280, 1024, 320, 256, 4, 1820, 1024, 1280, 1024},
      {1920, 1200, 480, 300, 4, 2133, 1200, 1920, 1080},
      {1680, 1050, 420, 262.5, 4, 1866, 1050, 1680, 1050},
      {2560, 1080, 640, 270, 4, 1920, 1080, 1920, 1080},
  };
  for (const Sizing& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
    displayW = c.w;
    displayH = c.h;
    const size_t before = game.Calls("window_set_size").size();
    CInstance* manager = game.Create("obj_display_manager");
    EXPECT_NEAR(V(manager, "ideal_width"), c.idealW, 1e-9);
    EXPECT_NEAR(V(manager, "ideal_height"), c.idealH, 1e-9);
    EXPECT_EQ(V(manager, "max_zoom"), c.zoom);
    EXPECT_EQ(V(manager, "zoom"), c.zoom);
    ASSERT_EQ(game.Calls("window_set_size").size(), before + 1);
    const std::vector<double> window = Numbers("window_set_size").back();
    EXPECT_EQ(std::floor(window[0]), c.windowW);
    EXPECT_EQ(std::floor(window[1]), c.windowH);
    // The surface id is the first argument, so width and height sit at 1 and 2.
    const std::vector<double> surface = Numbers("surface_resize").back();
    EXPECT_EQ(std::floor(surface[1]), c.windowW);
    EXPECT_EQ(std::floor(surface[2]), c.windowH);
    EXPECT_EQ(G("gui_width"), c.guiW);
    EXPECT_EQ(G("gui_height"), c.guiH);
    // The GUI call gets the display's own size even where the globals differ, as at 3840 x 2160
    // with globals of 1920 x 1080.
    EXPECT_THAT(Numbers("display_set_gui_size").back(), ElementsAre(c.w, c.h));
  }
}

TEST_F(DisplayManagerTest, ANarrowDisplayKeepsItsOwnSizeAsGuiSize) {
  LoadGame();
  displayW = 1600;
  displayH = 900;
  game.Create("obj_display_manager");
  EXPECT_EQ(G("gui_width"), 1600);
  EXPECT_EQ(G("gui_height"), 900);
}

TEST_F(DisplayManagerTest, ADisplayThatReportsNoSizeLeavesTheWindowAlone) {
  LoadGame();
  // One missing dimension is enough to skip the sizing. Create still finishes: it keeps the
  // fallback height of 270 and a zoom of 1, and sets up the camera.
  for (const auto& [w, h] : std::vector<std::pair<double, double>>{{0, 0}, {0, 1080}, {1920, 0}}) {
    displayW = w;
    displayH = h;
    CInstance* manager = game.Create("obj_display_manager");
    EXPECT_EQ(game.LastError(), "") << w << " x " << h;
    EXPECT_EQ(V(manager, "ideal_width"), 0);
    EXPECT_EQ(V(manager, "ideal_height"), 270);
    EXPECT_EQ(V(manager, "max_zoom"), 1);
    EXPECT_EQ(V(manager, "zoom"), 1);
    EXPECT_EQ(V(manager, "camera"), 7);
  }
  EXPECT_TRUE(game.Calls("window_set_size").empty());
  EXPECT_TRUE(game.Calls("surface_resize").empty());
}

TEST_F(DisplayManagerTest, CreateSetsTheViewDefaultsTheCameraAndTheCentringAlarm) {
  LoadGame();
  CInstance* manager = game.Create("obj_display_manager");
  EXPECT_EQ(V(manager, "camera"), 7);
  EXPECT_EQ(G("view_w"), 480);
  EXPECT_EQ(G("view_h"), 270);
  EXPECT_EQ(G("view_x"), 0);
  EXPECT_EQ(G("Gui_Scale_W"), 1);
  EXPECT_EQ(G("AppWidth"), 0);
  EXPECT_EQ(G("AppHeight"), 0);
  EXPECT_EQ(G("Blackbar_Offset"), 0);
  game.Step();
  EXPECT_EQ(game.Calls("window_center").size(), 1u) << "Alarm 0 one step after creation";
  game.Step();
  EXPECT_EQ(game.Calls("window_center").size(), 1u);
}

TEST_F(DisplayManagerTest, TheStepAlignsTheGuiWithTheDrawnSurface) {
  LoadGame();
  displayW = 2560;
  displayH = 1080;
  // Left, top, right and bottom of the drawn surface: 2240 - 320 = 1920 wide, with a 320 bar on
  // the left that becomes the GUI offset.
  appPosition = {320, 0, 2240, 1080};
  CInstance* manager = game.Create("obj_display_manager");
  game.RunEvent(manager, EVENT_STEP, 0);
  EXPECT_THAT(Numbers("display_set_gui_size").back(), ElementsAre(1920, 1080));
  EXPECT_THAT(Numbers("display_set_gui_maximize").back(), ElementsAre(1, 1, 320, 0));
  // The Step overwrites the ideal size with the drawn surface's height and its 16:9 width, so
  // after it these fields no longer hold the 270-based values from Create.
  EXPECT_EQ(V(manager, "ideal_height"), 1080);
  EXPECT_NEAR(V(manager, "ideal_width"), 1080 * 1.77777777777778, 1e-9);
  EXPECT_EQ(G("Gui_Scale_W"), 1);
  EXPECT_EQ(G("Gui_Scale_H"), 1);
  EXPECT_EQ(V(manager, "max_zoom"), 4) << "never changed after Create";
}

TEST_F(DisplayManagerTest, TheEndStepSizesTheViewAndSnapsItToTheSurfaceGrid) {
  LoadGame();
  CInstance* manager = game.Create("obj_display_manager");
  // Without a player the End Step would reset the view to the origin and there would be nothing to
  // snap.
  game.Create("obj_player_parent");
  game.SetGlobal("view_x", 10.13);
  game.SetGlobal("view_y", 20.6);
  game.RunEvent(manager, EVENT_STEP, 2);
  EXPECT_THAT(Numbers("camera_set_view_size").back(), ElementsAre(-1, 480, 270)) << "view 0 without a camera yet";
  const std::vector<double> pos = Numbers("camera_set_view_pos").back();
  // The position goes to the nearest grid step: 10.13 / 0.25 = 40.52 rounds to 41, giving 10.25,
  // and 20.6 / 0.25 = 82.4 rounds to 82, giving 20.5. On the 1280-wide surface below, 10.13 /
  // 0.375 = 27.01 gives 27 and so 10.125.
  EXPECT_DOUBLE_EQ(pos[1], 10.25) << "steps of 480 / 1920 = 0.25";
  EXPECT_DOUBLE_EQ(pos[2], 20.5);
  // A 1280-wide surface: steps of 0.375.
  appPosition = {0, 0, 1280, 720};
  game.RunEvent(manager, EVENT_STEP, 2);
  EXPECT_DOUBLE_EQ(Numbers("camera_set_view_pos").back()[1], 10.125);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(DisplayManagerTest, WithoutAPlayerTheViewSitsAtTheOrigin) {
  LoadGame();
  CInstance* manager = game.Create("obj_display_manager");
  game.SetGlobal("view_x", 300);
  game.SetGlobal("view_y", 77);
  game.RunEvent(manager, EVENT_STEP, 2);
  EXPECT_EQ(G("view_x"), 0);
  EXPECT_EQ(G("view_y"), 0);
  const std::vector<double> pos = Numbers("camera_set_view_pos").back();
  EXPECT_EQ(pos[1], 0);
  EXPECT_EQ(pos[2], 0);
}

TEST_F(DisplayManagerTest, TheCameraIsAttachedAtRoomStartExceptInTheStartUpRoom) {
  LoadGame();
  CInstance* manager = game.Create("obj_display_manager");
  // Starts from no camera, so the check in the start-up room can tell whether one was attached.
  game.Call("view_set_camera", {0, -1});
  roomName = "rm_display_init";
  game.RunEvent(manager, EVENT_OTHER, 4);
  EXPECT_EQ(game.Call("view_get_camera", {0}).real(), -1);
  roomName = "rm_logo";
  game.RunEvent(manager, EVENT_OTHER, 4);
  EXPECT_EQ(game.Call("view_get_camera", {0}).real(), 7);
  EXPECT_EQ(game.Call("view_get_visible", {0}).real(), 1);
  game.RunEvent(manager, EVENT_OTHER, 5);
  EXPECT_EQ(game.Call("view_get_camera", {0}).real(), -4) << "released at Room End";
}

TEST_F(DisplayManagerTest, DrawGuiEndPublishesTheDrawnSurfaceSize) {
  LoadGame();
  CInstance* manager = game.Create("obj_display_manager");
  // The bar is (2560 - 1920) / 2 = 320, the same as the surface's left edge.
  windowW = 2560;
  appPosition = {320, 0, 2240, 1080};
  EXPECT_EQ(G("AppWidth"), 0) << "first frame";
  game.RunEvent(manager, EVENT_DRAW, 75);
  EXPECT_EQ(G("AppWidth"), 1920);
  EXPECT_EQ(G("AppHeight"), 1080);
  EXPECT_EQ(G("Blackbar_Offset"), 320);
}

TEST_F(DisplayManagerTest, Alarm1TogglesFullScreen) {
  game.StandIn("window_get_fullscreen", [](const std::vector<Value>&) { return Value(0); });
  game.StandIn("window_set_fullscreen");
  LoadGame();
  CInstance* manager = game.Create("obj_display_manager");
  game.RunEvent(manager, EVENT_ALARM, 1);
  EXPECT_THAT(Numbers("window_set_fullscreen").back(), ElementsAre(1));
}

}  // namespace
}  // namespace xyl::test

// The second cursor: hidden at every Begin Step, drawn in Draw GUI End on the line from the gun to
// the pointer at 1/1.4 of the way, and never while the cursor is hidden.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "runner/Graphics/WindowGeometry.h"
#include "runner/IO/IO_Input.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "runner/Support/RunState.h"
#include "testkit/GameHarness.h"

namespace xyl::test {
namespace {

class CursorTwoTest : public GameTest {
 protected:
  void LoadCursorGame() {
    IO_ResetAll();
    IO_UpdateStep();
    game.StandIn("draw_sprite_ext");
    game.StandIn("application_get_position", [this](const std::vector<Value>&) {
      Value pos;
      for (int i = 0; i < 4; ++i) pos.set_at(i, i == 0 ? appLeft : i == 1 ? appTop : (i == 2 ? 1920.0 : 1080.0));
      return pos;
    });
    game.StandIn("display_get_gui_width", [](const std::vector<Value>&) { return Value(1920); });
    game.StandIn("display_get_gui_height", [](const std::vector<Value>&) { return Value(1080); });
    game.AddObject({"obj_cursor_2"});
    game.AddObject({"obj_player_parent"});
    game.AddObject({"obj_test_player_stand_in", "obj_player_parent"});  // the player parent's events do not run
    ASSERT_TRUE(game.Load());
    game.Start();
    game.SetGlobal("draw_ui", 0);
    cursor = game.Create("obj_cursor_2");
    game.Call("view_set_camera", {0, game.Call("camera_create_view", {0, 0, 480, 270})});
  }
  // Puts the pointer on a room point, whatever the runner's window-to-room mapping is.
  static bool PointAt(int rx, int ry) {
    for (int wy = 0; wy < 3000; ++wy) {
      for (int wx = 0; wx < 3000; ++wx) {
        IO_PostMouseMove(wx, wy);
        IO_UpdateStep();
        int x = 0, y = 0;
        Window_GetMouseRoomPos(0, &x, &y);
        if (y > ry) return false;
        if (y < ry) break;
        if (x == rx) return true;
        if (x > rx) return false;
      }
    }
    return false;
  }
  std::vector<double> Drawn() const {
    const auto calls = game.Calls("draw_sprite_ext");
    if (calls.empty()) return {};
    std::vector<double> out;
    for (const Value& v : calls.back().arguments) out.push_back(v.real());
    return out;
  }
  void SwitchedOn() {
    game.RunEvent(cursor, EVENT_STEP, 1);
    cursor->instanceFlags |= INSTANCE_VISIBLE;
  }
  CInstance* cursor = nullptr;
  double appLeft = 0, appTop = 0;  // where the application surface stands in the window
};

TEST_F(CursorTwoTest, DrawnOnTheLineFromTheGunAtOneOverOnePointFour) {
  LoadCursorGame();
  EXPECT_EQ(cursor->depth, -15998);
  CInstance* p = game.Create("obj_test_player_stand_in", 240, 160);
  game.Set(p, "shoot_height", 25);
  g_RunnerGlobals.cursorSprite = 993;
  const std::pair<std::pair<int, int>, std::pair<double, double>> cases[] = {
      {{380, 135}, {1360, 540}}, {{240, 65}, {960, 340}}, {{240, 135}, {960, 540}}};
  for (const auto& [mouse, gui] : cases) {
    ASSERT_TRUE(PointAt(mouse.first, mouse.second)) << mouse.first << ", " << mouse.second;
    SwitchedOn();
    game.RunEvent(cursor, EVENT_DRAW, 75);
    const std::vector<double> d = Drawn();
    ASSERT_EQ(d.size(), 9u);
    EXPECT_EQ(d[0], 993);
    EXPECT_EQ(d[1], 0);
    EXPECT_NEAR(d[2], gui.first, 1e-3);
    EXPECT_NEAR(d[3], gui.second, 1e-3);
    EXPECT_EQ(d[4], 1);
    EXPECT_EQ(d[5], 1);
    EXPECT_EQ(d[8], 0.75);
  }
}

// The sprite drawn is the one taken at Begin Step; whether anything is drawn follows the cursor as
// it stands at Draw GUI End. A zoomed view moves the second cursor but keeps its size, and the
// application surface's offset in the window moves both ends of the line alike.
TEST_F(CursorTwoTest, TheBeginStepsSpriteAtTheZoomedViewsPlace) {
  LoadCursorGame();
  appLeft = 100;
  appTop = 50;
  game.Call("camera_set_view_size", {game.Call("view_get_camera", {0}), 240, 135});
  CInstance* p = game.Create("obj_test_player_stand_in", 120, 90);
  game.Set(p, "shoot_height", 25);  // the gun at room (120, 65): GUI (1060, 570)
  ASSERT_TRUE(PointAt(180, 65));    // GUI (1540, 570), 480 GUI pixels right of the gun
  struct Case {
    double atBeginStep, atDraw;
    bool drawn;
  };
  for (const Case& k : {Case{993, 995, true}, Case{993, 999, false}, Case{999, 993, true}, Case{994, -1, false}}) {
    SCOPED_TRACE(::testing::Message() << k.atBeginStep << " then " << k.atDraw);
    const size_t before = game.Calls("draw_sprite_ext").size();
    g_RunnerGlobals.cursorSprite = static_cast<int>(k.atBeginStep);
    SwitchedOn();
    g_RunnerGlobals.cursorSprite = static_cast<int>(k.atDraw);
    game.RunEvent(cursor, EVENT_DRAW, 75);
    ASSERT_EQ(game.Calls("draw_sprite_ext").size() - before, k.drawn ? 1u : 0u);
    if (!k.drawn) continue;
    const std::vector<double> d = Drawn();
    EXPECT_EQ(d[0], k.atBeginStep);
    EXPECT_NEAR(d[2], 1060 + 480 / 1.4, 1e-3);
    EXPECT_NEAR(d[3], 570, 1e-3);
    EXPECT_EQ(d[4], 1);
    EXPECT_EQ(d[5], 1);
  }
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(CursorTwoTest, NothingIsDrawnWhileHiddenOrWithoutASwitch) {
  LoadCursorGame();
  game.Set(game.Create("obj_test_player_stand_in", 240, 160), "shoot_height", 25);
  for (int sprite : {-1, 999}) {
    g_RunnerGlobals.cursorSprite = sprite;
    SwitchedOn();
    game.RunEvent(cursor, EVENT_DRAW, 75);
  }
  g_RunnerGlobals.cursorSprite = 993;
  game.SetGlobal("draw_ui", 2);
  SwitchedOn();
  game.RunEvent(cursor, EVENT_DRAW, 75);
  game.SetGlobal("draw_ui", 0);
  game.RunEvent(cursor, EVENT_STEP, 1);  // nothing switched it on this step
  game.RunEvent(cursor, EVENT_DRAW, 75);
  EXPECT_TRUE(game.Calls("draw_sprite_ext").empty());
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace xyl::test

// The targeting controller's grid over the room: drawn only while an aim runs, every line of the
// room up to the sweep front, the front's growth and cap, and the opacity it leaves behind.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/GameColours.h"
#include "game/framework/GameCode.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "testkit/GameHarness.h"

namespace xyl {

// Checks the grid by recording the line and opacity calls of the controller's Draw event instead
// of rendering them. A test sizes the room through a small script, places the sweep front with
// draw_x and draw_y, runs one frame and reads back the lines drawn in it. Each frame draws with
// the current front and then moves it on by 10 both ways, so the tests check the lines against the
// old front and the variables against the new one.
KW_BUILTIN_VARS(room_width, room_height);

// Sizes the running room: argument 0 its width, argument 1 its height.
KW_SCRIPT(targetting_test_room_size) {
  room_width = argument[0];
  room_height = argument[1];
  return 0;
}

}  // namespace xyl

namespace xyl::test {
namespace {

// Coordinates are compared exactly, which works because the grid positions and fronts used here
// are whole numbers.
struct Line {
  double x1, y1, x2, y2;
  bool operator==(const Line&) const = default;
};

class TargettingGridTest : public GameTest {
 protected:
  void SetUp() override {
    game.AddScript("targetting_test_room_size");
    game.AddObject(TestObject("obj_dodor", "", false, false));
    game.AddObject({"obj_targetting_controller"});
    for (const char* name : {"draw_set_alpha", "draw_line_width_color"}) game.StandIn(name);
    game.AddRoom(TestRoom("rm_grid_test", {}, {"Instances", "controllers"}));
    ASSERT_TRUE(game.Load());
    game.Start();
    // Dodor has to exist with his aim values before the controller is created, since the
    // controller's Create copies them.
    CInstance* dodor = game.Create("obj_dodor", 0, 0);
    game.Set(dodor, "target_duration", 300);
    game.Set(dodor, "target_damage", 4);
    controller = game.Create("obj_targetting_controller", 0, 0, "controllers");
    // This comes after the controller is created because its Create clears a running aim; set
    // earlier, the flag would be lost and no grid drawn.
    game.SetGlobal("targetting", 1);
    ASSERT_EQ(game.LastError(), "");
  }

  void RoomSize(double w, double h) { game.RunScript("targetting_test_room_size", {w, h}); }
  double Var(const char* name) { return game.Get(controller, name).real(); }
  void Sweep(double x, double y) {
    game.Set(controller, "draw_x", x);
    game.Set(controller, "draw_y", y);
  }
  void Frame() {
    // Moving the mark first limits Lines and Alphas to the calls of this one frame.
    mark = game.Calls().size();
    game.RunEvent(controller, EVENT_DRAW, 0);
    ASSERT_EQ(game.LastError(), "");
  }
  // Width and both end colours are checked here, so every test that reads lines checks them too.
  // The checks are EXPECT because a fatal assertion cannot be used in a function that returns a
  // value.
  std::vector<Line> Lines() const {
    std::vector<Line> out;
    for (size_t i = mark; i < game.Calls().size(); ++i) {
      const StandInCall& c = game.Calls()[i];
      if (c.name != "draw_line_width_color") continue;
      EXPECT_EQ(c.arguments[4].real(), 0.5);
      EXPECT_EQ(c.arguments[5].real(), kTargetingTeal);
      EXPECT_EQ(c.arguments[6].real(), kTargetingTeal);
      out.push_back({c.arguments[0].real(), c.arguments[1].real(), c.arguments[2].real(), c.arguments[3].real()});
    }
    return out;
  }
  std::vector<double> Alphas() const {
    std::vector<double> out;
    for (size_t i = mark; i < game.Calls().size(); ++i) {
      if (game.Calls()[i].name == "draw_set_alpha") out.push_back(game.Calls()[i].arguments[0].real());
    }
    return out;
  }

  size_t mark = 0;
  CInstance* controller = nullptr;
};

TEST_F(TargettingGridTest, NothingWhileNoAimRuns) {
  RoomSize(64, 64);
  Sweep(5, 7);
  // 2 stands for any value other than 1: it draws nothing either, and the front must not move on
  // while no aim runs.
  for (double targetting : {0.0, 2.0}) {
    game.SetGlobal("targetting", targetting);
    Frame();
    EXPECT_TRUE(Lines().empty());
    EXPECT_TRUE(Alphas().empty());
    EXPECT_EQ(Var("draw_x"), 5);
    EXPECT_EQ(Var("draw_y"), 7);
  }
}

TEST_F(TargettingGridTest, EveryLineOfTheRoomReachesTheSweepFront) {
  RoomSize(40, 20);
  Sweep(30, 12);
  Frame();
  // Vertical lines at 0, 16, 32 down to draw_y, then horizontal ones at 0, 16 across to draw_x.
  EXPECT_EQ(Lines(), (std::vector<Line>{{0, 0, 0, 12}, {16, 0, 16, 12}, {32, 0, 32, 12}, {0, 0, 30, 0},
                                        {0, 16, 30, 16}}));
  // The grid is drawn at 0.35, and the opacity is then put back to 1 so that later drawing is not
  // faded.
  EXPECT_EQ(Alphas(), (std::vector<double>{0.35, 1}));
  EXPECT_EQ(Var("draw_x"), 40);
  EXPECT_EQ(Var("draw_y"), 22);
}

TEST_F(TargettingGridTest, LinesAreCountedAgainstTheRoomsEdges) {
  struct Case {
    double width;
    size_t vertical;
  };
  // A line exactly on the far edge is not drawn. Width 16 has its one line at 0, while 17 has room
  // for a second at 16; likewise 32 gives two lines and 33 gives three.
  for (const Case& c : {Case{16, 1}, Case{17, 2}, Case{32, 2}, Case{33, 3}}) {
    SCOPED_TRACE(c.width);
    RoomSize(c.width, 16);
    Sweep(0, 0);
    Frame();
    const std::vector<Line> lines = Lines();
    ASSERT_EQ(lines.size(), c.vertical + 1) << "one horizontal line in a room 16 high";
    // Vertical lines come first, so the last of them has index vertical - 1: for width 33 that is
    // lines[2], at x 32.
    EXPECT_EQ(lines[c.vertical - 1].x1, 16.0 * (c.vertical - 1));
  }
}

TEST_F(TargettingGridTest, TheFrontStopsPastTheRightEdgeButKeepsGoingDown) {
  RoomSize(48, 32);
  Sweep(35, 0);
  // From 35 the front goes to 45 and then to 55, which is cut to the room's 48 before drawing.
  // Downwards there is no cap: the front reaches 40 in a room 32 high.
  const std::vector<std::pair<double, double>> fronts = {{35, 0}, {45, 10}, {48, 20}, {48, 30}, {48, 40}};
  for (size_t f = 0; f < fronts.size(); ++f) {
    SCOPED_TRACE(f);
    Frame();
    const std::vector<Line> lines = Lines();
    ASSERT_EQ(lines.size(), 5u);
    // The last line is horizontal, so its x2 is draw_x; the first is vertical, so its y2 is
    // draw_y.
    EXPECT_EQ(lines.back().x2, fronts[f].first) << "drawn to the capped front";
    EXPECT_EQ(lines.front().y2, fronts[f].second);
  }
  // The cap is applied before drawing and the step of 10 added afterwards, so the stored value
  // rests at 48 + 10 = 58.
  EXPECT_EQ(Var("draw_x"), 58) << "at most one sweep past the edge";
  EXPECT_EQ(Var("draw_y"), 50);
}

}  // namespace
}  // namespace xyl::test

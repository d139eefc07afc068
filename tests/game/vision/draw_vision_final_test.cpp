// The vision polygon: rays from the apex past the corners of inner wall blocks and a sweep, the
// points kept in a grid sorted from the start edge to the end edge, redrawn from that grid while
// the cone stands still.
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

#include "game/vision/VisionGame.h"

namespace xyl::test {
namespace {


class DrawVisionFinalTest : public VisionTest {
 protected:
  void SetUp() override {
    LoadVisionGame();
    owner = game.Create("obj_vision_test_watcher", 0, 0);
    game.Set(owner, "character", "enemy");
    drawer = game.Create("obj_vision_test_watcher", 200, 200);
    game.Set(drawer, "creator", Id(owner));
    game.Set(drawer, "point_grid", -1);
    game.Set(drawer, "vision_length", 100);
    game.Set(drawer, "vision_length_prev", 100);
    game.Set(drawer, "move_angle_prev", 60);
  }
  // The polygon from (200, 200): apex colour 255, rim colour 65280.
  void Polygon(double dir, double angle, double length, double step, bool outline = false) {
    Mark();
    game.RunScript("scr_draw_vision_final", {200, 200, dir, angle, length, outline, step, 255, 65280}, drawer);
  }
  // An inner block of 16 x 16 pixels at (bx, by) with the corners its Create computes (margin 10).
  CInstance* Block(float bx, float by, float yscale = 1) {
    CInstance* b = game.Create("obj_collision_block_inner", bx, by);
    SetBuiltin(b, "image_yscale", yscale);
    const double bottom = std::ceil((by + 15 * yscale) / 16) * 16 - 10;
    const double right = std::ceil((bx + 15) / 16.0) * 16 - 10;
    for (const auto& [name, value] : std::vector<std::pair<const char*, double>>{
             {"tl_x", bx - 10}, {"tl_y", by - 10}, {"tr_x", right}, {"tr_y", by - 10},
             {"bl_x", bx - 10}, {"bl_y", bottom}, {"br_x", right}, {"br_y", bottom}}) {
      game.Set(b, name, value);
    }
    return b;
  }
  static double Angle(const std::pair<double, double>& v) {
    return std::atan2(-(v.second - 200), v.first - 200) * 180 / std::numbers::pi;
  }
  static double Distance(const std::pair<double, double>& v) { return std::hypot(v.first - 200, v.second - 200); }
  Value Grid() { return game.Get(drawer, "point_grid"); }
  double Rows() { return game.Get(drawer, "grid_y").real(); }
  bool GridExists(const Value& grid) { return game.Call("ds_exists", {grid, 5}).real() > 0.5; }  // ds_type_grid

  CInstance* owner = nullptr;
  CInstance* drawer = nullptr;
};

TEST_F(DrawVisionFinalTest, InTheOpenThePolygonIsTheArcOnePixelOutFromStartEdgeToEndEdge) {
  Polygon(0, 60, 100, 10);
  const auto v = Vertices();
  // Seven sweep rays and the two edge points.
  ASSERT_EQ(v.size(), 10u);
  EXPECT_EQ(Rows(), 9);
  EXPECT_EQ(After("draw_primitive_begin").at(0).arguments[0].real(), 6);
  EXPECT_EQ(v[0], std::make_pair(200.0, 200.0));
  double previous = -31;
  for (size_t i = 1; i < v.size(); ++i) {
    EXPECT_NEAR(Distance(v[i]), 101, 1e-3) << i;
    EXPECT_GE(Angle(v[i]), previous - 1e-3) << i;
    previous = Angle(v[i]);
  }
  EXPECT_NEAR(Angle(v[1]), -30, 1e-3);
  EXPECT_NEAR(Angle(v.back()), 30, 1e-3);
  const auto colours = After("draw_set_colour");
  ASSERT_EQ(colours.size(), 2u);
  EXPECT_EQ(colours[1].arguments[0].real(), 65280);
}

TEST_F(DrawVisionFinalTest, AnOpeningOfNoAngleIsOneRayThatIsAlsoBothEdges) {
  Polygon(90, 0, 100, 10, true);
  const auto v = Vertices();
  ASSERT_EQ(v.size(), 3u);
  EXPECT_EQ(After("draw_primitive_begin").at(0).arguments[0].real(), 3);
  for (size_t i = 1; i < 3; ++i) {
    EXPECT_NEAR(v[i].first, 200, 1e-3);
    EXPECT_NEAR(v[i].second, 99, 1e-3);
  }
}

TEST_F(DrawVisionFinalTest, BothEdgesStoppedByOneBlockGiveTheTriangleWithRoundedUpOffsets) {
  Block(250, 168, 4);  // 16 x 64: both edges of a 20-degree cone along 0 meet it
  Polygon(0, 20, 200, 5);
  const auto v = Vertices();
  ASSERT_EQ(v.size(), 4u);
  EXPECT_EQ(v[0], std::make_pair(200.0, 200.0));
  EXPECT_EQ(v[3], std::make_pair(200.0, 200.0));
  for (int i : {1, 2}) {
    EXPECT_EQ(v[i].first, std::floor(v[i].first)) << "offsets are whole numbers";
    EXPECT_NEAR(v[i].first, 251 + 1, 1.5);
  }
  EXPECT_NEAR(v[1].second, 200 + 50 * std::tan(10 * std::numbers::pi / 180), 2);
  EXPECT_NEAR(v[2].second, 200 - 50 * std::tan(10 * std::numbers::pi / 180), 2);
  EXPECT_EQ(Rows(), 0);

  // Standing still before that block, the cone keeps its triangle: an empty grid is no picture
  // to draw again.
  game.Set(drawer, "move_angle_prev", 20);
  for (int frame = 0; frame < 2; ++frame) {
    SCOPED_TRACE(frame);
    Polygon(0, 20, 200, 5);
    EXPECT_EQ(Vertices(), v);
    EXPECT_EQ(Rows(), 0);
  }
}

TEST_F(DrawVisionFinalTest, VisibleCornersAndTheWallAddTheirPointsInAngleOrder) {
  Block(300, 176);
  Block(200, 400);  // behind the apex's cone: none of its corners count
  Polygon(0, 90, 200, 5);
  const Value grid = Grid();
  const int rows = static_cast<int>(Rows());
  ASSERT_GT(rows, 19);
  bool cornerFound = false;
  int onWall = 0;
  double previousKey = 1e9;
  for (int r = 0; r < rows; ++r) {
    const double px = game.Call("ds_grid_get", {grid, 0, r}).real();
    const double py = game.Call("ds_grid_get", {grid, 1, r}).real();
    const double key = game.Call("ds_grid_get", {grid, 2, r}).real();
    EXPECT_LE(key, previousKey + 1e-9) << r;
    previousKey = key;
    if (px == 290 && py == 166) cornerFound = true;  // the top-left corner point
    EXPECT_LT(py, 390) << "no point of the block behind the apex";
    if (std::hypot(px - 200, py - 200) < 150) ++onWall;
  }
  EXPECT_TRUE(cornerFound);
  EXPECT_GT(onWall, 2);
  EXPECT_EQ(Vertices().size(), static_cast<size_t>(rows) + 1);
}

TEST_F(DrawVisionFinalTest, ABlockedFirstRayAddsAPointHalfAStepOutsideTheStartEdgeThatSortsFirst) {
  Block(236, 216);  // across the start edge (-30 degrees) about 50 px out, clear of the end edge
  Polygon(0, 60, 100, 10);
  const auto v = Vertices();
  ASSERT_GT(v.size(), 3u);
  EXPECT_NEAR(Angle(v[1]), -35, 1e-3);
  EXPECT_GT(game.Call("ds_grid_get", {Grid(), 2, 0}).real(), 0) << "its key is positive";
  EXPECT_NEAR(Angle(v.back()), 30, 1e-3);
}

TEST_F(DrawVisionFinalTest, AStillEnemyConeRedrawsItsGridAndAnythingElseRebuildsIt) {
  Block(300, 176);
  Polygon(0, 60, 100, 10);
  const Value first = Grid();
  const auto drawn = Vertices();
  Polygon(0, 60, 100, 10);
  EXPECT_EQ(Grid().real(), first.real());
  EXPECT_EQ(Vertices(), drawn);
  EXPECT_EQ(After("draw_set_colour").size(), 2u);
  game.Set(drawer, "grid_y", 1);
  Polygon(0, 60, 100, 10);
  EXPECT_EQ(Vertices().size(), 2u) << "drawn from the grid, not rebuilt";
  game.Set(drawer, "grid_y", static_cast<double>(drawn.size() - 1));

  struct Change {
    const char* name;
    std::function<void()> apply;
    std::function<void()> undo;
  };
  const std::vector<Change> changes = {
      {"the length changed", [&] { game.Set(drawer, "vision_length", 90); },
       [&] { game.Set(drawer, "vision_length", 100); }},
      {"the opening differs from the recorded angle", [&] { game.Set(drawer, "move_angle_prev", 61); },
       [&] { game.Set(drawer, "move_angle_prev", 60); }},
      {"the owner is no enemy", [&] { game.Set(owner, "character", "turret"); },
       [&] { game.Set(owner, "character", "enemy"); }},
      {"the owner is gone", [&] { game.Set(drawer, "creator", noone); }, [&] { game.Set(drawer, "creator", Id(owner)); }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    const Value before = Grid();
    game.Set(drawer, "grid_y", 1);  // a redraw from the grid would now draw the apex and one point
    c.apply();
    Polygon(0, 60, 100, 10);
    EXPECT_EQ(game.LastError(), "");
    EXPECT_GT(Vertices().size(), 9u);
    EXPECT_TRUE(GridExists(Grid()));
    // The replaced grid was released: the new one took its slot, and no second grid exists.
    EXPECT_EQ(Grid().real(), before.real());
    EXPECT_FALSE(GridExists(before.real() + 1));
    c.undo();
  }
}

TEST_F(DrawVisionFinalTest, ADirectionPastAFullTurnGivesTheSamePolygonAcrossTheZeroLine) {
  Block(300, 200, 2);  // on the axis, below the zero line
  Polygon(350, 40, 100, 10);
  const auto v = Vertices();
  ASSERT_GT(v.size(), 8u);
  EXPECT_NEAR(Angle(v[1]), -30, 1e-3);
  EXPECT_NEAR(Angle(v.back()), 10, 1e-3);
  double previous = -31;
  for (size_t i = 1; i < v.size(); ++i) {
    EXPECT_GE(Angle(v[i]), previous - 0.2) << i;  // corner rays turn 0.1 degree past their corner
    previous = Angle(v[i]);
  }
  for (double dir : {-10.0, 710.0}) {
    SCOPED_TRACE(dir);
    game.Set(drawer, "move_angle_prev", -1);  // no redraw from the grid
    Polygon(dir, 40, 100, 10);
    const auto w = Vertices();
    ASSERT_EQ(w.size(), v.size());
    for (size_t i = 0; i < v.size(); ++i) {
      EXPECT_NEAR(w[i].first, v[i].first, 1e-2) << i;
      EXPECT_NEAR(w[i].second, v[i].second, 1e-2) << i;
    }
  }
}

TEST_F(DrawVisionFinalTest, AnApexInsideABlockOrAConeOfNoLengthStaysAtTheApex) {
  struct Case {
    const char* name;
    bool inBlock;
    double length;
    size_t vertices;
  };
  // Inside a block both edges stop on it at once: the triangle. Of no length, every point lies
  // one pixel out: seven sweep rays and the two edge points.
  for (const Case& c : std::vector<Case>{{"inside a block", true, 100, 4}, {"no length", false, 0, 10}}) {
    SCOPED_TRACE(c.name);
    for (CInstance* b : game.Instances("obj_collision_block_inner")) game.Call("instance_destroy", {b->id});
    if (c.inBlock) Block(192, 192);
    game.Set(drawer, "move_angle_prev", -1);
    Polygon(0, 60, c.length, 10);
    EXPECT_EQ(game.LastError(), "");
    const auto v = Vertices();
    ASSERT_EQ(v.size(), c.vertices);
    for (const auto& p : v) EXPECT_LE(Distance(p), 2.5);
  }
}

TEST_F(DrawVisionFinalTest, ASweepStepThatDoesNotAdvanceDrawsNothing) {
  struct Case {
    const char* what;
    double angle, step;
  };
  const double endless = std::numeric_limits<double>::infinity();
  for (const Case& c : {Case{"no step", 60, 0}, Case{"a step lost in the rounding of the angle", 60, 1e-300},
                        Case{"an opening so wide that a degree is lost", 1e17, 1},
                        Case{"an endless opening", endless, 10}}) {
    SCOPED_TRACE(c.what);
    Polygon(0, c.angle, 100, c.step);
    EXPECT_TRUE(After().empty());
    EXPECT_EQ(Grid().real(), -1);
  }
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace xyl::test

// Trails against stand-in primitive drawing: the vertex pairs of the ribbon, its history in
// ArrayTrail and GridTrail, and the grid family's handling of a grid that is not there.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "game/util/UtilGame.h"
#include "runner/Object/CInstance.h"

namespace xyl::test {
namespace {

using ::testing::ElementsAre;

class TrailsTest : public UtilGameTest {
 protected:
  void SetUp() override {
    for (const char* name : {"gpu_set_texrepeat", "draw_primitive_begin_texture", "draw_vertex_texture_colour",
                             "draw_primitive_end"}) {
      game.StandIn(name);
    }
    game.StandIn("sprite_get_texture", [](const std::vector<Value>&) { return Value(42); });
    LoadGame();
  }
  // One frame of the owner at (x, y): draw_trail_scripts(length, width 8, colour 255, sprite, taper, fade 0.5).
  void Frame(float x, float y, int length, const Value& sprite = -1, double taper = 0) {
    self->SetPosition(x, y);
    Run("draw_trail_scripts", {length, 8, 255, sprite, taper, 0.5});
  }
  std::vector<std::vector<double>> Vertices() { return Numbers("draw_vertex_texture_colour"); }
  int Height() { return game.Call("array_height_2d", {game.Get(self, "ArrayTrail")}).int32(); }
};

TEST_F(TrailsTest, LengthZeroDrawsNothingAndKeepsOneRow) {
  for (int i = 0; i < 4; ++i) Frame(10.0f * static_cast<float>(i), 0, 0);
  EXPECT_TRUE(Vertices().empty());
  EXPECT_EQ(Height(), 1);
  EXPECT_EQ(game.Calls("draw_primitive_begin_texture").size(), 4u);
  EXPECT_EQ(game.Calls("draw_primitive_end").size(), 4u);
}

TEST_F(TrailsTest, AMovingOwnerGetsAFadingRibbonBehindIt) {
  Frame(0, 0, 5);
  EXPECT_TRUE(Vertices().empty());  // the first frame holds one position
  Frame(10, 0, 5);
  EXPECT_EQ(Vertices().size(), 2u);  // one pair: no triangle yet
  game.StandIn("draw_vertex_texture_colour");
  const size_t before = Vertices().size();
  Frame(20, 0, 5);
  const auto all = Vertices();
  const std::vector<std::vector<double>> v(all.begin() + static_cast<long>(before), all.end());
  ASSERT_EQ(v.size(), 4u);
  // Newest first, heading back along the path (direction 180): offsets are vertical; the path
  // length of the head is 20, so u = 20 / 8; alpha is twice the fade at the head.
  EXPECT_THAT(v[0], ElementsAre(20, 4, 2.5, 0, 255, 1));
  EXPECT_THAT(v[1], ElementsAre(20, -4, 2.5, 1, 255, 1));
  EXPECT_THAT(v[2], ElementsAre(10, 4, 1.25, 0, 255, 0.5));
  EXPECT_THAT(v[3], ElementsAre(10, -4, 1.25, 1, 255, 0.5));
  EXPECT_EQ(Height(), 4);
  EXPECT_THAT(Numbers("gpu_set_texrepeat").back(), ElementsAre(1));
  EXPECT_THAT(Numbers("draw_primitive_begin_texture").back(), ElementsAre(5, -1));  // untextured strip
}

TEST_F(TrailsTest, TheHistoryStopsGrowingAtLengthPlusOneRows) {
  for (int i = 0; i < 10; ++i) Frame(10.0f * static_cast<float>(i), 0, 3);
  EXPECT_EQ(Height(), 4);
  const Value trail = game.Get(self, "ArrayTrail");
  // The newest row was aged into row 1 at the end of the last frame.
  EXPECT_EQ(trail.at(1, 0).real(), 90);
  EXPECT_EQ(trail.at(3, 0).real(), 70);
  EXPECT_EQ(trail.at(1, 2).real(), 90);
}

TEST_F(TrailsTest, AStillOwnerGivesAStripOfNoArea) {
  for (int i = 0; i < 4; ++i) Frame(30, 40, 5);
  for (const auto& v : Vertices()) EXPECT_NEAR(v[0], 30, 1e-9);  // all on one vertical line
  const Value trail = game.Get(self, "ArrayTrail");
  for (int r = 0; r < Height(); ++r) EXPECT_EQ(trail.at(r, 2).real(), 0);
}

TEST_F(TrailsTest, ASpriteLaysItsFirstFrameAlongTheRibbonAndFullTaperClosesIt) {
  for (int i = 0; i < 3; ++i) Frame(10.0f * static_cast<float>(i), 0, 5, 3, 1);
  EXPECT_THAT(Numbers("sprite_get_texture").back(), ElementsAre(3, 0));
  EXPECT_THAT(Numbers("draw_primitive_begin_texture").back(), ElementsAre(5, 42));
  const auto v = Vertices();
  // The last pair collapses to one point.
  EXPECT_NEAR(v[v.size() - 1][1], v[v.size() - 2][1], 1e-9);
}

TEST_F(TrailsTest, TheStaticFormDrawsWithoutAgeing) {
  Frame(0, 0, 5);
  Frame(10, 0, 5);
  ASSERT_EQ(Height(), 3);
  self->SetPosition(50, 0);
  Run("draw_trail_scripts_static", {5, 8, 255, -1, 0, 0.5});
  EXPECT_EQ(Height(), 3);
  EXPECT_EQ(game.Get(self, "ArrayTrail").at(0, 0).real(), 50);
}

// Testing the handle first: no "does not exist" report, and the fresh grid's zero cells never
// become a position at the room origin.
TEST_F(TrailsTest, TheGridFamilyStartsWithoutAGrid) {
  game.Set(self, "GridTrail", -1);
  self->SetPosition(100, 50);
  Run("trail_calculate", {5});
  EXPECT_EQ(game.LastError(), "");
  const Value grid = game.Get(self, "GridTrail");
  EXPECT_EQ(game.Call("ds_grid_width", {grid}).real(), 1);
  EXPECT_EQ(game.Call("ds_grid_get", {grid, 0, 0}).real(), 100);
  self->SetPosition(110, 50);
  Run("trail_calculate", {5});
  self->SetPosition(120, 50);
  Run("trail_calculate", {5});
  // The first two recorded positions both have path length 0.
  EXPECT_EQ(game.Call("ds_grid_get", {grid, 2, 2}).real(), 0);
  EXPECT_EQ(game.Call("ds_grid_get", {grid, 1, 2}).real(), 0);
  EXPECT_EQ(game.Call("ds_grid_get", {grid, 0, 2}).real(), 10);
  Run("draw_trail_ext", {8, 255, -1, 0, 0.5});
  const auto v = Vertices();
  ASSERT_EQ(v.size(), 4u);
  for (const auto& vertex : v) EXPECT_GE(vertex[0], 110);
  Run("trail_destroy");
  EXPECT_EQ(game.LastError(), "");
  EXPECT_EQ(game.Call("ds_exists", {grid, 5}).real(), 0);
}

TEST_F(TrailsTest, ALoweredLengthAgesOnlyTheFirstColumns) {
  Run("trail_init");
  EXPECT_EQ(game.Call("ds_grid_width", {game.Get(self, "GridTrail")}).real(), 0);
  for (int i = 0; i < 5; ++i) {
    self->SetPosition(10.0f * static_cast<float>(i), 0);
    Run("trail_calculate", {10});
  }
  const Value grid = game.Get(self, "GridTrail");
  ASSERT_EQ(game.Call("ds_grid_width", {grid}).real(), 5);
  self->SetPosition(100, 0);
  Run("trail_calculate", {2});
  EXPECT_EQ(game.Call("ds_grid_width", {grid}).real(), 5);
  std::vector<double> xs;
  for (int c = 0; c < 5; ++c) xs.push_back(game.Call("ds_grid_get", {grid, c, 0}).real());
  EXPECT_THAT(xs, ElementsAre(100, 40, 30, 10, 0));
  Run("draw_trail_ext", {8, 255, -1, 0, 0.5});
  EXPECT_EQ(Vertices().size(), 8u);  // every column but the last
}

// Random runs of owners that move, stand still, change their length and width, draw the ageing
// or the static form, or record on the grid and draw it: every call's vertex pairs are those of a
// plain model of the history (newest first, path lengths summed along it, at most length + 1
// entries aged) and of the ribbon through it.
TEST_F(TrailsTest, RandomRunsDrawTheRibbonOfAPlainModel) {
  struct Entry {
    double x, y, length;
  };
  const auto ribbon = [this](const std::vector<Entry>& p, int n, double width, double taper, double fade) {
    std::vector<std::vector<double>> out;
    double dir = 0;
    for (int i = 0; i < n; ++i) {
      const Entry& a = p[static_cast<size_t>(i)];
      const Entry& b = p[static_cast<size_t>(i) + 1];
      if (std::abs(b.x - a.x) > 1e-5 || std::abs(b.y - a.y) > 1e-5) {
        dir = game.Call("point_direction", {a.x, a.y, b.x, b.y}).real();
      }
      const double half = width / 2 - (static_cast<double>(i + 1) / n * width / 2) * taper;
      const double ox = game.Call("lengthdir_x", {half, dir + 90}).real();
      const double oy = game.Call("lengthdir_y", {half, dir + 90}).real();
      const double alpha = (n - i) / (n / 2.0) * fade;
      out.push_back({a.x + ox, a.y + oy, a.length / width, 0, 255, alpha});
      out.push_back({a.x - ox, a.y - oy, a.length / width, 1, 255, alpha});
    }
    return out;
  };
  const auto head_length = [](std::vector<Entry>& p, bool first) {
    p[0].length = first ? 0 : std::hypot(p[0].x - p[1].x, p[0].y - p[1].y) + p[1].length;
  };
  std::vector<std::vector<double>> drawn;
  game.StandIn("draw_vertex_texture_colour", [&drawn](const std::vector<Value>& a) {
    std::vector<double> vertex;
    for (const Value& v : a) vertex.push_back(v.real());
    drawn.push_back(vertex);
    return Value();
  });
  std::mt19937 rng(2027);
  const auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int run = 0; run < 60; ++run) {
    CInstance* owner = game.Create("obj_util");
    ASSERT_NE(owner, nullptr);
    const bool grid = run % 2 == 1;
    if (grid && run % 4 == 1) game.RunScript("trail_init", {}, owner);
    if (grid && run % 4 == 3) game.Set(owner, "GridTrail", -1);
    std::vector<Entry> history;  // ArrayTrail rows or GridTrail columns
    bool recorded = false;       // the grid family: a grid exists
    float x = 0;
    float y = 0;
    for (int step = 0; step < 30; ++step) {
      const int op = pick(0, 9);
      if (op < 4) {
        x += 5.0f * static_cast<float>(pick(-3, 3));
        y += 5.0f * static_cast<float>(pick(-3, 3));
      }
      owner->SetPosition(x, y);
      const int length = pick(0, 6);
      const double width = pick(1, 12);
      const double taper = pick(0, 4) / 4.0;
      const double fade = pick(1, 4) / 4.0;
      drawn.clear();
      std::vector<std::vector<double>> expected;
      if (!grid) {
        const bool ageing = op != 9;
        game.RunScript(ageing ? "draw_trail_scripts" : "draw_trail_scripts_static", {length, width, 255, -1, taper, fade},
                       owner);
        if (history.empty()) history.push_back({});
        history[0].x = x;
        history[0].y = y;
        head_length(history, history.size() == 1);
        const int h = static_cast<int>(history.size());
        expected = ribbon(history, std::min(h - 1, length), width, taper, fade);
        if (ageing) {
          for (int i = std::min(h, length); i >= 1; --i) {
            if (i == static_cast<int>(history.size())) history.push_back({});
            history[static_cast<size_t>(i)] = history[static_cast<size_t>(i) - 1];
          }
        }
      } else if (op < 6) {
        game.RunScript("trail_calculate", {length}, owner);
        const int w = recorded ? static_cast<int>(history.size()) : 0;
        if (!recorded) history.assign(1, {});
        recorded = true;
        const int k = std::min(w, length);
        if (k == w) history.resize(static_cast<size_t>(w) + 1, Entry{0, 0, 0});
        for (int i = k; i >= 1; --i) history[static_cast<size_t>(i)] = history[static_cast<size_t>(i) - 1];
        history[0].x = x;
        history[0].y = y;
        head_length(history, w <= 1);
      } else if (recorded || run % 4 == 1) {
        game.RunScript("draw_trail_ext", {width, 255, -1, taper, fade}, owner);
        const int n = (recorded ? static_cast<int>(history.size()) : 0) - 1;
        expected = ribbon(history, n, width, taper, fade);
      }
      ASSERT_EQ(drawn.size(), expected.size()) << "run " << run << " step " << step;
      for (size_t v = 0; v < drawn.size(); ++v) {
        ASSERT_EQ(drawn[v].size(), 6u);
        for (size_t c = 0; c < 6; ++c) {
          ASSERT_NEAR(drawn[v][c], expected[v][c], 1e-4) << "run " << run << " step " << step << " vertex " << v;
        }
      }
    }
    if (grid) game.RunScript("trail_destroy", {}, owner);
    game.Call("instance_destroy", {owner->id});
  }
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace xyl::test

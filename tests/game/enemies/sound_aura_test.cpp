// The sound aura: it follows the player just above the floor layer, grows with an easing-out
// curve to 75 pixels in 20 Draws, fades for 80 more and goes; its outline of 91 points stops at
// sight blockers and shimmers by a pixel; without a player it goes at its next Step.
#include <cmath>
#include <vector>

#include "game/enemies/SignalsGame.h"

namespace xyl::test {
namespace {

class SoundAuraTest : public SignalsGameTest {
 protected:
  struct Point {
    double x, y;
  };
  std::vector<Point> Outline(size_t from) {
    std::vector<Point> points;
    const std::vector<StandInCall> calls = game.Calls("draw_vertex_colour");
    for (size_t k = from; k < calls.size(); ++k) {
      points.push_back({calls[k].arguments[0].real(), calls[k].arguments[1].real()});
    }
    return points;
  }
  static double Shimmer(double ms, int angle) { return std::sin(ms / 50 + angle); }
  static constexpr double kPi = 3.14159265358979323846;
};

TEST_F(SoundAuraTest, CreateStartsTheRingEmpty) {
  LoadSignalsGame();
  CInstance* a = game.Create("obj_sound_aura", 10, 10);
  for (const auto& [name, value] : std::vector<std::pair<const char*, double>>{
           {"draw_alpha", 0.4}, {"draw_alpha_fade", 0.005}, {"noise_level_draw", 0}, {"slide_now", 0},
           {"slide_rate_in", 0.05}, {"fade", 0}}) {
    EXPECT_DOUBLE_EQ(Var(a, name), value) << name;
  }
}

TEST_F(SoundAuraTest, TheStepPutsTheAuraOnThePlayerJustAboveTheFloorLayer) {
  LoadSignalsGame();
  game.Create("obj_player_parent", 140, 90);
  CInstance* a = game.Create("obj_sound_aura", 10, 10);
  game.RunEvent(a, EVENT_STEP, 0);
  EXPECT_EQ(Builtin(a, "x"), 140);
  EXPECT_EQ(Builtin(a, "y"), 90);
  const Value floor = game.Call("layer_get_depth", {game.Call("layer_get_id", {"tile_floor"})});
  EXPECT_EQ(Builtin(a, "depth"), floor.real() - 1);
}

TEST_F(SoundAuraTest, WithoutAPlayerTheAuraGoesAtItsNextStepAndIsNotDrawnAgain) {
  LoadSignalsGame();
  CInstance* a = game.Create("obj_sound_aura", 10, 10);
  (void)a;
  game.Step();
  EXPECT_TRUE(game.Instances("obj_sound_aura").empty());
  EXPECT_TRUE(game.Calls("draw_vertex_colour").empty());
}

// With no wall near, the first Draw already shows a full circle of 5.88 pixels: 91 points every
// 4 degrees, the last at the angle of the first, each shifted up or down by its shimmer.
TEST_F(SoundAuraTest, TheFirstDrawIsAFullSmallCircleOfNinetyOnePoints) {
  LoadSignalsGame();
  game.SetCurrentTime(1234);
  CInstance* a = game.Create("obj_sound_aura", 200, 150);
  game.RunEvent(a, EVENT_DRAW, 0);
  const double r = 75 * std::sin(0.05 * kPi / 2);
  EXPECT_NEAR(Var(a, "noise_level_draw"), r, 1e-5);
  EXPECT_NEAR(r, 5.88, 0.005);
  ASSERT_EQ(game.Calls("draw_primitive_begin").size(), 1u);
  EXPECT_EQ(game.Calls("draw_primitive_begin")[0].arguments[0].real(), 3) << "a line strip";
  EXPECT_EQ(game.Calls("draw_primitive_end").size(), 1u);
  const std::vector<Point> points = Outline(0);
  ASSERT_EQ(points.size(), 91u);
  for (int k = 0; k < 91; ++k) {
    const int angle = k * 4;
    const double rad = angle * kPi / 180;
    EXPECT_NEAR(points[k].x, 200 + r * std::cos(rad), 1e-3) << angle;
    EXPECT_NEAR(points[k].y, 150 - r * std::sin(rad) + Shimmer(1234, angle), 1e-3) << angle;
  }
  for (const StandInCall& call : game.Calls("draw_vertex_colour")) {
    EXPECT_EQ(call.arguments[2].real(), 16777215);
    EXPECT_DOUBLE_EQ(call.arguments[3].real(), 0.6);
  }
}

// Grows for 20 Draws, holds at 75 while fading for 80, and goes in its 100th Draw, which still
// draws its outline.
TEST_F(SoundAuraTest, TheRingGrowsForTwentyDrawsFadesForEightyAndGoes) {
  LoadSignalsGame();
  CInstance* a = game.Create("obj_sound_aura", 200, 150);
  for (int n = 1; n <= 19; ++n) game.RunEvent(a, EVENT_DRAW, 0);
  EXPECT_EQ(Var(a, "fade"), 0);
  EXPECT_LT(Var(a, "noise_level_draw"), 75);
  game.RunEvent(a, EVENT_DRAW, 0);
  EXPECT_EQ(Var(a, "fade"), 1) << "the 20th Draw reaches the full radius";
  EXPECT_NEAR(Var(a, "noise_level_draw"), 75, 1e-5);
  EXPECT_DOUBLE_EQ(Var(a, "draw_alpha"), 0.4);
  for (int n = 21; n <= 99; ++n) game.RunEvent(a, EVENT_DRAW, 0);
  ASSERT_EQ(game.Instances("obj_sound_aura").size(), 1u);
  EXPECT_NEAR(Var(a, "draw_alpha"), 0.005, 1e-9);
  EXPECT_NEAR(Var(a, "noise_level_draw"), 75, 1e-5);
  const size_t before = game.Calls("draw_vertex_colour").size();
  game.RunEvent(a, EVENT_DRAW, 0);
  EXPECT_TRUE(game.Instances("obj_sound_aura").empty()) << "the 100th Draw removes it";
  EXPECT_EQ(game.Calls("draw_vertex_colour").size(), before + 91) << "and still draws";
}

// A sight blocker 40 pixels to the right pulls the points that meet it in to the wall; the others
// keep the full radius.
TEST_F(SoundAuraTest, AWallWithinTheRadiusPullsTheOutlineInToIt) {
  LoadSignalsGame();
  game.SetCurrentTime(0);
  game.Create("obj_collision_sight_parent", 240, 134);  // 32 square: x 240..271, y 134..165
  CInstance* a = game.Create("obj_sound_aura", 200, 150);
  game.Set(a, "fade", 1);
  game.Set(a, "noise_level_draw", 75);
  game.RunEvent(a, EVENT_DRAW, 0);
  const std::vector<Point> points = Outline(0);
  ASSERT_EQ(points.size(), 91u);
  for (int k = 0; k < 91; ++k) {
    const int angle = k * 4;
    const double distance = std::hypot(points[k].x - 200, points[k].y - Shimmer(0, angle) - 150);
    if (angle == 0 || angle == 360) {
      EXPECT_NEAR(distance, 40, 1.5) << angle;
    } else if (angle >= 40 && angle <= 320) {
      EXPECT_NEAR(distance, 75, 1e-3) << angle;
    }
    EXPECT_LE(distance, 75 + 1e-3) << angle;
  }
}

}  // namespace
}  // namespace xyl::test

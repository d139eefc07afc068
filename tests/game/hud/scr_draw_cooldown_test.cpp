// The cooldown sweep and the cost pips: how many triangles a count of steps gives, where the fan
// starts and ends, the mirrored turn, the working point kept in bx and by; the pips' places, size
// and colour, the quantities that draw nothing, and the sprite form.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/hud/HudGame.h"
#include "runner/Object/CInstance.h"

namespace xyl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::DoubleNear;

class SweepPipsTest : public HudGameTest {
 protected:
  void SetUp() override {
    LoadHudGame();
    self = MakePlayer("obj_dodor", "dodor");
    game.Set(self, "bx", 7);
    game.Set(self, "by", 8);
  }
  // The slots' sweep over an 80 x 80 box from (0, 0).
  std::vector<Drawn> Sweep(double total, double steps, double sign = 1) {
    RunDrawing("scr_draw_cooldown", {0, 0, 80, 80, total, steps, 90, 360, sign, kRed}, self);
    return Of("draw_triangle_colour");
  }
  CInstance* self = nullptr;
};

TEST_F(SweepPipsTest, NoStepsDrawNothingAndKeepTheWorkingPoint) {
  for (double steps : {0.0, -3.0, 0.9}) {
    EXPECT_TRUE(Sweep(8, steps).empty()) << steps;
    EXPECT_EQ(game.Get(self, "bx").real(), 7);
    EXPECT_EQ(game.Get(self, "by").real(), 8);
  }
  EXPECT_EQ(Sweep(8, 2.9).size(), 2u);
}

TEST_F(SweepPipsTest, TheFanStartsAtTwelveAndGoesRoundCounterClockwise) {
  const auto fan = Sweep(8, 8);
  ASSERT_EQ(fan.size(), 8u);
  // Every triangle has the centre as its third corner and the sweep colour.
  for (const Drawn& t : fan) {
    EXPECT_THAT(std::vector<double>(t.n.begin() + 4, t.n.begin() + 10), ElementsAre(40, 40, kRed, kRed, kRed, 0));
  }
  // 45 degrees a step: top middle, top-left corner, left middle, ... and back to the top middle.
  const std::vector<std::vector<double>> ends = {{0, 0}, {0, 40}, {0, 80}, {40, 80}, {80, 80}, {80, 40}, {80, 0}, {40, 0}};
  EXPECT_THAT(std::vector<double>({fan[0].n[0], fan[0].n[1]}), ElementsAre(40, 0));
  for (size_t k = 0; k < 8; ++k) {
    EXPECT_THAT(std::vector<double>({fan[k].n[2], fan[k].n[3]}),
                ElementsAre(DoubleNear(ends[k][0], 1e-4), DoubleNear(ends[k][1], 1e-4)))
        << k;
  }
  EXPECT_NEAR(game.Get(self, "bx").real(), 40, 1e-4);
  EXPECT_NEAR(game.Get(self, "by").real(), 0, 1e-4);
  // More steps than the whole wrap round over the shaded part.
  const auto more = Sweep(8, 10);
  ASSERT_EQ(more.size(), 10u);
  EXPECT_NEAR(more[8].n[2], fan[0].n[2], 1e-4);
  EXPECT_NEAR(more[8].n[3], fan[0].n[3], 1e-4);
}

TEST_F(SweepPipsTest, ANegativeTurnMirrorsTheFan) {
  const auto left = Sweep(12, 5);
  const auto right = Sweep(12, 5, -1);
  ASSERT_EQ(left.size(), 5u);
  ASSERT_EQ(right.size(), 5u);
  for (size_t k = 0; k < 5; ++k) {
    EXPECT_NEAR(right[k].n[2], 80 - left[k].n[2], 1e-4);
    EXPECT_NEAR(right[k].n[3], left[k].n[3], 1e-4);
  }
  EXPECT_GT(right[0].n[2], 40);
}

TEST_F(SweepPipsTest, PipsAreCentredCyanBlocks) {
  struct Case {
    double quantity;
    std::vector<double> centres;
  } const cases[] = {
      {1, {100}}, {2, {94.5, 105.5}}, {7, {67, 78, 89, 100, 111, 122, 133}}, {0, {}}, {8, {}}, {2.5, {}}, {-1, {}},
  };
  for (const Case& c : cases) {
    RunDrawing("scr_draw_quantity", {c.quantity, 0, 100, 200, 1, 1, 0, kWhite, 0.5}, self);
    std::vector<double> centres;
    for (const Drawn& d : Of("draw_rectangle_color")) {
      centres.push_back((d.n[0] + d.n[2]) / 2);
      EXPECT_THAT(std::vector<double>({d.n[2] - d.n[0], d.n[1], d.n[3], d.colour, d.alpha}),
                  ElementsAre(8, 211, 215, kEnergyCyan, 0.5));
      EXPECT_FALSE(d.outline);
    }
    EXPECT_EQ(centres, c.centres) << c.quantity;
    // Nothing drawn: the draw alpha untouched.
    if (c.centres.empty()) {
      EXPECT_TRUE(std::isnan(LastSet("draw_set_alpha"))) << c.quantity;
    }
  }
}

TEST_F(SweepPipsTest, TheSpriteFormStopsAtSix) {
  RunDrawing("scr_draw_quantity_old", {3, 1, 100, 200, 2, 2, 45, kWhite, 0.5}, self);
  EXPECT_THAT(Of("draw_sprite_ext").at(0).n, ElementsAre(831, 1, 100, 200, 2, 2, 45, kEnergyCyan, 0.5));
  RunDrawing("scr_draw_quantity_old", {7, 1, 100, 200, 2, 2, 45, kWhite, 0.5}, self);
  EXPECT_TRUE(Log().empty());
}

}  // namespace
}  // namespace xyl::test

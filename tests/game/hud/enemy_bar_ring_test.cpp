// The enemy health bar over a hitbox (its cells, centred on the converted position, and the "ziv"
// variant with the armour in yellow) and the suspicion ring (pieces, colour mix, where it ends, the
// corners kept in the instance).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/hud/HudGame.h"
#include "runner/Object/CInstance.h"

namespace xyl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

class EnemyBarTest : public HudGameTest {
 protected:
  void SetUp() override {
    game.StandIn("view_get_camera", [](const std::vector<Value>&) { return Value(0); });
    game.StandIn("camera_get_view_x", [](const std::vector<Value>&) { return Value(0); });
    game.StandIn("camera_get_view_y", [](const std::vector<Value>&) { return Value(0); });
    game.StandIn("camera_get_view_width", [](const std::vector<Value>&) { return Value(1280); });
    game.StandIn("camera_get_view_height", [](const std::vector<Value>&) { return Value(720); });
    game.StandIn("application_get_position", [](const std::vector<Value>&) {
      Value v;
      for (int i = 0; i < 4; ++i) v.set_at(i, 0);
      return v;
    });
    LoadHudGame();
    enemy = game.Create("obj_enemy_parent", 300, 200);
    game.Set(enemy, "character", "enemy");
    hitbox = game.Create("obj_enemy_hitbox_parent", 300, 200);
    game.Set(hitbox, "creator", enemy->id);
  }
  void Bar(double max, double value) {
    RunDrawing("scr_draw_healthbar_new", {max, value, -20, max * 2, 10, 2, 10}, hitbox);
  }
  // Cells as {offset from the first background, width} for the fills of one colour.
  std::vector<std::vector<double>> Fills(double colour) const {
    const auto bg = Backgrounds();
    std::vector<std::vector<double>> out;
    for (const Drawn& d : Of("draw_rectangle_color")) {
      if (d.colour == colour && !bg.empty()) out.push_back({d.n[0] - bg[0][0], std::round((d.n[2] - d.n[0]) * 1e9) / 1e9});
    }
    return out;
  }
  std::vector<std::vector<double>> Backgrounds() const {
    std::vector<std::vector<double>> out;
    for (const Drawn& d : Of("draw_rectangle_color")) {
      if (d.colour == 0 && d.alpha == 0.6) out.push_back(d.n);
    }
    return out;
  }
  CInstance* enemy = nullptr;
  CInstance* hitbox = nullptr;
};

std::vector<std::vector<double>> Full(std::vector<double> offsets) {
  std::vector<std::vector<double>> out;
  for (double o : offsets) out.push_back({o, 8});
  return out;
}

TEST_F(EnemyBarTest, CellsCentredOnTheConvertedPosition) {
  const Value at = game.RunScript("display_convert_world_to_gui", {300, 200}, hitbox);
  Bar(40, 27);
  const auto bg = Backgrounds();
  ASSERT_EQ(bg.size(), 8u);
  // 94 pixels centred; the boxes 8 x 8 from 2 below the row's top, which health_y lifts.
  EXPECT_DOUBLE_EQ(bg[0][0], at.at(0).real() - 47);
  EXPECT_DOUBLE_EQ(bg[0][1], at.at(1).real() - 20 + 2);
  EXPECT_DOUBLE_EQ(bg[7][2] - bg[0][0], 92);
  auto red = Full({0, 12, 24, 36, 48});
  red.push_back({60, 3.2});
  EXPECT_THAT(Fills(kRed), ElementsAreArray(red));
  EXPECT_EQ(LastSet("draw_set_alpha"), 1);

  struct Case {
    double max, value;
    size_t positions, red;
  } const cases[] = {{27, 27, 6, 6}, {25, 25, 5, 5}, {25, 40, 5, 5}, {25, -3, 5, 0}, {55, 55, 11, 11}};
  for (const Case& c : cases) {
    Bar(c.max, c.value);
    EXPECT_EQ(Backgrounds().size(), c.positions) << c.max << " " << c.value;
    size_t filled = 0;
    for (const auto& f : Fills(kRed)) filled += f[1] > 0;
    EXPECT_EQ(filled, c.red) << c.max << " " << c.value;
  }
  // A value of 0: the first cell gets a box of no width.
  Bar(25, 0);
  EXPECT_THAT(Fills(kRed), ElementsAre(ElementsAre(0, 0)));
}

TEST_F(EnemyBarTest, NoMaximumDrawsNothingAndLeavesTheAlpha) {
  Bar(0, 0);
  EXPECT_TRUE(Of("draw_rectangle_color").empty());
  EXPECT_TRUE(std::isnan(LastSet("draw_set_alpha")));
}

TEST_F(EnemyBarTest, ZivsVariantAddsHisArmourInYellow) {
  game.Set(enemy, "character", "ziv");
  CInstance* ziv = game.Create("obj_ziv");
  game.Set(ziv, "armor_def", 10);
  struct Case {
    double hp, armor;
    size_t red;
    std::vector<std::vector<double>> yellow;
  } const cases[] = {
      {50, 10, 10, Full({120, 132})},
      {100, 7, 20, {{240, 8}, {252, 3.2}}},
      {0, 10, 0, Full({0, 12})},
  };
  for (const Case& c : cases) {
    game.Set(ziv, "armor", c.armor);
    Bar(100, c.hp);
    EXPECT_EQ(Backgrounds().size(), 22u) << c.hp;
    EXPECT_EQ(Fills(kRed).size(), c.red) << c.hp;
    EXPECT_THAT(Fills(kAmber), ElementsAreArray(c.yellow)) << c.hp;
  }
  // Placed through the application surface and the first view: x 300 of a 1280 view is 450 of 1920.
  EXPECT_DOUBLE_EQ(Backgrounds()[0][0], 450 - 131);
  // Without Ziv's instance the row counts the health alone and has no yellow.
  game.Call("instance_destroy", {ziv->id});
  Bar(100, 50);
  EXPECT_EQ(Backgrounds().size(), 20u);
  EXPECT_TRUE(Fills(kAmber).empty());
  EXPECT_EQ(game.LastError(), "");
}

class CircleBarTest : public HudGameTest {
 protected:
  void SetUp() override {
    LoadHudGame();
    self = game.Create("obj_enemy_parent", 100, 100);
  }
  std::vector<Drawn> Ring(double steps, double sign) {
    RunDrawing("scr_draw_circle_bar", {99, 79, 6, 2, 100, steps, 90, 360, sign, kAmber, kRed}, self);
    return Of("draw_triangle_colour");
  }
  double Var(const char* name) { return game.Get(self, name).real(); }
  CInstance* self = nullptr;
};

TEST_F(CircleBarTest, PiecesOfThreePointSixDegreesInTheMixedColour) {
  const auto ring = Ring(37.9, 1);
  ASSERT_EQ(ring.size(), 74u);
  const double mixed = game.Call("merge_color", {kAmber, kRed, 0.379}).real();
  for (const Drawn& t : ring) EXPECT_EQ(t.colour, mixed);
  // The last outer corner at 90 + 37 x 3.6 degrees, radius 8.
  const double a = (90 + 37 * 3.6) * M_PI / 180;
  EXPECT_NEAR(Var("dx"), 99 + 8 * std::cos(a), 1e-6);
  EXPECT_NEAR(Var("dy"), 79 - 8 * std::sin(a), 1e-6);
  EXPECT_NEAR(Var("anglechange"), 3.6 * M_PI / 180, 1e-9);
}

TEST_F(CircleBarTest, AQuarterMeterRunsFromTwelveToNine) {
  const double see_time = 3, cap = 12;
  const auto ring = Ring(100 / cap * see_time, 1);
  ASSERT_EQ(ring.size(), 50u);
  // The first piece starts at 12 o'clock on both radii.
  EXPECT_THAT(std::vector<double>({ring[0].n[0], ring[0].n[1], ring[0].n[2], ring[0].n[3]}),
              ElementsAre(99, 73, 99, 71));
  EXPECT_NEAR(Var("dx"), 91, 1e-9);
  EXPECT_NEAR(Var("dy"), 79, 1e-9);
  EXPECT_NEAR(Var("cx"), 93, 1e-9);
  // The background ring turns the other way.
  Ring(1, -1);
  EXPECT_GT(Var("dx"), 99);
}

TEST_F(CircleBarTest, NoStepsStillSetTheFirstEdge) {
  game.Set(self, "cx", 5);
  game.Set(self, "dx", 6);
  EXPECT_TRUE(Ring(0.7, 1).empty());
  EXPECT_TRUE(Ring(-2, 1).empty());
  EXPECT_EQ(Var("cx"), 5);
  EXPECT_EQ(Var("dx"), 6);
  EXPECT_EQ(Var("ax"), 99);
  EXPECT_EQ(Var("ay"), 73);
  EXPECT_EQ(Var("by"), 71);
}

}  // namespace
}  // namespace xyl::test

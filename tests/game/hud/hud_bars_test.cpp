// The player's health and energy bars as the HUD calls them (cell gap 3, cell size 24, GUI 720
// high): cells, fills, frames, Ziv's armour and Vudodu's battery.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/hud/HudGame.h"
#include "runner/Object/CInstance.h"

namespace xyl::test {
namespace hud_bars_test {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Left edge of the first cell's box. Later boxes start 27 further on each, the cell size 24 plus
// the gap 3, so offsets in the cases are multiples of 27 from here.
constexpr double kBarX = 58;
// The row's bar_y, 720 - 122, plus the gap of 3 by which a cell's box is inset. The energy row
// below uses 720 - 66 in the same way.
constexpr double kHealthBoxTop = 598 + 3;
constexpr double kEnergyBoxTop = 654 + 3;

struct Cell {
  double offset, width;
  bool operator==(const Cell& o) const {
    // Partial widths such as 21 * 0.4 are not exact in binary, so the cells match within a
    // tolerance.
    return std::abs(offset - o.offset) < 1e-6 && std::abs(width - o.width) < 1e-6;
  }
};
// GoogleTest finds this printer by argument-dependent lookup, so it has to stay in Cell's
// namespace.
void PrintTo(const Cell& c, std::ostream* os) { *os << "{" << c.offset << ", " << c.width << "}"; }

std::vector<Cell> Full(std::vector<double> offsets) {
  std::vector<Cell> out;
  // A full box is 21 wide: the cell size 24 less the gap 3.
  for (double o : offsets) out.push_back({o, 21});
  return out;
}
std::vector<double> Offsets(int n) {
  std::vector<double> out;
  for (int i = 0; i < n; ++i) out.push_back(27.0 * i);
  return out;
}

class HudBarsTest : public HudGameTest {
 protected:
  void SetUp() override { LoadHudGame(); }
  // Filled cell boxes of one colour on the row whose boxes start at `top`, from bar_x.
  std::vector<Cell> Fills(double colour, double top) const {
    std::vector<Cell> out;
    for (const Drawn& d : Of("draw_rectangle_color")) {
      // Full alpha separates the fills from the dark backgrounds, which share the same boxes at
      // 0.6. The order of drawing is kept, so the cases list cells from left to right.
      if (!d.outline && d.colour == colour && d.n[1] == top && d.alpha == 1) {
        out.push_back({d.n[0] - kBarX, d.n[2] - d.n[0]});
      }
    }
    return out;
  }
  size_t Backgrounds(double top) const {
    size_t n = 0;
    for (const Drawn& d : Of("draw_rectangle_color")) n += !d.outline && d.colour == 0 && d.n[1] == top && d.alpha == 0.6;
    return n;
  }
  // The frame's left and right x.
  std::vector<double> Frame() const {
    // White at 0.75 picks out the bar's own frame; Vudodu's battery outline is green at 0.6 and is
    // passed over.
    for (const Drawn& d : Of("draw_rectangle")) {
      if (d.outline && d.alpha == 0.75 && d.colour == kWhite) return {d.n[0], d.n[2]};
    }
    // With no frame drawn the empty result differs from every expected pair, so the comparison
    // fails.
    return {};
  }
  void Health(CInstance* self, double max, double value) {
    RunDrawing("scr_draw_healthbar_new_3", {max, value, 0, 0, 0, 3, 24}, self);
  }
  void Energy(CInstance* self, double max, double value) {
    RunDrawing("scr_draw_energy_bar", {max, value, 0, 0, 0, 3, 24}, self);
  }
};

TEST_F(HudBarsTest, HealthCellsFramesAndFills) {
  CInstance* dodor = MakePlayer("obj_dodor", "dodor");
  struct Case {
    double max, value;
    size_t cells;
    std::vector<double> frame;
    std::vector<Cell> red;
  };
  // A health cell holds 5 points: 52 fills ten cells, and the 2 left over colour 2/5 of the
  // eleventh, 21 * 0.4 = 8.4, at 27 * 10 = 270.
  std::vector<Cell> partial52 = Full(Offsets(10));
  partial52.push_back({270, 8.4});
  std::vector<Cell> partial102 = Full(Offsets(20));
  partial102.push_back({540, 8.4});
  // The frame ends 2 short of where the next box would start: 58 + 27 * 20 - 2 = 596, or 56 with
  // no cells. Values above the maximum or below zero draw as a full or an empty row.
  const Case cases[] = {
      {100, 100, 20, {54, 596}, Full(Offsets(20))},
      {100, 52, 20, {54, 596}, partial52},
      {100, 120, 20, {54, 596}, Full(Offsets(20))},
      {100, 3, 20, {54, 596}, {{0, 12.6}}},
      {100, 0, 20, {54, 596}, {}},
      {100, -4, 20, {54, 596}, {}},
      {0, 0, 0, {54, 56}, {}},
      // 21 cells drawn, the frame round 20.
      {102, 102, 21, {54, 596}, partial102},
  };
  for (const Case& c : cases) {
    Health(dodor, c.max, c.value);
    EXPECT_EQ(Backgrounds(kHealthBoxTop), c.cells) << c.max << " " << c.value;
    EXPECT_EQ(Frame(), c.frame) << c.max << " " << c.value;
    EXPECT_THAT(Fills(kRed, kHealthBoxTop), ElementsAreArray(c.red)) << c.max << " " << c.value;
    // The red icon at (22, bar_y), whatever the values.
    const Drawn icon = Of("draw_sprite_ext").at(0);
    EXPECT_THAT(icon.n, ElementsAre(846, 0, 22, 598, 1, 1, 0, kRed, 1));
  }
  // The bar sets its own colours and alphas, so it must end on black at full alpha for whatever is
  // drawn next.
  EXPECT_EQ(LastSet("draw_set_colour"), 0);
  EXPECT_EQ(LastSet("draw_set_alpha"), 1);
}

TEST_F(HudBarsTest, ZivsArmourContinuesTheRowInYellow) {
  CInstance* ziv = MakePlayer("obj_ziv", "ziv");
  struct Case {
    double hp, armor, armor_def;
    size_t cells;
    double frame_right;
    size_t red;
    std::vector<Cell> yellow;
  };
  // Armour also takes 5 points a cell and starts after the last red cell: 50 health ends at ten
  // cells, so yellow begins at 270. Armour 7 gives one full cell and 2/5 of another, and 30 is cut
  // to armor_def's 10. The frame for 50 armour still spans thirty cells, 58 + 27 * 30 - 2 = 866.
  const Case cases[] = {
      {50, 10, 10, 22, 650, 10, Full({270, 297})},
      {100, 10, 10, 22, 650, 20, Full({540, 567})},
      {50, 7, 10, 22, 650, 10, {{270, 21}, {297, 8.4}}},
      {50, 30, 10, 22, 650, 10, Full({270, 297})},
      // The armour run counts no gaps: 9 of its 10 cells.
      {100, 50, 50, 29, 866, 20, Full({540, 567, 594, 621, 648, 675, 702, 729, 756})},
      {0, 10, 10, 22, 650, 0, Full({0, 27})},
  };
  for (const Case& c : cases) {
    game.Set(ziv, "armor", c.armor);
    game.Set(ziv, "armor_def", c.armor_def);
    Health(ziv, 100, c.hp);
    EXPECT_EQ(Backgrounds(kHealthBoxTop), c.cells) << c.hp << " " << c.armor;
    EXPECT_EQ(Frame(), std::vector<double>({54, c.frame_right})) << c.hp << " " << c.armor;
    EXPECT_EQ(Fills(kRed, kHealthBoxTop).size(), c.red) << c.hp << " " << c.armor;
    EXPECT_THAT(Fills(kAmber, kHealthBoxTop), ElementsAreArray(c.yellow)) << c.hp << " " << c.armor;
  }
}

TEST_F(HudBarsTest, AZivWithoutHisInstanceShowsOnlyTheIcon) {
  // The name is "ziv" but the object is obj_dodor, so there is no obj_ziv instance to go with it.
  CInstance* stand_in = MakePlayer("obj_dodor", "ziv");
  Health(stand_in, 100, 50);
  ASSERT_EQ(Log().size(), 1u);
  EXPECT_EQ(Log()[0].n[0], 846);
}

TEST_F(HudBarsTest, EnergyCellsFillToTheValueAndNeverBelowZero) {
  CInstance* dodor = MakePlayer("obj_dodor", "dodor");
  struct Case {
    double max, value;
    size_t cells;
    std::vector<double> frame;
    std::vector<Cell> cyan;
  };
  // One energy point is one cell, so 2.5 fills two and half of the third, 21 * 0.5 = 10.5.
  const Case cases[] = {
      {4, 4, 4, {54, 164}, Full({0, 27, 54, 81})},
      {4, 2.5, 4, {54, 164}, {{0, 21}, {27, 21}, {54, 10.5}}},
      {4, 6, 4, {54, 164}, Full({0, 27, 54, 81})},
      {4, 0, 4, {54, 164}, {}},
      // A grenade throw may leave the energy at -1: shown empty.
      {4, -1, 4, {54, 164}, {}},
      {4, -0.5, 4, {54, 164}, {}},
      {0, 0, 0, {54, 56}, {}},
  };
  for (const Case& c : cases) {
    Energy(dodor, c.max, c.value);
    EXPECT_EQ(Backgrounds(kEnergyBoxTop), c.cells) << c.value;
    EXPECT_EQ(Frame(), c.frame) << c.value;
    EXPECT_THAT(Fills(kEnergyCyan, kEnergyBoxTop), ElementsAreArray(c.cyan)) << c.value;
    EXPECT_THAT(Of("draw_sprite_ext").at(0).n, ElementsAre(847, 0, 22, 654, 1, 1, 0, kEnergyCyan, 1));
  }
}

TEST_F(HudBarsTest, VudodusBatteryFollowsTheLastCellWithEnergy) {
  CInstance* spider = MakePlayer("obj_spider", "spider");
  struct Case {
    double energy, battery;
    size_t cyan;
    Cell green;
  };
  // The battery takes the next cell after a partly filled one: energy 2.5 touches three cells, so
  // green starts at 27 * 3 = 81. Its charge from 0 to 1 scales the width.
  const Case cases[] = {
      {4, 1, 4, {108, 21}}, {2.5, 1, 3, {81, 21}}, {0, 1, 0, {0, 21}}, {-1, 1, 0, {0, 21}},
      {4, 0, 4, {108, 0}},  {4, 0.5, 4, {108, 10.5}},
  };
  for (const Case& c : cases) {
    game.Set(spider, "battery_index", c.battery);
    Energy(spider, 4, c.energy);
    // Four energy cells and the battery's own, whatever the charge; the frame widens to 58 + 27 *
    // 5 - 2 = 191.
    EXPECT_EQ(Backgrounds(kEnergyBoxTop), 5u) << c.energy;
    EXPECT_EQ(Frame(), std::vector<double>({54, 191})) << c.energy;
    EXPECT_EQ(Fills(kEnergyCyan, kEnergyBoxTop).size(), c.cyan) << c.energy;
    // Exactly one green fill is expected even at charge 0, where it is drawn with zero width.
    EXPECT_THAT(Fills(kBatteryGreen, kEnergyBoxTop), ElementsAre(c.green)) << c.energy << " " << c.battery;
    // Its outline in green at 0.6 round the cell.
    bool outlined = false;
    for (const Drawn& d : Of("draw_rectangle")) {
      // The outline starts 2 left of the box, for example 58 + 81 - 2 = 137 at energy 2.5.
      outlined |= d.outline && d.colour == kBatteryGreen && d.alpha == 0.6 && d.n[0] == kBarX + c.green.offset - 2;
    }
    EXPECT_TRUE(outlined) << c.energy;
  }
  EXPECT_EQ(LastSet("draw_set_colour"), 0);
  EXPECT_EQ(LastSet("draw_set_alpha"), 1);
  // "spider" without her instance: only the icon.
  CInstance* stand_in = MakePlayer("obj_dodor", "spider");
  game.Call("instance_destroy", {spider->id});
  Energy(stand_in, 4, 4);
  ASSERT_EQ(Log().size(), 1u);
  EXPECT_EQ(Log()[0].n[0], 847);
}

}  // namespace hud_bars_test
}  // namespace xyl::test

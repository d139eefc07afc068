// The ability and passive slots: the state each combination of running time, cooldown and energy
// gives (colour, icon and pip strength, overlay), the cost strips, the key boxes, the gamepad
// buttons, the pulsing grenade label and the row's place about the GUI centre.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/hud/HudGame.h"
#include "runner/Object/CInstance.h"

namespace xyl::test {
namespace {

using ::testing::ElementsAre;

constexpr double kQ = 496, kE = 592, kF = 688, kP = 784, kSlotY = 624;
constexpr double kDim = 0.8 / 3;

class HudSlotsTest : public HudGameTest {
 protected:
  void SetUp() override {
    LoadHudGame();
    player = MakePlayer("obj_dodor", "dodor");
    game.Create("obj_targetting_controller");
    for (const char* gate : {"gun_draw", "health_draw"}) game.Set(player, gate, 0);
  }
  // The slot box outline centred on x.
  const Drawn* Outline(const std::vector<Drawn>& log, double x) const {
    for (const Drawn& d : log) {
      if (d.what == "draw_rectangle_color" && d.outline && d.n[0] == x - 40 && d.n[1] == kSlotY - 40 && d.n[2] == x + 40) {
        return &d;
      }
    }
    return nullptr;
  }
  double Colour(double x) const {
    const auto log = Log();
    const Drawn* d = Outline(log, x);
    return d == nullptr ? std::nan("") : d->colour;
  }
  double IconAlpha(double icon) const {
    for (const Drawn& d : Of("draw_sprite_ext")) {
      if (d.n[0] == icon) return d.alpha;
    }
    return std::nan("");
  }
  // The cyan pips of the slot centred on x: their alphas.
  std::vector<double> Pips(double x) const {
    std::vector<double> out;
    for (const Drawn& d : Of("draw_rectangle_color")) {
      if (!d.outline && d.colour == kEnergyCyan && std::abs((d.n[0] + d.n[2]) / 2 - x) < 40) out.push_back(d.alpha);
    }
    return out;
  }
  // Rectangles (filled or not) of a colour whose top is at y, near the slot at x: {left, right, alpha}.
  std::vector<std::vector<double>> Boxes(double x, double top, bool outline, double colour) const {
    std::vector<std::vector<double>> out;
    for (const Drawn& d : Of("draw_rectangle_color")) {
      if (d.outline == outline && d.colour == colour && d.n[1] == top && std::abs((d.n[0] + d.n[2]) / 2 - x) < 1) {
        out.push_back({d.n[0] - x, d.n[2] - x, d.alpha});
      }
    }
    return out;
  }
  CInstance* player = nullptr;
};

TEST_F(HudSlotsTest, TheStateOfTheQSlot) {
  struct Case {
    const char* what;
    double energy, battery, running, cooling;  // alarm 1 and alarm 2 (-1: stopped)
    double colour, icon_alpha, pip_alpha;
    bool bar, sweep;
  } const cases[] = {
      {"ready with the battery's help", 3, 1, -1, -1, kWhite, 0.8, 0.8, false, false},
      {"unaffordable without it", 3, 0, -1, -1, kRed, kDim, kDim, false, false},
      {"within the tolerance below the cost", 4 - 0.000005, 0, -1, -1, kWhite, 0.8, 0.8, false, false},
      {"running out its last step", 4, 0, 0, -1, kAmber, kDim, 0.8, true, false},
      {"running while cooling", 4, 0, 30, 100, kAmber, kDim, 0.8, true, false},
      {"cooling, nothing left", 4, 0, -1, 0, kRed, kDim, kDim, false, true},
      {"cooling", 0, 0, -1, 100, kRed, kDim, kDim, false, true},
  };
  game.Set(player, "q_energy_cost", 4);
  for (const Case& c : cases) {
    game.Set(player, "energy", c.energy);
    game.Set(player, "battery_index", c.battery);
    SetAlarm(player, 1, c.running);
    SetAlarm(player, 2, c.cooling);
    for (const char* gate : {"p_draw", "f_draw", "e_draw"}) game.Set(player, gate, 0);
    Draw(player);
    EXPECT_EQ(Colour(kQ), c.colour) << c.what;
    EXPECT_DOUBLE_EQ(IconAlpha(805), c.icon_alpha) << c.what;
    EXPECT_THAT(Pips(kQ), ElementsAre(c.pip_alpha, c.pip_alpha, c.pip_alpha, c.pip_alpha)) << c.what;
    EXPECT_EQ(Of("draw_healthbar").size(), c.bar ? 1u : 0u) << c.what;
    if (c.bar) {
      // Two pixels inside the box, filled from the bottom by the running percentage, no back, no border.
      EXPECT_THAT(Of("draw_healthbar")[0].n, ElementsAre(kQ - 38, kSlotY - 38, kQ + 38, kSlotY + 38,
                                                         100.0 / 60 * c.running, 0, kAmber, kAmber, 3, 0, 0))
          << c.what;
    }
    // The sweep over the inset box, one triangle a step left.
    EXPECT_EQ(Of("draw_triangle_colour").size(), c.sweep ? static_cast<size_t>(c.cooling) : 0u) << c.what;
  }
}

TEST_F(HudSlotsTest, CostStripsFollowThePips) {
  for (const char* gate : {"p_draw", "f_draw", "e_draw"}) game.Set(player, gate, 0);
  struct Case {
    double cost, left, right;
  } const cases[] = {{1, -6.5, 6.5}, {2, -12, 11}, {3, -17.5, 17.5}, {4, -23, 22}};
  for (const Case& c : cases) {
    game.Set(player, "q_energy_cost", c.cost);
    Draw(player);
    // Backing at 0.8 and white outline, 8 high, 2 above the box.
    EXPECT_THAT(Boxes(kQ + (c.left + c.right) / 2, kSlotY - 50, false, 0),
                ElementsAre(ElementsAre(c.left - (c.left + c.right) / 2, c.right - (c.left + c.right) / 2, 0.8)))
        << c.cost;
    EXPECT_THAT(Boxes(kQ + (c.left + c.right) / 2, kSlotY - 50, true, kWhite), ::testing::SizeIs(1)) << c.cost;
    EXPECT_EQ(Pips(kQ).size(), static_cast<size_t>(c.cost));
  }
}

TEST_F(HudSlotsTest, TheESlotWithoutCostHasNoStripAndTheFStripIsFainter) {
  game.Set(player, "e_energy_cost", 0);
  game.Set(player, "q_energy_cost", 2);
  game.Set(player, "f_energy_cost", 2);
  Draw(player);
  EXPECT_TRUE(Boxes(kE, kSlotY - 50, false, 0).empty());
  EXPECT_TRUE(Boxes(kE, kSlotY - 50, true, kWhite).empty());
  EXPECT_TRUE(Pips(kE).empty());
  EXPECT_EQ(Colour(kE), kWhite);
  EXPECT_EQ(Boxes(kF - 0.5, kSlotY - 50, false, 0).at(0)[2], 0.75);
  EXPECT_EQ(Boxes(kQ - 0.5, kSlotY - 50, false, 0).at(0)[2], 0.8);
  game.Set(player, "e_energy_cost", 2);
  Draw(player);
  EXPECT_EQ(Boxes(kE - 0.5, kSlotY - 50, false, 0).at(0)[2], 0.8);
}

TEST_F(HudSlotsTest, KeyBoxesWidenWithTheLabel) {
  // Half widths with dashes 10 wide: 12 + 10 a character past the first, at least 12, and the slot's
  // 40 once within 4 of it ("SHIFT" gives 52, clamped).
  struct Case {
    double key;
    double half;
  } const cases[] = {{81, 12}, {999, 12}, {1, 32}, {16, 40}, {160, 40}};
  for (const Case& c : cases) {
    game.SetGlobal("q_ability_keyboard", c.key);
    Draw(player);
    // Backing at 0.75 and outline in the state colour, 2 below the box, 24 high.
    EXPECT_THAT(Boxes(kQ, kSlotY + 42, false, 0), ElementsAre(ElementsAre(-c.half, c.half, 0.75))) << c.key;
    EXPECT_THAT(Boxes(kQ, kSlotY + 42, true, kWhite), ElementsAre(ElementsAre(-c.half, c.half, 0.8))) << c.key;
  }
}

TEST_F(HudSlotsTest, GamepadButtonsInTheStateColourWithoutKeyBoxes) {
  game.SetGlobal("controller", 1);
  game.SetGlobal("f_ability_controller", 32769);  // button frame 0: no label
  game.Set(player, "energy", 0);
  Draw(player);
  EXPECT_TRUE(Boxes(kQ, kSlotY + 42, false, 0).empty());
  EXPECT_TRUE(Boxes(kQ, kSlotY + 42, true, kRed).empty());
  EXPECT_TRUE(Of("draw_text_color").empty());
  std::vector<std::vector<double>> buttons;
  for (const Drawn& d : Of("draw_sprite_ext")) {
    if (d.n[0] == 1020) buttons.push_back({d.n[1], d.n[2], d.colour, d.alpha});
  }
  EXPECT_THAT(buttons, ElementsAre(ElementsAre(2, kQ, kRed, 0.8), ElementsAre(4, kE, kRed, 0.8)));
}

TEST_F(HudSlotsTest, TheGrenadeSlotIsAmberWhileAGrenadeIsOutAndItsLabelPulses) {
  // Cooling and short of energy: a grenade out still wins.
  SetAlarm(player, 8, 100);
  game.Set(player, "energy", 0);
  CInstance* grenade = game.Create("obj_frag_grenade");
  std::vector<double> alphas;
  for (int frame = 0; frame < 22; ++frame) {
    Draw(player);
    ASSERT_EQ(Colour(kF), kAmber);
    for (const Drawn& d : Of("draw_text_color")) {
      if (d.text == "F") alphas.push_back(d.alpha);
    }
  }
  ASSERT_EQ(alphas.size(), 22u);
  for (int k = 0; k < 20; ++k) EXPECT_NEAR(alphas[k], 1 - 0.05 * k, 1e-9) << k;
  EXPECT_NEAR(alphas[20], 0, 1e-9);
  EXPECT_EQ(alphas[21], 1);
  // The outline first, the dim icon over it, no sweep and no level.
  EXPECT_TRUE(Of("draw_healthbar").empty());
  EXPECT_TRUE(Of("draw_triangle_colour").empty());
  // Gone: the next state (cooling) and the label back at 1.
  Draw(player);
  EXPECT_LT(game.Get(player, "grenade_activate_alpha").real(), 1);
  game.Call("instance_destroy", {grenade->id});
  Draw(player);
  EXPECT_EQ(Colour(kF), kRed);
  EXPECT_EQ(game.Get(player, "grenade_activate_alpha").real(), 1);
}

// In gamepad mode the grenade's button pulses as its key label does: frame f_button_index of the
// pad sprite in amber, at the falling alpha, back at full once the grenade is gone.
TEST_F(HudSlotsTest, TheGrenadeButtonPulsesInGamepadModeToo) {
  game.SetGlobal("controller", 1);
  CInstance* grenade = game.Create("obj_frag_grenade");
  auto button = [&] {
    std::vector<double> out;
    for (const Drawn& d : Of("draw_sprite_ext")) {
      if (d.n[0] == 1020 && d.n[2] == kF) out = {d.n[1], d.colour, d.alpha};
    }
    return out;
  };
  for (int frame = 0; frame < 3; ++frame) {
    Draw(player);
    const std::vector<double> b = button();
    ASSERT_EQ(b.size(), 3u) << frame;
    EXPECT_EQ(b[0], 3) << "f bound to 32772";
    EXPECT_EQ(b[1], kAmber);
    EXPECT_NEAR(b[2], 1 - 0.05 * frame, 1e-9) << frame;
  }
  game.Call("instance_destroy", {grenade->id});
  Draw(player);
  EXPECT_EQ(game.Get(player, "grenade_activate_alpha").real(), 1);
  EXPECT_THAT(button(), ElementsAre(3, kWhite, 0.8)) << "ready again, at the slots' own alpha";
}

// Each ability's sweep turns over its own cooldown: halfway through, the hand of each slot's fan
// points straight down, whatever the other abilities' cooldowns are.
TEST_F(HudSlotsTest, EachSweepRunsOverItsOwnAbilitysCooldown) {
  game.Set(player, "medkit_cooldown", 100);
  game.Set(player, "target_cooldown", 200);
  game.Set(player, "grenade_cooldown", 400);
  CInstance* targetting = game.Instances("obj_targetting_controller").at(0);
  SetAlarm(player, 1, -1);
  SetAlarm(player, 2, 50);
  SetAlarm(targetting, 1, -1);
  SetAlarm(targetting, 0, 100);
  SetAlarm(player, 8, 200);
  for (const char* gate : {"q_draw", "f_draw", "e_draw"}) game.Set(player, gate, 1);
  Draw(player);
  const std::vector<Drawn> fans = Of("draw_triangle_colour");
  for (const double slot : {kQ, kE, kF}) {
    SCOPED_TRACE(slot);
    EXPECT_EQ(Colour(slot), kRed) << "cooling";
    // The fan's centre is the inset box's; the last triangle's second corner is the hand.
    const Drawn* last = nullptr;
    size_t triangles = 0;
    for (const Drawn& d : fans) {
      if (d.n[4] != slot - 0.5) continue;
      last = &d;
      ++triangles;
    }
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(triangles, slot == kQ ? 50u : slot == kE ? 100u : 200u);
    EXPECT_NEAR(last->n[2], slot - 0.5, 1e-6);
    EXPECT_NEAR(last->n[3], kSlotY + 38, 1e-6);
  }
}

TEST_F(HudSlotsTest, TheRowStandsAboutTheGuiCentre) {
  Draw(player);
  const auto log = Log();
  ASSERT_NE(Outline(log, kE), nullptr);
  ASSERT_NE(Outline(log, kF), nullptr);
  EXPECT_EQ(Outline(log, kE)->n[2], 640 - 8);
  EXPECT_EQ(Outline(log, kF)->n[0], 640 + 8);
  EXPECT_NE(Outline(log, kQ), nullptr);
  EXPECT_NE(Outline(log, kP), nullptr);
  // Draw order: passive, f, q, e.
  std::vector<double> order;
  for (const Drawn& d : log) {
    if (d.what == "draw_rectangle_color" && d.outline && d.n[1] == kSlotY - 40) order.push_back(d.n[0] + 40);
  }
  EXPECT_THAT(order, ElementsAre(kP, kF, kQ, kE));
}

TEST_F(HudSlotsTest, ThePassiveSlotReadyOrCooling) {
  struct Case {
    double timer, max;
    double colour, icon_alpha;
    size_t triangles;
  } const cases[] = {
      {-1, -1, kWhite, 0.8, 0},       {0, 600, kRed, kDim, 0},           {600, 600, kRed, kDim, 600},
      {-0.000005, 600, kRed, kDim, 0}, {-0.5, 600, kWhite, 0.8, 0},
  };
  for (const Case& c : cases) {
    RunDrawing("hud_test_passive_slot", {c.timer, c.max}, player);
    EXPECT_EQ(Colour(kP), c.colour) << c.timer;
    EXPECT_DOUBLE_EQ(IconAlpha(807), c.icon_alpha) << c.timer;
    EXPECT_EQ(Of("draw_triangle_colour").size(), c.triangles) << c.timer;
    EXPECT_EQ(LastSet("draw_set_alpha"), 0.8) << c.timer;
  }
  // 600 steps: each loses 0.6 degrees of the fan; the first edge at 12 o'clock on the inset box.
  RunDrawing("hud_test_passive_slot", {600, 600}, player);
  const auto fan = Of("draw_triangle_colour");
  ASSERT_EQ(fan.size(), 600u);
  EXPECT_DOUBLE_EQ(fan[0].n[0], 784 - 0.5);
  EXPECT_DOUBLE_EQ(fan[0].n[1], kSlotY - 39);
  const double angle = std::atan2(-(fan[0].n[3] - fan[0].n[5]), fan[0].n[2] - fan[0].n[4]) * 180 / M_PI;
  EXPECT_NEAR(angle, 90.6, 1e-6);
  EXPECT_EQ(fan[0].colour, kRed);
}

}  // namespace
}  // namespace xyl::test

// The HUD frame: when the head-up display is drawn, hidden or replaced by the console prompt; the
// key labels in keyboard and gamepad mode; the character's timers as the slots show them; the two
// gates of the bars.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/hud/HudGame.h"
#include "runner/Object/CInstance.h"

namespace xyl::test {
namespace scr_draw_hud_test {

constexpr double kQ = 496, kE = 592, kF = 688, kP = 784, kSlotY = 624;

class HudFrameTest : public HudGameTest {
 protected:
  void SetUp() override { LoadHudGame(); }
  bool Drew(const std::string& what) const { return !Of(what).empty(); }
  // The outline of the slot box centred on x: its colour (NaN when not drawn).
  double SlotColour(double x) const {
    for (const Drawn& d : Of("draw_rectangle_color")) {
      if (d.outline && d.n[0] == x - 40 && d.n[1] == kSlotY - 40 && d.n[2] == x + 40) return d.colour;
    }
    return std::nan("");
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const Drawn& d : Of("draw_text_color")) out.push_back(d.text);
    return out;
  }
};

TEST_F(HudFrameTest, VisibilityFollowsTheMessageBoxesAndTheConsoleCamera) {
  CInstance* player = MakePlayer("obj_dodor", "dodor");
  game.Create("obj_targetting_controller");
  struct Box {
    double active, hide;
  };
  struct Case {
    const char* what;
    std::vector<Box> boxes;
    bool console;
    bool hud, prompt;
  } const cases[] = {
      {"no box, no console", {}, false, true, false},
      {"an open box that keeps the HUD", {{1, 0}}, false, true, false},
      {"a closed box that would hide it", {{0, 1}}, false, true, false},
      {"a box hiding the HUD", {{1, 1}}, false, false, false},
      {"the hiding box first", {{1, 1}, {1, 0}}, false, false, false},
      {"the hiding box second", {{1, 0}, {1, 1}}, false, false, false},
      {"the console camera", {}, true, false, true},
      {"the console camera behind a hiding box", {{1, 1}}, true, false, true},
  };
  for (const Case& c : cases) {
    for (CInstance* i : game.Instances("obj_dialogue")) game.Call("instance_destroy", {i->id});
    std::vector<CInstance*> boxes;
    for (const Box& b : c.boxes) {
      CInstance* box = game.Create("obj_dialogue");
      game.Set(box, "flag_active", b.active);
      game.Set(box, "hide_ui", b.hide);
    }
    CInstance* camera = c.console ? game.Create("obj_camera_follow") : nullptr;
    EXPECT_EQ(Draw(player).real(), 0) << c.what;
    EXPECT_EQ(Drew("draw_sprite_ext"), c.hud) << c.what;
    EXPECT_EQ(Drew("draw_rectangle_color"), c.hud) << c.what;
    EXPECT_EQ(Drew("draw_text_transformed_color"), c.prompt) << c.what;
    if (camera != nullptr) game.Call("instance_destroy", {camera->id});
  }
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(HudFrameTest, AHiddenHudOnlySetsTheColourWhite) {
  CInstance* player = MakePlayer("obj_dodor", "dodor");
  CInstance* box = game.Create("obj_dialogue");
  game.Set(box, "flag_active", 1);
  game.Set(box, "hide_ui", 1);
  Draw(player);
  EXPECT_TRUE(Log().empty());
  ASSERT_EQ(game.Calls().size() - from_, 1u);
  EXPECT_EQ(game.Calls().back().name, "draw_set_colour");
  EXPECT_EQ(game.Calls().back().arguments[0].real(), kWhite);
}

TEST_F(HudFrameTest, KeyboardLabelsAreCutToFiveCharacters) {
  CInstance* player = MakePlayer("obj_dodor", "dodor");
  game.Create("obj_targetting_controller");
  game.SetGlobal("q_ability_keyboard", 160);  // "LSHIFT"
  game.SetGlobal("e_ability_keyboard", 16);   // "SHIFT"
  game.SetGlobal("f_ability_keyboard", 999);  // no name
  Draw(player);
  // Texts in drawing order: the spare and clip counts, then the f, q and e labels.
  EXPECT_THAT(Texts(), ::testing::ElementsAre("/48", "12", "", "LSHIF", "SHIFT"));
  // No pad buttons in keyboard mode.
  for (const Drawn& d : Of("draw_sprite_ext")) EXPECT_NE(d.n[0], 1020);
}

TEST_F(HudFrameTest, GamepadModeShowsButtonFramesForAnyControllerValueButZero) {
  CInstance* player = MakePlayer("obj_dodor", "dodor");
  game.Create("obj_targetting_controller");
  for (double mode : {1.0, 2.0, -1.0}) {
    game.SetGlobal("controller", mode);
    Draw(player);
    std::vector<std::vector<double>> buttons;
    for (const Drawn& d : Of("draw_sprite_ext")) {
      if (d.n[0] == 1020) buttons.push_back({d.n[1], d.n[2], d.n[3]});
    }
    // Frame = constant - 32769: f bound to Y gives 3, q to X 2, e to the left bumper 4.
    EXPECT_THAT(buttons, ::testing::ElementsAre(::testing::ElementsAre(3, kF, 679), ::testing::ElementsAre(2, kQ, 679),
                                                ::testing::ElementsAre(4, kE, 679)))
        << mode;
    EXPECT_THAT(Texts(), ::testing::ElementsAre("/48", "12")) << mode;
  }
}

TEST_F(HudFrameTest, TheCharactersTimersAsTheSlotsShowThem) {
  // Dodor's medkit half run: alarm 1 at 30 of 60 gives a level of 50 in the q slot.
  CInstance* dodor = MakePlayer("obj_dodor", "dodor");
  SetAlarm(dodor, 1, 30);
  Draw(dodor);
  ASSERT_EQ(Of("draw_healthbar").size(), 1u);
  EXPECT_DOUBLE_EQ(Of("draw_healthbar")[0].n[4], 50);
  EXPECT_EQ(SlotColour(kQ), kAmber);
  // Without a targeting controller its alarms count as stopped: the e slot is ready, no error.
  EXPECT_EQ(SlotColour(kE), kWhite);
  EXPECT_EQ(game.LastError(), "");
  // With one whose alarm 0 runs, the e slot cools down.
  CInstance* controller = game.Create("obj_targetting_controller");
  SetAlarm(controller, 0, 150);
  Draw(dodor);
  EXPECT_EQ(SlotColour(kE), kRed);
  // The passive slot reads Dodor's alarm 0.
  SetAlarm(dodor, 0, 300);
  Draw(dodor);
  EXPECT_EQ(SlotColour(kP), kRed);
  game.Call("instance_destroy", {dodor->id});

  // Ziv's passive has no cooldown: ready whatever his alarm 0 holds.
  CInstance* ziv = MakePlayer("obj_ziv", "ziv");
  SetAlarm(ziv, 0, 100);
  Draw(ziv);
  EXPECT_EQ(SlotColour(kP), kWhite);
  EXPECT_EQ(game.LastError(), "");
  game.Call("instance_destroy", {ziv->id});

  // Vudodu without a hologram: e is not running; with one, its alarm 0 of holo_duration.
  CInstance* spider = MakePlayer("obj_spider", "spider");
  Draw(spider);
  EXPECT_EQ(SlotColour(kE), kWhite);
  CInstance* holo = game.Create("obj_holo");
  SetAlarm(holo, 0, 50);
  Draw(spider);
  EXPECT_EQ(SlotColour(kE), kAmber);
  ASSERT_EQ(Of("draw_healthbar").size(), 1u);
  EXPECT_DOUBLE_EQ(Of("draw_healthbar")[0].n[4], 25);
}

TEST_F(HudFrameTest, TheBarsNeedBothGatesTheRestDrawsAnyway) {
  CInstance* player = MakePlayer("obj_dodor", "dodor");
  game.Set(player, "allow_healthbar", 0);
  Draw(player);
  for (const Drawn& d : Of("draw_sprite_ext")) {
    EXPECT_NE(d.n[0], 846);
    EXPECT_NE(d.n[0], 847);
  }
  EXPECT_THAT(Texts(), ::testing::ElementsAre("/48", "12", "F", "Q", "E"));
  EXPECT_EQ(SlotColour(kP), kWhite);
  game.Set(player, "allow_healthbar", 1);
  Draw(player);
  int icons = 0;
  for (const Drawn& d : Of("draw_sprite_ext")) icons += d.n[0] == 846 || d.n[0] == 847;
  EXPECT_EQ(icons, 2);
}

TEST_F(HudFrameTest, EachGateHidesItsOwnPanel) {
  CInstance* player = MakePlayer("obj_dodor", "dodor");
  for (const char* gate : {"gun_draw", "p_draw", "f_draw", "q_draw", "e_draw"}) game.Set(player, gate, 0);
  Draw(player);
  EXPECT_TRUE(Texts().empty());
  EXPECT_TRUE(std::isnan(SlotColour(kQ)));
  // The slots' text settings are set even without the weapon panel.
  EXPECT_EQ(LastSet("draw_set_halign"), 1);
  EXPECT_EQ(LastSet("draw_set_valign"), 1);
  EXPECT_EQ(LastSet("draw_set_font"), 20);
}

// A character that is none of the three has no icons or timers: only its bars are drawn.
TEST_F(HudFrameTest, AnUnknownCharacterGetsItsBarsOnly) {
  CInstance* player = MakePlayer("obj_dodor", "enemy");
  Draw(player);
  EXPECT_EQ(game.LastError(), "");
  std::vector<double> sprites;
  for (const Drawn& d : Of("draw_sprite_ext")) sprites.push_back(d.n[0]);
  EXPECT_THAT(sprites, ::testing::ElementsAre(846, 847));
  EXPECT_TRUE(Texts().empty());
  EXPECT_TRUE(std::isnan(SlotColour(kP)));
}

}  // namespace scr_draw_hud_test
}  // namespace xyl::test

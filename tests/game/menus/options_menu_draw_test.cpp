// The game options menu's Draw GUI against stand-in drawing: the layouts of play, front end and
// consoles, the panel, title and rule, the option rows with their tick boxes, ticks and the current
// row, the pointer taking rows, the Confirm bar with its chirp, the up and down moves and the
// surface on the GUI layer. Text is 10 pixels a character and 20 high (see OptionsMenuGame.h).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/GameColours.h"
#include "game/menus/OptionsMenuGame.h"

namespace xyl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr double kRowSpacing = 1080 / 17.5;
constexpr double kTop = 1080 / (6 - 4.1325);
constexpr double kFirstRow = kTop + kRowSpacing + (kRowSpacing - kRowSpacing / 2.5);

class OptionsDrawTest : public OptionsMenuGameTest {
 protected:
  void SetUp() override {
    OptionsMenuGameTest::SetUp();
    game.Set(video, "active", 1);
    game.Set(video, "active_index", 5);
    PointAt(10, 10);
    game.Set(video, "guix_prev", 10);
    game.Set(video, "guiy_prev", 10);
  }
  void DrawOptions() {
    draw->drawn.clear();
    ForgetCalls();
    game.RunEvent(video, EVENT_DRAW, 64);
  }
  static double RowY(int i) { return kFirstRow + i * kRowSpacing; }
  // The filled tick-box rectangles (fills of ticks and of the current row) of row i, by alpha.
  std::vector<double> Fills(int i) {
    std::vector<double> out;
    for (const auto& d : Drawn("draw_rectangle_color")) {
      if (d.arguments[8].real() == 0 && d.arguments[0].real() == 925 &&
          std::abs(d.arguments[1].real() - (RowY(i) - kBox / 2 + 5)) < 1e-9) {
        out.push_back(d.alpha);
      }
    }
    return out;
  }
  // The Confirm bar's rectangles: {alpha, outline} for each.
  std::vector<std::vector<double>> Bar() {
    std::vector<std::vector<double>> out;
    for (const auto& d : Drawn("draw_rectangle_color")) {
      if (std::abs(d.arguments[1].real() - (RowY(5) - kRowSpacing / 2.5)) < 1e-9 ||
          std::abs(d.arguments[1].real() - (RowY(5) - kRowSpacing / 2.5 - 2.5)) < 1e-9) {
        out.push_back({d.alpha, d.arguments[8].real()});
      }
    }
    return out;
  }
};

TEST_F(OptionsDrawTest, TheLayoutFollowsPlayAndThePlatform) {
  struct Case {
    const char* what;
    bool player, console;
    double space, shift, top, titleFont;
  };
  for (const Case& c : {Case{"front end", false, false, kRowSpacing, -4.1325, kTop, 2},
                        Case{"in play", true, false, 1080 / 11.75, -0.49, 1080 / 5.51, 4},
                        Case{"console in play", true, true, 1080 / 11.75, 3, 180, 4},
                        Case{"console front end", false, true, kRowSpacing, -1.1, 1080 / 1.9, 2}}) {
    SCOPED_TRACE(c.what);
    for (CInstance* p : game.Instances("obj_player_parent")) game.Call("instance_destroy", {p->id});
    if (c.player) game.Create("obj_ziv");
    game.SetGlobal("Is_Console", c.console ? 1 : 0);
    game.Call("instance_destroy", {video->id});
    video = game.Create("obj_video_menu", 0, 0, "controllers");
    game.Set(video, "active", 1);
    DrawOptions();
    EXPECT_NEAR(Var(video, "space"), c.space, 1e-9);
    EXPECT_EQ(Var(video, "menu_shift"), c.shift);
    const double n = c.console ? 3 : 6;
    const auto rects = Drawn("draw_rectangle_color");
    EXPECT_EQ(rects[0].arguments[2].real() == 9999, c.player);
    // The title is centred by its own width ("GAME": 40), its bottom on the rule.
    const auto title = Drawn("draw_text_transformed")[0];
    EXPECT_EQ(std::string(title.arguments[2].text()), "GAME");
    EXPECT_EQ(title.arguments[0].real(), 940);
    EXPECT_NEAR(title.arguments[1].real(), c.top + c.space, 1e-9);
    EXPECT_EQ(title.font, c.titleFont);
    const auto rule = Drawn("draw_line_width_color");
    ASSERT_EQ(rule.size(), 1u);
    EXPECT_THAT(Numbers("draw_line_width_color").back(),
                ElementsAre(920, c.top + c.space, 1000, c.top + c.space, 1, kOrange, kOrange));
    EXPECT_EQ(rule[0].alpha, 1);
    // The panel: 2 half-dashes left, 3 right, 1 under the rule and 2 under the last row's bar.
    const auto panel = Drawn("draw_rectangle");
    ASSERT_EQ(panel.size(), 1u);
    EXPECT_EQ(panel[0].arguments[0].real(), 910);
    EXPECT_EQ(panel[0].arguments[2].real(), 1015);
    EXPECT_NEAR(panel[0].arguments[1].real(), c.top + c.space + 5, 1e-9);
    EXPECT_NEAR(panel[0].arguments[3].real(), c.top + (n + 1) * c.space + 10, 1e-9);
    EXPECT_EQ(panel[0].alpha, 0.9);
  }
}

TEST_F(OptionsDrawTest, OptionRowsShowBoxesTicksAndTheCurrentRow) {
  game.Set(video, "dim_alpha", 0.8);
  game.Set(video, "mouse_active", 0);
  game.Set(video, "mpos", 1);
  game.Call("array_set", {game.Get(video, "selected"), 1, 1});
  game.Call("array_set", {game.Get(video, "selected"), 3, 1});
  DrawOptions();
  // Four boxes (not the hint row), each four strokes 2 wide.
  const auto strokes = Drawn("draw_line_width");
  ASSERT_EQ(strokes.size(), 16u);
  EXPECT_EQ(strokes[0].arguments[4].real(), 2);
  EXPECT_NEAR(strokes[12].arguments[1].real(), RowY(3) - kBox / 2, 1e-9);  // the top stroke of row 3
  EXPECT_EQ(strokes[12].arguments[0].real(), 921);
  const auto labels = Drawn("draw_text");
  ASSERT_EQ(labels.size(), 5u);
  EXPECT_EQ(labels[0].arguments[0].real(), 939);
  EXPECT_EQ(labels[0].arguments[1].real(), std::floor(RowY(0)));
  EXPECT_EQ(labels[4].arguments[0].real(), 920);  // the hint starts where the boxes do
  EXPECT_EQ(std::string(labels[4].arguments[2].text()), "Press +/- to Change Text Size");
  EXPECT_NEAR(labels[2].alpha, 0.8, 1e-9);
  EXPECT_THAT(Fills(0), IsEmpty());
  EXPECT_EQ(Fills(1).size(), 2u);  // ticked and current: full, then faint over it
  EXPECT_NEAR(Fills(1)[0], 0.8, 1e-9);
  EXPECT_NEAR(Fills(1)[1], 0.2, 1e-9);
  EXPECT_EQ(Fills(3).size(), 1u);
  // The hint row shows nothing current when the keys rest on it.
  game.Set(video, "mpos", 4);
  DrawOptions();
  EXPECT_THAT(Fills(4), IsEmpty());
}

TEST_F(OptionsDrawTest, ThePointerOnATickBoxMakesItsRowCurrentSilently) {
  struct Case {
    const char* what;
    double x, y, offset, controller, fade;
    double mpos, hover;
  };
  const double box = 920 + kBox;
  for (const Case& c : {Case{"inside row 2's box", 925, RowY(2), 0, 0, 0, 2, 1},
                        Case{"on its right edge", box, RowY(2), 0, 0, 0, 2, 1},
                        Case{"on its label", 960, RowY(2), 0, 0, 0, 0, 0},
                        Case{"on the hint row", 925, RowY(4), 0, 0, 0, 0, 0},
                        Case{"the drawn box under a black bar", 925, RowY(2), 40, 0, 0, 0, 0},
                        Case{"40 to the right", 965, RowY(2), 40, 0, 0, 2, 1},
                        Case{"in gamepad mode", 925, RowY(2), 0, 1, 0, 0, 0},
                        Case{"during the fade to black", 925, RowY(2), 0, 0, 1, 0, 0}}) {
    SCOPED_TRACE(c.what);
    game.SetGlobal("Blackbar_Offset", c.offset);
    game.SetGlobal("controller", c.controller);
    game.Set(video, "fade_flag", c.fade);
    game.Set(video, "mpos", 0);
    game.Set(video, "mouse_active", 1);
    game.Set(video, "mouse_hover_flag", 0);
    PointAt(c.x, c.y);
    DrawOptions();
    EXPECT_EQ(Var(video, "mpos"), c.mpos);
    EXPECT_EQ(Var(video, "mouse_hover_flag"), c.hover);
    if (c.fade == 0) {
      EXPECT_THAT(Since("audio_play_sound_on"), IsEmpty());
    }
  }
}

TEST_F(OptionsDrawTest, TheConfirmBarLightsWhenCurrentAndThePointerTakesItWithOneChirp) {
  game.Set(video, "dim_alpha", 0.5);
  game.Set(video, "mpos", 2);
  DrawOptions();
  EXPECT_THAT(Bar(), ElementsAre(ElementsAre(0.25, 0)));  // faint, no outline, whatever dim_alpha is
  const auto label = Drawn("draw_text_transformed").back();
  EXPECT_EQ(std::string(label.arguments[2].text()), "Confirm");
  EXPECT_EQ(label.arguments[0].real(), 925);
  EXPECT_EQ(label.colour, kOrange);
  EXPECT_EQ(label.alpha, 1);
  // The pointer comes onto the bar: one chirp; the bar is still faint in that frame, the label dark.
  PointAt(999, RowY(5) + kRowSpacing / 2.5);
  DrawOptions();
  EXPECT_EQ(Var(video, "mpos"), 5);
  EXPECT_EQ(Var(video, "mouse_hover_flag"), 1);
  EXPECT_THAT(Since("audio_play_sound_on").size(), 1u);
  EXPECT_THAT(Bar(), ElementsAre(ElementsAre(0.25, 0)));
  EXPECT_EQ(Drawn("draw_text_transformed").back().colour, 0);
  // Resting on it: lit with its outline, no chirp.
  DrawOptions();
  EXPECT_THAT(Bar(), ElementsAre(ElementsAre(1, 0), ElementsAre(1, 1)));
  EXPECT_THAT(Since("audio_play_sound_on"), IsEmpty());
  // Under a black bar the hover area moves right with it.
  game.SetGlobal("Blackbar_Offset", 40);
  game.Set(video, "mpos", 0);
  PointAt(940, RowY(5));
  DrawOptions();
  EXPECT_EQ(Var(video, "mpos"), 0);
  PointAt(1020, RowY(5));
  DrawOptions();
  EXPECT_EQ(Var(video, "mpos"), 5);
}

TEST_F(OptionsDrawTest, AMoveOfMoreThanFivePixelsHandsTheMenuToThePointerExceptInGamepadMode) {
  struct Case {
    double dx, dy, controller, mouseActive;
  };
  for (const Case& c : {Case{5, 5, 0, 0}, Case{5.1, 0, 0, 1}, Case{0, 5.1, 0, 1}, Case{40, 40, 1, 0}}) {
    SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
    game.SetGlobal("controller", c.controller);
    game.Set(video, "mouse_active", 0);
    game.Set(video, "guix_prev", 10);
    game.Set(video, "guiy_prev", 10);
    PointAt(10 + c.dx, 10 + c.dy);
    DrawOptions();
    EXPECT_EQ(Var(video, "mouse_active"), c.mouseActive);
    EXPECT_NEAR(Var(video, "guix_prev"), 10 + c.dx, 1e-9);
  }
  // While the menu is idle its last drawn position stays: a pointer moved meanwhile wakes it on
  // the first frame back.
  game.SetGlobal("controller", 0);
  game.Set(video, "mouse_active", 0);
  game.Set(video, "active", 0);
  PointAt(300, 300);
  DrawOptions();
  EXPECT_NEAR(Var(video, "guix_prev"), 50, 1e-9);
  EXPECT_EQ(Var(video, "mouse_active"), 0);
  game.Set(video, "active", 1);
  DrawOptions();
  EXPECT_EQ(Var(video, "mouse_active"), 1);
}

// The pointer moving down from row 0 onto row 2 in one frame: row 0 was drawn current before it,
// so both show the faint fill; moving up, only the new row does.
TEST_F(OptionsDrawTest, ThePointerTakingALaterRowLeavesTheEarlierOneLitForAFrame) {
  game.Set(video, "mouse_active", 1);
  game.Set(video, "mpos", 0);
  PointAt(925, RowY(2));
  DrawOptions();
  EXPECT_EQ(Fills(0).size(), 1u);
  EXPECT_EQ(Fills(2).size(), 1u);
  PointAt(925, RowY(1));
  DrawOptions();
  EXPECT_EQ(Var(video, "mpos"), 1);
  EXPECT_EQ(Fills(1).size(), 1u);
  EXPECT_THAT(Fills(2), IsEmpty());
}

// The fade to black: the bar of a current Confirm turns red and takes no pointer, an alarm of one
// second is armed once, the cover is opaque from its second frame and no key moves the row.
TEST_F(OptionsDrawTest, TheFadeToBlackCoversTheMenuAndArmsAlarmZeroOnce) {
  constexpr double kRed = 251 + 73 * 256 + 52 * 65536;
  game.Set(video, "fade_flag", 1);
  game.Set(video, "mpos", 5);
  DrawOptions();
  std::vector<std::vector<double>> bar;
  for (const auto& d : Drawn("draw_rectangle_color")) {
    if (std::abs(d.arguments[1].real() - (RowY(5) - kRowSpacing / 2.5)) < 1e-9 ||
        std::abs(d.arguments[1].real() - (RowY(5) - kRowSpacing / 2.5 - 2.5)) < 1e-9) {
      bar.push_back({d.alpha, d.arguments[8].real(), d.arguments[4].real()});
    }
  }
  EXPECT_THAT(bar, ElementsAre(ElementsAre(1, 0, kRed), ElementsAre(1, 1, kRed)));
  EXPECT_EQ(Drawn("draw_text_transformed").back().colour, 0);
  const auto first = Drawn("draw_rectangle_color").back();
  EXPECT_EQ(first.arguments[2].real(), 1920);
  EXPECT_EQ(first.arguments[3].real(), 1080);
  EXPECT_EQ(first.alpha, 0);
  EXPECT_EQ(game.RunScript("menu_test_alarm", {0}, video).real(), 60);
  EXPECT_EQ(Var(video, "next_level_flag"), 1);
  game.RunScript("menu_test_set_alarm0", {30}, video);
  // Another row current: the bar faint and orange, as without the fade.
  game.Set(video, "mpos", 1);
  DrawOptions();
  EXPECT_EQ(game.RunScript("menu_test_alarm", {0}, video).real(), 30);
  const auto cover = Drawn("draw_rectangle_color").back();
  EXPECT_EQ(cover.alpha, 1);
  EXPECT_EQ(cover.arguments[4].real(), 0);
  for (const auto& d : Drawn("draw_rectangle_color")) {
    if (std::abs(d.arguments[1].real() - (RowY(5) - kRowSpacing / 2.5)) < 1e-9) {
      EXPECT_EQ(d.alpha, 0.25);
      EXPECT_EQ(d.arguments[4].real(), kOrange);
    }
  }
  EXPECT_EQ(Drawn("draw_text_transformed").back().colour, kOrange);
}

TEST_F(OptionsDrawTest, TheSurfaceIsShownOnePixelWiderAndAnIdleMenuDrawsNothing) {
  DrawOptions();
  const double surface = Var(video, "menu_surface");
  EXPECT_THAT(Numbers("draw_surface_stretched_ext").back(), ElementsAre(surface, 0, 0, 1921, 1080, 16777215, 1));
  EXPECT_TRUE(surfaces->targets.empty());
  EXPECT_EQ(Var(video, "interactable"), 1);
  game.Set(video, "active", 0);
  DrawOptions();
  EXPECT_THAT(draw->drawn, IsEmpty());
  EXPECT_EQ(Var(video, "interactable"), 0);
}

class OptionsKeysTest : public OptionsDrawTest {
 protected:
  void SetUp() override {
    OptionsDrawTest::SetUp();
    ConnectPlayerPad();
    Frame(3);
  }
  std::vector<double> Chirps() {
    std::vector<double> out;
    for (const StandInCall& c : Since("audio_play_sound_on")) out.push_back(c.arguments[1].real());
    return out;
  }
};

TEST_F(OptionsKeysTest, KeysMoveEveryRowWithWrapInEveryMode) {
  struct Case {
    const char* what;
    double controller, mpos;
    std::vector<int> keys, buttons;
    double after;
    size_t chirps;
  };
  for (const Case& c : {Case{"up from the top to Confirm", 0, 0, {38}, {}, 5, 1},
                        Case{"down from Confirm to the top", 0, 5, {83}, {}, 0, 1},
                        Case{"down onto the hint row", 0, 3, {40}, {}, 4, 1},
                        Case{"W and the up arrow count once", 0, 2, {87, 38}, {}, 1, 1},
                        Case{"up and down cancel", 0, 2, {38, 40}, {}, 2, 0},
                        Case{"the d-pad moves nothing with keys in use", 0, 2, {}, {32782}, 2, 0},
                        Case{"the d-pad in gamepad mode", 1, 2, {}, {32782}, 3, 1},
                        Case{"key and action add up: 4 down 2 is row 0", 1, 4, {40}, {}, 0, 1},
                        Case{"3 down 2 is Confirm", 1, 3, {40}, {}, 5, 1},
                        Case{"1 up 2 is Confirm", 1, 1, {38}, {}, 5, 1}}) {
    SCOPED_TRACE(c.what);
    game.SetGlobal("controller", c.controller);
    game.Set(video, "mpos", c.mpos);
    game.Set(video, "mouse_active", 1);
    ForgetCalls();
    Press(c.keys, c.buttons);
    EXPECT_EQ(Var(video, "mpos"), c.after);
    EXPECT_EQ(Chirps().size(), c.chirps);
    if (c.chirps > 0) {
      EXPECT_EQ(Var(video, "mouse_active"), 0);
    }
  }
}

TEST_F(OptionsKeysTest, NoKeyMovesTheRowDuringTheFadeToBlack) {
  game.Set(video, "fade_flag", 1);
  game.Set(video, "mpos", 2);
  game.SetGlobal("controller", 1);
  ForgetCalls();
  Press({40}, {32782});
  EXPECT_EQ(Var(video, "mpos"), 2);
  EXPECT_THAT(Chirps(), IsEmpty());
}

TEST_F(OptionsKeysTest, NothingMovesInTheFirstStepsInControl) {
  game.Set(video, "active", 0);
  Frame();
  game.Set(video, "active", 1);
  game.Set(video, "mouse_active", 1);
  ForgetCalls();
  Press({40});
  EXPECT_EQ(Var(video, "mpos"), 0);
  EXPECT_EQ(Var(video, "mouse_active"), 1);
  EXPECT_THAT(Chirps(), IsEmpty());
}

}  // namespace
}  // namespace xyl::test

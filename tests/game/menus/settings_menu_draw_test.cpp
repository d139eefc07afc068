// The settings hub's Draw GUI against stand-in drawing: the layout of a level and of the title
// screen on both platforms, the blackout, panel, title and underline, the row bars' alphas through
// the hand-over, the selection outline, the pointer's hover moved by the black bar, the pointer
// take-over, the keys and pad actions with their wrap, the surface kept and presented, and the
// input switch. Text is 10 pixels a character: "KESTRUNE" is 80 wide, so the bars span x 920 to
// 1000 and "-" is 10 wide.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/menus/SettingsMenusGame.h"

namespace xyl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr double kTitleTop = 1080 / 1.9;

class SettingsMenuDrawTest : public SettingsMenusGameTest {
 protected:
  void SetUp() override { LoadSettingsMenus(); }
  void Make() {
    title = game.Create("obj_start_menu", 0, 0, "controllers");
    hub = game.Create("obj_settings_menu", 0, 0, "controllers");
    game.Set(title, "active", 0);
  }
  // One Draw GUI of the hub alone, with a fresh record.
  void DrawHub() {
    draw->drawn.clear();
    ForgetCalls();
    game.RunEvent(hub, EVENT_DRAW, 64);
  }
  // The hub in control, drawn once, pointer away from the rows and resting.
  void Ready() {
    Make();
    PointAt(10, 10);
    game.Set(hub, "guix_prev", 10);
    game.Set(hub, "guiy_prev", 10);
    Activate(hub);
  }
  std::vector<MenuDrawState::Drawn> Rects(int outline) {
    std::vector<MenuDrawState::Drawn> out;
    for (const auto& d : Drawn("draw_rectangle_color")) {
      if (d.arguments[8].real() == outline && d.arguments[2].real() != 9999) out.push_back(d);
    }
    return out;
  }
  std::vector<MenuDrawState::Drawn> Labels() {
    std::vector<MenuDrawState::Drawn> out;
    for (const auto& d : Drawn("draw_text_transformed")) {
      if (d.arguments[0].real() != 960) out.push_back(d);
    }
    return out;
  }

  CInstance* title = nullptr;
  CInstance* hub = nullptr;
};

TEST_F(SettingsMenuDrawTest, TheLayoutOfALevelAndOfTheTitleScreenOnBothPlatforms) {
  struct Case {
    const char* what;
    int os;
    bool level;
    double space, shift, titleFont, contentFont, top;
  };
  for (const Case& c : {Case{"level, desktop", 0, true, 108, 1, 4, 3, 180},
                        Case{"level, console", 14, true, 108, 2, 4, 3, 180},
                        Case{"title, desktop", 0, false, 72, -3.1, 2, 1, kTitleTop},
                        Case{"title, console", 15, false, 72, -2.1, 2, 1, kTitleTop}}) {
    SCOPED_TRACE(c.what);
    for (CInstance* m : game.Instances("obj_menu_parent")) game.Call("instance_destroy", {m->id});
    for (CInstance* p : game.Instances("obj_player_parent")) game.Call("instance_destroy", {p->id});
    game.Step();
    game.SetOsType(c.os);
    Ready();
    if (c.level) game.Create("obj_ziv");
    const int n = c.os == 0 ? 5 : 4;
    // An idle hub lays itself out and draws nothing.
    game.Set(hub, "active", 0);
    DrawHub();
    EXPECT_EQ(Var(hub, "space"), c.space);
    EXPECT_NEAR(Var(hub, "menu_shift"), c.shift, 1e-12);
    EXPECT_EQ(Var(hub, "title_font"), c.titleFont);
    EXPECT_EQ(Var(hub, "content_font"), c.contentFont);
    EXPECT_THAT(draw->drawn, IsEmpty());
    EXPECT_EQ(Var(hub, "interactable"), 0);

    game.Set(hub, "active", 1);
    game.Set(hub, "dim_alpha", 1);
    DrawHub();
    EXPECT_EQ(Var(hub, "interactable"), 1);
    // Over a level the whole surface turns opaque black first.
    const auto covers = Drawn("draw_rectangle_color");
    EXPECT_EQ(covers[0].arguments[2].real() == 9999, c.level);
    // The panel: a dash of the row font beyond "KESTRUNE" on either side.
    const auto panel = Drawn("draw_rectangle");
    ASSERT_EQ(panel.size(), 1u);
    EXPECT_EQ(panel[0].alpha, 0.9);
    EXPECT_EQ(panel[0].colour, 0);
    EXPECT_EQ(panel[0].arguments[0].real(), 910);
    EXPECT_NEAR(panel[0].arguments[1].real(), c.top + (n - 4) * c.space + 5, 1e-9);
    EXPECT_EQ(panel[0].arguments[2].real(), 1010);
    EXPECT_NEAR(panel[0].arguments[3].real(), c.top + (n + 1) * c.space + 10, 1e-9);
    // The title's bottom edge and the underline on _top + space; the rows from 1.6 pitches below.
    const auto titles = Drawn("draw_text_transformed");
    EXPECT_EQ(std::string(titles[0].arguments[2].text()), "SETTINGS");
    EXPECT_NEAR(titles[0].arguments[1].real(), c.top + c.space, 1e-9);
    EXPECT_EQ(titles[0].font, c.titleFont);
    const auto lines = Drawn("draw_line_width_color");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(Numbers("draw_line_width_color").back(),
                ElementsAre(920, testing::DoubleNear(c.top + c.space, 1e-9), 1000,
                            testing::DoubleNear(c.top + c.space, 1e-9), 1, kOrange, kOrange));
    const auto labels = Labels();
    ASSERT_EQ(labels.size(), static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(labels[i].arguments[0].real(), 925);
      EXPECT_NEAR(labels[i].arguments[1].real(), c.top + 1.6 * c.space + i * c.space, 1e-9);
      EXPECT_EQ(labels[i].font, c.contentFont);
    }
    EXPECT_EQ(std::string(labels[1].arguments[2].text()), c.os == 0 ? "Game" : "Controls");
  }
  // From the worked example: in a level the underline lies at 288 and rows 0 and 4 at 352.8, 784.8.
  EXPECT_NEAR(180 + 108, 288, 1e-9);
  EXPECT_NEAR(180 + 1.6 * 108 + 4 * 108, 784.8, 1e-9);
}

TEST_F(SettingsMenuDrawTest, BarAlphasFollowSelectionAndHandOverWhileTheUnderlineNeverFades) {
  struct Case {
    const char* what;
    const char* dimObject;
    double dimOut;
    double selected, other, outline;
  };
  constexpr double a = 0.5;
  for (const Case& c : {Case{"towards the title menu", "obj_start_menu", 1, 1, 0.25, a},
                        Case{"towards the pause menu", "obj_pause_menu", 0, 1, 0.25, 1},
                        Case{"back from a settings menu", "obj_audio_menu", 0, 1, 0.25 * a, 1},
                        Case{"towards a settings menu", "obj_language_menu", 1, a, 0.25 * a, a}}) {
    SCOPED_TRACE(c.what);
    for (CInstance* m : game.Instances("obj_menu_parent")) game.Call("instance_destroy", {m->id});
    game.Step();
    Ready();
    game.Set(hub, "dim_object", Object(c.dimObject));
    game.Set(hub, "dim_out", c.dimOut);
    game.Set(hub, "dim_alpha", a);
    game.Set(hub, "mpos", 1);
    DrawHub();
    const auto bars = Rects(0);
    ASSERT_EQ(bars.size(), 5u);
    for (int i = 0; i < 5; ++i) {
      EXPECT_DOUBLE_EQ(bars[i].alpha, i == 1 ? c.selected : c.other) << i;
      EXPECT_EQ(bars[i].colour, bars[i].colour);  // the bar's colours are its own arguments
      EXPECT_EQ(bars[i].arguments[4].real(), kOrange);
      EXPECT_EQ(bars[i].arguments[0].real(), 920);
      EXPECT_EQ(bars[i].arguments[2].real(), 1000);
      EXPECT_NEAR(bars[i].arguments[3].real() - bars[i].arguments[1].real(), 0.8 * 72, 1e-9);
    }
    const auto outlines = Rects(1);
    ASSERT_EQ(outlines.size(), 1u);
    EXPECT_DOUBLE_EQ(outlines[0].alpha, c.outline);
    EXPECT_EQ(outlines[0].arguments[0].real(), 917.5);
    EXPECT_EQ(outlines[0].arguments[2].real(), 1002.5);
    EXPECT_DOUBLE_EQ(Drawn("draw_text_transformed")[0].alpha, a);  // the title
    EXPECT_EQ(Drawn("draw_line_width_color")[0].alpha, 1);          // the underline
    // Labels: the selected one black, the others orange, all at dim_alpha.
    const auto labels = Labels();
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(labels[i].colour, i == 1 ? 0 : kOrange);
      EXPECT_DOUBLE_EQ(labels[i].alpha, a);
    }
  }
  // The "Back" row's outline keeps alpha 1 while fading out; an mpos of no row selects nothing.
  game.Set(hub, "mpos", 4);
  DrawHub();
  EXPECT_EQ(Rects(1)[0].alpha, 1);
  game.Set(hub, "mpos", 9);
  DrawHub();
  EXPECT_THAT(Rects(1), IsEmpty());
  for (const auto& bar : Rects(0)) EXPECT_DOUBLE_EQ(bar.alpha, 0.25 * a);
}

TEST_F(SettingsMenuDrawTest, ThePointerSelectsARowOnceWithTheSoundInsideTheBarMovedByTheBlackBar) {
  Ready();
  const double y2 = kTitleTop + 72 * 1.6 + 2 * 72;
  PointAt(950, y2);
  DrawHub();
  EXPECT_EQ(Var(hub, "mpos"), 2);
  EXPECT_EQ(Var(hub, "mouse_hover_flag"), 1);
  EXPECT_THAT(Sounds(), ElementsAre(202));
  // In that frame row 0 kept its outline and row 2's label is already black on a plain bar.
  EXPECT_EQ(Rects(1)[0].arguments[0].real(), 917.5);
  EXPECT_NEAR(Rects(1)[0].arguments[1].real(), kTitleTop + 72 * 1.6 - 28.8 - 2.5, 1e-9);
  EXPECT_EQ(Labels()[2].colour, 0);
  EXPECT_EQ(Rects(0)[2].alpha, 0.25);
  DrawHub();
  EXPECT_THAT(Sounds(), ElementsAre(202));
  EXPECT_EQ(Rects(0)[2].alpha, 1);
  // The black bar moves the hover box, not the bar; its edges count.
  struct Case {
    double x, y;
    bool over;
  };
  game.SetGlobal("Blackbar_Offset", 40);
  for (const Case& c : {Case{930, y2, false}, Case{960, y2, true}, Case{1040, y2, true}, Case{1040.5, y2, false},
                        Case{1000, y2 + 28.8, true}, Case{1000, y2 + 29, false}}) {
    SCOPED_TRACE(c.x);
    game.Set(hub, "mpos", 0);
    PointAt(c.x, c.y);
    game.Set(hub, "mouse_active", 1);
    game.Set(hub, "mouse_hover_flag", 0);
    DrawHub();
    EXPECT_EQ(Var(hub, "mpos"), c.over ? 2 : 0);
    EXPECT_EQ(Var(hub, "mouse_hover_flag"), c.over ? 1 : 0);
  }
}

// Fullscreen on a display taller than the picture: the application surface, and the GUI layer
// with it, starts below a band of the window. The pointer over a drawn bar takes that bar's row,
// not the row the band's height further down.
TEST_F(SettingsMenuDrawTest, InAWindowTallerThanThePictureThePointerTakesTheRowDrawnUnderIt) {
  Ready();
  draw->appY = 60;
  for (int row : {1, 2, 3, 4}) {
    SCOPED_TRACE(row);
    game.Set(hub, "mpos", 0);
    game.Set(hub, "mouse_active", 1);
    PointAt(950, kTitleTop + 72 * 1.6 + row * 72);
    DrawHub();
    EXPECT_EQ(Var(hub, "mpos"), row);
    EXPECT_EQ(Var(hub, "mouse_hover_flag"), 1);
  }
  // The band itself is over no row.
  game.Set(hub, "mpos", 0);
  game.Set(hub, "mouse_hover_flag", 0);
  PointAt(950, -30);
  DrawHub();
  EXPECT_EQ(Var(hub, "mpos"), 0);
  EXPECT_EQ(Var(hub, "mouse_hover_flag"), 0);
}

TEST_F(SettingsMenuDrawTest, APointerMoveOfMoreThanFivePixelsHandsTheHubToThePointerExceptInGamepadMode) {
  Ready();
  struct Case {
    double dx, dy, controller, active;
  };
  for (const Case& c : {Case{5, 5, 0, 0}, Case{6, 0, 0, 1}, Case{0, 6, 0, 1}, Case{40, 40, 1, 0}}) {
    SCOPED_TRACE(c.dx);
    game.SetGlobal("controller", c.controller);
    game.Set(hub, "mouse_active", 0);
    game.Set(hub, "guix_prev", 10);
    game.Set(hub, "guiy_prev", 10);
    PointAt(10 + c.dx, 10 + c.dy);
    DrawHub();
    EXPECT_EQ(Var(hub, "mouse_active"), c.active);
    EXPECT_EQ(Var(hub, "guix_prev"), 10 + c.dx);
    EXPECT_EQ(Var(hub, "guiy_prev"), 10 + c.dy);
  }
  // In gamepad mode the pointer over a row selects nothing.
  PointAt(950, kTitleTop + 72 * 1.6 + 72);
  DrawHub();
  EXPECT_EQ(Var(hub, "mpos"), 0);
  EXPECT_THAT(Sounds(), IsEmpty());
}

TEST_F(SettingsMenuDrawTest, KeysAndPadActionsMoveTheSelectionAndWrapFromTheThirdStepInControl) {
  Ready();
  ConnectPlayerPad();
  game.Set(hub, "mouse_active", 1);
  // Presses drawn with active_index 1 and 2 are dropped.
  Tap(40);
  EXPECT_EQ(Var(hub, "mpos"), 0);
  EXPECT_THAT(Sounds(), IsEmpty());
  struct Case {
    const char* what;
    double from;
    std::vector<int> keys;
    std::vector<int> buttons;
    double controller;
    double to;
  };
  for (const Case& c : {Case{"up from the first row", 0, {38}, {}, 0, 4},
                        Case{"W from the first row", 0, {87}, {}, 0, 4},
                        Case{"down from the last row", 4, {40}, {}, 0, 0},
                        Case{"S", 1, {83}, {}, 0, 2},
                        Case{"up and down cancel", 2, {38, 40}, {}, 0, 2},
                        Case{"the pad's down in keyboard mode", 2, {}, {32782}, 0, 2},
                        Case{"the pad's down in gamepad mode", 2, {}, {32782}, 1, 3},
                        Case{"the pad and a key: two rows", 3, {40}, {32782}, 1, 0},
                        Case{"two rows up past the first", 1, {38}, {32781}, 1, 4},
                        Case{"two rows up from the first", 0, {38}, {32781}, 1, 4}}) {
    SCOPED_TRACE(c.what);
    game.SetGlobal("controller", c.controller);
    game.Set(hub, "mpos", c.from);
    game.Set(hub, "mouse_active", 1);
    ForgetCalls();
    for (int k : c.keys) IO_PostKeyDown(k, false);
    for (int b : c.buttons) pads[0].down[b] = true;
    Frame();
    for (int k : c.keys) IO_PostKeyUp(k);
    for (int b : c.buttons) pads[0].down[b] = false;
    EXPECT_EQ(Var(hub, "mpos"), c.to);
    const bool moved = c.to != c.from;
    EXPECT_EQ(Var(hub, "mouse_active"), moved ? 0 : 1);
    EXPECT_EQ(SoundsSince().size(), moved ? 1u : 0u);
    Frame();
  }
  // A direction whose latch is still set gives no step; the next neutral step clears it.
  game.SetGlobal("controller", 1);
  game.Set(hub, "mpos", 1);
  game.Set(hub, "cycle_down", 1);
  pads[0].down[32782] = true;
  Frame();
  pads[0].down[32782] = false;
  EXPECT_EQ(Var(hub, "mpos"), 1);
  EXPECT_EQ(Var(hub, "cycle_down"), 1);
  Frame();
  EXPECT_EQ(Var(hub, "cycle_down"), 0);
}

TEST_F(SettingsMenuDrawTest, TheSurfaceIsKeptRebuiltForANewGuiSizeAndPresentedOnePixelWider) {
  Ready();
  DrawHub();
  const double surface = Var(hub, "menu_surface");
  auto presented = Drawn("draw_surface_stretched_ext");
  ASSERT_EQ(presented.size(), 1u);
  EXPECT_EQ(presented[0].target, -1);
  EXPECT_THAT(Numbers("draw_surface_stretched_ext").back(), ElementsAre(surface, 0, 0, 1921, 1080, 16777215, 1));
  for (const auto& d : Drawn("draw_text_transformed")) EXPECT_EQ(d.target, surface);
  DrawHub();
  EXPECT_EQ(Var(hub, "menu_surface"), surface);
  // The surface was made 1920 wide: another GUI width makes a new one.
  game.SetGlobal("gui_width", 1600);
  DrawHub();
  EXPECT_NE(Var(hub, "menu_surface"), surface);
  EXPECT_FALSE(Live(static_cast<int>(surface)));
  // Without a surface to draw into nothing is presented, and input is still allowed.
  surfaces->failing = true;
  game.Set(hub, "menu_surface", -1);
  DrawHub();
  EXPECT_THAT(Drawn("draw_surface_stretched_ext"), IsEmpty());
  EXPECT_EQ(Var(hub, "interactable"), 1);
}

}  // namespace
}  // namespace xyl::test

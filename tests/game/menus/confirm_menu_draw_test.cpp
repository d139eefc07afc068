// The confirmation menu's Draw GUI against stand-in drawing: the two layouts, the black cover,
// the panel and the warning, the row boxes and the selection frame, the pointer's hover and
// take-over, the keys and the pad's latch, the start of the fade and the surface on the GUI layer.
// Text is 10 pixels a character: "KESTRUNE" is 80 wide, "GAME PAUSED" 110; "-" gives pad 5.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/GameColours.h"
#include "game/menus/MenuGame.h"
#include "runner/Object/CInstance.h"

namespace xyl::test {
namespace confirm_menu_draw_test {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr double kBaseY = 1080 / 1.9;           // over the title screen
constexpr double kRow0 = kBaseY + 3 * 72 + 43.2;  // centre of row 0; row 1 is 72 lower

class ConfirmDrawTest : public MenuGameTest {
 protected:
  void SetUp() override {
    LoadMenus({}, {{"obj_player_hitbox_parent"}, {"obj_pause_menu"}});
    confirm = game.Create("obj_confirm_menu", 0, 0, "controllers");
    game.Set(confirm, "active", 1);
  }
  void DrawConfirm() {
    draw->drawn.clear();
    ForgetCalls();
    game.RunEvent(confirm, EVENT_DRAW, 64);
  }
  // The row boxes (filled orange or red rectangles) and the selection frames (outlines after the
  // warning frame), in order.
  std::vector<MenuDrawState::Drawn> Boxes(bool outline) {
    std::vector<MenuDrawState::Drawn> out;
    for (const auto& d : Drawn("draw_rectangle_color")) {
      if (d.arguments[8].real() == (outline ? 1 : 0) && d.arguments[1].real() > kBaseY + 3 * 72 - 1) {
        out.push_back(d);
      }
    }
    return out;
  }
  std::vector<MenuDrawState::Drawn> RowTexts() {
    std::vector<MenuDrawState::Drawn> out;
    for (const auto& d : Drawn("draw_text_transformed")) {
      if (d.arguments[3].real() == 1 && d.arguments[0].real() != 960) out.push_back(d);
    }
    return out;
  }
  std::vector<double> MoveSounds() {
    std::vector<double> out;
    for (const StandInCall& c : Since("audio_play_sound_on")) out.push_back(c.arguments[1].real());
    return out;
  }
  double Alarm(int i) { return game.RunScript("menu_test_alarm", {i}, confirm).real(); }

  CInstance* confirm = nullptr;
};

TEST_F(ConfirmDrawTest, TheLayoutFollowsWhetherAGameRunsUnderTheMenu) {
  struct Case {
    const char* what;
    bool player;
    bool hitbox;
    double space, titleFont, contentFont, baseY, headerW;
  };
  for (const Case& c : {Case{"title screen", false, false, 72, 2, 1, kBaseY, 80},
                        Case{"over a game", true, false, 108, 4, 3, 360, 80},
                        Case{"over a game with a hitbox", true, true, 108, 4, 3, 360, 110}}) {
    SCOPED_TRACE(c.what);
    for (CInstance* i : game.Instances("obj_player_parent")) game.Call("instance_destroy", {i->id});
    for (CInstance* i : game.Instances("obj_player_hitbox_parent")) game.Call("instance_destroy", {i->id});
    if (c.player) game.Create("obj_dodor");
    if (c.hitbox) game.Create("obj_player_hitbox_parent");
    game.Set(confirm, "title_text", "A MUCH LONGER HEADING");  // never sizes the frame
    DrawConfirm();
    EXPECT_NEAR(Var(confirm, "space"), c.space, 1e-9);
    EXPECT_EQ(Var(confirm, "title_font"), c.titleFont);
    EXPECT_EQ(Var(confirm, "content_font"), c.contentFont);
    const auto title = Drawn("draw_text_transformed")[0];
    EXPECT_EQ(std::string(title.arguments[2].text()), "A MUCH LONGER HEADING");
    EXPECT_NEAR(title.arguments[1].real(), c.baseY + c.space, 1e-9);
    const double frameX = 960 - c.headerW / 2;
    const auto line = Drawn("draw_line_width_color");
    ASSERT_EQ(line.size(), 1u);
    EXPECT_NEAR(line[0].arguments[0].real(), frameX, 1e-9);
    EXPECT_NEAR(line[0].arguments[2].real(), frameX + c.headerW, 1e-9);
    EXPECT_EQ(line[0].alpha, 1);  // opaque: dim_object is the title menu, not this menu
    const auto panel = Drawn("draw_rectangle");
    ASSERT_EQ(panel.size(), 1u);
    EXPECT_NEAR(panel[0].arguments[0].real(), frameX - 10, 1e-9);
    EXPECT_NEAR(panel[0].arguments[1].real(), c.baseY + c.space + 5, 1e-9);
    EXPECT_NEAR(panel[0].arguments[3].real(), c.baseY + 5 * c.space + 10, 1e-9);
    // The warning frame spans the header width, from base_y + 1.2 space to base_y + 3 space.
    const auto frame = Drawn("draw_rectangle_color")[0];
    EXPECT_NEAR(frame.arguments[1].real(), c.baseY + 1.2 * c.space, 1e-9);
    EXPECT_NEAR(frame.arguments[3].real(), c.baseY + 3 * c.space, 1e-9);
    EXPECT_NEAR(frame.arguments[2].real() - frame.arguments[0].real(), c.headerW, 1e-9);
    const auto warning = Drawn("draw_text_ext");
    ASSERT_EQ(warning.size(), 1u);
    EXPECT_NEAR(warning[0].arguments[0].real(), frameX + 15, 1e-9);
    EXPECT_NEAR(warning[0].arguments[1].real(), c.baseY + 2 * c.space, 1e-9);
    EXPECT_EQ(warning[0].arguments[4].real(), c.headerW - 20);
  }
}

TEST_F(ConfirmDrawTest, ThePanelStaysAt09WhileTheRestFollowsTheFade) {
  game.Set(confirm, "dim_alpha", 0.3);
  DrawConfirm();
  EXPECT_EQ(Drawn("draw_rectangle")[0].alpha, 0.9);
  EXPECT_NEAR(Drawn("draw_text_transformed")[0].alpha, 0.3, 1e-9);  // the title
  EXPECT_EQ(Drawn("draw_rectangle_color")[0].alpha, 1);           // the warning frame
  EXPECT_NEAR(Drawn("draw_text_ext")[0].alpha, 0.3, 1e-9);
  EXPECT_EQ(Drawn("draw_text_ext")[0].colour, kOrange);
}

TEST_F(ConfirmDrawTest, InJapaneseTheWarningUsesTheSmallFont) {
  for (double language : {0, 8}) {
    game.SetGlobal("language_index", language);
    DrawConfirm();
    EXPECT_EQ(Drawn("draw_text_ext")[0].font, language == 8 ? 5 : 1);
    EXPECT_EQ(RowTexts()[0].font, 1);  // the rows are back in the content font
  }
}

TEST_F(ConfirmDrawTest, FadingDrawsOnlyTheBlackCoverAndAnIdleMenuNothing) {
  for (double active : {1, 0}) {
    game.Set(confirm, "active", active);
    game.Set(confirm, "fading", 1);
    game.Set(confirm, "dim_alpha", 0.4);
    DrawConfirm();
    ASSERT_EQ(draw->drawn.size(), 1u);
    EXPECT_THAT(Numbers("draw_rectangle_color").back(), ElementsAre(0, 0, 9999, 9999, 0, 0, 0, 0, 0));
    EXPECT_EQ(draw->drawn[0].alpha, 1);
    EXPECT_NEAR(draw->alpha, 0.4, 1e-9);
    EXPECT_EQ(Var(confirm, "interactable"), active);
  }
  game.Set(confirm, "fading", 0);
  DrawConfirm();
  EXPECT_THAT(draw->drawn, IsEmpty());
  EXPECT_EQ(Var(confirm, "interactable"), 0);
}

TEST_F(ConfirmDrawTest, RowBoxAndFrameAlphasFollowTheHandOverTarget) {
  struct Case {
    double target, dimOut, dimAlpha;
    double selectedBox, otherBox, frame;
  };
  const double titleMenu = game.ObjectIndex("obj_start_menu");
  const double pauseMenu = game.ObjectIndex("obj_pause_menu");
  const double other = game.ObjectIndex("obj_settings_menu");
  for (const Case& c : {Case{titleMenu, 0, 0.5, 1, 0.25, 1}, Case{titleMenu, 1, 0.5, 1, 0.25, 0.5},
                        Case{pauseMenu, 1, 0.5, 1, 0.25, 0.5}, Case{other, 0, 0.5, 1, 0.125, 1},
                        Case{other, 1, 0.5, 0.5, 0.125, 0.5}}) {
    SCOPED_TRACE(testing::Message() << c.target << " " << c.dimOut);
    game.Set(confirm, "dim_object", c.target);
    game.Set(confirm, "dim_out", c.dimOut);
    game.Set(confirm, "dim_alpha", c.dimAlpha);
    game.Set(confirm, "mpos", 1);
    DrawConfirm();
    const auto boxes = Boxes(false);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NEAR(boxes[0].alpha, c.otherBox, 1e-9);
    EXPECT_NEAR(boxes[1].alpha, c.selectedBox, 1e-9);
    EXPECT_THAT(Numbers("draw_rectangle_color")[2],
                ElementsAre(920, testing::DoubleNear(kRow0 + 72 - 28.8, 1e-9), 1000,
                            testing::DoubleNear(kRow0 + 72 + 28.8, 1e-9), kOrange, kOrange, kOrange, kOrange, 0));
    const auto frames = Boxes(true);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_NEAR(frames[0].alpha, c.frame, 1e-9);
    EXPECT_NEAR(frames[0].arguments[0].real(), 917.5, 1e-9);
    EXPECT_EQ(RowTexts()[0].colour, kOrange);
    EXPECT_EQ(RowTexts()[1].colour, 0);
  }
}

TEST_F(ConfirmDrawTest, HoveringTheOtherRowSelectsItWithOneSoundAndShowsTheOneFrameState) {
  game.Set(confirm, "mpos", 0);
  PointAt(950, kRow0);  // over row 0, already selected
  DrawConfirm();
  EXPECT_THAT(MoveSounds(), IsEmpty());
  EXPECT_EQ(Var(confirm, "mouse_hover_flag"), 1);
  PointAt(950, kRow0 + 72);
  DrawConfirm();
  EXPECT_THAT(MoveSounds(), ElementsAre(202));
  EXPECT_EQ(Var(confirm, "mpos"), 1);
  // This frame: row 0 was drawn selected, row 1's box faint but its text already black.
  EXPECT_EQ(Boxes(false)[0].alpha, 1);
  EXPECT_EQ(Boxes(false)[1].alpha, 0.25);
  EXPECT_EQ(Boxes(true).size(), 1u);
  EXPECT_EQ(RowTexts()[0].colour, 0);
  EXPECT_EQ(RowTexts()[1].colour, 0);
  // Back up to row 0: row 1 is drawn unselected, no row has a bright box or a frame.
  PointAt(950, kRow0);
  DrawConfirm();
  EXPECT_EQ(Boxes(false)[0].alpha, 0.25);
  EXPECT_EQ(Boxes(false)[1].alpha, 0.25);
  EXPECT_THAT(Boxes(true), IsEmpty());
  EXPECT_EQ(RowTexts()[0].colour, 0);
  EXPECT_EQ(RowTexts()[1].colour, kOrange);
  EXPECT_EQ(Var(confirm, "mpos"), 0);
  DrawConfirm();
  EXPECT_THAT(MoveSounds(), IsEmpty());
}

TEST_F(ConfirmDrawTest, TheHoverAreaIsMovedByTheBlackBarWithItsEdgesInside) {
  game.SetGlobal("Blackbar_Offset", 40);
  struct Case {
    double x, y;
    bool inside;
  };
  for (const Case& c : {Case{959.9, kRow0, false}, Case{960, kRow0, true}, Case{1040, kRow0 + 72 + 28.8, true},
                        Case{1040.1, kRow0, false}}) {
    SCOPED_TRACE(c.x);
    game.Set(confirm, "mouse_hover_flag", 0);
    PointAt(c.x, c.y);
    DrawConfirm();
    EXPECT_EQ(Var(confirm, "mouse_hover_flag"), c.inside ? 1 : 0);
  }
}

TEST_F(ConfirmDrawTest, APointerMoveOfMoreThan5PixelsTakesOverExceptInGamepadMode) {
  struct Case {
    double dx, dy, pad, after;
  };
  for (const Case& c : {Case{5, 0, 0, 0}, Case{5.1, 0, 0, 1}, Case{0, -5.1, 0, 1}, Case{4, 4, 0, 0},
                        Case{300, 300, 1, 0}}) {
    SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
    game.Set(confirm, "guix_prev", 100);
    game.Set(confirm, "guiy_prev", 100);
    game.Set(confirm, "mouse_active", 0);
    game.Set(confirm, "mouse_hover_flag", 0);
    game.Set(confirm, "mpos", 1);
    game.SetGlobal("controller", c.pad);
    PointAt(100 + c.dx, 100 + c.dy);
    DrawConfirm();
    EXPECT_EQ(Var(confirm, "mouse_active"), c.after);
  }
  // Gamepad mode: a pointer over the other row neither selects it nor sets the flag.
  game.SetGlobal("controller", 1);
  PointAt(950, kRow0);
  DrawConfirm();
  EXPECT_EQ(Var(confirm, "mpos"), 1);
  EXPECT_EQ(Var(confirm, "mouse_hover_flag"), 0);
}

TEST_F(ConfirmDrawTest, AViewOfNoSizeGivesAPointerOverNoRowAndTheCameraBackGivesItsRowAgain) {
  // The conversion divides by the camera's size unguarded: a pointer of no number hovers nothing
  // and reports nothing.
  game.Set(confirm, "mpos", 1);
  draw->viewWidth = 0;
  draw->viewHeight = 0;
  PointAt(950, kRow0);
  DrawConfirm();
  EXPECT_EQ(Var(confirm, "mpos"), 1);
  EXPECT_EQ(Var(confirm, "mouse_hover_flag"), 0);
  EXPECT_TRUE(MoveSounds().empty());
  draw->viewWidth = 1920;
  draw->viewHeight = 1080;
  DrawConfirm();
  EXPECT_EQ(Var(confirm, "mpos"), 0);
  EXPECT_EQ(Var(confirm, "mouse_hover_flag"), 1);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(ConfirmDrawTest, ThePointerCarriesTheLetterboxOffsetOfTheApplicationSurface) {
  // The stand-in puts the application surface at the pointer position with the mouse at 0: a
  // surface 100 pixels in with the pointer at its origin lies over no row.
  PointAt(100, 100);
  DrawConfirm();
  EXPECT_EQ(Var(confirm, "guix_prev"), 100);
  EXPECT_EQ(Var(confirm, "guiy_prev"), 100);
}

TEST_F(ConfirmDrawTest, AfterConfirmTheRowTurnsRedOnceThenTheFadeStarts) {
  game.SetGlobal("dim_music", 0);
  game.Set(confirm, "mpos", 0);
  game.Set(confirm, "fade_flag", 1);
  PointAt(950, kRow0 + 72);  // hovering does nothing now
  DrawConfirm();
  EXPECT_EQ(Boxes(false)[0].arguments[4].real(), kRed);
  EXPECT_EQ(Boxes(true)[0].arguments[4].real(), kRed);
  EXPECT_EQ(Var(confirm, "mpos"), 0);
  EXPECT_EQ(Var(confirm, "mouse_hover_flag"), 0);
  EXPECT_THAT(MoveSounds(), IsEmpty());
  for (const auto& [name, value] : std::vector<std::pair<const char*, double>>{
           {"dim_music", 1}, {"dim_ambience", 1}, {"ambience_fade_in", 0}, {"cursor_show", 0}}) {
    EXPECT_EQ(game.Global(name).real(), value) << name;
  }
  EXPECT_EQ(Alarm(0), 240);
  EXPECT_EQ(Var(confirm, "fading"), 1);
  ASSERT_EQ(Drawn("draw_surface_stretched_ext").size(), 1u);  // still shown this frame
  DrawConfirm();
  EXPECT_EQ(draw->drawn.size(), 1u);  // only the cover from now on
}

TEST_F(ConfirmDrawTest, TheSurfaceIsKeptAndShownOnePixelWiderThanTheApplication) {
  game.SetGlobal("AppWidth", 1600);
  game.SetGlobal("AppHeight", 900);
  DrawConfirm();
  const double surface = Var(confirm, "menu_surface");
  EXPECT_TRUE(Live(static_cast<int>(surface)));
  EXPECT_THAT(Numbers("draw_surface_stretched_ext").back(), ElementsAre(surface, 0, 0, 1601, 900, 16777215, 1));
  DrawConfirm();
  EXPECT_EQ(Var(confirm, "menu_surface"), surface);
  EXPECT_TRUE(surfaces->targets.empty());
  // No surface becomes the target: nothing is shown and the target is not touched.
  surfaces->failing = true;
  game.Call("surface_free", {surface});
  DrawConfirm();
  EXPECT_THAT(Drawn("draw_surface_stretched_ext"), IsEmpty());
}

class ConfirmKeysTest : public ConfirmDrawTest {
 protected:
  void SetUp() override {
    ConfirmDrawTest::SetUp();
    ConnectPad(0).deadzone = 0;
    SetPlayerDevices({-1, 0});
    game.RunScript("input_action_assign_key", {0, 0, 87, 38, 32781});
    game.RunScript("input_action_assign_key", {0, 1, 83, 40, 32782});
    PointAt(10, 10);
  }
  // Keys and pad buttons held in one step with that frame's drawing; let go in the next step.
  void Press(std::vector<int> keys, std::vector<int> buttons = {}) {
    for (int k : keys) IO_PostKeyDown(k, false);
    for (int b : buttons) pads[0].down[b] = true;
    Step();
    game.RunEvent(confirm, EVENT_DRAW, 64);
    for (int k : keys) IO_PostKeyUp(k);
    for (int b : buttons) pads[0].down[b] = false;
    Step();
    game.RunEvent(confirm, EVENT_DRAW, 64);
  }
};

TEST_F(ConfirmKeysTest, KeysMoveInEveryModeWrapAndCancelTogetherFromTheThirdStep) {
  Press({83});  // the first two steps in control: ignored
  EXPECT_EQ(Var(confirm, "mpos"), 0);
  EXPECT_EQ(Var(confirm, "mouse_active"), 1);
  for (int key : {87, 38}) {
    game.Set(confirm, "mpos", 0);
    Press({key});
    EXPECT_EQ(Var(confirm, "mpos"), 1) << key;
    Press({key});
    EXPECT_EQ(Var(confirm, "mpos"), 0) << key;
  }
  game.Set(confirm, "mpos", 0);
  game.Set(confirm, "mouse_active", 1);
  Press({83});
  EXPECT_EQ(Var(confirm, "mpos"), 1);
  EXPECT_EQ(Var(confirm, "mouse_active"), 0);
  Press({40});
  EXPECT_EQ(Var(confirm, "mpos"), 0);
  ForgetCalls();
  Press({83, 38});
  EXPECT_EQ(Var(confirm, "mpos"), 0);
  EXPECT_THAT(MoveSounds(), IsEmpty());
}

TEST_F(ConfirmKeysTest, InGamepadModeAKeyTheActionAlsoReportsCountsTwiceAndWrapsAsDescribed) {
  Step(3);
  game.SetGlobal("controller", 1);
  game.Set(confirm, "mpos", 0);
  ForgetCalls();
  Press({83});  // +2 from row 0 lands on row 0
  EXPECT_EQ(Var(confirm, "mpos"), 0);
  EXPECT_THAT(MoveSounds(), ElementsAre(202));
  game.Set(confirm, "mpos", 1);
  Press({87});  // -2 from row 1 lands on row 1
  EXPECT_EQ(Var(confirm, "mpos"), 1);
  EXPECT_EQ(MoveSounds().size(), 2u);
}

TEST_F(ConfirmKeysTest, InGamepadModeTheDpadMovesOncePerPressThroughTheLatch) {
  Step(3);
  game.SetGlobal("controller", 1);
  game.Set(confirm, "mpos", 0);
  pads[0].down[32782] = true;
  Step();
  DrawConfirm();
  EXPECT_EQ(Var(confirm, "mpos"), 1);
  EXPECT_EQ(Var(confirm, "cycle_down"), 1);
  // Held: no second press.
  Step();
  DrawConfirm();
  EXPECT_EQ(Var(confirm, "mpos"), 1);
  pads[0].down[32782] = false;
  Step();
  DrawConfirm();
  EXPECT_EQ(Var(confirm, "cycle_down"), 0);
  // The pad's actions do nothing in keyboard mode.
  game.SetGlobal("controller", 0);
  pads[0].down[32781] = true;
  Step();
  DrawConfirm();
  EXPECT_EQ(Var(confirm, "mpos"), 1);
}

TEST_F(ConfirmDrawTest, TheRowChangeSoundIsStoppedWhileAlarm1Runs) {
  DrawConfirm();
  EXPECT_THAT(Since("audio_stop_sound"), IsEmpty());
  game.RunScript("menu_test_set_alarm1", {5}, confirm);
  DrawConfirm();
  EXPECT_EQ(Since("audio_stop_sound").size(), 1u);
}

}  // namespace confirm_menu_draw_test
}  // namespace xyl::test

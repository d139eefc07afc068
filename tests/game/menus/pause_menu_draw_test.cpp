// The pause menu's Draw GUI against stand-in drawing: the worked layout of the page on a 1920 x
// 1080 GUI, the black cover, the fade-in alphas, the page surface across a GUI size change, the
// rows with their hover, the keys and the pad's latch, the arming of the way back to the title and
// the surface of a dormant menu. Text is 10 pixels a character: "KESTRUNE" 80, "-" a half dash of 5.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/GameColours.h"
#include "game/menus/PauseMenuGame.h"

namespace xyl::test {
namespace {

using ::testing::DoubleNear;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class PauseDrawTest : public PauseMenuGameTest {
 protected:
  void SetUp() override {
    PauseMenuGameTest::SetUp();
    game.Set(pause, "active", 1);
    game.Set(pause, "dim_alpha", 1);
  }
  std::vector<MenuDrawState::Drawn> Boxes(bool outline) {
    std::vector<MenuDrawState::Drawn> out;
    for (const auto& d : Drawn("draw_rectangle_color")) {
      if (d.arguments[8].real() == (outline ? 1 : 0)) out.push_back(d);
    }
    return out;
  }
  std::vector<MenuDrawState::Drawn> Labels() {
    std::vector<MenuDrawState::Drawn> out = Drawn("draw_text_transformed");
    if (!out.empty()) out.erase(out.begin());  // the title
    return out;
  }
  double Registered(double surface) {
    return game.Call("ds_map_exists", {game.Global("SurfaceMap"), surface}).real();
  }
};

TEST_F(PauseDrawTest, TheWorkedLayoutOfA1920By1080Gui) {
  game.Set(pause, "dim_alpha", 0.5);
  DrawPause();
  const double surface = Var(pause, "menu_surface");
  EXPECT_THAT(Numbers("surface_create"), ElementsAre(ElementsAre(1920, 1080)));
  EXPECT_THAT(Numbers("draw_clear_alpha"), ElementsAre(ElementsAre(0, 0)));
  const auto rects = Drawn("draw_rectangle");
  ASSERT_EQ(rects.size(), 2u);
  // The opaque black page, then the backdrop box from y 288 + half_dash to 828 + 2 x half_dash.
  EXPECT_THAT(Numbers("draw_rectangle")[0], ElementsAre(0, 0, 1920, 1080, 0));
  EXPECT_EQ(rects[0].alpha, 1);
  EXPECT_EQ(rects[0].colour, 0);
  EXPECT_EQ(rects[0].target, surface);
  EXPECT_THAT(Numbers("draw_rectangle")[1], ElementsAre(910, 293, 1010, 838, 0));
  EXPECT_EQ(rects[1].alpha, 0.9);
  EXPECT_EQ(rects[1].colour, 0);
  // The title stands on y 288, centred by its own width, in the title font.
  const auto title = Drawn("draw_text_transformed")[0];
  EXPECT_THAT(Numbers("draw_text_transformed")[0], ElementsAre(930, 288, testing::IsNan(), 1, 1, 0));
  EXPECT_EQ(std::string(title.arguments[2].text()), "PAUSED");
  EXPECT_EQ(title.font, 4);
  EXPECT_EQ(title.colour, kOrange);
  EXPECT_EQ(title.alpha, 0.5);
  const auto line = Drawn("draw_line_width_color");
  ASSERT_EQ(line.size(), 1u);
  EXPECT_THAT(Numbers("draw_line_width_color")[0], ElementsAre(920, 288, 1000, 288, 1, kOrange, kOrange));
  EXPECT_EQ(line[0].alpha, 1);
  // Five rows 108 apart from 352.8, boxes 0.8 row_pitch high and as wide as "KESTRUNE".
  const auto boxes = Boxes(false);
  ASSERT_EQ(boxes.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_THAT(Numbers("draw_rectangle_color")[i == 0 ? 0 : i + 1],
                ElementsAre(920, DoubleNear(RowY(i) - 43.2, 1e-9), 1000, DoubleNear(RowY(i) + 43.2, 1e-9), kOrange,
                            kOrange, kOrange, kOrange, 0));
    EXPECT_EQ(boxes[static_cast<size_t>(i)].alpha, i == 0 ? 1 : 0.25);
    const auto label = Labels()[static_cast<size_t>(i)];
    EXPECT_NEAR(label.arguments[0].real(), 925, 1e-9);
    EXPECT_NEAR(label.arguments[1].real(), RowY(i), 1e-9);
    EXPECT_EQ(label.colour, i == 0 ? 0 : kOrange);
    EXPECT_EQ(label.alpha, 0.5);
    EXPECT_EQ(label.font, 3);
  }
  EXPECT_NEAR(RowY(4), 784.8, 1e-9);
  EXPECT_THAT(Numbers("draw_rectangle_color")[1],
              ElementsAre(917.5, DoubleNear(RowY(0) - 45.7, 1e-9), 1002.5, DoubleNear(RowY(0) + 45.7, 1e-9), kOrange,
                          kOrange, kOrange, kOrange, 1));
  EXPECT_EQ(Boxes(true)[0].alpha, 1);
  // The page on the GUI layer, one pixel wider than the application surface.
  EXPECT_THAT(Numbers("draw_surface_stretched_ext"), ElementsAre(ElementsAre(surface, 0, 0, 1921, 1080, kWhite, 1)));
  EXPECT_EQ(Drawn("draw_surface_stretched_ext")[0].target, -1);
  EXPECT_EQ(Var(pause, "interactable"), 1);
}

TEST_F(PauseDrawTest, TheBlockIsAsWideAsTheGamesNameWhateverTheTitleSays) {
  game.Set(pause, "title_text", "PAUSE EN COURS TRES LONG");  // 240 wide
  DrawPause();
  EXPECT_NEAR(Numbers("draw_text_transformed")[0][0], 840, 1e-9);
  EXPECT_THAT(Numbers("draw_line_width_color")[0], ElementsAre(920, 288, 1000, 288, 1, kOrange, kOrange));
  EXPECT_EQ(Numbers("draw_rectangle")[1][0], 910);
  EXPECT_EQ(Numbers("draw_rectangle")[1][2], 1010);
}

TEST_F(PauseDrawTest, AtTheFirstFadeInStepOnlyTheTitleAndLabelsAreInvisible) {
  game.Set(pause, "dim_alpha", 0);
  DrawPause();
  EXPECT_EQ(Drawn("draw_rectangle")[0].alpha, 1);
  EXPECT_EQ(Drawn("draw_rectangle")[1].alpha, 0.9);
  EXPECT_EQ(Drawn("draw_line_width_color")[0].alpha, 1);
  EXPECT_EQ(Drawn("draw_text_transformed")[0].alpha, 0);
  EXPECT_EQ(Boxes(false)[0].alpha, 1);  // the boxes ignore the fade-in
}

TEST_F(PauseDrawTest, FadingDrawsOnlyTheBlackCoverWhetherActiveOrNot) {
  for (double active : {1.0, 0.0, 1.000004}) {
    SCOPED_TRACE(active);
    game.Set(pause, "active", active);
    game.Set(pause, "fading", 0.999996);  // within the tolerance of 1
    game.Set(pause, "dim_alpha", 0.4);
    DrawPause();
    ASSERT_EQ(draw->drawn.size(), 1u);
    EXPECT_THAT(Numbers("draw_rectangle_color")[0], ElementsAre(0, 0, 9999, 9999, 0, 0, 0, 0, 0));
    EXPECT_EQ(draw->drawn[0].alpha, 1);
    EXPECT_EQ(draw->drawn[0].target, -1);
    EXPECT_NEAR(draw->alpha, 0.4, 1e-9);
    EXPECT_EQ(Var(pause, "interactable"), active > 0.5 ? 1 : 0);
  }
}

TEST_F(PauseDrawTest, ThePageSurfaceIsMadeOnceAndFollowsAGuiSizeChangeInTheNextFrame) {
  DrawPause();
  const double first = Var(pause, "menu_surface");
  EXPECT_NE(first, -1);
  DrawPause();
  EXPECT_EQ(Var(pause, "menu_surface"), first);
  EXPECT_THAT(Since("surface_create"), IsEmpty());
  game.SetGlobal("gui_width", 1280);
  game.SetGlobal("gui_height", 720);
  DrawPause();
  ASSERT_EQ(game.LastError(), "");
  EXPECT_THAT(Numbers("surface_create").back(), ElementsAre(1280, 720));
  EXPECT_NE(Var(pause, "menu_surface"), first);
  EXPECT_FALSE(Live(static_cast<int>(first)));
  EXPECT_EQ(Registered(first), 0);
  // Every position follows in that same frame: row_pitch 72, menu_top 120.
  EXPECT_THAT(Numbers("draw_rectangle")[4], ElementsAre(0, 0, 1280, 720, 0));
  EXPECT_NEAR(Labels()[0].arguments[1].real(), 120 + 72 * 1.6, 1e-9);
  EXPECT_THAT(Numbers("draw_line_width_color")[2], ElementsAre(600, 192, 680, 192, 1, kOrange, kOrange));
}

TEST_F(PauseDrawTest, ADormantMenuKeepsALiveSurfaceAndDropsTheEntryOfALostOne) {
  DrawPause();
  const double surface = Var(pause, "menu_surface");
  game.Set(pause, "active", 0);
  DrawPause();
  EXPECT_EQ(Var(pause, "menu_surface"), surface);
  EXPECT_TRUE(Live(static_cast<int>(surface)));
  EXPECT_EQ(Registered(surface), 1);
  EXPECT_THAT(draw->drawn, IsEmpty());
  surfaces->live.erase(static_cast<int>(surface));  // lost with the display
  DrawPause();
  EXPECT_EQ(Registered(surface), 0);
  // Taking charge again makes a new page.
  game.Set(pause, "active", 1);
  DrawPause();
  EXPECT_NE(Var(pause, "menu_surface"), surface);
  EXPECT_EQ(Since("surface_create").size(), 1u);
}

TEST_F(PauseDrawTest, HoverSelectsWithOneSoundButNotInTheGapAndFollowsTheBlackBar) {
  PointAt(950, RowY(0));
  DrawPause();
  EXPECT_THAT(SoundsSince(), IsEmpty());
  EXPECT_EQ(Var(pause, "mouse_hover_flag"), 1);
  // The gap between rows 0 and 1 (0.2 row_pitch high) hovers nothing.
  game.Set(pause, "mouse_hover_flag", 0);
  PointAt(950, RowY(0) + 54);
  DrawPause();
  EXPECT_EQ(Var(pause, "mpos"), 0);
  EXPECT_EQ(Var(pause, "mouse_hover_flag"), 0);
  PointAt(950, RowY(2));
  DrawPause();
  EXPECT_THAT(SoundsSince(), ElementsAre(202));
  EXPECT_EQ(Var(pause, "mpos"), 2);
  // This frame: row 0's box was drawn current, row 2's label already black.
  EXPECT_EQ(Boxes(false)[0].alpha, 1);
  EXPECT_EQ(Boxes(false)[2].alpha, 0.25);
  EXPECT_EQ(Labels()[2].colour, 0);
  // With the black bar at 40 a row answers from x 960 to 1040.
  game.SetGlobal("Blackbar_Offset", 40);
  struct Case {
    double x;
    double mpos;
  };
  for (const Case& c : {Case{955, 2}, Case{960, 1}, Case{1040, 1}, Case{1041, 2}}) {
    SCOPED_TRACE(c.x);
    game.Set(pause, "mpos", 2);
    PointAt(c.x, RowY(1));
    DrawPause();
    EXPECT_EQ(Var(pause, "mpos"), c.mpos);
  }
}

class PauseKeysTest : public PauseDrawTest {
 protected:
  void SetUp() override {
    PauseDrawTest::SetUp();
    ConnectPad(0).deadzone = 0;
    SetPlayerDevices({-1, 0});
    PointAt(10, 10);
  }
  // Keys and pad buttons held in one step with that frame's drawing; let go in the next step.
  void Press(std::vector<int> keys, std::vector<int> buttons = {}) {
    Hold(keys, buttons);
    Release(keys, buttons);
  }
  void Hold(std::vector<int> keys, std::vector<int> buttons = {}) {
    for (int k : keys) IO_PostKeyDown(k, false);
    for (int b : buttons) pads[0].down[b] = true;
    Step();
    game.RunEvent(pause, EVENT_DRAW, 64);
  }
  void Release(std::vector<int> keys, std::vector<int> buttons = {}) {
    for (int k : keys) IO_PostKeyUp(k);
    for (int b : buttons) pads[0].down[b] = false;
    Step();
    game.RunEvent(pause, EVENT_DRAW, 64);
  }
  double Mpos() { return Var(pause, "mpos"); }
};

TEST_F(PauseKeysTest, KeysWrapAtBothEndsCancelTogetherAndWaitForTheThirdStep) {
  PointAt(950, RowY(1));  // the pointer is taken in the first step; keys are not
  Press({40});
  EXPECT_EQ(Mpos(), 1);
  EXPECT_THAT(Sounds(), ElementsAre(202));
  PointAt(950, 10);
  game.Set(pause, "mpos", 0);
  struct Case {
    std::vector<int> keys;
    double mpos;
  };
  for (const Case& c : {Case{{38}, 4}, Case{{40}, 0}, Case{{73}, 4}, Case{{75}, 0}, Case{{38, 40}, 0},
                        Case{{38, 75}, 0}}) {
    SCOPED_TRACE(c.keys[0]);
    ForgetCalls();
    Press(c.keys);
    EXPECT_EQ(Mpos(), c.mpos);
    EXPECT_EQ(SoundsSince().size(), c.keys.size() == 1 ? 1u : 0u);
  }
  EXPECT_EQ(Var(pause, "mouse_active"), 0);
}

TEST_F(PauseKeysTest, InKeyboardModeTheActionsNeverMoveAndInGamepadModeOnlyTheyDo) {
  Step(3);
  game.Set(pause, "mpos", 1);
  Press({}, {32782});  // d-pad down in keyboard mode
  EXPECT_EQ(Mpos(), 1);
  game.SetGlobal("controller", 1);
  Press({}, {32782});
  EXPECT_EQ(Mpos(), 2);
  Press({75});  // the bound down key is no action: nothing in gamepad mode
  EXPECT_EQ(Mpos(), 2);
  // An action reported pressed in two steps in a row moves once: the d-pad, then W while it is held.
  Hold({}, {32781});
  EXPECT_EQ(Mpos(), 1);
  Hold({87});
  EXPECT_EQ(Mpos(), 1);
  Release({87}, {32781});  // a step without either action frees the latch
  Press({87});
  EXPECT_EQ(Mpos(), 0);
}

TEST_F(PauseKeysTest, AfterAKeyMoveTheRestingPointerWaitsForAMoveOfMoreThan5Pixels) {
  Step(3);
  PointAt(950, RowY(2));
  DrawPause();
  EXPECT_EQ(Mpos(), 2);
  Press({40});
  EXPECT_EQ(Mpos(), 3);
  EXPECT_EQ(Var(pause, "mouse_active"), 0);
  DrawPause();
  EXPECT_EQ(Mpos(), 3);
  PointAt(955, RowY(2));  // exactly 5
  DrawPause();
  EXPECT_EQ(Mpos(), 3);
  PointAt(961, RowY(2));
  DrawPause();
  EXPECT_EQ(Var(pause, "mouse_active"), 1);
  EXPECT_EQ(Mpos(), 2);
}

TEST_F(PauseDrawTest, MainMenuArmsTheFadeOnceWithOneSecondOfSteps) {
  game.Set(pause, "fade_flag", 1);
  DrawPause();
  for (const char* flag : {"dim_music", "dim_music_2", "dim_music_3", "dim_ambience"}) EXPECT_EQ(G(flag), 1) << flag;
  EXPECT_EQ(G("cursor_show"), 0);
  EXPECT_EQ(Alarm(pause, 0), 60);
  EXPECT_EQ(Var(pause, "fading"), 1);
  EXPECT_EQ(Drawn("draw_surface_stretched_ext").size(), 1u);  // the page of this frame is still shown
  game.RunScript("menu_test_set_alarm0", {30}, pause);
  DrawPause();
  EXPECT_EQ(Alarm(pause, 0), 30);  // not armed again
  EXPECT_EQ(draw->drawn.size(), 1u);
}

}  // namespace
}  // namespace xyl::test

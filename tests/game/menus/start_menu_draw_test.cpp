// The title menu's Draw GUI against stand-in drawing: the ready prompt, the layout of three and
// four entries, the backdrop and underline, the box alphas and colours, the hover rectangle moved
// by the black bar, the pointer take-over, the keys, the silenced first half second, the fade
// start and the frame surface. Text is 10 pixels a character: "KESTRUNE" is 80 wide, so the boxes
// span x 920 to 1000.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "game/GameColours.h"
#include "game/menus/MenuGame.h"
#include "runner/Object/CInstance.h"

namespace xyl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr double kMenuTop = 1080 / 1.9;
constexpr double kEntryY = kMenuTop + 72 + (72 - 72 / 2.5);  // centre of entry 0

class StartMenuDrawTest : public MenuGameTest {
 protected:
  void SetUp() override { LoadMenus(); }
  void Make() { title = game.Create("obj_start_menu", 0, 0, "controllers"); }
  // One Draw GUI of the title menu alone, with a fresh record.
  void DrawTitle() {
    draw->drawn.clear();
    ForgetCalls();
    game.RunEvent(title, EVENT_DRAW, 64);
  }
  // The entry boxes (filled rectangles of the menu surface) in order.
  std::vector<MenuDrawState::Drawn> Boxes(int outline) {
    std::vector<MenuDrawState::Drawn> out;
    for (const auto& d : Drawn("draw_rectangle_color")) {
      if (d.arguments[8].real() == outline && d.arguments[0].real() != 0) out.push_back(d);
    }
    return out;
  }
  std::vector<MenuDrawState::Drawn> Texts() {
    std::vector<MenuDrawState::Drawn> out;
    for (const auto& d : Drawn("draw_text_transformed")) {
      if (std::string(d.arguments[2].text()) != "KESTRUNE") out.push_back(d);
    }
    return out;
  }
  // The numbers of this frame's calls of one drawing built-in.
  std::vector<std::vector<double>> ThisFrame(const std::string& name) {
    std::vector<std::vector<double>> out;
    for (const auto& d : Drawn(name)) {
      std::vector<double> row;
      for (const Value& v : d.arguments) row.push_back(v.is_string() ? std::nan("") : v.real());
      out.push_back(row);
    }
    return out;
  }
  double Alarm(int i) { return game.RunScript("menu_test_alarm", {i}, title).real(); }

  CInstance* title = nullptr;
};

TEST_F(StartMenuDrawTest, UntilThePlatformIsReadyOnlyThePromptIsDrawn) {
  game.SetGlobal("Console_Ready", 0);
  Make();
  game.Set(title, "fading", 1);  // no cover either
  for (int pad : {0, 1}) {
    game.SetGlobal("controller", pad);
    DrawTitle();
    if (pad == 0) {
      ASSERT_EQ(Drawn("draw_text").size(), 1u);
      EXPECT_EQ(std::string(Drawn("draw_text")[0].arguments[2].text()), "[SPACEBAR]");
      EXPECT_EQ(Drawn("draw_text")[0].arguments[0].real(), 960);
      EXPECT_NEAR(Drawn("draw_text")[0].arguments[1].real(), 702, 1e-9);
      EXPECT_THAT(Drawn("draw_sprite"), IsEmpty());
    } else {
      ASSERT_EQ(Drawn("draw_sprite").size(), 1u);
      EXPECT_THAT(ThisFrame("draw_sprite").back(), ElementsAre(1004, 0, 960, ::testing::DoubleNear(702, 1e-9)));
      EXPECT_THAT(Drawn("draw_text"), IsEmpty());
    }
    EXPECT_THAT(Drawn("draw_rectangle_color"), IsEmpty());
    EXPECT_THAT(Drawn("draw_text_transformed"), IsEmpty());
    // Made, put on the GUI layer at one pixel wider than the application surface, and freed.
    EXPECT_THAT(ThisFrame("draw_surface_stretched_ext").back(), ElementsAre(::testing::_, 0, 0, 1921, 1080, 16777215, 1));
    EXPECT_TRUE(surfaces->live.empty());
    EXPECT_TRUE(surfaces->targets.empty());
  }
  EXPECT_EQ(Var(title, "space"), 108);  // untouched until a shown frame
  EXPECT_EQ(Var(title, "interactable"), 0);
}

TEST_F(StartMenuDrawTest, ThreeAndFourEntriesShareTheTitleAndTheBoxTop) {
  for (int console : {0, 1}) {
    SCOPED_TRACE(console);
    game.SetGlobal("Is_Console", console);
    Make();
    DrawTitle();
    EXPECT_EQ(Var(title, "space"), 72);
    const auto title_text = Drawn("draw_text_transformed")[0];
    EXPECT_EQ(std::string(title_text.arguments[2].text()), "KESTRUNE");
    EXPECT_EQ(title_text.arguments[0].real(), 920);
    EXPECT_NEAR(title_text.arguments[1].real(), kMenuTop + 72, 1e-9);
    const auto box = ThisFrame("draw_rectangle")[0];
    const int n = console ? 3 : 4;
    EXPECT_THAT(box, ElementsAre(910, ::testing::DoubleNear(kMenuTop + 72 + 5, 1e-9), 1010,
                                 ::testing::DoubleNear(kMenuTop + (n + 1) * 72 + 10, 1e-9), 0));
    EXPECT_EQ(Texts().size(), static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(Texts()[i].arguments[0].real(), 925);
      EXPECT_NEAR(Texts()[i].arguments[1].real(), kEntryY + 72 * i, 1e-9);
    }
    game.Call("instance_destroy", {title->id});
    game.Step();
  }
}

TEST_F(StartMenuDrawTest, BoxAlphasFollowTheFirstFadeInAndAnUnavailableContinueIsDarkAndNeverRed) {
  Make();
  game.Set(title, "dim_alpha", 0.5);
  DrawTitle();  // mpos 0, no saved game
  auto boxes = Boxes(0);
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_EQ(boxes[0].alpha, 0.5);
  EXPECT_EQ(boxes[1].alpha, 0.125);
  EXPECT_EQ(boxes[2].alpha, 0.125);
  EXPECT_EQ(Boxes(1).size(), 1u);  // the frame of the highlighted entry only
  EXPECT_EQ(Texts()[0].colour, 0);        // highlighted: dark
  EXPECT_EQ(Texts()[1].colour, 0);        // unavailable: dark
  EXPECT_EQ(Texts()[2].colour, kOrange);  // the others orange, at dim_alpha
  EXPECT_EQ(Texts()[2].alpha, 0.5);

  game.Set(title, "mpos", 1);
  game.Set(title, "fade_flag", 1);
  DrawTitle();
  boxes = Boxes(0);
  EXPECT_EQ(boxes[1].alpha, 0.25);
  EXPECT_EQ(boxes[1].arguments[4].real(), kOrange);
  EXPECT_EQ(Texts()[1].colour, 0);

  // After a hand-over the boxes take the plain alphas; the texts still follow dim_alpha.
  game.Set(title, "fading", 0);
  game.Set(title, "fade_flag", 0);
  game.Set(title, "dim_object", game.ObjectIndex("obj_settings_menu"));
  game.Set(title, "mpos", 0);
  DrawTitle();
  boxes = Boxes(0);
  EXPECT_EQ(boxes[0].alpha, 1);
  EXPECT_EQ(boxes[1].alpha, 0.25);
  EXPECT_EQ(Texts()[3].alpha, 0.5);
}

TEST_F(StartMenuDrawTest, TheChosenEntryTurnsRedInTheFrameOfTheChoiceThenTheScreenIsBlack) {
  Make();
  game.Set(title, "dim_alpha", 1);
  game.Set(title, "fade_flag", 1);
  DrawTitle();
  EXPECT_EQ(Boxes(0)[0].arguments[4].real(), kRed);
  EXPECT_EQ(Boxes(1)[0].arguments[4].real(), kRed);
  EXPECT_EQ(Boxes(0)[2].arguments[4].real(), kOrange);
  // The way out, once.
  EXPECT_EQ(game.Global("dim_music").real(), 1);
  EXPECT_EQ(game.Global("dim_ambience").real(), 1);
  EXPECT_EQ(game.Global("music_fade_in").real(), 0);
  EXPECT_EQ(game.Global("ambience_fade_in").real(), 0);
  EXPECT_EQ(game.Global("cursor_show").real(), 0);
  EXPECT_EQ(Alarm(0), 240);
  EXPECT_EQ(Var(title, "fading"), 1);
  game.Step();
  EXPECT_EQ(Alarm(0), 239);
  DrawTitle();
  EXPECT_EQ(Alarm(0), 239);  // not set again
  EXPECT_THAT(ThisFrame("draw_rectangle_color"), ElementsAre(ElementsAre(0, 0, 9999, 9999, 0, 0, 0, 0, 0)));
  EXPECT_EQ(Drawn("draw_rectangle_color")[0].alpha, 1);
  EXPECT_THAT(Drawn("draw_text_transformed"), IsEmpty());
  EXPECT_EQ(Var(title, "interactable"), 1);  // still refreshed
}

TEST_F(StartMenuDrawTest, HoverRectanglesAreMovedRightByTheBlackBarAndTheirEdgesCountAsInside) {
  Make();
  game.SetGlobal("Blackbar_Offset", 40);
  struct Case {
    double x, y;
    bool over;
  };
  const double top = kEntryY + 72 - 28.8;  // entry 1's box
  for (const Case& c : {Case{930, kEntryY + 72, false}, Case{1020, kEntryY + 72, true}, Case{960, top, true},
                        Case{1040, kEntryY + 72 + 28.8, true}, Case{1041, kEntryY + 72, false},
                        Case{1000, top - 1, false}}) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    game.Set(title, "mpos", 0);
    game.Set(title, "mouse_hover_flag", 0);
    game.Set(title, "mouse_active", 1);
    PointAt(c.x, c.y);
    DrawTitle();
    EXPECT_EQ(Var(title, "mouse_hover_flag"), c.over ? 1 : 0);
    EXPECT_EQ(Var(title, "mpos"), c.over ? 1 : 0);
    // The entry the pointer reached gets its dark text at once, its full box from the next frame.
    if (c.over) {
      EXPECT_EQ(Texts()[1].colour, 0);
      EXPECT_EQ(Boxes(0)[1].alpha, 0);  // dim_alpha 0: fading in
      EXPECT_THAT(Sounds().back(), 202);
    }
  }
}

TEST_F(StartMenuDrawTest, APointerMoveOfMoreThan5PixelsTakesOverUnlessInGamepadMode) {
  Make();
  struct Case {
    double dx, dy;
    int pad;
    double after;
  };
  for (const Case& c : {Case{5, 0, 0, 0}, Case{5, 5, 0, 0}, Case{6, 0, 0, 1}, Case{0, -6, 0, 1}, Case{50, 0, 1, 0}}) {
    SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy) + " pad " + std::to_string(c.pad));
    game.SetGlobal("controller", 0);
    PointAt(100, 100);
    DrawTitle();  // records the position
    game.Set(title, "mouse_active", 0);
    game.SetGlobal("controller", c.pad);
    PointAt(100 + c.dx, 100 + c.dy);
    DrawTitle();
    EXPECT_EQ(Var(title, "mouse_active"), c.after);
    EXPECT_EQ(Var(title, "guix_prev"), 100 + c.dx);
  }
}

class StartMenuKeysTest : public StartMenuDrawTest {
 protected:
  // A press of the keys in one step and the frame's drawing.
  void Press(std::vector<int> keys) {
    for (int k : keys) IO_PostKeyDown(k, false);
    Step();
    DrawTitle();
    for (int k : keys) IO_PostKeyUp(k);
    Step();
  }
};

TEST_F(StartMenuKeysTest, KeysWrapAtBothEndsCancelTogetherAndWaitForTheThirdStep) {
  Make();
  Press({87});  // the first step in control: ignored
  EXPECT_EQ(Var(title, "mpos"), 0);
  EXPECT_THAT(Sounds(), IsEmpty());
  Step(3);
  game.Set(title, "mouse_active", 1);
  Press({87});
  EXPECT_EQ(Var(title, "mpos"), 3);
  EXPECT_EQ(Var(title, "mouse_active"), 0);
  EXPECT_THAT(Sounds(), ElementsAre(202));
  Press({40});
  EXPECT_EQ(Var(title, "mpos"), 0);
  Press({83, 38});  // down and up together
  EXPECT_EQ(Var(title, "mpos"), 0);
  EXPECT_EQ(Sounds().size(), 2u);
  Press({83});
  EXPECT_EQ(Var(title, "mpos"), 1);  // the unavailable Continue is reached too
}

TEST_F(StartMenuKeysTest, ThreeEntriesWrapFromTheFirstToTheThird) {
  game.SetGlobal("Is_Console", 1);
  Make();
  Step(3);
  Press({38});
  EXPECT_EQ(Var(title, "mpos"), 2);
}

// Random frames of pointer moves, key presses and gamepad mode against a model of the rows: the
// take-over rule, the hover of each row in index order, then the keys from the third step in
// control, with one move sound for each change the pointer makes and one for each key move.
TEST_F(StartMenuKeysTest, RandomPointerAndKeysFollowTheModel) {
  std::mt19937 rng(29);
  for (int run = 0; run < 8; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    const int entries = run % 2 == 0 ? 4 : 3;
    const double black_bar = run % 4 < 2 ? 0 : 40;
    game.SetGlobal("Is_Console", entries == 4 ? 0 : 1);
    game.SetGlobal("Blackbar_Offset", black_bar);
    game.SetGlobal("controller", 0);
    Make();
    PointAt(-500, -500);
    double mpos = 0, mouse_active = 1, prev_x = 0, prev_y = 0, pointer_x = -500, pointer_y = -500;
    int steps = 0, pad = 0;
    for (int frame = 0; frame < 150; ++frame) {
      SCOPED_TRACE("frame " + std::to_string(frame));
      if (rng() % 2 == 0) {
        // Whole pixels, so no row edge is met exactly.
        pointer_x = 900 + static_cast<double>(rng() % 140);
        pointer_y = std::floor(kEntryY) - 40 + static_cast<double>(rng() % 320);
        PointAt(pointer_x, pointer_y);
      }
      if (rng() % 10 == 0) pad = 1 - pad;
      game.SetGlobal("controller", pad);
      std::vector<int> keys;
      if (rng() % 5 < 2) {
        for (int k : {87, 38, 83, 40}) {
          if (rng() % 3 == 0) keys.push_back(k);
        }
      }
      for (int k : keys) IO_PostKeyDown(k, false);
      Step();
      ++steps;
      DrawTitle();

      if (mouse_active == 0 && (std::abs(pointer_x - prev_x) > 5 || std::abs(pointer_y - prev_y) > 5)) {
        mouse_active = 1;
      }
      if (pad == 1) mouse_active = 0;
      prev_x = pointer_x;
      prev_y = pointer_y;
      int sounds = 0;
      double hover = 0;
      for (int i = 0; i < entries; ++i) {
        const double y = kEntryY + i * 72;
        if (mouse_active == 1 && pointer_x >= 920 + black_bar && pointer_x <= 1000 + black_bar &&
            pointer_y >= y - 28.8 && pointer_y <= y + 28.8) {
          if (mpos != i) {
            ++sounds;
            mpos = i;
          }
          hover = 1;
        }
      }
      auto has = [&keys](int a, int b) {
        return std::find(keys.begin(), keys.end(), a) != keys.end() ||
               std::find(keys.begin(), keys.end(), b) != keys.end();
      };
      const int move = (has(83, 40) ? 1 : 0) - (has(87, 38) ? 1 : 0);
      if (move != 0 && steps >= 3) {
        mouse_active = 0;
        ++sounds;
        mpos += move;
        if (mpos < 0) mpos = entries - 1;
        if (mpos > entries - 1) mpos = 0;
      }

      int played = 0;
      for (const StandInCall& c : Since("audio_play_sound_on")) played += c.arguments[1].real() == 202 ? 1 : 0;
      ASSERT_EQ(Var(title, "mpos"), mpos);
      ASSERT_EQ(Var(title, "mouse_active"), mouse_active);
      ASSERT_EQ(Var(title, "mouse_hover_flag"), hover);
      ASSERT_EQ(played, sounds);
      ASSERT_EQ(Var(title, "guix_prev"), pointer_x);

      for (int k : keys) IO_PostKeyUp(k);
      Step();
      ++steps;
    }
  }
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(StartMenuKeysTest, TheMoveSoundIsStoppedEveryFrameOfTheFirstHalfSecond) {
  Make();
  int stoppedFrames = 0;
  for (int frame = 0; frame < 40; ++frame) {
    Step();
    DrawTitle();
    if (!Since("audio_stop_sound").empty()) {
      EXPECT_EQ(Since("audio_stop_sound")[0].arguments[0].real(), 202);
      ++stoppedFrames;
    }
  }
  // Alarm 1 runs 30 steps and reads 0 in the step of its event: 30 frames after the first.
  EXPECT_EQ(stoppedFrames, 30);
}

TEST_F(StartMenuDrawTest, TheFrameSurfaceIsMadeAndFreedEveryFrameAndShownOnlyWhenItIsTheTarget) {
  Make();
  for (int frame = 0; frame < 3; ++frame) {
    DrawTitle();
    EXPECT_TRUE(surfaces->live.empty());
    EXPECT_THAT(ThisFrame("draw_surface_stretched_ext"), ElementsAre(ElementsAre(::testing::_, 0, 0, 1921, 1080, 16777215, 1)));
    EXPECT_EQ(Drawn("draw_text_transformed")[0].target, ThisFrame("draw_surface_stretched_ext")[0][0]);
  }
  surfaces->failing = true;
  DrawTitle();
  EXPECT_THAT(Drawn("draw_surface_stretched_ext"), IsEmpty());
  EXPECT_EQ(draw->alpha, 1);
  EXPECT_EQ(draw->colour, 16777215);
}

TEST_F(StartMenuDrawTest, AnIdleTitleMenuDrawsNothingAndIsNotInteractable) {
  Make();
  game.Set(title, "active", 0);
  game.Set(title, "interactable", 1);
  DrawTitle();
  EXPECT_TRUE(draw->drawn.empty());
  EXPECT_EQ(Var(title, "interactable"), 0);
}


TEST_F(StartMenuDrawTest, TheUnderlineFadesOnlyWithTheFirstAppearanceBehindTheNineTenthsBackdrop) {
  Make();
  game.Set(title, "dim_alpha", 0.3);
  DrawTitle();
  ASSERT_EQ(Drawn("draw_line_width_color").size(), 1u);
  EXPECT_NEAR(Drawn("draw_line_width_color")[0].alpha, 0.3, 1e-9);
  ASSERT_EQ(Drawn("draw_rectangle").size(), 1u);
  EXPECT_NEAR(Drawn("draw_rectangle")[0].alpha, 0.9, 1e-9);
  EXPECT_EQ(Drawn("draw_rectangle")[0].colour, 0);
  // After a hand-over the underline is opaque while the title still follows dim_alpha.
  game.Set(title, "dim_object", game.ObjectIndex("obj_settings_menu"));
  DrawTitle();
  EXPECT_EQ(Drawn("draw_line_width_color")[0].alpha, 1);
  EXPECT_NEAR(Drawn("draw_text_transformed")[0].alpha, 0.3, 1e-9);
}

// The saved level compares as the runtime compares: the number 0 refuses Continue like the text.
TEST_F(StartMenuDrawTest, ContinueIsDarkForTheText0AndTheNumber0AndOrangeForASavedLevel) {
  Make();
  struct Case {
    Value saved;
    double colour;
  };
  for (const Case& c : {Case{Value("0"), 0}, Case{Value(0), 0}, Case{Value("5"), kOrange}, Case{Value(5), kOrange}}) {
    game.Set(title, "_continue", c.saved);
    DrawTitle();
    EXPECT_EQ(Texts()[1].colour, c.colour);
  }
}

// Moving up from entry 1 to entry 0: entry 0 is drawn before the move, entry 1 after it, so no
// entry shows the highlighted box in that frame.
TEST_F(StartMenuDrawTest, APointerMoveUpToTheEntryAboveLeavesNoHighlightedBoxForAFrame) {
  Make();
  game.Set(title, "mpos", 1);
  PointAt(950, kEntryY);
  DrawTitle();
  EXPECT_EQ(Var(title, "mpos"), 0);
  EXPECT_THAT(Boxes(1), IsEmpty());
  EXPECT_EQ(Texts()[0].colour, 0);
  EXPECT_EQ(Texts()[1].colour, 0);  // Continue without a saved game stays dark
  EXPECT_EQ(Texts()[2].colour, kOrange);
  DrawTitle();
  ASSERT_EQ(Boxes(1).size(), 1u);
  EXPECT_NEAR(Boxes(1)[0].arguments[1].real(), kEntryY - 28.8 - 2.5, 1e-9);
}

}  // namespace
}  // namespace xyl::test

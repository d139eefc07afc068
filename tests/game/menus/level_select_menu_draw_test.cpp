// The level select's Draw GUI against stand-in drawing: the title, the rule, the grid numbered
// down the columns and Back on a 1920 x 1080 GUI, the box alphas, the hover boxes, the moves of
// the keys and actions as the table of every position and direction, the latches, and the start
// of the fade once a level was chosen.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "game/GameColours.h"
#include "game/menus/LevelSelectGame.h"

namespace xyl::test {
namespace level_select_menu_draw_test {

using ::testing::DoubleNear;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class LevelSelectDrawTest : public LevelSelectGameTest {
 protected:
  void SetUp() override {
    LevelSelectGameTest::SetUp();
    GiveControl();
    game.Set(levels, "dim_alpha", 1);
  }
  // Cell and Back boxes (every filled rectangle after the black backdrop).
  std::vector<MenuDrawState::Drawn> Boxes() {
    std::vector<MenuDrawState::Drawn> out = Drawn("draw_rectangle_color");
    if (!out.empty()) out.erase(out.begin());
    return out;
  }
  std::vector<MenuDrawState::Drawn> Labels() {
    std::vector<MenuDrawState::Drawn> out = Drawn("draw_text_transformed");
    if (!out.empty()) out.erase(out.begin());
    return out;
  }
};

TEST_F(LevelSelectDrawTest, TheLayoutOfA1920By1080Gui) {
  game.Set(levels, "dim_alpha", 0.5);
  DrawLevels();
  // The black backdrop, then the title centred on y 216 and the opaque rule on 324.
  EXPECT_THAT(Numbers("draw_rectangle_color")[0], ElementsAre(0, 0, 9999, 9999, 0, 0, 0, 0, 0));
  EXPECT_EQ(Drawn("draw_rectangle_color")[0].alpha, 1);
  const auto title = Drawn("draw_text_transformed")[0];
  EXPECT_EQ(std::string(title.arguments[2].text()), "SELECT LEVEL");
  EXPECT_NEAR(title.arguments[0].real(), 960, 1e-9);
  EXPECT_NEAR(title.arguments[1].real(), 216, 1e-9);
  EXPECT_EQ(title.alpha, 0.5);
  EXPECT_EQ(title.font, 4);
  EXPECT_THAT(Numbers("draw_line_width_color"), ElementsAre(ElementsAre(920, 324, 1000, 324, 1, kOrange, kOrange)));
  EXPECT_EQ(Drawn("draw_line_width_color")[0].alpha, 1);
  // Cells down the columns: entry m in column m div 4 and row m mod 4; Back below.
  const auto boxes = Boxes();
  const auto labels = Labels();
  ASSERT_EQ(boxes.size(), 17u);
  ASSERT_EQ(labels.size(), 17u);
  for (int m = 0; m < 16; ++m) {
    SCOPED_TRACE(m);
    const double left = 920 + 20 * (m / 4);
    const double y = 388.8 + 108 * (m % 4);
    EXPECT_THAT(Numbers("draw_rectangle_color")[static_cast<size_t>(m) + 1],
                ElementsAre(DoubleNear(left, 1e-9), DoubleNear(y - 43.2, 1e-9), DoubleNear(left + 80 / 4.4, 1e-9),
                            DoubleNear(y + 43.2, 1e-9), kOrange, kOrange, kOrange, kOrange, 0));
    EXPECT_EQ(boxes[static_cast<size_t>(m)].alpha, m == 0 ? 1 : 0.15);
    EXPECT_EQ(std::string(labels[static_cast<size_t>(m)].arguments[2].text()), std::to_string(m + 1));
    EXPECT_NEAR(labels[static_cast<size_t>(m)].arguments[0].real(), left + 5, 1e-9);
    EXPECT_NEAR(labels[static_cast<size_t>(m)].arguments[1].real(), y, 1e-9);
    EXPECT_EQ(labels[static_cast<size_t>(m)].colour, m == 0 ? 0 : kOrange);
    EXPECT_EQ(labels[static_cast<size_t>(m)].alpha, 0.5);
  }
  EXPECT_THAT(Numbers("draw_rectangle_color")[17],
              ElementsAre(920, DoubleNear(820.8 - 43.2, 1e-9), DoubleNear(980 + 80 / 4.4, 1e-9),
                          DoubleNear(820.8 + 43.2, 1e-9), kOrange, kOrange, kOrange, kOrange, 0));
  EXPECT_EQ(boxes[16].alpha, 0.15);
  EXPECT_EQ(std::string(labels[16].arguments[2].text()), "Back");
  EXPECT_EQ(Var(levels, "m"), 16);
  EXPECT_EQ(Var(levels, "interactable"), 1);
}

TEST_F(LevelSelectDrawTest, BoxAlphasAndColoursFollowTheCursorTheFadeAndTheChoice) {
  game.Set(levels, "dim_alpha", 0.3);
  game.Set(levels, "mpos", 16);
  DrawLevels();
  EXPECT_NEAR(Boxes()[16].alpha, 0.3, 1e-9);  // a current Back fades with the menu
  EXPECT_EQ(Boxes()[0].alpha, 0.15);
  EXPECT_EQ(Labels()[16].colour, 0);
  game.Set(levels, "mpos", 6);
  game.Set(levels, "fade_flag", 1);
  PointAt(CellX(7), CellY(7));
  DrawLevels();
  EXPECT_EQ(Boxes()[6].alpha, 1);  // a current cell does not
  EXPECT_EQ(Boxes()[6].arguments[4].real(), kRed);
  EXPECT_EQ(Boxes()[7].arguments[4].real(), kOrange);
  EXPECT_EQ(Var(levels, "mpos"), 6);  // the pointer changes nothing in the frame of the choice
  DrawLevels();
  EXPECT_EQ(draw->drawn.size(), 1u);  // then only the black screen
}

TEST_F(LevelSelectDrawTest, WhileALevelIsPlayedTheGridIsAsWideAsThePauseTitle) {
  game.Create("obj_player_hitbox_parent");
  DrawLevels();
  EXPECT_THAT(Numbers("draw_line_width_color")[0], ElementsAre(905, 324, 1015, 324, 1, kOrange, kOrange));
  EXPECT_NEAR(Numbers("draw_rectangle_color")[5][0], 905 + 110 / 4.0, 1e-9);  // cell 4 opens column 1
  EXPECT_NEAR(Numbers("draw_rectangle_color")[5][2], 905 + 110 / 4.0 + 110 / 4.4, 1e-9);
}

TEST_F(LevelSelectDrawTest, TheHoverBoxIsWiderThanTheDrawnBoxAndMovedByTheBlackBar) {
  game.SetGlobal("Blackbar_Offset", 40);
  struct Case {
    double x;
    double mpos;
  };
  // Cell 5 (column 1, row 1): drawn from 940 to 958.18; hovered from 980 to 999.05.
  for (const Case& c : {Case{950, 0}, Case{980, 5}, Case{999, 5}, Case{999.1, 0}}) {
    SCOPED_TRACE(c.x);
    game.Set(levels, "mpos", 0);
    PointAt(c.x, CellY(5));
    DrawLevels();
    EXPECT_EQ(Var(levels, "mpos"), c.mpos);
    EXPECT_EQ(SoundsSince().size(), c.mpos == 5 ? 1u : 0u);
  }
  game.SetGlobal("Blackbar_Offset", 0);
  PointAt(CellX(16), CellY(16));
  DrawLevels();
  EXPECT_EQ(Var(levels, "mpos"), 16);
  EXPECT_EQ(Var(levels, "mouse_hover_flag"), 1);
  // This frame's Back box was drawn before the hover test, its label after.
  EXPECT_EQ(Boxes()[16].alpha, 0.15);
  EXPECT_EQ(Labels()[16].colour, 0);
}

// Fullscreen on a display taller than the picture: the application surface, and the GUI layer
// with it, starts below a band of the window. The pointer over a drawn cell takes that cell, as
// every other menu's pointer does, not a place the band's height further down.
TEST_F(LevelSelectDrawTest, InAWindowTallerThanThePictureThePointerTakesTheCellDrawnUnderIt) {
  draw->appY = 60;
  for (int m : {0, 5, 10, 15, 16}) {
    SCOPED_TRACE(m);
    game.Set(levels, "mpos", m == 0 ? 1 : 0);
    game.Set(levels, "mouse_hover_flag", 0);
    PointAt(CellX(m), CellY(m));
    DrawLevels();
    EXPECT_EQ(Var(levels, "mpos"), m);
    EXPECT_EQ(Var(levels, "mouse_hover_flag"), 1);
  }
}

class LevelSelectKeysTest : public LevelSelectDrawTest {
 protected:
  void SetUp() override {
    LevelSelectDrawTest::SetUp();
    game.Set(levels, "mouse_active", 0);
    game.Set(levels, "guix_prev", 10);  // the pointer rests
    game.Set(levels, "guiy_prev", 10);
    Step(3);  // navigation from the third step in charge
  }
  void Hold(std::vector<int> keys, std::vector<int> buttons = {}) {
    for (int k : keys) IO_PostKeyDown(k, false);
    for (int b : buttons) pads[0].down[b] = true;
    Step();
    DrawLevels();
  }
  void Release(std::vector<int> keys, std::vector<int> buttons = {}) {
    for (int k : keys) IO_PostKeyUp(k);
    for (int b : buttons) pads[0].down[b] = false;
    Step();
    game.RunEvent(levels, EVENT_DRAW, 64);
  }
  void Press(std::vector<int> keys, std::vector<int> buttons = {}) {
    Hold(keys, buttons);
    moved = Var(levels, "mpos");
    sounds = SoundsSince().size();
    Release(keys, buttons);
  }
  double moved = -1;
  size_t sounds = 0;
};

TEST_F(LevelSelectKeysTest, EveryPositionAndDirectionAsTheTableOfMoves) {
  // up, down, left, right from each position.
  const int table[17][4] = {{16, 1, 12, 4},  {0, 2, 13, 5},  {1, 3, 14, 6},   {2, 16, 15, 7},  {16, 5, 0, 8},
                            {4, 6, 1, 9},    {5, 7, 2, 10},  {6, 16, 3, 11},  {16, 9, 4, 12},  {8, 10, 5, 13},
                            {9, 11, 6, 14},  {10, 16, 7, 15}, {16, 13, 8, 0}, {12, 14, 9, 1},  {13, 15, 10, 2},
                            {14, 16, 11, 3}, {15, 0, 16, 16}};
  const int arrows[4] = {38, 40, 37, 39};
  const int letters[4] = {87, 83, 65, 68};
  for (int from = 0; from <= 16; ++from) {
    for (int d = 0; d < 4; ++d) {
      SCOPED_TRACE(testing::Message() << from << " " << d);
      game.Set(levels, "mpos", from);
      game.Set(levels, "mouse_active", 1);
      Press({(from + d) % 2 == 0 ? arrows[d] : letters[d]});
      EXPECT_EQ(moved, table[from][d]);
      EXPECT_EQ(sounds, 1u);  // also on Back, where left and right do not move
      EXPECT_EQ(Var(levels, "mouse_active"), 0);
    }
  }
}

TEST_F(LevelSelectKeysTest, VerticalThenHorizontalInOneStepAndOppositeKeysCancel) {
  struct Case {
    int from;
    std::vector<int> keys;
    double to;
    size_t sounds;
  };
  for (const Case& c : {Case{0, {40, 39}, 5, 2}, Case{3, {40, 39}, 16, 2}, Case{5, {38, 40}, 5, 0},
                        Case{5, {37, 68}, 5, 0}, Case{5, {38, 87}, 4, 1}}) {
    SCOPED_TRACE(c.from);
    game.Set(levels, "mpos", c.from);
    Press(c.keys);
    EXPECT_EQ(moved, c.to);
    EXPECT_EQ(sounds, c.sounds);
  }
}

TEST_F(LevelSelectKeysTest, TheActionsMoveOnlyOutOfPointerModeOncePerPressAndLeftRightAfterANeutralStep) {
  game.Set(levels, "mpos", 5);
  // Right from the d-pad before any neutral step: the left and right latches have no value yet.
  Hold({}, {32784});
  EXPECT_EQ(Var(levels, "mpos"), 5);
  EXPECT_EQ(game.LastError(), "");
  Release({}, {32784});
  EXPECT_EQ(Var(levels, "cycle_right"), 0);
  Press({}, {32784});
  EXPECT_EQ(moved, 9);
  // Held over two steps, or pressed again by another input while the latch is set: once.
  Hold({}, {32782});
  EXPECT_EQ(Var(levels, "mpos"), 10);
  Hold({83});  // S also reports the down action, and as a key moves once
  EXPECT_EQ(Var(levels, "mpos"), 11);
  Release({83}, {32782});
  // In pointer mode the d-pad moves nothing; a key moves and ends it.
  game.Set(levels, "mouse_active", 1);
  game.Set(levels, "guix_prev", 10);
  game.Set(levels, "guiy_prev", 10);
  Press({}, {32781});
  EXPECT_EQ(moved, 11);
  EXPECT_EQ(Var(levels, "mouse_active"), 1);
  Press({38});
  EXPECT_EQ(moved, 10);
  EXPECT_EQ(Var(levels, "mouse_active"), 0);
}

TEST_F(LevelSelectKeysTest, NothingMovesInTheFirstTwoStepsInCharge) {
  game.Set(levels, "active", 0);
  Step();
  game.Set(levels, "active", 1);
  game.Set(levels, "mpos", 5);
  Press({40});
  EXPECT_EQ(moved, 5);
  EXPECT_EQ(sounds, 0u);
  Press({40});
  EXPECT_EQ(moved, 6);
}

// Random frames of pointer moves, keys, d-pad presses and gamepad mode against a model of the
// grid: the take-over rule, the hover of the cells and Back in index order, the latched actions
// (only out of pointer mode, left and right only after a neutral step), the keys, and the moves
// of the table, with one move sound for each pointer change and each move.
TEST_F(LevelSelectDrawTest, RandomPointerKeysAndPadFollowTheModel) {
  const double black_bar = 40;
  game.SetGlobal("Blackbar_Offset", black_bar);
  std::mt19937 rng(310);
  const std::vector<int> inputs = {87, 38, 83, 40, 65, 37, 68, 39, 32781, 32782, 32783, 32784};
  double mpos = 0, mouse_active = 1, prev_x = 0, prev_y = 0, pointer_x = 10, pointer_y = 10;
  // The latches: -1 for one without a value, which counts as set.
  double cycle_up = 0, cycle_down = 0, cycle_left = -1, cycle_right = -1;
  int steps = 0, pad = 0;
  auto draw_and_check = [&](const std::vector<int>& pressed) {
    DrawLevels();
    if (mouse_active == 0 && (std::abs(pointer_x - prev_x) > 5 || std::abs(pointer_y - prev_y) > 5)) {
      mouse_active = 1;
    }
    if (pad == 1) mouse_active = 0;
    prev_x = pointer_x;
    prev_y = pointer_y;
    int sounds = 0;
    double hover = 0;
    for (int m = 0; m <= 16; ++m) {
      const double left = (m == 16 ? 920 : 920 + 20 * (m / 4)) + black_bar;
      const double right = left + (m == 16 ? 60 : 0) + 80 / 4.2;
      const double y = CellY(m);
      if (mouse_active == 1 && pointer_x >= left && pointer_x <= right && pointer_y >= y - 43.2 &&
          pointer_y <= y + 43.2) {
        if (mpos != m) {
          ++sounds;
          mpos = m;
        }
        hover = 1;
      }
    }
    auto any = [&pressed](std::initializer_list<int> of) {
      for (int k : of) {
        if (std::find(pressed.begin(), pressed.end(), k) != pressed.end()) return 1;
      }
      return 0;
    };
    const int vertical_input = any({83, 40, 32782}) - any({87, 38, 32781});
    const int horizontal_input = any({68, 39, 32784}) - any({65, 37, 32783});
    int vertical_move = 0, horizontal_move = 0, action_v = 0, action_h = 0;
    if (vertical_input < 0 && cycle_up == 0) {
      action_v = -1;
      cycle_up = 1;
    } else if (vertical_input > 0 && cycle_down == 0) {
      action_v = 1;
      cycle_down = 1;
    } else if (horizontal_input > 0 && cycle_right == 0) {
      action_h = 1;
      cycle_right = 1;
    } else if (horizontal_input < 0 && cycle_left == 0) {
      action_h = -1;
      cycle_left = 1;
    } else if (vertical_input == 0 && horizontal_input == 0) {
      cycle_up = cycle_down = cycle_left = cycle_right = 0;
    }
    if (mouse_active == 0) {
      vertical_move += action_v;
      horizontal_move += action_h;
    }
    vertical_move += any({83, 40}) - any({87, 38});
    horizontal_move += any({68, 39}) - any({65, 37});
    if (vertical_move != 0 && steps >= 3) {
      mouse_active = 0;
      ++sounds;
      const int row = static_cast<int>(mpos) % 4;
      if (vertical_move > 0) {
        mpos = mpos < 16 && row == 3 ? 16 : mpos + 1;
      } else {
        mpos = mpos < 16 && row == 0 ? 16 : mpos - 1;
      }
      if (mpos > 16) mpos = 0;
    }
    if (horizontal_move != 0 && steps >= 3) {
      mouse_active = 0;
      ++sounds;
      if (mpos != 16) {
        if (horizontal_move > 0) {
          mpos = mpos < 12 ? mpos + 4 : mpos - 12;
        } else {
          mpos = mpos < 4 ? mpos + 12 : mpos - 4;
        }
      }
    }
    ASSERT_EQ(Var(levels, "mpos"), mpos);
    ASSERT_EQ(Var(levels, "mouse_active"), mouse_active);
    ASSERT_EQ(Var(levels, "mouse_hover_flag"), hover);
    ASSERT_EQ(SoundsSince().size(), static_cast<size_t>(sounds));
  };
  for (int frame = 0; frame < 400; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    if (rng() % 2 == 0) {
      // Half pixels, so no box edge is met exactly.
      pointer_x = 905.5 + static_cast<double>(rng() % 150);
      pointer_y = 330.5 + static_cast<double>(rng() % 550);
      PointAt(pointer_x, pointer_y);
    }
    if (rng() % 12 == 0) pad = 1 - pad;
    game.SetGlobal("controller", pad);
    std::vector<int> pressed;
    if (rng() % 2 == 0) {
      for (int k : inputs) {
        if (rng() % 6 == 0) pressed.push_back(k);
      }
    }
    for (int k : pressed) {
      if (k < 32768) {
        IO_PostKeyDown(k, false);
      } else {
        pads[0].down[k] = true;
      }
    }
    Step();
    ++steps;
    draw_and_check(pressed);
    if (HasFatalFailure()) return;
    for (int k : pressed) {
      if (k < 32768) {
        IO_PostKeyUp(k);
      } else {
        pads[0].down[k] = false;
      }
    }
    // The step of the release: nothing is pressed.
    Step();
    ++steps;
    draw_and_check({});
    if (HasFatalFailure()) return;
  }
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(LevelSelectDrawTest, AChoiceStartsTheFadeOnceWithTwoSecondsOfSteps) {
  game.SetGlobal("dim_music_2", 0);
  game.Set(levels, "fade_flag", 1);
  DrawLevels();
  EXPECT_EQ(G("dim_music"), 1);
  EXPECT_EQ(G("dim_music_2"), 0);
  EXPECT_EQ(G("dim_ambience"), 1);
  EXPECT_EQ(G("ambience_fade_in"), 0);
  EXPECT_EQ(G("cursor_show"), 0);
  EXPECT_EQ(Alarm(0), 120);
  EXPECT_EQ(Var(levels, "fading"), 1);
  game.RunScript("menu_test_set_alarm0", {50}, levels);
  DrawLevels();
  EXPECT_EQ(Alarm(0), 50);
  EXPECT_EQ(Var(levels, "interactable"), 1);  // follows active while fading too
  game.Set(levels, "active", 0);
  DrawLevels();
  EXPECT_EQ(Var(levels, "interactable"), 0);
}

}  // namespace level_select_menu_draw_test
}  // namespace xyl::test

// The upgrade screen's boxes and NEXT on a 1280 x 720 GUI: the box colours by state with the hover
// outline, buying, giving back and exchanging with their sounds, the change seen at once by what
// is drawn later in the frame, the points line and the button by the points left, and the commit
// that hands the choices to the character and the saved game and moves on.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "game/menus/UpgradeMenuGame.h"

namespace xyl::test {
namespace {

using ::testing::DoubleNear;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The GUI is 1280 wide and laid out in seven columns, so one column is about 182.857 units. The
// edges below use the same expressions as the expected layout, because several checks allow a
// difference of only 1e-9.
constexpr double kColW = 1280.0 / 7;
// Box q1 (and the left boxes) and p2 (and the right boxes), as drawn.
constexpr double kLeftX1 = kColW * 2 - kColW / 2.2;
// A left box spans about 282.6 to 631.7 and a right box about 648.3 to 997.4. That leaves a gap of
// some 16 units around x = 640, which a later test uses as a place where no box is hovered.
constexpr double kLeftX2 = kColW * 3 + kColW / 2.2;
constexpr double kRightX1 = kColW * 4 - kColW / 2.2;
constexpr double kRightX2 = kColW * 5 + kColW / 2.2;
// The NEXT button.
constexpr double kNextRight = kColW * 5 + kColW / 2.2;
// Half a column wide and flush with the right boxes: from about 905.97 to 997.40.
constexpr double kNextLeft = kNextRight - kColW / 2;
// Keep the truncated factor: the product falls a hair short of 40, and the tests compare it with
// EXPECT_EQ, so writing 40 here would make them fail.
constexpr double kNextTop = 120 * 0.333333333333333;

// Opens the screen for character 54 and sorts what it draws by position and alpha. Tests set the
// flags and points straight on the menu instance, draw one frame, then read back the outlines,
// fills, texts and sounds of that frame.
class UpgradeBoxesTest : public UpgradeMenuGameTest {
 protected:
  // The base set-up has to run first, since it prepares the game the menu is opened in. The extra
  // draw gives each test a screen that has already been through one frame.
  void SetUp() override {
    UpgradeMenuGameTest::SetUp();
    OpenFor(54);
    DrawMenu();
  }
  // Sets q1, its slot partner q2 and the free points directly, so combinations that play would not
  // reach, such as both bought or negative points, can be tested too.
  void State(double own, double partner, double points) {
    game.Set(menu, "q1_flag", own);
    game.Set(menu, "q2_flag", partner);
    game.Set(menu, "upgrade_points", points);
  }
  void OverQ1() { PointAt(400, 250); }
  // Boxes start at y = 220 and the NEXT frame at about 40, so a limit of 200 separates them.
  // Drawing order is kept, and the tests index into it: a hovered box adds a second outline right
  // after its own frame.
  std::vector<Outline> BoxOutlines() {
    std::vector<Outline> out;
    for (const Outline& o : Outlines()) {
      if (o.y1 > 200) out.push_back(o);
    }
    return out;
  }
  // The translucent fills; with `y` only those of boxes of the left column in that row.
  std::vector<MenuDrawState::Drawn> Fills(double alpha, double y = -1) {
    // Alpha is matched exactly, which tells the fills apart: 0.2 marks a bought box and 0.5 the
    // hovered NEXT button. A negative y switches the position filter off.
    std::vector<MenuDrawState::Drawn> out;
    for (const auto& d : Drawn("draw_rectangle")) {
      if (d.alpha != alpha) continue;
      if (y >= 0 && (d.arguments[1].real() != y || std::abs(d.arguments[0].real() - kLeftX1) > 1e-9)) continue;
      out.push_back(d);
    }
    return out;
  }
};

// Boxes are drawn row by row, left before right, so i % 2 gives the column and i / 2 the row. Box
// 5, for example, is the right box of the row at 220 + 120 * 2 = 460.
TEST_F(UpgradeBoxesTest, TheEightBoxesOfTheGrid) {
  game.Set(menu, "upgrade_points", 1);
  // Far off the GUI, so that no hover outline is added and the count stays at eight.
  PointAt(-500, -500);
  DrawMenu();
  const auto boxes = BoxOutlines();
  ASSERT_EQ(boxes.size(), 8u);
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(boxes[i].x1, i % 2 == 0 ? kLeftX1 : kRightX1, 1e-3);
    EXPECT_NEAR(boxes[i].x2, i % 2 == 0 ? kLeftX2 : kRightX2, 1e-3);
    EXPECT_NEAR(boxes[i].y1, 220 + 120 * (i / 2), 1e-9);
    EXPECT_EQ(boxes[i].width, 2);
  }
  // Plain numbers as a cross-check: the constants repeat the layout formula, so a mistake made in
  // both would otherwise go unnoticed.
  EXPECT_NEAR(kLeftX1, 282.597, 1e-3);
  EXPECT_NEAR(kRightX2, 997.403, 1e-3);
  // The lower edge of a row: the left upright of box p2 runs to 660 plus half a stroke.
  const auto lines = Drawn("draw_line_width");
  // With four strokes to a box, index 31 is the last stroke of the eighth box. Its row starts at
  // 580, and a box is 80 high, hence 660 plus 1 for half of the width 2.
  EXPECT_NEAR(lines[31].arguments[3].real(), 661, 1e-9);
}

TEST_F(UpgradeBoxesTest, ColoursByStateWithAndWithoutHover) {
  struct Case {
    const char* what;
    double own, partner, points;
    double frame;
    bool filled;
    double hover;
  };
  // Flags are read as true or false, so 0.7 is bought, while 0.000005 points lie within
  // GameMaker's default comparison tolerance of 0.00001 and count as none. Grey does not mean that
  // a press is refused: a box whose partner is bought is grey, yet pressing it exchanges the two.
  const Case cases[] = {
      {"bought, no points", 1, 0, 0, kGold, true, kGold},
      {"bought with its partner too", 1, 1, 3, kGold, true, kGold},
      {"a flag of 0.7 counts as bought", 0.7, 0, 0, kGold, true, kGold},
      {"partner bought, points left", 0, 1, 3, kGrey, false, kGrey},
      {"open with a point", 0, 0, 1, kLight, false, kGold},
      {"open with no point", 0, 0, 0, kGrey, false, kGrey},
      {"negative points", 0, 0, -1, kGrey, false, kGrey},
      {"a hair above 0", 0, 0, 0.000005, kGrey, false, kGrey},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    State(c.own, c.partner, c.points);
    PointAt(-500, -500);
    DrawMenu();
    EXPECT_EQ(BoxOutlines()[0].colour, c.frame);
    EXPECT_EQ(BoxOutlines()[0].alpha, 1);
    const auto fills = Fills(0.2, 220);
    EXPECT_EQ(fills.size(), c.filled ? 1u : 0u);
    if (c.filled) {
      EXPECT_EQ(fills[0].colour, kGold);
      EXPECT_NEAR(fills[0].arguments[0].real(), kLeftX1, 1e-9);
      EXPECT_THAT(fills[0].arguments[1].real(), 220);
    }
    OverQ1();
    DrawMenu();
    // Index 1 is q1's hover outline while q1 is hovered. Without a hover it would be the frame of
    // q2, whose width is 2, so the width check also proves that the hover took place.
    ASSERT_GE(BoxOutlines().size(), 2u);
    EXPECT_EQ(BoxOutlines()[1].width, 4);
    EXPECT_EQ(BoxOutlines()[1].colour, c.hover);
  }
}

// Each case runs once by click and once by the accept button, with the state set again in between
// because a press changes it. Sound 206 goes with buying and exchanging, 205 with giving back, and
// a refused press is silent.
TEST_F(UpgradeBoxesTest, APressBuysGivesBackOrExchanges) {
  struct Case {
    const char* what;
    double own, partner, points;
    double own_after, partner_after, points_after;
    std::vector<double> sounds;
  };
  // An exchange moves the flag without touching the points, so it works with none left. With both
  // flags set, giving one back returns one point and leaves the partner alone: 1, 1, 0 becomes 0,
  // 1, 1.
  const Case cases[] = {
      {"buy", 0, 0, 2, 1, 0, 1, {206}},
      {"give back with no points left", 1, 0, 0, 0, 0, 1, {205}},
      {"exchange with no points left", 0, 1, 0, 1, 0, 0, {206}},
      {"refused", 0, 0, 0, 0, 0, 0, {}},
      {"both bought as loaded: only this one goes", 1, 1, 0, 0, 1, 1, {205}},
      {"a flag of 0.7 is given back to exactly 0", 0.7, 0, 0, 0, 0, 1, {205}},
      {"a hair above 0 buys nothing", 0, 0, 0.000005, 0, 0, 0.000005, {}},
      {"negative points buy nothing", 0, 0, -1, 0, 0, -1, {}},
  };
  for (const Case& c : cases) {
    for (bool by_mouse : {true, false}) {
      SCOPED_TRACE(testing::Message() << c.what << (by_mouse ? " (click)" : " (accept)"));
      State(c.own, c.partner, c.points);
      OverQ1();
      click = by_mouse;
      UpgradeInput().accept = !by_mouse;
      DrawMenu();
      EXPECT_EQ(Flag("q1_flag"), c.own_after);
      EXPECT_EQ(Flag("q2_flag"), c.partner_after);
      EXPECT_EQ(Flag("upgrade_points"), c.points_after);
      EXPECT_EQ(SoundsNow(), c.sounds);
    }
  }
}

// A long run of presses on boxes picked at random: every press buys, gives back, exchanges or is
// refused, and the free points and the bought upgrades always add up to what the screen opened
// with, with never more than one upgrade of a slot bought.
TEST_F(UpgradeBoxesTest, AnyRunOfPressesKeepsThePointsAndTheBoughtUpgradesInBalance) {
  const char* const flags[8] = {"q1_flag", "q2_flag", "e1_flag", "e2_flag", "f1_flag", "f2_flag", "p1_flag", "p2_flag"};
  game.Set(menu, "upgrade_points", 3);
  // With the mouse out of charge the focus cell picks the box, so the run does not depend on
  // pointer positions.
  game.Set(menu, "mouse_active", 0);
  int bought = 0, given_back = 0, exchanged = 0, refused = 0;
  unsigned seed = 2024;
  for (int press = 0; press < 300; ++press) {
    SCOPED_TRACE(testing::Message() << "press " << press);
    // A fixed seed makes the run repeatable, and unsigned overflow simply wraps. The box is taken
    // from the bits above 16 because the low bits of such a generator repeat after a short cycle.
    seed = seed * 1103515245u + 12345u;
    const int box = static_cast<int>((seed >> 16) % 8);
    // Both values must be read before the draw, as the press changes them and the outcome is
    // judged by comparison.
    const double points = Flag("upgrade_points");
    const bool own = Flag(flags[box]) == 1;
    game.Set(menu, "controller_x_pos", box % 2);
    // Row 0 of the focus belongs to NEXT, so the boxes start at row 1. Box 5, which is f2, becomes
    // column 1, row 3.
    game.Set(menu, "controller_y_pos", box / 2 + 1);
    click = true;
    DrawMenu();
    const std::vector<double> sounds = SoundsNow();
    if (sounds.empty()) {
      ++refused;
    } else if (sounds[0] == 205) {
      ++given_back;
    } else if (Flag("upgrade_points") == points) {
      // Buying and exchanging share a sound, so unchanged points are what tells an exchange from a
      // purchase.
      ++exchanged;
    } else {
      ++bought;
    }
    // The pressed box changes unless the press is refused.
    EXPECT_EQ(Flag(flags[box]) == 1, sounds.empty() ? own : !own);
    // One point equals one bought upgrade, so free points plus set flags must stay at the 3 given
    // at the start. For instance, 1 free point goes with 2 bought upgrades.
    double total = Flag("upgrade_points");
    for (int slot = 0; slot < 4; ++slot) {
      EXPECT_LE(Flag(flags[slot * 2]) + Flag(flags[slot * 2 + 1]), 1);
      total += Flag(flags[slot * 2]) + Flag(flags[slot * 2 + 1]);
    }
    EXPECT_EQ(total, 3);
    EXPECT_GE(Flag("upgrade_points"), 0);
    // A refusal is right only when no point is left; with a point free, the press would have
    // bought something.
    if (sounds.empty()) {
      EXPECT_EQ(Flag("upgrade_points"), 0);
    }
  }
  // Guards the test itself: if the run never reached one of the four outcomes, the checks above
  // would pass without having covered it.
  EXPECT_GT(bought, 0);
  EXPECT_GT(given_back, 0);
  EXPECT_GT(exchanged, 0);
  EXPECT_GT(refused, 0);
}

// Click and accept are both pending on the first draw. Were both acted on, q1 would be bought and
// given back at once, ending at flag 0 and 2 points instead of 1 and 1.
TEST_F(UpgradeBoxesTest, TheMouseIsAskedFirstAndAPressActsOnceWithoutAHoveredBoxNothing) {
  State(0, 0, 2);
  OverQ1();
  click = true;
  UpgradeInput().accept = true;
  DrawMenu();
  EXPECT_EQ(UpgradeInput().accept_asked, 0);
  EXPECT_EQ(Flag("q1_flag"), 1);
  EXPECT_EQ(Flag("upgrade_points"), 1);
  // Between the boxes, nothing is hovered.
  PointAt(640, 250);
  click = true;
  DrawMenu();
  EXPECT_EQ(Flag("q1_flag"), 1);
  EXPECT_EQ(Flag("q2_flag"), 0);
  EXPECT_EQ(Flag("upgrade_points"), 1);
}

// Pointer and focus cell name different boxes, q1 and e2, so the flag that changes shows which of
// the two was used. Each purchase takes one of the 3 points, leaving 1.
TEST_F(UpgradeBoxesTest, TheFocusCellCountsOnlyWhileTheMouseIsNotInCharge) {
  game.Set(menu, "upgrade_points", 3);
  game.Set(menu, "controller_x_pos", 1);
  game.Set(menu, "controller_y_pos", 2);
  // Mouse in charge: the pointer on q1 is what a click takes.
  game.Set(menu, "mouse_active", 1);
  OverQ1();
  click = true;
  DrawMenu();
  EXPECT_EQ(Flag("q1_flag"), 1);
  EXPECT_EQ(Flag("e2_flag"), 0);
  // Focus in charge: a left click takes the focused box e2 wherever the pointer is.
  game.Set(menu, "mouse_active", 0);
  // Matches the pointer's place over q1, so the draw sees a pointer at rest and not a mouse
  // movement.
  game.Set(menu, "guix_prev", 400);
  game.Set(menu, "guiy_prev", 250);
  click = true;
  DrawMenu();
  EXPECT_EQ(Flag("q1_flag"), 1);
  EXPECT_EQ(Flag("e2_flag"), 1);
  EXPECT_EQ(Flag("upgrade_points"), 1);
  // The focus on the NEXT row hovers no box.
  game.Set(menu, "controller_y_pos", 0);
  DrawMenu();
  for (const Outline& o : BoxOutlines()) EXPECT_EQ(o.width, 2);
}

// The bar moves the hit areas to the right while the boxes stay where they are drawn. With an
// offset of 20, q1 is hit from about 302.6, so a point 10 inside its drawn left edge, at 292.6,
// misses.
TEST_F(UpgradeBoxesTest, TheHitRectanglesFollowTheBlackBar) {
  game.Set(menu, "upgrade_points", 1);
  game.SetGlobal("Blackbar_Offset", 20);
  PointAt(kLeftX2 - 10, 250);
  DrawMenu();
  EXPECT_EQ(BoxOutlines()[1].width, 4);
  PointAt(kLeftX1 + 10, 250);
  DrawMenu();
  EXPECT_EQ(BoxOutlines()[1].width, 2);
  // The edges count as inside.
  PointAt(kRightX1 + 20, 220);
  DrawMenu();
  // Index 2 here, since the frames of q1 and q2 come first and the hover outline of q2 follows
  // them.
  EXPECT_EQ(BoxOutlines()[2].width, 4);
}

// A press takes effect in the middle of the frame, right after its box is drawn. The nine outlines
// are the eight frames and one hover outline; those after the press already turn grey, as no point
// is left.
TEST_F(UpgradeBoxesTest, BuyingWithTheLastPointShowsInEverythingDrawnLaterInTheFrame) {
  game.Set(menu, "upgrade_points", 1);
  OverQ1();
  click = true;
  DrawMenu();
  const auto boxes = BoxOutlines();
  ASSERT_EQ(boxes.size(), 9u);
  EXPECT_EQ(boxes[0].colour, kLight);  // q1 itself, drawn before the press
  EXPECT_EQ(boxes[1].colour, kGold);   // its hover outline
  for (size_t i = 2; i < boxes.size(); ++i) EXPECT_EQ(boxes[i].colour, kGrey) << i;
  const auto texts = Texts();
  EXPECT_EQ(std::string(texts[0].arguments[2].text()), "UP remaining: 0");
  EXPECT_EQ(texts[0].colour, kGrey);
}

// Adds the NEXT button to the box fixture and inherits its open screen and helpers. The tests of
// the base fixture are not run again for this class.
class UpgradeNextTest : public UpgradeBoxesTest {
 protected:
  std::vector<Outline> NextOutlines() {
    std::vector<Outline> out;
    for (const Outline& o : Outlines()) {
      if (o.y1 < 200) out.push_back(o);
    }
    return out;
  }
  void OverNext() { PointAt(kNextLeft + 5, 50); }
};

TEST_F(UpgradeNextTest, ThePointsLineAndTheButtonByThePointsLeft) {
  struct Case {
    double points;
    const char* line;
    double line_colour;
    double button_colour;
    double highlight;
  };
  // Half a point is neither a whole point left nor none, so neither the line nor the normal button
  // is drawn; a null line marks that case. At -1 the button is gold but its highlight grey, so the
  // two colours follow different conditions.
  const Case cases[] = {{3, "UP remaining: 3", kGold, kGrey, kGrey},
                        {1, "UP remaining: 1", kGold, kGrey, kGrey},
                        {0, "UP remaining: 0", kGrey, kGold, kGold},
                        {-1, "UP remaining: -1", kGrey, kGold, kGrey},
                        {0.5, nullptr, 0, 0, kGrey}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.points);
    game.Set(menu, "upgrade_points", c.points);
    PointAt(-500, -500);
    DrawMenu();
    const auto texts = Texts();
    if (c.line != nullptr) {
      EXPECT_EQ(std::string(texts[0].arguments[2].text()), c.line);
      // The text argument has no numeric value and shows up as NaN in this list; the string itself
      // is checked separately.
      EXPECT_THAT(Now("draw_text")[0], ElementsAre(640, 694, testing::IsNan()));
      EXPECT_EQ(texts[0].colour, c.line_colour);
      EXPECT_EQ(texts[0].font, 18);
      EXPECT_EQ(std::string(texts[1].arguments[2].text()), "NEXT");
      EXPECT_THAT(Now("draw_text")[1], ElementsAre(951, 49, testing::IsNan()));
      EXPECT_EQ(texts[1].colour, c.button_colour);
      EXPECT_EQ(texts[1].font, 22);
      const auto frame = NextOutlines();
      ASSERT_EQ(frame.size(), 1u);
      EXPECT_NEAR(frame[0].x1, kNextLeft, 1e-9);
      EXPECT_NEAR(frame[0].x2, kNextRight, 1e-9);
      EXPECT_EQ(frame[0].y1, kNextTop);
      EXPECT_EQ(frame[0].colour, c.button_colour);
    } else {
      EXPECT_THAT(NextOutlines(), IsEmpty());
      EXPECT_NE(std::string(texts[0].arguments[2].text()), "NEXT");
    }
    OverNext();
    DrawMenu();
    const auto fill = Fills(0.5);
    ASSERT_EQ(fill.size(), 1u);
    EXPECT_EQ(fill[0].colour, c.highlight);
    EXPECT_NEAR(fill[0].arguments[0].real(), kNextLeft, 1e-9);
    EXPECT_EQ(fill[0].arguments[1].real(), kNextTop);
    EXPECT_EQ(fill[0].arguments[3].real(), kNextTop + 20);
    // Hovering draws a second NEXT over the first. It is the third text after the points line and
    // the normal label, or the first when those two are left out.
    const auto again = Texts()[c.line != nullptr ? 2 : 0];
    EXPECT_EQ(std::string(again.arguments[2].text()), "NEXT");
    EXPECT_EQ(again.colour, kLight);
    EXPECT_EQ(again.alpha, 1);
  }
}

// With the bar at 100 the hit area runs from about 1005.97 to 1097.40. So 955.97 misses although
// it lies on the drawn button, and 1047.40 hits although it lies beside it.
TEST_F(UpgradeNextTest, TheButtonIsHoveredByThePointerMovedByTheBarOrByTheFocusRow) {
  struct Case {
    const char* what;
    double bar, mouse_active, row, x;
    bool hovered;
  };
  const Case cases[] = {
      {"pointer on it", 0, 1, 1, kNextLeft + 5, true},
      {"pointer on its edge", 0, 1, 1, kNextRight, true},
      {"bar 100: 50 right of the drawn left edge", 100, 1, 1, kNextLeft + 50, false},
      {"bar 100: 50 right of the drawn right edge", 100, 1, 1, kNextRight + 50, true},
      {"pointer on it, focus in charge", 0, 0, 1, kNextLeft + 5, false},
      {"focus on row 0", 0, 0, 0, -500, true},
      {"row 0 while the mouse is in charge", 0, 1, 0, -500, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game.SetGlobal("Blackbar_Offset", c.bar);
    game.Set(menu, "mouse_active", c.mouse_active);
    game.Set(menu, "controller_y_pos", c.row);
    // The kept position is set equal to the new pointer position, so the move itself cannot affect
    // who is in charge in this case.
    game.Set(menu, "guix_prev", c.x);
    game.Set(menu, "guiy_prev", 50);
    PointAt(c.x, 50);
    DrawMenu();
    EXPECT_EQ(Fills(0.5).size(), c.hovered ? 1u : 0u);
  }
}

TEST_F(UpgradeNextTest, TakingNextHandsTheChoicesToTheCharacterSavesAndMovesOn) {
  // The globals have to be in place before Open, which reads the character's flags from them. The
  // Dodor, main and temp values are there to show that taking NEXT leaves them unchanged.
  Prepare(55, {6, 8, 10});
  game.SetGlobal("ziv_f2_flag", 1);
  game.SetGlobal("dodor_q1_flag", 1);
  game.SetGlobal("dodor_upgrade_points", 4);
  game.SetGlobal("upgrade_points_main_ziv", 7);
  game.SetGlobal("upgrade_points_temp_spider", 2);
  Open();
  // Buy e1 and exchange f2 for f1 with the focus, then take NEXT with the accept button.
  game.SetGlobal("controller", 1);
  game.Set(menu, "controller_x_pos", 0);
  game.Set(menu, "controller_y_pos", 2);
  UpgradeInput().accept = true;
  DrawMenu();
  game.Set(menu, "controller_y_pos", 3);
  UpgradeInput().accept = true;
  DrawMenu();
  game.Set(menu, "controller_y_pos", 0);
  DrawMenu();
  // The focus is on NEXT but no accept was given for this draw. A press left over from the
  // purchase before it would already have saved here.
  EXPECT_EQ(UpgradeInput().saves, 0);
  UpgradeInput().accept = true;
  DrawMenu();

  std::vector<double> ziv;
  for (const char* f : {"q1", "q2", "e1", "e2", "f1", "f2", "p1", "p2"}) {
    ziv.push_back(game.Global(std::string("ziv_") + f + "_flag").real());
  }
  EXPECT_THAT(ziv, ElementsAre(0, 0, 1, 0, 1, 0, 0, 0));
  // Buying e1 costs one of the 2 free points, and exchanging f2 for f1 costs nothing, so 1
  // remains. NEXT can be taken with points left over.
  EXPECT_EQ(game.Global("ziv_upgrade_points").real(), 1);
  EXPECT_EQ(game.Global("dodor_upgrade_points").real(), 4);
  EXPECT_EQ(game.Global("dodor_q1_flag").real(), 1);
  EXPECT_EQ(game.Global("upgrade_points_main_ziv").real(), 7);

  const auto& saved = UpgradeInput().saved;
  // Three characters with eleven keys each: eight flags, then the free, main and temp points. The
  // blocks therefore start at 0, 11 and 22.
  ASSERT_EQ(saved.size(), 33u);
  std::vector<std::string> keys;
  for (const auto& [key, value] : saved) keys.push_back(key);
  EXPECT_EQ(keys[0], "dodor_q1_flag");
  EXPECT_EQ(keys[8], "dodor_upgrade_points");
  EXPECT_EQ(keys[9], "upgrade_points_main_dodor");
  EXPECT_EQ(keys[10], "upgrade_points_temp_dodor");
  EXPECT_EQ(keys[11], "ziv_q1_flag");
  EXPECT_EQ(keys[21], "upgrade_points_temp_ziv");
  EXPECT_EQ(keys[22], "spider_q1_flag");
  EXPECT_EQ(keys[32], "upgrade_points_temp_spider");
  // The saved values must equal the globals after the hand-over, so the choices have to be copied
  // to the character before the save is written.
  for (const auto& [key, value] : saved) EXPECT_EQ(value, game.Global(key).real()) << key;
  EXPECT_EQ(UpgradeInput().saves, 1);
  EXPECT_EQ(SoundsNow(), std::vector<double>{206});
  EXPECT_EQ(Since("room_goto_next").size(), 1u);
  // The rest of the screen is still drawn in that frame.
  EXPECT_EQ(Drawn("draw_surface_stretched_ext").size(), 1u);
}

// The talent screen's way back opens the upgrade screen again: it starts from what NEXT handed over,
// and a second NEXT hands over the changes made on the way back.
TEST_F(UpgradeNextTest, TheScreenOpenedAgainAfterNextStartsFromTheChoicesHandedOver) {
  Prepare(56, {16, 18});
  Open();
  game.SetGlobal("controller", 1);
  // Capturing this means that menu is looked up at each call, so the helper still works on the
  // current screen after the second Open.
  auto accept_at = [this](int x, int y) {
    game.Set(menu, "controller_x_pos", x);
    game.Set(menu, "controller_y_pos", y);
    UpgradeInput().accept = true;
    DrawMenu();
  };
  accept_at(1, 1);  // buy q2
  accept_at(0, 0);  // NEXT
  EXPECT_EQ(game.Global("spider_q2_flag").real(), 1);
  EXPECT_EQ(game.Global("spider_upgrade_points").real(), 1);

  Open();
  EXPECT_EQ(Flag("q2_flag"), 1);
  EXPECT_EQ(Flag("upgrade_points"), 1);
  // Points over this visit: 1 at opening, 2 after giving q2 back, 1 after p2 and 0 after f2.
  accept_at(1, 1);  // give q2 back
  accept_at(1, 4);  // buy p2
  accept_at(1, 3);  // buy f2
  EXPECT_EQ(Flag("upgrade_points"), 0);
  accept_at(0, 0);
  std::vector<double> spider;
  for (const char* f : {"q1", "q2", "e1", "e2", "f1", "f2", "p1", "p2"}) {
    spider.push_back(game.Global(std::string("spider_") + f + "_flag").real());
  }
  EXPECT_THAT(spider, ElementsAre(0, 0, 0, 0, 0, 1, 0, 1));
  EXPECT_EQ(game.Global("spider_upgrade_points").real(), 0);
  // The count covers both visits, one save for each NEXT.
  EXPECT_EQ(UpgradeInput().saves, 2);
  EXPECT_EQ(game.LastError(), "");
}

// Character 57 matches none of the three with their own globals, so the 3 points on the screen
// reach nobody. Saving all 33 keys and going to the next room do not depend on a match.
TEST_F(UpgradeNextTest, WithNoPlayableCharacterNothingIsCopiedButTheSaveStillHappens) {
  game.SetGlobal("character", 57);
  game.Set(menu, "upgrade_points", 3);
  OverNext();
  click = true;
  DrawMenu();
  for (const char* g : {"dodor_upgrade_points", "ziv_upgrade_points", "spider_upgrade_points"}) {
    EXPECT_EQ(game.Global(g).real(), 0) << g;
  }
  EXPECT_EQ(UpgradeInput().saved.size(), 33u);
  EXPECT_EQ(Since("room_goto_next").size(), 1u);
}

// The point (100, 100) lies outside the button and the boxes. Both kinds of press are pending, so
// neither may trigger the save or the room change without a hover.
TEST_F(UpgradeNextTest, APressAwayFromTheButtonDoesNothing) {
  PointAt(100, 100);
  click = true;
  UpgradeInput().accept = true;
  DrawMenu();
  EXPECT_EQ(UpgradeInput().saves, 0);
  EXPECT_THAT(Since("room_goto_next"), IsEmpty());
}

}  // namespace
}  // namespace xyl::test

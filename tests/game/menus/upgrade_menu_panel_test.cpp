// The upgrade screen's texts: the effect of each upgrade in its box in the colour of its state, the
// upgrade names above the foot of each box, the ability names beside the rows and the description
// tooltip above the name under the pointer, kept inside the GUI across. Text is 10 pixels a
// character and 20 high; the wrapped height of a description is 60.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/menus/UpgradeMenuGame.h"

namespace xyl::test {
namespace {

using ::testing::DoubleNear;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Opens the upgrade screen for one character, draws a frame and compares the recorded text and
// tooltip calls with worked pixel positions, wrap widths, fonts and colours. The fixture sorts one
// frame's calls into groups: wrapped captions by their place after the help text, single-line
// texts by their colour. Those groups exist only after DrawMenu, so a test first opens, then
// changes menu variables or the pointer, then draws, then reads. Positions depend on the GUI size
// in force at opening, while the tooltip's limits follow the current width.
constexpr double kUpgradeGreen = 86 + 210 * 256 + 163 * 65536;
// Colours hold red in the lowest byte, then green, then blue, so this is red 255, green 187, blue
// 104. ColouredTexts compares for equality, so one step off in a channel finds nothing.
constexpr double kHoverOrange = 255 + 187 * 256 + 104 * 65536;

class UpgradePanelTest : public UpgradeMenuGameTest {
 protected:
  // Opened for Dodor on a GUI of that size.
  void OpenAt(double width, double height) {
    // The size has to be set before Open, because the panel is laid out once for the GUI size it
    // is created with.
    Prepare(54);
    game.SetGlobal("gui_width", width);
    game.SetGlobal("gui_height", height);
    Open();
  }
  // Call after DrawMenu: erasing the first entry needs the help text to have been drawn. What
  // remains runs left then right, row by row, so index 0 is the q1 box and index 7 the p2 box.
  std::vector<MenuDrawState::Drawn> Captions() {
    auto out = Drawn("draw_text_ext");
    out.erase(out.begin());  // the help text
    return out;
  }
  // Upgrade names, ability names and the points line share draw_text, and colour is what tells
  // them apart. Draw order is kept, so an index still means a slot.
  std::vector<MenuDrawState::Drawn> ColouredTexts(double colour) {
    std::vector<MenuDrawState::Drawn> out;
    for (const auto& d : Drawn("draw_text")) {
      if (d.colour == colour) out.push_back(d);
    }
    return out;
  }
  std::vector<std::vector<double>> Places(const std::vector<MenuDrawState::Drawn>& drawn) {
    std::vector<std::vector<double>> out;
    for (const auto& d : drawn) out.push_back({d.arguments[0].real(), d.arguments[1].real()});
    return out;
  }
  // Slot 0 belongs to the first ability name. The list is made by Open, so reopening the screen
  // drops the replacement.
  void SetDescription(int slot, const std::string& text) {
    game.Call("ds_list_replace", {game.Get(menu, "ability_descriptions"), slot, text.c_str()});
  }
};

TEST_F(UpgradePanelTest, CaptionsAndLabelsOfA1920By1080Gui) {
  OpenAt(1920, 1080);
  game.Set(menu, "upgrade_points", 1);
  DrawMenu();
  const auto captions = Captions();
  ASSERT_EQ(captions.size(), 8u);
  EXPECT_THAT(Places(captions), ElementsAre(ElementsAre(433, 340), ElementsAre(982, 340), ElementsAre(433, 520),
                                            ElementsAre(982, 520), ElementsAre(433, 700), ElementsAre(982, 700),
                                            ElementsAre(433, 880), ElementsAre(982, 880)));
  EXPECT_EQ(std::string(captions[0].arguments[2].text()),
            "Increases the damage healed by Dodor's First Aid ability by 10.");
  EXPECT_EQ(captions[0].arguments[3].real(), 20);
  EXPECT_THAT(captions[0].arguments[4].real(), DoubleNear(503.636, 1e-3));
  EXPECT_EQ(captions[0].font, 16);
  const auto labels = ColouredTexts(kUpgradeGreen);
  ASSERT_EQ(labels.size(), 8u);
  // Rows lie about 180 apart, a sixth of the height, but the second label is at 504 and not 505,
  // so the expected values pin the rounding as well.
  EXPECT_THAT(Places(labels), ElementsAre(ElementsAre(685, 325), ElementsAre(1234, 325), ElementsAre(685, 504),
                                          ElementsAre(1234, 504), ElementsAre(685, 685), ElementsAre(1234, 685),
                                          ElementsAre(685, 865), ElementsAre(1234, 865)));
  EXPECT_EQ(std::string(labels[7].arguments[2].text()), "SWIFT TAKEDOWN");
  EXPECT_EQ(labels[0].font, 18);
}

TEST_F(UpgradePanelTest, LabelsOfOtherGuiSizes) {
  struct Case {
    double width, height, left, right;
    std::vector<double> rows;
  };
  // Columns lie about two sevenths of the width apart: 365 at 1280 and 391 at 1366.
  const Case cases[] = {{1280, 720, 457, 822, {215, 334, 455, 575}}, {1366, 768, 487, 878, {231, 358, 487, 615}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    OpenAt(c.width, c.height);
    DrawMenu();
    const auto labels = ColouredTexts(kUpgradeGreen);
    ASSERT_EQ(labels.size(), 8u);
    for (int i = 0; i < 8; ++i) {
      // Even indices are the left column and i / 2 is the row: label 5 is in the right column on
      // row 2, so (822, 455) at 1280 by 720.
      EXPECT_EQ(labels[i].arguments[0].real(), i % 2 == 0 ? c.left : c.right) << i;
      EXPECT_EQ(labels[i].arguments[1].real(), c.rows[i / 2]) << i;
    }
    if (c.width == 1280) {
      // Two thirds of the 1920 by 1080 place would be (288.7, 226.7), so the caption's place does
      // not simply scale with the GUI.
      EXPECT_THAT(Places(Captions())[0], ElementsAre(292, 230));
    }
  }
}

TEST_F(UpgradePanelTest, CaptionColoursByStateWhileLabelsStayGreen) {
  struct Case {
    const char* what;
    double own, partner, points;
    double colour;
  };
  // An own flag gives the light colour whatever the points. Otherwise a bought partner greys the
  // box even with 5 points left, and the points must exceed 0 by more than the runtime's
  // tolerance: 0.000005 stays grey, 0.5 does not.
  const Case cases[] = {
      {"bought, no points, partner too", 1, 1, 0, kLight}, {"partner bought", 0, 1, 5, kGrey},
      {"no points", 0, 0, 0, kGrey},                       {"negative points", 0, 0, -2, kGrey},
      {"a hair above 0", 0, 0, 0.000005, kGrey},           {"one point", 0, 0, 1, kLight},
      {"half a point", 0, 0, 0.5, kLight},
  };
  OpenAt(1280, 720);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The flags and points are written to the open menu, so each draw must work the colour out
    // afresh.
    game.Set(menu, "q1_flag", c.own);
    game.Set(menu, "q2_flag", c.partner);
    game.Set(menu, "upgrade_points", c.points);
    DrawMenu();
    EXPECT_EQ(Captions()[0].colour, c.colour);
    EXPECT_EQ(ColouredTexts(kUpgradeGreen).size(), 8u);
  }
}

TEST_F(UpgradePanelTest, AbilityNamesStandBesideTheirRows) {
  OpenAt(1920, 1080);
  DrawMenu();
  const auto names = ColouredTexts(kUpgradeOrange);
  ASSERT_EQ(names.size(), 4u);
  // The x is the right edge of the text and the y its middle.
  EXPECT_THAT(Places(names), ElementsAre(ElementsAre(398, 390), ElementsAre(398, 570), ElementsAre(398, 750),
                                         ElementsAre(398, 930)));
  EXPECT_EQ(std::string(names[3].arguments[2].text()), "DEADEYE");
  EXPECT_EQ(names[0].font, 18);
  EXPECT_THAT(Drawn("draw_roundrect_color"), IsEmpty());
  // An empty list draws no names.
  game.Call("ds_list_clear", {game.Get(menu, "ability_names")});
  DrawMenu();
  EXPECT_THAT(ColouredTexts(kUpgradeOrange), IsEmpty());
}

TEST_F(UpgradePanelTest, TheTooltipAboveTheHoveredName) {
  OpenAt(1920, 1080);
  // "FIRST AID" is 90 wide and 20 high: drawn from x 308 to 398 and y 380 to 400.
  const std::string text(180, 'a');
  SetDescription(0, text);
  struct Case {
    const char* what;
    double language;
    double divisor;
  };
  for (const Case& c : {Case{"English", 0, 4.5}, Case{"Japanese", 8, 3.5}, Case{"Russian", 5, 4.5}}) {
    SCOPED_TRACE(c.what);
    game.SetGlobal("language_index", c.language);
    PointAt(398, 400);  // the corner counts as over the name
    DrawMenu();
    EXPECT_EQ(ColouredTexts(kHoverOrange).size(), 1u);
    // 180 characters of 10 pixels make 1800, so the wrap width is 400 at 4.5 and about 514.3 at
    // 3.5. The box is centred on 353, the middle of the name from 308 to 398, with 15 pixels of
    // padding: 138 to 568 in English.
    const double w = 1800 / c.divisor;
    const double left = 353 - w / 2 - 15;
    const double right = 353 + w / 2 + 15;
    // One filled box, then two outlines, the second a pixel further out. The bottom edge comes
    // first: the name's top at 380 less 10 gives 370, and the top is 380 - 60 - 30 = 290, each
    // widened by a pixel.
    EXPECT_THAT(Now("draw_roundrect_color"),
                ElementsAre(ElementsAre(DoubleNear(left - 1, 1e-9), 371, DoubleNear(right + 1, 1e-9), 289, 0, 0, 0),
                            ElementsAre(DoubleNear(left - 1, 1e-9), 371, DoubleNear(right + 1, 1e-9), 289,
                                        kUpgradeOrange, kUpgradeOrange, 1),
                            ElementsAre(DoubleNear(left - 2, 1e-9), 372, DoubleNear(right + 2, 1e-9), 288,
                                        kUpgradeOrange, kUpgradeOrange, 1)));
    const auto tip = Drawn("draw_text_ext_transformed");
    ASSERT_EQ(tip.size(), 1u);
    // Only the text is floored, not the box: at 3.5 it starts at 95.86 and is drawn at 95.
    EXPECT_EQ(tip[0].arguments[0].real(), std::floor(353 - w / 2));
    EXPECT_EQ(tip[0].arguments[1].real(), 300);
    EXPECT_EQ(std::string(tip[0].arguments[2].text()), text);
    EXPECT_EQ(tip[0].arguments[3].real(), 25);
    EXPECT_NEAR(tip[0].arguments[4].real(), w, 1e-9);
    EXPECT_THAT(std::vector<double>({tip[0].arguments[5].real(), tip[0].arguments[6].real(),
                                     tip[0].arguments[7].real()}),
                ElementsAre(1, 1, 0));
    EXPECT_EQ(tip[0].colour, 16777215);
    EXPECT_EQ(tip[0].alpha, 1);
    EXPECT_EQ(tip[0].font, 16);
  }
}

TEST_F(UpgradePanelTest, TheTooltipIsKeptInsideAcrossOnly) {
  OpenAt(1920, 1080);
  PointAt(350, 390);
  // Past the left edge: moved right to start at 15, the text at 30.
  SetDescription(0, std::string(3000, 'a'));
  DrawMenu();
  auto boxes = Now("draw_roundrect_color");
  ASSERT_EQ(boxes.size(), 3u);
  const double w = 30000 / 4.5;
  EXPECT_NEAR(boxes[0][0], 14, 1e-9);
  // The unmoved box starts at about -2995.3, so both edges shift by about 3010.3. The right edge
  // then lies far beyond 1920 and is not pulled back.
  EXPECT_NEAR(boxes[0][2], 353 + w / 2 + 15 + (w / 2 + 15 - 353) + 15 + 1, 1e-6);
  EXPECT_EQ(Now("draw_text_ext_transformed")[0][0], 30);
  // Past the right edge of a narrower GUI: moved left to end 15 inside it, the text 15 inside the box.
  game.SetGlobal("gui_width", 600);
  SetDescription(0, std::string(270, 'a'));  // 600 wide: the box from 38 to 668
  DrawMenu();
  boxes = Now("draw_roundrect_color");
  // The box ends 68 past the width of 600 and moves left by 68 + 15 = 83, to run from -45 to 585.
  // The left edge is now outside and is not corrected in turn.
  EXPECT_NEAR(boxes[0][0], 38 - 68 - 15 - 1, 1e-9);
  EXPECT_NEAR(boxes[0][2], 585 + 1, 1e-9);
  EXPECT_EQ(Now("draw_text_ext_transformed")[0][0], -30);
  // Exactly on the edge: not moved.
  game.SetGlobal("gui_width", 668);
  DrawMenu();
  EXPECT_NEAR(Now("draw_roundrect_color")[0][2], 669, 1e-9);
  // Never moved down: a tall description reaches above the surface.
  tip_height = 500;
  DrawMenu();
  EXPECT_EQ(Now("draw_roundrect_color")[0][3], 380 - 500 - 30 - 1);
}

TEST_F(UpgradePanelTest, OnlyThePointerMovedByTheBarOpensATooltip) {
  OpenAt(1920, 1080);
  struct Case {
    const char* what;
    double bar, x, y, mouse_active;
    bool open;
  };
  const Case cases[] = {
      {"on the name", 0, 350, 390, 1, true},
      {"on the name, focus in charge", 0, 350, 390, 0, true},
      {"between two names", 0, 350, 480, 1, false},
      {"bar 30: on the first 30 pixels of the drawn name", 30, 330, 390, 1, false},
      {"bar 30: past the drawn name's end", 30, 428, 390, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game.SetGlobal("Blackbar_Offset", c.bar);
    game.Set(menu, "mouse_active", c.mouse_active);
    // With the previous position equal to the pointer's, no move is seen that would switch
    // mouse_active on, so the case's own value holds.
    game.Set(menu, "guix_prev", c.x);
    game.Set(menu, "guiy_prev", c.y);
    // With a bar of 30 the pointer's x counts 30 less against the name's 308 to 398: 330 becomes
    // 300 and misses, 428 becomes 398 and just hits.
    PointAt(c.x, c.y);
    DrawMenu();
    EXPECT_EQ(Drawn("draw_text_ext_transformed").size(), c.open ? 1u : 0u);
    EXPECT_EQ(ColouredTexts(kHoverOrange).size(), c.open ? 1u : 0u);
  }
}

}  // namespace
}  // namespace xyl::test

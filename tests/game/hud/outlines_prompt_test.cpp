// Outlined text and sprites: the directions of the text's copies for whole, fractional, zero and
// negative counts, the colours of copies and text; the sprite outline's four copies and its error
// for a missing argument; the scaled copies of the second sprite form. The console prompt's lines.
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

// Runs the outline scripts directly with fixed arguments, and the console prompt through a whole
// HUD frame, then compares the recorded calls with the expected copies. For text, the copies come
// first and the text itself last, an order that Copies and the prompt test both index by. Copies
// leaves its log in place, so a test can call it and then look at the same drawing in more detail.
class OutlinesTest : public HudGameTest {
 protected:
  void SetUp() override {
    LoadHudGame();
    self = MakePlayer("obj_dodor", "dodor");
  }
  // The directions in degrees of the copies drawn round (100, 50) at distance 10, before the text.
  std::vector<double> Copies(double count) {
    RunDrawing("scr_draw_text_outline", {100, 50, "Hi", 1, 2, 0.9, 3, 4, 0.7, 10, count, 1, 1, 0}, self);
    const auto texts = Of("draw_text_transformed_color");
    std::vector<double> out;
    // Leaves out the last entry, the text itself. Writing k + 1 on the left keeps an empty list
    // from wrapping the unsigned size.
    for (size_t k = 0; k + 1 < texts.size(); ++k) {
      // Screen y grows downwards, so it is negated to make angles run counter-clockwise. The copy
      // at 288 degrees comes out of atan2 as -72 and is lifted by 360.
      double a = std::atan2(-(texts[k].n[1] - 50), texts[k].n[0] - 100) * 180 / M_PI;
      // The small tolerance keeps a copy at 0 from turning into 360 through rounding noise.
      if (a < -1e-6) a += 360;
      // Adding 0.0 turns a negative zero into a plain one.
      out.push_back(std::round(a * 1e4) / 1e4 + 0.0);
    }
    return out;
  }
  CInstance* self = nullptr;
};

TEST_F(OutlinesTest, TextCopiesStepRoundAndNeverRepeat) {
  // The step is 360 / 2.5 = 144 degrees; the next one, 432, would pass the full turn, so three
  // copies remain.
  EXPECT_THAT(Copies(2.5), ElementsAre(0, 144, 288));
  EXPECT_THAT(Copies(0), ElementsAre(0));
  EXPECT_THAT(Copies(3), ElementsAre(0, 120, 240));
  EXPECT_EQ(Copies(100).size(), 100u);
  // A step of 360 / 7 has no exact value, so this catches an eighth copy drawn on top of the first
  // when the sum lands just short of 360.
  EXPECT_EQ(Copies(7).size(), 7u);
  // A negative count draws no outline, only the text.
  EXPECT_TRUE(Copies(-4).empty());
  EXPECT_EQ(Of("draw_text_transformed_color").size(), 1u);
}

TEST_F(OutlinesTest, CopiesTakeTheOutlineColoursAndTheTextComesLast) {
  Copies(4);
  const auto texts = Of("draw_text_transformed_color");
  ASSERT_EQ(texts.size(), 5u);
  EXPECT_THAT(std::vector<double>(texts[1].n.begin() + 3, texts[1].n.end()), ElementsAre(1, 1, 0, 3, 3, 4, 4, 0.7));
  // Copy 1 of 4 stands at 90 degrees, straight above the text: y is 50 - 10 = 40. The cosine of 90
  // degrees is not exactly zero in floating point, hence the tolerance on x.
  EXPECT_THAT(texts[1].n[0], ::testing::DoubleNear(100, 1e-9));
  EXPECT_EQ(texts[1].n[1], 40);
  EXPECT_EQ(texts[4].n[0], 100);
  EXPECT_EQ(texts[4].n[1], 50);
  EXPECT_EQ(texts[4].text, "Hi");
  // The first colour fills the two top corners and the second the two bottom ones, which is why
  // each appears twice in a row.
  EXPECT_THAT(std::vector<double>(texts[4].n.begin() + 6, texts[4].n.end()), ElementsAre(1, 1, 2, 2, 0.9));
}

TEST_F(OutlinesTest, TheSpriteOutlineNeedsFiveArguments) {
  RunDrawing("scr_draw_sprite_outline", {900, 10, 20, 0, kRed}, self);
  std::vector<std::vector<double>> copies;
  for (const Drawn& d : Of("draw_sprite_ext")) copies.push_back(d.n);
  EXPECT_THAT(copies, ElementsAre(ElementsAre(900, -1, 9, 20, 1, 1, 0, kRed, 1), ElementsAre(900, -1, 11, 20, 1, 1, 0, kRed, 1),
                                  ElementsAre(900, -1, 10, 19, 1, 1, 0, kRed, 1), ElementsAre(900, -1, 10, 21, 1, 1, 0, kRed, 1)));
  EXPECT_THAT(Of("draw_sprite").at(0).n, ElementsAre(900, -1, 10, 20));
  // Extra arguments are ignored.
  RunDrawing("scr_draw_sprite_outline", {900, 10, 20, 0, kRed, 5, 6}, self);
  EXPECT_EQ(Log().size(), 5u);
  EXPECT_EQ(game.LastError(), "");
  RunDrawing("scr_draw_sprite_outline", {900, 10, 20, 0}, self);
  // The missing fifth argument, index 4, stops the script before its first draw, so not even a
  // partial outline is left.
  EXPECT_TRUE(Log().empty());
  EXPECT_NE(game.LastError().find("referencing argument index out of range 4"), std::string::npos) << game.LastError();
}

TEST_F(OutlinesTest, TheOutlinedFormShiftsByTheScale) {
  RunDrawing("scr_draw_sprite_outlined", {900, 2, 10, 20, 2, 3, 45, kRed, 0}, self);
  std::vector<std::vector<double>> copies;
  for (const Drawn& d : Of("draw_sprite_ext")) copies.push_back(d.n);
  // The shift is 2 across and 3 down, equal to the scales, and runs along the screen axes despite
  // the 45 degree angle.
  EXPECT_THAT(copies, ElementsAre(ElementsAre(900, 2, 8, 20, 2, 3, 45, kRed, 1), ElementsAre(900, 2, 12, 20, 2, 3, 45, kRed, 1),
                                  ElementsAre(900, 2, 10, 17, 2, 3, 45, kRed, 1), ElementsAre(900, 2, 10, 23, 2, 3, 45, kRed, 1)));
  // This form draws the four copies and leaves the sprite itself to its caller.
  EXPECT_TRUE(Of("draw_sprite").empty());
}

TEST_F(OutlinesTest, TheConsolePromptStandsCentredAtTheWindowsBottom) {
  game.SetGlobal("gui_width", 1920);
  game.SetGlobal("gui_height", 1080);
  game.Create("obj_camera_follow");
  Draw(self);
  const auto texts = Of("draw_text_transformed_color");
  // Four texts, each with 100 copies before it, so text k starts at k * 101 and its own draw is at
  // offset 100.
  ASSERT_EQ(texts.size(), 4u * 101);
  // Used for its length alone: the first row is drawn as two texts, but placed as if this whole
  // string were centred.
  const std::string line1 = "Select up to - devices (locked doors, alarms, cameras) to deactivate";
  const std::string line2 = "Zoom in and out with the MOUSE WHEEL";
  const std::string line3 = "Press SPACE to exit the console";
  struct Line {
    std::string text;
    double x, y;
  } const lines[] = {
      {"Select up to ", 640 - 5.0 * line1.size(), 620},
      {"devices (locked doors, alarms, cameras) to deactivate", 640 + 160 - 5.0 * line1.size(), 620},
      {line2, 640 - 5.0 * line2.size(), 660},
      {line3, 640 - 5.0 * line3.size(), 700},
  };
  for (size_t k = 0; k < 4; ++k) {
    const Drawn& text = texts[k * 101 + 100];
    EXPECT_EQ(text.text, lines[k].text);
    EXPECT_EQ(text.n[0], lines[k].x) << k;
    EXPECT_EQ(text.n[1], lines[k].y) << k;
    EXPECT_THAT(std::vector<double>(text.n.begin() + 3, text.n.end()), ElementsAre(1, 1, 0, kWhite, kWhite, kWhite, kWhite, 1));
    // The copies black at distance 2.
    const Drawn& first = texts[k * 101];
    // The first copy lies at angle 0, exactly 2 to the right.
    EXPECT_EQ(first.n[0], lines[k].x + 2);
    EXPECT_THAT(std::vector<double>(first.n.begin() + 6, first.n.end()), ElementsAre(0, 0, 0, 0, 1));
    EXPECT_EQ(text.font, 18);
    // Left alignment makes x the left edge, which is why the expected places subtract half the
    // width themselves.
    EXPECT_EQ(text.halign, 0);
    EXPECT_EQ(text.valign, 1);
  }
  // The prompt replaces the HUD, so no icon may appear beside it.
  EXPECT_TRUE(Of("draw_sprite_ext").empty());
}

}  // namespace
}  // namespace xyl::test

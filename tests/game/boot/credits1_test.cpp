// The second credits roll: one timer, the skip, and a layout kept for one frame and drawn
// straight onto the GUI layer.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/boot/CreditsGame.h"

namespace xyl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// ---- obj_credits1 --------------------------------------------------------------------------------

TEST_F(CreditsTest, TheSecondRollSetsOneTimerAndDrawsStraightOntoTheGuiLayer) {
  LoadGame();
  g_RunnerGlobals.cursorSprite = -1;
  CInstance* roll = game.Create("obj_credits1");
  EXPECT_EQ(CursorSprite(), 993);
  EXPECT_THAT(Numbers("window_set_cursor"), ElementsAre(ElementsAre(-1)));
  EXPECT_EQ(Alarm(roll, 0), 60 * 200);
  EXPECT_EQ(Alarm(roll, 1), -1);
  EXPECT_EQ(V(roll, "h_border_size"), 1130);
  EXPECT_EQ(V(roll, "spawn_dim"), 0);
  Draw(roll);
  EXPECT_THAT(game.Calls("surface_create"), IsEmpty());
  EXPECT_THAT(game.Calls("draw_surface_stretched_ext"), IsEmpty());
  EXPECT_DOUBLE_EQ(V(roll, "h_border_size"), 1129.2);
  // 8 headings and 50 names, 50 roles; the layout stays local to the frame.
  ASSERT_EQ(game.Calls("draw_text_color").size(), 58u);
  EXPECT_EQ(game.Calls("draw_text_ext").size(), 50u);
  EXPECT_EQ(game.Call("variable_instance_exists", {roll->id, "text_height"}).real(), 0);
  EXPECT_EQ(game.Call("variable_instance_exists", {roll->id, "w_width"}).real(), 0);
  const auto heads = Numbers("draw_text_color");
  EXPECT_THAT(std::vector<double>(heads[0].begin(), heads[0].begin() + 2), ElementsAre(960, 1129));
  EXPECT_THAT(Numbers("draw_text_ext")[0], ElementsAre(960, 1129 + 96, ::testing::IsNan(), 25, 1280));
  // A section end adds one more role advance: the next heading is six line heights below the
  // last role (heading 3, three entries 4 each, section end 3).
  EXPECT_STREQ(game.Calls("draw_text_color")[4].arguments[2].text(), "- Contributors -");
  EXPECT_EQ(heads[4][1], std::floor(1129.2 + 18 * kLine));
  EXPECT_EQ(heads.back()[1], std::floor(1129.2 + (245 - 3 - 4) * kLine)) << "the last name";
}

// The second roll lays its lines out by the first roll's rules from its own frame values: x the
// unrounded middle of the GUI read every frame, y rounded down, a wrapped role advancing by its
// height measured with the name font's line height, and the roll's place kept across a resize.
TEST_F(CreditsTest, TheSecondRollRisesInWholePixelsAndFollowsTheGuiWidthAtOnce) {
  LoadGame();
  CInstance* roll = game.Create("obj_credits1");
  game.SetGlobal("gui_width", 1919);
  std::vector<double> firstY;
  for (int frame = 0; frame < 4; ++frame) {
    const size_t before = game.Calls("draw_text_color").size();
    Draw(roll);
    const auto call = Numbers("draw_text_color")[before];
    EXPECT_EQ(call[0], 959.5);
    firstY.push_back(call[1]);
  }
  EXPECT_THAT(firstY, ElementsAre(1129, 1128, 1127, 1126));
  game.SetGlobal("gui_width", 300);  // line_width 200: twenty characters a line
  const size_t texts = game.Calls("draw_text_color").size();
  const size_t roles = game.Calls("draw_text_ext").size();
  Draw(roll);
  const auto heading = Numbers("draw_text_color")[texts];
  EXPECT_EQ(heading[0], 150);
  EXPECT_EQ(heading[1], std::floor(V(roll, "h_border_size")));
  const auto ext = Numbers("draw_text_ext");
  EXPECT_EQ(ext[roles][0], 150);
  EXPECT_EQ(ext[roles][3], 25);
  EXPECT_EQ(ext[roles][4], 200);
  // "Team Lead / Design / Story / Programming" is 40 characters: two lines, then the gap of two.
  EXPECT_EQ(ext[roles + 1][1] - ext[roles][1], 2 * kLine + 2 * kLine + kLine) << "role, gap, next name";
}

TEST_F(CreditsTest, TheSecondRollTakesEscapeAndStartInOneFrameAsOneSkip) {
  LoadGame();
  CInstance* roll = game.Create("obj_credits1");
  pressed.insert(27);
  game.SetGlobal("credits_test_start", 1);
  Draw(roll);
  pressed.clear();
  game.SetGlobal("credits_test_start", 0);
  ASSERT_EQ(Fades().size(), 1u);
  ExpectRestartFade(Fades()[0]);
}

TEST_F(CreditsTest, TheSecondRollSkipsOnceAndItsAlarmHandsOverAt200Seconds) {
  LoadGame();
  CInstance* roll = game.Create("obj_credits1");
  pressed.insert(27);
  Draw(roll);
  Draw(roll);
  pressed.clear();
  ASSERT_EQ(Fades().size(), 1u);
  EXPECT_EQ(V(roll, "spawn_dim"), 1);
  game.Step(60 * 200 - 1);
  EXPECT_EQ(Fades().size(), 1u);
  game.Step();
  ASSERT_EQ(Fades().size(), 2u);
  for (CInstance* fade : Fades()) ExpectRestartFade(fade);
  EXPECT_THAT(game.Calls("steam_set_achievement"), IsEmpty()) << "no achievements here";
}

}  // namespace
}  // namespace xyl::test

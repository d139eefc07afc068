// The conversation's panel and answers against stand-in drawing: the two boxes and their growth
// with long answers, the slide in and out and the end, portraits and names, the menus that freeze
// it, the remaining events (no sprite in the room, the pointer, the surface freed), and the answer
// rows with their marker, hover and the up and down actions.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "game/dialogue/ConversationGame.h"

namespace xyl::test {
namespace {

constexpr double kAnswerY = 1080 - 270;  // with at most five answer lines
constexpr double kRow = 42 + 21;         // a one-line row and its half-line gap

// Helpers that read the panel's geometry back from the recorded drawing. Boxes and RowTops search
// all that was recorded since the last ForgetDrawing, so they need a fresh frame to speak of one
// frame only.
class ConversationPanelTest : public ConversationTest {
 protected:
  // Each answer names Message1 again, so confirming one restarts the message instead of ending the
  // talk. The two-letter default is typed out within a few frames, after which the answers show.
  CInstance* Talk(const std::vector<std::string>& answers, const std::string& message = "Hi") {
    std::vector<TestAnswer> list;
    for (const std::string& a : answers) list.push_back({a, {}, {}, "Message1"});
    DialogueNodes n = Nodes();
    SetTalk({{"Init", n.InitNode("Message1")}, {"Message1", n.MessageNode(message, list)}});
    return MakeConversation();
  }
  std::vector<double> Args(const SpeechDrawState::Drawn& d) const {
    std::vector<double> out;
    // Text turns into NaN so that the numbers keep their argument positions.
    for (const Value& v : d.arguments) out.push_back(v.is_string() ? std::nan("") : v.real());
    return out;
  }
  // The two panel boxes of the last frame: answer box, then message box.
  std::vector<std::vector<double>> Boxes() {
    std::vector<std::vector<double>> out;
    for (const auto& d : Drawn("draw_roundrect_color")) {
      // Only the first two boxes are kept. Without forgetting older drawing first, these would be
      // the boxes of an earlier frame.
      if (out.size() < 2) out.push_back(Args(d));
    }
    return out;
  }
  void FrameFresh(int count = 1) {
    for (int i = 0; i < count; ++i) {
      // Forgetting before each frame leaves just the last one's drawing, where Frame(count) would
      // pile them all up.
      ForgetDrawing();
      Frame();
    }
  }
  // The y of each answer row drawn in the last frame.
  std::vector<double> RowTops() {
    std::vector<double> out;
    for (const auto& d : Drawn("draw_text_ext_transformed")) {
      // Answer rows are told from other text drawn with the same call by their left edge, x = 304.
      if (d.arguments[0].real() == 240 + 64) out.push_back(d.arguments[1].real());
    }
    return out;
  }
};

// Each answer line beyond five raises the answer box's top and the message box's bottom by 32,
// while the message box's top stays. "five" is 7920 pixels, exactly 5 lines; "seven" is 9510, a
// little over 6 widths and so 7 lines. Two of those make 14 lines, 9 too many: the message box's
// bottom is 1080 - 312 - 288 = 480, only 14 below its top at 466. One line more puts the bottom at
// 448, above the top.
TEST_F(ConversationPanelTest, TheBoxesGrowWithWrappedAnswerLinesBeyondFiveWithoutAnyClamp) {
  const std::string five(792, 'a');  // exactly five answer widths (1584 pixels each)
  const std::string seven(951, 'b');
  struct Case {
    std::vector<std::string> answers;
    double answerTop, messageTop, messageBottom;
  };
  const Case cases[] = {
      {{}, 1080 - 302, 1080 - 614, 1080 - 312},
      {{five}, 1080 - 302, 1080 - 614, 1080 - 312},
      {{five, ""}, 1080 - 302, 1080 - 614, 1080 - 312},  // an empty answer counts no line here
      {{five, "x"}, 1080 - 334, 1080 - 614, 1080 - 344},
      {{seven, seven}, 1080 - 302 - 9 * 32, 1080 - 614, 1080 - 614 + 14},
      {{seven, seven, "x"}, 1080 - 302 - 10 * 32, 1080 - 614, 1080 - 614 - 18},
  };
  for (const Case& k : cases) {
    CInstance* c = Talk(k.answers);
    FrameFresh(2);
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    // Only the vertical edges are compared, since the right edge is still sliding in.
    EXPECT_EQ(boxes[0][1], k.answerTop) << k.answers.size();
    EXPECT_EQ(boxes[0][3], 1070);
    EXPECT_EQ(boxes[1][1], k.messageTop) << k.answers.size();
    EXPECT_EQ(boxes[1][3], k.messageBottom) << k.answers.size();
    // The conversation is removed before the next case makes its own, so Boxes never sees two
    // panels.
    game.Call("instance_destroy", {B(c, "id")});
    Frame();
  }
}

// The row advance counts lines differently from the box growth: five exact widths count as 6 lines
// here but as 5 there, and an empty answer counts as 1 here but as none there.
TEST_F(ConversationPanelTest, TheRowAdvanceCountsOneLineMoreAtAnExactMultipleAndOneForAnEmptyAnswer) {
  const std::string five(792, 'a');
  CInstance* c = Talk({five, ""});
  Frame(5);
  ForgetDrawing();
  Frame();
  // The second row starts 6 * 42 + 21 = 273 below the first, at 1083.
  EXPECT_THAT(RowTops(), ::testing::ElementsAre(kAnswerY, kAnswerY + 6 * 42 + 21));
  // The variable is left over from the row handled last, which is the empty one.
  EXPECT_EQ(Num(c, "d_lines"), 1) << "the empty answer";
  game.Call("instance_destroy", {B(c, "id")});
  Frame();
  Talk({"", "z"});
  Frame(5);
  ForgetDrawing();
  Frame();
  EXPECT_THAT(RowTops(), ::testing::ElementsAre(kAnswerY, kAnswerY + kRow));
}

// The boxes are drawn with the width the previous frame computed, so the first frame still has 0
// and the slide shows from the second.
TEST_F(ConversationPanelTest, TheFirstOpenFrameDrawsTheBoxesWithRightEdgeZeroThenTheySlide) {
  CInstance* c = Talk({"Yes"});
  FrameFresh();
  EXPECT_EQ(Boxes().at(0)[2], 0);
  EXPECT_EQ(Boxes().at(1)[2], 0);
  EXPECT_EQ(Boxes().at(0)[0], 10);
  EXPECT_DOUBLE_EQ(Boxes().at(0)[4], 0);
  EXPECT_EQ(Drawn("draw_roundrect_color").at(0).alpha, 0.85);
  FrameFresh();
  // The slide is eased by a quarter sine: at 0.02 the right edge is sin(0.0314) * 1910, about 60.
  EXPECT_NEAR(Boxes().at(0)[2], std::sin(0.02 * 3.14159265358979 / 2) * 1910, 1e-4);
  // Fifty steps of 0.02 open the panel, and this is the 51st frame. slide_now has to be exactly 1,
  // without the rounding that adding 0.02 fifty times would leave.
  FrameFresh(49);
  EXPECT_EQ(Num(c, "slide_now"), 1);
  EXPECT_NEAR(Num(c, "background_width_current"), 1910, 1e-9);
}

// Thirteen frames from 0.5 fit a closing step of 0.04, twice the opening step: after 12 frames
// 0.02 is left, and the 13th uses it up and destroys the conversation.
TEST_F(ConversationPanelTest, ClosingFromHalfOpenTakesCorrespondinglyFewerFrames) {
  CInstance* c = Talk({"Yes"});
  Frame();
  game.Set(c, "slide_now", 0.5);
  game.Set(c, "slide_in", 0);
  for (int frame = 1; frame < 13; ++frame) {
    // Draw GUI alone is enough, as the slide advances there and not in the Step.
    DrawGui();
    ASSERT_EQ(game.Call("instance_exists", {B(c, "id")}).real(), 1) << frame;
  }
  DrawGui();
  EXPECT_EQ(game.Call("instance_exists", {B(c, "id")}).real(), 0) << "gone in the 13th closing frame";
}

TEST_F(ConversationPanelTest, ClosingWithAFadeHidesTheCursorAndCentresThePointerOnceIfThePlayerHasNotFired) {
  CInstance* player = MakePlayer();
  CInstance* c = Talk({"Yes"});
  Frame(3);
  game.Set(c, "spawn_dim", 1);
  game.Set(c, "slide_in", 0);
  game.Set(c, "slide_now", 1);  // closing from fully open: the panel lasts the frames below
  // With has_shot at 1 the pointer is left where it is, but center_mouse stays at 1, so the
  // centring is still pending.
  game.Set(player, "has_shot", 1);
  DrawGui();
  EXPECT_TRUE(game.Calls("window_mouse_set").empty());
  EXPECT_EQ(Num(c, "center_mouse"), 1);
  EXPECT_EQ(game.Global("cursor_show").real(), 0);
  EXPECT_EQ(game.Get(nullptr, "cursor_sprite").real(), 999);
  game.Set(player, "has_shot", 0);
  DrawGui();
  // The second draw shows that the centring is not repeated while the panel goes on closing.
  DrawGui();
  ASSERT_EQ(game.Calls("window_mouse_set").size(), 1u);
  EXPECT_EQ(game.Calls("window_mouse_set")[0].arguments[0].real(), 800);
  EXPECT_EQ(game.Calls("window_mouse_set")[0].arguments[1].real(), 450);
}

// The message box's portrait is drawn first, at y 602, and the answer box's second, at y 914. Each
// name sits 120 right of and 120 below its portrait's corner.
TEST_F(ConversationPanelTest, PortraitsAndNamesSitInTheirBoxes) {
  Talk({"Yes"});
  FrameFresh();
  const auto sprites = Drawn("draw_sprite");
  ASSERT_EQ(sprites.size(), 2u);
  EXPECT_THAT(Args(sprites[0]), ::testing::ElementsAre(889, 0, 32, 1080 - 463 - 15));
  EXPECT_THAT(Args(sprites[1]), ::testing::ElementsAre(885, 0, 32, 1080 - 151 - 15));
  const auto names = Drawn("draw_text_ext_transformed_color");
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(std::string(names[0].arguments[2].text()), "Zudez");
  EXPECT_EQ(Args(names[0])[0], 32 + 120);
  EXPECT_EQ(Args(names[0])[1], 1080 - 463 - 15 + 120);
  EXPECT_EQ(Args(names[0])[3], 0);     // line separation
  EXPECT_EQ(Args(names[0])[4], 1000);  // wrap width
  EXPECT_EQ(std::string(names[1].arguments[2].text()), "Dodor");
  EXPECT_EQ(Args(names[1])[1], 1080 - 151 - 15 + 120);
}

// The longer message is still being typed after three frames. With a finished one, the unchanged
// character count would prove nothing about the freeze.
TEST_F(ConversationPanelTest, AnActiveMenuFreezesThePanelAndAClosedOneStillPutsTheSurfaceOnScreen) {
  CInstance* c = Talk({"Yes"}, "A longer message");
  Frame(3);
  CInstance* menu = game.Create("obj_test_menu");
  game.Set(menu, "active", 1);
  const double width = Num(c, "background_width_current");
  const double typed = Num(c, "characters");
  ForgetDrawing();
  for (int i = 0; i < 3; ++i) DrawGui();
  EXPECT_TRUE(draw->drawn.empty());
  EXPECT_EQ(Num(c, "background_width_current"), width);
  EXPECT_EQ(Num(c, "characters"), typed);
  // With the menu closed and the conversation inactive, the surface is still put on screen once
  // but no box is drawn.
  game.Set(menu, "active", 0);
  game.Set(c, "flag_active", 0);
  DrawGui();
  EXPECT_EQ(Drawn("draw_surface_stretched_ext").size(), 1u);
  EXPECT_TRUE(Drawn("draw_roundrect_color").empty());
}

TEST_F(ConversationPanelTest, TheRemainingEventsDrawNoSpriteDrawThePointerAndFreeTheSurface) {
  CInstance* c = Talk({"Yes"});
  game.Set(c, "flag_active", 0);
  ForgetDrawing();
  game.RunEvent(c, EVENT_DRAW, 0);
  EXPECT_TRUE(draw->drawn.empty());
  game.RunEvent(c, EVENT_DRAW, 75);
  EXPECT_EQ(Drawn("draw_sprite_ext").size(), 1u) << "the pointer, also while closed";

  // Clean Up before any surface: nothing.
  game.RunEvent(c, EVENT_CLEANUP, 0);
  EXPECT_TRUE(game.Calls("surface_free").empty());
  // With another surface as the target: that target is popped once, then the panel's freed.
  game.Set(c, "flag_active", 1);
  Frame();
  // Read before Clean Up, so the test can still ask about this surface afterwards.
  const int panel = static_cast<int>(Num(c, "menu_surface"));
  ASSERT_TRUE(surfaces->Live(panel));
  const Value other = game.Call("surface_create", {16, 16});
  game.Call("surface_set_target", {other});
  // Set twice on purpose: one entry left on the stack shows that Clean Up pops exactly once and
  // does not empty it.
  game.Call("surface_set_target", {other});
  game.RunEvent(c, EVENT_CLEANUP, 0);
  EXPECT_EQ(surfaces->targets.size(), 1u);
  EXPECT_FALSE(surfaces->Live(panel));
}

// ---- answers ---------------------------------------------------------------------------------

TEST_F(ConversationPanelTest, UpAndDownWrapAndOneOrNoAnswerKeepsTheFirst) {
  struct Case {
    int answers;
    int key;
    double from, to;
  };
  const Case cases[] = {
      {3, vk_up, 0, 2}, {3, vk_down, 2, 0}, {3, vk_down, 0, 1}, {1, vk_up, 0, 0}, {1, vk_down, 0, 0}, {0, vk_up, 0, 0},
  };
  for (const Case& k : cases) {
    std::vector<std::string> answers;
    for (int i = 0; i < k.answers; ++i) answers.push_back("Answer " + std::to_string(i));
    CInstance* c = Talk(answers);
    // Enough frames to type out "Hi", so that the answers are showing when the key arrives.
    Frame(4);
    game.Set(c, "selected", k.from);
    Tap(k.key);
    EXPECT_EQ(Num(c, "selected"), k.to) << k.answers << " " << k.key << " " << k.from;
    // Holds in the cases with one or no answer too: the key turns hovering off even when the
    // selection cannot move.
    EXPECT_EQ(Num(c, "mouse_active"), 0);
    game.Call("instance_destroy", {B(c, "id")});
    Frame();
  }
}

TEST_F(ConversationPanelTest, UpAndDownTogetherLeaveTheSelectionAndTurnHoverOff) {
  CInstance* c = Talk({"A", "B", "C"});
  Frame(4);
  game.Set(c, "selected", 1);
  // Both keys are posted before one frame, so the same step sees both; two taps would be handled
  // one after the other.
  IO_PostKeyDown(vk_up, false);
  IO_PostKeyDown(vk_down, false);
  Frame();
  EXPECT_EQ(Num(c, "selected"), 1);
  EXPECT_EQ(Num(c, "mouse_active"), 0);
}

// The pointer rests on row 0 throughout. Without this rule, the frame after the key would hover
// row 0 again and undo the move to row 1.
TEST_F(ConversationPanelTest, AfterAKeyThePointerMustMoveBeforeHoveringSelectsAgain) {
  CInstance* c = Talk({"A", "B", "C"});
  PointAt(400, kAnswerY + 10);
  Frame(4);
  EXPECT_EQ(Num(c, "selected"), 0);
  EXPECT_EQ(Num(c, "mouse_select"), 1);
  Tap(vk_down);
  Frame();
  EXPECT_EQ(Num(c, "selected"), 1);
  EXPECT_EQ(Num(c, "mouse_select"), 0);
  // One pixel of movement is enough to give the selection back to the pointer.
  PointAt(401, kAnswerY + 10);
  Frame();
  EXPECT_EQ(Num(c, "selected"), 0);
  EXPECT_EQ(Num(c, "mouse_select"), 1);
}

TEST_F(ConversationPanelTest, HoverSelectsTheRowUnderThePointerAndNothingInTheGap) {
  CInstance* c = Talk({"A", "B", "C"});
  Frame(4);
  struct Case {
    double x, y;
    double selected, mouseSelect;
  };
  // The cases run in order on one conversation and build on each other: the last two expect 2
  // because the second case selected it. A row's hover box spans x 272 to 1888 and 42 pixels down
  // from its top, edges included.
  const Case cases[] = {
      {272, kAnswerY + kRow, 1, 1},               // the hover box's left edge counts
      {1888, kAnswerY + 2 * kRow + 42, 2, 1},     // its lower right corner too
      {600, kAnswerY + 42 + 5, 2, 0},             // the gap under row 0: nothing, the selection stays
      {271, kAnswerY + 5, 2, 0},                  // left of the boxes
  };
  for (const Case& k : cases) {
    PointAt(k.x, k.y);
    Frame();
    EXPECT_EQ(Num(c, "selected"), k.selected) << k.x << "," << k.y;
    EXPECT_EQ(Num(c, "mouse_select"), k.mouseSelect) << k.x << "," << k.y;
  }
}

// The hash makes row 0's hover box 2 * 42 = 84 high, but the next row still starts 63 down, so the
// two boxes overlap by 21 pixels. Where they do, the later row is the one selected.
TEST_F(ConversationPanelTest, AHashBreaksTheDrawnAnswerAndItsBoxButNotTheRowAdvanceSoTheLaterRowWins) {
  CInstance* c = Talk({"One#Two", "B"});
  Frame(4);
  ForgetDrawing();
  Frame();
  EXPECT_THAT(RowTops(), ::testing::ElementsAre(kAnswerY, kAnswerY + kRow));
  PointAt(400, kAnswerY + 70);  // in both boxes: row 0 reaches 84 down, row 1 starts at 63
  Frame();
  EXPECT_EQ(Num(c, "selected"), 1);
  // For a one-line answer, 50 down would lie in the gap below its box, so selecting row 0 here
  // proves the box is taller.
  PointAt(400, kAnswerY + 50);  // only row 0's two-line box
  Frame();
  EXPECT_EQ(Num(c, "selected"), 0);
}

TEST_F(ConversationPanelTest, WhileTypingNoAnswersShowAndAClickCannotConfirm) {
  CInstance* c = Talk({"A", "B"}, "A message of some length");
  // The pointer lies where row 0 would be, so mouse_select can stay 0 only because the answers are
  // held back.
  PointAt(400, kAnswerY + 10);
  FrameFresh(3);
  EXPECT_TRUE(RowTops().empty());
  EXPECT_EQ(Num(c, "mouse_select"), 0);
  game.Set(c, "spawn_tooltip_message", 1);
  // Far past the message's 24 characters, so typing is over and the requested hint box alone keeps
  // the answers away.
  game.Set(c, "characters", 100);
  FrameFresh();
  EXPECT_TRUE(RowTops().empty()) << "a requested hint box has not finished";
  // The report of a hint box that typed its text out and has gone since shows nothing either:
  // neither while one is requested nor while a later message types.
  ASSERT_EQ(game.Instances("obj_dialogue_tooltip_demo").size(), 1u) << "the frame opened it";
  game.Call("instance_destroy", {B(game.Instances("obj_dialogue_tooltip_demo")[0], "id")});
  game.Set(c, "done_writing_tooltip", 1);
  FrameFresh();
  EXPECT_TRUE(RowTops().empty()) << "no hint box exists";
  EXPECT_EQ(Num(c, "mouse_select"), 0);
  // done_writing_tooltip is still 1 here. With the request dropped and the count back at 0, it is
  // the typing that hides the answers.
  game.Set(c, "spawn_tooltip_message", 0);
  game.Set(c, "characters", 0);
  FrameFresh();
  EXPECT_TRUE(RowTops().empty()) << "typing again";
  EXPECT_EQ(Num(c, "mouse_select"), 0);
}

TEST_F(ConversationPanelTest, TheMarkerAndColoursShowTheSelectedAnswerAndHoverBoxesFollowTheBlackbarOffset) {
  game.SetGlobal("Blackbar_Offset", 50);
  CInstance* c = Talk({"A", "B"});
  Frame(4);
  ForgetDrawing();
  Frame();
  const auto marker = Drawn("draw_triangle_colour");
  ASSERT_EQ(marker.size(), 1u);
  // The marker's tip is at x 288, pointing right, with its two back corners 10 to the left and a
  // third of 20 above and below the centre line.
  const double x = 240 + 48, yc = kAnswerY + 42 / 2.5;
  EXPECT_THAT(Args(marker[0]), ::testing::ElementsAre(x, yc, x - 10, yc - 20.0 / 3, x - 10, yc + 20.0 / 3,
                                                      Num(c, "response_col"), Num(c, "response_col"),
                                                      Num(c, "response_col"), 0));
  const auto rows = Drawn("draw_text_ext_transformed");
  // The selected first answer is drawn in response_col, like the marker, and the other one in
  // select_col. The answers are the last two texts of the frame.
  EXPECT_EQ(rows.at(rows.size() - 2).colour, Num(c, "response_col"));
  EXPECT_EQ(rows.back().colour, Num(c, "select_col"));
  // The offset moves the hover boxes' left edge from 272 to 322, while the marker stays where it
  // was without one. So x 292 misses row 1 and x 332 hits it.
  PointAt(272 + 20, kAnswerY + kRow + 5);  // on row 1 as drawn, but left of its shifted box
  Frame();
  EXPECT_EQ(Num(c, "selected"), 0);
  PointAt(272 + 60, kAnswerY + kRow + 5);
  Frame();
  EXPECT_EQ(Num(c, "selected"), 1);
  // A click confirms the hovered answer.
  Click();
  EXPECT_EQ(Num(c, "characters"), 1) << "the node advanced and its message starts typing";
}

}  // namespace
}  // namespace xyl::test

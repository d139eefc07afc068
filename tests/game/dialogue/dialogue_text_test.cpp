// The text section as the conversation runs it: keywords laid out once per message in the wrapped
// text, the typewriter with its blips, skip and hint box, the highlights, hover fades and tooltips.
// The message box's side of the same section is in obj_dialogue_draw_test.cpp.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "game/GameColours.h"
#include "game/dialogue/ConversationGame.h"

namespace xyl::test {
namespace {

// Drives a simulated game frame by frame and checks what it drew, which sounds it started and
// which numbers the keyword table holds. A test fills the keyword table, starts a conversation
// through the fixture, advances frames and reads the results. Expected positions rest on text 10
// pixels wide per character and on one character typed per frame, so string lengths double as
// pixel offsets and frame counts. The message starts at x 272 and y 498, and each further line
// lies 42 lower. Colours are packed with red in the lowest byte.
constexpr double kLightOrange = 255 + 187 * 256 + 104 * 65536;
constexpr double kTextX = 32 + 240;     // padding + the portrait column
constexpr double kMessageY = 1080 - 582;
constexpr double kLine = 42;

// The keyword table is read by column: 2 to 5 hold the word's left, right, top and bottom, 6 and 7
// the tooltip box's left and right, 8 its edge 10 above the word, 10 the tooltip text's left, and
// 12 the hover fade.
class ConversationTextTest : public ConversationTest {
 protected:
  // A conversation whose first message is `message`, with one answer to the exit.
  CInstance* Talk(const std::string& message, double wrap = 0) {
    DialogueNodes n = Nodes();
    // The answer "Fine" leads to a second message, and only that one's "Bye" reaches the exit, so
    // a test can advance once and still have a conversation running.
    SetTalk({{"Init", n.InitNode("Message1")},
             {"Message1", n.MessageNode(message, {{"Fine", {}, {}, "Message2"}})},
             {"Message2", n.MessageNode("Next words", {{"Bye", {}, {}, "Exit1"}})},
             {"Exit1", n.ExitNode(1)}});
    CInstance* c = MakeConversation();
    // The width is replaced before the first frame runs, and the layout is made in that frame, so
    // the text wraps at the new width. At 100 pixels a line holds ten characters.
    if (wrap > 0) game.Set(c, "_w", wrap);
    return c;
  }
  // draw_text calls of one keyword in the last frame.
  std::vector<SpeechDrawState::Drawn> KeywordDraws(const std::string& word) {
    // Only a draw whose whole text equals the word counts, so a longer text containing it is left
    // out. A revealed keyword gives two entries, one per colour.
    std::vector<SpeechDrawState::Drawn> out;
    for (const auto& d : Drawn("draw_text")) {
      if (std::string(d.arguments[2].text()) == word) out.push_back(d);
    }
    return out;
  }
  // Clears the record before each frame, so afterwards it holds the last frame alone. Plain Frame
  // calls let draws pile up, which would break the exact counts.
  void FrameFresh(int count = 1) {
    for (int i = 0; i < count; ++i) {
      ForgetDrawing();
      Frame();
    }
  }
  // Splits at the line breaks and drops them. A break at the very end adds no empty line, so the
  // size is the number of text lines.
  std::vector<std::string> Lines(CInstance* c) {
    std::vector<std::string> out;
    std::stringstream s(Text(c, "new_string"));
    for (std::string line; std::getline(s, line);) out.push_back(line);
    return out;
  }
};

TEST_F(ConversationTextTest, AKeywordEndingAOneLineMessageIsHighlightedOnLineZeroOnceTyped) {
  SetKeywords({{"Syndicate", "A ring of smugglers"}});
  Talk("Meet the Syndicate");
  // The message has 18 characters, so after 17 frames the last "e" is missing. The layout is there
  // already: "Meet the " is 9 characters, which puts the word from 272 + 90 = 362 to 452.
  FrameFresh(17);
  EXPECT_TRUE(KeywordDraws("Syndicate").empty()) << "partly typed";
  EXPECT_EQ(KeywordCell(2, 0), kTextX + 90);
  EXPECT_EQ(KeywordCell(3, 0), kTextX + 180);
  EXPECT_EQ(KeywordCell(4, 0), kMessageY);
  EXPECT_EQ(KeywordCell(5, 0), kMessageY + 30);
  FrameFresh();
  const auto drawn = KeywordDraws("Syndicate");
  ASSERT_EQ(drawn.size(), 2u);  // in the keyword colour, then in the hover colour at the hover fade
  EXPECT_EQ(drawn[0].arguments[0].real(), kTextX + 90);
  EXPECT_EQ(drawn[0].arguments[1].real(), kMessageY);
  EXPECT_EQ(drawn[0].colour, kOrange);
  EXPECT_EQ(drawn[0].alpha, 1);
  EXPECT_EQ(drawn[1].colour, kLightOrange);
  EXPECT_EQ(drawn[1].alpha, 0);
  EXPECT_EQ(KeywordCell(13, 0), 0.2);
}

TEST_F(ConversationTextTest, AKeywordOnTheThirdLineSitsTwoLinesDown) {
  SetKeywords({{"Cargo", "Goods"}});
  // Ten characters per line give "aaaa bbbb", "cccc dddd" and "ee Cargo". The word then sits at x
  // 272 + 30 = 302 and y 498 + 84 = 582.
  CInstance* c = Talk("aaaa bbbb cccc dddd ee Cargo", 100);
  Frame();
  const auto lines = Lines(c);
  // Has to stop the test here, because lines[2] is read next.
  ASSERT_GE(lines.size(), 3u) << "[" << Text(c, "new_string") << "]";
  ASSERT_NE(lines[2].find("Cargo"), std::string::npos) << "[" << Text(c, "new_string") << "]";
  EXPECT_EQ(KeywordCell(4, 0), kMessageY + 2 * kLine);
  EXPECT_EQ(KeywordCell(2, 0), kTextX + 10.0 * static_cast<double>(lines[2].find("Cargo")));
}

TEST_F(ConversationTextTest, OnlyTheFirstOccurrenceIsHighlighted) {
  SetKeywords({{"Cargo", "Goods"}});
  Talk("Cargo and Cargo");
  FrameFresh(20);
  const auto drawn = KeywordDraws("Cargo");
  // Two draws mean one highlighted place; a second highlighted "Cargo" would make four.
  ASSERT_EQ(drawn.size(), 2u);
  for (const auto& d : drawn) EXPECT_EQ(d.arguments[0].real(), kTextX);
}

TEST_F(ConversationTextTest, AKeywordSplitByTheWrapIsNeverHighlighted) {
  SetKeywords({{"Red Moon", "A bar"}});
  // "cc Red Moon" needs 110 pixels, so the break falls inside the keyword and the wrapped text no
  // longer contains it.
  CInstance* c = Talk("aaaa bbbb cc Red Moon", 100);
  FrameFresh(30);
  const auto lines = Lines(c);
  ASSERT_EQ(Text(c, "new_string").find("Red Moon"), std::string::npos) << Text(c, "new_string");
  EXPECT_TRUE(KeywordDraws("Red Moon").empty());
  // A keyword that isn't found gets the left edge of the text and the line after the last one.
  // Three lines give y 498 + 3 * 42 = 624.
  EXPECT_EQ(KeywordCell(2, 0), kTextX);
  EXPECT_EQ(KeywordCell(4, 0), kMessageY + static_cast<double>(lines.size()) * kLine);
}

TEST_F(ConversationTextTest, ThreeWordsGiveThreeBlips) {
  Talk("one two six");
  Frame(15);
  EXPECT_EQ(Blips(), 3u);
  // The arguments are emitter, sound, loop flag and priority; the loop flag is left unchecked.
  for (const auto& c : game.Calls("audio_play_sound_on")) {
    EXPECT_EQ(c.arguments[0].real(), 7);
    EXPECT_EQ(c.arguments[1].real(), 200);
    EXPECT_EQ(c.arguments[3].real(), 10);
  }
}

TEST_F(ConversationTextTest, ASkipShowsTheWholeMessageWithoutBlipsAndLeavesTheSlide) {
  for (const bool click : {false, true}) {
    CInstance* c = Talk("one two six");
    Frame(2);  // "on"
    if (click) {
      Click();
    } else {
      PressSpace();
    }
    // Two frames typed two characters. The expected count is one more plus the skip's jump of
    // 1000.5, far beyond the 11 characters of the message.
    EXPECT_DOUBLE_EQ(Num(c, "characters"), 3 + 1000.5) << click;
    EXPECT_EQ(Text(c, "message_draw"), "one two six");
    EXPECT_EQ(Num(c, "hold"), 1);
    EXPECT_LT(Num(c, "slide_now"), 1) << "the skip does not complete the slide";
    // Each pass needs its own conversation, while the blip count runs on across both, hence two at
    // the end.
    game.Call("instance_destroy", {B(c, "id")});
    Frame();
  }
  EXPECT_EQ(Blips(), 2u) << "one blip per conversation, for the first word";
}

TEST_F(ConversationTextTest, HoveringATypedKeywordFadesItsTooltipInOverFiveFramesAndOutAgain) {
  SetKeywords({{"Syndicate", "A ring of smugglers"}});
  Talk("Meet the Syndicate");
  Frame(20);
  PointAt(kTextX + 100, kMessageY + 10);
  // The sixth level repeats 1.0 to show that the fade stops there instead of climbing on.
  const double rising[] = {0.2, 0.4, 0.6, 0.8, 1.0, 1.0};
  for (double level : rising) {
    FrameFresh();
    EXPECT_NEAR(KeywordCell(12, 0), level, 1e-9);
    const auto boxes = Drawn("draw_roundrect_color");
    ASSERT_GE(boxes.size(), 3u);
    // The tooltip is drawn at this frame's level (after the panel's two boxes).
    EXPECT_NEAR(boxes.back().alpha, level, 1e-9);
  }
  PointAt(5, 5);
  for (double level : {0.8, 0.6, 0.4, 0.2, 0.0}) {
    FrameFresh();
    EXPECT_NEAR(KeywordCell(12, 0), level, 1e-9);
  }
}

TEST_F(ConversationTextTest, TheHoverRectangleLiesBlackbarOffsetToTheRight) {
  SetKeywords({{"Syndicate", "A ring of smugglers"}});
  game.SetGlobal("Blackbar_Offset", 100);
  Talk("Meet the Syndicate");
  Frame(20);
  // The word spans x 362 to 452 on the screen, but with an offset of 100 the pointer must be
  // between 462 and 552. This point is at 372.
  PointAt(kTextX + 100, kMessageY + 10);  // on the drawn word, left of the shifted rectangle
  Frame();
  EXPECT_EQ(KeywordCell(12, 0), 0);
  // Left edge and bottom edge at once, at (462, 528): both borders belong to the rectangle.
  PointAt(kTextX + 90 + 100, kMessageY + 30);  // the shifted rectangle's corner counts
  Frame();
  EXPECT_NEAR(KeywordCell(12, 0), 0.2, 1e-9);
}

TEST_F(ConversationTextTest, TooltipBoxesArePushedInsideTheScreen) {
  const std::string wide(300, 'd');  // 3000 pixels: a tooltip 666.7 wide
  SetKeywords({{"Syndicate", wide}});
  Talk("Syndicate");
  Frame();
  // The word's centre is at 317, so a box of 666.7 plus 15 on either side would begin at about
  // -31. It is moved to 15, and its text starts 15 further in.
  EXPECT_NEAR(KeywordCell(6, 0), 15, 1e-9);
  EXPECT_NEAR(KeywordCell(10, 0), 30, 1e-9);
  game.Call("instance_destroy", {B(game.Instances("o_speech_parent")[0], "id")});
  Frame();
  Talk(std::string(140, 'x') + " Syndicate");
  Frame();
  // Here the word spans 1682 to 1772 and the box would end near 2075, so its right edge is held 15
  // inside the 1920 wide screen.
  EXPECT_NEAR(KeywordCell(7, 0), 1920 - 15, 1e-9);
  EXPECT_NEAR(KeywordCell(10, 0), KeywordCell(6, 0) + 15, 1e-9);
  EXPECT_EQ(KeywordCell(8, 0), kMessageY - 10);
}

TEST_F(ConversationTextTest, TheTooltipWrapsAtAQuarterAndAHalfOrAThirdAndAHalfOfItsWidth) {
  const std::string description(45, 'w');  // 450 pixels
  for (const double language : {0.0, 8.0}) {
    SetKeywords({{"Syndicate", description}});
    game.SetGlobal("language_index", language);
    CInstance* c = Talk("Syndicate");
    Frame(3);
    // The divisor is 4.5 for language 0, giving 450 / 4.5 = 100, and 3.5 for language 8, giving
    // about 128.6. The box adds 15 on each side.
    const double wrap = language == 8 ? 450 / 3.5 : 100;
    EXPECT_NEAR(KeywordCell(7, 0) - KeywordCell(6, 0), wrap + 30, 1e-9) << language;
    game.Call("instance_destroy", {B(c, "id")});
    Frame();
  }
}

TEST_F(ConversationTextTest, AMinusOneKeywordIsHighlightedAndGetsItsTooltip) {
  SetKeywords({{"-1", "Not a keyword"}});
  Talk("Take -1 off");
  // "-1" starts after five characters and spans 50 to 70 from the text's left, so the pointer
  // rests on it before it is typed.
  PointAt(kTextX + 55, kMessageY + 5);
  FrameFresh(12);
  const auto drawn = KeywordDraws("-1");
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].colour, kOrange);
  EXPECT_GT(KeywordCell(12, 0), 0);
  bool tooltip = false;
  for (const auto& d : Drawn("draw_text_ext_transformed")) tooltip |= std::string(d.arguments[2].text()) == "Not a keyword";
  EXPECT_TRUE(tooltip);
}

TEST_F(ConversationTextTest, InFrenchTheHintTextIsQueuedInEnglish) {
  game.SetGlobal("language_index", 1);
  // A translation is supplied, so the English text in the queue can't be put down to a missing
  // entry.
  SetLocalisation({{"(Tip: Hover over orange text to display additional information.)", "(Astuce)"}});
  CInstance* c = Talk("Hi");
  game.Set(c, "spawn_tooltip_message", 1);
  Frame(4);
  const auto tips = game.Instances("obj_dialogue_tooltip_demo");
  ASSERT_EQ(tips.size(), 1u);
  const auto queued = game.ListItems(game.Get(tips[0], "message_list"));
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(std::string(queued[0].text()), "(Tip: Hover over orange text to display additional information.)");
  EXPECT_EQ(Num(c, "_alreadyspawned"), 1);
}

// The hint box lays its own text out into the same cells of the keyword table when it opens; the
// message's keyword stays where it stands in the message, for its highlight and for hovering.
TEST_F(ConversationTextTest, TheHintBoxsLayoutDoesNotMoveTheMessagesKeyword) {
  SetKeywords({{"Syndicate", "A ring of smugglers"}});
  CInstance* c = Talk("Meet the Syndicate");
  game.Set(c, "spawn_tooltip_message", 1);
  // Eighteen frames type the message and the next one opens the hint box.
  Frame(19);
  ASSERT_EQ(game.Instances("obj_dialogue_tooltip_demo").size(), 1u);
  // What the hint box's layout leaves for a keyword its text lacks: under its last line.
  const double hint_x = 50 + 300, hint_y = 1080 - 302 - 266 + 220;
  const Value grid = game.Global("substring_grid");
  const double cells[] = {hint_x, hint_x + 90, hint_y, hint_y + 30, hint_x - 50, hint_x + 140,
                          hint_y - 10, hint_y - 70, hint_x - 35, hint_y - 60};
  // Overwrites the word's and tooltip's coordinates but leaves the hover fade in column 12 alone,
  // so the later checks of that column reflect the pointer only.
  for (int col = 2; col <= 11; ++col) game.Call("ds_grid_set", {grid, col, 0, cells[col - 2]});

  FrameFresh();
  const auto drawn = KeywordDraws("Syndicate");
  ASSERT_EQ(drawn.size(), 2u);
  for (const auto& d : drawn) {
    EXPECT_EQ(d.arguments[0].real(), kTextX + 90);
    EXPECT_EQ(d.arguments[1].real(), kMessageY);
  }
  // Inside the rectangle just written to the table. A hover test reading those cells would start
  // the fade here.
  PointAt(hint_x + 10, hint_y + 10);
  Frame();
  EXPECT_EQ(KeywordCell(12, 0), 0) << "nothing of the message lies there";
  PointAt(kTextX + 100, kMessageY + 10);
  FrameFresh();
  EXPECT_NEAR(KeywordCell(12, 0), 0.2, 1e-9) << "the word in the message is hovered";
  bool tooltip_above_word = false;
  for (const auto& d : Drawn("draw_text_ext_transformed")) {
    if (std::string(d.arguments[2].text()) == "A ring of smugglers") {
      tooltip_above_word = d.arguments[1].real() < kMessageY && d.arguments[0].real() > kTextX;
    }
  }
  EXPECT_TRUE(tooltip_above_word);
}

TEST_F(ConversationTextTest, TheHintBoxOpensOnceAfterTheFirstCompleteMessage) {
  CInstance* c = Talk("Hi");
  game.Set(c, "spawn_tooltip_message", 1);
  Frame(2);  // "Hi" typed
  EXPECT_TRUE(game.Instances("obj_dialogue_tooltip_demo").empty());
  // Typing "Hi" takes two frames; the box appears in the frame after the message is complete.
  Frame();
  const auto tips = game.Instances("obj_dialogue_tooltip_demo");
  ASSERT_EQ(tips.size(), 1u);
  EXPECT_EQ(Num(tips[0], "creator"), B(c, "id").real());
  EXPECT_EQ(Num(tips[0], "flag_active"), 1);
  const auto queued = game.ListItems(game.Get(tips[0], "message_list"));
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(std::string(queued[0].text()), "(Tip: Hover over orange text to display additional information.)");
  EXPECT_EQ(Num(c, "_alreadyspawned"), 1);
  // The answers wait for the hint box; once it has typed out they show and can be taken.
  game.Set(c, "done_writing_tooltip", 1);
  PressSpace();
  EXPECT_EQ(Text(c, "message"), "Next words");
  EXPECT_EQ(game.Call("instance_exists", {game.ObjectIndex("obj_dialogue_tooltip_demo")}).real(), 0)
      << "the advance closed it";
  // Asks for the hint again and allows time to type the ten characters of "Next words", so a
  // repeat would have had its chance to open.
  game.Set(c, "spawn_tooltip_message", 1);
  Frame(15);
  EXPECT_EQ(game.Call("instance_exists", {game.ObjectIndex("obj_dialogue_tooltip_demo")}).real(), 0)
      << "never a second time";
}

}  // namespace
}  // namespace xyl::test

// A conversation of the generated game answered with the mouse, through the window's pointer: the
// answer row under the pointer is selected, a click in the gap between two rows takes nothing, a
// click on a row takes that answer, and a click completes the line being written.
#include <gtest/gtest.h>

#include <string>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace conversation_answer_by_pointer_test {

class ConversationAnswerByPointer : public EveryGeneratedRoom {};

TEST_F(ConversationAnswerByPointer, TheRowUnderThePointerIsSelectedAndAClickTakesIt) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  const int index = game.Call("asset_get_index", {"rm_3_0_3"}).int32();
  ASSERT_GE(index, 0);
  ASSERT_NO_FATAL_FAILURE(Enter(index));
  CInstance* ziv = Player();
  ASSERT_NE(ziv, nullptr);
  const std::vector<CInstance*> talks = game.Instances("o_speech_collide");
  ASSERT_EQ(talks.size(), 1u);
  CInstance* talk = talks[0];
  ASSERT_EQ(std::string(game.Get(talk, "section").text()), "level3_1");
  ASSERT_TRUE(WalkIntoConversation(ziv, talk));
  for (int i = 0; i < 600 && Var(talk, "characters") < Var(talk, "message_length"); ++i) game.Step();
  ASSERT_GE(Var(talk, "characters"), Var(talk, "message_length"));
  const std::string first = game.Get(talk, "message").text();
  ASSERT_EQ(Var(talk, "dia_numanswers"), 2);

  // Down the lower half of the screen at its middle: the last place on the first row and the
  // first on the second.
  const double w = G("gui_width"), h = G("gui_height");
  double last_first = -1, first_second = -1;
  for (double y = h / 2; y < h && first_second < 0; y += 3) {
    PointAtGui(w / 2, y);
    if (Var(talk, "mouse_select") != 1) continue;
    if (Var(talk, "selected") == 0) last_first = y;
    if (Var(talk, "selected") == 1) first_second = y;
  }
  ASSERT_GE(last_first, 0) << "no place of the pointer selects the first answer";
  ASSERT_GT(first_second, last_first + 6) << "no gap between the rows";

  // In the gap: the second answer stays selected, yet a click takes nothing.
  PointAtGui(w / 2, (last_first + first_second) / 2);
  EXPECT_EQ(Var(talk, "mouse_select"), 0);
  EXPECT_EQ(Var(talk, "selected"), 1);
  Click();
  EXPECT_EQ(game.Get(talk, "message").text(), first);

  // On the second row, "[Say nothing.]", which leads to Curtis's third line.
  PointAtGui(w / 2, first_second);
  ASSERT_EQ(Var(talk, "mouse_select"), 1);
  Click();
  const std::string next = game.Get(talk, "message").text();
  EXPECT_EQ(next.rfind("*Sigh.* \"Fine, don't talk.", 0), 0u) << next;
  EXPECT_LT(Var(talk, "characters"), Var(talk, "message_length"))
      << "the click that answered does not also complete the new line";

  // A click anywhere while the line is written completes it; with the line complete, a click away
  // from the answers takes none.
  PointAtGui(w / 2, h / 4);
  Click();
  EXPECT_GE(Var(talk, "characters"), Var(talk, "message_length"));
  Click();
  EXPECT_EQ(game.Get(talk, "message").text(), next);
  Collect("rm_3_0_3");
  EXPECT_EQ(failures_, "");
}

}  // namespace conversation_answer_by_pointer_test
}  // namespace xyl::test

// Chapter 3's room entries on the real message box and conversations: the announcer's box counts
// the lines the gym's entry added, the bar's conversation opens two seconds after the first touch,
// and the flat's high kill count ends Malik's call with Dodor's monologue only after choice 2.
#include <gtest/gtest.h>

#include "game/dialogue/ConversationGame.h"

namespace xyl::test {
namespace {

class Chapter3ScenesTest : public ConversationTest {
 protected:
  // Runs room creation code entry `name` on `self`, as the room start does after its Create.
  void RunEntry(const char* name, CInstance* self) {
    const CompiledFunctionEntry* entry = CompiledCode_Find(name);
    ASSERT_NE(entry, nullptr) << name;
    entry->event(self, self);
  }
  void Touch(CInstance* speech, CInstance* player) {
    const CompiledFunctionEntry* entry = CompiledCode_Find(kSpeechCollision);
    ASSERT_NE(entry, nullptr);
    entry->event(speech, player);
  }
  void Talk(const char* section) {
    DialogueNodes n = Nodes();
    DialogueNodes{game}.SetDatabase(
        {{section,
          {{"Init", n.InitNode("Message1")}, {"Message1", n.MessageNode("Hi", {{"Ok", {}, {}, "Exit1"}})},
           {"Exit1", n.ExitNode(1)}}}});
  }
};

TEST_F(Chapter3ScenesTest, TheAnnouncersBoxCountsItsSixLinesOnItsFirstStep) {
  CInstance* box = game.Create("obj_dialogue", 100, 100);
  RunEntry("xyl_RoomCC_rm_3_0_2_3_Create", box);
  ASSERT_EQ(game.LastError(), "");
  game.RunEvent(box, EVENT_STEP, 0);
  EXPECT_EQ(Num(box, "messages_to_write"), 6);
  EXPECT_EQ(Num(box, "message_length"), 88);
  EXPECT_EQ(Text(box, "message").substr(0, 22), "\"Ladies and gentlemen,");
  EXPECT_EQ(Text(box, "portrait_name"), "Announcer");
  EXPECT_EQ(Num(box, "spawn_dim"), 0) << "the box's own default";
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(Chapter3ScenesTest, TouchingAndLeavingTheBarsAreaStillOpensLevel31TwoSecondsLater) {
  Talk("level3_1");
  CInstance* ziv = MakePlayer("obj_ziv");
  CInstance* area = game.Create("o_speech_collide", 300, 400);
  RunEntry("xyl_RoomCC_rm_3_0_3_10_Create", area);
  ASSERT_EQ(game.LastError(), "");
  EXPECT_EQ(Num(area, "activate_time"), 120);
  EXPECT_EQ(Text(area, "section"), "level3_1");
  Touch(area, ziv);  // once: Ziv walks straight out again
  for (int i = 0; i < 119; ++i) Step();
  EXPECT_EQ(Num(area, "flag_active"), 0);
  Step();
  EXPECT_EQ(Num(area, "flag_active"), 1);
  EXPECT_EQ(Text(area, "npc_name"), "Curtis");
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(Chapter3ScenesTest, InTheHighCaseOnlyChoiceTwoInSlotTwoShowsDodorsMonologue) {
  game.StandIn("room_get_name", [](const std::vector<Value>&) { return Value("rm_3_0"); });
  for (const double choice : {2.0, 1.0}) {
    SCOPED_TRACE(choice);
    const Value kills = game.Call("ds_list_create");
    game.Call("ds_list_add", {kills, 0, 5, 6});  // chapter 1: 5, chapter 2: 6
    game.SetGlobal("kills_list", kills);
    game.Call("ds_list_replace", {game.Global("choices_list"), 2, choice});
    MakePlayer();
    CInstance* speech = game.Create("o_speech_trigger", 300, 400);
    RunEntry("xyl_RoomCC_rm_3_0_10_Create", speech);
    ASSERT_EQ(game.LastError(), "");
    EXPECT_EQ(Text(speech, "section"), "level2_kill_high");
    game.Call("instance_destroy", {B(speech, "id")});
    const auto boxes = game.Instances("obj_dialogue");
    ASSERT_EQ(boxes.size(), choice == 2 ? 1u : 0u);
    if (!boxes.empty()) {
      CInstance* box = boxes.at(0);
      EXPECT_EQ(game.ListItems(game.Get(box, "message_list")).size(), 5u);
      EXPECT_EQ(Text(box, "portrait_name"), "Dodor");
      game.Call("instance_destroy", {B(box, "id")});
    }
    for (CInstance* p : game.Instances("obj_player_parent")) game.Call("instance_destroy", {B(p, "id")});
    Step();
  }
  EXPECT_EQ(game.LastError(), "");
}

// The monologue's list that the flat's entry gives the trigger is the trigger's until a box takes it:
// it goes with the trigger when no box follows, after the conversation or with the room's end.
TEST_F(Chapter3ScenesTest, TheMonologuesListGoesWithTheTriggerUnlessItsBoxTakesIt) {
  game.StandIn("room_get_name", [](const std::vector<Value>&) { return Value("rm_3_0"); });
  struct Case {
    double choice;
    bool destroyEvent;  // false: the room ends under it
    bool boxKeepsList;
  };
  for (const Case& c : {Case{2, true, true}, Case{1, true, false}, Case{2, false, false}}) {
    SCOPED_TRACE(testing::Message() << "choice " << c.choice << (c.destroyEvent ? "" : ", room end"));
    const Value kills = game.Call("ds_list_create");
    game.Call("ds_list_add", {kills, 0, 5, 6});
    game.SetGlobal("kills_list", kills);
    game.Call("ds_list_replace", {game.Global("choices_list"), 2, c.choice});
    MakePlayer();
    CInstance* speech = game.Create("o_speech_trigger", 300, 400);
    RunEntry("xyl_RoomCC_rm_3_0_10_Create", speech);
    ASSERT_EQ(game.LastError(), "");
    const Value lines = game.Get(speech, "message_list");
    ASSERT_EQ(game.ListItems(lines).size(), 5u);
    game.Call("instance_destroy", {B(speech, "id"), c.destroyEvent ? 1 : 0});
    EXPECT_EQ(game.Call("ds_exists", {lines, 2}).real(), c.boxKeepsList ? 1 : 0);
    for (CInstance* box : game.Instances("obj_dialogue")) game.Call("instance_destroy", {B(box, "id")});
    EXPECT_EQ(game.Call("ds_exists", {lines, 2}).real(), 0) << "the box's list goes with it";
    for (CInstance* p : game.Instances("obj_player_parent")) game.Call("instance_destroy", {B(p, "id")});
    game.Call("ds_list_destroy", {kills});
    Step();
  }
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace xyl::test

// Chapter 3's flat in the generated game: the phone that the conversation after chapter 2 waits
// behind. When the kills call Malik, answering shows Dodor's own two lines first and their box,
// once closed, opens the call; otherwise the phone opens the waiting conversation at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace flat_phone_call_generated_test {

class FlatPhoneCall : public EveryGeneratedRoom {
 protected:
  // The flat after chapters with these kill counts, its entries run on them.
  void EnterFlat(double chapter1Kills, double chapter2Kills) {
    const int flat = game.Call("asset_get_index", {"rm_3_0"}).int32();
    ASSERT_NO_FATAL_FAILURE(Enter(flat));
    const Value kills = game.Global("kills_list");
    game.Call("ds_list_set", {kills, 1, chapter1Kills});
    game.Call("ds_list_set", {kills, 2, chapter2Kills});
    game.Call("room_restart");
    game.Step(3);
    ASSERT_EQ(CurrentRoomIndex, flat);
  }
  // Dodor at the phone, pressing the interact key until it is gone.
  void AnswerPhone() {
    const std::vector<CInstance*> phones = game.Instances("obj_phone");
    ASSERT_EQ(phones.size(), 1u);
    CInstance* player = Player();
    ASSERT_NE(player, nullptr);
    player->SetPosition(phones[0]->x, phones[0]->y);
    for (int i = 0; i < 10 && !game.Instances("obj_phone").empty(); ++i) Tap(32);
    ASSERT_TRUE(game.Instances("obj_phone").empty()) << "the phone was not answered";
  }
  // The message box that hands the call on when it closes (null: none).
  CInstance* CallBox() {
    for (CInstance* box : game.Instances("obj_dialogue")) {
      const Value trigger = game.Get(box, "dialogue_trigger");
      if (trigger.is_string() && std::string(trigger.text()) == "level2_kill_high") return box;
    }
    return nullptr;
  }
  CInstance* Conversation() {
    const std::vector<CInstance*> triggers = game.Instances("o_speech_trigger");
    return triggers.size() == 1 ? triggers[0] : nullptr;
  }
};

TEST_F(FlatPhoneCall, MaliksCallShowsDodorsLinesFirstAndOtherCallsStartAtOnce) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  struct Case {
    double chapter1, chapter2;
    const char* section;
    bool linesFirst;
  };
  for (const Case& c : {Case{0, 0, "level2_kill_low", false}, Case{4, 6, "level2_kill_med", false},
                        Case{5, 7, "level2_kill_high", true}}) {
    SCOPED_TRACE(c.section);
    ASSERT_NO_FATAL_FAILURE(EnterFlat(c.chapter1, c.chapter2));
    ASSERT_NO_FATAL_FAILURE(AnswerPhone());
    CInstance* conversation = Conversation();
    ASSERT_NE(conversation, nullptr);
    CInstance* box = CallBox();
    if (!c.linesFirst) {
      EXPECT_EQ(box, nullptr);
      EXPECT_EQ(game.Get(conversation, "flag_active").real(), 1) << "the conversation waits";
      EXPECT_EQ(std::string(game.Get(conversation, "section").text()), c.section);
      Collect(c.section);
      continue;
    }
    ASSERT_NE(box, nullptr) << "answering showed none of Dodor's lines";
    EXPECT_EQ(game.Get(conversation, "flag_active").real(), 0) << "the call opened before Dodor's lines";
    const Value lines = game.Get(box, "message_list");
    ASSERT_EQ(game.Call("ds_list_size", {lines}).real(), 2);
    EXPECT_EQ(std::string(game.Call("ds_list_find_value", {lines, 0}).text()).rfind("\"Zudez is not answering", 0), 0u);
    EXPECT_EQ(std::string(game.Get(box, "message").text()).rfind("\"Zudez is not answering", 0), 0u);
    EXPECT_EQ(std::string(game.Get(box, "portrait_name").text()), "Dodor");
    EXPECT_EQ(game.Get(box, "portrait_sprite").real(), 885);
    game.Call("instance_destroy", {box->id});
    game.Step();
    EXPECT_FALSE(static_cast<bool>(game.Call("ds_exists", {lines, kDsTypeList}))) << "the lines outlived their box";
    EXPECT_EQ(game.Get(conversation, "flag_active").real(), 1) << "closing Dodor's lines did not open the call";
    EXPECT_EQ(std::string(game.Get(conversation, "section").text()), "level2_kill_high");
    EXPECT_EQ(std::string(game.Get(conversation, "npc_name").text()), "Malik");
    Collect(c.section);
  }
  EXPECT_EQ(failures_, "");
}

}  // namespace flat_phone_call_generated_test
}  // namespace xyl::test

// Every shipped conversation played through the conversation object in another language: each
// message, answer and speaker name shows in that language, the answers' triggers run on the way,
// and the conversation reaches its end and gives the player back.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/dialogue/ConversationGame.h"
#include "game/dialogue/DialogueDatabase.h"
#include "game/dialogue/DialogueRows.h"
#include "runner/Object/CInstance.h"
#include "game/framework/GameCode.h"
#include "testkit/SaveQueueScripts.h"

namespace xyl {

KW_FUNCTIONS(ds_exists);

KW_SCRIPT(shipped_dialogue_load) {
  dialogue_map_decode(dialogue_database_text());
  return 0;
}

namespace test {
namespace shipped_conversations_played_test {

constexpr const char* kFrench = "FR ";

class ShippedConversationsPlayedTest : public ConversationTest {
 protected:
  void SetUp() override {
    game.AddScript("shipped_dialogue_load");
    // What a choice record needs: the saved game and the achievement services.
    game.StandIn("steam_set_achievement", [](const std::vector<Value>&) { return Value(1); });
    game.StandIn("gog_set_achievement", [](const std::vector<Value>&) { return Value(-1); });
    AddSaveQueueScripts(game);
    game.AddGlobalScript("xyl_GlobalScript_2");
    ConversationTest::SetUp();
    game.SetOsType(0);
    game.SetGlobal("UserId", -1);
    game.SetGlobal("achievements", game.Call("ds_map_create"));
    game.SetGlobal("Gui_Scale_W", 1);
    game.SetGlobal("Gui_Scale_H", 1);
    game.RunScript("shipped_dialogue_load");
    // Column 1 holds every text of the database and every speaker's name with a French mark.
    std::vector<std::vector<std::string>> rows;
    std::set<std::string> seen;
    const auto add = [&](const std::string& text) {
      if (seen.insert(text).second) rows.push_back({text, kFrench + text});
    };
    for (const DialogueSectionRow& s : DialogueDatabaseSections()) {
      for (const DialogueMessageRow& m : s.messages) {
        add(m.text);
        for (const DialogueAnswerRow& a : m.answers) {
          if (a.text != nullptr) add(a.text);
        }
      }
    }
    for (const char* name : {"Zudez", "Dodor", "Ziv", "Vudodu", "Vaz"}) add(name);
    SetLocalisation(rows);
    game.SetGlobal("language_index", 1);
  }
  static bool French(const std::string& text) { return text.rfind(kFrench, 0) == 0; }
};

TEST_F(ShippedConversationsPlayedTest, EachEndsInTheLanguageChosenAndGivesThePlayerBack) {
  for (const DialogueSectionRow& s : DialogueDatabaseSections()) {
    if (s.first == nullptr) continue;  // no message node to open at
    SCOPED_TRACE(s.key);
    CInstance* player = MakePlayer();
    // A "kill" answer shoots at the speaker's hitbox; the player stands in for the speaker.
    SetB(player, "hitbox", static_cast<double>(player->id));
    CInstance* c = game.Create("o_speech_trigger", 300, 400);
    game.Set(c, "section", s.key);
    game.Set(c, "flag_active", 1);
    int advances = 0;
    // Answers taken in turn: the first at the first node, the second at the next, and so on.
    for (int frame = 0; frame < 3000 && !game.Instances("o_speech_parent").empty(); ++frame) {
      if (!(Num(c, "slide_in") == 1 && Num(c, "characters") >= Num(c, "message_length") &&
            Num(c, "dia_numanswers") > 0)) {
        Frame();
        continue;
      }
      EXPECT_TRUE(French(Text(c, "message"))) << Text(c, "message");
      EXPECT_TRUE(French(Text(c, "npc_name"))) << Text(c, "npc_name");
      EXPECT_TRUE(French(Text(c, "player_name"))) << Text(c, "player_name");
      const int answers = static_cast<int>(Num(c, "dia_numanswers"));
      for (int a = 0; a < answers; ++a) {
        const Value answer = game.Get(c, "dia_answer").at(a);
        EXPECT_TRUE(French(answer.text())) << answer.text();
      }
      for (int k = 0; k < advances % answers; ++k) Tap(vk_down);
      ASSERT_EQ(Num(c, "selected"), advances % answers);
      PressSpace();
      ++advances;
    }
    EXPECT_TRUE(game.Instances("o_speech_parent").empty()) << "still open after " << advances << " answers";
    EXPECT_GT(advances, 0);
    EXPECT_EQ(game.Global("pause").real(), 0);
    EXPECT_EQ(Num(player, "state"), 0);
    EXPECT_EQ(game.LastError(), "");
    for (CInstance* left : game.Instances("o_speech_parent")) {
      game.Call("instance_destroy", {static_cast<double>(left->id)});
    }
    game.Call("instance_destroy", {static_cast<double>(player->id)});
    game.Step();
  }
}

}  // namespace shipped_conversations_played_test
}  // namespace test
}  // namespace xyl

// Answer triggers as a table of trigger text to effects: choice records and their saves, the
// character pick, the kill, the leave, the focus changes and the two scripted events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/dialogue/DialogueGame.h"
#include "runner/Object/CInstance.h"
#include "game/framework/GameCode.h"
#include "testkit/SaveQueueScripts.h"

namespace xyl {

// Fires trigger texts at a conversation and checks what dialog_trigger changes in the choice list,
// the save data, the globals and the instances. SetUp registers objects and replacement functions,
// loads and starts the game, then creates the list and the conversation that the tests share.
// Trigger runs the script with that conversation as self, and the tests read the effects back
// through the small helpers or game.Get. Where the order of effects matters, a replacement
// function samples the state in the middle of the script.
KW_INSTANCE_VARS(message_list);
KW_FUNCTIONS(ds_list_create);

// Stands in for the datapad's own set-up: its message list.
KW_EVENT(obj_dialogue_test_datapad_base, Create_0) { message_list = ds_list_create(); }

namespace test {
namespace {

// The starting values differ from what most triggers write, so an effect can be told from no
// effect: pause is 1, cinematic_dialogue is 0 and the list holds zeros. The helpers use list and
// speech, which are valid only once SetUp has run to its end.
class DialogTriggerTest : public DialogueGameTest {
 protected:
  void SetUp() override {
    // Each entry joins the achievement's name with slot 16 as it is at the moment of the call.
    // "slot16=9" after a trigger that records 1 therefore proves that the unlock came before the
    // write. The list is read when the function is called, so it may be created further down.
    game.StandIn("steam_set_achievement", [this](const std::vector<Value>& a) {
      // What the list holds when the achievement is unlocked.
      // A list shorter than 17 has no slot 16 yet: reading it gives undefined.
      const Value slot = game.Call("ds_list_find_value", {list, 16});
      unlocked.push_back(std::string(a[0].text()) + " slot16=" +
                         (slot.is_undefined() ? std::string("none") : std::to_string(slot.int32())));
      return Value(1);
    });
    game.StandIn("gog_set_achievement", [](const std::vector<Value>&) { return Value(-1); });
    AddSaveQueueScripts(game);
    game.AddGlobalScript("xyl_GlobalScript_2");
    for (const char* o : {"obj_player_parent", "o_speech_parent", "obj_clark", "obj_dialogue_test_hitbox",
                          "obj_dialogue_test_datapad_base"}) {
      game.AddObject({o});
    }
    // The figures and phones as stand-ins of their names: their own handlers are not what is tested.
    for (const char* o : {"obj_dodor_doodad", "obj_ziv_doodad", "obj_spider_doodad", "obj_vaz_doodad",
                          "obj_phone_static", "obj_phone"}) {
      game.AddObject({o, "", false, false});
    }
    // obj_ziv descends from obj_player_parent through this object, so code that looks for any
    // player finds an obj_ziv instance.
    game.AddObject({"obj_test_player_stand_in", "obj_player_parent"});  // the player parent's events do not run
    game.AddObject({"obj_ziv", "obj_test_player_stand_in", false, false});
    game.AddObject({"o_speech_trigger", "o_speech_parent"});
    game.AddObject({"obj_datapad", "obj_dialogue_test_datapad_base", false, false});
    // Objects, scripts and replacement functions are all registered before this point. A failed
    // load is fatal here, and GoogleTest then skips the test body, which would otherwise use a
    // null speech.
    ASSERT_TRUE(game.Load());
    game.Start();
    game.SetOsType(0);
    game.SetGlobal("UserId", -1);
    game.SetGlobal("achievements", game.Call("ds_map_create"));
    game.SetGlobal("pause", 1);
    // 54 is the number that "char_pick=dodor" also sets, so a test of that pick has to move to
    // another character first.
    game.SetGlobal("character", 54);
    // What the conversation's Create reads: the display manager's fonts and GUI width.
    game.SetGlobal("fnt_24", 24);
    game.SetGlobal("fnt_18", 18);
    game.SetGlobal("gui_width", 1920);
    list = game.Call("ds_list_create");
    // Eighteen entries give slots 0 to 17, so recording in slot 16 does not change the size. The
    // test for a growing list shortens it first.
    for (int i = 0; i < 18; ++i) game.Call("ds_list_add", {list, 0});
    game.SetGlobal("choices_list", list);
    speech = game.Create("o_speech_parent");
    game.Set(speech, "object_follow", game.ObjectIndex("obj_player_parent"));
    game.Set(speech, "cinematic_dialogue", 0);
    game.Set(speech, "portrait_sprite_npc", 1);
    game.Set(speech, "npc_name", "Nobody");
  }
  void Trigger(const char* text) { game.RunScript("dialog_trigger", {text}, speech); }
  int Entry(int slot) { return game.Call("ds_list_find_value", {list, slot}).int32(); }
  int Size() { return game.Call("ds_list_size", {list}).int32(); }
  // Undefined until a trigger has stored the list, which is how the tests recognise that nothing
  // was saved.
  Value Saved() { return game.MapGet(game.Global("Game_Save_Map"), "choices_list"); }
  // Counts the buffers queued for saving. Tests compare the count before and after a trigger
  // instead of expecting a fixed number.
  size_t Saves() { return game.ListItems(game.Global("Buffer_Async_Pointers")).size(); }

  Value list;
  CInstance* speech = nullptr;
  std::vector<std::string> unlocked;
  // Starts at -1 so that a kill that never reached the sampling function differs from one that ran
  // while cinematic_dialogue was 0.
  double leave_at_kill = -1;
};

TEST_F(DialogTriggerTest, ChoiceRecordsSetTheirSlotAndSaveAtOnce) {
  struct Case {
    const char* trigger;
    int slot;
    int value;
    bool achievement;
  } cases[] = {
      {"@c 2=0", 2, 0, false},
      {"@c 3=1", 3, 1, false},
      {"@c16=0", 16, 0, true},
      {"@c16=1", 16, 1, true},
      {"@c16=3", 16, 3, true},
      {"leave @c16=2", 16, 2, false},  // after other characters: recorded, no achievement
  };
  for (const Case& c : cases) {
    // No case records 9, so even a recorded 0 shows as a change, and the unlock text can show the
    // old value.
    game.Call("ds_list_set", {list, c.slot, 9});
    unlocked.clear();
    const size_t saves = Saves();
    Trigger(c.trigger);
    EXPECT_EQ(Entry(c.slot), c.value) << c.trigger;
    EXPECT_EQ(Size(), 18) << c.trigger;
    ASSERT_TRUE(Saved().is_string()) << c.trigger;
    // The saved text must equal the list as it stands after the trigger. A save made before the
    // slot was set would still contain the 9 and fail.
    EXPECT_STREQ(Saved().text(), game.Call("ds_list_write", {list}).text()) << c.trigger;
    EXPECT_GT(Saves(), saves) << c.trigger;
    if (!c.achievement) {
      EXPECT_TRUE(unlocked.empty()) << c.trigger;
    } else {
      // Unlocked before the slot was set.
      ASSERT_EQ(unlocked.size(), 1u) << c.trigger;
      EXPECT_NE(unlocked[0].find(" slot16=9"), std::string::npos) << unlocked[0];
    }
  }
}

TEST_F(DialogTriggerTest, SlotSixteenUnlocksItsAchievementByName) {
  struct Case {
    const char* trigger;
    const char* id;
  } cases[] = {{"@c16=0", "no_good_to_me_dead"},
               {"@c16=1", "better_off_dead"},
               {"@c16=2", "undeniable_logic"},
               {"@c16=3", "amusing_convictions"}};
  for (const Case& c : cases) {
    // A new map for each case makes the size of 1 meaningful: exactly one achievement was entered,
    // and the next line checks that it is the right one.
    game.SetGlobal("achievements", game.Call("ds_map_create"));
    Trigger(c.trigger);
    EXPECT_EQ(game.MapSize(game.Global("achievements")), 1) << c.trigger;
    EXPECT_EQ(game.MapGet(game.Global("achievements"), c.id).real(), 1) << c.trigger;
  }
}

TEST_F(DialogTriggerTest, ASlotBeyondTheListGrowsIt) {
  // The list is emptied and refilled in place, so the choices_list global still refers to it. With
  // five entries slot 16 does not exist, and writing it must stretch the list to 17 entries, 0 to
  // 16.
  game.Call("ds_list_clear", {list});
  for (int i = 0; i < 5; ++i) game.Call("ds_list_add", {list, 0});
  Trigger("@c16=1");
  EXPECT_EQ(game.LastError(), "");
  EXPECT_EQ(unlocked, (std::vector<std::string>{"NEW_ACHIEVEMENT_1_11 slot16=none"}));
  EXPECT_EQ(Size(), 17);
  EXPECT_EQ(Entry(16), 1);
}

TEST_F(DialogTriggerTest, AChoiceRecordThatIsNotNumbersRecordsNothing) {
  // The texts fail in different places: a slot that is no number, a value that is no number,
  // nothing after the mark, and a slot with no value.
  for (const char* trigger : {"@cxx=1", "@c 2=x", "@c", "@c1"}) {
    const size_t saves = Saves();
    game.console().Clear();
    Trigger(trigger);
    // The slots already hold 0, so a bad text recorded as 0 would leave the list looking the same.
    // The save count and the missing save entry reveal that case.
    EXPECT_EQ(Saves(), saves) << trigger;
    EXPECT_TRUE(Saved().is_undefined()) << trigger;
    EXPECT_EQ(game.LastError(), "") << trigger;
    EXPECT_NE(game.console().Main().find(std::string("Dialogue trigger \"") + trigger +
                                         "\": not a choice record, nothing recorded"),
              std::string::npos)
        << game.console().Main();
  }
  for (int i = 0; i < 18; ++i) EXPECT_EQ(Entry(i), 0);
}

TEST_F(DialogTriggerTest, TextsWithoutATriggerWordDoNothing) {
  for (const char* trigger : {"", "end call"}) {
    Trigger(trigger);
    EXPECT_EQ(game.Global("pause").real(), 1);
    EXPECT_EQ(game.Global("character").real(), 54);
    EXPECT_EQ(game.Get(speech, "portrait_sprite_npc").real(), 1);
    EXPECT_TRUE(Saved().is_undefined());
    EXPECT_EQ(game.LastError(), "");
  }
}

TEST_F(DialogTriggerTest, PickingZivThenFocusingOnHer) {
  // Only the doodad exists here, so the focus has to fall back to it, as no obj_ziv instance is
  // present.
  game.Create("obj_ziv_doodad");
  Trigger("char_pick=ziv");
  Trigger("focus_ziv");
  EXPECT_EQ(game.Global("character").real(), 55);
  EXPECT_EQ(game.Get(speech, "portrait_sprite_npc").real(), 887);
  EXPECT_STREQ(game.Get(speech, "npc_name").text(), "Ziv");
  EXPECT_EQ(game.Get(speech, "object_follow").real(), game.ObjectIndex("obj_ziv_doodad"));
  // The order makes each pick a real change: the character goes from 55 to 54, then 56, then back
  // to 55.
  for (const auto& [trigger, character] : std::vector<std::pair<const char*, int>>{
           {"char_pick=dodor", 54}, {"char_pick=spider", 56}, {"char_pick=ziv", 55}}) {
    Trigger(trigger);
    EXPECT_EQ(game.Global("character").real(), character) << trigger;
  }
}

TEST_F(DialogTriggerTest, FocusTriggersChangeEveryConversation) {
  // o_speech_trigger is a child of o_speech_parent, so this is a second conversation that must
  // change along with the one running the script.
  CInstance* other = game.Create("o_speech_trigger");
  struct Case {
    const char* trigger;
    int portrait;
    const char* follow;
    const char* name;
  } cases[] = {{"focus_dodor", 885, "obj_dodor_doodad", "Dodor"},
               {"focus_spider", 886, "obj_spider_doodad", "Vudodu"},
               {"focus_vaz", 892, "obj_vaz_doodad", "Vaz"}};
  // None of the followed figures has been created. Unlike focus_ziv, these triggers set
  // object_follow whether or not an instance exists.
  for (const Case& c : cases) {
    Trigger(c.trigger);
    for (CInstance* conversation : {speech, other}) {
      EXPECT_EQ(game.Get(conversation, "portrait_sprite_npc").real(), c.portrait) << c.trigger;
      EXPECT_EQ(game.Get(conversation, "object_follow").real(), game.ObjectIndex(c.follow)) << c.trigger;
      EXPECT_STREQ(game.Get(conversation, "npc_name").text(), c.name) << c.trigger;
    }
  }
}

TEST_F(DialogTriggerTest, FocusOnZivPrefersHerCharacterOverHerDoodad) {
  const int before = game.Get(speech, "object_follow").int32();
  Trigger("focus_ziv");  // neither exists: unchanged
  EXPECT_EQ(game.Get(speech, "object_follow").real(), before);
  game.Create("obj_ziv_doodad");
  // With both present, the result must be obj_ziv; the doodad is created first, so creation order
  // does not favour the character.
  game.Create("obj_ziv");
  Trigger("focus_ziv");
  EXPECT_EQ(game.Get(speech, "object_follow").real(), game.ObjectIndex("obj_ziv"));
}

TEST_F(DialogTriggerTest, KillWithoutAPlayerChangesNothing) {
  // A speaker with a hitbox to aim at: only the missing player keeps the shot from happening.
  CInstance* box = game.Create("obj_dialogue_test_hitbox", 300, 200);
  CInstance* clark = game.Create("obj_clark");
  game.Set(clark, "hitbox", box->id);
  game.Set(speech, "object_follow", game.ObjectIndex("obj_clark"));
  Trigger("kill");
  EXPECT_EQ(game.Global("pause").real(), 1);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(DialogTriggerTest, KillShootsTheSpeakersHitboxThenLeaveLetsThePlayerWalk) {
  // Called while the kill works out its aim, which makes it a place to sample cinematic_dialogue.
  // It returns an area from 0, 0 to 1920, 1080, and together with the scales of 1 the target comes
  // out as the hitbox's own 300, 200.
  game.StandIn("application_get_position", [this](const std::vector<Value>&) {
    // The kill runs before the leave.
    leave_at_kill = game.Get(speech, "cinematic_dialogue").real();
    Value pos;
    pos.set_at(0, 0);
    pos.set_at(1, 0);
    pos.set_at(2, 1920);
    pos.set_at(3, 1080);
    return pos;
  });
  game.SetGlobal("Gui_Scale_W", 1);
  game.SetGlobal("Gui_Scale_H", 1);
  CInstance* player = game.Create("obj_ziv");
  CInstance* box = game.Create("obj_dialogue_test_hitbox", 300, 200);
  CInstance* clark = game.Create("obj_clark");
  game.Set(clark, "hitbox", box->id);
  game.Set(speech, "object_follow", game.ObjectIndex("obj_clark"));
  // The text names leave first, yet the kill must run first. The sample of 0 and the final 1
  // together prove that order.
  Trigger("leave kill");
  EXPECT_EQ(leave_at_kill, 0);
  EXPECT_EQ(game.Get(speech, "cinematic_dialogue").real(), 1);
  EXPECT_EQ(game.Get(player, "dialogue_kill_shoot").real(), 1);
  EXPECT_EQ(game.Get(player, "dialogue_shoot_target_x").real(), 300);
  EXPECT_EQ(game.Get(player, "dialogue_shoot_target_y").real(), 200);
  EXPECT_EQ(game.Get(player, "state").real(), 5);
  EXPECT_EQ(game.Get(player, "has_melee").real(), 0);
  EXPECT_EQ(game.Get(player, "has_shot").real(), 1);
  EXPECT_EQ(game.Get(player, "dialogue_kill").real(), 1);
  EXPECT_EQ(game.Global("pause").real(), 0);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(DialogTriggerTest, KillAimedAtNoHitboxDoesNothing) {
  CInstance* player = game.Create("obj_ziv");
  // A kill that goes through sets state to 5, so 0 shows that the player was left alone.
  game.Set(player, "state", 0);
  CInstance* clark = game.Create("obj_clark");
  game.Set(clark, "hitbox", -4);  // its hitbox is gone
  game.Create("obj_vaz_doodad");  // a figure, which has no hitbox at all
  // Three ways to lack a hitbox: a variable holding -4, an object with no instance, and an
  // instance that never had the variable. Each must end in the console line, without a script
  // error.
  for (const char* follow : {"obj_clark", "obj_dodor_doodad", "obj_vaz_doodad"}) {  // nothing of Dodor's exists
    game.Set(speech, "object_follow", game.ObjectIndex(follow));
    game.console().Clear();
    Trigger("kill");
    EXPECT_EQ(game.Get(player, "state").real(), 0) << follow;
    EXPECT_EQ(game.Global("pause").real(), 1) << follow;
    EXPECT_EQ(game.LastError(), "") << follow;
    EXPECT_NE(game.console().Main().find("Dialogue trigger \"kill\": the speaker has no hitbox, nothing happens"),
              std::string::npos);
  }
}

TEST_F(DialogTriggerTest, LeaveAndMalikNeedAPlayer) {
  Trigger("leave");
  EXPECT_EQ(game.Get(speech, "cinematic_dialogue").real(), 0);
  CInstance* player = game.Create("obj_ziv");
  // The flag is stored on the player, not on the conversation. Joining comes first, so that the 0
  // after "ignore malik" is a change from 1.
  Trigger("join malik");
  EXPECT_EQ(game.Get(player, "join_malik").real(), 1);
  Trigger("ignore malik");
  EXPECT_EQ(game.Get(player, "join_malik").real(), 0);
  Trigger("leave");
  EXPECT_EQ(game.Get(speech, "cinematic_dialogue").real(), 1);
}

TEST_F(DialogTriggerTest, ThePhoneRingsOnlyWhereAStaticPhoneIs) {
  Trigger("phone_ring");
  EXPECT_TRUE(game.Instances("o_speech_trigger").empty());
  // Two static phones at different places show which one is used: the ringing phone takes the
  // position of the first, 40, 50, and both static ones are gone afterwards.
  game.Create("obj_phone_static", 40, 50);
  game.Create("obj_phone_static", 90, 90);
  Trigger("phone_ring");
  ASSERT_EQ(game.Instances("o_speech_trigger").size(), 1u);
  CInstance* call = game.Instances("o_speech_trigger")[0];
  // The conversation keeps the id of the call it started in its own speech variable.
  EXPECT_EQ(game.Get(speech, "speech").real(), call->id);
  EXPECT_EQ(call->x, 100);
  EXPECT_STREQ(game.Get(call, "section").text(), "level12_start_4");
  EXPECT_EQ(game.Get(call, "portrait_sprite_npc").real(), 892);
  EXPECT_EQ(game.Get(call, "portrait_sprite_player").real(), 887);
  EXPECT_STREQ(game.Get(call, "npc_name").text(), "Vaz");
  EXPECT_STREQ(game.Get(call, "player_name").text(), "Ziv");
  EXPECT_EQ(game.Get(call, "spawn_dim").real(), 1);
  for (const char* flag : {"spawn_tooltip_message", "restart_game", "dim_music_flag", "dim_sound_flag",
                           "dim_ambience_flag"}) {
    EXPECT_EQ(game.Get(call, flag).real(), 0) << flag;
  }
  ASSERT_EQ(game.Instances("obj_phone").size(), 1u);
  EXPECT_EQ(game.Instances("obj_phone")[0]->x, 40);
  EXPECT_EQ(game.Instances("obj_phone")[0]->y, 50);
  EXPECT_TRUE(game.Instances("obj_phone_static").empty());
}

TEST_F(DialogTriggerTest, TheDatapadNeedsClark) {
  Trigger("datapad");
  EXPECT_TRUE(game.Instances("obj_datapad").empty());
  // Clark only has to exist. The datapad appears at a fixed 1176, 947, while he is created without
  // a position.
  game.Create("obj_clark");
  Trigger("datapad");
  ASSERT_EQ(game.Instances("obj_datapad").size(), 1u);
  CInstance* d = game.Instances("obj_datapad")[0];
  EXPECT_EQ(d->x, 1176);
  EXPECT_EQ(d->y, 947);
  EXPECT_EQ(game.Get(d, "cinematic_flag").real(), 1);
  const std::vector<Value> lines = game.ListItems(game.Get(d, "message_list"));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_STREQ(lines[0].text(),
               "\"Hmm... I'll have to trace Zovivod's signal through the Underweb if I want to find out who he is.\"");
  EXPECT_STREQ(lines[1].text(), "\"Only problem is I have no idea how to do that. Maybe I'll give Vaz a call...\"");
  // The first message must be in message_item as well as in message_list, since adding it to the
  // list alone would leave this entry unset.
  EXPECT_STREQ(game.Get(d, "message_item").at(0).text(), lines[0].text());
}

}  // namespace
}  // namespace test
}  // namespace xyl

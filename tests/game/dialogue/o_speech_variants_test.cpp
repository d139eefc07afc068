// The two conversation variants: the one the player walks into (contact holds the character, one
// delay opens it, its end gives control back or fades) and the one other objects open, which ends
// with a follow-up message box, a fade or the return of control.
#include <gtest/gtest.h>

#include "game/dialogue/ConversationGame.h"

namespace xyl::test {
namespace {

// Tests two conversation variants by causing their contact and their ending directly. Touch calls
// the registered collision event with the conversation first and the character second, so the two
// need not overlap in the room. End destroys the conversation, which runs its closing code whether
// or not it was ever opened. SpeechTriggerTest builds on the same helpers and adds the lines and
// portrait for a follow-up box. Loops over cases destroy what they made, because boxes, dims and
// characters are looked up over the whole room.
class SpeechCollideTest : public ConversationTest {
 protected:
  void Touch(CInstance* speech, CInstance* player) {
    const CompiledFunctionEntry* entry = CompiledCode_Find(kSpeechCollision);
    // In a helper, a failing ASSERT leaves the helper and not the test, so the calling test would
    // go on without the contact.
    ASSERT_NE(entry, nullptr);
    entry->event(speech, player);
  }
  CInstance* Collide() {
    DialogueNodes n = Nodes();
    SetTalk({{"Init", n.InitNode("Message1")}, {"Message1", n.MessageNode("Hi", {{"Ok", {}, {}, "Exit1"}})},
             {"Exit1", n.ExitNode(1)}});
    return MakeConversation(false, "o_speech_collide");
  }
  void End(CInstance* c) { game.Call("instance_destroy", {B(c, "id")}); }
};

TEST_F(SpeechCollideTest, CreateAddsItsOwnDefaultsAfterTheParents) {
  CInstance* c = Collide();
  EXPECT_EQ(Num(c, "activate_time"), 60);
  EXPECT_EQ(Num(c, "cinematic_dialogue"), 0);
  EXPECT_EQ(Num(c, "alarm_time"), 1);
  // This default comes from the parent, so it shows that the parent's Create ran as well.
  EXPECT_EQ(Text(c, "npc_name"), "Zudez");
}

TEST_F(SpeechCollideTest, RepeatedContactArmsTheDelayOnceFromTheFirstStep) {
  CInstance* p = MakePlayer();
  CInstance* c = Collide();
  // The first contact sets the delay to 3, and the steps count it to 2, 1 and 0, so flag_active
  // turns 1 in the third step. Contact is repeated before every step: if each one armed the delay
  // again, the count would never get below 2.
  game.Set(c, "activate_time", 3);
  game.Set(c, "q_draw", 1);
  game.Set(c, "health_draw", 1);
  std::vector<double> open;
  for (int step = 0; step < 5; ++step) {
    Touch(c, p);
    if (step == 0) {
      EXPECT_EQ(Num(p, "state"), 13) << "held before the conversation opens";
      EXPECT_EQ(game.Global("pause").real(), 1);
      EXPECT_EQ(B(p, "hspeed").real(), 0);
      EXPECT_EQ(B(p, "sprite_index").real(), 1070) << "running right -> idle right";
      EXPECT_EQ(Num(p, "q_draw"), 1);
      EXPECT_EQ(Num(p, "health_draw"), 1);
    }
    Step();
    open.push_back(Num(c, "flag_active"));
  }
  EXPECT_EQ(open, (std::vector<double>{0, 0, 1, 1, 1}));
  // Once the conversation is open, contact puts a visible character into state 8 instead of the 13
  // used before the opening.
  Touch(c, p);
  EXPECT_EQ(Num(p, "state"), 8);
  SetB(p, "visible", 0);
  Touch(c, p);
  EXPECT_EQ(Num(p, "state"), 13) << "an invisible character stands";
}

TEST_F(SpeechCollideTest, AKillingCharacterIsNotHeldButStillArmsTheDelayAndTakesTheHud) {
  CInstance* p = MakePlayer();
  // This flag exempts the character from the hold, so its state, its speed of 3 and the pause stay
  // as they were. The HUD copy and the arming of the delay do not depend on it.
  game.Set(p, "dialogue_kill", 1);
  CInstance* c = Collide();
  game.Set(c, "gun_draw", 1);
  game.Set(c, "activate_time", 1);
  Touch(c, p);
  EXPECT_EQ(Num(p, "state"), 0);
  EXPECT_EQ(game.Global("pause").real(), 0);
  EXPECT_EQ(B(p, "hspeed").real(), 3);
  EXPECT_EQ(Num(p, "gun_draw"), 1);
  EXPECT_EQ(Num(c, "alarm_1_flag"), 1);
}

TEST_F(SpeechCollideTest, IdleSpritesFollowTheFacingAndSpriteEightyFacesDown) {
  struct Case {
    double sprite, idle;
  };
  // Lists from 1000 in steps of 10: walk, run, cinema walk, base shoot, run shoot, base melee,
  // walk melee, idle (1070).
  const Case cases[] = {{1002, 1072}, {1021, 1071}, {1063, 1073}, {80, 1073}, {1071, 1071}, {555, 555}};
  for (const Case& k : cases) {
    CInstance* p = MakePlayer();
    SetB(p, "sprite_index", k.sprite);
    CInstance* c = Collide();
    Touch(c, p);
    EXPECT_EQ(B(p, "sprite_index").real(), k.idle) << k.sprite;
    game.Call("instance_destroy", {B(p, "id")});
    game.Set(c, "spawn_dim", 2);
    End(c);
    Step();
  }
}

TEST_F(SpeechCollideTest, InRoomTenContactLeavesTheWeaponsDrawn) {
  game.Call("room_goto", {1});
  Step();
  CInstance* p = MakePlayer();
  // No step follows the contact, so the room exception has to hold in the collision event itself.
  Touch(Collide(), p);
  EXPECT_EQ(Num(p, "has_shot"), 1);
  EXPECT_EQ(Num(p, "has_melee"), 1);
}

// An obj_announcer_walk in the room holds back just the character's state, which stays 8. The
// pause, the cursor and the camera flag are released in both rows.
TEST_F(SpeechCollideTest, EndingWithoutAFadeGivesControlBackUnlessAnAnnouncerWalks) {
  for (const bool announcer : {false, true}) {
    CInstance* p = MakePlayer();
    game.Set(p, "state", 8);
    CInstance* camera = game.Create("obj_player_camera");
    game.Set(camera, "dialogue_flag", 1);
    CInstance* walker = announcer ? game.Create("obj_announcer_walk") : nullptr;
    game.SetGlobal("pause", 1);
    game.SetGlobal("cursor_show", 0);
    End(Collide());
    EXPECT_EQ(game.Global("pause").real(), 0);
    EXPECT_EQ(game.Global("cursor_show").real(), 1);
    EXPECT_EQ(Num(p, "state"), announcer ? 8 : 0);
    EXPECT_EQ(Num(camera, "dialogue_flag"), 0);
    EXPECT_TRUE(game.Instances("obj_dim").empty());
    for (CInstance* i : {p, camera, walker}) {
      if (i != nullptr) game.Call("instance_destroy", {B(i, "id")});
    }
    Step();
  }
}

// A fade replaces the return of control: the pause stays 1 and the character stays in state 8, or
// goes to 10 after a cinematic conversation. A killing character adds a delay of 120 to the dim
// and a start_dim of 0.
TEST_F(SpeechCollideTest, EndingWithAFadeCreatesOneDimWithTheConversationsSettings) {
  struct Case {
    bool kill;
    bool cinematic;
  };
  for (const Case k : {Case{false, false}, Case{true, false}, Case{false, true}}) {
    CInstance* p = MakePlayer();
    game.Set(p, "state", 8);
    game.Set(p, "dialogue_kill", k.kill ? 1 : 0);
    game.SetGlobal("pause", 1);
    CInstance* c = Collide();
    game.Set(c, "spawn_dim", 1);
    // Set against the inherited default of 1, so the 0 found on the dim must have been copied from
    // the conversation.
    game.Set(c, "restart_game", 0);
    game.Set(c, "dim_sound_flag", 0);
    game.Set(c, "cinematic_dialogue", k.cinematic ? 1 : 0);
    End(c);
    const auto dims = game.Instances("obj_dim");
    // Stops the test here if no dim was made, since dims[0] is read next.
    ASSERT_EQ(dims.size(), 1u);
    EXPECT_EQ(Num(dims[0], "dim_alpha"), 0);
    EXPECT_EQ(Num(dims[0], "restart_game"), 0);
    EXPECT_EQ(Num(dims[0], "dim_speed"), -0.01);
    EXPECT_EQ(Num(dims[0], "dim_sound_flag"), 0);
    EXPECT_EQ(Num(dims[0], "dim_music_flag"), 1);
    EXPECT_EQ(Num(dims[0], "alarm_time"), 1);
    EXPECT_EQ(B(dims[0], "x").real(), 300);
    if (k.kill) {
      EXPECT_EQ(Num(dims[0], "dim_delay"), 120);
      EXPECT_EQ(Num(dims[0], "start_dim"), 0);
    }
    EXPECT_EQ(Num(p, "state"), k.cinematic ? 10 : 8);
    EXPECT_EQ(game.Global("pause").real(), 1);
    game.Call("instance_destroy", {B(dims[0], "id")});
    game.Call("instance_destroy", {B(p, "id")});
    Step();
  }
}

// ---- the trigger ---------------------------------------------------------------------------------

class SpeechTriggerTest : public SpeechCollideTest {
 protected:
  // The number of lines in the list and in the array are chosen separately, so a test can hand
  // over an array longer than its list. The list is passed on by its handle, and with the handle
  // goes the duty to free it.
  CInstance* Trigger(const std::vector<std::string>& lines, int items) {
    CInstance* t = MakeConversation(false, "o_speech_trigger");
    const Value list = game.Call("ds_list_create");
    Value array;
    for (const std::string& l : lines) game.Call("ds_list_add", {list, l.c_str()});
    for (int i = 0; i < items; ++i) array.set_at(i, ("Line " + std::to_string(i)).c_str());
    game.Set(t, "message_list", list);
    game.Set(t, "message_item", array);
    game.Set(t, "portrait_name", "Dodor");
    game.Set(t, "portrait_sprite", 885);
    return t;
  }
  // List positions count from 0, so this is the third entry.
  void SetChoice(double value) { game.Call("ds_list_replace", {game.Global("choices_list"), 2, value}); }
};

TEST_F(SpeechTriggerTest, ChoiceSlotTwoAtTwoWithTheMalikFlagShowsTheBox) {
  struct Case {
    double choice;
    double malik;
    bool box;
  };
  // GameMaker compares reals with a small tolerance, 0.00001 by default: 2.000001 still equals 2,
  // while 2.1 does not. The flag is needed as well, as the fourth row shows.
  const Case cases[] = {{2, 1, true}, {2.000001, 1, true}, {2.1, 1, false}, {2, 0, false}, {1, 1, false}, {0, 1, false}};
  for (const Case& k : cases) {
    MakePlayer();
    SetChoice(k.choice);
    CInstance* t = Trigger({"A"}, 1);
    game.Set(t, "malik_flag", k.malik);
    End(t);
    EXPECT_EQ(game.Instances("obj_dialogue").size(), k.box ? 1u : 0u) << k.choice << " " << k.malik;
    for (CInstance* i : game.Instances("obj_dialogue")) game.Call("instance_destroy", {B(i, "id")});
    for (CInstance* i : game.Instances("obj_player_parent")) game.Call("instance_destroy", {B(i, "id")});
    Step();
  }
}

TEST_F(SpeechTriggerTest, TheEndFollowsTheDialogueAndDimSettings) {
  struct Case {
    double dialogue, dim;
    bool box;
    double state, pause, camera;
    size_t dims;
  };
  // A follow-up box outranks the fade: with spawn_dialogue 1 both spawn_dim values leave state,
  // pause and camera held. Without a box, 0 gives control back, 1 makes a dim and 2 makes none,
  // and both of the latter put the character into state 178. Unlike the walk-in variant, this one
  // releases the pause when it fades.
  const Case cases[] = {
      {1, 1, true, 8, 1, 1, 0},   {1, 0, true, 8, 1, 1, 0},  {0, 0, false, 0, 0, 0, 0},
      {0, 1, false, 178, 0, 0, 1}, {0, 2, false, 178, 0, 0, 0},
  };
  for (const Case& k : cases) {
    CInstance* p = MakePlayer();
    game.Set(p, "state", 8);
    CInstance* camera = game.Create("obj_player_camera");
    game.Set(camera, "dialogue_flag", 1);
    game.SetGlobal("pause", 1);
    CInstance* t = Trigger({"A"}, 1);
    game.Set(t, "spawn_dialogue", k.dialogue);
    game.Set(t, "spawn_dim", k.dim);
    game.Set(t, "restart_game", 0);
    game.Set(t, "dim_ambience_flag", 0);
    End(t);
    const std::string what = std::to_string(k.dialogue) + "/" + std::to_string(k.dim);
    EXPECT_EQ(game.Instances("obj_dialogue").size(), k.box ? 1u : 0u) << what;
    EXPECT_EQ(Num(p, "state"), k.state) << what;
    EXPECT_EQ(game.Global("pause").real(), k.pause) << what;
    EXPECT_EQ(Num(camera, "dialogue_flag"), k.camera) << what;
    ASSERT_EQ(game.Instances("obj_dim").size(), k.dims) << what;
    if (k.dims == 1) {
      CInstance* dim = game.Instances("obj_dim")[0];
      EXPECT_EQ(Num(dim, "dim_alpha"), 0);
      EXPECT_EQ(Num(dim, "restart_game"), 0);
      EXPECT_EQ(Num(dim, "dim_ambience_flag"), 0);
      EXPECT_EQ(Num(dim, "dim_speed"), -0.01);
    }
    for (const char* o : {"obj_dialogue", "obj_dim", "obj_player_parent", "obj_player_camera"}) {
      for (CInstance* i : game.Instances(o)) game.Call("instance_destroy", {B(i, "id")});
    }
    Step();
  }
}

TEST_F(SpeechTriggerTest, TheBoxTakesTheListAndAsManyLinesAsItHolds) {
  CInstance* p = MakePlayer();
  CInstance* t = Trigger({"Line 0", "Line 1", "Line 2"}, 5);
  game.Set(t, "spawn_dialogue", 1);
  // Read before End, because the trigger is destroyed there and the handle is needed for the
  // checks on the box.
  const Value list = game.Get(t, "message_list");
  End(t);
  const auto boxes = game.Instances("obj_dialogue");
  ASSERT_EQ(boxes.size(), 1u);
  CInstance* box = boxes[0];
  EXPECT_EQ(B(box, "x").real(), B(p, "x").real());
  EXPECT_EQ(B(box, "y").real(), B(p, "y").real());
  EXPECT_EQ(Num(box, "message_list"), list.real());
  EXPECT_EQ(Text(box, "message"), "Line 0");
  EXPECT_EQ(Text(box, "portrait_name"), "Dodor");
  EXPECT_EQ(Num(box, "portrait_sprite"), 885);
  const Value items = game.Get(box, "message_item");
  EXPECT_EQ(game.Call("array_length_1d", {items}).real(), 3);
  EXPECT_EQ(std::string(items.at(2).text()), "Line 2");
  // The box owns the handed-over list: it goes with the box, and the box's own first list is gone.
  EXPECT_EQ(Num(box, "message_list_own"), list.real());
  game.Call("instance_destroy", {B(box, "id")});
  // 2 is GameMaker's ds_type_list. Handles are plain numbers, so the type has to be given with
  // them.
  EXPECT_EQ(game.Call("ds_exists", {list, 2}).real(), 0);
}

// The box normally takes the character's position; with no character it falls back to the
// trigger's own 300, 400 and raises no error.
TEST_F(SpeechTriggerTest, WithoutAPlayerTheBoxStandsAtTheTrigger) {
  CInstance* t = Trigger({"A"}, 1);
  game.Set(t, "spawn_dialogue", 1);
  End(t);
  const auto boxes = game.Instances("obj_dialogue");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(B(boxes[0], "x").real(), 300);
  EXPECT_EQ(B(boxes[0], "y").real(), 400);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(SpeechTriggerTest, AnUnopenedTriggerEndsLikeAFinishedOne) {
  CInstance* p = MakePlayer();
  // 13 is the state contact gives before the conversation opens. A trigger that goes while still
  // unopened must free such a character too, or it would stay held.
  game.Set(p, "state", 13);
  game.SetGlobal("pause", 1);
  CInstance* t = Trigger({"A"}, 1);
  EXPECT_EQ(Num(t, "flag_active"), 0);
  End(t);
  EXPECT_EQ(Num(p, "state"), 0);
  EXPECT_EQ(game.Global("pause").real(), 0);
}

}  // namespace
}  // namespace xyl::test

// The conversation's spine and step: defaults and answer colours, the opening in English and in
// another language, the restart after a change of language, the speaker's name, and the step that
// holds the world and the speakers and takes a confirmed answer to its node.
#include <gtest/gtest.h>

#include "game/dialogue/ConversationGame.h"
#include "runner/Object/CInstance.h"

namespace xyl::test {
namespace {

// Runs a conversation object frame by frame and reads back what it left in its own instance, in
// the globals and in other instances. SetUp installs a small node graph before each test, and a
// test that needs another graph replaces it before making the conversation. A conversation made
// with false has loaded nothing yet, so its fields can be read or changed before the next Frame
// opens it. OpenTyped goes on until the first message is typed out and its answers can be taken;
// from there PressSpace and Tap move through the graph.
class ConversationSpineTest : public ConversationTest {
 protected:
  void SetUp() override {
    ConversationTest::SetUp();
    DialogueNodes n = Nodes();
    // Tests address the answers by position: Yes is 0, Locked is 1, Leave is 2. Locked carries a
    // requirement that is not met here, so it can be selected but not taken. Back carries the
    // focus_vaz trigger, which changes the speaker, and returns to Message1, so a test can stand
    // there again with a trigger already run.
    SetTalk({{"Init", n.InitNode("Message1")},
             {"Message1", n.MessageNode("Hello there", {{"Yes", {}, {}, "Message2"},
                                                        {"Locked", {"strength>9"}, {}, "Message2"},
                                                        {"Leave", {}, {}, "Exit1"}})},
             {"Message2", n.MessageNode("Second line", {{"Back", {}, {"focus_vaz"}, "Message1"}})},
             {"Exit1", n.ExitNode(1)}});
  }
  // What the menus' own Create gives the hand-over that every menu runs at its End Step.
  void GiveMenuHandOver(CInstance* menu) {
    for (const char* name : {"mouse_active", "dim_out", "dim_alpha", "dim_alpha_increase"}) game.Set(menu, name, 0);
    // -4 is GameMaker's noone, so the menu points at no dim instance.
    game.Set(menu, "dim_object", -4);
  }
  // Opens the conversation and types its first message out.
  CInstance* OpenTyped() {
    CInstance* c = MakeConversation();
    // The message has 11 characters, and twenty frames are enough to type them. The count may run
    // past the length, hence the >= below. ASSERT macros need a void function, so a failure here
    // is recorded and the calling test still goes on.
    Frame(20);
    EXPECT_EQ(Text(c, "message"), "Hello there");
    EXPECT_GE(Num(c, "characters"), Num(c, "message_length"));
    return c;
  }
};

TEST_F(ConversationSpineTest, CreateSetsTheDefaultsAndArmsTheOpening) {
  CInstance* c = MakeConversation(false);
  EXPECT_EQ(Text(c, "npc_name"), "Zudez");
  EXPECT_EQ(Text(c, "npc_name_prev"), "Zudez");
  EXPECT_EQ(Text(c, "player_name"), "Dodor");
  EXPECT_EQ(Text(c, "file"), "kestrune_dialog107.ini");
  EXPECT_EQ(Num(c, "portrait_sprite_npc"), 889);
  EXPECT_EQ(Num(c, "portrait_sprite_player"), 885);
  EXPECT_EQ(Num(c, "object_follow"), game.ObjectIndex("obj_player_parent"));
  EXPECT_EQ(Num(c, "restart_game"), 1);
  EXPECT_EQ(Num(c, "dim_speed"), -0.01);
  EXPECT_EQ(Num(c, "text_height"), 42);  // floor(24 * 1.75)
  EXPECT_EQ(Num(c, "_w"), 1574);         // 1920 - 3 * 32 - 250
  EXPECT_EQ(Num(c, "_tip"), -4);
  EXPECT_EQ(Num(c, "ignore_space"), 1);
  EXPECT_EQ(Num(c, "menu_surface"), -1);
  // Ten slots of each array are read, more than the three answers Message1 fills, so unfilled
  // slots must already hold empty text.
  for (const char* array : {"dia_answer", "dia_dest", "dia_req1", "dia_req2", "dia_req3", "dia_trigger1",
                            "dia_trigger2", "dia_trigger3"}) {
    const Value v = game.Get(c, array);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(std::string(v.at(i).text()), "") << array << i;
  }
  EXPECT_EQ(Text(c, "message"), "");  // nothing is loaded before the alarm
  Frame();
  EXPECT_EQ(Text(c, "message"), "Hello there");
  // The count is 3 although the requirement of Locked is not met: a refused answer still takes up
  // its slot and can be selected.
  EXPECT_EQ(Num(c, "dia_numanswers"), 3);
  EXPECT_EQ(Text(c, "new_string"), "Hello there");
  EXPECT_EQ(Num(c, "message_length"), 11);
}

// An instance in the room outranks the global: ziv comes before dodor, and dodor before spider.
// The second row shows it, since character 55 alone gives ziv's colours (fourth row) but dodor's
// are expected while obj_dodor is present.
TEST_F(ConversationSpineTest, AnswerColoursFollowThePlayerCharacterPresentThenTheGlobal) {
  struct Case {
    std::vector<const char*> present;
    double character;
    double select, response;
  };
  // Colours are packed as GameMaker does it, red + green * 256 + blue * 65536; the first one is
  // 236 + 49152 + 5570560 = 5619948.
  const double dodor = 236 + 192 * 256 + 85 * 65536, dodorHi = 255 + 230 * 256 + 170 * 65536;
  const double ziv = 173 + 65 * 256 + 65 * 65536, zivHi = 250 + 94 * 256 + 94 * 65536;
  const double vud = 41 + 158 * 256 + 159 * 65536, vudHi = 66 + 253 * 256 + 255 * 65536;
  const Case cases[] = {
      {{"obj_dodor", "obj_spider", "obj_ziv"}, 54, ziv, zivHi},
      {{"obj_spider", "obj_dodor"}, 55, dodor, dodorHi},
      {{"obj_spider"}, 54, vud, vudHi},
      {{}, 55, ziv, zivHi},
      {{}, 56, vud, vudHi},
      {{}, 12, dodor, dodorHi},
  };
  for (const Case& k : cases) {
    std::vector<CInstance*> made;
    for (const char* o : k.present) made.push_back(game.Create(o));
    game.SetGlobal("character", k.character);
    CInstance* c = MakeConversation(false);
    EXPECT_EQ(Num(c, "select_col"), k.select) << k.character;
    EXPECT_EQ(Num(c, "response_col"), k.response) << k.character;
    // Presence is part of the case, so a row must leave nothing behind: an obj_ziv surviving the
    // first row would win over the dodor of the second.
    game.Call("instance_destroy", {B(c, "id")});
    for (CInstance* i : made) game.Call("instance_destroy", {B(i, "id")});
    game.Step();
  }
}

// The limit is exclusive and applies to each axis by itself, whatever the sign. 0.2 with -0.2 is
// about 0.28 long as a vector and still counts as rest, while 0.21 on one axis aims.
TEST_F(ConversationSpineTest, AlarmFourCentresThePointerAndShowsTheSecondCursorOnlyWhileTheLookStickAims) {
  struct Case {
    double h, v;
    bool aims;
  };
  const Case cases[] = {{0, 0, false}, {0.2, -0.2, false}, {0.21, 0, true}, {0, -0.5, true}};
  SetPlayerDevices({0});
  CInstance* c = MakeConversation(false);
  CInstance* cursor = game.Create("obj_cursor_2");
  for (const Case& k : cases) {
    pads[0].raw[32787] = k.h;  // gp_axisrh
    pads[0].raw[32788] = k.v;  // gp_axisrv
    // Hidden again before each row, so a cursor shown by the third row cannot make the fourth one
    // pass.
    cursor->instanceFlags &= ~INSTANCE_VISIBLE;
    // The call log keeps growing over the rows, so a row is judged by the difference from the
    // count taken just before its alarm.
    const size_t before = game.Calls("window_mouse_set").size();
    game.RunEvent(c, EVENT_ALARM, 4);
    EXPECT_EQ(game.LastError(), "");
    EXPECT_EQ(cursor->HasFlag(INSTANCE_VISIBLE), k.aims) << k.h << "," << k.v;
    const auto calls = game.Calls("window_mouse_set");
    // An ASSERT, because calls.back() below needs a call made by this very row.
    ASSERT_EQ(calls.size(), before + (k.aims ? 1 : 0)) << k.h << "," << k.v;
    if (!k.aims) continue;
    EXPECT_EQ(calls.back().arguments[0].real(), 800);  // the stand-in window is 1600 x 900
    EXPECT_EQ(calls.back().arguments[1].real(), 450);
    EXPECT_EQ(game.Global("Mouse_X").real(), 800);
    EXPECT_EQ(game.Global("Mouse_Y").real(), 450);
  }
}

TEST_F(ConversationSpineTest, InEnglishTheOpeningRunsOnceWithoutALookup) {
  // The table has no row for the conversation's texts, so a lookup would miss; the console check
  // at the end relies on such a miss being printed.
  SetLocalisation({{"Other", "Autre"}});
  CInstance* c = MakeConversation(false);
  game.Set(c, "npc_name", "Curtis");
  Frame(3);
  EXPECT_EQ(Text(c, "message"), "Hello there");
  EXPECT_EQ(Text(c, "npc_name"), "Curtis");
  // No grid read out of range was reported: no lookup was made.
  const std::string printed = game.console().Debug() + game.console().Main();
  EXPECT_EQ(printed.find("grid"), std::string::npos) << printed;
}

// The opening takes two steps here. The first one loads the node with language 0 stored, and its
// End Step stores the new index and empties the text; the second loads the node again through the
// table. Code that reads the message in between must expect empty text.
TEST_F(ConversationSpineTest, InAnotherLanguageTheFirstEndStepRestartsTheOpening) {
  SetLocalisation({{"Hello there", "Bonjour"}, {"Zudez", "Zoudez"}, {"Dodor", "Dodore"}, {"Yes", "Oui"}});
  game.SetGlobal("language_index", 1);
  CInstance* c = MakeConversation(false);
  Step();
  // The opening ran, then the End Step found language 0 stored and cleared the text.
  EXPECT_EQ(Text(c, "message"), "");
  EXPECT_EQ(Num(c, "stored_language_index"), 1);
  Step();
  EXPECT_EQ(Text(c, "message"), "Bonjour");
  EXPECT_EQ(Text(c, "new_string"), "Bonjour");
  EXPECT_EQ(Text(c, "npc_name"), "Zoudez");
  EXPECT_EQ(Text(c, "player_name"), "Dodore");
  EXPECT_EQ(std::string(game.Get(c, "dia_answer").at(0).text()), "Oui");
  EXPECT_EQ(Num(c, "substring_grid_update"), 1);
}

TEST_F(ConversationSpineTest, ALanguageChangeRestartsAtTheFirstMessageKeepingEarlierTriggers) {
  SetLocalisation({{"Hello there", "Bonjour"}, {"Vaz", "Vaze"}, {"Dodor", "Dodore"}});
  CInstance* c = OpenTyped();
  PressSpace();  // "Yes" -> Message2
  // Fifteen frames type the 11 characters of "Second line". A press before that would complete the
  // typing and not take the answer.
  Frame(15);
  PressSpace();  // "Back" with focus_vaz -> Message1
  EXPECT_EQ(Text(c, "npc_name"), "Vaz");
  EXPECT_EQ(Num(c, "portrait_sprite_npc"), 892);
  game.SetGlobal("language_index", 1);
  // One frame clears the text and the selection and the next one loads the node, the same two
  // steps as at an opening in another language.
  Frame();
  EXPECT_EQ(Text(c, "message"), "");
  EXPECT_EQ(Num(c, "selected"), 0);
  EXPECT_EQ(Num(c, "characters"), 0);
  Frame();
  EXPECT_EQ(Text(c, "message"), "Bonjour");
  EXPECT_EQ(Text(c, "npc_name"), "Vaze");  // the switched speaker stays, translated
  EXPECT_EQ(Num(c, "portrait_sprite_npc"), 892);
  // Back to English: the message restarts in English, the names keep their translations.
  game.SetGlobal("language_index", 0);
  // With language 0 no lookup is made, so a name that was overwritten by its translation has
  // nothing to turn it back.
  Frame(2);
  EXPECT_EQ(Text(c, "message"), "Hello there");
  EXPECT_EQ(Text(c, "npc_name"), "Vaze");
  EXPECT_EQ(Text(c, "player_name"), "Dodore");
}

TEST_F(ConversationSpineTest, TheEndStepTranslatesANewSpeakerNameOnceAndKeepsAnUnknownOne) {
  SetLocalisation({{"Curtis", "Curtisse"}});
  game.SetGlobal("language_index", 1);
  CInstance* c = MakeConversation(false);
  game.Set(c, "npc_name", "Curtis");  // as a placement sets it after Create
  // Subtype 2 is the End Step alone, so no alarm opens the conversation in between. npc_name_prev
  // must take the translated name: if it kept "Curtis", the name would look new again at the
  // following End Step.
  game.RunEvent(c, EVENT_STEP, 2);
  EXPECT_EQ(Text(c, "npc_name"), "Curtisse");
  EXPECT_EQ(Text(c, "npc_name_prev"), "Curtisse");
  game.Set(c, "npc_name", "Nobody");
  // "Nobody" has no row in the table; the name stays as it was given and does not become empty.
  game.RunEvent(c, EVENT_STEP, 2);
  EXPECT_EQ(Text(c, "npc_name"), "Nobody");
  EXPECT_EQ(Text(c, "npc_name_prev"), "Nobody");
}

TEST_F(ConversationSpineTest, AFirstNodeThatIsAnExitClosesAsSoonAsThePanelRuns) {
  SetTalk({{"Init", Nodes().InitNode("Exit1")}, {"Exit1", Nodes().ExitNode(1)}});
  CInstance* c = MakeConversation();
  // One frame is enough here, whereas leaving an open message through an exit takes a slide over
  // several frames.
  Frame();
  EXPECT_EQ(Num(c, "slide_in"), 0);
  EXPECT_TRUE(game.Instances("o_speech_parent").empty());
}

// ---- the step ------------------------------------------------------------------------------------

TEST_F(ConversationSpineTest, PressesWhileTypingNeverAdvanceAndOnePressAdvancesOnce) {
  CInstance* c = MakeConversation();
  Frame(3);
  // Three frames have typed only part of the line, so this press finds the typing unfinished. The
  // click afterwards finds it finished but points at no answer, and the next press takes answer 0.
  PressSpace();  // completes the typing in the Draw GUI, not the node
  EXPECT_EQ(Text(c, "message"), "Hello there");
  EXPECT_EQ(Text(c, "message_draw"), "Hello there");
  Click();  // pointer on no answer
  EXPECT_EQ(Text(c, "message"), "Hello there");
  PressSpace();
  EXPECT_EQ(Text(c, "message"), "Second line");
  // The advancing press did not also complete the new message.
  EXPECT_EQ(Num(c, "characters"), 1);
  EXPECT_EQ(Text(c, "message_draw"), "S");
  EXPECT_EQ(Num(c, "selected"), 0);
}

TEST_F(ConversationSpineTest, ARefusedRequirementCannotBeTakenAndAnotherAnswerStillCan) {
  CInstance* c = OpenTyped();
  Tap(vk_down);
  EXPECT_EQ(Num(c, "selected"), 1);
  // Pressing three times shows that the refusal neither wears off nor moves the selection.
  for (int i = 0; i < 3; ++i) PressSpace();
  EXPECT_EQ(Text(c, "message"), "Hello there");
  EXPECT_EQ(Num(c, "selected"), 1);
  Tap(vk_up);
  PressSpace();
  EXPECT_EQ(Text(c, "message"), "Second line");
}

TEST_F(ConversationSpineTest, TheStepHoldsWorldAndEveryCharacterWhileOpen) {
  CInstance* dodor = MakePlayer("obj_dodor");
  CInstance* ziv = MakePlayer("obj_ziv");
  SetB(ziv, "sprite_index", 80);
  game.Create("obj_player_camera");
  CInstance* c = MakeConversation();
  // Set on the conversation, not on the characters: the HUD flags are copied one by one, so q_draw
  // arrives as 1 and e_draw, left alone, as 0.
  game.Set(c, "q_draw", 1);
  Frame();
  EXPECT_EQ(game.Global("pause").real(), 1);
  // Two characters are present so that a hold reaching just the first one found would fail.
  for (CInstance* p : {dodor, ziv}) {
    EXPECT_EQ(Num(p, "state"), 8);
    EXPECT_EQ(B(p, "hspeed").real(), 0);
    EXPECT_EQ(B(p, "vspeed").real(), 0);
    EXPECT_EQ(Num(p, "has_shot"), 0);
    EXPECT_EQ(Num(p, "has_melee"), 0);
    EXPECT_EQ(Num(p, "q_draw"), 1);
    EXPECT_EQ(Num(p, "e_draw"), 0);
  }
  EXPECT_EQ(B(dodor, "sprite_index").real(), 1070);  // running right -> idle right
  EXPECT_EQ(B(ziv, "sprite_index").real(), 1073);    // sprite 80 -> idle facing down
  EXPECT_EQ(Num(game.Instances("obj_player_camera")[0], "dialogue_flag"), 1);
  EXPECT_EQ(B(c, "depth").real(), -9995);
}

// The room exception covers the weapons alone: the character still goes to state 8, but has_shot
// and has_melee keep their 1.
TEST_F(ConversationSpineTest, InRoomTenTheWeaponsStayDrawn) {
  game.Call("room_goto", {1});
  // GameMaker changes rooms at the end of a step, so the character is made after it and belongs to
  // the new room.
  Step();
  CInstance* p = MakePlayer();
  MakeConversation();
  Frame();
  EXPECT_EQ(Num(p, "state"), 8);
  EXPECT_EQ(Num(p, "has_shot"), 1);
  EXPECT_EQ(Num(p, "has_melee"), 1);
}

TEST_F(ConversationSpineTest, AfterAKillTheWorldIsNoLongerHeld) {
  CInstance* p = MakePlayer();
  CInstance* c = OpenTyped();
  // OpenTyped has already held this character. The values written next differ from what the hold
  // writes (state 8, pause 1), so they survive the frame only if the step leaves them alone.
  game.Set(p, "dialogue_kill", 1);
  game.Set(p, "state", 5);
  game.SetGlobal("pause", 0);
  Frame();
  EXPECT_EQ(game.Global("pause").real(), 0);
  EXPECT_EQ(Num(p, "state"), 5);
  PressSpace();  // the answers still work
  EXPECT_EQ(Text(c, "message"), "Second line");
}

TEST_F(ConversationSpineTest, WithoutAPlayerCharacterTheStepRunsWithoutAnError) {
  CInstance* c = OpenTyped();
  EXPECT_EQ(game.Global("pause").real(), 1);
  EXPECT_TRUE(game.errors().Dialogs().empty());
  PressSpace();
  EXPECT_EQ(Text(c, "message"), "Second line");
}

TEST_F(ConversationSpineTest, AnAnswerToAnExitKeepsTheLastMessageWhileThePanelSlidesOut) {
  // Exiting does not empty the message, so text and selection from the last node can still be read
  // while slide_in is 0. The thirty frames are an upper bound for the slide, not its exact length.
  CInstance* c = OpenTyped();
  Tap(vk_up);  // wraps to "Leave"
  EXPECT_EQ(Num(c, "selected"), 2);
  PressSpace();
  EXPECT_EQ(Num(c, "slide_in"), 0);
  EXPECT_EQ(Text(c, "message"), "Hello there");
  EXPECT_EQ(Num(c, "characters"), 0);  // the typing starts again; the panel no longer draws text
  Frame(30);
  EXPECT_TRUE(game.Instances("o_speech_parent").empty());
}

TEST_F(ConversationSpineTest, WithThePauseOrATabMenuOpenNothingChanges) {
  CInstance* c = OpenTyped();
  CInstance* pause = game.Create("obj_pause_menu");
  GiveMenuHandOver(pause);
  game.Set(pause, "active", 1);
  // The step writes -9995 when it runs, so a depth still at 5 after the press shows that it
  // stopped before doing anything.
  SetB(c, "depth", 5);
  PressSpace();
  EXPECT_EQ(Text(c, "message"), "Hello there");
  EXPECT_EQ(B(c, "depth").real(), 5);
  game.Set(pause, "active", 0);
  // The pause menu is switched off first, so what holds the conversation now is obj_info_menu. It
  // is given no active flag: being there is enough.
  game.Create("obj_info_menu");
  PressSpace();
  EXPECT_EQ(Text(c, "message"), "Hello there");
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(ConversationSpineTest, AnotherActiveMenuDropsTheConfirmingPressButTheStepStillHoldsTheWorld) {
  CInstance* p = MakePlayer();
  CInstance* c = OpenTyped();
  Tap(vk_down);
  Tap(vk_down);  // "Leave": taking it would close the panel
  ASSERT_EQ(Num(c, "selected"), 2);
  CInstance* menu = game.Create("obj_test_menu");
  GiveMenuHandOver(menu);
  game.Set(menu, "active", 1);
  // Depth 5 and state 0 are probes again, but here both must be overwritten: this kind of menu
  // blocks the press and not the hold.
  SetB(c, "depth", 5);
  game.Set(p, "state", 0);
  for (int i = 0; i < 2; ++i) PressSpace();
  ASSERT_EQ(game.LastError(), "");
  EXPECT_EQ(Num(c, "slide_in"), 1);
  EXPECT_EQ(Text(c, "message"), "Hello there");
  EXPECT_EQ(Num(c, "selected"), 2);
  // Taking the exit would have set characters back to 0, so a count still at the full length shows
  // that the press was dropped.
  EXPECT_GE(Num(c, "characters"), Num(c, "message_length"));
  EXPECT_EQ(B(c, "depth").real(), -9995) << "the step ran up to the press";
  EXPECT_EQ(Num(p, "state"), 8);
  game.Set(menu, "active", 0);
  PressSpace();
  EXPECT_EQ(Num(c, "slide_in"), 0) << "the same answer is taken once the menu is inactive";
}

}  // namespace
}  // namespace xyl::test

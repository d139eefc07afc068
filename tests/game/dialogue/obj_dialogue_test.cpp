// The message box's life: its defaults, opening at the player's touch (or not during a fade),
// holding the player, translating again after a change of language, and the hand-over at Destroy.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/dialogue/MessageBoxGame.h"
#include "runner/Code/CompiledCode.h"
#include "runner/Support/DS_Registry.h"

namespace xyl::test {
namespace {

using ::testing::ElementsAre;

// Follows a message box from Create to Destroy and checks what it does to its own fields, the
// player, the camera, its creator and the global pause. Touch opens the box and holds the player,
// End Step reloads the lines when the language has changed, and instance_destroy either releases
// the player or hands over to a speech trigger. The player's state is stored at the first contact
// and decides the state on release, so touching comes before destroying wherever that matters. The
// later tests follow the lists: those the box holds alone go with it, while one shared by its
// creator stays.
TEST_F(MessageBoxTest, CreateGivesTheDefaults) {
  // Values other than 0, so the copies Create takes show up below as stored_language_index 3 and
  // controller_prev 1.
  game.SetGlobal("language_index", 3);
  game.SetGlobal("controller", 1);
  CInstance* box = game.Create("obj_dialogue");
  // Holds the numeric fields only; the texts and the list are checked separately below. Colours
  // are written as red + green * 256 + blue * 65536, so red sits in the lowest byte.
  const std::pair<const char*, double> expected[] = {
      {"replace_text", 0},       {"replace_flag", 1},         {"controller_prev", 1},      {"messages_to_write", 0},
      {"message_current", 0},    {"message_length", 0},       {"characters", 0},           {"increase", 0.5},
      {"ignore_space", 1},       {"portrait_name", -1},       {"portrait_sprite", -1},     {"portrait_width", 250},
      {"portrait_w", 0},         {"flag_active", 0},          {"first_collide", 1},        {"stored_state", 0},
      {"first_step", 1},         {"set_localization", 1},     {"stored_language_index", 3}, {"creator", -4},
      {"q_draw", 0},             {"menu_draw", 0},            {"unhide_ui", 0},            {"hide_ui", 1},
      {"dialogue_trigger", 0},   {"spawn_dim", 0},            {"dim_music_flag", 1},       {"dim_sound_flag", 1},
      {"dim_ambience_flag", 1},  {"alarm_time", 1},           {"spawn_damage", 0},         {"spawn_damage_section", 0},
      {"menu_surface", -1},      {"_fnt_dialogue", 24},       {"_fnt_tooltip", 18},        {"_dialogue_fnt_scale", 1},
      {"text_padding", 32},      {"text_height", 45},         {"_w", 0},                   {"background_width_current", 0},
      {"slide_in", 1},           {"slide_now", 0},            {"slide_rate_in", 0.02},     {"slide_rate_out", 0.04},
      {"space_size", 55},        {"anchorY", -4},             {"frequency", 0.08},         {"amplitude", 5},
      {"timer", 0},              {"triangle_size", 20},       {"substring_grid_update", 0}, {"substring_grid_flag", 0},
      {"_substring_color", 254 + 143 * 256 + 25 * 65536},     {"_keyword_color", 251 + 73 * 256 + 52 * 65536},
      {"_substring_hover_color", 255 + 187 * 256 + 104 * 65536}, {"_tooltip_box_color", 0},
      {"_spawntip", 0},          {"_alreadyspawned", 0},      {"spawn_tooltip_message", 0}, {"_tip", -4},
  };
  for (const auto& [name, value] : expected) EXPECT_DOUBLE_EQ(Num(box, name), value) << name;
  for (const char* name : {"message", "new_string", "message_draw"}) EXPECT_EQ(Text(box, name), "") << name;
  EXPECT_EQ(Text(box, "space_text"), "SPACE");
  // The list is empty but it does exist: Create makes one for every box, and it has to be released
  // once another list takes its place.
  EXPECT_TRUE(game.ListItems(game.Get(box, "message_list")).empty());
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(MessageBoxTest, ABoxAtThePlayerOpensAtOnceAndHoldsThePlayerInItsIdlePose) {
  CInstance* player = MakePlayer();
  CInstance* box = MakeBox({"Hello"});
  // One collision does all of this without a Step: it opens the box, pauses the game, stops the
  // player and hides the HUD.
  Touch(box, player);
  EXPECT_EQ(Num(box, "flag_active"), 1);
  EXPECT_EQ(Num(box, "first_collide"), 0);
  EXPECT_EQ(Num(box, "substring_grid_update"), 1);
  EXPECT_EQ(game.Global("pause").real(), 1);
  EXPECT_EQ(Num(player, "state"), 8);
  EXPECT_EQ(B(player, "hspeed").real(), 0);
  EXPECT_EQ(B(player, "vspeed").real(), 0);
  EXPECT_EQ(B(player, "sprite_index").real(), 1091) << "the idle sprite of facing 1";
  for (const char* hud : {"q_draw", "e_draw", "f_draw", "p_draw", "gun_draw", "menu_draw"}) {
    EXPECT_EQ(Num(player, hud), 0) << hud;
  }
}

// The counterpart of the idle pose above: the sprite is exchanged only if the box knows it, and an
// unknown one such as 4242 stays on the player.
TEST_F(MessageBoxTest, OtherSpritesAreLeftAlone) {
  CInstance* player = MakePlayer();
  SetB(player, "sprite_index", 4242);
  Touch(MakeBox({"Hello"}), player);
  EXPECT_EQ(B(player, "sprite_index").real(), 4242);
}

TEST_F(MessageBoxTest, DuringAFadeTheBoxStaysClosedAndOpensOnTheFirstStepAfterIt) {
  CInstance* player = MakePlayer();
  CInstance* dim = game.Create("obj_dim");
  CInstance* box = MakeBox({"Hello"});
  Touch(box, player);
  EXPECT_EQ(Num(box, "flag_active"), 0);
  // The player is held and the game paused although the box is still closed. State 13 is the hold
  // without a conversation, 8 the one with an open box.
  EXPECT_EQ(Num(player, "state"), 13);
  EXPECT_EQ(game.Global("pause").real(), 1);
  game.Call("instance_destroy", {Id(dim)});
  Touch(box, player);
  EXPECT_EQ(Num(box, "flag_active"), 1);
  EXPECT_EQ(Num(player, "state"), 8);
  // By the second contact the player was in state 13. Storing it again would overwrite the 0 from
  // before the hold, and the release would then work from the wrong state.
  EXPECT_EQ(Num(box, "stored_state"), 0) << "taken at the first contact only";
}

// No fade exists here, so the player's visibility alone keeps the box closed, and the player is
// held in state 13 just as during a fade.
TEST_F(MessageBoxTest, AnInvisiblePlayerIsHeldStationaryWithoutOpening) {
  CInstance* player = MakePlayer();
  SetB(player, "visible", 0);
  CInstance* box = MakeBox({"Hello"});
  Touch(box, player);
  EXPECT_EQ(Num(box, "flag_active"), 0);
  EXPECT_EQ(Num(player, "state"), 13);
}

TEST_F(MessageBoxTest, APlayerCarryingABodyDropsItWithOneSound) {
  CInstance* player = MakePlayer(7);
  CInstance* body = game.Create("obj_body");
  game.Set(body, "picked_up", 1);
  game.Set(player, "pickup_body", Id(body));
  CInstance* box = MakeBox({"Hello"});
  Touch(box, player);
  // The second contact is the point of the test: the first has already set pickup_body to -1, so
  // the drop and its sound must not be repeated.
  Touch(box, player);
  EXPECT_EQ(Num(body, "picked_up"), 0);
  EXPECT_EQ(Num(player, "pickup_body"), -1);
  EXPECT_EQ(Sounds(78), 1u);
  // audio_play_sound_on takes emitter, sound, loop and priority in that order: emitter 7, not
  // looped, priority 10.
  const auto call = game.Calls("audio_play_sound_on").at(0).arguments;
  EXPECT_EQ(call.at(0).real(), 7);
  EXPECT_EQ(call.at(2).real(), 0);
  EXPECT_EQ(call.at(3).real(), 10);
}

TEST_F(MessageBoxTest, TheChargeMarkAndHitboxGoUnlessAnAnnouncerIsThere) {
  CInstance* player = MakePlayer();
  // The hitbox rides on Ziv's charge: he is there whenever it is.
  CInstance* ziv = game.Create("obj_ziv");
  game.Set(ziv, "charge_damage", 15);
  game.Create("obj_charge_target");
  game.Create("obj_charge_hitbox");
  game.Create("obj_announcer");
  Touch(MakeBox({"Hello"}), player);
  // With an announcer present only the mark is spared; the hitbox is removed all the same.
  EXPECT_EQ(game.Instances("obj_charge_target").size(), 1u);
  EXPECT_TRUE(game.Instances("obj_charge_hitbox").empty());
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(MessageBoxTest, TheStateAtFirstContactDecidesTheStateOnRelease) {
  // Pairs of the state before contact and after release. 0 and 3 come back as they were, while 5
  // and 7 fall back to 0. The box holds the player in state 8 in between, so the 3 can only come
  // from the stored state.
  const std::pair<double, double> cases[] = {{0, 0}, {3, 3}, {5, 0}, {7, 0}};
  for (const auto& [before, after] : cases) {
    SCOPED_TRACE(before);
    CInstance* player = MakePlayer(before);
    // Raised by hand so that the release can be seen clearing it, whatever state the player
    // returns to.
    game.Set(player, "attacked", 1);
    CInstance* box = MakeBox({"Hello"});
    Touch(box, player);
    game.Call("instance_destroy", {Id(box)});
    EXPECT_EQ(Num(player, "state"), after);
    EXPECT_EQ(Num(player, "attacked"), 0);
    EXPECT_EQ(game.Global("pause").real(), 0);
    // The player goes as well, so the next pass has one player, in that case's state.
    game.Call("instance_destroy", {Id(player)});
  }
}

// When both a key and a trigger exist, Destroy skips the release: state 8, the pause and the
// camera's flag all carry over to the conversation, and the trigger receives the key in section
// and is switched on.
TEST_F(MessageBoxTest, AConversationKeyHandsOverToTheTriggerAndKeepsThePlayerHeld) {
  CInstance* player = MakePlayer();
  CInstance* trigger = game.Create("o_speech_trigger");
  CInstance* camera = game.Create("obj_player_camera");
  game.Set(camera, "dialogue_flag", 1);
  CInstance* box = MakeBox({"Hello"});
  game.Set(box, "dialogue_trigger", "level2_kill_high");
  Touch(box, player);
  game.Call("instance_destroy", {Id(box)});
  EXPECT_EQ(Num(player, "state"), 8);
  EXPECT_EQ(game.Global("pause").real(), 1);
  EXPECT_EQ(Text(trigger, "section"), "level2_kill_high");
  EXPECT_EQ(Num(trigger, "flag_active"), 1);
  EXPECT_EQ(Num(camera, "dialogue_flag"), 1);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(MessageBoxTest, AKeyThatReadsAsZeroOrNoTriggerReleasesThePlayer) {
  for (const bool withTrigger : {true, false}) {
    SCOPED_TRACE(withTrigger);
    CInstance* player = MakePlayer();
    CInstance* trigger = withTrigger ? game.Create("o_speech_trigger") : nullptr;
    // What the trigger's own Create left in `section`: the box must not change it.
    const double sectionSet =
        trigger != nullptr ? game.Call("variable_instance_exists", {Id(trigger), "section"}).real() : 0;
    // section is read only if the trigger has it, and an empty text is used otherwise; the checks
    // after Destroy follow the same condition.
    const std::string sectionBefore = sectionSet != 0 ? Text(trigger, "section") : "";
    CInstance* box = MakeBox({"Hello"});
    // Each pass takes away one half of the hand-over: first a trigger with the key "0", then a
    // usable key with no trigger. Either alone must lead to the ordinary release.
    game.Set(box, "dialogue_trigger", withTrigger ? Value("0") : Value("level1"));
    Touch(box, player);
    game.Call("instance_destroy", {Id(box)});
    EXPECT_EQ(Num(player, "state"), 0);
    EXPECT_EQ(game.Global("pause").real(), 0);
    if (trigger != nullptr) {
      EXPECT_EQ(game.Call("variable_instance_exists", {Id(trigger), "section"}).real(), sectionSet);
      if (sectionSet != 0) {
        EXPECT_EQ(Text(trigger, "section"), sectionBefore);
      }
      game.Call("instance_destroy", {Id(trigger)});
    }
    game.Call("instance_destroy", {Id(player)});
  }
}

TEST_F(MessageBoxTest, TheHudStaysHiddenUnlessTheBoxUnhidesIt) {
  for (const double unhide : {0.0, 1.0}) {
    CInstance* player = MakePlayer();
    CInstance* box = MakeBox({"Hello"});
    game.Set(box, "unhide_ui", unhide);
    Touch(box, player);
    game.Call("instance_destroy", {Id(box)});
    for (const char* hud : {"q_draw", "e_draw", "f_draw", "p_draw", "gun_draw", "menu_draw"}) {
      // The loop value is also the expected one. Contact has set these flags to 0, and releasing
      // the player does not bring them back unless unhide_ui is 1.
      EXPECT_EQ(Num(player, hud), unhide) << hud;
    }
    game.Call("instance_destroy", {Id(player)});
  }
}

TEST_F(MessageBoxTest, SpawnDimMakesExactlyOneFadeWithTheBoxFlags) {
  game.StandIn("room_get_name", [](const std::vector<Value>&) { return Value("rm_test"); });
  // An unusual position, so the checks on x and y show that the fade is placed at the box.
  CInstance* box = MakeBox({"Hello"}, 40, 60);
  game.Set(box, "spawn_dim", 1);
  // Create sets all three dim flags to 1 and alarm_time to 1. Changing one flag and the time shows
  // that the values are copied from the box, each to its own field.
  game.Set(box, "dim_sound_flag", 0);
  game.Set(box, "alarm_time", 30);
  game.Call("instance_destroy", {Id(box)});
  ASSERT_EQ(game.Instances("obj_dim").size(), 1u);
  CInstance* dim = game.Instances("obj_dim").at(0);
  EXPECT_EQ(Num(dim, "dim_alpha"), 0);
  EXPECT_DOUBLE_EQ(Num(dim, "dim_speed"), -0.01);
  EXPECT_EQ(Num(dim, "dim_music_flag"), 1);
  EXPECT_EQ(Num(dim, "dim_sound_flag"), 0);
  EXPECT_EQ(Num(dim, "dim_ambience_flag"), 1);
  EXPECT_EQ(Num(dim, "alarm_time"), 30);
  EXPECT_EQ(B(dim, "x").real(), 40);
  EXPECT_EQ(B(dim, "y").real(), 60);
}

TEST_F(MessageBoxTest, ABoxDestroyedBeforeItWasTouchedStillHandsOver) {
  CInstance* player = MakePlayer(5);
  CInstance* creator = game.Create("obj_creator");
  CInstance* camera = game.Create("obj_player_camera");
  game.Set(camera, "dialogue_flag", 1);
  // Nothing has touched the box, so the pause is set by hand; otherwise the 0 expected at the end
  // would prove nothing.
  game.SetGlobal("pause", 1);
  CInstance* box = MakeBox({"Hello"});
  game.Set(box, "creator", Id(creator));
  game.Call("instance_destroy", {Id(box)});
  EXPECT_EQ(Num(creator, "dialogue_flag"), 1);
  // Destroy does its whole hand-over without a first contact: it raises the creator's flag, lowers
  // the camera's, clears the pause and takes the player from 5 to 0.
  EXPECT_EQ(Num(player, "state"), 0);
  EXPECT_EQ(Num(camera, "dialogue_flag"), 0);
  EXPECT_EQ(game.Global("pause").real(), 0);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(MessageBoxTest, AGoneCreatorAndNoPlayerStillClearThePause) {
  CInstance* creator = game.Create("obj_creator");
  // The id is taken first and the creator then destroyed, so the box holds the id of an instance
  // that is gone. Destroy has to check for that and still go on to clear the pause.
  const Value creatorId = Id(creator);
  game.Call("instance_destroy", {creatorId});
  game.SetGlobal("pause", 1);
  CInstance* box = MakeBox({"Hello"});
  game.Set(box, "creator", creatorId);
  game.Call("instance_destroy", {Id(box)});
  EXPECT_EQ(game.Global("pause").real(), 0);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(MessageBoxTest, TheReporterGoesAndZivTalksInTheEpilogue) {
  CInstance* city = game.Create("obj_city");
  game.Set(city, "show_reporter", 1);
  game.Create("obj_epilogue_1");
  CInstance* ziv = MakePlayer(0, "obj_ziv");
  game.Call("instance_destroy", {Id(MakeBox({"Hello"}))});
  EXPECT_EQ(Num(city, "show_reporter"), 0);
  // An ordinary release would leave the state at 0, as in the tests above; with the epilogue
  // present Ziv ends in 8 instead. The box is destroyed as soon as it is made, so no contact is
  // involved.
  EXPECT_EQ(Num(ziv, "state"), 8);
}

TEST_F(MessageBoxTest, AChangeOfLanguageOnTheThirdLineRestartsTranslatedAndBackToEnglish) {
  CInstance* player = MakePlayer();
  CInstance* box = MakeBox({"Hello", "Second", "Third"});
  game.Set(box, "portrait_name", "Nurse");
  Frame(box, player);
  Advance(box, player);
  Advance(box, player);
  ASSERT_EQ(Num(box, "message_current"), 2);
  game.SetGlobal("language_index", 1);
  // End Step alone notices the new language. It reloads the lines, the key's name and the
  // portrait's name, and goes back from the third line to the first.
  EndStepBox(box);
  EXPECT_EQ(Num(box, "message_current"), 0);
  // Raised again so that the next Step treats the line as a first one and loads it afresh.
  EXPECT_EQ(Num(box, "first_step"), 1);
  EXPECT_EQ(Num(box, "characters"), 0);
  EXPECT_EQ(Text(box, "message"), "Bonjour");
  EXPECT_EQ(Text(box, "space_text"), "ESPACE");
  EXPECT_EQ(Text(box, "portrait_name"), "Infirmiere");
  EXPECT_THAT(Lines(game.Get(box, "message_list")), ElementsAre("Bonjour", "Deuxieme", "Troisieme"));
  Frame(box, player);
  EXPECT_EQ(Text(box, "message"), "Bonjour");
  Advance(box, player);
  EXPECT_EQ(Text(box, "message"), "Deuxieme");

  game.SetGlobal("language_index", 0);
  EndStepBox(box);
  // The list held French until now. Both it and the portrait's name return in the exact original
  // wording.
  EXPECT_THAT(Lines(game.Get(box, "message_list")), ElementsAre("Hello", "Second", "Third"));
  EXPECT_EQ(Text(box, "space_text"), "SPACE");
  EXPECT_EQ(Text(box, "portrait_name"), "Nurse");
  EXPECT_EQ(Num(box, "message_current"), 0);
}

TEST_F(MessageBoxTest, TheCreatorsSharedListIsKeptAndTheBoxOwnListsAreReleased) {
  CInstance* box = game.Create("obj_dialogue");
  const Value created = game.Get(box, "message_list");
  const Value shared = game.Call("ds_list_create");
  game.Call("ds_list_add", {shared, "Hello"});
  Value items;
  items.set_at(0, "Hello");
  game.Set(box, "message_list", shared);
  // The translation takes its lines from message_item, so the items have to match the entries of
  // the list handed over with them.
  game.Set(box, "message_item", items);
  // The Step finds another list in message_list and releases the one Create made, which nothing
  // else would then refer to.
  StepBox(box);
  EXPECT_EQ(game.Call("ds_exists", {created, 2}).real(), 0) << "the empty list Create made";
  game.SetGlobal("language_index", 1);
  EndStepBox(box);
  // message_list_temp keeps its old value after the list is released, so the value alone does not
  // show that a list still exists.
  const Value temp = game.Get(box, "message_list_temp");
  EXPECT_EQ(game.Call("ds_exists", {temp, 2}).real(), 0) << "the translation pass's list";
  game.Call("instance_destroy", {Id(box)});
  ASSERT_EQ(game.Call("ds_exists", {shared, 2}).real(), 1);
  EXPECT_THAT(Lines(shared), ElementsAre("Bonjour")) << "the box writes its translation into the shared list";

  // This box never had its list exchanged, so Destroy is the one to release it. The shared list
  // above had to survive the same event.
  CInstance* own = game.Create("obj_dialogue");
  const Value ownList = game.Get(own, "message_list");
  game.Call("instance_destroy", {Id(own)});
  EXPECT_EQ(game.Call("ds_exists", {ownList, 2}).real(), 0) << "a list the box made goes with it";
  EXPECT_EQ(game.LastError(), "");
}

// A placed box whose room code gives it its lines, through the room families or with a room's own
// code (the ending's): that list is held by the box alone, so it goes with the box, and every
// restart of the room would otherwise leave one more behind.
TEST_F(MessageBoxTest, TheListItsRoomCodeMadeGoesWithTheBox) {
  // Made before the loop, so this list is already part of each starting count and does not disturb
  // the comparison.
  game.SetGlobal("choices_list", game.Call("ds_list_create"));
  game.Call("ds_list_add", {game.Global("choices_list"), 0, 0, 1});
  const CompiledFunctionEntry* ending = CompiledCode_Find("xyl_RoomCC_rm_13_3_11_Create");
  // The second case calls through this pointer, so the test has to stop here if the entry is not
  // found.
  ASSERT_NE(ending, nullptr);
  struct Case {
    const char* what;
    std::function<void(CInstance*)> roomCode;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"a room family's lines", [&](CInstance* box) { game.RunScript("message_box_test_room_lines", {}, box); },
       {"Hello", "Second"}},
      {"the ending room's own code", [&](CInstance* box) { ending->event(box, box); },
       {"\"I'd better call Malik.\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Counted before Create, and both checks are relative to it, so lists that were alive earlier
    // do not matter.
    const int32_t before = DsList_CountLive();
    CInstance* box = game.Create("obj_dialogue");
    c.roomCode(box);
    ASSERT_EQ(game.LastError(), "");
    EXPECT_EQ(Lines(game.Get(box, "message_list")), c.lines);
    StepBox(box);
    // Create makes one list and the room code another. A rise of one and not two shows that the
    // Step has released the empty one.
    EXPECT_EQ(DsList_CountLive(), before + 1) << "the box holds one list, its lines";
    game.Call("instance_destroy", {Id(box)});
    EXPECT_EQ(DsList_CountLive(), before) << "a list stayed behind with the box gone";
    EXPECT_EQ(game.LastError(), "");
  }
}

// The number of lines comes from the list and their text from the items: three entries with one
// item give "Bonjour" and two empty lines, not a shorter list.
TEST_F(MessageBoxTest, FewerItemsThanListEntriesShowEmptyLines) {
  CInstance* player = MakePlayer();
  CInstance* box = MakeBox({"Hello", "Second", "Third"});
  Value items;
  items.set_at(0, "Hello");
  game.Set(box, "message_item", items);
  game.SetGlobal("language_index", 1);
  Frame(box, player);
  EXPECT_THAT(Lines(game.Get(box, "message_list")), ElementsAre("Bonjour", "", ""));
  Advance(box, player);
  // The box moves on to an empty line instead of closing, because it still counts three entries.
  EXPECT_EQ(Num(box, "message_current"), 1);
  EXPECT_EQ(Text(box, "message"), "");
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace xyl::test

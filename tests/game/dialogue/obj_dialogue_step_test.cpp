// The message box's Step: the opening translation, measures and wrap width, the menu gate, the
// first free step, the keyboard/gamepad wording swap, advancing, the damage line and the pointer.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/dialogue/MessageBoxGame.h"

namespace xyl::test {
namespace {

using ::testing::ElementsAre;

// Drives the message box through single Steps and whole frames and checks its variables after
// each, so a test reads as a short script: build a player and a box, open it, change a global or a
// field, step again. The fixture adds a box with two wordings of the same three lines, which the
// device-swap tests and the damage restart use. Order matters: a box opened through Frame opens
// after its Step has run, so the opening pass shows on the following Step. Tests that loop destroy
// their instances at the end of each pass, so the next one starts with its own.
class MessageBoxStepTest : public MessageBoxTest {
 protected:
  // A tutorial box: the keyboard wording as its lines, the gamepad wording to swap in.
  CInstance* MakeTutorialBox(CInstance*) {
    CInstance* box = MakeBox({"Hello", "Second", "Third"});
    Value pad;
    pad.set_at(0, "Pad one");
    pad.set_at(1, "Pad two");
    pad.set_at(2, "Pad three");
    game.Set(box, "message_replace_item", pad);
    // Create leaves replace_text at 0, so the swap has to be asked for. The length is 3, one for
    // each entry of pad.
    game.Set(box, "replace_text", 1);
    game.Set(box, "replace_text_length", 3);
    return box;
  }
};

// Shows that no lookup happens by holding a text that a lookup would change. set_localization
// starts at 1 and must still drop to 0, although nothing was translated.
TEST_F(MessageBoxStepTest, InEnglishTheOpeningPassLooksNothingUp) {
  CInstance* player = MakePlayer();
  CInstance* box = MakeBox({"Bonjour"});  // held in French: a lookup would find the English cell
  Frame(box, player);
  // Frame opened the box only after its Step, so this is the first Step that finds it open.
  StepBox(box);
  EXPECT_EQ(Text(box, "message"), "Bonjour");
  EXPECT_EQ(Num(box, "set_localization"), 0);
  EXPECT_EQ(Num(box, "substring_grid_update"), 1);
  EXPECT_EQ(Text(box, "space_text"), "SPACE");
}

TEST_F(MessageBoxStepTest, InAnotherLanguageTheOpeningPassTranslatesOnce) {
  game.SetGlobal("language_index", 1);
  CInstance* player = MakePlayer();
  CInstance* box = MakeBox({"Hello", "Unknown line", "Ghost", "Deuxieme"});
  game.Set(box, "portrait_name", "Nurse");
  Touch(box, player);
  // Touch has already opened the box without a Step, so this one runs the opening pass.
  StepBox(box);
  EXPECT_THAT(Lines(game.Get(box, "message_list")), ElementsAre("Bonjour", "Unknown line", "", "Deuxieme"))
      << "a missing line stays, an empty cell empties it, a French line is found in its own column";
  EXPECT_EQ(Text(box, "message"), "Bonjour");
  // 7 is the length of "Bonjour"; "Hello" would give 5, so the length is taken after the
  // translation.
  EXPECT_EQ(Num(box, "message_length"), 7);
  EXPECT_EQ(Num(box, "messages_to_write"), 4);
  EXPECT_EQ(Text(box, "space_text"), "ESPACE");
  EXPECT_EQ(Text(box, "portrait_name"), "Infirmiere");
  EXPECT_EQ(Num(box, "set_localization"), 0);
}

// The box is never touched here, so the measures have to be taken on a closed box too.
TEST_F(MessageBoxStepTest, MeasuresAndWrapWidthFollowThePortrait) {
  CInstance* box = MakeBox({"Hello"});
  StepBox(box);
  // text_padding is 32 and is taken off both sides: 1920 - 64 = 1856.
  EXPECT_EQ(Num(box, "_w"), 1920 - 64);
  EXPECT_EQ(Num(box, "portrait_name_height"), 0);
  game.Set(box, "portrait_name", "Nurse");
  game.Set(box, "portrait_sprite", 12);
  StepBox(box);
  EXPECT_EQ(Num(box, "portrait_w"), 250);
  EXPECT_EQ(Num(box, "portrait_name_height"), 30);
  EXPECT_EQ(Num(box, "portrait_sprite_height"), 240);
  // The portrait column comes off as well: 1856 - 250 = 1606. The width is worked out again at
  // each Step, so a portrait set later still counts.
  EXPECT_EQ(Num(box, "_w"), 1920 - 64 - 250);
}

TEST_F(MessageBoxStepTest, TheFirstFreeStepLoadsAndWrapsTheFirstLine) {
  game.SetGlobal("gui_width", 164);  // a wrap width of 100 pixels: ten characters
  CInstance* box = MakeBox({"Hello there my friend"});
  StepBox(box);  // the width is known from this step on
  // The Step above used up first_step. Raising it again makes the next Step load and wrap the line
  // with a width that is already known; Create leaves _w at 0.
  game.Set(box, "first_step", 1);
  StepBox(box);
  EXPECT_EQ(Num(box, "first_step"), 0);
  EXPECT_EQ(B(box, "depth").real(), -9995);
  EXPECT_EQ(Num(box, "messages_to_write"), 1);
  EXPECT_EQ(Num(box, "message_length"), 21);
  // At ten characters a line, "Hello there" needs 11, so the break comes after "Hello "; "there my
  // friend" needs 15 and breaks before "friend". The space stays in front of each break, and
  // message_length remains 21 because it counts the unwrapped text.
  EXPECT_EQ(Text(box, "new_string"), "Hello \nthere my \nfriend");
}

TEST_F(MessageBoxStepTest, AOneLineBoxClosesOnTheFirstPressAfterTyping) {
  CInstance* player = MakePlayer();
  CInstance* box = MakeBox({"Hello"});
  Frame(box, player);
  space = true;
  Frame(box, player);  // still typing: nothing happens
  EXPECT_EQ(Num(box, "slide_in"), 1);
  space = false;
  Advance(box, player);
  // slide_in going from 1 to 0 marks the close. The line number, the text and the reveal count all
  // stay as they were, whereas moving on to another line resets characters to 0.
  EXPECT_EQ(Num(box, "slide_in"), 0);
  EXPECT_EQ(Num(box, "message_current"), 0);
  EXPECT_EQ(Num(box, "characters"), 1000);
  EXPECT_EQ(Text(box, "message"), "Hello");
}

TEST_F(MessageBoxStepTest, PressesAdvanceLineByLineButNotUnderAnActiveMenu) {
  CInstance* player = MakePlayer();
  CInstance* box = MakeBox({"Hello", "Second"});
  Frame(box, player);
  CInstance* menu = game.Create("obj_test_menu");
  game.Set(menu, "active", 1);
  Advance(box, player);
  EXPECT_EQ(Num(box, "message_current"), 0);
  // The menu instance stays and only its active flag changes, so the gate depends on the flag and
  // not on the menu being there.
  game.Set(menu, "active", 0);
  // Cleared by hand so that the 1 expected below can only come from the advance itself.
  game.Set(box, "ignore_space", 0);
  Advance(box, player);
  EXPECT_EQ(Num(box, "message_current"), 1);
  EXPECT_EQ(Text(box, "message"), "Second");
  EXPECT_EQ(Num(box, "message_length"), 6);
  EXPECT_EQ(Num(box, "characters"), 0);
  EXPECT_EQ(Text(box, "message_draw"), "");
  EXPECT_EQ(Num(box, "ignore_space"), 1);
  EXPECT_EQ(Num(box, "substring_grid_update"), 1);
}

// The opening pass and the width come before the gate, the first free step, the advance and the
// pointer after it. Moving a step across that line changes what an open menu freezes.
TEST_F(MessageBoxStepTest, ThePauseMenuAndTabMenusStopEverythingAfterTheWidth) {
  for (const char* blocker : {"obj_pause_menu", "obj_info_menu", "obj_objective_menu"}) {
    SCOPED_TRACE(blocker);
    CInstance* player = MakePlayer();
    CInstance* box = MakeBox({"Hello", "Second"});
    Touch(box, player);
    CInstance* menu = game.Create(blocker);
    game.Set(menu, "active", 1);
    // A count far past the five letters of "Hello", together with the key, would normally advance
    // the box, so message_current staying 0 is the gate's doing.
    game.Set(box, "characters", 1000);
    space = true;
    StepBox(box);
    space = false;
    EXPECT_EQ(Num(box, "first_step"), 1);
    EXPECT_EQ(Num(box, "message_current"), 0);
    EXPECT_EQ(Num(box, "set_localization"), 0) << "the opening pass still runs";
    EXPECT_EQ(Num(box, "_w"), 1856);
    EXPECT_TRUE(game.Calls("window_set_cursor").empty());
    // The blocker has to go before the next pass, or it would go on blocking and hide a failure of
    // the next one.
    game.Call("instance_destroy", {Id(menu)});
    game.Call("instance_destroy", {Id(box)});
    game.Call("instance_destroy", {Id(player)});
  }
  // An inactive pause menu does not block.
  CInstance* pause = game.Create("obj_pause_menu");
  game.Set(pause, "active", 0);
  CInstance* box = MakeBox({"Hello"});
  StepBox(box);
  EXPECT_EQ(Num(box, "first_step"), 0);
}

TEST_F(MessageBoxStepTest, TheDamageLineStrikesOnceOnTheChosenLineAndNeverAtLineZero) {
  for (const double section : {3.0, 0.0}) {
    SCOPED_TRACE(section);
    CInstance* player = MakePlayer();
    CInstance* box = MakeBox({"Hello", "Second", "Third", "Fourth", "Fifth"});
    game.Set(box, "spawn_damage", 1);
    game.Set(box, "spawn_damage_section", section);
    Frame(box, player);
    for (int i = 0; i < 2; ++i) Advance(box, player);
    EXPECT_TRUE(game.Instances("obj_damage_permanent").empty());
    Advance(box, player);
    Advance(box, player);
    if (section == 3) {
      ASSERT_EQ(game.Instances("obj_damage_permanent").size(), 1u);
      CInstance* volume = game.Instances("obj_damage_permanent").at(0);
      EXPECT_EQ(Num(volume, "damage"), 20);
      EXPECT_EQ(B(volume, "x").real(), 100);
      EXPECT_EQ(B(volume, "y").real(), 200);
      EXPECT_EQ(Num(box, "spawn_damage"), 0);
      EXPECT_EQ(game.Get(box, "dmg_object").real(), Id(volume).real());
      game.Call("instance_destroy", {Id(volume)});
    } else {
      EXPECT_TRUE(game.Instances("obj_damage_permanent").empty());
      EXPECT_EQ(Num(box, "spawn_damage"), 1);
    }
    game.Call("instance_destroy", {Id(box)});
    game.Call("instance_destroy", {Id(player)});
  }
}

TEST_F(MessageBoxStepTest, WithoutAPlayerTheDamageLineWaitsUntilARestartBringsItBack) {
  CInstance* box = MakeTutorialBox(nullptr);
  // There is no player to touch the box, so it is opened by hand.
  game.Set(box, "flag_active", 1);
  game.Set(box, "spawn_damage", 1);
  game.Set(box, "spawn_damage_section", 1);
  // Runs Step and End Step with no collision between them. A press first puts characters past the
  // end of the line, because a press during typing does nothing, and the key is released again
  // afterwards.
  auto step = [&](bool press) {
    if (press) game.Set(box, "characters", 1000);
    space = press;
    StepBox(box);
    EndStepBox(box);
    space = false;
  };
  step(false);
  step(true);
  ASSERT_EQ(Num(box, "message_current"), 1);
  ASSERT_EQ(game.LastError(), "");
  EXPECT_TRUE(game.Instances("obj_damage_permanent").empty());
  EXPECT_EQ(Num(box, "spawn_damage"), 1);
  // A device swap restarts the box at its first line; reaching line 1 again, with a player now.
  MakePlayer();
  game.SetGlobal("controller", 1);
  step(false);
  ASSERT_EQ(Num(box, "message_current"), 0);
  step(true);
  ASSERT_EQ(game.Instances("obj_damage_permanent").size(), 1u);
  EXPECT_EQ(B(game.Instances("obj_damage_permanent")[0], "x").real(), 100);
  EXPECT_EQ(Num(box, "spawn_damage"), 0);
}

TEST_F(MessageBoxStepTest, AnAdvanceClosesTheTip) {
  CInstance* player = MakePlayer();
  CInstance* box = MakeBox({"Hello", "Second", "Third"});
  CInstance* tip = game.Create("obj_dialogue_tooltip");
  // The id is read while the tip still exists, because the last check compares it after the
  // instance has gone.
  const Value tip_id = Id(tip);
  game.Set(box, "_tip", tip_id);
  game.Set(box, "spawn_tooltip_message", 1);
  Frame(box, player);
  Advance(box, player);
  EXPECT_TRUE(game.Instances("obj_dialogue_tooltip").empty());
  EXPECT_EQ(Num(box, "spawn_tooltip_message"), 0);
  // A tip that has gone is left alone at the next advance, and so is the request.
  game.Set(box, "spawn_tooltip_message", 1);
  Advance(box, player);
  EXPECT_EQ(Num(box, "message_current"), 2);
  EXPECT_EQ(Num(box, "spawn_tooltip_message"), 1);
  // _tip is not reset, so it still names a destroyed instance. The box therefore has to check that
  // the tip exists before it acts on it.
  EXPECT_EQ(game.Get(box, "_tip").real(), tip_id.real());
}

TEST_F(MessageBoxStepTest, SwitchingDeviceOnTheThirdLineRestartsInTheOtherWording) {
  CInstance* player = MakePlayer();
  CInstance* box = MakeTutorialBox(player);
  Frame(box, player);
  Advance(box, player);
  Advance(box, player);
  ASSERT_EQ(Text(box, "message"), "Third");
  // Kept so that the list can still be asked about once the box has moved to another one.
  const Value before = game.Get(box, "message_list");
  game.SetGlobal("controller", 1);
  Frame(box, player);
  EXPECT_EQ(Num(box, "message_current"), 0);
  EXPECT_EQ(Text(box, "message"), "Pad one");
  EXPECT_EQ(Num(box, "characters"), 0);
  EXPECT_THAT(Lines(game.Get(box, "message_list")), ElementsAre("Pad one", "Pad two", "Pad three"));
  EXPECT_EQ(game.Call("ds_exists", {before, 2}).real(), 1) << "the creator's list is not the box's to release";
  Advance(box, player);
  EXPECT_EQ(Text(box, "message"), "Pad two");
  const Value padList = game.Get(box, "message_list");
  // message_list holds the gamepad lines at this point, so the keyboard wording that returns has
  // to come from somewhere else in the box.
  game.SetGlobal("controller", 0);
  Frame(box, player);
  EXPECT_EQ(Text(box, "message"), "Hello");
  EXPECT_EQ(Num(box, "message_current"), 0);
  const Value keyboardList = game.Get(box, "message_list");
  EXPECT_THAT(Lines(keyboardList), ElementsAre("Hello", "Second", "Third"));
  EXPECT_TRUE(keyboardList.real() == padList.real() || game.Call("ds_exists", {padList, 2}).real() == 0)
      << "the list of the swapped-out wording is released (its index may serve the new one)";
}

TEST_F(MessageBoxStepTest, TheGamepadWordingShowsUntranslatedInEveryLanguage) {
  game.SetGlobal("language_index", 1);
  // Set before the box is made, so controller_prev is already 1 and no change of device is ever
  // seen; the gamepad wording must load all the same.
  game.SetGlobal("controller", 1);
  CInstance* player = MakePlayer();
  CInstance* box = MakeTutorialBox(player);
  Frame(box, player);  // closed at the Step: loads the gamepad wording; opens in the collision
  EXPECT_EQ(Text(box, "message"), "Pad one");
  StepBox(box);  // the opening pass: the keyboard wording, translated
  EXPECT_EQ(Text(box, "message"), "Bonjour");
  game.SetGlobal("controller", 0);
  Frame(box, player);
  game.SetGlobal("controller", 1);
  Frame(box, player);
  EXPECT_EQ(Text(box, "message"), "Pad one");
}

TEST_F(MessageBoxStepTest, AfterOpeningInAnotherLanguageTheTranslatedKeyboardWordingWins) {
  for (const double language : {1.0, 0.0}) {
    SCOPED_TRACE(language);
    game.SetGlobal("language_index", language);
    game.SetGlobal("controller", 1);
    CInstance* player = MakePlayer();
    CInstance* box = MakeTutorialBox(player);
    StepBox(box);  // closed: loads the gamepad wording
    ASSERT_EQ(Text(box, "message"), "Pad one");
    // Touch opens the box before the next Step, so the opening pass runs after the gamepad wording
    // was loaded. In language 1 it overwrites that wording; in language 0 it looks nothing up and
    // the gamepad lines stay.
    Touch(box, player);
    Frame(box, player);
    EXPECT_EQ(Text(box, "message"), language == 1 ? "Bonjour" : "Pad one");
    Advance(box, player);
    // The second line proves that the whole list was replaced and not just the line on show.
    EXPECT_EQ(Text(box, "message"), language == 1 ? "Deuxieme" : "Pad two");
    game.Call("instance_destroy", {Id(box)});
    game.Call("instance_destroy", {Id(player)});
  }
}

TEST_F(MessageBoxStepTest, AnOpenBoxTakesThePointerAndTheCameraUnlessACameraSnapExists) {
  for (const bool snap : {false, true}) {
    SCOPED_TRACE(snap);
    CInstance* player = MakePlayer();
    CInstance* camera = game.Create("obj_player_camera");
    game.Set(camera, "dialogue_flag", 0);
    CInstance* snapper = snap ? game.Create("obj_camera_snap") : nullptr;
    // A marker unlike the 995 the box sets, so an untouched pointer can be told apart.
    game.Set(nullptr, "cursor_sprite", 999);
    // The call log still holds the first pass's calls in the second, so the count is compared
    // instead of expecting an empty log.
    const size_t cursorCalls = game.Calls("window_set_cursor").size();
    CInstance* box = MakeBox({"Hello"});
    StepBox(box);
    EXPECT_EQ(game.Get(nullptr, "cursor_sprite").real(), 999) << "a closed box leaves the pointer";
    Frame(box, player);
    StepBox(box);
    EXPECT_EQ(game.Get(nullptr, "cursor_sprite").real(), snap ? 999 : 995);
    const auto calls = game.Calls("window_set_cursor");
    if (snap) {
      EXPECT_EQ(calls.size(), cursorCalls);
    } else {
      ASSERT_GT(calls.size(), cursorCalls);
      EXPECT_EQ(calls.back().arguments.at(0).real(), -1);
    }
    // Outside the branch on purpose: the camera's flag is raised with and without a snap, and only
    // the pointer depends on it.
    EXPECT_EQ(Num(camera, "dialogue_flag"), 1);
    for (CInstance* i : {box, player, camera, snapper}) {
      if (i != nullptr) game.Call("instance_destroy", {Id(i)});
    }
  }
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(MessageBoxStepTest, TheBlipPlaysWhileNothingIsRevealedAndAfterASpace) {
  CInstance* player = MakePlayer();
  CInstance* box = MakeBox({"Hello there"});
  Frame(box, player);  // opens in the collision, after the Step
  EXPECT_EQ(Sounds(200), 0u);
  StepBox(box);
  EXPECT_EQ(Sounds(200), 1u);
  // The reveal count and the drawn text are set together by hand, so each Step sees a chosen
  // prefix: "H" and "Hel" stay silent, while "Hello " ends in a space and sounds again.
  game.Set(box, "characters", 1);
  game.Set(box, "message_draw", "H");
  StepBox(box);
  EXPECT_EQ(Sounds(200), 1u);
  game.Set(box, "characters", 3);
  game.Set(box, "message_draw", "Hel");
  StepBox(box);
  EXPECT_EQ(Sounds(200), 1u);
  game.Set(box, "characters", 6);
  game.Set(box, "message_draw", "Hello ");
  StepBox(box);
  EXPECT_EQ(Sounds(200), 2u);
  const auto call = game.Calls("audio_play_sound_on").back().arguments;
  EXPECT_EQ(call.at(0).real(), 7);
  EXPECT_EQ(call.at(2).real(), 0);
  EXPECT_EQ(call.at(3).real(), 10);
}

}  // namespace
}  // namespace xyl::test

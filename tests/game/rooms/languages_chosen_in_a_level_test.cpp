// Each language chosen with the keys in a level of the generated game, the way a player reaches it:
// Escape, the pause menu's "Settings", the hub's "Languages", the row, Enter; then Escape closes
// every menu, puts the choice into the settings and gives the level back, which runs on in that
// language (the added font sets of Russian, Chinese and Japanese among them). Back in English, the
// menus' texts are the English ones again. A conversation open at the time starts again in it.
#include <gtest/gtest.h>

#include <string>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace languages_chosen_in_a_level_test {

constexpr int kLevelRoom = 12;  // rm_2_0
constexpr int kEnter = 13;
constexpr int kEscape = 27;
constexpr int kDown = 40;
constexpr int kPauseMenu = 249;
constexpr int kSettingsHub = 250;
constexpr int kLanguageMenu = 251;
constexpr int kSettingsRow = 3;

class LanguagesInALevel : public EveryGeneratedRoom {
 protected:
  CInstance* Only(const char* object) { return game.Instances(object).at(0); }
  // Down until the menu's cursor is on the row (a menu keeps its row between visits).
  void DownTo(CInstance* menu, int row) {
    for (int i = 0; i < 10 && game.Get(menu, "mpos").real() != row; ++i) {
      Tap(kDown);
      game.Step();
    }
    ASSERT_EQ(game.Get(menu, "mpos").real(), row);
  }
  // Enter let go in the step after the one it went down in: the menus act on the release.
  void Accept() {
    Tap(kEnter);
    game.Step();
  }
  std::string Text(const Value& v) { return game.Call("string", {v}).text(); }
  // Escape, the pause menu's "Settings", the hub's "Languages", the row, Enter: the language is
  // chosen, and the language menu is still in control.
  void ChooseLanguage(int language) {
    Tap(kEscape);
    game.Step(5);
    ASSERT_EQ(MenuInControl(), kPauseMenu);
    ASSERT_NO_FATAL_FAILURE(DownTo(Only("obj_pause_menu"), kSettingsRow));
    Accept();
    game.Step(30);
    ASSERT_EQ(MenuInControl(), kSettingsHub);
    Accept();  // "Languages", the hub's first row
    game.Step(30);
    ASSERT_EQ(MenuInControl(), kLanguageMenu);
    ASSERT_NO_FATAL_FAILURE(DownTo(Only("obj_language_menu"), language));
    Accept();
    game.Step(5);
  }
};

TEST_F(LanguagesInALevel, EachRowChosenWithTheKeysIsTheLanguageTheLevelGoesOnIn) {
  ASSERT_NO_FATAL_FAILURE(StartTranslatedGame());
  ASSERT_NO_FATAL_FAILURE(Enter(kLevelRoom));
  game.Step(60);
  for (int language : {1, 2, 3, 4, 5, 6, 7, 8, 0}) {
    SCOPED_TRACE(language);
    ASSERT_NO_FATAL_FAILURE(ChooseLanguage(language));
    EXPECT_EQ(game.Global("language_index").real(), language);
    EXPECT_EQ(game.Get(Only("obj_language_menu"), "selected").real(), language);
    Tap(kEscape);
    game.Step(120);
    EXPECT_EQ(MenuInControl(), -1);
    EXPECT_EQ(game.Global("pause").real(), 0);
    EXPECT_EQ(CurrentRoomIndex, kLevelRoom);
    EXPECT_EQ(game.MapGet(game.Global("Game_Settings_Map"), "language").real(), language);
    Collect("language " + std::to_string(language));
  }
  EXPECT_EQ(failures_, "");
  EXPECT_EQ(Text(game.Get(Only("obj_settings_menu"), "title_text")), "SETTINGS");
  EXPECT_EQ(Text(game.Get(Only("obj_settings_menu"), "menu").at(0)), "Languages");
  EXPECT_EQ(Text(game.Get(Only("obj_language_menu"), "menu").at(9)), "Confirm");
  EXPECT_EQ(Text(game.Get(Only("obj_audio_menu"), "reset_text")), "Reset");
  EXPECT_EQ(Text(game.Get(Only("obj_pause_menu"), "menu").at(kSettingsRow)), "Settings");
}

// A conversation that is open while a language is chosen starts again at its first node in that
// language once the menus close, and plays on from there to its end, which gives the character back.
TEST_F(LanguagesInALevel, AnOpenConversationStartsAgainInTheLanguageChosen) {
  constexpr int kFrench = 1;
  constexpr int kSpace = 32;
  ASSERT_NO_FATAL_FAILURE(StartTranslatedGame());
  const int room = game.Call("asset_get_index", {"rm_3_0_3"}).int32();
  ASSERT_NO_FATAL_FAILURE(StartLevelAt(room));
  game.SetGlobal("character", 55);
  game.Step();
  ASSERT_EQ(CurrentRoomIndex, room);
  // Curtis's conversation in the bar, which opens once Ziv walks into it.
  CInstance* talk = Only("o_speech_collide");
  CInstance* ziv = Player();
  ASSERT_NE(ziv, nullptr);
  ASSERT_TRUE(WalkIntoConversation(ziv, talk));
  const auto typed = [&] { return game.Get(talk, "characters").real() >= game.Get(talk, "message_length").real(); };
  for (int i = 0; i < 600 && !typed(); ++i) game.Step();
  ASSERT_TRUE(typed());
  const std::string first = Text(game.Get(talk, "message"));
  const std::string firstAnswer = Text(game.Get(talk, "dia_answer").at(0));
  Tap(kSpace);  // the first answer leads on to another node
  ASSERT_NE(Text(game.Get(talk, "message")), first);

  ASSERT_NO_FATAL_FAILURE(ChooseLanguage(kFrench));
  Tap(kEscape);
  game.Step(120);
  ASSERT_EQ(MenuInControl(), -1);
  EXPECT_EQ(Text(game.Get(talk, "message")), Cell(kFrench, RowIn(0, first)));
  EXPECT_EQ(Text(game.Get(talk, "dia_answer").at(0)), Cell(kFrench, RowIn(0, firstAnswer)));
  EXPECT_EQ(Text(game.Get(talk, "npc_name")), Cell(kFrench, RowIn(0, "Curtis")));
  EXPECT_EQ(Text(game.Get(talk, "player_name")), Cell(kFrench, RowIn(0, "Ziv")));

  int answers = 0;
  for (int i = 0; i < 4000 && !game.Instances("o_speech_collide").empty(); ++i) {
    if (typed() && game.Get(talk, "slide_in").real() == 1) {
      Tap(kSpace);
      ++answers;
    } else {
      game.Step();
    }
  }
  EXPECT_TRUE(game.Instances("o_speech_collide").empty()) << "still open after " << answers << " answers";
  EXPECT_GT(answers, 0);
  EXPECT_EQ(game.Global("pause").real(), 0);
  EXPECT_EQ(game.Get(ziv, "state").real(), 0);
  Collect("rm_3_0_3");
  EXPECT_EQ(failures_, "");
}

}  // namespace languages_chosen_in_a_level_test
}  // namespace xyl::test

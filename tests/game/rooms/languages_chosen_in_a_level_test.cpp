// Each language chosen with the keys in a level of the generated game, the way a player reaches it:
// Escape, the pause menu's "Settings", the hub's "Languages", the row, Enter; then Escape closes
// every menu, puts the choice into the settings and gives the level back, which runs on in that
// language (the added font sets of Russian, Chinese and Japanese among them). Back in English, the
// menus' texts are the English ones again.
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
};

TEST_F(LanguagesInALevel, EachRowChosenWithTheKeysIsTheLanguageTheLevelGoesOnIn) {
  ASSERT_NO_FATAL_FAILURE(StartTranslatedGame());
  ASSERT_NO_FATAL_FAILURE(Enter(kLevelRoom));
  game.Step(60);
  for (int language : {1, 2, 3, 4, 5, 6, 7, 8, 0}) {
    SCOPED_TRACE(language);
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

}  // namespace languages_chosen_in_a_level_test
}  // namespace xyl::test

// The settings a player makes on the title screen of the generated game, with the keys alone: a
// language and a music volume chosen in their menus and saved by the hub's "Back". After a restart
// of the game the title room starts in them: the language and the volume are in force, the
// language menu marks its row, and every menu shows its texts in that language.
#include <gtest/gtest.h>

#include <string>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace settings_kept_across_restart_test {

constexpr int kTitleRoom = 4;
constexpr int kEnter = 13;
constexpr int kSpace = 32;
constexpr int kRight = 39;
constexpr int kDown = 40;
constexpr int kGerman = 3;

class SettingsAcrossRestart : public EveryGeneratedRoom {
 protected:
  // A key pressed and let go, and one step more: the menus act on the release.
  void Key(int key) {
    Tap(key);
    game.Step();
  }
  CInstance* Menu(const char* name) { return game.Instances(name).at(0); }
  double Var(CInstance* menu, const char* name) { return game.Get(menu, name).real(); }
  // Down until the menu's cursor is on `row`.
  void DownTo(CInstance* menu, const char* cursor, double row) {
    for (int i = 0; i < 12 && Var(menu, cursor) != row; ++i) Key(kDown);
    ASSERT_EQ(Var(menu, cursor), row);
  }
  // The hand-over done and the navigation's wait over.
  void WaitFor(int object) {
    for (int i = 0; i < 60 && MenuInControl() != object; ++i) game.Step();
    ASSERT_EQ(MenuInControl(), object);
    game.Step(5);
  }
  void ToTheTitleMenu() {
    for (int i = 0; i < 3000 && CurrentRoomIndex != kTitleRoom; ++i) game.Step();
    ASSERT_EQ(CurrentRoomIndex, kTitleRoom);
    ASSERT_NO_FATAL_FAILURE(WaitFor(258));
  }
  std::string Text(const Value& v) { return v.is_string() ? v.text() : "<no text>"; }
  // The English text as the localisation table has it in `column`.
  std::string In(int column, const char* english) { return Cell(column, RowIn(0, english)); }
};

TEST_F(SettingsAcrossRestart, TheLanguageAndVolumeSavedInTheMenusAreTheOnesTheGameStartsAgainIn) {
  ASSERT_NO_FATAL_FAILURE(StartTranslatedGame());
  ASSERT_NO_FATAL_FAILURE(ToTheTitleMenu());
  ASSERT_NO_FATAL_FAILURE(DownTo(Menu("obj_start_menu"), "mpos", 2));  // "Settings"
  Key(kEnter);
  ASSERT_NO_FATAL_FAILURE(WaitFor(250));
  Key(kEnter);  // "Languages"
  ASSERT_NO_FATAL_FAILURE(WaitFor(251));
  ASSERT_NO_FATAL_FAILURE(DownTo(Menu("obj_language_menu"), "mpos", kGerman));
  Key(kEnter);
  ASSERT_EQ(game.Global("language_index").real(), kGerman);
  ASSERT_NO_FATAL_FAILURE(DownTo(Menu("obj_language_menu"), "mpos", 9));  // "Confirm"
  Key(kEnter);
  ASSERT_NO_FATAL_FAILURE(WaitFor(250));
  ASSERT_NO_FATAL_FAILURE(DownTo(Menu("obj_settings_menu"), "mpos", 3));  // "Audio"
  Key(kEnter);
  ASSERT_NO_FATAL_FAILURE(WaitFor(252));
  CInstance* audio = Menu("obj_audio_menu");
  ASSERT_NO_FATAL_FAILURE(DownTo(audio, "mpos", 1));  // "Music: ", on its first square
  Key(kRight);
  Key(kRight);
  Key(kSpace);  // the third square
  ASSERT_NEAR(game.Global("music_volume_scalar").real(), 0.3, 1e-9);
  ASSERT_NO_FATAL_FAILURE(DownTo(audio, "mpos", 3));  // the buttons row, on "Confirm"
  Key(kEnter);
  ASSERT_NO_FATAL_FAILURE(WaitFor(250));
  ASSERT_NO_FATAL_FAILURE(DownTo(Menu("obj_settings_menu"), "mpos", 4));  // "Back": saves
  Key(kEnter);
  ASSERT_NO_FATAL_FAILURE(WaitFor(258));
  game.Step(10);  // the save queue writes the file
  Collect("before the restart");

  game.Call("game_restart");
  game.Step();
  ASSERT_NO_FATAL_FAILURE(ToTheTitleMenu());
  EXPECT_EQ(game.Global("language_index").real(), kGerman);
  EXPECT_NEAR(game.Global("music_volume_scalar").real(), 0.3, 1e-9);
  EXPECT_EQ(Var(Menu("obj_language_menu"), "selected"), kGerman);
  EXPECT_EQ(Var(Menu("obj_audio_menu"), "stored_language_index"), kGerman);
  struct Shown {
    const char* menu;
    int entry;  // of `menu`; -1 the title
    const char* english;
  };
  const Shown shown[] = {{"obj_start_menu", 2, "Settings"},   {"obj_settings_menu", -1, "SETTINGS"},
                         {"obj_settings_menu", 0, "Languages"}, {"obj_language_menu", -1, "LANGUAGES"},
                         {"obj_language_menu", 9, "Confirm"},  {"obj_audio_menu", -1, "AUDIO"},
                         {"obj_audio_menu", 1, "Music: "},     {"obj_video_menu", -1, "GAME"},
                         {"obj_pause_menu", 3, "Settings"}};
  for (const Shown& s : shown) {
    SCOPED_TRACE(std::string(s.menu) + " " + s.english);
    CInstance* menu = Menu(s.menu);
    const Value text = s.entry < 0 ? game.Get(menu, "title_text") : game.Get(menu, "menu").at(s.entry);
    ASSERT_NE(In(kGerman, s.english), s.english);
    EXPECT_EQ(Text(text), In(kGerman, s.english));
  }
  EXPECT_EQ(Text(game.Get(Menu("obj_language_menu"), "menu").at(kGerman)), "Deutsch");
  Collect("after the restart");
  EXPECT_EQ(failures_, "");
}

}  // namespace settings_kept_across_restart_test
}  // namespace xyl::test

// The settings hub and the language menu in the generated game: the start-up road to the title
// room, where the menu manager makes them with the game's object indices; their first Steps and
// draws run without an error; then the whole way through the title menu's "Settings", the hub's
// "Languages", French, "Confirm" and the hub's "Back", which saves "language" to "settings.json";
// every language chosen in turn, the last one saved the same way; and the ways through the audio
// and game options menus, which save the volumes and the options. Drawing is stood in.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/framework/EntryNames.h"
#include "game/menus/MenuGame.h"
#include "gamedata/generator/GameData.h"
#include "gamedata/generator/Localisation.h"
#include "gamedata/generator/Manifest.h"
#include "runner/Object/CInstance.h"
#include "runner/Room/CRoom.h"
#include "testkit/ScratchDir.h"
#include "tools/datafile/DataFile.h"

namespace xyl::test {
namespace {

class GeneratedSettingsMenus : public MenuGameTest {
 protected:
  void SetUp() override {
    gamedata::Manifest manifest;
    std::string error;
    ASSERT_TRUE(gamedata::LoadManifest(KW_MANIFEST_DIR, &manifest, &error)) << error;
    gamedata::BuildReport report;
    const datafile::DataFile file = gamedata::BuildGameData(manifest, GameCode_SortedNames(), &report);
    ASSERT_TRUE(file.ok()) << file.error;
    ASSERT_TRUE(datafile::WriteFile(scratch.File("data.win"), file.bytes, &error)) << error;
    // The localisation tables ship beside the data file.
    std::vector<gamedata::TextFile> tables;
    ASSERT_TRUE(gamedata::BuildLocalisation(manifest, &tables, &error)) << error;
    for (const gamedata::TextFile& table : tables) std::ofstream(scratch.File(table.name), std::ios::binary) << table.text;
    for (const char* name : {"audio_play_sound_on", "audio_stop_sound", "audio_emitter_gain"}) game.StandIn(name);
    ASSERT_TRUE(game.LoadFile(scratch.File("data.win"))) << game.LastError();
    ResetKeyboardAndMouse();
    game.Start();
    if (!game.GlobalExists("cycle_menu")) game.SetGlobal("cycle_menu", 0);
    // The start-up road: both logos to the title room (the fades move in their GUI drawing).
    for (int i = 0; i < 2000 && CurrentRoomIndex != 4; ++i) {
      game.Step();
      for (CInstance* dim : game.Instances("obj_dim")) game.RunEvent(dim, EVENT_DRAW, 64);
    }
    ASSERT_EQ(CurrentRoomIndex, 4);
    ASSERT_EQ(game.LastError(), "");
    StandInDrawing();
  }
  CInstance* Menu(int object) {
    for (CInstance* m : game.Instances("obj_menu_parent")) {
      if (m->object_index == object) return m;
    }
    return nullptr;
  }
  std::string Label(CInstance* menu, int i) { return game.Get(menu, "menu").at(i).text(); }
  void WaitFor(CInstance* menu) {
    for (int i = 0; i < 40 && Var(menu, "active") != 1; ++i) Frame();
    Frame(4);  // drawn in control and past the keys' wait
  }

  // "settings.json" as the save queue wrote it, decoded; `text` gets the file's text.
  Value SavedSettings(std::string* text) {
    std::ifstream file(game.SaveArea() + "/-1/settings.json");
    EXPECT_TRUE(file.good());
    std::stringstream read;
    read << file.rdbuf();
    *text = read.str();
    return game.Call("json_decode", {text->c_str()});
  }

  testkit::ScratchDir scratch{"generated_settings_menus"};
};

TEST_F(GeneratedSettingsMenus, TheTitleRoomMakesBothMenusAndTheWayThroughThemSavesTheLanguage) {
  CInstance* hub = Menu(250);
  CInstance* language = Menu(251);
  ASSERT_NE(hub, nullptr);
  ASSERT_NE(language, nullptr);
  EXPECT_EQ(Label(hub, 4), "Back");
  EXPECT_EQ(Label(language, 9), "Confirm");
  EXPECT_EQ(Var(hub, "active"), 0);
  EXPECT_EQ(Var(language, "active"), 0);
  EXPECT_EQ(Var(hub, "w_width"), game.Global("gui_width").real());
  Frame(3);
  ASSERT_EQ(game.LastError(), "");

  CInstance* title = Menu(258);
  ASSERT_NE(title, nullptr);
  PointAt(-500, -500);
  game.Set(title, "mpos", 2);  // "Settings"
  Tap(13);
  WaitFor(hub);
  EXPECT_EQ(Var(hub, "active"), 1);
  Tap(13);  // "Languages"
  WaitFor(language);
  ASSERT_EQ(Var(language, "active"), 1);
  Tap(40);  // French
  EXPECT_EQ(Var(language, "mpos"), 1);
  Tap(13);
  EXPECT_EQ(game.Global("language_index").real(), 1);
  EXPECT_EQ(Label(language, 9), "[fr] Confirm");
  EXPECT_EQ(game.Get(language, "title_text").text(), std::string("[fr] LANGUAGES"));
  EXPECT_EQ(Label(language, 1), "Français");
  Tap(38);
  Tap(38);  // wraps to "Confirm"
  EXPECT_EQ(Var(language, "mpos"), 9);
  Tap(13);
  WaitFor(hub);
  EXPECT_EQ(Var(hub, "mpos"), 0);
  EXPECT_EQ(Label(hub, 0), "[fr] Languages");
  EXPECT_EQ(Label(hub, 1), "[fr] Game");
  EXPECT_EQ(game.Get(hub, "title_text").text(), std::string("[fr] SETTINGS"));
  Tap(38);  // wraps to "Back"
  Tap(13);
  WaitFor(title);
  EXPECT_EQ(Var(title, "active"), 1);
  EXPECT_EQ(Var(hub, "active"), 0);
  Frame(5);  // the save queue writes the file
  EXPECT_EQ(game.LastError(), "");
  std::string text;
  const Value saved = SavedSettings(&text);
  EXPECT_EQ(game.MapGet(saved, "language").real(), 1) << text;
}

// The audio menu as the title room's menu manager makes it: from the hub's "Audio", the sound
// volume muted on its label and the music set to its third square with the keys, "Confirm" back
// to the hub and its "Back" to the title menu, which saves both volumes to "settings.json".
TEST_F(GeneratedSettingsMenus, TheWayThroughTheAudioMenuSavesTheVolumes) {
  CInstance* hub = Menu(250);
  CInstance* audio = Menu(252);
  CInstance* title = Menu(258);
  ASSERT_NE(hub, nullptr);
  ASSERT_NE(audio, nullptr);
  ASSERT_NE(title, nullptr);
  Frame(3);
  ASSERT_EQ(game.LastError(), "");
  PointAt(-500, -500);
  game.Set(title, "mpos", 2);  // "Settings"
  Tap(13);
  WaitFor(hub);
  ASSERT_EQ(Var(hub, "active"), 1);
  Tap(40);
  Tap(40);
  Tap(40);  // "Audio"
  ASSERT_EQ(Var(hub, "mpos"), 3);
  Tap(13);
  WaitFor(audio);
  ASSERT_EQ(Var(audio, "active"), 1);
  Tap(37);  // square 0 to the "Sound: " label
  EXPECT_EQ(Var(audio, "square_pos"), -1);
  Tap(32);  // mutes it
  EXPECT_EQ(game.Global("sound_volume_scalar").real(), 0);
  Tap(40);  // "Music: "
  Tap(39);
  Tap(39);
  Tap(39);  // its third square
  Tap(32);
  EXPECT_NEAR(game.Global("music_volume_scalar").real(), 0.3, 1e-9);
  Tap(40);
  Tap(40);  // the buttons row, on "Confirm"
  EXPECT_EQ(Var(audio, "mpos"), 3);
  EXPECT_EQ(Var(audio, "button_pos"), 0);
  Tap(13);
  WaitFor(hub);
  EXPECT_EQ(Var(hub, "active"), 1);
  EXPECT_EQ(Var(audio, "active"), 0);
  game.Set(hub, "mpos", 4);  // "Back"
  Tap(13);
  WaitFor(title);
  EXPECT_EQ(Var(title, "active"), 1);
  Frame(5);  // the save queue writes the file
  EXPECT_EQ(game.LastError(), "");
  std::string text;
  const Value saved = SavedSettings(&text);
  EXPECT_EQ(game.MapGet(saved, "sound_volume").real(), 0) << text;
  EXPECT_NEAR(game.MapGet(saved, "music_volume").real(), 0.3, 1e-9) << text;
}

// Every language of the menu in turn, as the player walks down its rows: each becomes current at
// once with its own sound, the menu's texts follow, and a second accept of the same row does
// nothing. The last one chosen reaches the hub, the title menu and "settings.json".
TEST_F(GeneratedSettingsMenus, EachLanguageChosenInTurnIsShownAndTheLastOneSaved) {
  const char* const tags[] = {"", "[fr] ", "[es] ", "[de] ", "[pt] ", "[рус] ", "[简] ", "[繁] ", "[日] "};
  auto chosen_sounds = [&] {
    int count = 0;
    for (const StandInCall& call : Since("audio_play_sound_on")) count += call.arguments[1].real() == 206 ? 1 : 0;
    return count;
  };
  CInstance* hub = Menu(250);
  CInstance* language = Menu(251);
  CInstance* title = Menu(258);
  ASSERT_NE(hub, nullptr);
  ASSERT_NE(language, nullptr);
  ASSERT_NE(title, nullptr);
  Frame(3);
  PointAt(-500, -500);
  game.Set(title, "mpos", 2);  // "Settings"
  Tap(13);
  WaitFor(hub);
  Tap(13);  // "Languages"
  WaitFor(language);
  ASSERT_EQ(Var(language, "active"), 1);
  for (int row = 1; row <= 8; ++row) {
    SCOPED_TRACE(row);
    Tap(40);
    ASSERT_EQ(Var(language, "mpos"), row);
    ForgetCalls();
    Tap(13);
    EXPECT_EQ(game.Global("language_index").real(), row);
    EXPECT_EQ(Var(language, "selected"), row);
    EXPECT_EQ(game.Get(language, "title_text").text(), std::string(tags[row]) + "LANGUAGES");
    EXPECT_EQ(Label(language, 9), std::string(tags[row]) + "Confirm");
    EXPECT_EQ(chosen_sounds(), 1);
    ForgetCalls();
    Tap(13);  // the same row again
    EXPECT_EQ(chosen_sounds(), 0);
    EXPECT_EQ(game.Global("language_index").real(), row);
  }
  Tap(40);  // "Confirm"
  ASSERT_EQ(Var(language, "mpos"), 9);
  Tap(13);
  WaitFor(hub);
  EXPECT_EQ(Var(hub, "active"), 1);
  EXPECT_EQ(Label(hub, 3), "[日] Audio");
  Tap(38);  // wraps to "Back"
  Tap(13);
  WaitFor(title);
  EXPECT_EQ(Var(title, "active"), 1);
  EXPECT_EQ(Label(title, 2), "[日] Settings");
  Frame(5);  // the save queue writes the file
  EXPECT_EQ(game.LastError(), "");
  std::string text;
  const Value saved = SavedSettings(&text);
  EXPECT_EQ(game.MapGet(saved, "language").real(), 8) << text;
}

// The game options menu as the title room's menu manager makes it: from the hub's "Game", simple
// lighting, toggled sneak and contact grenades each switched with the keys, ticked as they go,
// "Confirm" back to the hub on its first row and its "Back" to the title menu, which saves the
// three options to "settings.json".
TEST_F(GeneratedSettingsMenus, TheWayThroughTheGameOptionsMenuSavesTheOptions) {
  CInstance* hub = Menu(250);
  CInstance* options = Menu(253);
  CInstance* title = Menu(258);
  ASSERT_NE(hub, nullptr);
  ASSERT_NE(options, nullptr);
  ASSERT_NE(title, nullptr);
  Frame(3);
  ASSERT_EQ(game.LastError(), "");
  PointAt(-500, -500);
  game.Set(title, "mpos", 2);  // "Settings"
  Tap(13);
  WaitFor(hub);
  Tap(40);  // "Game"
  Tap(13);
  WaitFor(options);
  ASSERT_EQ(Var(options, "active"), 1);
  struct Option {
    const char* key;
    int row;
  };
  const Option rows[] = {{"aura_active", 1}, {"stealth_toggle", 2}, {"grenade_impact", 3}};
  std::vector<double> chosen;
  for (const Option& o : rows) {
    SCOPED_TRACE(o.key);
    const double before = game.Global(o.key).real();
    Tap(40);
    ASSERT_EQ(Var(options, "mpos"), o.row);
    Tap(13);
    chosen.push_back(before == 1 ? 0 : 1);
    EXPECT_EQ(game.Global(o.key).real(), chosen.back());
    // The tick follows from the next step on; simple lighting is ticked while the full lighting is off.
    Frame();
    const double tick = o.row == 1 ? 1 - chosen.back() : chosen.back();
    EXPECT_EQ(game.Get(options, "selected").at(o.row).real(), tick);
  }
  Tap(40);
  Tap(13);  // the text-size hint does nothing
  Tap(40);  // "Confirm"
  ASSERT_EQ(Var(options, "mpos"), 5);
  Tap(13);
  WaitFor(hub);
  EXPECT_EQ(Var(hub, "active"), 1);
  EXPECT_EQ(Var(hub, "mpos"), 0);
  game.Set(hub, "mpos", 4);  // "Back"
  Tap(13);
  WaitFor(title);
  EXPECT_EQ(Var(title, "active"), 1);
  Frame(5);  // the save queue writes the file
  EXPECT_EQ(game.LastError(), "");
  std::string text;
  const Value saved = SavedSettings(&text);
  for (size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ(game.MapGet(saved, rows[i].key).real(), chosen[i]) << rows[i].key << " in " << text;
    EXPECT_EQ(game.Global(rows[i].key).real(), chosen[i]) << rows[i].key;
  }
}

}  // namespace
}  // namespace xyl::test

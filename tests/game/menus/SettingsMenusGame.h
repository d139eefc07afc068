#pragma once
// The settings hub's and the language menu's test game: the menus' test game with the language
// menu, plain test menus standing in for the menus the hub hands over to (pause, audio, game
// options, both controls screens), a player's hitbox parent, the texts of both menus in three
// languages, a pad for the accept and back buttons, and font built-ins that hand out rising
// indices.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/GameColours.h"
#include "game/menus/MenuGame.h"
#include "runner/Object/CInstance.h"

namespace xyl::test {

class SettingsMenusGameTest : public MenuGameTest {
 protected:
  void LoadSettingsMenus(std::vector<TestRoom> rooms = {}) {
    StandInFonts();
    // The menus the hub hands over to are plain test menus here, without their own handlers.
    LoadMenus(std::move(rooms), {{"obj_language_menu", "obj_menu_parent"},
                                 {"obj_pause_menu", "obj_menu_test_child", false, false},
                                 {"obj_audio_menu", "obj_menu_test_child", false, false},
                                 {"obj_video_menu", "obj_menu_test_child", false, false},
                                 {"obj_controls_menu_con", "obj_menu_test_child", false, false},
                                 {"obj_controls_menu_kbm", "obj_menu_test_child", false, false},
                                 {"obj_player_hitbox_parent"}});
    game.RunScript("game_settings_ini");
    ShipFontFiles(true);
    // The display manager's Create: no language font set is loaded.
    for (const char* set : {"simp", "trad", "jp"}) {
      for (int size : {16, 18, 20, 22, 24, 30, 34, 60, 80}) {
        game.SetGlobal("fnt_" + std::to_string(size) + "_" + set, -1);
      }
    }
    SetLocalisation({{"Languages", "Langues", "Idiomas"},
                     {"Game", "Jeu", "Juego"},
                     {"Controls", "Commandes", "Controles"},
                     {"Audio", "Son", "Sonido"},
                     {"Back", "Retour", "Volver"},
                     {"SETTINGS", "OPTIONS", "AJUSTES"},
                     {"Confirm", "Valider", "Aceptar"},
                     {"LANGUAGES", "LANGUES", "IDIOMAS"}});
  }

  // The language font files beside the game, or none of them (font_add is stood in: only their
  // names count).
  void ShipFontFiles(bool shipped) {
    std::filesystem::create_directories(game.SaveArea());
    for (const char* file : {"NotoSansSC-Regular.otf", "NotoSansTC-Regular.otf", "NotoSansJP-Regular.otf"}) {
      const std::filesystem::path path = std::filesystem::path(game.SaveArea()) / file;
      if (shipped) {
        std::ofstream(path, std::ios::binary).flush();
      } else {
        std::filesystem::remove(path);
      }
    }
  }
  // Rising indices from 100; an index exists until deleted.
  void StandInFonts() {
    game.StandIn("font_add", [this](const std::vector<Value>&) {
      fonts.push_back(nextFont);
      return Value(nextFont++);
    });
    game.StandIn("font_exists", [this](const std::vector<Value>& a) {
      for (int f : fonts) {
        if (a[0].real() >= 0 && f == a[0].int32()) return Value(1);
      }
      return Value(0);
    });
  }

  void ConnectPlayerPad() {
    ConnectPad(0).deadzone = 0;
    SetPlayerDevices({-1, 0});
  }
  // A pad button held for one step and let go in the next.
  void PadTap(int button) {
    pads[0].down[button] = true;
    Frame();
    pads[0].down[button] = false;
    Frame();
  }
  // The left button pressed in one frame and released in the next, the pointer at (x, y) from the
  // frame before.
  void ClickAt(double x, double y) {
    PointAt(x, y);
    Frame();
    IO_PostMouseDown(1, 0, 0);
    Frame();
    IO_PostMouseUp(1, 0, 0);
    Frame();
  }
  std::vector<double> SoundsSince() {
    std::vector<double> out;
    for (const StandInCall& c : Since("audio_play_sound_on")) out.push_back(c.arguments[1].real());
    return out;
  }
  std::vector<std::string> Texts(CInstance* menu) {
    std::vector<std::string> out;
    const Value labels = game.Get(menu, "menu");
    const int n = game.Call("array_length_1d", {labels}).int32();
    for (int i = 0; i < n; ++i) out.push_back(labels.at(i).text());
    return out;
  }
  double Cursor(CInstance* menu) { return game.RunScript("menu_test_cursor_sprite", {}, menu).real(); }
  double Depth(CInstance* menu) { return game.RunScript("menu_test_depth", {}, menu).real(); }
  double Object(const char* name) { return game.ObjectIndex(name); }
  // The menu in control, as the hand-over to it leaves it, and the frame that lets it take input.
  void Activate(CInstance* menu) {
    for (CInstance* m : game.Instances("obj_menu_parent")) game.Set(m, "active", 0);
    game.Set(menu, "active", 1);
    game.Set(menu, "dim_alpha", 0);
    Draw();
  }

  std::vector<int> fonts;
  int nextFont = 100;
};

}  // namespace xyl::test

#pragma once
// The audio menu's test game: the menus' game with the audio menu, the settings hub's stand-in,
// the five audio channels as numbers (emitters 7 to 11) and the settings store. The emitter gains
// are stood in and read back. Text is 10 pixels a character, 20 high, so on the title screen
// (space 72) row r is centred on 683.62 + 72 r, the labels end at x 1020, square i of a bar spans
// x 1030 + 20 i to 1040 + 20 i and 10 pixels in y, and the buttons row lies on y 899.62 with
// Confirm from x 920 to 955 and Reset from 965 to 1000, 28.8 up and down.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "game/menus/MenuGame.h"
#include "runner/Object/CInstance.h"

namespace xyl::test {

class AudioMenuGameTest : public MenuGameTest {
 protected:
  static constexpr double kFirstRow = 1080 / 1.9 + 72 + 43.2;
  static constexpr double kButtonsY = kFirstRow + 3 * 72;

  void SetUp() override {
    game.StandIn("audio_emitter_gain");
    // The labels and the square frames, recorded like the other drawing.
    for (const char* name : {"draw_text_color", "draw_line_width"}) RecordDrawn(name);
    LoadMenus({}, {{"obj_audio_menu", "obj_menu_parent"}});
    game.RunScript("game_settings_ini");
    for (const auto& [name, value] : std::vector<std::pair<const char*, double>>{
             {"music_em", 8}, {"music_em_2", 9}, {"music_em_3", 10}, {"ambience_em", 11},
             {"sound_volume_def", 1}, {"music_volume_def", 0.8}, {"music_volume_def_2", 0.6},
             {"music_volume_def_3", 0.4}, {"ambience_volume_def", 0.5}, {"sound_volume_scalar_default", 1},
             {"music_volume_scalar_default", 0.8}, {"ambience_volume_scalar_default", 1}, {"sound_volume", 1},
             {"music_volume", 0.64}, {"music_volume_2", 0.48}, {"music_volume_3", 0.32},
             {"ambience_volume", 0.5}, {"dim_music", 0}, {"dim_music_2", 0}, {"dim_music_3", 0}}) {
      game.SetGlobal(name, value);
    }
    StoreVolumes(0.7, 0.5, 0.3);
    hub = game.Create("obj_settings_menu", 0, 0, "controllers");
    audio = game.Create("obj_audio_menu", 0, 0, "controllers");
  }

  void StoreVolumes(double sound, double music, double ambience) {
    game.RunScript("game_settings_write", {"sound_volume", sound});
    game.RunScript("game_settings_write", {"music_volume", music});
    game.RunScript("game_settings_write", {"ambience_volume", ambience});
  }
  double Stored(const char* key) { return game.RunScript("game_settings_read", {key, -99}).real(); }

  void Open(int steps = 0) { OpenPage(audio, steps); }
  void ConnectPlayerPad() {
    ConnectPad(0).deadzone = 0;
    SetPlayerDevices({-1, 0});
    game.RunScript("input_action_assign_key", {0, 0, 87, 38, 32781});
    game.RunScript("input_action_assign_key", {0, 1, 83, 40, 32782});
    game.RunScript("input_action_assign_key", {0, 2, 65, 37, 32783});
    game.RunScript("input_action_assign_key", {0, 3, 68, 39, 32784});
  }
  // The left button pressed at a point in one frame and let go in the next.
  void Click(double x, double y) {
    PointAt(x, y);
    IO_PostMouseDown(1, 0, 0);
    Frame();
    IO_PostMouseUp(1, 0, 0);
    Frame();
  }
  double SquareX(int i) const { return 1035 + 20 * i; }
  double RowY(int r) const { return kFirstRow + 72 * r; }

  // The gains given to emitters 7 to 11 since the last ForgetCalls, in order.
  std::vector<std::pair<double, double>> Gains() const {
    std::vector<std::pair<double, double>> out;
    for (const StandInCall& c : Since("audio_emitter_gain")) out.emplace_back(c.arguments[0].real(), c.arguments[1].real());
    return out;
  }
  std::vector<double> SoundsSince() const {
    std::vector<double> out;
    for (const StandInCall& c : Since("audio_play_sound_on")) out.push_back(c.arguments[1].real());
    return out;
  }
  std::string Text(const char* name) { return game.Get(audio, name).text(); }
  std::vector<std::string> Rows() {
    const Value menu = game.Get(audio, "menu");
    return {menu.at(0).text(), menu.at(1).text(), menu.at(2).text(), menu.at(3).text()};
  }

  CInstance* hub = nullptr;
  CInstance* audio = nullptr;
};

}  // namespace xyl::test

#pragma once
// The game options menu's test game: the menus' game with the options menu, the settings hub's
// stand-in and the settings store; the window's fullscreen flag and the display calls are stood
// in. Text is 10 pixels a character and 20 high: "KESTRUNE" is 80 wide, so the rows start at
// x 920 and the Confirm bar ends at 1000; a tick box is 20 / 1.75 a side.
#include <memory>
#include <string>
#include <vector>

#include "game/menus/MenuGame.h"
#include "runner/Object/CInstance.h"

namespace xyl::test {

class OptionsMenuGameTest : public MenuGameTest {
 protected:
  static constexpr double kBox = 20 / 1.75;

  void SetUp() override {
    game.StandIn("window_get_fullscreen", [f = fullscreen](const std::vector<Value>&) { return Value(*f ? 1 : 0); });
    game.StandIn("window_set_fullscreen", [f = fullscreen](const std::vector<Value>& a) {
      *f = a[0].real() > 0.5;
      return Value();
    });
    for (const char* name : {"window_set_size", "surface_resize", "display_set_gui_size", "camera_create",
                             "window_center"}) {
      game.StandIn(name);
    }
    RecordDrawn("draw_line_width");
    LoadMenus({}, {{"obj_video_menu", "obj_menu_parent"}, {"obj_display_manager"}});
    game.RunScript("game_settings_ini");
    for (const char* name : {"aura_active", "grenade_impact", "stealth_toggle"}) game.SetGlobal(name, 0);
    game.SetGlobal("aura_active", 1);
    hub = game.Create("obj_settings_menu", 0, 0, "controllers");
    video = game.Create("obj_video_menu", 0, 0, "controllers");
  }

  void Open(int steps = 0) { OpenPage(video, steps); }
  void ConnectPlayerPad() {
    ConnectPad(0).deadzone = 0;
    SetPlayerDevices({-1, 0});
    game.RunScript("input_action_assign_key", {0, 0, 87, 38, 32781});
    game.RunScript("input_action_assign_key", {0, 1, 83, 40, 32782});
  }
  double Stored(const char* key) { return game.RunScript("game_settings_read", {key, -99}).real(); }
  std::vector<double> SoundsSince() const {
    std::vector<double> out;
    for (const StandInCall& c : Since("audio_play_sound_on")) out.push_back(c.arguments[1].real());
    return out;
  }
  std::vector<std::string> Rows() {
    const Value menu = game.Get(video, "menu");
    std::vector<std::string> out;
    for (int i = 0; i < game.Call("array_length_1d", {menu}).int32(); ++i) out.push_back(menu.at(i).text());
    return out;
  }
  std::vector<double> Ticks() {
    const Value selected = game.Get(video, "selected");
    std::vector<double> out;
    for (int i = 0; i < 5; ++i) out.push_back(selected.at(i).real());
    return out;
  }

  std::shared_ptr<bool> fullscreen = std::make_shared<bool>(false);
  CInstance* hub = nullptr;
  CInstance* video = nullptr;
};

}  // namespace xyl::test

#pragma once
// The level select's test game: the menus' test game with rooms up to index 5 (where level 1
// starts), the level select created in the title room and a GUI of 1920 x 1080. Text is 10 pixels
// a character: "KESTRUNE" is 80 wide, so the cells are 20 apart from x 920, 80 / 4.4 wide, and
// rows are centred on y 388.8 + 108 j with Back on 820.8, each 43.2 up and down.
#include <string>
#include <vector>

#include "game/menus/MenuGame.h"
#include "runner/Object/CInstance.h"

namespace xyl::test {

class LevelSelectGameTest : public MenuGameTest {
 protected:
  void SetUp() override {
    std::vector<TestRoom> rooms;
    rooms.push_back(TestRoom("rm_start_menu", {}, {"controllers", "Instances"}));
    for (int i = 1; i <= 5; ++i) {
      rooms.push_back(TestRoom("rm_level_" + std::to_string(i), {}, {"controllers", "Instances"}));
    }
    LoadMenus(rooms, {{"obj_level_select_menu", "obj_menu_parent"}, {"obj_player_hitbox_parent"}});
    game.StandIn("display_get_gui_width", [](const std::vector<Value>&) { return Value(1920); });
    game.StandIn("display_get_gui_height", [](const std::vector<Value>&) { return Value(1080); });
    title = game.Create("obj_start_menu", 0, 0, "controllers");
    levels = game.Create("obj_level_select_menu", 0, 0, "controllers");
    ConnectPad(0).deadzone = 0;
    SetPlayerDevices({-1, 0});
    PointAt(10, 10);
  }
  // Control given directly: no menu of the game hands over to the level select.
  void GiveControl() {
    game.Set(title, "active", 0);
    game.Set(levels, "active", 1);
    game.Set(levels, "dim_alpha", 0);
  }
  void DrawLevels() {
    draw->drawn.clear();
    ForgetCalls();
    game.RunEvent(levels, EVENT_DRAW, 64);
  }
  std::vector<double> SoundsSince() {
    std::vector<double> out;
    for (const StandInCall& c : Since("audio_play_sound_on")) out.push_back(c.arguments[1].real());
    return out;
  }
  double Alarm(int i) { return game.RunScript("menu_test_alarm", {i}, levels).real(); }
  double Cursor() { return game.RunScript("menu_test_cursor_sprite", {}, levels).real(); }
  // The centre of cell m (numbered down the columns) or of Back (16).
  static double CellX(int m) { return m == 16 ? 950 : 925 + 20 * (m / 4) + 5; }
  static double CellY(int m) { return m == 16 ? 820.8 : 388.8 + 108 * (m % 4); }

  CInstance* title = nullptr;
  CInstance* levels = nullptr;
};

}  // namespace xyl::test

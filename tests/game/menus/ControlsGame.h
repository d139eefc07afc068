#pragma once
// The controls menus' test game: the menus' game with the controller and keyboard-and-mouse menus,
// a tutorial panel object, and the key name maps of the persistent controller. Pointer positions
// are GUI pixels in the title room (space 72, first binding row at y 683.62, text 10 pixels a
// character, "|" 20 pixels high).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/menus/MenuGame.h"
#include "runner/IO/IO_Input.h"
#include "runner/Object/CInstance.h"

namespace xyl::test {

class ControlsGameTest : public MenuGameTest {
 protected:
  static constexpr double kRowsY = 1080.0 / 1.9 + 72 + (72 - 72 / 2.5);
  static constexpr double kButtonRowY = kRowsY + 4.25 * 72;

  void LoadControls(std::vector<TestRoom> rooms = {}) {
    RecordDrawn("draw_text_color");  // a highlighted button's black caption
    LoadMenus(std::move(rooms), {{"obj_controls_menu_con", "obj_menu_parent"},
                                 {"obj_controls_menu_kbm", "obj_menu_parent"},
                                 // The panels only as the menus' refresh sees them: their own
                                 // Step would ask for a rebuild again while no player stands in them.
                                 {"obj_text_tutorial", "", false, false}});
    game.RunScript("game_settings_ini");
    game.RunScript("controls_test_key_names");
    PointAt(0, 0);
  }
  // The key-name table start-up leaves, read when the keyboard menu draws: no names of its own.
  void EmptyKeyNameTable() {
    game.SetGlobal("keybind_grid", game.Call("ds_grid_create", {1, 1}));
    game.SetGlobal("keybind_grid_width", 0);
    game.SetGlobal("keybind_grid_height", 0);
  }
  // The screen in keys-and-pad mode with its cursor at (mpos, button_pos).
  void PutCursor(CInstance* menu, double mpos, double buttonPos) {
    game.Set(menu, "mouse_active", 0);
    game.Set(menu, "mpos", mpos);
    game.Set(menu, "button_pos", buttonPos);
  }
  // A clean slate within the loaded game: no menus, no panels, no stored settings, keys and pads
  // let go, a desktop build.
  void Fresh() {
    for (const char* object : {"obj_menu_parent", "obj_text_tutorial"}) {
      for (CInstance* i : game.Instances(object)) game.Call("instance_destroy", {i->id});
    }
    for (auto& [slot, pad] : pads) {
      pad.down.clear();
      pad.raw.clear();
    }
    ResetKeyboardAndMouse();
    game.SetOsType(0);
    Step(2);
    game.RunScript("game_settings_ini");
    PointAt(0, 0);
  }
  std::string Str(CInstance* menu, const char* name) { return game.Get(menu, name).text(); }
  std::string SettingText(const char* key) {
    const Value v = Setting(key);
    return v.is_string() ? std::string(v.text()) : std::string("<not text>");
  }
  // The menu given the focus as the hand-over gives it, with that frame's drawing.
  void Focus(CInstance* menu) {
    game.Set(menu, "active", 1);
    game.Set(menu, "dim_alpha", 0);
    Draw();
  }
  void ConnectPlayerPad() {
    ConnectPad(0).deadzone = 0;
    SetPlayerDevices({-1, 0});
  }
  void PadDown(int button) { pads[0].down[button] = true; }
  void PadUp(int button) { pads[0].down[button] = false; }
  void PadTap(int button) {
    PadDown(button);
    Frame();
    PadUp(button);
    Frame();
  }
  void Click(double x, double y) {
    PointAt(x, y);
    Frame();
    IO_PostMouseDown(1, 0, 0);
    Frame();
    IO_PostMouseUp(1, 0, 0);
    Frame();
  }
  std::string Cell(CInstance* menu, const char* grid, int x, int y) {
    return game.Call("ds_grid_get", {game.Get(menu, grid), x, y}).text();
  }
  std::vector<std::string> Cells(CInstance* menu, const char* grid, int width) {
    std::vector<std::string> out;
    for (int x = 0; x < width; ++x) {
      for (int y = 0; y < 4; ++y) out.push_back(Cell(menu, grid, x, y));
    }
    return out;
  }
  Value Setting(const char* key) { return game.MapGet(game.Global("Game_Settings_Map"), key); }
  void Store(const char* key, const Value& v) {
    game.Call("ds_map_set", {game.Global("Game_Settings_Map"), key, v});
  }
  // The captions drawn black over a highlighted button in the last drawing.
  std::vector<std::string> Highlighted() {
    std::vector<std::string> out;
    for (const auto& d : Drawn("draw_text_color")) {
      if (d.arguments[3].real() == 0) out.push_back(d.arguments[2].text());
    }
    return out;
  }
  // One drawing of `menu` with the pointer resting at (x, y) since the last one, so the keys keep
  // the menu.
  void DrawResting(CInstance* menu, double x, double y) {
    PointAt(x, y);
    game.Set(menu, "guix_prev", x);
    game.Set(menu, "guiy_prev", y);
    draw->drawn.clear();
    ForgetCalls();
    game.RunEvent(menu, EVENT_DRAW, 64);
  }
  std::vector<double> SoundsSince() {
    std::vector<double> out;
    for (const StandInCall& c : Since("audio_play_sound_on")) out.push_back(c.arguments[1].real());
    return out;
  }
  // One case of a button-row table: the row's state and the pointer set, one resting drawing, then
  // the captions lit, the cursor, the hover flag, the chirp's arming and the chirps played (202).
  template <typename Case>
  void CheckButtonRow(CInstance* menu, const Case& c) {
    game.Set(menu, "mouse_active", c.mouseActive);
    game.Set(menu, "play_chirp", c.playChirp);
    game.Set(menu, "mouse_hover_flag", 0);
    game.SetGlobal("Blackbar_Offset", c.offset);
    DrawResting(menu, c.x, c.y);
    EXPECT_THAT(Highlighted(), ::testing::ElementsAreArray(c.lit));
    EXPECT_EQ(Var(menu, "mpos"), c.wantMpos);
    EXPECT_EQ(Var(menu, "button_pos"), c.wantButtonPos);
    EXPECT_EQ(Var(menu, "mouse_hover_flag"), c.wantHover);
    EXPECT_EQ(Var(menu, "play_chirp"), c.wantChirp);
    const std::vector<double> sounds = SoundsSince();
    EXPECT_EQ(static_cast<size_t>(std::count(sounds.begin(), sounds.end(), 202.0)), c.chirps);
  }
};

}  // namespace xyl::test

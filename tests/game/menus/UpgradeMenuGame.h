#pragma once
// The upgrade screen's test game: the menus' test game with the upgrade screen and the fade object
// in a test room followed by two upgrade rooms; a GUI of 1280 x 720 unless a test says otherwise.
// The stick, the accept button and the save store's two scripts are replaced by the recorders of
// upgrade_test_scripts.cpp; the keys and the left mouse button are stand-ins pressed for one frame.
// Drawing is recorded (MenuGame.h): text is 10 pixels a character and 20 high.
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/GameColours.h"
#include "game/menus/MenuGame.h"
#include "runner/Code/CompiledCode.h"

namespace xyl::test {

struct UpgradeTestInput {
  std::map<int, double> axes;  // raw stick axes by code
  bool accept = false;         // the accept button went down this step
  double face1 = 32769;
  int accept_asked = 0;
  std::vector<std::pair<std::string, double>> saved;  // game_save_write calls
  int saves = 0;
};
UpgradeTestInput& UpgradeInput();

inline constexpr double kLight = 243 + 243 * 256 + 243 * 65536;
inline constexpr double kUpgradeOrange = 254 + 143 * 256 + 25 * 65536;

class UpgradeMenuGameTest : public MenuGameTest {
 protected:
  void SetUp() override {
    UpgradeInput() = UpgradeTestInput();
    for (const char* script : {"input_check_axis_raw", "input_check_pressed", "game_save_write", "game_save_save"}) {
      const std::string name = std::string("xyl_Script_") + script;
      const CompiledFunctionEntry* real = CompiledCode_Find(name.c_str());
      const std::string stand_in_name = std::string("xyl_Script_upgrade_test_") + script;
      const CompiledFunctionEntry* stand_in = CompiledCode_Find(stand_in_name.c_str());
      if (real != nullptr) saved.emplace_back(name, real->script);
      if (stand_in != nullptr) CompiledCode_Register(name.c_str(), stand_in->script);
    }
  }
  void TearDown() override {
    for (const auto& [name, function] : saved) CompiledCode_Register(name.c_str(), function);
  }

  // Loads the game with `first` as the room the test starts in (once a test: the harness loads once).
  void Load(const std::string& first = "rm_upgrade_test") {
    loaded = true;
    std::vector<TestRoom> rooms;
    for (const char* name : {"rm_upgrade_test", "rm_upgrade_menu_4", "rm_upgrade_menu_13", "rm_after"}) {
      if (first == name) rooms.insert(rooms.begin(), TestRoom(name, {}, {"controllers", "Instances"}));
      else rooms.push_back(TestRoom(name, {}, {"controllers", "Instances"}));
    }
    LoadMenus(rooms, {{"obj_upgrade_menu"}, {"obj_dim"}});
    for (const char* name : {"draw_line_width", "draw_roundrect_color", "draw_text_ext_transformed"}) RecordDrawn(name);
    game.StandIn("string_height_ext", [this](const std::vector<Value>&) { return Value(tip_height); });
    game.StandIn("display_get_height", [this](const std::vector<Value>&) { return Value(display_height); });
    game.StandIn("window_set_cursor");
    game.StandIn("room_goto_next");
    game.StandIn("keyboard_check_pressed",
                 [this](const std::vector<Value>& a) { return Value(keys.count(a[0].int32()) ? 1 : 0); });
    game.StandIn("mouse_check_button_pressed",
                 [this](const std::vector<Value>& a) { return Value(click && a[0] == 1 ? 1 : 0); });
    for (const auto& [name, value] : std::vector<std::pair<const char*, double>>{
             {"gui_width", 1280}, {"gui_height", 720}, {"fnt_16", 16}, {"fnt_18", 18}, {"fnt_20", 20},
             {"fnt_22", 22}, {"fnt_34", 34}, {"character", 54}, {"previous_room", -1}}) {
      game.SetGlobal(name, value);
    }
    for (const char* who : {"dodor", "ziv", "spider"}) {
      for (const char* flag : {"q1", "q2", "e1", "e2", "f1", "f2", "p1", "p2"}) {
        game.SetGlobal(std::string(who) + "_" + flag + "_flag", 0);
      }
      game.SetGlobal(std::string(who) + "_upgrade_points", 0);
      game.SetGlobal(std::string("upgrade_points_main_") + who, 0);
      game.SetGlobal(std::string("upgrade_points_temp_") + who, 0);
    }
    objectives = game.Call("ds_grid_create", {4, 32});
    game.SetGlobal("objective_grid", objectives);
  }

  // The upgrade-kit objectives done (rows of the objective grid).
  void Done(const std::vector<int>& rows) {
    for (int row : rows) game.Call("ds_grid_set", {objectives, 2, row, 1});
  }
  // No kit done and nothing bought, for the character; loaded first when the test has not yet.
  void Prepare(int character, const std::vector<int>& kits = {}) {
    if (!loaded) Load();
    game.Call("ds_grid_clear", {objectives, 0});
    for (const char* who : {"dodor", "ziv", "spider"}) {
      for (const char* flag : {"q1", "q2", "e1", "e2", "f1", "f2", "p1", "p2"}) {
        game.SetGlobal(std::string(who) + "_" + flag + "_flag", 0);
      }
    }
    game.SetGlobal("character", character);
    Done(kits);
  }
  CInstance* Open() {
    menu = game.Create("obj_upgrade_menu", 0, 0, "controllers");
    return menu;
  }
  // Loaded in the test room and opened for the character with these kits done.
  CInstance* OpenFor(int character, const std::vector<int>& kits = {}) {
    Prepare(character, kits);
    return Open();
  }

  // One Draw GUI run with a fresh record; the pressed keys, click and accept last for that run.
  void DrawMenu() {
    draw->drawn.clear();
    ForgetCalls();
    game.RunEvent(menu, EVENT_DRAW, 64);
    keys.clear();
    click = false;
    UpgradeInput().accept = false;
  }
  // The numeric arguments of a built-in's calls since the last DrawMenu.
  std::vector<std::vector<double>> Now(const std::string& builtin) {
    std::vector<std::vector<double>> out;
    for (const StandInCall& call : Since(builtin)) {
      std::vector<double> row;
      for (const Value& v : call.arguments) row.push_back(v.is_string() ? std::nan("") : v.real());
      out.push_back(row);
    }
    return out;
  }
  std::vector<double> SoundsNow() {
    std::vector<double> out;
    for (const StandInCall& c : Since("audio_play_sound_on")) out.push_back(c.arguments[1].real());
    return out;
  }
  // The outlines drawn by scr_draw_rectangle_width: its top stroke gives x1 + w/2, y1, x2 - w/2.
  struct Outline {
    double x1, y1, x2, width, colour, alpha;
  };
  std::vector<Outline> Outlines() {
    std::vector<Outline> out;
    const auto lines = Drawn("draw_line_width");
    for (size_t i = 0; i + 3 < lines.size(); i += 4) {
      const auto& a = lines[i].arguments;
      const double w = a[4].real();
      out.push_back({a[0].real() - w / 2, a[1].real(), a[2].real() + w / 2, w, lines[i].colour, lines[i].alpha});
    }
    return out;
  }
  std::vector<MenuDrawState::Drawn> Texts(const std::string& builtin = "draw_text") { return Drawn(builtin); }
  double Flag(const char* name) { return Var(menu, name); }

  bool loaded = false;
  CInstance* menu = nullptr;
  Value objectives;
  std::set<int> keys;
  bool click = false;
  double display_height = 1080;
  double tip_height = 60;
  std::vector<std::pair<std::string, CompiledScriptFunction>> saved;
};

}  // namespace xyl::test

#pragma once
// The menus' test game: the title room "rm_start_menu" and a mission room after it, both with the
// layer "controllers"; the menu parent, the title menu and a plain test menu that stands in for the
// menus built elsewhere (the settings hub takes it as its parent, so it has fields and a Create); the input object for the up and down actions. Drawing built-ins
// and surfaces are stand-ins whose calls are read back; text is 10 pixels a character wide.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/input/InputGame.h"
#include "runner/Code/VariableNames.h"
#include "runner/Code/Variable_Global.h"
#include "runner/IO/IO_Input.h"
#include "runner/Object/Object.h"
#include "testkit/SurfaceStandIns.h"

namespace xyl::test {

// The pad's accept and back buttons, as the globals face1 and face2 name them.
constexpr int kFace1 = 32769;
constexpr int kFace2 = 32770;

// What the stand-ins keep. Shared with them, since the harness may still call them while it shuts
// the game down, after the test's own members are gone.
struct MenuDrawState {
  double alpha = 1;
  double colour = 16777215;
  double font = -1;
  double displayWidth = 1920;
  double pointerX = -500;
  double pointerY = -500;
  // The application surface's top in the window: the band above it when the window is taller than
  // the game's picture. The GUI layer starts there.
  double appY = 0;
  // View 0's camera rectangle in the room (one to one with a 1920 x 1080 GUI unless a test moves it).
  double viewX = 0;
  double viewY = 0;
  double viewWidth = 1920;
  double viewHeight = 1080;
  int voices = 0;
  // Every drawing call with the draw alpha and colour in force and the target it went to.
  struct Drawn {
    std::string name;
    std::vector<Value> arguments;
    double alpha;
    double colour;
    int target;
    double font;
  };
  std::vector<Drawn> drawn;
};

class MenuGameTest : public InputGameTest {
 protected:
  // Loads the game and enters the first room (the title room unless `rooms` says otherwise).
  void LoadMenus(std::vector<TestRoom> rooms = {}, const std::vector<TestObject>& extra = {}) {
    ResetKeyboardAndMouse();
    StandInDrawing();
    game.StandIn("audio_play_sound_on", [d = draw](const std::vector<Value>&) { return Value(++d->voices); });
    game.StandIn("audio_stop_sound");
    game.StandIn("game_end");
    game.StandIn("part_type_destroy");
    game.AddObject({"obj_input", "", true});
    game.AddObject({"obj_menu_parent"});
    game.AddObject({"obj_menu_test_child", "obj_menu_parent"});
    game.AddObject({"obj_start_menu", "obj_menu_parent"});
    game.AddObject({"obj_confirm_menu", "obj_menu_parent"});
    game.AddObject({"obj_settings_menu", "obj_menu_test_child"});
    game.AddObject({"obj_player_parent"});
    game.AddObject({"obj_test_player_stand_in", "obj_player_parent"});  // the player parent's events do not run
    game.AddObject({"obj_dodor", "obj_test_player_stand_in", false, false});
    game.AddObject({"obj_ziv", "obj_test_player_stand_in", false, false});
    game.AddObject({"obj_spider", "obj_test_player_stand_in", false, false});
    for (const TestObject& o : extra) game.AddObject(o);
    if (rooms.empty()) {
      rooms.push_back(TestRoom("rm_start_menu", {}, {"controllers", "Instances"}));
      rooms.push_back(TestRoom("rm_1_1", {}, {"controllers", "Instances"}));
    }
    for (const TestRoom& r : rooms) game.AddRoom(r);
    ASSERT_TRUE(game.Load());
    game.Start();
    StandInPads();
    input = game.Create("obj_input");
    SetMenuGlobals();
  }

  // What start-up, the display manager and the persistent controller would have set (the settings
  // store and the default user volumes too: the audio menu's Create reads them).
  void SetMenuGlobals() {
    game.RunScript("game_save_ini");
    game.RunScript("game_settings_ini");
    game.RunScript("surface_safe_ini");
    for (const auto& [name, value] : std::vector<std::pair<const char*, double>>{
             {"Is_Console", 0}, {"Console_Ready", 1}, {"language_index", 0}, {"gui_width", 1920},
             {"gui_height", 1080}, {"AppWidth", 1920}, {"AppHeight", 1080}, {"Blackbar_Offset", 0},
             {"controller", 0}, {"face1", kFace1}, {"UserId", -1}, {"sound_em", 7}, {"show_logo", 1}, {"pause", 0},
             {"activate_checkpoint", 1}, {"fnt_24", 1}, {"fnt_60", 2}, {"scroll_index", 0}, {"scroll_speed", 0.2},
             {"dim_music", 0}, {"dim_ambience", 0}, {"music_fade_in", 1}, {"ambience_fade_in", 1},
             {"cursor_show", 1}, {"menu", 3}, {"face2", kFace2}, {"fnt_18", 5}, {"fnt_34", 3},
             {"fnt_80", 4}, {"sound_volume_scalar_default", 1}, {"music_volume_scalar_default", 0.8},
             {"ambience_volume_scalar_default", 1}}) {
      game.SetGlobal(name, value);
    }
    SetLocalisation({{"New Game", "Nouvelle partie", "Nueva partida"},
                     {"Continue", "Continuer", "Continuar"},
                     {"Settings", "Options", "Opciones"}});
  }

  // The localisation table: one row per text, one column per language.
  void SetLocalisation(const std::vector<std::vector<std::string>>& rows) {
    const int width = static_cast<int>(rows[0].size());
    const Value grid = game.Call("ds_grid_create", {width, static_cast<int>(rows.size())});
    for (size_t r = 0; r < rows.size(); ++r) {
      for (size_t c = 0; c < rows[r].size(); ++c) {
        game.Call("ds_grid_set", {grid, static_cast<int>(c), static_cast<int>(r), rows[r][c].c_str()});
      }
    }
    game.SetGlobal("local_csv", grid);
    game.SetGlobal("local_csv_width", width - 1);
    game.SetGlobal("local_csv_height", static_cast<int>(rows.size()) - 1);
  }

  // ---- drawing ---------------------------------------------------------------------------------
  void StandInDrawing() {
    for (const char* name :
         {"draw_clear_alpha", "draw_set_halign", "draw_set_valign", "draw_set_font", "draw_rectangle",
          "draw_rectangle_color", "draw_line_width_color", "draw_text", "draw_text_transformed", "draw_sprite",
          "draw_sprite_ext", "draw_surface_stretched_ext", "draw_text_ext"}) {
      RecordDrawn(name);
    }
    game.StandIn("draw_set_alpha", [d = draw](const std::vector<Value>& a) {
      d->alpha = std::clamp(a[0].real(), 0.0, 1.0);
      return Value();
    });
    game.StandIn("draw_set_colour", [d = draw](const std::vector<Value>& a) {
      d->colour = a[0].real();
      return Value();
    });
    game.StandIn("string_width", [](const std::vector<Value>& a) {
      return Value(10.0 * static_cast<double>(std::string(a[0].text()).size()));
    });
    game.StandIn("string_height", [](const std::vector<Value>&) { return Value(20); });
    game.StandIn("display_get_width", [d = draw](const std::vector<Value>&) { return Value(d->displayWidth); });
    game.StandIn("display_get_height", [](const std::vector<Value>&) { return Value(1080); });
    game.StandIn("application_get_position", [d = draw](const std::vector<Value>&) {
      Value a;
      a.set_at(0, d->pointerX);
      a.set_at(1, d->appY);
      a.set_at(2, d->pointerX + 1920);
      a.set_at(3, d->appY + 1080);
      return a;
    });
    game.StandIn("camera_get_view_x", [d = draw](const std::vector<Value>&) { return Value(d->viewX); });
    // The pointer's height comes through the view, scaled to the GUI height of the moment (the
    // room's mouse stays at 0), so it can be a rounding step off the height asked for.
    game.StandIn("camera_get_view_y", [d = draw](const std::vector<Value>&) {
      return Value(d->viewY - d->pointerY * d->viewHeight / GuiHeight());
    });
    game.StandIn("camera_get_view_width", [d = draw](const std::vector<Value>&) { return Value(d->viewWidth); });
    game.StandIn("camera_get_view_height", [d = draw](const std::vector<Value>&) { return Value(d->viewHeight); });
    StandInSurfaces(game, surfaces);
  }
  static double GuiHeight() {
    const int32_t slot = Code_Variable_FindGlobal("gui_height");
    RValue value;
    value.v64 = 0;
    value.flags = 0;
    value.kind = VALUE_UNSET;
    const bool read = slot >= 0 && Variable_Global_GetValue(kVariableSlotBase + slot, ARRAY_INDEX_NONE, &value);
    const double height = read && RValue_Kind(&value) == VALUE_REAL && value.val != 0 ? value.val : 1080;
    RValue_Free(&value);
    return height;
  }
  // Records every call of a drawing built-in with the state in force (a menu's own extra ones too).
  void RecordDrawn(const char* name) {
    game.StandIn(name, [d = draw, s = surfaces, name](const std::vector<Value>& a) {
      if (std::string(name) == "draw_set_font") d->font = a[0].real();
      d->drawn.push_back({name, a, d->alpha, d->colour, s->Target(), d->font});
      return Value();
    });
  }
  bool Live(int id) const { return surfaces->Live(id); }

  // The pointer in GUI pixels: across as the surface's place in the window, down through the
  // stand-in camera (the mouse stays at 0).
  void PointAt(double x, double y) {
    draw->pointerX = x;
    draw->pointerY = y;
  }

  // ---- frames ------------------------------------------------------------------------------------
  // One frame as the runner runs it: the step, then the GUI events of every menu (the harness has
  // no display, so its steps draw nothing).
  void Frame(int count = 1) {
    for (int i = 0; i < count; ++i) {
      Step();
      Draw();
    }
  }
  void Draw() {
    for (CInstance* menu : game.Instances("obj_menu_parent")) game.RunEvent(menu, EVENT_DRAW, 74);
    for (CInstance* menu : game.Instances("obj_menu_parent")) game.RunEvent(menu, EVENT_DRAW, 64);
  }
  // A key pressed in one frame and released in the next.
  void Tap(int key) {
    IO_PostKeyDown(key, false);
    Frame();
    IO_PostKeyUp(key);
    Frame();
  }
  // Keys and pad buttons held in one frame, let go in the next.
  void Press(std::vector<int> keys, std::vector<int> buttons = {}) {
    for (int k : keys) IO_PostKeyDown(k, false);
    for (int b : buttons) pads[0].down[b] = true;
    Frame();
    for (int k : keys) IO_PostKeyUp(k);
    for (int b : buttons) pads[0].down[b] = false;
    Frame();
  }
  // A settings page as the hub hands it over: active at opacity 0, the pointer away; that frame's
  // drawing makes it take input. `steps` more frames bring active_index to the navigation's third step.
  void OpenPage(CInstance* page, int steps) {
    game.Set(page, "active", 1);
    game.Set(page, "dim_alpha", 0);
    PointAt(-500, -500);
    game.Set(page, "guix_prev", -500);
    game.Set(page, "guiy_prev", -500);
    Draw();
    Frame(steps);
  }

  std::vector<double> Sounds() const {
    std::vector<double> out;
    for (const StandInCall& c : game.Calls("audio_play_sound_on")) out.push_back(c.arguments[1].real());
    return out;
  }
  std::vector<std::vector<double>> Numbers(const std::string& builtin) const {
    std::vector<std::vector<double>> out;
    for (const StandInCall& call : game.Calls(builtin)) {
      std::vector<double> row;
      for (const Value& v : call.arguments) row.push_back(v.is_string() ? std::nan("") : v.real());
      out.push_back(row);
    }
    return out;
  }
  // The drawing calls of one name, in order.
  std::vector<MenuDrawState::Drawn> Drawn(const std::string& name) const {
    std::vector<MenuDrawState::Drawn> out;
    for (const auto& d : draw->drawn) {
      if (d.name == name) out.push_back(d);
    }
    return out;
  }
  // A fresh record of every stand-in call.
  void ForgetCalls() { mark = game.Calls().size(); }
  std::vector<StandInCall> Since(const std::string& name) const {
    std::vector<StandInCall> out;
    const auto& all = game.Calls();
    for (size_t i = mark; i < all.size(); ++i) {
      if (all[i].name == name) out.push_back(all[i]);
    }
    return out;
  }

  std::shared_ptr<MenuDrawState> draw = std::make_shared<MenuDrawState>();
  std::shared_ptr<SurfaceTable> surfaces = std::make_shared<SurfaceTable>();
  size_t mark = 0;
};

}  // namespace xyl::test

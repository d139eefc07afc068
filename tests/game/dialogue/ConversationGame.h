#pragma once
// The conversation's test game: the conversation and its two variants, the message box and a
// stand-in hint box (an empty queue, closed), the player characters under the player parent, the
// camera, the fade, the menus that halt a conversation, the input object for the up and down
// actions, and two rooms ("rm_test", and "rm_10_0_2" where weapons stay drawn). Drawing built-ins
// and surfaces are stand-ins whose calls are read back; text is 10 pixels a character wide and 30
// high, portraits 200 wide and 240 high, fnt_24 has size 24 (lines 42 pixels apart).
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/dialogue/DialogueGame.h"
#include "game/input/InputGame.h"
#include "runner/Code/CompiledCode.h"
#include "runner/IO/IO_Input.h"
#include "runner/Object/Object.h"
#include "testkit/SurfaceStandIns.h"

namespace xyl::test {

inline constexpr int vk_up = 38;
inline constexpr int vk_down = 40;
inline constexpr const char* kSpeechCollision =
    "xyl_Object_o_speech_collide_Collision_e0e95724_74ce_45b9_b194_08049127678d";

// What the stand-ins keep; shared with them, since the harness may call them while it shuts down.
// The wrapped height as the stand-in measures it: 10 pixels a character, lines at the width, each
// line break starting a new one, `sep` apart.
inline double StandInHeightExt(const std::string& text, double sep, double width) {
  double lines = 0;
  size_t start = 0;
  while (true) {
    const size_t end = text.find('\n', start);
    const std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    lines += std::max(1.0, std::ceil(10.0 * static_cast<double>(part.size()) / width));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines * sep;
}

struct SpeechDrawState {
  double alpha = 1;
  double colour = 16777215;
  double font = -1;
  double pointerX = -500;  // the pointer in GUI pixels (the stand-in camera maps one to one)
  double pointerY = -500;
  bool click = false;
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

class ConversationTest : public InputGameTest {
 protected:
  void SetUp() override {
    ResetKeyboardAndMouse();
    StandInDrawing();
    // The tab pages only as what the conversation tests for: without their own events.
    for (const char* name : {"obj_info_menu", "obj_objective_menu"}) game.AddObject({name, "", false, false});
    for (const char* name : {"obj_menu_parent", "obj_player_parent",
                             "obj_player_camera", "obj_dim", "obj_announcer_walk", "obj_dialogue_parent",
                             "obj_test_tip_parent", "o_speech_parent", "obj_phone_static", "obj_clark"}) {
      game.AddObject({name});
    }
    game.AddObject({"obj_input", "", true});
    // The pause menu and the characters as plain stand-ins: their own handlers are not what this
    // game looks at.
    game.AddObject({"obj_pause_menu", "obj_menu_parent", false, false});
    game.AddObject({"obj_test_menu", "obj_menu_parent"});
    game.AddObject({"obj_test_player_stand_in", "obj_player_parent"});  // the player parent's events do not run
    game.AddObject({"obj_dodor", "obj_test_player_stand_in", false, false});
    game.AddObject({"obj_ziv", "obj_test_player_stand_in", false, false});
    game.AddObject({"obj_spider", "obj_test_player_stand_in", false, false});
    game.AddObject({"obj_dialogue", "obj_dialogue_parent"});
    game.AddObject({"obj_dialogue_tooltip_demo", "obj_test_tip_parent", false, false});  // holds its queue only
    game.AddObject({"o_speech_collide", "o_speech_parent"});
    game.AddObject({"o_speech_trigger", "o_speech_parent"});
    game.AddObject({"obj_cursor_2", "", false, false});  // shown by the conversation only
    // "controllers" holds the camera's second cursor.
    game.AddRoom(TestRoom("rm_test", {}, {"Instances", "controllers"}));
    game.AddRoom(TestRoom("rm_10_0_2", {}, {"Instances", "controllers"}));
    ASSERT_TRUE(game.Load()) << game.LastError();
    game.Start();
    StandInPads();
    input = game.Create("obj_input");
    game.RunScript("surface_safe_ini");
    for (const auto& [name, value] : std::vector<std::pair<const char*, double>>{
             {"language_index", 0}, {"controller", 0}, {"fnt_24", 24}, {"fnt_18", 18}, {"pause", 0},
             {"sound_em", 7}, {"gui_width", 1920}, {"gui_height", 1080}, {"AppWidth", 1920}, {"AppHeight", 1080},
             {"Blackbar_Offset", 0}, {"face1", 32769}, {"character", 54}, {"cursor_show", 1}, {"Is_Console", 0},
             {"Mouse_X", 0}, {"Mouse_Y", 0}, {"Mouse_Sprite_Previous", 5}, {"dim_music", 0}}) {
      game.SetGlobal(name, value);
    }
    const Value choices = game.Call("ds_list_create");
    for (int i = 0; i < 18; ++i) game.Call("ds_list_add", {choices, 0});
    game.SetGlobal("choices_list", choices);
    SetKeywords({});
    SetLocalisation({});
  }

  // ---- stand-ins -----------------------------------------------------------------------------
  void StandInDrawing() {
    auto d = draw;
    auto s = surfaces;
    for (const char* name : {"draw_clear_alpha", "draw_set_halign", "draw_set_valign", "draw_text",
                             "draw_text_ext_transformed", "draw_text_ext_transformed_color", "draw_roundrect_color",
                             "draw_sprite", "draw_sprite_ext", "draw_triangle_colour", "draw_surface_stretched_ext"}) {
      game.StandIn(name, [d, s, name](const std::vector<Value>& a) {
        d->drawn.push_back({name, a, d->alpha, d->colour, s->Target(), d->font});
        return Value();
      });
    }
    game.StandIn("draw_set_font", [d](const std::vector<Value>& a) {
      d->font = a[0].real();
      return Value();
    });
    game.StandIn("draw_set_alpha", [d](const std::vector<Value>& a) {
      d->alpha = a[0].real();
      return Value();
    });
    game.StandIn("draw_set_colour", [d](const std::vector<Value>& a) {
      d->colour = a[0].real();
      return Value();
    });
    game.StandIn("string_width", [](const std::vector<Value>& a) {
      return Value(10.0 * static_cast<double>(std::string(a[0].is_string() ? a[0].text() : "").size()));
    });
    game.StandIn("string_height", [](const std::vector<Value>&) { return Value(30); });
    // Lines at the width, each line break starting a new one, `sep` apart.
    game.StandIn("string_height_ext", [](const std::vector<Value>& a) {
      return Value(StandInHeightExt(a[0].is_string() ? a[0].text() : "", a[1].real(), a[2].real()));
    });
    game.StandIn("font_get_size", [](const std::vector<Value>&) { return Value(24); });
    game.StandIn("sprite_get_width", [](const std::vector<Value>&) { return Value(200); });
    game.StandIn("sprite_get_height", [](const std::vector<Value>&) { return Value(240); });
    game.StandIn("audio_play_sound_on");
    game.StandIn("window_mouse_set");
    game.StandIn("window_get_width", [](const std::vector<Value>&) { return Value(1600); });
    game.StandIn("window_get_height", [](const std::vector<Value>&) { return Value(900); });
    game.StandIn("mouse_check_button_pressed", [d](const std::vector<Value>& a) {
      return Value(d->click && a.at(0).real() == 1 ? 1 : 0);
    });
    game.StandIn("application_get_position", [d](const std::vector<Value>&) {
      Value a;
      a.set_at(0, d->pointerX);
      a.set_at(1, d->pointerY);
      a.set_at(2, d->pointerX + 1920);
      a.set_at(3, d->pointerY + 1080);
      return a;
    });
    game.StandIn("camera_get_view_x", [](const std::vector<Value>&) { return Value(0); });
    game.StandIn("camera_get_view_y", [](const std::vector<Value>&) { return Value(0); });
    game.StandIn("camera_get_view_width", [](const std::vector<Value>&) { return Value(1920); });
    game.StandIn("camera_get_view_height", [](const std::vector<Value>&) { return Value(1080); });
    StandInSurfaces(game, s);
  }

  // ---- data --------------------------------------------------------------------------------------
  // The localisation table: English in column 0, French in column 1, Japanese in column 8.
  void SetLocalisation(const std::vector<std::vector<std::string>>& rows) {
    const int height = std::max<int>(1, static_cast<int>(rows.size()));
    const Value grid = game.Call("ds_grid_create", {9, height});
    for (size_t r = 0; r < rows.size(); ++r) {
      for (size_t c = 0; c < rows[r].size(); ++c) {
        game.Call("ds_grid_set", {grid, static_cast<int>(c), static_cast<int>(r), rows[r][c].c_str()});
      }
    }
    game.SetGlobal("local_csv", grid);
    game.SetGlobal("local_csv_width", 8);
    game.SetGlobal("local_csv_height", height - 1);
  }
  struct Keyword {
    std::string word;         // the same in every language
    std::string description;  // likewise
  };
  // The keyword table as start-up leaves it: 32 columns of text, the fade columns 0.
  void SetKeywords(const std::vector<Keyword>& rows) {
    const Value grid = game.Call("ds_grid_create", {32, static_cast<int>(rows.size())});
    for (size_t r = 0; r < rows.size(); ++r) {
      const int row = static_cast<int>(r);
      for (int c = 0; c < 32; ++c) game.Call("ds_grid_set", {grid, c, row, "x"});
      for (int l = 0; l < 9; ++l) {
        game.Call("ds_grid_set", {grid, 14 + l, row, rows[r].word.c_str()});
        game.Call("ds_grid_set", {grid, 23 + l, row, rows[r].description.c_str()});
      }
      game.Call("ds_grid_set", {grid, 12, row, 0});
      game.Call("ds_grid_set", {grid, 13, row, 0});
    }
    game.SetGlobal("substring_grid", grid);
  }
  double KeywordCell(int column, int row) {
    return game.Call("ds_grid_get", {game.Global("substring_grid"), column, row}).real();
  }
  // A database with one section "talk".
  void SetTalk(const std::vector<std::pair<std::string, std::string>>& nodes) {
    DialogueNodes{game}.SetDatabase({{"talk", nodes}});
  }
  DialogueNodes Nodes() { return DialogueNodes{game}; }

  // ---- instances ---------------------------------------------------------------------------------
  // A conversation of section "talk", opened or not; its first node loads in the step after.
  CInstance* MakeConversation(bool open = true, const char* object = "o_speech_parent") {
    CInstance* c = game.Create(object, 300, 400);
    game.Set(c, "section", "talk");
    if (open) game.Set(c, "flag_active", 1);
    return c;
  }
  // A player character walking right (facing 0) with the sprite lists of its poses.
  CInstance* MakePlayer(const char* object = "obj_dodor") {
    CInstance* p = game.Create(object, 100, 200);
    int base = 1000;
    for (const char* list : {"sprite_list_walk", "sprite_list_run", "sprite_list_cinema_walk",
                             "sprite_list_base_shoot", "sprite_list_run_shoot", "sprite_list_base_melee",
                             "sprite_list_walk_melee", "sprite_list_idle"}) {
      const Value l = game.Call("ds_list_create");
      for (int d = 0; d < 4; ++d) game.Call("ds_list_add", {l, base + d});
      game.Set(p, list, l);
      base += 10;
    }
    SetB(p, "sprite_index", 1010);  // running, facing 0
    SetB(p, "visible", 1);
    SetB(p, "hspeed", 3);
    SetB(p, "vspeed", -2);
    game.Set(p, "state", 0);
    game.Set(p, "dialogue_kill", 0);
    game.Set(p, "has_shot", 1);
    game.Set(p, "has_melee", 1);
    return p;
  }
  Value B(CInstance* i, const char* name) { return game.Get(i, name); }
  void SetB(CInstance* i, const char* name, const Value& v) { game.Set(i, name, v); }

  // ---- frames ------------------------------------------------------------------------------------
  // One frame: the step (alarms, Step, End Step), then the GUI events of every conversation.
  void Frame(int count = 1) {
    for (int i = 0; i < count; ++i) {
      Step();
      DrawGui();
    }
  }
  void DrawGui() {
    for (CInstance* c : game.Instances("o_speech_parent")) game.RunEvent(c, EVENT_DRAW, 64);
  }
  // A press of Space (or a click) held for exactly one frame.
  void PressSpace() { Tap(32); }
  void Click() {
    draw->click = true;
    Frame();
    draw->click = false;
  }
  // A key of the input library's actions, pressed in one frame and released after it.
  void Tap(int key) {
    IO_PostKeyDown(key, false);
    Frame();
    IO_PostKeyUp(key);
  }
  void PointAt(double x, double y) {
    draw->pointerX = x;
    draw->pointerY = y;
  }
  double Num(CInstance* i, const char* name) { return game.Get(i, name).real(); }
  std::string Text(CInstance* i, const char* name) {
    const Value v = game.Get(i, name);
    return v.is_string() ? v.text() : "<not text>";
  }
  std::vector<SpeechDrawState::Drawn> Drawn(const std::string& name) const {
    std::vector<SpeechDrawState::Drawn> out;
    for (const auto& d : draw->drawn) {
      if (d.name == name) out.push_back(d);
    }
    return out;
  }
  void ForgetDrawing() { draw->drawn.clear(); }
  size_t Blips() const { return game.Calls("audio_play_sound_on").size(); }

  std::shared_ptr<SpeechDrawState> draw = std::make_shared<SpeechDrawState>();
  std::shared_ptr<SurfaceTable> surfaces = std::make_shared<SurfaceTable>();
};

}  // namespace xyl::test

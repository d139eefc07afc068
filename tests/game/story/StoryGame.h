#pragma once
// The story scenes' test game: the scene objects with their own code; the message box, the
// players, the prompts, the blur flash and the bed-side neighbours as stand-ins of that name; the
// real fade object. Drawing, the camera, the window mouse and the surfaces are stand-ins that
// record their calls (surfaces are numbered from 1 and live until freed).
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/input/InputGame.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "testkit/GameHarness.h"
#include "testkit/SurfaceStandIns.h"

namespace xyl::test {

class StoryGameTest : public InputGameTest {
 protected:
  // Given as the name of whatever room is asked about, so a test can pretend to be in another room
  // without loading one.
  std::string roomName = "rm_story";
  double viewW = 1920;
  double viewH = 1080;
  double mouseX = 100;
  double mouseY = 200;
  std::shared_ptr<SurfaceTable> surfaces = std::make_shared<SurfaceTable>();

  // Not run by itself: each test calls it before using the game. The sprites, objects, scripts and
  // room have to be registered before Load, and the globals come last so that nothing run earlier
  // can overwrite them.
  void LoadStory() {
    ResetKeyboardAndMouse();
    // Animated scene objects need frames: Animation End comes when the index passes the last.
    game.AddSprite("spr_picture", 40);
    game.AddSprite("spr_getup", 30);
    game.AddSprite("spr_bedtime", 10);
    for (const char* name : {"obj_tv", "obj_tv2", "obj_dodor_getup", "obj_ziv_getup", "obj_spider_getup",
                             "obj_dodor_bedtime", "obj_ziv_bedtime", "obj_spider_bedtime"}) {
      TestObject object(name);
      const std::string n = name;
      // Picks the sprite, and with it the length of the animation, from the object's name:
      // obj_ziv_getup gets 30 frames, obj_ziv_bedtime 10 and obj_tv2 40. The shadow objects in the
      // next list have similar names but get no sprite here.
      object.sprite = n.find("getup") != std::string::npos     ? "spr_getup"
                      : n.find("bedtime") != std::string::npos ? "spr_bedtime"
                                                               : "spr_picture";
      game.AddObject(object);
    }
    for (const char* name : {"obj_tv1", "obj_dim", "obj_getup_shadow", "obj_bedtime_shadow", "obj_cinematic_controller",
                             "obj_city_demo", "obj_reporter", "obj_screen", "obj_dialogue_window",
                             "obj_dodor_standing", "obj_dodor_prologue_text", "obj_prologue_text",
                             "obj_map_cursor", "obj_ziv_boxing_timer", "obj_train_controller", "obj_city",
                             "obj_story_box"}) {
      game.AddObject({name});
    }
    // The message box stand-in makes its line list as the box's Create does.
    game.AddObject({"obj_dialogue", "obj_story_box", false, false});
    for (const char* name : {"obj_text_tutorial", "obj_cleaver", "obj_camera_snap", "obj_charge_dust",
                             "obj_charge_target", "obj_blur_effect", "obj_player_parent",
                             "obj_enemy_parent", "obj_damage", "obj_bullet"}) {
      game.AddObject({name, "", false, false});
    }
    // The three players share obj_player_parent, so scene code that addresses the parent finds
    // whichever player a test has created.
    for (const char* name : {"obj_dodor", "obj_ziv", "obj_spider"}) {
      game.AddObject({name, "obj_player_parent", false, false});
    }
    game.AddObject({"obj_input", "", true});
    game.AddScript("scr_next_level");
    game.AddScript("scr_next_room");
    game.AddRoom(TestRoom("rm_story", {}, {"Instances", "controllers", "tile_shadows"}));
    // If loading fails, this leaves LoadStory before Start and before input is set, but the
    // calling test itself goes on.
    ASSERT_TRUE(game.Load()) << game.LastError();
    game.Start();
    StandInPads();
    input = game.Create("obj_input");
    StandInWorld();
    // Runs after StandInWorld, so any surface it makes comes from the numbered table.
    game.RunScript("surface_safe_ini");
    // Starting values for a scene at rest: mouse mode, all dims at 0, and GUI scales of 1 so that
    // GUI sizes match the 1920 by 1080 application size.
    const std::pair<const char*, Value> globals[] = {
        {"controller", 0}, {"controller_sens", 20}, {"AppWidth", 1920}, {"AppHeight", 1080}, {"sound_em", 7},
        {"dim_music", 0},  {"dim_music_2", 0},      {"dim_music_3", 0},  {"dim_sound", 0},     {"dim_ambience", 0},
        {"cycle_menu", 0}, {"epilogue_order", 0},   {"dim", 0},          {"face1", 32769},    {"fnt_24", 24},
        {"spr_controller_24", 77}, {"Gui_Scale_W", 1}, {"Gui_Scale_H", 1},
    };
    for (const auto& [name, value] : globals) game.SetGlobal(name, value);
  }

  void StandInWorld() {
    // These have no answer of their own; a test reads their recorded calls. In particular
    // window_mouse_set does not move mouseX or mouseY, so a test that needs the pointer moved must
    // set them itself.
    for (const char* name : {"draw_sprite", "draw_sprite_ext", "draw_self", "draw_set_alpha", "draw_clear_alpha",
                             "draw_ellipse_color", "draw_rectangle", "draw_rectangle_color", "draw_set_colour",
                             "draw_set_font", "draw_set_halign", "draw_set_valign", "draw_text_ext_colour",
                             "draw_text_colour", "draw_triangle_colour", "draw_surface_stretched_ext",
                             "audio_play_sound_on", "room_goto", "room_goto_next", "window_mouse_set",
                             "audio_stop_sound", "audio_emitter_gain", "draw_circle_color", "draw_text",
                             "draw_line_width", "draw_roundrect_color", "layer_hspeed", "layer_background_speed"}) {
      game.StandIn(name);
    }
    game.StandIn("camera_get_view_width", [this](const std::vector<Value>&) { return Value(viewW); });
    game.StandIn("camera_get_view_height", [this](const std::vector<Value>&) { return Value(viewH); });
    // The view does not start at 0, 0, so code that mixes up room and view positions gives visibly
    // wrong numbers. With the default size the middle of the view is at 300 + 960 = 1260 and 400 +
    // 540 = 940.
    game.StandIn("camera_get_view_x", [](const std::vector<Value>&) { return Value(300); });
    game.StandIn("camera_get_view_y", [](const std::vector<Value>&) { return Value(400); });
    game.StandIn("view_get_camera", [](const std::vector<Value>&) { return Value(0); });
    // Fixed, unlike the view size: a test that changes viewW or viewH also changes the ratio
    // between view and window.
    game.StandIn("window_get_width", [](const std::vector<Value>&) { return Value(1920); });
    game.StandIn("window_get_height", [](const std::vector<Value>&) { return Value(1080); });
    game.StandIn("window_mouse_get_x", [this](const std::vector<Value>&) { return Value(mouseX); });
    game.StandIn("window_mouse_get_y", [this](const std::vector<Value>&) { return Value(mouseY); });
    game.StandIn("room_get_name", [this](const std::vector<Value>&) { return Value(roomName.c_str()); });
    // Knows one layer, and by name alone. Any other name, or a number passed as the layer, gives
    // -1.
    game.StandIn("layer_get_depth", [](const std::vector<Value>& a) {
      return Value(a.at(0).is_string() && std::string(a.at(0).text()) == "tile_shadows" ? 250 : -1);
    });
    // Ten pixels for each byte, so "Ammo!" is 50 wide and a value that is not a text is 0 wide. A
    // character of several UTF-8 bytes counts once for each byte.
    game.StandIn("string_width", [](const std::vector<Value>& a) {
      return Value(10.0 * std::string(a.at(0).is_string() ? a.at(0).text() : "").size());
    });
    game.StandIn("string_height", [](const std::vector<Value>&) { return Value(30); });
    game.StandIn("layer_get_id", [](const std::vector<Value>& a) {
      return Value(a.at(0).is_string() && std::string(a.at(0).text()) == "train" ? 5 : -1);
    });
    game.StandIn("layer_background_get_id", [](const std::vector<Value>& a) { return Value(a.at(0).real() == 5 ? 50 : -1); });
    game.StandIn("layer_background_get_speed", [](const std::vector<Value>&) { return Value(1); });
    game.StandIn("sprite_get_width", [](const std::vector<Value>&) { return Value(24); });
    game.StandIn("sprite_get_height", [](const std::vector<Value>&) { return Value(24); });
    StandInSurfaces(game, surfaces);
  }

  // The runtime's own variables, read and written through the test script.
  Value B(CInstance* i, const char* name) { return game.Get(i, name); }
  void SetB(CInstance* i, const char* name, const Value& v) { game.Set(i, name, v); }
  static int Alarm(CInstance* i, int n) { return i->GetAlarm(n); }
  double V(CInstance* i, const std::string& name) const { return game.Get(i, name).real(); }
  size_t Count(const char* object) const { return game.Instances(object).size(); }

  // A message box as the screens read it.
  CInstance* MakeBox(double flagActive = 0, double slideIn = 1, double characters = 0, double length = 10) {
    // Create runs first and makes the line list, then the four values replace whatever it left in
    // them. The defaults put characters at 0 against a message_length of 10; pass 10 for both to
    // have them equal.
    CInstance* box = game.Create("obj_dialogue");
    game.Set(box, "flag_active", flagActive);
    game.Set(box, "slide_in", slideIn);
    game.Set(box, "characters", characters);
    game.Set(box, "message_length", length);
    return box;
  }

  // One row for each recorded call, in the order of the calls, with the arguments at their own
  // positions.
  std::vector<std::vector<double>> Numbers(const std::string& builtin) const {
    std::vector<std::vector<double>> out;
    for (const StandInCall& call : game.Calls(builtin)) {
      std::vector<double> row;
      // A text becomes NaN to keep its place: arguments 10, 20, "Hi" give 10, 20, NaN. NaN is not
      // equal to itself, so compare such a row number by number and not as a whole.
      for (const Value& v : call.arguments) row.push_back(v.is_string() ? std::nan("") : v.real());
      out.push_back(row);
    }
    return out;
  }
};

}  // namespace xyl::test

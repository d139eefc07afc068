#pragma once
// The HUD's test game: the characters, their ability controllers, the hologram, the grenades, the
// message box, the console camera and an enemy with its hitbox, all plain stand-ins without their
// own handlers. Every drawing built-in is a recording stand-in; the record is replayed into a log
// of what was drawn with the draw colour, alpha, alignment and font in force at each call. Text is
// measured at kCharWidth pixels a character.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "game/GameColours.h"
#include "testkit/GameHarness.h"

namespace xyl::test {

constexpr double kHudCharWidth = 10;
constexpr double kEnergyCyan = 0 + 222 * 256 + 253 * 65536.0;
constexpr double kBatteryGreen = 11 + 231 * 256 + 164 * 65536.0;

// One drawn primitive, sprite or text, with the draw state it met.
struct Drawn {
  std::string what;              // the built-in's name
  std::vector<double> n;         // its arguments as numbers (a text gives NaN)
  std::string text;              // the text of a text call
  double colour = 0;             // the colour argument, or the draw colour for draw_rectangle
  double alpha = 1;              // the draw alpha in force (or the call's own alpha argument)
  bool outline = false;
  double halign = 0, valign = 0, font = -1;
};

class HudGameTest : public GameTest {
 protected:
  void LoadHudGame(const std::vector<TestObject>& extra = {}) {
    for (const char* name : {"draw_set_colour", "draw_set_alpha", "draw_set_halign", "draw_set_valign",
                             "draw_set_font", "draw_rectangle", "draw_rectangle_color", "draw_sprite_ext",
                             "draw_sprite_part_ext", "draw_sprite", "draw_text_color", "draw_healthbar",
                             "draw_triangle_colour", "draw_text_transformed_color", "draw_line_width"}) {
      game.StandIn(name);
    }
    game.StandIn("string_width", [](const std::vector<Value>& a) {
      const std::string t = a[0].is_string() ? a[0].text() : std::to_string(static_cast<long>(a[0].real()));
      return Value(kHudCharWidth * static_cast<double>(t.size()));
    });
    game.StandIn("sprite_get_width", [](const std::vector<Value>&) { return Value(64); });
    game.StandIn("sprite_get_height", [](const std::vector<Value>&) { return Value(32); });
    game.StandIn("window_get_width", [](const std::vector<Value>&) { return Value(1280); });
    game.StandIn("window_get_height", [](const std::vector<Value>&) { return Value(720); });
    game.AddObject({"obj_player_parent", "", false, false});
    game.AddObject({"obj_dodor", "obj_player_parent", false, false});
    game.AddObject({"obj_ziv", "obj_player_parent", false, false});
    game.AddObject({"obj_spider", "obj_player_parent", false, false});
    for (const char* name : {"obj_targetting_controller", "obj_charge_controller", "obj_holo", "obj_dialogue",
                             "obj_camera_follow", "obj_grenade_parent", "obj_enemy_parent",
                             "obj_enemy_hitbox_parent"}) {
      game.AddObject({name, "", false, false});
    }
    game.AddObject({"obj_frag_grenade", "obj_grenade_parent", false, false});
    for (const TestObject& o : extra) game.AddObject(o);
    game.AddScript("hud_test_set_alarm");
    game.AddScript("hud_test_alarm");
    game.AddScript("hud_test_room_speed");
    game.AddScript("hud_test_passive_slot");
    ASSERT_TRUE(game.Load());
    game.Start();
    const Value keyNames = game.Call("ds_map_create");
    for (const auto& [key, name] : std::vector<std::pair<double, const char*>>{
             {81, "Q"}, {69, "E"}, {70, "F"}, {16, "SHIFT"}, {160, "LSHIFT"}, {1, "MB1"}}) {
      game.Call("ds_map_set", {keyNames, key, name});
    }
    for (const auto& [name, value] : std::vector<std::pair<const char*, Value>>{
             {"keyboard_key_to_name", keyNames}, {"gui_width", 1280}, {"gui_height", 720}, {"controller", 0},
             {"q_ability_keyboard", 81}, {"e_ability_keyboard", 69}, {"f_ability_keyboard", 70},
             {"q_ability_controller", 32771}, {"e_ability_controller", 32773}, {"f_ability_controller", 32772},
             {"spr_controller_24", 1020}, {"fnt_16", 16}, {"fnt_18", 18}, {"fnt_20", 20}, {"fnt_24", 24},
             {"fnt_60", 60}, {"Gui_Scale_H", 1}, {"Blackbar_Offset", 0}, {"AppWidth", 1280}, {"AppHeight", 720},
             {"view_w", 640}, {"view_h", 360}, {"dim_alpha", 0}}) {
      game.SetGlobal(name, value);
    }
  }

  // A character as its own Create and the player parent's would leave it, nothing running.
  CInstance* MakePlayer(const std::string& object, const std::string& character) {
    CInstance* p = game.Create(object);
    for (const auto& [name, value] : std::vector<std::pair<const char*, Value>>{
             {"character", Value(character.c_str())}, {"health_draw", 1}, {"allow_healthbar", 1}, {"gun_draw", 1},
             {"p_draw", 1}, {"f_draw", 1}, {"q_draw", 1}, {"e_draw", 1}, {"max_hp", 100}, {"hp", 100},
             {"energy_max", 4}, {"energy", 4}, {"battery_index", 0}, {"armor", 10}, {"armor_def", 10},
             {"q_energy_cost", 2}, {"e_energy_cost", 1}, {"f_energy_cost", 3}, {"grenade_activate_alpha", 1},
             {"ammo_clip", 12}, {"ammo_capacity", 48}, {"reload_time", 1.5}, {"medkit_activation", 60},
             {"medkit_cooldown", 600}, {"target_duration", 120}, {"target_cooldown", 300}, {"crit_cooldown", 600},
             {"grenade_cooldown", 300}, {"stim_duration", 300}, {"stim_cooldown", 900}, {"charge_cooldown", 240},
             {"invisibility_duration", 300}, {"invisibility_cooldown", 600}, {"holo_duration", 200},
             {"holo_cooldown", 400}, {"battery_cooldown", 600}}) {
      game.Set(p, name, value);
    }
    return p;
  }
  void SetAlarm(CInstance* instance, int n, double steps) {
    game.RunScript("hud_test_set_alarm", {n, steps}, instance);
  }
  double Alarm(CInstance* instance, int n) { return game.RunScript("hud_test_alarm", {n}, instance).real(); }

  // A fresh record of drawing calls.
  void ClearRecord() { from_ = game.Calls().size(); }
  Value Draw(CInstance* player) {
    ClearRecord();
    return game.RunScript("scr_draw_hud", {}, player);
  }
  Value RunDrawing(const std::string& script, const std::vector<Value>& arguments, CInstance* self) {
    ClearRecord();
    return game.RunScript(script, arguments, self);
  }

  // The calls since the last clear, replayed with the draw state.
  std::vector<Drawn> Log() const {
    std::vector<Drawn> out;
    double colour = kWhite, alpha = 1, halign = 0, valign = 0, font = -1;
    const auto& calls = game.Calls();
    for (size_t k = from_; k < calls.size(); ++k) {
      const StandInCall& c = calls[k];
      auto num = [&](size_t i) { return i < c.arguments.size() && !c.arguments[i].is_string() ? c.arguments[i].real() : std::nan(""); };
      if (c.name == "draw_set_colour") { colour = num(0); continue; }
      if (c.name == "draw_set_alpha") { alpha = std::clamp(num(0), 0.0, 1.0); continue; }
      if (c.name == "draw_set_halign") { halign = num(0); continue; }
      if (c.name == "draw_set_valign") { valign = num(0); continue; }
      if (c.name == "draw_set_font") { font = num(0); continue; }
      Drawn d;
      d.what = c.name;
      for (size_t i = 0; i < c.arguments.size(); ++i) d.n.push_back(num(i));
      d.alpha = alpha;
      d.colour = colour;
      d.halign = halign;
      d.valign = valign;
      d.font = font;
      if (c.name == "draw_rectangle") d.outline = num(4) > 0.5;
      if (c.name == "draw_rectangle_color") { d.colour = num(4); d.outline = num(8) > 0.5; }
      if (c.name == "draw_sprite_ext") { d.colour = num(7); d.alpha = num(8); }
      if (c.name == "draw_sprite_part_ext") { d.colour = num(10); d.alpha = num(11); }
      if (c.name == "draw_text_color") {
        d.text = c.arguments[2].is_string() ? c.arguments[2].text() : std::to_string(static_cast<long>(num(2)));
        d.colour = num(3);
        d.alpha = num(7);
      }
      if (c.name == "draw_text_transformed_color") {
        d.text = c.arguments[2].is_string() ? c.arguments[2].text() : "";
        d.colour = num(6);
        d.alpha = num(10);
      }
      if (c.name == "draw_triangle_colour") d.colour = num(6);
      out.push_back(d);
    }
    return out;
  }
  std::vector<Drawn> Of(const std::string& what) const {
    std::vector<Drawn> out;
    for (const Drawn& d : Log()) if (d.what == what) out.push_back(d);
    return out;
  }
  // The last value a draw setter was given since the clear (NaN: not called).
  double LastSet(const std::string& setter) const {
    double v = std::nan("");
    const auto& calls = game.Calls();
    for (size_t k = from_; k < calls.size(); ++k) {
      if (calls[k].name == setter) v = calls[k].arguments[0].real();
    }
    return v;
  }

  size_t from_ = 0;
};

}  // namespace xyl::test

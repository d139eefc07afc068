#pragma once
// The grenade test game: the four grenade kinds on their parent with their game code, the walls
// that stop bullets, the three characters (stand-ins without handlers, so a test sets their
// variables), an enemy body and hitbox, the menu parent and the three area effects as stand-ins.
// Sounds and drawing are recorded. Everything that has a mask is 8 pixels square from its
// top-left corner; walls are 32 pixels square.
#include <string>
#include <vector>

#include "game/HitboxKeys.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "testkit/GameHarness.h"

namespace xyl::test {

inline constexpr const char* kEnemyBodyGuid = "00c28512_22e1_4ecf_950e_67648216ce10";

class GrenadeGameTest : public GameTest {
 protected:
  static inline const std::vector<std::string> kGrenades = {"obj_smoke_grenade", "obj_frag_grenade",
                                                            "obj_stun_grenade", "obj_force_grenade"};

  void LoadGrenadeGame() {
    for (const char* name : {"audio_play_sound_on", "draw_self", "draw_sprite_ext", "draw_set_halign",
                             "draw_set_valign", "draw_set_alpha", "draw_set_font", "draw_set_colour",
                             "draw_rectangle_color", "draw_text_color", "draw_line_width_color", "draw_line_width"}) {
      game.StandIn(name);
    }
    // A view whose GUI position is the room position doubled.
    game.StandIn("view_get_camera", [](const std::vector<Value>&) { return Value(0); });
    game.StandIn("camera_get_view_x", [](const std::vector<Value>&) { return Value(0); });
    game.StandIn("camera_get_view_y", [](const std::vector<Value>&) { return Value(0); });
    game.StandIn("camera_get_view_width", [](const std::vector<Value>&) { return Value(480); });
    game.StandIn("camera_get_view_height", [](const std::vector<Value>&) { return Value(270); });
    game.StandIn("string_width", [](const std::vector<Value>& a) {
      return Value(kCharWidth * static_cast<double>(std::string(a.at(0).text()).size()));
    });
    game.AddSprite("spr_grenade_test", 2, 8, 8);
    game.AddSprite("spr_wall_test", 1, 32, 32);
    game.AddObject({"obj_grenade_parent"});
    for (const std::string& kind : kGrenades) {
      TestObject grenade(kind, "obj_grenade_parent");
      grenade.sprite = "spr_grenade_test";
      game.AddObject(grenade);
    }
    TestObject wall("obj_bullet_collision_block", "", false, false);
    wall.sprite = "spr_wall_test";
    game.AddObject(wall);
    game.AddObject({"obj_player_parent", "", false, false});
    for (const char* name : {"obj_dodor", "obj_ziv", "obj_spider"}) {
      game.AddObject({name, "obj_player_parent", false, false});
    }
    for (const char* name : {"obj_enemy_parent", "obj_enemy_hitbox"}) {
      TestObject enemy(name, "", false, false);
      enemy.sprite = "spr_grenade_test";
      game.AddObject(enemy);
    }
    for (const char* name : {"obj_smoke_new", "obj_force", "obj_stun", "obj_menu_parent"}) {
      game.AddObject({name, "", false, false});
    }
    game.AddCollisionPartner(kEnemyBodyGuid, "obj_enemy_parent");
    game.AddCollisionPartner(kEnemyHitboxKey, "obj_enemy_hitbox");
    for (const char* script : {"scr_trigger_grenade", "display_convert_world_to_gui", "controller_key_name",
                               "keyboard_key_name", "draw_circle_width_scripts"}) {
      game.AddScript(script);
    }
    game.AddRoom(TestRoom("rm_grenade_test", {}, {"Instances", "controllers"}));
    ASSERT_TRUE(game.Load()) << game.LastError();
    game.Start();
    for (const char* name : {"pause", "targetting", "grenade_impact", "dodor_f1_flag", "controller"}) {
      game.SetGlobal(name, 0);
    }
    game.SetGlobal("sound_em", 7);
    game.SetGlobal("AppWidth", 960);
    game.SetGlobal("AppHeight", 540);
  }

  // A grenade as a character throws it: Create first, then its course.
  CInstance* Throw(const std::string& kind, float px, float py, double direction, double speed = 3.25) {
    CInstance* g = game.Create(kind, px, py);
    SetBuiltin(g, "direction", direction);
    game.Set(g, "move_speed", speed);
    SetBuiltin(g, "speed", speed);
    return g;
  }
  // A character that throws `grenade_type` and sets off the given effect.
  CInstance* Character(const std::string& object, const std::string& character, const std::string& grenade) {
    CInstance* c = game.Create(object, 50, 50);
    game.Set(c, "character", character.c_str());
    game.Set(c, "grenade_type", game.ObjectIndex(grenade));
    game.Set(c, "grenade_cooldown", 90);
    game.Set(c, "sound_grenade_activate", 212);
    return c;
  }

  Value Id(CInstance* i) { return i->id; }
  void SetBuiltin(CInstance* i, const char* name, const Value& value) {
    game.Call("variable_instance_set", {Id(i), name, value});
  }
  bool ListExists(const Value& list) { return game.Call("ds_exists", {list, 2}).real() > 0.5; }  // ds_type_list
  bool Alive(CInstance* i, const std::string& object) {
    for (CInstance* live : game.Instances(object)) {
      if (live == i) return true;
    }
    return false;
  }
  // The sounds played so far, in order.
  std::vector<double> Sounds() {
    std::vector<double> out;
    for (const StandInCall& c : game.Calls("audio_play_sound_on")) out.push_back(c.arguments.at(1).real());
    return out;
  }

  static constexpr double kCharWidth = 10;
};

}  // namespace xyl::test

#pragma once
// The players' test game with the body's companions: the hitboxes, the charge hitbox and Vudodu's
// limb run their own handlers; the characters, enemies, NPCs, smoke, damage numbers, marks and the
// camera are stand-ins without handlers of their own. The scripts of neighbours that the body's
// events call by name (the attack animations, the HUD, the stun and the alert mark) are replaced,
// while a test runs, by recorders of their calls (player_body_test_scripts.cpp).
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/player/PlayerGame.h"
#include "testkit/SurfaceStandIns.h"

namespace xyl::test {

struct RecordedScriptCall {
  std::string script;
  std::vector<Value> arguments;
  double self = 0;  // id of the instance that ran it
};
// The calls of the recorders since the last Clear.
std::vector<RecordedScriptCall>& PlayerBodyScriptCalls();

inline constexpr const char* kRecordedScripts[] = {
    "scr_shoot_sprite_dodor", "scr_shoot_sprite_ziv",   "scr_shoot_sprite_spider",  "scr_melee_sprite_dodor",
    "scr_melee_sprite_ziv",   "scr_melee_sprite_spider", "scr_grenade_sprite_dodor", "scr_grenade_sprite_ziv",
    "scr_grenade_sprite_spider", "scr_draw_hud",         "scr_stunned",              "scr_spawn_mark"};

class PlayerBodyGameTest : public PlayerGameTest {
 protected:
  void LoadBodyGame() {
    ReplaceRecordedScripts();
    PlayerBodyScriptCalls().clear();
    for (int s = 0; s < 8; ++s) game.AddSprite("spr_body_test_" + std::to_string(s), 4);
    realWallHitbox = true;
    extraObjects = {
        {"obj_player_hitbox_parent"},
        {"obj_player_hitbox_dodor", "obj_player_hitbox_parent"},
        {"obj_charge_hitbox"},
        {"obj_spider_limb"},
        {"obj_dodor", "obj_player_parent", false, false},
        {"obj_ziv", "obj_player_parent", false, false},
        {"obj_spider", "obj_player_parent", false, false},
        {"obj_enemy_parent", "obj_life_parent", false, false},
        {"obj_enemy_hitbox", "", false, false},
        {"obj_enemy_body", "", false, false},
        {"obj_npc_parent", "obj_life_parent", false, false},
        {"obj_npc_test_hitbox", "", false, false},
        {"obj_smoke_new", "", false, false},
        {"obj_dmg_number", "", false, false},
        {"obj_exclamation", "", false, false},
        {"obj_player_camera", "", false, false},
    };
    StandInSurfaces(game, surfaceTable);
    // The view of camera 0 and the window the GUI coordinates come from.
    game.StandIn("camera_get_view_x", [](const std::vector<Value>&) { return Value(100); });
    game.StandIn("camera_get_view_y", [](const std::vector<Value>&) { return Value(50); });
    game.StandIn("camera_get_view_width", [](const std::vector<Value>&) { return Value(480); });
    game.StandIn("camera_get_view_height", [](const std::vector<Value>&) { return Value(270); });
    game.StandIn("display_get_gui_width", [](const std::vector<Value>&) { return Value(1920); });
    game.StandIn("display_get_gui_height", [](const std::vector<Value>&) { return Value(1080); });
    game.StandIn("display_get_width", [](const std::vector<Value>&) { return Value(2560); });
    game.StandIn("window_get_width", [](const std::vector<Value>&) { return Value(1920); });
    game.StandIn("window_get_height", [](const std::vector<Value>&) { return Value(1080); });
    game.StandIn("application_get_position", [](const std::vector<Value>&) {
      Value p;
      p.set_at(0, 10);
      p.set_at(1, 20);
      p.set_at(2, 1930);
      p.set_at(3, 1100);
      return p;
    });
    game.StandIn("string_width", [](const std::vector<Value>& a) { return Value(a[0].is_string() ? 10.0 * std::string(a[0].text()).size() : 10.0); });
    game.StandIn("string_height", [](const std::vector<Value>&) { return Value(20); });
    for (const char* name : {"window_mouse_set", "draw_clear_alpha",
                             "draw_set_colour", "draw_set_font", "draw_set_halign", "draw_set_valign", "draw_rectangle",
                             "draw_rectangle_colour", "draw_line_width", "draw_line_width_colour", "draw_text",
                             "draw_text_ext_colour", "draw_sprite_ext", "draw_surface_stretched_ext",
                             "gpu_set_blendmode", "gpu_set_blendmode_ext", "path_end"}) {
      game.StandIn(name);
    }
    game.StandIn("audio_is_playing", [w = world](const std::vector<Value>& a) { return Value(w->playing.count(a[0].int32()) > 0); });
    game.StandIn("place_meeting", [w = world](const std::vector<Value>&) { return Value(w->meetsSmoke ? 1 : 0); });
    game.StandIn("place_free", [w = world](const std::vector<Value>& a) {
      return Value(w->blocked.count({a[0].real(), a[1].real()}) == 0 ? 1 : 0);
    });
    LoadPlayerGame();
  }

  void TearDown() override {
    for (const auto& [name, function] : savedScripts) CompiledCode_Register(name.c_str(), function);
    savedScripts.clear();
    PlayerGameTest::TearDown();
  }

  // The recorders take the neighbours' places for this test; the real ones come back afterwards.
  void ReplaceRecordedScripts() {
    for (const char* script : kRecordedScripts) {
      const std::string name = std::string("xyl_Script_") + script;
      const CompiledFunctionEntry* recorder = CompiledCode_Find((std::string("xyl_Script_player_body_test_") + script).c_str());
      ASSERT_NE(recorder, nullptr) << script;
      const CompiledFunctionEntry* real = CompiledCode_Find(name.c_str());
      if (real != nullptr && real->script != recorder->script) savedScripts[name] = real->script;
      CompiledCode_Register(name.c_str(), recorder->script);
    }
  }

  std::vector<RecordedScriptCall> ScriptCalls(const std::string& script) const {
    std::vector<RecordedScriptCall> out;
    for (const RecordedScriptCall& c : PlayerBodyScriptCalls()) {
      if (c.script == script) out.push_back(c);
    }
    return out;
  }
  std::vector<std::string> ScriptNames() const {
    std::vector<std::string> out;
    for (const RecordedScriptCall& c : PlayerBodyScriptCalls()) out.push_back(c.script);
    return out;
  }

  Value B(CInstance* i, const char* name) { return game.Get(i, name); }
  void SetB(CInstance* i, const char* name, const Value& v) { game.Set(i, name, v); }
  double Id(CInstance* i) { return B(i, "id").real(); }
  bool Alive(CInstance* i, const char* object) {
    for (CInstance* live : game.Instances(object)) {
      if (live == i) return true;
    }
    return false;
  }
  void Destroy(CInstance* i) { game.Call("instance_destroy", {Id(i)}); }
  bool ListExists(const Value& list) { return game.Call("ds_exists", {list, 2}).real() > 0.5; }
  bool GridExists(const Value& grid) { return game.Call("ds_exists", {grid, 5}).real() > 0.5; }
  // Runs a collision handler with self and other as the runner would.
  void Collide(const char* compiledName, CInstance* self, CInstance* other) {
    const CompiledFunctionEntry* entry = CompiledCode_Find(compiledName);
    ASSERT_NE(entry, nullptr) << compiledName;
    entry->event(self, other);
  }

  std::map<std::string, CompiledScriptFunction> savedScripts;
  // What the stand-ins answer from: the sounds playing, whether the hitbox meets smoke, and the
  // places that are not free; and the live surfaces (id to size).
  struct World {
    std::set<int> playing;
    bool meetsSmoke = false;
    std::set<std::pair<double, double>> blocked;
  };
  std::shared_ptr<World> world = std::make_shared<World>();
  std::shared_ptr<SurfaceTable> surfaceTable = std::make_shared<SurfaceTable>();
  std::map<int, std::pair<double, double>>& surfaces = surfaceTable->live;
  std::set<int>& playing = world->playing;
  bool& meetsSmoke = world->meetsSmoke;
  std::set<std::pair<double, double>>& blocked = world->blocked;
};

}  // namespace xyl::test

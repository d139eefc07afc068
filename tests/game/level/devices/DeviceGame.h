#pragma once
// The device test game: one room (60 steps a second) with the device objects and their game code,
// stand-ins for the neighbours they read (players, smoke, the hologram, the noise source, the
// cones, the free-look target), every sprite number up to 1000 as a 16 x 16 filler with its origin
// at the top-left corner, and drawing, shaders and audio recorded. Test scripts
// (device_test_scripts.cpp) stand in for the sight scripts, which answer what the test sets in the
// globals "test_see_player", "test_see_body", "test_see_holo" and "test_seen_object"; for
// scr_create_sound, counting the noises in "test_sounds" and keeping the last one's level, type and
// maker; and for scr_draw_lightning, recording its calls (DeviceLightning()).
#include <memory>
#include <string>
#include <vector>

#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "testkit/GameHarness.h"
#include "testkit/ScriptReplacement.h"

namespace xyl::test {

// The calls of the lightning script since the game loaded: its eleven arguments each.
std::vector<std::vector<double>>& DeviceLightning();

class DeviceGameTest : public GameTest {
 protected:
  void LoadDeviceGame() {
    sights = std::make_unique<ScriptReplacement>();
    DeviceLightning().clear();
    for (const char* script : {"scr_see_player", "scr_see_body", "scr_see_holo", "scr_create_sound",
                               "scr_draw_lightning"}) {
      sights->Replace(script, std::string("device_test_") + script);
    }
    // The combat and mark scripts the devices call are tested with combat; here they do nothing.
    for (const char* script : {"scr_spawn_blood", "scr_spawn_effect", "scr_stunned", "scr_spawn_mark"}) {
      sights->Replace(script, "device_test_nothing");
    }
    for (const char* name : {"draw_self", "draw_sprite_ext", "draw_sprite", "draw_sprite_stretched_ext",
                             "draw_line_width_color", "shader_set", "shader_reset", "shader_set_uniform_f",
                             "sprite_get_texture", "texture_get_texel_width", "texture_get_texel_height",
                             "audio_falloff_set_model", "audio_emitter_falloff", "audio_emitter_gain",
                             "audio_emitter_position", "audio_emitter_free", "audio_play_sound_on", "path_end",
                             "mp_grid_path", "path_start", "path_set_kind", "path_set_precision", "audio_stop_sound"}) {
      game.StandIn(name);
    }
    game.StandIn("shader_get_uniform", [](const std::vector<Value>&) { return Value(3); });
    game.StandIn("audio_emitter_create", [this](const std::vector<Value>&) { return Value(nextEmitter++); });
    game.StandIn("audio_sound_length", [this](const std::vector<Value>&) { return Value(soundLength); });
    game.StandIn("audio_is_playing", [this](const std::vector<Value>&) { return Value(soundPlaying ? 1 : 0); });
    game.StandIn("sprite_get_uvs", [](const std::vector<Value>&) {
      Value uvs;
      for (int i = 0; i < 4; ++i) uvs.set_at(i, 0);
      return uvs;
    });
    for (int i = 0; i <= 1000; ++i) game.AddSprite("spr_" + std::to_string(i), 1, 16, 16);
    auto add = [this](const std::string& name, const std::string& parent, int sprite, bool code) {
      TestObject o(name, parent, false, code);
      if (sprite >= 0) o.sprite = "spr_" + std::to_string(sprite);
      game.AddObject(o);
    };
    add("obj_electronic_parent", "", 852, true);
    add("obj_camera", "obj_electronic_parent", 852, true);
    add("obj_alarm", "obj_electronic_parent", 16, true);
    add("obj_trap_parent", "", -1, true);
    // Neighbours, as stand-ins.
    add("obj_life_parent", "", -1, false);
    add("obj_player_parent", "obj_life_parent", 1, false);
    // The enemy parent with its own game code only when the test asks for it (the mine's tests).
    add("obj_enemy_parent", "obj_life_parent", 1, enemyCode);
    add("obj_enemy_grid", "", -1, enemyCode);
    for (const char* name : {"obj_enemy_hitbox", "obj_life_shadow", "obj_vision_cone", "obj_guard_m_range"}) {
      add(name, "", 16, false);
    }
    add("obj_enemy_body", "", 16, false);  // what a killed enemy leaves
    add("obj_mine", "obj_enemy_parent", 518, true);
    add("obj_explosion", "", 16, true);
    add("obj_explosion_missile", "", 16, true);
    add("obj_laser", "", 999, true);
    add("obj_laser_bullet", "", 16, true);
    add("obj_turret", "", 16, turretCode);  // a stand-in shooter unless the test asks for the turret
    add("obj_mark_parent", "", 16, false);
    add("obj_exclamation", "obj_mark_parent", 16, false);
    // The hatch and gun with their code only with the turret's (a stand-in turret has stand-in parts).
    add("obj_turret_gun", "", 16, turretCode);
    add("obj_turret_floor", "", 16, turretCode);
    for (const char* name : {"obj_turret_body_base", "obj_turret_body_floor"}) add(name, "", 16, true);
    for (const char* name : {"obj_vision_cone_spiderbot_quad",
                             "obj_tile_opaque_block", "obj_Aura_Fast_Light_Bullet_Laser"}) {
      add(name, "", 16, false);
    }
    for (const char* name :
         {"obj_spike_trap_timer", "obj_spike_trap_timer_bk", "obj_spike_trap", "obj_spike_trap_bk"}) {
      add(name, "", 509, true);
    }
    add("obj_turret_exp", "", 16, true);
    for (const char* name : {"obj_damage", "obj_player_camera", "obj_Aura_Bullet_Light",
                             "obj_Aura_Fast_Light_Mine", "obj_Aura_Fast_Light_Turret", "obj_Aura_Fast_Light_Laser",
                             "obj_sparks",
                             "obj_hit_effect", "obj_dmg_number", "obj_ziv", "obj_bullet_collision_block",
                             "obj_wall_fade"}) {
      // The sparks' own Create draws random numbers too; with their code only when the test asks.
      add(name, "", 16, sparkCode && std::string(name) == "obj_sparks");
    }
    add("obj_player_hitbox_dodor", "", 16, false);
    add("obj_collision_sight_parent", "", 32, false);
    game.AddCollisionPartner("e0e95724_74ce_45b9_b194_08049127678d", "obj_player_parent");
    game.AddCollisionPartner("cf81c632_612c_4784_a667_d7bc58b9222f", "obj_player_hitbox_dodor");
    add("obj_smoke_new", "", 32, false);
    add("obj_holo", "", 1, false);
    add("obj_sound_source", "", -1, false);
    add("obj_vision_cone_camera", "", -1, false);
    add("obj_camera_follow", "", -1, false);
    add("obj_enemy_alarm", "obj_enemy_parent", 1, false);
    // The enemy states at their numbers (the mine's Step runs its state), each doing nothing.
    for (int index = 0; index <= 177; ++index) {
      game.AddScript((index >= 33 && index <= 39) || index == 177 ? "device_test_nothing" : "");
    }
    TestRoom room("rm_device_test", {}, {"Instances", "controllers", "lights_small", "lights_point", "tile_floor",
                                                "tile_floor2"});
    game.AddRoom(room);
    ASSERT_TRUE(game.Load());
    game.Start();
    game.SetGlobal("sound_volume", 0.5);
    game.SetGlobal("sound_em", 3);
    game.SetGlobal("pause", 0);
    game.SetGlobal("targetting", 0);
    game.SetGlobal("perception_increment", 1);
    game.SetGlobal("perception_decrement", 0.5);
    game.SetGlobal("test_sounds", 0);
    Sight(false, false, false);
  }

  void TearDown() override { sights.reset(); }

  // What the sight scripts answer from now on, and the instance they name as seen.
  void Sight(bool player, bool body, bool holo, double seen = -4) {
    game.SetGlobal("test_see_player", player ? 1 : 0);
    game.SetGlobal("test_see_body", body ? 1 : 0);
    game.SetGlobal("test_see_holo", holo ? 1 : 0);
    game.SetGlobal("test_seen_object", seen);
  }

  // Any variable of the instance, the runtime's own included, as the game reads and writes it.
  Value V(CInstance* instance, const std::string& name) {
    return game.Call("variable_instance_get", {instance->id, name.c_str()});
  }
  void S(CInstance* instance, const std::string& name, const Value& value) {
    game.Call("variable_instance_set", {instance->id, name.c_str(), value});
  }
  double Real(CInstance* instance, const std::string& name) { return V(instance, name).real(); }
  size_t Plays(double sound) const {
    size_t n = 0;
    for (const StandInCall& c : game.Calls("audio_play_sound_on")) n += c.arguments[1].real() == sound ? 1 : 0;
    return n;
  }
  size_t Count(const std::string& builtin) const { return game.Calls(builtin).size(); }

  std::unique_ptr<ScriptReplacement> sights;
  bool enemyCode = false;
  bool turretCode = false;
  bool sparkCode = false;
  int nextEmitter = 7;
  double soundLength = 1;
  bool soundPlaying = false;
};

}  // namespace xyl::test

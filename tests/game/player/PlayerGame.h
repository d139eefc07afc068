#pragma once
// The players' test game: one room with the layers a character needs ("Instances", "controllers",
// "lights_point", "tile_shadows"), the living-entity base and the player parent with two children
// (a bare one, and one that sets what a character's own Create would: the three gates the step reads
// and its shadow scale), the companions, and small stand-ins for the menus, the display manager and
// the tutorial panel that the player switches on and off (player_test_objects.cpp). The input
// object reads the keyboard through the runner's tables and the pads through FakePad records.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/input/InputGame.h"
#include "runner/Code/CompiledCode.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"

namespace xyl::test {

class PlayerGameTest : public InputGameTest {
 protected:
  // The checkpoint restart is replaced, while a test runs, by a counter of its calls.
  void ReplaceCheckpointRestart() {
    if (savedReset != nullptr) return;
    const CompiledFunctionEntry* real = CompiledCode_Find("xyl_Script_scr_reset_checkpoint");
    savedReset = real != nullptr ? real->script : nullptr;
    const CompiledFunctionEntry* counter = CompiledCode_Find("xyl_Script_player_test_reset_checkpoint");
    if (counter != nullptr) CompiledCode_Register("xyl_Script_scr_reset_checkpoint", counter->script);
  }
  void TearDown() override {
    if (savedReset != nullptr) CompiledCode_Register("xyl_Script_scr_reset_checkpoint", savedReset);
    InputGameTest::TearDown();
  }
  CompiledScriptFunction savedReset = nullptr;

  void LoadPlayerGame(std::vector<std::string> layers = {"Instances", "controllers", "lights_point", "tile_shadows"},
                      int roomSpeed = 60) {
    ReplaceCheckpointRestart();
    ResetKeyboardAndMouse();
    for (const char* name : {"draw_self", "draw_sprite", "draw_ellipse_color", "shader_set", "shader_reset",
                             "shader_set_uniform_f", "gamepad_set_vibration", "audio_play_sound_on",
                             "audio_emitter_gain", "sprite_get_texture", "texture_get_texel_width", "texture_get_texel_height"}) {
      game.StandIn(name);
    }
    game.StandIn("shader_get_uniform", [](const std::vector<Value>& a) {
      return Value(a[1].is_string() && std::string(a[1].text()) == "u_seed" ? 77 : 1);
    });
    game.StandIn("draw_set_alpha");
    // Each save encodes the settings map once.
    game.StandIn("json_encode", [](const std::vector<Value>&) { return Value("{}"); });
    game.StandIn("sprite_get_uvs", [](const std::vector<Value>&) {
      Value uvs;
      for (int i = 0; i < 4; ++i) uvs.set_at(i, 0.25 * i);
      return uvs;
    });
    game.StandIn("window_get_fullscreen", [f = fullscreen](const std::vector<Value>&) { return Value(*f ? 1 : 0); });
    game.AddObject({"obj_input", "", true});
    game.AddObject({"obj_life_parent"});
    game.AddObject({"obj_hitbox_parent"});
    game.AddObject({"obj_player_parent", "obj_life_parent"});
    game.AddObject({"obj_player_bare", "obj_player_parent"});
    game.AddObject({"obj_player_test", "obj_player_parent"});
    game.AddObject({"obj_life_test", "obj_life_parent"});
    // The muzzle-flash light and the wall hitbox: stand-ins without their handlers, unless a test
    // game wants the wall hitbox's own.
    game.AddObject(TestObject("obj_Aura_Bullet_Light", "", false, false));
    game.AddObject(TestObject("obj_player_hitbox_wall", "", false, realWallHitbox));
    for (const char* name : {"obj_sound_source", "obj_life_shadow",
                             "obj_life_shadow_backup", "obj_camera_snap", "obj_dim", "obj_tab_menu_parent",
                             "obj_corpse_test"}) {
      game.AddObject({name});
    }
    // The tab pages only as what the player opens: without their own events.
    for (const char* name : {"obj_objective_menu", "obj_map_menu"}) game.AddObject(TestObject(name, "", false, false));
    game.AddObject(TestObject("obj_info_menu", "obj_tab_menu_parent", false, false));
    game.AddObject({"obj_menu_parent"});
    for (const char* name : {"obj_pause_menu", "obj_audio_menu", "obj_video_menu", "obj_language_menu",
                             "obj_controls_menu_con", "obj_controls_menu_kbm"}) {
      game.AddObject({name, "obj_menu_parent"});
      game.AddObject({std::string("obj_player_test_") + (name + 4), name});
    }
    for (const TestObject& o : extraObjects) game.AddObject(o);
    game.AddObject({"obj_menu_manager"});
    game.AddObject({"obj_player_test_menu_manager", "obj_menu_manager"});
    game.AddObject({"obj_display_manager"});
    game.AddObject({"obj_player_test_display_manager", "obj_display_manager"});
    game.AddObject({"obj_text_tutorial"});
    game.AddObject({"obj_player_test_text_tutorial", "obj_text_tutorial"});
    game.AddScript("scr_reset_checkpoint");
    for (const std::string& script : extraScripts) game.AddScript(script);
    TestRoom room("rm_player_test", {}, std::move(layers));
    room.speed = roomSpeed;
    game.AddRoom(room);
    ASSERT_TRUE(game.Load());
    game.Start();
    // The steps per second that room_speed gives (the game's speed).
    game.Call("game_set_speed", {roomSpeed, 0});
    StandInPads();
    input = game.Create("obj_input");
    SetPlayerGlobals();
  }

  // What the persistent controller, the main controller's room start and the settings would have
  // set.
  void SetPlayerGlobals() {
    game.SetGlobal("UserId", -1);
    game.RunScript("game_settings_ini");
    game.RunScript("buffer_async_ini");
    // The key names the bindings' checks look at: the mouse buttons read "MB1" and "MB2".
    const Value keyNames = game.Call("ds_map_create");
    game.Call("ds_map_set", {keyNames, 1, "MB1"});
    game.Call("ds_map_set", {keyNames, 2, "MB2"});
    game.SetGlobal("keyboard_key_to_name", keyNames);
    for (const auto& [name, value] : std::vector<std::pair<const char*, double>>{
             {"key_temp", 0}, {"god_mode", 0}, {"pause", 0}, {"stealth_toggle", 1}, {"controller", 0},
             {"stealth_keyboard", 16}, {"stealth_controller", 32773}, {"shoot_keyboard", 1},
             {"shoot_controller", 32776}, {"melee_keyboard", 2}, {"melee_controller", 32774},
             {"interact_keyboard", 69}, {"interact_controller", 32769}, {"reload_keyboard", 82},
             {"reload_controller", 32771}, {"f_ability_keyboard", 70}, {"f_ability_controller", 32772},
             {"current_menu", 0}, {"Gamepad_Main", 0}, {"sound_em", 11}, {"music_em", 12}, {"music_em_2", 13},
             {"music_em_3", 14}, {"ambience_em", 15}, {"music_volume_def", 0.5}, {"music_volume_def_2", 0.4},
             {"music_volume_def_3", 0.3}, {"sound_volume_def", 0.8}, {"ambience_volume_def", 0.6},
             {"music_volume_scalar", 0.5}, {"sound_volume_scalar", 0.25}, {"ambience_volume_scalar", 0.75},
             {"dim_music", 0}, {"dim_music_2", 0}, {"dim_music_3", 0}, {"music_volume", 0.2},
             {"music_volume_2", 0.2}, {"music_volume_3", 0.2}, {"sound_volume", 0.2}, {"ambience_volume", 0.2},
             {"stealth_toggle", 1}, {"grenade_impact", 0}, {"aura_active", 1}, {"language_index", 0},
             {"test_checkpoint_resets", 0}, {"in_mission", 0}}) {
      game.SetGlobal(name, value);
    }
  }

  double Global(const char* name) { return game.Global(name).real(); }
  // A built-in variable of the instance.
  double Builtin(CInstance* instance, const char* name) {
    return game.Get(instance, name).real();
  }
  void SetBuiltin(CInstance* instance, const char* name, const Value& value) {
    game.Set(instance, name, value);
  }
  CInstance* Instance(const Value& id) {
    for (const char* object : {"obj_Aura_Bullet_Light", "obj_player_hitbox_wall", "obj_sound_source",
                               "obj_life_shadow"}) {
      for (CInstance* i : game.Instances(object)) {
        if (Builtin(i, "id") == id.real()) return i;
      }
    }
    return nullptr;
  }
  void PlayerStep(CInstance* player) { game.RunEvent(player, EVENT_STEP, 0); }
  std::vector<double> Sounds() const {
    std::vector<double> out;
    for (const StandInCall& c : game.Calls("audio_play_sound_on")) out.push_back(c.arguments[1].real());
    return out;
  }
  // The ellipses drawn, as {left, top, right, bottom}, with the draw alpha in force.
  std::vector<std::vector<double>> Ellipses() const {
    std::vector<std::vector<double>> out;
    for (const StandInCall& c : game.Calls("draw_ellipse_color")) {
      out.push_back({c.arguments[0].real(), c.arguments[1].real(), c.arguments[2].real(), c.arguments[3].real()});
    }
    return out;
  }

  // Objects a test game adds to the players' own (the characters, their companions).
  std::vector<TestObject> extraObjects;
  bool realWallHitbox = false;
  // Scripts a test game adds (its own test scripts).
  std::vector<std::string> extraScripts;
  // Shared with the stand-in, which the harness may still call while it shuts the game down.
  std::shared_ptr<bool> fullscreen = std::make_shared<bool>(false);
};

}  // namespace xyl::test

#pragma once
// The player states' test game: the players' game with the three characters as stand-ins of the
// player parent (the test sets what their Create would), and stand-ins for what the states touch
// of other work: bullets and damage volumes (whose Destroy is counted), guards, the camera, the
// charge mark and hit volume, afterimages, the speech collider and the boxing timer. The wall
// check, the attack engine and the noise source are test scripts put in place of the game's while
// a test runs (player_states_test_scripts.cpp).
#include <string>
#include <utility>
#include <vector>

#include "runner/IO/IO_Input.h"
#include "testkit/ScriptReplacement.h"
#include "tests/game/player/PlayerGame.h"

namespace xyl::test {

class PlayerStatesTest : public PlayerGameTest {
 protected:
  // Sprite lists as made here: entry k of a list is its base + k.
  static constexpr std::pair<const char*, int> kSpriteLists[] = {
      {"sprite_list_idle", 100},         {"sprite_list_idle_sneak", 110},   {"sprite_list_walk", 120},
      {"sprite_list_run", 130},          {"sprite_list_stim", 140},         {"sprite_list_cinema_walk", 150},
      {"sprite_list_pickup_idle", 160},  {"sprite_list_pickup_move", 170},  {"sprite_list_base_shoot", 180},
      {"sprite_list_base_sneak_shoot", 190}, {"sprite_list_run_shoot", 200}, {"sprite_list_walk_shoot", 210},
      {"sprite_list_base_melee", 220},   {"sprite_list_base_sneak_melee", 230}, {"sprite_list_run_melee", 240},
      {"sprite_list_walk_melee", 250},
  };
  static int Sprite(const char* list, int k) {
    for (const auto& [name, base] : kSpriteLists) {
      if (std::string(name) == list) return base + k;
    }
    return -1;
  }

  void SetUp() override {
    scripts.Replace("scr_check_collisions", "player_states_test_walls");
    scripts.Replace("scr_movement_engine_attack", "player_states_test_attack_engine");
    scripts.Replace("scr_create_sound", "player_states_test_create_sound");
    extraObjects = {{"obj_dodor", "obj_player_parent", false, false},
                    {"obj_ziv", "obj_player_parent", false, false},
                    {"obj_spider", "obj_player_parent", false, false},
                    {"obj_bullet", "", false, false},
                    {"obj_states_test_bullet", "obj_bullet"},
                    {"obj_damage", "", false, false},
                    {"obj_states_test_damage", "obj_damage"},
                    {"obj_enemy_parent", "", false, false},
                    {"obj_player_camera", "", false, false},
                    {"obj_charge_target", "", false, false},
                    {"obj_charge_hitbox", "", false, false},
                    {"obj_blur_effect", "", false, false},
                    {"o_speech_collide", "", false, false},
                    {"obj_ziv_boxing_timer", "", false, false},
                    {"obj_player_path", "", false, false}};
    game.StandIn("window_mouse_set");
    game.StandIn("window_get_width", [](const std::vector<Value>&) { return Value(1280); });
    game.StandIn("window_get_height", [](const std::vector<Value>&) { return Value(720); });
    game.StandIn("audio_stop_sound");
    LoadPlayerGame();
    for (const auto& [name, value] : std::vector<std::pair<const char*, double>>{
             {"right_keyboard", 68}, {"left_keyboard", 65}, {"down_keyboard", 83}, {"up_keyboard", 87},
             {"states_test_wall_calls", 0}, {"states_test_block_h", 0}, {"states_test_block_v", 0},
             {"states_test_engine_calls", 0}, {"states_test_destroyed", 0}, {"ziv_e2_flag", 0},
             {"cursor_show", 1}}) {
      game.SetGlobal(name, value);
    }
    game.SetGlobal("states_test_engine_args", game.Call("ds_list_create"));
    game.SetGlobal("states_test_sounds", game.Call("ds_list_create"));
  }
  // A character as its Create would leave it for the states (Dodor, Ziv or Vudodu by object).
  CInstance* Character(const std::string& object, float px = 100, float py = 100) {
    CInstance* c = game.Create(object, px, py);
    const bool ziv = object == "obj_ziv";
    const bool spider = object == "obj_spider";
    for (const auto& [name, value] : std::vector<std::pair<const char*, double>>{
             {"move_speed_def", 1.75}, {"move_speed", 1.75}, {"move_speed_stealth", 1.2},
             {"image_speed_stealth", 0.6}, {"shoot_height", 25}, {"hitbox_height", 20},
             {"bullet_amount", ziv ? 6.0 : 1.0}, {"bullet_spread", ziv ? 3.0 : spider ? 2.0 : 0.0},
             {"bullet_cooldown_def", ziv ? 29.0 : spider ? 4.0 : 23.0}, {"bullet_cooldown", 0},
             {"ranged_damage", ziv || spider ? 5.0 : 25.0}, {"bullet_loudness", 275},
             {"bullet_shake", ziv ? 8.0 : spider ? 3.0 : 6.0}, {"shoot_sprite_speed", 7}, {"shoot_sprite_index", 0},
             {"shoot_sprite_flag", 0}, {"ammo_clip", 10}, {"ammo_capacity", 20}, {"reloading", 0},
             {"melee_sprite_frames", 9}, {"melee_sprite_speed", 3}, {"melee_sprite_index", 0},
             {"melee_sprite_flag", 0}, {"melee_sprite_duration", 27}, {"hp", 50}, {"max_hp", 50},
             {"target_damage", 15}, {"charge_shake", 1}, {"boxing", 0}, {"momentum_duration", 300},
             {"charge_start_x", 0}, {"charge_start_y", 0}, {"medkit_cooldown", 360}, {"shadow_strike", 0},
             {"invisibility_cooldown", 600}, {"dialogue_kill_shoot_threshold", spider ? 2.0 : 0.0},
             {"shoot_key", 0}, {"xaxis", 0}, {"yaxis", 0}, {"dir", 0}, {"len", 0}}) {
      game.Set(c, name, value);
    }
    for (const auto& [name, base] : kSpriteLists) {
      const Value list = game.Call("ds_list_create");
      for (int k = 0; k < 4; ++k) game.Call("ds_list_add", {list, base + k});
      game.Set(c, name, list);
    }
    const Value light = game.Get(c, "shoot_light");
    for (CInstance* l : game.Instances("obj_Aura_Bullet_Light")) {
      if (Builtin(l, "id") == light.real()) game.Set(l, "duration", 4);
    }
    return c;
  }

  Value Get(CInstance* i, const char* name) {
    return game.Get(i, name);
  }
  double Num(CInstance* i, const char* name) { return Get(i, name).real(); }
  void Put(CInstance* i, const char* name, const Value& v) { game.Set(i, name, v); }
  double Run(const char* script, CInstance* self) { return game.RunScript(script, {}, self).real(); }

  // Holds exactly these keyboard keys at the next reading.
  // The input library's actions read them too (its update runs as at the start of a step).
  void Hold(std::vector<int> keys) {
    ResetKeyboardAndMouse();
    for (int k : keys) IO_PostKeyDown(k, false);
    Update();
  }

  std::vector<std::string> Noises() {
    std::vector<std::string> out;
    for (const Value& v : game.ListItems(game.Global("states_test_sounds"))) out.emplace_back(v.text());
    return out;
  }
  std::vector<double> EngineArgs() {
    std::vector<double> out;
    for (const Value& v : game.ListItems(game.Global("states_test_engine_args"))) out.push_back(v.real());
    return out;
  }

  ScriptReplacement scripts;  // the game's scripts the test stands in for while it runs
};

}  // namespace xyl::test

#pragma once
// The characters' abilities test game: the players' game with Dodor, Ziv and Vudodu as the game
// makes them, stand-ins for what their abilities make or touch (controllers, pop-ups, damage
// volumes, bullets, the charge marks, afterimages, the camera, the decoy, guards, marks, a wall block), and
// probes at the state scripts' indices, so that a whole Step shows which state it ended in. Keys
// are pressed through a stand-in of keyboard_check_pressed that answers from the test's set.
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "testkit/ScriptReplacement.h"
#include "tests/game/player/PlayerGame.h"

namespace xyl::test {

class AbilityGameTest : public PlayerGameTest {
 protected:
  static constexpr int kQ = 81;  // the q ability's key
  static constexpr int kE = 88;  // the e ability's key

  void SetUp() override {
    for (int code = 0; code <= 178; ++code) {
      const bool state = code <= 13 || code == 177 || code == 178;
      game.AddScript(state ? "player_state_probe_" + std::to_string(code) : std::string("player_state_probe_none"));
    }
    scripts.Replace("scr_spawn_mark", "ability_test_spawn_mark");
    extraObjects = {{"obj_dodor", "obj_player_parent"}, {"obj_ziv", "obj_player_parent"},
                    {"obj_spider", "obj_player_parent"}};
    for (const char* name : {"obj_targetting_controller", "obj_ammo_controller", "obj_charge_controller",
                             "obj_player_hitbox_dodor", "obj_Aura_Armor_Light", "obj_dmg_number", "obj_damage",
                             "obj_charge_dust", "obj_charge_target", "obj_charge_hitbox", "obj_blur_effect",
                             "obj_player_camera", "obj_holo", "obj_enemy_parent", "obj_question", "obj_exclamation",
                             "obj_collision_block_auto_no_shadow", "obj_sound_maker", "obj_bullet"}) {
      extraObjects.push_back(TestObject(name, "", false, false));
    }
    game.AddSprite("spr_ability_test_box", 1);
    game.StandIn("audio_stop_sound");
    // The reactive armour's burst (sprite 717) has 20 frames.
    game.StandIn("sprite_get_number", [](const std::vector<Value>& a) { return Value(a[0].real() == 717 ? 20 : 1); });
    game.StandIn("keyboard_check_pressed",
                 [this](const std::vector<Value>& a) { return Value(pressed.count(a[0].int32()) ? 1 : 0); });
    LoadPlayerGame({"Instances", "controllers", "lights_point", "tile_shadows", "lights_big"});
    for (const std::string who : {"dodor", "ziv", "spider"}) {
      for (const auto& [name, value] : std::vector<std::pair<const char*, double>>{
               {"_hp_def", 100}, {"_hp", 60}, {"_energy_max", 10}, {"_energy", 5}, {"_ammo_clip", 4},
               {"_ammo_clip_size", 6}, {"_ammo_capacity", 12}, {"_grenade_amount", 2}}) {
        game.SetGlobal(who + name, value);
      }
      for (const char* flag : {"_q1_flag", "_q2_flag", "_e1_flag", "_e2_flag", "_f1_flag", "_f2_flag", "_p1_flag",
                               "_p2_flag"}) {
        game.SetGlobal(who + flag, 0);
      }
      game.SetGlobal(who + "_talent_grid", game.Call("ds_grid_create", {4, 4}));
    }
    for (const auto& [name, value] : std::vector<std::pair<const char*, Value>>{
             {"medkit_amount", 2}, {"stim_amount", 2}, {"spider_invisibility_amount", 2},
             {"q_ability_keyboard", kQ}, {"q_ability_controller", 32770}, {"e_ability_keyboard", kE},
             {"e_ability_controller", 32771}, {"targetting", 0}, {"expert_flag_temp", 0}, {"Mouse_X", 0},
             {"Mouse_Y", 0}, {"cloak_text", "Cloaked"}, {"ability_test_pad_button", -1}, {"test_state_ran", -2}, {"test_state_self", -2}}) {
      game.SetGlobal(name, value);
    }
    game.SetGlobal("ability_test_marks", game.Call("ds_list_create"));
  }
  // A character's Step with these keys pressed in it.
  void StepWith(CInstance* c, std::set<int> keys) {
    pressed = std::move(keys);
    game.RunEvent(c, EVENT_STEP, 0);
    pressed.clear();
  }
  // Whole game steps with these keys pressed in the first.
  void WholeSteps(int count, std::set<int> keys = {}) {
    pressed = std::move(keys);
    for (int i = 0; i < count; ++i) {
      game.Step();
      pressed.clear();
    }
  }
  double B(CInstance* i, const char* name) { return game.Get(i, name).real(); }
  void SetB(CInstance* i, const char* name, const Value& v) { game.Set(i, name, v); }
  using Vars = std::vector<std::pair<const char*, Value>>;
  void SetAll(CInstance* i, const Vars& vars) {
    for (const auto& [name, value] : vars) game.Set(i, name, value);
  }
  // A 1x1 sprite scaled to w x h as the instance's mask, from its position rightwards and down.
  void Box(CInstance* instance, float w, float h) {
    instance->SetMaskIndex(0);
    instance->SetSpriteIndex(0);
    instance->SetImageXScale(w);
    instance->SetImageYScale(h);
  }
  // Stand-in calls of one name since the last MarkCalls().
  void MarkCalls() { mark = game.Calls().size(); }
  std::vector<StandInCall> CallsSince(const std::string& name) const {
    std::vector<StandInCall> out;
    const std::vector<StandInCall>& all = game.Calls();
    for (size_t i = mark; i < all.size(); ++i) {
      if (all[i].name == name) out.push_back(all[i]);
    }
    return out;
  }
  // The sounds played since the last MarkCalls().
  std::vector<double> SoundsPlayed() const {
    std::vector<double> out;
    for (const StandInCall& c : CallsSince("audio_play_sound_on")) out.push_back(c.arguments[1].real());
    return out;
  }
  bool ListExists(const Value& list) { return game.Call("ds_exists", {list, 2}).real() > 0.5; }
  double StateRan() { return Global("test_state_ran"); }

  std::set<int> pressed;
  size_t mark = 0;
  ScriptReplacement scripts;  // the game's scripts the test stands in for while it runs
};

}  // namespace xyl::test

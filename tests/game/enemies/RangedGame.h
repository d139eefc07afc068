#pragma once
// The ranged guards on the enemy test game: the three tier parents and their eight guards, and
// stand-ins for what their gunfire and drawing meet: the player, the bullet, the walls that stop
// bullets, smoke, the muzzle-flash light (on its own "lights_point" layer), the pathfinding calls,
// the sprite draw and the random draws. The neighbours' scripts that find the player's hitbox and
// make a noise are the test scripts of ranged_test_scripts.cpp while a test runs.
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/enemies/EnemyGame.h"

namespace xyl::test {

class RangedGameTest : public EnemyGameTest {
 protected:
  static inline const std::vector<std::string> kRangedGuards = {
      "obj_enemy_ranged_t1_thug", "obj_enemy_ranged_t1_security", "obj_enemy_ranged_t1_hp",
      "obj_enemy_ranged_t2_thug", "obj_enemy_ranged_t2_security", "obj_enemy_ranged_t2_hp",
      "obj_enemy_ranged_t3_thug", "obj_enemy_ranged_t3_hp"};
  static constexpr double kNoone = -4;

  // With `realStates` the state scripts are the game's own, else they do nothing.
  void LoadRangedGame(int roomSpeed = 60, bool realStates = false) {
    for (int tier = 1; tier <= 3; ++tier) {
      game.AddObject({"obj_enemy_ranged_t" + std::to_string(tier) + "_parent", "obj_enemy_parent"});
    }
    for (const std::string& guard : kRangedGuards) game.AddObject({guard, guard.substr(0, 19) + "_parent"});
    for (const char* name : {"obj_Aura_Bullet_Light", "obj_bullet", "obj_bullet_collision_block", "obj_smoke_new"}) {
      game.AddObject({name, "", false, false});
    }
    game.AddObject({"obj_player_parent", "obj_life_parent", false, false});
    for (const char* name : {"draw_sprite_ext", "mp_grid_path", "path_start", "path_end", "path_set_kind",
                             "path_set_precision", "ranged_test_noise"}) {
      game.StandIn(name);
    }
    ReplaceScript("scr_find_player_hitbox", "ranged_test_find_player_hitbox");
    ReplaceScript("scr_create_sound", "ranged_test_create_sound");
    idleStates = !realStates;
    LoadEnemyGame(roomSpeed);
    game.Call("layer_create", {-420, "lights_point"});
    game.SetGlobal("sound_em", kSoundEmitter);
  }

  // The random draws from here on: random_range answers by its range, choose with the next of
  // `choices` (its first argument once they are used up), irandom_range with its lower end.
  void FixRandom(std::vector<std::pair<std::pair<double, double>, double>> ranges, std::deque<double> choices = {}) {
    game.StandIn("random_range", [ranges](const std::vector<Value>& a) {
      for (const auto& [range, value] : ranges) {
        if (a[0].real() == range.first && a[1].real() == range.second) return Value(value);
      }
      return Value((a[0].real() + a[1].real()) / 2);
    });
    choicesLeft = std::move(choices);
    game.StandIn("choose", [this](const std::vector<Value>& a) {
      if (choicesLeft.empty()) return a[0];
      const double next = choicesLeft.front();
      choicesLeft.pop_front();
      return Value(next);
    });
    game.StandIn("irandom_range", [](const std::vector<Value>& a) { return a[0]; });
  }

  // collision_line meets `blocker` on the lines for which `blocked` says so (by the object tested
  // and how many lines against that object came before); other lines meet nothing.
  void Walls(std::function<bool(const std::string& object, int before)> blocked) {
    game.StandIn("collision_line", [this, blocked](const std::vector<Value>& a) {
      const std::string object = ObjectName(a[4]);
      const int before = linesTested[object]++;
      return blocked(object, before) ? Value(kBlocker) : Value(kNoone);
    });
  }
  std::string ObjectName(const Value& index) {
    for (const char* name : {"obj_bullet_collision_block", "obj_smoke_new"}) {
      if (game.ObjectIndex(name) == index.real()) return name;
    }
    return "other";
  }

  // The player's hitbox centre as scr_find_player_hitbox reports it.
  void Hitbox(double px, double py) {
    game.SetGlobal("ranged_test_px", px);
    game.SetGlobal("ranged_test_py", py);
  }
  CInstance* Player(float x, float y, double hspeed = 0, double vspeed = 0) {
    CInstance* p = game.Create("obj_player_parent", x, y);
    SetBuiltin(p, "hspeed", hspeed);
    SetBuiltin(p, "vspeed", vspeed);
    return p;
  }
  double Alarm(CInstance* i, int n) { return game.RunScript("ranged_test_alarm", {n}, i).real(); }
  bool Exists(CInstance* i, const char* name) {
    return game.Call("variable_instance_exists", {Id(i), name}).real() > 0.5;
  }
  std::vector<double> Args(const StandInCall& call) {
    std::vector<double> out;
    for (const Value& v : call.arguments) out.push_back(v.real());
    return out;
  }

  static constexpr double kSoundEmitter = 7;
  static constexpr double kBlocker = 100500;
  std::deque<double> choicesLeft;
  std::map<std::string, int> linesTested;
};

}  // namespace xyl::test

#pragma once
// The enemy test game with what the state scripts meet: a player (a 16 x 32 stand-in, origin at
// its top-left corner) with a hitbox, wall and bullet-stopping blocks (32 pixels square), and
// stand-ins for the objects the states make or read (marks, damage volume, afterimage, hologram,
// grenades and their effects, the main controller). The neighbours' scripts the states call by
// name (perception, the player hitbox points, the mark, the wall collision) are replaced, while a
// test runs, by recorders of their calls (enemy_states_test_scripts.cpp); the random draws answer
// from queues the test fills, else with their lower bound or first choice.
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "game/enemies/EnemyGame.h"
#include "runner/Code/CompiledCode.h"

namespace xyl::test {

struct StateScriptCall {
  std::string script;
  std::vector<Value> arguments;
  double self = 0;  // id of the instance that ran it
};

// What the recorders saw and what they do, shared with enemy_states_test_scripts.cpp.
struct EnemyStatesWorld {
  std::vector<StateScriptCall> calls;
  double perceiveTo = -1;  // >= 0: the perception recorders set `state` to it
  double hitboxX = 0;      // what scr_find_player_hitbox gives px and py
  double hitboxY = 0;
};
EnemyStatesWorld& StatesWorld();

inline constexpr const char* kStateNeighbours[] = {"scr_perceive", "scr_perceive_player", "scr_find_player_hitbox",
                                                   "scr_spawn_mark", "scr_check_collisions"};

class EnemyStatesTest : public EnemyGameTest {
 protected:
  void LoadStatesGame(int roomSpeed = 60) {
    StatesWorld() = {};
    for (const char* script : kStateNeighbours) Replace(script);
    game.AddSprite("spr_es_player", 1, 16, 32);
    game.AddSprite("spr_es_block", 1, 32, 32);
    for (int k = 0; k < 4; ++k) {
      game.AddSprite("spr_es_walk_" + std::to_string(k), 4, 16, 16);
      game.AddSprite("spr_es_idle_" + std::to_string(k), 4, 16, 16);
    }
    game.AddSprite("spr_es_shoot", 4, 16, 16);
    TestObject player("obj_player_parent", "", false, false);
    player.sprite = "spr_es_player";
    game.AddObject(player);
    for (const char* block : {"obj_collision_parent", "obj_bullet_collision_block"}) {
      TestObject o(block, "", false, false);
      o.sprite = "spr_es_block";
      game.AddObject(o);
    }
    for (const char* name : {"obj_es_player_hitbox", "obj_exclamation", "obj_question", "obj_damage",
                             "obj_blur_effect", "obj_holo", "obj_main", "obj_es_character", "obj_smoke_grenade",
                             "obj_force_grenade", "obj_smoke_new", "obj_force", "obj_stun"}) {
      game.AddObject({name, "", false, false});
    }
    game.AddScript("enemy_states_test_alarm");
    game.StandIn("irandom_range", [this](const std::vector<Value>& a) { return Next(randoms, a[0]); });
    game.StandIn("choose", [this](const std::vector<Value>& a) { return Next(choices, a[0]); });
    for (const char* name : {"path_end", "path_start", "path_set_kind", "mp_linear_path", "mp_potential_settings"}) {
      game.StandIn(name);
    }
    game.StandIn("mp_grid_path", [this](const std::vector<Value>&) { return Next(gridAnswers, Value(1)); });
    LoadEnemyGame(roomSpeed);
  }

  void TearDown() override {
    for (const auto& [name, function] : saved) CompiledCode_Register(name.c_str(), function);
    saved.clear();
    EnemyGameTest::TearDown();
  }

  // An enemy parent at (x, y) with the walking and standing lists of the test sprites.
  CInstance* Enemy(float ex = 100, float ey = 100) {
    CInstance* e = game.Create("obj_enemy_parent", ex, ey);
    game.Set(e, "sprite_list", SpriteList("spr_es_walk_"));
    game.Set(e, "sprite_list_idle", SpriteList("spr_es_idle_"));
    callsMark = game.Calls().size();
    return e;
  }
  Value SpriteList(const std::string& prefix) {
    const Value list = game.Call("ds_list_create");
    for (int k = 0; k < 4; ++k) game.Call("ds_list_add", {list, Sprite(prefix + std::to_string(k))});
    return list;
  }
  double Sprite(const std::string& name) { return game.Call("asset_get_index", {Value(name.c_str())}).real(); }
  CInstance* Player(float px, float py) {
    CInstance* p = game.Create("obj_player_parent", px, py);
    CInstance* hitbox = game.Create("obj_es_player_hitbox", px, py - 10);
    game.Set(p, "hitbox", Id(hitbox));
    game.Set(p, "state", 0);
    return p;
  }

  std::vector<StateScriptCall> ScriptCalls(const std::string& script) const {
    std::vector<StateScriptCall> out;
    for (const StateScriptCall& c : StatesWorld().calls) {
      if (c.script == script) out.push_back(c);
    }
    return out;
  }
  // The arguments of each call of a stood-in built-in since the last enemy was made.
  std::vector<std::vector<double>> Args(const std::string& builtin) const {
    std::vector<std::vector<double>> out;
    for (size_t i = callsMark; i < game.Calls().size(); ++i) {
      const StandInCall& c = game.Calls()[i];
      if (c.name != builtin) continue;
      std::vector<double> a;
      for (const Value& v : c.arguments) a.push_back(v.real());
      out.push_back(a);
    }
    return out;
  }
  double Alarm(CInstance* i, int n) { return game.RunScript("enemy_states_test_alarm", {n}, i).real(); }
  void SetAlarm(CInstance* i, int n, double steps) { game.RunScript("enemy_states_test_alarm", {n, steps}, i); }
  void Run(const char* script, CInstance* self) { game.RunScript(script, {}, self); }

  std::deque<Value> randoms;      // answers of irandom_range
  std::deque<Value> choices;      // answers of choose
  std::deque<Value> gridAnswers;  // answers of mp_grid_path (1 when empty)
  size_t callsMark = 0;           // stand-in calls before this one are the enemies' creation

 private:
  static Value Next(std::deque<Value>& queue, const Value& otherwise) {
    if (queue.empty()) return otherwise;
    Value v = queue.front();
    queue.pop_front();
    return v;
  }
  // The neighbour's script is the recorder while the test runs; the real one comes back afterwards.
  void Replace(const std::string& script) {
    const std::string name = "xyl_Script_" + script;
    const CompiledFunctionEntry* recorder = CompiledCode_Find(("xyl_Script_enemy_states_test_" + script).c_str());
    ASSERT_NE(recorder, nullptr) << script;
    const CompiledFunctionEntry* real = CompiledCode_Find(name.c_str());
    if (real != nullptr && real->script != recorder->script) saved[name] = real->script;
    CompiledCode_Register(name.c_str(), recorder->script);
  }
  std::map<std::string, CompiledScriptFunction> saved;
};

}  // namespace xyl::test

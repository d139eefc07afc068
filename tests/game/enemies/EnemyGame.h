#pragma once
// The enemy test game: the living-entity base, the enemy parent, the melee tier parents and their
// nine guards and the room's pathfinding grid with their game code; stand-ins (no handlers) for
// the companions an enemy makes (hitbox, drop shadow, vision cone, melee reach volume) and the body
// it leaves, or the hitbox and the reach volume with their own code (`companionsWithCode`). The
// state scripts hold their indices (33 to 39, 177, 178): the game's own, or (with `idleStates`,
// and while the game has none) one that does nothing. A test's own scripts (`testScripts`) come
// first, from index 0; `ReplaceScript` and `RecordScript` go before LoadEnemyGame. The freeze
// globals start at 0. One room with the "Instances" and "controllers" layers. Audio and drawing
// are recorded.
#include <string>
#include <utility>
#include <vector>

#include "runner/Code/CompiledCode.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "testkit/GameHarness.h"

namespace xyl::test {

struct EnemyScriptCall {
  std::string script;
  std::vector<Value> arguments;
  double self = 0;  // id of the instance that ran it
};
// The calls of the recorders (enemy_test_scripts.cpp) since the last load of the enemy game.
std::vector<EnemyScriptCall>& EnemyScriptCalls();

class EnemyGameTest : public GameTest {
 protected:
  static inline const std::vector<std::string> kMeleeGuards = {
      "obj_enemy_melee_t1_thug", "obj_enemy_melee_t1_security", "obj_enemy_melee_t1_hp",
      "obj_enemy_melee_t2_thug", "obj_enemy_melee_t2_security", "obj_enemy_melee_t2_hp",
      "obj_enemy_melee_t3_thug", "obj_enemy_melee_t3_security", "obj_enemy_melee_t3_hp"};

  // `placed` go into the room; the room runs at `roomSpeed` steps per second.
  void LoadEnemyGame(int roomSpeed = 60, std::vector<PlacedInstance> placed = {}) {
    EnemyScriptCalls().clear();
    for (const char* name : {"audio_emitter_position", "audio_falloff_set_model", "audio_emitter_falloff",
                             "audio_emitter_gain", "audio_emitter_free", "audio_play_sound_on", "draw_self",
                             "shader_set", "shader_reset", "shader_set_uniform_f", "sprite_get_texture",
                             "texture_get_texel_width", "texture_get_texel_height"}) {
      game.StandIn(name);
    }
    game.StandIn("audio_emitter_create", [this](const std::vector<Value>&) { return Value(nextEmitter++); });
    game.StandIn("shader_get_uniform", [](const std::vector<Value>&) { return Value(1); });
    game.StandIn("sprite_get_uvs", [](const std::vector<Value>&) {
      Value uvs;
      for (int i = 0; i < 4; ++i) uvs.set_at(i, 0);
      return uvs;
    });
    game.AddSprite("spr_guard", 4, 16, 16);
    game.AddObject({"obj_life_parent"});
    TestObject parent("obj_enemy_parent", "obj_life_parent");
    parent.sprite = "spr_guard";
    game.AddObject(parent);
    game.AddObject({"obj_enemy_grid"});
    if (companionsWithCode) {
      game.AddSprite("spr_enemy_hitbox", 1, 24, 44);
      game.AddSprite("spr_guard_reach", 1, 72, 72);
      game.AddObject({"obj_enemy_hitbox_parent"});
      TestObject hitbox("obj_enemy_hitbox", "obj_enemy_hitbox_parent");
      hitbox.sprite = "spr_enemy_hitbox";
      game.AddObject(hitbox);
      TestObject reach("obj_guard_m_range");
      reach.sprite = "spr_guard_reach";
      game.AddObject(reach);
      for (const char* name : {"obj_life_shadow", "obj_vision_cone", "obj_enemy_body"}) {
        game.AddObject({name, "", false, false});
      }
    } else {
      for (const char* name :
           {"obj_enemy_hitbox", "obj_life_shadow", "obj_vision_cone", "obj_guard_m_range", "obj_enemy_body"}) {
        game.AddObject({name, "", false, false});
      }
    }
    for (int tier = 1; tier <= 3; ++tier) {
      game.AddObject({"obj_enemy_melee_t" + std::to_string(tier) + "_parent", "obj_enemy_parent"});
    }
    for (const std::string& guard : kMeleeGuards) game.AddObject({guard, guard.substr(0, 18) + "_parent"});
    for (const std::string& script : testScripts) game.AddScript(script);
    AddStateScripts();
    TestRoom room("rm_enemy_test", std::move(placed), {"Instances", "controllers"});
    room.speed = roomSpeed;
    game.AddRoom(room);
    ASSERT_TRUE(game.Load());
    game.SetGlobal("sound_volume", 0.7);
    game.SetGlobal("targetting", 0);
    game.SetGlobal("pause", 0);
    // What a player's set-up publishes for the perception; the room holds no player.
    for (const char* name : {"PlayerInvisible", "PlayerHidden", "PlayerX", "PlayerY"}) game.SetGlobal(name, 0);
    game.SetGlobal("perception_increment", 1);
    game.SetGlobal("perception_decrement", 0.5);
    game.Start();
    game.Call("game_set_speed", {roomSpeed, 0});
  }

  std::string Text(CInstance* i, const char* name) { return game.Get(i, name).text(); }
  Value Id(CInstance* i) { return game.Get(i, "id"); }
  double Builtin(CInstance* i, const char* name) { return game.Call("variable_instance_get", {Id(i), name}).real(); }
  void SetBuiltin(CInstance* i, const char* name, const Value& value) {
    game.Call("variable_instance_set", {Id(i), name, value});
  }
  std::vector<double> List(const Value& list) {
    std::vector<double> out;
    for (const Value& v : game.ListItems(list)) out.push_back(v.real());
    return out;
  }
  std::vector<double> List(CInstance* i, const char* name) { return List(game.Get(i, name)); }
  bool ListExists(const Value& list) { return game.Call("ds_exists", {list, 2}).real() > 0.5; }  // ds_type_list
  // The live instance of `object` whose id is `id` (nullptr when none).
  CInstance* ById(const std::string& object, const Value& id) {
    for (CInstance* i : game.Instances(object)) {
      if (Id(i).real() == id.real()) return i;
    }
    return nullptr;
  }

  using Replacements = std::vector<std::pair<std::string, CompiledScriptFunction>>;
  // Puts back what each replaced compiled name ran before; true when there was any.
  static bool Restore(Replacements* replacements) {
    for (const auto& [compiled, function] : *replacements) CompiledCode_Register(compiled.c_str(), function);
    const bool any = !replacements->empty();
    replacements->clear();
    return any;
  }

  void TearDown() override { Restore(&replaced); }
  // The replacements are process-wide: a derived TearDown that skipped this one would hand the
  // stand-ins to every later game in the process.
  ~EnemyGameTest() override {
    if (!Restore(&replaced)) return;
    ADD_FAILURE() << "the test's TearDown did not run EnemyGameTest::TearDown: its script replacements outlived it";
  }

  // The game's script `name` runs the test script `standIn` until the test ends. A script the game
  // has no code for yet then goes back to answering 0.
  void ReplaceScript(const std::string& name, const std::string& standIn) {
    const std::string compiled = "xyl_Script_" + name;
    const CompiledFunctionEntry* test = CompiledCode_Find(("xyl_Script_" + standIn).c_str());
    ASSERT_NE(test, nullptr) << standIn;
    const CompiledFunctionEntry* real = CompiledCode_Find(compiled.c_str());
    replaced.emplace_back(compiled, real != nullptr && real->kind == COMPILED_SCRIPT ? real->script : &Nothing);
    CompiledCode_Register(compiled.c_str(), test->script);
  }
  // The script's calls are recorded (EnemyScriptCalls) instead of run.
  void RecordScript(const std::string& name) { ReplaceScript(name, "enemy_test_record_" + name); }
  std::vector<EnemyScriptCall> ScriptCalls(const std::string& script) const {
    std::vector<EnemyScriptCall> out;
    for (const EnemyScriptCall& call : EnemyScriptCalls()) {
      if (call.script == script) out.push_back(call);
    }
    return out;
  }

  int nextEmitter = 40;
  bool companionsWithCode = false;
  bool idleStates = false;
  std::vector<std::string> testScripts;

 private:
  Replacements replaced;  // and what they ran before

  static RValue* Nothing(CInstance*, CInstance*, RValue* result, int, RValue**) { return result; }

  // Each state at its own index: the game's script where it has code, else (or with `idleStates`)
  // one that does nothing. The indices between stay empty.
  void AddStateScripts() {
    const std::vector<std::pair<int, const char*>> states = {
        {33, "scr_patrol_state"},        {34, "scr_investigate_state"},   {35, "scr_aggro_state"},
        {36, "scr_enemy_attack_state_list"}, {37, "scr_enemy_charge_state"}, {38, "scr_alarm_state"},
        {39, "scr_nothing_state_enemy"}, {177, "scr_stunned_state"},      {178, "scr_nothing_state"}};
    int next = static_cast<int>(testScripts.size());
    for (const auto& [index, name] : states) {
      for (; next < index; ++next) game.AddScript("");
      const bool hasCode = CompiledCode_Find((std::string("xyl_Script_") + name).c_str()) != nullptr;
      game.AddScript(hasCode && !idleStates ? name : "enemy_test_idle_state");
      ++next;
    }
  }
};

}  // namespace xyl::test

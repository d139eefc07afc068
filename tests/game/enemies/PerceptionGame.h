#pragma once
// The perception test game: the enemy game with a watcher stand-in (its sight set by the test),
// the player, sight blockers, noises, bodies, stun spots, holograms and smoke as stand-ins with
// small masks. Sprites have their origin at the top-left corner, so a target of 4 x 4 pixels
// covers (x, y) to (x + 3, y + 3). The marks, noises and investigation walk of neighbours, and
// (for the perception steps) the sight tests themselves, are replaced while a test runs by the
// test scripts of perception_test_scripts.cpp.
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "runner/Code/CompiledCode.h"
#include "game/enemies/EnemyGame.h"

namespace xyl::test {

struct PerceptionCall {
  std::string script;
  std::vector<Value> arguments;
};
// The calls of the recorders since the last clear.
std::vector<PerceptionCall>& PerceptionCalls();

class PerceptionTest : public EnemyGameTest {
 protected:
  // The blockers: a wall blocks only the stun sight, a screen blocks every sight line, a crate none.
  static constexpr const char* kWall = "obj_perception_test_wall";
  static constexpr const char* kScreen = "obj_perception_test_screen";
  static constexpr const char* kCrate = "obj_perception_test_crate";

  void LoadPerceptionGame() {
    PerceptionCalls().clear();
    for (const char* script : {"scr_spawn_mark", "scr_create_sound", "scr_investigate"}) {
      Replace(script, std::string("perception_test_record_") + script);
    }
    game.AddSprite("spr_perception_dot", 1, 4, 4);
    game.AddSprite("spr_perception_block", 1, 16, 16);
    game.AddSprite("spr_perception_cloud", 1, 32, 32);
    auto add = [this](const char* name, const char* parent, const char* sprite) {
      TestObject object(name, parent, false, false);
      object.sprite = sprite;
      game.AddObject(object);
    };
    add("obj_player_parent", "", "spr_perception_dot");
    add("obj_collision_parent", "", "spr_perception_block");
    add("obj_collision_sight_parent", "obj_collision_parent", "spr_perception_block");
    add(kWall, "obj_collision_parent", "spr_perception_block");
    add(kScreen, "obj_collision_sight_parent", "spr_perception_block");
    add(kCrate, "", "spr_perception_block");
    add("obj_sound_source", "", "spr_perception_dot");
    add("obj_body_controller", "", "spr_perception_dot");
    add("obj_stun_sight", "", "spr_perception_dot");
    add("obj_holo", "", "spr_perception_dot");
    add("obj_smoke_new", "", "spr_perception_cloud");
    add("obj_question", "", "");
    add("obj_exclamation", "", "");
    add("obj_perception_test_watcher", "", "spr_guard");
    game.StandIn("audio_is_playing", [this](const std::vector<Value>& a) { return Value(playing.count(a[0].int32()) ? 1 : 0); });
    LoadEnemyGame();
    game.SetGlobal("perception_increment", 1);
    game.SetGlobal("perception_decrement", 0.5);
    game.SetGlobal("sound_em", 7);
    game.SetGlobal("PlayerInvisible", 0);
    game.SetGlobal("PlayerHidden", 0);
  }

  void TearDown() override {
    Restore(&replaced);
    EnemyGameTest::TearDown();
  }
  // The replacements are process-wide: a derived TearDown that skipped this one would hand the
  // recorders to every later game in the process.
  ~PerceptionTest() override {
    if (!Restore(&replaced)) return;
    ADD_FAILURE() << "the test's TearDown did not run PerceptionTest::TearDown: its script replacements outlived it";
  }

  // The game's script `name` is the test script `standIn` while the test runs; one the game does
  // not have yet goes back to answering 0 afterwards.
  void Replace(const std::string& name, const std::string& standIn) {
    const std::string compiled = "xyl_Script_" + name;
    const CompiledFunctionEntry* test = CompiledCode_Find(("xyl_Script_" + standIn).c_str());
    ASSERT_NE(test, nullptr) << standIn;
    const CompiledFunctionEntry* real = CompiledCode_Find(compiled.c_str());
    replaced.emplace_back(compiled, real != nullptr && real->kind == COMPILED_SCRIPT ? real->script : &Nothing);
    CompiledCode_Register(compiled.c_str(), test->script);
  }
  static RValue* Nothing(CInstance*, CInstance*, RValue* result, int, RValue**) { return result; }

  // A watcher at (wx, wy) with its eye there, facing right with a 45-degree half-angle; it sees
  // 200 pixels in the open, 100 in shadow and 25 in smoke.
  CInstance* Watcher(float wx = 100, float wy = 100) {
    CInstance* w = game.Create("obj_perception_test_watcher", wx, wy);
    for (const auto& [name, value] : std::vector<std::pair<const char*, double>>{
             {"cy", wy}, {"move_angle", 0}, {"sight_angle", 45}, {"sight_angle_list", -1}, {"move_angle_list", -1},
             {"in_smoke", 0}, {"detection_rad_normal", 200}, {"detection_rad_hidden", 100},
             {"detection_rad_smoke_def", 25}, {"detection_rad_normal_def", 200}, {"detection_rad_hidden_def", 100}}) {
      game.Set(w, name, value);
    }
    return w;
  }

  // The player at (px, py), in the open; the globals the player copies out are set to match.
  CInstance* Player(float px, float py) {
    CInstance* p = game.Create("obj_player_parent", px, py);
    game.Set(p, "in_smoke", 0);
    game.Set(p, "hidden", 0);
    game.SetGlobal("PlayerX", px);
    game.SetGlobal("PlayerY", py);
    return p;
  }

  // A body controller, stun spot or hologram at (tx, ty) in the open.
  CInstance* Target(const std::string& object, float tx, float ty) {
    CInstance* t = game.Create(object, tx, ty);
    game.Set(t, "hidden", 0);
    if (object != "obj_holo") game.Set(t, "in_smoke", 0);
    return t;
  }

  // A blocker of 16 x 16 pixels centred on (bx, by).
  void Block(const char* object, float bx, float by) { game.Create(object, bx - 8, by - 8); }

  // Runs a sight test of the watcher from its eye point with its facing list.
  double See(const char* test, CInstance* w) {
    return game.RunScript(test, {Builtin(w, "x"), game.Get(w, "cy"), game.Get(w, "move_angle_list")}, w).real();
  }

  Value NewList(const std::vector<double>& items) {
    const Value list = game.Call("ds_list_create");
    for (double v : items) game.Call("ds_list_add", {list, v});
    return list;
  }

  void SetAlarm(CInstance* i, int alarm, double steps) {
    game.RunScript("perception_test_set_alarm", {alarm, steps}, i);
  }
  double Alarm(CInstance* i, int alarm) { return game.RunScript("perception_test_alarm", {alarm}, i).real(); }

  std::vector<PerceptionCall> ScriptCalls(const std::string& script) const {
    std::vector<PerceptionCall> out;
    for (const PerceptionCall& c : PerceptionCalls()) {
      if (c.script == script) out.push_back(c);
    }
    return out;
  }
  // The sounds played on an emitter, in order.
  std::vector<int> Played() const {
    std::vector<int> out;
    for (const StandInCall& c : game.Calls("audio_play_sound_on")) out.push_back(c.arguments[1].int32());
    return out;
  }

  std::set<int> playing;  // sound assets that audio_is_playing reports
  Replacements replaced;
};

}  // namespace xyl::test

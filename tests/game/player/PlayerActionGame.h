#pragma once
// The players' test game with what the step's action blocks meet: stand-ins (no handlers of their
// own) for Vudodu's object, a grenade, the five families the interaction walks, the body a body
// controller carries, the door halves and the cutscene path walker. A block runs alone in the test
// character, whose key flags the test sets; the grenade trigger is a test script that counts its calls.
#include <string>
#include <utility>
#include <vector>

#include "runner/Code/CompiledCode.h"
#include "tests/game/player/PlayerGame.h"

namespace xyl::test {

class PlayerActionTest : public PlayerGameTest {
 protected:
  void SetUp() override {
    for (const char* name : {"obj_spider", "obj_test_grenade", "obj_item_parent", "obj_door_parent",
                             "obj_electronic_parent", "obj_body_controller", "obj_doodad_parent", "obj_player_path",
                             "obj_test_body", "obj_test_door_half"}) {
      extraObjects.push_back(TestObject(name, "", false, false));
    }
    extraScripts = {"player_test_run_block"};
    ReplaceGrenadeTrigger();
    LoadPlayerGame();
    game.SetGlobal("test_grenade_triggers", 0);
    game.SetGlobal("expert_flag_temp", 0);
    game.StandIn("audio_stop_sound");
    player = game.Create("obj_player_test", 320, 240);
  }
  // Without a trigger of the game's own, a script that does nothing takes the counter's place
  // again, as the call of a missing script does nothing.
  void TearDown() override {
    const char* restore = savedTrigger != nullptr ? nullptr : "xyl_Script_player_test_nothing";
    if (savedTrigger != nullptr) {
      CompiledCode_Register("xyl_Script_scr_trigger_grenade", savedTrigger);
    } else if (const CompiledFunctionEntry* nothing = CompiledCode_Find(restore)) {
      CompiledCode_Register("xyl_Script_scr_trigger_grenade", nothing->script);
    }
    PlayerGameTest::TearDown();
  }
  // The grenade trigger is replaced, while a test runs, by a counter of its calls.
  void ReplaceGrenadeTrigger() {
    const CompiledFunctionEntry* real = CompiledCode_Find("xyl_Script_scr_trigger_grenade");
    const CompiledFunctionEntry* nothing = CompiledCode_Find("xyl_Script_player_test_nothing");
    // A trigger left by an earlier test is the test's own, not the game's.
    if (real != nullptr && (nothing == nullptr || real->script != nothing->script) &&
        real->script != CounterScript()) {
      savedTrigger = real->script;
    }
    if (CompiledScriptFunction counter = CounterScript()) CompiledCode_Register("xyl_Script_scr_trigger_grenade", counter);
  }
  static CompiledScriptFunction CounterScript() {
    const CompiledFunctionEntry* counter = CompiledCode_Find("xyl_Script_player_test_trigger_grenade");
    return counter != nullptr ? counter->script : nullptr;
  }

  void Run(const char* block, CInstance* who = nullptr) {
    game.RunScript("player_test_run_block", {block}, who != nullptr ? who : player);
  }
  using Vars = std::vector<std::pair<const char*, Value>>;
  void SetAll(CInstance* i, const Vars& vars) {
    for (const auto& [name, value] : vars) game.Set(i, name, value);
  }
  CInstance* Make(const char* object, float x, float y, const Vars& vars = {}) {
    CInstance* i = game.Create(object, x, y);
    SetAll(i, vars);
    return i;
  }
  double Read(CInstance* i, const char* builtin) {
    return game.Get(i, builtin).real();
  }
  std::vector<std::vector<double>> SoundCalls() const {
    std::vector<std::vector<double>> out;
    for (const StandInCall& c : game.Calls("audio_play_sound_on")) {
      std::vector<double> args;
      for (const Value& a : c.arguments) args.push_back(a.real());
      out.push_back(args);
    }
    return out;
  }
  std::vector<double> Stops() const {
    std::vector<double> out;
    for (const StandInCall& c : game.Calls("audio_stop_sound")) out.push_back(c.arguments[0].real());
    return out;
  }
  double Triggers() { return Global("test_grenade_triggers"); }

  CompiledScriptFunction savedTrigger = nullptr;
  CInstance* player = nullptr;
};

}  // namespace xyl::test

#pragma once
// A game script answered by a test script while the swap lives: `Replace("scr_create_sound",
// "robot_test_create_sound")` makes every call of the game's script run the test script, and the
// game's own (or, for a script the game does not have yet, one that does nothing) comes back when
// the swap ends. Swap before the game is loaded, so that the game code binds the test script.
#include <string>
#include <utility>
#include <vector>

#include "runner/Code/CompiledCode.h"

namespace xyl::test {

class ScriptSwap {
 public:
  ScriptSwap() = default;
  ScriptSwap(const ScriptSwap&) = delete;
  ScriptSwap& operator=(const ScriptSwap&) = delete;
  ~ScriptSwap() {
    for (const auto& [name, function] : replaced_) CompiledCode_Register(name.c_str(), function);
  }

  void Replace(const std::string& name, const std::string& standIn) {
    const std::string compiled = "xyl_Script_" + name;
    const CompiledFunctionEntry* real = CompiledCode_Find(compiled.c_str());
    replaced_.emplace_back(compiled, real != nullptr && real->kind == COMPILED_SCRIPT ? real->script : &Nothing);
    const CompiledFunctionEntry* test = CompiledCode_Find(("xyl_Script_" + standIn).c_str());
    if (test != nullptr) CompiledCode_Register(compiled.c_str(), test->script);
  }

 private:
  static RValue* Nothing(CInstance*, CInstance*, RValue* result, int, RValue**) { return result; }
  std::vector<std::pair<std::string, CompiledScriptFunction>> replaced_;
};

}  // namespace xyl::test

#pragma once
// A game script stood in for by a test script while a test runs: Replace("scr_spawn_mark",
// "my_test_spawn_mark") binds the game's compiled name to the test script; the destructor puts
// back what was there (a script the game does not have yet goes back to doing nothing). Replace
// before the test game loads, so that the loader binds the stand-in.
#include <string>
#include <utility>
#include <vector>

#include "runner/Code/CompiledCode.h"

namespace xyl::test {

class ScriptReplacement {
 public:
  ScriptReplacement() = default;
  ScriptReplacement(const ScriptReplacement&) = delete;
  ScriptReplacement& operator=(const ScriptReplacement&) = delete;
  ~ScriptReplacement() {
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

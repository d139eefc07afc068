#pragma once
// Recorders that take the place of neighbours' scripts while a combat test runs
// (recorded_scripts.cpp): each call is kept with its arguments and the id of the instance that ran
// it. scr_create_sound makes a real noise instance and answers its id, as the script does.
#include <map>
#include <string>
#include <vector>

#include "game/framework/Value.h"
#include "runner/Code/CompiledCode.h"

namespace xyl::test {

struct RecordedCall {
  std::string script;
  std::vector<Value> arguments;
  double self = 0;
};
std::vector<RecordedCall>& RecordedCalls();

class ScriptRecorders {
 public:
  // Puts the recorder of each script (xyl_Script_combat_test_<script>) in its place.
  void Replace(const std::vector<std::string>& scripts) {
    RecordedCalls().clear();
    for (const std::string& script : scripts) {
      const std::string name = "xyl_Script_" + script;
      const CompiledFunctionEntry* recorder = CompiledCode_Find(("xyl_Script_combat_test_" + script).c_str());
      if (recorder == nullptr) continue;
      const CompiledFunctionEntry* real = CompiledCode_Find(name.c_str());
      if (real != nullptr && real->script != recorder->script) saved_[name] = real->script;
      CompiledCode_Register(name.c_str(), recorder->script);
    }
  }
  // The real scripts come back.
  void Restore() {
    for (const auto& [name, function] : saved_) CompiledCode_Register(name.c_str(), function);
    saved_.clear();
  }
  std::vector<RecordedCall> Calls(const std::string& script) const {
    std::vector<RecordedCall> out;
    for (const RecordedCall& c : RecordedCalls()) {
      if (c.script == script) out.push_back(c);
    }
    return out;
  }

 private:
  std::map<std::string, CompiledScriptFunction> saved_;
};

}  // namespace xyl::test

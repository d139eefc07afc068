#include "game/framework/Names.h"

#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "runner/Code/CompiledCode.h"
#include "runner/Code/Console.h"

namespace xyl {

uint32_t g_LoadGeneration = 0;

namespace {

// Constant-initialised, so declarations in any file may join it during static initialisation.
constinit NameUse* g_Names = nullptr;

}  // namespace

NameUse::NameUse(const char* name, NameKind kind) : name_(name != nullptr ? name : ""), kind_(kind) {
  next_ = g_Names;
  g_Names = this;
}

struct LinkBuilder {
  std::deque<CompiledVariableRecord> slotRecords;
  std::deque<CompiledVariableRecord> builtinVariableRecords;
  std::deque<BuiltinFunctionRecord> functionRecords;
  std::vector<CompiledVariableRecord*> variables;
  std::vector<BuiltinFunctionRecord*> functions;
  std::set<std::string> scripts;
  CompiledCodeLink link{};

  // Built once: the declarations are all made before main.
  void Build() {
    std::map<std::string, std::vector<NameUse*>> slots;
    std::map<std::string, std::vector<NameUse*>> builtinVariables;
    std::map<std::string, std::vector<NameUse*>> builtinFunctions;
    for (NameUse* use = g_Names; use != nullptr; use = use->next_) {
      switch (use->kind_) {
        case NameKind::Variable:
          slots[use->name_].push_back(use);
          break;
        case NameKind::BuiltinVariable:
          builtinVariables[use->name_].push_back(use);
          break;
        case NameKind::BuiltinFunction:
          builtinFunctions[use->name_].push_back(use);
          break;
        case NameKind::Script:
          scripts.insert(use->name_);
          break;
        case NameKind::Asset:
        case NameKind::Constant:
          break;
      }
    }
    // Slot records first, sorted by name, each id its slot; the built-in records after them.
    int32_t slot = 0;
    for (auto& [name, uses] : slots) {
      CompiledVariableRecord& record = slotRecords.emplace_back(CompiledVariableRecord{uses.front()->name_, slot++});
      for (NameUse* use : uses) use->variable_ = &record;
      variables.push_back(&record);
    }
    for (auto& [name, uses] : builtinVariables) {
      CompiledVariableRecord& record = builtinVariableRecords.emplace_back(CompiledVariableRecord{uses.front()->name_, -1});
      for (NameUse* use : uses) use->variable_ = &record;
      variables.push_back(&record);
    }
    variables.push_back(nullptr);
    for (auto& [name, uses] : builtinFunctions) {
      BuiltinFunctionRecord& record = functionRecords.emplace_back(BuiltinFunctionRecord{uses.front()->name_, -1});
      for (NameUse* use : uses) use->function_ = &record;
      functions.push_back(&record);
    }
    functions.push_back(nullptr);

    // A game without variables still gets one slot: the loader sizes the global object from it.
    const int32_t count = slot > 0 ? slot : 1;
    link.embeddedData = nullptr;
    link.embeddedSize = 0;
    link.instanceSlotCount = count;
    link.globalSlotCount = count;
    link.functionCount = 0;
    link.variables = variables.data();
    link.functions = functions.data();
    link.functionTable = nullptr;
    link.stackHead = nullptr;
  }

  // Binding writes the built-in indices into the records; a new load starts from unbound ones so
  // that the loader tells them apart from the slot records again.
  void PrepareForLoad() {
    for (CompiledVariableRecord& record : builtinVariableRecords) record.id = -1;
    for (BuiltinFunctionRecord& record : functionRecords) record.index = -1;
    for (const std::string& name : scripts) {
      if (CompiledCode_Find(name.c_str()) == nullptr) DebugConsole->Output("Compiled code not found for %s\n", name.c_str());
    }
  }
};

namespace {

LinkBuilder& Builder() {
  static LinkBuilder builder;
  static const bool built = (builder.Build(), true);
  (void)built;
  return builder;
}

}  // namespace

const CompiledCodeLink* GameCode_Link() {
  LinkBuilder& b = Builder();
  b.PrepareForLoad();
  ++g_LoadGeneration;
  return &b.link;
}

int32_t GameCode_SlotCount() { return static_cast<int32_t>(Builder().slotRecords.size()); }

}  // namespace xyl

#pragma once
// Runs assembled bytecode in the interpreter: a code unit over the assembled bytes, the error and
// console capture, a fake world of instances (script objects with slots) for self, other and
// with-blocks, and test built-ins.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runner/Code/CCode.h"
#include "runner/Code/CodeSeams.h"
#include "runner/Code/Error.h"
#include "runner/Code/ErrorState.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Code/VM.h"
#include "runner/Code/ValueConvert.h"
#include "runner/Code/Variable_Registry.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Platform/TBObjectBase.h"
#include "runner/Support/GameFile.h"
#include "runner/Script/Script.h"
#include "testkit/ConsoleCapture.h"
#include "testkit/ErrorCapture.h"
#include "tools/datafile/Bytecode.h"

namespace vmtest {

// A call's name resolved through the built-in registry.
inline std::optional<int32_t> RegisteredBuiltin(const std::string& name) {
  int index = -1;
  if (!Code_Function_Find(name.c_str(), &index)) return std::nullopt;
  return index;
}

// The program text assembled, its calls naming registered built-ins; a text that does not
// assemble or a call to no built-in fails the test.
inline datafile::AssembledCode AssembleWithBuiltins(const std::string& text) {
  datafile::AssembledCode code = datafile::AssembleBytecode(text, RegisteredBuiltin);
  EXPECT_TRUE(code.ok()) << code.error;
  EXPECT_TRUE(code.calls.empty()) << "unresolved call " << (code.calls.empty() ? "" : code.calls[0].name);
  return code;
}

// An assembled program in a code unit of its own.
struct Program {
  std::vector<uint8_t> bytes;
  std::unique_ptr<CCode> unit;

  explicit Program(const std::string& text, const char* name = "xyl_Script_test", int32_t locals = 8) {
    datafile::AssembledCode code = datafile::AssembleBytecode(text);
    EXPECT_TRUE(code.ok()) << code.error;
    Adopt(code.bytes, name, locals);
  }
  Program(std::vector<uint8_t> raw, const char* name) { Adopt(std::move(raw), name, 8); }

  void Adopt(std::vector<uint8_t> raw, const char* name, int32_t locals) {
    bytes = std::move(raw);
    unit = std::make_unique<CCode>(-1, 0);
    unit->name = name;
    unit->codeBytes = bytes.data();
    unit->codeLength = static_cast<uint32_t>(bytes.size());
    unit->localCount = locals;
  }
};

// Runs the program and returns its result (undefined when it gave none).
inline RValue Execute(Program& program, CInstance* self = nullptr, CInstance* other = nullptr) {
  RValue result;
  result.v64 = 0;
  result.flags = 0;
  result.kind = VALUE_UNDEFINED;
  VM_ExecCode(program.unit.get(), self, other, &result);
  return result;
}

// A world of instances: script objects with slots, addressed as CInstance pointers.
struct FakeInstance {
  TBObjectBase* object;
  int32_t id;
  int32_t objectIndex;
  uint32_t flags;
};

class World {
 public:
  World() {
    current_ = this;
    CodeSeams& s = Code_Seams();
    s.instanceFlags = [](CInstance* i) { return current_->Find(i) != nullptr ? current_->Find(i)->flags : 1u; };
    s.instanceObjectIndex = [](CInstance* i) { return current_->Find(i) != nullptr ? current_->Find(i)->objectIndex : -1; };
    s.findInstanceById = [](int32_t id) -> CInstance* {
      for (auto& f : current_->instances_) {
        if (f->id == id) return Variable_ObjectInstance(f->object);
      }
      return nullptr;
    };
    s.visitRoomActive = [](WithVisitor visit, void* context) {
      for (auto& f : current_->instances_) visit(Variable_ObjectInstance(f->object), context);
    };
    s.visitObjectInstances = [](int32_t object, WithVisitor visit, void* context) {
      for (auto& f : current_->instances_) {
        if (f->objectIndex == object) visit(Variable_ObjectInstance(f->object), context);
      }
    };
    s.visitReRegistrations = [](WithVisitor, void*) {};
    s.visitActivationChanges = [](WithVisitor, void*) {};
    s.objectName = [](int object) -> const char* {
      static const char* const kNames[] = {"obj_a", "obj_b", "obj_c"};
      return object >= 0 && object < 3 ? kNames[object] : nullptr;
    };
  }
  ~World() {
    for (auto& f : instances_) delete f->object;
    current_ = nullptr;
  }
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  CInstance* Add(int32_t id, int32_t objectIndex, int32_t slots = 8) {
    auto f = std::make_unique<FakeInstance>();
    f->object = new TBObjectBase(slots, VALUE_UNSET);
    f->object->slots = static_cast<RValue*>(MemAllocClear(static_cast<size_t>(slots) * sizeof(RValue)));
    for (int32_t i = 0; i < slots; ++i) RValue_InitUnset(&f->object->slots[i]);
    f->id = id;
    f->objectIndex = objectIndex;
    f->flags = 0;
    CInstance* instance = Variable_ObjectInstance(f->object);
    instances_.push_back(std::move(f));
    return instance;
  }
  FakeInstance* Find(CInstance* instance) {
    for (auto& f : instances_) {
      if (Variable_ObjectInstance(f->object) == instance) return f.get();
    }
    return nullptr;
  }
  static RValue* Slot(CInstance* instance, int32_t n) { return &Variable_InstanceObject(instance)->slots[n]; }

 private:
  std::vector<std::unique_ptr<FakeInstance>> instances_;
  static inline World* current_ = nullptr;
};

class VMTest : public ::testing::Test {
 protected:
  // The seams start from their defaults (the last test's TearDown reset them); a World member
  // has put its own in already.
  void SetUp() override {
    *Script_ArgumentState() = ScriptArgumentState{nullptr, 0};
  }
  void TearDown() override {
    Code_ResetSeams();
    VM_Free();
  }

  // Runs the program and returns its result (undefined when it gave none).
  RValue Run(const std::string& text, CInstance* self = nullptr, CInstance* other = nullptr) {
    Program program(text);
    return RunProgram(program, self, other);
  }
  RValue RunProgram(Program& program, CInstance* self = nullptr, CInstance* other = nullptr) {
    return Execute(program, self, other);
  }
  // The text of the last error shown (empty when none).
  std::string LastError() const { return errors_.ExitCodes().empty() ? std::string() : Error_GetLast(); }
  bool Failed() const { return !errors_.ExitCodes().empty(); }

  ErrorCapture errors_;
  ConsoleCapture consoles_;
};

// The game's string table for push.s, for the life of the object.
class StringTable {
 public:
  explicit StringTable(const std::vector<std::string>& texts) {
    saved_ = g_GameFile.stringOffsets;
    savedImage_ = g_GameFile.image;
    savedLength_ = g_GameFile.length;
    for (const std::string& t : texts) {
      image_.insert(image_.end(), 4, 0);
      offsets_.push_back(static_cast<uint32_t>(image_.size()));
      image_.insert(image_.end(), t.begin(), t.end());
      image_.push_back(0);
    }
    g_GameFile.image = image_.data();
    g_GameFile.length = image_.size();
    g_GameFile.stringOffsets = offsets_;
  }
  ~StringTable() {
    g_GameFile.image = savedImage_;
    g_GameFile.length = savedLength_;
    g_GameFile.stringOffsets = saved_;
  }
  StringTable(const StringTable&) = delete;
  StringTable& operator=(const StringTable&) = delete;

 private:
  std::vector<uint8_t> image_;
  std::vector<uint32_t> offsets_;
  std::vector<uint32_t> saved_;
  uint8_t* savedImage_;
  size_t savedLength_;
};

inline std::string Text(const RValue& v) {
  const char* t = RValue_GetText(&v);
  return t != nullptr ? t : "";
}

}  // namespace vmtest

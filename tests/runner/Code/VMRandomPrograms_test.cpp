// Random well-formed programs over a few scripts that call each other: fused sequences, forward
// branches, with-blocks over instances, try records, throws caught on this level or further out,
// and returns from inside all of them. The plain loop and the debugger-aware loop give the same
// outcome, and no run leaves a with-record, an exception, a running frame or tracked memory behind.
// Random words over the same scripts leave nothing open either.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "runner/Code/VM.h"
#include "runner/Code/VMInternal.h"
#include "runner/Support/GameFile.h"
#include "tests/runner/Code/VMRandomWords.h"
#include "tests/runner/Code/VMTestSupport.h"
#include "tests/runner/Script/ScriptTestSupport.h"

namespace vm_random_programs_test {

using vmtest::Program;
using vmtest::World;

constexpr int kScripts = 3;
// Every unit starts with a branch over three catch blocks of 20 bytes each: catch k is at offset
// 4 + 20 k and either returns 90 + k or goes on at the unit's resume label k, near its end.
constexpr int kCatchBlocks = 3;

class Generator {
 public:
  explicit Generator(uint32_t seed) : random_(seed) {}

  // The text of script `unit`, or of the main program (unit -1). A unit calls only the scripts
  // after it, always with two arguments, so that every call ends.
  std::string Unit(int unit) {
    resumes_.assign(kCatchBlocks, false);
    label_ = 0;
    unit_ = unit;
    std::string body;
    // Locals 0-3 hold numbers, an int32 or now and then a string before anything reads them.
    for (int k = 0; k < 4; ++k) {
      const std::string local = "-7:" + std::to_string(100000 + k);
      switch (Pick(16)) {
        case 0: body += "push.i " + IntConstant() + "\nconv.i.v\npop.v.v " + local + "\n"; break;
        case 1: body += "push.s " + std::to_string(Pick(2)) + "\npop.v.s " + local + "\n"; break;
        default: body += "push.d " + Constant() + "\npop.v.d " + local + "\n"; break;
      }
    }
    const int count = 2 + Pick(9);
    for (int i = 0; i < count; ++i) body += Statement(0) + "\n";
    std::string head = "b start\n";
    for (int k = 0; k < kCatchBlocks; ++k) {
      const std::string n = std::to_string(k);
      if (resumes_[static_cast<size_t>(k)]) {
        head += "catch" + n + ":\npopz.v\nb resume" + n + "\nb resume" + n + "\nb resume" + n + "\nb resume" + n + "\n";
      } else {
        head += "catch" + n + ":\npopz.v\npush.d " + std::to_string(90 + k) + "\nret.d\n";
      }
    }
    std::string tail;
    for (int k = 0; k < kCatchBlocks; ++k) {
      if (resumes_[static_cast<size_t>(k)]) tail += "resume" + std::to_string(k) + ":\n";
    }
    return head + "start:\n" + body + tail + "push.v " + Local() + "\nret.v\n";
  }

 private:
  int Pick(int n) { return static_cast<int>(random_() % static_cast<uint32_t>(n)); }
  std::string Constant() {
    static const char* const kConstants[] = {"0", "1", "2", "2.5", "-3", "1e-11", "7"};
    return kConstants[Pick(7)];
  }
  std::string IntConstant() { return std::to_string(Pick(5) - 2); }
  std::string Local() { return "-7:" + std::to_string(100000 + Pick(4)); }
  std::string Variable() { return Pick(2) == 0 ? Local() : "-13:" + std::to_string(Pick(2)); }
  std::string Operator() {
    static const char* const kOperators[] = {"add", "sub", "mul", "div", "add", "sub", "mul", "mod"};
    return kOperators[Pick(8)];
  }
  std::string Comparison() {
    static const char* const kModes[] = {"lt", "le", "eq", "ne", "ge", "gt"};
    return kModes[Pick(6)];
  }
  std::string Callee() { return std::to_string(100000 + unit_ + 1 + Pick(kScripts - unit_ - 1)); }

  // A statement that leaves the stack as it found it (one nested in a with-block or skipped by a
  // branch always does; at the top level it may leave one value for the catch to find below it).
  std::string Statement(int depth) {
    const bool canCall = unit_ + 1 < kScripts;
    const std::string label = std::to_string(label_++);
    switch (Pick(canCall ? 14 : 12)) {
      case 0:
      case 1: {
        const int k = Pick(kCatchBlocks);
        if (Pick(2) == 0) resumes_[static_cast<size_t>(k)] = true;
        return "push.d " + std::to_string(k) + "\nconv.d.v\ncall.i 0 1\npopz.v";
      }
      case 2: return "call.i 1 0\npopz.v";
      case 3: return "call.i 2 0\npopz.v";
      case 4: return depth == 0 ? "push.v " + Local() : "push.d 5\npopz.d";
      case 5: {
        if (depth > 1) return "push.v -1:100000\npush.d 1\nadd.d.v\npop.v.v -1:100000";
        std::string t = "push.i " + std::string(Pick(2) == 0 ? "0" : "-3") + "\npushenv end" + label + "\nbody" + label +
                        ":\n";
        const int count = 1 + Pick(3);
        for (int i = 0; i < count; ++i) t += Statement(depth + 1) + "\n";
        return t + "end" + label + ":\npopenv body" + label;
      }
      case 6: return "push.v -1:100000\npush.d 1\nadd.d.v\npop.v.v -1:100000";
      case 7: return "push.v " + Variable() + "\npush.d " + Constant() + "\n" + Operator() + ".d.v\npop.v.v " + Local();
      case 8: return "push.v " + Local() + "\npush.e " + IntConstant() + "\nadd.e.v\npop.v.v " + Local();
      case 9: {
        const std::string type = Pick(2) == 0 ? "d" : "i";
        const std::string constant = type == "d" ? Constant() : IntConstant();
        return "push.v " + Variable() + "\npush." + type + " " + constant + "\nset." + Comparison() + "." + type +
               ".v\n" + (Pick(2) == 0 ? "bf" : "bt") + " skip" + label + "\n" + Statement(depth + 1) + "\nskip" +
               label + ":";
      }
      case 10: return "push.v " + Local() + "\npush.v " + Variable() + "\n" + Operator() + ".v.v\npop.v.v " + Local();
      case 11: return Pick(3) == 0 ? "push.v " + Variable() + "\nret.v" : "push.d 4\npopz.d";
      case 12:
        return "push.v " + Variable() + "\npush.v " + Variable() + "\npush.d " + Constant() + "\n" + Operator() +
               ".d.v\ncall.i " + Callee() + " 2\npop.v.v " + Local();
      default: return "push.v " + Local() + "\npush.v " + Variable() + "\ncall.i " + Callee() + " 2\npopz.v";
    }
  }

  std::mt19937 random_;
  std::vector<bool> resumes_;
  int label_ = 0;
  int unit_ = 0;
};

std::vector<uint8_t> g_Bytes[kScripts];
RValue g_Thrown;

// What a run gives, as text: the result, the error shown, self's variable 0 and what was left open.
std::string Shown(const RValue& v) {
  if (RValue_Kind(&v) == VALUE_STRING) return "string " + vmtest::Text(v);
  char text[64];
  std::snprintf(text, sizeof text, "kind %u %016llx", RValue_Kind(&v), static_cast<unsigned long long>(v.v64));
  return text;
}

class VMRandomProgramsTest : public vmtest::VMTest {
 protected:
  // Built-in 0 opens a try record whose catch is catch block argument 0, built-in 1 throws a
  // string, built-in 2 closes the running level's newest try record.
  void SetUp() override {
    VMTest::SetUp();
    Code_Function_Free();
    RegisterBuiltinFunction("t_try", [](RValue*, CInstance*, CInstance*, int argc, RValue* args) {
      // Random words pass any number: one that names no catch block takes the first.
      const double named = argc > 0 ? RValue_ToReal(&args[0]) : 0;
      const int k = named >= 0 && named < kCatchBlocks ? static_cast<int>(named) : 0;
      VM_PushTryRecord(4 + 20 * k, -1, args + argc);
    }, 1);
    RegisterBuiltinFunction("t_throw", [](RValue*, CInstance*, CInstance*, int, RValue*) {
      RValue_SetString(&g_Thrown, "thrown");
      // A handler takes the value over; none leaves it to be given up here.
      if (!VM_DispatchToHandler(&g_Thrown)) RValue_SetUnset(&g_Thrown);
    }, 0);
    RegisterBuiltinFunction("t_untry", [](RValue*, CInstance*, CInstance*, int, RValue*) { VM_PopTryRecord(); }, 0);
    RValue_InitUnset(&g_Thrown);
    g_GameFile.hasCode = true;
  }
  void TearDown() override {
    Script_Free();
    Code_Main_Free();
    g_GameFile.hasCode = false;
    Code_Function_Free();
    VMTest::TearDown();
  }
  void LoadScripts() {
    Script_Free();
    Code_Main_Free();
    Code_Seams().describe = [](int32_t index, CodeUnitData* out) {
      if (index < 0 || index >= kScripts) return false;
      static const char* const kNames[] = {"xyl_Script_a", "xyl_Script_b", "xyl_Script_c"};
      out->name = kNames[index];
      out->bytecode = g_Bytes[index].data();
      out->length = static_cast<uint32_t>(g_Bytes[index].size());
      out->localCount = 4;
      return true;
    };
    image_ = std::make_unique<ScriptImage>(std::vector<std::optional<datafile::ScriptDef>>{
        datafile::ScriptDef{"a", 0, std::nullopt}, datafile::ScriptDef{"b", 1, std::nullopt},
        datafile::ScriptDef{"c", 2, std::nullopt}});
    ASSERT_TRUE(image_->Load());
    for (int32_t i = 0; i < kScripts; ++i) Script_Data(i)->Bind();
  }
  // Runs the main program twice in the same loop (the second time with every table built);
  // `grown` is what the second run left allocated.
  std::string RunTwice(const std::vector<uint8_t>& main, bool debugger, int64_t* grown) {
    LoadScripts();
    if (debugger) Code_Seams().debuggerConnected = [] { return true; };
    std::string outcome;
    size_t before = 0;
    for (int pass = 0; pass < 2; ++pass) {
      VM_Free();
      before = MemoryManager_TrackedTotal();
      RValue_SetReal(World::Slot(self_, 0), 0);
      Program program(main, "xyl_Script_main");
      RValue arguments[2];
      RValue_InitUnset(&arguments[0]);
      RValue_InitUnset(&arguments[1]);
      RValue_SetReal(&arguments[0], 3);
      RValue_SetReal(&arguments[1], 2);
      RValue result;
      RValue_InitUnset(&result);
      const size_t errors = errors_.ExitCodes().size();
      VM_ExecCodeWith(program.unit.get(), self_, other_, &result, nullptr, 2, arguments, nullptr);
      outcome = Shown(result) + "; error " + (errors_.ExitCodes().size() != errors ? Error_GetLast() : "none") +
                "; self " + Shown(*World::Slot(self_, 0)) + "; open " + std::to_string(VM_EnvRecordCount()) + " " +
                std::to_string(g_VMException.pending) + " " + std::to_string(g_VMCurrentFrame != nullptr);
      RValue_Free(&result);
    }
    VM_Free();
    *grown = static_cast<int64_t>(MemoryManager_TrackedTotal()) - static_cast<int64_t>(before);
    Code_Seams().debuggerConnected = [] { return false; };
    return outcome;
  }

  World world_;
  CInstance* self_ = world_.Add(100000, 0);
  CInstance* other_ = world_.Add(100001, 0);
  std::unique_ptr<ScriptImage> image_;
};

TEST_F(VMRandomProgramsTest, BothLoopsAgreeAndLeaveNothingBehind) {
  world_.Add(100002, 0);
  world_.Add(100003, 1);
  vmtest::StringTable strings({"abc", "2"});
  for (uint32_t run = 0; run < 1500; ++run) {
    Generator generator(run);
    std::string texts[kScripts];
    for (int s = 0; s < kScripts; ++s) {
      texts[s] = generator.Unit(s);
      datafile::AssembledCode code = datafile::AssembleBytecode(texts[s]);
      ASSERT_TRUE(code.ok()) << code.error << "\n" << texts[s];
      g_Bytes[s] = code.bytes;
    }
    const std::string mainText = generator.Unit(-1);
    datafile::AssembledCode main = datafile::AssembleBytecode(mainText);
    ASSERT_TRUE(main.ok()) << main.error;
    int64_t plainGrown = 0;
    int64_t steppedGrown = 0;
    const std::string plain = RunTwice(main.bytes, false, &plainGrown);
    const std::string stepped = RunTwice(main.bytes, true, &steppedGrown);
    const std::string scripts = mainText + "\n--\n" + texts[0] + "\n--\n" + texts[1] + "\n--\n" + texts[2];
    ASSERT_EQ(plain, stepped) << "run " << run << "\n" << scripts;
    ASSERT_NE(plain.find("; open 0 0 0"), std::string::npos) << "run " << run << ": " << plain << "\n" << scripts;
    ASSERT_EQ(plainGrown, 0) << "run " << run << ": " << plain << "\n" << scripts;
    ASSERT_EQ(steppedGrown, 0) << "run " << run << "\n" << scripts;
  }
}

// Random words in scripts that call one another and themselves with any number of arguments, and
// open, take and close try records: every run stops or ends within what it owns, leaving no
// with-record, exception or running frame behind. An instruction budget ends the loops and
// recursions such code makes.
TEST_F(VMRandomProgramsTest, RandomWordsAcrossCallingScriptsLeaveNothingOpen) {
  vmtest::StringTable strings({"abc", "2"});
  const std::vector<int32_t> callable = {0, 1, 2, 100000, 100001, 100002};
  std::mt19937 rng(57);
  for (int run = 0; run < 1000; ++run) {
    for (std::vector<uint8_t>& bytes : g_Bytes) bytes = vmtest::RandomProgram(&rng, callable);
    LoadScripts();
    VM_SetInstructionLimit(20000);
    Program program(vmtest::RandomProgram(&rng, callable), "xyl_Script_main");
    RValue arguments[2];
    RValue_InitUnset(&arguments[0]);
    RValue_InitUnset(&arguments[1]);
    RValue_SetReal(&arguments[0], 3);
    RValue_SetString(&arguments[1], "s");
    RValue result;
    RValue_InitUnset(&result);
    VM_ExecCodeWith(program.unit.get(), self_, other_, &result, nullptr, 2, arguments, nullptr);
    VM_SetInstructionLimit(0);
    RValue_Free(&result);
    RValue_Free(&arguments[1]);
    RValue_Free(&g_Thrown);
    RValue_InitUnset(&g_Thrown);
    ASSERT_FALSE(g_VMException.pending) << run;
    ASSERT_EQ(g_VMCurrentFrame, nullptr) << run;
    ASSERT_EQ(VM_EnvRecordCount(), 0) << run;
  }
}

}  // namespace vm_random_programs_test

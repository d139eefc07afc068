// The bytecode interpreter against Lua 5.4 and LuaJIT on the same two programs: recursive fib(30)
// and a 20,000,000-iteration arithmetic loop. The bytecode runs in this process; the Lua peers run
// as child processes that time only the work itself (os.clock around it), so start-up is not
// counted. The counters give each figure in seconds and the ratios to the peers measured in this
// run, by elapsed time and by processor time (what os.clock gives the peers); a peer that is not
// installed is reported as skipped.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "bench/LuaPeer.h"
#include "runner/Code/CCode.h"
#include "runner/Code/CodeSeams.h"
#include "runner/Code/RValue.h"
#include "runner/Code/VM.h"
#include "runner/Script/Script.h"
#include "runner/Support/GameFile.h"
#include "tools/datafile/Bytecode.h"
#include "tools/datafile/DataFileWriter.h"
#include "tools/datafile/ScriptChunks.h"
#include "tools/datafile/BytecodeSamples.h"

namespace {

// fib(n) as a script: argument 0 is n.
const std::string kFib = datafile::FibProgram("100000");

const char* const kFibMain = "push.d 30\nconv.d.v\ncall.i 100000 1\nret.v";

// s = 0; i = 0; while (i < 20000000) { s = s + (i * 2) mod 7; i = i + 1 } return s
const char* const kLoop = R"(
    push.d 0
    pop.v.d -7:100000
    push.d 0
    pop.v.d -7:100001
  loop:
    push.v -7:100001
    push.i 20000000
    set.lt.i.v
    bf done
    push.v -7:100000
    push.v -7:100001
    push.d 2
    mul.d.v
    push.d 7
    mod.d.v
    add.v.v
    pop.v.v -7:100000
    push.v -7:100001
    push.e 1
    add.e.v
    pop.v.v -7:100001
    b loop
  done:
    push.v -7:100000
    ret.v)";

const char* const kLuaFib =
    "local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end "
    "local t = os.clock() local r = fib(30.0) io.write(os.clock() - t, ' ', r)";
const char* const kLuaLoop =
    "local t = os.clock() local s, i = 0.0, 0.0 "
    "while i < 20000000 do s = s + (i * 2) % 7 i = i + 1 end io.write(os.clock() - t, ' ', s)";

std::vector<uint8_t> Assemble(const char* text) {
  datafile::AssembledCode code = datafile::AssembleBytecode(text);
  if (!code.ok()) {
    std::fprintf(stderr, "bench_vm: %s\n", code.error.c_str());
    std::abort();
  }
  return code.bytes;
}

std::vector<uint8_t> g_FibBytes;
datafile::DataFile g_ScriptFile;

// One script (fib) bound to bytecode, as a data file with a code chunk would give it.
void InstallFibScript() {
  static bool done = false;
  if (done) return;
  done = true;
  g_FibBytes = Assemble(kFib.c_str());
  g_GameFile.hasCode = true;
  Code_Seams().describe = [](int32_t index, CodeUnitData* out) {
    if (index != 0) return false;
    out->name = "xyl_Script_fib";
    out->bytecode = g_FibBytes.data();
    out->length = static_cast<uint32_t>(g_FibBytes.size());
    out->localCount = 1;
    return true;
  };
  datafile::DataFileWriter w;
  datafile::AddScriptChunk(w, {datafile::ScriptDef{"fib", 0, std::nullopt}});
  w.AddStringChunk();
  g_ScriptFile = w.Finish();
  const datafile::ChunkInfo* chunk = g_ScriptFile.layout.Find("SCPT");
  Script_Load(g_ScriptFile.bytes.data() + chunk->payloadOffset, chunk->size, g_ScriptFile.bytes.data(),
              g_ScriptFile.bytes.data() + g_ScriptFile.bytes.size());
  Script_Data(0)->Bind();
}

// Processor seconds of this process, as the peers' os.clock counts theirs.
double ProcessSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

// Seconds of one run of a unit; `cpu` receives the processor seconds it took.
double RunUnit(CCode* unit, double* value, double* cpu) {
  RValue result;
  result.v64 = 0;
  result.flags = 0;
  result.kind = VALUE_UNDEFINED;
  const double cpuStart = ProcessSeconds();
  const auto start = std::chrono::steady_clock::now();
  VM_ExecCode(unit, nullptr, nullptr, &result);
  const auto end = std::chrono::steady_clock::now();
  *cpu = ProcessSeconds() - cpuStart;
  *value = result.val;
  RValue_Free(&result);
  return std::chrono::duration<double>(end - start).count();
}

// Runs the bytecode and both peers in each iteration; the bytecode's time is the benchmark's.
void Compare(benchmark::State& state, CCode* unit, const char* luaSource, double expected) {
  double bytecode = 0;
  double bytecodeCpu = 0;
  double lua = 0;
  double luajit = 0;
  int64_t runs = 0;
  bool haveLua = true;
  bool haveLuaJit = true;
  for (auto _ : state) {
    double value = 0;
    double cpu = 0;
    const double seconds = RunUnit(unit, &value, &cpu);
    if (value != expected) {
      state.SkipWithError("the bytecode gave a wrong result");
      return;
    }
    state.SetIterationTime(seconds);
    bytecode += seconds;
    bytecodeCpu += cpu;
    const std::optional<double> l = bench::RunLuaPeer("lua5.4", luaSource);
    const std::optional<double> j = bench::RunLuaPeer("luajit", luaSource);
    haveLua = haveLua && l.has_value();
    haveLuaJit = haveLuaJit && j.has_value();
    lua += l.value_or(0);
    luajit += j.value_or(0);
    ++runs;
  }
  if (runs == 0) return;
  state.counters["bytecode_s"] = bytecode / static_cast<double>(runs);
  state.counters["bytecode_cpu_s"] = bytecodeCpu / static_cast<double>(runs);
  if (haveLua) {
    state.counters["lua54_s"] = lua / static_cast<double>(runs);
    state.counters["ratio_vs_lua54"] = bytecode / lua;
    // The peers report processor time: on a loaded machine this is the like-for-like figure.
    state.counters["cpu_ratio_vs_lua54"] = bytecodeCpu / lua;
  }
  if (haveLuaJit) {
    state.counters["luajit_s"] = luajit / static_cast<double>(runs);
    state.counters["ratio_vs_luajit"] = bytecode / luajit;
  }
  if (!haveLua || !haveLuaJit) state.SetLabel("a Lua peer is not installed (lua5.4, luajit)");
}

void BM_Fib30(benchmark::State& state) {
  InstallFibScript();
  static std::vector<uint8_t> bytes = Assemble(kFibMain);
  CCode unit(-1, 0);
  unit.name = "xyl_Script_main";
  unit.codeBytes = bytes.data();
  unit.codeLength = static_cast<uint32_t>(bytes.size());
  Compare(state, &unit, kLuaFib, 832040.0);
}
BENCHMARK(BM_Fib30)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ArithmeticLoop20M(benchmark::State& state) {
  static std::vector<uint8_t> bytes = Assemble(kLoop);
  CCode unit(-1, 0);
  unit.name = "xyl_Script_loop";
  unit.codeBytes = bytes.data();
  unit.codeLength = static_cast<uint32_t>(bytes.size());
  unit.localCount = 2;
  // The sum as Python gives it: sum((i * 2) % 7 for i in range(20000000)).
  Compare(state, &unit, kLuaLoop, 59999998.0);
}
BENCHMARK(BM_ArithmeticLoop20M)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

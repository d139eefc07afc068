// Compiled-code glue: a script called by index through the name-bound function table with its
// stack-trace record and per-statement line updates, and an event unit run through Code_Execute,
// beside the same work as a plain direct call.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "runner/Code/CCode.h"
#include "runner/Code/CompiledCode.h"
#include "runner/Code/RValue.h"
#include "runner/Code/StackTrace.h"
#include "runner/Script/Script.h"

namespace {

// The body every variant runs: a little arithmetic on the first argument.
inline double Work(RValue** args, int argc) { return argc > 0 ? args[0]->val * 2.0 + 1.0 : 0.0; }

// Kept out of line so the loop pays for a real call; inlined, the arithmetic could merge into the
// benchmark loop and leave no call to compare with.
__attribute__((noinline)) RValue* DirectScript(CInstance*, CInstance*, RValue* result, int argc, RValue** args) {
  RValue_SetReal(result, Work(args, argc));
  return result;
}

// Gives the same result as DirectScript, so 3 becomes 7 in both; the time between them is the
// lookup, the trace record and the two line updates.
RValue* CompiledScript(CInstance*, CInstance*, RValue* result, int argc, RValue** args) {
  StackTraceScope trace("xyl_Script_scr_bench");
  CompiledScript_ResetResult(result);
  trace.SetLine(3);
  RValue_SetReal(result, Work(args, argc));
  trace.SetLine(4);
  return result;
}

// Both event variants update this one global, which gives them a visible effect. From 0 it runs 1,
// 1.5, 1.75 and closes in on 2, so it stays bounded for any iteration count.
double g_EventSink = 0;
void CompiledEvent(CInstance*, CInstance*) {
  StackTraceScope trace("xyl_Object_obj_bench_Step_0");
  trace.SetLine(1);
  g_EventSink = g_EventSink * 0.5 + 1.0;
}
__attribute__((noinline)) void DirectEvent(CInstance*, CInstance*) { g_EventSink = g_EventSink * 0.5 + 1.0; }

// A one-script table: SCPT {n = 1, record} with the record {name, code index 1}.
struct BenchGame {
  std::vector<uint8_t> image;
  CompiledCodeLink link{nullptr, 0, 0, 0, 2, nullptr, nullptr, nullptr, nullptr};
  BenchGame() {
    CompiledCode_Register("xyl_Object_obj_bench_Step_0", &CompiledEvent);
    CompiledCode_Register("xyl_Script_scr_bench", &CompiledScript);
    CompiledCode_Install(&link);
    // Order matters: the event takes slot 0 and the script slot 1, the code index stored in the
    // script record below.
    static const char* names[] = {"xyl_Object_obj_bench_Step_0", "xyl_Script_scr_bench"};
    CompiledCode_BindTable(names, 2);
    // One script, its record at offset 8, the name at offset 16, code index 1. The 10 extra bytes
    // hold "scr_bench" with its terminator, 26 in all.
    const uint32_t words[] = {1, 8, 16, 1};
    image.resize(sizeof words + 10);
    for (size_t i = 0; i < 4; ++i) {
      // Low byte first, whatever the host's byte order: 16 becomes 10 00 00 00 in hex.
      for (int b = 0; b < 4; ++b) image[i * 4 + b] = static_cast<uint8_t>(words[i] >> (8 * b));
    }
    const char name[] = "scr_bench";
    for (size_t i = 0; i < sizeof name; ++i) image[16 + i] = static_cast<uint8_t>(name[i]);
    Script_Load(image.data(), 16, image.data(), image.data() + image.size());
    Script_Prepare();
  }
  // Undoes the constructor in reverse. The image and link members outlive this body, so both are
  // still valid during the two calls.
  ~BenchGame() {
    Script_Free();
    CompiledCode_Free();
  }
};

void BM_DirectScriptCall(benchmark::State& state) {
  RValue arg{};
  RValue_SetReal(&arg, 3);
  RValue* args[] = {&arg};
  RValue result{};
  for (auto _ : state) {
    DirectScript(nullptr, nullptr, &result, 1, args);
    benchmark::DoNotOptimize(result.val);
  }
}
BENCHMARK(BM_DirectScriptCall);

void BM_ScriptCallThroughTable(benchmark::State& state) {
  BenchGame game;
  RValue arg{};
  RValue_SetReal(&arg, 3);
  RValue* args[] = {&arg};
  RValue result{};
  for (auto _ : state) {
    // The 0 is the script's place in the one-script table, not its code index, which is 1.
    ScriptExecuteByIndex(nullptr, nullptr, &result, 1, 0, args);
    benchmark::DoNotOptimize(result.val);
  }
}
BENCHMARK(BM_ScriptCallThroughTable);

void BM_DirectEventCall(benchmark::State& state) {
  for (auto _ : state) {
    DirectEvent(nullptr, nullptr);
    benchmark::DoNotOptimize(g_EventSink);
  }
}
BENCHMARK(BM_DirectEventCall);

void BM_EventThroughCodeExecute(benchmark::State& state) {
  BenchGame game;
  // Declared after game, so it is made once the names are bound and destroyed before they are
  // freed.
  CCode unit(0, 0);
  for (auto _ : state) {
    Code_Execute(&unit, nullptr, nullptr, nullptr);
    benchmark::DoNotOptimize(g_EventSink);
  }
}
BENCHMARK(BM_EventThroughCodeExecute);

}  // namespace

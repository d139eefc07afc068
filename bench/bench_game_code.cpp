// A handler in the form of game code against the same work written directly on the runtime's C
// functions: 20 global reads and writes and 10 built-in calls per run. Both keep a stack-trace
// record and use slots and built-in indices resolved before the loop; the direct version frees its
// own temporaries. The target: the game-code form within 3x of the direct one.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "game/framework/GameCode.h"
#include "runner/Code/CompiledCode.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Code/StackTrace.h"
#include "runner/Code/ValueOperators.h"
#include "runner/Code/VariableNames.h"
#include "runner/Function/Function_Math.h"
#include "runner/Platform/TBObjectBase.h"
#include "runner/Code/Variable_Global.h"

namespace xyl {

// Reset, SameWork and the handler reach these through xyl::global, while DirectStep uses ids made
// from their slot() values. Both forms thus work on the same storage.
KW_GLOBALS(bench_hp, bench_hp_max, bench_energy, bench_energy_max, bench_speed, bench_dir, bench_score, bench_level);
KW_FUNCTIONS(abs, max, min, floor, sqrt, sign, clamp, lerp, round, frac);

// 20 global reads and writes, 10 built-in calls.
KW_EVENT(obj_bench_game, Step_0) {
  global::bench_hp = clamp(global::bench_hp + 1, 0, global::bench_hp_max);
  global::bench_energy = min(global::bench_energy + 0.5, global::bench_energy_max);
  global::bench_speed = lerp(global::bench_speed, 4, 0.25);
  global::bench_dir = frac(global::bench_dir + 0.1);
  global::bench_score = round(global::bench_score + sqrt(abs(global::bench_dir)));
  global::bench_level = floor(global::bench_score / 100) + sign(global::bench_speed);
  global::bench_hp_max = max(global::bench_hp_max, global::bench_level, global::bench_hp);
}

}  // namespace xyl

namespace {

// What a compiled function resolved at load: the global ids and the built-in indices.
struct Direct {
  // Each id is kVariableSlotBase plus the global's slot, the form Read and Write pass on.
  int32_t hp, hpMax, energy, energyMax, speed, dir, score, level;
  int abs, max, min, floor, sqrt, sign, clamp, lerp, round, frac;
};
// Filled by the BenchWorld constructor, so World() must have run before the first DirectStep.
Direct g_Direct;

// Overwrites the cell without releasing what it held, so use it only on a cell that is new or
// holds a plain number.
void SetReal(RValue* v, double d) {
  v->val = d;
  v->flags = 0;
  v->kind = VALUE_REAL;
}
void Read(int32_t id, RValue* out) { Variable_Global_GetValue(id, ARRAY_INDEX_NONE, out); }
void Write(int32_t id, RValue* value) { Variable_Global_SetValue(id, ARRAY_INDEX_NONE, value); }

// One run of the seven statements of the game handler, in the same order: 13 reads, 7 writes and
// 10 built-in calls. a, b and c take operands, t takes operator results, r most built-in results,
// and k1 and k2 constants. After Reset, the first run gives hp 51, energy 10.5, speed 1, dir 0.1,
// score 0, level 1 and hpMax 100.
void DirectStep(CInstance* self, CInstance* other) {
  StackTraceScope trace("xyl_Object_obj_bench_direct_Step_0");
  const Direct& d = g_Direct;
  RValue a, b, c, t, r, k1, k2;
  // These five are handed to Read, RValue_Free or a built-in before anything else is stored in
  // them, so they start as real 0 with nothing to release. k1 and k2 are set just before each use
  // instead.
  SetReal(&a, 0);
  SetReal(&b, 0);
  SetReal(&c, 0);
  SetReal(&t, 0);
  SetReal(&r, 0);

  trace.SetLine(1);
  Read(d.hp, &a);
  // t is released ahead of each operator that writes it, so a value left by an earlier statement
  // is not lost.
  RValue_Free(&t);
  RValue_AddInt(&t, &a, 1);
  SetReal(&k1, 0);
  Read(d.hpMax, &b);
  {
    // Arguments stand in script order (value, low, high), and the count passed to the call must
    // match the array's length.
    RValue* args[] = {&t, &k1, &b};
    CallBuiltinByIndex(self, other, &r, 3, d.clamp, args);
  }
  Write(d.hp, &r);

  trace.SetLine(2);
  Read(d.energy, &a);
  RValue_Free(&t);
  RValue_AddReal(&t, &a, 0.5);
  Read(d.energyMax, &b);
  {
    RValue* args[] = {&t, &b};
    CallBuiltinByIndex(self, other, &r, 2, d.min, args);
  }
  Write(d.energy, &r);

  trace.SetLine(3);
  Read(d.speed, &a);
  SetReal(&k1, 4);
  SetReal(&k2, 0.25);
  {
    RValue* args[] = {&a, &k1, &k2};
    CallBuiltinByIndex(self, other, &r, 3, d.lerp, args);
  }
  Write(d.speed, &r);

  trace.SetLine(4);
  Read(d.dir, &a);
  RValue_Free(&t);
  RValue_AddReal(&t, &a, 0.1);
  {
    RValue* args[] = {&t};
    CallBuiltinByIndex(self, other, &r, 1, d.frac, args);
  }
  Write(d.dir, &r);

  trace.SetLine(5);
  Read(d.score, &a);
  // Must follow the write of statement 4, since the score uses the direction of this run and not
  // of the previous one.
  Read(d.dir, &b);
  {
    RValue* args[] = {&b};
    CallBuiltinByIndex(self, other, &c, 1, d.abs, args);
  }
  {
    RValue* args[] = {&c};
    CallBuiltinByIndex(self, other, &r, 1, d.sqrt, args);
  }
  RValue_Free(&t);
  // r still holds the square root here; the round call below then reuses r for its own result.
  // With score 0 and dir 0.1 the sum is about 0.316, which rounds to 0.
  RValue_Add(&t, &a, &r);
  {
    RValue* args[] = {&t};
    CallBuiltinByIndex(self, other, &r, 1, d.round, args);
  }
  Write(d.score, &r);

  trace.SetLine(6);
  Read(d.score, &a);
  RValue_Free(&t);
  // With score 250 and a positive speed: 250 / 100 = 2.5, floor gives 2 in c, sign gives 1 in r,
  // and the level becomes 3. The two results need separate cells because both are alive at the
  // addition.
  RValue_DivReal(&t, &a, 100);
  {
    RValue* args[] = {&t};
    CallBuiltinByIndex(self, other, &c, 1, d.floor, args);
  }
  Read(d.speed, &b);
  {
    RValue* args[] = {&b};
    CallBuiltinByIndex(self, other, &r, 1, d.sign, args);
  }
  RValue_Free(&t);
  RValue_Add(&t, &c, &r);
  Write(d.level, &t);

  trace.SetLine(7);
  // Level and hp are read back after their writes above, so the new maximum takes in this run's
  // values.
  Read(d.hpMax, &a);
  Read(d.level, &b);
  Read(d.hp, &c);
  {
    RValue* args[] = {&a, &b, &c};
    CallBuiltinByIndex(self, other, &r, 3, d.max, args);
  }
  Write(d.hpMax, &r);

  // k1 and k2 are left out because SetReal is the one thing that stores into them here.
  RValue_Free(&a);
  RValue_Free(&b);
  RValue_Free(&c);
  RValue_Free(&t);
  RValue_Free(&r);
}

// The compiled game's link bound as the loader binds it, the global object with its slots, and
// the math built-ins registered.
struct BenchWorld {
  // The order matters: the math built-ins are registered before their indices are looked up, and
  // the link is installed and its slots set up before names are bound and g_Direct is filled.
  BenchWorld() {
    Math_RegisterBuiltins();
    const CompiledCodeLink* link = xyl::GameCode_Link();
    CompiledCode_Install(link);
    Code_Variable_Init(link->globalSlotCount, link->instanceSlotCount);
    // The global object gets as many slots as the link declares, and the same count is given along
    // with it.
    Variable_Global_SetInstance(TBObjectBase_Alloc(link->globalSlotCount, VALUE_UNSET, true), link->globalSlotCount);
    CompiledCode_BindNames();
    auto id = [](const xyl::GlobalVariable& g) { return kVariableSlotBase + g.slot(); };
    auto index = [](const char* name) {
      int i = -1;
      Code_Function_Find(name, &i);
      return i;
    };
    using namespace xyl;
    // Filled by position, so this list must keep the field order of Direct: eight ids, then ten
    // indices. Two swapped entries of the same type would still compile.
    g_Direct = Direct{id(global::bench_hp),    id(global::bench_hp_max), id(global::bench_energy),
                      id(global::bench_energy_max), id(global::bench_speed), id(global::bench_dir),
                      id(global::bench_score), id(global::bench_level), index("abs"), index("max"),
                      index("min"),            index("floor"),           index("sqrt"), index("sign"),
                      index("clamp"),          index("lerp"),            index("round"), index("frac")};
  }
  // Gives either form the same starting point. Values carry over from run to run: hp gains 1 per
  // run and reaches its maximum of 100 after 50 runs, energy gains 0.5 and reaches 100 after 180.
  static void Reset() {
    using namespace xyl;
    global::bench_hp = 50;
    global::bench_hp_max = 100;
    global::bench_energy = 10;
    global::bench_energy_max = 100;
    global::bench_speed = 0;
    global::bench_dir = 0;
    global::bench_score = 0;
    global::bench_level = 0;
  }
};

// Builds the world on the first call and returns that same one afterwards, so the setup runs once
// however many benchmarks ask for it.
BenchWorld& World() {
  static BenchWorld world;
  return world;
}

// Both forms must do the same work: the same globals after the same number of runs.
bool SameWork() {
  // Called for its side effect: it installs the link that the lookup below searches and fills the
  // ids DirectStep reads.
  World();
  const CompiledFunctionEntry* entry = CompiledCode_Find("xyl_Object_obj_bench_game_Step_0");
  BenchWorld::Reset();
  for (int i = 0; i < 1000; ++i) DirectStep(nullptr, nullptr);
  // Copied out before the second Reset overwrites the globals.
  const double direct[] = {xyl::global::bench_hp.get().real(), xyl::global::bench_score.get().real(),
                           xyl::global::bench_hp_max.get().real(), xyl::global::bench_level.get().real()};
  BenchWorld::Reset();
  for (int i = 0; i < 1000; ++i) entry->event(nullptr, nullptr);
  const double game[] = {xyl::global::bench_hp.get().real(), xyl::global::bench_score.get().real(),
                         xyl::global::bench_hp_max.get().real(), xyl::global::bench_level.get().real()};
  // The comparison is exact, so both forms must do the same arithmetic in the same order; a
  // difference in the last bit counts as a mismatch. Speed and direction show only through the
  // level and score.
  for (int i = 0; i < 4; ++i) {
    if (direct[i] != game[i]) return false;
  }
  return true;
}

void BM_DirectHandler(benchmark::State& state) {
  // After SkipWithError the timed loop below runs no iterations. SameWork also builds the world,
  // and it leaves the globals as they stand after 1000 runs, hence the Reset that follows.
  if (!SameWork()) state.SkipWithError("the two forms computed different globals");
  BenchWorld::Reset();
  for (auto _ : state) DirectStep(nullptr, nullptr);
  benchmark::DoNotOptimize(xyl::global::bench_score.get().real());
}
BENCHMARK(BM_DirectHandler);

void BM_GameCodeHandler(benchmark::State& state) {
  World();
  BenchWorld::Reset();
  // Looked up once, outside the loop, so the timing covers the call through the entry and not the
  // search by name.
  const CompiledFunctionEntry* entry = CompiledCode_Find("xyl_Object_obj_bench_game_Step_0");
  for (auto _ : state) entry->event(nullptr, nullptr);
  benchmark::DoNotOptimize(xyl::global::bench_score.get().real());
}
BENCHMARK(BM_GameCodeHandler);

}  // namespace

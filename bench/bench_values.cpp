// Value operations of compiled code against the raw machine operations they stand for. Run it
// as started and with --after_thread (see ThreadMode.h): a string assignment changes a
// reference count, which is atomic once a second thread has existed.
//
// Like with like: every loop, raw or value, hands each result's address to DoNotOptimize as
// soon as it is made, so each result is stored to memory once per element and no loop is
// vectorised (the value loops cannot be: each element tests its kinds and may call out). The
// running total of a `x += y` chain lives in memory in both loops, as a script variable does.
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/ThreadMode.h"
#include "runner/Code/RValue.h"
#include "runner/Code/ValueCompare.h"
#include "runner/Code/ValueOperators.h"

namespace {

constexpr int kBatch = 1024;

void BM_RawDoubleAdd(benchmark::State& state) {
  double a[kBatch], b[kBatch], r[kBatch];
  for (int i = 0; i < kBatch; ++i) a[i] = i * 0.5, b[i] = i * 0.25;
  for (auto _ : state) {
    benchmark::DoNotOptimize(a);
    for (int i = 0; i < kBatch; ++i) {
      r[i] = a[i] + b[i];
      benchmark::DoNotOptimize(&r[i]);
    }
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_RawDoubleAdd);

void BM_ValueAdd(benchmark::State& state) {
  RValue a[kBatch], b[kBatch], r[kBatch];
  for (int i = 0; i < kBatch; ++i) {
    RValue_InitUnset(&a[i]);
    RValue_InitUnset(&b[i]);
    RValue_SetReal(&a[i], i * 0.5);
    RValue_SetReal(&b[i], i * 0.25);
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(a);
    for (int i = 0; i < kBatch; ++i) {
      RValue_Add(&r[i], &a[i], &b[i]);
      benchmark::DoNotOptimize(&r[i]);
    }
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_ValueAdd);

// x += y chains, as compiled code runs them: strict floating point keeps both scalar. The
// total's address is handed out each step, so it is stored and read back like the value's.
void BM_RawDoubleAccumulate(benchmark::State& state) {
  double b[kBatch];
  for (int i = 0; i < kBatch; ++i) b[i] = i * 0.25;
  for (auto _ : state) {
    double acc = 0.0;
    double* total = &acc;
    benchmark::DoNotOptimize(b);
    for (int i = 0; i < kBatch; ++i) {
      acc += b[i];
      benchmark::DoNotOptimize(total);
    }
    benchmark::DoNotOptimize(acc);
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_RawDoubleAccumulate);

void BM_ValueAccumulate(benchmark::State& state) {
  RValue b[kBatch];
  for (int i = 0; i < kBatch; ++i) {
    RValue_InitUnset(&b[i]);
    RValue_SetReal(&b[i], i * 0.25);
  }
  for (auto _ : state) {
    RValue acc;
    RValue_InitUnset(&acc);
    RValue_SetReal(&acc, 0.0);
    RValue* total = &acc;
    benchmark::DoNotOptimize(b);
    for (int i = 0; i < kBatch; ++i) {
      RValue_AddAssign(&acc, &b[i]);
      benchmark::DoNotOptimize(total);
    }
    benchmark::DoNotOptimize(acc);
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_ValueAccumulate);

void BM_RawDoubleCompare(benchmark::State& state) {
  double a[kBatch], b[kBatch];
  int r[kBatch];
  for (int i = 0; i < kBatch; ++i) a[i] = i * 0.5, b[i] = (kBatch - i) * 0.5;
  const double epsilon = RValue_CompareEpsilon;
  for (auto _ : state) {
    benchmark::DoNotOptimize(a);
    for (int i = 0; i < kBatch; ++i) {
      const double d = a[i] - b[i];
      r[i] = std::fabs(d) <= epsilon ? 0 : (d < 0 ? -1 : 1);
      benchmark::DoNotOptimize(&r[i]);
    }
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_RawDoubleCompare);

void BM_ValueCompare(benchmark::State& state) {
  RValue a[kBatch], b[kBatch];
  int r[kBatch];
  for (int i = 0; i < kBatch; ++i) {
    RValue_InitUnset(&a[i]);
    RValue_InitUnset(&b[i]);
    RValue_SetReal(&a[i], i * 0.5);
    RValue_SetReal(&b[i], (kBatch - i) * 0.5);
  }
  const double epsilon = RValue_CompareEpsilon;
  for (auto _ : state) {
    benchmark::DoNotOptimize(a);
    for (int i = 0; i < kBatch; ++i) {
      r[i] = RValue_Compare(&a[i], &b[i], epsilon, true);
      benchmark::DoNotOptimize(&r[i]);
    }
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_ValueCompare);

// The reference for string assignment: taking and dropping one plain reference.
void BM_RawRefCount(benchmark::State& state) {
  int count = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(count);
    ++count;
    benchmark::DoNotOptimize(count);
    --count;
  }
}
BENCHMARK(BM_RawRefCount);

void BM_ValueStringAssign(benchmark::State& state) {
  RValue source, target;
  RValue_InitUnset(&source);
  RValue_InitUnset(&target);
  RValue_SetString(&source, "a shared text");
  for (auto _ : state) {
    RValue_Assign(&target, &source);  // takes a reference
    benchmark::DoNotOptimize(target);
    RValue_SetReal(&target, 0.0);  // drops it
  }
  RValue_Free(&source);
}
BENCHMARK(BM_ValueStringAssign);

}  // namespace

int main(int argc, char** argv) { return bench::RunInThreadMode(argc, argv); }

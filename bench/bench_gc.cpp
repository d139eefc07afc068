// Allocating and dropping 1,000,000 small script objects: with the collector (per-step
// collections every 10,000 objects, releasing members on the main thread or on the collector's
// thread) against objects released by their owner the moment they are dropped, and against
// objects never released. Counters: peak registered objects and the peak growth of the process's
// resident memory over the start of the benchmark, sampled at every step (run one benchmark per
// process with --benchmark_filter for the memory figure: freed pages stay resident).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <thread>
#include <vector>

#include "runner/Code/GC.h"
#include "runner/Code/RValue.h"
#include "runner/Platform/GlobalObjectTable.h"
#include "runner/Platform/TBObjectBase.h"

namespace {

constexpr int kObjects = 1000000;
constexpr int kPerStep = 10000;

TBObjectBase* SmallObject(int i) {
  TBObjectBase* o = TBObjectBase_Alloc(0, VALUE_UNDEFINED, false);
  RValue_SetReal(o->GetOrCreateVarDirect(0), i);
  RValue_SetReal(o->GetOrCreateVarDirect(1), -i);
  return o;
}

// Resident bytes of the process.
double ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  double pages = 0;
  double resident = 0;
  statm >> pages >> resident;
  return resident * 4096.0;
}

struct Peak {
  double start = ResidentBytes();
  double bytes = 0;
  int32_t objects = 0;
  void Sample() {
    bytes = std::max(bytes, ResidentBytes() - start);
    objects = std::max(objects, GlobalObjectTable.count);
  }
};

void Report(benchmark::State& state, const Peak& peak) {
  state.counters["peak_resident_growth"] = peak.bytes;
  state.counters["peak_objects"] = static_cast<double>(peak.objects);
  state.SetItemsProcessed(state.iterations() * kObjects);
}

void BM_DropWithCollector(benchmark::State& state) {
  const bool threaded = state.range(0) != 0;
  GC_SetEnabled(true);
  GC_Reset();
  if (threaded) {
    GC_StartThread();
    for (int i = 0; i < 200 && !GC_ThreadStarted(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  GC_RequestMultithread(threaded);
  GC_CollectGeneration(0, 0, false);
  Peak peak;
  for (auto _ : state) {
    for (int i = 0; i < kObjects; ++i) {
      benchmark::DoNotOptimize(SmallObject(i));
      if ((i + 1) % kPerStep == 0) {
        peak.Sample();
        GC_FrameCollect();
      }
    }
    GC_CollectAll();
    GC_WaitForThread();
  }
  Report(state, peak);
  GC_ReleaseAll();
  GC_Reset();
  GC_DrainFreePool();
  GC_SetEnabled(false);
}
BENCHMARK(BM_DropWithCollector)->Arg(0)->Arg(1)->ArgName("thread")->Unit(benchmark::kMillisecond)->Iterations(3);

// The reference: no collector; the owner releases each object the moment it drops it.
void BM_DropReleasedByOwner(benchmark::State& state) {
  Peak peak;
  for (auto _ : state) {
    for (int i = 0; i < kObjects; ++i) {
      TBObjectBase* o = SmallObject(i);
      benchmark::DoNotOptimize(o);
      delete o;
      if ((i + 1) % kPerStep == 0) peak.Sample();
    }
  }
  Report(state, peak);
}
BENCHMARK(BM_DropReleasedByOwner)->Unit(benchmark::kMillisecond)->Iterations(3);

// No collector and nobody releasing: what the dropped objects would hold.
void BM_DropNeverReleased(benchmark::State& state) {
  Peak peak;
  std::vector<TBObjectBase*> dropped;
  dropped.reserve(kObjects);
  for (auto _ : state) {
    for (int i = 0; i < kObjects; ++i) {
      dropped.push_back(SmallObject(i));
      if ((i + 1) % kPerStep == 0) peak.Sample();
    }
    state.PauseTiming();
    for (TBObjectBase* o : dropped) delete o;
    dropped.clear();
    state.ResumeTiming();
  }
  Report(state, peak);
}
BENCHMARK(BM_DropNeverReleased)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

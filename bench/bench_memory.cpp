// Small-block allocation through the memory manager's pools against the C library's
// malloc/free in the same run. Each Pool benchmark has a Malloc twin with the same pattern.
// Run it as started and with --after_thread (see ThreadMode.h).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "bench/ThreadMode.h"
#include "runner/Platform/MemoryManager.h"

namespace {

constexpr int kBatch = 1024;

struct PoolsOn {
  PoolsOn() { MemoryManager_EnablePools(true); }
};

void* PoolAlloc(size_t n) { return MemAlloc(n); }
void PoolFree(void* p) { MemFree(p); }
void* LibcAlloc(size_t n) { return std::malloc(n); }
void LibcFree(void* p) { std::free(p); }

// A batch of allocations of one size, then the batch freed in allocation order.
template <void* (*Alloc)(size_t), void (*Free)(void*)>
void Batch(benchmark::State& state) {
  static PoolsOn on;
  const size_t size = static_cast<size_t>(state.range(0));
  std::vector<void*> held(kBatch);
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) {
      held[i] = Alloc(size);
      benchmark::DoNotOptimize(held[i]);
    }
    for (int i = 0; i < kBatch; ++i) Free(held[i]);
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}

// One allocation freed at once: the free list's push and pop.
template <void* (*Alloc)(size_t), void (*Free)(void*)>
void Pair(benchmark::State& state) {
  static PoolsOn on;
  const size_t size = static_cast<size_t>(state.range(0));
  for (auto _ : state) {
    void* p = Alloc(size);
    benchmark::DoNotOptimize(p);
    Free(p);
  }
  state.SetItemsProcessed(state.iterations());
}

// Mixed sizes 1 to 512 with about 4096 blocks alive, replaced in a scattered order.
template <void* (*Alloc)(size_t), void (*Free)(void*)>
void Mixed(benchmark::State& state) {
  static PoolsOn on;
  constexpr size_t kLive = 4096;
  constexpr size_t kSteps = 1 << 14;
  std::vector<size_t> sizes(kSteps);
  std::vector<size_t> slots(kSteps);
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  for (size_t i = 0; i < kSteps; ++i) {
    // Mostly small, as strings and value cells are.
    const uint32_t r = next();
    sizes[i] = (r % 4 == 0) ? 1 + r % 512 : 1 + r % 64;
    slots[i] = next() % kLive;
  }
  std::vector<void*> live(kLive, nullptr);
  for (size_t i = 0; i < kLive; ++i) live[i] = Alloc(sizes[i]);
  for (auto _ : state) {
    for (size_t i = 0; i < kSteps; ++i) {
      void*& slot = live[slots[i]];
      Free(slot);
      slot = Alloc(sizes[i]);
      benchmark::DoNotOptimize(slot);
    }
  }
  for (void* p : live) Free(p);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kSteps));
}

void SizeArgs(benchmark::internal::Benchmark* b) {
  for (int size : {8, 16, 32, 64, 128, 256, 512, 16384}) b->Arg(size);
}

BENCHMARK(Batch<PoolAlloc, PoolFree>)->Name("Pool_Batch")->Apply(SizeArgs);
BENCHMARK(Batch<LibcAlloc, LibcFree>)->Name("Malloc_Batch")->Apply(SizeArgs);
BENCHMARK(Pair<PoolAlloc, PoolFree>)->Name("Pool_Pair")->Apply(SizeArgs);
BENCHMARK(Pair<LibcAlloc, LibcFree>)->Name("Malloc_Pair")->Apply(SizeArgs);
BENCHMARK(Mixed<PoolAlloc, PoolFree>)->Name("Pool_Mixed");
BENCHMARK(Mixed<LibcAlloc, LibcFree>)->Name("Malloc_Mixed");

}  // namespace

int main(int argc, char** argv) { return bench::RunInThreadMode(argc, argv); }

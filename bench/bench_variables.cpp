// Variable access: instance slot reads and writes through the variable index, and member-hash
// lookups, each beside the plain container it stands for.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "runner/Code/RValue.h"
#include "runner/Code/Variable_Registry.h"
#include "runner/Platform/RobinHoodMap.h"
#include "runner/Platform/TBObjectBase.h"

namespace {

constexpr int kSlots = 64;
// Each member benchmark fills its container with this many entries and counts this many items per
// pass, so hit and miss rates compare directly.
constexpr int kMembers = 48;

void BM_PlainArraySlotReadWrite(benchmark::State& state) {
  std::vector<RValue> slots(kSlots);
  for (RValue& v : slots) RValue_InitUnset(&v);
  double sum = 0;
  for (auto _ : state) {
    for (int i = 0; i < kSlots; ++i) {
      RValue& v = slots[i];
      // Adding sum * 0.0 leaves the value at i while sum is finite, yet ties each write to the
      // reads before it, so the loop cannot be folded to a constant.
      v.val = i + sum * 0.0;
      v.kind = VALUE_REAL;
      sum += v.val;
    }
    benchmark::DoNotOptimize(sum);
  }
  // One item is a write followed by a read of the same slot, here and in the variable version.
  state.SetItemsProcessed(state.iterations() * kSlots);
}
BENCHMARK(BM_PlainArraySlotReadWrite);

void BM_VariableSlotReadWrite(benchmark::State& state) {
  TBObjectBase* object = TBObjectBase_Alloc(kSlots, VALUE_UNSET, true);
  CInstance* self = Variable_ObjectInstance(object);
  RValue value;
  // Both cells need a valid kind before first use, because setting a value also drops whatever the
  // cell held.
  RValue_InitUnset(&value);
  RValue result;
  RValue_InitUnset(&result);
  double sum = 0;
  for (auto _ : state) {
    for (int i = 0; i < kSlots; ++i) {
      RValue_SetReal(&value, i + sum * 0.0);
      // The ids run from 100000 to 100063, as many as the object was allocated slots.
      Variable_SetValue(self, 100000 + i, ARRAY_INDEX_NONE, &value);
      Variable_GetValue(self, 100000 + i, ARRAY_INDEX_NONE, &result);
      sum += result.val;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kSlots);
  delete object;
}
BENCHMARK(BM_VariableSlotReadWrite);

// Ids as the name tables hand them out: small, dense, with gaps.
std::vector<int32_t> MemberIds() {
  std::vector<int32_t> ids;
  // Gives 7, 10, 13 and so on up to 148. The step of 3 matters: the miss benchmarks probe id + 1
  // and need it to be absent.
  for (int i = 0; i < kMembers; ++i) ids.push_back(i * 3 + 7);
  return ids;
}

void BM_UnorderedMapMemberLookup(benchmark::State& state) {
  std::unordered_map<int32_t, RValue*> map;
  std::vector<RValue> cells(kMembers);
  const std::vector<int32_t> ids = MemberIds();
  for (int i = 0; i < kMembers; ++i) map[ids[i]] = &cells[i];
  for (auto _ : state) {
    // The result of find is dereferenced unchecked, which holds because every id was inserted
    // above.
    for (int32_t id : ids) benchmark::DoNotOptimize(map.find(id)->second);
  }
  state.SetItemsProcessed(state.iterations() * kMembers);
}
BENCHMARK(BM_UnorderedMapMemberLookup);

void BM_MemberHashLookup(benchmark::State& state) {
  MemberHash map;
  map.Create(8);
  std::vector<RValue> cells(kMembers);
  const std::vector<int32_t> ids = MemberIds();
  for (int i = 0; i < kMembers; ++i) map.Insert(ids[i], &cells[i]);
  for (auto _ : state) {
    for (int32_t id : ids) benchmark::DoNotOptimize(map.FindSlot(id)->value);
  }
  state.SetItemsProcessed(state.iterations() * kMembers);
  map.Destroy();
}
BENCHMARK(BM_MemberHashLookup);

void BM_UnorderedMapMemberMiss(benchmark::State& state) {
  std::unordered_map<int32_t, RValue*> map;
  std::vector<RValue> cells(kMembers);
  const std::vector<int32_t> ids = MemberIds();
  for (int i = 0; i < kMembers; ++i) map[ids[i]] = &cells[i];
  for (auto _ : state) {
    // Probes 8, 11, up to 149, none of which is a key, so each find takes the full miss path.
    for (int32_t id : ids) benchmark::DoNotOptimize(map.find(id + 1) == map.end());
  }
  state.SetItemsProcessed(state.iterations() * kMembers);
}
BENCHMARK(BM_UnorderedMapMemberMiss);

void BM_MemberHashMiss(benchmark::State& state) {
  MemberHash map;
  map.Create(8);
  std::vector<RValue> cells(kMembers);
  const std::vector<int32_t> ids = MemberIds();
  for (int i = 0; i < kMembers; ++i) map.Insert(ids[i], &cells[i]);
  for (auto _ : state) {
    // FindSlot gives null for an absent id, so these are the same misses as in the unordered_map
    // version.
    for (int32_t id : ids) benchmark::DoNotOptimize(map.FindSlot(id + 1) == nullptr);
  }
  state.SetItemsProcessed(state.iterations() * kMembers);
  map.Destroy();
}
BENCHMARK(BM_MemberHashMiss);

void BM_ObjectMemberGetOrCreate(benchmark::State& state) {
  TBObjectBase* object = TBObjectBase_Alloc(0, VALUE_UNSET, false);
  const std::vector<int32_t> ids = MemberIds();
  // Creates all members before timing starts, so the timed loop measures only the path that finds
  // an existing one.
  for (int32_t id : ids) object->GetOrCreateVar(id);
  for (auto _ : state) {
    for (int32_t id : ids) benchmark::DoNotOptimize(object->GetOrCreateVar(id));
  }
  state.SetItemsProcessed(state.iterations() * kMembers);
  delete object;
}
BENCHMARK(BM_ObjectMemberGetOrCreate);

}  // namespace

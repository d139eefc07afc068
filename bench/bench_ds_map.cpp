// ds_map insert, lookup and iteration of 100,000 string keys, beside std::unordered_map on the same
// keys; and making many maps in a row, as a decoded JSON list of objects does.
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "bench/BenchValues.h"
#include "runner/Code/RValue.h"
#include "runner/Support/CDS_Map.h"
#include "runner/Support/DS_Registry.h"

namespace {

constexpr int kKeys = 100000;

// The same keys in both forms, std::string for the standard map and RValue for ds_map, with equal
// positions holding equal text.
struct Keys {
  std::vector<std::string> text;
  std::vector<RValue> values;
  Keys() {
    text.reserve(kKeys);
    values.resize(kKeys);
    for (int i = 0; i < kKeys; ++i) {
      // The step spreads the digits while keeping keys distinct: key_0, key_7919, key_15838. The
      // largest product, 99999 * 7919 = 791892081, still fits an int.
      text.push_back("key_" + std::to_string(i * 7919));
      RValue_InitUnset(&values[i]);
      RValue_CreateString(&values[i], text.back().c_str());
      values[i].flags = 0;
    }
  }
};

const Keys& TheKeys() {
  // Built on the first call and then shared; callers fetch it before their timing loop, so making
  // the strings is never measured.
  static const Keys keys;
  return keys;
}

void BM_DsMapInsert(benchmark::State& state) {
  const Keys& keys = TheKeys();
  for (auto _ : state) {
    // A fresh map for each iteration makes every insert add a new key instead of meeting one
    // already there. Growth from empty is timed, while the delete falls in the paused stretch.
    auto* map = new CDS_Map;
    for (int i = 0; i < kKeys; ++i) {
      const RValue value = BenchNumber(i);
      map->Insert(&keys.values[i], &value, nullptr);
    }
    benchmark::DoNotOptimize(map->Size());
    state.PauseTiming();
    delete map;
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_DsMapInsert)->Unit(benchmark::kMillisecond);

void BM_UnorderedMapInsert(benchmark::State& state) {
  const Keys& keys = TheKeys();
  for (auto _ : state) {
    auto* map = new std::unordered_map<std::string, double>;
    // Emplace copies the key text into the map, and with no reserve beforehand the rehashing
    // during growth is part of the figure.
    for (int i = 0; i < kKeys; ++i) map->emplace(keys.text[i], i);
    benchmark::DoNotOptimize(map->size());
    state.PauseTiming();
    delete map;
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_UnorderedMapInsert)->Unit(benchmark::kMillisecond);

void BM_DsMapLookup(benchmark::State& state) {
  const Keys& keys = TheKeys();
  CDS_Map map;
  for (int i = 0; i < kKeys; ++i) {
    const RValue value = BenchNumber(i);
    map.Insert(&keys.values[i], &value, nullptr);
  }
  for (auto _ : state) {
    double sum = 0;
    // The result of Find is used without a null check, which holds only because the loop above
    // inserted every key. The sum is 4999950000, which a double holds exactly.
    for (int i = 0; i < kKeys; ++i) sum += map.Find(&keys.values[i])->value.val;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_DsMapLookup)->Unit(benchmark::kMillisecond);

void BM_UnorderedMapLookup(benchmark::State& state) {
  const Keys& keys = TheKeys();
  std::unordered_map<std::string, double> map;
  for (int i = 0; i < kKeys; ++i) map.emplace(keys.text[i], i);
  for (auto _ : state) {
    double sum = 0;
    // Relies on every key being present, as the ds_map loop does; dereferencing end() would be
    // undefined.
    for (int i = 0; i < kKeys; ++i) sum += map.find(keys.text[i])->second;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_UnorderedMapLookup)->Unit(benchmark::kMillisecond);

// A walk as a script makes it with ds_map_find_first / ds_map_find_next: each step passes a copy of
// the previous key, so the step must find that key's entry again before moving on.
void BM_DsMapIterate(benchmark::State& state) {
  const Keys& keys = TheKeys();
  CDS_Map map;
  for (int i = 0; i < kKeys; ++i) {
    const RValue value = BenchNumber(i);
    map.Insert(&keys.values[i], &value, nullptr);
  }
  for (auto _ : state) {
    double sum = 0;
    RValue key;
    RValue_InitUnset(&key);
    // The body runs before the step expression, so key already holds the entry just summed when
    // NextAfter looks it up. A null entry ends the walk, and an empty map would skip the body.
    for (const DsMapEntry* e = map.First(); e != nullptr; e = map.NextAfter(&key)) {
      sum += e->value.val;
      RValue_Assign(&key, &e->key);
    }
    // After the walk key still holds a copy of the last entry's key, released here because the
    // next iteration declares a new one.
    RValue_Free(&key);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_DsMapIterate)->Unit(benchmark::kMillisecond);

void BM_UnorderedMapIterate(benchmark::State& state) {
  const Keys& keys = TheKeys();
  std::unordered_map<std::string, double> map;
  for (int i = 0; i < kKeys; ++i) map.emplace(keys.text[i], i);
  for (auto _ : state) {
    double sum = 0;
    // The iterator moves straight to the next element with no lookup by key, so the gap to the
    // ds_map walk includes the cost of finding each key again.
    for (const auto& [text, value] : map) sum += value;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_UnorderedMapIterate)->Unit(benchmark::kMillisecond);

// 50,000 maps made one after another; each takes the lowest free index.
void BM_DsMapMakeMany(benchmark::State& state) {
  constexpr int kMaps = 50000;
  for (auto _ : state) {
    for (int i = 0; i < kMaps; ++i) benchmark::DoNotOptimize(DsMap_Create());
    state.PauseTiming();
    // Empties the registry outside the timed part, so each iteration starts with no maps;
    // otherwise 50,000 more would pile up every time and the search for a free index would start
    // from a fuller registry.
    DS_DestroyAll();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kMaps);
}
BENCHMARK(BM_DsMapMakeMany)->Unit(benchmark::kMillisecond);

}  // namespace

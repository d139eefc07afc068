// ds_grid region searches: over a 64 x 64 grid of numbers, and over a grid without rows that its
// text makes 2^31 - 1 columns wide (a saved level-state grid can say so), which holds no cell to visit.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/BenchValues.h"
#include "runner/Code/RValue.h"
#include "runner/Support/CDS_Grid.h"

namespace {

void BM_DsGridValueExists64x64(benchmark::State& state) {
  CDS_Grid grid;
  grid.SetSize(64, 64);
  for (int32_t i = 0; i < 64 * 64; ++i) grid.cells[i] = BenchNumber(i);
  const RValue absent = BenchNumber(-1);
  for (auto _ : state) {
    int32_t x = -1, y = -1;
    benchmark::DoNotOptimize(grid.FindInRegion(0, 0, 63, 63, &absent, &x, &y));
  }
  state.SetItemsProcessed(state.iterations() * 64 * 64);
  grid.FreeCells();
}
BENCHMARK(BM_DsGridValueExists64x64);

void BM_DsGridRegionOfARowlessWideGrid(benchmark::State& state) {
  CDS_Grid grid;
  // Version 602, width 2^31 - 1, height 0.
  if (!grid.ReadFromString("5A020000FFFFFF7F00000000", false) || grid.width != INT32_MAX) {
    state.SkipWithError("the rowless grid text was not read");
    return;
  }
  const RValue zero = BenchNumber(0);
  for (auto _ : state) {
    int32_t x = -1, y = -1;
    benchmark::DoNotOptimize(grid.FindInRegion(0, 0, INT32_MAX, 0, &zero, &x, &y));
    grid.Region(GRID_OP_ADD, 0, 0, INT32_MAX, 0, &zero);
    RValue sum = BenchNumber(0);
    grid.RegionStat(GRID_STAT_MEAN, 0, 0, INT32_MAX, 0, &sum, "ds_grid_get_mean");
    benchmark::DoNotOptimize(sum.val);
  }
}
BENCHMARK(BM_DsGridRegionOfARowlessWideGrid);

}  // namespace

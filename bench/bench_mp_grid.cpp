// mp_grid_path across a 200 × 200 grid with 30% walls, against a plain A* over a std::vector grid
// written here as the reference, in the same run. Both search with diagonals (a corner may be cut
// only past two free cells) from one corner to the other.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <queue>
#include <random>
#include <vector>

#include "runner/Motion/MotionGrid.h"
#include "runner/Path/PathClass.h"

namespace {

constexpr int kSide = 200;
constexpr int kCell = 16;

// A* with unit step costs and the Chebyshev distance as the estimate; returns the number of moves
// or -1.
int PlainAStar(const std::vector<uint8_t>& blocked, int start, int goal, std::vector<int>* cameFrom,
               std::vector<int>* cost) {
  cameFrom->assign(blocked.size(), -1);
  cost->assign(blocked.size(), INT32_MAX);
  auto estimate = [goal](int at) {
    const int dx = std::abs(at % kSide - goal % kSide), dy = std::abs(at / kSide - goal / kSide);
    return dx > dy ? dx : dy;
  };
  using Entry = std::pair<int, int>;  // (cost + estimate, cell)
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
  (*cost)[static_cast<size_t>(start)] = 0;
  open.push({estimate(start), start});
  static constexpr int kMoves[8][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, 1}, {-1, -1}, {1, 1}, {1, -1}};
  auto freeAt = [&blocked](int c, int r) {
    return c >= 0 && r >= 0 && c < kSide && r < kSide && blocked[static_cast<size_t>(r * kSide + c)] == 0;
  };
  while (!open.empty()) {
    const auto [f, at] = open.top();
    open.pop();
    const int g = (*cost)[static_cast<size_t>(at)];
    if (f != g + estimate(at)) continue;  // a stale entry
    if (at == goal) return g;
    const int c = at % kSide, r = at / kSide;
    for (const auto& m : kMoves) {
      const int nc = c + m[0], nr = r + m[1];
      if (!freeAt(nc, nr)) continue;
      if (m[0] != 0 && m[1] != 0 && (!freeAt(c + m[0], r) || !freeAt(c, r + m[1]))) continue;
      const int next = nr * kSide + nc;
      if (g + 1 < (*cost)[static_cast<size_t>(next)]) {
        (*cost)[static_cast<size_t>(next)] = g + 1;
        (*cameFrom)[static_cast<size_t>(next)] = at;
        open.push({g + 1 + estimate(next), next});
      }
    }
  }
  return -1;
}

// Walls at 30%, the same for both searches: the first seed from a fixed one whose corners are
// connected.
std::vector<uint8_t> Walls() {
  std::vector<uint8_t> blocked(kSide * kSide);
  std::vector<int> cameFrom, cost;
  for (uint32_t seed = 20261217;; ++seed) {
    std::mt19937 random(seed);
    for (uint8_t& b : blocked) b = random() % 100 < 30 ? 1 : 0;
    blocked[0] = 0;
    blocked[kSide * kSide - 1] = 0;
    if (PlainAStar(blocked, 0, kSide * kSide - 1, &cameFrom, &cost) >= 0) return blocked;
  }
}

void BM_PlainAStar(benchmark::State& state) {
  const std::vector<uint8_t> blocked = Walls();
  std::vector<int> cameFrom, cost;
  std::vector<int> route;
  for (auto _ : state) {
    const int moves = PlainAStar(blocked, 0, kSide * kSide - 1, &cameFrom, &cost);
    route.clear();
    for (int at = kSide * kSide - 1; moves >= 0 && at != -1; at = cameFrom[static_cast<size_t>(at)]) route.push_back(at);
    benchmark::DoNotOptimize(route.data());
    if (moves < 0) state.SkipWithError("no route");
  }
}
BENCHMARK(BM_PlainAStar)->Unit(benchmark::kMicrosecond);

void BM_MpGridPath(benchmark::State& state) {
  const std::vector<uint8_t> blocked = Walls();
  const int32_t grid = MPGrid_Create(0, 0, kSide, kSide, kCell, kCell);
  for (int r = 0; r < kSide; ++r)
    for (int c = 0; c < kSide; ++c)
      if (blocked[static_cast<size_t>(r * kSide + c)] != 0) MPGrid_AddCell(grid, c, r);
  CPathClass path;
  const int32_t far = kSide * kCell - kCell / 2;
  for (auto _ : state) {
    const bool found = MPGrid_FindPath(grid, &path, kCell / 2, kCell / 2, far, far, true);
    benchmark::DoNotOptimize(found);
    if (!found) state.SkipWithError("no route");
  }
  MPGrid_DestroyAll();
}
BENCHMARK(BM_MpGridPath)->Unit(benchmark::kMicrosecond);

}  // namespace

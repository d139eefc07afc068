// place_meeting and collision_line against N static instances, through the collision tree and by
// brute force in the same run. Arguments: instance count, 1 for the tree / 0 for brute force.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "runner/Option/Options.h"
#include "runner/Room/CRoom.h"
#include "runner/Room/CollisionBBox.h"
#include "runner/Room/CollisionQuery.h"
#include "runner/Room/CollisionTree.h"
#include "runner/Sprite/SpriteMask.h"

namespace {

constexpr int32_t kWall = 0;
constexpr int32_t kPlayer = 1;
constexpr int kPositions = 4096;

SpriteCollisionData g_Block;

SpriteCollisionData* Lookup(int32_t index) { return index == 0 ? &g_Block : nullptr; }

// Walls of 16 × 16 on a 32-pixel grid, filling a square room; one player; query points spread over
// the room.
struct World {
  CRoomClass* room = nullptr;
  std::vector<CInstance*> instances;
  CInstance* player = nullptr;
  std::vector<float> px, py;

  World(int count, bool tree) {
    g_Options.bits &= ~uint32_t{kOption_CollisionTree | kOption_CollisionOption};
    if (tree) g_Options.bits |= kOption_CollisionTree;
    g_Block.width = g_Block.height = 16;
    g_Block.bbox = {0, 0, 15, 15};
    g_Block.frameCount = 1;
    Sprite_SetCollisionLookup(&Lookup);
    room = new CRoomClass();
    Room_SetCurrent(0, room);
    Object_FreeAll();
    Object_Insert(new CObjectClass(kWall));
    Object_Insert(new CObjectClass(kPlayer));
    Object_SetCount(2);
    Object_FindByIndex(kWall)->sprite = 0;
    Object_FindByIndex(kPlayer)->sprite = 0;
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    int32_t id = 100001;
    for (int i = 0; i < count; ++i) {
      auto* wall = new CInstance(static_cast<float>((i % side) * 32), static_cast<float>((i / side) * 32), id++, kWall, true);
      room->active.InsertByDepth(wall);
      CollisionTree_Insert(wall);
      instances.push_back(wall);
    }
    player = new CInstance(-100, -100, id++, kPlayer, true);
    room->active.InsertByDepth(player);
    instances.push_back(player);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> where(0.0f, static_cast<float>(side * 32));
    for (int i = 0; i < kPositions; ++i) {
      // Points in the gaps between walls make every brute-force walk a full one.
      px.push_back(std::floor(where(rng) / 32.0f) * 32.0f + 17.0f);
      py.push_back(std::floor(where(rng) / 32.0f) * 32.0f + 17.0f);
    }
    // The first query about the walls fills the tree; keep it out of the timing.
    Instance_PlaceMeeting(player, kWall, -100, -100);
  }
  ~World() {
    for (CInstance* instance : instances) {
      room->active.Unlink(instance);
      delete instance;
    }
    Room_SetCurrent(-1, nullptr);
    delete room;
    CollisionTree_Delete();
    Object_FreeAll();
    Sprite_SetCollisionLookup(nullptr);
  }
  World(const World&) = delete;
  World& operator=(const World&) = delete;
};

void BM_PlaceMeeting(benchmark::State& state) {
  World world(static_cast<int>(state.range(0)), state.range(1) != 0);
  int i = 0;
  int64_t hits = 0;
  for (auto _ : state) {
    const int k = i++ & (kPositions - 1);
    hits += Instance_PlaceMeeting(world.player, kWall, world.px[k], world.py[k]) ? 1 : 0;
  }
  benchmark::DoNotOptimize(hits);
  state.SetLabel(state.range(1) != 0 ? "tree" : "brute");
}

void BM_CollisionLine(benchmark::State& state) {
  World world(static_cast<int>(state.range(0)), state.range(1) != 0);
  int i = 0;
  int64_t hits = 0;
  for (auto _ : state) {
    const int k = i++ & (kPositions - 1);
    const float x = world.px[k];
    const float y = world.py[k];
    hits += Collision_QueryLine(nullptr, x, y, x + 12.0f, y + 9.0f, kWall, false, false, nullptr) != nullptr ? 1 : 0;
  }
  benchmark::DoNotOptimize(hits);
  state.SetLabel(state.range(1) != 0 ? "tree" : "brute");
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int64_t n : {1000, 10000, 100000}) {
    for (int64_t tree : {0, 1}) b->Args({n, tree});
  }
}

}  // namespace

BENCHMARK(BM_PlaceMeeting)->Apply(Sizes);
BENCHMARK(BM_CollisionLine)->Apply(Sizes);

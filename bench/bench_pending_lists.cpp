// The pending lists of a step with many instances on them: every instance deactivated and then
// activated again (as instance_deactivate_all and instance_activate_all do), and every instance
// setting its depth, each followed by the list update; and the walks over an object's instances
// while every one of them waits on the activation list; and the removal of every instance destroyed
// in one step; and the end of a room and the removal of the dead while every instance waits on
// the depth list, and every instance changing object in one step. Argument: instance count.
#include <benchmark/benchmark.h>

#include <vector>

#include "runner/Code/CodeSeams.h"
#include "runner/Code/WithIterator.h"
#include "runner/Function/Function_Instance.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "runner/Room/CRoom.h"
#include "runner/Room/RoomInstances.h"
#include "runner/Run/Run_Instance.h"
#include "runner/Runner/Subsystems.h"
#include "runner/Support/GameFile.h"

namespace {

struct World {
  CRoomClass* room = nullptr;
  std::vector<CInstance*> instances;

  explicit World(int count) {
    room = new CRoomClass();
    Room_SetCurrent(0, room);
    Object_FreeAll();
    Object_Insert(new CObjectClass(0));
    Object_SetCount(1);
    for (int i = 0; i < count; ++i) {
      auto* instance = new CInstance(static_cast<float>(i), 0, 100001 + i, 0, true);
      room->active.InsertByDepth(instance);
      instances.push_back(instance);
    }
  }
  ~World() {
    for (CInstance* instance : instances) {
      room->UnlinkInstance(instance);
      delete instance;
    }
    Instance_ResetGlobals();
    RunInstance_Reset();
    Room_SetCurrent(-1, nullptr);
    delete room;
    Object_FreeAll();
  }
  World(const World&) = delete;
  World& operator=(const World&) = delete;
};

void BM_DeactivateAndActivateAll(benchmark::State& state) {
  World world(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    for (CInstance* instance : world.instances) Instance_SetActive(instance, false);
    Instance_UpdateActiveLists(world.room);
    for (CInstance* instance : world.instances) Instance_SetActive(instance, true);
    Instance_UpdateActiveLists(world.room);
  }
  benchmark::DoNotOptimize(world.room->active.count);
  state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
}

// As the depth variable's setter does it: a new depth queues the instance once, `change` apart
// from the last step's for every instance.
void EveryInstanceChangesDepth(benchmark::State& state, float change) {
  World world(static_cast<int>(state.range(0)));
  float depth = 0;
  for (auto _ : state) {
    depth += change;
    for (CInstance* instance : world.instances) {
      instance->depth = depth;
      InstanceDepthChangeList.AppendOnce(instance);
    }
    Instance_UpdateActiveLists(world.room);
  }
  benchmark::DoNotOptimize(world.room->active.count);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Each step goes deeper, so the re-sort puts every instance at the back and the queueing is what
// is timed.
void BM_EveryInstanceSetsDepth(benchmark::State& state) { EveryInstanceChangesDepth(state, 1.0f); }

// Each step goes shallower, so every instance moves from the back to the front.
void BM_EveryInstanceMovesToFront(benchmark::State& state) { EveryInstanceChangesDepth(state, -1.0f); }

// instance_number over an object whose instances were all deactivated and activated again this
// step: each sits in the object's list and on the activation list, and is counted once.
void BM_CountWhileActivationPending(benchmark::State& state) {
  World world(static_cast<int>(state.range(0)));
  for (CInstance* instance : world.instances) Instance_SetActive(instance, false);
  for (CInstance* instance : world.instances) Instance_SetActive(instance, true);
  int32_t counted = 0;
  for (auto _ : state) counted = Instance_Count(0);
  if (counted != state.range(0)) state.SkipWithError("wrong count");
  Instance_UpdateActiveLists(world.room);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The same for a with-block over the object: its instance list is collected at entry.
void BM_WithWhileActivationPending(benchmark::State& state) {
  World world(static_cast<int>(state.range(0)));
  Runner_InstallWorldIntoCode();
  for (CInstance* instance : world.instances) Instance_SetActive(instance, false);
  for (CInstance* instance : world.instances) Instance_SetActive(instance, true);
  int32_t visits = 0;
  for (auto _ : state) {
    WithIterator it{};
    CInstance* self = nullptr;
    CInstance* other = nullptr;
    visits = WithIterator_New(&it, &self, &other, 0);
    WithIterator_Delete(&it, &self, &other);
  }
  if (visits != state.range(0)) state.SkipWithError("wrong visit count");
  Instance_UpdateActiveLists(world.room);
  Code_ResetSeams();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Every instance of a child object destroyed in one step, then the removal of the dead before
// drawing: each leaves its object's own list and the own-and-descendant lists of its object and
// the parent. Reversed, the room's depth order is the reverse of the order they were made in.
void RemoveAllDead(benchmark::State& state, bool reversed) {
  World world(0);
  auto* child = new CObjectClass(1);
  child->parentIndex = 0;
  child->parent = Object_FindByIndex(0);
  child->parent->children.Insert(1, child);
  Object_Insert(child);
  const auto count = static_cast<int32_t>(state.range(0));
  std::vector<CInstance*> made(static_cast<size_t>(count));
  for (auto _ : state) {
    state.PauseTiming();
    for (int32_t i = 0; i < count; ++i) made[static_cast<size_t>(i)] = world.room->CreateInstance(0, 0, 1);
    if (reversed) {
      for (int32_t i = 0; i < count; ++i) made[static_cast<size_t>(i)]->depth = static_cast<float>(-i);
      world.room->active.ReinsertByDepth(made.data(), count);
    }
    for (CInstance* instance : made) instance->instanceFlags |= INSTANCE_DEAD;
    PendingRemovalCount = count;
    state.ResumeTiming();
    world.room->RemoveDeadInstances();
  }
  if (world.room->active.count != 0 || child->allInstances.count != 0) state.SkipWithError("dead instances left");
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_RemoveDeadInCreationOrder(benchmark::State& state) { RemoveAllDead(state, false); }
void BM_RemoveDeadInReverseOrder(benchmark::State& state) { RemoveAllDead(state, true); }


// Every instance of the room set its depth this step (depth = -y) before it goes: when the dead are
// removed, or when the room ends and all of them are deleted.
void LeaveWithDepthPending(benchmark::State& state, bool roomEnd) {
  World world(0);
  const auto count = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    for (int32_t i = 0; i < count; ++i) {
      CInstance* instance = world.room->CreateInstance(0, static_cast<float>(i), 0);
      instance->depth = -instance->y;
      InstanceDepthChangeList.AppendOnce(instance);
      instance->instanceFlags |= INSTANCE_DEAD;
    }
    PendingRemovalCount = count;
    state.ResumeTiming();
    if (roomEnd) {
      world.room->DeleteActiveInstances();
    } else {
      world.room->RemoveDeadInstances();
    }
  }
  if (world.room->active.count != 0 || InstanceDepthChangeList.count != 0) state.SkipWithError("instances left");
  PendingRemovalCount = 0;
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_RoomEndWithDepthPending(benchmark::State& state) { LeaveWithDepthPending(state, true); }
void BM_RemoveDeadWithDepthPending(benchmark::State& state) { LeaveWithDepthPending(state, false); }

// Every instance changes object in one step (as instance_change does), in the order they were made,
// which is the room's depth order: each re-registration re-sorts the instance in place.
void BM_EveryInstanceChangesObject(benchmark::State& state) {
  // Where the new object's depth is not taken over.
  g_GameFile.secondGeneration = true;
  World world(static_cast<int>(state.range(0)));
  Object_Insert(new CObjectClass(1));
  Object_SetCount(2);
  for (size_t i = 0; i < world.instances.size(); ++i) world.instances[i]->depth = static_cast<float>(i);
  world.room->active.ReinsertByDepth(world.instances.data(), static_cast<int32_t>(world.instances.size()));
  int32_t target = 0;
  for (auto _ : state) {
    target = 1 - target;
    for (CInstance* instance : world.instances) instance->SetObjectDeferred(target);
    Instance_UpdateActiveLists(world.room);
  }
  if (world.room->active.first != world.instances.front()) state.SkipWithError("order changed");
  g_GameFile.secondGeneration = false;
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_DeactivateAndActivateAll)->Arg(1000)->Arg(4000)->Arg(16000);
BENCHMARK(BM_EveryInstanceSetsDepth)->Arg(1000)->Arg(4000)->Arg(16000);
BENCHMARK(BM_EveryInstanceMovesToFront)->Arg(1000)->Arg(4000)->Arg(16000);
BENCHMARK(BM_CountWhileActivationPending)->Arg(1000)->Arg(4000)->Arg(16000);
BENCHMARK(BM_WithWhileActivationPending)->Arg(1000)->Arg(4000)->Arg(16000);
BENCHMARK(BM_RemoveDeadInCreationOrder)->Arg(1000)->Arg(4000)->Arg(16000);
BENCHMARK(BM_RemoveDeadInReverseOrder)->Arg(1000)->Arg(4000)->Arg(16000);
BENCHMARK(BM_RoomEndWithDepthPending)->Arg(1000)->Arg(4000)->Arg(16000);
BENCHMARK(BM_RemoveDeadWithDepthPending)->Arg(1000)->Arg(4000)->Arg(16000);
BENCHMARK(BM_EveryInstanceChangesObject)->Arg(1000)->Arg(4000)->Arg(16000);

// Step dispatch through the per-event object lists to 10,000 instances of 20 objects (half of
// them inheriting their Step event), beside a plain indirect-call loop over the same instances.
// Compare the two within one run; on a shared machine --benchmark_repetitions with
// --benchmark_enable_random_interleaving keeps load changes from favouring either.
#include <benchmark/benchmark.h>

#include <vector>

#include "runner/Code/CCode.h"
#include "runner/Code/CompiledCode.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "runner/Object/ObjectEvent.h"
#include "runner/Object/PerformEvent.h"

namespace {

constexpr int kObjects = 20;
constexpr int kInstances = 10000;

void StepEvent(CInstance* self, CInstance*) { self->x += 1.0f; }

struct World {
  CompiledCodeLink link{};
  std::vector<CInstance*> instances;

  World() {
    CompiledCode_Register("bench_step", &StepEvent);
    CompiledCode_Install(&link);
    const char* names[] = {"bench_step"};
    CompiledCode_BindTable(names, 1);
    // Objects 0..9 own a Step event; 10..19 are their children and inherit it.
    for (int i = 0; i < kObjects; ++i) {
      auto* object = new CObjectClass(i);
      if (i < kObjects / 2) {
        auto* event = new CObjectEvent();
        event->code = new CCode(0, 0);
        object->AddOwnEvent(EVENT_STEP, 0, event);
      } else {
        object->parentIndex = i - kObjects / 2;
      }
      Object_Insert(object);
    }
    Object_LinkParents();
    Object_BuildEventLists();
    for (int n = 0; n < kInstances; ++n) {
      instances.push_back(new CInstance(0, 0, Instance_NewId(), n % kObjects, true));
    }
  }
  ~World() {
    for (CInstance* i : instances) delete i;
    Object_FreeAll();
    CompiledCode_Free();
  }
  // The instances in the order the step phase visits them.
  std::vector<CInstance*> PhaseOrder() const {
    std::vector<CInstance*> order;
    const ObjectEventList* list = ObjectEventLists_Get(EVENT_STEP, 0);
    for (int k = 0; k < list->count; ++k) {
      for (ObjectInstanceNode* node = Object_FindByIndex(list->objects[k])->ownInstances.first; node != nullptr;
           node = node->next) {
        order.push_back(node->instance);
      }
    }
    return order;
  }
};

World& TheWorld() {
  static World world;
  return world;
}

void BM_DirectIndirectCallLoop(benchmark::State& state) {
  const std::vector<CInstance*> order = TheWorld().PhaseOrder();
  CompiledEventFunction volatile function = &StepEvent;
  for (auto _ : state) {
    for (CInstance* instance : order) function(instance, instance);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(order.size()));
}
BENCHMARK(BM_DirectIndirectCallLoop);

void BM_StepDispatch(benchmark::State& state) {
  TheWorld();
  for (auto _ : state) {
    PerformEventForEventList(EVENT_STEP, 0);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kInstances);
}
BENCHMARK(BM_StepDispatch);

}  // namespace

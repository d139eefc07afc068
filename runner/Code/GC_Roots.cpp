// Roots the world's lists do not give: instances the world owns outside the current room,
// objects being written into, and values the running code holds.
#include <vector>

#include "runner/Code/GC.h"
#include "runner/Code/GC_Internal.h"
#include "runner/Code/RValue.h"
#include "runner/Javascript/Javascript.h"

namespace {

ObjectSet g_WorldOwned;

struct RootRange {
  const RValue* values;
  int32_t count;
};
std::vector<RootRange> g_RootValues;

}  // namespace

void GC_SetWorldOwned(TBObjectBase* object, bool owned) {
  if (object == nullptr) return;
  if (g_WorldOwned.entries == nullptr) g_WorldOwned.Create(64);
  if (owned) {
    g_WorldOwned.Insert(object);
  } else {
    g_WorldOwned.Remove(object);
  }
}

bool GC_IsWorldOwned(const TBObjectBase* object) {
  return object != nullptr && g_WorldOwned.entries != nullptr && g_WorldOwned.Contains(object);
}

void GC_PushRootValues(const RValue* values, int32_t count) {
  g_RootValues.push_back(RootRange{values, count < 0 ? 0 : count});
}

void GC_PopRootValues() {
  if (!g_RootValues.empty()) g_RootValues.pop_back();
}

void GC_VisitExtraRootObjects(void (*visit)(TBObjectBase*, void*), void* context) {
  if (g_WorldOwned.entries != nullptr) {
    for (int32_t i = 0; i < g_WorldOwned.capacity; ++i) {
      if (g_WorldOwned.entries[i].hash != 0) visit(g_WorldOwned.entries[i].object, context);
    }
  }
  GC_VisitWriteTargets(visit, context);
  // The object model's prototypes, the thrown value and the objects of running for-in loops.
  JS_VisitRoots(visit, context);
}

void GC_MarkRootValues(uint32_t* bitmap, int32_t bitCount) {
  for (const RootRange& range : g_RootValues) {
    for (int32_t i = 0; i < range.count; ++i) GC_MarkValueDeep(&range.values[i], bitmap, bitCount, true);
  }
}

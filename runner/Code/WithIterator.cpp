#include "runner/Code/WithIterator.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <vector>

#include "runner/Code/CodeSeams.h"
#include "runner/Platform/MemoryManager.h"

namespace {

constexpr uint32_t kInstanceDead = 0x1;
constexpr uint32_t kInstanceDeactivated = 0x2;
constexpr int32_t kInstanceIdBase = 100000;

bool Alive(CInstance* instance) {
  if (instance == nullptr) return false;
  const uint32_t flags = Code_Seams().instanceFlags(instance);
  return (flags & (kInstanceDead | kInstanceDeactivated)) == 0;
}

CInstance** NewList(size_t count) {
  return static_cast<CInstance**>(MemAllocClear(count * sizeof(CInstance*)));
}

// A one-entry list: the block runs once for the self it was given.
void SingleRun(WithIterator* it) {
  it->instances = NewList(1);
  it->cursor = it->instances != nullptr ? it->instances + 1 : nullptr;
}

// Collected instances in visit order, growing as needed.
struct Collector {
  CInstance** items = nullptr;
  size_t count = 0;
  size_t capacity = 0;
  int32_t object = -1;  // when set, only instances of this object index are taken

  void Add(CInstance* instance) {
    if (!Alive(instance)) return;
    if (object >= 0 && Code_Seams().instanceObjectIndex(instance) != object) return;
    if (count == capacity) {
      size_t grown = capacity < 16 ? 16 : capacity * 2;
      auto* bigger = static_cast<CInstance**>(MemRealloc(items, grown * sizeof(CInstance*)));
      if (bigger == nullptr) return;
      items = bigger;
      capacity = grown;
    }
    items[count++] = instance;
  }
  static void Visit(CInstance* instance, void* context) { static_cast<Collector*>(context)->Add(instance); }
  // Drops each entry from `from` on that an earlier entry holds already, keeping the order. One
  // sort of those entries and one pass over the earlier ones: a scan of all collected for each
  // costs the object's instance count per pending entry.
  void DropRepeatsFrom(size_t from) {
    if (count <= from) return;
    const std::less<const CInstance*> before;
    std::vector<size_t> order(count - from);
    for (size_t k = 0; k < order.size(); ++k) order[k] = from + k;
    // By instance, then by place: the first of each run is the earliest entry of its instance.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
      return items[a] != items[b] ? before(items[a], items[b]) : a < b;
    });
    std::vector<bool> drop(count, false);
    for (size_t k = 1; k < order.size(); ++k) {
      if (items[order[k]] == items[order[k - 1]]) drop[order[k]] = true;
    }
    auto byInstance = [&](size_t a, const CInstance* b) { return before(items[a], b); };
    for (size_t i = 0; i < from; ++i) {
      auto at = std::lower_bound(order.begin(), order.end(), items[i], byInstance);
      if (at != order.end() && items[*at] == items[i]) drop[*at] = true;
    }
    size_t kept = from;
    for (size_t k = from; k < count; ++k) {
      if (!drop[k]) items[kept++] = items[k];
    }
    count = kept;
  }
  void Free() {
    if (items != nullptr) MemFree(items);
    items = nullptr;
  }
};

// Entry 0 is the end mark; self starts at the last collected instance and the walk goes backward.
int32_t StartOver(WithIterator* it, CInstance** self, CInstance** other, const Collector& c) {
  if (c.count == 0) return 0;
  it->instances = NewList(c.count);
  if (it->instances == nullptr) return 0;
  for (size_t i = 0; i + 1 < c.count; ++i) it->instances[i + 1] = c.items[i];
  it->cursor = it->instances + c.count;
  *self = c.items[c.count - 1];
  *other = it->savedSelf;
  return static_cast<int32_t>(c.count);
}

}  // namespace

int32_t WithIterator_New(WithIterator* it, CInstance** self, CInstance** other, int32_t target) {
  it->savedSelf = *self;
  it->savedOther = *other;
  it->instances = nullptr;
  it->cursor = nullptr;
  if (target == -1 || target == -6) {
    SingleRun(it);
    *other = it->savedSelf;
    return 1;
  }
  if (target == -2) {
    SingleRun(it);
    *self = it->savedOther;
    *other = it->savedSelf;
    return 1;
  }
  if (target == -4 || target == -5 || target == -7) return -1;
  if (target == -3) {
    Collector c;
    Code_Seams().visitRoomActive(&Collector::Visit, &c);
    const int32_t n = StartOver(it, self, other, c);
    c.Free();
    return n;
  }
  if (target < 0) return 0;
  if (target >= kInstanceIdBase) {
    CInstance* instance = Code_Seams().findInstanceById(target);
    if (!Alive(instance)) return 0;
    SingleRun(it);
    *self = instance;
    *other = it->savedSelf;
    return 1;
  }
  const CodeSeams& seams = Code_Seams();
  Collector c;
  seams.visitObjectInstances(target, &Collector::Visit, &c);
  const size_t listed = c.count;
  c.object = target;
  seams.visitReRegistrations(&Collector::Visit, &c);
  seams.visitActivationChanges(&Collector::Visit, &c);
  c.DropRepeatsFrom(listed);
  const int32_t n = StartOver(it, self, other, c);
  c.Free();
  return n;
}

bool WithIterator_Next(WithIterator* it, CInstance** self) {
  if (it->instances == nullptr || it->cursor == nullptr || it->cursor <= it->instances) return false;
  --it->cursor;
  CInstance* instance = *it->cursor;
  if (instance == nullptr) return false;
  *self = instance;
  return true;
}

void WithIterator_Delete(WithIterator* it, CInstance** self, CInstance** other) {
  if (it->instances != nullptr) MemFree(it->instances);
  it->instances = nullptr;
  it->cursor = nullptr;
  *self = it->savedSelf;
  *other = it->savedOther;
}

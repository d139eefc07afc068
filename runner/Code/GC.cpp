#include "runner/Code/GC.h"

#include <cstring>
#include <unordered_set>
#include <vector>

#include "runner/Code/Console.h"
#include "runner/Code/CountedArray.h"
#include "runner/Code/GC_Internal.h"
#include "runner/Code/RValue.h"
#include "runner/Code/Variable_Global.h"
#include "runner/Javascript/Javascript.h"
#include "runner/Platform/GlobalObjectTable.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Platform/RobinHoodMap.h"
#include "runner/Platform/TBObjectBase.h"
#include "runner/Support/DS_Registry.h"
#include "runner/Support/Timing.h"

bool GC_Enabled = false;

namespace {

GCGeneration g_Generations[kGCGenerationCount];
bool g_RecordsReady = false;
int32_t g_Target = 0;
int32_t g_Frame = 0;
uint32_t* g_Bitmap = nullptr;
int32_t g_BitmapWords = 0;
TBObjectBase** g_WriteTargets = nullptr;
int32_t g_WriteTargetCount = 0;
int32_t g_WriteTargetCapacity = 0;
bool g_DisposeOn = true;
bool g_Released = false;
bool g_MultithreadCurrent = true;
bool g_MultithreadRequested = true;
GC_RootSource g_RootSource = nullptr;
// Arrays held by the ds containers: their objects are marked after the root list.
std::vector<RValue*> g_DsArrays;

void EnsureRecords() {
  if (g_RecordsReady) return;
  for (int32_t g = 0; g < kGCGenerationCount; ++g) {
    GCGeneration& r = g_Generations[g];
    r = GCGeneration{};
    r.generation = g;
    r.remembered = new ObjectSet;
    r.remembered->Create(kGCRememberedStartCapacity);
  }
  g_RecordsReady = true;
}

void SizeBitmap() {
  const int32_t words = (GlobalObjectTable.capacity + 31) / 32;
  if (words != g_BitmapWords) {
    g_Bitmap = static_cast<uint32_t*>(
        MemoryManager_Realloc(g_Bitmap, static_cast<size_t>(words > 0 ? words : 1) * sizeof(uint32_t), __FILE__, __LINE__));
    g_BitmapWords = words;
  }
  if (g_Bitmap != nullptr) std::memset(g_Bitmap, 0, static_cast<size_t>(g_BitmapWords) * sizeof(uint32_t));
}

bool BitSet(const uint32_t* bitmap, int32_t index) { return (bitmap[index >> 5] >> (index & 31)) & 1u; }

void CallDispose(TBObjectBase* object, RValue* method) {
  RValue result;
  RValue_InitUnset(&result);
  JS_CallMethod(object, method, &result);
  RValue_Free(&result);
}

// ---- roots ----

struct RootGather {
  GCGeneration* record;
};

void GatherObject(TBObjectBase* object, void* context) {
  if (object != nullptr) GC_GenerationListAdd(static_cast<RootGather*>(context)->record, object, true);
}

void GatherDsValue(RValue* value, void* context) {
  if (RValue_Kind(value) == VALUE_ARRAY) {
    g_DsArrays.push_back(value);
    return;
  }
  GC_CollectValueObject(value, &static_cast<RootGather*>(context)->record->roots);
}

struct MarkContext {
  uint32_t* bitmap;
  int32_t bitCount;
};

void MarkObjectRoot(TBObjectBase* object, void* context) {
  auto* m = static_cast<MarkContext*>(context);
  g_GCMark.force = false;
  GC_MarkObject(object, m->bitmap, m->bitCount);
}

void MarkDsValue(RValue* value, void* context) {
  auto* m = static_cast<MarkContext*>(context);
  GC_MarkValue(value, m->bitmap, m->bitCount);
}

// Marks everything the final collection keeps; the bitmap (of bitCount bits) may be null.
void MarkFromEveryRoot(uint32_t* bitmap, int32_t bitCount) {
  GCMarkState& m = g_GCMark;
  GC_MarkBeginPass();
  m.generationLimit = 4;
  m.force = false;
  m.marked = 0;
  MarkContext context{bitmap, bitCount};
  MarkObjectRoot(Variable_Global_Instance(), &context);
  GC_VisitWorldRoots(MarkObjectRoot, &context);
  DS_VisitObjectValues(MarkDsValue, &context);
  GC_VisitExtraRootObjects(MarkObjectRoot, &context);
  GC_MarkRootValues(bitmap, bitCount);
}

// ---- sweep ----

// An unreachable object the walk found; its dispose call, when one is due, runs before anything
// of the sweep is freed.
struct Found {
  TBObjectBase* object;
  bool disposing;
  uint8_t rememberedIn;  // the generations whose remembered sets held it (bit per generation)
};
struct DueDispose {
  TBObjectBase* object;
  RValue method;
};
std::vector<Found> g_Found;
std::vector<DueDispose> g_DueDisposes;

void FreeObject(TBObjectBase* object, bool keepHash, bool lookForDispose);

bool FreeLooksForDispose(const TBObjectBase* object) {
  return object->objectKind == OBJECT_KIND_PLAIN && object->slots == nullptr && g_DisposeOn;
}

// The dispose method freeing the object calls, when it has one (method is left unset otherwise).
bool FindOwnDispose(TBObjectBase* object, RValue* method) {
  RValue_InitUnset(method);
  if (!FreeLooksForDispose(object)) return false;
  JS_GetProperty(object, method, "dispose");
  if (RValue_Kind(method) == VALUE_OBJECT && JS_IsCallable(method)) return true;
  RValue_Free(method);
  RValue_InitUnset(method);
  return false;
}

// The dispose call the sweep owes an unreachable object: multithreaded, the one that keeps it in
// the table this time; otherwise the one its freeing makes.
bool FindDueDispose(TBObjectBase* object, RValue* method) {
  RValue_InitUnset(method);
  if (g_MultithreadCurrent) {
    if (object->objectKind == OBJECT_KIND_FUNCTION || object->objectKind == OBJECT_KIND_INSTANCE) return false;
    TBObjectBase::FindDisposeMethod(object, method);
    return RValue_Kind(method) != VALUE_UNSET;
  }
  return FindOwnDispose(object, method);
}

void NoteUnreachable(TBObjectBase* object, int32_t slot, int32_t generation) {
  if (object->tableIndex != slot) {
    DebugConsole->Output("Entry in wrong slot - entry = %d, actual = %d\n", object->tableIndex, slot);
    return;
  }
  DueDispose due{object, {}};
  const bool disposing = FindDueDispose(object, &due.method);
  uint8_t rememberedIn = 0;
  if (disposing) {
    // Out of the remembered sets before its dispose runs, so that a store of it made there counts.
    for (int32_t g = 0; g <= generation; ++g) {
      if (g_Generations[g].remembered->Remove(object)) rememberedIn |= static_cast<uint8_t>(1u << g);
    }
    g_DueDisposes.push_back(due);
  }
  g_Found.push_back(Found{object, disposing, rememberedIn});
}

// A dispose method may use its function and whatever its object holds, and may store any of it
// where live code sees it: all of that is marked live for this collection before the first call.
void RunDueDisposes(int32_t generation, int32_t bitCount) {
  GCMarkState& m = g_GCMark;
  m.generationLimit = generation;
  for (DueDispose& due : g_DueDisposes) {
    GC_MarkValueDeep(&due.method, g_Bitmap, bitCount, false);
    // Its own mark would count it live; only what it holds is followed.
    TBObjectBase* object = due.object;
    m.force = false;
    GC_MarkObject(object->prototype, g_Bitmap, bitCount);
    if (MemberHash* hash = object->memberHash) {
      int32_t cursor = 0;
      while (MemberHash::Entry* e = hash->NextEntry(&cursor)) GC_MarkValueDeep(e->value, g_Bitmap, bitCount, false);
    }
  }
  m.generationLimit = 4;
  for (DueDispose& due : g_DueDisposes) {
    CallDispose(due.object, &due.method);
    RValue_Free(&due.method);
    if (g_MultithreadCurrent) due.object->flags |= OBJECT_FLAG_DISPOSE_CALLED;
  }
  g_DueDisposes.clear();
}

// Marks what a kept object holds, not the object itself.
void MarkHeldBy(TBObjectBase* object) {
  GCMarkState& m = g_GCMark;
  m.force = false;
  GC_MarkObject(object->prototype, nullptr, 0);
  if (MemberHash* hash = object->memberHash) {
    int32_t cursor = 0;
    while (MemberHash::Entry* e = hash->NextEntry(&cursor)) GC_MarkValueDeep(e->value, nullptr, 0, false);
  }
}

// A dispose may store what the collection found unreachable into any object that stays: one made
// by a dispose, one this collection does not sweep, or one marked before another dispose cut it
// off. Everything an object that stays holds is marked in the current epoch, so nothing is freed
// while a kept object still refers to it; the marks leave the "dispose called" bits as they are.
// `keep` tells whether a found object stays whatever these marks say (its own mark is not made).
template <typename Keep>
void MarkFromWhatStays(const std::vector<Found>& found, Keep keep) {
  GCMarkState& m = g_GCMark;
  std::unordered_set<const TBObjectBase*> unreachable;
  for (const Found& f : found) unreachable.insert(f.object);
  m.keepDisposeFlags = true;
  m.generationLimit = 4;
  const GlobalObjectTableRecord& table = GlobalObjectTable;
  MarkContext context{nullptr, 0};
  for (int32_t slot = 0; slot < table.capacity; ++slot) {
    TBObjectBase* object = table.items[slot];
    if (object != nullptr && unreachable.count(object) == 0) MarkObjectRoot(object, &context);
  }
  for (const Found& f : found) {
    if (keep(f)) MarkHeldBy(f.object);
  }
  m.keepDisposeFlags = false;
}

// Marks anew after the dispose calls of a sweep: from every root (what the calls made reachable
// again), then from everything that stays; answers the epoch of those marks.
uint32_t MarkAfterDisposes(uint32_t heldEpoch) {
  GCMarkState& m = g_GCMark;
  const int32_t marked = m.marked;
  ++m.epoch;
  MarkFromEveryRoot(nullptr, 0);
  // With the thread, an object whose dispose ran stays in the table; an object held by one stays
  // for a later collection.
  MarkFromWhatStays(g_Found, [heldEpoch](const Found& f) {
    return (f.disposing && g_MultithreadCurrent) || (!f.disposing && f.object->markEpoch == heldEpoch);
  });
  m.marked = marked;
  return m.epoch;
}

// heldEpoch marks what the disposed objects hold, liveEpoch what is reachable after their calls.
void Unreachable(const Found& found, int32_t generation, uint32_t heldEpoch, uint32_t liveEpoch) {
  TBObjectBase* object = found.object;
  // Held by an object whose dispose just ran: it goes with a later collection.
  if (!found.disposing && (object->markEpoch == heldEpoch || object->markEpoch == liveEpoch)) return;
  // Stored by a dispose where live code sees it: it stays, and may be disposed again later.
  if (found.disposing && liveEpoch != heldEpoch && object->markEpoch == liveEpoch) return;
  GCGeneration& record = g_Generations[generation];
  if (!found.disposing) {
    for (int32_t g = 0; g <= generation; ++g) GC_ObjectSetRemove(&g_Generations[g], object);
  }
  ++record.freed;
  // Instances leave through their own destructor (the world's links); function objects too.
  if (object->objectKind == OBJECT_KIND_FUNCTION || object->objectKind == OBJECT_KIND_INSTANCE ||
      !g_MultithreadCurrent) {
    FreeObject(object, false, false);
    return;
  }
  if (found.disposing) return;
  GlobalObjectTable_Remove(object);
  GC_DeferFree(object);
}

void Sweep(int32_t generation, int32_t tableCountAtStart, int32_t bitCount) {
  int32_t lowest = 0x7FFFFFFF;
  int32_t highest = -1;
  for (int32_t g = 0; g <= generation; ++g) {
    if (g_Generations[g].lowestIndex < lowest) lowest = g_Generations[g].lowestIndex;
    if (g_Generations[g].highestIndex > highest) highest = g_Generations[g].highestIndex;
  }
  GlobalObjectTableRecord& table = GlobalObjectTable;
  if (highest >= table.capacity) highest = table.capacity - 1;
  if (highest < 0 || lowest > highest) return;
  g_Found.clear();
  int32_t seen = 0;
  for (int32_t slot = lowest & ~31; slot <= highest && seen < tableCountAtStart;) {
    if ((slot & 31) == 0 && g_Bitmap[slot >> 5] == 0xFFFFFFFFu) {
      seen += 32;
      slot += 32;
      continue;
    }
    TBObjectBase* object = table.items[slot];
    if (object != nullptr) {
      ++seen;
      if (!BitSet(g_Bitmap, slot) && object->generation <= generation) NoteUnreachable(object, slot, generation);
    }
    ++slot;
  }
  const uint32_t heldEpoch = g_GCMark.epoch;
  uint32_t liveEpoch = heldEpoch;
  if (!g_DueDisposes.empty()) {
    RunDueDisposes(generation, bitCount);
    liveEpoch = MarkAfterDisposes(heldEpoch);
    // A disposed object that a dispose made reachable again may be held by an older object only:
    // the sets that remembered it for that holder must keep it, or a younger collection frees it.
    for (const Found& found : g_Found) {
      if (!found.disposing || found.object->markEpoch != liveEpoch) continue;
      for (int32_t g = 0; g <= generation; ++g) {
        if ((found.rememberedIn & (1u << g)) != 0) g_Generations[g].remembered->Insert(found.object);
      }
    }
  }
  for (const Found& found : g_Found) Unreachable(found, generation, heldEpoch, liveEpoch);
  g_Found.clear();
}

// Objects of generations below g - 1 move up one; every object moves down to the lowest free
// slot the walk has passed, and the records' index ranges are rebuilt.
void PromoteAndCompact(int32_t generation) {
  for (GCGeneration& r : g_Generations) {
    r.lowestIndex = 0x7FFFFFFF;
    r.highestIndex = -1;
  }
  GlobalObjectTableRecord& table = GlobalObjectTable;
  int32_t write = 0;
  for (int32_t slot = 0; slot < table.capacity; ++slot) {
    TBObjectBase* object = table.items[slot];
    if (object == nullptr) continue;
    if (object->generation < generation - 1) ++object->generation;
    if (write < slot) {
      table.items[write] = object;
      table.items[slot] = nullptr;
      object->tableIndex = write;
    }
    const int32_t g = object->generation < 0 ? 0 : (object->generation > 3 ? 3 : object->generation);
    GCGeneration::NoteIndex(&g_Generations[g], object->tableIndex);
    ++write;
  }
  table.hint = write < table.capacity ? write : 0;
}

void UpdateStatistics(int32_t generation, int32_t frame, int32_t maximumAge, int64_t started) {
  GCGeneration& r = g_Generations[generation];
  const int32_t live = g_GCMark.marked;
  if (r.lastFrame == -1) {
    r.baselineLive = live;
    r.baselineGeneration = generation;
  } else if (r.lastFrame + 1 < frame) {
    r.baselineGeneration = generation;
    for (int32_t k = generation + 1; k < kGCGenerationCount; ++k) {
      if (g_Generations[k].lastFrame > r.lastFrame) {
        r.baselineLive = live;
        r.baselineRatio = live == 0 ? 4096.0f : static_cast<float>(r.freed) / static_cast<float>(live);
        r.baselineAge = r.maximumAge;
        r.baselineGeneration = k;
      }
    }
  }
  r.maximumAge = maximumAge;
  r.lastFrame = frame;
  r.live = live;
  r.duration = static_cast<int64_t>(Timing_GetMicroseconds()) - started;
}

int32_t NextTarget(int32_t generation) {
  GCGeneration& r = g_Generations[generation];
  if (r.baselineLive == 0 || r.live <= 200) return 0;
  int32_t e = 0;
  if (static_cast<float>(r.live) / static_cast<float>(r.baselineLive) > 2.0f) {
    e = 1;
  } else if (r.baselineRatio > 0.0f) {
    const float q = static_cast<float>(r.freed) / static_cast<float>(r.live);
    if (q < 4.0f && q / r.baselineRatio < 0.5f) e = 1;
    r.baselineRatio *= 1.1f;
  }
  if (e == 0 && generation == 1 && g_Generations[0].duration > 0) {
    if (static_cast<double>(g_Generations[1].duration) / static_cast<double>(g_Generations[0].duration) > 2.0) e = 1;
  }
  if ((generation == 0 || generation == 1) && r.maximumAge > 30) {
    e = 1;
    if (r.baselineGeneration > generation && r.maximumAge >= r.baselineAge) e = r.baselineGeneration - generation + 1;
    if (e > 2) e = 2;
  }
  if (e <= 0) return 0;
  if (generation + e < kGCGenerationCount) return generation + e;
  g_Generations[3].baselineLive = g_Generations[3].live;
  return 0;
}

}  // namespace

// ---- records ----

void GCGeneration::Reset(GCGeneration* record) {
  ObjectSet* set = record->remembered;
  const int32_t generation = record->generation;
  PtrList roots = record->roots;
  *record = GCGeneration{};
  record->generation = generation;
  record->roots = roots;
  PtrList_Clear(&record->roots);
  record->remembered = set;
  if (set != nullptr) set->Clear();
}

void GCGeneration::NoteIndex(GCGeneration* record, int32_t index) {
  if (index < 0) return;
  if (index < record->lowestIndex) record->lowestIndex = index;
  if (index > record->highestIndex) record->highestIndex = index;
}

GCGeneration* GC_Generation(int32_t generation) {
  if (generation < 0 || generation >= kGCGenerationCount) return nullptr;
  EnsureRecords();
  return &g_Generations[generation];
}

void GC_ObjectSetAdd(GCGeneration* record, TBObjectBase* object) {
  if (object != nullptr) record->remembered->Insert(object);
}

void GC_ObjectSetRemove(GCGeneration* record, TBObjectBase* object) {
  if (object != nullptr) record->remembered->Remove(object);
}

void GC_GenerationListAdd(GCGeneration* record, TBObjectBase* object, bool force) {
  if (force || object->generation == record->generation) record->roots.Append(object);
}

void GC_CollectValueObject(RValue* value, PtrList* list) {
  const uint32_t kind = RValue_Kind(value);
  if ((kind == VALUE_OBJECT || kind == VALUE_ACCESSOR) && value->pObject != nullptr) list->Append(value->pObject);
}

int32_t GC_MarkedCount() { return g_GCMark.marked; }

// ---- switches ----

void GC_SetEnabled(bool on) {
  GC_Enabled = on;
  g_Released = false;
  if (on) EnsureRecords();
}

uint32_t GC_CurrentEpoch() { return g_GCMark.epoch; }
int32_t GC_TargetGeneration() { return g_Target; }
int32_t GC_FrameNumber() { return g_Frame; }
bool GC_MultithreadCurrent() { return g_MultithreadCurrent; }
bool GC_MultithreadRequested() { return g_MultithreadRequested; }
void GC_RequestMultithread(bool on) { g_MultithreadRequested = on; }

bool GC_TakesInstances() { return GC_Enabled && !g_Released; }
GC_RootSource GC_SetRootSource(GC_RootSource source) {
  const GC_RootSource previous = g_RootSource;
  g_RootSource = source;
  return previous;
}

void GC_VisitWorldRoots(void (*visit)(TBObjectBase*, void*), void* context) {
  if (g_RootSource != nullptr) g_RootSource(visit, context);
}

void GC_NoteGeneration0Index(int32_t index) {
  if (!GC_Enabled) return;
  EnsureRecords();
  GCGeneration::NoteIndex(&g_Generations[0], index);
}

// ---- barrier and write targets ----

void GC_WriteBarrierSlow(TBObjectBase* container, TBObjectBase* value) {
  if (container == nullptr || value == nullptr) return;
  const int32_t from = container->generation;
  const int32_t to = value->generation;
  if (from <= to || to < 0 || from >= kGCGenerationCount) return;
  EnsureRecords();
  g_Generations[to].remembered->Insert(value);
  for (int32_t g = to + 1; g < from; ++g) g_Generations[g].remembered->Insert(container);
}

void GC_ArrayWriteBarrierSlow(TBObjectBase* container) {
  if (container == nullptr) return;
  const int32_t from = container->generation;
  if (from <= 0 || from >= kGCGenerationCount) return;
  EnsureRecords();
  for (int32_t g = 0; g < from; ++g) g_Generations[g].remembered->Insert(container);
}

void GC_SharedArrayStoreBarrierSlow(const RValue* value) {
  EnsureRecords();
  // Its own generation's set keeps it through young collections; the sets above stand for the
  // holder in between, which may be as old as the global instance.
  auto remember = [](TBObjectBase* object) {
    for (int32_t g = object->generation < 0 ? 0 : object->generation; g < kGCGenerationCount - 1; ++g)
      g_Generations[g].remembered->Insert(object);
  };
  const uint32_t kind = RValue_Kind(value);
  if (kind == VALUE_OBJECT || kind == VALUE_ACCESSOR) {
    if (value->pObject != nullptr) remember(value->pObject);
    return;
  }
  if (kind != VALUE_ARRAY || value->pArray == nullptr) return;
  // Arrays may hold each other (and themselves): each is walked once.
  std::vector<const CountedArray*> work{value->pArray};
  std::unordered_set<const CountedArray*> seen{value->pArray};
  while (!work.empty()) {
    const CountedArray* array = work.back();
    work.pop_back();
    for (int32_t r = 0; r < array->rowCount; ++r) {
      const ArrayRow& row = array->rows[r];
      for (int32_t c = 0; c < row.length; ++c) {
        const RValue* item = &row.items[c];
        const uint32_t k = RValue_Kind(item);
        if ((k == VALUE_OBJECT || k == VALUE_ACCESSOR) && item->pObject != nullptr) {
          remember(item->pObject);
        } else if (k == VALUE_ARRAY && item->pArray != nullptr && seen.insert(item->pArray).second) {
          work.push_back(item->pArray);
        }
      }
    }
  }
}

TBObjectBase* GC_CurrentWriteTarget() {
  return g_WriteTargetCount > 0 ? g_WriteTargets[g_WriteTargetCount - 1] : nullptr;
}

void GC_PushWriteTarget(TBObjectBase* object) {
  if (!GC_Enabled) return;
  if (g_WriteTargetCount >= g_WriteTargetCapacity) {
    const int32_t grown = g_WriteTargetCapacity == 0 ? 1 : g_WriteTargetCapacity * 2;
    g_WriteTargets = static_cast<TBObjectBase**>(
        MemoryManager_Realloc(g_WriteTargets, static_cast<size_t>(grown) * sizeof(TBObjectBase*), __FILE__, __LINE__));
    g_WriteTargetCapacity = grown;
  }
  g_WriteTargets[g_WriteTargetCount++] = object;
}

void GC_PopWriteTarget() {
  if (g_WriteTargetCount > 0) --g_WriteTargetCount;
}

int32_t GC_WriteTargetDepth() { return g_WriteTargetCount; }

void GC_VisitWriteTargets(void (*visit)(TBObjectBase*, void*), void* context) {
  for (int32_t i = 0; i < g_WriteTargetCount; ++i) {
    if (g_WriteTargets[i] != nullptr) visit(g_WriteTargets[i], context);
  }
}

void GC_ForgetObject(TBObjectBase* object) {
  if (!GC_Enabled || object == nullptr) return;
  EnsureRecords();
  // Every set: an in-place array store remembers an object above its own generation too.
  for (GCGeneration& r : g_Generations) r.remembered->Remove(object);
}

// ---- collections ----

void GC_CollectGeneration(int32_t generation, int32_t frame, bool withRoots) {
  if (!GC_Enabled || generation < 0 || generation >= kGCGenerationCount) return;
  EnsureRecords();
  GCMarkState& m = g_GCMark;
  ++m.epoch;
  if (g_MultithreadCurrent) GC_WaitForThread();
  g_MultithreadCurrent = g_MultithreadRequested;

  const auto started = static_cast<int64_t>(Timing_GetMicroseconds());
  const int32_t tableCountAtStart = GlobalObjectTable.count;
  SizeBitmap();
  const int32_t bitCount = GlobalObjectTable.capacity;
  GCGeneration& record = g_Generations[generation];
  PtrList_Clear(&record.roots);
  GC_MarkBeginPass();
  g_DsArrays.clear();

  if (withRoots) {
    RootGather gather{&record};
    GC_VisitWorldRoots(GatherObject, &gather);
    DS_VisitObjectValues(GatherDsValue, &gather);
    GC_VisitExtraRootObjects(GatherObject, &gather);
  }

  m.generationLimit = generation;
  m.marked = 0;
  int32_t maximumAge = 0;
  ObjectSet* remembered = record.remembered;
  for (int32_t i = 0; i < remembered->capacity; ++i) {
    TBObjectBase* object = remembered->entries[i].object;
    if (remembered->entries[i].hash == 0 || object == nullptr) continue;
    if (object->generation == generation) {
      const auto age = static_cast<int32_t>(m.epoch - object->birthEpoch);
      if (age > maximumAge) maximumAge = age;
    }
    m.force = true;
    GC_MarkObject(object, g_Bitmap, bitCount);
  }
  for (int32_t i = 0; i < record.roots.count; ++i) {
    m.force = true;
    GC_MarkObject(record.roots.items[i], g_Bitmap, bitCount);
  }
  if (withRoots) {
    for (RValue* value : g_DsArrays) GC_MarkValueDeep(value, g_Bitmap, bitCount, true);
    GC_MarkRootValues(g_Bitmap, bitCount);
  }
  m.generationLimit = 4;

  record.freed = 0;
  Sweep(generation, tableCountAtStart, bitCount);
  if (g_MultithreadCurrent) GC_PostBatch();

  for (int32_t k = generation - 2; k >= 0; --k) {
    ObjectSet* from = g_Generations[k].remembered;
    for (int32_t i = 0; i < from->capacity; ++i) {
      if (from->entries[i].hash != 0) g_Generations[k + 1].remembered->Insert(from->entries[i].object);
    }
    from->Clear();
  }
  if (generation >= 2) PromoteAndCompact(generation);
  UpdateStatistics(generation, frame, maximumAge, started);
}

void GC_FrameCollect() {
  if (!GC_Enabled) return;
  const int32_t generation = g_Target;
  GC_CollectGeneration(generation, g_Frame, true);
  g_Target = NextTarget(generation);
  ++g_Frame;
}

void GC_CollectAll() {
  if (!GC_Enabled) return;
  EnsureRecords();
  GCMarkState& m = g_GCMark;
  ++m.epoch;
  GlobalObjectTableRecord& table = GlobalObjectTable;
  const int32_t capacity = table.capacity;
  const int32_t words = (capacity + 31) / 32;
  auto* bitmap = static_cast<uint32_t*>(
      MemoryManager_Alloc(static_cast<size_t>(words > 0 ? words : 1) * sizeof(uint32_t), __FILE__, __LINE__, true));
  MarkFromEveryRoot(bitmap, capacity);
  if ((capacity & 31) != 0) bitmap[words - 1] |= ~((1u << (capacity & 31)) - 1u);
  g_Found.clear();
  for (int32_t slot = 0; slot < capacity && slot < table.capacity; ++slot) {
    TBObjectBase* object = table.items[slot];
    if (object == nullptr || BitSet(bitmap, slot)) continue;
    g_Found.push_back(Found{object, false, 0});
  }
  MemoryManager_Free(bitmap);
  // Every dispose call runs before anything is freed: a method may sit in a lower slot than its object.
  bool disposed = false;
  for (const Found& found : g_Found) {
    RValue method;
    if (!FindOwnDispose(found.object, &method)) continue;
    CallDispose(found.object, &method);
    RValue_Free(&method);
    disposed = true;
  }
  // A dispose may have stored what it held where live code sees it: only what is still
  // unreachable after the calls goes.
  if (disposed) {
    ++m.epoch;
    MarkFromEveryRoot(nullptr, 0);
    MarkFromWhatStays(g_Found, [](const Found&) { return false; });
  }
  for (const Found& found : g_Found) {
    if (disposed && found.object->markEpoch == m.epoch) continue;
    GC_ForgetObject(found.object);
    FreeObject(found.object, false, false);
  }
  g_Found.clear();
}

// ---- freeing ----

namespace {

void FreeObject(TBObjectBase* object, bool keepHash, bool lookForDispose) {
  if (object == nullptr) return;
  if (object->objectKind == OBJECT_KIND_FUNCTION || object->objectKind == OBJECT_KIND_INSTANCE) {
    if (object->tableIndex >= 0) GlobalObjectTable_Remove(object);
    delete object;
    return;
  }
  if (object->tableIndex >= 0) GlobalObjectTable_Remove(object);
  object->generation = 0;
  RValue method;
  if (lookForDispose && FindOwnDispose(object, &method)) {
    CallDispose(object, &method);
    RValue_Free(&method);
  }
  object->className = nullptr;
  object->prototype = nullptr;
  TBObjectBase::ReleaseMembers(object, keepHash, nullptr, nullptr);
  ScriptObjectFreePool_Push(object);
}

}  // namespace

void GC_FreeObject(TBObjectBase* object, bool keepHash) { FreeObject(object, keepHash, true); }

// ---- start and shut-down ----

void GC_Start(TBObjectBase* global) {
  if (!GC_Enabled) return;
  EnsureRecords();
  if (global != nullptr) {
    global->generation = 3;
    GCGeneration::NoteIndex(&g_Generations[3], global->tableIndex);
    GC_ObjectSetAdd(&g_Generations[3], global);
  }
  GC_StartThread();
}

void GC_ReleaseAll() {
  if (!GC_Enabled) return;
  GC_WaitForThread();
  g_DisposeOn = false;
  g_Released = true;
  GlobalObjectTableRecord& table = GlobalObjectTable;
  // Passes until the table is empty; instances the world still holds are left to the world,
  // which deletes them later in the shut-down.
  for (bool freed = true; table.count > 0 && freed;) {
    freed = false;
    for (int32_t slot = 0; slot < table.capacity; ++slot) {
      TBObjectBase* object = table.items[slot];
      if (object == nullptr || GC_IsWorldOwned(object)) continue;
      GC_FreeObject(object, false);
      freed = true;
    }
  }
  Variable_Global_SetInstance(nullptr, 0);
  // The model's prototypes went with the table.
  JS_Reset();
  g_DisposeOn = true;
}

void GC_Reset() {
  GC_WaitForThread();
  g_Target = 0;
  g_Frame = 0;
  if (!g_RecordsReady) return;
  for (GCGeneration& r : g_Generations) GCGeneration::Reset(&r);
  g_WriteTargetCount = 0;
}

void GC_DrainFreePool() {
  while (TBObjectBase* object = ScriptObjectFreePool) {
    ScriptObjectFreePool = object->poolLink;
    object->poolLink = nullptr;
    delete object;
  }
}

void GC_FreeAll() {
  GC_ReleaseAll();
  GC_Reset();
}

/*
 * Hands out the integer indices that name ds containers and leads them back to the objects, with
 * one growing pointer array per kind. An index is made in two steps: DS_AllocIndex finds a free
 * slot and DS_SetSlot fills it. Lookups, live counts, the collector's visit and the teardown at
 * game end work on the same arrays. DsMap_AllocIndex, DS_DestroyAll and DS_VisitObjectValues take
 * DsMutex themselves; the other functions on these arrays take no lock. DS_CascadeRelease follows
 * the marks on elements and destroys the nested containers one after another.
 */
#include "runner/Support/DS_Registry.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "runner/Code/Error.h"
#include "runner/Code/RValue.h"
#include "runner/Code/ValueCompare.h"
#include "runner/Code/ValueConvert.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Support/CDS_Grid.h"
#include "runner/Support/CDS_List.h"
#include "runner/Support/CDS_Map.h"
#include "runner/Support/CDS_Priority.h"
#include "runner/Support/CDS_Queue.h"
#include "runner/Support/CDS_Stack.h"
#include "runner/Support/Mutex.h"

double DsPrecision = 1e-08;

namespace {

// Slots below count have been handed out at some time and may be null again; those from count up
// to capacity are null and not yet in use. count does not go down, so the index of a destroyed
// container still falls inside the table and looks up as null.
struct DsIndexTable {
  int32_t capacity = 0;
  int32_t count = 0;
  // No slot below this is free: the search for the lowest free slot starts here, so making n
  // containers in a row is not n^2 steps.
  int32_t firstFree = 0;
  void** slots = nullptr;
};

DsIndexTable g_Tables[7];  // indexed by DsKind, slot 0 unused

DsIndexTable* TableOf(DsKind kind) {
  if (kind < DS_KIND_MAP || kind > DS_KIND_PRIORITY) return nullptr;
  return &g_Tables[kind];
}

Mutex* DsMutexObject() {
  static Mutex* mutex = Mutex_Create("DsMutex");
  return mutex;
}

constexpr int kMaxDestroyAllHooks = 8;
DsDestroyAllHook g_DestroyAllHooks[kMaxDestroyAllHooks];
int g_DestroyAllHookCount = 0;

}  // namespace

void DsLock() { Mutex_Lock(DsMutexObject()); }
void DsUnlock() { Mutex_Unlock(DsMutexObject()); }

// The sign is dropped: -0.5 and 0.5 set the same tolerance.
void DsPrecision_Set(double tolerance) { DsPrecision = std::fabs(tolerance); }

int DsCompare(const RValue* a, const RValue* b) {
  return RValue_Compare(a, b, DsPrecision, false);
}

int32_t DS_AllocIndex(DsKind kind) {
  DsIndexTable* table = TableOf(kind);
  if (table == nullptr) return -1;
  for (int32_t i = table->firstFree; i < table->count; ++i) {
    // firstFree stays on the returned slot, not one past it, because the slot is null until
    // DS_SetSlot fills it. With count 5 and slots 1 and 3 free, this returns 1; once 1 is filled,
    // the next call starts at 1, steps over it and returns 3.
    if (table->slots[i] == nullptr) return table->firstFree = i;
  }
  if (table->count >= table->capacity) {
    // Grows by half, but by at least 16 slots: 0, 16, 32, 48, 72 and so on.
    const int32_t capacity = table->count + std::max(16, table->count / 2);
    table->slots = static_cast<void**>(MemRealloc(table->slots, sizeof(void*) * static_cast<size_t>(capacity)));
    // A null slot is what marks an index as free, so the added slots must be cleared before the
    // search or a lookup can reach them.
    for (int32_t i = table->capacity; i < capacity; ++i) table->slots[i] = nullptr;
    table->capacity = capacity;
  }
  table->firstFree = table->count;
  return table->count++;
}

// Storing null is how an index becomes free again, and it pulls firstFree down when the slot lies
// below it. Filling a slot leaves firstFree alone; the next search walks past it. An index that
// was not handed out is ignored.
void DS_SetSlot(DsKind kind, int32_t index, void* container) {
  DsIndexTable* table = TableOf(kind);
  if (table == nullptr || index < 0 || index >= table->count) return;
  table->slots[index] = container;
  if (container == nullptr && index < table->firstFree) table->firstFree = index;
}

void* DS_Lookup(DsKind kind, int32_t index) {
  const DsIndexTable* table = TableOf(kind);
  if (table == nullptr || index < 0 || index >= table->count) return nullptr;
  return table->slots[index];
}

// The result is the live array, not a copy: DS_AllocIndex may move it when it grows, so it must
// not be kept across an allocation. count may be null.
void** DS_GetTable(DsKind kind, int32_t* count) {
  const DsIndexTable* table = TableOf(kind);
  if (count != nullptr) *count = table != nullptr ? table->count : 0;
  return table != nullptr ? table->slots : nullptr;
}

int32_t DS_CountLive(DsKind kind) {
  const DsIndexTable* table = TableOf(kind);
  if (table == nullptr) return 0;
  int32_t live = 0;
  for (int32_t i = 0; i < table->count; ++i) {
    if (table->slots[i] != nullptr) ++live;
  }
  return live;
}

int32_t DsList_AllocIndex() { return DS_AllocIndex(DS_KIND_LIST); }

// The lock covers only the search. The slot is still null on return, so a second allocation before
// DS_SetSlot gets the same index; as DsMutex is recursive, a caller can hold it across both steps.
int32_t DsMap_AllocIndex() {
  DsLockGuard lock;
  return DS_AllocIndex(DS_KIND_MAP);
}

CDS_Grid** DsGrid_GetTable(int32_t* count) { return reinterpret_cast<CDS_Grid**>(DS_GetTable(DS_KIND_GRID, count)); }
CDS_Priority** DsPriority_GetTable(int32_t* count) {
  return reinterpret_cast<CDS_Priority**>(DS_GetTable(DS_KIND_PRIORITY, count));
}
CDS_Queue** DsQueue_GetTable(int32_t* count) {
  return reinterpret_cast<CDS_Queue**>(DS_GetTable(DS_KIND_QUEUE, count));
}
CDS_Stack** DsStack_GetTable(int32_t* count) {
  return reinterpret_cast<CDS_Stack**>(DS_GetTable(DS_KIND_STACK, count));
}
CDS_List** DsList_GetTable(int32_t* count) { return reinterpret_cast<CDS_List**>(DS_GetTable(DS_KIND_LIST, count)); }
CDS_Map** DsMap_GetTable(int32_t* count) { return reinterpret_cast<CDS_Map**>(DS_GetTable(DS_KIND_MAP, count)); }

int32_t DsGrid_CountLive() { return DS_CountLive(DS_KIND_GRID); }
int32_t DsList_CountLive() { return DS_CountLive(DS_KIND_LIST); }
int32_t DsMap_CountLive() { return DS_CountLive(DS_KIND_MAP); }
int32_t DsPriority_CountLive() { return DS_CountLive(DS_KIND_PRIORITY); }
int32_t DsQueue_CountLive() { return DS_CountLive(DS_KIND_QUEUE); }
int32_t DsStack_CountLive() { return DS_CountLive(DS_KIND_STACK); }

namespace {

// A nested map or list a cascade has taken out of its slot and has still to destroy.
struct DsReleased {
  CDS_Map* map;
  CDS_List* list;
};

// The outermost cascade's list, null while none runs: the nested releases it sets off wait there
// instead of each destroying its container in a call of its own, so a deep chain cannot run off
// the stack.
thread_local std::vector<DsReleased>* g_Released = nullptr;

void DestroyReleased(const DsReleased& taken) {
  if (taken.map != nullptr) {
    taken.map->Destroy();
    delete taken.map;
  }
  delete taken.list;
}

}  // namespace

void DS_CascadeRelease(RValue* element) {
  const uint32_t kindWord = element->kind;
  DsReleased taken{nullptr, nullptr};
  if ((kindWord & VALUE_MARK_DS_MAP) != 0) {
    const int32_t index = RValue_ToInt32(element);
    CDS_Map* map = DsMap_Lookup(index);
    // A map that is already being cleared belongs to a call further up, which finishes it; here
    // only the element is released.
    if (map != nullptr && !map->clearing) {
      // The slot is emptied first so that a mark naming this map again finds nothing.
      DS_SetSlot(DS_KIND_MAP, index, nullptr);
      taken.map = map;
    }
  } else if ((kindWord & VALUE_MARK_DS_LIST) != 0) {
    const int32_t index = RValue_ToInt32(element);
    CDS_List* list = DsList_Lookup(index);
    if (list != nullptr && !list->clearing) {
      DS_SetSlot(DS_KIND_LIST, index, nullptr);
      taken.list = list;
    }
  }
  if (taken.map != nullptr || taken.list != nullptr) {
    // A cascade is already running on this thread, so the container is only queued; its index is
    // free from now on.
    if (g_Released != nullptr) {
      g_Released->push_back(taken);
    } else {
      std::vector<DsReleased> released;
      g_Released = &released;
      DestroyReleased(taken);
      // Destroying one container may queue more, so the loop runs until the list stays empty. For
      // a map holding a list that holds another map, the first map queues the list, and the list,
      // once popped, queues the second map. The entry is copied and popped first, since a push
      // during its destruction may move the vector's storage.
      while (!released.empty()) {
        const DsReleased next = released.back();
        released.pop_back();
        DestroyReleased(next);
      }
      g_Released = nullptr;
    }
  }
  element->kind &= ~DS_MARK_BITS;
  RValue_SetUndefined(element);
}

void DS_ReportBadIndex() { Error_ReportRuntime("Data structure with index does not exist.", false); }

// Registering the same hook twice has no further effect, so it is called once per teardown.
void DS_AddDestroyAllHook(DsDestroyAllHook hook) {
  if (hook == nullptr) return;
  for (int i = 0; i < g_DestroyAllHookCount; ++i) {
    if (g_DestroyAllHooks[i] == hook) return;
  }
  if (g_DestroyAllHookCount < kMaxDestroyAllHooks) g_DestroyAllHooks[g_DestroyAllHookCount++] = hook;
}

void DS_DestroyAll() {
  DsLockGuard lock;
  DsIndexTable& maps = g_Tables[DS_KIND_MAP];
  // Destroying a map can cascade into other maps and lists and empty their slots, so later indices
  // in this loop and the next may already be free.
  for (int32_t i = 0; i < maps.count; ++i) DsMap_DestroyIndex(i);
  DsIndexTable& lists = g_Tables[DS_KIND_LIST];
  for (int32_t i = 0; i < lists.count; ++i) DsList_DestroyIndex(i);
  for (DsKind kind : {DS_KIND_STACK, DS_KIND_QUEUE, DS_KIND_PRIORITY}) {
    DsIndexTable& table = g_Tables[kind];
    for (int32_t i = 0; i < table.count; ++i) {
      void* slot = table.slots[i];
      if (slot == nullptr) continue;
      table.slots[i] = nullptr;
      // The slot holds a void pointer, so the kind decides which type is deleted and thereby which
      // destructor runs.
      if (kind == DS_KIND_STACK) delete static_cast<CDS_Stack*>(slot);
      if (kind == DS_KIND_QUEUE) delete static_cast<CDS_Queue*>(slot);
      if (kind == DS_KIND_PRIORITY) delete static_cast<CDS_Priority*>(slot);
    }
  }
  DsIndexTable& grids = g_Tables[DS_KIND_GRID];
  for (int32_t i = 0; i < grids.count; ++i) {
    auto* grid = static_cast<CDS_Grid*>(grids.slots[i]);
    if (grid == nullptr) continue;
    grids.slots[i] = nullptr;
    grid->FreeCells();
    delete grid;
  }
  // The loops above null slots directly, without DS_SetSlot, so firstFree was not lowered for
  // them. Zero is a correct start for any table.
  for (DsIndexTable& table : g_Tables) table.firstFree = 0;
  for (int i = 0; i < g_DestroyAllHookCount; ++i) g_DestroyAllHooks[i]();
}

void DS_VisitObjectValues(DsValueVisitor visit, void* context) {
  if (visit == nullptr) return;
  DsLockGuard lock;
  // Carries the caller's visitor and context through the containers' own VisitValues and passes on
  // only the three kinds that can lead to objects.
  struct Filter {
    DsValueVisitor visit;
    void* context;
    static void Call(RValue* value, void* self) {
      auto* filter = static_cast<Filter*>(self);
      const uint32_t kind = RValue_Kind(value);
      if (kind == VALUE_OBJECT || kind == VALUE_ACCESSOR || kind == VALUE_ARRAY) filter->visit(value, filter->context);
    }
  } filter{visit, context};
  for (int kind = DS_KIND_MAP; kind <= DS_KIND_PRIORITY; ++kind) {
    const DsIndexTable& table = g_Tables[kind];
    for (int32_t i = 0; i < table.count; ++i) {
      void* slot = table.slots[i];
      if (slot == nullptr) continue;
      switch (kind) {
        case DS_KIND_MAP: static_cast<CDS_Map*>(slot)->VisitValues(&Filter::Call, &filter); break;
        case DS_KIND_LIST: static_cast<CDS_List*>(slot)->VisitValues(&Filter::Call, &filter); break;
        case DS_KIND_STACK: static_cast<CDS_Stack*>(slot)->VisitValues(&Filter::Call, &filter); break;
        case DS_KIND_QUEUE: static_cast<CDS_Queue*>(slot)->VisitValues(&Filter::Call, &filter); break;
        case DS_KIND_GRID: static_cast<CDS_Grid*>(slot)->VisitValues(&Filter::Call, &filter); break;
        case DS_KIND_PRIORITY: static_cast<CDS_Priority*>(slot)->VisitValues(&Filter::Call, &filter); break;
        default: break;
      }
    }
  }
}

#pragma once
// The ds container index tables (one per kind), DsMutex, the shared comparison tolerance and the
// nested-container cascade shared by lists and maps.
#include <cstdint>

struct RValue;
struct CDS_Map;
struct CDS_Grid;
class CDS_List;
class CDS_Stack;
class CDS_Queue;
class CDS_Priority;

// Kind numbers, as scripts pass them to ds_exists.
enum DsKind : int32_t {
  DS_KIND_MAP = 1,
  DS_KIND_LIST = 2,
  DS_KIND_STACK = 3,
  DS_KIND_QUEUE = 4,
  DS_KIND_GRID = 5,
  DS_KIND_PRIORITY = 6,
};

// Largest element count one ds container may hold (2 GB of values); keeps every size in 32 bits.
constexpr int64_t DS_MAX_ELEMENTS = int64_t{1} << 27;

// The recursive "DsMutex", created on first use.
void DsLock();
void DsUnlock();

// Scoped DsLock / DsUnlock.
struct DsLockGuard {
  DsLockGuard() { DsLock(); }
  ~DsLockGuard() { DsUnlock(); }
  DsLockGuard(const DsLockGuard&) = delete;
  DsLockGuard& operator=(const DsLockGuard&) = delete;
};

// Tolerance of every ds comparison (1e-08 at start).
extern double DsPrecision;
void DsPrecision_Set(double tolerance);
// RValue_Compare with DsPrecision: -1, 0 or 1.
int DsCompare(const RValue* a, const RValue* b);

// ---- index tables ----------------------------------------------------------------------
// Lowest null slot below the high-water mark, else a new slot at the mark; the slot stays null.
int32_t DS_AllocIndex(DsKind kind);
// Stores a container in an allocated slot (null frees the index).
void DS_SetSlot(DsKind kind, int32_t index, void* container);
// The container when 0 <= index < count and the slot is not null, else null.
void* DS_Lookup(DsKind kind, int32_t index);
// The slot array; the high-water mark written to *count.
void** DS_GetTable(DsKind kind, int32_t* count);
int32_t DS_CountLive(DsKind kind);

inline CDS_Map* DsMap_Lookup(int32_t index) { return static_cast<CDS_Map*>(DS_Lookup(DS_KIND_MAP, index)); }
inline CDS_List* DsList_Lookup(int32_t index) { return static_cast<CDS_List*>(DS_Lookup(DS_KIND_LIST, index)); }
inline CDS_Stack* DsStack_Lookup(int32_t index) { return static_cast<CDS_Stack*>(DS_Lookup(DS_KIND_STACK, index)); }
inline CDS_Queue* DsQueue_Lookup(int32_t index) { return static_cast<CDS_Queue*>(DS_Lookup(DS_KIND_QUEUE, index)); }
inline CDS_Grid* DsGrid_Lookup(int32_t index) { return static_cast<CDS_Grid*>(DS_Lookup(DS_KIND_GRID, index)); }
inline CDS_Priority* DsPriority_Lookup(int32_t index) {
  return static_cast<CDS_Priority*>(DS_Lookup(DS_KIND_PRIORITY, index));
}

int32_t DsList_AllocIndex();
// Takes DsMutex itself.
int32_t DsMap_AllocIndex();

CDS_Grid** DsGrid_GetTable(int32_t* count);
CDS_Priority** DsPriority_GetTable(int32_t* count);
CDS_Queue** DsQueue_GetTable(int32_t* count);
CDS_Stack** DsStack_GetTable(int32_t* count);
CDS_List** DsList_GetTable(int32_t* count);
CDS_Map** DsMap_GetTable(int32_t* count);

int32_t DsGrid_CountLive();
int32_t DsList_CountLive();
int32_t DsMap_CountLive();
int32_t DsPriority_CountLive();
int32_t DsQueue_CountLive();
int32_t DsStack_CountLive();

// ---- cascade -------------------------------------------------------------------------
// Destroys the map or list that a marked element names (when valid), then releases the element,
// which becomes undefined. Containers already being cleared higher up are skipped, so a cycle of
// marks cannot destroy a container twice. Containers nested below the first one are destroyed in
// turn before the outermost call returns, not by a call per level.
void DS_CascadeRelease(RValue* element);

// "Data structure with index does not exist." as a non-fatal runtime error.
void DS_ReportBadIndex();

// ---- game end ------------------------------------------------------------------------
// Destroys every container of every kind; the tables keep their count and capacity.
void DS_DestroyAll();
// Called at the end of DS_DestroyAll: the owners of async_load and the networking event map reset
// the indices they keep to -1.
using DsDestroyAllHook = void (*)();
void DS_AddDestroyAllHook(DsDestroyAllHook hook);

// ---- collector seam --------------------------------------------------------------------
// Visits, under DsMutex, every value of kind object (6), accessor (11) or array (2: its elements
// may hold objects) that a container holds
// (lists and stacks: live elements; maps: keys and values; queues and priorities: every slot below
// their capacities; grids: every cell). GatherObjectRefs and MarkObjects of the collector run on it.
using DsValueVisitor = void (*)(RValue* value, void* context);
void DS_VisitObjectValues(DsValueVisitor visit, void* context);

// Kind-word helper: the element without its nested marks, as handed to scripts.
constexpr uint32_t DS_MARK_BITS = 0xFF000000u;

/*
 * Stores the members of script objects and manages the lifetime of the objects themselves. An
 * object with a slot array is addressed by index; one without reaches its values through a member
 * hash of variable id to pooled cell, and GetSlot picks between the two. The Add routines pass
 * through PrepareMemberCell, which resolves the name and clears the old value. ReleaseMembers
 * undoes both forms, after which an object may be pushed on ScriptObjectFreePool for
 * TBObjectBase_Alloc to hand out again. Both free lists are plain globals used without a lock.
 */
#include "runner/Platform/TBObjectBase.h"

#include <cstring>

#include "runner/Code/CountedArray.h"
#include "runner/Code/CountedString.h"
#include "runner/Code/GC.h"
#include "runner/Code/RValue.h"
#include "runner/Code/VariableNames.h"
#include "runner/Javascript/Javascript.h"
#include "runner/Platform/CBucket.h"
#include "runner/Platform/GlobalObjectTable.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Platform/RobinHoodMap.h"

TBObjectBase* ScriptObjectFreePool = nullptr;
RValue* MemberCellFreeList = nullptr;

namespace {

constexpr int32_t kMemberHashStartCapacity = 8;
// Ids come from the name tables; a slot array never needs to reach past this.
constexpr int32_t kMaxDirectSlots = 1 << 20;

CBucket<16, 1048576, 0> g_MemberCellPool;
bool g_MemberCellPoolReady = false;

// A free cell's first bytes hold the link to the next free cell.
RValue* CellLink(RValue* cell) {
  RValue* next;
  std::memcpy(&next, static_cast<const void*>(cell), sizeof next);
  return next;
}

void SetCellLink(RValue* cell, RValue* next) { std::memcpy(static_cast<void*>(cell), &next, sizeof next); }

// Released and left as undefined with flags 0 and a null payload.
void ReleaseCell(RValue* cell) {
  RValue_Free(cell);
  cell->v64 = 0;
  cell->flags = 0;
  cell->kind = VALUE_UNDEFINED;
}

MemberHash* NewMemberHash() {
  auto* hash = static_cast<MemberHash*>(MemoryManager_Alloc(sizeof(MemberHash), __FILE__, __LINE__, true));
  hash->Create(kMemberHashStartCapacity);
  return hash;
}

void FreeMemberHash(MemberHash* hash) {
  hash->Destroy();
  MemoryManager_Free(hash);
}

}  // namespace

// The pool is set up by the first TBObjectBase constructor, so no cell may be taken before an
// object has been made.
RValue* MemberCell_Take() {
  if (MemberCellFreeList != nullptr) {
    RValue* cell = MemberCellFreeList;
    MemberCellFreeList = CellLink(cell);
    return cell;
  }
  return static_cast<RValue*>(g_MemberCellPool.Alloc(false));
}

void MemberCell_Give(RValue* cell) {
  SetCellLink(cell, MemberCellFreeList);
  MemberCellFreeList = cell;
}

void ScriptObjectFreePool_Push(TBObjectBase* object) {
  object->objectLink = nullptr;
  object->poolLink = ScriptObjectFreePool;
  ScriptObjectFreePool = object;
}

void* TBObjectBase::operator new(size_t size) { return MemoryManager_Alloc(size, __FILE__, __LINE__, true); }
void TBObjectBase::operator delete(void* p) { MemoryManager_Free(p); }

TBObjectBase::TBObjectBase(int32_t count, uint32_t kind)
    : slotCount(count), slotCapacity(count), defaultKind(kind) {
  // Set up on first use; resetting the flag later would drop the free list and every cell on it.
  if (!g_MemberCellPoolReady) {
    g_MemberCellPool.Init();
    MemberCellFreeList = nullptr;
    g_MemberCellPoolReady = true;
  }
  markEpoch = GC_CurrentEpoch();
  birthEpoch = markEpoch;
}

TBObjectBase::~TBObjectBase() {
  ReleaseMembers(this, false, nullptr, nullptr);
  slotCount = 0;
  // A deleted object must not stay behind in the table as a dangling pointer.
  if (tableIndex >= 0) GlobalObjectTable_Remove(this);
}

void TBObjectBase::CreateMemberHash() {
  memberHash = NewMemberHash();
  hashWord = 0;
}

RValue* TBObjectBase::GetOrCreateVar(int32_t id) { return GetOrCreateVarDirect(id); }

// A cell's address stays valid when the hash grows, because only the entries holding the pointers
// move. Pointers into a slot array lack this: GrowSlots can move the array.
RValue* TBObjectBase::GetOrCreateVarDirect(int32_t id) {
  if (memberHash == nullptr) CreateMemberHash();
  if (MemberHash::Entry* e = memberHash->FindSlot(id)) return e->value;
  RValue* cell = MemberCell_Take();
  cell->v64 = 0;
  cell->flags = 0;
  cell->kind = defaultKind;
  // The lookup above has missed, so this insertion cannot replace an entry and lose the cell it
  // pointed to.
  memberHash->Insert(id, cell);
  return cell;
}

// Even a miss changes an object without a hash, as it gains an empty one. HasMember leaves such an
// object untouched.
RValue* TBObjectBase::FindVar(int32_t id) {
  if (memberHash == nullptr) CreateMemberHash();
  MemberHash::Entry* e = memberHash->FindSlot(id);
  return e != nullptr ? e->value : nullptr;
}

void TBObjectBase::SetSlotCells(int32_t from, int32_t to) {
  if (defaultKind == VALUE_UNDEFINED) return;
  for (int32_t i = from; i < to; ++i) slots[i].kind = defaultKind;
}

bool TBObjectBase::GrowSlots(int32_t needed) {
  if (needed <= slotCapacity) return true;
  // Zero-filled growth keeps the cells already there.
  slots = CountedArray_ReallocValues(slots, slotCapacity, static_cast<size_t>(needed));
  // Only the new cells get the default kind. Growing from 3 to 6 touches cells 3, 4 and 5;
  // slotCapacity must still hold the old size here.
  SetSlotCells(slotCapacity, needed);
  slotCapacity = needed;
  return true;
}

RValue* TBObjectBase::GetSlot(int32_t id) {
  if (id < 0) return nullptr;
  if (slots == nullptr) return GetOrCreateVarDirect(id);
  if (id >= kMaxDirectSlots) return nullptr;
  // A variable added after the object was made lies past the array: grow it instead of
  // writing past the end.
  if (id >= slotCapacity) GrowSlots(id + 1);
  // ReleaseMembers walks slotCount cells, so the count has to cover each cell handed out. With
  // capacity 3, id 5 grows the array to 6 and raises the count to 6.
  if (id >= slotCount) slotCount = id + 1;
  return &slots[id];
}

RValue* TBObjectBase::FindOrAddMember(const char* name) { return GetSlot(Code_Variable_FindOrAddSlot(this, name)); }

// A name that has an id but no member on this object still yields a cell: GetSlot creates it with
// the default kind. Use HasMember to test for presence.
RValue* TBObjectBase::FindMember(const char* name) {
  const int32_t id = Code_Variable_FindSlot(this, name);
  if (id < 0) return nullptr;
  return GetSlot(id);
}

bool TBObjectBase::HasMember(const char* name) {
  if (memberHash == nullptr) return false;
  const int32_t id = Code_Variable_FindSlot(this, name);
  if (id < 0) return false;
  MemberHash::Entry* e = memberHash->FindSlot(id);
  // A cell holding VALUE_UNSET counts as absent. Slot arrays are not consulted, only the hash.
  return e != nullptr && RValue_Kind(e->value) != VALUE_UNSET;
}

// Returns a cell emptied of its old value, or null when the object is not extensible, even if the
// member already exists. The cell's flags are left alone, so each caller sets them.
RValue* TBObjectBase::PrepareMemberCell(const char* name) {
  if (!IsExtensible()) return nullptr;
  const int32_t id = Code_Variable_FindOrAddSlot(this, name);
  if (id < 0) return nullptr;
  RValue* cell = slots != nullptr ? GetSlot(id) : GetOrCreateVarDirect(id);
  if (cell == nullptr) return nullptr;
  RValue_Free(cell);
  cell->v64 = 0;
  cell->kind = VALUE_UNDEFINED;
  return cell;
}

void TBObjectBase::AddStringMember(const char* name, const char* text, uint32_t memberFlags) {
  RValue* cell = PrepareMemberCell(name);
  if (cell == nullptr) return;
  RValue_CreateString(cell, text);
  cell->flags = memberFlags;
}

void TBObjectBase::AddValueMember(const char* name, const RValue* value, uint32_t memberFlags) {
  RValue* cell = PrepareMemberCell(name);
  if (cell == nullptr) return;
  if (GC_IsEnabled()) GC_PushWriteTarget(this);
  RValue_CopyConstruct(cell, value);
  if (GC_IsEnabled()) GC_PopWriteTarget();
  // Set after the copy, so the caller's flags replace whatever the copy left.
  cell->flags = memberFlags;
}

void TBObjectBase::AddIntMember(const char* name, int64_t value, uint32_t memberFlags) {
  RValue* cell = PrepareMemberCell(name);
  if (cell == nullptr) return;
  // Stored as a double, so integers beyond 2^53 can be rounded: 9007199254740993 becomes
  // 9007199254740992.
  cell->val = static_cast<double>(value);
  cell->kind = VALUE_REAL;
  cell->flags = memberFlags;
}

void TBObjectBase::AddDoubleMember(const char* name, uint64_t bits, uint32_t memberFlags) {
  RValue* cell = PrepareMemberCell(name);
  if (cell == nullptr) return;
  // Takes the bit pattern, not a number: 0x3FF0000000000000 stores 1.0.
  cell->v64 = static_cast<int64_t>(bits);
  cell->kind = VALUE_REAL;
  cell->flags = memberFlags;
}

void TBObjectBase::AddObjectMember(const char* name, TBObjectBase* object, uint32_t memberFlags) {
  RValue* cell = PrepareMemberCell(name);
  if (cell == nullptr) return;
  cell->pObject = object;
  cell->kind = VALUE_OBJECT;
  // The pointer is stored directly, so the collector is told here. A null object is stored as
  // VALUE_OBJECT with no barrier.
  if (object != nullptr) GC_WriteBarrier(this, object);
  cell->flags = memberFlags;
}

void TBObjectBase::AddPointerMember(const char* name, void* pointer, uint32_t memberFlags) {
  RValue* cell = PrepareMemberCell(name);
  if (cell == nullptr) return;
  cell->ptr = pointer;
  cell->kind = VALUE_PTR;
  cell->flags = memberFlags;
}

void TBObjectBase::AddBoolMember(const char* name, bool value, uint32_t memberFlags) {
  RValue* cell = PrepareMemberCell(name);
  if (cell == nullptr) return;
  cell->val = value ? 1.0 : 0.0;
  cell->kind = VALUE_BOOL;
  cell->flags = memberFlags;
}

// A source without a member hash leaves this object's members as they are. Slot arrays take no
// part on either side.
void TBObjectBase::CopyMembersFrom(TBObjectBase* source) {
  if (source == nullptr || source->memberHash == nullptr || source == this) return;
  // The members held before are released, not dropped with their hash.
  if (memberHash != nullptr) {
    int32_t cursor = 0;
    while (MemberHash::Entry* e = memberHash->NextEntry(&cursor)) {
      ReleaseCell(e->value);
      MemberCell_Give(e->value);
    }
    FreeMemberHash(memberHash);
  }
  CreateMemberHash();
  int32_t cursor = 0;
  while (MemberHash::Entry* e = source->memberHash->NextEntry(&cursor)) {
    RValue* cell = MemberCell_Take();
    RValue_CopyConstruct(cell, e->value);
    memberHash->Insert(e->key, cell);
  }
}

void TBObjectBase::ReleaseMembers(TBObjectBase* object, bool keepHash, RValue** listHead, RValue** listTail) {
  if (object->slots != nullptr) {
    for (int32_t i = 0; i < object->slotCount; ++i) ReleaseCell(&object->slots[i]);
    MemoryManager_Free(object->slots);
    object->slots = nullptr;
  }
  object->slotCount = 0;
  object->slotCapacity = 0;

  if (MemberHash* hash = object->memberHash) {
    int32_t cursor = 0;
    for (;;) {
      // With keepHash each entry is emptied as it is visited, so the kept hash holds no pointers
      // to recycled cells. Otherwise the whole table is freed below.
      MemberHash::Entry* e = keepHash ? hash->TakeNextEntry(&cursor) : hash->NextEntry(&cursor);
      if (e == nullptr) break;
      RValue* cell = e->value;
      ReleaseCell(cell);
      if (listHead == nullptr) {
        MemberCell_Give(cell);
      } else {
        // The first cell put on an empty list stays its tail. Releasing A then B gives head B,
        // link to A, tail A, so the caller can join the list to another without walking it.
        if (*listHead == nullptr && listTail != nullptr) *listTail = cell;
        SetCellLink(cell, *listHead);
        *listHead = cell;
      }
    }
    // The growth threshold at capacity 8 is 4, tested before each insertion, so five members still
    // fit and the sixth doubles the table to 16. A hash that has grown is freed even with
    // keepHash.
    if (!keepHash || hash->capacity > kMemberHashStartCapacity) {
      FreeMemberHash(hash);
      object->memberHash = nullptr;
    }
  }

  if (object->bufferA != nullptr) MemoryManager_Free(object->bufferA);
  if (object->bufferB != nullptr) MemoryManager_Free(object->bufferB);
  object->bufferA = nullptr;
  object->bufferB = nullptr;
  object->prototype = nullptr;
}

void TBObjectBase::FindDisposeMethod(TBObjectBase* object, RValue* result) {
  // Unset from the start, so the early return reports no method.
  RValue_InitUnset(result);
  if (object == nullptr || object->objectKind != OBJECT_KIND_PLAIN || object->slots != nullptr ||
      (object->flags & OBJECT_FLAG_DISPOSE_CALLED) != 0) {
    return;
  }
  JS_GetProperty(object, result, "dispose");
  if (RValue_Kind(result) == VALUE_UNSET) return;
  if (!JS_IsCallable(result)) RValue_SetUnset(result);
}

TBObjectBase* TBObjectBase_Alloc(int32_t n, uint32_t kind, bool withSlots) {
  if (n < 0) n = 0;
  TBObjectBase* object;
  if (ScriptObjectFreePool != nullptr) {
    object = ScriptObjectFreePool;
    ScriptObjectFreePool = object->poolLink;
    object->poolLink = nullptr;
    if (n > object->slotCapacity) {
      if (withSlots && object->slots != nullptr) {
        object->slots = static_cast<RValue*>(
            MemoryManager_Realloc(object->slots, static_cast<size_t>(n) * sizeof(RValue), __FILE__, __LINE__));
      }
      object->slotCapacity = n;
    }
    object->slotCount = n;
    object->defaultKind = kind;
    object->objectKind = OBJECT_KIND_PLAIN;
    // A recycled object starts as a new one would: extensible, dispose not yet called.
    object->flags = OBJECT_FLAG_EXTENSIBLE;
    if (kind != VALUE_UNDEFINED && object->slots != nullptr) {
      for (int32_t i = 0; i < n; ++i) object->slots[i].kind = kind;
    }
  } else {
    object = new TBObjectBase(n, kind);
  }
  if (withSlots && object->slots == nullptr) {
    // At least one cell is allocated even for n = 0, because a non-null array is what makes
    // GetSlot use slots. The capacity stays 0, so the first access still goes through GrowSlots.
    object->slots = static_cast<RValue*>(
        MemoryManager_Alloc(static_cast<size_t>(n > 0 ? n : 1) * sizeof(RValue), __FILE__, __LINE__, true));
    object->slotCapacity = n;
    if (kind != VALUE_UNDEFINED) {
      for (int32_t i = 0; i < n; ++i) object->slots[i].kind = kind;
    }
  }
  // Registered once the slots are ready; the generation 0 note below needs the index assigned
  // here.
  object->tableIndex = GlobalObjectTable_Add(object);
  object->generation = 0;
  object->birthEpoch = GC_CurrentEpoch();
  if (GC_IsEnabled()) GC_NoteGeneration0Index(object->tableIndex);
  return object;
}

#pragma once
// The base of every object script code can hold: direct variable slots (instances) or a member
// hash from variable id to a pooled value cell (everything else), plus the collector's fields.
#include <cstddef>
#include <cstdint>

struct RValue;
struct MemberHash;
struct TBObjectBase;

// Root of the object class tree: a virtual table only.
struct CInstanceBase {
  virtual ~CInstanceBase() = default;
  virtual RValue* GetOrCreateVar(int32_t id) = 0;
};

// Routines the script object model attaches (their signatures are the object model's).
using ObjectModelRoutine = void (*)();

constexpr uint32_t OBJECT_FLAG_EXTENSIBLE = 0x1;
constexpr uint32_t OBJECT_FLAG_DISPOSE_CALLED = 0x2;

constexpr int32_t OBJECT_KIND_PLAIN = 0;
constexpr int32_t OBJECT_KIND_INSTANCE = 1;
constexpr int32_t OBJECT_KIND_ACCESSOR = 2;
constexpr int32_t OBJECT_KIND_FUNCTION = 3;

// Member property flags (the cell's flags word).
constexpr uint32_t MEMBER_ENUMERABLE = 0x1;
constexpr uint32_t MEMBER_CONFIGURABLE = 0x2;
constexpr uint32_t MEMBER_WRITABLE = 0x4;

struct TBObjectBase : CInstanceBase {
  TBObjectBase(int32_t slotCount, uint32_t defaultKind);
  ~TBObjectBase() override;
  TBObjectBase(const TBObjectBase&) = delete;
  TBObjectBase& operator=(const TBObjectBase&) = delete;

  // Object storage is tracked by the memory manager.
  static void* operator new(size_t size);
  static void operator delete(void* p);

  RValue* GetOrCreateVar(int32_t id) override;
  RValue* GetOrCreateVarDirect(int32_t id);
  // The member cell of id or null (an empty member hash is created first when there is none).
  RValue* FindVar(int32_t id);
  // &slots[id] with a slot array (grown to reach id), else the member cell (created). Null for a
  // negative id, or one far beyond any named slot in a slot array.
  RValue* GetSlot(int32_t id);
  RValue* FindOrAddMember(const char* name);
  RValue* FindMember(const char* name);
  bool HasMember(const char* name);
  bool IsExtensible() const { return (flags & OBJECT_FLAG_EXTENSIBLE) != 0; }

  void AddStringMember(const char* name, const char* text, uint32_t memberFlags);
  void AddValueMember(const char* name, const RValue* value, uint32_t memberFlags);
  void AddIntMember(const char* name, int64_t value, uint32_t memberFlags);
  void AddDoubleMember(const char* name, uint64_t bits, uint32_t memberFlags);
  void AddObjectMember(const char* name, TBObjectBase* object, uint32_t memberFlags);
  void AddPointerMember(const char* name, void* pointer, uint32_t memberFlags);
  void AddBoolMember(const char* name, bool value, uint32_t memberFlags);

  // Replaces the members with counted copies of the source's members (when it has a member hash).
  void CopyMembersFrom(TBObjectBase* source);
  // Releases slots, members and buffers. Cells go to the MemberCellFreeList, or to the front of
  // the caller's list when listHead is given. keepHash keeps a member hash of capacity 8 or less.
  static void ReleaseMembers(TBObjectBase* object, bool keepHash, RValue** listHead, RValue** listTail);
  // The object's callable "dispose" member, else an unset result.
  static void FindDisposeMethod(TBObjectBase* object, RValue* result);
  // The collector's marking: this object and everything it reaches.
  static void GCMark(TBObjectBase* object, uint32_t* bitmap, int32_t bitCount);
  void CreateMemberHash();

  RValue* slots = nullptr;
  TBObjectBase* poolLink = nullptr;
  TBObjectBase* objectLink = nullptr;
  TBObjectBase* prototype = nullptr;
  void* bufferA = nullptr;
  void* bufferB = nullptr;
  const char* className = nullptr;
  ObjectModelRoutine getOwnProperty = nullptr;
  ObjectModelRoutine deleteProperty = nullptr;
  ObjectModelRoutine defineOwnProperty = nullptr;
  MemberHash* memberHash = nullptr;
  int32_t slotCount = 0;
  uint32_t flags = OBJECT_FLAG_EXTENSIBLE;
  int32_t slotCapacity = 0;
  int32_t zeroWord = 0;
  uint32_t markEpoch = 0;
  int32_t generation = 0;
  uint32_t birthEpoch = 0;
  int32_t tableIndex = -1;
  int32_t objectKind = OBJECT_KIND_PLAIN;
  uint32_t defaultKind = 0;
  int32_t hashWord = 0;

 private:
  void SetSlotCells(int32_t from, int32_t to);
  bool GrowSlots(int32_t needed);
  RValue* PrepareMemberCell(const char* name);
};

// A registered object, recycled from the ScriptObjectFreePool when it holds one.
TBObjectBase* TBObjectBase_Alloc(int32_t slotCount, uint32_t defaultKind, bool withSlots);

// Collected objects waiting for reuse, linked through poolLink (most recent first).
extern TBObjectBase* ScriptObjectFreePool;
// Pushes an object whose members are already released (its object link is cleared).
void ScriptObjectFreePool_Push(TBObjectBase* object);
// Released value cells, linked through their first word.
extern RValue* MemberCellFreeList;
// A cell from the free list, else from the cell pool; its content is undefined.
RValue* MemberCell_Take();
// Links a cell (already released) at the front of the MemberCellFreeList.
void MemberCell_Give(RValue* cell);

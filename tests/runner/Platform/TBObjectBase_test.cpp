// Script objects: slots, member cells, named members, release and recycling, the object table.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "ScriptObjectTestSupport.h"
#include "runner/Code/CountedArray.h"
#include "runner/Code/CountedString.h"
#include "runner/Code/GC.h"
#include "runner/Code/RValue.h"
#include "runner/Platform/IdHashMap.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Platform/RobinHoodMap.h"

namespace tb_object_base_test {

// The runtime has no collector and no script object model yet: epochs stay 0, nothing is noted
// for a generation, stores run no barrier and no object has a callable "dispose".
class TBObjectBaseTest : public ScriptObjectTest {
 protected:
  void SetUp() override {
    // The base SetUp resets everything first and switches the collector off as part of that, so
    // the check below has to come after it.
    ScriptObjectTest::SetUp();
    // A fatal check in SetUp keeps the test body from running. The epoch, generation and store
    // expectations below hold only while the collector is off.
    ASSERT_FALSE(GC_IsEnabled());
  }
};

// The constructor records the slot count but allocates nothing: slotCount and slotCapacity read 3
// while slots is still null. A non-zero count is therefore no proof that an array exists.
TEST_F(TBObjectBaseTest, ConstructionGivesAnUnregisteredExtensibleObject) {
  auto* object = new TBObjectBase(3, VALUE_UNSET);
  EXPECT_EQ(object->slots, nullptr);
  EXPECT_EQ(object->memberHash, nullptr);
  EXPECT_EQ(object->flags, OBJECT_FLAG_EXTENSIBLE);
  EXPECT_EQ(object->slotCount, 3);
  EXPECT_EQ(object->slotCapacity, 3);
  // Born in the collector's current epoch.
  EXPECT_EQ(object->markEpoch, GC_CurrentEpoch());
  EXPECT_EQ(object->birthEpoch, GC_CurrentEpoch());
  EXPECT_EQ(object->generation, 0);
  EXPECT_EQ(object->tableIndex, -1);
  EXPECT_EQ(object->objectKind, OBJECT_KIND_PLAIN);
  EXPECT_EQ(object->defaultKind, VALUE_UNSET);
  // The object is in neither the object table nor the free pool, the two places the fixture's
  // cleanup looks, so the test has to delete it.
  delete object;
}

// The fixture leaves the table empty, so the first two allocations take indices 0 and 1. An
// object's tableIndex and the table entry at that index must name each other.
TEST_F(TBObjectBaseTest, AllocRegistersTheObject) {
  TBObjectBase* a = TBObjectBase_Alloc(0, VALUE_UNSET, false);
  TBObjectBase* b = TBObjectBase_Alloc(0, VALUE_UNSET, false);
  EXPECT_EQ(a->tableIndex, 0);
  EXPECT_EQ(b->tableIndex, 1);
  EXPECT_EQ(GlobalObjectTable.items[1], b);
  EXPECT_EQ(GlobalObjectTable.count, 2);
  EXPECT_EQ(b->birthEpoch, GC_CurrentEpoch());
  EXPECT_EQ(b->generation, 0);
}

// Passing true as the last argument allocates the slot array at once and fills it with the default
// kind. The exception is an undefined default, which yields real slots holding zero.
TEST_F(TBObjectBaseTest, AllocWithSlotsAppliesTheDefaultKind) {
  struct Case {
    uint32_t kind;
    uint32_t slotKind;
  } cases[] = {{VALUE_UNSET, VALUE_UNSET}, {VALUE_REAL, VALUE_REAL}, {VALUE_UNDEFINED, VALUE_REAL}};
  for (const Case& c : cases) {
    TBObjectBase* object = TBObjectBase_Alloc(4, c.kind, true);
    ASSERT_NE(object->slots, nullptr);
    EXPECT_EQ(object->slotCapacity, 4);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(object->slots[i].kind, c.slotKind) << c.kind;
      // The whole 64-bit payload must be zero, whatever the kind, so no slot starts with leftover
      // memory.
      EXPECT_EQ(object->slots[i].v64, 0);
    }
  }
}

// A failed FindVar returns null but still leaves an empty hash of capacity 8 behind. After
// GetOrCreateVar has made the cell, every lookup of 12 must return that same address.
TEST_F(TBObjectBaseTest, GetOrCreateVarGivesOneCellOfTheDefaultKind) {
  TBObjectBase* object = TBObjectBase_Alloc(0, VALUE_UNSET, false);
  EXPECT_EQ(object->FindVar(12), nullptr);
  ASSERT_NE(object->memberHash, nullptr);  // created empty by the lookup
  EXPECT_EQ(object->memberHash->capacity, 8);
  RValue* cell = object->GetOrCreateVar(12);
  EXPECT_EQ(cell->kind, VALUE_UNSET);
  EXPECT_EQ(cell->v64, 0);
  EXPECT_EQ(cell->flags, 0u);
  EXPECT_EQ(object->GetOrCreateVar(12), cell);
  EXPECT_EQ(object->FindVar(12), cell);
  // This object has no slot array, so GetSlot finds the variable in the member hash and returns
  // the same cell.
  EXPECT_EQ(object->GetSlot(12), cell);
  EXPECT_EQ(object->GetSlot(-1), nullptr);
}

// Asking for slot 40 of a two-slot array grows it. slotCount becomes exactly 41, the index plus
// one, while slotCapacity may be larger.
TEST_F(TBObjectBaseTest, GetSlotGrowsTheSlotArrayForLaterVariables) {
  TBObjectBase* object = TBObjectBase_Alloc(2, VALUE_UNSET, true);
  RValue_SetReal(object->GetSlot(1), 5.0);
  RValue* far = object->GetSlot(40);
  ASSERT_NE(far, nullptr);
  EXPECT_EQ(far->kind, VALUE_UNSET);
  EXPECT_GE(object->slotCapacity, 41);
  EXPECT_EQ(object->slotCount, 41);
  // The slot is fetched again because growth can move the array, which would leave a pointer taken
  // earlier dangling. The value 5.0 must have moved along with it.
  EXPECT_EQ(object->GetSlot(1)->val, 5.0);
  EXPECT_EQ(object->GetSlot(1 << 20), nullptr);  // no named slot lies that far
  EXPECT_EQ(object->GetSlot(-1), nullptr);
}

// A slot that owns its array writes it in place while other values share it; the growth that
// moves the slot array must keep it the owner at its new address, and leave no owner at the old.
TEST_F(TBObjectBaseTest, ASlotThatOwnsItsArrayStaysItsOwnerWhenTheSlotsMove) {
  TBObjectBase* object = TBObjectBase_Alloc(2, VALUE_UNSET, true);
  RValue* before = object->GetSlot(1);
  // Writing element 0 through an unset slot turns the slot into an array and makes the slot its
  // owner.
  RValue_SetReal(RValue_ArrayElementForWrite(before, 0), 1.0);
  ASSERT_EQ(before->pArray->owner, before);
  RValue shared;
  RValue_InitUnset(&shared);
  // Both values now refer to one array, but only the slot is its owner.
  RValue_Assign(&shared, before);
  ASSERT_NE(object->GetSlot(40), nullptr);
  RValue* moved = object->GetSlot(1);
  // The old pointer is compared as an address only. It must not be read through once the slots
  // have moved.
  ASSERT_NE(moved, before);  // the growth moved the slots
  EXPECT_EQ(moved->pArray->owner, moved);
  // As owner, the moved slot writes without separating from the other holder. Both still point to
  // one array, so the shared value reads 2.0 where it held 1.0 before.
  RValue_SetReal(RValue_ArrayElementForWrite(moved, 0), 2.0);
  EXPECT_EQ(moved->pArray, shared.pArray);
  EXPECT_EQ(RValue_ArrayElementOrNull(&shared, 0)->val, 2.0);
  // This value is a local of the test, so the fixture's cleanup does not release its hold on the
  // array.
  RValue_Free(&shared);
}

// Each add call takes the name, the value and then the flags, so "count" holds 7 with flags 6.
// Integers are stored as reals, and true is stored as 1.0 under the bool kind.
TEST_F(TBObjectBaseTest, AddOperationsStoreValueAndFlags) {
  TBObjectBase* object = TBObjectBase_Alloc(0, VALUE_UNSET, false);
  int pointee = 0;
  double bits = -0.5;
  uint64_t pattern;
  // AddDoubleMember takes the bits of the double as an integer. Copying the bytes keeps -0.5
  // exact, whereas a numeric conversion would lose it.
  std::memcpy(&pattern, &bits, sizeof pattern);
  object->AddIntMember("count", 7, 6);
  object->AddBoolMember("on", true, 1);
  object->AddPointerMember("where", &pointee, 0);
  object->AddDoubleMember("half", pattern, 7);
  object->AddStringMember("label", "hello", 3);

  RValue* count = object->FindMember("count");
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count->kind, VALUE_REAL);
  EXPECT_EQ(count->val, 7.0);
  EXPECT_EQ(count->flags, 6u);
  EXPECT_EQ(object->FindMember("on")->kind, VALUE_BOOL);
  EXPECT_EQ(object->FindMember("on")->val, 1.0);
  EXPECT_EQ(object->FindMember("where")->kind, VALUE_PTR);
  EXPECT_EQ(object->FindMember("where")->ptr, &pointee);
  EXPECT_EQ(object->FindMember("half")->val, -0.5);
  EXPECT_EQ(object->FindMember("half")->flags, 7u);
  EXPECT_STREQ(RValue_GetText(object->FindMember("label")), "hello");
  EXPECT_EQ(object->FindMember("label")->flags, 3u);

  // Setting a member again releases the old value.
  object->AddStringMember("label", "again", 1);
  EXPECT_STREQ(RValue_GetText(object->FindMember("label")), "again");
}

// Clearing the extensible flag blocks overwriting as well as adding: "kept" stays at 1 instead of
// becoming 7, and "fresh" is not created.
TEST_F(TBObjectBaseTest, NonExtensibleObjectIgnoresAdds) {
  TBObjectBase* object = TBObjectBase_Alloc(0, VALUE_UNSET, false);
  object->AddIntMember("kept", 1, 0);
  object->flags &= ~OBJECT_FLAG_EXTENSIBLE;
  EXPECT_FALSE(object->IsExtensible());
  object->AddIntMember("kept", 7, 6);
  object->AddIntMember("fresh", 7, 6);
  EXPECT_EQ(object->FindMember("kept")->val, 1.0);
  EXPECT_FALSE(object->HasMember("fresh"));
}

// The member shares the string instead of copying its text. One reference belongs to the local
// value and one to the member cell, which gives a count of 2.
TEST_F(TBObjectBaseTest, AddValueMemberSharesStrings) {
  TBObjectBase* object = TBObjectBase_Alloc(0, VALUE_UNSET, false);
  RValue text;
  RValue_InitUnset(&text);
  RValue_SetString(&text, "shared");
  object->AddValueMember("name", &text, 5);
  RValue* cell = object->FindMember("name");
  EXPECT_EQ(cell->pString, text.pString);
  EXPECT_EQ(text.pString->refCount, 2);
  EXPECT_EQ(cell->flags, 5u);
  // This gives back the local reference. The member's own reference goes when the fixture deletes
  // the object.
  RValue_Free(&text);
}

TEST_F(TBObjectBaseTest, AddObjectMemberStoresTheObject) {
  TBObjectBase* older = TBObjectBase_Alloc(0, VALUE_UNSET, false);
  TBObjectBase* younger = TBObjectBase_Alloc(0, VALUE_UNSET, false);
  // The raised generation makes this an old object pointing to a young one. With the collector
  // off, the store must still write the plain object reference.
  older->generation = 3;
  older->AddObjectMember("child", younger, 7);
  RValue* cell = older->FindMember("child");
  EXPECT_EQ(cell->kind, VALUE_OBJECT);
  EXPECT_EQ(cell->pObject, younger);
  EXPECT_EQ(cell->flags, 7u);
}

// FindMember is not a pure query. It returns null for a name that was never registered, but for a
// known name it creates the missing cell. HasMember is the call that tells whether a member has a
// value.
TEST_F(TBObjectBaseTest, MemberQueries) {
  TBObjectBase* object = TBObjectBase_Alloc(0, VALUE_UNSET, false);
  EXPECT_FALSE(object->HasMember("x1"));  // no member hash
  EXPECT_EQ(object->FindMember("never_named"), nullptr);
  object->AddIntMember("a", 1, 0);
  TBObjectBase* other = TBObjectBase_Alloc(0, VALUE_UNSET, false);
  // "a" is a known name that `other` lacks: finding it creates an unset member.
  RValue* made = other->FindMember("a");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->kind, VALUE_UNSET);
  // The cell created by the lookup is still unset, and HasMember reports an unset member as
  // absent.
  EXPECT_FALSE(other->HasMember("a"));
  EXPECT_TRUE(object->HasMember("a"));
  // No earlier call in this test used the name "b". FindOrAddMember accepts such a new name, where
  // FindMember would return null.
  RValue* added = object->FindOrAddMember("b");
  EXPECT_EQ(object->FindMember("b"), added);
}

// Copying replaces the target's members and does not merge them. "old" disappears and the count is
// 2, the source's "s" and "n". Strings are shared by reference count, and flags are copied too.
TEST_F(TBObjectBaseTest, CopyMembersFromMakesCountedCopies) {
  TBObjectBase* source = TBObjectBase_Alloc(0, VALUE_UNSET, false);
  TBObjectBase* target = TBObjectBase_Alloc(0, VALUE_UNSET, false);
  source->AddStringMember("s", "text", 6);
  source->AddIntMember("n", 4, 1);
  target->AddStringMember("old", "dropped", 0);
  target->CopyMembersFrom(source);
  EXPECT_EQ(target->memberHash->count, 2);
  EXPECT_FALSE(target->HasMember("old"));
  RValue* s = target->FindMember("s");
  EXPECT_EQ(s->pString, source->FindMember("s")->pString);
  EXPECT_EQ(s->pString->refCount, 2);
  EXPECT_EQ(s->flags, 6u);
  EXPECT_EQ(target->FindMember("n")->val, 4.0);
  // The cells themselves must be separate, otherwise a later write to one object's member would
  // change the other object.
  EXPECT_NE(target->FindMember("n"), source->FindMember("n"));

  TBObjectBase* empty = TBObjectBase_Alloc(0, VALUE_UNSET, false);
  target->CopyMembersFrom(empty);  // no member hash: nothing changes
  EXPECT_EQ(target->memberHash->count, 2);
}

// With true as the second argument, a hash still at capacity 8 is emptied and kept for reuse,
// while one that has grown is freed. Either way the object ends up with no members.
TEST_F(TBObjectBaseTest, ReleaseMembersKeepsOnlySmallHashes) {
  TBObjectBase* small = TBObjectBase_Alloc(0, VALUE_UNSET, false);
  TBObjectBase* large = TBObjectBase_Alloc(0, VALUE_UNSET, false);
  for (int id = 0; id < 3; ++id) RValue_SetReal(small->GetOrCreateVar(id), id);
  // Six members are enough to push the hash from capacity 8 to 16, while the three members of the
  // other object leave it at 8.
  for (int id = 0; id < 6; ++id) RValue_SetReal(large->GetOrCreateVar(id), id);
  ASSERT_EQ(large->memberHash->capacity, 16);
  small->bufferA = MemoryManager_Alloc(32, __FILE__, __LINE__, true);
  // The prototype is only a link. Releasing this object's members clears it but leaves the other
  // object alive, as its own release below needs.
  small->prototype = large;

  TBObjectBase::ReleaseMembers(small, true, nullptr, nullptr);
  ASSERT_NE(small->memberHash, nullptr);
  EXPECT_EQ(small->memberHash->capacity, 8);
  EXPECT_EQ(small->memberHash->count, 0);
  EXPECT_EQ(small->bufferA, nullptr);
  EXPECT_EQ(small->prototype, nullptr);

  TBObjectBase::ReleaseMembers(large, true, nullptr, nullptr);
  EXPECT_EQ(large->memberHash, nullptr);
}

// With a list supplied, member cells are chained onto it and not put on the shared free list.
// Slots are not member cells, so releasing the object that has only slots leaves head null.
TEST_F(TBObjectBaseTest, ReleaseMembersLinksCellsIntoTheCallersList) {
  TBObjectBase* object = TBObjectBase_Alloc(2, VALUE_UNSET, true);
  RValue_SetString(object->GetSlot(0), "slot text");
  object->slots = object->slots;  // slot array and members both released
  TBObjectBase* hashed = TBObjectBase_Alloc(0, VALUE_UNSET, false);
  RValue* first = hashed->GetOrCreateVar(1);
  RValue* second = hashed->GetOrCreateVar(2);
  RValue_SetString(second, "member text");

  RValue* head = nullptr;
  RValue* tail = nullptr;
  TBObjectBase::ReleaseMembers(object, false, &head, &tail);
  EXPECT_EQ(object->slots, nullptr);
  EXPECT_EQ(object->slotCount, 0);
  EXPECT_EQ(object->slotCapacity, 0);
  EXPECT_EQ(head, nullptr);

  // The same head and tail are passed on, so cells from several objects could gather in one list.
  TBObjectBase::ReleaseMembers(hashed, false, &head, &tail);
  EXPECT_EQ(hashed->memberHash, nullptr);
  ASSERT_NE(head, nullptr);
  // Both cells are in the list; the first linked one is the tail.
  EXPECT_TRUE((head == first && tail == second) || (head == second && tail == first));
  // A released cell holds the link to the next one in its first bytes, over its old value. Copying
  // those bytes out reads the link without treating the cell as another type.
  RValue* next;
  std::memcpy(&next, static_cast<const void*>(head), sizeof next);
  EXPECT_EQ(next, tail);
  EXPECT_EQ(tail->kind, VALUE_UNDEFINED);
  EXPECT_EQ(tail->flags, 0u);
  // Hand the cells back so later objects reuse them.
  MemberCell_Give(first);
  MemberCell_Give(second);
}

// With null list pointers, released cells go straight to the free list. A reused cell must take
// the new object's default kind and a zero value, with nothing left of its former content.
TEST_F(TBObjectBaseTest, ReleasedCellsAreReusedFirst) {
  TBObjectBase* object = TBObjectBase_Alloc(0, VALUE_UNSET, false);
  RValue* cell = object->GetOrCreateVar(5);
  TBObjectBase::ReleaseMembers(object, false, nullptr, nullptr);
  EXPECT_EQ(MemberCellFreeList, cell);
  TBObjectBase* next = TBObjectBase_Alloc(0, VALUE_REAL, false);
  RValue* reused = next->GetOrCreateVar(9);
  EXPECT_EQ(reused, cell);
  EXPECT_EQ(reused->kind, VALUE_REAL);
  EXPECT_EQ(reused->v64, 0);
}

// The pool is last in, first out: a is pushed, then b, so the next allocation returns b and leaves
// a at the head. The reused object must look newly made, with fresh flags, table index and slots.
TEST_F(TBObjectBaseTest, AllocReusesTheMostRecentlyPooledObject) {
  TBObjectBase* a = TBObjectBase_Alloc(0, VALUE_UNSET, false);
  TBObjectBase* b = TBObjectBase_Alloc(0, VALUE_UNSET, false);
  for (TBObjectBase* o : {a, b}) {
    // This overwrites the extensible flag with a stale state. Reuse has to replace it, or the
    // recycled object would refuse new members and count as already disposed.
    o->flags = OBJECT_FLAG_DISPOSE_CALLED;
    // The object leaves the table before it enters the pool. The fixture deletes whatever it finds
    // in each, so an object listed in both would be deleted twice.
    GlobalObjectTable_Remove(o);
    TBObjectBase::ReleaseMembers(o, false, nullptr, nullptr);
    ScriptObjectFreePool_Push(o);
  }
  EXPECT_EQ(GlobalObjectTable.count, 0);
  TBObjectBase* again = TBObjectBase_Alloc(3, VALUE_REAL, true);
  EXPECT_EQ(again, b);
  EXPECT_EQ(ScriptObjectFreePool, a);
  EXPECT_EQ(again->flags, OBJECT_FLAG_EXTENSIBLE);
  EXPECT_EQ(again->tableIndex, 0);
  EXPECT_EQ(again->slotCount, 3);
  ASSERT_NE(again->slots, nullptr);
  EXPECT_EQ(again->slots[2].kind, VALUE_REAL);
}

// The destructor removes the object from the table. If the entry stayed, the fixture's cleanup
// would delete the same object again.
TEST_F(TBObjectBaseTest, DeletingARegisteredObjectFreesItsTableSlot) {
  TBObjectBase* object = TBObjectBase_Alloc(1, VALUE_UNSET, true);
  RValue_SetString(object->GetSlot(0), "released with the object");
  // The index is saved first because the object cannot be read after the delete.
  const int32_t index = object->tableIndex;
  delete object;
  EXPECT_EQ(GlobalObjectTable.items[index], nullptr);
  EXPECT_EQ(GlobalObjectTable.count, 0);
}

TEST_F(TBObjectBaseTest, FindDisposeMethodFindsNoneWithoutAnObjectModel) {
  TBObjectBase* plain = TBObjectBase_Alloc(0, VALUE_UNSET, false);
  RValue result;
  // The test never gives result a value, so the unset kind expected here has to be written by the
  // call itself.
  TBObjectBase::FindDisposeMethod(plain, &result);
  EXPECT_EQ(result.kind, VALUE_UNSET);

  // Each case changes one property of a fresh plain object, and the lookup must still give an
  // unset result.
  struct Case {
    const char* what;
    void (*change)(TBObjectBase*);
  } cases[] = {
      {"already disposed", [](TBObjectBase* o) { o->flags |= OBJECT_FLAG_DISPOSE_CALLED; }},
      {"an instance", [](TBObjectBase* o) { o->objectKind = OBJECT_KIND_INSTANCE; }},
      {"with slots",
       [](TBObjectBase* o) { o->slots = static_cast<RValue*>(MemoryManager_Alloc(16, __FILE__, __LINE__, true)); }},
  };
  for (const Case& c : cases) {
    TBObjectBase* object = TBObjectBase_Alloc(0, VALUE_UNSET, false);
    c.change(object);
    TBObjectBase::FindDisposeMethod(object, &result);
    EXPECT_EQ(result.kind, VALUE_UNSET) << c.what;
  }
}

// The table starts with room for 128 objects. The 129th adds half of that, 128 + 64 = 192, and
// takes index 128, the first new entry. The rest of the new part must be null, which entry 150
// samples.
TEST_F(TBObjectBaseTest, ObjectTableFillsFromTheHintAndGrowsByHalf) {
  std::vector<TBObjectBase*> objects;
  for (int i = 0; i < 128; ++i) objects.push_back(TBObjectBase_Alloc(0, VALUE_UNSET, false));
  EXPECT_EQ(GlobalObjectTable.capacity, 128);
  objects.push_back(TBObjectBase_Alloc(0, VALUE_UNSET, false));
  EXPECT_EQ(GlobalObjectTable.capacity, 192);
  EXPECT_EQ(objects.back()->tableIndex, 128);
  EXPECT_EQ(GlobalObjectTable.items[150], nullptr);

  GlobalObjectTable_Remove(objects[40]);
  // Freeing 10 after 40 moves the hint down to 10, the lowest free index. Two of 129 objects are
  // gone, which leaves 127.
  GlobalObjectTable_Remove(objects[10]);
  EXPECT_EQ(objects[40]->tableIndex, -1);
  EXPECT_EQ(GlobalObjectTable.hint, 10);
  EXPECT_EQ(GlobalObjectTable.count, 127);
  TBObjectBase* refill = TBObjectBase_Alloc(0, VALUE_UNSET, false);
  EXPECT_EQ(refill->tableIndex, 10);
  // The search goes on past the occupied entries 11 to 39 and fills the second gap at 40.
  TBObjectBase* next = TBObjectBase_Alloc(0, VALUE_UNSET, false);
  EXPECT_EQ(next->tableIndex, 40);
  // Removed objects are no longer in the table, and these two were not pooled either, so cleanup
  // would miss them.
  delete objects[10];
  delete objects[40];
}

struct Counted : CInstanceBase {
  // The counter is shared by every instance and every test, so a test that reads it sets it to
  // zero first.
  static inline int deleted = 0;
  ~Counted() override { ++deleted; }
  RValue* GetOrCreateVar(int32_t) override { return nullptr; }
};

// With 8 buckets the key's low three bits choose the bucket, so 1, 9 and 17 all land in bucket 1.
// Removing 9 takes out the middle of the chain, and removing 1 then takes out an end.
TEST(IdHashMap, InsertFindRemove) {
  IdHashMap map;
  map.Init(8);
  Counted a, b, c;
  map.Insert(1, &a);
  map.Insert(9, &b);  // same bucket as 1
  map.Insert(17, &c);
  EXPECT_EQ(map.count, 3);
  EXPECT_EQ(map.Find(9), &b);
  EXPECT_TRUE(map.Remove(9));
  EXPECT_FALSE(map.Remove(9));
  EXPECT_EQ(map.count, 2);
  EXPECT_EQ(map.Find(1), &a);
  EXPECT_EQ(map.Find(17), &c);
  // The two remaining nodes must now point to each other, with nothing left that leads to the
  // removed one.
  EXPECT_EQ(map.buckets[1].head->next, map.buckets[1].tail);
  EXPECT_EQ(map.buckets[1].tail->previous, map.buckets[1].head);
  EXPECT_TRUE(map.Remove(1));
  EXPECT_EQ(map.buckets[1].head, map.buckets[1].tail);
  // A negative key must also give a valid bucket: the low three bits of -5 are 3, and that bucket
  // is empty.
  EXPECT_EQ(map.Find(-5), nullptr);
  // Key 17 is still in the map, and its value lives on this test's stack. Destroy must therefore
  // leave the values alone.
  map.Destroy();
}

TEST(IdHashMap, ClearDeletesValuesAndSkipsNulls) {
  IdHashMap map;
  map.Init(8);
  Counted::deleted = 0;
  map.Insert(1, nullptr);
  map.Insert(2, nullptr);
  // The object is built in memory from the memory manager because this clear mode runs the
  // destructor and frees the memory as two steps. A plain new would not match it.
  map.Insert(3, new (MemoryManager_Alloc(sizeof(Counted), __FILE__, __LINE__, true)) Counted);
  map.Clear(ID_HASH_CLEAR_DESTRUCT_FREE);
  EXPECT_EQ(map.count, 0);
  EXPECT_EQ(Counted::deleted, 1);
  map.Insert(4, nullptr);
  // The map holds only a null here, so the delete mode has nothing to destroy and the counter
  // stays at 1.
  map.Clear(ID_HASH_CLEAR_DELETE);
  EXPECT_EQ(map.count, 0);
  EXPECT_EQ(Counted::deleted, 1);
  map.Destroy();
}

// Every chain links both ways, ends at its bucket's tail and holds only keys of its bucket.
void ExpectIdHashChainsWhole(const IdHashMap& map) {
  int32_t nodes = 0;
  for (int32_t b = 0; b <= map.mask; ++b) {
    const IdHashNode* previous = nullptr;
    // In an empty bucket the loop never runs and previous stays null, so the check after it also
    // demands a null tail.
    for (const IdHashNode* n = map.buckets[b].head; n != nullptr; previous = n, n = n->next, ++nodes) {
      // A fatal failure leaves only this helper. The calling test carries on.
      ASSERT_EQ(n->previous, previous) << "bucket " << b;
      // The casts make the mask work on the key's bit pattern, so negative keys are checked by the
      // same rule as positive ones.
      ASSERT_EQ(static_cast<uint32_t>(n->key) & static_cast<uint32_t>(map.mask), static_cast<uint32_t>(b)) << n->key;
    }
    ASSERT_EQ(map.buckets[b].tail, previous) << "bucket " << b;
  }
  // Comparing the total with count catches nodes that were lost from a chain or never counted.
  EXPECT_EQ(nodes, map.count);
}

TEST(IdHashMap, MatchesAReferenceMapThroughInsertsAndRemovals) {
  IdHashMap map;
  map.Init(kInstanceIdMapBuckets);
  std::map<int32_t, CInstanceBase*> reference;
  std::vector<Counted> values(64);
  // The fixed seed repeats the same sequence on each run, so a failing step can be reproduced.
  std::mt19937 random(52);
  // Negative ids and ids far apart share buckets with the small ones.
  std::uniform_int_distribution<int32_t> keys(-3000, 3000);
  for (int step = 0; step < 20000; ++step) {
    // Every seventh key is spread out by a factor of 4099. The largest, 3000 * 4099 = 12297000,
    // still fits in 32 bits.
    const int32_t key = step % 7 == 0 ? keys(random) * 4099 : keys(random);
    if (step % 3 == 2) {
      // Remove must return true exactly when the reference map held the key, so removals of absent
      // keys are tested too.
      ASSERT_EQ(map.Remove(key), reference.erase(key) == 1) << key;
    } else {
      CInstanceBase* value = &values[static_cast<size_t>(step) % values.size()];
      // Keys repeat, and inserting one again must replace its value without raising the count,
      // just as the reference map does.
      map.Insert(key, value);
      reference[key] = value;
    }
    if (step % 1000 == 0) ExpectIdHashChainsWhole(map);
  }
  ExpectIdHashChainsWhole(map);
  EXPECT_EQ(map.count, static_cast<int32_t>(reference.size()));
  for (const auto& [key, value] : reference) EXPECT_EQ(map.Find(key), value) << key;
  // These keys were never inserted: plain keys stop at 3000, and the spread ones are multiples of
  // 4099.
  for (int32_t key = 3001; key < 3100; ++key) EXPECT_EQ(map.Find(key), nullptr) << key;
  map.Destroy();
}

TEST_F(TBObjectBaseTest, ObjectTableKeepsEverySlotThroughChurn) {
  std::vector<TBObjectBase*> live;
  std::mt19937 random(52);
  for (int step = 0; step < 3000; ++step) {
    // About two steps in three allocate, so the number of live objects grows while deletions keep
    // opening gaps in the table.
    if (live.empty() || random() % 3 != 0) {
      live.push_back(TBObjectBase_Alloc(0, VALUE_UNSET, false));
      ASSERT_GE(live.back()->tableIndex, 0);
    } else {
      const size_t i = random() % live.size();
      delete live[i];
      // The last object fills the gap in the list, which keeps removal cheap. The order of live
      // objects does not matter.
      live[i] = live.back();
      live.pop_back();
    }
    ASSERT_EQ(GlobalObjectTable.count, static_cast<int32_t>(live.size()));
  }
  std::set<int32_t> slots;
  for (TBObjectBase* object : live) {
    ASSERT_EQ(GlobalObjectTable.items[object->tableIndex], object);
    slots.insert(object->tableIndex);
  }
  // The set drops duplicates, so equal sizes prove that no two live objects share a table index.
  EXPECT_EQ(slots.size(), live.size());
  int32_t held = 0;
  // Counting the non-null entries shows that the table holds nothing beyond the live objects.
  for (int32_t i = 0; i < GlobalObjectTable.capacity; ++i) held += GlobalObjectTable.items[i] != nullptr;
  EXPECT_EQ(held, GlobalObjectTable.count);
}

TEST_F(TBObjectBaseTest, InstanceIdMapDeleteAllDeletesEveryInstance) {
  InstanceIdMap.Init(kInstanceIdMapBuckets);
  TBObjectBase* a = TBObjectBase_Alloc(1, VALUE_UNSET, true);
  TBObjectBase* b = TBObjectBase_Alloc(0, VALUE_UNSET, false);
  InstanceIdMap.Insert(100001, a);
  // The two ids differ by 512, so they share a bucket whenever the bucket count is a power of two
  // no larger than 512.
  InstanceIdMap.Insert(100513, b);
  InstanceIdMap_DeleteAll();
  EXPECT_EQ(InstanceIdMap.count, 0);
  // The deleted objects must also have left the object table, or the fixture would delete them a
  // second time.
  EXPECT_EQ(GlobalObjectTable.count, 0);
  InstanceIdMap.Destroy();
}

}  // namespace tb_object_base_test

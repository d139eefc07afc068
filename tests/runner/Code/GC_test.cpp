#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "runner/Code/CountedArray.h"
#include "runner/Code/VariableNames.h"
#include "runner/Code/Variable_Registry.h"
#include "runner/Javascript/JS_Object.h"
#include "runner/Javascript/Javascript.h"
#include "runner/Support/DS_Registry.h"
#include "runner/Support/CDS_List.h"
#include "runner/Support/CDS_Stack.h"
#include "runner/Support/Timing.h"
#include "testkit/ConsoleCapture.h"
#include "tests/runner/Code/GCTestSupport.h"

namespace gc_test {

using GCTest = GCFixture;

TEST(GCOffTest, OutsideObjectReferenceModeNothingHappens) {
  ASSERT_FALSE(GC_IsEnabled());
  const uint32_t epoch = GC_CurrentEpoch();
  TBObjectBase* young = TBObjectBase_Alloc(0, VALUE_UNDEFINED, false);
  TBObjectBase* old = TBObjectBase_Alloc(0, VALUE_UNDEFINED, false);
  old->generation = 3;
  GC_WriteBarrier(old, young);
  GC_PushWriteTarget(old);
  EXPECT_EQ(GC_WriteTargetDepth(), 0);
  EXPECT_EQ(GC_CurrentWriteTarget(), nullptr);
  GC_FrameCollect();
  GC_CollectAll();
  EXPECT_EQ(GC_CurrentEpoch(), epoch);
  EXPECT_GE(young->tableIndex, 0);
  EXPECT_GE(old->tableIndex, 0);
  delete young;
  delete old;
}

// Called through a pointer, so that the call is not inlined and reaches whatever the linker bound
// to the name.
TEST(GCRootListTest, ClearEmptiesTheCountAndKeepsTheCapacity) {
  void (*volatile clear)(PtrList*) = &PtrList_Clear;
  PtrList roots;
  roots.count = 5;
  roots.capacity = 8;
  clear(&roots);
  EXPECT_EQ(roots.count, 0);
  EXPECT_EQ(roots.capacity, 8);
}

TEST(ObjectSetTest, InsertFindAndRemoveAgreeWithAReferenceSet) {
  // Pointers that crowd a few home positions, so removal has long runs to shift back.
  std::vector<TBObjectBase*> keys;
  for (uintptr_t i = 1; i <= 600; ++i) keys.push_back(reinterpret_cast<TBObjectBase*>((i % 7) * 0x10000 + i * 0x100));
  // The few addresses whose stored hash would be 0 (the empty mark) still work.
  keys.push_back(reinterpret_cast<TBObjectBase*>(uintptr_t{0xFFFFFF00}));
  ObjectSet set;
  set.Create(kGCRememberedStartCapacity);
  std::set<TBObjectBase*> reference;
  std::mt19937 random(7);
  for (int step = 0; step < 20000; ++step) {
    TBObjectBase* key = keys[random() % keys.size()];
    if (random() % 3 != 0) {
      EXPECT_EQ(set.Insert(key), reference.insert(key).second);
    } else {
      EXPECT_EQ(set.Remove(key), reference.erase(key) == 1);
    }
    ASSERT_EQ(set.count, static_cast<int32_t>(reference.size()));
    if (step % 1000 == 0) {
      for (TBObjectBase* k : keys) ASSERT_EQ(set.Contains(k), reference.count(k) == 1);
    }
  }
  EXPECT_LE(set.count, set.growThreshold + 1);
  EXPECT_EQ(set.capacity & (set.capacity - 1), 0);
  EXPECT_EQ(ObjectSet::HashOf(reinterpret_cast<TBObjectBase*>(uintptr_t{0x12345678})), (0x12345678 >> 8) + 1);
  set.Clear();
  EXPECT_EQ(set.count, 0);
  EXPECT_FALSE(set.Contains(keys[0]));
  set.Destroy();
}

TEST_F(GCTest, StoringYoungIntoTheGlobalInstanceRemembersBothSides) {
  TBObjectBase* global = NewObject();
  GC_Start(global);
  EXPECT_EQ(global->generation, 3);
  EXPECT_TRUE(Remembered(3, global));
  TBObjectBase* young = NewObject();
  Store(global, 1, young);
  EXPECT_TRUE(Remembered(0, young));
  EXPECT_TRUE(Remembered(1, global));
  EXPECT_TRUE(Remembered(2, global));
  EXPECT_FALSE(Remembered(0, global));
  // The other direction records nothing.
  TBObjectBase* other = NewObject();
  Store(other, 1, global);
  EXPECT_FALSE(Remembered(3, other));
  EXPECT_EQ(GC_Generation(0)->remembered->count, 1);
  EXPECT_EQ(GC_Generation(1)->remembered->count, 1);
  EXPECT_EQ(GC_Generation(2)->remembered->count, 1);
  // A store without a write target has no container to remember.
  GC_PushWriteTarget(nullptr);
  RValue loose;
  RValue_InitUnset(&loose);
  RValue_SetObject(&loose, NewObject());
  GC_PopWriteTarget();
  EXPECT_EQ(GC_Generation(0)->remembered->count, 1);
}

TEST_F(GCTest, VariableStoresIntoAnOldObjectReachTheBarrier) {
  // An object with a slot array, as instances and the global instance have.
  TBObjectBase* old = TBObjectBase_Alloc(8, VALUE_UNDEFINED, true);
  old->generation = 2;
  TBObjectBase* young = NewObject();
  RValue value;
  RValue_InitUnset(&value);
  RValue_SetObject(&value, young);
  ASSERT_TRUE(Variable_SetValue(Variable_ObjectInstance(old), kVariableSlotBase + 3, ARRAY_INDEX_NONE, &value));
  EXPECT_EQ(old->slots[3].pObject, young);
  EXPECT_TRUE(Remembered(0, young));
  EXPECT_TRUE(Remembered(1, old));
  EXPECT_EQ(GC_WriteTargetDepth(), 0);
  GC_CollectGeneration(0, 0, true);
  EXPECT_TRUE(Alive(young));
}

TEST_F(GCTest, WriteTargetStackNeverGoesBelowZero) {
  GC_PopWriteTarget();
  EXPECT_EQ(GC_WriteTargetDepth(), 0);
  EXPECT_EQ(GC_CurrentWriteTarget(), nullptr);
  TBObjectBase* a = NewObject();
  TBObjectBase* b = NewObject();
  GC_PushWriteTarget(a);
  GC_PushWriteTarget(b);
  EXPECT_EQ(GC_CurrentWriteTarget(), b);
  GC_PopWriteTarget();
  EXPECT_EQ(GC_CurrentWriteTarget(), a);
  GC_PopWriteTarget();
  GC_PopWriteTarget();
  EXPECT_EQ(GC_WriteTargetDepth(), 0);
}

TEST_F(GCTest, ObjectReachableOnlyFromAnOlderObjectSurvivesGenerationZero) {
  TBObjectBase* old = NewObject();
  old->generation = 1;
  GCGeneration::NoteIndex(GC_Generation(1), old->tableIndex);
  TBObjectBase* child = NewObject();
  TBObjectBase* grandchild = NewObject();
  Store(old, 1, child);
  Store(child, 1, grandchild);
  TBObjectBase* garbage = NewObject();
  GC_CollectGeneration(0, 0, true);
  EXPECT_TRUE(Alive(child));
  EXPECT_TRUE(Alive(grandchild));
  // Older objects are neither marked nor swept by a young collection.
  EXPECT_TRUE(Alive(old));
  EXPECT_FALSE(Alive(garbage));
  EXPECT_TRUE(InPool(garbage));
  EXPECT_EQ(GC_Generation(0)->freed, 1);
  EXPECT_EQ(GC_Generation(0)->live, 2);
}

// An array handed to an older object carries its objects along: they live while it holds them.
TEST_F(GCTest, ObjectInAnArrayHandedToAnOlderObjectSurvivesGenerationZero) {
  TBObjectBase* old = NewObject();
  old->generation = 1;
  GCGeneration::NoteIndex(GC_Generation(1), old->tableIndex);
  TBObjectBase* young = NewObject();
  rootObjects_.push_back(young);
  TBObjectBase* inArray = NewObject();
  RValue* youngCell = young->GetOrCreateVarDirect(2);
  {
    GC_WriteTargetScope scope(young);
    RValue element;
    RValue_InitUnset(&element);
    RValue_SetObject(&element, inArray);
    RValue_SetIndexed(youngCell, &element, 0);
  }
  {
    GC_WriteTargetScope scope(old);
    RValue_Assign(old->GetOrCreateVarDirect(2), youngCell);
  }
  RValue_SetUndefined(youngCell);
  GC_CollectGeneration(0, 0, true);
  EXPECT_TRUE(Alive(inArray));
  GC_CollectGeneration(1, 1, true);
  EXPECT_FALSE(Alive(inArray));
}

// A young holder that came to own an array an old object shares writes into it in place: what
// it writes is held by the old object too, after the holder is gone.
TEST_F(GCTest, AnObjectAYoungOwnerWritesIntoAnArrayAnOlderObjectSharesSurvives) {
  TBObjectBase* global = NewObject();
  Variable_Global_SetInstance(global, 0);
  GC_Start(global);
  TBObjectBase* maker = NewObject();
  rootObjects_.push_back(maker);
  RValue* makerCell = maker->GetOrCreateVarDirect(1);
  RValue number;
  RValue_SetReal(&number, 1.0);
  {
    GC_WriteTargetScope scope(maker);
    RValue_SetIndexed(makerCell, &number, 0);
  }
  RValue* globalCell = global->GetOrCreateVarDirect(1);
  {
    GC_WriteTargetScope scope(global);
    RValue_Assign(globalCell, makerCell);
  }
  // Generation 0's remembered set is emptied; the maker, the array's owner, moves up.
  GC_CollectGeneration(2, 0, true);
  TBObjectBase* young = NewObject();
  RValue* youngCell = young->GetOrCreateVarDirect(1);
  {
    GC_WriteTargetScope scope(young);
    RValue_Assign(youngCell, globalCell);
  }
  {
    GC_WriteTargetScope scope(maker);
    RValue_SetUndefined(makerCell);
  }
  // Without an owner, the young holder's read makes it the owner.
  RValue read;
  RValue_InitUnset(&read);
  RValue_GetIndexed(&read, youngCell, 0);
  RValue_Free(&read);
  TBObjectBase* written = NewObject();
  {
    GC_WriteTargetScope scope(young);
    RValue element;
    RValue_InitUnset(&element);
    RValue_SetObject(&element, written);
    RValue_SetIndexed(youngCell, &element, 0);
  }
  ASSERT_EQ(RValue_ArrayElementOrNull(globalCell, 0)->pObject, written);
  GC_CollectGeneration(0, 1, true);
  EXPECT_FALSE(Alive(young));
  EXPECT_TRUE(Alive(written));
  EXPECT_EQ(RValue_ArrayElementOrNull(globalCell, 0)->pObject, written);
  {
    GC_WriteTargetScope scope(global);
    RValue_SetUndefined(globalCell);
  }
  GC_CollectGeneration(3, 2, true);
  EXPECT_FALSE(Alive(written));
}

TEST_F(GCTest, CyclesOfObjectsAreCollected) {
  // a -> b -> c -> a, nothing else holds them; d holds itself.
  TBObjectBase* a = NewObject();
  TBObjectBase* b = NewObject();
  TBObjectBase* c = NewObject();
  TBObjectBase* d = NewObject();
  Store(a, 1, b);
  Store(b, 1, c);
  Store(c, 1, a);
  Store(d, 1, d);
  TBObjectBase* kept = NewObject();
  rootObjects_.push_back(kept);
  GC_CollectGeneration(0, 0, true);
  for (TBObjectBase* o : {a, b, c, d}) EXPECT_FALSE(Alive(o));
  EXPECT_TRUE(Alive(kept));
  // The same cycle in the oldest generation goes with the full collection.
  TBObjectBase* x = NewObject();
  TBObjectBase* y = NewObject();
  x->generation = y->generation = 3;
  Store(x, 1, y);
  Store(y, 1, x);
  GC_CollectGeneration(0, 1, true);
  EXPECT_TRUE(Alive(x));
  GC_CollectAll();
  EXPECT_FALSE(Alive(x));
  EXPECT_FALSE(Alive(y));
  EXPECT_TRUE(Alive(kept));
}

TEST_F(GCTest, RootsOfTheWorldTheContainersArraysAndRunningCode) {
  TBObjectBase* world = NewObject();
  rootObjects_.push_back(world);
  TBObjectBase* viaWorld = NewObject();
  Store(world, 3, viaWorld);

  // An object held only inside an array that a member holds.
  TBObjectBase* holder = NewObject();
  rootObjects_.push_back(holder);
  TBObjectBase* inArray = NewObject();
  {
    GC_WriteTargetScope scope(holder);
    RValue* cell = holder->GetOrCreateVarDirect(5);
    RValue element;
    RValue_InitUnset(&element);
    RValue_SetObject(&element, inArray);
    RValue_SetIndexed(cell, &element, 2 * ARRAY_INDEX_STRIDE + 3);
  }

  // Held by a ds list, directly and inside an array.
  const int32_t list = DsList_AllocIndex();
  DS_SetSlot(DS_KIND_LIST, list, new CDS_List);
  TBObjectBase* inList = NewObject();
  TBObjectBase* inListArray = NewObject();
  {
    RValue v;
    RValue_InitUnset(&v);
    RValue_SetObject(&v, inList);
    DsList_Lookup(list)->Add(&v);
    RValue a;
    RValue_InitUnset(&a);
    RValue_SetIndexed(&a, &v, 0);
    RValue_SetObject(&v, inListArray);
    RValue_SetIndexed(&a, &v, 1);
    DsList_Lookup(list)->Add(&a);
    RValue_Free(&a);
  }

  // Values the running code holds, and an object being written into.
  RValue locals[2];
  RValue_InitUnset(&locals[0]);
  RValue_InitUnset(&locals[1]);
  TBObjectBase* local = NewObject();
  RValue_SetObject(&locals[1], local);
  TBObjectBase* target = NewObject();
  TBObjectBase* garbage = NewObject();
  {
    GC_RootValuesScope running(locals, 2);
    GC_WriteTargetScope writing(target);
    for (int32_t g = 0; g < 4; ++g) GC_CollectGeneration(g, g, true);
    GC_CollectAll();
    for (TBObjectBase* o : {viaWorld, inArray, inList, inListArray, local, target}) EXPECT_TRUE(Alive(o));
    EXPECT_FALSE(Alive(garbage));
  }
  GC_CollectAll();
  EXPECT_FALSE(Alive(local));
  EXPECT_FALSE(Alive(target));
  EXPECT_TRUE(Alive(inList));
  delete DsList_Lookup(list);
  DS_SetSlot(DS_KIND_LIST, list, nullptr);
  GC_CollectAll();
  EXPECT_FALSE(Alive(inList));
  EXPECT_FALSE(Alive(inListArray));
  EXPECT_TRUE(Alive(inArray));
}

// A popped value stays in its stack slot until a push overwrites it, and a copy of the stack takes
// that slot too: the object it names must stay alive as long as the slot holds it.
TEST_F(GCTest, AnObjectPoppedFromAStackLivesWhileItsSlotHoldsIt) {
  const int32_t stack = DsStack_Create();
  TBObjectBase* popped = NewObject();
  {
    RValue v;
    RValue_InitUnset(&v);
    RValue_SetObject(&v, popped);
    DsStack_Lookup(stack)->Push(&v);
    DsStack_Lookup(stack)->Pop();
  }
  GC_CollectAll();
  EXPECT_TRUE(Alive(popped));
  GC_DrainFreePool();
  // Copied while code writes into an object, as a script's ds_stack_copy runs.
  TBObjectBase* holder = NewObject();
  rootObjects_.push_back(holder);
  const int32_t copy = DsStack_Create();
  {
    GC_WriteTargetScope scope(holder);
    DsStack_Lookup(copy)->CopyFrom(DsStack_Lookup(stack));
  }
  for (int32_t index : {stack, copy}) {
    delete DsStack_Lookup(index);
    DS_SetSlot(DS_KIND_STACK, index, nullptr);
  }
  GC_CollectAll();
  EXPECT_FALSE(Alive(popped));
}

TEST_F(GCTest, GenerationTwoPromotesYoungSurvivorsAndCompactsTheTable) {
  std::vector<TBObjectBase*> kept;
  for (int i = 0; i < 40; ++i) {
    TBObjectBase* o = NewObject();
    if (i % 3 == 0) {
      kept.push_back(o);
      rootObjects_.push_back(o);
    }
  }
  GC_CollectGeneration(2, 0, true);
  ASSERT_EQ(GlobalObjectTable.count, static_cast<int32_t>(kept.size()));
  for (size_t i = 0; i < kept.size(); ++i) {
    EXPECT_EQ(kept[i]->tableIndex, static_cast<int32_t>(i)) << i;
    EXPECT_EQ(kept[i]->generation, 1);
  }
  EXPECT_EQ(GC_Generation(1)->lowestIndex, 0);
  EXPECT_EQ(GC_Generation(1)->highestIndex, static_cast<int32_t>(kept.size()) - 1);
  EXPECT_EQ(GC_Generation(0)->highestIndex, -1);
  // A new object takes the first free slot after the compacted ones.
  TBObjectBase* next = NewObject();
  EXPECT_EQ(next->tableIndex, static_cast<int32_t>(kept.size()));
  // Generation 3 moves generation 1 to 2 and 0 to 1.
  GC_CollectGeneration(3, 1, true);
  EXPECT_EQ(kept[0]->generation, 2);
}

// Promotion carries the remembered sets up with the objects: a young object only the global
// instance holds stays remembered in its new generation and lives through the collections of
// every generation below the global's, until the global lets it go.
TEST_F(GCTest, RememberedObjectsClimbWithTheirGenerationUntilTheHolderLetsGo) {
  TBObjectBase* global = NewObject();
  GC_Start(global);
  TBObjectBase* held = NewObject();
  TBObjectBase* child = NewObject();
  Store(global, 1, held);
  Store(held, 1, child);
  struct Stage {
    int32_t collected;
    int32_t generation;  // of both objects afterwards
  };
  const Stage stages[] = {{0, 0}, {1, 0}, {2, 1}, {0, 1}, {1, 1}, {3, 2}, {0, 2}, {1, 2}, {2, 2}};
  int32_t frame = 0;
  for (const Stage& stage : stages) {
    GC_CollectGeneration(stage.collected, frame++, true);
    SCOPED_TRACE(stage.collected);
    ASSERT_TRUE(Alive(held));
    ASSERT_TRUE(Alive(child));
    EXPECT_EQ(held->generation, stage.generation);
    EXPECT_EQ(child->generation, stage.generation);
    for (int32_t g = 0; g < 3; ++g) EXPECT_EQ(Remembered(g, held), g == stage.generation) << g;
    EXPECT_FALSE(Remembered(stage.generation, child));
  }
  Store(global, 1, nullptr);
  GC_CollectGeneration(2, frame++, true);
  EXPECT_TRUE(Alive(held));
  GC_CollectGeneration(3, frame++, true);
  EXPECT_FALSE(Alive(held));
  EXPECT_FALSE(Alive(child));
  for (int32_t g = 0; g < 4; ++g) EXPECT_FALSE(Remembered(g, held)) << g;
  EXPECT_TRUE(Alive(global));
}

TEST_F(GCTest, EntryInTheWrongSlotIsReportedAndLeftAlone) {
  ConsoleCapture console;
  TBObjectBase* o = NewObject();
  const int32_t slot = o->tableIndex;
  o->tableIndex = slot + 7;
  GC_CollectGeneration(0, 0, true);
  EXPECT_EQ(console.Debug(),
            "Entry in wrong slot - entry = " + std::to_string(slot + 7) + ", actual = " + std::to_string(slot) + "\n");
  EXPECT_EQ(GlobalObjectTable.items[slot], o);
  o->tableIndex = slot;
}

TEST_F(GCTest, GenerationsOutsideZeroToThreeDoNothing) {
  const uint32_t epoch = GC_CurrentEpoch();
  TBObjectBase* garbage = NewObject();
  GC_CollectGeneration(-1, 0, true);
  GC_CollectGeneration(4, 0, true);
  EXPECT_EQ(GC_CurrentEpoch(), epoch);
  EXPECT_TRUE(Alive(garbage));
}

// ---- choosing the next generation ----

TEST_F(GCTest, FewLiveObjectsNeverEscalate) {
  for (int i = 0; i < 200; ++i) rootObjects_.push_back(NewObject());
  for (int step = 0; step < 5; ++step) {
    GC_FrameCollect();
    EXPECT_EQ(GC_TargetGeneration(), 0);
    for (int i = 0; i < 300; ++i) NewObject();  // garbage each step
  }
  EXPECT_EQ(GC_FrameNumber(), 5);
}

TEST_F(GCTest, SurvivorsWithoutGarbageClimbToGenerationThreeAndBack) {
  // Nothing freed: freed / live is 0, far below half the baseline ratio, so every collection
  // escalates one generation; generation 3 always hands back to 0.
  for (int i = 0; i < 250; ++i) rootObjects_.push_back(NewObject());
  const int32_t expected[] = {1, 2, 3, 0};
  for (int32_t step = 0; step < 4; ++step) {
    GC_FrameCollect();
    EXPECT_EQ(GC_TargetGeneration(), expected[step]) << step;
    EXPECT_EQ(GC_Generation(step)->live, 250) << step;
    EXPECT_EQ(GC_Generation(step)->lastFrame, step);
  }
  EXPECT_EQ(GC_Generation(3)->baselineLive, GC_Generation(3)->live);
  // Generation 2 promoted every survivor once, generation 3 once more.
  EXPECT_EQ(rootObjects_[0]->generation, 2);
}

TEST_F(GCTest, AYoungGenerationThatFreesMuchStaysAtZero) {
  for (int i = 0; i < 250; ++i) rootObjects_.push_back(NewObject());
  for (int step = 0; step < 4; ++step) {
    for (int i = 0; i < 1500; ++i) NewObject();
    GC_FrameCollect();
    EXPECT_EQ(GC_Generation(0)->freed, 1500);
    EXPECT_EQ(GC_TargetGeneration(), 0) << step;
  }
  // The live count doubling over the baseline escalates at once.
  for (int i = 0; i < 300; ++i) rootObjects_.push_back(NewObject());
  for (int i = 0; i < 1500; ++i) NewObject();
  GC_FrameCollect();
  EXPECT_EQ(GC_Generation(0)->live, 550);
  EXPECT_EQ(GC_TargetGeneration(), 1);
}

TEST_F(GCTest, OldObjectsInTheRememberedSetRaiseTheAge) {
  TBObjectBase* old = NewObject();
  old->generation = 2;
  GCGeneration::NoteIndex(GC_Generation(2), old->tableIndex);
  rootObjects_.push_back(old);
  TBObjectBase* young = NewObject();
  Store(old, 1, young);
  for (int i = 0; i < 40; ++i) GC_CollectGeneration(0, i, true);
  EXPECT_GT(GC_Generation(0)->maximumAge, 30);
  EXPECT_TRUE(Alive(young));
}

TEST_F(GCTest, ACollectionAfterAGapTakesItsBaselineFromTheOlderGeneration) {
  for (int i = 0; i < 10; ++i) rootObjects_.push_back(NewObject());
  GC_CollectGeneration(1, 0, true);
  EXPECT_EQ(GC_Generation(1)->baselineLive, 10);
  EXPECT_EQ(GC_Generation(1)->baselineGeneration, 1);
  GC_CollectGeneration(2, 1, true);
  for (int i = 0; i < 5; ++i) NewObject();
  GC_Generation(1)->maximumAge = 7;
  // Not collected in frame 4, and generation 2 ran since its last collection.
  GC_CollectGeneration(1, 5, true);
  const GCGeneration* r = GC_Generation(1);
  EXPECT_EQ(r->freed, 5);
  EXPECT_EQ(r->live, 10);
  EXPECT_EQ(r->baselineLive, 10);
  EXPECT_FLOAT_EQ(r->baselineRatio, 0.5f);
  EXPECT_EQ(r->baselineAge, 7);
  EXPECT_EQ(r->baselineGeneration, 2);
  EXPECT_EQ(r->lastFrame, 5);
  // Collected again in the very next frame: the baseline stays.
  GC_CollectGeneration(1, 6, true);
  EXPECT_EQ(r->baselineGeneration, 2);
  EXPECT_FLOAT_EQ(r->baselineRatio, 0.5f);
}

struct AgeRuleCase {
  int32_t baselineGeneration;
  int32_t baselineAge;
  int32_t next;
};

class GCAgeRuleTest : public GCFixture, public ::testing::WithParamInterface<AgeRuleCase> {};

// Generation 0 with a remembered object older than 30 collections escalates by one, or towards
// the baseline's generation once the age has reached the baseline's (two at most).
TEST_P(GCAgeRuleTest, OldRememberedObjectsEscalateGenerationZero) {
  for (int i = 0; i < 250; ++i) rootObjects_.push_back(NewObject());
  TBObjectBase* old = NewObject();
  old->generation = 2;
  GCGeneration::NoteIndex(GC_Generation(2), old->tableIndex);
  rootObjects_.push_back(old);
  TBObjectBase* young = NewObject();
  Store(old, 1, young);
  for (int i = 0; i < 40; ++i) GC_CollectGeneration(0, i, true);
  GCGeneration* r = GC_Generation(0);
  ASSERT_GT(r->maximumAge, 30);
  // Only the age rule may speak: the live count is its baseline and the ratio rule is off.
  r->baselineLive = r->live;
  r->baselineRatio = 0.0f;
  r->baselineGeneration = GetParam().baselineGeneration;
  r->baselineAge = GetParam().baselineAge;
  ASSERT_EQ(GC_TargetGeneration(), 0);
  GC_FrameCollect();
  EXPECT_EQ(GC_TargetGeneration(), GetParam().next);
  EXPECT_TRUE(Alive(young));
}

INSTANTIATE_TEST_SUITE_P(Cases, GCAgeRuleTest,
                         ::testing::Values(AgeRuleCase{0, 0, 1}, AgeRuleCase{1, 0, 2}, AgeRuleCase{2, 0, 2},
                                           AgeRuleCase{3, 0, 2}, AgeRuleCase{2, 1000, 1}));

struct DurationRuleCase {
  int64_t generation0Duration;
  int32_t next;
};

class GCDurationRuleTest : public GCFixture, public ::testing::WithParamInterface<DurationRuleCase> {};

// Generation 1 escalates when its collection took more than twice as long as generation 0's last
// one; a generation 0 that took no time leaves the rule out.
TEST_P(GCDurationRuleTest, ASlowGenerationOneEscalates) {
  Timing_Init();
  for (int i = 0; i < 3000; ++i) rootObjects_.push_back(NewObject());
  GC_FrameCollect();
  ASSERT_EQ(GC_TargetGeneration(), 1);
  // Only the duration rule may speak: generation 1's first collection is its own baseline, the
  // ratio rule is off and nothing old is remembered.
  GC_Generation(1)->baselineRatio = 0.0f;
  GC_Generation(0)->duration = GetParam().generation0Duration;
  GC_FrameCollect();
  ASSERT_EQ(GC_Generation(1)->live, 3000);
  ASSERT_GT(GC_Generation(1)->duration, 2);
  EXPECT_EQ(GC_TargetGeneration(), GetParam().next);
}

INSTANTIATE_TEST_SUITE_P(Cases, GCDurationRuleTest,
                         ::testing::Values(DurationRuleCase{1, 2}, DurationRuleCase{int64_t{1} << 40, 0},
                                           DurationRuleCase{0, 0}));

// ---- shut-down ----

TEST_F(GCTest, ReleaseAllFreesEveryObjectAndTheGlobalInstance) {
  // Earlier tests may have grown the remembered sets: a reset clears them and keeps their size.
  const int32_t rememberedCapacity = GC_Generation(3)->remembered->capacity;
  TBObjectBase* global = NewObject();
  Variable_Global_SetInstance(global, 0);
  GC_Start(global);
  TBObjectBase* a = NewObject();
  Store(global, 1, a);
  rootObjects_.push_back(a);
  GC_ReleaseAll();
  EXPECT_EQ(GlobalObjectTable.count, 0);
  EXPECT_EQ(Variable_Global_Instance(), nullptr);
  EXPECT_TRUE(InPool(global));
  EXPECT_TRUE(InPool(a));
  GC_Reset();
  EXPECT_EQ(GC_TargetGeneration(), 0);
  EXPECT_EQ(GC_FrameNumber(), 0);
  EXPECT_EQ(GC_Generation(3)->remembered->count, 0);
  EXPECT_EQ(GC_Generation(3)->remembered->capacity, rememberedCapacity);
  GC_DrainFreePool();
  EXPECT_EQ(ScriptObjectFreePool, nullptr);
}

TEST_F(GCTest, AFreedObjectIsRecycledAsANewOne) {
  TBObjectBase* o = NewObject();
  Store(o, 4, NewObject());
  o->flags |= OBJECT_FLAG_DISPOSE_CALLED;
  GC_CollectGeneration(0, 0, true);
  ASSERT_TRUE(InPool(o));
  EXPECT_EQ(o->memberHash, nullptr);
  // The pool hands out the most recently freed object first.
  TBObjectBase* top = ScriptObjectFreePool;
  TBObjectBase* again = NewObject();
  EXPECT_EQ(again, top);
  EXPECT_EQ(again->flags, OBJECT_FLAG_EXTENSIBLE);
  EXPECT_EQ(again->generation, 0);
  EXPECT_TRUE(Alive(again));
}

// ---- dispose methods ----

// What the dispose calls saw; set up by each test.
struct DisposeLog {
  TBObjectBase* global = nullptr;
  CScriptRef* method = nullptr;
  int32_t methodSlot = -1;
  std::vector<TBObjectBase*> selves;
  // The method, and the object under "held", were in the object table at every call.
  bool methodAlive = true;
  bool heldAlive = true;
  bool storeHeld = false;  // global slot 1 = this.held
  bool storeSelf = false;  // global slot 1 = this
  bool make = false;       // global slot 0 = {}
  TBObjectBase* made = nullptr;
  bool wrapSelf = false;                 // made = {held: this}, kept nowhere
  TBObjectBase* handSelfTo = nullptr;    // handSelfTo.held = this, then global slot 2 cleared
};
DisposeLog g_DisposeLog;

bool InTable(const TBObjectBase* object) {
  const int32_t i = object->tableIndex;
  return i >= 0 && i < GlobalObjectTable.capacity && GlobalObjectTable.items[i] == object;
}

void StoreInGlobal(int32_t slot, TBObjectBase* object) { GC_StoreSlot(g_DisposeLog.global, slot, object); }

void LoggedDispose(RValue* result, CInstance* self, CInstance*, int, RValue*) {
  TBObjectBase* object = JS_ThisObject(self);
  g_DisposeLog.selves.push_back(object);
  // By slot: a deleted function object must not be read.
  g_DisposeLog.methodAlive =
      g_DisposeLog.methodAlive && GlobalObjectTable.items[g_DisposeLog.methodSlot] == g_DisposeLog.method;
  RValue held;
  RValue_InitUnset(&held);
  JS_Get(object, &held, "held");
  if (TBObjectBase* h = JS_ObjectOf(&held)) {
    g_DisposeLog.heldAlive = g_DisposeLog.heldAlive && InTable(h);
    if (g_DisposeLog.storeHeld) StoreInGlobal(1, h);
  }
  RValue_Free(&held);
  if (g_DisposeLog.storeSelf) StoreInGlobal(1, object);
  if (g_DisposeLog.make) {
    g_DisposeLog.made = JS_AllocObject(0);
    JS_InitStandardObject(g_DisposeLog.made);
    StoreInGlobal(0, g_DisposeLog.made);
  }
  RValue self_;
  self_.pObject = object;
  self_.flags = 0;
  self_.kind = VALUE_OBJECT;
  if (g_DisposeLog.wrapSelf) {
    g_DisposeLog.made = JS_AllocObject(0);
    JS_InitStandardObject(g_DisposeLog.made);
    JS_Put(g_DisposeLog.made, &self_, "held", false);
  }
  if (g_DisposeLog.handSelfTo != nullptr) {
    JS_Put(g_DisposeLog.handSelfTo, &self_, "held", false);
    StoreInGlobal(2, nullptr);
  }
  RValue_SetUndefined(result);
}

// The object model over a global instance of the fixture's own; the parameter is the multithread
// switch the collections take.
class GCDisposeTest : public GCFixture, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    GCFixture::SetUp();
    Code_Variable_Init(0, 0);
    global_ = TBObjectBase_Alloc(16, VALUE_UNSET, true);
    Variable_Global_SetInstance(global_, 16);
    rootObjects_.push_back(global_);
    JS_Init();
    // A built-in an earlier registration repeated gives JS_Init a function it replaces at once:
    // that garbage goes now, not inside the first collection a test counts objects around.
    Collect();
    g_DisposeLog = DisposeLog{};
    g_DisposeLog.global = global_;
    GC_RequestMultithread(GetParam());
  }
  void TearDown() override {
    JS_Reset();
    GCFixture::TearDown();
  }

  static TBObjectBase* ModelObject() {
    TBObjectBase* object = JS_AllocObject(0);
    JS_InitStandardObject(object);
    return object;
  }
  static void Put(TBObjectBase* object, const char* name, TBObjectBase* value) {
    RValue v;
    v.pObject = value;
    v.flags = 0;
    v.kind = VALUE_OBJECT;
    ASSERT_TRUE(JS_Put(object, &v, name, false));
  }
  // The logged dispose method, as the one g_DisposeLog watches.
  static CScriptRef* NewDisposeMethod() {
    g_DisposeLog.method = JS_NewNativeFunction(&LoggedDispose, 0);
    g_DisposeLog.methodSlot = g_DisposeLog.method->tableIndex;
    return g_DisposeLog.method;
  }
  // An unreachable object whose dispose method sits in a lower table slot than itself.
  static TBObjectBase* ObjectAfterItsDispose() {
    CScriptRef* f = NewDisposeMethod();
    TBObjectBase* o = ModelObject();
    Put(o, "dispose", f);
    EXPECT_LT(f->tableIndex, o->tableIndex);
    return o;
  }
  // The one dispose call ran on `o`, through a function object still alive.
  static void ExpectDisposedOnceThroughALiveMethod(const TBObjectBase* o) {
    ASSERT_EQ(g_DisposeLog.selves.size(), 1u);
    EXPECT_EQ(g_DisposeLog.selves[0], o);
    EXPECT_TRUE(g_DisposeLog.methodAlive) << "dispose ran through a freed function object";
  }
  void Collect() { GC_CollectGeneration(0, ++frame_, true); }
  bool Multithreaded() const { return GetParam(); }

  TBObjectBase* global_ = nullptr;
  int32_t frame_ = 0;
};

TEST_P(GCDisposeTest, AMethodMadeBeforeItsObjectOutlivesTheCall) {
  const int32_t before = GlobalObjectTable.count;
  TBObjectBase* o = ObjectAfterItsDispose();
  Collect();
  ExpectDisposedOnceThroughALiveMethod(o);
  // Multithreaded the object stays in the table this time, with its dispose noted.
  EXPECT_EQ(InTable(o), Multithreaded());
  if (Multithreaded()) {
    EXPECT_NE(o->flags & OBJECT_FLAG_DISPOSE_CALLED, 0u);
  }
  Collect();
  Collect();
  EXPECT_EQ(g_DisposeLog.selves.size(), 1u);
  EXPECT_EQ(GlobalObjectTable.count, before);
}

// The last collection of a game frees everything unreachable at once, and still calls every dispose first.
TEST_P(GCDisposeTest, TheFinalCollectionCallsEachDisposeWhileItsMethodLives) {
  TBObjectBase* o = ObjectAfterItsDispose();
  GC_CollectAll();
  ExpectDisposedOnceThroughALiveMethod(o);
  EXPECT_FALSE(InTable(o));
}

// What a dispose stores where live code sees it stays, in the final collection as in the sweep.
TEST_P(GCDisposeTest, WhatTheFinalCollectionsDisposeStoresIsKept) {
  TBObjectBase* held = ModelObject();
  TBObjectBase* leaf = ModelObject();
  Put(held, "leaf", leaf);
  TBObjectBase* o = ObjectAfterItsDispose();
  Put(o, "held", held);
  g_DisposeLog.storeHeld = true;
  GC_CollectAll();
  ExpectDisposedOnceThroughALiveMethod(o);
  EXPECT_TRUE(g_DisposeLog.heldAlive);
  EXPECT_FALSE(InTable(o));
  EXPECT_EQ(global_->GetSlot(1)->pObject, held);
  EXPECT_TRUE(InTable(held)) << "the object global slot 1 holds was freed";
  EXPECT_TRUE(InTable(leaf));
  // Once nothing holds it, the next final collection takes it.
  g_DisposeLog.storeHeld = false;
  StoreInGlobal(1, nullptr);
  GC_CollectAll();
  EXPECT_FALSE(InTable(held));
  EXPECT_FALSE(InTable(leaf));
}

TEST_P(GCDisposeTest, AnObjectTheDisposeMakesIsNotSweptWithIt) {
  const int32_t before = GlobalObjectTable.count;
  TBObjectBase* o = ModelObject();
  Put(o, "dispose", NewDisposeMethod());
  TBObjectBase* a = NewObject();  // garbage: its slot becomes a hole the new object can take
  TBObjectBase* b = NewObject();  // kept: the sweep's range reaches past the hole
  rootObjects_.push_back(o);
  rootObjects_.push_back(b);
  const int32_t hole = a->tableIndex;
  Collect();
  ASSERT_EQ(GlobalObjectTable.items[hole], nullptr);
  rootObjects_.erase(std::find(rootObjects_.begin(), rootObjects_.end(), o));
  g_DisposeLog.make = true;
  Collect();
  ASSERT_EQ(g_DisposeLog.selves.size(), 1u);
  ASSERT_NE(g_DisposeLog.made, nullptr);
  EXPECT_TRUE(InTable(g_DisposeLog.made)) << "the object global slot 0 holds was freed";
  EXPECT_EQ(global_->GetSlot(0)->pObject, g_DisposeLog.made);
  g_DisposeLog.make = false;
  StoreInGlobal(0, nullptr);
  Collect();
  Collect();
  EXPECT_FALSE(InTable(g_DisposeLog.made));
  EXPECT_EQ(GlobalObjectTable.count, before + 1);  // b
}

TEST_P(GCDisposeTest, WhatItsObjectHoldsIsThereForTheCallAndKeptWhenStored) {
  const int32_t before = GlobalObjectTable.count;
  // Made first, so the sweep reaches them before the object that holds them.
  TBObjectBase* held = ModelObject();
  TBObjectBase* leaf = ModelObject();
  Put(held, "leaf", leaf);
  TBObjectBase* o = ModelObject();
  Put(o, "held", held);
  Put(o, "dispose", NewDisposeMethod());
  g_DisposeLog.storeHeld = true;
  Collect();
  ASSERT_EQ(g_DisposeLog.selves.size(), 1u);
  EXPECT_TRUE(g_DisposeLog.heldAlive) << "dispose read an object the sweep had freed";
  EXPECT_EQ(global_->GetSlot(1)->pObject, held);
  EXPECT_TRUE(InTable(held));
  EXPECT_TRUE(InTable(leaf));
  RValue v;
  RValue_InitUnset(&v);
  JS_Get(held, &v, "leaf");
  EXPECT_EQ(JS_ObjectOf(&v), leaf);
  RValue_Free(&v);
  // Once nothing holds them they go as any garbage does.
  g_DisposeLog.storeHeld = false;
  StoreInGlobal(1, nullptr);
  Collect();
  Collect();
  EXPECT_EQ(g_DisposeLog.selves.size(), 1u);
  EXPECT_EQ(GlobalObjectTable.count, before);
}

// A dispose that stores its own object where live code sees it keeps that object, with what it
// holds, in the sweep as in the final collection; once let go again it is disposed and freed.
TEST_P(GCDisposeTest, AnObjectItsDisposeStoresIsKept) {
  for (const bool final : {false, true}) {
    g_DisposeLog.selves.clear();
    const int32_t before = GlobalObjectTable.count;
    TBObjectBase* held = ModelObject();
    TBObjectBase* o = ObjectAfterItsDispose();
    Put(o, "held", held);
    g_DisposeLog.storeSelf = true;
    if (final) {
      GC_CollectAll();
    } else {
      Collect();
    }
    g_DisposeLog.storeSelf = false;
    ASSERT_EQ(g_DisposeLog.selves.size(), 1u) << final;
    EXPECT_EQ(global_->GetSlot(1)->pObject, o) << final;
    ASSERT_TRUE(InTable(o)) << final << ": the object global slot 1 holds was freed";
    EXPECT_TRUE(InTable(held)) << final;
    RValue v;
    RValue_InitUnset(&v);
    JS_Get(o, &v, "held");
    EXPECT_EQ(JS_ObjectOf(&v), held) << final;
    RValue_Free(&v);
    Collect();
    EXPECT_EQ(g_DisposeLog.selves.size(), 1u) << final << ": disposed again while held";
    StoreInGlobal(1, nullptr);
    for (int i = 0; i < 3; ++i) Collect();
    EXPECT_EQ(g_DisposeLog.selves.size(), 2u) << final;
    EXPECT_EQ(GlobalObjectTable.count, before) << final;
  }
}

TEST_P(GCDisposeTest, DisposingObjectsThatHoldEachOtherAreEachDisposedOnceAndFreed) {
  const int32_t before = GlobalObjectTable.count;
  TBObjectBase* a = ModelObject();
  TBObjectBase* b = ModelObject();
  CScriptRef* f = NewDisposeMethod();
  Put(a, "dispose", f);
  Put(b, "dispose", f);
  Put(a, "held", b);
  Put(b, "held", a);
  for (int i = 0; i < 3; ++i) Collect();
  std::vector<TBObjectBase*> selves = g_DisposeLog.selves;
  std::sort(selves.begin(), selves.end());
  std::vector<TBObjectBase*> expected{a, b};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(selves, expected);
  EXPECT_TRUE(g_DisposeLog.heldAlive) << "one dispose read the other object after it was freed";
  EXPECT_TRUE(g_DisposeLog.methodAlive);
  EXPECT_EQ(GlobalObjectTable.count, before);
}

// A dispose that stores its object in global slot 2, where live code sees it again.
void ReviveIntoGlobal(RValue* result, CInstance* self, CInstance*, int, RValue*) {
  StoreInGlobal(2, JS_ThisObject(self));
  RValue_SetUndefined(result);
}

// An old object revived by its dispose brings back the young objects it holds. One of them with a
// dispose of its own is swept and disposed in the same collection; once revived it must stay
// remembered for its older holder, or the next young collection takes it (disposing it again, or
// freeing it while the holder still refers to it).
TEST_P(GCDisposeTest, AYoungObjectRevivedWithItsOldHolderStaysRememberedForIt) {
  CScriptRef* revive = JS_NewNativeFunction(&ReviveIntoGlobal, 0);
  CScriptRef* logged = NewDisposeMethod();
  StoreInGlobal(3, revive);
  StoreInGlobal(4, logged);
  TBObjectBase* reviving = ModelObject();
  TBObjectBase* holder = ModelObject();
  TBObjectBase* young = ModelObject();
  Put(reviving, "dispose", revive);
  Put(young, "dispose", logged);
  for (TBObjectBase* old : {reviving, holder}) {
    old->generation = 1;
    GCGeneration::NoteIndex(GC_Generation(1), old->tableIndex);
  }
  Put(reviving, "held", holder);
  Put(holder, "held", young);
  ASSERT_TRUE(Remembered(0, young));

  // Nothing live holds the three: both disposes run, and the first one revives them all.
  GC_CollectGeneration(1, ++frame_, true);
  ASSERT_EQ(g_DisposeLog.selves.size(), 1u);
  EXPECT_EQ(g_DisposeLog.selves[0], young);
  for (TBObjectBase* o : {reviving, holder, young}) ASSERT_TRUE(Alive(o));
  EXPECT_TRUE(Remembered(0, young));

  Collect();
  ASSERT_TRUE(Alive(young)) << "freed while its revived holder still refers to it";
  EXPECT_EQ(g_DisposeLog.selves.size(), 1u) << "disposed again while reachable";
  RValue held;
  RValue_InitUnset(&held);
  JS_Get(holder, &held, "held");
  EXPECT_EQ(JS_ObjectOf(&held), young);
  RValue_Free(&held);
}

// A dispose may hand its object to an object that stays in the table without being reachable
// from a root: one the dispose makes, or one that was live when marking ended and that the
// dispose cuts off. The object is not freed while that holder stays, in the sweep as in the final
// collection; once nothing holds either, both go.
TEST_P(GCDisposeTest, AnObjectHandedToAnObjectThatStaysIsNotFreedUnderIt) {
  struct Case {
    const char* what;
    bool final;
    bool cutOff;
  };
  const Case cases[] = {{"a new object, sweep", false, false},
                        {"a new object, final collection", true, false},
                        {"an object the dispose cuts off, sweep", false, true},
                        {"an object the dispose cuts off, final collection", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_DisposeLog = DisposeLog{};
    g_DisposeLog.global = global_;
    TBObjectBase* o = ObjectAfterItsDispose();
    TBObjectBase* holder = nullptr;
    if (c.cutOff) {
      holder = ModelObject();
      StoreInGlobal(2, holder);
      g_DisposeLog.handSelfTo = holder;
    } else {
      g_DisposeLog.wrapSelf = true;
    }
    if (c.final) {
      GC_CollectAll();
    } else {
      Collect();
    }
    ASSERT_EQ(g_DisposeLog.selves.size(), 1u);
    if (!c.cutOff) holder = g_DisposeLog.made;
    ASSERT_NE(holder, nullptr);
    ASSERT_TRUE(InTable(holder));
    RValue held;
    RValue_InitUnset(&held);
    JS_Get(holder, &held, "held");
    EXPECT_EQ(JS_ObjectOf(&held), o);
    RValue_Free(&held);
    EXPECT_TRUE(InTable(o)) << "freed while an object in the table holds it";
    EXPECT_FALSE(InPool(o));

    // Unreachable, with no dispose handing anything on: the final collection frees both.
    g_DisposeLog.wrapSelf = false;
    g_DisposeLog.handSelfTo = nullptr;
    GC_CollectAll();
    EXPECT_FALSE(InTable(o));
    EXPECT_FALSE(InTable(holder));
  }
}

INSTANTIATE_TEST_SUITE_P(Sweep, GCDisposeTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "Multithreaded" : "SingleThreaded";
                         });

}  // namespace gc_test

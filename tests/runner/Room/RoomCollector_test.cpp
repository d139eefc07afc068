// Instances under the collector (object-reference mode): the world's lists are roots, and an
// instance the room lets go stays valid for the values that still hold it.
#include "runner/Code/GC.h"
#include "runner/Code/GC_Generation.h"
#include "runner/Platform/GlobalObjectTable.h"
#include "runner/Room/RoomLayers.h"
#include "runner/Room/RoomRoots.h"
#include "runner/Room/RoomWorld.h"
#include "runner/Support/GameFile.h"

namespace room_collector_test {

// Checks which instances survive a collection, using an object table, free pool and root source
// that belong to the test alone. SetUp swaps these in and TearDown puts the old ones back, while
// ObjectMode chooses whether the collector is on. The tests give instances objects to hold, mark
// instances dead with Kill, run removal and collection, and then look in the table to see what is
// left.
class RoomCollectorTest : public RoomWorldTest {
 protected:
  void SetUp() override {
    // A table of the test's own: the full collection must not touch what other tests left.
    savedTable_ = GlobalObjectTable;
    // The swap comes before the base SetUp and LoadAndBuild, so whatever they register goes into
    // this table.
    GlobalObjectTable = GlobalObjectTableRecord{};
    savedPool_ = ScriptObjectFreePool;
    ScriptObjectFreePool = nullptr;
    savedModel_ = g_GameFile.objectModel;
    RoomWorldTest::SetUp();
    LoadAndBuild({Obj("obj_a"), Obj("obj_b")});
    // The call hands back the source it replaces, which TearDown needs.
    savedSource_ = GC_SetRootSource(Room_VisitCollectorRoots);
  }
  void TearDown() override {
    RoomWorldTest::TearDown();
    if (LayerScriptInstance != nullptr) Instance_Delete(LayerScriptInstance);
    LayerScriptInstance = nullptr;
    GC_ReleaseAll();
    GC_Reset();
    // The pool is drained while its pointer is still the test's own; restoring the saved pointer
    // first would lose the objects in it.
    GC_DrainFreePool();
    GC_SetEnabled(false);
    GC_RequestMultithread(true);
    GC_SetRootSource(savedSource_);
    g_GameFile.objectModel = savedModel_;
    // Has to run before the saved table is copied back, or it would reset the entries other tests
    // left.
    GlobalObjectTable_Reset();
    GlobalObjectTable = savedTable_;
    ScriptObjectFreePool = savedPool_;
  }

  static void ObjectMode(bool on) {
    g_GameFile.objectModel = on;
    GC_SetEnabled(on);
    GC_Reset();
    GC_RequestMultithread(false);
    GC_CollectGeneration(0, 0, false);
  }

  // Only marks and counts the instance. It stays in the room's lists until RemoveDeadInstances
  // runs.
  static void Kill(CInstance* i) {
    i->instanceFlags |= INSTANCE_DEAD;
    ++PendingRemovalCount;
  }

  // A plain object in the instance's variable 7, stored as compiled code stores.
  static TBObjectBase* GiveObject(TBObjectBase* holder) {
    TBObjectBase* o = TBObjectBase_Alloc(0, VALUE_UNDEFINED, false);
    // Names the holder as the object being written to while the store below runs.
    GC_WriteTargetScope scope(holder);
    RValue_SetObject(holder->GetSlot(7), o);
    return o;
  }

  // Compares the pointer without following it, so it can be asked about an object that is already
  // freed. For that the caller must have saved the slot beforehand.
  static bool Registered(const TBObjectBase* object, int32_t slot) {
    return slot >= 0 && slot < GlobalObjectTable.capacity && GlobalObjectTable.items[slot] == object;
  }

 private:
  GlobalObjectTableRecord savedTable_;
  TBObjectBase* savedPool_ = nullptr;
  bool savedModel_ = false;
  GC_RootSource savedSource_ = nullptr;
};

TEST_F(RoomCollectorTest, TheWorldsInstancesAndWhatTheyHoldAreRoots) {
  ObjectMode(true);
  CInstance* active = Make(0);
  CInstance* deactivated = Make(1);
  // Moved by hand from the active to the deactivated list, with the flag set to match.
  room->UnlinkInstance(deactivated);
  room->deactivated.InsertByDepth(deactivated);
  deactivated->instanceFlags |= INSTANCE_DEACTIVATED;
  LayerScriptInstance = new CInstance(0, 0, 0, -1, false);
  // An instance held by the world outside the current room's lists (a kept or carried one).
  auto* kept = new CInstance(0, 0, 0, 0, false);
  TBObjectBase* held[4];
  CInstance* holders[4] = {active, deactivated, LayerScriptInstance, kept};
  for (int k = 0; k < 4; ++k) {
    held[k] = GiveObject(holders[k]);
  }
  TBObjectBase* garbage = TBObjectBase_Alloc(0, VALUE_UNDEFINED, false);
  // Read now because the object may not be touched once it has been collected.
  const int32_t garbageSlot = garbage->tableIndex;
  for (int32_t g = 0; g < 4; ++g) GC_CollectGeneration(g, g, true);
  GC_CollectAll();
  for (int k = 0; k < 4; ++k) {
    EXPECT_TRUE(Registered(holders[k], holders[k]->tableIndex)) << k;
    EXPECT_TRUE(Registered(held[k], held[k]->tableIndex)) << k;
    EXPECT_NE(held[k]->tableIndex, -1) << k;
  }
  EXPECT_FALSE(Registered(garbage, garbageSlot));
  // No room list holds this instance, so the test deletes it itself.
  delete kept;
}

TEST_F(RoomCollectorTest, ARemovedInstanceStaysValidWhileAValueHoldsIt) {
  ObjectMode(true);
  CInstance* i = Make(0);
  const int32_t id = i->id;
  TBObjectBase* child = GiveObject(i);
  RValue held;
  // The value needs a valid state before its first store, since a plain local starts with
  // indeterminate contents.
  RValue_InitUnset(&held);
  RValue_SetObject(&held, i);
  {
    // Roots the value only until the closing brace. Once removal has taken the instance out of the
    // room, this value is what keeps it alive.
    GC_RootValuesScope running(&held, 1);
    Kill(i);
    room->RemoveDeadInstances();
    EXPECT_EQ(room->active.first, nullptr);
    EXPECT_EQ(InstanceIdMap_Find(id), nullptr);
    EXPECT_EQ(Object_FindByIndex(0)->ownInstances.count, 0);
    GC_FrameCollect();
    GC_CollectAll();
    // Still the dead instance, with its variables, for whoever reads the value.
    ASSERT_TRUE(Registered(i, i->tableIndex));
    EXPECT_TRUE(i->HasFlag(INSTANCE_DEAD));
    EXPECT_EQ(i->GetSlot(7)->pObject, child);
    EXPECT_TRUE(Registered(child, child->tableIndex));
  }
  const int32_t slot = i->tableIndex;
  RValue_SetUndefined(&held);
  const int32_t before = GlobalObjectTable.count;
  GC_FrameCollect();
  EXPECT_FALSE(Registered(i, slot));
  // Two entries go: the instance, and the child that only its variable 7 still held.
  EXPECT_EQ(GlobalObjectTable.count, before - 2);
}

TEST_F(RoomCollectorTest, OutsideObjectReferenceModeRemovalDeletesAtOnce) {
  ObjectMode(false);
  CInstance* i = Make(0);
  const int32_t slot = i->tableIndex;
  const int32_t before = GlobalObjectTable.count;
  Kill(i);
  room->RemoveDeadInstances();
  EXPECT_EQ(GlobalObjectTable.count, before - 1);
  // Looks in the saved slot and not through the instance, whose memory is already gone. Here the
  // count drops by one because it held no object.
  EXPECT_EQ(GlobalObjectTable.items[slot], nullptr);
}

}  // namespace room_collector_test

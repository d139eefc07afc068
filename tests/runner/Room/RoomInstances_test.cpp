#include "runner/Room/RoomWorld.h"

class RoomInstancesTest : public RoomWorldTest {
 protected:
  void SetUp() override {
    RoomWorldTest::SetUp();
    LoadAndBuild({Obj("obj_a", -1, {Ev(EVENT_CLEANUP, 0, 1)}), Obj("obj_b", 0), Obj("obj_c")});
  }
  void Kill(CInstance* i) {
    i->instanceFlags |= INSTANCE_DEAD;
    ++PendingRemovalCount;
  }
};

TEST_F(RoomInstancesTest, CreationEntersListsIdMapAndTree) {
  LastInstanceId = 100100;
  CInstance* a = Make(0, 5);
  CInstance* b = Make(2, -5);
  EXPECT_EQ(a->id, 100101);
  EXPECT_EQ(b->id, 100102);
  EXPECT_EQ(Ids(room->active), (std::vector<int32_t>{100102, 100101}));
  EXPECT_EQ(InstanceIdMap_Find(100101), a);
  EXPECT_EQ(tree.inserts, 2);
  EXPECT_EQ(Object_FindByIndex(0)->ownInstances.count, 1);
}

TEST_F(RoomInstancesTest, ChildOfACollidingParentIsMarkedForTheTree) {
  Object_FindByIndex(0)->flags |= OBJECT_IN_COLLISION_PAIR;
  Make(1);
  EXPECT_NE(Object_FindByIndex(1)->flags & OBJECT_IN_COLLISION_TREE, 0u);
  Make(2);
  EXPECT_EQ(Object_FindByIndex(2)->flags & OBJECT_IN_COLLISION_TREE, 0u);
}

TEST_F(RoomInstancesTest, CreateOnAMissingLayerTakesNoId) {
  LastInstanceId = 100200;
  EXPECT_EQ(room->CreateInstanceOnLayer(0, 0, 7, 0), nullptr);
  EXPECT_EQ(LastInstanceId, 100200);
  static int added = 0;
  added = 0;
  Room_Seams().layerDepth = [](CRoomClass*, int32_t id, float* depth) {
    *depth = 300;
    return id == 7;
  };
  Room_Seams().layerAddInstance = [](CRoomClass*, int32_t, CInstance*) { ++added; };
  CInstance* i = room->CreateInstanceOnLayer(0, 0, 7, 0);
  ASSERT_NE(i, nullptr);
  EXPECT_EQ(i->id, 100201);
  EXPECT_EQ(i->depth, 300.0f);
  EXPECT_EQ(added, 1);
}

struct RemovalCase {
  int destroyed;
  int treeDeletes;
  int treeRebuilds;
};

class RoomRemovalTest : public RoomInstancesTest, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(RoomRemovalTest, TreeIsRebuiltOnceAboveTheThreshold) {
  const RemovalCase& c = GetParam();
  std::vector<CInstance*> made;
  for (int k = 0; k < c.destroyed + 2; ++k) made.push_back(Make(2));
  for (int k = 0; k < c.destroyed; ++k) Kill(made[static_cast<size_t>(k) + 1]);
  tree = TreeLog{};
  room->RemoveDeadInstances();
  EXPECT_EQ(tree.deletes, c.treeDeletes);
  EXPECT_EQ(tree.rebuilds, c.treeRebuilds);
  EXPECT_EQ(room->active.count, 2);
  EXPECT_EQ(PendingRemovalCount, 0);
  EXPECT_EQ(room->active.first, made.front());
  EXPECT_EQ(room->active.last, made.back());
}

INSTANTIATE_TEST_SUITE_P(Counts, RoomRemovalTest,
                         ::testing::Values(RemovalCase{1, 0, 0}, RemovalCase{250, 0, 0}, RemovalCase{251, 1, 1}));

TEST_F(RoomInstancesTest, TreeOffMeansNoRebuild) {
  tree.enabled = false;
  for (int k = 0; k < 300; ++k) Kill(Make(2));
  room->RemoveDeadInstances();
  EXPECT_EQ(tree.rebuilds, 0);
  EXPECT_EQ(room->active.count, 0);
}

TEST_F(RoomInstancesTest, DeadInstanceLeavesThePendingDepthList) {
  CInstance* a = Make(2);
  Make(2);
  InstanceDepthChangeList.Append(a);
  Kill(a);
  room->RemoveDeadInstances();
  EXPECT_EQ(InstanceDepthChangeList.count, 0);
  EXPECT_EQ(room->active.count, 1);
}

TEST_F(RoomInstancesTest, NoRemovalWithoutPendingCount) {
  CInstance* a = Make(2);
  a->instanceFlags |= INSTANCE_DEAD;
  room->RemoveDeadInstances();
  EXPECT_EQ(room->active.count, 1);
}

TEST_F(RoomInstancesTest, ApplyActivationMovesBetweenListsInOrder) {
  static std::vector<std::pair<int32_t, bool>> moves;
  moves.clear();
  Room_Seams().layerRepositionInstance = [](CRoomClass*, CInstance* i, bool front) { moves.push_back({i->id, front}); };
  CInstance* a = Make(0, 1);
  CInstance* b = Make(2, 2);
  CInstance* c = Make(0, 3);
  c->SetDeactivated(true);
  a->SetDeactivated(true);
  room->ApplyActivation();
  EXPECT_EQ(Ids(room->active), (std::vector<int32_t>{b->id}));
  EXPECT_EQ(Ids(room->deactivated), (std::vector<int32_t>{a->id, c->id}));
  EXPECT_EQ(Object_FindByIndex(0)->ownInstances.count, 0);
  c->SetDeactivated(false);
  room->ApplyActivation();
  EXPECT_EQ(Ids(room->active), (std::vector<int32_t>{b->id, c->id}));
  EXPECT_EQ(Ids(room->deactivated), (std::vector<int32_t>{a->id}));
  EXPECT_EQ(Object_FindByIndex(0)->ownInstances.count, 1);
  EXPECT_EQ(moves, (std::vector<std::pair<int32_t, bool>>{{a->id, false}, {c->id, false}, {c->id, true}}));
}

TEST_F(RoomInstancesTest, DeleteInstanceUsesTheListThatHoldsIt) {
  CInstance* a = Make(2, 1);
  CInstance* b = Make(2, 2);
  // Flagged but not moved yet: it is still in the active list.
  b->SetDeactivated(true);
  room->DeleteInstance(b);
  EXPECT_EQ(Ids(room->active), (std::vector<int32_t>{a->id}));
  EXPECT_EQ(room->active.last, a);
  EXPECT_EQ(room->deactivated.count, 0);
  EXPECT_EQ(room->deactivated.first, nullptr);
}

TEST_F(RoomInstancesTest, UnlinkKeepsTheInstance) {
  CInstance* a = Make(2);
  room->UnlinkInstance(a);
  EXPECT_EQ(room->active.count, 0);
  EXPECT_EQ(InstanceIdMap_Find(a->id), a);
  room->AddInstance(a);
  EXPECT_EQ(room->active.count, 1);
}

TEST_F(RoomInstancesTest, CleanUpRunsForEveryPersistentActiveInstance) {
  CInstance* plain = Make(0);
  CInstance* p1 = Make(0);
  CInstance* p2 = Make(0);
  CInstance* p3 = Make(0);
  for (CInstance* p : {p1, p2, p3}) p->instanceFlags |= INSTANCE_PERSISTENT;
  p2->instanceFlags |= INSTANCE_DEAD;
  p3->SetDeactivated(true);
  (void)plain;
  room->CleanUpPersistentInstances();
  std::vector<int> selves;
  for (const EventRecord& r : log) selves.push_back(r.self);
  EXPECT_EQ(selves, (std::vector<int>{p1->id, p2->id, p3->id}));
  room->ApplyActivation();
  log.clear();
  room->CleanUpPersistentInstances();
  EXPECT_EQ(log.size(), 2u);
}

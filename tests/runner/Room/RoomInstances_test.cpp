/*
 * Checks that a room keeps its instances consistent across the active and deactivated lists, the
 * id map, the object's own list, the collision tree and the layers. The fixture loads three
 * objects; a test makes instances, sets flags on them and then calls the room pass that acts on
 * those flags. A flag alone moves nothing: RemoveDeadInstances and ApplyActivation do the list
 * work, so several checks depend on which pass has already run. The option bits and the sprite
 * lookup are global, and the fixture puts them back.
 */
#include "runner/Option/Options.h"
#include "runner/Room/CollisionTree.h"
#include "runner/Room/RoomLayers.h"
#include "runner/Room/RoomWorld.h"
#include "runner/Sprite/SpriteMask.h"

class RoomInstancesTest : public RoomWorldTest {
 protected:
  void SetUp() override {
    savedBits_ = g_Options.bits;
    RoomWorldTest::SetUp();
    // Object indexes follow this order and the tests use them as bare numbers: 0 has the Clean Up
    // event, 1 is a child of 0, and 2 names no parent.
    LoadAndBuild({Obj("obj_a", -1, {Ev(EVENT_CLEANUP, 0, 1)}), Obj("obj_b", 0), Obj("obj_c")});
  }
  // The room comes down first, still under the options and sprite lookup the test ran with; only
  // then are those put back.
  void TearDown() override {
    RoomWorldTest::TearDown();
    g_Options.bits = savedBits_;
    Sprite_SetCollisionLookup(nullptr);
  }
  // Both steps are needed: while PendingRemovalCount is 0, RemoveDeadInstances leaves even a
  // flagged instance in the list.
  void Kill(CInstance* i) {
    i->instanceFlags |= INSTANCE_DEAD;
    ++PendingRemovalCount;
  }
  // The collision tree on, and the objects drawn with a 4 × 4 sprite and taking part in the tree.
  void TreeOn() {
    // Static, because the lookup keeps handing out its address after this function returns, and a
    // lambda without captures can still name it.
    static SpriteCollisionData block;
    block.bbox = {0, 0, 3, 3};
    block.frameCount = 1;
    g_Options.bits |= kOption_CollisionTree;
    Sprite_SetCollisionLookup([](int32_t i) { return i == 0 ? &block : nullptr; });
    for (int32_t o = 0; o < 3; ++o) {
      Object_FindByIndex(o)->flags |= OBJECT_IN_COLLISION_TREE;
      Object_FindByIndex(o)->sprite = 0;
    }
  }

 private:
  uint32_t savedBits_ = 0;
};

TEST_F(RoomInstancesTest, CreationEntersListsIdMapAndTree) {
  TreeOn();
  // The counter holds the last id given, so the next two are 100101 and 100102. The active list
  // runs by ascending depth: b at -5 stands before a at 5 although it was made later.
  LastInstanceId = 100100;
  CInstance* a = Make(0, 5);
  CInstance* b = Make(2, -5);
  EXPECT_EQ(a->id, 100101);
  EXPECT_EQ(b->id, 100102);
  EXPECT_EQ(Ids(room->active), (std::vector<int32_t>{100102, 100101}));
  EXPECT_EQ(InstanceIdMap_Find(100101), a);
  EXPECT_TRUE(a->HasFlag(INSTANCE_IN_COLLISION_TREE));
  EXPECT_TRUE(b->HasFlag(INSTANCE_IN_COLLISION_TREE));
  EXPECT_EQ(Object_FindByIndex(0)->ownInstances.count, 1);
}

TEST_F(RoomInstancesTest, ChildOfACollidingParentIsMarkedForTheTree) {
  // Making an instance of object 1 marks that object for the tree because its parent 0 is in a
  // collision pair. Object 2 has no such parent and stays unmarked.
  Object_FindByIndex(0)->flags |= OBJECT_IN_COLLISION_PAIR;
  Make(1);
  EXPECT_NE(Object_FindByIndex(1)->flags & OBJECT_IN_COLLISION_TREE, 0u);
  Make(2);
  EXPECT_EQ(Object_FindByIndex(2)->flags & OBJECT_IN_COLLISION_TREE, 0u);
}

TEST_F(RoomInstancesTest, CreateOnAMissingLayerTakesNoId) {
  LastInstanceId = 100200;
  g_GameFile.secondGeneration = true;
  // No layer has id 7 yet. The call must give up before it takes an id, which is why the later
  // instance gets 100201 and not 100202.
  EXPECT_EQ(room->CreateInstanceOnLayer(0, 0, 7, 0), nullptr);
  EXPECT_EQ(LastInstanceId, 100200);
  CLayer* layer = RoomLayers_CreateLayer(room, 300, "Seven");
  CInstance* i = room->CreateInstanceOnLayer(0, 0, layer->id, 0);
  ASSERT_NE(i, nullptr);
  EXPECT_EQ(i->id, 100201);
  EXPECT_EQ(i->depth, 300.0f);
  EXPECT_EQ(RoomLayers_LayerIdOfInstance(room, i->id), layer->id) << "the layer took it";
}

// The last two fields are expected counts of 0 or 1, and both are checked against the same sign:
// whether the survivors' stale boxes were worked out again.
struct RemovalCase {
  int destroyed;
  int treeDeletes;
  int treeRebuilds;
};

class RoomRemovalTest : public RoomInstancesTest, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(RoomRemovalTest, TreeIsRebuiltOnceAboveTheThreshold) {
  const RemovalCase& c = GetParam();
  g_Options.bits |= kOption_CollisionTree;
  std::vector<CInstance*> made;
  // Two more are made than die, and the kills start at index 1, so the first and the last made
  // survive as the ends of the list.
  for (int k = 0; k < c.destroyed + 2; ++k) made.push_back(Make(2));
  for (int k = 0; k < c.destroyed; ++k) Kill(made[static_cast<size_t>(k) + 1]);
  // A rebuild (which follows deleting the tree) works out every survivor's box again.
  made.front()->instanceFlags |= INSTANCE_BBOX_STALE;
  made.back()->instanceFlags |= INSTANCE_BBOX_STALE;
  room->RemoveDeadInstances();
  const bool rebuilt = !made.front()->HasFlag(INSTANCE_BBOX_STALE) && !made.back()->HasFlag(INSTANCE_BBOX_STALE);
  EXPECT_EQ(rebuilt ? 1 : 0, c.treeDeletes);
  EXPECT_EQ(rebuilt ? 1 : 0, c.treeRebuilds);
  EXPECT_EQ(room->active.count, 2);
  EXPECT_EQ(PendingRemovalCount, 0);
  EXPECT_EQ(room->active.first, made.front());
  EXPECT_EQ(room->active.last, made.back());
}

// The limit is tested on both sides: 250 removals in one pass leave the tree alone, 251 rebuild
// it.
INSTANTIATE_TEST_SUITE_P(Counts, RoomRemovalTest,
                         ::testing::Values(RemovalCase{1, 0, 0}, RemovalCase{250, 0, 0}, RemovalCase{251, 1, 1}));

TEST_F(RoomInstancesTest, TreeOffMeansNoRebuild) {
  g_Options.bits &= ~uint32_t{kOption_CollisionTree};
  // 300 is above the rebuild limit, so only the cleared option can be what keeps the tree.
  for (int k = 0; k < 300; ++k) Kill(Make(2));
  const RTree* before = CollisionTree;
  room->RemoveDeadInstances();
  EXPECT_EQ(CollisionTree, before) << "the tree was neither deleted nor made again";
  EXPECT_EQ(room->active.count, 0);
}

TEST_F(RoomInstancesTest, DeadInstanceLeavesThePendingDepthList) {
  CInstance* a = Make(2);
  Make(2);
  // Removal has to take the instance off this list too, or a later depth pass would reach one the
  // room no longer holds.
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
  // Second generation: the instances share their depth's layer, whose element order shows each
  // move (a deactivated instance's element goes to the end, a reactivated one's to the front).
  g_GameFile.secondGeneration = true;
  CInstance* a = Make(0, 1);
  CInstance* b = Make(2, 1);
  CInstance* c = Make(0, 1);
  CLayer* layer = RoomLayers_FindLayerById(room, a->layer);
  ASSERT_NE(layer, nullptr);
  auto elementOrder = [layer] {
    std::vector<int32_t> ids;
    for (CLayerElementBase* e = layer->elements.first; e != nullptr; e = e->next) {
      if (e->kind == eLayerElement_Instance) ids.push_back(static_cast<CLayerInstanceElement*>(e)->instanceId);
    }
    return ids;
  };
  ASSERT_EQ(elementOrder(), (std::vector<int32_t>{c->id, b->id, a->id})) << "active elements join at the front";
  c->SetDeactivated(true);
  a->SetDeactivated(true);
  // The pass goes by list order, not by the order of flagging: c was flagged first, yet a goes to
  // the end before it.
  room->ApplyActivation();
  EXPECT_EQ(elementOrder(), (std::vector<int32_t>{b->id, a->id, c->id})) << "a, then c, to the end";
  EXPECT_EQ(Ids(room->active), (std::vector<int32_t>{b->id}));
  EXPECT_EQ(Ids(room->deactivated), (std::vector<int32_t>{a->id, c->id}));
  // Deactivated instances also leave their object's own list, so object 0 counts none until c
  // comes back.
  EXPECT_EQ(Object_FindByIndex(0)->ownInstances.count, 0);
  c->SetDeactivated(false);
  room->ApplyActivation();
  EXPECT_EQ(Ids(room->active), (std::vector<int32_t>{b->id, c->id}));
  EXPECT_EQ(Ids(room->deactivated), (std::vector<int32_t>{a->id}));
  EXPECT_EQ(Object_FindByIndex(0)->ownInstances.count, 1);
  EXPECT_EQ(elementOrder(), (std::vector<int32_t>{c->id, b->id, a->id})) << "then c to the front";
}

TEST_F(RoomInstancesTest, DeleteInstanceUsesTheListThatHoldsIt) {
  CInstance* a = Make(2, 1);
  CInstance* b = Make(2, 2);
  // Flagged but not moved yet: it is still in the active list.
  b->SetDeactivated(true);
  room->DeleteInstance(b);
  EXPECT_EQ(Ids(room->active), (std::vector<int32_t>{a->id}));
  // The ends and counts of both lists are checked, since taking b off the wrong list would upset
  // them even if the ids looked right.
  EXPECT_EQ(room->active.last, a);
  EXPECT_EQ(room->deactivated.count, 0);
  EXPECT_EQ(room->deactivated.first, nullptr);
}

TEST_F(RoomInstancesTest, UnlinkKeepsTheInstance) {
  CInstance* a = Make(2);
  // Unlinking touches the list but not the id map, so the same instance can be added again.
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
  // Neither the dead flag nor a deactivation still waiting keeps an instance from its event; being
  // in the active list and persistent is what counts. After ApplyActivation p3 has left that list
  // and two events remain.
  room->CleanUpPersistentInstances();
  std::vector<int> selves;
  for (const EventRecord& r : log) selves.push_back(r.self);
  EXPECT_EQ(selves, (std::vector<int>{p1->id, p2->id, p3->id}));
  room->ApplyActivation();
  log.clear();
  room->CleanUpPersistentInstances();
  EXPECT_EQ(log.size(), 2u);
}

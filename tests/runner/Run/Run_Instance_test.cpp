#include <algorithm>
#include <string>

#include "runner/Code/ErrorState.h"
#include "runner/Function/Function_Instance.h"
#include "runner/Room/RoomWorld.h"
#include "runner/Run/Run_Requests.h"
#include "runner/Sprite/SpriteMask.h"
#include "runner/Support/GameFile.h"

using ::testing::HasSubstr;

namespace run_instance_test {
// Event codes: 0 Create, 1 Destroy, 2 Clean Up, 3 Pre-Create, 4..7 the same for obj_other.
std::vector<datafile::EventDef> Lifecycle(int base) {
  return {Ev(EVENT_CREATE, 0, base), Ev(EVENT_DESTROY, 0, base + 1), Ev(EVENT_CLEANUP, 0, base + 2),
          Ev(EVENT_PRECREATE, 0, base + 3)};
}

class RunInstanceTest : public RoomWorldTest {
 protected:
  void SetUp() override {
    RoomWorldTest::SetUp();
    LoadAndBuild({Obj("obj_thing", -1, Lifecycle(0)), Obj("obj_other", -1, Lifecycle(4)), Obj("obj_child", 0)});
  }
  void TearDown() override {
    RoomWorldTest::TearDown();
    Sprite_SetCollisionLookup(nullptr);
  }
  // Every object drawn with a 4 × 4 sprite whose origin is its top left corner.
  static void GiveSprites() {
    static SpriteCollisionData block;
    block.bbox = {0, 0, 3, 3};
    block.frameCount = 1;
    Sprite_SetCollisionLookup([](int32_t i) { return i == 0 ? &block : nullptr; });
    for (int32_t o = 0; o < 3; ++o) Object_FindByIndex(o)->sprite = 0;
  }
  std::vector<std::pair<int, int>> Events() const {
    std::vector<std::pair<int, int>> out;
    for (const EventRecord& r : log) out.push_back({r.type, r.object});
    return out;
  }
};

TEST_F(RunInstanceTest, CreateRunsPreCreateThenCreate) {
  LastInstanceId = 100300;
  CInstance* i = Instance_Create(0, 5, 6);
  ASSERT_NE(i, nullptr);
  EXPECT_EQ(i->id, 100301);
  EXPECT_EQ(Events(), (std::vector<std::pair<int, int>>{{EVENT_PRECREATE, 0}, {EVENT_CREATE, 0}}));
  EXPECT_TRUE(i->HasFlag(INSTANCE_CREATED));
  CInstance* d = Instance_CreateDepth(1, 0, 0, -20);
  EXPECT_EQ(d->depth, -20.0f);
  EXPECT_EQ(room->active.first, d);
}

TEST_F(RunInstanceTest, CreatingAMissingObjectReportsAndMakesNothing) {
  LastInstanceId = 100300;
  EXPECT_EQ(Instance_Create(42, 0, 0), nullptr);
  EXPECT_THAT(Error_GetLast(), HasSubstr("Creating instance for non-existing object: 42"));
  EXPECT_EQ(LastInstanceId, 100300);
  EXPECT_EQ(room->active.count, 0);
}

TEST_F(RunInstanceTest, CreatingOnAMissingLayerId) {
  EXPECT_EQ(Instance_CreateLayerId(0, 0, 0, 99), nullptr);
  EXPECT_EQ(consoles.Debug(), "Specified layer does not exist\n");
  EXPECT_TRUE(log.empty());
}

TEST_F(RunInstanceTest, CreatingOnAMissingLayerName) {
  EXPECT_EQ(Instance_CreateLayerName(0, 0, 0, "Walls"), nullptr);
  EXPECT_THAT(Error_GetLast(), HasSubstr("instance_create_layer :: specified layer \"Walls\" does not exist"));
}

TEST_F(RunInstanceTest, ObjectCheckComesBeforeTheLayerCheck) {
  EXPECT_EQ(Instance_CreateLayerId(-7, 0, 0, 99), nullptr);
  EXPECT_EQ(consoles.Debug(), "");
  EXPECT_THAT(Error_GetLast(), HasSubstr("Creating instance for non-existing object: -7"));
}

TEST_F(RunInstanceTest, CopyGetsANewIdAndTheCreationEvents) {
  CInstance* i = Instance_Create(0, 3, 4);
  i->image_angle = 45;
  i->instanceFlags |= INSTANCE_ON_LAYER;
  log.clear();
  CInstance* c = Instance_Copy(i, true);
  ASSERT_NE(c, i);
  EXPECT_EQ(c->id, i->id + 1);
  EXPECT_EQ(c->image_angle, 45.0f);
  EXPECT_FALSE(c->HasFlag(INSTANCE_ON_LAYER));
  EXPECT_EQ(InstanceIdMap_Find(c->id), c);
  EXPECT_EQ(log.size(), 2u);
  EXPECT_EQ(room->active.count, 2);
  EXPECT_EQ(Object_FindByIndex(0)->ownInstances.count, 2);
}

TEST_F(RunInstanceTest, DestroyRunsItsEventsOnceAndDefersRemoval) {
  CInstance* i = Instance_Create(0, 0, 0);
  log.clear();
  Instance_Destroy(i);
  Instance_Destroy(i);
  EXPECT_EQ(Events(), (std::vector<std::pair<int, int>>{{EVENT_DESTROY, 0}, {EVENT_CLEANUP, 0}}));
  EXPECT_TRUE(i->HasFlag(INSTANCE_DEAD));
  EXPECT_EQ(PendingRemovalCount, 1);
  EXPECT_EQ(room->active.count, 1);
  room->RemoveDeadInstances();
  EXPECT_EQ(room->active.count, 0);
}

TEST_F(RunInstanceTest, DestroyFromItsOwnDestroyEventDoesNotRecurse) {
  CInstance* i = Instance_Create(0, 0, 0);
  actions[1] = [](CInstance* self, CInstance*) { Instance_Destroy(self); };
  log.clear();
  Instance_DestroyTargets(i, i, -1, true);
  EXPECT_EQ(log.size(), 2u);
}

TEST_F(RunInstanceTest, DestroyTargetsSkipsDeactivatedAndCanSkipEvents) {
  CInstance* a = Instance_Create(0, 0, 0);
  CInstance* b = Instance_Create(2, 0, 0);
  CInstance* c = Instance_Create(0, 0, 0);
  Instance_SetActive(c, false);
  log.clear();
  Instance_DestroyTargets(nullptr, nullptr, c->id, true);
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(c->HasFlag(INSTANCE_DEAD));
  // Without events only Clean Up runs, and the guard bit stays clear.
  Instance_DestroyTargets(nullptr, nullptr, 0, false);
  EXPECT_EQ(Events(), (std::vector<std::pair<int, int>>{{EVENT_CLEANUP, 0}, {EVENT_CLEANUP, 0}}));
  EXPECT_TRUE(a->HasFlag(INSTANCE_DEAD));
  EXPECT_TRUE(b->HasFlag(INSTANCE_DEAD));
  EXPECT_FALSE(a->HasFlag(INSTANCE_DESTROY_GUARD));
  EXPECT_EQ(PendingRemovalCount, 2);
}

TEST_F(RunInstanceTest, DestroyAtPositionUsesTheShapeTest) {
  GiveSprites();
  CInstance* a = Instance_Create(0, 10, 0);
  CInstance* b = Instance_Create(0, 20, 0);
  Instance_DestroyAtPosition(20, 0);
  EXPECT_FALSE(a->HasFlag(INSTANCE_DEAD));
  EXPECT_TRUE(b->HasFlag(INSTANCE_DEAD));
}

// Only the instances there when the call starts: one whose Destroy event leaves a successor on
// the same spot does not make the successor go too (which would never end).
TEST_F(RunInstanceTest, DestroyAtPositionTakesOnlyTheInstancesAlreadyThere) {
  GiveSprites();
  CInstance* first = Instance_Create(0, 20, 0);
  int made = 0;
  actions[1] = [&](CInstance* self, CInstance*) {
    if (made++ < 5) Instance_Create(0, self->x, self->y);
  };
  log.clear();
  Instance_DestroyAtPosition(21, 1);
  EXPECT_TRUE(first->HasFlag(INSTANCE_DEAD));
  EXPECT_EQ(made, 1);
  EXPECT_EQ(PendingRemovalCount, 1);
}

TEST_F(RunInstanceTest, ChangeRunsOldEndEventsThenNewStartEvents) {
  CInstance* i = Instance_Create(0, 0, 0);
  log.clear();
  int preCreateObjectIndex = -1;
  actions[7] = [&](CInstance* self, CInstance*) { preCreateObjectIndex = self->object_index; };
  Instance_ChangeObject(i, 1, true);
  EXPECT_EQ(Events(), (std::vector<std::pair<int, int>>{
                          {EVENT_DESTROY, 0}, {EVENT_CLEANUP, 0}, {EVENT_PRECREATE, 1}, {EVENT_CREATE, 1}}));
  EXPECT_EQ(preCreateObjectIndex, 1);
  // The object lists move at the next list update.
  EXPECT_EQ(Object_FindByIndex(0)->ownInstances.count, 1);
  Instance_UpdateActiveLists(CurrentRoom);
  EXPECT_EQ(Object_FindByIndex(0)->ownInstances.count, 0);
  EXPECT_EQ(Object_FindByIndex(1)->ownInstances.count, 1);
}

TEST_F(RunInstanceTest, ChangeIntoItsOwnObjectDoesNothing) {
  CInstance* i = Instance_Create(0, 0, 0);
  log.clear();
  Instance_ChangeObject(i, 0, true);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(InstanceReRegistrationList.count, 0);
}

TEST_F(RunInstanceTest, ChangeWithTheGuardSetSkipsTheOldEndEvents) {
  CInstance* i = Instance_Create(0, 0, 0);
  i->instanceFlags |= INSTANCE_DESTROY_GUARD;
  log.clear();
  Instance_ChangeObject(i, 1, true);
  EXPECT_EQ(Events(), (std::vector<std::pair<int, int>>{{EVENT_PRECREATE, 1}, {EVENT_CREATE, 1}}));
}

// A change with events of an instance destroyed before its old Clean Up would run: by its old
// Destroy event, or earlier without events. That destruction ran Clean Up; the change does not
// run it a second time.
TEST_F(RunInstanceTest, ChangeRunsNoSecondCleanUpForADestroyedInstance) {
  using Sequence = std::vector<std::pair<int, int>>;
  struct Case {
    const char* name;
    int eventCode;  // the old object's event that destroys it: 1 Destroy (with events), 2 Clean Up (without);
                    // 0: destroyed without events before the change
    Sequence expected;
  };
  const Case cases[] = {
      {"from its Destroy event", 1,
       {{EVENT_DESTROY, 0}, {EVENT_DESTROY, 0}, {EVENT_CLEANUP, 0}, {EVENT_PRECREATE, 1}, {EVENT_CREATE, 1}}},
      {"earlier without events", 0,
       {{EVENT_CLEANUP, 0}, {EVENT_DESTROY, 0}, {EVENT_PRECREATE, 1}, {EVENT_CREATE, 1}}},
      {"from its Clean Up without events", 2,
       {{EVENT_DESTROY, 0}, {EVENT_CLEANUP, 0}, {EVENT_PRECREATE, 1}, {EVENT_CREATE, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CInstance* i = Instance_Create(0, 0, 0);
    actions[1] = actions[2] = nullptr;
    if (c.eventCode != 0) {
      const bool withEvents = c.eventCode == 1;
      actions[c.eventCode] = [withEvents](CInstance* self, CInstance*) {
        Instance_DestroyTargets(self, self, -1, withEvents);
      };
    }
    log.clear();
    PendingRemovalCount = 0;
    if (c.eventCode == 0) Instance_DestroyTargets(i, i, -1, false);
    Instance_ChangeObject(i, 1, true);
    EXPECT_EQ(Events(), c.expected);
    EXPECT_TRUE(i->HasFlag(INSTANCE_DEAD));
    EXPECT_EQ(PendingRemovalCount, 1);
    room->RemoveDeadInstances();
  }
}

TEST_F(RunInstanceTest, ChangeIntoAMissingObjectReports) {
  CInstance* i = Instance_Create(0, 0, 0);
  Instance_ChangeObject(i, 77, true);
  EXPECT_THAT(Error_GetLast(), HasSubstr("Asking to change into non-existing object: 77"));
  EXPECT_EQ(i->object_index, 0);
}

TEST_F(RunInstanceTest, ChangeAtPositionChecksTheObjectFirst) {
  GiveSprites();
  CInstance* a = Instance_Create(0, 0, 0);
  Instance_ChangeAtPosition(0, 0, 2, false);
  EXPECT_EQ(a->object_index, 2);
  Instance_ChangeAtPosition(0, 0, 55, false);
  EXPECT_THAT(Error_GetLast(), HasSubstr("Asking to change into non-existing object: 55"));
}

TEST_F(RunInstanceTest, DeactivateAndReactivateInOneStepChangesNothing) {
  CInstance* a = Instance_Create(0, 0, 0);
  CInstance* b = Instance_Create(0, 0, 0);
  Instance_SetActive(a, false);
  EXPECT_FALSE(a->Alive());
  Instance_SetActive(a, true);
  Instance_UpdateActiveLists(CurrentRoom);
  EXPECT_EQ(Ids(room->active), (std::vector<int32_t>{a->id, b->id}));
  EXPECT_EQ(room->deactivated.count, 0);
  EXPECT_EQ(InstanceActivationList.count, 0);
}

TEST_F(RunInstanceTest, DeactivationMovesAtTheListUpdateAndBackInDepthOrder) {
  CInstance* a = Instance_CreateDepth(0, 0, 0, 10);
  CInstance* b = Instance_CreateDepth(0, 0, 0, 20);
  CInstance* c = Instance_CreateDepth(0, 0, 0, 30);
  Instance_SetActive(c, false);
  Instance_SetActive(a, false);
  EXPECT_EQ(room->active.count, 3);
  Instance_UpdateActiveLists(CurrentRoom);
  EXPECT_EQ(Ids(room->deactivated), (std::vector<int32_t>{a->id, c->id}));
  Instance_SetActive(a, true);
  Instance_UpdateActiveLists(CurrentRoom);
  EXPECT_EQ(Ids(room->active), (std::vector<int32_t>{a->id, b->id}));
  EXPECT_EQ(Ids(room->deactivated), (std::vector<int32_t>{c->id}));
}

TEST_F(RunInstanceTest, CachesFollowTheLists) {
  CInstance* a = Instance_Create(0, 0, 0);
  CInstance* b = Instance_Create(0, 0, 0);
  const InstanceCache* active = ActiveInstanceCache_Get();
  ASSERT_EQ(active->count, 2);
  Instance_SetActive(b, false);
  active = ActiveInstanceCache_Get();
  ASSERT_EQ(active->count, 1);
  EXPECT_EQ(active->items[0], a);
  const InstanceCache* off = DeactivatedInstanceCache_Get();
  ASSERT_EQ(off->count, 1);
  EXPECT_EQ(off->items[0], b);
  Instance_UpdateActiveLists(CurrentRoom);
  Instance_Destroy(a);
  EXPECT_EQ(ActiveInstanceCache_Get()->count, 0);
}

TEST_F(RunInstanceTest, ActiveCacheIsNotLeftEmptyAfterARegionWalk) {
  Instance_Create(0, 0, 0);
  Instance_Create(0, 0, 0);
  int visited = 0;
  // A region test that deactivates nothing.
  ActiveInstanceCache_Get([](CInstance*, void* n) { ++*static_cast<int*>(n); }, &visited);
  EXPECT_EQ(visited, 2);
  EXPECT_EQ(ActiveInstanceCache_Get()->count, 2);
}

TEST_F(RunInstanceTest, RegionDeactivationMarksTheCacheStale) {
  CInstance* a = Instance_Create(0, 0, 0);
  Instance_Create(0, 0, 0);
  ActiveInstanceCache_Get(
      [](CInstance* i, void* target) {
        if (i == target) Instance_SetActive(i, false);
      },
      a);
  EXPECT_EQ(ActiveInstanceCache_Get()->count, 1);
  // Reactivated this step but still in the deactivated list after the update: still found.
  Instance_UpdateActiveLists(CurrentRoom);
  Instance_SetActive(a, true);
  EXPECT_EQ(ActiveInstanceCache_Get()->count, 2);
}

TEST_F(RunInstanceTest, DepthChangesResortAtTheListUpdate) {
  CInstance* a = Instance_CreateDepth(0, 0, 0, 10);
  CInstance* b = Instance_CreateDepth(0, 0, 0, 20);
  a->depth = 30;
  InstanceDepthChangeList.AppendOnce(a);
  Instance_UpdateActiveLists(CurrentRoom);
  EXPECT_EQ(Ids(room->active), (std::vector<int32_t>{b->id, a->id}));
  EXPECT_EQ(InstanceDepthChangeList.count, 0);
}

// The list update against a model of the order: each instance that changed object, then each that
// changed depth, taken out and put back after the last one at most as deep, one after another.
TEST_F(RunInstanceTest, ObjectAndDepthChangesResortAsOneInsertAfterAnother) {
  struct Restore {
    bool secondGeneration = g_GameFile.secondGeneration;
    ~Restore() { g_GameFile.secondGeneration = secondGeneration; }
  } restore;
  struct Case {
    std::vector<int32_t> depths;
    std::vector<size_t> changed;  // instance_change, in call order
    std::vector<std::pair<size_t, float>> redepthed;
  };
  const Case cases[] = {
      {{1, 2, 3, 4, 5, 6}, {0, 1, 2, 3, 4, 5}, {}},  // front to back
      {{1, 2, 3, 4, 5, 6}, {5, 4, 3, 2, 1, 0}, {}},
      {{0, 0, 0, 0, 0}, {2, 0, 3}, {}},  // equal depths: to the back of the run
      {{3, 1, 4, 1, 5, 9, 2, 6}, {7, 1, 4, 0}, {{1, 8.0f}, {4, -2.0f}}},
      {{2, 2, 1, 1, 3, 3}, {0, 5, 2}, {{5, 1.0f}, {2, 2.5f}}},
      {{5, -5, 0, 10, -10}, {}, {{0, 0.0f}, {3, -10.0f}}},
  };
  for (const bool second : {false, true}) {
    g_GameFile.secondGeneration = second;
    for (const Case& c : cases) {
      room->DeleteActiveInstances();
      std::vector<CInstance*> made;
      for (const int32_t d : c.depths) made.push_back(Instance_CreateDepth(0, 0, 0, d));
      for (const size_t k : c.changed) made[k]->SetObjectDeferred(1);
      for (const auto& [k, d] : c.redepthed) {
        made[k]->depth = d;
        InstanceDepthChangeList.AppendOnce(made[k]);
      }
      std::vector<std::pair<CInstance*, float>> model;
      for (CInstance* i = room->active.first; i != nullptr; i = i->next) model.push_back({i, i->sortDepth});
      const auto move = [&model](CInstance* moved) {
        std::erase_if(model, [moved](const auto& e) { return e.first == moved; });
        size_t at = model.size();
        while (at > 0 && !(model[at - 1].second <= moved->depth)) --at;
        model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), {moved, moved->depth});
      };
      std::vector<CInstance*> moves(InstanceReRegistrationList.items,
                                    InstanceReRegistrationList.items + InstanceReRegistrationList.count);
      moves.insert(moves.end(), InstanceDepthChangeList.items,
                   InstanceDepthChangeList.items + InstanceDepthChangeList.count);
      for (CInstance* i : moves) move(i);
      std::vector<int32_t> expected;
      for (const auto& e : model) expected.push_back(e.first->id);
      Instance_UpdateActiveLists(CurrentRoom);
      EXPECT_EQ(Ids(room->active), expected) << "second generation " << second << ", " << c.depths.size();
      for (const size_t k : c.changed) EXPECT_EQ(made[k]->object_index, 1);
    }
  }
}

// Instances leaving the room while changes to them are pending: each comes off every pending list,
// and the entries of the rest keep their order.
TEST_F(RunInstanceTest, LeavingInstancesComeOffThePendingListsInOrder) {
  struct Case {
    size_t count;
    std::vector<size_t> dead;  // empty: the whole room ends
  };
  const Case cases[] = {{6, {0, 2, 3, 5}}, {40, {1, 2, 3, 5, 8, 13, 21, 34, 39}}, {40, {}}, {3, {1}}, {100, {}}};
  for (const Case& c : cases) {
    room->DeleteActiveInstances();
    std::vector<CInstance*> made;
    for (size_t k = 0; k < c.count; ++k) made.push_back(Instance_CreateDepth(0, 0, 0, static_cast<int32_t>(k % 7)));
    // Depth changes in reverse order, object changes for every other one.
    for (size_t k = c.count; k-- > 0;) {
      made[k]->depth = -made[k]->depth;
      InstanceDepthChangeList.AppendOnce(made[k]);
    }
    for (size_t k = 0; k < c.count; k += 2) made[k]->SetObjectDeferred(1);
    std::vector<bool> gone(c.count, c.dead.empty());
    for (const size_t k : c.dead) gone[k] = true;
    const auto survivors = [&](const InstancePendingList& list) {
      std::vector<CInstance*> kept;
      for (int32_t i = 0; i < list.count; ++i) {
        const auto at = std::find(made.begin(), made.end(), list.items[i]) - made.begin();
        if (!gone[static_cast<size_t>(at)]) kept.push_back(list.items[i]);
      }
      return kept;
    };
    const auto depthKept = survivors(InstanceDepthChangeList);
    const auto objectKept = survivors(InstanceReRegistrationList);
    if (c.dead.empty()) {
      room->DeleteActiveInstances();
    } else {
      for (const size_t k : c.dead) made[k]->instanceFlags |= INSTANCE_DEAD;
      PendingRemovalCount = static_cast<int32_t>(c.dead.size());
      room->RemoveDeadInstances();
    }
    const auto items = [](const InstancePendingList& list) {
      return std::vector<CInstance*>(list.items, list.items + list.count);
    };
    EXPECT_EQ(items(InstanceDepthChangeList), depthKept) << c.count;
    EXPECT_EQ(items(InstanceReRegistrationList), objectKept) << c.count;
    for (CInstance* i : depthKept) {
      const bool changed = std::find(objectKept.begin(), objectKept.end(), i) != objectKept.end();
      EXPECT_EQ(i->pendingLists, changed ? 0x6 : 0x4);
    }
  }
  Instance_UpdateActiveLists(CurrentRoom);
}

TEST_F(RunInstanceTest, CacheNeverHoldsInstancesThatCameOrWent) {
  CInstance* a = Instance_Create(0, 0, 0);
  ASSERT_EQ(ActiveInstanceCache_Get()->count, 1);
  CInstance* b = Instance_Create(0, 0, 0);
  const InstanceCache* cache = ActiveInstanceCache_Get();
  ASSERT_EQ(cache->count, 2);
  EXPECT_EQ(cache->items[1], b);
  // Destroyed without events and then removed: the cache is rebuilt without it.
  Instance_DestroyTargets(nullptr, nullptr, a->id, false);
  room->RemoveDeadInstances();
  cache = ActiveInstanceCache_Get();
  ASSERT_EQ(cache->count, 1);
  EXPECT_EQ(cache->items[0], b);
}

// An object change and a deactivation in the same step, or a reactivation and an object change:
// after the list updates the instance sits exactly once in its new object's lists, and nowhere
// while it is deactivated.
TEST_F(RunInstanceTest, ChangeAlongsideActivationListsTheInstanceOnce) {
  struct Case {
    const char* name;
    bool reactivateFirst;  // deactivated in an earlier step, reactivated and changed in this one
  };
  for (const Case& c : {Case{"change then deactivate", false}, Case{"reactivate then change", true}}) {
    SCOPED_TRACE(c.name);
    CInstance* i = Instance_Create(0, 0, 0);
    if (c.reactivateFirst) {
      Instance_SetActive(i, false);
      Instance_UpdateActiveLists(CurrentRoom);
      Instance_SetActive(i, true);
      Instance_ChangeObject(i, 1, false);
    } else {
      Instance_ChangeObject(i, 1, false);
      Instance_SetActive(i, false);
    }
    Instance_UpdateActiveLists(CurrentRoom);
    if (!c.reactivateFirst) {
      EXPECT_EQ(Object_FindByIndex(0)->ownInstances.count, 0);
      EXPECT_EQ(Object_FindByIndex(1)->ownInstances.count, 0) << "deactivated: in no object list";
      Instance_SetActive(i, true);
      Instance_UpdateActiveLists(CurrentRoom);
    }
    EXPECT_EQ(Object_FindByIndex(0)->ownInstances.count, 0);
    EXPECT_EQ(Object_FindByIndex(1)->ownInstances.count, 1);
    EXPECT_EQ(Object_FindByIndex(1)->allInstances.count, 1);
    Instance_Destroy(i);
    room->RemoveDeadInstances();
    EXPECT_EQ(Object_FindByIndex(1)->ownInstances.count, 0);
  }
}

// instance_destroy of an object or of all takes the instances there when it starts: a Destroy
// event that leaves a successor of the same object does not make it go too (which never ends).
TEST_F(RunInstanceTest, DestroyTargetsTakesOnlyTheInstancesAlreadyThere) {
  for (const int32_t target : {0, -3}) {
    SCOPED_TRACE(target);
    CInstance* first = Instance_Create(0, 0, 0);
    int made = 0;
    actions[1] = [&](CInstance* self, CInstance*) {
      if (made++ < 5) Instance_Create(0, self->x, self->y);
    };
    Instance_DestroyTargets(nullptr, nullptr, target, true);
    EXPECT_TRUE(first->HasFlag(INSTANCE_DEAD));
    EXPECT_EQ(made, 1);
    EXPECT_EQ(PendingRemovalCount, 1);
    actions[1] = nullptr;
    Instance_DestroyTargets(nullptr, nullptr, -3, false);
    room->RemoveDeadInstances();
  }
}

// position_change takes the instances there when it starts: one whose new Create event leaves an
// instance of the old object on the spot does not make that one change too (which never ends).
TEST_F(RunInstanceTest, ChangeAtPositionTakesOnlyTheInstancesAlreadyThere) {
  GiveSprites();
  CInstance* first = Instance_Create(0, 20, 0);
  int made = 0;
  actions[4] = [&](CInstance* self, CInstance*) {
    if (made++ < 5) Instance_Create(0, self->x, self->y);
  };
  Instance_ChangeAtPosition(21, 1, 1, true);
  EXPECT_EQ(first->object_index, 1);
  EXPECT_EQ(made, 1);
  Instance_UpdateActiveLists(CurrentRoom);
  EXPECT_EQ(Instance_Count(0), 1);
}

// A copy made from inside the source's Destroy event has not begun its own destruction: it can
// still be destroyed, with its events.
TEST_F(RunInstanceTest, CopyMadeInADestroyEventCanBeDestroyed) {
  CInstance* source = Instance_Create(0, 0, 0);
  CInstance* copy = nullptr;
  actions[1] = [&](CInstance* self, CInstance*) {
    if (copy == nullptr) copy = Instance_Copy(self, false);
  };
  Instance_Destroy(source);
  ASSERT_NE(copy, nullptr);
  EXPECT_FALSE(copy->HasFlag(INSTANCE_DEAD));
  log.clear();
  Instance_DestroyTargets(nullptr, nullptr, copy->id, true);
  EXPECT_TRUE(copy->HasFlag(INSTANCE_DEAD));
  EXPECT_EQ(Events(), (std::vector<std::pair<int, int>>{{EVENT_DESTROY, 0}, {EVENT_CLEANUP, 0}}));
}

// One deactivated from its own Destroy event (a region deactivation, say) is still removed with
// the dead: left in the deactivated list, it stayed there and under its id until the room ended.
TEST_F(RunInstanceTest, DeactivatedInItsDestroyEventIsStillRemoved) {
  CInstance* doomed = Instance_Create(0, 0, 0);
  CInstance* kept = Instance_Create(0, 0, 0);
  const int32_t id = doomed->id;
  actions[1] = [](CInstance* self, CInstance*) { Instance_SetActive(self, false); };
  Instance_Destroy(doomed);
  Instance_UpdateActiveLists(CurrentRoom);
  room->RemoveDeadInstances();
  EXPECT_EQ(InstanceIdMap_Find(id), nullptr);
  EXPECT_EQ(Ids(room->active), (std::vector<int32_t>{kept->id}));
  EXPECT_EQ(room->deactivated.count, 0);
  EXPECT_EQ(Object_FindByIndex(0)->ownInstances.count, 1);
}

// A destroy without events made from the instance's own Destroy or Clean Up event, or from the
// Clean Up of an instance whose Clean Up destroys it back, leaves each Clean Up run once: the
// instance is already on its way out. Clean Up ran twice from a Destroy event, and from a Clean Up
// it started itself again down to the nesting limit, which ends the game.
TEST_F(RunInstanceTest, DestroyWithoutEventsFromItsOwnEndEventsRunsCleanUpOnce) {
  using Sequence = std::vector<std::pair<int, int>>;
  const auto destroySelfQuietly = [](CInstance* self, CInstance*) { Instance_DestroyTargets(self, self, -1, false); };
  // Each instance's Clean Up destroys the other obj_thing without events.
  const auto destroyPartnerQuietly = [](CInstance* self, CInstance*) {
    Instance_DestroyTargets(self, self, 0, false);
  };
  struct Case {
    const char* name;
    int eventCode;  // the event of obj_thing that destroys: 1 Destroy, 2 Clean Up
    bool partner;   // a second obj_thing, destroyed from the first one's Clean Up
    bool withEvents;
    Sequence expected;
  };
  const Case cases[] = {
      {"self from Destroy", 1, false, true, {{EVENT_DESTROY, 0}, {EVENT_CLEANUP, 0}}},
      {"self from Clean Up, destroyed with events", 2, false, true, {{EVENT_DESTROY, 0}, {EVENT_CLEANUP, 0}}},
      {"self from Clean Up, destroyed without events", 2, false, false, {{EVENT_CLEANUP, 0}}},
      {"each other from Clean Up", 2, true, false, {{EVENT_CLEANUP, 0}, {EVENT_CLEANUP, 0}}},
      {"self from Clean Up without events, destroyed with events", 2, false, true,
       {{EVENT_DESTROY, 0}, {EVENT_CLEANUP, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CInstance* first = Instance_Create(0, 0, 0);
    CInstance* second = c.partner ? Instance_Create(0, 0, 0) : nullptr;
    actions[1] = actions[2] = nullptr;
    actions[c.eventCode] = c.partner ? std::function<void(CInstance*, CInstance*)>(destroyPartnerQuietly)
                                     : std::function<void(CInstance*, CInstance*)>(destroySelfQuietly);
    log.clear();
    PendingRemovalCount = 0;
    Instance_DestroyTargets(first, first, first->id, c.withEvents);
    EXPECT_EQ(Events(), c.expected);
    EXPECT_TRUE(first->HasFlag(INSTANCE_DEAD));
    EXPECT_TRUE(second == nullptr || second->HasFlag(INSTANCE_DEAD));
    EXPECT_EQ(PendingRemovalCount, c.partner ? 2 : 1);
    EXPECT_EQ(first->instanceFlags & INSTANCE_CLEANUP_RUNNING, 0u);
    EXPECT_FALSE(g_ErrorState.endingByError);
    room->RemoveDeadInstances();
    EXPECT_EQ(room->active.count, 0);
  }
}

// A copy made from inside the source's Clean Up event is not in a Clean Up of its own: a destroy
// without events runs its Clean Up and removes it.
TEST_F(RunInstanceTest, CopyMadeInACleanUpEventCanBeDestroyedWithoutEvents) {
  CInstance* source = Instance_Create(0, 0, 0);
  CInstance* copy = nullptr;
  actions[2] = [&](CInstance* self, CInstance*) {
    if (copy == nullptr) copy = Instance_Copy(self, false);
  };
  Instance_Destroy(source);
  ASSERT_NE(copy, nullptr);
  log.clear();
  Instance_DestroyTargets(nullptr, nullptr, copy->id, false);
  EXPECT_TRUE(copy->HasFlag(INSTANCE_DEAD));
  EXPECT_EQ(Events(), (std::vector<std::pair<int, int>>{{EVENT_CLEANUP, 0}}));
}

// An instance destroyed without events whose Clean Up changes it into another object with events
// gets the old object's Destroy and the new one's start events, and no second Clean Up: the change
// started the running Clean Up again, down to the nesting limit.
TEST_F(RunInstanceTest, ChangeWithEventsFromItsCleanUpRunsNoSecondCleanUp) {
  CInstance* i = Instance_Create(0, 0, 0);
  actions[2] = [](CInstance* self, CInstance*) { Instance_ChangeObject(self, 1, true); };
  log.clear();
  Instance_DestroyTargets(i, i, -1, false);
  EXPECT_EQ(Events(), (std::vector<std::pair<int, int>>{
                          {EVENT_CLEANUP, 0}, {EVENT_DESTROY, 0}, {EVENT_PRECREATE, 1}, {EVENT_CREATE, 1}}));
  EXPECT_TRUE(i->HasFlag(INSTANCE_DEAD));
  EXPECT_FALSE(g_ErrorState.endingByError);
}

}  // namespace run_instance_test

namespace run_instance_test {
// A deactivated instance still runs code when a script reaches it directly (a with-block over an
// instance reference, a method bound to it). A copy it makes takes its flags, deactivated included:
// the next list update moves the copy to the deactivated list like the instance, and activating
// all brings both back. The copy stayed in the active list and its object's list, deactivated,
// where no activation found it.
TEST_F(RunInstanceTest, CopyOfADeactivatedInstanceIsListedAsDeactivated) {
  CInstance* source = Instance_Create(0, 0, 0);
  Instance_SetActive(source, false);
  Instance_UpdateActiveLists(CurrentRoom);
  CInstance* copy = Instance_Copy(source, false);
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->HasFlag(INSTANCE_DEACTIVATED));
  Instance_UpdateActiveLists(CurrentRoom);
  EXPECT_EQ(room->active.count, 0);
  EXPECT_EQ(Ids(room->deactivated), (std::vector<int32_t>{source->id, copy->id}));
  EXPECT_EQ(Object_FindByIndex(0)->ownInstances.count, 0);
  Instance_ActivateTarget(nullptr, nullptr, -3);  // instance_activate_all
  Instance_UpdateActiveLists(CurrentRoom);
  EXPECT_TRUE(copy->Alive());
  EXPECT_EQ(Ids(room->active), (std::vector<int32_t>{source->id, copy->id}));
  EXPECT_EQ(room->deactivated.count, 0);
  EXPECT_EQ(Object_FindByIndex(0)->ownInstances.count, 2);
}
}  // namespace run_instance_test

namespace run_instance_test {
// An instance made while a room change is pending gets no Create, and so no Clean Up. Made
// persistent by a script it lives on into the next room; a copy it makes there with events, or an
// object change with events, runs Create after all, and the Clean Up that releases what that
// Create took must run too. The copy took the source's mark and lost its Clean Up for good.
TEST_F(RunInstanceTest, CreateRunLaterAfterAGatedCreationGetsItsCleanUp) {
  struct Case {
    const char* what;
    CInstance* (*create)(CInstance* gated);
  };
  const Case cases[] = {
      {"copy", [](CInstance* gated) { return Instance_Copy(gated, true); }},
      {"change", [](CInstance* gated) {
         Instance_ChangeObject(gated, 1, true);
         return gated;
       }},
  };
  for (const Case& c : cases) {
    NewRoomRequest = 0;
    CInstance* gated = Instance_Create(0, 0, 0);
    ASSERT_NE(gated, nullptr);
    gated->instanceFlags |= INSTANCE_PERSISTENT;
    NewRoomRequest = ROOM_REQUEST_NONE;
    log.clear();
    CInstance* made = c.create(gated);
    ASSERT_NE(made, nullptr) << c.what;
    const int32_t object = made->object_index;
    EXPECT_EQ(Events().back(), (std::pair<int, int>{EVENT_CREATE, object})) << c.what;
    log.clear();
    Instance_Destroy(made);
    EXPECT_EQ(Events(), (std::vector<std::pair<int, int>>{{EVENT_DESTROY, object}, {EVENT_CLEANUP, object}}))
        << c.what;
  }
}

// Made while the change is still pending, the copy's Create is held back too, and its Clean Up.
TEST_F(RunInstanceTest, CopyMadeWhileARoomChangeIsPendingRunsNoCleanUp) {
  CInstance* source = Instance_Create(0, 0, 0);
  NewRoomRequest = 0;
  log.clear();
  CInstance* copy = Instance_Copy(source, true);
  ASSERT_NE(copy, nullptr);
  Instance_Destroy(copy);
  NewRoomRequest = ROOM_REQUEST_NONE;
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(copy->HasFlag(INSTANCE_DEAD));
}
}  // namespace run_instance_test

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "runner/Function/CollisionFixture.h"
#include "runner/Object/EventRecorder.h"
#include "runner/Platform/GlobalObjectTable.h"
#include "runner/Run/Run_Instance.h"
#include "runner/Runner/GameHeader.h"

using CInstanceTest = EventRecorderTest;

TEST_F(CInstanceTest, NewInstanceDefaults) {
  datafile::ObjectDef d = Obj("o");
  d.sprite = -1;
  d.depth = 7;
  d.mask = 4;
  d.solid = true;
  d.visible = true;
  d.persistent = true;
  LoadAndBuild({d});
  CInstance* i = Spawn(0, 7, 10, 20);
  EXPECT_EQ(i->gravity_direction, 270.0f);
  EXPECT_EQ(i->image_blend, 0xFFFFFFu);
  EXPECT_EQ(i->image_xscale, 1.0f);
  EXPECT_EQ(i->image_yscale, 1.0f);
  EXPECT_EQ(i->image_alpha, 1.0f);
  EXPECT_EQ(i->image_speed, 1.0f);
  for (int a = 0; a < kInstanceAlarmCount; ++a) EXPECT_EQ(i->GetAlarm(a), -1);
  EXPECT_EQ(i->layer, -1);
  EXPECT_EQ(i->mask_index, 4);
  EXPECT_EQ(i->depth, 7.0f);
  EXPECT_EQ(i->xstart, 10.0f);
  EXPECT_EQ(i->yprevious, 20.0f);
  EXPECT_EQ(i->mouseOverState, 2);
  EXPECT_EQ(i->framesSeen, -1.0f);
  EXPECT_EQ(i->collisionPass, -1);
  EXPECT_EQ(i->objectKind, OBJECT_KIND_INSTANCE);
  EXPECT_GE(i->tableIndex, 0);
  EXPECT_EQ(GlobalObjectTable.items[i->tableIndex], i);
  EXPECT_EQ(i->instanceFlags & INSTANCE_DEFAULT_TRANSFORM, 0u);
  EXPECT_EQ(i->instanceFlags & (INSTANCE_SOLID | INSTANCE_VISIBLE | INSTANCE_PERSISTENT | INSTANCE_BBOX_STALE),
            INSTANCE_SOLID | INSTANCE_VISIBLE | INSTANCE_PERSISTENT | INSTANCE_BBOX_STALE);
  EXPECT_FALSE(i->collisionTreeLink.Linked());
  EXPECT_EQ(i->collisionTreeLink.next, &i->collisionTreeLink);
}

TEST_F(CInstanceTest, MissingObjectLeavesNoRecordAndMinusOneBecomesZero) {
  LoadAndBuild({Obj("o")});
  CInstance* none = Spawn(-1);
  EXPECT_EQ(none->object_index, 0);
  EXPECT_EQ(none->object, nullptr);
  EXPECT_EQ(Object_FindByIndex(0)->ownInstances.count, 0);
}

TEST_F(CInstanceTest, AlarmsOutsideTheRange) {
  LoadAndBuild({Obj("o")});
  CInstance* i = Spawn(0);
  i->SetAlarm(12, 5);
  i->SetAlarm(-1, 5);
  i->SetAlarm(11, 9);
  EXPECT_EQ(i->GetAlarm(12), -1);
  EXPECT_EQ(i->GetAlarm(-1), -1);
  EXPECT_EQ(i->GetAlarm(11), 9);
}

TEST_F(CInstanceTest, WithoutSpritesEverySpriteChangeResetsTheImageIndex) {
  LoadAndBuild({Obj("o")});
  CInstance* i = Spawn(0);
  i->SetSpriteIndex(2);
  i->image_index = 5.5f;
  i->SetSpriteIndex(1);  // no such sprite: 0 frames
  EXPECT_EQ(i->image_index, 0.0f);
  i->image_index = 2.9f;
  i->SetSpriteIndex(2);
  EXPECT_EQ(i->image_index, 0.0f);
  EXPECT_EQ(i->GetImageNumber(), 0.0f);
  i->image_index = 2.9f;
  i->SetSpriteIndex(2);  // the same sprite: nothing happens
  EXPECT_EQ(i->image_index, 2.9f);
}

TEST_F(CInstanceTest, DefaultTransformBitFollowsTheFiveFields) {
  LoadAndBuild({Obj("o")});
  CInstance* i = Spawn(0);
  i->image_xscale = 2.0f;
  i->SetImageXScale(1.0f);
  EXPECT_TRUE(i->instanceFlags & INSTANCE_DEFAULT_TRANSFORM);
  i->SetImageAngle(0.5f);
  EXPECT_FALSE(i->instanceFlags & INSTANCE_DEFAULT_TRANSFORM);
  i->SetImageAngle(0.0f);
  EXPECT_TRUE(i->instanceFlags & INSTANCE_DEFAULT_TRANSFORM);
  i->SetImageBlend(0xFF);
  EXPECT_FALSE(i->instanceFlags & INSTANCE_DEFAULT_TRANSFORM);
  i->SetImageBlend(0xFFFFFF);
  i->SetImageAlpha(0.5f);
  EXPECT_FALSE(i->instanceFlags & INSTANCE_DEFAULT_TRANSFORM);
}

struct SetterCase {
  const char* name;
  void (*apply)(CInstance*);
  bool marks;
};

class CInstanceSetterTest : public CollisionTest, public ::testing::WithParamInterface<SetterCase> {};

TEST_P(CInstanceSetterTest, SettersMarkTheBoundingBoxStaleOnlyOnRealChange) {
  SetFlags(true, false);  // the tree is on and a solid instance takes part in it
  datafile::ObjectDef solid = Obj("o");
  solid.solid = true;
  LoadAndBuild({solid});
  CInstance* i = Spawn(0, 0, 5, 6);
  CollisionTree_Remove(i);
  i->instanceFlags &= ~INSTANCE_BBOX_STALE;
  ASSERT_FALSE(CollisionDirtyList_Contains(i));
  GetParam().apply(i);
  EXPECT_EQ((i->instanceFlags & INSTANCE_BBOX_STALE) != 0, GetParam().marks);
  EXPECT_EQ(CollisionDirtyList_Contains(i), GetParam().marks) << "the tree is told";
}

INSTANTIATE_TEST_SUITE_P(
    Setters, CInstanceSetterTest,
    ::testing::Values(SetterCase{"MoveX", [](CInstance* i) { i->SetPosition(7, 6); }, true},
                      SetterCase{"SamePosition", [](CInstance* i) { i->SetPosition(5, 6); }, false},
                      SetterCase{"Angle", [](CInstance* i) { i->SetImageAngle(45); }, true},
                      SetterCase{"SameAngle", [](CInstance* i) { i->SetImageAngle(0); }, false},
                      SetterCase{"XScale", [](CInstance* i) { i->SetImageXScale(2); }, true},
                      SetterCase{"SameYScale", [](CInstance* i) { i->SetImageYScale(1); }, false},
                      SetterCase{"YScale", [](CInstance* i) { i->SetImageYScale(-1); }, true},
                      SetterCase{"Mask", [](CInstance* i) { i->SetMaskIndex(3); }, true},
                      SetterCase{"SameMask", [](CInstance* i) { i->SetMaskIndex(-1); }, false},
                      SetterCase{"Sprite", [](CInstance* i) { i->SetSpriteIndex(4); }, true},
                      SetterCase{"SameSprite", [](CInstance* i) { i->SetSpriteIndex(-1); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CInstanceTest, DeactivationRaisesStaleFlagsOnlyOnChange) {
  LoadAndBuild({Obj("o")});
  CInstance* i = Spawn(0);
  i->SetDeactivated(true);
  EXPECT_TRUE(i->instanceFlags & INSTANCE_DEACTIVATED);
  EXPECT_FALSE(i->Alive());
  EXPECT_TRUE(ActiveListStale);
  EXPECT_TRUE(DeactivatedListStale);
  ActiveListStale = DeactivatedListStale = false;
  i->SetDeactivated(true);
  EXPECT_FALSE(ActiveListStale);
  EXPECT_FALSE(DeactivatedListStale);
}

TEST_F(CInstanceTest, DepthListKeepsInsertionOrderAtEqualDepth) {
  LoadAndBuild({Obj("o")});
  CInstance* a = Spawn(0, 10);
  CInstance* b = Spawn(0, 10);
  CInstance* front = Spawn(0, 5);
  CInstance* back = Spawn(0, 20);
  CInstance* c = Spawn(0, 10);
  std::vector<CInstance*> order;
  for (CInstance* i = room->active.first; i != nullptr; i = i->next) order.push_back(i);
  EXPECT_EQ(order, (std::vector<CInstance*>{front, a, b, c, back}));
  EXPECT_EQ(room->active.count, 5);
  room->active.Unlink(b);
  room->active.Unlink(back);
  EXPECT_EQ(room->active.last, c);
  EXPECT_EQ(room->active.count, 3);
  EXPECT_EQ(b->next, nullptr);
}

// Each pending list keeps the order of first appends and holds an instance once until it is
// taken off or the list is drained; the three lists are independent of each other.
TEST_F(CInstanceTest, PendingListsHoldEachInstanceOnceInTheOrderOfFirstAppends) {
  LoadAndBuild({Obj("o")});
  CInstance* a = Spawn(0);
  CInstance* b = Spawn(0);
  CInstance* c = Spawn(0);
  using V = std::vector<CInstance*>;
  auto items = [](const InstancePendingList& list) { return V(list.items, list.items + list.count); };
  for (InstancePendingList* list : {&InstanceActivationList, &InstanceReRegistrationList, &InstanceDepthChangeList}) {
    InstancePendingList& other = list == &InstanceDepthChangeList ? InstanceActivationList : InstanceDepthChangeList;
    for (CInstance* i : {b, a, b, c, a, b}) list->AppendOnce(i);
    EXPECT_EQ(items(*list), (V{b, a, c}));
    EXPECT_TRUE(list->Contains(a));
    EXPECT_FALSE(other.Contains(a));
    other.AppendOnce(c);
    EXPECT_EQ(items(other), (V{c}));
    // Taken off, an instance goes to the end when it comes back; the others keep their order.
    EXPECT_TRUE(list->Remove(a));
    EXPECT_FALSE(list->Remove(a));
    EXPECT_FALSE(list->Contains(a));
    EXPECT_EQ(items(*list), (V{b, c}));
    list->AppendOnce(a);
    list->AppendOnce(b);
    EXPECT_EQ(items(*list), (V{b, c, a}));
    // Drained, the list takes every instance again.
    list->Clear();
    EXPECT_FALSE(list->Contains(b));
    for (CInstance* i : {c, b, c}) list->AppendOnce(i);
    EXPECT_EQ(items(*list), (V{c, b}));
    EXPECT_EQ(items(other), (V{c}));
    list->Free();
    EXPECT_FALSE(list->Contains(c));
    list->AppendOnce(c);
    EXPECT_EQ(items(*list), (V{c}));
    list->Clear();
    other.Clear();
  }
  // Deactivating and reactivating through a step lists an instance once, in the order of the
  // first change; after the list update it is listed again.
  Instance_SetActive(b, false);
  Instance_SetActive(a, false);
  Instance_SetActive(b, true);
  Instance_SetActive(c, false);
  Instance_SetActive(a, true);
  EXPECT_EQ(items(InstanceActivationList), (V{b, a, c}));
  Instance_UpdateActiveLists(room);
  EXPECT_EQ(InstanceActivationList.count, 0);
  Instance_SetActive(c, true);
  Instance_SetActive(a, false);
  EXPECT_EQ(items(InstanceActivationList), (V{c, a}));
  Instance_UpdateActiveLists(room);
}

TEST_F(CInstanceTest, IdsAreNeverReusedAndTheMapIgnoresNegativeIds) {
  LoadAndBuild({Obj("o")});
  LastInstanceId = 100010;
  CInstance* a = Spawn(0);
  EXPECT_EQ(a->id, 100011);
  InstanceIdMap_Remove(a->id);
  EXPECT_EQ(InstanceIdMap_Find(100011), nullptr);
  CInstance* b = Spawn(0);
  EXPECT_EQ(b->id, 100012);
  EXPECT_EQ(InstanceIdMap_Find(100012), b);
  EXPECT_EQ(InstanceIdMap_Find(-5), nullptr);
  EXPECT_EQ(InstanceIdMap_Find(100012 + 512), nullptr);
}

// A counter at the end of the int range starts over above the base, where the ids of instances
// still alive lie: a new instance given one of them would take that instance's place in the lookup.
TEST_F(CInstanceTest, IdsStartingOverPassInstancesStillAlive) {
  LoadAndBuild({Obj("o")});
  LastInstanceId = 100000;
  CInstance* first = Spawn(0);
  CInstance* second = Spawn(0);
  LastInstanceId = INT32_MAX - 1;
  CInstance* last = Spawn(0);
  CInstance* wrapped = Spawn(0);
  EXPECT_EQ(last->id, INT32_MAX);
  EXPECT_EQ(wrapped->id, 100003);
  for (CInstance* i : {first, second, last, wrapped}) EXPECT_EQ(InstanceIdMap_Find(i->id), i) << i->id;
  // Ids left free by instances that went are handed out again only after the wrap.
  InstanceIdMap_Remove(first->id);
  LastInstanceId = INT32_MAX;
  EXPECT_EQ(Instance_NewId(), 100001);
  EXPECT_EQ(Instance_NewId(), 100004);
}

// Below the base a number names self, other, all, noone or an object, not an instance: a counter
// there (a damaged data file's header, a save) starts new ids above the base. An id of 5 made
// with (id) and instance_destroy (id) reach every instance of object 5.
TEST_F(CInstanceTest, NewIdsNeverFallBelowTheBase) {
  LoadAndBuild({Obj("o")});
  for (const int32_t counter : {INT32_MIN, -5, -1, 0, 5, 99999, 100000}) {
    LastInstanceId = counter;
    EXPECT_EQ(Instance_NewId(), 100001) << counter;
  }
}

TEST_F(CInstanceTest, DeferredObjectChangeWaitsForReRegistration) {
  struct Restore {
    bool secondGeneration = g_GameFile.secondGeneration;
    ~Restore() { g_GameFile.secondGeneration = secondGeneration; }
  } restore;
  g_GameFile.secondGeneration = true;
  datafile::ObjectDef target = Obj("target");
  target.depth = -3;
  LoadAndBuild({Obj("from"), target});
  CInstance* i = Spawn(0);
  i->SetObjectDeferred(1);
  EXPECT_EQ(i->object_index, 1);
  EXPECT_EQ(Object_FindByIndex(0)->ownInstances.count, 1);
  EXPECT_EQ(Object_FindByIndex(1)->ownInstances.count, 0);
  EXPECT_EQ(InstanceReRegistrationList.count, 1);
  i->SetObjectDeferred(1);
  EXPECT_EQ(InstanceReRegistrationList.count, 1);
  EXPECT_EQ(i->depth, 0.0f);  // second-generation games keep the depth
  i->ReRegister();
  EXPECT_EQ(Object_FindByIndex(0)->ownInstances.count, 0);
  EXPECT_EQ(Object_FindByIndex(1)->ownInstances.count, 1);
  EXPECT_EQ(i->previousObject, nullptr);
}

TEST_F(CInstanceTest, DestroyingDuringAPendingObjectChangeLeavesBothObjectsLists) {
  datafile::ObjectDef child = Obj("child");
  child.parent = 2;
  LoadAndBuild({child, Obj("target"), Obj("parent")});
  auto* i = new CInstance(0, 0, Instance_NewId(), 0, true);
  ASSERT_EQ(Object_FindByIndex(2)->allInstances.count, 1);
  i->SetObjectDeferred(1);
  delete i;
  for (int32_t index : {0, 1, 2}) {
    EXPECT_EQ(Object_FindByIndex(index)->ownInstances.count, 0) << index;
    EXPECT_EQ(Object_FindByIndex(index)->allInstances.count, 0) << index;
  }
  EXPECT_EQ(InstanceReRegistrationList.count, 0);
}

TEST_F(CInstanceTest, DestructionLeavesListsTableAndPendingLists) {
  LoadAndBuild({Obj("o")});
  auto* i = new CInstance(0, 0, Instance_NewId(), 0, true);
  const int32_t slot = i->tableIndex;
  InstanceReRegistrationList.Append(i);
  InstanceDepthChangeList.Append(i);
  delete i;
  EXPECT_EQ(GlobalObjectTable.items[slot], nullptr);
  EXPECT_EQ(Object_FindByIndex(0)->ownInstances.count, 0);
  EXPECT_EQ(InstanceReRegistrationList.count, 0);
  EXPECT_EQ(InstanceDepthChangeList.count, 0);
}

TEST_F(CInstanceTest, CopyTakesFieldsFlagsAndObject) {
  LoadAndBuild({Obj("a"), Obj("b")});
  CInstance* src = Spawn(1, 4, 3, 9);
  src->SetAlarm(2, 30);
  src->hspeed = 2.5f;
  src->layer = 77;
  src->instanceFlags |= INSTANCE_OUTSIDE_ROOM;
  CInstance* dst = Spawn(0);
  const int32_t ownId = dst->id;
  dst->CopyFrom(src, true);
  EXPECT_EQ(dst->id, src->id);
  dst->id = ownId;
  EXPECT_EQ(dst->object_index, 1);
  EXPECT_EQ(dst->GetAlarm(2), 30);
  EXPECT_EQ(dst->hspeed, 2.5f);
  EXPECT_EQ(dst->x, 3.0f);
  EXPECT_EQ(dst->layer, 77);
  EXPECT_TRUE(dst->instanceFlags & INSTANCE_OUTSIDE_ROOM);
  EXPECT_EQ(Object_FindByIndex(1)->ownInstances.count, 2);
  EXPECT_EQ(Object_FindByIndex(0)->ownInstances.count, 0);
}

TEST_F(CInstanceTest, GlobalBuiltinNamesGetNoAccessor) {
  EXPECT_EQ(Instance_GlobalBuiltinVariableCount(), 127);
  EXPECT_TRUE(Instance_IsGlobalBuiltinVariable("view_camera"));
  EXPECT_TRUE(Instance_IsGlobalBuiltinVariable("loamwright_version"));
  EXPECT_TRUE(Instance_IsGlobalBuiltinVariable("transition_color"));
  EXPECT_TRUE(Instance_IsGlobalBuiltinVariable("application_surface"));
  EXPECT_TRUE(Instance_IsGlobalBuiltinVariable("argument_relative"));
  EXPECT_FALSE(Instance_IsGlobalBuiltinVariable("x"));
  EXPECT_FALSE(Instance_IsGlobalBuiltinVariable("layer"));
  EXPECT_FALSE(Instance_IsGlobalBuiltinVariable("view"));
}

// The copy made by instance_copy has its own place in the collision tree: a query at the spot
// finds it once the original has moved away.
using CInstanceCopyTreeTest = CollisionTest;

TEST_F(CInstanceCopyTreeTest, CopyEntersTheCollisionTree) {
  SetFlags(true, false);
  LoadAndBuild({Obj("o")});
  const int32_t block = AddBlock(10, 10);
  CInstance* source = Make(0, 0, 0, block);
  auto at = [](int32_t target) { return Collision_QueryRectangle(nullptr, 4, 4, 6, 6, target, false, false, nullptr); };
  ASSERT_EQ(at(-3), source);  // the tree now holds every instance
  ASSERT_TRUE(source->HasFlag(INSTANCE_IN_COLLISION_TREE));
  CInstance* copy = Instance_Copy(source, false);
  ASSERT_NE(copy, nullptr);
  source->SetPosition(100, 100);
  EXPECT_EQ(at(-3), copy);
  EXPECT_EQ(at(0), copy);
}

namespace c_instance_test {

// A frame that is no number is not less than any frame count: a change of sprite starts the new
// one at frame 0, as it does for a frame past its end.
using CInstanceSpriteFrameTest = CollisionTest;

TEST_F(CInstanceSpriteFrameTest, ASpriteChangeRestartsAFrameThatIsNoNumber) {
  LoadAndBuild({Obj("o")});
  const int32_t four = AddSprite(8, 8, 0, 0, {0, 0, 7, 7}, kSpriteCollision_Rectangle, 4);
  const int32_t two = AddSprite(8, 8, 0, 0, {0, 0, 7, 7}, kSpriteCollision_Rectangle, 2);
  struct Case {
    float frame;
    int32_t sprite;
    float expected;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {nan, four, 0.0f}, {nan, two, 0.0f}, {nan, 99, 0.0f},  // 99: no such sprite, no frames
      {3.5f, two, 0.0f}, {1.5f, two, 1.5f}, {-1.5f, two, -1.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.frame << " to sprite " << c.sprite);
    CInstance* i = Spawn(0);
    i->SetSpriteIndex(c.sprite == four ? two : four);
    i->image_index = c.frame;
    i->SetSpriteIndex(c.sprite);
    EXPECT_EQ(i->sprite_index, c.sprite);
    EXPECT_EQ(i->image_index, c.expected);
  }
}

// Numbers keep their order whatever depths that are no number stand in the list: the walk from the
// back passes over every instance whose depth is not at most the new one's.
TEST_F(CInstanceTest, DepthListKeepsNumberDepthsInOrderPastDepthsThatAreNoNumber) {
  LoadAndBuild({Obj("o")});
  const float nan = std::numeric_limits<float>::quiet_NaN();
  CInstance* a = Spawn(0, 10);
  CInstance* b = Spawn(0, nan);
  CInstance* c = Spawn(0, 5);
  CInstance* d = Spawn(0, nan);
  CInstance* e = Spawn(0, 10);
  CInstance* f = Spawn(0, 7);
  CInstance* g = Spawn(0, 3);
  std::vector<CInstance*> order;
  for (CInstance* i = room->active.first; i != nullptr; i = i->next) order.push_back(i);
  EXPECT_EQ(order, (std::vector<CInstance*>{g, d, c, f, b, a, e}));
  EXPECT_EQ(room->active.first, g);
  EXPECT_EQ(room->active.last, e);
  EXPECT_EQ(room->active.count, 7);
}

// The room list after the depth changes of one step, against a model of one insert after another:
// each moved instance is taken out and put behind the last one at most as deep, looking from the
// back (a depth that is no number is never that), or first when there is none.
struct DepthStep {
  const char* what;
  std::vector<float> depths;                  // spawned in this order
  std::vector<std::pair<int, float>> moves;   // instance, new depth, in the order they are queued
  std::vector<int> expected;                  // the list afterwards; empty: the model's
};

std::vector<int> InsertOneAfterAnother(const DepthStep& step) {
  std::vector<std::pair<int, float>> list;  // instance, depth it was inserted under
  auto insert = [&list](int who, float depth) {
    size_t at = list.size();
    while (at > 0 && !(list[at - 1].second <= depth)) --at;
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), {who, depth});
  };
  for (size_t k = 0; k < step.depths.size(); ++k) insert(static_cast<int>(k), step.depths[k]);
  for (const auto& [who, depth] : step.moves) {
    std::erase_if(list, [who](const std::pair<int, float>& e) { return e.first == who; });
    insert(who, depth);
  }
  std::vector<int> order;
  for (const auto& e : list) order.push_back(e.first);
  return order;
}

// Generated steps: n instances over a few depths, `moved` of them queued in a shuffled order with
// new depths `shift` away from the old ones; one in `nanEvery` of the first and of the new depths
// is no number (0: none).
DepthStep Generated(const char* what, int n, int moved, float shift, std::pair<int, int> nanEvery, unsigned seed) {
  std::mt19937 random(seed);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  DepthStep step{what, {}, {}, {}};
  auto depth = [&](float base, int every) {
    if (every > 0 && random() % static_cast<unsigned>(every) == 0) return nan;
    return base + static_cast<float>(random() % 5);
  };
  for (int k = 0; k < n; ++k) step.depths.push_back(depth(0, nanEvery.first));
  std::vector<int> who(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) who[static_cast<size_t>(k)] = k;
  std::shuffle(who.begin(), who.end(), random);
  for (int k = 0; k < moved; ++k) step.moves.emplace_back(who[static_cast<size_t>(k)], depth(shift, nanEvery.second));
  return step;
}

TEST_F(CInstanceTest, DepthChangesOfAStepSortAsOneInsertAfterAnother) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const DepthStep steps[] = {
      {"forward over equal depths", {0, 0, 0, 0}, {{2, -1}, {0, -1}}, {2, 0, 1, 3}},
      {"onto an equal depth: behind it, in queue order", {1, 2, 3}, {{2, 1}, {1, 1}}, {0, 2, 1}},
      {"back and forth", {1, 2, 3, 4}, {{0, 9}, {3, 0}, {1, 3}}, {3, 2, 1, 0}},
      {"one that is no number goes first", {1, 2, 3}, {{1, nan}, {2, 0}}, {2, 1, 0}},
      {"next to one that is no number", {1, 2, nan}, {{0, 5}, {1, 0}}, {1, 2, 0}},
      Generated("all to the front", 2000, 2000, -10, {0, 0}, 1),
      Generated("all to the back", 2000, 2000, 10, {0, 0}, 2),
      Generated("half, mixed", 1500, 750, 0, {0, 0}, 3),
      Generated("a few forward", 1000, 20, -10, {0, 0}, 4),
      Generated("all forward, some new depths no number", 800, 800, -10, {0, 50}, 5),
      Generated("most forward, some listed depths no number", 800, 600, -2, {40, 0}, 6),
      Generated("mixed, some of both no number", 500, 400, 1, {30, 30}, 7),
  };
  for (const DepthStep& step : steps) {
    LoadAndBuild({Obj("o")});
    // Each one's x is its index.
    std::vector<CInstance*> made;
    for (float depth : step.depths) made.push_back(Spawn(0, depth, static_cast<float>(made.size())));
    for (const auto& [who, depth] : step.moves) {
      made[static_cast<size_t>(who)]->depth = depth;
      InstanceDepthChangeList.AppendOnce(made[static_cast<size_t>(who)]);
    }
    Instance_UpdateActiveLists(room);
    std::vector<int> order;
    std::vector<int> backward;
    auto index = [](const CInstance* i) { return static_cast<int>(i->x); };
    for (CInstance* i = room->active.first; i != nullptr; i = i->next) order.push_back(index(i));
    for (CInstance* i = room->active.last; i != nullptr; i = i->previous) backward.insert(backward.begin(), index(i));
    EXPECT_EQ(order, step.expected.empty() ? InsertOneAfterAnother(step) : step.expected) << step.what;
    EXPECT_EQ(backward, order) << step.what;
    EXPECT_EQ(room->active.count, static_cast<int32_t>(made.size())) << step.what;
    EXPECT_EQ(InstanceDepthChangeList.count, 0);
    ReleaseRoom();
    Object_FreeAll();
    room = new CRoomClass();
    Room_SetCurrent(0, room);
  }
}

}  // namespace c_instance_test

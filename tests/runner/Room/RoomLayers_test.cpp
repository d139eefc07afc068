/*
 * Checks the layers of a room: their order by depth, their ids and names, the elements they hold,
 * and how instances join and leave them. Layers pass through the code in stages: the loader reads
 * a room record into a definition, RoomLayers_CopyRoom gives a running room its own copy,
 * RoomLayers_BuildRoom ties instance elements to live instances, and RoomLayers_TearDownRoom
 * unties them. The reading tests write a data file in memory, sometimes damage a field, and load
 * it. The last part runs random changes against a simple model of the order. Layer and element ids
 * come from global counters, so the expected numbers depend on the order of creation.
 */
#include "runner/Room/RoomLayers.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <random>

#include "runner/Object/Object.h"
#include "runner/Room/LayerTestSupport.h"
#include "runner/Room/Tilemap.h"
#include "runner/Run/Run_Instance.h"
#include "runner/Support/DataView.h"
#include "testkit/ErrorCapture.h"
#include "tools/datafile/DataFileWriter.h"
#include "tools/datafile/RoomChunk.h"

using RoomLayersTest = LayerTest;

// ---- layer order, ids, merging -----------------------------------------------------------------

TEST_F(RoomLayersTest, LayersOfEqualDepthKeepCreationOrder) {
  CLayer* a = RoomLayers_CreateLayer(room_, 100, "a");
  CLayer* b = RoomLayers_CreateLayer(room_, 0, "b");
  // b at depth 0 goes ahead of both layers at 100, while c goes behind a because it was made later
  // at the same depth.
  CLayer* c = RoomLayers_CreateLayer(room_, 100, "c");
  EXPECT_EQ(Layers(room_), (std::vector<CLayer*>{b, a, c}));
  EXPECT_EQ(RoomLayers_State(room_)->count, 3);
  EXPECT_EQ(RoomLayers_FindLayerById(room_, c->id), c);
}

TEST_F(RoomLayersTest, RunTimeLayerIdsStartAboveTheHighestLoadedId) {
  // Acts as if a file with ids up to 40 had been read: the first layer made gets 41, and named and
  // automatic layers draw on the same counter.
  LayerHighestLoadedId = 40;
  CLayer* a = RoomLayers_CreateLayer(room_, 0, nullptr);
  CLayer* b = RoomLayers_CreateAutomaticLayer(room_, 0);
  EXPECT_EQ(a->id, 41);
  EXPECT_EQ(b->id, 42);
  EXPECT_TRUE(b->automatic);
  EXPECT_FALSE(a->automatic);
  EXPECT_EQ(b->name, nullptr);

  // Elements have their own counter, which starts at 0, so their ids do not follow those of the
  // layers.
  CLayerElementBase* first = RoomLayers_NewElement(eLayerElement_Sprite);
  CLayerElementBase* second = RoomLayers_NewElement(eLayerElement_Sprite);
  EXPECT_EQ(RoomLayers_AddElement(room_, a, first, false), 0);
  EXPECT_EQ(RoomLayers_AddElement(room_, a, second, false), 1);
}

// A counter at the end of the int range starts over and passes the ids the room still holds: a new
// layer or element under a live one's id hid it from every lookup by id. Another room's ids are
// found in that room only, so they are free here.
TEST_F(RoomLayersTest, IdsStartingOverPassLayersAndElementsStillHeld) {
  CRoomClass* other = NewRoom();
  CLayer* one = RoomLayers_CreateLayer(room_, 0, "one");
  CLayer* two = RoomLayers_CreateLayer(room_, 0, "two");
  CLayer* elsewhere = RoomLayers_CreateLayer(other, 0, nullptr);
  // Layers one and two hold ids 1 and 2 in room_, and id 3 is held only by the other room. The
  // elements below get 0 and 1 in room_ and 2 in the other room. The expected ids after the
  // restart rest on this.
  ASSERT_EQ(elsewhere->id, 3);
  const int32_t e0 = RoomLayers_AddElement(room_, one, RoomLayers_NewElement(eLayerElement_Sprite), false);
  const int32_t e1 = RoomLayers_AddElement(room_, one, RoomLayers_NewElement(eLayerElement_Sprite), false);
  const int32_t e2 = RoomLayers_AddElement(other, elsewhere, RoomLayers_NewElement(eLayerElement_Sprite), false);
  ASSERT_EQ(e2, 2);
  // Frees element id 0, so the element counter has a gap to fill when it starts over.
  RoomLayers_DestroyElement(room_, e0, false);

  // This counter holds the last id given, so the next layer gets INT32_MAX. Then the count starts
  // over at 1, passes 1 and 2, which room_ still holds, and gives 3 and 4.
  LayerIdCounter = INT32_MAX - 1;
  CLayer* last = RoomLayers_CreateLayer(room_, 0, nullptr);
  CLayer* wrapped = RoomLayers_CreateLayer(room_, 0, nullptr);
  CLayer* next = RoomLayers_CreateLayer(room_, 0, nullptr);
  EXPECT_EQ(last->id, INT32_MAX);
  EXPECT_EQ(wrapped->id, 3);
  EXPECT_EQ(next->id, 4);
  for (CLayer* l : {one, two, last, wrapped, next}) EXPECT_EQ(RoomLayers_FindLayerById(room_, l->id), l) << l->id;

  // Unlike the layer counter, this one holds the next id to give, so the first element gets
  // INT32_MAX itself. After that come 0, which was freed, then 2, since e1 still holds 1, then 3.
  LayerElementIdCounter = INT32_MAX;
  CLayerElementBase* atEnd = RoomLayers_NewElement(eLayerElement_Sprite);
  CLayerElementBase* a = RoomLayers_NewElement(eLayerElement_Sprite);
  CLayerElementBase* b = RoomLayers_NewElement(eLayerElement_Sprite);
  CLayerElementBase* c = RoomLayers_NewElement(eLayerElement_Sprite);
  EXPECT_EQ(RoomLayers_AddElement(room_, two, atEnd, false), INT32_MAX);
  EXPECT_EQ(RoomLayers_AddElement(room_, two, a, false), e0);
  EXPECT_EQ(RoomLayers_AddElement(room_, two, b, false), 2);
  EXPECT_EQ(RoomLayers_AddElement(room_, two, c, false), 3);
  for (CLayerElementBase* e : {atEnd, a, b, c}) EXPECT_EQ(RoomLayers_FindElement(room_, e->id, nullptr), e) << e->id;
  // The old element under id 1 must still be found on its first layer; a new element with the same
  // id could have hidden it.
  CLayer* owner = nullptr;
  EXPECT_NE(RoomLayers_FindElement(room_, e1, &owner), nullptr);
  EXPECT_EQ(owner, one);
}

// One move of a layer to the depth of another: whether each is automatic, the merge argument, the
// depths, and whether the moved layer should vanish into the other.
struct DepthMoveCase {
  const char* name;
  bool movedAutomatic;
  bool otherAutomatic;
  bool merge;
  int32_t newDepth;  // the other layer sits at 50, the moved one starts at 10 (or 90)
  int32_t startDepth;
  bool merged;
};

class LayerDepthMoveTest : public LayerTest, public ::testing::WithParamInterface<DepthMoveCase> {};

// In each case the moved layer ends at depth 50, where the other one is. Without a merge, two
// separate layers therefore share that depth.
TEST_P(LayerDepthMoveTest, MergesOnlyAutomaticLayersMovingDeeperWithMergeSet) {
  const DepthMoveCase& c = GetParam();
  CLayer* other = RoomLayers_CreateLayer(room_, 50, nullptr);
  other->automatic = c.otherAutomatic;
  CLayer* moved = RoomLayers_CreateLayer(room_, c.startDepth, nullptr);
  moved->automatic = c.movedAutomatic;
  CInstance* a = Spawn(100001, static_cast<float>(c.startDepth));
  RoomLayers_AddInstanceToLayer(room_, moved, a);
  // Kept apart from the layer, because after a merge the moved layer is gone and must not be read.
  const int32_t movedId = moved->id;

  RoomLayers_SetLayerDepth(room_, moved, c.newDepth, c.merge);
  if (c.merged) {
    EXPECT_EQ(RoomLayers_FindLayerById(room_, movedId), nullptr);
    EXPECT_EQ(Layers(room_), (std::vector<CLayer*>{other}));
    EXPECT_EQ(InstanceIds(other), (std::vector<int32_t>{100001}));
    EXPECT_EQ(a->layer, other->id);
    CLayer* owner = nullptr;
    // The instance's element was the first one made, so its id is 0. A merge carries the element
    // over with its id instead of making a new one.
    RoomLayers_FindElement(room_, 0, &owner);
    EXPECT_EQ(owner, other);
  } else {
    EXPECT_EQ(RoomLayers_FindLayerById(room_, movedId), moved);
    // Both layers are at 50 here, so the helper gives one entry for each layer and not one for
    // each distinct depth.
    EXPECT_EQ(Depths(room_).size(), 2u);
    EXPECT_EQ(moved->depth, c.newDepth);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LayerDepthMoveTest,
    ::testing::Values(DepthMoveCase{"BothAutomaticMerge", true, true, true, 50, 10, true},
                      DepthMoveCase{"MergeFlagClear", true, true, false, 50, 10, false},
                      DepthMoveCase{"OtherNotAutomatic", true, false, true, 50, 10, false},
                      DepthMoveCase{"MovedNotAutomatic", false, true, true, 50, 10, false},
                      DepthMoveCase{"MoveToLowerDepthNeverMerges", true, true, true, 50, 90, false}),
    [](const ::testing::TestParamInfo<DepthMoveCase>& i) { return std::string(i.param.name); });

TEST_F(RoomLayersTest, DepthChangesKeepAscendingOrder) {
  CLayer* a = RoomLayers_CreateLayer(room_, 10, nullptr);
  CLayer* b = RoomLayers_CreateLayer(room_, 20, nullptr);
  CLayer* c = RoomLayers_CreateLayer(room_, 30, nullptr);
  // Depths go from 10, 20, 30 to 20, 25, 30, then to 5, 20, 25, and last to 20, 25, 99. Merging is
  // allowed but plays no part, as none of these layers is automatic.
  RoomLayers_SetLayerDepth(room_, a, 25, true);
  EXPECT_EQ(Layers(room_), (std::vector<CLayer*>{b, a, c}));
  RoomLayers_SetLayerDepth(room_, c, 5, true);
  EXPECT_EQ(Layers(room_), (std::vector<CLayer*>{c, b, a}));
  RoomLayers_SetLayerDepth(room_, c, 99, true);
  EXPECT_EQ(Layers(room_), (std::vector<CLayer*>{b, a, c}));
  EXPECT_EQ(Depths(room_), (std::vector<int32_t>{20, 25, 99}));
}

// ---- names --------------------------------------------------------------------------------------

TEST_F(RoomLayersTest, LayerNamesMatchIgnoringLetterCase) {
  // This layer has no name and comes first in depth order, so the search has to get past a null
  // name before it reaches a match.
  RoomLayers_CreateAutomaticLayer(room_, -5);
  CLayer* controllers = RoomLayers_CreateLayer(room_, 0, "Controllers");
  // Matches the searched text letter for letter but lies deeper. The first layer in depth order
  // wins, so an exact match in letter case gets no preference.
  RoomLayers_CreateLayer(room_, 10, "controllers");
  EXPECT_EQ(RoomLayers_FindLayerByName(room_, "controllers"), controllers);
  EXPECT_EQ(RoomLayers_FindLayerByName(room_, "CONTROLLERS"), controllers);
  // The whole name has to match; a leading part of it is not enough.
  EXPECT_EQ(RoomLayers_FindLayerByName(room_, "Controller"), nullptr);
  EXPECT_EQ(RoomLayers_FindLayerByName(room_, nullptr), nullptr);
  EXPECT_EQ(RoomLayers_FindLayerByName(nullptr, "Controllers"), nullptr);

  // Instance creation by layer name goes through the same lookup in the current room.
  Object_Insert(new CObjectClass(0));
  Room_SetCurrent(0, room_);
  CInstance* made = Instance_CreateLayerName(0, 0, 0, "controllers");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(RoomLayers_LayerIdOfInstance(room_, made->id), controllers->id);
  {
    ErrorCapture errors;
    EXPECT_EQ(Instance_CreateLayerName(0, 0, 0, "Instances"), nullptr);
  }
  // The instance goes while its room is still current and before object 0, from which it was made,
  // is freed.
  room_->DeleteInstance(made);
  Room_SetCurrent(-1, nullptr);
  Object_FreeAll();
}

TEST_F(RoomLayersTest, ElementNamesMatchIgnoringLetterCase) {
  CLayer* l = RoomLayers_CreateLayer(room_, 0, "Assets");
  CLayerElementBase* unnamed = RoomLayers_NewElement(eLayerElement_Sprite);
  CLayerElementBase* named = RoomLayers_NewElement(eLayerElement_Sprite);
  named->name = "spr_Lamp";
  // The unnamed element is added as well so that the search by name has to cope with a null name,
  // while the search by id still finds it.
  RoomLayers_AddElement(room_, l, unnamed, false);
  RoomLayers_AddElement(room_, l, named, false);
  EXPECT_EQ(RoomLayers_FindElementByName(l, "SPR_lamp"), named);
  EXPECT_EQ(RoomLayers_FindElementByName(l, "lamp"), nullptr);
  EXPECT_EQ(RoomLayers_FindElementInLayer(l, unnamed->id), unnamed);
  EXPECT_EQ(RoomLayers_FindElementInLayer(l, 99), nullptr);
}

// ---- instances on layers -----------------------------------------------------------------------

TEST_F(RoomLayersTest, InstanceWithoutLayerGetsAnAutomaticLayerAtItsTruncatedDepth) {
  // The depth is cut to a whole number, 5.7 to 5, and written back to the instance. The 5.2 of the
  // second instance also becomes 5, which is why the two share one layer.
  CInstance* i = Spawn(100001, 5.7f);
  RoomLayers_PlaceInstance(room_, i);
  CLayer* l = RoomLayers_FindLayerAtDepth(room_, 5, true);
  ASSERT_NE(l, nullptr);
  EXPECT_TRUE(l->automatic);
  EXPECT_EQ(i->depth, 5.0f);
  EXPECT_EQ(i->layer, l->id);
  EXPECT_TRUE(i->HasFlag(INSTANCE_ON_LAYER));
  EXPECT_EQ(RoomLayers_LayerIdOfInstance(room_, 100001), l->id);

  // A second instance at that depth joins the same automatic layer, at the front.
  CInstance* j = Spawn(100002, 5.2f);
  RoomLayers_PlaceInstance(room_, j);
  EXPECT_EQ(Layers(room_).size(), 1u);
  EXPECT_EQ(InstanceIds(l), (std::vector<int32_t>{100002, 100001}));
}

TEST_F(RoomLayersTest, PlacingUsesTheInstanceLayerIdWhenThatLayerExists) {
  CLayer* named = RoomLayers_CreateLayer(room_, 300, "Instances");
  CInstance* i = Spawn(100001, 7);
  // A valid layer id wins over the instance's own depth: the 7 is replaced by the layer's 300.
  i->layer = named->id;
  RoomLayers_PlaceInstance(room_, i);
  EXPECT_EQ(InstanceIds(named), (std::vector<int32_t>{100001}));
  EXPECT_EQ(i->depth, 300.0f);

  CInstance* lost = Spawn(100002, 7);
  // No layer has this id. The instance is not lost: it falls back to an automatic layer at its own
  // depth, 7.
  lost->layer = 12345;
  RoomLayers_PlaceInstance(room_, lost);
  EXPECT_EQ(RoomLayers_LayerIdOfInstance(room_, 100002), RoomLayers_FindLayerAtDepth(room_, 7, true)->id);
}

TEST_F(RoomLayersTest, FirstGenerationGamesPlaceNothing) {
  g_GameFile.secondGeneration = false;
  CInstance* i = Spawn(100001, 3);
  RoomLayers_PlaceInstance(room_, i);
  EXPECT_FALSE(i->HasFlag(INSTANCE_ON_LAYER));
  EXPECT_EQ(RoomLayers_FindLayerAtDepth(room_, 3, false), nullptr);
}

TEST_F(RoomLayersTest, SmallDepthChangeMovesTheInstancesOwnAutomaticLayer) {
  CInstance* i = Spawn(100001, 5);
  RoomLayers_PlaceInstance(room_, i);
  CLayer* l = RoomLayers_FindLayerById(room_, i->layer);
  // The change is 10 and the instance is alone on its automatic layer, so the layer itself moves
  // to 15 and the instance keeps its layer id.
  i->depth = 15;
  RoomLayers_ApplyDepthChange(room_, i);
  EXPECT_EQ(RoomLayers_FindLayerById(room_, i->layer), l);
  EXPECT_EQ(l->depth, 15);
}

TEST_F(RoomLayersTest, DepthChangeOfTwentyOrMoreMovesTheInstanceAndDropsTheEmptyLayer) {
  CInstance* i = Spawn(100001, 5);
  RoomLayers_PlaceInstance(room_, i);
  // Only the id is kept, since the layer is deleted once the instance has left it.
  const int32_t oldLayer = i->layer;
  // From 5 to 25.5 is too far for the layer to be carried along. The instance goes to a new
  // automatic layer at 25, its depth is cut to match, and the emptied old layer is dropped.
  i->depth = 25.5f;
  RoomLayers_ApplyDepthChange(room_, i);
  EXPECT_EQ(RoomLayers_FindLayerById(room_, oldLayer), nullptr);
  EXPECT_EQ(Depths(room_), (std::vector<int32_t>{25}));
  EXPECT_EQ(i->depth, 25.0f);
  EXPECT_NE(i->layer, oldLayer);
}

TEST_F(RoomLayersTest, DepthChangeOnASharedAutomaticLayerMovesOnlyTheInstance) {
  CInstance* a = Spawn(100001, 5);
  RoomLayers_PlaceInstance(room_, a);
  CLayer* shared = RoomLayers_FindLayerById(room_, a->layer);
  // A second element makes the layer shared. A change of 5 would move the layer if the instance
  // were alone on it, but here that would drag the sprite along, so the instance gets a new layer
  // at 10.
  RoomLayers_AddElement(room_, shared, RoomLayers_NewElement(eLayerElement_Sprite), false);
  a->depth = 10;
  RoomLayers_ApplyDepthChange(room_, a);
  EXPECT_EQ(shared->depth, 5);
  EXPECT_EQ(shared->elements.count, 1);
  EXPECT_EQ(Depths(room_), (std::vector<int32_t>{5, 10}));
  EXPECT_EQ(a->layer, RoomLayers_FindLayerAtDepth(room_, 10, true)->id);
}

TEST_F(RoomLayersTest, ActiveInstanceElementsLeadAndDeactivatedOnesTrail) {
  CLayer* l = RoomLayers_CreateLayer(room_, 0, "Instances");
  // This one is spawned deactivated. Although it is added first, the active instance goes ahead of
  // it, and the sprite added last lands between the two.
  CInstance* off = Spawn(100001, 0, true);
  CInstance* on = Spawn(100002, 0);
  RoomLayers_AddInstanceToLayer(room_, l, off);
  RoomLayers_AddInstanceToLayer(room_, l, on);
  CLayerElementBase* sprite = RoomLayers_NewElement(eLayerElement_Sprite);
  RoomLayers_AddElement(room_, l, sprite, false);
  EXPECT_EQ(Kinds(l), (std::vector<int32_t>{eLayerElement_Instance, eLayerElement_Sprite, eLayerElement_Instance}));
  EXPECT_EQ(InstanceIds(l), (std::vector<int32_t>{100002, 100001}));

  // Deactivating moves the element to the end; reactivating to the front.
  on->instanceFlags |= INSTANCE_DEACTIVATED;
  RoomLayers_RepositionInstanceElement(room_, on);
  // Element ids follow the order of adding: 0 belongs to off and 1 to on, so this says that the
  // element of on is now last.
  EXPECT_EQ(l->elements.last, RoomLayers_FindElement(room_, 1, nullptr));
  off->instanceFlags &= ~INSTANCE_DEACTIVATED;
  RoomLayers_RepositionInstanceElement(room_, off);
  EXPECT_EQ(InstanceIds(l), (std::vector<int32_t>{100001, 100002}));
  EXPECT_EQ(l->elements.first->kind, eLayerElement_Instance);
}

TEST_F(RoomLayersTest, AddingAnInstanceTwiceIsReported) {
  CLayer* l = RoomLayers_CreateLayer(room_, 0, nullptr);
  CInstance* i = Spawn(100001);
  RoomLayers_AddInstanceToLayer(room_, l, i);
  // Cleared by hand, so only the layer's own elements still show that the instance is there. The
  // second add must notice that and make no second element.
  i->instanceFlags &= ~INSTANCE_ON_LAYER;
  RoomLayers_AddInstanceToLayer(room_, l, i);
  EXPECT_EQ(consoles_.Debug(), "Attempting to add instance 100001 multiple times to a layer\n");
  EXPECT_EQ(l->elements.count, 1);
}

TEST_F(RoomLayersTest, RemovingFromTheWrongLayerIsReportedAndChangesNothing) {
  CLayer* a = RoomLayers_CreateLayer(room_, 0, nullptr);
  CLayer* b = RoomLayers_CreateLayer(room_, 1, nullptr);
  CInstance* i = Spawn(100001);
  RoomLayers_AddInstanceToLayer(room_, a, i);
  // The instance is on a, but the call names b. The mismatch is reported, and the flag and the
  // element on a stay as they were.
  RoomLayers_RemoveInstanceFromLayer(room_, b, i);
  EXPECT_EQ(consoles_.Debug(), "Layer system integrity compromised, instance 100001 not on layer " +
                                   std::to_string(b->id) + "\n");
  EXPECT_TRUE(i->HasFlag(INSTANCE_ON_LAYER));
  EXPECT_EQ(a->elements.count, 1);

  // No layer is named here: the call finds the instance's layer itself, resets the instance's
  // layer id to -1 and takes its element off.
  RoomLayers_RemoveInstance(room_, i);
  EXPECT_FALSE(i->HasFlag(INSTANCE_ON_LAYER));
  EXPECT_EQ(i->layer, -1);
  EXPECT_EQ(a->elements.count, 0);
  // A named layer stays when emptied.
  EXPECT_EQ(RoomLayers_FindLayerById(room_, a->id), a);
}

TEST_F(RoomLayersTest, RemovingTheCachedElementClearsTheCache) {
  CLayer* l = RoomLayers_CreateLayer(room_, 0, nullptr);
  CLayerElementBase* e = RoomLayers_NewElement(eLayerElement_Sprite);
  const int32_t id = RoomLayers_AddElement(room_, l, e, false);
  CLayer* owner = nullptr;
  ASSERT_EQ(RoomLayers_FindElement(room_, id, &owner), e);
  EXPECT_EQ(owner, l);
  // A successful lookup leaves its element in the cache. Destroying the element has to empty that
  // slot, because elements go back to a pool and a kept pointer could later answer for the wrong
  // one.
  EXPECT_EQ(RoomLayers_State(room_)->elementCache, e);
  RoomLayers_DestroyElement(room_, id, false);
  EXPECT_EQ(RoomLayers_State(room_)->elementCache, nullptr);
  EXPECT_EQ(RoomLayers_FindElement(room_, id, &owner), nullptr);
  // A failed lookup also sets the owner to null, so a caller does not go on with the layer from an
  // earlier call.
  EXPECT_EQ(owner, nullptr);
}

TEST_F(RoomLayersTest, DestroyingAnElementWithTheFlagDropsItsEmptiedAutomaticLayer) {
  CLayerElementBase* e = RoomLayers_NewElement(eLayerElement_ParticleSystem);
  // With both flags set, the missing layer at 40 is made and the element is built at once. With
  // both clear, as for f below, the add is refused with -1 and the element stays unlinked.
  const int32_t id = RoomLayers_AddElementAtDepth(room_, 40, e, true, true);
  ASSERT_EQ(Depths(room_), (std::vector<int32_t>{40}));
  EXPECT_TRUE(e->built);
  CLayerElementBase* f = RoomLayers_NewElement(eLayerElement_ParticleSystem);
  EXPECT_EQ(RoomLayers_AddElementAtDepth(room_, 41, f, false, false), -1);
  RoomLayers_DestroyElement(room_, id, true);
  EXPECT_TRUE(Depths(room_).empty());
  // f was never linked: return it through a layer so the pool gets it back.
  CLayer* l = RoomLayers_CreateLayer(room_, 0, nullptr);
  RoomLayers_AddElement(room_, l, f, false);
}

TEST_F(RoomLayersTest, DestroyingALayerAlreadyBeingDestroyedDoesNothing) {
  CLayer* l = RoomLayers_CreateLayer(room_, 0, nullptr);
  RoomLayers_AddElement(room_, l, RoomLayers_NewElement(eLayerElement_Sprite), false);
  // Set by hand to imitate a call that arrives while the layer is already being taken down. Such a
  // call must leave the layer and its elements alone; once the flag is cleared, the same call
  // destroys the layer.
  l->beingDestroyed = true;
  RoomLayers_DestroyLayer(room_, l->id, false);
  EXPECT_EQ(RoomLayers_FindLayerById(room_, l->id), l);
  EXPECT_EQ(l->elements.count, 1);
  l->beingDestroyed = false;
  RoomLayers_DestroyLayer(room_, l->id, false);
  EXPECT_EQ(RoomLayers_FindLayerById(room_, l->id), nullptr);
  EXPECT_TRUE(Depths(room_).empty());
}

TEST_F(RoomLayersTest, DestroyingALayerWithInstancesReleasesThem) {
  CLayer* l = RoomLayers_CreateLayer(room_, 0, nullptr);
  CInstance* i = Spawn(100001);
  RoomLayers_AddInstanceToLayer(room_, l, i);
  RoomLayers_DestroyLayer(room_, l->id, false);
  // The instance outlives its layer, so its flag and its layer id must not go on pointing at a
  // layer that no longer exists.
  EXPECT_FALSE(i->HasFlag(INSTANCE_ON_LAYER));
  EXPECT_EQ(i->layer, -1);
  EXPECT_EQ(RoomLayers_LayerIdOfInstance(room_, 100001), -1);
}

TEST_F(RoomLayersTest, MovingAnElementToAnotherLayerRepointsItsInstance) {
  CLayer* a = RoomLayers_CreateLayer(room_, 0, nullptr);
  CLayer* b = RoomLayers_CreateLayer(room_, 10, nullptr);
  CInstance* i = Spawn(100001);
  RoomLayers_AddInstanceToLayer(room_, a, i);
  CLayerElementBase* e = a->elements.first;
  // The element itself is relinked, not copied: b holds the same pointer afterwards, and the
  // instance's layer id changes with it.
  RoomLayers_MoveElement(room_, e, b);
  EXPECT_EQ(a->elements.count, 0);
  EXPECT_EQ(b->elements.first, e);
  EXPECT_EQ(e->layer, b);
  EXPECT_EQ(i->layer, b->id);
  EXPECT_EQ(RoomLayers_LayerIdOfInstance(room_, 100001), b->id);
}

TEST_F(RoomLayersTest, MoveDeactivatedToEndWalksFromTheLast) {
  CLayer* l = RoomLayers_CreateLayer(room_, 0, nullptr);
  CInstance* a = Spawn(100001);
  CInstance* b = Spawn(100002);
  CInstance* c = Spawn(100003);
  // Added in the order c, b, a, because each active instance goes to the front; the layer then
  // reads a, b, c.
  for (CInstance* i : {c, b, a}) RoomLayers_AddInstanceToLayer(room_, l, i);
  ASSERT_EQ(InstanceIds(l), (std::vector<int32_t>{100001, 100002, 100003}));
  // The flags are set without repositioning, so the elements are still in their old places when
  // the call below runs.
  a->instanceFlags |= INSTANCE_DEACTIVATED;
  c->instanceFlags |= INSTANCE_DEACTIVATED;
  RoomLayers_MoveDeactivatedToEnd(l);
  // Going from the last, c is sent to the end first and a after it, which gives b, c, a. A walk
  // from the first would have given b, a, c.
  EXPECT_EQ(InstanceIds(l), (std::vector<int32_t>{100002, 100003, 100001}));
}

// ---- build, teardown, copy ---------------------------------------------------------------------

TEST_F(RoomLayersTest, BuildAttachesListedInstancesAndPlacesTheRest) {
  CRoomClass* definition = NewRoom();
  CLayer* l = RoomLayers_CreateLayer(definition, 100, "Instances");
  // Each element goes in at the front, so the definition holds this list reversed, and the copy
  // reverses it again. The build then sends the deactivated 100002 to the end, which gives 100003,
  // 100001, 100009, 100002.
  for (int32_t id : {100003, 100002, 100001, 100009}) {
    auto* e = static_cast<CLayerInstanceElement*>(RoomLayers_NewElement(eLayerElement_Instance));
    e->instanceId = id;
    RoomLayers_AddElement(definition, l, e, false);
  }
  CInstance* a = Spawn(100001);
  CInstance* b = Spawn(100002, 0, true);
  CInstance* c = Spawn(100003);
  // No element lists this instance, so the build places it by depth. The cut goes toward zero:
  // -3.5 becomes -3, not -4.
  CInstance* loose = Spawn(100004, -3.5f);

  RoomLayers_CopyRoom(room_, definition);
  RoomLayers_BuildRoom(room_);
  CLayer* copy = RoomLayers_FindLayerByName(room_, "instances");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(a->layer, copy->id);
  EXPECT_EQ(c->layer, copy->id);
  EXPECT_TRUE(b->HasFlag(INSTANCE_ON_LAYER));
  // The element of 100009 names no instance: it stays unbuilt and in place.
  EXPECT_EQ(InstanceIds(copy), (std::vector<int32_t>{100003, 100001, 100009, 100002}));
  EXPECT_EQ(Depths(room_), (std::vector<int32_t>{-3, 100}));
  EXPECT_EQ(loose->depth, -3.0f);
  EXPECT_TRUE(RoomLayers_FindLayerAtDepth(room_, -3, true)->automatic);

  // Teardown unties but does not delete: the layers and their elements remain, marked unbuilt and
  // without an instance, which is why the copy can still be walked below.
  RoomLayers_TearDownRoom(room_);
  for (CInstance* i : {a, b, c, loose}) {
    EXPECT_FALSE(i->HasFlag(INSTANCE_ON_LAYER));
    EXPECT_EQ(i->layer, -1);
  }
  for (CLayerElementBase* e = copy->elements.first; e != nullptr; e = e->next) {
    EXPECT_FALSE(e->built);
    EXPECT_EQ(static_cast<CLayerInstanceElement*>(e)->instance, nullptr);
  }
}

// An id the id lookup never finds (a negative one, from a room record or a save) is still an
// instance of the room: the build places it by its depth like any other.
TEST_F(RoomLayersTest, BuildPlacesAnInstanceWhoseIdIsNegative) {
  CInstance* negative = Spawn(-1389321289, 7.0f);
  CInstance* plain = Spawn(100001, 7.0f);
  RoomLayers_BuildRoom(room_);
  CLayer* seven = RoomLayers_FindLayerAtDepth(room_, 7, true);
  ASSERT_NE(seven, nullptr);
  for (CInstance* i : {negative, plain}) {
    EXPECT_TRUE(i->HasFlag(INSTANCE_ON_LAYER)) << i->id;
    EXPECT_EQ(i->layer, seven->id) << i->id;
  }
  EXPECT_EQ(seven->elements.count, 2);
  RoomLayers_TearDownRoom(room_);
}

TEST_F(RoomLayersTest, BuildTakesAnInstanceOffTheElementThatHeldItBefore) {
  CLayer* first = RoomLayers_CreateLayer(room_, 0, nullptr);
  CLayer* second = RoomLayers_CreateLayer(room_, 10, nullptr);
  CInstance* i = Spawn(100001);
  RoomLayers_AddInstanceToLayer(room_, first, i);
  // A second element for the same instance, listed on another layer as a definition would list it.
  // The build has to give the instance to this one and remove the earlier element, or the instance
  // would be on two layers at once.
  auto* listed = static_cast<CLayerInstanceElement*>(RoomLayers_NewElement(eLayerElement_Instance));
  listed->instanceId = 100001;
  RoomLayers_AddElement(room_, second, listed, false);
  RoomLayers_BuildRoom(room_);
  EXPECT_EQ(first->elements.count, 0);
  EXPECT_EQ(listed->instance, i);
  EXPECT_EQ(i->layer, second->id);
  EXPECT_EQ(RoomLayers_LayerIdOfInstance(room_, 100001), second->id);
}

TEST_F(RoomLayersTest, CopyReversesEachLayersElementsAndOwnsItsTilemapCells) {
  CRoomClass* definition = NewRoom();
  CLayer* l = RoomLayers_CreateLayer(definition, 0, "Tiles");
  l->hspeed = 2;
  // Set so that the check below means something: the copy does not take this flag over, although
  // it does take the speed.
  l->automatic = true;
  auto* map = static_cast<CLayerTilemapElement*>(RoomLayers_NewElement(eLayerElement_Tilemap));
  uint32_t cells[4] = {1, 2, 3, 4};
  // These cells are on the stack of the test. The map only borrows them, and the copy has to make
  // its own.
  map->cells = cells;
  map->width = 2;
  map->height = 2;
  map->tileset = 3;
  RoomLayers_AddElement(definition, l, map, false);
  auto* bg = static_cast<CLayerBackgroundElement*>(RoomLayers_NewElement(eLayerElement_Background));
  RoomLayers_AddElement(definition, l, bg, false);  // no properties: not copied
  CLayerElementBase* sprite = RoomLayers_NewElement(eLayerElement_Sprite);
  RoomLayers_AddElement(definition, l, sprite, false);

  RoomLayers_CopyRoom(room_, definition);
  CLayer* copy = RoomLayers_FindLayerById(room_, l->id);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, l);
  EXPECT_FALSE(copy->automatic);
  EXPECT_EQ(copy->hspeed, 2.0f);
  EXPECT_STREQ(copy->name, "Tiles");
  // The copy has its own name text here, unlike layers read from a file, whose names are shared
  // with the definition.
  EXPECT_NE(copy->name, l->name);
  // The definition holds its elements with the last added first, so the copy ends up in the order
  // of adding. The background falls out because it has no properties.
  ASSERT_EQ(Kinds(copy), (std::vector<int32_t>{eLayerElement_Tilemap, eLayerElement_Sprite}));
  auto* copied = static_cast<CLayerTilemapElement*>(copy->elements.first);
  EXPECT_EQ(copied->id, map->id);
  EXPECT_EQ(copied->tileset, 3);
  EXPECT_NE(copied->cells, cells);
  EXPECT_TRUE(copied->cellsOwned);
  // A write to the running room's grid must not reach the definition, from which later copies
  // would start.
  copied->cells[0] = 9;
  EXPECT_EQ(cells[0], 1u);
  EXPECT_EQ(RoomLayers_FindElement(room_, map->id, nullptr), copied);
  // The definition's cells were borrowed: forget them before the definition is cleared.
  map->cells = nullptr;
}

// A map with a side of 0 has an empty grid, not a missing one: its copy must not read as
// corrupted, while a map without cells stays without them.
TEST_F(RoomLayersTest, CopyKeepsTheGridOfAMapWithASideOfZero) {
  struct Case {
    const char* label;
    int32_t width, height;
    bool withCells;
  };
  // The last case also has a side of 0 but no cells at all, so the size alone cannot tell an empty
  // grid from a missing one; the copy has to keep the two apart.
  const Case cases[] = {
      {"0 wide", 0, 5, true},
      {"0 high", 3, 0, true},
      {"0 by 0", 0, 0, true},
      {"2 by 2", 2, 2, true},
      {"no cells", 0, 4, false},
  };
  for (const Case& c : cases) {
    CRoomClass* definition = NewRoom();
    CLayer* l = RoomLayers_CreateLayer(definition, 0, "Tiles");
    auto* map = static_cast<CLayerTilemapElement*>(RoomLayers_NewElement(eLayerElement_Tilemap));
    uint32_t cells[4] = {7, 8, 9, 10};
    map->cells = c.withCells ? cells : nullptr;
    map->width = c.width;
    map->height = c.height;
    RoomLayers_AddElement(definition, l, map, false);

    RoomLayers_CopyRoom(room_, definition);
    auto* copied = static_cast<CLayerTilemapElement*>(RoomLayers_FindElement(room_, map->id, nullptr));
    ASSERT_NE(copied, nullptr) << c.label;
    EXPECT_EQ(Tilemap_IsCorrupted(copied), !c.withCells) << c.label;
    EXPECT_EQ(copied->cellsOwned, c.withCells) << c.label;
    EXPECT_EQ(copied->width, c.width) << c.label;
    EXPECT_EQ(copied->height, c.height) << c.label;
    uint32_t word = 0;
    // In the 2 by 2 map, cell (1, 1) is at index 1 + 1 * 2 = 3 and holds 10. In the other cases it
    // lies outside the grid, so the read fails and the word stays 0.
    EXPECT_EQ(Tilemap_GetCell(copied, 1, 1, &word), c.width == 2) << c.label;
    EXPECT_EQ(word, c.width == 2 ? 10u : 0u) << c.label;
    map->cells = nullptr;  // borrowed
  }
}
TEST_F(RoomLayersTest, LayerScriptsMakeTheScriptInstanceAndTeardownFreesIt) {
  CRoomClass* definition = NewRoom();
  CLayer* l = RoomLayers_CreateLayer(definition, 0, nullptr);
  // One layer with a script is enough for the copy to make the global script instance, under id 0.
  // Teardown has to free it and clear the pointer.
  l->beginScript = 4;
  RoomLayers_CopyRoom(room_, definition);
  ASSERT_NE(LayerScriptInstance, nullptr);
  EXPECT_EQ(LayerScriptInstance->id, 0);
  EXPECT_EQ(RoomLayers_FindLayerById(room_, l->id)->beginScript, 4);
  RoomLayers_TearDownRoom(room_);
  EXPECT_EQ(LayerScriptInstance, nullptr);
}

TEST_F(RoomLayersTest, RoomResetClearsItsLayersThroughTheSeam) {
  RoomLayers_CreateLayer(room_, 0, "a");
  CInstance* i = Spawn(100001);
  RoomLayers_PlaceInstance(room_, i);
  // The reset drops the layer state of the room, while the instance lives on and so must lose its
  // flag on the way.
  room_->Reset();
  EXPECT_EQ(room_->layers, nullptr);
  EXPECT_FALSE(i->HasFlag(INSTANCE_ON_LAYER));
}

TEST_F(RoomLayersTest, TargetRoomFallsBackToTheCurrentRoom) {
  Room_SetCurrent(0, room_);
  LayerTargetRoomIndex = -1;
  EXPECT_EQ(RoomLayers_GetTargetRoom(), room_);
  // No room is under this index, so the target falls back to the current room, just as it does for
  // -1.
  LayerTargetRoomIndex = 77;
  EXPECT_EQ(RoomLayers_GetTargetRoom(), room_);
  // Both globals are put back so that later tests do not start with a current room that is gone.
  LayerTargetRoomIndex = -1;
  Room_SetCurrent(-1, nullptr);
}

// ---- reading the room data ---------------------------------------------------------------------

namespace room_layers_test {

// The ids go into the record in the order given; the reader is what reverses them.
datafile::LayerDef InstancesLayer(int32_t id, int32_t depth, std::vector<int32_t> ids) {
  datafile::LayerDef l;
  l.name = "Instances";
  l.id = id;
  l.kind = datafile::LayerDef::Instances;
  l.depth = depth;
  l.instances = std::move(ids);
  return l;
}

// Two tiles at x 0 and 16 and two named sprites: a pair of each kind shows both the order within a
// kind and that the tiles come before the sprites.
datafile::LayerDef AssetsLayer(int32_t id) {
  datafile::LayerDef l;
  l.name = "Assets";
  l.id = id;
  l.kind = datafile::LayerDef::Assets;
  l.depth = 50;
  for (int k = 0; k < 2; ++k) {
    datafile::TileDef t;
    t.x = 16 * k;
    t.background = 7;
    t.width = 16;
    t.height = 8;
    // The top byte is the alpha and the lower 24 bits the blend colour, read back as 128/255 and
    // 0xFF0000.
    t.colour = 0x80FF0000u;
    l.tiles.push_back(t);
  }
  for (const char* name : {"lamp", "door"}) {
    datafile::SpriteAssetDef s;
    s.name = name;
    s.sprite = 2;
    s.x = 5;
    s.speedType = 1;
    s.imageSpeed = 0.5f;
    l.sprites.push_back(s);
  }
  return l;
}

datafile::LayerDef TilesLayer(int32_t id) {
  datafile::LayerDef l;
  l.name = "Ground";
  l.id = id;
  l.kind = datafile::LayerDef::Tiles;
  l.depth = 200;
  l.tileset = 1;
  l.width = 3;
  l.height = 2;
  // Three cells to a row, two rows. The last word also has bit 29 set, to show that cells arrive
  // as whole 32-bit words.
  l.cells = {1, 2, 3, 4, 5, 0x20000006u};
  return l;
}

datafile::LayerDef BackgroundLayer(int32_t id) {
  datafile::LayerDef l;
  l.name = "Backdrop";
  l.id = id;
  l.kind = datafile::LayerDef::Background;
  l.depth = 1000;
  // Hidden, and tiled in one direction only, so that the values read back differ between flags
  // that could be mixed up.
  l.visible = false;
  l.background.sprite = 4;
  l.background.htiled = true;
  l.background.colour = 0xFF00FF00u;
  l.background.imageSpeed = 2;
  l.background.speedType = 1;
  return l;
}

// Writes a one-room file into memory, lets a test change bytes in it by place name, and reads the
// layer list through the real loader. Layer names and tilemap cells are used where they lie in the
// file, so file_ has to stay unchanged for as long as a test looks at them.
class RoomLayersReadTest : public LayerTest {
 protected:
  void Write(std::vector<datafile::LayerDef> layers) {
    datafile::DataFileWriter w;
    w.AddStringChunk();
    datafile::RoomDef room;
    room.name = "rm_test";
    room.layers = std::move(layers);
    datafile::AddRoomChunk(w, {room});
    file_ = w.Finish();
    ASSERT_TRUE(file_.ok()) << file_.error;
  }
  uint32_t Place(const std::string& name) { return file_.layout.Name(name).value(); }
  // Writes four bytes over the finished file. The copy by memcpy works at an offset that is not
  // aligned as well.
  void Poke(uint32_t at, uint32_t value) { std::memcpy(file_.bytes.data() + at, &value, 4); }
  // The room record keeps the file offset of its layer list at 0x58. The list itself is a count
  // followed by one offset for each layer.
  uint32_t ListOffset() {
    uint32_t v;
    std::memcpy(&v, file_.bytes.data() + Place("ROOM/0") + 0x58, 4);
    return v;
  }
  // Starts at the layer list and not at the room chunk, so just the layer loader is under test. On
  // false, the reason is in RoomLayers_LoadError.
  bool Read(CRoomClass* room) {
    DataView view(file_.bytes.data(), file_.bytes.data() + file_.bytes.size());
    return RoomLayers_LoadFromChunk(room, view, ListOffset());
  }
  datafile::DataFile file_;
};

TEST_F(RoomLayersReadTest, DefinitionHoldsRecordListsReversedAndTheRunningCopyInFileOrder) {
  Write({InstancesLayer(7, 100, {10, 11, 12}), AssetsLayer(9)});
  CRoomClass* definition = NewRoom();
  ASSERT_TRUE(Read(definition)) << RoomLayers_LoadError();
  // The higher of the two ids, 7 and 9. The layer made at the end of this test counts on from here
  // and gets 10.
  EXPECT_EQ(LayerHighestLoadedId, 9);
  CLayer* instances = RoomLayers_FindLayerById(definition, 7);
  ASSERT_NE(instances, nullptr);
  // The loader puts each id in at the front, so the definition reads backwards; the copy below
  // turns the list round again.
  EXPECT_EQ(InstanceIds(instances), (std::vector<int32_t>{12, 11, 10}));
  // Layers are sorted by depth as they are read: the assets layer at 50 comes first although the
  // file lists it second.
  EXPECT_EQ(Depths(definition), (std::vector<int32_t>{50, 100}));

  RoomLayers_CopyRoom(room_, definition);
  EXPECT_EQ(InstanceIds(RoomLayers_FindLayerById(room_, 7)), (std::vector<int32_t>{10, 11, 12}));
  CLayer* assets = RoomLayers_FindLayerById(room_, 9);
  ASSERT_EQ(Kinds(assets), (std::vector<int32_t>{eLayerElement_Tile, eLayerElement_Tile, eLayerElement_Sprite,
                                                 eLayerElement_Sprite}));
  auto* tile = static_cast<CLayerTileElement*>(assets->elements.first);
  EXPECT_EQ(tile->x, 0.0f);
  EXPECT_EQ(tile->sprite, 7);
  EXPECT_EQ(tile->width, 16);
  EXPECT_EQ(tile->blend, 0xFF0000u);
  EXPECT_FLOAT_EQ(tile->alpha, 128.0f / 255.0f);
  EXPECT_EQ(tile->name, nullptr);
  EXPECT_EQ(static_cast<CLayerTileElement*>(tile->next)->x, 16.0f);
  auto* sprite = static_cast<CLayerSpriteElement*>(tile->next->next);
  EXPECT_STREQ(sprite->name, "lamp");
  EXPECT_STREQ(sprite->next->name, "door");
  EXPECT_EQ(sprite->x, 5.0f);
  EXPECT_EQ(sprite->speedType, 1);
  EXPECT_EQ(sprite->imageSpeed, 0.5f);
  // The record sets no colour for the sprites, so they come out white.
  EXPECT_EQ(sprite->blend, 0xFFFFFFu);
  // Names of file layers are used in place.
  EXPECT_FALSE(assets->nameOwned);
  EXPECT_EQ(assets->name, RoomLayers_FindLayerById(definition, 9)->name);

  // A layer made at run time takes an id above the file's.
  EXPECT_EQ(RoomLayers_CreateLayer(room_, 0, nullptr)->id, 10);
}

TEST_F(RoomLayersReadTest, TilemapCellsAreUsedInPlaceAndBackgroundsFilled) {
  Write({TilesLayer(3), BackgroundLayer(4)});
  CRoomClass* definition = NewRoom();
  ASSERT_TRUE(Read(definition)) << RoomLayers_LoadError();
  CLayer* ground = RoomLayers_FindLayerByName(definition, "ground");
  ASSERT_NE(ground, nullptr);
  auto* map = static_cast<CLayerTilemapElement*>(ground->elements.first);
  ASSERT_EQ(map->kind, eLayerElement_Tilemap);
  EXPECT_EQ(map->width, 3);
  EXPECT_EQ(map->height, 2);
  EXPECT_EQ(map->tileset, 1);
  EXPECT_EQ(map->mask, 0x7FFFFFFFu);
  EXPECT_FALSE(map->cellsOwned);
  // The pointer leads straight into the file's bytes, so no cells are copied on loading and the
  // map must not free them.
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(map->cells), file_.bytes.data() + Place("ROOM/0/layer/0/cells"));
  EXPECT_EQ(map->cells[5], 0x20000006u);
  // The map has no name of its own in the record; it shares the pointer of its layer's name.
  EXPECT_EQ(map->name, ground->name);

  CLayer* backdrop = RoomLayers_FindLayerById(definition, 4);
  EXPECT_FALSE(backdrop->visible);
  auto* bg = static_cast<CLayerBackgroundElement*>(backdrop->elements.first);
  ASSERT_NE(bg->properties, nullptr);
  EXPECT_EQ(bg->properties->sprite, 4);
  EXPECT_TRUE(bg->properties->htiled);
  EXPECT_FALSE(bg->properties->vtiled);
  // 0xFF00FF00 splits into a blend of 0x00FF00 and, from the top byte 0xFF, an alpha of 1.
  EXPECT_EQ(bg->properties->blend, 0x00FF00u);
  EXPECT_EQ(bg->properties->alpha, 1.0f);
  EXPECT_EQ(bg->properties->imageSpeed, 2.0f);
  EXPECT_EQ(bg->properties->speedType, 1);
  EXPECT_EQ(bg->properties->xscale, 1.0f);
  EXPECT_STREQ(bg->name, "Backdrop");
}

TEST_F(RoomLayersReadTest, ReadsThroughTheRoomChunkReader) {
  Write({TilesLayer(3)});
  // Puts the two global fields back in its destructor, so it works even when an ASSERT leaves the
  // test early.
  struct Restore {
    uint32_t formatVersion = g_GameFile.formatVersion;
    bool hasCode = g_GameFile.hasCode;
    ~Restore() {
      g_GameFile.formatVersion = formatVersion;
      g_GameFile.hasCode = hasCode;
    }
  } restore;
  g_GameFile.formatVersion = 17;
  g_GameFile.hasCode = false;
  const datafile::ChunkInfo* chunk = file_.layout.Find("ROOM");
  // Goes in through the whole room chunk, to show that the room reader passes its layer list on to
  // the layer loader.
  ASSERT_TRUE(Room_LoadChunk(file_.bytes.data() + chunk->payloadOffset, chunk->size, file_.bytes.data(),
                             file_.bytes.data() + file_.bytes.size()))
      << Room_LoadError();
  CRoomClass* definition = Room_Get(0);
  ASSERT_NE(definition, nullptr);
  EXPECT_NE(RoomLayers_FindLayerById(definition, 3), nullptr);
  // The room went into the global room table, so it is freed here, while the file bytes its layers
  // point to still exist.
  Room_FreeAll();
}

// One damaged field and the exact message expected for it. A place that starts with * is worked
// out from the layer list; other places are names in the file layout.
struct BadLayerCase {
  const char* name;
  // Offset of the field from the named place, and the value written there.
  const char* place;
  uint32_t offset;
  uint32_t value;
  const char* error;
};

class RoomLayersBadDataTest : public RoomLayersReadTest, public ::testing::WithParamInterface<BadLayerCase> {};

TEST_P(RoomLayersBadDataTest, DamagedRecordsFailWithAReason) {
  const BadLayerCase& c = GetParam();
  Write({InstancesLayer(1, 0, {100001}), AssetsLayer(2), TilesLayer(3)});
  const uint32_t size = static_cast<uint32_t>(file_.bytes.size());
  uint32_t value = c.value;
  // The right offset depends on the size of the written file, so the table cannot hold it. Size -
  // 2 leaves two bytes where a four-byte field should start.
  if (value == 0xFFFFFFF0u) value = size - 2;  // just inside the file, too short for the field
  uint32_t at = c.place[0] == '*' ? ListOffset() : Place(c.place);
  // Follows the first offset in the list, which comes after the four-byte count, to the record of
  // layer 0.
  if (std::string(c.place) == "*entry") {
    std::memcpy(&at, file_.bytes.data() + ListOffset() + 4, 4);
  }
  Poke(at + c.offset, value);
  CRoomClass* definition = NewRoom();
  EXPECT_FALSE(Read(definition));
  // Compared as a whole, so a change to the wording, the layer number or the printed value of a
  // message has to be made here too.
  EXPECT_EQ(std::string(RoomLayers_LoadError()), c.error);
}

// Some values would slip through a bounds check done in 32 bits. 0x40000000 offsets of four bytes
// make 2 to the power 32, which wraps to 0, and 2147483647 x 2 cells need about 17 billion bytes.
// The sizes have to be compared without such a product overflowing, and the negative height has to
// be caught on its own.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoomLayersBadDataTest,
    ::testing::Values(
        BadLayerCase{"LayerCountPastTheFile", "*list", 0, 0x40000000u,
                     "layer list of 1073741824 entries runs past the file"},
        BadLayerCase{"LayerOffsetOutside", "*list", 4, 0xFFFFFFF0u, "layer 0 lies outside the file"},
        BadLayerCase{"LayerNameOutside", "*entry", 0, 0x7FFFFFFFu, "layer 0 name lies outside the file"},
        BadLayerCase{"InstanceCountPastTheFile", "ROOM/0/layer/0", 0x24, 0x10000000u,
                     "layer 0: 268435456 instance ids run past the file"},
        BadLayerCase{"AssetTileListOutside", "ROOM/0/layer/1", 0x24, 0x7FFFFFF0u,
                     "layer 1 tile list lies outside the file"},
        BadLayerCase{"AssetSpriteListOutside", "ROOM/0/layer/1", 0x28, 0x7FFFFFF0u,
                     "layer 1 sprite list lies outside the file"},
        BadLayerCase{"TilemapCellsPastTheFile", "ROOM/0/layer/2", 0x28, 0x10000u,
                     "layer 2: 65536 x 2 tilemap cells run past the file"},
        BadLayerCase{"TilemapHugeProductPastTheFile", "ROOM/0/layer/2", 0x28, 0x7FFFFFFFu,
                     "layer 2: 2147483647 x 2 tilemap cells run past the file"},
        BadLayerCase{"TilemapNegativeHeight", "ROOM/0/layer/2", 0x2C, 0xFFFFFFFFu,
                     "layer 2: tilemap of 3 x -1 cells"},
        // Layers are found by id: one hidden behind another would keep instances it lost track of.
        BadLayerCase{"LayerIdRepeated", "ROOM/0/layer/2", 0x04, 1u, "layer 2: id 1 is an earlier layer's"}),
    [](const ::testing::TestParamInfo<BadLayerCase>& i) { return std::string(i.param.name); });

// The last int id is a layer id like any other: the file reads, and a layer made afterwards starts
// the ids over, passing the ones the room holds.
TEST_F(RoomLayersReadTest, ALayerIdAtTheEndOfTheRangeReads) {
  Write({InstancesLayer(1, 0, {100001}), AssetsLayer(INT32_MAX)});
  CRoomClass* definition = NewRoom();
  ASSERT_TRUE(Read(definition)) << RoomLayers_LoadError();
  EXPECT_EQ(LayerHighestLoadedId, INT32_MAX);
  ASSERT_NE(RoomLayers_FindLayerById(definition, INT32_MAX), nullptr);
  // One more than the highest loaded id would overflow, so the count starts over. Id 1 belongs to
  // the instances layer, which leaves 2 as the first free one.
  const CLayer* made = RoomLayers_CreateLayer(definition, 0, nullptr);
  EXPECT_EQ(made->id, 2);
  EXPECT_EQ(RoomLayers_FindLayerById(definition, 2), made);
}

TEST_F(RoomLayersReadTest, AnAssetSpriteNameOutsideTheFileFails) {
  Write({AssetsLayer(2)});
  // The sprite list: its first record's name.
  uint32_t spriteList;
  // The layer record holds the offset of its sprite list at 0x28. That list has a count first, so
  // the offset of its first record is four bytes in, and the record begins with its name offset,
  // which is what gets overwritten.
  std::memcpy(&spriteList, file_.bytes.data() + Place("ROOM/0/layer/0") + 0x28, 4);
  uint32_t firstSprite;
  std::memcpy(&firstSprite, file_.bytes.data() + spriteList + 4, 4);
  Poke(firstSprite, 0x7FFFFFFFu);
  CRoomClass* definition = NewRoom();
  EXPECT_FALSE(Read(definition));
  EXPECT_STREQ(RoomLayers_LoadError(), "layer 0 sprite 0 name lies outside the file");
}

// A tiles layer with a side of 0 holds an empty grid, not a corrupted one: in the definition and in
// the running copy, writing to it is refused quietly as outside the grid.
TEST_F(RoomLayersReadTest, AnEmptyTilemapIsEmptyNotCorrupted) {
  const int32_t sizes[][2] = {{0, 4}, {3, 0}, {0, 0}};
  for (const auto& size : sizes) {
    datafile::LayerDef l = TilesLayer(3);
    l.width = size[0];
    l.height = size[1];
    // The cells are cleared so that the record agrees with a size of no cells.
    l.cells.clear();
    Write({l});
    CRoomClass* definition = NewRoom();
    ASSERT_TRUE(Read(definition)) << RoomLayers_LoadError();
    auto* map = static_cast<CLayerTilemapElement*>(RoomLayers_FindLayerById(definition, 3)->elements.first);
    CRoomClass* running = NewRoom();
    RoomLayers_CopyRoom(running, definition);
    auto* copy = static_cast<CLayerTilemapElement*>(RoomLayers_FindElement(running, map->id, nullptr));
    ASSERT_NE(copy, nullptr);
    for (CLayerTilemapElement* m : {map, copy}) {
      const std::string label = std::to_string(size[0]) + " x " + std::to_string(size[1]) +
                                (m == map ? " definition" : " copy");
      EXPECT_FALSE(Tilemap_IsCorrupted(m)) << label;
      EXPECT_EQ(m->width, size[0]) << label;
      EXPECT_EQ(m->height, size[1]) << label;
      // Emptied before each write, so that the silence checked below belongs to this map alone.
      consoles_.Clear();
      EXPECT_FALSE(Tilemap_Set(m, 1, 0, 0)) << label;
      EXPECT_EQ(consoles_.Debug(), "") << label;
    }
  }
}

TEST_F(RoomLayersReadTest, UnknownLayerKindsGetNoElements) {
  datafile::LayerDef l;
  l.name = "Effect";
  l.id = 5;
  // Not a kind the records above use. The layer is still made and found by id and the load
  // succeeds; only its elements are left out.
  l.kind = 6;
  Write({l});
  CRoomClass* definition = NewRoom();
  ASSERT_TRUE(Read(definition)) << RoomLayers_LoadError();
  EXPECT_EQ(RoomLayers_FindLayerById(definition, 5)->elements.count, 0);
}

}  // namespace room_layers_test

namespace layer_order_model_test {

// The layer order under random creations and depth changes, against a plain model of the order
// rules: new layers after every layer of lower or equal depth; a lowered layer after the nearest
// earlier layer of lower depth; a raised one before the first later layer of greater depth, or
// merged into a later automatic layer of its new depth when both are automatic and merging is on.
struct ModelLayer {
  int32_t id;
  int32_t depth;
  bool automatic;
};

// Steps over equal depths as well: a layer of 0 added to -10, 0, 10 goes to index 2, behind the 0
// already there.
void ModelInsert(std::vector<ModelLayer>& order, ModelLayer layer) {
  size_t at = 0;
  while (at < order.size() && order[at].depth <= layer.depth) ++at;
  order.insert(order.begin() + static_cast<std::ptrdiff_t>(at), layer);
}

void ModelSetDepth(std::vector<ModelLayer>& order, size_t k, int32_t depth, bool merge) {
  // Setting the depth a layer already has moves nothing, not even among layers of equal depth, and
  // does not merge.
  if (order[k].depth == depth) return;
  const int32_t old = order[k].depth;
  ModelLayer moved = order[k];
  moved.depth = depth;
  order[k].depth = depth;
  if (depth < old) {
    // The search walks back over equal depths too, so a lowered layer lands ahead of those at its
    // new depth: in 0, 10, 20, lowering the 20 to 10 puts it at index 1. No merge is looked for in
    // this direction.
    size_t lower = k;
    while (lower > 0 && order[lower - 1].depth >= depth) --lower;
    // Erasing first is right here, because the target is never behind k and its index stays valid.
    order.erase(order.begin() + static_cast<std::ptrdiff_t>(k));
    order.insert(order.begin() + static_cast<std::ptrdiff_t>(lower), moved);
    return;
  }
  // Going up, equal depths are passed, so the layer lands behind them: in -10, 0, 10, raising the
  // -10 to 0 puts it after the old 0.
  for (size_t j = k + 1; j < order.size(); ++j) {
    if (order[j].depth > depth) {
      // Here the insert comes first: the target lies behind k, so k still points at the old entry
      // when it is erased.
      order.insert(order.begin() + static_cast<std::ptrdiff_t>(j), moved);
      order.erase(order.begin() + static_cast<std::ptrdiff_t>(k));
      return;
    }
    // Reached only before the first deeper layer, so a merge goes to the nearest later automatic
    // layer at exactly this depth. The moved layer disappears and the other one stays where it is.
    if (order[j].depth == depth && merge && order[j].automatic && moved.automatic) {
      order.erase(order.begin() + static_cast<std::ptrdiff_t>(k));
      return;
    }
  }
  // No later layer is deeper, so the layer becomes the last one.
  order.push_back(moved);
  order.erase(order.begin() + static_cast<std::ptrdiff_t>(k));
}

class LayerOrderModelTest : public LayerTest {};

TEST_F(LayerOrderModelTest, RandomCreationsAndDepthChangesKeepTheModelsOrder) {
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    // Each seed gives the same sequence on each run, so the seed and step printed on failure are
    // enough to repeat it.
    std::mt19937 rng(seed);
    CRoomClass* room = NewRoom();
    std::vector<ModelLayer> model;
    for (int step = 0; step < 60; ++step) {
      // Just seven depths, from -30 to 30 in steps of 10, so that ties, moves to the same depth
      // and merges come up often.
      const int32_t depth = static_cast<int32_t>(rng() % 7) * 10 - 30;
      // The first step has to create, as there is nothing to move yet; after that about one step
      // in three does.
      if (model.empty() || rng() % 3 == 0) {
        const bool automatic = rng() % 2 == 0;
        CLayer* l = automatic ? RoomLayers_CreateAutomaticLayer(room, depth) : RoomLayers_CreateLayer(room, depth, "n");
        ModelInsert(model, {l->id, depth, automatic});
      } else {
        const size_t k = rng() % model.size();
        const bool merge = rng() % 2 == 0;
        // The real layers change first, while model[k] still names the layer. The model's own step
        // may erase that entry in a merge.
        RoomLayers_SetLayerDepth(room, RoomLayers_FindLayerById(room, model[k].id), depth, merge);
        ModelSetDepth(model, k, depth, merge);
      }
      std::vector<int32_t> want, got;
      for (const ModelLayer& m : model) want.push_back(m.id);
      for (CLayer* l : Layers(room)) got.push_back(l->id);
      // The order is compared after each step, so a failure points at the first change that went
      // wrong.
      ASSERT_EQ(got, want) << "seed " << seed << " step " << step;
      for (const ModelLayer& m : model) {
        CLayer* l = RoomLayers_FindLayerById(room, m.id);
        ASSERT_NE(l, nullptr) << "seed " << seed << " step " << step;
        ASSERT_EQ(l->depth, m.depth);
      }
      // With the lookups above, an equal count shows that a merged layer is really gone and not
      // just missing from the order.
      ASSERT_EQ(RoomLayers_State(room)->count, static_cast<int32_t>(model.size()));
    }
  }
}

}  // namespace layer_order_model_test

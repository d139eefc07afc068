// The draw events of a room with layers run layer by layer from the deepest: what a shallower
// layer's instance draws in Draw GUI lies over a deeper one's (a fade in front of a card). The one
// instance of the one object with an event, in a room whose layers have no scripts, is reached
// through its own layer alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runner/Graphics/D3D.h"
#include "runner/Object/CInstance.h"
#include "runner/Room/LayerScripts.h"
#include "runner/Room/RoomLayers.h"
#include "tests/runner/Room/RoomDrawWorld.h"

namespace layer_draw_events_test {

class LayerDrawEventsTest : public RoomDrawTest {
 protected:
  void SetUp() override {
    RoomDrawTest::SetUp();
    // Draw GUI, Draw GUI Begin and Pre Draw log their instance.
    LoadAndBuild({Obj("o_drawn", -1, {Ev(8, 64, 0), Ev(8, 74, 1), Ev(8, 76, 2)})});
  }
  void TearDown() override {
    // The layers first, while the fixture's instances they hold still exist.
    RoomLayers_ClearRoom(room);
    RoomDrawTest::TearDown();
  }
  CInstance* On(CLayer* layer) {
    CInstance* i = Spawn(0);
    RoomLayers_AddInstanceToLayer(room, layer, i);
    return i;
  }
  // The instances in the order the event ran for them.
  std::vector<int> Order(int subtype) const {
    std::vector<int> ids;
    for (const EventRecord& r : log)
      if (r.type == 8 && r.number == subtype) ids.push_back(r.self);
    return ids;
  }
};

TEST_F(LayerDrawEventsTest, EachDrawEventRunsFromTheDeepestLayerToTheShallowest) {
  CLayer* instances = RoomLayers_CreateLayer(room, 0, "Instances");
  CLayer* controllers = RoomLayers_CreateLayer(room, -100, "controllers");
  CLayer* floor = RoomLayers_CreateLayer(room, 1000, "floor");
  // Made in an order that is neither the layers' nor their reverse.
  CInstance* middle = On(instances);
  CInstance* front = On(controllers);
  CInstance* back = On(floor);
  // A depth change during the room moves an instance to a layer of that depth, in front of all.
  CLayer* fade = RoomLayers_CreateLayer(room, -15998, nullptr);
  CInstance* faded = On(fade);
  DrawRoom();
  const std::vector<int> want = {back->id, middle->id, front->id, faded->id};
  EXPECT_EQ(Order(64), want);
  EXPECT_EQ(Order(74), want);
  EXPECT_EQ(Order(76), want);
}

// An instance whose depth change moves its own automatic layer onto the depth of an automatic
// layer holding a particle system joins that layer at its front, as it would have been put there:
// the draw events still reach it.
TEST_F(LayerDrawEventsTest, AnInstanceMergedOntoAParticleSystemsLayerStillGetsItsDrawEvents) {
  RoomLayers_AddElementAtDepth(room, 0, RoomLayers_NewParticleElement(), true, true);
  CInstance* moved = Spawn(0);
  moved->depth = -5;
  RoomLayers_PlaceInstance(room, moved);
  CInstance* other = Spawn(0);
  other->depth = 50;
  RoomLayers_PlaceInstance(room, other);
  moved->depth = 0;
  RoomLayers_ApplyDepthChange(room, moved);
  CLayer* merged = RoomLayers_FindLayerById(room, moved->layer);
  ASSERT_NE(merged, nullptr);
  EXPECT_EQ(merged->depth, 0);
  ASSERT_EQ(merged->elements.count, 2);
  EXPECT_EQ(merged->elements.first->kind, eLayerElement_Instance);
  EXPECT_EQ(merged->elements.last->kind, eLayerElement_ParticleSystem);
  DrawRoom();
  const std::vector<int> want = {other->id, moved->id};
  EXPECT_EQ(Order(64), want);
  EXPECT_EQ(Order(74), want);
  EXPECT_EQ(Order(76), want);
}

// An instance given to a stored room's layer after the layer's sprite (layer_add_instance on the
// definition links its element in front of the sprite) still leads that layer in the running room:
// the copy holds the layer reversed, and an instance left behind the sprite would never be reached
// by the walks of the draw events. Built from its listed element, or added as a record's instance.
TEST_F(LayerDrawEventsTest, AnInstanceGivenToAStoredRoomsSpriteLayerGetsItsDrawEvents) {
  // A second instance of the object, placed on a layer of its own at each build: the events walk
  // the layers rather than go straight to the one instance.
  Spawn(0);
  for (const bool fromRecord : {false, true}) {
    SCOPED_TRACE(fromRecord ? "record instance" : "listed instance");
    log.clear();
    CInstance* given = Spawn(0);
    auto definition = std::make_unique<CRoomClass>();
    CLayer* decor = RoomLayers_CreateLayer(definition.get(), 0, "Decor");
    RoomLayers_AddElement(definition.get(), decor, RoomLayers_NewElement(eLayerElement_Sprite), false);
    auto* element = static_cast<CLayerInstanceElement*>(RoomLayers_NewElement(eLayerElement_Instance));
    element->id = LayerElementIdCounter++;
    element->instanceId = given->id;
    RoomLayers_LinkElement(definition.get(), decor, element, false);

    RoomLayers_CopyRoom(room, definition.get());
    if (fromRecord) RoomLayers_AddRecordInstance(room, given);
    RoomLayers_BuildRoom(room);
    CLayer* copy = RoomLayers_FindLayerByName(room, "Decor");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(given->layer, copy->id);
    EXPECT_EQ(copy->elements.first->kind, eLayerElement_Instance);
    DrawRoom();
    for (const int subtype : {64, 74, 76}) {
      const std::vector<int> ran = Order(subtype);
      EXPECT_EQ(std::count(ran.begin(), ran.end(), given->id), 1) << subtype;
    }
    RoomLayers_ClearRoom(room);
    RoomLayers_ClearRoom(definition.get());
  }
}

// A sprite put on a layer in the step that deactivates the instance leading it: once the room's
// lists are updated the layer's other instance still gets its draw events.
TEST_F(LayerDrawEventsTest, AnInstanceStillGetsItsDrawEventsAfterASpriteJoinsWhileItsNeighbourIsDeactivated) {
  // One more on a deeper layer: the events walk the layers rather than go to one instance.
  CInstance* back = On(RoomLayers_CreateLayer(room, 100, "Back"));
  CLayer* layer = RoomLayers_CreateLayer(room, 0, "Guards");
  CInstance* staying = On(layer);
  CInstance* leaving = On(layer);
  ASSERT_EQ(static_cast<CLayerInstanceElement*>(layer->elements.first)->instance, leaving);
  Instance_SetActive(leaving, false);
  RoomLayers_AddElement(room, layer, RoomLayers_NewElement(eLayerElement_Sprite), true);
  Instance_UpdateActiveLists(room);
  DrawRoom();
  const std::vector<int> want = {back->id, staying->id};
  EXPECT_EQ(Order(64), want);
  EXPECT_EQ(Order(74), want);
  EXPECT_EQ(Order(76), want);
}

// Objects: o_drawn (Draw GUI, Draw GUI Begin, Pre Draw), o_plain (none), o_other (Draw GUI Begin).
class SingleInstanceDrawEventTest : public RoomDrawTest {
 protected:
  void SetUp() override {
    RoomDrawTest::SetUp();
    LoadAndBuild({Obj("o_drawn", -1, {Ev(8, 64, 0), Ev(8, 74, 1), Ev(8, 76, 3)}), Obj("o_plain"),
                  Obj("o_other", -1, {Ev(8, 74, 2)})});
    for (int code = 0; code < 4; ++code) actions[code] = [](CInstance*, CInstance*) { depths.push_back(GR_GetDrawDepth()); };
    depths.clear();
    back = RoomLayers_CreateLayer(room, 1000, "back");
    front = RoomLayers_CreateLayer(room, -100, "front");
    // The one o_drawn sits behind a sprite element of its layer, where a walk over the layer's
    // elements never reaches it.
    auto* sprite = RoomLayers_NewElement(eLayerElement_Sprite);
    RoomLayers_AddElement(room, back, sprite, false);
    only = Spawn(0);
    auto* element = static_cast<CLayerInstanceElement*>(RoomLayers_NewElement(eLayerElement_Instance));
    element->id = LayerElementIdCounter++;
    element->instanceId = only->id;
    RoomLayers_LinkElement(room, back, element, true);
    RoomLayers_AddInstanceToLayer(room, back, only);
    CInstance* plain = Spawn(1);
    RoomLayers_AddInstanceToLayer(room, front, plain);
  }
  void TearDown() override {
    RoomLayers_ClearRoom(room);
    Instance_Delete(LayerScriptInstance);
    LayerScriptInstance = nullptr;
    RoomDrawTest::TearDown();
  }
  std::vector<int> Ran() const {
    std::vector<int> ids;
    for (const EventRecord& r : log) ids.push_back(r.self);
    return ids;
  }

 public:
  static inline std::vector<float> depths;
  CLayer* back = nullptr;
  CLayer* front = nullptr;
  CInstance* only = nullptr;
};

TEST_F(SingleInstanceDrawEventTest, OnlyTheInstancesLayerIsVisited) {
  ASSERT_EQ(back->elements.first->kind, eLayerElement_Sprite);
  const float rect[4] = {0, 0, 640, 480};
  GR_SetDrawDepth(5);
  PerformDrawEvent(rect, kDrawEvent_Gui);
  EXPECT_EQ(Ran(), std::vector<int>{only->id});
  EXPECT_EQ(depths, std::vector<float>{1000});
  // The shallower layer was not visited: its depth was never set.
  EXPECT_EQ(GR_GetDrawDepth(), 1000);
  // Pre Draw keeps the draw depth.
  log.clear();
  GR_SetDrawDepth(5);
  EXPECT_FALSE(PerformPreDrawEvent(rect, kDrawEvent_Pre, false));
  EXPECT_EQ(Ran(), std::vector<int>{only->id});
  EXPECT_EQ(GR_GetDrawDepth(), 5);
}

TEST_F(SingleInstanceDrawEventTest, NothingRunsWhenTheInstancesLayerIsInvisibleOrTheInstanceIsNotDrawable) {
  const float rect[4] = {0, 0, 640, 480};
  back->visible = false;
  GR_SetDrawDepth(5);
  PerformDrawEvent(rect, kDrawEvent_Gui);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(GR_GetDrawDepth(), 5);
  // An invisible instance on a visible layer: the layer is visited, the event does not run.
  back->visible = true;
  only->instanceFlags &= ~INSTANCE_VISIBLE;
  PerformDrawEvent(rect, kDrawEvent_Gui);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(GR_GetDrawDepth(), 1000);
  only->instanceFlags |= INSTANCE_VISIBLE;
}

// Anything more than one instance of one object, or a layer script instance, walks every layer's
// elements: the o_drawn behind the sprite is not reached and the shallowest layer sets the depth.
struct WalkCase {
  const char* name;
  int32_t subtype;
  // Makes the case; the id of an instance that runs the event, or -1.
  int32_t (*arrange)(SingleInstanceDrawEventTest* t);
};

class EveryLayerWalkedTest : public SingleInstanceDrawEventTest, public ::testing::WithParamInterface<WalkCase> {
 public:
  CInstance* SpawnOn(CLayer* layer, int32_t object) {
    CInstance* i = Spawn(object);
    RoomLayers_AddInstanceToLayer(room, layer, i);
    return i;
  }
};

TEST_P(EveryLayerWalkedTest, TheInstanceBehindTheSpriteIsNotReached) {
  const int32_t runs = GetParam().arrange(this);
  log.clear();
  GR_SetDrawDepth(5);
  const float rect[4] = {0, 0, 640, 480};
  PerformDrawEvent(rect, GetParam().subtype);
  std::vector<int> want;
  if (runs != -1) want.push_back(runs);
  EXPECT_EQ(Ran(), want);
  EXPECT_EQ(GR_GetDrawDepth(), -100);
}

INSTANTIATE_TEST_SUITE_P(
    Walks, EveryLayerWalkedTest,
    ::testing::Values(
        WalkCase{"SecondInstanceOfTheObject", kDrawEvent_Gui,
                 [](SingleInstanceDrawEventTest* t) {
                   return static_cast<EveryLayerWalkedTest*>(t)->SpawnOn(t->front, 0)->id;
                 }},
        WalkCase{"SecondObjectWithTheEventWithoutInstances", kDrawEvent_GuiBegin,
                 [](SingleInstanceDrawEventTest*) { return -1; }},
        WalkCase{"LayerGivenAScript", kDrawEvent_Gui,
                 [](SingleInstanceDrawEventTest*) {
                   LayerScript_Instance();
                   return -1;
                 }}),
    [](const ::testing::TestParamInfo<WalkCase>& info) { return std::string(info.param.name); });

}  // namespace layer_draw_events_test

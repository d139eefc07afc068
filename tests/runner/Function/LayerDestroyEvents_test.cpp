// Destroy events that empty or destroy the very layer whose instances are being destroyed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Function/Function_Layer.h"
#include "runner/Function/LayerBuiltinTestSupport.h"
#include "runner/Room/RoomLayers.h"
#include "runner/Room/RoomWorld.h"

namespace layer_destroy_events_test {

class LayerDestroyEventsTest : public RoomWorldTest {
 protected:
  void SetUp() override {
    RoomWorldTest::SetUp();
    g_GameFile.secondGeneration = true;
    LayerBuiltins_Prepare();
    LoadAndBuild({Obj("obj_guard", -1, {Ev(EVENT_DESTROY, 0, 1)}), Obj("obj_marker")});
  }
  void TearDown() override {
    RoomWorldTest::TearDown();
    LayerBuiltins_Reset();
    RoomLayers_ShutDown();
  }

  static void CallWithLayer(const char* name, int32_t layerId) {
    int index = -1;
    ASSERT_TRUE(Code_Function_Find(name, &index)) << name;
    RValue argument, result;
    RValue_InitUnset(&argument);
    RValue_InitUnset(&result);
    RValue_SetReal(&argument, layerId);
    RValue* arguments[] = {&argument};
    CallBuiltinByIndex(nullptr, nullptr, &result, 1, index, arguments);
    RValue_Free(&argument);
    RValue_Free(&result);
  }
};

struct LayerDestroyEventsCase {
  const char* outer;  // what the game calls
  const char* inner;  // what the first Destroy event calls on the same layer
};

TEST_F(LayerDestroyEventsTest, AnElementLeavesItsLayerBeforeItsInstanceIsDestroyed) {
  const LayerDestroyEventsCase cases[] = {
      {"layer_destroy", "layer_destroy_instances"},
      {"layer_destroy_instances", "layer_destroy"},
      {"layer_destroy_instances", "layer_destroy_instances"},
  };
  for (const LayerDestroyEventsCase& c : cases) {
    const std::string label = std::string(c.outer) + " with " + c.inner + " in a Destroy event";
    const int32_t layerId = RoomLayers_CreateLayer(room, 10, "Guards")->id;
    const int32_t otherId = RoomLayers_CreateLayer(room, 20, "Others")->id;
    CInstance* a = Instance_CreateLayerId(0, 0, 0, layerId);
    CInstance* b = Instance_CreateLayerId(0, 0, 0, layerId);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // The first Destroy event works on the same layer again; the second puts a new instance on
    // another layer, which takes the element record given back last.
    int destroyed = 0;
    CInstance* made = nullptr;
    actions[1] = [&](CInstance*, CInstance*) {
      const int n = ++destroyed;
      if (n == 1) CallWithLayer(c.inner, layerId);
      if (n == 2) made = Instance_CreateLayerId(1, 0, 0, otherId);
    };
    log.clear();
    CallWithLayer(c.outer, layerId);
    EXPECT_TRUE(a->HasFlag(INSTANCE_DEAD)) << label;
    EXPECT_TRUE(b->HasFlag(INSTANCE_DEAD)) << label;
    EXPECT_EQ(destroyed, 2) << label;
    ASSERT_NE(made, nullptr) << label;
    CLayer* other = RoomLayers_FindLayerById(room, otherId);
    ASSERT_NE(other, nullptr) << label;
    EXPECT_EQ(other->elements.count, 1) << label;
    ASSERT_NE(other->elements.first, nullptr) << label;
    EXPECT_EQ(static_cast<CLayerInstanceElement*>(other->elements.first)->instance, made) << label;
    EXPECT_EQ(RoomLayers_LayerIdOfInstance(room, made->id), otherId) << label;
    RoomLayers_DestroyLayer(room, layerId, false);
    RoomLayers_DestroyLayer(room, otherId, false);
    room->RemoveDeadInstances();
  }
}

// A Destroy event that leaves a successor on the layer being destroyed: only the instances there
// when the destruction began go; the successor lives on, on a layer at the same depth.
TEST_F(LayerDestroyEventsTest, ASuccessorMadeOnTheLayerByADestroyEventLivesOn) {
  const int32_t layerId = RoomLayers_CreateLayer(room, 10, "Guards")->id;
  CInstance* first = Instance_CreateLayerId(0, 0, 0, layerId);
  ASSERT_NE(first, nullptr);
  std::vector<CInstance*> made;
  actions[1] = [&](CInstance*, CInstance*) {
    // Bounded, so that a destruction that takes the successors too ends.
    if (made.size() < 3) made.push_back(Instance_CreateLayerId(0, 0, 0, layerId));
  };
  CallWithLayer("layer_destroy", layerId);
  EXPECT_EQ(RoomLayers_FindLayerById(room, layerId), nullptr);
  EXPECT_TRUE(first->HasFlag(INSTANCE_DEAD));
  ASSERT_EQ(made.size(), 1u);
  ASSERT_NE(made[0], nullptr);
  EXPECT_FALSE(made[0]->HasFlag(INSTANCE_DEAD));
  ASSERT_TRUE(made[0]->HasFlag(INSTANCE_ON_LAYER));
  CLayer* now = RoomLayers_FindLayerById(room, made[0]->layer);
  ASSERT_NE(now, nullptr);
  EXPECT_EQ(now->depth, 10);
  EXPECT_EQ(RoomLayers_LayerIdOfInstance(room, made[0]->id), now->id);
  room->RemoveDeadInstances();
}

// A stored room definition's instance elements only name instances by id: destroying the layer
// or its instances there changes the definition, and the running room's instance of that id
// lives on.
TEST_F(LayerDestroyEventsTest, DestroyingInADefinitionLeavesTheRunningRoomsInstances) {
  const int32_t def = Room_AddNew();
  CRoomClass* definition = Room_Get(def);
  ASSERT_NE(definition, nullptr);
  int destroyed = 0;
  actions[1] = [&](CInstance*, CInstance*) { ++destroyed; };
  for (const char* member : {"layer_destroy", "layer_destroy_instances"}) {
    const int32_t layerId = RoomLayers_CreateLayer(room, 10, "Guards")->id;
    CInstance* live = Instance_CreateLayerId(0, 0, 0, layerId);
    ASSERT_NE(live, nullptr) << member;
    const int32_t defLayer = RoomLayers_CreateLayer(definition, 10, "Guards")->id;
    LayerTargetRoomIndex = def;
    int index = -1;
    ASSERT_TRUE(Code_Function_Find("layer_add_instance", &index));
    RValue args[2], result;
    RValue_InitUnset(&result);
    RValue_SetReal(&args[0], defLayer);
    RValue_SetReal(&args[1], live->id);
    RValue* pointers[] = {&args[0], &args[1]};
    CallBuiltinByIndex(nullptr, nullptr, &result, 2, index, pointers);
    ASSERT_EQ(RoomLayers_LayerIdOfInstance(definition, live->id), defLayer) << member;
    destroyed = 0;
    CallWithLayer(member, defLayer);
    LayerTargetRoomIndex = -1;
    EXPECT_EQ(RoomLayers_LayerIdOfInstance(definition, live->id), -1) << member;
    EXPECT_FALSE(live->HasFlag(INSTANCE_DEAD)) << member;
    EXPECT_EQ(destroyed, 0) << member;
    EXPECT_TRUE(live->HasFlag(INSTANCE_ON_LAYER)) << member;
    EXPECT_EQ(live->layer, layerId) << member;
    // In the running room the same members destroy it.
    CallWithLayer(member, layerId);
    EXPECT_TRUE(live->HasFlag(INSTANCE_DEAD)) << member;
    EXPECT_EQ(destroyed, 1) << member;
    RoomLayers_DestroyLayer(room, layerId, false);
    RoomLayers_DestroyLayer(definition, defLayer, false);
    room->RemoveDeadInstances();
  }
  actions[1] = nullptr;
  RoomLayers_ClearRoom(definition);
  Room_FreeAll();
}

}  // namespace layer_destroy_events_test

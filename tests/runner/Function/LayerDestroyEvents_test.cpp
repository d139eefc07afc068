// Destroy events that empty or destroy the very layer whose instances are being destroyed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Function/Function_Layer.h"
#include "runner/Room/RoomLayers.h"
#include "runner/Room/RoomWorld.h"

namespace {

class LayerDestroyEventsTest : public RoomWorldTest {
 protected:
  void SetUp() override {
    RoomWorldTest::SetUp();
    g_GameFile.secondGeneration = true;
    int index = -1;
    if (!Code_Function_Find("layer_get_id", &index)) RoomLayers_RegisterBuiltins();
    LayerBuiltins_Reset();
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

}  // namespace

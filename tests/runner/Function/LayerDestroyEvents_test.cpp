// Destroy events that empty or destroy the very layer whose instances are being destroyed.
#include <gtest/gtest.h>

#include <string>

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

}  // namespace

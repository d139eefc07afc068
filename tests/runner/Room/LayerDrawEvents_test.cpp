// The draw events of a room with layers run layer by layer from the deepest: what a shallower
// layer's instance draws in Draw GUI lies over a deeper one's (a fade in front of a card).
#include <gtest/gtest.h>

#include <vector>

#include "runner/Room/RoomLayers.h"
#include "tests/runner/Room/RoomDrawWorld.h"

namespace {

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

}  // namespace

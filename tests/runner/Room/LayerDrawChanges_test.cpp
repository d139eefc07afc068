// A Draw event or a layer script may destroy or change the layer being drawn (layer_destroy, the
// last particle system of an automatic layer destroyed); the rest of the room still draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "runner/Object/CInstance.h"
#include "runner/Room/RoomLayers.h"
#include "tests/runner/Room/RoomDrawWorld.h"

namespace {

class LayerDrawChangesTest : public RoomDrawTest {
 protected:
  void SetUp() override {
    RoomDrawTest::SetUp();
    // o_drawn: Draw and Draw GUI run action 0.
    LoadAndBuild({Obj("o_drawn", -1, {Ev(8, 0, 0), Ev(8, 64, 0)})});
  }
  void TearDown() override {
    RoomLayers_ClearRoom(room);
    RoomDrawTest::TearDown();
  }
  CInstance* DrawnOn(CLayer* layer) {
    CInstance* i = Spawn(0);
    RoomLayers_AddInstanceToLayer(room, layer, i);
    return i;
  }
  std::vector<int> DrawnIds(int subtype) const {
    std::vector<int> ids;
    for (const EventRecord& r : log)
      if (r.type == 8 && r.number == subtype) ids.push_back(r.self);
    return ids;
  }
  // Two layers with an o_drawn each; the change runs from the Draw event of the deeper one's
  // (once), then the room draws or the event runs. The shallower instance must still be reached.
  void ExpectShallowerReached(void (*change)(CRoomClass*, CLayer*), bool wholeRoom) {
    CLayer* back = RoomLayers_CreateLayer(room, 100, "back");
    CLayer* front = RoomLayers_CreateLayer(room, -100, "front");
    CInstance* first = DrawnOn(back);
    CInstance* shallow = DrawnOn(front);
    bool changed = false;
    actions[0] = [&](CInstance* self, CInstance*) {
      if (self != first || changed) return;
      changed = true;
      change(room, back);
    };
    const float rect[4] = {0, 0, 320, 240};
    if (wholeRoom)
      DrawTheRoom(rect);
    else
      PerformDrawEvent(rect, kDrawEvent_Gui);
    actions[0] = nullptr;
    EXPECT_TRUE(changed);
    const std::vector<int> drawn = DrawnIds(wholeRoom ? kDrawEvent_Draw : kDrawEvent_Gui);
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.front(), first->id);
    EXPECT_EQ(drawn.back(), shallow->id);
  }
};

struct LayerDrawChangeCase {
  const char* name;
  void (*change)(CRoomClass* room, CLayer* drawn);
};

class LayerDrawChangeTable : public LayerDrawChangesTest,
                             public ::testing::WithParamInterface<LayerDrawChangeCase> {};

TEST_P(LayerDrawChangeTable, ShallowerLayersStillDraw) { ExpectShallowerReached(GetParam().change, true); }

TEST_P(LayerDrawChangeTable, ShallowerLayersStillGetTheGuiEvent) {
  ExpectShallowerReached(GetParam().change, false);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, LayerDrawChangeTable,
    ::testing::Values(
        LayerDrawChangeCase{"DestroyTheDrawnLayer",
                            [](CRoomClass* r, CLayer* l) { RoomLayers_DestroyLayer(r, l->id, false); }},
        LayerDrawChangeCase{"DestroyTheDrawnLayerAndANewOne",
                            [](CRoomClass* r, CLayer* l) {
                              RoomLayers_DestroyLayer(r, l->id, false);
                              RoomLayers_CreateLayer(r, 5000, "late");
                            }}),
    [](const ::testing::TestParamInfo<LayerDrawChangeCase>& info) { return std::string(info.param.name); });

// The drawn instance moves itself to the shallower layer in its Draw event: the deeper layer's walk
// must not go on through the shallower layer's elements, which would draw them twice.
TEST_F(LayerDrawChangesTest, AnInstanceMovedToAnotherLayerWhileDrawnLeavesThatLayerToItsTurn) {
  CLayer* back = RoomLayers_CreateLayer(room, 100, "back");
  CLayer* front = RoomLayers_CreateLayer(room, -100, "front");
  CInstance* mover = DrawnOn(back);
  CInstance* stayer = DrawnOn(back);
  CInstance* shallow = DrawnOn(front);
  const int32_t frontId = front->id;
  bool moved = false;
  actions[0] = [&](CInstance* self, CInstance*) {
    if (self != mover || moved) return;
    moved = true;
    RoomLayers_MoveInstanceToLayer(room, mover, frontId);
  };
  for (const bool wholeRoom : {true, false}) {
    log.clear();
    moved = false;
    RoomLayers_MoveInstanceToLayer(room, mover, back->id);
    const float rect[4] = {0, 0, 320, 240};
    if (wholeRoom)
      DrawTheRoom(rect);
    else
      PerformDrawEvent(rect, kDrawEvent_Gui);
    const std::vector<int> drawn = DrawnIds(wholeRoom ? kDrawEvent_Draw : kDrawEvent_Gui);
    ASSERT_GE(drawn.size(), 2u) << wholeRoom;
    EXPECT_EQ(drawn[0], mover->id) << wholeRoom;
    EXPECT_EQ(drawn[1], stayer->id) << wholeRoom << ": the rest of the deeper layer still draws";
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), shallow->id), 1) << wholeRoom;
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), mover->id), 2) << wholeRoom << ": once on each layer";
  }
  actions[0] = nullptr;
}

}  // namespace

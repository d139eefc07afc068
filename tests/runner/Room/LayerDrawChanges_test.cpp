// A Draw event or a layer script may destroy or change the layer being drawn (layer_destroy, the
// last particle system of an automatic layer destroyed); the rest of the room still draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "runner/Object/CInstance.h"
#include "runner/Room/RoomLayers.h"
#include "tests/runner/Room/RoomDrawWorld.h"

namespace layer_draw_changes_test {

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
  // The room drawn, or its Draw GUI event run, over a fresh log: the ids drawn, in order.
  std::vector<int> DrawOnce(bool wholeRoom) {
    log.clear();
    const float rect[4] = {0, 0, 320, 240};
    if (wholeRoom)
      DrawTheRoom(rect);
    else
      PerformDrawEvent(rect, kDrawEvent_Gui);
    return DrawnIds(wholeRoom ? kDrawEvent_Draw : kDrawEvent_Gui);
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
    const std::vector<int> drawn = DrawOnce(wholeRoom);
    actions[0] = nullptr;
    EXPECT_TRUE(changed);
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
    moved = false;
    RoomLayers_MoveInstanceToLayer(room, mover, back->id);
    const std::vector<int> drawn = DrawOnce(wholeRoom);
    ASSERT_GE(drawn.size(), 2u) << wholeRoom;
    EXPECT_EQ(drawn[0], mover->id) << wholeRoom;
    EXPECT_EQ(drawn[1], stayer->id) << wholeRoom << ": the rest of the deeper layer still draws";
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), shallow->id), 1) << wholeRoom;
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), mover->id), 2) << wholeRoom << ": once on each layer";
  }
  actions[0] = nullptr;
}

// Each drawn instance puts itself back on the layer it stands on (as setting its `layer` variable
// to its own layer does), which re-links its element at the front: every instance still draws
// once, and the walk ends. The re-linking stops after a few rounds so that a walk that goes back
// over the drawn elements fails instead of running for ever.
TEST_F(LayerDrawChangesTest, InstancesPuttingThemselvesBackOnTheirLayerEachDrawOnce) {
  CLayer* back = RoomLayers_CreateLayer(room, 100, "back");
  const std::vector<CInstance*> on = {DrawnOn(back), DrawnOn(back), DrawnOn(back)};
  int relinks = 0;
  actions[0] = [&](CInstance* self, CInstance*) {
    if (++relinks <= 20) RoomLayers_MoveInstanceToLayer(room, self, self->layer);
  };
  for (const bool wholeRoom : {true, false}) {
    relinks = 0;
    const std::vector<int> drawn = DrawOnce(wholeRoom);
    EXPECT_EQ(drawn.size(), on.size()) << wholeRoom;
    for (const CInstance* i : on) EXPECT_EQ(std::count(drawn.begin(), drawn.end(), i->id), 1) << wholeRoom;
  }
  actions[0] = nullptr;
}

// The first instance drawn moves to the shallower layer and takes the element after it off its
// layer: the one after that stays and still draws in the deeper layer's turn.
TEST_F(LayerDrawChangesTest, AnElementThatStaysIsDrawnWhenTheOneBeforeItIsRemovedMidWalk) {
  for (const bool wholeRoom : {true, false}) {
    CLayer* back = RoomLayers_CreateLayer(room, 100, nullptr);
    const int32_t frontId = RoomLayers_CreateLayer(room, -100, nullptr)->id;
    for (int n = 0; n < 3; ++n) DrawnOn(back);
    std::vector<CInstance*> order;
    std::vector<int32_t> elements;
    for (CLayerElementBase* e = back->elements.first; e != nullptr; e = e->next) {
      order.push_back(static_cast<CLayerInstanceElement*>(e)->instance);
      elements.push_back(e->id);
    }
    bool changed = false;
    actions[0] = [&](CInstance* self, CInstance*) {
      if (self != order[0] || changed) return;
      changed = true;
      RoomLayers_MoveInstanceToLayer(room, self, frontId);
      RoomLayers_DestroyElement(room, elements[1], false);
    };
    const std::vector<int> drawn = DrawOnce(wholeRoom);
    actions[0] = nullptr;
    EXPECT_TRUE(changed) << wholeRoom;
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), order[1]->id), 0) << wholeRoom << ": off its layer";
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), order[2]->id), 1) << wholeRoom;
  }
}

}  // namespace layer_draw_changes_test

// Second-generation views are drawn through their cameras: a view whose camera no longer exists
// is drawn with the view the renderer already had, not one made from the view record.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "runner/Graphics/Camera.h"
#include "runner/Graphics_API/ViewArea.h"
#include "tests/runner/Room/RoomDrawWorld.h"

namespace {

class ViewCameraDrawTest : public RoomDrawTest {
 protected:
  void SetUp() override {
    RoomDrawTest::SetUp();
    LoadAndBuild({Obj("o_drawn", -1, {Ev(8, 0, 0)})});
    // The Draw event notes the view area it is drawn with.
    actions[0] = [this](CInstance*, CInstance*) {
      std::array<float, 5> area{};
      GR_GetViewArea(area.data());
      areas_.push_back(area);
    };
    room->width = 2000;
    room->height = 2000;
    room->viewsEnabled = true;
    Spawn(0);
  }
  // View k at port (320 k, 0), its record showing (x, y, 64, 48), through `camera`.
  void ShowView(int k, float x, float y, int32_t camera) {
    RoomView& v = room->views[k];
    v.visible = true;
    v.x = x, v.y = y, v.width = 64, v.height = 48;
    v.portX = 320 * k, v.portY = 0, v.portWidth = 320, v.portHeight = 240;
    v.camera = camera;
  }

  std::vector<std::array<float, 5>> areas_;
};

TEST_F(ViewCameraDrawTest, AViewWhoseCameraIsGoneKeepsTheViewItHad) {
  CCamera* live = CameraManager_Create();
  live->viewX = 100, live->viewY = 50, live->viewWidth = 320, live->viewHeight = 240;
  Camera_Rebuild(live);
  CCamera* gone = CameraManager_Create();
  const int32_t goneId = gone->id;
  CameraManager_Destroy(goneId);
  ShowView(0, 0, 0, live->id);
  ShowView(1, 900, 900, goneId);
  Camera_PrepareRoom(room);
  DrawRoom();
  ASSERT_EQ(areas_.size(), 2u);
  const float seen[5] = {100, 50, 320, 240, 0};
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(areas_[0][static_cast<size_t>(i)], seen[i], 1e-3) << i;
  EXPECT_EQ(areas_[1], areas_[0]);
}

// A port far out, scaled up to the application surface, leaves the int range: the viewport stops
// at its end and the view is still drawn.
TEST_F(ViewCameraDrawTest, AFarPortScaledUpStopsAtTheEndOfTheIntegerRange) {
  std::vector<std::array<int32_t, 4>> viewports;
  actions[0] = [&](CInstance*, CInstance*) {
    std::array<int32_t, 4> vp{};
    GR_GetViewport(vp.data());
    viewports.push_back(vp);
  };
  ShowView(0, 0, 0, -1);
  room->views[0].portX = 2000000000;  // 256 wide: the surface's width over it scales it up
  room->views[0].portWidth = 256;
  Camera_PrepareRoom(room);
  DrawRoom();
  ASSERT_EQ(viewports.size(), 1u);
  EXPECT_EQ(viewports[0][0], INT32_MAX);
  EXPECT_EQ(viewports[0][1], 0);
  EXPECT_GT(viewports[0][2], 256);
}

}  // namespace

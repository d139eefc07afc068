// Second-generation views are drawn through their cameras: a view whose camera no longer exists
// is drawn with the view the renderer already had, not one made from the view record.
#include <gtest/gtest.h>

#include <array>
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

}  // namespace

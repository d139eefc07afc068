// Second-generation views are drawn through their cameras: a view whose camera no longer exists
// is drawn with the view the renderer already had, not one made from the view record.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "runner/Graphics/Camera.h"
#include "runner/Graphics_API/ViewArea.h"
#include "tests/runner/Room/RoomDrawWorld.h"

namespace view_camera_draw_test {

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
      std::array<int32_t, 4> port{};
      GR_GetViewport(port.data());
      ports_.push_back(port);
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
  std::vector<std::array<int32_t, 4>> ports_;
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

// A script may put a port anywhere in the int range: the ports' extent and the scaled ports the
// views are drawn in stop at the range's ends instead of overflowing.
TEST_F(ViewCameraDrawTest, FarPortsAreDrawnAtTheEndsOfTheIntRange) {
  struct Case {
    const char* name;
    int32_t x, y, w, h;
    std::array<int32_t, 4> port;
  };
  const Case cases[] = {
      {"a port reaching past the largest int", INT32_MAX - 10, 0, 100, 100, {INT32_MAX, 0, 640, 480}},
      {"a port far out, scaled up", 2000000000, 0, 256, 240, {INT32_MAX, 0, 640, 480}},
      {"a tiny port far out", 1 << 30, 1 << 30, 1, 1, {INT32_MAX, INT32_MAX, 640, 480}},
      {"a tiny port far out to the left", -(1 << 30), 0, 1, 1, {INT32_MIN, 0, 640, 480}},
  };
  for (const Case& c : cases) {
    CCamera* camera = CameraManager_Create();
    ShowView(0, 0, 0, camera->id);
    RoomView& v = room->views[0];
    v.portX = c.x, v.portY = c.y, v.portWidth = c.w, v.portHeight = c.h;
    Camera_PrepareRoom(room);
    ports_.clear();
    DrawRoom();
    ASSERT_EQ(ports_.size(), 1u) << c.name;
    EXPECT_EQ(ports_[0], c.port) << c.name;
    CameraManager_Destroy(camera->id);
  }
}

}  // namespace view_camera_draw_test

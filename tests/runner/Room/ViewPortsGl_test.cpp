// Views drawn on the GL back end (SDL's offscreen driver): each visible view shows its part of
// the room in its port, scaled to the port, through its camera (second-generation data) or its
// view record (first-generation data); a view drawn into its own surface keeps its camera, and a
// room without views shows the window's rectangle through the default camera.
#include <gtest/gtest.h>

#include <vector>

#include "host/gpu/Recorder.h"
#include "runner/Graphics/Camera.h"
#include "runner/Graphics/D3D.h"
#include "runner/Graphics/Prim3D.h"
#include "runner/Graphics/Surface.h"
#include "runner/Graphics_API/RenderState.h"
#include "runner/Graphics_API/StateManager.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Runner/RoomDraw.h"
#include "runner/Support/GameFile.h"
#include "tests/runner/Room/RoomGlScreen.h"

namespace view_ports_gl_test {

constexpr int kPortsScreen = 32;
// The room's colour fills each port before its view is drawn; the window stays black around them.
constexpr uint32_t kRoomColour = 0x202020, kRed = 0x0000FF, kGreen = 0x00FF01;

class ViewPortsGlTest : public RoomGlScreenTest {
 protected:
  void SetUp() override {
    RoomWorldTest::SetUp();
    OpenScreen(kPortsScreen);
    if (IsSkipped()) return;
    Camera_Init();
    LoadAndBuild({Obj("o_drawn", -1, {Ev(8, 0, 0)})});
    // The Draw event fills room (2, 2)-(6, 4) red and room (12, 0)-(16, 8) green.
    actions[0] = [](CInstance*, CInstance*) {
      const struct {
        float x1, y1, x2, y2;
        uint32_t c;
      } squares[] = {{2, 2, 6, 4, 0x0000FF}, {12, 0, 16, 8, 0x00FF00}};
      for (const auto& s : squares) {
        Prim3D_Begin(kPrimTriangleFan, -1);
        Prim3D_VertexColour(s.x1, s.y1, 0, s.c, 1);
        Prim3D_VertexColour(s.x2, s.y1, 0, s.c, 1);
        Prim3D_VertexColour(s.x2, s.y2, 0, s.c, 1);
        Prim3D_VertexColour(s.x1, s.y2, 0, s.c, 1);
        Prim3D_End();
      }
    };
    room->width = 64;
    room->height = 64;
    room->viewsEnabled = true;
    room->showBackgroundColour = true;
    room->backgroundColour = kRoomColour;
    Spawn(0);
  }
  void ShowView(int k, float x, float y, float w, float h, int32_t px, int32_t py, int32_t pw, int32_t ph) {
    RoomView& v = room->views[k];
    v.visible = true;
    v.x = x, v.y = y, v.width = w, v.height = h;
    v.portX = px, v.portY = py, v.portWidth = pw, v.portHeight = ph;
    if (g_GameFile.secondGeneration) {
      CCamera* c = CameraManager_Create();
      c->viewX = x, c->viewY = y, c->viewWidth = w, c->viewHeight = h;
      Camera_Rebuild(c);
      v.camera = c->id;
    }
  }
  std::vector<uint32_t> Screen() {
    const std::vector<uint8_t> bytes = screen_.Pixels();
    std::vector<uint32_t> out;
    for (int y = 0; y < kPortsScreen; ++y)
      for (int x = 0; x < kPortsScreen; ++x)
        out.push_back(gputest::Pixel(bytes, kPortsScreen, static_cast<uint32_t>(x), static_cast<uint32_t>(y)) &
                      0xFFFFFFu);
    return out;
  }
};

std::vector<uint32_t> Picture(std::initializer_list<disptest::Paint> paints) {
  return disptest::Painted(kPortsScreen, paints);
}

TEST_F(ViewPortsGlTest, EachViewShowsItsRectangleScaledIntoItsPort) {
  // View 0 shows room (0, 0)-(16, 16) in port (0, 0, 16, 16); view 1 room (0, 0)-(8, 8) at twice
  // the size in port (16, 16, 16, 16); view 2 room (8, 0)-(16, 16) in port (16, 0, 8, 16); view 3
  // room (0, 0)-(16, 8) stretched to twice the height in port (0, 16, 16, 16).
  const std::vector<uint32_t> want = Picture({
      {0, 0, 16, 16, kRoomColour}, {2, 2, 6, 4, kRed}, {12, 0, 16, 8, kGreen},        // view 0
      {16, 16, 32, 32, kRoomColour}, {20, 20, 28, 24, kRed},                           // view 1
      {16, 0, 24, 16, kRoomColour}, {20, 0, 24, 8, kGreen},                            // view 2
      {0, 16, 16, 32, kRoomColour}, {2, 20, 6, 24, kRed}, {12, 16, 16, 32, kGreen},  // view 3
  });
  for (bool second : {true, false}) {
    SCOPED_TRACE(second ? "through cameras" : "through the view records");
    g_GameFile.secondGeneration = second;
    for (RoomView& v : room->views) v = RoomView{};
    ShowView(0, 0, 0, 16, 16, 0, 0, 16, 16);
    ShowView(1, 0, 0, 8, 8, 16, 16, 16, 16);
    ShowView(2, 8, 0, 8, 16, 16, 0, 8, 16);
    ShowView(3, 0, 0, 16, 8, 0, 16, 16, 16);
    if (second) Camera_PrepareRoom(room);
    screen_.Clear();
    DrawRoom();
    FlushVertexBatch();
    const std::vector<uint32_t> got = Screen();
    int differ = 0, first = -1;
    for (int i = 0; i < kPortsScreen * kPortsScreen; ++i)
      if (got[static_cast<size_t>(i)] != want[static_cast<size_t>(i)] && differ++ == 0) first = i;
    EXPECT_EQ(differ, 0) << "first at " << first % kPortsScreen << "," << first / kPortsScreen << ": "
                         << std::hex << (first >= 0 ? got[static_cast<size_t>(first)] : 0u);
    if (second) Camera_RoomEnd(room);
  }
}

// A view turned a quarter round shows the same picture through its camera as through its view
// record: room +x runs up the port and room +y to the right, about the view's centre.
TEST_F(ViewPortsGlTest, ATurnedViewShowsTheRoomTurnedAboutItsCentre) {
  // Room (0, 0)-(16, 16) at twice the size: room (x, y) lands on window (2y, 32 - 2x).
  const std::vector<uint32_t> want =
      Picture({{0, 0, kPortsScreen, kPortsScreen, kRoomColour}, {4, 20, 8, 28, kRed}, {0, 0, 16, 8, kGreen}});
  for (bool second : {true, false}) {
    SCOPED_TRACE(second ? "through a camera" : "through the view record");
    g_GameFile.secondGeneration = second;
    for (RoomView& v : room->views) v = RoomView{};
    ShowView(0, 0, 0, 16, 16, 0, 0, kPortsScreen, kPortsScreen);
    room->views[0].angle = 90;
    if (second) {
      CCamera* c = CameraManager_Find(room->views[0].camera);
      ASSERT_NE(c, nullptr);
      c->angle = 90;
      Camera_Rebuild(c);
      Camera_PrepareRoom(room);
    }
    screen_.Clear();
    DrawRoom();
    FlushVertexBatch();
    const std::vector<uint32_t> got = Screen();
    int differ = 0, first = -1;
    for (int i = 0; i < kPortsScreen * kPortsScreen; ++i)
      if (got[static_cast<size_t>(i)] != want[static_cast<size_t>(i)] && differ++ == 0) first = i;
    EXPECT_EQ(differ, 0) << "first at " << first % kPortsScreen << "," << first / kPortsScreen << ": "
                         << std::hex << (first >= 0 ? got[static_cast<size_t>(first)] : 0u);
    if (second) Camera_RoomEnd(room);
  }
}

// With the application surface in use, the surface a view is drawn into is set while the
// application surface's camera (the default one) is active: the view's own camera must be the one
// saved and restored around it, or the view takes the application surface's rectangle.
TEST_F(ViewPortsGlTest, AViewDrawnIntoItsSurfaceKeepsItsCamera) {
  g_GameFile.secondGeneration = true;
  g_AppSurface.enabled = true;
  const float defaultRect[4] = {0, 0, 640, 480};
  CameraManager_CreateFromView(defaultRect, -1, -1, 0, 0, -1);
  for (RoomView& v : room->views) v = RoomView{};
  // Room (2, 0)-(10, 8) at twice the size: the red square lands on (0, 4)-(8, 8) of the surface.
  ShowView(0, 2, 0, 8, 8, 0, 0, 32, 32);
  const int32_t surface = Surface_Create(16, 16, -1);
  ASSERT_GE(surface, 0);
  room->views[0].surface = surface;
  Camera_PrepareRoom(room);
  for (int frame = 0; frame < 2; ++frame) {
    SCOPED_TRACE(frame);
    DrawRoom();
    FlushVertexBatch();
    const CCamera* c = CameraManager_Find(room->views[0].camera);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->viewX, 2);
    EXPECT_EQ(c->viewY, 0);
    EXPECT_EQ(c->viewWidth, 8);
    EXPECT_EQ(c->viewHeight, 8);
    uint32_t* px = Surface_ReadPixels(surface, 0, 0, 16, 16);
    ASSERT_NE(px, nullptr);
    int differ = 0;
    for (int i = 0; i < 16 * 16; ++i) {
      const bool red = i % 16 < 8 && i / 16 >= 4 && i / 16 < 8;
      differ += (px[i] & 0xFFFFFFu) != (red ? kRed : kRoomColour) ? 1 : 0;
    }
    MemoryManager_Free(px);
    EXPECT_EQ(differ, 0);
  }
  Camera_RoomEnd(room);
}

// Without views the room is drawn through the default camera, which each frame first sets up over
// the whole window: with no application surface in use nothing else gives it a rectangle, and the
// one it was made with at load (none) showed nothing of the room.
TEST_F(ViewPortsGlTest, WithoutViewsTheDefaultCameraShowsTheWindow) {
  g_GameFile.secondGeneration = true;
  room->viewsEnabled = false;
  const float defaultRect[4] = {0, 0, 640, 480};
  CameraManager_CreateFromView(defaultRect, -1, -1, 0, 0, -1);
  Camera_PrepareRoom(room);
  screen_.Clear();
  DrawRoom();
  FlushVertexBatch();
  const std::vector<uint32_t> want =
      Picture({{0, 0, kPortsScreen, kPortsScreen, kRoomColour}, {2, 2, 6, 4, kRed}, {12, 0, 16, 8, kGreen}});
  const std::vector<uint32_t> got = Screen();
  int differ = 0;
  for (size_t i = 0; i < got.size(); ++i) differ += got[i] != want[i] ? 1 : 0;
  EXPECT_EQ(differ, 0);
  const CCamera* c = CameraManager_Find(Camera_GetDefaultId());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->viewWidth, kPortsScreen);
  EXPECT_EQ(c->viewHeight, kPortsScreen);
  Camera_RoomEnd(room);
}

// The application surface lands on the window as its draw would put it: a world transform that a
// Draw event leaves set moves it, where without one it is copied pixel for pixel.
TEST_F(ViewPortsGlTest, TheApplicationSurfaceKeepsTheWorldTransformItIsDrawnWith) {
  g_GameFile.secondGeneration = true;
  g_AppSurface.enabled = true;
  // The window's size, whatever an earlier test left the application surface at.
  Surface_SetApplicationSize(kPortsScreen, kPortsScreen);
  const float defaultRect[4] = {0, 0, 640, 480};
  CameraManager_CreateFromView(defaultRect, -1, -1, 0, 0, -1);
  for (RoomView& v : room->views) v = RoomView{};
  ShowView(0, 0, 0, 32, 32, 0, 0, 32, 32);
  Camera_PrepareRoom(room);
  const auto draw = actions[0];
  host::gpu::Recorder& calls = g_Display.device->GetRecorder();
  for (const int dx : {4, 0}) {
    const int dy = dx / 2;
    SCOPED_TRACE(dx);
    actions[0] = [draw, dx, dy](CInstance* self, CInstance* other) {
      draw(self, other);
      const float x = static_cast<float>(dx), y = static_cast<float>(dy);
      const float moved[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, 0, 1};
      GR_SetMatrix(kMatrixWorld, moved);
    };
    screen_.Clear();
    calls.Reset();
    calls.enabled = true;
    DrawRoom();
    FlushVertexBatch();
    calls.enabled = false;
    RenderState_SetWorldIdentity();
    const int32_t app = Surface_GetApplicationSurface();
    ASSERT_GE(app, 0);
    ASSERT_EQ(Surface_GetWidth(app), kPortsScreen);
    uint32_t* held = Surface_ReadPixels(app, 0, 0, kPortsScreen, kPortsScreen);
    ASSERT_NE(held, nullptr);
    const std::vector<uint32_t> got = Screen();
    int differ = 0;
    for (int y = dy; y < kPortsScreen; ++y)
      for (int x = dx; x < kPortsScreen; ++x)
        differ += got[static_cast<size_t>(y * kPortsScreen + x)] !=
                          (held[(y - dy) * kPortsScreen + (x - dx)] & 0xFFFFFFu)
                      ? 1
                      : 0;
    MemoryManager_Free(held);
    EXPECT_EQ(differ, 0);
    if (dx != 0) {
      EXPECT_EQ(got[0], 0u);  // the window's black, left uncovered
    } else {
      EXPECT_EQ(calls.Count(host::gpu::Call::kCopySubresourceRegion), 1u);
    }
  }
  Camera_RoomEnd(room);
}

}  // namespace view_ports_gl_test

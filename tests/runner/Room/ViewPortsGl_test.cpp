// Views drawn on the GL back end (SDL's offscreen driver): each visible view shows its part of
// the room in its port, scaled to the port, through its camera (second-generation data) or its
// view record (first-generation data); a view drawn into its own surface keeps its camera, and a
// room without views shows the window's rectangle through the default camera. The application
// surface keeps earlier frames when the room draws no colour, and a room that clears the display
// clears the window before its first Pre Draw event or, without one, after the room is drawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/gpu/Recorder.h"
#include "runner/Graphics/Camera.h"
#include "runner/Graphics/D3D.h"
#include "runner/Graphics/Prim3D.h"
#include "runner/Graphics/Surface.h"
#include "runner/Graphics_API/ClearTarget.h"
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

// The screen's colours row by row, without their alpha.
std::vector<uint32_t> ScreenColours(disptest::GlDrawingScreen& screen) {
  const std::vector<uint8_t> bytes = screen.Pixels();
  std::vector<uint32_t> out;
  for (int y = 0; y < kPortsScreen; ++y)
    for (int x = 0; x < kPortsScreen; ++x)
      out.push_back(gputest::Pixel(bytes, kPortsScreen, static_cast<uint32_t>(x), static_cast<uint32_t>(y)) &
                    0xFFFFFFu);
  return out;
}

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
  std::vector<uint32_t> Screen() { return ScreenColours(screen_); }
  // The window holds the wanted picture; the first pixel that differs is named.
  void ExpectScreen(const std::vector<uint32_t>& want) {
    const std::vector<uint32_t> got = Screen();
    int differ = 0, first = -1;
    for (int i = 0; i < kPortsScreen * kPortsScreen; ++i)
      if (got[static_cast<size_t>(i)] != want[static_cast<size_t>(i)] && differ++ == 0) first = i;
    EXPECT_EQ(differ, 0) << "first at " << first % kPortsScreen << "," << first / kPortsScreen << ": "
                         << std::hex << (first >= 0 ? got[static_cast<size_t>(first)] : 0u);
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
    ExpectScreen(want);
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
    ExpectScreen(want);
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
  ExpectScreen(want);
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

// A room that draws no colour of its own leaves the application surface as the frames before
// left it: each frame copies it into the window, and what a frame draws lands on what came before.
TEST_F(ViewPortsGlTest, WithoutARoomColourTheApplicationSurfaceKeepsEarlierFrames) {
  g_AppSurface.enabled = true;
  Surface_SetApplicationSize(kPortsScreen, kPortsScreen);
  room->showBackgroundColour = false;
  room->viewsEnabled = false;
  room->width = room->height = kPortsScreen;
  // Frame k fills room (2 + 10k, 2)-(6 + 10k, 6) in its colour (bit 0 of red marks an explicit one).
  const uint32_t colours[3] = {kRed, kGreen, 0xFF0001};
  int frame = 0;
  actions[0] = [&frame, &colours](CInstance*, CInstance*) {
    const float x1 = 2.0f + 10.0f * static_cast<float>(frame), x2 = x1 + 4;
    Prim3D_Begin(kPrimTriangleFan, -1);
    Prim3D_VertexColour(x1, 2, 0, colours[frame], 1);
    Prim3D_VertexColour(x2, 2, 0, colours[frame], 1);
    Prim3D_VertexColour(x2, 6, 0, colours[frame], 1);
    Prim3D_VertexColour(x1, 6, 0, colours[frame], 1);
    Prim3D_End();
  };
  for (bool second : {true, false}) {
    SCOPED_TRACE(second ? "second generation" : "first generation");
    g_GameFile.secondGeneration = second;
    if (second) {
      const float defaultRect[4] = {0, 0, 640, 480};
      CameraManager_CreateFromView(defaultRect, -1, -1, 0, 0, -1);
      Camera_PrepareRoom(room);
    }
    const int32_t made = Surface_GetApplicationSurface();
    if (made >= 0) {
      // What the last case left.
      ASSERT_TRUE(Surface_SetTarget(0, made));
      GR_ClearTarget(0xFF000000u, 1.0f, kClearColour);
      ASSERT_TRUE(Surface_ResetTarget());
    }
    for (frame = 0; frame < 3; ++frame) {
      screen_.Clear();
      DrawRoom();
      FlushVertexBatch();
      const std::vector<uint32_t> got = Screen();
      for (int k = 0; k < 3; ++k)
        EXPECT_EQ(got[static_cast<size_t>(4 * kPortsScreen + 4 + 10 * k)], k <= frame ? colours[k] : 0u)
            << "square " << k << " in frame " << frame;
      EXPECT_EQ(got[static_cast<size_t>(20 * kPortsScreen + 20)], 0u) << "frame " << frame;
    }
    if (second) Camera_RoomEnd(room);
  }
}

// The window clear of a room that clears the display, with the application surface in use: just
// before the first Pre Draw event that runs, so that what the event draws stays; without one,
// after the room is drawn. A 32 x 16 surface kept in its aspect leaves the window's top and bottom
// eight rows to show it.
class PreDrawClearGlTest : public RoomGlScreenTest {
 protected:
  void SetUp() override {
    RoomWorldTest::SetUp();
    OpenScreen(kPortsScreen);
    if (IsSkipped()) return;
    Camera_Init();
    LoadAndBuild({Obj("o_pre", -1, {Ev(8, 76, 0)})});
    // The Pre Draw event fills window (2, 2)-(6, 6) red.
    actions[0] = [](CInstance*, CInstance*) {
      Prim3D_Begin(kPrimTriangleFan, -1);
      Prim3D_VertexColour(2, 2, 0, kRed, 1);
      Prim3D_VertexColour(6, 2, 0, kRed, 1);
      Prim3D_VertexColour(6, 6, 0, kRed, 1);
      Prim3D_VertexColour(2, 6, 0, kRed, 1);
      Prim3D_End();
    };
    room->width = kPortsScreen;
    room->height = kPortsScreen / 2;
    room->viewsEnabled = false;
    room->showBackgroundColour = true;
    room->backgroundColour = kRoomColour;
    savedColour_ = Window_GetColour();
    savedKeepAspect_ = g_WindowDisplay.appSurfaceKeepAspect;
  }
  void TearDown() override {
    if (screen_.IsOpen()) {
      Window_SetColour(savedColour_);
      g_WindowDisplay.appSurfaceKeepAspect = savedKeepAspect_;
    }
    RoomGlScreenTest::TearDown();
  }
  int32_t savedColour_ = 0;
  bool savedKeepAspect_ = true;
};

TEST_F(PreDrawClearGlTest, TheWindowIsClearedBeforeTheFirstPreDrawEventOrAfterTheRoom) {
  constexpr uint32_t kWindow = 0x400000;
  Window_SetColour(static_cast<int32_t>(kWindow));
  g_AppSurface.enabled = true;
  g_WindowDisplay.appSurfaceKeepAspect = true;
  Surface_SetApplicationSize(kPortsScreen, kPortsScreen / 2);
  struct Case {
    bool clears, preDraw;
    uint32_t square, bar;  // window (4, 4) and (20, 4), in the top bar
  };
  const Case cases[] = {
      {true, true, kRed, kWindow},
      {true, false, kWindow, kWindow},
      {false, true, kRed, 0},
      {false, false, 0, 0},
  };
  CInstance* pre = nullptr;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.clears ? "clears" : "keeps") + (c.preDraw ? " with Pre Draw" : " without"));
    room->clearDisplayBuffer = c.clears;
    if (c.preDraw && pre == nullptr) pre = Spawn(0);
    if (!c.preDraw && pre != nullptr) {
      pre->instanceFlags &= ~INSTANCE_VISIBLE;  // no Pre Draw event runs for it
    } else if (pre != nullptr) {
      pre->instanceFlags |= INSTANCE_VISIBLE;
    }
    screen_.Clear();
    DrawRoom();
    FlushVertexBatch();
    const std::vector<uint32_t> got = ScreenColours(screen_);
    EXPECT_EQ(got[static_cast<size_t>(4 * kPortsScreen + 4)], c.square);
    EXPECT_EQ(got[static_cast<size_t>(4 * kPortsScreen + 20)], c.bar);
    EXPECT_EQ(got[static_cast<size_t>(16 * kPortsScreen + 16)], kRoomColour) << "the room in the surface";
  }
}

}  // namespace view_ports_gl_test

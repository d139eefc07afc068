// Application-surface rectangle, window-view-room mapping, sizes and cursors.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "runner/Graphics/Camera.h"
#include "runner/Graphics/Window.h"
#include "runner/Graphics/WindowGeometry.h"
#include "runner/IO/IO_Input.h"
#include "testkit/PythonReference.h"
#include "testkit/ScratchDir.h"

namespace window_geometry_test {

class WindowGeometryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Window_ResetState();
    WindowGeometry_Reset();
    g_WindowGameConfig = WindowGameConfig{};
  }
  void TearDown() override {
    Window_ResetSeams();
    WindowGeometry_Reset();
    Window_ResetState();
    g_WindowGameConfig = WindowGameConfig{};
  }
  static void Display(int appW, int appH, int dispW, int dispH) {
    g_WindowDisplay.appW = appW;
    g_WindowDisplay.appH = appH;
    g_WindowDisplay.dispW = dispW;
    g_WindowDisplay.dispH = dispH;
    g_WindowState.width = dispW;
    g_WindowState.height = dispH;
  }
};

TEST_F(WindowGeometryTest, AppSurfaceRectangle) {
  struct Case {
    int appW, appH, dispW, dispH;
    bool inUse, keep;
    int l, t, r, b;
  } cases[] = {
      {1280, 720, 1000, 1000, true, true, 0, 218, 1000, 780},
      {720, 1280, 1000, 1000, true, true, 218, 0, 780, 1000},
      {800, 600, 800, 600, true, true, 0, 0, 800, 600},
      {1280, 720, 1000, 1000, true, false, 0, 0, 1000, 1000},
      {1280, 720, 1000, 1000, false, true, 0, 0, 1000, 1000},
  };
  for (const Case& c : cases) {
    Display(c.appW, c.appH, c.dispW, c.dispH);
    g_WindowDisplay.appSurfaceInUse = c.inUse;
    g_WindowDisplay.appSurfaceKeepAspect = c.keep;
    int l, t, r, b;
    Window_GetAppSurfaceRect(&l, &t, &r, &b);
    EXPECT_EQ(l, c.l);
    EXPECT_EQ(t, c.t);
    EXPECT_EQ(r, c.r);
    EXPECT_EQ(b, c.b);
  }
}

const WindowRoomInfo* Room() {
  static WindowRoomInfo room;
  room.width = 1600;
  room.height = 1200;
  for (auto& v : room.views) v = WindowRoomView{false, -1};
  room.views[0] = WindowRoomView{true, -1};
  return &room;
}

TEST_F(WindowGeometryTest, WindowToRoomWithoutViews) {
  Display(800, 600, 800, 600);
  int x = 0, y = 0;
  Window_ToRoomCoords(100, 50, &x, &y);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 50);
  Window_Seams().currentRoom = &Room;
  Window_ToRoomCoords(100, 50, &x, &y);  // no port set: scaled by room over window size
  EXPECT_EQ(x, 200);
  EXPECT_EQ(y, 100);
  EXPECT_EQ(Window_ViewAtPoint(100, 50), -1);
}

TEST_F(WindowGeometryTest, WindowToRoomThroughAView) {
  Display(800, 600, 800, 600);
  Window_Seams().currentRoom = &Room;
  Window_SetPortRecord(0, 0, 0, 800, 600, 100, 200, 400, 300, 0.0f, -1, -1);
  EXPECT_EQ(Window_ActivePortCount(), 1);
  int x = 0, y = 0;
  Window_ToRoomCoords(400, 300, &x, &y);
  EXPECT_EQ(x, 300);
  EXPECT_EQ(y, 350);
  EXPECT_EQ(Window_ViewAtPoint(400, 300), 0);
  Window_FromViewCoords(0, 300, 350, &x, &y);
  EXPECT_EQ(x, 400);
  EXPECT_EQ(y, 300);

  // A tiny angle is unrotated one way (below 0.0001) but not the other (below 0.01 only).
  Window_SetPortRecord(0, 0, 0, 800, 600, 100, 200, 400, 300, 0.00005f, -1, -1);
  Window_ToRoomCoords(400, 300, &x, &y);
  EXPECT_EQ(x, 300);
  Window_SetPortRecord(0, 0, 0, 800, 600, 100, 200, 400, 300, 90.0f, -1, -1);
  Window_ToViewCoords(0, 400, 0, &x, &y);  // top centre of the port turns to the side
  EXPECT_EQ(x, 450);
  EXPECT_EQ(y, 350);
  EXPECT_EQ(Window_ActivePortCount(), 1);
  Window_ClearPortRecord(0);
  EXPECT_EQ(Window_ActivePortCount(), 0);
}

// After window_set_size the window is drawn at its new size while its state keeps the size it was
// created at: the pointer maps through the size the window is drawn at.
TEST_F(WindowGeometryTest, WindowToRoomThroughTheSizeTheWindowIsDrawnAt) {
  Display(1280, 720, 1280, 720);
  g_WindowState.width = 960;
  g_WindowState.height = 540;
  Window_Seams().currentRoom = &Room;
  int x = 0, y = 0;
  Window_ToRoomCoords(640, 360, &x, &y);  // no port: the room over the window
  EXPECT_EQ(x, 800);
  EXPECT_EQ(y, 600);
  // A 480 x 270 view in a 1920 x 1080 port, the ports drawn at 2/3 onto the 1280 x 720 surface.
  g_WindowDisplay.scaleX = g_WindowDisplay.scaleY = 1280.0f / 1920.0f;
  Window_SetPortRecord(0, 0, 0, 1920, 1080, 0, 0, 480, 270, 0.0f, -1, -1);
  Window_ToRoomCoords(960, 360, &x, &y);
  EXPECT_EQ(x, 360);
  EXPECT_EQ(y, 135);
  EXPECT_EQ(Window_ViewAtPoint(1270, 710), 0);  // the port's corner, past the created size
  // Before the first frame nothing was drawn: the created size.
  g_WindowDisplay.dispW = g_WindowDisplay.dispH = 0;
  g_WindowDisplay.appW = 960;
  g_WindowDisplay.appH = 540;
  g_WindowDisplay.scaleX = g_WindowDisplay.scaleY = 960.0f / 1920.0f;
  Window_ToRoomCoords(720, 270, &x, &y);
  EXPECT_EQ(x, 360);
  EXPECT_EQ(y, 135);
}

TEST_F(WindowGeometryTest, WindowToRoomThroughACamera) {
  // Cameras are not built: every camera is unknown, so the camera form keeps the port-relative
  // position, which for this port is the room position too.
  g_WindowGameConfig.headerMajorVersion = 2;
  Display(800, 600, 800, 600);
  Window_Seams().currentRoom = &Room;
  Window_SetPortRecord(0, 0, 0, 800, 600, 0, 0, 800, 600, 0.0f, -1, 7);
  int x = 0, y = 0;
  Window_ToRoomCoords(200, 150, &x, &y);
  EXPECT_EQ(x, 200);
  EXPECT_EQ(y, 150);
  Window_FromViewCoords(0, 200, 150, &x, &y);
  EXPECT_EQ(x, 200);
  EXPECT_EQ(y, 150);
  // An unknown camera leaves the port-relative position.
  Window_SetPortRecord(1, 0, 0, 800, 600, 0, 0, 800, 600, 0.0f, -1, 99);
  x = y = -1;
  Window_ToViewCoords(1, 30, 40, &x, &y);
  EXPECT_EQ(x, 30);
  EXPECT_EQ(y, 40);
}

// Two side-by-side views through their cameras in a window with bars left and right: the pointer
// belongs to the view drawn under it, measured from the game image's corner.
TEST_F(WindowGeometryTest, LetterboxedSplitScreenPicksTheViewUnderThePointer) {
  struct CamerasFreed {
    ~CamerasFreed() { CameraManager_FreeAll(); }
  } freed;
  g_WindowGameConfig.headerMajorVersion = 2;
  Display(800, 600, 1000, 600);  // the 800 x 600 image from x 100 to 900
  g_WindowDisplay.appSurfaceInUse = true;
  static WindowRoomInfo room;
  room.width = 2000;
  room.height = 600;
  for (auto& v : room.views) v = WindowRoomView{false, -1};
  room.views[0] = room.views[1] = WindowRoomView{true, -1};
  Window_Seams().currentRoom = [] { return static_cast<const WindowRoomInfo*>(&room); };
  const float leftRect[4] = {0, 0, 400, 600};
  const float rightRect[4] = {1000, 0, 400, 600};
  const int leftCamera = CameraManager_CreateFromView(leftRect, -1, -1, 0, 0, -1);
  const int rightCamera = CameraManager_CreateFromView(rightRect, -1, -1, 0, 0, -1);
  Window_SetPortRecord(0, 0, 0, 400, 600, 0, 0, 400, 600, 0.0f, -1, leftCamera);
  Window_SetPortRecord(1, 400, 0, 400, 600, 1000, 0, 400, 600, 0.0f, -1, rightCamera);
  struct Case {
    int windowX;
    int view;
    int roomX;
  } cases[] = {
      {150, 0, 50},     // the left view's left part
      {450, 0, 350},    // the left view's right edge, a bar width short of the right view's port
      {550, 1, 1050},   // the right view
      {880, 1, 1380},   // the right view's right edge, a bar width short of the image's end
  };
  for (const Case& c : cases) {
    int x = 0, y = 0;
    Window_ToRoomCoords(c.windowX, 300, &x, &y);
    EXPECT_EQ(x, c.roomX) << c.windowX;
    EXPECT_EQ(y, 300) << c.windowX;
    EXPECT_EQ(Window_ViewAtPoint(c.windowX, 300), c.view) << c.windowX;
  }
}

TEST_F(WindowGeometryTest, DegenerateSizesNeverTrapTheConversion) {
  Display(800, 600, 0, 0);
  g_WindowDisplay.appW = 0;
  Window_SetPortRecord(0, 0, 0, 10, 10, 0, 0, 10, 10, 0.0f, -1, -1);
  int x = 5, y = 5;
  // 0 / 0 reads as 0 and 600 / 0 saturates: defined values, never a trap or undefined behaviour.
  Window_ToViewCoords(0, 10, 10, &x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, INT32_MAX);
  x = y = 5;
  Window_ToViewCoords(40, 10, 10, &x, &y);  // outside the table: outputs untouched
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 5);
  // A port of no width or height leaves them untouched too.
  Window_SetPortRecord(1, 0, 0, 0, 10, 0, 0, 10, 10, 0.0f, -1, -1);
  Window_ToViewCoords(1, 10, 10, &x, &y);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 5);
}

// A saturated position less a negative port origin stays saturated instead of wrapping.
TEST_F(WindowGeometryTest, SaturatedPositionsKeepTheirEndThroughThePortOrigin) {
  struct Case {
    const char* name;
    int dispW, dispH;
    float portX, portY;
    int x, y;
    int roomX, roomY;
  } cases[] = {
      {"no drawn area, port left of and above the window", 0, 0, -5, -5, 10, 10, INT32_MAX, INT32_MAX},
      {"no drawn area, port right of and below the origin", 0, 0, 5, 5, -10, -10, INT32_MIN, INT32_MIN},
      {"no drawn area, negative point and port", 0, 0, -5, -5, -10, -10, INT32_MIN, INT32_MIN},
      {"a drawn window, port left of and above it", 800, 600, -5, -5, 10, 10, 15, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Display(800, 600, c.dispW, c.dispH);
    Window_SetPortRecord(0, c.portX, c.portY, 800, 600, 0, 0, 800, 600, 0.0f, -1, -1);
    int x = 0, y = 0;
    Window_ToViewCoords(0, c.x, c.y, &x, &y);
    EXPECT_EQ(x, c.roomX);
    EXPECT_EQ(y, c.roomY);
  }
}

// A replayed input file may hold any pointer position: the letterbox offset taken off it must not
// wrap at the ends of the int range.
TEST_F(WindowGeometryTest, ExtremePointsInALetterboxedWindowSaturate) {
  struct Case {
    const char* name;
    int appW, appH;
    bool throughView;
    int x, y;
    int roomX, roomY;
  } cases[] = {
      {"bars above and below, no view", 1280, 720, false, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN},
      {"bars left and right, no view", 720, 1280, false, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN},
      {"bars above and below, through a view", 1280, 720, true, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN},
      {"bars left and right, through a view", 720, 1280, true, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Window_ResetPortRecords();
    Display(c.appW, c.appH, 1000, 1000);
    g_WindowDisplay.appSurfaceInUse = true;
    Window_Seams().currentRoom = &Room;
    if (c.throughView) Window_SetPortRecord(0, 0, 0, 800, 600, 0, 0, 800, 600, 0.0f, -1, -1);
    int x = 0, y = 0;
    Window_ToRoomCoords(c.x, c.y, &x, &y);
    EXPECT_EQ(x, c.roomX);
    EXPECT_EQ(y, c.roomY);
  }
}

TEST_F(WindowGeometryTest, SetSizeCountdownRules) {
  g_WindowState.DisplayResetCountdown = 0;
  Window_SetSize(0, 100);
  EXPECT_EQ(g_WindowState.requestedWidth, -1);
  Window_SetSize(640, 480);
  EXPECT_EQ(g_WindowState.DisplayResetCountdown, 10);
  g_WindowState.DisplayResetCountdown = 1;
  Window_SetSize(700, 480);
  EXPECT_EQ(g_WindowState.DisplayResetCountdown, 1);
  g_WindowState.DisplayResetCountdown = 25;
  Window_SetSize(700, 480);
  EXPECT_EQ(g_WindowState.DisplayResetCountdown, 25);
}

TEST_F(WindowGeometryTest, CursorConstantsColourAndCaption) {
  Window_SetCursor(5);
  EXPECT_EQ(Window_GetCursor(), 5);
  EXPECT_EQ(g_WindowState.cursorHandle, host::window::kCursorNone);
  struct Case {
    int constant, index;
  } cases[] = {{0, 0}, {-2, 0}, {-1, 1}, {-5, 1}, {-3, 2}, {-4, 3}, {-9, 7}, {-12, 10}, {-21, 10},
               {-13, 11}, {-18, 11}, {-19, 12}, {-20, 13}, {-22, 14}, {-23, -1}, {1, -1}};
  for (const Case& c : cases) EXPECT_EQ(Window_CursorIndexForConstant(c.constant), c.index) << c.constant;
  Window_SetCursor(-3);
  EXPECT_EQ(g_WindowState.cursorHandle, 2);
  Window_SetColour(0x123456);
  EXPECT_EQ(Window_GetColour(), 0x123456);
  Window_SetCaption(nullptr, true);
  EXPECT_STREQ(Window_GetCaption(), "");
  Window_SetCaption("K\xC3\xA9strune", false);
  EXPECT_STREQ(Window_GetCaption(), "K\xC3\xA9strune");
}

TEST_F(WindowGeometryTest, SetMousePosNeedsFocusAndFullscreenSavesTheSize) {
  g_WindowState.hasFocus = false;
  Window_SetMousePos(10, 10);  // no window, no focus: nothing
  g_WindowState.width = 1024;
  g_WindowState.height = 768;
  Window_SetFullscreen(true);
  EXPECT_EQ(g_WindowState.savedWidth, 1024);
  EXPECT_TRUE(g_WindowState.fullscreenApplied);
  EXPECT_EQ(g_WindowState.DisplayResetCountdown, 1);
  g_WindowState.DisplayResetCountdown = 0;
  Window_SetFullscreen(true);
  EXPECT_EQ(g_WindowState.DisplayResetCountdown, 0);
}

TEST_F(WindowGeometryTest, MouseRoomPositionOfADevice) {
  IO_ResetAll();
  IO_StepSide.mouseWindowX[0] = 100;
  IO_StepSide.mouseWindowY[0] = 50;
  int x = 1, y = 1;
  Window_GetMouseRoomPos(10, &x, &y);
  EXPECT_EQ(x, 0);
  Window_GetMouseRoomPos(0, &x, &y);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 50);
  // A running room without a window to scale by (tools, tests): the window position still.
  Window_Seams().currentRoom = &Room;
  Window_GetMouseRoomPos(0, &x, &y);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 50);
  // With the window drawn at 800 x 600: into the 1600 x 1200 room.
  Display(800, 600, 800, 600);
  Window_GetMouseRoomPos(0, &x, &y);
  EXPECT_EQ(x, 200);
  EXPECT_EQ(y, 100);
  IO_ResetAll();
}

// The letterbox rectangle and both view mappings, against a single-precision model in Python, over
// surfaces and windows of other shapes and views turned by angles on either side of the thresholds.
constexpr const char* kMappingModel = R"PY(
import math, struct, sys
def f(x): return struct.unpack('f', struct.pack('f', x))[0]
def rect(aw, ah, dw, dh):
    a = f(f(aw) / f(ah))
    if f(dh) > f(f(dw) / a):
        h = f(f(f(ah) / f(aw)) * f(dw))
        top = int(f(f(f(dh) - h) * f(0.5)))
        return 0, top, dw, int(f(f(top) + h))
    w = f(f(dh) * a)
    left = int(f(f(f(dw) - w) * f(0.5)))
    return left, 0, int(f(f(left) + w)), dh
pX, pY, pW, pH, vX, vY, vW, vH = 10.0, 20.0, 300.0, 200.0, 50.5, 70.25, 600.0, 333.0
out = []
for aw, ah in [(1280, 720), (720, 1280), (640, 480), (333, 217)]:
    for dw, dh in [(1000, 1000), (1920, 1080), (800, 600), (1001, 997)]:
        l, t, r, b = rect(aw, ah, dw, dh)
        for angle in [0.0, 0.00005, 0.005, 30.0, -45.5, 180.0]:
            a = f(angle)
            for x in range(-7, 1100, 173):
                for y in range(3, 1100, 211):
                    px = int(f(f(f(aw) / f(dw - 2 * l)) * f(x - l))) - int(pX)
                    py = int(f(f(y - t) * f(f(ah) / f(dh - 2 * t)))) - int(pY)
                    dx, dy = f(f(f(px) * vW) / pW), f(f(f(py) * vH) / pH)
                    if abs(a) < f(0.0001):
                        rx, ry = round(f(vX + dx)), round(f(vY + dy))
                    else:
                        q = a * -math.pi / 180.0
                        rx = round(math.cos(q) * (dx - vW / 2) + (vX + vW / 2) + math.sin(q) * (dy - vH / 2))
                        ry = round((vY + vH / 2) - math.sin(q) * (dx - vW / 2) + math.cos(q) * (dy - vH / 2))
                    gx, gy = f(f(x) + f(0.25)), f(f(y) - f(0.5))
                    ga, gb = f(f(f(gx - vX) * pW) / vW), f(f(f(gy - vY) * pH) / vH)
                    if abs(a) < f(0.01):
                        wx, wy = round(f(pX + ga)), round(f(pY + gb))
                    else:
                        q = a * math.pi / 180.0
                        wx = round(math.cos(q) * (ga - pW / 2) + (pX + pW / 2) + math.sin(q) * (gb - pH / 2))
                        wy = round(pH / 2 + pY - math.sin(q) * (ga - pW / 2) + math.cos(q) * (gb - pH / 2))
                    out.append('%d %d %d %d %.9g %d %d %d %d %d %d %d %d %d %d' %
                               (aw, ah, dw, dh, a, x, y, l, t, r, b, rx, ry, wx, wy))
open(sys.argv[1], 'w').write('\n'.join(out) + '\n')
)PY";

TEST_F(WindowGeometryTest, MappingsAgreeWithASinglePrecisionModel) {
  testkit::ScratchDir scratch("window_mapping_model");
  const std::vector<std::string> lines = testkit::LinesFromPython(scratch, kMappingModel);
  ASSERT_FALSE(lines.empty());
  g_WindowDisplay.appSurfaceInUse = true;
  g_WindowDisplay.appSurfaceKeepAspect = true;
  int failures = 0;
  for (const std::string& line : lines) {
    std::istringstream in(line);
    int appW, appH, dispW, dispH, x, y, want[8];
    float angle;
    in >> appW >> appH >> dispW >> dispH >> angle >> x >> y;
    for (int& w : want) in >> w;
    ASSERT_TRUE(static_cast<bool>(in)) << line;
    Display(appW, appH, dispW, dispH);
    Window_SetPortRecord(0, 10, 20, 300, 200, 50.5f, 70.25f, 600, 333, angle, -1, -1);
    int got[8];
    Window_GetAppSurfaceRect(&got[0], &got[1], &got[2], &got[3]);
    Window_ToViewCoords(0, x, y, &got[4], &got[5]);
    Window_FromViewCoords(0, static_cast<float>(x) + 0.25f, static_cast<float>(y) - 0.5f, &got[6], &got[7]);
    if (!std::equal(got, got + 8, want) && ++failures <= 5) {
      ADD_FAILURE() << line << " got " << got[0] << " " << got[1] << " " << got[2] << " " << got[3] << " " << got[4]
                    << " " << got[5] << " " << got[6] << " " << got[7];
    }
  }
  EXPECT_EQ(failures, 0);
}

}  // namespace window_geometry_test

namespace window_geometry_test {

// A camera turned a quarter round: the pointer maps back through the turn, and a room point maps
// out to the window pixel it is drawn at (right of the view's centre lies room +y, above it room +x).
TEST_F(WindowGeometryTest, TheMappingFollowsATurnedCamera) {
  struct CamerasFreed {
    ~CamerasFreed() { CameraManager_FreeAll(); }
  } freed;
  g_WindowGameConfig.headerMajorVersion = 2;
  Display(640, 360, 640, 360);
  Window_Seams().currentRoom = &Room;
  const float rect[4] = {100, 50, 640, 360};
  const int id = CameraManager_CreateFromView(rect, -1, -1, 0, 0, -1);
  CCamera* camera = CameraManager_Find(id);
  ASSERT_NE(camera, nullptr);
  camera->angle = 90;
  Camera_BuildOrtho(camera, 420, 230);
  Window_SetPortRecord(0, 0, 0, 640, 360, 100, 50, 640, 360, 90.0f, -1, id);
  struct Case {
    int window[2];
    int room[2];
  } cases[] = {
      {{320, 180}, {420, 230}},  // the centre stays
      {{420, 180}, {420, 330}},
      {{320, 80}, {520, 230}},
      {{220, 280}, {320, 130}},
  };
  for (const Case& c : cases) {
    int x = 0, y = 0;
    Window_ToViewCoords(0, c.window[0], c.window[1], &x, &y);
    EXPECT_EQ(x, c.room[0]) << c.window[0] << "," << c.window[1];
    EXPECT_EQ(y, c.room[1]) << c.window[0] << "," << c.window[1];
    // Half a pixel in, so that the truncation lands on the pixel whatever the rounding.
    Window_FromViewCoords(0, static_cast<float>(c.room[0]) - 0.5f, static_cast<float>(c.room[1]) + 0.5f, &x, &y);
    EXPECT_EQ(x, c.window[0]) << c.room[0] << "," << c.room[1];
    EXPECT_EQ(y, c.window[1]) << c.room[0] << "," << c.room[1];
  }
}

}  // namespace window_geometry_test

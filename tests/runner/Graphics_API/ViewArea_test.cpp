// View bounds of the 2D view area: the 0.999 margin truncated away, and the bounding box of a
// rotated rectangle. On the recording device: the render size, and the view and projection the
// view area sets in 2D, in 3D mode and in 3D mode with perspective.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "host/gpu/Device.h"
#include "host/gpu/PipelineState.h"
#include "host/gpu/Recorder.h"
#include "runner/Graphics_API/Display.h"
#include "runner/Graphics_API/RenderState.h"
#include "runner/Graphics_API/StateManager.h"
#include "runner/Graphics_API/ViewArea.h"
#include "tests/runner/Graphics_API/DisplayTestSupport.h"

// A namespace of its own: its Call is the recorder's call record, not a built-in call.
namespace view_area_test {

using host::gpu::Call;

TEST(ViewArea, BoundsOfPlainAndRotatedAreas) {
  struct Case {
    float x, y, w, h, angle;
    int32_t want[4];
  } cases[] = {
      {0, 0, 640, 480, 0, {0, 0, 640, 480}},
      {10.5f, -20, 100, 50, 0, {9, -20, 111, 30}},
      {0, 0, 100, 100, 45, {-20, -20, 120, 120}},
  };
  for (const Case& c : cases) {
    GR_SetViewBounds(c.x, c.y, c.w, c.h, c.angle);
    int32_t got[4];
    GR_GetViewBounds(got);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(got[i], c.want[i]) << c.angle << " " << i;
  }
}

class ViewAreaDeviceTest : public disptest::RecordingDisplayTest {
 protected:
  void TearDown() override {
    g_3DMode = false;
    GR_SetPerspective(true);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    GR_SetMatrices(identity, identity, identity);
    RecordingDisplayTest::TearDown();
  }

  // A room point through the view and projection, divided by w: normalised device coordinates.
  static void Project(float x, float y, float out[3]) {
    float view[16], proj[16], vp[16];
    GR_GetMatrix(kMatrixView, view);
    GR_GetMatrix(kMatrixProjection, proj);
    Matrix_Multiply(view, proj, vp);
    const float clip[4] = {x * vp[0] + y * vp[4] + vp[12], x * vp[1] + y * vp[5] + vp[13],
                           x * vp[2] + y * vp[6] + vp[14], x * vp[3] + y * vp[7] + vp[15]};
    for (int i = 0; i < 3; ++i) out[i] = clip[i] / clip[3];
  }
};

TEST_F(ViewAreaDeviceTest, RenderSizeIsClampedToTheWindowAndSetsTheView) {
  // Without a device the size is only stored.
  int32_t vp[4];
  GR_GetDeviceViewport(vp);
  GR_SetRenderSize(320, 200);
  int32_t w = 0, h = 0;
  GR_GetRenderSize(&w, &h);
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 200);
  int32_t after[4];
  GR_GetDeviceViewport(after);
  EXPECT_EQ(after[2], vp[2]);

  ASSERT_TRUE(Init(0, 640, 480));
  const uint32_t viewports = Rec().Count(Call::kRSSetViewports);
  GR_SetRenderSize(800, 300);
  GR_GetRenderSize(&w, &h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 300);
  GR_GetDeviceViewport(vp);
  EXPECT_EQ(vp[0], 0);
  EXPECT_EQ(vp[2], 640);
  EXPECT_EQ(vp[3], 300);
  float area[5];
  GR_GetViewArea(area);
  EXPECT_EQ(area[2], 640);
  EXPECT_EQ(area[3], 300);
  EXPECT_EQ(Rec().Count(Call::kRSSetViewports), viewports + 1);
  float proj[16];
  GR_GetMatrix(kMatrixProjection, proj);
  EXPECT_FLOAT_EQ(proj[5], -2.0f / 300);

  // The same size again (also after clamping) changes nothing on the device.
  GR_SetViewport(5, 5, 10, 10);
  GR_SetRenderSize(900, 300);
  GR_GetDeviceViewport(vp);
  EXPECT_EQ(vp[0], 5);
  EXPECT_EQ(Rec().Count(Call::kRSSetViewports), viewports + 2);
}

// Start-up leaves the 2D view of the render size in force: drawing before the first room is drawn
// lands where it would in an unscrolled room, and the view bounds cover the screen.
TEST_F(ViewAreaDeviceTest, StartUpSetsTheViewAreaOfTheRenderSize) {
  GR_StoreViewArea(0, 0, 0, 0, 0);
  GR_SetViewBounds(0, 0, 0, 0, 0);
  ASSERT_TRUE(Init(0, 320, 200));
  float area[5];
  GR_GetViewArea(area);
  const float wantArea[5] = {0, 0, 320, 200, 0};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(area[i], wantArea[i]) << i;
  int32_t bounds[4];
  GR_GetViewBounds(bounds);
  const int32_t wantBounds[4] = {0, 0, 320, 200};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(bounds[i], wantBounds[i]) << i;
  float topLeft[3], bottomRight[3];
  Project(0, 0, topLeft);
  Project(320, 200, bottomRight);
  EXPECT_FLOAT_EQ(topLeft[0], -1.0f);
  EXPECT_FLOAT_EQ(topLeft[1], 1.0f);
  EXPECT_FLOAT_EQ(bottomRight[0], 1.0f);
  EXPECT_FLOAT_EQ(bottomRight[1], -1.0f);
}

// A script's view port may lie anywhere in the int range: the scissor's far edges stop at its
// ends rather than overflow.
TEST_F(ViewAreaDeviceTest, ScissorEdgesOfFarPortsSaturate) {
  ASSERT_TRUE(Init(0, 640, 480));
  struct Case {
    int32_t x, y, w, h;
    int32_t right, bottom;
  } cases[] = {
      {10, 20, 100, 50, 110, 70},
      {2000000000, 2000000000, 2000000000, 2000000000, INT32_MAX, INT32_MAX},
      {-2000000000, -2000000000, -2000000000, -2000000000, INT32_MIN, INT32_MIN},
  };
  for (const Case& c : cases) {
    GR_SetViewport(c.x, c.y, c.w, c.h);
    const host::gpu::Rect& r = g_Display.device->state().scissor;
    EXPECT_EQ(r.left, c.x);
    EXPECT_EQ(r.top, c.y);
    EXPECT_EQ(r.right, c.right) << c.x;
    EXPECT_EQ(r.bottom, c.bottom) << c.y;
  }
  GR_SetViewport(0, 0, 640, 480);
}

TEST_F(ViewAreaDeviceTest, ThreeDimensionalBranches) {
  ASSERT_TRUE(Init(0, 640, 480));
  struct Case {
    bool mode3D, perspective;
    float eyeZ, proj0, proj5;
    bool isPerspective;
    float topLeftY;  // where the room's top edge lands (normalised y)
  };
  const Case cases[] = {
      {false, true, 16000, 2.0f / 640, -2.0f / 480, false, 1},
      {true, false, 16000, 2.0f / 640, 2.0f / 480, false, -1},
      // The eye stands the view's width before the room: a frustum of width 1 and height h / w at
      // distance 1 covers the room exactly at distance w.
      {true, true, 640, 2.0f, 2.0f / 0.75f, true, -1},
  };
  for (const Case& c : cases) {
    g_3DMode = c.mode3D;
    GR_SetPerspective(c.perspective);
    GR_SetViewArea(0, 0, 640, 480, 0);
    float view[16], proj[16];
    GR_GetMatrix(kMatrixView, view);
    GR_GetMatrix(kMatrixProjection, proj);
    EXPECT_FLOAT_EQ(view[12], -320) << c.mode3D << c.perspective;
    EXPECT_FLOAT_EQ(view[13], -240);
    EXPECT_FLOAT_EQ(view[14], c.eyeZ);
    EXPECT_FLOAT_EQ(proj[0], c.proj0);
    EXPECT_FLOAT_EQ(proj[5], c.proj5);
    EXPECT_FLOAT_EQ(proj[11], c.isPerspective ? 1.0f : 0.0f);
    EXPECT_EQ(GR_ViewAreaIsPerspective(), c.isPerspective);
    EXPECT_EQ(g_GR_Projection2D, !c.isPerspective);
    float p[3];
    Project(0, 0, p);
    EXPECT_NEAR(p[0], -1, 1e-5);
    EXPECT_NEAR(p[1], c.topLeftY, 1e-5);
    Project(640, 480, p);
    EXPECT_NEAR(p[0], 1, 1e-5);
    EXPECT_NEAR(p[1], -c.topLeftY, 1e-5);
    EXPECT_GT(p[2], 0);
    EXPECT_LT(p[2], 1);
    // The view bounds do not depend on the projection.
    int32_t bounds[4];
    GR_GetViewBounds(bounds);
    EXPECT_EQ(bounds[2], 640);
  }
  // A rotated perspective view turns its up vector with the angle.
  g_3DMode = true;
  GR_SetPerspective(true);
  GR_SetViewArea(0, 0, 640, 480, 90);
  float p[3];
  Project(320 + 100, 240, p);
  EXPECT_NEAR(p[0], 0, 1e-5);
  EXPECT_NEAR(std::fabs(p[1]), 100.0f / 240, 1e-5);
}

}  // namespace view_area_test

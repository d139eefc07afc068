// The d3d pipeline on the GL back end (SDL's offscreen driver), read back in pixels: the
// projection built-ins and cameras put room points where the matrices say, culling keeps the
// faces wound clockwise on the screen (so a perspective view, which turns room y up, keeps the
// other winding), depth writes and the depth test, a point light's range, and the solids with
// their texture repeats. Expected pictures are worked from the matrices by hand: a primitive
// covers the pixels whose centres it contains.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "runner/Graphics/Camera.h"
#include "runner/Graphics/D3D.h"
#include "runner/Graphics/DrawColour.h"
#include "runner/Graphics/Prim3D.h"
#include "runner/Graphics/Surface.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics/TexturePage.h"
#include "runner/Graphics_API/Display.h"
#include "runner/Graphics_API/Frame.h"
#include "runner/Graphics_API/Matrix.h"
#include "runner/Graphics_API/RenderState.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Graphics_API/ViewArea.h"
#include "runner/Platform/MemoryManager.h"
#include "tests/runner/Graphics_API/DisplayTestSupport.h"

namespace d3_d_pixels_gl_test {

constexpr int kD3DSize = 16;
// Explicit vertex colours carry bit 0 of red; inherited ones have it cleared.
constexpr uint32_t kRed = 0x0000FF, kGreen = 0x00FF01, kBlue = 0xFF0001, kInheritedWhite = 0xFFFFFE;

class D3DPixelsGlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!disptest::StartGlScreen(kD3DSize, &window_, &why)) GTEST_SKIP() << why;
    Texture_FreeTable();
    TexturePages_Reset();
    Surface_Init();
    disptest::ResetGlDrawing();
    Prim3D_ResetState();
    RenderState_InitDefaults();
    Camera_Init();
    GR_SetViewport(0, 0, kD3DSize, kD3DSize);
    GR_SetViewArea(0, 0, kD3DSize, kD3DSize, 0);
    GR_Set3DMode(true);
  }
  void TearDown() override {
    if (window_ == nullptr) return;
    FlushVertexBatch();
    GR_D3D_ResetState();
    RenderState_InitDefaults();
    Prim3D_ResetState();
    Camera_Init();
    Surface_FreeAll();
    TexturePages_Reset();
    Texture_FreeAll();
    GR_FreeWhiteTexture();
    disptest::CloseGlDisplay(window_);
  }

  // What `draw` leaves on a cleared black surface of the test's size, red in the lowest byte.
  std::vector<uint32_t> Render(const std::function<void()>& draw) {
    std::vector<uint32_t> out;
    const int32_t id = Surface_Create(kD3DSize, kD3DSize, -1);
    if (id < 0 || !Surface_SetTarget(0, id)) {
      ADD_FAILURE() << "no surface to draw on";
      return out;
    }
    GR_Draw_Clear(0xFF000000u);
    draw();
    FlushVertexBatch();
    EXPECT_TRUE(Surface_ResetTarget());
    uint32_t* px = Surface_ReadPixels(id, 0, 0, kD3DSize, kD3DSize);
    if (px != nullptr) {
      for (int i = 0; i < kD3DSize * kD3DSize; ++i) out.push_back(px[i] & 0xFFFFFFu);
      MemoryManager_Free(px);
    }
    Surface_Free(id, false);
    return out;
  }

  // A square in one explicit colour, listed clockwise in room coordinates (y down) or the other way.
  static void Square(float x1, float y1, float x2, float y2, float z, uint32_t colour, bool clockwise = true) {
    const float xs[4] = {x1, x2, x2, x1}, ys[4] = {y1, y1, y2, y2};
    Prim3D_Begin(kPrimTriangleFan, -1);
    for (int k = 0; k < 4; ++k) {
      const int i = clockwise ? k : (4 - k) % 4;
      Prim3D_VertexColour(xs[i], ys[i], z, colour, 1);
    }
    Prim3D_End();
  }

  SDL_Window* window_ = nullptr;
};

std::vector<uint32_t> Picture(std::initializer_list<disptest::Paint> paints) {
  return disptest::Painted(kD3DSize, paints);
}

std::string Differences(const std::vector<uint32_t>& got, const std::vector<uint32_t>& want) {
  if (got.size() != want.size()) return "no picture";
  std::ostringstream s;
  int n = 0;
  for (int i = 0; i < kD3DSize * kD3DSize; ++i) {
    const auto k = static_cast<size_t>(i);
    if (got[k] != want[k] && n++ < 6)
      s << " (" << i % kD3DSize << "," << i / kD3DSize << ") got " << std::hex << got[k] << " want " << want[k]
        << std::dec;
  }
  if (n > 6) s << " ... " << n << " in all";
  return s.str();
}

struct PictureCase {
  const char* name;
  std::function<void()> draw;
  std::vector<uint32_t> want;
};

TEST_F(D3DPixelsGlTest, ProjectionsCamerasCullingAndDepthPlaceWhatTheMatricesSay) {
  const auto ortho = [] { GR_SetProjectionOrtho(0, 0, kD3DSize, kD3DSize, 0); };
  const auto perspective = [] { GR_SetProjectionPerspective(0, 0, kD3DSize, kD3DSize, 0); };
  const PictureCase cases[] = {
      {"the orthographic projection keeps room y down",
       [&] {
         ortho();
         Square(2, 2, 10, 6, 0, kRed);
       },
       Picture({{2, 2, 10, 6, kRed}})},
      // Turned 90 degrees: room (x, y) lands on (y, 16 - x).
      {"a turned orthographic projection",
       [] {
         GR_SetProjectionOrtho(0, 0, kD3DSize, kD3DSize, 90);
         Square(2, 2, 10, 6, 0, kRed);
       },
       Picture({{2, 6, 6, 14, kRed}})},
      // The eye stands 16 before the plane z = 0, which fills the view with room y up; at z = 16,
      // twice as far, a square shows at half its size about the centre.
      {"the perspective projection",
       [&] {
         perspective();
         Square(2, 2, 10, 6, 0, kRed);
         Square(0, 8, 16, 16, 16, kGreen);
       },
       Picture({{2, 10, 10, 14, kRed}, {4, 4, 12, 8, kGreen}})},
      {"culling keeps the faces wound clockwise on the screen",
       [&] {
         ortho();
         GR_SetCulling(true);
         Square(1, 1, 7, 7, 0, kRed, true);
         Square(9, 9, 15, 15, 0, kGreen, false);
         GR_SetCulling(false);
       },
       Picture({{1, 1, 7, 7, kRed}})},
      {"a perspective view turns room y up, and with it the winding culling keeps",
       [&] {
         perspective();
         GR_SetCulling(true);
         Square(1, 1, 7, 7, 0, kRed, true);
         Square(9, 9, 15, 15, 0, kGreen, false);
         GR_SetCulling(false);
       },
       Picture({{9, 1, 15, 7, kGreen}})},
      {"the farther square fails the depth test where the nearer one wrote",
       [&] {
         ortho();
         Square(0, 0, 8, 8, 0, kRed);
         Square(4, 4, 12, 12, 100, kGreen);
       },
       Picture({{4, 4, 12, 12, kGreen}, {0, 0, 8, 8, kRed}})},
      {"without depth writes the farther square passes",
       [&] {
         ortho();
         GR_SetZWrite(false);
         Square(0, 0, 8, 8, 0, kRed);
         Square(4, 4, 12, 12, 100, kGreen);
         FlushVertexBatch();
         GR_SetZWrite(true);
       },
       Picture({{0, 0, 8, 8, kRed}, {4, 4, 12, 12, kGreen}})},
      {"without the depth test the last one drawn wins",
       [&] {
         ortho();
         GR_SetZTest(false);
         Square(0, 0, 8, 8, 0, kBlue);
         Square(4, 4, 12, 12, 100, kGreen);
         FlushVertexBatch();
         GR_SetZTest(true);
       },
       Picture({{0, 0, 8, 8, kBlue}, {4, 4, 12, 12, kGreen}})},
      {"a camera of half the target's size shows its rectangle doubled",
       [] {
         CCamera* c = CameraManager_Create();
         c->viewX = 4, c->viewY = 4, c->viewWidth = 8, c->viewHeight = 8;
         Camera_Rebuild(c);
         Camera_Apply(c);
         Square(4, 4, 8, 6, 0, kRed);
       },
       Picture({{0, 0, 8, 4, kRed}})},
      // Corners on the screen: (3.27, 3.80), (6.73, 1.80), (7.73, 3.54), (4.27, 5.54).
      {"a camera turned 30 degrees",
       [] {
         CCamera* c = CameraManager_Create();
         c->viewWidth = kD3DSize, c->viewHeight = kD3DSize, c->angle = 30;
         Camera_Rebuild(c);
         Camera_Apply(c);
         Square(6, 2, 10, 4, 0, kRed);
       },
       Picture({{6, 2, 7, 3, kRed}, {4, 3, 8, 4, kRed}, {4, 4, 6, 5, kRed}})},
      // The perspective camera's own flip undoes the one Camera_Apply adds: room y up, as above.
      {"a perspective camera",
       [] {
         CCamera* c = CameraManager_Create();
         c->viewWidth = kD3DSize, c->viewHeight = kD3DSize;
         Camera_BuildPerspective(c, kD3DSize / 2.0f, kD3DSize / 2.0f);
         Camera_Apply(c);
         Square(2, 2, 10, 6, 0, kRed);
       },
       Picture({{2, 10, 10, 14, kRed}})},
  };
  for (const PictureCase& c : cases) {
    SCOPED_TRACE(c.name);
    Camera_Init();
    EXPECT_EQ(Differences(Render(c.draw), c.want), "");
  }
}

TEST_F(D3DPixelsGlTest, SolidsDrawTheirLitFacesAndRepeatTheirTexture) {
  // A 2 x 2 texture: red, green over blue, white; the inherited white takes bit 0 off red.
  const uint32_t texels[4] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFFFFFFFFu};
  const int32_t texture = Texture_CreateFromPixels(2, 2, reinterpret_cast<const uint8_t*>(texels), 16);
  ASSERT_GE(texture, 0);
  const PictureCase cases[] = {
      {"a floor repeats its texture twice across and once down",
       [texture] {
         GR_SetProjectionOrtho(0, 0, kD3DSize, kD3DSize, 0);
         Mesh_DrawFloor(0, 0, 0, 16, 16, 0, texture, 2, 1);
       },
       Picture({{0, 0, 4, 8, 0x0000FE}, {4, 0, 8, 8, 0x00FF00}, {8, 0, 12, 8, 0x0000FE}, {12, 0, 16, 8, 0x00FF00},
                {0, 8, 4, 16, 0xFF0000}, {4, 8, 8, 16, kInheritedWhite}, {8, 8, 12, 16, 0xFF0000},
                {12, 8, 16, 16, kInheritedWhite}})},
      // Turned about x by 90 degrees the wall stands in the view plane: u along x, v down.
      {"a wall turned into the view",
       [texture] {
         GR_SetProjectionOrtho(0, 0, kD3DSize, kD3DSize, 0);
         float m[16];
         Matrix_BuildRotationX(m, 90);
         GR_Transform_Set(m);
         Mesh_DrawWall(0, 0, 0, 16, 0, 16, texture, 1, 1);
         FlushVertexBatch();
         Matrix_SetIdentity(m);
         GR_Transform_Set(m);
       },
       Picture({{0, 0, 8, 8, 0x0000FE}, {8, 0, 16, 8, 0x00FF00}, {0, 8, 8, 16, 0xFF0000},
                {8, 8, 16, 16, kInheritedWhite}})},
      // Lit along +z, only the face towards the eye is bright; culled, the faces turned away go,
      // and the side faces (all turned away from an eye over the middle) with them.
      {"a lit, culled block in perspective shows only its front face",
       [] {
         GR_SetProjectionPerspective(0, 0, kD3DSize, kD3DSize, 0);
         GR_SetCulling(true);
         GR_Light_DefineDirection(0, 0, 0, 1, 0xFFFFFF);
         GR_Light_Enable(0, true);
         GR_Light_SetLighting(true);
         Mesh_DrawBlock(4, 4, 0, 12, 12, 8, -1, 1, 1);
         FlushVertexBatch();
         GR_Light_SetLighting(false);
         GR_Light_Enable(0, false);
         GR_SetCulling(false);
       },
       Picture({{4, 4, 12, 12, kInheritedWhite}})},
  };
  GR_SetDrawColour(0xFFFFFF);
  GR_SetTextureInterpolationAll(false);
  for (const PictureCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Differences(Render(c.draw), c.want), "");
  }
}

TEST_F(D3DPixelsGlTest, APointLightReachesOnlyWithinItsRange) {
  // A white light 10 before the middle of the plane z = 0, reaching 12: a square about the middle
  // has every corner within reach and faces it head on; one in a corner has none within reach.
  GR_SetProjectionOrtho(0, 0, kD3DSize, kD3DSize, 0);
  const std::vector<uint32_t> got = Render([] {
    GR_Light_DefinePoint(1, 8, 8, -10, 12, 0xFFFFFF);
    GR_Light_Enable(1, true);
    GR_Light_SetLighting(true);
    for (const float at : {7.0f, 0.0f}) {
      Prim3D_Begin(kPrimTriangleFan, -1);
      const float xs[4] = {at, at + 2, at + 2, at}, ys[4] = {at, at, at + 2, at + 2};
      for (int k = 0; k < 4; ++k) Prim3D_VertexNormalColour(xs[k], ys[k], 0, 0, 0, -1, 0xFFFFFF, 1);
      Prim3D_End();
    }
    FlushVertexBatch();
    GR_Light_SetLighting(false);
    GR_Light_Enable(1, false);
  });
  ASSERT_EQ(got.size(), static_cast<size_t>(kD3DSize * kD3DSize));
  // Each corner of the middle square is lit by 10 / (distance of about 10.05): 0.99 of white.
  for (const int at : {7 * kD3DSize + 7, 8 * kD3DSize + 8}) {
    for (int shift : {0, 8, 16}) EXPECT_GE((got[static_cast<size_t>(at)] >> shift) & 0xFFu, 0xF8u) << at;
  }
  EXPECT_EQ(got[0], 0u);
  EXPECT_EQ(got[1 * kD3DSize + 1], 0u);
}

}  // namespace d3_d_pixels_gl_test

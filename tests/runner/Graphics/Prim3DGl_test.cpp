// 3-D primitives on the GL back end (SDL's offscreen driver): with the depth test on, the nearer
// of two overlapping squares wins whatever order they are drawn in; without it the last one drawn.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "runner/Graphics/D3D.h"
#include "runner/Graphics/DrawColour.h"
#include "runner/Graphics/Prim3D.h"
#include "runner/Graphics/Surface.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics/TexturePage.h"
#include "runner/Graphics_API/Display.h"
#include "runner/Graphics_API/Frame.h"
#include "runner/Graphics_API/GPUTexture.h"
#include "runner/Graphics_API/RenderState.h"
#include "runner/Graphics_API/StateManager.h"
#include "runner/Graphics_API/TextureStage.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Graphics_API/ViewArea.h"
#include "runner/Platform/MemoryManager.h"
#include "tests/runner/Graphics_API/DisplayTestSupport.h"

namespace {

constexpr int kPrim3DSize = 16;

class Prim3DGlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    window_ = disptest::OpenGlDisplay(kPrim3DSize, kPrim3DSize, &why);
    if (window_ == nullptr) GTEST_SKIP() << why;
    ASSERT_TRUE(GR_D3D_Init(window_, kPrim3DSize, kPrim3DSize, 0));
    g_FramePacing.vsyncCounting = false;
    Texture_FreeTable();
    TexturePages_Reset();
    Surface_Init();
    // Untextured vertices draw with the white texture, made at start-up by the runner.
    disptest::ResetGlDrawing();
    Prim3D_ResetState();
    GR_SetViewport(0, 0, kPrim3DSize, kPrim3DSize);
    GR_SetViewArea(0, 0, kPrim3DSize, kPrim3DSize, 0);
  }
  void TearDown() override {
    if (window_ == nullptr) return;
    FlushVertexBatch();
    GR_D3D_ResetState();
    Prim3D_ResetState();
    Surface_FreeAll();
    TexturePages_Reset();
    Texture_FreeAll();
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    GR_SetMatrices(identity, identity, identity);
    GR_FreeWhiteTexture();
    disptest::CloseGlDisplay(window_);
  }

  // A square over (x1, y1)-(x2, y2) at depth z in one explicit colour.
  static void Square(float x1, float y1, float x2, float y2, float z, uint32_t colour) {
    Prim3D_Begin(kPrimTriangleFan, -1);
    Prim3D_VertexColour(x1, y1, z, colour, 1);
    Prim3D_VertexColour(x2, y1, z, colour, 1);
    Prim3D_VertexColour(x2, y2, z, colour, 1);
    Prim3D_VertexColour(x1, y2, z, colour, 1);
    Prim3D_End();
  }
  static uint32_t At(const uint32_t* px, int x, int y) { return px[y * kPrim3DSize + x] & 0xFFFFFFu; }

  SDL_Window* window_ = nullptr;
};

TEST_F(Prim3DGlTest, NearerSquareWinsWithTheDepthTest) {
  const int32_t id = Surface_Create(kPrim3DSize, kPrim3DSize, -1);
  ASSERT_GE(id, 0);
  // Explicit colours carry bit 0 of red: 0x0000FF stays 0x0000FF, 0x00FF00 becomes 0x00FF01.
  struct Case {
    bool depth;
    float firstZ, secondZ;
    uint32_t overlap;
  };
  const Case cases[] = {
      {true, 10, 100, 0x0000FF},    // red near first: green behind it fails
      {true, 100, 10, 0x00FF01},    // green near second: drawn over red
      {false, 10, 100, 0x00FF01},   // no test: the last one drawn
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Surface_SetTarget(0, id));
    GR_Set3DMode(c.depth);
    GR_SetZTest(c.depth);
    GR_Draw_Clear(0xFF000000u);
    // Room pixels to clip space, y down; depth 0..1000 to 0..1.
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float projection[16] = {2.0f / kPrim3DSize, 0, 0, 0, 0, -2.0f / kPrim3DSize, 0, 0, 0, 0, 0.001f, 0, -1, 1, 0, 1};
    GR_SetMatrices(identity, identity, projection);
    Square(2, 2, 10, 10, c.firstZ, 0x0000FF);    // red
    Square(6, 6, 14, 14, c.secondZ, 0x00FF00);  // green
    FlushVertexBatch();
    ASSERT_TRUE(Surface_ResetTarget());
    uint32_t* px = Surface_ReadPixels(id, 0, 0, kPrim3DSize, kPrim3DSize);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(At(px, 3, 3), 0x0000FFu);
    EXPECT_EQ(At(px, 12, 12), 0x00FF01u);
    EXPECT_EQ(At(px, 8, 8), c.overlap) << c.depth << " " << c.firstZ;
    EXPECT_EQ(At(px, 0, 15), 0u);
    MemoryManager_Free(px);
  }
}

}  // namespace

// 3-D primitives on the GL back end (SDL's offscreen driver): with the depth test on, the nearer
// of two overlapping squares wins whatever order they are drawn in; without it the last one drawn.
// A model draws what the same primitives draw straight into the batch.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "runner/Graphics/D3D.h"
#include "runner/Graphics/DrawColour.h"
#include "runner/Graphics/Model3D.h"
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

namespace prim3_d_gl_test {

constexpr int kPrim3DSize = 16;

class Prim3DGlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!disptest::StartGlScreen(kPrim3DSize, &window_, &why)) GTEST_SKIP() << why;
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
    Model3D_FreeAll();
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

TEST_F(Prim3DGlTest, AModelDrawsUnfinishedListsAsTheBatchDoes) {
  // A list of four vertices (one whole triangle and a stray) before a whole triangle, and a line
  // list of three before a whole line: the stray vertices must not join what follows.
  struct V {
    float x, y;
    uint32_t colour;
  };
  const V triangles[] = {{1, 1, 0x00FF00}, {7, 1, 0x00FF00}, {1, 7, 0x00FF00}, {15, 15, 0x0000FF},
                         {9, 1, 0xFF0000}, {15, 1, 0xFF0000}, {15, 7, 0xFF0000}};
  const V lines[] = {{1, 10.5f, 0xFFFF00}, {15, 10.5f, 0xFFFF00}, {3, 15.5f, 0xFFFF00},
                     {1, 13.5f, 0x00FFFF}, {15, 13.5f, 0x00FFFF}};
  const struct {
    int32_t kind, first, count;
    const V* v;
  } prims[] = {{kPrimTriangleList, 0, 4, triangles}, {kPrimTriangleList, 4, 3, triangles},
               {kPrimLineList, 0, 3, lines}, {kPrimLineList, 3, 2, lines}};
  const int32_t model = Model3D_Create();
  for (const auto& p : prims) {
    ModelItem begin;
    begin.type = kModelBegin;
    begin.v[0].f = static_cast<float>(p.kind);
    C3DModel_AddItem(Model3D_Get(model), begin);
    for (int32_t i = p.first; i < p.first + p.count; ++i) {
      ModelItem it;
      it.type = kModelVertexColour;
      it.v[0].f = p.v[i].x, it.v[1].f = p.v[i].y, it.v[2].f = 0;
      it.v[3].i = static_cast<int32_t>(p.v[i].colour);
      it.v[4].f = 1;
      C3DModel_AddItem(Model3D_Get(model), it);
    }
    ModelItem end;
    end.type = kModelEnd;
    C3DModel_AddItem(Model3D_Get(model), end);
  }
  std::vector<uint32_t> pictures[2];
  for (int pass = 0; pass < 2; ++pass) {
    const int32_t id = Surface_Create(kPrim3DSize, kPrim3DSize, -1);
    ASSERT_GE(id, 0);
    ASSERT_TRUE(Surface_SetTarget(0, id));
    GR_Draw_Clear(0xFF000000u);
    disptest::UsePixelSpace(kPrim3DSize, kPrim3DSize);
    if (pass == 0) {
      for (const auto& p : prims) {
        Prim3D_Begin(p.kind, -1);
        for (int32_t i = p.first; i < p.first + p.count; ++i)
          Prim3D_VertexColour(p.v[i].x, p.v[i].y, 0, p.v[i].colour, 1);
        Prim3D_End();
      }
    } else {
      C3DModel_Draw(Model3D_Get(model), 0, 0, 0, -1);
    }
    FlushVertexBatch();
    ASSERT_TRUE(Surface_ResetTarget());
    uint32_t* px = Surface_ReadPixels(id, 0, 0, kPrim3DSize, kPrim3DSize);
    ASSERT_NE(px, nullptr);
    pictures[pass].assign(px, px + kPrim3DSize * kPrim3DSize);
    MemoryManager_Free(px);
  }
  // Explicit colours carry bit 0 of red.
  EXPECT_EQ(pictures[0][3 * kPrim3DSize + 13] & 0xFFFFFFu, 0xFF0001u) << "the second triangle";
  EXPECT_EQ(pictures[0][13 * kPrim3DSize + 8] & 0xFFFFFFu, 0x00FFFFu) << "the second line";
  int differ = 0, first = -1;
  for (int i = 0; i < kPrim3DSize * kPrim3DSize; ++i)
    if (pictures[1][static_cast<size_t>(i)] != pictures[0][static_cast<size_t>(i)] && differ++ == 0) first = i;
  EXPECT_EQ(differ, 0) << "first at " << first % kPrim3DSize << "," << first / kPrim3DSize;
}

}  // namespace prim3_d_gl_test

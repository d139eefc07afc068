// A drawn skeleton on the GL back end (SDL's offscreen driver): the body region shows the red half
// of its page and the arm the green half, where their corners say; turning the arm by the walk
// animation moves its pixels.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "runner/Animation/Skeleton.h"
#include "runner/Graphics/D3D.h"
#include "runner/Graphics/DrawColour.h"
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
#include "tests/runner/Animation/SkeletonFixture.h"
#include "tests/runner/Graphics_API/DisplayTestSupport.h"

namespace skeleton_gl_test {

constexpr int kSize = 32;

class SkeletonGlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!disptest::StartGlScreen(kSize, &window_, &why)) GTEST_SKIP() << why;
    Texture_FreeTable();
    TexturePages_Reset();
    Surface_Init();
    GR_CreateWhiteTexture();
    GR_ResetTextureStages();
    GR_SetTextureInterpolationAll(false);
    GR_Draw_InitDefaults();
    GR_D3D_ResetState();
    Sprite_FreeTable();
    GR_SetViewport(0, 0, kSize, kSize);
    GR_SetViewArea(0, 0, kSize, kSize, 0);
  }
  void TearDown() override {
    if (window_ == nullptr) return;
    FlushVertexBatch();
    Sprite_FreeAll();
    Surface_FreeAll();
    TexturePages_Reset();
    Texture_FreeAll();
    GR_SetTextureInterpolationAll(true);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    GR_SetMatrices(identity, identity, identity);
    GR_FreeWhiteTexture();
    disptest::CloseGlDisplay(window_);
  }
  // Draws the skeleton at the frame onto a cleared surface and reads it back (RGB only).
  std::vector<uint32_t> Draw(float frame) {
    const int32_t id = Surface_Create(kSize, kSize, -1);
    EXPECT_TRUE(Surface_SetTarget(0, id));
    GR_Draw_Clear(0xFF000000u);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float projection[16] = {2.0f / kSize, 0, 0, 0, 0, -2.0f / kSize, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1};
    GR_SetMatrices(identity, identity, projection);
    CSkeletonSprite_DrawAnimated(0, "walk", nullptr, frame, 10, 16, 1, 1, 0, 0xFFFFFF, 1, nullptr);
    FlushVertexBatch();
    EXPECT_TRUE(Surface_ResetTarget());
    uint32_t* px = Surface_ReadPixels(id, 0, 0, kSize, kSize);
    std::vector<uint32_t> out(px, px + kSize * kSize);
    MemoryManager_Free(px);
    for (uint32_t& p : out) p &= 0xFFFFFFu;
    Surface_Free(id, true);
    return out;
  }
  static uint32_t At(const std::vector<uint32_t>& px, int x, int y) { return px[static_cast<size_t>(y * kSize + x)]; }

  SDL_Window* window_ = nullptr;
  sprfix::SpriteFile file_;
};

TEST_F(SkeletonGlTest, RegionsShowTheirHalvesOfThePageWhereTheirCornersLie) {
  ASSERT_TRUE(skelfix::Load(file_, {skelfix::Sprite("spr_skel", skelfix::kJson, skelfix::kAtlas)}));
  const std::vector<uint32_t> px = Draw(0);
  // Body: x 6..13, y 8..15 (red). Arm: x 14..21, y 8..15 (green). Outside: black.
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const bool rows = y >= 8 && y <= 15;
      const uint32_t want = rows && x >= 6 && x <= 13 ? 0x0000FFu : rows && x >= 14 && x <= 21 ? 0x00FF00u : 0u;
      ASSERT_EQ(At(px, x, y), want) << x << "," << y;
    }
  // Half way through the walk the arm has turned 45 degrees about its bone at (14, 16): its far
  // end has left the row band and its old far corner is dark.
  const std::vector<uint32_t> turned = Draw(15);
  EXPECT_EQ(At(turned, 10, 12), 0x0000FFu) << "the body stays";
  EXPECT_EQ(At(turned, 21, 15), 0u);
  int green = 0;
  for (uint32_t p : turned) green += p == 0x00FF00u ? 1 : 0;
  EXPECT_GT(green, 40) << "the arm is still drawn, turned";
}

}  // namespace skeleton_gl_test

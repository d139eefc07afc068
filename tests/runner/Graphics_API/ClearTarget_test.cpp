// Clearing on the recording device: a viewport covering the target clears through the device's
// clear calls; a smaller one draws one quad in clip space with the states that could change its
// pixels switched off, and every matrix and state comes back afterwards.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host/gpu/Recorder.h"
#include "runner/Graphics_API/ClearTarget.h"
#include "runner/Graphics_API/Display.h"
#include "runner/Graphics_API/RenderState.h"
#include "runner/Graphics_API/Shader.h"
#include "runner/Graphics_API/ShaderProgram.h"
#include "runner/Graphics_API/StateManager.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Graphics_API/ViewArea.h"
#include "tests/runner/Graphics_API/DisplayTestSupport.h"

// A namespace of its own: its Call is the recorder's call record, not a built-in call.
namespace clear_target_test {

using host::gpu::Call;
using host::gpu::Comparison;
using host::gpu::CullMode;
using host::gpu::DrawRecord;
using host::gpu::PrimitiveTopology;

const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
const float kWorld[16] = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1, 0, 7, 9, 0, 1};

class ClearTargetTest : public disptest::RecordingDisplayTest {
 protected:
  void SetUp() override {
    RecordingDisplayTest::SetUp();
    ASSERT_TRUE(Init(0, 640, 480));
    GR_SetViewport(0, 0, 640, 480);
    // States a drawn clear must not be affected by.
    GR_SetMatrix(kMatrixWorld, kWorld);
    RenderState_Set(kRS_BlendEnable, 1);
    RenderState_Set(kRS_AlphaTestEnable, 1);
    RenderState_Set(kRS_AlphaRef, 255);
    RenderState_Set(kRS_CullMode, 2);
    RenderState_Set(kRS_ColourWriteEnable, 1);
    RenderState_Set(kRS_FogEnable, 1);
    FlushVertexBatch();
  }
  void TearDown() override {
    RenderState_InitDefaults();
    GR_SetMatrices(kIdentity, kIdentity, kIdentity);
    RecordingDisplayTest::TearDown();
  }

  // A 2 x 2 pixel-space rectangle drawn through the batch as any drawing would.
  void DrawSomething() {
    auto* v = static_cast<VertexPosColour*>(AllocBatchVertices(kPrimTriangleStrip, nullptr, 16, 4));
    for (int i = 0; i < 4; ++i) v[i] = VertexPosColour{static_cast<float>(i & 1), static_cast<float>(i >> 1), 0, ~0u};
    FlushVertexBatch();
  }
};

TEST_F(ClearTargetTest, AWholeViewportUsesTheDeviceClear) {
  const uint32_t clears = Rec().Count(Call::kClearRenderTargetView);
  const size_t draws = Rec().draws.size();
  GR_ClearTarget(0xFF112233u, 1.0f, kClearColour);
  EXPECT_EQ(Rec().Count(Call::kClearRenderTargetView), clears + 1);
  EXPECT_EQ(Rec().draws.size(), draws);
  GR_ClearTarget(0xFF112233u, 1.0f, 0);
  EXPECT_EQ(Rec().Count(Call::kClearRenderTargetView), clears + 1);
}

TEST_F(ClearTargetTest, ASmallerViewportDrawsOneQuad) {
  struct Case {
    uint32_t flags;
    uint8_t writeMask;
    bool depthTest;
    uint32_t colour;
  };
  // A colour of alpha 0 still replaces the pixels (and depth): the quad is drawn unblended.
  const Case cases[] = {
      {kClearColour, 15, false, 0x80112233u},
      {kClearColour | kClearDepthStencil, 15, true, 0x80112233u},
      {kClearDepthStencil, 0, true, 0x80112233u},
      {kClearColour, 15, false, 0x00112233u},
      {kClearDepthStencil, 0, true, 0x00112233u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colour);
    GR_SetViewport(10, 20, 100, 50);
    const uint32_t clears = Rec().Count(Call::kClearRenderTargetView) + Rec().Count(Call::kClearDepthStencilView);
    const size_t before = Rec().draws.size();
    GR_ClearTarget(c.colour, 0.75f, c.flags);
    EXPECT_EQ(Rec().Count(Call::kClearRenderTargetView) + Rec().Count(Call::kClearDepthStencilView), clears);
    ASSERT_EQ(Rec().draws.size(), before + 1) << c.flags;
    const DrawRecord& d = Rec().draws.back();
    EXPECT_EQ(d.topology, PrimitiveTopology::kTriangleStrip);
    ASSERT_EQ(d.vertexCount, 4u);
    ASSERT_EQ(d.stride, 16u);
    const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
      VertexPosColour v;
      std::memcpy(&v, d.vertices.data() + i * 16, 16);
      EXPECT_EQ(v.x, corners[i][0]);
      EXPECT_EQ(v.y, corners[i][1]);
      EXPECT_EQ(v.z, 0.75f);
      EXPECT_EQ(v.colour, c.colour);
    }
    EXPECT_EQ(d.viewport.x, 10);
    EXPECT_EQ(d.viewport.width, 100);
    EXPECT_EQ(d.scissor.bottom, 70);
    ASSERT_TRUE(d.hasBlend);
    EXPECT_FALSE(d.blend.renderTarget.blendEnable);
    EXPECT_EQ(d.blend.renderTarget.renderTargetWriteMask, c.writeMask);
    ASSERT_TRUE(d.hasDepthStencil);
    EXPECT_EQ(d.depthStencil.depthEnable, c.depthTest);
    if (c.depthTest) {
      EXPECT_EQ(d.depthStencil.depthFunc, Comparison::kAlways);
      EXPECT_TRUE(d.depthStencil.depthWriteAll);
    }
    ASSERT_TRUE(d.hasRasterizer);
    EXPECT_EQ(d.rasterizer.cullMode, CullMode::kNone);
    // World, world-view and world-view-projection: all identity, so the quad covers the viewport.
    ASSERT_EQ(d.vsConstants[0].size(), 192u);
    for (int m = 0; m < 3; ++m)
      EXPECT_EQ(std::memcmp(d.vsConstants[0].data() + m * 64, kIdentity, 64), 0) << m;
    // Alpha test and fog off in the pixel constants (fog flag at 0, alpha-test flag at 16).
    ASSERT_EQ(d.psConstants[0].size(), 32u);
    int32_t fog = -1, alphaTest = -1;
    std::memcpy(&fog, d.psConstants[0].data(), 4);
    std::memcpy(&alphaTest, d.psConstants[0].data() + 16, 4);
    EXPECT_EQ(fog, 0);
    EXPECT_EQ(alphaTest, 0);
  }

  // Afterwards the caller's matrices and states draw again.
  float world[16];
  GR_GetMatrix(kMatrixWorld, world);
  EXPECT_EQ(std::memcmp(world, kWorld, 64), 0);
  DrawSomething();
  const DrawRecord& d = Rec().draws.back();
  EXPECT_TRUE(d.blend.renderTarget.blendEnable);
  EXPECT_EQ(d.blend.renderTarget.renderTargetWriteMask, 1);
  EXPECT_EQ(d.rasterizer.cullMode, CullMode::kBack);
  float wvp[16];
  std::memcpy(wvp, d.vsConstants[0].data(), 64);
  EXPECT_EQ(std::memcmp(wvp, kWorld, 64), 0);
}

// A user shader in force is set aside for the quad (the built-in program draws it with its own
// layout) and is current again afterwards.
TEST_F(ClearTargetTest, TheShaderInForceIsSetAsideForTheQuad) {
  Shader_FreeAll();
  ShaderRecord* shader = Shader_Add("sh_tint", 1);
  Shader_SetPending(shader);
  Shader_ApplyCurrent();
  ASSERT_EQ(Shader_Current(), shader);
  GR_SetViewport(10, 20, 100, 50);
  GR_ClearTarget(0xFF112233u, 1.0f, kClearColour);
  const DrawRecord& d = Rec().draws.back();
  EXPECT_EQ(d.inputLayout, GR_BuiltinLayout(16));
  EXPECT_EQ(d.vertexShader, GR_BuiltinVertexProgram(kProgUntextured));
  EXPECT_EQ(Shader_Current(), shader);
  EXPECT_EQ(Shader_Pending(), shader);
  // Drawing on goes through the shader again (a record without a program: the 36-byte layout).
  DrawSomething();
  EXPECT_EQ(Rec().draws.back().inputLayout, GR_BuiltinLayout(36));
  Direct_shader_reset();
  Shader_FreeAll();
}

}  // namespace clear_target_test

// A user shader from the SHDR chunk compiled by the GL back end (SDL's offscreen driver): it
// inverts the colours drawn while it is set; a program GL cannot compile is reported as not
// compatible with the device.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "runner/Code/ErrorState.h"
#include "runner/Graphics/D3D.h"
#include "runner/Graphics/DrawColour.h"
#include "runner/Graphics/Primitives.h"
#include "runner/Graphics_API/Display.h"
#include "runner/Graphics_API/Frame.h"
#include "runner/Graphics_API/GPUTexture.h"
#include "runner/Graphics_API/Shader.h"
#include "runner/Graphics_API/ShaderProgram.h"
#include "runner/Graphics_API/StateManager.h"
#include "runner/Graphics_API/TextureStage.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Support/GameFile.h"
#include "tests/host/gpu/GpuTestSupport.h"
#include "tests/runner/Graphics_API/DisplayTestSupport.h"
#include "tests/runner/Graphics_API/ShaderTestSupport.h"
#include "testkit/ConsoleCapture.h"
#include "testkit/ErrorCapture.h"

namespace {

constexpr int kSize = 16;

class ShaderGlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    window_ = disptest::OpenGlDisplay(kSize, kSize, &why);
    if (window_ == nullptr) GTEST_SKIP() << why;
    ASSERT_TRUE(GR_D3D_Init(window_, kSize, kSize, 0));
    g_FramePacing.vsyncCounting = false;
    g_ErrorState.headless = true;
    disptest::UsePixelSpace(kSize, kSize);
    // Shapes of the textured layout draw with the white texture, made at start-up by the runner.
    GR_CreateWhiteTexture();
    GR_ResetTextureStages();
    GR_Draw_InitDefaults();
    GR_D3D_ResetState();
  }
  void TearDown() override {
    if (window_ == nullptr) return;
    FlushVertexBatch();
    Shader_FreeAll();
    GR_Draw_InitDefaults();
    GR_FreeWhiteTexture();
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    GR_SetMatrix(kMatrixProjection, identity);
    GR_FreeDeviceObjects();
    Display_ResetState();
    Display_ResetSeams();
    Frame_ResetState();
    SDL_DestroyWindow(window_);
  }
  uint32_t At(int x, int y) {
    FlushVertexBatch();
    const std::vector<uint8_t> px = gputest::ReadBack(g_Display.device, g_Display.context, g_Display.screenTarget.texture);
    return gputest::Pixel(px, kSize, static_cast<uint32_t>(x), static_cast<uint32_t>(y));
  }
  void Clear() {
    FlushVertexBatch();
    Display_BindScreenTarget();
    ASSERT_TRUE(Display_Clear(0xFF000000u, 1.0f, 7));
  }

  SDL_Window* window_ = nullptr;
  ConsoleCapture consoles_;
  ErrorCapture errors_;
  shadertest::ShaderFile file_;
};

TEST_F(ShaderGlTest, TheSelectedShaderInvertsWhatIsDrawn) {
  file_.shaders = {shadertest::Invert("shd_invert")};
  ASSERT_TRUE(file_.Build());
  ASSERT_TRUE(file_.Read("SHDR", Shader_Load)) << g_GameFile.corruption;
  ASSERT_GE(Shader_Get(0)->program, 0) << Shader_Get(0)->errorText;
  Clear();
  GR_SetDrawColour(0x0000FF);  // red (0xBBGGRR)
  GR_Draw_Rectangle(0, 0, 3, 3, false);
  Direct_shader_set(0);
  const float tint[4] = {1, 1, 1, 1};
  ASSERT_TRUE(Shader_SetUniformFloats(Shader_GetUniformIndex(Shader_Get(0), "tint"), 4, tint));
  GR_Draw_Rectangle(8, 8, 11, 11, false);
  Direct_shader_reset();
  GR_Draw_Rectangle(4, 12, 6, 14, false);
  // Pixels are read as 0xAABBGGRR.
  EXPECT_EQ(At(1, 1), 0xFF0000FFu);   // red, no shader
  EXPECT_EQ(At(9, 9), 0xFFFFFF00u);   // red inverted: cyan
  EXPECT_EQ(At(5, 13), 0xFF0000FFu);  // red again after the reset
  EXPECT_EQ(At(14, 2), 0xFF000000u);  // untouched
}

// The game's shaders put their first uniform block in slot 0, where the built-in programs keep
// their matrices: after the reset the plain draws get their own constants back.
TEST_F(ShaderGlTest, PlainDrawsAfterAShaderWithBlocksInSlotZeroKeepTheirPlace) {
  datafile::ShaderDef invert = shadertest::Invert("shd_invert");
  invert.vertex->constantBuffers = {{"Matrices", 0, 320}, {"Params", 1, 16}};
  file_.shaders = {invert};
  ASSERT_TRUE(file_.Build());
  ASSERT_TRUE(file_.Read("SHDR", Shader_Load)) << g_GameFile.corruption;
  ASSERT_GE(Shader_Get(0)->program, 0) << Shader_Get(0)->errorText;
  Clear();
  GR_SetDrawColour(0x0000FF);
  GR_Draw_Rectangle(0, 0, 3, 3, false);
  Direct_shader_set(0);
  const float tint[4] = {1, 1, 1, 1};
  ASSERT_TRUE(Shader_SetUniformFloats(Shader_GetUniformIndex(Shader_Get(0), "tint"), 4, tint));
  GR_Draw_Rectangle(8, 8, 11, 11, false);
  Direct_shader_reset();
  GR_Draw_Rectangle(4, 12, 6, 14, false);
  EXPECT_EQ(At(9, 9), 0xFFFFFF00u);
  EXPECT_EQ(At(5, 13), 0xFF0000FFu);
  EXPECT_EQ(At(14, 2), 0xFF000000u);
}

TEST_F(ShaderGlTest, AProgramGlCannotCompileIsNotCompatible) {
  datafile::ShaderDef bad = shadertest::Invert("shd_bad");
  bad.texts[0] = "#version 330 core\nvoid main() { undeclared = 1; }\n";
  file_.shaders = {bad};
  ASSERT_TRUE(file_.Build());
  ASSERT_TRUE(file_.Read("SHDR", Shader_Load));
  EXPECT_EQ(Shader_Get(0)->program, -1);
  EXPECT_EQ(Shader_Get(0)->errorText, "Vertex shader not compatible with this device");
}

}  // namespace

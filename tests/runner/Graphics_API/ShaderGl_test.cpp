// A user shader from the SHDR chunk compiled by the GL back end (SDL's offscreen driver): it
// inverts the colours drawn while it is set; a program GL cannot compile is reported as not
// compatible with the device.
#include <gtest/gtest.h>

#include "runner/Graphics/DrawColour.h"
#include "runner/Graphics/Primitives.h"
#include "runner/Graphics_API/Display.h"
#include "runner/Graphics_API/Shader.h"
#include "runner/Graphics_API/ShaderProgram.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Support/GameFile.h"
#include "tests/runner/Graphics_API/GlShaderScreen.h"
#include "tests/runner/Graphics_API/ShaderTestSupport.h"
#include "testkit/ConsoleCapture.h"
#include "testkit/ErrorCapture.h"

namespace {

constexpr int kSize = 16;

class ShaderGlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!screen_.Open(kSize, &why)) GTEST_SKIP() << why;
  }
  void TearDown() override { screen_.Close(); }
  uint32_t At(int x, int y) { return screen_.At(x, y); }
  void Clear() {
    FlushVertexBatch();
    Display_BindScreenTarget();
    ASSERT_TRUE(Display_Clear(0xFF000000u, 1.0f, 7));
  }

  disptest::GlShaderScreen screen_;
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

// Each stage compiles, but the fragment stage reads its colour as a vec3 the vertex stage writes as
// a vec4: GL cannot join them, so the pair is as unusable as a stage GL cannot compile.
TEST_F(ShaderGlTest, APairGlCannotLinkIsNotCompatible) {
  datafile::ShaderDef bad = shadertest::Invert("shd_unlinked");
  bad.texts[1] =
      "#version 330 core\n"
      "uniform sampler2D lw_BaseTexture;\n"
      "in vec3 v_colour;\n"
      "in vec2 v_uv;\n"
      "out vec4 fragColour;\n"
      "void main() {\n"
      "  vec4 c = texture(lw_BaseTexture, v_uv) * vec4(v_colour, 1.0);\n"
      "  fragColour = vec4(1.0 - c.rgb, c.a);\n"
      "}\n";
  file_.shaders = {bad};
  ASSERT_TRUE(file_.Build());
  ASSERT_TRUE(file_.Read("SHDR", Shader_Load));
  const ShaderRecord* r = Shader_Get(0);
  EXPECT_EQ(r->program, -1);
  EXPECT_TRUE(r->hasError);
  EXPECT_EQ(r->errorText, "Pixel shader not compatible with this device");
  EXPECT_EQ(r->errorKind, 1);
  EXPECT_EQ(Shader_GetUniformIndex(r, "tint"), -1);
  // Selecting it reports why it cannot draw.
  Direct_shader_set(0);
  EXPECT_NE(consoles_.Main().find("Pixel shader not compatible with this device"), std::string::npos);
  Direct_shader_reset();
}

}  // namespace

// A user shader from the SHDR chunk compiled by the GL back end (SDL's offscreen driver): it
// inverts the colours drawn while it is set; a program GL cannot compile is reported as not
// compatible with the device; script vertex elements of every type reach the inputs of their
// usage and index.
#include <gtest/gtest.h>

#include "runner/Buffer/VertexBuffer.h"
#include "runner/Function/Function_Shader.h"
#include "runner/Function/Function_Texture.h"
#include "runner/Function/Function_VertexBuffer.h"
#include "runner/Function/Function_VertexFormat.h"
#include "runner/Graphics/DrawColour.h"
#include "runner/Graphics/Primitives.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics_API/Display.h"
#include "runner/Graphics_API/GPUTexture.h"
#include "runner/Graphics_API/ImageDecode.h"
#include "runner/Graphics_API/PngCache.h"
#include "runner/Graphics_API/Shader.h"
#include "runner/Graphics_API/ShaderProgram.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Graphics_API/VertexFormat.h"
#include "runner/Support/GameFile.h"
#include "tests/runner/Function/BuiltinTestSupport.h"
#include "tests/runner/Graphics_API/GlShaderScreen.h"
#include "tests/runner/Graphics_API/ShaderTestSupport.h"
#include "testkit/ConsoleCapture.h"
#include "testkit/ErrorCapture.h"

namespace shader_gl_test {

constexpr int kShaderScreen = 16;

class ShaderGlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!screen_.Open(kShaderScreen, &why)) GTEST_SKIP() << why;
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

// A program that declares its uniforms outside any block (their packing, one register an array
// element and an int in the last word of a register, is not std140) still gets what the script
// sets: the array element it picks and the int it tests, and the matrices it places the draw by.
TEST_F(ShaderGlTest, UniformsDeclaredOutsideABlockGetTheValuesTheScriptSets) {
  datafile::ShaderDef plain = shadertest::Invert("shd_plain");
  plain.texts[0] =
      "#version 330 core\n"
      "uniform mat4 lw_Matrices[5];\n"
      "uniform vec3 _tint[2];\n"
      "uniform int _flag;\n"
      "in vec3 POSITION0;\n"
      "in vec4 COLOR0;\n"
      "in vec2 TEXCOORD0;\n"
      "out vec4 v_colour;\n"
      "out vec2 v_uv;\n"
      "void main() {\n"
      "  gl_Position = lw_Matrices[4] * vec4(POSITION0, 1.0);\n"
      "  v_colour = _flag == 7 ? COLOR0 * vec4(_tint[1], 1.0) : vec4(0.0, 0.0, 0.0, 1.0);\n"
      "  v_uv = TEXCOORD0;\n"
      "}\n";
  plain.vertex->constantBuffers = {{"Matrices", 5, 320}, {"Params", 6, 32}};
  plain.vertex->uniforms = {{"lw_Matrices", 0, 0, 320, 3, 4, 4, 5},
                            {"_tint", 1, 0, 28, 3, 3, 1, 2},
                            {"_flag", 1, 28, 4, 2, 1, 1, 0}};
  file_.shaders = {plain};
  ASSERT_TRUE(file_.Build());
  ASSERT_TRUE(file_.Read("SHDR", Shader_Load)) << g_GameFile.corruption;
  ASSERT_GE(Shader_Get(0)->program, 0) << Shader_Get(0)->errorText;
  Clear();
  GR_SetDrawColour(0x0000FF);  // red
  Direct_shader_set(0);
  const float tint[6] = {0, 0, 0, 1, 1, 1};
  ASSERT_TRUE(Shader_SetUniformFloatArray(Shader_GetUniformIndex(Shader_Get(0), "tint"), 6, tint));
  const int32_t flag = 7;
  ASSERT_TRUE(Shader_SetUniformInts(Shader_GetUniformIndex(Shader_Get(0), "flag"), 1, &flag));
  GR_Draw_Rectangle(8, 8, 11, 11, false);
  Direct_shader_reset();
  EXPECT_EQ(At(9, 9), 0xFFFFFF00u);   // red, tinted by the second element and inverted: cyan
  EXPECT_EQ(At(14, 2), 0xFF000000u);  // the matrices place it: nothing else is drawn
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

// Every element type a script writes, under usages the built-in programs never read, shown one at
// a time by a shader that passes the chosen input on as its colour.
const char kElementsVertex[] =
    "#version 330 core\n"
    "layout(std140) uniform Matrices { mat4 lw_Matrices[5]; };\n"
    "layout(std140) uniform Shown { ivec4 _shown; };\n"
    "in vec3 POSITION0; in vec4 COLOR0; in vec4 TEXCOORD0; in vec4 TEXCOORD1; in float FOG0;\n"
    "in vec3 NORMAL0; in vec2 TEXCOORD2; in vec3 TANGENT0;\n"
    "out vec4 v_colour;\n"
    "void main() {\n"
    "  gl_Position = lw_Matrices[4] * vec4(POSITION0, 1.0);\n"
    "  if (_shown.x == 0) v_colour = COLOR0;\n"
    "  else if (_shown.x == 1) v_colour = TEXCOORD0;\n"
    "  else if (_shown.x == 2) v_colour = TEXCOORD1 / 255.0;\n"
    "  else if (_shown.x == 3) v_colour = vec4(vec3(FOG0), 1.0);\n"
    "  else if (_shown.x == 4) v_colour = vec4(NORMAL0, 1.0);\n"
    "  else if (_shown.x == 5) v_colour = vec4(TEXCOORD2, 0.0, 1.0);\n"
    "  else v_colour = vec4(TANGENT0, 1.0);\n"
    "}\n";
const char kElementsPixel[] =
    "#version 330 core\n"
    "in vec4 v_colour;\n"
    "out vec4 fragColour;\n"
    "void main() { fragColour = v_colour; }\n";

class ShaderElementsGlTest : public BuiltinTest {
 protected:
  void SetUp() override {
    BuiltinTest::SetUp();
    int index = -1;
    if (!Code_Function_Find("shader_set", &index)) Shader_RegisterBuiltins();
    if (!Code_Function_Find("vertex_format_begin", &index)) VertexFormat_RegisterBuiltins();
    if (!Code_Function_Find("vertex_create_buffer", &index)) VertexBuffer_RegisterBuiltins();
    std::string why;
    if (!screen_.Open(kShaderScreen, &why)) GTEST_SKIP() << why;
  }
  void TearDown() override {
    screen_.Close();
    VertexBuffer_FreeAll();
    VertexFormat_FreeAll();
    BuiltinTest::TearDown();
  }

  disptest::GlShaderScreen screen_;
  shadertest::ShaderFile file_;
};

TEST_F(ShaderElementsGlTest, EveryElementTypeReachesTheInputOfItsUsageAndIndex) {
  datafile::ShaderDef s;
  s.name = "shd_elements";
  s.texts[0] = kElementsVertex;
  s.texts[1] = kElementsPixel;
  datafile::ShaderStageDef v;
  v.constantBuffers = {{"Matrices", 5, 320}, {"Shown", 6, 16}};
  v.uniforms = {{"lw_Matrices", 0, 0, 320, 3, 4, 4, 5}, {"_shown", 1, 0, 16, 3, 4, 1, 0}};
  v.inputs = {{"POSITION", 0}, {"COLOR", 0},  {"TEXCOORD", 0}, {"TEXCOORD", 1},
              {"FOG", 0},      {"NORMAL", 0}, {"TEXCOORD", 2}, {"TANGENT", 0}};
  v.bytecode = {0x44, 0x58, 0x42, 0x43};
  datafile::ShaderStageDef p;
  p.bytecode = {0x44, 0x58, 0x42, 0x43};
  s.vertex = v;
  s.pixel = p;
  file_.shaders = {s};
  ASSERT_TRUE(file_.Build());
  ASSERT_TRUE(file_.Read("SHDR", Shader_Load)) << g_GameFile.corruption;
  ASSERT_GE(Shader_Get(0)->program, 0) << Shader_Get(0)->errorText;

  // Custom usage 5 is kept as a texture coordinate: the third one, index 2.
  Call("vertex_format_begin", {});
  Call("vertex_format_add_position", {});
  Call("vertex_format_add_colour", {});
  Call("vertex_format_add_custom", {Real(4), Real(4)});   // float4, TEXCOORD0
  Call("vertex_format_add_custom", {Real(6), Real(4)});   // ubyte4, TEXCOORD1
  Call("vertex_format_add_custom", {Real(1), Real(12)});  // float1, FOG0
  Call("vertex_format_add_normal", {});
  Call("vertex_format_add_custom", {Real(2), Real(5)});  // float2, TEXCOORD2
  Call("vertex_format_add_custom", {Real(3), Real(8)});  // float3, TANGENT0
  const int32_t format = static_cast<int32_t>(CallReal("vertex_format_end", {}));
  const int32_t vb = static_cast<int32_t>(CallReal("vertex_create_buffer", {}));
  Call("vertex_begin", {Real(vb), Real(format)});
  const float corners[4][2] = {{0, 0}, {kShaderScreen, 0}, {0, kShaderScreen}, {kShaderScreen, kShaderScreen}};
  for (const auto& c : corners) {
    Call("vertex_position", {Real(vb), Real(c[0]), Real(c[1])});
    Call("vertex_argb", {Real(vb), Real(0xFF336699u)});
    Call("vertex_float4", {Real(vb), Real(0.2), Real(0.4), Real(0.6), Real(1)});
    Call("vertex_ubyte4", {Real(vb), Real(10), Real(20), Real(30), Real(255)});
    Call("vertex_float1", {Real(vb), Real(0.8)});
    Call("vertex_normal", {Real(vb), Real(0.4), Real(0.2), Real(1)});
    Call("vertex_float2", {Real(vb), Real(1), Real(0.2)});
    Call("vertex_float3", {Real(vb), Real(0.6), Real(1), Real(0.4)});
  }
  Call("vertex_end", {Real(vb)});
  ASSERT_EQ(CallReal("vertex_get_number", {Real(vb)}), 4);

  // Pixels are read as 0xAABBGGRR; the colour's 32 bits go up as they are, red in the low byte.
  const struct {
    const char* input;
    uint32_t pixel;
  } cases[] = {
      {"COLOR0", 0xFF336699u},    {"TEXCOORD0", 0xFF996633u}, {"TEXCOORD1", 0xFF1E140Au}, {"FOG0", 0xFFCCCCCCu},
      {"NORMAL0", 0xFFFF3366u},   {"TEXCOORD2", 0xFF0033FFu}, {"TANGENT0", 0xFF66FF99u},
  };
  const double shown = CallReal("shader_get_uniform", {Real(0), Str("shown")});
  Call("shader_set", {Real(0)});
  for (const char* how : {"batched", "frozen"}) {
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
      Call("shader_set_uniform_i", {Real(shown), Real(i)});
      FlushVertexBatch();
      Display_BindScreenTarget();
      ASSERT_TRUE(Display_Clear(0xFF000000u, 1.0f, 7));
      Call("vertex_submit", {Real(vb), Real(5), Real(-1)});
      EXPECT_EQ(screen_.At(5, 9), cases[i].pixel) << how << " " << cases[i].input;
    }
    Call("vertex_freeze", {Real(vb)});
    ASSERT_TRUE(VertexBuffer_Get(vb)->frozen);
  }
  Call("shader_reset", {Real(0)});
  EXPECT_EQ(Fatals(), 0) << Errors();
}


// A page the global scale halves when it is decoded: its texel is then that of the smaller device
// texture, while the page's own coordinates (texture_get_width) still span it whole.
class TexelSizeGlTest : public ShaderElementsGlTest {
 protected:
  void TearDown() override {
    Texture_FreeAll();
    g_TextureGlobalScale = 1;
    ShaderElementsGlTest::TearDown();
  }
};

TEST_F(TexelSizeGlTest, TexelSizeIsTheDeviceTexturesAfterTheGlobalScale) {
  int index = -1;
  if (!Code_Function_Find("texture_get_width", &index)) Texture_RegisterBuiltins();
  const std::vector<uint32_t> px(8 * 4, 0xFF336699u);
  std::vector<uint8_t> png;
  ASSERT_TRUE(ImageEncode_PNG(px.data(), 8, 4, &png));
  g_TextureGlobalScale = 2;
  struct Case {
    int32_t flags;  // bit 0: the page may be downscaled
    double before[2], after[2];
  };
  const Case cases[] = {{1, {1.0 / 8, 1.0 / 4}, {1.0 / 4, 1.0 / 2}}, {0, {1.0 / 8, 1.0 / 4}, {1.0 / 8, 1.0 / 4}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    const int32_t page = Texture_CreateFromFileData(png.data(), static_cast<int32_t>(png.size()), c.flags);
    ASSERT_GE(page, 0);
    EXPECT_DOUBLE_EQ(CallReal("texture_get_texel_width", {Real(page)}), c.before[0]);
    EXPECT_DOUBLE_EQ(CallReal("texture_get_texel_height", {Real(page)}), c.before[1]);
    GR_Texture_Prefetch(Texture_GetTexture(page));
    EXPECT_DOUBLE_EQ(CallReal("texture_get_texel_width", {Real(page)}), c.after[0]);
    EXPECT_DOUBLE_EQ(CallReal("texture_get_texel_height", {Real(page)}), c.after[1]);
    EXPECT_DOUBLE_EQ(CallReal("texture_get_width", {Real(page)}), 1.0);
    Texture_Free(page);
  }
  EXPECT_DOUBLE_EQ(CallReal("texture_get_texel_width", {Real(12345)}), 1.0);
}

}  // namespace shader_gl_test

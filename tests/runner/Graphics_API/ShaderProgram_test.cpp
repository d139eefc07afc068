// User-shader programs on the recording device: name lookups, uniform stores, constant-buffer
// upload, input layouts per format, selection and its flushes.
#include "runner/Graphics/D3D.h"
#include "runner/Graphics_API/Shader.h"
#include "runner/Graphics_API/ShaderProgram.h"
#include "tests/runner/Graphics_API/BatchTestSupport.h"
#include "testkit/ErrorCapture.h"

namespace shader_program_test {

using namespace host::gpu;

using batchtest::BatchTest;

// Fixture that fills shader records by hand instead of reading them from a data chunk, compiles
// them on the recording device and leaves the tests to inspect the CPU copies of the constant
// buffers and the recorded draws. The uniform setters take no shader argument, so a test must
// select its shader before it stores anything.
class ShaderProgramTest : public BatchTest {
 protected:
  // Shaders and device state go first, while the base fixture is still up.
  void TearDown() override {
    Shader_FreeAll();
    GR_D3D_ResetState();
    BatchTest::TearDown();
  }

  // A shader with a vertex buffer "Params" of 64 bytes holding "_tint" (float3[3] at 0, array
  // elements a register apart) and "lw_Matrices"-free, and a pixel buffer with "scale" (float4).
  ShaderRecord* MakeShader(const char* name) {
    ShaderRecord* r = Shader_Add(name, 1);
    r->hasVertex = r->hasPixel = true;
    r->vertex.code = "vertex program";
    r->vertex.constantBuffers = {{"Params", 3, 64}};
    ShaderStageReflection::Uniform tint;
    tint.name = "_tint";
    tint.buffer = 0;
    tint.offset = 0;
    // Three float3 elements a 16-byte register apart, the last without padding: 16 + 16 + 12 = 44.
    tint.size = 44;
    tint.kind = 3;
    tint.columns = 3;
    tint.rows = 1;
    tint.elements = 3;
    ShaderStageReflection::Uniform matrix;
    matrix.name = "m";
    // Starts at the same offset as the tint and fills all 64 bytes, so storing either uniform
    // overwrites the other; a test sets just one of them.
    matrix.buffer = 0;
    matrix.offset = 0;
    matrix.size = 64;
    matrix.kind = 5;
    matrix.columns = 4;
    matrix.rows = 4;
    // The copy keeps the tint's 44 bytes, so from offset 60 it would end at 104 in a 64-byte
    // buffer.
    ShaderStageReflection::Uniform outside = tint;
    outside.name = "outside";
    outside.offset = 60;  // runs past the buffer: dropped
    r->vertex.uniforms = {tint, matrix, outside};
    r->vertex.inputs = {{"POSITION", 0}, {"color", 0}, {"TEXCOORD", 0}};
    r->pixel.code = "pixel program";
    r->pixel.constantBuffers = {{"PixelParams", 1, 16}};
    // The buffer index here counts within the pixel stage. In the linked program the vertex
    // stage's buffer comes first, so this uniform ends up in buffer 1.
    ShaderStageReflection::Uniform scale;
    scale.name = "scale";
    scale.size = 16;
    scale.columns = 4;
    scale.rows = 1;
    scale.kind = 3;
    r->pixel.uniforms = {scale};
    r->pixel.samplers = {{"sampler__gm_BaseTexture", 2}, {"lw_BaseTexture", 1}};
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(Shader_Compile(r));
    return r;
  }
  // The same shader, compiled whatever the outcome.
  ShaderRecord* MakeShaderNoCheck() {
    // The record has no uniforms or inputs, and the compile result is dropped on purpose: the
    // caller reads the outcome from the record's error fields.
    ShaderRecord* r = Shader_Add("shd_other", 1);
    r->hasVertex = r->hasPixel = true;
    r->vertex.code = "vertex program";
    r->pixel.code = "pixel program";
    Shader_Compile(r);
    return r;
  }
};

TEST_F(ShaderProgramTest, LookupsAcceptTheStoredPrefixes) {
  ShaderRecord* r = MakeShader("shd_test");
  EXPECT_EQ(Shader_GetUniformIndex(r, "tint"), 0);
  EXPECT_EQ(Shader_GetUniformIndex(r, "_tint"), 0);
  // The tint is 0 and the matrix 1; the dropped uniform takes up no index, so the first pixel
  // uniform is 2.
  EXPECT_EQ(Shader_GetUniformIndex(r, "scale"), 2);  // pixel uniforms follow the vertex ones
  EXPECT_EQ(Shader_GetUniformIndex(r, "outside"), -1);
  // The lookup gives the slot stored with the sampler, not its place in the list, which would be
  // 0.
  EXPECT_EQ(Shader_GetSamplerIndex(r, "gm_BaseTexture"), 2);
  EXPECT_EQ(r->baseSampler, 1);
  EXPECT_EQ(Shader_FindByName("shd_test"), 0);
  EXPECT_EQ(Shader_FindByName("nope"), -1);
  ShaderProgram* p = ShaderProgram_Get(r->program);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->uniforms[2].buffer, 1);
  ASSERT_EQ(p->inputs.size(), 3u);
  EXPECT_EQ(p->inputs[1].first, 2);  // "color" matched case-insensitively
}

TEST_F(ShaderProgramTest, FloatArrayElementsGoOneRegisterApartAndSizesAreChecked) {
  ShaderRecord* r = MakeShader("shd_test");
  Direct_shader_set(r->index);
  const float values[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  // Nine packed floats spread over three registers: 1 2 3 go to floats 0 to 2, 4 5 6 to floats 4
  // to 6, and 7 8 9 to floats 8 to 10. Floats 3 and 7 are padding.
  EXPECT_TRUE(Shader_SetUniformFloatArray(0, 9, values));
  ShaderProgram* p = ShaderProgram_Get(r->program);
  // This pointer is read again after the later stores, which relies on the buffer keeping its
  // storage while uniforms are set.
  const float* cpu = reinterpret_cast<const float*>(p->buffers[0].cpu.data());
  EXPECT_EQ(cpu[0], 1);
  EXPECT_EQ(cpu[4], 4);
  EXPECT_EQ(cpu[8], 7);
  EXPECT_EQ(cpu[10], 9);
  consoles_.Clear();
  // The array takes 3 x 3 = 9 floats, so 12 are too many, while the 2 passed further down do not
  // fill even one float3.
  const float many[12] = {};
  Shader_SetUniformFloatArray(0, 12, many);
  EXPECT_EQ(consoles_.Main(), "Trying to set too much data for shader uniform _tint...\n");
  consoles_.Clear();
  Shader_SetUniformFloatArray(0, 2, many);
  EXPECT_EQ(consoles_.Main(), "Trying to set too little data for shader uniform _tint...\n");
  EXPECT_EQ(cpu[0], 1);  // untouched by the refused stores
  // This program's uniforms are numbered 0 to 2, so -1 and 3 fall just outside on either side.
  EXPECT_FALSE(Shader_SetUniformFloats(-1, 1, values));
  EXPECT_FALSE(Shader_SetUniformFloats(3, 1, values));
}

// The column count of an array uniform is taken from the data file as it is; one whose element
// bytes do not fit an int stores nothing and says why, as any other refused store does.
TEST_F(ShaderProgramTest, ArrayUniformsWithOutlandishColumnCountsStoreNothing) {
  struct Case {
    const char* what;
    int32_t columns;
    const char* message;
  };
  // Element bytes are columns x 4. 0x20000000 columns give 2^31, one past INT32_MAX, and
  // -0x20000001 gives 4 below INT32_MIN. Five columns make a 20-byte element: the 32 bytes passed
  // cover it, but the uniform's 16 do not hold it.
  const Case cases[] = {
      {"element bytes past INT32_MAX", 0x20000000, "too little"},
      {"the largest count", INT32_MAX, "too little"},
      {"element bytes below INT32_MIN", -0x20000001, "too little"},
      {"the smallest count", INT32_MIN, "too little"},
      {"negative", -2, "too little"},
      {"zero", 0, "too little"},
      {"an element wider than the uniform", 5, "too much"},
  };
  for (const Case& c : cases) {
    ShaderRecord* r = Shader_Add("shd_wide", 1);
    r->hasVertex = r->hasPixel = true;
    r->vertex.code = "vertex program";
    r->pixel.code = "pixel program";
    r->vertex.constantBuffers = {{"Params", 3, 32}};
    ShaderStageReflection::Uniform u;
    u.name = "u";
    // Placed in the second half of the 32-byte buffer, so that a stray write in front of the
    // uniform would show up as well.
    u.offset = 16;
    u.size = 16;
    u.kind = 3;
    u.columns = c.columns;
    u.rows = 1;
    u.elements = 1;
    r->vertex.uniforms = {u};
    // An odd column count does not stop the compile; it matters only once a value is stored.
    ASSERT_TRUE(Shader_Compile(r)) << c.what;
    Direct_shader_set(r->index);
    consoles_.Clear();
    const float values[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // A store refused for its size still returns true; false is what an index without a uniform
    // gives.
    EXPECT_TRUE(Shader_SetUniformFloatArray(0, 8, values)) << c.what;
    EXPECT_EQ(consoles_.Main(), std::string("Trying to set ") + c.message + " data for shader uniform u...\n")
        << c.what;
    const std::vector<uint8_t>& cpu = ShaderProgram_Get(r->program)->buffers[0].cpu;
    EXPECT_EQ(cpu, std::vector<uint8_t>(32, 0)) << c.what;
    // Empties the table for the next case. The record and the buffer reference above belong to the
    // freed shader, so the comparison has to come before this.
    Shader_FreeAll();
  }
}

TEST_F(ShaderProgramTest, MatricesAreStoredTransposedForTypeOneShaders) {
  ShaderRecord* r = MakeShader("shd_test");
  Direct_shader_set(r->index);
  float m[16];
  for (int i = 0; i < 16; ++i) m[i] = static_cast<float>(i);
  // Row and column swap places: source float 4 lands at 1, source 1 at 4 and source 3 at 12.
  EXPECT_TRUE(Shader_SetUniformMatrices(1, 1, m));
  const float* cpu = reinterpret_cast<const float*>(ShaderProgram_Get(r->program)->buffers[0].cpu.data());
  EXPECT_EQ(cpu[1], 4);
  EXPECT_EQ(cpu[4], 1);
  EXPECT_EQ(cpu[12], 3);
}

TEST_F(ShaderProgramTest, DrawsUploadDirtyBuffersAndMakeOneLayoutPerFormat) {
  ShaderRecord* r = MakeShader("shd_test");
  VertexFormat_StartBuilding();
  VertexFormat_AddElement(VertexFormat_Building(), 2, 1, 1);
  VertexFormat_AddElement(VertexFormat_Building(), 5, 2, 2);
  VertexFormat_AddElement(VertexFormat_Building(), 2, 4, 4);
  const int32_t format = VertexFormat_FinishBuilding();
  Direct_shader_set(r->index);
  const float scale[4] = {2, 2, 2, 2};
  Shader_SetUniformFloats(2, 4, scale);
  // Counted after the compile and the selection, so the difference shows only the layouts that the
  // draws make.
  const uint32_t layoutsBefore = Rec().Count(Call::kCreateInputLayout);
  // Alternating two formats breaks the batch at every change: four allocations become four draws,
  // yet the second round finds both layouts already made.
  for (int i = 0; i < 2; ++i) {
    AllocBatchVertices(kPrimTriangleList, nullptr, 24, 3);
    AllocBatchVertices(kPrimTriangleList, nullptr, format, 3);
  }
  FlushVertexBatch();
  EXPECT_EQ(Rec().Count(Call::kCreateInputLayout) - layoutsBefore, 2u);
  ASSERT_EQ(Rec().draws.size(), 4u);
  const ShaderProgram* p = ShaderProgram_Get(r->program);
  EXPECT_EQ(Rec().draws[0].vertexShader, p->vertex);
  // Slot 1 is the one the pixel stage's buffer declares, and its 16 bytes are the whole float4.
  ASSERT_EQ(Rec().draws[0].psConstants[1].size(), 16u);
  float got;
  std::memcpy(&got, Rec().draws[0].psConstants[1].data(), 4);
  EXPECT_EQ(got, 2.0f);
  // The built-in constant buffers stay dirty for the next built-in draw.
  EXPECT_NE(StateManager_DirtyFlags() & kSM_Matrices, 0u);
  Direct_shader_reset();
  // Clears the recording so that the one draw checked next is the built-in one, which uploads its
  // constants again and leaves no dirty flag.
  Rec().Reset();
  OpaqueVertices(kPrimTriangleList, nullptr, 24, 3);
  FlushVertexBatch();
  ASSERT_EQ(Rec().draws.size(), 1u);
  EXPECT_EQ(Rec().draws[0].vsConstants[0].size(), 192u);
  EXPECT_EQ(StateManager_DirtyFlags(), 0u);
}

// Deleting a format releases the program's layout for it and keeps the others.
TEST_F(ShaderProgramTest, ADeletedFormatTakesItsLayoutWithIt) {
  ShaderRecord* r = MakeShader("shd_test");
  VertexFormat_StartBuilding();
  VertexFormat_AddElement(VertexFormat_Building(), 2, 1, 1);
  VertexFormat_AddElement(VertexFormat_Building(), 5, 2, 2);
  const int32_t format = VertexFormat_FinishBuilding();
  Direct_shader_set(r->index);
  AllocBatchVertices(kPrimTriangleList, nullptr, 24, 3);
  FlushVertexBatch();
  AllocBatchVertices(kPrimTriangleList, nullptr, format, 3);
  FlushVertexBatch();
  const ShaderProgram* p = ShaderProgram_Get(r->program);
  ASSERT_EQ(p->layouts.size(), 2u);
  // The program holds its layouts as pairs keyed by format, so deleting the format removes one
  // entry while the program itself, and the pointer to it, stay valid.
  VertexFormat_Delete(format);
  ASSERT_EQ(p->layouts.size(), 1u);
  EXPECT_EQ(p->layouts[0].first, 24);
  const uint32_t layoutsBefore = Rec().Count(Call::kCreateInputLayout);
  AllocBatchVertices(kPrimTriangleList, nullptr, 24, 3);
  FlushVertexBatch();
  EXPECT_EQ(Rec().Count(Call::kCreateInputLayout), layoutsBefore) << "the kept one is still used";
  Direct_shader_reset();
}

// A constant buffer the device could not make when the shader was compiled is made at the next
// draw, and the uniforms set meanwhile reach it.
TEST_F(ShaderProgramTest, AConstantBufferTheDeviceRefusedIsMadeAtTheNextDraw) {
  // Must be armed before the compile, which makes the vertex stage's buffer first and the pixel
  // stage's second. The compile still succeeds, as the check in MakeShader requires.
  g_Display.device->Faults().FailNth(Call::kCreateBuffer, 2, kOutOfMemory);  // the pixel stage's
  ShaderRecord* r = MakeShader("shd_test");
  Direct_shader_set(r->index);
  const float scale[4] = {2, 2, 2, 2};
  // The store goes to the CPU copy, so it works while the device buffer does not exist yet.
  ASSERT_TRUE(Shader_SetUniformFloats(Shader_GetUniformIndex(r, "scale"), 4, scale));
  AllocBatchVertices(kPrimTriangleList, nullptr, 24, 3);
  FlushVertexBatch();
  ASSERT_EQ(Rec().draws.size(), 1u);
  ASSERT_EQ(Rec().draws[0].psConstants[1].size(), 16u);
  float got;
  std::memcpy(&got, Rec().draws[0].psConstants[1].data(), 4);
  EXPECT_EQ(got, 2.0f);
  Direct_shader_reset();
}

TEST_F(ShaderProgramTest, SelectingThePendingShaderAgainDoesNotFlush) {
  ShaderRecord* r = MakeShader("shd_test");
  Direct_shader_set(r->index);
  AllocBatchVertices(kPrimTriangleList, nullptr, 24, 3);
  Direct_shader_set(r->index);
  // The three vertices are still pending; a flush would have set the count to 0.
  EXPECT_EQ(g_VertexBatch.count, 3);
  // A negative handle selects no shader. That is a real change, so the pending vertices are drawn
  // first.
  Direct_shader_set(-1);
  EXPECT_EQ(g_VertexBatch.count, 0);
  EXPECT_EQ(Shader_Current(), nullptr);
}

TEST_F(ShaderProgramTest, BadHandlesAndBrokenShaders) {
  ErrorCapture errors;
  Direct_shader_set(5);
  EXPECT_NE(consoles_.Main().find("Illegal shader handle"), std::string::npos);
  ShaderRecord* broken = Shader_Add("shd_broken", 1);
  broken->hasVertex = true;
  broken->vertex.code = "error X3000: syntax error";
  EXPECT_FALSE(Shader_Compile(broken));
  EXPECT_TRUE(broken->hasError);
  // Kind 0 is recorded here, against kind 1 for a stage the device refuses, as below.
  EXPECT_EQ(broken->errorKind, 0);
  // Armed only now, so that it hits the next shader's pixel stage; the vertex stage is made
  // normally and the error text names the pixel one.
  g_Display.device->Faults().FailNth(Call::kCreatePixelShader, 1, kFail);
  ShaderRecord* incompatible = MakeShaderNoCheck();
  EXPECT_EQ(incompatible->errorText, "Pixel shader not compatible with this device");
  EXPECT_EQ(incompatible->errorKind, 1);
  // A shader without a program draws with the untextured built-in programs.
  Direct_shader_set(incompatible->index);
  AllocBatchVertices(kPrimTriangleList, nullptr, 24, 3);
  FlushVertexBatch();
  ASSERT_FALSE(Rec().draws.empty());
  EXPECT_EQ(Rec().draws.back().vertexShader, GR_BuiltinVertexProgram(kProgUntextured));
}

// The light uniforms carry the light table as draw_light_get reads it: a directional light's
// negated direction and 1, a point light's position and range, each zero for the other kind;
// colours by their enable factor; the ambient colour's four bytes.
TEST_F(ShaderProgramTest, LightUniformsCarryTheLightTable) {
  ShaderRecord* r = Shader_Add("shd_lights", 1);
  r->hasVertex = r->hasPixel = true;
  r->vertex.code = "vertex program";
  r->pixel.code = "pixel program";
  // Three arrays of eight float4 take 3 x 128 = 384 bytes, and the ambient colour's 16 bring it to
  // 400.
  r->vertex.constantBuffers = {{"Lights", 2, 400}};
  const char* const names[4] = {"lw_Lights_Direction", "lw_Lights_PosRange", "lw_Lights_Colour", "lw_AmbientColour"};
  for (int i = 0; i < 4; ++i) {
    ShaderStageReflection::Uniform u;
    u.name = names[i];
    u.offset = 128 * i;
    u.size = i < 3 ? 128 : 16;
    u.kind = 3;
    u.columns = 4;
    u.rows = 1;
    u.elements = i < 3 ? 8 : 0;
    r->vertex.uniforms.push_back(u);
  }
  ASSERT_TRUE(Shader_Compile(r));
  ASSERT_TRUE(GR_Light_DefinePoint(0, 10, 20, 30, 50, 0x0000FF));
  ASSERT_TRUE(GR_Light_Enable(0, true));
  // Length 2 along z: the uniform is expected as (0, 0, -1), so the direction is normalised as
  // well as negated. Being disabled zeroes only the colour.
  ASSERT_TRUE(GR_Light_DefineDirection(1, 0, 0, 2, 0x00FF00));  // left disabled
  ASSERT_TRUE(GR_Light_DefineDirection(2, 0, 3, 0, 0xFF0000));
  ASSERT_TRUE(GR_Light_Enable(2, true));
  GR_Light_DefineAmbient(static_cast<int32_t>(0x80402010u));
  // Selecting the shader is what fills the light uniforms: the lights were defined after the
  // compile, and the buffer is read below without any draw.
  Direct_shader_set(r->index);
  const float* cpu = reinterpret_cast<const float*>(ShaderProgram_Get(r->program)->buffers[0].cpu.data());
  struct Row {
    const char* what;
    int at;  // float index in the buffer
    float want[4];
  };
  const float b = 1.0f / 255.0f;
  // The float index is the uniform's byte offset / 4 plus 4 per light. The colour of light 2 is at
  // 256 / 4 + 2 x 4 = 72, and the ambient colour at 384 / 4 = 96. Colours are 0xBBGGRR, so
  // 0xFF0000 reads as blue, and the ambient's lowest byte, 0x10, comes first.
  const Row rows[] = {
      {"point light: no direction", 0, {0, 0, 0, 0}},
      {"disabled directional light", 4, {0, 0, -1, 1}},
      {"directional light", 8, {0, -1, 0, 1}},
      {"point light: position and range", 32, {10, 20, 30, 50}},
      {"directional light: no position", 36, {0, 0, 0, 0}},
      {"point light colour", 64, {1, 0, 0, 1}},
      {"disabled light colour", 68, {0, 0, 0, 0}},
      {"directional light colour", 72, {0, 0, 1, 1}},
      {"ambient", 96, {0x10 * b, 0x20 * b, 0x40 * b, 0x80 * b}},
  };
  for (const Row& row : rows)
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(cpu[row.at + k], row.want[k], 1e-6f) << row.what << " [" << k << "]";
}

}  // namespace shader_program_test

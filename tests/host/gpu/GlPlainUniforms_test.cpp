// GL back end: constant buffers whose layout is not std140 reach programs that declare their
// members as plain uniforms; one vertex-array object per program and input layout.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "host/gpu/BuiltinGlsl.h"
#include "host/gpu/Device.h"
#include "tests/host/gpu/GpuTestSupport.h"

namespace gl_plain_uniforms_test {

using namespace host::gpu;

using gputest::Pixel;
using gputest::Rgba;

constexpr uint32_t kW = 8;
constexpr uint32_t kH = 8;

// Members packed the platform's way: a matrix, then float3 tint[2] (one 16-byte register an
// element), then an int in the last four bytes of the second register. std140 would put the int
// at 96, so no uniform block can read this buffer.
const char kPlainVertex[] =
    "#version 330 core\n"
    "uniform mat4 u_mat;\n"
    "uniform vec3 u_tint[2];\n"
    "uniform int u_flag;\n"
    "in vec3 POSITION0;\n"
    "out vec4 v_colour;\n"
    "void main() {\n"
    "  gl_Position = u_mat * vec4(POSITION0, 1.0);\n"
    "  v_colour = u_flag == 7 ? vec4(u_tint[1], 1.0) : vec4(1.0, 0.0, 0.0, 1.0);\n"
    "}\n";
const char kPlainPixel[] =
    "#version 330 core\n"
    "in vec4 v_colour;\n"
    "layout(location = 0) out vec4 o_colour;\n"
    "void main() { o_colour = v_colour; }\n";

// A quad over the left half of clip space (two triangles).
const float kLeftQuad[18] = {-1, 1, 0.5f, 0, 1, 0.5f, -1, -1, 0.5f, 0, 1, 0.5f, 0, -1, 0.5f, -1, -1, 0.5f};

class GlPlainUniformsTest : public gputest::GlTargetTest {
 protected:
  GlPlainUniformsTest() : GlTargetTest(kW, kH) {}
  Buffer* Vertices(const float* xyz, uint32_t count) {
    BufferDesc bd;
    bd.byteWidth = count * 12;
    bd.bindFlags = kBindVertexBuffer;
    const SubresourceData init{xyz, 0, 0};
    Buffer* b = nullptr;
    EXPECT_EQ(device_->CreateBuffer(bd, &init, &b), kOk);
    return Keep(b);
  }
  void Bind(Buffer* vb, uint32_t offset) {
    const uint32_t stride = 12;
    context_->IASetVertexBuffers(0, 1, &vb, &stride, &offset);
  }
  // The program of this vertex source (its one constant buffer holding these members) and the
  // plain pixel shader, with a position-only layout; call through ASSERT_NO_FATAL_FAILURE.
  void MakeProgram(const char* vertexSource, const ShaderUniformMember* members, uint32_t count) {
    const ShaderSemantic inputs[] = {{"POSITION", 0}};
    const ShaderBinding blocks[] = {{"Params", 0, members, count}};
    ShaderCode vsCode;
    vsCode.source = vertexSource;
    vsCode.inputs = inputs;
    vsCode.inputCount = 1;
    vsCode.constantBuffers = blocks;
    vsCode.constantBufferCount = 1;
    ShaderCode psCode;
    psCode.source = kPlainPixel;
    ASSERT_EQ(device_->CreateVertexShader(vsCode, &vs_), kOk) << device_->LastShaderLog();
    Keep(vs_);
    ASSERT_EQ(device_->CreatePixelShader(psCode, &ps_), kOk) << device_->LastShaderLog();
    Keep(ps_);
    const InputElementDesc layoutDesc[] = {{"POSITION", 0, Format::kR32G32B32_Float, 0, 0}};
    ASSERT_EQ(device_->CreateInputLayout(layoutDesc, 1, vs_, &layout_), kOk);
    Keep(layout_);
  }
  // Draws the left quad with the program, its buffer fed from params.
  void DrawLeftQuad(Buffer* params) {
    context_->IASetInputLayout(layout_);
    context_->IASetPrimitiveTopology(PrimitiveTopology::kTriangleList);
    context_->VSSetShader(vs_);
    context_->PSSetShader(ps_);
    context_->VSSetConstantBuffers(0, 1, &params);
    Bind(Vertices(kLeftQuad, 6), 0);
    context_->Draw(6, 0);
  }
  VertexShader* vs_ = nullptr;
  PixelShader* ps_ = nullptr;
  InputLayout* layout_ = nullptr;
  std::vector<uint8_t> Pixels() { return gputest::ReadBack(device_, context_, target_); }
};

TEST_F(GlPlainUniformsTest, MembersOfANonStd140BufferArriveAsPlainUniforms) {
  const ShaderUniformMember members[] = {{"u_mat", 0, UniformType::kFloat, 4, 4, 1},
                                         {"u_tint", 64, UniformType::kFloat, 3, 1, 2},
                                         {"u_flag", 92, UniformType::kInt, 1, 1, 1}};
  ASSERT_NO_FATAL_FAILURE(MakeProgram(kPlainVertex, members, 3));

  uint8_t bytes[96] = {};
  // Row vectors, translation in elements 12..14, uploaded as kept: move one unit right.
  const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1};
  std::memcpy(bytes, m, 64);
  const float tint0[3] = {1, 1, 1}, tint1[3] = {0, 1, 0.5f};
  std::memcpy(bytes + 64, tint0, 12);
  std::memcpy(bytes + 80, tint1, 12);
  const int32_t flag = 7;
  std::memcpy(bytes + 92, &flag, 4);
  Buffer* params = Keep(gputest::ConstantBuffer(device_, bytes, sizeof bytes));
  ASSERT_NE(params, nullptr);

  DrawLeftQuad(params);
  std::vector<uint8_t> px = Pixels();
  EXPECT_EQ(Pixel(px, kW, 1, 4), Rgba(0, 0, 0, 255));      // moved away from the left half
  EXPECT_EQ(Pixel(px, kW, 6, 4), Rgba(0, 255, 128, 255));  // tint[1] read at the packed offset

  // A later update of the buffer reaches the uniforms at the next draw.
  const int32_t other = 3;
  std::memcpy(bytes + 92, &other, 4);
  context_->UpdateSubresource(params, 0, nullptr, bytes, 0, 0);
  context_->Draw(6, 0);
  px = Pixels();
  EXPECT_EQ(Pixel(px, kW, 6, 4), Rgba(255, 0, 0, 255));
}

// A member whose type the program declares otherwise (an int set as a float) is refused by GL at
// the draw; that refusal is the draw's, and the next object made is not reported as failed for it.
TEST_F(GlPlainUniformsTest, AMemberGlRefusesLeavesTheNextCreationItsOwnResult) {
  const char vertex[] =
      "#version 330 core\n"
      "uniform int u_flag;\n"
      "in vec3 POSITION0;\n"
      "out vec4 v_colour;\n"
      "void main() {\n"
      "  gl_Position = vec4(POSITION0, 1.0);\n"
      "  v_colour = u_flag == 0 ? vec4(0.0, 1.0, 0.0, 1.0) : vec4(1.0, 0.0, 0.0, 1.0);\n"
      "}\n";
  const ShaderUniformMember members[] = {{"u_flag", 0, UniformType::kFloat, 1, 1, 1}};
  ASSERT_NO_FATAL_FAILURE(MakeProgram(vertex, members, 1));
  const float one = 1.0f;
  uint8_t bytes[16] = {};
  std::memcpy(bytes, &one, 4);
  Buffer* params = Keep(gputest::ConstantBuffer(device_, bytes, sizeof bytes));
  ASSERT_NE(params, nullptr);
  DrawLeftQuad(params);
  SamplerDesc sd;
  SamplerState* sampler = nullptr;
  EXPECT_EQ(device_->CreateSamplerState(sd, &sampler), kOk);
  if (sampler != nullptr) Keep(sampler);
}

TEST_F(GlPlainUniformsTest, OneVertexArrayPerProgramAndLayout) {
  VertexShader* vs = nullptr;
  PixelShader* untextured = nullptr;
  PixelShader* textured = nullptr;
  ASSERT_EQ(device_->CreateVertexShader(BuiltinGlsl(BuiltinProgram::kVertexUntextured), &vs), kOk);
  Keep(vs);
  ASSERT_EQ(device_->CreatePixelShader(BuiltinGlsl(BuiltinProgram::kPixelUntextured), &untextured), kOk);
  Keep(untextured);
  ASSERT_EQ(device_->CreatePixelShader(BuiltinGlsl(BuiltinProgram::kPixelTextured), &textured), kOk);
  Keep(textured);
  const InputElementDesc a[] = {{"POSITION", 0, Format::kR32G32B32_Float, 0, 0},
                                {"COLOR", 0, Format::kR8G8B8A8_UNorm, 0, 12}};
  const InputElementDesc b[] = {{"COLOR", 0, Format::kR8G8B8A8_UNorm, 0, 0},
                                {"POSITION", 0, Format::kR32G32B32_Float, 0, 4}};
  InputLayout* la = nullptr;
  InputLayout* lb = nullptr;
  ASSERT_EQ(device_->CreateInputLayout(a, 2, vs, &la), kOk);
  Keep(la);
  ASSERT_EQ(device_->CreateInputLayout(b, 2, vs, &lb), kOk);
  Keep(lb);
  gputest::BuiltinConstants constants;
  constants.Make(device_);
  constants.Bind(context_);
  struct V {
    float x, y, z;
    uint32_t c;
  };
  std::vector<V> verts(24, V{0, 0, 0.5f, Rgba(255, 255, 255, 255)});
  BufferDesc bd;
  bd.byteWidth = static_cast<uint32_t>(verts.size() * sizeof(V));
  bd.bindFlags = kBindVertexBuffer;
  const SubresourceData init{verts.data(), 0, 0};
  Buffer* vb = nullptr;
  ASSERT_EQ(device_->CreateBuffer(bd, &init, &vb), kOk);
  Keep(vb);
  const uint32_t stride = 16;
  context_->IASetPrimitiveTopology(PrimitiveTopology::kTriangleList);
  context_->VSSetShader(vs);
  const uint32_t before = device_->VertexArrayCount();
  struct Step {
    PixelShader* ps;
    InputLayout* layout;
    uint32_t offset;
    uint32_t arrays;
  };
  for (const Step& st : {Step{untextured, la, 0, 1}, Step{untextured, la, 48, 1}, Step{untextured, la, 96, 1},
                         Step{textured, la, 0, 2}, Step{untextured, lb, 0, 3}, Step{textured, lb, 48, 4},
                         Step{untextured, la, 144, 4}}) {
    context_->PSSetShader(st.ps);
    context_->IASetInputLayout(st.layout);
    context_->IASetVertexBuffers(0, 1, &vb, &stride, &st.offset);
    context_->Draw(3, 0);
    EXPECT_EQ(device_->VertexArrayCount() - before, st.arrays);
  }
  // Releasing a layout drops its vertex arrays.
  context_->IASetInputLayout(nullptr);
  objects_.erase(std::find(objects_.begin(), objects_.end(), lb));
  lb->Release();
  EXPECT_EQ(device_->VertexArrayCount() - before, 2u);
  constants.Release();
}

}  // namespace gl_plain_uniforms_test

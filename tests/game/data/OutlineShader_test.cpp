// The game's outline shader (shader 5) as the generator writes it into the data file: it declares
// the uniforms that the manifest lists for it and that outline_start fills, with the same float
// counts, and on the GL back end, fed through the record's own block layout, it paints the empty
// pixels next to a sprite's covered ones in the outline colour, looking only inside the frame's
// rectangle and past pixels at or below the tolerance.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "gamedata/generator/Manifest.h"
#include "gamedata/generator/ShaderAssets.h"
#include "tests/host/gpu/GpuTestSupport.h"

namespace outline_shader_test {

using namespace host::gpu;

using gputest::Pixel;
using gputest::Rgba;

// Shader 5's record, as it goes into the data file.
const datafile::ShaderDef& Outline() {
  static const datafile::ShaderDef def = [] {
    gamedata::Manifest m;
    std::string error;
    std::vector<std::optional<datafile::ShaderDef>> defs;
    EXPECT_TRUE(gamedata::LoadManifest(KW_MANIFEST_DIR, &m, &error)) << error;
    EXPECT_TRUE(gamedata::BuildShaderDefs(m, &defs, &error)) << error;
    return defs.size() > 5 && defs[5] ? *defs[5] : datafile::ShaderDef{};
  }();
  return def;
}

TEST(OutlineShaderTest, DeclaresTheUniformsOutlineStartFills) {
  // Name and float count, in the order outline_init looks them up.
  const std::pair<std::string, int> expected[] = {{"size", 2}, {"thick", 1}, {"oColor", 3},
                                                  {"accuracy", 1}, {"tol", 1}, {"uvs", 4}};
  const datafile::ShaderDef& def = Outline();
  EXPECT_EQ(def.name, "sh_outline");
  ASSERT_TRUE(def.pixel.has_value());
  const auto& declared = def.pixel->uniforms;
  ASSERT_EQ(declared.size(), 6u);
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(declared[i].name, expected[i].first);
    EXPECT_EQ(declared[i].columns, expected[i].second) << declared[i].name;
    EXPECT_EQ(declared[i].kind, 3) << declared[i].name;  // float
  }
}

struct Vertex {
  float u, v;
  uint32_t colour;
  float x, y, z;
};

constexpr uint32_t kSide = 8;

class OutlineShaderGlTest : public gputest::GlTargetTest {
 protected:
  OutlineShaderGlTest() : GlTargetTest(kSide, kSide) {}

  // The outline's settings, by uniform name.
  struct Params {
    float size[2];
    float thick;
    float oColor[3];
    float accuracy;
    float tol;
    float uvs[4];
  };

  // The pixel stage's uniform block, each value at the offset the record gives it.
  static std::vector<uint8_t> Block(const Params& p) {
    const datafile::ShaderStageDef& stage = *Outline().pixel;
    std::vector<uint8_t> bytes(stage.constantBuffers.at(0).size, 0);
    const std::pair<const char*, const float*> values[] = {{"size", p.size}, {"thick", &p.thick}, {"oColor", p.oColor},
                                                           {"accuracy", &p.accuracy}, {"tol", &p.tol}, {"uvs", p.uvs}};
    for (const auto& u : stage.uniforms) {
      for (const auto& [name, data] : values) {
        if (u.name == name && static_cast<size_t>(u.offset + u.size) <= bytes.size()) std::memcpy(bytes.data() + u.offset, data, u.size);
      }
    }
    return bytes;
  }

  // Draws an 8 x 8 sprite page over the whole target; `texels` row 0 at the top.
  std::vector<uint8_t> Draw(const std::vector<uint32_t>& texels, const Params& params) {
    const datafile::ShaderDef& def = Outline();
    if (!def.vertex || !def.pixel || !def.texts[0] || !def.texts[1]) {
      ADD_FAILURE() << "no outline record";
      return {};
    }
    std::vector<ShaderSemantic> inputs;
    for (const auto& i : def.vertex->inputs) inputs.push_back({i.semantic.c_str(), i.index});
    const ShaderBinding vertexBlocks[] = {{def.vertex->constantBuffers.at(0).name.c_str(), 0, nullptr, 0}};
    ShaderCode vsCode;
    vsCode.source = def.texts[0]->c_str();
    vsCode.inputs = inputs.data();
    vsCode.inputCount = static_cast<uint32_t>(inputs.size());
    vsCode.constantBuffers = vertexBlocks;
    vsCode.constantBufferCount = 1;
    const ShaderBinding pixelBlocks[] = {{def.pixel->constantBuffers.at(0).name.c_str(), 0, nullptr, 0}};
    const ShaderBinding samplers[] = {{def.pixel->samplers.at(0).name.c_str(), 0, nullptr, 0}};
    ShaderCode psCode;
    psCode.source = def.texts[1]->c_str();
    psCode.constantBuffers = pixelBlocks;
    psCode.constantBufferCount = 1;
    psCode.samplers = samplers;
    psCode.samplerCount = 1;
    VertexShader* vs = nullptr;
    PixelShader* ps = nullptr;
    EXPECT_EQ(device_->CreateVertexShader(vsCode, &vs), kOk) << device_->LastShaderLog();
    EXPECT_EQ(device_->CreatePixelShader(psCode, &ps), kOk) << device_->LastShaderLog();
    if (vs == nullptr || ps == nullptr) return {};
    Keep(vs);
    Keep(ps);
    const InputElementDesc layoutDesc[] = {{"TEXCOORD", 0, Format::kR32G32_Float, 0, 0},
                                           {"COLOR", 0, Format::kR8G8B8A8_UNorm, 0, 8},
                                           {"POSITION", 0, Format::kR32G32B32_Float, 0, 12}};
    InputLayout* layout = nullptr;
    EXPECT_EQ(device_->CreateInputLayout(layoutDesc, 3, vs, &layout), kOk);
    Keep(layout);

    TextureDesc td;
    td.width = kSide;
    td.height = kSide;
    td.format = Format::kR8G8B8A8_UNorm;
    td.bindFlags = kBindShaderResource;
    SubresourceData init{texels.data(), kSide * 4, 0};
    Texture2D* tex = nullptr;
    EXPECT_EQ(device_->CreateTexture2D(td, &init, &tex), kOk);
    Keep(tex);
    ShaderResourceView* srv = nullptr;
    EXPECT_EQ(device_->CreateShaderResourceView(tex, &srv), kOk);
    Keep(srv);
    SamplerDesc sd;
    sd.filter = Filter::kMinMagMipPoint;
    SamplerState* sampler = nullptr;
    EXPECT_EQ(device_->CreateSamplerState(sd, &sampler), kOk);
    Keep(sampler);

    float identity[5][16] = {};
    for (auto& m : identity) m[0] = m[5] = m[10] = m[15] = 1;
    Buffer* vertexParams = Keep(gputest::ConstantBuffer(device_, identity, sizeof identity));
    const std::vector<uint8_t> block = Block(params);
    Buffer* pixelParams = Keep(gputest::ConstantBuffer(device_, block.data(), static_cast<uint32_t>(block.size())));
    const uint32_t white = Rgba(255, 255, 255, 255);
    const Vertex quad[4] = {{0, 1, white, -1, -1, 0}, {0, 0, white, -1, 1, 0}, {1, 1, white, 1, -1, 0}, {1, 0, white, 1, 1, 0}};
    BufferDesc bd;
    bd.byteWidth = sizeof quad;
    bd.bindFlags = kBindVertexBuffer;
    const SubresourceData vbInit{quad, 0, 0};
    Buffer* vb = nullptr;
    EXPECT_EQ(device_->CreateBuffer(bd, &vbInit, &vb), kOk);
    Keep(vb);
    const uint32_t stride = sizeof(Vertex);
    const uint32_t offset = 0;
    context_->IASetVertexBuffers(0, 1, &vb, &stride, &offset);
    context_->IASetInputLayout(layout);
    context_->IASetPrimitiveTopology(PrimitiveTopology::kTriangleStrip);
    context_->VSSetShader(vs);
    context_->PSSetShader(ps);
    context_->VSSetConstantBuffers(0, 1, &vertexParams);
    context_->PSSetConstantBuffers(0, 1, &pixelParams);
    context_->PSSetShaderResources(0, 1, &srv);
    context_->PSSetSamplers(0, 1, &sampler);
    context_->Draw(4, 0);
    return gputest::ReadBack(device_, context_, target_);
  }

  // A transparent page with a 2 x 2 opaque red block at texels (3..4, 3..4).
  static std::vector<uint32_t> Square(uint32_t alpha = 255) {
    std::vector<uint32_t> texels(kSide * kSide, 0);
    for (uint32_t y = 3; y <= 4; ++y)
      for (uint32_t x = 3; x <= 4; ++x) texels[y * kSide + x] = Rgba(255, 0, 0, alpha);
    return texels;
  }
  static Params Settings() {
    Params p{};
    p.size[0] = p.size[1] = 1.0f / kSide;
    p.thick = 1;
    p.oColor[2] = 1;  // blue
    p.accuracy = 16;
    p.tol = 0;
    p.uvs[2] = p.uvs[3] = 1;
    return p;
  }
};

TEST_F(OutlineShaderGlTest, EmptyPixelsNextToTheSpriteTakeTheOutlineColour) {
  const std::vector<uint8_t> px = Draw(Square(), Settings());
  ASSERT_EQ(px.size(), kSide * kSide * 4u);
  const uint32_t red = Rgba(255, 0, 0, 255);
  const uint32_t blue = Rgba(0, 0, 255, 255);
  const uint32_t empty = Rgba(0, 0, 0, 0);
  EXPECT_EQ(Pixel(px, kSide, 3, 3), red);
  EXPECT_EQ(Pixel(px, kSide, 4, 4), red);
  for (const auto& [x, y] : std::vector<std::pair<uint32_t, uint32_t>>{{2, 3}, {5, 4}, {3, 2}, {4, 5}, {2, 2}, {5, 5}}) {
    EXPECT_EQ(Pixel(px, kSide, x, y), blue) << x << "," << y;
  }
  for (const auto& [x, y] : std::vector<std::pair<uint32_t, uint32_t>>{{1, 3}, {6, 4}, {0, 0}, {7, 7}}) {
    EXPECT_EQ(Pixel(px, kSide, x, y), empty) << x << "," << y;
  }
}

TEST_F(OutlineShaderGlTest, TheFrameRectangleAndTheToleranceLimitTheOutline) {
  Params p = Settings();
  p.uvs[2] = 3.0f / kSide;  // the frame ends before the block: nothing inside it is covered
  std::vector<uint8_t> px = Draw(Square(), p);
  ASSERT_EQ(px.size(), kSide * kSide * 4u);
  EXPECT_EQ(Pixel(px, kSide, 2, 3), Rgba(0, 0, 0, 0));
  // Texels at or below the tolerance count as empty.
  p = Settings();
  p.tol = 0.5f;
  px = Draw(Square(100), p);
  EXPECT_EQ(Pixel(px, kSide, 2, 3), Rgba(0, 0, 0, 0));
  // The faint block itself is drawn as it is.
  EXPECT_EQ(Pixel(px, kSide, 3, 3), Rgba(255, 0, 0, 100));
}

}  // namespace outline_shader_test

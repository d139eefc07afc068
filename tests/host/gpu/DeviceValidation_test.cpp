// Descriptor validation: the same table must hold on the GL back end and the recording device.
#include <gtest/gtest.h>

#include "host/gpu/BuiltinGlsl.h"
#include "host/gpu/Device.h"
#include "tests/host/gpu/GpuTestSupport.h"

namespace device_validation_test {

using namespace host::gpu;

// Puts descriptors and calls to a Device on both back ends and compares the result codes, so a
// rule enforced by only one of them shows up as a failure of that one's instance. SetUp makes a
// fresh device and context for each test and skips the test with the given reason when the back
// end can't be had. The tests create objects through device_, or map them through context_, and
// release by hand what they were given. Refused cases mostly start from a description that is
// accepted and spoil one thing, so that the refusal can be pinned on that rule.
class GpuValidationTest : public ::testing::TestWithParam<BackendKind> {
 protected:
  void SetUp() override {
    const std::string why = gputest::MakeDevice(GetParam(), &device_, &context_);
    if (!why.empty()) GTEST_SKIP() << why;
  }
  void TearDown() override {
    // GoogleTest runs TearDown even after SetUp has skipped, so either pointer may still be null
    // here. The context goes before the device it came from.
    if (context_ != nullptr) context_->Release();
    if (device_ != nullptr) device_->Release();
  }
  Device* device_ = nullptr;
  Context* context_ = nullptr;
};

// Builds a description for the tables below. Sample count and array size keep the defaults of
// TextureDesc; a test that needs others sets them on the result.
TextureDesc Tex(uint32_t w, uint32_t h, Format f, uint32_t bind, Usage usage = Usage::kDefault, uint32_t cpu = 0,
                uint32_t mips = 1) {
  TextureDesc d;
  d.width = w;
  d.height = h;
  d.format = f;
  d.bindFlags = bind;
  d.usage = usage;
  d.cpuAccessFlags = cpu;
  d.mipLevels = mips;
  return d;
}

struct TextureCase {
  const char* what;
  TextureDesc desc;
  // Whether the case passes initial pixels. They come from one shared 4x4 RGBA array, so a case
  // that sets this must describe a texture no larger than that.
  bool initial;
  Result expected;
};

// Many rows sit right beside a limit. A 64x64 texture halves through 64, 32, 16, 8, 4, 2 and 1,
// which is seven levels, so asking for 8 is refused, while 0 asks for the full chain.
// Block-compressed sizes must be multiples of 4 both ways: 8x4 passes, 8x6 fails on height alone.
// When adding a refused row, keep the rest of it valid, or it may be refused for another reason
// and prove nothing.
TEST_P(GpuValidationTest, TextureDescriptorsAreCheckedLikeThePlatform) {
  const TextureCase cases[] = {
      {"plain RGBA texture", Tex(64, 64, Format::kR8G8B8A8_UNorm, kBindShaderResource), false, kOk},
      {"render target", Tex(64, 32, Format::kR8G8B8A8_UNorm, kBindShaderResource | kBindRenderTarget), false, kOk},
      {"depth buffer", Tex(64, 32, Format::kD24_UNorm_S8_UInt, kBindDepthStencil), false, kOk},
      {"full mip chain from 0", Tex(64, 16, Format::kR8G8B8A8_UNorm, kBindShaderResource, Usage::kDefault, 0, 0), false, kOk},
      {"staging read-back", Tex(8, 8, Format::kR8G8B8A8_UNorm, 0, Usage::kStaging, kCpuAccessRead), false, kOk},
      {"dynamic texture", Tex(8, 8, Format::kR8G8B8A8_UNorm, kBindShaderResource, Usage::kDynamic, kCpuAccessWrite), false, kOk},
      {"immutable with data", Tex(4, 4, Format::kR8G8B8A8_UNorm, kBindShaderResource, Usage::kImmutable), true, kOk},
      {"zero width", Tex(0, 4, Format::kR8G8B8A8_UNorm, kBindShaderResource), false, kInvalidArg},
      {"wider than 16384", Tex(16385, 4, Format::kR8G8B8A8_UNorm, kBindShaderResource), false, kInvalidArg},
      {"unknown format", Tex(4, 4, Format::kUnknown, kBindShaderResource), false, kInvalidArg},
      {"vertex-only format", Tex(4, 4, Format::kR32G32B32_Float, kBindShaderResource), false, kInvalidArg},
      {"compressed target", Tex(4, 4, Format::kBC1_UNorm, kBindRenderTarget), false, kInvalidArg},
      {"compressed in whole blocks", Tex(8, 4, Format::kBC1_UNorm, kBindShaderResource), false, kOk},
      {"compressed not a multiple of 4", Tex(6, 6, Format::kBC1_UNorm, kBindShaderResource), false, kInvalidArg},
      {"compressed, height off the blocks", Tex(8, 6, Format::kBC3_UNorm, kBindShaderResource), false, kInvalidArg},
      {"colour format as depth", Tex(4, 4, Format::kR8G8B8A8_UNorm, kBindDepthStencil), false, kInvalidArg},
      {"depth format read as texture", Tex(4, 4, Format::kD24_UNorm_S8_UInt, kBindDepthStencil | kBindShaderResource), false, kInvalidArg},
      {"staging with bind flags", Tex(4, 4, Format::kR8G8B8A8_UNorm, kBindShaderResource, Usage::kStaging, kCpuAccessRead), false, kInvalidArg},
      {"staging without CPU access", Tex(4, 4, Format::kR8G8B8A8_UNorm, 0, Usage::kStaging, 0), false, kInvalidArg},
      {"default with CPU access", Tex(4, 4, Format::kR8G8B8A8_UNorm, kBindShaderResource, Usage::kDefault, kCpuAccessRead), false, kInvalidArg},
      {"dynamic with mips", Tex(4, 4, Format::kR8G8B8A8_UNorm, kBindShaderResource, Usage::kDynamic, kCpuAccessWrite, 2), false, kInvalidArg},
      {"dynamic target", Tex(4, 4, Format::kR8G8B8A8_UNorm, kBindRenderTarget, Usage::kDynamic, kCpuAccessWrite), false, kInvalidArg},
      {"immutable without data", Tex(4, 4, Format::kR8G8B8A8_UNorm, kBindShaderResource, Usage::kImmutable), false, kInvalidArg},
      {"more mips than halvings", Tex(64, 64, Format::kR8G8B8A8_UNorm, kBindShaderResource, Usage::kDefault, 0, 8), false, kInvalidArg},
  };
  uint8_t pixels[4 * 4 * 4] = {};
  for (const TextureCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The row pitch is 4 texels of 4 bytes, which is 16.
    SubresourceData init{pixels, 16, 0};
    Texture2D* t = nullptr;
    EXPECT_EQ(device_->CreateTexture2D(c.desc, c.initial ? &init : nullptr, &t), c.expected);
    // The out pointer has to agree with the result code: an object on success, and still null
    // after a refusal.
    EXPECT_EQ(t != nullptr, c.expected == kOk);
    if (t != nullptr) t->Release();
  }
}

TEST_P(GpuValidationTest, TextureWithOddSampleCountOrArrayIsRefused) {
  TextureDesc d = Tex(16, 16, Format::kR8G8B8A8_UNorm, kBindRenderTarget);
  d.sampleCount = 3;
  Texture2D* t = nullptr;
  EXPECT_EQ(device_->CreateTexture2D(d, nullptr, &t), kInvalidArg);
  // Back to a valid sample count, so that the array size is the only thing left to refuse.
  d.sampleCount = 1;
  d.arraySize = 2;
  EXPECT_EQ(device_->CreateTexture2D(d, nullptr, &t), kInvalidArg);
  // Starts at a value neither query should give, so the 0 below proves that the call wrote its
  // answer. An unsupported sample count is not an error here: the query succeeds and reports no
  // quality levels, though creating a texture with that count fails.
  uint32_t levels = 7;
  EXPECT_EQ(device_->CheckMultisampleQualityLevels(Format::kR8G8B8A8_UNorm, 3, &levels), kOk);
  EXPECT_EQ(levels, 0u);
  EXPECT_EQ(device_->CheckMultisampleQualityLevels(Format::kR8G8B8A8_UNorm, 1, &levels), kOk);
  EXPECT_EQ(levels, 1u);
}

TEST_P(GpuValidationTest, InitialDataWithShortRowPitchIsRefused) {
  uint8_t pixels[4 * 4 * 4] = {};
  SubresourceData init{pixels, 8, 0};  // rows of a 4-wide RGBA texture need 16 bytes
  Texture2D* t = nullptr;
  EXPECT_EQ(device_->CreateTexture2D(Tex(4, 4, Format::kR8G8B8A8_UNorm, kBindShaderResource), &init, &t), kInvalidArg);
  EXPECT_EQ(t, nullptr);
}

struct BufferCase {
  const char* what;
  uint32_t size;
  Usage usage;
  uint32_t bind;
  uint32_t cpu;
  Result expected;
};

// Sizes are chosen so that one rule decides each refusal. 100 is 6 * 16 + 4, so it fails the
// multiple-of-16 rule for constant buffers. 65552 is 65536 + 16, still a multiple of 16, so only
// the 64 KiB limit can refuse it. The mixed cases with a constant buffer use 64 bytes, a good
// constant size, which leaves the combination of flags as the cause; vertex and index together are
// allowed.
TEST_P(GpuValidationTest, BufferDescriptorsAreChecked) {
  const BufferCase cases[] = {
      {"dynamic vertex buffer", 589824, Usage::kDynamic, kBindVertexBuffer, kCpuAccessWrite, kOk},
      {"default vertex buffer", 36, Usage::kDefault, kBindVertexBuffer, 0, kOk},
      {"constant buffer", 192, Usage::kDefault, kBindConstantBuffer, 0, kOk},
      {"empty", 0, Usage::kDefault, kBindVertexBuffer, 0, kInvalidArg},
      {"constant not a multiple of 16", 100, Usage::kDefault, kBindConstantBuffer, 0, kInvalidArg},
      {"constant above 64 KiB", 65552, Usage::kDefault, kBindConstantBuffer, 0, kInvalidArg},
      {"vertex and constant at once", 64, Usage::kDefault, kBindVertexBuffer | kBindConstantBuffer, 0, kInvalidArg},
      {"index buffer", 12, Usage::kDefault, kBindIndexBuffer, 0, kOk},
      {"vertex and index at once", 48, Usage::kDefault, kBindVertexBuffer | kBindIndexBuffer, 0, kOk},
      {"index and constant at once", 64, Usage::kDefault, kBindIndexBuffer | kBindConstantBuffer, 0, kInvalidArg},
      {"dynamic without CPU write", 64, Usage::kDynamic, kBindVertexBuffer, 0, kInvalidArg},
      {"shader resource buffer", 64, Usage::kDefault, kBindShaderResource, 0, kInvalidArg},
  };
  for (const BufferCase& c : cases) {
    SCOPED_TRACE(c.what);
    BufferDesc d;
    d.byteWidth = c.size;
    d.usage = c.usage;
    d.bindFlags = c.bind;
    d.cpuAccessFlags = c.cpu;
    Buffer* b = nullptr;
    EXPECT_EQ(device_->CreateBuffer(d, nullptr, &b), c.expected);
    if (b != nullptr) b->Release();
  }
}

// Each kind of state is first created from a good description, then one field at a time is
// spoiled. A spoiled field is put back before the next one is tried; without that, the later
// checks would pass on the earlier error. Numbers cast to an enumeration stand for values the
// device must refuse itself, since the type doesn't stop them.
TEST_P(GpuValidationTest, StateDescriptorsAreChecked) {
  BlendDesc blend;
  blend.renderTarget.blendEnable = true;
  blend.renderTarget.srcBlend = Blend::kSrcAlpha;
  blend.renderTarget.destBlend = Blend::kInvSrcAlpha;
  BlendState* bs = nullptr;
  // ASSERT rather than EXPECT, because the object is released on the next line without a null
  // check.
  ASSERT_EQ(device_->CreateBlendState(blend, &bs), kOk);
  bs->Release();
  blend.renderTarget.srcBlendAlpha = Blend::kSrcColor;  // colour factor in the alpha slot
  EXPECT_EQ(device_->CreateBlendState(blend, &bs), kInvalidArg);
  blend.renderTarget.srcBlendAlpha = Blend::kOne;
  blend.renderTarget.blendOp = static_cast<BlendOp>(0);
  EXPECT_EQ(device_->CreateBlendState(blend, &bs), kInvalidArg);

  DepthStencilDesc ds;
  DepthStencilState* dss = nullptr;
  // A description left at its defaults must be accepted, here and for the rasterizer state below.
  ASSERT_EQ(device_->CreateDepthStencilState(ds, &dss), kOk);
  dss->Release();
  ds.depthFunc = static_cast<Comparison>(9);
  EXPECT_EQ(device_->CreateDepthStencilState(ds, &dss), kInvalidArg);
  // With the depth function valid again, the refusal below can only come from the stencil
  // operation, which shows that the back face is checked too.
  ds.depthFunc = Comparison::kLess;
  ds.backFace.passOp = static_cast<StencilOp>(0);
  EXPECT_EQ(device_->CreateDepthStencilState(ds, &dss), kInvalidArg);

  RasterizerDesc rs;
  RasterizerState* rss = nullptr;
  ASSERT_EQ(device_->CreateRasterizerState(rs, &rss), kOk);
  rss->Release();
  rs.fillMode = static_cast<FillMode>(1);
  EXPECT_EQ(device_->CreateRasterizerState(rs, &rss), kInvalidArg);

  SamplerDesc ss;
  ss.filter = Filter::kAnisotropic;
  // 16 is the highest anisotropy accepted; 17 is refused further down.
  ss.maxAnisotropy = 16;
  SamplerState* sss = nullptr;
  ASSERT_EQ(device_->CreateSamplerState(ss, &sss), kOk);
  sss->Release();
  ss.maxAnisotropy = 17;
  EXPECT_EQ(device_->CreateSamplerState(ss, &sss), kInvalidArg);
  ss.maxAnisotropy = 1;
  ss.filter = static_cast<Filter>(0x2);
  EXPECT_EQ(device_->CreateSamplerState(ss, &sss), kInvalidArg);
  ss.filter = Filter::kMinMagMipPoint;
  ss.addressU = static_cast<AddressMode>(0);
  EXPECT_EQ(device_->CreateSamplerState(ss, &sss), kInvalidArg);
}

TEST_P(GpuValidationTest, InputLayoutMustFeedEveryProgramInput) {
  VertexShader* vs = nullptr;
  ASSERT_EQ(device_->CreateVertexShader(BuiltinGlsl(BuiltinProgram::kVertexTextured), &vs), kOk);
  // Offsets are given by hand: two floats take 8 bytes, so the colour is at 8, and its 4 bytes put
  // the position at 12.
  const InputElementDesc full[] = {
      {"TEXCOORD", 0, Format::kR32G32_Float, 0, 0},
      {"COLOR", 0, Format::kR8G8B8A8_UNorm, 0, 8},
      {"POSITION", 0, Format::kR32G32B32_Float, 0, 12},
  };
  InputLayout* layout = nullptr;
  ASSERT_EQ(device_->CreateInputLayout(full, 3, vs, &layout), kOk);
  EXPECT_EQ(layout->Element(2).byteOffset, 12u);
  layout->Release();

  // The same inputs in another order, with the offsets left to the device. The position takes 12
  // bytes, so the colour lands at 12, and its 4 bytes put the texture coordinate at 16.
  const InputElementDesc appended[] = {
      {"position", 0, Format::kR32G32B32_Float, 0, kAppendAligned},  // names match without case
      {"COLOR", 0, Format::kR8G8B8A8_UNorm, 0, kAppendAligned},
      {"TEXCOORD", 0, Format::kR32G32_Float, 0, kAppendAligned},
  };
  ASSERT_EQ(device_->CreateInputLayout(appended, 3, vs, &layout), kOk);
  EXPECT_EQ(layout->Element(1).byteOffset, 12u);
  EXPECT_EQ(layout->Element(2).byteOffset, 16u);
  layout->Release();

  EXPECT_EQ(device_->CreateInputLayout(full, 2, vs, &layout), kInvalidArg);  // POSITION missing
  // Every program input is fed here, so the refusal is for giving the position twice.
  const InputElementDesc duplicate[] = {full[0], full[1], full[2], full[2]};
  EXPECT_EQ(device_->CreateInputLayout(duplicate, 4, vs, &layout), kInvalidArg);
  // A copy of the good layout with one element moved to input slot 1, which must be refused
  // although the names and formats still match.
  InputElementDesc otherSlot[] = {full[0], full[1], full[2]};
  otherSlot[1].inputSlot = 1;
  EXPECT_EQ(device_->CreateInputLayout(otherSlot, 3, vs, &layout), kInvalidArg);
  InputElementDesc badFormat[] = {full[0], full[1], full[2]};
  badFormat[2].format = Format::kD24_UNorm_S8_UInt;
  EXPECT_EQ(device_->CreateInputLayout(badFormat, 3, vs, &layout), kInvalidArg);
  // The layout is checked against the inputs of a vertex program, so there must be one.
  EXPECT_EQ(device_->CreateInputLayout(full, 3, nullptr, &layout), kInvalidArg);
  vs->Release();
}

TEST_P(GpuValidationTest, ProgramsNeedSourceAndValidBindings) {
  ShaderCode empty;
  empty.source = "";
  PixelShader* ps = nullptr;
  EXPECT_EQ(device_->CreatePixelShader(empty, &ps), kInvalidArg);
  // This is a copy, so giving it another sampler table leaves the built-in description as it was
  // for the loop below.
  ShaderCode code = BuiltinGlsl(BuiltinProgram::kPixelTextured);
  const ShaderBinding badSlot[] = {{"BaseTexture", 16}};
  code.samplers = badSlot;
  EXPECT_EQ(device_->CreatePixelShader(code, &ps), kInvalidArg);
  // Goes through the enumeration by number up to kCount, so a built-in program added before kCount
  // is tried without changes here.
  for (int i = 0; i < static_cast<int>(BuiltinProgram::kCount); ++i) {
    SCOPED_TRACE(i);
    const ShaderCode& c = BuiltinGlsl(static_cast<BuiltinProgram>(i));
    // Vertex inputs are what tells the two kinds apart: a program that declares some is made as a
    // vertex shader, any other as a pixel shader. A built-in vertex program without inputs would
    // take the wrong branch.
    if (c.inputCount > 0) {
      VertexShader* vs = nullptr;
      EXPECT_EQ(device_->CreateVertexShader(c, &vs), kOk) << device_->LastShaderLog();
      if (vs != nullptr) vs->Release();
    } else {
      EXPECT_EQ(device_->CreatePixelShader(c, &ps), kOk) << device_->LastShaderLog();
      if (ps != nullptr) ps->Release();
    }
  }
}

TEST_P(GpuValidationTest, ViewsNeedTheMatchingBindFlag) {
  Texture2D* t = nullptr;
  // Only the shader-resource flag is set, so the target and depth views below must be refused and
  // the resource view made.
  ASSERT_EQ(device_->CreateTexture2D(Tex(4, 4, Format::kR8G8B8A8_UNorm, kBindShaderResource), nullptr, &t), kOk);
  RenderTargetView* rtv = nullptr;
  DepthStencilView* dsv = nullptr;
  ShaderResourceView* srv = nullptr;
  EXPECT_EQ(device_->CreateRenderTargetView(t, &rtv), kInvalidArg);
  EXPECT_EQ(device_->CreateDepthStencilView(t, &dsv), kInvalidArg);
  ASSERT_EQ(device_->CreateShaderResourceView(t, &srv), kOk);
  t->Release();  // the view keeps the texture
  // Reads through the view after the test has given up its own reference, which works only if the
  // view holds one.
  EXPECT_EQ(srv->GetTexture()->Desc().width, 4u);
  srv->Release();
  EXPECT_EQ(device_->CreateShaderResourceView(nullptr, &srv), kInvalidArg);
}

// Mapping depends on the usage and on the CPU access asked for at creation. The default texture
// can't be mapped, the staging one was made for reading only, and the dynamic buffer for writing
// only.
TEST_P(GpuValidationTest, MapFollowsUsageRules) {
  Texture2D* def = nullptr;
  ASSERT_EQ(device_->CreateTexture2D(Tex(4, 4, Format::kR8G8B8A8_UNorm, kBindShaderResource), nullptr, &def), kOk);
  MappedSubresource m;
  EXPECT_EQ(context_->Map(def, 0, MapType::kRead, 0, &m), kInvalidArg);
  def->Release();

  Texture2D* staging = nullptr;
  ASSERT_EQ(device_->CreateTexture2D(Tex(4, 4, Format::kR8G8B8A8_UNorm, 0, Usage::kStaging, kCpuAccessRead), nullptr, &staging), kOk);
  EXPECT_EQ(context_->Map(staging, 0, MapType::kWrite, 0, &m), kInvalidArg);
  // The texture has a single mip level, so 0 is its only subresource.
  EXPECT_EQ(context_->Map(staging, 1, MapType::kRead, 0, &m), kInvalidArg);
  ASSERT_EQ(context_->Map(staging, 0, MapType::kRead, 0, &m), kOk);
  // 4 texels of 4 bytes, with no padding at the end of a row.
  EXPECT_EQ(m.rowPitch, 16u);
  EXPECT_EQ(context_->Map(staging, 0, MapType::kRead, 0, &m), kInvalidArg);  // already mapped
  context_->Unmap(staging, 0);
  staging->Release();

  BufferDesc bd;
  bd.byteWidth = 64;
  bd.usage = Usage::kDynamic;
  bd.bindFlags = kBindVertexBuffer;
  bd.cpuAccessFlags = kCpuAccessWrite;
  Buffer* vb = nullptr;
  ASSERT_EQ(device_->CreateBuffer(bd, nullptr, &vb), kOk);
  ASSERT_EQ(context_->Map(vb, 0, MapType::kWriteDiscard, 0, &m), kOk);
  // Each successful map is undone before the next try, so that a refusal comes from the map type
  // and not from the buffer still being mapped.
  context_->Unmap(vb, 0);
  ASSERT_EQ(context_->Map(vb, 0, MapType::kWriteNoOverwrite, 0, &m), kOk);
  context_->Unmap(vb, 0);
  EXPECT_EQ(context_->Map(vb, 0, MapType::kRead, 0, &m), kInvalidArg);
  vb->Release();
}

// GoogleTest needs the names of a suite's instances to be unique and made of letters, digits or
// underscores. Any kind but kOpenGL is called Recording, so a third kind would need a name of its
// own.
std::string BackendName(const ::testing::TestParamInfo<BackendKind>& info) {
  return info.param == BackendKind::kOpenGL ? "OpenGL" : "Recording";
}

INSTANTIATE_TEST_SUITE_P(Backends, GpuValidationTest,
                         ::testing::Values(BackendKind::kRecording, BackendKind::kOpenGL), BackendName);

}  // namespace device_validation_test

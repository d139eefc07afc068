// Pixel tests on the GL back end (headless, SDL's offscreen driver): what is drawn must land
// where the platform would put it, read back through staging textures.
#include <GL/glcorearb.h>
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "host/gpu/BuiltinGlsl.h"
#include "host/gpu/Device.h"
#include "host/gpu/SwapChain.h"
#include "tests/host/gpu/GpuTestSupport.h"

namespace gl_render_test {

using namespace host::gpu;

using gputest::Pixel;
using gputest::Rgba;

// One pixel spans 2 / 8 = 0.25 in clip space. The column quads further down hard-code that 0.25f,
// and several checks name column or row 7 as the last one, so changing either size means changing
// those too.
constexpr uint32_t kW = 8;
constexpr uint32_t kH = 8;

// The field order must match the offsets in UseUntextured's layout: position at byte 0, colour at
// byte 12, 16 bytes a vertex.
struct PosColour {
  float x, y, z;
  uint32_t colour;
};

// The field order must match the offsets in UseTexturedQuad's layout: texture coordinates at byte
// 0, colour at 8, position at 12, 24 bytes a vertex.
struct TexColourPos {
  float u, v;
  uint32_t colour;
  float x, y, z;
};

// Gives each test its own device, context and 8 x 8 target. A test calls one of the Use helpers,
// which makes the programs and vertices and binds them, then picks a rasteriser state and
// topology, draws and reads back. Call a Use helper once per test: it writes new objects over vs_,
// ps_, layout_ and vb_ without releasing what they held.
class GpuGlRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An empty string means the device was made; any other text is the reason it could not be, and
    // becomes the skip message. GoogleTest still runs TearDown after a skip, so the members may be
    // null there.
    const std::string why = gputest::MakeDevice(BackendKind::kOpenGL, &device_, &context_);
    if (!why.empty()) GTEST_SKIP() << why;
    // Tests that set no target or viewport of their own draw with what this leaves bound. Pixels
    // they do not touch are expected to be opaque black.
    ASSERT_EQ(gputest::MakeClearedTarget(device_, context_, kW, kH, &target_, &rtv_), kOk);
    constants_.Make(device_);
  }
  void TearDown() override {
    // This runs after a skipped SetUp too, when Make was not called.
    constants_.Release();
    // The child objects go first, then the context, and the device last. The null checks cover a
    // skipped SetUp and tests that draw nothing, such as the plain clear, where the programs and
    // the vertex buffer are never made.
    for (Object* o : std::vector<Object*>{rtv_, target_, vb_, layout_, vs_, ps_})
      if (o != nullptr) o->Release();
    if (context_ != nullptr) context_->Release();
    if (device_ != nullptr) device_->Release();
  }

  // Untextured built-in programs fed with position + colour vertices.
  void UseUntextured(const PosColour* vertices, uint32_t count) {
    ASSERT_EQ(device_->CreateVertexShader(BuiltinGlsl(BuiltinProgram::kVertexUntextured), &vs_), kOk);
    ASSERT_EQ(device_->CreatePixelShader(BuiltinGlsl(BuiltinProgram::kPixelUntextured), &ps_), kOk);
    const InputElementDesc layout[] = {{"POSITION", 0, Format::kR32G32B32_Float, 0, 0},
                                       {"COLOR", 0, Format::kR8G8B8A8_UNorm, 0, 12}};
    // The layout is created against the vertex shader, so vs_ has to exist by now.
    ASSERT_EQ(device_->CreateInputLayout(layout, 2, vs_, &layout_), kOk);
    // This has to come last, because Upload also binds the layout and the shaders made above.
    Upload(vertices, count * sizeof(PosColour), sizeof(PosColour));
  }

  // The built-in textured program over the whole target, in the corner order the present uses:
  // (u, v) (0,1) at (-1,-1) ... (1,0) at (1,1).
  void UseTexturedQuad() {
    ASSERT_EQ(device_->CreateVertexShader(BuiltinGlsl(BuiltinProgram::kVertexTextured), &vs_), kOk);
    ASSERT_EQ(device_->CreatePixelShader(BuiltinGlsl(BuiltinProgram::kPixelTextured), &ps_), kOk);
    const InputElementDesc layout[] = {{"TEXCOORD", 0, Format::kR32G32_Float, 0, 0},
                                       {"COLOR", 0, Format::kR8G8B8A8_UNorm, 0, 8},
                                       {"POSITION", 0, Format::kR32G32B32_Float, 0, 12}};
    ASSERT_EQ(device_->CreateInputLayout(layout, 3, vs_, &layout_), kOk);
    // White vertices let the tests compare drawn pixels directly with the texels.
    const uint32_t white = Rgba(255, 255, 255, 255);
    // Strip order: bottom-left, top-left, bottom-right, top-right. v is 0 at y = 1, so the
    // texture's first row lands on the top rows of the target.
    const TexColourPos quad[4] = {
        {0, 1, white, -1, -1, 0}, {0, 0, white, -1, 1, 0}, {1, 1, white, 1, -1, 0}, {1, 0, white, 1, 1, 0}};
    Upload(quad, sizeof(quad), sizeof(TexColourPos));
  }
  // Copies the vertices into a new dynamic buffer, then binds that buffer with the layout, shaders
  // and constants, leaving just the rasteriser state, topology and textures to the test. The
  // buffer is 4096 bytes whatever the input, so bytes must not exceed that: 256 PosColour vertices
  // at most. A failed ASSERT here returns from this helper, not from the test that called it.
  void Upload(const void* vertices, uint32_t bytes, uint32_t stride) {
    BufferDesc bd;
    bd.byteWidth = 4096;
    bd.usage = Usage::kDynamic;
    bd.bindFlags = kBindVertexBuffer;
    bd.cpuAccessFlags = kCpuAccessWrite;
    ASSERT_EQ(device_->CreateBuffer(bd, nullptr, &vb_), kOk);
    MappedSubresource m;
    ASSERT_EQ(context_->Map(vb_, 0, MapType::kWriteDiscard, 0, &m), kOk);
    std::memcpy(m.data, vertices, bytes);
    context_->Unmap(vb_, 0);
    const uint32_t offset = 0;
    context_->IASetVertexBuffers(0, 1, &vb_, &stride, &offset);
    context_->IASetInputLayout(layout_);
    context_->VSSetShader(vs_);
    context_->PSSetShader(ps_);
    constants_.Bind(context_);
  }

  // Makes a state with the given culling and scissor switch and binds it in place of the last one.
  // The local reference is dropped straight after binding, so the draws that follow rely on the
  // context keeping the state alive.
  void SetRasterizer(CullMode cull, bool scissor) {
    RasterizerDesc rd;
    rd.cullMode = cull;
    rd.scissorEnable = scissor;
    RasterizerState* rs = nullptr;
    ASSERT_EQ(device_->CreateRasterizerState(rd, &rs), kOk);
    context_->RSSetState(rs);
    rs->Release();
  }

  // Returns four bytes a pixel, top row first: 8 * 8 * 4 = 256 bytes for this target.
  std::vector<uint8_t> Read() { return gputest::ReadBack(device_, context_, target_); }

  // Each of these pointers owns one reference, or is null until SetUp or a Use helper fills it;
  // TearDown releases them.
  Device* device_ = nullptr;
  Context* context_ = nullptr;
  Texture2D* target_ = nullptr;
  RenderTargetView* rtv_ = nullptr;
  Buffer* vb_ = nullptr;
  InputLayout* layout_ = nullptr;
  VertexShader* vs_ = nullptr;
  PixelShader* ps_ = nullptr;
  // Made in SetUp, bound by Upload along with the shaders, and released first in TearDown.
  gputest::BuiltinConstants constants_;
};

TEST_F(GpuGlRenderTest, ClearReadsBackExactBytes) {
  // The channels are chosen to show the rounding to bytes: 0.5 * 255 = 127.5 becomes 128 and 0.25
  // * 255 = 63.75 becomes 64. Alpha 0 shows that the clear writes alpha as well.
  const float colour[4] = {1.0f, 0.5f, 0.25f, 0.0f};
  context_->ClearRenderTargetView(rtv_, colour);
  const std::vector<uint8_t> px = Read();
  // The size is checked first so that the loop below cannot index past the end.
  ASSERT_EQ(px.size(), kW * kH * 4u);
  for (uint32_t y = 0; y < kH; ++y)
    for (uint32_t x = 0; x < kW; ++x) ASSERT_EQ(Pixel(px, kW, x, y), Rgba(255, 128, 64, 0)) << x << "," << y;
}

TEST_F(GpuGlRenderTest, TriangleCoversInsideAndLeavesOutside) {
  // Clockwise on screen: bottom-left, top-middle, bottom-right.
  const PosColour tri[3] = {{-1, -1, 0, Rgba(255, 0, 0, 255)}, {0, 1, 0, Rgba(255, 0, 0, 255)}, {1, -1, 0, Rgba(255, 0, 0, 255)}};
  UseUntextured(tri, 3);
  // With back faces culled, the triangle shows up at all just because its clockwise order counts
  // as front.
  SetRasterizer(CullMode::kBack, false);
  context_->IASetPrimitiveTopology(PrimitiveTopology::kTriangleList);
  context_->Draw(3, 0);
  const std::vector<uint8_t> px = Read();
  // The centre of pixel (4, 6) is (0.125, -0.625) in clip space, where the triangle reaches 0.8125
  // to either side of the middle. The centre of (0, 0) is (-0.875, 0.875), where it reaches no
  // more than 0.0625.
  EXPECT_EQ(Pixel(px, kW, 4, 6), Rgba(255, 0, 0, 255));  // inside, near the base
  EXPECT_EQ(Pixel(px, kW, 0, 0), Rgba(0, 0, 0, 255));    // top-left corner is outside
  EXPECT_EQ(Pixel(px, kW, 7, 0), Rgba(0, 0, 0, 255));
}

TEST_F(GpuGlRenderTest, ClockwiseIsFrontAndCounterClockwiseIsCulled) {
  const uint32_t green = Rgba(0, 255, 0, 255);
  const PosColour both[6] = {
      {-1, -1, 0, green}, {-1, 1, 0, green}, {0, -1, 0, green},  // left half: clockwise
      {0, -1, 0, green},  {1, -1, 0, green}, {1, 1, 0, green},   // right half: counter-clockwise
  };
  UseUntextured(both, 6);
  SetRasterizer(CullMode::kBack, false);
  context_->IASetPrimitiveTopology(PrimitiveTopology::kTriangleList);
  context_->Draw(6, 0);
  std::vector<uint8_t> px = Read();
  // The centre of pixel (0, 4) is (-0.875, -0.125), and the left triangle's slanted edge is at x =
  // -0.4375 on that height, so the pixel lies well inside. Pixel (7, 4) mirrors it in the right
  // triangle.
  EXPECT_EQ(Pixel(px, kW, 0, 4), green);
  EXPECT_EQ(Pixel(px, kW, 7, 4), Rgba(0, 0, 0, 255));

  // Culling front faces turns it round.
  const float black[4] = {0, 0, 0, 1};
  // Without this clear the green left by the first draw would still be at (0, 4) and the black
  // check below would fail.
  context_->ClearRenderTargetView(rtv_, black);
  SetRasterizer(CullMode::kFront, false);
  context_->Draw(6, 0);
  px = Read();
  EXPECT_EQ(Pixel(px, kW, 0, 4), Rgba(0, 0, 0, 255));
  EXPECT_EQ(Pixel(px, kW, 7, 4), green);
}

// Many quads, each over one column with its own colour and no blending: the last quad of each
// column shows. Listed as six vertices or indexed as four, long draws land the same pixels.
TEST_F(GpuGlRenderTest, IndexedQuadsLandWhatTheListedTrianglesDo) {
  // The indices are 16 bits wide, so four vertices a quad must stay within 65536. Here 3001 * 4 =
  // 12004 vertices give a highest index of 12003.
  constexpr uint32_t kQuads = 3001;
  // The low byte of k goes to red and the next byte to green, so each quad has its own colour.
  // Quad 2993 = 11 * 256 + 177 becomes (177, 11, 7).
  auto colour = [](uint32_t k) { return Rgba(k & 255, (k >> 8) & 255, 7, 255); };
  std::vector<PosColour> corners, listed;
  std::vector<uint16_t> indices;
  for (uint32_t k = 0; k < kQuads; ++k) {
    // Quad k covers column k % 8 from top to bottom. For k = 3 that is x from -0.25 to 0, exactly
    // pixel column 3.
    const float left = -1.0f + 0.25f * static_cast<float>(k % kW), right = left + 0.25f;
    const PosColour c[4] = {{left, 1, 0, colour(k)}, {right, 1, 0, colour(k)}, {right, -1, 0, colour(k)},
                            {left, -1, 0, colour(k)}};
    for (const PosColour& v : c) corners.push_back(v);
    // Two triangles, 0-1-2 and 2-3-0, share a diagonal. Both lists are filled in one pass so that
    // they describe the same triangles in the same order; quad 2, for example, gets the indices 8,
    // 9, 10, 10, 11, 8.
    for (uint16_t i : {0, 1, 2, 2, 3, 0}) {
      listed.push_back(c[i]);
      indices.push_back(static_cast<uint16_t>(k * 4 + i));
    }
  }
  // One vertex is enough, because the full data (12004 * 16 bytes) would not fit Upload's
  // 4096-byte buffer. The vertex buffer bound here is replaced before each draw.
  UseUntextured(corners.data(), 1);  // programs and layout
  SetRasterizer(CullMode::kNone, false);
  // Makes a buffer that cannot be written after creation, so its data is handed over at once. It
  // uses EXPECT because ASSERT returns without a value and cannot stand in a lambda that returns a
  // pointer; the null check after the three calls stops the test instead.
  auto make = [&](const void* data, size_t bytes, uint32_t bind) {
    BufferDesc d;
    d.byteWidth = static_cast<uint32_t>(bytes);
    d.usage = Usage::kImmutable;
    d.bindFlags = bind;
    SubresourceData init{data, 0, 0};
    Buffer* b = nullptr;
    EXPECT_EQ(device_->CreateBuffer(d, &init, &b), kOk);
    return b;
  };
  Buffer* listedVb = make(listed.data(), listed.size() * sizeof(PosColour), kBindVertexBuffer);
  Buffer* cornerVb = make(corners.data(), corners.size() * sizeof(PosColour), kBindVertexBuffer);
  Buffer* ib = make(indices.data(), indices.size() * 2, kBindIndexBuffer);
  ASSERT_TRUE(listedVb != nullptr && cornerVb != nullptr && ib != nullptr);
  const uint32_t stride = sizeof(PosColour), offset = 0;
  context_->IASetPrimitiveTopology(PrimitiveTopology::kTriangleList);

  context_->IASetVertexBuffers(0, 1, &listedVb, &stride, &offset);
  context_->Draw(kQuads * 6, 0);
  const std::vector<uint8_t> expected = Read();
  for (uint32_t x = 0; x < kW; ++x) {
    // Finds the last quad drawn over column x. With 3001 quads, column 0 ends with quad 3000,
    // column 1 with 2993 and column 7 with 2999.
    uint32_t last = kQuads - 1;
    while (last % kW != x) --last;
    // The listed draw is checked against computed colours first, so that the indexed draw below is
    // compared with a known picture and not just with another draw.
    ASSERT_EQ(Pixel(expected, kW, x, 3), colour(last)) << x;
  }

  const float black[4] = {0, 0, 0, 1};
  context_->ClearRenderTargetView(rtv_, black);
  context_->IASetVertexBuffers(0, 1, &cornerVb, &stride, &offset);
  context_->IASetIndexBuffer(ib, Format::kR16_UInt, 0);
  context_->DrawIndexed(kQuads * 6, 0, 0);
  EXPECT_EQ(Read(), expected);

  // A start index and a base vertex: the quads from the second on, drawn one quad earlier.
  context_->ClearRenderTargetView(rtv_, black);
  // A base vertex of 4 is added to each index, so the first index, 0, reads the first corner of
  // quad 1 and the draw covers quads 1 to 3000. Were it ignored, quads 0 to 2999 would be drawn
  // and column 0 would end with quad 2992.
  context_->DrawIndexed((kQuads - 1) * 6, 0, 4);
  const std::vector<uint8_t> shifted = Read();
  context_->ClearRenderTargetView(rtv_, black);
  // The same quads reached the other way: skipping six indices passes over quad 0 and the base
  // vertex stays 0.
  context_->DrawIndexed((kQuads - 1) * 6, 6, 0);
  EXPECT_EQ(Read(), shifted);
  for (Buffer* b : {listedVb, cornerVb, ib}) b->Release();
}

TEST_F(GpuGlRenderTest, UpperHalfOfClipSpaceIsTheTopRows) {
  const uint32_t blue = Rgba(0, 0, 255, 255);
  // A strip over y from 0 to 1. The centre of row 3 is at y = 0.125, inside it, and that of row 4
  // at -0.125, outside, so the picture must split exactly between rows 3 and 4.
  const PosColour quad[4] = {{-1, 0, 0, blue}, {-1, 1, 0, blue}, {1, 0, 0, blue}, {1, 1, 0, blue}};
  UseUntextured(quad, 4);
  SetRasterizer(CullMode::kNone, false);
  context_->IASetPrimitiveTopology(PrimitiveTopology::kTriangleStrip);
  context_->Draw(4, 0);
  const std::vector<uint8_t> px = Read();
  for (uint32_t y = 0; y < kH; ++y)
    EXPECT_EQ(Pixel(px, kW, 3, y), y < kH / 2 ? blue : Rgba(0, 0, 0, 255)) << "row " << y;
}

TEST_F(GpuGlRenderTest, ScissorLimitsDrawingToItsRectangle) {
  const uint32_t white = Rgba(255, 255, 255, 255);
  const PosColour quad[4] = {{-1, -1, 0, white}, {-1, 1, 0, white}, {1, -1, 0, white}, {1, 1, 0, white}};
  UseUntextured(quad, 4);
  SetRasterizer(CullMode::kNone, true);
  // Left, top, right, bottom, counted from the top-left corner, with right and bottom left out:
  // columns 2 to 4 and rows 1 to 2, six pixels. The rectangle is off centre vertically, so
  // measuring it from the bottom would light other rows.
  const Rect scissor{2, 1, 5, 3};
  context_->RSSetScissorRects(1, &scissor);
  context_->IASetPrimitiveTopology(PrimitiveTopology::kTriangleStrip);
  context_->Draw(4, 0);
  const std::vector<uint8_t> px = Read();
  for (uint32_t y = 0; y < kH; ++y)
    for (uint32_t x = 0; x < kW; ++x) {
      const bool inside = x >= 2 && x < 5 && y >= 1 && y < 3;
      EXPECT_EQ(Pixel(px, kW, x, y), inside ? white : Rgba(0, 0, 0, 255)) << x << "," << y;
    }
}

// A negative size is an empty viewport, not a refused one that leaves the last viewport in
// force; sizes and corners beyond the int range stop at its ends.
TEST_F(GpuGlRenderTest, ViewportsOfNegativeOrHugeSizeDrawNothingOrEverything) {
  const uint32_t white = Rgba(255, 255, 255, 255);
  const PosColour quad[4] = {{-1, -1, 0, white}, {-1, 1, 0, white}, {1, -1, 0, white}, {1, 1, 0, white}};
  UseUntextured(quad, 4);
  SetRasterizer(CullMode::kNone, false);
  context_->IASetPrimitiveTopology(PrimitiveTopology::kTriangleStrip);
  struct Case {
    Viewport vp;
    bool drawn;
  };
  // The quad fills clip space, so whatever part of the target the viewport covers turns white.
  // 4294967296 is 2^32, beyond what an int holds: as a size from (0, 0) it must still cover the
  // target, and as a negative corner it puts a 16 x 16 viewport far outside.
  const Case cases[] = {
      {{0, 0, -8, -8, 0, 1}, false},
      {{0, 0, 8, -1, 0, 1}, false},
      {{0, 0, 0, 0, 0, 1}, false},
      {{0, 0, 4294967296.0f, 4294967296.0f, 0, 1}, true},
      {{-4294967296.0f, -4294967296.0f, 16, 16, 0, 1}, false},
  };
  // The GL function is looked up at run time through SDL, which needs the GL context the fixture's
  // device has made.
  auto glGetErrorFn = reinterpret_cast<PFNGLGETERRORPROC>(SDL_GL_GetProcAddress("glGetError"));
  ASSERT_NE(glGetErrorFn, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vp.width);
    const float black[4] = {0, 0, 0, 1};
    context_->ClearRenderTargetView(rtv_, black);
    const Viewport whole{0, 0, kW, kH, 0, 1};
    context_->RSSetViewports(1, &whole);
    // A draw of no vertices, meant to bring the whole-target viewport into force before the case
    // sets its own. If the case's viewport were then refused, the quad would fill the target under
    // this one and the black checks would fail.
    context_->Draw(0, 0);
    context_->RSSetViewports(1, &c.vp);
    context_->Draw(4, 0);
    const std::vector<uint8_t> px = Read();
    EXPECT_EQ(Pixel(px, kW, 0, 0), c.drawn ? white : Rgba(0, 0, 0, 255));
    EXPECT_EQ(Pixel(px, kW, 7, 7), c.drawn ? white : Rgba(0, 0, 0, 255));
    // GL itself answers a negative viewport size with an error, so this shows that none was passed
    // on to it.
    EXPECT_EQ(glGetErrorFn(), static_cast<GLenum>(GL_NO_ERROR));
  }
}

TEST_F(GpuGlRenderTest, UploadedTextureIsSampledWithItsFirstRowAtTheTop) {
  // 2 x 2 texels: red, green / blue, white.
  const uint32_t texels[4] = {Rgba(255, 0, 0, 255), Rgba(0, 255, 0, 255), Rgba(0, 0, 255, 255), Rgba(255, 255, 255, 255)};
  TextureDesc td;
  td.width = 2;
  td.height = 2;
  td.format = Format::kR8G8B8A8_UNorm;
  td.bindFlags = kBindShaderResource;
  // The row pitch is 8 bytes: two texels of four bytes.
  SubresourceData init{texels, 8, 0};
  Texture2D* tex = nullptr;
  ASSERT_EQ(device_->CreateTexture2D(td, &init, &tex), kOk);
  ShaderResourceView* srv = nullptr;
  ASSERT_EQ(device_->CreateShaderResourceView(tex, &srv), kOk);
  SamplerDesc sd;
  // Point sampling turns each texel into a flat 4 x 4 block without blending, so the checks can
  // ask for exact colours. Pixel (6, 1) samples u = 6.5 / 8 = 0.8125 and v = 0.1875, which falls
  // in the second texel of the first row.
  sd.filter = Filter::kMinMagMipPoint;
  SamplerState* sampler = nullptr;
  ASSERT_EQ(device_->CreateSamplerState(sd, &sampler), kOk);

  UseTexturedQuad();
  context_->PSSetShaderResources(0, 1, &srv);
  context_->PSSetSamplers(0, 1, &sampler);
  SetRasterizer(CullMode::kNone, false);
  context_->IASetPrimitiveTopology(PrimitiveTopology::kTriangleStrip);
  context_->Draw(4, 0);
  const std::vector<uint8_t> px = Read();
  EXPECT_EQ(Pixel(px, kW, 1, 1), texels[0]);
  EXPECT_EQ(Pixel(px, kW, 6, 1), texels[1]);
  EXPECT_EQ(Pixel(px, kW, 1, 6), texels[2]);
  EXPECT_EQ(Pixel(px, kW, 6, 6), texels[3]);
  sampler->Release();
  srv->Release();
  tex->Release();
}

TEST_F(GpuGlRenderTest, RowZeroOfAnUpdateIsRowZeroOfTheReadBack) {
  std::vector<uint32_t> rows(kW * kH);
  // Red follows the row and green the column, so a flipped or transposed picture would fail. The
  // largest value, 7 * 30 = 210, still fits a byte.
  for (uint32_t y = 0; y < kH; ++y)
    for (uint32_t x = 0; x < kW; ++x) rows[y * kW + x] = Rgba(y * 30, x * 30, 7, 255);
  context_->UpdateSubresource(target_, 0, nullptr, rows.data(), kW * 4, 0);
  std::vector<uint8_t> px = Read();
  for (uint32_t y = 0; y < kH; ++y)
    for (uint32_t x = 0; x < kW; ++x) ASSERT_EQ(Pixel(px, kW, x, y), rows[y * kW + x]) << x << "," << y;

  // A boxed update and a region copy keep their places too.
  const uint32_t patch[2] = {Rgba(1, 2, 3, 4), Rgba(5, 6, 7, 8)};
  // Left, top, front, then right, bottom, back, with the far edges left out: columns 3 and 4 of
  // row 5. The check at (2, 5) shows that the texel just before the box is untouched.
  const Box box{3, 5, 0, 5, 6, 1};
  context_->UpdateSubresource(target_, 0, &box, patch, 8, 0);
  px = Read();
  EXPECT_EQ(Pixel(px, kW, 3, 5), patch[0]);
  EXPECT_EQ(Pixel(px, kW, 4, 5), patch[1]);
  EXPECT_EQ(Pixel(px, kW, 2, 5), rows[5 * kW + 2]);
}

// A clear waits for the next draw into its target; anything that reads the target before that
// still sees the cleared pixels.
TEST_F(GpuGlRenderTest, AClearIsSeenByTheSamplerThatReadsItsTargetFirst) {
  Texture2D* source = nullptr;
  RenderTargetView* sourceView = nullptr;
  ASSERT_EQ(gputest::MakeClearedTarget(device_, context_, 2, 2, &source, &sourceView), kOk);
  const float green[4] = {0, 1, 0, 1};
  // Nothing is drawn into the source after this clear, so the sampling draw below is the first
  // thing to need its pixels.
  context_->ClearRenderTargetView(sourceView, green);
  ShaderResourceView* srv = nullptr;
  ASSERT_EQ(device_->CreateShaderResourceView(source, &srv), kOk);
  UseTexturedQuad();
  // MakeClearedTarget was last called for the 2 x 2 source, so the target and the viewport are set
  // back to the fixture's 8 x 8 ones before drawing.
  context_->OMSetRenderTargets(1, &rtv_, nullptr);
  const Viewport vp{0, 0, kW, kH, 0, 1};
  context_->RSSetViewports(1, &vp);
  context_->PSSetShaderResources(0, 1, &srv);
  SetRasterizer(CullMode::kNone, false);
  context_->IASetPrimitiveTopology(PrimitiveTopology::kTriangleStrip);
  context_->Draw(4, 0);
  const std::vector<uint8_t> px = Read();
  EXPECT_EQ(Pixel(px, kW, 0, 0), Rgba(0, 255, 0, 255));
  EXPECT_EQ(Pixel(px, kW, 7, 7), Rgba(0, 255, 0, 255));
  // A second clear replaces the first one that no draw has used yet.
  const float blue[4] = {0, 0, 1, 1};
  context_->ClearRenderTargetView(sourceView, green);
  context_->ClearRenderTargetView(sourceView, blue);
  EXPECT_EQ(Pixel(gputest::ReadBack(device_, context_, source), 2, 1, 1), Rgba(0, 0, 255, 255));
  srv->Release();
  sourceView->Release();
  source->Release();
}

// A depth clear waits for the next draw as a colour clear does; the depth test then sees it,
// whether the depth buffer is as large as the target or larger.
TEST_F(GpuGlRenderTest, ADepthClearHoldsForTheNextDraw) {
  const uint32_t red = Rgba(255, 0, 0, 255), blue = Rgba(0, 0, 255, 255);
  // Vertices 0 to 3 are a red quad at depth 0.7 and 4 to 7 a blue one at 0.3, on either side of
  // the 0.5 that the depth buffer is cleared to.
  const PosColour quads[8] = {{-1, -1, 0.7f, red},  {-1, 1, 0.7f, red},  {1, -1, 0.7f, red},  {1, 1, 0.7f, red},
                              {-1, -1, 0.3f, blue}, {-1, 1, 0.3f, blue}, {1, -1, 0.3f, blue}, {1, 1, 0.3f, blue}};
  UseUntextured(quads, 8);
  SetRasterizer(CullMode::kNone, false);
  context_->IASetPrimitiveTopology(PrimitiveTopology::kTriangleStrip);
  DepthStencilState* less = nullptr;
  // The checks below need the default description to mean that the test is on and a nearer,
  // smaller depth passes.
  ASSERT_EQ(device_->CreateDepthStencilState(DepthStencilDesc{}, &less), kOk);
  // The first round has a depth buffer of the target's size, the second one of twice that size
  // each way.
  for (const uint32_t size : {kW, 2 * kW}) {
    SCOPED_TRACE(size);
    TextureDesc d;
    d.width = d.height = size;
    d.format = Format::kD24_UNorm_S8_UInt;
    d.bindFlags = kBindDepthStencil;
    Texture2D* depth = nullptr;
    ASSERT_EQ(device_->CreateTexture2D(d, nullptr, &depth), kOk);
    DepthStencilView* dsv = nullptr;
    ASSERT_EQ(device_->CreateDepthStencilView(depth, &dsv), kOk);
    const float black[4] = {0, 0, 0, 1};
    context_->ClearRenderTargetView(rtv_, black);
    // This clear is made before the view is bound; the one before the second draw is made while it
    // is bound. Both have to reach the draw that follows.
    context_->ClearDepthStencilView(dsv, kClearDepth | kClearStencil, 0.5f, 0);
    context_->OMSetRenderTargets(1, &rtv_, dsv);
    context_->OMSetDepthStencilState(less, 0);
    context_->Draw(4, 0);  // behind the cleared depth: hidden
    EXPECT_EQ(Pixel(Read(), kW, 3, 3), Rgba(0, 0, 0, 255));
    context_->ClearDepthStencilView(dsv, kClearDepth, 0.5f, 0);
    context_->Draw(4, 4);  // in front: drawn
    EXPECT_EQ(Pixel(Read(), kW, 3, 3), blue);
    // The depth view is unbound before it is released, and the next round starts again without
    // one.
    context_->OMSetRenderTargets(1, &rtv_, nullptr);
    dsv->Release();
    depth->Release();
  }
  less->Release();
}

// CopyPixels gives the bytes a full-target point-sampled quad without blending draws, into a
// target of either byte order; a clear still pending on either side is settled first.
TEST_F(GpuGlRenderTest, CopyPixelsLandsWhatTheFullTargetQuadDraws) {
  std::vector<uint32_t> rows(kW * kH);
  for (uint32_t y = 0; y < kH; ++y)
    for (uint32_t x = 0; x < kW; ++x) rows[y * kW + x] = Rgba(y * 30, x * 30, 7, 40 + x * y);
  context_->UpdateSubresource(target_, 0, nullptr, rows.data(), kW * 4, 0);
  ShaderResourceView* srv = nullptr;
  ASSERT_EQ(device_->CreateShaderResourceView(target_, &srv), kOk);
  SamplerDesc sd;
  sd.filter = Filter::kMinMagMipPoint;
  SamplerState* sampler = nullptr;
  ASSERT_EQ(device_->CreateSamplerState(sd, &sampler), kOk);
  UseTexturedQuad();
  SetRasterizer(CullMode::kNone, false);
  context_->IASetPrimitiveTopology(PrimitiveTopology::kTriangleStrip);
  context_->PSSetSamplers(0, 1, &sampler);
  const float grey[4] = {0.5f, 0.5f, 0.5f, 1};
  // The source is RGBA, so the first round has to swap red and blue and the second keeps the byte
  // order.
  for (const Format format : {Format::kB8G8R8A8_UNorm, Format::kR8G8B8A8_UNorm}) {
    SCOPED_TRACE(static_cast<int>(format));
    TextureDesc d;
    d.width = kW;
    d.height = kH;
    d.format = format;
    d.bindFlags = kBindRenderTarget;
    Texture2D* drawn = nullptr;
    Texture2D* copied = nullptr;
    RenderTargetView* drawnView = nullptr;
    RenderTargetView* copiedView = nullptr;
    ASSERT_EQ(device_->CreateTexture2D(d, nullptr, &drawn), kOk);
    ASSERT_EQ(device_->CreateTexture2D(d, nullptr, &copied), kOk);
    ASSERT_EQ(device_->CreateRenderTargetView(drawn, &drawnView), kOk);
    ASSERT_EQ(device_->CreateRenderTargetView(copied, &copiedView), kOk);
    context_->OMSetRenderTargets(1, &drawnView, nullptr);
    context_->PSSetShaderResources(0, 1, &srv);
    context_->Draw(4, 0);
    ShaderResourceView* none = nullptr;
    // target_ is unbound as a shader resource here because it is cleared as a render target later
    // in this round.
    context_->PSSetShaderResources(0, 1, &none);
    context_->ClearRenderTargetView(copiedView, grey);  // pending, and overwritten by the copy
    context_->CopyPixels(copied, target_);
    const std::vector<uint8_t> want = gputest::ReadBack(device_, context_, drawn);
    EXPECT_EQ(gputest::ReadBack(device_, context_, copied), want);
    // The copy was compared with the draw above; this checks the draw itself, so that both cannot
    // be wrong in the same way. In BGRA order the bytes read 7, 150, 90, 55.
    const uint8_t* p = want.data() + (3 * kW + 5) * 4;  // (5, 3): rgba (90, 150, 7, 55)
    if (format == Format::kB8G8R8A8_UNorm)
      EXPECT_EQ(std::vector<uint8_t>(p, p + 4), (std::vector<uint8_t>{7, 150, 90, 55}));
    else
      EXPECT_EQ(Pixel(want, kW, 5, 3), rows[3 * kW + 5]);

    // A clear of the source that no draw has used yet is what gets copied.
    context_->ClearRenderTargetView(rtv_, grey);
    context_->CopyPixels(copied, target_);
    const std::vector<uint8_t> px = gputest::ReadBack(device_, context_, copied);
    // Red, green and blue are equal in this grey, so the same four bytes are right for either
    // format.
    EXPECT_EQ(std::vector<uint8_t>(px.begin(), px.begin() + 4), (std::vector<uint8_t>{128, 128, 128, 255}));
    // The clear wiped the source picture, and the next format's round needs it back.
    context_->UpdateSubresource(target_, 0, nullptr, rows.data(), kW * 4, 0);
    context_->OMSetRenderTargets(1, &rtv_, nullptr);
    for (Object* o : std::vector<Object*>{drawnView, copiedView, drawn, copied}) o->Release();
  }
  sampler->Release();
  srv->Release();
}

// A whole copy hands the source's storage to the destination and keeps the source's picture
// aside: whatever comes next, both read back as a plain copy would have left them.
TEST_F(GpuGlRenderTest, AWholeCopyLeavesBothTexturesAsAPlainCopyWould) {
  // What is done straight after the whole copy, one case a round. Between them the cases write to
  // either texture, read the source, release the copy and copy again.
  enum class Then { kNothing, kDrawIntoSource, kDrawIntoCopy, kClearSource, kClearCopy, kUpdateSource,
                    kSampleSource, kReleaseCopy, kCopySourceOnward, kCopyBack, kCopyPart };
  // What each texture then holds: the source's picture or the clear's grey, with or without the
  // white patch over (2, 1)-(5, 3).
  enum class Holds { kPicture, kPatched, kGrey };
  // A write must show in the texture it was made to and leave the other with the source's picture.
  // The cases that do not write, or that copy the picture back, leave both unchanged.
  const struct {
    Then then;
    Holds source, copy;
  } kCases[] = {
      {Then::kNothing, Holds::kPicture, Holds::kPicture},
      {Then::kDrawIntoSource, Holds::kPatched, Holds::kPicture},
      {Then::kDrawIntoCopy, Holds::kPicture, Holds::kPatched},
      {Then::kClearSource, Holds::kGrey, Holds::kPicture},
      {Then::kClearCopy, Holds::kPicture, Holds::kGrey},
      {Then::kUpdateSource, Holds::kPatched, Holds::kPicture},
      {Then::kSampleSource, Holds::kPicture, Holds::kPicture},
      {Then::kReleaseCopy, Holds::kPicture, Holds::kPicture},
      {Then::kCopySourceOnward, Holds::kPicture, Holds::kPicture},
      {Then::kCopyBack, Holds::kPicture, Holds::kPicture},
      {Then::kCopyPart, Holds::kPicture, Holds::kPicture},
  };
  // The copy and the third texture start with other, which differs from picture, so a copy that
  // did nothing would be noticed.
  std::vector<uint32_t> picture(kW * kH), other(kW * kH);
  for (uint32_t y = 0; y < kH; ++y)
    for (uint32_t x = 0; x < kW; ++x) {
      picture[y * kW + x] = Rgba(y * 30, x * 30, 7, 40 + x * y);
      other[y * kW + x] = Rgba(200, y * 20, x * 20, 255);
    }
  const uint32_t white = Rgba(255, 255, 255, 255);
  // Builds the bytes a read-back should give: grey throughout, or the picture, with white over the
  // patch when asked. The patch bounds repeat the scissor rectangle below, so the two must change
  // together.
  auto expect = [&](Holds h) {
    std::vector<uint8_t> bytes(kW * kH * 4);
    for (uint32_t y = 0; y < kH; ++y)
      for (uint32_t x = 0; x < kW; ++x) {
        uint32_t v = h == Holds::kGrey ? Rgba(128, 128, 128, 255) : picture[y * kW + x];
        if (h == Holds::kPatched && x >= 2 && x < 5 && y >= 1 && y < 3) v = white;
        std::memcpy(bytes.data() + (y * kW + x) * 4, &v, 4);
      }
    return bytes;
  };
  // A white texel drawn as the patch, over the scissor rectangle.
  TextureDesc wd;
  wd.width = wd.height = 1;
  wd.format = Format::kR8G8B8A8_UNorm;
  wd.bindFlags = kBindShaderResource;
  SubresourceData init{&white, 4, 0};
  Texture2D* whiteTexture = nullptr;
  ASSERT_EQ(device_->CreateTexture2D(wd, &init, &whiteTexture), kOk);
  ShaderResourceView* whiteView = nullptr;
  ASSERT_EQ(device_->CreateShaderResourceView(whiteTexture, &whiteView), kOk);
  SamplerDesc sd;
  sd.filter = Filter::kMinMagMipPoint;
  SamplerState* sampler = nullptr;
  ASSERT_EQ(device_->CreateSamplerState(sd, &sampler), kOk);
  UseTexturedQuad();
  context_->PSSetSamplers(0, 1, &sampler);
  context_->IASetPrimitiveTopology(PrimitiveTopology::kTriangleStrip);
  const Rect patch{2, 1, 5, 3};
  context_->RSSetScissorRects(1, &patch);
  // 128 / 255 is used rather than 0.5 so that the clear lands on byte 128 without depending on
  // rounding.
  const float grey[4] = {128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1};

  for (const auto& c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.then));
    TextureDesc d;
    d.width = kW;
    d.height = kH;
    d.format = Format::kR8G8B8A8_UNorm;
    // The source is drawn into in some cases and sampled in another, so both uses are asked for.
    d.bindFlags = kBindRenderTarget | kBindShaderResource;
    Texture2D* source = nullptr;
    Texture2D* copy = nullptr;
    Texture2D* third = nullptr;
    RenderTargetView* sourceView = nullptr;
    RenderTargetView* copyView = nullptr;
    ShaderResourceView* sourceRead = nullptr;
    ASSERT_EQ(device_->CreateTexture2D(d, nullptr, &source), kOk);
    ASSERT_EQ(device_->CreateTexture2D(d, nullptr, &copy), kOk);
    ASSERT_EQ(device_->CreateTexture2D(d, nullptr, &third), kOk);
    ASSERT_EQ(device_->CreateRenderTargetView(source, &sourceView), kOk);
    ASSERT_EQ(device_->CreateRenderTargetView(copy, &copyView), kOk);
    ASSERT_EQ(device_->CreateShaderResourceView(source, &sourceRead), kOk);
    context_->UpdateSubresource(source, 0, nullptr, picture.data(), kW * 4, 0);
    context_->UpdateSubresource(copy, 0, nullptr, other.data(), kW * 4, 0);
    context_->UpdateSubresource(third, 0, nullptr, other.data(), kW * 4, 0);
    // No box and a zero offset between textures of equal size and format make this a copy of the
    // whole texture.
    context_->CopySubresourceRegion(copy, 0, 0, 0, 0, source, 0, nullptr);

    // Draws the white texel over the full viewport with the scissor on, so just the patch is
    // painted. It leaves the given view bound; the end of the round binds rtv_ again before that
    // view is released.
    auto drawPatch = [&](RenderTargetView* into) {
      context_->OMSetRenderTargets(1, &into, nullptr);
      context_->PSSetShaderResources(0, 1, &whiteView);
      SetRasterizer(CullMode::kNone, true);
      context_->Draw(4, 0);
    };
    switch (c.then) {
      case Then::kNothing: break;
      case Then::kDrawIntoSource: drawPatch(sourceView); break;
      case Then::kDrawIntoCopy: drawPatch(copyView); break;
      case Then::kClearSource: context_->ClearRenderTargetView(sourceView, grey); break;
      case Then::kClearCopy: context_->ClearRenderTargetView(copyView, grey); break;
      case Then::kUpdateSource: {
        const uint32_t row[3] = {white, white, white};
        // Paints the same patch without a draw: two updates of one row each, three texels (12
        // bytes) wide, for rows 1 and 2.
        for (uint32_t y = 1; y < 3; ++y) {
          const Box box{2, y, 0, 5, y + 1, 1};
          context_->UpdateSubresource(source, 0, &box, row, 12, 0);
        }
        break;
      }
      case Then::kSampleSource:
        context_->OMSetRenderTargets(1, &rtv_, nullptr);
        context_->PSSetShaderResources(0, 1, &sourceRead);
        // The scissor goes off here, since the whole picture has to reach target_ for the
        // comparison.
        SetRasterizer(CullMode::kNone, false);
        context_->Draw(4, 0);
        EXPECT_EQ(Read(), expect(Holds::kPicture));
        break;
      case Then::kReleaseCopy:
        copyView->Release();
        copy->Release();
        // Null pointers tell the checks and the release loop below to skip the copy. The source
        // must still hold its picture after its copy is gone.
        copy = nullptr;
        copyView = nullptr;
        break;
      case Then::kCopySourceOnward:
        context_->CopySubresourceRegion(third, 0, 0, 0, 0, source, 0, nullptr);
        EXPECT_EQ(gputest::ReadBack(device_, context_, third), expect(Holds::kPicture));
        break;
      case Then::kCopyBack: context_->CopySubresourceRegion(source, 0, 0, 0, 0, copy, 0, nullptr); break;
      case Then::kCopyPart: {
        // Rows 0 to 6 of the source are copied one row lower, so source row y lands in row y + 1
        // of the third texture. The comparison therefore skips the first 32 bytes of what was read
        // and the last 32 of the picture.
        const Box box{0, 0, 0, kW, kH - 1, 1};
        context_->CopySubresourceRegion(third, 0, 0, 1, 0, source, 0, &box);
        const std::vector<uint8_t> got = gputest::ReadBack(device_, context_, third);
        const std::vector<uint8_t> want = expect(Holds::kPicture);
        EXPECT_EQ(std::vector<uint8_t>(got.begin() + kW * 4, got.end()),
                  std::vector<uint8_t>(want.begin(), want.end() - kW * 4));
        break;
      }
    }
    // These two checks run after each case, including those with a check of their own, so reading
    // or copying the source must not have changed it either.
    EXPECT_EQ(gputest::ReadBack(device_, context_, source), expect(c.source));
    if (copy != nullptr) {
      EXPECT_EQ(gputest::ReadBack(device_, context_, copy), expect(c.copy));
    }
    ShaderResourceView* none = nullptr;
    // The shader resource and the render target are unbound before their objects are released, so
    // the next round starts without them.
    context_->PSSetShaderResources(0, 1, &none);
    context_->OMSetRenderTargets(1, &rtv_, nullptr);
    for (Object* o : std::vector<Object*>{sourceRead, sourceView, copyView, source, copy, third})
      if (o != nullptr) o->Release();
  }
  sampler->Release();
  whiteView->Release();
  whiteTexture->Release();
}

TEST_F(GpuGlRenderTest, SwapChainPresentsOnAnOffscreenWindow) {
  SDL_Window* window = SDL_CreateWindow("gpu", 0, 0, 64, 48, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  Adapter* adapter = nullptr;
  // The factory that makes the swap chain is reached from the device through its adapter, which
  // ties it to the back end under test.
  ASSERT_EQ(device_->GetAdapter(&adapter), kOk);
  AdapterDesc ad;
  ASSERT_EQ(adapter->GetDesc(&ad), kOk);
  EXPECT_NE(ad.description[0], '\0');
  Factory* factory = nullptr;
  ASSERT_EQ(adapter->GetFactory(&factory), kOk);
  SwapChainDesc sd;
  sd.width = 64;
  sd.height = 48;
  sd.window = window;
  SwapChain* chain = nullptr;
  ASSERT_EQ(factory->CreateSwapChain(device_, sd, &chain), kOk);
  Texture2D* back = nullptr;
  ASSERT_EQ(chain->GetBuffer(0, &back), kOk);
  RenderTargetView* view = nullptr;
  ASSERT_EQ(device_->CreateRenderTargetView(back, &view), kOk);
  const float red[4] = {1, 0, 0, 1};
  context_->ClearRenderTargetView(view, red);
  const std::vector<uint8_t> px = gputest::ReadBack(device_, context_, back);
  // Pixel puts the first byte lowest, so the bytes 0, 0, 255, 255 read as 0xFFFF0000. That is red
  // in BGRA order, the format the chain has when its description names none.
  EXPECT_EQ(Pixel(px, 64, 10, 10), 0xFFFF0000u);  // blue, green, red, alpha bytes
  EXPECT_EQ(chain->Present(0, 0), kOk);
  EXPECT_EQ(chain->ResizeBuffers(0, 32, 32, Format::kUnknown, 0), kErrorInvalidCall);  // still referenced
  // The target bindings are cleared and both references dropped, since the resize above was
  // refused while the back buffer was held. The same call must now succeed.
  context_->OMSetRenderTargets(0, nullptr, nullptr);
  view->Release();
  back->Release();
  EXPECT_EQ(chain->ResizeBuffers(0, 32, 32, Format::kUnknown, 0), kOk);
  // Presenting once more shows that the chain still works after the resize.
  EXPECT_EQ(chain->Present(1, 0), kOk);
  chain->Release();
  factory->Release();
  adapter->Release();
  SDL_DestroyWindow(window);
}

// The window's pixels, read from the framebuffer the last present drew, top row first.
std::vector<uint8_t> ReadWindow(uint32_t width, uint32_t height) {
  auto bind = reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(SDL_GL_GetProcAddress("glBindFramebuffer"));
  auto readBuffer = reinterpret_cast<PFNGLREADBUFFERPROC>(SDL_GL_GetProcAddress("glReadBuffer"));
  auto read = reinterpret_cast<PFNGLREADPIXELSPROC>(SDL_GL_GetProcAddress("glReadPixels"));
  std::vector<uint8_t> bottomUp(static_cast<size_t>(width) * height * 4);
  // Framebuffer 0 is the window's own. The read binding stays there after the return, set directly
  // in GL and not through the context.
  bind(GL_READ_FRAMEBUFFER, 0);
  readBuffer(GL_BACK);
  read(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  std::vector<uint8_t> out(bottomUp.size());
  const size_t row = static_cast<size_t>(width) * 4;
  // glReadPixels gives the bottom row first, so row y of the result is taken from row height - 1 -
  // y.
  for (uint32_t y = 0; y < height; ++y) std::memcpy(out.data() + y * row, bottomUp.data() + (height - 1 - y) * row, row);
  return out;
}

// Presenting puts the back buffer into the window the right way up: texel for texel when the
// sizes agree, stretched over the window when they do not.
TEST_F(GpuGlRenderTest, PresentShowsTheBackBufferUprightInTheWindow) {
  struct Case {
    uint32_t windowW, windowH;
  };
  constexpr uint32_t kChainW = 64, kChainH = 48;
  // The first window has the chain's size, for an exact comparison; the second is twice as large
  // each way, 128 x 96, for a stretched one.
  for (const Case c : {Case{kChainW, kChainH}, Case{2 * kChainW, 2 * kChainH}}) {
    SCOPED_TRACE(c.windowW);
    SDL_Window* window = SDL_CreateWindow("gpu", 0, 0, static_cast<int>(c.windowW), static_cast<int>(c.windowH),
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    Adapter* adapter = nullptr;
    ASSERT_EQ(device_->GetAdapter(&adapter), kOk);
    Factory* factory = nullptr;
    ASSERT_EQ(adapter->GetFactory(&factory), kOk);
    SwapChainDesc sd;
    sd.width = kChainW;
    sd.height = kChainH;
    // RGBA order lets the window's pixels, read as GL_RGBA, be compared with the texels without
    // swapping bytes.
    sd.format = Format::kR8G8B8A8_UNorm;
    sd.window = window;
    SwapChain* chain = nullptr;
    ASSERT_EQ(factory->CreateSwapChain(device_, sd, &chain), kOk);
    Texture2D* back = nullptr;
    ASSERT_EQ(chain->GetBuffer(0, &back), kOk);
    // Every texel distinct, with the left and right halves, and the top and bottom ones, far
    // apart. Opaque: the window keeps no alpha.
    std::vector<uint32_t> texels(kChainW * kChainH);
    // Red runs from 10 to 41 in the left half and 192 to 223 in the right; green from 10 to 33 in
    // the top half and 184 to 207 in the bottom. A mirrored picture is therefore far off even
    // where a tolerance is allowed.
    for (uint32_t y = 0; y < kChainH; ++y)
      for (uint32_t x = 0; x < kChainW; ++x)
        texels[y * kChainW + x] = Rgba((x < kChainW / 2 ? 10 : 160) + x, (y < kChainH / 2 ? 10 : 160) + y, 7, 255);
    context_->UpdateSubresource(back, 0, nullptr, texels.data(), kChainW * 4, 0);
    ASSERT_EQ(chain->Present(0, 0), kOk);
    const std::vector<uint8_t> shown = ReadWindow(c.windowW, c.windowH);
    if (c.windowW == kChainW) {
      for (uint32_t y = 0; y < kChainH; ++y)
        for (uint32_t x = 0; x < kChainW; ++x)
          ASSERT_EQ(Pixel(shown, c.windowW, x, y), texels[y * kChainW + x]) << x << "," << y;
    } else {
      // Each pixel shows (a blend of) the texels around its place scaled back: red follows the
      // column, green the row.
      for (uint32_t y : {4u, c.windowH / 2 - 6, c.windowH / 2 + 6, c.windowH - 5}) {
        // Two columns near the edges and two beside the middle: 4, 58, 70 and 123. Six pixels'
        // distance keeps the samples clear of the jump in colour at the middle, where blending
        // could give any value in between.
        for (uint32_t x : {4u, c.windowW / 2 - 6, c.windowW / 2 + 6, c.windowW - 5}) {
          const uint32_t p = Pixel(shown, c.windowW, x, y);
          // Two window pixels cover one texel. Column 58 gives texel 29 and red 39; a linear
          // filter would give 38.75 there, which is why a difference of 1 is accepted.
          const uint32_t sx = x / 2, sy = y / 2;
          const uint32_t red = (sx < kChainW / 2 ? 10 : 160) + sx, green = (sy < kChainH / 2 ? 10 : 160) + sy;
          EXPECT_NEAR(static_cast<int>(p & 0xFFu), static_cast<int>(red), 1) << x << "," << y;
          EXPECT_NEAR(static_cast<int>((p >> 8) & 0xFFu), static_cast<int>(green), 1) << x << "," << y;
        }
      }
    }
    back->Release();
    chain->Release();
    factory->Release();
    adapter->Release();
    SDL_DestroyWindow(window);
  }
}

// On a software rasteriser a hardware request is refused, every time, and WARP requests before
// and after are served.
TEST(GpuGlDeviceTest, HardwareIsRefusedOnASoftwareRasteriserAndWarpIsServed) {
  // SDL reads this variable when its video part starts, so it is set before a device is made.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  // The back end is a setting shared by the whole process, so the old one is put back on the skip
  // path as well as at the end.
  const BackendKind old = GetBackend();
  SetBackend(BackendKind::kOpenGL);
  Device* device = nullptr;
  Context* context = nullptr;
  const Result hardware = CreateDevice(DriverType::kHardware, 0, nullptr, 0, &device, nullptr, &context);
  // A machine whose GL driver is a hardware one serves the request, so there is no refusal to
  // test; the objects are released before the skip.
  if (Succeeded(hardware)) {
    context->Release();
    device->Release();
    SetBackend(old);
    GTEST_SKIP() << "a hardware rasteriser";
  }
  EXPECT_EQ(hardware, kErrorUnsupported);
  // The second round comes after a WARP device was made and released, which shows that neither a
  // refusal nor a success changes the next answer.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(CreateDevice(DriverType::kHardware, 0, nullptr, 0, &device, nullptr, &context), kErrorUnsupported);
    // In the second round the variable still holds the pointer released in the first, so this also
    // shows that a refused call sets its output to null.
    EXPECT_EQ(device, nullptr);
    ASSERT_EQ(CreateDevice(DriverType::kWarp, 0, nullptr, 0, &device, nullptr, &context), kOk);
    ASSERT_NE(device, nullptr);
    context->Release();
    device->Release();
  }
  SetBackend(old);
}

}  // namespace gl_render_test

// Clears, updates, copies, draws and releases in random order on the GL device and on the recording
// device, whose textures are plain bytes (a draw there is written as the bytes it would land): the
// GL side's deferred clears and swapped storage must leave every texture reading back the same.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "host/gpu/BuiltinGlsl.h"
#include "host/gpu/Device.h"
#include "tests/host/gpu/GpuTestSupport.h"

namespace gl_copy_model_test {

using namespace host::gpu;

// Applies 3000 random operations to two matching sets of small textures, one on each device, and
// compares their bytes along the way and at the end. Side owns a device with its textures and
// views; Drawing holds the pipeline that only the GL side uses, while the recording side gets an
// update or copy with the same outcome. Random operands are picked once, before either side is
// touched, so both get the same ones. The textures are small so that random rectangles often
// overlap and often reach the edges.
constexpr uint32_t kSide = 6;
// Must be at least 2, since the copies and textured draws need a source other than their
// destination.
constexpr int kTextures = 4;

struct Side {
  Device* device = nullptr;
  Context* context = nullptr;
  Texture2D* textures[kTextures] = {};
  RenderTargetView* views[kTextures] = {};
  ShaderResourceView* reads[kTextures] = {};

  // Fills slot i with a texture and its two views. The texture starts as zeros because contents
  // left undefined at creation could differ between the devices and fail the comparison.
  bool Make(int i) {
    TextureDesc d;
    d.width = d.height = kSide;
    d.format = Format::kR8G8B8A8_UNorm;
    d.bindFlags = kBindRenderTarget | kBindShaderResource;
    std::vector<uint32_t> zero(kSide * kSide, 0);
    SubresourceData init{zero.data(), kSide * 4, 0};
    if (Failed(device->CreateTexture2D(d, &init, &textures[i]))) return false;
    return Succeeded(device->CreateRenderTargetView(textures[i], &views[i])) &&
           Succeeded(device->CreateShaderResourceView(textures[i], &reads[i]));
  }
  // Needs a slot that Make filled completely, as nothing is checked for null. Clearing the
  // pointers lets Close see that the slot is empty.
  void Drop(int i) {
    views[i]->Release();
    reads[i]->Release();
    textures[i]->Release();
    views[i] = nullptr;
    reads[i] = nullptr;
    textures[i] = nullptr;
  }
  void Close() {
    // The textures and views go first, then the context, and the device last.
    for (int i = 0; i < kTextures; ++i)
      if (textures[i] != nullptr) Drop(i);
    if (context != nullptr) context->Release();
    if (device != nullptr) device->Release();
  }
};

// 24 bytes a vertex: u and v at 0, the colour at 8 and the position at 12. The element offsets in
// Drawing::Make must follow any change here.
struct TexColourPos {
  float u, v;
  uint32_t colour;
  float x, y, z;
};

// What the GL side draws with: the textured built-in programs over the whole target, point
// sampled, unblended, with the scissor in force.
struct Drawing {
  VertexShader* vs = nullptr;
  PixelShader* ps = nullptr;
  InputLayout* layout = nullptr;
  Buffer* vertices = nullptr;
  SamplerState* sampler = nullptr;
  RasterizerState* rasterizer = nullptr;
  Texture2D* white = nullptr;
  ShaderResourceView* whiteRead = nullptr;
  gputest::BuiltinConstants constants;

  // Creates the objects and binds everything that stays the same from draw to draw. Draw sets only
  // the vertices, target, texture and scissor, so it relies on these bindings lasting for the
  // whole run.
  bool Make(Device* device, Context* context) {
    if (Failed(device->CreateVertexShader(BuiltinGlsl(BuiltinProgram::kVertexTextured), &vs)) ||
        Failed(device->CreatePixelShader(BuiltinGlsl(BuiltinProgram::kPixelTextured), &ps)))
      return false;
    const InputElementDesc elements[] = {{"TEXCOORD", 0, Format::kR32G32_Float, 0, 0},
                                         {"COLOR", 0, Format::kR8G8B8A8_UNorm, 0, 8},
                                         {"POSITION", 0, Format::kR32G32B32_Float, 0, 12}};
    if (Failed(device->CreateInputLayout(elements, 3, vs, &layout))) return false;
    BufferDesc bd;
    bd.byteWidth = 4 * sizeof(TexColourPos);
    bd.usage = Usage::kDynamic;
    bd.bindFlags = kBindVertexBuffer;
    bd.cpuAccessFlags = kCpuAccessWrite;
    if (Failed(device->CreateBuffer(bd, nullptr, &vertices))) return false;
    SamplerDesc sd;
    sd.filter = Filter::kMinMagMipPoint;
    RasterizerDesc rd;
    // Nothing is culled, so the winding of the quad's triangles doesn't matter.
    rd.cullMode = CullMode::kNone;
    rd.scissorEnable = true;
    TextureDesc wd;
    wd.width = wd.height = 1;
    wd.format = Format::kR8G8B8A8_UNorm;
    wd.bindFlags = kBindShaderResource;
    // A single white texel: multiplied by the vertex colour it gives that colour unchanged, which
    // turns a textured draw into a solid fill.
    const uint32_t opaque = 0xFFFFFFFFu;
    SubresourceData init{&opaque, 4, 0};
    if (Failed(device->CreateSamplerState(sd, &sampler)) || Failed(device->CreateRasterizerState(rd, &rasterizer)) ||
        Failed(device->CreateTexture2D(wd, &init, &white)) ||
        Failed(device->CreateShaderResourceView(white, &whiteRead)))
      return false;
    constants.Make(device);
    constants.Bind(context);
    const uint32_t stride = sizeof(TexColourPos), offset = 0;
    context->IASetVertexBuffers(0, 1, &vertices, &stride, &offset);
    context->IASetInputLayout(layout);
    context->IASetPrimitiveTopology(PrimitiveTopology::kTriangleStrip);
    context->VSSetShader(vs);
    context->PSSetShader(ps);
    context->PSSetSamplers(0, 1, &sampler);
    context->RSSetState(rasterizer);
    // The viewport is exactly the size of the texture, so a quad from -1 to 1 covers each pixel
    // once, and a texture of that size is drawn one texel to a pixel.
    const Viewport vp{0, 0, kSide, kSide, 0, 1};
    context->RSSetViewports(1, &vp);
    return true;
  }
  // `read` sampled times `colour` over the scissor rectangle of `into`.
  void Draw(Context* context, RenderTargetView* into, ShaderResourceView* read, uint32_t colour, const Rect& scissor) {
    // Triangle strip order: bottom left, top left, bottom right, top right. v is 0 at the top, so
    // the first row of the source lands in the first row of the target.
    const TexColourPos quad[4] = {{0, 1, colour, -1, -1, 0}, {0, 0, colour, -1, 1, 0},
                                  {1, 1, colour, 1, -1, 0}, {1, 0, colour, 1, 1, 0}};
    MappedSubresource m;
    if (Failed(context->Map(vertices, 0, MapType::kWriteDiscard, 0, &m))) return;
    std::memcpy(m.data, quad, sizeof quad);
    context->Unmap(vertices, 0);
    // The new target is set first, so a texture that was the target of the previous draw is no
    // longer bound as one when it is set for reading.
    context->OMSetRenderTargets(1, &into, nullptr);
    context->PSSetShaderResources(0, 1, &read);
    context->RSSetScissorRects(1, &scissor);
    context->Draw(4, 0);
  }
  void Release() {
    constants.Release();
    // In reverse order of creation; null entries, left by a Make that stopped early, are skipped.
    for (Object* o : std::vector<Object*>{whiteRead, white, rasterizer, sampler, vertices, layout, ps, vs})
      if (o != nullptr) o->Release();
  }
};

TEST(GpuGlCopyModelTest, RandomCopiesReadBackAsOnTheRecordingDevice) {
  Side gl, rec;
  const std::string why = gputest::MakeDevice(BackendKind::kOpenGL, &gl.device, &gl.context);
  if (!why.empty()) GTEST_SKIP() << why;
  ASSERT_EQ(gputest::MakeDevice(BackendKind::kRecording, &rec.device, &rec.context), "");
  for (int i = 0; i < kTextures; ++i) ASSERT_TRUE(gl.Make(i) && rec.Make(i));
  Drawing drawing;
  ASSERT_TRUE(drawing.Make(gl.device, gl.context));
  // The seed is fixed, so a failing step number comes up again with the same operations on the
  // next run.
  std::mt19937 random(12345);
  auto pick = [&](uint32_t n) { return static_cast<uint32_t>(random() % n); };
  for (int step = 0; step < 3000; ++step) {
    const int op = static_cast<int>(pick(8));
    const int a = static_cast<int>(pick(kTextures));
    int b = static_cast<int>(pick(kTextures - 1));
    // Skips over a, so b is one of the other textures with equal chance. With a = 1, picks of 0, 1
    // and 2 give 0, 2 and 3.
    if (b >= a) ++b;
    SCOPED_TRACE(testing::Message() << "step " << step << " op " << op << " " << a << " " << b);
    if (op == 0) {
      // Multiples of 1/255 are exact 8-bit values, so the two devices can't differ by the way they
      // round.
      const float rgba[4] = {pick(256) / 255.0f, pick(256) / 255.0f, pick(256) / 255.0f, pick(256) / 255.0f};
      for (Side* s : {&gl, &rec}) s->context->ClearRenderTargetView(s->views[a], rgba);
    } else if (op == 1) {
      // The size is picked from what is left after the corner: x = 4 leaves a width of 1 or 2. The
      // rectangle is therefore never empty and never leaves the texture.
      const uint32_t x = pick(kSide), y = pick(kSide), w = 1 + pick(kSide - x), h = 1 + pick(kSide - y);
      std::vector<uint32_t> px(w * h);
      for (uint32_t& p : px) p = static_cast<uint32_t>(random());
      const Box box{x, y, 0, x + w, y + h, 1};
      for (Side* s : {&gl, &rec}) s->context->UpdateSubresource(s->textures[a], 0, &box, px.data(), w * 4, 0);
    } else if (op == 2 || op == 3) {
      // Whole copies half the time: those swap storage on GL.
      Box box{0, 0, 0, kSide, kSide, 1};
      uint32_t dx = 0, dy = 0;
      if (op == 3) {
        box.left = pick(kSide), box.top = pick(kSide);
        box.right = box.left + 1 + pick(kSide - box.left), box.bottom = box.top + 1 + pick(kSide - box.top);
        // The destination is limited by the size of the box: one 3 texels wide can start at 0 to
        // 3, so the copy ends at 6 at most.
        dx = pick(kSide - (box.right - box.left) + 1), dy = pick(kSide - (box.bottom - box.top) + 1);
      }
      for (Side* s : {&gl, &rec})
        s->context->CopySubresourceRegion(s->textures[a], 0, dx, dy, 0, s->textures[b], 0, &box);
    } else if (op == 4) {
      for (Side* s : {&gl, &rec}) s->context->CopyPixels(s->textures[a], s->textures[b]);
    } else if (op == 5) {
      // A solid rectangle drawn on GL, written on the recording device.
      const uint32_t x = pick(kSide), y = pick(kSide), w = 1 + pick(kSide - x), h = 1 + pick(kSide - y);
      // The alpha is random too, and comes through as it is because nothing is blended.
      const uint32_t colour = static_cast<uint32_t>(random());
      drawing.Draw(gl.context, gl.views[a], drawing.whiteRead, colour,
                   Rect{static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(x + w),
                        static_cast<int32_t>(y + h)});
      const std::vector<uint32_t> px(w * h, colour);
      const Box box{x, y, 0, x + w, y + h, 1};
      rec.context->UpdateSubresource(rec.textures[a], 0, &box, px.data(), w * 4, 0);
    } else if (op == 6) {
      // One texture drawn over all of another, texel for texel.
      drawing.Draw(gl.context, gl.views[a], gl.reads[b], 0xFFFFFFFFu, Rect{0, 0, kSide, kSide});
      // A null box copies the whole source, which matches the full quad drawn in white on the GL
      // side.
      rec.context->CopySubresourceRegion(rec.textures[a], 0, 0, 0, 0, rec.textures[b], 0, nullptr);
    } else {
      for (Side* s : {&gl, &rec}) {
        // Both sides start over with a zeroed texture. On GL the old one may have been cleared,
        // copied or bound by a draw just before, so this also tries releases with such work still
        // outstanding.
        s->Drop(a);
        ASSERT_TRUE(s->Make(a));
      }
    }
    // Only about one step in four reads back, and only one texture, so that deferred work can pile
    // up over several operations before anything forces it out.
    if (pick(4) == 0) {
      const int r = static_cast<int>(pick(kTextures));
      ASSERT_EQ(gputest::ReadBack(gl.device, gl.context, gl.textures[r]),
                gputest::ReadBack(rec.device, rec.context, rec.textures[r]))
          << "texture " << r;
    }
  }
  // Compares every texture at the end, including those the random checks haven't read lately.
  // EXPECT lets all the differing ones be reported.
  for (int r = 0; r < kTextures; ++r)
    EXPECT_EQ(gputest::ReadBack(gl.device, gl.context, gl.textures[r]),
              gputest::ReadBack(rec.device, rec.context, rec.textures[r]))
        << "texture " << r;
  drawing.Release();
  // Takes the last target and texture off the context before Close releases the textures, the
  // context and the device.
  gl.context->OMSetRenderTargets(0, nullptr, nullptr);
  ShaderResourceView* none = nullptr;
  gl.context->PSSetShaderResources(0, 1, &none);
  gl.Close();
  rec.Close();
}

}  // namespace gl_copy_model_test

// The recording device: bytes kept for read-back, the call log, creation paths and failure
// injection that later tests use to drive device loss.
#include <gtest/gtest.h>

#include "host/gpu/Device.h"
#include "host/gpu/FakeVblank.h"
#include "host/gpu/Recorder.h"
#include "host/gpu/SwapChain.h"
#include "host/os/FakeClock.h"
#include "tests/host/gpu/GpuTestSupport.h"

namespace recording_device_test {

using namespace host::gpu;

using gputest::Pixel;
using gputest::Rgba;

// Drives a device and context of the recording back end and checks what they leave behind: texture
// bytes read back through a staging copy, and the newest entries of the recorder's call and draw
// lists. Context calls such as copies return nothing, so a refusal shows only as the result stored
// in the last call record. RecordingDefaults() outlives a single test, so it is reset both before
// the fixture's device is made and again at the end. Tests that need other defaults change them
// first and then create a device of their own. Objects made in a test body are released there; the
// fixture releases only its context and device.
class GpuRecordingTest : public ::testing::Test {
 protected:
  // The defaults are reset before the device is made, so that settings left from elsewhere cannot
  // shape it. MakeDevice returns an empty string on success, so comparing with "" prints the
  // reason when creation fails.
  void SetUp() override {
    RecordingDefaults() = RecordingConfig{};
    ASSERT_EQ(gputest::MakeDevice(BackendKind::kRecording, &device_, &context_), "");
  }
  // The null checks matter in two cases: SetUp failed before both objects existed, or the test
  // released them itself and nulled the fields, as the last test here does.
  void TearDown() override {
    RecordingDefaults() = RecordingConfig{};
    if (context_ != nullptr) context_->Release();
    if (device_ != nullptr) device_->Release();
  }
  // Both bind flags are set so that a test can make a target view and a shader view of the same
  // texture. The caller owns the returned reference and has to release it.
  Texture2D* Target(uint32_t w, uint32_t h) {
    TextureDesc d;
    d.width = w;
    d.height = h;
    d.format = Format::kR8G8B8A8_UNorm;
    d.bindFlags = kBindRenderTarget | kBindShaderResource;
    Texture2D* t = nullptr;
    EXPECT_EQ(device_->CreateTexture2D(d, nullptr, &t), kOk);
    return t;
  }
  Device* device_ = nullptr;
  Context* context_ = nullptr;
};

TEST_F(GpuRecordingTest, ClearUpdateAndCopyWorkOnKeptBytes) {
  Texture2D* t = Target(4, 3);
  RenderTargetView* rtv = nullptr;
  ASSERT_EQ(device_->CreateRenderTargetView(t, &rtv), kOk);
  // The 0.5 lies between two byte values: 0.5 * 255 = 127.5, which is kept as 128, so the check
  // below also pins the rounding.
  const float colour[4] = {0.0f, 1.0f, 0.5f, 1.0f};
  context_->ClearRenderTargetView(rtv, colour);
  std::vector<uint8_t> px = gputest::ReadBack(device_, context_, t);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(Pixel(px, 4, x, y), Rgba(0, 255, 128, 255)) << x << "," << y;

  const uint32_t patch[2] = {0x11223344u, 0x55667788u};
  // A box is left, top, front, right, bottom, back, with the far sides exclusive. This one covers
  // x 1 and 2 of row 2: two pixels, so 8 bytes per row of the patch.
  const Box box{1, 2, 0, 3, 3, 1};
  context_->UpdateSubresource(t, 0, &box, patch, 8, 0);
  px = gputest::ReadBack(device_, context_, t);
  EXPECT_EQ(Pixel(px, 4, 1, 2), patch[0]);
  EXPECT_EQ(Pixel(px, 4, 2, 2), patch[1]);
  // The pixel just left of the box still has the clear colour, so the update did not spill over.
  EXPECT_EQ(Pixel(px, 4, 0, 2), Rgba(0, 255, 128, 255));

  // A region copy between textures, then out-of-bounds copies are refused.
  Texture2D* other = Target(4, 3);
  // The same two pixels serve as the source; they land at the destination's origin, not at their
  // old position.
  const Box src{1, 2, 0, 3, 3, 1};
  context_->CopySubresourceRegion(other, 0, 0, 0, 0, t, 0, &src);
  px = gputest::ReadBack(device_, context_, other);
  EXPECT_EQ(Pixel(px, 4, 0, 0), patch[0]);
  EXPECT_EQ(Pixel(px, 4, 1, 0), patch[1]);
  // Destination x 3 plus a box width of 2 gives 5, on a texture 4 wide.
  context_->CopySubresourceRegion(other, 0, 3, 0, 0, t, 0, &src);  // would run past the right edge
  EXPECT_EQ(device_->GetRecorder().calls.back().result, kInvalidArg);
  // Here the source side is at fault: the right edge of 5 exceeds the width of 4, although the
  // destination offset is zero.
  const Box beyond{0, 0, 0, 5, 1, 1};
  context_->CopySubresourceRegion(other, 0, 0, 0, 0, t, 0, &beyond);
  EXPECT_EQ(device_->GetRecorder().calls.back().result, kInvalidArg);
  // The bottom edge of 4 exceeds the height of 3, so an update is held to the same bounds as a
  // copy.
  const Box outside{1, 0, 0, 3, 4, 1};
  context_->UpdateSubresource(t, 0, &outside, patch, 8, 0);
  EXPECT_EQ(device_->GetRecorder().calls.back().result, kInvalidArg);
  other->Release();
  rtv->Release();
  t->Release();
}

TEST_F(GpuRecordingTest, InitialDataAndDynamicWritesAreReadBack) {
  const uint32_t texels[4] = {1, 2, 3, 4};
  TextureDesc d;
  d.width = 2;
  d.height = 2;
  d.format = Format::kR8G8B8A8_UNorm;
  d.bindFlags = kBindShaderResource;
  // The row pitch is 8, two texels of 4 bytes, so the second row starts at the third texel and
  // pixel (0,1) reads 3.
  SubresourceData init{texels, 8, 0};
  Texture2D* t = nullptr;
  ASSERT_EQ(device_->CreateTexture2D(d, &init, &t), kOk);
  std::vector<uint8_t> px = gputest::ReadBack(device_, context_, t);
  EXPECT_EQ(Pixel(px, 2, 0, 1), 3u);
  EXPECT_EQ(Pixel(px, 2, 1, 1), 4u);
  t->Release();

  BufferDesc bd;
  bd.byteWidth = 32;
  bd.usage = Usage::kDynamic;
  bd.bindFlags = kBindVertexBuffer;
  bd.cpuAccessFlags = kCpuAccessWrite;
  Buffer* vb = nullptr;
  ASSERT_EQ(device_->CreateBuffer(bd, nullptr, &vb), kOk);
  MappedSubresource m;
  ASSERT_EQ(context_->Map(vb, 0, MapType::kWriteDiscard, 0, &m), kOk);
  // Each byte holds its own offset in the buffer, so a recorded byte tells where it was read from.
  for (uint8_t i = 0; i < 32; ++i) static_cast<uint8_t*>(m.data)[i] = i;
  context_->Unmap(vb, 0);
  const uint32_t stride = 8, offset = 8;
  context_->IASetVertexBuffers(0, 1, &vb, &stride, &offset);
  context_->IASetPrimitiveTopology(PrimitiveTopology::kLineList);
  // Two vertices starting at vertex 1. The record should hold 2 * 8 = 16 bytes, starting at byte 8
  // + 1 * 8 = 16 of the buffer.
  context_->Draw(2, 1);
  const DrawRecord& draw = device_->GetRecorder().draws.back();
  EXPECT_EQ(draw.vertexCount, 2u);
  EXPECT_EQ(draw.topology, PrimitiveTopology::kLineList);
  ASSERT_EQ(draw.vertices.size(), 16u);
  EXPECT_EQ(draw.vertices[0], 16);  // offset 8 + one vertex of 8 bytes
  vb->Release();
}

TEST_F(GpuRecordingTest, IndexedDrawsRecordTheVerticesTheIndicesPick) {
  // Vertex i holds the byte 10 + i in each of its 4 bytes.
  uint8_t vertices[8 * 4];
  // Eight vertices of 4 bytes: bytes 0 to 3 hold 10, bytes 4 to 7 hold 11, and so on up to 17 for
  // vertex 7.
  for (int i = 0; i < 32; ++i) vertices[i] = static_cast<uint8_t>(10 + i / 4);
  BufferDesc vd;
  vd.byteWidth = sizeof vertices;
  vd.usage = Usage::kImmutable;
  vd.bindFlags = kBindVertexBuffer;
  SubresourceData vdata{vertices, 0, 0};
  Buffer* vb = nullptr;
  ASSERT_EQ(device_->CreateBuffer(vd, &vdata, &vb), kOk);
  const uint16_t short16[6] = {0, 1, 2, 2, 3, 0};
  const uint32_t long32[3] = {3, 2, 1};
  // Index 7 is the last vertex when the buffer is bound at offset 0. Bound at offset 4 it would
  // start at 4 + 7 * 4 = 32, the very end of the 32 bytes.
  const uint16_t far16[3] = {0, 1, 7};
  // The bind flag is a parameter so that the same index data can also be put in a buffer that may
  // not be used for indices.
  auto indexBuffer = [&](const void* data, uint32_t bytes, uint32_t bind) {
    BufferDesc d;
    d.byteWidth = bytes;
    d.usage = Usage::kImmutable;
    d.bindFlags = bind;
    SubresourceData init{data, 0, 0};
    Buffer* b = nullptr;
    EXPECT_EQ(device_->CreateBuffer(d, &init, &b), kOk);
    return b;
  };
  Buffer* ib16 = indexBuffer(short16, sizeof short16, kBindIndexBuffer);
  Buffer* ib32 = indexBuffer(long32, sizeof long32, kBindIndexBuffer);
  Buffer* far = indexBuffer(far16, sizeof far16, kBindIndexBuffer);
  Buffer* notIndices = indexBuffer(short16, sizeof short16, kBindVertexBuffer);
  // One indexed draw and what it should record. vertexOffset is in bytes, while start counts
  // indices and base is added to each index read.
  struct Case {
    const char* what;
    Buffer* indices;
    Format format;
    uint32_t vertexOffset, count, start;
    int32_t base;
    std::vector<uint8_t> firstBytes;  // the first byte of each vertex drawn; empty: no draw
  };
  // For "base vertex and start", indices 3 to 5 are 2, 3, 0; adding 4 picks vertices 6, 7, 4,
  // hence 16, 17, 14. For "vertex offset", 8 bytes skip two vertices, so index 0 reads 12. For
  // "indices past the buffer", start 1 plus count 6 needs 7 indices where there are 6, and no draw
  // is recorded at all.
  const Case cases[] = {
      {"16-bit quad", ib16, Format::kR16_UInt, 0, 6, 0, 0, {10, 11, 12, 12, 13, 10}},
      {"base vertex and start", ib16, Format::kR16_UInt, 0, 3, 3, 4, {16, 17, 14}},
      {"vertex offset", ib16, Format::kR16_UInt, 8, 3, 0, 0, {12, 13, 14}},
      {"32-bit", ib32, Format::kR32_UInt, 0, 3, 0, 0, {13, 12, 11}},
      {"an index past the vertices ends the copy", far, Format::kR16_UInt, 4, 3, 0, 0, {11, 12}},
      {"indices past the buffer", ib16, Format::kR16_UInt, 0, 6, 1, 0, {}},
      {"not bound as indices", notIndices, Format::kR16_UInt, 0, 3, 0, 0, {}},
      {"not an index format", ib16, Format::kR32_Float, 0, 3, 0, 0, {}},
  };
  Recorder& rec = device_->GetRecorder();
  const uint32_t stride = 4;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    context_->IASetVertexBuffers(0, 1, &vb, &stride, &c.vertexOffset);
    context_->IASetIndexBuffer(c.indices, c.format, 0);
    context_->IASetPrimitiveTopology(PrimitiveTopology::kTriangleList);
    // The list is emptied for each case, so its size afterwards speaks for this draw alone.
    rec.draws.clear();
    const uint32_t calls = rec.Count(Call::kDrawIndexed);
    context_->DrawIndexed(c.count, c.start, c.base);
    // The call is logged whether or not the draw is accepted; only the draw list tells the two
    // apart.
    EXPECT_EQ(rec.Count(Call::kDrawIndexed), calls + 1);
    if (c.firstBytes.empty()) {
      EXPECT_TRUE(rec.draws.empty());
      continue;
    }
    ASSERT_EQ(rec.draws.size(), 1u);
    const DrawRecord& d = rec.draws[0];
    EXPECT_TRUE(d.indexed);
    // The record keeps the count asked for, not the number of vertices copied: in the case whose
    // copy ends early it is 3 while two vertices are kept.
    EXPECT_EQ(d.vertexCount, c.count);
    EXPECT_EQ(d.baseVertex, c.base);
    std::vector<uint8_t> firsts;
    // With a stride of 4, every fourth byte starts a vertex. Comparing whole lists also checks how
    // many vertices were copied.
    for (size_t at = 0; at < d.vertices.size(); at += 4) firsts.push_back(d.vertices[at]);
    EXPECT_EQ(firsts, c.firstBytes);
  }
  for (Buffer* b : {vb, ib16, ib32, far, notIndices}) b->Release();
}

TEST_F(GpuRecordingTest, DepthClearPacksDepthAndStencil) {
  TextureDesc d;
  d.width = 3;
  d.height = 1;
  d.format = Format::kD24_UNorm_S8_UInt;
  d.bindFlags = kBindDepthStencil;
  Texture2D* t = nullptr;
  ASSERT_EQ(device_->CreateTexture2D(d, nullptr, &t), kOk);
  DepthStencilView* dsv = nullptr;
  ASSERT_EQ(device_->CreateDepthStencilView(t, &dsv), kOk);
  // Depth fills the low 24 bits and stencil the high 8: 1.0 becomes 0xFFFFFF and 0x5A sits above
  // it, giving 0x5AFFFFFF.
  context_->ClearDepthStencilView(dsv, kClearDepth | kClearStencil, 1.0f, 0x5A);
  uint32_t v = 0;
  for (int i = 0; i < 3; ++i) {
    std::memcpy(&v, t->bytes_ + 4 * i, 4);
    EXPECT_EQ(v, 0x5AFFFFFFu) << i;
  }
  // Only the stencil flag is given, so the depth argument of 0.0 must be ignored and the low 24
  // bits stay as they were. The check reads the third pixel, at byte 8.
  context_->ClearDepthStencilView(dsv, kClearStencil, 0.0f, 0);
  std::memcpy(&v, t->bytes_ + 8, 4);
  EXPECT_EQ(v, 0x00FFFFFFu);
  dsv->Release();
  t->Release();
}

TEST_F(GpuRecordingTest, TargetBindingDropsTheSameTextureAsInput) {
  Texture2D* t = Target(2, 2);
  ShaderResourceView* srv = nullptr;
  RenderTargetView* rtv = nullptr;
  ASSERT_EQ(device_->CreateShaderResourceView(t, &srv), kOk);
  ASSERT_EQ(device_->CreateRenderTargetView(t, &rtv), kOk);
  // The order matters: the texture is bound as input first, and binding it as target afterwards
  // must take it out of the input slot.
  context_->PSSetShaderResources(0, 1, &srv);
  context_->OMSetRenderTargets(1, &rtv, nullptr);
  // A draw of no vertices is still recorded, which makes it a cheap way to capture the current
  // bindings.
  context_->Draw(0, 0);
  EXPECT_EQ(device_->GetRecorder().draws.back().textures[0], nullptr);
  context_->PSSetShaderResources(0, 1, &srv);  // refused while it is the target
  context_->Draw(0, 0);
  EXPECT_EQ(device_->GetRecorder().draws.back().textures[0], nullptr);
  // With no target bound the same call is accepted. The view has to be set again, because the
  // refused attempt is not remembered.
  context_->OMSetRenderTargets(0, nullptr, nullptr);
  context_->PSSetShaderResources(0, 1, &srv);
  context_->Draw(0, 0);
  EXPECT_EQ(device_->GetRecorder().draws.back().textures[0], t);
  context_->PSSetShaderResources(0, 1, nullptr);
  srv->Release();
  rtv->Release();
  t->Release();
}

// Among several targets the texture is refused wherever it stands, with targets bound after it.
TEST_F(GpuRecordingTest, ATextureBoundAsOneOfSeveralTargetsIsNotRead) {
  Texture2D* t[4] = {Target(2, 2), Target(2, 2), Target(2, 2), Target(2, 2)};
  RenderTargetView* rtv[4] = {};
  for (int i = 0; i < 4; ++i) ASSERT_EQ(device_->CreateRenderTargetView(t[i], &rtv[i]), kOk);
  Texture2D* read = Target(2, 2);
  ShaderResourceView* srv = nullptr;
  ASSERT_EQ(device_->CreateShaderResourceView(read, &srv), kOk);
  RenderTargetView* readTarget = nullptr;
  ASSERT_EQ(device_->CreateRenderTargetView(read, &readTarget), kOk);
  // The texture to be read takes each target slot in turn while the other three keep their own
  // textures. A check that looked only at the first or the last target would fail in some of the
  // rounds.
  for (uint32_t slot = 0; slot < 4; ++slot) {
    SCOPED_TRACE(slot);
    RenderTargetView* bound[4] = {rtv[0], rtv[1], rtv[2], rtv[3]};
    bound[slot] = readTarget;
    context_->OMSetRenderTargets(4, bound, nullptr);
    context_->PSSetShaderResources(0, 1, &srv);
    context_->Draw(0, 0);
    EXPECT_EQ(device_->GetRecorder().draws.back().textures[0], nullptr);
  }
  // The other targets' textures stay out of it: with the texture off the targets it is read.
  context_->OMSetRenderTargets(4, rtv, nullptr);
  context_->PSSetShaderResources(0, 1, &srv);
  context_->Draw(0, 0);
  EXPECT_EQ(device_->GetRecorder().draws.back().textures[0], read);
  context_->OMSetRenderTargets(0, nullptr, nullptr);
  context_->PSSetShaderResources(0, 1, nullptr);
  srv->Release();
  readTarget->Release();
  read->Release();
  for (int i = 0; i < 4; ++i) {
    rtv[i]->Release();
    t[i]->Release();
  }
}

TEST_F(GpuRecordingTest, FailureInjectionFailsTheNthCallOfAKind) {
  // The second creation from here on fails, and only that one: the first and the third succeed.
  device_->Faults().FailNth(Call::kCreateBuffer, 2, kOutOfMemory);
  BufferDesc d;
  d.byteWidth = 16;
  d.bindFlags = kBindConstantBuffer;
  Buffer* b = nullptr;
  EXPECT_EQ(device_->CreateBuffer(d, nullptr, &b), kOk);
  b->Release();
  EXPECT_EQ(device_->CreateBuffer(d, nullptr, &b), kOutOfMemory);
  // The pointer still held the buffer released above, so this shows that a failed creation writes
  // null to it.
  EXPECT_EQ(b, nullptr);
  EXPECT_EQ(device_->CreateBuffer(d, nullptr, &b), kOk);
  b->Release();
  // Three creations have been logged by now, and the failed one is the last but one. The failure
  // is therefore recorded like a normal call, with the injected result.
  const CallRecord& failed = device_->GetRecorder().calls[device_->GetRecorder().calls.size() - 2];
  EXPECT_EQ(failed.call, Call::kCreateBuffer);
  EXPECT_EQ(failed.result, kOutOfMemory);
  EXPECT_STREQ(CallName(failed.call), "CreateBuffer");
}

TEST_F(GpuRecordingTest, RemovedDeviceFailsCreationMapAndPresent) {
  SwapChainDesc sd;
  sd.width = 16;
  sd.height = 16;
  int window = 0;
  // The address of a local int stands in as the window handle; it has to outlive the swap chain's
  // use of it.
  sd.window = &window;
  Adapter* adapter = nullptr;
  Factory* factory = nullptr;
  SwapChain* chain = nullptr;
  ASSERT_EQ(device_->GetAdapter(&adapter), kOk);
  ASSERT_EQ(adapter->GetFactory(&factory), kOk);
  ASSERT_EQ(factory->CreateSwapChain(device_, sd, &chain), kOk);
  EXPECT_EQ(chain->Present(1, 0), kOk);
  EXPECT_EQ(device_->GetDeviceRemovedReason(), kOk);

  // The reason given here comes back only from GetDeviceRemovedReason. The other calls below
  // report the general kErrorDeviceRemoved, so a caller has to ask for the cause separately.
  device_->Faults().RemoveDevice(kErrorDeviceHung);
  EXPECT_EQ(chain->Present(1, 0), kErrorDeviceRemoved);
  EXPECT_EQ(device_->GetDeviceRemovedReason(), kErrorDeviceHung);
  Texture2D* t = nullptr;
  TextureDesc td;
  td.width = td.height = 4;
  td.format = Format::kR8G8B8A8_UNorm;
  td.bindFlags = kBindShaderResource;
  EXPECT_EQ(device_->CreateTexture2D(td, nullptr, &t), kErrorDeviceRemoved);
  EXPECT_EQ(chain->ResizeBuffers(0, 8, 8, Format::kUnknown, 0), kErrorDeviceRemoved);
  // Present was called twice, but only the one before the removal counts.
  EXPECT_EQ(device_->GetRecorder().presents, 1u);
  chain->Release();
  factory->Release();
  adapter->Release();
}

TEST_F(GpuRecordingTest, SwapChainBuffersFollowResizeAndWindowSize) {
  // The fixture's device already exists, so the window size is set first and a second device is
  // made to work with it. The test releases that device and its context itself.
  RecordingDefaults().windowWidth = 300;
  RecordingDefaults().windowHeight = 200;
  Device* device = nullptr;
  Context* context = nullptr;
  ASSERT_EQ(gputest::MakeDevice(BackendKind::kRecording, &device, &context), "");
  Adapter* adapter = nullptr;
  Factory* factory = nullptr;
  ASSERT_EQ(device->GetAdapter(&adapter), kOk);
  ASSERT_EQ(adapter->GetFactory(&factory), kOk);
  Output* output = nullptr;
  ASSERT_EQ(adapter->EnumOutputs(0, &output), kOk);
  OutputDesc od;
  ASSERT_EQ(output->GetDesc(&od), kOk);
  // The desktop keeps its own size and does not follow the 300 x 200 window.
  EXPECT_EQ(od.desktopCoordinates.right, 1920);
  EXPECT_EQ(od.desktopCoordinates.bottom, 1080);
  output->Release();
  // There is one output, so index 1 is already past the end; callers can list outputs until
  // kErrorNotFound.
  EXPECT_EQ(adapter->EnumOutputs(1, &output), kErrorNotFound);
  int window = 0;
  SwapChainDesc sd;
  sd.window = &window;
  SwapChain* chain = nullptr;
  ASSERT_EQ(factory->CreateSwapChain(device, sd, &chain), kOk);
  Texture2D* back = nullptr;
  ASSERT_EQ(chain->GetBuffer(0, &back), kOk);
  EXPECT_EQ(back->Desc().width, 300u);  // zero size takes the window's
  EXPECT_EQ(back->Desc().format, Format::kB8G8R8A8_UNorm);
  // Resizing is refused while a reference to a back buffer is held. The same call succeeds once it
  // has been released, so callers must drop their buffers and views first.
  EXPECT_EQ(chain->ResizeBuffers(2, 640, 480, Format::kB8G8R8A8_UNorm, 0), kErrorInvalidCall);
  back->Release();
  ASSERT_EQ(chain->ResizeBuffers(2, 640, 480, Format::kB8G8R8A8_UNorm, 0), kOk);
  ASSERT_EQ(chain->GetBuffer(0, &back), kOk);
  EXPECT_EQ(back->Desc().height, 480u);
  back->Release();
  // Although the resize asked for two buffers, only index 0 can be fetched.
  EXPECT_EQ(chain->GetBuffer(1, &back), kInvalidArg);
  // The refused switch must leave the chain windowed, not merely return the error.
  device->Faults().FailNth(Call::kSetFullscreenState, 1, kErrorNotCurrentlyAvailable);
  EXPECT_EQ(chain->SetFullscreenState(true), kErrorNotCurrentlyAvailable);
  EXPECT_FALSE(chain->GetFullscreenState());
  chain->Release();

  // Only the side given as zero takes the window's.
  sd.height = 50;
  ASSERT_EQ(factory->CreateSwapChain(device, sd, &chain), kOk);
  ASSERT_EQ(chain->GetBuffer(0, &back), kOk);
  EXPECT_EQ(back->Desc().width, 300u);
  EXPECT_EQ(back->Desc().height, 50u);
  back->Release();
  chain->Release();
  // Back to zero, so the next chain takes both sides from the window again.
  sd.height = 0;

  // Asking for fullscreen at creation when the switch is refused reports occlusion.
  sd.windowed = false;
  // A new injection counts from this point, so 1 means the next switch even though one was made
  // earlier on this device.
  device->Faults().FailNth(Call::kSetFullscreenState, 1, kErrorNotCurrentlyAvailable);
  // kStatusOccluded is not a failure here: the chain exists, is windowed and has to be released
  // like any other.
  ASSERT_EQ(factory->CreateSwapChain(device, sd, &chain), kStatusOccluded);
  EXPECT_FALSE(chain->GetFullscreenState());
  chain->Release();
  factory->Release();
  adapter->Release();
  context->Release();
  device->Release();
}

TEST_F(GpuRecordingTest, CreationFallsBackLikeThePlatform) {
  const FeatureLevel withNewest[] = {FeatureLevel::k11_1, FeatureLevel::k11_0, FeatureLevel::k9_1};
  Device* device = nullptr;
  FeatureLevel level{};
  // CreateDevice is called directly here, without MakeDevice to select the back end and restore
  // it, so the test sets it itself and selects GL at the end.
  SetBackend(BackendKind::kRecording);
  RecordingDefaults().rejectsLevel11_1 = true;
  // A list that names the rejected level fails as a whole, even though it also holds levels that
  // would do. The caller has to try again without it, which withNewest + 1 does by skipping the
  // first entry.
  EXPECT_EQ(CreateDevice(DriverType::kHardware, 0, withNewest, 3, &device, &level, nullptr), kInvalidArg);
  ASSERT_EQ(CreateDevice(DriverType::kHardware, 0, withNewest + 1, 2, &device, &level, nullptr), kOk);
  EXPECT_EQ(level, FeatureLevel::k11_0);
  device->Release();

  // The reset drops the rejection flag, so that the following results come only from the missing
  // hardware and the level cap.
  RecordingDefaults() = RecordingConfig{};
  RecordingDefaults().hardwareAvailable = false;
  RecordingDefaults().maxLevel = FeatureLevel::k10_1;
  EXPECT_EQ(CreateDevice(DriverType::kHardware, 0, withNewest, 3, &device, &level, nullptr), kErrorUnsupported);
  // With no list given, the device gets the highest level allowed, here the cap of 10_1. Missing
  // hardware does not stop the software driver type.
  ASSERT_EQ(CreateDevice(DriverType::kWarp, 0, nullptr, 0, &device, &level, nullptr), kOk);
  EXPECT_EQ(level, FeatureLevel::k10_1);
  EXPECT_EQ(device->GetFeatureLevel(), FeatureLevel::k10_1);
  device->Release();
  const FeatureLevel onlyNewest[] = {FeatureLevel::k11_1};
  // The cap lies below the only level asked for, so nothing fits. This is kErrorUnsupported,
  // unlike the kInvalidArg for a level the runtime does not accept.
  EXPECT_EQ(CreateDevice(DriverType::kWarp, 0, onlyNewest, 1, &device, &level, nullptr), kErrorUnsupported);
  SetBackend(BackendKind::kOpenGL);
}

TEST_F(GpuRecordingTest, MultisampleSupportFollowsTheConfiguredCounts) {
  uint32_t levels = 0;
  for (uint32_t count : {2u, 4u, 8u}) {
    EXPECT_EQ(device_->CheckMultisampleQualityLevels(Format::kR8G8B8A8_UNorm, count, &levels), kOk);
    EXPECT_EQ(levels, 1u) << count;
  }
  // An unsupported count is not an error: the call succeeds and reports zero levels, so callers
  // must test the level count and not just the result.
  EXPECT_EQ(device_->CheckMultisampleQualityLevels(Format::kR8G8B8A8_UNorm, 16, &levels), kOk);
  EXPECT_EQ(levels, 0u);
  TextureDesc d;
  d.width = d.height = 8;
  d.format = Format::kR8G8B8A8_UNorm;
  d.bindFlags = kBindRenderTarget;
  d.sampleCount = 16;
  Texture2D* t = nullptr;
  // Creating a texture with that count does fail, so the query above has to come first.
  EXPECT_EQ(device_->CreateTexture2D(d, nullptr, &t), kInvalidArg);
  d.sampleCount = 4;
  ASSERT_EQ(device_->CreateTexture2D(d, nullptr, &t), kOk);
  Texture2D* single = Target(8, 8);
  // The kept bytes are written directly, and the resolve must carry them to the single-sampled
  // texture.
  std::memset(t->bytes_, 0xAB, 4);
  context_->ResolveSubresource(single, 0, t, 0, Format::kR8G8B8A8_UNorm);
  EXPECT_EQ(single->bytes_[0], 0xAB);
  context_->ResolveSubresource(single, 0, t, 0, Format::kB8G8R8A8_UNorm);  // format mismatch
  EXPECT_EQ(device_->GetRecorder().calls.back().result, kInvalidArg);
  single->Release();
  t->Release();
}

// CopyPixels keeps each pixel's colour: bytes as they are between equal formats, red and blue
// exchanged between the two byte orders; anything but two single-level 8-bit RGBA textures of one
// size, the target writable, is refused and leaves the target alone.
TEST_F(GpuRecordingTest, CopyPixelsKeepsColoursAndRefusesWhatItCannotCopy) {
  // Only default textures are bindable as targets and only staging ones are readable by the CPU.
  // Initial data goes to immutable textures alone, since they cannot be filled later; the zero
  // array covers sizes up to 4 x 4.
  const auto make = [&](uint32_t w, uint32_t h, Format format, uint32_t samples, Usage usage) {
    TextureDesc d;
    d.width = w;
    d.height = h;
    d.format = format;
    d.sampleCount = samples;
    d.usage = usage;
    d.bindFlags = usage == Usage::kDefault ? kBindRenderTarget : 0u;
    d.cpuAccessFlags = usage == Usage::kStaging ? kCpuAccessRead : 0u;
    const uint8_t zeros[4 * 4 * 4] = {};
    const SubresourceData init{zeros, w * 4, 0};
    Texture2D* t = nullptr;
    EXPECT_EQ(device_->CreateTexture2D(d, usage == Usage::kImmutable ? &init : nullptr, &t), kOk);
    return t;
  };
  Texture2D* src = make(2, 2, Format::kR8G8B8A8_UNorm, 1, Usage::kDefault);
  // The bytes run from 1 to 16, so no two are equal and any swapped or shifted byte shows. The
  // last pixel is 13, 14, 15, 16.
  for (uint32_t i = 0; i < 16; ++i) src->bytes_[i] = static_cast<uint8_t>(i + 1);
  const struct {
    Format format;
    std::vector<uint8_t> first;  // the target's first pixel
  } copies[] = {{Format::kR8G8B8A8_UNorm, {1, 2, 3, 4}}, {Format::kB8G8R8A8_UNorm, {3, 2, 1, 4}}};
  for (const auto& c : copies) {
    Texture2D* dst = make(2, 2, c.format, 1, Usage::kDefault);
    context_->CopyPixels(dst, src);
    EXPECT_EQ(device_->GetRecorder().calls.back().result, kOk);
    EXPECT_EQ(std::vector<uint8_t>(dst->bytes_, dst->bytes_ + 4), c.first);
    // The last pixel starts at byte 12 and its red is 13. Red is byte 0 in RGBA order but byte 2
    // in BGRA order, so it is expected at byte 12 or 14.
    EXPECT_EQ(dst->bytes_[12 + (c.format == Format::kB8G8R8A8_UNorm ? 2 : 0)], 13);
    dst->Release();
  }
  const struct {
    const char* why;
    uint32_t w, h;
    Format format;
    uint32_t samples;
    Usage usage;
  } refused[] = {{"another size", 2, 1, Format::kR8G8B8A8_UNorm, 1, Usage::kDefault},
                 {"not 8-bit RGBA", 2, 2, Format::kR32_Float, 1, Usage::kDefault},
                 {"multisampled", 2, 2, Format::kR8G8B8A8_UNorm, 4, Usage::kDefault},
                 {"immutable", 2, 2, Format::kR8G8B8A8_UNorm, 1, Usage::kImmutable},
                 {"staging", 2, 2, Format::kR8G8B8A8_UNorm, 1, Usage::kStaging}};
  // Each case departs from an accepted target in one respect, so the refusal can be traced to that
  // property.
  for (const auto& c : refused) {
    SCOPED_TRACE(c.why);
    Texture2D* dst = make(c.w, c.h, c.format, c.samples, c.usage);
    ASSERT_NE(dst, nullptr);
    context_->CopyPixels(dst, src);
    EXPECT_EQ(device_->GetRecorder().calls.back().result, kInvalidArg);
    // A texture may have no kept bytes to look at. Where it has, the first byte must still be 0; a
    // copy would have put the source's 1 there.
    if (dst->bytes_ != nullptr) {
      EXPECT_EQ(dst->bytes_[0], 0);
    }
    dst->Release();
  }
  // A texture copied onto itself and a null target are refused too, and the null one is still
  // logged.
  context_->CopyPixels(src, src);
  EXPECT_EQ(device_->GetRecorder().calls.back().result, kInvalidArg);
  context_->CopyPixels(nullptr, src);
  EXPECT_EQ(device_->GetRecorder().calls.back().result, kInvalidArg);
  src->Release();
}

TEST_F(GpuRecordingTest, VblankWaitsGoThroughTheInjectedSource) {
  host::FakeClock clock;
  host::FakeClock_Install(&clock);
  FakeVblankSource fake;
  fake.clock = &clock;
  // Each wait takes the next entry and moves the fake clock on by it, so the test needs no real
  // time: 16000 + 2500 = 18500 after two waits.
  fake.waitMicros = {16000, 2500};
  SetVblankSource(&fake);
  int window = 0;
  SwapChainDesc sd;
  sd.window = &window;
  Adapter* adapter = nullptr;
  Factory* factory = nullptr;
  SwapChain* chain = nullptr;
  ASSERT_EQ(device_->GetAdapter(&adapter), kOk);
  ASSERT_EQ(adapter->GetFactory(&factory), kOk);
  ASSERT_EQ(factory->CreateSwapChain(device_, sd, &chain), kOk);
  Output* output = nullptr;
  ASSERT_EQ(chain->GetContainingOutput(&output), kOk);
  EXPECT_EQ(output->WaitForVBlank(), kOk);
  EXPECT_EQ(output->WaitForVBlank(), kOk);
  EXPECT_EQ(fake.waits, 2);
  EXPECT_EQ(clock.counter, 18500);
  output->Release();
  uint32_t num = 0, den = 0;
  fake.rateNumerator = 144000;
  fake.rateDenominator = 1000;
  // The rate is a fraction: 144000 / 1000 = 144 refreshes per second.
  ASSERT_TRUE(CurrentVblankSource().CompositionRate(&num, &den));
  EXPECT_EQ(num / den, 144u);
  // Without an output the lookup fails. The earlier output was already released, so the pointer
  // must not be released again.
  fake.hasOutput = false;
  EXPECT_EQ(chain->GetContainingOutput(&output), kErrorUnsupported);
  chain->Release();
  factory->Release();
  adapter->Release();
  // The source and the clock are locals of this test, so both are uninstalled before they go out
  // of scope; later code would otherwise reach dead objects.
  SetVblankSource(nullptr);
  host::FakeClock_Install(nullptr);
}

TEST_F(GpuRecordingTest, DeviceOutlivedByItsObjectsLeavesThemHarmless) {
  Texture2D* t = Target(2, 2);
  context_->Release();
  // The fields are nulled so that TearDown does not release the context and the device a second
  // time.
  context_ = nullptr;
  device_->Release();
  device_ = nullptr;
  // The texture does not keep its device alive: after the last device reference goes, GetDevice
  // returns null while the description stays readable. Code holding such an object must allow for
  // a null device.
  EXPECT_EQ(t->GetDevice(), nullptr);
  EXPECT_EQ(t->Desc().width, 2u);
  t->Release();
}

}  // namespace recording_device_test

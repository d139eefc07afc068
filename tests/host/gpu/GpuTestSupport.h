#pragma once
// Helpers shared by the device-layer tests: devices of either back end, read-back, the constant
// buffers of the built-in programs, and a fixture drawing into a GL target.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/gpu/Device.h"
#include "host/gpu/Recorder.h"

namespace gputest {

using namespace host::gpu;

// Creates a device of `kind` (GL: the hardware driver type first, then the software one).
// Returns an empty string on success, else why none could be made.
inline std::string MakeDevice(BackendKind kind, Device** device, Context** context) {
  if (kind == BackendKind::kOpenGL) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  const BackendKind old = GetBackend();
  SetBackend(kind);
  Result r = CreateDevice(DriverType::kHardware, kCreateBgraSupport, nullptr, 0, device, nullptr, context);
  if (Failed(r)) r = CreateDevice(DriverType::kWarp, kCreateBgraSupport, nullptr, 0, device, nullptr, context);
  SetBackend(old);
  if (Failed(r)) {
    char text[256];
    std::snprintf(text, sizeof(text), "no device (0x%x): %s", static_cast<unsigned>(r), SDL_GetError());
    return text;
  }
  return std::string();
}

// A w x h RGBA render target, bound with a viewport over all of it and cleared to opaque black.
inline Result MakeClearedTarget(Device* device, Context* context, uint32_t w, uint32_t h, Texture2D** target,
                                RenderTargetView** rtv) {
  TextureDesc d;
  d.width = w;
  d.height = h;
  d.format = Format::kR8G8B8A8_UNorm;
  d.bindFlags = kBindRenderTarget | kBindShaderResource;
  Result r = device->CreateTexture2D(d, nullptr, target);
  if (Succeeded(r)) r = device->CreateRenderTargetView(*target, rtv);
  if (Failed(r)) return r;
  context->OMSetRenderTargets(1, rtv, nullptr);
  const Viewport vp{0, 0, static_cast<float>(w), static_cast<float>(h), 0, 1};
  context->RSSetViewports(1, &vp);
  const float black[4] = {0, 0, 0, 1};
  context->ClearRenderTargetView(*rtv, black);
  return r;
}

inline std::vector<uint8_t> ReadBack(Device* device, Context* context, Texture2D* texture) {
  TextureDesc d;
  texture->GetDesc(&d);
  TextureDesc s = d;
  s.mipLevels = 1;
  s.usage = Usage::kStaging;
  s.bindFlags = 0;
  s.cpuAccessFlags = kCpuAccessRead;
  s.sampleCount = 1;
  Texture2D* staging = nullptr;
  std::vector<uint8_t> out;
  if (Failed(device->CreateTexture2D(s, nullptr, &staging))) return out;
  context->CopySubresourceRegion(staging, 0, 0, 0, 0, texture, 0, nullptr);
  MappedSubresource m;
  if (Succeeded(context->Map(staging, 0, MapType::kRead, 0, &m))) {
    const uint32_t row = d.width * 4;
    out.resize(static_cast<size_t>(row) * d.height);
    for (uint32_t y = 0; y < d.height; ++y)
      std::memcpy(out.data() + static_cast<size_t>(y) * row, static_cast<uint8_t*>(m.data) + static_cast<size_t>(y) * m.rowPitch, row);
    context->Unmap(staging, 0);
  }
  staging->Release();
  return out;
}

inline uint32_t Pixel(const std::vector<uint8_t>& bytes, uint32_t width, uint32_t x, uint32_t y) {
  uint32_t v = 0;
  std::memcpy(&v, bytes.data() + (static_cast<size_t>(y) * width + x) * 4, 4);
  return v;
}

// Little-endian RGBA bytes as one value: red in the low byte.
constexpr uint32_t Rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | (g << 8) | (b << 16) | (a << 24); }

inline Buffer* ConstantBuffer(Device* device, const void* data, uint32_t size) {
  BufferDesc d;
  d.byteWidth = size;
  d.bindFlags = kBindConstantBuffer;
  SubresourceData init{data, 0, 0};
  Buffer* b = nullptr;
  device->CreateBuffer(d, &init, &b);
  return b;
}

// Matrices, vertex material and pixel material buffers of the built-in programs with identity
// transforms and fog, lighting and alpha test off.
struct BuiltinConstants {
  Buffer* matrices = nullptr;
  Buffer* vertexMaterial = nullptr;
  Buffer* pixelMaterial = nullptr;

  void Make(Device* device) {
    float m[48] = {};
    for (int k = 0; k < 3; ++k)
      for (int i = 0; i < 4; ++i) m[k * 16 + i * 5] = 1.0f;
    matrices = ConstantBuffer(device, m, sizeof(m));
    const uint32_t zeros[8] = {};
    vertexMaterial = ConstantBuffer(device, zeros, 16);
    pixelMaterial = ConstantBuffer(device, zeros, 32);
  }
  void Bind(Context* context) {
    Buffer* vs[2] = {matrices, vertexMaterial};
    context->VSSetConstantBuffers(0, 2, vs);
    context->PSSetConstantBuffers(0, 1, &pixelMaterial);
  }
  void Release() {
    for (Buffer* b : {matrices, vertexMaterial, pixelMaterial})
      if (b != nullptr) b->Release();
  }
};

// A GL device drawing into a cleared w x h target with culling off; skipped where no GL device
// can be made. Objects given to Keep are released at the end, before the target and the device.
class GlTargetTest : public ::testing::Test {
 protected:
  GlTargetTest(uint32_t w, uint32_t h) : width_(w), height_(h) {}
  void SetUp() override {
    const std::string why = MakeDevice(BackendKind::kOpenGL, &device_, &context_);
    if (!why.empty()) GTEST_SKIP() << why;
    ASSERT_EQ(MakeClearedTarget(device_, context_, width_, height_, &target_, &rtv_), kOk);
    RasterizerDesc rd;
    rd.cullMode = CullMode::kNone;
    ASSERT_EQ(device_->CreateRasterizerState(rd, &rs_), kOk);
    context_->RSSetState(rs_);
  }
  void TearDown() override {
    for (Object* o : objects_) o->Release();
    for (Object* o : std::vector<Object*>{rs_, rtv_, target_})
      if (o != nullptr) o->Release();
    if (context_ != nullptr) context_->Release();
    if (device_ != nullptr) device_->Release();
  }
  template <class T>
  T* Keep(T* o) {
    objects_.push_back(o);
    return o;
  }

  const uint32_t width_;
  const uint32_t height_;
  Device* device_ = nullptr;
  Context* context_ = nullptr;
  Texture2D* target_ = nullptr;
  RenderTargetView* rtv_ = nullptr;
  RasterizerState* rs_ = nullptr;
  std::vector<Object*> objects_;
};

}  // namespace gputest

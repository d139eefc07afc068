#pragma once
// Reference-counted device objects: resources, views, state objects, layouts and programs.
// Each is created by a Device and released with Release(); a view keeps its resource alive and
// the context keeps what is bound to it alive.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/gpu/Types.h"

namespace host::gpu {

class Device;

class Object {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  uint32_t AddRef();
  uint32_t Release();  // destroys the object when the count reaches 0; returns the new count
  uint32_t RefCount() const { return refs_; }

 protected:
  Object() = default;
  virtual ~Object() = default;
  // Runs before the object is deleted, while it is still whole.
  virtual void OnFinalRelease() {}

 private:
  uint32_t refs_ = 1;
};

// Holds a reference; for slots that keep bound objects alive.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(const Ref& o) { Reset(o.p_); }
  Ref& operator=(const Ref& o) {
    Reset(o.p_);
    return *this;
  }
  ~Ref() { Reset(nullptr); }
  void Reset(T* n) {
    if (n != nullptr) n->AddRef();
    if (p_ != nullptr) p_->Release();
    p_ = n;
  }
  T* Get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};

enum class ObjectKind : uint8_t {
  kBuffer, kTexture2D, kShaderResourceView, kRenderTargetView, kDepthStencilView, kBlendState,
  kDepthStencilState, kRasterizerState, kSamplerState, kInputLayout, kVertexShader, kPixelShader,
};

// Everything a device makes. The device keeps a list of its live children so that it can drop
// their back-end objects when it goes away first.
class DeviceChild : public Object {
 public:
  ObjectKind Kind() const { return kind_; }
  Device* GetDevice() const { return device_; }

  // Layer-internal: back-end handles and the device's list links.
  uint64_t handle_ = 0;
  uint64_t handle2_ = 0;
  Device* device_ = nullptr;
  DeviceChild* prev_ = nullptr;
  DeviceChild* next_ = nullptr;

 protected:
  DeviceChild(Device* device, ObjectKind kind);
  void OnFinalRelease() override;

 private:
  ObjectKind kind_;
};

// A buffer or a texture. CPU bytes back staging resources, mapped memory and, on the recording
// device, every resource.
class Resource : public DeviceChild {
 public:
  // Layer-internal.
  uint8_t* bytes_ = nullptr;
  size_t byteSize_ = 0;
  uint32_t mappedMask_ = 0;  // bit per mapped subresource

 protected:
  Resource(Device* device, ObjectKind kind) : DeviceChild(device, kind) {}
  ~Resource() override;
};

class Buffer final : public Resource {
 public:
  Buffer(Device* device, const BufferDesc& desc) : Resource(device, ObjectKind::kBuffer), desc_(desc) {}
  void GetDesc(BufferDesc* out) const { *out = desc_; }
  const BufferDesc& Desc() const { return desc_; }

 private:
  BufferDesc desc_;
};

class Texture2D final : public Resource {
 public:
  Texture2D(Device* device, const TextureDesc& desc) : Resource(device, ObjectKind::kTexture2D), desc_(desc) {}
  void GetDesc(TextureDesc* out) const { *out = desc_; }
  const TextureDesc& Desc() const { return desc_; }

  // Layer-internal: layout of the CPU bytes, one block per mip level.
  size_t SubresourceOffset(uint32_t level) const;
  uint32_t SubresourceRowPitch(uint32_t level) const;
  uint32_t SubresourceRows(uint32_t level) const;  // rows of pixels, or of 4x4 blocks
  uint32_t LevelWidth(uint32_t level) const;
  uint32_t LevelHeight(uint32_t level) const;

 private:
  TextureDesc desc_;
};

// Views cover the whole texture (all levels for reading, level 0 for targets).
class View : public DeviceChild {
 public:
  Texture2D* GetTexture() const { return texture_; }

 protected:
  View(Device* device, ObjectKind kind, Texture2D* texture);
  ~View() override;

 private:
  Texture2D* texture_;
};

class ShaderResourceView final : public View {
 public:
  ShaderResourceView(Device* d, Texture2D* t) : View(d, ObjectKind::kShaderResourceView, t) {}
};
class RenderTargetView final : public View {
 public:
  RenderTargetView(Device* d, Texture2D* t) : View(d, ObjectKind::kRenderTargetView, t) {}
};
class DepthStencilView final : public View {
 public:
  DepthStencilView(Device* d, Texture2D* t) : View(d, ObjectKind::kDepthStencilView, t) {}
};

class BlendState final : public DeviceChild {
 public:
  BlendState(Device* d, const BlendDesc& desc) : DeviceChild(d, ObjectKind::kBlendState), desc_(desc) {}
  void GetDesc(BlendDesc* out) const { *out = desc_; }
  const BlendDesc& Desc() const { return desc_; }

 private:
  BlendDesc desc_;
};

class DepthStencilState final : public DeviceChild {
 public:
  DepthStencilState(Device* d, const DepthStencilDesc& desc)
      : DeviceChild(d, ObjectKind::kDepthStencilState), desc_(desc) {}
  void GetDesc(DepthStencilDesc* out) const { *out = desc_; }
  const DepthStencilDesc& Desc() const { return desc_; }

 private:
  DepthStencilDesc desc_;
};

class RasterizerState final : public DeviceChild {
 public:
  RasterizerState(Device* d, const RasterizerDesc& desc) : DeviceChild(d, ObjectKind::kRasterizerState), desc_(desc) {}
  void GetDesc(RasterizerDesc* out) const { *out = desc_; }
  const RasterizerDesc& Desc() const { return desc_; }

 private:
  RasterizerDesc desc_;
};

class SamplerState final : public DeviceChild {
 public:
  SamplerState(Device* d, const SamplerDesc& desc) : DeviceChild(d, ObjectKind::kSamplerState), desc_(desc) {}
  void GetDesc(SamplerDesc* out) const { *out = desc_; }
  const SamplerDesc& Desc() const { return desc_; }

 private:
  SamplerDesc desc_;
};

constexpr uint32_t kMaxInputElements = 16;
constexpr uint32_t kMaxNameLength = 48;

struct StoredElement {
  char semanticName[kMaxNameLength] = {};
  uint32_t semanticIndex = 0;
  Format format = Format::kUnknown;
  uint32_t byteOffset = 0;  // resolved (never kAppendAligned)
};

class InputLayout final : public DeviceChild {
 public:
  explicit InputLayout(Device* d) : DeviceChild(d, ObjectKind::kInputLayout) {}
  uint32_t ElementCount() const { return count_; }
  const StoredElement& Element(uint32_t i) const { return elements_[i]; }

  // Layer-internal.
  StoredElement elements_[kMaxInputElements];
  uint32_t count_ = 0;
};

constexpr uint32_t kMaxShaderInputs = 16;
constexpr uint32_t kMaxShaderBindings = 16;
// Register slots per stage (constant buffers and texture/sampler pairs).
constexpr uint32_t kConstantBufferSlots = 14;
constexpr uint32_t kTextureSlots = 16;

struct StoredMember {
  char name[kMaxNameLength] = {};
  uint32_t offset = 0;
  UniformType type = UniformType::kFloat;
  uint32_t columns = 1, rows = 1, elements = 1;
};

constexpr uint32_t kMaxBufferMembers = 64;

struct StoredBinding {
  char name[kMaxNameLength] = {};
  uint32_t slot = 0;
  std::vector<StoredMember> members;
};

// A vertex or pixel program with its declared inputs and register bindings.
class Shader : public DeviceChild {
 public:
  uint32_t InputCount() const { return inputCount_; }
  const StoredElement& Input(uint32_t i) const { return inputs_[i]; }

  // Layer-internal.
  StoredElement inputs_[kMaxShaderInputs];  // name and index only
  uint32_t inputCount_ = 0;
  StoredBinding constantBuffers_[kMaxShaderBindings];
  uint32_t constantBufferCount_ = 0;
  StoredBinding samplers_[kMaxShaderBindings];
  uint32_t samplerCount_ = 0;
  size_t sourceSize_ = 0;

 protected:
  Shader(Device* d, ObjectKind kind) : DeviceChild(d, kind) {}
};

class VertexShader final : public Shader {
 public:
  explicit VertexShader(Device* d) : Shader(d, ObjectKind::kVertexShader) {}
};
class PixelShader final : public Shader {
 public:
  explicit PixelShader(Device* d) : Shader(d, ObjectKind::kPixelShader) {}
};

}  // namespace host::gpu

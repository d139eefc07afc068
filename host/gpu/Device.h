#pragma once
// The device and its immediate context: what the renderer creates and draws with.
// Two back ends sit behind it: OpenGL 3.3 core in an SDL2 context, and a recording device
// that keeps every resource's bytes in memory and logs the calls.
#include <cstdint>

#include "host/gpu/Objects.h"
#include "host/gpu/Result.h"
#include "host/gpu/Types.h"

namespace host::gpu {

class Backend;
enum class Call : uint8_t;
class Adapter;
class Context;
class FaultInjector;
struct PipelineState;
struct Recorder;

enum class BackendKind { kOpenGL, kRecording };

// What the recording device pretends to be.
struct RecordingConfig {
  bool hardwareAvailable = true;       // false: only the WARP driver type creates a device
  bool rejectsLevel11_1 = false;       // creation with 11_1 in the list fails with kInvalidArg
  FeatureLevel maxLevel = FeatureLevel::k11_0;
  uint32_t sampleCountMask = (1u << 2) | (1u << 4) | (1u << 8);  // bit n: n samples supported
  uint32_t outputCount = 1;
  int32_t outputWidth = 1920;
  int32_t outputHeight = 1080;
  int32_t windowWidth = 640;  // client size that ResizeBuffers(0, 0) takes
  int32_t windowHeight = 480;
};

// Process-wide choice of back end for CreateDevice (OpenGL unless a test says otherwise).
void SetBackend(BackendKind kind);
BackendKind GetBackend();
RecordingConfig& RecordingDefaults();

// Creates a device of the selected back end. The feature level is the first of `levels` the
// device supports (null levels: 11_0 down to 9_1).
Result CreateDevice(DriverType driver, uint32_t flags, const FeatureLevel* levels, uint32_t levelCount,
                    Device** device, FeatureLevel* level, Context** context);

class Context {
 public:
  // Shares the device's reference count.
  uint32_t AddRef();
  uint32_t Release();

  void OMSetRenderTargets(uint32_t count, RenderTargetView* const* views, DepthStencilView* depth);
  void OMSetBlendState(BlendState* state, const float blendFactor[4], uint32_t sampleMask);
  void OMSetDepthStencilState(DepthStencilState* state, uint32_t stencilRef);
  void RSSetState(RasterizerState* state);
  void RSSetViewports(uint32_t count, const Viewport* viewports);
  void RSSetScissorRects(uint32_t count, const Rect* rects);
  void IASetInputLayout(InputLayout* layout);
  void IASetVertexBuffers(uint32_t startSlot, uint32_t count, Buffer* const* buffers, const uint32_t* strides,
                          const uint32_t* offsets);
  void IASetPrimitiveTopology(PrimitiveTopology topology);
  // Indices of kR16_UInt or kR32_UInt; another format or a buffer not bound as indices unbinds.
  void IASetIndexBuffer(Buffer* buffer, Format format, uint32_t offset);
  void VSSetShader(VertexShader* shader);
  void PSSetShader(PixelShader* shader);
  void VSSetConstantBuffers(uint32_t startSlot, uint32_t count, Buffer* const* buffers);
  void PSSetConstantBuffers(uint32_t startSlot, uint32_t count, Buffer* const* buffers);
  void PSSetShaderResources(uint32_t startSlot, uint32_t count, ShaderResourceView* const* views);
  void PSSetSamplers(uint32_t startSlot, uint32_t count, SamplerState* const* samplers);
  void Draw(uint32_t vertexCount, uint32_t startVertex);
  // Draws nothing without an index buffer or when the indices read lie outside it.
  void DrawIndexed(uint32_t indexCount, uint32_t startIndex, int32_t baseVertex);

  void ClearRenderTargetView(RenderTargetView* view, const float rgba[4]);
  void ClearDepthStencilView(DepthStencilView* view, uint32_t flags, float depth, uint8_t stencil);

  Result Map(Resource* resource, uint32_t subresource, MapType type, uint32_t flags, MappedSubresource* out);
  void Unmap(Resource* resource, uint32_t subresource);
  // box null: the whole subresource. For buffers the box's left/right are byte offsets.
  void UpdateSubresource(Resource* dst, uint32_t subresource, const Box* box, const void* data, uint32_t rowPitch,
                         uint32_t depthPitch);
  void CopySubresourceRegion(Resource* dst, uint32_t dstSubresource, uint32_t dstX, uint32_t dstY, uint32_t dstZ,
                             Resource* src, uint32_t srcSubresource, const Box* srcBox);
  void ResolveSubresource(Resource* dst, uint32_t dstSubresource, Resource* src, uint32_t srcSubresource,
                          Format format);
  // All of src onto dst of the same size, each pixel keeping its colour: both single-sampled, one
  // level, 8-bit RGBA in either byte order. What a full-target point-sampled quad without blending
  // draws, without drawing it.
  void CopyPixels(Resource* dst, Resource* src);
  void Flush();

 private:
  friend class Device;
  explicit Context(Device* device) : device_(device) {}
  Device* device_;
};

class Device : public Object {
 public:
  Result CreateBuffer(const BufferDesc& desc, const SubresourceData* initial, Buffer** out);
  Result CreateTexture2D(const TextureDesc& desc, const SubresourceData* initial, Texture2D** out);
  Result CreateShaderResourceView(Resource* resource, ShaderResourceView** out);
  Result CreateRenderTargetView(Resource* resource, RenderTargetView** out);
  Result CreateDepthStencilView(Resource* resource, DepthStencilView** out);
  Result CreateBlendState(const BlendDesc& desc, BlendState** out);
  Result CreateDepthStencilState(const DepthStencilDesc& desc, DepthStencilState** out);
  Result CreateRasterizerState(const RasterizerDesc& desc, RasterizerState** out);
  Result CreateSamplerState(const SamplerDesc& desc, SamplerState** out);
  Result CreateInputLayout(const InputElementDesc* elements, uint32_t count, VertexShader* shader, InputLayout** out);
  Result CreateVertexShader(const ShaderCode& code, VertexShader** out);
  Result CreatePixelShader(const ShaderCode& code, PixelShader** out);
  // kOk when the two programs can draw together. GL joins them into one program, which fails
  // when their stages do not match (the reason is then LastShaderLog); such a pair draws nothing.
  Result CheckProgramPair(VertexShader* vertex, PixelShader* pixel);
  Result CheckMultisampleQualityLevels(Format format, uint32_t sampleCount, uint32_t* qualityLevels);
  // kOk while the device works; after a loss the reason it was removed.
  Result GetDeviceRemovedReason();
  FeatureLevel GetFeatureLevel() const { return level_; }
  void GetImmediateContext(Context** out);
  // The adapter the device runs on (its description, outputs and swap-chain factory).
  Result GetAdapter(Adapter** out);

  // Log of calls and failure injection (both back ends; logging is on for the recording one).
  Recorder& GetRecorder() { return *recorder_; }
  FaultInjector& Faults() { return *faults_; }
  BackendKind GetBackendKind() const { return kind_; }
  // Info log of the last program that failed to compile (GL back end).
  const char* LastShaderLog() const;
  // Vertex-array objects the GL back end keeps (one per program and input layout); 0 elsewhere.
  uint32_t VertexArrayCount() const;

  // Layer-internal.
  Device(BackendKind kind, Backend* backend, FeatureLevel level);
  ~Device() override;
  Backend& backend() { return *backend_; }
  PipelineState& state() { return *state_; }
  Result Check(Call call);  // fault check, logged on failure
  void Link(DeviceChild* child);
  void Unlink(DeviceChild* child);

 private:
  template <class T>
  Result Finish(Call call, T* object, Result r, T** out, uint32_t a0 = 0, uint32_t a1 = 0);

  BackendKind kind_;
  Backend* backend_;
  FeatureLevel level_;
  Context context_;
  PipelineState* state_;
  Recorder* recorder_;
  FaultInjector* faults_;
  DeviceChild* children_ = nullptr;
};

}  // namespace host::gpu

#pragma once
// The work behind a Device: what differs between the OpenGL back end and the recording one.
// The Device validates every call first; a back end only sees well-formed requests.
#include <cstdint>

#include "host/gpu/Objects.h"
#include "host/gpu/Result.h"
#include "host/gpu/Types.h"

namespace host::gpu {

struct PipelineState;
struct RecordingConfig;
class SwapChain;

class Backend {
 public:
  virtual ~Backend() = default;

  // Highest feature level this back end offers.
  virtual FeatureLevel MaxLevel() const = 0;
  virtual uint32_t QualityLevels(Format format, uint32_t sampleCount) = 0;
  // True: every resource lives in CPU bytes (the Device then does maps, copies and clears).
  virtual bool CpuResources() const = 0;

  virtual Result CreateTexture(Texture2D& texture, const SubresourceData* initial) = 0;
  virtual Result CreateBuffer(Buffer& buffer, const SubresourceData* initial) = 0;
  virtual Result CreateShader(Shader& shader, const ShaderCode& code) = 0;
  virtual Result CreateSampler(SamplerState& sampler) = 0;
  // Whether a vertex and a pixel program of this back end can be used together.
  virtual Result LinkPair(const Shader& vertex, const Shader& pixel) {
    (void)vertex;
    (void)pixel;
    return kOk;
  }
  // Drops the back-end objects of a child (the child itself is deleted by the caller).
  virtual void Destroy(DeviceChild& child) = 0;

  // GPU-side work for resources that are not CPU bytes.
  virtual void ClearTarget(RenderTargetView& view, const float rgba[4]) = 0;
  virtual void ClearDepth(DepthStencilView& view, uint32_t flags, float depth, uint8_t stencil) = 0;
  virtual Result Map(Resource& resource, uint32_t subresource, MapType type, MappedSubresource* out) = 0;
  virtual void Unmap(Resource& resource, uint32_t subresource) = 0;
  virtual void Update(Resource& resource, uint32_t subresource, const Box& box, const void* data,
                      uint32_t rowPitch) = 0;
  // Either side may be CPU bytes (staging) but not both.
  virtual void Copy(Texture2D& dst, uint32_t dstLevel, uint32_t x, uint32_t y, Texture2D& src, uint32_t srcLevel,
                    const Box& box) = 0;
  // All of src onto dst of the same size, pixel for pixel: a multisample resolve, or a copy between
  // single-sampled textures that keeps each pixel's colour whatever the byte order.
  virtual void Resolve(Texture2D& dst, Texture2D& src) = 0;
  virtual void Draw(const PipelineState& state, uint32_t count, uint32_t start) = 0;
  // `count` indices of the bound index buffer from `start`, each added to `baseVertex`.
  virtual void DrawIndexed(const PipelineState& state, uint32_t count, uint32_t start, int32_t baseVertex) = 0;
  virtual void Flush() = 0;

  virtual void GetAdapterDesc(AdapterDesc* out) = 0;
  virtual uint32_t OutputCount() = 0;
  virtual void GetOutputDesc(uint32_t index, OutputDesc* out) = 0;
  virtual Result AttachWindow(void* window) = 0;
  virtual void DetachWindow(void* window) = 0;
  virtual void WindowClientSize(void* window, uint32_t* width, uint32_t* height) = 0;
  virtual Result SetFullscreen(void* window, bool fullscreen) = 0;
  virtual Result Present(SwapChain& chain, uint32_t syncInterval) = 0;

  virtual const char* ShaderLog() const { return ""; }
  // Vertex-array objects alive (GL: one per program and input layout).
  virtual uint32_t VertexArrayCount() const { return 0; }
};

// Creates the back end for a driver type; null with the failure in *result.
Backend* CreateRecordingBackend(const RecordingConfig& config, DriverType driver, Result* result);
Backend* CreateGlBackend(DriverType driver, Result* result);

}  // namespace host::gpu

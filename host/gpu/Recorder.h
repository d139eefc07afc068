#pragma once
// The call log of a device and its failure-injection hook. The recording device logs every
// call; tests read the log, the draws (with the bytes they drew) and inject failures.
#include <cstdint>
#include <vector>

#include "host/gpu/Result.h"
#include "host/gpu/Types.h"

namespace host::gpu {

enum class Call : uint8_t {
  kCreateDevice, kCreateBuffer, kCreateTexture2D, kCreateShaderResourceView, kCreateRenderTargetView,
  kCreateDepthStencilView, kCreateBlendState, kCreateDepthStencilState, kCreateRasterizerState,
  kCreateSamplerState, kCreateInputLayout, kCreateVertexShader, kCreatePixelShader,
  kCheckMultisampleQualityLevels, kGetAdapter, kGetFactory, kGetAdapterDesc, kEnumOutputs,
  kCreateSwapChain, kMakeWindowAssociation, kGetBuffer, kResizeBuffers, kSetFullscreenState, kPresent,
  kGetContainingOutput, kWaitForVBlank, kMap, kUnmap, kUpdateSubresource, kCopySubresourceRegion,
  kResolveSubresource, kClearRenderTargetView, kClearDepthStencilView, kOMSetRenderTargets,
  kOMSetBlendState, kOMSetDepthStencilState, kRSSetState, kRSSetViewports, kRSSetScissorRects,
  kIASetInputLayout, kIASetVertexBuffers, kIASetPrimitiveTopology, kVSSetShader, kPSSetShader,
  kVSSetConstantBuffers, kPSSetConstantBuffers, kPSSetShaderResources, kPSSetSamplers, kDraw, kFlush,
  kCopyPixels, kIASetIndexBuffer, kDrawIndexed, kCount
};

const char* CallName(Call call);

struct CallRecord {
  Call call;
  Result result;          // kOk for calls without a result
  const void* object;     // the object the call made, mapped or bound first (may be null)
  uint32_t args[4];       // call-specific: sizes, slots, counts, flags
};

// A draw as the device saw it: what was bound and the bytes it read.
struct DrawRecord {
  uint32_t vertexCount = 0;  // of an indexed draw: its index count
  bool indexed = false;
  int32_t baseVertex = 0;  // indexed draws
  uint32_t startVertex = 0;
  PrimitiveTopology topology = PrimitiveTopology::kUndefined;
  uint32_t stride = 0;
  uint32_t offset = 0;
  const void* vertexBuffer = nullptr;
  const void* inputLayout = nullptr;
  const void* vertexShader = nullptr;
  const void* pixelShader = nullptr;
  bool hasBlend = false;
  BlendDesc blend;
  float blendFactor[4] = {};
  uint32_t sampleMask = 0;
  bool hasDepthStencil = false;
  DepthStencilDesc depthStencil;
  uint32_t stencilRef = 0;
  bool hasRasterizer = false;
  RasterizerDesc rasterizer;
  Viewport viewport;
  Rect scissor;
  const void* renderTargets[4] = {};
  const void* depthTarget = nullptr;
  const void* textures[8] = {};  // texture of each pixel-stage view
  const void* samplers[8] = {};
  // vertexCount x stride bytes from the bound buffer; an indexed draw's vertices in index order
  std::vector<uint8_t> vertices;
  std::vector<uint8_t> vsConstants[4];  // bytes of vertex constant buffers 0..3 (empty when unbound)
  std::vector<uint8_t> psConstants[4];
};

// Failure injection, consulted by every call that returns a Result.
class FaultInjector {
 public:
  // The nth call of this kind from now (1 = the next one) fails with `result`.
  void FailNth(Call call, uint32_t n, Result result);
  // Every call of this kind from now fails with `result`.
  void FailAll(Call call, Result result);
  // The device is lost: creations, maps, presents and resizes report kErrorDeviceRemoved and the
  // device's removal reason becomes `reason`.
  void RemoveDevice(Result reason = kErrorDeviceRemoved);
  void Clear();

  bool Removed() const { return removed_; }
  Result RemovedReason() const { return removed_ ? reason_ : kOk; }
  // kOk, or the failure this call is to report.
  Result Check(Call call);

 private:
  struct Rule {
    Call call;
    uint32_t remaining;
    bool always;
    Result result;
  };
  std::vector<Rule> rules_;
  bool removed_ = false;
  Result reason_ = kOk;
};

struct Recorder {
  bool enabled = false;
  std::vector<CallRecord> calls;
  std::vector<DrawRecord> draws;
  uint32_t presents = 0;
  uint32_t lastSyncInterval = 0;

  void Add(Call call, Result result, const void* object, uint32_t a0 = 0, uint32_t a1 = 0, uint32_t a2 = 0,
           uint32_t a3 = 0);
  uint32_t Count(Call call) const;
  void Reset();
};

}  // namespace host::gpu

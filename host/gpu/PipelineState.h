#pragma once
// What the immediate context has bound; handed to the back end at each draw.
#include "host/gpu/Objects.h"

namespace host::gpu {

constexpr uint32_t kMaxRenderTargets = 4;

struct PipelineState {
  Ref<RenderTargetView> renderTargets[kMaxRenderTargets];
  Ref<DepthStencilView> depthStencil;
  Ref<BlendState> blend;  // null: blending off, all channels written
  float blendFactor[4] = {1, 1, 1, 1};
  uint32_t sampleMask = 0xFFFFFFFFu;
  Ref<DepthStencilState> depthStencilState;  // null: depth test less, write on
  uint32_t stencilRef = 0;
  Ref<RasterizerState> rasterizer;  // null: solid, cull back, clockwise front
  Viewport viewport;
  bool hasViewport = false;
  Rect scissor;
  Ref<InputLayout> inputLayout;
  Ref<Buffer> vertexBuffer;
  uint32_t vertexStride = 0;
  uint32_t vertexOffset = 0;
  Ref<Buffer> indexBuffer;
  uint32_t indexSize = 2;  // bytes per index: 2 or 4
  uint32_t indexOffset = 0;
  PrimitiveTopology topology = PrimitiveTopology::kUndefined;
  Ref<VertexShader> vertexShader;
  Ref<PixelShader> pixelShader;
  Ref<Buffer> vsConstants[kConstantBufferSlots];
  Ref<Buffer> psConstants[kConstantBufferSlots];
  Ref<ShaderResourceView> psResources[kTextureSlots];
  Ref<SamplerState> psSamplers[kTextureSlots];

  void Clear() { *this = PipelineState(); }
};

}  // namespace host::gpu

#pragma once
// The adapter, its outputs and swap chains: the window side of the device.
#include <cstdint>

#include "host/gpu/Objects.h"
#include "host/gpu/Result.h"
#include "host/gpu/Types.h"

namespace host::gpu {

class Factory;
class Output;
class SwapChain;

class Adapter : public Object {
 public:
  explicit Adapter(Device* device);
  ~Adapter() override;
  Result GetDesc(AdapterDesc* out);
  // kErrorNotFound past the last output.
  Result EnumOutputs(uint32_t index, Output** out);
  // The factory that makes swap chains for this adapter.
  Result GetFactory(Factory** out);

 private:
  Device* device_;
};

class Factory : public Object {
 public:
  explicit Factory(Device* device);
  ~Factory() override;
  Result CreateSwapChain(Device* device, const SwapChainDesc& desc, SwapChain** out);
  Result MakeWindowAssociation(void* window, uint32_t flags);

 private:
  Device* device_;
};

class Output : public Object {
 public:
  Output(Device* device, uint32_t index);
  ~Output() override;
  Result GetDesc(OutputDesc* out);
  // Blocks until the next vertical blank of this output (through the vblank source).
  Result WaitForVBlank();

 private:
  Device* device_;
  uint32_t index_;
};

class SwapChain : public Object {
 public:
  SwapChain(Device* device, const SwapChainDesc& desc);
  ~SwapChain() override;
  void GetDesc(SwapChainDesc* out) const { *out = desc_; }
  // Buffer 0 only; adds a reference.
  Result GetBuffer(uint32_t index, Texture2D** out);
  // Fails with kErrorInvalidCall while a reference to the back buffer is held elsewhere.
  // Width or height 0 take the window's client size; format kUnknown keeps the format.
  Result ResizeBuffers(uint32_t count, uint32_t width, uint32_t height, Format format, uint32_t flags);
  Result SetFullscreenState(bool fullscreen);
  bool GetFullscreenState() const { return fullscreen_; }
  // Shows the back buffer; sync interval 0 or 1.
  Result Present(uint32_t syncInterval, uint32_t flags);
  // The output holding the window; kErrorUnsupported when vertical blanks cannot be waited on.
  Result GetContainingOutput(Output** out);

  // Layer-internal.
  Texture2D* BackBuffer() const { return backBuffer_; }
  Result MakeBackBuffer();

 private:
  Device* device_;
  SwapChainDesc desc_;
  Texture2D* backBuffer_ = nullptr;
  bool fullscreen_ = false;
};

}  // namespace host::gpu

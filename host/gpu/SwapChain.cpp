/*
 * Implements the window side of the device: an adapter leads to outputs and to a factory, and the
 * factory makes swap chains that own one back buffer. Each object holds a reference on the device,
 * so the backend and recorder reached through it outlive the object. Most calls follow one path:
 * ask Device::Check for a result, validate the arguments, do the backend work, then record the
 * call with its final result. A null out pointer returns before any of this and leaves no record.
 */
#include "host/gpu/SwapChain.h"

#include <new>

#include "host/gpu/Backend.h"
#include "host/gpu/Device.h"
#include "host/gpu/Recorder.h"
#include "host/gpu/Vblank.h"

namespace host::gpu {

// ---- Adapter ------------------------------------------------------------------------------

Adapter::Adapter(Device* device) : device_(device) { device_->AddRef(); }
Adapter::~Adapter() { device_->Release(); }

Result Adapter::GetDesc(AdapterDesc* out) {
  if (out == nullptr) return kInvalidArg;
  // The result is recorded before the early return, so failed calls show up in the log too.
  const Result r = device_->Check(Call::kGetAdapterDesc);
  device_->GetRecorder().Add(Call::kGetAdapterDesc, r, this);
  if (Failed(r)) return r;
  *out = AdapterDesc{};
  device_->backend().GetAdapterDesc(out);
  return kOk;
}

Result Adapter::EnumOutputs(uint32_t index, Output** out) {
  if (out == nullptr) return kInvalidArg;
  *out = nullptr;
  Result r = device_->Check(Call::kEnumOutputs);
  // The index is compared only after Check succeeded, so a failure from Check is not replaced by
  // kErrorNotFound.
  if (Succeeded(r) && index >= device_->backend().OutputCount()) r = kErrorNotFound;
  device_->GetRecorder().Add(Call::kEnumOutputs, r, this, index);
  if (Failed(r)) return r;
  *out = new Output(device_, index);
  return kOk;
}

Result Adapter::GetFactory(Factory** out) {
  if (out == nullptr) return kInvalidArg;
  *out = nullptr;
  const Result r = device_->Check(Call::kGetFactory);
  device_->GetRecorder().Add(Call::kGetFactory, r, this);
  if (Failed(r)) return r;
  *out = new Factory(device_);
  return kOk;
}

// ---- Factory ------------------------------------------------------------------------------

Factory::Factory(Device* device) : device_(device) { device_->AddRef(); }
Factory::~Factory() { device_->Release(); }

// Validates, attaches the window, fills in missing sizes, then builds the chain and its buffer.
// *out stays null on failure.
Result Factory::CreateSwapChain(Device* device, const SwapChainDesc& descIn, SwapChain** out) {
  if (out == nullptr) return kInvalidArg;
  *out = nullptr;
  Result r = device_->Check(Call::kCreateSwapChain);
  // Works on a copy because zero sizes are replaced below; the caller's descriptor keeps its
  // zeros.
  SwapChainDesc desc = descIn;
  if (Succeeded(r) &&
      (device != device_ || desc.window == nullptr || desc.width > 16384 || desc.height > 16384 ||
       (desc.format != Format::kB8G8R8A8_UNorm && desc.format != Format::kR8G8B8A8_UNorm) || desc.sampleCount != 1 ||
       desc.bufferCount == 0 || desc.bufferCount > 16 || (desc.bufferUsage & kBindRenderTarget) == 0))
    r = kInvalidArg;
  // Attaching precedes construction because the chain's destructor detaches the window. If
  // attaching fails, no chain exists and nothing is detached.
  if (Succeeded(r)) r = device_->backend().AttachWindow(desc.window);
  SwapChain* chain = nullptr;
  if (Succeeded(r)) {
    if (desc.width == 0 || desc.height == 0) {
      uint32_t w = 0, h = 0;
      device_->backend().WindowClientSize(desc.window, &w, &h);
      // A zero side takes the client size, and at least 1 so the texture is never empty. For
      // example, 0 x 720 in a 1280 x 700 window gives 1280 x 720.
      if (desc.width == 0) desc.width = w == 0 ? 1 : w;
      if (desc.height == 0) desc.height = h == 0 ? 1 : h;
    }
    chain = new SwapChain(device_, desc);
    r = chain->MakeBackBuffer();
    // This nested call writes its own record, which lands before the one for kCreateSwapChain.
    if (Succeeded(r) && !desc.windowed) {
      // A refused switch leaves the chain windowed and says so.
      if (Failed(chain->SetFullscreenState(true))) r = kStatusOccluded;
    }
    // kStatusOccluded is positive, so a refused fullscreen switch does not count as a failure here
    // and the chain is kept. Releasing a failed chain also detaches the window.
    if (Failed(r)) {
      chain->Release();
      chain = nullptr;
    }
  }
  device_->GetRecorder().Add(Call::kCreateSwapChain, r, chain, desc.width, desc.height);
  *out = chain;
  return r;
}

// Checks and records the request but changes no window behaviour; the flags go only to the log.
Result Factory::MakeWindowAssociation(void* window, uint32_t flags) {
  Result r = device_->Check(Call::kMakeWindowAssociation);
  if (Succeeded(r) && window == nullptr) r = kInvalidArg;
  device_->GetRecorder().Add(Call::kMakeWindowAssociation, r, window, flags);
  return r;
}

// ---- Output -------------------------------------------------------------------------------

Output::Output(Device* device, uint32_t index) : device_(device), index_(index) {
  device_->AddRef();
}
Output::~Output() { device_->Release(); }

// Unlike the adapter's GetDesc, this neither asks Check nor adds a record.
Result Output::GetDesc(OutputDesc* out) {
  if (out == nullptr) return kInvalidArg;
  *out = OutputDesc{};
  device_->backend().GetOutputDesc(index_, out);
  return kOk;
}

Result Output::WaitForVBlank() {
  const Result r = device_->Check(Call::kWaitForVBlank);
  device_->GetRecorder().Add(Call::kWaitForVBlank, r, this);
  if (Failed(r)) return r;
  // The wait goes through the current vblank source, so a source set with SetVblankSource controls
  // it. The output's index plays no part.
  CurrentVblankSource().WaitForVBlank();
  return kOk;
}

// ---- SwapChain ----------------------------------------------------------------------------

SwapChain::SwapChain(Device* device, const SwapChainDesc& desc) : device_(device), desc_(desc) { device_->AddRef(); }

// Leaves fullscreen while the window is still attached. The device reference goes last because the
// steps before it use the backend through the device.
SwapChain::~SwapChain() {
  if (fullscreen_) device_->backend().SetFullscreen(desc_.window, false);
  if (backBuffer_ != nullptr) backBuffer_->Release();
  device_->backend().DetachWindow(desc_.window);
  device_->Release();
}

// Builds the new texture fully before dropping the old one, so a failure leaves the previous back
// buffer in place.
Result SwapChain::MakeBackBuffer() {
  TextureDesc t;
  t.width = desc_.width;
  t.height = desc_.height;
  t.format = desc_.format;
  t.bindFlags = kBindRenderTarget;
  Texture2D* tex = new Texture2D(device_, t);
  Result r = kOk;
  if (device_->backend().CpuResources()) {
    // Widened to size_t before multiplying, so the product is not cut to 32 bits. The trailing ()
    // in the allocation zeroes the bytes.
    const size_t size = static_cast<size_t>(tex->SubresourceRowPitch(0)) * tex->SubresourceRows(0);
    tex->bytes_ = new (std::nothrow) uint8_t[size]();
    tex->byteSize_ = size;
    if (tex->bytes_ == nullptr) r = kOutOfMemory;
  } else {
    r = device_->backend().CreateTexture(*tex, nullptr);
  }
  if (Failed(r)) {
    tex->Release();
    return r;
  }
  if (backBuffer_ != nullptr) backBuffer_->Release();
  backBuffer_ = tex;
  return kOk;
}

Result SwapChain::GetBuffer(uint32_t index, Texture2D** out) {
  if (out == nullptr) return kInvalidArg;
  *out = nullptr;
  Result r = device_->Check(Call::kGetBuffer);
  if (Succeeded(r) && (index != 0 || backBuffer_ == nullptr)) r = kInvalidArg;
  device_->GetRecorder().Add(Call::kGetBuffer, r, backBuffer_, index);
  if (Failed(r)) return r;
  // The caller gets its own reference and must release it, or ResizeBuffers will keep refusing.
  backBuffer_->AddRef();
  *out = backBuffer_;
  return kOk;
}

Result SwapChain::ResizeBuffers(uint32_t count, uint32_t width, uint32_t height, Format format, uint32_t flags) {
  Result r = device_->Check(Call::kResizeBuffers);
  // A count of 1 is the chain's own reference; more means someone still uses the buffer that is
  // about to be replaced.
  if (Succeeded(r) && backBuffer_ != nullptr && backBuffer_->RefCount() > 1) r = kErrorInvalidCall;
  if (Succeeded(r) && (width > 16384 || height > 16384 || count > 16 ||
                       (format != Format::kUnknown && format != Format::kB8G8R8A8_UNorm &&
                        format != Format::kR8G8B8A8_UNorm)))
    r = kInvalidArg;
  if (Succeeded(r)) {
    if (width == 0 || height == 0) {
      uint32_t w = 0, h = 0;
      device_->backend().WindowClientSize(desc_.window, &w, &h);
      if (width == 0) width = w == 0 ? 1 : w;
      if (height == 0) height = h == 0 ? 1 : h;
    }
    // MakeBackBuffer reads desc_, so the new values must be stored first; the saved copy puts them
    // back if allocation fails.
    const SwapChainDesc old = desc_;
    // Count 0 keeps the current buffer count, whereas flags are overwritten each time.
    if (count != 0) desc_.bufferCount = count;
    if (format != Format::kUnknown) desc_.format = format;
    desc_.width = width;
    desc_.height = height;
    desc_.flags = flags;
    r = MakeBackBuffer();
    if (Failed(r)) desc_ = old;
  }
  // On success these are the sizes after zeros were replaced; a rejected call logs the sizes as
  // passed.
  device_->GetRecorder().Add(Call::kResizeBuffers, r, this, width, height);
  return r;
}

Result SwapChain::SetFullscreenState(bool fullscreen) {
  Result r = device_->Check(Call::kSetFullscreenState);
  if (Succeeded(r)) r = device_->backend().SetFullscreen(desc_.window, fullscreen);
  // Updated only on success, because the destructor relies on this flag to decide whether to leave
  // fullscreen.
  if (Succeeded(r)) fullscreen_ = fullscreen;
  device_->GetRecorder().Add(Call::kSetFullscreenState, r, this, fullscreen ? 1u : 0u);
  return r;
}

// Accepts sync intervals 0 to 4 and hands the interval to the backend; the flags are only
// recorded.
Result SwapChain::Present(uint32_t syncInterval, uint32_t flags) {
  Result r = device_->Check(Call::kPresent);
  if (Succeeded(r) && (syncInterval > 4 || backBuffer_ == nullptr)) r = kErrorInvalidCall;
  if (Succeeded(r)) r = device_->backend().Present(*this, syncInterval);
  Recorder& rec = device_->GetRecorder();
  rec.Add(Call::kPresent, r, this, syncInterval, flags);
  // Counts presents that succeeded, including positive status codes; a failed one leaves both
  // fields as they were.
  if (Succeeded(r)) {
    ++rec.presents;
    rec.lastSyncInterval = syncInterval;
  }
  return r;
}

Result SwapChain::GetContainingOutput(Output** out) {
  if (out == nullptr) return kInvalidArg;
  *out = nullptr;
  Result r = device_->Check(Call::kGetContainingOutput);
  // The vblank source decides, not the backend, since the returned output is meant for waiting on.
  if (Succeeded(r) && !CurrentVblankSource().HasOutput(desc_.window)) r = kErrorUnsupported;
  device_->GetRecorder().Add(Call::kGetContainingOutput, r, this);
  if (Failed(r)) return r;
  *out = new Output(device_, 0);
  return kOk;
}

}  // namespace host::gpu

/*
 * Names calls, logs them and decides which ones are to fail. Check looks at the injected rules
 * first and the removed state second, and it uses up countdowns as it goes, so an extra Check for
 * the same call shifts later failures. Logging is separate: Add stores the result it is handed
 * without consulting the injector.
 */
#include "host/gpu/Recorder.h"

namespace host::gpu {

const char* CallName(Call call) {
  static const char* const kNames[] = {
      "CreateDevice", "CreateBuffer", "CreateTexture2D", "CreateShaderResourceView", "CreateRenderTargetView",
      "CreateDepthStencilView", "CreateBlendState", "CreateDepthStencilState", "CreateRasterizerState",
      "CreateSamplerState", "CreateInputLayout", "CreateVertexShader", "CreatePixelShader",
      "CheckMultisampleQualityLevels", "GetAdapter", "GetFactory", "GetAdapterDesc", "EnumOutputs",
      "CreateSwapChain", "MakeWindowAssociation", "GetBuffer", "ResizeBuffers", "SetFullscreenState", "Present",
      "GetContainingOutput", "WaitForVBlank", "Map", "Unmap", "UpdateSubresource", "CopySubresourceRegion",
      "ResolveSubresource", "ClearRenderTargetView", "ClearDepthStencilView", "OMSetRenderTargets",
      "OMSetBlendState", "OMSetDepthStencilState", "RSSetState", "RSSetViewports", "RSSetScissorRects",
      "IASetInputLayout", "IASetVertexBuffers", "IASetPrimitiveTopology", "VSSetShader", "PSSetShader",
      "VSSetConstantBuffers", "PSSetConstantBuffers", "PSSetShaderResources", "PSSetSamplers", "Draw", "Flush",
      "CopyPixels", "IASetIndexBuffer", "DrawIndexed",
  };
  // Catches a missing or extra name but not a swapped pair; the names must follow the order of the
  // enum.
  static_assert(sizeof(kNames) / sizeof(kNames[0]) == static_cast<size_t>(Call::kCount));
  const size_t i = static_cast<size_t>(call);
  return i < static_cast<size_t>(Call::kCount) ? kNames[i] : "?";
}

void FaultInjector::FailNth(Call call, uint32_t n, Result result) {
  // An n of 0 becomes 1, because decrementing 0 in Check would wrap around and put the failure
  // billions of calls away.
  rules_.push_back(Rule{call, n == 0 ? 1 : n, false, result});
}

void FaultInjector::FailAll(Call call, Result result) { rules_.push_back(Rule{call, 0, true, result}); }

void FaultInjector::RemoveDevice(Result reason) {
  removed_ = true;
  reason_ = reason;
}

void FaultInjector::Clear() {
  rules_.clear();
  removed_ = false;
  reason_ = kOk;
}

// The scan goes on after a failure is found, so overlapping countdowns all advance, and the
// earliest added rule that fires sets the result. With n = 1 and n = 2 queued for one call, the
// first Check spends the first rule and the second Check the other.
Result FaultInjector::Check(Call call) {
  Result out = kOk;
  for (size_t i = 0; i < rules_.size();) {
    Rule& r = rules_[i];
    if (r.call != call) {
      ++i;
      continue;
    }
    if (r.always) {
      if (out == kOk) out = r.result;
      ++i;
      continue;
    }
    if (--r.remaining == 0) {
      if (out == kOk) out = r.result;
      // Erasing moves the next rule into slot i, so i must stay put or that rule would be skipped.
      rules_.erase(rules_.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    ++i;
  }
  if (out != kOk) return out;
  // Calls outside this list still return kOk after removal; reason_ is reported only through
  // RemovedReason.
  if (removed_) {
    switch (call) {
      case Call::kCreateBuffer:
      case Call::kCreateTexture2D:
      case Call::kCreateShaderResourceView:
      case Call::kCreateRenderTargetView:
      case Call::kCreateDepthStencilView:
      case Call::kCreateBlendState:
      case Call::kCreateDepthStencilState:
      case Call::kCreateRasterizerState:
      case Call::kCreateSamplerState:
      case Call::kCreateInputLayout:
      case Call::kCreateVertexShader:
      case Call::kCreatePixelShader:
      case Call::kCreateSwapChain:
      case Call::kMap:
      case Call::kPresent:
      case Call::kResizeBuffers:
        return kErrorDeviceRemoved;
      default:
        break;
    }
  }
  return kOk;
}

void Recorder::Add(Call call, Result result, const void* object, uint32_t a0, uint32_t a1, uint32_t a2,
                   uint32_t a3) {
  if (!enabled) return;
  calls.push_back(CallRecord{call, result, object, {a0, a1, a2, a3}});
}

uint32_t Recorder::Count(Call call) const {
  uint32_t n = 0;
  for (const CallRecord& c : calls) n += c.call == call ? 1u : 0u;
  return n;
}

void Recorder::Reset() {
  // The enabled flag is left alone, so a recorder that was logging keeps logging.
  calls.clear();
  draws.clear();
  presents = 0;
  lastSyncInterval = 0;
}

}  // namespace host::gpu

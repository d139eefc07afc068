// The recording device: every resource is CPU bytes (kept by the Device), draws are only
// logged, and the adapter, outputs and window are what RecordingConfig says.
#include <cstdio>

#include "host/gpu/Backend.h"
#include "host/gpu/Device.h"

namespace host::gpu {

namespace {

// Most overrides here succeed without doing work, because the texels and logs live in the device
// layer; the few that compute something answer from config_.
class RecordingBackend final : public Backend {
 public:
  // The config is copied, so the caller's object need not outlive the backend.
  explicit RecordingBackend(const RecordingConfig& config, DriverType driver) : config_(config), driver_(driver) {}

  FeatureLevel MaxLevel() const override { return config_.maxLevel; }
  uint32_t QualityLevels(Format, uint32_t sampleCount) override {
    // Bit n of the mask stands for n samples, whatever the format. With mask 0x16, 4 samples test
    // 0x10 and give 1, while 8 test 0x100 and give 0. The bound comes first because shifting a
    // 32-bit value by 32 or more is undefined.
    return sampleCount < 32 && (config_.sampleCountMask & (1u << sampleCount)) != 0 ? 1u : 0u;
  }
  // True makes SwapChain::MakeBackBuffer allocate the bytes itself instead of calling
  // CreateTexture.
  bool CpuResources() const override { return true; }
  Result CreateTexture(Texture2D&, const SubresourceData*) override { return kOk; }
  Result CreateBuffer(Buffer&, const SubresourceData*) override { return kOk; }
  Result CreateShader(Shader&, const ShaderCode&) override { return kOk; }
  Result CreateSampler(SamplerState&) override { return kOk; }
  void Destroy(DeviceChild&) override {}
  void ClearTarget(RenderTargetView&, const float*) override {}
  void ClearDepth(DepthStencilView&, uint32_t, float, uint8_t) override {}
  // There is no storage here to map, so the call fails and leaves the mapped subresource
  // unwritten.
  Result Map(Resource&, uint32_t, MapType, MappedSubresource*) override { return kInvalidArg; }
  void Unmap(Resource&, uint32_t) override {}
  void Update(Resource&, uint32_t, const Box&, const void*, uint32_t) override {}
  void Copy(Texture2D&, uint32_t, uint32_t, uint32_t, Texture2D&, uint32_t, const Box&) override {}
  void Resolve(Texture2D&, Texture2D&) override {}
  void Draw(const PipelineState&, uint32_t, uint32_t) override {}
  void DrawIndexed(const PipelineState&, uint32_t, uint32_t, int32_t) override {}
  void Flush() override {}

  void GetAdapterDesc(AdapterDesc* out) override {
    std::snprintf(out->description, sizeof(out->description), "%s",
                  driver_ == DriverType::kWarp ? "Recording device (software)" : "Recording device");
  }
  uint32_t OutputCount() override { return config_.outputCount; }
  void GetOutputDesc(uint32_t index, OutputDesc* out) override {
    // Names count from 1, so index 0 is OUTPUT1. Each output reports the same rectangle at the
    // origin.
    std::snprintf(out->deviceName, sizeof(out->deviceName), "OUTPUT%u", index + 1);
    out->desktopCoordinates = Rect{0, 0, config_.outputWidth, config_.outputHeight};
    out->attachedToDesktop = true;
  }
  Result AttachWindow(void*) override { return kOk; }
  void DetachWindow(void*) override {}
  // Sizes in the config are signed; without the test, -1 would turn into 4294967295. A 0 from here
  // becomes 1 in the swap chain code.
  void WindowClientSize(void*, uint32_t* width, uint32_t* height) override {
    *width = config_.windowWidth > 0 ? static_cast<uint32_t>(config_.windowWidth) : 0;
    *height = config_.windowHeight > 0 ? static_cast<uint32_t>(config_.windowHeight) : 0;
  }
  Result SetFullscreen(void*, bool) override { return kOk; }
  Result Present(SwapChain&, uint32_t) override { return kOk; }

 private:
  RecordingConfig config_;
  DriverType driver_;
};

}  // namespace

// Only the hardware driver type can be refused. The caller owns the returned object, and *result
// is set on both paths.
Backend* CreateRecordingBackend(const RecordingConfig& config, DriverType driver, Result* result) {
  if (driver == DriverType::kHardware && !config.hardwareAvailable) {
    *result = kErrorUnsupported;
    return nullptr;
  }
  *result = kOk;
  return new RecordingBackend(config, driver);
}

}  // namespace host::gpu

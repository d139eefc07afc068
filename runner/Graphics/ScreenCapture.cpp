// Reading the frame back: the screen target every frame is drawn into, copied through a staging
// texture; and PNG files of 32-bit pixels.
#include "runner/Graphics/ScreenCapture.h"

#include <cstring>

#include "host/gpu/Device.h"
#include "host/gpu/Objects.h"
#include "host/gpu/Types.h"
#include "runner/Graphics_API/Display.h"
#include "runner/Graphics_API/GR_CheckHResult.h"
#include "runner/Graphics_API/PngCache.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Platform/MemoryManager.h"

using namespace host::gpu;

#define CHECK_HR(hr, text) GR_CheckHResult((hr), (text), kGraphicsDisplaySource, __LINE__)

uint32_t* GR_ReadScreenPixels(int32_t x, int32_t y, int32_t* width, int32_t* height) {
  DisplayDevice& g = g_Display;
  if (g.device == nullptr || g.context == nullptr || g.screenTarget.texture == nullptr) return nullptr;
  const int32_t tw = g.screenTarget.width, th = g.screenTarget.height;
  if (x < 0 || y < 0 || x >= tw || y >= th) return nullptr;
  const int32_t w = tw - x, h = th - y;
  FlushVertexBatch();
  TextureDesc desc;
  desc.width = static_cast<uint32_t>(w);
  desc.height = static_cast<uint32_t>(h);
  desc.format = Format::kR8G8B8A8_UNorm;
  desc.usage = Usage::kStaging;
  desc.cpuAccessFlags = kCpuAccessRead;
  Texture2D* staging = nullptr;
  Result r = g.device->CreateTexture2D(desc, nullptr, &staging);
  CHECK_HR(r, "GR_D3D_Device->CreateTexture2D");
  if (Failed(r) || staging == nullptr) return nullptr;
  const Box box{static_cast<uint32_t>(x), static_cast<uint32_t>(y), 0, static_cast<uint32_t>(tw),
                static_cast<uint32_t>(th), 1};
  g.context->CopySubresourceRegion(staging, 0, 0, 0, 0, g.screenTarget.texture, 0, &box);
  MappedSubresource m;
  r = g.context->Map(staging, 0, MapType::kRead, 0, &m);
  CHECK_HR(r, "GR_D3D_Context->Map");
  if (Failed(r) || m.data == nullptr) {
    staging->Release();
    return nullptr;
  }
  const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
  auto* out = static_cast<uint32_t*>(MemoryManager_Alloc(count * 4u, __FILE__, __LINE__, true));
  for (int32_t row = 0; row < h; ++row) {
    const auto* src = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(m.data) + static_cast<size_t>(row) * m.rowPitch);
    uint32_t* dst = out + static_cast<size_t>(row) * static_cast<size_t>(w);
    // The target holds RGBA; callers take the back buffer's BGRA.
    for (int32_t k = 0; k < w; ++k) {
      const uint32_t p = src[k];
      dst[k] = (p & 0xFF00FF00u) | ((p & 0xFFu) << 16) | ((p >> 16) & 0xFFu);
    }
  }
  g.context->Unmap(staging, 0);
  staging->Release();
  *width = w;
  *height = h;
  return out;
}

bool write_png_file(const char* name, const uint32_t* pixels, int32_t width, int32_t height) {
  return write_png_file(name, reinterpret_cast<const uint8_t*>(pixels), width, height);
}

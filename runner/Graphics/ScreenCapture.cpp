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

#define CHECK_HR(hr, text) GR_CheckHResult((hr), (text), kGraphicsFunctionsSource, __LINE__)

namespace {

// A new tracked block of the w x h pixels of the screen target at (x, y), as the target holds them
// (bytes R, G, B, A); the rectangle lies on the target. Null when nothing could be read.
uint32_t* ReadTargetRect(int32_t x, int32_t y, int32_t w, int32_t h) {
  DisplayDevice& g = g_Display;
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
  const Box box{static_cast<uint32_t>(x), static_cast<uint32_t>(y), 0, static_cast<uint32_t>(x + w),
                static_cast<uint32_t>(y + h), 1};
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
    std::memcpy(out + static_cast<size_t>(row) * static_cast<size_t>(w),
                static_cast<const uint8_t*>(m.data) + static_cast<size_t>(row) * m.rowPitch,
                static_cast<size_t>(w) * 4u);
  }
  g.context->Unmap(staging, 0);
  staging->Release();
  return out;
}

bool OnTarget(int32_t x, int32_t y) {
  const DisplayDevice& g = g_Display;
  if (g.device == nullptr || g.context == nullptr || g.screenTarget.texture == nullptr) return false;
  return x >= 0 && y >= 0 && x < g.screenTarget.width && y < g.screenTarget.height;
}

}  // namespace

uint32_t* GR_ReadScreenPixels(int32_t x, int32_t y, int32_t* width, int32_t* height) {
  if (!OnTarget(x, y)) return nullptr;
  const int32_t w = g_Display.screenTarget.width - x, h = g_Display.screenTarget.height - y;
  uint32_t* out = ReadTargetRect(x, y, w, h);
  if (out == nullptr) return nullptr;
  // The target holds RGBA; callers take the back buffer's BGRA.
  const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
  for (size_t k = 0; k < count; ++k) out[k] = GR_SwapRedBlue(out[k]);
  *width = w;
  *height = h;
  return out;
}

uint32_t GR_GetPixel(int32_t x, int32_t y) {
  if (!OnTarget(x, y)) return 0;
  uint32_t* one = ReadTargetRect(x, y, 1, 1);
  if (one == nullptr) return 0;
  const uint32_t value = one[0];
  MemoryManager_Free(one);
  return value;
}

bool write_png_file(const char* name, const uint32_t* pixels, int32_t width, int32_t height) {
  return write_png_file(name, reinterpret_cast<const uint8_t*>(pixels), width, height);
}

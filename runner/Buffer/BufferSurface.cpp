// Copies between a buffer and a surface: the surface's pixels as rows of 4-byte RGBA values (red
// first, as surface_getpixel_ext packs them). Reading a surface leaves `modulo` bytes after each
// row; writing one takes the pixels as one packed block.
#include <cstring>
#include <vector>

#include "runner/Buffer/IBuffer.h"
#include "runner/Graphics/Surface.h"
#include "runner/Platform/MemoryManager.h"

namespace {

// Where the rows go: the bytes from `offset` to `end` (exclusive), row `i` at offset + i * stride.
struct RowPlan {
  int64_t rowBytes = 0, stride = 0, end = 0;
};

// The rows must lie inside the buffer as it is: no kind of buffer grows to hold them.
int32_t Plan(const SurfaceRecord* r, int32_t offset, int32_t modulo, int32_t bufferSize, RowPlan* plan) {
  if (r == nullptr || r->texture < 0 || r->width <= 0 || r->height <= 0) return eBufferSurface_NoSurface;
  if (offset < 0 || modulo < 0 || offset > bufferSize) return eBufferSurface_BadPlace;
  plan->rowBytes = static_cast<int64_t>(r->width) * 4;
  plan->stride = plan->rowBytes + modulo;
  plan->end = offset + plan->stride * (r->height - 1) + plan->rowBytes;
  return 0;
}

}  // namespace

int32_t IBuffer::GetSurface(int32_t surface, int32_t mode, int32_t offset, int32_t modulo) {
  (void)mode;  // buffer_surface_copy is the only mode
  const SurfaceRecord* r = Surface_Get(surface);
  RowPlan plan;
  if (const int32_t failed = Plan(r, offset, modulo, m_Size, &plan); failed != 0) return failed;
  if (plan.end > m_Size) return eBufferSurface_TooSmall;
  uint32_t* pixels = Surface_ReadPixels(surface, 0, 0, r->width, r->height);
  if (pixels == nullptr) return eBufferSurface_NoPixels;
  for (int32_t row = 0; row < r->height; ++row)
    std::memcpy(m_pData + offset + plan.stride * row, pixels + static_cast<size_t>(row) * r->width,
                static_cast<size_t>(plan.rowBytes));
  MemoryManager_Free(pixels);
  RaiseUsed(plan.end);
  return 0;
}

int32_t IBuffer::SetSurface(int32_t surface, int32_t offset, int32_t modulo) {
  (void)modulo;  // the pixels are read as one packed block of w * h * 4 bytes
  const SurfaceRecord* r = Surface_Get(surface);
  RowPlan plan;
  if (const int32_t failed = Plan(r, offset, 0, m_Size, &plan); failed != 0) return failed;
  if (plan.end > m_Size) return eBufferSurface_TooSmall;
  // Copied into an aligned block: the pixels in the buffer may start anywhere.
  std::vector<uint32_t> pixels(static_cast<size_t>(r->width) * static_cast<size_t>(r->height));
  std::memcpy(pixels.data(), m_pData + offset, static_cast<size_t>(plan.end - offset));
  return Surface_WritePixels(surface, pixels.data(), 0, 0, r->width, r->height) ? 0 : eBufferSurface_NoPixels;
}

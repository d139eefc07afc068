#include "runner/Graphics/EmbeddedImages.h"

#include <cstring>

#include "runner/Graphics_API/ImageDecode.h"

namespace {

struct Registered {
  const uint8_t* table = nullptr;
  size_t blockSize = 0;
  int32_t count = 0;
  int64_t totalSize = 0;
  size_t extent = 0;  // end of the furthest image inside the block
};
Registered g_Images;
EmbeddedImageTextureFn g_CreateTexture = nullptr;

int32_t ReadI32(const uint8_t* p) {
  uint32_t v = 0;
  std::memcpy(&v, p, 4);  // the block is little-endian, as is every target we build for
  return static_cast<int32_t>(v);
}

// Entry i if its bytes lie in the block after the table.
bool Entry(const Registered& r, int32_t i, size_t* offset, size_t* size) {
  if (r.table == nullptr || i < 0 || i >= r.count) return false;
  const int32_t s = ReadI32(r.table + 4 + 8 * static_cast<size_t>(i));
  const int32_t o = ReadI32(r.table + 8 + 8 * static_cast<size_t>(i));
  const size_t tableEnd = 4 + 8 * static_cast<size_t>(r.count);
  if (s <= 0 || o < 0 || static_cast<size_t>(o) < tableEnd) return false;
  if (static_cast<size_t>(o) > r.blockSize || static_cast<size_t>(s) > r.blockSize - static_cast<size_t>(o))
    return false;
  *offset = static_cast<size_t>(o);
  *size = static_cast<size_t>(s);
  return true;
}

}  // namespace

void GR_EmbeddedImages_Init(const uint8_t* table, size_t blockSize) {
  Registered r;
  if (table != nullptr && blockSize >= 4) {
    r.table = table;
    r.blockSize = blockSize;
    const int32_t n = ReadI32(table);
    if (n > 0 && static_cast<uint64_t>(n) * 8 + 4 <= blockSize) r.count = n;
    for (int32_t i = 0; i < r.count; ++i) {
      size_t offset = 0, size = 0;
      if (!Entry(r, i, &offset, &size)) continue;
      r.totalSize += static_cast<int64_t>(size);
      if (offset + size > r.extent) r.extent = offset + size;
    }
  }
  g_Images = r;
}

int32_t GR_EmbeddedImages_Count() { return g_Images.count; }

int64_t GR_EmbeddedImages_TotalSize() { return g_Images.totalSize; }

bool GR_EmbeddedImage_Get(int32_t index, const uint8_t** data, int32_t* size) {
  size_t offset = 0, bytes = 0;
  if (!Entry(g_Images, index, &offset, &bytes)) return false;
  if (data != nullptr) *data = g_Images.table + offset;
  if (size != nullptr) *size = static_cast<int32_t>(bytes);
  return true;
}

GPUTexture* GR_EmbeddedImage_CreateTexture(int32_t index) {
  const uint8_t* data = nullptr;
  int32_t size = 0;
  if (g_CreateTexture == nullptr || !GR_EmbeddedImage_Get(index, &data, &size)) return nullptr;
  if (!ImageDecode_IsRAW(data, static_cast<size_t>(size)) && !ImageDecode_IsPNG(data, static_cast<size_t>(size)))
    return nullptr;
  return g_CreateTexture(data, size, 1);
}

// The whole extent of the images, not only table start + the sum of their sizes: the table and
// the alignment gaps come first, so that sum stops short of the last image's end, and a pointer
// into that tail would be taken for memory the texture layer may free.
bool GR_EmbeddedImages_Contains(const void* pointer) {
  if (g_Images.table == nullptr || pointer == nullptr || g_Images.totalSize <= 0) return false;
  const auto p = reinterpret_cast<uintptr_t>(pointer);
  const auto start = reinterpret_cast<uintptr_t>(g_Images.table);
  return p >= start && p - start < g_Images.extent;
}

void GR_EmbeddedImages_SetTextureFactory(EmbeddedImageTextureFn create) { g_CreateTexture = create; }

extern "C" const uint8_t kw_embedded_images_block[];
extern "C" const uint8_t kw_embedded_images_block_end[];

const uint8_t* EmbeddedImages_BuiltinBlock(size_t* blockSize) {
  if (blockSize != nullptr) {
    *blockSize = static_cast<size_t>(kw_embedded_images_block_end - kw_embedded_images_block);
  }
  return kw_embedded_images_block;
}

void EmbeddedImages_InitBuiltin() {
  size_t size = 0;
  const uint8_t* block = EmbeddedImages_BuiltinBlock(&size);
  GR_EmbeddedImages_Init(block, size);
}

/*
 * Keeps the table that maps a texture index to a device texture and the size of the image in it.
 * The creation functions get a GPUTexture from file data, pixels or a blank target and pass it to
 * Enter, which takes a slot, fills it and writes the index back into the texture. Lookups go
 * through Texture_Exists, so an unknown or freed index gives null or a default. Freeing one
 * texture empties its slot for reuse, while the functions that clear the table end every index and
 * entry pointer at once.
 */
#include "runner/Graphics/Texture.h"

#include <memory>
#include <vector>

#include "runner/Graphics/Surface.h"
#include "runner/Graphics/TexturePage.h"
#include "runner/Graphics_API/Bitmap.h"
#include "runner/Graphics_API/GPUTexture.h"

bool g_SurfaceDepthBuffers = true;

namespace {

// Entries keep their addresses while the table grows: pages hand them out.
std::vector<std::unique_ptr<TexturePageEntry>> g_Table;
// Equals the table's size after each growth and doesn't drop when a slot is freed, so it is a
// bound for indices and not a count of live textures.
int32_t g_Used = 0;

void Fill(TexturePageEntry* e, GPUTexture* t, int32_t width, int32_t height) {
  e->texture = t;
  e->width = width;
  e->height = height;
  // Based on the device texture's size, which can exceed the image's. A 100-wide image in a
  // 128-wide texture gets 1/128, and Texture_GetUsedWidth then gives 0.78125.
  e->texelWidth = t != nullptr && t->width > 0 ? 1.0f / static_cast<float>(t->width) : 0.0f;
  e->texelHeight = t != nullptr && t->height > 0 ? 1.0f / static_cast<float>(t->height) : 0.0f;
  e->valid = 1;
}

// Takes a null texture and answers -1, so creation functions can pass on a failed result
// unchecked.
int32_t Enter(GPUTexture* t, int32_t width, int32_t height) {
  if (t == nullptr) return -1;
  const int32_t index = Texture_AllocSlot();
  Fill(g_Table[static_cast<size_t>(index)].get(), t, width, height);
  t->tableIndex = index;
  return index;
}

}  // namespace

// Returns the lowest free slot or appends one. The slot isn't marked as taken until Fill sets
// valid, so it must be filled before the next call, which would otherwise return the same index.
int32_t Texture_AllocSlot() {
  for (size_t i = 0; i < g_Table.size(); ++i)
    if (g_Table[i]->valid == 0) return static_cast<int32_t>(i);
  g_Table.push_back(std::make_unique<TexturePageEntry>());
  g_Used = static_cast<int32_t>(g_Table.size());
  return g_Used - 1;
}

int32_t Texture_UsedCount() { return g_Used; }
int32_t Texture_AllocatedCount() { return static_cast<int32_t>(g_Table.size()); }

int32_t Texture_CreateFromFileData(const uint8_t* data, int32_t size, int32_t flags) {
  GPUTextureInfo info;
  GPUTexture* t = GR_Texture_CreateFromData(data, size, &info, flags & 1);
  return t != nullptr ? Enter(t, t->width, t->height) : -1;
}

int32_t Texture_CreateFromFileDataFullSize(const uint8_t* data, int32_t size) {
  return Texture_CreateFromFileData(data, size, 0);
}

int32_t Texture_CreateFromPixels(int32_t width, int32_t height, const uint8_t* data, int32_t length) {
  if (data == nullptr || width <= 0 || height <= 0 || length <= 0) return -1;
  // The length decides how the bytes are read: exactly width * height * 4 means raw RGBA, anything
  // else an image file. For 16 x 16 that is 1024 bytes. The product is taken in 64 bits so that
  // large sizes can't overflow.
  if (int64_t{width} * height * 4 == length) {
    // Copy into aligned words: the caller's bytes need not be.
    std::vector<uint32_t> px(static_cast<size_t>(width) * static_cast<size_t>(height));
    // Red ends up in the lowest byte: the bytes 11 22 33 44 (hex) become 0x44332211.
    for (size_t i = 0; i < px.size(); ++i)
      px[i] = uint32_t{data[4 * i]} | (uint32_t{data[4 * i + 1]} << 8) | (uint32_t{data[4 * i + 2]} << 16) |
              (uint32_t{data[4 * i + 3]} << 24);
    GPUTexture* t = GR_Texture_CreateFromRGBA(px.data(), width, height, nullptr);
    return Enter(t, width, height);
  }
  GPUTextureInfo info;
  GPUTexture* t = GR_Texture_CreateFromData(data, length, &info, 0);
  return t != nullptr ? Enter(t, width, height) : -1;
}

int32_t Texture_CreateFromAlphaMap(int32_t width, int32_t height, const uint8_t* coverage) {
  if (coverage == nullptr || width <= 0 || height <= 0) return -1;
  std::vector<uint32_t> px(static_cast<size_t>(width) * static_cast<size_t>(height));
  // White with the coverage as alpha, so drawing can tint it: coverage 0x80 gives 0x80FFFFFF.
  for (size_t i = 0; i < px.size(); ++i) px[i] = 0x00FFFFFFu + (uint32_t{coverage[i]} << 24);
  GPUTexture* t = GR_Texture_Create(width, height, 0, 0, 6);
  GR_Texture_Upload(t, width, height, px.data());
  return Enter(t, width, height);
}

int32_t Texture_CreateFromBitmap(const CBitmap32* bitmap) {
  if (bitmap == nullptr || !bitmap->valid) return -1;
  return Texture_CreateFromPixels(bitmap->GetWidth(), bitmap->GetHeight(),
                                  reinterpret_cast<const uint8_t*>(bitmap->GetData()), bitmap->byteSize);
}

// The depth setting is read at creation, so changing it doesn't affect existing targets. Without
// renderTarget the flags stay 0 and extraFlag is ignored.
int32_t Texture_CreateRenderTarget(int32_t width, int32_t height, bool renderTarget, bool extraFlag, int32_t kind) {
  int32_t flags = 0;
  if (renderTarget) {
    flags = kTexCreateRenderTarget;
    if (g_SurfaceDepthBuffers) flags |= kTexCreateDepth;
    if (extraFlag) flags |= 8;
  }
  const int32_t format = kind == 1 ? 12 : kind == 2 ? 13 : 6;
  GPUTexture* t = GR_Texture_Create(width, height, 0, flags, format);
  // A render target is never padded but its size may be capped: the image held is the whole texture.
  if (renderTarget && t != nullptr) return Enter(t, t->width, t->height);
  return Enter(t, width, height);
}

int32_t Texture_AddDeviceTexture(GPUTexture* texture, int32_t width, int32_t height) {
  return Enter(texture, width, height);
}

bool Texture_Exists(int32_t index) {
  return index >= 0 && index < g_Used && g_Table[static_cast<size_t>(index)]->valid != 0;
}

// An index that is negative, out of range or already freed is ignored, so callers needn't check.
// The entry itself stays at its address for reuse.
void Texture_Free(int32_t index) {
  if (!Texture_Exists(index)) return;
  TexturePageEntry* e = g_Table[static_cast<size_t>(index)].get();
  GR_Texture_Free(e->texture);
  e->texture = nullptr;
  e->valid = 0;
}

TexturePageEntry* Texture_GetPage(int32_t index) {
  return Texture_Exists(index) ? g_Table[static_cast<size_t>(index)].get() : nullptr;
}

GPUTexture* Texture_GetTexture(int32_t index) {
  TexturePageEntry* e = Texture_GetPage(index);
  return e != nullptr ? e->texture : nullptr;
}

// The fraction of the texture's width the image covers, for use as the right-hand texture
// coordinate; 1 for an unknown index.
float Texture_GetUsedWidth(int32_t index) {
  const TexturePageEntry* e = Texture_GetPage(index);
  return e != nullptr ? static_cast<float>(e->width) * e->texelWidth : 1.0f;
}

float Texture_GetUsedHeight(int32_t index) {
  const TexturePageEntry* e = Texture_GetPage(index);
  return e != nullptr ? static_cast<float>(e->height) * e->texelHeight : 1.0f;
}

void Texture_Preload(int32_t) {}
void Texture_SetPriority(int32_t, int32_t) {}

// With all set, every texture in the device layer's list is flushed, render targets included.
void Texture_FlushAll(bool all) {
  for (GPUTexture* t = GR_Texture_List(); t != nullptr; t = t->next) {
    if (all) {
      GR_Texture_Flush(t);
      continue;
    }
    // A render target's device texture is its only copy (a surface would come back blank, and the
    // target being drawn into would be dropped from under the drawing): only what can be made
    // again from file data or pixels is let go.
    const bool remade = t->fileData != nullptr || t->cpuPixels != nullptr;
    if ((t->flags & kTexKeepResident) == 0 && remade) GR_Texture_Flush(t);
  }
}

void Texture_CreateDeviceWhite() { GR_CreateWhiteTexture(); }

void Texture_ReleaseDeviceWhite() {
  if (GR_WhiteTexture() != nullptr) GR_Texture_ReleaseDeviceObjects(GR_WhiteTexture());
}

void Texture_ReleaseDeviceCopies() { GR_ReleaseAllDeviceObjects(); }

void Texture_CreateWhiteEntry() {}
void Texture_FreeWhiteEntry() { GR_FreeWhiteTexture(); }

// Destroys the entries without freeing their GPUTextures; Texture_FreeAll does both. Entry
// pointers handed out before are invalid afterwards.
void Texture_FreeTable() {
  g_Table.clear();
  g_Used = 0;
}

void Texture_ClearTable() { Texture_FreeTable(); }

void Texture_FreeAll() {
  // Surfaces first: one left as the target would be refused as bound (and kept) when freed.
  Surface_FreeAll();
  // Freed slots have a null texture and are skipped. The table is cleared only after this loop,
  // since the entries hold the pointers to free.
  for (const auto& e : g_Table) {
    if (e->valid != 0) GR_Texture_Free(e->texture);
  }
  g_Table.clear();
  g_Used = 0;
}

void TexturePage_FreeAll() {
  Texture_FreeAll();
  TexturePages_Reset();
}

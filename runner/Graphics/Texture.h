#pragma once
// The texture table: every texture of the runner (pages of the data file, textures made from
// pixels, glyph pages, render targets of surfaces) has a slot; its index is the texture index
// scripts and resources hold. Freed slots are reused.
#include <cstdint>

struct GPUTexture;
class CBitmap32;

struct TexturePageEntry {
  GPUTexture* texture = nullptr;
  int32_t width = 0;  // the image held (for padded textures the image, not the texture)
  int32_t height = 0;
  float texelWidth = 0.0f;  // 1 / the device texture's width
  float texelHeight = 0.0f;
  uint8_t valid = 0;
};

int32_t Texture_AllocSlot();
int32_t Texture_CreateFromFileData(const uint8_t* data, int32_t size, int32_t flags);
int32_t Texture_CreateFromFileDataFullSize(const uint8_t* data, int32_t size);
int32_t Texture_CreateFromPixels(int32_t width, int32_t height, const uint8_t* data, int32_t length);
int32_t Texture_CreateFromAlphaMap(int32_t width, int32_t height, const uint8_t* coverage);
int32_t Texture_CreateFromBitmap(const CBitmap32* bitmap);
int32_t Texture_CreateRenderTarget(int32_t width, int32_t height, bool renderTarget, bool extraFlag, int32_t kind);
int32_t Texture_AddDeviceTexture(GPUTexture* texture, int32_t width, int32_t height);
void Texture_Free(int32_t index);
bool Texture_Exists(int32_t index);
TexturePageEntry* Texture_GetPage(int32_t index);
GPUTexture* Texture_GetTexture(int32_t index);
float Texture_GetUsedWidth(int32_t index);
float Texture_GetUsedHeight(int32_t index);
void Texture_Preload(int32_t index);
void Texture_SetPriority(int32_t index, int32_t priority);
void Texture_FlushAll(bool all);
// Slots in use and allocated.
int32_t Texture_UsedCount();
int32_t Texture_AllocatedCount();
// Whether surfaces get depth buffers (surface_depth_disable clears it).
extern bool g_SurfaceDepthBuffers;

// The device's white texture, made and released with the device.
void Texture_CreateDeviceWhite();
void Texture_ReleaseDeviceWhite();
// Device release: every texture's device copy is dropped (remade from its data on next use).
void Texture_ReleaseDeviceCopies();
// Renderer start: the white texture record exists before anything draws.
void Texture_CreateWhiteEntry();
void Texture_FreeWhiteEntry();
// Renderer start: the table is emptied without touching device textures (Texture_FreeTable).
void Texture_ClearTable();
void Texture_FreeTable();
// Game end: frees every texture, the table, the pages, groups and embedded images.
void Texture_FreeAll();
void TexturePage_FreeAll();

#pragma once
// Device textures: the record every texture of the runner has (size, format, flags, the data it
// is made from), its device objects made lazily on first use, the mip chain, render targets with
// their depth buffers, the eight texture stages and the device render-target stack.
#include <cstdint>

namespace host::gpu {
class Texture2D;
class ShaderResourceView;
class RenderTargetView;
class DepthStencilView;
}  // namespace host::gpu

// Record flags.
constexpr uint32_t kTexDepth = 0x9;           // 0x1 and 0x8: has a depth buffer
constexpr uint32_t kTexKeepFullSize = 0x2;    // never downscaled by the global texture scale
constexpr uint32_t kTexMipsRequested = 0x10;  // mip limit from the page
constexpr uint32_t kTexHasObjects = 0x80;
constexpr uint32_t kTexKeepResident = 0x100;

// createFlags of GR_Texture_Create.
constexpr int32_t kTexCreateRenderTarget = 2;
constexpr int32_t kTexCreateDepth = 4;
constexpr int32_t kTexCreateMips = 0x20;
constexpr int32_t kTexCreateKeepResident = 0x40;

// Device-object flags.
constexpr uint32_t kTexObjNeedsResolve = 1;
constexpr uint32_t kTexObjMultisampled = 2;
constexpr uint32_t kTexObjCanHaveMips = 4;
constexpr uint32_t kTexObjHasMips = 8;

struct GPUTextureObjects {
  uint32_t width = 0, height = 0, mipLevels = 1, format = 0, sampleCount = 1, bindFlags = 0;
  host::gpu::Texture2D* texture = nullptr;
  host::gpu::ShaderResourceView* view = nullptr;
  host::gpu::Texture2D* msaaTexture = nullptr;
  host::gpu::RenderTargetView* targetView = nullptr;
  host::gpu::Texture2D* depthTexture = nullptr;
  host::gpu::DepthStencilView* depthView = nullptr;
  uint32_t generation = 0;
  uint32_t flags = 0;
};

struct GPUTexture {
  int32_t format = 0;  // 6 RGBA8, 11 B5G6R5, 9 R16F, 10 R32F, 1-5 block-compressed, 12/13 surface kinds
  int32_t width = 0;
  int32_t height = 0;
  int32_t mipLimit = 0;
  int32_t tableIndex = -1;
  uint32_t flags = 0;
  GPUTextureObjects* objects = nullptr;
  uint32_t* cpuPixels = nullptr;    // width x height, owned
  const uint8_t* fileData = nullptr;  // "RAW " or PNG data
  int32_t fileSize = 0;
  // The file data is this texture's own copy. Decided when it is made: by the time the texture
  // goes, the block the data lay in may be gone or another one.
  bool ownsFileData = false;
  GPUTexture* next = nullptr;
};

// Out info of the creators.
struct GPUTextureInfo {
  int32_t width = 0, height = 0, bitsPerPixel = 0, format = 0;
};

constexpr int32_t kTextureMaxDimension = 16384;
constexpr int32_t kTextureStageCount = 8;
constexpr int32_t kTargetStackLevels = 9;

// Every record, newest first.
GPUTexture* GR_Texture_List();
// Counts device (re)creations: objects of an older generation are remade.
uint32_t GR_DeviceGeneration();

GPUTexture* GR_Texture_Create(int32_t width, int32_t height, int32_t mipLimit, int32_t createFlags, int32_t format);
GPUTexture* GR_Texture_CreateFromData(const uint8_t* data, int32_t size, GPUTextureInfo* info, int32_t flag);
GPUTexture* GR_Texture_CreateFromRGBA(const uint32_t* pixels, int32_t width, int32_t height, GPUTextureInfo* info);
bool GR_Texture_ReadPNGHeader(const uint8_t* data, int32_t size, int32_t* width, int32_t* height);
bool GR_Texture_Upload(GPUTexture* t, int32_t width, int32_t height, const uint32_t* pixels);
bool GR_Texture_UpdateRect(GPUTexture* t, int32_t x, int32_t y, int32_t w, int32_t h);
void SetupD3DTexture(GPUTexture* t, int32_t mipMode);
void GR_Texture_MakeResident(GPUTexture* t, bool resolve, int32_t mipMode);
void GR_Texture_Prefetch(GPUTexture* t);
void GR_Texture_Flush(GPUTexture* t);
void GR_Texture_ReleaseDeviceObjects(GPUTexture* t);
void GR_Texture_Free(GPUTexture* t);
int32_t GR_FormatBytesPerPixel(const GPUTexture* t);
// The device format number of a record format (0 unknown).
uint32_t GR_DeviceFormat(int32_t format);
int32_t GR_NextPow2Capped(int32_t n);
int32_t GR_GetMaxTextureSize();
void GR_SetMaxTextureSize();

// The texture debug level (texture_debug_messages): 1 names textures of groups as they are
// unpacked and flushed, 2 also those of no group.
extern int32_t g_TextureDebugLevel;

// The 16 x 16 white texture bound where no texture is: made (with its device objects, for a new
// device generation) and released with the device.
GPUTexture* GR_WhiteTexture();
void GR_CreateWhiteTexture();
void GR_FreeWhiteTexture();
// Device release: drops the device objects of every record (they are remade on next use).
void GR_ReleaseAllDeviceObjects();
// Releases the freed render targets kept for reuse (before the device goes).
void GR_ReleaseSpareTargets();

// Device render-target stack (levels 0..8; level 0 is the screen target).
bool GR_PushTargets();
bool GR_PopTargets();
bool GR_SetTarget(int32_t slot, GPUTexture* t);
void GR_RemoveFromTargets(GPUTexture* t);
int32_t GR_TargetLevel();
GPUTexture* GR_GetTarget(int32_t slot);
bool GR_IsColourTargetAt(int32_t level, const GPUTexture* t);
bool GR_IsDepthTargetAt(int32_t level, const GPUTexture* t);
// Sends the current level's targets to the device (the screen target when the level has none).
void GR_ApplyTargets();
// Empties every level and returns to level 0 (device release, tests).
void GR_ResetTargets();

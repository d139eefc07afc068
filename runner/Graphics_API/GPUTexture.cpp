/*
 * Keeps a record for each texture and makes its device objects only when they are needed. A record
 * gets its pixels from image file bytes or from a CPU buffer; with neither it is a render target.
 * GR_Texture_MakeResident is the way in before use: it compares the objects with the current
 * device generation and the wanted mip mode, and has SetupD3DTexture build them if they do not
 * fit. Freeing first takes the texture out of the batch, the targets and the stages, then keeps a
 * render target's objects as spares or releases them. GR_CreateWhiteTexture has to run for each
 * new device, since it advances the generation.
 */
#include "runner/Graphics_API/GPUTexture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "host/gpu/Device.h"
#include "runner/Code/Console.h"
#include "runner/Code/Error.h"
#include "runner/Code/ErrorReporting.h"
#include "runner/Graphics/EmbeddedImages.h"
#include "runner/Graphics/TexturePage.h"
#include "runner/Graphics_API/Display.h"
#include "runner/Graphics_API/GR_CheckHResult.h"
#include "runner/Graphics_API/ImageDecode.h"
#include "runner/Graphics_API/PngCache.h"
#include "runner/Graphics_API/TextureStage.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Support/GameFile.h"

using namespace host::gpu;

// Any value but 0 logs textures that belong to a group; 2 or more also logs those without one.
int32_t g_TextureDebugLevel = 0;

namespace {

// Head of the list of all records, newest first, linked through their next fields.
GPUTexture* g_List = nullptr;
GPUTexture* g_White = nullptr;
// Stamped into device objects when they are made; objects with another number belong to an earlier
// device and are not used.
uint32_t g_Generation = 1;

// Device objects of freed render targets, kept for a surface of the same size made soon after:
// games free and remake full-screen surfaces every frame, and a new target costs the driver an
// allocation and a fill of fresh pages each time.
constexpr size_t kSpareTargets = 4;
// Oldest first: a full list gives up its front entry.
std::vector<GPUTextureObjects*> g_SpareTargets;

template <class T>
void SafeRelease(T*& p) {
  if (p != nullptr) p->Release();
  p = nullptr;
}

// A function, so callers pass __LINE__ themselves to have their own line reported.
void Check(Result r, const char* call, int line) { GR_CheckHResult(static_cast<int32_t>(r), call, kTexturesSource, line); }

int32_t DeviceBytesPerPixel(int32_t format) {
  switch (format) {
    case 6:
    case 10:
    case 12:
    case 13: return 4;
    case 9:
    case 11: return 2;
    default: return 1;
  }
}

// Data from outside the game image and the program's images belongs to a caller's buffer.
bool CallerOwnsData(const uint8_t* data) { return !GameData_Contains(data) && !GR_EmbeddedImages_Contains(data); }

void DebugMessage(const GPUTexture* t, const char* verb) {
  // Any level but 0 logs grouped textures (texture_debug_messages takes negatives as they are).
  if (g_TextureDebugLevel == 0 || t->tableIndex < 0) return;
  const TextureGroup* group = TextureGroup_FindByTexture(t->tableIndex);
  if (group != nullptr) {
    MainConsole->Output("Texture %s - Group: \"%s\", Texture ID: %d, Width: %d, Height %d\n", verb, group->name,
                        t->tableIndex, t->width, t->height);
  } else if (g_TextureDebugLevel >= 2) {
    MainConsole->Output("Texture %s - Group: None, Texture ID: %d, Width: %d, Height %d\n", verb, t->tableIndex,
                        t->width, t->height);
  }
}

// The next mip level of an RGBA image: 2 x 2 averages, or pairs when one side is already 1.
void HalveLevel(const uint32_t* src, int32_t w, int32_t h, std::vector<uint32_t>* out, int32_t* nw, int32_t* nh) {
  *nw = std::max(1, w / 2);
  *nh = std::max(1, h / 2);
  // The source must not be this same vector, as it is overwritten here. At least one side must be
  // longer than 1, or the last branch would read past a single pixel; the caller's loop ends
  // before that.
  out->assign(static_cast<size_t>(*nw) * static_cast<size_t>(*nh), 0u);
  auto channel = [](uint32_t p, int k) { return (p >> (8 * k)) & 255u; };
  for (int32_t y = 0; y < *nh; ++y) {
    for (int32_t x = 0; x < *nw; ++x) {
      uint32_t v = 0;
      // Channels are averaged one by one so that sums do not carry into each other, and fractions
      // are dropped: 255, 255, 255 and 0 give 191. An odd last row or column is left out, so a
      // width of 5 becomes 2.
      if (w > 1 && h > 1) {
        const uint32_t a = src[(2 * y) * w + 2 * x], b = src[(2 * y) * w + 2 * x + 1];
        const uint32_t c = src[(2 * y + 1) * w + 2 * x], d = src[(2 * y + 1) * w + 2 * x + 1];
        for (int k = 0; k < 4; ++k)
          v |= ((channel(a, k) + channel(b, k) + channel(c, k) + channel(d, k)) / 4) << (8 * k);
      } else if (w > 1) {
        const uint32_t a = src[2 * x], b = src[2 * x + 1];
        for (int k = 0; k < 4; ++k) v |= ((channel(a, k) + channel(b, k)) / 2) << (8 * k);
      } else {
        const uint32_t a = src[(2 * y) * w], b = src[(2 * y + 1) * w];
        for (int k = 0; k < 4; ++k) v |= ((channel(a, k) + channel(b, k)) / 2) << (8 * k);
      }
      (*out)[static_cast<size_t>(y) * static_cast<size_t>(*nw) + static_cast<size_t>(x)] = v;
    }
  }
}

}  // namespace

GPUTexture* GR_Texture_List() { return g_List; }
uint32_t GR_DeviceGeneration() { return g_Generation; }

uint32_t GR_DeviceFormat(int32_t format) {
  // The numbers are cast to the device's Format when the texture is made; 0 stands for no device
  // format.
  switch (format) {
    case 1:
    case 2: return 71;
    case 3:
    case 4: return 74;
    case 5: return 77;
    case 6: return 28;
    // The special surface kinds are held as 32-bit surfaces: without a device format their
    // textures were never made, and drawing aimed at such a surface landed on the target below.
    case 12:
    case 13: return 28;
    case 9: return 54;
    case 10: return 41;
    case 11: return 85;
    default: return 0;
  }
}

int32_t GR_FormatBytesPerPixel(const GPUTexture* t) {
  if (t == nullptr) return 1;
  // These two have no device format above, yet count as 4 bytes here.
  if (t->format == 7 || t->format == 8) return 4;
  return DeviceBytesPerPixel(t->format);
}

int32_t GR_GetMaxTextureSize() { return Display_MaxTextureSize(); }
void GR_SetMaxTextureSize() {}

int32_t GR_NextPow2Capped(int32_t n) {
  const int32_t cap = GR_GetMaxTextureSize();
  // 64 bits, because a size above 2^30 needs 2^31, which does not fit an int32_t. 300 becomes 512,
  // sizes of 1 or less become 1, and a result above the cap becomes the cap itself.
  int64_t p = 1;
  while (p < n) p *= 2;
  return p > cap ? cap : static_cast<int32_t>(p);
}

GPUTexture* GR_Texture_Create(int32_t width, int32_t height, int32_t mipLimit, int32_t createFlags, int32_t format) {
  auto* t = new GPUTexture();
  t->format = format;
  // Linked before the size is looked at, so even an empty record is on the list and must be freed
  // with GR_Texture_Free.
  t->next = g_List;
  g_List = t;
  if ((createFlags & kTexCreateMips) != 0) t->flags |= kTexMipsRequested;
  if ((createFlags & kTexCreateKeepResident) != 0) t->flags |= kTexKeepResident;
  if (width <= 0 || height <= 0) return t;
  // Render targets keep their exact size and get no CPU buffer; having no pixel source is what
  // makes SetupD3DTexture build a target.
  if ((createFlags & kTexCreateRenderTarget) != 0) {
    t->width = std::min(width, kTextureMaxDimension * 2);
    t->height = std::min(height, kTextureMaxDimension * 2);
    if ((createFlags & kTexCreateDepth) != 0) t->flags |= kTexDepth;
    return t;
  }
  t->width = GR_NextPow2Capped(width);
  t->height = GR_NextPow2Capped(height);
  t->mipLimit = mipLimit;
  // The trailing parentheses zero the buffer, so parts that an upload does not reach are
  // transparent black.
  t->cpuPixels = new uint32_t[static_cast<size_t>(t->width) * static_cast<size_t>(t->height) + 4]();
  return t;
}

bool GR_Texture_ReadPNGHeader(const uint8_t* data, int32_t size, int32_t* width, int32_t* height) {
  if (!PNG_ReadHeader(data, size, width, height)) {
    DebugConsole->Output("an error occured");
    return false;
  }
  return true;
}

// Reads only the image header; the pixels are decoded when the device texture is made. Null is
// returned for empty data, an unknown kind or a bad header.
GPUTexture* GR_Texture_CreateFromData(const uint8_t* data, int32_t size, GPUTextureInfo* info, int32_t flag) {
  if (data == nullptr || size <= 0) return nullptr;
  int32_t w = 0, h = 0, format = 6;
  if (ImageDecode_IsRAW(data, static_cast<size_t>(size))) {
    bool sixteen = false;
    if (!ImageDecode_ReadRAWHeader(data, static_cast<size_t>(size), &w, &h, &sixteen)) return nullptr;
    format = sixteen ? 11 : 6;
  } else if (ImageDecode_IsPNG(data, static_cast<size_t>(size))) {
    if (!GR_Texture_ReadPNGHeader(data, size, &w, &h)) return nullptr;
  } else {
    return nullptr;
  }
  // Created with size 0 to avoid the CPU buffer and the rounding to powers of two; the image's own
  // size is set afterwards.
  GPUTexture* t = GR_Texture_Create(0, 0, 0, 0, format);
  t->width = w;
  t->height = h;
  if (!ImageDecode_IsRAW(data, static_cast<size_t>(size)) && flag == 0) t->flags |= kTexKeepFullSize;
  // Data inside the game image or the program's images is pointed at, not copied, and so must
  // outlive the texture.
  t->fileData = data;
  t->fileSize = size;
  if (CallerOwnsData(data)) {
    // The caller keeps its own buffer: the texture takes a copy.
    auto* copy = new uint8_t[static_cast<size_t>(size)];
    std::memcpy(copy, data, static_cast<size_t>(size));
    t->fileData = copy;
    t->ownsFileData = true;
  }
  if (info != nullptr) *info = GPUTextureInfo{w, h, format == 11 ? 16 : 32, format};
  return t;
}

GPUTexture* GR_Texture_CreateFromRGBA(const uint32_t* pixels, int32_t width, int32_t height, GPUTextureInfo* info) {
  GPUTexture* t = GR_Texture_Create(width, height, 0, 0, 6);
  GR_Texture_Upload(t, width, height, pixels);
  // Reports the texture's size, not the image's: 300 x 200 gives 512 x 256 where the cap allows
  // it.
  if (info != nullptr) *info = GPUTextureInfo{t->width, t->height, 32, 6};
  return t;
}

bool GR_Texture_Upload(GPUTexture* t, int32_t width, int32_t height, const uint32_t* pixels) {
  if (t == nullptr) return false;
  // The CPU buffer holds 32-bit pixels, so 16-bit format 11 is not copied into it.
  if (t->format != 11 && t->cpuPixels != nullptr && pixels != nullptr && width > 0 && height > 0) {
    // An image larger than the texture (capped sizes) keeps its top-left part.
    const int32_t tw = t->width, th = t->height;
    const int32_t w = std::min(width, tw), h = std::min(height, th);
    for (int32_t y = 0; y < h; ++y) {
      uint32_t* dst = t->cpuPixels + static_cast<size_t>(y) * tw;
      std::memcpy(dst, pixels + static_cast<size_t>(y) * width, static_cast<size_t>(w) * 4);
      // Filtering at the image's edge then blends with the same colour instead of the zero fill. A
      // 3 x 3 image in a 4 x 4 texture repeats its last column, its last row and the corner
      // between them.
      if (w < tw) dst[w] = dst[w - 1];  // the column right of the image repeats its last column
    }
    if (h < th) {
      uint32_t* below = t->cpuPixels + static_cast<size_t>(h) * tw;
      std::memcpy(below, below - tw, static_cast<size_t>(w) * 4);
      if (w < tw) below[w] = below[w - 1];  // the corner repeats the image's last pixel
    }
  }
  // Sends the whole buffer to the top level only. Without device objects nothing is lost, as
  // SetupD3DTexture uploads the buffer later.
  if (t->objects != nullptr && t->cpuPixels != nullptr && g_Display.context != nullptr)
    g_Display.context->UpdateSubresource(t->objects->texture, 0, nullptr, t->cpuPixels,
                                         static_cast<uint32_t>(t->width) * 4, 0);
  return true;
}

bool GR_Texture_UpdateRect(GPUTexture* t, int32_t x, int32_t y, int32_t w, int32_t h) {
  if (t == nullptr || t->cpuPixels == nullptr) return false;
  // Still a success: the changed pixels are in the CPU buffer and go up when the objects are made.
  if (t->objects == nullptr || g_Display.context == nullptr) return true;
  const int32_t x0 = std::max(0, x), y0 = std::max(0, y);
  // The sum is 64-bit so that a huge width cannot wrap before it is clipped. With x = -5 and w =
  // 10 the columns 0 to 4 are sent.
  const int32_t x1 = std::min<int64_t>(t->width, int64_t{x} + w), y1 = std::min<int64_t>(t->height, int64_t{y} + h);
  if (x1 <= x0 || y1 <= y0) return true;
  const Box box{static_cast<uint32_t>(x0), static_cast<uint32_t>(y0), 0, static_cast<uint32_t>(x1),
                static_cast<uint32_t>(y1), 1};
  // The source starts at the rectangle's first pixel, but the pitch is that of the full row, so
  // each step down lands in the next texture row.
  g_Display.context->UpdateSubresource(t->objects->texture, 0, &box,
                                       t->cpuPixels + static_cast<size_t>(y0) * t->width + x0,
                                       static_cast<uint32_t>(t->width) * 4, 0);
  return true;
}

namespace {

void ReleaseObjects(GPUTextureObjects* o) {
  SafeRelease(o->targetView);
  SafeRelease(o->view);
  SafeRelease(o->texture);
  SafeRelease(o->depthView);
  SafeRelease(o->depthTexture);
  SafeRelease(o->msaaTexture);
  delete o;
}

// A spare target of t's size, format and depth buffer, cleared as a new one would be.
bool TakeSpareTarget(GPUTexture* t) {
  // Spares are single-sampled, because SpareTarget turns multisampled objects away, so they cannot
  // stand in while multisampling is on.
  if (g_Display.multisample > 0) return false;
  const bool depth = (t->flags & kTexDepth) == kTexDepth;
  for (auto it = g_SpareTargets.begin(); it != g_SpareTargets.end(); ++it) {
    GPUTextureObjects* o = *it;
    // The depth buffer has to match both ways: a spare with one is not given to a texture that did
    // not ask for it.
    if (o->generation != g_Generation || o->width != static_cast<uint32_t>(t->width) ||
        o->height != static_cast<uint32_t>(t->height) || o->format != GR_DeviceFormat(t->format) ||
        (o->depthView != nullptr) != depth) {
      continue;
    }
    g_SpareTargets.erase(it);
    const float clear[4] = {0, 0, 0, 0};
    // Without the clear the new surface would start with the picture of the freed one.
    g_Display.context->ClearRenderTargetView(o->targetView, clear);
    if (o->depthView != nullptr) g_Display.context->ClearDepthStencilView(o->depthView, kClearDepth | kClearStencil, 1, 0);
    t->objects = o;
    t->flags |= kTexHasObjects;
    DebugMessage(t, "unpacked");
    return true;
  }
  return false;
}

// Keeps a freed render target's objects as a spare; false when they cannot serve again.
bool SpareTarget(GPUTexture* t) {
  GPUTextureObjects* o = t->objects;
  // A missing target view means an ordinary texture, and objects of an older generation belong to
  // a device that is gone.
  if (o == nullptr || o->targetView == nullptr || o->msaaTexture != nullptr || o->generation != g_Generation ||
      t->fileData != nullptr || t->cpuPixels != nullptr) {
    return false;
  }
  DebugMessage(t, "flushed");  // gone for this texture, whoever takes the objects next
  if (g_SpareTargets.size() == kSpareTargets) {
    ReleaseObjects(g_SpareTargets.front());
    g_SpareTargets.erase(g_SpareTargets.begin());
  }
  g_SpareTargets.push_back(o);
  // The spare list owns the objects now; leaving the pointer would let the record release them as
  // well.
  t->objects = nullptr;
  t->flags &= ~kTexHasObjects;
  return true;
}

}  // namespace

void GR_ReleaseSpareTargets() {
  for (GPUTextureObjects* o : g_SpareTargets) ReleaseObjects(o);
  g_SpareTargets.clear();
}

// On failure the record is left without new objects, so a later GR_Texture_MakeResident tries
// again. mipMode 0 makes no mips, 1 makes them, and 2 makes them if the record asked for them.
void SetupD3DTexture(GPUTexture* t, int32_t mipMode) {
  if (t == nullptr || g_Display.device == nullptr) return;
  Device* device = g_Display.device;
  const uint8_t* pixels = nullptr;
  bool renderTarget = false;
  bool decodedPng = false;
  if (t->fileData != nullptr) {
    if (ImageDecode_IsRAW(t->fileData, static_cast<size_t>(t->fileSize))) {
      int32_t w = 0, h = 0;
      bool sixteen = false;
      if (ImageDecode_ReadRAWHeader(t->fileData, static_cast<size_t>(t->fileSize), &w, &h, &sixteen)) {
        t->width = w;
        t->height = h;
        // Used in place, straight after the header.
        pixels = t->fileData + kRawImageHeaderSize;
      }
    } else if (ImageDecode_IsPNG(t->fileData, static_cast<size_t>(t->fileSize))) {
      int32_t w = 0, h = 0;
      // The result lives in the decoder's cache, so each way out from here on calls
      // PNG_FreeCached, and the normal one does so only after the upload.
      pixels = PNG_DecodeCached(t->fileData, t->fileSize, &w, &h, (t->flags & kTexKeepFullSize) == 0);
      decodedPng = true;
      if (pixels == nullptr) return;  // damaged page: drawing binds the white texture
      t->width = w;
      t->height = h;
    }
    if (pixels == nullptr) return;
  } else if (t->cpuPixels != nullptr) {
    pixels = reinterpret_cast<const uint8_t*>(t->cpuPixels);
  } else {
    renderTarget = true;
  }
  if (t->width > kTextureMaxDimension || t->height > kTextureMaxDimension) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "Attempting to create a texture of size %d x %d in SetupD3DTexture, this is bigger than the maximum "
                  "allowable dimension (%d)\n",
                  t->width, t->height, kTextureMaxDimension);
    ShowErrorMessageBox(text);
    if (decodedPng) PNG_FreeCached();
    return;
  }
  if (t->width <= 0 || t->height <= 0) {
    if (decodedPng) PNG_FreeCached();
    return;
  }
  // Tried after the size checks and before anything is created, so a hit costs just the clear.
  if (renderTarget && TakeSpareTarget(t)) return;
  auto* o = new GPUTextureObjects();
  o->format = GR_DeviceFormat(t->format);
  const int32_t bpp = DeviceBytesPerPixel(t->format);
  // HalveLevel works on four 8-bit channels, so only 4-byte textures with pixels of their own
  // qualify.
  if (bpp == 4 && !renderTarget) o->flags |= kTexObjCanHaveMips;
  uint32_t levels = 1;
  if ((o->flags & kTexObjCanHaveMips) != 0 && (mipMode == 1 || (mipMode == 2 && (t->flags & kTexMipsRequested) != 0))) {
    // Counts halvings of the longer side down to 1: 256 x 64 gives 9 levels. A mipLimit of 3 then
    // allows 4, the full-size level and three below it.
    for (int32_t m = std::max(t->width, t->height); m > 1; m /= 2) ++levels;
    if (t->mipLimit > 0) levels = std::min(levels, static_cast<uint32_t>(t->mipLimit) + 1);
  }
  TextureDesc desc;
  desc.width = static_cast<uint32_t>(t->width);
  desc.height = static_cast<uint32_t>(t->height);
  desc.mipLevels = levels;
  desc.format = static_cast<Format>(o->format);
  desc.bindFlags = kBindShaderResource;
  uint32_t samples = 1;
  if (renderTarget) {
    desc.bindFlags |= kBindRenderTarget;
    if (g_Display.multisample > 0) {
      uint32_t quality = 0;
      Check(device->CheckMultisampleQualityLevels(desc.format, static_cast<uint32_t>(g_Display.multisample), &quality),
            "GR_D3D_Device->CheckMultisampleQualityLevels", __LINE__);
      // A quality of 0 means the sample count is not supported, and the target is made
      // single-sampled. Otherwise drawing goes to msaaTexture, while texture stays the
      // single-sampled copy that shaders read.
      if (quality > 0) {
        TextureDesc ms = desc;
        ms.sampleCount = samples = static_cast<uint32_t>(g_Display.multisample);
        ms.bindFlags = kBindRenderTarget;
        Result r = device->CreateTexture2D(ms, nullptr, &o->msaaTexture);
        Check(r, "GR_D3D_Device->CreateTexture2D", __LINE__);
        if (o->msaaTexture != nullptr) o->flags |= kTexObjMultisampled;
        else samples = 1;
      }
    }
  }
  o->width = desc.width;
  o->height = desc.height;
  o->mipLevels = levels;
  o->sampleCount = samples;
  o->bindFlags = desc.bindFlags;
  Result r = device->CreateTexture2D(desc, nullptr, &o->texture);
  Check(r, "GR_D3D_Device->CreateTexture2D", __LINE__);
  if (o->texture == nullptr) {
    // Nothing has been handed to the record yet, so the partly built objects are cleaned up here.
    SafeRelease(o->msaaTexture);
    delete o;
    if (decodedPng) PNG_FreeCached();
    return;
  }
  if (pixels != nullptr) {
    g_Display.context->UpdateSubresource(o->texture, 0, nullptr, pixels, static_cast<uint32_t>(t->width * bpp), 0);
    if (levels > 1) {
      // Works on a copy, since the source may be the game image or the CPU buffer. Each level is
      // made from the one before it, and the two vectors swap roles.
      std::vector<uint32_t> level(reinterpret_cast<const uint32_t*>(pixels),
                                  reinterpret_cast<const uint32_t*>(pixels) + static_cast<size_t>(t->width) * t->height);
      std::vector<uint32_t> next;
      int32_t w = t->width, h = t->height;
      for (uint32_t l = 1; l < levels && (w > 1 || h > 1); ++l) {
        int32_t nw = 0, nh = 0;
        HalveLevel(level.data(), w, h, &next, &nw, &nh);
        g_Display.context->UpdateSubresource(o->texture, l, nullptr, next.data(), static_cast<uint32_t>(nw) * 4, 0);
        level.swap(next);
        w = nw;
        h = nh;
      }
      o->flags |= kTexObjHasMips;
    }
  }
  Check(device->CreateShaderResourceView(o->texture, &o->view), "GR_D3D_Device->CreateShaderResourceView", __LINE__);
  if (renderTarget) {
    Texture2D* target = o->msaaTexture != nullptr ? o->msaaTexture : o->texture;
    Check(device->CreateRenderTargetView(target, &o->targetView), "GR_D3D_Device->CreateRenderTargetView", __LINE__);
    // The depth buffer must have the size and sample count of the colour target it is bound with,
    // so it follows the count that was really obtained.
    if ((t->flags & kTexDepth) == kTexDepth) {
      TextureDesc dd;
      dd.width = desc.width;
      dd.height = desc.height;
      dd.format = Format::kD24_UNorm_S8_UInt;
      dd.sampleCount = samples;
      dd.bindFlags = kBindDepthStencil;
      Check(device->CreateTexture2D(dd, nullptr, &o->depthTexture), "GR_D3D_Device->CreateTexture2D", __LINE__);
      if (o->depthTexture != nullptr)
        Check(device->CreateDepthStencilView(o->depthTexture, &o->depthView), "GR_D3D_Device->CreateDepthStencilView",
              __LINE__);
    }
  }
  o->generation = g_Generation;
  t->objects = o;
  if (decodedPng) PNG_FreeCached();
  t->flags |= kTexHasObjects;
  DebugMessage(t, "unpacked");
}

void GR_Texture_MakeResident(GPUTexture* t, bool resolve, int32_t mipMode) {
  if (t == nullptr) return;
  GPUTextureObjects* o = t->objects;
  // Missing objects and objects of an earlier device are treated alike.
  bool remake = o == nullptr || o->generation != g_Generation;
  if (!remake && (o->flags & kTexObjCanHaveMips) != 0) {
    const bool hasMips = (o->flags & kTexObjHasMips) != 0;
    // Only textures that can have mips are remade for them: anything else would be remade (and
    // a render target lose its contents) on every bind.
    if (mipMode == 1) remake = !hasMips;
    else if (mipMode == 2) remake = ((t->flags & kTexMipsRequested) != 0) != hasMips;
    else if (mipMode == 0) remake = hasMips;
  }
  if (remake) {
    // Releases the old objects first, because SetupD3DTexture overwrites the pointer.
    if (o != nullptr) GR_Texture_ReleaseDeviceObjects(t);
    SetupD3DTexture(t, mipMode);
    o = t->objects;
  }
  // Resolves only when the texture is multisampled and marked as needing it. Clearing the mark
  // keeps later binds from repeating the copy.
  if (resolve && o != nullptr && (o->flags & (kTexObjMultisampled | kTexObjNeedsResolve)) ==
                                     (kTexObjMultisampled | kTexObjNeedsResolve)) {
    g_Display.context->ResolveSubresource(o->texture, 0, o->msaaTexture, 0, static_cast<Format>(o->format));
    o->flags &= ~kTexObjNeedsResolve;
  }
}

void GR_Texture_Prefetch(GPUTexture* t) { GR_Texture_MakeResident(t, true, GR_StageMipMode(0)); }

// The record and its pixel source stay, so an image can be built again; a render target loses its
// contents.
void GR_Texture_ReleaseDeviceObjects(GPUTexture* t) {
  if (t == nullptr) return;
  t->flags &= ~kTexHasObjects;
  GPUTextureObjects* o = t->objects;
  if (o == nullptr) return;
  DebugMessage(t, "flushed");
  ReleaseObjects(o);
  t->objects = nullptr;
}

namespace {

void ForgetAsBatchTexture(GPUTexture* t) {
  if (g_VertexBatch.texture != t) return;
  // Queued vertices still draw with this texture, so they go out before it is forgotten.
  FlushVertexBatch();
  g_VertexBatch.texture = nullptr;
}

}  // namespace

// Drops the device objects but keeps the record. The batch, the targets and the stages let go of
// the texture first, so none of them is left with a released view.
void GR_Texture_Flush(GPUTexture* t) {
  if (t == nullptr) return;
  ForgetAsBatchTexture(t);
  GR_RemoveFromTargets(t);
  for (int32_t s = 0; s < kTextureStageCount; ++s)
    if (GR_GetTextureStage(s) == t) GR_BindTextureStage(s, nullptr, true);
  GR_Texture_ReleaseDeviceObjects(t);
}

void GR_Texture_Free(GPUTexture* t) {
  if (t == nullptr) return;
  ForgetAsBatchTexture(t);
  // Looks through the whole target stack, not just the current level: a surface in use further
  // down is refused too, and the record stays valid.
  for (int32_t level = 0; level <= GR_TargetLevel(); ++level) {
    if (GR_IsColourTargetAt(level, t)) {
      Error_ReportRuntime("Cannot free this surface - call surface_reset_target before calling surface_free\n", false);
      return;
    }
  }
  GR_RemoveFromTargets(t);
  for (int32_t s = 0; s < kTextureStageCount; ++s)
    if (GR_GetTextureStage(s) == t) GR_BindTextureStage(s, nullptr, true);
  // Comes before the data is freed, because SpareTarget reads fileData and cpuPixels to tell a
  // render target from an image.
  if (!SpareTarget(t)) GR_Texture_ReleaseDeviceObjects(t);
  // Only the texture's own copy is deleted; data in the game image is merely forgotten.
  if (t->ownsFileData) delete[] t->fileData;
  t->fileData = nullptr;
  t->ownsFileData = false;
  delete[] t->cpuPixels;
  t->cpuPixels = nullptr;
  // Walks the links rather than the records, so removing the head needs no special case.
  for (GPUTexture** p = &g_List; *p != nullptr; p = &(*p)->next) {
    if (*p == t) {
      *p = t->next;
      break;
    }
  }
  // Freed as an ordinary texture, the white one must not leave its global pointer dangling.
  if (t == g_White) g_White = nullptr;
  delete t;
}

GPUTexture* GR_WhiteTexture() { return g_White; }

void GR_CreateWhiteTexture() {
  ++g_Generation;  // a new device: every record's objects are stale
  GR_ReleaseSpareTargets();
  if (g_White != nullptr) {
    // The record and its white pixels last across devices; only the objects are made anew.
    GR_Texture_ReleaseDeviceObjects(g_White);
  } else {
    const int32_t side = std::min(16, GR_GetMaxTextureSize());
    g_White = GR_Texture_Create(side, side, 0, kTexCreateKeepResident, 6);
    // Fills the whole texture with opaque white, so sampling it anywhere leaves a vertex colour
    // unchanged when the two are multiplied.
    std::fill_n(g_White->cpuPixels, static_cast<size_t>(g_White->width) * g_White->height, 0xFFFFFFFFu);
  }
  // Built at once instead of at first use, so the device has to exist by now.
  SetupD3DTexture(g_White, 0);
}

void GR_FreeWhiteTexture() {
  if (g_White == nullptr) return;
  GR_Texture_Free(g_White);
  g_White = nullptr;
}

void GR_ReleaseAllDeviceObjects() {
  GR_ReleaseSpareTargets();
  // Only device objects go. The records stay on the list, and images come back at their next
  // GR_Texture_MakeResident.
  for (GPUTexture* t = g_List; t != nullptr; t = t->next) GR_Texture_ReleaseDeviceObjects(t);
}

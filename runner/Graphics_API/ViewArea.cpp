/*
 * Sets the viewport, scissor, view and projection that drawing goes through, and moves pixels
 * between textures and memory. What was set is remembered in g_View, from which the getters answer
 * without asking the device. GR_SetRenderSize works through GR_SetViewport and GR_SetViewArea,
 * while GR_CopyTextureRect puts its own matrices and viewport in place for one quad and then
 * restores the caller's. Waiting vertices are flushed before the viewport or a texture's pixels
 * change, so they are drawn with what was in force when they were queued.
 */
#include "runner/Graphics_API/ViewArea.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "host/gpu/Device.h"
#include "host/gpu/Objects.h"
#include "host/gpu/Types.h"
#include "runner/Code/RealTruncate.h"
#include "runner/Graphics_API/Display.h"
#include "runner/Graphics_API/GPUTexture.h"
#include "runner/Graphics_API/GR_CheckHResult.h"
#include "runner/Graphics_API/ImageDecode.h"
#include "runner/Graphics_API/Matrix.h"
#include "runner/Graphics_API/RenderState.h"
#include "runner/Graphics_API/StateManager.h"
#include "runner/Graphics_API/TextureStage.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Platform/MemoryManager.h"

using namespace host::gpu;

// A macro rather than a function, so that __LINE__ is the line of the checked call. Callers still
// test Failed(r) themselves.
#define CHECK_HR(hr, text) GR_CheckHResult((hr), (text), kGraphicsFunctionsSource, __LINE__)

bool g_GR_Projection2D = true;

namespace {
// viewport is what GR_SetViewportScissor last received, lastViewport what GR_SetViewport last
// received; the two differ while GR_CopyTextureRect draws. The angle in area[4] is in degrees.
struct ViewAreaState {
  int32_t viewport[4] = {0, 0, 0, 0};
  int32_t lastViewport[4] = {0, 0, 0, 0};
  float area[5] = {0, 0, 0, 0, 0};
  int32_t bounds[4] = {0, 0, 0, 0};
  bool perspective = false;
};
ViewAreaState g_View;

// The rectangle clipped to a texture of tw x th: where it starts in the texture, its size and the
// offset of that part inside the caller's rectangle. False when nothing is left.
struct Clip {
  int32_t sx, sy, w, h, dx, dy;
};
// With a 100 x 100 texture, a 50 x 100 rectangle at (-10, 20) gives sx 0, sy 20, w 40, h 80, dx 10
// and dy 0. When it returns false, the clip is left untouched.
bool ClipTo(int32_t tw, int32_t th, int32_t x, int32_t y, int32_t w, int32_t h, Clip* c) {
  // 64-bit sums, since x + w may pass the int32 range before it is cut to the texture.
  int64_t x0 = x, y0 = y, x1 = static_cast<int64_t>(x) + w, y1 = static_cast<int64_t>(y) + h;
  if (x0 < 0) x0 = 0;
  if (y0 < 0) y0 = 0;
  if (x1 > tw) x1 = tw;
  if (y1 > th) y1 = th;
  if (w <= 0 || h <= 0 || x1 <= x0 || y1 <= y0) return false;
  c->sx = static_cast<int32_t>(x0), c->sy = static_cast<int32_t>(y0);
  c->w = static_cast<int32_t>(x1 - x0), c->h = static_cast<int32_t>(y1 - y0);
  c->dx = static_cast<int32_t>(x0 - x), c->dy = static_cast<int32_t>(y0 - y);
  return true;
}
}  // namespace

// Does not flush, so a caller with vertices waiting must do that first. The values are recorded
// even without a context.
void GR_SetViewportScissor(int32_t x, int32_t y, int32_t w, int32_t h) {
  g_View.viewport[0] = x, g_View.viewport[1] = y, g_View.viewport[2] = w, g_View.viewport[3] = h;
  Context* c = g_Display.context;
  if (c == nullptr) return;
  const Viewport vp{static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h), 0, 1};
  c->RSSetViewports(1, &vp);
  // A script's port may lie anywhere in the int range: the far edges stop at its ends.
  const Rect r{x, y, Int_Saturate32(int64_t{x} + w), Int_Saturate32(int64_t{y} + h)};
  c->RSSetScissorRects(1, &r);
}

void GR_SetViewport(int32_t x, int32_t y, int32_t w, int32_t h) {
  if (g_Display.device == nullptr) return;
  FlushVertexBatch();
  // Written only here, so the temporary viewport of GR_CopyTextureRect does not show up in
  // GR_GetViewport.
  g_View.lastViewport[0] = x, g_View.lastViewport[1] = y, g_View.lastViewport[2] = w, g_View.lastViewport[3] = h;
  GR_SetViewportScissor(x, y, w, h);
}

void GR_GetViewport(int32_t out[4]) { std::memcpy(out, g_View.lastViewport, sizeof g_View.lastViewport); }
void GR_GetDeviceViewport(int32_t out[4]) { std::memcpy(out, g_View.viewport, sizeof g_View.viewport); }

void GR_SetRenderSize(int32_t w, int32_t h) {
  // Cut before the comparison: asking again for 1920 x 1080 in a 1280 x 720 window compares 1280 x
  // 720 with itself and returns early.
  w = std::min(w, g_Display.windowWidth);
  h = std::min(h, g_Display.windowHeight);
  if (w == g_Display.renderWidth && h == g_Display.renderHeight) return;
  g_Display.renderWidth = w;
  g_Display.renderHeight = h;
  if (g_Display.device == nullptr) return;
  FlushVertexBatch();
  GR_SetViewport(0, 0, w, h);
  GR_SetViewArea(0, 0, static_cast<float>(w), static_cast<float>(h), 0);
}

void GR_GetRenderSize(int32_t* w, int32_t* h) {
  *w = g_Display.renderWidth;
  *h = g_Display.renderHeight;
}

void GR_SetViewBounds(float x, float y, float w, float h, float angle) {
  float l, t, r, b;
  // Unrotated views skip the trigonometry. The margin of 0.999 makes up for the truncation below:
  // x = 10.5 and w = 100 give 9.501 and 111.499, stored as 9 and 111, so a partly covered
  // right-hand pixel stays inside.
  if (std::fabs(angle) < 0.001f) {
    l = x - 0.999f, t = y - 0.999f, r = x + w + 0.999f, b = y + h + 0.999f;
  } else {
    // The factor turns degrees into radians. Absolute values keep the extents positive in every
    // quadrant.
    const float a = angle * 0.017453292f, c = std::fabs(std::cos(a)), s = std::fabs(std::sin(a));
    // Size of the upright box around the rotated view, which keeps its centre: 100 x 50 at (0, 0)
    // turned by 90 degrees becomes about 50 x 100, from (25, -25) to (75, 75).
    const float W = c * w + s * h, H = s * w + c * h;
    l = x + (w - W) / 2, r = x + (w + W) / 2, t = y + (h - H) / 2, b = y + (h + H) / 2;
  }
  // A script's camera may be huge or NaN: cut to the int range rather than overflow.
  g_View.bounds[0] = Real_TruncateSaturating<int32_t>(l), g_View.bounds[1] = Real_TruncateSaturating<int32_t>(t);
  g_View.bounds[2] = Real_TruncateSaturating<int32_t>(r), g_View.bounds[3] = Real_TruncateSaturating<int32_t>(b);
}

void GR_GetViewBounds(int32_t out[4]) { std::memcpy(out, g_View.bounds, sizeof g_View.bounds); }

void GR_SetViewArea(float x, float y, float w, float h, float angle) {
  g_View.area[0] = x, g_View.area[1] = y, g_View.area[2] = w, g_View.area[3] = h, g_View.area[4] = angle;
  GR_SetViewBounds(x, y, w, h, angle);
  // The view turns about its centre by tilting the up vector: (0, 1, 0) at angle 0, about (-1, 0,
  // 0) at 90 degrees.
  const float cx = x + w / 2, cy = y + h / 2, r = -angle * 0.017453292f;
  const float at[3] = {cx, cy, 0.0f}, up[3] = {std::sin(r), std::cos(r), 0.0f};
  float view[16], proj[16];
  g_View.perspective = g_3DMode && g_RenderState.perspective;
  if (g_View.perspective) {
    // The eye stands w before the room so that the plane z = 0 fills the view exactly.
    const float eye[3] = {cx, cy, -w};
    Matrix_BuildLookAt(view, eye, at, up);
    // The window at distance 1 is 1 by h / w, so at distance w it has grown to w by h. For 640 x
    // 480 that is 1 x 0.75 growing to 640 x 480.
    Matrix_BuildPerspective(proj, 1.0f, h / w, 1.0f, 32000.0f);
  } else {
    // With depths 1 to 32000 from an eye at -16000, room z from -15999 to 16000 is visible.
    const float eye[3] = {cx, cy, -16000.0f};
    Matrix_BuildLookAt(view, eye, at, up);
    // The negative height flips the y axis, so that room y grows downwards in 2D.
    Matrix_BuildOrtho(proj, w, g_3DMode ? h : -h, 1.0f, 32000.0f);
  }
  g_GR_Projection2D = !g_View.perspective;
  GR_SetMatrices(nullptr, view, proj);
}

bool GR_ViewAreaIsPerspective() { return g_View.perspective; }

void GR_GetViewArea(float out[5]) { std::memcpy(out, g_View.area, sizeof g_View.area); }

// The perspective flag is left alone too, so GR_ViewAreaIsPerspective goes on answering for the
// last GR_SetViewArea.
void GR_StoreViewArea(float x, float y, float w, float h, float angle) {
  g_View.area[0] = x, g_View.area[1] = y, g_View.area[2] = w, g_View.area[3] = h, g_View.area[4] = angle;
}

bool GR_CopyTextureRect(int32_t targetWidth, int32_t targetHeight, GPUTexture* source, float sx, float sy, float dx,
                        float dy, float w, float h) {
  if (g_Display.device == nullptr || source == nullptr || source->width <= 0 || source->height <= 0) return false;
  // Has to precede the matrix change, or the caller's waiting vertices would be drawn under the
  // copy's view.
  FlushVertexBatch();
  float saved[5][16];
  for (int i = 0; i < 5; ++i) GR_GetMatrix(i, saved[i]);
  int32_t viewport[4];
  // Takes the device viewport rather than the one from GR_GetViewport, because that is what is in
  // force and must come back.
  GR_GetDeviceViewport(viewport);
  // The target's own 2D view: room pixel (x, y) is target pixel (x, y), whatever the caller's
  // world transform and view.
  const float tw = static_cast<float>(targetWidth), th = static_cast<float>(targetHeight);
  const float eye[3] = {tw / 2, th / 2, -16000.0f}, at[3] = {tw / 2, th / 2, 0.0f}, up[3] = {0.0f, 1.0f, 0.0f};
  float world[16], view[16], proj[16];
  Matrix_SetIdentity(world);
  Matrix_BuildLookAt(view, eye, at, up);
  Matrix_BuildOrtho(proj, tw, -th, 1.0f, 32000.0f);
  GR_SetMatrices(world, view, proj);
  GR_SetViewportScissor(0, 0, targetWidth, targetHeight);
  // Format 24 is VertexTexColourPos. The four vertices go clockwise from the top left, the order
  // the shared quad indices expect.
  auto* v = static_cast<VertexTexColourPos*>(AllocBatchQuads(source, 24, 1));
  if (v != nullptr) {
    // Texture coordinates are fractions of the source: sx = 64 and w = 128 in a texture 256 wide
    // give 0.25 and 0.75.
    const float u0 = sx / static_cast<float>(source->width), v0 = sy / static_cast<float>(source->height);
    const float u1 = (sx + w) / static_cast<float>(source->width), v1 = (sy + h) / static_cast<float>(source->height);
    v[0] = VertexTexColourPos{u0, v0, 0xFFFFFFFFu, dx, dy, 0.0f};
    v[1] = VertexTexColourPos{u1, v0, 0xFFFFFFFFu, dx + w, dy, 0.0f};
    v[2] = VertexTexColourPos{u1, v1, 0xFFFFFFFFu, dx + w, dy + h, 0.0f};
    v[3] = VertexTexColourPos{u0, v1, 0xFFFFFFFFu, dx, dy + h, 0.0f};
  }
  // The quad is only queued until now; restoring the matrices first would draw it under the
  // caller's view.
  FlushVertexBatch();
  GR_SetMatrices(saved[kMatrixWorld], saved[kMatrixView], saved[kMatrixProjection]);
  GR_SetViewportScissor(viewport[0], viewport[1], viewport[2], viewport[3]);
  return true;
}

uint32_t* GR_Texture_ReadPixels(GPUTexture* texture, int32_t x, int32_t y, int32_t w, int32_t h) {
  Device* device = g_Display.device;
  Context* c = g_Display.context;
  if (device == nullptr || c == nullptr || texture == nullptr) return nullptr;
  // The block is w x h whatever part lies on the texture: sides beyond any texture's are refused.
  if (w > kTextureMaxDimension || h > kTextureMaxDimension) return nullptr;
  // Waiting vertices may be meant for this very texture, and the read has to include them.
  FlushVertexBatch();
  Clip clip{};
  if (!ClipTo(texture->width, texture->height, x, y, w, h, &clip)) return nullptr;
  GR_Texture_MakeResident(texture, true, -1);
  if (texture->objects == nullptr || texture->objects->texture == nullptr) return nullptr;
  // The current target goes on being drawn into its multisampled copy: what is drawn after this
  // read needs another resolve.
  if ((texture->objects->flags & kTexObjMultisampled) != 0 && GR_IsColourTargetAt(GR_TargetLevel(), texture))
    texture->objects->flags |= kTexObjNeedsResolve;
  // A copy keeps the source's format: 16-bit pages are read as they are and widened below.
  const auto format = static_cast<Format>(texture->objects->format);
  // Only these two formats can be turned into RGBA by the row loop below, so others are refused
  // before anything is allocated.
  if (format != Format::kR8G8B8A8_UNorm && format != Format::kB5G6R5_UNorm) return nullptr;
  TextureDesc desc;
  // The staging texture holds just the clipped part, which therefore starts at its (0, 0).
  desc.width = static_cast<uint32_t>(clip.w);
  desc.height = static_cast<uint32_t>(clip.h);
  desc.format = format;
  desc.usage = Usage::kStaging;
  desc.cpuAccessFlags = kCpuAccessRead;
  Texture2D* staging = nullptr;
  Result r = device->CreateTexture2D(desc, nullptr, &staging);
  CHECK_HR(r, "GR_D3D_Device->CreateTexture2D");
  if (Failed(r) || staging == nullptr) return nullptr;
  // Right and bottom are exclusive: sx = 0 and w = 40 cover columns 0 to 39.
  const Box box{static_cast<uint32_t>(clip.sx), static_cast<uint32_t>(clip.sy), 0,
                static_cast<uint32_t>(clip.sx + clip.w), static_cast<uint32_t>(clip.sy + clip.h), 1};
  c->CopySubresourceRegion(staging, 0, 0, 0, 0, texture->objects->texture, 0, &box);
  MappedSubresource m;
  r = c->Map(staging, 0, MapType::kRead, 0, &m);
  CHECK_HR(r, "GR_D3D_Context->Map");
  if (Failed(r) || m.data == nullptr) {
    // The staging texture belongs to this function, so each way out after its creation has to
    // release it.
    staging->Release();
    return nullptr;
  }
  const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4u;
  // Sized for the caller's whole rectangle, not the clipped one, so pixels keep their places. The
  // loop writes only the clipped part, so the zeros outside it must come from the allocation.
  auto* out = static_cast<uint32_t*>(MemoryManager_Alloc(bytes, __FILE__, __LINE__, true));
  for (int32_t row = 0; row < clip.h; ++row) {
    // Rows are stepped by the pitch the device reports, which may be larger than the pixels need.
    const uint8_t* src = static_cast<const uint8_t*>(m.data) + static_cast<size_t>(row) * m.rowPitch;
    // With w = 50, dx = 10 and dy = 0, row 2 starts at pixel 2 * 50 + 10 = 110.
    uint32_t* dst = out + static_cast<size_t>(clip.dy + row) * static_cast<size_t>(w) + clip.dx;
    if (format == Format::kR8G8B8A8_UNorm) {
      std::memcpy(dst, src, static_cast<size_t>(clip.w) * 4u);
      continue;
    }
    // 16-bit pixels are put together low byte first: bytes 0x00 0xF8 make 0xF800.
    for (int32_t col = 0; col < clip.w; ++col)
      dst[col] = ImageDecode_Expand565(static_cast<uint16_t>(src[2 * col] | (src[2 * col + 1] << 8)));
  }
  // The mapped rows may not be read after this, so it follows the last copy.
  c->Unmap(staging, 0);
  staging->Release();
  return out;
}

void GR_Texture_WritePixels(const uint32_t* pixels, GPUTexture* texture, int32_t x, int32_t y, int32_t w,
                            int32_t h) {
  Context* c = g_Display.context;
  if (c == nullptr || texture == nullptr || pixels == nullptr) return;
  // Queued draws that use this texture must still see its old pixels.
  FlushVertexBatch();
  Clip clip{};
  if (!ClipTo(texture->width, texture->height, x, y, w, h, &clip)) return;
  GR_Texture_MakeResident(texture, true, -1);
  if (texture->objects == nullptr || texture->objects->texture == nullptr) return;
  // The first caller pixel that lies on the texture; dy whole rows and dx pixels are skipped.
  const uint32_t* first = pixels + static_cast<size_t>(clip.dy) * static_cast<size_t>(w) + clip.dx;
  // Nothing was cut off, so the block goes up in one call with the caller's own row length.
  if (clip.w == w && clip.h == h) {
    const Box box{static_cast<uint32_t>(x), static_cast<uint32_t>(y), 0, static_cast<uint32_t>(x + w),
                  static_cast<uint32_t>(y + h), 1};
    c->UpdateSubresource(texture->objects->texture, 0, &box, pixels, static_cast<uint32_t>(w) * 4u, 0);
    return;
  }
  // A clipped block goes up row by row, each with a box one pixel high. The source still advances
  // by the full w, passing over the pixels cut off: 40 of every 50 are sent in the example at
  // ClipTo.
  for (int32_t row = 0; row < clip.h; ++row) {
    const Box box{static_cast<uint32_t>(clip.sx), static_cast<uint32_t>(clip.sy + row), 0,
                  static_cast<uint32_t>(clip.sx + clip.w), static_cast<uint32_t>(clip.sy + row + 1), 1};
    c->UpdateSubresource(texture->objects->texture, 0, &box, first + static_cast<size_t>(row) * w, static_cast<uint32_t>(clip.w) * 4u, 0);
  }
}

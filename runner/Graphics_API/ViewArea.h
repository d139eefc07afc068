#pragma once
// Where the renderer draws: the device viewport, the 2D view area mapped onto it (with the view
// and projection it implies), the view bounds, and pixel read-back and write of textures.
#include <cstdint>

struct GPUTexture;

void GR_SetViewportScissor(int32_t x, int32_t y, int32_t w, int32_t h);
// Flushes, remembers the viewport and sets it with its scissor; nothing without a device.
void GR_SetViewport(int32_t x, int32_t y, int32_t w, int32_t h);
// The viewport of the last GR_SetViewport (what the surface stack saves).
void GR_GetViewport(int32_t out[4]);
// The viewport last sent to the device (by either call above).
void GR_GetDeviceViewport(int32_t out[4]);

// The size drawing is laid out for, at most the window's client size. A change (with a device)
// flushes and sets the viewport and a 2D view of (0, 0, w, h).
void GR_SetRenderSize(int32_t w, int32_t h);
void GR_GetRenderSize(int32_t* w, int32_t* h);

// Stores the area and sets a look-at view and a projection centred on it: orthographic with y down
// in 2D; in 3D mode a perspective one (perspective flag set) or an orthographic one with y up.
void GR_SetViewArea(float x, float y, float w, float h, float angle);
// Whether the last view area set a perspective projection.
bool GR_ViewAreaIsPerspective();
// x, y, w, h, angle of the current view area: the last GR_SetViewArea or GR_StoreViewArea.
void GR_GetViewArea(float out[5]);
// Records the current view area without touching the bounds or the matrices (a camera applied
// sets those itself).
void GR_StoreViewArea(float x, float y, float w, float h, float angle);
void GR_SetViewBounds(float x, float y, float w, float h, float angle);
// left, top, right, bottom.
void GR_GetViewBounds(int32_t out[4]);
// Whether the projection in force is a plain 2D one.
extern bool g_GR_Projection2D;

// Draws the w x h rectangle of `source` at (sx, sy) to (dx, dy) of the bound target of
// targetWidth x targetHeight, unscaled and white, under a plain 2D view of the target; the five
// matrices and the viewport are as before afterwards. False without a device or source.
bool GR_CopyTextureRect(int32_t targetWidth, int32_t targetHeight, GPUTexture* source, float sx, float sy, float dx,
                        float dy, float w, float h);

// w x h pixels (RGBA bytes, red first) clipped to the texture: outside pixels stay 0. Null when
// nothing of the rectangle lies on the texture, a side is longer than any texture's, or without a
// device; the caller frees the block
// with MemoryManager_Free.
uint32_t* GR_Texture_ReadPixels(GPUTexture* texture, int32_t x, int32_t y, int32_t w, int32_t h);
// Writes w x h pixels at (x, y), clipped to the texture.
void GR_Texture_WritePixels(const uint32_t* pixels, GPUTexture* texture, int32_t x, int32_t y, int32_t w, int32_t h);

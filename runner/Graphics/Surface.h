#pragma once
// Surfaces: off-screen render targets addressed by small integer ids, the stack of targets that
// surface_set_target and surface_reset_target keep, and the application surface's record.
#include <cstdint>

class TBitmap;

struct SurfaceRecord {
  int32_t id = -1;
  int32_t texture = -1;  // texture index, -1 while the surface has none
  int32_t width = 0;
  int32_t height = 0;
};

constexpr int32_t kSurfaceStackDepth = 17;
constexpr int32_t kNoApplicationSurface = static_cast<int32_t>(0xFEEEDEADu);

// id < 0: a new surface; id >= 0: a new texture for that existing record. -1 on failure.
int32_t Surface_Create(int32_t width, int32_t height, int32_t id);
// kind 1 and 2 are the special formats; others 32-bit.
int32_t Surface_CreateSpecial(int32_t width, int32_t height, int32_t id, int32_t kind);
bool Surface_Exists(int32_t id);
// The surfaces that exist (for debug_event).
int32_t Surface_CountLive();
SurfaceRecord* Surface_Get(int32_t id);
int32_t Surface_GetTexture(int32_t id);
int32_t Surface_GetWidth(int32_t id);
int32_t Surface_GetHeight(int32_t id);
// Unless !force and id is the application surface.
void Surface_Free(int32_t id, bool force);
// Frees every surface (device reset, shut-down): surfaces do not survive a device reset.
void Surface_FreeAll();
bool Surface_IsOnStack(int32_t id);
bool Surface_Resize(int32_t id, int32_t width, int32_t height);

bool Surface_SetTarget(int32_t slot, int32_t id);
bool Surface_ResetTarget();
int32_t Surface_GetTarget();
int32_t Surface_GetTargetExt(int32_t slot);
int32_t Surface_StackCount();

// Drawing a surface's texture; false for an unknown id or one without texture.
bool Surface_Draw(int32_t id, float x, float y);
bool Surface_DrawExt(int32_t id, float x, float y, float xscale, float yscale, float angle, uint32_t colour,
                     float alpha);
bool Surface_DrawStretched(int32_t id, float x, float y, float width, float height, uint32_t colour, float alpha);
bool Surface_DrawPart(int32_t id, float left, float top, float w, float h, float x, float y, float xscale,
                      float yscale, uint32_t colour, float alpha);
// Angle in degrees; corner colours top-left, top-right, bottom-right, bottom-left.
bool Surface_DrawGeneral(int32_t id, float left, float top, float w, float h, float x, float y, float xscale,
                         float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha);
bool Surface_DrawTiled(int32_t id, float x, float y, float xscale, float yscale, bool across, bool down,
                       float areaLeft, float areaTop, float areaWidth, float areaHeight, uint32_t colour, float alpha);

// w x h pixels read back into a new 32-bit bitmap (parts outside the surface transparent black);
// null for an unknown surface, an empty rectangle or a side longer than any texture's.
TBitmap* Surface_GrabBitmap(int32_t id, int32_t x, int32_t y, int32_t w, int32_t h);
// w x h RGBA pixels (outside parts 0) in a block the caller frees with MemoryManager_Free; null when
// the surface is unknown, the rectangle misses it or a side is longer than any texture's.
uint32_t* Surface_ReadPixels(int32_t id, int32_t x, int32_t y, int32_t w, int32_t h);
// w x h RGBA pixels written at (x, y), clipped to the surface; false when the surface is unknown,
// has no texture or there is no device.
bool Surface_WritePixels(int32_t id, const uint32_t* pixels, int32_t x, int32_t y, int32_t w, int32_t h);

// Whether surfaces made afterwards get a depth buffer.
void Surface_SetDepthEnabled(bool on);
bool Surface_DepthEnabled();

// The surface the room is drawn to before it reaches the window; -1 when there is none.
int32_t Surface_GetApplicationSurface();
void Surface_SetApplicationSurface(int32_t id);
// Its size as the size queries report it (the game's window size until it is made).
void Surface_SetApplicationSize(int32_t width, int32_t height);
void Surface_GetApplicationSize(int32_t* width, int32_t* height);
// A resize asked by script, applied by the room drawing at its next start.
void Surface_RequestApplicationResize(int32_t width, int32_t height);
bool Surface_TakeApplicationResize(int32_t* width, int32_t* height);

// Start of a game: no surfaces, ids from 0, the application surface at the header's size.
void Surface_Init();

// The surface ids in ascending order, at most capacity of them written; returns how many exist.
int32_t Surface_ListIds(int32_t* out, int32_t capacity);

/*
 * Keeps a table of surfaces, each a record naming a slot of the texture table, and draws, reads
 * and redirects rendering through those textures. Creation enters a record and attaches a
 * render-target texture; drawing and pixel access look the record up by id and pass its texture to
 * the GR_ calls. Setting slot 0 saves the view, projection flags and four current targets on a
 * fixed stack before switching, and the reset puts them back, so sets and resets must pair up. All
 * of it shares g_Surfaces, which also holds the application surface's id and its reported size.
 * Surface_Init must run once the game header is loaded, since it takes that size from it.
 */
#include "runner/Graphics/Surface.h"

#include <cstring>
#include <map>

#include "runner/Code/Console.h"
#include "runner/Code/Error.h"
#include "runner/Graphics/Camera.h"
#include "runner/Graphics/CullBounds.h"
#include "runner/Graphics/D3D.h"
#include "runner/Graphics/GuiDisplay.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics/TexturePage.h"
#include "runner/Graphics_API/Bitmap.h"
#include "runner/Graphics_API/Display.h"
#include "runner/Graphics_API/GPUTexture.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Graphics_API/ViewArea.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Support/GameFile.h"

namespace {

// What a set of slot 0 replaces and the matching reset restores. The matrices are filled only when
// hadCamera is true, so RestoreView must check it before reading them.
struct SurfaceStackEntry {
  int32_t viewport[4];
  float viewArea[5];
  float viewMat[16];
  float projMat[16];
  bool hadCamera;  // second generation with an active camera: the area and matrices are its own
  bool projection2D;
  bool noSpriteCulling;  // a d3d projection made while drawing into the target is the target's own
  int32_t targets[4];
  bool pushedLevel;  // the set took a level of the device target stack, which the reset gives back
};

// The targets array holds surface ids, with -1 for an empty slot, and stack[0] to stack[count - 1]
// are the live entries. The application id is kept apart from the table and may name a surface
// whose record is gone, for instance after a failed creation.
struct SurfaceState {
  std::map<int32_t, SurfaceRecord> table;
  int32_t nextId = 0;
  int32_t targets[4] = {-1, -1, -1, -1};
  int32_t application = kNoApplicationSurface;
  int32_t appWidth = 0, appHeight = 0;
  int32_t pendingWidth = 0, pendingHeight = 0;
  bool pending = false;
  SurfaceStackEntry stack[kSurfaceStackDepth];
  int32_t count = 0;
};
SurfaceState g_Surfaces;

bool HaveDevice() { return g_Display.device != nullptr; }

GPUTexture* TextureOf(const SurfaceRecord* r) { return r != nullptr ? Texture_GetTexture(r->texture) : nullptr; }

// Gives a surface its texture, for a new id or an existing record. An existing record's old
// texture is overwritten without being freed, so the caller releases it first, as Surface_Resize
// does.
int32_t CreateInto(int32_t width, int32_t height, int32_t id, bool special, int32_t kind) {
  SurfaceState& s = g_Surfaces;
  if (id >= 0) {
    if (s.table.find(id) == s.table.end()) return -1;
  } else {
    // The search starts after the last id handed out, so the id of a freed surface is not given
    // out again until Surface_Init restarts the count: with 0, 1 and 2 made and 1 freed, the next
    // is 3.
    id = s.nextId;
    while (s.table.find(id) != s.table.end()) ++id;
    s.table[id] = SurfaceRecord{id, -1, 0, 0};
    s.nextId = id + 1;
  }
  const int32_t texture = Texture_CreateRenderTarget(width, height, true, special, special ? kind : 4);
  if (texture < 0) {
    // On failure the record goes too, even one that existed before the call, so the id stops being
    // valid. The application surface then reports 1 x 1 and not -1, because its size queries don't
    // look at the record.
    if (id == s.application) s.appWidth = s.appHeight = 1;
    s.table.erase(id);
    return -1;
  }
  SurfaceRecord& r = s.table[id];
  r.texture = texture, r.width = width, r.height = height;
  if (id == s.application) s.appWidth = width, s.appHeight = height;
  return id;
}

// Frees a record's texture, taking it off the device targets first.
void FreeTexture(SurfaceRecord& r) {
  GPUTexture* t = TextureOf(&r);
  if (t != nullptr) GR_RemoveFromTargets(t);
  Texture_Free(r.texture);
  r.texture = -1;
}

// Stores the view area as x, y, width, height, angle, from the active camera for second-generation
// data and otherwise from the device layer. Without a camera the matrices stay unwritten.
void SaveView(SurfaceStackEntry& e) {
  CCamera* c = g_GameFile.secondGeneration ? Camera_GetActive() : nullptr;
  e.hadCamera = c != nullptr;
  if (c == nullptr) {
    GR_GetViewArea(e.viewArea);
    return;
  }
  e.viewArea[0] = c->viewX, e.viewArea[1] = c->viewY, e.viewArea[2] = c->viewWidth, e.viewArea[3] = c->viewHeight;
  e.viewArea[4] = c->angle;
  // A camera an earlier reset gave its area back to still holds that surface's matrices.
  if (c->dirty) Camera_Rebuild(c);
  std::memcpy(e.viewMat, c->viewMat, sizeof e.viewMat);
  std::memcpy(e.projMat, c->projMat, sizeof e.projMat);
}

// The 2D view of a surface of w x h: second-generation data draws through the default camera,
// which becomes the active one.
void SetSurfaceView(int32_t w, int32_t h) {
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  // Camera_ApplyDefault runs only for second-generation data; when it gives no camera, the plain
  // view area is set, as for older data.
  if (!g_GameFile.secondGeneration || Camera_ApplyDefault(fw, fh) == nullptr) GR_SetViewArea(0, 0, fw, fh, 0);
}

// Counterpart of SaveView. It uses the camera active now, which may have become active only when
// the surface's view was set, so that camera can exist although none was saved.
void RestoreView(const SurfaceStackEntry& e) {
  CCamera* c = g_GameFile.secondGeneration ? Camera_GetActive() : nullptr;
  if (c == nullptr || !e.hadCamera) {
    GR_SetViewArea(e.viewArea[0], e.viewArea[1], e.viewArea[2], e.viewArea[3], e.viewArea[4]);
    if (c == nullptr) return;
    // No matrices were saved: the camera the set made active takes the area back and rebuilds from
    // it when next used, or it went on holding the surface's view while the window's was drawn.
    c->viewX = e.viewArea[0], c->viewY = e.viewArea[1], c->viewWidth = e.viewArea[2], c->viewHeight = e.viewArea[3];
    c->angle = e.viewArea[4];
    c->dirty = true;
    return;
  }
  c->viewX = e.viewArea[0], c->viewY = e.viewArea[1], c->viewWidth = e.viewArea[2], c->viewHeight = e.viewArea[3];
  c->angle = e.viewArea[4];
  Camera_SetViewMat(c, e.viewMat);
  Camera_SetProjMat(c, e.projMat);
  // The saved matrices already match the area, so the camera is marked up to date before it is
  // applied; left dirty, it would count as needing a rebuild from the area.
  c->dirty = false;
  Camera_Apply(c);
}

// A texture the device can draw into: one it cannot make (larger than its largest texture) has
// no view, and a target level without views draws to the screen.
bool CanTarget(GPUTexture* t) {
  GR_Texture_MakeResident(t, false, -1);
  return t->objects != nullptr && t->objects->targetView != nullptr;
}

// Looks at all four slots. An empty slot holds -1, so asking about -1 answers true while any slot
// is free.
bool IsCurrentTarget(int32_t id) {
  for (int32_t t : g_Surfaces.targets)
    if (t == id) return true;
  return false;
}

}  // namespace

int32_t Surface_Create(int32_t width, int32_t height, int32_t id) { return CreateInto(width, height, id, false, 0); }

int32_t Surface_CreateSpecial(int32_t width, int32_t height, int32_t id, int32_t kind) {
  return CreateInto(width, height, id, true, kind);
}

bool Surface_Exists(int32_t id) { return g_Surfaces.table.find(id) != g_Surfaces.table.end(); }
int32_t Surface_CountLive() { return static_cast<int32_t>(g_Surfaces.table.size()); }

SurfaceRecord* Surface_Get(int32_t id) {
  auto it = g_Surfaces.table.find(id);
  return it != g_Surfaces.table.end() ? &it->second : nullptr;
}

int32_t Surface_GetTexture(int32_t id) {
  const SurfaceRecord* r = Surface_Get(id);
  return r != nullptr ? r->texture : -1;
}

// The application surface answers from the size kept beside the table, so scripts still get a
// usable number while it has no record or its creation failed. Other ids without a record give -1.
int32_t Surface_GetWidth(int32_t id) {
  if (id == g_Surfaces.application) return g_Surfaces.appWidth;
  const SurfaceRecord* r = Surface_Get(id);
  return r != nullptr ? r->width : -1;
}

int32_t Surface_GetHeight(int32_t id) {
  if (id == g_Surfaces.application) return g_Surfaces.appHeight;
  const SurfaceRecord* r = Surface_Get(id);
  return r != nullptr ? r->height : -1;
}

void Surface_Free(int32_t id, bool force) {
  if (!force && id == g_Surfaces.application) return;
  SurfaceRecord* r = Surface_Get(id);
  if (r == nullptr) return;
  // Batched vertices may still use this texture or be meant for this target, so they are drawn
  // before either goes away.
  FlushVertexBatch();
  // The reset comes before the texture is freed, so the previous target and view are back in force
  // by then. It doesn't touch the table, so r still points at the record afterwards.
  if (IsCurrentTarget(id)) Surface_ResetTarget();
  FreeTexture(*r);
  g_Surfaces.table.erase(id);
  if (id == g_Surfaces.application) g_Surfaces.application = kNoApplicationSurface;
}

// Every entry of the stack is dropped with the surfaces it names, and the device goes back to its
// screen target: nothing can draw into a texture that was freed.
void Surface_FreeAll() {
  SurfaceState& s = g_Surfaces;
  // With nothing set as target the device isn't touched, which lets Surface_Init call this whether
  // or not anything was ever drawn.
  if (s.count > 0 || s.targets[0] != -1) {
    FlushVertexBatch();
    GR_ResetTargets();
    GR_ApplyTargets();
  }
  s.count = 0;
  for (int32_t& t : s.targets) t = -1;
  for (auto& [id, r] : s.table) FreeTexture(r);
  s.table.clear();
  s.application = kNoApplicationSurface;
}

// The entries hold the targets that were in force before each set, and the newest ones are only in
// the current array, so both have to be searched.
bool Surface_IsOnStack(int32_t id) {
  const SurfaceState& s = g_Surfaces;
  for (int32_t i = s.count - 1; i >= 0; --i)
    for (int32_t t : s.stack[i].targets)
      if (t == id) return true;
  return IsCurrentTarget(id);
}

// Keeps the id and replaces the texture, losing the picture. A surface in use as a target, now or
// in a saved entry, is refused, because a later reset would return to it. If the new texture can't
// be made, CreateInto erases the record and the id no longer exists.
bool Surface_Resize(int32_t id, int32_t width, int32_t height) {
  if (Surface_IsOnStack(id)) return false;
  SurfaceRecord* r = Surface_Get(id);
  if (r == nullptr) return false;
  FreeTexture(*r);
  r->width = r->height = 0;
  if (id == g_Surfaces.application) g_Surfaces.appWidth = g_Surfaces.appHeight = 1;
  return Surface_Create(width, height, id) >= 0;
}

bool Surface_SetTarget(int32_t slot, int32_t id) {
  SurfaceState& s = g_Surfaces;
  if (slot < 0 || slot > 3) return false;
  // Waiting vertices belong to the old target, so they are drawn before the switch. Setting the
  // current target again needs neither a flush nor a device.
  if (id != s.targets[slot]) {
    if (!HaveDevice()) return false;
    FlushVertexBatch();
  }
  SurfaceRecord* r = Surface_Get(id);
  if (r == nullptr) {
    Error_ReportRuntime("Trying to set a surface target that does not exist.", false);
    return false;
  }
  GPUTexture* texture = TextureOf(r);
  if (texture == nullptr) return false;
  if (s.count >= kSurfaceStackDepth) {
    Error_ReportRuntime("Surface stack is full - ensure surface_reset_target() is called for each surface_set_target().",
                        false);
    return false;
  }
  // Slot 0 pushes an entry even when id is already the target, so that every successful set has
  // its own reset. From four empty slots, setting 5 saves -1 and makes count 1; setting 7 inside
  // it saves 5 and makes count 2; the next reset returns to 5.
  if (slot == 0) {
    SurfaceStackEntry& e = s.stack[s.count++];
    GR_GetViewport(e.viewport);
    SaveView(e);
    e.projection2D = g_GR_Projection2D;
    e.noSpriteCulling = GR_NoSpriteCulling;
    // Copied before any slot changes, and with all four slots, so that the reset also undoes what
    // was set in slots 1 to 3 in between.
    std::memcpy(e.targets, s.targets, sizeof e.targets);
    e.pushedLevel = false;
    if (id != s.targets[0]) {
      // Failed as a refused push is: the entry stays for the matching reset to remove.
      if (!CanTarget(texture)) return false;
      if (!GR_PushTargets()) {
        Error_ReportRuntime(
            "surface stack is full - ensure surface_reset_target() is called for each surface_set_target().", false);
        return false;
      }
      // Recorded as soon as the level is taken, since the reset decides by this flag whether to
      // pop the device stack or to set the slots one by one.
      e.pushedLevel = true;
      if (!GR_SetTarget(0, texture)) return false;
      // Viewport and view take the size of the surface, so that drawing coordinates are its pixels
      // with (0, 0) at its corner. The cull bounds depend on the view and are dropped after it.
      GR_SetViewport(0, 0, r->width, r->height);
      SetSurfaceView(r->width, r->height);
      s.targets[0] = id;
      GR_InvalidateCullBounds();
    }
    return true;
  }
  // Slots 1 to 3 push nothing and leave the view alone. After setting slot 0 to 5 and slot 1 to 6,
  // a single reset restores both from the entry slot 0 pushed.
  if (id != s.targets[slot]) {
    if (!CanTarget(texture)) return false;
    s.targets[slot] = id;
    GR_SetTarget(slot, texture);
  }
  return true;
}

// Pops the newest entry. The device is touched only when some slot differs from what was saved, so
// the reset after a refused target or a repeated set of the same one just drops the entry and
// restores the flags.
bool Surface_ResetTarget() {
  SurfaceState& s = g_Surfaces;
  if (s.count == 0) {
    Error_ReportRuntime("Unbalanced surface stack. you are trying to pop a surface that has not been set.", false);
    return false;
  }
  const SurfaceStackEntry& e = s.stack[s.count - 1];
  bool changed = false;
  for (int32_t k = 3; k >= 0; --k) changed = changed || e.targets[k] != s.targets[k];
  if (changed) {
    // Leaving here keeps the entry on the stack, so the reset can be tried again once there is a
    // device.
    if (!HaveDevice()) return false;
    FlushVertexBatch();
    if (e.pushedLevel) {
      if (!GR_PopTargets()) return false;
    } else {
      // Only slots 1-3 changed since a set of the current target: popping a level here would take
      // the one an outer set pushed, and drawing would go to the target below it.
      for (int32_t k = 0; k < 4; ++k)
        if (e.targets[k] != s.targets[k]) GR_SetTarget(k, TextureOf(Surface_Get(e.targets[k])));
    }
  }
  // The entry stays readable through e after this, as the stack is a fixed array and nothing is
  // pushed before the function returns.
  --s.count;
  std::memcpy(s.targets, e.targets, sizeof s.targets);
  g_GR_Projection2D = e.projection2D;
  GR_NoSpriteCulling = e.noSpriteCulling;
  if (s.count == 0 && g_GuiSettings.drawingGui) {
    // Back on the window in the GUI pass: the GUI layer's own view, whatever camera the surface
    // made active (restoring a camera's matrices here drew the GUI at another surface's scale).
    Display_UpdateGuiBounds();
    GR_InvalidateCullBounds();
  } else if (changed) {
    GR_SetViewport(e.viewport[0], e.viewport[1], e.viewport[2], e.viewport[3]);
    RestoreView(e);
    // Assigned again after RestoreView, so that the saved flag is the one left standing whatever
    // the view calls did to it.
    g_GR_Projection2D = e.projection2D;
    GR_InvalidateCullBounds();
  }
  return true;
}

int32_t Surface_GetTarget() { return g_Surfaces.targets[0]; }

int32_t Surface_GetTargetExt(int32_t slot) { return slot >= 0 && slot <= 3 ? g_Surfaces.targets[slot] : -1; }

int32_t Surface_StackCount() { return g_Surfaces.count; }

// White at the current draw alpha.
bool Surface_Draw(int32_t id, float x, float y) {
  const SurfaceRecord* r = Surface_Get(id);
  if (r == nullptr || !Texture_Exists(r->texture)) return false;
  return GR_DrawTextureSimple(r->texture, x, y);
}

bool Surface_DrawExt(int32_t id, float x, float y, float xscale, float yscale, float angle, uint32_t colour,
                     float alpha) {
  const SurfaceRecord* r = Surface_Get(id);
  if (r == nullptr || !Texture_Exists(r->texture)) return false;
  // Degrees to radians: 90 becomes about 1.5708.
  return GR_DrawTexture(r->texture, 0, 0, x, y, xscale, yscale, angle * 0.017453292f, colour, alpha);
}

bool Surface_DrawStretched(int32_t id, float x, float y, float width, float height, uint32_t colour, float alpha) {
  const SurfaceRecord* r = Surface_Get(id);
  if (r == nullptr || !Texture_Exists(r->texture)) return false;
  // Guards the divisions below: a record has size 0 while it is without a texture during a resize.
  // A surface 64 wide drawn 320 wide gets an x scale of 5.
  if (width <= 0 || height <= 0 || r->width <= 0 || r->height <= 0) return false;
  return GR_DrawTexture(r->texture, 0, 0, x, y, width / static_cast<float>(r->width),
                        height / static_cast<float>(r->height), 0, colour, alpha);
}

bool Surface_DrawPart(int32_t id, float left, float top, float w, float h, float x, float y, float xscale,
                      float yscale, uint32_t colour, float alpha) {
  const SurfaceRecord* r = Surface_Get(id);
  if (r == nullptr) {
    // Unlike the other drawing calls here, a missing surface is also reported as a runtime error.
    Error_ReportRuntime("Trying to use non-existing surface.", false);
    return false;
  }
  if (!Texture_Exists(r->texture)) return false;
  return GR_DrawTexturePart(r->texture, left, top, w, h, x, y, xscale, yscale, 0, colour, alpha);
}

uint32_t* Surface_ReadPixels(int32_t id, int32_t x, int32_t y, int32_t w, int32_t h) {
  const SurfaceRecord* r = Surface_Get(id);
  GPUTexture* t = TextureOf(r);
  if (!HaveDevice() || t == nullptr) return nullptr;
  return GR_Texture_ReadPixels(t, x, y, w, h);
}

bool Surface_WritePixels(int32_t id, const uint32_t* pixels, int32_t x, int32_t y, int32_t w, int32_t h) {
  GPUTexture* t = TextureOf(Surface_Get(id));
  if (!HaveDevice() || t == nullptr || pixels == nullptr) return false;
  GR_Texture_WritePixels(pixels, t, x, y, w, h);
  return true;
}

TBitmap* Surface_GrabBitmap(int32_t id, int32_t x, int32_t y, int32_t w, int32_t h) {
  const SurfaceRecord* r = Surface_Get(id);
  if (!HaveDevice() || TextureOf(r) == nullptr || w <= 0 || h <= 0) return nullptr;
  if (w > kTextureMaxDimension || h > kTextureMaxDimension) return nullptr;
  // Drawing still in the batch has to reach the texture before it is read back.
  FlushVertexBatch();
  // Summed in 64 bits, so that a large x plus w can't wrap around and pass as inside. On a surface
  // 100 wide, x = 90 with w = 20 ends at 110 and counts as outside, which is logged but still
  // read.
  const bool inside = x >= 0 && y >= 0 && static_cast<int64_t>(x) + w <= r->width &&
                      static_cast<int64_t>(y) + h <= r->height;
  if (!inside)
    DebugConsole->Output("Trying to grab data from outside surface bounds: x = %d, y = %d, w = %d, h = %d\n", x, y,
                         w, h);
  uint32_t* pixels = Surface_ReadPixels(id, x, y, w, h);
  auto* bitmap = new TBitmap();
  bitmap->SetFormat(7);
  bitmap->SetWidth(w);
  bitmap->SetHeight(h);
  uint8_t* row = nullptr;
  int32_t pitch = 0;
  uint8_t* locked = bitmap->Lock(0, &row, &pitch);
  if (row != nullptr) {
    for (int32_t i = 0; i < h; ++i) {
      // The bitmap's rows are pitch bytes apart while the pixels read are packed at w * 4, so the
      // copy goes row by row. Without pixels the rows are cleared.
      uint8_t* dst = row + static_cast<ptrdiff_t>(i) * pitch;
      if (pixels != nullptr)
        std::memcpy(dst, pixels + static_cast<size_t>(i) * static_cast<size_t>(w), static_cast<size_t>(w) * 4u);
      else
        std::memset(dst, 0, static_cast<size_t>(w) * 4u);
    }
  }
  bitmap->Unlock(locked);
  // The pixel block is released here; the bitmap passes to the caller.
  if (pixels != nullptr) MemoryManager_Free(pixels);
  return bitmap;
}

void Surface_SetDepthEnabled(bool on) { g_SurfaceDepthBuffers = on; }
bool Surface_DepthEnabled() { return g_SurfaceDepthBuffers; }

// Turns the internal marker for no application surface into -1. The marker differs from -1 so that
// an invalid id of -1 isn't taken for the application surface in the comparisons above.
int32_t Surface_GetApplicationSurface() {
  return g_Surfaces.application == kNoApplicationSurface ? -1 : g_Surfaces.application;
}
void Surface_SetApplicationSurface(int32_t id) { g_Surfaces.application = id < 0 ? kNoApplicationSurface : id; }
void Surface_SetApplicationSize(int32_t width, int32_t height) {
  g_Surfaces.appWidth = width;
  g_Surfaces.appHeight = height;
}
void Surface_GetApplicationSize(int32_t* width, int32_t* height) {
  *width = g_Surfaces.appWidth;
  *height = g_Surfaces.appHeight;
}
// Holds one request: a second one before it is taken replaces the first.
void Surface_RequestApplicationResize(int32_t width, int32_t height) {
  g_Surfaces.pendingWidth = width;
  g_Surfaces.pendingHeight = height;
  g_Surfaces.pending = true;
}
// Hands the request out once and clears it. Without one the outputs are left unwritten, so the
// caller must check the result first.
bool Surface_TakeApplicationResize(int32_t* width, int32_t* height) {
  if (!g_Surfaces.pending) return false;
  g_Surfaces.pending = false;
  *width = g_Surfaces.pendingWidth;
  *height = g_Surfaces.pendingHeight;
  return true;
}

// The header must be loaded before this, as the reported size comes from it.
void Surface_Init() {
  Surface_FreeAll();
  g_Surfaces.nextId = 0;
  g_SurfaceDepthBuffers = true;
  g_Surfaces.pending = false;
  g_Surfaces.appWidth = g_GameFile.header.windowWidth;
  g_Surfaces.appHeight = g_GameFile.header.windowHeight;
}

// Counts on past the capacity, so a caller can see that its array was too short: with 5 surfaces
// and room for 3, three ids are written and 5 is returned.
int32_t Surface_ListIds(int32_t* out, int32_t capacity) {
  int32_t n = 0;
  for (const auto& entry : g_Surfaces.table) {
    if (n < capacity) out[n] = entry.first;
    ++n;
  }
  return n;
}

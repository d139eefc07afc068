/*
 * Connects script surface functions to the runner's surface layer, checking arguments and turning
 * outcomes into script values. Surfaces are known by integer ids, and the target stack, the depth
 * setting and the application surface's size live behind the Surface_ calls. A surface on the
 * target stack can be neither resized nor freed from here. Pixel reads return a block that the
 * reading helper frees, and copies borrow the target stack and render state, then put both back.
 * The names become callable through the table that Surface_RegisterBuiltins hands over.
 */
#include "runner/Function/Function_Surface.h"

#include <cstdint>

#include "runner/Code/Arguments.h"
#include "runner/Code/Error.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Debug/DebugMessages.h"
#include "runner/Graphics/Surface.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics/TexturePage.h"
#include "runner/Graphics_API/PngCache.h"
#include "runner/Graphics_API/RenderState.h"
#include "runner/Graphics_API/ViewArea.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Support/GameFile.h"

namespace {

// Scripts receive truth values as the reals 1 and 0.
void SetBool(RValue* result, bool b) { RValue_SetReal(result, b ? 1.0 : 0.0); }

void TellCreated(int32_t w, int32_t h, int32_t id) {
  // The check comes first, so nothing is queued unless the game file asks for debugger messages.
  if (GameFile_TellsDebugger()) Debug_QueueMessage(kDebugMessageGraphics, "Create %ix%i surface (id %i)", w, h, id);
}

KW_BUILTIN(F_SurfaceCreate) {
  KW_NEED_ARGS(2);
  const int32_t w = Arg_GetInt32(args, 0), h = Arg_GetInt32(args, 1);
  if (w == 0 || h == 0) Error_ReportRuntime("Can't create a surface with either a width or height of 0", false);
  const int32_t id = Surface_Create(w, h, -1);
  TellCreated(w, h, id);
  // The id goes back unchanged; it is the handle the other built-ins take.
  RValue_SetReal(result, id);
}

// Reads no arguments. The -1 it answers is an id that F_SurfaceFree ignores.
KW_BUILTIN(F_SurfaceCreateExt) {
  Error_ReportRuntime("surface_create_ext() not supported", false);
  RValue_SetReal(result, -1);
}

KW_BUILTIN(F_SurfaceCreateSpecial) {
  KW_NEED_ARGS(3);
  const int32_t w = Arg_GetInt32(args, 0), h = Arg_GetInt32(args, 1);
  if (w == 0 || h == 0) Error_ReportRuntime("Can't create a surface with either a width or height of 0", false);
  const int32_t id = Surface_CreateSpecial(w, h, -1, Arg_GetInt32(args, 2));
  TellCreated(w, h, id);
  RValue_SetReal(result, id);
}

// The order of checks matters: the size limits hold for every surface, the application surface is
// handled before the existence test because it may not have been made yet, and the stack test
// comes last. Only an accepted request sets the result to 1; the other paths leave the result
// alone.
KW_BUILTIN(F_SurfaceResize) {
  KW_NEED_ARGS(3);
  const int32_t id = Arg_GetInt32(args, 0), w = Arg_GetInt32(args, 1), h = Arg_GetInt32(args, 2);
  // Both limits are inclusive: 1 and 8192 pass, 0 and 8193 are refused.
  if (w < 1 || w > 8192 || h < 1 || h > 8192) {
    Error_ReportRuntime("Invalid surface dimensions", false);
    return;
  }
  // The application surface is made at the first drawn frame; until then application_surface
  // reads -1 and a resize of it is recorded for the runner to apply when it makes the surface.
  if (id == Surface_GetApplicationSurface()) {
    Surface_RequestApplicationResize(w, h);
    RValue_SetReal(result, 1);
    return;
  }
  if (!Surface_Exists(id)) {
    Error_ReportRuntime("Surface does not exist", false);
    return;
  }
  // A surface on the stack is a current or saved render target, so its size must not change until
  // it is taken off.
  if (Surface_IsOnStack(id)) {
    Error_ReportRuntime(
        "Surface in use via surface_set_target(). It can not be resized until it has been removed from the surface "
        "stack.",
        false);
    return;
  }
  if (!Surface_Resize(id, w, h)) return;
  if (GameFile_TellsDebugger()) Debug_QueueMessage(kDebugMessageGraphics, "Resize surface to %ix%i (id %i)", w, h, id);
  RValue_SetReal(result, 1);
}

KW_BUILTIN(F_SurfaceFree) {
  KW_NEED_ARGS(1);
  const int32_t id = Arg_GetInt32(args, 0);
  // Negative ids return without a report, so a script may free a variable that still holds -1.
  if (id < 0) return;
  // Tested before freeing, since the stack would otherwise keep an entry for a surface that is
  // gone.
  if (Surface_IsOnStack(id)) {
    Error_ReportRuntime(
        "Surface in use via surface_set_target(). It can not be freed until it has been removed from the surface "
        "stack.",
        false);
    return;
  }
  Surface_Free(id, false);
  if (GameFile_TellsDebugger()) Debug_QueueMessage(kDebugMessageGraphics, "Free surface (id %i)", id);
}

KW_BUILTIN(F_SurfaceExists) {
  KW_NEED_ARGS(1);
  SetBool(result, Surface_Exists(Arg_GetInt32(args, 0)));
}
// The application surface answers from its cached size, also while application_surface reads -1
// (before the first drawn frame makes it, and after a display reset until the next one): the size
// the room drawing makes it at, as surface_resize takes -1 for it then.
void ScriptSurfaceSize(int32_t id, int32_t* width, int32_t* height) {
  if (id == Surface_GetApplicationSurface()) {
    Surface_GetApplicationSize(width, height);
    return;
  }
  *width = Surface_GetWidth(id);
  *height = Surface_GetHeight(id);
}

KW_BUILTIN(F_SurfaceGetWidth) {
  KW_NEED_ARGS(1);
  int32_t w = 0, h = 0;
  ScriptSurfaceSize(Arg_GetInt32(args, 0), &w, &h);
  RValue_SetReal(result, w);
}
KW_BUILTIN(F_SurfaceGetHeight) {
  KW_NEED_ARGS(1);
  int32_t w = 0, h = 0;
  ScriptSurfaceSize(Arg_GetInt32(args, 0), &w, &h);
  RValue_SetReal(result, h);
}
KW_BUILTIN(F_SurfaceGetTexture) {
  KW_NEED_ARGS(1);
  // The texture number travels as a pointer value, not a real. Widening through intptr_t first
  // gives it pointer size before the cast; the pointer is never meant to be followed.
  RValue_SetPtr(result, reinterpret_cast<void*>(static_cast<intptr_t>(Surface_GetTexture(Arg_GetInt32(args, 0)))));
}
KW_BUILTIN(F_SurfaceGetTarget) { RValue_SetReal(result, Surface_GetTarget()); }
KW_BUILTIN(F_SurfaceGetTargetExt) {
  KW_NEED_ARGS(1);
  RValue_SetReal(result, Surface_GetTargetExt(Arg_GetInt32(args, 0)));
}
KW_BUILTIN(F_SurfaceSetTarget) {
  KW_NEED_ARGS(1);
  // The short form fixes the first argument of Surface_SetTarget at 0; the extended form lets the
  // script choose it.
  SetBool(result, Surface_SetTarget(0, Arg_GetInt32(args, 0)));
}
KW_BUILTIN(F_SurfaceSetTargetExt) {
  KW_NEED_ARGS(2);
  SetBool(result, Surface_SetTarget(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1)));
}
KW_BUILTIN(F_SurfaceResetTarget) { SetBool(result, Surface_ResetTarget()); }
KW_BUILTIN(F_SurfaceDepthDisable) {
  KW_NEED_ARGS(1);
  // Scripts speak of disabling while the surface layer stores enabling, so the flag is inverted
  // here and again in F_SurfaceGetDepthDisable. Both must stay inverted for the getter to agree
  // with the setter.
  Surface_SetDepthEnabled(!Arg_GetBool(args, 0));
}
KW_BUILTIN(F_SurfaceGetDepthDisable) { SetBool(result, !Surface_DepthEnabled()); }

// One pixel, red in the low byte and alpha in the high one; 0 when nothing could be read.
uint32_t ReadOnePixel(RValue* args) {
  const int32_t id = Arg_GetInt32(args, 0);
  if (!Surface_Exists(id)) {
    Error_ReportRuntime("Trying to use non-existing surface.", false);
    return 0;
  }
  uint32_t* p = Surface_ReadPixels(id, Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), 1, 1);
  if (p == nullptr) return 0;
  // The value is taken out before the block is freed. A 0 result is also what a fully transparent
  // black pixel reads as, so callers cannot tell the two apart.
  const uint32_t value = p[0];
  MemoryManager_Free(p);
  return value;
}

KW_BUILTIN(F_SurfaceGetPixel) {
  KW_NEED_ARGS(3);
  // Masks off alpha: an opaque red pixel, 0xFF0000FF, gives 255 here and 4278190335 from the
  // extended form. A double holds either exactly.
  RValue_SetReal(result, ReadOnePixel(args) & 0xFFFFFFu);
}
KW_BUILTIN(F_SurfaceGetPixelExt) {
  KW_NEED_ARGS(3);
  RValue_SetReal(result, ReadOnePixel(args));
}

// A missing surface is reported, but a null name, an empty rectangle or a failed read ends quietly
// with no file written.
void SaveRect(int32_t id, const char* name, int32_t x, int32_t y, int32_t w, int32_t h) {
  if (!Surface_Exists(id)) {
    Error_ReportRuntime("Trying to use non-existing surface.", false);
    return;
  }
  if (name == nullptr || w <= 0 || h <= 0) return;
  uint32_t* p = Surface_ReadPixels(id, x, y, w, h);
  if (p == nullptr) return;
  // On a little-endian machine red in the low byte means the bytes lie in memory as red, green,
  // blue, alpha, so the words are passed on as plain bytes.
  write_png_file(name, reinterpret_cast<const uint8_t*>(p), w, h);
  MemoryManager_Free(p);
}

KW_BUILTIN(F_SurfaceSave) {
  KW_NEED_ARGS(2);
  const int32_t id = Arg_GetInt32(args, 0);
  // The size is asked for before SaveRect tests the id; for a missing surface those numbers go
  // unused, as SaveRect returns first.
  SaveRect(id, Arg_GetString(args, 1), 0, 0, Surface_GetWidth(id), Surface_GetHeight(id));
}
KW_BUILTIN(F_SurfaceSavePart) {
  KW_NEED_ARGS(6);
  SaveRect(Arg_GetInt32(args, 0), Arg_GetString(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3),
           Arg_GetInt32(args, 4), Arg_GetInt32(args, 5));
}

// The source rectangle replaces the destination's pixels: blending stays off whatever the
// destination, so a copy keeps the source's alpha.
void Copy(int32_t dest, float x, float y, int32_t src, float xs, float ys, float ws, float hs) {
  // Both ids are tested before any state changes, so this exit has nothing to undo.
  if (!Surface_Exists(dest) || !Surface_Exists(src)) {
    Error_ReportRuntime("Trying to use non-existing surface.", false);
    return;
  }
  // A set the device stack refuses may still have pushed its entry; that entry is the copy's to remove.
  const int32_t depth = Surface_StackCount();
  if (!Surface_SetTarget(0, dest)) {
    // With a depth of 2 before the call, a refused set that leaves 3 is taken back to 2, and one
    // that leaves 2 pops nothing.
    if (Surface_StackCount() > depth) Surface_ResetTarget();
    return;
  }
  // A full stack saves nothing: popping then would take the script's own top entry, so the two
  // states the copy changes are put back by hand.
  const bool pushed = RenderState_Push();
  // Read before the two sets below, so these are the caller's values.
  const uint32_t blend = RenderState_Get(kRS_BlendEnable), zTest = RenderState_Get(kRS_ZTestEnable);
  RenderState_Set(kRS_BlendEnable, 0);
  RenderState_Set(kRS_ZTestEnable, 0);
  // In the destination's own pixels, whatever world transform or view the caller has set.
  GR_CopyTextureRect(Surface_GetWidth(dest), Surface_GetHeight(dest), Texture_GetTexture(Surface_GetTexture(src)), xs,
                     ys, x, y, ws, hs);
  // Exactly one way of restoring runs, matching whether the push succeeded. A new state changed by
  // the copy must be saved and put back in the else branch as well.
  if (pushed) {
    RenderState_Pop();
  } else {
    RenderState_Set(kRS_BlendEnable, blend);
    RenderState_Set(kRS_ZTestEnable, zTest);
  }
  // Balances the successful Surface_SetTarget above, so the script's previous target is current
  // again.
  Surface_ResetTarget();
}

KW_BUILTIN(F_SurfaceCopy) {
  KW_NEED_ARGS(4);
  const int32_t src = Arg_GetInt32(args, 3);
  // The whole source is the rectangle from 0, 0 with the source's own width and height; nothing is
  // scaled or clipped here.
  Copy(Arg_GetInt32(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), src, 0, 0,
       static_cast<float>(Surface_GetWidth(src)), static_cast<float>(Surface_GetHeight(src)));
}
KW_BUILTIN(F_SurfaceCopyPart) {
  KW_NEED_ARGS(8);
  Copy(Arg_GetInt32(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), Arg_GetInt32(args, 3),
       Arg_GetFloat(args, 4), Arg_GetFloat(args, 5), Arg_GetFloat(args, 6), Arg_GetFloat(args, 7));
}

// Each row gives the script name, its handler and an argument count. The count equals the
// handler's KW_NEED_ARGS wherever it has one, so change the two together.
const BuiltinRow kRows[] = {
    {"surface_create", F_SurfaceCreate, 2},
    {"surface_create_ext", F_SurfaceCreateExt, 3},
    {"surface_create_special", F_SurfaceCreateSpecial, 3},
    {"surface_resize", F_SurfaceResize, 3},
    {"surface_free", F_SurfaceFree, 1},
    {"surface_exists", F_SurfaceExists, 1},
    {"surface_get_width", F_SurfaceGetWidth, 1},
    {"surface_get_height", F_SurfaceGetHeight, 1},
    {"surface_get_texture", F_SurfaceGetTexture, 1},
    {"surface_get_target", F_SurfaceGetTarget, 0},
    {"surface_get_target_ext", F_SurfaceGetTargetExt, 1},
    {"surface_set_target", F_SurfaceSetTarget, 1},
    {"surface_set_target_ext", F_SurfaceSetTargetExt, 2},
    {"surface_reset_target", F_SurfaceResetTarget, 0},
    {"surface_depth_disable", F_SurfaceDepthDisable, 1},
    {"surface_get_depth_disable", F_SurfaceGetDepthDisable, 0},
    {"surface_getpixel", F_SurfaceGetPixel, 3},
    {"surface_getpixel_ext", F_SurfaceGetPixelExt, 3},
    {"surface_save", F_SurfaceSave, 2},
    {"surface_save_part", F_SurfaceSavePart, 6},
    {"surface_copy", F_SurfaceCopy, 4},
    {"surface_copy_part", F_SurfaceCopyPart, 8},
};

}  // namespace

void Surface_RegisterBuiltins() { RegisterBuiltinRows(kRows); }

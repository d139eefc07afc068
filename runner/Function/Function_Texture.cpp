/*
 * Lets scripts query textures, preload and prioritise them, and set the global scale, filtering
 * and wrapping. A texture argument comes in two forms: a plain texture index, or a handle that
 * names one item on a texture page. Most queries accept only an index and turn everything else
 * into -1, while texture_get_uvs resolves the handle to its item. The UV calculation sits outside
 * the anonymous namespace because other code can call it through the header. Filtering and
 * wrapping can be set for all sampler stages at once or for a single one.
 */
#include "runner/Function/Function_Texture.h"

#include "runner/Code/Arguments.h"
#include "runner/Code/CountedArray.h"
#include "runner/Code/Error.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics/TexturePage.h"
#include "runner/Graphics_API/PngCache.h"
#include "runner/Graphics_API/RenderState.h"
#include "runner/Graphics_API/VertexBatch.h"

namespace {

// A texture argument as a texture index (handles of items are not indices).
int32_t IndexArg(RValue* args, int i) {
  // Read as 64 bits, so that an item handle is tested whole. Cutting it to 32 bits first could
  // make it look like a small, valid index.
  const int64_t h = Arg_GetInt64(args, i);
  return Texture_HandleIsIndex(h) ? static_cast<int32_t>(h) : -1;
}

KW_BUILTIN(F_TextureExists) {
  KW_NEED_ARGS(1);
  RValue_SetReal(result, Texture_Exists(IndexArg(args, 0)) ? 1.0 : 0.0);
}

KW_BUILTIN(F_TextureGetWidth) {
  KW_NEED_ARGS(1);
  RValue_SetReal(result, Texture_GetUsedWidth(IndexArg(args, 0)));
}

KW_BUILTIN(F_TextureGetHeight) {
  KW_NEED_ARGS(1);
  RValue_SetReal(result, Texture_GetUsedHeight(IndexArg(args, 0)));
}

// The handle goes on unshortened and not through IndexArg, which would turn every item handle into
// -1.
KW_BUILTIN(F_TextureGetUVs) {
  KW_NEED_ARGS(1);
  // A texture index, or a number that names no item, answers the whole texture.
  Texture_SetResultUVs(result, TexturePageItem_FromHandle(Arg_GetInt64(args, 0)));
}

KW_BUILTIN(F_TextureGlobalScale) {
  KW_NEED_ARGS(1);
  const int32_t scale = Arg_GetInt32(args, 0);
  // A power of two has a single bit set, so clearing the lowest one leaves 0: 8 & 7 is 0, but 6 &
  // 5 is 4. The sign test comes first because 0 would pass the bit test and the lowest int less
  // one would overflow.
  if (scale <= 0 || (scale & (scale - 1)) != 0)
    Error_ReportRuntime("texture global scale needs to be a positive power of 2 integer (i.e. 1, 2, 4, 8....)", false);
  g_TextureGlobalScale = scale;
}

KW_BUILTIN(F_TexturePreload) {
  KW_NEED_ARGS(1);
  Texture_Preload(IndexArg(args, 0));
}

KW_BUILTIN(F_TextureSetPriority) {
  KW_NEED_ARGS(2);
  Texture_SetPriority(IndexArg(args, 0), Arg_GetInt32(args, 1));
}

KW_BUILTIN(F_TextureSetBlending) {
  KW_NEED_ARGS(1);
  (void)Arg_GetBool(args, 0);
  // The argument changes no state here; the call's one effect is to flush the vertices batched so
  // far.
  FlushVertexBatch();
}

KW_BUILTIN(F_TextureSetInterpolation) {
  KW_NEED_ARGS(1);
  GR_SetTextureInterpolationAll(Arg_GetBool(args, 0));
}

KW_BUILTIN(F_TextureSetInterpolationExt) {
  KW_NEED_ARGS(2);
  const int32_t stage = Arg_GetInt32(args, 0);
  // A stage outside the sampler range is ignored without an error, and the second argument is then
  // not read.
  if (stage >= 0 && stage < kSamplerStages) GR_SetTextureInterpolationStage(stage, Arg_GetBool(args, 1));
}

KW_BUILTIN(F_TextureSetRepeat) {
  KW_NEED_ARGS(1);
  GR_SetTextureRepeatAll(Arg_GetBool(args, 0));
}

KW_BUILTIN(F_TextureSetRepeatExt) {
  KW_NEED_ARGS(2);
  const int32_t stage = Arg_GetInt32(args, 0);
  if (stage >= 0 && stage < kSamplerStages) GR_SetTextureRepeatStage(stage, Arg_GetBool(args, 1));
}

const BuiltinRow kRows[] = {
    {"texture_exists", F_TextureExists, 1},
    {"texture_get_width", F_TextureGetWidth, 1},
    {"texture_get_height", F_TextureGetHeight, 1},
    {"texture_get_uvs", F_TextureGetUVs, 1},
    {"texture_global_scale", F_TextureGlobalScale, 1},
    {"texture_preload", F_TexturePreload, 1},
    {"texture_set_priority", F_TextureSetPriority, 2},
    {"texture_set_blending", F_TextureSetBlending, 1},
    {"texture_set_interpolation", F_TextureSetInterpolation, 1},
    {"texture_set_interpolation_ext", F_TextureSetInterpolationExt, 2},
    {"texture_set_repeat", F_TextureSetRepeat, 1},
    {"texture_set_repeat_ext", F_TextureSetRepeatExt, 2},
};

}  // namespace

void Texture_SetResultUVs(RValue* result, const TexturePageItem* item) {
  // No item and an item without a page both end as a null page, so one branch serves both.
  const TexturePageEntry* page = item != nullptr ? Texture_GetPage(item->texturePage) : nullptr;
  if (page == nullptr) {
    const double whole[8] = {0, 0, 1, 1, 0, 0, 1, 1};
    RValue_SetRealArray(result, whole, 8);
    return;
  }
  const double pw = page->texelWidth, ph = page->texelHeight;
  // A bounding size of 0 is replaced by 1 to avoid dividing by zero. Holding it as a double also
  // keeps the later division fractional: 48 / 64 gives 0.75, where integers would give 0.
  const double bw = item->boundingWidth != 0 ? item->boundingWidth : 1;
  const double bh = item->boundingHeight != 0 ? item->boundingHeight : 1;
  // The edges are scaled to the page, but the trim offset stays in pixels. With pw = 1/1000,
  // sourceX 100 and targetWidth 50, left is 0.1 and right 0.15. The page rectangle uses the target
  // size, while the share of the bounding box uses the source size.
  const double uvs[8] = {item->sourceX * pw,
                         item->sourceY * ph,
                         (item->sourceX + item->targetWidth) * pw,
                         (item->sourceY + item->targetHeight) * ph,
                         static_cast<double>(item->targetX),
                         static_cast<double>(item->targetY),
                         item->sourceWidth / bw,
                         item->sourceHeight / bh};
  RValue_SetRealArray(result, uvs, 8);
}

void Texture_RegisterBuiltins() { RegisterBuiltinRows(kRows); }

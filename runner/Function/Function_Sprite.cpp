#include "runner/Function/Function_Sprite.h"

#include <cmath>
#include <cstdint>

#include "runner/Code/Arguments.h"
#include "runner/Code/Error.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics/TexturePage.h"
#include "runner/Object/CInstance.h"
#include "runner/Sprite/CSprite.h"
#include "runner/Sprite/Sprite.h"

namespace {

void SetResultRealArray(RValue* result, int n, const double* values) {
  RValue_SetNewArray(result);
  for (int i = 0; i < n; ++i) {
    RValue item;
    RValue_InitUnset(&item);
    RValue_SetReal(&item, values[i]);
    RValue_ArraySetElement(result, &item, i);
  }
}

// The sprite and frame arguments; a negative frame is the calling instance's current one.
CSprite* SpriteArgs(CInstance* self, RValue* args, int32_t* frame) {
  CSprite* sprite = Sprite_Data(Arg_GetInt32(args, 0));
  *frame = Arg_GetInt32(args, 1);
  if (*frame < 0) *frame = self != nullptr ? static_cast<int32_t>(std::floor(self->GetImageIndex())) : 0;
  if (sprite == nullptr) Error_ReportRuntime("Trying to get texture from non-existing sprite.", false);
  return sprite;
}

KW_BUILTIN(F_SpriteGetTexture) {
  KW_NEED_ARGS(2);
  RValue_SetPtr(result, reinterpret_cast<void*>(intptr_t{-1}));
  int32_t frame = 0;
  CSprite* sprite = SpriteArgs(self, args, &frame);
  if (sprite == nullptr) return;
  if (sprite->kind == kSpriteKind_Vector) {
    Error_ReportRuntime("sprite_get_texture: not supported for vector sprites", false);
    return;
  }
  if (sprite->kind == kSpriteKind_Skeleton) {
    Error_ReportRuntime("sprite_get_texture: not supported for skeleton based sprites", false);
    return;
  }
  RValue_SetPtr(result, reinterpret_cast<void*>(static_cast<intptr_t>(sprite->GetFrameTexture(frame))));
}

KW_BUILTIN(F_SpriteGetUVs) {
  KW_NEED_ARGS(2);
  const double whole[8] = {0, 0, 1, 1, 0, 0, 1, 1};
  int32_t frame = 0;
  CSprite* sprite = SpriteArgs(self, args, &frame);
  if (sprite == nullptr) {
    SetResultRealArray(result, 8, whole);
    return;
  }
  if (sprite->kind != kSpriteKind_Bitmap) {
    Error_ReportRuntime("sprite_get_uvs: not supported for vector sprites", false);
    SetResultRealArray(result, 8, whole);
    return;
  }
  const TexturePageItem* item = sprite->FrameItem(frame);
  const TexturePageEntry* page = item != nullptr ? Texture_GetPage(item->texturePage) : nullptr;
  if (page == nullptr) {
    SetResultRealArray(result, 8, whole);
    return;
  }
  const double tw = page->texelWidth, th = page->texelHeight;
  const double bw = item->boundingWidth != 0 ? item->boundingWidth : 1;
  const double bh = item->boundingHeight != 0 ? item->boundingHeight : 1;
  const double uvs[8] = {item->sourceX * tw,
                         item->sourceY * th,
                         (item->sourceX + item->targetWidth) * tw,
                         (item->sourceY + item->targetHeight) * th,
                         static_cast<double>(item->targetX),
                         static_cast<double>(item->targetY),
                         item->sourceWidth / bw,
                         item->sourceHeight / bh};
  SetResultRealArray(result, 8, uvs);
}

const BuiltinRow kRows[] = {
    {"sprite_get_texture", F_SpriteGetTexture, 2},
    {"sprite_get_uvs", F_SpriteGetUVs, 2},
};

}  // namespace

void Sprite_RegisterTextureBuiltins() { RegisterBuiltinRows(kRows); }

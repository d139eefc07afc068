#include "runner/Function/Function_Sprite.h"

#include <cmath>
#include <cstdint>

#include "runner/Code/Arguments.h"
#include "runner/Code/Error.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Code/Variable_Registry.h"
#include "runner/Code/RealTruncate.h"
#include "runner/Function/Function_Texture.h"
#include "runner/Graphics/TexturePage.h"
#include "runner/Object/CInstance.h"
#include "runner/Sprite/CSprite.h"
#include "runner/Sprite/Sprite.h"

namespace {

// The sprite and frame arguments; a negative frame is the calling instance's current one.
CSprite* SpriteArgs(CInstance* self, RValue* args, int32_t* frame) {
  // The frame before the sprite: an object's valueOf is script code that may delete it.
  *frame = Arg_GetInt32(args, 1);
  CSprite* sprite = Sprite_Data(Arg_GetInt32(args, 0));
  if (*frame < 0) {
    // Frame 0 for an image_index that has no int32 floor (NaN, or past the range), as in the draws.
    // The global object or a plain object as self is no instance: frame 0 as well.
    self = Variable_AsInstance(self);
    *frame = self != nullptr ? Real_TruncateOrZero<int32_t>(std::floor(self->GetImageIndex())) : 0;
  }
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
  int32_t frame = 0;
  CSprite* sprite = SpriteArgs(self, args, &frame);
  const TexturePageItem* item = nullptr;
  if (sprite != nullptr && sprite->kind != kSpriteKind_Bitmap) {
    Error_ReportRuntime("sprite_get_uvs: not supported for vector sprites", false);
  } else if (sprite != nullptr) {
    item = sprite->FrameItem(frame);
  }
  Texture_SetResultUVs(result, item);
}

const BuiltinRow kRows[] = {
    {"sprite_get_texture", F_SpriteGetTexture, 2},
    {"sprite_get_uvs", F_SpriteGetUVs, 2},
};

}  // namespace

void Sprite_RegisterTextureBuiltins() { RegisterBuiltinRows(kRows); }

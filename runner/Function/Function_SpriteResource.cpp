// The sprite_* resource built-ins: queries, sprites made and changed at run time, saving frames as
// PNG files, and texture residency. Changes to a sprite's origin or box refresh the instances that
// show it.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "runner/Animation/Skeleton.h"
#include "runner/Code/Arguments.h"
#include "runner/Code/Console.h"
#include "runner/Code/CountedArray.h"
#include "runner/Code/Error.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Function/Function_Resource.h"
#include "runner/Graphics/ScreenCapture.h"
#include "runner/Graphics/ScreenGrab.h"
#include "runner/Graphics/Surface.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics_API/Bitmap.h"
#include "runner/Graphics_API/GPUTexture.h"
#include "runner/Graphics_API/ImageDecode.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Object/CInstance.h"
#include "runner/Room/CRoom.h"
#include "runner/Room/CollisionTree.h"
#include "runner/Sprite/CSprite.h"
#include "runner/Sprite/Sprite.h"
#include "runner/Support/GameFile.h"

namespace {

// Taken after the other arguments are read: an object's valueOf is script code that may delete
// the sprite.
CSprite* SpriteArg(RValue* args) { return Sprite_Data(Arg_GetInt32(args, 0)); }

// ---- queries -------------------------------------------------------------------------------------

KW_BUILTIN(F_sprite_exists) {
  KW_NEED_ARGS(1);
  // The answer is the number 1 or 0, not a boolean value.
  RValue_SetReal(result, Sprite_Exists(Arg_GetInt32(args, 0)) ? 1 : 0);
}

KW_BUILTIN(F_sprite_get_name) {
  KW_NEED_ARGS(1);
  RValue_SetString(result, Sprite_Name(Arg_GetInt32(args, 0)));
}

// Template arguments for F_sprite_query. The function is instantiated once for each value, and
// kRows ties each instantiation to a script name, so a new query needs a value here, a case in the
// switch and a row in the table.
enum class Query {
  kNumber, kWidth, kHeight, kXOffset, kYOffset, kBBoxMode, kLeft, kRight, kTop, kBottom,
  kPrecise, kTransparent, kSmooth, kPreload,
};

template <Query Q>
KW_BUILTIN(F_sprite_query) {
  KW_NEED_ARGS(1);
  const CSprite* s = SpriteArg(args);
  // Stays at -1 when the index finds no sprite; no error is reported for a query.
  double value = -1;
  if (s != nullptr) {
    // Q is fixed at compile time, so each instantiation only ever takes one of these cases and
    // pays nothing for the others.
    switch (Q) {
      case Query::kNumber: value = s->frameCount; break;
      case Query::kWidth: value = s->width; break;
      case Query::kHeight: value = s->height; break;
      case Query::kXOffset: value = s->xOrigin; break;
      case Query::kYOffset: value = s->yOrigin; break;
      case Query::kBBoxMode: value = s->bboxMode; break;
      case Query::kLeft: value = s->bbox.left; break;
      case Query::kRight: value = s->bbox.right; break;
      case Query::kTop: value = s->bbox.top; break;
      case Query::kBottom: value = s->bbox.bottom; break;
      case Query::kPrecise: value = s->precise() ? 1 : 0; break;
      // The stored flag is compared with 0, so any nonzero value is answered as exactly 1.
      case Query::kTransparent: value = s->transparent != 0 ? 1 : 0; break;
      case Query::kSmooth: value = s->smooth != 0 ? 1 : 0; break;
      case Query::kPreload: value = s->preload != 0 ? 1 : 0; break;
    }
  }
  RValue_SetReal(result, value);
}

// One body for two rows: sprite_get_speed_type uses true and reads the kind of speed,
// sprite_get_speed uses false and reads the speed. The index is kept in a variable because the
// console line needs it too.
template <bool Type>
KW_BUILTIN(F_sprite_get_speed) {
  KW_NEED_ARGS(1);
  const int32_t index = Arg_GetInt32(args, 0);
  const CSprite* s = Sprite_Data(index);
  if (s == nullptr) {
    DebugConsole->Output("Sprite id %d not found\n", index);
    RValue_SetReal(result, -1);
    return;
  }
  RValue_SetReal(result, Type ? s->playbackSpeedType : s->playbackSpeed);
}

KW_BUILTIN(F_sprite_set_speed) {
  KW_NEED_ARGS(3);
  const int32_t index = Arg_GetInt32(args, 0);
  const float speed = Arg_GetFloat(args, 1);
  const int32_t type = Arg_GetInt32(args, 2);
  CSprite* s = Sprite_Data(index);
  // A missing sprite changes nothing and gives only a console line, not a runtime error.
  if (s == nullptr) {
    DebugConsole->Output("Sprite id %d not found\n", index);
    return;
  }
  s->playbackSpeed = speed;
  s->playbackSpeedType = type;
}

// Serves the cache-size rows and sprite_get_tpe: a script that calls them keeps running and gets
// 0, and its arguments are not read.
KW_BUILTIN(F_sprite_stub_zero) { RValue_SetReal(result, 0); }

// Serves sprite_add_sprite and sprite_replace_sprite, which touch no sprite and answer -1.
KW_BUILTIN(F_sprite_unsupported) {
  DebugConsole->Output("unsupported function");
  RValue_SetReal(result, -1);
}

// ---- creating ------------------------------------------------------------------------------------

KW_BUILTIN(F_sprite_add) {
  KW_NEED_ARGS(6);
  // The script sees -1 unless the call gets as far as Sprite_Add, whose index then replaces it.
  RValue_SetReal(result, -1);
  const char* file = Arg_GetString(args, 0);
  const int32_t frames = Arg_GetInt32(args, 1);
  // The eight-argument form (file, frames, precise, removeback, smooth, preload, xorig, yorig)
  // gives all four flags; the six-argument one only removeback and smooth.
  const bool full = argc >= 8;
  // In the six-argument call (file, 4, 1, 0, 8, 8), argument 2 turns removeback on, argument 3
  // leaves smooth off and the origin is 8, 8. With eight arguments the same place 2 means precise,
  // and the origin moves to 6 and 7. Seven arguments are read as the short form.
  const bool precise = full && Arg_GetInt32(args, 2) > 0;
  const bool removeBackground = Arg_GetInt32(args, full ? 3 : 2) > 0;
  const bool smooth = Arg_GetInt32(args, full ? 4 : 3) > 0;
  // The && keeps argument 5 from being read as a flag in the short form, where it is the y origin.
  const bool preload = full && Arg_GetInt32(args, 5) > 0;
  const int32_t xOrigin = Arg_GetInt32(args, full ? 6 : 4);
  const int32_t yOrigin = Arg_GetInt32(args, full ? 7 : 5);
  const int32_t index = Sprite_Add(file, frames, precise, removeBackground, smooth, preload, xOrigin, yOrigin);
  RValue_SetReal(result, index);
  // The index is handed to the script before any download starts, and the download is tied to that
  // index with the same settings. A negative index means there is no sprite to tie it to.
  if (index >= 0 && Resource_IsWebAddress(file))
    Sprite_StartDownload(index, file, frames, precise, removeBackground, smooth, preload, xOrigin, yOrigin);
}

// A new sprite from a grabbed bitmap; without one the new sprite stays empty.
void FromGrab(RValue* result, TBitmap* bitmap, bool removeBackground, bool smooth, bool preload, int32_t xOrigin,
              int32_t yOrigin) {
  // The grab ran while the call's arguments were evaluated, so the new sprite is added after it.
  // The script gets the index even when there is no bitmap.
  const int32_t index = Sprite_AddEmpty();
  RValue_SetReal(result, index);
  if (bitmap == nullptr) return;
  // The last argument is the opposite of removeBackground, so exactly one of the two is on.
  // AddFrame keeps to the same rule.
  Sprite_Data(index)->CreateFromBitmap(*bitmap, true, removeBackground, smooth, preload, xOrigin, yOrigin,
                                       !removeBackground);
  // The grabbed bitmap belongs to this function, which lends it to CreateFromBitmap by reference
  // and then frees it. The early return above has nothing to free.
  delete bitmap;
}

KW_BUILTIN(F_sprite_create_from_screen) {
  KW_NEED_ARGS(8);
  const int32_t x = Arg_GetInt32(args, 0);
  const int32_t y = Arg_GetInt32(args, 1);
  const int32_t w = Arg_GetInt32(args, 2);
  const int32_t h = Arg_GetInt32(args, 3);
  const bool removeBackground = Arg_GetInt32(args, 4) > 0;
  const bool smooth = Arg_GetInt32(args, 5) > 0;
  const int32_t xOrigin = Arg_GetInt32(args, 6);
  const int32_t yOrigin = Arg_GetInt32(args, 7);
  // The grab comes after all the conversions, so anything a conversion's script code does has
  // already happened. Preload is not a script argument in either create row: this one passes true
  // and the surface one false.
  FromGrab(result, GR_ScreenGrabBitmap(x, y, w, h), removeBackground, smooth, true, xOrigin, yOrigin);
}

KW_BUILTIN(F_sprite_create_from_surface) {
  KW_NEED_ARGS(9);
  const int32_t id = Arg_GetInt32(args, 0);
  const int32_t x = Arg_GetInt32(args, 1);
  const int32_t y = Arg_GetInt32(args, 2);
  const int32_t w = Arg_GetInt32(args, 3);
  const int32_t h = Arg_GetInt32(args, 4);
  const bool removeBackground = Arg_GetInt32(args, 5) > 0;
  const bool smooth = Arg_GetInt32(args, 6) > 0;
  const int32_t xOrigin = Arg_GetInt32(args, 7);
  const int32_t yOrigin = Arg_GetInt32(args, 8);
  FromGrab(result, Surface_GrabBitmap(id, x, y, w, h), removeBackground, smooth, false, xOrigin, yOrigin);
}

KW_BUILTIN(F_sprite_duplicate) {
  KW_NEED_ARGS(1);
  const int32_t index = Arg_GetInt32(args, 0);
  const CSprite* s = Sprite_Data(index);
  if (s == nullptr) {
    RValue_SetReal(result, -1);
    return;
  }
  // The kind tests read s, so they have to follow the null test. A missing sprite answers -1
  // without a report, while these two kinds are reported.
  if (s->kind == kSpriteKind_Vector) {
    Error_ReportRuntime("sprite_duplicate: not supported for vector sprites", false);
    return;
  }
  if (s->kind == kSpriteKind_Skeleton) {
    Error_ReportRuntime("sprite_duplicate: not supported for skeleton based sprites", false);
    return;
  }
  RValue_SetReal(result, Sprite_Duplicate(index));
}

KW_BUILTIN(F_sprite_delete) {
  KW_NEED_ARGS(1);
  const int32_t index = Arg_GetInt32(args, 0);
  // Scripts can get three answers: -1 when the index names no sprite, 1 when the sprite was
  // deleted and 0 when Sprite_Delete returned false.
  if (!Sprite_Exists(index)) {
    RValue_SetReal(result, -1);
    return;
  }
  RValue_SetReal(result, Sprite_Delete(index) ? 1 : 0);
}

// ---- changing ------------------------------------------------------------------------------------

KW_BUILTIN(F_sprite_replace) {
  KW_NEED_ARGS(7);
  const int32_t index = Arg_GetInt32(args, 0);
  const char* file = Arg_GetString(args, 1);
  const int32_t frames = Arg_GetInt32(args, 2);
  const bool removeBackground = Arg_GetInt32(args, 3) > 0;
  const bool smooth = Arg_GetInt32(args, 4) > 0;
  const int32_t xOrigin = Arg_GetInt32(args, 5);
  const int32_t yOrigin = Arg_GetInt32(args, 6);
  // Checked after all seven conversions, so a sprite deleted by one of them is caught here and
  // answered with -1.
  if (!Sprite_Exists(index)) {
    RValue_SetReal(result, -1);
    return;
  }
  // The two fixed true values also go to Sprite_StartDownload below, in the places where
  // F_sprite_add passes precise and preload. Scripts have no argument for either in
  // sprite_replace.
  const bool done = Sprite_Replace(index, file, frames, true, removeBackground, smooth, true, xOrigin, yOrigin);
  // Runs whether or not the replacement succeeded and before a download begins, so that instances
  // do not keep a box worked out from the earlier image and origin.
  Sprite_RefreshInstanceBBoxes(index);
  if (Resource_IsWebAddress(file))
    Sprite_StartDownload(index, file, frames, true, removeBackground, smooth, true, xOrigin, yOrigin);
  RValue_SetReal(result, done ? 1 : 0);
}

// False, after reporting `message`, for a vector or skeleton sprite.
bool IsBitmapSprite(const CSprite* s, const char* message) {
  // Only the bitmap kind passes. A skeleton sprite gets the caller's message as it stands, even
  // where that message speaks of vector sprites.
  if (s->kind == kSpriteKind_Bitmap) return true;
  Error_ReportRuntime(message, false);
  return false;
}

// Appends a grabbed frame; nothing without one.
void AddFrame(CSprite* s, TBitmap* bitmap, bool removeBackground, bool smooth) {
  // Takes over the bitmap from the grab: it is lent to the sprite by reference and freed at the
  // end, so a caller must not use or free it afterwards.
  if (bitmap == nullptr) return;
  s->AddFrameFromBitmap(*bitmap, removeBackground, smooth, !removeBackground);
  delete bitmap;
}

KW_BUILTIN(F_sprite_add_from_screen) {
  KW_NEED_ARGS(7);
  const int32_t x = Arg_GetInt32(args, 1);
  const int32_t y = Arg_GetInt32(args, 2);
  const int32_t w = Arg_GetInt32(args, 3);
  const int32_t h = Arg_GetInt32(args, 4);
  const bool removeBackground = Arg_GetInt32(args, 5) > 0;
  const bool smooth = Arg_GetInt32(args, 6) > 0;
  CSprite* s = SpriteArg(args);
  // The null test has to come first, because IsBitmapSprite reads the kind. The grab stands below
  // this line, so a refused sprite causes no screen read and leaves no bitmap to free.
  if (s == nullptr || !IsBitmapSprite(s, "sprite_add_from_screen: not supported with vector sprites")) return;
  AddFrame(s, GR_ScreenGrabBitmap(x, y, w, h), removeBackground, smooth);
}

KW_BUILTIN(F_sprite_add_from_surface) {
  KW_NEED_ARGS(8);
  const int32_t id = Arg_GetInt32(args, 1);
  const int32_t x = Arg_GetInt32(args, 2);
  const int32_t y = Arg_GetInt32(args, 3);
  const int32_t w = Arg_GetInt32(args, 4);
  const int32_t h = Arg_GetInt32(args, 5);
  const bool removeBackground = Arg_GetInt32(args, 6) > 0;
  const bool smooth = Arg_GetInt32(args, 7) > 0;
  CSprite* s = SpriteArg(args);
  if (s == nullptr || !IsBitmapSprite(s, "sprite_add_from_surface: not supported with vector sprites")) return;
  // A sprite can be of the bitmap kind and still hold no frame bitmaps. Such a sprite is refused
  // before the surface is read.
  if (s->bitmaps.empty()) {
    Error_ReportRuntime("sprite_add_from_surface() requires the destination sprite to have been duplicated", false);
    return;
  }
  AddFrame(s, Surface_GrabBitmap(id, x, y, w, h), removeBackground, smooth);
}

// The checks shared by sprite_assign and sprite_merge, in order; false after a report.
bool PairChecks(const CSprite* to, const CSprite* from, const char* missing, const char* verb) {
  // Has to come first, since the later checks read both kinds. The caller supplies this text
  // whole, while the other messages are put together from verb.
  if (to == nullptr || from == nullptr) {
    Error_ReportRuntime(missing, false);
    return false;
  }
  char text[160];
  // Always returns false, so "return fail(...)" reports and answers in one step. It writes into
  // text, which outlives each call because it belongs to the enclosing function.
  auto fail = [&](const char* kind, const char* side, const char* what) {
    // For a vector source in sprite_merge this gives "sprite_merge: not supported for vector
    // sprites - source sprite is a vector sprite". A text that does not fit is cut, not written
    // past the buffer.
    std::snprintf(text, sizeof text, "%s: not supported for %s - %s sprite is a %s sprite", verb, kind, side, what);
    Error_ReportRuntime(text, false);
    return false;
  };
  // Only the first failure is reported, and vector is tested on both sides before skeleton. A
  // skeleton destination with a vector source is therefore reported as a vector source.
  if (to->kind == kSpriteKind_Vector) return fail("vector sprites", "destination", "vector");
  if (from->kind == kSpriteKind_Vector) return fail("vector sprites", "source", "vector");
  if (to->kind == kSpriteKind_Skeleton) return fail("skeleton based sprites", "destination", "skeleton");
  if (from->kind == kSpriteKind_Skeleton) return fail("skeleton based sprites", "source", "skeleton");
  return true;
}

KW_BUILTIN(F_sprite_assign) {
  KW_NEED_ARGS(2);
  const int32_t to = Arg_GetInt32(args, 0);
  const int32_t from = Arg_GetInt32(args, 1);
  // Both indexes are converted before either lookup, so the conversion of one cannot remove a
  // sprite already found for the other.
  if (!PairChecks(Sprite_Data(to), Sprite_Data(from), "Cannot assign to or from non-existing sprite",
                  "sprite_assign")) {
    return;
  }
  if (!Sprite_Assign(to, from)) Error_ReportRuntime("Error assigning a sprite.", false);
}

KW_BUILTIN(F_sprite_merge) {
  KW_NEED_ARGS(2);
  const int32_t source = Arg_GetInt32(args, 1);
  // Argument 0 is converted last although it comes first in the script call. Both lookups then
  // follow the last conversion, so neither pointer can be made stale by script code.
  CSprite* to = SpriteArg(args);
  const CSprite* from = Sprite_Data(source);
  if (!PairChecks(to, from, "Cannot merge to or from non-existing sprite", "sprite_merge")) return;
  to->Merge(*from);
}

KW_BUILTIN(F_sprite_set_alpha_from_sprite) {
  KW_NEED_ARGS(2);
  const int32_t source = Arg_GetInt32(args, 1);
  CSprite* s = SpriteArg(args);
  const CSprite* from = Sprite_Data(source);
  // A missing sprite on either side is passed over without a report, unlike in sprite_assign and
  // sprite_merge.
  if (s == nullptr || from == nullptr) return;
  // The tests run left to right and stop at the first failure, so when both sprites are of the
  // wrong kind only the one to be changed is reported.
  if (!IsBitmapSprite(s, "sprite_set_alpha_from_sprite: not supported with vector sprites - sprite to change is a "
                         "vector sprite") ||
      !IsBitmapSprite(from, "sprite_set_alpha_from_sprite: not supported with vector sprites - sprite to derive "
                            "transparency from is a vector sprite")) {
    return;
  }
  s->SetAlphaFromSprite(*from);
}

KW_BUILTIN(F_sprite_set_offset) {
  KW_NEED_ARGS(3);
  const int32_t index = Arg_GetInt32(args, 0);
  const int32_t x = Arg_GetInt32(args, 1);
  const int32_t y = Arg_GetInt32(args, 2);
  CSprite* s = Sprite_Data(index);
  if (s == nullptr) return;
  s->xOrigin = x;
  s->yOrigin = y;
  // Has to follow both origin writes, because the radius is worked out from the sprite as it
  // stands. Instances are refreshed last, once the sprite itself is consistent.
  s->ComputeCullRadius();
  Sprite_RefreshInstanceBBoxes(index);
}

KW_BUILTIN(F_sprite_set_bbox_mode) {
  KW_NEED_ARGS(2);
  const int32_t index = Arg_GetInt32(args, 0);
  const int32_t mode = Arg_GetInt32(args, 1);
  CSprite* s = Sprite_Data(index);
  if (s == nullptr) return;
  // The sprite is changed first and its instances marked afterwards, so a box worked out from now
  // on uses the new mode.
  s->SetBBoxMode(mode);
  Sprite_RefreshInstanceBBoxes(index);
}

KW_BUILTIN(F_sprite_set_bbox) {
  KW_NEED_ARGS(5);
  const int32_t index = Arg_GetInt32(args, 0);
  const int32_t left = Arg_GetInt32(args, 1);
  const int32_t top = Arg_GetInt32(args, 2);
  const int32_t right = Arg_GetInt32(args, 3);
  const int32_t bottom = Arg_GetInt32(args, 4);
  CSprite* s = Sprite_Data(index);
  if (s == nullptr) return;
  // The order is left, top, right, bottom, as the script gives it. The Query values list left,
  // right, top, bottom, so copying that order here would swap two edges.
  s->SetBBox(left, top, right, bottom);
  Sprite_RefreshInstanceBBoxes(index);
}

KW_BUILTIN(F_sprite_set_precise) {
  KW_NEED_ARGS(2);
  const int32_t index = Arg_GetInt32(args, 0);
  const bool precise = Arg_GetInt32(args, 1) > 0;
  CSprite* s = Sprite_Data(index);
  if (s == nullptr) return;
  // Only switching precise on can be refused, and only for a sprite that is not a bitmap and has
  // neither plain nor packed masks. Switching it off always goes through, and a bitmap sprite
  // needs no mask beforehand.
  if (precise && s->kind != kSpriteKind_Bitmap && s->maskCount == 0 && s->packedMaskCount == 0) {
    Error_ReportRuntime("sprite_set_precise: can't set precise collision on vector sprite with no collision masks "
                        "generated",
                        false);
    return;
  }
  s->SetPrecise(precise);
  Sprite_RefreshInstanceBBoxes(index);
}

KW_BUILTIN(F_sprite_collision_mask) {
  KW_NEED_ARGS(9);
  // A flag read as the other sprite flags are: an integer, on above 0.
  const bool separate = Arg_GetInt32(args, 1) > 0;
  const int32_t mode = Arg_GetInt32(args, 2);
  // The braces make the four conversions run from left to right, which a plain function call would
  // not promise. Script code run by them therefore sees arguments 3, 4, 5 and 6 in order.
  const CollisionRect box{Arg_GetInt32(args, 3), Arg_GetInt32(args, 4), Arg_GetInt32(args, 5),
                          Arg_GetInt32(args, 6)};
  const int32_t kind = Arg_GetInt32(args, 7);
  const int32_t tolerance = Arg_GetInt32(args, 8);
  CSprite* s = SpriteArg(args);
  // A sprite without frames has no image to build a mask from, so it is skipped without a report.
  if (s == nullptr || s->frameCount <= 0) return;
  if (!IsBitmapSprite(s, "sprite_collision_mask: not supported for vector sprites")) return;
  // Asking for a mask also makes the sprite precise, whatever kind and mode say, and this happens
  // before the mask is built.
  s->SetPrecise(true);
  // The tolerance is moved up to start at bit 24. It is widened first because 128 << 24 is
  // 2147483648, one more than a signed 32-bit integer holds.
  s->SetCollisionMask(separate, mode, box, kind, int64_t{tolerance} << 24);
}

// ---- saving --------------------------------------------------------------------------------------

// Null for a frame the sprite does not have: saving never wraps onto another frame.
const CBitmap32* FrameBitmap(const CSprite* s, int32_t frame) {
  // The range is tested while frame is still signed; once converted to size_t, -1 would become a
  // huge index.
  if (s->bitmaps.empty() || frame < 0 || frame >= s->frameCount) return nullptr;
  const auto f = static_cast<size_t>(frame);
  // frameCount and the bitmap list can differ in length, so the list's own size is checked too. A
  // null or invalid bitmap also gives null, and a caller gets either usable pixels or nothing.
  return f < s->bitmaps.size() && s->bitmaps[f] != nullptr && s->bitmaps[f]->valid ? s->bitmaps[f] : nullptr;
}

KW_BUILTIN(F_sprite_save) {
  KW_NEED_ARGS(3);
  const int32_t frame = Arg_GetInt32(args, 1);
  const char* file = Arg_GetString(args, 2);
  const CSprite* s = SpriteArg(args);
  if (s == nullptr || !IsBitmapSprite(s, "sprite_save: not supported for vector sprites")) return;
  const CBitmap32* bitmap = FrameBitmap(s, frame);
  // One message covers a frame out of range, a frame without pixels and a missing file name.
  // Nothing has been written at this point.
  if (bitmap == nullptr || file == nullptr) {
    DebugConsole->Output("sprite_save() failed - no bitmap data available\n");
    return;
  }
  // A frame read back from the page can be larger than the sprite: the sprite's part is copied
  // out row by row, so a wider frame's rows do not run into one another in the file.
  const std::unique_ptr<CBitmap32> part(CBitmap32::CopyRect(*bitmap, 0, 0, std::min(s->width, bitmap->GetWidth()),
                                                            std::min(s->height, bitmap->GetHeight())));
  // Written only if the copy is valid. A 50 x 40 sprite with a 64 x 64 frame bitmap is saved as 50
  // x 40, and a bitmap smaller than the sprite is saved at its own size. The unique_ptr frees the
  // copy on either path.
  if (part->valid) write_png_file(file, part->GetData(), part->GetWidth(), part->GetHeight());
}

KW_BUILTIN(F_sprite_save_strip) {
  KW_NEED_ARGS(2);
  const char* file = Arg_GetString(args, 1);
  const CSprite* s = SpriteArg(args);
  if (s == nullptr || file == nullptr) return;
  if (!IsBitmapSprite(s, "sprite_save_strip: not supported for vector sprites")) return;
  if (s->frameCount <= 0) return;
  // Every frame is checked before the strip is allocated, so one missing frame means no file at
  // all rather than a strip with a gap. The copying loop below relies on this and indexes the
  // bitmaps without testing them again.
  for (int32_t i = 0; i < s->frameCount; ++i) {
    const CBitmap32* frame = static_cast<size_t>(i) < s->bitmaps.size() ? s->bitmaps[i] : nullptr;
    if (frame == nullptr || !frame->valid) {
      DebugConsole->Output("sprite_save_strip() failed - Missing bitmap data\n");
      return;
    }
  }
  // The PNG writer takes at most kImageDecodeMaxSide pixels a side; a longer strip is refused
  // here, never written cut short.
  const int64_t stripWidth = int64_t{s->frameCount} * s->width;
  if (stripWidth > kImageDecodeMaxSide || s->height > kImageDecodeMaxSide) {
    DebugConsole->Output("sprite_save_strip() failed - strip of %lld x %d pixels is too large (at most %d a side)\n",
                         static_cast<long long>(stripWidth), s->height, kImageDecodeMaxSide);
    return;
  }
  // Starts as opaque black, so where a frame bitmap is smaller than the sprite the rest of its
  // cell shows black.
  CBitmap32 strip(static_cast<int32_t>(stripWidth), s->height, 0xFF000000u);
  for (int32_t i = 0; i < s->frameCount; ++i) {
    const CBitmap32* frame = s->bitmaps[i];
    // Row by row, never past either bitmap nor into the next frame's place.
    const int32_t columns = std::min(frame->GetWidth(), s->width);
    const int32_t rows = std::min(frame->GetHeight(), strip.GetHeight());
    // The columns test keeps a zero or negative count away from memcpy, where a negative one would
    // turn into an enormous size.
    for (int32_t y = 0; y < rows && columns > 0; ++y) {
      // Strip rows are the whole strip wide and frame rows are the bitmap's own width. With four
      // frames of 32 pixels the strip is 128 wide, and row 3 of frame 2 starts at 3 * 128 + 2 * 32
      // = 448.
      std::memcpy(strip.pixels + static_cast<size_t>(y) * strip.GetWidth() + static_cast<size_t>(i) * s->width,
                  frame->GetData() + static_cast<size_t>(y) * frame->GetWidth(), sizeof(uint32_t) * columns);
    }
  }
  write_png_file(file, strip.GetData(), strip.GetWidth(), strip.GetHeight());
}

// ---- texture residency ---------------------------------------------------------------------------

void Apply(GPUTexture* texture, bool flush) {
  // Null is accepted here, so the frame and atlas walks can pass on whatever their lookups give
  // them.
  if (texture == nullptr) return;
  if (flush) {
    GR_Texture_Flush(texture);
  } else {
    GR_Texture_Prefetch(texture);
  }
}

void ApplyFrames(const CSprite* s, bool flush) {
  // Frames that share a texture apply to it again each time, since textures already visited are
  // not remembered.
  for (int32_t f = 0; f < s->frameCount; ++f) Apply(Resource_TextureOfHandle(s->GetFrameTexture(f)), flush);
}

// A skeleton sprite's textures are its atlas pages.
void ApplySkeletonPages(const CSprite* s, const char* name, int32_t index, bool flush) {
  const CSkeletonSprite* skeleton = s->skeletonSprite;
  // Only a console line is written. SpriteResidency answers false for a skeleton sprite in either
  // case.
  if (skeleton == nullptr) {
    DebugConsole->Output("%s: spine sprite does not have skeleton (sprite id %d)\n", name, index);
    return;
  }
  const int32_t pages = CSkeletonSprite_GetPageCount(skeleton);
  for (int32_t p = 0; p < pages; ++p) {
    const int32_t texture = CSkeletonSprite_GetPageTexture(skeleton, p);
    // A bad page is reported and passed over, so the remaining pages of the atlas are still
    // handled.
    if (texture == -1) {
      DebugConsole->Output("%s: spine sprite atlas texture not valid (sprite id %d)\n", name, index);
      continue;
    }
    const TexturePageEntry* page = Texture_GetPage(texture);
    // A texture number without a page entry is skipped without a message, unlike the -1 above.
    if (page != nullptr) Apply(page->texture, flush);
  }
}

// A vector or skeleton sprite ends the walk: the entries after it are not visited.
bool SpriteResidency(const char* name, int32_t index, bool flush) {
  const CSprite* s = Sprite_Data(index);
  if (s == nullptr) {
    DebugConsole->Output("%s: Sprite id %d not found\n", name, index);
    // A missing sprite counts as handled: the list form goes on to its next entry, and the
    // one-sprite form answers 0.
    return true;
  }
  if (s->kind == kSpriteKind_Vector) {
    DebugConsole->Output("%s: not supported for vector sprites (sprite id %d)\n", name, index);
    return false;
  }
  if (s->kind == kSpriteKind_Skeleton) {
    // The pages are flushed or prefetched before false is returned, so a skeleton sprite's -1 from
    // the one-sprite form does not mean that nothing was done.
    ApplySkeletonPages(s, name, index, flush);
    return false;
  }
  ApplyFrames(s, flush);
  return true;
}

// The one-sprite form answers -1 where the list form stops its walk.
template <bool Flush>
KW_BUILTIN(F_sprite_residency) {
  KW_NEED_ARGS(1);
  RValue_SetReal(result, -1);
  // Sends out the vertices collected so far before a texture is flushed, since they may still
  // refer to it. Prefetching takes nothing away and needs no such step.
  if (Flush) FlushVertexBatch();
  const int32_t index = Arg_GetInt32(args, 0);
  RValue_SetReal(result, SpriteResidency(Flush ? "sprite_flush" : "sprite_prefetch", index, Flush) ? 0 : -1);
}

template <bool Flush>
KW_BUILTIN(F_sprite_residency_multi) {
  KW_NEED_ARGS(1);
  const char* name = Flush ? "sprite_flush_multi" : "sprite_prefetch_multi";
  // Resource_VisitIndexArray is handed SpriteResidency as the visitor together with the name for
  // its messages, so both forms treat a single sprite in the same way.
  RValue_SetReal(result, Resource_VisitIndexArray(name, args[0], SpriteResidency, Flush) ? 0 : -1);
}

// sprite_name is a second name for sprite_get_name. sprite_add is listed with the 6 arguments of
// its short form, and F_sprite_add looks at argc to recognise the long one.
const BuiltinRow kRows[] = {
    {"sprite_exists", F_sprite_exists, 1},
    {"sprite_get_name", F_sprite_get_name, 1},
    {"sprite_name", F_sprite_get_name, 1},
    {"sprite_get_number", F_sprite_query<Query::kNumber>, 1},
    {"sprite_get_width", F_sprite_query<Query::kWidth>, 1},
    {"sprite_get_height", F_sprite_query<Query::kHeight>, 1},
    {"sprite_get_transparent", F_sprite_query<Query::kTransparent>, 1},
    {"sprite_get_smooth", F_sprite_query<Query::kSmooth>, 1},
    {"sprite_get_preload", F_sprite_query<Query::kPreload>, 1},
    {"sprite_get_xoffset", F_sprite_query<Query::kXOffset>, 1},
    {"sprite_get_yoffset", F_sprite_query<Query::kYOffset>, 1},
    {"sprite_get_bbox_mode", F_sprite_query<Query::kBBoxMode>, 1},
    {"sprite_get_bbox_left", F_sprite_query<Query::kLeft>, 1},
    {"sprite_get_bbox_right", F_sprite_query<Query::kRight>, 1},
    {"sprite_get_bbox_top", F_sprite_query<Query::kTop>, 1},
    {"sprite_get_bbox_bottom", F_sprite_query<Query::kBottom>, 1},
    {"sprite_get_precise", F_sprite_query<Query::kPrecise>, 1},
    {"sprite_delete", F_sprite_delete, 1},
    {"sprite_duplicate", F_sprite_duplicate, 1},
    {"sprite_prefetch", F_sprite_residency<false>, 1},
    {"sprite_prefetch_multi", F_sprite_residency_multi<false>, 1},
    {"sprite_flush", F_sprite_residency<true>, 1},
    {"sprite_flush_multi", F_sprite_residency_multi<true>, 1},
    {"sprite_add_sprite", F_sprite_unsupported, 1},
    {"sprite_set_cache_size", F_sprite_stub_zero, 2},
    {"sprite_get_tpe", F_sprite_stub_zero, 2},
    {"sprite_set_bbox_mode", F_sprite_set_bbox_mode, 2},
    {"sprite_set_precise", F_sprite_set_precise, 2},
    {"sprite_set_alpha_from_sprite", F_sprite_set_alpha_from_sprite, 2},
    {"sprite_assign", F_sprite_assign, 2},
    {"sprite_merge", F_sprite_merge, 2},
    {"sprite_replace_sprite", F_sprite_unsupported, 2},
    {"sprite_save_strip", F_sprite_save_strip, 2},
    {"sprite_set_cache_size_ext", F_sprite_stub_zero, 3},
    {"sprite_set_offset", F_sprite_set_offset, 3},
    {"sprite_save", F_sprite_save, 3},
    {"sprite_set_bbox", F_sprite_set_bbox, 5},
    {"sprite_add", F_sprite_add, 6},
    {"sprite_add_from_screen", F_sprite_add_from_screen, 7},
    {"sprite_replace", F_sprite_replace, 7},
    {"sprite_create_from_screen", F_sprite_create_from_screen, 8},
    {"sprite_add_from_surface", F_sprite_add_from_surface, 8},
    {"sprite_create_from_surface", F_sprite_create_from_surface, 9},
    {"sprite_collision_mask", F_sprite_collision_mask, 9},
};

// Kept apart from kRows because these three are registered only for game files of major version 2
// or higher.
const BuiltinRow kNewerRows[] = {
    {"sprite_set_speed", F_sprite_set_speed, 3},
    {"sprite_get_speed_type", F_sprite_get_speed<true>, 1},
    {"sprite_get_speed", F_sprite_get_speed<false>, 1},
};

void RefreshList(const InstanceList& list, int32_t sprite) {
  for (CInstance* i = list.first; i != nullptr; i = i->next) {
    // Only instances whose own sprite_index matches are marked; the others keep their boxes.
    if (i->sprite_index != sprite) continue;
    // The box is not worked out here, only marked as out of date. The collision tree is told as
    // well, because its entry for the instance was made with the earlier box.
    i->instanceFlags |= INSTANCE_BBOX_STALE;
    CollisionTree_MarkDirty(i);
  }
}

}  // namespace

void Sprite_RefreshInstanceBBoxes(int32_t sprite) {
  // Without a room there are no instance lists to walk, so changing a sprite at such a time is
  // allowed and marks nothing.
  if (CurrentRoom == nullptr) return;
  RefreshList(CurrentRoom->active, sprite);
  // Deactivated instances are marked too; otherwise one that is activated later would come back
  // with a box from before the change.
  RefreshList(CurrentRoom->deactivated, sprite);
}

void SpriteResource_RegisterBuiltins() {
  RegisterBuiltinRows(kRows);
  FontResource_RegisterCacheStub();
  // Depends on the loaded game file's header, so the header has to be read before this function
  // runs.
  if (g_GameFile.header.majorVersion >= 2) RegisterBuiltinRows(kNewerRows);
}
